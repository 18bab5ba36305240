#pragma once
// The partner ledger's two older conditions dialogs "eipmdhv" and
// "eipmdhv2": the dates, a block list enabled only by the option that
// chooses a block, "Souhrn za firmu" and the options of how the ledger is
// gathered (and, in the first, which invoices and whether with cash
// documents and by turnover). No screen opens them; their openers are in
// the ledger's screen links. What "OK" sets is in ledger/ledger_conditions.h.

#include "ledger/ledger_conditions.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::ledger::ui {

inline const QString kOlderLedgerConditions = QStringLiteral("eipmdhv");
inline const QString kOlderLedgerConditions2 = QStringLiteral("eipmdhv2");

class OlderLedgerConditions : public obr::ui::formular {
  Q_OBJECT
 public:
  OlderLedgerConditions(Session& session, obr::ui::ScreenHost& host, OlderConditions which, QWidget* parent = nullptr);

  obr::ui::obcombo* blockList() const { return blocks_; }
  obr::ui::obcheck* summedByFirm() const { return summed_; }
  obr::ui::oboptions* options(const QString& name) const;
  obr::ui::get* field(const QString& name) const;
  obr::ui::obcheck* check(const QString& name) const;
  void accept();

 protected:
  void init() override;
  bool event(QEvent* e) override;

 private:
  OlderConditions which_;
  obr::ui::obcombo* blocks_ = nullptr;
  obr::ui::obcheck* summed_ = nullptr;
};

int open_eipmdhv(Session& s, obr::ui::ScreenHost& host);
int open_eipmdhv2(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::ledger::ui

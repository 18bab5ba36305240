#pragma once
// The partner ledger's conditions "eipmdhv1": the range of dates, the
// blocks and the centre the ledger covers, how its rows are ordered and
// summed, and the date kind. Every control is bound to its shared value;
// what the form does besides is in ledger/ledger_conditions.h.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"

namespace obr::ledger::ui {

inline const QString kLedgerConditionsScreen = QStringLiteral("eipmdhv1");

class eipmdhv1 : public obr::ui::formular {
  Q_OBJECT
 public:
  eipmdhv1(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* field(const QString& name) const;
  obr::ui::oboptions* options(const QString& name) const;
  obr::ui::obcombo* centreList() const { return centres_; }

 protected:
  void init() override;

 private:
  obr::ui::obcombo* centres_ = nullptr;
};

int open_eipmdhv1(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::ledger::ui

#pragma once
// kestap's customers' ledger screen `eivydhve`: the standard customers'
// ledger screen with 24 columns (the reminder dates and the registration
// number among them), four detail views over the ledger's own invoice
// detail `eisaldode`, a print of the partners who still owe, two reminder
// overviews of a line's open invoices, and a reassignment that asks before
// it writes over another user's change.

#include "ledger/screens/partner_ledger_screen.h"

namespace obr::ledger::ui {

inline const QString kKestapLedgerScreen = QStringLiteral("eivydhve");
// The overview of a partner's open invoices.
inline const QString kOpenInvoicesReport = QStringLiteral("eisalup");

class KestapLedgerScreen : public PartnerLedgerScreen {
  Q_OBJECT
 public:
  // `links` carry the two invoice details (`eisaldod`, `eisaldode`), the
  // partner detail `eivydhv1` and the picker.
  KestapLedgerScreen(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links,
                     QWidget* parent = nullptr);

  void detail(DetailView view);
  void print();
  // The open invoices of the line's partner on "eisalup", from the standard
  // detail (`standard`) or the ledger's own.
  void printOverview(bool standard);
  void addressBook();

 protected:
  void init() override;

 private:
  bool computeDetail(const QString& screen);
};

int open_eivydhve(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::ledger::ui

/*
 * Runs the transfer as a fixed sequence of dialogs over the cash table. The register code and the
 * dates come from the session's shared values, and each of the two questions can be declined on
 * its own.
 */
#include "cash/screens/cash_transfer_screen.h"

#include <QDialog>

#include "cash/cash_reports.h"
#include "cash/cash_transfer.h"
#include "cash/registers.h"
#include "data/open.h"
#include "journal/screens/small_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/screens/tiskset.h"

namespace obr::cash::ui {

int open_u2pokprevod(Session& s, obr::ui::ScreenHost& host) {
  SharedValues& v = s.values();
  db::Table& poklad = data::firmTable(s, "poklad");
  journal::ui::open_u2datko(s, host);
  // Read only after the date dialog has closed, since it is what sets the range.
  const Date from = v.date("datod"), to = v.date("datdo");
  const std::string code = v.text("qpozn");
  if (anone(s, kPrintTransferred) == "A") {
    poklad.setFilter(awaitingTransfer(poklad.structure(), code, from, to));
    poklad.goTop();
    v.set("qnazreport", kListReport);
    s.data().select("poklad");
    obr::ui::tiskset dialog(s, host);
    host.open(dialog);
  }
  // Stays Rejected unless the user agrees and the transfer reports success.
  int result = QDialog::Rejected;
  if (anone(s, kReallyTransfer) == "A") {
    const TransferResult r = transferToAccounting(s, poklad, from, to);
    if (r.ok) result = QDialog::Accepted;
  }
  // Runs on every path, because printing leaves the table filtered to the waiting lines.
  poklad.setFilter(registerRows(poklad.structure(), code));
  poklad.goTop();
  s.data().select("poklad");
  return result;
}

}  // namespace obr::cash::ui

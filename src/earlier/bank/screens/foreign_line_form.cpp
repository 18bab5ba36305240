/*
 * Runs the current currency form with the earlier edition's recalculation and save, on a line
 * opened before the form is built.
 */
#include "earlier/bank/screens/foreign_line_form.h"

#include <QDialog>

#include "data/open.h"
#include "runtime/dialogs.h"

namespace obr::earlier::bank::ui {

u2vuzapk::u2vuzapk(Session& session, obr::ui::ScreenHost& host, CurrencyLine line, QWidget* parent)
    : u18vuzapk(session, host, std::move(line), "u2vuzapk", parent) {}

void u2vuzapk::recalculate(Left which) {
  switch (which) {
    case Left::Payment:
      // Leaving the payment fields covers both date and amount, so the difference row's date is
      // set to the line's date again each time, replacing one entered separately.
      earlierDateLeft(line_);
      earlierPaidLeft(line_);
      break;
    case Left::Rate:
      earlierRateLeft(line_);
      break;
    case Left::Czk:
      earlierCzkLeft(line_, data::customerNumber(session()));
      break;
  }
}

int open_u2vuzapk(Session& s, obr::ui::ScreenHost& host, obr::bank::Purpose purpose) {
  std::optional<CurrencyLine> line = openEarlierCurrencyLine(s, purpose);
  if (!line) {
    zprava(s, obr::bank::kNoInvoice);
    return QDialog::Rejected;
  }
  u2vuzapk form(s, host, std::move(*line));
  return host.open(form);
}

}  // namespace obr::earlier::bank::ui

#pragma once
// The foreign-currency statement line of the earlier statement screen,
// u2vuzapk: the current form u18vuzapk with the earlier line's rules
// (earlier/bank/currency_line.h).

#include "bank/screens/currency_line_form.h"
#include "earlier/bank/currency_line.h"

namespace obr::earlier::bank::ui {

class u2vuzapk : public obr::bank::ui::u18vuzapk {
  Q_OBJECT
 public:
  u2vuzapk(Session& session, obr::ui::ScreenHost& host, CurrencyLine line, QWidget* parent = nullptr);

 protected:
  void recalculate(Left which) override;
  obr::bank::SaveOutcome storeLine() override { return saveEarlierCurrencyLine(session(), line_); }
};

// Opens the line on the invoice of the purpose's book and the form on it;
// QDialog::Accepted when the line was saved.
int open_u2vuzapk(Session& s, obr::ui::ScreenHost& host, obr::bank::Purpose purpose);

}  // namespace obr::earlier::bank::ui

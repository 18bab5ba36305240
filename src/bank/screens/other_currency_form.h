#pragma once
// Another statement line in a foreign currency "u2vuzap3" ("Zápis výpisu z
// banky"): the line (date, kind, number, text, crowns, accounts, centre,
// variable symbol) with its proposal, the currency, its rate and the amount
// in it, " Uložit text a znovu načíst", "Uložit" and "Storno". The line and
// its saving are bank/other_currency.h; the form shows and edits them.

#include "bank/other_currency.h"
#include "bank/screens/line_form.h"

namespace obr::bank::ui {

class u2vuzap3 : public LineForm {
  Q_OBJECT
 public:
  u2vuzap3(Session& session, obr::ui::ScreenHost& host, OtherCurrencyLine line, QWidget* parent = nullptr);

  const OtherCurrencyLine& line() const { return line_; }

  // ---- the form's actions, as its controls run them --------------------------
  void currencyLeft();
  void foreignLeft();
  void kindLeft();
  void save() override;
  void cancel() override;

  // ---- controls ---------------------------------------------------------------
  obr::ui::obcombo* currencyField() const { return currency_; }
  obr::ui::get* rateField() const { return rate_; }
  obr::ui::get* foreignField() const { return foreign_; }

 protected:
  std::int64_t lineRow() const override { return line_.line.row; }

 private:
  OtherCurrencyLine line_;
  obr::ui::obcombo* currency_;
  obr::ui::get* rate_;
  obr::ui::get* foreign_;
};

// Opens the line from the hand-off values and the form on it.
// QDialog::Accepted when the line was saved.
int open_u2vuzap3(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::bank::ui

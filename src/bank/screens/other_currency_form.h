#pragma once
// Another statement line in a foreign currency "u2vuzap3" ("Zápis výpisu z
// banky"): the line (date, kind, number, text, crowns, accounts, centre,
// variable symbol) with its proposal, the currency, its rate and the amount
// in it, " Uložit text a znovu načíst", "Uložit" and "Storno". The line and
// its saving are bank/other_currency.h; the form shows and edits them.

#include "bank/other_currency.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"

namespace obr::bank::ui {

class u2vuzap3 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vuzap3(Session& session, obr::ui::ScreenHost& host, OtherCurrencyLine line, QWidget* parent = nullptr);

  const OtherCurrencyLine& line() const { return line_; }

  // ---- the form's actions, as its controls run them --------------------------
  void currencyLeft();
  void foreignLeft();
  void kindLeft();
  void save();
  void cancel();

  // ---- controls ---------------------------------------------------------------
  obr::ui::get* proposalField(const char* name) const;  // "datum", "doklad", "cislo", "popis", "castka", ...
  obr::ui::cntdatumovka* dateField() const { return date_; }
  obr::ui::obcombo* kindField() const { return kind_; }
  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* textField() const { return text_; }
  obr::ui::get* amountField() const { return amount_; }
  obr::ui::get* debitField() const { return debit_; }
  obr::ui::get* creditField() const { return credit_; }
  obr::ui::obcombo* centreField() const { return centre_; }
  obr::ui::get* varsField() const { return vars_; }
  obr::ui::obcombo* currencyField() const { return currency_; }
  obr::ui::get* rateField() const { return rate_; }
  obr::ui::get* foreignField() const { return foreign_; }
  obr::ui::obcheck* keepTextBox() const { return keepText_; }
  obr::ui::StandardButton* saveButton() const { return buttons_->ulozit(); }
  obr::ui::StandardButton* cancelButton() const { return buttons_->storno(); }

 protected:
  void init() override;

 private:
  void accountLeft(obr::ui::get* field, const char* value);
  void flushFocusedField();
  void bindLine();

  OtherCurrencyLine line_;
  db::Table& denik_;
  bool checking_ = false;
  QMap<QString, obr::ui::get*> proposal_;
  obr::ui::cntdatumovka* date_;
  obr::ui::obcombo* kind_;
  obr::ui::get* number_;
  obr::ui::get* text_;
  obr::ui::get* amount_;
  obr::ui::get* debit_;
  obr::ui::get* credit_;
  obr::ui::obcombo* centre_;
  obr::ui::get* vars_;
  obr::ui::obcombo* currency_;
  obr::ui::get* rate_;
  obr::ui::get* foreign_;
  obr::ui::obcheck* keepText_;
  obr::ui::dotazsave* buttons_;
};

// Opens the line from the hand-off values and the form on it.
// QDialog::Accepted when the line was saved.
int open_u2vuzap3(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::bank::ui

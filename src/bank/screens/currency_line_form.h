#pragma once
// The statement line of a foreign-currency invoice "u18vuzapk" ("Zápis
// výpisu z banky zahraničí"): the invoice's amounts, the payment in its
// currency with the rate and the crowns, the line and the exchange
// difference row (shown while the difference is not 0), "Uložit" and
// "Storno". The line and its recalculation and saving are
// bank/currency_line.h; the form shows and edits them.
//
// A save that cannot be stored has shown why and keeps the form open;
// "Storno" (also Esc) leaves the journal, the invoice and the statement
// date as they were.

#include "bank/currency_line.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"

namespace obr::bank::ui {

class u18vuzapk : public obr::ui::formular {
  Q_OBJECT
 public:
  u18vuzapk(Session& session, obr::ui::ScreenHost& host, CurrencyLine line, QWidget* parent = nullptr);

  const CurrencyLine& line() const { return line_; }

  // ---- the form's actions, as its controls run them --------------------------
  void paymentLeft();
  void rateLeft();
  void czkLeft();
  void kindLeft();
  void save();
  void cancel();

  // ---- controls ---------------------------------------------------------------
  // "mencastka", "mena", "kurz", "zbyva", "czkcelkem", "czkzbyva", "rozdil", "zedne", and the
  // proposal's "navrhdatum", "navrhcastka", "navrhmd", "navrhdal".
  obr::ui::get* shownField(const char* name) const;
  obr::ui::cntdatumovka* dateField() const { return date_; }
  obr::ui::obcombo* kindField() const { return kind_; }
  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* textField() const { return text_; }
  obr::ui::get* paidField() const { return paid_; }
  obr::ui::get* rateField() const { return rate_; }
  obr::ui::get* czkField() const { return czk_; }
  obr::ui::get* amountField() const { return amount_; }
  obr::ui::get* debitField() const { return debit_; }
  obr::ui::get* creditField() const { return credit_; }
  obr::ui::get* differenceTextField() const { return differenceText_; }
  obr::ui::get* differenceAmountField() const { return differenceAmount_; }
  obr::ui::get* differenceDebitField() const { return differenceDebit_; }
  obr::ui::get* differenceCreditField() const { return differenceCredit_; }
  bool differenceRowShown() const;
  obr::ui::StandardButton* saveButton() const { return buttons_->ulozit(); }
  obr::ui::StandardButton* cancelButton() const { return buttons_->storno(); }

 protected:
  // An edition of the form under its own name.
  u18vuzapk(Session& session, obr::ui::ScreenHost& host, CurrencyLine line, const char* name, QWidget* parent);
  void init() override;

  // What leaving the payment (date or currency paid), the rate or the
  // crowns computes; the edition's own rules.
  enum class Left { Payment, Rate, Czk };
  virtual void recalculate(Left which);
  // The save of "Uložit".
  virtual SaveOutcome storeLine() { return saveCurrencyLine(session(), line_); }

  CurrencyLine line_;

 private:
  void accountLeft(obr::ui::get* field, std::string& account);
  void showDifference();
  void flushFocusedField();

  bool checking_ = false;
  QMap<QString, obr::ui::get*> shown_;
  QList<QWidget*> differenceRow_;
  obr::ui::cntdatumovka* date_;
  obr::ui::obcombo* kind_;
  obr::ui::get* number_;
  obr::ui::get* text_;
  obr::ui::get* paid_;
  obr::ui::get* rate_;
  obr::ui::get* czk_;
  obr::ui::get* amount_;
  obr::ui::get* debit_;
  obr::ui::get* credit_;
  obr::ui::get* differenceText_;
  obr::ui::get* differenceAmount_;
  obr::ui::get* differenceDebit_;
  obr::ui::get* differenceCredit_;
  obr::ui::dotazsave* buttons_;
};

// Opens the line on the invoice the book of `purpose` stands on and the form
// on it; an empty list says "Není vybrána žádná položka." and opens nothing.
// QDialog::Accepted when the line was saved.
int open_u18vuzapk(Session& s, obr::ui::ScreenHost& host, Purpose purpose);
// The same for the book the statement screen made current (odfa: the issued
// invoice, otherwise the received one), as the screen opens it by name.
int open_u18vuzapk(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::bank::ui

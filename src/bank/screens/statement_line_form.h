#pragma once
// The statement line in CZK "u17vuzap2" ("Zápis výpisu z banky"): the
// proposal in the row "Návrh", the line in the row "Zápis" (date, kind,
// number, text, amount, debit, credit, centre, variable symbol, block),
// " Uložit text a znovu načíst", "Uložit" and "Storno". The line and its
// saving steps are bank/statement_line.h; the form shows and edits them.
//
// A save that cannot be stored has shown why and keeps the form open with
// the line as entered; "Storno" (also Esc) leaves the journal and the
// invoice as they were before the form opened.

#include <optional>

#include "bank/statement_line.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"

namespace obr::bank::ui {

class u17vuzap2 : public obr::ui::formular {
  Q_OBJECT
 public:
  // The line is opened by open_u17vuzap2 before the form is made.
  u17vuzap2(Session& session, obr::ui::ScreenHost& host, OpenedLine line, QWidget* parent = nullptr);

  const OpenedLine& line() const { return line_; }

  // ---- the form's actions, as its controls run them --------------------------
  void kindLeft();
  void numberLeft();
  void debitLeft();
  void creditLeft();
  void centreLeft();
  void save();
  void cancel();

  // ---- controls ---------------------------------------------------------------
  obr::ui::get* proposalField(const char* name) const;  // "datum", "doklad", "cislo", "popis", "castka", "md", ...
  obr::ui::cntdatumovka* dateField() const { return date_; }
  obr::ui::obcombo* kindField() const { return kind_; }
  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* textField() const { return text_; }
  obr::ui::get* amountField() const { return amount_; }
  obr::ui::get* debitField() const { return debit_; }
  obr::ui::get* creditField() const { return credit_; }
  obr::ui::obcombo* centreField() const { return centre_; }
  obr::ui::get* varsField() const { return vars_; }
  obr::ui::get* blockField() const { return block_; }
  obr::ui::obcheck* keepTextBox() const { return keepText_; }
  obr::ui::StandardButton* saveButton() const { return buttons_->ulozit(); }
  obr::ui::StandardButton* cancelButton() const { return buttons_->storno(); }

 protected:
  void init() override;

 private:
  std::string checkAccountField(obr::ui::get* field);
  void flushFocusedField();
  void bindLine();

  OpenedLine line_;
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
  obr::ui::get* block_;
  obr::ui::obcheck* keepText_;
  obr::ui::dotazsave* buttons_;
};

// Opens the line for the purpose from the hand-off values and the form on
// it; an invoice payment on an empty list says "Není vybrána žádná položka."
// and opens nothing. QDialog::Accepted when the line was saved.
int open_u17vuzap2(Session& s, obr::ui::ScreenHost& host, Purpose purpose);

}  // namespace obr::bank::ui

#pragma once
// The statement line of an advance invoice "u2vuzap4" ("Zápis výpisu z
// banky"): the line and its proposal, the split of the payment over the
// VAT bands written into the invoice row, " Uložit text a znovu načíst",
// "Uložit", "Storno", "Zaplacení zálohy" (the payment with its tax
// document, then the question about printing it) and "Tisk dokl. o
// zaplacení" (the paid-advance document again, the form stays open). The
// line, the split and the saves are bank/advance_line.h, the print
// bank/advance_print.h; the form shows and edits them.
//
// A save that cannot be stored has shown why and keeps the form open with
// the line and the split as entered; "Storno" (also Esc) leaves the
// journal and the invoice as they were.

#include <array>

#include "bank/advance_line.h"
#include "bank/advance_print.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/screen_host.h"

namespace obr::bank::ui {

class u2vuzap4 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vuzap4(Session& session, obr::ui::ScreenHost& host, AdvanceLine line, QWidget* parent = nullptr);

  const AdvanceLine& line() const { return line_; }

  // ---- the form's actions, as its controls run them --------------------------
  void kindLeft();
  void centreLeft();
  void baseLeft(Band b);
  void vatLeft();
  void inclusiveLeft(Band b);
  void save();
  void payAdvance();
  void reprint();
  void cancel();

  // ---- controls ---------------------------------------------------------------
  obr::ui::cntdatumovka* dateField() const { return date_; }
  obr::ui::obcombo* kindField() const { return kind_; }
  obr::ui::get* numberField() const { return number_; }
  obr::ui::get* textField() const { return text_; }
  obr::ui::get* amountField() const { return amount_; }
  obr::ui::get* debitField() const { return debit_; }
  obr::ui::get* creditField() const { return credit_; }
  obr::ui::get* baseField(Band b) const { return bases_[int(b)]; }
  obr::ui::get* vatField(Band b) const { return vats_[int(b)]; }  // none for the exempt band
  obr::ui::get* inclusiveField(Band b) const { return inclusive_[int(b)]; }
  obr::ui::get* bandTextField(Band b) const { return texts_[int(b)]; }
  obr::ui::get* totalField() const { return total_; }
  bool bandShown(Band b) const;
  obr::ui::StandardButton* saveButton() const { return buttons_->ulozit(); }
  obr::ui::StandardButton* cancelButton() const { return buttons_->storno(); }
  obr::ui::button* payButton() const { return pay_; }
  obr::ui::button* printButton() const { return print_; }

 protected:
  void init() override;

 private:
  void bindLine();
  void accountLeft(obr::ui::get* field, const char* value);
  void flushFocusedField();
  void print(Occasion occasion);

  AdvanceLine line_;
  db::Table& denik_;
  db::Table& odfa_;
  bool checking_ = false;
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
  std::array<obr::ui::get*, 4> bases_{};
  std::array<obr::ui::get*, 4> vats_{};
  std::array<obr::ui::get*, 4> inclusive_{};
  std::array<obr::ui::get*, 4> texts_{};
  std::array<QList<QWidget*>, 4> bandRows_;
  obr::ui::get* total_;
  obr::ui::dotazsave* buttons_;
  obr::ui::button* pay_;
  obr::ui::button* print_;
};

// Opens the line on the advance invoice `odfa` stands on and the form on
// it, as the statement screen opens it by name; an empty list says "Není
// vybrána žádná položka." and opens nothing. QDialog::Accepted when saved.
int open_u2vuzap4(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::bank::ui

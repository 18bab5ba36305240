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
#include "bank/screens/line_form.h"

namespace obr::bank::ui {

class u2vuzap4 : public LineForm {
  Q_OBJECT
 public:
  u2vuzap4(Session& session, obr::ui::ScreenHost& host, AdvanceLine line, QWidget* parent = nullptr);

  const AdvanceLine& line() const { return line_; }

  // ---- the form's actions, as its controls run them --------------------------
  void kindLeft();
  void baseLeft(Band b);
  void vatLeft();
  void inclusiveLeft(Band b);
  void save() override;
  void payAdvance();
  void reprint();
  void cancel() override;

  // ---- controls ---------------------------------------------------------------
  obr::ui::get* baseField(Band b) const { return bases_[int(b)]; }
  obr::ui::get* vatField(Band b) const { return vats_[int(b)]; }  // none for the exempt band
  obr::ui::get* inclusiveField(Band b) const { return inclusive_[int(b)]; }
  obr::ui::get* bandTextField(Band b) const { return texts_[int(b)]; }
  obr::ui::get* totalField() const { return total_; }
  bool bandShown(Band b) const;
  obr::ui::button* payButton() const { return pay_; }
  obr::ui::button* printButton() const { return print_; }

 protected:
  std::int64_t lineRow() const override { return line_.line.row; }
  void init() override;
  void bindLine() override;

 private:
  void print(Occasion occasion);

  AdvanceLine line_;
  db::Table& odfa_;
  obr::ui::get* block_;
  std::array<obr::ui::get*, 4> bases_{};
  std::array<obr::ui::get*, 4> vats_{};
  std::array<obr::ui::get*, 4> inclusive_{};
  std::array<obr::ui::get*, 4> texts_{};
  std::array<QList<QWidget*>, 4> bandRows_;
  obr::ui::get* total_;
  obr::ui::button* pay_;
  obr::ui::button* print_;
};

// Opens the line on the advance invoice `odfa` stands on and the form on
// it, as the statement screen opens it by name; an empty list says "Není
// vybrána žádná položka." and opens nothing. QDialog::Accepted when saved.
int open_u2vuzap4(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::bank::ui

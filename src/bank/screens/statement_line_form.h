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

#include "bank/screens/line_form.h"
#include "bank/statement_line.h"

namespace obr::bank::ui {

class u17vuzap2 : public LineForm {
  Q_OBJECT
 public:
  // The line is opened by open_u17vuzap2 before the form is made.
  u17vuzap2(Session& session, obr::ui::ScreenHost& host, OpenedLine line, QWidget* parent = nullptr);

  const OpenedLine& line() const { return line_; }

  // ---- the form's actions, as its controls run them --------------------------
  void kindLeft();
  void debitLeft() { accountLeft(debit_, "qmd"); }
  void creditLeft() { accountLeft(credit_, "qdal"); }
  void save() override;
  void cancel() override;

  // ---- controls ---------------------------------------------------------------
  obr::ui::get* blockField() const { return block_; }

 protected:
  // An edition of the form under its own name.
  u17vuzap2(Session& session, obr::ui::ScreenHost& host, OpenedLine line, const char* name, QWidget* parent);
  std::int64_t lineRow() const override { return line_.row; }
  void bindLine() override;
  // The save of "Uložit": the line's saving steps.
  virtual SaveOutcome storeLine() { return saveLine(session(), line_); }

  OpenedLine line_;

 private:
  obr::ui::get* block_;
};

// Opens the line for the purpose from the hand-off values and the form on
// it; an invoice payment on an empty list says "Není vybrána žádná položka."
// and opens nothing. QDialog::Accepted when the line was saved.
int open_u17vuzap2(Session& s, obr::ui::ScreenHost& host, Purpose purpose);

}  // namespace obr::bank::ui

#pragma once
// The CZK statement line forms of the earlier statement screen, "Zápis
// výpisu z banky ": u2vuzap2, and u2vuzap6 of the installations lomdar and
// vorn, which with " Uložit text a znovu načíst" starts each line as a copy
// of the one saved before. Both are the current line form u17vuzap2 built
// over the earlier line's steps (earlier/bank/czk_line.h); the caller states
// the purpose, as to the current form.

#include "bank/screens/statement_line_form.h"
#include "earlier/bank/czk_line.h"

namespace obr::earlier::bank::ui {

class EarlierLineForm : public obr::bank::ui::u17vuzap2 {
  Q_OBJECT
 public:
  EarlierLineForm(Session& session, obr::ui::ScreenHost& host, OpenedLine line, Variant variant,
                  QWidget* parent = nullptr);
  Variant variant() const { return variant_; }

 protected:
  obr::bank::SaveOutcome storeLine() override;
  void accountAccepted(const char* value, const std::string& account) override;

 private:
  Variant variant_;
};

// Opens the line and the form; an invoice payment without an invoice says
// "Není vybrána žádná položka." and opens nothing. QDialog::Accepted when saved.
int open_u2vuzap2(Session& s, obr::ui::ScreenHost& host, Purpose purpose);
int open_u2vuzap6(Session& s, obr::ui::ScreenHost& host, Purpose purpose);

}  // namespace obr::earlier::bank::ui

#pragma once
// Page 4 of the code-list screen, "Doklady": the document kinds `doklady`
// with the accounts, centre and block the posting screens propose for a
// document of the kind (where its block has none of its own) and the
// working account through which a split posting runs.
//
// The pickers show the shared values `qmd`, `qdal`, `qmddph`, `qdaldph`,
// `qstre`, `qblok`, `qbankau`, `qpoklu`, `qpracuc`: "Přidat" presets them
// (no accounts, a blank centre and block, the working account
// "395.00000"), "Oprava" loads them from the kind, "Uložit" writes them into
// it, a working account without its first three places as "395.00". The
// kind code is stored upper-cased; no other value is tested.
//
// Element names: `U17CISEL.Zalozky1.Page4.` + the control's name.

#include <array>

#include "codelists/screens/panel_page.h"

namespace obr::codelists::ui {

class KindPage : public PanelPage {
  Q_OBJECT
 public:
  KindPage(Session& session, u17cisel& screen, QWidget* parent);

  void add();      // "Přidat"
  void correct();  // "Oprava"
  bool save();     // "Uložit": false when the store was refused
  void cancel();   // "Storno"
  bool remove();   // "Zrušit"

  obr::ui::get* codeField() const { return code_; }
  obr::ui::get* nameField() const { return name_; }
  // The picker of a column, in the order of kKindPicked.
  obr::ui::obcombo* picker(int n) const { return pickers_[static_cast<std::size_t>(n)]; }

 private:
  bool editing_ = false;
  obr::ui::get* code_;
  obr::ui::get* name_;
  std::array<obr::ui::obcombo*, 9> pickers_{};
};

}  // namespace obr::codelists::ui

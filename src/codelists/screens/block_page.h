#pragma once
// Page 3 of the code-list screen, "Bloky": the blocks `bloky` (the number
// series of documents) with their flags, centre, variable-symbol prefix and
// eight default accounts, which the posting screens take before a document
// kind's.
//
// "Přidat" stores the empty block at once; "Storno" removes it again while
// its code is blank. The pickers show the shared default accounts
// (`qnakimp` ... `qbanimp`) and the centre `qstre`: "Oprava" loads them from
// the block, "Uložit" writes them into it and moves to the first block, so
// the next "Přidat" proposes the accounts of the block corrected last. No
// value is tested. "Zrušit" asks "Opravdu zrušit blok:<code> <name> ?".
//
// Element names: `U17CISEL.Zalozky1.Page3.` + the control's name.

#include <array>

#include "codelists/screens/panel_page.h"

namespace obr::codelists::ui {

class BlockPage : public PanelPage {
  Q_OBJECT
 public:
  BlockPage(Session& session, u17cisel& screen, QWidget* parent);

  void add();      // "Přidat"
  void correct();  // "Oprava"
  bool save();     // "Uložit": false when the store was refused
  void cancel();   // "Storno"
  bool remove();   // "Zrušit"

  obr::ui::get* codeField() const { return code_; }
  obr::ui::get* nameField() const { return name_; }
  obr::ui::obcheck* advanceBox() const { return advance_; }
  obr::ui::obcombo* centrePicker() const { return centre_; }
  // The picker of a default account, in the order of kBlockAccounts.
  obr::ui::obcombo* accountPicker(int n) const { return accounts_[static_cast<std::size_t>(n)]; }

 private:
  enum class Mode { None, Add, Correct };
  Mode mode_ = Mode::None;
  obr::ui::get* code_;
  obr::ui::get* name_;
  obr::ui::obcheck* advance_;
  obr::ui::obcombo* centre_;
  std::array<obr::ui::obcombo*, 8> accounts_{};
};

}  // namespace obr::codelists::ui

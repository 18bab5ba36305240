#pragma once
// Page 8 of the code-list screen, "odpisy": the depreciation groups and
// rates `zpodpis` that the asset cards choose by number. "Přidat" stores a
// row with the next number at once (drawn under the table's lock, see
// codelists/depreciation_rows.h) and opens the panel on it; "Storno" takes
// back what was typed and removes the row again while its name and
// first-year rate are both empty. No value is tested, and a row that asset
// cards use can be deleted. The headers "Příklad", "Skupina" and "Číslo
// odp." order the list by name, by group and method, and by number;
// choosing the page orders it by group and method again. "Tisk" has no
// print behind it.
//
// Element names: `U17CISEL.Zalozky1.Page8.` + the control's name.

#include "codelists/screens/panel_page.h"

namespace obr::codelists::ui {

class DepreciationPage : public PanelPage {
  Q_OBJECT
 public:
  DepreciationPage(Session& session, u17cisel& screen, QWidget* parent);

  void activated() override;
  void add();      // "Přidat"
  void correct();  // "Oprava"
  bool save();     // "Uložit": false when the store was refused
  void cancel();   // "Storno"
  bool remove();   // "Zrušit"
  void headerClicked(int column);

  obr::ui::get* nameField() const { return name_; }
  obr::ui::get* rateField() const { return sazba_; }
  obr::ui::get* groupField() const { return group_; }
  obr::ui::get* methodField() const { return method_; }

 private:
  bool editing_ = false;
  obr::ui::get* name_;
  obr::ui::get* sazba_;
  obr::ui::get* group_;
  obr::ui::get* method_;
};

}  // namespace obr::codelists::ui

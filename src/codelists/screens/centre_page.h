#pragma once
// Page 2 of the code-list screen, "střediska": the cost centres `stredi`,
// code and name, with the panel that adds and corrects a centre, the delete
// of the delete button, the print "eistredi" and the export of the whole
// table. No value is tested: a blank or repeated code is stored as typed,
// and a centre that accounts, blocks or postings use can be deleted.
//
// Element names: `U17CISEL.Zalozky1.Page2.` + the control's name.

#include "codelists/screens/panel_page.h"

namespace obr::codelists::ui {

class CentrePage : public PanelPage {
  Q_OBJECT
 public:
  CentrePage(Session& session, u17cisel& screen, QWidget* parent);

  void add();      // "Přidat"
  void correct();  // "Oprava"
  bool save();     // "Uložit": false when the store was refused
  void cancel();   // "Storno"
  bool remove();   // "Zrušit"
  void exportCentres();  // "Export"

  obr::ui::buttonexport* exportButton() const { return export_; }
  obr::ui::get* codeField() const { return code_; }
  obr::ui::get* nameField() const { return name_; }

 protected:
  bool mayEnable(QWidget* action) const override;

 private:
  bool editing_ = false;
  obr::ui::buttonexport* export_;
  obr::ui::get* code_;
  obr::ui::get* name_;
};

}  // namespace obr::codelists::ui

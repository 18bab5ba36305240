#pragma once
// The transfer table "u2druza" ("Tabulka pro převod faktur do účetnictví"):
// per kind of sale of the dealer system, the accounts, block and centre
// its imported documents are posted with. The list shows eight columns;
// the row dialog "u2druzao" edits those and the three accounts the import
// reads besides (rounding `pc700`, instalments `pc111`, cash `hotove`).
// Nothing is checked: the import deals with what it finds.
//
// No menu opens the screen; the import of dealer-system sales offers it:
//
//   codelists::ui::open_u2druza(session, host);

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::codelists::ui {

class u2druza : public obr::ui::formular {
  Q_OBJECT
 public:
  // Opens `u2druza` of the firm folder (shared, buffered) when it is not open.
  u2druza(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  void add();      // "Přidat"
  void correct();  // "Oprava"
  bool remove();   // "Zrušit"
  void print();    // "Tisk"

  obr::ui::obgrid* list() const { return grid_; }
  obr::ui::buttonappend* appendButton() const { return append_; }
  obr::ui::buttonedit* editButton() const { return edit_; }
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::buttontisk* printButton() const { return print_; }
  obr::ui::buttonok* endButton() const { return end_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::obgrid* grid_ = nullptr;
  obr::ui::buttonappend* append_ = nullptr;
  obr::ui::buttonedit* edit_ = nullptr;
  obr::ui::buttonzrus* delete_ = nullptr;
  obr::ui::buttontisk* print_ = nullptr;
  obr::ui::buttonok* end_ = nullptr;
  obr::ui::buttonnavrat* back_ = nullptr;
};

// The row dialog over the current row of `u2druza` (a blank row just
// appended for an addition): "OK" stores the row (a failed store keeps the
// dialog open with what was typed), "Návrat" drops its changes.
class u2druzao : public obr::ui::formular {
  Q_OBJECT
 public:
  u2druzao(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  bool ok();
  void back();

  // In the dialog's order: druh12, druh34, md, dal, blok, stredisko, popis,
  // terminal, pc700, pc111, hotove.
  static constexpr int kFields = 11;
  obr::ui::get* field(int n) const { return fields_[n]; }
  obr::ui::get* fieldOf(const char* name) const;
  obr::ui::buttonok* okButton() const { return ok_; }
  obr::ui::buttonnavrat* backButton() const { return back_; }

 protected:
  void init() override;

 private:
  obr::ui::get* fields_[kFields] = {};
  obr::ui::buttonok* ok_ = nullptr;
  obr::ui::buttonnavrat* back_ = nullptr;
};

int open_u2druza(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::codelists::ui

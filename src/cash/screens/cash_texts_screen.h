#pragma once
// The cash-entry texts of the registers "u2poktex" ("Texty pro pokladnu -
// " and the register's name), over `POKTEX` as the register choice narrowed
// it, for the current register of `BPOKL`: the list, "Přidat" and "Oprava"
// with the edit fields shown until "Uložit" or "Storno", the standard
// "Zrušit", and "Tisk" of every text of every register (the report
// "tpoktex"), after which the list shows the register's texts and the
// shared ones again. An account no chart account begins with is not kept:
// leaving the account or the register-code field completes it with zeros
// and opens the account check until a chart account is given.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::cash::ui {

class u2poktex : public obr::ui::formular {
  Q_OBJECT
 public:
  u2poktex(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // ---- the screen's actions, as its controls run them -----------------------
  void add();      // "Přidat"
  void correct();  // "Oprava"
  bool save();     // "Uložit": false when the store failed
  void cancel();   // "Storno"
  void print();    // "Tisk"
  // Leaving the account or the register-code field.
  void accountLeft();

  bool editing() const { return editing_; }
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::get* textField() const { return text_; }
  obr::ui::get* accountField() const { return account_; }
  obr::ui::get* registerField() const { return register_; }
  QPushButton* buttonNamed(const QString& name) const;

 protected:
  void init() override;

 private:
  void showEditing(bool on);
  db::Table& poktex_;
  db::Table& bpokl_;
  obr::ui::obgrid* grid_;
  obr::ui::get* text_;
  obr::ui::get* account_;
  obr::ui::get* register_;
  QWidget* editPanel_;
  std::vector<QPushButton*> listButtons_;
  std::vector<QPushButton*> editButtons_;
  bool editing_ = false;
  bool checking_ = false;  // the account check is open
};

}  // namespace obr::cash::ui

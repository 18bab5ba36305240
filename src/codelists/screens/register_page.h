#pragma once
// Page 6 of the code-list screen, "pokladny": the firm's cash registers
// `BPOKL`. A register is edited in the register definition, opened by name
// through the screen's links; without it "Přidat" and "Oprava" stay
// disabled with "Připravuje se". A register is deleted only while the cash
// book `POKLAD` holds none of its documents (designation compared exactly);
// "Nulovat" deletes its documents (designation compared trimmed and
// case-blind) and, as it empties a whole cash book, needs the full right.

#include <QWidget>

#include "runtime/screens/buttons.h"
#include "runtime/screens/obgrid.h"

namespace obr::codelists::ui {

class u17cisel;

inline const std::string kRegisterNotEmpty = "Nelze pokladnu smazat jestliže neni vynulovaná.";

class RegisterPage : public QWidget {
  Q_OBJECT
 public:
  RegisterPage(Session& session, u17cisel& screen, QWidget* parent);

  void visp();
  void activated();

  obr::ui::obgrid* list() const { return grid_; }
  obr::ui::buttonappend* appendButton() const { return append_; }
  obr::ui::buttonedit* editButton() const { return edit_; }
  obr::ui::buttonzrus* deleteButton() const { return delete_; }
  obr::ui::button* emptyButton() const { return empty_; }

 private:
  void add();
  void correct();
  void remove();
  void emptyBook();
  void openDefinition(bool adding);
  void reportRefused(const db::CommitResult& r);

  Session& session_;
  u17cisel& screen_;
  obr::ui::obgrid* grid_;
  obr::ui::buttonappend* append_;
  obr::ui::buttonedit* edit_;
  obr::ui::buttonzrus* delete_;
  obr::ui::button* empty_;
};

}  // namespace obr::codelists::ui

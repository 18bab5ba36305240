#pragma once
// "E17VYKCEST", the choice of the previous period's data folder before the
// statements are filled: it shows the folder of the period under review
// (`qqcestas`) and proposes the same firm in the previous year's root
// (`qqcestam`, statement_commands.h), which the user may change through the
// folder picker. "Storno" gives back the folder shown before the last
// change and sets `pstorno`: the statements are then not filled.
//
// "eivzcest", its twin before the earlier layout's fill and emptying, makes
// no proposal of its own: it shows the folder its caller proposed in
// `qqcestam` (and kept in `cestapam`). A picker closed on nothing leaves no
// folder, so the fill then leaves the previous period's columns at 0.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"

namespace obr::statements::ui {

inline const std::string kFolderKept = "Nebyla změněna cesta, bude použita původní cesta";
inline const std::string kNoFolder = "Nebyla vložena cesta, nebude naplněn minulý rok";

class E17VYKCEST : public obr::ui::formular {
  Q_OBJECT
 public:
  E17VYKCEST(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::saybily* currentField() const { return current_; }
  obr::ui::saybily* previousField() const { return previous_; }
  obr::ui::tlacitko* changeButton() const { return change_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  // The twin's captions and behaviour when `older`.
  E17VYKCEST(Session& session, obr::ui::ScreenHost& host, bool older, QWidget* parent);
  void init() override;

 private:
  void change();
  bool older_ = false;

  obr::ui::saybily* current_;
  obr::ui::saybily* previous_;
  obr::ui::tlacitko* change_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
};

class eivzcest : public E17VYKCEST {
  Q_OBJECT
 public:
  eivzcest(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
};

}  // namespace obr::statements::ui

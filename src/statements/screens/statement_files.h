#pragma once
// The statements entry and its file dialogs:
// - e17vykaz(): the statements from the outputs menu. The user chooses a
//   saved pair in "vybcestb", which loads it into the working line tables;
//   the tables are then opened for exclusive work and the statements screen
//   "E17VYKAZ" is opened by name. Leaving the choice opens nothing.
// - "vybcestb" ("Výběr adresáře pro import dat"): the pair to load (the
//   firm folder's "VYKAZ.ROZ" unless `qkamimp` proposes another), or the
//   pair to delete.
// - "vybcestc": the statements screen's "Uložit jako:", the working tables
//   written as a pair under a folder and a name suffix.
//
// A table another user holds goes to the program's error handler through
// the host's errorAction; nothing has changed then.

#include <QString>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/screen_links.h"
#include "statements/working_tables.h"

namespace obr::statements::ui {

inline const QString kStatementsScreen = QStringLiteral("E17VYKAZ");

inline const std::string kChooseAgain = "Vyberte prosím znovu výkaz";
inline const std::string kChoiceTitle = "Výběr výkazu";
inline const std::string kDeleteQuestion = "Opravdu mám zrušit výkazy ";
inline const std::string kFoldersTip = "Základní adresář roku, kde jsou pův.data";

class vybcestb : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcestb(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::saybily* choiceField() const { return choice_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* deleteButton() const { return delete_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void find();
  void load();
  void deletePair();
  void leave();
  std::string chosen() const;

  obr::ui::saybily* choice_;
  obr::ui::tlacitko* find_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* delete_;
  obr::ui::tlacitko* cancel_;
};

class vybcestc : public obr::ui::formular {
  Q_OBJECT
 public:
  vybcestc(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* folderField() const { return folder_; }
  obr::ui::get* suffixField() const { return suffix_; }
  obr::ui::saybily* resultField() const { return result_; }
  obr::ui::tlacitko* findButton() const { return find_; }
  obr::ui::tlacitko* okButton() const { return ok_; }
  obr::ui::tlacitko* cancelButton() const { return cancel_; }

 protected:
  void init() override;

 private:
  void showResult();
  void save();

  obr::ui::get* folder_;
  obr::ui::get* suffix_;
  obr::ui::saybily* result_;
  obr::ui::tlacitko* find_;
  obr::ui::tlacitko* ok_;
  obr::ui::tlacitko* cancel_;
};

// The program's error handler for a table another user holds, as the
// working tables' opening asks for it.
HeldHandler heldBy(obr::ui::ScreenHost& host);

// The statements entry; `links` opens the statements screen. The result is
// the screen's, or QDialog::Rejected when nothing was opened.
int e17vykaz(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links);

}  // namespace obr::statements::ui

#pragma once
// What the firm choices of the year transfer (PREVUSW) and of the MS-DOS
// edition (PREVUSD) share.

#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"
#include "runtime/session.h"

namespace obr::transfer::ui {

// A message box with one OK button.
void tell(Session& s, const std::string& text, Icon icon, const std::string& title);

// Whether a firm folder stored in a firm list stays inside its root: no
// drive, no absolute path, no "..".
bool plainFolder(std::string_view stored);

// The firm's fields of a firm list row into the shared values of the same
// names, but for the folder, which stays that of the firm open in the menu.
void publishRow(Session& s, const db::Table& row);

// The row of the firm open in the main menu, found again in the list (USER1).
bool findOpenFirm(Session& s, db::Table& list);

// "Složka firmy <folder> v <ODKUD> nenalezena" in a box: a source firm's
// folder that is not there or would lead out of the source root.
void tellFolderMissing(Session& s, std::string_view stored);

// After either button: the shared values of the firm open in the main menu
// from its row of USER1 again, the screen refreshed, the source list focused.
void showOpenFirmAgain(obr::ui::formular& form, obr::ui::obgrid* sourceList);

// The layout both firm choices share: the heading, the source firms (OLDUSER)
// in the given columns, this installation's firms (USER1), the box "Kam se
// bude převádět" over the shared values shown, and the three buttons;
// "Návrat" (also Esc) closes the screen, the screen connects the other two.
struct FirmColumn {
  QString caption;
  const char* field;
  int width;
};
struct FirmChoice {
  obr::ui::obgrid* old = nullptr;
  obr::ui::tlacitko* add = nullptr;
  obr::ui::tlacitko* only = nullptr;
  obr::ui::tlacitko* back = nullptr;
};
FirmChoice buildFirmChoice(obr::ui::formular& form, const QString& heading, const std::vector<FirmColumn>& sourceColumns,
                           const QString& currentCaption, const QString& note,
                           const std::vector<std::pair<const char*, const char*>>& shown);

}  // namespace obr::transfer::ui

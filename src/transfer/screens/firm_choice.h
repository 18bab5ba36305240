#pragma once
// What the firm choices of the year transfer (PREVUSW) and of the MS-DOS
// edition (PREVUSD) share.

#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/dialog_service.h"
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

}  // namespace obr::transfer::ui

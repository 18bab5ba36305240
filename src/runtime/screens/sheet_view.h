#pragma once
// Where the lists' spreadsheet sheets are written and how they are shown:
// a fixed name in the export folder `QDIREXPORT` (the firm folder when it
// does not exist), opened in the desktop's spreadsheet program, then the
// message the user closes when done with the sheet.

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/session.h"
#include "runtime/spreadsheet.h"

namespace obr::ui {

inline const std::string kSpreadsheetShown = "Po stisku klávesy se ukončí excel a program bude pokračovat.";
inline const std::string kSpreadsheetShownEnglish = "After press key excel end and program will be continued.";

// A sheet's file: `name` in the export folder `QDIREXPORT` when it exists,
// otherwise in the firm folder.
std::filesystem::path sheetFile(Session& s, const std::string& name);
// Shows a written sheet in the desktop's spreadsheet program and waits for
// the user with the message (English when `qmutace` is "E"); a failed
// write is told instead.
using WorkbookViewer = std::function<void(Session&, const std::filesystem::path&)>;
void showSheet(Session& s, const WriteResult& written, const WorkbookViewer& viewer);
// The desktop's program for the file; a refusal is told.
void openInDesktop(Session& s, const std::filesystem::path& file);

}  // namespace obr::ui

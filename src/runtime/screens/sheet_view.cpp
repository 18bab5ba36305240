/*
 * Chooses the folder for an exported sheet, hands the written file to a viewer and then tells the
 * user through zprava, which also carries the errors.
 */
#include "runtime/screens/sheet_view.h"

#include "runtime/dialogs.h"
#include "runtime/screens/shell_open.h"
#include "runtime/text.h"

namespace obr::ui {

std::filesystem::path sheetFile(Session& s, const std::string& name) {
  const std::string folder(text::trim(s.values().text("QDIREXPORT")));
  // With the error_code form of is_directory a folder that cannot be read does not throw; the firm
  // folder is used.
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(folder, ec)) return std::filesystem::path(folder) / name;
  return s.firmFolder() / name;
}

void showSheet(Session& s, const WriteResult& written, const WorkbookViewer& viewer) {
  if (!written) {
    zprava(s, written.error, true);
    return;
  }
  if (viewer) viewer(s, written.file);
  const bool english = text::trim(s.values().text("qmutace")) == "E";
  zprava(s, english ? kSpreadsheetShownEnglish : kSpreadsheetShown, true);
}

void openInDesktop(Session& s, const std::filesystem::path& file) {
  const auto r = screens::shellOpen(file, shell::Origin::UserChoice, {});
  if (!r) zprava(s, r.error, true);
}

}  // namespace obr::ui

#include "outputs/screens/output_screen_helpers.h"

#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/shell_open.h"
#include "runtime/text.h"

namespace obr::outputs::ui {

bool english(const SharedValues& v) { return text::trim(v.text("qmutace")) == "E"; }

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string amountText(const Decimal& d) { return d.isZero() ? std::string() : d.format(2); }

int accountFieldWidth(Session& s) {
  db::Table& rozvrh = s.data().get("rozvrh");
  return rozvrh.structure().field(rozvrh.field("ucet")).width;
}

QString outputCaption(const SharedValues& v, const std::string& czech, const std::string& englishCaption) {
  const std::string firm(text::trimRight(v.text("qfirma")));
  const std::string year(text::trim(v.text("qqrok")));
  return q(english(v) ? englishCaption + firm + " " + year : czech + firm + year);
}

std::filesystem::path sheetFile(Session& s, const std::string& name) {
  const std::string folder(text::trim(s.values().text("QDIREXPORT")));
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
  zprava(s, english(s.values()) ? kSpreadsheetShownEnglish : kSpreadsheetShown, true);
}

void openInDesktop(Session& s, const std::filesystem::path& file) {
  const auto r = screens::shellOpen(file, shell::Origin::UserChoice, {});
  if (!r) zprava(s, r.error, true);
}

}  // namespace obr::outputs::ui

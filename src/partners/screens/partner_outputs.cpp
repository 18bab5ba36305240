/*
 * Asks for the target workbook, starting in the folder held in QDIREXPORT or, when that is missing
 * or blank, in the installation root, then passes the adresys table to exportPartners. A cancelled
 * dialog, a blank name and a failed export give 0.
 */
#include "partners/screens/partner_outputs.h"

#include "partners/partner_export.h"
#include "runtime/dialog_service.h"
#include "runtime/text.h"

namespace obr::partners::ui {

int open_expadr(Session& s, obr::ui::ScreenHost&) {
  std::string start(text::trim(s.values().exists("QDIREXPORT") ? s.values().text("QDIREXPORT") : std::string()));
  if (start.empty()) start = s.root().string();
  const std::optional<std::string> file = s.dialogs().saveFile("Uložit jako", {{"Excel", "XLS"}}, start);
  if (!file || text::trim(*file).empty()) return 0;
  // A qmain that does not convert to a whole number counts as 0.
  const int qmain = static_cast<int>(s.values().number("qmain").toInt64().value_or(0));
  const ExportResult r = exportPartners(s.data().get("adresys"), *file, qmain, &s.clock());
  if (!r) {
    s.dialogs().ask(Question{r.error, kExportBoxTitle, Icon::Critical, {kOk}, 0, 0});
    return 0;
  }
  return 1;
}

}  // namespace obr::partners::ui

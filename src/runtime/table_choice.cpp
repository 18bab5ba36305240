/*
 * Turns the answer of a file dialog into no choice, an existing table or the path for a new one;
 * it only looks the file up and creates nothing.
 */
#include "runtime/table_choice.h"

#include <system_error>

#include "runtime/db/os_file.h"
#include "runtime/text.h"

namespace obr {

TableChoice chooseTable(Session& s, const std::filesystem::path& startDir) {
  const std::optional<std::string> answer =
      s.dialogs().openOrCreateFile(kTableDialogTitle, kTableDialogPrompt, kTableDialogAccept, {{"Tabulky", "DBF"}},
                                   startDir.string(), kTableDialogProposal);
  TableChoice out;
  if (!answer || text::trim(*answer).empty()) return out;
  std::filesystem::path path(*answer);
  // Has to precede the lookup: `ceny` is searched for as `ceny.dbf`, while `ceny.txt` keeps its
  // extension.
  if (!path.has_extension()) path += ".dbf";
  const std::filesystem::path found = db::resolveNoCase(path);
  std::error_code ec;
  if (std::filesystem::is_regular_file(found, ec)) {
    out.kind = TableChoice::Kind::Existing;
    out.path = found;
  } else {
    out.kind = TableChoice::Kind::New;
    out.path = path;
  }
  return out;
}

}  // namespace obr

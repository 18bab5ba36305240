/*
 * Builds an installation on disk in layers: shared tables in the root, a template folder for a
 * firm letter, and firm folders copied from that template. makeNewRoot runs the whole sequence: it
 * checks the options and the folder before it writes, has createInstallation make the tables and
 * createFirmFolder copy the template, then commits the firm's parameters and its row in the firm
 * list. Each step uses what the one before left on disk, so their order is fixed.
 */
#include "data/installation.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "data/parameters.h"
#include "data/statement_lines.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace obr::data {

namespace fs = std::filesystem;

fs::path templateFolderOf(const fs::path& root, char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return db::findNoCase(root, std::string(1, upper) + "0");
}

std::vector<std::string> createInstallation(const fs::path& root, char letter, const Clock* clock) {
  std::vector<std::string> made = createMissingTables(Folder::Root, root, clock);
  const fs::path firmTemplate = templateFolderOf(root, letter);
  for (std::string& t : createMissingTables(Folder::Firm, firmTemplate, clock)) made.push_back(std::move(t));
  // Only the default pair is reported, whatever other file names the call returns.
  for (const std::string& f : writeTemplateStatements(firmTemplate, clock))
    if (text::equalNoCase(f, kDefaultBalanceSheet) || text::equalNoCase(f, kDefaultProfitAndLoss)) made.push_back(f);
  return made;
}

std::string freeFirmFolder(const fs::path& root, char letter) {
  const std::string prefix(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  // Takes the first gap, not the number after the highest: with P1 and P3 present the result is
  // P2. Nothing is created here, so asking again before the folder is made gives the same name.
  for (int n = 1;; ++n) {
    std::string name = prefix + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(db::findNoCase(root, name), ec)) return name;
  }
}

bool createFirmFolder(const fs::path& root, const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) return false;
  std::error_code ec;
  const fs::path target = db::findNoCase(root, name);
  const fs::path source = templateFolderOf(root, name.front());
  // Both tests come before the first write, so a false result leaves the disk as it was.
  if (fs::exists(target, ec) || !fs::is_directory(source, ec)) return false;
  fs::create_directory(target);
  // Subfolders of the template are passed over; only the files directly in it are copied.
  for (const fs::directory_entry& e : fs::directory_iterator(source))
    if (e.is_regular_file()) fs::copy_file(e.path(), target / e.path().filename());
  return true;
}

namespace {

bool asciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// "P1", "K12": a letter, then letters or digits; never the letter's template folder.
bool validFirmFolder(const std::string& f) {
  if (f.size() < 2 || f.size() > 8 || !std::isalpha(static_cast<unsigned char>(f[0]))) return false;
  // The first character is tested again here, because isalpha follows the locale while a folder
  // name must be plain ASCII. "P0" is refused, "P00" passes.
  return std::all_of(f.begin(), f.end(), asciiLetterOrDigit) && f.substr(1) != "0";
}

void commitOrThrow(db::Table& t) {
  const db::CommitResult r = t.commit();
  if (!r.ok) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
}

}  // namespace

NewRoot makeNewRoot(const fs::path& root, const NewRootOptions& o) {
  const std::optional<int> year = paths::rootYear(root.string());
  if (!year || *year < 2024 || *year > 2099)
    throw InstallationError("Název složky instalace musí končit rokem 2024 až 2099 (např. U2_2027): " +
                            root.string());
  const std::string& folder = o.firmFolder;
  if (!validFirmFolder(folder))
    throw InstallationError("Složka firmy musí mít písmeno a za ním 1 až 7 písmen nebo číslic bez diakritiky "
                            "a nesmí být vzorovou složkou (P0): \"" + folder + "\"");
  // A name of blanks alone is refused by the trimmed test, but the length is measured with the
  // surrounding blanks included.
  if (text::trim(o.firmName).empty() || text::length(o.firmName) > 40)
    throw InstallationError("Název firmy musí mít 1 až 40 znaků");
  const TableSpec& list = *Catalogue::instance().find("U2USER");
  std::error_code ec;
  if (fs::exists(db::findNoCase(root, list.name + ".dbf"), ec))
    throw InstallationError("Složka " + root.string() + " už obsahuje instalaci (seznam firem " + list.name +
                            "), nová se do ní nezakládá");
  if (fs::exists(db::findNoCase(root, folder), ec))
    throw InstallationError("Složka " + (root / folder).string() + " už existuje");

  fs::create_directories(root, ec);
  if (ec) throw InstallationError("Složku " + root.string() + " nelze vytvořit (" + ec.message() + ")");
  createInstallation(root, folder.front(), o.clock);
  if (!createFirmFolder(root, folder))
    throw InstallationError("Složku firmy " + (root / folder).string() + " nelze vytvořit ze vzoru");
  const fs::path firm = db::findNoCase(root, folder);
  // Makes only the firm tables that the copied template did not bring.
  createMissingTables(Folder::Firm, firm, o.clock);

  db::Workspace ws(db::WorkspaceOptions{.clock = o.clock});
  const db::OpenMode mode{.exclusive = true, .buffered = true};
  db::Table& parameters = ws.open(tableFile(*Catalogue::instance().find("USERPAR1"), firm), "userpar1", mode);
  applyDefinitions(parameters, ParameterTable::Firm);
  setParameterValues(parameters, yearParameters(*year));
  // A failed commit leaves by exception here, before the firm list is opened, so the firm stays
  // unlisted.
  commitOrThrow(parameters);
  // Listed last: a firm in the firm list is complete.
  db::Table& firms = ws.open(tableFile(list, root), "u2user", mode);
  firms.appendBlank();
  firms.set("qdirfir", folder);
  // qfirma takes the first 20 characters of the name, qfirma1 the whole of it, up to the 40
  // accepted above.
  firms.set("qfirma", text::left(o.firmName, 20));
  firms.set("qfirma1", o.firmName);
  firms.set("qtypuce", std::string("PU"));
  commitOrThrow(firms);
  ws.closeAll();
  return {*year, firm};
}

}  // namespace obr::data

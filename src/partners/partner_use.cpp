/*
 * Looks for records that refer to a partner number and words the refusal to delete that partner.
 * partnerUses goes from the firm lists in the root to each firm's folder and on to the tables of
 * that task, with ADREKON of the root last. The tables are opened read-only in a separate
 * workspace, apart from the session's own.
 */
#include "partners/partner_use.h"

#include <algorithm>

#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::partners {

namespace {

struct TaskTable {
  const char* file;
  const char* field;  // compared with the partner number
  const char* use;    // followed by the firm's name
};

// A firm list with the tables to look into in the folder of each of its firms.
struct FirmList {
  const char* file;
  std::vector<TaskTable> tables;
};

// Built once, at the first call. The order of the entries is the order of the uses in the message,
// and each text ends in "firma " because the firm's name is appended directly.
const std::vector<FirmList>& firmLists() {
  static const std::vector<FirmList> lists = {
      {"sruser.dbf",
       {{"sklad.dbf", "dodal", "Sklad (SKLAD), firma "},
        {"prijmy.dbf", "dodal", "Příjmy (PRIJMY), firma "},
        {"vydeje.dbf", "dodal", "Výdeje (VYDEJE), firma "},
        {"pripady.dbf", "zakaznik", "Obchodní případy/Zakázky(PRIPADY), firma "},
        {"poptavky.dbf", "zakaznik", "Poptávky nebo nabídky (POPTAVKY), firma "},
        {"odfa.dbf", "dodal", "Odb. faktury (ODFA), firma "}}},
      {"ucuser.dbf",
       {{"odfa.dbf", "dodal", "Odb. faktury (ODFA), firma "}, {"dofa.dbf", "dodal", "Dodav. faktury (DOFA), firma "}}},
      {"u2user.dbf",
       {{"odfa.dbf", "dodal", "Odb. faktury (ODFA), firma "}, {"dofa.dbf", "dodal", "Dodav. faktury (DOFA), firma "}}},
  };
  return lists;
}

std::optional<std::filesystem::path> existing(const std::filesystem::path& dir, const std::string& name) {
  // The error code keeps a path that cannot be examined from throwing; it then counts as not
  // existing.
  std::error_code ec;
  std::filesystem::path p = db::findNoCase(dir, name);
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  return p;
}

// Whether a stored row of the table (deleted ones left out) holds the
// partner in `field`; false for a table that cannot be read or lacks the field.
bool refersTo(db::Workspace& ws, const std::filesystem::path& file, const char* field, long long partner) {
  db::OpenMode mode;
  mode.readOnly = true;
  mode.buffered = false;
  // Tables of the same file name are opened for one firm after another, so each opening gets its
  // own alias.
  const std::string alias = "puse" + db::Workspace::uniqueName();
  bool found = false;
  try {
    db::Table& t = ws.open(file, alias, mode);
    t.setHideDeleted(true);
    const int f = t.structure().indexOf(field);
    if (f >= 0) {
      const Decimal wanted(partner);
      // One matching row is enough, so a table gives at most one use however many of its records
      // hold the partner.
      found = t.locate([f, wanted](const db::Row& r) { return r.number(f) == wanted; });
    }
  } catch (const db::DbError&) {
    found = false;
  }
  // Stands after the catch so that the table is closed also when reading it failed; the test
  // covers an opening that itself failed.
  if (ws.isOpen(alias)) ws.close(alias);
  return found;
}

}  // namespace

std::optional<std::filesystem::path> firmFolderUnder(const std::filesystem::path& root, std::string_view qdirfir) {
  std::string d(text::trim(qdirfir));
  // Done before the path is split: where the backslash is an ordinary character, "..\x" would
  // otherwise be one part and pass the test for "..".
  std::replace(d.begin(), d.end(), '\\', '/');
  while (!d.empty() && d.back() == '/') d.pop_back();
  // The colon is tested in the text because a drive such as "C:" is recognised by the path class
  // on Windows only.
  if (d.empty() || d.front() == '/' || d.find(':') != std::string::npos) return std::nullopt;
  const std::filesystem::path rel(d);
  if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  std::filesystem::path folder = root;
  // Each part is matched without regard to case on top of the folder found so far: "DATA\FIRMA1\"
  // becomes DATA and then FIRMA1 under the root.
  for (const auto& part : rel) {
    const std::string p = part.string();
    if (p == ".." || p.empty()) return std::nullopt;
    if (p == ".") continue;
    folder = db::findNoCase(folder, p);
  }
  return folder;
}

std::vector<std::string> partnerUses(Session& s, long long partner) {
  std::vector<std::string> uses;
  const std::filesystem::path root = s.root();
  db::Workspace ws(s.data().options());
  for (const FirmList& list : firmLists()) {
    const std::optional<std::filesystem::path> listFile = existing(root, list.file);
    if (!listFile) continue;
    struct Firm {
      std::string folder, name;
    };
    // The firms are copied out first, so the list is closed again before any firm's tables are
    // opened.
    std::vector<Firm> firms;
    try {
      db::OpenMode mode;
      mode.readOnly = true;
      mode.buffered = false;
      const std::string alias = "plist" + db::Workspace::uniqueName();
      db::Table& t = ws.open(*listFile, alias, mode);
      const int dir = t.structure().indexOf("qdirfir");
      const int name = t.structure().indexOf("qfirma1");
      if (dir >= 0)
        t.scan([&](db::Table& row) {
          // A list without "qfirma1" still has its firms searched, only with blank names.
          firms.push_back({row.get(dir).text(), name >= 0 ? std::string(text::trim(row.get(name).text())) : ""});
        });
      ws.close(alias);
    } catch (const db::DbError&) {
      continue;
    }
    for (const Firm& firm : firms) {
      const std::optional<std::filesystem::path> folder = firmFolderUnder(root, firm.folder);
      std::error_code ec;
      if (!folder || !std::filesystem::is_directory(*folder, ec)) continue;
      for (const TaskTable& table : list.tables) {
        const std::optional<std::filesystem::path> file = existing(*folder, table.file);
        if (file && refersTo(ws, *file, table.field, partner)) uses.push_back(table.use + firm.name);
      }
    }
  }
  if (const std::optional<std::filesystem::path> actions = existing(root, "adrekon.dbf"))
    if (refersTo(ws, *actions, "zakaznik", partner)) uses.emplace_back("Úkoly (ADREKON)");
  return uses;
}

// With 12 uses ten lines are followed by the total of 12; with exactly ten there is no total.
std::string usesMessage(const std::vector<std::string>& uses) {
  std::string m = "Není možné smazat položku, protože\n   má záznam v těchto souborech:\n\n";
  for (std::size_t i = 0; i < uses.size() && i < kUsesShown; ++i) m += "- " + uses[i] + "\n";
  if (uses.size() > kUsesShown)
    m += "\nCelkem se vyskytuje v " + std::to_string(uses.size()) + " souborech.\nZobrazeno prvních " +
         std::to_string(kUsesShown) + " souborů.";
  return m;
}

}  // namespace obr::partners

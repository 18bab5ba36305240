/*
 * Keeps the list of firms in U2USER, makes one of them the session's current firm and founds new
 * ones. The `chooseFirm` overload by folder and `chooseFirstFirm` only position the list and then
 * hand over to `chooseFirm(s)`, which works on the current row. That one checks the folder,
 * publishes the row as shared values and rebuilds the denied elements. `mnuser` makes a folder and
 * its row but doesn't choose the new firm.
 */
#include "shell/firms.h"

#include <cctype>

#include "data/catalogue.h"
#include "data/installation.h"
#include "data/tables.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "shell/element_denials.h"
#include "shell/installation_tables.h"
#include "shell/locked_change.h"

namespace obr::shell {

namespace {

std::string folderOfRow(const db::Table& t) { return std::string(text::trim(t.text("qdirfir"))); }

// The firm folder of a stored folder text inside the root.
std::filesystem::path firmPath(const Session& s, std::string_view stored) {
  return std::filesystem::path(paths::firmFolder(paths::withSeparator(s.root().string()), stored));
}

// False also when the catalogue knows no table "denik", so no firm can then be chosen.
bool holdsJournal(const std::filesystem::path& folder) {
  const data::TableSpec* denik = data::Catalogue::instance().find("denik");
  return denik && std::filesystem::is_regular_file(data::tableFile(*denik, folder));
}

}  // namespace

db::Table& firmList(Session& s) { return rootTable(s, "U2USER"); }

bool hasFirms(Session& s) {
  db::Table& t = firmList(s);
  t.refresh();
  // `goTop` moves the list, and `chooseFirm` depends on its current row, so the position is put
  // back.
  const std::int64_t at = t.recno();
  const bool any = t.goTop();
  t.go(at);
  return any;
}

FirmResult chooseFirm(Session& s) {
  db::Table& t = firmList(s);
  // All checks come before the first value is set, so a refused choice leaves the previous firm's
  // values whole.
  if (t.eof()) return {false, kNoFirms, {}};
  const std::string folder = folderOfRow(t);
  const std::filesystem::path path = firmPath(s, folder);
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(path, ec))
    return {false, "Adresář firmy " + path.string() + " neexistuje", folder};
  if (!holdsJournal(path)) return {false, "Adresář firmy " + path.string() + " neobsahuje deník", folder};

  SharedValues& v = s.values();
  const db::Structure& st = t.structure();
  const db::Row row = t.row();
  for (int i = 0; i < st.fieldCount(); ++i) {
    const db::Field& f = st.field(i);
    if (f.system || f.type == db::FieldType::Memo || f.type == db::FieldType::General) continue;
    const std::string name = text::lower(f.name);
    // The firm's bank account is not a firm value of the screens: under
    // its name the journal keeps the account under check (Qucet).
    if (name == "qucet") continue;
    v.set(name, row.get(i));
  }
  // Replaces the text copied by the loop with the trimmed folder name.
  v.set("qdirfir", folder);
  v.set("qdata", paths::withSeparator(path.string()));
  // Must come after `qdirfir` is set, since this overload reads the firm folder from there.
  createzakaz(s);
  return {true, {}, folder};
}

FirmResult chooseFirm(Session& s, std::string_view folder) {
  db::Table& t = firmList(s);
  t.refresh();
  const std::string want = text::upper(text::trim(folder));
  const int f = t.field("qdirfir");
  // A blank folder is refused up front; otherwise it would match a row whose folder is still
  // blank.
  if (want.empty() || !t.locate([&](const db::Row& r) { return text::upper(text::trim(r.text(f))) == want; }))
    return {false, "Firma s adresářem " + std::string(text::trim(folder)) + " není v seznamu firem", {}};
  return chooseFirm(s);
}

FirmResult chooseFirstFirm(Session& s) {
  db::Table& t = firmList(s);
  t.refresh();
  if (!t.goTop()) return {false, kNoFirms, {}};
  return chooseFirm(s);
}

// Creates the folder first and the list row second, so the list never gains a firm whose folder
// failed to be made.
FirmResult mnuser(Session& s, db::Table& list) {
  list.refresh();
  char letter = 'P';
  if (list.goTop()) {
    const std::string first = folderOfRow(list);
    // New firms follow the letter of the first one listed: "A1" gives 'A'. An empty list, or a
    // name starting with something else than a letter, keeps 'P'. The cast is needed because
    // `isalpha` is undefined for negative char values.
    if (!first.empty() && std::isalpha(static_cast<unsigned char>(first.front()))) letter = first.front();
  }
  const std::filesystem::path root = s.root();
  const std::string name = data::freeFirmFolder(root, letter);
  std::error_code ec;
  if (!std::filesystem::is_directory(data::templateFolderOf(root, letter), ec))
    return {false, "Vzorový adresář " + data::templateFolderOf(root, letter).string() + " neexistuje", name};

  const std::string exists = "Adresář " + name + " již existuje";
  auto alreadyThere = [&]() -> FirmResult {
    zprava(s, exists, true);
    list.goBottom();
    return {false, exists, name};
  };
  // Another program may have taken the number since it was found free.
  if (std::filesystem::exists(root / name, ec)) return alreadyThere();
  zprava(s, kMakingFirm, true);
  // A failure here is answered like a folder that already exists, and no row is added.
  if (!data::createFirmFolder(root, name)) return alreadyThere();
  std::string refused = lockedChange(list, [&]() -> std::string {
    list.appendBlank();
    list.set("qdirfir", name);
    return {};
  });
  if (!refused.empty()) {
    // Takes the new folder back when the row was refused, so its name doesn't stay occupied
    // without a firm. The error code form keeps a failed removal from throwing over the refusal
    // text.
    std::filesystem::remove_all(root / name, ec);
    return {false, refused, name};
  }
  const int f = list.field("qdirfir");
  // Leaves the list standing on the new firm, wherever the locked change left it.
  list.locate([&](const db::Row& r) { return text::trim(r.text(f)) == name; });
  return {true, {}, name};
}

}  // namespace obr::shell

/*
 * Carries the two line tables to and from a pair of files that share a name and differ in
 * extension, .ROZ for the balance sheet and .ZIS for the profit and loss. Loading reads both
 * files, takes both line tables exclusively and stages the rows in cursors before the first table
 * is emptied. Saving writes both tables under temporary names and then renames them into place.
 * The path of the balance sheet stands for the pair; that of its twin is worked out from it.
 */
#include "statements/pair_files.h"

#include <optional>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/aside_file.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::statements {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBalanceSheetExtension = ".ROZ";
constexpr const char* kProfitAndLossExtension = ".ZIS";

// Characters no file name may hold, here or where the pair is copied to.
constexpr std::string_view kForbidden = "/\\:*?\"<>|";

std::string notLoaded(const std::string& why) { return why + ", výkaz nebyl načten"; }
std::string notSaved(const std::string& why) { return why + ", výkaz nebyl uložen"; }

// A file read whole: its column names and its live rows.
struct FileRows {
  fs::path file;
  std::vector<std::string> names;
  std::vector<std::vector<db::Value>> rows;
};

// When nothing is returned, `why` holds the finished message. System columns are left out of names
// and values alike, so value i of a row belongs to names[i], which stage relies on.
std::optional<FileRows> readRows(const db::WorkspaceOptions& options, const fs::path& file, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    why = notLoaded("Soubor " + file.string() + " nebyl nalezen");
    return std::nullopt;
  }
  try {
    db::Workspace ws(options);
    db::Table& t = ws.open(file, "pair", db::OpenMode{.readOnly = true});
    FileRows r{file, {}, {}};
    std::vector<int> columns;
    for (int i = 0; i < t.structure().fieldCount(); ++i) {
      if (t.structure().field(i).system) continue;
      columns.push_back(i);
      r.names.push_back(t.structure().field(i).name);
    }
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      const db::Row row = t.row();
      std::vector<db::Value> values;
      for (int i : columns) values.push_back(row.get(i));
      r.rows.push_back(std::move(values));
    }
    return r;
  } catch (const std::exception& e) {
    why = notLoaded("Soubor " + file.string() + " nelze přečíst (" + e.what() + ")");
    return std::nullopt;
  }
}

// The firm's line table taken for exclusive use under the alias; null when
// another user holds it and the handler gives up.
db::Table* take(db::Workspace& ws, Session& s, const char* table, const char* alias, const HeldHandler& held) {
  const data::TableSpec& spec = *data::Catalogue::instance().find(table);
  // Tries again for as long as the handler returns true. Only a table in use is put to the
  // handler; another error goes on to the caller.
  for (;;) {
    try {
      db::Table& t = ws.open(data::tableFile(spec, s.firmFolder()), alias,
                             db::OpenMode{.exclusive = true, .buffered = true});
      data::addCatalogueTags(t, spec, data::customerNumber(s));
      return &t;
    } catch (const db::DbError& e) {
      // The opening may have succeeded and the tags failed, so the alias is freed before the next
      // try.
      ws.close(alias);
      if (e.kind() != db::ErrorKind::InUse) throw;
      if (!held(e, alias)) return nullptr;
    }
  }
}

// The file's rows in the table's columns, in a cursor; a value that does not
// fit its column gives the reason instead.
db::Table* stage(db::Workspace& ws, const std::string& alias, const db::Table& target, const FileRows& from,
                 std::string& why) {
  // The cursor has the target's own column definitions, so a value that does not fit is refused
  // here, while the target still has its rows.
  db::Table& staged = ws.cursor(alias, target.structure().defs());
  std::vector<int> into;
  // A column the table does not know gets a negative index and is dropped; a column the file lacks
  // keeps what appendBlank put there.
  for (const std::string& name : from.names) into.push_back(staged.structure().indexOf(name));
  try {
    for (const std::vector<db::Value>& row : from.rows) {
      staged.appendBlank();
      for (std::size_t i = 0; i < row.size(); ++i)
        if (into[i] >= 0) staged.set(into[i], row[i]);
    }
  } catch (const db::DbError& e) {
    why = notLoaded("Soubor " + from.file.string() + " nelze přečíst (" + e.what() + ")");
    return nullptr;
  }
  return &staged;
}

void replaceRows(db::Table& target, db::Table& staged) {
  target.zap();
  const int fields = staged.structure().fieldCount();
  for (bool ok = staged.goTop(); ok; ok = staged.skip(1)) {
    target.appendBlank();
    for (int i = 0; i < fields; ++i) target.set(i, staged.get(i));
  }
  const db::CommitResult r = target.commit();
  if (!r.ok) throw db::DbError(r.error, target.fileName(), r.message, r.sysErrno);
}

// Every line of the table, in record order, into a new file.
void writeLines(Session& s, db::Table& t, const fs::path& file) {
  t.clearFilter();
  // Without an order the rows come by record position, which is the line number. The order is put
  // back on both ways out.
  const std::string order = t.order();
  t.setOrder("");
  try {
    db::Workspace::writeOut(t, file, &s.clock());
  } catch (...) {
    t.setOrder(order);
    throw;
  }
  t.setOrder(order);
}

}  // namespace

// The suffix is trimmed and upper-cased: " ab " gives the stem followed by AB.ROZ or AB.ZIS, and
// an empty suffix the stem with the extension alone.
std::string pairFileName(std::string_view suffix, bool balanceSheet) {
  return kPairStem + text::upper(text::trim(suffix)) + (balanceSheet ? kBalanceSheetExtension : kProfitAndLossExtension);
}

std::string suffixProblem(std::string_view suffix) {
  const std::string_view s = text::trim(suffix);
  // Bytes from 0x80 up, as in accented letters, are negative where char is signed; the cast below
  // keeps them from counting as control characters.
  bool bad = s.find("..") != std::string_view::npos;
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || kForbidden.find(c) != std::string_view::npos) bad = true;
  if (!bad) return {};
  return "Dodatek názvu \"" + std::string(s) +
         "\" nelze použít: název souboru nesmí obsahovat znaky / \\ : * ? \" < > | ani dvě tečky za sebou";
}

fs::path pairPath(std::string_view folder, std::string_view suffix) {
  return fs::path(std::string(text::trim(folder))) / pairFileName(suffix, true);
}

bool isBalanceSheetFile(std::string_view path) { return text::upper(path).ends_with(kBalanceSheetExtension); }

fs::path twinOf(const fs::path& balanceSheet) {
  // Cuts four characters and adds four, so X.ROZ becomes X.ZIS. The name must end in the balance
  // sheet's extension, in letters of either case; loadPair and deletePair test this first.
  std::string name = balanceSheet.filename().string();
  name = name.substr(0, name.size() - std::string_view(kBalanceSheetExtension).size()) + kProfitAndLossExtension;
  return db::findNoCase(balanceSheet.parent_path(), name);
}

std::string withoutExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("/\\");
  // A dot before the last separator belongs to a folder: a.b/c stays whole, while a/b.roz gives
  // a/b.
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) return std::string(path);
  return std::string(path.substr(0, dot));
}

PairOutcome loadPair(Session& s, const fs::path& balanceSheet, const HeldHandler& held) {
  closeWorkingTables(s);
  const fs::path roz = db::findNoCase(balanceSheet.parent_path(), balanceSheet.filename().string());
  std::string why;
  if (!isBalanceSheetFile(roz.string())) return {false, notLoaded("Soubor " + roz.string() + " není rozvaha (.ROZ)")};
  const std::optional<FileRows> sheet = readRows(s.data().options(), roz, why);
  if (!sheet) return {false, why};
  const std::optional<FileRows> profit = readRows(s.data().options(), twinOf(roz), why);
  if (!profit) return {false, why};

  db::Workspace ws(s.data().options());
  db::Table* vroz = take(ws, s, "VROZ", kBalanceSheetAlias, held);
  if (!vroz) return {};
  db::Table* vzz = take(ws, s, "VZZ", kProfitAndLossAlias, held);
  if (!vzz) return {};
  db::Table* sheetRows = stage(ws, "stagedroz", *vroz, *sheet, why);
  if (!sheetRows) return {false, why};
  db::Table* profitRows = stage(ws, "stagedzis", *vzz, *profit, why);
  if (!profitRows) return {false, why};
  // Up to this point a refusal leaves the rows of both line tables as they were; from here on they
  // are emptied and refilled.
  replaceRows(*vroz, *sheetRows);
  replaceRows(*vzz, *profitRows);
  return {true, {}};
}

PairOutcome savePair(Session& s, std::string_view folderText, std::string_view suffix) {
  if (std::string problem = suffixProblem(suffix); !problem.empty()) return {false, problem};
  const std::string folderName(text::trim(folderText));
  const fs::path folder(folderName);
  std::error_code ec;
  if (folderName.empty() || !fs::is_directory(folder, ec))
    return {false, notSaved("Adresář \"" + folderName + "\" neexistuje")};
  db::Table& sheet = s.data().get(kBalanceSheetAlias);
  db::Table& profit = s.data().get(kProfitAndLossAlias);

  const fs::path roz = db::findNoCase(folder, pairFileName(suffix, true));
  const fs::path zis = db::findNoCase(folder, pairFileName(suffix, false));
  // Names nobody can guess in a folder others share; the engine makes each
  // table new there, so nothing planted is written through.
  const fs::path newRoz = asideName(roz), newZis = asideName(zis), oldRoz = asideName(roz);
  auto cleanUp = [&] {
    fs::remove(newRoz, ec);
    fs::remove(newZis, ec);
  };
  auto refused = [&](const std::string& what) {
    return PairOutcome{false, notSaved("Výkaz nelze uložit do adresáře " + folderName + " (" + what + ")")};
  };
  if (newRoz.empty() || newZis.empty() || oldRoz.empty()) return refused("chybí zdroj náhody");
  try {
    writeLines(s, sheet, newRoz);
    writeLines(s, profit, newZis);
  } catch (const std::exception& e) {
    cleanUp();
    return refused(e.what());
  }
  // The new pair takes the place of the old one; should the second half
  // fail, the old balance sheet comes back.
  const bool hadRoz = fs::exists(roz, ec);
  // Only the old balance sheet is set aside. The profit and loss is renamed last and replaces its
  // old file in that step, so the old one stays until then.
  if (hadRoz) {
    fs::rename(roz, oldRoz, ec);
    if (ec) {
      cleanUp();
      return refused(ec.message());
    }
  }
  fs::rename(newRoz, roz, ec);
  if (!ec) fs::rename(newZis, zis, ec);
  if (ec) {
    // Kept now, because the removals below overwrite ec.
    const std::string what = ec.message();
    // A new profit and loss still under its temporary name means the pair is incomplete, so a new
    // balance sheet already in place is removed before the old one returns.
    if (std::error_code gone; fs::exists(newZis, gone)) fs::remove(roz, ec);
    cleanUp();
    if (hadRoz) fs::rename(oldRoz, roz, ec);
    return refused(what);
  }
  if (hadRoz) fs::remove(oldRoz, ec);
  return {true, {}};
}

bool deletePair(const fs::path& balanceSheet) {
  // Tested first because twinOf cuts the extension without looking at it. Both removals are tried,
  // so a half already absent does not keep the other.
  if (!isBalanceSheetFile(balanceSheet.string())) return false;
  const fs::path roz = db::findNoCase(balanceSheet.parent_path(), balanceSheet.filename().string());
  const fs::path zis = twinOf(roz);
  std::error_code ec;
  fs::remove(roz, ec);
  fs::remove(zis, ec);
  return true;
}

}  // namespace obr::statements

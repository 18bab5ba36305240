#include "transfer/consolidation.h"

#include <algorithm>
#include <system_error>

#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "transfer/year_tables.h"

namespace fs = std::filesystem;

namespace obr::transfer {

namespace {

// The central tables and the members' files, in the order they are taken.
struct Book {
  const char* alias;   // the central firm's table
  const char* file;    // the member's table file
  const char* note;    // as the progress note names it
};
constexpr Book kBooks[] = {
    {"rozvrh", "rozvrh.dbf", "rozvrh"},
    {"odfa", "ODFA.dbf", "ODFA"},
    {"dofa", "DOFA.dbf", "DOFA"},
    {"denik", "DENIK.dbf", "denik"},
};

std::string trimmed(const db::Table& t, std::string_view field) { return std::string(text::trim(t.text(field))); }

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// The session's openings of the firm folder's tables give way to the
// exclusive ones of the run.
void closeFirmTables(Session& s) {
  const fs::path folder = s.firmFolder();
  for (const std::string& alias : s.data().aliases()) {
    db::Table* t = s.data().find(alias);
    if (t && !t->isCursor() && sameFile(fs::path(t->fileName()).parent_path(), folder)) s.data().close(alias);
  }
}

// The member's file of a book, or empty when the folder lacks it.
fs::path memberFile(const fs::path& folder, const Book& b) {
  const fs::path file = db::findNoCase(folder, b.file);
  std::error_code ec;
  return fs::is_regular_file(file, ec) ? file : fs::path();
}

// The member's chart into the central one: a matching account takes the
// member's balance, any other is appended whole. Each change is stored at
// once.
void addChart(db::Table& from, db::Table& chart, ChartMatch& match) {
  for (bool ok = from.goTop(); ok; ok = from.skip(1)) {
    const std::string account = trimmed(from, "ucet");
    if (const std::int64_t at = match.find(account); at > 0) {
      chart.go(at);
      chart.set("zustatek", chart.number("zustatek") + from.number("zustatek"));
      storeTable(chart);
      continue;
    }
    chart.appendBlank();
    copyRowByName(from, chart, false);
    storeTable(chart);
    match.add(account, chart.recno());
  }
}

// False when a member lacks a table (named, nothing changed).
bool run(Session& s, db::Table& firms, std::int64_t centre) {
  const std::vector<fs::path> members = consolidationMembers(s, firms, centre);
  const bool empty = anone(s, kEmptyCentreQuestion) == "A";

  closeFirmTables(s);
  db::Workspace ws(s.data().options());
  const fs::path folder = s.firmFolder();
  std::vector<db::Table*> central;
  for (const Book& b : kBooks) {
    const data::TableSpec& layout = catalogued(b.alias);
    db::Table& t = ws.open(data::tableFile(layout, folder), std::string("c_") + b.alias,
                           db::OpenMode{.exclusive = true, .buffered = true});
    t.setOrder("");
    central.push_back(&t);
  }

  // Every member's tables are found and read before anything changes.
  for (const fs::path& m : members) {
    for (const Book& b : kBooks) {
      const fs::path file = memberFile(m, b);
      if (file.empty()) {
        zprava(s, missingMemberTable(db::findNoCase(m, b.file)), true);
        return false;
      }
      ws.open(file, "m_check", db::OpenMode{.readOnly = true});
      ws.close("m_check");
    }
  }

  if (empty)
    for (db::Table* t : central) t->zap();

  ChartMatch match(*central[0]);
  for (const fs::path& m : members) {
    for (std::size_t i = 0; i < std::size(kBooks); ++i) {
      readingNote(s, kBooks[i].note);
      db::Table& from = ws.open(memberFile(m, kBooks[i]), "m_table", db::OpenMode{.readOnly = true});
      from.setOrder("");
      if (i == 0)
        addChart(from, *central[0], match);
      else
        appendRowsByName(from, *central[i], false);
      ws.close("m_table");
    }
  }
  return true;
}

}  // namespace

std::vector<fs::path> consolidationMembers(Session& s, db::Table& firms, std::int64_t centre) {
  const std::int64_t at = firms.eof() ? 0 : firms.recno();
  std::vector<fs::path> out;
  if (!firms.go(centre)) return out;
  const std::string group = trimmed(firms, "qoznfir");
  if (!group.empty()) {
    const std::string root = paths::withSeparator(s.root().string());
    for (bool ok = firms.goTop(); ok; ok = firms.skip(1)) {
      if (firms.recno() == centre || firms.logical("qcentr") || trimmed(firms, "qoznfir") != group) continue;
      out.emplace_back(paths::firmFolder(root, firms.text("qdirfir")));
    }
  }
  if (at > 0) firms.go(at);
  return out;
}

std::string missingMemberTable(const fs::path& file) {
  return "Chybí soubor " + file.string() + ", konsolidace nebyla provedena";
}

ChartMatch::ChartMatch(db::Table& chart) {
  for (bool ok = chart.goTop(); ok; ok = chart.skip(1)) first_.emplace(trimmed(chart, "ucet"), chart.recno());
}

std::int64_t ChartMatch::find(std::string_view account) const {
  std::int64_t best = 0;
  // Every leading part of the account that is an account of the chart; a
  // blank account of the chart is a leading part of a blank one only.
  for (std::size_t n = account.empty() ? 0 : 1; n <= account.size(); ++n) {
    auto it = first_.find(account.substr(0, n));
    if (it != first_.end() && (best == 0 || it->second < best)) best = it->second;
  }
  return best;
}

void ChartMatch::add(std::string_view account, std::int64_t recno) { first_.emplace(std::string(account), recno); }

bool u2ximc(Session& s, db::Table& firms) {
  const std::string folder = text::upper(text::trim(s.values().text("qdirfir")));
  if (folder.empty()) return true;
  std::int64_t centre = 0;
  for (bool ok = firms.goTop(); ok && centre == 0; ok = firms.skip(1))
    if (text::upper(text::trim(firms.text("qdirfir"))) == folder) centre = firms.recno();
  if (centre == 0 || !firms.go(centre) || !firms.logical("qcentr")) return true;

  bool done = false;
  try {
    done = run(s, firms, centre);
  } catch (...) {
    firms.go(centre);
    try {
      data::u2open(s);
    } catch (const std::exception&) {
      // The first failure is the one to report; the menu opens the firm again.
    }
    throw;
  }
  firms.go(centre);
  data::u2open(s);
  return done;
}

}  // namespace obr::transfer

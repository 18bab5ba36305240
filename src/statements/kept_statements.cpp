/*
 * Works with statements kept in history tables and in month files. The shared values tie the steps
 * together: setYearsFromEnd and chooseKeptStatement write the year, and keptYearFilter reads
 * `mrok` back for each row it tests. The history tables must be open before a kept statement is
 * chosen or deleted. Deleting and loading both buffer the profit and loss and the balance sheet
 * and commit them as one group; a failure comes back as a text to show.
 */
#include "statements/kept_statements.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "statements/working_tables.h"

namespace obr::statements {

namespace {

std::string fourDigits(int y) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", y);
  return buf;
}

bool isTemplate(std::string_view name) {
  const std::string upper = text::upper(text::trim(name));
  return upper.rfind("VZOR", 0) == 0;
}

// Deletes the first row of `t` whose name (as stored) and year are these.
void deleteFirst(db::Table& t, const std::string& name, const std::string& year) {
  // The name is compared untrimmed, so it must be passed as read from the table; the year is
  // compared trimmed and must come in trimmed.
  const int fName = t.field("ucel"), fYear = t.field("rok");
  if (t.locate([&](const db::Row& r) { return r.text(fName) == name && text::trim(r.text(fYear)) == year; }))
    t.deleteRow();
}

// The blank value of a field, as a new row holds it.
std::optional<db::Value> blank(const db::Field& f) {
  // Nothing for the types without a plain value here, and replaceLines then leaves such a field as
  // it stands.
  switch (f.type) {
    case db::FieldType::Character:
    case db::FieldType::Memo: return db::Value(std::string());
    case db::FieldType::Date: return db::Value(Date());
    case db::FieldType::Logical: return db::Value(false);
    case db::FieldType::General:
    case db::FieldType::DateTime:
    case db::FieldType::NullFlags: return std::nullopt;
    default: return db::Value(Decimal());
  }
}

// The rows of a month file: each field's value by the field's name.
struct MonthFile {
  std::vector<std::string> names;
  std::vector<std::vector<db::Value>> rows;
};

// The parts are joined into a file name, so none may carry a step into another folder. An empty
// part passes.
bool unsafe(const std::string& part) {
  return part.find('/') != std::string::npos || part.find('\\') != std::string::npos ||
         part.find("..") != std::string::npos || part.find(':') != std::string::npos;
}

// Line n of `t` becomes row n of the file; lines beyond the file's are
// deleted, after the file's lines, so record position still gives the line.
// Left pending for the caller's commit.
void replaceLines(db::Table& t, const MonthFile& m) {
  // Record numbers serve as line numbers here, so filter, key range and order are taken off before
  // rows are addressed.
  t.clearFilter();
  t.clearKeyRange();
  t.setOrder("");
  std::vector<int> source;  // the file's column of each of the table's fields; -1 none
  for (const db::Field& f : t.structure().fields()) {
    int at = -1;
    for (std::size_t i = 0; i < m.names.size(); ++i)
      if (text::upper(m.names[i]) == text::upper(f.name)) at = static_cast<int>(i);
    // -2 marks a system column, which is skipped; -1 a column the file lacks, which is blanked in
    // the rows the table already had.
    source.push_back(f.system ? -2 : at);
  }
  const std::int64_t had = t.recordCount();
  {
    for (std::size_t n = 0; n < m.rows.size(); ++n) {
      const std::int64_t recno = static_cast<std::int64_t>(n) + 1;
      if (recno <= had) {
        t.go(recno);
        if (t.isDeleted()) t.recall();
      } else {
        t.appendBlank();
      }
      for (std::size_t f = 0; f < source.size(); ++f) {
        if (source[f] == -2) continue;
        if (source[f] >= 0) {
          t.set(static_cast<int>(f), m.rows[n][static_cast<std::size_t>(source[f])]);
        } else if (recno <= had) {
          // An appended row is blank already; a row used before would keep its former value beside
          // the new ones.
          if (std::optional<db::Value> b = blank(t.structure().fields()[f])) t.set(static_cast<int>(f), *b);
        }
      }
    }
    // With 62 rows in the table and 60 in the file, rows 61 and 62 are deleted. They keep their
    // record numbers, so a later file of 62 lines finds them again and recalls them above.
    for (std::int64_t recno = static_cast<std::int64_t>(m.rows.size()) + 1; recno <= had; ++recno)
      if (t.go(recno) && !t.isDeleted()) t.deleteRow();
  }
}

}  // namespace

HistoryTables historyTables(int kind, bool oldest) {
  if (kind == 1) return oldest ? HistoryTables{"u2ziskzt", "u2rozvzt", "iziskz"} : HistoryTables{"u2ziskztq", "u2rozvztq", "iziskz"};
  if (kind == 2) return oldest ? HistoryTables{"u2ziskct", "u2rozvct", "iziskc"} : HistoryTables{"u2ziskctq", "u2rozvctq", "iziskc"};
  return {};
}

std::string openHistoryTables(Session& s, int kind, bool oldest) {
  struct Wanted {
    std::string alias;
    const char* table;
    std::filesystem::path file;
  };
  std::vector<Wanted> wanted;
  {
    const HistoryTables h = historyTables(kind, oldest);
    if (!h.profitLoss) return {};
    // Both files are looked for before the first table is opened, so a return from this loop has
    // nothing to close.
    for (const char* alias : {h.profitLoss, h.balanceSheet}) {
      if (s.data().isOpen(alias)) continue;
      // The third letter of the alias tells the two apart: `u2ziskzt` has z, `u2rozvzt` has r.
      const bool profitLoss = alias[2] == 'z';
      std::filesystem::path file;
      for (const WorkingTable& w : workingTables(SumLayout::Current))
        if (std::string_view(w.alias) == alias) file = workingTableFile(s, w);
      if (file.empty()) file = db::findNoCase(s.firmFolder(), std::string(alias) + ".dbf");
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec))
        return "Tabulka uložených výkazů " + file.filename().string() + " ve složce firmy není.";
      wanted.push_back({alias, profitLoss ? "VZZHIST" : "VROZHIST", file});
    }
  }
  db::KeepSelection keep(s.data());
  std::vector<std::string> opened;
  try {
    for (const Wanted& w : wanted) {
      db::Table& t = s.data().open(w.file, w.alias);
      // Noted before the tags are added, so a failure there closes this table too. Tables open
      // before the call are not in the list and stay open.
      opened.push_back(w.alias);
      data::addCatalogueTags(t, *data::Catalogue::instance().find(w.table), data::customerNumber(s));
      t.goTop();
    }
  } catch (const db::DbError& e) {
    for (const std::string& a : opened) s.data().close(a);
    return std::string("Tabulky uložených výkazů nelze otevřít (") + e.what() + ").";
  }
  return {};
}

void setYearsFromEnd(SharedValues& v, Date end) {
  v.set("mrok", end.isEmpty() ? std::string() : fourDigits(end.year()));
  v.set("mirok", end.isEmpty() ? std::string() : fourDigits(end.year() - 1));
}

// "2024" gives "2023". A blank text, or one with anything but digits, gives an empty text, which
// deleteKeptStatement takes as having no year before.
std::string yearBefore(const std::string& year) {
  const std::string y(text::trim(year));
  int n = 0;
  for (char c : y) {
    if (c < '0' || c > '9') return std::string();
    n = n * 10 + (c - '0');
  }
  return y.empty() ? std::string() : fourDigits(n - 1);
}

db::Predicate keptYearFilter(Session& s, const db::Table& t) {
  const int fYear = t.field("rok");
  // The session is held by reference and must outlive the filter.
  return [&s, fYear](const db::Row& r) {
    return text::trim(r.text(fYear)) == text::trim(s.values().text("mrok"));
  };
}

void chooseKeptStatement(Session& s, db::Table& profitLoss) {
  SharedValues& v = s.values();
  // Past the last row there is nothing to choose: the shared values stay and only the filter is
  // set anew.
  if (!profitLoss.eof()) {
    const db::Value name = profitLoss.get("ucel");
    const std::string year(text::trim(profitLoss.text("rok")));
    for (const char* n : {"nazformnov", "nazform", "mucel"}) v.set(n, name);
    v.set("mrok", year);
    v.set("mirok", yearBefore(year));
  }
  // The filter reads `mrok`, so it is set only after the values above. The chosen row is then
  // taken up again by its record number, or the first row when it cannot be reached.
  const std::int64_t at = profitLoss.recno();
  profitLoss.setFilter(keptYearFilter(s, profitLoss));
  if (!profitLoss.go(at)) profitLoss.goTop();
}

std::string deleteKeptStatement(Session& s, const HistoryTables& tables) {
  if (!tables.profitLoss || !s.data().isOpen(tables.profitLoss) || !s.data().isOpen(tables.balanceSheet))
    return "Tabulky uložených výkazů nejsou otevřeny, výkaz nebyl zrušen.";
  db::Table& pl = s.data().get(tables.profitLoss);
  db::Table& bs = s.data().get(tables.balanceSheet);
  s.data().select(tables.profitLoss);
  std::string problem;
  if (!pl.eof() && !isTemplate(pl.text("ucel"))) {
    // Copied before anything moves the table: deleteFirst leaves the chosen row, and the later
    // searches still need its name and year.
    const std::string name = pl.text("ucel");
    const std::string year(text::trim(pl.text("rok")));
    const std::string before = yearBefore(year);
    // Buffering holds the deletions in both tables back until the group commits; the former modes
    // are put back below.
    const bool plBuffered = pl.buffered(), bsBuffered = bs.buffered();
    pl.setBuffered(true);
    bs.setBuffered(true);
    try {
      for (db::Table* t : {&pl, &bs}) {
        // A filter on `mrok` would hide the row of the year before: with 2024 chosen, the row of
        // 2023 under the same name goes too.
        t->clearFilter();
        deleteFirst(*t, name, year);
        if (!before.empty()) deleteFirst(*t, name, before);
      }
      db::CommitGroup group{pl, bs};
      if (!group.commit()) {
        group.revert();
        problem = "Výkaz " + std::string(text::trim(name)) + " nelze zrušit, tabulky uložených výkazů používá jiný uživatel.";
      }
    } catch (const db::DbError& e) {
      pl.revert();
      bs.revert();
      problem = std::string("Výkaz nelze zrušit (") + e.what() + ").";
    }
    pl.setBuffered(plBuffered);
    bs.setBuffered(bsBuffered);
  }
  s.data().select(tables.profitLoss);
  pl.setFilter(keptYearFilter(s, pl));
  pl.goTop();
  return problem;
}

std::string loadMonthFiles(Session& s) {
  const SharedValues& v = s.values();
  const std::string name(text::trim(v.text("Qmnazev")));
  const std::string year(text::trim(v.text("Qmrok")));
  const std::string month(text::trim(v.text("qmesic")));
  for (const std::string& part : {name, year, month})
    if (unsafe(part))
      return "Název, rok ani měsíc nesmí obsahovat oddělovač složek ani \"..\" (" + part + "), výkaz nebyl načten.";
  // The name AB, year 2024 and month 03 give RAB202403.DBF and ZAB202403.DBF.
  const std::string stem = name + year + month + ".DBF";
  struct Load {
    const char* alias;
    std::string file;
    MonthFile lines;
  } loads[] = {{kBalanceSheetAlias, "R" + stem, {}}, {kProfitAndLossAlias, "Z" + stem, {}}};
  const std::filesystem::path folder = s.firmFolder();
  for (Load& l : loads) {
    const std::filesystem::path file = db::findNoCase(folder, l.file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "Soubor " + l.file + " ve složce firmy není, výkaz nebyl načten.";
    try {
      db::Workspace ws;
      db::Table& t = ws.open(file, "mesic", db::OpenMode{.readOnly = true});
      for (const db::Field& f : t.structure().fields())
        if (!f.system) l.lines.names.push_back(f.name);
      // A deleted record would otherwise take a line number and shift the lines after it.
      t.setHideDeleted(true);
      for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
        std::vector<db::Value> row;
        for (const std::string& n : l.lines.names) row.push_back(t.get(n));
        l.lines.rows.push_back(std::move(row));
      }
    } catch (const db::DbError& e) {
      return "Soubor " + l.file + " nelze přečíst (" + e.what() + "), výkaz nebyl načten.";
    }
  }
  // Both tables are replaced in one commit, both or neither.
  db::KeepSelection keep(s.data());
  // Lists the tables opened here, which are closed again at the end; one the caller had open stays
  // open.
  std::vector<const char*> opened;
  auto closeOpened = [&] {
    for (const char* a : opened) s.data().close(a);
  };
  std::vector<std::pair<db::Table*, bool>> buffering;
  std::string problem;
  try {
    for (const Load& l : loads) {
      if (!s.data().isOpen(l.alias)) {
        for (const WorkingTable& w : workingTables(SumLayout::Older))
          if (std::string_view(w.alias) == l.alias) {
            const std::filesystem::path file = workingTableFile(s, w);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) {
              closeOpened();
              return "Tabulka řádků výkazu " + file.filename().string() + " ve složce firmy není, výkaz nebyl načten.";
            }
            s.data().open(file, l.alias, {.exclusive = true});
            opened.push_back(l.alias);
          }
      }
      db::Table& t = s.data().get(l.alias);
      // The former mode is noted before it changes. The entry also tells the commit group and the
      // revert which tables take part.
      buffering.emplace_back(&t, t.buffered());
      t.setBuffered(true);
      replaceLines(t, l.lines);
    }
    db::CommitGroup group;
    for (const auto& [t, was] : buffering) group.add(*t);
    if (!group.commit()) {
      group.revert();
      problem = "Řádky výkazu nelze uložit, tabulky používá jiný uživatel; výkaz nebyl načten.";
    }
  } catch (const db::DbError& e) {
    for (const auto& [t, was] : buffering) t->revert();
    problem = std::string("Řádky výkazu nelze uložit (") + e.what() + "); výkaz nebyl načten.";
  }
  for (const auto& [t, was] : buffering) {
    t->setBuffered(was);
    t->goTop();
  }
  closeOpened();
  return problem;
}

}  // namespace obr::statements

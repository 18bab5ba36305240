/*
 * Opens the line tables of one layout for the statements, closes them again, and sets the shared
 * dates and years. A layout is a list of rows, and the check for missing tables, the opening and
 * the closing all walk that same list. Opening is all or nothing: a failure part of the way closes
 * what was already open. The two period functions touch the shared values alone.
 */
#include "statements/working_tables.h"

#include <cstdio>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/os_file.h"

namespace obr::statements {

namespace {

constexpr WorkingTable kTables[] = {{"VROZ", kBalanceSheetAlias, ""},
                                    {"VROZHIST", kBalanceSheetHistoryAlias, "irozvc"},
                                    {"VZZ", kProfitAndLossAlias, ""},
                                    {"VZZHIST", kProfitAndLossHistoryAlias, "iziskc"}};
// These rows use the same work areas as the current layout, so opening one layout displaces the
// tables of the other.
constexpr WorkingTable kOlderTables[] = {{"VROZ", kBalanceSheetAlias, "", "u2rozvcwq.dbf"},
                                         {"VROZHIST", kBalanceSheetHistoryAlias, "irozvc", "u2rozvctq.dbf"},
                                         {"VZZ", kProfitAndLossAlias, "", "u2ziskcwq.dbf"},
                                         {"VZZHIST", kProfitAndLossHistoryAlias, "iziskc", "u2ziskctq.dbf"}};

std::string year(int y) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", y);
  return buf;
}

void open(Session& s, const WorkingTable& w) {
  const data::TableSpec& spec = *data::Catalogue::instance().find(w.table);
  s.data().close(w.alias);
  db::Table& t = s.data().open(workingTableFile(s, w), w.alias,
                               db::OpenMode{.exclusive = true, .buffered = false});
  data::addCatalogueTags(t, spec, data::customerNumber(s));
  t.reindex();
  // The order needs its tag, added above, and going to the top comes last so that it lands on the
  // first record of that order.
  t.setOrder(w.activeTag);
  t.goTop();
}

}  // namespace

std::span<const WorkingTable> workingTables(SumLayout layout) {
  if (layout == SumLayout::Older) return kOlderTables;
  return kTables;
}

std::filesystem::path workingTableFile(Session& s, const WorkingTable& w) {
  if (*w.file) return db::findNoCase(s.firmFolder(), w.file);
  return data::tableFile(*data::Catalogue::instance().find(w.table), s.firmFolder());
}

std::string missingWorkingTable(Session& s, SumLayout layout) {
  for (const WorkingTable& w : workingTables(layout)) {
    const std::filesystem::path file = workingTableFile(s, w);
    if (!std::filesystem::is_regular_file(file))
      return "Ve složce firmy chybí tabulka výkazu " + file.filename().string() + ", výkazy nelze otevřít.";
  }
  return {};
}

bool openWorkingTables(Session& s, const HeldHandler& held, SumLayout layout) {
  try {
    for (const WorkingTable& w : workingTables(layout)) {
      for (;;) {
        try {
          open(s, w);
          break;
        } catch (const db::DbError& e) {
          // The failure may have come after the table was opened, while adding tags or reindexing,
          // so it is let go before the caller is asked. A yes tries this table again; those opened
          // before it stay open.
          s.data().close(w.alias);
          if (e.kind() != db::ErrorKind::InUse) throw;
          if (!held(e, w.alias)) {
            closeWorkingTables(s, layout);
            return false;
          }
        }
      }
    }
  } catch (...) {
    closeWorkingTables(s, layout);
    throw;
  }
  return true;
}

void closeWorkingTables(Session& s, SumLayout layout) {
  for (const WorkingTable& w : workingTables(layout)) s.data().close(w.alias);
}

void setStatementPeriod(SharedValues& v) {
  const Date from = v.date("QUCOBDOD");
  v.set("datod", from);
  v.set("datdo", v.date("QUCOBDDO"));
  v.set("mrok", from.isEmpty() ? std::string() : year(from.year()));
  v.set("mirok", from.isEmpty() ? std::string() : year(from.year() - 1));
}

void setOlderStatementPeriod(SharedValues& v, Date today) {
  const std::string started(v.text("qqrok"));
  int y = today.year();
  if (started.size() >= 2) {
    const char a = started[started.size() - 2], b = started[started.size() - 1];
    // "1998" gives 1998 and "2024" gives 2024. A last character that is no digit counts as 0, so
    // "202x" gives 2020. The years reachable this way are 1990 to 2089.
    if (a >= '0' && a <= '9') y = (a == '9' ? 1900 : 2000) + (a - '0') * 10 + (b >= '0' && b <= '9' ? b - '0' : 0);
  }
  v.set("mrok", year(y));
  v.set("mirok", year(y - 1));
  v.set("datod", Date::ymd(y, 1, 1));
  v.set("datdo", Date::ymd(y, 12, 31));
}

}  // namespace obr::statements

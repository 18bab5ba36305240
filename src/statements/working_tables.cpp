#include "statements/working_tables.h"

#include <cstdio>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"

namespace obr::statements {

namespace {

constexpr WorkingTable kTables[] = {{"VROZ", kBalanceSheetAlias, ""},
                                    {"VROZHIST", kBalanceSheetHistoryAlias, "irozvc"},
                                    {"VZZ", kProfitAndLossAlias, ""},
                                    {"VZZHIST", kProfitAndLossHistoryAlias, "iziskc"}};

std::string year(int y) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", y);
  return buf;
}

void open(Session& s, const WorkingTable& w) {
  const data::TableSpec& spec = *data::Catalogue::instance().find(w.table);
  s.data().close(w.alias);
  db::Table& t = s.data().open(data::tableFile(spec, s.firmFolder()), w.alias,
                               db::OpenMode{.exclusive = true, .buffered = false});
  data::addCatalogueTags(t, spec, data::customerNumber(s));
  t.reindex();
  t.setOrder(w.activeTag);
  t.goTop();
}

}  // namespace

std::span<const WorkingTable> workingTables() { return kTables; }

bool openWorkingTables(Session& s, const HeldHandler& held) {
  try {
    for (const WorkingTable& w : kTables) {
      for (;;) {
        try {
          open(s, w);
          break;
        } catch (const db::DbError& e) {
          s.data().close(w.alias);
          if (e.kind() != db::ErrorKind::InUse) throw;
          if (!held(e, w.alias)) {
            closeWorkingTables(s);
            return false;
          }
        }
      }
    }
  } catch (...) {
    closeWorkingTables(s);
    throw;
  }
  return true;
}

void closeWorkingTables(Session& s) {
  for (const WorkingTable& w : kTables) s.data().close(w.alias);
}

void setStatementPeriod(SharedValues& v) {
  const Date from = v.date("QUCOBDOD");
  v.set("datod", from);
  v.set("datdo", v.date("QUCOBDDO"));
  v.set("mrok", from.isEmpty() ? std::string() : year(from.year()));
  v.set("mirok", from.isEmpty() ? std::string() : year(from.year() - 1));
}

}  // namespace obr::statements

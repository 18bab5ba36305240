#include "data/catalogue.h"
#include "data/demo_parts.h"
#include "data/tables.h"
#include "runtime/db/error.h"

namespace obr::data::demo {

void writeStandingPayments(db::Workspace& ws, const std::filesystem::path& folder, int year) {
  const TableSpec* def = Catalogue::instance().find("CASHSP");
  db::Table& t = ws.open(tableFile(*def, folder), "cashsp", db::OpenMode{.exclusive = true, .buffered = true});
  t.setOrder("");
  if (t.goTop()) {
    ws.close(t.alias());
    return;
  }
  struct Payment {
    Date date;
    const char* kind;  // "J" once, blank monthly
    long long amount;  // payments out are negative
    const char* subject;
  };
  const Payment payments[] = {
      {Date::ymd(year, 1, 10), " ", -18000, "Nájem provozovny"},
      {Date::ymd(year, 1, 25), " ", -6350, "Leasing dodávky"},
      {Date::ymd(year, 1, 15), " ", 4500, "Podnájem skladu"},
      {Date::ymd(year, 6, 15), "J", -42000, "Záloha na daň z příjmů"},
  };
  for (const Payment& p : payments) {
    t.appendBlank();
    t.set("datum", p.date);
    t.set("druh", std::string(p.kind));
    t.set("castka1", Decimal(p.amount));
    t.set("predmet", std::string(p.subject));
  }
  const db::CommitResult r = t.commit();
  const std::string file = t.fileName();
  ws.close("cashsp");
  if (!r.ok) throw db::DbError(r.error, file, r.message, r.sysErrno);
}

}  // namespace obr::data::demo

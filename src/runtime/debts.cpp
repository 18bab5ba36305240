#include "runtime/debts.h"

#include <array>

#include "runtime/savesession.h"

namespace obr {

namespace {

constexpr std::array<const char*, 7> kOwed = {"castka", "castka5", "castka23", "dandph5", "dandph23", "castkan",
                                               "dandphn"};

}  // namespace

Decimal KOLIKDLUZI(Session& s, Decimal partner) {
  db::Workspace& ws = s.data();
  db::Table* odfa = ws.find("odfa");
  if (!odfa) odfa = &ws.open(s.firmFolder() / "odfa", "odfa");
  const Date today = s.today();
  // Like a query over the book, the sum does not depend on how a screen
  // has narrowed `odfa`; the narrowing is back afterwards.
  SaveSession keep(s, std::string("odfa"), true);
  const db::Structure& st = odfa->structure();
  const int dodal = st.require("dodal"), datzapl = st.require("datzapl"), datspl = st.require("datspl");
  std::vector<std::string> fields(kOwed.begin(), kOwed.end());
  fields.push_back("jizuhr");

  // The cursor replaces one of that name left open, and goes also when
  // reading fails.
  ws.close("dluh");
  struct CloseCursor {
    db::Workspace& ws;
    ~CloseCursor() { ws.close("dluh"); }
  } closeCursor{ws};
  db::Table& dluh = ws.query(
      "dluh", *odfa,
      [&](const db::Row& r) {
        return r.number(dodal) == partner && r.date(datzapl).isEmpty() && r.date(datspl) < today;
      },
      fields);
  Decimal total;
  dluh.scan([&](db::Table& row) {
    for (const char* f : kOwed) total += row.number(f);
    total -= row.number("jizuhr");
  });
  keep.release();
  ws.select("");
  return total;
}

}  // namespace obr

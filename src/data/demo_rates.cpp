// The exchange rates of the demo: the euro's and the dollar's daily rates on
// working days, from the last working day of the year before to the end of
// the period, in the installation's rate list and at the firm's documents.
#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "data/demo_batch_table.h"
#include "data/demo_generators.h"
#include "data/demo_parts.h"

namespace obr::data::demo {

std::vector<DailyRate> dailyRates(const DemoOptions& o, Date to) {
  Rng rng(o.seed, kRateStream);
  struct Currency {
    const char* code;
    const char* state;
    long long rate, low, high, step;  // thousandths of a crown
  };
  Currency currencies[] = {{"EUR", "EMU", 25000 + rng.between(-400, 400), 23500, 27000, 60},
                           {"USD", "USA", 22800 + rng.between(-600, 600), 20500, 25500, 90}};
  Date from = Date::ymd(o.year - 1, 12, 31);
  while (!isWorkingDay(from)) from = from.addDays(-1);
  std::vector<DailyRate> out;
  for (Date d : workingDays(from, to))
    for (Currency& c : currencies) {
      c.rate = std::clamp(c.rate + rng.between(-c.step, c.step), c.low, c.high);
      out.push_back({c.code, c.state, d, Decimal::fromUnits(c.rate, 3)});
    }
  return out;
}

int writeRates(db::Workspace& ws, const std::filesystem::path& root, const DemoOptions& o, Date to) {
  BatchTable t(ws, root, "KURZ");
  std::set<std::pair<std::string, long long>> listed;
  {
    db::Table& k = t.table();
    const int m = k.field("mena"), d = k.field("datum");
    k.scan([&](db::Table& row) {
      listed.insert({text::upper(text::trim(row.get(m).text())), row.get(d).date().julianDay()});
    });
  }
  int added = 0;
  for (const DailyRate& r : dailyRates(o, to)) {
    if (!listed.insert({r.code, r.day.julianDay()}).second) continue;
    t.append();
    t.set("mena", r.code);
    t.set("stat", r.state);
    t.set("jednotka", 1);
    t.set("kurz", r.rate);
    t.set("nakup", (r.rate * Decimal::fromUnits(98, 2)).round(3));
    t.set("prodej", (r.rate * Decimal::fromUnits(102, 2)).round(3));
    t.set("stred", r.rate);
    t.set("datum", r.day);
    ++added;
  }
  t.commit();
  ws.close(t.table().alias());
  return added;
}

}  // namespace obr::data::demo

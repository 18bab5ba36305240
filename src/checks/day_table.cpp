/*
 * Turns an accounting period into whole calendar months of dates and rebuilds the day table from
 * them, and separately resets the cash table to one blank row. The day table is handed in open and
 * stays open, while the cash table is opened and closed here.
 */
#include "checks/day_table.h"

#include <algorithm>

#include "data/catalogue.h"
#include "data/tables.h"

namespace obr::checks {

std::vector<Date> periodDays(Date from, Date to) {
  std::vector<Date> days;
  if (from.isEmpty()) return days;
  // A period from 1 July 2023 to 30 June 2024 takes 2024 and gives 29; one from 1 January 2023
  // takes 2023 and gives 28.
  const int decidingYear = from.month() > 2 ? to.year() : from.year();
  const int february = decidingYear % 4 == 0 ? 29 : 28;
  int m = from.month();
  int y = from.year();
  for (;;) {
    const Date first = Date::ymd(y, m, 1);
    if (!(first >= from && first <= to)) break;
    // The one February length never writes a 29th into a February that has none.
    const int length = m == 2 ? std::min(february, Date::daysInMonth(y, 2)) : Date::daysInMonth(y, m);
    for (int d = 1; d <= length; ++d) days.push_back(Date::ymd(y, m, d));
    if (++m > 12) {
      if (to.year() <= y) break;
      m = 1;
      y = to.year();
    }
  }
  return days;
}

std::size_t refillDayTable(db::Table& kosaldo, Date from, Date to) {
  kosaldo.clearFilter();
  kosaldo.zap();
  kosaldo.pack();
  const std::vector<Date> days = periodDays(from, to);
  const int datum = kosaldo.field("datum");
  for (const Date& d : days) {
    kosaldo.appendBlank();
    kosaldo.set(datum, db::Value(d));
  }
  if (kosaldo.buffered()) kosaldo.commit();
  if (!days.empty()) kosaldo.goBottom();
  return days.size();
}

void resetCashTable(Session& s, const std::filesystem::path& firm) {
  const data::TableSpec& layout = *data::Catalogue::instance().find("U2CASH");
  data::createTable(layout, firm, &s.clock());
  // The alias is released first, because the table is then taken exclusively.
  s.data().close(layout.alias);
  db::Table& t = s.data().open(data::tableFile(layout, firm), layout.alias, db::OpenMode{.exclusive = true});
  try {
    t.zap();
    t.pack();
    t.appendBlank();
  } catch (...) {
    // A failed step must not leave the table held exclusively.
    s.data().close(layout.alias);
    throw;
  }
  s.data().close(layout.alias);
}

}  // namespace obr::checks

/*
 * Filters, appends and checks compensation rates; committing a new row and showing a refusal are
 * left to the caller.
 */
#include "logbook/rates.h"

#include "runtime/text.h"

namespace obr::logbook {

db::Predicate kindRows(const db::Table& rates, const std::string& kind) {
  const int f = rates.field("nahrada");
  const std::string wanted = text::upper(kind);
  // An empty kind matches every row, since any text starts with it.
  return [f, wanted](const db::Row& r) { return text::upper(r.get(f).text()).starts_with(wanted); };
}

void appendRate(db::Table& rates, const std::string& kind, Date today) {
  rates.appendBlank();
  rates.set("nahrada", db::Value(kind));
  rates.set("datum", db::Value(today));
}

std::string rateDateRefusal(Date date) { return date.isEmpty() ? kNoRateDate : std::string(); }

// A rate of 0 is accepted.
std::string rateRefusal(Decimal rate) { return rate.isNegative() ? kNegativeRate : std::string(); }

}  // namespace obr::logbook

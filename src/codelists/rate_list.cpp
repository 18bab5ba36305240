/*
 * Turns the stored exchange-rate rows into plain RateRow values, derives the current rates, the
 * currency filter and the pickable currencies from them, checks an entered rate, and rewrites one
 * currency across its rows. Only storedRates and renameCurrency touch the table; the other
 * functions work on the vectors and strings they are given, so rows read before a store have to be
 * read again to show it. Both table functions drop the filter and order for their walk and leave
 * it to KeptPlace to restore them.
 */
#include "codelists/rate_list.h"

#include <algorithm>
#include <map>

#include "runtime/text.h"

namespace obr::codelists {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Puts back what reading the whole table changed.
class KeptPlace {
 public:
  // Must be constructed before the filter or order is changed, since it records them as they are
  // at that moment.
  explicit KeptPlace(db::Table& t)
      : t_(t), order_(t.order()), descending_(t.orderDescending()), filter_(t.filter()), recno_(t.recno()), eof_(t.eof()) {}
  ~KeptPlace() {
    t_.setFilter(filter_);
    t_.setOrder(order_, descending_);
    // The row is restored last, so that setting the filter and order cannot move the table off it
    // again. If the table stood at its end, or the row cannot be reached any more, the table is
    // left past its last row.
    if (eof_ || recno_ <= 0 || !t_.go(recno_)) t_.goBottom(), t_.skip();
  }

 private:
  db::Table& t_;
  std::string order_;
  bool descending_;
  db::Predicate filter_;
  std::int64_t recno_;
  bool eof_;
};

}  // namespace

std::vector<RateRow> storedRates(db::Table& kurz1) {
  std::vector<RateRow> rows;
  KeptPlace kept(kurz1);
  kurz1.clearFilter();
  // Record order matters to the callers: currencyChoices settles equal dates by position in this
  // vector.
  kurz1.setOrder("");
  for (bool ok = kurz1.goTop(); ok && !kurz1.eof(); ok = kurz1.skip()) {
    if (kurz1.isDeleted()) continue;
    rows.push_back({kurz1.recno(), trimmed(kurz1.text("mena")), trimmed(kurz1.text("stat")), kurz1.number("jednotka"),
                    kurz1.number("kurz"), kurz1.date("datum")});
  }
  return rows;
}

// The first pass finds the latest date of each currency, the second keeps the rows that carry it.
// From EUR 1 March, EUR 5 March and USD 2 March it returns USD 2 March, then EUR 5 March. Two rows
// of one currency sharing the latest date are both kept.
std::vector<RateRow> currentRates(const std::vector<RateRow>& rows) {
  std::map<std::string, Date> latest;
  for (const RateRow& r : rows) {
    auto [it, added] = latest.emplace(r.mena, r.datum);
    if (!added && it->second < r.datum) it->second = r.datum;
  }
  std::vector<RateRow> out;
  for (const RateRow& r : rows)
    if (latest.at(r.mena) == r.datum) out.push_back(r);
  // The stable sort leaves rows equal in date and currency in the order they came in.
  std::stable_sort(out.begin(), out.end(), [](const RateRow& a, const RateRow& b) {
    if (a.datum != b.datum) return a.datum < b.datum;
    return a.mena < b.mena;
  });
  return out;
}

std::vector<std::string> currencyFilterList(const std::vector<RateRow>& rows) {
  std::vector<std::string> currencies;
  for (const RateRow& r : rows) currencies.push_back(r.mena);
  std::sort(currencies.begin(), currencies.end());
  // unique removes only neighbouring repeats, so it needs the sort before it. The "Všechny" entry
  // is inserted afterwards, which keeps it first whatever the currencies are.
  currencies.erase(std::unique(currencies.begin(), currencies.end()), currencies.end());
  currencies.insert(currencies.begin(), kAllCurrencies);
  return currencies;
}

std::string keptFilterChoice(const std::vector<std::string>& list, const std::string& remembered) {
  return std::find(list.begin(), list.end(), remembered) != list.end() ? remembered : kAllCurrencies;
}

bool passesCurrencyFilter(std::string_view mena, const std::string& choice) {
  return choice == kAllCurrencies || text::upper(text::trim(mena)) == choice;
}

std::vector<RateRow> currencyChoices(const std::vector<RateRow>& rows) {
  std::map<std::string, RateRow> latest;
  for (const RateRow& r : rows) {
    auto [it, added] = latest.emplace(r.mena, r);
    // A row of the same date replaces the one held, so among equal dates the last in `rows` wins.
    if (!added && !(r.datum < it->second.datum)) it->second = r;
  }
  std::vector<RateRow> out;
  for (auto& [mena, r] : latest) out.push_back(r);
  return out;
}

std::string rateCurrency(std::string_view typed) { return text::upper(text::trim(typed)); }

// The first problem found is the one reported: an empty currency with a zero rate yields
// kRateNotPositive. When row 7 is corrected, row 7 itself is passed over, but a row 9 with the
// same currency and date is refused.
std::string rateEntryProblem(const std::vector<RateRow>& stored, std::int64_t editedRecno, std::string_view mena,
                             Date datum, Decimal kurz, Decimal jednotka) {
  const std::string m = trimmed(mena);
  for (const RateRow& r : stored)
    if (r.mena == m && r.datum == datum && r.recno != editedRecno) return kRateDuplicate;
  if (kurz <= Decimal(0) || jednotka <= Decimal(0)) return kRateNotPositive;
  if (m.empty()) return kRateNoCurrency;
  return {};
}

std::string renameCurrency(db::Table& kurz1, const std::vector<RateRow>& choices, std::string_view storedMena,
                           std::string_view newMena, std::string_view newStat) {
  const std::string to = rateCurrency(newMena);
  if (to.empty()) return kRateNoCurrency;
  const std::string from = trimmed(storedMena);
  const bool exists = std::any_of(choices.begin(), choices.end(),
                                  [&](const RateRow& r) { return text::upper(r.mena) == to; });
  // An unchanged currency is let through, so that the country alone can be corrected.
  if (exists && to != from) return kRateRenameTaken;
  const std::string stat = trimmed(newStat);
  {
    // The inner block ends before the commit, so the filter, order and row are already back when
    // the changes are stored. With no order set, rewriting `mena` cannot shift the rows under the
    // loop.
    KeptPlace kept(kurz1);
    kurz1.clearFilter();
    kurz1.setOrder("");
    // Both replacements pick the rows by the old currency, so the country
    // goes first.
    for (const char* column : {"stat", "mena"})
      for (bool ok = kurz1.goTop(); ok && !kurz1.eof(); ok = kurz1.skip())
        if (!kurz1.isDeleted() && text::upper(text::trim(kurz1.text("mena"))) == from)
          kurz1.set(column, std::string(column[0] == 's' ? stat : to));
  }
  db::CommitResult r = kurz1.commit(db::Scope::All, true);
  if (!r.ok) {
    // Drops every pending change of the table, not just those of the rows renamed here.
    kurz1.revert(db::Scope::All);
    return kRateNotStored + r.message;
  }
  return {};
}

}  // namespace obr::codelists

/*
 * Finds the exchange rate valid on a day in the open table `kurz` and converts amounts with it.
 * The public functions check their arguments, then pass a trimmed, upper-cased currency and a day
 * to findRate, which reads the table from top to bottom. During that read a KeptState has the
 * table's own order, filter, key range and relations set aside, and it puts them back before the
 * result is used. kurzdat and czkdat write the found day to the shared value `qdatum`;
 * rateForOneUnit gets that done by calling kurzdat first.
 */
#include "runtime/rates.h"

#include <exception>
#include <optional>
#include <string>

#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr {

namespace {

struct RateRow {
  Date datum;
  Decimal rate;
  Decimal unit;
};

bool isDateKind(const Value& v) { return v.isDate() || v.isDateTime(); }

// A date-time is cut to its day first, so that findRate compares whole days with `datum`.
Date dayOf(const Session& s, const Value& v) {
  Date day = v.isDateTime() ? v.dateTime().date() : v.date();
  return day.isEmpty() ? s.today() : day;
}

// Everything a lookup moves on the rate list, put back when it is done.
class KeptState {
 public:
  explicit KeptState(db::Table& t)
      : t_(t),
        order_(t.order()),
        descending_(t.orderDescending()),
        range_(t.keyRange()),
        filter_(t.filter()),
        relations_(t.relations()),
        eof_(t.eof()),
        recno_(t.recno()) {
    // The lookup must not drag related tables along while it reads.
    t_.clearRelations();
    t_.clearFilter();
    t_.clearKeyRange();
    t_.setOrder("");
  }
  // Errors of the table engine while putting things back reach the caller;
  // the destructor, running during such an error, only tries.
  void restore() {
    // Set before the work: if a step below throws, the destructor does not start the restore a
    // second time.
    restored_ = true;
    if (order_.empty())
      t_.setOrder("");
    else
      t_.setOrder(order_, descending_);
    t_.setKeyRange(range_);
    t_.setFilter(filter_);
    t_.setRelations(relations_);
    // The position comes last, so that no setting above can move the table off it again.
    if (eof_)
      t_.go(t_.recordCount() + 1);
    else
      t_.go(recno_);
  }
  ~KeptState() {
    if (restored_) return;
    try {
      restore();
    } catch (const std::exception&) {
    }
  }
  KeptState(const KeptState&) = delete;
  KeptState& operator=(const KeptState&) = delete;

 private:
  db::Table& t_;
  std::string order_;
  bool descending_;
  db::KeyRange range_;
  db::Predicate filter_;
  std::vector<db::Relation> relations_;
  bool eof_;
  std::int64_t recno_;
  bool restored_ = false;
};

// Keeps the best row seen so far. With rows of 1, 5 and 9 March and the day 7 March, the first is
// taken, the second replaces it and the third is passed over. The currency must arrive through
// currencyKey, and the row's `mena` is trimmed but not upper-cased.
std::optional<RateRow> findRate(db::Table& kurz, const std::string& currency, Date day) {
  KeptState kept(kurz);
  const int fMena = kurz.field("mena");
  const int fDatum = kurz.field("datum");
  const int fKurz = kurz.field("kurz");
  const int fJednotka = kurz.field("jednotka");
  std::optional<RateRow> best;
  for (bool ok = kurz.goTop(); ok; ok = kurz.skip(1)) {
    if (kurz.isDeleted()) continue;
    const db::Row r = kurz.row();
    if (text::trim(r.text(fMena)) != currency) continue;
    const Date datum = r.date(fDatum);
    if (datum > day) continue;
    // ">=": of rows of one day the later entered one holds.
    if (!best || datum >= best->datum) best = RateRow{datum, r.number(fKurz), r.number(fJednotka)};
  }
  kept.restore();
  return best;
}

std::string currencyKey(const Value& currency) { return text::upper(text::trim(currency.text())); }

}  // namespace

Decimal kurzdat(Session& s, const Value& currency, const Value& date) {
  const Decimal neutral(1);
  if (currency.isNull() || (currency.isText() && text::trim(currency.text()).empty())) {
    zprava(s, kRateNoCurrency);
    return neutral;
  }
  if (!currency.isText() || !(date.isNull() || isDateKind(date))) {
    zprava(s, kRateWrongType);
    return neutral;
  }
  db::Table* kurz = s.data().find("kurz");
  if (!kurz) {
    zprava(s, kRateTableClosed);
    return neutral;
  }
  std::optional<RateRow> row = findRate(*kurz, currencyKey(currency), dayOf(s, date));
  if (!row) return neutral;
  // Set even when the row's rate is 0 and the result is therefore 1.
  s.values().set("qdatum", row->datum);
  return row->rate.isZero() ? neutral : row->rate;
}

Decimal rateForOneUnit(Session& s, const Value& currency, const Value& date) {
  const Decimal neutral(1);
  // Called for its reports and for `qdatum`; the row is then searched again, because kurzdat does
  // not hand out the unit.
  const Decimal listed = kurzdat(s, currency, date);
  db::Table* kurz = s.data().find("kurz");
  // kurzdat has already reported these cases, and `listed` is then its neutral 1.
  if (!kurz || !currency.isText()) return listed;
  std::optional<RateRow> row = findRate(*kurz, currencyKey(currency), dayOf(s, date));
  if (!row || row->rate.isZero()) return neutral;
  const Decimal unit = row->unit.isZero() ? Decimal(1) : row->unit;
  const Decimal one = (row->rate / unit).round(5);
  // Rounding can bring a tiny rate to 0: 0.0004 for 100 units is 0.000004, so the result is 1.
  return one.isZero() ? neutral : one;
}

Decimal czkdat(Session& s, const Value& currency, const Value& date, const Value& amount) {
  if (currency.isNull() || date.isNull() || amount.isNull()) {
    zprava(s, kRateTooFewArguments);
    return Decimal();
  }
  if (!currency.isText() || !isDateKind(date) || !amount.isNumber()) {
    zprava(s, kRateWrongType);
    return Decimal();
  }
  db::Table* kurz = s.data().find("kurz");
  if (!kurz) {
    zprava(s, kRateTableClosed);
    return Decimal();
  }
  const Decimal sum = amount.number();
  // Unlike kurzdat, a blank currency is no error here; `qdatum` stays as it was.
  if (text::trim(currency.text()).empty()) return sum;
  std::optional<RateRow> row = findRate(*kurz, currencyKey(currency), dayOf(s, date));
  if (!row) return sum;
  s.values().set("qdatum", row->datum);
  if (row->unit.isZero()) return Decimal();
  // 200 at a rate of 6.35 for 100 units gives 200 × 6.35 ÷ 100 = 12.70.
  return Decimal::mulDiv(sum, row->rate, row->unit, 2);
}

}  // namespace obr

/*
 * Builds, recomputes and deletes the depreciation plan rows of an asset and carries the current
 * year's figures back to its card. A builder runs checkStart(), then appends and commits row after
 * row until the residual is used up, leaving the accumulated and residual fields to the
 * recomputation that follows. recompute() fills them in date order, and U2AKODD() or U2AKODU()
 * copies one row of the year to the card. The functions share the current rows of `ezakpro` and
 * `zakpro` and the selected table, so PlanRows narrows the plan table for a walk, and a table is
 * selected before TUPDATE commits.
 */
#include "assets/depreciation.h"

#include <algorithm>

#include "runtime/conversions.h"
#include "runtime/db/table.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::assets {

namespace {

constexpr char kTax = 'D';
constexpr char kAccounting = 'U';

db::Table& cards(Session& s) { return s.data().get("ezakpro"); }
db::Table& plans(Session& s) { return s.data().get("zakpro"); }

std::string trimmed(std::string_view t) { return std::string(text::trim(t)); }

}  // namespace

// The old settings are read in the initializers, before the body changes them. A filter left in
// force could hide plan rows: hasRows() would then let a second plan be built, and recompute()
// would leave amounts out of its sum.
PlanRows::PlanRows(db::Table& t, Decimal evcis, char kind)
    : t_(t), order_(t.order()), descending_(t.orderDescending()), range_(t.keyRange()), filter_(t.filter()) {
  t.clearFilter();
  t.setOrder("datodpisu");
  // The key stops before the date, the last part of the order, so one value as both bounds takes
  // in the asset's rows of whatever date.
  const std::string key = numberText(evcis, 5) + kind;
  t.setKeyRange({key, key});
}

// The row position is not put back. A caller copies what it needs while the object lives, as
// U2AKODD() does with its Found.
PlanRows::~PlanRows() {
  t_.setKeyRange(range_);
  if (order_.empty())
    t_.setOrder("");
  else
    t_.setOrder(order_, descending_);
  t_.setFilter(filter_);
}

std::optional<RateRow> findRateRow(Session& s, Decimal number) {
  db::Table& t = s.data().get("zpodpis");
  // The search moves the table, so its place is noted first. Being past the end is noted apart,
  // since there is no row there to return to by number.
  const std::int64_t at = t.recno();
  const bool atEnd = t.eof();
  const int f = t.field("cisloodp");
  std::optional<RateRow> rate;
  // The values are copied before the table moves back. `druhodp` is trimmed because the
  // calculations compare it with a bare letter.
  if (t.locate([f, number](const db::Row& r) { return r.number(f) == number; }))
    rate = RateRow{t.number("cisloodp"), trimmed(t.text("druhodp")), t.number("sazba"), t.number("sazba1"),
                   t.text("priklad"), t.number("sazba2")};
  // Stepping on from the last row puts the table past its end again.
  if (atEnd) {
    t.goBottom();
    t.skip(1);
  } else {
    t.go(at);
  }
  return rate;
}

namespace {

void set(db::Table& t, const char* field, const db::Value& v) { t.set(field, v); }

// Only a value that changes makes the row pending.
void update(db::Table& t, const char* field, Decimal v) {
  if (t.number(field) != v) t.set(field, v);
}

bool hasRows(Session& s, Decimal evcis, char kind) {
  // With the range narrowed to one asset and kind, goTop() succeeds exactly when such a row
  // exists.
  db::Table& t = plans(s);
  PlanRows rows(t, evcis, kind);
  return t.goTop();
}

// The plan row's fields that both builders copy from the card.
void appendPlanRow(db::Table& t, const db::Table& card, char kind, Date date) {
  // The row is not committed here: the builder still adds the amounts and the rate fields.
  // `opravky` and the residual are left to recompute().
  t.appendBlank();
  set(t, "evcis", card.number("evcis"));
  set(t, "druhud", std::string(1, kind));
  set(t, "datodpisu", date);
  set(t, "rokodp", date.year());
  set(t, "mesodp", date.month());
  set(t, "popisodp", card.text("nazev"));
  set(t, "invci", card.text("invci"));
  set(t, "ucet", card.text("ucet"));
  set(t, "porcena", card.number("porcena"));
  set(t, "porcenau", card.number("porcenau"));
  set(t, "zvyscel", card.number("zvyscel"));
}

// The checks both builders make before they write anything; false after
// the message that says why nothing is built.
enum class Start { Build, Recompute, Refuse };
// Existing rows are tested first, so Recompute and Build are returned only for an asset without
// rows of this kind. The accounting flag picks the kind, the price field and the rules for the
// rate row.
Start checkStart(Session& s, const db::Table& card, const std::optional<RateRow>& rate, bool accounting) {
  const std::string invci = trimmed(card.text("invci"));
  if (hasRows(s, card.number("evcis"), accounting ? kAccounting : kTax)) {
    zprava(s,
           "Pro inv.číslo " + invci + " už " + (accounting ? "účetní" : "daňové") +
               " odpisy jsou, nový plán nespočítám (nejprve je smažte)",
           true);
    return Start::Refuse;
  }
  if (!rate) {
    zprava(s, missingRateMessage(invci), true);
    return Start::Recompute;
  }
  const AssetPrices prices{card.number(accounting ? "porcenau" : "porcena"), card.number("mesodpis")};
  if (const std::optional<std::string> refusal = rateRowRefusal(*rate, prices, accounting)) {
    zprava(s, *refusal + ", odpisy pro inv.číslo " + invci + " nespočítám", true);
    return Start::Refuse;
  }
  // A card without a price passes without an activation date, because the builder's loop then
  // writes no row that would need one.
  if (card.date("dataktiv").isEmpty() && prices.price > Decimal(0)) {
    zprava(s, "Inv.číslo " + invci + " nemá datum aktivace, odpisy pro něj nespočítám", true);
    return Start::Refuse;
  }
  return Start::Build;
}

std::string rateName(const RateRow& rate) {
  std::string name = "Odpisovou sazbu č. " + rate.cisloodp.round(0).toString(0);
  const std::string label = trimmed(rate.priklad);
  if (!label.empty()) name += " (" + label + ")";
  return name + " nelze použít: ";
}

// An empty `qucobddo` gives 0, which matches no ordinary plan date, so the copying functions take
// the path for a year without a row.
int currentYear(const Session& s) {
  const Date end = s.values().date("qucobddo");
  return end.isEmpty() ? 0 : end.year();
}

// Walks the asset's rows of one kind, the running sum of `amountField`
// giving each row its accumulated depreciation and its residual, and
// stores what changed.
void recompute(Session& s, char kind, const char* amountField, const char* residualField) {
  db::Table& card = cards(s);
  if (card.eof()) return;
  const Decimal evcis = card.number("evcis");
  db::Table& t = plans(s);
  {
    PlanRows rows(t, evcis, kind);
    Decimal sum;
    // The order must be by date, since each row stores the sum up to and including itself. With
    // `zvyscel` 1000 and amounts 200 and 320, `opravky` becomes 200 and 520 and the residual 800
    // and 480.
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      sum += t.number(amountField);
      update(t, residualField, t.number("zvyscel") - sum);
      update(t, "opravky", sum);
    }
    // The commit waits until the walk is over and is left out when update() found nothing
    // different. The range is still in force here.
    if (t.hasChanges()) {
      s.data().select("zakpro");
      TUPDATE(s);
    }
  }
  s.data().select("ezakpro");
}

// The card row of the asset: the current one when it is the asset's,
// otherwise found by its number (the current row moves to it).
bool toCard(db::Table& card, Decimal evcis) {
  if (!card.eof() && card.number("evcis") == evcis) return true;
  const int f = card.field("evcis");
  return card.locate([f, evcis](const db::Row& r) { return r.number(f) == evcis; });
}

}  // namespace

// A fraction of 0.0001 is the smallest that lifts the result: 20.0001 + 0.9999 gives 21, anything
// less is cut off.
Decimal roundUp(Decimal q) { return (q + Decimal::fromUnits(9999, 4)).truncate(0); }

Decimal firstYearBonus(std::string_view label) {
  const std::string l = text::upper(label);
  if (l.find("10%") != std::string::npos) return Decimal::fromUnits(10, 2);
  if (l.find("15%") != std::string::npos) return Decimal::fromUnits(15, 2);
  if (l.find("20%") != std::string::npos) return Decimal::fromUnits(20, 2);
  return Decimal();
}

std::optional<std::string> rateRowRefusal(const RateRow& rate, const AssetPrices& asset, bool accounting) {
  // A row of another kind than "U" is not refused here; accountingAmount() returns 0 for it and
  // the builder stops before its first row.
  if (accounting) {
    if (rate.druhodp == "U" && rate.sazba <= Decimal(0))
      return rateName(rate) + "počet let účetního odpisu musí být větší než 0";
    return std::nullopt;
  }
  // `sazba` divides the price in the first year. The second year divides by `sazba1` - 1, so
  // `sazba1` must be above 1.
  if (rate.druhodp == "Z" && (rate.sazba <= Decimal(0) || rate.sazba1 <= Decimal(1)))
    return rateName(rate) + "koeficient prvního roku musí být větší než 0 a dalších let větší než 1";
  if (rate.druhodp == "R" && (rate.sazba < Decimal(0) || rate.sazba1 < Decimal(0)))
    return rateName(rate) + "sazba nesmí být záporná";
  // The rate matters only when the card has no monthly amount, because taxAmount() prefers that
  // amount.
  if (rate.druhodp == "U" && asset.mesodpis <= Decimal(0) && rate.sazba < Decimal(0))
    return rateName(rate) + "sazba nesmí být záporná";
  return std::nullopt;
}

std::optional<std::string> increaseRateRefusal(const RateRow& rate) {
  if (rate.druhodp == "Z" && rate.sazba2 <= Decimal(0))
    return rateName(rate) + "koeficient pro zvýšenou cenu musí být větší než 0";
  if (rate.druhodp == "R" && rate.sazba2 < Decimal(0)) return rateName(rate) + "sazba pro zvýšenou cenu nesmí být záporná";
  return std::nullopt;
}

Decimal taxAmount(const RateRow& rate, const AssetPrices& asset, Decimal residual, int written) {
  const Decimal p = asset.price;
  Decimal amount;
  if (rate.druhodp == "R") {
    // The first row uses `sazba`, later ones `sazba1`, both as percentages of the full price: 11 %
    // of 10001 is 1100.11, rounded up to 1101.
    amount = roundUp(p * (written == 0 ? rate.sazba : rate.sazba1) / Decimal(100));
  } else if (rate.druhodp == "Z") {
    // Price 10000, `sazba` 5, `sazba1` 6 and no bonus give 2000, then 2 * 8000 / 5 = 3200, 2400,
    // 1600 and 800. The divisor falls by 1 a row; once it is 2 or less the amount covers the whole
    // residual, so the plan ends before the divisor reaches 0.
    if (written == 0)
      amount = roundUp(p / rate.sazba + p * firstYearBonus(rate.priklad));
    else
      amount = roundUp(Decimal(2) * residual / (rate.sazba1 - Decimal(written)));
  } else if (rate.druhodp == "U") {
    amount = asset.mesodpis > Decimal(0) ? asset.mesodpis : roundUp(p * rate.sazba / Decimal(100) / Decimal(12));
  }
  // The cut absorbs what rounding up took too much in earlier rows. An unknown kind leaves the
  // amount at 0, which ends the builder's loop.
  return std::min(amount, residual);
}

Decimal accountingAmount(const RateRow& rate, Decimal price, Decimal residual) {
  if (rate.druhodp != "U" || rate.sazba <= Decimal(0)) return Decimal();
  // `sazba` is a number of years. Price 10000 over 3 years is 10000 / 36, rounded up to 278; 35
  // months take 9730 and the last one is cut to 270.
  return std::min(roundUp(price / (rate.sazba * Decimal(12))), residual);
}

Date firstTaxDate(Date activation) { return Date::ymd(activation.year(), 12, 31); }

// Only the year comes from the previous row. With a period end of 29 February the row of 2025
// falls on the 28th, yet 2028 gets the 29th again, as the shortened day is not carried on.
Date nextTaxDate(Date previous, Date periodEnd) {
  const int year = previous.year() + 1;
  const int month = periodEnd.isEmpty() ? 12 : periodEnd.month();
  const int day = periodEnd.isEmpty() ? 31 : periodEnd.day();
  return Date::ymd(year, month, std::min(day, Date::daysInMonth(year, month)));
}

// Going to day 1 before adding the month avoids dates such as 31 February: an activation on 31
// January gives 1 February.
Date firstAccountingDate(Date activation) { return Date::ymd(activation.year(), activation.month(), 1).addMonths(1); }

std::string missingRateMessage(std::string_view invci) {
  return "Nenašel jsem odpis pro inv.číslo " + std::string(invci) + ", odpisy pro něj nespočítám";
}

// ---- the tax plan -----------------------------------------------------------

void u2odpisd(Session& s) {
  db::Table& card = cards(s);
  s.data().select("ezakpro");
  if (card.eof()) return;
  const std::optional<RateRow> rate = findRateRow(s, card.number("cisloodp"));
  switch (checkStart(s, card, rate, false)) {
    case Start::Refuse:
      return;
    // checkStart() found no tax rows, so this walks nothing and ends in U2AKODD() setting the
    // card's `rocodpis` to 0.
    case Start::Recompute:
      OPRAVKYD(s);
      return;
    case Start::Build:
      break;
  }
  const AssetPrices prices{card.number("porcena"), card.number("mesodpis")};
  const Date periodEnd = s.values().date("qucobddo");
  db::Table& t = plans(s);
  Decimal residual = prices.price;
  Date date = firstTaxDate(card.date("dataktiv"));
  for (int written = 0; residual > Decimal(0); ++written) {
    const Decimal amount = taxAmount(*rate, prices, residual, written);
    // An amount of 0 would leave the residual unchanged and the loop would never end.
    if (amount <= Decimal(0)) break;
    appendPlanRow(t, card, kTax, date);
    set(t, "rocodpis", amount);
    set(t, "cisloodp", card.number("cisloodp"));
    set(t, "druhodp", card.text("druhodp"));
    s.data().select("zakpro");
    TUPDATE(s, Value(1));
    s.data().select("ezakpro");
    date = nextTaxDate(date, periodEnd);
    residual -= amount;
  }
  // The rows were written without `zustcena` and `opravky`; this fills them and brings the card up
  // to date.
  OPRAVKYD(s);
}

void OPRAVKYD(Session& s) {
  db::Table& card = cards(s);
  if (card.eof()) {
    s.data().select("ezakpro");
    return;
  }
  recompute(s, kTax, "rocodpis", "zustcena");
  U2AKODD(s, card.number("evcis"));
}

void U2AKODD(Session& s, Decimal evcis) {
  db::Table& card = cards(s);
  db::Table& t = plans(s);
  const int year = currentYear(s);
  struct Found {
    Decimal zustcena, opravky, zvyscel, rocodpis, rokodp;
    Date datodpisu;
  };
  std::optional<Found> found;
  {
    PlanRows rows(t, evcis, kTax);
    // The walk stops at the first row of the year, unlike the accounting side, which wants the
    // last.
    for (bool ok = t.goTop(); ok && !found; ok = t.skip(1))
      if (t.date("datodpisu").year() == year)
        found = Found{t.number("zustcena"), t.number("opravky"), t.number("zvyscel"),
                      t.number("rocodpis"),  t.number("rokodp"),  t.date("datodpisu")};
  }
  s.data().select("ezakpro");
  if (!found) {
    if (card.eof()) return;
    update(card, "rocodpis", Decimal());
    TUPDATE(s, Value(1));
    return;
  }
  // Without the asset's card row nothing is written, as the updates below would otherwise land on
  // another asset's card.
  if (!toCard(card, evcis)) return;
  const Date activation = card.date("dataktiv");
  // The activation year counts as year 1: activated in 2020, the asset is in year 4 in 2023.
  update(card, "pocrok", Decimal(activation.isEmpty() ? 0 : year - activation.year() + 1));
  update(card, "zustcenad", found->zustcena);
  update(card, "opravky", found->opravky);
  update(card, "zvyscel", found->zvyscel);
  update(card, "rocodpis", found->rocodpis);
  update(card, "rokodp", found->rokodp);
  if (card.date("datodpisu") != found->datodpisu) card.set("datodpisu", found->datodpisu);
  TUPDATE(s, Value(1));
}

// ---- the accounting plan ------------------------------------------------------

void u2odpisu(Session& s) {
  db::Table& card = cards(s);
  s.data().select("ezakpro");
  if (card.eof()) return;
  const std::optional<RateRow> rate = findRateRow(s, card.number("cisloodpu"));
  switch (checkStart(s, card, rate, true)) {
    case Start::Refuse:
      return;
    case Start::Recompute:
      OPRAVKYU(s);
      return;
    case Start::Build:
      break;
  }
  const Decimal price = card.number("porcenau");
  const Date periodStart = s.values().date("qucobdod");
  // The yearly sum starts again in the month the accounting period starts, or in January when
  // `qucobdod` is empty.
  const int restartMonth = periodStart.isEmpty() ? 1 : periodStart.month();
  db::Table& t = plans(s);
  Decimal residual = price;
  Decimal yearToDate;
  Date date = firstAccountingDate(card.date("dataktiv"));
  while (residual > Decimal(0)) {
    const Decimal amount = accountingAmount(*rate, price, residual);
    if (amount <= Decimal(0)) break;
    // With 278 a month from November and a restart in January, the rows carry 278, 556 and then
    // 278 again.
    yearToDate = date.month() == restartMonth ? amount : yearToDate + amount;
    appendPlanRow(t, card, kAccounting, date);
    set(t, "mesodpis", amount);
    set(t, "rocodpis", yearToDate);
    set(t, "cisloodp", card.number("cisloodpu"));
    set(t, "druhodp", "U");
    s.data().select("zakpro");
    const bool stored = TUPDATE(s);
    // The card table is selected before the result is tested, so the early return leaves it
    // selected too.
    s.data().select("ezakpro");
    // What could not be stored is reported; the rest of the chain would
    // hang on a row that is not there.
    if (!stored) return;
    date = date.addMonths(1);
    residual -= amount;
  }
  OPRAVKYU(s);
}

void OPRAVKYU(Session& s) {
  db::Table& card = cards(s);
  if (card.eof()) {
    s.data().select("ezakpro");
    return;
  }
  recompute(s, kAccounting, "mesodpis", "zustcenau");
  U2AKODU(s, card.number("evcis"));
}

void U2AKODU(Session& s, Decimal evcis) {
  db::Table& card = cards(s);
  db::Table& t = plans(s);
  const int year = currentYear(s);
  struct Found {
    Decimal zustcenau, opravky, zvyscel, rocodpis;
  };
  std::optional<Found> last;
  {
    PlanRows rows(t, evcis, kAccounting);
    // Later rows overwrite earlier ones, so `last` ends as the latest row of the year, whose
    // `rocodpis` holds the sum for the whole year so far.
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (t.date("datodpisu").year() == year)
        last = Found{t.number("zustcenau"), t.number("opravky"), t.number("zvyscel"), t.number("rocodpis")};
  }
  t.setOrder("datodpisu");
  t.clearFilter();
  s.data().select("ezakpro");
  if (card.eof()) return;
  if (last) {
    update(card, "zustcenau", last->zustcenau);
    update(card, "opravkyu", last->opravky);
    update(card, "zvyscelu", last->zvyscel);
    // The final month is cut to the residual and may carry a fraction, so the yearly sum is
    // rounded here once more.
    update(card, "rocodpisu", roundUp(last->rocodpis));
  } else {
    update(card, "rocodpisu", Decimal());
  }
  TUPDATE(s, Value(1));
}

// ---- over the register ------------------------------------------------------

void forEachAsset(Session& s, const std::function<void(Session&)>& operation) {
  db::Table& card = cards(s);
  const std::int64_t at = card.recno();
  const bool atEnd = card.eof();
  for (bool ok = card.goTop(); ok; ok = card.skip(1)) {
    // The operation may move the card table, so the walk returns to this row before it steps on.
    const std::int64_t here = card.recno();
    operation(s);
    card.go(here);
  }
  if (atEnd) {
    card.goBottom();
    card.skip(1);
  } else {
    card.go(at);
  }
  s.data().select("ezakpro");
}

void deletePlans(Session& s, PlanKinds kinds, bool all) {
  db::Table& t = plans(s);
  const db::Table& card = cards(s);
  auto wanted = [kinds](char kind) {
    return kinds == PlanKinds::Both || (kinds == PlanKinds::Tax ? kind == kTax : kind == kAccounting);
  };
  if (all) {
    // This branch cannot use PlanRows, which narrows to one asset. It saves the same settings by
    // hand and opens the whole table, so neither a range nor a filter keeps an asset's plan out.
    const std::string order = t.order();
    const bool descending = t.orderDescending();
    const db::KeyRange range = t.keyRange();
    const db::Predicate filter = t.filter();
    t.clearFilter();
    t.clearKeyRange();
    t.setOrder("");
    const int f = t.field("druhud");
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      const std::string kind = t.row().text(f);
      if (!kind.empty() && wanted(kind[0])) t.deleteRow();
    }
    if (!order.empty()) t.setOrder(order, descending);
    t.setKeyRange(range);
    t.setFilter(filter);
  } else if (!card.eof()) {
    for (char kind : {kTax, kAccounting}) {
      if (!wanted(kind)) continue;
      // The object lives for one pass of the loop, so the caller's settings are back before the
      // next kind saves them again.
      PlanRows rows(t, card.number("evcis"), kind);
      for (bool ok = t.goTop(); ok; ok = t.skip(1)) t.deleteRow();
    }
  }
  // Both branches leave their deletions pending, so one commit covers both kinds; with nothing
  // deleted there is none.
  if (t.hasChanges()) {
    s.data().select("zakpro");
    TUPDATE(s);
  }
  s.data().select("ezakpro");
}

}  // namespace obr::assets

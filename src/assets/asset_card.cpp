/*
 * Carries values between the fields of the current `ezakpro` row, copies rates from `zpodpis` into
 * it, and saves or drops the result. The field handlers change only the buffered row, while the
 * two list handlers also commit it and note that in `CardState::stored`. `cancelCard` reads that
 * flag later, so one state object has to accompany the card from opening to closing. The searches
 * move the current row of `zpodpis`, the same row `taxGroupMoved` reads from.
 */
#include "assets/asset_card.h"

#include "runtime/db/table.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::assets {

namespace {

db::Table& cards(Session& s) { return s.data().get("ezakpro"); }
db::Table& rates(Session& s) { return s.data().get("zpodpis"); }

std::string trimmed(std::string_view t) { return std::string(text::trim(t)); }

void setAll(db::Table& t, std::initializer_list<const char*> fields, Decimal v) {
  for (const char* f : fields) t.set(f, v);
}

// Zero counts as not filled in, so a total other than zero is kept.
void totalFallbacks(db::Table& t, Decimal from) {
  if (t.number("zvyscel") == Decimal(0)) t.set("zvyscel", from);
  if (t.number("zvyscelu") == Decimal(0)) t.set("zvyscelu", from);
}

// The first row of `zpodpis` from the top in its order for which `pick` holds; its row is kept.
template <class Pick>
bool findRate(db::Table& t, Pick pick) {
  // On a match the table stays on that row, so callers read its other fields straight away.
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip())
    if (pick(t)) return true;
  return false;
}

bool commitCard(Session& s) {
  // TUPDATE is given no table, so `ezakpro` has to be the selected one before the call.
  s.data().select("ezakpro");
  return TUPDATE(s, Value(1));
}

}  // namespace

void acquisitionDateLeft(Session& s) {
  db::Table& t = cards(s);
  t.set("dataktiv", t.date("datporiz"));
}

void taxPriceLeft(Session& s, CardMode mode) {
  db::Table& t = cards(s);
  if (mode == CardMode::Add)
    setAll(t, {"porcenau", "zustcenad", "zustcenau", "zvyscel", "zvyscelu"}, t.number("porcena"));
  else
    totalFallbacks(t, t.number("porcenap"));
}

void originalPriceLeft(Session& s, CardMode mode) {
  db::Table& t = cards(s);
  if (mode == CardMode::Add)
    setAll(t, {"porcena", "porcenau", "zustcenad", "zustcenau", "zvyscel", "zvyscelu"}, t.number("porcenap"));
  else
    totalFallbacks(t, t.number("porcenap"));
}

void taxResidualLeft(Session& s, CardMode mode) {
  db::Table& t = cards(s);
  if (mode == CardMode::Add) t.set("porcenau", t.number("porcena"));
}

void taxTotalLeft(Session& s) {
  db::Table& t = cards(s);
  t.set("zvyscena", t.number("zvyscel") > t.number("porcena"));
}

void taxGroupMoved(Session& s) {
  db::Table& r = rates(s);
  // Past the last rate there is nothing to copy, and the card keeps its values.
  if (r.eof()) return;
  db::Table& t = cards(s);
  const std::string druh = r.text("druh");
  t.set("druh", druh);
  t.set("druhodp", r.text("druhodp"));
  t.set("skupina", r.number("skup"));
  t.set("odpsazba", r.number("sazba"));
  t.set("cisloodp", r.number("cisloodp"));
  t.set("zpusob", text::left(druh, 1) == "Z");
}

void taxGroupLeft(Session& s, CardState& state, const std::string& label) {
  s.values().set("qodpsaz", label);
  db::Table& r = rates(s);
  const std::string wanted = trimmed(label);
  if (findRate(r, [&](db::Table& t) { return trimmed(t.text("priklad")) == wanted; })) {
    db::Table& t = cards(s);
    t.set("cisloodp", r.number("cisloodp"));
    t.set("odpsazba", r.number("sazba"));
    t.set("oskupina", r.text("oskupina"));
  }
  // The commit runs even when no description matched. A failed one leaves `stored` as it was.
  if (commitCard(s)) state.stored = true;
  cards(s).clearFilter();
}

std::optional<Decimal> monthlyAccounting(Decimal price, Decimal years) {
  if (!(price > Decimal(0)) || !(years > Decimal(0))) return std::nullopt;
  // Adding 0.9999 and cutting the decimals rounds up: 10000 over 3 years is 10000 / 36 = 277.77,
  // then 278.77, so 278. An even 3600 over 3 years gives 100.9999 and stays 100.
  return (price / (years * Decimal(12)) + Decimal::fromUnits(9999, 4)).truncate(0);
}

void accountingPlanLeft(Session& s, CardState& state, const std::string& label) {
  db::Table& r = rates(s);
  const std::string wanted = trimmed(label);
  if (!findRate(r, [&](db::Table& t) {
        return trimmed(t.text("druhodp")) == "U" && trimmed(t.text("priklad")) == wanted;
      }))
    return;
  db::Table& t = cards(s);
  // `sazba` of a "U" row serves as the number of years. Without a result both amounts stay as they
  // are, but `cisloodpu` is still written.
  if (const std::optional<Decimal> monthly = monthlyAccounting(t.number("porcenau"), r.number("sazba"))) {
    t.set("mesodpis", *monthly);
    // Twelve rounded months, not the price per year: 278 a month gives 3336.
    t.set("rocodpisu", *monthly * Decimal(12));
  }
  t.set("cisloodpu", r.number("cisloodp"));
  s.values().set("qodpsazu", label);
  if (commitCard(s)) state.stored = true;
}

void loadRateDescriptions(Session& s) {
  db::Table& r = rates(s);
  // A filter left on the list could hide the asset's rate rows from the searches.
  r.clearFilter();
  db::Table& t = cards(s);
  const Decimal tax = t.number("cisloodp"), accounting = t.number("cisloodpu");
  if (findRate(r, [&](db::Table& x) { return x.number("cisloodp") == tax; }))
    s.values().set("qodpsaz", r.text("priklad"));
  if (findRate(r, [&](db::Table& x) { return x.number("cisloodp") == accounting; }))
    s.values().set("qodpsazu", r.text("priklad"));
  s.data().select("ezakpro");
}

bool saveCard(Session& s) {
  db::Table& t = cards(s);
  if (t.number("zvyscel") == Decimal(0)) t.set("zvyscel", t.number("porcena"));
  if (t.number("zvyscelu") == Decimal(0)) t.set("zvyscelu", t.number("porcenau"));
  s.values().set("QSAVE", true);
  s.data().select("ezakpro");
  return TUPDATE(s);
}

void cancelCard(Session& s, const CardState& state) {
  s.values().set("QSAVE", false);
  db::Table& t = cards(s);
  // Reverting comes first, so the deletion below is committed without anything typed into the
  // card.
  t.revert(db::Scope::All);
  if (state.mode == CardMode::Add && !state.stored && !t.eof()) {
    t.deleteRow();
    s.data().select("ezakpro");
    TUPDATE(s, Value(1));
  }
  s.data().select("ezakpro");
}

}  // namespace obr::assets

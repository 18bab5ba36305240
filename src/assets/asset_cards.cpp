/*
 * Handles one asset's depreciation plan: builds, recomputes, extends and shortens it, rewrites it
 * after a price increase, cuts it at retirement and copies it into a print cursor.
 * `prepareCardTables` comes first, because its key range lets later steps treat the top, bottom
 * and next row of `zakpro` as those of a single plan; `releaseCardTables` ends that. The steps
 * share the current rows of `ezakpro` and `zakpro` and session values such as `qnaves`. A table is
 * selected before its commit, since TUPDATE works on the selected one. The increase amounts are
 * computed by functions that touch no table, and the increase steps then write them row by row.
 */
#include "assets/asset_cards.h"

#include <algorithm>
#include <span>

#include "runtime/conversions.h"
#include "runtime/db/table.h"
#include "runtime/dialog_service.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::assets {

namespace {

db::Table& cards(Session& s) { return s.data().get("ezakpro"); }
db::Table& plans(Session& s) { return s.data().get("zakpro"); }

// The same letter ends the key range and goes into `druhud` of new rows, so both uses have to
// agree.
char code(PlanKind kind) { return kind == PlanKind::Tax ? 'D' : 'U'; }
std::string trimmed(std::string_view t) { return std::string(text::trim(t)); }

// Commits the current row of a table; false after TUPDATE's message.
bool storeRow(Session& s, const char* alias) {
  s.data().select(alias);
  return TUPDATE(s, Value(1));
}
bool storeAll(Session& s, const char* alias) {
  s.data().select(alias);
  return TUPDATE(s);
}

// The increase dialog's round: the question, the values it opens with and
// its answer. Nothing when the user went back or there is no row to mark.
std::optional<Decimal> askIncrease(Session& s, const IncreaseDialog& dialog) {
  db::Table& t = plans(s);
  if (anone(s, kIncreaseQuestion) != "A") return std::nullopt;
  // Taken before the dialog opens: without a row the dialog still runs, with an empty date and
  // amount, but its answer is dropped.
  const bool none = t.eof();
  SharedValues& v = s.values();
  v.set("qdatu", none ? Date() : t.date("datodpisu"));
  // Cleared first, because a 1 left by an earlier dialog would read as going back.
  v.set("qnaves", 0);
  v.set("qmzvysc", none ? Decimal() : t.number("zvysc"));
  dialog(s);
  // The dialog may leave another table selected, and it may move `zakpro`, hence the second end
  // check below.
  s.data().select("zakpro");
  if (v.number("qnaves") == Decimal(1) || none || t.eof()) return std::nullopt;
  return v.number("qmzvysc");
}

// Writes only when the value differs, so an untouched field is not set again.
void restoreStored(db::Table& card, const char* field) {
  const db::Value stored = card.oldValue(field);
  if (card.get(field) != stored) card.set(field, stored);
}

}  // namespace

// ---- the tables around a card ---------------------------------------------

void prepareCardTables(Session& s, PlanKind kind) {
  db::Table& rates = s.data().get("zpodpis");
  rates.clearKeyRange();
  rates.setOrder("oskup");
  // The field number is looked up once, and the filter captures it and the kind by value because
  // it goes on running after this function has returned.
  const int fk = rates.field("druhodp");
  const bool tax = kind == PlanKind::Tax;
  rates.setFilter([fk, tax](const db::Row& r) {
    const std::string k = trimmed(r.text(fk));
    return tax ? (k == "R" || k == "Z") : k == "U";
  });
  db::Table& t = plans(s);
  t.clearFilter();
  t.setOrder("datodpisu");
  const std::string key = numberText(cards(s).number("evcis"), 5) + code(kind);
  // Both ends are the same key, so the range holds one asset and one kind. Moving to the top
  // afterwards puts the current row inside it.
  t.setKeyRange({key, key});
  t.goTop();
  s.data().select("ezakpro");
}

// Only the narrowing is lifted: the orders set by `prepareCardTables` stay in force.
void releaseCardTables(Session& s) {
  db::Table& t = plans(s);
  t.clearKeyRange();
  t.clearFilter();
  s.data().get("zpodpis").clearFilter();
  s.data().select("ezakpro");
}

void openCard(Session& s, PlanKind kind) {
  db::Table& card = cards(s);
  db::Table& rates = s.data().get("zpodpis");
  std::string label;
  if (!card.eof()) {
    const Decimal number = card.number(kind == PlanKind::Tax ? "cisloodp" : "cisloodpu");
    const int f = rates.field("cisloodp");
    // The rate list is still narrowed to the card's kind, so a number belonging only to the other
    // kind leaves the label empty.
    if (rates.locate([f, number](const db::Row& r) { return r.number(f) == number; })) {
      label = rates.text("priklad");
      // Compared first, so that merely opening a card whose group already agrees does not write to
      // the asset.
      if (kind == PlanKind::Tax && card.text("oskupina") != rates.text("oskupina"))
        card.set("oskupina", rates.text("oskupina"));
    }
  }
  s.values().set("qodpsazu", label);
  s.data().select("zakpro");
}

// ---- the plan ----------------------------------------------------------------

bool buildPlan(Session& s, PlanKind kind) {
  db::Table& t = plans(s);
  // Within the key range a successful `goTop` means the plan has at least one row. Without that
  // range, rows of other assets would block the build.
  if (t.goTop()) {
    zprava(s, kPlanExists, true);
    s.data().select("zakpro");
    return false;
  }
  if (kind == PlanKind::Tax)
    u2odpisd(s);
  else
    u2odpisu(s);
  t.goTop();
  s.data().select("zakpro");
  return true;
}

void recomputePlan(Session& s, PlanKind kind) {
  db::Table& t = plans(s);
  // The procedures may move the current row, so the selection is kept by record number. If that
  // row is gone, or none was selected, the first row becomes current.
  const std::int64_t at = t.recno();
  const bool atEnd = t.eof();
  if (kind == PlanKind::Tax)
    OPRAVKYD(s);
  else
    OPRAVKYU(s);
  if (atEnd || !t.go(at)) t.goTop();
  s.data().select("zakpro");
}

void addPlanRow(Session& s, PlanKind kind) {
  s.values().set("qpridej", true);
  db::Table& t = plans(s);
  db::Table& card = cards(s);
  // The values are collected before `appendBlank`, because appending makes the new row current and
  // the source could no longer be read from it.
  std::vector<std::pair<int, db::Value>> values;
  Date date;
  if (!t.eof()) {
    const db::Row row = t.row();
    const db::Structure& st = t.structure();
    for (int f = 0; f < st.fieldCount(); ++f)
      if (!st.field(f).system && db::fieldKey(st.field(f).name) != "RECID") values.emplace_back(f, row.get(f));
    date = t.date("datodpisu");
  } else {
    const db::Structure& st = t.structure();
    const db::Row row = card.row();
    for (int f = 0; f < st.fieldCount(); ++f) {
      const int from = card.structure().indexOf(st.field(f).name);
      if (!st.field(f).system && from >= 0) values.emplace_back(f, row.get(from));
    }
    // These entries come after the copied fields and are set in that order, so they win over a
    // value of the same name taken from the asset.
    values.emplace_back(t.field("druhud"), db::Value(std::string(1, code(kind))));
    if (kind == PlanKind::Accounting) values.emplace_back(t.field("druhodp"), db::Value(std::string("U")));
    values.emplace_back(t.field("zustcena"), db::Value(card.number(kind == PlanKind::Tax ? "zustcenad" : "zustcenau")));
    date = card.date("datodpisu");
  }
  t.appendBlank();
  for (const auto& [f, v] : values) t.set(f, v);
  // Set last, over the copied date: a row of 31 December 2026 gives one of 31 December 2027.
  t.set("datodpisu", date.addMonths(12));
  s.data().select("zakpro");
}

bool deletePlanRow(Session& s, PlanKind kind) {
  db::Table& t = plans(s);
  s.data().select("zakpro");
  if (t.eof()) return false;
  const Date end = s.values().date("qucobddo");
  // Only the years are compared: with a period ending in 2027, a row of any day in 2026 asks and
  // one of January 2027 does not.
  if (kind == PlanKind::Tax && t.date("datodpisu").year() < end.year() && anone(s, kPastYearQuestion) != "A")
    return false;
  t.deleteRow();
  const bool stored = TUPDATE(s, Value(1));
  t.goBottom();
  return stored;
}

int deletePlanFrom(Session& s) {
  db::Table& t = plans(s);
  int deleted = 0;
  if (!t.eof()) {
    // Read before the scan moves the row. The scan starts at the top and compares dates, so a row
    // with the same date that stands above the selected one is deleted too.
    const Date from = t.date("datodpisu");
    for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip())
      if (!(t.date("datodpisu") < from)) {
        t.deleteRow();
        ++deleted;
      }
    if (t.hasChanges()) storeAll(s, "zakpro");
    t.goTop();
  }
  s.data().select("ezakpro");
  return deleted;
}

// ---- price increases ---------------------------------------------------------

std::vector<Decimal> taxIncreaseAmounts(const RateRow& rate, Decimal price, Decimal residual) {
  // For "Z" with `sazba2` 5 and a residual of 100000 the amounts are 2 * 100000 / 5 = 40000, 2 *
  // 60000 / 4 = 30000, 2 * 30000 / 3 = 20000 and the last 10000. For "R" with 30 percent, a price
  // of 100000 and a residual of 50000 they are 30000 and then 20000, cut to what is left. Any
  // other kind gives an empty list.
  std::vector<Decimal> out;
  const bool accelerated = rate.druhodp == "Z";
  if (!accelerated && rate.druhodp != "R") return out;
  for (int k = 0; residual > Decimal(0); ++k) {
    const Decimal divisor = rate.sazba2 - Decimal(k);
    // Once the years have used up the coefficient the divisor is no longer above 0, and the whole
    // residual goes in one amount, which ends the loop.
    Decimal d = accelerated ? (divisor > Decimal(0) ? roundUp(Decimal(2) * residual / divisor) : residual)
                            : roundUp(price * rate.sazba2 / Decimal(100));
    d = std::min(d, residual);
    // A zero rate would never reduce the residual, so without this the loop would not end.
    if (d <= Decimal(0)) break;
    out.push_back(d);
    residual -= d;
  }
  return out;
}

IncreasedMonth accountingIncreaseMonth(Decimal residual, Decimal monthly, Decimal increase, int months) {
  // The residual already lacks this month's amount, so that is added back before spreading. With
  // 9000, 1000, an increase of 2000 and 10 months, the total 12000 gives 1200 a month and leaves
  // 10800.
  const Decimal total = residual + monthly + increase;
  // At least one month, so the division never meets zero.
  const Decimal m = roundUp(total / Decimal(std::max(months, 1)));
  return {m, total - m};
}

std::vector<SpreadMonth> spreadIncrease(Decimal residual, Decimal monthly, Date from, int rows) {
  std::vector<SpreadMonth> out;
  Date d = from;
  int yearEnds = 0;
  for (int i = 0; i < rows && residual > Decimal(0) && yearEnds < 500; ++i) {
    residual -= monthly;
    // The overshoot is negative, so adding it trims the last amount: 2500 at 1000 a row gives
    // 1000, 1000 and 500, with residuals 1500, 500 and 0.
    if (residual < Decimal(0)) {
      monthly += residual;
      residual = Decimal();
    }
    out.push_back({d, monthly, residual});
    const Date next = d.addMonths(1);
    if (next.year() != d.year()) ++yearEnds;
    d = next;
  }
  return out;
}

void taxPriceIncrease(Session& s, const IncreaseDialog& dialog) {
  db::Table& t = plans(s);
  db::Table& card = cards(s);
  const std::optional<Decimal> asked = askIncrease(s, dialog);
  if (!asked) return;
  const Decimal increase = *asked;
  t.set("zvysc", increase);
  t.set("zvyscel", t.number("zvyscel") + increase);
  // The increase is stored before the rate is checked, so the returns further down leave it in the
  // marked row.
  if (!storeRow(s, "zakpro")) return;
  const Decimal price = t.number("zvyscel");
  if (!(increase > Decimal(0))) return;

  const std::int64_t marked = t.recno();
  const Date markedDate = t.date("datodpisu");
  // On the first row there is no year before it: the residual before the
  // increase is the entry price.
  Decimal before = card.number("porcena");
  // Stepping back is only for reading the residual of the year before; the marked row is made
  // current again at once.
  if (t.skip(-1) && !t.bof()) before = t.number("zustcena");
  t.go(marked);

  const std::optional<RateRow> rate = findRateRow(s, card.number("cisloodp"));
  if (!rate || (rate->druhodp != "R" && rate->druhodp != "Z")) {
    s.dialogs().notice(kRateNotFound);
    return;
  }
  if (const std::optional<std::string> refusal = increaseRateRefusal(*rate)) {
    zprava(s, *refusal, true);
    return;
  }

  // The rows stand in date order, so those after the marked one are the later years. Their
  // deletion is committed before the new years are appended, so old and new rows do not mix.
  for (bool ok = t.skip(1); ok && !t.eof(); ok = t.skip(1)) t.deleteRow();
  if (t.hasChanges() && !storeAll(s, "zakpro")) return;
  t.go(marked);

  // With 60000 left before the year and an increase of 20000, the amounts are computed from 80000.
  // The first belongs to the marked row, the rest to the years after it.
  Decimal residual = before + increase;
  const std::vector<Decimal> amounts = taxIncreaseAmounts(*rate, price, residual);
  const Decimal first = amounts.empty() ? Decimal() : amounts.front();
  t.set("rocodpis", first);
  t.set("zustcena", residual - first);
  t.set("zvyscena", true);
  t.set("zvyscel", price);
  if (!storeRow(s, "zakpro")) return;
  residual -= first;

  for (std::size_t k = 1; k < amounts.size(); ++k) {
    const Decimal d = amounts[k];
    // A marked row in 2026 puts the amount with index 1 on 31 December 2027, whatever day the
    // marked row has.
    const Date date = Date::ymd(markedDate.year() + static_cast<int>(k), 12, 31);
    t.appendBlank();
    for (const char* f : {"evcis", "cisloodp", "druhodp", "invci", "ucet", "stredisko", "porcena"})
      t.set(f, card.get(f));
    t.set("popisodp", card.text("nazev"));
    t.set("druhud", std::string("D"));
    t.set("datodpisu", date);
    t.set("rokodp", date.year());
    t.set("mesodp", 12);
    t.set("rocodpis", d);
    t.set("zvyscena", true);
    t.set("zvyscel", price);
    // The residual after this year is written first, and the running value is lowered only once
    // the row is stored.
    t.set("zustcena", residual - d);
    if (!storeRow(s, "zakpro")) return;
    residual -= d;
  }

  // Runs after all the years are stored; the asset takes the new price after it.
  OPRAVKYD(s);
  if (card.eof()) return;
  card.set("zvyscel", price);
  card.set("zvyscena", true);
  storeRow(s, "ezakpro");
  t.go(marked);
  s.data().select("zakpro");
}

void accountingPriceIncrease(Session& s, const IncreaseDialog& dialog) {
  db::Table& t = plans(s);
  db::Table& card = cards(s);
  // The month before the change: what the dialog's answer is added to.
  const Decimal r0 = t.number("zustcenau"), m0 = t.number("mesodpis"), p0 = t.number("zvyscel");
  const std::optional<Decimal> asked = askIncrease(s, dialog);
  if (!asked) return;
  const Decimal increase = *asked;
  const std::int64_t marked = t.recno();
  const Date markedDate = t.date("datodpisu");
  int months = 0;
  // Counts the marked row and all those after it, so marking the third of 12 rows gives 10 months.
  for (bool ok = true; ok && !t.eof(); ok = t.skip(1)) ++months;
  t.go(marked);

  const IncreasedMonth month = accountingIncreaseMonth(r0, m0, increase, months);
  const Decimal total = p0 + increase;
  t.set("zvysc", increase);
  t.set("mesodpis", month.mesodpis);
  t.set("zustcenau", month.zustcenau);
  t.set("zvyscel", total);
  t.set("zvystz", increase);
  // What has been written off is the increased price less the residual: 120000 with 10800 left
  // gives 109200.
  t.set("opravky", total - month.zustcenau);
  if (!storeRow(s, "zakpro")) return;

  card.set("mesodpis", month.mesodpis);
  card.set("zustcenau", month.zustcenau);
  card.set("opravkyu", total - month.zustcenau);
  card.set("zvyscelu", total);
  card.set("zvystz", increase);
  card.set("zvyscena", true);
  if (!storeRow(s, "ezakpro")) return;

  // The next month's first day: a row of 31 March 2027 continues on 1 April. Starting from day 1
  // also keeps month steps clear of short months.
  const Date from = markedDate.isEmpty() ? Date() : Date::ymd(markedDate.year(), markedDate.month(), 1).addMonths(1);
  t.go(marked);
  // The marked row has already taken one of the counted months, hence one less. Existing rows are
  // overwritten in turn and none is appended.
  for (const SpreadMonth& m : spreadIncrease(month.zustcenau, month.mesodpis, from, months - 1)) {
    if (!t.skip(1) || t.eof()) break;
    for (const char* f : {"evcis", "invci", "ucet", "stredisko", "porcenau"}) t.set(f, card.get(f));
    // The accounting plan numbers its rows by the asset's accounting group.
    t.set("cisloodp", card.number("cisloodpu"));
    t.set("popisodp", card.text("nazev"));
    t.set("druhodp", std::string("U"));
    t.set("druhud", std::string("U"));
    t.set("mesodpis", m.mesodpis);
    t.set("datodpisu", m.date);
    t.set("mesodp", m.date.month());
    t.set("rokodp", m.date.year());
    t.set("zvyscel", total);
    t.set("zustcenau", m.zustcenau);
    t.set("opravky", total - m.zustcenau);
    if (!storeRow(s, "zakpro")) return;
  }
  t.goTop();
  s.data().select("zakpro");
}

// ---- retirement --------------------------------------------------------------

bool retirementDateLeft(Session& s) {
  db::Table& card = cards(s);
  if (card.eof()) return true;
  const Date retired = card.date("datvyraz");
  // An empty date and one equal to the activation date both pass; only an earlier one is refused.
  if (retired.isEmpty() || !(retired < card.date("dataktiv"))) return true;
  s.dialogs().ask(Question{kRetirementTooEarly, kRetirementTitle, Icon::Critical, {kOk}, 0, 0});
  restoreStored(card, "datvyraz");
  return false;
}

bool retirementConfirmed(Session& s) {
  if (cards(s).eof()) return true;
  // The date is checked again before the commit, so one that is too early has gone back to its
  // stored value. The result is not needed: the rest of the row is committed either way.
  retirementDateLeft(s);
  return storeRow(s, "ezakpro");
}

void retirementCancelled(Session& s) {
  db::Table& card = cards(s);
  if (!card.eof()) {
    // Only these two fields go back; other pending changes of the asset stay pending.
    restoreStored(card, "datvyraz");
    restoreStored(card, "zpvyraz");
  }
  s.values().set("qnaves", 1);
}

int retireTaxPlan(Session& s) {
  db::Table& card = cards(s);
  if (card.eof()) return 0;
  const Date retired = card.date("datvyraz");
  // Here the date has to be strictly later, so retiring on the activation day deletes no plan
  // rows.
  if (retired.isEmpty() || !(card.date("dataktiv") < retired)) return 0;
  db::Table& t = plans(s);
  int deleted = 0;
  {
    PlanRows rows(t, card.number("evcis"), 'D');
    for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip())
      if (!(t.date("datodpisu") < retired)) {
        t.deleteRow();
        ++deleted;
      }
  }
  // When the plan's deletions cannot be committed, the asset's commit is not attempted.
  if (t.hasChanges() && !storeAll(s, "zakpro")) return deleted;
  storeAll(s, "ezakpro");
  t.goTop();
  return deleted;
}

// ---- printing ----------------------------------------------------------------

namespace {

// The position in these lists is also the field number in the cursor, since definitions and values
// are both taken in list order.
struct CursorColumn {
  const char* name;
  bool fromRow;  // of the plan row, else of the asset
};
constexpr CursorColumn kTaxColumns[] = {
    {"evcis", false},     {"nazev", false},    {"datporiz", false},  {"dataktiv", false}, {"druh", false},
    {"zvyscena", false},  {"ucet", false},     {"invci", false},     {"porcena", false},  {"zustcena", true},
    {"zustcenau", true},  {"zvysc", true},     {"popisodp", true},   {"rocodpis", true},  {"datodpisu", true},
    {"mesodpis", true},   {"oskupina", false}, {"stredisko", false}, {"odpsazba", false}, {"opravky", true},
    {"zvyscel", true}};
// Agrees with the tax list up to `opravky`; after that the accounting prices come from the asset
// instead of `zvyscel` from the plan row.
constexpr CursorColumn kAccountingColumns[] = {
    {"evcis", false},     {"nazev", false},    {"datporiz", false},  {"dataktiv", false}, {"druh", false},
    {"zvyscena", false},  {"ucet", false},     {"invci", false},     {"porcena", false},  {"zustcena", true},
    {"zustcenau", true},  {"zvysc", true},     {"popisodp", true},   {"rocodpis", true},  {"datodpisu", true},
    {"mesodpis", true},   {"oskupina", false}, {"stredisko", false}, {"odpsazba", false}, {"opravky", true},
    {"porcenau", false},  {"zvyscelu", false}};

db::FieldDef defOf(const db::Table& t, const char* name) {
  // Type, width and decimals are taken from the source field, so values go into the cursor in the
  // same format.
  const db::Field& f = t.structure().field(t.field(name));
  return {name, f.type, f.width, f.decimals};
}

}  // namespace

db::Table& fillCardCursor(Session& s, PlanKind kind) {
  const bool tax = kind == PlanKind::Tax;
  const std::span<const CursorColumn> columns =
      tax ? std::span<const CursorColumn>(kTaxColumns) : std::span<const CursorColumn>(kAccountingColumns);
  db::Table& card = cards(s);
  db::Table& t = plans(s);
  std::vector<db::FieldDef> defs;
  for (const CursorColumn& c : columns) defs.push_back(defOf(c.fromRow ? t : card, c.name));
  // A cursor left from an earlier print is closed before one with the same name is made.
  s.data().close(kCardCursor);
  db::Table& out = s.data().cursor(kCardCursor, defs);
  if (!card.eof()) {
    // The stored number is used, in step with the rows below, so an unsaved edit of the asset does
    // not reach the print.
    const Decimal evcis = card.oldValue("evcis").number();
    const std::int64_t at = t.recno();
    const bool atEnd = t.eof();
    {
      PlanRows rows(t, evcis, code(kind));
      for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) {
        // What is stored: a row not yet committed keeps its values out.
        if (t.oldValue("evcis").number() != evcis) continue;
        // The stored amount decides, so a changed but uncommitted amount neither adds nor removes
        // a printed row.
        if (!(t.oldValue(tax ? "rocodpis" : "mesodpis").number() > Decimal(0))) continue;
        out.appendBlank();
        for (std::size_t i = 0; i < columns.size(); ++i)
          out.set(static_cast<int>(i), (columns[i].fromRow ? t : card).oldValue(columns[i].name));
      }
    }
    // The scan has moved the plan, so the grid's selected row is restored, or the first one if
    // there was none.
    if (atEnd || !t.go(at)) t.goTop();
  }
  out.goTop();
  s.values().set("qdan", tax ? 1 : 2);
  s.values().set("qnazreport", tax ? kTaxCardReport : kAccountingCardReport);
  s.data().select(kCardCursor);
  return out;
}

}  // namespace obr::assets

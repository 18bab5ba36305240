/*
 * Selects, adds, deletes and retires assets in the register `ezakpro` and recomputes their yearly
 * and monthly figures from the plan `zakpro`. The two tables are joined by `evcis`, and a plan
 * row's `druhud` tells tax rows ("D") from accounting rows ("U"). Most functions work on the
 * register's current row, so the caller positions it first. Code that walks a whole table lifts
 * its filter and key range for that time and puts them back. The selection lives both in shared
 * values and as a row filter on the register. The recomputing pass reads its period from shared
 * values, which must be set before the first card is handled.
 */
#include "assets/register.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/dialogs.h"
#include "runtime/file_lock.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::assets {

namespace {

db::Table& cards(Session& s) { return s.data().get("ezakpro"); }
db::Table& plans(Session& s) { return s.data().get("zakpro"); }

std::string trimmed(std::string_view t) { return std::string(text::trim(t)); }
std::string upperTrimmed(std::string_view t) { return text::upper(text::trim(t)); }
bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// `zakpro` in the order `datodpisu` without filter or key range while a
// step works on it; the caller's order, key range and filter come back.
class PlanView {
 public:
  // The initialisers save the old state before the body clears it, so the order of these steps
  // matters. The record position is not saved here; a caller that needs it must keep it itself.
  explicit PlanView(db::Table& t)
      : t_(t), order_(t.order()), descending_(t.orderDescending()), range_(t.keyRange()), filter_(t.filter()) {
    t.clearFilter();
    t.clearKeyRange();
    t.setOrder("datodpisu");
  }
  ~PlanView() {
    t_.setKeyRange(range_);
    // An empty name means the table had no order, which is restored without passing a direction.
    if (order_.empty())
      t_.setOrder("");
    else
      t_.setOrder(order_, descending_);
    t_.setFilter(filter_);
  }
  PlanView(const PlanView&) = delete;
  PlanView& operator=(const PlanView&) = delete;

 private:
  db::Table& t_;
  std::string order_;
  bool descending_;
  db::KeyRange range_;
  db::Predicate filter_;
};

// A copy of one plan row's figures, so they stay usable after the table has moved on or its view
// has been restored.
struct PlanFields {
  Date datum;
  Decimal rocodpis, mesodpis, zustcena, zustcenau, opravky, zvyscel, zvysc, zvystz;
  bool zvyscena = false;
};

// The plan rows of an asset and kind, in date order.
std::vector<PlanFields> planRows(Session& s, Decimal evcis, char kind) {
  db::Table& t = plans(s);
  const PlanView view(t);
  const std::int64_t at = t.recno();
  std::vector<PlanFields> out;
  const int fe = t.field("evcis"), fk = t.field("druhud");
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) {
    const db::Row r = t.row();
    if (r.number(fe) != evcis || trimmed(r.text(fk)) != std::string(1, kind)) continue;
    out.push_back({t.date("datodpisu"), t.number("rocodpis"), t.number("mesodpis"), t.number("zustcena"),
                   t.number("zustcenau"), t.number("opravky"), t.number("zvyscel"), t.number("zvysc"),
                   t.number("zvystz"), t.logical("zvyscena")});
  }
  // Callers take the first or last matching row, so they depend on this date order. Rows with the
  // same date keep the order in which they were read.
  std::stable_sort(out.begin(), out.end(), [](const PlanFields& a, const PlanFields& b) { return a.datum < b.datum; });
  if (at >= 0) t.go(at);
  return out;
}

// Deletes the plan rows of an asset (both kinds) for which `pick` holds.
int deletePlanRows(Session& s, Decimal evcis, const std::function<bool(Date)>& pick) {
  db::Table& t = plans(s);
  const PlanView view(t);
  int deleted = 0;
  const int fe = t.field("evcis");
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) {
    if (t.row().number(fe) != evcis || !pick(t.date("datodpisu"))) continue;
    t.deleteRow();
    ++deleted;
  }
  return deleted;
}

// The same customer number as kCustomerLomdar in the printouts' header; the two have to stay
// equal.
constexpr int kLomdar = 91;

// A stored total of 0 means that the price itself applies: 0 with price 1000 gives 1000, while
// 1500 stays 1500.
Decimal orPrice(Decimal v, Decimal price) { return v == Decimal(0) ? price : v; }

}  // namespace

// ---- selection --------------------------------------------------------------

AssetSelection AssetSelection::normalised() const {
  AssetSelection n = *this;
  n.invci = upperTrimmed(invci);
  n.account = trimmed(account);
  n.group = upperTrimmed(group);
  n.centre = trimmed(centre);
  n.text = upperTrimmed(text);
  return n;
}

// Expects normalised criteria, since it upper-cases the card's side alone. Empty criteria are
// skipped, and the remaining ones must all hold.
bool AssetSelection::matches(const db::Row& r, const db::Table& t) const {
  const Date bought = r.date(t.field("datporiz"));
  // Both ends of the range belong to it: an asset bought on the first or last day is taken.
  if (bought < from || to < bought) return false;
  if (!invci.empty() && upperTrimmed(r.text(t.field("invci"))) != invci) return false;
  // Account and centre match anywhere in the field, so "02" takes both "022" and "502"; inventory
  // number and group must match as a whole.
  if (!account.empty() && !contains(r.text(t.field("ucet")), account)) return false;
  if (!group.empty() && upperTrimmed(r.text(t.field("oskupina"))) != group) return false;
  const Decimal residual = r.number(t.field("zustcenad"));
  // Value 2 takes assets with a tax residual above 0 and value 3 those at 0 or below, so together
  // they split the register without overlap.
  if (which == 2 && !(residual > Decimal(0))) return false;
  if (which == 3 && residual > Decimal(0)) return false;
  if (!centre.empty() && !contains(r.text(t.field("stredisko")), centre)) return false;
  if (!text.empty() && !contains(text::upper(r.text(t.field("nazev"))), text)) return false;
  return true;
}

db::Predicate AssetSelection::predicate(const db::Table& t) const {
  const AssetSelection sel = normalised();
  // The criteria are copied into the predicate but the table is held by pointer, so the table must
  // live as long as the filter is in use.
  const db::Table* table = &t;
  return [sel, table](const db::Row& r) { return sel.matches(r, *table); };
}

AssetSelection selectionFromValues(Session& s) {
  const SharedValues& v = s.values();
  AssetSelection sel;
  sel.from = v.date("datod");
  sel.to = v.date("datdo");
  sel.invci = v.text("qinvci");
  sel.account = v.text("qucet");
  sel.group = v.text("qskupina");
  sel.centre = v.text("qstredi");
  sel.text = v.text("qretez");
  const Decimal which = v.number("qvybvse");
  // Any value other than 2 or 3, including an unset one, selects without regard to the residual.
  sel.which = which == Decimal(2) ? 2 : which == Decimal(3) ? 3 : 1;
  return sel;
}

void storeSelection(Session& s, const AssetSelection& sel) {
  SharedValues& v = s.values();
  v.set("datod", sel.from);
  v.set("datdo", sel.to);
  v.set("qinvci", sel.invci);
  v.set("qucet", sel.account);
  v.set("qskupina", sel.group);
  v.set("qstredi", sel.centre);
  v.set("qretez", sel.text);
  // The search text is stored a second time in upper case, beside the form in which it was given.
  v.set("qretezv", upperTrimmed(sel.text));
  v.set("qvybvse", sel.which);
}

void applySelection(Session& s, const AssetSelection& sel) {
  storeSelection(s, sel.normalised());
  db::Table& t = cards(s);
  t.setFilter(sel.predicate(t));
  // The current record may not pass the new filter, so the table moves to the first one that does.
  t.goTop();
  s.data().select("ezakpro");
}

// Only the text criteria are reset; the purchase dates and `qvybvse` keep their values, although
// the filter itself is removed.
void clearSelection(Session& s) {
  SharedValues& v = s.values();
  for (const char* name : {"qskupina", "qstredi", "qinvci", "qretez"}) v.set(name, std::string());
  v.set("qucet", std::string("   .  "));
  cards(s).clearFilter();
  s.data().select("ezakpro");
}

// ---- a new asset ------------------------------------------------------------

Decimal highestRegisterNumber(db::Table& t) {
  Decimal highest;
  const int f = t.field("evcis");
  const std::int64_t at = t.recno();
  const db::Predicate filter = t.filter();
  const db::KeyRange range = t.keyRange();
  // Hidden assets must count as well: if the filter shows numbers up to 12 but 40 exists, the
  // result is 40 and the next asset gets 41. Filter, key range and position are restored below.
  t.clearFilter();
  t.clearKeyRange();
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) highest = std::max(highest, t.row().number(f));
  t.setKeyRange(range);
  t.setFilter(filter);
  if (at >= 0) t.go(at);
  return highest;
}

RegisterNumber appendNewAsset(Session& s) {
  RegisterNumber out;
  db::Table& t = cards(s);
  // Taken before the highest number is read and held until the function returns. Otherwise two
  // users could read the same maximum and give two assets one number.
  const FileLock lock(t);
  if (!lock.locked()) {
    out.message = "Evidence majetku je právě uzamčena jiným uživatelem, zkuste to prosím znovu.";
    return out;
  }
  const Decimal next = highestRegisterNumber(t) + Decimal(1);
  t.appendBlank();
  t.set("evcis", next);
  t.set("datporiz", s.today());
  t.set("dataktiv", s.today());
  // Stored while the lock is held, so the next user to add sees this number.
  if (const db::CommitResult r = t.commit(db::Scope::Row); !r) {
    // Takes back the appended row, so a failed save leaves no half-filled asset in the buffer.
    // `drawn` is set only once the commit has succeeded.
    t.revert(db::Scope::Row);
    out.message = "Nový majetek nelze uložit: " + r.message;
    return out;
  }
  out.drawn = true;
  out.evcis = next;
  return out;
}

// ---- deleting and retiring --------------------------------------------------

std::string deleteQuestion(std::string_view invci, std::string_view nazev) {
  return "Opravdu mám zrušit z evidence inv.číslo " + trimmed(invci) + " - " + trimmed(nazev) + " ?";
}

// Returns false at the end of the table, when the user does not confirm, or when a save fails.
bool deleteAsset(Session& s) {
  db::Table& t = cards(s);
  if (t.eof()) return false;
  if (anone(s, deleteQuestion(t.text("invci"), t.text("nazev"))) != "A") return false;
  // Plan rows go first and are saved before the card is touched. If that save fails, the card
  // stays and still identifies its plan.
  deletePlanRows(s, t.number("evcis"), [](Date) { return true; });
  // TUPDATE is given no table, so the table to save has to be selected before each call.
  s.data().select("zakpro");
  if (!TUPDATE(s)) {
    s.data().select("ezakpro");
    return false;
  }
  s.data().select("ezakpro");
  t.deleteRow();
  return TUPDATE(s, Value(1));
}

int retirePlans(Session& s) {
  db::Table& t = cards(s);
  if (t.eof()) return 0;
  const Date retired = t.date("datvyraz");
  // Nothing is deleted without a retirement date, or when the asset was activated on or after that
  // date.
  if (retired.isEmpty() || !(t.date("dataktiv") < retired)) return 0;
  // The retirement day itself is included: for 30 June, a row dated 30 June is deleted and one
  // dated 31 May stays. Tax and accounting rows are treated alike.
  const int deleted = deletePlanRows(s, t.number("evcis"), [retired](Date d) { return !(d < retired); });
  plans(s).commit(db::Scope::All, true);
  t.commit(db::Scope::All, true);
  s.data().select("ezakpro");
  return deleted;
}

// ---- the recomputation of the year ------------------------------------------

void recomputeTaxFields(Session& s) {
  db::Table& t = cards(s);
  const Date periodEnd = s.values().date("qucobddo");
  const int year = periodEnd.year();
  const std::vector<PlanFields> rows = planRows(s, t.number("evcis"), 'D');
  const Decimal price = t.number("porcena");
  // One customer's 2007 plans hold extra rows in that year: only the one at its end counts.
  const bool yearEndOnly = s.values().number("qmain") == Decimal(kLomdar) && year == 2007;
  const PlanFields* inYear = nullptr;
  const PlanFields* writtenOff = nullptr;
  for (const PlanFields& r : rows) {
    // The first row of the year wins. The first row with nothing left is sought across all years,
    // because it is needed just when the year has no row.
    if (!inYear && !r.datum.isEmpty() && r.datum.year() == year &&
        (!yearEndOnly || r.datum == Date::ymd(2007, 12, 31)))
      inYear = &r;
    if (!writtenOff && !(r.zustcena > Decimal(0))) writtenOff = &r;
  }
  if (inYear) {
    t.set("zustcenad", inYear->zustcena);
    t.set("rocodpis", inYear->rocodpis);
    t.set("rokodp", year);
    const Date active = t.date("dataktiv");
    // The year of activation counts as the first: active in 2020 and computed for 2024 gives 5.
    t.set("pocrok", active.isEmpty() ? 0 : year - active.year() + 1);
    // Set only when the plan's total is above 0 and differs from the price; a total of 0 means no
    // raise.
    t.set("zvyscena", inYear->zvyscel > Decimal(0) && inYear->zvyscel != price);
    t.set("datodpisu", s.values().date("qdatum"));
    t.set("opravky", inYear->opravky);
    t.set("zvystz", inYear->zvysc);
    t.set("zvyscel", orPrice(inYear->zvyscel, price));
  } else {
    // Without a row for the year the asset is shown as fully depreciated. With price 1000 and a
    // written-off row whose total is 1500, both `opravky` and `zvyscel` become 1500; without such
    // a row they become 1000.
    const Decimal total = writtenOff ? orPrice(writtenOff->zvyscel, price) : price;
    t.set("zustcenad", 0);
    t.set("rocodpis", 0);
    t.set("rokodp", 0);
    t.set("pocrok", 0);
    t.set("zvyscena", false);
    t.set("opravky", total);
    t.set("zvyscel", total);
  }
  // Accounts beginning with 031 are not depreciated, so this overrides the figures set above:
  // nothing accumulated and the full price left. It has to stay after both branches.
  if (text::trim(t.text("ucet")).substr(0, 3) == "031") {
    t.set("opravky", 0);
    t.set("zustcenad", price);
  }
}

void recomputeAccountingFields(Session& s) {
  db::Table& t = cards(s);
  const Date on = s.values().date("qdatum");
  const int year = s.values().date("qucobddo").year();
  const std::vector<PlanFields> rows = planRows(s, t.number("evcis"), 'U');
  const Decimal price = t.number("porcenau");
  const PlanFields* inMonth = nullptr;
  const PlanFields* lastOfYear = nullptr;
  for (const PlanFields& r : rows) {
    if (r.datum.isEmpty()) continue;
    // The month is taken from `qdatum` and the year below from `qucobddo`. The first row of the
    // month is kept, while `lastOfYear` is overwritten until the latest row of the year remains.
    if (!inMonth && !on.isEmpty() && r.datum.year() == on.year() && r.datum.month() == on.month()) inMonth = &r;
    if (r.datum.year() == year) lastOfYear = &r;
  }
  if (inMonth) {
    t.set("zustcenau", inMonth->zustcenau);
    t.set("mesodpis", inMonth->mesodpis);
    t.set("opravkyu", inMonth->opravky);
    // Can only switch the flag on, so a raise already found by the tax recomputation is not lost.
    if (!t.logical("zvyscena")) t.set("zvyscena", inMonth->zvyscena);
    t.set("zvystz", inMonth->zvystz);
    t.set("zvyscelu", orPrice(inMonth->zvyscel, price));
    // The yearly amount comes from the year's last row, not the month's: computing May takes it
    // from December when the plan reaches that far.
    t.set("rocodpisu", lastOfYear ? lastOfYear->rocodpis : Decimal(0));
  } else if (!rows.empty()) {
    // With a plan but no row in the month, the earliest row decides. With price and total 1000, a
    // residual of 0 there gives `opravkyu` 1000; any other residual gives `zustcenau` 1000 and
    // nothing accumulated.
    const PlanFields& first = rows.front();
    const Decimal v = orPrice(first.zvyscel, price);
    t.set("mesodpis", 0);
    t.set("rocodpisu", 0);
    t.set("zvyscelu", price);
    if (first.zustcenau == Decimal(0)) {
      t.set("zustcenau", 0);
      t.set("opravkyu", v);
    } else {
      t.set("zustcenau", v);
      t.set("opravkyu", 0);
    }
  } else {
    // An asset without accounting rows counts as fully depreciated: nothing is left and the whole
    // price is accumulated.
    t.set("zustcenau", 0);
    t.set("mesodpis", 0);
    t.set("rocodpisu", 0);
    t.set("zvyscelu", price);
    t.set("opravkyu", price);
  }
  if (text::trim(t.text("ucet")).substr(0, 3) == "031") {
    t.set("opravkyu", 0);
    t.set("zustcenau", price);
    t.set("zvyscelu", price);
  }
}

void filtr(Session& s) {
  SharedValues& v = s.values();
  const Date periodEnd = v.date("qucobddo");
  // Set before the walk, because both recomputations read `qdatum` for each card.
  v.set("qdatum", periodEnd);
  v.set("datod", Date());
  v.set("datdo", periodEnd);
  // Both questions come before the first card, so the walk runs without stopping. Any answer but
  // "A" skips that part.
  const bool tax = anone(s, "Přepočítat daňové odpisy ?") == "A";
  const bool accounting = anone(s, "Přepočítat účetní odpisy ?") == "A";
  db::Table& t = cards(s);
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) {
    // Tax goes first: it sets `zvyscena` outright and the accounting part may then only raise it.
    // Both write `zvystz`, so the accounting value stands where the month has a row.
    if (tax) {
      recomputeTaxFields(s);
      t.commit(db::Scope::Row, true);
    }
    if (accounting) {
      recomputeAccountingFields(s);
      t.commit(db::Scope::Row, true);
    }
  }
  t.commit(db::Scope::All, true);
  t.goBottom();
  s.data().select("ezakpro");
}

}  // namespace obr::assets

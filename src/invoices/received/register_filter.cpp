/*
 * Decides which rows of an invoice book a tab lists, through predicates that fix field positions
 * once and read the shared values again at each row. composeSearch() names a search in `Qf3`;
 * composeFilter() then names the tab in `Qblstrfil` and builds the filter, taking in whatever
 * search `Qf3` names at that moment. A search therefore has to be composed before the filter that
 * should include it. Later screens rebuild the same predicates by parsing the two descriptors
 * back.
 */
#include "invoices/received/register_filter.h"

#include <vector>

#include "runtime/conversions.h"
#include "runtime/date.h"
#include "runtime/db/row.h"
#include "runtime/text.h"

namespace obr::invoices::received {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
// An empty prefix matches everything, which is how an unset choice such as a blank `Qdphroz` lets
// every row through. A text shorter than the prefix does not match, since substr() clips instead
// of failing.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// A field of the book, or -1 when this layout has none (it then reads as 0 or blank).
struct Fields {
  explicit Fields(const db::Structure& s) : s_(s) {}
  int operator()(std::string_view name) const { return s_.indexOf(name); }
  const db::Structure& s_;
};

Decimal numberOf(const db::Row& r, int f) { return f < 0 ? Decimal(0) : r.number(f); }
Date dateOf(const db::Row& r, int f) { return f < 0 ? Date() : r.date(f); }
std::string_view rawOf(const db::Row& r, int f) { return f < 0 ? std::string_view() : r.raw(f); }

Decimal sumOf(const db::Row& r, const std::vector<int>& fields) {
  Decimal sum;
  for (int f : fields) sum += numberOf(r, f);
  return sum;
}

constexpr std::string_view kRegisterTag = "A17FAKT ";
constexpr std::string_view kSearchTag = "U2PDMFAP ";

}  // namespace

// ---- centres -------------------------------------------------------------------------------

bool isStarPattern(std::string_view text) {
  return text.size() == 2 && (text[0] == '*') != (text[1] == '*');
}

bool meetsStarPattern(std::string_view centre, std::string_view pattern) {
  if (!isStarPattern(pattern)) return false;
  const std::string_view c = text::trim(centre);
  // The position to test: for "*5" it is 1, so centre "25" passes and "52" does not; for "5*" it
  // is 0 and the results swap. A centre too short to have that position does not pass.
  const std::size_t at = pattern[0] == '*' ? 1 : 0;
  if (c.size() <= at || c[at] == ' ') return false;
  return c[at] == pattern[at == 1 ? 1 : 0];
}

// ---- the register's filter ------------------------------------------------------------------

bool blockAdmitted(std::string_view storedBlock, std::string_view chosen, int page) {
  const std::string_view blok = text::trim(storedBlock);
  const bool foreign = startsWith(blok, "2");
  if (page == 3 || page == 4) return foreign;
  const std::string_view wanted = text::trim(chosen);
  if (wanted.empty()) return !foreign;
  // With "1" or "12" chosen, what follows the first digit does not matter: stored "3A" and a blank
  // block pass, while "2", "M1" and "U" do not. Other choices are a plain prefix, so "M" takes
  // "M1".
  if (startsWith(wanted, "1")) return !foreign && !startsWith(blok, "M") && !startsWith(blok, "U");
  return startsWith(blok, wanted);
}

FilterControls filterControls(const SharedValues& v, int page) {
  FilterControls c;
  const std::string centre = trimmed(v.text("Qstre"));
  if (!centre.empty()) {
    c.centreTicked = true;
    // Customer 179 chooses centres without restricting; only a pattern ticks the boxes.
    c.centreBoxesTouched = v.number("qmain") != Decimal(kCustomerNoCentre) || !trimmed(v.text("Qstrefil")).empty();
  }
  const std::string block = trimmed(v.text("Qblok"));
  c.blockListsShown = !block.empty();
  c.blockTicked = !block.empty() && page != 3 && page != 4 && !startsWith(block, "1");
  c.vatTicked = !trimmed(v.text("Qdphroz")).empty();
  return c;
}

db::Predicate registerFilter(const SharedValues& v, const db::Structure& book, int page) {
  const Fields f(book);
  const int zpupla = f("zpupla"), stredisko = f("stredisko"), blok = f("blok"), dphrozli = f("dphrozli");
  // The kind, date field and paid state of the search are fixed here; a later change of `Qf3`
  // needs a new composition, while the values compared with stay live.
  std::optional<db::Predicate> search = searchCondition(v, book);
  const SharedValues* values = &v;
  return [=](const db::Row& r) {
    if (text::trim(rawOf(r, zpupla)) != "U") return false;
    // A pattern left in a centre list stands in for the centre while one is chosen.
    if (const std::string centre = trimmed(values->text("Qstre")); !centre.empty()) {
      // A pattern replaces the prefix test below, for customer 179 as well. Without one, centre
      // "12" admits stored "12" and "125", and customer 179 gets no restriction.
      const std::string pattern = trimmed(values->text("Qstrefil"));
      if (!pattern.empty()) {
        if (!meetsStarPattern(rawOf(r, stredisko), pattern)) return false;
      } else if (values->number("qmain") != Decimal(kCustomerNoCentre) &&
                 !startsWith(text::trim(rawOf(r, stredisko)), centre)) {
        return false;
      }
    }
    if (!blockAdmitted(rawOf(r, blok), values->text("Qblok"), page)) return false;
    const std::string kind = trimmed(values->text("Qdphroz"));
    if (!startsWith(rawOf(r, dphrozli), kind)) return false;
    return !search || (*search)(r);
  };
}

db::Predicate composeFilter(SharedValues& v, const db::Structure& book, int page) {
  v.set("Qpage", std::to_string(page));
  v.set("Qblstrfil", std::string(kRegisterTag) + std::to_string(page));
  return registerFilter(v, book, page);
}

std::optional<db::Predicate> registerCondition(const SharedValues& v, const db::Structure& book) {
  const std::string named = v.text("Qblstrfil");
  if (!startsWith(named, kRegisterTag)) return std::nullopt;
  // "A17FAKT 3" gives page 3; with no digits after the tag atoi() returns 0, which the range check
  // turns into no filter.
  const int page = std::atoi(named.c_str() + kRegisterTag.size());
  if (page < 1 || page > 4) return std::nullopt;
  return registerFilter(v, book, page);
}

// ---- searches ------------------------------------------------------------------------------------

Search composeSearch(SharedValues& v, SearchKind kind) {
  Search s;
  s.kind = kind;
  // Anything outside 1 to 4 is brought back to 1, because searchFilter() uses the date kind as an
  // index. The paid state is not limited: an unknown one restricts nothing there.
  const int dateKind = static_cast<int>(v.number("Qdrdatum").toInt64().value_or(1));
  s.dateKind = dateKind >= 1 && dateKind <= 4 ? dateKind : 1;
  s.paidState = static_cast<int>(v.number("Qvybvse").toInt64().value_or(1));
  v.set("Qretezv", text::upper(trimmed(v.text("Qretez"))));
  v.set("Qvarsyv", text::upper(trimmed(v.text("Qvarsy"))));
  if (kind == SearchKind::Domestic) v.set("Qstre", text::upper(trimmed(v.text("Qstre"))));
  const char* tag = kind == SearchKind::Domestic        ? "D "
                    : kind == SearchKind::Issued        ? "V "
                    : kind == SearchKind::IssuedForeign ? "W "
                                                        : "Z ";
  // A domestic search by `datum` for unpaid rows gives "U2PDMFAP D 2 2". searchInForce() reads the
  // letter and both numbers back by position, so the two must change together.
  v.set("Qf3", std::string(kSearchTag) + tag +
                   std::to_string(s.dateKind) + " " + std::to_string(s.paidState));
  return s;
}

std::optional<Search> searchInForce(const SharedValues& v) {
  const std::string named = v.text("Qf3");
  if (!startsWith(named, kSearchTag)) return std::nullopt;
  const std::string rest = named.substr(kSearchTag.size());
  if (rest.size() < 5) return std::nullopt;
  Search s;
  s.kind = rest[0] == 'Z'   ? SearchKind::Foreign
           : rest[0] == 'V' ? SearchKind::Issued
           : rest[0] == 'W' ? SearchKind::IssuedForeign
                            : SearchKind::Domestic;
  s.dateKind = std::atoi(rest.c_str() + 2);
  const std::size_t space = rest.find(' ', 2);
  if (space == std::string::npos) return std::nullopt;
  s.paidState = std::atoi(rest.c_str() + space + 1);
  return s;
}

std::optional<db::Predicate> searchCondition(const SharedValues& v, const db::Structure& book) {
  const std::optional<Search> s = searchInForce(v);
  if (!s) return std::nullopt;
  return searchFilter(v, book, *s);
}

db::Predicate searchFilter(const SharedValues& v, const db::Structure& book, const Search& search) {
  const Fields f(book);
  static constexpr const char* kDateFields[] = {"datvy", "datum", "datzapl", "datspl"};
  const int date = f(kDateFields[search.dateKind - 1]);
  const int zpupla = f("zpupla"), datzapl = f("datzapl"), datspl = f("datspl"), stredisko = f("stredisko"),
            vars = f("vars"), predmet = f("predmet"), porci = f("porci"), mencastka = f("mencastka"),
            menjizuhr = f("menjizuhr"), rezerva = f("rezerva");
  std::vector<int> amount;
  for (const char* a : {"castka23", "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn"})
    amount.push_back(f(a));
  if (search.kind == SearchKind::Domestic) {
    amount.push_back(f("dclo"));
    amount.push_back(f("zaokfa"));
  }
  const SharedValues* values = &v;
  return [=](const db::Row& r) {
    const Date from = values->date("datod"), to = values->date("datdo");
    // An empty date is earlier than every date.
    const Date d = dateOf(r, date);
    // An empty `datod` therefore admits undated rows and a filled one drops them; an empty `datdo`
    // leaves only undated rows. Both bounds are inclusive.
    if (d < from || d > to) return false;
    if (text::trim(rawOf(r, zpupla)) != "U") return false;
    const Decimal wanted = values->number("Qcastka");
    // Zero switches the test off. Otherwise the whole sum must match exactly: `castka23` 1000 and
    // `dandph23` 230, the rest zero, are found by 1230 and not by 1000.
    if (!wanted.isZero() && sumOf(r, amount) != wanted) return false;
    if (search.kind == SearchKind::Foreign || search.kind == SearchKind::IssuedForeign) {
      const Decimal owed = values->number("Qcastka1");
      // What is still to pay: `mencastka` 500 with `menjizuhr` 200 is found by 300. As zero means
      // no condition, fully paid rows cannot be looked for this way.
      if (!owed.isZero() && numberOf(r, mencastka) - numberOf(r, menjizuhr) != owed) return false;
    }
    const std::string centre = trimmed(values->text("Qstre"));
    if (!centre.empty()) {
      const std::string_view stored = rawOf(r, stredisko);
      if (search.kind == SearchKind::Domestic && !contains(text::upper(stored), centre)) return false;
      if (numericValue(stored) != numericValue(centre)) return false;
    }
    const std::string symbol = trimmed(values->text("Qvarsyv"));
    if (!symbol.empty() && (vars < 0 || !contains(text::upper(r.text(vars)), symbol))) return false;
    const std::string subject = trimmed(values->text("Qretezv"));
    if (!subject.empty() && (predmet < 0 || !contains(text::upper(r.text(predmet)), subject))) return false;
    const Decimal number = values->number("Qporci");
    if (!number.isZero() && numberOf(r, porci) != number) return false;
    const Date paid = dateOf(r, datzapl);
    // Payment is judged as of `datdo`: with 31 March there, an invoice paid on 5 April counts as
    // unpaid in state 2 and is dropped in state 3.
    switch (search.paidState) {
      case 2:
        if (!paid.isEmpty() && paid <= to) return false;
        break;
      case 3:
        if (paid.isEmpty() || paid > to) return false;
        break;
      case 4:
        if (search.kind != SearchKind::Foreign) break;
        if (!paid.isEmpty() && paid <= to) return false;
        // A mark in the third character of `rezerva` drops the row; a missing or shorter field
        // counts as unmarked.
        if (const std::string_view res = rawOf(r, rezerva); res.size() >= 3 && res[2] != ' ') return false;
        break;
      default:
        break;
    }
    if (search.paidState == 2) {
      const Decimal overdue = values->number("Qpospl");
      if (!overdue.isZero()) {
        const Date due = dateOf(r, datspl);
        // Strictly more days than `Qpospl`: with 30, an invoice due on 1 March is dropped at
        // `datdo` 31 March (30 days) and kept at 1 April (31 days). If either date is empty no
        // days can be counted, so the row is dropped.
        if (to.isEmpty() || due.isEmpty() || Decimal(static_cast<long long>(to.daysSince(due))) <= overdue)
          return false;
      }
    }
    return true;
  };
}

bool searchNarrows(const SharedValues& v) {
  return !v.number("Qporci").isZero() || !v.number("Qcastka").isZero() || !v.number("Qcastka1").isZero() ||
         !trimmed(v.text("Qretez")).empty() || !trimmed(v.text("Qvarsy")).empty();
}

// `datod`, `datdo`, `Qstre`, `Qpospl`, `Qvybvse` and `Qdrdatum` are left as they are. A predicate
// already built goes on applying its dates and paid state until the filter is composed again.
void clearSearchValues(SharedValues& v) {
  v.set("Qf3", std::string());
  v.set("qvarsy", std::string(10, ' '));
  v.set("qvarsyv", std::string(10, ' '));
  v.set("qretez", std::string(30, ' '));
  v.set("qretezv", std::string(30, ' '));
  v.set("qporci", Decimal(0));
  v.set("qcastka", Decimal(0));
  v.set("qcastka1", Decimal(0));
}

}  // namespace obr::invoices::received

/*
 * Turns the shared selection values into a row predicate and puts it, with its order, on the
 * journal table. The values are first copied into plain fields; each condition that asks something
 * then becomes one small test, and a row is shown when it passes them all. Applying runs in a
 * fixed chain of reading, ordering, filtering, counting and placing the pointer, and writes the
 * trimmed text and the row count back to the shared values.
 */
#include "journal/journal_filter.h"

#include <vector>

#include "runtime/collation.h"
#include "runtime/conversions.h"
#include "runtime/db/index.h"
#include "runtime/text.h"

namespace obr::journal {

namespace {

// The characters (code points, as UTF-8 pieces) of a text.
std::vector<std::string_view> characters(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 begins with the bits 110, so it takes two bytes. A
    // stray continuation byte counts as one, so the loop moves on even over malformed text.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) n = s.size() - i;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

bool isBlank(std::string_view s) { return text::trim(s).empty(); }

// A shared value as a text; numbers and other kinds read as empty, as a
// condition that was never prepared asks nothing.
std::string textValue(const SharedValues& v, std::string_view name) { return v.get(name).text(); }

}  // namespace

std::string_view orderTag(JournalOrder order) {
  switch (order) {
    case JournalOrder::Amount: return "castka";
    case JournalOrder::Number: return "cisdokl";
    case JournalOrder::Date: break;
  }
  return "datum";
}

JournalOrder orderOf(const Value& qserad) {
  // The kind of the value is checked before it is read as a number; a text or an unset value gives
  // the date order.
  if (!qserad.isNumber()) return JournalOrder::Date;
  const Decimal n = qserad.number();
  if (n == Decimal(2)) return JournalOrder::Amount;
  if (n == Decimal(3)) return JournalOrder::Number;
  return JournalOrder::Date;
}

JournalConditions readConditions(const SharedValues& v, Date today, const std::optional<std::string>& typedCentre) {
  JournalConditions c;
  c.from = v.date("datod");
  c.to = v.date("datdo");
  c.today = today;
  c.kind = textValue(v, "Qndokl");
  c.number = textValue(v, "Qcdokl");
  c.text = std::string(text::trim(textValue(v, "Qtext")));
  c.withoutDiacritics = v.logical("Qbezdiakr");
  c.atStart = v.logical("Qpozicne");
  // The accounts keep their blanks, because trailing ones count in the match: "211 " passes an
  // account 211 padded in its field, but not 211100.
  c.debit = textValue(v, "Qmd");
  c.credit = textValue(v, "Qdal");
  c.block = textValue(v, "Qblok");
  c.centre = std::string(text::trim(textValue(v, "Qstre")));
  // The flag starts as an empty text, which counts as off.
  c.centreExact = v.logical("Qstr");
  // With "1*3*" typed and still in force the asterisks are positions. Once another centre has been
  // set elsewhere, the texts differ and the leading-part rule applies again.
  c.centrePattern = typedCentre && !c.centre.empty() && std::string(text::trim(*typedCentre)) == c.centre &&
                    c.centre.find('*') != std::string::npos;
  c.jobsTracked = v.logical("Qzakazky");
  c.job = textValue(v, "Qzakazka");
  c.order = orderOf(v.get("Qserad"));
  c.amount = v.number("Qcastka");
  return c;
}

bool centrePatternMatches(std::string_view pattern, std::string_view rowCentre) {
  const auto p = characters(pattern);
  // Positions are counted in characters, not bytes, so an accented letter takes one. "1*3*" passes
  // 1234 and fails 1243 at the third position; anything after the fourth is ignored.
  if (p.size() < kCentrePositions) return false;
  auto r = characters(rowCentre);
  while (r.size() < kCentrePositions) r.emplace_back(" ");
  for (std::size_t i = 0; i < kCentrePositions; ++i) {
    if (p[i] == "*") continue;
    if (p[i] != r[i]) return false;
  }
  return true;
}

bool centrePasses(std::string_view rowCentre, std::string_view centre, bool exact, bool pattern) {
  centre = text::trim(centre);
  // A pattern decides alone; the exact switch is not consulted for it.
  if (pattern && !centre.empty()) return centrePatternMatches(centre, rowCentre);
  const std::string_view row = text::trim(rowCentre);
  if (!centre.empty() && !text::matchesLeading(row, centre)) return false;
  // Matching in both directions makes equality: row centre 123 begins with 12, but 12 does not
  // begin with 123, so the exact search for 12 rejects it.
  if (exact && !row.empty() && !text::matchesLeading(centre, row)) return false;
  if (exact && centre.empty() && !row.empty()) return false;
  return true;
}

bool jobPasses(std::string_view rowJob, std::string_view searched) {
  const std::string_view row = text::trim(rowJob);
  if (row.empty()) return false;
  // The roles are swapped against the other conditions: here the searched number is the longer
  // text and the row's number the leading part.
  return text::matchesLeading(text::trim(searched), row);
}

bool textPasses(std::string_view rowText, std::string_view searched, bool withoutDiacritics, bool atStart) {
  if (searched.empty()) return true;
  // Only the row's side loses its diacritics, so with that option on the search has to be typed
  // without them: "ucel" finds "Účel".
  const std::string row = text::upper(withoutDiacritics ? Q_WINXASC(rowText) : std::string(rowText));
  const std::string wanted = text::upper(searched);
  return atStart ? text::matchesLeading(row, wanted) : row.find(wanted) != std::string::npos;
}

bool blockIsCondition(std::string_view block) {
  return !block.empty() && block.front() != '1' && block.front() != '2' && !isBlank(block);
}

bool accountIsCondition(std::string_view account) { return !isBlank(text::left(account, 3)); }

db::Predicate journalFilter(const JournalConditions& c, const db::Structure& s) {
  // Each part is a copy of the condition's values with the field it reads.
  std::vector<db::Predicate> parts;

  {
    const bool exact = c.centreExact, pattern = c.centrePattern;
    // The exact switch alone is enough to add this test, since an empty centre then asks for rows
    // without a centre.
    if (!c.centre.empty() || exact) {
      const int f = s.require("stredisko");
      parts.push_back([f, centre = c.centre, exact, pattern](const db::Row& r) {
        return centrePasses(r.text(f), centre, exact, pattern);
      });
    }
  }
  // An empty start with an end of today adds no test at all, so rows dated after today are shown
  // too. Otherwise both ends are included.
  if (!(c.from.isEmpty() && c.to == c.today)) {
    const int f = s.require("datum");
    parts.push_back([f, from = c.from, to = c.to](const db::Row& r) {
      const Date d = r.date(f);
      return d >= from && d <= to;
    });
  }
  if (!isBlank(c.kind)) {
    const int f = s.require("druhdok");
    parts.push_back([f, kind = c.kind](const db::Row& r) { return text::matchesLeading(r.text(f), kind); });
  }
  if (!isBlank(c.number)) {
    const int f = s.require("cisdokl");
    // Compared by value and not by leading part, so a search for 12 does not bring up 123. The
    // searched text is converted once, when the filter is built.
    parts.push_back([f, number = numericValue(c.number)](const db::Row& r) {
      return numericValue(text::trim(r.text(f))) == number;
    });
  }
  if (!c.text.empty()) {
    const int f = s.require("popis");
    parts.push_back([f, wanted = c.text, plain = c.withoutDiacritics, atStart = c.atStart](const db::Row& r) {
      return textPasses(r.text(f), wanted, plain, atStart);
    });
  }
  if (accountIsCondition(c.debit)) {
    const int f = s.require("md");
    parts.push_back([f, acc = c.debit](const db::Row& r) { return text::matchesLeading(r.text(f), acc); });
  }
  if (accountIsCondition(c.credit)) {
    const int f = s.require("dal");
    parts.push_back([f, acc = c.credit](const db::Row& r) { return text::matchesLeading(r.text(f), acc); });
  }
  if (blockIsCondition(c.block)) {
    const int f = s.require("blok");
    parts.push_back([f, block = c.block](const db::Row& r) { return text::matchesLeading(r.text(f), block); });
  }
  if (c.jobsTracked && !isBlank(c.job)) {
    const int f = s.require("ciszak");
    parts.push_back([f, job = c.job](const db::Row& r) { return jobPasses(r.text(f), job); });
  }

  if (parts.empty()) return nullptr;
  // The tests move into the returned predicate, which thus owns copies of all values and does not
  // depend on the conditions after this call.
  return [parts = std::move(parts)](const db::Row& r) {
    for (const auto& p : parts)
      if (!p(r)) return false;
    return true;
  };
}

bool positionOnAmount(db::Table& denik, Decimal amount) {
  denik.setOrder(orderTag(JournalOrder::Amount));
  // The rows in amount order: the first that is not below the amount.
  const int f = denik.field("castka");
  // With amounts 50, 100 and 250, a search for 120 stops on 250, and one for 300 runs to the end
  // of the table.
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1))
    if (denik.row().number(f) >= amount) return true;
  return false;
}

FilterOutcome applyJournalFilter(db::Table& denik, SharedValues& v, Date today,
                                 const std::optional<std::string>& typedCentre) {
  const JournalConditions c = readConditions(v, today, typedCentre);
  v.set("Qtext", c.text);
  FilterOutcome out;
  out.centreShown = !c.centre.empty();
  denik.setOrder(orderTag(c.order));
  denik.setFilter(journalFilter(c, denik.structure()));
  out.count = denik.countVisible();
  v.set("QPOCRAD", static_cast<long long>(out.count));
  // Zero means that no amount is searched. Any other amount replaces the order set above with the
  // amount order, whatever order was chosen; the filter and the count stay as they are.
  if (!c.amount.isZero()) {
    out.positioned = positionOnAmount(denik, c.amount);
  } else {
    denik.goTop();
  }
  return out;
}

}  // namespace obr::journal

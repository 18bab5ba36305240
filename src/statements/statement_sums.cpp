/*
 * Recalculates the sum lines of a statement in its open working table and derives the columns in
 * thousands from those in crowns. The main run reads every line in record order, checks all
 * formulas before the first write, evaluates them in memory, writes the results together and puts
 * the table back in a usable position. A second entry derives the thousands without summing, and a
 * third repeats the summing for four columns of the earlier layout. The shared value `qdrvyka`
 * selects the statement to sum, and the amounts of its result line are left in shared values for
 * comparison.
 */
#include "statements/statement_sums.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "runtime/db/error.h"
#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "statements/line_formula.h"
#include "statements/one_commit.h"
#include "statements/working_tables.h"

namespace obr::statements {

// Each line is rounded by itself, so printed lines need not add up to the printed sum: three lines
// of 1400 crowns show 1 each, while their sum of 4200 shows 4.
Decimal thousands(const Decimal& crowns) { return (crowns / Decimal(1000)).round(0); }

namespace {

// Each crowns column with the thousands column derived from it.
struct ValueColumns {
  // The two lists are parallel: the same index means the same amount in both, and the summing and
  // writing code relies on it.
  std::span<const char* const> crowns, thousands;
};
constexpr const char* kProfitLossCrowns[] = {"csledo", "cminul"};
constexpr const char* kProfitLossThousands[] = {"sledo", "minul"};
// The order matters beyond the pairing: compare() takes the net amounts by position, `cnetto` at 2
// and `cmnetto` at 5.
constexpr const char* kBalanceCrowns[] = {"cbrutto", "ckorekce", "cnetto", "cmbrutto", "cmkorekce", "cmnetto"};
constexpr const char* kBalanceThousands[] = {"brutto", "korekce", "netto", "mbrutto", "mkorekce", "mnetto"};
constexpr ValueColumns kProfitLossColumns{kProfitLossCrowns, kProfitLossThousands};
constexpr ValueColumns kBalanceColumns{kBalanceCrowns, kBalanceThousands};

struct Kind {
  int kind;
  const char* alias;
  bool profitLoss;
  // A position counted from 1 in record order, not a value of `cradku`.
  int resultLine;            // where the comparison values are read
  int guardedLines;          // profit and loss: a caller beyond them is left on the result line
  std::size_t summedLines;   // the lines formulas may name; 0 the whole table
  const ValueColumns& columns() const { return profitLoss ? kProfitLossColumns : kBalanceColumns; }
};

// The current layout knows kinds 2 and 4 only; with 1 or 3 in `qdrvyka` kindOf() finds nothing and
// sumStatement() returns without a message.
constexpr Kind kCurrentKinds[] = {{2, kProfitAndLossAlias, true, 55, 61, 0},
                                  {4, kBalanceSheetAlias, false, 99, 0, 0}};
// The abbreviated profit and loss once summed into 41 places, which a
// longer table overran: its formulas may name any of its lines.
constexpr Kind kOlderKinds[] = {{1, kAbbreviatedProfitAndLossAlias, true, 40, 41, 0},
                                {2, kProfitAndLossAlias, true, 60, 61, 0},
                                {3, kAbbreviatedBalanceSheetAlias, false, 19, 0, 25},
                                {4, kBalanceSheetAlias, false, 84, 0, 0}};

// Gives null when `qdrvyka` is absent, is not a number, has no integer value or names a kind the
// layout lacks. Existence is tested first so that the value is read only when there is one.
const Kind* kindOf(Session& s, SumLayout layout) {
  const SharedValues& v = s.values();
  if (!v.exists("qdrvyka") || !v.get("qdrvyka").isNumber()) return nullptr;
  const std::optional<long long> kind = v.number("qdrvyka").toInt64();
  const std::span<const Kind> kinds = layout == SumLayout::Current ? std::span<const Kind>(kCurrentKinds)
                                                                   : std::span<const Kind>(kOlderKinds);
  for (const Kind& k : kinds)
    if (kind && k.kind == *kind) return &k;
  return nullptr;
}

// One line as the sums read it, in record order.
struct Line {
  std::int64_t recno = 0;
  std::string number;  // cradku, trimmed
  bool sum = false;
  std::string formula;  // text4, trimmed
  Decimal order;        // cvyps
  // In the order of ValueColumns::crowns, so a column index found there also fits here.
  std::vector<Decimal> crowns;
  Decimal value;  // of the column summed
};

// Where a table stands before a step reads all of it.
struct Place {
  db::Predicate filter;
  db::KeyRange range;
  std::string order;
  bool descending = false;
  std::int64_t recno = 0;
  bool atEnd = false;

  explicit Place(db::Table& t)
      : filter(t.filter()),
        range(t.keyRange()),
        order(t.order()),
        descending(t.orderDescending()),
        recno(t.recno()),
        atEnd(t.eof()) {}

  // As it was: nothing read or written moves it.
  void restore(db::Table& t) const {
    // The order comes before the key range, which is meaningful only for the order it was set in,
    // and the record comes last so that no later setting can move it.
    t.setOrder(order, descending);
    t.setKeyRange(range);
    t.setFilter(filter);
    goBack(t);
  }
  void goBack(db::Table& t) const {
    // A table that stood at its end, or whose record can no longer be reached, is placed past the
    // last record. An empty table is at its end already, and the skip is left out.
    if (atEnd || !t.go(recno)) {
      t.goBottom();
      if (!t.eof()) t.skip(1);
    }
  }
};

// Reads without filter, range or order, because a line's place in the result is its line number
// less one, and formulas and result lines count on that. A negative `summed` leaves Line::value
// unset. The table stays without these settings; restoring them is up to the caller.
std::vector<Line> readLines(db::Table& t, const ValueColumns& columns, int summed) {
  t.clearFilter();
  t.clearKeyRange();
  t.setOrder("");
  const int fNumber = t.field("cradku"), fSum = t.field("sumrad"), fFormula = t.field("text4"),
            fOrder = t.field("cvyps");
  std::vector<int> fCrowns;
  for (const char* c : columns.crowns) fCrowns.push_back(t.field(c));
  const int fValue = summed >= 0 ? summed : -1;
  std::vector<Line> lines;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    const db::Row r = t.row();
    Line l;
    l.recno = t.recno();
    l.number = std::string(text::trim(r.text(fNumber)));
    l.sum = r.logical(fSum);
    l.formula = std::string(text::trim(r.text(fFormula)));
    l.order = r.number(fOrder);
    for (int f : fCrowns) l.crowns.push_back(r.number(f));
    if (fValue >= 0) l.value = r.number(fValue);
    lines.push_back(std::move(l));
  }
  return lines;
}

std::string tooShort(std::size_t lines, int resultLine) {
  return "Výkaz má jen " + std::to_string(lines) + " řádků, výsledek je na řádku " + std::to_string(resultLine) +
         "; součty výkazu nebyly přepočteny.";
}

std::string badFormula(const Line& l) {
  return "Řádek " + l.number + " má chybný vzorec \"" + l.formula +
         "\" (povoleny jsou jen odkazy e[n] se znaménkem + nebo -); součty výkazu nebyly přepočteny.";
}

std::string outside(const Line& l, std::size_t summed) {
  return "Vzorec \"" + l.formula + "\" řádku " + l.number + " odkazuje mimo sčítané řádky výkazu (1 až " +
         std::to_string(summed) + "); součty výkazu nebyly přepočteny.";
}

// The sum lines in the order they are evaluated, each with its terms; a
// message instead when one cannot be evaluated over `summed` lines.
struct Walk {
  std::vector<std::pair<std::size_t, std::vector<FormulaTerm>>> steps;  // index of the line, terms
  std::string problem;
};

Walk plan(const std::vector<Line>& lines, std::size_t summed) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].sum) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return lines[a].order < lines[b].order; });
  Walk w;
  for (std::size_t i : order) {
    const Line& l = lines[i];
    std::optional<std::vector<FormulaTerm>> terms = parseFormula(l.formula);
    if (!terms) return {{}, badFormula(l)};
    if (i >= summed || termOutside(*terms, summed)) return {{}, outside(l, summed)};
    w.steps.emplace_back(i, std::move(*terms));
  }
  return w;
}

// Every thousands column of every line from its crowns column, and with it
// the summed crowns column of the sum lines.
void writeValues(db::Table& t, const std::vector<Line>& lines, const ValueColumns& columns, int summedCrowns) {
  std::vector<int> fThousands;
  for (const char* c : columns.thousands) fThousands.push_back(t.field(c));
  const int fSummed = summedCrowns >= 0 ? t.field(columns.crowns[static_cast<std::size_t>(summedCrowns)]) : -1;
  writeInOneCommit(t, [&] {
    for (const Line& l : lines) {
      if (!t.go(l.recno)) continue;
      // Lines that are not sums keep the crowns they have in the table.
      if (fSummed >= 0 && l.sum) t.set(fSummed, db::Value(l.crowns[static_cast<std::size_t>(summedCrowns)]));
      for (std::size_t c = 0; c < fThousands.size(); ++c) t.set(fThousands[c], db::Value(thousands(l.crowns[c])));
    }
  });
}

// The comparison values of the statement from its result line.
void compare(Session& s, const std::vector<Line>& lines, bool profitLoss, int resultLine) {
  const Line& r = lines[static_cast<std::size_t>(resultLine) - 1];
  SharedValues& v = s.values();
  if (profitLoss) {
    v.set("sledo1", db::Value(thousands(r.crowns[0])));
    v.set("minul1", db::Value(thousands(r.crowns[1])));
  } else {
    v.set("netto1", db::Value(thousands(r.crowns[2])));
    v.set("mnetto1", db::Value(thousands(r.crowns[5])));
  }
}

// Shows the message and also returns it, so a caller passing the outcome on need not show it
// again.
SumsOutcome stopped(Session& s, const std::string& message) {
  zprava(s, message, true);
  return {false, message};
}

SumsOutcome written(Session& s, const db::DbError& e) {
  return stopped(s, std::string("Součty výkazu nelze uložit (") + e.what() + ").");
}

}  // namespace

SumsOutcome sumStatement(Session& s, SumLayout layout, std::string_view column) {
  const Kind* kind = kindOf(s, layout);
  if (!kind) return {};
  if (!s.data().isOpen(kind->alias))
    return stopped(s, std::string("Řádky výkazu nejsou otevřeny (") + kind->alias + "), součty nebyly přepočteny.");
  db::Table& t = s.data().get(kind->alias);
  const ValueColumns& columns = kind->columns();

  // The column: a crowns column, or in the earlier layout also a thousands one.
  const std::string name = text::lower(text::trim(column));
  // At most one of the two indexes is set. In the current layout a thousands column matches
  // neither and is refused below.
  int crownsIndex = -1, thousandsIndex = -1;
  for (std::size_t i = 0; i < columns.crowns.size(); ++i) {
    if (name == columns.crowns[i]) crownsIndex = static_cast<int>(i);
    if (layout == SumLayout::Older && name == columns.thousands[i]) thousandsIndex = static_cast<int>(i);
  }
  if (crownsIndex < 0 && thousandsIndex < 0)
    return stopped(s, "Sloupec " + std::string(column) + " výkazu nelze sčítat.");

  const Place place(t);
  std::vector<Line> lines;
  try {
    lines = readLines(t, columns, t.field(name));
  } catch (...) {
    place.restore(t);
    throw;
  }
  const std::size_t summed = kind->summedLines ? std::min(kind->summedLines, lines.size()) : lines.size();
  std::string problem;
  Walk walk;
  // The length is tested first; no formula is parsed for a table too short to hold its result
  // line. Up to here nothing has been written, so a stop only has to restore the position.
  if (lines.size() < static_cast<std::size_t>(kind->resultLine))
    problem = tooShort(lines.size(), kind->resultLine);
  else
    problem = (walk = plan(lines, summed)).problem;
  if (!problem.empty()) {
    place.restore(t);
    return stopped(s, problem);
  }

  // The walk over the vector: each result goes into it and into the line.
  std::vector<Decimal> e(summed);
  for (std::size_t i = 0; i < summed; ++i) e[i] = lines[i].value;
  for (const auto& [i, terms] : walk.steps) {
    const Decimal result = evaluateFormula(terms, e);
    // Stored back at once, because sum lines later in the walk may name this one.
    e[i] = result;
    // A run over a thousands column leaves the crowns alone. If two lines of 1400 crowns give 1 +
    // 1 = 2 and their sum line holds 2800 crowns, the 3 derived from those crowns is what gets
    // written.
    if (crownsIndex >= 0) lines[i].crowns[static_cast<std::size_t>(crownsIndex)] = result;
  }
  // A summed thousands column is derived again with the others, its sums replaced.
  try {
    writeValues(t, lines, columns, crownsIndex);
  } catch (const db::DbError& err) {
    place.restore(t);
    return written(s, err);
  }

  // After a successful run the profit and loss is left in the order of `zcvyps` if it has that
  // tag, otherwise in record order like the balance sheet. The earlier key range returns only when
  // this happens to be the earlier order, as it would not suit another one.
  t.setOrder(kind->profitLoss && t.hasTag("zcvyps") ? "zcvyps" : "");
  if (t.order() == place.order) t.setKeyRange(place.range);
  t.setFilter(place.filter);
  compare(s, lines, kind->profitLoss, kind->resultLine);
  const Line& result = lines[static_cast<std::size_t>(kind->resultLine) - 1];
  if (kind->guardedLines) {
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.recno == place.recno; });
    const bool within = !place.atEnd && at != lines.end() && at - lines.begin() < kind->guardedLines;
    t.go(within ? place.recno : result.recno);
  } else {
    place.goBack(t);
  }
  s.data().select(kind->alias);
  return {true, {}};
}

// Works on whichever tables of the current layout are open, regardless of `qdrvyka`, and takes the
// crowns of the sum lines as they stand. The tables are written one after the other, so a stop at
// the balance sheet leaves the profit and loss already rewritten.
SumsOutcome e17suvyk(Session& s) {
  for (const Kind& kind : kCurrentKinds) {
    if (!s.data().isOpen(kind.alias)) continue;
    db::Table& t = s.data().get(kind.alias);
    const Place place(t);
    std::vector<Line> lines;
    try {
      lines = readLines(t, kind.columns(), -1);
    } catch (...) {
      place.restore(t);
      throw;
    }
    if (lines.size() < static_cast<std::size_t>(kind.resultLine)) {
      place.restore(t);
      return stopped(s, tooShort(lines.size(), kind.resultLine));
    }
    try {
      writeValues(t, lines, kind.columns(), -1);
    } catch (const db::DbError& err) {
      place.restore(t);
      return written(s, err);
    }
    t.setOrder(place.order, place.descending);
    t.setKeyRange(place.range);
    compare(s, lines, kind.profitLoss, kind.resultLine);
    place.goBack(t);
  }
  return {true, {}};
}

SumsOutcome eisumpq(Session& s) {
  struct Run {
    int kind;
    const char* alias;
    const char* column;
  };
  for (const Run& r : {Run{2, kProfitAndLossAlias, "sledo"}, Run{4, kBalanceSheetAlias, "brutto"},
                       Run{4, kBalanceSheetAlias, "korekce"}, Run{4, kBalanceSheetAlias, "netto"}}) {
    // The summing finds its table through this shared value, so it must be set before each run.
    // After a complete pass it stays at 4.
    s.values().set("qdrvyka", r.kind);
    if (!s.data().isOpen(r.alias))
      return stopped(s, std::string("Řádky výkazu nejsou otevřeny (") + r.alias + "), součty nebyly přepočteny.");
    s.data().select(r.alias);
    // Cleared before the run, which would otherwise remember the filter and set it again at its
    // end.
    s.data().get(r.alias).clearFilter();
    const SumsOutcome o = eisumaq(s, r.column);
    // The first run that fails ends the series; columns summed before it keep their new values.
    if (!o.done) return o;
  }
  // Both result lines, and the comparison values as they stand there.
  db::Table& profitLoss = s.data().get(kProfitAndLossAlias);
  db::Table& balance = s.data().get(kBalanceSheetAlias);
  auto onLine = [](db::Table& t, int n) {
    t.setOrder("");
    t.goTop();
    t.skip(n - 1);
  };
  const std::string order = profitLoss.order();
  onLine(profitLoss, 60);
  s.values().set("sledo1", profitLoss.get("sledo"));
  s.values().set("minul1", profitLoss.get("minul"));
  profitLoss.setOrder(order);
  onLine(balance, 84);
  s.values().set("netto1", balance.get("netto"));
  s.values().set("mnetto1", balance.get("mnetto"));
  s.data().select(kBalanceSheetAlias);
  return {true, {}};
}

}  // namespace obr::statements

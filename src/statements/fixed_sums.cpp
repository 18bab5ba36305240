/*
 * Recomputes the sum lines of a financial statement from formulas fixed for its kind, which the
 * shared value `qdrvyka` selects. eisumvyk finds the table, checks its row count and columns,
 * reads the lines into memory, works through the list from fixedSums in order and only then writes
 * the results. Lines are addressed by record number, so record n must be line n. Obstacles go
 * through stopped, which shows the message and also returns it. After the work the table is put
 * back to the caller's position.
 */
#include "statements/fixed_sums.h"

#include <charconv>
#include <optional>
#include <span>
#include <string>

#include "runtime/db/error.h"
#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "statements/one_commit.h"

namespace obr::statements {

namespace {

// A sum as written here: terms apart by blanks, each a line with an
// optional sign ("11 -12") or a range of lines all added ("6..12").
struct Written {
  int line;
  const char* terms;
};

constexpr Written kAbbreviatedProfitAndLoss[] = {
    {3, "1 -2"},
    {4, "5 6 7"},
    {8, "9 10"},
    {11, "3 4 -8"},
    {23, "11 -12 -13 14 -15 -16 17 -18 19 -20 -21 22"},
    {32, "24 -25 26 -27 28 -29 -30 31"},
    {33, "34 35"},
    {37, "23 32 -33"},
    {40, "41 42"},
    {43, "38 -39 -40"},
    {45, "37 43 -44"},
    {46, "23 32 38 -39"},
    {47, "1..46"},
};

constexpr Written kFullProfitAndLoss[] = {
    {3, "1 -2"},
    {4, "5 6 7"},
    {8, "9 10"},
    {11, "3 4 -8"},
    {12, "13 14 15 16"},
    {29, "11 -12 -17 -18 19 -20 21 -22 23 -24 25 -26 -27 28"},
    {32, "33 34 35"},
    {47, "30 -31 32 36 37 -38 39 -40 41 -42 43 -44 -45 46"},
    {48, "49 50"},
    {52, "29 47 -48"},
    {55, "56 57"},
    {58, "53 -54 -55"},
    {60, "52 58 -59"},
    {61, "29 47 53 -54"},
    {62, "1..61"},
};

// Ordered by dependence, not by line: 5 and 15 must be ready before 3, and 22, 29, 35 and 44
// before 21, which in turn goes into 1.
constexpr Written kAbbreviatedBalanceSheet[] = {
    {5, "6..12"},       {15, "16..20"},      {3, "4 5 13 14 15"}, {44, "45 46 47"},
    {22, "23..28"},     {29, "30..34"},      {35, "36..43"},      {21, "22 29 35 44"},
    {49, "50 51 52"},   {48, "49 53"},       {1, "2 3 21 48"},    {54, "1..53"},
};

constexpr Written kFullBalanceSheet[] = {
    {56, "57 58 59"},   {55, "56 60"},       {29, "30..35"},      {36, "37..41"},  {42, "43..50"},
    {51, "52 53 54"},   {28, "29 36 42 51"}, {4, "5..11"},        {12, "13..21"},  {22, "23..27"},
    {3, "4 12 22"},     {1, "2 3 28 55"},    {61, "1..60"},
};

int number(std::string_view digits) {
  int n = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return n;
}

// Turns the written terms into pairs of sign and line: "3 4 -8" gives (1,3), (1,4), (-1,8), and
// "1..46" gives 46 pairs with sign 1. Exactly one blank must part the terms, since an empty term
// has no first character to test.
FixedSum expand(const Written& w) {
  FixedSum sum{w.line, {}};
  std::string_view rest = w.terms;
  while (!rest.empty()) {
    const std::size_t end = rest.find(' ');
    std::string_view term = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    int sign = 1;
    if (term.front() == '-') {
      sign = -1;
      term.remove_prefix(1);
    }
    if (const std::size_t dots = term.find(".."); dots != std::string_view::npos) {
      for (int n = number(term.substr(0, dots)), last = number(term.substr(dots + 2)); n <= last; ++n)
        sum.terms.emplace_back(sign, n);
    } else {
      sum.terms.emplace_back(sign, number(term));
    }
  }
  return sum;
}

struct Kind {
  int kind;
  const char* alias;  // nothing: the selected table
  bool profitLoss;
  int lines;          // profit and loss: exactly; balance sheet: at least
  int resultLine;     // profit and loss only
};

// For profit and loss the row count must equal the last line of its formulas (47, 62), because all
// rows are read into arrays of that size. A balance sheet may have more rows, which are left
// alone.
constexpr Kind kKinds[] = {{1, kOldestAbbreviatedProfitAndLossAlias, true, 47, 45},
                           {2, kOldestProfitAndLossAlias, true, 62, 60},
                           {3, kOldestAbbreviatedBalanceSheetAlias, false, 54, 0},
                           {4, nullptr, false, 61, 0}};

// Gives nothing when the value is missing, is not a number or does not convert to an integer;
// eisumvyk then returns without showing a message.
std::optional<int> kindNumber(Session& s) {
  const SharedValues& v = s.values();
  if (!v.exists("qdrvyka") || !v.get("qdrvyka").isNumber()) return std::nullopt;
  const std::optional<long long> k = v.number("qdrvyka").toInt64();
  if (!k) return std::nullopt;
  return static_cast<int>(*k);
}

const Kind* kindOf(Session& s) {
  const std::optional<int> k = kindNumber(s);
  for (const Kind& kind : kKinds)
    if (k && kind.kind == *k) return &kind;
  return nullptr;
}

FixedSumsOutcome stopped(Session& s, const std::string& message) {
  zprava(s, message, true);
  return {false, message};
}

const char* const kNothingDone = "; součty výkazu nebyly přepočteny.";

}  // namespace

std::vector<FixedSum> fixedSums(int kind) {
  std::span<const Written> written;
  switch (kind) {
    case 1: written = kAbbreviatedProfitAndLoss; break;
    case 2: written = kFullProfitAndLoss; break;
    case 3: written = kAbbreviatedBalanceSheet; break;
    case 4: written = kFullBalanceSheet; break;
    // eisumvyk calls back() on the result, so a kind listed in kKinds needs its own case above.
    default: return {};
  }
  std::vector<FixedSum> sums;
  for (const Written& w : written) sums.push_back(expand(w));
  return sums;
}

FixedSumsOutcome eisumvyk(Session& s, std::string_view total, std::string_view first, std::string_view second) {
  const Kind* kind = kindOf(s);
  if (!kind) return {};
  db::Table* table = nullptr;
  if (kind->alias) {
    if (!s.data().isOpen(kind->alias))
      return stopped(s, std::string("Řádky výkazu nejsou otevřeny (") + kind->alias + ")" + kNothingDone);
    table = &s.data().get(kind->alias);
    if (kind->kind == 3) s.data().select(kind->alias);
  } else if (!(table = s.data().selected())) {
    return stopped(s, std::string("Není vybrána tabulka řádků výkazu") + kNothingDone);
  }
  db::Table& t = *table;

  const std::int64_t lines = t.recordCount();
  // For example, 46 or 48 rows stop kind 1, while kind 4 stops at 60 rows but accepts 70.
  if (kind->profitLoss ? lines != kind->lines : lines < kind->lines)
    return stopped(s, "Výkaz má " + std::to_string(lines) + " řádků, tento druh výkazu jich má mít " +
                          (kind->profitLoss ? "právě " : "nejméně ") + std::to_string(kind->lines) + kNothingDone);
  std::vector<std::string> columns{std::string(text::trim(total))};
  if (!kind->profitLoss) {
    columns.emplace_back(text::trim(first));
    columns.emplace_back(text::trim(second));
  } else {
    // Profit and loss ignores `first` and `second`; these two columns are required because the
    // result line is read from them at the end.
    columns.emplace_back("sledo");
    columns.emplace_back("minul");
  }
  for (const std::string& c : columns)
    if (!t.structure().has(c)) return stopped(s, "Výkaz nemá sloupec " + c + kNothingDone);

  const std::int64_t recno = t.recno();
  const bool atEnd = t.eof();
  // The position past the last row is rebuilt by a step beyond the bottom instead of by record
  // number; in an empty table goBottom is already at the end.
  auto goBack = [&] {
    if (atEnd || !t.go(recno)) {
      t.goBottom();
      if (!t.eof()) t.skip(1);
    }
  };

  const std::vector<FixedSum> sums = fixedSums(kind->kind);
  const int checkLine = sums.back().line;
  // The values by line number (index 0 unused); a balance sheet keeps its
  // two components apart.
  const int components = kind->profitLoss ? 1 : 2;
  std::vector<std::vector<Decimal>> values(static_cast<std::size_t>(components),
                                           std::vector<Decimal>(static_cast<std::size_t>(checkLine) + 1));
  try {
    // The check line of a balance sheet is not read, as its sum replaces it: 53 lines are read for
    // kind 3 and 60 for kind 4.
    const int read = kind->profitLoss ? static_cast<int>(lines) : checkLine - 1;
    for (int n = 1; n <= read; ++n) {
      t.go(n);
      for (int c = 0; c < components; ++c)
        values[static_cast<std::size_t>(c)][static_cast<std::size_t>(n)] =
            t.number(columns[kind->profitLoss ? 0 : static_cast<std::size_t>(1 + c)]);
    }

    // Each sum over the values as they stand now, earlier sums included.
    std::vector<std::pair<int, std::vector<Decimal>>> results;
    for (const FixedSum& sum : sums) {
      std::vector<Decimal> result(static_cast<std::size_t>(components));
      for (int c = 0; c < components; ++c) {
        std::vector<Decimal>& v = values[static_cast<std::size_t>(c)];
        Decimal r;
        for (const auto& [sign, line] : sum.terms) {
          const Decimal& term = v[static_cast<std::size_t>(line)];
          r = sign < 0 ? r - term : r + term;
        }
        v[static_cast<std::size_t>(sum.line)] = r;
        result[static_cast<std::size_t>(c)] = r;
      }
      results.emplace_back(sum.line, std::move(result));
    }

    writeInOneCommit(t, [&] {
      for (const auto& [line, result] : results) {
        t.go(line);
        if (kind->profitLoss) {
          t.set(columns[0], db::Value(result[0]));
        } else {
          t.set(columns[1], db::Value(result[0]));
          t.set(columns[2], db::Value(result[1]));
          // The total is made from the two components, so 100 and -20 store 80.
          t.set(columns[0], db::Value(result[0] + result[1]));
        }
      }
    });
    if (kind->profitLoss) {
      // Read after the write, so a column that was just summed gives its new value.
      t.go(kind->resultLine);
      s.values().set("sledo1", t.get("sledo"));
      s.values().set("minul1", t.get("minul"));
    }
  } catch (const db::DbError& e) {
    goBack();
    return stopped(s, std::string("Součty výkazu nelze uložit (") + e.what() + ")" + kNothingDone);
  }
  goBack();
  return {true, {}};
}

void eisumvykq(Session& s, std::string_view, std::string_view, std::string_view) {
  // Acts only for kind 4, which works on the selected table; the three column names play no part.
  if (kindNumber(s) != 4) return;
  if (db::Table* t = s.data().selected()) t->goTop();
}

}  // namespace obr::statements

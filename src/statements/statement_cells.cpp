/*
 * Carries out what follows when an amount cell of the statements is left: crowns are derived from
 * the typed thousands, the affected columns are summed and the comparison values are read again.
 * Tables are reached through session aliases, and results pass to the screen and the popup as
 * named shared values, so the session holds the state between calls. A popup value takes two
 * steps: it is stored into the remembered cell, and leaving that cell as changed then brings
 * crowns and sums into line. The rest gathers the journal lines behind an account list and handles
 * the opening date and the closing of the tables.
 */
#include "statements/statement_cells.h"

#include <initializer_list>

#include "data/open.h"
#include "runtime/text.h"
#include "statements/account_lists.h"
#include "statements/one_commit.h"
#include "statements/statement_fill.h"
#include "statements/working_tables.h"

namespace obr::statements {
namespace {

const Decimal kThousand(1000);

// One crowns write: `crowns` = `thousandsField` × 1000 of the current row.
struct Rewrite {
  const char* crowns;
  const char* thousandsField;
};

// Sums the columns in the order given and stops at the first failure, handing its message back;
// columns after it stay unsummed. The kind (2 for profit and loss, otherwise the balance sheet) is
// published in `qdrvyka` and the matching table selected before the first sum.
SumsOutcome runSums(Session& s, SumLayout layout, int kind, std::initializer_list<const char*> columns) {
  const char* alias = kind == 2 ? kProfitAndLossAlias : kBalanceSheetAlias;
  s.values().set("qdrvyka", kind);
  s.data().select(alias);
  for (const char* c : columns) {
    const SumsOutcome o = sumStatement(s, layout, c);
    if (!o.done) return o;
  }
  return {true, {}};
}

// Moving alone is not enough: the row counts as found only if the table is not at its end
// afterwards, so callers may read or write it.
bool goRecord(db::Table& t, std::int64_t record) { return t.go(record) && !t.eof(); }

}  // namespace

const char* cellAlias(AmountCell cell) {
  return cell == AmountCell::ProfitLossCurrent || cell == AmountCell::ProfitLossPrevious ? kProfitAndLossAlias
                                                                                         : kBalanceSheetAlias;
}

const char* cellField(AmountCell cell) {
  switch (cell) {
    case AmountCell::AssetsGross: return "brutto";
    case AmountCell::AssetsCorrection: return "korekce";
    case AmountCell::AssetsPreviousNet: return "mnetto";
    case AmountCell::LiabilitiesCurrent: return "netto";
    case AmountCell::LiabilitiesPrevious: return "mnetto";
    case AmountCell::ProfitLossCurrent: return "sledo";
    case AmountCell::ProfitLossPrevious: return "minul";
  }
  return "";
}

const char* pageMemory(Page page) {
  switch (page) {
    case Page::Assets: return "qpamrakt";
    case Page::Liabilities: return "qpamrpas";
    case Page::ProfitLoss: return "qpamrzis";
  }
  return "";
}

namespace {

Page pageOf(AmountCell cell) {
  switch (cell) {
    case AmountCell::AssetsGross:
    case AmountCell::AssetsCorrection:
    case AmountCell::AssetsPreviousNet: return Page::Assets;
    case AmountCell::LiabilitiesCurrent:
    case AmountCell::LiabilitiesPrevious: return Page::Liabilities;
    default: return Page::ProfitLoss;
  }
}

}  // namespace

// The page's record is stored for every cell, before the early return; the popup values change
// only for the two current cells. If the record does not exist, the popup values keep their
// earlier contents. `qpuvod` comes from the twin field whose name ends in 2, such as `brutto2` for
// `brutto`.
void rememberCell(Session& s, AmountCell cell, std::int64_t record, SumLayout layout) {
  SharedValues& v = s.values();
  v.set(pageMemory(pageOf(cell)), static_cast<int>(record));
  if (cell != AmountCell::AssetsGross && cell != AmountCell::LiabilitiesCurrent) return;
  db::Table& t = s.data().get(kBalanceSheetAlias);
  if (!goRecord(t, record)) return;
  const std::string field = cellField(cell);
  v.set("qsoubnapln", std::string(kBalanceSheetAlias));
  v.set("qnaznapln", std::string(kBalanceSheetAlias) + "." + field);
  const bool older = layout == SumLayout::Older;
  v.set("qnazprom", std::string(cell == AmountCell::AssetsGross ? (older ? "Brutto" : "Brutto (běžné)")
                                                                : (older ? "Běžné" : "Běžné období")));
  v.set("qrecnos", static_cast<int>(record));
  v.set("qnapln", db::Value(t.number(field)));
  v.set("qpuvod", db::Value(t.number(field + "2")));
}

// A missing record ends the call before anything is remembered or written. Otherwise the order
// matters: crowns first, because the sums work on the crown columns, then the sums, then the
// comparison. A failed sum skips the sums after it, but the comparison is still read and the line
// restored.
SumsOutcome leaveCell(Session& s, AmountCell cell, std::int64_t record, bool changed, SumLayout layout) {
  db::Table& t = s.data().get(cellAlias(cell));
  if (!goRecord(t, record)) return {false, "Řádek výkazu " + std::to_string(record) + " neexistuje."};
  rememberCell(s, cell, record, layout);
  auto sums = [&](int kind, std::initializer_list<const char*> columns) {
    return runSums(s, layout, kind, columns);
  };
  auto resum = [&] { return layout == SumLayout::Older ? eisumpq(s) : e17suvyk(s); };

  // Unchanged cells must not pass here: with 12345 crowns shown as 12 thousand, a rewrite would
  // leave 12000.
  auto rewrite = [&](std::initializer_list<Rewrite> writes, bool withNet) {
    if (!changed) return;
    writeInOneCommit(t, [&] {
      // The net is set first because the crowns below are computed from it. The correction is
      // added, so a deduction has to be negative: 500 and -120 give a net of 380 and `cnetto`
      // 380000.
      if (withNet) t.set("netto", db::Value(t.number("brutto") + t.number("korekce")));
      for (const Rewrite& w : writes) t.set(w.crowns, db::Value(t.number(w.thousandsField) * kThousand));
    });
  };

  SumsOutcome o{true, {}};
  switch (cell) {
    case AmountCell::AssetsGross:
      rewrite({{"cbrutto", "brutto"}, {"cnetto", "netto"}}, true);
      o = sums(4, {"cbrutto", "cnetto"});
      break;
    case AmountCell::AssetsCorrection:
      rewrite({{"cnetto", "netto"}, {"ckorekce", "korekce"}}, true);
      o = sums(4, {"ckorekce", "cnetto"});
      break;
    case AmountCell::AssetsPreviousNet:
      rewrite({{"cmnetto", "mnetto"}}, false);
      o = sums(4, {"cmnetto"});
      break;
    case AmountCell::LiabilitiesCurrent:
      rewrite({{"cnetto", "netto"}}, false);
      o = sums(4, {"cnetto"});
      // Runs only after the column sum succeeded, since its own outcome replaces that one.
      if (o.done) o = resum();
      break;
    case AmountCell::LiabilitiesPrevious:
      rewrite({{"cmnetto", "mnetto"}}, false);
      o = sums(4, {"cmnetto"});
      if (o.done) o = resum();
      break;
    case AmountCell::ProfitLossPrevious:
      rewrite({{"cminul", "minul"}}, false);
      o = sums(2, {"cminul"});
      // A profit and loss change also reaches the balance sheet, whose matching columns are summed
      // second: the previous net here, and gross, correction and net for the current period.
      if (o.done) o = sums(4, {"cmnetto"});
      break;
    case AmountCell::ProfitLossCurrent:
      rewrite({{"csledo", "sledo"}}, false);
      o = sums(2, {"csledo"});
      if (o.done) o = sums(4, {"cbrutto", "ckorekce", "cnetto"});
      break;
  }
  readComparison(s, layout);
  // The line the user left stays the current line of its page.
  goRecord(t, record);
  // The sums may have selected the other statement's table, so the cell's own table is made
  // current again.
  s.data().select(cellAlias(cell));
  return o;
}

// Each table is put back on the line it stood on. A table that is not open, or lacks the record,
// leaves its pair of shared values as they were.
void readComparison(Session& s, std::int64_t profitLossRecord, std::int64_t balanceSheetRecord) {
  SharedValues& v = s.values();
  auto read = [&](const char* alias, std::int64_t record, const char* current, const char* currentField,
                  const char* previous, const char* previousField) {
    if (!s.data().isOpen(alias)) return;
    db::Table& t = s.data().get(alias);
    const std::int64_t here = t.recno();
    if (goRecord(t, record)) {
      v.set(current, db::Value(t.number(currentField)));
      v.set(previous, db::Value(t.number(previousField)));
    }
    t.go(here);
  };
  read(kProfitAndLossAlias, profitLossRecord, "sledo1", "sledo", "minul1", "minul");
  read(kBalanceSheetAlias, balanceSheetRecord, "netto1", "netto", "mnetto1", "mnetto");
}

void readComparison(Session& s, SumLayout layout) {
  if (layout == SumLayout::Older)
    readComparison(s, 60, 84);
  else
    readComparison(s);
}

ComparisonColours comparisonColours(const SharedValues& v) {
  return {v.get("sledo1").number() != v.get("netto1").number(),
          v.get("minul1").number() != v.get("mnetto1").number()};
}

// Entries are account prefixes: 51 matches 511 and 518 but not 501. An account matching several
// entries is still counted once.
JournalLines showJournalLines(Session& s, std::string_view list) {
  s.values().set("qtext", std::string(list));
  const std::vector<std::string> entries = listEntries(list);
  // The entries are captured by copy because the returned filter, which also stays set on the
  // journal, outlives this call.
  auto matches = [entries](std::string_view account) {
    for (const std::string& e : entries)
      if (account.substr(0, e.size()) == e) return true;
    return false;
  };
  JournalLines out;
  db::Table& chart = data::firmTable(s, "rozvrh");
  db::Table& journal = data::firmTable(s, "denik");
  journal.clearFilter();
  if (!entries.empty()) {
    const int account = chart.field("ucet"), opening = chart.field("zustatek");
    const std::int64_t chartHere = chart.recno();
    chart.scan([&](db::Table& c) {
      if (matches(c.row().text(account))) out.opening += c.row().number(opening);
    });
    chart.go(chartHere);
    const int md = journal.field("md"), dal = journal.field("dal"), castka = journal.field("castka");
    // The two sides are tested separately, so an amount of 100 booked between two matching
    // accounts adds 100 to both debit and credit, while the filter shows its line once.
    journal.scan([&](db::Table& j) {
      const db::Row& r = j.row();
      if (matches(r.text(md))) out.debit += r.number(castka);
      if (matches(r.text(dal))) out.credit += r.number(castka);
    });
    out.filter = [md, dal, matches](const db::Row& r) { return matches(r.text(md)) || matches(r.text(dal)); };
    journal.setFilter(out.filter);
  }
  journal.goTop();
  s.values().set("qmd", db::Value(out.debit));
  s.values().set("qdal", db::Value(out.credit));
  s.values().set("qzustatek", db::Value(out.opening));
  return out;
}

Decimal unassignedThousands(const Decimal& crowns) { return thousands(crowns); }

// A record of zero or less means that nothing is remembered. The record is assigned even when the
// result is false, but the cell is not, so callers must check the result before using it.
bool rememberedCell(const SharedValues& v, AmountCell& cell, std::int64_t& record) {
  record = v.number("qrecnos").toInt64().value_or(0);
  if (record <= 0 || !v.exists("qnaznapln")) return false;
  const std::string target(text::trim(v.text("qnaznapln")));
  if (target == std::string(kBalanceSheetAlias) + ".brutto")
    cell = AmountCell::AssetsGross;
  else if (target == std::string(kBalanceSheetAlias) + ".netto")
    cell = AmountCell::LiabilitiesCurrent;
  else
    return false;
  return true;
}

// Writes the thousands field alone; crowns and sums stay behind until `leaveCell` runs with
// `changed` set.
bool storeIntoRememberedCell(Session& s, const Decimal& value) {
  AmountCell cell;
  std::int64_t record;
  if (!rememberedCell(s.values(), cell, record)) return false;
  db::Table& t = s.data().get(cellAlias(cell));
  if (!goRecord(t, record)) return false;
  writeInOneCommit(t, [&] { t.set(cellField(cell), db::Value(value)); });
  return true;
}

// The balance sheet is put back on its line after the first record is read, so the caller's
// position survives.
Date openingDate(Session& s) {
  Date d;
  db::Table& t = s.data().get(kBalanceSheetAlias);
  const std::int64_t here = t.recno();
  if (goRecord(t, 1)) d = t.date("kdatu");
  t.go(here);
  if (d.isEmpty()) d = s.values().get("QUCOBDDO").date();
  s.values().set("qdatum", d);
  s.values().set("datdo", d);
  return d;
}

void closeStatements(Session& s) {
  // The list may never have been opened, hence the test; the firm's tables are opened again either
  // way.
  if (s.data().isOpen(kUnassignedAlias)) s.data().close(kUnassignedAlias);
  data::u2open(s);
}

}  // namespace obr::statements

// Profit and loss from the chart's turnovers, its work table, sheet and the
// consolidation by the parent group's accounts.

#include "outputs/profit_loss.h"

#include <gtest/gtest.h>

#include "outputs/account_sides.h"
#include "outputs/profit_loss_sheet.h"
#include "outputs/summation.h"
#include "profit_loss_firm.h"
#include "runtime/support_scripts/readers.h"

namespace obr::outputs {
namespace {

using test::ProfitLossFirm;

// `period` stays off, so the accounts' opening balances count in the amounts.
ProfitLossOptions analyticToDate() {
  ProfitLossOptions o;
  o.analytic = true;
  o.to = Date::ymd(2024, 12, 31);
  return o;
}

// Ends on the same day as analyticToDate(), so that the summed turnovers and the options cover the
// same time.
JournalSelection untilYearEnd() {
  JournalSelection sel;
  sel.to = Date::ymd(2024, 12, 31);
  return sel;
}

// Reads the rows in the table's current order and leaves it moved past the last one; a caller that
// needs a position has to set it again.
std::vector<Decimal> amounts(db::Table& t, const char* field) {
  std::vector<Decimal> out;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number(field));
  return out;
}

// Character fields come back padded to their width; cutting the trailing blanks lets an unfilled
// column compare equal to "".
std::vector<std::string> rows(db::Table& t, const char* field) {
  std::vector<std::string> out;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(std::string(text::trimRight(t.text(field))));
  return out;
}

// Keeps the required order: sumJournal puts the turnovers into the chart, computeProfitLoss turns
// them into the result. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value.
ProfitLoss run(ProfitLossFirm& f, const ProfitLossOptions& o) {
  db::Table& chart = f.table("rozvrh");
  EXPECT_EQ(sumJournal(f.s, chart, f.table("denik"), untilYearEnd()), SumOutcome::Done);
  return computeProfitLoss(f.s, chart, o, f.dir.path());
}

TEST(AccountSides, KindsAndTheirGrowingSide) {
  EXPECT_EQ(growthOf("N"), Growth::Debit);
  EXPECT_EQ(growthOf("2"), Growth::Debit);
  EXPECT_EQ(growthOf("A"), Growth::Debit);
  EXPECT_EQ(growthOf("V"), Growth::Credit);
  EXPECT_EQ(growthOf("1"), Growth::Credit);
  EXPECT_EQ(growthOf("P"), Growth::Credit);
  EXPECT_EQ(growthOf(" "), Growth::None);
  // The arguments are kind, opening, debit and credit. Kind "1" grows on the credit side, 5 + 10 -
  // 2 = 13; kind "2" grows on the debit side, 5 + 2 - 10 = -3.
  EXPECT_EQ(finalBalance("1", Decimal(5), Decimal(2), Decimal(10)), Decimal(13));
  EXPECT_EQ(finalBalance("2", Decimal(5), Decimal(2), Decimal(10)), Decimal(-3));
}

// Costs of 1200 against revenues of 1000 give -200. The postings on 311.00 balance them but, as
// that is an asset account, add nothing to the result.
TEST(ProfitLoss, ALossIsStoredOnTheResultAccountItCreates) {
  ProfitLossFirm f;
  f.account("501.00", "N");
  f.account("602.00", "V");
  f.account("311.00", "A");
  f.posting(Decimal(1200), "501.00", "311.00");
  f.posting(Decimal(1000), "311.00", "602.00");
  const ProfitLoss pl = run(f, analyticToDate());
  EXPECT_EQ(pl.result(), Decimal(-200));
  EXPECT_EQ(f.s.values().text("qnadpzis"), "Ztráta: ");
  // The sign is carried by the heading here: `ccelkem` holds the bare 200, while the result
  // account keeps -200 in its `dal`.
  EXPECT_EQ(f.s.values().number("ccelkem"), Decimal(200));
  EXPECT_EQ(f.s.values().number("qnakl"), Decimal(1200));
  EXPECT_EQ(f.stored("710.00", "dal"), Decimal(-200));
  EXPECT_EQ(f.stored("501.00", "md"), Decimal(1200));
  db::Table& chart = f.table("rozvrh");
  // The test never entered 710.00, so finding it shows that the calculation added the row, with a
  // name and with no kind, tax flag or side.
  ASSERT_TRUE(chart.locate([&](const db::Row& r) { return text::trim(r.text(chart.field("ucet"))) == "710.00"; }));
  EXPECT_EQ(text::trimRight(chart.text("nazev")), "Výsledek hospodaření");
  for (const char* field : {"druh", "vyslrozv", "stranazu"}) EXPECT_EQ(text::trim(chart.text(field)), "") << field;

  // Equal totals are a loss of 0 too.
  f.posting(Decimal(200), "311.00", "602.00");
  // Now 710.00 exists already and its `dal` has to go from -200 to 0, with revenues of 1000 + 200
  // against costs of 1200.
  run(f, analyticToDate());
  EXPECT_EQ(f.s.values().text("qnadpzis"), "Ztráta: ");
  EXPECT_EQ(f.s.values().number("ccelkem"), Decimal(0));
  EXPECT_EQ(f.stored("710.00", "dal"), Decimal(0));
}

// The chart's turnovers and result that cannot be stored (a row another
// user saved meanwhile) go to the error handler, the chart selected and its
// rows still pending in this user's buffer; nothing is forced over the other.
TEST(ProfitLoss, AChartRowSavedMeanwhileByAnotherUserIsReported) {
  ProfitLossFirm f;
  f.account("501.00", "N");
  f.account("602.00", "V");
  f.posting(Decimal(5), "501.00", "602.00");
  db::Table& chart = f.table("rozvrh");
  // Leaves 501.00's debit of 5 pending in this session's buffer; it is computeProfitLoss that
  // tries to store it.
  ASSERT_EQ(sumJournal(f.s, chart, f.table("denik"), untilYearEnd()), SumOutcome::Done);
  {
    // The second workspace commits to the same row and closes at the end of the block. What the
    // store then meets is a row changed since it was read, not one held by a lock.
    db::Workspace other;
    db::Table& t = other.open(f.dir / "rozvrh.dbf", "rozvrh_jinde");
    t.goTop();
    t.set("md", db::Value(Decimal(99)));
    ASSERT_TRUE(t.commit().ok);
  }
  // The dialogs fail the test on any question or waiting message.
  EXPECT_THROW(computeProfitLoss(f.s, chart, analyticToDate(), f.dir.path()), db::DbError);
  EXPECT_EQ(f.s.data().selected(), &chart);
  EXPECT_TRUE(chart.hasChanges());
  // The other user's 99 stays in the file, and the result account of the failed store is not there
  // either.
  EXPECT_EQ(f.stored("501.00", "md"), Decimal(99));
  EXPECT_FALSE(f.storedExists("710.00"));
  // Once the chart can be stored, the same store keeps everything.
  chart.revert();
  // The revert dropped the pending turnovers, so they must be summed again. This time 5 replaces
  // the 99, and costs of 5 against revenues of 5 give 0.
  ASSERT_EQ(sumJournal(f.s, chart, f.table("denik"), untilYearEnd()), SumOutcome::Done);
  EXPECT_EQ(computeProfitLoss(f.s, chart, analyticToDate(), f.dir.path()).result(), Decimal(0));
  EXPECT_EQ(f.stored("501.00", "md"), Decimal(5));
  EXPECT_TRUE(f.s.data().isOpen("qpraso"));
}

// The parent-group codes that cannot be stored in the work table are reported.
TEST(ProfitLoss, GroupCodesThatCannotBeStoredAreReported) {
  ProfitLossFirm f;
  f.account("501.00", "N", {}, {}, "D", "V501");
  f.account("602.00", "V", {}, {}, "D", "V602");
  f.posting(Decimal(10), "501.00", "602.00");
  db::Table& chart = f.table("rozvrh");
  ASSERT_EQ(sumJournal(f.s, chart, f.table("denik"), untilYearEnd()), SumOutcome::Done);
  ProfitLossOptions o = analyticToDate();
  o.qmain = kCustomerIvb;  // its work table carries the group codes
  computeProfitLoss(f.s, chart, o, f.dir.path());
  db::Table& qpraso = f.s.data().get("qpraso");
  ASSERT_TRUE(qpraso.structure().has("uctns"));
  // A copy of the name, which the hook below also captures by value, so it does not depend on the
  // table afterwards.
  const std::string file = qpraso.fileName();
  // Installed only after computeProfitLoss has written the work table. It fails writes to that one
  // file, so the chart and the other tables can still be stored and the error must come from
  // saving the codes.
  f.io = [file](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && path == file) throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal", EIO);
  };
  EXPECT_THROW(consolidateByGroupCodes(f.s, chart, qpraso, f.dir.path()), db::DbError);
  // Lifts the failure again, so that later writes to the work table go through; the codes are
  // expected to be still pending in its buffer.
  f.io = nullptr;
  EXPECT_TRUE(qpraso.hasChanges());
}

TEST(ProfitLoss, CostsAndRevenuesSideBySideInTheWorkTable) {
  ProfitLossFirm f;
  for (const char* a : {"501.00", "502.00", "518.100"}) f.account(a, "N");
  f.account("602.00", "V");
  f.posting(Decimal(1), "501.00", "602.00");
  f.posting(Decimal(2), "502.00", "602.00");
  f.posting(Decimal(4), "518.100", "602.00");
  run(f, analyticToDate());
  db::Table& qpraso = f.s.data().get("qpraso");
  EXPECT_EQ(f.s.data().selected(), &qpraso);
  // A long analytic account stays whole in its column.
  EXPECT_EQ(rows(qpraso, "uctn"), (std::vector<std::string>{"501.00", "502.00", "518.100"}));
  // The table is as long as its longer side, three rows here; the shorter side is filled up with
  // blank accounts.
  EXPECT_EQ(rows(qpraso, "uctv"), (std::vector<std::string>{"602.00", "", ""}));
  EXPECT_EQ(f.s.values().number("qvyko"), Decimal(7));
  // With `qmain` left alone the table has no column for the parent group's codes; the kCustomerIvb
  // case above has one.
  EXPECT_FALSE(qpraso.structure().has("uctns"));
}

TEST(ProfitLoss, ListingsAnalyticSyntheticAndWithoutZeroAccounts) {
  ProfitLossFirm f;
  f.account("501.10", "N", "Spotřeba materiálu");
  f.account("501.20", "N", "Spotřeba drobného");
  f.account("502.10", "N", "Energie");
  f.account("504.00", "N", "Prodané zboží");
  f.account("602.00", "V", "Tržby");
  f.posting(Decimal(100), "501.10", "602.00");
  f.posting(Decimal(50), "501.20", "602.00");
  f.posting(Decimal(30), "502.10", "602.00");
  ProfitLossOptions synthetic = analyticToDate();
  synthetic.analytic = false;
  // Accounts are grouped by their first three characters: 501.10 and 501.20 become 501 with 100 +
  // 50 = 150, under the name of the first of them.
  synthetic.groupLength = 3;
  ProfitLoss pl = run(f, synthetic);
  ASSERT_EQ(pl.costs.size(), 3u);
  EXPECT_EQ(pl.costs[0].account, "501");
  EXPECT_EQ(pl.costs[0].amount, Decimal(150));
  EXPECT_EQ(pl.costs[0].name, "Spotřeba materiálu");
  EXPECT_EQ(pl.costs[1].account, "502");
  EXPECT_EQ(pl.costs[2].amount, Decimal(0));  // groups are listed also when 0

  // Of the four analytic accounts only 504.00 has no amount, so this listing has three rows and
  // the full one four.
  ProfitLossOptions nonZero = analyticToDate();
  nonZero.nonZeroOnly = true;
  const ProfitLoss without = run(f, nonZero);
  EXPECT_EQ(without.costs.size(), 3u);
  // The journal is summed a second time over the same chart. Equal cost totals show both that a
  // dropped zero row takes nothing away and that turnovers are replaced, not added up from run to
  // run.
  const ProfitLoss all = run(f, analyticToDate());
  EXPECT_EQ(all.costs.size(), 4u);
  EXPECT_EQ(without.costTotal, all.costTotal);
}

TEST(ProfitLoss, OpeningBalancesByModeAndTheDailyOpeningAccount) {
  ProfitLossFirm f;
  // Entered before 501.00, yet the costs are listed by account number, so index 0 below is 501.00
  // and index 1 is 551.00.
  f.account("551.00", "N", "Odpisy", Decimal::parse("10.5").value());
  f.account("501.00", "N", "Materiál", Decimal(1000));
  ProfitLossOptions period = analyticToDate();
  period.period = true;
  period.from = Date::ymd(2024, 1, 1);
  // Both end days count, which makes the 31 days that the daily opening of 551.00 is multiplied
  // by.
  period.to = Date::ymd(2024, 1, 31);
  period.dailyOpening = true;
  ProfitLoss pl = run(f, period);
  EXPECT_EQ(pl.costs[0].amount, Decimal(0));    // 501.00: no opening in the period
  EXPECT_EQ(pl.costs[1].amount, Decimal(325));  // 10.5 × 31, the fraction dropped
  period.dailyOpening = false;
  // Without the daily rule 551.00 is treated like the other accounts, and a period leaves its
  // opening out.
  EXPECT_EQ(run(f, period).costs[1].amount, Decimal(0));
  // Outside period mode the opening balance enters in full: 501.00 has no posting, so its 1000 is
  // the opening alone.
  EXPECT_EQ(run(f, analyticToDate()).costs[0].amount, Decimal(1000));
}

TEST(ProfitLoss, TheLoginListOfTheDailyOpeningRule) {
  SharedValues v;
  v.set("QDENNIPOC", std::string("PRESKAN"));
  // The list holds just PRESKAN, yet "preskan2" passes, so equality is not required; letter case
  // and surrounding blanks do not matter either.
  for (auto [login, expected] : {std::pair{"PRESKAN", true}, {"preskan2", true}, {" Preskan ", true},
                                 {"NOVAK", false}, {"", false}}) {
    v.set("qloginjm", std::string(login));
    EXPECT_EQ(readProfitLossOptions(v, 0).dailyOpening, expected) << login;
  }
}

TEST(ProfitLoss, ChartSelectionByPartTaxAndMask) {
  struct Case {
    const char* what;
    ChartSelection sel;
    const char* account;
    const char* kind;
    const char* tax;
    bool passes;
  };
  // The untouched defaults mean the total result: no class 9 and no kinds "1" and "2". The other
  // selections change only what their case is about.
  ChartSelection total;
  ChartSelection operating;
  operating.part = ResultPart::Operating;
  ChartSelection financial;
  financial.part = ResultPart::Financial;
  ChartSelection extraordinary;
  extraordinary.part = ResultPart::Extraordinary;
  ChartSelection intra = total;
  intra.intraCompany = true;
  ChartSelection tax;
  tax.taxOnly = true;
  ChartSelection balanceKinds;
  balanceKinds.kinds = "VN12";
  ChartSelection mask;
  // The mask is laid over the account from its fifth character, after the dot: "1XXXXX" keeps
  // 501.10 and drops 501.20, and an X accepts whatever stands there.
  mask.analytic = true;
  mask.mask = "1XXXXX";
  ChartSelection xMask = mask;
  xMask.mask = "XX1XXX";
  // Several rows differ in a single setting, so a failure points to it: 901.00 turns on
  // `intraCompany`, 513.00 of kind "2" on `kinds`, and 513.00 of kind "N" on its tax flag.
  const Case cases[] = {
      {"operating keeps 501", operating, "501.00", "N", "D", true},
      {"operating keeps 602", operating, "602.00", "V", "D", true},
      {"operating drops 561", operating, "561.00", "N", "D", false},
      {"operating drops 581", operating, "581.00", "N", "D", false},
      {"operating drops 591", operating, "591.00", "N", "D", false},
      {"operating drops 663", operating, "663.00", "V", "D", false},
      {"operating drops 688", operating, "688.00", "V", "D", false},
      {"operating drops 691", operating, "691.00", "V", "D", false},
      {"operating drops class 8", operating, "801.00", "N", "D", false},
      {"total drops class 9", total, "901.00", "V", "D", false},
      {"intra-company keeps class 9", intra, "901.00", "V", "D", true},
      {"financial keeps 562", financial, "562.00", "N", "D", true},
      {"financial drops 501", financial, "501.00", "N", "D", false},
      {"extraordinary keeps 688", extraordinary, "688.00", "V", "D", true},
      {"kinds 1 and 2 not in profit and loss", total, "513.00", "2", "D", false},
      {"kinds 1 and 2 in the balance sheet's", balanceKinds, "513.00", "2", "D", true},
      {"an asset is no cost", total, "501.00", "A", "D", false},
      {"tax drops flag V", tax, "513.00", "N", "V", false},
      {"tax keeps flag D", tax, "513.00", "N", "D", true},
      {"mask 1XXXXX keeps fifth 1", mask, "501.10", "N", "D", true},
      {"mask 1XXXXX drops fifth 2", mask, "501.20", "N", "D", false},
      {"mask XX1XXX asks nothing", xMask, "501.20", "N", "D", true},
  };
  for (const Case& c : cases) EXPECT_EQ(chartRowPasses(c.sel, c.account, c.kind, c.tax), c.passes) << c.what;
}

TEST(ProfitLoss, ASheetAsAnotherProgramReadsIt) {
  ProfitLossFirm f;
  test::requireOpenpyxl(f.dir.path());
  for (const char* a : {"501.00", "502.00", "503.00"}) f.account(a, "N");
  f.account("602.00", "V");
  f.posting(Decimal(10), "501.00", "602.00");
  run(f, analyticToDate());
  f.s.values().set("hlavicka", std::string("CELKOVÝ  HOSPODÁŘSKÝ  VÝSLEDEK"));
  f.s.values().set("qfirma", std::string("Alfa s.r.o."));
  const auto file = f.dir / "vysledovka.xlsx";
  // The workbook is made from the work table left by run() and from the shared values, so the
  // heading and the firm have to be set before this call.
  ASSERT_TRUE(writeProfitLossWorkbook(f.s.data().get("qpraso"), f.s.values(), file).ok);
  // The sheet comes back as one line for each filled cell. Data starts in row 7; three accounts
  // end in row 9, and the sums in row 12 still reach down to row 11. G13 is revenues less costs.
  const std::string sheet = test::readXlsx(file, f.dir.path());
  for (const char* line : {"A1 text \"CELKOVÝ  HOSPODÁŘSKÝ  VÝSLEDEK\"", "F1 text \"Firma : Alfa s.r.o.\"",
                           "C12 formula \"=SUM(C7:C11)\"", "G12 formula \"=SUM(G7:G11)\"",
                           "G13 formula \"=G12-C12\"", "A7 text \"501.00\"", "C7 number 10 | #0.00"})
    EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
  // There is one revenue account, so the second row's revenue amount must be an empty cell, not a
  // 0. The blank after G8 keeps the search to that cell.
  EXPECT_EQ(sheet.find("G8 "), std::string::npos) << sheet;
}

TEST(ProfitLoss, ConsolidationByTheParentGroupsAccounts) {
  ProfitLossFirm f;
  f.account("501.00", "N", {}, {}, "D", "V501");
  f.account("502.00", "N", {}, {}, "D", "V502");
  // Shares its code with 501.00, so their amounts must merge into one row: 10 + 30 = 40 under
  // V501.
  f.account("503.00", "N", {}, {}, "D", "V501");
  f.account("601.00", "V", {}, {}, "D", "V601");
  f.account("602.00", "V", {}, {}, "D", "V602");
  f.account("604.00", "V", {}, {}, "D", "");
  f.account("311.00", "A");
  f.posting(Decimal(10), "501.00", "311.00");
  f.posting(Decimal(20), "502.00", "311.00");
  f.posting(Decimal(30), "503.00", "311.00");
  f.posting(Decimal(1), "311.00", "601.00");
  f.posting(Decimal(2), "311.00", "602.00");
  f.posting(Decimal(4), "311.00", "604.00");
  run(f, analyticToDate());
  // Has to be announced before the call, as the dialogs fail the test on a message they do not
  // expect. It is raised for 604.00, the one revenue account without a code.
  f.dialogs.expect("604.00          4.00 kč, nemá účet VELMONT, bude načten bez účtu !", Icon::Information, {kOk},
                   kOk);
  db::Table& t = consolidateByGroupCodes(f.s, f.table("rozvrh"), f.s.data().get("qpraso"), f.dir.path());
  EXPECT_EQ(rows(t, "uctns"), (std::vector<std::string>{"V501", "V502", ""}));
  EXPECT_EQ(amounts(t, "nakl"), (std::vector<Decimal>{40, 20, 0}));
  // Rows are ordered by code and the blank one sorts first: it carries the 4 of 604.00, which is
  // kept in spite of the message. The blank third row on the cost side is mere filling, with
  // amount 0.
  EXPECT_EQ(rows(t, "uctvs"), (std::vector<std::string>{"", "V601", "V602"}));
  EXPECT_EQ(amounts(t, "vyko"), (std::vector<Decimal>{4, 1, 2}));
  EXPECT_EQ(f.s.values().number("qnakl"), Decimal(60));
  EXPECT_EQ(f.s.values().number("qvyko"), Decimal(7));
  // Again without a sign: revenues of 7 less costs of 60 are a loss of 53.
  EXPECT_EQ(f.s.values().number("ccelkem"), Decimal(53));
  EXPECT_EQ(f.s.values().text("qnadp"), "Dle účtů Velmont - konsolidace");
  EXPECT_TRUE(f.s.data().isOpen("qpraso"));
}

}  // namespace
}  // namespace obr::outputs

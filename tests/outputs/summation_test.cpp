// The journal summed into the chart's turnover columns.

#include "outputs/summation.h"

#include <gtest/gtest.h>

#include "profit_loss_firm.h"
#include "runtime/db/workspace.h"

namespace obr::outputs {
namespace {

using test::ProfitLossFirm;

const std::vector<std::string> kOkCancel{kOk, kCancel};

// Walks the chart from the top and leaves it standing on the row it found. A missing account fails
// the test and yields a zero, so the caller can go on.
Decimal column(db::Table& chart, const std::string& ucet, const char* field) {
  for (bool ok = chart.goTop(); ok; ok = chart.skip(1))
    if (text::trim(chart.text("ucet")) == ucet) return chart.number(field);
  ADD_FAILURE() << "no chart row " << ucet;
  return Decimal();
}

// Selects without a period: there is no lower bound, and rows count up to the end of 2024.
JournalSelection everything() {
  JournalSelection sel;
  sel.to = Date::ymd(2024, 12, 31);
  return sel;
}

TEST(Summation, DebitAndCreditTurnoversPerAccount) {
  ProfitLossFirm f;
  f.account("501.00", "N");
  f.account("321.00", "P");
  f.account("395.00", "A");
  f.posting(Decimal(100), "501.00", "321.00");
  f.posting(Decimal(50), "501.00", "321.00");
  f.posting(Decimal(30), "321.00", "501.00");
  // One row with the same account on both sides has to count in both of its columns.
  f.posting(Decimal(7), "395.00", "395.00");
  db::Table& chart = f.table("rozvrh");
  ASSERT_EQ(sumJournal(f.s, chart, f.table("denik"), everything()), SumOutcome::Done);
  EXPECT_EQ(column(chart, "501.00", "md"), Decimal(150));
  EXPECT_EQ(column(chart, "501.00", "dal"), Decimal(30));
  EXPECT_EQ(column(chart, "395.00", "md"), Decimal(7));
  EXPECT_EQ(column(chart, "395.00", "dal"), Decimal(7));
  EXPECT_EQ(f.dialogs.statuses.back(), " Provádím sumarizaci deníku, prosím, čekejte... ");
}

TEST(Summation, AMissingAccountIsAskedOncePerSideAndOkLeavesItOut) {
  ProfitLossFirm f;
  f.account("501.00", "N");
  f.account("321.00", "P");
  // Three rows on the same missing account raise one question, since the dialog below is expected
  // once.
  for (int i = 0; i < 3; ++i) f.posting(Decimal(10), "999.99", "321.00");
  f.posting(Decimal(5), "501.00", "321.00");
  f.dialogs.expect("Účet 999.99     není v účtovém rozvrhu, nebude započítán", Icon::Question, kOkCancel, kOk,
                   "Kontrola účtů");
  db::Table& chart = f.table("rozvrh");
  ASSERT_EQ(sumJournal(f.s, chart, f.table("denik"), everything()), SumOutcome::Done);
  EXPECT_EQ(column(chart, "501.00", "md"), Decimal(5));
  // Leaving out the debit side does not drop the row: 321.00 still gets 3 x 10 + 5 = 35 on its
  // credit side.
  EXPECT_EQ(column(chart, "321.00", "dal"), Decimal(35));
}

TEST(Summation, CancelTakesEveryTurnoverBackAndStoresNothing) {
  ProfitLossFirm f;
  f.account("501.00", "N");
  f.account("602.00", "V");
  // Turnovers stored by an earlier output stay as they were on disk.
  db::Table& chart = f.table("rozvrh");
  chart.goTop();
  // The top row is 501.00. Its 11 is committed, so it differs both from zero and from the 10 the
  // summation would put there, and a wrong restore is noticed.
  chart.set("md", db::Value(Decimal(11)));
  ASSERT_TRUE(chart.commit().ok);
  f.posting(Decimal(10), "501.00", "602.00");
  f.posting(Decimal(10), "999.99", "602.00");
  f.dialogs.expect("Účet 999.99     není v účtovém rozvrhu, nebude započítán", Icon::Question, kOkCancel, kCancel,
                   "Kontrola účtů");
  EXPECT_EQ(sumJournal(f.s, chart, f.table("denik"), everything()), SumOutcome::Cancelled);
  // Nothing may remain pending, or a later commit of the chart would store turnovers of a
  // cancelled output.
  EXPECT_FALSE(chart.hasChanges());
  EXPECT_EQ(column(chart, "501.00", "md"), Decimal(11));
  EXPECT_EQ(column(chart, "602.00", "dal"), Decimal(0));
}

TEST(Summation, OnlySelectedRowsCountAndTheJournalStaysAsItWas) {
  ProfitLossFirm f;
  f.account("501.00", "N");
  f.account("602.00", "V");
  // The amounts are powers of two, so a sum tells exactly which rows were counted: 11 can only be
  // 1 + 2 + 8.
  f.posting(Decimal(1), "501.00", "602.00", Date::ymd(2024, 1, 5), "A1", "Nájem leden");
  f.posting(Decimal(2), "501.00", "602.00", Date::ymd(2024, 1, 20), "B1", "nájem");
  f.posting(Decimal(4), "501.00", "602.00", Date::ymd(2024, 2, 3), "", "Energie");
  f.posting(Decimal(8), "501.00", "602.00", Date::ymd(2023, 12, 31), "A2", "Starý NÁJEM");
  db::Table& denik = f.table("denik");
  // An order and a position unlike the usual ones, so that the checks in the loop can tell whether
  // the summation puts both back.
  denik.setOrder("castka");
  denik.go(3);
  struct Case {
    const char* what;
    JournalSelection sel;
    int expected;
  };
  auto period = [](Date from, Date to) {
    JournalSelection s;
    s.period = true;
    s.from = from;
    s.to = to;
    return s;
  };
  // The period flag stays off here, so January 2024 is just an upper bound and the row of December
  // 2023 counts too.
  JournalSelection toDate;
  toDate.to = Date::ymd(2024, 1, 31);
  JournalSelection mask = period(Date(), Date::ymd(2024, 12, 31));
  mask.centreMode = JournalSelection::Centre::Mask;
  // The first character must match and the stars stand for anything, so A1 and A2 count: 1 + 8.
  mask.centre = "A***";
  JournalSelection blank = period(Date(), Date::ymd(2024, 12, 31));
  blank.centreMode = JournalSelection::Centre::Blank;
  JournalSelection code = period(Date(), Date::ymd(2024, 12, 31));
  code.centreMode = JournalSelection::Centre::Code;
  // The code comes padded to four characters, as from a list, and still has to match centre B1.
  code.centre = "B1  ";
  JournalSelection words = period(Date(), Date::ymd(2024, 12, 31));
  // Matches "Nájem", "nájem" and "NÁJEM", so the ignoring of case has to cover accented letters as
  // well.
  words.text = "NÁJEM";
  const Case cases[] = {
      {"period of January", period(Date::ymd(2024, 1, 1), Date::ymd(2024, 1, 31)), 1 + 2},
      {"period with an empty from-date", period(Date(), Date::ymd(2024, 1, 31)), 1 + 2 + 8},
      {"to date", toDate, 1 + 2 + 8},
      {"centre mask A***", mask, 1 + 8},
      {"only without a centre", blank, 4},
      {"centre picked from the list", code, 2},
      {"text in the description, case ignored", words, 1 + 2 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::Table& chart = f.table("rozvrh");
    // The same chart serves all the cases, so each summation must start from zero. If January's 3
    // stayed, the next case would give 14 instead of 11.
    ASSERT_EQ(sumJournal(f.s, chart, denik, c.sel), SumOutcome::Done);
    EXPECT_EQ(column(chart, "501.00", "md"), Decimal(c.expected));
    EXPECT_EQ(text::upper(denik.order()), "CASTKA");
    EXPECT_EQ(denik.recno(), 3);
    // A filter left on the journal would hide rows from whoever uses the table next.
    EXPECT_FALSE(denik.filter());
  }
}

TEST(Summation, ConsolidationSumsTheFirmsOfTheGroup) {
  ProfitLossFirm f;  // the current firm "P1" lives in f.dir
  f.account("501.00", "N");
  f.account("602.00", "V");
  f.posting(Decimal(1), "501.00", "602.00");
  const std::filesystem::path root = f.dir / "root";
  data::createMissingTables(data::Folder::Root, root, &f.clock);
  f.s.values().set("qroot", root.string() + "/");
  f.s.values().set("qdirfir", std::string("P1"));
  {
    // A workspace of its own prepares the other firms' files and is gone before the consolidation
    // opens them.
    db::Workspace ws;
    db::Table& firms = ws.open(root / "U2USER.dbf", "u2user");
    // Group A holds P1, P2 and P4, group B just P3, and P5 and P6 have a blank mark.
    for (auto [folder, group] : {std::pair{"P1", "A"}, {"P2", "A"}, {"P3", "B"}, {"P4", "A"}, {"P5", ""}, {"P6", ""}}) {
      firms.appendBlank();
      firms.set("qdirfir", db::Value(folder));
      firms.set("qoznfir", db::Value(group));
    }
    ASSERT_TRUE(firms.commit().ok);
    // P2 gets 10, P3 100 and P6 1000, so each digit of a sum shows which firm was counted.
    int amount = 10;
    for (const char* folder : {"P2", "P3", "P6"}) {
      data::createMissingTables(data::Folder::Firm, root / folder, &f.clock);
      db::Table& denik = ws.open(root / folder / "DENIK.dbf", "d");
      denik.appendBlank();
      denik.set("castka", db::Value(amount));
      denik.set("md", db::Value("501.00"));
      denik.set("dal", db::Value("602.00"));
      denik.set("datum", db::Value(Date::ymd(2024, 3, 1)));
      ASSERT_TRUE(denik.commit().ok);
      // The alias is freed for the next firm's journal.
      ws.close("d");
      amount *= 10;
    }
  }
  // P4 of the group has no journal: it is named and passed over.
  f.dialogs.expect("Firma P4 nemá účetní deník, do kumulace se nezapočítá.", Icon::Information, {kOk}, kOk);
  db::Table& chart = f.table("rozvrh");
  db::Table& denik = f.table("denik");
  ASSERT_EQ(sumConsolidated(f.s, chart, denik, everything()), SumOutcome::Done);
  // The current firm's 1 and P2's 10. P3 belongs to another group and P4 has no journal.
  EXPECT_EQ(column(chart, "501.00", "md"), Decimal(1 + 10));
  // The journals of the other firms must not take over the current one's alias or stay open; just
  // the chart and this journal remain.
  EXPECT_EQ(&f.s.data().get("denik"), &denik);
  EXPECT_EQ(f.s.data().aliases().size(), 2u);

  // A firm with a blank mark is consolidated with the others of a blank mark.
  f.s.values().set("qdirfir", std::string("P5"));
  ASSERT_EQ(sumConsolidated(f.s, chart, denik, everything()), SumOutcome::Done);
  // The journal passed in still counts with its 1, and P6 adds 1000. The sum of the first run is
  // not carried over.
  EXPECT_EQ(column(chart, "501.00", "md"), Decimal(1 + 1000));
}

}  // namespace
}  // namespace obr::outputs

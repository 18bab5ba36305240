// Jobs against the journal: the actuals of one job with its totals, the
// margin, the refresh of every job, deleting a job and the check of the
// journal against the job accounts with a job account's rows and export.
#include "journal/jobs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "journal/job_entry.h"
#include "posting_firm.h"
#include "runtime/audit.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::journal;

namespace {

using Seed = std::vector<data::SeedRow>;

Value D(const char* s) { return Value(*Decimal::parse(s)); }
Value T(const char* s) { return Value(std::string(s)); }

// The defaults fit the refresh test: 1 February 2024 lies inside its period, and "01" is the
// centre of J1 and J3, so a posting made without them is in the period and raises no centre
// message.
data::SeedRow posting(const char* job, const char* debit, const char* credit, const char* amount,
                      Date date = Date::ymd(2024, 2, 1), const char* centre = "01") {
  return {{"ciszak", T(job)}, {"md", T(debit)},   {"dal", T(credit)},
          {"castka", D(amount)}, {"datum", Value(date)}, {"stredisko", T(centre)}};
}

// Does not set zskut, so an actual read back from it was written by the code under test. The three
// amounts reach different rows of the totals: plan in row 1, planBefore in row 4, actualBefore in
// row 5.
data::SeedRow account(const char* job, const char* acc, const char* kind, const char* plan = "0",
                      const char* planBefore = "0", const char* actualBefore = "0") {
  return {{"zcislo", T(job)},       {"zucet", T(acc)},           {"nakvyn", T(kind)},
          {"zplan", D(plan)},       {"zplanm", D(planBefore)},   {"zskutm", D(actualBefore)}};
}

class Jobs : public ::testing::Test, public test::PostingFirm {
 protected:
  // Has to be called before the code that shows the message, since it scripts the answer in
  // advance.
  void wait(const std::string& text) { dialogs.expect(text, Icon::Information, {kOk}, kOk); }
  // The actual of each job account, "job account kind=actual", in record order.
  std::vector<std::string> actuals() {
    std::vector<std::string> out;
    db::Table& z = table("zakucty");
    // computeJobActuals leaves zakucty limited to one job, so whole() is needed to reach the other
    // jobs' rows too. The keeper puts the place back at the end of the scope, which lets the first
    // test still find the pointer past the end after calling actuals().
    db::KeepPlace keep(z);
    keep.whole();
    z.scan([&](db::Table& t) {
      out.push_back(std::string(text::trim(t.text("zcislo"))) + " " + std::string(text::trim(t.text("zucet"))) + " " +
                    t.text("nakvyn") + "=" + t.number("zskut").toString(2));
    });
    return out;
  }
  // The amounts of the visible rows of a table.
  std::vector<std::string> amounts(const std::string& alias) {
    std::vector<std::string> out;
    // Goes through the table's filter, unlike actuals(), so on the journal it shows exactly what a
    // filter lets through.
    table(alias).scan([&](db::Table& t) { out.push_back(t.number("castka").toString(2)); });
    return out;
  }
  std::string audit() {
    std::ifstream in(auditFile(s), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The literals in the tests are UTF-8, so the log's bytes have to be converted before they can
    // be searched.
    return text::toUtf8(ss.str());
  }
  void onJob(const char* number) {
    db::Table& z = table("zakazky");
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // pointer on no such job.
    ASSERT_TRUE(z.locate([&](const db::Row&) { return text::trim(z.text("zcislo")) == number; }));
  }
};

TEST_F(Jobs, ActualsTakeEachKindsSideAndFillTheTotals) {
  add("zakazky", {{{"zcislo", T("ZK77")}}, {{"zcislo", T("ZK78")}}});
  add("zakucty", {account("ZK77", "501.05", "N", "150", "10"), account("ZK77", "611.13", "N", "30"),
                  account("ZK77", "611.13", "U"), account("ZK77", "602.00", "V", "600", "0", "55"),
                  account("ZK77", "518.00", " "), account("ZK77", "611.12", "V", "0", "0", "9"),
                  account("ZK77", "611.81", "R", "0", "0", "4"), account("ZK78", "501.05", "N")});
  // 501.05 N takes the debit side: 100 from "zk77", matched in any case, and -1 make 99. 611.13 N
  // takes the credit side, 40, while 611.13 U takes the debit side, 7. The posting without a job
  // and the one of ZK78 count for no account of ZK77, and the 20 on 518.00 is lost because a blank
  // kind counts no side.
  add("denik", {posting("zk77", "501.05", "321.00", "100"), posting("ZK77", "395.00", "611.13", "40"),
                posting("ZK77", "611.13", "395.00", "7"), posting("ZK77", "311.00", "602.00", "500"),
                posting("ZK78", "501.05", "321.00", "1000"), posting("", "501.05", "321.00", "3"),
                posting("ZK77", "518.00", "321.00", "20"), posting("ZK77", "501.05", "321.00", "-1")});
  db::Table& denik = table("denik");
  // Hides the whole journal, so actuals other than zero prove that the calculation does not depend
  // on a filter left by a screen. The filter is gone afterwards and all eight postings are
  // visible.
  denik.setFilter([](const db::Row&) { return false; });
  onJob("ZK77");
  JobTotals t;
  ASSERT_TRUE(computeJobActuals(s, &t));
  EXPECT_EQ(actuals(), (std::vector<std::string>{"ZK77 501.05 N=99.00", "ZK77 611.13 N=40.00", "ZK77 611.13 U=7.00",
                                                 "ZK77 602.00 V=500.00", "ZK77 518.00  =0.00", "ZK77 611.12 V=0.00",
                                                 "ZK77 611.81 R=0.00", "ZK78 501.05 N=0.00"}));
  // The columns are costs, revenues and revenues less costs. Planned costs are 150 + 30 = 180,
  // actual costs 99 + 40 = 139; the 7 of the U account enters neither column. Row 3 is row 2 less
  // row 1, and row 6 is row 5 less row 4. In row 5 the 9 of 611.12 V stands on both sides: costs 9
  // + 4 = 13, revenues 55 + 9 = 64.
  const char* expected[6][3] = {{"180", "600", "420"}, {"139", "500", "361"}, {"-41", "-100", "-59"},
                                {"10", "0", "-10"},    {"13", "64", "51"},    {"3", "64", "61"}};
  const ValueArray& qpole = s.values().array("qpole");
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 3; ++c) {
      EXPECT_EQ(t.at(r, c), *Decimal::parse(expected[r - 1][c - 1])) << r << "," << c;
      EXPECT_EQ(qpole.at(r, c).number(), t.at(r, c)) << r << "," << c;
    }
  EXPECT_EQ(denik.filter(), nullptr);
  EXPECT_EQ(denik.countVisible(), 8u);
  // The accounts shown are the job's, past their last row, and follow the job.
  db::Table& zakucty = table("zakucty");
  EXPECT_TRUE(zakucty.eof());
  EXPECT_EQ(zakucty.countVisible(), 7u);
  // Only the job pointer moves here, without a new calculation, so the filter on zakucty must read
  // the current job each time it is asked.
  onJob("ZK78");
  EXPECT_EQ(zakucty.countVisible(), 1u);
  EXPECT_EQ(s.data().selected()->alias(), "zakucty");
}

TEST_F(Jobs, AJobWithoutAccountsHasEighteenZeros) {
  add("zakazky", {{{"zcislo", T("E1")}}});
  add("denik", {posting("E1", "501.05", "321.00", "100")});
  ValueArray& qpole = s.values().array("qpole");
  // Fives in every cell would show up if the calculation skipped the array for a job without
  // accounts. The posting on E1 adds nothing, because amounts are summed through job accounts
  // only.
  qpole.fill(Value(Decimal(5)));
  onJob("E1");
  ASSERT_TRUE(computeJobActuals(s));
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(qpole.at(r, c).number(), Decimal()) << r << "," << c;
}

TEST(JobMargin, RoundsCapsAndIsHeldByItsField) {
  // The margin is (revenues - costs) / revenues in percent, to one place: 300 and 224 give 76 /
  // 300 = 25.3. Without revenues it is 0. A loss of 99 percent stays -99, but 100 against 300,
  // which is -200, becomes 999.
  struct Case {
    const char *revenues, *costs, *margin, *held;
  } cases[] = {{"0", "500", "0", "0"},           {"1000", "11000", "999", "999"}, {"300", "224", "25.3", "25"},
               {"1000", "905", "9.5", "9.5"},   {"100", "300", "999", "999"},    {"100", "199", "-99", "-99"},
               {"1000", "1095", "-9.5", "-10"}, {"1000", "0", "100", "100"}};
  for (const Case& c : cases) {
    const Decimal m = jobMargin(*Decimal::parse(c.revenues), *Decimal::parse(c.costs));
    EXPECT_EQ(m, *Decimal::parse(c.margin)) << c.revenues << " " << c.costs;
    // A field three characters wide with one decimal holds 9.5 whole, but 25.3 needs four
    // characters and drops to 25. The minus sign takes a character too, so -9.5 is held as -10.
    EXPECT_EQ(heldInField(m, 3, 1), *Decimal::parse(c.held)) << c.revenues << " " << c.costs;
  }
}

TEST_F(Jobs, RefreshAddsTemplateAccountsSumsThePeriodAndStoresTotals) {
  add("vzakucty", {{{"ucet", T("518.02")}, {"nakvyn", T("N")}}});
  add("zakazky", {{{"zcislo", T("J1")}, {"zstred", T("01")}},
                  {{"zcislo", T("J2")}, {"znakl", D("77")}, {"zmarze", D("9.5")}},
                  {{"zcislo", T("J3")}, {"zstred", T("01")}}});
  add("zakucty", {account("J1", "602.00", "V", "400"), account("j1", "611.13", "N", "0", "0", "6"),
                  account("J3", "602.00", "V")});
  // Each posting serves one outcome: XX is no job, 518.02 comes from the template, 518.03 is not
  // in it, the row of 2023 is outside the period, and centre 02 differs from J1's 01. The 11000 on
  // 325.00 and 398.00 touches no account of J3 and raises no message.
  add("denik", {posting("XX", "501.00", "321.00", "5"), posting("J1", "518.02", "321.00", "224"),
                posting("J1", "518.03", "321.00", "1"), posting("J1", "311.00", "602.00", "300"),
                posting("J1", "518.02", "321.00", "50", Date::ymd(2023, 12, 31)),
                posting("J1", "395.00", "611.13", "2", Date::ymd(2024, 1, 5), "02"),
                posting("J3", "311.00", "602.00", "1000"), posting("J3", "325.00", "398.00", "11000")});
  table("zakucty");
  s.values().set("datod", Value(Date::ymd(2024, 1, 1)));
  s.values().set("datdo", Value(Date::ymd(2024, 12, 31)));
  // Job numbers, accounts and centres stand at the journal's widths.
  const std::string j1 = "Čislo zakázky " + text::padRight("J1", 15);
  const std::string added = j1 + " účet " + text::padRight("518.02", 10) + " DOPLŇUJI DO ZAKUCTY";
  wait("Čislo zakázky " + text::padRight("XX", 15) + " neexistuje v zakazkách");
  // Expected once although two postings use 518.02: after the first of them the job has the
  // account.
  wait(added);
  wait(j1 + " účet " + text::padRight("518.03", 10) + " neexistuje v definici účtů");
  wait(j1 + " stredisko v DENIKU 02   středisko v zakazce 01  ");
  ASSERT_TRUE(refreshJobs(s));
  // 611.13 of "j1" is counted on the credit side; 518.02's row of 2023 added it but does not count.
  EXPECT_EQ(actuals(), (std::vector<std::string>{"J1 602.00 V=300.00", "j1 611.13 N=2.00", "J3 602.00 V=1000.00",
                                                 "J1 518.02 N=224.00"}));
  db::Table& zakazky = table("zakazky");
  onJob("J1");
  // Costs are 224 on 518.02 and 2 on 611.13, so the margin below is (300 - 226) / 300 = 24.7
  // percent.
  EXPECT_EQ(zakazky.number("znakl"), Decimal(226));
  EXPECT_EQ(zakazky.number("zvyno"), Decimal(300));
  EXPECT_EQ(zakazky.number("zvynop"), Decimal(400));
  EXPECT_EQ(zakazky.number("znaklmz"), Decimal(2));
  EXPECT_EQ(zakazky.number("znvyrmm"), Decimal(6));
  EXPECT_EQ(zakazky.number("zmarze"), Decimal(25));  // 24.7, held without its place
  onJob("J2");
  // J2 has no job accounts, so its stored totals must survive the refresh rather than be
  // overwritten with zeros.
  EXPECT_EQ(zakazky.number("znakl"), Decimal(77));
  EXPECT_EQ(zakazky.number("zmarze"), *Decimal::parse("9.5"));
  onJob("J3");
  EXPECT_EQ(zakazky.number("zmarze"), Decimal(100));
  // The log holds the account added and stays in the firm folder.
  db::Table& log = s.data().open(s.firmFolder() / "cdeniku.dbf", "log");
  // Of the four messages shown, only the added account is logged.
  ASSERT_EQ(log.recordCount(), 1u);
  log.goTop();
  EXPECT_EQ(text::trimRight(log.text("atext")), added);
}

TEST_F(Jobs, DeleteRefusesAJobWithAccountsAndAsksForOneWithout) {
  s.values().set("qloginjm", std::string("novak"));
  add("zakazky", {{{"zcislo", T("J1")}}, {{"zcislo", T("J9")}}});
  // The account is entered as "j1", so the refusal also proves that the case of the number does
  // not matter. Without that match the job would be deleted and its account left without a job.
  add("zakucty", {account("j1", "501.00", "N")});
  onJob("J1");
  wait(" Zakázka  J1         nejde zrušit neboť má již zadané účty .");
  EXPECT_FALSE(deleteJob(s));
  onJob("J9");
  dialogs.expect("Chceš opravdu zrušit zakázku J9         ?", Icon::Question, {kYes, kNo, kCancel}, kNo);
  EXPECT_FALSE(deleteJob(s));
  // After No, both jobs must still be there; only Yes removes one and writes the audit line.
  EXPECT_EQ(table("zakazky").countVisible(), 2u);
  dialogs.expect("Chceš opravdu zrušit zakázku J9         ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  EXPECT_TRUE(deleteJob(s));
  EXPECT_EQ(column("zakazky", "zcislo"), (std::vector<std::string>{"J1"}));
  EXPECT_NE(audit().find("novak  Rušení 1 zakázky v ZAKAKAZKY.DBF J9        "), std::string::npos) << audit();
}

TEST_F(Jobs, CheckOfAccountsKeepsRowsOnAccountsTheJobLacks) {
  add("zakazky", {{{"zcislo", T("J1")}}, {{"zcislo", T("J1X")}}});
  add("zakucty", {account("J1", "501.00", "N"), account("J1", "611.13", "U")});
  add("denik", {posting("J1", "518.02", "321.00", "1"), posting("j1", "501.00", "321.00", "2"),
                posting("J1", "395.00", "611.13", "3"), posting("J1", "611.13", "395.00", "4"),
                posting("J1X", "395.00", "611.13", "5"), posting("", "518.02", "321.00", "6")});
  db::Table& check = buildAccountCheck(s);
  // Kept are 1, as J1 has no 518.02, 5, as J1X has no accounts, and 4, where 611.13 stands on the
  // debit side although J1 has that account. The credit posting 3 is covered, 2 matches through
  // "j1", and 6 has no job to check.
  EXPECT_EQ(amounts("pdenik"), (std::vector<std::string>{"1.00", "4.00", "5.00"}));
  EXPECT_TRUE(std::filesystem::exists(s.firmFolder() / "pdenik.dbf"));
  (void)check;
  // The work table lives as a file in the firm folder, so closing the check must delete the file
  // as well.
  closeAccountCheck(s);
  EXPECT_FALSE(std::filesystem::exists(s.firmFolder() / "pdenik.dbf"));

  // The U account 611.13 lists its credit rows; its export also takes J1X's.
  onJob("J1");
  ASSERT_TRUE(computeJobActuals(s));
  db::Table& zakucty = table("zakucty");
  // The calculation leaves zakucty past its last row, so the account has to be located before the
  // next two calls, which work from the current job account.
  ASSERT_TRUE(zakucty.locate([&](const db::Row&) { return zakucty.text("nakvyn") == "U"; }));
  // The actual counts the debit side, 4, while the rows listed for the same account are its credit
  // side, 3.
  EXPECT_EQ(zakucty.number("zskut"), Decimal(4));
  buildJobAccountRows(s);
  EXPECT_EQ(amounts("pdenik"), (std::vector<std::string>{"3.00"}));
  filterJournalForExport(s);
  EXPECT_EQ(amounts("denik"), (std::vector<std::string>{"3.00", "5.00"}));
  ASSERT_TRUE(computeJobActuals(s));
  // The export leaves its filter on the journal; the next calculation removes it, so all six
  // postings are back.
  EXPECT_EQ(amounts("denik").size(), 6u);
}

TEST(JobSides, EachRuleHasItsOwnColumn) {
  // The counted and the listed side differ in two cases: U on 611.13 counts debit but lists
  // credit, and a blank kind counts nothing yet lists credit. Merging the two functions would
  // break one of these.
  struct Case {
    const char *kind, *account;
    JobSide counted, listed;
  } cases[] = {{"N", "501.05", JobSide::Debit, JobSide::Debit},   {"N", "611.13", JobSide::Credit, JobSide::Credit},
               {"N", "611.83", JobSide::Credit, JobSide::Credit}, {"V", "602.00", JobSide::Credit, JobSide::Credit},
               {"R", "121.00", JobSide::Credit, JobSide::Credit}, {"U", "123.00", JobSide::Debit, JobSide::Debit},
               {"U", "611.13", JobSide::Debit, JobSide::Credit},  {" ", "518.00", JobSide::None, JobSide::Credit}};
  for (const Case& c : cases) {
    EXPECT_EQ(countedSide(c.kind, c.account), c.counted) << c.kind << " " << c.account;
    EXPECT_EQ(listedSide(c.kind, c.account), c.listed) << c.kind << " " << c.account;
  }
  EXPECT_TRUE(jobNumberMatches("zk77", "ZK77", 10));
  // Only the first ten characters of a number are compared, so a longer number in the posting
  // still finds its job.
  EXPECT_TRUE(jobNumberMatches("ABCDEFGHIJKLMNO", "ABCDEFGHIJ", 10));
  EXPECT_FALSE(jobNumberMatches("ZK777", "ZK77", 10));
  // Two empty numbers do not match; otherwise postings without a job would be summed for a job
  // without a number.
  EXPECT_FALSE(jobNumberMatches("", "", 10));
  // Export compares beginnings, of the job as well as of the account: J1X begins with J1 and
  // 611.131 with 611.13. Kind N looks at the first of the two row accounts, even for 611.13, which
  // countedSide puts on the credit side.
  EXPECT_TRUE(exportRowMatches("J1X", "611.131", "395", "J1", "611.13", "N"));
  EXPECT_FALSE(exportRowMatches("J1X", "395", "611.13", "J1", "611.13", "N"));
  EXPECT_TRUE(exportRowMatches("J1", "611.13", "611.13", "J1", "611.13", "U"));
}

}  // namespace

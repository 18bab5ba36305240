// The earlier profit and loss: the journal into the chart, the work table
// with its total rows and the result account, the passes account by account
// and grouped, the runs of two centres in one table, the telvac centre
// rule, and the dialog's centre mask.

#include "earlier/outputs/profit_loss.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/tables.h"
#include "outputs/customers.h"
#include "outputs/profit_loss_firm.h"

using namespace obr;
using namespace obr::earlier::outputs;

namespace {

// The missing-account question offers both buttons; the answer scripted beside this set decides
// whether the sum goes on without the account or stops.
const std::vector<std::string> kOkCancel{kOk, kCancel};

// A work-table row in comparable form. The defaulted equality covers the four fields, so a whole
// table can be held against a literal vector.
struct Row {
  std::string account, name;
  Decimal amount;
  std::string centre;
  bool operator==(const Row&) const = default;
};

// Walks the table in its current order and so moves its record pointer. Account and name are
// trimmed but the centre is not, which is why expected rows spell it "1   " at its full width.
std::vector<Row> rows(db::Table& t) {
  std::vector<Row> out;
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    out.push_back({std::string(text::trim(t.text("uctn"))), std::string(text::trim(t.text("nazn"))),
                   t.number("nakl"), t.text("stre1")});
  return out;
}

// Binary mode keeps line ends untranslated, so two snapshots of a table file compare byte for
// byte.
std::string bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EarlierProfitLoss : public ::testing::Test {
 protected:
  // The chart the tests count on. 501.00 opens with 100 and the others with nothing, which is what
  // separates runs with and without the opening balance. 311.00, of kind A, serves as the
  // counter-account and appears in no profit and loss row.
  EarlierProfitLoss() {
    f.account("311.00", "A");
    f.account("501.00", "N", "Spotřeba materiálu", Decimal(100));
    f.account("501.10", "N", "Spotřeba drobná");
    f.account("518.00", "N", "Služby");
    f.account("602.00", "V", "Tržby za služby");
  }
  // Puts the journal's turnovers into the chart's md and dal. It has to run before compute(),
  // which reads the journal's sums from the chart.
  SumOutcome sum(const SumConditions& c = {}) { return u2sumdeb(f.s, chart(), f.table("denik"), c); }
  // Adds its rows to the work table if one is still open from an earlier run, so two calls in one
  // test collect in the same table.
  db::Table& compute(const ProfitLossConditions& c) { return u2vypovb(f.s, chart(), c, f.dir.path()); }
  db::Table& chart() { return f.table("rozvrh"); }
  // Reads the open chart, pending changes included, whereas f.stored() gives what has reached the
  // file; the tests use the pair to tell the two apart. It moves the chart's record pointer, and
  // an account not found fails the test.
  Decimal chartValue(const std::string& ucet, const char* field) {
    db::Table& t = chart();
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (text::trim(t.text("ucet")) == ucet) return t.number(field);
    ADD_FAILURE() << "no chart row " << ucet;
    return Decimal();
  }

  // Built anew for each test, as the framework constructs a fresh fixture every time, so postings
  // and chart changes do not carry over.
  test::ProfitLossFirm f;
};

// Amounts are debit less credit: costs of 800 come out positive, revenues of 1000 negative, and
// their sum of -200 is a profit.
TEST_F(EarlierProfitLoss, RevenuesLessCostsGiveTheTotalRowsAndTheResultAccount) {
  f.posting(Decimal(1000), "311.00", "602.00");
  f.posting(Decimal(800), "518.00", "311.00");
  ASSERT_EQ(sum(), SumOutcome::Done);
  EXPECT_EQ(f.stored("518.00", "md"), Decimal(800));  // the sums are stored
  // With period set the opening 100 of 501.00 is not counted, so that account is zero here and
  // nonZeroOnly drops it from the rows.
  db::Table& t = compute({.analytic = true, .period = true, .nonZeroOnly = true, .centre = "1   "});
  EXPECT_EQ(rows(t), (std::vector<Row>{{"518.00", "Služby", Decimal(800), "1   "},
                                       {"602.00", "Tržby za služby", Decimal(-1000), "1   "},
                                       {"5=", "CELKEM NÁKLADY", Decimal(800), "1   "},
                                       {"6=", "CELKEM VÝNOSY", Decimal(-1000), "1   "},
                                       {"=6+5", "ZTRÁTA - ZISK", Decimal(-200), "1   "}}));
  // The profit of -200 changes sign and goes to the credit side of the result account 710.00.
  EXPECT_EQ(chartValue("710.00", "dal"), Decimal(200));
  // Places the chart on 710.00 so that the two checks below read that row. The fixture did not add
  // the account; the run appended it, with a name but no kind.
  chart().locate([&](const db::Row& r) { return text::trim(r.text(chart().field("ucet"))) == "710.00"; });
  EXPECT_EQ(text::trim(chart().text("nazev")), "Hospodarsky vysledek");
  EXPECT_EQ(text::trim(chart().text("druh")), "");
  EXPECT_FALSE(f.storedExists("710.00"));  // left pending in the chart
  // A second run finds the account.
  ASSERT_TRUE(chart().commit());
  // A blank qpraso means no work table is held, so the next run starts its own instead of adding
  // to the first.
  f.s.values().set("qpraso", std::string(" "));
  (void)compute({.analytic = true, .period = true});
  // Counts through the whole chart rather than stopping at the first match, so a second 710.00 row
  // would show.
  int results = 0;
  for (bool ok = chart().goTop(); ok; ok = chart().skip(1)) results += text::trim(chart().text("ucet")) == "710.00";
  EXPECT_EQ(results, 1);
}

// The first sum stores 50 on 501.00. The second meets two unknown accounts; OK passes over the
// first and Cancel at the next abandons the whole sum, including what had already been added up.
TEST_F(EarlierProfitLoss, AMissingAccountIsAskedAboutAndCancelStoresNothing) {
  f.posting(Decimal(50), "501.00", "311.00");
  ASSERT_EQ(sum(), SumOutcome::Done);
  // Taken after a successful sum, so the later comparison also covers the turnovers stored by it.
  const std::string before = bytes(f.dir / "rozvrh.dbf");
  f.posting(Decimal(70), "999.00", "311.00");
  f.posting(Decimal(5), "", "311.00");
  // In account order: the empty account first.
  f.dialogs.expect("Účet " + std::string(10, ' ') + " není v účtovém rozvrhu, nebude započítán", Icon::Question,
                   kOkCancel, kOk, "Kontrola účtů");
  // The account is padded to ten characters: the six of "999.00", four blanks, then the blank of
  // the sentence itself.
  f.dialogs.expect("Účet 999.00     není v účtovém rozvrhu, nebude započítán", Icon::Question, kOkCancel, kCancel,
                   "Kontrola účtů");
  EXPECT_EQ(sum(), SumOutcome::Cancelled);
  EXPECT_EQ(bytes(f.dir / "rozvrh.dbf"), before);
  EXPECT_EQ(f.stored("501.00", "md"), Decimal(50));
}

// Turnovers the chart cannot store, and rows the work table cannot store,
// are reported (thrown to the error handler); the turnovers stay pending in
// the chart, its stored file as it was.
TEST_F(EarlierProfitLoss, SumsOrRowsThatCannotBeStoredAreReported) {
  f.posting(Decimal(800), "518.00", "311.00");
  const std::string before = bytes(f.dir / "rozvrh.dbf");
  const std::string chartFile = chart().fileName();
  // The hook below holds this string by reference and compares it at each write. Assigning another
  // path moves the failure to that file, and clearing it lets writes through again.
  std::string failing = chartFile;
  f.io = [&failing](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && path == failing) throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal", EIO);
  };
  EXPECT_THROW(sum(), db::DbError);
  // The failure leaves the chart as the selected table.
  EXPECT_EQ(f.s.data().selected(), &chart());
  EXPECT_EQ(bytes(f.dir / "rozvrh.dbf"), before);
  EXPECT_EQ(chartValue("518.00", "md"), Decimal(800));  // still pending, not lost
  failing.clear();
  // The turnovers were still in the chart's buffer, so a plain commit stores them without summing
  // the journal again.
  ASSERT_TRUE(chart().commit().ok);
  EXPECT_EQ(f.stored("518.00", "md"), Decimal(800));

  // A second run adds to the work table still open; its rows cannot be stored.
  db::Table& t = compute({.analytic = true, .period = true});
  // Rows of the first, successful run; a higher count after the failure shows that the second
  // run's rows were added to the same table and remain there unsaved.
  const std::size_t rowsBefore = t.recordCount();
  failing = t.fileName();
  EXPECT_THROW(compute({.analytic = true, .period = true}), db::DbError);
  failing.clear();
  EXPECT_TRUE(t.hasChanges());
  EXPECT_GT(t.recordCount(), rowsBefore);
}

// Pairs an account that has an opening balance but no turnover, 501.00, with one that has a
// turnover but no opening, 501.10, so each condition removes a different one.
TEST_F(EarlierProfitLoss, AccountByAccountLeavesOutZerosTheGroupsListThemAndAPeriodAddsNoOpening) {
  f.posting(Decimal(30), "501.10", "311.00");
  ASSERT_EQ(sum(), SumOutcome::Done);
  // 501.00 has only its opening balance of 100, 518.00 and 602.00 nothing.
  EXPECT_EQ(profitLossElements(chart(), {.analytic = true, .nonZeroOnly = true}).size(), 2u);
  // The period leaves out the opening 100 of 501.00, so 501.10 with its 30 is the one account
  // left.
  EXPECT_EQ(profitLossElements(chart(), {.analytic = true, .period = true, .nonZeroOnly = true}).size(), 1u);
  struct Case {
    bool period;
    Decimal group501;
  };
  // The group 501 adds up its accounts: 100 opening + 30 turnover = 130, or 30 for a period. It is
  // listed under 501.00 although the 30 was posted to 501.10.
  for (const Case c : {Case{false, Decimal(130)}, Case{true, Decimal(30)}}) {
    SCOPED_TRACE(c.period);
    const std::vector<Element> groups = profitLossElements(chart(), {.period = c.period, .nonZeroOnly = true});
    ASSERT_EQ(groups.size(), 3u);  // 501, 518 and 602, zeros too
    EXPECT_EQ(groups[0].account, "501.00");
    EXPECT_EQ(groups[0].amount, c.group501);
    EXPECT_EQ(groups[1].amount, Decimal(0));
  }
}

TEST_F(EarlierProfitLoss, TheConditionsOfTheChartNarrowThePasses) {
  // The last argument "N" marks the account as outside tax; taxOnly drops it below. 602.01 is
  // non-tax by its name alone, has no such mark, and stays.
  f.account("501.20", "N", "Nedaňový", Decimal(), "N");
  f.account("602.01", "1", "Nedaňový výnos", Decimal(5));
  // Without nonZeroOnly, accounts with a zero amount are listed too, so the result shows the
  // effect of the chart conditions alone.
  auto accounts = [&](const ProfitLossConditions& c) {
    std::vector<std::string> out;
    for (const Element& e : profitLossElements(chart(), c)) out.push_back(e.account);
    return out;
  };
  EXPECT_EQ(accounts({.analytic = true}),
            (std::vector<std::string>{"501.00", "501.10", "501.20", "518.00", "602.00", "602.01"}));
  EXPECT_EQ(accounts({.taxOnly = true, .analytic = true}),
            (std::vector<std::string>{"501.00", "501.10", "518.00", "602.00", "602.01"}));
  // The mask covers the two characters after the point, X standing for any character: "1X" takes
  // 501.10 but not 602.01, whose 1 is in second place.
  EXPECT_EQ(accounts({.analytic = true, .mask = "1X"}), (std::vector<std::string>{"501.10"}));
  EXPECT_EQ(accounts({.analytic = true, .mask = "XX"}).size(), 6u);
  ChartSelection revenues;
  // A set of kind letters: an account passes if its kind is one of them, here V for 602.00 and 1
  // for 602.01.
  revenues.kinds = "V1";
  EXPECT_EQ(accounts({.chart = revenues, .analytic = true}), (std::vector<std::string>{"602.00", "602.01"}));
}

TEST_F(EarlierProfitLoss, TwoRunsForTwoCentresCollectInOneTable) {
  f.posting(Decimal(40), "518.00", "311.00", Date::ymd(2024, 2, 10), "1");
  f.posting(Decimal(60), "518.00", "311.00", Date::ymd(2024, 2, 10), "2");
  // Each turn sums the journal anew for one centre and then computes. The sum replaces the chart's
  // earlier turnovers: the second run gives 60, not 40 + 60.
  for (const char* centre : {"1", "2"}) {
    JournalSelection j;
    j.noDateLimit = true;
    j.centreMode = JournalSelection::Centre::Code;
    j.centre = centre;
    ASSERT_EQ(sum({.journal = j}), SumOutcome::Done);
    (void)compute({.analytic = true, .period = true, .nonZeroOnly = true, .centre = centre});
  }
  const std::vector<Row> all = rows(f.s.data().get("qpraso"));
  // Each run adds 518.00 and the three total rows, 2 x 4 = 8; 602.00 is zero and left out. The
  // result row is therefore the fourth of each run.
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[0], (Row{"518.00", "Služby", Decimal(40), "1   "}));
  EXPECT_EQ(all[3], (Row{"=6+5", "ZTRÁTA - ZISK", Decimal(40), "1   "}));
  EXPECT_EQ(all[4], (Row{"518.00", "Služby", Decimal(60), "2   "}));
  EXPECT_EQ(all[7], (Row{"=6+5", "ZTRÁTA - ZISK", Decimal(60), "2   "}));
}

TEST_F(EarlierProfitLoss, AtTelvacAGivenConditionSumsOnlyTheCentreOverEveryDate) {
  f.s.values().set("qmain", obr::outputs::kCustomerTelvac);
  f.posting(Decimal(1), "518.00", "311.00", Date::ymd(2023, 5, 1));
  f.posting(Decimal(10), "518.00", "311.00", Date::ymd(2024, 2, 10), "1");
  f.posting(Decimal(100), "518.00", "311.00", Date::ymd(2024, 3, 10));
  JournalSelection march;
  march.period = true;
  march.from = Date::ymd(2024, 3, 1);
  march.to = Date::ymd(2024, 3, 31);
  // Four blanks are a condition of their own, picking rows without a centre, and differ from
  // giving no centre at all. The March period does not limit the sum: 1 from 2023 and 100 from
  // March count, while the 10 of centre 1 does not.
  ASSERT_EQ(sum({.journal = march, .centre = "    "}), SumOutcome::Done);
  EXPECT_EQ(chartValue("518.00", "md"), Decimal(101));  // both rows without a centre, whatever their date
  EXPECT_EQ(f.table("denik").countVisible(), 1u);       // the journal shows the condition's rows
  // With no condition given the centre rule does not apply and the whole journal is summed: 1 + 10
  // + 100 = 111.
  ASSERT_EQ(sum(), SumOutcome::Done);
  EXPECT_EQ(chartValue("518.00", "md"), Decimal(111));
}

TEST_F(EarlierProfitLoss, ACentralFirmSumsItsGroupAndNeverOpensAFolderOutsideTheRoot) {
  f.posting(Decimal(1), "518.00", "311.00");
  const std::filesystem::path root = f.dir / "root";
  data::createMissingTables(data::Folder::Root, root, &f.clock);
  f.s.values().set("qroot", root.string() + "/");
  f.s.values().set("qdirfir", std::string("P1"));
  {
    // A workspace of its own, closed at the end of the block, so the prepared files are released
    // before the session's sum opens them.
    db::Workspace ws;
    db::Table& firms = ws.open(root / "U2USER.dbf", "u2user");
    // P1 is the firm itself, P2 a member with a journal of its own, and the third a folder name
    // that climbs out of the root. No journal is looked for there; it is announced as missing and
    // skipped.
    for (const char* folder : {"P1", "P2", "..\\..\\X"}) {
      firms.appendBlank();
      firms.set("qdirfir", db::Value(folder));
      firms.set("qoznfir", db::Value("A"));
    }
    ASSERT_TRUE(firms.commit().ok);
    data::createMissingTables(data::Folder::Firm, root / "P2", &f.clock);
    db::Table& denik = ws.open(root / "P2" / "DENIK.dbf", "d");
    denik.appendBlank();
    denik.set("castka", db::Value(10));
    denik.set("md", db::Value("518.00"));
    denik.set("dal", db::Value("311.00"));
    ASSERT_TRUE(denik.commit().ok);
  }
  f.dialogs.expect("Firma ..\\..\\X nemá účetní deník, do kumulace se nezapočítá.", Icon::Information, {kOk}, kOk);
  ASSERT_EQ(sum({.central = true}), SumOutcome::Done);
  // The firm's own 1 plus the 10 from P2's journal.
  EXPECT_EQ(chartValue("518.00", "md"), Decimal(11));
}

TEST_F(EarlierProfitLoss, TheDialogsMaskOfTwoCharactersNarrowsTheCentre) {
  // Amounts that tell the centres apart in the sum.
  const std::pair<const char*, int> centres[] = {{"12", 1}, {"21", 10}, {"1", 100}, {"31", 1000}, {"7", 10000}};
  for (const auto& [centre, amount] : centres)
    f.posting(Decimal(amount), "518.00", "311.00", Date::ymd(2024, 2, 10), centre);
  JournalSelection base;
  base.noDateLimit = true;
  base.centreMode = JournalSelection::Centre::Code;
  // Centre 7 carries 10000, so that sum shows that the typed text did not act as a mask and the
  // base condition stayed in force.
  base.centre = "7";
  struct Case {
    const char* typed;
    int sum;  // of the centres selected
  };
  // A mask is two characters with one asterisk. "1*" takes centres 12 and 1, giving 101; "*1"
  // takes 21 and 31, giving 1010, but not centre 1, which has no second character.
  const Case cases[] = {
      {"1*", 1 + 100},     // begins with 1
      {"*1", 10 + 1000},   // 1 second
      {"1", 10000},        // no mask: the condition as it was
      {"12*", 10000},
      {"**", 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // No selection comes back when the text is not a usable mask; the base then applies unchanged.
    const JournalSelection sel = centreMaskSelection(c.typed, base).value_or(base);
    ASSERT_EQ(sum({.journal = sel}), SumOutcome::Done);
    EXPECT_EQ(chartValue("518.00", "md"), Decimal(c.sum));
  }
}

}  // namespace

// The account turnovers: the summation, the analytic and synthetic
// listings with their signs and totals, the selections, the work table, the
// stored closings and the sheets.

#include "outputs/turnovers.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "outputs/profit_loss.h"
#include "outputs/summation.h"
#include "profit_loss_firm.h"
#include "runtime/support_scripts/readers.h"
#include "support/shell_command.h"

namespace obr::outputs {
namespace {

using test::ProfitLossFirm;
using Kind = TurnoverLineKind;

// One listed line as a test expects it. An empty name means that the name is not compared.
struct Expected {
  std::string account, name;
  Decimal opening, debit, credit, closing;
};

// The listing as text, printed with a failed check so that the whole context is seen and not just
// one value.
std::string show(const std::vector<TurnoverLine>& lines) {
  std::ostringstream o;
  for (const TurnoverLine& l : lines)
    o << '[' << l.account << "] [" << l.name << "] " << l.opening.format(2) << " | " << l.debit.format(2) << " | "
      << l.credit.format(2) << " | " << l.closing.format(2) << '\n';
  return o.str();
}

void expectLines(const std::vector<TurnoverLine>& lines, const std::vector<Expected>& expected) {
  // The sizes must agree before the loop indexes both lists. The assertion leaves this function
  // only; the calling test goes on.
  ASSERT_EQ(lines.size(), expected.size()) << show(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(lines[i].account, e.account) << i << "\n" << show(lines);
    if (!e.name.empty()) {
      EXPECT_EQ(lines[i].name, e.name) << i << "\n" << show(lines);
    }
    EXPECT_EQ(lines[i].opening, e.opening) << i << "\n" << show(lines);
    EXPECT_EQ(lines[i].debit, e.debit) << i << "\n" << show(lines);
    EXPECT_EQ(lines[i].credit, e.credit) << i << "\n" << show(lines);
    EXPECT_EQ(lines[i].closing, e.closing) << i << "\n" << show(lines);
  }
}

Decimal d(long long n) { return Decimal(n); }

// A firm with conditions for the whole of 2025, all classes and any analytic code. Tests change
// single fields of c and call run() again, which sums the journal anew each time.
class TurnoverFirm : public ProfitLossFirm {
 public:
  TurnoverFirm() {
    c.from = Date::ymd(2025, 1, 1);
    c.to = Date::ymd(2025, 12, 31);
    c.resultOnly = false;
    c.analyticCode = "XX";
  }
  // Empty when the user cancels at a missing account; a test of Cancel calls this directly.
  std::optional<TurnoverSums> sum() { return sumTurnovers(s, table("rozvrh"), table("denik"), c); }
  // For passes that must succeed: a cancelled summation fails the test and gives an empty list.
  // The 10 is the account width, the same as the work table gets.
  std::vector<TurnoverLine> run() {
    const std::optional<TurnoverSums> sums = sum();
    EXPECT_TRUE(sums.has_value());
    return sums ? listTurnovers(*sums, c, 10) : std::vector<TurnoverLine>{};
  }
  // The default date lies within the period set in the constructor, so a posting counts as a
  // turnover unless a test moves the date or the period.
  void post(long long amount, const std::string& debit, const std::string& credit, Date date = Date::ymd(2025, 3, 1),
            const std::string& text = {}) {
    posting(Decimal(amount), debit, credit, date, {}, text);
  }
  TurnoverConditions c;
};

// The profit of the example: 501.10 debited 800, 602.10 credited 1000,
// both against 211.00; a class-9 liability with an opening; the result
// account without a kind.
class ProfitExample : public TurnoverFirm {
 public:
  ProfitExample() {
    account("211.00", "A", "Pokladna");
    account("501.10", "N", "Spotřeba materiálu");
    account("602.10", "V", "Tržby za služby");
    account("710.00", "", "Výsledek hospodaření");
    // The opening is entered as a positive 50 on the account's own side; the analytic listing
    // shows it as -50.
    account("901.00", "P", "Vlastní jmění", Decimal(50));
    post(800, "501.10", "211.00");
    post(1000, "211.00", "602.10");
  }
};

TEST(Turnovers, TheAnalyticListingWithSyntheticClassTotalsAndTheProfitLine) {
  ProfitExample f;
  // Amounts are debit minus credit, so revenue closes negative. In the "6-5" line both turnovers
  // have their sign turned, and opening + debit - credit still gives the closing: -800 - (-1000) =
  // 200, the profit. Accounts of totals are padded to five characters.
  const std::vector<Expected> resultClasses = {
      {"501.10", "Spotřeba materiálu", d(0), d(800), d(0), d(800)},
      {"501  ", "          ZA ÚČET 501 CELKEM:", d(0), d(800), d(0), d(800)},
      {"5    ", "__________ ZA TŘÍDU 5 CELKEM:", d(0), d(800), d(0), d(800)},
      {"602.10", "Tržby za služby", d(0), d(0), d(1000), d(-1000)},
      {"602  ", "          ZA ÚČET 602 CELKEM:", d(0), d(0), d(1000), d(-1000)},
      {"6    ", "__________ ZA TŘÍDU 6 CELKEM:", d(0), d(0), d(1000), d(-1000)},
      {"6-5  ", "_ ROZDÍL TŘÍD 6-5 :", d(0), d(-800), d(-1000), d(200)}};
  std::vector<Expected> all = {{"211.00", "Pokladna", d(0), d(1000), d(800), d(200)},
                               {"211  ", "", d(0), d(1000), d(800), d(200)},
                               {"2    ", "", d(0), d(1000), d(800), d(200)}};
  // The profit line comes right after class 6, before the accounts of class 9.
  all.insert(all.end(), resultClasses.begin(), resultClasses.end());
  // The result account is not listed, and its zero totals are dropped.
  all.push_back({"901.00", "Vlastní jmění", d(-50), d(0), d(0), d(-50)});
  all.push_back({"901  ", "", d(-50), d(0), d(0), d(-50)});
  all.push_back({"9    ", "", d(-50), d(0), d(0), d(-50)});
  {
    SCOPED_TRACE("all classes");
    expectLines(f.run(), all);
  }
  {
    SCOPED_TRACE("only 5 and 6");
    // With only the classes 5 and 6 the lines are the same ones, without the neighbours from
    // classes 2 and 9.
    f.c.resultOnly = true;
    expectLines(f.run(), resultClasses);
  }
  // The line "6-5" is the profit and loss result of the same period.
  JournalSelection sel;
  sel.period = true;
  sel.from = f.c.from;
  sel.to = f.c.to;
  // Fills the debit and credit columns of the chart, from which the profit and loss below is
  // computed, so it has to run first.
  ASSERT_EQ(sumJournal(f.s, f.table("rozvrh"), f.table("denik"), sel), SumOutcome::Done);
  ProfitLossOptions o;
  o.from = f.c.from;
  o.to = f.c.to;
  EXPECT_EQ(computeProfitLoss(f.s, f.table("rozvrh"), o, f.dir.path()).result(), d(200));
}

TEST(Turnovers, EnglishCaptionsAndAProfitLineWithoutClassFive) {
  ProfitExample f;
  f.c.englishCaptions = true;
  f.c.resultOnly = true;
  const std::vector<TurnoverLine> lines = f.run();
  ASSERT_EQ(lines.size(), 7u) << show(lines);
  // Ten blanks and the caption with its colon make 31 characters, so the colon is lost. The class
  // caption below has 29 and keeps it.
  EXPECT_EQ(lines[1].name, "          IN ACCOUNT 501 TOTAL");  // cut to 30 characters
  EXPECT_EQ(lines[2].name, "__________IN ACCOUNT 5 TOTAL:");
  EXPECT_EQ(lines[6].name, "_ DIFERENCE OF ACCOUNTS 6-5 :");

  // Only an account of class 6 selected: the class-5 closing counts as 0.
  f.c.englishCaptions = false;
  f.account("604.20", "V", "Tržby za zboží");
  f.post(300, "211.00", "604.20");
  // Selects 604.20 alone; 501.10 and 602.10 end in another code and drop out of the listing with
  // their totals.
  f.c.analyticCode = "20";
  // Without class 5 the result is just the revenue: 0 - (-300) = 300.
  expectLines(f.run(), {{"604.20", "Tržby za zboží", d(0), d(0), d(300), d(-300)},
                        {"604  ", "", d(0), d(0), d(300), d(-300)},
                        {"6    ", "", d(0), d(0), d(300), d(-300)},
                        {"6-5  ", "", d(0), d(0), d(-300), d(300)}});
}

// "všechny" lists every selected account and total, zero ones too, and no
// journal rows even with detail.
TEST(Turnovers, EveryAccountWithoutJournalRows) {
  ProfitExample f;
  f.account("502.00", "N", "Spotřeba energie");
  // Showing zero lines wins over the detail asked for in the next line: 502.00 and its total
  // appear, and no journal rows do.
  f.c.nonZero = false;
  f.c.detail = true;
  f.c.resultOnly = true;
  const std::vector<TurnoverLine> lines = f.run();
  // The class total waits for both synthetic accounts, 501 and 502, before it is listed.
  expectLines(lines, {{"501.10", "", d(0), d(800), d(0), d(800)},
                      {"501  ", "", d(0), d(800), d(0), d(800)},
                      {"502.00", "Spotřeba energie", d(0), d(0), d(0), d(0)},
                      {"502  ", "", d(0), d(0), d(0), d(0)},
                      {"5    ", "", d(0), d(800), d(0), d(800)},
                      {"602.10", "", d(0), d(0), d(1000), d(-1000)},
                      {"602  ", "", d(0), d(0), d(1000), d(-1000)},
                      {"6    ", "", d(0), d(0), d(1000), d(-1000)},
                      {"6-5  ", "", d(0), d(-800), d(-1000), d(200)}});
  for (const TurnoverLine& l : lines) EXPECT_NE(l.kind, Kind::JournalRow);
}

// Openings on each account's own side: a liability, and the before-period
// turnovers of the kinds "1" (debit side) and "2" (credit side).
TEST(Turnovers, OpeningsAndClosingsByTheAccountsSides) {
  TurnoverFirm f;
  f.account("211.00", "A", "Pokladna");
  f.account("321.00", "P", "Dodavatelé", Decimal(500));
  f.account("548.00", "2", "Nedaňové náklady");
  f.account("688.00", "1", "Nedaňové výnosy");
  f.account("710.00", "", "Výsledek");
  // The period starts in February, so the January postings below fall into the openings.
  f.c.from = Date::ymd(2025, 2, 1);
  f.post(200, "211.00", "321.00");
  // Both accounts get 100 on the debit and 30 on the credit side before the period. Their kinds
  // differ, and that shows in the sign of the opening as each listing presents it.
  for (const char* a : {"548.00", "688.00"}) {
    f.post(100, a, "211.00", Date::ymd(2025, 1, 10));
    f.post(30, "211.00", a, Date::ymd(2025, 1, 20));
  }
  // Falls within the period on purpose: an account without a kind stays unlisted even when it has
  // a turnover.
  f.post(5, "710.00", "211.00");
  const std::vector<TurnoverLine> analytic = f.run();
  // Gives the first line of the account, and fails the test with the whole listing printed when
  // there is none.
  auto line = [](const std::vector<TurnoverLine>& ls, const std::string& account) {
    for (const TurnoverLine& l : ls)
      if (l.account == account) return l;
    ADD_FAILURE() << account << " not listed\n" << show(ls);
    return TurnoverLine{};
  };
  // The analytic listing counts debit minus credit for each account. The liability opens at -500
  // and closes at -500 - 200 = -700, and 100 - 30 gives 70 for both 548.00 and 688.00.
  EXPECT_EQ(line(analytic, "321.00").opening, d(-500));
  EXPECT_EQ(line(analytic, "321.00").closing, d(-700));
  EXPECT_EQ(line(analytic, "548.00").opening, d(70));
  EXPECT_EQ(line(analytic, "688.00").opening, d(70));
  for (const TurnoverLine& l : analytic) EXPECT_NE(l.account, "710.00") << show(analytic);
  // The chart's scratch columns hold what was summed, in the buffer only.
  db::Table& chart = f.table("rozvrh");
  ASSERT_TRUE(chart.locate([&](const db::Row& r) { return text::trim(r.text(chart.field("ucet"))) == "548.00"; }));
  // The chart holds the opening on the account's own side. Kind "2" counts from the credit side,
  // so 30 - 100 = -70, while the listing above turns it to 70.
  EXPECT_EQ(chart.number("pzustatek"), d(-70));
  EXPECT_EQ(f.stored("548.00", "pzustatek"), d(0));

  f.c.analytic = false;
  const std::vector<TurnoverLine> synthetic = f.run();
  // The synthetic listing keeps the account's own side: the liability is positive, 500 + 200 =
  // 700, and 548 shows the -70 that the analytic listing turned round.
  EXPECT_EQ(line(synthetic, "321").opening, d(500));
  EXPECT_EQ(line(synthetic, "321").closing, d(700));
  EXPECT_EQ(line(synthetic, "548").opening, d(-70));
  EXPECT_EQ(line(synthetic, "688").opening, d(70));
  for (const TurnoverLine& l : synthetic) EXPECT_NE(l.account, "710") << show(synthetic);
}

TEST(Turnovers, DetailListsThePeriodRowsBeforeTheirEntryInJournalOrder) {
  TurnoverFirm f;
  f.account("311.10", "A", "Odběratelé tuzemsko");
  f.account("311.20", "A", "Odběratelé EU");
  f.account("602.00", "V", "Tržby");
  f.c.detail = true;
  f.c.from = Date::ymd(2025, 2, 1);
  // Dated before the period: it has no row of its own in the detail and is seen only as the
  // opening of 70.
  f.post(70, "311.10", "602.00", Date::ymd(2025, 1, 15), "Před obdobím");
  // Entered before the invoice but dated after it, so the expected lists tell journal order from
  // date order. Both its accounts belong to 311.
  f.post(50, "311.10", "311.20", Date::ymd(2025, 4, 1), "Přeúčtování");
  f.post(20, "311.20", "602.00", Date::ymd(2025, 3, 1), "Faktura 2");
  {
    SCOPED_TRACE("synthetic: the transfer once, on the debit side");
    f.c.analytic = false;
    // The transfer still counts on both sides of 311: debit 50 + 20 = 70, credit 50, closing 70 +
    // 70 - 50 = 90. Journal rows carry no opening or closing.
    expectLines(f.run(), {{"311", "Přeúčtování", d(0), d(50), d(0), d(0)},
                          {"311", "Faktura 2", d(0), d(20), d(0), d(0)},
                          {"311", "Odběratelé tuzemsko", d(70), d(70), d(50), d(90)},
                          {"602", "Faktura 2", d(0), d(0), d(20), d(0)},
                          {"602", "Tržby", d(70), d(0), d(20), d(90)}});
  }
  {
    SCOPED_TRACE("analytic");
    f.c.analytic = true;
    const std::vector<TurnoverLine> lines = f.run();
    // Guards the range taken below, which reads five lines from the start.
    ASSERT_GE(lines.size(), 5u) << show(lines);
    // Here the transfer appears under each of its two accounts, as a debit of 311.10 and a credit
    // of 311.20. The closings are 70 + 50 = 120 and 20 - 50 = -30.
    expectLines({lines.begin(), lines.begin() + 5},
                {{"311.10", "Přeúčtování", d(0), d(50), d(0), d(0)},
                 {"311.10", "Odběratelé tuzemsko", d(70), d(50), d(0), d(120)},
                 {"311.20", "Přeúčtování", d(0), d(0), d(50), d(0)},
                 {"311.20", "Faktura 2", d(0), d(20), d(0), d(0)},
                 {"311.20", "Odběratelé EU", d(0), d(20), d(50), d(-30)}});
    EXPECT_EQ(lines[0].kind, Kind::JournalRow);
  }
}

// The analytic code and the class selection choose what is listed, never
// what is summed, and leave the chart whole.
TEST(Turnovers, SelectionsChooseTheListedAccountsOnly) {
  TurnoverFirm f;
  f.account("211.01", "A");
  f.account("501.01", "N");
  f.account("501.02", "N");
  f.account("602.01", "V");
  f.post(10, "501.01", "211.01");
  f.post(20, "501.02", "211.01");
  f.post(40, "211.01", "602.01");
  // Keeps the account lines and leaves out the totals, so the selections can be compared by
  // account alone.
  auto accounts = [](const std::vector<TurnoverLine>& lines) {
    std::vector<std::string> out;
    for (const TurnoverLine& l : lines)
      if (l.kind == Kind::Account) out.push_back(l.account);
    return out;
  };
  struct Case {
    std::string code;
    bool resultOnly;
    std::vector<std::string> listed;
  };
  // The closing of each account as first seen. Later selections must show the same one, which
  // proves that they do not change what was summed.
  std::map<std::string, Decimal> closings;
  for (const Case& k : {Case{"XX", false, {"211.01", "501.01", "501.02", "602.01"}},
                        Case{"XXXXXX", true, {"501.01", "501.02", "602.01"}},
                        Case{"01", false, {"211.01", "501.01", "602.01"}},
                        Case{"01", true, {"501.01", "602.01"}}, Case{"", false, {}}}) {
    SCOPED_TRACE(k.code);
    f.c.analyticCode = k.code;
    f.c.resultOnly = k.resultOnly;
    const std::vector<TurnoverLine> lines = f.run();
    EXPECT_EQ(accounts(lines), k.listed) << show(lines);
    for (const TurnoverLine& l : lines) {
      if (l.kind != Kind::Account) continue;
      // Inserts just when the account is new; otherwise it points to the closing already kept, and
      // the next check compares the two.
      const auto [it, fresh] = closings.emplace(l.account, l.closing);
      EXPECT_EQ(it->second, l.closing) << l.account;
    }
    // The selection must not leave rows of the chart hidden: all four accounts are visible again
    // and no filter is set.
    EXPECT_EQ(f.table("rozvrh").countVisible(), 4u);
    EXPECT_FALSE(f.table("rozvrh").filter());
  }
  // A blank code selects the accounts without analytic characters.
  f.account("395", "A");
  f.post(3, "395", "211.01");
  f.c.analyticCode = "";
  f.c.resultOnly = false;
  EXPECT_EQ(accounts(f.run()), std::vector<std::string>{"395"});
}

// A journal row on an account the chart lacks: a question per set without
// detail, per row with it; OK leaves it out, Cancel lists and keeps nothing.
TEST(Turnovers, AnAccountMissingInTheChart) {
  TurnoverFirm f;
  f.account("211.00", "A");
  f.account("501.00", "N");
  f.post(100, "501.00", "211.00");
  f.post(5, "999.99", "211.00");
  f.post(7, "999.99", "211.00");
  const std::string question = "Účet 999.99     není v účtovém rozvrhu, nebude započítán";
  // Without detail the two rows on 999.99 are asked about together, so one answer is enough.
  f.dialogs.expect(question, Icon::Question, {kOk, kCancel}, kOk, "Kontrola účtů");
  std::vector<TurnoverLine> lines = f.run();
  EXPECT_EQ(f.dialogs.asked.size(), 1u);
  ASSERT_FALSE(lines.empty());
  // The other side of the rows left out still counts: 100 + 5 + 7 = 112.
  EXPECT_EQ(lines.front().credit, d(112));  // 211.00 keeps its side
  // Class 5 has the 100 of 501.00 and nothing from the missing account.
  for (const TurnoverLine& l : lines)
    if (l.kind == Kind::ClassTotal && l.account == "5    ") EXPECT_EQ(l.debit, d(100));

  f.c.detail = true;
  f.dialogs.expect(question, Icon::Question, {kOk, kCancel}, kOk, "Kontrola účtů");
  f.dialogs.expect(question, Icon::Question, {kOk, kCancel}, kOk, "Kontrola účtů");
  lines = f.run();
  // The count goes on from the first run: one question there and two here, one for each row.
  EXPECT_EQ(f.dialogs.asked.size(), 3u);

  // Cancel: nothing summed, the chart's buffer taken back.
  db::Table& chart = f.table("rozvrh");
  // Puts the earlier scratch sums on disk, so that the one change made below is all that the
  // Cancel has to take back.
  ASSERT_TRUE(chart.commit().ok);
  chart.goTop();
  chart.set("md", db::Value(d(1)));
  f.dialogs.expect(question, Icon::Question, {kOk, kCancel}, kCancel, "Kontrola účtů");
  // Uses sum() because run() would report the empty result as a failure.
  EXPECT_FALSE(f.sum().has_value());
  chart.goTop();
  // The chart's debit column is again what the disk holds, not the 1 set before the Cancel.
  EXPECT_EQ(chart.number("md"), f.stored(std::string(text::trimRight(chart.text("ucet"))), "md"));
}

TEST(Turnovers, TheClosingsAgreeWithHledger) {
  TurnoverFirm f;
  f.account("211.00", "A", "Pokladna", Decimal(1000));
  f.account("321.00", "P", "Dodavatelé", Decimal(400));
  f.account("501.00", "N");
  f.account("548.00", "2");
  f.account("602.00", "V");
  f.account("688.00", "1");
  f.c.from = Date::ymd(2025, 4, 1);
  f.c.to = Date::ymd(2025, 9, 30);
  // Before the period, so it moves to the openings; the closings must still include it.
  f.post(300, "501.00", "321.00", Date::ymd(2025, 2, 1));
  f.post(500, "211.00", "602.00", Date::ymd(2025, 5, 1));
  f.post(120, "321.00", "211.00", Date::ymd(2025, 6, 1));
  f.post(45, "548.00", "211.00", Date::ymd(2025, 7, 1));
  f.post(15, "211.00", "688.00", Date::ymd(2025, 8, 1));
  // Must be missing from both results: the conditions end on 30 September and hledger is given the
  // first day after it.
  f.post(999, "501.00", "211.00", Date::ymd(2025, 11, 1));  // after the period
  const std::vector<TurnoverLine> lines = f.run();

  test::requireDbfread(f.dir.path());
  const auto journal = f.dir / "denik.journal";
  // Turns the journal table into a text journal that hledger can read, so the closings are checked
  // by a program that shares no code with the listing.
  test::ShellOutcome w = test::runShell(
      std::string(test::kDebianPython) + " " +
          test::shellQuoted(test::readerScript("tests/outputs/support_scripts/journal_to_hledger.py").string()) + " " +
          test::shellQuoted((f.dir / "denik.dbf").string()) + " " + test::shellQuoted(journal.string()),
      f.dir.path());
  ASSERT_EQ(w.status, 0) << w.err;
  // The end date of hledger is exclusive. No start date is given, so the balance also takes in the
  // posting of February.
  test::ShellOutcome h = test::runShell("hledger -f " + test::shellQuoted(journal.string()) +
                                            " balance -e 2025-10-01 --flat --no-total -O csv",
                                        f.dir.path());
  ASSERT_EQ(h.status, 0) << "hledger (Debian package hledger, scripts/setup): " << h.err;
  std::map<std::string, Decimal> hledger;
  std::istringstream csv(h.out);
  for (std::string row; std::getline(csv, row);) {
    // Splits the two quoted columns. In "211.00","350" the separator starts at index 7, so the
    // account is the 6 characters from index 1 and the balance the 3 from index 10. The header and
    // lines without a separator are skipped.
    const auto comma = row.find("\",\"");
    if (comma == std::string::npos || row.starts_with("\"account\"")) continue;
    // An amount that cannot be read becomes a value no closing here can match, so the comparison
    // fails instead of passing with zero.
    hledger[row.substr(1, comma - 1)] =
        Decimal::parse(row.substr(comma + 3, row.size() - comma - 4)).value_or(Decimal(-999999));
  }
  // The journal knows nothing of the openings in the chart, so they are added by hand, the
  // liability with a minus.
  const std::map<std::string, Decimal> chartOpening = {{"211.00", d(1000)}, {"321.00", d(-400)}};
  int compared = 0;
  for (const TurnoverLine& l : lines) {
    if (l.kind != Kind::Account) continue;
    const Decimal opening = chartOpening.count(l.account) ? chartOpening.at(l.account) : Decimal();
    // For 211.00 the journal gives 500 - 120 - 45 + 15 = 350, and with the opening of 1000 the
    // closing is 1350.
    EXPECT_EQ(l.closing, opening + hledger[l.account]) << l.account << "\n" << h.out;
    ++compared;
  }
  // Without this the test would also pass if the listing had left accounts out.
  EXPECT_EQ(compared, 6);
}

TEST(Turnovers, ASearchTextKeepsTheLinesWithATurnoverAndTheHeadingTellsThePeriod) {
  TurnoverFirm f;
  f.account("211.00", "A", "Pokladna", Decimal(100));
  f.account("311.00", "A", "Odběratelé", Decimal(40));
  f.account("518.00", "N", "Služby");
  f.post(300, "518.00", "211.00", Date::ymd(2025, 3, 1), "NÁJEM kanceláře");
  f.post(60, "518.00", "311.00", Date::ymd(2025, 3, 2), "Úklid");
  f.c.text = "nájem";
  // A search text is enough by itself, at whatever installation; the second argument is the
  // installation number.
  ASSERT_TRUE(onlyLinesWithTurnover(f.c, 0));
  db::Table& t = writeTurnoverTable(f.s, f.dir.path(), f.run(), 10);
  // Hides lines by a filter, so the walk below with goTop and skip sees just the ones that are
  // shown.
  showOnlyLinesWithTurnover(t);
  std::vector<std::string> shown;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) shown.push_back(std::string(text::trimRight(t.text("uctn"))));
  // 311.00 has its opening only; 518.00 only the rent.
  EXPECT_EQ(shown, (std::vector<std::string>{"211.00", "211", "2", "518.00", "518", "5"}));
  t.goTop();
  // 211.00 has the whole rent of 300 as its credit; the 60 for cleaning does not match the text.
  EXPECT_EQ(t.number("dalcan"), d(300));

  TurnoverConditions plain;
  EXPECT_FALSE(onlyLinesWithTurnover(plain, 0));
  // A centre by itself narrows the lines at one installation only, so the same conditions give
  // both answers below.
  plain.centre = "S1";
  EXPECT_FALSE(onlyLinesWithTurnover(plain, 0));
  EXPECT_TRUE(onlyLinesWithTurnover(plain, kCustomerLomdar));

  SharedValues& v = f.s.values();
  v.set("datod", Date());
  v.set("datdo", Date::ymd(2025, 12, 31));
  // An empty start date leaves just the end date in the heading.
  EXPECT_EQ(turnoverHeading(v), "K datumu: 31.12.2025");
  v.set("datod", Date::ymd(2025, 1, 1));
  v.set("datdo", Date::ymd(2025, 3, 31));
  EXPECT_EQ(turnoverHeading(v), "Od datumu: 01.01.2025 k datumu: 31.03.2025");
  // The language value alone turns the heading to English; the dates keep their format.
  v.set("qjazyk", "E");
  EXPECT_EQ(turnoverHeading(v), "From date: 01.01.2025 till date: 31.03.2025");
}

TEST(Turnovers, ACentreIsMatchedWholeAndTheFirstAccountIsChecked) {
  TurnoverFirm f;
  f.account("211", "A");
  f.account("501.00", "N");
  f.posting(d(10), "501.00", "211", Date::ymd(2025, 3, 1), "S1");
  // S12 begins with S1. Matched by its beginning it would add 20 to the 10 checked below.
  f.posting(d(20), "501.00", "211", Date::ymd(2025, 3, 1), "S12");
  f.c.centre = "S1";
  const std::vector<TurnoverLine> lines = f.run();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().credit, d(10)) << show(lines);
  // Three characters without an analytic part are too few for the first account, although the
  // listing above did include it.
  const std::optional<std::string> bad = malformedFirstAccount(f.table("rozvrh"));
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(malformedAccountMessage(*bad), "Účet 211        je chybně definován, opravte si ho v Rozvrhu");
}

// The installation that keeps the turnovers stores each account's closing
// as its period opening; journal rows come first and do not spoil it.
TEST(Turnovers, StoredClosingsForTheInstallationThatKeepsThem) {
  ProfitExample f;
  // Puts journal rows into the work table under the same account as the line with its closing. The
  // store has to take the closing, not the zero of a journal row.
  f.c.detail = true;
  db::Table& t = writeTurnoverTable(f.s, f.dir.path(), f.run(), 10);
  ASSERT_TRUE(storeTurnoverClosings(f.table("rozvrh"), t).ok);
  EXPECT_EQ(f.stored("211.00", "pzustatek"), d(200));
  EXPECT_EQ(f.stored("501.10", "pzustatek"), d(800));
  EXPECT_EQ(f.stored("602.10", "pzustatek"), d(-1000));
  // Storing the closings commits the chart, and with it the turnovers that the summation had left
  // in its buffer.
  EXPECT_EQ(f.stored("211.00", "md"), d(1000));
}

TEST(Turnovers, TheWorkTableAndBothSheets) {
  ProfitExample f;
  test::requireOpenpyxl(f.dir.path());
  f.c.detail = true;
  // A second posting to 501.10 raises its debit to 825 and brings the closing of 211.00 down to
  // 1000 - 825 = 175.
  f.post(25, "501.10", "211.00", Date::ymd(2025, 3, 5), "Nájem skladu");
  db::Table& t = writeTurnoverTable(f.s, f.dir.path(), f.run(), 10);
  EXPECT_TRUE(t.structure().has("kocan"));
  EXPECT_EQ(t.structure().field(t.field("uctn")).width, 10);
  EXPECT_EQ(t.structure().field(t.field("nazn")).width, 30);
  // No order is active, so the lines are read in the order they were written: journal rows, their
  // account, then the totals.
  EXPECT_TRUE(t.order().empty());
  // The name of the work table is found in the shared values, as the screens find it.
  EXPECT_TRUE(std::filesystem::exists(f.dir / f.s.values().text("qpraso")));

  SharedValues& v = f.s.values();
  v.set("anal", true);
  v.set("qfirma", "Alfa s.r.o.");
  v.set("datdo", Date::ymd(2025, 12, 31));
  v.set("qmutace", "E");
  const auto plain = f.dir / "obraty.xlsx", sums = f.dir / "obraty_sum.xlsx";
  ASSERT_TRUE(writeTurnoverWorkbook(t, v, false, plain).ok);
  ASSERT_TRUE(writeTurnoverWorkbook(t, v, true, sums).ok);
  const std::string a = test::readXlsx(plain, f.dir.path()), b = test::readXlsx(sums, f.dir.path());
  // Rows 7 to 9 are the journal rows of 211.00 and row 10 its account line. 501.10 takes 11 to 13,
  // 602.10 takes 14 and 15, and 901.00 is left for row 16, as no totals stand between them.
  for (const char* line : {"A1 text \"Analytic printout book of accounts\"", "D1 text \"Alfa s.r.o.\"",
                           "A2 text \"To date\"", "B2 date 2025-12-31", "A4 text \"Number of account\"",
                           "F4 text \"Final balance\"", "row 1 bold", "row 4 bold",
                           "A7 text \"211.00\" | @", "E7 number 800 | #0.00", "D8 number 1000 | #0.00",
                           "A9 text \"211.00\" | @", "B9 text \"Nájem skladu\"", "E9 number 25 | #0.00",
                           "B10 text \"Pokladna\"", "D10 number 1000 | #0.00", "E10 number 825 | #0.00",
                           "F10 number 175 | #0.00", "A11 text \"501.10\" | @", "A16 text \"901.00\" | @",
                           "F16 number -50 | #0.00", "column A width 10", "column B width 30", "Arial Narrow 8"})
    EXPECT_NE(a.find(line), std::string::npos) << line << "\n" << a;
  // The sheet without sums has neither the total captions nor the profit line.
  EXPECT_EQ(a.find("CELKEM"), std::string::npos) << a;
  EXPECT_EQ(a.find("6-5"), std::string::npos) << a;
  // With the totals the same lines reach row 25: 211 and 2 follow the account in rows 11 and 12,
  // "6-5" is row 22 with 1000 - 825 = 175, and class 9 ends the sheet. The captions are Czech here
  // under the same language value.
  for (const char* line : {"A1 text \"Analytický výpis účetní knihy\"", "A2 text \"K datumu:\"",
                           "A4 text \"Účet číslo\"", "B4 text \"Název účtu\"", "C4 text \"Poč.zůstatek\"",
                           "D4 text \"MD\"", "E4 text \"DAL\"", "F4 text \"Kon.zůstatek\"",
                           "A11 text \"211\" | @", "B11 text \"          ZA ÚČET 211 CELKEM:\"",
                           "B12 text \"__________ ZA TŘÍDU 2 CELKEM:\"", "A22 text \"6-5\" | @",
                           "B22 text \"_ ROZDÍL TŘÍD 6-5 :\"", "F22 number 175 | #0.00", "A25 text \"9\" | @"})
    EXPECT_NE(b.find(line), std::string::npos) << line << "\n" << b;
  EXPECT_EQ(b.find("A26 "), std::string::npos) << b;
}

}  // namespace
}  // namespace obr::outputs

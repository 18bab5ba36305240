// The due-invoice lists of the forecast: the narrowing, the totals and the
// uncollectible flag stored at once, the caption, the print's work table and
// the scanned copy of a received invoice.
#include "cash/due_invoices.h"

#include <gtest/gtest.h>

#include <fstream>

#include "cash/cash_firm.h"

using namespace obr;
using namespace obr::cash;

namespace {

// The due dates in the fixture are offsets from this day: four days back is 11.03.2024 and three
// days ahead 18.03.2024, the dates the captions expect.
const Date kToday = Date::ymd(2024, 3, 15);

// The rows are laid out so that each rule has one to tell it apart: porci 7 is partly paid and
// overdue, 3 is unpaid and overdue, 5 falls due after today, and 9 is overdue but carries "H"
// instead of "U" in zpupla. Changing an amount or an offset here shifts the expected totals,
// orders and captions of several tests.
class DueInvoicesTest : public ::testing::Test {
 protected:
  DueInvoicesTest() {
    SharedValues& v = firm.s.values();
    v.set("QUCOBDOD", Date::ymd(2024, 1, 1));
    v.set("qdatum", kToday);
    firm.add("odfa", {
                         // partly paid, overdue, a base at the second reduced rate
                         {{"zpupla", std::string("U")}, {"porci", 7}, {"blok", std::string("10")},
                          {"predmet", std::string("Zeleň")}, {"datspl", kToday.addDays(-4)},
                          {"castka23", Decimal(1000)}, {"dandph23", Decimal(210)}, {"castkan", Decimal(100)},
                          {"dandphn", Decimal(10)}, {"jizuhr", Decimal(320)}},
                         {{"zpupla", std::string("U")}, {"porci", 3}, {"blok", std::string("10")},
                          {"predmet", std::string("Auto")}, {"datspl", kToday.addDays(-2)},
                          {"castka", Decimal(500)}},
                         {{"zpupla", std::string("U")}, {"porci", 5}, {"blok", std::string("10")},
                          {"predmet", std::string("Brno")}, {"datspl", kToday.addDays(3)},
                          {"castka", Decimal(90)}},
                         {{"zpupla", std::string("H")}, {"porci", 9}, {"datspl", kToday.addDays(-2)},
                          {"castka", Decimal(44)}},
                     });
  }

  // The issued book narrowed to the invoices overdue up to today.
  db::Table& narrowed() {
    // Two rows pass the filter, and ordering by datspl puts porci 7 (11.03.) before porci 3
    // (13.03.). The table is left on the first of them, where the callers start.
    db::Table& odfa = firm.table("odfa");
    odfa.setFilter(overdueUpTo(odfa, Date::ymd(2024, 1, 1), kToday));
    odfa.setOrder("datspl");
    odfa.goTop();
    return odfa;
  }

  test::CashFirm firm;
};

TEST_F(DueInvoicesTest, FlaggingLowersOnlyTheCollectibleTotalAndIsStoredAtOnce) {
  db::Table& odfa = narrowed();
  ASSERT_EQ(odfa.countVisible(), 2u);  // the cash document and the later one left out
  // Amounts still owed are added, not invoice totals: porci 7 comes to 1000 + 210 + 100 + 10 =
  // 1320 less 320 paid, so 1000, and porci 3 adds 500.
  DueTotals t = dueTotals(firm.s, odfa);
  EXPECT_EQ(t.all, Decimal(1000 + 500));
  EXPECT_EQ(t.collectible, t.all);

  odfa.goTop();
  ASSERT_EQ(odfa.number("porci"), Decimal(7));
  // The toggle acts on the current row and returns an empty optional when the row was stored. The
  // disk value is read as well, since the row buffer alone would not prove the write.
  EXPECT_FALSE(toggleUncollectible(odfa).has_value());
  EXPECT_FALSE(odfa.hasChanges());
  EXPECT_EQ(odfa.diskValue("nedobytne").text(), "*");
  t = dueTotals(firm.s, odfa);
  EXPECT_EQ(t.all, Decimal(1500));
  EXPECT_EQ(t.collectible, Decimal(500));
  EXPECT_EQ(firm.s.values().number("qcastkazb"), Decimal(500));
  EXPECT_EQ(odfa.number("porci"), Decimal(7));  // the row stays current

  // A second toggle takes the flag off again. It relies on the row having stayed current, as no
  // move stands between the two calls.
  EXPECT_FALSE(toggleUncollectible(odfa).has_value());
  EXPECT_EQ(text::trim(odfa.diskValue("nedobytne").text()), "");
  EXPECT_EQ(dueTotals(firm.s, odfa).collectible, Decimal(1500));
}

TEST_F(DueInvoicesTest, CaptionNamesTheFirstDueDateOrAnEmptyOne) {
  db::Table& odfa = firm.table("odfa");
  odfa.setFilter(dueOn(odfa, kToday.addDays(3)));
  EXPECT_EQ(dueListCaption(DueBook::Issued, odfa), "Vystavené faktury splatné dne 18.03.2024");
  // No order is set in this test, so the first row comes in the order of adding; porci 7 is also
  // the earliest due. The book kind chooses the wording, while the date is taken from the table
  // passed in.
  odfa.setFilter(overdueUpTo(odfa, Date::ymd(2024, 1, 1), kToday));
  EXPECT_EQ(dueListCaption(DueBook::Received, odfa), "Přijaté faktury splatné dne 11.03.2024");

  // Nothing falls due on 14.04.2024, so the caption ends with the text of an empty date and both
  // totals are zero.
  odfa.setFilter(dueOn(odfa, kToday.addDays(30)));
  odfa.goTop();
  EXPECT_EQ(dueListCaption(DueBook::Issued, odfa), "Vystavené faktury splatné dne " + Date().format());
  const DueTotals t = dueTotals(firm.s, odfa);
  EXPECT_TRUE(t.all.isZero());
  EXPECT_TRUE(t.collectible.isZero());
}

TEST_F(DueInvoicesTest, PrintRowsMarkPartPaymentsAndCountDaysOverdue) {
  db::Table& odfa = narrowed();
  struct Case {
    int veta;
    DueBook kind;
    std::vector<int> numbers;
  };
  const std::vector<Case> cases{{0, DueBook::Issued, {7, 3}},
                                {2, DueBook::Issued, {3, 7}},
                                {3, DueBook::Issued, {3, 7}},   // Auto before Zeleň
                                {4, DueBook::Issued, {3, 7}},   // 500 before 1320
                                {2, DueBook::Received, {7, 3}}};  // always by due date
  for (const Case& c : cases) {
    SCOPED_TRACE(c.veta);
    firm.s.values().set("qveta", c.veta);
    db::Table& work = dueListPrintTable(firm.s, c.kind, odfa);
    EXPECT_EQ(firm.s.values().text("qnazreport"), "eikpriu");
    EXPECT_EQ(firm.s.values().date("datdo"), kToday);
    std::vector<int> numbers;
    // goTop answers false for an empty table, so the loop body is then skipped and the comparison
    // below fails on an empty list.
    for (bool ok = work.goTop(); ok; ok = work.skip(1))
      numbers.push_back(static_cast<int>(work.number("porci").toInt64().value_or(0)));
    EXPECT_EQ(numbers, c.numbers);
    // The work table is closed under its name before the next round builds another.
    firm.s.data().close("soubor");
  }

  firm.s.values().set("qveta", 1);
  db::Table& work = dueListPrintTable(firm.s, DueBook::Issued, odfa);
  work.goTop();  // the partly paid one, four days overdue
  // The hex escape ends at the percent sign, which is no hex digit, so the text is two characters
  // long. The second one marks the part payment and is a space on the unpaid row.
  EXPECT_EQ(work.text("sw"), "\x10%");
  EXPECT_EQ(text::trim(work.text("pospl")), "4");
  EXPECT_EQ(work.number("Celkem"), Decimal(1320));  // the second reduced rate counts
  EXPECT_EQ(work.number("mauhr"), Decimal(1000));
  // The bases and the taxes are summed over both rates: 1000 + 100 = 1100 and 210 + 10 = 220.
  // Together they give the 1320 above, and less the 320 paid the 1000 in mauhr.
  EXPECT_EQ(work.number("Cenabez"), Decimal(1100));
  EXPECT_EQ(work.number("cenadph"), Decimal(220));
  work.skip(1);
  EXPECT_EQ(work.text("sw"), "\x10 ");
  // This total adds the full invoice amounts, 1320 + 500, and so differs from the 1500 still owed.
  EXPECT_EQ(firm.s.values().number("qcelkem"), Decimal(1820));
  firm.s.data().close("soubor");
}

TEST_F(DueInvoicesTest, OnlyAScanInsideTheFirmThatIsADocumentOpens) {
  firm.s.values().set("Qfppdf", true);
  const std::filesystem::path inside = firm.dir.path() / "PDFJPG";
  std::filesystem::create_directories(inside);
  std::ofstream(inside / "fa1.pdf") << "%PDF-1.4";
  std::ofstream(inside / "fa1.sh") << "echo";
  // The file in this second folder exists and is a PDF, so its place outside the firm folder is
  // what gets it refused.
  test::TempDir elsewhere;
  std::ofstream(elsewhere.path() / "fa2.pdf") << "%PDF-1.4";
  struct Case {
    std::string path;
    bool allowed;
  };
  // The first path is relative and uses a backslash, so it has to be resolved against the firm
  // folder with its separator converted. The last two lie inside the folder and fail on the file
  // type and on the missing file.
  const std::vector<Case> cases{{"PDFJPG\\fa1.pdf", true},
                                {(elsewhere.path() / "fa2.pdf").string(), false},
                                {"PDFJPG/fa1.sh", false},
                                {"PDFJPG/missing.pdf", false}};
  db::Table& dofa = firm.table("dofa");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    firm.add("dofa", {{{"zpupla", std::string("U")}, {"cestapj", c.path}}});
    // Each round appends a row, and the scan is looked up for the current one, so the table has to
    // move to the newest row first.
    dofa.goBottom();
    const auto d = dueInvoiceScan(firm.s, dofa);
    // A refused scan still yields a value, with allowed false and a reason to show. An empty
    // optional stands for a row that names no scan.
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->allowed, c.allowed);
    if (!c.allowed) EXPECT_FALSE(d->reason.empty());
  }
  firm.add("dofa", {{{"zpupla", std::string("U")}}});
  dofa.goBottom();
  EXPECT_FALSE(dueInvoiceScan(firm.s, dofa).has_value());  // no scan named
  firm.s.values().set("Qfppdf", false);
  EXPECT_FALSE(dueInvoiceScan(firm.s, dofa).has_value());
}

}  // namespace

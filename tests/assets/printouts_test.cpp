// The asset printouts over a small register: which assets each takes, the
// order of the work table, the report chosen with its questions, the
// print-or-export choice and the work table erased afterwards.

#include "assets/printouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "assets/asset_firm.h"
#include "assets/register.h"
#include "runtime/db/table.h"
#include "runtime/dialog_service.h"
#include "runtime/report.h"
#include "assets/card_reports.h"
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::assets;

namespace {

// Filled positionally by the tests, so the order of the fields matters: a new one belongs at the
// end, with a default. An asset given just a number and an inventory number is in group 2, in use
// (empty retirement date) and priced 10000.
struct Asset {
  int evcis;
  const char* invci;
  const char* group = "2";
  Date retired = {};
  const char* centre = "";
  Decimal price = 10000;
};

class Printouts : public ::testing::Test {
 protected:
  // The session values the printouts read get their start state here: 30 June 2024 as the date of
  // the period and order 1. A test overrides a value just before the printout it concerns.
  Printouts() {
    s.values().set("qdatum", Date::ymd(2024, 6, 30));
    s.values().set("qsetrid", 1);
    s.values().set("qstre", std::string());
    s.values().set("qskupina", std::string());
  }
  // Stores one asset with amounts derived from its price, so expected totals can be worked out by
  // hand. A price of 10000 gives opravky 2500, zustcenad 7500 and zustcenau 5000. No depreciation
  // amount is set here, so one found in a work table came from a plan row.
  void add(const Asset& a) {
    db::Table& t = firm.cards();
    t.appendBlank();
    t.set("evcis", a.evcis);
    t.set("invci", a.invci);
    t.set("nazev", std::string("Majetek ") + a.invci);
    t.set("oskupina", a.group);
    t.set("datvyraz", a.retired);
    t.set("stredisko", a.centre);
    t.set("zvyscel", a.price);
    t.set("zvyscelu", a.price);
    t.set("opravky", a.price / Decimal(4));
    t.set("zustcenad", a.price - a.price / Decimal(4));
    t.set("zustcenau", a.price / Decimal(2));
    ASSERT_TRUE(t.commit().ok);
  }
  // Adds a plan row of the given kind, dated at the end of 2024. The two amounts matter to the
  // card overviews, which pass over a row whose amounts are zero.
  void plan(int evcis, const char* kind, Decimal yearly, Decimal monthly) {
    db::Table& t = firm.plans();
    t.appendBlank();
    t.set("evcis", evcis);
    t.set("druhud", kind);
    t.set("datodpisu", Date::ymd(2024, 12, 31));
    t.set("rocodpis", yearly);
    t.set("mesodpis", monthly);
    ASSERT_TRUE(t.commit().ok);
  }
  // The inventory numbers of the printout's work table (or cursor), in its order.
  std::vector<std::string> printed(Printout p) {
    // The writer leaves its table open and the caller has to close it. The numbers are therefore
    // copied out first and the table is closed by its own alias, which works for a file and for a
    // cursor alike.
    db::Table& t = writePrintout(s, printoutChoice(s, p));
    std::vector<std::string> out;
    // Trimming makes group \" 2\" and group \"2\" look the same in the expected lists; just their
    // place tells them apart.
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text("invci"))); });
    s.data().close(t.alias());
    return out;
  }
  using Inv = std::vector<std::string>;

  test::AssetFirm firm;
  Session& s = firm.s;
};

TEST_F(Printouts, GroupsAndTheYearlyGroupCondition) {
  // The group doubles as the inventory number, so the printed list shows directly which groups
  // were taken. The group printout leaves out 1B and 10 and keeps the other five.
  const char* groups[] = {"1", "2", "3", "1A", "1B", "10", " 2"};
  int n = 0;
  for (const char* g : groups) add({++n, g, g});
  // By the inventory number as text: " 2" with its leading blank first.
  EXPECT_EQ(printed(Printout::Groups), (Inv{"2", "1", "1A", "2", "3"}));
  // The group is compared as a whole value: 1 does not take 1A, 1B or 10.
  s.values().set("qskupina", std::string("1"));
  EXPECT_EQ(printed(Printout::Yearly), (Inv{"1"}));
  // Letter case and the trailing blank are ignored, so \"1a \" finds group 1A.
  s.values().set("qskupina", std::string("1a "));
  EXPECT_EQ(printed(Printout::Yearly), (Inv{"1A"}));
  // With the condition reset the yearly printout takes the seven assets, including 1B and 10,
  // which the group printout dropped.
  s.values().set("qskupina", std::string());
  EXPECT_EQ(printed(Printout::Yearly).size(), std::size(groups));
}

TEST_F(Printouts, InventoryNumbersAndTheirOrders) {
  // The value is read from the leading digits: it stops at the slash in 12/B, and a text that
  // starts with a letter counts as 0. That is why IC12 heads the numeric order below.
  EXPECT_EQ(inventoryValue("IC12"), Decimal(0));
  EXPECT_EQ(inventoryValue("123"), Decimal(123));
  EXPECT_EQ(inventoryValue("12/B"), Decimal(12));
  add({1, "123"});
  add({2, "IC12"});
  add({3, "45"});
  add({4, "1000"});
  // The yearly printout by the number, the monthly one by the text.
  EXPECT_EQ(printed(Printout::Yearly), (Inv{"IC12", "45", "123", "1000"}));
  // As text, 1000 comes before 123 and 45, because the characters are compared from the left, and
  // digits sort before letters.
  EXPECT_EQ(printed(Printout::Monthly), (Inv{"1000", "123", "45", "IC12"}));
  // The table is written again without the helper, because the helper closes it before pinvci, the
  // numeric key, could be read.
  db::Table& t = writePrintout(s, printoutChoice(s, Printout::Yearly));
  t.goTop();
  EXPECT_EQ(t.number("pinvci"), Decimal(0));
  // Two steps from the first row: IC12 (0), 45, then 123.
  t.skip(2);
  EXPECT_EQ(t.number("pinvci"), Decimal(123));
  s.data().close(t.alias());
  // The inventory list follows the tag `invcis`: the value without the last three positions of the field.
  db::Table& cards = firm.cards();
  std::vector<std::string> tagOrder;
  // The expected order is read from the register itself rather than written out, so the test holds
  // the printout to the tag. The tag stays set while the printout runs and is reset afterwards.
  cards.setOrder("invcis");
  cards.scan([&](db::Table& r) { tagOrder.emplace_back(text::trim(r.text("invci"))); });
  EXPECT_EQ(printed(Printout::Inventory), tagOrder);
  cards.setOrder("");
}

TEST_F(Printouts, OtherOrdersAndTheLomdarCentres) {
  // The three rows tell the orders apart: 4, 200, 30 follows groups 1, 2, 3, while 4, 30, 200 is
  // centre A and then centre B by number.
  add({1, "30", "3", {}, "B"});
  add({2, "4", "1", {}, "A"});
  add({3, "200", "2", {}, "B"});
  const std::map<int, Inv> yearly = {{2, {"4", "200", "30"}}, {4, {"4", "200", "30"}}};
  for (const auto& [order, expected] : yearly) {
    s.values().set("qsetrid", order);
    EXPECT_EQ(printed(Printout::Yearly), expected) << order;
  }
  // The same order number gives this customer another sequence: by centre, and within centre B 30
  // before 200, so by value and not as text.
  s.values().set("qmain", kCustomerLomdar);
  s.values().set("qsetrid", 2);
  EXPECT_EQ(printed(Printout::Yearly), (Inv{"4", "30", "200"}));
}

TEST_F(Printouts, RetirementAgainstTheDateOfThePeriod) {
  add({1, "1", "2", Date::ymd(2024, 9, 1)});   // after qdatum in its year
  add({2, "2", "2", Date::ymd(2024, 3, 1)});   // earlier in that year
  add({3, "3", "2", Date::ymd(2023, 12, 31)});  // a year before
  add({4, "4", "2"});                          // in use
  // On 30 June 2024 asset 1 was still in use, since it retires on 1 September. Assets 2 and 3 had
  // already gone by then.
  EXPECT_EQ(printed(Printout::Monthly), (Inv{"1", "4"}));
  EXPECT_EQ(printed(Printout::Groups), (Inv{"1", "4"}));
  // The yearly printout is stricter: a retirement date later than qdatum drops the asset as well.
  EXPECT_EQ(printed(Printout::Yearly), (Inv{"4"}));
  // The inventory keeps what was retired within the year of qdatum, before or after that date.
  // Asset 3 falls out by one day, 31 December 2023.
  EXPECT_EQ(printed(Printout::Inventory), (Inv{"1", "2", "4"}));
  s.values().set("qmain", kCustomerSelmar);
  // For this customer the inventory drops retired assets whatever their date.
  EXPECT_EQ(printed(Printout::Inventory), (Inv{"4"}));
}

TEST_F(Printouts, TheCentreAndTheRegisterSelection) {
  add({1, "1", "2", {}, "A"});
  add({2, "2", "1", {}, "B"});
  add({3, "3", "2", {}, "B"});
  s.values().set("qstre", std::string("    "));  // ticked without a centre
  EXPECT_EQ(printed(Printout::Monthly), (Inv{"1", "2", "3"}));
  s.values().set("qstre", std::string("B"));
  EXPECT_EQ(printed(Printout::Monthly), (Inv{"2", "3"}));
  // The register's selection and the centre condition apply together. Asset 1 is in group 2 but in
  // centre A, asset 2 is in centre B but in group 1, so asset 3 remains.
  AssetSelection sel;
  sel.to = Date::ymd(2099, 1, 1);
  sel.group = "2";
  applySelection(s, sel);
  EXPECT_EQ(printed(Printout::Inventory), (Inv{"3"}));
}

TEST_F(Printouts, TheYearlyTotals) {
  // Assets 1 and 2 make up the totals: 10000 + 2000 = 12000, opravky 2500 + 500 = 3000, zustcenad
  // 7500 + 1500 = 9000, zustcenau 5000 + 1000 = 6000. The retired third asset would raise the
  // first total to 12500.
  add({1, "1", "2", {}, "", 10000});
  add({2, "2", "2", {}, "", 2000});
  add({3, "3", "2", Date::ymd(2024, 1, 5), "", 500});
  // Run for its side effect: the totals are left in the session values, and they stay there after
  // the work table is closed.
  printed(Printout::Yearly);
  const std::map<std::string, Decimal> totals = {{"pzvyscel", 12000}, {"pzvyscelu", 12000}, {"popravky", 3000},
                                                 {"pzustcenad", 9000}, {"pzustcenau", 6000}};
  for (const auto& [name, value] : totals) EXPECT_EQ(s.values().number(name), value) << name;
}

TEST_F(Printouts, TheCardOverviewsTakeAssetsWithRowsOfTheirKind) {
  add({1, "1", "2", Date::ymd(2020, 1, 1)});  // retired long ago: still printed
  add({2, "2"});
  add({3, "3"});
  // Asset 1 has a tax amount, asset 2 an accounting amount beside a zero tax row, and asset 3 rows
  // of both kinds without amounts. Having a row is thus not enough to be printed.
  plan(1, "D", 3000, 0);
  plan(2, "D", 0, 0);  // no amount
  plan(2, "U", 0, 250);
  plan(3, "U", 0, 0);
  plan(3, "D", 0, 0);
  EXPECT_EQ(printed(Printout::TaxCards), (Inv{"1"}));
  // Writing the overview also sets qdan: 1 for the tax cards, 2 for the accounting cards.
  EXPECT_EQ(s.values().number("qdan"), Decimal(1));
  EXPECT_EQ(printed(Printout::AccountingCards), (Inv{"2"}));
  EXPECT_EQ(s.values().number("qdan"), Decimal(2));
  db::Table& t = writePrintout(s, printoutChoice(s, Printout::AccountingCards));
  EXPECT_EQ(t.structure().fields().back().name, "PORCENAU");
  // The 250 comes from the plan row of kind U, as the card itself was stored without a monthly
  // amount.
  EXPECT_EQ(t.number("mesodpis"), Decimal(250));
  s.data().close(t.alias());
}

// Every name the printouts choose is a registered report or form.
TEST_F(Printouts, ReportsByOrderCustomerAndAnswer) {
  // One choice and the report expected for it. The second name is null where no detail question is
  // asked, because the answer then has nothing to decide.
  struct Case {
    Printout p;
    int order;
    int customer;
    bool asks;
    const char* yes;
    const char* no;
  };
  // Printout, order and customer together pick the report. Order 3 of the yearly printout asks
  // without a special customer, whereas the monthly one asks just for Dravoten in orders 3 and 4.
  // Order 6 falls back to the plain himroko.
  const Case cases[] = {
      {Printout::Yearly, 1, 0, false, "himroko", nullptr},
      {Printout::Yearly, 1, kCustomerLomdar, false, "himrokove", nullptr},
      {Printout::Yearly, 2, 0, false, "himroko2", nullptr},
      {Printout::Yearly, 2, kCustomerLomdar, false, "himrokost", nullptr},
      {Printout::Yearly, 3, 0, true, "himroko", "himroko8"},
      {Printout::Yearly, 4, 0, false, "himrokovs", nullptr},
      {Printout::Yearly, 6, 0, false, "himroko", nullptr},
      {Printout::Monthly, 3, 0, false, "himmes", nullptr},
      {Printout::Monthly, 3, kCustomerDravoten, true, "himmesuc", "himmeuc1"},
      {Printout::Monthly, 4, kCustomerDravoten, true, "himmesak", "himmeak1"},
      {Printout::Monthly, 5, kCustomerDravoten, false, "himmes", nullptr},
      {Printout::Groups, 3, 0, false, "himskup", nullptr},
      {Printout::Inventory, 1, 0, false, "himsezna", nullptr},
      {Printout::TaxCards, 4, 0, false, "tiskmen", nullptr},
      {Printout::AccountingCards, 4, 0, false, "tiskmen1", nullptr},
  };
  report::ReportRegistry registry;
  addAssetReports(registry);
  for (const Case& c : cases) {
    // The choice is filled by hand instead of from the session, so the naming rule is tested
    // without a table or a dialog.
    PrintoutChoice choice;
    choice.printout = c.p;
    choice.order = c.order;
    choice.customer = c.customer;
    EXPECT_EQ(asksDetail(choice), c.asks) << c.yes;
    EXPECT_EQ(printoutReport(choice, true), c.yes);
    EXPECT_TRUE(registry.contains(c.yes)) << c.yes;
    // The null name must not reach the comparison or the registry.
    if (c.no) {
      EXPECT_EQ(printoutReport(choice, false), c.no);
      EXPECT_TRUE(registry.contains(c.no)) << c.no;
    }
  }
  EXPECT_TRUE(registry.contains("u2kimt"));
}

// Adds one asset to the printout fixture and runs the whole sequence of questions, work table,
// print and clean-up, recording what the print step could see.
class PrintoutRuns : public Printouts {
 protected:
  PrintoutRuns() { add({1, "1"}); }
  // The run; what the print saw: the report and the rows of the selected table.
  PrintoutRun run(Printout p) {
    // Cleared before the run, so an empty name afterwards proves that the print step was not
    // reached. The other two records keep their old values until a print overwrites them.
    printedWith.clear();
    // The facts are taken inside the print step because the work table is gone once the run
    // returns. At that moment it is the selected table and qnazreport holds the chosen report.
    return runPrintout(s, p, [&] {
      db::Table* t = s.data().selected();
      ASSERT_NE(t, nullptr);
      printedWith = s.values().text("qnazreport");
      rowsPrinted = t->countVisible();
      // A cursor is recorded with an empty path, as there is no file whose removal could be
      // checked.
      workFile = t->isCursor() ? std::filesystem::path() : std::filesystem::path(t->fileName());
    });
  }
  std::string printedWith;
  std::size_t rowsPrinted = 0;
  std::filesystem::path workFile;
};

TEST_F(PrintoutRuns, TheDetailQuestion) {
  s.values().set("qsetrid", 3);
  firm.dialogs.expect(kDetailQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  EXPECT_EQ(run(Printout::Yearly).end, PrintoutEnd::Printed);
  EXPECT_EQ(printedWith, "himroko8");
  // Cancelling the detail question ends the run before the print step, so the name cleared at the
  // start stays empty.
  firm.dialogs.expect(kDetailQuestion, Icon::Question, {kYes, kNo, kCancel}, kCancel);
  EXPECT_EQ(run(Printout::Yearly).end, PrintoutEnd::Cancelled);
  EXPECT_EQ(printedWith, "");
  s.values().set("qmain", kCustomerDravoten);
  s.values().set("qsetrid", 4);
  // Dravoten gets two questions in one run: first the detail, which picks himmesak, then print or
  // export.
  firm.dialogs.expect(kDetailQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  firm.dialogs.expect(kPrintOrExport, Icon::Question, {"Tisk", "Export", kCancel}, "Tisk");
  EXPECT_EQ(run(Printout::Monthly).end, PrintoutEnd::Printed);
  EXPECT_EQ(printedWith, "himmesak");
  // The last run printed, so this path is its own and not left from the first. It shows that the
  // work table was a real file; the next check shows that the file is erased.
  EXPECT_FALSE(workFile.empty());
  EXPECT_FALSE(std::filesystem::exists(workFile));
}

TEST_F(PrintoutRuns, AnEmptySelectionStillOpensThePrint) {
  // No asset has this centre, so the selection is empty.
  s.values().set("qstre", std::string("XX"));
  for (Printout p : {Printout::Yearly, Printout::Groups, Printout::TaxCards}) {
    // A value that no run here can give: if the print step were skipped, the 99 would remain and
    // the check for 0 would fail.
    rowsPrinted = 99;
    EXPECT_EQ(run(p).end, PrintoutEnd::Printed);
    EXPECT_EQ(rowsPrinted, 0u);
  }
  // The run puts the session back: the register is selected again and the work table's alias is
  // closed.
  EXPECT_EQ(s.data().selected()->alias(), "ezakpro");
  EXPECT_FALSE(s.data().isOpen(kPrintoutTable));
}

TEST_F(PrintoutRuns, DravotenExportsOrCancels) {
  test::requireOpenpyxl(firm.dir.path());
  s.values().set("qmain", kCustomerDravoten);
  const auto book = firm.dir.path() / "odpisy.xlsx";
  firm.dialogs.expect(kPrintOrExport, Icon::Question, {"Tisk", "Export", kCancel}, "Export");
  // The file name is queued before the run, since the run asks for it while it is under way.
  firm.dialogs.fileAnswers.push_back(book.string());
  EXPECT_EQ(run(Printout::Yearly).end, PrintoutEnd::Exported);
  // An export does not go through the print step.
  EXPECT_EQ(printedWith, "");
  const std::string sheet = test::readXlsx(book, firm.dir.path());
  // The text of the sheet lists cells with their type. Row 1 holds the field names and row 2 the
  // asset: its inventory number must stay text, while the price of 10000 must arrive as a number.
  EXPECT_NE(sheet.find("C1 text \"PINVCI\""), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("B2 text \"1\""), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("G2 number 10000"), std::string::npos) << sheet;
  // The exported book is removed so that the check after the cancelled run tells whether that run
  // wrote one.
  std::filesystem::remove(book);
  firm.dialogs.expect(kPrintOrExport, Icon::Question, {"Tisk", "Export", kCancel}, kCancel);
  EXPECT_EQ(run(Printout::Monthly).end, PrintoutEnd::Cancelled);
  EXPECT_EQ(printedWith, "");
  EXPECT_FALSE(std::filesystem::exists(book));
  // No work table is left in the firm folder.
  for (const auto& e : std::filesystem::directory_iterator(firm.dir.path()))
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(e.path().filename().string()[0]))) << e.path();
}

}  // namespace

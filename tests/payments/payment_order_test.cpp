// The payment order's work on its tables: totals, ticked templates into the
// order, the templates-page print, deleting an order row with its invoice's
// marks, the export cursor and the archive's batches.
#include "payments/payment_order.h"

#include <gtest/gtest.h>

#include "payments/order_items.h"
#include "payments/payment_firm.h"
#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::payments;

namespace {

// The tests share one session held by the firm. The constructor stores an own bank account and one
// invoice and opens the order, the templates and the archive, because the functions under test are
// handed the session alone and have to find their tables through it.
class PaymentOrder : public ::testing::Test {
 protected:
  PaymentOrder() {
    // With U2 a deleted order row gives its amount back to the invoice. The test on rows of other
    // firms switches to U3 to see the invoice left alone.
    s.values().set("qpuloha", std::string("U2"));
    firm.add("bucty", {{{"ubucet", "19-123456789/0100"}, {"ubanka", "Komerční banka"}, {"uvpucet", "190123456789"},
                        {"uvpbank", "0100"}, {"ico", test::kFirmIco}}});
    // The invoice comes to 100, castka 80 plus dandph23 20, so takings of 40 and 60, or one of
    // 100, use it up and set `pu`.
    firm.add("dofa", {{{"blok", "20"}, {"porci", 7}, {"predmet", "Nákup materiálu"}, {"castka", 80},
                       {"dandph23", 20}, {"doduc", "19-123456789/0100"}, {"vars", "20120"}}});
    firm.table("vprikaz");
    firm.table("hrtipu");
    firm.table("vprikarc");
  }

  // These look the table up at each call instead of keeping a reference, because fresh() closes
  // and reopens tables in the middle of a test.
  db::Table& order() { return firm.table("vprikaz"); }
  db::Table& dofa() { return firm.table("dofa"); }
  db::Table& templates() { return firm.table("hrtipu"); }

  void addTemplate(const std::string& name, int amount, const std::string& account, const std::string& vars,
                   bool ticked) {
    firm.add("hrtipu", {{{"nazev", name}, {"castka", amount}, {"doduc", account}, {"vars", vars}, {"vyber", ticked}}});
  }
  // Takes the invoice into the order for the amount.
  void take(int amount) {
    // The invoice must be current before eiprespu prepares the item. The amount is set after that
    // preparation, so it is the value eipresp1 finds when it writes the row. A failed ASSERT here
    // leaves this helper only, and the calling test runs on.
    dofa().goTop();
    eiprespu(s);
    s.values().set("qcastka", Decimal(amount));
    ASSERT_EQ(eipresp1(s), TakeOutcome::Written);
  }
  // Drops any filter on the order and leaves the row found current, which is what deleteOrderRow
  // then works on. Amounts within a test have to differ, or the first match would be taken.
  bool onRowOf(int amount) {
    order().clearFilter();
    return order().locate([this, amount](const db::Row& r) {
      return r.get(order().field("castka")).number() == Decimal(amount);
    });
  }
  // The tables as another user reads them from disk.
  db::Table& fresh(const std::string& alias) {
    // Closing first forces table() to open the file anew, at its first row and without filters set
    // by the test. References obtained before this call must not be used afterwards.
    s.data().close(alias);
    return firm.table(alias);
  }

  // Must stay declared before the two references below, which bind to its members: members are
  // initialised in the order of their declaration.
  test::PaymentFirm firm;
  Session& s = firm.s;
  test::ScriptedDialogs& dialogs = firm.dialogs;
};

// The live rows give 100 + 0 + 1234567.5 = 1234667.5 with a count of 3, so a zero amount is
// counted and the deleted 7 is not. Hiding the row with vars 3 leaves 100 + 0 and a count of 2.
TEST_F(PaymentOrder, TotalsHonourTheFilterSkipDeletedRowsAndCountZeroAmounts) {
  firm.add("vprikaz", {{{"nazev", "a"}, {"castka", 100}, {"vars", "1"}},
                       {{"nazev", "b"}, {"castka", 0}, {"vars", "2"}},
                       {{"nazev", "c"}, {"castka", *Decimal::parse("1234567.5")}, {"vars", "3"}},
                       {{"nazev", "d"}, {"castka", 7}, {"vars", "4"}}});
  // The bottom row is the last one added, the 7.
  order().goBottom();
  order().deleteRow();
  ASSERT_TRUE(order().commit().ok);
  OrderTotals t = orderTotals(order());
  EXPECT_EQ(t.count, 3);
  EXPECT_EQ(t.total, *Decimal::parse("1234667.5"));
  EXPECT_EQ(totalsText(t.total), "1 234 667,50");
  const int f = order().field("vars");
  order().setFilter([f](const db::Row& r) { return text::trim(r.text(f)) != "3"; });
  t = orderTotals(order());
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(t.total, Decimal(100));
}

TEST(PaymentOrderTotals, AmountsShowADecimalCommaAndTheCountAWholeNumber) {
  struct Case {
    const char* what;
    const char* amount;
    const char* shown;
  };
  const Case cases[] = {
      {"an amount", "4138.19", "4 138,19"},
      {"a negative amount", "-1234.56", "-1 234,56"},
      {"zero", "0", "0,00"},
      {"the largest the mask holds", "999999999.99", "999 999 999,99"},
      {"a third place rounds half away from zero", "-0.005", "-0,01"},
      {"less than half a heller is no negative zero", "-0.004", "0,00"},
  };
  // Parsing has to accept the decimal comma and the grouping spaces. For -0.005 both sides give
  // -0.01, for -0.004 both give zero. A text that cannot be parsed yields an empty optional, which
  // equals no amount, so the comparison fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decimal d = *Decimal::parse(c.amount);
    const std::string shown = totalsText(d);
    EXPECT_EQ(shown, c.shown);
    // What is shown reads back as the amount, to two places.
    EXPECT_EQ(Decimal::parse(shown), d.round(2));
  }
  EXPECT_EQ(countText(0), "0");
  EXPECT_EQ(countText(2), "2");
  EXPECT_EQ(countText(1234), "1 234");
}

// Three of four templates are ticked. The one with vars 22 matches an archived payment in account
// and variable symbol, so a question comes up, and the answer No leaves it out: 2 rows are
// written, not 3.
TEST_F(PaymentOrder, TickedTemplatesGoIntoTheOrderAndAllLoseTheirTicks) {
  addTemplate("Nájem", 5000, "1000-2000145399/0800", "11", true);
  addTemplate("Pojistné", 700, "123456/0300", "22", true);
  addTemplate("Telefon", 300, "2000145399/0800", "33", true);
  addTemplate("Voda", 100, "2000145399/0800", "44", false);
  // The insurance was sent before: the user does not want it again.
  firm.add("vprikarc", {{{"pcst", "       70000"}, {"pvar", "22"}, {"doduc", "123456/0300"},
                         {"dats", Date::ymd(2024, 2, 5)}}});
  // The expected question has to be registered before the call that raises it. Its date is the
  // dats of the archived row.
  dialogs.expect("Takový příkaz na účet 123456/0300 již byl 05.02.2024 pokračovat ?", Icon::Question,
                 {kYes, kNo, kCancel}, kNo);
  EXPECT_EQ(putTickedTemplates(s), 2);

  db::Table& o = fresh("vprikaz");
  ASSERT_EQ(o.countVisible(), 2u);
  o.goTop();
  EXPECT_EQ(text::trimRight(o.text("nazev")), "Nájem");
  EXPECT_EQ(o.number("porci"), Decimal(0));
  EXPECT_EQ(o.number("gorec"), Decimal(0));  // no invoice behind it
  o.skip(1);
  EXPECT_EQ(text::trimRight(o.text("nazev")), "Telefon");
  db::Table& t = fresh("hrtipu");
  // One entry per template in the order they were added. Those that went into the order carry a P;
  // the refused Pojistné and the unticked Voda stay blank, though the refused one loses its tick
  // as well. Both sides are trimmed before comparing.
  const char* reserved[] = {"P ", "", "P ", ""};
  int i = 0;
  for (bool ok = t.goTop(); ok; ok = t.skip(1), ++i) {
    SCOPED_TRACE(t.text("nazev"));
    EXPECT_FALSE(t.logical("vyber"));
    EXPECT_EQ(text::trimRight(t.text("rezerva")), text::trimRight(reserved[i]));
  }
  // Shows that the loop really visited the four templates; an empty table would otherwise pass
  // without a single check.
  EXPECT_EQ(i, 4);
}

// Besides the result of 0, no change may be left waiting in the templates' buffer and no question
// may have been asked.
TEST_F(PaymentOrder, WithNothingTickedTheOrderStaysAsItWas) {
  addTemplate("Voda", 100, "2000145399/0800", "44", false);
  EXPECT_EQ(putTickedTemplates(s), 0);
  EXPECT_EQ(fresh("vprikaz").countVisible(), 0u);
  EXPECT_FALSE(templates().hasChanges());
  EXPECT_TRUE(dialogs.asked.empty());
}

// The order already holds two invoice rows when the print starts. The callback must meet just the
// two template rows, each carrying the print mark, and afterwards the invoice rows must be back in
// view and the mark gone from what remains.
TEST_F(PaymentOrder, TheTemplatesPrintWorksOnTheTickedTemplatesAlone) {
  take(40);
  take(60);  // the invoice is wholly in the order: `pu`
  ASSERT_TRUE(dofa().logical("pu"));
  addTemplate("Nájem", 5000, "1000-2000145399/0800", "11", true);
  addTemplate("Telefon", 300, "2000145399/0800", "33", true);
  addTemplate("Voda", 100, "2000145399/0800", "44", false);

  std::vector<std::string> handed;
  printTickedTemplates(s, [&] {
    for (bool ok = order().goTop(); ok; ok = order().skip(1)) {
      handed.push_back(std::string(text::trimRight(order().text("nazev"))));
      EXPECT_EQ(order().text("id"), kTemplatePrintMark);
    }
    // A print that clears deletes the rows it printed: the first one here.
    order().goTop();
    order().deleteRow();
    ASSERT_TRUE(order().commit().ok);
  });
  EXPECT_EQ(handed, (std::vector<std::string>{"Nájem", "Telefon"}));

  db::Table& o = fresh("vprikaz");
  // 2 invoice rows + 2 template rows - 1 deleted in the callback = 3.
  EXPECT_EQ(o.countVisible(), 3u);  // both invoice rows and the template row the print left
  for (bool ok = o.goTop(); ok; ok = o.skip(1)) EXPECT_EQ(text::trim(o.text("id")), "") << o.text("nazev");
  EXPECT_TRUE(onRowOf(40) && onRowOf(60));
  // The print removed a template row, not an invoice row, so the invoice still counts as wholly
  // placed.
  EXPECT_TRUE(fresh("dofa").logical("pu"));
}

TEST(PlacedWithout, WhatStaysPlacedOfAnInvoice) {
  struct Case {
    bool pu;
    int rest, castkapcu, row, stays;
  };
  // With `pu` set the row comes off rest: 100 - 40 = 60, and castkapcu plays no part. Without it
  // the row comes off castkapcu: 40 - 40 = 0, and 30 - 40 would be -10 but is held at 0.
  const Case cases[] = {
      {true, 100, 40, 40, 60},  // 100 taken as 40 and 60, the 40 row goes
      {true, 100, 40, 60, 40},  // the 60 row goes
      {false, 100, 40, 40, 0},  // a single row of 40
      {false, 100, 30, 40, 0},  // never below nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(placedWithout(c.pu, Decimal(c.rest), Decimal(c.castkapcu), Decimal(c.row)), Decimal(c.stays));
  }
}

// Taking 40 and then 60 sets `pu`. Deleting either row must clear it and leave the amount of the
// other row in castkapcu, whichever of them was taken first.
TEST_F(PaymentOrder, DeletingAnOrderRowGivesItsInvoiceBackWhatItPlaced) {
  struct Case {
    const char* name;
    std::vector<int> taken;
    int deleted;
    bool pu;
    int castkapcu;
  };
  const Case cases[] = {
      {"the first of two", {40, 60}, 40, false, 60},
      {"the second of two", {40, 60}, 60, false, 40},
      {"a single row", {40}, 40, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int a : c.taken) take(a);
    ASSERT_TRUE(onRowOf(c.deleted));
    EXPECT_TRUE(deleteOrderRow(s));
    db::Table& d = fresh("dofa");
    EXPECT_EQ(d.logical("pu"), c.pu);
    EXPECT_EQ(d.number("castkapcu"), Decimal(c.castkapcu));
    EXPECT_EQ(fresh("vprikaz").countVisible(), c.taken.size() - 1);
    // Back to an untouched invoice and an empty order.
    order().clearFilter();
    // Rows are deleted directly here, not through deleteOrderRow, so the invoice keeps its marks
    // and they are reset by hand below. Without that the next case would not start with the full
    // 100 open.
    for (bool ok = order().goTop(); ok; ok = order().skip(1)) order().deleteRow();
    ASSERT_TRUE(order().commit().ok);
    // The reference is still good: since it was obtained only the order has been reopened, not the
    // invoices.
    d.set("pu", false);
    d.set("castkapcu", 0);
    ASSERT_TRUE(d.commit().ok);
  }
}

TEST_F(PaymentOrder, RowsOfTemplatesAndOfOtherFirmsChangeNoInvoice) {
  // Taking the whole 100 at once sets `pu` and leaves castkapcu at 0, the state each later
  // deletion is checked against.
  take(100);
  ASSERT_TRUE(dofa().logical("pu"));
  // Three rows that must not reach the invoice: gorec 0 has none behind it, gorec 1 comes with
  // another firm's icofirmy, and gorec 99 lies beyond the single invoice stored.
  firm.add("vprikaz", {{{"nazev", "šablona"}, {"castka", 5}, {"gorec", 0}},
                       {{"nazev", "cizí firma"}, {"castka", 6}, {"gorec", 1}, {"icofirmy", "87654321"}},
                       {{"nazev", "mimo knihu"}, {"castka", 8}, {"gorec", 99}}});
  for (int amount : {5, 6, 8}) {
    SCOPED_TRACE(amount);
    ASSERT_TRUE(onRowOf(amount));
    EXPECT_TRUE(deleteOrderRow(s));
    EXPECT_FALSE(onRowOf(amount));
    db::Table& d = fresh("dofa");
    EXPECT_TRUE(d.logical("pu"));
    EXPECT_EQ(d.number("castkapcu"), Decimal(0));
  }
  // Outside the accounting task no deletion touches the invoices.
  s.values().set("qpuloha", std::string("U3"));
  ASSERT_TRUE(onRowOf(100));
  EXPECT_TRUE(deleteOrderRow(s));
  EXPECT_TRUE(fresh("dofa").logical("pu"));
  EXPECT_EQ(fresh("vprikaz").countVisible(), 0u);
}

TEST_F(PaymentOrder, TheExportHoldsEveryLiveRowWhateverTheFilter) {
  firm.add("vprikaz", {{{"porci", 7}, {"nazev", "Nákup"}, {"castka", 100}, {"dats", Date::ymd(2024, 3, 5)},
                        {"doduc", "123456/0300"}, {"pbucet", "190123456789/0100"}, {"vars", "1"}, {"kons", "0308"},
                        {"spec", "9"}},
                       {{"nazev", "Zrušený"}, {"castka", 5}},
                       {{"nazev", "Nulový"}, {"castka", 0}}});
  order().goTop();
  order().skip(1);
  order().deleteRow();
  ASSERT_TRUE(order().commit().ok);
  const int f = order().field("castka");
  // The filter lets through just the zero row, while the export must still hold both live rows.
  // The deleted one is absent from either.
  order().setFilter([f](const db::Row& r) { return r.get(f).number() == Decimal(0); });
  db::Table& x = buildExportCursor(s);
  EXPECT_EQ(x.countVisible(), 2u);
  EXPECT_EQ(order().countVisible(), 1u);  // the order's filter stays

  const std::filesystem::path book = firm.dir.path() / "prikaz.xlsx";
  ASSERT_TRUE(exportTable(x, book, &s.clock(), exportHeadings()).ok);
  const std::string read = test::readXlsx(book, firm.dir.path());
  // Row 1 holds the headings, rows 2 and 3 the live order rows. The cell types matter too: the
  // invoice number and the amount are numbers and the date is a real date, while the account stays
  // text.
  for (const char* cell : {"A1 text \"FAKTURA\"", "B1 text \"NÁZEV_PLATBY\"", "C1 text \"ČÁSTKA\"",
                           "D1 text \"DATUM\"", "E1 text \"NA_ÚČET\"", "F1 text \"Z_ÚČTU\"", "G1 text \"VARS\"",
                           "H1 text \"KONS\"", "I1 text \"SPEC\"", "A2 number 7", "B2 text \"Nákup\"",
                           "C2 number 100", "D2 date 2024-03-05", "F2 text \"190123456789/0100\"",
                           "B3 text \"Nulový\""})
    EXPECT_NE(read.find(cell), std::string::npos) << cell << "\n" << read;
  EXPECT_EQ(read.find("Zrušený"), std::string::npos);
  // One heading row and two order rows end at row 3.
  EXPECT_EQ(read.find("A4 "), std::string::npos);
}

// The zero padding makes text order agree with number order: 000007 sorts before 000010, whereas
// plain 7 would sort after 10.
TEST(BatchKey, JoinsTheBankCodeAndTheSixDigitNumber) {
  EXPECT_EQ(batchKey("0800", 7), "0800 000007");
  EXPECT_EQ(batchKey("0100", 12), "0100 000012");
  EXPECT_LT(batchKey("0800", 7), batchKey("0800", 10));
  EXPECT_NE(batchKey("0100", 7), batchKey("0800", 7));
}

// Adds an archive stored out of key order. Batch 7 of bank 0800 has two live rows, not adjacent,
// and one deleted row; bank 0100 has a batch 7 of its own, so the number alone does not tell
// batches apart.
class OrderArchive : public PaymentOrder {
 protected:
  OrderArchive() {
    firm.add("vprikarc", {{{"pivlbank", "0800"}, {"pcislo", 10}, {"nazev", "b10"}, {"castka", 1}},
                          {{"pivlbank", "0800"}, {"pcislo", 7}, {"nazev", "a7"}, {"castka", 2},
                           {"pbucet", "2000145399/0800"}, {"dats", Date::ymd(2024, 3, 1)}},
                          {{"pivlbank", "0100"}, {"pcislo", 7}, {"nazev", "c7"}, {"castka", 4}},
                          {{"pivlbank", "0800"}, {"pcislo", 7}, {"nazev", "d7"}, {"castka", 8}, {"gorec", 3},
                           {"pcst", "         800"}, {"pbucet", "2000145399/0800"}, {"dats", Date::ymd(2024, 3, 9)}},
                          {{"pivlbank", "0800"}, {"pcislo", 7}, {"nazev", "zrušená"}, {"castka", 16}}});
    db::Table& a = firm.table("vprikarc");
    a.goBottom();
    a.deleteRow();
    // EXPECT, because an ASSERT returns from the function and cannot be used in a constructor.
    EXPECT_TRUE(a.commit().ok);
  }
};

TEST_F(OrderArchive, TheBatchListHasOneRowABatchInKeyOrder) {
  db::Table& list = buildBatchList(s);
  std::vector<std::string> keys;
  std::vector<Decimal> totals;
  for (bool ok = list.goTop(); ok; ok = list.skip(1)) {
    keys.push_back(std::string(text::trimRight(list.text("pbucet1"))));
    totals.push_back(list.number("cast"));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"0100 000007", "0800 000007", "0800 000010"}));
  // Batch 0800 000007 adds up to 2 + 8 = 10; the deleted 16 is left out.
  EXPECT_EQ(totals, (std::vector<Decimal>{Decimal(4), Decimal(10), Decimal(1)}));
  list.goTop();
  list.skip(1);
  EXPECT_EQ(list.date("dats"), Date::ymd(2024, 3, 9));  // of the last row read
  EXPECT_EQ(list.number("pcislo"), Decimal(7));
  // The name is read while the list is open, since closing it deletes the file.
  const std::filesystem::path file = list.fileName();
  closeBatchList(s);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Returning copies the rows and leaves the archive as it was, so the same batch can come back
// twice: 1 earlier row + 2 + 2 = 5. The earlier row's pcislo is cleared along with those of the
// returned rows.
TEST_F(OrderArchive, ABatchReturnsIntoTheOrderAsOftenAsAsked) {
  firm.add("vprikaz", {{{"nazev", "dřívější"}, {"castka", 50}, {"pcislo", 3}, {"piban", "CZ65"}}});
  const std::size_t archived = fresh("vprikarc").countVisible();
  EXPECT_EQ(returnBatch(s, "0800 000007"), 2);
  EXPECT_EQ(returnBatch(s, "0800 000007"), 2);
  db::Table& o = fresh("vprikaz");
  ASSERT_EQ(o.countVisible(), 5u);
  std::vector<std::string> names;
  for (bool ok = o.goTop(); ok; ok = o.skip(1)) {
    names.push_back(std::string(text::trimRight(o.text("nazev"))));
    EXPECT_EQ(o.number("pcislo"), Decimal(0));
    // The first row was in the order before and keeps its own values, such as its piban, so the
    // blank checks apply to returned rows only.
    if (names.size() == 1) continue;
    for (const char* blank : {"piban", "pbic", "mena", "prijbank"}) EXPECT_EQ(text::trim(o.text(blank)), "") << blank;
    EXPECT_EQ(o.number("porci"), Decimal(0));
    EXPECT_EQ(text::trim(o.text("icofirmy")), test::kFirmIco);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"dřívější", "a7", "d7", "a7", "d7"}));
  o.goTop();
  // The third row is the first copy of d7. It keeps its gorec and its pcst; pcst is compared
  // untrimmed because its leading blanks belong to the value.
  o.skip(2);
  EXPECT_EQ(o.number("gorec"), Decimal(3));
  EXPECT_EQ(o.text("pcst"), "         800");
  EXPECT_EQ(fresh("vprikarc").countVisible(), archived);
}

// The pcislo 3 of the waiting row becomes 0 although no batch is found, so the clearing does not
// depend on any row being returned.
TEST_F(PaymentOrder, AnEmptyArchiveReturnsNothingButTheNumbersAreCleared) {
  firm.add("vprikaz", {{{"nazev", "dřívější"}, {"castka", 50}, {"pcislo", 3}}});
  EXPECT_EQ(buildBatchList(s).countVisible(), 0u);
  EXPECT_EQ(returnBatch(s, ""), 0);
  db::Table& o = fresh("vprikaz");
  EXPECT_EQ(o.countVisible(), 1u);
  EXPECT_EQ(o.number("pcislo"), Decimal(0));
  closeBatchList(s);
}

}  // namespace

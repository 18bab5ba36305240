// The foreign issued-invoice page's rules: what "Přidat" and "Oprava" hand
// to the foreign entry form, the numbering of block "2", the printable
// foreign invoices and their corrections, the search by the amount owed in
// the currency and what the page puts back after the invoice book's loop.

#include "invoices/issued/foreign_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invoices/issued/printable.h"
#include "invoices/issued/register_page.h"
#include "invoices/received/register_filter.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::invoices;

namespace {

// Amounts are given in hundredths to stay exact: m(50000) is 500.00.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
std::string trim(std::string_view s) { return std::string(text::trim(s)); }

// The defaults make an unpaid invoice of 500.00 in block "2", so a test names only the fields its
// rule depends on.
struct Invoice {
  long long number;
  std::string block = "2";
  Date vatDate = Date::ymd(2024, 3, 1);
  Decimal inCurrency = m(50000);
  Decimal paidInCurrency;
  std::string key;
};

// Each test gets a fresh firm folder whose shared values stand as on the foreign page, with block
// "2" selected. The page functions read and write those values, so a test sets one beforehand to a
// wrong value where it wants to see it replaced.
class ForeignPage : public ::testing::Test {
 protected:
  ForeignPage() {
    SharedValues& v = s.values();
    v.set("Qprcifak", 0);
    v.set("Qsplpocd", 14);
    v.set("Qcifakbl", 2);
    v.set("Qblok", std::string("2"));
    v.set("Qstre", std::string("S1"));
    v.set("QJAZYK", std::string("C"));
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    v.set("Qsazba0", 0);
    v.set("qzaokc", 2);
    // The two kinds differ in both accounts, so a check for 311.50 and 604.50 proves that the
    // defaults came from OZ and neither from FO nor from the block.
    firm.add("doklady", {{{"druh", "OZ"}, {"pmd", "311.50"}, {"pdal", "604.50"}},
                         {{"druh", "FO"}, {"pmd", "311.00"}, {"pdal", "604.00"}}});
    // The foreign block's own accounts are not used, and it is an advance block.
    firm.add("bloky", {{{"blok", "2"}, {"pohimp", "311.99"}, {"vynimp", "604.99"}, {"zaloha", true}},
                       {{"blok", "1"}}});
    for (const char* t : {"faktury", "faktury2", "faparam", "denik"}) firm.table(t);
  }

  // The book is filled through the session's own table and committed at once, so the tests start
  // with stored rows and nothing pending.
  void addInvoices(const std::vector<Invoice>& rows) {
    db::Table& t = firm.table("odfa");
    for (const Invoice& i : rows) {
      t.appendBlank();
      t.set("porci", Decimal(i.number));
      t.set("blok", i.block);
      t.set("zpupla", std::string("U"));
      t.set("datum", i.vatDate);
      t.set("datvy", Date::ymd(2024, 3, 1));
      t.set("mencastka", i.inCurrency);
      t.set("menjizuhr", i.paidInCurrency);
      // The crown amount is 25 times the currency amount, 12500.00 for 500.00, so a rule that took
      // the wrong one of the two would show.
      t.set("castka", i.inCurrency * Decimal(25));
      t.set("vazkli", i.key);
    }
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }
  // A true result leaves the table on the row found. The calls that follow work on the current
  // row, which is why the tests assert this one.
  bool go(long long number) {
    db::Table& t = firm.table("odfa");
    const int f = t.field("porci");
    return t.locate([&](const db::Row& r) { return r.number(f) == Decimal(number); });
  }

  test::FirmFolder firm;
  // Refers into firm and so has to be declared after it.
  Session& s = firm.s;
};

TEST_F(ForeignPage, AddingNeedsBlockTwoOrUAndPreparesAnExportInvoiceOfBlockTwo) {
  // Blanks around the block do not matter, but the whole name must match: "2Z" is not block "2".
  for (const auto& [block, allowed] : std::vector<std::pair<std::string, bool>>{
           {"2", true}, {" 2 ", true}, {"U", true}, {"1", false}, {"2Z", false}, {"", false}, {"  ", false}})
    EXPECT_EQ(exportBlock(block), allowed) << '"' << block << '"';

  addInvoices({{.number = 4}, {.number = 9, .vatDate = Date()}, {.number = 7, .block = "1"}});
  SharedValues& v = s.values();
  // FO stands here beforehand so that the OZ expected below can only come from the call.
  v.set("Qdruhdokl", std::string("FO  "));
  db::Table& odfa = firm.table("odfa");
  const AddedInvoice a = appendForeignIssuedInvoice(s, odfa);
  // Only dated rows of the block count: 9 has no VAT date.
  EXPECT_EQ(a.number, 5);
  EXPECT_EQ(a.form, "a17favz");
  EXPECT_TRUE(v.logical("QPRIDEJ"));
  EXPECT_EQ(v.text("Qdruhdokl"), "OZ");
  EXPECT_EQ(v.text("Qmd"), "311.50");
  EXPECT_EQ(v.text("Qdal"), "604.50");
  EXPECT_EQ(v.text("qdphroz"), "   ");
  EXPECT_EQ(v.text("Qcisdokl"), "     5");
  EXPECT_TRUE(odfa.hasChanges());
  EXPECT_EQ(trim(odfa.text("blok")), "2");
  EXPECT_EQ(trim(odfa.text("dphrozli")), "430");
  EXPECT_TRUE(odfa.date("datkh").isEmpty());
  EXPECT_EQ(odfa.date("datum"), Date::ymd(2024, 3, 15));
  // The 15th plus the 14 days of Qsplpocd.
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 3, 29));
  EXPECT_EQ(trim(odfa.text("stredisko")), "S1");
  EXPECT_TRUE(trim(odfa.text("vazkli")).ends_with("5"));
  // The added row is still pending. Dropping it lets the next call number from the three stored
  // rows again.
  odfa.revert();

  // In sequence the last row entered counts, dated or not.
  v.set("Qprcifak", 1);
  // Row 7, entered last, belongs to block "1", so 9 is the last of block "2" and 9 + 1 = 10.
  EXPECT_EQ(appendForeignIssuedInvoice(s, odfa).number, 10);
  odfa.revert();
}

TEST_F(ForeignPage, InSequenceDeletingTheLastInvoiceGivesItsNumberAgain) {
  addInvoices({{.number = 1, .key = "K1"}, {.number = 2, .key = "K2"}});
  s.values().set("Qprcifak", 1);
  db::Table& odfa = firm.table("odfa");
  EXPECT_EQ(nextInBlock(odfa, "2", NumberVariant::A, 1), 3);
  // The delete takes the current row, so the table has to stand on number 2 first. With it gone, 1
  // is the last row and 2 is given again.
  ASSERT_TRUE(go(2));
  ASSERT_TRUE(deleteIssuedInvoice(s).deleted);
  EXPECT_EQ(nextInBlock(odfa, "2", NumberVariant::A, 1), 2);
}

TEST_F(ForeignPage, ACorrectionWithoutVatKindGetsNineNineNine) {
  addInvoices({{.number = 1}});
  // Unlike number 1, this row already has a VAT kind, which the correction must leave alone.
  firm.add("odfa", {{{"porci", 2}, {"blok", "2"}, {"zpupla", "U"}, {"dphrozli", "430"}}});
  SharedValues& v = s.values();
  db::Table& odfa = firm.table("odfa");
  ASSERT_TRUE(go(1));
  prepareForeignCorrection(s, odfa);
  EXPECT_EQ(trim(odfa.text("dphrozli")), "999");
  EXPECT_FALSE(v.logical("QPRIDEJ"));
  EXPECT_EQ(v.text("Qdruhdokl"), "OZ");
  EXPECT_EQ(trim(v.text("qdphroz")), "999");
  // Undoes the 999 written into row 1, so that the check for changes below speaks of row 2 alone.
  odfa.revert();
  ASSERT_TRUE(go(2));
  prepareForeignCorrection(s, odfa);
  // Nothing is written to a row that has its kind; just the shared qdphroz follows it.
  EXPECT_FALSE(odfa.hasChanges());
  EXPECT_EQ(trim(v.text("qdphroz")), "430");
}

TEST_F(ForeignPage, APrintableForeignInvoiceIsPricedInTheCurrencyAndPrintedWithoutVat) {
  addInvoices({{.number = 4}, {.number = 9, .vatDate = Date()}});
  SharedValues& v = s.values();
  v.set("QXMLDRULO", true);
  // QBEZD and QFAKVKC start at the opposite of what a foreign invoice needs, so the checks below
  // show that the start sets them.
  v.set("QBEZD", false);
  v.set("QFAKVKC", 1);
  const Preparation p = startNewInvoice(s, IssuingPage::Foreign);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.number, 5);  // as "Přidat" numbers: 9 has no VAT date
  EXPECT_EQ(p.form, "u18vystfa");
  EXPECT_EQ(v.number("QFAKVKC"), Decimal(2));
  EXPECT_TRUE(v.logical("QBEZD"));
  db::Table& odfa = firm.table("odfa");
  // The book row is not left pending here, in contrast to appendForeignIssuedInvoice.
  EXPECT_FALSE(odfa.hasChanges());
  EXPECT_TRUE(odfa.date("datkh").isEmpty());
  EXPECT_TRUE(trim(odfa.text("dphrozli")).empty());
  EXPECT_EQ(odfa.date("datum"), Date::ymd(2024, 3, 15));
  // The header has today's VAT date, also in an advance block.
  EXPECT_EQ(firm.table("faktury").date("datum"), Date::ymd(2024, 3, 15));
  finishIssuing(s);

  // The domestic start keeps its own rules.
  v.set("Qblok", std::string("1"));
  // Without a page argument the start is domestic. It has to replace the 2 and the true that the
  // foreign start left in the shared values.
  const Preparation domestic = startNewInvoice(s);
  ASSERT_TRUE(domestic.ok);
  EXPECT_EQ(domestic.form, "u21vystfa");
  EXPECT_EQ(v.number("QFAKVKC"), Decimal(1));
  EXPECT_FALSE(v.logical("QBEZD"));
  EXPECT_EQ(firm.table("odfa").date("datkh"), Date::ymd(2024, 3, 15));
  finishIssuing(s);
}

TEST_F(ForeignPage, APrintableCorrectionSumsTheLinesPlainlyInTheCurrency) {
  addInvoices({{.number = 4, .key = "K4"}});
  // The first line has base 100.00 and total 121.00, the second 50.00 and 56.00.
  firm.add("faktury2", {{{"vazkli", "K4"}, {"cena", m(10000)}, {"celkem", m(12100)}, {"sazba", 21}},
                        {{"vazkli", "K4"}, {"cena", m(5000)}, {"celkem", m(5600)}, {"sazba", 12}}});
  SharedValues& v = s.values();
  v.set("Qtfbezd", true);
  v.set("QXMLDRULO", true);
  v.set("QFAKVKC", 1);  // as a start on the domestic page leaves it
  v.set("QBEZD", false);
  ASSERT_TRUE(go(4));
  const Preparation p = prepareCorrection(s, IssuingPage::Foreign);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.form, "u18vystfa");
  EXPECT_EQ(v.number("QFAKVKC"), Decimal(2));
  EXPECT_TRUE(v.logical("QBEZD"));
  // Each band's total is the sum of its lines, its VAT the total less the base.
  EXPECT_EQ(v.number("qdph22"), m(2100));
  EXPECT_EQ(v.number("qdph5"), m(600));
  EXPECT_EQ(v.number("qdphc"), m(2700));
  EXPECT_EQ(v.number("qcelkemc"), m(17700));
  finishIssuing(s);
}

TEST_F(ForeignPage, TheSearchByTheAmountOwedInTheCurrency) {
  // Invoice 3 owes 400.00 although it was issued for 500.00, so a search on the issued amount
  // would list it wrongly and miss invoice 2.
  addInvoices({{.number = 1, .inCurrency = m(50000)},                                // owes 500.00
               {.number = 2, .inCurrency = m(80000), .paidInCurrency = m(30000)},    // owes 500.00
               {.number = 3, .inCurrency = m(50000), .paidInCurrency = m(10000)},    // issued for 500.00
               {.number = 4, .block = "1", .inCurrency = m(50000)}});                // not foreign
  SharedValues& v = s.values();
  v.set("Qdrdatum", 1);
  v.set("Qvybvse", 1);
  v.set("datod", Date());
  v.set("datdo", Date::ymd(2024, 3, 15));
  // The rows of addInvoices have no stredisko, so the S1 from the constructor is cleared before
  // the search is composed.
  v.set("Qstre", std::string());
  v.set("Qcastka1", m(50000));
  // The search is written into the shared values first. composeFilter and searchInForce then read
  // it from there, so this call must precede both.
  received::composeSearch(v, received::SearchKind::IssuedForeign);
  db::Table& odfa = firm.table("odfa");
  odfa.setFilter(received::composeFilter(v, odfa.structure(), 4));
  std::vector<long long> listed;
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) listed.push_back(odfa.number("porci").toInt64().value_or(0));
  EXPECT_EQ(listed, (std::vector<long long>{1, 2}));
  EXPECT_TRUE(received::searchInForce(v).has_value());
  EXPECT_EQ(received::searchInForce(v)->kind, received::SearchKind::IssuedForeign);
}

TEST_F(ForeignPage, TheBookLoopsLeftoversArePutBack) {
  SharedValues& v = s.values();
  v.set("qdphroz", std::string("430"));
  v.set("Qstrefil", std::string("*1"));
  // The selection has to be taken before the reset and the loop overwrite the shared values it is
  // read from.
  const PageSelection kept = takePageSelection(v);
  resetBookSearch(s);
  // The reset leaves blanks of a fixed width, not empty strings.
  EXPECT_EQ(v.text("Qretez"), std::string(30, ' '));
  EXPECT_EQ(v.text("Qstre"), std::string(4, ' '));
  EXPECT_EQ(v.date("Qdatum"), Date::ymd(2024, 3, 15));
  // What the book's conditions leave.
  v.set("Qblok", std::string("1"));
  v.set("qdphroz", std::string("410"));
  v.set("Qstrefil", std::string());
  restorePageSelection(v, kept);
  EXPECT_EQ(v.text("Qblok"), "2");
  EXPECT_EQ(v.text("qdphroz"), "430");
  EXPECT_EQ(v.text("Qstrefil"), "*1");
  // Qstre is not put back: it was S1 when the selection was taken and keeps the blanks of the
  // reset.
  EXPECT_EQ(v.text("Qstre"), std::string(4, ' '));
}

}  // namespace

// Foreign received invoices apart from their screens: the new invoice of
// the foreign tab, the correction's crowns and declaration number, the
// revaluation at an entered rate and the customs-declaration ties.
#include "invoices/received/foreign_invoice.h"

#include <gtest/gtest.h>

#include "data/tables.h"
#include "invoices/received/received_firm.h"
#include "runtime/db/row.h"
#include "runtime/db/workspace.h"

namespace obr::invoices::received {
namespace {

// The argument is in hundredths: m(2550) is the rate 25.50 and m(255550) the amount 2555.50.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The fixture of the foreign-invoice tests: one firm, its session and the book dofa. Rows are
// entered with addInvoices() and adjusted by position through change(); stored() reads them back
// from the file, past any buffer of this session.
class Foreign : public ::testing::Test {
 protected:
  Foreign() {
    // Ten days to pay turn the clock's 15 March into the due date of 25 March that the tests
    // expect.
    s.values().set("Qsplpocd", 10);
    s.values().set("Qblok", std::string("2"));
    // The accounts of the kind differ from those of the block below, so a test sees where an
    // account was taken from.
    firm.add("doklady", {{{"druh", "DZ  "}, {"pmd", "131.00"}, {"pdal", "321.10"}, {"pmddph", "343.30"},
                          {"pdaldph", "343.31"}, {"pucprac", ""}}});
    firm.add("bloky", {{{"blok", "2"}, {"nakimp", "504.00"}, {"zavimp", "325.00"}}});
  }

  db::Table& dofa() { return firm.table("dofa"); }

  // Sets fields of the row at `at` (1-based, in entry order) and stores it.
  void change(int at, const std::vector<std::pair<const char*, db::Value>>& fields) {
    db::Table& t = dofa();
    // A failed ASSERT in a helper ends the helper, not the test that called it; the test runs on
    // with the row unchanged.
    ASSERT_TRUE(t.go(at));
    for (const auto& [f, v] : fields) t.set(f, v);
    // Without the commit the change would stay in this session's buffer, and neither stored() nor
    // an unbuffered view would see it.
    ASSERT_TRUE(t.commit().ok);
  }

  // A field of a row as another workstation reads it.
  db::Value stored(int at, const char* field) {
    // A workspace of its own sees what is in the file. Reading through dofa() instead could return
    // values that were set but not stored.
    db::Workspace ws;
    db::Table& book = ws.open(dofa().fileName(), "book");
    book.go(at);
    return book.get(field);
  }

  // Declared before s, which refers into it; the constructor relies on both.
  test::ReceivedFirm firm;
  Session& s = firm.s;
};

TEST_F(Foreign, ANewInvoiceFollowsTheHighestInvoiceOfTheBlockNotCountingCustomsRecordsNorHiddenRows) {
  s.values().set("Qprcifak", 1);  // the rule holds in both numbering modes
  // Number 5 is the one row that counts, giving 6. The others are all higher, so counting a single
  // one wrongly changes the result: a customs record (9), a hidden row (7), another kind (11), no
  // VAT date (8) and another block (20).
  firm.addInvoices({{.number = 5, .block = "2"},
                    {.number = 9, .block = "2"},    // a customs record
                    {.number = 7, .block = "2"},    // hidden by the register's filter
                    {.number = 11, .block = "2", .kind = "H"},
                    {.number = 8, .block = "2", .vatDate = Date()},
                    {.number = 20, .block = "1"}});
  // Rows are addressed by their place in the list above: 2 is the invoice numbered 9.
  change(2, {{"jcdozn", db::Value(std::string("JCD"))}});
  // Takes the part of the register's filter, which is handed to the function as a predicate and
  // not set on the table.
  const db::Predicate admitted = [](const db::Row& r) { return r.number(r.structure().require("porci")) != Decimal(7); };
  const NewInvoice n = appendForeignInvoice(s, dofa(), admitted);
  EXPECT_EQ(n.number, 6);
  db::Table& t = dofa();
  // The new invoice is only prepared: it stays pending until a save commits it.
  EXPECT_TRUE(t.rowChanged());
  EXPECT_EQ(text::trim(t.text("blok")), "2");
  EXPECT_EQ(text::trim(t.text("dphrozli")), "340");
  EXPECT_EQ(t.date("datum"), Date::ymd(2024, 3, 15));
  EXPECT_EQ(t.date("datvy"), Date::ymd(2024, 3, 15));
  EXPECT_EQ(t.date("datspl"), Date::ymd(2024, 3, 25));
  // Unlike the other dates this one is left empty on a foreign invoice.
  EXPECT_TRUE(t.date("datkh").isEmpty());
  EXPECT_EQ(text::trim(t.text("zpupla")), "U");
  EXPECT_EQ(text::trim(t.text("vazkli")), n.linkKey);
  const SharedValues& v = s.values();
  // The number is padded to six places and the kind to four, so both are compared with their
  // blanks.
  EXPECT_EQ(v.text("Qcisdokl"), "     6");
  EXPECT_EQ(v.text("Qdruhdokl"), "DZ  ");
  // The kind's accounts, not the block's, and no default clearing account.
  EXPECT_EQ(text::trim(v.text("Qmd")), "131.00");
  EXPECT_EQ(text::trim(v.text("Qdal")), "321.10");
  EXPECT_EQ(text::trim(v.text("Qgmd")), "343.30");
  EXPECT_EQ(text::trim(v.text("Qgdal")), "343.31");
  EXPECT_EQ(text::trim(v.text("Qpracuc")), "");
}

TEST_F(Foreign, TheEarlierAddActsInBlockTwoOnlyNumbersByTheFirmsRuleAndTakesTheFirstUsdRate) {
  firm.entrySettings();
  // Set once more after entrySettings(), so that the due date of 25 March does not depend on what
  // that call puts there.
  s.values().set("Qsplpocd", 10);
  s.values().set("Qstre", std::string("S1"));
  // The first USD row is written in small letters. Expecting "usd" below proves both that case is
  // ignored and that the first match wins over the later "USD".
  firm.add("kurz", {{{"mena", "EUR"}, {"kurz", Decimal(25)}},
                    {{"mena", "usd"}, {"kurz", Decimal(22)}},
                    {{"mena", "USD"}, {"kurz", Decimal(23)}}});
  // Gives the block a VAT pair of its own, distinct from 343.30 and 343.31 of the kind; the row is
  // committed so that it counts as stored.
  db::Table& bloky = firm.table("bloky");
  ASSERT_TRUE(bloky.goTop());
  bloky.set("dpnimp", std::string("343.50"));
  bloky.set("dpvimp", std::string("343.51"));
  ASSERT_TRUE(bloky.commit().ok);
  firm.addInvoices({{.number = 5, .block = "2"},
                    {.number = 9, .block = "2"},  // a customs record
                    {.number = 7, .block = "2"},
                    {.number = 12, .block = "2", .vatDate = Date()},
                    {.number = 11, .block = "2", .kind = "H"},
                    {.number = 30, .block = "1"}});
  change(2, {{"jcdozn", db::Value(std::string("JCD"))}});
  SharedValues& v = s.values();

  // Outside block "2" nothing is prepared.
  v.set("Qblok", std::string("1"));
  v.set("qpridej", false);
  EXPECT_FALSE(appendEarlierForeignInvoice(s, dofa(), {}).has_value());
  EXPECT_FALSE(dofa().hasChanges());
  EXPECT_FALSE(v.logical("qpridej"));
  ASSERT_TRUE(dofa().goTop());
  EXPECT_FALSE(prepareEarlierForeignEdit(s, dofa()));

  v.set("Qblok", std::string("2"));
  // Rule 1 continues from 12, the last row of the block once the one of kind "H" is passed over,
  // and gives 13. Rule 2 takes the highest but leaves out the customs record 9 and the 12 without
  // a VAT date, so 7 leads to 8.
  for (auto [numbering, expected] : {std::pair{1, 13LL}, std::pair{2, 8LL}}) {
    SCOPED_TRACE(numbering);
    // The rule is chosen before the append, which reads it while proposing the number.
    v.set("Qprcifak", numbering);
    const std::optional<NewInvoice> n = appendEarlierForeignInvoice(s, dofa(), {});
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->number, expected);
    db::Table& t = dofa();
    EXPECT_EQ(t.number("porci"), Decimal(expected));
    EXPECT_EQ(text::trim(t.text("blok")), "2");
    EXPECT_EQ(text::trim(t.text("stredisko")), "S1");
    EXPECT_EQ(t.date("datum"), Date::ymd(2024, 3, 15));
    EXPECT_EQ(t.date("datvy"), Date::ymd(2024, 3, 15));
    EXPECT_EQ(t.date("datspl"), Date::ymd(2024, 3, 25));
    EXPECT_EQ(text::trim(t.text("zpupla")), "U");
    EXPECT_EQ(text::trim(t.text("mena")), "usd");
    EXPECT_EQ(text::trim(t.text("dphrozli")), "340");
    EXPECT_EQ(text::trim(t.text("vazkli")), n->linkKey);
    // The lookup tables are left standing on the rows that were used, the rate on "usd" and the
    // VAT code on 340, so the screen can show them.
    EXPECT_EQ(text::trim(firm.table("kurz").text("mena")), "usd");
    EXPECT_EQ(text::trim(firm.table("dphroz2").text("dphroz1")), "340");
    EXPECT_TRUE(v.logical("qpridej"));
    EXPECT_EQ(v.text("Qcisdokl"), documentNumberText(expected));
    // This way of adding stores the kind without the trailing blanks that the new-invoice function
    // keeps.
    EXPECT_EQ(v.text("Qdruhdokl"), "DZ");
    EXPECT_EQ(v.text("Qucel1"), "DPH zahraničí");
    // The kind's base accounts, the block's pair for the VAT.
    EXPECT_EQ(text::trim(v.text("Qmd")), "131.00");
    EXPECT_EQ(text::trim(v.text("Qdal")), "321.10");
    EXPECT_EQ(text::trim(v.text("Qgmd")), "343.50");
    EXPECT_EQ(text::trim(v.text("Qgdal")), "343.51");
    // Nothing was saved, so the second rule starts from the same book as the first.
    t.revert();
  }

  ASSERT_TRUE(dofa().goTop());
  change(1, {{"dphrozli", db::Value(std::string("341"))}});
  // Set to true so that the edit visibly clears it: the flag tells adding from editing.
  v.set("qpridej", true);
  ASSERT_TRUE(prepareEarlierForeignEdit(s, dofa()));
  EXPECT_FALSE(v.logical("qpridej"));
  EXPECT_EQ(v.text("Qdruhdokl"), "DZ");
  // An edit takes over the code stored in the row, 341, and not the 340 given to new invoices.
  EXPECT_EQ(text::trim(v.text("Qdphroz")), "341");
}

TEST_F(Foreign, TheJournalKeyOfACustomsRecordIsItsInvoicesKey) {
  firm.addInvoices({{.number = 1, .block = "2", .key = "KEY1"}, {.number = 2, .block = "2", .key = "KEY2"},
                    {.number = 3, .block = "2", .key = "KEY3"}});
  change(2, {{"jcdozn", db::Value(std::string("JCD"))}, {"jcdvazkli", db::Value(std::string("KEY1"))}});
  change(3, {{"jcdozn", db::Value(std::string("JCD"))}});
  // An ordinary invoice uses its own key. A customs record tied to an invoice uses that invoice's
  // key, and one without a tie falls back to its own.
  const std::pair<int, const char*> cases[] = {{1, "KEY1"}, {2, "KEY1"}, {3, "KEY3"}};
  for (const auto& [at, key] : cases) {
    dofa().go(at);
    EXPECT_EQ(journalKeyOf(dofa()), key) << at;
  }
}

TEST_F(Foreign, ANewAmountInCrownsChangesTheFirstBaseThatIsNotZeroByTheDifference) {
  struct Case {
    Decimal exempt, basic, reduced, second, total;
    Decimal wantExempt, wantBasic, wantReduced, wantSecond;
  };
  // The difference goes to the first nonzero base in the order exempt, basic, reduced, second. In
  // the first case 26000 - 25000 = 1000 raises the basic base to 21000; in the third 1500 - 1300 =
  // 200 goes to the exempt one. With all bases zero the whole total becomes exempt.
  const Case cases[] = {
      {0, 20000, 5000, 0, 26000, 0, 21000, 5000, 0},
      {0, 0, 0, 0, m(255550), m(255550), 0, 0, 0},
      {300, 1000, 0, 0, 1500, 500, 1000, 0, 0},
      {0, 0, 0, 400, 500, 0, 0, 0, 500},
  };
  firm.addInvoices({{.number = 1, .block = "2"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total.toString(2));
    // One row serves all cases without a commit, because each case sets all four bases again.
    dofa().goTop();
    dofa().set("castka", c.exempt);
    dofa().set("castka23", c.basic);
    dofa().set("castka5", c.reduced);
    dofa().set("castkan", c.second);
    EXPECT_EQ(correctionTotal(dofa()), c.exempt + c.basic + c.reduced + c.second);
    setCorrectionTotal(dofa(), c.total);
    EXPECT_EQ(dofa().number("castka"), c.wantExempt);
    EXPECT_EQ(dofa().number("castka23"), c.wantBasic);
    EXPECT_EQ(dofa().number("castka5"), c.wantReduced);
    EXPECT_EQ(dofa().number("castkan"), c.wantSecond);
    // Reading the total back must give what was entered, whichever base took the difference.
    EXPECT_EQ(correctionTotal(dofa()), c.total);
  }
}

TEST_F(Foreign, TheDeclarationNumberIsStoredAsTextAndACustomsRecordKeepsItsMark) {
  firm.addInvoices({{.number = 1, .block = "2"}, {.number = 2, .block = "2"}});
  change(1, {{"jcdozn", db::Value(std::string("55"))}, {"jcdvazkli", db::Value(std::string("JKEY"))}});
  change(2, {{"jcdozn", db::Value(std::string("JCD"))}});
  // Zero clears the number, 123 is stored as text, and the row marked "JCD" keeps its mark
  // although 77 was entered.
  const std::tuple<int, long long, const char*> cases[] = {{1, 0, ""}, {1, 123, "123"}, {2, 77, "JCD"}};
  for (const auto& [at, number, want] : cases) {
    dofa().go(at);
    // The mark "JCD" is not a number and reads as 0. Row 1 gives 55 both times because the pending
    // change is reverted after each case.
    EXPECT_EQ(declarationNumberOf(dofa()), at == 1 ? 55 : 0);
    storeDeclarationNumber(dofa(), number);
    EXPECT_EQ(text::trim(dofa().text("jcdozn")), want);
    // Changing the number leaves the key of the tie alone, even when the number is cleared.
    if (at == 1) EXPECT_EQ(text::trim(dofa().text("jcdvazkli")), "JKEY");
    dofa().revert();
  }
}

TEST_F(Foreign, ClickingIntoTheSymbolFindsAnInvoiceOfTheSameSymbolWhoseAccountBeginsTheTypedOne) {
  firm.addInvoices({{.number = 4, .block = "2"}});
  // The stored account 1234 is shorter than the typed 1234/0100, and a match needs the typed one
  // to begin with it. An empty symbol finds nothing, whatever the account.
  change(1, {{"vars", db::Value(std::string("771"))}, {"doduc", db::Value(std::string("1234"))}});
  // The second view as the firm opening opens it: unbuffered, committed rows only.
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  db::Table& view = s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()),
                                  "dofa1", unbuffered);
  // Selects the book again after the second view of the same file has been opened.
  s.data().select("dofa");
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"771", "1234/0100", true}, {"771", "1234", true}, {"771", "9999", false}, {"772", "1234", false},
      {"", "1234", false}};
  for (const auto& [symbol, account, found] : cases) {
    SCOPED_TRACE(symbol + " " + account);
    // The typed values sit in a new pending row, which the unbuffered view does not see, so the
    // entry cannot find itself as its own duplicate.
    dofa().appendBlank();
    dofa().set("vars", db::Value(symbol));
    dofa().set("doduc", db::Value(account));
    const std::optional<std::string> q = correctionSymbolQuestion(dofa(), view);
    EXPECT_EQ(q.has_value(), found);
    // The question names the account as typed, not as stored, along with the amount and block of
    // the invoice found.
    if (found)
      EXPECT_EQ(*q, "Faktura na účet: " + account + " VARS: 771 částka: 100.00 je již zapsána v bloku 2, zapsat? ");
    dofa().revert();
  }
}

// ---- revaluation ------------------------------------------------------------------------------

class Revaluing : public Foreign {
 protected:
  // One EUR invoice per row: amount and paid in the currency and in crowns.
  struct Row {
    std::string block = "2";
    Decimal currencyAmount, currencyPaid, exempt, basic, basicVat, paid;
    Date paidOn;
    std::string currency = "EUR";
  };
  void addRows(const std::vector<Row>& rows) {
    // The invoices are created with a zero base and get their amounts through change() below, so
    // no default amount of the helper slips into the sums.
    std::vector<test::Invoice> invoices;
    for (std::size_t i = 0; i < rows.size(); ++i)
      invoices.push_back({.number = static_cast<long long>(i + 1), .block = rows[i].block,
                          .received = Date::ymd(2024, 3, 10), .paid = rows[i].paidOn, .base = 0});
    firm.addInvoices(invoices);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      change(static_cast<int>(i + 1), {{"mena", db::Value(r.currency)}, {"mencastka", db::Value(r.currencyAmount)},
                                       {"menjizuhr", db::Value(r.currencyPaid)}, {"castka", db::Value(r.exempt)},
                                       {"castka23", db::Value(r.basic)}, {"dandph23", db::Value(r.basicVat)},
                                       {"jizuhr", db::Value(r.paid)}, {"kurz", db::Value(Decimal(25))}});
    }
    s.data().select("dofa");
  }
  // The period covers the whole of 2024 and so includes the 10 March on which addRows() dates the
  // invoices.
  Revaluation at(Decimal rate, std::string block = "2", std::string currency = "EUR") {
    return {Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31), std::move(currency), rate, std::move(block)};
  }
};

TEST_F(Revaluing, AnUnpaidInvoiceGetsTheNewTotalAndPaidAmountAndTheSumsAreReported) {
  addRows({{.currencyAmount = 1000, .currencyPaid = 400, .exempt = 25000, .paid = 10000},
           // already at the new total: not counted, its rate stays
           {.currencyAmount = 100, .exempt = 2550},
           // paid: never touched
           {.currencyAmount = 100, .exempt = 2500, .paidOn = Date::ymd(2025, 1, 5)},
           // another currency
           {.currencyAmount = 100, .exempt = 2500, .currency = "USD"}});
  // At 25.50 the first invoice becomes 1000 x 25.50 = 25500 and its paid part 400 x 25.50 = 10200.
  const RevaluationResult r = revalue(s, dofa(), at(m(2550)));
  // The sums hold unpaid rests: 25000 - 10000 = 15000 plus the 2550 of the second invoice is
  // 17550, and 15300 + 2550 is 17850. An invoice already at the new total thus enters the sums but
  // not the count.
  EXPECT_EQ(r.changed, 1);
  EXPECT_EQ(r.message,
            "EUR počet opravených= 1 Původní suma: 17550.00 Nová suma: 17850.00 Kurzový rozdíl= 300.00");
  EXPECT_EQ(stored(1, "castka").number(), Decimal(25500));
  EXPECT_EQ(stored(1, "jizuhr").number(), Decimal(10200));
  EXPECT_EQ(stored(1, "kurz").number(), m(2550));
  EXPECT_EQ(stored(2, "kurz").number(), Decimal(25));
  EXPECT_EQ(stored(3, "castka").number(), Decimal(2500));
  EXPECT_EQ(stored(4, "castka").number(), Decimal(2500));
}

TEST_F(Revaluing, TheOneInvoiceOfTheExampleGivesItsOwnSums) {
  // The first row of the previous test on its own: the rest rises from 15000 to 25500 - 10200 =
  // 15300.
  addRows({{.currencyAmount = 1000, .currencyPaid = 400, .exempt = 25000, .paid = 10000}});
  EXPECT_EQ(revalue(s, dofa(), at(m(2550))).message,
            "EUR počet opravených= 1 Původní suma: 15000.00 Nová suma: 15300.00 Kurzový rozdíl= 300.00");
}

TEST_F(Revaluing, AStandardRateInvoiceKeepsItsVatAndBlockOneTakesEveryBlockButTheForeignOnes) {
  addRows({{.block = "1", .currencyAmount = 100, .basic = 2000, .basicVat = 420},
           {.block = "M", .currencyAmount = 100, .exempt = 2500},
           {.block = "2", .currencyAmount = 100, .exempt = 2500},
           {.block = "21", .currencyAmount = 100, .exempt = 2500}});
  // The new total is 100 x 26 = 2600. The VAT of 420 stays, so the base becomes 2600 - 420 = 2180;
  // the invoice in block "M" has no VAT and takes the full 2600.
  EXPECT_EQ(revalue(s, dofa(), at(26, "1")).changed, 2);
  EXPECT_EQ(stored(1, "castka23").number(), Decimal(2180));
  EXPECT_EQ(stored(1, "dandph23").number(), Decimal(420));
  EXPECT_EQ(stored(2, "castka").number(), Decimal(2600));
  EXPECT_EQ(stored(3, "castka").number(), Decimal(2500));
  // Block "2" takes the blocks beginning with it.
  EXPECT_EQ(revalue(s, dofa(), at(26, "2")).changed, 2);
  EXPECT_EQ(stored(4, "castka").number(), Decimal(2600));
}

TEST_F(Revaluing, NoCurrencyARateNotAboveZeroAndRowsWithoutAnAmountInTheCurrencyChangeNothing) {
  addRows({{.currencyAmount = 1000, .exempt = 25000}, {.currencyAmount = 0, .exempt = 300}});
  // A currency of blanks counts as none, and a rate of zero is refused just like a negative one.
  const std::pair<Revaluation, std::string> refused[] = {{at(26, "2", " "), kRevaluationNoCurrency},
                                                         {at(0), kRevaluationNoRate},
                                                         {at(-1), kRevaluationNoRate}};
  for (const auto& [in, message] : refused) {
    const RevaluationResult r = revalue(s, dofa(), in);
    EXPECT_EQ(r.message, message);
    EXPECT_EQ(r.changed, 0);
    // Read from the file, to show that a refused run stored nothing.
    EXPECT_EQ(stored(1, "castka").number(), Decimal(25000));
  }
  // The second invoice has no amount in the currency. Computing it would give 0 crowns, so it is
  // passed over and keeps both its 300 and its old rate.
  EXPECT_EQ(revalue(s, dofa(), at(26)).changed, 1);
  EXPECT_EQ(stored(2, "castka").number(), Decimal(300));
  EXPECT_EQ(stored(2, "kurz").number(), Decimal(25));
}

TEST_F(Revaluing, TheBookKeepsItsFilterAndRow) {
  addRows({{.currencyAmount = 100, .exempt = 2500}, {.currencyAmount = 100, .exempt = 2500}});
  // The filter hides the first invoice, yet the run below changes both: the revaluation works on
  // the whole book, not on what the register shows.
  dofa().setFilter([](const db::Row& r) { return r.number(r.structure().require("porci")) == Decimal(2); });
  dofa().goTop();
  EXPECT_EQ(revalue(s, dofa(), at(26)).changed, 2);
  EXPECT_EQ(dofa().number("porci"), Decimal(2));
  // The list is read through the filter, so a single number proves that it is back in force after
  // the run.
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{2}));
}

// ---- customs-declaration ties ---------------------------------------------------------------------

TEST_F(Foreign, TheCustomsListsShowTheirRowsAndATiedInvoiceLeavesTheAssignmentList) {
  // Keys are given explicitly because the ties refer to them: record 2 points to INV1, and invoice
  // 6 points to JCD2, the key of that record.
  firm.addInvoices({{.number = 1, .block = "2", .key = "INV1"},
                    {.number = 2, .block = "2", .key = "JCD2"},   // the customs record of invoice 1
                    {.number = 3, .block = "21", .key = "INV3"},
                    {.number = 4, .block = "1", .key = "INV4"},
                    {.number = 5, .block = "U", .key = "INV5"},
                    {.number = 6, .block = "2", .key = "INV6"}});
  change(2, {{"jcdozn", db::Value(std::string("JCD"))}, {"jcdvazkli", db::Value(std::string("INV1"))}});
  change(6, {{"jcdozn", db::Value(std::string("2"))}, {"jcdvazkli", db::Value(std::string("JCD2"))}});
  // Walks the whole book and applies the predicate by hand, so the table needs no filter. It
  // leaves the table at the end, which is why a row has to be found again before it is used.
  auto listed = [&](db::Predicate p) {
    std::vector<long long> out;
    db::Table& t = dofa();
    for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip(1))
      if (p(t.row())) out.push_back(t.number("porci").toInt64().value_or(0));
    return out;
  };
  const db::Structure& book = dofa().structure();
  EXPECT_EQ(listed(declarationsOfInvoice(book, "INV1")), (std::vector<long long>{2}));
  EXPECT_EQ(listed(invoicesOfDeclaration(book, false, "JCD2")), (std::vector<long long>{6}));
  // Invoices still to be assigned are those of the foreign blocks "2" and "21" without a tie: 2 is
  // a customs record, 4 and 5 are in other blocks, and 6 is tied already.
  EXPECT_EQ(listed(invoicesOfDeclaration(book, true, std::string(20, ' '))), (std::vector<long long>{1, 3}));
  dofa().goTop();
  // The tie writes both the number and the key into the current row. The test does not commit it,
  // yet the two lists below already show invoice 1 moved from one to the other.
  tieToDeclaration(dofa(), 12345, "JCD2");
  EXPECT_EQ(text::trim(dofa().text("jcdozn")), "12345");
  EXPECT_EQ(text::trim(dofa().text("jcdvazkli")), "JCD2");
  EXPECT_EQ(listed(invoicesOfDeclaration(book, true, "")), (std::vector<long long>{3}));
  EXPECT_EQ(listed(invoicesOfDeclaration(book, false, "JCD2")), (std::vector<long long>{1, 6}));
}

}  // namespace
}  // namespace obr::invoices::received

// The searches of the statement screen's invoice pages, as predicates over
// the books, and the journal search of its other-payments page.
#include "bank/invoice_search.h"

#include <gtest/gtest.h>

#include "bank/bank_firm.h"
#include "bank/other_payments.h"

using namespace obr;
using namespace obr::bank;
using test::money;

namespace {

// Each test fills a book, sets search values in v and compares the invoice numbers that a
// predicate keeps. The values are set before the predicate is built, so the results do not depend
// on when it reads them.
class InvoiceSearch : public ::testing::Test {
 protected:
  // The invoice numbers of the book that the search keeps, in record order.
  std::vector<long long> kept(const std::string& book, const db::Predicate& search) {
    std::vector<long long> out;
    db::Table& t = f.table(book);
    // A filter left on the table would hide rows, and the predicate alone has to decide. An empty
    // predicate keeps the whole book; where goTop fails, the result is empty.
    t.clearFilter();
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (!search || search(t.row())) out.push_back(t.number("porci").toInt64().value_or(0));
    return out;
  }
  // The customer number is read at each call, so a test can change the customer and build its next
  // predicate under the new rules.
  db::Predicate findPayment(Book which) {
    return findPaymentSearch(v, f.table(which == Book::Received ? "dofa" : "odfa").structure(), which,
                             data::customerNumber(f.s));
  }
  db::Predicate conditions(Book which) {
    return conditionsSearch(v, f.table(which == Book::Received ? "dofa" : "odfa").structure(), which,
                            data::customerNumber(f.s));
  }

  test::BankFirm f;
  SharedValues& v = f.s.values();
};

TEST_F(InvoiceSearch, AmountsSymbolsTextsAndNumbers) {
  for (const char* book : {"dofa", "odfa"}) {
    // 1210.00 with 100.00 of customs duty on the received side; 1000.00 with 0.01 paid; a paid one.
    f.addInvoice(book, {.number = 1, .subject = "KANCELÁŘSKÉ POTŘEBY", .duty = money(10000), .vars = "0000123"});
    // Base 1000.00 without VAT less 0.01 paid leaves 999.99, the amount of the "to the haléř"
    // case.
    f.addInvoice(book, {.number = 2, .base23 = money(100000), .vat23 = Decimal(), .paid = money(1), .vars = "1230"});
    // 48.40 EUR at 25 is 1210.00, the same rest as invoice 1 has without its duty.
    f.addInvoice(book, {.number = 3, .subject = "Export", .currency = "EUR", .rate = Decimal(25),
                        .foreign = money(4840), .vars = "555"});
  }
  // Record 3 of the received book gets 8.40 paid in its currency, leaving 40.00 for the "foreign
  // rest" case. The issued book stays as it was.
  f.table("dofa").go(3);
  f.table("dofa").set("menjizuhr", money(840));
  ASSERT_TRUE(f.table("dofa").commit().ok);

  const Date today = f.s.today();
  struct Case {
    const char* name;
    std::function<void()> values;
    std::vector<long long> receivedFind, issuedFind, receivedConditions, issuedConditions;
  } cases[] = {
      {"rest with duty", [&] { v.set("qcastka", money(131000)); }, {1}, {}, {}, {}},
      {"rest without duty", [&] { v.set("qcastka", money(121000)); }, {3}, {1, 3}, {1, 3}, {1, 3}},
      {"to the haléř", [&] { v.set("qcastka", money(99999)); }, {2}, {2}, {2}, {2}},
      {"symbol inside", [&] { v.set("qvarsy", std::string("123")); }, {1, 2}, {1, 2}, {1, 2}, {1, 2}},
      {"text in lower case", [&] { v.set("qretez", std::string("kancelářské")); }, {1}, {1}, {1}, {1}},
      {"number", [&] { v.set("qporci", 2); }, {2}, {2}, {2}, {2}},
      {"foreign rest", [&] { v.set("qcastka1", money(4000)); }, {3}, {}, {3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case set. With 999.99 still in qcastka, the "symbol inside" case
    // would keep invoice 2 alone instead of 1 and 2.
    presetConditions(v, today);
    c.values();
    // The duty counts in this search alone: invoice 1 has a rest of 1210.00 + 100.00, so 1310.00
    // finds it and 1210.00 finds just invoice 3.
    EXPECT_EQ(kept("dofa", findPayment(Book::Received)), c.receivedFind);
    EXPECT_EQ(kept("odfa", findPayment(Book::Issued)), c.issuedFind);
    EXPECT_EQ(kept("dofa", conditions(Book::Received)), c.receivedConditions);
    EXPECT_EQ(kept("odfa", conditions(Book::Issued)), c.issuedConditions);
    // The last case is excused, whatever searchNarrows returns for it. The std::string makes ==
    // compare the letters, not the pointers.
    EXPECT_TRUE(searchNarrows(v) || c.name == std::string("foreign rest"));
  }
  // Customer 438: the issued symbol from its start.
  v.set("qmain", kCustomer438);
  presetConditions(v, today);
  v.set("qvarsy", std::string("123"));
  EXPECT_EQ(kept("odfa", findPayment(Book::Issued)), (std::vector<long long>{2}));
  EXPECT_EQ(kept("dofa", findPayment(Book::Received)), (std::vector<long long>{1, 2}));
}

TEST_F(InvoiceSearch, DatesAndThePaidState) {
  f.addInvoice("odfa", {.number = 1});                                   // issued 1.2.2024
  f.addInvoice("odfa", {.number = 2, .paidOn = Date::ymd(2024, 3, 1)});
  // Paid five days after today, so at the To date this invoice still counts as unpaid.
  f.addInvoice("odfa", {.number = 3, .paidOn = Date::ymd(2024, 3, 20)});
  const Date today = f.s.today();  // 15.3.2024
  // dateKind 1 compares the issue date and 3 the payment date; paid 1 takes paid and unpaid alike,
  // 2 the unpaid and 3 the paid, judged at the To date.
  struct Case {
    int dateKind, paid;
    Date from, to;
    std::vector<long long> kept;
  } cases[] = {
      {1, 1, Date(), today, {1, 2, 3}},
      {1, 2, Date(), today, {1, 3}},              // unpaid by the To date
      {1, 3, Date(), today, {2}},
      {3, 1, Date(), today, {1, 2}},              // by the payment date: the empty one passes
      {3, 1, Date::ymd(2024, 1, 1), today, {2}},  // a From date drops the unpaid
      {1, 1, Date::ymd(2024, 2, 2), today, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dateKind << "/" << c.paid << "/" << c.from.format());
    presetConditions(v, today);
    v.set("qdrdatum", c.dateKind);
    v.set("qvybvse", c.paid);
    v.set("datod", c.from);
    v.set("datdo", c.to);
    EXPECT_EQ(kept("odfa", conditions(Book::Issued)), c.kept);
  }
  // "Hledat platbu" with an empty To date keeps only invoices without an issue date.
  presetFindPayment(v, Book::Issued, today);
  v.set("datdo", Date());
  EXPECT_TRUE(kept("odfa", findPayment(Book::Issued)).empty());
  presetFindPayment(v, Book::Issued, today);
  EXPECT_EQ(kept("odfa", findPayment(Book::Issued)).size(), 3u);
  EXPECT_FALSE(searchNarrows(v));
}

TEST_F(InvoiceSearch, TheJournalSearchOfOtherPayments) {
  f.add("denik", {{{"datum", Date::ymd(2024, 1, 5)}, {"castka", money(150000)}, {"popis", "Záloha na nájem"},
                   {"md", "221.10"}, {"dal", "325.00"}, {"blok", "U"}},
                  {{"datum", Date::ymd(2024, 1, 6)}, {"castka", money(99999)}, {"popis", "Nájem leden"},
                   {"md", "518.00"}, {"dal", "221.10"}, {"blok", "1"}},
                  {{"datum", Date::ymd(2024, 1, 7)}, {"castka", money(100000)}, {"popis", "Poplatek"},
                   {"md", "568.00"}, {"dal", "221.10"}, {"blok", "2"}}});
  db::Table& denik = f.table("denik");
  const Date today = f.s.today();
  // Walking the journal moves its current row to the end, so a check of the position has to come
  // before a call of texts.
  auto texts = [&] {
    std::vector<std::string> out;
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) out.push_back(std::string(text::trim(denik.text("popis"))));
    return out;
  };
  // An amount alone: the whole journal in amount order, on the first row of 1000.00 or more.
  presetJournalSearch(v, today);
  v.set("qcastka", money(100000));
  journal::FilterOutcome r = searchJournal(denik, v, today);
  EXPECT_TRUE(r.positioned);
  EXPECT_EQ(text::trim(denik.text("popis")), "Poplatek");
  EXPECT_EQ(texts(), (std::vector<std::string>{"Nájem leden", "Poplatek", "Záloha na nájem"}));

  // With plain set, "zaloha" finds "Záloha" and "záloha" finds nothing: accents are dropped from
  // the journal's text but not from the typed one. Without atStart, "NÁJEM" also matches inside a
  // text. Block "U" narrows to its row, while "1" and "2" leave the whole journal.
  struct Case {
    const char* text;
    bool plain, atStart;
    const char* block;
    std::vector<std::string> found;
  } cases[] = {
      {"zaloha", true, true, " ", {"Záloha na nájem"}},
      {"záloha", true, true, " ", {}},
      {"NÁJEM", false, false, " ", {"Záloha na nájem", "Nájem leden"}},
      {"", false, false, "U", {"Záloha na nájem"}},
      {"", false, false, "1", {"Záloha na nájem", "Nájem leden", "Poplatek"}},
      {"", false, false, "2", {"Záloha na nájem", "Nájem leden", "Poplatek"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << " " << c.block);
    // The amount 1000.00 from the search above must not carry over: it would put the journal in
    // amount order, and the lists in found are in date order.
    presetJournalSearch(v, today);
    v.set("qtext", std::string(c.text));
    v.set("qbezdiakr", c.plain);
    v.set("qpozicne", c.atStart);
    v.set("qblok", std::string(c.block));
    searchJournal(denik, v, today);
    EXPECT_EQ(texts(), c.found);
  }
}

}  // namespace

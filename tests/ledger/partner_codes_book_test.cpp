// The partner-codes edition of the invoice book's computation: its own
// block rule, payment states by `QFANDODA`, the partner join, the unpaid sum
// and the marks.

#include <gtest/gtest.h>

#include "ledger/book_conditions.h"

namespace obr::ledger {
namespace {

// Tests the invoice-book computation under the conditions of the partner-codes edition.
// readPartnerCodesConditions builds the conditions from shared values, blockRule turns the block
// choice into a filter and a caption, rowPasses applies that filter with the other conditions, and
// computeLine and computeBook derive marks, sums, order and position. The tests adjust single
// fields of such conditions, while a default BookConditions gives the standard computation for
// contrast. The closing date and today lie two weeks apart, so a rule that uses one gives other
// results than a rule that uses the other.
Decimal money(const char* s) { return *Decimal::parse(s); }
const Date kDatdo = Date::ymd(2025, 3, 31);
const Date kToday = Date::ymd(2025, 4, 15);

// Builds the conditions through the real reader, so the edition's own rules are switched on. asAt
// goes in as QFANDODA and decides whether payment states and issued marks are judged at datdo or
// by today.
BookConditions edition(Book book = Book::Received, bool asAt = false) {
  SharedValues v;
  v.set("datdo", kDatdo);
  v.set("QFANDODA", asAt);
  return readPartnerCodesConditions(v, book, 14, "", "", kToday);
}

// An unpaid invoice that passes the edition's conditions unless a test changes it. It is due
// exactly on datdo, so it is zero days past due there.
BookRow invoice(const char* total, long long porci = 1) {
  BookRow r;
  r.blok = "1";
  r.zpupla = "U";
  r.porci = porci;
  r.datvy = Date::ymd(2025, 1, 10);
  r.datspl = kDatdo;
  r.castka = money(total);
  return r;
}

// Derives the block rule from c at each call, so a field changed beforehand takes effect.
bool passes(const BookConditions& c, const BookRow& r) { return rowPasses(c, blockRule(c), r); }

TEST(PartnerCodesBlocks, TheTwelveCasesWithYForeign) {
  // keep and leave are lists of single block characters; kept and left are sample codes the
  // resulting rule must accept or refuse.
  struct Case {
    int choice;
    const char* keep;
    const char* leave;
    const char* block;
    std::vector<std::string> kept, left;
    const char* caption;
    const char* qblok;
  };
  // The first character of a code decides: 21 goes with 2 and U1 with U. Under choice 1 a leave
  // list replaces the usual refusal of 2 and Y, so leaving 5 lets both through. When both lists
  // are given, leaving wins: keep 12 with leave 2 passes 1 only. Choice 2 ignores both lists, and
  // the lists ignore letter case, as y1 refuses Y.
  const std::vector<Case> cases{
      {1, "", "", "", {"1", "U", "U1", "0"}, {"2", "21", "Y", "Y1"}, "Tuzemské", "1"},
      {1, "13", "", "", {"1", "3"}, {"2", "4", "Y", ""}, "Tuzemské", "1"},
      {1, "", "5", "", {"2", "Y", "1"}, {"5"}, "5", "1"},
      {1, "25", "5", "", {"2"}, {"5", "1"}, "5", "1"},
      {2, "1", "2", "", {"2", "21"}, {"1", "Y"}, "Zahraniční", "2"},
      {3, "", "", "", {"1", "2", "Y", ""}, {"0", "01"}, "Tuzemské i zahraniční", "3"},
      {3, "12", "", "", {"1", "2"}, {"3", ""}, "12", "3"},
      {3, "", "y1", "", {"2", "3"}, {"Y", "1"}, "y1", "3"},
      {3, "12", "2", "", {"1"}, {"2", "3"}, "2", "3"},
      {4, "", "", "", {"1", "Y", ""}, {"2", "21"}, "  Tuzemské bez bloků", " "},
      {4, "", "", "2", {"2", "21"}, {"1", ""}, "2  Zahraniční bez bloků", "2"},
      {4, "", "", "7", {"7", "71"}, {"1", "2", ""}, "7  Sedmý blok", "7"},
  };
  for (const Case& k : cases) {
    BookConditions c = edition();
    c.blockChoice = k.choice;
    c.keepBlocks = k.keep;
    c.leaveBlocks = k.leave;
    c.block = k.block;
    c.blockName = "Sedmý blok";
    const BlockRule rule = blockRule(c);
    const std::string where = std::to_string(k.choice) + "/" + k.keep + "/" + k.leave + "/" + k.block + " ";
    for (const auto& code : k.kept) EXPECT_TRUE(rule.passes(code)) << where << code;
    for (const auto& code : k.left) EXPECT_FALSE(rule.passes(code)) << where << code;
    EXPECT_EQ(rule.caption, k.caption) << where;
    SharedValues v;
    // No rows are needed: the stored block and caption come from the conditions alone.
    storeResult(v, c, computeBook(c, {}));
    EXPECT_EQ(v.text("Qblok"), k.qblok) << where;
    EXPECT_EQ(v.text("qnazblok"), k.caption) << where;
  }
  // The standard computation still leaves out "U", not "Y".
  BookConditions standard;
  EXPECT_FALSE(blockRule(standard).passes("U"));
  EXPECT_TRUE(blockRule(standard).passes("Y"));
}

TEST(PartnerCodesPayment, StatesByTheAsAtParameter) {
  // Due 20.03., paid 10.04., after `datdo` 31.03. and before today 15.04.
  BookRow paidLate = invoice("100.00", 1);
  paidLate.datspl = Date::ymd(2025, 3, 20);
  paidLate.datzapl = Date::ymd(2025, 4, 10);
  BookRow open = invoice("100.00", 2);
  open.datspl = Date::ymd(2025, 4, 10);  // due after `datdo`, before today
  BookRow paid = invoice("100.00", 3);
  paid.datzapl = Date::ymd(2025, 3, 1);
  BookRow inOrder = invoice("100.00", 4);
  inOrder.pu = true;
  // Same dates as paidLate, only pu differs. State 6 refuses row 4, unpaid with pu set, yet takes
  // row 5, because a payment after datdo admits it whatever pu says.
  BookRow paidLateInOrder = paidLate;
  paidLateInOrder.porci = 5;
  paidLateInOrder.pu = true;
  const std::vector<BookRow> rows{paidLate, open, paid, inOrder, paidLateInOrder};

  struct Case {
    int state;
    bool asAt;
    std::vector<long long> selected;
  };
  // State 2 takes all that was unpaid at datdo, so only row 3, paid on 1 March, drops out. Unlike
  // state 6 it keeps row 4.
  for (const Case& k : std::vector<Case>{
           {3, false, {2, 4}},         // due by today, no payment date
           {3, true, {1, 4, 5}},       // due by `datdo`, unpaid at it
           {4, false, {1, 3, 5}},      // any payment date
           {4, true, {3}},             // paid by `datdo`
           {6, false, {1, 2, 5}},      // unpaid outside orders, or paid after `datdo`
           {6, true, {1, 2, 5}},
           {2, false, {1, 2, 4, 5}},
       }) {
    BookConditions c = edition(Book::Received, k.asAt);
    c.paymentState = k.state;
    std::vector<long long> got;
    for (const BookRow& r : rows)
      if (passes(c, r)) got.push_back(r.porci);
    EXPECT_EQ(got, k.selected) << k.state << " " << k.asAt;
  }
}

TEST(PartnerCodesConditions, CurrencyPartnerCodesAndNoNumberRange) {
  SharedValues v;
  v.set("datdo", kDatdo);
  v.set("qare9", "CZ0100");
  v.set("qco16", "SK");
  // Blanks are read as an empty string, which means no condition; kept as blanks they could be
  // taken for a category to match.
  v.set("qkategorie", "  ");
  const BookConditions read = readPartnerCodesConditions(v, Book::Issued, 14, "", "", kToday);
  EXPECT_EQ(read.are9, "CZ0100");
  EXPECT_EQ(read.co16, "SK");
  EXPECT_EQ(read.kategorie, "");

  // Has no partner codes, so it passes without conditions but fails as soon as one on ARE, country
  // or category is set.
  BookRow missing = invoice("1.00");
  missing.porci = 1234567;  // beyond the standard's range
  BookRow slovak = invoice("1.00");
  slovak.partner = PartnerCodes{"      ", "SK", "A "};
  BookRow prague = invoice("1.00");
  prague.partner = PartnerCodes{"CZ0100", "CZ", "B "};
  BookRow euro = invoice("1.00");
  euro.mena = "EUR ";

  struct Case {
    const char* what;
    void (*set)(BookConditions&);
    std::vector<bool> kept;  // missing, slovak, prague, euro
  };
  // A condition matches the beginning of a value: CZ finds CZ0100, and eu finds the padded EUR, as
  // currency ignores letter case.
  const std::vector<Case> cases{
      {"no condition", [](BookConditions&) {}, {true, true, true, true}},
      {"ARE", [](BookConditions& c) { c.are9 = "CZ0100"; }, {false, false, true, false}},
      {"ARE begun", [](BookConditions& c) { c.are9 = "CZ"; }, {false, false, true, false}},
      {"country", [](BookConditions& c) { c.co16 = "SK"; }, {false, true, false, false}},
      {"category", [](BookConditions& c) { c.kategorie = "B"; }, {false, false, true, false}},
      {"currency", [](BookConditions& c) { c.currency = "EUR"; }, {false, false, false, true}},
      {"currency begun", [](BookConditions& c) { c.currency = "eu"; }, {false, false, false, true}},
  };
  for (const Case& k : cases) {
    // Fresh conditions for each case, so that one condition does not add to the next.
    BookConditions c = edition();
    k.set(c);
    const std::vector<bool> got{passes(c, missing), passes(c, slovak), passes(c, prague), passes(c, euro)};
    EXPECT_EQ(got, k.kept) << k.what;
  }
  EXPECT_FALSE(passes(BookConditions{}, missing));  // the standard's range ends at 999999
}

TEST(PartnerCodesCentre, TheMaskOnTheReceivedBookOnly) {
  BookRow r = invoice("1.00");
  r.stredisko = "15  ";
  for (Book book : {Book::Received, Book::Issued}) {
    BookConditions c = edition(book);
    c.centre = "*5";
    c.centreRule = centreRuleOf("*5");
    // The mask *5 fits centre 15 in the received book. The issued book does not apply it, and the
    // row fails.
    EXPECT_EQ(passes(c, r), book == Book::Received);
    c.centre = "1";
    // The rule is held apart from the centre text, so it has to be cleared too. Then the plain
    // beginning 1 finds 15 in both books.
    c.centreRule.clear();
    EXPECT_TRUE(passes(c, r));
  }
}

TEST(PartnerCodesSums, UnpaidLessWhatWasPaidAndTheBuckets) {
  BookRow noDue = invoice("300.00", 1);
  noDue.datspl = Date();
  BookRow paidLater = invoice("1000.00", 2);
  paidLater.datspl = kDatdo.addDays(-40);
  paidLater.jizuhr = money("1000.00");
  paidLater.datzapl = Date::ymd(2025, 4, 5);
  BookRow part = invoice("200.00", 3);
  part.jizuhr = money("50.00");
  const std::vector<BookRow> rows{noDue, paidLater, part};

  const BookSums s = computeBook(edition(), rows).sums;
  EXPECT_EQ(s.cdluzi, money("1500.00"));
  EXPECT_EQ(s.cnezapl, money("450.00"));  // 300 + (1000 - 1000) + (200 - 50)
  // Only the third invoice counts: the 1000.00 paid on the second belongs to a document with a
  // payment date.
  EXPECT_EQ(s.cnjizuhr, money("50.00"));
  EXPECT_EQ(s.buckets[5], money("300.00"));   // no due date: the oldest
  EXPECT_EQ(s.buckets[2], money("1000.00"));  // 40 days: its whole total
  // Due on datdo itself, hence the first bucket, with 200 - 50. The paid part is taken off here,
  // but not for the invoice that has a payment date.
  EXPECT_EQ(s.buckets[0], money("150.00"));
  // The standard takes off only what documents without a payment date paid.
  EXPECT_EQ(computeBook(BookConditions{.to = kDatdo}, rows).sums.cnezapl, money("1450.00"));
}

TEST(PartnerCodesLines, IssuedMarksDaysPastDueAndCurrencyAmount) {
  BookRow late = invoice("100.00");
  late.datspl = kDatdo.addDays(-12);
  late.jizuhr = money("10.00");
  late.mencastka = money("4.00");
  late.kurz = money("25.125");
  BookRow paidAfter = late;
  paidAfter.datzapl = Date::ymd(2025, 4, 2);
  BookRow dueSoon = invoice("100.00");
  dueSoon.datspl = Date::ymd(2025, 4, 10);  // after `datdo`, before today

  const BookConditions asAt = edition(Book::Issued, true);
  const BookLine a = computeLine(asAt, late, 0);
  // Two characters: the first marks an invoice past due, the second a part payment. The escape
  // ends before the percent sign because that is no hexadecimal digit.
  EXPECT_EQ(a.sw, "\x10%");
  EXPECT_EQ(a.pospl, "        12");
  // 4.00 at the rate 25.125 gives 100.50.
  EXPECT_EQ(a.menc, money("100.50"));
  // Paid on 2 April, after datdo, so as at datdo it is still owed and keeps its marks.
  EXPECT_EQ(computeLine(asAt, paidAfter, 0).sw, "\x10%");
  EXPECT_EQ(computeLine(asAt, dueSoon, 0).sw, "  ");

  const BookConditions ofToday = edition(Book::Issued, false);
  // Judged by today, a payment date removes the marks, while an invoice due on 10 April is already
  // late on 15 April.
  EXPECT_EQ(computeLine(ofToday, paidAfter, 0).sw, "  ");
  EXPECT_EQ(computeLine(ofToday, dueSoon, 0).sw, "\x10 ");
  // The received book's marks are of `datdo` and need no payment date.
  EXPECT_EQ(computeLine(edition(Book::Received, true), paidAfter, 0).sw, "  ");
  EXPECT_EQ(computeLine(edition(Book::Received, true), late, 0).sw, "\x10%");

  BookRow noDue = invoice("1.00");
  noDue.datspl = Date();
  // Without a due date the column is ten blanks, not a count of zero.
  EXPECT_EQ(computeLine(asAt, noDue, 0).pospl, std::string(10, ' '));
}

TEST(PartnerCodesOrder, AmountSearchPositionAndPaidByDueDate) {
  // Totals and due dates run in different orders, and all four are paid on one day, so each
  // expected order shows which key was used.
  std::vector<BookRow> rows;
  const char* totals[] = {"150.00", "50.00", "100.00", "20.00"};
  for (int i = 0; i < 4; ++i) {
    BookRow r = invoice(totals[i], i + 1);
    r.datspl = Date::ymd(2025, 3, 10 - i);
    r.datzapl = Date::ymd(2025, 3, 20);
    rows.push_back(r);
  }
  BookConditions c = edition();
  c.amount = money("100");
  BookResult res = computeBook(c, rows);
  std::vector<long long> order;
  // Lines are sorted while rows stay put; l.row leads back to the source row.
  for (const BookLine& l : res.lines) order.push_back(rows[l.row].porci);
  EXPECT_EQ(order, (std::vector<long long>{4, 2, 3, 1}));
  // Positions count from 0: in 20, 50, 100, 150 the amount 100 is at 2. An amount above them all
  // gives 4, one past the last line, and no amount gives the last line, 3.
  EXPECT_EQ(res.position, 2u);
  c.amount = money("200");
  EXPECT_EQ(computeBook(c, rows).position, 4u);
  c.amount = Decimal();
  EXPECT_EQ(computeBook(c, rows).position, 3u);
  c.paymentState = 4;
  order.clear();
  for (const BookLine& l : computeBook(c, rows).lines) order.push_back(rows[l.row].porci);
  EXPECT_EQ(order, (std::vector<long long>{4, 3, 2, 1}));
}

}  // namespace
}  // namespace obr::ledger

// The invoice book's selection, payment state, ageing, order and sums.

#include "ledger/book_conditions.h"

#include <gtest/gtest.h>

namespace obr::ledger {
namespace {

Decimal money(const char* s) { return *Decimal::parse(s); }
// The reference date for the whole file: the end of the period in conditions() and the day from
// which lateness is counted.
const Date kDatdo = Date::ymd(2025, 3, 31);

// Sets no more than the book and the end date. Tests rely on the remaining defaults letting
// invoice() through, so that each one states just the condition it is about.
BookConditions conditions(Book book = Book::Received) {
  BookConditions c;
  c.book = book;
  c.to = kDatdo;
  return c;
}

// An unpaid document issued on 10 January 2025 and, unless told otherwise, due on the reference
// date itself, so not late. Tests of the period count on that issue date.
BookRow invoice(const char* total, Date due = kDatdo) {
  BookRow r;
  r.blok = "1";
  r.zpupla = "U";
  r.porci = 1;
  r.datvy = Date::ymd(2025, 1, 10);
  r.datspl = due;
  r.castka = money(total);
  return r;
}

// A line holds the index of its row, not a copy, so rows must be the same vector, in the same
// order, that computeBook was given.
std::vector<long long> numbers(const BookResult& res, const std::vector<BookRow>& rows) {
  std::vector<long long> out;
  for (const auto& l : res.lines) out.push_back(rows[l.row].porci);
  return out;
}

TEST(BookAgeing, DueOnTheReferenceDateAndTheBucketBoundaries) {
  const BookRow due = invoice("1000.00");
  const BookConditions c = conditions();
  const BookLine l = computeLine(c, due, 0);
  // Due on the reference date is not yet late: both marks stay blank and the days late are ten
  // spaces, not a zero.
  EXPECT_EQ(l.sw, "  ");
  EXPECT_EQ(l.pospl, std::string(10, ' '));
  // Both payment states must keep a document due exactly on the reference date.
  for (int state : {3, 7}) {
    BookConditions s = c;
    s.paymentState = state;
    EXPECT_TRUE(rowPasses(s, blockRule(s), due)) << state;
  }
  const BookResult res = computeBook(c, {due});
  EXPECT_EQ(res.sums.buckets[0], money("1000.00"));

  struct Case {
    int daysAfterDue;
    int bucket;
  };
  // The days on both sides of each limit. Due on 2 March is 29 days late on 31 March and falls in
  // bucket 1; due on 1 March is 30 days late and falls in bucket 2. Bucket 4 runs from 90 to 364
  // days, and 365 opens the last.
  for (const Case k : {Case{0, 0}, Case{1, 1}, Case{29, 1}, Case{30, 2}, Case{59, 2}, Case{60, 3}, Case{89, 3},
                       Case{90, 4}, Case{364, 4}, Case{365, 5}})
    EXPECT_EQ(ageingBucket(kDatdo.addDays(-k.daysAfterDue), kDatdo), k.bucket) << k.daysAfterDue;
  // A document without a due date goes to the oldest bucket, not to the one for amounts not yet
  // due.
  EXPECT_EQ(ageingBucket(Date(), kDatdo), 5);

  const BookLine late = computeLine(c, invoice("1.00", kDatdo.addDays(-29)), 0);
  // The first mark tells lateness, the second stays blank because nothing has been paid. The days
  // are right-aligned to ten characters. The space also ends the hex escape.
  EXPECT_EQ(late.sw, "\x10 ");
  EXPECT_EQ(late.pospl, "        29");
}

TEST(BookPaymentState, PaidAfterTheReferenceDateAndPartlyPaid) {
  // Part paid with 400 and then settled on 5 April, after the reference date. open is the same
  // document without the settlement, so the payment date alone explains the differences below.
  BookRow paidLater = invoice("1000.00");
  paidLater.porci = 1;
  paidLater.jizuhr = money("400");
  paidLater.datzapl = Date::ymd(2025, 4, 5);
  BookRow open = paidLater;
  open.porci = 2;
  open.datzapl = Date();
  BookConditions c = conditions();

  const BookLine a = computeLine(c, paidLater, 0);
  // The line itself goes by the payment date being filled in, even a later one: 1000 paid and
  // nothing left. The sums further down judge the same document as of 31 March.
  EXPECT_EQ(a.uhra, money("1000.00"));
  EXPECT_EQ(a.mauhr, Decimal());
  const BookLine b = computeLine(c, open, 1);
  // The second mark shows a part payment; what remains is 1000 - 400 = 600.
  EXPECT_EQ(b.sw[1], '%');
  EXPECT_EQ(b.mauhr, money("600.00"));

  // Counted as unpaid, because on 31 March the payment of 5 April had not been made.
  c.paymentState = 2;  // "Nezaplacené"
  EXPECT_TRUE(rowPasses(c, blockRule(c), paidLater));
  c.paymentState = 1;

  const std::vector<BookRow> one{paidLater};
  // In the sums the later payment does not count, nor does the 400 lower the debt, so the full
  // 1000 is unpaid and lands in the bucket for amounts not yet due.
  EXPECT_EQ(computeBook(c, one).sums.cnezapl, money("1000.00"));
  EXPECT_EQ(computeBook(c, one).sums.buckets[0], money("1000.00"));
  const std::vector<BookRow> other{open};
  const BookSums so = computeBook(c, other).sums;
  // Without a payment date the sums do split the total: 400 already paid, 600 still open.
  EXPECT_EQ(so.cnjizuhr, money("400.00"));
  EXPECT_EQ(so.buckets[0], money("600.00"));

  const BookSums both = computeBook(c, {paidLater, open}).sums;
  EXPECT_EQ(both.cdluzi, money("2000.00"));
  // 1000 from the document paid later and 600 from the open one. cnzapl stays zero, as neither was
  // settled by the reference date.
  EXPECT_EQ(both.cnezapl, money("1600.00"));
  EXPECT_EQ(both.cnzapl, Decimal());
}

TEST(BookBlocks, KeepAndLeaveOutListsAndTheChosenBlock) {
  struct Case {
    int choice;
    // A keep list is matched by whole code, not by first character: "12" keeps 1, 2 and 12 but
    // drops 13. An empty code is dropped as well.
    const char* keep;
    // A leave-out list drops U, 1 and U1 for "U1" but lets an empty code through. Case does not
    // matter, and the list outweighs the choice: with choice 1 and "u1", block 2 passes and block
    // 1 does not.
    const char* leave;
    // For choice 4 the match works in both directions: block 21 keeps 211, which begins with it,
    // and also 2, with which it begins, but not 22.
    const char* block;
    std::vector<std::string> kept, left;
    // The caption shows a list as it was typed, "u1" in lower case. For choice 4 the chosen block
    // comes first, then two spaces and the name.
    const char* caption;
  };
  // The sixth case fills in both lists: they cancel out, and choice 2 alone decides, for the
  // caption too. Choice 3 without lists still drops 0 and 01.
  const std::vector<Case> cases{
      {1, "", "", "", {"1", "12", "0"}, {"2", "U1", "21"}, "Tuzemské"},
      {3, "12", "", "", {"1", "2", "12"}, {"3", "13", ""}, "12"},
      {3, "", "U1", "", {"", "2", "12", "U2"}, {"U", "1", "U1"}, "U1"},
      {1, "", "u1", "", {"", "2", "21", "E"}, {"U", "1", "U1"}, "u1"},
      {3, "", "", "", {"1", "2", ""}, {"0", "01"}, "Tuzemské i zahraniční"},
      {2, "1", "2", "", {"2", "21"}, {"1", "U"}, "Zahraniční"},
      {4, "", "", "", {"1", "E", "U", ""}, {"2", "21"}, "  Tuzemské bez bloků"},
      {4, "", "", "21", {"21", "2", "211"}, {"22", "1"}, "21  Zahraniční bez bloků"},
      {4, "", "", "5", {"5", "51"}, {"6"}, "5  Pátý blok"},
  };
  for (const Case& k : cases) {
    BookConditions c = conditions();
    c.blockChoice = k.choice;
    c.keepBlocks = k.keep;
    c.leaveBlocks = k.leave;
    c.block = k.block;
    c.blockName = "Pátý blok";
    const BlockRule rule = blockRule(c);
    for (const auto& code : k.kept) EXPECT_TRUE(rule.passes(code)) << k.choice << k.keep << k.leave << " " << code;
    for (const auto& code : k.left) EXPECT_FALSE(rule.passes(code)) << k.choice << k.keep << k.leave << " " << code;
    EXPECT_EQ(rule.caption, k.caption);
  }
  BookConditions c = conditions();
  c.blockChoice = 1;
  c.block = "5";
  // Choice 1 replaces the block 5 left in the conditions. The stored values must follow the rule
  // as well, so Qblok becomes 1 although c.block is still 5.
  EXPECT_EQ(blockRule(c).block, "1");
  SharedValues v;
  storeResult(v, c, computeBook(c, {}));
  EXPECT_EQ(v.text("Qblok"), "1");
  EXPECT_EQ(v.text("qnazblok"), "Tuzemské");
}

TEST(BookConditionsRead, CentreRuleAndCashDocuments) {
  // A star counts as a pattern only next to another character. Otherwise the rule is empty and the
  // centre is compared as plain text from the start, so "*" alone keeps "*1" and drops "1".
  EXPECT_EQ(centreRuleOf("*5"), "*5");
  EXPECT_EQ(centreRuleOf("5*"), "5*");
  EXPECT_EQ(centreRuleOf("*"), "");
  EXPECT_EQ(centreRuleOf("**"), "");
  EXPECT_EQ(centreRuleOf("55"), "");

  struct Case {
    const char* centre;
    std::vector<std::string> kept, left;
  };
  // "*5" wants the 5 in second place: 15 and 353 pass, 51 does not. A leading blank does not count
  // as the first character, so " 5" is dropped.
  for (const Case& k : std::vector<Case>{{"*5", {"15", "A5 ", "353"}, {"5", "51", " 5"}},
                                         {"5*", {"5", "51", "5A"}, {"15", ""}},
                                         {"5", {"5", "51"}, {"15", ""}},
                                         {"*", {"*1"}, {"1", "15"}}}) {
    BookConditions c = conditions();
    c.centre = k.centre;
    // The rule is a field of its own, so conditions built by hand need it set beside the centre.
    c.centreRule = centreRuleOf(k.centre);
    const BlockRule rule = blockRule(c);
    for (const auto& s : k.kept) {
      BookRow r = invoice("1");
      r.stredisko = s;
      EXPECT_TRUE(rowPasses(c, rule, r)) << k.centre << " " << s;
    }
    for (const auto& s : k.left) {
      BookRow r = invoice("1");
      r.stredisko = s;
      EXPECT_FALSE(rowPasses(c, rule, r)) << k.centre << " " << s;
    }
  }

  SharedValues v;
  v.set("Qstre", "*5");
  v.set("Qstrefil", "*5");
  v.set("Qdrdatum", 3);
  v.set("datdo", kDatdo);
  // Whether the book is of cash documents is read from the filter text, here from zpupla='H'.
  EXPECT_TRUE(readBookConditions(v, Book::Received, 0, "zpupla='H' and blok='1'", "").cashDocuments);
  EXPECT_FALSE(readBookConditions(v, Book::Received, 0, "zpupla='U'", "").cashDocuments);
  const BookConditions c = readBookConditions(v, Book::Issued, 3, "", "");
  EXPECT_FALSE(c.cashDocuments);
  EXPECT_EQ(c.centreRule, "*5");
  EXPECT_EQ(c.dateKind, 3);
  // With no upper number stored, the range ends at 999999 rather than at zero, which would leave
  // the book empty.
  EXPECT_EQ(c.numberTo, 999999);
  EXPECT_EQ(bookFromParameter("1"), Book::Received);
  EXPECT_EQ(bookFromParameter("V"), Book::Issued);
  // An unknown parameter gives no book at all, not a default one.
  EXPECT_EQ(bookFromParameter("X"), std::nullopt);

  BookRow cash = invoice("1");
  cash.zpupla = "H";
  BookConditions cc = conditions();
  cc.cashDocuments = true;
  EXPECT_TRUE(rowPasses(cc, blockRule(cc), cash));
  // A cash book takes H documents alone; the ordinary one with U drops out.
  EXPECT_FALSE(rowPasses(cc, blockRule(cc), invoice("1")));
}

TEST(BookConditionsRows, TextSymbolPeriodAndTheOtherFilters) {
  BookRow r = invoice("1");
  r.predmet = "Oprava Novák s.r.o.";
  r.vars = "2025001";
  r.doduc = "123456789/0100";
  r.mena = "EUR";
  r.dphrozli = "pd";
  r.dodal = 7;
  r.ciszak = "zak-15";
  r.porci = 42;
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*set)(BookConditions&);
    bool kept;
  };
  // Text is compared without regard to case, as "oprava" shows, so "novak" misses "Novák" because
  // of the accent alone. Symbol "5001" ends 2025001, so it is found inside but not at the start.
  // The job counts just for the issued book with qmain 3; elsewhere even "X" lets the row through.
  const std::vector<Case> cases{
      {"text without diacritics", [](BookConditions& c) { c.text = "novak"; c.withoutDiacritics = true; }, true},
      {"text with diacritics", [](BookConditions& c) { c.text = "novak"; }, false},
      {"text at start", [](BookConditions& c) { c.text = "novak"; c.withoutDiacritics = c.textAtStart = true; }, false},
      {"text at start ok", [](BookConditions& c) { c.text = "oprava"; c.textAtStart = true; }, true},
      {"symbol inside", [](BookConditions& c) { c.variableSymbol = "5001"; }, true},
      {"symbol at start", [](BookConditions& c) { c.variableSymbol = "5001"; c.symbolAtStart = true; }, false},
      {"account", [](BookConditions& c) { c.supplierAccount = "6789/01"; }, true},
      {"other account", [](BookConditions& c) { c.supplierAccount = "999"; }, false},
      {"currency any case", [](BookConditions& c) { c.currency = "eur"; }, true},
      {"other currency", [](BookConditions& c) { c.currency = "CZK"; }, false},
      {"vat kind", [](BookConditions& c) { c.vatKind = "PD"; }, true},
      {"other vat kind", [](BookConditions& c) { c.vatKind = "PZ"; }, false},
      {"partner", [](BookConditions& c) { c.partner = 7; }, true},
      {"other partner", [](BookConditions& c) { c.partner = 8; }, false},
      {"number", [](BookConditions& c) { c.number = 42; }, true},
      {"range", [](BookConditions& c) { c.numberFrom = 43; }, false},
      {"job on issued of customer 3",
       [](BookConditions& c) { c.book = Book::Issued; c.qmain = 3; c.job = "ZAK-1"; }, true},
      {"other job", [](BookConditions& c) { c.book = Book::Issued; c.qmain = 3; c.job = "X"; }, false},
      {"job ignored for other customers", [](BookConditions& c) { c.book = Book::Issued; c.job = "X"; }, true},
      {"period", [](BookConditions& c) { c.from = Date::ymd(2025, 1, 11); }, false},
  };
  for (const Case& k : cases) {
    // Fresh conditions for each case, so that no filter carries over to the next.
    BookConditions c = conditions();
    k.set(c);
    EXPECT_EQ(rowPasses(c, blockRule(c), r), k.kept) << k.what;
  }

  // An empty payment date is earlier than every date.
  BookConditions c = conditions();
  c.dateKind = 3;
  const BookRow unpaid = invoice("1");
  EXPECT_TRUE(rowPasses(c, blockRule(c), unpaid));
  // The issue date of 10 January lies inside this period, yet the row drops out: date kind 3
  // measures the period by the payment date, which is empty here.
  c.from = Date::ymd(2025, 1, 1);
  EXPECT_FALSE(rowPasses(c, blockRule(c), unpaid));
}

TEST(BookAmounts, ReceivedBookCountsDutyAndRounding) {
  BookRow r = invoice("100.00");
  r.castka23 = money("200.00");
  r.dandph23 = money("42.00");
  r.dclo = money("10.00");
  r.zaokfa = money("0.40");
  r.mencastka = money("10.00");
  r.kurz = money("25.125");
  r.menjizuhr = money("4.00");
  const BookLine rec = computeLine(conditions(Book::Received), r, 0);
  // 100 + 200 + 42 + duty 10 + rounding 0.40 = 352.40. Without the tax of 42 it is 310.40.
  EXPECT_EQ(rec.celkem, money("352.40"));
  EXPECT_EQ(rec.cenabez, money("310.40"));
  EXPECT_EQ(rec.cenadph, money("42.00"));
  // The foreign amount times the rate: 10 x 25.125 = 251.25. What remains stays in the foreign
  // currency, 10 - 4 = 6.
  EXPECT_EQ(rec.menc, money("251.25"));
  EXPECT_EQ(rec.menmauhr, money("6.00"));
  // In the received book the rounding belongs to this base: 100 + 0.40.
  EXPECT_EQ(computeBook(conditions(Book::Received), {r}).sums.qzaklad1, money("100.40"));
  const BookLine iss = computeLine(conditions(Book::Issued), r, 0);
  // The issued book leaves out duty and rounding: 352.40 - 10.40 = 342, and the base is back at
  // 100.
  EXPECT_EQ(iss.celkem, money("342.00"));
  EXPECT_EQ(iss.priku, "");
  EXPECT_EQ(computeBook(conditions(Book::Issued), {r}).sums.qzaklad1, money("100.00"));
}

TEST(BookOrder, AmountSearchOverridesAndPosition) {
  std::vector<BookRow> rows;
  const char* totals[] = {"700.00", "300.00", "500.00", "100.00"};
  for (int i = 0; i < 4; ++i) {
    BookRow r = invoice(totals[i]);
    r.porci = i + 1;
    // Due dates fall from 10 to 7 March while the numbers rise, so the two orders cannot be
    // mistaken for each other.
    r.datspl = Date::ymd(2025, 3, 10 - i);
    rows.push_back(r);
  }
  BookConditions c = conditions();
  // With the default order, an amount to search for sorts the book by total: 100, 300, 500, 700.
  // The position counts from zero, so 500 is at 2. For 800, above every total, it equals the
  // number of lines.
  c.amount = money("500.00");
  BookResult res = computeBook(c, rows);
  EXPECT_EQ(numbers(res, rows), (std::vector<long long>{4, 2, 3, 1}));
  EXPECT_EQ(res.position, 2u);
  c.amount = money("800.00");
  EXPECT_EQ(computeBook(c, rows).position, 4u);

  c.amount = money("500.00");
  c.order = 2;  // another order is kept and the search stops in it
  res = computeBook(c, rows);
  EXPECT_EQ(numbers(res, rows), (std::vector<long long>{1, 2, 3, 4}));
  // The search stops at the first line that is not below the amount. Number 1 with 700 already
  // satisfies 500, so the position is 0 although the exact 500 comes third.
  EXPECT_EQ(res.position, 0u);

  c.amount = Decimal();
  c.order = 1;
  res = computeBook(c, rows);
  EXPECT_EQ(numbers(res, rows), (std::vector<long long>{1, 2, 3, 4}));
  // Without an amount there is no search, and the position is the last of the four lines.
  EXPECT_EQ(res.position, 3u);

  // Equal payment dates cannot decide the order among paid documents; the result follows the due
  // dates, from 7 March for number 4 to 10 March for number 1.
  for (auto& r : rows) r.datzapl = Date::ymd(2025, 3, 20);
  c.paymentState = 4;
  c.order = 2;
  EXPECT_EQ(numbers(computeBook(c, rows), rows), (std::vector<long long>{4, 3, 2, 1}));
}

TEST(BookSumsEmpty, NothingSelectedLeavesEverySumZero) {
  BookConditions c = conditions();
  c.currency = "EUR";
  SharedValues v;
  // Old values are put in first, so a zero read back proves that storeResult wrote it. The invoice
  // has no currency set and fails the EUR condition, which leaves the book empty.
  v.set("cdluzim", 99);
  v.set("cke31m", 99);
  v.set("cdluzi", 99);
  const BookResult res = computeBook(c, {invoice("5.00")});
  EXPECT_TRUE(res.lines.empty());
  EXPECT_EQ(res.position, 0u);
  storeResult(v, c, res);
  for (const char* n : {"cdluzi", "celkfa", "cnzapl", "cnezapl", "cnjizuhr", "ckednesku", "cpres361", "qzaklad1",
                        "qdphn", "celkfamen", "cdluzim", "cnezaplm", "cnjizuhrm", "ckedneskum", "cke31m"})
    EXPECT_EQ(v.number(n), Decimal()) << n;

  // Without a currency its sums keep what they had.
  SharedValues w;
  w.set("cdluzim", 99);
  // The same result is stored again, but these conditions name no currency; they, not the result,
  // decide whether the currency sums are written.
  storeResult(w, conditions(), res);
  EXPECT_EQ(w.number("cdluzim"), Decimal(99));
}

// An empty book says it is the partner condition that empties it only when
// the same conditions for any partner would list documents.
TEST(BookPartner, AnEmptyBookIsPutDownToThePartnerOnlyWhenItAloneEmptiesIt) {
  BookRow ofSeven = invoice("100.00");
  ofSeven.dodal = 7;
  const std::vector<BookRow> rows{ofSeven};
  struct Case {
    const char* what;
    long long partner;
    Date from;  // a period start after the document's issue empties the book on its own
    bool emptied;
  };
  // The document is issued on 10 January, so a period from 1 February shuts it out for any
  // partner. In the last case dropping partner 8 would still list nothing, and the partner is not
  // blamed.
  const Case cases[] = {
      {"another partner", 8, {}, true},
      {"the document's partner", 7, {}, false},
      {"no partner condition", 0, Date::ymd(2025, 2, 1), false},
      {"another partner and a period without documents", 8, Date::ymd(2025, 2, 1), false},
  };
  for (const Case& k : cases) {
    BookConditions c = conditions(Book::Issued);
    c.partner = k.partner;
    c.from = k.from;
    // Takes the rows besides the finished result, since an empty result alone cannot tell which
    // condition emptied it. They must be the rows the book was computed from.
    EXPECT_EQ(emptiedByPartner(c, computeBook(c, rows), rows), k.emptied) << k.what;
  }
  EXPECT_EQ(emptiedByPartnerMessage(8),
            "Podmínkám nevyhovuje žádný doklad dod./odb. č. 8 (Výběr dod./odb.), "
            "doklady ostatních by vyhovovaly.");
}

}  // namespace
}  // namespace obr::ledger

// The earlier invoice-book computation: the block choices, cash documents
// by the list's filter, the order of the paid state, the ageing buckets as
// at the end date in crowns and in the currency, the filters the books are
// left with, and the position past the last row.

#include "earlier/outputs/invoice_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/firm_folder.h"

using namespace obr;
using namespace obr::earlier::outputs;

namespace {

// Checks computeEarlierBook, which selects and orders invoice rows by a set of conditions and sums
// what is owed, and eivyfa, which takes its conditions from the shared values and its rows from
// the firm's books and returns a work table. The tests of the computation build their rows in
// memory with invoice and conditions and change only the fields they are about. The last two tests
// use a firm folder and must set the shared values before the call. This end date is the day the
// ages are counted from.
const Date kEnd = Date::ymd(2024, 6, 30);

// Unpaid unless a test says otherwise, and by default due 29 days before the end date, so already
// overdue then.
BookRow invoice(const std::string& block, long long number, Decimal total, Date due = Date::ymd(2024, 6, 1)) {
  BookRow r;
  r.blok = block;
  r.porci = number;
  r.zpupla = "U";
  r.castka = total;
  r.datvy = Date::ymd(2024, 5, 1);
  r.datspl = due;
  return r;
}

EarlierBookConditions conditions(Book book = Book::Received) {
  EarlierBookConditions c;
  c.book = book;
  c.from = Date::ymd(2024, 1, 1);
  c.to = kEnd;
  // Fifteen days after the end date, so an age counted from today would come out 15 days too high
  // and fall into other buckets.
  c.today = Date::ymd(2024, 7, 15);
  c.centre = "    ";
  return c;
}

// A line refers to its source by index, so the rows passed here must be the same ones, in the same
// order, that were given to the computation.
std::vector<long long> numbers(const EarlierBookResult& r, const std::vector<BookRow>& rows) {
  std::vector<long long> out;
  for (const EarlierLine& l : r.lines) out.push_back(rows[l.row].porci);
  return out;
}

TEST(EarlierInvoiceBook, TheBlockChoices) {
  const std::vector<BookRow> rows{invoice("1", 1, Decimal(10)), invoice("U", 2, Decimal(10)),
                                  invoice("2", 3, Decimal(10)), invoice("21", 4, Decimal(10)),
                                  invoice("0", 5, Decimal(10)), invoice("05", 6, Decimal(10))};
  struct Case {
    int choice;
    std::string block;
    std::vector<long long> listed;
    std::string caption;
  };
  // Choice 3 is not the sum of choices 1 and 2, since it leaves out blocks 0 and 05 (numbers 5 and
  // 6). Choice 4 with an empty block lists the same rows as choice 1, but under another caption.
  const Case cases[] = {
      {1, "", {1, 2, 5, 6}, "Tuzemské"},
      {2, "", {3, 4}, "Zahraniční"},
      {3, "", {1, 2, 3, 4}, "Tuzemské i zahraniční"},
      {4, "21", {4}, "21  Blok dovozu"},
      {4, "", {1, 2, 5, 6}, "  Tuzemské bez bloků"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.choice);
    EarlierBookConditions c = conditions();
    c.blockChoice = k.choice;
    c.block = k.block;
    c.blockName = "Blok dovozu";
    const EarlierBookResult r = computeEarlierBook(c, rows);
    EXPECT_EQ(numbers(r, rows), k.listed);
    EXPECT_EQ(r.blocks.caption, k.caption);
  }
}

TEST(EarlierInvoiceBook, CashDocumentsByTheListsFilterPaidInThePeriod) {
  std::vector<BookRow> rows{invoice("1", 1, Decimal(10)), invoice("1", 2, Decimal(10)), invoice("1", 3, Decimal(10))};
  for (BookRow& r : rows) r.zpupla = "H";
  rows[0].zpupla = "U";
  rows[0].datzapl = Date::ymd(2024, 3, 1);
  rows[1].datzapl = Date::ymd(2024, 3, 1);
  rows[2].datzapl = Date::ymd(2023, 12, 31);  // paid before the period
  EarlierBookConditions c = conditions();
  c.cashDocuments = true;
  // The period is applied to the date of payment here. Number 3 was issued within it but paid on
  // the day before it begins, and number 1 is not a cash document, so only 2 remains.
  c.dateKind = 3;
  EXPECT_EQ(numbers(computeEarlierBook(c, rows), rows), std::vector<long long>{2});
}

TEST(EarlierInvoiceBook, ThePaidStateOrdersByTheDueDate) {
  std::vector<BookRow> rows{invoice("1", 1, Decimal(10), Date::ymd(2024, 5, 20)),
                            invoice("1", 2, Decimal(10), Date::ymd(2024, 5, 2)),
                            invoice("1", 3, Decimal(10), Date::ymd(2024, 5, 9))};
  for (BookRow& r : rows) r.datzapl = Date::ymd(2024, 6, 1);
  EarlierBookConditions c = conditions();
  // The due dates run 20, 9 and 2 May for numbers 1, 3 and 2. The expected 2, 3, 1 is therefore
  // neither the order of input nor that of the numbers.
  c.paymentState = 4;
  c.order = 3;
  EXPECT_EQ(numbers(computeEarlierBook(c, rows), rows), (std::vector<long long>{2, 3, 1}));
}

TEST(EarlierInvoiceBook, TheAgeingAsAtTheEndDate) {
  struct Case {
    int daysPastDue;
    int bucket;  // kednesku, ke31, ke90, ke365, pres365
  };
  // The days lie on both sides of each limit: 29 and 30, 89 and 90, 359 and 360. A document due on
  // the end date itself still counts as not overdue.
  const Case cases[] = {{-5, 0}, {0, 0}, {29, 1}, {30, 2}, {89, 2}, {90, 3}, {359, 3}, {360, 4}};
  std::vector<BookRow> rows;
  long long n = 1;
  for (const Case& k : cases) {
    // Subtracting the days gives the due date: -5 falls on 5 July, after the end date, and 30
    // falls on 31 May.
    BookRow r = invoice("1", n++, Decimal(100), kEnd.addDays(-k.daysPastDue));
    r.jizuhr = Decimal(40);
    r.mena = "EUR";
    r.mencastka = Decimal(4);
    r.menjizuhr = Decimal(1);
    r.kurz = Decimal(25);
    rows.push_back(r);
  }
  EarlierBookConditions c = conditions();
  c.currency = "EUR";
  EarlierBookResult r = computeEarlierBook(c, rows);
  Decimal expected[5], expectedm[5];
  // Each row owes 100 - 40 = 60 in crowns and 4 - 1 = 3 in euros. Bucket 0 gets two rows, so 120
  // and 6.
  for (const Case& k : cases) {
    expected[k.bucket] += Decimal(60);
    expectedm[k.bucket] += Decimal(3);
  }
  for (int b = 0; b < 5; ++b) {
    EXPECT_EQ(r.buckets[b], expected[b]) << b;
    EXPECT_EQ(r.bucketsm[b], expectedm[b]) << b;
  }
  EXPECT_EQ(r.dluzi, Decimal(60 * 8));
  EXPECT_EQ(r.dluzimen, Decimal(3 * 8));
  // The total of the invoices counts their full amounts, 8 times 100, whatever has been paid.
  EXPECT_EQ(r.celkfa, Decimal(800));
  // The received book as at the end date counts a document due that day overdue.
  c.asAtDate = true;
  // Only the row due on the end date moves, from bucket 0 to bucket 1, which leaves 60 in the
  // first and 120 in the second.
  r = computeEarlierBook(c, rows);
  EXPECT_EQ(r.buckets[0], Decimal(60));
  EXPECT_EQ(r.buckets[1], Decimal(120));
  EXPECT_EQ(earlierBucket(kEnd, kEnd, false), 0);
  EXPECT_EQ(earlierBucket(kEnd, kEnd, true), 1);
}

TEST(EarlierInvoiceBook, TheColumnsOfALine) {
  BookRow r = invoice("1", 1, Decimal(100), Date::ymd(2024, 6, 20));
  r.castka23 = Decimal(1000);
  r.dandph23 = Decimal(210);
  r.dclo = Decimal(5);
  r.jizuhr = Decimal(300);
  r.pu = true;
  EarlierBookConditions c = conditions();
  const EarlierLine l = computeEarlierBook(c, {r}).lines.at(0);
  // The total adds 100 + 1000 + 210 + 5 = 1315. Without the tax of 210 that is 1105, and after the
  // 300 paid 1015 is still owed.
  EXPECT_EQ(l.celkem, Decimal(1315));
  EXPECT_EQ(l.cenabez, Decimal(1105));
  EXPECT_EQ(l.cenadph, Decimal(210));
  EXPECT_EQ(l.uhra, Decimal(300));
  EXPECT_EQ(l.mauhr, Decimal(1015));
  EXPECT_EQ(l.sw, "\x10%");  // overdue and partly paid
  // From 20 to 30 June is 10 days, right-aligned in ten characters.
  EXPECT_EQ(l.pospl, "        10");
  EXPECT_TRUE(l.priku);
}

TEST(EarlierInvoiceBook, TheBooksFiltersAndThePositionPastTheLastRow) {
  test::FirmFolder firm;
  SharedValues& v = firm.s.values();
  v.set("datod", Date::ymd(2024, 1, 1));
  v.set("datdo", kEnd);
  v.set("qdrblok", 1);
  v.set("qstredi", std::string("    "));
  for (const char* book : {"dofa", "odfa"})
    firm.add(book, {{{"blok", "1"}, {"porci", 1}, {"zpupla", "U"}, {"castka", Decimal(100)},
                     {"datvy", Date::ymd(2024, 5, 1)}, {"datspl", Date::ymd(2024, 6, 1)}},
                    {{"blok", "1"}, {"porci", 2}, {"zpupla", "U"}, {"castka", Decimal(200)},
                     {"datvy", Date::ymd(2024, 5, 2)}, {"datspl", Date::ymd(2024, 6, 2)}}});
  for (const char* book : {"dofa", "odfa"}) {
    db::Table& t = firm.table(book);
    // Both books start with a filter that admits only number 1. The results must still hold both
    // invoices, so the filter may not limit what is computed.
    t.setFilter([f = t.field("porci")](const db::Row& r) { return r.number(f) == Decimal(1); });
  }
  // No invoice reaches 1000, so the work table is left past its last row, although it holds two
  // rows.
  v.set("qcastka", Decimal(1000));  // above every amount
  db::Table& received = eivyfa(firm.s, "P", firm.dir.path());
  EXPECT_EQ(received.recordCount(), 2u);
  EXPECT_TRUE(received.eof());
  // The two books are left differently: dofa still has a filter after its run, while odfa has
  // none.
  EXPECT_TRUE(firm.table("dofa").filter());
  EXPECT_EQ(v.number("celkfa"), Decimal(300));
  EXPECT_EQ(v.text("qnazblok"), "Tuzemské");
  // Number 1 has 100 and number 2 has 200, so with 150 wanted the position must stop at number 2.
  v.set("qcastka", Decimal(150));
  db::Table& issued = eivyfa(firm.s, "V", firm.dir.path());
  EXPECT_FALSE(firm.table("odfa").filter());
  ASSERT_FALSE(issued.eof());
  EXPECT_EQ(issued.number("porci"), Decimal(2));  // the first reaching the amount
  EXPECT_EQ(firm.s.data().selected(), &issued);
}

// Book rows the work table cannot store are reported (thrown to the error
// handler), not shown as an empty or partial book.
TEST(EarlierInvoiceBook, RowsThatCannotBeStoredAreReported) {
  test::FirmFolder firm;
  SharedValues& v = firm.s.values();
  v.set("datod", Date::ymd(2024, 1, 1));
  v.set("datdo", kEnd);
  v.set("qdrblok", 1);
  v.set("qstredi", std::string("    "));
  v.set("qcastka", Decimal(0));
  firm.add("dofa", {{{"blok", "1"}, {"porci", 1}, {"zpupla", "U"}, {"castka", Decimal(100)},
                     {"datvy", Date::ymd(2024, 5, 1)}, {"datspl", Date::ymd(2024, 6, 1)}}});
  const std::filesystem::path work = firm.dir.path() / "prace";
  std::filesystem::create_directory(work);
  // Writes into a work table that is already whole (its end-of-file mark
  // written), that is its rows, fail; making it does not.
  firm.io = [work](db::IoPoint p, const std::string& path) {
    // Writes outside the work folder pass, so the firm's own tables keep working. A work file that
    // is missing, empty or without the end mark passes as well.
    if (p != db::IoPoint::Write || std::filesystem::path(path).parent_path() != work) return;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return;
    in.seekg(-1, std::ios::end);
    if (in.get() == 0x1A) throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal", EIO);
  };
  EXPECT_THROW(eivyfa(firm.s, "P", work), db::DbError);
  firm.io = nullptr;
  // The same call succeeds once the failure is lifted, so the failed attempt leaves nothing behind
  // that blocks the next one or adds a second row.
  db::Table& book = eivyfa(firm.s, "P", work);
  EXPECT_EQ(book.recordCount(), 1u);
}

}  // namespace

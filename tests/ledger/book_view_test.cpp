// What the book screens decide from the work table: colours, running
// totals, the gap search, the print, the paid mark and the comparison with
// the previous year's book.

#include "ledger/book_view.h"

#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "data/catalogue.h"
#include "ledger/book_table.h"
#include "runtime/db/table_file.h"
#include "runtime/text.h"

#include <map>

namespace obr::ledger {
namespace {

// Tests the decisions behind the book screens on real tables, with books of two years laid out in
// neighbouring folders. Plain rules such as row colour, overdue sums and print choice are called
// directly with values. The rest add rows to a book, compute a work table from it and then run an
// action that moves, marks or filters that table. Actions that write back are checked on both
// sides, in the work table and in the book's stored record.
Decimal money(const char* s) { return *Decimal::parse(s); }
// Serves as the closing date of the list and as the reference for overdue: a document due on this
// very day is overdue, one due a day later is pending.
const Date kEnd = Date::ymd(2025, 3, 31);

// An installation root of 2025 with the firm folder P1 and, beside it, the
// root of 2024.
struct Books {
  test::TempDir dir;
  // Members are initialised in the order declared, so dir must stay before root and root before
  // firm.
  std::filesystem::path root = dir / "U2_2025";
  std::filesystem::path firm = root / "P1";
  db::Workspace ws;
  SharedValues v;

  Books() {
    std::filesystem::create_directories(firm);
    v.set("datdo", kEnd);
  }
  // The alias is separate from the table name so that this year's and last year's book of the same
  // name can be open in one workspace. Missing folders are created, and an existing file is opened
  // with the rows it has. The workspace owns the table; the caller gets a reference.
  db::Table& book(const char* name, const std::filesystem::path& folder, const std::string& alias) {
    std::filesystem::create_directories(folder);
    const auto file = folder / (std::string(name) + ".dbf");
    if (!std::filesystem::exists(file))
      db::createTableFile(file, db::Structure::fromDefs(data::Catalogue::instance().find(name)->fields), {},
                          text::CodePage::Windows1250);
    return ws.open(file, alias);
  }
  // base goes to castka and paidSoFar to jizuhr, so their difference is what remains to be paid.
  // With the due date fixed at 20 March, an unpaid row is overdue at kEnd.
  static void add(db::Table& t, long long porci, const char* key, const char* base, const char* paidSoFar = "0",
                  Date paid = {}, const char* block = "1", const char* subject = "Dodávka") {
    t.appendBlank();
    t.set("blok", block);
    t.set("zpupla", "U");
    t.set("porci", Decimal(porci));
    // The key links a document to its counterpart in the other year, where it has a different
    // number.
    t.set("vazkli", key);
    t.set("predmet", subject);
    t.set("datvy", Date::ymd(2025, 3, 1));
    t.set("datspl", Date::ymd(2025, 3, 20));
    t.set("castka", money(base));
    t.set("jizuhr", money(paidSoFar));
    t.set("datzapl", paid);
    ASSERT_TRUE(t.commit());
  }
  // Another call replaces the work table, so use the newly returned reference and not an earlier
  // one.
  db::Table& compute(const char* parameter) {
    db::Table* w = computeInvoiceBook(ws, firm, v, parameter, 0);
    EXPECT_NE(w, nullptr);
    return *w;
  }
};

std::vector<long long> numbers(db::Table& t) {
  std::vector<long long> out;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(*t.number("porci").toInt64());
  return out;
}

TEST(BookView, RowColourFollowsThePaymentDateAndTheDueDate) {
  struct Case {
    Date paid, due;
    RowShade shade;
  };
  // A payment date settles the row whatever the due date, even when it lies after kEnd as 5 April
  // does. Unpaid rows are overdue from the due date on, and an unpaid row with no due date counts
  // as overdue too.
  for (const Case c : {Case{{}, kEnd, RowShade::Overdue}, Case{{}, Date::ymd(2025, 4, 1), RowShade::Pending},
                       Case{{}, {}, RowShade::Overdue}, Case{Date::ymd(2025, 4, 5), Date::ymd(2025, 3, 1), RowShade::Settled},
                       Case{Date::ymd(2025, 3, 2), Date::ymd(2025, 4, 9), RowShade::Settled}})
    EXPECT_EQ(rowShade(c.paid, c.due, kEnd), c.shade) << c.paid.format() << " " << c.due.format();
}

TEST(BookView, TheOverdueBreakdownRunsDownToTheOverdueTotal) {
  SharedValues v;
  // Listed in the order of the breakdown's lines, with 100 to 500 as amounts, so a swapped pair
  // would change the running totals.
  const char* names[] = {"cke31", "cke60", "cke90", "cke361", "cpres361"};
  for (int i = 0; i < 5; ++i) v.set(names[i], Decimal(100 * (i + 1)));
  const auto lines = overdueBreakdown(v);
  std::vector<Decimal> running;
  for (const OverdueLine& l : lines) running.push_back(l.runningTotal);
  // Each total adds its own bucket to the one before: 100, then 100 + 200 = 300, up to 1000 + 500
  // = 1500. The last one must equal overdueTotal.
  EXPECT_EQ(running, (std::vector<Decimal>{Decimal(100), Decimal(300), Decimal(600), Decimal(1000), Decimal(1500)}));
  EXPECT_EQ(lines[3].bucket, Decimal(400));
  EXPECT_EQ(overdueTotal(v), Decimal(1500));
}

TEST(BookView, TheGapSearchStopsOnTheFirstBreakOrPastTheLastRow) {
  for (const bool gap : {true, false}) {
    Books b;
    db::Table& dofa = b.book("dofa", b.firm, "dofa");
    // In number order the first set reads 1, 2, 3, 5, so the search stops on 5, the row after the
    // missing 4. The second reads 1, 2, 3 and has no break, so the search runs past the end.
    for (long long n : gap ? std::vector<long long>{3, 1, 5, 2} : std::vector<long long>{2, 3, 1})
      Books::add(dofa, n, ("K" + std::to_string(n)).c_str(), "100.00");
    db::Table& w = b.compute("P");
    // Both cases start from number 1, so the whole run of numbers lies ahead of the search.
    ASSERT_TRUE(w.locate([&](const db::Row& r) { return r.number(r.structure().require("porci")) == Decimal(1); }));
    findNumberGap(w);
    // The search switches the table to the porci order and leaves it there; rows were entered out
    // of order to show that it doesn't rely on entry order.
    EXPECT_EQ(text::upper(w.order()), "PORCI");
    if (gap) EXPECT_EQ(w.number("porci"), Decimal(5));
    else EXPECT_TRUE(w.eof());
  }
}

TEST(BookView, ThePrintTakesTheCurrencyTemplateOrTheMailedListByCustomer) {
  struct Case {
    Book book;
    int qmain;
    const char* currency;
    const char* report;
    bool mailed;
  };
  // In the received book a currency or the first customer picks eifapza, and the third row, with
  // neither, gets eifap. In the issued book both customers get eifavza without a currency. The
  // list is mailed in one row alone, and the same customer with EUR prints unmailed.
  for (const Case c : {Case{Book::Received, kCustomerDravoten, "    ", "eifapza", false},
                       Case{Book::Received, 0, "EUR ", "eifapza", false}, Case{Book::Received, kCustomerLomdar, "", "eifap", false},
                       Case{Book::Issued, kCustomerLomdar, "EUR", "eifavza", false},
                       Case{Book::Issued, kCustomerLomdar, "", "eifavza", true}, Case{Book::Issued, kCustomerDravoten, "", "eifavza", false},
                       Case{Book::Issued, 0, "", "eifav", false}}) {
    const BookPrint p = bookPrint(c.book, c.qmain, c.currency);
    EXPECT_EQ(p.report, c.report) << c.qmain << c.currency;
    EXPECT_EQ(p.mailed, c.mailed) << c.qmain << c.currency;
  }
  // The padded name must come out trimmed in the signature. Lines of the letter are separated by a
  // bare carriage return.
  const std::string letter = mailLetter(" Jana Malá ");
  // Searching backwards from position 0 can match at the very start only, so this tests the
  // opening words.
  EXPECT_EQ(letter.rfind("Vážený zákazníku,\rv příloze  Vám zasíláme seznam vystavených faktur", 0), 0u) << letter;
  EXPECT_NE(letter.find("Děkuji za spolupráci. \r\rS pozdravem\rJana Malá"), std::string::npos) << letter;
}

TEST(BookView, ThePaidMarkIsCommittedToTheIssuedBookAndTwoClicksUndoIt) {
  Books b;
  db::Table& odfa = b.book("odfa", b.firm, "odfa");
  Books::add(odfa, 1, "V1", "100.00");
  Books::add(odfa, 2, "V2", "200.00");
  db::Table& w = b.compute("V");
  ASSERT_TRUE(w.goTop());
  // The second row is used so that a mark put on the book's first record by mistake would be
  // noticed.
  w.skip(1);
  ASSERT_TRUE(togglePaidMark(w, odfa).ok);
  EXPECT_EQ(w.text("zaplozn"), "*");
  odfa.go(2);
  // The stored value is compared, not the one in the edit buffer, so a mark that was set but never
  // committed would fail here.
  EXPECT_EQ(odfa.diskValue("zaplozn").text(), "*");
  EXPECT_FALSE(odfa.hasChanges());
  // The next pass reads the mark from the book.
  db::Table& again = b.compute("V");
  ASSERT_TRUE(again.locate([](const db::Row& r) { return text::trim(r.text(r.structure().require("zaplozn"))) == "*"; }));
  EXPECT_EQ(again.number("porci"), Decimal(2));
  // The second toggle goes through a freshly computed table, so it depends on the mark having been
  // read from the book.
  ASSERT_TRUE(togglePaidMark(again, odfa).ok);
  EXPECT_EQ(text::trim(again.text("zaplozn")), "");
  odfa.go(2);
  EXPECT_EQ(text::trim(odfa.diskValue("zaplozn").text()), "");
}

TEST(BookView, APaidMarkTheBookRefusesIsToldAndLeavesBothAsTheyWere) {
  Books b;
  db::Table& odfa = b.book("odfa", b.firm, "odfa");
  Books::add(odfa, 1, "V1", "100.00");
  Books::add(odfa, 2, "V2", "200.00");
  db::Table& w = b.compute("V");
  // A second opening of the same file under its own alias plays the other user, with its own
  // position, edits and locks.
  db::Table& other = b.ws.open(odfa.fileName(), "odfa2");
  auto onNumber = [&](long long n) {
    return w.locate([n](const db::Row& r) { return r.number(r.structure().require("porci")) == Decimal(n); });
  };

  // Another user marked the first invoice paid and changed its subject meanwhile.
  other.go(1);
  other.set("zaplozn", "*");
  other.set("predmet", "Jiný předmět");
  ASSERT_TRUE(other.commit());
  ASSERT_TRUE(onNumber(1));
  // The work table still holds the blank mark from the compute step while the book now has "*".
  // The toggle must notice the difference and refuse, not overwrite the other user's change.
  MarkOutcome outcome = togglePaidMark(w, odfa);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.message, "Doklad číslo 1 byl mezitím změněn jiným uživatelem, označení zaplacení nebylo uloženo");
  EXPECT_EQ(text::trim(w.text("zaplozn")), "");
  odfa.go(1);
  EXPECT_FALSE(odfa.hasChanges());
  EXPECT_EQ(odfa.diskValue("zaplozn").text(), "*");
  // The new subject is checked as well, since writing back a row read earlier would restore the
  // old one.
  EXPECT_EQ(text::trim(odfa.diskValue("predmet").text()), "Jiný předmět");

  // Another user holds the second invoice: the commit is refused and reverted.
  ASSERT_TRUE(other.go(2));
  // The lock is held across the toggle and released only after the checks, so the commit can't get
  // the record.
  ASSERT_TRUE(other.lockRecord());
  // A short wait keeps the test quick, because the lock won't be released while the toggle waits
  // for it.
  odfa.setLockTimeout(std::chrono::milliseconds(50));
  ASSERT_TRUE(onNumber(2));
  outcome = togglePaidMark(w, odfa);
  EXPECT_FALSE(outcome.ok);
  // Only the beginning is fixed; what follows is the reason for the refusal.
  EXPECT_EQ(outcome.message.rfind("Označení zaplacení nelze uložit: ", 0), 0u) << outcome.message;
  EXPECT_EQ(text::trim(w.text("zaplozn")), "");
  // A pending edit left here could be written by a later commit on this table, so the failed mark
  // must be reverted in the book too.
  EXPECT_FALSE(odfa.hasChanges());
  other.unlockRecord();
  odfa.go(2);
  EXPECT_EQ(text::trim(odfa.diskValue("zaplozn").text()), "");
  // Once the row is free the mark goes in.
  ASSERT_TRUE(togglePaidMark(w, odfa).ok);
  EXPECT_EQ(w.text("zaplozn"), "*");
}

// The list of this year against the previous year's book: one row missing
// there, one paid there, one unpaid in both with another remainder, one
// with the same remainder, a foreign one and one paid this year.
struct Comparison : Books {
  // The same firm folder under the root whose name ends one year lower; the comparison has to find
  // it from the current root.
  std::filesystem::path previousFirm = dir / "U2_2024" / "P1";
  void fill(const char* book) {
    v.set("qdrblok", 3);
    // The parameter hides the method of the same name, so the call needs this->.
    db::Table& now = this->book(book, firm, book);
    add(now, 1, "A", "100.00", "0", {}, "M", "Dodávka materiálu na stavbu haly");
    add(now, 2, "B", "100.00", "0", {}, "M");
    // 250 remain here against 300 last year, so the row is marked. Row 4 has 100 in both years and
    // stays unmarked.
    add(now, 3, "C", "300.00", "50.00", {}, "M");
    add(now, 4, "D", "100.00", "0", {}, "M");
    add(now, 5, "E", "100.00", "0", {}, "2");
    add(now, 6, "F", "100.00", "0", Date::ymd(2025, 3, 10), "M");
    db::Table& before = this->book(book, previousFirm, std::string(book) + "_loni");
    // Paid last year but open now, which is why row 2 gets the mark.
    add(before, 11, "B", "100.00", "0", Date::ymd(2025, 1, 5));
    add(before, 12, "C", "300.00");
    add(before, 13, "D", "100.00");
    add(before, 14, "E", "100.00", "0", {}, "2");
    add(before, 15, "F", "100.00");
    // Key G has no row in this year's list; it still counts among last year's unpaid domestic
    // documents.
    add(before, 16, "G", "80.00");
    // Closed so that the comparison has to find and open the previous book by itself.
    ws.close(std::string(book) + "_loni");
  }
  std::map<long long, std::string> subjects(db::Table& w) {
    std::map<long long, std::string> out;
    for (bool ok = w.goTop(); ok; ok = w.skip(1)) out[*w.number("porci").toInt64()] = std::string(text::trimRight(w.text("predmet")));
    return out;
  }
};

TEST(BookView, TheReceivedComparisonMarksCountsAndKeepsTheUnpaid) {
  Comparison c;
  c.fill("dofa");
  db::Table& w = c.compute("P");
  // The root is given with a trailing slash here and without one in the issued test; both forms
  // must lead to the same previous year.
  const PreviousYearRun run = runPreviousYearComparison(c.ws, w, Book::Received, (c.root.string() + "/"), c.firm, kEnd);
  ASSERT_TRUE(run.ok) << run.error;
  // The previous book is closed again after the run and the work table is selected, so the caller
  // goes on where it was.
  EXPECT_FALSE(c.ws.isOpen("dofa_minuly"));
  EXPECT_EQ(c.ws.selected(), &w);
  // The two mark characters are put in front of the subject, so the end of a long one is cut off:
  // "haly" is lost from the first.
  const std::map<long long, std::string> expected = {{1, "##Dodávka materiálu na stavbu"},
                                                     {2, "##Dodávka"},
                                                     {3, "##Dodávka"},
                                                     {4, "Dodávka"},
                                                     {5, "Dodávka"}};
  EXPECT_EQ(c.subjects(w), expected);  // the paid sixth left out by the filter
  // Last year's unpaid domestic documents are C, D, F and G, as B is paid; E is the foreign one.
  // This year rows 1 to 4 are domestic and row 5 foreign, with the paid row 6 left out.
  EXPECT_EQ(run.counts.oldDomestic, 4);
  EXPECT_EQ(run.counts.oldForeign, 1);
  EXPECT_EQ(run.counts.newDomestic, 4);
  EXPECT_EQ(run.counts.newForeign, 1);
  // The count is right-aligned in ten characters after the caption.
  EXPECT_EQ(countLine("Počet nové zahraniční převedené :", 1), "Počet nové zahraniční převedené :         1");
}

TEST(BookView, TheIssuedComparisonOnlyMarks) {
  Comparison c;
  c.fill("odfa");
  db::Table& w = c.compute("V");
  const PreviousYearRun run = runPreviousYearComparison(c.ws, w, Book::Issued, c.root.string(), c.firm, kEnd);
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(w.number("porci"), Decimal(1)) << "back on the first row";
  const std::map<long long, std::string> subjects = c.subjects(w);
  // Unlike the received list, the issued one isn't filtered: the paid sixth row stays, without a
  // mark, and the counts for the new year remain zero.
  EXPECT_EQ(subjects.size(), 6u);
  EXPECT_EQ(subjects.at(6), "Dodávka");
  EXPECT_EQ(subjects.at(2), "##Dodávka");
  EXPECT_EQ(run.counts.newDomestic + run.counts.newForeign, 0);
}

TEST(BookView, AMissingPreviousYearIsNamedAndNothingIsMarked) {
  Comparison c;
  c.fill("dofa");
  db::Table& w = c.compute("P");
  // Removed after the work table was computed, so the failure comes from the comparison alone.
  std::filesystem::remove_all(c.dir / "U2_2024");
  PreviousYearRun run = runPreviousYearComparison(c.ws, w, Book::Received, c.root.string(), c.firm, kEnd);
  EXPECT_FALSE(run.ok);
  EXPECT_NE(run.error.find((c.dir / "U2_2024" / "P1").string()), std::string::npos) << run.error;
  std::filesystem::create_directories(c.previousFirm);  // a folder without its book
  run = runPreviousYearComparison(c.ws, w, Book::Received, c.root.string(), c.firm, kEnd);
  EXPECT_FALSE(run.ok);
  EXPECT_NE(run.error.find("dofa"), std::string::npos) << run.error;
  for (const auto& [n, subject] : c.subjects(w)) EXPECT_EQ(subject.substr(0, 2) == "##", false) << n;
  // All six rows are still visible, so a failed run hasn't applied the filter that would hide the
  // paid one.
  EXPECT_EQ(w.countVisible(), 6u);
}

}  // namespace
}  // namespace obr::ledger

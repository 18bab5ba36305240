// The account book and the machine-costs book.

#include "outputs/account_book.h"

#include <gtest/gtest.h>

#include "outputs/profit_loss_sheet.h"
#include "profit_loss_firm.h"
#include "runtime/support_scripts/readers.h"
#include "support/shell_command.h"

namespace obr::outputs {
namespace {

using test::ProfitLossFirm;

// Builds the account book, the whole book and the machine-costs book from a few postings and
// checks the rows and totals that come out. Each test makes its own firm, adds chart accounts to
// rozvrh and postings to denik, then runs a builder under conditions made by this helper, which
// cover the year 2024 unless told otherwise. The account book returns its totals directly but
// leaves its rows in the session's table soubor, so the tests fetch that table after the build and
// move to a row before reading fields. The last test compares the closing balance with one worked
// out by hledger.
AccountBookConditions book(const std::string& account, Date from = Date::ymd(2024, 1, 1),
                           Date to = Date::ymd(2024, 12, 31)) {
  AccountBookConditions c;
  c.account = account;
  c.from = from;
  c.to = to;
  return c;
}

// Walks the rows in the table's current order and under its current filter. A table with no row to
// stand on gives an empty vector, because goTop's result starts the loop. The walk leaves the
// table past its last row, so a caller must go to the top again before reading a field.
std::vector<Decimal> column(db::Table& t, const char* field) {
  std::vector<Decimal> out;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number(field));
  return out;
}

TEST(AccountBook, RunningAndClosingBalancesBySide) {
  ProfitLossFirm f;
  f.account("321.00", "P", "Dodavatelé", Decimal(1000));
  f.account("211.00", "A", "Pokladna", Decimal(1000));
  // The arguments are the amount, the debit account, the credit account and the date. A debit of
  // 300 lowers the liability 321.00, and the credit of 50 in the next posting raises it.
  f.posting(Decimal(300), "321.00", "211.00", Date::ymd(2024, 2, 1));
  f.posting(Decimal(50), "501.00", "321.00", Date::ymd(2024, 3, 1));
  AccountBook b = buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), book("321.00"), f.dir.path());
  ASSERT_TRUE(b.found);
  EXPECT_EQ(b.kind, "P");
  db::Table& t = f.s.data().get("soubor");
  // On a liability account the running balance is 1000 - 300 = 700, then 700 + 50 = 750.
  EXPECT_EQ(column(t, "kzusta"), (std::vector<Decimal>{700, 750}));
  EXPECT_EQ(b.closing, Decimal(750));
  t.goTop();
  // The closing balance is already on the first row, whose own running balance is 700. The two
  // fields must not be mixed up.
  EXPECT_EQ(t.number("kzustatek"), Decimal(750));
  // The row names the other account of the posting, not the account the book is for.
  EXPECT_EQ(text::trim(t.text("ucet")), "211.00");
  // The asset side runs the other way.
  b = buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), book("211.00"), f.dir.path());
  // The cash account gives up the 300 by a credit: 1000 - 300 = 700. The second posting does not
  // touch it.
  EXPECT_EQ(b.closing, Decimal(700));
}

TEST(AccountBook, APrefixTakesEveryAccountBeginningWithIt) {
  ProfitLossFirm f;
  f.account("311.100", "A", "Odběratelé tuzemsko", Decimal(10));
  f.account("311.200", "A", "Odběratelé EU", Decimal(5));
  // Both sides of this posting begin with 311, so it is a movement inside the book. It must give
  // one row with 40 on each side, not two rows, and leave the balance at 10 + 5 = 15.
  f.posting(Decimal(40), "311.100", "311.200", Date::ymd(2024, 2, 1));
  const AccountBook b = buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), book("311"), f.dir.path());
  EXPECT_EQ(b.chartOpening, Decimal(15));
  // Two accounts match the prefix, and the book takes its name from 311.100.
  EXPECT_EQ(b.name, "Odběratelé tuzemsko");
  db::Table& t = f.s.data().get("soubor");
  ASSERT_EQ(t.countVisible(), 1u);
  t.goTop();
  EXPECT_EQ(t.number("smd"), Decimal(40));
  EXPECT_EQ(t.number("sdal"), Decimal(40));
  // When both accounts belong to the book, the row shows the credit account as the other side.
  EXPECT_EQ(text::trim(t.text("ucet")), "311.200");
  EXPECT_EQ(t.number("kzusta"), Decimal(15));

  // No chart account begins with 999, and the builder reports that through found.
  EXPECT_FALSE(buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), book("999"), f.dir.path()).found);
  // The first argument is kept when the second begins with it, so 311 stays a prefix. 311.300 is
  // not the start of 311.100, and the second argument wins.
  EXPECT_EQ(chosenBookAccount("311", "311.100"), "311");
  EXPECT_EQ(chosenBookAccount("311.300", "311.100"), "311.100");
}

// The opening is the chart's 100 plus the postings dated before the start that also pass the text
// and centre conditions. The two postings of 2023 differ in both text and centre, so each case
// shows in its opening which of them was taken. The posting of 40 lies in the period and can only
// change the number of rows.
TEST(AccountBook, OpeningFromEarlierPostingsUnderTheConditions) {
  ProfitLossFirm f;
  f.account("211.00", "A", "Pokladna", Decimal(100));
  f.posting(Decimal(10), "211.00", "602.00", Date::ymd(2023, 12, 1), "1A", "Tržba");
  f.posting(Decimal(20), "211.00", "602.00", Date::ymd(2023, 12, 2), "22", "Vklad");
  f.posting(Decimal(40), "211.00", "602.00", Date::ymd(2024, 1, 5), "12", "Tržba");
  struct Case {
    const char* what;
    AccountBookConditions c;
    Decimal opening;
    std::size_t rows;
  };
  // An empty start date means nothing is earlier than the period: the opening stays at the chart's
  // 100 and all three postings become rows.
  AccountBookConditions noFrom = book("211.00", Date());
  AccountBookConditions text = book("211.00");
  // Written in lower case on purpose of the check: it must still find Tržba. Only the earlier
  // posting of 10 has that text, so the opening is 100 + 10 = 110.
  text.text = "tržba";
  AccountBookConditions mask = book("211.00");
  // The mask takes centres 1A and 12 but not 22. The first adds 10 to the opening and the second
  // is the one row.
  mask.centre = "1*";
  mask.centreMask = true;
  AccountBookConditions second = book("211.00");
  // A leading star stands for one character here, so centres 22 and 12 pass and 1A does not: 100 +
  // 20 = 120.
  second.centre = "*2**";
  second.centreMask = true;
  AccountBookConditions code = book("211.00");
  // Without the mask flag the code still works as a beginning: 1 takes 1A and 12, the same
  // postings as the mask 1*.
  code.centre = "1";
  const Case cases[] = {
      {"from the beginning", noFrom, Decimal(100), 3},
      {"earlier postings of the text only", text, Decimal(110), 1},
      {"centre mask 1*", mask, Decimal(110), 1},
      {"2 in the second place", second, Decimal(120), 1},
      {"centre code 1", code, Decimal(110), 1},
      {"every centre", book("211.00"), Decimal(130), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The postings stay the same through the loop and only the conditions change, so a difference
    // between cases comes from the conditions alone.
    const AccountBook b = buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), c.c, f.dir.path());
    EXPECT_EQ(b.opening, c.opening);
    EXPECT_EQ(b.rows, c.rows);
  }
}

TEST(AccountBook, APeriodWithoutPostingsHasOneRow) {
  ProfitLossFirm f;
  f.account("211.00", "A", "Pokladna", Decimal(100));
  const AccountBook b = buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), book("211.00"), f.dir.path());
  db::Table& t = f.s.data().get("soubor");
  // With no posting in the period there is still one row to carry the account's number, name and
  // balances. Opening and closing are both the chart's 100.
  ASSERT_EQ(t.countVisible(), 1u);
  t.goTop();
  EXPECT_EQ(text::trim(t.text("cucet")), "211.00");
  EXPECT_EQ(text::trimRight(t.text("cnazev")), "Pokladna");
  EXPECT_EQ(t.number("czustatek"), Decimal(100));
  EXPECT_EQ(t.number("kzustatek"), Decimal(100));
  EXPECT_EQ(b.debit, Decimal(0));
}

// The search looks for a hole in the document numbers but lets a number appear twice. In 1, 1, 2,
// 3, 3, 5 it passes both pairs and stops on the sixth row, because 4 is missing. In 7, 7, 7 it
// stops on the third row, the second repeat. In the last case the numbers run 1, 2, 3 across two
// kinds, and it reaches the end.
TEST(AccountBook, TheGapSearchPassesOneRepeatedNumber) {
  ProfitLossFirm f;
  f.account("211.00", "A");
  struct Case {
    std::vector<std::pair<const char*, const char*>> documents;
    std::size_t stopsAt;  // 1-based position in the document order, 0 at the end
  } cases[] = {
      {{{"FD", "1"}, {"FD", "1"}, {"FD", "2"}, {"FD", "3"}, {"FD", "3"}, {"FD", "5"}}, 6},
      {{{"FD", "7"}, {"FD", "7"}, {"FD", "7"}}, 3},
      {{{"FD", "1"}, {"FD", "2"}, {"HV", "3"}}, 0},
  };
  for (const Case& c : cases) {
    db::Table& denik = f.table("denik");
    // The firm is shared by the cases, so the journal is emptied and committed first. Otherwise
    // the documents of the case before would fill or make gaps.
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) denik.deleteRow();
    ASSERT_TRUE(denik.commit().ok);
    for (auto [kind, number] : c.documents)
      f.add("denik", {{{"datum", Date::ymd(2024, 1, 2)}, {"castka", 1}, {"md", "211.00"}, {"dal", "602.00"},
                       {"druhdok", kind}, {"cisdokl", number}}});
    buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), book("211.00"), f.dir.path());
    db::Table& t = f.s.data().get("soubor");
    // The search depends on the order and on the starting row: the rows must be sorted by document
    // and the table must stand at the top before the call.
    t.setOrder("druhdok");
    t.goTop();
    findNumberingGap(t);
    std::size_t position = 0;
    // The search answers by where it leaves the table: on the row it stopped at, or past the end
    // when it found nothing, in which case position stays 0.
    if (!t.eof()) {
      // A record number does not tell the place in the sorted order, so the row is remembered by
      // it and then counted to from the top.
      const std::int64_t at = t.recno();
      for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
        ++position;
        if (t.recno() == at) break;
      }
    }
    EXPECT_EQ(position, c.stopsAt);
  }
}

TEST(AccountBook, TheWholeBookHoldsOnlyAccountsWithPostings) {
  ProfitLossFirm f;
  f.account("211.00", "A", "Pokladna", Decimal(100));
  f.account("221.00", "A", "Banka", Decimal(500));
  f.account("602.00", "V", "Tržby");
  // The later posting is entered first, so the expected dates prove sorting within an account
  // rather than the order of entry.
  f.posting(Decimal(10), "211.00", "602.00", Date::ymd(2024, 3, 1));
  f.posting(Decimal(20), "211.00", "602.00", Date::ymd(2024, 2, 1));
  db::Table* kniha = buildWholeBook(f.s, f.table("rozvrh"), f.table("denik"), book(""), f.dir.path());
  // The builder returns a pointer, so the test must stop here before reading through a null one.
  ASSERT_NE(kniha, nullptr);
  std::vector<std::string> accounts;
  std::vector<Date> dates;
  for (bool ok = kniha->goTop(); ok; ok = kniha->skip(1)) {
    accounts.push_back(std::string(text::trim(kniha->text("cucet"))));
    dates.push_back(kniha->date("datum"));
  }
  // Each posting appears twice, once under its debit account and once under its credit account.
  // 221.00 is left out although it opens with 500, because no posting touches it.
  EXPECT_EQ(accounts, (std::vector<std::string>{"211.00", "211.00", "602.00", "602.00"}));
  EXPECT_EQ(dates[0], Date::ymd(2024, 2, 1));
}

TEST(AccountBook, EuroColumnsAtTheRowsRate) {
  ProfitLossFirm f;
  f.account("211.00", "A", "Pokladna", Decimal(450));
  // The rate row below needs a kurz table to go into, so the folder's tables are made first.
  data::createMissingTables(data::Folder::Root, f.dir.path(), &f.clock);
  f.add("kurz", {{{"mena", "EUR"}, {"datum", Date::ymd(2024, 1, 1)}, {"kurz", 25}, {"jednotka", 1}}});
  f.posting(Decimal(300), "211.00", "602.00", Date::ymd(2024, 2, 1));
  buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), book("211.00"), f.dir.path());
  db::Table& t = f.s.data().get("soubor");
  t.goTop();
  // At 25 crowns for one euro the debit of 300 is 12, and the running balance of 450 + 300 = 750
  // is 30.
  EXPECT_EQ(t.number("mdeur"), Decimal(12));
  EXPECT_EQ(t.number("kzusteur"), Decimal(30));
  // Without a rate the euro columns are the crowns.
  f.s.data().close("kurz");
  buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), book("211.00"), f.dir.path());
  f.s.data().get("soubor").goTop();
  // With kurz closed the builder has no rate to divide by, and the 300 crowns pass through
  // unchanged.
  EXPECT_EQ(f.s.data().get("soubor").number("mdeur"), Decimal(300));
}

TEST(MachineBook, MachinesByTheirLeadingNumber) {
  ProfitLossFirm f;
  auto machine = [&](const char* m, const char* md, const char* dal, int amount) {
    f.add("denik", {{{"datum", Date::ymd(2024, 2, 1)}, {"castka", amount}, {"md", md}, {"dal", dal},
                     {"cstroje", m}}});
  };
  // The machine codes are chosen around the searched 12: 120 and 12A begin with it, while 1, 13
  // and the empty code do not.
  machine("12", "501.00", "321.00", 1);
  machine("120", "501.00", "321.00", 2);
  machine("12A", "321.00", "221.00", 4);
  machine("1", "501.00", "321.00", 8);
  machine("13", "311.00", "548.00", 16);
  machine("", "501.00", "321.00", 32);
  db::Table& t = buildMachineBook(f.s, f.table("denik"), Date(), Date::ymd(2024, 12, 31), "12", f.dir.path());
  std::vector<std::string> machines;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) machines.push_back(std::string(text::trim(t.text("cstroje"))));
  // The order is that of text, not of numbers: 120 comes before 12A because a digit sorts before a
  // letter.
  EXPECT_EQ(machines, (std::vector<std::string>{"12", "120", "12A"}));
  t.goBottom();
  // The last row is 12A, posted from 321.00 to 221.00 with no cost account on either side. It is
  // still listed, but with zero on both sides.
  EXPECT_EQ(t.number("smd"), Decimal(0));
  EXPECT_EQ(t.number("sdal"), Decimal(0));
  EXPECT_EQ(text::trim(t.text("ucet")), "321.00");
  db::Table& all = buildMachineBook(f.s, f.table("denik"), Date(), Date::ymd(2024, 12, 31), "", f.dir.path());
  // An empty machine number takes every machine, yet the posting without a machine stays out: five
  // of the six rows remain.
  EXPECT_EQ(all.countVisible(), 5u);
  all.goBottom();
  EXPECT_EQ(text::trim(all.text("cstroje")), "13");
  // Machine 13 has its cost account 548.00 on the credit side, so its 16 lands in sdal.
  EXPECT_EQ(all.number("sdal"), Decimal(16));
}

TEST(MachineBook, TheRunningBalanceBySide) {
  // The arguments after the side are the balance so far, the debit and the credit. Debit growth
  // gives 10 + 5 - 2 = 13 and credit growth 10 - 5 + 2 = 7. An account with no side is counted
  // like a debit one.
  EXPECT_EQ(runningBalance(Growth::Debit, Decimal(10), Decimal(5), Decimal(2)), Decimal(13));
  EXPECT_EQ(runningBalance(Growth::Credit, Decimal(10), Decimal(5), Decimal(2)), Decimal(7));
  EXPECT_EQ(runningBalance(Growth::None, Decimal(10), Decimal(5), Decimal(2)), Decimal(13));
}

TEST(AccountBook, ASheetAndAnotherProgramsBalance) {
  ProfitLossFirm f;
  test::requireOpenpyxl(f.dir.path());
  test::requireDbfread(f.dir.path());
  f.account("211.00", "A", "Pokladna", Decimal(1000));
  f.posting(Decimal(300), "211.00", "602.00", Date::ymd(2024, 2, 1), "", "Tržba");
  f.posting(Decimal(120), "501.00", "211.00", Date::ymd(2024, 3, 1), "", "Nákup");
  // Dated after the end of the book, this posting must stay out of both the closing balance and
  // the amount hledger is asked for.
  f.posting(Decimal(999), "211.00", "602.00", Date::ymd(2025, 3, 1), "", "Příští rok");
  const AccountBook b = buildAccountBook(f.s, f.table("rozvrh"), f.table("denik"), book("211.00", Date()),
                                         f.dir.path());
  f.s.values().set("datdo", Date::ymd(2024, 12, 31));
  const auto file = f.dir / "kniha.xlsx";
  ASSERT_TRUE(writeBookWorkbook(f.s.data().get("soubor"), f.s.values(),
                                {b.account, b.name, b.opening, b.debit, b.credit, b.closing, false}, file)
                  .ok);
  const std::string sheet = test::readXlsx(file, f.dir.path());
  // The first posting stands in row 7 and, with two postings, the totals begin in row 10. The
  // closing is 1000 + 300 - 120 = 1180.
  for (const char* line : {"A1 text \"Účetní kniha\"", "A3 text \"Účet číslo\"", "C4 text \"Počáteční zůstatek\"",
                           "A5 text \"Datum\"", "G5 text \"Středisko\"", "C7 text \"Tržba\"",
                           "C10 text \"Celkem MD\"", "D10 number 300", "C11 text \"Celkem DAL\"",
                           "C12 text \"Konečný zůstatek\"", "E12 number 1180"})
    EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;

  // The closing of an asset account is its opening and what hledger sums of the journal to the date.
  const auto journal = f.dir / "denik.journal";
  test::ShellOutcome w = test::runShell(
      std::string(test::kDebianPython) + " " +
          test::shellQuoted(test::readerScript("tests/outputs/support_scripts/journal_to_hledger.py").string()) + " " +
          test::shellQuoted((f.dir / "denik.dbf").string()) + " " + test::shellQuoted(journal.string()),
      f.dir.path());
  ASSERT_EQ(w.status, 0) << w.err;
  // hledger leaves out the day given with -e, so the first of January 2025 takes in the whole of
  // 2024 and matches a book ending on 31 December.
  test::ShellOutcome h = test::runShell("hledger -f " + test::shellQuoted(journal.string()) +
                                            " balance 211.00 -e 2025-01-01 --flat --no-total -O csv",
                                        f.dir.path());
  ASSERT_EQ(h.status, 0) << "hledger (Debian package hledger, scripts/setup): " << h.err;
  const auto at = h.out.find("\"211.00\",\"");
  ASSERT_NE(at, std::string::npos) << h.out;
  // The searched text, the quoted account with the comma and the next quote, is 10 characters
  // long. The amount therefore starts at at + 10 and runs to the closing quote.
  const std::string amount = h.out.substr(at + 10, h.out.find('"', at + 10) - at - 10);
  // hledger knows only the journal, 300 - 120 = 180, so the chart's opening of 1000 is added. An
  // amount that can't be parsed becomes -1, which gives 999 and fails the comparison.
  EXPECT_EQ(b.chartOpening + Decimal::parse(amount).value_or(Decimal(-1)), b.closing) << h.out;
}

}  // namespace
}  // namespace obr::outputs

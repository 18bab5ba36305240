// The entry of a cash-book line: the amount panel's bands, the dates, the
// counter-account, the number that continues a document, saving, posting
// into the invoice book and the journal (also when the journal cannot be
// written), the next line and leaving.
#include "cash/cash_entry.h"

#include <gtest/gtest.h>

#include <deque>

#include "cash/cash_book.h"
#include "cash/registers.h"
#include "cash/cash_firm.h"
#include "data/open.h"
#include "runtime/db/error.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::cash;

namespace {

// Takes a cash line through its life: prepare draws a row and publishes the values the form reads,
// the test fills fields of that current row as a user would, saveLine works out and stores the
// total, and postLine turns the saved line into one invoice-book document and its journal rows.
// That order matters, because each step works on the row the previous one left current. Amounts
// are often given in hundredths, so 12100 means 121.00.
Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
const Date kToday = Date::ymd(2024, 3, 15);

// The account dialog answers in order; any other dialog fails the test.
class Answers : public journal::ValidationDialogs {
 public:
  // The proposal is recorded before the answer is looked up, so asked also shows the question that
  // found no answer.
  std::string correctAccount(const std::string& proposal) override {
    asked.push_back(proposal);
    if (accounts.empty()) {
      ADD_FAILURE() << "unexpected account dialog for " << proposal;
      // ADD_FAILURE lets the test run on, and the caller asks until an account is valid; only the
      // exception ends that loop.
      throw std::runtime_error("no account answer left");
    }
    std::string a = accounts.front();
    accounts.pop_front();
    return a;
  }
  Date correctDate(Date given) override {
    // Marks the test as failed but hands the date back, so the code under test can finish.
    ADD_FAILURE() << "unexpected date dialog";
    return given;
  }
  std::deque<std::string> accounts;
  std::vector<std::string> asked;
};

class CashEntry : public ::testing::Test {
 protected:
  CashEntry() {
    SharedValues& v = s.values();
    // These rates drive every band calculation below: 21 per cent basic, 15 reduced and 10 second
    // reduced.
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 15);
    v.set("QsazbaN", 10);
    v.set("Qzaokc", 2);
    v.set("Qdeluc", 6);
    for (const char* t : {"rozvrh", "denik", "odfa", "dofa"}) firm.table(t);
    // The counter-account check looks accounts up in this chart, so an account that begins none of
    // these is refused.
    firm.chart({"211.00", "311.00", "343.10", "343.20", "501.00", "602.00"});
    firm.addRegister("P1", "Hlavní");
    db::Table& b = firm.table("bpokl");
    // The posting tests find 343.10 on the VAT row of receipts and 343.20 on that of expenses.
    b.set("dphzp", std::string("343.10"));
    b.set("dphzv", std::string("343.20"));
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and a constructor
    // does not allow that.
    EXPECT_TRUE(b.commit().ok);
    // Comes after the commit, so the register is opened with its VAT accounts already stored.
    openRegister(s, b, poklad(), firm.table("poktex"));
  }
  db::Table& poklad() { return firm.table("poklad"); }
  // The book's "Příjem" or "Výdej": the prepared row, current, and the values the form reads.
  void prepare(char kind) {
    const PreparedRow r = prepareRow(poklad(), registerAccounts(firm.table("bpokl")), kind, kToday);
    // A fatal failure here leaves only this helper; the calling test still continues.
    ASSERT_TRUE(r.ok) << r.message;
    // The latest date and the highest number are those from before this row. issueDateLeft
    // compares with the first and numberLeft with the second.
    s.values().set("qdatum", r.latest);
    s.values().set("maxc", Decimal(r.highestBefore));
    s.values().set("qpridej", true);
  }
  // Counts through a workspace of its own, so it sees what has reached the file and not changes
  // still pending in the session's table.
  std::size_t rowsOf(const char* alias) {
    db::Workspace other;
    db::Table& t = other.open(firm.table(alias).fileName(), "x");
    return t.countVisible();
  }

  // Declared before s, which refers into it and is initialised after it.
  test::CashFirm firm;
  Session& s = firm.s;
  Answers answers;
};

TEST_F(CashEntry, TheAmountPanelSplitsTheBands) {
  // One typed amount and the three amounts expected after leaving its field; base and VAT live in
  // the row, the gross in the separate Gross value.
  struct Case {
    const char* name;
    Band band;
    enum { GrossIn, BaseIn, VatIn } step;
    long long in;  // hundredths
    long long base, vat, gross;
  };
  // For 1000.00 gross at 21 per cent the base is 1000 / 1.21 = 826.45 rounded, and the VAT is the
  // rest, 173.55, so both add up to the gross exactly. A negative gross is split in the basic band
  // but gives zeros in the reduced one, where the typed gross still stands.
  const Case cases[] = {
      {"gross 121.00 basic", Band::Basic, Case::GrossIn, 12100, 10000, 2100, 12100},
      {"gross 1000.00 basic", Band::Basic, Case::GrossIn, 100000, 82645, 17355, 100000},
      {"gross -121.00 basic", Band::Basic, Case::GrossIn, -12100, -10000, -2100, -12100},
      {"gross -121.00 reduced is nothing", Band::Reduced, Case::GrossIn, -12100, 0, 0, -12100},
      {"gross 0 clears the band", Band::Basic, Case::GrossIn, 0, 0, 0, 0},
      {"base 100.00 reduced", Band::Reduced, Case::BaseIn, 10000, 10000, 1500, 11500},
      {"base 100.00 second reduced", Band::SecondReduced, Case::BaseIn, 10000, 10000, 1000, 11000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare('P');
    Gross g;
    if (c.step == Case::GrossIn) {
      g.of(c.band) = money(c.in);
      grossLeft(s, poklad(), g, c.band);
    } else {
      poklad().set(baseField(c.band), money(c.in));
      baseLeft(s, poklad(), g, c.band);
    }
    EXPECT_EQ(poklad().number(baseField(c.band)), money(c.base));
    EXPECT_EQ(poklad().number(vatField(c.band)), money(c.vat));
    EXPECT_EQ(g.of(c.band), money(c.gross));
    // The total is built from base and VAT and not from the gross, so the reduced case with
    // -121.00 typed gives 0.
    EXPECT_EQ(recomputeTotal(poklad(), EntryKind::Receipt), money(c.base + c.vat));
    // Drops the case's amounts before the next prepare adds another row.
    poklad().revert();
  }

  // A typed VAT stands and the gross follows it; the total counts it.
  prepare('P');
  Gross g;
  poklad().set("castka5", Decimal(100));
  // Leaving the base proposes 15 per cent, so VAT 15 and gross 115; the typed 14 below then
  // replaces that VAT.
  baseLeft(s, poklad(), g, Band::Reduced);
  poklad().set("dandph5", Decimal(14));
  vatLeft(poklad(), g, Band::Reduced);
  EXPECT_EQ(g.reduced, Decimal(114));
  baseLeft(s, poklad(), g, Band::Reduced);  // base + VAT agree with the gross: nothing is recomputed
  EXPECT_EQ(poklad().number("dandph5"), Decimal(14));
  EXPECT_EQ(recomputeTotal(poklad(), EntryKind::Receipt), Decimal(114));
  // The same fields give a negative total on an expense, as the book stores it.
  EXPECT_EQ(recomputeTotal(poklad(), EntryKind::Expense), Decimal(-114));

  // A second reduced rate of 99 counts as a band that is not in use.
  s.values().set("QsazbaN", 99);
  EXPECT_FALSE(secondBandInUse(s.values()));
}

TEST_F(CashEntry, AnIssueDateBeforeTheLatestIsRefusedWhenAdding) {
  prepare('P');
  // Set after prepare, which has just stored an empty date because the book had no earlier
  // receipt.
  s.values().set("qdatum", Date::ymd(2024, 3, 10));
  poklad().set("datvy", Date::ymd(2024, 3, 9));
  EXPECT_EQ(issueDateLeft(s.values(), poklad(), EntryKind::Receipt, true),
            " Vkládaný datum příjmu nesmí být nižší než poslední datum příjmu: 10.03.2024");
  EXPECT_EQ(poklad().date("datum"), Date::ymd(2024, 3, 9));  // copied on every leave
  EXPECT_EQ(issueDateLeft(s.values(), poklad(), EntryKind::Expense, true),
            " Vkládaný datum výdaje nesmí být nižší než poslední datum výdaje: 10.03.2024");
  EXPECT_EQ(issueDateLeft(s.values(), poklad(), EntryKind::Receipt, false), std::nullopt);  // a correction
  // A date equal to the latest one is accepted; only an earlier one is refused.
  poklad().set("datvy", Date::ymd(2024, 3, 10));
  EXPECT_EQ(issueDateLeft(s.values(), poklad(), EntryKind::Receipt, true), std::nullopt);
  // With no latest date there is nothing to compare, so even a date in 2020 passes.
  s.values().set("qdatum", Date());
  poklad().set("datvy", Date::ymd(2020, 1, 1));
  EXPECT_EQ(issueDateLeft(s.values(), poklad(), EntryKind::Receipt, true), std::nullopt);
}

TEST_F(CashEntry, TheCounterAccountPassesWhenAChartAccountBeginsWithIt) {
  prepare('P');
  // The outer blanks are trimmed first, and 311 then passes because 311.00 begins with it.
  EXPECT_EQ(counterAccountLeft(s, poklad(), EntryKind::Receipt, " 311 ", answers), "311");
  EXPECT_EQ(text::trim(poklad().text("dal")), "311");  // stored as typed
  EXPECT_TRUE(answers.asked.empty());
  // Neither 777 nor 999 begins a chart account, so the dialog comes twice and 602.00 ends it.
  answers.accounts = {"999", "602.00"};
  EXPECT_EQ(counterAccountLeft(s, poklad(), EntryKind::Receipt, "777", answers), "602.00");
  EXPECT_EQ(answers.asked.size(), 2u);  // until a valid one
  EXPECT_EQ(s.values().text("qdal"), "602.00");
  prepare('V');
  // An empty account is not taken as the beginning of every account; the dialog has to supply one,
  // which goes to the debit side on an expense.
  answers.accounts = {"501.00"};
  counterAccountLeft(s, poklad(), EntryKind::Expense, "", answers);
  EXPECT_EQ(text::trim(poklad().text("md")), "501.00");
}

TEST_F(CashEntry, ReceiptsArePostedAsOneIssuedCashDocumentWithItsJournalRows) {
  // Only the first row counts for the new number: 41 + 1 = 42. The 90 is not a cash document and
  // the 77 lies in another block.
  firm.add("odfa", {{{"zpupla", std::string("H")}, {"blok", std::string("1")}, {"porci", Decimal(41)}},
                    {{"zpupla", std::string("U")}, {"blok", std::string("1")}, {"porci", Decimal(90)}},
                    {{"zpupla", std::string("H")}, {"blok", std::string("2")}, {"porci", Decimal(77)}}});
  prepare('P');
  poklad().set("castka23", Decimal(100));
  poklad().set("dandph23", Decimal(21));
  poklad().set("castka", Decimal(50));
  poklad().set("polozka", std::string("Tržba"));
  poklad().set("dal", std::string("602.00"));
  poklad().set("stredisko", std::string("S1"));
  // Saving must come first, since it fills the total and stores the line that is then posted.
  ASSERT_TRUE(saveLine(s, poklad(), EntryKind::Receipt));
  // Base 100, VAT 21 and the amount without VAT 50 make 171.
  EXPECT_EQ(poklad().number("celkem"), Decimal(171));
  const Posting p = postLine(s, poklad(), EntryKind::Receipt);
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.block, "1");  // the register has no block
  EXPECT_EQ(p.number, 42);

  db::Table& odfa = firm.table("odfa");
  odfa.goBottom();
  EXPECT_EQ(odfa.text("zpupla"), "H");
  EXPECT_EQ(odfa.number("porci"), Decimal(42));
  EXPECT_EQ(odfa.date("datzapl"), kToday);
  // The text is the kind, the cash-book number padded to six places and the item.
  EXPECT_EQ(text::trim(odfa.text("predmet")), "P     1 Tržba");
  EXPECT_EQ(text::trim(odfa.text("vazkli")), p.linkKey);
  // The key ends with the block and the document number, and the document and its journal rows
  // share it, which ties them together.
  EXPECT_TRUE(p.linkKey.ends_with("1 42"));
  EXPECT_EQ(firm.shown("denik", "druhdok"), (std::vector<std::string>{"HV", "HV"}));
  // The base of 100 and the 50 without VAT go into one row of 150, and the VAT gets its own row.
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<Decimal>{Decimal(150), Decimal(21)}));
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"211.00", "211.00"}));
  EXPECT_EQ(firm.shown("denik", "dal"), (std::vector<std::string>{"602.00", "343.10"}));
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"42", "42"}));
  EXPECT_EQ(firm.shown("denik", "popis"), (std::vector<std::string>{"P     1 Tržba", "P     1 DPH na výstupu"}));
  for (const std::string& key : firm.shown("denik", "vazkli")) EXPECT_EQ(key, p.linkKey);
  EXPECT_EQ(rowsOf("denik"), 2u);
}

TEST_F(CashEntry, TheVatOfAllBandsIsOneRowAndALineWithoutVatHasNone) {
  prepare('P');
  poklad().set("castka23", Decimal(100));
  poklad().set("dandph23", Decimal(21));
  poklad().set("castka5", Decimal(100));
  poklad().set("dandph5", Decimal(15));
  ASSERT_TRUE(saveLine(s, poklad(), EntryKind::Receipt));
  ASSERT_TRUE(postLine(s, poklad(), EntryKind::Receipt).ok);
  // The bands are merged: 100 + 100 = 200 and 21 + 15 = 36.
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<Decimal>{Decimal(200), Decimal(36)}));

  prepare('P');
  poklad().set("castka", Decimal(80));
  ASSERT_TRUE(saveLine(s, poklad(), EntryKind::Receipt));
  const Posting p = postLine(s, poklad(), EntryKind::Receipt);
  ASSERT_TRUE(p.ok);
  // The second receipt gets the next document number and adds a single row of 80, with no zero VAT
  // row.
  EXPECT_EQ(p.number, 2);
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<Decimal>{Decimal(200), Decimal(36), Decimal(80)}));
}

TEST_F(CashEntry, ExpensesArePostedIntoTheReceivedBookWithTheAccountsTurned) {
  prepare('V');
  poklad().set("castka23", Decimal(100));
  poklad().set("dandph23", Decimal(21));
  poklad().set("md", std::string("501.00"));
  ASSERT_TRUE(saveLine(s, poklad(), EntryKind::Expense));
  // The cash line is negative, but the journal amounts below are positive: the direction lies in
  // the accounts, with the register on the credit side.
  EXPECT_EQ(poklad().number("celkem"), Decimal(-121));
  ASSERT_TRUE(postLine(s, poklad(), EntryKind::Expense).ok);
  EXPECT_EQ(rowsOf("dofa"), 1u);
  EXPECT_EQ(rowsOf("odfa"), 0u);
  EXPECT_EQ(firm.shown("denik", "druhdok"), (std::vector<std::string>{"HP", "HP"}));
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<Decimal>{Decimal(100), Decimal(21)}));
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"501.00", "343.20"}));
  EXPECT_EQ(firm.shown("denik", "dal"), (std::vector<std::string>{"211.00", "211.00"}));
}

TEST_F(CashEntry, TheInstallationsNumberTheirJournalRowsTheirOwnWay) {
  // Customer 316: the register's kind, after its highest number.
  s.values().set("qmain", kCustomerDravoten);
  // The higher number is stored first and has more digits, so taking the last row would give 10
  // and comparing as text would also pick 9; by value the next is 58.
  firm.add("denik", {{{"druhdok", std::string("P1")}, {"cisdokl", std::string("57")}},
                     {{"druhdok", std::string("P1")}, {"cisdokl", std::string("9")}}});
  prepare('V');
  poklad().set("castka23", Decimal(100));
  poklad().set("dandph23", Decimal(21));
  ASSERT_TRUE(saveLine(s, poklad(), EntryKind::Expense));
  ASSERT_TRUE(postLine(s, poklad(), EntryKind::Expense).ok);
  // Both rows of one posting carry the same number.
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"57", "9", "58", "58"}));
  EXPECT_EQ(firm.shown("denik", "druhdok"), (std::vector<std::string>{"P1", "P1", "P1", "P1"}));

  // Customer 200: kind "P" and the cash-book number.
  s.values().set("qmain", kCustomer200);
  prepare('P');
  // Without VAT there is just one journal row, so goBottom lands on the row of this receipt.
  poklad().set("castka", Decimal(10));
  poklad().set("polozka", std::string("Drobné"));
  ASSERT_TRUE(saveLine(s, poklad(), EntryKind::Receipt));
  ASSERT_TRUE(postLine(s, poklad(), EntryKind::Receipt).ok);
  db::Table& denik = firm.table("denik");
  denik.goBottom();
  EXPECT_EQ(text::trim(denik.text("druhdok")), "P");
  EXPECT_EQ(denik.text("cisdokl").substr(0, 6), "     1");
  EXPECT_EQ(text::trim(denik.text("popis")), "HV  1 Drobné");
}

// A session whose journal file fails at every write, as a full disk would.
TEST_F(CashEntry, AJournalThatCannotBeWrittenLeavesNoDocumentAndKeepsTheCashLine) {
  const std::string denikFile = firm.table("denik").fileName();
  db::WorkspaceOptions failing;
  // Only writes to the journal file fail; the cash book and the invoice book can still be written.
  failing.hook = [denikFile](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && path == denikFile)
      throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  test::ScriptedDialogs dialogs;
  // A separate session is needed because the failing hook belongs to its workspace; it works on
  // the same files as the fixture.
  Session other({.clock = &firm.clock, .dialogs = &dialogs, .data = failing});
  // The new session starts without the firm's paths and rates, so they are copied from the
  // prepared one.
  for (const char* name : {"qroot", "qdirfir", "qmain", "qpozn", "Qsazba2", "Qsazba1", "QsazbaN"})
    other.values().set(name, s.values().get(name));
  db::Table& b = data::firmTable(other, "bpokl");
  ASSERT_TRUE(b.goTop());
  db::Table& p = data::firmTable(other, "poklad");
  const PreparedRow r = prepareRow(p, registerAccounts(b), 'P', kToday);
  ASSERT_TRUE(r.ok);
  p.set("castka23", Decimal(100));
  p.set("dandph23", Decimal(21));
  ASSERT_TRUE(saveLine(other, p, EntryKind::Receipt));
  // The save's message, then that the line stayed unposted.
  dialogs.expect("Není možné uložit soubor DENIK, 1002, Simulovaná chyba zápisu (" + denikFile + ")",
                 Icon::Information, {kOk}, kOk);
  dialogs.expect(kNotPosted, Icon::Information, {kOk}, kOk);
  const Posting posting = postLine(other, p, EntryKind::Receipt);
  EXPECT_FALSE(posting.ok);
  // Read from the file through another workspace: no document may remain there, although the
  // invoice book itself could be written.
  EXPECT_EQ(rowsOf("odfa"), 0u);
  EXPECT_EQ(rowsOf("denik"), 0u);
  // Nothing may stay pending either, or a later commit could still write half of the posting.
  EXPECT_FALSE(data::firmTable(other, "odfa").hasChanges());
  EXPECT_FALSE(data::firmTable(other, "denik").hasChanges());
  EXPECT_EQ(rowsOf("poklad"), 1u);  // the cash line stays, unposted
  EXPECT_EQ(p.number("celkem"), Decimal(121));
}

TEST_F(CashEntry, TheNextLineContinuesTheDocumentAndAnEmptyLineIsRemoved) {
  prepare('P');
  poklad().set("castka", Decimal(10));
  poklad().set("polozka", std::string("První"));
  poklad().set("firma", std::string("Novák"));
  poklad().set("pokladnik", std::string("Jana"));
  // The returned SavedLine carries the document's number and partner over to the next line.
  const std::optional<SavedLine> saved = saveLine(s, poklad(), EntryKind::Receipt);
  ASSERT_TRUE(saved);
  EXPECT_EQ(s.values().text("qcislo"), "     1");
  ASSERT_TRUE(prepareNextLine(s, poklad(), *saved));
  EXPECT_EQ(poklad().text("cislo"), "     1");
  EXPECT_EQ(poklad().number("porci"), Decimal(1));  // the number's value
  EXPECT_EQ(text::trim(poklad().text("firma")), "Novák");
  EXPECT_EQ(text::trim(poklad().text("pokladnik")), "Jana");
  // The item belongs to a single line and is not carried over.
  EXPECT_TRUE(text::trim(poklad().text("polozka")).empty());
  EXPECT_EQ(rowsOf("poklad"), 2u);
  // The new row has no total yet, so it is removed and the saved line is all that is left.
  EXPECT_TRUE(removeZeroLine(s, poklad()));
  EXPECT_EQ(rowsOf("poklad"), 1u);
  EXPECT_FALSE(removeZeroLine(s, poklad()));  // the saved line has a total

  // Customer 404: the next number and no partner.
  s.values().set("qmain", kCustomer404);
  // Goes back to the saved line, the only one left, before the next line is prepared again.
  poklad().goTop();
  ASSERT_TRUE(prepareNextLine(s, poklad(), *saved));
  // Here the next line starts a new document, 1 + 1 = 2, instead of repeating number 1.
  EXPECT_EQ(poklad().text("cislo"), "     2");
  EXPECT_TRUE(text::trim(poklad().text("firma")).empty());
}

TEST_F(CashEntry, ANumberLikeThePreviousDocumentsContinuesIt) {
  // These values stand for the previous document, from which a continued line takes its item,
  // partner and issue date.
  s.values().set("qpolozka", std::string("Zboží"));
  s.values().set("qfirma", std::string("Odběratel"));
  s.values().set("qdatum", Date::ymd(2024, 3, 2));
  s.values().set("qdatvy", Date::ymd(2024, 3, 1));
  firm.addLines({{.kind = "P", .number = "4"}});
  prepare('P');  // maxc 4, the row numbered 5
  // The drawn number 5 differs from the highest one, 4, so this is a new document and nothing is
  // copied.
  EXPECT_EQ(numberLeft(s, poklad(), EntryKind::Receipt), Continued::No);
  poklad().set("cislo", std::string("     4"));
  EXPECT_EQ(numberLeft(s, poklad(), EntryKind::Receipt), Continued::Yes);
  EXPECT_EQ(text::trim(poklad().text("polozka")), "Zboží");
  EXPECT_EQ(text::trim(poklad().text("firma")), "Odběratel");
  // The date comes from qdatvy and replaces today's date, which prepareRow had put in.
  EXPECT_EQ(poklad().date("datvy"), Date::ymd(2024, 3, 1));
  EXPECT_FALSE(poklad().hasChanges());  // a receipt's line is stored there
}

}  // namespace

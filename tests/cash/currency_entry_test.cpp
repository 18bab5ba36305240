// The entry of a currency register's cash-book line: the rate offered at the
// issue date for one unit, the crowns, the amounts stored by kind, the
// receipt's number, and the journal row a save may be posted as (also when
// the journal cannot be written).
#include "cash/currency_entry.h"

#include <gtest/gtest.h>

#include "cash/cash_book.h"
#include "cash/cash_firm.h"
#include "cash/registers.h"
#include "data/open.h"
#include "runtime/db/error.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::cash;

namespace {

// Amounts are written in hundredths, so money(50690) is 506.90.
Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
const Date kToday = Date::ymd(2024, 3, 15);

// The account dialog returns one account and notes what it was shown.
class OneAccount : public journal::ValidationDialogs {
 public:
  std::string correctAccount(const std::string& proposal) override {
    asked.push_back(proposal);
    // 501.00 is in the fixture's chart, so a check that repeats until the account exists ends
    // after one question.
    return "501.00";
  }
  Date correctDate(Date given) override { return given; }
  std::vector<std::string> asked;
};

// The fixture opens register PV, kept in EUR, with a small chart and three exchange rates. The
// tests save lines through saved() and pass the result on to the journal posting, reading the
// tables back from their files.
class CurrencyEntry : public ::testing::Test {
 protected:
  CurrencyEntry() {
    s.values().set("Qdeluc", 6);
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    for (const char* t : {"rozvrh", "denik"}) firm.table(t);
    firm.chart({"211.00", "221.00", "311.00", "501.00", "602.00"});
    // EUR has a rate of 25.000 from 1 March and 25.345 from 10 March, so the issue date decides
    // between them. HUF is quoted at 6.35 for 100 units, which tests the division by the unit.
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25000, 3)},
                       {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25345, 3)},
                       {"datum", Date::ymd(2024, 3, 10)}},
                      {{"mena", "HUF"}, {"jednotka", Decimal(100)}, {"kurz", Decimal::fromUnits(635, 2)},
                       {"datum", Date::ymd(2024, 3, 1)}}});
    firm.addRegister("PV", "Eura");
    setRegister("211.00");
  }
  db::Table& poklad() { return firm.table("poklad"); }
  // The account is committed before the register is opened, so opening works with the stored
  // value. Tests that change the account call this again.
  void setRegister(const std::string& account) {
    db::Table& b = firm.table("bpokl");
    b.set("ucet", account);
    b.set("mena", std::string("EUR"));
    ASSERT_TRUE(b.commit().ok);
    openRegister(s, b, poklad(), firm.table("poktex"));
  }
  // The book's "Příjem" or "Výdej": the prepared row, current.
  void prepare(char kind) {
    const PreparedRow r = prepareRow(poklad(), registerAccounts(firm.table("bpokl")), kind, kToday);
    ASSERT_TRUE(r.ok) << r.message;
    // prepareRow gets no session, so the highest number before the new row is put into maxc by
    // hand.
    s.values().set("maxc", Decimal(r.highestBefore));
  }
  // A line of the kind saved with the amounts and the cashier text.
  std::optional<SavedCurrencyLine> saved(char kind, CurrencyAmounts a, const std::string& cashier = "  JANA") {
    prepare(kind);
    poklad().set("pokladnik", cashier);
    poklad().set("polozka", std::string("NÁKUP"));
    return saveCurrencyLine(s, poklad(), kind == 'P' ? EntryKind::Receipt : EntryKind::Expense, a);
  }
  void clear(const char* alias) {
    db::Table& t = firm.table(alias);
    // The rows are deleted one after another and stored with a single commit at the end.
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) t.deleteRow();
    ASSERT_TRUE(t.commit().ok);
  }
  std::size_t rowsOf(const char* alias) {
    db::Workspace other;
    db::Table& t = other.open(firm.table(alias).fileName(), "x");
    return t.countVisible();
  }

  test::CashFirm firm;
  Session& s = firm.s;
};

TEST_F(CurrencyEntry, TheRateOfferedIsForOneUnitAtTheIssueDate) {
  struct Case {
    const char* currency;
    Date issued;
    Decimal rate;
    Date rateDate;  // qdatum; empty: left as it was
    Decimal amount, crowns;
  };
  // On 15 March EUR has 25.345, so 20.00 gives 506.90; on 9 March the older 25.000 still holds.
  // HUF gives 6.35 / 100 = 0.0635, and 10000.00 of it 635.00. USD has no rate, and 1 February lies
  // before the first one for EUR: both get the rate 1 and leave qdatum alone.
  const Case cases[] = {
      {"EUR", kToday, Decimal::fromUnits(2534500, 5), Date::ymd(2024, 3, 10), money(2000), money(50690)},
      {"EUR", Date::ymd(2024, 3, 9), Decimal::fromUnits(2500000, 5), Date::ymd(2024, 3, 1), money(1000), money(25000)},
      {"HUF", kToday, Decimal::fromUnits(6350, 5), Date::ymd(2024, 3, 1), money(1000000), money(63500)},
      {"USD", kToday, Decimal(1), Date(), money(1234), money(1234)},
      {"EUR", Date::ymd(2024, 2, 1), Decimal(1), Date(), money(700), money(700)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(&c - cases));
    // Emptied for each case; otherwise the date left by the previous one could pass for this one's
    // result.
    s.values().set("qdatum", Date());
    const Decimal rate = offeredRate(s, c.currency, c.issued);
    EXPECT_EQ(rate, c.rate);
    EXPECT_EQ(s.values().date("qdatum"), c.rateDate);
    EXPECT_EQ(crownsOf(rate, c.amount), c.crowns);
  }
}

TEST_F(CurrencyEntry, AmountsAreStoredSignedByTheKind) {
  const Decimal rate = Decimal::fromUnits(25345, 3);
  struct Case {
    char kind;
    Decimal crowns;  // as shown
    Decimal celkem, celkemv, castka;
  };
  // At 25.345, 20.00 comes to 506.90 crowns. An expense stores celkem and celkemv negative and
  // castka positive. The third case has 500.00 typed instead, which must be stored as it is and
  // not worked out again from the rate.
  const Case cases[] = {
      {'P', money(50690), money(50690), money(2000), money(50690)},
      {'V', money(50690), money(-50690), money(-2000), money(50690)},
      {'P', money(50000), money(50000), money(2000), money(50000)},  // a receipt's typed crowns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + c.crowns.format(2));
    ASSERT_TRUE(saved(c.kind, {rate, money(2000), c.crowns}));
    db::Workspace other;
    db::Table& t = other.open(poklad().fileName(), "p");
    // Each case adds a row, so the last one in the file is the row just saved.
    t.goBottom();
    EXPECT_EQ(t.number("celkem"), c.celkem);
    EXPECT_EQ(t.number("celkemv"), c.celkemv);
    EXPECT_EQ(t.number("castka"), c.castka);
    EXPECT_EQ(t.number("vakurz"), rate);
    // Reading for display takes the expense's sign off again: the stored -20.00 is shown as 20.00,
    // as it was typed.
    const CurrencyAmounts shown = amountsOf(poklad(), c.kind == 'P' ? EntryKind::Receipt : EntryKind::Expense);
    EXPECT_EQ(shown.amount, money(2000));
    EXPECT_EQ(shown.crowns, c.crowns);
  }
}

TEST_F(CurrencyEntry, ASavedNewReceiptTakesItsNumbersValueAsSequence) {
  // The highest receipt number is 3, and the highest sequence is the expense's 8. The new receipt
  // gets number 4, counted among receipts, but sequence 9, counted over both kinds.
  firm.addLines({{.reg = "PV", .kind = "P", .number = "3"}, {.reg = "PV", .kind = "V", .number = "5", .sequence = 8}});
  ASSERT_TRUE(saved('P', {Decimal(25), money(100), money(2500)}));
  EXPECT_EQ(poklad().number("porci"), Decimal(9));  // one above the register's highest
  EXPECT_EQ(poklad().text("cislo"), "     4");
  poklad().set("cislo", std::string("4"));
  // The sequence 9 is replaced by the value of the number, 4, and the number typed without blanks
  // is aligned again to six places.
  ASSERT_TRUE(renumberSavedReceipt(s, poklad()));
  db::Workspace other;
  db::Table& t = other.open(poklad().fileName(), "p");
  t.goBottom();
  EXPECT_EQ(t.number("porci"), Decimal(4));
  EXPECT_EQ(t.text("cislo"), "     4");
}

TEST_F(CurrencyEntry, TheJournalRowFollowsTheRegisterAccountAndTheCustomer) {
  struct Case {
    char kind;
    const char* account;
    int customer;
    // Empty when the register's account allows no posting; the loop then stops after checking the
    // question.
    std::optional<std::string> question;
    const char* druhdok;
    const char* cisdokl;
    const char* popis;
  };
  // Account 211.00 gives the kind P or V after the line, 221.00 gives DU for both, and 311.00
  // offers no posting. Customer 200 differs on the same account 211.00: kind V, the line's number
  // 1 in place of the cashier text, and no blank between kind and number in the description.
  const Case cases[] = {
      {'P', "211.00", 0, kJournalQuestionReceipt211, "P", "JANA", "P 1 NÁKUP"},
      {'P', "221.00", 0, kJournalQuestion, "DU", "JANA", "P 1 NÁKUP"},
      {'V', "211.00", 0, kJournalQuestion, "V", "JANA", "V 1 NÁKUP"},
      {'V', "221.00", 0, kJournalQuestion, "DU", "JANA", "V 1 NÁKUP"},
      {'P', "211.00", kCustomer200, kJournalQuestionReceipt211, "V", "1", "P1 NÁKUP"},
      {'P', "311.00", 0, std::nullopt, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + c.account + " " + std::to_string(c.customer));
    // Both tables are emptied so that each case's line gets number 1 again and the journal holds
    // just its one row.
    clear("denik");
    clear("poklad");
    s.values().set("qmain", c.customer);
    setRegister(c.account);
    const EntryKind kind = c.kind == 'P' ? EntryKind::Receipt : EntryKind::Expense;
    const std::optional<SavedCurrencyLine> line = saved(c.kind, {Decimal(25), money(1000), money(25000)});
    ASSERT_TRUE(line);
    EXPECT_EQ(journalQuestion(kind, c.account), c.question);
    if (!c.question) continue;
    // Set after the save and different from the line's own date, 15 March. The journal row must
    // carry the 12th, which shows that posting takes its date from qdatum.
    s.values().set("qdatum", Date::ymd(2024, 3, 12));
    const JournalPosting posted = postCurrencyLine(s, *line, kind);
    ASSERT_TRUE(posted.ok) << posted.message;
    ASSERT_EQ(rowsOf("denik"), 1u);
    db::Table& denik = firm.table("denik");
    denik.goTop();
    EXPECT_EQ(text::trim(denik.text("druhdok")), c.druhdok);
    EXPECT_EQ(text::trim(denik.text("cisdokl")), c.cisdokl);
    EXPECT_EQ(text::trim(denik.text("popis")), c.popis);
    EXPECT_EQ(denik.number("castka"), money(25000));
    EXPECT_EQ(denik.date("datum"), Date::ymd(2024, 3, 12));
    // The register's account stands on the debit side for a receipt and on the credit side for an
    // expense; the counter account takes the other side.
    EXPECT_EQ(text::trim(denik.text("md")), kind == EntryKind::Receipt ? c.account : "501.00");
    EXPECT_EQ(text::trim(denik.text("dal")), kind == EntryKind::Receipt ? "602.00" : c.account);
    EXPECT_EQ(text::trim(denik.text("blok")), "1");
  }
}

TEST_F(CurrencyEntry, TheRegistersOwnKindIsNumberedAfterItsHighest) {
  s.values().set("qmain", kCustomerDravoten);
  // For this customer the register's code PV serves as the document kind. PVX begins with the same
  // letters and has the higher number 90, so a comparison by beginning would continue with 91
  // instead of 58.
  firm.add("denik", {{{"druhdok", std::string("PV")}, {"cisdokl", std::string("57")}},
                     {{"druhdok", std::string("PVX")}, {"cisdokl", std::string("90")}}});
  // The second pass must find the 58 stored by the first and go on to 59.
  for (int i = 0; i < 2; ++i) {
    const std::optional<SavedCurrencyLine> line = saved('P', {Decimal(25), money(100), money(2500)});
    ASSERT_TRUE(line);
    ASSERT_TRUE(postCurrencyLine(s, *line, EntryKind::Receipt).ok);
  }
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"57", "90", "58", "59"}));
  EXPECT_EQ(firm.shown("denik", "druhdok"), (std::vector<std::string>{"PV", "PVX", "PV", "PV"}));
}

// A session whose journal file fails at every write, as a full disk would.
TEST_F(CurrencyEntry, AJournalThatCannotBeWrittenLeavesNoRowAndKeepsTheLineUnposted) {
  const std::string denikFile = firm.table("denik").fileName();
  db::WorkspaceOptions failing;
  // The file name is copied into the hook. Only writes to the journal throw; the cash book's
  // writes pass, so the line itself can be saved first.
  failing.hook = [denikFile](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && path == denikFile)
      throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  test::ScriptedDialogs dialogs;
  Session other({.clock = &firm.clock, .dialogs = &dialogs, .data = failing});
  // The second session takes over these values so that it opens the same firm's tables; the counts
  // below rely on this, as they read the files through the first session's names.
  for (const char* name : {"qroot", "qdirfir", "qmain", "qpozn"}) other.values().set(name, s.values().get(name));
  db::Table& b = data::firmTable(other, "bpokl");
  // The register row must be current before registerAccounts reads its accounts.
  ASSERT_TRUE(b.goTop());
  db::Table& p = data::firmTable(other, "poklad");
  ASSERT_TRUE(prepareRow(p, registerAccounts(b), 'P', kToday).ok);
  const std::optional<SavedCurrencyLine> line =
      saveCurrencyLine(other, p, EntryKind::Receipt, {Decimal(25), money(100), money(2500)});
  ASSERT_TRUE(line);
  // The table's own message about the failed save comes first, then the one saying that the
  // journal was not written and the line is not posted.
  dialogs.expect("Není možné uložit soubor DENIK, 1002, Simulovaná chyba zápisu (" + denikFile + ")",
                 Icon::Information, {kOk}, kOk);
  dialogs.expect(kJournalNotWritten + " " + kNotPosted, Icon::Information, {kOk}, kOk);
  EXPECT_FALSE(postCurrencyLine(other, *line, EntryKind::Receipt).ok);
  EXPECT_EQ(rowsOf("denik"), 0u);
  // The journal row that could not be stored is dropped from the buffer too, so a later commit
  // cannot write it after all.
  EXPECT_FALSE(data::firmTable(other, "denik").hasChanges());
  // The cash line was saved before the posting and is kept with its 25.00 crowns, so the failed
  // journal does not cost the user the entry.
  EXPECT_EQ(rowsOf("poklad"), 1u);
  EXPECT_EQ(p.number("celkem"), money(2500));
}

TEST_F(CurrencyEntry, TheCounterAccountIsFilledUpAndCheckedAgainstTheChart) {
  struct Case {
    char kind;
    const char* typed;
    const char* account;
    std::vector<std::string> asked;
  };
  // "602." is filled up with zeros to 602.00 and " 311.00 " loses its blanks; both are in the
  // chart, so nothing is asked. "999." becomes 999.00, which the chart lacks, and an empty entry
  // is proposed as six zeros; both end with the dialog's 501.00.
  const std::vector<Case> cases = {
      {'P', "602.", "602.00", {}},
      {'P', " 311.00 ", "311.00", {}},
      {'V', "999.", "501.00", {"999.00"}},
      {'V', "", "501.00", {"000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + c.typed);
    prepare(c.kind);
    const EntryKind kind = c.kind == 'P' ? EntryKind::Receipt : EntryKind::Expense;
    // A new dialog object for each case, so the list of questions holds this case's only.
    OneAccount dialogs;
    EXPECT_EQ(currencyAccountLeft(s, poklad(), kind, c.typed, dialogs), c.account);
    // The accepted account is also written into the row, on the side opposite the cash account:
    // dal for a receipt, md for an expense.
    EXPECT_EQ(text::trim(poklad().text(kind == EntryKind::Receipt ? "dal" : "md")), c.account);
    EXPECT_EQ(dialogs.asked, c.asked);
  }
}

TEST_F(CurrencyEntry, CustomersWhoseItemIsThePartnerCopyIt) {
  prepare('P');
  poklad().set("polozka", std::string("ZÁLOHA NA SLUŽEBNÍ CESTU DO VÍDNĚ"));
  // Without one of the two customers set, leaving the item reports false and the partner stays
  // empty.
  EXPECT_FALSE(itemLeft(s, poklad()));
  EXPECT_TRUE(text::trim(poklad().text("firma")).empty());
  for (int customer : {kCustomerLomdar, kCustomer433}) {
    s.values().set("qmain", customer);
    EXPECT_TRUE(itemLeft(s, poklad()));
    // The partner receives only the beginning of the item: the 24 characters up to "CESTU" remain,
    // and "DO VÍDNĚ" is cut off.
    EXPECT_EQ(text::trim(poklad().text("firma")), "ZÁLOHA NA SLUŽEBNÍ CESTU");
  }
}

}  // namespace

// Recording issued documents: band entry, accounts, VAT kinds, the journal
// rows of a save, numbers, advance pairing and the store as one unit.

#include "invoices/issued/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::invoices;

namespace {

// The first tests run calculations on plain values: the gross, base and VAT of a band, the journal
// rows of a posting, codes and symbols. The Book tests seed a firm folder and check accounts,
// numbering, currency rates and advance pairing through results and the rows left behind. TwoUsers
// opens one folder from two sessions, so that a number used twice, a changed row and a failing
// journal write meet in the stored files. There prepare() leaves pending rows in the book and the
// journal, store() settles them together, and a dialog it will raise has to be expected
// beforehand.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

TEST(BandEntry, TheBasicBandAtTwentyOnePercent) {
  // A case starts from what the form holds, leaves one field and compares all three amounts, so an
  // amount that should stay still is checked as well.
  struct Case {
    const char* what;
    BandEntry start;
    char left;  // 'g' gross, 'b' base, 'v' VAT
    bool basic;
    BandEntry expected;
  };
  // At 21 percent the base 1000.00 gives VAT 210.00. In the basic band a gross of 1210.04 is near
  // enough to stay, and VAT becomes 210.04; 1210.06 is too far off and falls back to 1210.00. A
  // typed VAT of 209.99 returns to 210.00 under the gross 1210.00, but 200.00 stands and moves the
  // gross to 1200.00. A reduced band keeps its gross when the base is left, and a typed VAT of
  // 209.99 moves it to 1209.99.
  const std::vector<Case> cases = {
      {"a base", {0, m(100000), 0}, 'b', true, {m(121000), m(100000), m(21000)}},
      {"a base a few hellers under the gross", {m(121004), m(100000), 0}, 'b', true, {m(121004), m(100000), m(21004)}},
      {"a base further off the gross", {m(121006), m(100000), 0}, 'b', true, {m(121000), m(100000), m(21000)}},
      {"a VAT-inclusive amount", {m(121000), 0, 0}, 'g', true, {m(121000), m(100000), m(21000)}},
      {"a negative one in the basic band", {m(-12100), 0, 0}, 'g', true, {m(-12100), m(-10000), m(-2100)}},
      {"a negative one in a reduced band", {m(-11200), m(500), m(60)}, 'g', false, {m(-11200), m(500), m(60)}},
      {"zero keeps base and VAT", {0, m(500), m(105)}, 'g', true, {0, m(500), m(105)}},
      {"a reduced band's base leaves its gross", {m(5), m(10000), 0}, 'b', false, {m(5), m(10000), m(2100)}},
      {"a VAT typed a heller off", {m(121000), m(100000), m(20999)}, 'v', true, {m(121000), m(100000), m(21000)}},
      {"a VAT typed further off", {m(121000), m(100000), m(20000)}, 'v', true, {m(120000), m(100000), m(20000)}},
      {"a reduced band's VAT moves its gross", {m(121000), m(100000), m(20999)}, 'v', false,
       {m(120999), m(100000), m(20999)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BandEntry b = c.start;
    // The gross is split by the rate: 1210.00 / 1.21 = 1000.00, and the remaining 210.00 is VAT.
    // Zero leaves base and VAT as they were, and so does a negative gross in a reduced band, while
    // the basic band splits -121.00 into -100.00 and -21.00.
    if (c.left == 'g') grossLeft(b, c.basic, 21);
    if (c.left == 'b') baseLeft(b, c.basic, 21);
    // No rate is passed, because the typed VAT is settled against the base and the gross alone.
    if (c.left == 'v') vatLeft(b, c.basic);
    EXPECT_EQ(b.gross, c.expected.gross);
    EXPECT_EQ(b.base, c.expected.base);
    EXPECT_EQ(b.vat, c.expected.vat);
  }
}

// A posting that yields both a base row and a VAT row; tests copy it and change just the fields
// they are about. The number is padded in front and has to come out as "57" in the rows.
Posting invoice() {
  Posting p;
  p.number = "    57";
  p.date = Date::ymd(2024, 3, 15);
  p.text = "Odběratel a.s.";
  p.accounts = {"311", "602", "311", "343.20"};
  p.bases = m(100000);
  p.vat = m(21000);
  p.centre = "1";
  p.block = "1";
  p.vars = "124000057";
  p.vazkli = "K1 57";
  p.derozlis = "221";
  return p;
}

TEST(JournalRows, BaseAndOneVatRow) {
  const std::vector<JournalRow> rows = journalRows(invoice());
  ASSERT_EQ(rows.size(), 2u);
  // The base row takes the first pair of accounts, the partner's text and the centre. The VAT row
  // takes the second pair, a text of its own and no centre; both carry the same vazkli, which ties
  // them to the document.
  EXPECT_EQ(rows[0], (JournalRow{Date::ymd(2024, 3, 15), "FO  ", "57", "Odběratel a.s.", "311", "602", "1", "1",
                                 "124000057", "K1 57", "", m(100000)}));
  EXPECT_EQ(rows[1], (JournalRow{Date::ymd(2024, 3, 15), "FO  ", "57", "DPH na výstupu", "311", "343.20", "", "1",
                                 "124000057", "K1 57", "", m(21000)}));
  // Without VAT a single row.
  Posting p = invoice();
  p.vat = 0;
  EXPECT_EQ(journalRows(p).size(), 1u);
  // The reverse charge debits the VAT row to 343.10.
  EXPECT_EQ(vatDebit(p.accounts, "428"), "343.10");
  // Kind 410 keeps the posting's own VAT debit.
  EXPECT_EQ(vatDebit(p.accounts, "410"), "311");
}

TEST(JournalRows, OptionsTaxRecordsInvoicingOnlyAndAdvances) {
  struct Case {
    const char* what;
    bool cash, taxRecords, invoicingOnly, advanceBlock, postAdvances;
    std::optional<int> option;  // as the user sets it; none: as the form starts
    std::vector<std::string> credits;
  };
  // An empty list means no journal row at all; otherwise the credits stand in row order, base
  // before VAT. With tax records a cash document's base goes to derozlis, 221 in the sample
  // posting, instead of 602.
  const std::vector<Case> cases = {
      {"posting option 2: the book only", false, false, false, false, false, 2, {}},
      {"tax records: an invoice to the book only", false, true, false, false, false, std::nullopt, {}},
      {"tax records: a cash document credited to Rozlišení", true, true, false, false, false, std::nullopt,
       {"221", "343.20"}},
      {"tax records, option 2: only the payment", true, true, false, false, false, 2, {"221"}},
      {"invoicing only: invoices are not posted", false, false, true, false, false, std::nullopt, {}},
      {"invoicing only: cash documents are", true, false, true, false, false, std::nullopt, {"602", "343.20"}},
      {"an advance block without posting advances", false, false, false, true, false, std::nullopt, {}},
      {"an advance block with", false, false, false, true, true, std::nullopt, {"602", "343.20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Posting p = invoice();
    p.cash = c.cash;
    // The cash flag and the kind are separate fields of the posting, so the test keeps them in
    // step itself.
    p.kind = c.cash ? "HV  " : "FO  ";
    p.taxRecords = c.taxRecords;
    p.advanceBlock = c.advanceBlock;
    p.postAdvances = c.postAdvances;
    // The posting is given no invoicing-only flag here; that setting reaches the rows through the
    // option defaultOption picks. A case with an explicit option bypasses it.
    p.option = c.option.value_or(defaultOption(c.invoicingOnly, c.taxRecords, c.cash));
    std::vector<std::string> credits;
    for (const JournalRow& r : journalRows(p)) credits.push_back(r.dal);
    EXPECT_EQ(credits, c.credits);
    if (credits.size() == 1) {  // the payment carries no VAT
      EXPECT_EQ(journalRows(p)[0].castka, m(100000));
    }
  }
}

TEST(ReverseCharge, WhichCodesOpenTheDialog) {
  // The trimmed code has to match as a whole: " 13 " opens the dialog, but "11", "1a" and "135x"
  // do not, so comparing just the beginning would be wrong.
  for (const char* code : {"1", "3", "5", "13", " 13 "}) EXPECT_TRUE(opensReverseChargeDialog("428", code)) << code;
  for (const char* code : {"4", "1a", "11", "", "135x"}) EXPECT_FALSE(opensReverseChargeDialog("428", code)) << code;
  // The code alone is not enough, since kind 410 keeps the dialog closed even for code 1.
  EXPECT_FALSE(opensReverseChargeDialog("410", "1"));
  EXPECT_EQ(reverseChargeCodeRefused("410"), std::optional<std::string>("Není zvolena přenesená daňová povinnost"));
  // An empty result means there is nothing to refuse, and the trailing blank in the kind is
  // ignored.
  EXPECT_FALSE(reverseChargeCodeRefused("428 "));
}

TEST(Numbers, VariableSymbolOfTheBlock) {
  // The trimmed block, the year and the number in six places are joined: 1, 24 and 000057.
  EXPECT_EQ(variableSymbol("1 ", "24", 57), "124000057");
  // With block and year empty just the six places of the number remain, so 1234567 loses its
  // leading 1.
  EXPECT_EQ(variableSymbol("", "", 1234567), "234567");
}

class Book : public ::testing::Test {
 protected:
  Book() {
    // FO has no clearing account and HV has one, and block 1 brings two accounts of its own, so a
    // result shows which source it came from.
    firm.add("doklady", {{{"druh", "FO"}, {"pmd", "311"}, {"pdal", "602"}, {"pmddph", "311"}, {"pdaldph", "343"}},
                         {{"druh", "HV"}, {"pmd", "211"}, {"pdal", "602"}, {"pucprac", "395.10"}}});
    firm.add("bloky", {{{"blok", "1"}, {"pohimp", "311.10"}, {"dpvimp", "343.20"}, {"spojblok", "Z"}},
                       {{"blok", "Z"}, {"zaloha", true}}});
  }
  // Everything after the number has a default, so a test writes values just as far as the field it
  // needs. Date() given explicitly means an empty date.
  struct Doc {
    const char* blok;
    int porci;
    const char* zpupla = "U";
    Date datum = Date::ymd(2024, 3, 1);
    int porcifa = 0;
    Date datzapl = Date();
    const char* predmet = "";
  };
  // Rows are appended in the order given, which matters to tests on entry order or record numbers.
  // Each has a base of 100.00 and VAT of 21.00, so its total is 121.00.
  void book(const std::vector<Doc>& docs) {
    db::Table& t = firm.table("odfa");
    for (const Doc& d : docs) {
      t.appendBlank();
      t.set("blok", d.blok);
      t.set("porci", d.porci);
      t.set("zpupla", d.zpupla);
      t.set("datum", d.datum);
      t.set("porcifa", d.porcifa);
      t.set("datzapl", d.datzapl);
      t.set("predmet", d.predmet);
      t.set("castka23", m(10000));
      t.set("dandph23", m(2100));
      t.set("dodal", 7);
    }
    ASSERT_TRUE(t.commit().ok);
  }
  test::FirmFolder firm;
  Session& s = firm.s;
};

TEST_F(Book, DefaultAccountsFromTheKindThenTheBlock) {
  db::Table& bloky = firm.table("bloky");
  // defaultAccounts receives the table without a block name and reads the current row, so bloky
  // must stand on block 1.
  bloky.goTop();
  const Accounts fo = defaultAccounts(firm.table("doklady"), "FO  ", &bloky);
  // The block's 311.10 replaces the kind's 311, and its 343.20 replaces 343. The credit 602 and
  // the VAT debit 311 stay with the kind, as the block has nothing for them.
  EXPECT_EQ(fo.md, "311.10");
  EXPECT_EQ(fo.dal, "602");
  EXPECT_EQ(fo.gmd, "311");
  EXPECT_EQ(fo.gdal, "343.20");
  // FO leaves pucprac empty, so 395.00 is the fallback; HV below supplies its own 395.10.
  EXPECT_EQ(fo.clearing, "395.00");
  // A null block is accepted, and the accounts then come from the kind alone.
  const Accounts hv = defaultAccounts(firm.table("doklady"), "HV", nullptr);
  EXPECT_EQ(hv.md, "211");
  EXPECT_EQ(hv.clearing, "395.10");
}

TEST_F(Book, VatKindsByBlockAndInstallation) {
  using K = std::vector<std::string>;
  db::Table& k = firm.table("dphroz2");  // the standard kinds the firm's table starts with
  auto has = [](const K& kinds, const char* kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
  const K eu = vatKinds(k, "U", 0, false), domestic = vatKinds(k, "1", 0, false);
  ASSERT_FALSE(eu.empty());
  EXPECT_EQ(eu.front(), "410");  // what an EU document without a kind gets
  EXPECT_TRUE(has(eu, "411"));
  EXPECT_FALSE(has(eu, "428"));
  EXPECT_TRUE(has(domestic, "428"));
  EXPECT_FALSE(has(domestic, "410"));
  // With 14 the roles change: block Y lists what U lists under 0, and U gets the domestic kinds.
  EXPECT_EQ(vatKinds(k, "Y", 14, false), eu);
  EXPECT_EQ(vatKinds(k, "U", 14, false), domestic);
  // Installation 98 has its own order, with 530 and 540 in front and an empty entry among the
  // kinds. The last argument set to true takes 411 away.
  EXPECT_EQ(vatKinds(k, "1", 98, false), (K{"530", "540", "", "410", "411"}));
  EXPECT_EQ(vatKinds(k, "1", 98, true), (K{"530", "540", "", "410"}));
}

TEST_F(Book, NextNumberOfTheSeries) {
  // Block 1 has 9 as its highest number but 7 as its last entry, so the two ways of numbering give
  // different results.
  book({{"1", 5}, {"1", 9}, {"1", 7}, {"1", 30, "H"}, {"2", 50}, {"Z", 3, "U", Date()}});
  db::Table& odfa = firm.table("odfa");
  // Mode 2 goes by the highest number, 9 + 1 = 10, and passes over the cash document 30.
  EXPECT_EQ(nextNumber(odfa, "1", false, 2), 10);
  EXPECT_EQ(nextNumber(odfa, "1", false, 1), 8);  // the last in entry order
  EXPECT_EQ(nextNumber(odfa, "1", true, 2), 31);  // cash documents apart
  EXPECT_EQ(nextNumber(odfa, "Z", false, 2), 1);  // advances without a VAT date do not count
  // Mode 1 does count the advance without a VAT date, 3 + 1 = 4.
  EXPECT_EQ(nextNumber(odfa, "Z", false, 1), 4);
}

TEST_F(Book, TheNextDocumentIsPreparedAndLeavingRemovesOnlyIt) {
  book({{"1", 5}, {"1", 9}});
  db::Table& odfa = firm.table("odfa");
  // Document 5 is stored with zero amounts, so leaveUnsaved would wrongly remove it if it took any
  // row without amounts for an unsaved one.
  odfa.goTop();
  odfa.set("castka23", Decimal());  // a stored document without amounts...
  odfa.set("dandph23", Decimal());
  ASSERT_TRUE(odfa.commit().ok);
  EXPECT_EQ(prepareNextDocument(s, odfa, {"1", "7", false, 2, 14}), 10);
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 3, 29));
  EXPECT_EQ(std::string(text::trim(odfa.text("zpupla"))), "U");
  // Behind the first nine characters stand the block in two places and the number, "1 " and "10".
  EXPECT_EQ(std::string(text::trim(odfa.text("vazkli"))).substr(9), "1 10");
  EXPECT_TRUE(leaveUnsaved(odfa));
  EXPECT_EQ(odfa.countVisible(), 2u);  // ...stays when the form is left
  EXPECT_EQ(prepareNextDocument(s, odfa, {"1", "7", true, 2, 14}), 1);  // cash documents apart
  // A cash document is due and paid on its own day, even though 14 days are passed in.
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 3, 15));
  EXPECT_EQ(odfa.date("datzapl"), Date::ymd(2024, 3, 15));
  EXPECT_TRUE(leaveUnsaved(odfa));
  // Nothing unsaved is left the second time, so the answer is false and the two stored rows stay.
  EXPECT_FALSE(leaveUnsaved(odfa));
  EXPECT_EQ(odfa.countVisible(), 2u);
}

TEST_F(Book, CurrencyAtTheRateForOneUnit) {
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);  // the rate list is the root's
  firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25345, 3)},
                     {"datum", Date::ymd(2024, 3, 1)}},
                    {{"mena", "HUF"}, {"jednotka", 100}, {"kurz", m(635)}, {"datum", Date::ymd(2024, 3, 1)}}});
  // The code may be typed in lower case, and with no rate dated 15 March the one of 1 March is
  // used.
  const CurrencyRate eur = currencyChosen(s, "eur", Date::ymd(2024, 3, 15));
  EXPECT_EQ(eur.currency, "EUR");
  EXPECT_TRUE(eur.dated);
  // 100.00 EUR at 25.345 come to 2534.50.
  EXPECT_EQ(baseFromCurrency(m(10000), eur.rate), m(253450));
  const CurrencyRate huf = currencyChosen(s, "HUF", Date::ymd(2024, 3, 15));
  // The list quotes 6.35 for 100 HUF, so one unit costs 0.0635 and 10000.00 HUF come to 635.00.
  // Without the division by the quantity the result would be a hundred times too high.
  EXPECT_EQ(huf.rate, Decimal::fromUnits(635, 4));
  EXPECT_EQ(baseFromCurrency(m(1000000), huf.rate), m(63500));
  // Crowns need no entry in the rate list: an empty, padded or lower-case code still gives CZK at
  // 1, marked as undated.
  for (const char* crowns : {"", "CZK", " czk"}) {
    const CurrencyRate c = currencyChosen(s, crowns, Date::ymd(2024, 3, 15));
    EXPECT_EQ(c.currency, "CZK");
    EXPECT_EQ(c.rate, Decimal(1));
    EXPECT_FALSE(c.dated);
  }
}

TEST_F(Book, AdvancePairing) {
  // Advance 3 is paid and free, 4 already belongs to the final invoice 12, and 6 is free but has
  // no payment date. Document 15 is the final invoice that looks for an advance.
  book({{"Z", 3, "U", Date(), 0, Date::ymd(2024, 2, 10), "Záloha A"},
        {"Z", 4, "U", Date(), 12},
        {"Z", 6, "U", Date(), 0, Date(), "Záloha bez platby"},
        {"1", 15}});
  db::Table& odfa = firm.table("odfa");
  // pairAdvance treats the current row as the final invoice. Its record number is kept to check
  // that the search for the advance comes back to it.
  odfa.goBottom();
  const std::int64_t own = odfa.recno();
  AdvancePairing missing = pairAdvance(odfa, "Z", 5, false);
  EXPECT_EQ(missing.message, "Neexistuje zálohová faktura 5Z");
  AdvancePairing taken = pairAdvance(odfa, "Z", 4, false);
  EXPECT_EQ(taken.outcome, AdvancePairing::Outcome::AlreadyFinal);
  // The amount is the advance's total with VAT, 100.00 + 21.00 = 121.00, and the closing 12 is the
  // invoice that already holds it.
  EXPECT_EQ(taken.message, "Zál.fak. 4      121.00 má již konečnou12");
  EXPECT_EQ(odfa.number("porcifa"), Decimal());  // no change
  AdvancePairing again = pairAdvance(odfa, "Z", 4, true);  // the correction pairs it again
  EXPECT_EQ(again.outcome, AdvancePairing::Outcome::Paired);
  AdvancePairing free = pairAdvance(odfa, "Z", 3, false);
  EXPECT_EQ(free.message, "Zál.fak. 3      121.00 10.02.2024 Záloha A");
  EXPECT_FALSE(free.emptyDebits);
  EXPECT_EQ(odfa.recno(), own);
  // The link is written on both sides: the final invoice holds 3 here, and the advance holds 15,
  // as checked at the end. The payment date and the text come over from the advance.
  EXPECT_EQ(odfa.number("porcifa"), Decimal(3));
  EXPECT_EQ(odfa.date("datzapl"), Date::ymd(2024, 2, 10));
  EXPECT_EQ(std::string(text::trim(odfa.text("predmet"))), "Záloha A");
  // Advance 6 has no payment date, which sets the flag; advance 3 had one and left it unset.
  EXPECT_TRUE(pairAdvance(odfa, "Z", 6, false).emptyDebits);
  // Record 1 is advance 3, the first row appended.
  odfa.go(1);
  EXPECT_EQ(odfa.number("porcifa"), Decimal(15));
}

}  // namespace

namespace {

// A firm folder used by two users at once, each with a session of his own;
// writes to the journal can be made to fail.
class TwoUsers : public ::testing::Test {
 protected:
  // Each user has a session, dialogs and a clock of his own and shares just the folder, so rows
  // pass between them through the stored files.
  struct User {
    explicit User(TwoUsers& f) : folder(f) {}
    db::Table& table(const std::string& alias) {
      if (db::Table* t = s.data().find(alias)) return *t;
      const data::TableSpec* layout = data::Catalogue::instance().find(alias);
      db::OpenMode mode;
      // Rows have to wait in the buffer until storeDocument runs; written at once, there would be
      // nothing left to refuse or take back.
      mode.buffered = true;
      db::Table& t = s.data().open(data::tableFile(*layout, folder.dir.path()), layout->alias, mode);
      data::addCatalogueTags(t, *layout, 0);
      t.goTop();
      return t;
    }
    // A new document of block "1" with its journal rows, unsaved.
    void prepare(int number) {
      db::Table& odfa = table("odfa");
      odfa.appendBlank();
      odfa.set("blok", "1");
      odfa.set("porci", number);
      odfa.set("zpupla", "U");
      odfa.set("vazkli", "K" + std::to_string(number));
      odfa.set("castka23", m(100000));
      odfa.set("dandph23", m(21000));
      // The sample posting's 1000.00 and 210.00 agree with the book row above, and its number and
      // vazkli are replaced to match that row. It adds two journal rows.
      Posting p = invoice();
      p.number = std::to_string(number);
      p.vazkli = "K" + std::to_string(number);
      appendJournalRows(s, table("denik"), journalRows(p));
    }
    StoreResult store() { return storeDocument(s, table("odfa"), table("denik"), NumberCheck::Yes); }

    TwoUsers& folder;
    test::ScriptedDialogs dialogs;
    FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
    bool failJournal = false;
    // The hook looks at failJournal on each write, so a test can switch the failure on and off
    // after the session exists. It captures this, so a User must stay where it was built. The path
    // is upper-cased to match the journal file however its name is spelled.
    Session s{{.clock = &clock, .dialogs = &dialogs, .data = {.hook = [this](db::IoPoint p, const std::string& path) {
                 if (p == db::IoPoint::Write && failJournal && text::upper(path).find("DENIK") != std::string::npos)
                   throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
               }}}};
  };

  // The two users are constructed before this body runs, but they open tables on demand, so the
  // files exist by the time they are needed.
  TwoUsers() { data::createMissingTables(data::Folder::Firm, dir.path(), nullptr); }

  // The stored rows of a table, read by an opening of its own.
  std::size_t stored(const std::string& alias) {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(alias), dir.path()), "r");
    return t.countVisible();
  }

  test::TempDir dir;
  // Declared after dir, so both sessions end before the folder object does.
  User a{*this}, b{*this};
};

TEST_F(TwoUsers, OneNumberIsStoredOnceTheOtherUserIsTold) {
  a.prepare(5);
  // Both users prepare number 5 before either stores, so the clash can come to light only at the
  // second store.
  b.prepare(5);
  ASSERT_TRUE(a.store().ok());
  b.dialogs.expect(numberTakenMessage(5, "1"), Icon::Information, {kOk}, kOk);
  const StoreResult second = b.store();
  EXPECT_EQ(second.outcome, StoreResult::Outcome::NumberTaken);
  // One book row and its two journal rows are all from the first user; the refused store added to
  // neither table.
  EXPECT_EQ(stored("odfa"), 1u);
  EXPECT_EQ(stored("denik"), 2u);
  // The refused document keeps what was typed; another number stores it.
  db::Table& odfa = b.table("odfa");
  EXPECT_TRUE(odfa.rowChanged());
  odfa.set("porci", 6);
  b.prepare(7);  // a document of its own kind and number...
  EXPECT_TRUE(b.store().ok());  // ...stores every pending row of both tables
}

TEST_F(TwoUsers, AnotherUsersChangeIsOverwrittenOnlyWhenTheUserSaysSo) {
  a.prepare(5);
  ASSERT_TRUE(a.store().ok());
  // This user reads the row before the other one changes it, so his later store meets a row that
  // is no longer the one he read.
  db::Table& mine = b.table("odfa");  // the other user corrects the same document meanwhile
  mine.goTop();
  db::Table& theirs = a.table("odfa");
  theirs.goTop();
  theirs.set("predmet", "Oprava A");
  ASSERT_TRUE(theirs.commit().ok);
  // The refusal runs first and leaves "Oprava A" in the file, so the second pass meets the same
  // conflict and overwrites it.
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    mine.set("predmet", "Oprava B");
    b.dialogs.expect(kOverwriteQuestion, Icon::Question, {kYes, kNo}, overwrite ? kYes : kNo, kConflictTitle);
    // Declining the question brings a second message, which has to be expected as well.
    if (!overwrite) b.dialogs.expect(kNotStored, Icon::Information, {kOk}, kOk);
    EXPECT_EQ(storeDocument(b.s, mine, b.table("denik"), NumberCheck::No).ok(), overwrite);
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("odfa"), dir.path()), "r");
    t.goTop();
    EXPECT_EQ(std::string(text::trim(t.text("predmet"))), overwrite ? "Oprava B" : "Oprava A");
  }
}

TEST_F(TwoUsers, AJournalWriteThatFailsStoresNeitherTheBookRowNorAnyJournalRow) {
  a.prepare(8);
  a.failJournal = true;
  a.dialogs.expect("Není možné uložit soubor DENIK, 1002, Zápis selhal (" + (dir.path() / "DENIK.dbf").string() + ")",
                   Icon::Information, {kOk}, kOk);
  const StoreResult r = a.store();
  EXPECT_EQ(r.outcome, StoreResult::Outcome::Failed);
  // Book row and journal rows stand or fall together; a stored book row alone would be a document
  // without its postings.
  EXPECT_EQ(stored("odfa"), 0u);
  EXPECT_EQ(stored("denik"), 0u);
  EXPECT_FALSE(a.table("denik").hasChanges());  // this save's journal rows are taken back
  EXPECT_TRUE(a.table("odfa").hasChanges());     // the document keeps its entries
  a.failJournal = false;
  // Document 8 is still pending when 9 is prepared, and the earlier failure must not keep the next
  // store from succeeding.
  a.prepare(9);
  EXPECT_TRUE(a.store().ok());
}

}  // namespace

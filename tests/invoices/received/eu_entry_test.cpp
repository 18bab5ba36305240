// The entry of an EU received document (self-assessed VAT per band, the
// band shift in a foreign currency) and its save: base and VAT rows dated
// with the VAT date, the split crediting the base debit, the asset card
// question, the next document of the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "data/tables.h"
#include "invoices/received/document_save.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/received_firm.h"
#include "journal/allocation.h"
#include "runtime/db/workspace.h"

namespace obr::invoices::received {
namespace {

// Takes whole hundredths, so m(635) is exactly 6.35 and no binary fraction enters an expected
// amount.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The fixture of the EU tests. They share one session, one pending row of dofa and one EntryState:
// prepare() builds the row, the "left" functions fill in bases and VAT, saveImportDocument()
// stores it, and revert() drops what is still pending before the next case.
class EuEntry : public ::testing::Test {
 protected:
  EuEntry() {
    // With these rates 25000 in the basic band gives 5250 (21 %) and 5000 in the reduced band
    // gives 600 (12 %). The rate of 99 lies so far off that a calculation taking it by mistake
    // would miss those results at once.
    SharedValues& v = s.values();
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    v.set("Qsplpocd", 14);
    for (const char* root : {"KURZ", "ADRETE"})
      data::createTable(*data::Catalogue::instance().find(root), firm.dir.path(), &firm.clock);
    // The kind's VAT accounts (343.10, 321.00) differ from those of block "U" below (343.15,
    // 343.25), so the tests can tell which of the two sources was used.
    firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "321.00"}}});
    firm.add("bloky", {{{"blok", "U"}, {"dpnimp", "343.15"}, {"dpvimp", "343.25"}}, {{"blok", "1"}}});
    // The two listings differ in unit: EUR is 25 for one, HUF is 6.35 for one hundred and has to
    // be divided before use.
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal(25)},
                       {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "HUF"}, {"jednotka", Decimal(100)}, {"kurz", m(635)},
                       {"datum", Date::ymd(2024, 3, 1)}}});
    firm.table("dphroz2");
  }

  db::Table& dofa() { return firm.table("dofa"); }
  SharedValues& v() { return s.values(); }
  std::vector<std::string> journal(const char* field) { return firm.shown("denik", field); }
  // A field over the journal rows of one document: text trimmed, amounts with two places and a decimal comma, dates as yyyymmdd.
  std::vector<std::string> rowsOf(const std::string& key, const char* field) {
    // Rows are collected in the order the journal table gives them, and the tests compare whole
    // lists. The expected values therefore also fix the order: base row, VAT row, then the split
    // lines. A key without rows gives an empty list.
    std::vector<std::string> out;
    db::Table& d = firm.table("denik");
    d.refresh();
    const int f = d.field(field);
    // The type comes from the table's structure, so one helper serves accounts, amounts and dates
    // without the caller naming the type.
    const db::FieldType type = d.structure().fields()[static_cast<std::size_t>(f)].type;
    for (bool ok = d.goTop(); ok; ok = d.skip(1)) {
      // The stored key is trimmed before the comparison, the wanted one is not: a key passed with
      // trailing blanks would match no row.
      if (text::trim(d.text("vazkli")) != key) continue;
      if (type == db::FieldType::Numeric)
        out.push_back(d.number(field).format(2, false));
      else if (type == db::FieldType::Date)
        out.push_back(d.date(field).toField());
      else
        out.emplace_back(text::trim(d.text(field)));
    }
    return out;
  }
  // The day the fixture's clock has to give. Tests compare it with dates the program fills in
  // itself, and the split test expects it in the journal as 20240315.
  const Date today = Date::ymd(2024, 3, 15);

  // A new EU invoice as the register's "Přidat EU" prepares it, with the entry's opening values.
  NewInvoice prepare() {
    // The block is set first because appendEuInvoice() works from the shared values when it picks
    // the accounts and the number.
    v().set("Qblok", std::string("U"));
    v().set("Qstre", std::string());
    const NewInvoice n = appendEuInvoice(s, dofa(), {});
    // Copied from the new row, so it has to follow appendEuInvoice(). A test that wants another
    // ZDATUM sets it after prepare(), otherwise it is overwritten here.
    v().set("ZDATUM", dofa().date("datum"));
    euPostingOption(v());
    v().set("Qucel", std::string("Stroj z Německa"));
    // The entry state is carried from one "left" call to the next. Starting it anew keeps the
    // amounts of one case from being taken as the previous amounts of the following one.
    entry = selfAssessedEntry();
    selfAssessedAmounts(v(), dofa(), entry);
    // The number in the result is handed back to the save as the proposed number.
    return n;
  }

  // The basic base typed and left.
  void basic(Decimal base) {
    // Setting the field alone computes nothing; leaving it is what fills cast23jcd. A base of
    // 10000 gives 2100 there, the amount the split test finds in its VAT row.
    dofa().set("castka23", base);
    selfAssessedBaseLeft(s, dofa(), entry, Band::Basic);
  }

  // The firm must be declared before s, which is bound to a member of it: members are initialised
  // in the order of declaration, and the constructor body already uses both.
  test::ReceivedFirm firm;
  Session& s = firm.s;
  EntryState entry;
};

TEST_F(EuEntry, TheCurrencyAmountGivesTheBasicBaseAndItsSelfAssessedVat) {
  prepare();
  EXPECT_EQ(text::trim(dofa().text("dphrozli")), "320");
  // These are the accounts of block "U" (dpnimp and dpvimp), not the pair held by the document
  // kind.
  EXPECT_EQ(text::trim(v().text("Qgmd")), "343.15");
  EXPECT_EQ(text::trim(v().text("Qgdal")), "343.25");
  // Leaving the currency fetches the rate, so it comes before the amount: 1000 EUR at 25 gives a
  // base of 25000, and 21 % of that is 5250.
  currencyLeft(s, dofa(), "EUR");
  dofa().set("mencastka", Decimal(1000));
  selfAssessedCurrencyAmountLeft(v(), dofa(), entry);
  EXPECT_EQ(dofa().number("castka23"), Decimal(25000));
  selfAssessedBaseLeft(s, dofa(), entry, Band::Basic);
  EXPECT_EQ(dofa().number("cast23jcd"), Decimal(5250));
  // Self-assessed VAT is kept in cast23jcd. The field dandph23 stays zero, and so does the reduced
  // base, because the whole amount goes to the basic band.
  EXPECT_TRUE(dofa().number("dandph23").isZero());
  EXPECT_TRUE(dofa().number("castka5").isZero());
  EXPECT_EQ(v().number("Qcelkemz"), Decimal(25000));
  EXPECT_EQ(v().number("Qcelkemd"), Decimal(5250));

  // A rate listed for 100 units is stored for one.
  currencyLeft(s, dofa(), "HUF");
  // 6.35 for 100 units is 0.0635 for one, which needs four decimal places; 10000 HUF then make 635
  // crowns. The new amount replaces the 25000 left in the basic base.
  EXPECT_EQ(dofa().number("kurz"), Decimal::fromUnits(635, 4));
  dofa().set("mencastka", Decimal(10000));
  selfAssessedCurrencyAmountLeft(v(), dofa(), entry);
  EXPECT_EQ(dofa().number("castka23"), Decimal(635));
  dofa().revert();
}

TEST_F(EuEntry, InAForeignCurrencyTheBasesShiftFromBandToBandInCrownsEachStandsAlone) {
  // One base typed into one band, followed by the three bases and two VAT amounts the row must
  // show afterwards. Fields the step does not touch are checked too.
  struct Step {
    Band band;
    Decimal base;
    Decimal basic, reduced, exempt, basicVat, reducedVat;
  };
  // The steps of a case build on each other: each starts from the amounts the previous one left,
  // so they cannot be reordered or dropped without recomputing those that follow.
  struct Case {
    const char* currency;
    std::vector<Step> steps;
  };
  // In EUR the three bases add up to 25000 after each step: 20000 + 5000, then 20000 + 3000 +
  // 2000, then 20000 + 0 + 5000. In CZK nothing moves, so lowering the basic base to 20000 simply
  // lowers the sum.
  const Case cases[] = {
      // The first base is typed before any amount is shown: there is none to keep, no band takes a negative rest.
      {"EUR",
       {{Band::Basic, Decimal(25000), Decimal(25000), Decimal(0), Decimal(0), Decimal(5250), Decimal(0)},
        // Lowering the basic base moves the rest into the reduced band ...
        {Band::Basic, Decimal(20000), Decimal(20000), Decimal(5000), Decimal(0), Decimal(4200), Decimal(0)},
        // ... whose VAT comes when it is left; lowering it moves the rest into the exempt base.
        {Band::Reduced, Decimal(5000), Decimal(20000), Decimal(5000), Decimal(0), Decimal(4200), Decimal(600)},
        {Band::Reduced, Decimal(3000), Decimal(20000), Decimal(3000), Decimal(2000), Decimal(4200), Decimal(360)},
        // A base set back to 0 keeps its VAT.
        {Band::Reduced, Decimal(0), Decimal(20000), Decimal(0), Decimal(5000), Decimal(4200), Decimal(360)}}},
      {"CZK",
       {{Band::Basic, Decimal(25000), Decimal(25000), Decimal(0), Decimal(0), Decimal(5250), Decimal(0)},
        {Band::Basic, Decimal(20000), Decimal(20000), Decimal(0), Decimal(0), Decimal(4200), Decimal(0)},
        {Band::Reduced, Decimal(3000), Decimal(20000), Decimal(3000), Decimal(0), Decimal(4200), Decimal(360)},
        {Band::Basic, Decimal(0), Decimal(0), Decimal(3000), Decimal(0), Decimal(4200), Decimal(360)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.currency);
    // Gives the case a fresh row and a fresh entry state; the second currency would otherwise
    // inherit the last amounts of the first.
    prepare();
    currencyLeft(s, dofa(), c.currency);
    for (const Step& st : c.steps) {
      // The new base has to be in the row before the band is left, since the shift compares it
      // with the amount remembered in the entry state.
      dofa().set(baseField(st.band), st.base);
      selfAssessedBaseLeft(s, dofa(), entry, st.band);
      EXPECT_EQ(dofa().number("castka23"), st.basic);
      EXPECT_EQ(dofa().number("castka5"), st.reduced);
      EXPECT_EQ(dofa().number("castka"), st.exempt);
      EXPECT_EQ(dofa().number("cast23jcd"), st.basicVat);
      EXPECT_EQ(dofa().number("cast5jcd"), st.reducedVat);
    }
    // The total follows the two VAT fields even where a base went back to 0 and its VAT stayed:
    // both cases end at 4200 + 360 = 4560.
    EXPECT_EQ(v().number("Qcelkemd"), dofa().number("cast23jcd") + dofa().number("cast5jcd"));
    dofa().revert();
  }
}

// Two saves through the same session. The expected lists show that a VAT row is written for the
// basic band, while an exempt base alone gives a single row.
TEST_F(EuEntry, TheSavePostsTheBaseAndTheSelfAssessedVatOnTheVatDate) {
  struct Case {
    const char* what;
    Decimal basic, exempt;
    std::vector<std::string> md, dal;
    std::vector<std::string> amounts;
  };
  const Case cases[] = {
      {"basic band", Decimal(25000), Decimal(0), {"501.00", "343.15"}, {"321.00", "343.25"}, {"25000,00", "5250,00"}},
      {"exempt base alone", Decimal(0), Decimal(800), {"501.00"}, {"321.00"}, {"800,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NewInvoice n = prepare();
    // Three different dates are in play: 5 March here, 15 March from the clock and 20 March in
    // ZDATUM below. The expected 20240305 can therefore come from this field alone.
    dofa().set("datum", Date::ymd(2024, 3, 5));
    dofa().set("vars", std::string("EU77"));
    // A date typed into the journal's "Datum" dates no row.
    v().set("ZDATUM", Date::ymd(2024, 3, 20));
    basic(c.basic);
    // The exempt base is set without a "left" call, so the totals are brought up to date by the
    // explicit selfAssessedAmounts() that follows.
    dofa().set("castka", c.exempt);
    selfAssessedAmounts(v(), dofa(), entry);
    // No dialog callbacks are supplied, and the save still posts the base and VAT rows; without an
    // answer there is no split.
    const SaveResult r = saveImportDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, {}, kEuVatKind);
    ASSERT_TRUE(r.ok);
    const std::string& key = r.linkKey;
    EXPECT_EQ(rowsOf(key, "md"), c.md);
    EXPECT_EQ(rowsOf(key, "dal"), c.dal);
    EXPECT_EQ(rowsOf(key, "castka"), c.amounts);
    // Each journal row of the document must repeat the symbol, block, number and date, so the
    // expected lists hold one equal value per row.
    const std::size_t rows = c.md.size();
    EXPECT_EQ(rowsOf(key, "vars"), std::vector<std::string>(rows, "EU77"));
    EXPECT_EQ(rowsOf(key, "blok"), std::vector<std::string>(rows, "U"));
    EXPECT_EQ(rowsOf(key, "cisdokl"), std::vector<std::string>(rows, std::to_string(r.number)));
    EXPECT_EQ(rowsOf(key, "datum"), std::vector<std::string>(rows, "20240305"));
    // After a successful save the book already holds the next document as a pending row; it is
    // dropped so that the following case prepares its own.
    dofa().revert();
  }
}

TEST_F(EuEntry, TheSplitCreditsTheBaseDebitAndTheBaseRowKeepsTheWholeAmount) {
  struct Case {
    const char* what;
    // With 1 the journal gets the base and VAT rows and then the split lines; with 2 it gets the
    // split lines alone.
    int option;  // Qnenulo
    std::vector<std::optional<Decimal>> parts;  // nothing: the line cancelled
    // The amount offered for each line is what is still undivided: 10000 first, then 10000 - 6000
    // = 4000, or 10000 - 12000 = -2000 when the first part is larger than the base.
    std::vector<Decimal> proposed;
    std::vector<std::string> md, dal;
    std::vector<std::string> amounts;
  };
  // A split line debits 518.00 and credits 501.00, the account the base row debited with the full
  // 10000. Parts of 6000 and 4000 bring 501.00 back to zero; in the cancelled case 4000 remain
  // there.
  const Case cases[] = {
      {"6 000 and the rest", 1, {Decimal(6000), Decimal(4000)}, {Decimal(10000), Decimal(4000)},
       {"501.00", "343.15", "518.00", "518.00"}, {"321.00", "343.25", "501.00", "501.00"},
       {"10000,00", "2100,00", "6000,00", "4000,00"}},
      {"more than the base", 1, {Decimal(12000), Decimal(-2000)}, {Decimal(10000), Decimal(-2000)},
       {"501.00", "343.15", "518.00", "518.00"}, {"321.00", "343.25", "501.00", "501.00"},
       {"10000,00", "2100,00", "12000,00", "-2000,00"}},
      {"book only", 2, {Decimal(6000), Decimal(4000)}, {Decimal(10000), Decimal(4000)},
       {"518.00", "518.00"}, {"501.00", "501.00"}, {"6000,00", "4000,00"}},
      // A cancelled part ends the split; the parts stored stay, the rest stays on the base debit.
      {"cancelled", 1, {Decimal(6000), std::nullopt}, {Decimal(10000), Decimal(4000)},
       {"501.00", "343.15", "518.00"}, {"321.00", "343.25", "501.00"}, {"10000,00", "2100,00", "6000,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NewInvoice n = prepare();
    // Set after prepare(), which runs euPostingOption() on the same shared values.
    v().set("Qnenulo", c.option);
    basic(Decimal(10000));
    std::vector<std::string> asked;
    std::vector<Decimal> proposed;
    ImportSaveDialogs d;
    // Agrees to the split and declines anything else, while the list records what was asked.
    d.ask = [&](const std::string& q) {
      asked.push_back(q);
      return q == kAllocateQuestion;
    };
    std::size_t line = 0;
    // Stands for the form of one split line: it reads the proposal from the shared values and
    // writes the user's input back into them. The credit is checked on each call, so the 999.99
    // typed for the first line must be gone by the second.
    d.allocationLine = [&] {
      proposed.push_back(v().number("Qcastka"));
      EXPECT_EQ(text::trim(v().text("Qdal")), "501.00");
      // The index is not checked, so a case must supply a part for each line the save asks for:
      // either the parts add up to 10000, or the last one is empty and cancels.
      const std::optional<Decimal> part = c.parts[line++];
      if (!part) {
        v().set("Qstorno", true);
        return;
      }
      v().set("Qcastka", *part);
      v().set("Qmd", std::string("518.00"));
      v().set("Qdal", std::string("999.99"));  // a credit typed in the form is not used
    };
    const SaveResult r = saveImportDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d, kEuVatKind);
    ASSERT_TRUE(r.ok);
    // The account 501.00 raises no asset question, and the split is offered once for the document,
    // not once per line.
    EXPECT_EQ(asked, std::vector<std::string>{kAllocateQuestion});
    EXPECT_EQ(proposed, c.proposed);
    // The count leaves out the base and VAT rows of option 1: four rows give 2 lines, the
    // cancelled case has three rows and gives 1, and "book only" counts both of its rows.
    EXPECT_EQ(r.splitLines, static_cast<int>(c.md.size()) - (c.option == 1 ? 2 : 0));
    EXPECT_EQ(rowsOf(r.linkKey, "md"), c.md);
    EXPECT_EQ(rowsOf(r.linkKey, "dal"), c.dal);
    EXPECT_EQ(rowsOf(r.linkKey, "castka"), c.amounts);
    EXPECT_EQ(rowsOf(r.linkKey, "datum"), std::vector<std::string>(c.md.size(), "20240315"));
    // The next document keeps the screen's accounts.
    EXPECT_EQ(text::trim(v().text("Qmd")), "501.00");
    EXPECT_EQ(text::trim(v().text("Qdal")), "321.00");
    dofa().revert();
  }
}

TEST_F(EuEntry, AnAssetAccountAsksForTheAssetCard) {
  // The first two accounts lead to the question, the last two do not; 030.00 shows that a leading
  // zero alone is not enough.
  for (auto [account, asked] : {std::pair{"013.00", true}, std::pair{"022.00", true}, std::pair{"030.00", false},
                                std::pair{"501.00", false}}) {
    SCOPED_TRACE(account);
    const NewInvoice n = prepare();
    // Replaces the base debit that prepare() left from the document kind; the asset question
    // depends on this account.
    v().set("Qmd", std::string(account));
    basic(Decimal(50000));
    std::vector<std::string> questions;
    ImportSaveDialogs d;
    // Accepts the asset card and declines the split, so no allocation callback is needed.
    d.ask = [&](const std::string& q) {
      questions.push_back(q);
      return q == kImportAssetQuestion;
    };
    d.assetCardScreen = true;
    const SaveResult r = saveImportDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d, kEuVatKind);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.assetCard, asked);
    // Counted instead of comparing the whole list, because other questions of the save land in it
    // as well.
    EXPECT_EQ(std::count(questions.begin(), questions.end(), kImportAssetQuestion), asked ? 1 : 0);
    dofa().revert();
  }
  // The table is read after the loop, and its first row belongs to the first case. The price is
  // the base of 50000 without the self-assessed 10500.
  db::Table& cards = firm.table("ezakpro");
  ASSERT_TRUE(cards.goTop());
  EXPECT_EQ(text::trim(cards.text("ucet")), "013.00");
  EXPECT_EQ(cards.number("porcena"), Decimal(50000));
  EXPECT_EQ(cards.date("datporiz"), today);
}

TEST_F(EuEntry, TheNextDocumentIsDatedTodayAtRateZeroAndNumberedByTheFirmsRule) {
  // Within block "U" the highest number (20) was entered before the last one (17), which lets the
  // two numbering rules give different results. Number 30 belongs to another block and must not
  // count.
  firm.addInvoices({{.number = 20, .block = "U"}, {.number = 17, .block = "U"}, {.number = 30, .block = "1"}});
  // Rule 1 continues from the 17 entered last and gives 18; rule 2 continues from the highest, 20,
  // and gives 21. The order of the passes matters: the 18 saved first stays below 20, whereas a 21
  // saved first would make rule 1 give 22.
  for (auto [numbering, expected] : {std::pair{1, 18LL}, std::pair{2, 21LL}}) {
    SCOPED_TRACE(numbering);
    v().set("Qprcifak", numbering);
    const NewInvoice n = prepare();
    // Puts the rate table on its first row, EUR. The next document takes that currency, yet its
    // rate stays zero until one is fetched.
    firm.table("kurz").goTop();
    basic(Decimal(100));
    const SaveResult r = saveImportDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, {}, kEuVatKind);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.number, expected);
    // The next one follows it.
    EXPECT_EQ(r.nextNumber, expected + 1);
    for (const char* f : {"datum", "datvy", "datspl", "datkh"}) EXPECT_EQ(dofa().date(f), today) << f;
    EXPECT_EQ(text::trim(dofa().text("dphrozli")), "320");
    EXPECT_EQ(text::trim(dofa().text("mena")), "EUR");
    EXPECT_TRUE(dofa().number("kurz").isZero());
    EXPECT_EQ(v().text("Qcisdokl"), std::to_string(expected + 1));
    dofa().revert();
  }
}

TEST_F(EuEntry, AJournalThatCannotBeWrittenLeavesNeitherTheDocumentNorItsRows) {
  // The path is part of the message expected below, so it is read from the table and not written
  // out.
  const std::string denikFile = firm.table("denik").fileName();
  test::ScriptedDialogs dialogs;
  // A second session on the same firm and clock, but with a data layer whose journal writes fail.
  // The fixture's own session stays intact and later reads what really reached the files.
  Session other({.clock = &firm.clock, .dialogs = &dialogs, .data = firm.failingJournal()});
  // A new session starts with its own shared values, so those the entry and the save rely on are
  // carried over one by one.
  for (const char* name : {"qroot", "qdirfir", "qmain", "Qprcifak", "Qsazba2", "Qsazba1", "QsazbaN"})
    other.values().set(name, v().get(name));
  other.values().set("Qblok", std::string("U"));
  db::Table& book = data::firmTable(other, "dofa");
  // The steps of prepare() are repeated by hand because that helper is tied to the fixture's
  // session and row.
  appendEuInvoice(other, book, {});
  euPostingOption(other.values());
  EntryState e = selfAssessedEntry();
  book.set("castka23", Decimal(1000));
  selfAssessedBaseLeft(other, book, e, Band::Basic);
  // Both messages are registered before the save, first the reason for the failed write and then
  // the notice that nothing was saved.
  dialogs.expect("Není možné uložit soubor DENIK, 1002, Simulovaná chyba zápisu (" + denikFile + ")",
                 Icon::Information, {kOk}, kOk);
  dialogs.expect(kNotSaved, Icon::Information, {kOk}, kOk);
  const SaveResult r = saveImportDocument(other, book, {.entry = e, .proposedNumber = 1}, {}, kEuVatKind);
  EXPECT_FALSE(r.ok);
  // The row is still pending with its computed VAT (21 % of 1000 is 210), so the user's entry is
  // not lost with the failed save.
  EXPECT_TRUE(book.rowChanged());
  EXPECT_EQ(book.number("cast23jcd"), Decimal(210));
  // Both tables are re-read through the first session before checking that neither a document nor
  // a journal row was left behind.
  dofa().refresh();
  firm.table("denik").refresh();
  EXPECT_TRUE(firm.numbers("dofa", "porci").empty());
  EXPECT_TRUE(journal("md").empty());
}

TEST_F(EuEntry, TheEuBlockAndTheIvbReportingCodes) {
  struct Case {
    int qmain;
    const char* block;
    bool eu;
  };
  // Normally a block beginning with "U" is an EU block, so "U2" counts too. With qmain 14 the
  // block is "Y", and "U" no longer qualifies.
  for (const Case c : {Case{0, "U", true}, Case{0, "U2", true}, Case{0, "1", false}, Case{0, "Y", false},
                       Case{14, "Y", true}, Case{14, "U", false}}) {
    v().set("qmain", c.qmain);
    EXPECT_EQ(euBlock(s, c.block), c.eu) << c.qmain << " " << c.block;
  }
  // The debit and credit codes of each account differ, so the results show which column was read.
  // 501.00 has codes as well, which makes its blank result a matter of the rule and not of absent
  // data.
  firm.add("rozvrh", {{{"ucet", "321.00"}, {"dc8", "A1"}, {"dc8dal", "B1"}},
                      {{"ucet", "501.00"}, {"dc8", "C1"}, {"dc8dal", "D1"}}});
  db::Table& rozvrh = firm.table("rozvrh");
  v().set("qmain", 14);
  takeReportingCode(s, rozvrh, PostingAccount::BaseDebit, "501.00");  // costs keep no code
  // The same account is taken as a credit and as a debit: the credit yields B1 from dc8dal, the
  // VAT debit yields A1 from dc8, each stored in a shared value of its own.
  takeReportingCode(s, rozvrh, PostingAccount::BaseCredit, "321.00");
  takeReportingCode(s, rozvrh, PostingAccount::VatDebit, "321.00");
  EXPECT_EQ(text::trim(v().text("qdc8")), "");
  EXPECT_EQ(v().text("qdc8dal"), "B1");
  EXPECT_EQ(v().text("qdc8a"), "A1");
}

TEST_F(EuEntry, TheDuplicateChecksOfTheEuEntry) {
  firm.addInvoices({{.number = 3, .block = "U", .base = Decimal(400)}});
  // The symbol is added to the stored row and committed, because the unbuffered view opened below
  // reads committed rows.
  dofa().goTop();
  dofa().set("vars", std::string("00123"));
  ASSERT_TRUE(dofa().commit().ok);
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  db::Table& view = s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()),
                                  "dofa1", unbuffered);
  struct Case {
    const char* what;
    int qmain;
    bool onVatId;  // the check on leaving the VAT number, else the one on leaving the symbol
    const char* account;
    const char* symbol;
    bool asks;
  };
  // The cases come in pairs differing in qmain: 91 treats 00123 and 123 as equal where 0 does not,
  // and 199 checks the symbol without an account where 0 skips the check.
  const Case cases[] = {
      {"lomdar: 00123 is 123", 91, true, "DE11", "123", true},
      {"others: the symbols differ", 0, true, "", "123", false},
      {"zitar: the symbol checked with an empty account", 199, false, "", "00123", true},
      {"others: no check without an account", 0, false, "", "00123", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v().set("qmain", c.qmain);
    prepare();
    dofa().set("doduc", std::string(c.account));
    const std::optional<std::string> q =
        c.onVatId ? vatIdLeft(s, dofa(), view, c.symbol) : symbolLeft(s, dofa(), view, c.symbol);
    // Whether a question arises is what counts here; its wording is not compared.
    EXPECT_EQ(q.has_value(), c.asks);
    dofa().revert();
  }
}

TEST_F(EuEntry, ACashDocumentIsPaidOnItsDateAndItsPaymentStoredWithIt) {
  firm.add("bpokl", {{{"upok", "P1"}, {"unazev", "Hlavní"}}});
  // The cash register has to be the current row, since the save is given no register of its own.
  firm.table("bpokl").goTop();
  firm.table("poklad");
  const NewInvoice n = prepare();
  v().set("Qdruhdokl", std::string("HP  "));
  v().set("Qucetpok", true);
  dofa().set("zpupla", std::string("H"));
  // Set apart from today's 15 March, so the payment date of 12 March found below must come from
  // this field.
  dofa().set("datvy", Date::ymd(2024, 3, 12));
  basic(Decimal(1000));
  std::vector<std::string> asked;
  ImportSaveDialogs d;
  // Accepts the cash payment and declines the split; the recorded order shows that the cash
  // question comes first.
  d.ask = [&](const std::string& q) {
    asked.push_back(q);
    return q == kCashQuestion;
  };
  const SaveResult r = saveImportDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d, kEuVatKind);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.cashRow);
  EXPECT_EQ(asked, (std::vector<std::string>{kCashQuestion, kAllocateQuestion}));
  // The next document is a cash document again.
  EXPECT_EQ(text::trim(dofa().text("zpupla")), "H");
  dofa().revert();
  // The session's book has moved on to the next document, so the stored invoice and payment are
  // read through a separate workspace that knows nothing of pending changes.
  db::Workspace ws;
  db::Table& book = ws.open(dofa().fileName(), "book");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(book.date("datzapl"), Date::ymd(2024, 3, 12));
  db::Table& poklad = ws.open(firm.table("poklad").fileName(), "cash");
  ASSERT_TRUE(poklad.goTop());
  // The number is text aligned right to six places, so it is compared without trimming.
  EXPECT_EQ(poklad.text("cislo"), "     1");
  // Money paid out is negative, and it is the base alone: the self-assessed 210 is not paid to the
  // supplier.
  EXPECT_EQ(poklad.number("celkem"), Decimal(-1000));
  EXPECT_EQ(text::trim(poklad.text("md")), "501.00");
}

}  // namespace
}  // namespace obr::invoices::received

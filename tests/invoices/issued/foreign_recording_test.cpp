// Recording a foreign issued invoice: the currency and its amounts, the
// dates, the partner's due days, the duplicate-number warning, the adding
// save with its base row and split rows, the next row of the run, and the
// correction that changes the book row only.

#include "invoices/issued/foreign_recording.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "invoices/issued/register_page.h"  // with the foreign recording in one file, as the issued page has them
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::invoices;

namespace {

Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
std::string trim(std::string_view s) { return std::string(text::trim(s)); }
// The title expected on the message about a duplicate number.
const std::string kInfo = "Informace, stiskněte OK ...";

// A stored value as the tests compare it: trimmed text, a number in its significant places, a date.
std::string shown(const db::Value& v) {
  // Trailing zeros are dropped, so a stored 1000.00 compares as "1000" while a rate keeps its
  // places as "25.125".
  if (v.isNumber()) return v.number().toString(-1);
  if (v.isDate()) return v.date().isEmpty() ? std::string() : v.date().format();
  if (v.isText()) return trim(v.text());
  // A value of another type, such as a logical one, comes out empty, so this cannot be used to
  // check such a field.
  return std::string();
}

// The fixture gives each test a firm folder with rates, kinds, blocks, one partner, one journal
// row and one stored invoice. A test usually prepares a pending row, opens a ForeignRecording on
// it, calls the "left" methods as the form would when a field is left, and then compares the files
// with what was expected.
class Foreign : public ::testing::Test {
 protected:
  Foreign() {
    // The tables have to exist as files in the folder, because stored() opens them by their
    // catalogue names.
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    SharedValues& v = s.values();
    v.set("qloginjm", std::string("ucetni"));
    v.set("Qsplpocd", 14);
    v.set("Qprcifak", 2);
    v.set("Qdruhdokl", kForeignKind);
    v.set("Qblok", std::string("2"));
    v.set("Qstre", std::string("S1"));
    v.set("qdphroz", std::string("430"));
    // EUR is listed for 1 and HUF for 100. The USD rate is dated 1 April, after the issue date of
    // 15 March, so no USD rate applies yet.
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25125, 3)},
                       {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "HUF"}, {"jednotka", 100}, {"kurz", m(635)}, {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "USD"}, {"jednotka", 1}, {"kurz", m(2300)}, {"datum", Date::ymd(2024, 4, 1)}}});
    // ID differs from OZ in both accounts, so a change of kind shows in the proposed accounts.
    firm.add("doklady", {{{"druh", "OZ"}, {"pmd", "311.50"}, {"pdal", "604.50"}},
                         {{"druh", "ID"}, {"pmd", "395.00"}, {"pdal", "604.60"}}});
    // Block 2Z is the advance block and lies second, where a test reaches it with skip(1).
    firm.add("bloky", {{{"blok", "2"}, {"nazblok", "Zahraniční"}}, {{"blok", "2Z"}, {"zaloha", true}}});
    // The 30 due days differ from the 14 of Qsplpocd, so a due date tells which of the two was
    // used.
    firm.add("adresys", {{{"dodavatel", 7}, {"firma", "Kunde GmbH"}, {"ico", "DE123"}, {"splat", 30}}});
    // Gives kind ID a last number of 41, so the next journal document of that kind is 42.
    firm.add("denik", {{{"druhdok", "ID"}, {"cisdokl", "41"}, {"castka", m(100)}, {"md", "395"}, {"dal", "604"}}});
    // Number 3 is taken in block "2". It serves as the duplicate, as the row to correct and as the
    // one row that has to survive each failed or abandoned adding.
    firm.add("odfa", {{{"porci", 3}, {"blok", "2"}, {"zpupla", "U"}, {"datum", Date::ymd(2024, 3, 1)},
                       {"castka", m(50000)}, {"vazkli", "K2 3"}}});
    firm.table("bloky").goTop();
  }

  // The row "Přidat" of the foreign page prepares: pending, number 5.
  void prepared(int number = 5) {
    db::Table& odfa = firm.table("odfa");
    odfa.appendBlank();
    odfa.set("porci", number);
    odfa.set("blok", "2");
    odfa.set("zpupla", "U");
    odfa.set("datvy", Date::ymd(2024, 3, 15));
    odfa.set("datum", Date::ymd(2024, 3, 15));
    odfa.set("dphrozli", "430");
    odfa.set("vazkli", "K2 " + std::to_string(number));
    s.values().set("Qcisdokl", std::to_string(number));
  }

  // The stored rows of a table, by an opening of its own.
  std::vector<std::vector<std::string>> stored(const std::string& alias, std::vector<const char*> fields) {
    // A separate read-only workspace sees what has reached the files. Rows still pending in the
    // session do not appear, which is what lets the tests tell stored from typed.
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(alias), firm.dir.path()), "r");
    std::vector<std::vector<std::string>> out;
    t.scan([&](db::Table& r) {
      std::vector<std::string> row;
      for (const char* f : fields) row.push_back(shown(r.get(f)));
      out.push_back(row);
    });
    return out;
  }

  // The split line as the user fills it: an amount and a credit account, or "Storno".
  struct Line {
    // Without an amount the line stands for "Storno".
    std::optional<Decimal> amount;
    std::string dal = "604.10";
  };
  // Returns the callback that save() runs for each split line. It first notes what was proposed,
  // then fills in the next answer. It keeps its own position in the answers but writes the
  // proposals into the fixture, so the fixture must outlive it.
  journal::AllocationLine lines(std::vector<Line> answers) {
    return [this, answers = std::move(answers), i = std::size_t(0)]() mutable {
      SharedValues& v = s.values();
      // Has to be read before the answer overwrites Qcastka and Qmd.
      proposed.push_back(v.number("Qcastka"));
      proposedDebits.push_back(trim(v.text("Qmd")));
      // More questions than answers fail the test instead of reading past the end. With lines({})
      // a single question is already one too many.
      ASSERT_LT(i, answers.size());
      const Line l = answers[i++];
      if (!l.amount) {
        v.set("Qstorno", true);
        return;
      }
      v.set("Qcastka", *l.amount);
      v.set("Qdal", l.dal);
      v.set("Qmd", std::string("999"));  // whatever the form shows, the line debits the revenue
      v.set("Qucel", std::string("Rozúčtování"));
    };
  }

  test::FirmFolder firm;
  Session& s = firm.s;
  std::vector<Decimal> proposed;
  std::vector<std::string> proposedDebits;
};

TEST_F(Foreign, CurrencyRateAndAmounts) {
  struct Case {
    const char* what;
    const char* currency;
    Decimal amount;
    Decimal rate, czk;
  };
  // 10.01 × 25.125 is 251.50125, stored as 251.50. For forints 6.35 / 100 gives 0.0635, and
  // 10000.00 × 0.0635 is 635.00. Without a usable rate 1 is taken, so the crowns equal the
  // currency amount.
  const std::vector<Case> cases = {
      {"a thousand at 25.125", "EUR", m(100000), Decimal::fromUnits(25125, 3), m(2512500)},
      {"10.01 at 25.125 to hundredths", "eur", m(1001), Decimal::fromUnits(25125, 3), m(25150)},
      {"forints listed for 100: the rate for one", "HUF", m(1000000), Decimal::fromUnits(635, 4), m(63500)},
      {"no rate on or before the issue date", "USD", m(10000), Decimal(1), m(10000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepared();
    ForeignRecording r(s, true);
    r.open();
    // The currency goes first because it sets the rate that amountLeft multiplies by. A lower-case
    // "eur" finds its rate as well.
    r.currencyLeft(c.currency);
    db::Table& odfa = firm.table("odfa");
    odfa.set("mencastka", c.amount);
    r.amountLeft();
    EXPECT_EQ(odfa.number("kurz"), c.rate);
    EXPECT_EQ(odfa.number("castka"), c.czk);
    EXPECT_EQ(s.values().number("Qcelkemz"), c.czk);
    // Drops the pending row, so that the next case can prepare number 5 again.
    r.leave();
  }
  // A correction choosing another currency keeps its rate; the amount recomputes at it.
  db::Table& odfa = firm.table("odfa");
  odfa.goTop();
  // The rate is set by hand, since the stored invoice 3 was added without one.
  odfa.set("kurz", Decimal::fromUnits(25125, 3));
  odfa.set("mena", "EUR");
  // The false makes this a correction of the current stored row, not the adding of a new one.
  ForeignRecording correction(s, false);
  correction.open();
  // When adding, USD would get the rate 1 here. In a correction the 25.125 has to survive.
  correction.currencyLeft("USD");
  EXPECT_EQ(trim(odfa.text("mena")), "USD");
  EXPECT_EQ(odfa.number("kurz"), Decimal::fromUnits(25125, 3));
  odfa.set("mencastka", m(100000));
  correction.amountLeft();
  EXPECT_EQ(odfa.number("castka"), m(2512500));
  correction.czkLeft(m(2500000));  // a CZK amount typed stays as typed
  EXPECT_EQ(odfa.number("castka"), m(2500000));
  EXPECT_EQ(s.values().number("Qcelkemz"), m(2500000));
}

TEST_F(Foreign, DatesAndThePartnersDueDays) {
  prepared();
  ForeignRecording r(s, true);
  r.open();
  db::Table& odfa = firm.table("odfa");
  // Leaving the number fills in the due date and the variable symbol, so it precedes the checks of
  // both.
  r.numberLeft();
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 3, 29));  // Qsplpocd 14
  EXPECT_EQ(trim(odfa.text("vars")), "5");
  ASSERT_TRUE(r.partnerPicked(7));
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 4, 14));  // the partner's 30 days
  EXPECT_EQ(trim(odfa.text("predmet")), "Kunde GmbH");
  EXPECT_EQ(trim(s.values().text("Qucel")), "Kunde GmbH");
  r.issueDateLeft(Date::ymd(2024, 3, 16));
  // 16 March plus the partner's 30 days; the recording still holds them from partnerPicked.
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 4, 15));
  r.numberLeft();  // the partner's days are forgotten once the number is left again
  r.issueDateLeft(Date::ymd(2024, 3, 16));
  // Back to the 14 days of Qsplpocd, counted from 16 March.
  EXPECT_EQ(odfa.date("datspl"), Date::ymd(2024, 3, 30));
  // The VAT date moves the issue and journal dates; the customs date the VAT date only.
  r.vatDateLeft(Date::ymd(2024, 3, 18));
  EXPECT_EQ(odfa.date("datvy"), Date::ymd(2024, 3, 18));
  EXPECT_EQ(s.values().date("zdatum"), Date::ymd(2024, 3, 18));
  // An empty customs date changes nothing, so the VAT date stays at the 18th.
  r.customsDateLeft(Date());
  EXPECT_EQ(odfa.date("datum"), Date::ymd(2024, 3, 18));
  r.customsDateLeft(Date::ymd(2024, 3, 20));
  EXPECT_EQ(odfa.date("datum"), Date::ymd(2024, 3, 20));
  EXPECT_EQ(odfa.date("datvy"), Date::ymd(2024, 3, 18));
  EXPECT_EQ(s.values().date("zdatum"), Date::ymd(2024, 3, 18));
  EXPECT_FALSE(r.partnerPicked(99));  // not in the address book: nothing changes
  EXPECT_EQ(trim(odfa.text("predmet")), "Kunde GmbH");
}

TEST_F(Foreign, ADuplicateNumberIsToldAtLomdarAndVorn) {
  for (const int customer : {0, kCustomerLomdar, kCustomerVorn}) {
    SCOPED_TRACE(customer);
    s.values().set("qmain", customer);
    prepared(3);  // number 3 is stored already
    ForeignRecording r(s, true);
    r.open();
    // The message is expected for the two customers alone; with 0 the same duplicate passes
    // without a word.
    if (customer != 0) firm.dialogs.expect("DUPLICITA PORCI=3", Icon::Information, {kOk}, kOk, kInfo);
    EXPECT_EQ(r.numberLeft().has_value(), customer != 0);
    // Number 4 is free, so leaving it gives no message for any of the three customers.
    firm.table("odfa").set("porci", 4);
    EXPECT_FALSE(r.numberLeft());
    r.leave();
  }
}

// Follows one invoice through the whole run: the fields are left in form order, the save stores
// the book row and its base journal row, the split adds two more, and the next row is prepared.
// Dates and amounts are chosen to differ so that each stored value shows where it came from.
TEST_F(Foreign, TheAddingSaveStoresTheBookRowAndItsBaseRowThenSplitsTheRevenue) {
  SharedValues& v = s.values();
  prepared();
  ForeignRecording r(s, true);
  r.open();
  EXPECT_EQ(v.text("Qmd"), "311.50");
  EXPECT_EQ(v.text("Qdal"), "604.50");
  // With 1 the save also posts to the journal; 2 stores the book row alone.
  EXPECT_EQ(v.number("Qnenulo"), Decimal(1));
  db::Table& odfa = firm.table("odfa");
  r.numberLeft();
  r.currencyLeft("EUR");
  odfa.set("mencastka", m(4000));
  r.amountLeft();  // 40.00 × 25.125
  ASSERT_EQ(v.number("Qcelkemz"), m(100500));
  // Must come after amountLeft, which would work out 1005.00 again and overwrite the typed
  // 1000.00.
  r.czkLeft(m(100000));  // the crowns as the bank credited them
  odfa.set("predmet", "Kunde GmbH");
  r.subjectLeft();
  // Moves the issue and journal dates to the 14th too. The customs date that follows moves just
  // the VAT date to the 12th, which is why the base row is dated the 14th and the split rows the
  // 12th.
  r.vatDateLeft(Date::ymd(2024, 3, 14));
  r.customsDateLeft(Date::ymd(2024, 3, 12));  // the split rows take the VAT date
  firm.dialogs.expect(kSplitQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  const ForeignSave saved = r.save(lines({{m(60000)}, {m(40000), "604.20"}}));
  ASSERT_TRUE(saved.stored.ok());
  EXPECT_TRUE(saved.posted);
  EXPECT_EQ(saved.splitLines, 2);
  // The first line is offered the whole 1000.00, the second the remaining 400.00. Once nothing
  // remains, no third line is asked for.
  EXPECT_EQ(proposed, (std::vector<Decimal>{m(100000), m(40000)}));
  // The debit offered is the revenue account that the base row credited, so the split moves the
  // amount on from there.
  EXPECT_EQ(proposedDebits, (std::vector<std::string>{"604.50", "604.50"}));
  using Rows = std::vector<std::vector<std::string>>;
  // The base row has no block, the split rows have block "2"; the shared vazkli ties all three to
  // the invoice. The 999 typed as the debit account appears nowhere.
  EXPECT_EQ(stored("denik", {"druhdok", "cisdokl", "datum", "castka", "md", "dal", "blok", "vazkli", "jmeno"}),
            (Rows{{"ID", "41", "", "1", "395", "604", "", "", ""},
                  {"OZ", "5", "14.03.2024", "1000", "311.50", "604.50", "", "K2 5", "ucetni"},
                  {"OZ", "5", "12.03.2024", "600", "604.50", "604.10", "2", "K2 5", "ucetni"},
                  {"OZ", "5", "12.03.2024", "400", "604.50", "604.20", "2", "K2 5", "ucetni"}}));
  // The last stored row is number 5, because the next one is prepared but not yet written.
  EXPECT_EQ(stored("odfa", {"porci", "mena", "kurz", "mencastka", "castka", "jmeno"}).back(),
            (std::vector<std::string>{"5", "EUR", "25.125", "40", "1000", "ucetni"}));
  // The next row of the run: pending, the next number, a foreign invoice again.
  EXPECT_EQ(saved.next, 6);
  EXPECT_TRUE(odfa.hasChanges());
  EXPECT_EQ(odfa.number("porci"), Decimal(6));
  EXPECT_EQ(trim(odfa.text("zpupla")), "U");
  EXPECT_EQ(trim(odfa.text("dphrozli")), "430");
  EXPECT_EQ(v.text("Qdruhdokl"), kForeignKind);
  EXPECT_EQ(v.text("Qcisdokl"), "6");
  EXPECT_EQ(v.number("Qcelkemz"), Decimal(0));
  r.leave();  // "Návrat" on the prepared row: it goes, the stored one stays
  // Numbers 3 and 5 remain; the pending 6 is gone.
  EXPECT_EQ(stored("odfa", {"porci"}).size(), 2u);
}

TEST_F(Foreign, ASplitThatOvershootsAsksAgainUntilCancelled) {
  prepared();
  ForeignRecording r(s, true);
  r.open();
  // The amount is put straight into the row and into Qcelkemz, as amountLeft and czkLeft, which
  // keep the two equal, are not called here.
  firm.table("odfa").set("castka", m(100000));
  s.values().set("Qcelkemz", m(100000));
  firm.dialogs.expect(kSplitQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  const ForeignSave saved = r.save(lines({{m(70000)}, {m(40000)}, {std::nullopt}}));
  EXPECT_EQ(saved.splitLines, 2);
  // 1000.00 less 700.00 leaves 300.00, and less 400.00 leaves -100.00. A remainder below zero is
  // offered like any other, so it takes "Storno" to end the split.
  EXPECT_EQ(proposed, (std::vector<Decimal>{m(100000), m(30000), m(-10000)}));
  // The ID row from the fixture, the base row and the two split lines.
  EXPECT_EQ(stored("denik", {"castka"}).size(), 4u);  // the cancelled line is not stored
}

TEST_F(Foreign, NoJournalRowWithoutPostingYetTheRowIsStoredAndTheNextPrepared) {
  struct Case {
    const char* what;
    bool invoicingOnly, advanceBlock, postAdvances;
    int option;
    bool posts;
  };
  // The last two cases differ in postAdvances alone: an advance block is posted when that is on,
  // even though the block is the same.
  const std::vector<Case> cases = {
      {"zápis jen do faktur", false, false, false, 2, false},
      {"invoicing only", true, false, false, 1, false},
      {"an advance block without posting advances", false, true, false, 1, false},
      {"an advance block posting advances", false, true, true, 1, true},
  };
  int number = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedValues& v = s.values();
    v.set("QJENFAK", c.invoicingOnly);
    v.set("QFAZDODE", c.postAdvances);
    db::Table& bloky = firm.table("bloky");
    bloky.goTop();
    // The recording goes by the current row of bloky, so the advance cases move it to 2Z.
    if (c.advanceBlock) bloky.skip(1);
    prepared(number);
    ForeignRecording r(s, true);
    r.open();
    // For invoicing only, open() itself has to choose 2, so the test leaves the value alone and
    // merely checks it.
    if (!c.invoicingOnly) v.set("Qnenulo", c.option);
    EXPECT_EQ(v.number("Qnenulo"), Decimal(c.invoicingOnly ? 2 : c.option));
    const std::size_t journalBefore = stored("denik", {"castka"}).size();
    // The question about splitting comes after a posting; answering no leaves the base row as the
    // single journal row added.
    if (c.posts) firm.dialogs.expect(kSplitQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    const ForeignSave saved = r.save(lines({}));
    EXPECT_TRUE(saved.stored.ok());
    EXPECT_EQ(saved.posted, c.posts);
    EXPECT_EQ(stored("denik", {"castka"}).size(), journalBefore + (c.posts ? 1 : 0));
    EXPECT_EQ(stored("odfa", {"porci"}).back(), std::vector<std::string>{std::to_string(number)});
    EXPECT_EQ(saved.next, number + 1);
    r.leave();
    // Each case leaves its invoice stored, so the next one needs the following number.
    ++number;
  }
}

TEST_F(Foreign, AnotherKindNumbersItsJournalRowsAndTheNextDocumentIsForeignAgain) {
  prepared();
  ForeignRecording r(s, true);
  r.open();
  // The journal number now follows the kind, 41 + 1 = 42, while the invoice itself stays number 5.
  r.kindLeft("ID");
  SharedValues& v = s.values();
  EXPECT_EQ(v.text("Qdruhdokl"), "ID  ");
  EXPECT_EQ(v.text("Qcisdokl"), "42");
  EXPECT_EQ(v.text("Qdal"), "604.60");
  firm.dialogs.expect(kSplitQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  ASSERT_TRUE(r.save(lines({})).stored.ok());
  EXPECT_EQ(stored("denik", {"druhdok", "cisdokl"}).back(), (std::vector<std::string>{"ID", "42"}));
  // The preparation of the next row brings the foreign kind and its accounts back, so ID holds for
  // one document only.
  EXPECT_EQ(v.text("Qdruhdokl"), kForeignKind);
  EXPECT_EQ(v.text("Qdal"), "604.50");  // the foreign kind's defaults again
  EXPECT_EQ(trim(firm.table("odfa").text("zpupla")), "U");
  r.leave();
}

TEST_F(Foreign, ACorrectionStoresTheBookRowOnlyAndLeavingKeepsAStoredRow) {
  db::Table& odfa = firm.table("odfa");
  odfa.goTop();
  ForeignRecording r(s, false);
  r.open();
  odfa.set("predmet", "Opraveno");
  const std::size_t journalBefore = stored("denik", {"castka"}).size();
  ASSERT_TRUE(r.save(lines({})).stored.ok());
  EXPECT_EQ(stored("odfa", {"predmet"}).front(), std::vector<std::string>{"Opraveno"});
  // A correction must not touch the journal, even though the book row it belongs to has changed.
  EXPECT_EQ(stored("denik", {"castka"}).size(), journalBefore);
  // "Návrat" on a stored row without amounts keeps it.
  odfa.set("castka", Decimal(0));
  // Committed first, so that leave() meets a stored row with no amount and not a pending one.
  ASSERT_TRUE(odfa.commit().ok);
  r.leave();
  EXPECT_EQ(stored("odfa", {"porci"}).size(), 1u);
}

TEST_F(Foreign, AnAddingSaveThatCannotBeStoredStoresNeitherTheRowNorItsBaseRow) {
  prepared();
  ForeignRecording r(s, true);
  r.open();
  firm.table("odfa").set("castka", m(100000));
  s.values().set("Qcelkemz", m(100000));
  // Only writes to the journal fail. The book could be written, so its row missing afterwards
  // shows that the two are stored together or not at all.
  firm.io = [](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && text::upper(path).ends_with("DENIK.DBF"))
      throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
  };
  firm.dialogs.expect("Není možné uložit soubor DENIK, 1002, Zápis selhal (" + (firm.dir.path() / "DENIK.dbf").string() +
                          ")",
                      Icon::Information, {kOk}, kOk);
  const ForeignSave failed = r.save(lines({}));
  EXPECT_FALSE(failed.stored.ok());
  EXPECT_FALSE(failed.posted);
  EXPECT_EQ(stored("odfa", {"porci"}).size(), 1u);
  EXPECT_EQ(stored("denik", {"castka"}).size(), 1u);
  EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(5));  // the row keeps what was typed
  // No journal row may stay pending after the failure, or the second save would write it along
  // with its own.
  EXPECT_FALSE(firm.table("denik").hasChanges());
  // Saved again once the journal can be written: one base row, not two.
  firm.io = nullptr;
  firm.dialogs.expect(kSplitQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  ASSERT_TRUE(r.save(lines({})).stored.ok());
  // The empty key is the fixture's ID row; the one after it is the single base row of invoice 5.
  EXPECT_EQ(stored("denik", {"vazkli"}), (std::vector<std::vector<std::string>>{{""}, {"K2 5"}}));
  r.leave();
}

}  // namespace

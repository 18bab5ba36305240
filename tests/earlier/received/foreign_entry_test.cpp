// The earlier foreign entry and edit of received invoices apart from its
// screen: its opening, the VAT kind an invoice opens with, the VAT date,
// the zero test of "Konec", and its two saves (adding and editing).
#include "earlier/received/foreign_entry.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "data/tables.h"
#include "earlier/received/earlier_entry.h"
#include "invoices/received/document_save.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/foreign_invoice.h"
#include "invoices/received/received_firm.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"

namespace obr::earlier::received {
namespace {

namespace rec = invoices::received;

// Runs the earlier foreign entry of received invoices without its screen, for adding and for
// editing. prepare() appends an invoice of block 2 to dofa, gives it a VAT kind and opens it,
// which loads the accounts into the shared values; amounts() then fills the bands and the entry
// state that saveForeignEntry books into denik. With qpridej off the same opening serves an edit,
// and saveForeignEdit stores the invoice but leaves the journal alone. After an adding save dofa
// stands on the next, still pending invoice, so the tests revert it before they go on.
class EarlierForeignEntry : public ::testing::Test {
 protected:
  EarlierForeignEntry() {
    firm.entrySettings();
    v().set("Qprcifak", 1);
    firm.table("dphroz2");
    firm.add("doklady", {{{"druh", "DZ  "}, {"pmd", "131.00"}, {"pdal", "321.10"}, {"pmddph", "343.30"},
                          {"pdaldph", "343.31"}},
                         {{"druh", "HP  "}, {"pmd", "501.00"}, {"pdal", "211.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "211.00"}}});
    // The block's accounts all differ from those of the kinds, so a test notices if the opening
    // takes one of them.
    firm.add("bloky", {{{"blok", "2"}, {"zavimp", "325.00"}, {"dpnimp", "343.50"}, {"dpvimp", "343.51"}}});
    // 21500 units with three decimals make a rate of 21.500.
    firm.add("kurz", {{{"mena", "USD"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::fromUnits(21500, 3)}}});
  }

  SharedValues& v() { return s.values(); }
  db::Table& dofa() { return firm.table("dofa"); }

  // A new invoice as the foreign tab's "Přidat " prepares it, and the screen's opening on it.
  rec::NewInvoice prepare() {
    v().set("Qblok", std::string("2"));
    // A function that returns a value cannot use ASSERT_TRUE. A missing invoice is therefore only
    // recorded as a failure, and value_or below keeps the empty optional from being read.
    const std::optional<rec::NewInvoice> n = rec::appendEarlierForeignInvoice(s, dofa(), {});
    EXPECT_TRUE(n.has_value());
    openingForeignVatKind(firm.table("dphroz2"), dofa());
    openForeignDocument(s, dofa(), firm.table("doklady"));
    v().set("Qucel", std::string("Dovoz"));
    return n.value_or(rec::NewInvoice{});
  }

  // The bases and VATs of the bands, the totals as the screen shows them.
  void amounts(Decimal basic, Decimal basicVat, Decimal reduced, Decimal reducedVat, Decimal secondVat) {
    dofa().set("castka23", basic);
    dofa().set("cast23jcd", basicVat);
    dofa().set("castka5", reduced);
    dofa().set("cast5jcd", reducedVat);
    dofa().set("castnjcd", secondVat);
    dofa().set("vars", std::string("INV-7"));
    // Comes after the fields above, because selfAssessedAmounts works from the bases and VATs
    // already in the row.
    e = rec::selfAssessedEntry();
    rec::selfAssessedAmounts(v(), dofa(), e);
  }

  // A field of the journal rows of a link key, in entry order.
  std::vector<std::string> rowsOf(const std::string& key, const char* field) {
    // Only the stored key is trimmed, so the key asked for must come without outer blanks. The
    // base row is entered first, which lets the tests take index 0 for it and 1 for the VAT row.
    std::vector<std::string> out;
    db::Table& denik = firm.table("denik");
    for (bool more = denik.goTop(); more && !denik.eof(); more = denik.skip(1))
      if (text::trim(denik.text("vazkli")) == key)
        out.emplace_back(std::string(field) == "castka" ? denik.number(field).format(2, false)
                                                        : std::string(text::trim(denik.text(field))));
    return out;
  }

  test::ReceivedFirm firm;
  Session& s = firm.s;
  rec::EntryState e;
};

TEST_F(EarlierForeignEntry, TheOpeningTakesTheKindsFourAccountsAndTheLinkKeyOfTheInvoiceEdited) {
  v().set("qfirma", std::string("Pekárna Novák"));
  // Accounts left over from earlier work; the opening has to replace both.
  v().set("Qmd", std::string("999.00"));
  v().set("Qgdal", std::string("999.00"));
  const rec::NewInvoice n = prepare();
  EXPECT_EQ(v().text("Qblok"), "2");
  // The kind's accounts: neither the opener's nor the block's credit.
  EXPECT_EQ(text::trim(v().text("Qmd")), "131.00");
  EXPECT_EQ(text::trim(v().text("Qdal")), "321.10");
  EXPECT_EQ(text::trim(v().text("Qgmd")), "343.30");
  EXPECT_EQ(text::trim(v().text("Qgdal")), "343.31");
  EXPECT_EQ(v().text("Qcisdokl"), "     1");
  // While adding, the shared link key stays blank at its full width of 15, although the new
  // invoice already has a key in n.linkKey.
  EXPECT_EQ(v().text("Qvazkli"), std::string(15, ' '));
  EXPECT_EQ(v().number("Qnenulo"), Decimal(1));
  EXPECT_EQ(foreignCaption(v()), kForeignInvoiceCaption + std::string(10, ' ') + "Pekárna Novák");
  // The caption follows the kind in the shared values at once; the accounts follow when the
  // document is opened again.
  v().set("Qdruhdokl", std::string("HP"));
  EXPECT_EQ(foreignCaption(v()).substr(0, kCashCaption.size()), kCashCaption);
  openForeignDocument(s, dofa(), firm.table("doklady"));
  EXPECT_EQ(text::trim(v().text("Qdal")), "211.00");

  // Editing: the invoice's link key for "Opravit zápis v deníku"; an invoicing-only user books only.
  v().set("qpridej", false);
  v().set("QJENFAK", true);
  openForeignDocument(s, dofa(), firm.table("doklady"));
  EXPECT_EQ(v().text("Qvazkli"), n.linkKey);
  EXPECT_EQ(v().number("Qporci"), Decimal(1));
  EXPECT_EQ(v().number("Qnenulo"), Decimal(2));
}

TEST_F(EarlierForeignEntry, AnEmptyKindOpensAsTheFirstThirdCountryKindAnyOtherStays) {
  prepare();
  // prepare() has already filled the kind, so each pass puts its own value back first. Only the
  // empty one is replaced; 320 and 341 stay as they are.
  for (auto [stored, opened] : {std::pair{"", "340"}, std::pair{"320", "320"}, std::pair{"341", "341"}}) {
    SCOPED_TRACE(stored);
    dofa().set("dphrozli", std::string(stored));
    openingForeignVatKind(firm.table("dphroz2"), dofa());
    EXPECT_EQ(text::trim(dofa().text("dphrozli")), opened);
  }
}

TEST_F(EarlierForeignEntry, TheVatDateGivesTheDateReceivedAndLeavesTheControlStatementDate) {
  prepare();
  // A date unlike the VAT date, so that copying the VAT date here too would show.
  dofa().set("datkh", Date::ymd(2024, 1, 31));
  dofa().set("datum", Date::ymd(2024, 3, 4));
  foreignVatDateLeft(v(), dofa());
  EXPECT_EQ(dofa().date("datvy"), Date::ymd(2024, 3, 4));
  EXPECT_EQ(v().date("ZDATUM"), Date::ymd(2024, 3, 4));
  EXPECT_EQ(dofa().date("datkh"), Date::ymd(2024, 1, 31));
}

TEST_F(EarlierForeignEntry, KonecDropsOnlyARowWithoutAnyAmountTheVatForDeductionIncluded) {
  prepare();
  EXPECT_TRUE(emptyForeignDocument(dofa()));
  // Each field is set alone and zeroed again, so every one of them must keep the row by itself:
  // VAT of two bands, domestic VAT, duty and the exempt base.
  for (const char* f : {"cast23jcd", "castnjcd", "dandphn", "dclo", "castka"}) {
    SCOPED_TRACE(f);
    dofa().set(f, Decimal(5));
    EXPECT_FALSE(emptyForeignDocument(dofa()));
    dofa().set(f, Decimal(0));
  }
}

TEST_F(EarlierForeignEntry, TheSaveWritesTheBaseRowAndAVatRowWhenThereIsVatAndPreparesTheNextWithoutCurrency) {
  struct Case {
    Decimal basicVat, reducedVat, secondVat;
    std::vector<std::string> amounts;
  };
  // The bases are 1000 + 150 in each case. VAT of 210 + 22.50 gives a second row of 232,50; with
  // no VAT in any band there is no second row.
  const Case cases[] = {{Decimal(210), Decimal::fromUnits(2250, 2), Decimal(0), {"1150,00", "232,50"}},
                        {Decimal(0), Decimal(0), Decimal(0), {"1150,00"}},
                        // The VAT of the second reduced band alone is posted too.
                        {Decimal(0), Decimal(0), Decimal(10), {"1150,00", "10,00"}}};
  for (const Case& c : cases) {
    prepare();
    amounts(Decimal(1000), c.basicVat, Decimal(150), c.reducedVat, c.secondVat);
    // The journal date shown is informative: the rows are dated with the VAT date.
    dofa().set("datum", Date::ymd(2024, 3, 4));
    v().set("ZDATUM", Date::ymd(2024, 2, 1));
    const rec::SaveResult r = saveForeignEntry(s, dofa(), {.entry = e, .proposedNumber = 1}, {});
    ASSERT_TRUE(r.ok);
    firm.table("denik").scan([&](db::Table& t) {
      if (text::trim(t.text("vazkli")) == r.linkKey) EXPECT_EQ(t.date("datum"), Date::ymd(2024, 3, 4));
    });
    EXPECT_EQ(rowsOf(r.linkKey, "castka"), c.amounts);
    EXPECT_EQ(rowsOf(r.linkKey, "md")[0], "131.00");
    if (c.amounts.size() == 2) {
      EXPECT_EQ(rowsOf(r.linkKey, "md")[1], "343.30");
      EXPECT_EQ(rowsOf(r.linkKey, "dal")[1], "343.31");
      EXPECT_EQ(rowsOf(r.linkKey, "datum")[1], rowsOf(r.linkKey, "datum")[0]);
    }
    // Qdph sums the basic and the first reduced band only: 232.50 in the first case, but 0 in the
    // third, where the journal has a VAT row of 10,00.
    EXPECT_EQ(v().number("Qdph"), c.basicVat + c.reducedVat);
    EXPECT_EQ(text::trim(v().text("Qdphroz")), "340");
    // The invoice is stored; the next one waits for its currency and kind.
    db::Table& t = dofa();
    // dofa has moved on to the next invoice, which exists only in the buffer; the revert at the
    // end of the pass drops it and leaves the saved one.
    EXPECT_TRUE(t.rowChanged());
    EXPECT_EQ(t.number("porci"), Decimal(r.nextNumber));
    EXPECT_EQ(text::trim(t.text("mena")), "");
    EXPECT_TRUE(t.number("kurz").isZero());
    EXPECT_TRUE(t.date("datkh").isEmpty());
    EXPECT_EQ(text::trim(t.text("dphrozli")), "");
    t.revert();
  }
  // Reads the file again: three passes must have left just the three saved invoices, numbered on
  // although the proposed number passed in was 1 each time.
  dofa().refresh();
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(firm.shown("dofa", "jmeno"), (std::vector<std::string>(3, "NOVAK")));
}

TEST_F(EarlierForeignEntry, TheAmountInTheCurrencyIsKeptForCrownsToo) {
  prepare();
  dofa().set("mena", std::string("CZK"));
  dofa().set("kurz", Decimal(1));
  dofa().set("mencastka", Decimal(1000));
  amounts(Decimal(1000), Decimal(210), Decimal(0), Decimal(0), Decimal(0));
  ASSERT_TRUE(saveForeignEntry(s, dofa(), {.entry = e, .proposedNumber = 1}, {}).ok);
  // Drops the next invoice the save has prepared, so that the amount checked is the stored one.
  dofa().revert();
  dofa().refresh();
  EXPECT_EQ(firm.numbers("dofa", "mencastka"), (std::vector<long long>{1000}));
}

TEST_F(EarlierForeignEntry, AnEditIsStoredAsItStandsAndOneThatCannotBeStoredStaysPending) {
  prepare();
  amounts(Decimal(1000), Decimal(210), Decimal(0), Decimal(0), Decimal(0));
  const rec::SaveResult first = saveForeignEntry(s, dofa(), {.entry = e, .proposedNumber = 1}, {});
  ASSERT_TRUE(first.ok);
  dofa().revert();
  // Back from the dropped next invoice to the stored one, which is the row to edit.
  ASSERT_TRUE(dofa().goTop());
  db::Table& denik = firm.table("denik");
  const std::vector<std::string> journalBefore = firm.shown("denik", "castka");
  // The time stamp and the name NOVAK belong to the adding. The edit runs as another user, so
  // stamping the row anew would change the name.
  const std::string when = dofa().get("kdy").text();

  v().set("qpridej", false);
  v().set("qloginjm", std::string("SVOBODA"));
  dofa().set("predmet", std::string("Dovoz strojů"));
  dofa().set("cast23jcd", Decimal(200));
  ASSERT_TRUE(saveForeignEdit(s, dofa()));
  EXPECT_FALSE(dofa().hasChanges());
  // The VAT shown is worked out again from the edited 200, while the journal keeps the 210 booked
  // at the adding.
  EXPECT_EQ(v().number("Qdph"), Decimal(200));
  {
    // A separate workspace sees only what is in the file, so this proves the edit was written and
    // not just held in dofa's buffer.
    db::Workspace ws;
    db::Table& book = ws.open(dofa().fileName(), "book");
    ASSERT_TRUE(book.goTop());
    EXPECT_EQ(text::trim(book.text("predmet")), "Dovoz strojů");
    EXPECT_EQ(text::trim(book.text("jmeno")), "NOVAK");
    EXPECT_EQ(book.get("kdy").text(), when);
  }
  denik.refresh();
  EXPECT_EQ(firm.shown("denik", "castka"), journalBefore);

  // Another workstation whose every write of the book fails keeps the edit pending.
  const std::string bookFile = dofa().fileName();
  db::WorkspaceOptions failing;
  // Only writes to the book fail; reads and the other files work, so the other workstation can
  // open the invoice and change it. The path is captured by value, as the hook lives on in that
  // workstation's session.
  failing.hook = [bookFile](db::IoPoint point, const std::string& path) {
    if (point == db::IoPoint::Write && path == bookFile)
      throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  test::ScriptedDialogs dialogs;
  const std::unique_ptr<Session> other = firm.workstation(dialogs, std::move(failing));
  // The other session has shared values of its own, so editing has to be switched on there again.
  other->values().set("qpridej", false);
  db::Table& theirs = data::firmTable(*other, "dofa");
  ASSERT_TRUE(theirs.goTop());
  theirs.set("predmet", std::string("Jiný"));
  // The failed write is reported first, with the error text and the path, and then the notice that
  // the document was not saved.
  dialogs.expect("Není možné uložit soubor DOFA, 1002, Simulovaná chyba zápisu (" + bookFile + ")", Icon::Information,
                 {kOk}, kOk);
  dialogs.expect(rec::kNotSaved, Icon::Information, {kOk}, kOk);
  EXPECT_FALSE(saveForeignEdit(*other, theirs));
  // The typed text stays in the buffer, so the user can try again or give it up, while the file
  // keeps the first edit.
  EXPECT_TRUE(theirs.rowChanged());
  EXPECT_EQ(text::trim(theirs.text("predmet")), "Jiný");
  dofa().refresh();
  ASSERT_TRUE(dofa().goTop());
  EXPECT_EQ(text::trim(dofa().text("predmet")), "Dovoz strojů");
}

}  // namespace
}  // namespace obr::earlier::received

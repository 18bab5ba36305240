// "Konec" of the issuing form: what a document stores (header, lines, book
// row, quick-posting rows, cash-book row) and what "No" leaves, the
// hand-over to the recording forms, the correction variants, the cash
// book's numbers (also for two processes at once) and a failing write that
// stores nothing. The documents are prepared as the register prepares them.

#include "invoices/issuing/closing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "invoices/issued/recording.h"
#include "invoices/issuing/issuing_firm.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/child_process.h"

using namespace obr;
using namespace obr::invoices;
using test::money;

namespace {

// Passed as the last argument where an information box is expected; the box for a failed table
// write is expected without it.
const std::string kInfo = "Informace, stiskněte OK ...";
// The link key ties header, lines, book row and journal rows of the tested document together. Rows
// carrying another key, such as "K00000009 9", stand for somebody else's document and have to
// survive.
const std::string kKey = "K00000001 17";
using Rows = std::vector<std::vector<std::string>>;

// Character fields come back padded to their width, for example "OZ  " or "    42", so stored text
// is trimmed before it is compared.
std::string trim(std::string_view s) { return std::string(text::trim(s)); }

// Turns a field of whatever type into text, so that a whole row compares as strings: money(100000)
// reads "1000", a rate "25.125", an empty date or an unhandled type "". Padding is lost on both
// sides; a test that cares about alignment has to read the field itself.
std::string shown(const db::Value& v) {
  if (v.isNumber()) return v.number().toString(-1);
  if (v.isDate()) return v.date().isEmpty() ? std::string() : v.date().format();
  if (v.isDateTime()) return v.dateTime().format();
  if (v.isText()) return trim(v.text());
  if (v.isLogical()) return v.logical() ? "T" : "F";
  return std::string();
}

// A document of the register being closed: invoice 17 of block "1" with its
// header; the kinds' accounts, the block's output-VAT account, a customer.
class Document : public test::IssuingFirm {
 public:
  // Pass false for a correction. The defaults are crowns at rate 1 with quick posting on; a test
  // overrides single shared values before it calls the closing. The constructor checks with EXPECT
  // because gtest's ASSERT macros return from the function and do not compile in a constructor.
  explicit Document(bool newDocument = true) : IssuingFirm(newDocument) {
    SharedValues& v = s.values();
    v.set("qloginjm", std::string("ucetni"));
    v.set("Qrzapfak", true);
    v.set("Qmena", std::string("CZK"));
    v.set("Qkurzh", 1);
    v.set("QFAKVKC", 1);
    for (const char* alias : {"faktury2", "poklad", "bpokl"}) table(alias);
    // One row per kind the tests reach: FO for an ordinary invoice, HV for a cash document, OZ for
    // a foreign block. The first pair of accounts is for the base, the second for the VAT; OZ has
    // no VAT pair.
    add("doklady", {{{"druh", "FO"}, {"pmd", "311"}, {"pdal", "602"}, {"pmddph", "311"}, {"pdaldph", "343.00"}},
                    {{"druh", "HV"}, {"pmd", "211"}, {"pdal", "602"}, {"pmddph", "211"}, {"pdaldph", "343.00"}},
                    {{"druh", "OZ"}, {"pmd", "311.50"}, {"pdal", "604.50"}}});
    add("bloky", {{{"blok", "Z"}, {"zaloha", true}}});
    db::Table& bloky = table("bloky");
    bloky.goTop();
    // Differs on purpose from the kinds' 343.00, so a journal row shows whether the VAT account
    // came from the block or from the kind.
    bloky.set("dpvimp", "343.20");
    EXPECT_TRUE(bloky.commit().ok);
    bloky.goTop();
    db::Table& h = header();
    h.goTop();
    h.set("o_nazev", "Odběratel a.s.");
    h.set("o_dico", "CZ12345678");
    h.set("cdodav", "D-77");
    h.set("datspl", Date::ymd(2024, 3, 29));
    EXPECT_TRUE(h.commit().ok);
    book().goTop();
    // Read from the current book row, hence the goTop just before it.
    v.set("Qvazkli", book().text("vazkli"));
  }

  // The document's block (and kind of book row), as the register makes it.
  void inBlock(const char* block, const char* zpupla = "U") {
    book().set("blok", block);
    book().set("zpupla", zpupla);
    ASSERT_TRUE(book().commit().ok);
    db::Table& bloky = table("bloky");
    ASSERT_TRUE(bloky.locate([&](const db::Row& r) { return trim(r.text(r.structure().indexOf("blok"))) == block; }));
  }

  // Reads through a workspace of its own, opened on the files, so it sees what was written to disk
  // and not the changes still buffered in the session under test. Rows come in scan order, which
  // the expected lists rely on.
  Rows stored(const std::string& alias, std::vector<const char*> fields) {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(alias), dir.path()), "r");
    Rows out;
    t.scan([&](db::Table& r) {
      std::vector<std::string> row;
      for (const char* f : fields) row.push_back(shown(r.get(f)));
      out.push_back(row);
    });
    return out;
  }
  std::vector<std::string> bookRow(std::vector<const char*> fields) {
    const Rows rows = stored("odfa", fields);
    // Without a book row the result is an empty list, so the comparison fails with a readable
    // message instead of reading a row that is not there.
    return rows.empty() ? std::vector<std::string>{} : rows.front();
  }
};

// The first flag chooses the cash wording, the second new against corrected: (true, false) asks
// about a corrected cash invoice.
TEST(Closing, TheQuestions) {
  EXPECT_EQ(closingQuestion(false, true), " Chceš zapsat novou fakturu? ");
  EXPECT_EQ(closingQuestion(false, false), " Chceš zapsat opravenou fakturu? ");
  EXPECT_EQ(closingQuestion(true, true), " Chceš zapsat novou hot.fakturu? ");
  EXPECT_EQ(closingQuestion(true, false), " Chceš zapsat opravenou hot.fakturu? ");
}

TEST(Closing, QuickPostingStoresTheBookRowAndTwoJournalRows) {
  struct Case {
    const char* what;
    const char* vatKind;
    bool blockVatAccount;
    std::vector<std::string> vatRow;  // md, dal
  };
  // The base row is 311/602 in all three cases and only the VAT row varies. Kind "428" replaces
  // the debit 311 by 343.10 but keeps the block's credit 343.20; with the block's account blank,
  // the credit falls back to 343.00 of kind FO.
  const std::vector<Case> cases = {
      {"the block's output-VAT account", "", true, {"311", "343.20"}},
      {"the reverse charge debits 343.10", "428", true, {"343.10", "343.20"}},
      {"no block account: the kind's", "", false, {"311", "343.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document d;
    if (!c.blockVatAccount) {
      db::Table& bloky = d.table("bloky");
      bloky.set("dpvimp", "");
      ASSERT_TRUE(bloky.commit().ok);
      bloky.goTop();
    }
    d.book().set("dphrozli", c.vatKind);
    d.book().set("stredisko", "S1");
    // Amounts are given in hundredths: 1000.00 net and 1210.00 gross at 21 %, which leaves the 210
    // expected as VAT below.
    d.addLine("Zboží", money(100000), money(121000), 21);
    const ClosingResult r = storeClosing(d.s, true);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.handOver, HandOver::None);
    EXPECT_TRUE(r.posted);
    // Several values are carried over from elsewhere: the header's "CZ12345678" is split into
    // state "CZ" and number "12345678", the user is the login name, and the time is that of the
    // firm's fixed clock.
    EXPECT_EQ(d.bookRow({"porci", "castka23", "dandph23", "vars", "evidcislo", "predmet", "datspl", "kstatu", "dic",
                         "dodlist", "mena", "kurz", "jmeno", "kdy"}),
              (std::vector<std::string>{"17", "1000", "210", "17/24", "17/24", "Odběratel a.s.", "29.03.2024", "CZ",
                                        "12345678", "D-77", "CZK", "1", "ucetni", "15.03.2024 10:30:00"}));
    // The base row comes before the VAT row, and both carry the document's key, number and centre.
    EXPECT_EQ(d.stored("denik", {"castka", "md", "dal", "popis", "druhdok", "cisdokl", "datum", "stredisko", "blok",
                                 "vars", "vazkli"}),
              (Rows{{"1000", "311", "602", "Odběratel a.s.", "FO", "17", "15.03.2024", "S1", "1", "17/24", kKey},
                    {"210", c.vatRow[0], c.vatRow[1], "DPH na výstupu", "FO", "17", "15.03.2024", "S1", "1", "17/24",
                     kKey}}));
    EXPECT_EQ(d.stored("faktury2", {"text", "vazkli"}), (Rows{{"Zboží", kKey}}));
    EXPECT_EQ(d.s.values().text("qblok"), d.book().text("blok"));
  }
}

TEST(Closing, NoJournalRowsWhereTheDocumentIsNotPosted) {
  struct Case {
    const char* what;
    int qmain;
    const char* block;
    bool invoicingOnly, postAdvances;
    std::vector<std::string> book;  // castka23, dandph23, castka
    Rows journal;                   // castka, md
  };
  // Leaving out the journal does not empty the book row: the first two cases still record 1000 and
  // 210. The maker's advance puts the gross 1210 into castka instead, with zero base and VAT, and
  // so gets a single journal row.
  const std::vector<Case> cases = {
      {"invoicing only", 0, "1", true, false, {"1000", "210", "0"}, {}},
      {"an advance block without posting advances", 0, "Z", false, false, {"1000", "210", "0"}, {}},
      {"an advance block posting advances", 0, "Z", false, true, {"1000", "210", "0"},
       {{"1000", "311"}, {"210", "311"}}},
      {"the maker's advance: no VAT, one base row", kCustomerVorn, "Z", false, true, {"0", "0", "1210"},
       {{"1210", "311"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document d;
    d.s.values().set("qmain", c.qmain);
    d.s.values().set("QJENFAK", c.invoicingOnly);
    d.s.values().set("QFAZDODE", c.postAdvances);
    d.inBlock(c.block);
    d.addLine("Záloha", money(100000), money(121000), 21);
    const ClosingResult r = storeClosing(d.s, true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(d.bookRow({"castka23", "dandph23", "castka"}), c.book);
    EXPECT_EQ(d.stored("denik", {"castka", "md"}), c.journal);
  }
}

TEST(Closing, ACorrectionStoresExactlyTheWorkTablesLinesInItsOrder) {
  Document d(false);
  // The lines stored earlier: three of this document and one of another, which the correction must
  // not touch.
  d.add("faktury2", {{{"text", "první"}, {"vazkli", kKey}, {"cena", money(100)}},
                     {{"text", "druhý"}, {"vazkli", kKey}},
                     {{"text", "třetí"}, {"vazkli", kKey}},
                     {{"text", "cizí"}, {"vazkli", "K00000009 9"}}});
  // The work table holds the lines in reverse order and with a recid of 55, so the check below can
  // tell rewritten lines from old ones left in place.
  for (const char* text : {"třetí", "druhý", "první"}) {
    d.addLine(text, money(10000), money(12100), 21);
    d.lines().set("recid", 55);
  }
  d.lines().goTop();
  d.lines().skip(1);
  d.lines().deleteRow();  // "Zrušit" on the second line
  const ClosingResult r = storeClosing(d.s, false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.handOver, HandOver::Correction);
  // The other document's line stays, the old three are gone, and the two remaining work lines
  // follow in work-table order with recid back at 0.
  EXPECT_EQ(d.stored("faktury2", {"text", "vazkli", "recid"}),
            (Rows{{"cizí", "K00000009 9", "0"}, {"třetí", kKey, "0"}, {"první", kKey, "0"}}));
  // Two lines of 100 with 21 VAT each give 200 and 42; the deleted line does not count.
  EXPECT_EQ(d.bookRow({"castka23", "dandph23"}), (std::vector<std::string>{"200", "42"}));
  EXPECT_FALSE(d.s.values().logical("Qpridej"));
  EXPECT_TRUE(d.stored("denik", {"castka"}).empty());  // the correction form posts, not the closing
}

TEST(Closing, NoLeavesANewDocumentWithoutBookRowAndACorrectionAsItWas) {
  {
    SCOPED_TRACE("a new document");
    Document d;
    d.addLine("Zboží", money(100000), money(121000), 21);
    // Left uncommitted: the name must return to the stored one. The header row itself was stored
    // before the closing and therefore remains, while the book row is removed.
    d.header().set("o_nazev", "Změněno");
    discardClosing(d.s, true);
    EXPECT_TRUE(d.stored("odfa", {"porci"}).empty());
    EXPECT_TRUE(d.stored("faktury2", {"text"}).empty());
    EXPECT_EQ(d.stored("faktury", {"porcislo", "o_nazev"}), (Rows{{"17", "Odběratel a.s."}}));
  }
  {
    SCOPED_TRACE("a correction without amounts");
    Document d(false);
    d.add("faktury2", {{{"text", "první"}, {"vazkli", kKey}}});
    d.book().set("predmet", "Změněno");
    discardClosing(d.s, false);
    EXPECT_EQ(d.stored("odfa", {"porci", "predmet"}), (Rows{{"17", ""}}));
    EXPECT_EQ(d.stored("faktury2", {"text"}), (Rows{{"první"}}));
  }
  {
    SCOPED_TRACE("a new cash document whose header came uncommitted");
    Document d;
    // Replaces the stored header by one that exists only in the buffer. Discarding must drop that
    // row altogether, in contrast to the first case, where a stored header stays.
    d.header().deleteRow();
    ASSERT_TRUE(d.header().commit().ok);
    d.header().appendBlank();
    d.header().set("vazkli", kKey);
    d.header().set("porcislo", 17);
    discardClosing(d.s, true);
    EXPECT_TRUE(d.stored("faktury", {"porcislo"}).empty());
    EXPECT_TRUE(d.stored("odfa", {"porci"}).empty());
  }
}

TEST(Closing, ACorrectionUnderTheInvoiceFileSettingStoresHeaderAndLinesOnly) {
  Document d(false);
  d.s.values().set("QJENSFA", true);
  // Former amounts, committed together with a journal row of 500. The new line totals 1000, so an
  // unwanted update of the book or the journal would show.
  d.book().set("castka23", money(50000));
  ASSERT_TRUE(d.book().commit().ok);
  d.add("denik", {{{"castka", money(50000)}, {"md", "311"}, {"vazkli", kKey}}});
  d.addLine("Zboží", money(100000), money(121000), 21);
  d.header().set("o_nazev", "Opraveno");
  // A buffered edit of the book row. Only header and lines are stored here, so predmet must still
  // be empty on disk afterwards.
  d.book().set("predmet", "z formuláře");
  const ClosingResult r = storeClosing(d.s, false);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.fileOnly);
  EXPECT_EQ(r.handOver, HandOver::None);
  EXPECT_EQ(d.stored("faktury", {"o_nazev"}), (Rows{{"Opraveno"}}));
  EXPECT_EQ(d.stored("faktury2", {"text"}), (Rows{{"Zboží"}}));
  EXPECT_EQ(d.bookRow({"castka23", "predmet"}), (std::vector<std::string>{"500", ""}));
  EXPECT_EQ(d.stored("denik", {"castka"}), (Rows{{"500"}}));
  // At kruv the setting does not hold: the correction goes to the correction form.
  Document k(false);
  k.s.values().set("QJENSFA", true);
  k.s.values().set("qmain", kCustomerKruv);
  k.addLine("Zboží", money(100000), money(121000), 21);
  EXPECT_EQ(storeClosing(k.s, false).handOver, HandOver::Correction);
}

TEST(Closing, ADocumentTotallingZeroStoresHeaderAndLinesAndRecordsNothing) {
  {
    SCOPED_TRACE("a correction keeps its former amounts");
    Document d(false);
    // The former 500 and 105 are committed first; a zero total must not overwrite them with zeros.
    d.book().set("castka23", money(50000));
    d.book().set("dandph23", money(10500));
    ASSERT_TRUE(d.book().commit().ok);
    d.addLine("Text", 0, 0, 21);
    d.header().set("o_nazev", "Opraveno");
    const ClosingResult r = storeClosing(d.s, false);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.handOver, HandOver::None);
    EXPECT_EQ(d.stored("faktury", {"o_nazev"}), (Rows{{"Opraveno"}}));
    EXPECT_EQ(d.stored("faktury2", {"text"}), (Rows{{"Text"}}));
    EXPECT_EQ(d.bookRow({"castka23", "dandph23"}), (std::vector<std::string>{"500", "105"}));
  }
  {
    SCOPED_TRACE("a new document");
    Document d;
    d.addLine("Text", 0, 0, 21);
    const ClosingResult r = storeClosing(d.s, true);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.posted);
    EXPECT_EQ(d.stored("faktury2", {"text"}), (Rows{{"Text"}}));
    EXPECT_EQ(d.bookRow({"castka23", "dandph23"}), (std::vector<std::string>{"0", "0"}));
    EXPECT_TRUE(d.stored("denik", {"castka"}).empty());
  }
}

TEST(Closing, ANewDocumentsNumberAnotherUserStoredMeanwhileIsRefused) {
  Document d;
  // Same number, block and kind of row as the tested document but another key, as if a second user
  // had stored it in the meantime.
  d.add("odfa", {{{"porci", 17}, {"blok", "1"}, {"zpupla", "U"}, {"vazkli", "K00000002 17"}}});
  // Back to the document's own row, since the closing works on the current book row.
  d.book().goTop();
  d.addLine("Zboží", money(100000), money(121000), 21);
  d.dialogs.expect(numberTakenMessage(17, "1"), Icon::Information, {kOk}, kOk, kInfo);
  const ClosingResult r = storeClosing(d.s, true);
  EXPECT_EQ(r.outcome, ClosingResult::Outcome::Failed);
  EXPECT_TRUE(d.stored("faktury2", {"text"}).empty());
  EXPECT_TRUE(d.stored("denik", {"castka"}).empty());
  // Both book rows remain, and the refused document's amounts were not filled in.
  EXPECT_EQ(d.stored("odfa", {"castka23"}), (Rows{{"0"}, {"0"}}));
}

TEST(Closing, WithoutAHeaderNothingIsStoredAndTheFormStays) {
  Document d;
  // The header now carries a foreign key, so none belongs to the document. That is reported as
  // NoHeader, not as Failed, and the book row keeps its zero amounts.
  d.header().set("vazkli", "K00000009 9");
  ASSERT_TRUE(d.header().commit().ok);
  d.addLine("Zboží", money(100000), money(121000), 21);
  d.dialogs.expect(kNoHeader, Icon::Information, {kOk}, kOk, kInfo);
  const ClosingResult r = storeClosing(d.s, true);
  EXPECT_EQ(r.outcome, ClosingResult::Outcome::NoHeader);
  EXPECT_TRUE(d.stored("faktury2", {"text"}).empty());
  EXPECT_EQ(d.bookRow({"castka23"}), (std::vector<std::string>{"0"}));
}

TEST(Closing, ADocumentInEuroFromTheDomesticPageRecordsItsCurrency) {
  Document d;
  SharedValues& v = d.s.values();
  v.set("Qmena", std::string("EUR"));
  v.set("Qkurzh", Decimal::fromUnits(25125, 3));
  v.set("QFAKVKC", 2);  // lines in euros
  d.addLine("Služba", money(10000), money(12100), 21);
  const ClosingResult r = storeClosing(d.s, true);
  ASSERT_TRUE(r.ok());
  // Guards the comparison below: if the total in euros were zero, a book row that never received
  // it would match as well.
  ASSERT_FALSE(v.number("QCELKEZC").isZero());
  EXPECT_EQ(d.bookRow({"mena", "kurz", "mencastka"}),
            (std::vector<std::string>{"EUR", "25.125", v.number("QCELKEZC").toString(-1)}));
}

TEST(Closing, AForeignBlockHandsOverToTheForeignFormAlsoForACashDocument) {
  for (const char* zpupla : {"U", "H"}) {
    SCOPED_TRACE(zpupla);
    Document d;
    // Cash entries are switched on and block "2" has a register, so the missing entry for "H" can
    // only come from the foreign hand-over.
    d.s.values().set("Qucetpok", true);
    d.add("bpokl", {{{"upok", "P2"}, {"blok", "2"}, {"ucet", "211"}, {"dal", "602"}}});
    d.inBlock("2", zpupla);
    d.s.values().set("Qmena", std::string("EUR"));
    d.s.values().set("Qkurzh", Decimal::fromUnits(25125, 3));
    d.s.values().set("QFAKVKC", 2);
    d.addLine("Export", money(100000), money(100000), 0);
    const ClosingResult r = storeClosing(d.s, true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.handOver, HandOver::Foreign);
    EXPECT_FALSE(r.cashEntry);
    EXPECT_EQ(d.s.values().text("Qdruhdokl"), "OZ  ");
    EXPECT_EQ(d.s.values().text("Qcisdokl"), "17");
    EXPECT_EQ(d.bookRow({"mencastka", "predmet", "datspl"}),
              (std::vector<std::string>{"1000", "Odběratel a.s.", "29.03.2024"}));
    EXPECT_TRUE(d.stored("denik", {"castka"}).empty());
    EXPECT_TRUE(d.stored("poklad", {"cislo"}).empty());
  }
}

TEST(Closing, WithoutQuickPostingTheRecordingFormTakesOverAndTheCashEntryFollows) {
  Document d;
  d.s.values().set("Qrzapfak", false);
  d.s.values().set("Qucetpok", true);
  d.add("bpokl", {{{"upok", "P1"}, {"blok", "1"}, {"ucet", "211"}, {"dal", "602"}}});
  d.inBlock("1", "H");
  d.addLine("Zboží", money(100000), money(121000), 21);
  const ClosingResult r = storeClosing(d.s, true);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.handOver, HandOver::Recording);
  EXPECT_TRUE(r.cashEntryAfter);
  EXPECT_EQ(d.s.values().text("Qdruhdokl"), "HV  ");
  // The recording form gets its figures through shared values: base 1000, VAT 210 and the date.
  EXPECT_EQ(d.s.values().number("Qcelkemz"), money(100000));
  EXPECT_EQ(d.s.values().number("Qdph"), money(21000));
  EXPECT_EQ(d.s.values().date("zdatum"), Date::ymd(2024, 3, 15));
  EXPECT_TRUE(d.stored("denik", {"castka"}).empty());
  // Moves past the last row. The cash entry must therefore find the document without relying on
  // the current book row.
  d.book().goBottom();  // the recording form leaves another row current
  d.book().skip(1);
  ASSERT_TRUE(cashEntryAfterRecording(d.s));
  EXPECT_EQ(d.stored("poklad", {"oznaceni", "cislo", "druh", "celkem", "md", "dal"}),
            (Rows{{"P1", "1", "P", "1210", "211", "602"}}));
}

// A cash document in block "1". The register of another block is listed first, so taking simply
// the first register would yield P9 instead of P1.
class CashBook : public ::testing::Test {
 protected:
  CashBook() {
    d.s.values().set("Qucetpok", true);
    d.add("bpokl", {{{"upok", "P9"}, {"blok", "9"}}, {{"upok", "P1"}, {"blok", "1"}, {"ucet", "211"}, {"dal", "602"}}});
    d.inBlock("1", "H");
    d.addLine("Zboží", money(100000), money(121000), 21);
  }
  Document d;
};

TEST_F(CashBook, TheFirstReceiptOfARegisterIsOneAndTheNextFollowsTheHighest) {
  ClosingResult r = storeClosing(d.s, true);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.cashEntry);
  EXPECT_EQ(d.stored("poklad", {"oznaceni", "porci", "cislo", "druh", "datum", "castka23", "dandph23", "celkem",
                                "polozka", "md", "dal"}),
            (Rows{{"P1", "1", "1", "P", "15.03.2024", "1000", "210", "1210", "HV 1/1 Odběratel a.s.", "211", "602"}}));
  Document e;
  e.s.values().set("Qucetpok", true);
  e.add("bpokl", {{{"upok", "P1"}, {"blok", "1"}, {"ucet", "211"}, {"dal", "602"}}});
  // The receipt number counts within register and kind: the highest P of P1 is 41, so 42 follows,
  // and neither 70 (kind V) nor 90 (P2) matters. porci counts across the kinds of the register:
  // after 51 comes 52, not 61.
  e.add("poklad", {{{"oznaceni", "P1"}, {"druh", "P"}, {"cislo", "    41"}, {"porci", 50}},
                   {{"oznaceni", "P1"}, {"druh", "V"}, {"cislo", "    70"}, {"porci", 51}},
                   {{"oznaceni", "P2"}, {"druh", "P"}, {"cislo", "    90"}, {"porci", 60}}});
  e.inBlock("1", "H");
  e.addLine("Zboží", money(100000), money(121000), 21);
  ASSERT_TRUE(storeClosing(e.s, true).ok());
  db::Workspace ws;
  db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("poklad"), e.dir.path()), "r");
  t.goBottom();
  // Compared untrimmed, because the number is stored right-aligned in six characters.
  EXPECT_EQ(t.text("cislo"), "    42");
  EXPECT_EQ(t.number("porci"), Decimal(52));
}

TEST_F(CashBook, WithoutARegisterForTheBlockTheDocumentIsStillStoredAndPosted) {
  d.inBlock("Z", "H");  // an advance block the register list lacks
  d.s.values().set("QFAZDODE", true);
  d.dialogs.expect(kNoCashRegister, Icon::Information, {kOk}, kOk, kInfo);
  const ClosingResult r = storeClosing(d.s, true);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.cashEntry);
  EXPECT_TRUE(r.posted);
  EXPECT_EQ(d.stored("denik", {"castka"}), (Rows{{"1000"}, {"210"}}));
  EXPECT_TRUE(d.stored("poklad", {"cislo"}).empty());
}

TEST_F(CashBook, AFailingWriteOfTheVatRowLeavesTheStoredDocumentAsItWas) {
  const Rows bookBefore = d.stored("odfa", {"porci", "castka23", "dandph23", "predmet"});
  // Each attempt of the store marks the journal table, then writes its new
  // rows (the base and the VAT row): that write fails, every time. The
  // rollback journal's writes begin each attempt.
  int denikWrites = 0, failed = 0;
  // A write to the rollback journal resets the count, so the second write to DENIK.DBF fails in
  // each attempt, not just the first. The path is upper-cased because the file on disk is named
  // DENIK.dbf.
  d.io = [&](db::IoPoint p, const std::string& path) {
    if (p != db::IoPoint::Write) return;
    if (path.find(".jnl") != std::string::npos) denikWrites = 0;
    if (text::upper(path).ends_with("DENIK.DBF") && ++denikWrites == 2) {
      ++failed;
      throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
    }
  };
  const std::string denik = (d.dir.path() / "DENIK.dbf").string();
  d.dialogs.expect("Není možné uložit soubor DENIK, 1002, Zápis selhal (" + denik + ")", Icon::Information, {kOk},
                   kOk);
  const ClosingResult r = storeClosing(d.s, true);
  EXPECT_EQ(r.outcome, ClosingResult::Outcome::Failed);
  EXPECT_EQ(r.message, invoices::kNotStored);
  // Proves that the injected failure was really reached; otherwise the checks below would say
  // nothing about undoing.
  EXPECT_GT(failed, 0);
  EXPECT_EQ(d.stored("odfa", {"porci", "castka23", "dandph23", "predmet"}), bookBefore);
  EXPECT_TRUE(d.stored("faktury2", {"text"}).empty());
  EXPECT_TRUE(d.stored("denik", {"castka"}).empty());
  EXPECT_TRUE(d.stored("poklad", {"cislo"}).empty());
  // Rows left in the buffers would be written by the next closing as well, and the document would
  // be posted twice.
  EXPECT_FALSE(d.table("denik").hasChanges());
  EXPECT_FALSE(d.table("poklad").hasChanges());
  // The form stays open: the next "Konec" stores the document once.
  d.io = nullptr;
  ASSERT_TRUE(storeClosing(d.s, true).ok());
  EXPECT_EQ(d.stored("denik", {"castka"}), (Rows{{"1000"}, {"210"}}));
  EXPECT_EQ(d.stored("faktury2", {"text"}), (Rows{{"Zboží"}}));
  EXPECT_EQ(d.stored("poklad", {"cislo"}), (Rows{{"1"}}));
}

// Two workstations close a cash document of the same register at once: each
// opens the firm itself, prepares its document as the cash documents screen
// does (the book row stored, the header not), and both close on one signal.
TEST_F(CashBook, TwoUsersClosingCashDocumentsAtOnceGetDifferentReceiptNumbers) {
  const std::filesystem::path folder = d.dir.path();
  // Upper limit for each wait, so a stuck child fails the test instead of hanging it.
  constexpr std::chrono::milliseconds kWait{120000};
  test::Pipe ready, go, numbers;
  auto desk = [&](int number) {
    // The number is captured by value because the parameter of desk is gone by the time the
    // returned function runs.
    return [&, number] {
      ready.closeRead();
      go.closeWrite();
      numbers.closeRead();
      test::ScriptedDialogs dialogs;
      FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
      Session s{{.clock = &clock, .dialogs = &dialogs}};
      // The child's session starts with the fixture's settings, including the cash-entry switch.
      for (const std::string& name : d.s.values().names()) s.values().set(name, d.s.values().get(name));
      auto open = [&](const std::string& alias) -> db::Table& {
        const data::TableSpec* layout = data::Catalogue::instance().find(alias);
        db::OpenMode mode;
        mode.buffered = true;
        db::Table& t = s.data().open(data::tableFile(*layout, folder), layout->alias, mode);
        data::addCatalogueTags(t, *layout, 0);
        t.goTop();
        return t;
      };
      for (const char* alias : {"faktury", "faktury2", "denik", "doklady", "bloky", "poklad", "bpokl"}) open(alias);
      db::Table& odfa = open("odfa");
      const std::string key = "K0000000" + std::to_string(number) + " " + std::to_string(number);
      odfa.appendBlank();
      odfa.set("porci", number);
      odfa.set("blok", "1");
      odfa.set("zpupla", "H");
      odfa.set("datum", Date::ymd(2024, 3, 15));
      odfa.set("vazkli", key);
      // Each failing step returns an exit code of its own, 2 to 6, so the parent's message tells
      // how far the child got.
      if (!odfa.commit().ok) return 2;
      db::Table& faktury = s.data().get("faktury");
      faktury.appendBlank();
      faktury.set("porcislo", number);
      faktury.set("vazkli", key);
      db::Table& lines = codelists::makeLineTable(s);
      lines.appendBlank();
      lines.set("cena", money(10000));
      lines.set("celkem", money(12100));
      lines.set("sazba", 21);
      lines.set("typ", "P");
      s.data().get("bloky").goTop();
      if (!ready.send(1)) return 3;
      if (go.receive(kWait).status != test::Pipe::Status::Value) return 4;
      if (!storeClosing(s, true).ok()) return 5;
      db::Table& poklad = s.data().get("poklad");  // on the entry the closing wrote
      return numbers.send(static_cast<std::uint32_t>(std::stoul(trim(poklad.text("cislo"))))) ? 0 : 6;
    };
  };
  // Both children start before the parent closes its unused pipe ends, because they need those
  // ends themselves.
  test::ChildProcess first(desk(31));
  test::ChildProcess second(desk(32));
  ready.closeWrite();
  go.closeRead();
  numbers.closeWrite();
  // Neither child gets the signal until both have prepared their documents, so that the closings
  // overlap. One value is sent per child, as each receives one.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ready.receive(kWait).status, test::Pipe::Status::Value);
  ASSERT_TRUE(go.send(1));
  ASSERT_TRUE(go.send(1));
  const auto s1 = first.wait(kWait);
  const auto s2 = second.wait(kWait);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s1, 0)) << test::ChildProcess::describe(s1);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s2, 0)) << test::ChildProcess::describe(s2);
  std::set<std::uint32_t> drawn;
  for (int i = 0; i < 2; ++i) {
    const test::Pipe::Received r = numbers.receive(kWait);
    ASSERT_EQ(r.status, test::Pipe::Status::Value);
    drawn.insert(r.value);
  }
  // A number drawn twice would collapse into one element of the set and fail here.
  EXPECT_EQ(drawn, (std::set<std::uint32_t>{1, 2}));
  EXPECT_EQ(d.stored("poklad", {"cislo"}), (Rows{{"1"}, {"2"}}));
}

}  // namespace

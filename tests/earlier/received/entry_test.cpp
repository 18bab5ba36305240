// The earlier entry of received documents where it differs from the current
// one: its opening accounts, the VAT kind, "Doklad", the dates, the
// duplicate test, the date of the rate, and its save, which refuses a
// reverse-charge code, keeps an invoicing-only user's document in the book
// and closes after a reverse charge; the rest of the save is the current
// one's, checked here through the earlier face.
#include "earlier/received/earlier_entry.h"

#include <gtest/gtest.h>

#include "data/tables.h"
#include "invoices/issued/document_entry.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/received_firm.h"
#include "runtime/db/workspace.h"

namespace obr::earlier::received {
namespace {

namespace rec = invoices::received;

// Each test prepares a document, changes it as the form would, and usually saves it through
// saveEntry. Form values live in the session's shared values and the document in a pending dofa
// record, so checks look at both.
class EarlierEntry : public ::testing::Test {
 protected:
  EarlierEntry() {
    SharedValues& v = s.values();
    firm.entrySettings();
    v.set("Qprcifak", 1);
    // The accounts each document kind proposes: pmd and pdal for the base, pmddph and pdaldph for
    // the VAT. Only HP has a clearing account of its own, 395.10; ID falls back to 395.00.
    firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "321.00"}},
                         {{"druh", "HP  "}, {"pmd", "501.00"}, {"pdal", "211.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "211.00"}, {"pucprac", "395.10"}},
                         {{"druh", "ID  "}, {"pmd", "518.00"}, {"pdal", "325.00"}, {"pmddph", "343.11"},
                          {"pdaldph", "325.00"}}});
    // Block 1 has no accounts, so the kind's apply. Block Z replaces the base credit with 321.50
    // and the reverse charge's VAT credit with 343.25.
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "Z"}, {"zavimp", "321.50"}, {"dpvimp", "343.25"}}});
  }

  db::Table& dofa() { return firm.table("dofa"); }
  SharedValues& v() { return s.values(); }

  // A new cash document of the block as the earlier cash-documents screen
  // prepares it, with the journal section's values; the form's opening after it.
  rec::NewInvoice prepareCash(const std::string& block = "1") {
    // The block must be known before the document is appended and opened, as the opening takes the
    // block's accounts.
    v().set("Qblok", block);
    v().set("Qstre", std::string());
    const rec::NewInvoice n = rec::appendCashDocument(s, dofa());
    openDocument(s, dofa(), firm.table("doklady"), firm.table("bloky"));
    // Ends up as the popis of the base row in the journal.
    v().set("Qucel", std::string("Nákup"));
    // Clears the reverse-charge state, so a document in a loop does not inherit it from the one
    // before.
    entry = {};
    return n;
  }

  // The VAT goes into a field that depends on entry.reverseCharge, so a VAT kind has to be chosen
  // before this is called. Setting the fields directly does not refresh the journal values; the
  // recompute at the end does.
  void amounts(Decimal base, Decimal vat, Decimal reduced = {}, Decimal reducedVat = {}) {
    dofa().set("castka23", base);
    dofa().set(rec::vatField(rec::Band::Basic, entry.reverseCharge), vat);
    dofa().set("castka5", reduced);
    dofa().set(rec::vatField(rec::Band::Reduced, entry.reverseCharge), reducedVat);
    dofa().set("vars", std::string("2024001"));
    rec::recomputeJournalAmounts(v(), dofa(), entry);
  }

  // A second opening of the book under the alias dofa1, without buffering. The duplicate test can
  // search it without moving the record being entered.
  db::Table& view() {
    db::OpenMode unbuffered;
    unbuffered.buffered = false;
    return s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()), "dofa1",
                         unbuffered);
  }

  std::vector<std::string> journal(const char* field) { return firm.shown("denik", field); }

  // Must stay ahead of s, which is a reference into it.
  test::ReceivedFirm firm;
  Session& s = firm.s;
  EntryState entry;
};

// The caption and the default kind look for a leading F, so DZ falls to the cash side. Invoice
// mode follows another rule: it is true for DZ and false for HP.
TEST_F(EarlierEntry, TheCaptionAndTheDefaultKindFollowTheLetterFAlone) {
  struct Case {
    const char* kind;
    const char* caption;
    const char* row;
    bool invoice;
  };
  const Case cases[] = {{"FD  ", "Evidence přijatých faktur", "FD", true},
                        {"DZ  ", "Evidence přijatých hot.dokladů", "HP", true},
                        {"HP", "Evidence přijatých hot.dokladů", "HP", false}};
  v().set("qfirma", std::string("Pekárna Novák a synové, výroba pečiva"));
  for (const Case& c : cases) {
    v().set("Qdruhdokl", std::string(c.kind));
    // Ten blanks part the caption from the firm's name, which is cut to 30 characters counted as
    // letters, not bytes: "Pekárna Novák a synové, výroba".
    EXPECT_EQ(caption(v()), std::string(c.caption) + std::string(10, ' ') + "Pekárna Novák a synové, výroba") << c.kind;
    EXPECT_EQ(defaultKind(v()), c.row) << c.kind;
    EXPECT_EQ(invoiceMode(v()), c.invoice) << c.kind;
  }
}

TEST_F(EarlierEntry, TheOpeningTakesTheKindsAccountsTheBlocksCreditAndThePostingOption) {
  // Values left from a previous form; the opening must not let them through. Qdphroz, for example,
  // comes back as three blanks.
  v().set("Qgdal", std::string("343.99"));
  v().set("qcheckdph", 1);
  v().set("Qdphroz", std::string("320"));
  v().set("QJENFAK", true);
  prepareCash();
  EXPECT_EQ(text::trim(v().text("Qmd")), "501.00");
  EXPECT_EQ(text::trim(v().text("Qdal")), "211.00");
  // 2 keeps the document in the book alone, 1 also posts it to the journal. QJENFAK, the
  // invoicing-only setting, makes the opening choose 2.
  EXPECT_EQ(v().number("Qnenulo"), Decimal(2));
  EXPECT_EQ(v().text("Qdphroz"), "   ");
  EXPECT_EQ(v().date("ZDATUM"), firm.clock.today());
  EXPECT_EQ(v().text("Qvazkli"), std::string(15, ' '));
  // Drops the pending document so that the next prepareCash starts from a new one.
  dofa().revert();

  // The block's own credit; the VAT row's accounts stay as the opener set them.
  v().set("QJENFAK", false);
  prepareCash("Z");
  // The block's zavimp takes precedence over the 211.00 of the kind HP.
  EXPECT_EQ(text::trim(v().text("Qdal")), "321.50");
  EXPECT_EQ(v().number("Qnenulo"), Decimal(1));
  dofa().revert();
}

TEST_F(EarlierEntry, AnotherVatKindRebindsTheBoxesAndLeavesTheSelfAssessedAmountsAndTheCredit) {
  prepareCash();
  // 368 is a reverse charge: the VAT gets a credit account of its own, 343.20 when the block names
  // none, and the VAT boxes are bound to the cast..jcd fields.
  vatKindChosen(v(), dofa(), entry, "368");
  EXPECT_EQ(text::trim(v().text("Qgdal")), "343.20");
  amounts(Decimal(1000), Decimal(210));
  EXPECT_EQ(dofa().number("cast23jcd"), Decimal(210));
  EXPECT_EQ(v().number("Qcelkemd"), Decimal(210));
  // Back to an ordinary kind, the boxes are bound to dandph23, still empty, so the VAT total drops
  // to 0. The 210 stays in cast23jcd, and the credit 343.20 is not put back either.
  vatKindChosen(v(), dofa(), entry, "320");
  EXPECT_EQ(text::trim(dofa().text("dphrozli")), "320");
  EXPECT_EQ(dofa().number("cast23jcd"), Decimal(210));
  EXPECT_EQ(dofa().number("dandph23"), Decimal(0));
  EXPECT_EQ(text::trim(v().text("Qgdal")), "343.20");
  EXPECT_EQ(v().number("Qcelkemd"), Decimal(0));
  dofa().revert();
}

// The base credit comes from the block if it has one, otherwise from the kind. The VAT credit
// equals the base credit, except under a reverse charge, where it is the block's dpvimp or 343.20.
TEST_F(EarlierEntry, DokladTakesTheKindsAccountsAndTheBlocksForTheReverseCharge) {
  struct Case {
    const char* block;
    const char* vatKind;
    const char* kind;
    const char* md;
    const char* dal;
    const char* gmd;
    const char* gdal;
    const char* clearing;
    const char* number;
  };
  const Case cases[] = {{"1", "", "HP", "501.00", "211.00", "343.10", "211.00", "395.10", "1"},
                        {"1", "368", "HP", "501.00", "211.00", "343.10", "343.20", "395.10", "1"},
                        {"Z", "", "HP", "501.00", "321.50", "343.10", "321.50", "395.10", "1"},
                        {"Z", "368", "HP", "501.00", "321.50", "343.10", "343.25", "395.10", "1"},
                        {"1", "", "ID", "518.00", "325.00", "343.11", "325.00", "395.00", "5"}};
  // Document numbers run by kind and block: ID in block 1 continues from 4 to 5 and ignores the 9
  // of block Z. HP has no rows yet and starts at 1.
  firm.add("denik", {{{"druhdok", "ID  "}, {"cisdokl", "4"}, {"blok", "1"}},
                     {{"druhdok", "ID  "}, {"cisdokl", "9"}, {"blok", "Z"}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " " + c.vatKind + " " + c.kind);
    prepareCash(c.block);
    // Written straight into the record, since the function called next takes the VAT kind from
    // there and not from the fixture's entry state.
    dofa().set("dphrozli", std::string(c.vatKind));
    journalKindLeft(s, dofa(), firm.table("doklady"), firm.table("bloky"), firm.table("denik"), c.kind);
    EXPECT_EQ(text::trim(v().text("Qmd")), c.md);
    EXPECT_EQ(text::trim(v().text("Qdal")), c.dal);
    EXPECT_EQ(text::trim(v().text("Qgmd")), c.gmd);
    EXPECT_EQ(text::trim(v().text("Qgdal")), c.gdal);
    EXPECT_EQ(text::trim(v().text("Qpracuc")), c.clearing);
    EXPECT_EQ(text::trim(v().text("Qdruhdokl")), c.kind);
    EXPECT_EQ(text::trim(v().text("Qcisdokl")), c.number);
    dofa().revert();
  }
}

// Follows one document through several changes of the VAT date, so each step starts from the dates
// left by the one before.
TEST_F(EarlierEntry, TheVatDateSetsTheOtherDatesAndLomdarCapsTheJournalDate) {
  prepareCash();
  dofa().set("datum", Date::ymd(2024, 1, 10));
  vatDateLeft(s, dofa());
  EXPECT_EQ(dofa().date("datvy"), Date::ymd(2024, 1, 10));
  EXPECT_EQ(dofa().date("datkh"), Date::ymd(2024, 1, 10));
  EXPECT_EQ(v().date("ZDATUM"), Date::ymd(2024, 1, 10));

  // With qmain 91 the journal date may not pass QUCOBDDO, so 10 January becomes 31 December. The
  // document's own datvy is not capped.
  v().set("qmain", 91);
  v().set("QUCOBDDO", Date::ymd(2023, 12, 31));
  vatDateLeft(s, dofa());
  EXPECT_EQ(v().date("ZDATUM"), Date::ymd(2023, 12, 31));
  EXPECT_EQ(dofa().date("datvy"), Date::ymd(2024, 1, 10));

  // Under the VAT control an emptied date empties the journal date too.
  v().set("qmain", 0);
  // Without the VAT control an empty date changes nothing: ZDATUM keeps the 31 December of the
  // previous step.
  dofa().set("datum", Date());
  vatDateLeft(s, dofa());
  EXPECT_EQ(v().date("ZDATUM"), Date::ymd(2023, 12, 31));
  v().set("Qdphkpgm", true);
  vatDateLeft(s, dofa());
  EXPECT_TRUE(v().date("ZDATUM").isEmpty());
  EXPECT_TRUE(dofa().date("datkh").isEmpty());
  dofa().revert();
}

TEST_F(EarlierEntry, TheSymbolIsTestedAsTheVatIdNumericallyAtLomdarAndZitar) {
  // The question quotes base plus VAT: 1000 + 210 = 1210.00 for the first invoice, and 50.00 for
  // the second, which has no VAT.
  firm.addInvoices({{.number = 3, .base = Decimal(1000)}, {.number = 4, .base = Decimal(50)}});
  dofa().goTop();
  dofa().set("doduc", std::string("123/0100"));
  dofa().set("vars", std::string("2024001"));
  dofa().set("dandph23", Decimal(210));
  dofa().skip(1);
  dofa().set("vars", std::string("42"));
  // Stored first, because the comparison runs against the view opened next and not against this
  // buffer.
  ASSERT_TRUE(dofa().commit().ok);
  db::Table& stored = view();
  struct Case {
    int qmain;
    const char* account;
    const char* symbol;
    const char* question;
  };
  // Normally both account and symbol must match as text, and an empty account raises no question.
  // With qmain 91 or 199 the account is ignored and symbols compare as numbers, so "0042" and
  // "42abc" both meet the stored 42. The question quotes the stored symbol, not the typed one.
  const Case cases[] = {
      {0, "123/0100", "2024001", "Faktura 123/0100 vars. 2024001 částka 1210.00 je již zapsána, zapsat? "},
      {0, "123/0100", "2024002", nullptr},
      {0, "", "42", nullptr},
      {0, "999/0300", "0042", nullptr},
      {91, "", "0042", "Faktura  vars. 42 částka 50.00 je již zapsána, zapsat? "},
      {199, "999/0300", "42abc", "Faktura 999/0300 vars. 42 částka 50.00 je již zapsána, zapsat? "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.qmain) + " " + c.account + " " + c.symbol);
    v().set("qmain", c.qmain);
    prepareCash();
    dofa().set("doduc", std::string(c.account));
    const std::optional<std::string> q = symbolLeft(s, dofa(), stored, c.symbol);
    EXPECT_EQ(q.has_value(), c.question != nullptr);
    if (q && c.question) {
      EXPECT_EQ(*q, c.question);
    }
    // The symbol is written to both fields in capitals whether or not a question comes back, so
    // "42abc" is held as "42ABC".
    EXPECT_EQ(text::trim(dofa().text("vars")), text::upper(c.symbol));
    EXPECT_EQ(text::trim(dofa().text("evidcislo")), text::upper(c.symbol));
    dofa().revert();
  }
}

TEST_F(EarlierEntry, ACurrencyWithoutARateKeepsTheDateOfTheRateLastUsed) {
  // The HUF rate is quoted for 100 units and the EUR rate for one, so the division by jednotka is
  // tested as well.
  firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::fromUnits(25125, 3)},
                     {"datum", Date::ymd(2024, 3, 1)}},
                    {{"mena", "HUF"}, {"jednotka", Decimal(100)}, {"kurz", Decimal::fromUnits(635, 2)},
                     {"datum", Date::ymd(2024, 3, 1)}}});
  prepareCash();
  dofa().set("datvy", Date::ymd(2024, 3, 5));
  EXPECT_TRUE(currencyLeft(s, dofa(), "HUF").refused.empty());
  // 6.35 for 100 units gives 0.0635 for one.
  EXPECT_EQ(dofa().number("kurz"), Decimal::fromUnits(635, 4));
  EXPECT_EQ(rateDateMessage(v()), "Datum kurzu 01.03.2024");
  // No EUR rate dated on or before the date recorded: rate 1, the date held.
  v().set("Qdatum", Date::ymd(2024, 2, 20));
  // The EUR rate is dated 1 March, after this 1 February, so it may not be used. The message then
  // shows the 20 February put into Qdatum above.
  dofa().set("datvy", Date::ymd(2024, 2, 1));
  EXPECT_TRUE(currencyLeft(s, dofa(), "EUR").refused.empty());
  EXPECT_EQ(dofa().number("kurz"), Decimal(1));
  EXPECT_EQ(rateDateMessage(v()), "Datum kurzu 20.02.2024");
  // A currency missing from the rate table altogether is refused with a text, unlike one that
  // merely lacks a rate for the date.
  EXPECT_FALSE(currencyLeft(s, dofa(), "XYZ").refused.empty());
  dofa().revert();
}

TEST_F(EarlierEntry, TheBaseCreditLeavesTheReverseChargesVatCredit) {
  prepareCash();
  // With no reverse charge the VAT is credited to the same account as the base, so changing one
  // changes the other.
  creditLeft(v(), dofa(), "321.10");
  EXPECT_EQ(text::trim(v().text("Qgdal")), "321.10");
  dofa().set("dphrozli", std::string("368"));
  // A reverse charge's VAT credit differs from the base credit and must survive the change to
  // 321.20 below.
  v().set("Qgdal", std::string("343.25"));
  creditLeft(v(), dofa(), "321.20");
  EXPECT_EQ(text::trim(v().text("Qgdal")), "343.25");
  dofa().revert();
}

// The code is tested only for a reverse charge: 320 with code 12 is stored. The details are asked
// for with 13 and 1 but not with 4.
TEST_F(EarlierEntry, AReverseChargeCodeOutsideOneThreeFourFiveAndThirteenStoresNothing) {
  struct Case {
    const char* kind;
    const char* code;
    bool refused;
    int popups;
  };
  const Case cases[] = {{"368", "12", true, 0}, {"368", "", true, 0}, {"368", "6-", true, 0},
                        {"368", "4 ", false, 0}, {"368", "13", false, 1}, {"368", "1 ", false, 1},
                        {"320", "12", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " '" + c.code + "'");
    const rec::NewInvoice n = prepareCash();
    vatKindChosen(v(), dofa(), entry, c.kind);
    dofa().set("dphroz3", std::string(c.code));
    amounts(Decimal(1000), Decimal(210));
    int popups = 0;
    // Journal rows pile up from case to case, so each case is judged by the rows it adds: two,
    // base and VAT, or none when refused.
    const std::size_t before = journal("md").size();
    rec::SaveDialogs d;
    // The details come before anything is written.
    d.reverseChargeDetails = [&] {
      ++popups;
      // Runs inside the save; an unchanged count shows that the journal was not written before the
      // user had seen the details.
      EXPECT_EQ(journal("md").size(), before);
    };
    if (c.refused) firm.dialogs.expect(invoices::kEarlierCodeRefused, Icon::Information, {kOk}, kOk);
    const SaveResult r = saveEntry(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d);
    EXPECT_EQ(r.refused, c.refused);
    EXPECT_EQ(r.saved.ok, !c.refused);
    EXPECT_EQ(popups, c.popups);
    EXPECT_EQ(journal("md").size(), before + (c.refused ? 0 : 2));
    // A reverse-charge document closes the form: no next document waits.
    EXPECT_EQ(r.closes, !c.refused && std::string(c.kind) == "368");
    if (r.closes) {
      EXPECT_FALSE(dofa().hasChanges());
      db::Table& denik = firm.table("denik");
      // The VAT row is posted after the base row, so the last journal row is the one with the
      // self-assessed 210.
      ASSERT_TRUE(denik.goBottom());
      EXPECT_EQ(text::trim(denik.text("dal")), "343.20");
      EXPECT_EQ(denik.number("castka"), Decimal(210));
    }
    // Discards the refused document, or the next one the save has prepared, before the following
    // case appends its own.
    dofa().revert();
  }
  dofa().refresh();
  // Four of the seven cases were stored. The refused ones used up no number, so the series has no
  // gap.
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1, 2, 3, 4}));
}

// The bands are added together before posting: bases 1000 + 150 = 1150, VAT 210 + 22.50 = 232.50.
// Two rows result, not one pair per band.
TEST_F(EarlierEntry, TheSavePostsOneBaseAndOneVatRowOfTheSummedBands) {
  v().set("Qucel1", std::string("DPH na vstupu"));
  const rec::NewInvoice n = prepareCash();
  dofa().set("stredisko", std::string("12"));
  amounts(Decimal(1000), Decimal(210), Decimal(150), Decimal::fromUnits(2250, 2));
  const SaveResult r = saveEntry(s, dofa(), {.entry = entry, .proposedNumber = n.number}, {});
  ASSERT_TRUE(r.saved.ok);
  EXPECT_FALSE(r.closes);
  db::Table& denik = firm.table("denik");
  ASSERT_TRUE(denik.goTop());
  EXPECT_EQ(denik.number("castka"), Decimal(1150));
  const Date date = denik.date("datum");
  ASSERT_TRUE(denik.skip(1));
  EXPECT_EQ(denik.number("castka"), Decimal::fromUnits(23250, 2));
  EXPECT_EQ(denik.date("datum"), date);
  EXPECT_EQ(journal("md"), (std::vector<std::string>{"501.00", "343.10"}));
  EXPECT_EQ(journal("druhdok"), (std::vector<std::string>{"HP", "HP"}));
  EXPECT_EQ(journal("cisdokl"), (std::vector<std::string>{"1", "1"}));
  // Both rows carry the document's link key, which ties them to their record in the book.
  EXPECT_EQ(journal("vazkli"), (std::vector<std::string>{n.linkKey, n.linkKey}));
  EXPECT_EQ(journal("vars"), (std::vector<std::string>{"2024001", "2024001"}));
  // The centre goes to the base row alone; the VAT row has none.
  EXPECT_EQ(journal("stredisko"), (std::vector<std::string>{"12", ""}));
  EXPECT_EQ(journal("popis"), (std::vector<std::string>{"Nákup", "DPH na vstupu"}));
  // The next cash document waits, paid and due today.
  EXPECT_EQ(r.saved.nextNumber, 2);
  EXPECT_EQ(text::trim(dofa().text("zpupla")), "H");
  EXPECT_EQ(dofa().date("datzapl"), firm.clock.today());
  dofa().revert();
}

// The allocation offers what is still left and ends when that reaches zero. An amount over the
// remainder is allowed and turns the next proposal negative: 1150 - 1200 = -50.
TEST_F(EarlierEntry, AllocationMovesTheBaseThroughTheClearingAccountUntilItIsAllAllocated) {
  struct Case {
    std::vector<Decimal> typed;  // the amounts typed line by line
    std::vector<Decimal> proposed;
  };
  const Case cases[] = {{{Decimal(700), Decimal(450)}, {Decimal(1150), Decimal(450)}},
                        {{Decimal(1200), Decimal(-50)}, {Decimal(1150), Decimal(-50)}}};
  for (const Case& c : cases) {
    // The journal keeps the rows of the previous case; since() cuts them off.
    const std::size_t from = journal("md").size();
    auto since = [&](const char* field) {
      const std::vector<std::string> all = journal(field);
      return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    };
    const rec::NewInvoice n = prepareCash();
    v().set("Qpracuc", std::string("395.00"));
    amounts(Decimal(1000), Decimal(0), Decimal(150), Decimal(0));
    rec::SaveDialogs d;
    d.ask = [](const std::string& q) { return q == rec::kAllocateQuestion; };
    std::vector<Decimal> proposals;
    // Called once for each line. Every proposal takes the next typed amount, so typed needs as
    // many amounts as there are proposals expected.
    d.allocationLine = [&](const rec::AllocationLine& p) -> std::optional<rec::AllocationLine> {
      proposals.push_back(p.amount);
      rec::AllocationLine l = p;
      l.amount = c.typed[proposals.size() - 1];
      l.debit = proposals.size() == 1 ? "518.00" : "512.00";
      return l;
    };
    ASSERT_TRUE(saveEntry(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d).saved.ok);
    EXPECT_EQ(proposals, c.proposed);
    // The whole base is first debited to 395.00 against 211.00, then each line moves its part from
    // 395.00 to its own account. The clearing account ends at zero: 1150 - 700 - 450, or 1150 -
    // 1200 + 50. With no VAT there is no fourth row.
    EXPECT_EQ(since("md"), (std::vector<std::string>{"395.00", "518.00", "512.00"}));
    EXPECT_EQ(since("dal"), (std::vector<std::string>{"211.00", "395.00", "395.00"}));
    dofa().revert();
  }
}

// Reaches the same result by two ways: the option 2 for the book alone, and an invoicing-only user
// whose option says 1.
TEST_F(EarlierEntry, BookOnlyAndInvoicingOnlyStoreTheDocumentAndTheAllocationWritesNothing) {
  for (bool invoicingOnly : {false, true}) {
    SCOPED_TRACE(invoicingOnly);
    const rec::NewInvoice n = prepareCash();
    // An invoicing-only user who ticks "zápis i do deníku" still posts nothing.
    v().set("QJENFAK", invoicingOnly);
    v().set("Qnenulo", invoicingOnly ? 1 : 2);
    amounts(Decimal(1000), Decimal(210));
    std::vector<std::string> asked;
    int lines = 0;
    rec::SaveDialogs d;
    d.ask = [&](const std::string& q) {
      asked.push_back(q);
      return true;
    };
    d.allocationLine = [&](const rec::AllocationLine& p) -> std::optional<rec::AllocationLine> {
      ++lines;
      return p;
    };
    ASSERT_TRUE(saveEntry(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d).saved.ok);
    EXPECT_EQ(asked, (std::vector<std::string>{rec::kAllocateQuestion}));
    // The allocation is agreed to, yet no line is offered, because there is no journal row whose
    // base could be split.
    EXPECT_EQ(lines, 0);
    EXPECT_TRUE(journal("md").empty());
    dofa().revert();
  }
  v().set("QJENFAK", false);
  dofa().refresh();
  // Both documents are in the book although the journal is empty.
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1, 2}));
}

// The card is offered for account 022.00 and not for 042.00 or 501.00. Its number follows the
// highest card, 7, and not the last row, 3.
TEST_F(EarlierEntry, AnAssetAccountOffersTheCardNumberedAfterTheHighest) {
  firm.add("ezakpro", {{{"evcis", Decimal(7)}}, {{"evcis", Decimal(3)}}});
  firm.addInvoices({{.number = 11, .kind = "H"}});
  const rec::NewInvoice n = prepareCash();
  ASSERT_EQ(n.number, 12);
  v().set("Qmd", std::string("022.00"));
  amounts(Decimal(1000), Decimal(210), Decimal(100));
  // A further amount outside the two VAT bands. It counts towards the card's price, 1000 + 100 +
  // 50 = 1150, while the VAT of 210 does not.
  dofa().set("castka", Decimal(50));
  dofa().set("predmet", std::string("Soustruh"));
  std::vector<std::string> asked;
  rec::SaveDialogs d;
  d.ask = [&](const std::string& q) {
    asked.push_back(q);
    return q == rec::kAssetQuestion;
  };
  d.assetCardScreen = true;
  const SaveResult r = saveEntry(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d);
  ASSERT_TRUE(r.saved.assetCard);
  EXPECT_EQ(asked, (std::vector<std::string>{rec::kAllocateQuestion, rec::kAssetQuestion}));
  db::Table& cards = firm.table("ezakpro");
  ASSERT_TRUE(cards.goBottom());
  EXPECT_EQ(cards.number("evcis"), Decimal(8));
  EXPECT_EQ(text::trim(cards.text("invci")), "IC8");
  // Composed of the journal kind and the document's number, 12, which follows the stored 11.
  EXPECT_EQ(text::trim(cards.text("cisucdok")), "HP12");
  EXPECT_EQ(cards.number("porcena"), Decimal(1150));
  EXPECT_EQ(cards.number("zustcenad"), Decimal(1150));
  EXPECT_EQ(text::trim(cards.text("ucet")), "022.00");
  dofa().revert();
  // The same dialogs are used again; clearing asked at each turn shows that the asset question was
  // not put.
  for (const char* account : {"042.00", "501.00"}) {
    asked.clear();
    prepareCash();
    v().set("Qmd", std::string(account));
    amounts(Decimal(100), Decimal(21));
    ASSERT_TRUE(saveEntry(s, dofa(), {.entry = entry}, d).saved.ok);
    EXPECT_EQ(asked, (std::vector<std::string>{rec::kAllocateQuestion})) << account;
    dofa().revert();
  }
}

TEST_F(EarlierEntry, APaidCashDocumentGoesIntoTheCashBookAsTheNextExpense) {
  firm.add("bpokl", {{{"upok", "P1"}, {"unazev", "Hlavní"}}});
  // Expenses (V) and receipts (P) are numbered separately, so the next expense is 42 and not 91.
  // The row number porci runs through both and becomes 62.
  firm.add("poklad", {{{"oznaceni", "P1"}, {"porci", Decimal(60)}, {"druh", "V"}, {"cislo", "    41"}},
                      {{"oznaceni", "P1"}, {"porci", Decimal(61)}, {"druh", "P"}, {"cislo", "    90"}}});
  firm.table("bpokl").goTop();
  v().set("Qucetpok", true);
  prepareCash();
  dofa().set("datvy", Date::ymd(2024, 3, 12));
  amounts(Decimal(1000), Decimal(210));
  std::vector<std::string> asked;
  rec::SaveDialogs d;
  d.ask = [&](const std::string& q) {
    asked.push_back(q);
    return q == rec::kCashQuestion;
  };
  const SaveResult r = saveEntry(s, dofa(), {.entry = entry}, d);
  ASSERT_TRUE(r.saved.cashRow);
  EXPECT_EQ(asked, (std::vector<std::string>{rec::kAllocateQuestion, rec::kCashQuestion}));
  db::Table& poklad = firm.table("poklad");
  ASSERT_TRUE(poklad.goBottom());
  EXPECT_EQ(poklad.text("cislo"), "    42");
  EXPECT_EQ(poklad.number("porci"), Decimal(62));
  // An expense enters the cash book as a negative amount, base and VAT together: -(1000 + 210).
  EXPECT_EQ(poklad.number("celkem"), Decimal(-1210));
  // Drops the next document prepared by the save, so that goTop lands on the stored one.
  dofa().revert();
  dofa().goTop();
  // Paid and due dates of the stored document follow its own date, 12 March, not today's.
  EXPECT_EQ(dofa().date("datzapl"), Date::ymd(2024, 3, 12));
  EXPECT_EQ(dofa().date("datspl"), Date::ymd(2024, 3, 12));
  EXPECT_EQ(dofa().date("datvy"), Date::ymd(2024, 3, 12));
}

TEST_F(EarlierEntry, TheNextCashDocumentIsNumberedByTheFirmsRule) {
  // Under rule 1 the next number follows the one just saved, 4 + 1 = 5. Under rule 2 it follows
  // the highest of the cash documents, 9 + 1 = 10; the 20 of kind U does not count.
  for (auto [numbering, next] : {std::pair{1, 5LL}, std::pair{2, 10LL}}) {
    SCOPED_TRACE(numbering);
    v().set("Qprcifak", numbering);
    firm.addInvoices({{.number = 9, .kind = "H"}, {.number = 20, .kind = "U"}});
    prepareCash();
    // A number typed over the one proposed stays.
    dofa().set("porci", Decimal(4));
    amounts(Decimal(100), Decimal(21));
    // The record holds 4 while 10 was proposed; the difference marks the number as typed by the
    // user, and the save keeps it.
    const SaveResult r = saveEntry(s, dofa(), {.entry = entry, .proposedNumber = 10}, {});
    ASSERT_TRUE(r.saved.ok);
    EXPECT_EQ(r.saved.number, 4);
    EXPECT_EQ(r.saved.nextNumber, next);
    dofa().revert();
  }
}

TEST_F(EarlierEntry, AnUnwritableJournalLeavesNoRowAndTwoUsersNeverShareANumber) {
  {
    const std::string denikFile = firm.table("denik").fileName();
    test::ScriptedDialogs dialogs;
    // A second session over the same firm, with its own dialogs and a journal whose writes fail.
    // The fixture's session stays unaffected and can check what was really stored.
    const std::unique_ptr<Session> workstation = firm.workstation(dialogs, firm.failingJournal());
    Session& other = *workstation;
    other.values().set("Qblok", std::string("1"));
    db::Table& book = data::firmTable(other, "dofa");
    rec::appendCashDocument(other, book);
    openDocument(other, book, data::firmTable(other, "doklady"), data::firmTable(other, "bloky"));
    book.set("castka23", Decimal(1000));
    book.set("dandph23", Decimal(210));
    rec::recomputeJournalAmounts(other.values(), book, entry);
    dialogs.expect("Není možné uložit soubor DENIK, 1002, Simulovaná chyba zápisu (" + denikFile + ")",
                   Icon::Information, {kOk}, kOk);
    dialogs.expect(rec::kNotSaved, Icon::Information, {kOk}, kOk);
    const SaveResult r = saveEntry(other, book, {.entry = entry, .proposedNumber = 1}, {});
    EXPECT_FALSE(r.saved.ok);
    // The document stays pending in the form, so the user's input survives the failed save.
    EXPECT_TRUE(book.rowChanged());
    // Both tables are read again from the files: the book must not keep a document whose journal
    // rows could not be written.
    dofa().refresh();
    firm.table("denik").refresh();
    EXPECT_TRUE(firm.numbers("dofa", "porci").empty());
    EXPECT_TRUE(journal("md").empty());
  }

  const rec::NewInvoice mine = prepareCash();
  ASSERT_EQ(mine.number, 1);
  amounts(Decimal(100), Decimal(21));
  // Another user stores number 1 after it was proposed here and before this save, so the save must
  // notice the clash and move on to 2.
  firm.storedElsewhere(1, "H");
  firm.dialogs.expect("Číslo 1 mezitím uložil jiný uživatel, doklad dostal číslo 2.", Icon::Information, {kOk}, kOk);
  const SaveResult r = saveEntry(s, dofa(), {.entry = entry, .proposedNumber = mine.number}, {});
  ASSERT_TRUE(r.saved.ok);
  EXPECT_EQ(r.saved.number, 2);
  // The journal rows take the number finally given, not the one proposed, and so still agree with
  // the book.
  EXPECT_EQ(journal("cisdokl"), (std::vector<std::string>{"2", "2"}));
  dofa().revert();
  dofa().refresh();
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1, 2}));
}

}  // namespace
}  // namespace obr::earlier::received

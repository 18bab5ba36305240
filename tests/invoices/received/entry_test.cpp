// The entry of a received document (amounts per VAT band, currency,
// partner, due dates, duplicates) and its save with journal rows,
// allocation, asset card, cash book and the next document.
#include <gtest/gtest.h>

#include <tuple>

#include "data/tables.h"
#include "invoices/received/document_save.h"
#include "invoices/received/invoice_entry.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/received_firm.h"
#include "runtime/db/workspace.h"

namespace obr::invoices::received {
namespace {

using test::Invoice;

// Every test works on a firm of its own with one journal kind, FD, and one block, 1. The tests
// call the functions that run when a field is left, or the save itself, and then look at the
// pending `dofa` row, the shared values and the stored rows. `entry` carries what the row does not
// hold, such as the typed totals, from one call to the next.
class Entry : public ::testing::Test {
 protected:
  // The rates 21 and 12 and the 30 due days are the numbers behind the expected amounts and dates
  // below. The FD accounts give a base row 501.00/321.00 and a VAT row 343.10/321.00.
  Entry() {
    SharedValues& v = s.values();
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    v.set("Qsplpocd", 30);
    v.set("Qprcifak", 1);
    for (const char* root : {"KURZ", "ADRETE"})
      data::createTable(*data::Catalogue::instance().find(root), firm.dir.path(), &firm.clock);
    firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "321.00"}}});
    firm.add("bloky", {{{"blok", "1"}}});
  }

  db::Table& dofa() { return firm.table("dofa"); }
  SharedValues& v() { return s.values(); }

  // A new invoice of block 1 as the register prepares it, with the journal section's values.
  NewInvoice prepare() {
    // The block must be set before the append, which draws the number within it. The new `dofa`
    // row stays pending, which is why tests drop it with `revert()` before reading stored rows or
    // preparing another one.
    v().set("Qblok", std::string("1"));
    v().set("Qstre", std::string());
    const NewInvoice n = appendDomesticInvoice(s, dofa(), {});
    v().set("ZDATUM", dofa().date("datum"));
    v().set("Qnenulo", 1);
    v().set("Qucel", std::string("Elektřina"));
    v().set("qloginjm", std::string("NOVAK"));
    return n;
  }

  // Writes the fields directly, without the functions for leaving a field, so the journal amounts
  // have to be recomputed here or the save would work with old ones.
  void amounts(Decimal base, Decimal vat) {
    dofa().set("castka23", base);
    dofa().set("dandph23", vat);
    dofa().set("vars", std::string("2024001"));
    recomputeJournalAmounts(v(), dofa(), entry);
  }

  std::vector<std::string> journal(const char* field) { return firm.shown("denik", field); }

  test::ReceivedFirm firm;
  Session& s = firm.s;
  EntryState entry;
};

TEST_F(Entry, VatPerBand) {
  prepare();
  // A total splits into VAT and base; the base left as it is keeps that VAT.
  totalLeft(s, dofa(), entry, Band::Basic, Decimal(100));
  // The VAT is taken out of the total: 100 * 21 / 121 = 17.355, rounded to 17.36, and the base is
  // the rest, 82.64.
  EXPECT_EQ(dofa().number("dandph23"), Decimal::fromUnits(1736, 2));
  EXPECT_EQ(dofa().number("castka23"), Decimal::fromUnits(8264, 2));
  // Computing the VAT anew from the base would give 82.64 * 0.21 = 17.35, and the document would
  // no longer add up to 100. An unchanged base must therefore leave 17.36 alone.
  baseLeft(s, dofa(), entry, Band::Basic);
  EXPECT_EQ(dofa().number("dandph23"), Decimal::fromUnits(1736, 2));
  EXPECT_EQ(v().number("Qcelkemz") + v().number("Qcelkemd"), Decimal(100));
  // A negative total splits in the basic band, not in the reduced one.
  totalLeft(s, dofa(), entry, Band::Reduced, Decimal(-50));
  EXPECT_TRUE(dofa().number("castka5").isZero());
  EXPECT_TRUE(dofa().number("dandph5").isZero());
  totalLeft(s, dofa(), entry, Band::Basic, Decimal(-121));
  // The sign is kept in the split: -121 gives a base of -100 and a VAT of -21.
  EXPECT_EQ(dofa().number("castka23"), Decimal(-100));
  // A typed VAT changes a CZK document's total, a foreign document's base.
  totalLeft(s, dofa(), entry, Band::Basic, Decimal(121));
  // The total is 121 with a base of 100. A VAT of 20 typed in crowns leaves the base and lowers
  // the total to 120.
  dofa().set("dandph23", Decimal(20));
  vatLeft(dofa(), entry, Band::Basic);
  EXPECT_EQ(entry.total[0], Decimal(120));
  EXPECT_EQ(dofa().number("castka23"), Decimal(100));
  // With a foreign currency the total of 120 is fixed instead, so a VAT of 25 pushes the base down
  // to 95.
  dofa().set("mena", std::string("EUR"));
  dofa().set("dandph23", Decimal(25));
  vatLeft(dofa(), entry, Band::Basic);
  EXPECT_EQ(entry.total[0], Decimal(120));
  EXPECT_EQ(dofa().number("castka23"), Decimal(95));
  dofa().revert();
}

TEST_F(Entry, ARateQuotedPerHundredIsStoredForOneUnit) {
  // The rate table quotes 6.35 crowns for 100 HUF. The document must hold 0.0635 for one unit,
  // because the amount in crowns is a plain product: 10000 * 0.0635 = 635.
  firm.add("kurz", {{{"mena", "HUF"}, {"jednotka", Decimal(100)}, {"kurz", Decimal::fromUnits(635, 2)},
                     {"datum", Date::ymd(2024, 3, 1)}}});
  prepare();
  // The code is typed in lower case and still finds the HUF row.
  currencyLeft(s, dofa(), "huf");
  EXPECT_EQ(dofa().number("kurz"), Decimal::fromUnits(635, 4));
  dofa().set("mencastka", Decimal(10000));
  EXPECT_FALSE(currencyAmountLeft(s, dofa()).has_value());
  EXPECT_EQ(dofa().number("castka"), Decimal(635));
  // An emptied currency means crowns, and the rate has to return to 1 with it, or the old 0.0635
  // would go on converting amounts.
  currencyLeft(s, dofa(), "");
  EXPECT_EQ(text::trim(dofa().text("mena")), "CZK");
  EXPECT_EQ(dofa().number("kurz"), Decimal(1));
  dofa().revert();
}

TEST_F(Entry, OnlyCrownsOrACurrencyOfTheRateTableIsTaken) {
  firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal(25)}, {"datum", Date::ymd(2024, 3, 1)}}});
  prepare();
  // Puts EUR at 25 into the document first, so that the refused entries below have a currency and
  // a rate to leave untouched.
  EXPECT_TRUE(currencyLeft(s, dofa(), "eur").refused.empty());
  struct Case {
    const char* typed;
    std::string refused;  // empty: taken
    const char* mena;
    Decimal rate;
  };
  // A refused entry keeps EUR and its rate of 25. The message names the typed text without the
  // spaces around it, so " usd " appears as "usd".
  const Case cases[] = {
      {"1000", currencyNotListed("1000"), "EUR", Decimal(25)},
      {" usd ", "Měna usd není v kurzovním lístku.", "EUR", Decimal(25)},
      {"EUR", "", "EUR", Decimal(25)},
      {"", "", "CZK", Decimal(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const CurrencyOutcome r = currencyLeft(s, dofa(), c.typed);
    EXPECT_EQ(r.refused, c.refused);
    EXPECT_EQ(text::trim(dofa().text("mena")), c.mena);
    EXPECT_EQ(dofa().number("kurz"), c.rate);
    // An accepted entry may have changed the currency, as the empty one does to CZK, so EUR is put
    // back for a case that follows.
    if (c.refused.empty()) (void)currencyLeft(s, dofa(), "EUR");
  }
  dofa().revert();
}

TEST_F(Entry, ThePartnersDueDaysAndBic) {
  firm.add("adresys", {{{"dodavatel", Decimal(7)}, {"firma", "Elektrárny a.s."}, {"splat", Decimal(14)},
                        {"bucet", "123/0100"}, {"bic", "KOMBCZPP"}, {"penustav", "Komerční banka"},
                        {"dico", "CZ12345678"}}});
  prepare();
  dofa().set("datvy", Date::ymd(2024, 3, 10));
  db::Table& partners = firm.table("adresys");
  ASSERT_TRUE(partners.goTop());
  // The partner's 14 days turn 10 March into 24 March. The tax number "CZ12345678" is split into
  // the country `kstatu` and the digits in `dic`, and the partner's number 7 goes into `dodal`.
  partnerPicked(s, dofa(), partners, entry);
  EXPECT_EQ(dofa().date("datspl"), Date::ymd(2024, 3, 24));
  EXPECT_EQ(text::trim(dofa().text("bic")), "KOMBCZPP");
  EXPECT_EQ(text::trim(dofa().text("dic")), "12345678");
  EXPECT_EQ(text::trim(dofa().text("kstatu")), "CZ");
  EXPECT_EQ(dofa().number("dodal"), Decimal(7));
  // The partner's days stay when a total is typed; without them the date received takes `Qsplpocd`.
  totalLeft(s, dofa(), entry, Band::Basic, Decimal(100));
  // `entry` still knows the partner's days from `partnerPicked`, so the due date does not move to
  // the 30 days of `Qsplpocd`.
  receivedLeft(v(), dofa(), entry);
  EXPECT_EQ(dofa().date("datspl"), Date::ymd(2024, 3, 24));
  // A fresh state has no partner's days. The same call now counts 30 days from 10 March and
  // arrives at 9 April.
  EntryState none;
  receivedLeft(v(), dofa(), none);
  EXPECT_EQ(dofa().date("datspl"), Date::ymd(2024, 4, 9));
  // Leaving the number without partner's days puts the due date at 10 March, with no days added.
  numberLeft(v(), dofa(), none);
  EXPECT_EQ(dofa().date("datspl"), Date::ymd(2024, 3, 10));
  dofa().revert();
}

TEST_F(Entry, ASymbolStoredForTheAccountAsksBeforeItIsWrittenAgain) {
  firm.addInvoices({{.number = 3, .base = Decimal(1000)}});
  dofa().goTop();
  dofa().set("doduc", std::string("123/0100"));
  dofa().set("vars", std::string("2024001"));
  // With the base of 1000 this makes the 1210.00 that the question quotes, so the amount shown is
  // the total including VAT.
  dofa().set("dandph23", Decimal(210));
  ASSERT_TRUE(dofa().commit().ok);
  prepare();
  // The search goes by account and symbol together, so the new document needs the stored one's
  // account before the symbol is left.
  dofa().set("doduc", std::string("123/0100"));
  // The second view as the firm opening opens it: unbuffered, committed rows only.
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  db::Table& view = s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()),
                                  "dofa1", unbuffered);
  const std::optional<std::string> q = symbolLeft(s, dofa(), view, "2024001");
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(*q, "Faktura na účet: 123/0100 VARS: 2024001 částka: 1210.00 je již zapsána v bloku 1, zapsat? ");
  // Leaving the symbol also copies it into `evidcislo`, even though the question is still
  // unanswered.
  EXPECT_EQ(text::trim(dofa().text("evidcislo")), "2024001");
  EXPECT_FALSE(symbolLeft(s, dofa(), view, "2024002").has_value());
  dofa().revert();
}

TEST_F(Entry, TheVatIdCheckFindsTheSymbolOfTheAccountOrAnySupplierForSomeCustomers) {
  firm.addInvoices({{.number = 3, .base = Decimal(1000)}});
  dofa().goTop();
  dofa().set("doduc", std::string("123/0100"));
  // Stored with leading zeros, so that the cases can show when a symbol typed without them still
  // matches.
  dofa().set("vars", std::string("002024001"));
  ASSERT_TRUE(dofa().commit().ok);
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  db::Table& view = s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()),
                                  "dofa1", unbuffered);
  struct Case {
    int qmain;
    const char* account;
    const char* symbol;
    bool asks;
  };
  // With `qmain` 0 the account and the symbol must both match, and an empty account finds nothing.
  // With 91 or 433 the account does not matter, and "2024001" finds the stored "002024001". A
  // different symbol asks nothing there either.
  const Case cases[] = {{0, "123/0100", "002024001", true},  {0, "999/0300", "002024001", false},
                        {0, "", "002024001", false},         {91, "999/0300", "2024001", true},
                        {433, "", "2024001", true},          {91, "123/0100", "2024002", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.qmain) + " " + c.account + " " + c.symbol);
    s.values().set("qmain", c.qmain);
    prepare();
    dofa().set("doduc", std::string(c.account));
    const std::optional<std::string> q = vatIdLeft(s, dofa(), view, c.symbol);
    EXPECT_EQ(q.has_value(), c.asks);
    if (q) {
      // The question combines the account of the new document with the symbol and amount of the
      // stored one. The stored invoice has no VAT, hence 1000.00.
      EXPECT_EQ(*q, "Faktura " + std::string(c.account) + " vars. 002024001 částka 1000.00 je již zapsána, zapsat? ");
    }
    // The typed symbol is written into the row whether or not there is a question.
    EXPECT_EQ(text::trim(dofa().text("vars")), c.symbol);
    dofa().revert();
  }
}

TEST_F(Entry, TheSavePostsTheBaseAndVatRowsWithTheDocument) {
  const NewInvoice n = prepare();
  amounts(Decimal(1000), Decimal(210));
  // The empty `SaveDialogs` offers no callbacks, so the save goes through without allocation, cash
  // book or asset card.
  const SaveResult r = saveDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, {});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(journal("md"), (std::vector<std::string>{"501.00", "343.10"}));
  EXPECT_EQ(journal("dal"), (std::vector<std::string>{"321.00", "321.00"}));
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<long long>{1000, 210}));
  // Both rows carry the link key of the document, which is what ties them to it.
  EXPECT_EQ(journal("vazkli"), (std::vector<std::string>{n.linkKey, n.linkKey}));
  EXPECT_EQ(journal("vars"), (std::vector<std::string>{"2024001", "2024001"}));
  EXPECT_EQ(journal("blok"), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(journal("cisdokl"), (std::vector<std::string>{"1", "1"}));
  db::Table& denik = firm.table("denik");
  denik.goTop();
  EXPECT_EQ(denik.date("datum"), firm.clock.today());
  // The document is stored and the next one waits pending.
  EXPECT_EQ(r.nextNumber, 2);
  EXPECT_TRUE(dofa().rowChanged());
  EXPECT_EQ(dofa().number("porci"), Decimal(2));
  // Reverting drops the pending document 2, and the table then shows that 1 was the one stored.
  dofa().revert();
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1}));
}

TEST_F(Entry, ReverseChargeCreditsTheVatRowAndOpensItsDetailsOnlyForTheirCodes) {
  for (const char* code : {"4", "1", "13"}) {
    const NewInvoice n = prepare();
    // "368" switches `entry` to reverse charge. The VAT then comes from `cast23jcd`, the
    // self-assessed amount, and not from `dandph23`.
    vatKindLeft(v(), dofa(), entry, "368");
    dofa().set("castka23", Decimal(1000));
    dofa().set("cast23jcd", Decimal(210));
    dofa().set("dphroz3", std::string(code));
    recomputeJournalAmounts(v(), dofa(), entry);
    int popups = 0;
    // A start value that no real row count here reaches, so a count that was never taken cannot
    // pass for a match.
    std::size_t rowsAtPopup = 99;
    SaveDialogs d;
    d.reverseChargeDetails = [&] {
      ++popups;
      // Counting the rows inside the callback proves the order: the details are asked for before
      // the journal rows of this document are stored.
      rowsAtPopup = firm.numbers("denik", "castka").size();
    };
    // Rows of earlier passes stay in the journal, so the count is taken anew for each code.
    const std::size_t before = firm.numbers("denik", "castka").size();
    ASSERT_TRUE(saveDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d).ok);
    // Code 4 opens no details; codes 1 and 13 open them once.
    EXPECT_EQ(popups, std::string(code) == "4" ? 0 : 1) << code;
    if (popups) {
      EXPECT_EQ(rowsAtPopup, before) << code;
    }
    db::Table& denik = firm.table("denik");
    ASSERT_TRUE(denik.goBottom());
    // The VAT row is the last one written. Its credit is 343.20 here, where an ordinary invoice
    // has 321.00.
    EXPECT_EQ(text::trim(denik.text("dal")), "343.20");
    EXPECT_EQ(denik.number("castka"), Decimal(210));
    dofa().revert();
  }
}

TEST_F(Entry, AllocationOverTheClearingAccountAndTheAssetQuestion) {
  const NewInvoice n = prepare();
  amounts(Decimal(1000), Decimal(0));
  std::vector<std::string> asked;
  SaveDialogs d;
  d.ask = [&](const std::string& q) {
    asked.push_back(q);
    // Only the allocation is accepted. The asset question is asked too, but answered No.
    return q == kAllocateQuestion;
  };
  d.assetCardScreen = true;
  std::vector<Decimal> proposals;
  // Called again while part of the amount is left. The first line takes 600 of the proposed 1000,
  // the second is offered the remaining 400 and takes it whole, which ends the allocation.
  d.allocationLine = [&](const AllocationLine& p) -> std::optional<AllocationLine> {
    proposals.push_back(p.amount);
    AllocationLine l = p;
    l.amount = proposals.size() == 1 ? Decimal(600) : p.amount;
    l.debit = proposals.size() == 1 ? "518.00" : "022.10";
    return l;
  };
  ASSERT_TRUE(saveDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d).ok);
  EXPECT_EQ(proposals, (std::vector<Decimal>{Decimal(1000), Decimal(400)}));
  // The document is posted to the clearing account 395.00 instead of 501.00, and the lines then
  // move it on: 1000 in debit against 600 + 400 in credit, so the clearing account ends at zero.
  EXPECT_EQ(journal("md"), (std::vector<std::string>{"395.00", "518.00", "022.10"}));
  EXPECT_EQ(journal("dal"), (std::vector<std::string>{"321.00", "395.00", "395.00"}));
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<long long>{1000, 600, 400}));
  // The last line's account is a long-term asset account.
  EXPECT_EQ(asked, (std::vector<std::string>{kAllocateQuestion, kAssetQuestion}));
  dofa().revert();

  // The question depends on the account group: 022 and 013 are offered a card, while 031, 042 and
  // the expense account 501 are not.
  for (auto [account, offered] : {std::pair{"022.10", true}, std::pair{"013.00", true}, std::pair{"031.00", false},
                                  std::pair{"042.00", false}, std::pair{"501.00", false}})
    EXPECT_EQ(assetAccount(account), offered) << account;
}

TEST_F(Entry, BookOnlyStoresTheDocumentAndAnAllocationWritesNothing) {
  const NewInvoice n = prepare();
  amounts(Decimal(1000), Decimal(210));
  // Option 2 keeps the invoice in the book without journal rows. It is set after `prepare()`,
  // which sets 1.
  v().set("Qnenulo", 2);
  std::vector<std::string> asked;
  SaveDialogs d;
  d.ask = [&](const std::string& q) {
    asked.push_back(q);
    return true;
  };
  // Accepts the proposed line unchanged, so the allocation is complete after one line and would
  // have rows to write if the option allowed it.
  d.allocationLine = [](const AllocationLine& p) -> std::optional<AllocationLine> { return p; };
  ASSERT_TRUE(saveDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, d).ok);
  EXPECT_EQ(asked, (std::vector<std::string>{kAllocateQuestion}));
  EXPECT_TRUE(journal("md").empty());
  dofa().revert();
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1}));
}

TEST_F(Entry, ACashDocumentIsPaidAtOnceAndItsPaymentGoesIntoTheCashBook) {
  firm.table("poklad");
  firm.add("bpokl", {{{"upok", "P1"}, {"unazev", "Hlavní"}}});
  // Makes the cash register P1 the current row before the save.
  firm.table("bpokl").goTop();
  prepare();
  // A cash document needs both marks: the journal kind HP in the shared values and "H" in the
  // `zpupla` field of the row.
  v().set("Qdruhdokl", std::string("HP  "));
  v().set("Qucetpok", true);
  dofa().set("zpupla", std::string("H"));
  dofa().set("datvy", Date::ymd(2024, 3, 12));
  amounts(Decimal(100), Decimal(21));
  SaveDialogs d;
  d.ask = [](const std::string& q) { return q == kCashQuestion; };
  const SaveResult r = saveDocument(s, dofa(), {.entry = entry}, d);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.cashRow);
  dofa().revert();
  dofa().goTop();
  // The document counts as paid on its issue date, so the payment date and the due date both
  // become 12 March.
  EXPECT_EQ(dofa().date("datzapl"), Date::ymd(2024, 3, 12));
  EXPECT_EQ(dofa().date("datspl"), Date::ymd(2024, 3, 12));
  db::Table& poklad = firm.table("poklad");
  ASSERT_TRUE(poklad.goTop());
  // The cash book number is text, right-aligned to six characters.
  EXPECT_EQ(poklad.text("cislo"), "     1");
  EXPECT_EQ(text::trim(poklad.text("druh")), "V");
  // Money paid out is stored as negative: -(100 + 21) = -121.
  EXPECT_EQ(poklad.number("celkem"), Decimal(-121));
}

TEST_F(Entry, TwoUsersSavingInOneBlockNeverStoreOneNumberTwice) {
  firm.addInvoices({{.number = 17}});
  const NewInvoice mine = prepare();
  ASSERT_EQ(mine.number, 18);
  amounts(Decimal(100), Decimal(21));
  // Another workstation stores 18 meanwhile.
  firm.storedElsewhere(18, "U");

  firm.dialogs.expect("Číslo 18 mezitím uložil jiný uživatel, doklad dostal číslo 19.", Icon::Information, {kOk},
                      kOk);
  // The save compares the number with what is stored by then, moves on to 19 and tells the user.
  // The link key, the journal rows and the next number must follow 19, not the proposed 18.
  const SaveResult r = saveDocument(s, dofa(), {.entry = entry, .proposedNumber = mine.number}, {});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.number, 19);
  // The part of the key after its first nine characters holds the block and the final number.
  EXPECT_EQ(r.linkKey.substr(9), "1 19");
  EXPECT_EQ(journal("cisdokl"), (std::vector<std::string>{"19", "19"}));
  dofa().revert();
  // Without the refresh this session might not show the 18 that was stored elsewhere.
  dofa().refresh();
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{17, 18, 19}));
  EXPECT_EQ(r.nextNumber, 20);
}

TEST_F(Entry, AJournalThatCannotBeWrittenLeavesNeitherTheDocumentNorItsRows) {
  const std::string denikFile = firm.table("denik").fileName();
  test::ScriptedDialogs dialogs;
  // A second session on the same firm whose journal writes fail, so the save breaks after the
  // document itself could already have been written.
  const std::unique_ptr<Session> workstation = firm.workstation(dialogs, firm.failingJournal());
  Session& other = *workstation;
  // This session has shared values of its own, so the block and the posting option that
  // `prepare()` sets in `s` have to be set here again.
  other.values().set("Qblok", std::string("1"));
  db::Table& book = data::firmTable(other, "dofa");
  appendDomesticInvoice(other, book, {});
  other.values().set("Qnenulo", 1);
  book.set("castka23", Decimal(1000));
  book.set("dandph23", Decimal(210));
  recomputeJournalAmounts(other.values(), book, entry);
  dialogs.expect("Není možné uložit soubor DENIK, 1002, Simulovaná chyba zápisu (" + denikFile + ")",
                 Icon::Information, {kOk}, kOk);
  // Two messages come in this order: first the failed table with its file, then the statement that
  // the document was not saved.
  dialogs.expect(kNotSaved, Icon::Information, {kOk}, kOk);
  const SaveResult r = saveDocument(other, book, {.entry = entry, .proposedNumber = 1}, {});
  EXPECT_FALSE(r.ok);
  // The document stays on the screen, nothing is stored.
  EXPECT_TRUE(book.rowChanged());
  EXPECT_EQ(book.number("castka23"), Decimal(1000));
  // Pending journal rows left behind could be written by a later save, so the failed one must drop
  // them as well.
  EXPECT_FALSE(data::firmTable(other, "denik").hasChanges());
  // What was really stored is read through the first session, which took no part in the save.
  dofa().refresh();
  firm.table("denik").refresh();
  EXPECT_TRUE(firm.numbers("dofa", "porci").empty());
  EXPECT_TRUE(journal("md").empty());
}

TEST_F(Entry, AnotherJournalKindTakesItsAccountsAndTheNextNumberOfTheKindInTheBlock) {
  firm.add("doklady", {{{"druh", "ID  "}, {"pmd", "518.00"}, {"pdal", "325.00"}, {"pmddph", "343.11"},
                        {"pdaldph", "325.10"}, {"pucprac", "395.10"}}});
  // Kind ID: 12 is the highest of block 1; block 2 and kind FD do not count.
  firm.add("denik", {{{"druhdok", "ID"}, {"cisdokl", "12/2024"}, {"blok", "1"}},
                     {{"druhdok", "ID"}, {"cisdokl", "7"}, {"blok", "1"}},
                     {{"druhdok", "ID"}, {"cisdokl", "40"}, {"blok", "2"}},
                     {{"druhdok", "FD"}, {"cisdokl", "99"}, {"blok", "1"}}});
  struct Case {
    const char* kind;
    bool reverseCharge;
    const char* blockCredit;  // `zavimp` of the block
    // The expected results. In C++ the star belongs to each name, not to the type, so another
    // pointer added to this list needs its own.
    const char* storedKind, *number, *md, *dal, *gmd, *gdal, *clearing;
  };
  // "12/2024" counts as 12, so ID gets 13. The VAT credit `gdal` follows the base credit, 325.00
  // or the block's 321.50, and not the 325.10 of the kind; under reverse charge it is 343.20. "fd"
  // is stored in capitals and gets 1, not 100 after the stored 99. FD names no clearing account
  // and gets 395.00.
  const Case cases[] = {
      {"ID", false, "", "ID  ", "13", "518.00", "325.00", "343.11", "325.00", "395.10"},
      {"ID", true, "", "ID  ", "13", "518.00", "325.00", "343.11", "343.20", "395.10"},
      {"ID", false, "321.50", "ID  ", "13", "518.00", "321.50", "343.11", "321.50", "395.10"},
      {"fd", false, "", "FD  ", "1", "501.00", "321.00", "343.10", "321.00", "395.00"},
  };
  db::Table& bloky = firm.table("bloky");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.reverseCharge ? " 368 " : " ") + c.blockCredit);
    bloky.goTop();
    // The block's credit account is committed and outlasts the pass, so it is written in every
    // case, empty ones included.
    bloky.set("zavimp", std::string(c.blockCredit));
    ASSERT_TRUE(bloky.commit().ok);
    prepare();
    // A foreign text in `Qucel1` shows that changing the kind really overwrites it.
    v().set("Qucel1", std::string("jiný text"));
    EntryState e;
    e.reverseCharge = c.reverseCharge;
    journalKindLeft(s, dofa(), firm.table("doklady"), bloky, firm.table("denik"), e, c.kind);
    EXPECT_EQ(v().text("Qdruhdokl"), c.storedKind);
    EXPECT_EQ(v().text("Qcisdokl"), c.number);
    EXPECT_EQ(v().text("Qucel1"), "DPH na vstupu");
    EXPECT_EQ(text::trim(v().text("Qmd")), c.md);
    EXPECT_EQ(text::trim(v().text("Qdal")), c.dal);
    EXPECT_EQ(text::trim(v().text("Qgmd")), c.gmd);
    EXPECT_EQ(text::trim(v().text("Qgdal")), c.gdal);
    EXPECT_EQ(text::trim(v().text("Qpracuc")), c.clearing);
    dofa().revert();
  }
}

TEST_F(Entry, AnInvoicePostedUnderAnotherKindStaysAnInvoiceAndDrawsItsJournalNumberAgain) {
  firm.add("doklady", {{{"druh", "ID  "}, {"pmd", "518.00"}, {"pdal", "325.00"}, {"pmddph", "343.10"}}});
  firm.add("denik", {{{"druhdok", "ID"}, {"cisdokl", "12"}, {"blok", "1"}}});
  const NewInvoice n = prepare();
  journalKindLeft(s, dofa(), firm.table("doklady"), firm.table("bloky"), firm.table("denik"), entry, "ID");
  ASSERT_EQ(v().text("Qcisdokl"), "13");
  // Another user posts ID 13 of the block before this save.
  firm.add("denik", {{{"druhdok", "ID"}, {"cisdokl", "13"}, {"blok", "1"}}});
  amounts(Decimal(1000), Decimal(210));
  const SaveResult r = saveDocument(s, dofa(), {.entry = entry, .proposedNumber = n.number}, {});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(journal("druhdok"), (std::vector<std::string>{"ID", "ID", "ID", "ID"}));
  // The number is drawn again during the save. Both rows of the document share 14, and 13 stays
  // with the other user's row.
  EXPECT_EQ(journal("cisdokl"), (std::vector<std::string>{"12", "13", "14", "14"}));
  // The journal kind does not make the invoice a cash document: it is not paid, the next one is an invoice.
  EXPECT_EQ(text::trim(dofa().text("zpupla")), "U");
  dofa().revert();
  ASSERT_TRUE(dofa().goTop());
  EXPECT_TRUE(dofa().date("datzapl").isEmpty());
  EXPECT_EQ(text::trim(dofa().text("zpupla")), "U");
}

TEST_F(Entry, TheJournalSectionFollowsTheOptionTheVatAndTheFirmsBooks) {
  struct Case {
    const char* name;
    const char* books;   // QTYPUCE
    bool invoicingOnly;  // Qjenfak
    const char* kind;    // Qdruhdokl; "HP" a cash document
    int option;          // Qnenulo
    const char* vatField;
    bool reverseCharge;
    bool shown, vatRow, accrual;
  };
  // Tax records ("DE") never show the section, cash documents included. Option 2 hides it for an
  // invoice but not for a cash document. The VAT row needs VAT in the field that fits the charge:
  // under reverse charge `cast23jcd` counts and `dandph23` does not. `accrual` is true for an
  // invoicing-only user and for tax records.
  const Case cases[] = {
      {"invoice without VAT", "PU", false, "FD  ", 1, nullptr, false, true, false, false},
      {"invoice with VAT", "PU", false, "FD  ", 1, "dandph23", false, true, true, false},
      {"reduced band", "PU", false, "FD  ", 1, "dandph5", false, true, true, false},
      {"reverse charge, self-assessed VAT", "PU", false, "FD  ", 1, "cast23jcd", true, true, true, false},
      {"reverse charge, charged VAT unbound", "PU", false, "FD  ", 1, "dandph23", true, true, false, false},
      {"invoice book only", "PU", false, "FD  ", 2, "dandph23", false, false, false, false},
      {"cash document book only", "PU", false, "HP", 2, "dandph23", false, true, true, false},
      {"invoicing only", "PU", true, "FD  ", 2, nullptr, false, false, false, true},
      {"invoicing only, cash document", "PU", true, "HP", 1, "dandph23", false, true, true, true},
      {"tax records, invoice", "DE", false, "FD  ", 1, "dandph23", false, false, false, true},
      {"tax records, cash document", "DE", false, "HP", 1, "dandph23", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    v().set("QTYPUCE", std::string(c.books));
    v().set("Qjenfak", c.invoicingOnly);
    v().set("Qdruhdokl", std::string(c.kind));
    // The row's own mark has to agree with the journal kind, so it is derived from the first
    // letter: "HP" gives "H", FD gives "U".
    dofa().set("zpupla", std::string(c.kind[0] == 'H' ? "H" : "U"));
    v().set("Qnenulo", c.option);
    if (c.vatField) dofa().set(c.vatField, Decimal(21));
    EntryState e;
    e.reverseCharge = c.reverseCharge;
    const JournalSection j = journalSection(v(), dofa(), e);
    EXPECT_EQ(j.shown, c.shown);
    EXPECT_EQ(j.vatRow, c.vatRow);
    EXPECT_EQ(j.accrual, c.accrual);
    // The VAT typed for this case goes away with the pending row and cannot produce a VAT row in
    // the next case.
    dofa().revert();
  }
  // The option each document starts with: the book only for an invoice of an invoicing-only user or tax records.
  for (auto [books, invoicingOnly, kind, option] :
       {std::tuple{"PU", false, "FD  ", 1}, std::tuple{"PU", true, "FD  ", 2}, std::tuple{"PU", true, "HP", 1},
        std::tuple{"DE", false, "FD  ", 2}, std::tuple{"DE", false, "HP", 1}}) {
    v().set("QTYPUCE", std::string(books));
    v().set("Qjenfak", invoicingOnly);
    v().set("Qdruhdokl", std::string(kind));
    // 3 is none of the expected options, so an option left untouched would fail the check.
    v().set("Qnenulo", 3);
    startPostingOption(v());
    EXPECT_EQ(v().number("Qnenulo"), Decimal(option)) << books << invoicingOnly << kind;
  }
}

}  // namespace
}  // namespace obr::invoices::received

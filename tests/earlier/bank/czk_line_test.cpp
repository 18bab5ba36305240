// The earlier CZK statement line: its proposals, the payment marking and
// the register copy stored with the line, the block of the invoice (none
// without one), no tax-records split, the currency register of customer 91
// for both books, the group codes of ivb, and u2vuzap6 repeating the line
// kept before.

#include "earlier/bank/czk_line.h"

#include <gtest/gtest.h>

#include "bank/bank_firm.h"
#include "data/open.h"

using namespace obr;
using namespace obr::earlier::bank;
using obr::bank::Book;
using obr::bank::Line;
using obr::bank::Payment;
using obr::bank::SaveEnd;
using test::money;

namespace {

// Runs the earlier CZK line from hand-off to journal. Opening yields a proposal; currentLine reads
// the entry, writeLine puts a changed one back, and saving or cancelling ends the line. The entry
// lives in the session's shared values between these calls, so what one line leaves there can
// reach the next, and several tests set or reset such values on purpose. Effects are checked in
// the invoice record, the journal and the registers.
class EarlierCzkLine : public ::testing::Test {
 protected:
  OpenedLine open(const std::string& book, Variant variant = Variant::Plain) {
    const Book which = book == "dofa" ? Book::Received : Book::Issued;
    obr::bank::publishHandOff(v, obr::bank::invoiceHandOff(f.table(book), which, Payment::Czk), Payment::Czk);
    std::optional<OpenedLine> l =
        openEarlierLine(f.s, which == Book::Received ? Purpose::Received : Purpose::Issued, variant);
    EXPECT_TRUE(l.has_value());
    return l.value_or(OpenedLine{});
  }
  // Pays `amount` on `date` the invoice the book stands on.
  SaveEnd pay(const std::string& book, Decimal amount, Date date = Date::ymd(2024, 3, 10),
              const std::string& credit = {}) {
    OpenedLine l = open(book);
    // Starts from the proposed entry, so the fields not set here keep what opening proposed; an
    // empty `credit` likewise keeps the proposed account.
    Line entered = obr::bank::currentLine(f.s, l);
    entered.amount = amount;
    entered.date = date;
    if (!credit.empty()) entered.credit = credit;
    // Saving is given the opened line and not `entered`, so a change counts only once it is
    // written back.
    obr::bank::writeLine(f.s, l, entered);
    return saveEarlierLine(f.s, l, Variant::Plain).end;
  }
  // `row` is the record's position in the book, not the invoice number.
  db::Value stored(const std::string& book, const char* field, std::int64_t row = 1) {
    return f.stored(book, row, field);
  }

  test::BankFirm f;
  SharedValues& v = f.s.values();
};

TEST_F(EarlierCzkLine, TheProposalsOfReceivedIssuedAndOtherLines) {
  f.addInvoice("dofa", {.number = 1});
  f.addInvoice("dofa", {.number = 2, .jcd = "JCD"});
  f.addInvoice("odfa", {.number = 1});
  db::Table& dofa = f.table("dofa");
  // Adding leaves the book on the newest invoice, and the hand-off takes the one it stands on, so
  // the first must be selected again.
  dofa.goTop();
  EXPECT_EQ(open("dofa").proposal.debit, "321.00");  // no "321" row of the invoice
  // The line opened just above was not kept, so it is cancelled through a fresh value that names
  // only the purpose.
  obr::bank::cancelLine(f.s, OpenedLine{.purpose = Purpose::Received});
  dofa.goBottom();
  OpenedLine customs = open("dofa");
  // The second invoice differs by its jcd, and that turns the proposed debit from 321.00 to
  // 379.20.
  EXPECT_EQ(customs.proposal.debit, "379.20");
  EXPECT_EQ(customs.proposal.credit, "221.10");
  EXPECT_EQ(text::trim(customs.proposal.block), "1");  // the invoice's block
  obr::bank::cancelLine(f.s, customs);
  OpenedLine issued = open("odfa");
  EXPECT_EQ(issued.proposal.debit, "221.10");
  EXPECT_EQ(issued.proposal.credit, "311.00");
  obr::bank::cancelLine(f.s, issued);
  // Has the form of an invoice text, "FD", number, subject. Were it used to find an invoice,
  // invoice 1 would be marked as paid, which the last check of this test rules out.
  v.set("qpopis", std::string("FD1-Nákup"));  // a kept text pays no invoice
  // A leftover block that must reach neither the proposal nor the saved row.
  v.set("qblok", std::string("7"));
  std::optional<OpenedLine> other = openEarlierLine(f.s, Purpose::Other, Variant::Plain);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->proposal.debit, "221.10");
  EXPECT_EQ(other->proposal.credit, "221.10");
  EXPECT_EQ(text::trim(other->proposal.block), "");  // a line without invoice has no block
  Line entered = obr::bank::currentLine(f.s, *other);
  // The bank account is proposed on both sides, so one side has to be replaced by the real
  // counter-account.
  entered.credit = "518.00";
  entered.amount = money(1000);
  obr::bank::writeLine(f.s, *other, entered);
  ASSERT_EQ(saveEarlierLine(f.s, *other, Variant::Plain).end, SaveEnd::Saved);
  EXPECT_EQ(text::trim(f.table("denik").text("blok")), "");
  EXPECT_EQ(stored("dofa", "jizuhr"), Decimal());
}

TEST_F(EarlierCzkLine, AnOverpaymentStaysUnpaidUntilALineBringsThePaidAmountToTheTotal) {
  v.set("qtypuce", std::string("DE"));  // the tax records split nothing here
  f.addInvoice("dofa", {.number = 4});  // 1,210.00
  ASSERT_EQ(pay("dofa", money(130000)), SaveEnd::Saved);
  EXPECT_EQ(stored("dofa", "jizuhr").number(), money(130000));
  EXPECT_TRUE(stored("dofa", "datzapl").date().isEmpty());
  // 1,300.00 - 90.00 = 1,210.00. The payment date is set when the paid sum equals the total, not
  // when it passes it, and it is the date of the line that reached equality.
  ASSERT_EQ(pay("dofa", money(-9000), Date::ymd(2024, 3, 20)), SaveEnd::Saved);
  EXPECT_EQ(stored("dofa", "jizuhr").number(), money(121000));
  EXPECT_EQ(stored("dofa", "datzapl").date(), Date::ymd(2024, 3, 20));
  const std::vector<test::BankFirm::Posting> rows = f.journal();
  ASSERT_EQ(rows.size(), 2u);  // no "DPH" rows
  EXPECT_EQ(rows[0], (test::BankFirm::Posting{"VU", "0", "FD4-Nákup", money(130000), "321.00", "221.10"}));
}

TEST_F(EarlierCzkLine, TheSamePaymentAsTheCurrentLineGivesTheSameJournalAndMarking) {
  f.addInvoice("dofa", {.number = 5});
  ASSERT_EQ(pay("dofa", money(50000)), SaveEnd::Saved);
  // A second firm with its own tables and shared values, so neither run can see what the other
  // wrote.
  test::BankFirm current;
  current.addInvoice("dofa", {.number = 5});
  obr::bank::publishHandOff(current.s.values(),
                            obr::bank::invoiceHandOff(current.table("dofa"), Book::Received, Payment::Czk),
                            Payment::Czk);
  std::optional<OpenedLine> l = obr::bank::openLine(current.s, Purpose::Received);
  ASSERT_TRUE(l);
  Line entered = obr::bank::currentLine(current.s, *l);
  entered.amount = money(50000);
  obr::bank::writeLine(current.s, *l, entered);
  ASSERT_EQ(obr::bank::saveLine(current.s, *l).end, SaveEnd::Saved);
  EXPECT_EQ(f.journal(), current.journal());
  // Compares whole stored values, so an empty payment date has to be empty on both sides.
  for (const char* field : {"jizuhr", "datzapl", "castkapcu"})
    EXPECT_EQ(stored("dofa", field), current.stored("dofa", 1, field)) << field;
}

TEST_F(EarlierCzkLine, APartialPaymentIntoTheCashRegisterIsDatedWithTheLine) {
  // Together with a credit account that begins with the register's "211", this leads to the
  // question about P1.
  v.set("Qucetpok", true);
  f.addRegister("P1", "211");
  f.addInvoice("dofa", {.number = 6});
  // Queued before the payment because the question comes up during the save.
  f.dialogs.expect("Chceš zapsat zaplacení do pokladny P1 ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  ASSERT_EQ(pay("dofa", money(20000), Date::ymd(2024, 3, 12), "211.10"), SaveEnd::Saved);
  db::Table& poklad = f.table("poklad");
  poklad.goBottom();
  EXPECT_EQ(poklad.text("druh"), "V");
  EXPECT_EQ(poklad.text("cislo"), "     1");
  // Money paid out is stored as a negative sum in the register.
  EXPECT_EQ(poklad.number("celkem"), money(-20000));
  EXPECT_EQ(poklad.date("datum"), Date::ymd(2024, 3, 12));
  EXPECT_TRUE(stored("dofa", "datzapl").date().isEmpty());
}

TEST_F(EarlierCzkLine, Customer91WritesBothBooksIntoTheCurrencyRegister) {
  v.set("qmain", obr::bank::kCustomerLomdar);
  f.add("bpokl", {{{"upok", "E1"}, {"unazev", "Eurový účet"}, {"ucet", "221.50"}, {"mena", "EUR"}}});
  // 100.00 EUR x 25 = 2,500.00 crowns, all exempt. The line below pays 1,000.00 crowns, yet the
  // register row is expected to hold the full 2,500.00 and 100.00 EUR.
  f.addInvoice("dofa", {.number = 9, .base23 = Decimal(), .vat23 = Decimal(), .exempt = money(250000),
                        .currency = "EUR", .rate = Decimal(25), .foreign = money(10000)});
  f.dialogs.expect("Chceš zapsat zaplacení do banky ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  ASSERT_EQ(pay("dofa", money(100000)), SaveEnd::Saved);
  db::Table& poklad = f.table("poklad");
  poklad.goBottom();
  EXPECT_EQ(poklad.text("druh"), "V");
  EXPECT_EQ(text::trim(poklad.text("pokladnik")), "VD");
  EXPECT_EQ(poklad.number("celkem"), money(-250000));
  EXPECT_EQ(poklad.number("celkemv"), money(-10000));
}

TEST_F(EarlierCzkLine, AtIvbTheGroupCodesComeFromTheInvoicesJournalRow) {
  v.set("qmain", obr::bank::kCustomerIvb);
  // An older code left in the shared values; opening has to replace it with the one from the
  // journal row.
  v.set("qare9", std::string("OLD"));
  f.addInvoice("dofa", {.number = 3});
  // "K13" means block 1, number 3. Its credit account 321.10 becomes the proposed debit instead of
  // the usual 321.00.
  f.add("denik", {{{"vazkli", "K13"}, {"md", "518.00"}, {"dal", "321.10"}, {"stredisko", "12"},
                   {"are9", "ARE001"}, {"co16", "CZ"}, {"pgc28", "PG1"}, {"dc8", "D1"}, {"dc8dal", "E1"}}});
  f.add("denik", {{{"druhdok", "VU"}, {"cisdokl", "40"}}});
  // The hand-off takes the row the book stands on, here the only invoice.
  f.table("dofa").goBottom();
  v.set("qcisdokl", std::string("12"));
  OpenedLine l = open("dofa");
  EXPECT_EQ(l.proposal.number, "12");  // the number given stays, though 40 is higher
  EXPECT_EQ(l.proposal.debit, "321.10");
  EXPECT_EQ(text::trim(v.text("qstre")), "12");
  EXPECT_EQ(text::trim(v.text("qare9")), "ARE001");
  EXPECT_EQ(text::trim(v.text("qdc8dal")), "E1");
  obr::bank::cancelLine(f.s, l);
  // An account outside classes 5 and 6 gives its development code from the chart.
  db::Table& rozvrh = f.table("rozvrh");
  ASSERT_TRUE(rozvrh.locate([&](const db::Row& r) { return text::trim(r.text(rozvrh.field("ucet"))) == "311.00"; }));
  // Gives the chart row a code of its own, committed before the lookup; finding 77 later shows
  // that the short "311" reached account 311.00.
  rozvrh.set("dc8", std::string("77"));
  ASSERT_TRUE(rozvrh.commit());
  takeDevelopmentCode(f.s, "311", true);
  EXPECT_EQ(text::trim(v.text("qdc8")), "77");
  // An account of class 5 leaves the code alone, so the 77 from the call before is still there.
  takeDevelopmentCode(f.s, "518.00", true);
  EXPECT_EQ(text::trim(v.text("qdc8")), "77");
}

// A line without invoice is numbered over the rows the page of other
// payments lists (the journal's filter as the line opens); an invoice line
// over the whole journal.
TEST_F(EarlierCzkLine, ALineWithoutInvoiceIsNumberedOverTheListedRows) {
  f.addInvoice("dofa", {.number = 1});
  // The rows are picked so that each rule gives another number: 12 is the highest VU of all, 7 the
  // highest VU with a 221 account, and 30 belongs to kind VUB and must not count for VU.
  f.add("denik", {{{"druhdok", "VU"}, {"cisdokl", "7"}, {"md", "221.10"}, {"dal", "518.00"}},
                  {{"druhdok", "VU"}, {"cisdokl", "12"}, {"md", "518.00"}, {"dal", "311.00"}},
                  {{"druhdok", "VUB"}, {"cisdokl", "30"}, {"md", "221.10"}, {"dal", "518.00"}}});
  db::Table& denik = f.table("denik");
  // Takes the field positions by value, since the table keeps the predicate after this statement.
  // It passes rows 7 and 30 and drops 12, whose accounts are 518 and 311.
  const db::Predicate bank = [md = denik.field("md"), dal = denik.field("dal")](const db::Row& r) {
    return r.raw(md).substr(0, 3) == "221" || r.raw(dal).substr(0, 3) == "221";
  };
  struct Case {
    const char* what;
    Purpose purpose;
    Variant variant;
    bool filtered;
    // Put into qcisdokl before opening; empty means that no number is given.
    const char* handedIn;
    const char* number;
  };
  // The last case keeps the filter on and still expects 12, which shows that an invoice line looks
  // past the filter.
  const Case cases[] = {
      {"the whole journal listed", Purpose::Other, Variant::Plain, false, "", "12"},
      {"the 221 rows listed", Purpose::Other, Variant::Plain, true, "", "7"},
      {"a higher number handed in stays", Purpose::Other, Variant::Plain, true, "9", "9"},
      {"u2vuzap6 alike", Purpose::Other, Variant::KeptLine, true, "", "7"},
      {"an invoice line counts the whole journal", Purpose::Received, Variant::Plain, true, "", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is shared by the rounds, so the filter is set or cleared each time and none
    // carries over.
    if (c.filtered) {
      denik.setFilter(bank);
    } else {
      denik.clearFilter();
    }
    // Opening writes its number back here, so without this reset the next round would take the
    // last result for a number handed in.
    v.set("qcisdokl", std::string(c.handedIn));
    // Fixes the kind, padded with blanks, that decides which rows count.
    v.set("qdruhdokl", std::string("VU  "));
    f.table("dofa").goTop();
    if (c.purpose == Purpose::Received) {
      obr::bank::publishHandOff(v, obr::bank::invoiceHandOff(f.table("dofa"), Book::Received, Payment::Czk),
                                Payment::Czk);
    } else {
      v.set("qpopis", std::string(30, ' '));
    }
    std::optional<OpenedLine> l = openEarlierLine(f.s, c.purpose, c.variant);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->proposal.number, c.number);
    EXPECT_EQ(text::trim(v.text("qcisdokl")), c.number);
    EXPECT_EQ(text::trim(obr::bank::currentLine(f.s, *l).number), c.number);
    // Cancelled and not saved, because a saved line would add a journal row and could raise the
    // number of the next round.
    obr::bank::cancelLine(f.s, *l);
  }
}

TEST_F(EarlierCzkLine, U2vuzap6WithTheKeepFlagRepeatsTheLineSavedBefore) {
  // The keep flag. At the first opening there is no saved line yet, so an ordinary proposal
  // appears and is filled in below.
  v.set("textucel", 1);
  v.set("qpopis", std::string("Poplatek za vedení účtu"));
  std::optional<OpenedLine> first = openEarlierLine(f.s, Purpose::Other, Variant::KeptLine);
  ASSERT_TRUE(first);
  Line entered = obr::bank::currentLine(f.s, *first);
  entered.date = Date::ymd(2024, 3, 15);
  entered.amount = money(12500);
  entered.credit = "518.00";
  entered.number = "14";
  entered.centre = "12";
  entered.vars = "777";
  obr::bank::writeLine(f.s, *first, entered);
  ASSERT_EQ(saveEarlierLine(f.s, *first, Variant::KeptLine).end, SaveEnd::Saved);

  std::optional<OpenedLine> second = openEarlierLine(f.s, Purpose::Other, Variant::KeptLine);
  ASSERT_TRUE(second);
  const Line again = obr::bank::currentLine(f.s, *second);
  EXPECT_EQ(again.date, Date::ymd(2024, 3, 15));
  EXPECT_EQ(again.amount, money(12500));
  EXPECT_EQ(again.debit, "221.10");
  EXPECT_EQ(again.credit, "518.00");
  // The number is repeated as well, not raised to 15.
  EXPECT_EQ(again.number, "14");
  EXPECT_EQ(text::trim(again.text), "Poplatek za vedení účtu");
  EXPECT_EQ(text::trim(again.centre), "12");
  EXPECT_EQ(text::trim(again.vars), "777");
  EXPECT_EQ(text::trim(again.kind), "VU");
  // Saved without any entry: the repeated values alone make a complete second row.
  ASSERT_EQ(saveEarlierLine(f.s, *second, Variant::KeptLine).end, SaveEnd::Saved);
  EXPECT_EQ(f.journal().size(), 2u);
  // Without the flag the line is proposed anew.
  v.set("textucel", 0);
  // The saved line is still the latest one, so the zero amount comes from the cleared flag.
  std::optional<OpenedLine> third = openEarlierLine(f.s, Purpose::Other, Variant::KeptLine);
  ASSERT_TRUE(third);
  EXPECT_EQ(obr::bank::currentLine(f.s, *third).amount, Decimal());
}

TEST_F(EarlierCzkLine, ALineOfTheForeignBlockRaisesTheCurrencyPaidByTheRate) {
  // 48.40 EUR x 25 = 1,210.00 crowns. Paying 250.00 crowns therefore adds 250.00 / 25 = 10.00 to
  // the currency paid.
  f.addInvoice("dofa", {.block = "2", .number = 8, .currency = "EUR", .rate = Decimal(25), .foreign = money(4840)});
  // The same invoice without a rate. There is nothing to divide the crowns by, so the currency
  // paid stays at zero while the crowns are still marked.
  f.addInvoice("dofa", {.block = "2", .number = 9, .currency = "EUR", .foreign = money(4840)});
  f.table("dofa").goTop();
  ASSERT_EQ(pay("dofa", money(25000)), SaveEnd::Saved);
  EXPECT_EQ(stored("dofa", "menjizuhr", 1).number(), money(1000));
  EXPECT_EQ(stored("dofa", "jizuhr", 1).number(), money(25000));
  f.table("dofa").goBottom();
  ASSERT_EQ(pay("dofa", money(25000)), SaveEnd::Saved);  // no rate: the crowns only
  EXPECT_EQ(stored("dofa", "menjizuhr", 2).number(), Decimal());
  EXPECT_EQ(stored("dofa", "jizuhr", 2).number(), money(25000));
}

TEST_F(EarlierCzkLine, AnInvoiceThatCannotBeStoredLeavesNoStatementRow) {
  f.addInvoice("dofa", {});
  // Acts as another user who holds the invoice record locked throughout the payment.
  db::Workspace other;
  db::Table& theirs = other.open(f.table("dofa").fileName(), "dofa");
  theirs.goTop();
  ASSERT_TRUE(theirs.lockRecord());
  // Shortens the wait for the lock so that the refusal comes at once.
  f.table("dofa").setLockTimeout(std::chrono::milliseconds(30));
  f.dialogs.expect(obr::bank::kInvoiceBusy, Icon::Information, {kOk}, kOk);
  EXPECT_EQ(pay("dofa", money(20000)), SaveEnd::Refused);
  // Invoice and journal change together or not at all: a refused marking must not leave a payment
  // row behind.
  EXPECT_TRUE(f.journal().empty());
  EXPECT_EQ(stored("dofa", "jizuhr").number(), Decimal());
}

TEST_F(EarlierCzkLine, TheKindListProposesTheHighestNumberButNever999999) {
  f.add("denik", {{{"druhdok", "VU"}, {"cisdokl", "7"}}, {{"druhdok", "VUB"}, {"cisdokl", "999999"}}});
  std::optional<OpenedLine> l = openEarlierLine(f.s, Purpose::Other, Variant::Plain);
  ASSERT_TRUE(l);
  // 999999 is passed over and the next highest number, 7, is taken, although that row is of kind
  // VU and the line asks for VUB.
  EXPECT_EQ(obr::bank::kindLeft(f.s, *l, "VUB").number, "7");
  obr::bank::cancelLine(f.s, *l);
}

TEST_F(EarlierCzkLine, StornoLeavesJournalInvoiceAndDateAsTheyWere) {
  f.addInvoice("dofa", {});
  const auto before = f.journal();
  OpenedLine l = open("dofa");
  Line entered = obr::bank::currentLine(f.s, l);
  // writeLine puts the new date into the shared values, so cancelling has to restore the old one
  // and not merely skip the save.
  entered.date = Date::ymd(2024, 4, 1);
  obr::bank::writeLine(f.s, l, entered);
  obr::bank::cancelLine(f.s, l);
  EXPECT_EQ(f.journal(), before);
  EXPECT_EQ(v.date("qdatum"), Date::ymd(2024, 3, 10));
  EXPECT_EQ(stored("dofa", "jizuhr").number(), Decimal());
}

}  // namespace

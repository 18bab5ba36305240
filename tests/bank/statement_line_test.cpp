// The statement line in CZK: its proposal and numbers, the payment marking
// of the invoice, the register copy, the tax-records split, "Storno", a
// save that cannot store the invoice, and two processes paying one invoice.
#include "bank/statement_line.h"

#include <gtest/gtest.h>

#include <deque>

#include "bank/bank_firm.h"
#include "runtime/dialog_service.h"
#include "support/child_process.h"

using namespace obr;
using namespace obr::bank;
using test::money;

namespace {

// Scripted answers for the account check: each question takes the next account from the queue and
// its proposal is kept in `asked`, so a test can count the questions. Dates are accepted as given.
class Answers : public journal::ValidationDialogs {
 public:
  std::string correctAccount(const std::string& proposal) override {
    asked.push_back(proposal);
    // front() on an empty deque is undefined, so a question nobody expected ends in an exception,
    // which fails the test.
    if (accounts.empty()) throw std::runtime_error("no account answer left");
    std::string a = accounts.front();
    accounts.pop_front();
    return a;
  }
  Date correctDate(Date given) override { return given; }
  std::deque<std::string> accounts;
  std::vector<std::string> asked;
};

// The statement screen's hand-off for the invoice the book stands on, and the line opened.
OpenedLine pay(test::BankFirm& f, const std::string& book, Payment payment = Payment::Czk) {
  // Any name other than "dofa" counts as the issued book.
  const Book which = book == "dofa" ? Book::Received : Book::Issued;
  // The hand-off is taken from the book's current row and must be published before openLine(),
  // which gets the invoice only through the shared values. Callers that want another invoice move
  // the book first.
  publishHandOff(f.s.values(), invoiceHandOff(f.table(book), which, payment), payment);
  std::optional<OpenedLine> l = openLine(f.s, which == Book::Received ? Purpose::Received : Purpose::Issued);
  EXPECT_TRUE(l.has_value());
  // EXPECT_TRUE records a failure without stopping, so an empty line is returned here instead of
  // reading an empty optional.
  return l.value_or(OpenedLine{});
}

// Pays `amount` on `date` the invoice the book stands on, and saves.
SaveOutcome payAmount(test::BankFirm& f, const std::string& book, Decimal amount, Date date = Date::ymd(2024, 3, 10)) {
  OpenedLine l = pay(f, book);
  // A copy of the pending line: the changes below count only after writeLine() has put them back.
  // The accounts, text and number stay as proposed.
  Line entered = currentLine(f.s, l);
  entered.amount = amount;
  entered.date = date;
  writeLine(f.s, l, entered);
  return saveLine(f.s, l);
}

// The fixture holds one firm and short forms of the helpers bound to it. The free helpers take the
// firm as a parameter because the tax split test creates a separate firm for each case.
class StatementLine : public ::testing::Test {
 protected:
  // The leading :: is needed, since inside the class the plain name finds this member and not the
  // free helper.
  OpenedLine pay(const std::string& book, Payment payment = Payment::Czk) { return ::pay(f, book, payment); }
  SaveOutcome payAmount(const std::string& book, Decimal amount, Date date = Date::ymd(2024, 3, 10)) {
    return ::payAmount(f, book, amount, date);
  }
  // Reads the stored record, with `row` counting from 1, so the default is the first invoice of
  // the book.
  Decimal storedNumber(const std::string& book, const char* field, std::int64_t row = 1) {
    return f.stored(book, row, field).number();
  }
  Date storedDate(const std::string& book, const char* field, std::int64_t row = 1) {
    return f.stored(book, row, field).date();
  }

  test::BankFirm f;
  // Refers into f, which therefore has to be declared before it.
  SharedValues& v = f.s.values();
};

TEST_F(StatementLine, ProposalAccountsAndNumbers) {
  f.addInvoice("dofa", {.number = 1});
  f.addInvoice("dofa", {.number = 2, .jcd = "JCD123"});
  f.addInvoice("dofa", {.number = 3});
  f.addInvoice("odfa", {.number = 1});
  // The journal rows of invoice 3 credit 321.10; a statement of number 7 was written before.
  f.add("denik", {{{"vazkli", "K13"}, {"md", "518.00"}, {"dal", "321.10"}, {"castka", money(100)}},
                  {{"druhdok", "VU"}, {"cisdokl", "7"}, {"castka", money(100)}},
                  {{"druhdok", "VUB"}, {"cisdokl", "12"}, {"castka", money(100)}},
                  {{"druhdok", "VUB"}, {"cisdokl", "999999"}, {"castka", money(100)}}});
  db::Table& dofa = f.table("dofa");

  struct Case {
    std::int64_t row;
    std::string debit;
  } cases[] = {{1, "321.00"}, {2, "379.20"}, {3, "321.10"}};
  // The three invoices differ in one thing each: a plain one, one with jcd filled, and one with
  // its own journal row. The expected number is the highest stored "VU" number itself, 7, not the
  // next one.
  for (const Case& c : cases) {
    dofa.go(c.row);
    OpenedLine l = pay("dofa");
    EXPECT_EQ(l.proposal.debit, c.debit) << c.row;
    EXPECT_EQ(l.proposal.credit, "221.10");  // the kind's bank account
    EXPECT_EQ(l.proposal.number, "7");
    EXPECT_EQ(text::trim(l.proposal.vars), "2024015");
    // Each opened line is withdrawn before the next is opened, so no pending row is left in the
    // journal to mix with the following case.
    cancelLine(f.s, l);
  }
  OpenedLine issued = pay("odfa");
  EXPECT_EQ(issued.proposal.debit, "221.10");
  EXPECT_EQ(issued.proposal.credit, "311.00");
  // A number handed in higher than the stored ones counts.
  v.set("qcisdokl", std::string("9"));
  cancelLine(f.s, issued);
  // The line is opened anew because the number is worked out at opening; 9 wins over the stored 7.
  issued = pay("odfa");
  EXPECT_EQ(issued.proposal.number, "9");

  // A kind change: its accounts and the number of the kinds of the same two letters, "999999" left out.
  Line changed = kindLeft(f.s, issued, "VUB");
  EXPECT_EQ(changed.number, "12");
  EXPECT_EQ(changed.debit, "221.20");
  EXPECT_EQ(v.text("qdruhdokl"), "VUB");
  // The journal has no row of this kind, so the number falls to "0", whereas both accounts come
  // from the kind.
  changed = kindLeft(f.s, issued, "ID");
  EXPECT_EQ(changed.debit, "221.30");
  EXPECT_EQ(changed.credit, "325.00");  // the kind's credit, not "VU"
  EXPECT_EQ(changed.number, "0");
  // Customer 14 keeps a number already there.
  v.set("qmain", kCustomerIvb);
  // The same change to "VUB" gave 12 above. For this customer the "0" left by the previous step
  // stays.
  changed = kindLeft(f.s, issued, "VUB");
  EXPECT_EQ(changed.number, "0");
  cancelLine(f.s, issued);

  // Tax records: the invoice's own account.
  v.set("qtypuce", std::string("DE"));
  // The first invoice proposed 321.00 in the loop above. With "DE" set, the account stored in its
  // derozlis takes that place.
  dofa.go(1);
  dofa.set("derozlis", std::string("501.10"));
  ASSERT_TRUE(dofa.commit().ok);
  OpenedLine tax = pay("dofa");
  EXPECT_EQ(tax.proposal.debit, "501.10");
  cancelLine(f.s, tax);
}

TEST_F(StatementLine, PaymentMarking) {
  // Bands 1210.00, customs duty 100.00, rounding 0.40, nothing paid.
  f.addInvoice("dofa", {.base23 = money(100000), .vat23 = money(21000), .duty = money(10000), .rounding = money(40)});
  const OpenedLine proposed = pay("dofa");
  // Bands and rounding only, 1210.00 + 0.40; the duty is left for a payment of its own.
  EXPECT_EQ(proposed.proposal.amount, money(121040));
  // payAmount() opens its own line, so this one has to be withdrawn first.
  cancelLine(f.s, proposed);

  ASSERT_EQ(payAmount("dofa", money(121040)).end, SaveEnd::Saved);
  EXPECT_EQ(storedNumber("dofa", "jizuhr"), money(121040));
  // No payment date yet, because 100.00 of duty is still owed.
  EXPECT_TRUE(storedDate("dofa", "datzapl").isEmpty());
  // invoiceRest() works on the row it is given, so the book is put on the invoice first.
  f.table("dofa").go(1);
  EXPECT_EQ(invoiceRest(f.table("dofa").row(), BookFields(f.table("dofa").structure(), Book::Received)),
            money(10000));
  ASSERT_EQ(payAmount("dofa", money(10000), Date::ymd(2024, 3, 12)).end, SaveEnd::Saved);
  // The date is that of the payment that settled the invoice, not of the first one. The shared
  // qdatum takes it over as well.
  EXPECT_EQ(storedDate("dofa", "datzapl"), Date::ymd(2024, 3, 12));
  EXPECT_EQ(v.date("qdatum"), Date::ymd(2024, 3, 12));
  // Both lines carry the invoice's link key and the statement's number.
  const auto rows = f.journal();
  ASSERT_EQ(rows.size(), 2u);
  // The number is "0" because this firm had no earlier statement in its journal.
  EXPECT_EQ(rows[0], (test::BankFirm::Posting{"VU", "0", "FD1-Nákup", money(121040), "321.00", "221.10"}));
  EXPECT_EQ(rows[1].amount, money(10000));
  // Only the start of the key is compared.
  EXPECT_EQ(f.stored("denik", 1, "vazkli").text().substr(0, 3), "K11");

  // On another invoice less raises jizuhr only; more leaves it listed with a negative rest.
  f.addInvoice("dofa", {.number = 2, .base23 = money(100000), .vat23 = money(21000)});
  // No go() before this: the book stands on the invoice just added, as the check of row 2
  // confirms.
  ASSERT_EQ(payAmount("dofa", money(50000)).end, SaveEnd::Saved);
  EXPECT_EQ(storedNumber("dofa", "jizuhr", 2), money(50000));
  EXPECT_TRUE(storedDate("dofa", "datzapl", 2).isEmpty());
  ASSERT_EQ(payAmount("dofa", money(80000)).end, SaveEnd::Saved);
  // 500.00 and 800.00 exceed the 1210.00 by 90.00. An overpaid invoice gets no payment date, so it
  // is not treated as settled.
  EXPECT_TRUE(storedDate("dofa", "datzapl", 2).isEmpty());
  f.table("dofa").go(2);
  EXPECT_EQ(invoiceRest(f.table("dofa").row(), BookFields(f.table("dofa").structure(), Book::Received)),
            money(-9000));

  // An invoice of the foreign block at a rate of 25 for one unit: 250.00 pays 10.00 of the currency.
  f.addInvoice("dofa", {.block = "2", .number = 3, .currency = "EUR", .rate = Decimal(25), .foreign = money(4840)});
  // Filled beforehand, as a zero at the end proves the clearing only if there was an amount to
  // clear.
  f.table("dofa").set("castkapcu", money(25000));
  ASSERT_TRUE(f.table("dofa").commit().ok);
  ASSERT_EQ(payAmount("dofa", money(25000)).end, SaveEnd::Saved);
  EXPECT_EQ(storedNumber("dofa", "menjizuhr", 3), money(1000));
  EXPECT_EQ(storedNumber("dofa", "castkapcu", 3), Decimal());  // no longer waiting in a payment order
}

TEST_F(StatementLine, RegisterCopy) {
  v.set("Qucetpok", true);
  // P1 on "211" covers the line's 211.10 by the beginning of the account, while P2 on "211.15"
  // does not. P2 comes first in the table, so simply taking the first register would fail the
  // test.
  f.addRegister("P2", "211.15");
  f.addRegister("P1", "211");
  // Expenses and receipts have separate document numbers, so the next are 5 and 9, while porci
  // runs through both: after 9 comes 10.
  f.add("poklad", {{{"oznaceni", "P1"}, {"druh", "V"}, {"cislo", "     4"}, {"porci", 9}},
                   {{"oznaceni", "P1"}, {"druh", "P"}, {"cislo", "     8"}, {"porci", 8}}});
  f.addInvoice("dofa", {.number = 15});
  OpenedLine l = pay("dofa");
  Line entered = currentLine(f.s, l);
  // The proposed bank account gives way to a cash account, and that is what brings up the register
  // question on saving.
  entered.credit = "211.10";
  entered.amount = money(50000);
  writeLine(f.s, l, entered);
  f.dialogs.expect("Chceš zapsat zaplacení do pokladny P1 ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  ASSERT_EQ(saveLine(f.s, l).end, SaveEnd::Saved);
  EXPECT_EQ(v.text("qpozn"), "P1");
  db::Table& poklad = f.table("poklad");
  poklad.goBottom();
  EXPECT_EQ(poklad.text("druh"), "V");
  EXPECT_EQ(poklad.text("cislo"), "     5");
  EXPECT_EQ(poklad.number("porci"), Decimal(10));
  // For an expense the total is negative while castka keeps the plain amount.
  EXPECT_EQ(poklad.number("celkem"), money(-50000));
  EXPECT_EQ(poklad.number("castka"), money(50000));
  EXPECT_EQ(text::trim(poklad.text("pokladnik")), "VD");
  EXPECT_EQ(text::trim(poklad.text("polozka")), "VU0 Nákup");
  EXPECT_EQ(text::trim(poklad.text("dal")), "211.10");

  // An issued invoice: a receipt, positive.
  f.addInvoice("odfa", {.number = 3, .subject = "Prodej"});
  l = pay("odfa");
  entered = currentLine(f.s, l);
  // An issued invoice brings money in, so the cash account belongs on the debit side here.
  entered.debit = "211.10";
  entered.amount = money(30000);
  writeLine(f.s, l, entered);
  f.dialogs.expect("Chceš zapsat zaplacení do pokladny P1 ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  ASSERT_EQ(saveLine(f.s, l).end, SaveEnd::Saved);
  poklad.goBottom();
  EXPECT_EQ(poklad.text("druh"), "P");
  EXPECT_EQ(poklad.text("cislo"), "     9");
  EXPECT_EQ(poklad.number("celkem"), money(30000));

  // Only the register on 211.15: not offered (no question), no copy; "Ne" writes none either.
  f.table("bpokl").goBottom();
  f.table("bpokl").deleteRow();
  ASSERT_TRUE(f.table("bpokl").commit().ok);
  const std::uint32_t rows = poklad.recordCount();
  l = pay("odfa");
  entered = currentLine(f.s, l);
  entered.debit = "211.10";
  writeLine(f.s, l, entered);
  ASSERT_EQ(saveLine(f.s, l).end, SaveEnd::Saved);
  EXPECT_EQ(poklad.recordCount(), rows);
}

// Customer 91: an issued invoice's payment also goes into the register of its currency.
TEST_F(StatementLine, CurrencyRegisterCopy) {
  v.set("qmain", kCustomerLomdar);
  f.add("bpokl", {{{"upok", "E1"}, {"unazev", "Eurový účet"}, {"ucet", "221.50"}, {"mena", "EUR"}}});
  f.add("poklad", {{{"oznaceni", "E1"}, {"druh", "P"}, {"cislo", "     3"}, {"porci", 3}}});
  // The base and VAT are set to zero so that the invoice consists of the exempt 2500.00 alone,
  // which is 100.00 of the currency at a rate of 25.
  f.addInvoice("odfa", {.number = 8, .subject = "Export", .base23 = Decimal(), .vat23 = Decimal(),
                        .exempt = money(250000), .currency = "EUR", .rate = Decimal(25), .foreign = money(10000)});
  f.dialogs.expect("Chceš zapsat zaplacení do banky ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  // Only 1000.00 is paid. The amount differs from the invoice's 2500.00 on purpose of telling
  // apart which of the two the register copy takes.
  ASSERT_EQ(payAmount("odfa", money(100000)).end, SaveEnd::Saved);
  db::Table& poklad = f.table("poklad");
  poklad.goBottom();
  EXPECT_EQ(text::trim(poklad.text("oznaceni")), "E1");
  EXPECT_EQ(poklad.text("cislo"), "     4");
  EXPECT_EQ(text::trim(poklad.text("pokladnik")), "PD");
  EXPECT_EQ(poklad.number("castka"), money(250000));  // the invoice's whole CZK amount, not the line
  EXPECT_EQ(poklad.number("celkem"), money(250000));
  EXPECT_EQ(poklad.number("vakurz"), Decimal(25));
  EXPECT_EQ(poklad.number("celkemv"), money(10000));
  EXPECT_EQ(f.journal().size(), 1u);
}

TEST_F(StatementLine, TaxRecordsSplit) {
  // One payment of a series. Later steps rely on what the earlier ones have already paid on the
  // same invoice.
  struct Step {
    Decimal amount;
    std::vector<test::BankFirm::Posting> rows;  // what the line adds to the journal
  };
  struct Case {
    const char* name;
    Decimal vat;
    std::vector<Step> steps;
  } cases[] = {
      {"whole", money(21000),
       {{money(121000), {{"VU", "0", "FD1-Nákup", money(100000), "518.00", "221.10"},
                         {"VU", "0", "DPH", money(21000), "343.10", "221.10"}}}}},
      {"first part within the VAT", money(21000),
       {{money(10000), {{"VU", "0", "DPH", money(10000), "343.10", "221.10"}}},
        {money(111000), {{"VU", "0", "FD1-Nákup", money(100000), "518.00", "221.10"},
                         {"VU", "0", "DPH", money(11000), "343.10", "221.10"}}}}},
      {"no VAT", Decimal(),
       {{money(50000), {{"VU", "0", "FD1-Nákup", money(50000), "518.00", "221.10"},
                        {"VU", "0", "DPH", Decimal(), "343.10", "221.10"}}},
        {money(50000), {{"VU", "0", "FD1-Nákup", money(50000), "518.00", "221.10"}}}}},
  };
  // The payment covers the VAT first. With 210.00 of VAT, paying 100.00 gives a VAT row only; the
  // following 1110.00 then has 110.00 of VAT left and 1000.00 for the invoice's account. Without
  // VAT, the first payment still writes a zero "DPH" row and the second does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new firm for each case keeps journals and paid amounts apart, so the first step always
    // meets an unpaid invoice.
    test::BankFirm firm;
    firm.s.values().set("qtypuce", std::string("DE"));
    firm.addInvoice("dofa", {.base23 = money(100000), .vat23 = c.vat, .derozlis = "518.00"});
    std::size_t before = 0;
    for (const Step& step : c.steps) {
      ASSERT_EQ(::payAmount(firm, "dofa", step.amount).end, SaveEnd::Saved);
      const auto rows = firm.journal();
      // The count must hold before the loop, which reads the rows by index. `before` marks where
      // this step's rows begin.
      ASSERT_EQ(rows.size(), before + step.rows.size());
      for (std::size_t i = 0; i < step.rows.size(); ++i) EXPECT_EQ(rows[before + i], step.rows[i]);
      before = rows.size();
    }
  }
  // An issued invoice: the VAT on the credit side.
  v.set("qtypuce", std::string("DE"));
  f.addInvoice("odfa", {.derozlis = "602.00"});
  ASSERT_EQ(payAmount("odfa", money(121000)).end, SaveEnd::Saved);
  EXPECT_EQ(f.journal(), (std::vector<test::BankFirm::Posting>{
                             {"VU", "0", "FO1-Nákup", money(100000), "221.10", "602.00"},
                             {"VU", "0", "DPH", money(21000), "221.10", "343.20"}}));
  // The VAT row is written after it, yet the statement row must be current again: the allocation
  // in the statement screen works from the journal's current row.
  EXPECT_EQ(text::trim(f.table("denik").text("popis")), "FO1-Nákup");  // the journal stands on the statement row

  // Of 210.00 VAT, 200.00 is already paid, which leaves 10.00. A payment of 5.00 fits within that,
  // so all of it is VAT and nothing remains for the statement row.
  const Split split = taxSplit(money(21000), money(20000), money(500));
  EXPECT_EQ(split.vat, money(500));
  EXPECT_EQ(split.statement, Decimal());
}

TEST_F(StatementLine, StornoAfterTheAccountDialogChangesNothing) {
  f.addInvoice("dofa", {});
  const auto before = f.journal();
  OpenedLine l = pay("dofa");
  Answers answers;
  answers.accounts = {"518.00"};
  // The corrected account is only returned; this test does not write it into the line. One
  // question is enough, as the answer 518.00 is accepted.
  EXPECT_EQ(accountLeft(f.s, "999", answers), "518.00");
  EXPECT_EQ(answers.asked.size(), 1u);
  cancelLine(f.s, l);
  // Compared with the journal as it was before the line was opened, so a row left by the question
  // or by the cancelling would show.
  EXPECT_EQ(f.journal(), before);
  EXPECT_FALSE(f.table("denik").hasChanges());
  EXPECT_EQ(storedNumber("dofa", "jizuhr"), Decimal());
}

TEST_F(StatementLine, AnInvoiceThatCannotBeStoredLeavesNoStatementRow) {
  f.addInvoice("dofa", {});
  db::Workspace other;
  db::Table& theirs = other.open(f.table("dofa").fileName(), "dofa");
  theirs.goTop();
  ASSERT_TRUE(theirs.lockRecord());
  // The lock above is held through another workspace, so the save waits for these 30 ms and is
  // then refused with the one queued message.
  f.table("dofa").setLockTimeout(std::chrono::milliseconds(30));
  f.dialogs.expect(kInvoiceBusy, Icon::Information, {kOk}, kOk);
  OpenedLine l = pay("dofa");
  Line entered = currentLine(f.s, l);
  entered.amount = money(20000);
  writeLine(f.s, l, entered);
  const SaveOutcome r = saveLine(f.s, l);
  EXPECT_EQ(r.end, SaveEnd::Refused);
  // The refused save has to take back its journal row, or the statement would show a payment that
  // the invoice does not have.
  EXPECT_TRUE(f.journal().empty());
  EXPECT_EQ(storedNumber("dofa", "jizuhr"), Decimal());
  // The line is pending again as it was entered, so the form can stay open and save later.
  EXPECT_EQ(currentLine(f.s, l).amount, money(20000));
  theirs.unlockRecord();
  // The same OpenedLine is saved again without reopening, and the single journal row shows that
  // the first attempt did not add a second one.
  ASSERT_EQ(saveLine(f.s, l).end, SaveEnd::Saved);
  EXPECT_EQ(f.journal().size(), 1u);
  EXPECT_EQ(storedNumber("dofa", "jizuhr"), money(20000));
}

TEST_F(StatementLine, AnotherPaymentPaysNoInvoice) {
  f.addInvoice("dofa", {});
  v.set("qpopis", std::string("FD1-Nákup"));  // a text taken over from the journal
  // Leftovers as an invoice payment would hand them over. A line opened for another purpose must
  // ignore them, hence the zero proposal below.
  v.set("qmauhr", money(50000));
  std::optional<OpenedLine> l = openLine(f.s, Purpose::Other);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->proposal.amount, Decimal());
  EXPECT_EQ(l->proposal.debit, "221.10");
  // Both sides start on the bank account, and the user replaces the one that does not belong to
  // it.
  EXPECT_EQ(l->proposal.credit, "221.10");
  Line entered = currentLine(f.s, *l);
  entered.amount = money(50000);
  entered.credit = "518.00";
  writeLine(f.s, *l, entered);
  ASSERT_EQ(saveLine(f.s, *l).end, SaveEnd::Saved);
  EXPECT_EQ(f.journal().size(), 1u);
  // The text names invoice 1 and the amount is real, yet the invoice stays unpaid: the purpose
  // decides, not the text.
  EXPECT_EQ(storedNumber("dofa", "jizuhr"), Decimal());
}

// Each process opens the firm itself, opens the line on the invoice and
// saves 100.00; both wait for one signal, so they really save at once.
TEST_F(StatementLine, TwoProcessesPayingOneInvoiceBothCount) {
  f.addInvoice("dofa", {});
  // An upper limit for every wait, so a child that hangs makes the test fail instead of blocking
  // it.
  constexpr std::chrono::milliseconds kWait{120000};
  // Both pipes are created before the children, which get their ends from the parent: `ready`
  // leads to the parent and `go` leads back.
  test::Pipe ready, go;
  auto payer = [&] {
    // Each side closes the ends it does not use; an end left open would keep a reader from
    // noticing that the other side is gone.
    ready.closeRead();
    go.closeWrite();
    test::ScriptedDialogs dialogs;
    FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
    // Each child builds its own session and table handles. With the parent's they would not be
    // independent users competing for the record lock.
    Session s{{.clock = &clock, .dialogs = &dialogs}};
    s.values().set("qroot", f.dir.path().string());
    s.values().set("qdirfir", std::string());
    s.values().set("qmain", 0);
    s.values().set("qtypuce", std::string("PU"));
    s.values().set("qdatum", Date::ymd(2024, 3, 10));
    s.values().set("qdruhdokl", std::string("VU  "));
    s.values().set("qblok", std::string("1 "));
    for (const char* alias : {"dofa", "denik", "doklady"}) {
      const data::TableSpec& layout = *data::Catalogue::instance().find(alias);
      db::OpenMode mode;
      mode.buffered = !data::openedUnbuffered(layout);
      db::Table& t = s.data().open(f.table(alias).fileName(), alias, mode);
      // Long enough for the second payer to wait until the first has finished, since a refused
      // save would end in exit code 5.
      t.setLockTimeout(std::chrono::milliseconds(20000));
      data::addCatalogueTags(t, layout, 0);
    }
    db::Table& dofa = s.data().get("dofa");
    dofa.goTop();
    publishHandOff(s.values(), invoiceHandOff(dofa, Book::Received, Payment::Czk), Payment::Czk);
    // The line is opened before the signal, so both children have seen the invoice with nothing
    // paid. The save must add to the amount stored at that time; adding to the amount seen here
    // would leave 100.00 instead of 200.00.
    std::optional<OpenedLine> l = openLine(s, Purpose::Received);
    if (!l) return 2;
    Line entered = currentLine(s, *l);
    entered.amount = money(10000);
    writeLine(s, *l, entered);
    // Reported only when the line is ready to save. The different return codes tell the parent how
    // far a failed child got.
    if (!ready.send(1)) return 3;
    if (go.receive(kWait).status != test::Pipe::Status::Value) return 4;
    return saveLine(s, *l).end == SaveEnd::Saved ? 0 : 5;
  };
  test::ChildProcess first(payer);
  test::ChildProcess second(payer);
  // Closed only after both children have been started, since they need these ends themselves.
  ready.closeWrite();
  go.closeRead();
  // Both children must have reported before either is released, or one could finish before the
  // other opens its line.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ready.receive(kWait).status, test::Pipe::Status::Value);
  // One value for each child, as every receive takes one.
  ASSERT_TRUE(go.send(1));
  ASSERT_TRUE(go.send(1));
  const auto s1 = first.wait(kWait);
  const auto s2 = second.wait(kWait);
  // The exit codes are checked before the totals, so a child's own failure is reported as such and
  // not as a wrong sum.
  ASSERT_TRUE(test::ChildProcess::exitedWith(s1, 0)) << test::ChildProcess::describe(s1);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s2, 0)) << test::ChildProcess::describe(s2);
  EXPECT_EQ(storedNumber("dofa", "jizuhr"), money(20000));
  EXPECT_EQ(f.journal().size(), 2u);
}

}  // namespace

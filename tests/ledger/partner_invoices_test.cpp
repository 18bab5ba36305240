// One partner's documents behind a ledger row, and what the partner detail
// shows of them: bands as at the end date, selection, order, totals, the
// days after due, the letters' dates and templates.

#include "ledger/partner_invoices.h"

#include <gtest/gtest.h>

#include <map>

namespace obr::ledger {
namespace {

Decimal money(const char* s) { return *Decimal::parse(s); }
const Date R = Date::ymd(2025, 3, 31);
const Decimal kT = money("1000.00");

// Total 1000.00, and 40.00 - 10.00 = 30.00 open in currency. Partner, name and registration number
// match the conditions of `Selection`, so a test need only alter the field it is about.
LedgerInvoice document(Date datspl, Date datzapl = {}, Decimal jizuhr = {}) {
  LedgerInvoice inv;
  inv.dodal = 7;
  inv.porci = 1;
  inv.zpupla = "U";
  inv.blok = "1";
  inv.predmet = "Alfa s.r.o.";
  inv.ico = "12345678";
  inv.vazkli = "K1";
  inv.datvy = Date::ymd(2025, 2, 1);
  inv.datspl = datspl;
  inv.datzapl = datzapl;
  inv.amount = kT;
  inv.jizuhr = jizuhr;
  inv.mencastka = money("40.00");
  inv.menjizuhr = money("10.00");
  return inv;
}

// Two views of one document are checked side by side. `nezapl` and `mennezapl` follow the payment
// date as it stands now, while the bands show what was open at `R`; for a document paid after `R`
// they differ.
TEST(PartnerInvoices, UnpaidByPaymentDateBandsByTheStateAtTheEndDate) {
  const Decimal part = money("100.00");
  struct Case {
    const char* label;
    LedgerInvoice inv;
    Decimal nezapl, mennezapl;
    std::map<std::string, Decimal> bands;  // the others are 0
  };
  // The band edges are at 0, 1 to 30, 31, 90 and 365 days overdue. A document 40 days overdue and
  // paid two days after `R` has 0 unpaid, yet its full 1000.00 is in `ke90`. A part payment of
  // 100.00 without a date leaves 900.00 in both views.
  const Case cases[] = {
      {"due on R", document(R), kT, money("30.00"), {{"kednesku", kT}}},
      {"due R-1", document(R.addDays(-1)), kT, money("30.00"), {{"ke31", kT}}},
      {"due R-30", document(R.addDays(-30)), kT, money("30.00"), {{"ke31", kT}}},
      {"due R-31", document(R.addDays(-31)), kT, money("30.00"), {{"ke90", kT}}},
      {"due R-90", document(R.addDays(-90)), kT, money("30.00"), {{"ke361", kT}}},
      {"due R-365", document(R.addDays(-365)), kT, money("30.00"), {{"pres361", kT}}},
      {"partly paid", document(R.addDays(-5), {}, part), kT - part, money("30.00"), {{"ke31", kT - part}}},
      // Paid after R: nothing unpaid now, its whole total open at R.
      {"paid after R", document(R.addDays(-40), R.addDays(2), kT), {}, {}, {{"ke90", kT}}},
      {"paid by R", document(R.addDays(-40), R, kT), {}, {}, {}},
  };
  for (const Case& c : cases) {
    const DetailRow r = partnerInvoiceRowOf(c.inv, R);
    const std::map<std::string, Decimal> got{
        {"kednesku", r.kednesku}, {"ke31", r.ke31}, {"ke90", r.ke90}, {"ke361", r.ke361}, {"pres361", r.pres361}};
    for (const auto& [name, value] : got) {
      const auto it = c.bands.find(name);
      EXPECT_EQ(value, it == c.bands.end() ? Decimal() : it->second) << c.label << ": " << name;
    }
    // The total does not depend on payment, so it is the same for all cases.
    EXPECT_EQ(r.celkem, kT) << c.label;
    EXPECT_EQ(r.nezapl, c.nezapl) << c.label;
    EXPECT_EQ(r.mennezapl, c.mennezapl) << c.label;
  }
}

TEST(PartnerInvoices, ReceivedTotalsCountDutyAndRounding) {
  const InvoiceAmounts a{.castka23 = money("100.00"), .dandph23 = money("21.00"), .dclo = money("5.00"),
                         .zaokfa = money("0.40")};
  // 100.00 + 21.00 + 5.00 + 0.40. The same amounts in the issued book give 121.00, without duty
  // and rounding.
  EXPECT_EQ(ledgerAmount(Book::Received, a), money("126.40"));
  EXPECT_EQ(ledgerAmount(Book::Issued, a), money("121.00"));
}

// Conditions for partner 7 up to `R`, with no start date set, and a directory of two partners. The
// name carries trailing blanks, as a fixed-width field would give it.
class Selection : public ::testing::Test {
 protected:
  Selection() {
    c.to = R;
    c.partner = 7;
    c.firma = "Alfa s.r.o.                             ";
    c.ico = "12345678";
    partners[7] = {"Alfa s.r.o.", "12345678"};
    partners[8] = {"Alfa a syn", "99999999"};
  }
  PartnerInvoiceConditions c;
  PartnerDirectory partners;
};

TEST_F(Selection, ThePartnerByTheLedgersCumulation) {
  // Partner 8 is entered in the directory under another name and number than this document shows,
  // which separates what is read from the document from what is read from the directory.
  LedgerInvoice other = document(R);
  other.dodal = 8;
  other.predmet = "Alfa s.r.o.";  // the same name on it
  other.ico = "12345678";         // and a stale number on the document
  LedgerInvoice notInBook = document(R);
  notInBook.dodal = 99;  // not in the address book: its own number counts
  const LedgerInvoice own = document(R);
  struct Case {
    Cumulation cumulation;
    bool own, other, notInBook;
  };
  // By subject the name on the document decides, so all three match. By registration number the
  // directory comes first: partner 8 has 99999999 there and is left out despite the 12345678 on
  // its document, while partner 99 has no entry and its document's own number matches.
  for (const Case& k : {Case{Cumulation::Partner, true, false, false}, Case{Cumulation::Subject, true, true, true},
                        Case{Cumulation::RegistrationNumber, true, false, true}}) {
    c.cumulation = k.cumulation;
    EXPECT_EQ(invoiceListed(c, own, partners), k.own) << int(k.cumulation);
    EXPECT_EQ(invoiceListed(c, other, partners), k.other) << int(k.cumulation);
    EXPECT_EQ(invoiceListed(c, notInBook, partners), k.notInBook) << int(k.cumulation);
  }
}

TEST_F(Selection, PeriodBlocksPaymentStateAndCashDocuments) {
  LedgerInvoice cash = document(R);
  cash.zpupla = "H";
  EXPECT_TRUE(invoiceListed(c, cash, partners));
  c.from = Date::ymd(2025, 2, 2);
  EXPECT_FALSE(invoiceListed(c, document(R), partners));  // issued the day before the period
  c.from = Date();
  LedgerInvoice block2 = document(R), blockU = document(R);
  block2.blok = "2";
  blockU.blok = "U";
  c.blocks = "U";
  EXPECT_FALSE(invoiceListed(c, block2, partners));
  EXPECT_TRUE(invoiceListed(c, blockU, partners));
  // The condition is a set of block letters, so "2U" admits both block 2 and block U.
  c.blocks = "2U";
  EXPECT_TRUE(invoiceListed(c, block2, partners));
  EXPECT_TRUE(invoiceListed(c, blockU, partners));
  c.blocks.clear();
  // State 2 takes what was open at `R`. For a document paid later the due date must lie before `R`
  // too.
  c.paymentState = 2;
  EXPECT_TRUE(invoiceListed(c, document(R.addDays(10)), partners));                   // unpaid, due after R
  EXPECT_TRUE(invoiceListed(c, document(R.addDays(-1), R.addDays(1), kT), partners));  // paid after R, due before
  EXPECT_FALSE(invoiceListed(c, document(R.addDays(1), R.addDays(2), kT), partners));  // paid after R, due after
  EXPECT_FALSE(invoiceListed(c, document(R.addDays(-9), R, kT), partners));            // paid by R
}

TEST_F(Selection, OrderedByIssueOrDueDate) {
  LedgerInvoice a = document(Date::ymd(2025, 3, 20)), b = document(Date::ymd(2025, 3, 10));
  a.datvy = Date::ymd(2025, 1, 5);
  a.porci = 1;
  b.datvy = Date::ymd(2025, 1, 9);
  b.porci = 2;
  // Orders 1 and 2 both put the earlier issue date first (5 January, document 1); order 4 goes by
  // due date (10 March, document 2). The rows are passed as b, a, so keeping the input order would
  // fail the first two.
  for (const auto& [serad, first] : {std::pair{1, 1LL}, std::pair{2, 1LL}, std::pair{4, 2LL}}) {
    c.order = serad;
    const auto rows = computePartnerInvoices(c, {b, a}, partners);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].inv.porci, first) << serad;
  }
}

// A row with a payment date has nothing unpaid, whatever was paid; without one the unpaid amount
// is the total less the part paid.
ListedRow listed(const char* total, Date datspl, Date datzapl = {}, const char* jizuhr = "0", const char* cur = "0",
                 const char* curPaid = "0") {
  ListedRow r;
  r.celkem = money(total);
  r.jizuhr = money(jizuhr);
  r.nezapl = datzapl.isEmpty() ? r.celkem - r.jizuhr : Decimal();
  r.datspl = datspl;
  r.datzapl = datzapl;
  r.mencastka = money(cur);
  r.menjizuhr = money(curPaid);
  return r;
}

// The totals split the issued sum: 500.00 from the row with a payment date, 100.00 paid in part
// and 900.00 + 300.00 unpaid make up 1800.00.
TEST(PartnerDetailScreen, TotalsDaysAfterDueAndTint) {
  const std::vector<ListedRow> rows{listed("1000.00", R, {}, "100.00"),
                                    listed("500.00", R.addDays(-10), R.addDays(-5), "500.00"),
                                    listed("300.00", R.addDays(5))};
  const DetailTotals t = detailTotalsOf(rows);
  EXPECT_EQ(t.issued, money("1800.00"));
  EXPECT_EQ(t.paid, money("500.00"));
  EXPECT_EQ(t.partlyPaid, money("100.00"));
  EXPECT_EQ(t.unpaid, money("1200.00"));
  EXPECT_FALSE(t.showCurrency());  // no currency amounts

  EXPECT_EQ(daysAfterDue(rows[0], R), 0);
  // A row due on the day itself is 0 days late but already tinted as overdue.
  EXPECT_EQ(rowTint(rows[0], R), RowTint::Overdue);
  // For a paid row the days run from the due date to the payment: due 10 days before `R`, paid 5
  // days before it, so 5 and not 10.
  EXPECT_EQ(daysAfterDue(rows[1], R), 5);
  EXPECT_EQ(rowTint(rows[1], R), RowTint::Paid);
  // A row not yet due gives 0, not a negative count.
  EXPECT_EQ(daysAfterDue(rows[2], R), 0);
  EXPECT_EQ(rowTint(rows[2], R), RowTint::NotDue);
  EXPECT_EQ(daysAfterDue(listed("1.00", R.addDays(-12)), R), 12);

  // EUR 100.00 and USD 50.00, both unpaid: the plain sums.
  const DetailTotals c = detailTotalsOf({listed("2500.00", R, {}, "0", "100.00"), listed("1200.00", R, {}, "0", "50.00")});
  EXPECT_TRUE(c.showCurrency());
  // Amounts in different currencies are added without conversion.
  EXPECT_EQ(c.inCurrency, money("150.00"));
  EXPECT_EQ(c.inCurrencyUnpaid, money("150.00"));
  // Paid in full in the currency: the second value is 0 and both are hidden.
  EXPECT_FALSE(detailTotalsOf({listed("2500.00", R, R, "2500.00", "100.00", "100.00")}).showCurrency());
}

TEST(PartnerDetailScreen, LetterDatesTemplatesAndAmounts) {
  // Differs from `R`, so that a case shows which of the two a letter's date is taken from.
  const Date today = Date::ymd(2025, 4, 10);
  using L = Letter;
  using C = LetterCustomer;
  struct Case {
    Letter letter;
    LetterCustomer customer;
    const char* templ;
    Date datvy, datspl;
  };
  // The two dates are chosen independently. The first reminder for `Ivb` is dated `R`, 31 March,
  // but due three days after today, 13 April; the third is due three days after `R`, 3 April.
  // Template and dates depend on letter and customer together, so a new customer needs a look at
  // both functions.
  const Case cases[] = {
      {L::Reminder1, C::Other, "upom2", today, today.addDays(3)},
      {L::Reminder1, C::Ivb, "upom3", R, today.addDays(3)},
      {L::Reminder1, C::Kestap, "upom3", today, today.addDays(3)},
      {L::Reminder1, C::Ipra, "upomu1", today, today.addDays(3)},
      {L::Reminder2, C::Ipra, "upomu1", R, R.addDays(3)},
      {L::Reminder2, C::Kestap, "upom3", today, today.addDays(3)},
      {L::Reminder3, C::Ivb, "upom4", R, R.addDays(3)},
      {L::Reminder3, C::Kestap, "upom4", today, today.addDays(3)},
      {L::Reminder3, C::Other, "upom2", today, today.addDays(3)},
      {L::Acknowledgement, C::Ivb, "upomu", R, today.addDays(3)},
      {L::Acknowledgement, C::Ipra, "upomu", today, today.addDays(3)},
      {L::Balance, C::Other, "upom3s", R, today.addDays(3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letterTemplate(c.letter, c.customer), c.templ) << int(c.letter) << "/" << int(c.customer);
    const LetterDates d = letterDates(c.letter, c.customer, today, R);
    EXPECT_EQ(d.datvy, c.datvy) << int(c.letter) << "/" << int(c.customer);
    EXPECT_EQ(d.datspl, c.datspl) << int(c.letter) << "/" << int(c.customer);
  }
  const std::vector<ListedRow> rows{listed("1000.00", R, {}, "100.00"), listed("500.00", R, R, "500.00")};
  // A reminder asks for the unpaid part, 900.00 + 0; the balance letter states the full totals,
  // 1000.00 + 500.00, paid rows included.
  EXPECT_EQ(letterAmount(L::Reminder2, rows), money("900.00"));
  EXPECT_EQ(letterAmount(L::Balance, rows), money("1500.00"));
  EXPECT_EQ(letterCustomerOf(14), C::Ivb);
  EXPECT_EQ(letterCustomerOf(296), C::Kestap);
  EXPECT_EQ(letterCustomerOf(45), C::Ipra);
  // A number without a case of its own falls to `Other`.
  EXPECT_EQ(letterCustomerOf(1), C::Other);
}

TEST(PartnerDetailScreen, PrintedRowsQuestionsAndSubjects) {
  EXPECT_TRUE(printedInDetail(1, false, money("-5.00")));  // every row of all documents
  // Outside the first selection a negative amount is printed if the flag is set; a zero amount is
  // not printed either way.
  EXPECT_FALSE(printedInDetail(2, false, money("-5.00")));
  EXPECT_FALSE(printedInDetail(4, false, Decimal()));
  EXPECT_TRUE(printedInDetail(2, true, money("-5.00")));
  EXPECT_FALSE(printedInDetail(2, true, Decimal()));
  EXPECT_TRUE(anyNonZeroTotalPrinted(14));
  EXPECT_TRUE(anyNonZeroTotalPrinted(316));
  EXPECT_FALSE(anyNonZeroTotalPrinted(45));

  // The wording is fixed to the character, including the blanks that pad number and amount on the
  // left.
  EXPECT_EQ(overwriteReminderQuestion(2, Date::ymd(2025, 3, 1), 123, money("1000.00")),
            "Datum 2.upomínky již zapsán 01.03.2025,č.fakt.     123,částka      1000.00, přepsat ?");
  EXPECT_EQ(recordReminderQuestion(3), "Zapsat datum 3. upomínky ?");

  const std::string name30 = "NOVÁK stavební a obchodní s.r."; // 30 characters
  // The names part at the 31st character and still count as the same subject, because the
  // comparison stops at 30.
  EXPECT_TRUE(sameSubjectForReassignment(name30 + "o.", name30 + " Praha"));
  EXPECT_TRUE(sameSubjectForReassignment("NOVÁK s.r.o.", "NOVÁK s.r.o.      "));
  // Blanks at the end do not matter, but another character in their place does, and so does a
  // blank at the start.
  EXPECT_FALSE(sameSubjectForReassignment("NOVÁK s.r.o. ", "NOVÁK s.r.o.x"));
  EXPECT_FALSE(sameSubjectForReassignment(" NOVÁK s.r.o.", "NOVÁK s.r.o."));
}

TEST(PartnerDetailScreen, ReassignmentForListedLoginsWithRightThree) {
  SharedValues v;
  v.set("QPREPISFIR", std::string("MISTR,PRESKANJ,KTELMUSAR"));
  struct Case {
    const char* login;
    int qmain, right;
    bool shown, allowed;
  };
  // The login is compared without regard to case or trailing blanks. Being listed shows the
  // function, but running it also takes right 3, as the second case has it shown and not allowed.
  // Right 3 does not help an unlisted login, while `qmain` 235 shows it to a login outside the
  // list.
  for (const Case& c : {Case{"mistr ", 1, 3, true, true}, Case{"PRESKANJ", 1, 2, true, false},
                        Case{"NOVAK", 1, 3, false, false}, Case{"NOVAK", 235, 3, true, true},
                        Case{"", 1, 3, false, false}}) {
    v.set("qloginjm", std::string(c.login));
    EXPECT_EQ(reassignmentShown(v, c.qmain), c.shown) << c.login << c.qmain;
    EXPECT_EQ(mayReassign(v, c.qmain, c.right), c.allowed) << c.login << c.right;
  }
}

}  // namespace
}  // namespace obr::ledger

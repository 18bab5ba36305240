// The partner ledger's selection, grouping, ageing bands and late payment,
// over invoices given as rows.

#include "ledger/partner_ledger.h"

#include <gtest/gtest.h>

#include <map>

namespace obr::ledger {
namespace {

// Invoices are built in memory by invoice(), then taken through the ledger in stages whose results
// are compared column by column. SharedValues are read into LedgerConditions, invoiceSelected
// decides on one invoice, LedgerFigures::add books one invoice against a day, and computeLedger
// groups invoices into rows with names from a partner directory. Totals go the other way, from the
// rows through totalsOf and storeTotals back into SharedValues. The tests share one end date and
// one invoice total, so an expected figure is usually that total, a part of it or a multiple of
// it.
Decimal money(const char* s) { return *Decimal::parse(s); }
// The due dates in the band tests are counted back from this day, so moving it shifts the invoices
// into other bands.
const Date kAsAt = Date::ymd(2025, 3, 31);
const Decimal kA = money("1210.00");

// The defaults give an invoice that passes the selection tests below: kind U, block 1, partner 1
// and an issue date between 1 January and 31 March. An empty datzapl means no payment date, and
// jizuhr is the sum already paid. The total stays kA whatever is passed, so a test wanting another
// total sets amount afterwards.
LedgerInvoice invoice(Date datspl, Date datzapl = {}, Decimal jizuhr = {}) {
  LedgerInvoice inv;
  inv.dodal = 1;
  inv.zpupla = "U";
  inv.blok = "1";
  inv.stredisko = "    ";
  inv.datvy = Date::ymd(2025, 1, 15);
  inv.datspl = datspl;
  inv.datzapl = datzapl;
  inv.amount = kA;
  inv.jizuhr = jizuhr;
  return inv;
}

// The figures by their column names.
std::map<std::string, Decimal> columns(const LedgerFigures& f) {
  // A column missing from this map would go unchecked, because expectOnly walks the map and not
  // the struct. The two whole-number counts are turned into Decimal so that one comparison serves
  // all the columns.
  return {{"nezapl", f.nezapl},     {"nzapl", f.nzapl},       {"odchp", Decimal(f.odchp)},
          {"pocodch", Decimal(f.pocodch)}, {"odchf", f.odchf}, {"pocodchf", f.pocodchf},
          {"njizuhr", f.njizuhr},   {"celkem", f.celkem},     {"kednesku", f.kednesku},
          {"kpospl", f.kpospl},     {"ke31", f.ke31},         {"ke60", f.ke60},
          {"ke90", f.ke90},         {"ke361", f.ke361},       {"ke120", f.ke120},
          {"ke150", f.ke150},       {"ke180", f.ke180},       {"ke365", f.ke365},
          {"pres361", f.pres361}};
}

// Every column not named is 0; the bands add up on every row.
void expectOnly(const LedgerFigures& f, const std::map<std::string, Decimal>& expected, const std::string& label) {
  // The loop runs over the real columns and not over the expected ones. A misspelt expected name
  // is therefore never looked up, but the column that was meant is then expected to be 0 and fails
  // if it holds an amount.
  for (const auto& [name, value] : columns(f)) {
    const auto it = expected.find(name);
    EXPECT_EQ(value, it == expected.end() ? Decimal() : it->second) << label << ": " << name;
  }
  // The five overdue bands do not overlap: ke361 covers 90 to 364 days and pres361 takes 365 days
  // and more.
  EXPECT_EQ(f.kpospl, f.ke31 + f.ke60 + f.ke90 + f.ke361 + f.pres361) << label;
  // ke361 is itself split into four finer bands, so adding those to kpospl as well would count the
  // same money twice.
  EXPECT_EQ(f.ke361, f.ke120 + f.ke150 + f.ke180 + f.ke365) << label;
  // An open amount is either not yet due or overdue, with nothing in between.
  EXPECT_EQ(f.nezapl, f.kednesku + f.kpospl) << label;
  // An undated part payment has a column of its own beside the paid and the open sums. With 400.00
  // of 1210.00 paid, the total is 0 + 810.00 + 400.00.
  EXPECT_EQ(f.celkem, f.nzapl + f.nezapl + f.njizuhr) << label;
}

// Most rows sit on the first day of a band, where an error by one day shows. Day 30 already
// belongs to ke60 and day 90 to ke120, so the number in a column's name is not the last day it
// holds. An invoice due on the end date is 0 days overdue and goes to kednesku.
TEST(PartnerLedger, AnOpenInvoiceIsInTheBandOfItsDaysOverdue) {
  struct Case {
    Date due;
    std::vector<const char*> bands;
  };
  const Case cases[] = {
      {Date::ymd(2025, 3, 31), {"kednesku"}},              // due on the day: not yet due
      {Date::ymd(2025, 4, 10), {"kednesku"}},
      {Date::ymd(2025, 3, 30), {"kpospl", "ke31"}},        // 1 day
      {Date::ymd(2025, 3, 2), {"kpospl", "ke31"}},         // 29
      {Date::ymd(2025, 3, 1), {"kpospl", "ke60"}},         // 30
      {Date::ymd(2025, 1, 30), {"kpospl", "ke90"}},        // 60
      {Date::ymd(2024, 12, 31), {"kpospl", "ke361", "ke120"}},  // 90
      {Date::ymd(2024, 12, 1), {"kpospl", "ke361", "ke150"}},   // 120
      {Date::ymd(2024, 11, 1), {"kpospl", "ke361", "ke180"}},   // 150
      {Date::ymd(2024, 10, 2), {"kpospl", "ke361", "ke365"}},   // 180
      {Date::ymd(2024, 4, 1), {"kpospl", "ke361", "ke365"}},    // 364
      {Date::ymd(2024, 3, 31), {"kpospl", "pres361"}},     // 365
      {Date(), {"kpospl", "pres361"}},                     // no due date: the oldest
  };
  for (const Case& k : cases) {
    // add accumulates, so each case needs figures of its own.
    LedgerFigures f;
    f.add(invoice(k.due), kAsAt);
    // Nothing is paid in these cases, so the whole total is both open and owed; the case names the
    // bands it falls in besides.
    std::map<std::string, Decimal> expected{{"nezapl", kA}, {"celkem", kA}};
    for (const char* b : k.bands) expected[b] = kA;
    expectOnly(f, expected, k.due.isEmpty() ? "empty" : std::to_string(k.due.julianDay()));
  }
}

// Whether an invoice is paid is judged as at the end date. A payment on 5 April is still unknown
// on 31 March, so the whole total stays open although jizuhr covers it, and the invoice ages 30
// days into ke60. A part payment without a date reduces the open sum at once and goes to njizuhr.
TEST(PartnerLedger, PaymentsAndDelaysAsAtTheEndDate) {
  const Decimal part = money("400.00"), rest = money("810.00");
  struct Case {
    const char* label;
    LedgerInvoice inv;
    std::map<std::string, Decimal> expected;
  };
  // The weighted delay is days times amount: paid on 10 March against 1 March is 9 days, and 9 ×
  // 1210.00 = 10890.00. Paying early or on the day adds nothing, so early days do not offset late
  // ones. Without a due date the invoice counts as one paid late, with its amount in pocodchf, but
  // with 0 days.
  const Case cases[] = {
      {"paid in full after the end date",
       invoice(Date::ymd(2025, 3, 1), Date::ymd(2025, 4, 5), kA),
       {{"celkem", kA}, {"nezapl", kA}, {"kpospl", kA}, {"ke60", kA}}},
      {"part payment without a date",
       invoice(Date::ymd(2025, 3, 20), {}, part),
       {{"celkem", kA}, {"nezapl", rest}, {"kpospl", rest}, {"ke31", rest}, {"njizuhr", part}}},
      {"paid nine days late",
       invoice(Date::ymd(2025, 3, 1), Date::ymd(2025, 3, 10), kA),
       {{"celkem", kA}, {"nzapl", kA}, {"odchp", Decimal(9)}, {"pocodch", Decimal(1)},
        {"odchf", money("10890.00")}, {"pocodchf", kA}}},
      {"paid on its due day",
       invoice(Date::ymd(2025, 3, 10), Date::ymd(2025, 3, 10), kA),
       {{"celkem", kA}, {"nzapl", kA}}},
      {"paid before its due day",
       invoice(Date::ymd(2025, 3, 20), Date::ymd(2025, 3, 10), kA),
       {{"celkem", kA}, {"nzapl", kA}}},
      {"paid without a due date",
       invoice(Date(), Date::ymd(2025, 3, 10), kA),
       {{"celkem", kA}, {"nzapl", kA}, {"pocodch", Decimal(1)}, {"pocodchf", kA}}},
  };
  for (const Case& k : cases) {
    LedgerFigures f;
    f.add(k.inv, kAsAt);
    expectOnly(f, k.expected, k.label);
  }
}

TEST(PartnerLedger, ReceivedInvoicesCountDutyAndRounding) {
  // The bases add up to 160.00 and the VAT to 27.00, which gives 187.00 for an issued invoice. A
  // received one adds the duty of 5.00 and the rounding of -0.50, giving 191.50. The nine amounts
  // differ, so leaving one out changes the sum.
  const InvoiceAmounts a{.castka = money("10.00"),
                         .castka23 = money("100.00"),
                         .castka5 = money("20.00"),
                         .castkan = money("30.00"),
                         .dandph23 = money("21.00"),
                         .dandph5 = money("2.40"),
                         .dandphn = money("3.60"),
                         .dclo = money("5.00"),
                         .zaokfa = money("-0.50")};
  EXPECT_EQ(ledgerAmount(Book::Issued, a), money("187.00"));
  EXPECT_EQ(ledgerAmount(Book::Received, a), money("191.50"));
}

// The two conditions compare in opposite directions. An invoice's block must occur as a piece of
// the typed text, while the typed centre must be the beginning of the stored one.
TEST(PartnerLedger, BlocksAndCentresSelectAsTyped) {
  struct Block {
    const char* code;
    bool kept;
  };
  // "1U" is kept and "U1" is not, so the order of the characters counts. A blank block is refused,
  // and lower case does not match here; the typed text is put into upper case earlier, when the
  // conditions are read.
  for (const Block b : {Block{"1", true}, Block{"U", true}, Block{"1U", true}, Block{"U1", false}, Block{"  ", false},
                        Block{"u", false}})
    EXPECT_EQ(blockSelected("1U", b.code), b.kept) << b.code;

  struct Centre {
    const char* chosen;
    const char* stored;
    bool kept;
  };
  // A short centre selects everything beneath it: "5" takes "51" and "5A". Case is ignored, and a
  // stored centre shorter than the chosen one, such as "500" against "5000", does not match.
  for (const Centre c : {Centre{"5", "5   ", true}, Centre{"5", "51  ", true}, Centre{"5", "5A  ", true},
                         Centre{"5a", "5A  ", true}, Centre{"5", "6   ", false}, Centre{"5", "    ", false},
                         Centre{"5", "", false}, Centre{"5000", "5000", true}, Centre{"5000", "5001", false},
                         Centre{"5000", "500 ", false}, Centre{"51", "5   ", false}})
    EXPECT_EQ(centreSelected(c.chosen, c.stored), c.kept) << c.chosen << "|" << c.stored;
}

TEST(PartnerLedger, InvoicesOfTheRangeOnlyAndNeverCashDocuments) {
  SharedValues v;
  v.set("datod", Date::ymd(2025, 1, 1));
  v.set("datdo", kAsAt);
  // The typed blocks are trimmed and put into upper case on reading, which the case-sensitive
  // block comparison relies on.
  v.set("qciucd", " 1u ");
  // A centre of blanks alone reads as no centre condition.
  v.set("qstredi", "    ");
  const LedgerConditions c = readLedgerConditions(v, Book::Issued);
  EXPECT_EQ(c.blocks, "1U");
  EXPECT_EQ(c.centre, "");
  EXPECT_EQ(c.cumulation, Cumulation::Partner);

  // Each case changes one thing in an invoice that would otherwise be kept, so a refusal can come
  // only from that change.
  auto with = [](auto change) {
    LedgerInvoice inv = invoice(Date::ymd(2025, 3, 1));
    change(inv);
    return inv;
  };
  struct Case {
    const char* label;
    LedgerInvoice inv;
    bool kept;
  };
  // Both ends of the date range are included. An H in either zpupla or druhvyd is enough to drop
  // the invoice.
  const Case cases[] = {
      {"plain", with([](LedgerInvoice&) {}), true},
      {"first day", with([](LedgerInvoice& i) { i.datvy = Date::ymd(2025, 1, 1); }), true},
      {"end day", with([](LedgerInvoice& i) { i.datvy = kAsAt; }), true},
      {"before", with([](LedgerInvoice& i) { i.datvy = Date::ymd(2024, 12, 31); }), false},
      {"after", with([](LedgerInvoice& i) { i.datvy = Date::ymd(2025, 4, 1); }), false},
      {"cash document", with([](LedgerInvoice& i) { i.zpupla = "H"; }), false},
      {"kind H", with([](LedgerInvoice& i) { i.druhvyd = "H"; }), false},
      {"block U1", with([](LedgerInvoice& i) { i.blok = "U1"; }), false},
  };
  for (const Case& k : cases) EXPECT_EQ(invoiceSelected(c, k.inv), k.kept) << k.label;

  // Overdue only: open at the end date and due before it.
  LedgerConditions overdue = c;
  // State 2 keeps what was open at the end date and already due. A payment dated on the end date
  // itself closes the invoice, one dated a day later does not, and a missing due date counts as
  // overdue.
  overdue.paymentState = 2;
  const Case states[] = {
      {"open, due before", invoice(Date::ymd(2025, 3, 30)), true},
      {"open, no due date", invoice(Date()), true},
      {"open, due on the day", invoice(kAsAt), false},
      {"paid by the day", invoice(Date::ymd(2025, 3, 1), Date::ymd(2025, 3, 31), kA), false},
      {"paid after the day", invoice(Date::ymd(2025, 3, 1), Date::ymd(2025, 4, 1), kA), true},
  };
  for (const Case& k : states) EXPECT_EQ(invoiceSelected(overdue, k.inv), k.kept) << k.label;
}

// Partners 1 and 2 share a registration number and partners 3 and 4 have none, so grouping by
// partner and grouping by number give different rows. Partner 9, used by the tests, is
// deliberately absent from the directory.
class Grouping : public ::testing::Test {
 protected:
  Grouping() {
    c.to = kAsAt;
    partners[1] = {"Alfa s.r.o.", "12345678"};
    partners[2] = {"Alfa Praha", "12345678"};  // the same company
    partners[3] = {"Beta", ""};
    partners[4] = {"Gama", ""};
  }
  // The due date lies after the end date, so these amounts are open but not overdue unless a test
  // changes it. The registration number set here is the one on the invoice, which may disagree
  // with the directory.
  LedgerInvoice of(long long dodal, const char* predmet, const char* total, const char* staleIco = "") {
    LedgerInvoice inv = invoice(Date::ymd(2025, 4, 15));  // not yet due
    inv.dodal = dodal;
    inv.predmet = predmet;
    inv.amount = money(total);
    inv.ico = staleIco;
    return inv;
  }
  // The cumulation is stored in the fixture's conditions and stays in force for later calls in the
  // same test.
  std::map<std::string, Decimal> totals(Cumulation cum) {
    c.cumulation = cum;
    std::map<std::string, Decimal> out;
    for (const LedgerRow& r : computeLedger(c, invoices, partners)) {
      // Two rows with the same name and number would overwrite each other in the map and hide a
      // group that was split by mistake, so duplicates are caught first.
      EXPECT_FALSE(out.contains(r.firma + "|" + r.ico)) << r.firma;
      out[r.firma + "|" + r.ico] = r.figures.celkem;
    }
    return out;
  }
  LedgerConditions c;
  PartnerDirectory partners;
  std::vector<LedgerInvoice> invoices;
};

TEST_F(Grouping, BySubjectExactlyAndWithoutTheAddressBook) {
  invoices = {of(1, "Alfa", "100.00"), of(1, "ALFA", "20.00"), of(9, "Alfa", "3.00"), of(2, "Beta", "4.00")};
  EXPECT_EQ(totals(Cumulation::Subject),
            (std::map<std::string, Decimal>{{"ALFA|", money("20.00")}, {"Alfa|", money("103.00")},
                                            {"Beta|", money("4.00")}}));
  // By partner the invoice of the partner the address book lacks is left out.
  EXPECT_EQ(totals(Cumulation::Partner),
            (std::map<std::string, Decimal>{{"Alfa s.r.o.|12345678", money("120.00")},
                                            {"Alfa Praha|12345678", money("4.00")}}));
}

// The group comes from the directory's number, not the invoice's. Partner 1's 99999999 is ignored
// and the invoice joins partner 2: 100.00 + 20.00 = 120.00. Partner 3 has no number in the
// directory, so its invoice goes with partner 4's into the empty group: 3.00 + 4.00 = 7.00.
// Partner 9 drops out even though its invoice carries a number that exists.
TEST_F(Grouping, ByTheRegistrationNumberTheAddressBookGives) {
  // The book's numbers are stale or missing; the address book's count.
  invoices = {of(1, "", "100.00", "99999999"), of(2, "", "20.00"), of(3, "", "3.00", "12345678"),
              of(4, "", "4.00"), of(9, "", "5.00", "12345678")};
  // Numbering the invoices from 1 in reading order lets a row's porci show which invoice its other
  // columns came from.
  for (std::size_t i = 0; i < invoices.size(); ++i) invoices[i].porci = static_cast<long long>(i) + 1;
  const std::vector<LedgerRow> rows = [&] {
    c.cumulation = Cumulation::RegistrationNumber;
    return computeLedger(c, invoices, partners);
  }();
  ASSERT_EQ(rows.size(), 2u);
  std::map<std::string, Decimal> byIco;
  for (const LedgerRow& r : rows) byIco[r.ico] = r.figures.celkem;
  EXPECT_EQ(byIco, (std::map<std::string, Decimal>{{"", money("7.00")}, {"12345678", money("120.00")}}));
  // The name and the other columns come from the last invoice read of the group.
  for (const LedgerRow& r : rows) {
    // The empty group was last fed by invoice 4 of partner 4, the numbered one by invoice 2 of
    // partner 2.
    if (r.ico.empty()) {
      EXPECT_EQ(r.firma, "Gama");
      EXPECT_EQ(r.dodal, 4);
      EXPECT_EQ(r.porci, 4);
    } else {
      EXPECT_EQ(r.firma, "Alfa Praha");
      EXPECT_EQ(r.porci, 2);
    }
  }
}

// Order 2 sorts by total, largest first, and order 3 by the overdue sum, largest first, with the
// two partners at 0 following. Order 1 sorts by name, and the unknown value 7 gives the same
// result. Čapek comes after Gama because the names do not follow the Czech alphabet here: the
// first UTF-8 byte of Č is greater than any ASCII letter.
TEST_F(Grouping, RowsInTheChosenOrder) {
  partners[5] = {"Čapek", ""};
  invoices = {of(3, "", "50.00"), of(1, "", "300.00"), of(5, "", "10.00"), of(4, "", "200.00")};
  invoices[0].datspl = Date::ymd(2025, 1, 1);  // Beta: all 50 overdue
  invoices[2].datspl = Date::ymd(2025, 3, 1);  // Čapek: 10 overdue
  struct Case {
    int order;
    std::vector<std::string> names;
  };
  for (const Case& k : {Case{2, {"Alfa s.r.o.", "Gama", "Beta", "Čapek"}},
                        Case{3, {"Beta", "Čapek", "Alfa s.r.o.", "Gama"}},
                        Case{1, {"Alfa s.r.o.", "Beta", "Gama", "Čapek"}},
                        Case{7, {"Alfa s.r.o.", "Beta", "Gama", "Čapek"}}}) {
    c.order = k.order;
    std::vector<std::string> names;
    for (const LedgerRow& r : computeLedger(c, invoices, partners)) names.push_back(r.firma);
    EXPECT_EQ(names, k.names) << k.order;
  }
}

// The three invoices are one overdue by 120 days, one paid late and one with 10.00 paid without a
// date. The open sum is 1210.00 + 1200.00 = 2410.00, and the 1200.00 is not yet due because its
// due day is the end date. The paid invoice must leave every band untouched.
TEST(PartnerLedger, TotalsOverEveryRow) {
  std::vector<LedgerRow> rows(2);
  rows[0].figures.add(invoice(Date::ymd(2024, 12, 1)), kAsAt);                         // ke150
  rows[1].figures.add(invoice(Date::ymd(2025, 3, 1), Date::ymd(2025, 3, 5), kA), kAsAt);  // paid late
  rows[1].figures.add(invoice(kAsAt, {}, money("10.00")), kAsAt);
  const LedgerTotals t = totalsOf(rows);
  SharedValues v;
  storeTotals(v, t);
  EXPECT_EQ(v.number("cdluzi"), kA * Decimal(3));
  EXPECT_EQ(v.number("cnzapl"), kA);
  EXPECT_EQ(v.number("cnjizuhr"), money("10.00"));
  EXPECT_EQ(v.number("ckednesku"), money("1200.00"));
  EXPECT_EQ(v.number("cnezapl"), money("2410.00"));
  EXPECT_EQ(v.number("cke361"), kA);
  EXPECT_EQ(v.number("cke150"), kA);
  for (const char* zero : {"cke31", "cke60", "cke90", "cpres361", "cke120", "cke180", "cke365"})
    EXPECT_EQ(v.number(zero), Decimal()) << zero;
}

// ---- the customers' ledger aged to the run date ----------------------------

const Date kToday = Date::ymd(2025, 4, 15);

// The centre and the payment state are filled in on purpose: the tests check that the conditions
// read from these values leave both out.
SharedValues agedValues() {
  SharedValues v;
  v.set("datod", Date::ymd(2025, 1, 1));
  v.set("datdo", kAsAt);
  v.set("qciucd", "");
  v.set("qstredi", "5   ");  // no centre condition in this ledger
  v.set("qvybvse", 2);       // nor a payment-state one
  v.set("qdrsuma", 1);
  v.set("qdrdatum", 1);
  return v;
}

TEST(AgedLedger, IssuedInvoicesAreAgedAgainstTheRunDate) {
  const LedgerConditions c = readAgedLedgerConditions(agedValues(), Book::Issued, kToday);
  EXPECT_EQ(c.ageingDay(), kToday);
  EXPECT_EQ(c.openness, Openness::UntilPaid);
  EXPECT_EQ(c.centre, "");
  EXPECT_EQ(c.paymentState, 0);
  EXPECT_FALSE(c.byVatDate);
  struct Case {
    Date due;
    std::vector<const char*> bands;
  };
  // Ages count from 15 April, so 16 March is 30 days back and 15 January is 90. The invoice due on
  // 10 April shows the difference best: 5 days overdue here, yet not due at all against the end
  // date.
  const Case cases[] = {
      {kToday, {"kednesku"}},
      {Date::ymd(2025, 4, 14), {"kpospl", "ke31"}},            // yesterday
      {Date::ymd(2025, 4, 10), {"kpospl", "ke31"}},            // after the end date, before today
      {Date::ymd(2025, 3, 16), {"kpospl", "ke60"}},            // 30 days ago
      {Date::ymd(2025, 1, 15), {"kpospl", "ke361", "ke120"}},  // 90 days ago
      {Date::ymd(2024, 4, 15), {"kpospl", "pres361"}},         // 365 days ago
      {Date(), {"kpospl", "pres361"}},                         // no due date
  };
  for (const Case& k : cases) {
    std::vector<LedgerInvoice> one{invoice(k.due)};
    // The invoice goes through computeLedger and not straight into add, so the ageing day and the
    // openness come from the conditions. The directory must hold partner 1, whom invoice() sets.
    const std::vector<LedgerRow> rows = computeLedger(c, one, {{1, {"Alfa", ""}}});
    ASSERT_EQ(rows.size(), 1u);
    std::map<std::string, Decimal> expected{{"nezapl", kA}, {"celkem", kA}};
    for (const char* b : k.bands) expected[b] = kA;
    expectOnly(rows[0].figures, expected, k.due.isEmpty() ? "empty" : std::to_string(k.due.julianDay()));
  }
}

// In the issued book a payment date closes the invoice even when it lies after the run date, while
// the received book keeps judging as at the end date. The same kind of late payment therefore
// moves from the open columns to the paid ones depending on the book.
TEST(AgedLedger, PaidMeansAPaymentDateWhicheverDayItIs) {
  const LedgerConditions issued = readAgedLedgerConditions(agedValues(), Book::Issued, kToday);
  const LedgerConditions received = readAgedLedgerConditions(agedValues(), Book::Received, kToday);
  EXPECT_EQ(received.ageingDay(), kAsAt);
  EXPECT_EQ(received.openness, Openness::AsAtDay);
  const Decimal part = money("200.00");
  struct Case {
    const char* label;
    // A reference, so the two sets of conditions must outlive the table of cases.
    const LedgerConditions& c;
    LedgerInvoice inv;
    std::map<std::string, Decimal> expected;
  };
  // From 1 to 5 April is 4 days, 4 × 1210.00 = 4840.00, and to 20 April 19 days, 19 × 1210.00 =
  // 22990.00. The part payment leaves 1010.00, overdue by 14 days. The received invoice is 30 days
  // overdue on 31 March, hence ke60.
  const Case cases[] = {
      {"issued, paid after the end date and 4 days late", issued,
       invoice(Date::ymd(2025, 4, 1), Date::ymd(2025, 4, 5), kA),
       {{"celkem", kA}, {"nzapl", kA}, {"odchp", Decimal(4)}, {"pocodch", Decimal(1)},
        {"odchf", money("4840.00")}, {"pocodchf", kA}}},
      {"issued, a payment date after today", issued,
       invoice(Date::ymd(2025, 4, 1), Date::ymd(2025, 4, 20), kA),
       {{"celkem", kA}, {"nzapl", kA}, {"odchp", Decimal(19)}, {"pocodch", Decimal(1)},
        {"odchf", money("22990.00")}, {"pocodchf", kA}}},
      {"issued, part paid without a date", issued, invoice(Date::ymd(2025, 4, 1), {}, part),
       {{"celkem", kA}, {"nezapl", kA - part}, {"kpospl", kA - part}, {"ke31", kA - part}, {"njizuhr", part}}},
      {"received, paid after the end date: open with the whole total", received,
       invoice(Date::ymd(2025, 3, 1), Date::ymd(2025, 4, 5), kA),
       {{"celkem", kA}, {"nezapl", kA}, {"kpospl", kA}, {"ke60", kA}}},
  };
  for (const Case& k : cases) {
    std::vector<LedgerInvoice> one{k.inv};
    const std::vector<LedgerRow> rows = computeLedger(k.c, one, {{1, {"Alfa", ""}}});
    ASSERT_EQ(rows.size(), 1u) << k.label;
    expectOnly(rows[0].figures, k.expected, k.label);
  }
  // Received invoices count customs duty but not the rounding.
  const InvoiceAmounts a{.castka23 = money("100.00"), .dandph23 = money("21.00"), .dclo = money("5.00"),
                         .zaokfa = money("0.40")};
  EXPECT_EQ(ledgerAmount(Book::Received, a, Rounding::LeftOut), money("126.00"));
  EXPECT_EQ(ledgerAmount(Book::Issued, a, Rounding::LeftOut), money("121.00"));
}

TEST(AgedLedger, SelectsByTheChosenDateKindAndBlocks) {
  SharedValues v = agedValues();
  // Value 2 selects by the VAT date in datum in place of the issue date in datvy.
  v.set("qdrdatum", 2);
  v.set("qciucd", "1u");
  const LedgerConditions c = readAgedLedgerConditions(v, Book::Issued, kToday);
  EXPECT_TRUE(c.byVatDate);
  auto with = [](Date datvy, Date datum, const char* blok) {
    LedgerInvoice inv = invoice(Date::ymd(2025, 4, 20));
    inv.datvy = datvy;
    inv.datum = datum;
    inv.blok = blok;
    return inv;
  };
  const Date in = Date::ymd(2025, 2, 1), out = Date::ymd(2024, 12, 1);
  struct Case {
    const char* label;
    LedgerInvoice inv;
    bool kept;
  };
  // The first two cases put one date inside the range and the other before it, so just one of them
  // can pass. An invoice without a VAT date cannot be placed in the range and is dropped.
  const Case cases[] = {
      {"VAT date in the range, issue date not", with(out, in, "1"), true},
      {"issue date in the range, VAT date not", with(in, out, "1"), false},
      {"no VAT date", with(in, Date(), "1"), false},
      {"block U", with(in, in, "U"), true},
      {"block 1U", with(in, in, "1U"), true},
      {"block U1", with(in, in, "U1"), false},
      {"empty block", with(in, in, "  "), false},
  };
  for (const Case& k : cases) EXPECT_EQ(invoiceSelected(c, k.inv), k.kept) << k.label;
}

// Each reminder column takes its own latest date, so datu1 and datu2 of a row may come from
// different invoices. The paid invoice carries later dates than the open ones, and they would show
// in the row if it were counted. An open invoice without reminders does not clear what others have
// set, and a partner with paid invoices alone still gets a row, with empty dates.
TEST(AgedLedger, ARowTakesTheLatestRemindersOfItsOpenInvoices) {
  const LedgerConditions c = readAgedLedgerConditions(agedValues(), Book::Issued, kToday);
  auto with = [](long long dodal, Date datzapl, Date datu1, Date datu2 = {}) {
    LedgerInvoice inv = invoice(Date::ymd(2025, 1, 31), datzapl, datzapl.isEmpty() ? Decimal() : kA);
    inv.dodal = dodal;
    inv.datu1 = datu1;
    inv.datu2 = datu2;
    return inv;
  };
  const Date paid = Date::ymd(2025, 3, 1);
  const std::vector<LedgerInvoice> invoices{
      with(1, {}, Date::ymd(2025, 1, 10)),
      with(1, {}, Date::ymd(2025, 2, 20), Date::ymd(2025, 3, 5)),
      with(1, {}, {}),
      with(1, paid, Date::ymd(2025, 3, 1), Date::ymd(2025, 3, 20)),  // paid: not counted
      with(2, paid, Date::ymd(2025, 2, 1), Date::ymd(2025, 2, 15)),  // only paid invoices
  };
  const std::vector<LedgerRow> rows = computeLedger(c, invoices, {{1, {"Alfa", ""}}, {2, {"Beta", ""}}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].datu1, Date::ymd(2025, 2, 20));
  EXPECT_EQ(rows[0].datu2, Date::ymd(2025, 3, 5));
  EXPECT_TRUE(rows[0].datu3.isEmpty());
  for (Date d : {rows[1].datu1, rows[1].datu2, rows[1].datu3}) EXPECT_TRUE(d.isEmpty());
}

TEST_F(Grouping, TheAgedLedgerGroupsAsTheLedgerDoes) {
  // This replaces the conditions the fixture prepared, so the invoices due on 15 April are now due
  // on the ageing day itself.
  c = readAgedLedgerConditions(agedValues(), Book::Issued, kToday);
  invoices = {of(1, "Alfa", "100.00"), of(2, "Alfa", "20.00"), of(3, "Beta", "3.00"), of(4, "Gama", "4.00"),
              of(9, "Alfa", "5.00", "87654321")};
  // The other invoices keep block 1, so the row's block shows which invoice supplied it.
  invoices[4].blok = "U";
  // By registration number: one row for the two partners of one company and
  // one for the partners without a number; the unknown partner is left out.
  EXPECT_EQ(totals(Cumulation::RegistrationNumber),
            (std::map<std::string, Decimal>{{"Alfa Praha|12345678", money("120.00")}, {"Gama|", money("7.00")}}));
  // By subject the unknown partner's invoice counts, its number and block
  // coming from the same invoice as the rest of the row.
  c.cumulation = Cumulation::Subject;
  const std::vector<LedgerRow> rows = computeLedger(c, invoices, partners);
  ASSERT_EQ(rows.size(), 3u);  // Alfa, Beta, Gama
  EXPECT_EQ(rows[0].firma, "Alfa");
  // 100.00 + 20.00 + 5.00, across three partners with the same subject. Partner 9's invoice was
  // read last and supplies the partner, number and block of the row.
  EXPECT_EQ(rows[0].figures.celkem, money("125.00"));
  EXPECT_EQ(rows[0].dodal, 9);
  EXPECT_EQ(rows[0].ico, "87654321");
  EXPECT_EQ(rows[0].blok, "U");
}

}  // namespace
}  // namespace obr::ledger

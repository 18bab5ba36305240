// What the partner ledger screens show and decide: the average delays, the
// grid's computed columns, the lines a print and a sheet take, the detail's
// views, the captions and the reassignment's questions and rights.

#include "ledger/partner_ledger_view.h"

#include <gtest/gtest.h>

#include "ledger/ledger_reports.h"

namespace obr::ledger {
namespace {

// Lines and dates filled in by hand are passed to the functions behind the ledger screens, and no
// screen is opened. The first tests turn a LedgerLine into averages, grid columns and the choice
// of lines for a print or a sheet. Later ones sort documents into detail views by their two dates,
// build captions and questions, and decide from the login in SharedValues who may reassign. The
// last one checks that the reports can be found by name.
Decimal money(const char* s) { return *Decimal::parse(s); }

// 1 000.00 paid 10 days late and 3 000.00 paid 20 days late.
LedgerLine latePayer() {
  LedgerLine l;
  l.odchp = 30;
  l.pocodch = 2;
  // 1000.00 × 10 + 3000.00 × 20 = 70000.00, days times amount, set against the 4000.00 paid late
  // in all.
  l.odchf = money("70000.00");
  l.pocodchf = money("4000.00");
  return l;
}

// The simple average divides days by invoices, 30 / 2 = 15. The weighted one divides by the amount
// paid late, 70000.00 / 4000.00 = 17.5, so the larger invoice pulls it towards its 20 days. The
// second argument of weightedDelay is the number of decimal places.
TEST(LedgerView, AverageDelaysCountOnlyInvoicesPaidLate) {
  const LedgerLine late = latePayer();
  EXPECT_EQ(simpleDelay(late).toString(3), "15.000");
  EXPECT_EQ(weightedDelay(late, 2).toString(2), "17.50");
  EXPECT_EQ(weightedDelay(late, 3), money("17.5"));
  // A third of a day shows its third place, rounded half away from zero.
  LedgerLine odd;
  // 2 / 3 rounds to 0.667, and 1000.00 / 600.00 to 1.67 or 1.667 depending on the places asked
  // for.
  odd.odchp = 2;
  odd.pocodch = 3;
  odd.odchf = money("1000.00");
  odd.pocodchf = money("600.00");
  EXPECT_EQ(simpleDelay(odd), money("0.667"));
  EXPECT_EQ(weightedDelay(odd, 2), money("1.67"));
  EXPECT_EQ(weightedDelay(odd, 3), money("1.667"));
  // A partner paying in time: nothing paid late, both averages 0.
  LedgerLine onTime;
  // Both divisors are 0 here, and the averages must come out as 0 without a division. The total is
  // filled in to show that it plays no part in them.
  onTime.celkem = money("5000.00");
  EXPECT_EQ(simpleDelay(onTime), Decimal());
  EXPECT_EQ(weightedDelay(onTime, 2), Decimal());
  EXPECT_EQ(ledgerColumnAmount(14, onTime), Decimal());
  EXPECT_EQ(ledgerColumnAmount(15, onTime), Decimal());
}

// Columns are addressed by position from 0, in the list as well as in ledgerColumnAmount and
// ledgerColumnText, so inserting a column shifts every number used here. Headings are compared
// with their trailing blanks.
TEST(LedgerView, GridColumnsAndTheirRunningSums) {
  const auto& columns = ledgerColumns();
  ASSERT_EQ(columns.size(), 20u);
  EXPECT_STREQ(columns[0].heading, "Blok");
  EXPECT_STREQ(columns[15].heading, "odch.vážená ");
  EXPECT_STREQ(columns[13].heading, "přes 365 dní ");
  // Only the five customers' headings order the lines.
  std::vector<std::string> tags;
  for (const LedgerColumn& c : columns)
    if (c.tag) tags.emplace_back(c.tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"firmas", "castkas", "nezapls", "vespls", "pospls"}));

  LedgerLine l = latePayer();
  l.blok = " ";
  l.firma = "ABC   ";
  // Powers of two make each sum tell which bands went into it: 7 can only be 1 + 2 + 4.
  l.ke31 = 1;
  l.ke60 = 2;
  l.ke90 = 4;
  l.ke361 = 8;
  l.pres361 = 16;
  // kpospl is not set on this line, so the 31 comes from adding the five bands.
  EXPECT_EQ(ledgerColumnAmount(5, l), Decimal(31));   // po splatnosti
  EXPECT_EQ(ledgerColumnAmount(8, l), Decimal(3));    // celk.1-60
  EXPECT_EQ(ledgerColumnAmount(10, l), Decimal(7));   // celk..1-90
  EXPECT_EQ(ledgerColumnAmount(12, l), Decimal(15));  // celk..1-365
  EXPECT_EQ(ledgerColumnAmount(13, l), Decimal(16));
  EXPECT_EQ(ledgerColumnAmount(14, l), Decimal(15));
  EXPECT_EQ(ledgerColumnAmount(15, l), money("17.5"));
  EXPECT_EQ(ledgerColumnText(1, l), "ABC");
}

// The three lines stand for the three outcomes: overdue, open but not yet due, and with nothing
// open. Setting 3 prints just the overdue line. With kLedgerTelvac both open lines print whatever
// qsetrid says, under a report of its own.
TEST(LedgerView, PrintAndSheetTakeTheirLines) {
  LedgerLine overdue, unpaid, settled;
  overdue.kpospl = overdue.nezapl = overdue.ke31 = 100;
  unpaid.nezapl = unpaid.kednesku = 50;
  struct Case {
    int qsetrid, qmain;
    const char* report;
    bool overdue, unpaid, settled;
  } cases[] = {{1, 0, "eisals", true, true, true},
               {2, 0, "eisals", true, true, true},
               {3, 0, "eisals", true, false, false},
               {3, kLedgerTelvac, "eisalstv", true, true, false},
               {1, kLedgerTelvac, "eisalstv", true, true, false}};
  for (const Case& c : cases) {
    const LedgerPrint p = ledgerPrint(c.qsetrid, c.qmain);
    SCOPED_TRACE(std::to_string(c.qsetrid) + " at " + std::to_string(c.qmain));
    EXPECT_EQ(p.report, c.report);
    EXPECT_EQ(linePrinted(p.lines, overdue), c.overdue);
    EXPECT_EQ(linePrinted(p.lines, unpaid), c.unpaid);
    EXPECT_EQ(linePrinted(p.lines, settled), c.settled);
  }
  // kLedgerMaker narrows the sheet for customers alone; its suppliers get all lines, as does a
  // customers' sheet with 0.
  EXPECT_EQ(ledgerSheet(LedgerSide::Customers, kLedgerMaker), LedgerSheet::OverdueOnly);
  EXPECT_EQ(ledgerSheet(LedgerSide::Suppliers, kLedgerMaker), LedgerSheet::AllLines);
  EXPECT_EQ(ledgerSheet(LedgerSide::Customers, 0), LedgerSheet::AllLines);
  EXPECT_EQ(ledgerSheet(LedgerSide::Suppliers, kLedgerTelvac), LedgerSheet::TelvacVariant);
}

TEST(LedgerView, DetailViews) {
  const Date datdo = Date::ymd(2025, 3, 31);
  const Date paid = Date::ymd(2025, 3, 1);
  struct Doc {
    Date datzapl, datspl;
  };
  // The paid document's due date has passed too, so its absence from the overdue view comes from
  // the payment. The one due on datdo itself marks the border: it belongs to NotDue, not to
  // Overdue.
  const Doc paidDoc{paid, datdo.addDays(-5)}, overdueDoc{{}, datdo.addDays(-1)}, dueToday{{}, datdo},
      notDue{{}, datdo.addDays(10)};
  struct Case {
    DetailView view;
    int order;
    // One expected answer for each of the four documents, in the order they are declared above.
    bool paid, overdue, today, later;
  } cases[] = {{DetailView::All, 1, true, true, true, true},
               {DetailView::Paid, 2, true, false, false, false},
               {DetailView::Unpaid, 2, false, true, true, true},
               {DetailView::Overdue, 4, false, true, false, false},
               {DetailView::NotDue, 4, false, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.view));
    EXPECT_EQ(detailOrder(c.view), c.order);
    EXPECT_EQ(inDetailView(c.view, paidDoc.datzapl, paidDoc.datspl, datdo), c.paid);
    EXPECT_EQ(inDetailView(c.view, overdueDoc.datzapl, overdueDoc.datspl, datdo), c.overdue);
    EXPECT_EQ(inDetailView(c.view, dueToday.datzapl, dueToday.datspl, datdo), c.today);
    EXPECT_EQ(inDetailView(c.view, notDue.datzapl, notDue.datspl, datdo), c.later);
  }
}

TEST(LedgerView, CaptionsQuestionsAndWhoReassigns) {
  // Names and years are trimmed before they are joined, so padded values give a single blank
  // between them. The flag switches the caption to English.
  EXPECT_EQ(ledgerCaption(LedgerSide::Customers, false, "Alfa s.r.o.  ", " 2025"),
            "Faktury vystavené saldo - Alfa s.r.o. 2025");
  EXPECT_EQ(ledgerCaption(LedgerSide::Suppliers, false, "Alfa", "2025"), "Faktury přijaté saldo - Alfa 2025");
  EXPECT_EQ(ledgerCaption(LedgerSide::Customers, true, "Alfa", "2025"), "ISSUED INVOICES - Alfa 2025");
  EXPECT_EQ(ledgerCaption(LedgerSide::Suppliers, true, "Alfa", "2025"), "RECEIVED INVOICES BALANCE - Alfa 2025");
  EXPECT_EQ(changePartnerQuestion(LedgerSide::Customers, " ABC  ", 12), "Nastavena firma na ABC 12 změnit?");
  EXPECT_EQ(changePartnerQuestion(LedgerSide::Suppliers, "ABC", 12), "Nastavena firmu na ABC 12 změnit?");
  EXPECT_EQ(reassignPartnerQuestion("ABC ", 12), "Přepsat firmu na ABC 12 ?");

  SharedValues v;
  // The login matches an entry of the comma-separated list regardless of case and of blanks around
  // either one.
  v.set("QPREPISFIR", std::string("MISTR, PRESKANJ,KTELMUSAR"));
  v.set("qloginjm", std::string("preskanj "));
  EXPECT_TRUE(reassignmentLogin(v));
  // For a listed login the answer still depends on the second argument: 2 shows the address book
  // and 1 does not, while reassigning by block needs 3.
  EXPECT_TRUE(ledgerAddressBookShown(v, 2, 0));
  EXPECT_FALSE(ledgerAddressBookShown(v, 1, 0));
  EXPECT_FALSE(ledgerAddressBookShown(v, 3, kLedgerTelvac));
  EXPECT_TRUE(blockReassignmentAllowed(v, 3));
  EXPECT_FALSE(blockReassignmentAllowed(v, 2));
  v.set("qloginjm", std::string("NOVAK"));
  EXPECT_FALSE(ledgerAddressBookShown(v, 2, 0));
  EXPECT_TRUE(ledgerAddressBookShown(v, 2, kLedgerTelvac));
  // telvac shows "Adresář" to everyone, but a "Blok" click stays the list's.
  EXPECT_FALSE(blockReassignmentAllowed(v, 3));
}

TEST(LedgerView, TheLedgersReportsAreDefined) {
  report::ReportRegistry registry;
  // Registration must succeed before the names are looked up, hence the assertion that stops the
  // test.
  ASSERT_NO_THROW(addLedgerReports(registry));
  for (const char* name : {"eisals", "eisalstv", "eisaldet"}) EXPECT_NE(registry.find(name), nullptr) << name;
}

}  // namespace
}  // namespace obr::ledger

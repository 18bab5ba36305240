// kestap's ledger columns: the computed values and their places, and which
// partners its print takes.

#include "ledger/kestap_ledger_view.h"

#include <gtest/gtest.h>

namespace obr::ledger {
namespace {

Decimal money(const char* s) { return *Decimal::parse(s); }

int columnOf(const char* heading) {
  const auto& c = kestapLedgerColumns();
  for (std::size_t i = 0; i < c.size(); ++i)
    if (std::string(c[i].heading) == heading) return static_cast<int>(i);
  return -1;
}

TEST(KestapLedgerView, ColumnsInOrderWithTheirValues) {
  const auto& c = kestapLedgerColumns();
  ASSERT_EQ(c.size(), 24u);
  const char* headings[] = {"Blok",          "firma",       "celkem",       "nezaplaceno",  "po splatnosti",
                            "Upomínka 1",    "Upomínka 2",  "Upomínka 3",   "ve splatnosti", "IČ",
                            "do 30 dní",     "31-60 dní",   "celk.1-60",    "61-90 dní",    "celk..1-90",
                            "91-365 dní",    "celk..1-365", "přes 365 dní ", "odch. prostá", "odch.vážená ",
                            "dni po spl.",   "fakt. po spl.", "hodn.f.xdny", "hodn.f."};
  for (std::size_t i = 0; i < c.size(); ++i) EXPECT_STREQ(c[i].heading, headings[i]) << i;
  // The headings that order the lines, "ve splatnosti" among them.
  EXPECT_STREQ(c[1].tag, "firmas");
  EXPECT_STREQ(c[2].tag, "castkas");
  EXPECT_STREQ(c[3].tag, "nezapls");
  EXPECT_STREQ(c[4].tag, "pospls");
  EXPECT_STREQ(c[8].tag, "vespls");
  // Headings 6 to 8, 10, 13 to 17 and 19 to 24 have no English text.
  for (int i : {5, 6, 7, 9, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23}) EXPECT_EQ(c[i].english, nullptr) << i;

  LedgerLine l;
  l.ke31 = money("1.00");
  l.ke60 = money("2.00");
  l.ke90 = money("4.00");
  l.ke361 = money("8.00");
  l.pres361 = money("16.00");
  l.odchp = Decimal(10);
  l.pocodch = Decimal(3);
  l.odchf = money("100.00");
  const auto value = [&](const char* heading) { return c[columnOf(heading)].amount(l); };
  EXPECT_EQ(value("po splatnosti"), money("31.00"));
  EXPECT_EQ(value("celk.1-60"), money("3.00"));
  EXPECT_EQ(value("celk..1-90"), money("7.00"));
  EXPECT_EQ(value("celk..1-365"), money("15.00"));
  EXPECT_EQ(value("odch. prostá"), money("3.333"));
  EXPECT_EQ(c[columnOf("odch. prostá")].places, 3);
  // No invoice value behind the weighted delay: 0, not a division by zero.
  EXPECT_EQ(value("odch.vážená "), Decimal());
  EXPECT_EQ(c[columnOf("odch.vážená ")].places, 2);
  l.pocodch = Decimal();
  EXPECT_EQ(value("odch. prostá"), Decimal());
}

TEST(KestapLedgerView, PrintTakesWhoStillOwesAndTheQuestionNamesThePartner) {
  LedgerLine l;
  EXPECT_FALSE(kestapLinePrinted(l));
  l.nezapl = money("0.01");
  EXPECT_TRUE(kestapLinePrinted(l));
  l.nezapl = money("-5.00");  // an overpayment is still open
  EXPECT_TRUE(kestapLinePrinted(l));
  EXPECT_EQ(kestapChangePartnerQuestion("  Alfa s.r.o. ", 7), "Nastavena firmu na Alfa s.r.o. 7 změnit?");
}

TEST(KestapLedgerView, DetailViewsCountWhatWasOpenAtTheClosingDate) {
  const Date d = Date::ymd(2025, 3, 11), before = d.addDays(-3), after = d.addDays(2), none;
  struct Case {
    Date paid, due;
    bool all, paid_, unpaid, overdue;
  } cases[] = {
      {after, before, true, true, true, true},    // paid after the closing date, due before it
      {none, d, true, false, true, false},        // due exactly on the closing date
      {before, before.addDays(-5), true, true, false, false},  // paid before the closing date
      {none, before, true, false, true, true},
      {d, before, true, true, false, false},      // paid on the closing date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paid.format() + " " + c.due.format());
    EXPECT_EQ(kestapInDetailView(DetailView::All, c.paid, c.due, d), c.all);
    EXPECT_EQ(kestapInDetailView(DetailView::Paid, c.paid, c.due, d), c.paid_);
    EXPECT_EQ(kestapInDetailView(DetailView::Unpaid, c.paid, c.due, d), c.unpaid);
    EXPECT_EQ(kestapInDetailView(DetailView::Overdue, c.paid, c.due, d), c.overdue);
  }
}

}  // namespace
}  // namespace obr::ledger

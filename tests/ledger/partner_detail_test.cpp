// One partner's invoices behind a row of the aged customers' ledger: the
// open amount at the end date, its band, and which invoices are listed.

#include "ledger/partner_detail.h"

#include <gtest/gtest.h>

#include <map>

namespace obr::ledger {
namespace {

// Dereferences the parse result unchecked, so the text must be a valid number.
Decimal money(const char* s) { return *Decimal::parse(s); }
const Date kEnd = Date::ymd(2025, 3, 31);
const Decimal kT = money("1210.00");

// The name and both numbers match what `DetailSelection` asks for by default. `datum` equals
// `datvy`, so choosing either date gives the same result until a test changes one. In currency
// 48.40 - 16.00 = 32.40 is open.
LedgerInvoice invoice(Date datspl, Date datzapl = {}, Decimal jizuhr = {}) {
  LedgerInvoice inv;
  inv.dodal = 7;
  inv.porci = 1;
  inv.zpupla = "U";
  inv.blok = "1";
  inv.predmet = "Alfa s.r.o.";
  inv.ico = "12345678";
  inv.datvy = inv.datum = Date::ymd(2025, 2, 1);
  inv.datspl = datspl;
  inv.datzapl = datzapl;
  inv.amount = kT;
  inv.jizuhr = jizuhr;
  inv.mencastka = money("48.40");
  inv.menjizuhr = money("16.00");
  return inv;
}

// Keyed by field name so that a test can compare all eight amounts, including those that must stay
// 0.
std::map<std::string, Decimal> columns(const DetailRow& r) {
  return {{"nezapl", r.nezapl}, {"celkem", r.celkem}, {"kednesku", r.kednesku}, {"ke31", r.ke31},
          {"ke90", r.ke90},     {"ke361", r.ke361},   {"pres361", r.pres361},   {"mennezapl", r.mennezapl}};
}

// Walks the edges of the bands as days between due date and end date: 0 is `kednesku`, 1 to 30
// `ke31`, 31 to 89 `ke90`. Day 90 already belongs to `ke361` and day 365 to `pres361`, so the
// field names are not the exact limits.
TEST(PartnerDetail, EachInvoiceInOneBandAsAtTheEndDate) {
  const Decimal part = money("210.00");
  const Decimal currency = money("32.40");
  struct Case {
    const char* label;
    LedgerInvoice inv;
    std::map<std::string, Decimal> expected;  // the others are 0
  };
  // The payment date decides before the paid amount does. An invoice settled on 2 April was still
  // open on 31 March, so its whole 1210.00 stands in a band, while 210.00 paid without a date is
  // deducted and leaves 1000.00.
  const Case cases[] = {
      {"due on the end date", invoice(kEnd), {{"kednesku", kT}}},
      {"due the day before", invoice(Date::ymd(2025, 3, 30)), {{"ke31", kT}}},
      {"30 days overdue", invoice(Date::ymd(2025, 3, 1)), {{"ke31", kT}}},
      {"31 days overdue", invoice(Date::ymd(2025, 2, 28)), {{"ke90", kT}}},
      {"89 days overdue", invoice(Date::ymd(2025, 1, 1)), {{"ke90", kT}}},
      {"90 days overdue", invoice(Date::ymd(2024, 12, 31)), {{"ke361", kT}}},
      {"365 days overdue", invoice(Date::ymd(2024, 3, 31)), {{"pres361", kT}}},
      {"no due date", invoice(Date()), {{"pres361", kT}}},
      {"paid after the end date, due before it", invoice(Date::ymd(2025, 3, 20), Date::ymd(2025, 4, 2), kT),
       {{"ke31", kT}}},
      {"partly paid without a date", invoice(Date::ymd(2025, 3, 20), {}, part), {{"ke31", kT - part}}},
      {"paid by the end date", invoice(Date::ymd(2025, 3, 20), kEnd, kT), {}},
  };
  for (const Case& k : cases) {
    const DetailRow r = detailRowOf(k.inv, kEnd);
    std::map<std::string, Decimal> expected = k.expected;
    // The total is expected in full even for the invoice paid by the end date, which has nothing
    // in any band.
    expected["celkem"] = kT;
    if (!k.expected.empty()) {
      // A case names one band at most, and the unpaid amount must equal it. The paid invoice names
      // none, so its unpaid amounts are expected to be 0 in both currencies.
      expected["nezapl"] = k.expected.begin()->second;
      expected["mennezapl"] = currency;
    }
    for (const auto& [name, value] : columns(r)) {
      const auto it = expected.find(name);
      EXPECT_EQ(value, it == expected.end() ? Decimal() : it->second) << k.label << ": " << name;
    }
    // The bands split the unpaid amount without remainder or overlap.
    EXPECT_EQ(r.nezapl, r.kednesku + r.ke31 + r.ke90 + r.ke361 + r.pres361) << k.label;
  }
}

// The constructor sets conditions that let the default invoice through: partner 7, selected by
// number, by issue date, in any payment state. Tests then change single values.
class DetailSelection : public ::testing::Test {
 protected:
  DetailSelection() {
    v.set("datod", Date::ymd(2025, 1, 1));
    v.set("datdo", kEnd);
    v.set("qciucd", "");
    v.set("qdrsuma", 1);
    v.set("qdrdatum", 1);
    v.set("Qodb", 7);
    v.set("qserad", 1);
    v.set("qvybvse", 4);
  }
  // The conditions are read from `v` anew on each call, so a `v.set` between two calls takes
  // effect. Numbers come back in the order of the rows.
  std::vector<long long> listed(const std::vector<LedgerInvoice>& invoices, const char* firma = "Alfa s.r.o.",
                                const char* ico = "12345678") {
    std::vector<long long> out;
    for (const DetailRow& r : computeDetail(readDetailConditions(v, firma, ico), invoices)) out.push_back(r.inv.porci);
    return out;
  }
  static LedgerInvoice numbered(long long porci, LedgerInvoice inv = invoice(kEnd)) {
    inv.porci = porci;
    return inv;
  }
  SharedValues v;
};

TEST_F(DetailSelection, ThePartnerOfTheRowByTheLedgersCumulation) {
  // This invoice differs slightly in number, name and registration number, so whichever of them is
  // compared must tell it from the first one.
  LedgerInvoice other = numbered(2);
  other.dodal = 8;
  other.predmet = "Alfa s.r.o ";  // a character short of the row's name
  other.ico = "12345679";
  LedgerInvoice cash = numbered(3);
  cash.zpupla = "H";  // cash documents are listed as invoices are
  const std::vector<LedgerInvoice> invoices{numbered(1), other, cash};
  EXPECT_EQ(listed(invoices), (std::vector<long long>{1, 3}));
  v.set("qdrsuma", 2);
  // Blanks at the end are ignored on both sides, but the rest must match in full: "Alfa s.r.o"
  // finds invoice 2 and not "Alfa s.r.o.", of which it is the beginning.
  EXPECT_EQ(listed(invoices, "Alfa s.r.o.                             "), (std::vector<long long>{1, 3}));
  EXPECT_EQ(listed(invoices, "Alfa s.r.o"), (std::vector<long long>{2}));
  v.set("qdrsuma", 3);
  // Cumulation 3 goes by the registration number alone; the name passed here plays no part.
  EXPECT_EQ(listed(invoices, "", "12345678  "), (std::vector<long long>{1, 3}));
}

TEST_F(DetailSelection, RangeBlocksAndPaymentState) {
  auto with = [](long long porci, auto change) {
    LedgerInvoice inv = numbered(porci);
    change(inv);
    return inv;
  };
  const std::vector<LedgerInvoice> invoices{
      with(1, [](LedgerInvoice&) {}),
      with(2, [](LedgerInvoice& i) { i.blok = "  "; }),
      with(3, [](LedgerInvoice& i) { i.blok = "U1"; }),
      with(4, [](LedgerInvoice& i) { i.datum = Date(); }),
      with(5, [](LedgerInvoice& i) { i.datvy = Date::ymd(2024, 12, 31); }),
  };
  // Invoice 5 was issued on 31 December 2024, a day before the range starts. A missing VAT date
  // does not matter while the issue date is the one chosen.
  EXPECT_EQ(listed(invoices), (std::vector<long long>{1, 2, 3, 4}));
  v.set("qciucd", "1U");
  // Block "1" is among the characters given. The blank block and "U1" are not matched, although
  // both letters of "U1" occur in the condition.
  EXPECT_EQ(listed(invoices), (std::vector<long long>{1, 4}));

  // By VAT date an invoice without one is listed only while there is no start date.
  v.set("qciucd", "");
  v.set("qdrdatum", 2);
  // Invoice 5 is back because its VAT date, 1 February, lies in the range.
  EXPECT_EQ(listed(invoices), (std::vector<long long>{1, 2, 3, 5}));
  v.set("datod", Date());
  // The empty date sorts first; the other four share one date and keep their input order.
  EXPECT_EQ(listed(invoices), (std::vector<long long>{4, 1, 2, 3, 5}));

  // Unpaid at the end date, or paid after it while due before it.
  v.set("qdrdatum", 1);
  v.set("qvybvse", 2);
  const std::vector<LedgerInvoice> states{
      numbered(1, invoice(Date::ymd(2025, 4, 10))),
      numbered(2, invoice(Date::ymd(2025, 3, 1), Date::ymd(2025, 4, 2), kT)),
      numbered(3, invoice(kEnd, Date::ymd(2025, 4, 2), kT)),
      numbered(4, invoice(Date::ymd(2025, 3, 1), kEnd, kT)),
  };
  // Invoice 3 fell due on the end date itself, which is not before it, and invoice 4 was paid on
  // the end date, which counts as paid.
  EXPECT_EQ(listed(states), (std::vector<long long>{1, 2}));
}

TEST_F(DetailSelection, OrderedByTheChosenDateOrTheDueDate) {
  auto dated = [](long long porci, Date datvy, Date datum, Date datspl) {
    LedgerInvoice inv = numbered(porci, invoice(datspl));
    inv.datvy = datvy;
    inv.datum = datum;
    return inv;
  };
  // The dates are chosen so that the three possible sort keys give three different orders.
  const std::vector<LedgerInvoice> invoices{
      dated(1, Date::ymd(2025, 3, 1), Date::ymd(2025, 1, 5), Date::ymd(2025, 3, 20)),
      dated(2, Date::ymd(2025, 1, 10), Date::ymd(2025, 3, 2), Date::ymd(2025, 3, 25)),
      dated(3, Date::ymd(2025, 2, 1), Date::ymd(2025, 2, 1), Date::ymd(2025, 2, 10)),
  };
  EXPECT_EQ(listed(invoices), (std::vector<long long>{2, 3, 1}));
  v.set("qdrdatum", 2);
  EXPECT_EQ(listed(invoices), (std::vector<long long>{1, 3, 2}));
  v.set("qserad", 4);
  // Order 4 goes by due date (10, 20 and 25 March or February: 3, 1, 2) although the VAT date is
  // still the chosen one.
  EXPECT_EQ(listed(invoices), (std::vector<long long>{3, 1, 2}));
}

}  // namespace
}  // namespace obr::ledger

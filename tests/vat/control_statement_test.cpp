/*
 * Seeds a firm with received and issued documents, runs the period's VAT computation and checks
 * which control-statement tables they reach, what the rows hold and which totals are left in the
 * shared values. Documents have to be seeded before dph17p runs, since it fills tables and totals
 * from the books as they stand. The first test follows one document at a time; the second puts
 * several into one firm, so the totals show which documents count where.
 */
#include "vat/control_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vat/vat_run.h"
#include "vat_firm.h"

namespace obr::vat {
namespace {

using test::VatFirm;

// sectionsOf reports in this order, so a case expecting several sections would have to list them
// the same way.
const char* const kTables[] = {"kha1", "kha2", "kha4", "kha5", "khb1", "khb2", "khb3"};

// The sections a document lands in.
std::vector<std::string> sectionsOf(VatFirm& f) {
  std::vector<std::string> in;
  for (const char* t : kTables)
    if (f.rows(t) > 0) in.emplace_back(t);
  return in;
}

TEST(VatControlStatement, DocumentsGoToOneSectionEach) {
  struct Case {
    const char* what;
    bool received;
    data::SeedRow doc;
    std::vector<std::string> sections;
  };
  // 8264.46 + 1735.54 is exactly 10000.00, which still goes to kha5; with 0.01 more tax the
  // document goes to kha4. The limit is thus exclusive and compares base and tax together.
  const Decimal c = Decimal::fromUnits(826446, 2), t = Decimal::fromUnits(173554, 2);  // 10000.00 together
  // The credit notes of -12000 show that the limit looks at the size of the amount, not its sign.
  // Without a dic, kamkh cannot lift a document out of kha5 or khb3; with one, a kamkh naming the
  // other side's section leaves it in none.
  const std::vector<Case> cases = {
      {"issued with a VAT id at the limit", false, {{"dic", "12345678"}, {"castka23", c}, {"dandph23", t}}, {"kha5"}},
      {"issued with a VAT id over the limit",
       false,
       {{"dic", "12345678"}, {"castka23", c}, {"dandph23", t + Decimal::fromUnits(1, 2)}},
       {"kha4"}},
      {"issued credit note over the limit", false, {{"dic", "12345678"}, {"castka23", -12000}}, {"kha4"}},
      {"received credit note over the limit", true, {{"dic", "12345678"}, {"castka23", -12000}}, {"khb2"}},
      {"received, forced into B.2", true, {{"dic", "12345678"}, {"castka23", 5000}, {"kamkh", "B2"}}, {"khb2"}},
      {"issued over the limit without a VAT id", false, {{"castka23", 20000}}, {"kha5"}},
      {"issued, forced into A.4 without a VAT id", false, {{"castka23", 500}, {"kamkh", "A4"}}, {"kha5"}},
      {"received, forced into B.2 without a VAT id", true, {{"castka23", 500}, {"kamkh", "B2"}}, {"khb3"}},
      {"issued with a VAT id, marked for B.2", false, {{"dic", "12345678"}, {"castka23", 500}, {"kamkh", "B2"}}, {}},
      {"received with a VAT id, marked for A.4", true, {{"dic", "12345678"}, {"castka23", 500}, {"kamkh", "A4"}}, {}},
      {"received reverse charge", true, {{"dphrozli", "368"}, {"dic", "12345678"}, {"castka23", 20000}}, {"khb1"}},
      {"issued reverse charge", false, {{"dphrozli", "428"}, {"castka23", 20000}}, {"kha1"}},
      {"EU acquisition", true, {{"dphrozli", "365"}, {"blok", "U"}, {"castka23", 1000}}, {"kha2"}},
      {"EU blank kind like a domestic one", true, {{"blok", "U"}, {"dic", "1"}, {"castka23", 20000}}, {"khb2"}},
      {"kind 999 still in the sections' reach but of no section's kind", true, {{"dphrozli", "999"}}, {}},
      {"VAT date outside, control date inside",
       true,
       {{"datum", Date::ymd(2024, 2, 28)}, {"datkh", Date::ymd(2024, 3, 2)}, {"castka23", 100}},
       {}},
  };
  for (const Case& k : cases) {
    // A new firm for each case keeps the rows of earlier documents out of the count.
    VatFirm f;
    if (k.received) f.received({k.doc});
    else f.issued({k.doc});
    dph17p(f.s);
    EXPECT_EQ(sectionsOf(f), k.sections) << k.what;
  }
}

TEST(VatControlStatement, RowsCarryTheDocumentsValuesAndTheTotals) {
  VatFirm f;
  f.received({{{"dphrozli", "368"}, {"evidcislo", "PF-1"}, {"dic", "12345678"}, {"dphroz3", "4"},
               {"castka23", 20000}, {"cast23jcd", 4200}, {"castka5", 100}, {"cast5jcd", 12},
               {"datkh", Date::ymd(2024, 3, 20)}},
              {{"dic", "87654321"}, {"castka23", 30000}, {"dandph23", 6300}, {"castkan", Decimal::fromUnits(1050, 2)},
               {"dodal", 7}},
              {{"castka5", 200}, {"dandph5", 24}}});
  f.issued({{{"dic", "11111111"}, {"castka23", 40000}, {"dandph23", 8400}, {"evidcislo", "V1"}},
            {{"castka5", 300}},
            {{"dphrozli", "428"}, {"castka23", 900}, {"castkan", 100}},
            {{"dphrozli", "330"}, {"castka23", 5}}});
  // This adds to the documents received above; the khb1 and kha2 rows are both expected after the
  // one run.
  f.received({{{"dphrozli", "330"}, {"blok", "U"}, {"kstatu", "DE"}, {"dic", "DE999"}, {"castka23", 50},
               {"castka5", 7}}});
  dph17p(f.s);

  db::Table& b1 = f.s.data().get("khb1");
  b1.goTop();
  EXPECT_EQ(text::trim(b1.text("c_evid_dd")), "PF-1");
  EXPECT_EQ(text::trim(b1.text("dic_dod")), "12345678");
  // The date expected in the row is the seeded control date, datkh.
  EXPECT_EQ(b1.date("duzp"), Date::ymd(2024, 3, 20));
  EXPECT_EQ(text::trim(b1.text("kod")), "4");
  EXPECT_EQ(b1.text("pomer"), "N");
  EXPECT_EQ(b1.text("zdph_44"), "N");
  EXPECT_EQ(b1.number("dan1"), Decimal(4200));
  EXPECT_EQ(b1.number("dan2"), Decimal(12));

  db::Table& a4 = f.s.data().get("kha4");
  a4.goTop();
  EXPECT_EQ(a4.text("kod_rezim"), "0");
  EXPECT_EQ(a4.number("dan1"), Decimal(8400));
  db::Table& a2 = f.s.data().get("kha2");
  a2.goTop();
  EXPECT_EQ(text::trim(a2.text("k_stat")), "DE");
  EXPECT_EQ(text::trim(a2.text("vatid_dod")), "DE999");
  EXPECT_EQ(f.rows("kha2"), 1u);  // an issued document of kind 330 is in no section
  db::Table& b2 = f.s.data().get("khb2");
  b2.goTop();
  EXPECT_EQ(b2.number("dodal"), Decimal(7));

  const SharedValues& v = f.s.values();
  // Reverse charge issued: 900 + 100 from castka23 and castkan. The 57 below is 50 + 7 of the EU
  // acquisition.
  EXPECT_EQ(v.number("pln_rez_pren"), Decimal(1000));
  EXPECT_EQ(v.number("celk_zd_a2"), Decimal(57));
  // Only the 40000 document counts here; the 900 under kind 428 and the 5 under kind 330 stay out.
  EXPECT_EQ(v.number("c_obrat23"), Decimal(40000));
  EXPECT_EQ(v.number("c_obrat5"), Decimal(300));
  EXPECT_EQ(v.number("rez_pren23"), Decimal(20000));
  EXPECT_EQ(v.number("rez_pren5"), Decimal(100));
  EXPECT_EQ(v.number("pln23"), Decimal(30000));
  // 10.50 from castkan of the second received document plus 200 from castka5 of the third; the 100
  // of the reverse charge is in rez_pren5 instead.
  EXPECT_EQ(v.number("pln5"), Decimal::fromUnits(21050, 2));

  // A second run replaces the tables.
  dph17p(f.s);
  // Had the second run appended, there would be two rows here and 60000 in pln23.
  EXPECT_EQ(f.rows("khb2"), 1u);
  EXPECT_EQ(f.s.values().number("pln23"), Decimal(30000));
}

}  // namespace
}  // namespace obr::vat

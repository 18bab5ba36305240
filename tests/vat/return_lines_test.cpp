/*
 * Runs the computation of the VAT return over seeded documents and compares chosen cells of the
 * resulting grid with expected amounts. In the table-driven test each case gets its own firm;
 * run() sets the coefficient and the basic rate, seeds the received and issued documents, calls
 * dph17p and reads the grid back from the dphzdp table. Expectations name a cell by line or row
 * code and by a pointer to the column's member, so one loop can check them all. The last test
 * instead runs twice on one firm, to show that a new run leaves nothing of the old one.
 */
#include "vat/return_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vat/vat_run.h"
#include "vat_firm.h"

namespace obr::vat {
namespace {

using test::VatFirm;

// A value of the grid after the run: the line (or row code) and its column.
struct Expect {
  const char* line;
  // When set, the row is looked up by this code alone and the line number serves only the failure
  // message.
  const char* code;  // for lines 42 and 51, else null
  Decimal GridRow::*column;
  // Must be text that Decimal::parse accepts, since the result is dereferenced unchecked.
  const char* value;
};

// The last two members have defaults and are filled by position, so a case that changes only the
// basic rate must still write the coefficient before it, as the one with "1" and "0" does.
struct Case {
  const char* what;
  std::vector<data::SeedRow> received, issued;
  std::vector<Expect> expect;
  const char* coefficient = "1";
  const char* basicRate = "21";
};

// The coefficient, the rate and the documents must all be in place before dph17p, which computes
// from them; the grid is then read from the table, so the check covers what was stored.
ReturnGrid run(VatFirm& f, const Case& c) {
  f.s.values().set("qdphkoef", *Decimal::parse(c.coefficient));
  f.s.values().set("qsazba2", *Decimal::parse(c.basicRate));
  if (!c.received.empty()) f.received(c.received);
  if (!c.issued.empty()) f.issued(c.issued);
  dph17p(f.s);
  return ReturnGrid::read(f.s.data().get("dphzdp"));
}

using G = GridRow;

TEST(VatReturnLines, EachKindFeedsItsLines) {
  // Some amounts are derived. An import with only its tax of 2100 gets the base 2100 / 0.21 =
  // 10000, and a rate of 0 gives a base of 0 instead of a division. In the export case evcastjcd
  // replaces castka where it is given, so 3000 + 5000 = 8000. Kind 520 adds 100 + 1000 + 210 =
  // 1310 without the 50 of dandphn. A restricted tax of 1000 at 0.85 deducts 850.
  const std::vector<Case> cases = {
      {"two kinds of 0.50 each on line 43",
       {{{"blok", "U"}, {"dphrozli", "320"}, {"castka23", Decimal::fromUnits(50, 2)}},
        {{"blok", "U"}, {"dphrozli", "330"}, {"castka23", Decimal::fromUnits(50, 2)}}},
       {},
       {{"43", nullptr, &G::zakl, "2"}, {"3", nullptr, &G::zakl, "1"}, {"5", nullptr, &G::zakl, "1"}}},
      {"restricted EU acquisition",
       {{{"blok", "U"}, {"dphrozli", "320"}, {"castka23", 1000}, {"cast23jcd", 210}, {"kratit", true}}},
       {},
       {{"3", nullptr, &G::danvy, "210"},
        {"43", nullptr, &G::danvs, "0"},
        {"43", nullptr, &G::danvskr, "210"},
        {"43", nullptr, &G::danc, "1210"},
        {"46", nullptr, &G::danvskr, "210"}}},
      {"import with the base only in its tax",
       {{{"blok", "2"}, {"dphrozli", "340"}, {"cast23jcd", 2100}, {"kratit", true}}},
       {},
       {{"7", nullptr, &G::zakl, "10000"},
        {"7", nullptr, &G::danvy, "2100"},
        {"43", nullptr, &G::danvs, "2100"},
        {"43", nullptr, &G::danvskr, "0"}}},
      {"import without a basic rate to divide by",
       {{{"blok", "2"}, {"dphrozli", "340"}, {"cast23jcd", 2100}}},
       {},
       {{"7", nullptr, &G::zakl, "0"}, {"7", nullptr, &G::danvy, "2100"}},
       "1",
       "0"},
      {"export with and without the customs amount",
       {},
       {{{"blok", "2"}, {"dphrozli", "430"}, {"castka", 3000}},
        {{"blok", "2"}, {"dphrozli", "430"}, {"castka", 4000}, {"evcastjcd", 5000}}},
       {{"22", nullptr, &G::castzapl, "8000"}}},
      {"restricted third-country purchase of blank kind",
       {{{"blok", "2"}, {"castka23", 1000}, {"cast23jcd", 210}, {"kratit", true}},
        {{"castka23", 500}, {"dandph23", 105}}},
       {},
       {{"40", nullptr, &G::danvs, "105"},
        {"40", nullptr, &G::danvskr, "0"},
        {"7", nullptr, &G::zakl, "1000"},
        {"43", nullptr, &G::danvs, "0"},
        {"43", nullptr, &G::danvskr, "210"}}},
      {"service from the EU at the second reduced rate",
       {{{"blok", "U"}, {"dphrozli", "330"}, {"castkan", 1000}, {"castnjcd", 100}}},
       {},
       {{"6", nullptr, &G::zakl, "1000"}, {"6", nullptr, &G::danvy, "100"}, {"44", nullptr, &G::danvs, "100"}}},
      {"output equal to the deduction",
       {{{"castka23", 1000}, {"dandph23", 210}}},
       {{{"castka23", 1000}, {"dandph23", 210}}},
       {{"1", nullptr, &G::danc, "1210"},
        {"62", nullptr, &G::danvy, "210"},
        {"63", nullptr, &G::danvs, "210"},
        {"64", nullptr, &G::danvy, "0"},
        {"65", nullptr, &G::danvs, "0"}}},
      {"deduction over the output",
       {{{"castka23", 1000}, {"dandph23", 210}}},
       {{{"castka5", 1000}, {"dandph5", Decimal::fromUnits(12049, 2)}}},
       {{"2", nullptr, &G::danvy, "120"}, {"64", nullptr, &G::danvy, "0"}, {"65", nullptr, &G::danvs, "90"}}},
      {"restricted deduction at a coefficient",
       {{{"castka23", 4762}, {"dandph23", 1000}, {"kratit", true}}},
       {},
       {{"40", nullptr, &G::danvs, "0"},
        {"40", nullptr, &G::danvskr, "1000"},
        {"46", nullptr, &G::danvskr, "1000"},
        {"52", nullptr, &G::koefic, "0.85"},
        {"52", nullptr, &G::odpocd, "850"},
        {"63", nullptr, &G::danvs, "850"}},
       "0.85"},
      {"customs import on both rows of line 42",
       {{{"blok", "2"}, {"dphrozli", "341"}, {"castka23", 1000}, {"dandph23", 210}, {"kratit", true}},
        {{"blok", "2"}, {"dphrozli", "341"}, {"castka5", 500}, {"dandph5", 60}}},
       {},
       {{"42", "340", &G::zakl, "1000"},
        {"42", "340", &G::danvs, "210"},
        {"42", "345", &G::danvs, "60"},
        {"46", nullptr, &G::danvs, "270"},
        {"46", nullptr, &G::danvskr, "0"}}},
      {"supplies out of the coefficient leave out the second reduced tax",
       {},
       {{{"dphrozli", "520"}, {"castka", 100}, {"castka23", 1000}, {"dandph23", 210}, {"dandphn", 50}},
        {{"dphrozli", "540"}, {"castka", 30}}},
       {{"51", "520", &G::castzapl, "1310"}, {"51", "540", &G::castzapl, "30"}}},
      {"kind 999 and other blocks stay out of the domestic lines",
       {},
       {{{"dphrozli", "999"}, {"castka23", 1000}, {"dandph23", 210}},
        {{"blok", "U"}, {"castka23", 1000}, {"dandph23", 210}},
        {{"dphrozli", "410"}, {"blok", "U"}, {"castka23", 700}}},
       {{"1", nullptr, &G::zakl, "0"}, {"20", nullptr, &G::castzapl, "700"}}},
      {"reverse charge and other recipient-assessed supplies",
       {{{"dphrozli", "368"}, {"castka23", 1000}, {"cast23jcd", 210}},
        {{"dphrozli", "350"}, {"blok", "U"}, {"castka5", 100}, {"cast5jcd", 12}, {"kratit", true}}},
       {},
       {{"10", nullptr, &G::danvy, "210"},
        {"13", nullptr, &G::zakl, "100"},
        {"44", nullptr, &G::danvs, "0"},
        {"44", nullptr, &G::danvskr, "12"},
        {"62", nullptr, &G::danvy, "222"},
        {"63", nullptr, &G::danvs, "222"}}},
  };
  for (const Case& c : cases) {
    // A new firm for each case keeps the documents of earlier cases out of the sums.
    VatFirm f;
    ReturnGrid g = run(f, c);
    for (const Expect& e : c.expect) {
      const GridRow* r = e.code ? g.code(e.code) : g.line(e.line);
      // A missing row ends the whole test here, because the next check dereferences the pointer; a
      // wrong amount only records a failure and the loop goes on.
      ASSERT_NE(r, nullptr) << c.what << ": line " << e.line;
      EXPECT_EQ((r->*e.column).toString(), Decimal::parse(e.value)->toString())
          << c.what << ": line " << e.line << (e.code ? std::string(" row ") + e.code : std::string());
    }
  }
}

TEST(VatReturnLines, ARunReplacesThePreviousPeriodsValues) {
  VatFirm f;
  f.issued({{{"castka23", 1000}, {"dandph23", 210}}});
  dph17p(f.s);
  // Moves the period to April 2024, where the document seeded above no longer counts, so whatever
  // is left in the grid would come from the first run.
  f.s.values().set("datod", Date::ymd(2024, 4, 1));
  f.s.values().set("datdo", Date::ymd(2024, 4, 30));
  dph17p(f.s);
  db::Table& t = f.s.data().get("dphzdp");
  // The run must leave the table unbuffered, with no values waiting for a commit.
  EXPECT_FALSE(t.buffered());
  ReturnGrid g = ReturnGrid::read(t);
  for (const GridRow& r : g.rows()) {
    EXPECT_TRUE(r.zakl.isZero() && r.danvy.isZero() && r.danc.isZero()) << "line " << r.line;
  }
  // Stored in the table, not only computed.
  t.goTop();
  // The row count is fixed at 62, so a second run that appended rows instead of refilling them
  // would show here.
  EXPECT_EQ(t.countVisible(), 62u);
}

}  // namespace
}  // namespace obr::vat

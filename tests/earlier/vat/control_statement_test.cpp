/*
 * Runs dph16p on a small test firm and checks the seven control statement tables it fills from
 * issued and received documents. Documents must be seeded before the run, because the tables are
 * read back only afterwards. The tests go from choosing a table for a single document, through
 * column values and totals, to a run that fails because a table is in use. The last one carries
 * the result on through VYKAZDPH15 into the return and control statement filings and validates
 * both against their schemas.
 */
#include "earlier/vat/control_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier/vat/vat_run.h"
#include "earlier_vat_firm.h"
#include "vat/filings/compose.h"
#include "vat/filings/filing_firm.h"
#include "vat/transfer.h"
#include "vat/vat_run.h"

namespace obr::earlier::vat {
namespace {

using test::Vat16Firm;

// sectionsOf reports names in this order, so an expected list with more than one table has to
// follow it.
const char* const kTables[] = {"kha1", "kha2", "kha4", "kha5", "khb1", "khb2", "khb3"};

// An empty result means the document reached none of the seven tables.
std::vector<std::string> sectionsOf(Vat16Firm& f) {
  std::vector<std::string> in;
  for (const char* t : kTables)
    if (f.rows(t) > 0) in.emplace_back(t);
  return in;
}

TEST(Vat16ControlStatement, DocumentsGoWhereThisGenerationsRulesSay) {
  struct Case {
    const char* what;
    bool received;
    data::SeedRow doc;
    std::vector<std::string> sections;
  };
  // 8264.46 + 1735.54 = 10000.00; 8264.45 + 1735.54 = 9999.99.
  const Decimal base = Decimal::fromUnits(826446, 2), below = Decimal::fromUnits(826445, 2),
                tax = Decimal::fromUnits(173554, 2);
  // The limit is measured on base plus tax and 10000.00 itself reaches it; a credit note counts by
  // its size, so -10000 lands in kha4. A kamkh mark moves a document only within its own side: A4
  // lifts an issued 9999.99 into kha4, while B2 on an issued or A4 on a received document keeps it
  // out of every table. Without a dic the mark has no such effect, and 500 stays in kha5 or khb3.
  const std::vector<Case> cases = {
      {"issued with a VAT id at the limit", false, {{"dic", "12345678"}, {"castka23", base}, {"dandph23", tax}},
       {"kha4"}},
      {"issued with a VAT id just below", false, {{"dic", "12345678"}, {"castka23", below}, {"dandph23", tax}},
       {"kha5"}},
      {"issued below, forced into A.4",
       false,
       {{"dic", "12345678"}, {"castka23", below}, {"dandph23", tax}, {"kamkh", "A4"}},
       {"kha4"}},
      {"issued below, marked for B.2", false,
       {{"dic", "12345678"}, {"castka23", below}, {"dandph23", tax}, {"kamkh", "B2"}}, {}},
      {"issued forced into A.4 without a VAT id", false, {{"castka23", 500}, {"kamkh", "A4"}}, {"kha5"}},
      {"issued at the limit without a VAT id", false, {{"castka23", base}, {"dandph23", tax}}, {"kha5"}},
      {"issued credit note at the limit", false, {{"dic", "12345678"}, {"castka23", -10000}}, {"kha4"}},
      {"received with a VAT id at the limit", true, {{"dic", "12345678"}, {"castka23", base}, {"dandph23", tax}},
       {"khb2"}},
      {"received forced into B.2 without a VAT id", true, {{"castka23", 500}, {"kamkh", "B2"}}, {"khb3"}},
      {"received below, marked for A.4", true, {{"dic", "12345678"}, {"castka23", 500}, {"kamkh", "A4"}}, {}},
      {"received reverse charge", true, {{"dphrozli", "368"}, {"dic", "12345678"}, {"castka23", 500}}, {"khb1"}},
      {"issued reverse charge", false, {{"dphrozli", "428"}, {"castka23", 500}}, {"kha1"}},
      {"services from another member state", true, {{"dphrozli", "330"}, {"blok", "U"}, {"castka23", 50}},
       {"kha2"}},
      {"kind 999 of a third country", true, {{"dphrozli", "999"}, {"blok", "2"}, {"castka23", 50000}}, {}},
  };
  for (const Case& k : cases) {
    // A new firm for each case, so rows left by the previous document cannot count towards this
    // one.
    Vat16Firm f;
    if (k.received)
      f.received({k.doc});
    else
      f.issued({k.doc});
    dph16p(f.s);
    EXPECT_EQ(sectionsOf(f), k.sections) << k.what;
  }
}

TEST(Vat16ControlStatement, RowsCarryTheirColumnsAndTheTotalsStayUnrounded) {
  Vat16Firm f;
  // Neither pomer nor zdph_44 is seeded here, so the N expected of both below comes from the run
  // itself.
  f.received({{{"dphrozli", "368"}, {"evidcislo", "PF-1"}, {"dic", "12345678"}, {"dphroz3", "4"},
               {"castka23", 2000}, {"cast23jcd", 420}, {"castka5", 100}, {"cast5jcd", 12}}});
  // Amounts under half a crown would vanish if the totals were rounded to whole crowns, which is
  // what makes them a useful probe.
  f.issued({{{"dic", "11111111"}, {"castka23", Decimal::fromUnits(40, 2)}, {"evidcislo", "V1"}, {"dodal", 7}},
            {{"castka5", Decimal::fromUnits(30, 2)}, {"castkan", Decimal::fromUnits(10, 2)}}});
  dph16p(f.s);
  EXPECT_EQ(f.column("khb1", "pomer"), (std::vector<std::string>{"N"}));
  EXPECT_EQ(f.column("khb1", "zdph_44"), (std::vector<std::string>{"N"}));
  EXPECT_EQ(f.column("khb1", "kod"), (std::vector<std::string>{"4"}));
  EXPECT_EQ(f.numbers("khb1", "dan1"), (std::vector<Decimal>{420}));
  // Both issued documents fall below the limit and give a row each; the second has no castka23 and
  // no dodal, so its columns are zero.
  EXPECT_EQ(f.numbers("kha5", "zakl_dane1"), (std::vector<Decimal>{Decimal::fromUnits(40, 2), Decimal()}));
  EXPECT_EQ(f.numbers("kha5", "dodal"), (std::vector<Decimal>{7, 0}));
  const SharedValues& v = f.s.values();
  EXPECT_EQ(v.number("c_obrat23"), Decimal::fromUnits(40, 2));
  // 0.30 from castka5 plus 0.10 from castkan; the received document's castka5 of 100 goes to
  // rez_pren5 instead.
  EXPECT_EQ(v.number("c_obrat5"), Decimal::fromUnits(40, 2));
  EXPECT_EQ(v.number("rez_pren23"), Decimal(2000));
  EXPECT_EQ(v.number("rez_pren5"), Decimal(100));
}

// The period moves to April after a good March run, so a run that got through would empty kha4.
// The March row still being there after the failure shows that nothing was replaced, even in a
// table other than the one held.
TEST(Vat16ControlStatement, ATableAnotherUserHoldsLeavesEveryTableAsItWas) {
  Vat16Firm f;
  f.issued({{{"dic", "11111111"}, {"castka23", 20000}, {"evidcislo", "V1"}}});
  dph16p(f.s);
  ASSERT_EQ(f.rows("kha4"), 1u);
  // The next period's documents, while another user has B.3 open.
  f.s.values().set("datod", Date::ymd(2024, 4, 1));
  f.s.values().set("datdo", Date::ymd(2024, 4, 30));
  const std::filesystem::path khb3 = f.s.data().get("khb3").fileName();
  {
    // Holds khb3 only until the end of this block, which the successful run at the end depends on.
    db::Workspace other;
    other.open(khb3, "jinde");
    // The inner catch checks the kind of error and throws it again, because EXPECT_THROW has to
    // see the exception leave the statement.
    EXPECT_THROW(
        {
          try {
            dph16p(f.s);
          } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
            throw;
          }
        },
        db::DbError);
  }
  {
    // A separate workspace reads kha4 from its file, independently of the tables the session has
    // open.
    db::Workspace look;
    EXPECT_EQ(look.open(f.dir.path() / "KHA4.DBF", "kha4").countVisible(), 1u) << "no table was replaced";
  }
  // Once the table is free, the run goes through.
  dph16p(f.s);
  EXPECT_EQ(f.rows("kha4"), 0u);
}

// A firm with a full filer header as the template and regular return of March.
class Vat16FilingFirm : public test::FilingFirm {
 public:
  Vat16FilingFirm() {
    data::createTable(*data::Catalogue::instance().find("adresys"), dir.path(), &clock);
    test::VatFirm::setPeriodValues(s.values());
    for (const char* alias : {"dofa", "odfa", "adresys"}) table(alias);
  }
  // The defaults put a document in March 2024 and in blok 1; a column given in r replaces its
  // default, as blok U does for E1.
  void add(const char* alias, data::SeedRow r) {
    data::SeedRow d{{"blok", "1"}, {"datum", Date::ymd(2024, 3, 15)}, {"datkh", Date::ymd(2024, 3, 15)},
                    {"zpupla", "U"}};
    for (auto& [k, val] : r) d[k] = val;
    FirmFolder::add(alias, {d});
  }
};

TEST(Vat16ControlStatement, TheFilingsOfThisRunValidate) {
  OBR_NEEDS_PORTAL_SCHEMAS();
  Vat16FilingFirm f;
  f.add("odfa", {{"evidcislo", "V1"}, {"dic", "11111111"}, {"castka23", 20000}, {"dandph23", 4200}});
  f.add("odfa", {{"evidcislo", "V2"}, {"castka5", 500}, {"dandph5", 60}});
  f.add("odfa", {{"evidcislo", "V3"}, {"dic", "22222222"}, {"dphrozli", "428"}, {"dphroz3", "4"}, {"castka23", 900}});
  f.add("dofa", {{"evidcislo", "P1"}, {"dic", "33333333"}, {"castka23", 15000}, {"dandph23", 3150}});
  f.add("dofa", {{"evidcislo", "P2"}, {"dic", "44444444"}, {"dphrozli", "368"}, {"dphroz3", "4"},
                 {"castka23", 1000}, {"cast23jcd", 210}});
  f.add("dofa", {{"evidcislo", "E1"}, {"blok", "U"}, {"kstatu", "DE"}, {"dic", "999999999"}, {"dphrozli", "320"},
                 {"castka23", 100}, {"cast23jcd", 21}});
  // dph16p has to come before VYKAZDPH15, whose results in dph are what the checks and both
  // filings read.
  dph16p(f.s);
  db::Table& dph = f.s.data().get("dph");
  obr::vat::VYKAZDPH15(f.s);
  EXPECT_EQ(dph.number("i1a"), Decimal(20000));
  EXPECT_EQ(dph.number("i25"), Decimal(900));
  // Reverse charge tax of 210 from P2 plus 21 from E1; the same 231 also stands on the output
  // side, so it cancels out in i64.
  EXPECT_EQ(dph.number("i43b"), Decimal(231));
  // Output tax 4491 less deductions of 3381 leaves 1110.
  EXPECT_EQ(dph.number("i64"), Decimal(4200 + 60 + 21 + 210 - 3150 - 231));
  // A fixed date keeps the filings independent of the day the test runs.
  const Date today = Date::ymd(2024, 4, 20);
  const obr::vat::filings::Filing ret = obr::vat::filings::returnFiling(dph, {.today = today});
  EXPECT_FALSE(obr::vat::filings::problem(ret));
  OBR_EXPECT_VALID_FILING(obr::vat::filings::render(ret), "dphdp3_epo2.xsd");

  // The sources are matched by position, so this order must stay that of the struct's members.
  const obr::vat::filings::ControlStatementSources tables{
      &f.table("kha1"), &f.table("kha2"), &f.table("kha4"), &f.table("kha5"),
      &f.table("khb1"), &f.table("khb2"), &f.table("khb3")};
  const obr::vat::filings::Filing kh = obr::vat::filings::controlStatementFiling(
      dph, tables, f.s.values(), obr::vat::filings::StatementKind::Regular, today);
  EXPECT_FALSE(obr::vat::filings::problem(kh));
  // 900.00 is the base of V3, issued under 428, and 210.00 below is the tax of P2, received under
  // 368.
  EXPECT_EQ(test::FilingFirm::value(kh, "VetaA1", "zakl_dane1"), "900.00");
  EXPECT_EQ(test::FilingFirm::value(kh, "VetaB1", "dan1"), "210.00");
  OBR_EXPECT_VALID_FILING(obr::vat::filings::render(kh), "dphkh1_epo2.xsd");
}

}  // namespace
}  // namespace obr::earlier::vat

// The firm's accounts for POHODA: the chart added to the peer's OSNOVA in
// the six-digit form, and the journal's account pairs with their kind codes.
#include "exchange/pohoda_chart.h"

#include <gtest/gtest.h>

#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::exchange;

namespace {

// Each test starts from an emptied rozvrh and an OSNOVA holding two synthetic accounts, 311000 of
// type A and 321000 of type P. A test adds its own rows, runs the export on the session and
// compares what the tables then hold.
class PohodaChart : public ::testing::Test {
 protected:
  PohodaChart() {
    db::Workspace ws;
    // Emptied first, so that only the rows a test adds can count in the returned numbers.
    ws.open(data::tableFile(*data::Catalogue::instance().find("rozvrh"), firm.dir.path()), "r", {.exclusive = true}).zap();
    db::Table& o = ws.create(firm.dir / "OSNOVA.dbf", {{"id", db::FieldType::Numeric, 10},
                                                       {"ucet", db::FieldType::Character, 6},
                                                       {"nazev", db::FieldType::Character, 40},
                                                       {"typuctu", db::FieldType::Character, 1},
                                                       {"strana", db::FieldType::Character, 1}});
    // The ids 1 and 2 matter: the rows added later are expected to continue from 3.
    for (const auto& [id, ucet, kind] : {std::tuple{1, "311000", "A"}, std::tuple{2, "321000", "P"}}) {
      o.appendBlank();
      o.set("id", Decimal(id));
      o.set("ucet", std::string(ucet));
      o.set("nazev", std::string("Syntetický ") + ucet);
      o.set("typuctu", std::string(kind));
      o.set("strana", std::string("M"));
    }
    EXPECT_TRUE(o.commit().ok);
  }
  // Reads OSNOVA through a workspace of its own, so the comparison is with the stored table and
  // not with a cursor the export left behind. One row gives id|ucet|nazev|typuctu|strana, with the
  // padding trimmed.
  std::vector<std::string> osnova() {
    db::Workspace ws;
    db::Table& o = ws.open(firm.dir / "OSNOVA.dbf", "o", {.readOnly = true});
    std::vector<std::string> out;
    for (bool ok = o.goTop(); ok; ok = o.skip(1))
      out.push_back(o.number("id").toString() + "|" + std::string(text::trim(o.text("ucet"))) + "|" +
                    std::string(text::trim(o.text("nazev"))) + "|" + std::string(text::trim(o.text("typuctu"))) + "|" +
                    std::string(text::trim(o.text("strana"))));
    return out;
  }

  test::FirmFolder firm;
};

TEST_F(PohodaChart, TheSixDigitFormAndTheKindCode) {
  // The results fit three digits, then at most two from behind the dot, then a zero: 311.10 and
  // 311.101 both give 311100, and a bare 311 gives only 3110.
  EXPECT_EQ(sixDigitAccount("311.10    "), "311100");
  EXPECT_EQ(sixDigitAccount("311.101"), "311100");
  EXPECT_EQ(sixDigitAccount("311"), "3110");
  EXPECT_EQ(pairKindCode("F1"), "F");
  EXPECT_EQ(pairKindCode("PD  "), "PD");
  EXPECT_EQ(pairKindCode("B"), "B");
}

TEST_F(PohodaChart, TheChartGoesIntoOsnovaOnceWithItsSyntheticAccountsValues) {
  // 321.101 and 321.102 share the six-digit form 321100, so four rows make three accounts and the
  // first name stays. 999.10 has no synthetic account in OSNOVA, so its type and side remain
  // empty.
  firm.add("rozvrh", {{{"ucet", "311.10"}, {"nazev", "Odběratelé tuzemsko"}},
                      {{"ucet", "321.101"}, {"nazev", "Dodavatelé A"}},
                      {{"ucet", "321.102"}, {"nazev", "Dodavatelé B"}},
                      {{"ucet", "999.10"}, {"nazev", "Neznámý"}}});
  int reviews = 0;
  EXPECT_EQ(u2expohodos(firm.s, [&](db::Table& t) { ++reviews; EXPECT_TRUE(t.exclusive()); }), 3);
  EXPECT_EQ(reviews, 1);
  const std::vector<std::string> expected{"1|311000|Syntetický 311000|A|M", "2|321000|Syntetický 321000|P|M",
                                          "3|311100|Odběratelé tuzemsko|A|M", "4|321100|Dodavatelé A|P|M",
                                          "5|999100|Neznámý||"};
  EXPECT_EQ(osnova(), expected);
  // A second run finds the three accounts present, adds none and works without a review callback.
  EXPECT_EQ(u2expohodos(firm.s, nullptr), 0);
  EXPECT_EQ(osnova(), expected);
}

TEST_F(PohodaChart, PairsGetTheirKindCodesAndNumbersInSixDigits) {
  // F1 and F2 both shorten to F, so the repeated pair 311.10/602.10 is kept once and four lines
  // give three pairs. Numbers run within a kind code: F gets 1 and 2, PD starts again at 1.
  firm.add("denik", {{{"md", "311.10"}, {"dal", "602.10"}, {"druhdok", "F2"}},
                     {{"md", "321.00"}, {"dal", "211.00"}, {"druhdok", "F2"}},
                     {{"md", "311.10"}, {"dal", "602.10"}, {"druhdok", "F1"}},
                     {{"md", "501.00"}, {"dal", "321.00"}, {"druhdok", "PD"}}});
  EXPECT_EQ(u2expohodapr(firm.s, nullptr), 3);
  db::Table& p = firm.s.data().get("predkont");
  std::vector<std::string> rows;
  for (bool ok = p.goTop(); ok; ok = p.skip(1))
    rows.push_back(std::string(text::trim(p.text("druhdok"))) + "|" + std::string(text::trim(p.text("cisdok"))) + "|" +
                   std::string(text::trim(p.text("md"))) + "|" + std::string(text::trim(p.text("dal"))));
  EXPECT_EQ(rows, (std::vector<std::string>{"F|1|311100|602100", "F|2|321000|211000", "PD|1|501000|321000"}));
}

}  // namespace

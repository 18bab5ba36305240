// The EC sales list computed from the issued book: its questions, the
// header record, the rows by customer and supply code, the documents it
// reports and leaves out, and the rounding of the values.
#include "vat/sales_list.h"

#include <gtest/gtest.h>

#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "vat/records_screen.h"
#include "vat/vat_firm.h"

using namespace obr;
using namespace obr::vat;

namespace {

struct Row {
  int cisrad;
  std::string kodzeme, dic, kodpln;
  int pocpln;
  Decimal celkhod;
  bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Row& r) {
  return o << r.cisrad << " " << r.kodzeme << " " << r.dic << " " << r.kodpln << " " << r.pocpln << " "
           << r.celkhod.format(2, false);
}

class SalesList : public ::testing::Test {
 protected:
  SalesList() {
    s.values().set("qpuloha", std::string("U2"));
    s.values().set("QPRU2", 3);
    firm.add("dph", {{{"obdobi", "03"}, {"ucel", "Řádné"}, {"finurad", "451"}}});
    firm.add("adresys", {{{"dodavatel", 1}, {"dico", "DE123456789"}},
                         {{"dodavatel", 2}, {"dico", "DE123456789"}},
                         {{"dodavatel", 3}, {"dico", "de987654321"}},
                         {{"dodavatel", 4}, {"dico", "HR12345678901"}},
                         {{"dodavatel", 5}, {"dico", "CZ12345678"}},
                         {{"dodavatel", 6}, {"dico", "XX123"}},
                         {{"dodavatel", 7}, {"dico", "  "}},
                         {{"dodavatel", 8}, {"dico", "SK2020123456"}}});
  }
  // An EU document of the period of the kind, the partner and the base.
  static data::SeedRow eu(int porci, const char* kind, int partner, Decimal base, const char* predmet = "zboží") {
    return {{"porci", porci}, {"blok", "U"}, {"dphrozli", kind}, {"dodal", partner}, {"castka", base},
            {"predmet", predmet}};
  }
  void yes() { firm.dialogs.expect(kNewSalesList, Icon::Question, {"Ano", "Ne", "Storno"}, "Ano", kSalesTitle); }
  std::vector<Row> rows() {
    std::vector<Row> out;
    db::Table& t = s.data().get("u2sh3dph");
    t.scan([&](db::Table& r) {
      out.push_back({static_cast<int>(*r.number("cisrad").toInt64()), std::string(text::trim(r.text("kodzeme"))),
                     std::string(text::trim(r.text("dic"))), std::string(text::trim(r.text("kodpln"))),
                     static_cast<int>(*r.number("pocpln").toInt64()), r.number("celkhod")});
    });
    return out;
  }
  std::size_t headers() { return firm.table("u2sh2dph").recordCount(); }

  test::VatFirm firm;
  Session& s = firm.s;
};

TEST_F(SalesList, CustomersByCodeAndVatNumberWithTheDocumentsLeftOutReported) {
  firm.issued({eu(1, "410", 1, Decimal::fromUnits(100050, 2)),  // goods and services of one customer
               eu(2, "411", 1, Decimal(300)),
               eu(3, "410", 2, Decimal(500)),                    // another partner number, the same VAT number
               eu(4, "410", 3, Decimal::fromUnits(40, 2)),       // lower case, 0.40
               eu(5, "410", 4, Decimal(7000)),                   // Croatia
               eu(6, "410", 5, Decimal(10), "tuzemec"),          // wrong VAT numbers
               eu(7, "410", 6, Decimal(10), "neznámý"),
               eu(8, "410", 7, Decimal(10), "prázdný"),
               eu(9, "410", 0, Decimal(900), "bez odběratele"),  // its amount written with a point
               eu(10, "410", 99, Decimal(10)),                   // not in the address book
               eu(11, "411", 98, Decimal(10)),
               eu(12, "427", 8, Decimal::fromUnits(-100050, 2)),  // triangular trade, a credit note
               eu(13, "411", 8, Decimal(2000)),                   // an invoice and its full credit note
               eu(14, "411", 8, Decimal(-2000)),
               eu(15, "410", 6, Decimal(10), "neznámý")});        // a rejected partner is looked up again
  firm.issued({{{"porci", 20}, {"blok", "U"}, {"dphrozli", "410"}, {"dodal", 1}, {"castka", 999},
                {"datum", Date::ymd(2024, 4, 1)}}});  // outside the period
  yes();
  ASSERT_EQ(computeSalesList(s), SalesListOutcome::Computed);
  EXPECT_EQ(rows(), (std::vector<Row>{{1, "DE", "123456789", "0", 2, Decimal(1501)},
                                      {2, "de", "987654321", "0", 1, Decimal(0)},
                                      {3, "HR", "12345678901", "0", 1, Decimal(7000)},
                                      {4, "DE", "123456789", "3", 1, Decimal(300)},
                                      {6, "SK", "2020123456", "2", 1, Decimal(-1001)}}));
  EXPECT_EQ(firm.dialogs.notices,
            (std::vector<std::string>{
                "FO9 bez odběratele" + std::string(30 - 14, ' ') +
                    " 900.00 nemá odkaz do adresáře, nezahrnu ji do hlášení ",
                "FO6tuzemec" + std::string(30 - 7, ' ') + " má v adresáři špatně DIČ: CZ12345678",
                "FO7neznámý" + std::string(30 - 7, ' ') + " má v adresáři špatně DIČ: XX123",
                "FO15neznámý" + std::string(30 - 7, ' ') + " má v adresáři špatně DIČ: XX123",
                "FO8prázdný" + std::string(30 - 7, ' ') + " má v adresáři špatně DIČ: ",
                "FO10 Číslo odběratele: 99 nenalezeno v adresáři, opravte zápis dokladu",
                "FO11 Číslo dodavatele: 98 nenalezeno v adresáři"}));
  // The print slots hold the rows with their values in whole crowns.
  const ValueArray& slots = s.values().array("Qshpole");
  EXPECT_EQ(slots.at(1, 6).number(), Decimal(1501));
  EXPECT_EQ(slots.at(5, 6).number(), Decimal(0));  // the invoice and its credit note
  EXPECT_EQ(text::trim(slots.at(5, 2).text()), "SK");
  // The header of the period, the template the table's first record.
  db::Table& h = firm.table("u2sh2dph");
  EXPECT_EQ(h.recno(), 1);
  EXPECT_EQ(text::trim(h.text("obdobi")), "03");
  EXPECT_EQ(text::trim(h.text("mesic")), "03");
  EXPECT_EQ(text::trim(h.text("rok")), "2024");
  EXPECT_EQ(text::trim(h.text("ucel")), "Řádné");
  EXPECT_EQ(text::trim(h.text("finurad")), "");  // an empty table: no template
  EXPECT_EQ(h.date("datum"), s.today());
  EXPECT_TRUE(s.data().get("u2sh3dph").exclusive());
  EXPECT_TRUE(firm.dialogs.asked.size() == 1);
}

TEST_F(SalesList, ServicesOnlyStartAtTheFirstRowAndAQuarterStoresItsNumber) {
  s.values().set("datod", Date::ymd(2024, 3, 1));
  s.values().set("datdo", Date::ymd(2024, 5, 31));
  firm.issued({eu(1, "411", 8, Decimal(100)), eu(2, "411", 1, Decimal(50))});
  yes();
  ASSERT_EQ(computeSalesList(s), SalesListOutcome::Computed);
  EXPECT_EQ(rows(), (std::vector<Row>{{1, "DE", "123456789", "3", 1, Decimal(50)},
                                      {2, "SK", "2020123456", "3", 1, Decimal(100)}}));
  // March to May is counted in the second quarter, which holds May.
  EXPECT_EQ(text::trim(firm.table("u2sh2dph").text("ctvtleti")), "2");
}

TEST_F(SalesList, TheEightyFirstKeyLeavesTheRestOfItsSectionOut) {
  std::vector<data::SeedRow> partners, docs;
  for (int p = 100; p < 181; ++p) {
    partners.push_back({{"dodavatel", p}, {"dico", "AT" + std::to_string(100000 + p)}});
    docs.push_back(eu(p, "410", p, Decimal(10)));
  }
  docs.push_back(eu(500, "411", 1, Decimal(20)));  // the next section is still read; its slot is taken
  firm.add("adresys", partners);
  firm.issued(docs);
  yes();
  ASSERT_EQ(computeSalesList(s), SalesListOutcome::Computed);
  const std::vector<Row> r = rows();
  ASSERT_EQ(r.size(), 80u);
  EXPECT_EQ(r.back(), (Row{80, "AT", "100179", "0", 1, Decimal(10)}));
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kTooManyIds, kTooManyIds}));
}

TEST_F(SalesList, WithoutARegularReturnOrWhenRefusedNothingChanges) {
  firm.issued({eu(1, "410", 1, Decimal(100))});
  yes();
  ASSERT_EQ(computeSalesList(s), SalesListOutcome::Computed);
  firm.issued({eu(2, "410", 1, Decimal(50))});

  // Cancel at the first question; No at the overwrite question.
  firm.dialogs.expect(kNewSalesList, Icon::Question, {"Ano", "Ne", "Storno"}, "Storno", kSalesTitle);
  EXPECT_EQ(computeSalesList(s), SalesListOutcome::Cancelled);
  firm.dialogs.expect(kNewSalesList, Icon::Question, {"Ano", "Ne", "Storno"}, "Ne", kSalesTitle);
  firm.dialogs.expect(kOverwriteSalesList, Icon::Critical, {"Ano", "Ne"}, "Ne", kSalesTitle);
  EXPECT_EQ(computeSalesList(s), SalesListOutcome::Cancelled);
  EXPECT_EQ(rows(), (std::vector<Row>{{1, "DE", "123456789", "0", 1, Decimal(100)}}));
  EXPECT_EQ(headers(), 1u);

  // Yes a second time: one header, the second run's rows.
  yes();
  firm.dialogs.expect(kOverwriteSalesList, Icon::Critical, {"Ano", "Ne"}, "Ano", kSalesTitle);
  EXPECT_EQ(computeSalesList(s), SalesListOutcome::Computed);
  EXPECT_EQ(rows(), (std::vector<Row>{{1, "DE", "123456789", "0", 2, Decimal(150)}}));
  EXPECT_EQ(headers(), 1u);

  // The regular return gone: the message, and the rows stay.
  {
    db::Table& dph = s.data().get("dph");
    ASSERT_TRUE(dph.goTop());
    dph.set("ucel", std::string("Opravné"));
    if (dph.hasChanges()) ASSERT_TRUE(dph.commit().ok);
  }
  firm.dialogs.expect(kNoRegularReturn, Icon::Information, {"OK"}, "OK");
  EXPECT_EQ(computeSalesList(s), SalesListOutcome::NoRegularReturn);
  EXPECT_EQ(rows(), (std::vector<Row>{{1, "DE", "123456789", "0", 2, Decimal(150)}}));
  EXPECT_EQ(headers(), 1u);
  EXPECT_FALSE(s.data().get("dph").buffered());
}

TEST_F(SalesList, APreparedReturnIsOfferedForSavingFirst) {
  firm.issued({eu(1, "410", 1, Decimal(100))});
  db::Table& dph = openReturnsBuffered(s);
  ASSERT_TRUE(dph.goTop());
  dph.set("finurad", std::string("452"));
  firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, "Ano");
  yes();
  ASSERT_EQ(computeSalesList(s), SalesListOutcome::Computed);
  db::Table& reopened = s.data().get("dph");
  EXPECT_FALSE(reopened.buffered());
  EXPECT_EQ(text::trim(reopened.text("finurad")), "452");
}

TEST_F(SalesList, RowsAnotherUserHoldsGoToTheErrorHandler) {
  firm.issued({eu(1, "410", 1, Decimal(100))});
  s.data().setLockTimeout(std::chrono::milliseconds(50));
  db::Workspace other;
  other.setLockTimeout(std::chrono::milliseconds(50));
  other.open(firm.dir.path() / "U2SH3DPH.dbf", "u2sh3dph");
  int asked = 0;
  yes();
  EXPECT_EQ(computeSalesList(s, [&](const std::exception&, const std::string& alias, bool opening) {
              EXPECT_EQ(alias, "u2sh3dph");
              EXPECT_TRUE(opening);
              return ++asked < 2;  // once more, then give up
            }),
            SalesListOutcome::Held);
  EXPECT_EQ(asked, 2);
}

}  // namespace

// The EC sales list of the 2016 generation: two sections, the goods valued
// without the second reduced band, rows kept apart by supply code.
#include "earlier/vat/sales_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/dialogs.h"
#include "vat/vat_firm.h"

namespace obr::earlier::vat {
namespace {

using obr::vat::computeSalesList;
using obr::vat::SalesListOutcome;

// Holds the fields of a stored list row that the tests compare, with its texts trimmed. The
// defaulted comparison lets a whole list be checked at once, order included.
struct Row {
  std::string kodzeme, dic, kodpln;
  Decimal pocpln, celkhod;
  bool operator==(const Row&) const = default;
};
// gtest prints a row through this operator when a comparison fails; without it a mismatch would
// show up as bare bytes.
std::ostream& operator<<(std::ostream& o, const Row& r) {
  return o << r.kodzeme << " " << r.dic << " " << r.kodpln << " " << r.pocpln.toString(0) << " "
           << r.celkhod.toString(2);
}

class SalesList16 : public ::testing::Test {
 protected:
  SalesList16() {
    // The computation needs a regular return of the period; without this record it ends with
    // NoRegularReturn, as the last test shows.
    firm.add("dph", {{{"obdobi", "03"}, {"ucel", "Řádné"}, {"finurad", "451"}}});
    // The prefix is in lower case and comes back as kodzeme "de", so the lists also show that its
    // case is kept.
    firm.add("adresys", {{{"dodavatel", 1}, {"dico", "de123456789"}}});
  }
  // Builds an EU document. The amounts are merged last, so a key given there replaces the default
  // of the same name.
  static data::SeedRow eu(int porci, const char* kind, int partner, data::SeedRow amounts) {
    data::SeedRow r{{"porci", porci}, {"blok", "U"}, {"dphrozli", kind}, {"dodal", partner}, {"predmet", "zboží"}};
    for (auto& [k, v] : amounts) r[k] = v;
    return r;
  }
  // Queues one "Ano" to the opening question, so it has to be called before each computation that
  // gets as far as asking.
  void yes() {
    firm.dialogs.expect(obr::vat::kNewSalesList, Icon::Question, {"Ano", "Ne", "Storno"}, "Ano",
                        obr::vat::kSalesTitle);
  }
  std::vector<Row> rows() {
    std::vector<Row> out;
    firm.s.data().get("u2sh3dph").scan([&](db::Table& r) {
      out.push_back({std::string(text::trim(r.text("kodzeme"))), std::string(text::trim(r.text("dic"))),
                     std::string(text::trim(r.text("kodpln"))), r.number("pocpln"), r.number("celkhod")});
    });
    return out;
  }
  test::VatFirm firm;
};

TEST_F(SalesList16, GoodsAndServicesOfOneCustomerStayApart) {
  // As goods these amounts give 1000 + 100 + 12 = 1112, without castkan and dandphn. As a service
  // they give 1167, and the 200 of document 3 brings that row to 1367 with a count of 2.
  const data::SeedRow amounts{{"castka", 1000}, {"castka5", 100}, {"dandph5", 12}, {"castkan", 50}, {"dandphn", 5}};
  firm.issued({eu(1, "410", 1, amounts), eu(2, "411", 1, amounts), eu(3, "411", 1, {{"castka", 200}}),
               eu(4, "427", 1, {{"castka", 900}})});
  yes();
  EXPECT_EQ(computeSalesList(firm.s, {}, salesListOptions()), SalesListOutcome::Computed);
  // Goods leave out the second reduced band, services count it; triangular trade is no section here.
  EXPECT_EQ(rows(), (std::vector<Row>{{"de", "123456789", "0", 1, 1112}, {"de", "123456789", "3", 2, 1367}}));
  db::Table& header = firm.s.data().get("u2sh2dph");
  ASSERT_TRUE(header.goTop());
  EXPECT_EQ(text::trim(header.text("mesic")), "03");
  EXPECT_TRUE(firm.dialogs.done());
}

TEST_F(SalesList16, APartnerMissingOrTooManyVatNumbersAreReported) {
  std::vector<data::SeedRow> partners, docs;
  // Partners 10 to 90 are 81 different ids, one more than the 80 rows that get written.
  for (int p = 10; p < 10 + 81; ++p) {
    partners.push_back({{"dodavatel", p}, {"dico", "DE" + std::to_string(100000000 + p)}});
    docs.push_back(eu(p, "410", p, {{"castka", 10}}));
  }
  firm.add("adresys", partners);
  // Partner 7 has no address book entry. Its notice is still expected first, although its document
  // is added after the 81 others.
  docs.push_back(eu(7, "410", 7, {{"castka", 10}}));
  // A service for the fixture's partner 1, who does exist; it arrives when the goods have used up
  // the rows, which gives the second kTooManyIds.
  docs.push_back(eu(8, "411", 1, {{"castka", 10}}));
  firm.issued(docs);
  yes();
  EXPECT_EQ(computeSalesList(firm.s, {}, salesListOptions()), SalesListOutcome::Computed);
  EXPECT_EQ(firm.dialogs.notices,
            (std::vector<std::string>{"FO7 Číslo odběratele: 7 nenalezeno v adresáři, opravte zápis dokladu",
                                      obr::vat::kTooManyIds, obr::vat::kTooManyIds}));
  // The rows gathered before the goods pass ended are written; the services find no free row.
  const std::vector<Row> written = rows();
  ASSERT_EQ(written.size(), 80u);
  EXPECT_EQ(written.front(), (Row{"DE", "100000010", "0", 1, 10}));
  EXPECT_EQ(written.back().kodpln, "0");
}

TEST_F(SalesList16, WithoutTheReturnOrWhenRefusedNothingIsWritten) {
  firm.issued({eu(1, "410", 1, {{"castka", 1000}})});
  firm.add("u2sh3dph", {{{"cisrad", 1}, {"kodzeme", "AT"}, {"dic", "U1"}, {"kodpln", "0"}, {"celkhod", 5}}});
  // The seeded AT row has no pocpln and so reads back as 0; finding it unchanged proves that the
  // old list was not cleared before the refusal.
  auto untouched = [&](const char* what) {
    EXPECT_EQ(firm.table("u2sh2dph").recordCount(), 0u) << what;
    EXPECT_EQ(rows(), (std::vector<Row>{{"AT", "U1", "0", 0, 5}})) << what;
  };
  {
    // Another period's return only.
    db::Table& dph = firm.table("dph");
    dph.goTop();
    dph.set("obdobi", std::string("02"));
    ASSERT_TRUE(dph.commit().ok);
  }
  firm.dialogs.expect(obr::vat::kNoRegularReturn, Icon::Information, {"OK"}, "OK", kInfoTitle);
  EXPECT_EQ(computeSalesList(firm.s, {}, salesListOptions()), SalesListOutcome::NoRegularReturn);
  untouched("no return");
  {
    db::Table& dph = firm.table("dph");
    dph.goTop();
    dph.set("obdobi", std::string("03"));
    ASSERT_TRUE(dph.commit().ok);
  }
  firm.dialogs.expect(obr::vat::kNewSalesList, Icon::Question, {"Ano", "Ne", "Storno"}, "Storno",
                      obr::vat::kSalesTitle);
  EXPECT_EQ(computeSalesList(firm.s, {}, salesListOptions()), SalesListOutcome::Cancelled);
  untouched("cancelled");
  // With a header of period 03 stored, a second question follows the first, and "Ne" to it also
  // ends as Cancelled. The untouched check no longer fits here, because the header table now has a
  // row.
  firm.add("u2sh2dph", {{{"obdobi", "03"}, {"ucel", "Řádné"}, {"finurad", "stará"}}});
  yes();
  firm.dialogs.expect(obr::vat::kOverwriteSalesList, Icon::Critical, {"Ano", "Ne"}, "Ne", obr::vat::kSalesTitle);
  EXPECT_EQ(computeSalesList(firm.s, {}, salesListOptions()), SalesListOutcome::Cancelled);
  EXPECT_EQ(rows(), (std::vector<Row>{{"AT", "U1", "0", 0, 5}}));
  EXPECT_EQ(text::trim(firm.table("u2sh2dph").text("finurad")), "stará");
  EXPECT_TRUE(firm.dialogs.done());
}

}  // namespace
}  // namespace obr::earlier::vat

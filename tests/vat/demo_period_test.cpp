// The demo firm's VAT period of April as a new user meets it: its return
// files as the demo leaves its filer header, and its EC sales list lists
// the customers abroad under their own states' VAT ids, reporting a supply
// whose partner the address book gives a Czech one.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "data/demo_firm.h"
#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "vat/filings/compose.h"
#include "vat/filings/envelope.h"
#include "vat/filings/filing_firm.h"
#include "vat/records_screen.h"
#include "vat/sales_list.h"
#include "vat/vat_run.h"

using namespace obr;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

class DemoApril : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir;
    data::DemoOptions o;
    o.months = 4;
    o.journalRows = 2400;
    o.clock = &clock_;
    data::makeDemoInstallation(dir_->path() / "U2_2024", o);
  }
  static void TearDownTestSuite() { delete dir_; }

  DemoApril() {
    s.values().set("qroot", (dir_->path() / "U2_2024").string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    s.values().set("qmain", 0);
    data::u2open(s);
    SharedValues& v = s.values();
    v.set("datod", Date::ymd(2024, 4, 1));
    v.set("datdo", Date::ymd(2024, 4, 30));
    v.set("qblok", std::string(" "));
    v.set("qstredi", std::string(" "));
    vat::dph17p(s);
  }

  static test::TempDir* dir_;
  static FixedClock clock_;
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock_, .dialogs = &dialogs}};
};

test::TempDir* DemoApril::dir_ = nullptr;
FixedClock DemoApril::clock_{DateTime(Date::ymd(2024, 5, 10), 9, 0, 0)};

TEST_F(DemoApril, TheReturnFilesWithTheDemosFilerHeaderAsItStands) {
  // As the records screen starts with "Ano": the period's record from the
  // template's header with the period's lines.
  db::Table& dph = vat::openReturnsBuffered(s);
  ASSERT_TRUE(vat::findRegularReturn(dph, "04"));
  vat::prepareRegularReturn(s, false);
  ASSERT_EQ(trimmed(dph.text("obdobi")), "04");
  const vat::filings::Filing f = vat::filings::returnFiling(dph, {.today = s.today()});
  EXPECT_EQ(vat::filings::problem(f), std::nullopt);
  // Its supplies into the EU are on line 20.
  EXPECT_NE(test::FilingFirm::value(f, "Veta2", "dod_zb"), std::nullopt);
  OBR_NEEDS_PORTAL_SCHEMAS();
  EXPECT_EQ(vat::filings::schemaProblem(vat::filings::render(f), test::schemaFolder() / "dphdp3_epo2.xsd"),
            std::nullopt);
}

TEST_F(DemoApril, TheSalesListListsTheCustomersAbroadUnderTheirOwnVatIds) {
  // What the list should hold, read from the books: April's supplies into
  // the EU by their partner's VAT id in the address book.
  std::map<long long, std::string> vatIds;
  s.data().get("adresys").scan([&](db::Table& p) {
    vatIds[p.number("dodavatel").toInt64().value_or(0)] = trimmed(p.text("dico"));
  });
  std::map<std::string, std::pair<int, Decimal>> expected;
  long long last = 0;
  s.data().get("odfa").scan([&](db::Table& r) {
    last = std::max(last, r.number("porci").toInt64().value_or(0));
    if (trimmed(r.text("dphrozli")) != "410" || r.date("datum").month() != 4) return;
    auto& e = expected[vatIds.at(r.number("dodal").toInt64().value_or(0))];
    ++e.first;
    e.second += r.number("castka");
  });
  ASSERT_FALSE(expected.empty());

  // A supply as a user records it for a customer of the address book whose
  // VAT id there is Czech, the buyer's id typed on the document alone.
  const long long domestic = [&] {
    long long n = 0;
    s.data().get("adresys").scan([&](db::Table& p) {
      if (n == 0 && trimmed(p.text("dico")).starts_with("CZ")) n = p.number("dodavatel").toInt64().value_or(0);
    });
    return n;
  }();
  db::Table& odfa = s.data().get("odfa");
  odfa.appendBlank();
  for (const auto& [f, v] : std::initializer_list<std::pair<const char*, db::Value>>{
           {"blok", std::string("U")}, {"porci", Decimal(last + 1)}, {"zpupla", std::string("U")},
           {"dphrozli", std::string("410")}, {"datum", Date::ymd(2024, 4, 22)}, {"dodal", Decimal(domestic)},
           {"kstatu", std::string("DE")}, {"dic", std::string("298765432")}, {"castka", Decimal(10000)},
           {"predmet", std::string("Dodávka kávy")}})
    odfa.set(f, v);
  ASSERT_TRUE(odfa.commit().ok);

  dialogs.expect(vat::kNewSalesList, Icon::Question, {"Ano", "Ne", "Storno"}, "Ano", vat::kSalesTitle);
  ASSERT_EQ(vat::computeSalesList(s), vat::SalesListOutcome::Computed);
  std::map<std::string, std::pair<int, Decimal>> listed;
  s.data().get("u2sh3dph").scan([&](db::Table& r) {
    EXPECT_EQ(trimmed(r.text("kodpln")), "0");
    listed[trimmed(r.text("kodzeme")) + trimmed(r.text("dic"))] = {
        static_cast<int>(r.number("pocpln").toInt64().value_or(0)), r.number("celkhod")};
  });
  for (auto& [id, e] : expected) e.second = e.second.round(0);
  EXPECT_EQ(listed, expected);
  // The supply of the Czech partner is left out, and the user told why.
  EXPECT_EQ(dialogs.notices, (std::vector<std::string>{"FO" + std::to_string(last + 1) + "Dodávka kávy" +
                                                       std::string(30 - 12, ' ') + " má v adresáři špatně DIČ: " +
                                                       vatIds.at(domestic)}));
}

}  // namespace

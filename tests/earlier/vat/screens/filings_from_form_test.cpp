// The three filings written from the forms the 2016 records screen opens,
// over this generation's processing, validated against the portal's schemas.
#include <gtest/gtest.h>

#include <filesystem>

#include "earlier/vat/screens/period_run.h"
#include "earlier/vat/screens/records_form.h"
#include "earlier/vat/vat_run.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "support/temp_dir.h"
#include "vat/filings/filing_firm.h"
#include "vat/sales_list.h"
#include "vat/screens/filing_dialogs.h"
#include "vat/screens/period_dialog.h"
#include "vat/screens/records_screen.h"
#include "vat/screens/return_form.h"
#include "vat/screens/sales_list_form.h"
#include "vat/screens/statement_form.h"
#include "vat/vat_firm.h"

using namespace obr;
using namespace obr::vat::ui;
using obr::ui::formular;

namespace {

const std::string kPortal = "https://portal.example/podani";

TEST(Vat16Filings, TheReturnTheStatementAndTheSalesListFromTheLoopValidate) {
  OBR_NEEDS_PORTAL_SCHEMAS();
  test::FilingFirm firm;
  Session& s = firm.s;
  // The address book's table is created in the firm's folder first, so that the partner can be
  // added to it below.
  data::createTable(*data::Catalogue::instance().find("adresys"), firm.dir.path(), &firm.clock);
  test::VatFirm::setPeriodValues(s.values());
  SharedValues& v = s.values();
  v.set("qpuloha", std::string("U2"));
  v.set("quloha", std::string("U2"));
  v.set("QPRU2", 3);
  v.set("QEPOADRESA", kPortal);
  v.set("QEPOSCHEMA", test::schemaFolder().string());
  v.set("Qkamimp", std::string("                    "));
  v.set("qdphvyk", 1);
  v.set("qdphplat", 1);
  firm.add("adresys", {{{"dodavatel", 1}, {"dico", "DE123456789"}}});
  // Gives a document its block, both dates in March 2024 and its payment kind. The given fields
  // are merged last, so V3 can replace block "1" with "U".
  auto doc = [](data::SeedRow r) {
    data::SeedRow d{{"blok", "1"}, {"datum", Date::ymd(2024, 3, 15)}, {"datkh", Date::ymd(2024, 3, 15)},
                    {"zpupla", "U"}};
    for (auto& [k, val] : r) d[k] = val;
    return d;
  };
  // V1 supplies the return's obrat23 of 20000, and V3, goods for the EU partner 1, supplies the
  // 7000 of the sales list.
  firm.add("odfa", {doc({{"evidcislo", "V1"}, {"dic", "11111111"}, {"castka23", 20000}, {"dandph23", 4200}}),
                    doc({{"evidcislo", "V2"}, {"castka5", 500}, {"dandph5", 60}}),
                    doc({{"evidcislo", "V3"}, {"blok", "U"}, {"dphrozli", "410"}, {"dodal", 1}, {"castka", 7000}})});
  firm.add("dofa", {doc({{"evidcislo", "P1"}, {"dic", "33333333"}, {"castka23", 15000}, {"dandph23", 3150}})});
  // The return table is closed here so that the run opens it itself.
  s.data().close("dph");
  // The release of the 2016 generation; the period dialog offers March on 10 April.
  v.set("verze", std::string("16.0"));
  firm.clock.set(DateTime(Date::ymd(2024, 4, 10), 9, 0, 0));

  test::TempDir out;
  obr::ui::ScriptedScreenHost host;
  VatLinks links;
  links.add(screen::kControlStatement, open_dph16kh);
  links.add(screen::kComputation2016, earlier::vat::ui::open_dph16p);
  // The records screen gets the same links it is registered in, since its buttons open further
  // screens through them. They are captured by reference, so links has to outlive the loop.
  links.add(screen::kRecords2016, [&links](Session& session, obr::ui::ScreenHost& h) {
    return earlier::vat::ui::open_dph16f(session, h, links);
  });
  // Scripts are found by the screen's name, so those of the nested screens can be set up before
  // the records screen that opens them.
  host.script("eipddph17", [](formular& f) { static_cast<eipddph17&>(f).okButton()->click(); });
  auto& dialogs = firm.dialogs;
  dialogs.expect(kStartQuestion, Icon::Question, {"Ano", "Ne", "Storno"}, "Ano", kStartTitle);
  dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, "Ano", kStartTitle);
  host.script("dph16pri", [&](formular& f) {
    // The name is given without an extension and the file is read back as DPH.xml, so the export
    // adds it. The other two names carry theirs already.
    dialogs.fileAnswers = {(out / "DPH").string()};
    dialogs.expect(kReturnDone, Icon::Information, {"OK"}, "OK", kExportTitle);
    static_cast<dph16pri&>(f).buttonNamed("cmdOdeslat")->click();
  });
  host.script("dph16kh", [&](formular& f) {
    auto& kh = static_cast<dph16kh&>(f);
    // The kind of statement is chosen before sending.
    kh.kindOptions()->option(1)->click();
    dialogs.fileAnswers = {(out / "KH.xml").string()};
    dialogs.expect(kStatementDone + kPortal, Icon::Information, {"OK"}, "OK", kExportTitle);
    kh.findChild<QPushButton*>(QStringLiteral("cmdOdeslat"))->click();
  });
  host.script("eish2dph", [&](formular& f) {
    dialogs.expect(kSalesListHint, Icon::Information, {"OK"}, "OK", kInfoTitle);
    dialogs.fileAnswers = {(out / "SHV.xml").string()};
    dialogs.expect(kSalesListDone + kPortal, Icon::Information, {"OK"}, "OK", kExportTitle);
    static_cast<eish2dph&>(f).buttonNamed("cmdOdeslat")->click();
  });
  host.script("dph16f", [&](formular& f) {
    // The screen named dph16f is driven through dph17f, the class that has its tabs and buttons.
    auto& r = static_cast<dph17f&>(f);
    r.tabButton(1, "cmdVykaz")->click();
    r.tabButton(1, "cmdKontrol")->click();
    // The statement's filing stored the return: nothing is pending any more.
    EXPECT_FALSE(s.data().get("dph").hasChanges());
    // This question belongs to the sales list button, so it is queued only after the return and
    // the statement have used up theirs.
    dialogs.expect(obr::vat::kNewSalesList, Icon::Question, {"Ano", "Ne", "Storno"}, "Ano", obr::vat::kSalesTitle);
    r.tabButton(1, "cmdSouhrn")->click();
    r.endButton()->click();
  });
  runVatLoop(s, host, links);
  // The computation opens no screen and so leaves no name here. The period dialog appears once,
  // which shows that End finished the loop instead of starting another round.
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipddph17", "dph16f", "dph16pri", "dph16kh", "eish2dph"}));
  EXPECT_TRUE(dialogs.done());
  // A script still waiting would mean that a screen was never opened, even if the dialogs were all
  // answered.
  EXPECT_EQ(host.waiting(), 0u);

  const std::string dp3 = test::readFile(out / "DPH.xml"), kh = test::readFile(out / "KH.xml"),
                    shv = test::readFile(out / "SHV.xml");
  EXPECT_NE(dp3.find("obrat23=\"20000\""), std::string::npos);
  EXPECT_NE(shv.find("pln_hodnota=\"7000\""), std::string::npos);
  OBR_EXPECT_VALID_FILING(dp3, "dphdp3_epo2.xsd");
  OBR_EXPECT_VALID_FILING(kh, "dphkh1_epo2.xsd");
  OBR_EXPECT_VALID_FILING(shv, "dphshv_epo2.xsd");
}

}  // namespace

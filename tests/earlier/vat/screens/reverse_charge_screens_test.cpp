// The reverse-charge records statement's dialog and form, driven as a user
// would through the scripted screen host and dialogs.
#include "earlier/vat/screens/reverse_charge_screens.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <filesystem>

#include "earlier/vat/reverse_charge_statement.h"
#include "earlier/vat/statement_report.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "support/temp_dir.h"
#include "vat/filings/filing_firm.h"

using namespace obr;
using namespace obr::earlier::vat;
using namespace obr::earlier::vat::ui;
using obr::ui::formular;

namespace {

// Sets up the second quarter of 2024 with one statement header of key A1, its two rows, and a row
// of the foreign key Z9. The amounts and dates of the rows are stored as text.
class StatementScreens : public ::testing::Test {
 protected:
  StatementScreens() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qfirma", std::string(" Pokusná firma "));
    v.set("qqrok", std::string("24"));
    v.set("datod", Date::ymd(2024, 4, 1));
    v.set("datdo", Date::ymd(2024, 6, 30));
    v.set(kPortalSetting, std::string("https://portal.example/podani"));
    v.set(kOfficesSetting, std::string("https://uřady.example"));
    v.set("qufo", std::string("451"));
    firm.add("dphevd", {{{"klic", "A1"}, {"typ_vypisu", "O"}}});
    firm.add("dphevd_e", {{{"radek", "1"}, {"zakl_dane", "1000"}, {"klic", "A1"}, {"d_uskut_pl", "05.04.2024"}},
                          {{"radek", "2"}, {"zakl_dane", "250.50"}, {"klic", "A1"}, {"d_uskut_pl", "06.04.2024"}},
                          {{"radek", "1"}, {"zakl_dane", "9000"}, {"klic", "Z9"}}});
    // The header table is put on its A1 record, the one whose rows the form is to show.
    firm.table("dphevd").goTop();
    addEarlierVatReports(reports);
  }
  test::FilingFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  report::ReportRegistry reports;
};

TEST_F(StatementScreens, TheDialogSetsTheKindsOfPersonAndStatement) {
  host.script("dphevd", [&](formular& f) {
    auto& d = static_cast<dphevd&>(f);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("PODMÍNKY VÝBĚRU  -  Pokusná firma 24"));
    EXPECT_EQ(d.office()->text(), QStringLiteral("451"));
    EXPECT_TRUE(d.office()->toolTip().endsWith(QStringLiteral("https://uřady.example")));
    // Both choices start at option 1. The test changes only the person, so "F" comes from the
    // click and "O" from the untouched default.
    EXPECT_EQ(d.person()->value(), 1);
    EXPECT_EQ(d.side()->value(), 1);
    d.person()->option(2)->click();
    d.okButton()->click();
  });
  EXPECT_EQ(open_dphevd(s, host), QDialog::Accepted);
  EXPECT_EQ(s.values().text("qtypds"), "F");
  EXPECT_EQ(s.values().text("qtypv"), "O");
}

TEST_F(StatementScreens, TheFormShowsTheHeaderAndTheRowsOfItsKeyAndStoresEdits) {
  test::TempDir out;
  host.script("dphevdti", [&](formular& f) {
    auto& form = static_cast<dphevdti&>(f);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Kontrolní hlášení  Pokusná firma  24"));
    EXPECT_EQ(form.periodLabel(), QStringLiteral("čtvrtletí"));
    // April to June is shown as quarter 2, padded with a space.
    EXPECT_EQ(form.periodShown(), QStringLiteral(" 2"));
    EXPECT_EQ(form.pages()->count(), 3);
    EXPECT_FALSE(form.pages()->isTabEnabled(2));
    // The tax office is stored in the return record as it is left.
    form.office()->setFocus();
    // setText clears the modified mark and does not emit editingFinished. Both are therefore done
    // by hand to look like a user's typing; the form stores the office when the field is left.
    form.office()->setText(QStringLiteral("452 Kladno"));
    form.office()->setModified(true);
    emit form.office()->editingFinished();
    EXPECT_EQ(text::trim(firm.dph().diskValue("finurad").text()), "452 Kladno");

    form.pages()->setCurrentIndex(1);
    EXPECT_EQ(form.grid()->model()->rowCount(), 2);
    // The session value keeps the exact sum, while the label shows it rounded to whole crowns:
    // 1250.50 becomes 1 251.
    EXPECT_EQ(s.values().number("qcelkemzd"), *Decimal::parse("1250.50"));
    EXPECT_EQ(form.total(), QStringLiteral("1 251"));
    QAbstractItemModel* m = form.grid()->model();
    // Column 4 of the first row is roz_pl, as the exported file and the stored table show at the
    // end.
    ASSERT_TRUE(m->setData(m->index(0, 4), QStringLiteral("12"), Qt::EditRole));
    db::Table& rows = s.data().get("dphevd_e");
    EXPECT_FALSE(rows.hasChanges()) << "stored as typed";

    // The print dialog works on the selected table, so at this moment that must be the rows table,
    // still narrowed to the two rows of A1.
    host.script("frmTiskset", [&](formular&) {
      EXPECT_EQ(s.values().text("qnazreport"), kStatementReport);
      ASSERT_NE(s.data().selected(), nullptr);
      EXPECT_EQ(s.data().selected()->alias(), "dphevd_e");
      EXPECT_EQ(s.data().selected()->countVisible(), 2u);
    });
    form.buttonNamed("cmdTiskVypisu")->click();

    // The file name and the confirmation are queued before the click, because the export asks for
    // both while the click is being handled.
    firm.dialogs.fileAnswers = {(out / "EVD.xml").string()};
    firm.dialogs.expect(kStatementWritten + "https://portal.example/podani", Icon::Information, {"OK"}, "OK",
                        kStatementExportTitle);
    form.buttonNamed("cmdOdeslat")->click();
    form.buttonNamed("cmdNavrat")->click();
  });
  open_dphevdti(s, host);
  EXPECT_TRUE(firm.dialogs.done());
  const std::string bytes = test::readFile(out / "EVD.xml");
  EXPECT_NE(bytes.find("roz_pl=\"12\""), std::string::npos);
  // The office was typed as "452 Kladno", but the export takes just its number.
  EXPECT_NE(bytes.find("c_ufo=\"452\""), std::string::npos);
  EXPECT_EQ(bytes.find("9000"), std::string::npos) << "another header's row";
  // The rows are stored as they were typed.
  db::Workspace look;
  // A separate workspace reads the table from the firm's folder, so the value found is the stored
  // one and not one held in the session's buffer.
  db::Table& stored = look.open(data::tableFile(*data::Catalogue::instance().find("DPHEVD_E"), firm.dir.path()), "e");
  stored.goTop();
  EXPECT_EQ(text::trim(stored.text("roz_pl")), "12");
}

}  // namespace

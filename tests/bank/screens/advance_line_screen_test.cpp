// The advance invoice's payment as a user makes it from the statement
// screen: "Platba i záloh" on an advance invoice opens the line, the VAT
// split typed in, "Zaplacení zálohy", "A" to the print question and the
// paid-advance document printed into a PDF read back by pdftotext.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>

#include "bank/bank_firm.h"
#include "bank/screens/advance_line_form.h"
#include "bank/screens/statement_screen.h"
#include "data/tables.h"
#include "invoices/issuing/invoice_forms.h"
#include "invoices/issuing/printing.h"
#include "runtime/dialog_service.h"
#include "runtime/report.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "support/run_program.h"

using namespace obr;
using namespace obr::bank;
using namespace obr::bank::ui;
using obr::ui::formular;
using test::money;
namespace fs = std::filesystem;

namespace {

// The scripts play the user: host runs the one registered under a form's name when that form
// opens, and links leads from the statement screen to the advance line.
class AdvanceScreen : public ::testing::Test {
 protected:
  AdvanceScreen() {
    // An empty text means that the font was loaded. ASSERT cannot be used in a constructor, so a
    // failure is reported and the test goes on.
    EXPECT_EQ(obr::ui::loadReportFont(), "");
    // The report registry is shared by the whole program and outlives the fixture, so the reports
    // are added once.
    if (!report::programReports().contains(invoices::kFaktura))
      invoices::addIssuingReports(report::programReports());
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    // The rate of the basic band: 1210.00 typed with VAT splits into 1000.00 and 210.00.
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    v.set("qnazsazbyz", std::string("Základní"));
    v.set("Qcifakbl", 1);
    v.set("QPDFPATH", pdfFolder.string());
    v.set("QPDFPREV", false);
    fs::create_directories(pdfFolder);
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    // Invoice 12 of this block prints as ZF26000012, from vblok, vrok and the number padded to six
    // digits. pohimp and dpvimp are the accounts credited with the tax document's base and VAT.
    firm.add("bloky", {{{"blok", "5"}, {"nazblok", "Zálohy"}, {"zaloha", true}, {"pohimp", "324.00"},
                        {"dpvimp", "343.21"}, {"vblok", "ZF"}, {"vrok", "26"}}});
    firm.chart({"395.00", "324.00", "343.21"});
    firm.add("faparam", {{{"jazyk", "C"}, {"pmmena", "CZK"}}});
    firm.table("faktury");
    firm.table("faktury2");
    links.add(screen::kAdvanceLine, open_u2vuzap4);
  }

  static void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->setText(text);
    // Has to follow setText, which clears the modified flag and emits no editingFinished.
    field->setModified(true);
    emit field->editingFinished();
  }

  // Declared first because s and pdfFolder are made from it.
  test::BankFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
  const fs::path pdfFolder = firm.dir / "pdf";
};

TEST_F(AdvanceScreen, PayingAnAdvanceWithItsTaxDocumentAndPrintingIt) {
  firm.addInvoice("odfa", {.block = "5", .number = 12, .subject = "Záloha", .base23 = Decimal(), .vat23 = Decimal(),
                           .exempt = money(121000)});
  // Expectations inside a script that does not run would pass unnoticed; the flag shows that the
  // form did open.
  bool opened = false;
  host.script("u2vuzap4", [&](formular& f) {
    auto& form = static_cast<u2vuzap4&>(f);
    opened = true;
    EXPECT_EQ(form.windowTitle().toStdString(), "Zápis výpisu z banky " + std::string(10, ' ') + "Pekárna Novák");
    EXPECT_EQ(form.creditField()->text().trimmed(), "395.00");
    EXPECT_FALSE(form.bandShown(Band::SecondReduced));  // QsazbaN 99
    EXPECT_TRUE(form.bandShown(Band::Basic));
    // The exempt base rewritten into the basic band, by its VAT-inclusive amount.
    type(form.baseField(Band::Exempt), "0");
    // 1210.00 / 1.21 gives the base 1000.00 and the VAT 210.00. With the exempt base still in
    // place the total would be 2420.00.
    type(form.inclusiveField(Band::Basic), "1210");
    EXPECT_EQ(form.baseField(Band::Basic)->text().trimmed(), "1000,00");
    EXPECT_EQ(form.vatField(Band::Basic)->text().trimmed(), "210,00");
    EXPECT_EQ(form.totalField()->text().trimmed(), "1210,00");
    type(form.bandTextField(Band::Basic), "Záloha na dodávku");
    form.payButton()->click();
  });
  firm.dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  host.script("frmTiskset", [](formular& f) {
    auto& d = static_cast<obr::ui::tiskset&>(f);
    d.toPdf()->setChecked(true);
    d.printButton()->click();
  });
  // Scripts are matched by form name, so this one can be registered last and still run first.
  host.script("u17vypuc", [&](formular& f) {
    auto& screen = static_cast<u17vypuc&>(f);
    screen.showPage(Page::Issued);
    screen.buttonNamed("cmdPlatbaZalohV")->click();
    screen.buttonNamed("cmdKonec")->click();
  });
  u17vypuc screen(s, host, links);
  host.open(screen);
  EXPECT_EQ(host.waiting(), 0u);
  ASSERT_TRUE(opened);

  // The payment and the tax document.
  EXPECT_EQ(firm.journal(), (std::vector<test::BankFirm::Posting>{
                                {"VU", "0", "FO12-Záloha", money(121000), "221.10", "395.00"},
                                {"FO", "12", "FO12-Záloha", money(100000), "395.00", "324.00"},
                                {"FO", "12", kOutputVatText, money(21000), "395.00", "343.21"}}));
  EXPECT_EQ(firm.stored("odfa", 1, "datum").date(), Date::ymd(2024, 3, 10));
  EXPECT_EQ(firm.stored("odfa", 1, "castka").number(), Decimal());
  // The printed document.
  std::vector<fs::path> pdfs;
  for (const auto& e : fs::directory_iterator(pdfFolder)) pdfs.push_back(e.path());
  // Stops the test here, because pdfs[0] below needs an element.
  ASSERT_EQ(pdfs.size(), 1u);
  // The closing "-" sends the text to standard output, where r.output picks it up.
  const test::ProgramRun r = test::runProgram({"pdftotext", "-layout", "-enc", "UTF-8", pdfs[0].string(), "-"});
  ASSERT_EQ(r.code, 0) << "pdftotext (poppler-utils)";
  EXPECT_NE(r.output.find("ZAPLACENÁ ZÁLOHOVÁ FAKTURA Č.ZF26000012"), std::string::npos) << r.output;
  // The print groups thousands with a space, whereas the form's fields show 1000,00.
  EXPECT_NE(r.output.find("1 000,00"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("210,00"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("1 210,00"), std::string::npos) << r.output;
  EXPECT_FALSE(s.data().isOpen("fsoub"));
}

}  // namespace

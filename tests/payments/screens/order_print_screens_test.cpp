// The print dialogs of one payer account, opened from the order screen and
// by name, with the print dialog and a printer of the test.
#include "payments/screens/order_print_screens.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>

#include "payments/payables.h"
#include "payments/screens/payment_order_screen.h"
#include "payments/screens/payment_screens.h"
#include "runtime/dialogs.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/tiskset.h"
#include "shell/screens/menu_links.h"

using namespace obr;
using namespace obr::payments;
using namespace obr::payments::ui;
using obr::ui::formular;
using obr::ui::tiskset;

namespace {

// One account number for the bucty row and for the pbucet of the payments, so that the payments
// made by rows() belong to the account the dialogs offer.
const std::string kAccount = "19-123456789/0100";

// Fixture with all that a print needs: the report font, the payment reports in a registry of its
// own, the tables, and print devices that write files. A test can therefore print for real and
// look at what is left in the firm's folder.
class OrderPrintScreens : public test::PaymentScreenTest {
 protected:
  OrderPrintScreens() {
    // The loader answers with an empty text when the font is in place. EXPECT is used because the
    // ASSERT macros return from the function, which a constructor does not allow.
    EXPECT_EQ(obr::ui::loadReportFont(), "");
    s.values().set("qfirma1", std::string("Pokusná firma s.r.o."));
    // PDFs go into the firm's own folder, which is where the tests look for them by name.
    s.values().set("QPDFPATH", firm.firm().string());
    addPaymentReports(registry);
    firm.add("bucty", {{{"ubucet", kAccount}, {"ubanka", "Komerční banka"}, {"ico", test::kFirmIco}}});
    firm.table("hrtipu");
    firm.table("vprikarc");
    firm.table("dofa");
    devices.printers = [] { return QStringList{"Laser v účtárně", "Kancelář"}; };
    // Each request for a printer is recorded and answered with a QPrinter that writes
    // tiskarna.pdf. An empty printerNames after a test thus means that nothing was sent to a
    // printer.
    devices.printer = [this](const QString& name) {
      printerNames.push_back(name);
      auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(QString::fromStdString((firm.firm() / "tiskarna.pdf").string()));
      return p;
    };
  }

  // Adds n payments of 10 from kAccount in one call, named "platba 0" up to "platba n-1". The
  // number matters against the rows per group: 31 rows at 30 a group make two groups.
  void rows(int n) {
    std::vector<data::SeedRow> r;
    for (int i = 0; i < n; ++i)
      r.push_back({{"pbucet", kAccount}, {"castka", 10}, {"nazev", "platba " + std::to_string(i)},
                   {"dats", Date::ymd(2024, 3, 5)}});
    firm.add("vprikaz", r);
  }
  // The print dialog writes the group into the PDF `name`; `rows` are shown in it.
  void toPdf(const std::string& name, std::size_t rows, const std::string& report = kOrderReport) {
    // This only queues the script; the checks run once frmTiskset opens, so call it before the
    // click that starts the print. The arguments are captured by value because the call has
    // returned by then. A failed ASSERT leaves just the lambda, without a click on the print
    // button.
    host.script("frmTiskset", [this, name, rows, report](formular& f) {
      EXPECT_EQ(s.values().text("qnazreport"), report);
      ASSERT_NE(s.data().selected(), nullptr);
      EXPECT_EQ(s.data().selected()->countVisible(), rows);
      auto& d = static_cast<tiskset&>(f);
      d.toPdf()->setChecked(true);
      d.pdfName()->setText(QString::fromStdString(name));
      d.printButton()->click();
    });
  }

  report::ReportRegistry registry;
  obr::ui::PrintDevices devices;
  std::vector<QString> printerNames;
};

// Of the 31 payments, 30 form the first group and one the second. The first passes through the
// print dialog into prikaz.pdf, the second goes to the printer with no dialog in between.
TEST_F(OrderPrintScreens, FromTheOrderScreenTheFirstGroupGoesToAPdfAndTheNextStraightToThePrinter) {
  rows(31);
  obr::ui::ScreenLinks links;
  // The form lives on the stack of the link, so it exists just as long as open() runs, and the
  // result of open() becomes that of the link.
  links.add(kPrintOneAccount, [this](Session& session, obr::ui::ScreenHost& h) {
    eizappu2 form(session, h, registry, devices);
    return h.open(form);
  });
  host.script("eizappu2", [this](formular& f) {
    auto& d = static_cast<eizappu2&>(f);
    EXPECT_EQ(d.windowTitle(), "Tisk příkazu");
    EXPECT_EQ(s.values().number("qaktivp"), Decimal(3));
    EXPECT_EQ(d.findChild<QLabel*>("lblNadpis")->text(), "Tisk příkazu k úhradě :");
    EXPECT_EQ(d.findChild<QLabel*>("lblDatum")->text(), "Datum splatnosti");
    EXPECT_EQ(d.accounts()->count(), 1);
    // Queued before the click on OK, since the print runs inside that click. When the click
    // returns, both groups are done and result() can be read.
    toPdf("prikaz", 30);
    d.okButton()->click();
    EXPECT_EQ(d.result().groups, 2);
  });
  host.script("prikuhr", [](formular& f) {
    auto& screen = static_cast<prikuhr&>(f);
    QPushButton* b = screen.buttonNamed("cmdTisk");
    EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(screen.buttonNamed("cmdTiskEur")->isEnabled());  // not in these links
    b->click();
    // Once both groups are printed, the order screen counts no payments any more.
    EXPECT_EQ(screen.count()->text(), "0");
    screen.buttonNamed("cmdNavrat")->click();
  });
  prikuhr screen(s, host, links);
  host.open(screen);
  EXPECT_TRUE(host.unscripted.empty());
  // No script is left over, so each dialog that the test prepared really opened.
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(std::filesystem::exists(firm.firm() / "prikaz.pdf"));
  // The second group without a dialog, on the printer the dialog showed.
  EXPECT_EQ(printerNames, (std::vector<QString>{"Laser v účtárně"}));
  EXPECT_TRUE(std::filesystem::exists(firm.firm() / "tiskarna.pdf"));
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("frmTiskset")), 1);
  EXPECT_FALSE(s.data().isOpen(kAccountList));
}

TEST_F(OrderPrintScreens, TheOlderPrintByNameOpensThePrintDialogForEveryGroup) {
  // With qmaxprik at 1 the two payments become two groups of one row each, which is why two PDFs
  // are expected.
  s.values().set("QPRIKDZ", true);
  s.values().set("qmaxprik", 1);
  // The invoice comes to 100 + 21 = 121, the amount of the payment with gorec 1. The second
  // payment has no gorec, so it stands for an item without an invoice.
  firm.add("dofa", {{{"porci", 1}, {"castka23", 100}, {"dandph23", 21}}});
  firm.add("vprikaz", {{{"pbucet", kAccount}, {"castka", 121}, {"gorec", 1}},
                       {{"pbucet", kAccount}, {"castka", 50}}});
  // Opening by name hands over no registry, so the reports must be in the one shared by the whole
  // program. It outlives a single test, hence the check before adding.
  if (!report::programReports().contains(kOrderReport)) addPaymentReports(report::programReports());
  host.script("eizappup", [this](formular& f) {
    auto& d = static_cast<eizappup&>(f);
    // Scripts of the same dialog are used up in the order they were queued: the first group
    // becomes prvni.pdf, the second druha.pdf.
    toPdf("prvni", 1);
    toPdf("druha", 1);
    d.okButton()->click();
  });
  shell::ui::programMenuLinks().open(kPrintOlder, s, host);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(std::filesystem::exists(firm.firm() / "prvni.pdf"));
  EXPECT_TRUE(std::filesystem::exists(firm.firm() / "druha.pdf"));
  // Closed first, so that the table opened next shows what the print stored and not the state of
  // the old work area.
  s.data().close("dofa");
  db::Table& dofa = firm.table("dofa");
  EXPECT_EQ(dofa.date("datzapl"), s.today());
  EXPECT_EQ(dofa.number("jizuhr"), Decimal(0));
  s.data().close("vprikaz");
  EXPECT_EQ(firm.rows("vprikaz"), 0u);
}

// Three payments on two accounts give two entries in the list. The second one is chosen, and its
// single payment of 40 is all that reaches the print dialog.
TEST_F(OrderPrintScreens, TheAccountChosenInTheListIsPrintedAndTheReturnClearsNothing) {
  rows(2);
  firm.add("vprikaz", {{{"pbucet", "2000145399/0800"}, {"castka", 40}, {"mena", "EUR"}}});
  host.script("eizappueu", [this](formular& f) {
    auto& d = static_cast<eizappueu&>(f);
    ASSERT_EQ(d.accounts()->count(), 2);
    d.accounts()->setCurrentIndex(1);
    // Setting the index from code does not send activated(), which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit d.accounts()->activated(1);
    host.script("frmTiskset", [this](formular& t) {
      EXPECT_EQ(s.values().text("qnazreport"), kOrderReportEuro);
      EXPECT_EQ(s.values().text("qbucet"), "2000145399/0800");
      EXPECT_EQ(s.values().number("qcastka"), Decimal(40));
      EXPECT_EQ(s.data().selected()->countVisible(), 1u);
      // Leaving the print dialog by its back button ends the print as Stopped: no printer is asked
      // for and all three payments stay in vprikaz.
      static_cast<tiskset&>(t).backButton()->click();
    });
    d.okButton()->click();
    EXPECT_EQ(d.result().outcome, PrintOutcome::Stopped);
  });
  eizappueu form(s, host, registry, devices);
  host.open(form);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(printerNames.empty());
  s.data().close("vprikaz");
  EXPECT_EQ(firm.rows("vprikaz"), 3u);
}

// Storno must leave no trace: no print dialog, no printer, the account list closed again, and both
// payments still visible, so no filter stays on the table.
TEST_F(OrderPrintScreens, TheDueDatePrintLeftByStornoPrintsNothing) {
  rows(2);
  host.script("eizappu7", [this](formular& f) {
    auto& d = static_cast<eizappu7&>(f);
    EXPECT_EQ(d.findChild<QLabel*>("lblDatum")->text(), "Datum příkazu k úhradě");
    d.cancelButton()->click();
  });
  eizappu7 form(s, host, registry, devices);
  host.open(form);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(printerNames.empty());
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("frmTiskset")), 0);
  EXPECT_FALSE(s.data().isOpen(kAccountList));
  EXPECT_EQ(firm.table("vprikaz").countVisible(), 2u);
}

}  // namespace

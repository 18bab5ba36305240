// The log book's prints from the trips list: the print choice, "Návrat",
// the detail of every vehicle, the yearly summary and a PDF of the detail.

#include <QTest>
#include <gtest/gtest.h>

#include "logbook/logbook_firm.h"
#include "logbook/logbook_reports.h"
#include "logbook/procedures.h"
#include "logbook/screens/print_screens.h"
#include "logbook/screens/trip_list_screen.h"
#include "logbook/trips.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "support/pdf_text.h"

using namespace obr;
using namespace obr::logbook;
using namespace obr::logbook::ui;
using obr::ui::formular;

namespace {

class LogbookPrints : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, while the report registry is reached without it and
  // may already be filled, so the reports are added just once.
  LogbookPrints() {
    if (!report::programReports().contains(kDetailReport)) addLogbookReports(report::programReports());
    for (auto [plate, model] : {std::pair{"1AB2345", "Škoda Octavia"}, {"2CD0001", "Ford Focus"}})
      firm.add("auta", {{"spz", plate}, {"typ_vozu", model}, {"firemni", kCompany}, {"uniklic", ++keys}});
  }
  // The odometer after the trip is derived as before + km, so 100 and 10 store 110. Keys run on
  // from the two vehicles, which makes the first trip's key 3.
  void trip(const char* plate, Date day, int before, int km, const char* route) {
    firm.add("jizdy", {{"spz", plate}, {"datum", day}, {"tach_pred", before}, {"tach_po", before + km},
                       {"ujeto", km}, {"misto", route}, {"sluzebne", 1}, {"uniklic", ++keys}});
  }
  // Runs the list, pressing "Tisk" once with the choice the handler makes.
  void printFromList(const std::function<void(tskkj&)>& choose) {
    // Callers need exactly two trips of 1AB2345 and a print dialog already queued, as the print
    // choice leads there within the click. The two checks after the click show that the list got
    // its own narrowing back.
    host.script(kTripListScreen, [](formular& f) {
      auto& l = static_cast<kjizd&>(f);
      l.command("Tisk")->click();
      EXPECT_EQ(l.grid()->model()->rowCount(), 2) << "the list shows only its vehicle again";
      EXPECT_EQ(text::trimRight(firmTrips(l).text("spz")), "1AB2345");
      l.command("Konec")->click();
    });
    host.script(kPrintChoiceScreen, [choose](formular& f) { choose(static_cast<tskkj&>(f)); });
    open_kjizd(s, host);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_TRUE(host.unscripted.empty());
  }
  static db::Table& firmTrips(formular& f) { return f.session().data().get("jizdy"); }
  // The print dialog: what it prints over, then back or into a PDF.
  void printDialog(const std::function<void(db::Table&)>& check, const std::string& pdf = {}) {
    host.script("frmTiskset", [this, check, pdf](formular& f) {
      ASSERT_NE(s.data().selected(), nullptr);
      check(*s.data().selected());
      auto& d = static_cast<obr::ui::tiskset&>(f);
      if (pdf.empty()) {
        d.backButton()->click();
        return;
      }
      // The folder is set before printing, so the PDF lands in the test's own directory, where the
      // name "kniha" becomes kniha.pdf.
      s.values().set("QPDFPATH", firm.dir.path().string());
      d.toPdf()->setChecked(true);
      d.pdfName()->setText(QString::fromStdString(pdf));
      d.printButton()->click();
    });
  }

  test::LogbookFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  int keys = 0;
};

// An empty qnazreport and just two opened screens show that "Návrat" chose no report and reached
// no print dialog.
TEST_F(LogbookPrints, NavratPrintsNothingAndWithoutTripsThereIsNoSummary) {
  host.script(kTripListScreen, [](formular& f) {
    static_cast<kjizd&>(f).command("Tisk")->click();
    static_cast<kjizd&>(f).command("Konec")->click();
  });
  host.script(kPrintChoiceScreen, [](formular& f) {
    auto& c = static_cast<tskkj&>(f);
    EXPECT_EQ(c.windowTitle(), "Tisky z knihy jízd");
    EXPECT_FALSE(c.choice()->option(3)->isEnabled());
    c.command("Návrat")->click();
  });
  open_kjizd(s, host);
  EXPECT_EQ(s.values().text("qnazreport"), "");
  EXPECT_EQ(host.opened, (std::vector<QString>{kTripListScreen, kPrintChoiceScreen}));
}

TEST_F(LogbookPrints, TheDetailOfEveryVehicleTakesTheListsOtherConditions) {
  trip("1AB2345", Date::ymd(2024, 1, 10), 100, 10, "Brno");
  trip("2CD0001", Date::ymd(2024, 1, 11), 500, 10, "Zlín");
  trip("1AB2345", Date::ymd(2024, 1, 12), 110, 10, "Praha");
  printDialog([&](db::Table& t) {
    EXPECT_EQ(t.alias(), "jizdy");
    EXPECT_EQ(s.values().text("qnazreport"), kDetailReport);
    // Two trips of the list's vehicle plus the other vehicle's one to Zlín.
    EXPECT_EQ(t.countVisible(), 3u);
  });
  printFromList([](tskkj& c) {
    c.choice()->option(2)->click();
    c.command("Tisk")->click();
  });
}

TEST_F(LogbookPrints, TheYearSummaryPrintsTwelveMonthsOfTheListsVehicle) {
  trip("1AB2345", Date::ymd(2024, 3, 10), 100, 10, "Brno");
  trip("1AB2345", Date::ymd(2024, 3, 12), 110, 10, "Praha");
  // The other vehicle's trip in another year gives the year choice its second entry, though the
  // summary itself is for 2024.
  trip("2CD0001", Date::ymd(2025, 1, 11), 500, 10, "Zlín");
  printDialog([&](db::Table& t) {
    EXPECT_EQ(t.alias(), kYearSummaryAlias);
    EXPECT_EQ(s.values().text("qnazreport"), kYearReport);
    EXPECT_EQ(s.values().text("lcrok"), "2024");
    EXPECT_EQ(t.countVisible(), 12u);
    t.goTop();
    // Two rows on from January is March, where the trips add up to 10 + 10 = 20. Months without
    // trips still have their rows, which makes twelve.
    t.skip(2);
    EXPECT_EQ(t.number("sluz"), Decimal(20));
  });
  printFromList([](tskkj& c) {
    EXPECT_EQ(c.years()->count(), 2);
    EXPECT_FALSE(c.years()->isEnabled());
    c.choice()->option(3)->click();
    EXPECT_TRUE(c.years()->isEnabled());
    c.command("Tisk")->click();
  });
  EXPECT_FALSE(s.data().isOpen(kYearSummaryAlias)) << "the work table goes with the print";
}

TEST_F(LogbookPrints, APdfOfTheDetailListsTheTripsByDateAndOdometer) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  // Stored in the reverse of the expected order, so storage order alone cannot pass: the PDF must
  // give the 10th at 100, the 10th at 110, then the 12th at 130.
  trip("1AB2345", Date::ymd(2024, 1, 12), 130, 10, "Pozdější cesta");
  trip("1AB2345", Date::ymd(2024, 1, 10), 110, 10, "Druhá téhož dne");
  trip("1AB2345", Date::ymd(2024, 1, 10), 100, 10, "První cesta");
  printDialog([](db::Table&) {}, "kniha");
  // printFromList does not fit here, as it expects two rows and this vehicle has three trips.
  host.script(kTripListScreen, [](formular& f) {
    static_cast<kjizd&>(f).command("Tisk")->click();
    static_cast<kjizd&>(f).command("Konec")->click();
  });
  host.script(kPrintChoiceScreen, [](formular& f) { static_cast<tskkj&>(f).command("Tisk")->click(); });
  open_kjizd(s, host);
  const std::string text = test::pdfText((firm.dir.path() / "kniha.pdf").string());
  const auto first = text.find("První cesta"), second = text.find("Druhá téhož dne"), later = text.find("Pozdější cesta");
  // npos is the largest value of its type, so a missing "Pozdější cesta" would still pass the
  // order checks below. That is why presence is asserted first.
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  ASSERT_NE(later, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_LT(second, later);
  EXPECT_NE(text.find("Kniha jízd"), std::string::npos) << text;
  EXPECT_NE(text.find("Škoda Octavia"), std::string::npos) << "the vehicle of the list" << text;
}

}  // namespace

// Entering the log book: the service check only when a vehicle is due, the
// hub's buttons, and the erasure of trips and fuel documents from the hub.

#include "logbook/screens/hub.h"

#include <QTest>
#include <gtest/gtest.h>

#include "logbook/erasure.h"
#include "logbook/logbook_firm.h"
#include "logbook/screens/rate_screens.h"
#include "logbook/screens/vehicle_screens.h"
#include "runtime/db/error.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::logbook;
using namespace obr::logbook::ui;
using obr::ui::formular;

namespace {

// The modified flag is set after setText, which clears it, and editingFinished is sent by hand
// because setText does not send it.
void enter(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setModified(true);
  emit field->editingFinished();
}

class LogbookHub : public ::testing::Test {
 protected:
  LogbookHub() : firm(false) {}
  // Runs the hub with no openers supplied. The check on waiting also covers handlers the test
  // queued earlier, so a service check that was scripted but did not appear fails here.
  void enterLogBook(const std::function<void(kniha&)>& drive) {
    host.script(kHubScreen, [drive](formular& f) { drive(static_cast<kniha&>(f)); });
    open_kniha(s, host, obr::ui::ScreenLinks());
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_TRUE(host.unscripted.empty());
  }
  // One blank row in each of five tables, which are opened first because the rows are added before
  // the hub is entered.
  void fill() {
    logbook::kjopen(s);
    for (const char* alias : {"auta", "ceny", "casjizdy", "jizdy", "bnzdokl"}) firm.add(alias, {});
  }
  // Same alias order as in fill(), so the last two numbers are trips and fuel documents: erasing
  // just those reads 1, 1, 1, 0, 0.
  std::vector<std::uint32_t> counts() {
    std::vector<std::uint32_t> out;
    for (const char* alias : {"auta", "ceny", "casjizdy", "jizdy", "bnzdokl"}) out.push_back(firm.rowsInFile(alias));
    return out;
  }

  test::LogbookFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

// kjopen is not called here, so the open trips table shows that entering the log book makes the
// tables ready itself.
TEST_F(LogbookHub, WithNoVehicleDueTheHubOpensDirectlyOverNewTables) {
  enterLogBook([](kniha& hub) {
    EXPECT_EQ(hub.windowTitle(), "Kniha jízd");
    hub.command("Konec práce")->click();
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{kHubScreen}));
  EXPECT_TRUE(s.data().isOpen("jizdy"));
}

TEST_F(LogbookHub, EveryScreenIsOpenAndTheErasureNeedsTheFullRight) {
  // 3 is the full right and 2 a lesser one. The value is set before the hub opens, on the same
  // session for both rounds.
  for (int right : {3, 2}) {
    s.values().set("QPRU2", right);
    enterLogBook([right](kniha& hub) {
      for (const char* caption : {"Kniha jízd", "Doklady za palivo", "Import dat z DOSu"})
        EXPECT_TRUE(hub.command(caption)->isEnabled()) << caption << " is the log book's own";
      EXPECT_TRUE(hub.command("Seznam vozidel")->isEnabled());
      EXPECT_EQ(hub.command("Nulovat knihu jízd")->isEnabled(), right == 3) << right;
      hub.command("Konec práce")->click();
    });
  }
}

TEST_F(LogbookHub, TheServiceCheckListsTheDueVehicleAndMovingItOnLeavesItOpenAndEmpty) {
  logbook::kjopen(s);
  // Both limits are passed: the inspection date is 1 March 2024, and the trip added below ends at
  // 1000, beyond the 900 km set here.
  firm.add("auta", {{"spz", "1AB2345"}, {"typ_vozu", "Škoda"}, {"spotreba", 5}, {"uniklic", 1},
                    {"kontdat", Date::ymd(2024, 3, 1)}, {"kontkm", 900}, {"benzin", "Nafta"}});
  firm.add("jizdy", {{"spz", "1AB2345"}, {"tach_po", 1000}, {"uniklic", 1}});
  // Queued here but run from enterLogBook below, since the check comes up before the hub.
  host.script(kServiceCheckScreen, [&](formular& f) {
    auto& check = static_cast<kontrola&>(f);
    ASSERT_EQ(check.list()->topLevelItemCount(), 1) << "due by date and by km, listed once";
    EXPECT_EQ(check.list()->topLevelItem(0)->text(1), "1AB2345");
    EXPECT_EQ(check.list()->topLevelItem(0)->text(2), "01.03.2024");
    host.script(kVehicleEntryScreen, [&](formular& v) {
      auto& e = static_cast<newvozid&>(v);
      // Reached from the service check, the form locks the plate and the consumption but leaves
      // the inspection limits open.
      EXPECT_FALSE(e.field("spz")->isEnabled());
      EXPECT_FALSE(e.field("spotreba")->isEnabled());
      EXPECT_FALSE(e.proposalButton()->isEnabled());
      EXPECT_TRUE(e.field("kontkm")->isEnabled());
      EXPECT_TRUE(e.inspectionDate()->isEnabled());
      // Both limits are moved because both were passed: 16000 lies beyond the odometer's 1000, and
      // the date goes on by a year. The vehicle then drops out of the list.
      enter(e.field("kontkm"), "16000");
      e.inspectionDate()->setDate(Date::ymd(2025, 3, 1));
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    check.editButton()->click();
    EXPECT_FALSE(check.released());
    EXPECT_EQ(check.list()->topLevelItemCount(), 0);
    // Cleared so that the comparison sees just the notice from pressing the edit button on the
    // empty list.
    firm.dialogs.notices.clear();
    check.editButton()->click();
    EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kNoVehicleChosen}));
    check.endButton()->click();
  });
  enterLogBook([](kniha& hub) { hub.command("Konec práce")->click(); });
  EXPECT_EQ(host.opened, (std::vector<QString>{kServiceCheckScreen, kVehicleEntryScreen, kHubScreen}));
  EXPECT_EQ(firm.stored("auta", "kontkm"), (std::vector<std::string>{"16000"}));
}

TEST_F(LogbookHub, TheHubOpensTheVehiclesTheRatesAndByNameTheScreensThatHaveOpeners) {
  obr::ui::ScreenLinks links;
  int trips = 0;
  // This opener counts its calls and opens no screen, so the trips list is absent from host.opened
  // and shows up as trips == 1.
  links.add(screen::kTrips, [&trips](Session&, obr::ui::ScreenHost&) { return ++trips; });
  host.script(kHubScreen, [](formular& f) {
    auto& hub = static_cast<kniha&>(f);
    EXPECT_TRUE(hub.command("Kniha jízd")->isEnabled());
    EXPECT_NE(hub.command("Kniha jízd")->toolTip(), kNotReady);
    hub.command("Seznam vozidel")->click();
    hub.command("Změna základní náhrady")->click();
    hub.command("Kniha jízd")->click();
    hub.command("Konec práce")->click();
  });
  host.script(kVehiclesScreen, [](formular& f) { static_cast<vozidla&>(f).endButton()->click(); });
  host.script(kRatesScreen, [](formular& f) { static_cast<nahrada&>(f).endButton()->click(); });
  open_kniha(s, host, links);
  EXPECT_EQ(host.opened, (std::vector<QString>{kHubScreen, kVehiclesScreen, kRatesScreen}));
  EXPECT_EQ(trips, 1);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(LogbookHub, AReindexRefusedByAnotherUserGoesToTheErrorHandlerWhichMayTryAgain) {
  logbook::kjopen(s);
  // Held by pointer so that the error handler can close it in the middle of the reindex.
  auto other = std::make_unique<db::Workspace>();
  other->open(firm.file("casjizdy"), "jinde");
  std::vector<std::string> reported;
  // Returning true asks for another try, and the file is released before that. A single entry in
  // reported means the second try went through; a failure there would have been reported again.
  host.errorAction = [&](const std::exception& e, const std::string& alias, bool) {
    EXPECT_EQ(dynamic_cast<const db::DbError&>(e).kind(), db::ErrorKind::InUse);
    reported.push_back(alias);
    other.reset();  // the other user has left
    return true;
  };
  EXPECT_EQ(open_kjrein(s, host), int(QDialog::Accepted));
  EXPECT_EQ(reported, (std::vector<std::string>{"casjizdy"}));
  EXPECT_TRUE(s.data().isOpen("casjizdy"));
}

TEST_F(LogbookHub, NoToTheErasureChangesNothing) {
  fill();
  firm.dialogs.expect(kErasureQuestion, Icon::Warning, {kYes, kNo}, kNo, kErasureTitle);
  enterLogBook([](kniha& hub) {
    hub.command("Nulovat knihu jízd")->click();
    hub.command("Konec práce")->click();
  });
  EXPECT_EQ(counts(), (std::vector<std::uint32_t>{1, 1, 1, 1, 1}));
}

TEST_F(LogbookHub, YesWhileAnotherUserHoldsTheTripsErasesNothing) {
  fill();
  // Stays open to the end of the test. Holding the trips alone must also keep the fuel documents:
  // the erasure is all or nothing.
  db::Workspace other;
  other.open(firm.file("jizdy"), "jinde");
  firm.dialogs.expect(kErasureQuestion, Icon::Warning, {kYes, kNo}, kYes, kErasureTitle);
  enterLogBook([](kniha& hub) {
    hub.command("Nulovat knihu jízd")->click();
    hub.command("Konec práce")->click();
  });
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kErasureInUse}));
  EXPECT_EQ(counts(), (std::vector<std::uint32_t>{1, 1, 1, 1, 1}));
}

TEST_F(LogbookHub, YesErasesTripsAndFuelDocumentsOnly) {
  fill();
  firm.dialogs.expect(kErasureQuestion, Icon::Warning, {kYes, kNo}, kYes, kErasureTitle);
  enterLogBook([](kniha& hub) {
    hub.command("Nulovat knihu jízd")->click();
    hub.command("Konec práce")->click();
  });
  EXPECT_EQ(counts(), (std::vector<std::uint32_t>{1, 1, 1, 0, 0}));
}

}  // namespace

namespace {

TEST_F(LogbookHub, TheImportFromDosAsksForItsFolderAfterTheInformation) {
  logbook::kjopen(s);
  firm.dialogs.expect(kImportInfo, Icon::Information, {kOk}, kOk, kImportTitle);
  // An empty answer means no folder was chosen, so the test goes as far as the folder dialog,
  // whose title is checked below.
  firm.dialogs.fileAnswers.push_back(std::nullopt);
  enterLogBook([](kniha& hub) {
    hub.command("Import dat z DOSu")->click();
    hub.command("Konec práce")->click();
  });
  EXPECT_EQ(firm.dialogs.fileTitles, (std::vector<std::string>{"Import z DOSu"}));
}

}  // namespace

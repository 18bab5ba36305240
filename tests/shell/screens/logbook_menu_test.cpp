// The main menu's way into the vehicle log book, and its reindex, which
// ends with the log book's tables.
#include <QPushButton>

#include "data/catalogue.h"
#include "data/tables.h"
#include "data/upgrade.h"
#include "logbook/screens/hub.h"
#include "logbook/screens/trip_entry_screen.h"
#include "logbook/screens/trip_list_screen.h"
#include "program_fixture.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/menu_links.h"
#include "shell/screens/program.h"

using namespace obr;
using namespace obr::shell;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// Brings every test here to the main menu: the constructor prepares the firm P1 and the users and
// queues the login, so a test scripts only the screens after it.
class LogbookMenu : public test::ProgramTest {
 protected:
  LogbookMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
  // Takes the table's name from the catalogue and its folder from the firm. The find result is
  // dereferenced unchecked, so AUTA has to be in the catalogue.
  std::filesystem::path vehicles() {
    return data::tableFile(*data::Catalogue::instance().find("AUTA"), root / "P1");
  }
  // Opens the file in a workspace of its own, so the count comes from the file and not from the
  // session's open table. Rows marked deleted still count.
  std::uint32_t vehicleRows() {
    db::Workspace ws;
    return ws.open(vehicles(), "a").recordCount();
  }
};

TEST_F(LogbookMenu, TheLogBookOpensItsHubAndTheReindexPacksItsTables) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    // A failed ASSERT leaves only this script's lambda; the test goes on after runProgram returns.
    ASSERT_TRUE(menu.command("cmdKniha")->isEnabled());
    EXPECT_NE(menu.command("cmdKniha")->toolTip(), kNotReady);
    click(menu.command("cmdKniha"));
    EXPECT_TRUE(std::filesystem::exists(vehicles()));
    {
      db::Workspace other;
      db::Table& t = other.open(vehicles(), "a");
      // Nothing is committed below, so the new row and its deletion have to reach the file
      // unbuffered.
      t.setBuffered(false);
      t.appendBlank();
      t.set("spz", "1AB2345");
      t.deleteRow();
    }
    // The deleted row is still in the file. Only packing takes it out, which brings the count from
    // 1 to 0 after the reindex.
    EXPECT_EQ(vehicleRows(), 1u);
    click(menu.command("cmdReindex"));
    EXPECT_EQ(vehicleRows(), 0u) << "the log book's reindex followed the firm's";
    EXPECT_TRUE(s().data().isOpen("auta"));
    menu.end();
  });
  host.script(logbook::ui::kHubScreen, [](formular& f) {
    static_cast<logbook::ui::kniha&>(f).command("Konec práce")->click();
  });
  // The reindex asks whether to sort the address book; the test answers No.
  dialogs.expect(data::kSortAddressBook, Icon::Question, {kYes, kNo, kCancel}, kNo);
  EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_EQ(host.waiting(), 0u);
}

// The screens nest: each click returns only when the screen it opened has closed, so what follows
// a click sees that screen's result.
TEST_F(LogbookMenu, ATripEnteredFromTheMenuIsListedWithItsTotal) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdKniha"));
    menu.end();
  });
  host.script(logbook::ui::kHubScreen, [&](formular& f) {
    auto& hub = static_cast<logbook::ui::kniha&>(f);
    db::Table& vehicles = s().data().get("auta");
    vehicles.appendBlank();
    // The consumption is 650 units with two decimals, 6.50.
    for (const auto& [field, value] : std::initializer_list<std::pair<const char*, db::Value>>{
             {"spz", db::Value(std::string("1AB2345"))}, {"firemni", db::Value(2)}, {"typ_stop", db::Value(1)},
             {"spotreba", db::Value(Decimal::fromUnits(650, 2))}, {"uniklic", db::Value(1)}})
      vehicles.set(field, value);
    ASSERT_TRUE(vehicles.commit().ok);
    ASSERT_TRUE(hub.command("Kniha jízd")->isEnabled());
    click(hub.command("Kniha jízd"));
    hub.command("Konec práce")->click();
  });
  host.script(logbook::ui::kTripListScreen, [&](formular& f) {
    auto& list = static_cast<logbook::ui::kjizd&>(f);
    click(list.command("Přidat"));
    ASSERT_EQ(list.grid()->model()->rowCount(), 1);
    EXPECT_EQ(list.grid()->model()->index(0, 1).data().toString(), "Brno - Praha");
    // The total agrees with 120 / 100 * 6.50 * 10 = 78.00, from the distance and price typed below
    // and the vehicle's consumption.
    EXPECT_EQ(list.grid()->model()->index(0, 5).data().toString(), "78,00");
    list.command("Konec")->click();
  });
  host.script(logbook::ui::kTripEntryScreen, [&](formular& f) {
    auto& entry = static_cast<logbook::ui::newjizda&>(f);
    type(entry.field("misto"), "Brno - Praha");
    type(entry.field("cena"), "10");
    type(entry.field("ujeto"), "120");
    entry.driver()->setEditText("Novák");
    // Setting the text from code does not emit editingFinished, so the test emits it as leaving
    // the field would.
    emit entry.driver()->lineEdit()->editingFinished();
    click(entry.saveGroup()->ulozit());
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_EQ(host.waiting(), 0u);
  // A fresh workspace reads what was saved to the file, independent of the session.
  db::Workspace ws;
  db::Table& trips = ws.open(data::tableFile(*data::Catalogue::instance().find("JIZDY"), root / "P1"), "j");
  ASSERT_EQ(trips.recordCount(), 1u);
  trips.goTop();
  EXPECT_EQ(trips.number("celkem"), Decimal::fromUnits(7800, 2));
}

}  // namespace

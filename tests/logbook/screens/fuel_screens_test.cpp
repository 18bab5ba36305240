// The fuel documents driven as a user would: the total and litres computed
// from each other, the vehicle's fuel, the refusals, Storno on a new
// document, the list's bounds and the average consumption box.

#include <QTest>
#include <gtest/gtest.h>

#include "logbook/fuel_documents.h"
#include "logbook/logbook_firm.h"
#include "logbook/screens/fuel_screens.h"
#include "logbook/screens/hub.h"
#include "logbook/trips.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::logbook;
using namespace obr::logbook::ui;
using obr::ui::formular;

namespace {

Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// setText clears the field's modified flag and does not send textEdited, so the flag is set after
// it and both user signals are sent by hand. In the other order the field would look untouched
// when the handlers run.
void enter(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setModified(true);
  emit field->textEdited(text);
  emit field->editingFinished();
}

// A screen's handler must be queued before the step that opens the screen, so the entry form's
// handler is queued from within the list's.
class LogbookFuelScreens : public ::testing::Test {
 protected:
  void vehicle(const char* plate, const char* fuel) {
    firm.add("auta", {{"spz", plate}, {"firemni", 2}, {"typ_stop", 1}, {"benzin", fuel}, {"typ_vozu", "Škoda"},
                      {"uniklic", ++keys}});
  }
  // Queues the handler, then opens the list, which runs it. Nothing left waiting shows that the
  // scripted screens did open, and an empty unscripted shows that no other screen did.
  void list(const std::function<void(bnzdokl&)>& drive) {
    host.script(kFuelListScreen, [drive](formular& f) { drive(static_cast<bnzdokl&>(f)); });
    open_bnzdokl(s, host);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_TRUE(host.unscripted.empty());
  }
  // This just queues the handler, which runs later, inside the click on "Přidat". It captures
  // drive by value because it outlives this call.
  void entry(const std::function<void(newdokl&)>& drive) {
    host.script(kFuelEntryScreen, [drive](formular& f) { drive(static_cast<newdokl&>(f)); });
  }
  // Emptying the store on each call means a test compares just the messages raised since it last
  // asked.
  std::vector<std::string> notices() {
    auto out = firm.dialogs.notices;
    firm.dialogs.notices.clear();
    return out;
  }

  test::LogbookFirm firm;
  // A reference into firm, so firm has to be declared first: members are initialised in the order
  // of declaration.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  int keys = 0;
};

// Calls the opener directly, because list() would fail here: its handler would still be waiting
// when no screen opens.
TEST_F(LogbookFuelScreens, WithoutVehiclesTheListDoesNotOpen) {
  open_bnzdokl(s, host);
  EXPECT_EQ(notices(), (std::vector<std::string>{kNoVehicles}));
  EXPECT_TRUE(host.opened.empty());
}

TEST_F(LogbookFuelScreens, TheTotalFollowsTheLitresAndTheLitresFollowATypedTotal) {
  vehicle("1AB2345", "NATURAL 95");
  list([&](bnzdokl& l) {
    EXPECT_EQ(l.windowTitle(), "Daňové doklady za palivo");
    EXPECT_EQ(l.from()->date(), Date());
    EXPECT_EQ(l.to()->date(), s.today());
    entry([&](newdokl& e) {
      EXPECT_EQ(e.windowTitle(), "Editace dokladu za palivo");
      EXPECT_EQ(e.fuel()->currentText(), "Natural") << "the vehicle's fuel";
      EXPECT_EQ(e.vehicle()->value(), "1AB2345");
      EXPECT_EQ(e.weekday()->text(), "Pátek");
      enter(e.field("litry"), "-1");
      EXPECT_EQ(notices(), (std::vector<std::string>{"Čerpané litry nemohou být záporné"}));
      // 2000 litres at 60 would make 120 000, yet the total is expected to read 0,00. Saving is
      // then refused and the form stays open for the edits below.
      enter(e.field("litry"), "2000");
      enter(e.field("cenalitr"), "60");
      EXPECT_EQ(e.field("cenacelk")->text(), "0,00");
      e.saveGroup()->ulozit()->click();
      EXPECT_EQ(notices(), (std::vector<std::string>{kNoTotalPrice}));
      // Litres go back to 0 first, so that the typed total has to supply them: 1000 / 40 = 25,00.
      enter(e.field("litry"), "0");
      enter(e.field("cenalitr"), "40");
      enter(e.field("cenacelk"), "1000");
      EXPECT_EQ(e.field("litry")->text(), "25,00");
      enter(e.field("stavkm"), "-5");
      EXPECT_EQ(notices(), (std::vector<std::string>{"Stav tachometru nemůže být záporný"}));
      enter(e.field("stavkm"), "12000");
      // The session's day is Friday 15 March 2024, so one step gives Saturday the 16th, which the
      // list's end bound must then reach.
      e.date()->stepBy(1);
      EXPECT_EQ(e.weekday()->text(), "Sobota");
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    l.command("Přidat")->click();
    EXPECT_EQ(l.grid()->model()->rowCount(), 1);
    EXPECT_EQ(l.detail("litry"), "25,00 litrů");
    EXPECT_EQ(l.detail("palivo"), "Natural");
    EXPECT_EQ(l.detail("den"), "Sobota");
    EXPECT_EQ(l.to()->date(), Date::ymd(2024, 3, 16)) << "the bounds cover the new document";
    l.command("Konec")->click();
  });
  EXPECT_EQ(firm.stored("bnzdokl", "cenacelk"), (std::vector<std::string>{"1000"}));
  EXPECT_EQ(firm.stored("bnzdokl", "uniklic"), (std::vector<std::string>{"1"}));
}

TEST_F(LogbookFuelScreens, StornoOnANewDocumentLeavesTheTableAndItsKeysAsTheyWere) {
  vehicle("1AB2345", "Elektřina");
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, 1)}, {"palivo", "Super"}, {"uniklic", 3}});
  list([&](bnzdokl& l) {
    entry([&](newdokl& e) {
      EXPECT_EQ(e.fuel()->itemText(0), "LPG") << "a fuel the list does not hold changes nothing";
      enter(e.field("litry"), "10");
      e.fuel()->setEditText("Bionafta");
      emit e.fuel()->lineEdit()->editingFinished();
      EXPECT_EQ(e.fuel()->itemText(0), "Bionafta") << "a typed fuel joins the list";
      e.fuel()->setEditText("");
      emit e.fuel()->lineEdit()->editingFinished();
      EXPECT_EQ(notices(), (std::vector<std::string>{"Pole Palivo nesmí být prázdné"}));
      e.saveGroup()->storno()->click();
    });
    l.command("Přidat")->click();
    l.command("Konec")->click();
  });
  EXPECT_EQ(firm.rowsInFile("bnzdokl"), 1u);
  // A second document shows whether Storno left the key unused: after 3 the saved one must hold 4,
  // where a used-up key would have made it 5.
  list([&](bnzdokl& l) {
    entry([&](newdokl& e) {
      enter(e.field("litry"), "10");
      enter(e.field("cenalitr"), "30");
      e.saveGroup()->ulozit()->click();
    });
    l.command("Přidat")->click();
    l.command("Konec")->click();
  });
  EXPECT_EQ(firm.stored("bnzdokl", "uniklic"), (std::vector<std::string>{"3", "4"})) << "no key was used up";
}

TEST_F(LogbookFuelScreens, TheListNarrowsByVehicleAndLeavingTheEndBound) {
  vehicle("1AB2345", "Nafta");
  vehicle("2CD0001", "Nafta");
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 1, 1)}, {"litry", 10}, {"uniklic", 1}});
  firm.add("bnzdokl", {{"spz", "2CD0001"}, {"datum", Date::ymd(2024, 2, 1)}, {"litry", 20}, {"uniklic", 2}});
  list([&](bnzdokl& l) {
    EXPECT_EQ(l.from()->date(), Date::ymd(2024, 1, 1));
    EXPECT_EQ(l.grid()->model()->rowCount(), 2);
    EXPECT_EQ(l.vehicle()->itemText(0), "Všechny");
    l.vehicle()->setCurrentIndex(2);
    EXPECT_EQ(l.grid()->model()->rowCount(), 1);
    EXPECT_EQ(l.detail("spz"), "2CD0001");
    // Back to all vehicles first, so that the empty grid below can come from the date bound alone.
    l.vehicle()->setCurrentIndex(0);
    l.to()->setDate(Date());
    emit l.to()->field()->editingFinished();
    EXPECT_EQ(l.grid()->model()->rowCount(), 0) << "an empty end bound admits only undated documents";
    l.command("Konec")->click();
  });
}

TEST_F(LogbookFuelScreens, TheAverageConsumptionIsShownInABox) {
  vehicle("1AB2345", "Nafta");
  // Day in March, odometer, litres bought and litres left. The expected 7,20 agrees with 5 + 40 +
  // 35 - 8 = 72 litres over 11000 - 10000 = 1000 km; the last purchase of 38 does not count as
  // burnt.
  const std::tuple<int, int, int, int> docs[] = {{1, 10000, 40, 5}, {15, 10500, 35, 10}, {31, 11000, 38, 8}};
  int key = 0;
  for (const auto& [day, km, litres, left] : docs)
    firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, day)}, {"stavkm", km}, {"litry", litres},
                         {"zblitry", left}, {"uniklic", ++key}});
  firm.dialogs.expect("Průměrná spotřeba je: 7,20 l/100 km", Icon::Information, {kOk}, kOk, kConsumptionTitle);
  list([&](bnzdokl& l) {
    // The list's narrowing does not narrow the computation.
    l.to()->setDate(Date::ymd(2024, 3, 2));
    emit l.to()->field()->editingFinished();
    host.script(kConsumptionCalcScreen, [&](formular& f) {
      auto& v = static_cast<vypspotr&>(f);
      // Starting from today, the 15th, leaves out the document of 1 March, and the form answers
      // with a notice. Widening to the whole month takes in all three.
      EXPECT_EQ(v.from()->date(), s.today());
      v.command("Výpočet")->click();
      EXPECT_EQ(notices(), (std::vector<std::string>{"Není dostatečný počet dokladů v tomto období"}));
      v.from()->setDate(Date::ymd(2024, 3, 1));
      v.to()->setDate(Date::ymd(2024, 3, 31));
      v.command("Výpočet")->click();
      v.command("Konec")->click();
    });
    l.command("Výpočet spotřeby")->click();
    l.command("Konec")->click();
  });
}

TEST_F(LogbookFuelScreens, TheHubOpensTheFuelDocuments) {
  vehicle("1AB2345", "Nafta");
  // Both handlers are queued before the hub opens. Its button opens the fuel list within the
  // click, and that list's handler closes it so the hub can go on to "Konec práce".
  host.script(kHubScreen, [](formular& f) {
    auto& hub = static_cast<kniha&>(f);
    ASSERT_TRUE(hub.command("Doklady za palivo")->isEnabled());
    hub.command("Doklady za palivo")->click();
    hub.command("Konec práce")->click();
  });
  host.script(kFuelListScreen, [](formular& f) { static_cast<bnzdokl&>(f).command("Konec")->click(); });
  open_kniha(s, host, {});
  EXPECT_EQ(host.opened, (std::vector<QString>{kHubScreen, kFuelListScreen}));
}

}  // namespace

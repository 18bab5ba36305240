// The trips list, the trip entry with its date popup and the frequent trips
// driven as a user would: the costs of the worked examples, the field
// limits, the look-ups of a new trip, the list's bounds and drivers, the Del
// key, the frequent-trip checks and the picker.

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "logbook/frequent_trips.h"
#include "logbook/logbook_firm.h"
#include "logbook/procedures.h"
#include "logbook/screens/frequent_trip_screen.h"
#include "logbook/screens/trip_entry_screen.h"
#include "logbook/screens/trip_list_screen.h"
#include "logbook/trip_entry.h"
#include "logbook/trips.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::logbook;
using namespace obr::logbook::ui;
using obr::ui::formular;

namespace {

Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The modified flag is set after setText because Qt clears it there, and editingFinished is sent
// by hand because a change from code does not send it. Both are needed for the entry's checks and
// sums to run as after typing.
void enter(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setModified(true);
  emit field->editingFinished();
}

// Works on the editable part of the box, so a text that is not among the choices can be entered
// too. Nothing is picked from the list; the entry's handler has to match or refuse the text.
void typeChoice(QComboBox* box, const QString& text) {
  box->setEditText(text);
  emit box->lineEdit()->editingFinished();
}

// Moves the focus as the user does, and lets what waits for the event loop run.
void focus(formular& f, QWidget* w) {
  f.activateWindow();
  w->setFocus();
  QApplication::processEvents();
  // The second round serves what a handler put in the queue while the first one ran.
  QApplication::processEvents();
}

// Scripts are queued per screen, and an open call or a button click runs them to their end. A test
// therefore sets up the inner screen first and then clicks what opens it; the lambdas may capture
// locals by reference because they run while that scope is still alive.
class LogbookTripScreens : public ::testing::Test {
 protected:
  // The consumption is in litres per 100 km and enters each fuel cost below. The kind decides
  // which compensation rate applies and is a passenger car unless given.
  void vehicle(const char* plate, int ownership, Decimal consumption, int kind = kPassengerCar) {
    firm.add("auta", {{"spz", plate}, {"firemni", ownership}, {"typ_stop", kind}, {"spotreba", consumption},
                      {"typ_vozu", "Škoda"}, {"uniklic", ++keys}});
  }
  // The reading after is always the reading before plus the km, so each row is consistent by
  // itself; gaps between rows come only from the values passed. Keys count 1, 2, 3 in the order of
  // the calls, apart from the vehicles' keys.
  std::int64_t trip(const char* plate, Date day, int before, int km, const char* driver = "Novák") {
    return firm.add("jizdy", {{"spz", plate},           {"datum", day},    {"tach_pred", before},
                              {"tach_po", before + km}, {"ujeto", km},     {"ridic", driver},
                              {"sluzebne", 1},          {"uniklic", ++tripKeys}});
  }
  void list(const std::function<void(kjizd&)>& drive) {
    host.script(kTripListScreen, [drive](formular& f) { drive(static_cast<kjizd&>(f)); });
    open_kjizd(s, host);
    EXPECT_EQ(host.waiting(), 0u);
    // Catches a screen that opened without a script, as the line above catches a script that was
    // never used.
    EXPECT_TRUE(host.unscripted.empty());
  }
  // Queues the drive only; the entry opens later, with "Přidat" or "Oprava" in the list.
  void entry(const std::function<void(newjizda&)>& drive) {
    host.script(kTripEntryScreen, [drive](formular& f) { drive(static_cast<newjizda&>(f)); });
  }
  void frequent(const std::function<void(casjizdy&)>& drive) {
    host.script(kFrequentTripsScreen, [drive](formular& f) { drive(static_cast<casjizdy&>(f)); });
  }
  // Leaves the date group of the entry for its route.
  static void leaveDate(newjizda& e) {
    // The look-ups hang on leaving the date group, and a date set from code does not trigger them.
    // The focus must first be inside the group, or moving to the route would not count as leaving
    // it.
    focus(e, e.date()->field());
    focus(e, e.field("misto"));
  }
  // Empties the record as it reads, so each check covers the time since the last one and an
  // unexpected notice surfaces in the next.
  std::vector<std::string> notices() {
    auto out = firm.dialogs.notices;
    firm.dialogs.notices.clear();
    return out;
  }

  test::LogbookFirm firm;
  // Bound to firm, which therefore has to be declared before it.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  int keys = 0, tripKeys = 0;
};

TEST_F(LogbookTripScreens, ACompanyTripCostsItsFuelAtTheDocumentsPrice) {
  vehicle("1AB2345", kCompany, money(650));
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, 1)}, {"cenalitr", money(3890)},
                       {"mistonak", "Brno"}});
  list([&](kjizd& l) {
    entry([&](newjizda& e) {
      EXPECT_EQ(e.windowTitle(), "Editace jízdy - SPZ: 1AB2345      Firemní vozidlo");
      EXPECT_TRUE(e.field("tach_pred")->isEnabled());
      EXPECT_FALSE(e.field("sazba")->isEnabled());
      // The only fuel document is of 1 March, while the new trip starts with today, 15 March.
      EXPECT_EQ(e.fuelNotice()->text(), QString::fromStdString(kNoFuelToday));
      EXPECT_EQ(e.weekday()->text(), "Pátek") << "15 March 2024";
      e.date()->setDate(Date::ymd(2024, 3, 1));
      EXPECT_EQ(e.weekday()->text(), "Pátek");
      // One step forward and one back test the buttons' effect on the weekday, and put the date
      // back on the day of the fuel document before the group is left.
      e.date()->stepBy(1);
      EXPECT_EQ(e.weekday()->text(), "Sobota");
      e.date()->stepBy(-1);
      leaveDate(e);
      EXPECT_EQ(e.fuelNotice()->text(), "Na tento den máte doklad na palivo v místě: Brno");
      EXPECT_EQ(e.field("cena")->text(), "38,90");
      EXPECT_EQ(e.field("tach_pred")->text(), "0") << "the vehicle's first trip";
      // Consumption is 120 × 6.50 / 100 = 7.80 litres, and 7.80 × 38.90 = 303.42. For a company
      // vehicle nothing else is added, and the reading after becomes 0 + 120.
      enter(e.field("ujeto"), "120");
      EXPECT_EQ(e.field("tach_po")->text(), "120");
      EXPECT_EQ(e.consumption()->text(), " 6,50 l/100 km");
      EXPECT_EQ(e.consumed()->text(), "7,80");
      EXPECT_EQ(e.field("celkem")->text(), "303,42");
      enter(e.field("misto"), "Brno - Praha");
      typeChoice(e.driver(), "Novák");
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    l.command("Přidat")->click();
    EXPECT_EQ(l.grid()->model()->rowCount(), 1);
    l.command("Konec")->click();
  });
  // The file holds the amount with a decimal point; the comma belongs to the screen.
  EXPECT_EQ(firm.stored("jizdy", "celkem"), (std::vector<std::string>{"303.42"}));
  EXPECT_EQ(firm.stored("jizdy", "ridic"), (std::vector<std::string>{"Novák"}));
  EXPECT_EQ(firm.stored("jizdy", "uniklic"), (std::vector<std::string>{"1"}));
}

TEST_F(LogbookTripScreens, APrivateTripAddsItsRaisedRateAndHasNoRateBeforeTheFirst) {
  vehicle("2CD0001", kPrivate, money(700));
  firm.add("ceny", {{"nahrada", "Osobní"}, {"datum", Date::ymd(2024, 2, 1)}, {"nova_cena", money(520)}});
  list([&](kjizd& l) {
    entry([&](newjizda& e) {
      EXPECT_EQ(e.windowTitle(), "Editace jízdy - SPZ: 2CD0001      Soukromé vozidlo");
      EXPECT_FALSE(e.tripType()->isEnabled());
      EXPECT_FALSE(e.field("tach_po")->isEnabled());
      // A date before the rate's start on 1 February must give no rate at all, not the nearest
      // later one.
      e.date()->setDate(Date::ymd(2024, 1, 20));
      leaveDate(e);
      EXPECT_EQ(e.field("sazba")->text(), "0,00") << "before the first rate of its kind";
      EXPECT_EQ(e.field("cena")->text(), "0,00") << "no fuel document up to its date";
      // The same new trip moved past the rate's start looks the rate up again on leaving the date.
      e.date()->setDate(Date::ymd(2024, 3, 1));
      leaveDate(e);
      EXPECT_EQ(e.field("sazba")->text(), "5,20");
      // Typed by hand because the vehicle has no fuel document. Fuel is 50 × 7.00 / 100 = 3.50
      // litres, or 126.00 at 36. The rate raised by 10 % is 5.72, or 286.00 for 50 km, and
      // together they make 412.00.
      enter(e.field("cena"), "36");
      enter(e.field("ujeto"), "50");
      enter(e.field("zvyseni"), "10");
      EXPECT_EQ(e.consumed()->text(), "3,50");
      EXPECT_EQ(e.field("celkem")->text(), "412,00");
      // The reading after of a private vehicle stays at 0 although km were entered.
      EXPECT_EQ(e.field("tach_po")->text(), "0");
      e.saveGroup()->storno()->click();
    });
    l.command("Přidat")->click();
    l.command("Konec")->click();
  });
  EXPECT_EQ(firm.rowsInFile("jizdy"), 0u) << "Storno on a new trip leaves no row";
}

TEST_F(LogbookTripScreens, FieldLimitsKmRulesAndTheSaveChecks) {
  vehicle("1AB2345", kCompany, money(600));
  list([&](kjizd& l) {
    entry([&](newjizda& e) {
      const std::pair<const char*, const char*> limits[] = {{"spot_plus", "25"}, {"spot_plus", "25,01"},
                                                            {"zvyseni", "10"},   {"zvyseni", "10,01"}};
      // The limits themselves are allowed: of the four values only 25,01 and 10,01 bring a notice,
      // one for each field.
      for (const auto& [name, value] : limits) enter(e.field(name), value);
      EXPECT_EQ(notices(), (std::vector<std::string>{"Navýšení spotřeby nemůže být záporné nebo větší než 25%",
                                                      "Navýšení základní náhrady nemůže být záporné nebo větší než 10%"}));
      enter(e.field("spot_plus"), "0");
      enter(e.field("zvyseni"), "0");
      enter(e.field("tach_pred"), "1000");
      // The km follow from the two readings, 1080 - 1000 = 80.
      enter(e.field("tach_po"), "1080");
      EXPECT_EQ(e.field("ujeto")->text(), "80");
      // 900 is below 1000, and the difference is held at 0 instead of going negative. The save
      // that follows is then refused for lack of km.
      enter(e.field("tach_po"), "900");
      EXPECT_EQ(e.field("ujeto")->text(), "0") << "a reading after below the one before";
      e.saveGroup()->ulozit()->click();
      EXPECT_EQ(notices(), (std::vector<std::string>{kNoKm}));
      // Works in the other direction: the reading after is recalculated as 1000 + 30, replacing
      // the 900 typed before.
      enter(e.field("ujeto"), "30");
      EXPECT_EQ(e.field("tach_po")->text(), "1030");
      typeChoice(e.driver(), "");
      EXPECT_EQ(notices(), (std::vector<std::string>{kNoDriver}));
      // The driver is checked both on leaving the field and on saving, so ignoring the first
      // notice does not get an empty driver into the file.
      e.saveGroup()->ulozit()->click();
      EXPECT_EQ(notices(), (std::vector<std::string>{kNoDriver}));
      EXPECT_FALSE(e.released());
      typeChoice(e.purpose(), "");
      EXPECT_EQ(notices(), (std::vector<std::string>{kNoPurpose}));
      // Matched to the listed purpose without regard to case, and the listed spelling replaces the
      // typed one. The comparison trims the end because choices may carry trailing blanks.
      typeChoice(e.purpose(), "servis");
      EXPECT_EQ(text::trimRight(e.purpose()->currentText().toStdString()), "Servis");
      // A driver not yet in the list is accepted, unlike an empty one.
      typeChoice(e.driver(), "Jana");
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    l.command("Přidat")->click();
    EXPECT_TRUE(l.driver()->isEnabled());
    EXPECT_EQ(l.driver()->itemText(1), "Jana") << "the driver typed joins the list's choices";
    l.command("Konec")->click();
  });
  EXPECT_EQ(firm.stored("jizdy", "tach_po"), (std::vector<std::string>{"1030"}));
  EXPECT_EQ(firm.stored("jizdy", "misto1"), (std::vector<std::string>{"Servis"}));
}

TEST_F(LogbookTripScreens, ANewTripBetweenTwoStartsAtTheDayBeforeAndTheLaterOneKeepsItsReading) {
  vehicle("1AB2345", kCompany, money(600));
  trip("1AB2345", Date::ymd(2024, 3, 1), 1000, 100);
  // The second trip of 1 March ends at 1150. The new trip of 5 March must start from this one and
  // not from the 1100 of the day's first trip.
  trip("1AB2345", Date::ymd(2024, 3, 1), 1100, 50);
  trip("1AB2345", Date::ymd(2024, 3, 10), 1150, 20);
  list([&](kjizd& l) {
    entry([&](newjizda& e) {
      e.date()->setDate(Date::ymd(2024, 3, 5));
      leaveDate(e);
      EXPECT_EQ(e.field("tach_pred")->text(), "1150");
      enter(e.field("ujeto"), "40");
      e.saveGroup()->ulozit()->click();
    });
    l.command("Přidat")->click();
    // Rows are in file order, so the third is the trip of 10 March and the fourth the new one.
    // Saving does not touch later trips: the third still starts at 1150 although the new trip ends
    // at 1190.
    EXPECT_EQ(firm.stored("jizdy", "tach_pred"), (std::vector<std::string>{"1000", "1100", "1150", "1150"}));
    // This command closes the gap. It carries 1150 + 40 = 1190 on to the trip of 10 March and
    // leaves the others as they are.
    l.command("Kontrola")->click();
    EXPECT_EQ(firm.stored("jizdy", "tach_pred"), (std::vector<std::string>{"1000", "1100", "1190", "1150"}));
    l.command("Konec")->click();
  });
}

TEST_F(LogbookTripScreens, ACorrectedTripsNewDateChangesOnlyTheNoticeAndTheWeekday) {
  vehicle("1AB2345", kCompany, money(600));
  trip("1AB2345", Date::ymd(2024, 3, 1), 1000, 100);
  // Has a price but no place, so the notice falls back to "Neurčeno". The price is there to show
  // that a correction does not take it over.
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, 4)}, {"cenalitr", money(4000)}});
  list([&](kjizd& l) {
    entry([&](newjizda& e) {
      EXPECT_EQ(e.weekday()->text(), "Pátek");
      e.date()->setDate(Date::ymd(2024, 3, 4));
      leaveDate(e);
      EXPECT_EQ(e.weekday()->text(), "Pondělí");
      EXPECT_EQ(e.fuelNotice()->text(), "Na tento den máte doklad na palivo v místě: Neurčeno");
      // A new trip would take 40,00 here. A saved trip keeps its own price and reading when its
      // date changes, so correcting a date does not alter its cost unasked.
      EXPECT_EQ(e.field("cena")->text(), "0,00");
      EXPECT_EQ(e.field("tach_pred")->text(), "1000");
      e.saveGroup()->ulozit()->click();
    });
    l.command("Oprava")->click();
    l.command("Konec")->click();
  });
  EXPECT_EQ(firm.stored("jizdy", "cena"), (std::vector<std::string>{"0"}));
}

TEST_F(LogbookTripScreens, AnEmptyDateIsRefusedOnLeavingAndTheUpButtonGivesToday) {
  vehicle("1AB2345", kCompany, money(600));
  list([&](kjizd& l) {
    entry([&](newjizda& e) {
      focus(e, e.date()->field());
      e.date()->setDate(Date());
      EXPECT_EQ(e.weekday()->text(), "");
      focus(e, e.field("misto"));
      EXPECT_EQ(notices(), (std::vector<std::string>{kNoTripDate}));
      // Stepping forward from an empty date has nothing to count from, so it gives today.
      e.date()->forward()->click();
      EXPECT_EQ(e.date()->date(), s.today());
      e.saveGroup()->storno()->click();
    });
    l.command("Přidat")->click();
    l.command("Konec")->click();
  });
}

TEST_F(LogbookTripScreens, AKindOtherThanOneOrTwoKeepsTheEntryShut) {
  // The first value is a number outside the range; the second would be in range but is text, so
  // the type is checked as well as the value.
  for (const db::Value& kind : {db::Value(3), db::Value(std::string("2"))}) {
    firm.t("jizdy").appendBlank();
    entry([](newjizda&) { ADD_FAILURE() << "the entry opened"; });
    open_newjizda(s, host, kind, true);
    EXPECT_EQ(notices(), (std::vector<std::string>{kBadKind}));
    // Takes back the blank row appended above, so that each pass starts from the same table.
    firm.t("jizdy").revert();
  }
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(LogbookTripScreens, TheDatePopupSitsOnTheScreenAndNeedsADate) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  host.script(kDatePopupScreen, [&](formular& f) {
    auto& d = static_cast<datumek&>(f);
    const QRect g = d.frameGeometry();
    // The popup is asked for at the screen's far corner and is moved back to fit. QRect's right
    // and bottom are the last pixels inside, hence the + 1; the lower edge keeps 21 pixels clear.
    EXPECT_EQ(g.right() + 1, screen.width());
    EXPECT_EQ(g.bottom() + 1, screen.height() - 21);
    EXPECT_EQ(d.dateControl()->date(), s.today());
    d.buttons()->ulozit()->click();
  });
  EXPECT_EQ(open_datumek(s, host, db::Value(screen.width()), db::Value(screen.height())), s.today());
  host.script(kDatePopupScreen, [&](formular& f) {
    auto& d = static_cast<datumek&>(f);
    EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(0, 0));
    d.dateControl()->setDate(Date());
    d.buttons()->ulozit()->click();
    EXPECT_FALSE(d.released());
    EXPECT_EQ(notices(), (std::vector<std::string>{kNoPopupDate}));
    // A valid date is set before cancelling, so the empty result comes from Storno and not from an
    // empty field.
    d.dateControl()->setDate(Date::ymd(2024, 5, 1));
    d.buttons()->storno()->click();
  });
  EXPECT_EQ(open_datumek(s, host, db::Value(0), db::Value(0)), Date()) << "cancel returns the empty date";
}

TEST_F(LogbookTripScreens, WithoutVehiclesTheListDoesNotOpen) {
  open_kjizd(s, host);
  EXPECT_EQ(notices(), (std::vector<std::string>{kNoVehicles}));
  // The check comes before the list is created, so no screen is opened at all.
  EXPECT_TRUE(host.opened.empty());
}

TEST_F(LogbookTripScreens, WithoutTripsTheBoundsEndTodayAndTheDriverChoiceWaits) {
  vehicle("1AB2345", kCompany, money(600));
  list([&](kjizd& l) {
    EXPECT_EQ(l.from()->date(), Date());
    EXPECT_EQ(l.to()->date(), s.today());
    EXPECT_FALSE(l.driver()->isEnabled());
    EXPECT_EQ(l.driver()->toolTip(), QString::fromStdString(kNoDrivers));
    EXPECT_TRUE(l.command("Tisk")->isEnabled());
    EXPECT_EQ(l.command("Rekonstrukce")->toolTip(), "Rekonstrukce určitého počtu km v knize jízd");
    // There is no row to correct or to copy. Each command answers with a notice of its own, and
    // the count of opened screens below shows that neither went further.
    l.command("Oprava")->click();
    EXPECT_EQ(notices(), (std::vector<std::string>{obr::ui::kNothingChosen}));
    l.command("Přidat do častých jízd")->click();
    EXPECT_EQ(notices(), (std::vector<std::string>{kNoTripToCopy}));
    l.command("Konec")->click();
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{kTripListScreen}));
}

TEST_F(LogbookTripScreens, ATripAddedWhileTheDatesAreNarrowedWidensThemAndIsCurrent) {
  vehicle("1AB2345", kCompany, money(600));
  vehicle("2CD0001", kCompany, money(600));
  trip("1AB2345", Date::ymd(2024, 1, 10), 0, 10, "Novák");
  // This trip is of the other vehicle. It is not listed for the first one, but it sets the lower
  // bound of the dates and puts its driver among the choices.
  trip("2CD0001", Date::ymd(2023, 6, 1), 0, 10, "Dvořák");
  trip("1AB2345", Date::ymd(2024, 2, 10), 10, 10, "Novák");
  list([&](kjizd& l) {
    EXPECT_EQ(l.from()->date(), Date::ymd(2023, 6, 1)) << "the bounds come from every vehicle's trips";
    EXPECT_EQ(l.grid()->model()->rowCount(), 2);
    l.from()->setDate(Date::ymd(2024, 2, 1));
    // Setting the date from code does not narrow the rows, so the end of editing is signalled by
    // hand.
    emit l.from()->field()->editingFinished();
    EXPECT_EQ(l.grid()->model()->rowCount(), 1) << "leaving 'from' narrows too";
    entry([&](newjizda& e) {
      enter(e.field("ujeto"), "5");
      e.saveGroup()->ulozit()->click();
    });
    l.command("Přidat")->click();
    // Adding resets both bounds to the full range, even though today already lay within the
    // narrowed one. The two trips hidden or shown before and the new one make three rows.
    EXPECT_EQ(l.from()->date(), Date::ymd(2023, 6, 1));
    EXPECT_EQ(l.to()->date(), s.today());
    EXPECT_EQ(l.grid()->model()->rowCount(), 3);
    db::Table& t = firm.t("jizdy");
    EXPECT_EQ(t.date("datum"), s.today());
    // The three trips of the setup hold keys 1 to 3. The table's current row is checked as well as
    // the grid's, because the list's commands work on the table.
    EXPECT_EQ(t.number("uniklic"), Decimal(4)) << "the list stands on the new trip";
    EXPECT_EQ(l.grid()->currentIndex().row(), 2);
    EXPECT_EQ(text::trimRight(t.text("ridic")), "Dvořák") << "the first driver choice";
    // The driver choice narrows the vehicle's trips.
    l.driver()->setCurrentIndex(l.driver()->findText("Novák"));
    // Qt sends activated for a choice made by the user and not for setCurrentIndex. The new trip
    // is under the other driver, so two rows remain.
    emit l.driver()->activated(l.driver()->currentIndex());
    EXPECT_EQ(l.grid()->model()->rowCount(), 2);
    // One more narrowing is set just before closing, so the check after the list has something to
    // prove gone.
    l.tripType()->setCurrentIndex(2);
    l.command("Konec")->click();
  });
  EXPECT_FALSE(firm.t("jizdy").filter()) << "the trips' filter does not outlive the list";
}

TEST_F(LogbookTripScreens, DelInTheDateFieldDeletesTheTripForTheFullRightOnly) {
  vehicle("1AB2345", kCompany, money(600));
  trip("1AB2345", Date::ymd(2024, 1, 10), 0, 10);
  // The lower right has to come first: its pass must leave the trip in place for the second pass
  // to delete.
  for (int right : {2, 3}) {
    s.values().set("QPRU2", right);
    list([&](kjizd& l) {
      auto untouched = [&] {
        EXPECT_EQ(l.from()->date(), Date::ymd(2024, 1, 10));
        EXPECT_EQ(l.from()->field()->text(), "10.01.2024") << "the date is untouched";
      };
      if (right == 3)
        firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle)
            .whileShown(untouched);
      focus(l, l.from()->field());
      // With the cursor at the start there is a digit for Del to remove, so a key that reached the
      // field would show in its text.
      l.from()->field()->setCursorPosition(0);
      QTest::keyClick(l.from()->field(), Qt::Key_Delete);
      if (right == 2) untouched();
      l.command("Konec")->click();
    });
    EXPECT_EQ(firm.stored("jizdy", "ujeto").size(), right == 3 ? 0u : 1u) << right;
  }
}

TEST_F(LogbookTripScreens, FrequentTripsAreListedOnceAndTheirEntryChecks) {
  vehicle("1AB2345", kCompany, money(600));
  firm.add("casjizdy", {{"misto", "Praha - Brno"}, {"ujeto", 200}});
  // Leaves the entry open when the save is refused, so the caller can correct the values and save
  // again. The checks inside also hold the rule that during editing the grid is shut and no second
  // row can be started.
  auto addRoute = [](casjizdy& c, const char* route, const char* km) {
    c.addButton()->click();
    EXPECT_TRUE(c.editing());
    EXPECT_FALSE(c.grid()->isEnabled());
    EXPECT_FALSE(c.addButton()->isVisible());
    enter(c.routeField(), route);
    enter(c.kmField(), km);
    c.saveGroup()->ulozit()->click();
  };
  // Queued here but used only when "Časté jízdy" is clicked in the list below.
  frequent([&](casjizdy& c) {
    EXPECT_FALSE(c.chooseButton()->isVisible()) << "list-only mode";
    EXPECT_EQ(c.endButton()->text(), "&Konec");
    // Same route in another case and the same 200 km, so it counts as listed. The later 210 km
    // pass with the same route: a duplicate needs both to agree.
    addRoute(c, "praha - brno", "200");
    EXPECT_EQ(notices(), (std::vector<std::string>{kRouteListed}));
    EXPECT_TRUE(c.editing());
    enter(c.kmField(), "0");
    c.saveGroup()->ulozit()->click();
    EXPECT_EQ(notices(), (std::vector<std::string>{kNoFrequentKm}));
    // A negative distance is refused on leaving the field, zero only on saving. The notice is read
    // before any further save.
    enter(c.kmField(), "-5");
    EXPECT_EQ(notices(), (std::vector<std::string>{kFrequentKmBelowZero}));
    enter(c.kmField(), "210");
    c.saveGroup()->ulozit()->click();
    EXPECT_FALSE(c.editing());
    EXPECT_TRUE(notices().empty());
    // A correction saved unchanged meets no duplicate of itself.
    c.editButton()->click();
    c.saveGroup()->ulozit()->click();
    EXPECT_TRUE(notices().empty());
    EXPECT_FALSE(c.editing());
    c.addButton()->click();
    c.saveGroup()->storno()->click();
    EXPECT_FALSE(c.editing());
    c.endButton()->click();
    // Closing with the end button counts as cancelled although a row was saved, since nothing was
    // picked.
    EXPECT_TRUE(c.cancelled());
  });
  list([&](kjizd& l) {
    l.command("Časté jízdy")->click();
    l.command("Konec")->click();
  });
  // One refused and one cancelled entry leave nothing behind; only the corrected 210 km joined the
  // first row.
  EXPECT_EQ(firm.stored("casjizdy", "ujeto"), (std::vector<std::string>{"200", "210"}));
}

TEST_F(LogbookTripScreens, ThePickerFillsRouteKmAndReadingAndStornoKeepsAnAddedFrequentTrip) {
  vehicle("1AB2345", kCompany, money(600));
  trip("1AB2345", Date::ymd(2024, 1, 10), 500, 10);
  list([&](kjizd& l) {
    entry([&](newjizda& e) {
      frequent([&](casjizdy& c) {
        EXPECT_TRUE(c.chooseButton()->isVisible());
        // The list is empty, so choosing closes the picker as if cancelled and the trip's route
        // and km stay as they were.
        c.chooseButton()->click();
        EXPECT_TRUE(c.cancelled()) << "nothing to pick";
      });
      e.frequentButton()->click();
      EXPECT_EQ(e.field("misto")->text(), "");
      EXPECT_EQ(e.field("ujeto")->text(), "0");
      // Opens up only once there is a route and a distance to store.
      EXPECT_FALSE(e.addFrequentButton()->isEnabled());
      leaveDate(e);
      // The vehicle's earlier trip runs from 500 over 10 km, so the new one starts at 510.
      EXPECT_EQ(e.field("tach_pred")->text(), "510");
      enter(e.field("misto"), "Brno - Zlín");
      enter(e.field("ujeto"), "100");
      EXPECT_TRUE(e.addFrequentButton()->isEnabled());
      // Writes to the frequent trips at once, independently of the trip being edited, so it is
      // there for the picker opened next and survives the Storno at the end.
      e.addFrequentButton()->click();
      frequent([&](casjizdy& c) {
        ASSERT_EQ(c.grid()->model()->rowCount(), 1);
        c.chooseButton()->click();
        EXPECT_FALSE(c.cancelled());
      });
      // Overwritten on purpose, so the values after picking can only come from the chosen row.
      enter(e.field("misto"), "jinam");
      enter(e.field("ujeto"), "7");
      e.frequentButton()->click();
      EXPECT_EQ(e.field("misto")->text(), "Brno - Zlín");
      EXPECT_EQ(e.field("ujeto")->text(), "100");
      // The picked km run through the same sum as typed ones: 510 + 100. The total stays 0,00
      // because there is no fuel document to give a price.
      EXPECT_EQ(e.field("tach_po")->text(), "610");
      EXPECT_EQ(e.field("celkem")->text(), "0,00");
      e.saveGroup()->storno()->click();
    });
    l.command("Přidat")->click();
    l.command("Konec")->click();
  });
  EXPECT_EQ(firm.stored("jizdy", "ujeto"), (std::vector<std::string>{"10"}));
  EXPECT_EQ(firm.stored("casjizdy", "misto"), (std::vector<std::string>{"Brno - Zlín"}));
}

TEST_F(LogbookTripScreens, AListedRouteIsNotCopiedAgainFromTheList) {
  vehicle("1AB2345", kCompany, money(600));
  firm.add("jizdy", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 1, 10)}, {"misto", "Praha - Brno"},
                     {"ujeto", 200}, {"uniklic", 1}});
  // Differs from the trip's route in case alone and has the same km, so the copy must be refused
  // as a duplicate and the file keep one row.
  firm.add("casjizdy", {{"misto", "PRAHA - BRNO"}, {"ujeto", 200}});
  list([&](kjizd& l) {
    l.command("Přidat do častých jízd")->click();
    EXPECT_EQ(notices(), (std::vector<std::string>{kRouteListed}));
    l.command("Konec")->click();
  });
  EXPECT_EQ(firm.rowsInFile("casjizdy"), 1u);
}

}  // namespace

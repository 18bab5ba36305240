// The reconstruction screen and its review driven as a user would: the
// lists it starts with, the target fields, "Zjistit" and the limit warning,
// the days to skip with "Přidej den", and a run from the trips list that is
// reviewed, discarded and run again, then kept.

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "logbook/logbook_firm.h"
#include "logbook/reconstruction.h"
#include "logbook/screens/reconstruction_screens.h"
#include "logbook/screens/trip_entry_screen.h"
#include "logbook/screens/trip_list_screen.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::logbook;
using namespace obr::logbook::ui;
using obr::ui::formular;

namespace {

Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The engine sits behind a shared_ptr so that copies of the returned function go on with one
// sequence instead of each replaying it. A draw is a whole number up to 999,999,999 taken as nine
// decimals, so it lies from 0 to just below 1. The standard leaves the distribution's algorithm to
// the library, so the same seed may draw differently elsewhere, and expectations should not depend
// on single draws.
RandomSource seeded(unsigned seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] { return Decimal::fromUnits(std::uniform_int_distribution<long long>(0, 999'999'999)(*engine), 9); };
}

// Unlike setText alone, this also sends textEdited, the signal Qt keeps for the user's own typing.
// The fields that recalculate one another can therefore be driven without leaving the field;
// editingFinished is not sent.
void typeInto(QLineEdit* field, const QString& text) {
  field->setText(text);
  emit field->textEdited(text);
}

// Qt gives keyboard focus only within the active window, hence the activation first. Processing
// the events lets the focus change reach the widget that is left, where the list's own check
// hangs.
void focus(formular& f, QWidget* w) {
  f.activateWindow();
  w->setFocus();
  QApplication::processEvents();
}

// Texts come in row order, not in the order of selection, so they can be compared with a fixed
// list.
std::vector<std::string> texts(const QListWidget* l, bool selectedOnly) {
  std::vector<std::string> out;
  for (int i = 0; i < l->count(); ++i)
    if (!selectedOnly || l->item(i)->isSelected()) out.push_back(l->item(i)->text().toStdString());
  return out;
}

class LogbookReconstructionScreens : public ::testing::Test {
 protected:
  // A wait for a lock on the trips gives up after 200 ms, so a run that meets a locked row does
  // not hold the tests up for long.
  LogbookReconstructionScreens() { firm.t("jizdy").setLockTimeout(std::chrono::milliseconds(200)); }
  // Consumption is 8.00 for each vehicle, which the fuel arithmetic below relies on. The key
  // counts up, so several vehicles in one test stay distinct.
  void vehicle(const char* plate, int ownership) {
    firm.add("auta", {{"spz", plate}, {"firemni", ownership}, {"typ_stop", kPassengerCar}, {"spotreba", money(800)},
                      {"uniklic", ++keys}});
  }
  void screen(const std::string& plate, const std::function<void(rekonst&)>& drive) {
    host.script(kReconstructionScreen, [drive](formular& f) {
      auto& r = static_cast<rekonst&>(f);
      // The screen is given a factory, not a source: each call of it starts the sequence of seed 7
      // afresh. It is set before the drive, so the first run already uses it.
      r.setRandomSource([] { return seeded(7); });
      drive(r);
    });
    open_rekonst(s, host, plate);
    EXPECT_EQ(host.waiting(), 0u);
    // Together with the count of waiting scripts this closes both gaps: no script was left unused,
    // and no screen opened that the test had not foreseen.
    EXPECT_TRUE(host.unscripted.empty());
  }
  // Only queues the drive. It must be called before "Rekonstruovat" is clicked, since the review
  // opens and closes within that click.
  void review(const std::function<void(afterrek&)>& drive) {
    host.script(kReviewScreen, [drive](formular& f) { drive(static_cast<afterrek&>(f)); });
  }
  // Reading also empties the record, so each comparison sees just the notices since the previous
  // one. A notice left unread shows up in the next comparison.
  std::vector<std::string> notices() {
    auto out = firm.dialogs.notices;
    firm.dialogs.notices.clear();
    return out;
  }

  test::LogbookFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  int keys = 0;
};

TEST_F(LogbookReconstructionScreens, TheListsAndTargetFieldsOfACompanyVehicle) {
  vehicle("1AB2345", kCompany);
  firm.add("jizdy", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, 4)}, {"tach_pred", 14900}, {"tach_po", 15000},
                     {"ujeto", 100}, {"uniklic", 1}});
  screen("1AB2345", [&](rekonst& r) {
    EXPECT_EQ(r.windowTitle(), "Rekonstrukce knihy jízd - SPZ: 1AB2345    Firemní vozidlo");
    // The vehicle's one trip names no driver, so the list falls back to this entry.
    EXPECT_EQ(texts(r.drivers(), true), (std::vector<std::string>{"Neurčeno"}));
    EXPECT_EQ(texts(r.purposes(), true), (std::vector<std::string>{"Dodávka zboží", "Nabídka služeb", "Nákup materiálu",
                                                                  "Obchodní jednání", "Servis"}));
    EXPECT_EQ(texts(r.days(), true), kYearlyHolidays);
    EXPECT_TRUE(r.weekday(6)->isChecked());
    EXPECT_TRUE(r.weekday(7)->isChecked());
    EXPECT_FALSE(r.weekday(1)->isChecked());
    // Choice 1 sets the final reading, 2 the period's total and 3 the km to add. The field of the
    // choice in force is enabled and the other amounts follow from it.
    EXPECT_EQ(r.targetChoice()->value(), 1);
    EXPECT_TRUE(r.finalReading()->isEnabled());
    EXPECT_FALSE(r.toAdd()->isEnabled());
    // Taken from the trip's reading after, 15000; the final reading starts level with it, which
    // means nothing to add yet.
    EXPECT_EQ(r.currentReading()->text(), "15000");
    EXPECT_EQ(r.finalReading()->text(), "15000");
    r.from()->setDate(Date::ymd(2024, 3, 1));
    r.to()->setDate(Date::ymd(2024, 3, 31));
    r.command("Zjistit")->click();
    EXPECT_EQ(r.periodKmField()->text(), "100");
    // 15400 less the current 15000 leaves 400 to add, and with the 100 km already driven in March
    // the period comes to 500.
    typeInto(r.finalReading(), "15400");
    EXPECT_EQ(r.target(), 400);
    EXPECT_EQ(r.toAdd()->text(), "400");
    EXPECT_EQ(r.periodTotal()->text(), "500");
    // The difference would be -1000 and is held at 0.
    typeInto(r.finalReading(), "14000");
    EXPECT_EQ(r.target(), 0) << "never negative";
    r.targetChoice()->option(3)->click();
    EXPECT_TRUE(r.toAdd()->isEnabled());
    // The same sums the other way round: 15000 + 250 is the final reading and 100 + 250 the
    // period's total.
    typeInto(r.toAdd(), "250");
    EXPECT_EQ(r.finalReading()->text(), "15250");
    EXPECT_EQ(r.periodTotal()->text(), "350");
    // Deselecting every purpose and leaving the list selects its current row again.
    focus(r, r.purposes());
    // NoUpdate moves the current row without selecting it. Otherwise the list would not be empty
    // of selections when it is left, and the case would not arise.
    r.purposes()->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    r.purposes()->clearSelection();
    focus(r, r.drivers());
    EXPECT_EQ(texts(r.purposes(), true), (std::vector<std::string>{"Nákup materiálu"}));
    r.command("Označ vše")->click();
    EXPECT_EQ(texts(r.purposes(), true).size(), 5u);
    r.command("Konec")->click();
  });
}

// With a private vehicle the choice of a final reading is shut, the screen starts on the period's
// total, and the reading stays at 0 whichever of the other two amounts is typed. The vehicle has
// no trips here, so the total and the km to add are equal.
TEST_F(LogbookReconstructionScreens, APrivateVehiclesFinalReadingNeitherChoosesNorFollows) {
  vehicle("2CD0001", kPrivate);
  screen("2CD0001", [&](rekonst& r) {
    EXPECT_EQ(r.windowTitle(), "Rekonstrukce knihy jízd - SPZ: 2CD0001    Soukromé vozidlo");
    EXPECT_FALSE(r.targetChoice()->option(1)->isEnabled());
    EXPECT_EQ(r.targetChoice()->value(), 2);
    typeInto(r.periodTotal(), "300");
    EXPECT_EQ(r.toAdd()->text(), "300");
    EXPECT_EQ(r.finalReading()->text(), "0");
    r.targetChoice()->option(3)->click();
    typeInto(r.toAdd(), "120");
    EXPECT_EQ(r.finalReading()->text(), "0");
    EXPECT_EQ(r.periodTotal()->text(), "120");
    r.command("Konec")->click();
  });
}

TEST_F(LogbookReconstructionScreens, ZjistitCountsTheFuelAfterThePeriodAndTheLimitWarns) {
  vehicle("1AB2345", kCompany);
  // Dated 5 April, after the March period. The 13.00 in zblitry at 8.00 l/100 km make 162.5 km,
  // shown rounded as 163; the 40 in litry would have made 500, so the test tells the two fields
  // apart.
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 4, 5)}, {"litry", 40}, {"zblitry", money(1300)}});
  screen("1AB2345", [&](rekonst& r) {
    // Both dates are still empty. The next click has both, but in the wrong order, and gets a
    // different notice.
    r.command("Zjistit")->click();
    EXPECT_EQ(notices(), (std::vector<std::string>{kNoPeriodToCount}));
    r.from()->setDate(Date::ymd(2024, 3, 31));
    r.to()->setDate(Date::ymd(2024, 3, 1));
    r.command("Zjistit")->click();
    EXPECT_EQ(notices(), (std::vector<std::string>{kStartAfterEnd}));
    r.from()->setDate(Date::ymd(2024, 3, 1));
    r.to()->setDate(Date::ymd(2024, 3, 31));
    r.command("Zjistit")->click();
    EXPECT_EQ(r.fuelKmField()->text(), "163");
    r.targetChoice()->option(3)->click();
    typeInto(r.toAdd(), "500");
    EXPECT_TRUE(r.limitField()->isReadOnly());
    r.limitCheck()->setChecked(true);
    EXPECT_FALSE(r.limitField()->isReadOnly());
    // At 20 km a day, 500 km need 25 days, more than March has once the weekends are skipped. At
    // 25 km a day 20 days are enough, so the second limit raises no warning.
    r.limitField()->setText("20");
    emit r.limitField()->editingFinished();
    EXPECT_EQ(notices(), (std::vector<std::string>{kLimitWarning}));
    r.limitField()->setText("25");
    emit r.limitField()->editingFinished();
    EXPECT_TRUE(notices().empty()) << "25 × 22 days reach 500";
    // Switching the limit off also resets its value, so an old limit does not come back when it is
    // switched on again.
    r.limitCheck()->setChecked(false);
    EXPECT_EQ(r.limitField()->text(), "0");
    r.command("Konec")->click();
  });
}

TEST_F(LogbookReconstructionScreens, ADayAddedToSkipGetsNoTripAndTheReviewStaysAfterStorno) {
  vehicle("1AB2345", kCompany);
  firm.add("casjizdy", {{"misto", "Brno"}, {"ujeto", 10}});
  // A trip with key 0 stands for one that an earlier run wrote and nobody kept. The run below must
  // show it in the review and clear it away on Storno.
  firm.add("jizdy", {{"spz", "1AB2345"}, {"datum", Date::ymd(2025, 4, 19)}, {"ujeto", 1}, {"uniklic", 0}});
  screen("1AB2345", [&](rekonst& r) {
    host.script(kDatePopupScreen, [](formular& f) {
      auto& d = static_cast<datumek&>(f);
      d.dateControl()->setDate(Date::ymd(2025, 4, 21));
      d.buttons()->ulozit()->click();
    });
    r.command("Přidej den")->click();
    EXPECT_EQ(texts(r.days(), true).back(), "21.04.2025");
    // A script serves one opening, so the second click needs its own. It picks the same day, which
    // must be refused and leave the list at 12 entries.
    host.script(kDatePopupScreen, [](formular& f) {
      auto& d = static_cast<datumek&>(f);
      d.dateControl()->setDate(Date::ymd(2025, 4, 21));
      d.buttons()->ulozit()->click();
    });
    r.command("Přidej den")->click();
    EXPECT_EQ(notices(), (std::vector<std::string>{kDateListed}));
    EXPECT_EQ(r.days()->count(), 12);
    // Saturday 19 to Monday 21 April: a weekend and the day added.
    r.from()->setDate(Date::ymd(2025, 4, 19));
    r.to()->setDate(Date::ymd(2025, 4, 21));
    // All three days of the period are skipped, yet the run is not refused: it reaches 0 of the
    // 100 km and still opens the review.
    r.targetChoice()->option(3)->click();
    typeInto(r.toAdd(), "100");
    review([&](afterrek& a) {
      EXPECT_EQ(a.windowTitle(), "Jízdy po rekonstrukci");
      EXPECT_EQ(a.reached()->text(), "Podařilo se zrekonstruovat: 0 km");
      ASSERT_EQ(a.grid()->model()->rowCount(), 1);
      EXPECT_EQ(a.grid()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red))
          << "a keyless trip left by an earlier run";
      a.saveGroup()->storno()->click();
    });
    r.command("Rekonstruovat")->click();
    EXPECT_FALSE(r.released()) << "the screen stays after Storno, ready for another run";
    // The row is still counted in the file although its values are no longer read back, so the
    // deletion leaves it in place. A count of 1 also shows that the run itself appended nothing.
    EXPECT_EQ(firm.rowsInFile("jizdy"), 1u);
    EXPECT_TRUE(firm.stored("jizdy", "ujeto").empty()) << "the keyless trip nobody held is gone";
    r.command("Konec")->click();
  });
}

// Each click gets past one more check than the last: first no dates, then no target, then no
// weekday left, then no frequent trip to draw from. The notices are read once at the end, so their
// order is compared as well.
TEST_F(LogbookReconstructionScreens, TheChecksOfARunSpeakInTheirOrder) {
  vehicle("1AB2345", kCompany);
  screen("1AB2345", [&](rekonst& r) {
    r.command("Rekonstruovat")->click();
    r.from()->setDate(Date::ymd(2024, 3, 1));
    r.to()->setDate(Date::ymd(2024, 3, 31));
    r.command("Rekonstruovat")->click();
    r.targetChoice()->option(3)->click();
    typeInto(r.toAdd(), "100");
    for (int d = 1; d <= 7; ++d) r.weekday(d)->setChecked(true);
    r.command("Rekonstruovat")->click();
    r.weekday(1)->setChecked(false);
    r.command("Rekonstruovat")->click();
    EXPECT_EQ(notices(), (std::vector<std::string>{kNoPeriod, kNoTarget, kEveryWeekdaySkipped, kNoFrequentTrips}));
    r.command("Konec")->click();
  });
  // None of the four refused runs got as far as opening the review.
  EXPECT_EQ(host.opened, (std::vector<QString>{kReconstructionScreen}));
}

// The plate is passed as a number. The queued script would fail the test if it ran, so it stays
// waiting here and the count of waiting scripts is not checked.
TEST_F(LogbookReconstructionScreens, AReviewWithAPlateThatIsNoTextDoesNotOpen) {
  review([](afterrek&) { ADD_FAILURE() << "the review opened"; });
  EXPECT_FALSE(open_afterrek(s, host, db::Value(5), db::Value(5)));
  EXPECT_EQ(notices(), (std::vector<std::string>{kBadPlateArgument}));
}

TEST_F(LogbookReconstructionScreens, KeptFromTheTripsListTheTripsAreListedWithKeysAndTheScreenCloses) {
  vehicle("1AB2345", kCompany);
  firm.add("casjizdy", {{"misto", "Brno - Zlín"}, {"ujeto", 100}});
  firm.add("jizdy", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, 1)}, {"tach_pred", 1000}, {"tach_po", 1050},
                     {"ujeto", 50}, {"ridic", "Novák"}, {"uniklic", 1}});
  host.script(kTripListScreen, [&](formular& f) {
    auto& l = static_cast<kjizd&>(f);
    ASSERT_EQ(l.grid()->model()->rowCount(), 1);
    // The click runs the reconstruction and its review to their ends, so the next line already
    // sees the one old trip and the two kept ones.
    l.command("Rekonstrukce")->click();
    EXPECT_EQ(l.grid()->model()->rowCount(), 3) << "the list read the trips again";
    l.command("Konec")->click();
  });
  // Queued before open_kjizd, because that call returns only after the list and the screens opened
  // from it are closed.
  host.script(kReconstructionScreen, [&](formular& f) {
    auto& r = static_cast<rekonst&>(f);
    r.setRandomSource([] { return seeded(3); });
    EXPECT_EQ(texts(r.drivers(), true), (std::vector<std::string>{"Novák"}));
    r.from()->setDate(Date::ymd(2024, 3, 4));
    r.to()->setDate(Date::ymd(2024, 3, 5));
    // A company vehicle starts with the final reading as its target, so no choice is clicked. The
    // reading stands at 1050, so 250 km are wanted; trips of 100 km reach 200, and a third would
    // overshoot.
    typeInto(r.finalReading(), "1300");
    review([&](afterrek& a) {
      EXPECT_EQ(a.reached()->text(), "Podařilo se zrekonstruovat: 200 km");
      EXPECT_EQ(a.grid()->model()->rowCount(), 2);
      EXPECT_EQ(a.grid()->currentIndex().row(), 1) << "it starts at the last trip";
      a.saveGroup()->ulozit()->click();
    });
    r.command("Rekonstruovat")->click();
    // After keeping the trips the screen closes by itself, unlike after Storno.
    EXPECT_TRUE(r.released());
  });
  open_kjizd(s, host);
  // Kept trips take the keys that follow the highest one in use, here 1.
  EXPECT_EQ(firm.stored("jizdy", "uniklic"), (std::vector<std::string>{"1", "2", "3"}));
  // The readings follow on by date, whichever day was drawn first.
  std::vector<std::string> chain;
  // A workspace of its own opens the file for reading, so the check sees what was written and does
  // not move the row on which the firm's table stands.
  db::Workspace ws;
  db::Table& t = ws.open(firm.file("jizdy"), "r");
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    chain.push_back(t.date("datum").toField() + " " + t.number("tach_po").toString());
  // Rows lie in the file in the order the days were drawn. The text begins with year, month and
  // day, so sorting it puts the trips in date order: 1050, then 100 km more on each of the two
  // days.
  std::sort(chain.begin(), chain.end());
  EXPECT_EQ(chain, (std::vector<std::string>{"20240301 1050", "20240304 1150", "20240305 1250"}));
  // The new trips take their driver from the one preselected in the list, who came from the
  // existing trip.
  EXPECT_EQ(firm.stored("jizdy", "ridic"), (std::vector<std::string>{"Novák", "Novák", "Novák"}));
}

}  // namespace

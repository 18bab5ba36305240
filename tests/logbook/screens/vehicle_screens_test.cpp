// The vehicles list, the vehicle entry and the consumption proposal driven
// as a user would: the plate checks, the delete guard, Storno on a new
// vehicle, the proposal and the fuel list.

#include "logbook/screens/vehicle_screens.h"

#include <QTest>
#include <gtest/gtest.h>

#include "logbook/logbook_firm.h"
#include "logbook/vehicles.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::logbook;
using namespace obr::logbook::ui;
using obr::ui::formular;

namespace {

// setText clears the modified flag of a QLineEdit and emits no editingFinished. Both are therefore
// done by hand, and in this order: the flag set before the text would be lost again. To the screen
// this looks like a user who typed and left the field.
void enter(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setModified(true);
  emit field->editingFinished();
}

class LogbookVehicleScreens : public ::testing::Test {
 protected:
  // The script is queued before the screen is opened, because `drive` runs while open_vozidla is
  // at work. Afterwards nothing may be left waiting, so a scripted screen that was not opened
  // fails the test, and so does a screen opened without a script. The cast is unchecked: the
  // screen id and the class must belong together.
  void list(const std::function<void(vozidla&)>& drive) {
    host.script(kVehiclesScreen, [drive](formular& f) { drive(static_cast<vozidla&>(f)); });
    open_vozidla(s, host);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_TRUE(host.unscripted.empty());
  }
  // Queues a script and opens nothing. The click on the add or edit button that follows opens the
  // entry, so this has to be called before that click, once for each opening.
  void entry(const std::function<void(newvozid&)>& drive) {
    host.script(kVehicleEntryScreen, [drive](formular& f) { drive(static_cast<newvozid&>(f)); });
  }
  // The consumption defaults to 5 so that saving does not run into the question about a missing
  // consumption. The key is given by hand, which lets a test choose the number the next vehicle is
  // counted from.
  std::int64_t vehicle(const char* plate, int key, Decimal consumption = Decimal(5)) {
    return firm.add("auta", {{"spz", plate}, {"uniklic", key}, {"spotreba", consumption}, {"benzin", "Nafta"}});
  }

  test::LogbookFirm firm;
  // A reference into `firm`, which therefore has to be declared above it.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(LogbookVehicleScreens, APlateTypedInSmallLettersThatExistsIsRefused) {
  vehicle("1AB2345", 1);
  list([&](vozidla& l) {
    entry([&](newvozid& e) {
      // The whole text is set at once here, with no key events, so the duplicate has to be found
      // whatever the case of the letters.
      enter(e.field("spz"), "1ab2345");
      e.saveGroup()->ulozit()->click();
      EXPECT_FALSE(e.released());
      EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kPlateTaken}));
      // The refused save left the entry open; Storno is what closes it and returns to the list.
      e.saveGroup()->storno()->click();
    });
    l.addButton()->click();
    l.endButton()->click();
  });
  EXPECT_EQ(firm.stored("auta", "spz"), (std::vector<std::string>{"1AB2345"}));
}

TEST_F(LogbookVehicleScreens, APlateTypedKeyByKeyIsStoredInCapitals) {
  list([&](vozidla& l) {
    entry([&](newvozid& e) {
      // Key by key, as a user types: each key puts the text in capitals.
      QTest::keyClicks(e.field("spz"), "1ab2345");
      // Read before editingFinished is emitted, so the capitals can come only from handling the
      // keys and not from leaving the field.
      EXPECT_EQ(e.field("spz")->text(), QStringLiteral("1AB2345"));
      // keyClicks neither presses Enter nor moves the focus, so leaving the field is signalled by
      // hand.
      emit e.field("spz")->editingFinished();
      enter(e.field("spotreba"), "6,5");
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
      EXPECT_EQ(firm.dialogs.notices, std::vector<std::string>{});
    });
    l.addButton()->click();
    l.endButton()->click();
  });
  EXPECT_EQ(firm.stored("auta", "spz"), (std::vector<std::string>{"1AB2345"}));
}

TEST_F(LogbookVehicleScreens, AStoredPlateCannotChangeButTheOtherFieldsSave) {
  vehicle("1AB2345", 1);
  list([&](vozidla& l) {
    entry([&](newvozid& e) {
      // Two fields change before the save: the plate, which a stored vehicle must keep, and the
      // owner, which may change.
      enter(e.field("spz"), "1AB2346");
      enter(e.field("majitel"), "Novák");
      e.saveGroup()->ulozit()->click();
      EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kPlateChanged}));
      // With the stored plate put back, the second save passes. The owner was typed before the
      // refusal and is not typed again, so this also shows that a refused save keeps the other
      // fields.
      enter(e.field("spz"), "1AB2345");
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    l.editButton()->click();
    // Read after the entry has closed: the list has to show the new owner without being reopened.
    EXPECT_EQ(l.detail("majitel"), "Novák");
    l.endButton()->click();
  });
  EXPECT_EQ(firm.stored("auta", "majitel"), (std::vector<std::string>{"Novák"}));
}

TEST_F(LogbookVehicleScreens, AVehicleWithTripsCannotBeDeletedOneWithoutCan) {
  vehicle("1AB2345", 1);
  vehicle("2CD0001", 2);
  firm.add("jizdy", {{"spz", "1AB2345"}});
  // The dialogs are answered in the order they are queued here. The vehicle with a trip gets a
  // warning with OK alone; the one without gets the real question, answered Yes.
  firm.dialogs.expect(kVehicleInUse, Icon::Warning, {kOk}, kOk, kVehicleDeleteTitle);
  firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes);
  list([&](vozidla& l) {
    l.deleteButton()->click();  // the first vehicle, which has a trip
    // The table is moved directly, past the screen, so refreshForm is needed to bring the list to
    // the second vehicle before the button is clicked.
    firm.t("auta").go(2);
    l.refreshForm();
    l.deleteButton()->click();
    l.endButton()->click();
  });
  EXPECT_TRUE(firm.dialogs.done());
  EXPECT_EQ(firm.stored("auta", "spz"), (std::vector<std::string>{"1AB2345"}));
}

TEST_F(LogbookVehicleScreens, StornoOnANewVehicleLeavesNoRowAndTheNextGetsItsKey) {
  // Key 3 on a single row tells the two ways of counting apart: highest key plus one gives 4,
  // number of rows plus one would give 2.
  vehicle("1AB2345", 3);
  list([&](vozidla& l) {
    entry([&](newvozid& e) {
      enter(e.field("spz"), "2CD0001");
      e.saveGroup()->storno()->click();
    });
    l.addButton()->click();
    EXPECT_EQ(firm.t("auta").countVisible(), 1u);
    entry([&](newvozid& e) {
      // The abandoned entry has not used up a number: the key is 4 and not 5.
      EXPECT_EQ(firm.t("auta").number("uniklic"), Decimal(4));
      enter(e.field("spz"), "2CD0001");
      enter(e.field("spotreba"), "6,5");
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    l.addButton()->click();
    l.endButton()->click();
  });
  EXPECT_EQ(firm.stored("auta", "uniklic"), (std::vector<std::string>{"3", "4"}));
}

TEST_F(LogbookVehicleScreens, NoConsumptionAsksAndNoKeepsTheEntryOpen) {
  list([&](vozidla& l) {
    // The same question is expected twice, answered first No and then Yes. The first save
    // therefore leaves the entry open and the second one closes it.
    firm.dialogs.expect(kNoConsumptionQuestion, Icon::Question, {kYes, kNo}, kNo, kVehicleEntryTitle);
    firm.dialogs.expect(kNoConsumptionQuestion, Icon::Question, {kYes, kNo}, kYes, kVehicleEntryTitle);
    entry([&](newvozid& e) {
      enter(e.field("spz"), "1AB2345");
      e.saveGroup()->ulozit()->click();
      EXPECT_FALSE(e.released());
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    l.addButton()->click();
    l.endButton()->click();
  });
  EXPECT_EQ(firm.stored("auta", "spz"), (std::vector<std::string>{"1AB2345"}));
}

TEST_F(LogbookVehicleScreens, TheProposalFillsTheConsumptionAndThreeZerosLeaveIt) {
  vehicle("1AB2345", 1, Decimal::fromUnits(550, 2));
  struct Case {
    const char *a, *b, *c;
    QString expected;
  };
  // Zeros do not count in the average: 7,2 and 9,0 give 16,2 / 2 = 8,10, where dividing by three
  // would give 5,40. With three zeros there is nothing to propose and the stored 5,50 stays.
  for (const Case& c : {Case{"7,2", "0", "9,0", "8,10"}, Case{"0", "0", "0", "5,50"}}) {
    list([&](vozidla& l) {
      entry([&](newvozid& e) {
        // The third screen is scripted from inside the entry's script, before the button that
        // opens it is clicked.
        host.script(kConsumptionScreen, [&](formular& f) {
          auto& p = static_cast<spotreba&>(f);
          enter(p.at90(), c.a);
          enter(p.at110(), c.b);
          enter(p.inTown(), c.c);  // leaving the last entry closes the proposal
          EXPECT_TRUE(p.released());
        });
        e.proposalButton()->click();
        EXPECT_EQ(e.field("spotreba")->text().trimmed(), c.expected) << c.a;
        // Storno drops the proposed 8,10, so the second case starts from the stored 5,50 again.
        e.saveGroup()->storno()->click();
      });
      l.editButton()->click();
      l.endButton()->click();
    });
  }
}

TEST_F(LogbookVehicleScreens, WithoutVehiclesTheFuelsAreTheStandardOnesAndANewVehicleHasLPG) {
  list([&](vozidla& l) {
    entry([&](newvozid& e) {
      // No vehicle is stored, so the choices can come only from the standard fuels. They are
      // sorted, and the new vehicle starts with the first one.
      QStringList fuels;
      for (int i = 0; i < e.fuel()->count(); ++i) fuels << e.fuel()->itemText(i);
      EXPECT_EQ(fuels, (QStringList{"LPG", "Nafta", "Natural", "Speciál", "Super"}));
      EXPECT_EQ(e.fuel()->currentText(), "LPG");
      EXPECT_EQ(e.ownership()->currentText(), "Soukromé");
      EXPECT_EQ(e.kind()->currentText(), "Osobní");
      e.saveGroup()->storno()->click();
    });
    l.addButton()->click();
    l.endButton()->click();
  });
}

TEST_F(LogbookVehicleScreens, ATypedFuelJoinsTheListAndAnEmptyOneIsRefused) {
  list([&](vozidla& l) {
    entry([&](newvozid& e) {
      // setEditText does not emit editingFinished, so the signal of the combo box's line edit is
      // emitted by hand, as in enter().
      e.fuel()->setEditText(QString());
      emit e.fuel()->lineEdit()->editingFinished();
      EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kNoFuel}));
      e.fuel()->setEditText(QStringLiteral("Elektro"));
      emit e.fuel()->lineEdit()->editingFinished();
      // A typed fuel is put in its sorted place and not at the end: Elektro comes before LPG.
      EXPECT_EQ(e.fuel()->itemText(0), "Elektro");
      EXPECT_EQ(e.fuel()->currentText(), "Elektro");
      enter(e.field("spz"), "1AB2345");
      enter(e.field("spotreba"), "5");
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    l.addButton()->click();
    EXPECT_EQ(l.detail("benzin"), "Elektro");
    l.endButton()->click();
  });
  EXPECT_EQ(firm.stored("auta", "benzin"), (std::vector<std::string>{"Elektro"}));
}

TEST_F(LogbookVehicleScreens, NegativeValuesAreRefusedFieldByField) {
  vehicle("1AB2345", 1);
  list([&](vozidla& l) {
    entry([&](newvozid& e) {
      enter(e.field("obsah"), "-1");
      enter(e.field("kontkm"), "-5");
      // Compared before the save is clicked, so both notices come from leaving the fields, in the
      // order they were left.
      EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kNegativeCapacity, kNegativeKm}));
      // The notices alone do not settle the matter: as long as the negative values stand, saving
      // does not close the entry.
      e.saveGroup()->ulozit()->click();
      EXPECT_FALSE(e.released());
      e.saveGroup()->storno()->click();
    });
    l.editButton()->click();
    l.endButton()->click();
  });
  // vehicle() sets no capacity, so 0 here means that the refused -1 did not reach the table.
  EXPECT_EQ(firm.stored("auta", "obsah"), (std::vector<std::string>{"0"}));
}

}  // namespace

// The compensation rates list and its entry: the first kind shown, a new
// row of the kind shown, the date and rate checks, Storno.

#include "logbook/screens/rate_screens.h"

#include <QTest>
#include <gtest/gtest.h>

#include "logbook/logbook_firm.h"
#include "logbook/rates.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::logbook;
using namespace obr::logbook::ui;
using obr::ui::formular;

namespace {

// Qt's setText clears the modified flag and does not emit editingFinished, so the flag is set
// after the text and the signal is sent by hand. With the order reversed the field would look
// untouched to a handler that asks isModified.
void enter(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setModified(true);
  emit field->editingFinished();
}

class LogbookRateScreens : public ::testing::Test {
 protected:
  // The script has to be queued before open_nahrada, which returns once the drive has closed the
  // list with its end button. A count of zero waiting scripts then proves that the drive ran, so a
  // list that failed to open cannot pass unnoticed.
  void list(const std::function<void(nahrada&)>& drive) {
    host.script(kRatesScreen, [drive](formular& f) { drive(static_cast<nahrada&>(f)); });
    open_nahrada(s, host);
    EXPECT_EQ(host.waiting(), 0u);
  }
  test::LogbookFirm firm;
  // A reference into firm, so firm must stay declared above it.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(LogbookRateScreens, TheListOpensOnSingleTrackVehiclesAndShowsAKindsRows) {
  firm.add("ceny", {{"nahrada", "Osobní"}, {"datum", Date::ymd(2024, 1, 1)}, {"nova_cena", 5}});
  firm.add("ceny", {{"nahrada", "Jednostopé"}, {"datum", Date::ymd(2024, 1, 1)}, {"nova_cena", 2}});
  list([&](nahrada& l) {
    EXPECT_EQ(l.kind()->currentText(), "Jednostopé");
    EXPECT_EQ(firm.t("ceny").countVisible(), 1u);
    l.kind()->setCurrentIndex(1);
    EXPECT_EQ(text::trimRight(firm.t("ceny").text("nahrada")), "Osobní");
    l.endButton()->click();
  });
  EXPECT_FALSE(firm.t("ceny").filter()) << "the list's narrowing is gone";
}

TEST_F(LogbookRateScreens, AnEmptyDateAndANegativeRateAreRefusedAndZeroIsAccepted) {
  list([&](nahrada& l) {
    l.kind()->setCurrentIndex(2);
    // Queued before the add button is clicked, because the click runs the entry to its end before
    // it returns.
    host.script(kRateEntryScreen, [&](formular& f) {
      auto& e = static_cast<newnahr&>(f);
      EXPECT_EQ(e.date()->date(), Date::ymd(2024, 3, 15));
      e.date()->setDate(Date());
      e.saveGroup()->ulozit()->click();
      EXPECT_FALSE(e.released());
      e.date()->setDate(Date::ymd(2024, 7, 1));
      enter(e.rate(), "-1");
      e.saveGroup()->ulozit()->click();
      EXPECT_FALSE(e.released());
      // The empty date is reported once, by the save. The rate of -1 is reported twice, between
      // leaving the field and saving.
      EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kNoRateDate, kNegativeRate, kNegativeRate}));
      enter(e.rate(), "0");
      e.saveGroup()->ulozit()->click();
      EXPECT_TRUE(e.released());
    });
    l.addButton()->click();
    l.endButton()->click();
  });
  // The new row takes its kind from index 2 of the list's choice; the entry is never told it.
  EXPECT_EQ(firm.stored("ceny", "nahrada"), (std::vector<std::string>{"Nákladní"}));
  EXPECT_EQ(firm.stored("ceny", "nova_cena"), (std::vector<std::string>{"0"}));
}

TEST_F(LogbookRateScreens, StornoOnANewRateLeavesNoRow) {
  list([&](nahrada& l) {
    host.script(kRateEntryScreen, [&](formular& f) {
      enter(static_cast<newnahr&>(f).rate(), "4,20");
      static_cast<newnahr&>(f).saveGroup()->storno()->click();
    });
    l.addButton()->click();
    l.endButton()->click();
  });
  EXPECT_EQ(firm.rowsInFile("ceny"), 0u);
}

}  // namespace

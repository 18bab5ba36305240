// The VAT period dialog: its defaults, the dates it rebuilds as the user
// moves through it, and what it leaves for the computation.
#include "vat/screens/period_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>

#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "vat/vat_firm.h"

using namespace obr;
using namespace obr::vat::ui;
using obr::ui::formular;

namespace {

// Opens the VAT period dialog through the scripted host and checks the dates it rebuilds and the
// shared values it leaves behind. The constructor sets the session values and fixes the clock;
// each test then scripts a handler that plays the user while open_eipddph17 runs. The dates are
// rebuilt as focus moves between fields, so the handlers move real focus with the helpers instead
// of only setting values. What the dialog hands on is read from the session after it has closed.
class PeriodDialog : public ::testing::Test {
 protected:
  PeriodDialog() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qqrok", std::string("25"));
    // 8500 units with four decimals is 0.8500, the text the coefficient field must show.
    v.set("qdphkoef", Decimal::fromUnits(8500, 4));
    // On 10 January 2025 the month before is December 2024, so the default period also has to step
    // back a year.
    firm.clock.set(DateTime(Date::ymd(2025, 1, 10), 9, 0, 0));
    firm.add("bloky", {{{"blok", "A"}, {"nazblok", "Faktury A"}}, {{"blok", "U"}, {"nazblok", "EU"}}});
  }

  // Handling the pending events lets the handlers for leaving and entering a field run before the
  // test goes on. A failed ASSERT returns from this helper only, not from the test.
  static void focus(formular& f, QWidget* w) {
    f.activateWindow();
    w->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w);
  }
  // Types a whole value into a field.
  static void type(formular& f, QLineEdit* field, const QString& text) {
    focus(f, field);
    field->selectAll();
    // Typing an empty text sends no keys and would leave the selected value in place, so clearing
    // needs the Delete key.
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  // Picks the line of a value in a list as a click on it does.
  static void pick(obr::ui::obcombo* list, const QString& value) {
    ASSERT_TRUE(list->setValue(value));
    // Qt emits activated only for a user's choice, not when the code changes the index, so the
    // signal is sent by hand.
    emit list->activated(list->currentIndex());
  }
  static QString shown(eipddph17& d) { return d.fromField()->text() + "-" + d.toField()->text(); }

  test::VatFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(PeriodDialog, OpensOnTheMonthBeforeTodayAndRebuildsTheDatesAsTheUserMoves) {
  s.values().set("qfirma", std::string("Pokusná firma"));
  host.script("eipddph17", [&](formular& f) {
    auto& d = static_cast<eipddph17&>(f);
    EXPECT_EQ(f.windowTitle(), kPeriodTitle + "Pokusná firma 25");
    EXPECT_EQ(d.kindOptions()->value(), 2);
    EXPECT_EQ(d.numberBox()->value(), 12);
    EXPECT_EQ(d.numberBox()->maximum(), 12);
    EXPECT_EQ(shown(d), "01.12.2024-31.12.2024");
    EXPECT_FALSE(d.blockList()->isEnabled());
    EXPECT_TRUE(d.centreList()->isEnabled());
    EXPECT_EQ(d.coefficientField()->text(), "0.8500");
    EXPECT_EQ(s.values().number("qdrdatum"), Decimal(2));
    EXPECT_EQ(s.values().date("qdatum"), Date::ymd(2025, 1, 10));

    // Month 2 of a leap year.
    focus(f, d.numberBox());
    d.numberBox()->setValue(2);
    focus(f, d.fromField());
    EXPECT_EQ(shown(d), "01.02.2024-29.02.2024");

    // Month 7, then the quarter kind: quarter 4.
    focus(f, d.numberBox());
    d.numberBox()->setValue(7);
    focus(f, d.kindOptions()->option(1));
    // The number box still holds 7 when the kind changes. Quarters end at 4, so 7 becomes 4 and
    // the dates become October to December.
    d.kindOptions()->option(1)->click();
    focus(f, d.fromField());
    EXPECT_EQ(d.numberBox()->value(), 4);
    EXPECT_EQ(d.numberBox()->maximum(), 4);
    EXPECT_EQ(shown(d), "01.10.2024-31.12.2024");
    EXPECT_EQ(s.values().number("qplatce"), Decimal(1));
    EXPECT_EQ(s.values().number("qobdob"), Decimal(4));

    // Month 3, a typed start.
    focus(f, d.kindOptions()->option(2));
    d.kindOptions()->option(2)->click();
    focus(f, d.numberBox());
    d.numberBox()->setValue(3);
    // A typed start is kept and only the end follows the month: 15 March stays and the end is 31
    // March. qdatum, which held today's date at opening, now takes the typed start.
    type(f, d.fromField(), "15.03.2024");
    focus(f, d.toField());
    EXPECT_EQ(shown(d), "15.03.2024-31.03.2024");
    EXPECT_EQ(s.values().date("qdatum"), Date::ymd(2024, 3, 15));

    // The free kind with a typed start, then a typed end that stays.
    focus(f, d.kindOptions()->option(3));
    d.kindOptions()->option(3)->click();
    type(f, d.fromField(), "01.04.2024");
    focus(f, d.toField());
    // In the free kind, leaving the start moves the end to 31 December 2024. An end typed after
    // that is no longer replaced.
    EXPECT_EQ(shown(d), "01.04.2024-31.12.2024");
    type(f, d.toField(), "30.06.2024");
    focus(f, d.okButton());
    EXPECT_EQ(shown(d), "01.04.2024-30.06.2024");
    d.okButton()->click();
  });
  // Preset to the opposite value, so that finding it true afterwards proves the dialog set it.
  s.values().set("OpakVyber", false);
  EXPECT_EQ(open_eipddph17(s, host), QDialog::Accepted);
  EXPECT_TRUE(s.values().logical("OpakVyber"));
  EXPECT_EQ(s.values().number("qplatce"), Decimal(3));
  EXPECT_EQ(s.values().date("datod"), Date::ymd(2024, 4, 1));
  EXPECT_EQ(s.values().date("datdo"), Date::ymd(2024, 6, 30));
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(PeriodDialog, OkRefusesAMissingDateAndAStartAfterTheEnd) {
  // Both messages are queued in the order in which the two refused clicks of OK will raise them.
  firm.dialogs.expect(vat::kMissingDate, Icon::Information, {"OK"}, "OK", kInfoTitle);
  firm.dialogs.expect(vat::kStartAfterEnd, Icon::Information, {"OK"}, "OK", kInfoTitle);
  host.script("eipddph17", [&](formular& f) {
    auto& d = static_cast<eipddph17&>(f);
    type(f, d.toField(), "");
    d.okButton()->click();
    EXPECT_FALSE(f.released());
    // The free kind lets both dates be typed independently. The start of 1 February 2025 is one
    // day after the end, the smallest gap that must be refused.
    d.kindOptions()->option(3)->click();
    type(f, d.fromField(), "01.02.2025");
    type(f, d.toField(), "31.01.2025");
    d.okButton()->click();
    EXPECT_FALSE(f.released());
    // Going back closes the dialog even though its dates are still invalid.
    d.backButton()->click();
  });
  s.values().set("VyberNav", false);
  EXPECT_EQ(open_eipddph17(s, host), QDialog::Rejected);
  EXPECT_TRUE(s.values().logical("VyberNav"));
  EXPECT_TRUE(s.values().logical("OpakVyber"));
}

TEST_F(PeriodDialog, AllBlocksForgetsTheBlockPickedAndReopeningStartsBlank) {
  s.values().set("qdrblok", 2);
  host.script("eipddph17", [&](formular& f) {
    auto& d = static_cast<eipddph17&>(f);
    // The option chosen last stays, the list starts disabled and blank.
    EXPECT_EQ(d.blockOptions()->value(), 2);
    EXPECT_FALSE(d.blockList()->isEnabled());
    EXPECT_EQ(s.values().text("qblok"), " ");
    d.blockOptions()->option(2)->click();
    EXPECT_TRUE(d.blockList()->isEnabled());
    pick(d.blockList(), "U");
    EXPECT_EQ(text::trim(s.values().text("qblok")), "U");
    // Switching to all blocks has to blank qblok as well as disable the list; otherwise the block
    // U would still be there for the computation.
    d.blockOptions()->option(1)->click();
    EXPECT_FALSE(d.blockList()->isEnabled());
    EXPECT_EQ(text::trim(s.values().text("qblok")), "");
    EXPECT_EQ(s.values().number("qdrblok"), Decimal(1));
    d.blockOptions()->option(2)->click();
    pick(d.blockList(), "A");
    d.okButton()->click();
  });
  open_eipddph17(s, host);
  EXPECT_EQ(text::trim(s.values().text("qblok")), "A");
  EXPECT_EQ(s.values().number("qdrblok"), Decimal(2));
}

}  // namespace

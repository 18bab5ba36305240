// The bound choice controls, the entry field's refusal of text that is no
// value of its kind, and the note of the focused control that the error
// handler reports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>

#include "runtime/dialogs.h"

#include "runtime/screens/buttons.h"
#include "runtime/screens/inputs.h"
#include "screen_fixture.h"

using namespace obr;
using namespace obr::ui;

namespace {

// Adds nothing of its own; the session, host and dialogs used below are inherited from
// test::ScreenTest.
class Controls : public test::ScreenTest {};

// Options are numbered from 1, so option(2) is "Vydané". A group with no binding reports 1, and
// one bound to qtyp takes over the 3 stored there as soon as bind runs. One click must both emit
// chosen and write the number back.
TEST_F(Controls, OptionGroupStartsOnTheFirstAndWritesTheChosenNumber) {
  oboptions plain(nullptr, "opgTyp", {"Přijaté", "Vydané", "Obě"});
  EXPECT_EQ(plain.value(), 1);

  session.values().set("qtyp", 3);
  oboptions bound(nullptr, "opgTyp", {"Přijaté", "Vydané", "Obě"});
  bound.bind(bindValue(session.values(), "qtyp"));
  EXPECT_EQ(bound.value(), 3);
  int chosen = 0;
  QObject::connect(&bound, &oboptions::chosen, [&](int n) { chosen = n; });
  bound.option(2)->click();
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(session.values().number("qtyp"), Decimal(2));
}

// Two boxes get the same click but hold different kinds of value: the number 0 must become 1, and
// the logical false must become true.
TEST_F(Controls, CheckBoxKeepsTheKindOfItsValue) {
  session.values().set("qnum", 0);
  session.values().set("qlog", false);
  obcheck number(nullptr, "chkNum", "Číslem");
  obcheck logical(nullptr, "chkLog", "Logicky");
  number.bind(bindValue(session.values(), "qnum"));
  logical.bind(bindValue(session.values(), "qlog"));
  number.click();
  logical.click();
  EXPECT_EQ(session.values().get("qnum"), db::Value(1));
  EXPECT_EQ(session.values().get("qlog"), db::Value(true));
  // Changed behind the box's back while it is still ticked; refreshFromSource has to read the 0
  // and clear the tick.
  session.values().set("qnum", 0);
  number.refreshFromSource();
  EXPECT_FALSE(number.isChecked());
}

// bindNumberFlag, unlike bindValue, does not follow the kind already stored: qflag starts as a
// logical false, yet the clicks leave 1 and then 0.
TEST_F(Controls, NumberFlagIsStoredAsOneOrZeroEvenOverALogical) {
  session.values().set("qflag", false);
  obcheck box(nullptr, "chkFlag", "Příznak");
  box.bind(bindNumberFlag(session.values(), "qflag"));
  EXPECT_FALSE(box.isChecked());
  box.click();
  EXPECT_EQ(session.values().get("qflag"), db::Value(1));
  box.click();
  EXPECT_EQ(session.values().get("qflag"), db::Value(0));
  // The second click left the box clear, so the tick expected below can only come from reading
  // this 1.
  session.values().set("qflag", 1);
  box.refreshFromSource();
  EXPECT_TRUE(box.isChecked());
}

TEST_F(Controls, TextThatIsNoValueIsRefusedKeptWithTheFocusAndNotStored) {
  db::Table& t = session.data().cursor("doklad", {{"datum", db::FieldType::Date},
                                                  {"castka", db::FieldType::Numeric, 12, 2},
                                                  {"popis", db::FieldType::Character, 20}});
  t.appendBlank();
  t.set("datum", Date::ymd(2026, 2, 10));
  t.set("castka", Decimal(5));
  test::TestScreen form(session, host, "frmDoklad");
  auto* datum = form.add(new get(&form, "txtDatum"));
  auto* castka = form.add(new get(&form, "txtCastka"));
  auto* popis = form.add(new get(&form, "txtPopis"));
  datum->bind(bindField(t, "datum"));
  castka->bind(bindField(t, "castka"));
  popis->bind(bindField(t, "popis"));
  // The expected messages are queued before the form opens, in the order the script provokes them:
  // the date twice, then the lone minus sign.
  dialogs.expect(kNotADate + "31.02.2026", Icon::Information, {kOk}, kOk);
  dialogs.expect(kNotADate + "31.02.2026", Icon::Information, {kOk}, kOk);  // left again as it was
  dialogs.expect(kNotANumber + "-", Icon::Information, {kOk}, kOk);
  host.script("frmDoklad", [&](formular& f) {
    // Qt gives the keyboard focus only within the active window, and every focusWidget check below
    // depends on that.
    f.activateWindow();
    // Types into the field over what it shows and moves on to the text field.
    auto enter = [&](get* field, const char* typed) {
      field->setFocus();
      QApplication::processEvents();
      field->selectAll();
      QTest::keyClicks(field, QString::fromUtf8(typed));
      popis->setFocus();
      // The second round gives anything queued during the first a turn before the focus is
      // checked.
      QApplication::processEvents();
      QApplication::processEvents();
    };
    enter(datum, "31.02.2026");
    EXPECT_EQ(QApplication::focusWidget(), datum);
    EXPECT_EQ(datum->text(), "31.02.2026");
    EXPECT_TRUE(datum->inputRefused());
    EXPECT_EQ(t.date("datum"), Date::ymd(2026, 2, 10));
    // Nothing is retyped here. Leaving the field with the same refused text must use up the second
    // expected message and put the focus back on the date.
    popis->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), datum);
    enter(datum, "28.02.2026");
    EXPECT_EQ(QApplication::focusWidget(), popis);
    EXPECT_FALSE(datum->inputRefused());
    EXPECT_EQ(t.date("datum"), Date::ymd(2026, 2, 28));

    // Letters cannot be typed into an amount at all.
    const QString before = castka->text();
    // The letters are dropped even though the whole text is selected, so the old amount stays, the
    // field is left without a message and 5 remains stored.
    enter(castka, "abc");
    EXPECT_EQ(castka->text(), before);
    EXPECT_EQ(QApplication::focusWidget(), popis);
    EXPECT_EQ(t.number("castka"), Decimal(5));
    // A minus sign can be typed, as a negative amount starts with it, but alone it is no number
    // and is refused on leaving.
    enter(castka, "-");
    EXPECT_EQ(QApplication::focusWidget(), castka);
    EXPECT_EQ(t.number("castka"), Decimal(5));
    // Czech notation, with a blank between thousands and a decimal comma: 1 234,50 is stored as
    // 123450 units with two decimal places.
    enter(castka, "1 234,50");
    EXPECT_EQ(QApplication::focusWidget(), popis);
    EXPECT_EQ(t.number("castka"), Decimal::fromUnits(123450, 2));
    f.release();
  });
  host.open(form);
  // Two refusals of the date and one of the minus sign; the valid entries and the letters asked
  // nothing.
  EXPECT_EQ(dialogs.asked.size(), 3u);
}

// An entry field is noted by its name, but the print button by "Tisk" rather than by its name
// cmdTisk.
TEST_F(Controls, FocusedControlIsNotedOnItsForm) {
  test::TestScreen form(session, host, "frmPoznamka");
  auto* field = form.add(new get(&form, "txtPopis"));
  auto* tisk = form.add(new buttontisk(session, &form, "cmdTisk"));
  host.script("frmPoznamka", [&](formular& f) {
    f.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(f.comment(), "txtPopis");
    tisk->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tisk);
    EXPECT_EQ(f.comment(), "Tisk");
    f.release();
  });
  host.open(form);
}

}  // namespace

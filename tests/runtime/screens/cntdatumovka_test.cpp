// The date control: day steps by button and key, the limits, typing, and
// the calendar.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "runtime/dialogs.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/inputs.h"
#include "screen_fixture.h"

using namespace obr;
using namespace obr::ui;

namespace {

class DateControl : public test::ScreenTest {
 protected:
  DateControl() {
    entry.appendBlank();
    datum.bind(bindField(entry, "datum"));
  }
  db::Table& entry = session.data().cursor("zapis", {{"datum", db::FieldType::Date}});
  cntdatumovka datum{session, nullptr, "cntDatum"};
};

TEST_F(DateControl, StepsByButtonAndKeyWithinTheLimits) {
  const Date today = clock.today();
  EXPECT_EQ(datum.field()->displayText(), "  .  .    ");
  datum.forward()->click();  // an empty date becomes today
  EXPECT_EQ(entry.date("datum"), today);
  datum.forward()->click();
  EXPECT_EQ(entry.date("datum"), today.addDays(1));
  datum.back()->click();
  datum.back()->click();
  EXPECT_EQ(entry.date("datum"), today.addDays(-1));
  EXPECT_EQ(datum.field()->text(), QString::fromStdString(today.addDays(-1).format()));

  QTest::keyClick(datum.forward(), Qt::Key_Up);
  QTest::keyClick(datum.back(), Qt::Key_Up);
  EXPECT_EQ(entry.date("datum"), today.addDays(1));
  QTest::keyClick(datum.back(), Qt::Key_Down);
  EXPECT_EQ(entry.date("datum"), today);

  datum.setDate(Date::ymd(9999, 12, 31));
  datum.forward()->click();
  EXPECT_EQ(entry.date("datum"), Date::ymd(9999, 12, 31));
  datum.setDate(Date::ymd(100, 1, 1));
  datum.back()->click();
  EXPECT_EQ(entry.date("datum"), Date::ymd(100, 1, 1));

  // Held down, the step buttons repeat every 200 ms.
  for (QPushButton* b : {datum.forward(), datum.back()}) {
    EXPECT_TRUE(b->autoRepeat());
    EXPECT_EQ(b->autoRepeatInterval(), 200);
  }
}

TEST_F(DateControl, TypedDateIsTakenAndNonsenseIsNot) {
  datum.setDate(Date::ymd(2024, 5, 1));
  datum.field()->selectAll();
  QTest::keyClicks(datum.field(), "02062024");
  emit datum.field()->editingFinished();
  EXPECT_EQ(entry.date("datum"), Date::ymd(2024, 6, 2));

  // No calendar date: said so, kept as typed for the user to mend, nothing stored.
  dialogs.expect(kNotADate + "31.02.2024", Icon::Information, {kOk}, kOk);
  datum.field()->selectAll();
  QTest::keyClicks(datum.field(), "31022024");
  emit datum.field()->editingFinished();
  EXPECT_EQ(entry.date("datum"), Date::ymd(2024, 6, 2));
  EXPECT_EQ(datum.field()->text(), "31.02.2024");
  EXPECT_EQ(dialogs.asked.size(), 1u);

  datum.field()->selectAll();
  QTest::keyClicks(datum.field(), "01010050");  // before 01.01.0100
  emit datum.field()->editingFinished();
  EXPECT_EQ(entry.date("datum"), Date::ymd(2024, 6, 2));
}

// Left a second time as it was, refused text is refused again: else the
// screen's OK would go on with the date shown before it.
TEST_F(DateControl, RefusedTextLeftAgainUnchangedIsRefusedAgain) {
  entry.set("datum", Date::ymd(2026, 1, 1));
  test::TestScreen form(session, host, "frmObdobi");
  auto* od = form.add(new cntdatumovka(session, &form, "cntDatod"));
  auto* popis = form.add(new get(&form, "txtPopis"));
  od->bind(bindField(entry, "datum"));
  dialogs.expect(kNotADate + "31.02.2026", Icon::Information, {kOk}, kOk);
  dialogs.expect(kNotADate + "31.02.2026", Icon::Information, {kOk}, kOk);  // left again as it was
  host.script("frmObdobi", [&](formular& f) {
    f.activateWindow();
    auto leave = [&] {
      popis->setFocus();
      QApplication::processEvents();
      QApplication::processEvents();
    };
    od->field()->setFocus();
    QApplication::processEvents();
    od->field()->selectAll();
    QTest::keyClicks(od->field(), "31022026");
    leave();
    EXPECT_TRUE(od->inputRefused());
    EXPECT_EQ(QApplication::focusWidget(), od->field());
    leave();
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), od->field());
    EXPECT_EQ(entry.date("datum"), Date::ymd(2026, 1, 1));

    // Mended, it is taken and the field lets the focus go.
    od->field()->selectAll();
    QTest::keyClicks(od->field(), "28022026");
    leave();
    EXPECT_FALSE(od->inputRefused());
    EXPECT_EQ(QApplication::focusWidget(), popis);
    EXPECT_EQ(entry.date("datum"), Date::ymd(2026, 2, 28));
    f.release();
  });
  host.open(form);
  EXPECT_EQ(dialogs.asked.size(), 2u);
}

TEST_F(DateControl, CalendarOpensOnTodayForAnEmptyDateAndGivesTheDate) {
  dialogs.calendarAnswers = {Date::ymd(2024, 12, 24), std::nullopt};
  datum.calendarButton()->click();
  EXPECT_EQ(dialogs.calendarAsks.at(0), clock.today());
  EXPECT_EQ(entry.date("datum"), Date::ymd(2024, 12, 24));
  EXPECT_FALSE(datum.calendarOpen());
  datum.calendarButton()->click();  // left without a date: nothing changes
  EXPECT_EQ(dialogs.calendarAsks.at(1), Date::ymd(2024, 12, 24));
  EXPECT_EQ(entry.date("datum"), Date::ymd(2024, 12, 24));
}

TEST_F(DateControl, RefreshShowsTheBoundValueAndGetIsBlueWhileFocused) {
  entry.set("datum", Date::ymd(2023, 1, 31));
  datum.refreshFromSource();
  EXPECT_EQ(datum.date(), Date::ymd(2023, 1, 31));

  get field(nullptr, "txtPoznamka");
  session.values().set("qpozn", std::string("první"));
  field.bind(bindValue(session.values(), "qpozn"));
  EXPECT_EQ(field.text(), "první");
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(&field, &in);
  EXPECT_EQ(field.palette().color(QPalette::Active, QPalette::Base), get::focusColour());
  // A second focus-in without a focus-out between (the window activated over a
  // focused field) must not make the blue the field's own colour.
  QFocusEvent again(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(&field, &again);
  field.setText("druhá");  // as typed
  field.setModified(true);
  emit field.editingFinished();
  EXPECT_EQ(session.values().text("qpozn"), "druhá");
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&field, &out);
  EXPECT_NE(field.palette().color(QPalette::Active, QPalette::Base), get::focusColour());
}

}  // namespace

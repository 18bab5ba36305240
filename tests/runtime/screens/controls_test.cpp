// The bound choice controls and the note of the focused control that the
// error handler reports.
#include <gtest/gtest.h>

#include <QApplication>

#include "runtime/screens/buttons.h"
#include "runtime/screens/inputs.h"
#include "screen_fixture.h"

using namespace obr;
using namespace obr::ui;

namespace {

class Controls : public test::ScreenTest {};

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
  session.values().set("qnum", 0);
  number.refreshFromSource();
  EXPECT_FALSE(number.isChecked());
}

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

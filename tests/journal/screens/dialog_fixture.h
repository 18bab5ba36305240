#pragma once
// What the tests of the journal's small dialogs share: a firm folder with
// its tables open, a scripted screen host, and typing into fields and
// leaving them as a user does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "journal/posting_firm.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/screen_host.h"

namespace obr::test {

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("quloha", std::string("Podvojné účetnictví"));
    v.set("qloginjm", std::string("NOVAK"));
  }

  // Gives the field the focus as a click into it would.
  static void focus(ui::formular& f, QWidget* w) {
    f.activateWindow();
    w->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w);
  }
  // Types into the field from its start, over what it shows or replacing all of it.
  static void type(ui::formular& f, QLineEdit* field, const QString& text, bool replaceAll = true) {
    focus(f, field);
    if (replaceAll)
      field->selectAll();
    else
      field->home(false);
    QTest::keyClicks(field, text);
  }
  // Enters a whole value into a field and leaves it, without the focus.
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  // Leaves the focused field for another control.
  static void leaveFor(ui::formular& f, QWidget* next) { focus(f, next); }

  PostingFirm firm;
  Session& s = firm.s;
  ui::ScriptedScreenHost host;
};

}  // namespace obr::test

#pragma once
// What the payment screens' tests share: the payment firm with a user of
// full rights, a scripted screen host, and typing into fields as a user does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "payments/payment_firm.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/screen_host.h"

namespace obr::test {

class PaymentScreenTest : public ::testing::Test {
 protected:
  PaymentScreenTest() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("quloha", std::string("Podvojné účetnictví"));
    v.set("qfirma", std::string("Pokusná firma s.r.o. "));
    v.set("qqrok", std::string("24"));
  }

  // Types into the field, replacing what it shows, and stays in it.
  static void type(ui::formular& f, QLineEdit* field, const QString& text) {
    f.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  PaymentFirm firm;
  Session& s = firm.s;
  ScriptedDialogs& dialogs = firm.dialogs;
  ui::ScriptedScreenHost host;
};

}  // namespace obr::test

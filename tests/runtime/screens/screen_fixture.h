#pragma once
// What the screen tests share: a session with scripted dialogs and a fixed
// clock, a scripted screen host, a plain test screen and a small buffered
// table of partners.

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <functional>

#include "runtime/screens/formular.h"
#include "runtime/screens/screen_host.h"
#include "runtime/session.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"

namespace obr::test {

// A screen whose init() runs what the test gives it.
class TestScreen : public ui::formular {
 public:
  TestScreen(Session& s, ui::ScreenHost& h, const QString& name) : formular(s, h, name) {
    new QVBoxLayout(this);
  }
  template <typename W>
  W* add(W* w) {
    layout()->addWidget(w);
    return w;
  }
  std::function<void()> onInit;

 protected:
  void init() override {
    if (onInit) onInit();
  }
};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    session.values().set("QPRU2", 3);
    session.values().set("qmutace", std::string("C"));
    session.values().set("quloha", std::string("Podvojné účetnictví"));
    session.values().set("qloginjm", std::string("NOVAK"));
  }

  // A buffered table of partners with rows cislo 1..n, nazev "Firma <n>".
  db::Table& partners(int n, const std::string& alias = "adresy") {
    db::Table& t = session.data().cursor(alias, {{"cislo", db::FieldType::Numeric, 6},
                                                {"nazev", db::FieldType::Character, 30},
                                                {"chglogin", db::FieldType::Character, 10},
                                                {"chgtime", db::FieldType::DateTime}});
    t.setBuffered(true);
    for (int i = 1; i <= n; ++i) {
      t.appendBlank();
      t.set("cislo", i);
      t.set("nazev", "Firma " + std::to_string(i));
    }
    EXPECT_TRUE(t.commit().ok);
    t.goTop();
    return t;
  }

  static std::string nazev(const db::Table& t) { return std::string(text::trimRight(t.text("nazev"))); }

  ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  Session session{{.clock = &clock, .dialogs = &dialogs}};
  ui::ScriptedScreenHost host;
};

}  // namespace obr::test

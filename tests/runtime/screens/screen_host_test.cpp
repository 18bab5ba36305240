// The stack of screens: a screen opens another, which returns values to it
// through shared values; a scripted host drives both.
#include <gtest/gtest.h>

#include "runtime/screens/buttons.h"
#include "runtime/screens/inputs.h"
#include "screen_fixture.h"

using namespace obr;
using namespace obr::ui;

namespace {

// A list screen whose "Hledat" opens its conditions dialog and keeps what the
// dialog left in `qhledej`.
class ListScreen : public test::TestScreen {
 public:
  ListScreen(Session& s, ScreenHost& h) : TestScreen(s, h, "frmSeznam") {
    hledej = add(new buttonhledej(s, this, "cmdHledej"));
    add(new buttonkonec(s, this, "cmdKonec"));
    hledej->setAction([this] {
      test::TestScreen conditions(session(), this->host(), "frmPodminky");
      auto* text = conditions.add(new get(&conditions, "txtHledej"));
      text->bind(bindValue(session().values(), "qhledej"));
      conditions.add(new buttonok(session(), &conditions, "cmdOk"));
      conditions.add(new buttonnavrat(session(), &conditions, "cmdNavrat"));
      this->host().open(conditions);
      if (session().values().logical("OpakVyber") && !session().values().logical("VyberNav"))
        found = session().values().text("qhledej");
    });
  }
  buttonhledej* hledej;
  std::string found;
};

class Host : public test::ScreenTest {};

TEST_F(Host, ScriptedHandlerDrivesANestedScreen) {
  ListScreen list(session, host);
  host.script("frmSeznam", [&](formular& f) {
    EXPECT_EQ(host.stack().size(), 1u);
    list.hledej->click();
    EXPECT_EQ(list.found, "Novák");
    f.findChild<buttonkonec*>("cmdKonec")->click();
  });
  host.script("frmPodminky", [&](formular& f) {
    EXPECT_EQ(host.stack().size(), 2u);
    EXPECT_EQ(host.top(), &f);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.parentWidget(), &list);  // opened over the screen below
    auto* text = f.findChild<get*>("txtHledej");
    text->setText("Novák");
    text->setModified(true);
    emit text->editingFinished();
    f.findChild<buttonok*>("cmdOk")->click();
  });
  host.open(list);
  EXPECT_TRUE(list.released());
  EXPECT_TRUE(host.stack().empty());
  EXPECT_EQ(host.opened, (std::vector<QString>{"frmSeznam", "frmPodminky"}));
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_FALSE(session.values().logical("OpakVyber"));  // Konec closed the list
}

TEST_F(Host, HandlersServeOneOpeningEachAndGapsAreReported) {
  ListScreen list(session, host);
  int conditionsShown = 0;
  host.script("frmSeznam", [&](formular&) {
    list.hledej->click();  // Návrat: nothing found
    EXPECT_EQ(list.found, "");
    list.hledej->click();  // no handler left: not shown at all
    // left open by the handler
  });
  host.script("FRMPODMINKY", [&](formular& f) {
    ++conditionsShown;
    f.findChild<buttonnavrat*>("cmdNavrat")->click();
  });
  host.open(list);
  EXPECT_EQ(conditionsShown, 1);
  EXPECT_EQ(host.unscripted, (std::vector<QString>{"frmPodminky"}));
  EXPECT_EQ(host.leftOpen, (std::vector<QString>{"frmSeznam"}));
  EXPECT_TRUE(list.released());
  EXPECT_TRUE(session.values().logical("VyberNav"));
}

}  // namespace

// The reminder-text editor and the reminder-date dialog, driven as a user
// drives them for an opener that set their shared values.

#include "invoices/issuing/screens/reminder_screens.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "invoices/issuing/issuing_firm.h"
#include "invoices/issuing/reminder_texts.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::invoices::ui;
using obr::ui::formular;

namespace {

// GoogleTest builds a new fixture for each test, so the text typed in one test does not reach the
// other. The constructor stores a known text in `upom2b` of the first `faparam` row and sets
// `Qfirma` and `Qqrok`, which the expected window titles contain.
class ReminderScreens : public ::testing::Test {
 protected:
  ReminderScreens() {
    v.set("Qfirma", std::string("Pokusná firma s.r.o."));
    v.set("Qqrok", std::string("24"));
    db::Table& faparam = firm.table("faparam");
    faparam.goTop();
    faparam.set("upom2b", "Dovolujeme si Vás upozornit");
    EXPECT_TRUE(faparam.commit().ok);
    faparam.goTop();
  }
  // Reads through a workspace of its own, so a value still pending in the session's `faparam`
  // would not pass for a stored one.
  std::string stored(const char* field) {
    db::Workspace ws;
    db::Table& t = ws.open(firm.dir.path() / "faparam.dbf", "faparam");
    EXPECT_TRUE(t.goTop());
    return t.memo(field);
  }

  test::IssuingFirm firm;
  // Members are initialised in the order they are declared, so `firm` must stay above `s`, and `s`
  // above `v`.
  Session& s = firm.s;
  SharedValues& v = s.values();
  obr::ui::ScriptedScreenHost host;
};

TEST_F(ReminderScreens, TheEditorEditsTheNamedReminderTextAndNavratStoresIt) {
  v.set("qretez", std::string("faparam.upom2b"));
  // The script has to be registered before the screen is opened, because `open_u2umepa` runs it
  // and returns the result checked below.
  host.script("u2umepa", [&](formular& f) {
    auto& e = static_cast<u2umepa&>(f);
    EXPECT_EQ(e.windowTitle(), "Upomínky texty" + QString(10, ' ') + "Pokusná firma s.r.o.");
    EXPECT_EQ(e.textBox()->toPlainText(), "Dovolujeme si Vás upozornit");
    // The window is activated and the events processed first, so that the box really has the focus
    // when the text is replaced.
    e.activateWindow();
    e.textBox()->setFocus();
    QApplication::processEvents();
    e.textBox()->selectAll();
    e.textBox()->insertPlainText("Druhá upomínka:\nuhraďte prosím");
    QTest::keyClick(&e, Qt::Key_Escape);  // "Návrat"
    EXPECT_TRUE(e.released());
  });
  EXPECT_EQ(open_u2umepa(s, host), QDialog::Accepted);
  EXPECT_EQ(stored("upom2b"), "Druhá upomínka:\nuhraďte prosím");
  EXPECT_EQ(stored("upom2a"), "");
  EXPECT_FALSE(firm.table("faparam").hasChanges());

  // Any other name is refused, and nothing is opened or changed.
  host.opened.clear();
  v.set("qretez", std::string("odfa.predmet"));
  // The dialog is expected before the call, since the refusal is shown while `open_u2umepa` runs.
  firm.dialogs.expect(invoices::reminderTextRefused("odfa.predmet"), Icon::Information, {kOk}, kOk);
  EXPECT_EQ(open_u2umepa(s, host), QDialog::Rejected);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_FALSE(firm.table("odfa").hasChanges());
  EXPECT_FALSE(firm.table("faparam").hasChanges());
}

TEST_F(ReminderScreens, TheDateDialogStartsOnTheFirstDateAndSetsTheLoopFlags) {
  v.set("datod", Date::ymd(2024, 1, 1));
  v.set("datdo", Date::ymd(2024, 6, 30));
  struct Case {
    const char* button;
    bool vyberNav;
  };
  for (const Case& c : {Case{"OK", false}, Case{"Návrat", true}}) {
    SCOPED_TRACE(c.button);
    // Start values differ from the expected ones: `QSERAD` must go from 3 to 2, and `OpakVyber`
    // from false to true. Resetting them keeps the "OK" pass from deciding the "Návrat" pass.
    v.set("QSERAD", 3);
    v.set("OpakVyber", false);
    v.set("VyberNav", false);
    host.script("u2pdmup", [&](formular& f) {
      auto& d = static_cast<u2pdmup&>(f);
      EXPECT_EQ(d.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.24");
      EXPECT_EQ(d.dateChoice()->value(), 1);
      EXPECT_EQ(d.fromDate()->date(), Date::ymd(2024, 1, 1));
      EXPECT_EQ(d.toDate()->date(), Date::ymd(2024, 6, 30));
      d.dateChoice()->option(2)->click();
      std::string(c.button) == "OK" ? d.okButton()->click() : d.backButton()->click();
    });
    open_u2pdmup(s, host);
    // Both buttons store the chosen date kind and set `OpakVyber`; `VyberNav` alone tells "Návrat"
    // from "OK".
    EXPECT_EQ(v.number("QSERAD"), Decimal(2));
    EXPECT_TRUE(v.logical("OpakVyber"));
    EXPECT_EQ(v.logical("VyberNav"), c.vyberNav);
  }
}

}  // namespace

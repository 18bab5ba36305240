// The dialogs of the posting checks, driven through the checks as a posting
// screen calls them.
#include "journal/screens/validation_dialogs.h"

#include <gtest/gtest.h>

#include "codelists/screens/chart_browser.h"
#include "journal/screens/dialog_fixture.h"

using namespace obr;
using namespace obr::journal;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

class ValidationDialogsTest : public test::DialogTest {
 protected:
  // The chart all tests here start from. An account is accepted when a chart account begins with
  // it, so "501." passes through 501.00 while "502" opens the dialog.
  ValidationDialogsTest() { firm.chart({"311.00", "311.10", "501.00"}); }
};

// The program's dialogs, failing the test instead of asking for ever when
// a dialog opens that the test did not script.
class Scripted : public ValidationDialogs {
 public:
  // Left out, the browser is the program's own chart browser; an empty one, passed as {}, gives a
  // dialog without a browser.
  Scripted(Session& s, obr::ui::ScriptedScreenHost& host, ChartBrowser browser = programChartBrowser())
      : screens_(s, host, std::move(browser)), host_(host) {}
  std::string correctAccount(const std::string& proposal) override {
    std::string a = screens_.correctAccount(proposal);
    // Checked after every dialog, because the account check goes on asking until the chart has the
    // account and would otherwise never return.
    guard();
    return a;
  }
  Date correctDate(Date given) override {
    Date d = screens_.correctDate(given);
    guard();
    return d;
  }

 private:
  void guard() {
    if (!host_.unscripted.empty()) {
      ADD_FAILURE() << "unscripted dialog " << host_.unscripted.front().toStdString();
      // Recording the failure alone would let the asking go on; the exception is what leaves the
      // loop.
      throw std::runtime_error("unscripted dialog");
    }
  }
  ValidationScreens screens_;
  // Only a reference to the test's host, which must live longer than this object.
  obr::ui::ScriptedScreenHost& host_;
};

TEST_F(ValidationDialogsTest, TheAccountDialogAsksUntilTheChartHasTheAccount) {
  int shown = 0;
  auto answer = [&](const QString& typed) {
    // The typed text is captured by copy because the script runs after this helper has returned.
    // The counter belongs to the test and may be captured by reference.
    return [&, typed](formular& f) {
      auto& d = static_cast<u2konuce&>(f);
      ++shown;
      EXPECT_EQ(f.windowTitle(), "Kontrola účtu - Pokusná firma s.r.o. 24");
      auto* red = f.findChild<obr::ui::textcerveny*>("lblChyba");
      ASSERT_NE(red, nullptr);
      EXPECT_EQ(red->text(), "Vložený účet není v účtovém rozvrhu");
      EXPECT_EQ(f.findChild<obr::ui::text*>("lblUcet")->caption(), "Vlož správný účet:");
      // Only the start is compared, since Qt hands the mask back with a semicolon and the blank
      // character after it.
      EXPECT_EQ(d.accountField()->inputMask().left(6), "###.##");
      type(f, d.accountField(), typed);
      d.backButton()->click();
    };
  };
  // The digits fall into the mask, so 3112 reads 311.2, which the chart lacks, and the dialog
  // comes again. 31110 reads 311.10 and ends the asking.
  host.script("u2konuce", answer("3112"));
  host.script("u2konuce", answer("31110"));
  Scripted dialogs(s, host, {});
  AccountCheck a = checkAccount(s, "311.2", dialogs);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(a.account, "311.10");
  EXPECT_EQ(s.values().text("Qucet"), "311.10");
  EXPECT_FALSE(s.values().logical("Qnavrat"));
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(ValidationDialogsTest, TheFieldProposesLeavesAndCutsAsTheFirmsAccountLengthSays) {
  s.values().set("Qdeluc", 8);
  // The field fills itself with "000." when left empty, so the chart needs an account beginning
  // that way, or the dialog would open a second time with no script left.
  firm.chart({"000.00"});
  host.script("u2konuce", [&](formular& f) {
    auto& d = static_cast<u2konuce&>(f);
    // A length of 8 gives four places after the point, against two with the usual length of 6.
    EXPECT_TRUE(d.accountField()->inputMask().startsWith("###.####"));
    EXPECT_EQ(d.account(), ".");  // three blanks and the point
    focus(f, d.accountField());
    leaveFor(f, d.backButton());  // left with nothing typed
    EXPECT_EQ(d.accountField()->text(), "000.");
    EXPECT_EQ(s.values().text("Qucet"), "000.");
    d.backButton()->click();
  });
  Scripted dialogs(s, host, {});
  EXPECT_EQ(checkAccount(s, "", dialogs).account, "000.");
}

// Both ways of typing must end in the same text, so the point from the keyboard must not use up a
// place meant for a digit. The chart gets 518.00 because the account is checked after the dialog
// closes.
TEST_F(ValidationDialogsTest, APointTypedAtTheMasksPointStepsOverIt) {
  firm.chart({"518.00"});
  for (const char* typed : {"518.00", "51800"}) {
    SCOPED_TRACE(typed);
    host.script("u2konuce", [&](formular& f) {
      auto& d = static_cast<u2konuce&>(f);
      type(f, d.accountField(), QString::fromLatin1(typed));
      EXPECT_EQ(d.accountField()->text(), "518.00");
      d.backButton()->click();
    });
    Scripted dialogs(s, host, {});
    EXPECT_EQ(checkAccount(s, "999", dialogs).account, "518.00");
    EXPECT_EQ(host.waiting(), 0u);
  }
}

TEST_F(ValidationDialogsTest, EscTakesWhatWasTypedIntoTheField) {
  host.script("u2konuce", [&](formular& f) {
    auto& d = static_cast<u2konuce&>(f);
    type(f, d.accountField(), "501");
    // Esc takes the same way as the back button: 501 in the mask is "501.", which 501.00 in the
    // chart accepts, so one dialog is enough.
    QTest::keyClick(d.accountField(), Qt::Key_Escape);
  });
  Scripted dialogs(s, host, {});
  EXPECT_EQ(checkAccount(s, "502", dialogs).account, "501.");
}

TEST_F(ValidationDialogsTest, TheChartBrowserHandsBackTheRowItWasLeftOn) {
  firm.chart({"345.12345"});
  bool browsed = false;
  // Stands in for the user's choice by moving the chart table to a row. The dialog reads the
  // account from wherever that table stands when the browser returns.
  ChartBrowser browser = [&](Session& session, obr::ui::ScreenHost&) {
    browsed = true;
    db::Table& rozvrh = session.data().get("rozvrh");
    ASSERT_TRUE(rozvrh.locate([](const db::Row& r) { return r.get(0).text().starts_with("345"); }));
  };
  host.script("u2konuce", [&](formular& f) {
    auto& d = static_cast<u2konuce&>(f);
    ASSERT_TRUE(d.browserButton()->isEnabled());
    EXPECT_EQ(d.browserButton()->text(), "Přidání nebo výběr účtu");
    d.browserButton()->click();
    EXPECT_EQ(d.accountField()->text(), "345.12");  // the firm's six characters
    EXPECT_EQ(s.values().text("Qucet"), "345.12");
    // The focus comes back to the account, so the user can correct what the browser brought.
    EXPECT_EQ(f.focusWidget(), d.accountField());
    d.backButton()->click();
  });
  Scripted dialogs(s, host, browser);
  AccountCheck a = checkAccount(s, "346", dialogs);
  EXPECT_TRUE(browsed);
  EXPECT_EQ(a.account, "345.12");
  // The posting gets the account cut to six characters, 345.12, while the chart account found for
  // it is reported in full.
  EXPECT_EQ(a.chartAccount, "345.12345");
}

// The program's chart browser: the user adds the missing account there and
// leaves; the account is taken and the posting being entered stays pending.
TEST_F(ValidationDialogsTest, AnAccountAddedInTheProgramsChartBrowserIsTaken) {
  db::Table& denik = firm.table("denik");
  // The appended journal row stands for a posting still being typed. Neither the dialog nor the
  // chart browser may save or drop it.
  denik.appendBlank();
  denik.set("popis", "rozepsaný řádek");
  s.data().select("denik");
  host.script("u2konuce", [&](formular& f) {
    auto& d = static_cast<u2konuce&>(f);
    d.browserButton()->click();
    EXPECT_EQ(d.accountField()->text(), "345.10");
    d.backButton()->click();
  });
  // Queued before the check starts, since the browser opens from within the account dialog's
  // script while that dialog is still open.
  host.script("U2ROZVRH", [&](formular& f) {
    auto& b = static_cast<codelists::ui::u2rozvrh&>(f);
    b.add();
    enter(b.accountField(), "345.10");
    enter(b.kindField(), "A");
    // The steps a user causes by leaving the kind field are called directly, and they come before
    // the save.
    b.kindLeft();
    ASSERT_TRUE(b.save());
    b.endButton()->click();
  });
  Scripted dialogs(s, host);
  AccountCheck a = checkAccount(s, "345", dialogs);
  EXPECT_EQ(a.account, "345.10");
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2konuce", "U2ROZVRH"}));
  // The browser works on the chart, yet the journal has to be selected again afterwards, because
  // the posting screen goes on with the selected table.
  EXPECT_EQ(s.data().selected(), &denik);
  EXPECT_TRUE(denik.hasChanges());
  // The new chart account is already in the file although the journal row is still pending, so the
  // two are saved independently.
  db::Workspace other;
  db::Table& onDisk = other.open(firm.dir / "rozvrh.dbf", "r");
  EXPECT_TRUE(onDisk.locate([](const db::Row& r) { return r.get(0).text().starts_with("345.10"); }));
}

TEST_F(ValidationDialogsTest, WithoutAChartBrowserItsButtonIsDisabled) {
  host.script("u2konuce", [&](formular& f) {
    auto& d = static_cast<u2konuce&>(f);
    EXPECT_FALSE(d.browserButton()->isEnabled());
    // With no browser to turn to, typing is the only way out: 311 becomes "311." and is found
    // through 311.00.
    type(f, d.accountField(), "311");
    d.backButton()->click();
  });
  Scripted dialogs(s, host, {});
  checkAccount(s, "", dialogs);
}

// Neither dialog asks about the posting being entered: the scripted dialogs
// fail on any question.
TEST_F(ValidationDialogsTest, TheDateDialogReturnsTheDateTypedAndAsksNothing) {
  SharedValues& v = s.values();
  // Switches the date check on; the two dates below are the period the dialog shows in its
  // disabled fields.
  v.set("Qdphkpgm", true);
  v.set("Qdphkonod", Date::ymd(2024, 1, 1));
  v.set("Qdphkondo", Date::ymd(2024, 12, 31));
  db::Table& denik = firm.table("denik");
  denik.appendBlank();
  denik.set("popis", "rozepsaný řádek");
  s.data().select("denik");

  host.script("u2konda1", [&](formular& f) {
    auto& d = static_cast<u2konda1&>(f);
    EXPECT_EQ(f.windowTitle(), "Kontrola datumu - Pokusná firma s.r.o. 24");
    EXPECT_EQ(d.fromField()->text(), "01.01.2024");
    EXPECT_EQ(d.toField()->text(), "31.12.2024");
    EXPECT_FALSE(d.fromField()->isEnabled());
    EXPECT_EQ(f.findChild<obr::ui::textcerveny*>("lblChyba")->text(), "Vložený datum je mimo požadovaný rozsah");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblDatum")->caption(), "Vlož správný datum:");
    EXPECT_EQ(d.dateField()->text(), "31.12.2023");
    EXPECT_EQ(f.focusWidget(), d.dateField());
    // This date is outside the period as well. The dialog is not shown again and the date is
    // returned as typed, so the check corrects once and does not insist.
    type(f, d.dateField(), "30.12.2023");
    d.backButton()->click();
  });
  // The account check runs after the date check on the same pending row, so that both dialogs are
  // covered by the checks on the journal below.
  host.script("u2konuce", [&](formular& f) {
    auto& d = static_cast<u2konuce&>(f);
    type(f, d.accountField(), "501");
    d.backButton()->click();
  });
  Scripted dialogs(s, host, {});
  EXPECT_EQ(checkPostingDate(s, Date::ymd(2023, 12, 31), dialogs), Date::ymd(2023, 12, 30));
  EXPECT_EQ(checkAccount(s, "999", dialogs).account, "501.");
  EXPECT_TRUE(denik.hasChanges());
  EXPECT_EQ(s.data().selected(), &denik);
}

}  // namespace

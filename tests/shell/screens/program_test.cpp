// The program from its start to its end as a user drives it: the first
// start, the login, the first firm, the main menu, the choice of another
// firm and the end.
#include "shell/screens/program.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "codelists/screens/bank_account_page.h"
#include "codelists/screens/codelist_screen.h"
#include "program_fixture.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "shell/element_denials.h"
#include "shell/firms.h"
#include "shell/logged_user.h"
#include "shell/login_trace.h"
#include "shell/screens/firm_screens.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"

using namespace obr;
using namespace obr::shell;
using namespace obr::shell::ui;
using obr::ui::formular;
using test::kAdmin;
using test::kAdminPassword;

namespace {

// Takes the blanks off both ends, so a value padded to its field's width compares equal to plain
// text.
std::string trimmed(const Session& s, const char* name) { return std::string(obr::text::trim(s.values().text(name))); }

// Scripts and expected messages must be queued before runProgram, or within a script before the
// click that brings them up: runProgram returns only when the program has ended.
class ProgramScreens : public test::ProgramTest {
 protected:
  // The root after the end of a run: no program of it is traced any more.
  std::size_t tracedNow() {
    // A second session on the same root reads the rows, so the count does not rest on tables the
    // session under test has open or has already closed.
    auto other = makeSession();
    other->values().set("qroot", root.string() + "/");
    return tracedRuns(*other).size();
  }

  void expectMessage(const std::string& text) { dialogs.expect(text, Icon::Information, {kOk}, kOk, kInfoTitle); }

  void logInAs(const std::string& login, const std::string& password) {
    // Captured by value: the script runs later, inside runProgram, when this function's arguments
    // may be gone.
    host.script("u2login", [=, this](formular& f) {
      auto& screen = dynamic_cast<u2login&>(f);
      type(screen.loginField(), login);
      type(screen.passwordField(), password);
      click(screen.logInButton());
    });
  }
};

TEST_F(ProgramScreens, AFreshInstallationMakesItsAdministratorOpensTheFirstFirmAndShowsTheMainMenu) {
  addFirm("P1", {{"qfirma", "Alfa"}, {"qfirma1", "Alfa s.r.o."}, {"qico", "12345678"}});

  host.script("u2prvni", [&](formular& f) {
    auto& first = dynamic_cast<u2prvni&>(f);
    EXPECT_EQ(first.loginField()->text().toStdString(), osUserName());
    type(first.loginField(), kAdmin);
    type(first.passwordField(), kAdminPassword);
    // The repeat differs at first: the screen must say so and stay open, so that correcting that
    // one field is enough for the second click.
    type(first.repeatField(), "jineheslo1");
    expectMessage(kPasswordsDiffer);
    click(first.createButton());
    EXPECT_FALSE(first.released());
    type(first.repeatField(), kAdminPassword);
    click(first.createButton());
  });
  // Expectations inside a script prove nothing if the script is not reached; this flag shows
  // afterwards that the menu was.
  bool menuShown = false;
  // Scripts are found by the screen's name, not in the order written here: this one runs during
  // the menu's click on cmdCiselniky below. The case of the name does not matter, as the host
  // records the screen as "U17CISEL".
  host.script("u17cisel", [&](formular& f) {
    // The menu is out of the way while the code lists are open.
    EXPECT_FALSE(host.stack().front()->isVisible());
    // With the program's links the bank-accounts page opens the banking settings.
    auto& lists = dynamic_cast<codelists::ui::u17cisel&>(f);
    EXPECT_TRUE(lists.links().has(codelists::ui::screen::kBankingSettings));
    EXPECT_TRUE(lists.bankAccountPage()->bankingButton()->isEnabled());
    f.setAskOnRelease(false);
    f.release();
  });
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    menuShown = true;
    EXPECT_EQ(trimmed(s(), "qloginjm"), kAdmin);
    EXPECT_EQ(s().right(), 3);
    EXPECT_EQ(trimmed(s(), "qfirma1"), "Alfa s.r.o.");
    EXPECT_EQ(trimmed(s(), "qdirfir"), "P1");
    EXPECT_EQ(s().values().text("verze"), "24.0");
    EXPECT_TRUE(s().data().isOpen("denik"));
    EXPECT_TRUE(s().data().isOpen("ZAKAZ"));
    EXPECT_EQ(tracedNow(), 1u);
    EXPECT_TRUE(menu.windowTitle().endsWith(QStringLiteral("Alfa s.r.o.")));
    // The cash documents' command, whose screen the program has now.
    QPushButton* hotovost = menu.command("cmdHotovost");
    ASSERT_NE(hotovost, nullptr);
    EXPECT_TRUE(hotovost->isEnabled());
    EXPECT_NE(hotovost->toolTip(), kNotReady);
    EXPECT_TRUE(menu.command("cmdDenik")->isEnabled());
    EXPECT_TRUE(menu.command("cmdCiselniky")->isEnabled());
    // The code lists open and close within this click, so the next one meets the menu again.
    click(menu.command("cmdCiselniky"));
    click(menu.command("cmdKonec"));
  });

  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(menuShown);
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2prvni", "u17menu", "U17CISEL"}));
  EXPECT_TRUE(host.unscripted.empty());
  // The end: no tracing row, every table closed, the root current.
  EXPECT_EQ(tracedNow(), 0u);
  EXPECT_TRUE(s().data().aliases().empty());
  EXPECT_EQ(s().firmFolder(), s().root());
  // Read again from the disk, so that the administrator is known to be saved and not just held in
  // memory.
  const SettingsResult settings = loadSettings(root);
  ASSERT_TRUE(settings.ok);
  EXPECT_TRUE(listed(settings.settings.administrators, kAdmin));
}

TEST_F(ProgramScreens, AUserHandedOverByAnotherTaskOfTheSameAccountIsLoggedInWithoutTheLoginScreen) {
  // The handed-over user belongs to the account of the operating system, not to the temporary
  // folder, so a program running beside the test would share it; the test must neither take nor
  // overwrite it.
  if (readLoggedUser()) GTEST_SKIP() << "another task of this account has handed over its user";
  addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
  {
    // Like addUsers, but the last argument is osUserName() where addUsers passes an empty text.
    // The block ends this session before the program starts.
    auto setup = makeSession();
    setup->values().set("qroot", root.string() + "/");
    SettingsResult r = loadOrCreateSettings(root);
    ASSERT_TRUE(r.ok);
    UserTable users(*setup, r.settings);
    ASSERT_EQ(createFirstAdministrator(users, r.settings, root, kAdmin, kAdminPassword, osUserName()), "");
  }
  ASSERT_TRUE(writeLoggedUser(kAdmin));
  // Removes the handed-over user however the test is left, also by a failed ASSERT, since that
  // state outlives the temporary folder.
  struct Removed {
    ~Removed() { removeLoggedUser(); }
  } removed;
  host.script("u17menu", [&](formular& f) {
    EXPECT_EQ(trimmed(s(), "qloginjm"), kAdmin);
    dynamic_cast<u17menu&>(f).end();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(host.opened, (std::vector<QString>{"u17menu"}));
}

// Behind the login dialog the main window shows no text the dialog could cut.
TEST_F(ProgramScreens, TheMainWindowNamesTheProgramOnlyOnceTheUserIsLoggedIn) {
  addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
  addUsers();
  QMainWindow window;
  setUpMainWindow(window);
  auto* label = window.findChild<QLabel*>(kProgramLabel);
  ASSERT_NE(label, nullptr);
  host.script("u2login", [&](formular& f) {
    EXPECT_EQ(label->text(), QString());
    auto& screen = dynamic_cast<u2login&>(f);
    type(screen.loginField(), kAdmin);
    type(screen.passwordField(), kAdminPassword);
    click(screen.logInButton());
  });
  host.script("u17menu", [&](formular& f) {
    EXPECT_EQ(label->text(), kProgramName);
    dynamic_cast<u17menu&>(f).end();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks(), &window), 0);
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2login", "u17menu"}));
}

TEST_F(ProgramScreens, AnInstallationWithoutFirmsSaysSoAndEnds) {
  addUsers();
  logInAs(kAdmin, kAdminPassword);
  // Nobody ends this run by hand: the login succeeds, the message is answered, and runProgram
  // returns 1 instead of 0.
  expectMessage(kNoFirms);
  EXPECT_EQ(runProgram(s(), host, *errors, root), 1);
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2login"}));
  EXPECT_EQ(tracedNow(), 0u);
}

TEST_F(ProgramScreens, TheLoginLetsInOnlyAUserWithTheRightPasswordAndARightForTheTask) {
  addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
  addUsers({{"mzdova", "heslo-mzdove", parseRights("30000").value(), ""}});
  // One row is one whole run of the program. exitCode tells apart the two ways without a menu: 1
  // where the login itself ends for want of a right, 0 where the user gives up with the end
  // button.
  struct Case {
    const char* what;
    std::string login, password;
    std::string message;  // what the login says; empty: nothing
    bool menu;
    int exitCode;
    bool enter = false;  // one Enter in the password field instead of "Přihlásit"
  };
  // The name " SPRAVCE " must match the stored "spravce": blanks around it and its case do not
  // count.
  const std::vector<Case> cases{
      {"no right for the task", "mzdova", "heslo-mzdove", kNoRightForTask, false, 1},
      {"wrong password", kAdmin, "spatneheslo", kLoginRefused, false, 0},
      {"wrong password by Enter", kAdmin, "spatneheslo", kLoginRefused, false, 0, true},
      {"unknown login", "nikdo", kAdminPassword, kLoginRefused, false, 0},
      {"right password", " SPRAVCE ", kAdminPassword, "", true, 0},
      {"right password by Enter", kAdmin, kAdminPassword, "", true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The host goes on adding to `opened` from run to run; the count below is of this case alone.
    host.opened.clear();
    host.script("u2login", [&](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      EXPECT_EQ(login.loginField()->text().toStdString(), osUserName());
      type(login.loginField(), c.login);
      type(login.passwordField(), c.password);
      if (!c.message.empty()) expectMessage(c.message);
      if (c.enter) {
        login.passwordField()->setFocus();
        QTest::keyClick(login.passwordField(), Qt::Key_Return);
      } else {
        click(login.logInButton());
      }
      // The field is emptied after a refusal and after a success alike, so no password stays on
      // the screen.
      EXPECT_TRUE(login.passwordField()->text().isEmpty());
      // A refused login stays on the screen for another try; here the user gives up.
      if (c.message == kLoginRefused) {
        EXPECT_FALSE(login.released());
        EXPECT_EQ(login.focusWidget(), login.passwordField());
        click(login.endButton());
      }
    });
    // Queued only where the menu is expected, as a script left over would meet a later case's
    // menu.
    if (c.menu) host.script("u17menu", [&](formular& f) { dynamic_cast<u17menu&>(f).end(); });

    EXPECT_EQ(runProgram(s(), host, *errors, root), c.exitCode);
    EXPECT_EQ(host.opened.size(), c.menu ? 2u : 1u);
    EXPECT_EQ(tracedNow(), 0u);
    // Each case must use up its own message, or the leftover would be matched against the next
    // case's.
    EXPECT_TRUE(dialogs.done());
  }
}

TEST_F(ProgramScreens, ChoosingAFirmSetsItsIdentityOpensItsTablesAndAppliesItsDenials) {
  addFirm("P1", {{"qfirma", "Alfa"}, {"qfirma1", "Alfa s.r.o."}, {"qico", "12345678"}, {"qobec", "Praha"}});
  addFirm("P2", {{"qfirma", "Beta"},
                 {"qfirma1", "Beta a.s."},
                 {"qico", "87654321"},
                 {"qdic", "CZ87654321"},
                 {"qobec", "Brno"},
                 {"qtypuce", "DE"}});
  addUsers();
  logInAs(kAdmin, kAdminPassword);
  const std::string element = "u17menu.grpOstatni.grpFunkce.cmdNastaveni";

  // Two scripts carry the name u17menu; they are used in the order queued, this one for P1 and the
  // later one for P2.
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    EXPECT_EQ(trimmed(s(), "qico"), "12345678");
    // The element is entered first, then denied for P2 alone. P1 is open now, so the command must
    // still be visible here and hidden only after the change of firm.
    ASSERT_EQ(addSecuredElement(s(), {"U2", element, "Uživatelské nastavení"}), "");
    ASSERT_EQ(denyElement(s(), kAdmin, "U2", "P2", element, Denial::Hide), "");
    click(menu.command("cmdOstatni"));
    // isVisibleTo asks whether the command would show if the menu were shown, so the result does
    // not depend on the menu being on screen.
    EXPECT_TRUE(menu.command("cmdNastaveni")->isVisibleTo(&menu));
    click(menu.command("cmdFirma"));
    EXPECT_TRUE(menu.released());
    EXPECT_TRUE(menu.firmChanged());
  });
  host.script("u2firmy", [&](formular& f) {
    auto& firms = dynamic_cast<u2firmy&>(f);
    // The list starts on the open firm; the user moves to the second one.
    EXPECT_EQ(obr::text::trim(firms.grid()->table().text("qdirfir")), "P1");
    // Rows count from 0, so row 1 is the second firm, P2.
    firms.grid()->setCurrentIndex(firms.grid()->model()->index(1, 0));
    click(firms.findChild<QPushButton*>("cmdVybrat"));
  });
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    EXPECT_EQ(trimmed(s(), "qdirfir"), "P2");
    EXPECT_EQ(trimmed(s(), "qfirma"), "Beta");
    EXPECT_EQ(trimmed(s(), "qfirma1"), "Beta a.s.");
    EXPECT_EQ(trimmed(s(), "qico"), "87654321");
    EXPECT_EQ(trimmed(s(), "qdic"), "CZ87654321");
    EXPECT_EQ(trimmed(s(), "qobec"), "Brno");
    EXPECT_EQ(trimmed(s(), "qtypuce"), "DE");
    EXPECT_EQ(s().firmFolder().lexically_normal(), (root / "P2").lexically_normal());
    EXPECT_NE(s().data().get("denik").fileName().find("P2"), std::string::npos);
    EXPECT_NE(s().denied().find(element), nullptr);
    click(menu.command("cmdOstatni"));
    EXPECT_FALSE(menu.command("cmdNastaveni")->isVisibleTo(&menu));
    EXPECT_TRUE(menu.command("cmdParametry")->isVisibleTo(&menu));
    EXPECT_TRUE(menu.windowTitle().endsWith(QStringLiteral("Beta a.s.")));
    // Still one row after the change of firm, now with the new folder: the run is not traced
    // twice.
    std::vector<TracedRun> runs = tracedRuns(s());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].firmFolder, "P2");
    menu.end();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2login", "u17menu", "u2firmy", "u17menu"}));
}

TEST_F(ProgramScreens, AFirmAddedFromTheListIsMadeFromTheTemplateAndOpened) {
  addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
  addUsers();
  logInAs(kAdmin, kAdminPassword);
  host.script("u17menu", [&](formular& f) { click(dynamic_cast<u17menu&>(f).command("cmdFirma")); });
  // Kept from the list's script for use in u2firma's, which runs while the list is still open
  // behind it.
  obr::ui::obgrid* list = nullptr;
  host.script("u2firmy", [&](formular& f) {
    list = dynamic_cast<u2firmy&>(f).grid();
    dialogs.expect(kMakingFirm, Icon::Information, {kOk}, kOk, kInfoTitle);
    click(f.findChild<QPushButton*>("cmdPridat"));
  });
  host.script("u2firma", [&](formular& f) {
    auto& firm = dynamic_cast<u2firma&>(f);
    type(firm.field("qfirma1"), "Gama v.o.s.");
    type(firm.field("qico"), "11223344");
    // The reindex has closed the firm list, still on screen behind the
    // question: the list lets go of it and paints nothing of it.
    dialogs.expect("Chceš třídit adresář ?", Icon::Question, {kYes, kNo, kCancel}, kNo).whileShown([&] {
      ASSERT_NE(list, nullptr);
      EXPECT_FALSE(s().data().isOpen("u2user"));
      EXPECT_FALSE(list->tableModel().attached());
      EXPECT_EQ(list->model()->rowCount(), 0);
      // grab() makes the widget paint itself into a pixmap, which is where reading a closed table
      // would show.
      list->show();
      EXPECT_FALSE(list->grab().isNull());
    });
    click(firm.saveButton());
  });
  host.script("u17menu", [&](formular& f) {
    // The test never names P2: the program chose the new firm's folder itself, the next one after
    // P1.
    EXPECT_EQ(trimmed(s(), "qdirfir"), "P2");
    EXPECT_EQ(trimmed(s(), "qfirma1"), "Gama v.o.s.");
    EXPECT_EQ(trimmed(s(), "qico"), "11223344");
    EXPECT_TRUE(std::filesystem::is_directory(root / "P2"));
    EXPECT_NE(s().data().get("denik").fileName().find("P2"), std::string::npos);
    dynamic_cast<u17menu&>(f).end();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(host.unscripted.empty());
  // No script is left over, so both menus, the list and the new firm's screen were all opened.
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace

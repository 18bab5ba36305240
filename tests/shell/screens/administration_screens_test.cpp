// The editors behind the main menu's other functions: the parameters of the
// installation and of the firm, and the users, their rights, passwords and
// element denials.
#include <QComboBox>
#include <QPushButton>

#include "program_fixture.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "shell/element_denials.h"
#include "shell/login.h"
#include "shell/personal_data.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/parameter_screen.h"
#include "shell/screens/program.h"
#include "shell/screens/user_screens.h"

using namespace obr;
using namespace obr::shell;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// Each test drives the real program through scripts queued under form names. Nothing happens until
// runProgram(), so scripts and file data must be in place before it, and a message must be
// expected before the click that raises it. Several scripts for one form are used in the order
// they were queued, and host.waiting() being 0 afterwards proves that none was left over.
class AdministrationScreens : public test::ProgramTest {
 protected:
  AdministrationScreens() {
    // Two firms are needed so that a denial for P1 can be seen not to apply in P2.
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addFirm("P2", {{"qfirma1", "Beta a.s."}});
    addUsers();
  }

  // The administrator logs in, the main menu opens one of the other
  // functions, then the program ends.
  void fromMenu(const char* command) {
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
    // command is captured by value, because the script runs long after fromMenu() has returned.
    host.script("u17menu", [this, command](formular& f) {
      auto& menu = dynamic_cast<u17menu&>(f);
      click(menu.command("cmdOstatni"));
      click(menu.command(command));
      menu.end();
    });
  }

  void expectMessage(const std::string& text) { dialogs.expect(text, Icon::Information, {kOk}, kOk, kInfoTitle); }

  // Looks the entry up by its data, not by label or position. A type the box doesn't offer gives
  // -1 and fails the assertion, which leaves only this helper, not the calling test.
  static void choose(QComboBox* box, QChar type) {
    const int at = box->findData(type);
    ASSERT_GE(at, 0);
    box->setCurrentIndex(at);
  }
};

TEST_F(AdministrationScreens, AParameterIsAddedAndCorrectedByKeyTypeAndValueAndPublishedAtOnce) {
  struct Case {
    const char* command;
    const char* table;
  };
  // The same round runs on both parameter tables. The second pass starts with qpokus already
  // published as a date by the first, so its number check also shows that the new value replaces
  // the old one.
  for (const Case& c : {Case{"cmdParametry", "USERPAR"}, Case{"cmdParametryFirmy", "USERPAR1"}}) {
    SCOPED_TRACE(c.table);
    fromMenu(c.command);
    // Capturing c by reference is fine here, as runProgram() runs the script inside the same pass
    // of the loop.
    host.script("u2param", [&](formular& f) {
      auto& editor = dynamic_cast<u2param&>(f);
      EXPECT_TRUE(obr::text::equalNoCase(editor.table().alias(), c.table));
      // Each click on cmdPridat or cmdOprava opens u2parpol and uses up the next of its three
      // scripts below: add, refused duplicate, correction.
      click(editor.findChild<QPushButton*>("cmdPridat"));
      // The same key again is refused.
      click(editor.findChild<QPushButton*>("cmdPridat"));
      db::Table& t = editor.table();
      const int key = t.field("qnaz");
      // The correction works on the table's current row, so the table is moved to QPOKUS first and
      // the grid refreshed to match. The stored key is trimmed for the comparison.
      ASSERT_TRUE(t.locate([&](const db::Row& r) { return obr::text::trim(r.text(key)) == "QPOKUS"; }));
      editor.grid()->refresh();
      click(editor.findChild<QPushButton*>("cmdOprava"));
      click(editor.findChild<QPushButton*>("cmdKonec"));
    });
    host.script("u2parpol", [&](formular& f) {
      auto& row = dynamic_cast<u2parpol&>(f);
      type(row.keyField(), "QPOKUS");
      choose(row.typeBox(), 'N');
      // The value is typed with a decimal comma: "12,5" has to come out as the number 12.5.
      type(row.valueField(), "12,5");
      type(row.descriptionField(), "Pokusný parametr");
      click(row.saveButton());
      EXPECT_TRUE(row.released());
      // Read while the program is still running, so saving alone must publish the value, without a
      // restart.
      EXPECT_EQ(s().values().number("qpokus"), Decimal::parse("12.5").value());
    });
    host.script("u2parpol", [&](formular& f) {
      auto& row = dynamic_cast<u2parpol&>(f);
      // Lower case on purpose: keys differing only in case count as the same parameter. The
      // message quotes the key as it was typed.
      type(row.keyField(), "qpokus");
      type(row.valueField(), "1");
      expectMessage("Parametr qpokus už existuje");
      click(row.saveButton());
      // The refused form stays open and has to be cancelled, or the editor would not get control
      // back.
      click(row.findChild<QPushButton*>("cmdStorno"));
    });
    host.script("u2parpol", [&](formular& f) {
      auto& row = dynamic_cast<u2parpol&>(f);
      EXPECT_EQ(row.keyField()->text(), QStringLiteral("QPOKUS"));
      EXPECT_EQ(row.valueField()->text(), QStringLiteral("12,5"));
      // Turning the number into a date makes the typed text subject to the new type. A text that
      // isn't a date is refused with the form left open, then 31.12.2026 is accepted in the same
      // form.
      choose(row.typeBox(), 'D');
      type(row.valueField(), "neni datum");
      expectMessage(kValueOfOtherType);
      click(row.saveButton());
      EXPECT_FALSE(row.released());
      type(row.valueField(), "31.12.2026");
      click(row.saveButton());
      EXPECT_TRUE(row.released());
    });
    EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_EQ(s().values().date("qpokus"), Date::ymd(2026, 12, 31));
  }
  // What was stored is what the next start publishes.
  auto later = makeSession();
  // A new session holds none of the values published above, so what is read now comes from the
  // table file.
  later->values().set("qroot", root.string() + "/");
  db::Table& t = later->data().open(root / "USERPAR.dbf", "u");
  const int key = t.field("qnaz");
  ASSERT_TRUE(t.locate([&](const db::Row& r) { return obr::text::trim(r.text(key)) == "QPOKUS"; }));
  EXPECT_EQ(obr::text::trim(t.text("typ")), "D");
  EXPECT_EQ(t.date("valdate"), Date::ymd(2026, 12, 31));
  // The 12.5 from the first save must not linger beside the date: after the change from N to D,
  // valnum is back to 0.
  EXPECT_EQ(t.number("valnum"), Decimal(0));
}

TEST_F(AdministrationScreens, AnAdministratorAddsAUserGivesHimAPasswordAndDeniesHimAnElementInOneFolder) {
  // The element's name is the form's name and the button's name joined by a dot.
  const std::string element = "u17menu.cmdDenik";
  fromMenu("cmdPrava");
  host.script("u2prava", [&](formular& f) {
    auto& users = dynamic_cast<u2prava&>(f);
    EXPECT_EQ(users.list()->rowCount(), 1);
    // Opens u2uzivatel, whose script is queued further down. After its save the new login can be
    // selected in the list.
    click(users.findChild<QPushButton*>("cmdPridat"));
    // The password and denial buttons work for the selected user, so karel must be selected before
    // either is clicked.
    ASSERT_TRUE(users.selectLogin("karel"));
    const int row = users.list()->currentRow();
    EXPECT_EQ(users.list()->item(row, 2)->text(), QStringLiteral("1"));  // the right for U2
    EXPECT_EQ(users.list()->item(row, 6)->text(), QStringLiteral("karel-os"));
    expectMessage(kPasswordChanged);
    click(users.findChild<QPushButton*>("cmdHeslo"));
    click(users.findChild<QPushButton*>("cmdZakazy"));
    click(users.findChild<QPushButton*>("cmdKonec"));
  });
  host.script("u2uzivatel", [&](formular& f) {
    auto& user = dynamic_cast<u2uzivatel&>(f);
    type(user.loginField(), "karel");
    type(user.passwordField(), "karlovoheslo");
    type(user.repeatField(), "karlovoheslo");
    // Entry 1 of the box gives right 1, which shows up as "1" in the list above and as
    // rights.of("U2") after the login below.
    user.rightBox("U2")->setCurrentIndex(1);
    type(user.accountField(), "karel-os");
    click(user.saveButton());
  });
  host.script("u2heslo", [&](formular& f) {
    auto& password = dynamic_cast<u2heslo&>(f);
    // An administrator setting another user's password isn't asked for the old one, so the form
    // has no such field.
    EXPECT_EQ(password.oldField(), nullptr);
    type(password.passwordField(), "noveheslo12");
    type(password.repeatField(), "noveheslo12");
    click(password.okButton());
  });
  host.script("u2zakazy", [&](formular& f) {
    auto& denials = dynamic_cast<u2zakazy&>(f);
    // No element is known at first, so one has to be entered through u2prvek before it can be
    // denied.
    EXPECT_EQ(denials.list()->rowCount(), 0);
    click(denials.findChild<QPushButton*>("cmdNovy"));
    ASSERT_TRUE(denials.selectElement(element));
    const int p1 = denials.folderBox()->findData(QStringLiteral("P1"));
    ASSERT_GE(p1, 0);
    denials.folderBox()->setCurrentIndex(p1);
    // The element is selected again after the change of folder, because cmdZakazat acts on the
    // list's current row.
    ASSERT_TRUE(denials.selectElement(element));
    click(denials.findChild<QPushButton*>("cmdZakazat"));
    EXPECT_EQ(denials.list()->item(denials.list()->currentRow(), 2)->text(), QStringLiteral("zakázat"));
    // In every folder nothing is denied.
    denials.folderBox()->setCurrentIndex(0);
    EXPECT_EQ(denials.list()->item(0, 2)->text(), QString());
    click(denials.findChild<QPushButton*>("cmdKonec"));
  });
  host.script("u2prvek", [&](formular& f) {
    auto& e = dynamic_cast<u2prvek&>(f);
    type(e.elementField(), element);
    type(e.descriptionField(), "Deník v hlavním menu");
    click(e.saveButton());
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(host.waiting(), 0u);

  // The login is checked in a new session against the stored tables, not against anything the run
  // above kept in memory.
  auto later = makeSession();
  later->values().set("qroot", root.string() + "/");
  const SettingsResult settings = loadSettings(root);
  ASSERT_TRUE(settings.ok);
  UserTable users(*later, settings.settings);
  const LoginResult login = checkLogin(users, "karel", "noveheslo12");
  ASSERT_EQ(login.status, LoginStatus::Accepted);
  EXPECT_EQ(login.user.rights.of("U2"), 1);
  // A program whose right was never set in the form gives 0.
  EXPECT_EQ(login.user.rights.of("MZ"), 0);
  // The password given at creation was replaced through u2heslo, so it must no longer work.
  EXPECT_EQ(checkLogin(users, "karel", "karlovoheslo").status, LoginStatus::Refused);
  // The count depends on the folder: 1 denial for P1, 0 for P2. The lookups that follow need the
  // P1 denials, so P2 is asked last.
  EXPECT_EQ(createzakaz(*later, "karel", "U2", "P1"), 1u);
  ASSERT_NE(later->denied().find(element), nullptr);
  EXPECT_EQ(*later->denied().find(element), Denial::Disable);
  EXPECT_EQ(createzakaz(*later, "karel", "U2", "P2"), 0u);
}

TEST_F(AdministrationScreens, AUserChangesHisOwnPasswordOnlyWithTheOldOne) {
  fromMenu("cmdNastaveni");
  host.script("u2nastav", [&](formular& f) {
    auto& settings = dynamic_cast<u2nastav&>(f);
    type(settings.nameField(), "Jana Správcová");
    type(settings.mailField(), "jana@example.cz");
    // The two expected messages match the two clicks: the first u2heslo script gives a wrong old
    // password, the second the right one.
    expectMessage(kWrongOldPassword);
    click(settings.passwordButton());
    expectMessage(kPasswordChanged);
    click(settings.passwordButton());
    click(settings.saveButton());
  });
  for (const std::string& old : {std::string("spatnestare"), test::kAdminPassword}) {
    // old is copied into the script, since the loop variable is gone by the time the program runs.
    host.script("u2heslo", [old, this](formular& f) {
      auto& password = dynamic_cast<u2heslo&>(f);
      // Changing one's own password does ask for the old one, unlike the administrator's change
      // for another user.
      ASSERT_NE(password.oldField(), nullptr);
      type(password.oldField(), old);
      type(password.passwordField(), "uplnenoveheslo");
      type(password.repeatField(), "uplnenoveheslo");
      click(password.okButton());
    });
  }
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(host.waiting(), 0u);

  auto later = makeSession();
  later->values().set("qroot", root.string() + "/");
  const SettingsResult settings = loadSettings(root);
  UserTable users(*later, settings.settings);
  EXPECT_EQ(checkLogin(users, test::kAdmin, "uplnenoveheslo").status, LoginStatus::Accepted);
  later->values().set("qloginjm", test::kAdmin);
  const std::optional<PersonalData> data = personalData(*later, test::kAdmin);
  // Stops here when no data were stored, before the pointer is used.
  ASSERT_TRUE(data);
  EXPECT_EQ(data->fullName, "Jana Správcová");
  EXPECT_EQ(data->mail, "jana@example.cz");
}

}  // namespace

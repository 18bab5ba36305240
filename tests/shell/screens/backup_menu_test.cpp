// The main menu's backup and restore: the screens open from the data group,
// and after a restore the address book comes back from its copy on request.
#include <QPushButton>

#include "data/catalogue.h"
#include "data/tables.h"
#include "program_fixture.h"
#include "shell/administration.h"
#include "shell/menu_steps.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"
#include "transfer/screens/backup_screens.h"
#include "transfer/screens/dos_screens.h"

using namespace obr;
using namespace obr::shell;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// The tests here reach the backup, restore and export forms through programMenuLinks(), which
// joins menu commands to forms. The fixture supplies one firm, the users and the login script.
class BackupMenu : public test::ProgramTest {
 protected:
  BackupMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
  // Opens the table in a workspace of its own, so the count comes from the file and not from the
  // running session. The workspace closes on return. The table lies in root, not in a firm's
  // folder.
  std::size_t partners() {
    db::Workspace ws;
    return ws.open(data::tableFile(*data::Catalogue::instance().find("ADRETE"), root), "a").countVisible();
  }
};

TEST_F(BackupMenu, TheDataGroupBacksUpAndRestoresTheFirmAndItsAddressBook) {
  const std::string name = (root / "P1603.P1").string();
  // Counted before the run, since the menu script compares against it and the end of the test
  // expects it again.
  const std::size_t before = partners();
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    // The backup must come first: the partner added next is then missing from the copy, and its
    // disappearance proves the restore.
    click(menu.command("cmdZaloha"));
    {
      // The inner scope closes this workspace before the restore has to replace the same file.
      db::Workspace ws;
      db::Table& book = ws.open(data::tableFile(*data::Catalogue::instance().find("ADRETE"), root), "a");
      book.appendBlank();
      book.set("firma", std::string("Přidaná po záloze"));
      ASSERT_TRUE(book.commit().ok);
    }
    EXPECT_EQ(partners(), before + 1);
    click(menu.command("cmdObnova"));
    menu.end();
  });
  host.script("mn18zabe", [](formular& f) { static_cast<transfer::ui::mn18zabe&>(f).createButton()->click(); });
  dialogs.expect("Záloha " + name + " byla vytvořena ", Icon::Information, {kOk}, kOk, "Oznámení");
  host.script("mn18obno", [](formular& f) {
    auto& d = static_cast<transfer::ui::mn18obno&>(f);
    // The file choice is answered from dialogs.fileAnswers, which is filled below with the name of
    // the backup just made.
    d.chooseButton()->click();
    d.restoreButton()->click();
  });
  dialogs.fileAnswers.push_back(name);
  dialogs.expect("Data byla obnovena ze zálohy " + name, Icon::Information, {kOk}, kOk, "Oznámení");
  // The address book is asked about separately from the firm's data. Answering yes takes the count
  // from before + 1 back to before.
  dialogs.expect(kRestoreAddressBook, Icon::Question, {kYes, kNo, kCancel}, kYes);
  EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
  EXPECT_EQ(partners(), before);
  EXPECT_TRUE(host.unscripted.empty());
}

// "Export pro DOS" opens the path form and runs the export after it; the
// screens and runs of the MS-DOS edition that nothing reaches are known by name.
TEST_F(BackupMenu, TheExportForTheMsDosEditionOpensThePathFormAndTheExportAfterIt) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    // A command carrying the kNotReady tooltip has no screen behind it, so this checks that the
    // link exists before it is clicked.
    EXPECT_NE(menu.command("cmdExportDos")->toolTip(), kNotReady);
    click(menu.command("cmdExportDos"));
    menu.end();
  });
  // The path form is cancelled, so the test needs no target folder. The cancellation is seen below
  // as pstorno being true.
  host.script("u2vzcest", [](formular& f) { static_cast<transfer::ui::u2vzcest&>(f).cancelButton()->click(); });
  EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
  EXPECT_NE(std::find(host.opened.begin(), host.opened.end(), QStringLiteral("u2vzcest")), host.opened.end());
  EXPECT_TRUE(s().values().logical("pstorno"));
  const MenuLinks links = programMenuLinks();
  // These are only looked up by name, not opened.
  for (const QString& name : {link::kDosPath, link::kDosExport, transfer::ui::screen::kDosImport,
                              transfer::ui::screen::kDosCopy, transfer::ui::screen::kDosPayments,
                              transfer::ui::screen::kSingleEntryImport})
    EXPECT_TRUE(links.has(name)) << name.toStdString();
}

// The year transfer replaces what all firms share: only an administrator starts it.
TEST_F(BackupMenu, TheYearTransferIsAnAdministratorsTask) {
  // The program isn't run here, so qroot is set by hand, and no administrator is logged in.
  s().values().set("qroot", root.string() + "/");
  dialogs.expect(kNotAdministrator, Icon::Information, {kOk}, kOk);
  programMenuLinks().open(link::kYearTransfer, s(), host);
  // The refusal has to come before any form is opened, not from inside it.
  EXPECT_TRUE(host.opened.empty());
}

}  // namespace

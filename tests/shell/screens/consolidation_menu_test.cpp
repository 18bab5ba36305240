// The main menu's "Konsolidace": for the maker's installation and a centre
// it reindexes the firm, asks its question and gathers the member's books.
// The table service screens beside it open for an administrator only.
#include <QPushButton>

#include "data/catalogue.h"
#include "data/tables.h"
#include "data/upgrade.h"
#include "program_fixture.h"
#include "shell/installation_settings.h"
#include "shell/menu_steps.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"
#include "shell/administration.h"
#include "transfer/consolidation.h"
#include "transfer/screens/table_service_screens.h"

using namespace obr;
using namespace obr::shell;
using namespace obr::shell::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

// Prepares a centre and one member with known balances, so that a gathering can be proved by a
// sum. Settings and charts are written straight to the files before the program starts, and the
// result is read back from P1's file after it ends.
class ConsolidationMenu : public test::ProgramTest {
 protected:
  ConsolidationMenu() {
    // Both firms carry the same qoznfir, and only P1 has qcentr set. That makes P1 the centre and
    // P2 its member.
    addFirm("P1", {{"qfirma1", "Centrála s.r.o."}, {"qoznfir", "A"}, {"qcentr", true}});
    addFirm("P2", {{"qfirma1", "Pobočka s.r.o."}, {"qoznfir", "A"}, {"qcentr", false}});
    addUsers();
    SettingsResult r = loadOrCreateSettings(root);
    EXPECT_TRUE(r.ok) << r.error;
    // The command works only for certain installations, so the customer number is stored in the
    // settings before the program reads them.
    r.settings.customer = customerConstant("vorn");
    EXPECT_EQ(saveSettings(root, r.settings), "");
    db::Workspace ws;
    for (const char* firm : {"P1", "P2"}) {
      // zap() empties the whole table, hence the exclusive opening. Each chart is left with the
      // single account 311.
      db::Table& t = ws.open(chart(firm), "r", {.exclusive = true});
      t.zap();
      t.appendBlank();
      t.set("ucet", std::string("311"));
      // firm is a plain pointer, so it is compared as a std::string to compare the text and not
      // the address. P1 gets 10, P2 gets 5.
      t.set("zustatek", Decimal(firm == std::string("P1") ? 10 : 5));
      EXPECT_TRUE(t.commit().ok);
      // The alias "r" is used again for the next firm, so it has to be freed first.
      ws.close("r");
    }
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
  fs::path chart(const char* firm) { return data::tableFile(*data::Catalogue::instance().find("rozvrh"), root / firm); }
  // Reads the first row of the centre's chart from the file, which is account 311, the only row
  // the fixture put there.
  Decimal balance() {
    db::Workspace ws;
    db::Table& t = ws.open(chart("P1"), "r", {.readOnly = true});
    t.goTop();
    return t.number("zustatek");
  }
};

TEST_F(ConsolidationMenu, TheCentreOfTheMakersInstallationGathersItsMembers) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    ASSERT_NE(menu.command("cmdKonsolidace")->toolTip(), kNotReady);
    click(menu.command("cmdKonsolidace"));
    // The firm is open again for the next command.
    EXPECT_TRUE(s().data().isOpen("rozvrh"));
    // Reindexing needs the firm's tables to itself. Afterwards they must be open in shared mode
    // again.
    EXPECT_FALSE(s().data().get("rozvrh").exclusive());
    menu.end();
  });
  dialogs.expect(data::kSortAddressBook, Icon::Question, {kYes, kNo, kCancel}, kNo);
  // Answered no, so the centre keeps its own figures.
  dialogs.expect(transfer::kEmptyCentreQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
  // The centre's own 10 plus the member's 5. Had the centre been emptied first, only 5 would be
  // left.
  EXPECT_EQ(balance(), Decimal(15));
  EXPECT_TRUE(host.unscripted.empty());
}

// The table service edits the users' and rights tables and the address book
// of the whole installation in place: only an administrator opens it.
TEST_F(ConsolidationMenu, TheTableServiceOpensForAnAdministratorOnly) {
  s().values().set("qroot", root.string() + "/");
  for (const QString& name : {transfer::ui::screen::kTableAccess, transfer::ui::screen::kListMerge}) {
    // The same session is used first as an ordinary user, then as an administrator, so only the
    // login can make the difference.
    s().values().set("qloginjm", std::string("novak"));
    dialogs.expect(kNotAdministrator, Icon::Information, {kOk}, kOk);
    EXPECT_EQ(programMenuLinks().open(name, s(), host), QDialog::Rejected);
    EXPECT_TRUE(host.opened.empty());

    s().values().set("qloginjm", std::string(test::kAdmin));
    // This form returns Rejected too, just like the refusal above. The proof is therefore
    // host.opened and not the returned value.
    host.script(name, [](formular& f) { f.release(QDialog::Rejected); });
    programMenuLinks().open(name, s(), host);
    ASSERT_FALSE(host.opened.empty());
    EXPECT_EQ(host.opened.back(), name);
    // Cleared so that the next name again starts from an empty list, as the refusal check expects.
    host.opened.clear();
  }
}

// The POHODA tools are the maker's staff's: no installation is offered
// their button, the maker's own neither.
TEST_F(ConsolidationMenu, ThePohodaButtonIsHiddenAndDisabledInEveryInstallation) {
  // The cast gives both list entries one type, without which the braced list would not compile.
  for (long long customer : {static_cast<long long>(customerConstant("vorn")), 0LL}) {
    SettingsResult r = loadOrCreateSettings(root);
    ASSERT_TRUE(r.ok) << r.error;
    r.settings.customer = customer;
    ASSERT_EQ(saveSettings(root, r.settings), "");
    // The fixture queued a single login script, and the first pass uses it up. The second pass
    // needs one of its own.
    if (customer == 0)
      host.script("u2login", [this](formular& f) {
        auto& login = dynamic_cast<u2login&>(f);
        type(login.loginField(), test::kAdmin);
        type(login.passwordField(), test::kAdminPassword);
        click(login.logInButton());
      });
    host.script("u17menu", [&](formular& f) {
      auto& menu = dynamic_cast<u17menu&>(f);
      QPushButton* pohoda = menu.command("cmdPohoda");
      ASSERT_NE(pohoda, nullptr);
      EXPECT_EQ(pohoda->text(), "POHODA");
      // isHidden() is true only for a widget hidden on its own account, while isVisible() would
      // also be false because of a parent not yet shown.
      EXPECT_TRUE(pohoda->isHidden());
      EXPECT_FALSE(pohoda->isEnabled());
      menu.end();
    });
    EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
  }
}

}  // namespace

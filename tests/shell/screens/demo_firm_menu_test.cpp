// A new user in the demo installation: from the main menu and its outputs
// menu the data checks, the jobs register and the entry of an EU invoice
// open, as the demo firm's own settings and blocks allow.
#include <QPushButton>
#include <algorithm>

#include "data/demo_firm.h"
#include "invoices/received/screens/eu_entry_form.h"
#include "invoices/received/screens/invoice_register.h"
#include "outputs/screens/output_menu.h"
#include "program_fixture.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"

using namespace obr;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

class DemoFirmFromTheMenu : public test::ProgramTest {
 protected:
  DemoFirmFromTheMenu() {
    data::DemoOptions o;
    o.year = 2026;
    o.months = 2;
    o.journalRows = 500;
    o.partners = 20;
    o.clock = &clock;
    data::makeDemoInstallation(root, o);
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
};

TEST_F(DemoFirmFromTheMenu, TheDataChecksTheJobsAndTheEuEntryOpen) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdKontrola"));
    click(menu.command("cmdKontrola2"));
    click(menu.command("cmdVystupy"));
    click(menu.command("cmdFaktury"));
    menu.end();
  });
  host.script("u2vyodm2", [](formular& f) { f.release(); });
  host.script("u2vyodm1", [](formular& f) { f.release(); });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    click(outputs.command("cmdFaktury"));
    click(outputs.command("cmdZakazky"));
    click(outputs.command("cmdKonec"));
  });
  host.script("u2sezak", [](formular& f) { f.release(); });
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<invoices::received::ui::a17fakt&>(f);
    auto* page = dynamic_cast<invoices::received::ui::ReceivedPage*>(frame.page(1));
    ASSERT_NE(page, nullptr);
    // The demo's block of its EU invoices is there to choose, with its invoices.
    ASSERT_TRUE(page->blockList()->setValue(QStringLiteral("U")));
    page->blockLeft();
    EXPECT_GT(page->grid()->model()->rowCount(), 0);
    click(page->buttonNamed("Buttonappend2"));
    frame.finish();
  });
  host.script("a17fape", [&](formular& f) {
    click(dynamic_cast<invoices::received::ui::a17fape&>(f).buttonNamed("cmdStorno"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  for (const char* screen : {"u2vyodm2", "u2vyodm1", "u2sezak", "a17fape"})
    EXPECT_TRUE(std::count(host.opened.begin(), host.opened.end(), QString::fromUtf8(screen)) == 1) << screen;
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(dialogs.notices.empty()) << dialogs.notices.front();
}

}  // namespace

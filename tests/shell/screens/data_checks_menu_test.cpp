// From the main menu into the data-check launcher and its checks, as a user
// goes through them.
#include <QPushButton>

#include "checks/check_reports.h"
#include "checks/screens/data_check_menu.h"
#include "checks/screens/document_comparison.h"
#include "checks/screens/launcher.h"
#include "checks/screens/vat_check.h"
#include "data/tables.h"
#include "program_fixture.h"
#include "runtime/screens/buttons.h"
#include "shell/error_handler.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"

using namespace obr;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// Runs the whole program over a firm folder on disk and answers its screens with scripts filed
// under the screens' names. The constructor makes the firm and the users and scripts the login; a
// test then stores rows, scripts the screens it expects and calls runProgram, which plays the
// visit through and returns. A script runs when its screen opens, inside the click that opened it,
// so the script must be set before that click. What the scripts noted and the host's record of
// opened screens are checked once runProgram is back.
class DataChecksFromTheMenu : public test::ProgramTest {
 protected:
  DataChecksFromTheMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }

  // The helper store and the held-table test both build their paths from this folder, so they
  // reach the same files under P1.
  std::filesystem::path firm() const { return root / "P1"; }

  // Rows stored into a table of the firm folder before the program opens it.
  void store(const char* table, const std::vector<data::SeedRow>& rows) {
    // The workspace lives only for this call, and its end lets the table go, as other.reset() does
    // in the held-table test. The program then finds the file free.
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(table), firm()), "t");
    // Rows are appended, not replaced: a second call for the same table adds to the first. A field
    // that a row does not name stays blank.
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    // ASSERT_TRUE returns from this helper only; the calling test is marked failed but goes on.
    ASSERT_TRUE(t.commit());
  }

  void checksOn(bool on) {
    // A parameter is a row of name, type and value, where the type goes with the column filled:
    // "L" with vallog, "D" with valdate. Call this once per test, since a second call would append
    // the three names again.
    store("USERPAR1", {{{"qnaz", "Qdphkpgm"}, {"typ", "L"}, {"vallog", on}},
                       {{"qnaz", "QUCOBDOD"}, {"typ", "D"}, {"valdate", Date::ymd(2026, 1, 1)}},
                       {{"qnaz", "QUCOBDDO"}, {"typ", "D"}, {"valdate", Date::ymd(2026, 12, 31)}}});
  }
};

TEST_F(DataChecksFromTheMenu, InputVatFindingsListedAndPrinted) {
  checksOn(true);
  // The invoice and the journal row below share the key K1 and the tax of 2100, which is 21 % of
  // 10000. Their dates, 10 and 11 March 2026, lie inside the range entered in u2ucdau.
  store("DOFA", {{{"vazkli", "K1"}, {"datum", Date::ymd(2026, 3, 10)}, {"datvy", Date::ymd(2026, 3, 10)},
                  {"castka23", Decimal(10000)}, {"dandph23", Decimal(2100)}, {"zpupla", "U"}, {"porci", 1}}});
  store("DENIK", {{{"vazkli", "K1"}, {"datum", Date::ymd(2026, 3, 11)}, {"castka", Decimal(2100)},
                   {"md", "343.10"}, {"dal", "321.00"}, {"druhdok", "FD"}}});
  bool printed = false;
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    // A failed ASSERT leaves this script only, and menu.end() below is then not reached.
    ASSERT_TRUE(menu.command("cmdKontrola2")->isEnabled());
    click(menu.command("cmdKontrola2"));
    EXPECT_TRUE(menu.isVisible());  // back in the main menu
    menu.end();
  });
  host.script("u2vyodm1", [&](formular& f) {
    EXPECT_EQ(f.windowTitle().toStdString(), "KONTROLY DAT " + s().values().text("Qqrok"));
    click(dynamic_cast<checks::ui::u2vyodm1&>(f).command("cmdDph"));
  });
  host.script("u2pordph", [&](formular& f) {
    auto& screen = dynamic_cast<checks::ui::u2pordph&>(f);
    // Set before the click on inputButton, which opens u2ucdau at once. The script hands the range
    // over in the session values datod and datdo, then releases the screen.
    host.script("u2ucdau", [&](formular& d) {
      s().values().set("datod", Date::ymd(2026, 1, 1));
      s().values().set("datdo", Date::ymd(2026, 12, 31));
      d.release();
    });
    click(screen.inputButton());
    EXPECT_EQ(screen.grid()->model()->rowCount(), 2);
    host.script("frmTiskset", [&](formular& d) {
      EXPECT_EQ(s().values().text("qnazreport"), checks::kFindingsReport);
      // The print gets the same two rows that the grid showed, as the visible records of the
      // selected table.
      EXPECT_EQ(s().data().selected()->countVisible(), 2u);
      printed = true;
      d.release();
    });
    click(screen.printButton());
    click(screen.endButton());
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(printed);
  EXPECT_TRUE(report::programReports().contains(checks::kFindingsReport) ||
              [] {
                // Runs only when the shared registry lacks the findings report; a fresh registry
                // filled by addProgramReports must then hold both reports.
                report::ReportRegistry r;
                addProgramReports(r);
                return r.contains(checks::kFindingsReport) && r.contains(checks::kPayablesReport);
              }());
  ASSERT_GE(host.opened.size(), 4u);
  EXPECT_EQ(std::vector<QString>(host.opened.end() - 5, host.opened.end()),
            (std::vector<QString>{"u17menu", "u2vyodm1", "u2pordph", "u2ucdau", "frmTiskset"}));
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(DataChecksFromTheMenu, NothingOpensWhileTheChecksAreOff) {
  checksOn(false);
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdKontrola2"));
    menu.end();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // The launcher has no script here. Had the click opened it, its name would stand after u17menu.
  EXPECT_EQ(host.opened.back(), "u17menu");
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(DataChecksFromTheMenu, AHeldDayTableIsOfferedAgain) {
  checksOn(true);
  MenuLinks links = programMenuLinks();
  int dayScreens = 0;
  host.script(checks::ui::screen::kReceivableDays, [&](formular& f) {
    ++dayScreens;
    // One record per day: 1 January to 31 December 2026, the period checksOn stored, is 365 days
    // with both ends counted.
    EXPECT_EQ(f.session().data().get("kosaldo").recordCount(), 365u);
    f.release(QDialog::Accepted);
  });
  // Another user's check holds the day table.
  auto other = std::make_unique<db::Workspace>();
  // Opened exclusively, so the program's own opening fails while this workspace lives. The pointer
  // lets a script end the hold in the middle of the run.
  other->open(data::tableFile(*data::Catalogue::instance().find("KOSALDO"), firm()), "kosaldo", {.exclusive = true});
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdKontrola2"));
    menu.end();
  });
  host.script("u2vyodm1", [&](formular& f) {
    // Both answers try again: the first while the table is still held, the
    // second after the other user let it go.
    int asked = 0;
    // A copy of the host's handler: the wrapper below calls it for the real answer, and it is put
    // back at the end of the script.
    const auto before = host.errorAction;
    host.errorAction = [&, before](const std::exception& e, const std::string& alias, bool opening) {
      shell::ErrorPlace place;
      place.program = "u2vyodm1";
      place.control = f.comment().toStdString();
      place.alias = alias;
      place.opening = opening;
      // The question is built here from the same error only to learn its text, so that the dialog
      // can be expected before the handler asks it.
      const Question q = shell::describeError(e, place, false).question;
      EXPECT_NE(q.text.find(shell::kRetryQuestion), std::string::npos);
      dialogs.expect(q.text, Icon::Question, {"Ano", "Ne"}, "Ano", "KOSALDO" + shell::kHeldTitleSuffix);
      // The first error makes asked 1 and the table stays held, so the retry fails again. The
      // second makes it 2 and frees the table before the handler answers "Ano", so that retry
      // opens it.
      if (++asked == 2) other.reset();
      return before(e, alias, opening);
    };
    click(dynamic_cast<checks::ui::u2vyodm1&>(f).command("cmd311"));
    // The wrapper refers to asked and f, which end with this script; left in place, it would use
    // them after they are gone.
    host.errorAction = before;
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root, links), 0);
  EXPECT_EQ(dayScreens, 1);
  ASSERT_GE(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].title, "KOSALDO" + shell::kHeldTitleSuffix);
}

TEST_F(DataChecksFromTheMenu, TheDataCheckMenuComparesAndReturnsToTheMainMenu) {
  checksOn(true);
  store("ODFA", {{{"vazkli", "V1"}, {"datum", Date::ymd(2026, 3, 10)}, {"datvy", Date::ymd(2026, 3, 10)},
                  {"castka23", Decimal(1000)}, {"zpupla", "U"}, {"porci", 1}, {"blok", "1"}}});
  // Counts how often the main menu's script ran: 1 at the end means that the program came back to
  // the same menu and did not open a second one.
  int mainMenus = 0;
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    ++mainMenus;
    ASSERT_TRUE(menu.command("cmdKontrola")->isEnabled());
    EXPECT_TRUE(menu.command("cmdKontrola")->toolTip() != checks::ui::kNotReady);
    click(menu.command("cmdKontrola"));
    EXPECT_TRUE(menu.isVisible());  // back in the main menu
    menu.end();
  });
  host.script("u2vyodm2", [&](formular& f) {
    click(dynamic_cast<checks::ui::u2vyodm2&>(f).command("cmdPohledavky"));
  });
  host.script("u2porvyn1", [&](formular& f) {
    auto& screen = dynamic_cast<checks::ui::DocumentComparison&>(f);
    // No date screen is scripted on this path, so the range is put straight into the session
    // values, before the comparison is started.
    s().values().set("datod", Date::ymd(2026, 1, 1));
    s().values().set("datdo", Date::ymd(2026, 12, 31));
    click(screen.command("cmdPorovnat"));
    // Unpaid and never posted: a difference.
    EXPECT_EQ(screen.grid()->model()->rowCount(), 1);
    click(screen.command("cmdKonec"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(mainMenus, 1);
  EXPECT_EQ(std::vector<QString>(host.opened.end() - 3, host.opened.end()),
            (std::vector<QString>{"u17menu", "u2vyodm2", "u2porvyn1"}));
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(DataChecksFromTheMenu, TheDataCheckMenuStaysClosedWhileTheChecksAreOff) {
  checksOn(false);
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdKontrola"));
    menu.end();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // The same refusal as for the launcher, reached through the other command: the menu stays the
  // last screen opened.
  EXPECT_EQ(host.opened.back(), "u17menu");
  EXPECT_TRUE(host.unscripted.empty());
}

}  // namespace

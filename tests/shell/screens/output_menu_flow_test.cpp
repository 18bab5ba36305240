// From the main menu into the outputs menu and its outputs, as a user goes
// through them.
#include <QPushButton>

#include "data/tables.h"
#include "journal/screens/analysis_screens.h"
#include "journal/screens/job_screens.h"
#include "ledger/screens/book_conditions_form.h"
#include "ledger/screens/book_loop.h"
#include "ledger/screens/cash_documents_screens.h"
#include "outputs/screens/chart_screens.h"
#include "shell/error_handler.h"
#include "outputs/screens/output_menu.h"
#include "outputs/screens/profit_loss_screens.h"
#include "program_fixture.h"
#include "runtime/screens/buttons.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"

using namespace obr;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// Starts each test with a firm, its users and a queued login, so the tests script from the main
// menu on. The scripts wait in the host until runProgram opens a screen of their name; where a
// test passes no links, runProgram's default ones apply.
class OutputsFromTheMenu : public test::ProgramTest {
 protected:
  OutputsFromTheMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
};

// A screen the program does not have yet, as a test puts it in its place.
class StandIn : public formular {
 public:
  // The name goes to the base class, so the host finds the script queued for the real screen. The
  // exit button is all a script needs to leave it.
  StandIn(Session& s, obr::ui::ScreenHost& host, const QString& name) : formular(s, host, name) {
    konec = new obr::ui::buttonkonec(s, this, "cmdKonec");
  }
  obr::ui::buttonkonec* konec;
};

// Goes through two outputs from one visit to the outputs menu. Scripts are picked by screen name,
// so eipddph17 may be queued before eipdmvys although it opens last; the order of opening is
// checked on host.opened at the end.
TEST_F(OutputsFromTheMenu, ProfitAndLossAndBackToTheMainMenu) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    ASSERT_TRUE(menu.command("cmdVystupy")->isEnabled());
    click(menu.command("cmdVystupy"));
    // The click returns once the outputs menu has closed, and by then the main menu must be shown
    // again.
    EXPECT_TRUE(menu.isVisible());
    menu.end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    EXPECT_EQ(outputs.windowTitle().toStdString(), "OBRATIN   VÝSTUPY -  " + s().values().text("qfirma"));
    // The invoice books are ready.
    click(outputs.command("cmdFaktury"));
    // The received books are a group inside the invoices group, so both have to be opened before
    // the book's command is looked at.
    click(outputs.command("cmdPrijate"));
    EXPECT_TRUE(outputs.command("cmdKnihaPrijatych")->isEnabled());
    EXPECT_NE(outputs.command("cmdKnihaPrijatych")->toolTip(), outputs::ui::kNotReady);
    // So are the debtors.
    EXPECT_TRUE(outputs.command("cmdDluznici")->isEnabled());
    EXPECT_NE(outputs.command("cmdDluznici")->toolTip(), outputs::ui::kNotReady);
    // Runs the whole profit and loss loop, conditions and listing, before it returns; the next
    // line checks that the outputs menu came back.
    click(outputs.command("cmdVysledovka"));
    EXPECT_TRUE(outputs.isVisible());
    ASSERT_TRUE(outputs.command("cmdDph")->isEnabled());
    click(outputs.command("cmdDph"));
    click(outputs.command("cmdKonec"));
  });
  // The VAT loop, left in its period dialog.
  host.script("eipddph17", [&](formular& f) {
    // The command sets qdrblok before its period dialog opens, so the value can be read here.
    EXPECT_EQ(s().values().number("qdrblok"), Decimal(1));
    f.findChild<QPushButton*>("cmdNavrat")->click();
  });
  host.script("eipdmvys", [&](formular& f) {
    // The open dialog is the last entry of the stack, so size() - 2 is the screen beneath it. With
    // the main menu, the outputs menu and this dialog on the stack, that is index 1 of 3.
    EXPECT_FALSE(host.stack()[host.stack().size() - 2]->isVisible());  // the outputs menu is hidden
    click(dynamic_cast<outputs::ui::eipdmvys&>(f).okButton());
  });
  host.script("eivysled", [&](formular& f) {
    click(dynamic_cast<outputs::ui::eivysled&>(f).buttonNamed("cmdKonec"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // Guards the iterator arithmetic below: end() - 5 is valid only with at least five entries.
  // Comparing just the tail leaves the login before it out of the check.
  ASSERT_GE(host.opened.size(), 5u);
  EXPECT_EQ(std::vector<QString>(host.opened.end() - 5, host.opened.end()),
            (std::vector<QString>{"u17menu", "e17menu", "eipdmvys", "eivysled", "eipddph17"}));
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_EQ(host.waiting(), 0u);
}

// "Obraty účtů" runs the turnovers; their "Návrat" and "Konec" lead back
// to the outputs menu.
TEST_F(OutputsFromTheMenu, TheTurnoversAndBackToTheOutputsMenu) {
  // The menu is looked up by name and ended in the same script, since the click comes back only
  // after the outputs menu is left.
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    click(outputs.command("cmdUcetnictvi"));
    ASSERT_TRUE(outputs.command("cmdObraty")->isEnabled());
    EXPECT_NE(outputs.command("cmdObraty")->toolTip(), outputs::ui::kNotReady);
    click(outputs.command("cmdObraty"));
    EXPECT_TRUE(outputs.isVisible());
    click(outputs.command("cmdKonec"));
  });
  // Scripts of the same name are used in the order they were queued. The first pair leaves the
  // turnovers by Návrat, which shows the conditions again; the second leaves by Konec, which ends
  // the loop.
  host.script("eipdmobr", [&](formular& f) { f.findChild<QPushButton*>("cmdOk")->click(); });
  host.script("eivyukm1", [&](formular& f) { f.findChild<QPushButton*>("cmdNavrat")->click(); });
  host.script("eipdmobr", [&](formular& f) { f.findChild<QPushButton*>("cmdOk")->click(); });
  host.script("eivyukm1", [&](formular& f) { f.findChild<QPushButton*>("cmdKonec")->click(); });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  ASSERT_GE(host.opened.size(), 6u);
  // The conditions and the turnovers each appear twice, once for each pass, with no second e17menu
  // between them: Návrat goes back to the conditions without reopening the menu.
  EXPECT_EQ(std::vector<QString>(host.opened.end() - 6, host.opened.end()),
            (std::vector<QString>{"u17menu", "e17menu", "eipdmobr", "eivyukm1", "eipdmobr", "eivyukm1"}));
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_EQ(host.waiting(), 0u);
}

// Replaces links at two levels: the main menu's link to the outputs, and within it the link to the
// received book's screen. The conditions and the computation between them stay the program's own.
TEST_F(OutputsFromTheMenu, TheReceivedBookWithAStandInForItsScreen) {
  MenuLinks links = programMenuLinks();
  int shown = 0;
  // The program's outputs menu, with a stand-in for the received book's screen.
  links.add(link::kOutputs, [&shown](Session& s, obr::ui::ScreenHost& h) {
    // A separate set of links for the outputs menu, built when that menu is opened. Adding under a
    // name already present puts the new link in place of the program's.
    MenuLinks others = programMenuLinks();
    others.add(ledger::ui::kReceivedBookScreen, [&shown](Session& s, obr::ui::ScreenHost& h) {
      ++shown;
      StandIn screen(s, h, ledger::ui::kReceivedBookScreen);
      // The screen is a local object, which is enough because open returns only after the screen
      // has been left.
      return h.open(screen);
    });
    return outputs::ui::open_e17menu(s, h, ledger::ui::ledgerLinks(others));
  });
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    click(outputs.command("cmdFaktury"));
    click(outputs.command("cmdPrijate"));
    // Opening the received group must leave the issued group closed.
    EXPECT_TRUE(outputs.submenu("grpPrijate")->isVisible());
    EXPECT_FALSE(outputs.submenu("grpVystavene")->isVisible());
    ASSERT_TRUE(outputs.command("cmdKnihaPrijatych")->isEnabled());
    click(outputs.command("cmdKnihaPrijatych"));
    EXPECT_TRUE(outputs.isVisible());
    click(outputs.command("cmdKonec"));
  });
  host.script("eipdmfap", [&](formular& f) {
    auto& conditions = dynamic_cast<ledger::ui::eipdmfap&>(f);
    EXPECT_EQ(conditions.book(), ledger::Book::Received);
    // The upper date starts as the session's today. No field is filled in before accepting, so the
    // book is computed with the conditions as offered.
    EXPECT_EQ(s().values().date("datdo"), s().today());
    conditions.accepted();
  });
  host.script(ledger::ui::kReceivedBookScreen, [&](formular& f) {
    // The computation made the book's work table current.
    EXPECT_EQ(s().data().selected(), s().data().find("soubor"));
    click(dynamic_cast<StandIn&>(f).konec);
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root, links), 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(std::vector<QString>(host.opened.end() - 4, host.opened.end()),
            (std::vector<QString>{"u17menu", "e17menu", "eipdmfap", ledger::ui::kReceivedBookScreen}));
  EXPECT_EQ(host.waiting(), 0u);
}

// "Zakázky" opens the jobs register, whose maintenance buttons the
// administrator sees; the issued-invoice recording's job screens are linked.
TEST_F(OutputsFromTheMenu, TheJobsRegisterForAnAdministrator) {
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    // Set with the menu already open, so nothing done while opening it can overwrite the value
    // before the command is used.
    s().values().set("Qzakazky", true);
    click(outputs.command("cmdFaktury"));
    ASSERT_TRUE(outputs.command("cmdZakazky")->isEnabled());
    click(outputs.command("cmdZakazky"));
    click(outputs.command("cmdKonec"));
  });
  host.script("u2sezak", [&](formular& f) {
    auto& jobs = dynamic_cast<journal::ui::u2sezak&>(f);
    // isHidden tells whether the button itself was hidden, whatever the state of the widgets
    // around it.
    EXPECT_FALSE(jobs.button("Buttonappend6")->isHidden());
    EXPECT_FALSE(jobs.button("Buttonappend7")->isHidden());
    // Every maintenance function is linked in the program.
    for (const char* b : {"Buttonappend8", "Buttonappend11", "Buttonappend12", "Buttonappend7"})
      EXPECT_TRUE(jobs.button(b)->isEnabled()) << b;
    click(jobs.button("Buttonkonec1"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // Only asks that the register was opened at some point, not where in the order.
  EXPECT_NE(std::find(host.opened.begin(), host.opened.end(), QStringLiteral("u2sezak")), host.opened.end());
  // These two screens are looked up among the links but not opened in this test.
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("u2zakucp")));
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("u2zakvyp")));
  EXPECT_EQ(host.waiting(), 0u);
}

// "Analýza" is linked by name: the results emptied, then the analysis.
TEST_F(OutputsFromTheMenu, TheAnalysisOpensOnEmptiedResults) {
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    db::Table& analyza = s().data().get("analyza");
    // A row left from an earlier run gives the emptying something to remove; on an empty table the
    // count of 0 in the analysis would prove nothing.
    analyza.appendBlank();
    analyza.set("název", db::Value("Z minula"));
    click(outputs.command("cmdUcetnictvi"));
    QPushButton* analysis = outputs.command("cmdAnalyza");
    // The pointer is used on the next lines, so a missing command has to stop the script here.
    ASSERT_TRUE(analysis);
    EXPECT_TRUE(analysis->isEnabled());
    EXPECT_NE(analysis->toolTip(), outputs::ui::kNotReady);
    click(analysis);
    click(outputs.command("cmdKonec"));
  });
  host.script("u2analyz", [&](formular& f) {
    auto& screen = dynamic_cast<journal::ui::u2analyz&>(f);
    EXPECT_EQ(screen.results()->model()->rowCount(), 0);
    click(screen.button("cmdKonec"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_NE(std::find(host.opened.begin(), host.opened.end(), QStringLiteral("u2analyz")), host.opened.end());
  EXPECT_TRUE(programMenuLinks().has(journal::ui::kAnalysisLauncher));
  EXPECT_EQ(host.waiting(), 0u);
}

// The cash documents run their loop by name: conditions, computation, list.
TEST_F(OutputsFromTheMenu, TheCashDocumentsRunTheirLoop) {
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    click(outputs.command("cmdHotovost"));
    QPushButton* received = outputs.command("cmdHotovostPrijate");
    ASSERT_TRUE(received->isEnabled());
    EXPECT_NE(received->toolTip(), outputs::ui::kNotReady);
    click(received);
    click(outputs.command("cmdKonec"));
  });
  int passes = 0;
  // This loop only queues the scripts; they run later, inside runProgram. By then pass is gone, so
  // the list script counts its own runs in passes.
  for (int pass = 0; pass < 2; ++pass) {
    host.script("eipdmdhp", [&](formular& f) {
      // The received command shares its conditions screen's check on qprivy: P must be set before
      // the dialog opens.
      EXPECT_EQ(s().values().text("qprivy"), "P");
      click(f.findChild<QPushButton*>("Buttonok1"));
    });
    host.script("eivydhdp", [&](formular& f) {
      auto& list = dynamic_cast<ledger::ui::eivydhdp&>(f);
      EXPECT_EQ(list.book(), ledger::Book::Received);
      EXPECT_TRUE(list.buttonNamed("cmdDphSuma")->isEnabled()) << "the VAT summary is linked";
      // The first run raises passes to 1 and presses Návrat, which brings the second pair of
      // scripts into use; the second run raises it to 2 and presses Konec.
      click(list.buttonNamed(++passes == 1 ? "cmdNavrat" : "cmdKonec"));
    });
  }
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(passes, 2) << "Návrat shows the conditions again, Konec leaves";
  // The loop must not leave its work table open in the session.
  EXPECT_FALSE(s().data().isOpen("soubor"));
  EXPECT_EQ(host.waiting(), 0u);
}

// "Účtový rozvrh" opens the chart listing with the search text emptied.
TEST_F(OutputsFromTheMenu, TheChartListingOpensFromTheMenu) {
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    // A search text left from before, so that the listing's script can see it emptied.
    s().values().set("Qretez", std::string("hledané"));
    click(outputs.command("cmdUcetnictvi"));
    ASSERT_TRUE(outputs.command("cmdRozvrh")->isEnabled());
    click(outputs.command("cmdRozvrh"));
    click(outputs.command("cmdKonec"));
  });
  host.script("eirozvrh", [&](formular& f) {
    // Emptied means thirty spaces here, not a string of length zero, so a comparison with "" would
    // fail.
    EXPECT_EQ(s().values().text("Qretez"), std::string(30, ' '));
    EXPECT_EQ(s().values().text("Qnazreport"), "EIROZVRH");
    click(dynamic_cast<outputs::ui::eirozvrh&>(f).buttonNamed("cmdKonec"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_NE(std::find(host.opened.begin(), host.opened.end(), QStringLiteral("eirozvrh")), host.opened.end());
  EXPECT_EQ(host.waiting(), 0u);
}

// Another user's analysis holds the results: offered again, opened once it is free.
TEST_F(OutputsFromTheMenu, AHeldAnalysisIsOfferedAgain) {
  // Held by pointer so that the error hook can drop the workspace, and with it the hold on the
  // table, in the middle of the run.
  auto other = std::make_unique<db::Workspace>();
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    other->open(data::tableFile(*data::Catalogue::instance().find("analyza"), root / "P1"), "analyza");
    // The program's own handler is kept so that the hook can pass errors on to it and the script
    // can put it back.
    const auto before = host.errorAction;
    int asked = 0;
    // Stands in front of the program's handler: it works out the question the error will raise,
    // registers the answer, frees the table and then lets the handler ask. The expectation has to
    // be registered before the handler runs.
    host.errorAction = [&, before](const std::exception& e, const std::string& alias, bool opening) {
      shell::ErrorPlace place;
      place.program = "e17menu";
      place.alias = alias;
      place.opening = opening;
      // Describing the same error at the same place gives the exact text to expect, so the test
      // does not spell out the message.
      const Question q = shell::describeError(e, place, false).question;
      EXPECT_NE(q.text.find(shell::kRetryQuestion), std::string::npos);
      dialogs.expect(q.text, Icon::Question, {"Ano", "Ne"}, "Ano", "ANALYZA" + shell::kHeldTitleSuffix);
      // Frees the table before the handler answers, so the repeated attempt finds it available.
      if (++asked == 1) other.reset();
      return before(e, alias, opening);
    };
    click(outputs.command("cmdUcetnictvi"));
    click(outputs.command("cmdAnalyza"));
    // The hook refers to asked, a local of this script, so it must not stay in the host after the
    // script ends.
    host.errorAction = before;
    // One question means that the second attempt went through without another error.
    EXPECT_EQ(asked, 1);
    click(outputs.command("cmdKonec"));
  });
  host.script("u2analyz", [&](formular& f) { click(dynamic_cast<journal::ui::u2analyz&>(f).button("cmdKonec")); });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // Makes sure there is a first dialog before its title is read.
  ASSERT_FALSE(dialogs.asked.empty());
  EXPECT_EQ(dialogs.asked[0].title, "ANALYZA" + shell::kHeldTitleSuffix);
  EXPECT_NE(std::find(host.opened.begin(), host.opened.end(), QStringLiteral("u2analyz")), host.opened.end());
}

}  // namespace

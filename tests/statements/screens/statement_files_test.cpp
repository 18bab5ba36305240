// The statements entry and its file dialogs, driven as a user drives them.

#include "statements/screens/statement_files.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "data/open.h"
#include "runtime/dialogs.h"
#include "shell/error_handler.h"
#include "shell/screens/program_errors.h"
#include "statements/statement_firm.h"
#include "statements/pair_files.h"
#include "statements/working_tables.h"

using namespace obr;
using namespace obr::statements;
using namespace obr::statements::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kYesNoCancel = {kYes, kNo, kCancel};

// What the statements screen found when it was opened.
struct Seen {
  // Taken at the moment the screen opens, before inScreen runs, so edits made by a hook do not
  // show in the same visit's record.
  std::size_t sheetLines = 0, profitLines = 0;
  std::string firstText, selected, historyOrder;
  bool exclusive = false, buffered = true;
  // The cradku of the first and last record when the balance sheet is ordered by cvypu.
  std::string firstByTag, lastByTag;
};

class StatementEntry : public ::testing::Test, public test::StatementFirm {
 protected:
  StatementEntry() {
    links.add(kStatementsScreen, [this](Session& session, obr::ui::ScreenHost&) {
      Seen seen;
      db::Table& sheet = session.data().get(kBalanceSheetAlias);
      seen.sheetLines = sheet.countVisible();
      seen.profitLines = session.data().get(kProfitAndLossAlias).countVisible();
      seen.firstText = text::trim(sheet.text("text"));
      // An empty string here means that no table was selected.
      seen.selected = session.data().selected() ? session.data().selected()->alias() : "";
      seen.exclusive = sheet.exclusive();
      seen.buffered = sheet.buffered();
      seen.historyOrder = session.data().get(kBalanceSheetHistoryAlias).order();
      sheet.setOrder("cvypu");
      sheet.goTop();
      seen.firstByTag = sheet.text("cradku");
      sheet.goBottom();
      seen.lastByTag = sheet.text("cradku");
      sheet.setOrder("");
      sheet.goTop();
      screens.push_back(seen);
      if (inScreen) inScreen();
      return int(QDialog::Accepted);
    });
  }

  // Queues the answer to one file dialog. The cast is unchecked, so the form name and the type
  // have to belong together.
  void choose(std::function<void(vybcestb&)> f) {
    host.script("vybcestb", [f](formular& form) { f(static_cast<vybcestb&>(form)); });
  }
  // Opens the save dialog directly, as the screen's own button is not there. It belongs inside
  // inScreen, while the entry still has its tables open.
  void saveAs(std::function<void(vybcestc&)> f) {
    host.script("vybcestc", [f](formular& form) { f(static_cast<vybcestc&>(form)); });
    vybcestc form(s, host);
    host.open(form);
  }
  int enter() { return e17vykaz(s, host, links); }

  // Goes by the workingTables() list, so a table added there is covered by the tests that expect
  // nothing to stay open.
  bool anyOpen() {
    for (const WorkingTable& w : workingTables())
      if (s.data().isOpen(w.alias)) return true;
    return false;
  }
  // Queues one message; a test calls it once for each time the message should appear.
  void expectChooseAgain() { dialogs.expect(kChooseAgain, Icon::Information, {kOk}, kOk, kChoiceTitle); }

  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
  std::vector<Seen> screens;
  std::function<void()> inScreen;
};

TEST_F(StatementEntry, StornoOpensNoStatementTable) {
  choose([](vybcestb& f) { f.cancelButton()->click(); });
  EXPECT_EQ(enter(), int(QDialog::Rejected));
  EXPECT_TRUE(screens.empty());
  EXPECT_FALSE(anyOpen());
  EXPECT_TRUE(s.values().logical("qqnavratu2"));
}

TEST_F(StatementEntry, OkOnTheProposedFileLoadsTheDefaultPairAndOpensTheScreen) {
  // 555 marks the saved pair and the odd text marks the line table. After the entry, VROZ.dbf
  // holds 555 and the usual first text, which shows that the chosen pair replaced the leftover
  // lines.
  setLine(firm / "VYKAZ.ROZ", "001", "cnetto", Decimal(555));
  setLine(firm / "VROZ.dbf", "001", "text", "zbytek minulé práce");
  const std::string proposed = (firm / "VYKAZ.ROZ").string();
  choose([&](vybcestb& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Výběr adresáře pro import dat"));
    EXPECT_EQ(f.choiceField()->text().toStdString(), proposed);
    EXPECT_EQ(f.findButton()->toolTip().toStdString(), kFoldersTip);
    f.okButton()->click();
  });
  EXPECT_EQ(enter(), int(QDialog::Accepted));
  ASSERT_EQ(screens.size(), 1u);
  const Seen& seen = screens[0];
  EXPECT_EQ(seen.sheetLines, 143u);
  EXPECT_EQ(seen.profitLines, 56u);
  EXPECT_EQ(seen.firstText, "AKTIVA CELKEM");
  EXPECT_EQ(seen.selected, kBalanceSheetAlias);
  EXPECT_TRUE(seen.exclusive);
  EXPECT_FALSE(seen.buffered);
  EXPECT_EQ(seen.historyOrder, "IROZVC");
  EXPECT_EQ(column(firm / "VROZ.dbf", "cnetto")[0], "555");
  const SharedValues& v = s.values();
  EXPECT_EQ(v.number("qdrvyka"), Decimal(2));
  EXPECT_EQ(v.text("qtext"), proposed);
  EXPECT_EQ(v.text("qnazev"), text::upper((firm / "VYKAZ").string()));
  // The period runs across two calendar years, so mrok taken from its last day would read 2025
  // instead of 2024. mirok is the year before mrok.
  EXPECT_EQ(v.date("datod"), Date::ymd(2024, 7, 1));
  EXPECT_EQ(v.date("datdo"), Date::ymd(2025, 6, 30));
  EXPECT_EQ(v.text("mrok"), "2024");  // the year of the period's first day
  EXPECT_EQ(v.text("mirok"), "2023");
  EXPECT_FALSE(anyOpen());  // nothing left locked once the screen has closed
}

TEST_F(StatementEntry, AChoiceLeftEmptyAsksToChooseAgain) {
  // The two answers serve the two clicks on the find button in turn: first a picker closed without
  // a file, then a file that exists but is refused.
  dialogs.fileAnswers = {std::nullopt, (firm / "DENIK.DBF").string()};
  expectChooseAgain();  // the picker closed on nothing
  expectChooseAgain();  // OK without a choice
  expectChooseAgain();  // a file that is no balance sheet
  choose([](vybcestb& f) {
    f.findButton()->click();
    EXPECT_TRUE(f.choiceField()->text().isEmpty());
    f.okButton()->click();
    f.findButton()->click();
    EXPECT_TRUE(f.choiceField()->text().isEmpty());
    f.cancelButton()->click();
  });
  EXPECT_EQ(enter(), int(QDialog::Rejected));
  EXPECT_TRUE(dialogs.done());
  EXPECT_EQ(dialogs.fileTitles, (std::vector<std::string>{"Umístění a název souboru", "Umístění a název souboru"}));
  EXPECT_TRUE(screens.empty());
}

TEST_F(StatementEntry, ASecondEntryShowsTheNewlyChosenPairAndSavingStartsFromIt) {
  // First visit: the default pair, a changed line, saved as "abc".
  choose([](vybcestb& f) { f.okButton()->click(); });
  inScreen = [&] {
    // This edit reaches VYKAZABC.ROZ through the save below. The second visit loads VYKAZ.ROZ and
    // must still show the old text, the third must show the new one.
    s.data().get(kBalanceSheetAlias).set("text", "PRVNÍ ŘÁDEK");
    saveAs([&](vybcestc& f) {
      EXPECT_EQ(f.folderField()->text().toStdString(), firm.string());
      EXPECT_EQ(f.suffixField()->text().toStdString(), "");
      EXPECT_EQ(f.resultField()->text().toStdString(), (firm / "VYKAZ.ROZ").string());
      EXPECT_EQ(f.suffixField()->toolTip(), QStringLiteral("Rozšíření názvu \"VYKAZ\" pro uložení"));
      f.suffixField()->setText("abc");
      // setText does not emit editingFinished in Qt, so the signal is sent by hand to have the
      // result path worked out again. The suffix comes out in capitals: "abc" gives VYKAZABC.ROZ.
      emit f.suffixField()->editingFinished();
      EXPECT_EQ(f.resultField()->text().toStdString(), (firm / "VYKAZABC.ROZ").string());
      f.okButton()->click();
    });
  };
  enter();
  EXPECT_TRUE(fs::exists(firm / "VYKAZABC.ROZ"));
  EXPECT_TRUE(fs::exists(firm / "VYKAZABC.ZIS"));

  // Second visit: the default pair again, not what the first one left.
  inScreen = nullptr;
  // Queued for two visits at once: the second takes VYKAZ.ROZ, the third VYKAZABC.ROZ.
  dialogs.fileAnswers = {(firm / "VYKAZ.ROZ").string(), (firm / "VYKAZABC.ROZ").string()};
  choose([](vybcestb& f) {
    f.findButton()->click();
    f.okButton()->click();
  });
  enter();
  // Third visit: the pair saved in the first; saving starts from its name.
  choose([](vybcestb& f) {
    f.findButton()->click();
    f.okButton()->click();
  });
  inScreen = [&] {
    saveAs([&](vybcestc& f) {
      EXPECT_EQ(f.folderField()->text().toStdString(), firm.string());
      // The suffix is what follows VYKAZ in the name of the loaded pair, so VYKAZABC proposes ABC.
      EXPECT_EQ(f.suffixField()->text().toStdString(), "ABC");
      EXPECT_EQ(f.resultField()->text().toStdString(), (firm / "VYKAZABC.ROZ").string());
      f.cancelButton()->click();
    });
  };
  enter();
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0].firstText, "AKTIVA CELKEM");
  EXPECT_EQ(screens[1].firstText, "AKTIVA CELKEM");
  EXPECT_EQ(screens[2].firstText, "PRVNÍ ŘÁDEK");
  EXPECT_EQ(s.values().text("qmucel"), (firm / "VYKAZABC.ROZ").string());
  for (const Seen& seen : screens) {  // the tags are built on the lines each entry brought
    EXPECT_EQ(seen.firstByTag, "001");
    EXPECT_EQ(seen.lastByTag, "143");
  }
}

TEST_F(StatementEntry, ALineTableAnotherUserHoldsGoesToTheHandlerAndNothingIsOpened) {
  shell::ui::ProgramErrors errors(s, host, true);
  // Copied before the wrapper below takes its place; calling host.errorAction from inside the
  // wrapper would call the wrapper again.
  const auto handler = host.errorAction;
  // A workspace of its own plays the other user; keeping VROZ.dbf open in it is what makes the
  // entry's OK fail.
  auto other = std::make_unique<db::Workspace>();
  other->open(firm / "VROZ.dbf", "vroz");
  int asked = 0;
  // Builds the same report the handler is about to show, so that the exact texts can be expected
  // before control passes to it.
  host.errorAction = [&](const std::exception& e, const std::string& alias, bool opening) {
    ++asked;
    shell::ErrorPlace place = errors.placeNow();
    place.alias = alias;
    place.opening = opening;
    const shell::ErrorReport r = shell::describeError(e, place, true);
    EXPECT_EQ(r.question.title, "U2ROZVCWQ - Soubor používá jiný uživatel");
    dialogs.expect(r.question.text, r.question.icon, r.question.buttons, kNo);
    // Declined, the step is given up with the report.
    dialogs.expect(r.report, Icon::Critical, {kOk}, kOk, shell::kUnexpectedTitle);
    return handler(e, alias, opening);
  };
  choose([](vybcestb& f) {
    f.okButton()->click();  // refused: the dialog stays
    f.cancelButton()->click();
  });
  EXPECT_EQ(enter(), int(QDialog::Rejected));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(screens.empty());
  EXPECT_FALSE(anyOpen());
  // Lets go of the file before column() reads it; the 143 lines show that the refused entry left
  // the table filled.
  other.reset();
  EXPECT_EQ(column(firm / "VROZ.dbf", "cradku").size(), 143u);
}

TEST_F(StatementEntry, AFirmWhoseStatementsHoldNoLineGetsTheTemplatesAtItsNextOpening) {
  for (const char* file : {"VROZ.dbf", "VYKAZ.ROZ"}) {
    // Declared inside the loop so that the exclusive hold ends with each pass, before u2open needs
    // the same files.
    db::Workspace ws;
    ws.open(firm / file, "t", db::OpenMode{.exclusive = true}).zap();
  }
  data::u2open(s);  // and no question about an upgrade
  EXPECT_TRUE(dialogs.asked.empty());
  choose([](vybcestb& f) { f.okButton()->click(); });
  enter();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].sheetLines, 143u);
  EXPECT_EQ(screens[0].firstText, "AKTIVA CELKEM");
}

TEST_F(StatementEntry, SavingTakesTheFolderAsAPathAndRefusesASuffixThatIsNoName) {
  choose([](vybcestb& f) { f.okButton()->click(); });
  std::vector<std::string> before;
  inScreen = [&] {
    // Listed once the screen is open, so files made by the entry itself already belong to the list
    // that the refused saves are compared with.
    before = files(firm);
    // One message for each bad suffix, queued in the order in which the loop below types them.
    for (const char* bad : {"..\\x", "a/b"})
      dialogs.expect(suffixProblem(bad), Icon::Critical, {kOk}, kOk, "Uložení výkazu");
    saveAs([&](vybcestc& f) {
      for (const char* bad : {"..\\x", "a/b"}) {
        f.suffixField()->setText(bad);
        f.okButton()->click();  // refused: the dialog stays
      }
      EXPECT_EQ(files(firm), before);
      f.folderField()->setText(QString::fromStdString(firm.string()));  // no closing separator
      f.suffixField()->setText("q");
      emit f.suffixField()->editingFinished();
      EXPECT_EQ(f.resultField()->text().toStdString(), (firm / "VYKAZQ.ROZ").string());
      f.okButton()->click();
    });
  };
  enter();
  EXPECT_TRUE(dialogs.done());
  EXPECT_TRUE(fs::exists(firm / "VYKAZQ.ROZ"));
  EXPECT_TRUE(fs::exists(firm / "VYKAZQ.ZIS"));
  // Joining folder and file name as plain strings would turn folder P1 and VYKAZQ.ROZ into
  // P1VYKAZQ.ROZ, one level too high.
  EXPECT_FALSE(fs::exists(root / "P1VYKAZQ.ROZ"));
}

TEST_F(StatementEntry, APairWithoutItsProfitAndLossIsRefusedAndTheLinesStay) {
  // Copies the balance sheet alone, so the pair has no VYKAZM.ZIS.
  fs::copy_file(firm / "VYKAZ.ROZ", firm / "VYKAZM.ROZ");
  // A marker in the current lines: 31 is still there at the end only if the refusal came before
  // any line was replaced.
  setLine(firm / "VROZ.dbf", "001", "cnetto", Decimal(31));
  dialogs.fileAnswers = {(firm / "VYKAZM.ROZ").string()};
  dialogs.expect("Soubor " + (firm / "VYKAZM.ZIS").string() + " nebyl nalezen, výkaz nebyl načten", Icon::Critical,
                 {kOk}, kOk, kChoiceTitle);
  choose([](vybcestb& f) {
    f.findButton()->click();
    f.okButton()->click();
    EXPECT_FALSE(f.released());
    f.cancelButton()->click();
  });
  EXPECT_EQ(enter(), int(QDialog::Rejected));
  EXPECT_TRUE(screens.empty());
  EXPECT_EQ(column(firm / "VROZ.dbf", "cnetto")[0], "31");
}

TEST_F(StatementEntry, DeletingTheChosenPairAsksAndLeavesLikeStorno) {
  fs::copy_file(firm / "VYKAZ.ROZ", firm / "VYKAZD.ROZ");
  fs::copy_file(firm / "VYKAZ.ZIS", firm / "VYKAZD.ZIS");
  const std::string question = kDeleteQuestion + (firm / "VYKAZD").string();
  struct Case {
    const char* answer;
    bool deleted;
  };
  // The passes share one pair of files, so the answer that deletes it has to come last.
  for (const Case& c : {Case{"Ne", false}, Case{"Storno", false}, Case{"Ano", true}}) {
    SCOPED_TRACE(c.answer);
    dialogs.fileAnswers = {(firm / "VYKAZD.ROZ").string()};
    dialogs.expect(question, Icon::Question, kYesNoCancel, c.answer);
    choose([](vybcestb& f) {
      f.findButton()->click();
      EXPECT_EQ(f.deleteButton()->toolTip().toStdString(), kFoldersTip);
      // No click on Storno follows: the dialog closes after the delete button whichever answer was
      // given, and the entry reports Rejected.
      f.deleteButton()->click();
    });
    EXPECT_EQ(enter(), int(QDialog::Rejected));
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(screens.empty());
    EXPECT_FALSE(anyOpen());
    EXPECT_TRUE(s.values().logical("qqnavratu2"));
    EXPECT_EQ(fs::exists(firm / "VYKAZD.ROZ"), !c.deleted);
    EXPECT_EQ(fs::exists(firm / "VYKAZD.ZIS"), !c.deleted);
  }
  // The default pair lies in the same folder and its name begins alike, yet it must outlive the
  // deletion of VYKAZD.
  EXPECT_TRUE(fs::exists(firm / "VYKAZ.ROZ"));
  EXPECT_TRUE(fs::exists(firm / "VYKAZ.ZIS"));
}

}  // namespace

// Pages 2 to 5 of the code-list screen: cost centres, blocks, document
// kinds and bank accounts; their panels in both states, the proposals of
// the pickers, what is stored, the deletes, the banking settings, the
// rights, and a store that another user's change refuses.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <fstream>
#include <functional>
#include <iterator>

#include "chart_screens.h"
#include "codelists/code_rows.h"
#include "codelists/screens/bank_account_page.h"
#include "codelists/screens/block_page.h"
#include "codelists/screens/centre_page.h"
#include "codelists/screens/chart_page.h"
#include "codelists/screens/codelist_screen.h"
#include "codelists/screens/depreciation_page.h"
#include "codelists/screens/kind_page.h"
#include "codelists/screens/rate_list.h"
#include "codelists/screens/rate_page.h"
#include "codelists/screens/register_page.h"
#include "runtime/paths.h"
#include "runtime/screens/element_guard.h"

using namespace obr;
using namespace obr::codelists;
using namespace obr::codelists::ui;

namespace {

// Paired by index with kBlockAccounts, whose order the block page's pickers share: entry 0 ends up
// in the column nakimp and entry 7 in banimp. The constructor below indexes this list up to the
// size of kBlockAccounts, so a column added there needs an account added here.
const std::vector<std::string> kFreshBlockAccounts = {"504.00", "602.00", "311.00", "321.00",
                                                      "211.00", "343.10", "343.20", "221.00"};

// Fixture for the code-list pages. It fills the firm and the session's shared values before a test
// builds its u17cisel, and gives the screen a banking settings link that merely notes its call.
// Tests compare two views: firm.table() is the program's own open table, while stored() reads the
// file through a second workspace. DepreciationScreen builds on it.
class CodePages : public test::ChartScreens {
 protected:
  CodePages() {
    // The tests rely on some of these accounts by number: 221.10 and 518.00 are picked for a
    // block, 518.00 and 395.00 for a document kind. Renaming one here means following it through
    // the expectations.
    firm.chart({"221.00:A", "221.10:A", "311.00:A", "395.00:A", "504.00:N", "518.00:N", "602.00:V"});
    // The default accounts as a run of the program starts with them.
    for (std::size_t i = 0; i < kBlockAccounts.size(); ++i) s.values().set(kBlockAccounts[i].value, kFreshBlockAccounts[i]);
    // Shared values behind the pickers of other pages, started without a code. The test that adds
    // a row on every page overwrites these same names with a block and an account.
    for (const char* name : {"qmd", "qdal", "qmddph", "qdaldph", "qbankau", "qpoklu", "qpracuc", "qblok"})
      s.values().set(name, std::string());
    // Takes the place of the settings screen. A call means the page let the account through; the
    // handler then checks that bucty is the selected table and notes the bank of its current row,
    // so settingsOpened lists the accounts in the order they were opened.
    links.add(screen::kBankingSettings, [this](Session& session, obr::ui::ScreenHost&) {
      EXPECT_EQ(session.data().selected(), &firm.table("bucty"));
      settingsOpened.push_back(std::string(text::trim(firm.table("bucty").text("ubanka"))));
      return int(QDialog::Accepted);
    });
  }

  // Values of a column as the other process sees them on disk, in record order.
  std::vector<std::string> stored(const char* alias, const char* column) {
    // A workspace of its own reads the file afresh, so a change still pending in firm.table() does
    // not appear in the result. That is how the tests tell "typed" from "stored". Values keep
    // their padding to the column width: an account in nakimp comes back as "504.00   ", nine
    // characters.
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(alias), dir()), "other");
    std::vector<std::string> out;
    t.scan([&](db::Table& r) { out.emplace_back(r.text(column)); });
    return out;
  }
  // For comparing contents alone. Where the padding or a blank value is itself the point, the
  // tests call stored() instead.
  std::vector<std::string> storedTrimmed(const char* alias, const char* column) {
    std::vector<std::string> out;
    for (const std::string& v : stored(alias, column)) out.emplace_back(text::trim(v));
    return out;
  }
  // Another user changes a column of the first row on disk.
  void changeElsewhere(const char* alias, const char* column, const std::string& value) {
    // Goes through a separate workspace, so the open screen learns nothing of the change until it
    // tries to store. The first row is the one changed, hence callers put their own table on its
    // first row before editing. A failed ASSERT leaves just this helper; the calling test runs on.
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(alias), dir()), "other");
    t.goTop();
    t.set(column, value);
    ASSERT_TRUE(t.commit().ok);
  }
  std::filesystem::path dir() const { return firm.dir.path(); }

  // The eight account pickers in the order of kFreshBlockAccounts, trimmed so that the two lists
  // compare directly.
  static std::vector<std::string> pickers(BlockPage* p) {
    std::vector<std::string> out;
    for (int i = 0; i < 8; ++i) out.push_back(p->accountPicker(i)->value().trimmed().toStdString());
    return out;
  }
  // In the order append, correct, delete, the same as the `actions` lists in the cases of the
  // rights tests.
  static std::vector<bool> actionsEnabled(PanelPage* p) {
    return {p->appendButton()->isEnabled(), p->editButton()->isEnabled(), p->deleteButton()->isEnabled()};
  }

  // Handed to each screen a test builds with it. Tests may add further links, but do so before
  // building the screen that is to use them.
  obr::ui::ScreenLinks links;
  std::vector<std::string> settingsOpened;
};

// Checks the pages at rest: the element names their controls go by, the table that becomes
// selected with the tab, and a panel that stays hidden while the list can be used.
TEST_F(CodePages, PagesTwoToFiveShowTheirTablesAndElementNames) {
  firm.add("bloky", {{{"blok", "01"}, {"nazblok", "Tržby"}, {"zaloha", true}}});
  u17cisel screen(s, host, links);
  screen.start();
  struct Case {
    int page;
    PanelPage* p;
    const char* table;
    std::vector<const char*> controls;
  };
  // `page` counts from 1, as the element names do (Page2 is the centres), so the tab index used
  // below is one less. Each list holds the controls particular to that page; those common to the
  // four pages are checked in a second loop.
  const Case cases[] = {
      {2, screen.centrePage(), "stredi", {"Grid1", "STREDISKO1", "LBLSTREDISKO1", "NAZEV1", "LBLNAZEV1", "Buttonexport1"}},
      {3, screen.blockPage(), "bloky",
       {"BLOK1", "NAZBLOK1", "ZALOHA1", "KONECN1", "SPOJBLOK1", "strediska1", "Obcombo1", "Obcombo7", "Ucet",
        "Embossedfield3", "Embossedfield4", "Embossedlabel2", "Textnavod1", "Text12"}},
      {4, screen.kindPage(), "doklady",
       {"DRUH1", "NAZEV1", "Obcombo2", "Obcombo9", "strediska1", "bloky1", "Embossedlabel5", "Embossedlabel6", "Linka1"}},
      {5, screen.bankAccountPage(), "bucty",
       {"UBANKA1", "UPOBOC1", "UBUCET1", "UPOZN1", "zaloha", "prikaz", "vypis", "znak", "kody", "pbanka", "vbanka",
        "Obcombo1", "Obcombo2", "Embossedfield1", "Embossedfield4", "Embossedfield5", "banking", "Command3"}},
  };
  // Names are gathered once from the whole widget tree, including the panels still hidden, so no
  // page has to be opened for its controls to be found.
  std::set<QString> names;
  for (QWidget* w : screen.findChildren<QWidget*>()) names.insert(obr::ui::elementName(w, &screen));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    for (const char* control : c.controls)
      EXPECT_TRUE(names.count(QStringLiteral("U17CISEL.Zalozky1.Page%1.").arg(c.page) + control)) << control;
    for (const char* control : {"Buttonappend1", "Buttonedit1", "Buttonzrus1", "Command1", "Dotazsave1", "Ramecekbily1"})
      EXPECT_TRUE(names.count(QStringLiteral("U17CISEL.Zalozky1.Page%1.").arg(c.page) + control)) << control;
    // Changing the tab must also change the selected table, since code run from a page works on
    // the selected one.
    screen.tabs()->setCurrentIndex(c.page - 1);
    EXPECT_EQ(s.data().selected(), &firm.table(c.table));
    EXPECT_TRUE(c.p->frame()->isHidden());
    EXPECT_TRUE(c.p->list()->isEnabled());
  }
  // Column 2 of the block list shows the advance flag as a word: the block was added with zaloha
  // set to true, and the grid says "ANO".
  EXPECT_EQ(shown(screen.blockPage()->list(), 2), std::vector<std::string>{"ANO"});
  // This test adds no centres; the two rows belong to the firm the fixture starts with.
  EXPECT_EQ(shown(screen.centrePage()->list(), 1), (std::vector<std::string>{"Výroba", "Správa"}));
}

TEST_F(CodePages, BlocksProposeTheSharedAccountsAndSaveWhatThePickersShow) {
  // Block 05 differs from the fresh proposals in two places, 518.00 instead of 504.00 in the first
  // picker and 221.10 instead of 221.00 in the last. Those two show later whether a picker holds a
  // proposal or the block's own account.
  firm.add("bloky", {{{"blok", "05"}, {"nazblok", "Banka"}, {"banimp", "221.10"}, {"nakimp", "518.00"},
                      {"stredisko", "20"}}});
  u17cisel screen(s, host, links);
  screen.start();
  screen.tabs()->setCurrentIndex(2);
  BlockPage* page = screen.blockPage();

  page->add();
  EXPECT_EQ(pickers(page), kFreshBlockAccounts);
  EXPECT_EQ(storedTrimmed("bloky", "blok"), (std::vector<std::string>{"05", ""}));  // stored empty at once
  EXPECT_FALSE(page->frame()->isHidden());
  type(page->codeField(), "01");
  type(page->nameField(), "Tržby");
  EXPECT_TRUE(page->save());
  // Index 1 is the new block, as records keep the order in which they were added and 05 came
  // first. The accounts were never touched by the user, so this proves that saving takes what the
  // pickers show, not just what was typed.
  EXPECT_EQ(stored("bloky", "nakimp")[1], "504.00   ");
  EXPECT_EQ(stored("bloky", "banimp")[1], "221.00   ");
  EXPECT_EQ(stored("bloky", "stredisko")[1], "    ");
  EXPECT_EQ(text::trim(firm.table("bloky").text("blok")), "01");  // the first block is current

  // Saving left block 01 current, so 05 has to be chosen again before it can be corrected.
  ASSERT_TRUE(choose(page->list(), "05"));
  page->correct();
  // A correction fills the pickers from the row itself and not from the shared proposals: 221.10
  // here, where a new block showed 221.00.
  EXPECT_EQ(page->accountPicker(7)->value().trimmed(), QStringLiteral("221.10"));
  EXPECT_EQ(page->centrePicker()->value().trimmed(), QStringLiteral("20"));
  EXPECT_TRUE(page->save());
  EXPECT_EQ(storedTrimmed("bloky", "banimp")[0], "221.10");
  EXPECT_EQ(storedTrimmed("bloky", "stredisko")[0], "20");
  EXPECT_EQ(text::trim(firm.table("bloky").text("blok")), "01");

  page->add();  // the accounts of the block corrected last
  // The proposals are not fixed. Correcting block 05 has replaced them, so a new block now starts
  // with 518.00 and 221.10 where the first one had 504.00 and 221.00.
  EXPECT_EQ(pickers(page)[0], "518.00");
  EXPECT_EQ(pickers(page)[7], "221.10");
  page->cancel();
  // Adding had already put an empty row on disk, so cancelling must take it out again and not
  // merely close the panel.
  EXPECT_EQ(storedTrimmed("bloky", "blok"), (std::vector<std::string>{"05", "01"}));
}

TEST_F(CodePages, CancelLeavesBlocksAsTheyWereAndDeletesAskTheirQuestions) {
  firm.add("bloky", {{{"blok", "01"}, {"nazblok", "Tržby   "}}});
  u17cisel screen(s, host, links);
  screen.start();
  screen.tabs()->setCurrentIndex(2);
  BlockPage* blocks = screen.blockPage();
  // Two cancels in a row, one with nothing typed and one after a code was entered. Both have to
  // remove the row that adding stored, and hasChanges() below makes sure that no pending edit
  // stays behind to be written by a later store.
  blocks->add();
  blocks->cancel();
  blocks->add();
  type(blocks->codeField(), "07");
  blocks->cancel();
  EXPECT_EQ(firm.column("bloky", "blok"), std::vector<std::string>{"01"});
  EXPECT_FALSE(firm.table("bloky").hasChanges());

  // "Oprava" then "Storno" keeps what is stored.
  ASSERT_TRUE(choose(blocks->list(), "01"));
  blocks->correct();
  type(blocks->nameField(), "Jiné");
  // A tick in a box has to be undone like typed text. The check on zaloha below asks for "not T",
  // so a blank and an "F" both count as unset.
  blocks->advanceBox()->setChecked(true);
  blocks->cancel();
  EXPECT_EQ(storedTrimmed("bloky", "nazblok"), std::vector<std::string>{"Tržby"});
  EXPECT_NE(stored("bloky", "zaloha")[0], "T");

  // No code is tested: a second block "01" is stored.
  blocks->add();
  type(blocks->codeField(), "01");
  EXPECT_TRUE(blocks->save());
  EXPECT_EQ(firm.column("bloky", "blok"), (std::vector<std::string>{"01", "01"}));
  // Deleting works on the current row, so the table is placed on the first block before the call.
  // The question quotes code and name without the blanks the name was stored with, unlike the one
  // for depreciation rates further down.
  firm.table("bloky").goTop();
  expectQuestion("Opravdu zrušit blok:01 Tržby ?", kYes);
  EXPECT_TRUE(blocks->remove());
  EXPECT_EQ(firm.column("bloky", "blok"), std::vector<std::string>{"01"});

  screen.tabs()->setCurrentIndex(1);
  CentrePage* centres = screen.centrePage();
  centres->add();
  type(centres->codeField(), "10");
  type(centres->nameField(), "Druhá výroba");
  EXPECT_TRUE(centres->save());
  // A centre code may repeat as well: the second "10" is simply appended after the firm's own 10
  // and 20.
  EXPECT_EQ(storedTrimmed("stredi", "stredisko"), (std::vector<std::string>{"10", "20", "10"}));
  ASSERT_TRUE(choose(centres->list(), "20"));
  // Centres use the general delete question, with an information icon and two answers, where a
  // block asks in its own words and also offers a cancel. The scripted dialogs have to be told
  // exactly which.
  firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle);
  EXPECT_TRUE(centres->remove());
  EXPECT_EQ(firm.column("stredi", "stredisko"), (std::vector<std::string>{"10", "10"}));
  // Fails if a dialog announced above was never shown, which the row counts alone would not
  // reveal.
  EXPECT_TRUE(firm.dialogs.done());
}

// The code is typed as "fd" and stored as "FD  ", in capitals and padded to four characters. The
// first kind keeps what the pickers propose, the second changes two of them, so the stored pairs
// below show both ways side by side.
TEST_F(CodePages, KindsStoreThePresetsTheWorkingAccountAndAnUpperCaseCode) {
  u17cisel screen(s, host, links);
  screen.start();
  screen.tabs()->setCurrentIndex(3);
  KindPage* page = screen.kindPage();
  page->add();
  type(page->codeField(), "fd");
  type(page->nameField(), "Faktury došlé");
  EXPECT_TRUE(page->save());
  page->add();
  type(page->codeField(), "FO");
  type(page->picker(8)->lineEdit(), "          ");  // the working account cleared
  type(page->picker(0)->lineEdit(), "518.00");
  EXPECT_TRUE(page->save());

  EXPECT_EQ(stored("doklady", "druh"), (std::vector<std::string>{"FD  ", "FO  "}));
  // The working account does not stay empty. Left as proposed it is stored as "395.00000 ";
  // cleared by the user it is stored as "395.00    ". Both are ten characters wide, and the
  // difference tells which of the two ways was taken.
  EXPECT_EQ(stored("doklady", "pucprac"), (std::vector<std::string>{"395.00000 ", "395.00    "}));
  // An account left blank is stored as ten characters with the dot still in fourth place, so a
  // test for "empty" on these columns must reckon with the dot.
  for (const char* column : {"pdal", "pmddph", "pdaldph", "pbanka", "ppokladna"})
    EXPECT_EQ(stored("doklady", column), std::vector<std::string>(2, "   .      ")) << column;
  // Column pmd belongs to picker 0: blank for the first kind, the typed 518.00 for the second.
  EXPECT_EQ(stored("doklady", "pmd"), (std::vector<std::string>{"   .      ", "518.00    "}));
  EXPECT_EQ(stored("doklady", "pstredisko"), std::vector<std::string>(2, "    "));
  EXPECT_EQ(stored("doklady", "pblok"), std::vector<std::string>(2, "  "));

  // "Oprava" shows the kind's own values; "Storno" keeps the stored name.
  ASSERT_TRUE(choose(page->list(), "FO"));
  page->correct();
  EXPECT_EQ(page->picker(0)->value().trimmed(), QStringLiteral("518.00"));
  EXPECT_EQ(page->picker(8)->value().trimmed(), QStringLiteral("395.00"));
  type(page->nameField(), "Jiný název");
  page->cancel();
  // The second name is empty because FO was saved without one; the name typed during the cancelled
  // correction must not appear here.
  EXPECT_EQ(storedTrimmed("doklady", "nazev"), (std::vector<std::string>{"Faktury došlé", ""}));
}

TEST_F(CodePages, BankingSettingsArePreparedThroughThePageAndOpenedByName) {
  // KB and CS carry the mode "I", FIO has none. That one difference decides below who reaches the
  // settings screen.
  firm.add("bucty", {{{"ubanka", "KB"}, {"uvpucet", "19123"}, {"uvpbank", "0100"}, {"uvpzprac", "I"}, {"ico", "12345678"}},
                     {{"ubanka", "CS"}, {"uvpucet", "777"}, {"uvpbank", "0300"}, {"uvpzprac", "I"}, {"ico", "12345678"}},
                     {{"ubanka", "FIO"}, {"uvpucet", "555"}, {"uvpbank", "2010"}, {"ico", "12345678"}}});
  u17cisel screen(s, host, links);
  screen.start();
  screen.tabs()->setCurrentIndex(4);
  BankAccountPage* page = screen.bankAccountPage();
  EXPECT_TRUE(page->bankingButton()->isEnabled());
  for (const char* bank : {"KB", "CS"}) {
    ASSERT_TRUE(choose(page->list(), bank));
    EXPECT_TRUE(page->bankingSettings());
  }
  ASSERT_TRUE(choose(page->list(), "FIO"));
  // The refusal names the account by its number, 555, and comes before the link is called:
  // settingsOpened stays at the two banks that passed.
  expectMessage("555 nemá kód I nebo B");
  EXPECT_FALSE(page->bankingSettings());
  EXPECT_TRUE(firm.dialogs.done());
  EXPECT_EQ(settingsOpened, (std::vector<std::string>{"KB", "CS"}));
  // Before opening the settings, the page copies the number and bank code within the row, from
  // uvpucet and uvpbank into ucet and kodbanky. FIO was refused, so its copies stay empty.
  EXPECT_EQ(storedTrimmed("BUCTY", "ucet"), (std::vector<std::string>{"19123", "777", ""}));
  EXPECT_EQ(storedTrimmed("BUCTY", "kodbanky"), (std::vector<std::string>{"0100", "0300", ""}));
  // These two are filled for KB, with bank code 0100, and stay empty for CS, with 0300, although
  // both were let through.
  EXPECT_EQ(storedTrimmed("BUCTY", "oddo"), (std::vector<std::string>{"816850", "", ""}));
  EXPECT_EQ(storedTrimmed("BUCTY", "kodpob"), (std::vector<std::string>{"180", "", ""}));
  EXPECT_EQ(s.data().selected(), &firm.table("bucty"));

  // Without the settings screen the button waits disabled.
  u17cisel without(s, host, obr::ui::ScreenLinks());
  // This screen gets an empty set of links. The missing link must switch the button off, explain
  // it in the tooltip, and also make a direct call of bankingSettings() return false.
  without.start();
  EXPECT_FALSE(without.bankAccountPage()->bankingButton()->isEnabled());
  EXPECT_EQ(without.bankAccountPage()->bankingButton()->toolTip(), QStringLiteral("Připravuje se"));
  EXPECT_FALSE(without.bankAccountPage()->bankingSettings());
}

TEST_F(CodePages, ANewAccountBelongsToTheFirmAndTakesItsFoldersWithoutTheDrive) {
  firm.add("bucty", {{{"ubanka", "KB"}, {"uvpzprac", "B"}, {"uvpmadat", "221.00"}, {"ico", "12345678"}}});
  u17cisel screen(s, host, links);
  screen.start();
  screen.tabs()->setCurrentIndex(4);
  BankAccountPage* page = screen.bankAccountPage();
  EXPECT_FALSE(page->bankingBox()->isChecked());

  // "Oprava" of mode "B": the box cleared, and "Uložit" stores a blank.
  ASSERT_TRUE(choose(page->list(), "KB"));
  page->correct();
  EXPECT_FALSE(page->bankingBox()->isChecked());
  // The box does not show mode "B", but the account picker does show the row's own value. Saving
  // must lose neither it nor the row: uvpmadat still reads 221.00 afterwards.
  EXPECT_EQ(page->debitPicker()->value().trimmed(), QStringLiteral("221.00"));
  EXPECT_TRUE(page->save());
  EXPECT_EQ(stored("BUCTY", "uvpzprac"), std::vector<std::string>{" "});
  EXPECT_EQ(storedTrimmed("BUCTY", "uvpmadat"), std::vector<std::string>{"221.00"});

  page->add();
  // The firm's number is set as soon as the row is added. The list shows accounts by that number,
  // so a row without it would drop out of sight.
  EXPECT_EQ(text::trim(firm.table("bucty").text("ico")), "12345678");
  type(page->bankField(), "ČSOB");
  // Answers for the folder chooser in the order it opens: a folder for the statements, then no
  // choice, as when the user closes the chooser. The second answer is what brings up the kNoFolder
  // message.
  firm.dialogs.fileAnswers = {std::string("D:\\BANKA\\VYPISY"), std::nullopt};
  page->chooseFolder(page->statementFolder());
  firm.dialogs.expect(kNoFolder, Icon::Information, {kOk}, kOk, " ");
  // The focus on the field opens the chooser; its coming back when the
  // chooser's window closes opens no second one.
  for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::ActiveWindowFocusReason}) {
    // The events are sent by hand, since real focus depends on a window system. The queue is run
    // after each, so that a chooser opened with a delay would open inside the loop and be counted.
    QFocusEvent focusIn(QEvent::FocusIn, reason);
    QApplication::sendEvent(page->orderFolder(), &focusIn);
    QApplication::processEvents();
  }
  // One title for the statement folder and one for the order folder. A third would mean that the
  // returning focus had opened the chooser again.
  EXPECT_EQ(firm.dialogs.fileTitles.size(), 2u);
  // "D:\BANKA\VYPISY" loses its drive and gains a closing backslash.
  EXPECT_EQ(page->statementFolder()->text(), QStringLiteral("\\BANKA\\VYPISY\\"));
  page->bankingBox()->setChecked(true);
  EXPECT_TRUE(page->save());
  EXPECT_TRUE(firm.dialogs.done());
  // Where the chooser gave no folder, the firm's own folder is stored, likewise without its drive.
  const std::string current = paths::withoutDrive(s.firmFolder().string());
  EXPECT_EQ(storedTrimmed("BUCTY", "uvpcesta")[1], "\\BANKA\\VYPISY\\");
  EXPECT_EQ(storedTrimmed("BUCTY", "upucesta")[1], current);
  EXPECT_EQ(storedTrimmed("BUCTY", "uvpzprac")[1], "I");
  EXPECT_EQ(storedTrimmed("BUCTY", "ico")[1], "12345678");

  // The next new account's box shows the state it last had.
  page->add();
  EXPECT_TRUE(page->bankingBox()->isChecked());
  page->cancel();
  EXPECT_EQ(stored("BUCTY", "ico").size(), 2u);

  // A firm with another number does not list the account.
  firm.ownAccounts("87654321");
  // The number of the firm changes underneath an open list, so the list has to be refreshed before
  // it shows the effect. The rows themselves stay in the file and come back with the old number.
  page->list()->refresh();
  EXPECT_TRUE(shown(page->list(), 0).empty());
  firm.ownAccounts("12345678");
  page->list()->refresh();
  EXPECT_EQ(shown(page->list(), 0), (std::vector<std::string>{"KB", "ČSOB"}));
}

// Right 1 allows nothing, 2 adding, 3 everything. The buttons are clicked even while disabled: Qt
// ignores such a click, and screen.editing() shows that no panel opened.
TEST_F(CodePages, ARightKeepsTheButtonsOfEveryPageOffInBothStates) {
  firm.add("bloky", {{{"blok", "01"}}});
  firm.add("doklady", {{{"druh", "FD"}}});
  firm.add("bucty", {{{"ubanka", "KB"}, {"uvpzprac", "I"}, {"ico", "12345678"}}});
  struct Case {
    int right;
    std::vector<bool> actions;  // Přidat, Oprava, Zrušit
    bool banking;
  };
  const Case cases[] = {{1, {false, false, false}, false}, {2, {true, false, false}, false}, {3, {true, true, true}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    s.values().set("QPRU2", c.right);
    u17cisel screen(s, host, links);
    screen.start();
    const std::vector<PanelPage*> pages = {screen.centrePage(), screen.blockPage(), screen.kindPage(),
                                           screen.bankAccountPage()};
    for (std::size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(i + 2);
      PanelPage* p = pages[i];
      screen.tabs()->setCurrentIndex(static_cast<int>(i) + 1);
      EXPECT_EQ(actionsEnabled(p), c.actions);
      p->appendButton()->click();
      EXPECT_EQ(screen.editing(), c.right >= 2);
      // With a panel open the three buttons are off whatever the right, and after "Storno" they
      // must return to what the right allows, not simply all come on.
      EXPECT_EQ(actionsEnabled(p), (std::vector<bool>(3, false)));
      EXPECT_FALSE(screen.bankAccountPage()->bankingButton()->isEnabled());
      p->savePair()->storno()->click();
      EXPECT_FALSE(screen.editing());
      EXPECT_EQ(actionsEnabled(p), c.actions);
      p->editButton()->click();
      EXPECT_EQ(screen.editing(), c.right >= 3);
      p->savePair()->storno()->click();
      EXPECT_EQ(actionsEnabled(p), c.actions);
    }
    EXPECT_EQ(screen.bankAccountPage()->bankingButton()->isEnabled(), c.banking);
    // Called directly, past the button, the method has to refuse on its own. With right 3 the
    // seeded account has mode "I", so nothing but the right decides the result.
    EXPECT_EQ(screen.bankAccountPage()->bankingSettings(), c.banking);
  }
  // Each row added by a click was cancelled, so the seeded rows alone remain after the three
  // rounds.
  EXPECT_EQ(firm.column("bloky", "blok"), std::vector<std::string>{"01"});
  EXPECT_EQ(firm.column("doklady", "druh"), std::vector<std::string>{"FD"});
}

// The order of steps matters: the row is opened for correction first, then changed on disk, then
// stored. Changed before the correction began, the row might simply be read with its new value and
// no conflict would arise.
TEST_F(CodePages, AStoreRefusedByAnotherUsersChangeKeepsThePanelAndWhatWasTyped) {
  firm.add("doklady", {{{"druh", "FD"}, {"nazev", "Došlé"}}});
  u17cisel screen(s, host, links);
  screen.start();
  struct Case {
    int tab;
    PanelPage* page;
    obr::ui::get* name;
    const char* alias;
    const char* column;
  };
  // `tab` counts from 0 here, unlike `page` in the test of the element names.
  const Case cases[] = {
      {1, screen.centrePage(), screen.centrePage()->nameField(), "stredi", "nazev"},
      {3, screen.kindPage(), screen.kindPage()->nameField(), "doklady", "nazev"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    screen.tabs()->setCurrentIndex(c.tab);
    // changeElsewhere() writes to the first row, so the correction must open that same row or the
    // two changes would not meet.
    firm.table(c.alias).goTop();
    c.page->editButton()->click();
    ASSERT_TRUE(screen.editing());
    type(c.name, "Nový název");
    changeElsewhere(c.alias, c.column, "Jiný uživatel");
    expectMessage(kRowNotStored + kRowChangedMeanwhile);
    c.page->savePair()->ulozit()->click();
    EXPECT_TRUE(firm.dialogs.done());
    // After a refusal the user must lose nothing: the panel stays open with the typed name, while
    // the file keeps the other user's. "Storno" is then the way out.
    EXPECT_TRUE(screen.editing());
    EXPECT_FALSE(c.page->frame()->isHidden());
    EXPECT_EQ(c.name->text(), QStringLiteral("Nový název"));
    EXPECT_EQ(storedTrimmed(c.alias, c.column)[0], "Jiný uživatel");
    c.page->savePair()->storno()->click();
    EXPECT_FALSE(screen.editing());
  }
}

}  // namespace

namespace {

TEST_F(CodePages, RatePageListsTheRatesAndOpensTheRateListWhichLeavesThemInDateOrder) {
  firm.add("kurz", {{{"mena", "USD"}, {"datum", Date::ymd(2024, 3, 1)}},
                    {{"mena", "EUR"}, {"datum", Date::ymd(2024, 2, 1)}},
                    {{"mena", "GBP"}, {"datum", Date::ymd(2024, 2, 15)}}});
  // Without an order the grid shows the records as added: USD of 1 March, EUR of 1 February, GBP
  // of 15 February. The date order expected at the end is therefore visibly different.
  firm.table("kurz").setOrder("");
  // Right 2 has to come first. Its round expects the order of the records, and the rate list
  // opened in the round with right 3 leaves the table ordered by date.
  for (int right : {2, 3}) {
    SCOPED_TRACE(right);
    s.values().set("QPRU2", right);
    u17cisel screen(s, host, links);
    screen.start();
    screen.tabs()->setCurrentIndex(6);
    RatePage* page = screen.ratePage();
    EXPECT_EQ(obr::ui::elementName(page->list(), &screen), QStringLiteral("U17CISEL.Zalozky1.Page7.Grid1"));
    EXPECT_EQ(s.data().selected(), &firm.table("kurz"));
    EXPECT_EQ(page->editButton()->isEnabled(), right == 3);
    if (right < 3) {
      EXPECT_EQ(shown(page->list(), 0), (std::vector<std::string>{"USD", "EUR", "GBP"}));
      continue;
    }
    // Registered before the click, because the form is run from within it. The script presses the
    // form's end button, which lets the click return.
    host.script("KURLIST", [&](obr::ui::formular& f) { static_cast<kurlist&>(f).endButton()->click(); });
    page->editButton()->click();
    EXPECT_EQ(host.opened.back(), "KURLIST");
    EXPECT_EQ(shown(page->list(), 0), (std::vector<std::string>{"EUR", "GBP", "USD"}));
  }
}

}  // namespace

namespace {

// Follows one register, P1, through its life: deleting is refused while it has documents, emptying
// removes them, and then deleting succeeds.
TEST_F(CodePages, RegisterPageDeletesOnlyAnEmptiedRegisterAndNeedsTheRightsForIt) {
  firm.add("bpokl", {{{"upok", "P1"}, {"unazev", "Hlavní"}}, {{"upok", "P2"}, {"unazev", "Vedlejší"}},
                     {{"upok", "P3"}, {"unazev", "Prázdná"}}});
  // P1 has two documents, one of them filed under "p1", so emptying must match without regard to
  // capitals. P2 keeps one as a control, and P3 has none.
  firm.add("poklad", {{{"oznaceni", "P1"}, {"poklad", "1"}}, {{"oznaceni", "p1"}, {"poklad", "2"}},
                      {{"oznaceni", "P2"}, {"poklad", "3"}}});
  int opened = 0;
  // Plays the register form being cancelled. The page must have set qpridej before opening it, and
  // the new row must still be pending in bpokl: reverting it here is what leaves the three
  // registers unchanged.
  links.add(screen::kCashRegister, [&](Session& session, obr::ui::ScreenHost&) {
    ++opened;
    EXPECT_TRUE(session.values().logical("qpridej"));
    session.data().get("bpokl").revert(db::Scope::Row);  // "Storno" of the register form
    return int(QDialog::Rejected);
  });
  auto oznaceni = [&] { return storedTrimmed("poklad", "oznaceni"); };
  // Below right 3 the corrections, deleting and emptying stay off; right 2 adds just the append
  // button.
  for (int right : {1, 2}) {
    s.values().set("QPRU2", right);
    u17cisel screen(s, host, links);
    screen.start();
    screen.tabs()->setCurrentIndex(5);
    RegisterPage* page = screen.registerPage();
    EXPECT_EQ(page->appendButton()->isEnabled(), right >= 2) << right;
    EXPECT_FALSE(page->editButton()->isEnabled()) << right;
    EXPECT_FALSE(page->deleteButton()->isEnabled()) << right;
    EXPECT_FALSE(page->emptyButton()->isEnabled()) << right;
  }
  s.values().set("QPRU2", 3);
  u17cisel screen(s, host, links);
  screen.start();
  screen.tabs()->setCurrentIndex(5);
  RegisterPage* page = screen.registerPage();
  EXPECT_EQ(obr::ui::elementName(page->emptyButton(), &screen), QStringLiteral("U17CISEL.Zalozky1.Page6.Button1"));
  EXPECT_EQ(shown(page->list(), 0), (std::vector<std::string>{"P1", "P2", "P3"}));
  page->appendButton()->click();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(storedTrimmed("bpokl", "upok"), (std::vector<std::string>{"P1", "P2", "P3"}));

  firm.table("bpokl").goTop();
  firm.dialogs.expect(kRegisterNotEmpty, Icon::Critical, {kOk}, kOk);
  page->deleteButton()->click();
  EXPECT_EQ(storedTrimmed("bpokl", "upok"), (std::vector<std::string>{"P1", "P2", "P3"}));
  firm.dialogs.expect("Opravdu chcete vynulovat pokladnu P1 Hlavní?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  page->emptyButton()->click();
  // Both documents of P1 are gone, "p1" included, and that of P2 is untouched.
  EXPECT_EQ(oznaceni(), (std::vector<std::string>{"P2"}));
  EXPECT_EQ(text::trim(s.values().text("qpozn")), "P1");
  firm.table("bpokl").goTop();
  firm.dialogs.expect("Opravdu chcete smazat pokladnu P1 Hlavní?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  page->deleteButton()->click();
  EXPECT_EQ(storedTrimmed("bpokl", "upok"), (std::vector<std::string>{"P2", "P3"}));
  // A register without documents: "Nulovat" asks nothing.
  firm.table("bpokl").goBottom();
  page->emptyButton()->click();
  EXPECT_EQ(oznaceni(), (std::vector<std::string>{"P2"}));
}

}  // namespace

namespace {

// Rates seeded so that every order gives a different list. As added: Budovy, Auta, Stroje; by
// number 3, 12, 41: Auta, Stroje, Budovy; by name: Auta, Budovy, Stroje; by group and method:
// Stroje (2, R), Auta (2, Z), Budovy (5, R). A list in the wrong order cannot pass by chance.
class DepreciationScreen : public CodePages {
 protected:
  DepreciationScreen() {
    firm.add("zpodpis", {{{"cisloodp", 41}, {"priklad", "Budovy"}, {"oskupina", "  5"}, {"druhodp", "R"}},
                         {{"cisloodp", 3}, {"priklad", "Auta"}, {"oskupina", "  2"}, {"druhodp", "Z"}},
                         {{"cisloodp", 12}, {"priklad", "Stroje"}, {"oskupina", "  2"}, {"druhodp", "R"}}});
  }
  // A numeric column as stored on disk, in record order.
  std::vector<std::string> storedNumbers(const char* column) {
    // Like stored(), but for numeric columns, which are compared as text: a rate of 20.5 gives
    // "20.5".
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("zpodpis"), dir()), "other");
    std::vector<std::string> out;
    t.scan([&](db::Table& r) { out.push_back(r.number(column).toString()); });
    return out;
  }
  std::vector<std::string> numbers() { return storedNumbers("cisloodp"); }
};

// The new number is one above the highest, 41 + 1 = 42, and not one above the last record, which
// has 12. After "Storno" the number is free again, so the second round expects 42 once more.
TEST_F(DepreciationScreen, AddingStoresTheNextNumberAtOnceAndCancelRemovesTheEmptyRowAgain) {
  u17cisel screen(s, host, links);
  screen.start();
  screen.tabs()->setCurrentIndex(7);
  DepreciationPage* page = screen.depreciationPage();
  EXPECT_EQ(obr::ui::elementName(page->list(), &screen), QStringLiteral("U17CISEL.Zalozky1.Page8.Obgridw1"));
  EXPECT_EQ(obr::ui::elementName(page->groupField(), &screen), QStringLiteral("U17CISEL.Zalozky1.Page8.skup"));
  EXPECT_EQ(s.data().selected(), &firm.table("zpodpis"));
  EXPECT_TRUE(page->frame()->isHidden());
  const std::vector<std::string> before = {"41", "3", "12"};
  // "Storno" with nothing typed, and after a name was typed: the row goes again.
  for (const char* typed : {"", "Počítače"}) {
    SCOPED_TRACE(typed);
    page->appendButton()->click();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"41", "3", "12", "42"}));
    EXPECT_TRUE(screen.editing());
    EXPECT_FALSE(page->frame()->isHidden());
    EXPECT_FALSE(page->list()->isEnabled());
    EXPECT_FALSE(page->printButton()->isEnabled());
    // The rates are the eighth tab, index 7. While a row is edited the seven others are locked, so
    // the user cannot leave with the row half entered.
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(screen.tabs()->isTabEnabled(i)) << i;
    if (*typed) type(page->nameField(), typed);
    page->savePair()->storno()->click();
    EXPECT_FALSE(screen.editing());
    EXPECT_EQ(numbers(), before);
    EXPECT_TRUE(page->frame()->isHidden());
    EXPECT_TRUE(screen.tabs()->isTabEnabled(0));
  }
  // Stored with a name and rate: the row stays, also when a later correction is cancelled.
  page->appendButton()->click();
  type(page->nameField(), "Počítače");
  type(page->rateField(), "20,5");
  type(page->groupField(), "1");
  EXPECT_TRUE(page->save());
  // Cancelling must tell a new row from a stored one: here it drops the typed name but keeps row
  // 42, where the cancels above removed it.
  page->editButton()->click();
  type(page->nameField(), "Jiný");
  page->savePair()->storno()->click();
  EXPECT_EQ(numbers(), (std::vector<std::string>{"41", "3", "12", "42"}));
  EXPECT_EQ(storedTrimmed("zpodpis", "priklad").back(), "Počítače");
  // Typed with a decimal comma, "20,5", and stored as the number 20.5.
  EXPECT_EQ(storedNumbers("sazba").back(), "20.5");
  EXPECT_EQ(storedTrimmed("zpodpis", "oskupina").back(), "1");
  firm.table("zpodpis").setOrder("ocisel");
  firm.table("zpodpis").goTop();  // number 3, "Auta"
  // "Auta" and 36 blanks make 40 characters, since the question takes the name with its padding.
  // Then come the blank and the question mark.
  const std::string question = "Opravdu zrušit odpis:Auta" + std::string(36, ' ') + " ?";  // the name as stored
  // The same question twice, refused and then confirmed. The row has to remain current after the
  // refusal, or the second question would name another rate.
  expectQuestion(question, kNo);
  page->deleteButton()->click();
  expectQuestion(question, kYes);
  page->deleteButton()->click();
  EXPECT_TRUE(firm.dialogs.done());
  EXPECT_EQ(numbers(), (std::vector<std::string>{"41", "12", "42"}));
}

// The records of a table's file byte for byte, in record order; `live`
// leaves out those marked deleted.
std::vector<std::string> records(const std::filesystem::path& file, bool live) {
  // Opened as binary so that no byte is translated; the offsets below count raw bytes.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reads a number stored with its lowest byte first, starting from the highest: the bytes 2, 1
  // give 1 * 256 + 2 = 258. at() throws if the file ends too soon.
  auto number = [&](std::size_t at, int width) {
    std::size_t n = 0;
    for (int i = width - 1; i >= 0; --i) n = n * 256 + static_cast<unsigned char>(bytes.at(at + i));
    return n;
  };
  // The header fields of a dBASE table: the record count in four bytes at 4, then the lengths of
  // the header and of one record in two bytes each. Record i therefore starts at header + i *
  // length, and its first byte is the deletion mark, "*" when deleted.
  const std::size_t count = number(4, 4), header = number(8, 2), length = number(10, 2);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    std::string r = bytes.substr(header + i * length, length);
    if (!live || r.at(0) != '*') out.push_back(std::move(r));
  }
  return out;
}

// Guards against an added row overwriting the one that was current. The files are compared byte
// for byte, so a change in any column of an old row shows, even one the page does not display.
TEST_F(DepreciationScreen, AddingOnEveryPageEditsANewRowAndLeavesTheCurrentOneAsItWas) {
  firm.add("bloky", {{{"blok", "1"}, {"nazblok", "Faktury"}, {"stredisko", "10"}, {"nakimp", "518.00"}}});
  firm.add("doklady", {{{"druh", "FD"}, {"nazev", "Faktury došlé"}, {"pblok", "1"}, {"pstredisko", "10"}}});
  firm.add("bucty", {{{"ubanka", "KB"}, {"uvpmadat", "221.00"}, {"ico", "12345678"}}});
  // The pickers of the pages show codes of the rows the pages edit: the
  // block of the invoice register, a centre, accounts of the chart.
  SharedValues& v = s.values();
  v.set("qblok", std::string("1"));
  v.set("qstre", std::string("10"));
  for (const char* name : {"qmd", "qdal", "qmddph", "qdaldph", "qbankau", "qpoklu", "qpracuc"})
    v.set(name, std::string("221.00"));
  for (const PickedColumn& a : kBlockAccounts) v.set(a.value, std::string("504.00"));
  u17cisel screen(s, host, links);
  screen.start();
  // One page per case. `current` is looked up in the list's first column, which is the code on
  // most pages but the name on the rates page, hence "Budovy". The typing functions refer to the
  // page pointers below, which live as long as the test.
  struct Case {
    int page;
    const char* alias;
    obr::ui::obgrid* list;
    QPushButton* add;
    obr::ui::dotazsave* pair;
    const char* current;  // the row chosen in the list
    std::function<void()> typeNewRow;
    const char* column;  // where the new row's typed code is stored
    const char* code;
  };
  ChartPage* chart = screen.chartPage();
  BlockPage* blocks = screen.blockPage();
  CentrePage* centres = screen.centrePage();
  KindPage* kinds = screen.kindPage();
  BankAccountPage* accounts = screen.bankAccountPage();
  DepreciationPage* rates = screen.depreciationPage();
  const Case cases[] = {
      {1, "rozvrh", chart->list(), chart->appendButton(), chart->savePair(), "221.00",
       [&] {
         type(chart->accountField(), "518.200");
         type(chart->nameField(), "Opravy");
         // setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice by
         // the user, so the signal is sent by hand. The rows are counted first so that findText()
         // searches the complete list.
         obr::ui::obcombo* kind = chart->kindPicker();
         kind->tableModel().countAll();
         const int row = kind->findText(QStringLiteral("N"));
         ASSERT_GE(row, 0);
         kind->setCurrentIndex(row);
         emit kind->activated(row);
       },
       "ucet", "518.200"},
      {2, "stredi", centres->list(), centres->appendButton(), centres->savePair(), "10",
       [&] {
         type(centres->codeField(), "30");
         type(centres->nameField(), "Sklad");
       },
       "stredisko", "30"},
      {3, "bloky", blocks->list(), blocks->appendButton(), blocks->savePair(), "1",
       [&] {
         type(blocks->codeField(), "U");
         type(blocks->nameField(), "Faktury EU");
       },
       "blok", "U"},
      {4, "doklady", kinds->list(), kinds->appendButton(), kinds->savePair(), "FD",
       [&] {
         type(kinds->codeField(), "FP");
         type(kinds->nameField(), "Faktury přijaté");
       },
       "druh", "FP"},
      {5, "bucty", accounts->list(), accounts->appendButton(), accounts->savePair(), "KB",
       [&] { type(accounts->bankField(), "ČSOB"); }, "ubanka", "ČSOB"},
      {8, "zpodpis", rates->list(), rates->appendButton(), rates->savePair(), "Budovy",
       [&] {
         type(rates->nameField(), "Počítače");
         type(rates->rateField(), "20");
       },
       "priklad", "Počítače"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    const std::filesystem::path file = firm.table(c.alias).fileName();
    screen.tabs()->setCurrentIndex(c.page - 1);
    EXPECT_TRUE(choose(c.list, c.current));
    // Deleted records are included, so the new record must be the one addition and the old ones
    // must keep both bytes and places.
    const std::vector<std::string> before = records(file, false);
    c.add->click();
    EXPECT_TRUE(screen.editing());
    c.typeNewRow();
    c.pair->ulozit()->click();
    EXPECT_FALSE(screen.editing());
    const std::vector<std::string> after = records(file, false);
    EXPECT_EQ(after.size(), before.size() + 1);
    // The check above does not stop the test, so this guard keeps the iterators valid when no
    // record was added and lets the remaining pages still be tested.
    if (after.size() == before.size() + 1) {
      EXPECT_EQ(std::vector<std::string>(after.begin(), after.end() - 1), before);
      EXPECT_EQ(storedTrimmed(c.alias, c.column).back(), c.code);
    }

    // "Přidat" and "Storno": the rows as they were (a page that stores the
    // new row at once may leave it deleted behind them).
    EXPECT_TRUE(choose(c.list, c.current));
    // Taken after the first half, so it includes the row just saved. Deleted records are left out
    // this time.
    const std::vector<std::string> live = records(file, true);
    c.add->click();
    c.pair->storno()->click();
    EXPECT_FALSE(screen.editing());
    EXPECT_EQ(records(file, true), live);
    // Equal files are not enough: a pending edit would still be in memory and could reach the disk
    // with the next store.
    EXPECT_FALSE(firm.table(c.alias).hasChanges());
  }
}

TEST_F(DepreciationScreen, HeadersOrderTheListAndChoosingThePageOrdersByGroupAndMethod) {
  u17cisel screen(s, host, links);
  screen.start();
  screen.tabs()->setCurrentIndex(7);
  DepreciationPage* page = screen.depreciationPage();
  const std::vector<std::string> byGroup = {"Stroje", "Auta", "Budovy"};
  EXPECT_EQ(shown(page->list(), 0), byGroup);
  struct Case {
    int column;
    std::vector<std::string> names;
  };
  // Column 1 comes last on purpose: its order is also the one the page opens with, so it proves
  // something only after another order was in force.
  for (const Case& c : {Case{2, {"Auta", "Stroje", "Budovy"}}, Case{0, {"Auta", "Budovy", "Stroje"}}, Case{1, byGroup}}) {
    SCOPED_TRACE(c.column);
    emit page->list()->horizontalHeader()->sectionClicked(c.column);
    EXPECT_EQ(shown(page->list(), 0), c.names);
  }
  // Puts the list in order of number first. Leaving the page and coming back must then restore the
  // order by group and method.
  emit page->list()->horizontalHeader()->sectionClicked(2);
  screen.tabs()->setCurrentIndex(0);
  screen.tabs()->setCurrentIndex(7);
  EXPECT_EQ(shown(page->list(), 0), byGroup);
}

TEST_F(DepreciationScreen, ARightBelowTheFullOneKeepsTheChangesOff) {
  struct Case {
    int right;
    std::vector<bool> actions;  // Přidat, Oprava, Zrušit
  };
  for (const Case& c : {Case{1, {false, false, false}}, Case{2, {true, false, false}}, Case{3, {true, true, true}}}) {
    SCOPED_TRACE(c.right);
    s.values().set("QPRU2", c.right);
    u17cisel screen(s, host, links);
    screen.start();
    screen.tabs()->setCurrentIndex(7);
    DepreciationPage* page = screen.depreciationPage();
    EXPECT_EQ(actionsEnabled(page), c.actions);
    if (c.right == 3) continue;
    // Called past the disabled buttons, the page refuses as well.
    page->remove();
    page->correct();
    EXPECT_FALSE(screen.editing());
    page->add();
    // With right 2 the row is stored at once, 3 + 1 = 4; with right 1 the call does nothing. The
    // cancel that follows is therefore made only if a panel did open.
    EXPECT_EQ(numbers().size(), c.right >= 2 ? 4u : 3u);
    if (screen.editing()) page->cancel();
    EXPECT_EQ(numbers().size(), 3u);
  }
}

}  // namespace

// The code-list screen u17cisel and its chart page: the tabs and their
// element names, the two states, the rights and element denials that keep
// buttons off, the kinds and the class-7 exception, the centre, the opening
// balances in the list, the delete, export, print and closing.

#include "codelists/screens/codelist_screen.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QWidget>

#include "chart_screens.h"
#include "codelists/chart_rules.h"
#include "codelists/chart_use.h"
#include "codelists/screens/chart_page.h"
#include "data/installation.h"
#include "runtime/export.h"
#include "runtime/screens/element_guard.h"
#include "runtime/screens/table_actions.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::codelists;
using namespace obr::codelists::ui;
namespace fs = std::filesystem;

namespace {

// The base fixture supplies the session, the scripted host and the firm's tables. A test sets its
// values and denials first, then builds the screen and calls start(), because rights and names are
// read from that shared state. Dialog answers and expected messages are queued before the action
// that raises them.
class CodeListScreen : public test::ChartScreens {
 protected:
  // Each entry is an account and its kind, already in account order. Tests rely on the resulting
  // list rows: row 1 is 311.10, row 3 is 501.00 and row 4 is 602.00, so another account put in the
  // middle would shift their indexes.
  CodeListScreen() { firm.chart({"211.00:A", "311.10:A", "311.20:A", "501.00:N", "602.00:V"}); }

  // Chooses the kind in the page's picker as the user does.
  static void pickKind(ChartPage* page, const char* kind) {
    obr::ui::obcombo* picker = page->kindPicker();
    // The rows are counted to the end before the search, so that findText looks through the whole
    // list of kinds.
    picker->tableModel().countAll();
    const int row = picker->findText(QString::fromUtf8(kind));
    // A fatal assertion in a helper leaves only the helper. If the kind is missing, the calling
    // test goes on with the old choice and its later checks fail as well.
    ASSERT_GE(row, 0) << kind;
    picker->setCurrentIndex(row);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to run the page's own handling.
    emit picker->activated(row);
  }

  // The order of the flags is append, edit, delete, balances, and the expected vectors below
  // depend on it. Print is left out because it stays enabled even at right 1.
  static std::vector<bool> actionsEnabled(ChartPage* p) {
    return {p->appendButton()->isEnabled(), p->editButton()->isEnabled(), p->deleteButton()->isEnabled(),
            p->balancesButton()->isEnabled()};
  }
};

TEST_F(CodeListScreen, EightWorkingTabsWithTheirCaptionsAndElementNames) {
  // The window title takes ten spaces and then the first 30 characters of this name, ending at
  // "fir". The cut counts characters and not UTF-8 bytes: the accented letters would make the same
  // piece 33 bytes long.
  s.values().set("qfirma", std::string("Velmi dlouhý název pokusné firmy, s.r.o."));
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  EXPECT_EQ(screen.windowTitle(), QStringLiteral("Údržba číselníků") + QString(10, ' ') +
                                      QString::fromUtf8("Velmi dlouhý název pokusné fir"));
  const char* captions[] = {"účtový &Rozvrh", "střed&iska",       "&Bloky",  "&Doklady",
                            "b&ankovní účty", "pok&ladny",        "kurzo&vní lístek", "odpis&y"};
  ASSERT_EQ(screen.tabs()->count(), u17cisel::kPages);
  // Pages and their element names are numbered from 1, the tabs from 0, so page n belongs to tab n
  // - 1.
  for (int n = 1; n <= u17cisel::kPages; ++n) {
    SCOPED_TRACE(n);
    const int i = n - 1;
    EXPECT_EQ(screen.tabs()->tabText(i), QString::fromUtf8(captions[i]));
    EXPECT_EQ(obr::ui::elementName(screen.page(n), &screen), QStringLiteral("U17CISEL.Zalozky1.Page%1").arg(n));
    EXPECT_TRUE(screen.pageReady(n));
    EXPECT_TRUE(screen.tabs()->isTabEnabled(i));
    EXPECT_EQ(screen.tabs()->tabToolTip(i), QString());
  }
  EXPECT_EQ(screen.tabs()->currentIndex(), 0);
  EXPECT_EQ(s.data().selected(), &firm.table("rozvrh"));

  std::set<QString> names;
  // findChildren goes down through the nested widgets and returns hidden ones too, so the names of
  // the closed panel's fields are found although the panel is not shown yet.
  for (QWidget* w : screen.findChildren<QWidget*>()) names.insert(obr::ui::elementName(w, &screen));
  for (const char* control : {"Grid1", "Buttonappend1", "Buttonedit1", "Buttonzrus1", "Button1", "Command1",
                              "Buttonexport1", "UCET1", "LBLUCET1", "NAZEV1", "LBLNAZEV1", "Obcombo3", "LBLDRUH1",
                              "ZUSTATEK1", "LBLZUSTATEK1", "Embossedfield1", "Embossedlabel1", "Embossedfield2",
                              "Embossedlabel2", "strediska1", "LBLSTREDISKO1", "Dotazsave1", "Ramecekbily1"})
    EXPECT_TRUE(names.count(QStringLiteral("U17CISEL.Zalozky1.Page1.") + control)) << control;
  EXPECT_TRUE(names.count(QStringLiteral("U17CISEL.Buttonkonec1")));

  ChartPage* page = screen.chartPage();
  EXPECT_EQ(test::ChartScreens::shown(page->list(), 0),
            (std::vector<std::string>{"211.00", "311.10", "311.20", "501.00", "602.00"}));
  EXPECT_EQ(page->balancesButton()->toolTip(), QStringLiteral("Zapisuj přímo do sloupce \"Poč.zůstatek \""));
  EXPECT_EQ(page->kindPicker()->toolTip(), QStringLiteral("Výběr oznaceni  N/V/A/P/1/2"));
  // The fields and their frame stay hidden until add() or correct() opens the panel.
  EXPECT_TRUE(page->accountField()->isHidden());
  EXPECT_TRUE(page->frame()->isHidden());
}

TEST_F(CodeListScreen, ARightKeepsItsButtonsOffInEveryState) {
  struct Case {
    int right;
    std::vector<bool> actions;  // Přidat, Oprava, Zrušit, Počáteční zůstatky
  };
  const Case cases[] = {
      {1, {false, false, false, false}},
      {2, {true, false, false, false}},
      {3, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    // The right is set before the screen is built, and each round builds a new screen, so no
    // button state carries over from the previous right.
    s.values().set("QPRU2", c.right);
    u17cisel screen(s, host, obr::ui::ScreenLinks());
    screen.start();
    ChartPage* page = screen.chartPage();
    EXPECT_EQ(actionsEnabled(page), c.actions);
    EXPECT_TRUE(page->printButton()->isEnabled());

    // The method is called directly and not through its button, which is disabled at right 1. The
    // check of the right must therefore sit in add() itself.
    page->add();  // opens the panel only with the entry right
    EXPECT_EQ(screen.editing(), c.right >= 2);
    EXPECT_EQ(actionsEnabled(page), std::vector<bool>(4, false));
    // At right 1 no panel was opened, so this also shows that a cancel without an open panel
    // leaves the buttons as they were.
    page->cancel();
    EXPECT_EQ(actionsEnabled(page), c.actions);

    ASSERT_TRUE(test::ChartScreens::choose(page->list(), "311.20"));
    page->correct();
    EXPECT_EQ(screen.editing(), c.right >= 3);
    if (screen.editing()) {
      // Only right 3 gets here. The save changes 311.20 from A to P in the stored chart, which
      // disturbs no later round because right 3 is the last case.
      pickKind(page, "P");
      EXPECT_TRUE(page->save());
    }
    EXPECT_EQ(actionsEnabled(page), c.actions);

    // Away from the page and back.
    screen.tabs()->setCurrentIndex(3);
    screen.tabs()->setCurrentIndex(0);
    EXPECT_EQ(actionsEnabled(page), c.actions);
    // Right 3 is left out because there remove() would go on to its question, and no answer is
    // queued for it here.
    if (c.right < 3) {
      EXPECT_FALSE(page->remove());  // no question, no delete
    }
    EXPECT_EQ(page->openBalances(), c.right >= 3);
    EXPECT_FALSE(firm.table("rozvrh").hasChanges());
  }
}

TEST_F(CodeListScreen, AnOpenPanelLocksTheListTheActionsAndTheOtherTabs) {
  // Denials are keyed by the full element name, so a renamed control would slip out of its denial.
  // One is a disable and the other a hide, since closing the panel could undo either of them in
  // its own way.
  s.denied().deny("U17CISEL.Zalozky1.Page1.Buttonedit1", Denial::Disable);
  s.denied().deny("U17CISEL.Zalozky1.Page1.Command1", Denial::Hide);
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  ChartPage* page = screen.chartPage();
  EXPECT_FALSE(page->editButton()->isEnabled());
  EXPECT_TRUE(page->printButton()->isHidden());

  // The panel is closed once by cancel and once by save, because both ways out have to release the
  // list, the buttons and the tabs.
  for (bool save : {false, true}) {
    SCOPED_TRACE(save);
    page->add();
    EXPECT_TRUE(screen.editing());
    EXPECT_FALSE(page->accountField()->isHidden());
    EXPECT_FALSE(page->frame()->isHidden());
    EXPECT_FALSE(page->savePair()->isHidden());
    EXPECT_FALSE(page->list()->isEnabled());
    for (QWidget* b : std::initializer_list<QWidget*>{page->appendButton(), page->editButton(), page->deleteButton(),
                                                      page->balancesButton(), page->printButton(),
                                                      page->exportButton()})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (int i = 1; i < u17cisel::kPages; ++i) EXPECT_FALSE(screen.tabs()->isTabEnabled(i)) << i;
    // The panel's own tab stays enabled, and so does the end button, so the screen can be closed
    // with a row half entered.
    EXPECT_TRUE(screen.tabs()->isTabEnabled(0));
    EXPECT_TRUE(screen.endButton()->isEnabled());
    if (save) {
      test::ChartScreens::type(page->accountField(), "321.00");
      pickKind(page, "P");
      EXPECT_TRUE(page->save());
    } else {
      page->cancel();
    }
    EXPECT_FALSE(screen.editing());
    EXPECT_TRUE(page->accountField()->isHidden());
    EXPECT_TRUE(page->list()->isEnabled());
    EXPECT_TRUE(page->appendButton()->isEnabled());
    EXPECT_FALSE(page->editButton()->isEnabled());  // denied, whatever the state says
    EXPECT_TRUE(page->printButton()->isHidden());
    // The tabs unlocked again.
    for (int i = 0; i < u17cisel::kPages; ++i) EXPECT_TRUE(screen.tabs()->isTabEnabled(i)) << i;
  }
  // The five accounts of the fixture and 321.00 from the save round make six. The cancelled round
  // must leave no row behind.
  EXPECT_EQ(firm.storedAccounts().size(), 6u);
}

TEST_F(CodeListScreen, TheChosenKindStoresItsStatementAndSideAndTheListShowsThem) {
  struct Case {
    const char* kind;
    const char* druh;
    const char* vyslrozv;
    const char* stranazu;
    const char* taxMark;
  };
  // The picked kind is not always the stored one. "2" is stored as druh N and "1" as druh V, and
  // both put V into vyslrozv where plain N and V put D. The tax mark ANO appears only for those
  // plain N and V.
  const Case cases[] = {
      {"N", "N", "D", "M", "ANO"}, {"V", "V", "D", "D", "ANO"}, {"A", "A", "R", "M", ""},
      {"P", "P", "R", "D", ""},    {"2", "N", "V", "M", ""},    {"1", "V", "V", "D", ""},
  };
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  ChartPage* page = screen.chartPage();
  // 602.00 is the last of five rows, hence the index 4 in the checks below. The same row is
  // corrected in each round, so a case has to overwrite whatever the one before it stored,
  // including clearing the tax mark.
  ASSERT_TRUE(test::ChartScreens::choose(page->list(), "602.00"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    page->correct();
    pickKind(page, c.kind);
    EXPECT_TRUE(page->save());
    db::Table& t = firm.table("rozvrh");
    // diskValue reads what was stored and not the row buffer, so a save that only changed the
    // buffer would fail here. The table must still stand on the corrected row.
    EXPECT_EQ(text::trim(t.diskValue("druh").text()), c.druh);
    EXPECT_EQ(text::trim(t.diskValue("vyslrozv").text()), c.vyslrozv);
    EXPECT_EQ(text::trim(t.diskValue("stranazu").text()), c.stranazu);
    EXPECT_EQ(test::ChartScreens::shown(page->list(), 2)[4], c.druh);
    EXPECT_EQ(test::ChartScreens::shown(page->list(), 4)[4], c.taxMark);
    EXPECT_EQ(test::ChartScreens::shown(page->list(), 5)[4], c.stranazu);
  }
}

TEST_F(CodeListScreen, CorrectShowsTheRowsKindInThePickerWhichOffersEveryKind) {
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  ChartPage* page = screen.chartPage();
  ASSERT_TRUE(test::ChartScreens::choose(page->list(), "311.10"));
  page->correct();
  obr::ui::obcombo* picker = page->kindPicker();
  // The row's own kind has to be selected on opening. Otherwise a save without touching the picker
  // could change the kind.
  EXPECT_EQ(picker->value(), "A");
  EXPECT_EQ(picker->currentIndex() >= 0, true);
  // The list offers the kinds a new firm folder comes with.
  picker->tableModel().countAll();
  std::vector<std::string> offered;
  for (int r = 0; r < picker->count(); ++r) offered.push_back(picker->itemText(r).trimmed().toStdString());
  // The order is that of the kinds' table and not alphabetical. There is no blank entry, so a user
  // cannot pick an empty kind here.
  EXPECT_EQ(offered, (std::vector<std::string>{"N", "V", "A", "P", "2", "1"}));
  pickKind(page, "P");
  EXPECT_TRUE(page->save());
  EXPECT_EQ(text::trim(firm.table("rozvrh").diskValue("druh").text()), "P");
}

TEST_F(CodeListScreen, ABlankKindIsSavedOnlyInClass7) {
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  ChartPage* page = screen.chartPage();

  page->add();
  // No kind is picked for this row. 701.000 is accepted without one because its account class, the
  // first digit, is 7, while 501.000 below is refused in the same state.
  test::ChartScreens::type(page->accountField(), "701.000");
  test::ChartScreens::type(page->nameField(), "Počáteční účet rozvažný");
  EXPECT_TRUE(page->save());
  EXPECT_EQ(firm.storedAccounts().size(), 6u);

  page->add();
  test::ChartScreens::type(page->accountField(), "501.000");
  test::ChartScreens::type(page->nameField(), "Spotřeba materiálu");
  // The message is announced before the save, since the scripted dialog has to be ready when
  // save() raises it.
  expectMessage(kWrongKind);
  EXPECT_FALSE(page->save());
  // The typed row is gone; the panel stays open on a fresh row.
  EXPECT_TRUE(screen.editing());
  EXPECT_EQ(text::trim(firm.table("rozvrh").text("ucet")), "");
  // With nothing typed, the account field still returns the point that separates the two parts of
  // an account, so its empty text is "." and not an empty string.
  EXPECT_EQ(page->accountField()->text(), ".");
  page->cancel();
  // The refused save left a fresh blank row in the panel. Cancel has to drop it, or it would
  // remain as a pending row of the chart.
  EXPECT_FALSE(firm.table("rozvrh").hasChanges());
  EXPECT_EQ(firm.storedAccounts(), (std::vector<std::string>{"211.00", "311.10", "311.20", "501.00", "602.00", "701.000"}));

  // A corrected row gets its stored values back.
  ASSERT_TRUE(test::ChartScreens::choose(page->list(), "311.10"));
  page->correct();
  test::ChartScreens::type(page->nameField(), "Odběratelé");
  // The blank is written straight into the table because the picker has no empty entry to choose.
  firm.table("rozvrh").set("druh", " ");
  expectMessage(kWrongKind);
  EXPECT_FALSE(page->save());
  // A refusal restores the whole row and not just the kind: druh is A again and the name typed a
  // moment ago is gone.
  EXPECT_EQ(firm.table("rozvrh").text("druh"), "A");
  EXPECT_EQ(text::trim(firm.table("rozvrh").text("nazev")), "");
  page->cancel();
}

TEST_F(CodeListScreen, TheCentreComesFromQstre) {
  // The value is set before the panel opens. A new row takes its centre from there, so 518.100 is
  // stored with centre 20 although the picker is never touched.
  s.values().set("qstre", std::string("20"));
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  ChartPage* page = screen.chartPage();

  page->add();
  EXPECT_EQ(page->centrePicker()->value(), "20");
  test::ChartScreens::type(page->accountField(), "518.100");
  pickKind(page, "N");
  EXPECT_TRUE(page->save());
  // at() moves the table to the account, and the diskValue call that follows reads from that
  // position.
  ASSERT_TRUE(firm.at("518.100"));
  EXPECT_EQ(text::trim(firm.table("rozvrh").diskValue("stredisko").text()), "20");

  // Correcting shows the row's centre; choosing another writes it and qstre.
  ASSERT_TRUE(test::ChartScreens::choose(page->list(), "311.10"));
  page->correct();
  // Correcting loads the centre of the row into qstre. 311.10 has none, so the 20 left from the
  // earlier entry is replaced by an empty text and cannot end up in this row.
  EXPECT_EQ(s.values().text("qstre"), "");
  obr::ui::obcombo* centre = page->centrePicker();
  centre->tableModel().countAll();
  const int row = centre->findText("10");
  ASSERT_GE(row, 0);
  centre->setCurrentIndex(row);
  emit centre->activated(row);
  EXPECT_EQ(s.values().text("qstre"), "10");
  EXPECT_TRUE(page->save());
  ASSERT_TRUE(firm.at("311.10"));
  EXPECT_EQ(text::trim(firm.table("rozvrh").diskValue("stredisko").text()), "10");
}

TEST_F(CodeListScreen, OpeningBalancesTypedIntoTheListAreStoredAtOnce) {
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  ChartPage* page = screen.chartPage();
  obr::ui::TableModel& m = page->list()->tableModel();
  // The balance column is read-only until its button opens it. Otherwise a stray key in the list
  // could change a stored amount.
  EXPECT_FALSE(m.flags(m.index(1, ChartPage::kBalanceColumn)) & Qt::ItemIsEditable);
  page->balancesButton()->click();
  EXPECT_TRUE(page->balancesOpen());
  // Typing balances is not the editing state of the panel, so opening the column does not make the
  // screen count as editing.
  EXPECT_FALSE(screen.editing());
  ASSERT_TRUE(m.setData(m.index(1, ChartPage::kBalanceColumn), "180,00"));
  // The decimal comma is accepted and the missing second place filled in: "-25,5" is stored as
  // -25.50, which is -2550 units at two decimal places.
  ASSERT_TRUE(m.setData(m.index(3, ChartPage::kBalanceColumn), "-25,5"));
  // Each setData stores its row by itself, so nothing is pending although no save button was
  // pressed.
  EXPECT_FALSE(firm.table("rozvrh").hasChanges());
  ASSERT_TRUE(firm.at("311.10"));
  EXPECT_EQ(firm.table("rozvrh").diskValue("zustatek").number(), Decimal(180));
  ASSERT_TRUE(firm.at("501.00"));
  EXPECT_EQ(firm.table("rozvrh").diskValue("zustatek").number(), Decimal::fromUnits(-2550, 2));
  // The column stays open through the panel's states.
  page->add();
  page->cancel();
  EXPECT_TRUE(m.flags(m.index(1, ChartPage::kBalanceColumn)) & Qt::ItemIsEditable);
}

TEST_F(CodeListScreen, DeleteAsksAndRefusesAnAccountTheJournalUses) {
  // The journal entry uses 501.00 and 211.00, which leaves 311.20 free to be deleted.
  firm.journal({{"501.00", "211.00"}});
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  ChartPage* page = screen.chartPage();
  ASSERT_TRUE(test::ChartScreens::choose(page->list(), "501.00"));
  // A used account gets the message alone. The question is not asked, so none is queued before
  // this call.
  expectMessage(accountInUseMessage("501.00"));
  EXPECT_FALSE(page->remove());
  ASSERT_TRUE(test::ChartScreens::choose(page->list(), "311.20"));
  expectQuestion("Opravdu zrušit účet:311.20 ?", kNo);
  EXPECT_FALSE(page->remove());
  // After the answer No the list still stands on 311.20, so the account is not chosen again. This
  // time the button is clicked, to cover its connection to remove().
  expectQuestion("Opravdu zrušit účet:311.20 ?", kYes);
  page->deleteButton()->click();
  EXPECT_EQ(firm.storedAccounts(), (std::vector<std::string>{"211.00", "311.10", "501.00", "602.00"}));
  EXPECT_EQ(test::ChartScreens::shown(page->list(), 0), (std::vector<std::string>{"211.00", "311.10", "501.00", "602.00"}));
}

TEST_F(CodeListScreen, ExportWritesTheWholeChart) {
  const fs::path file = firm.dir.path() / "export" / "rozvrh.dbf";
  fs::create_directories(file.parent_path());
  // The path is queued before the click because the export asks for its file while the click is
  // being handled.
  firm.dialogs.fileAnswers.push_back(file.string());
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  // Another table is selected on purpose. The export must turn to the chart itself and not write
  // whatever table happens to be current.
  s.data().select("stredi");
  screen.chartPage()->exportButton()->click();
  EXPECT_EQ(s.data().selected(), &firm.table("rozvrh"));
  ASSERT_EQ(firm.dialogs.fileTitles.size(), 1u);
  EXPECT_EQ(firm.dialogs.fileTitles[0], kExportTitle);
  // A separate workspace opens the written file, so the checks read the file itself and not the
  // session's open chart.
  db::Workspace ws;
  db::Table& out = ws.open(file, "vystup");
  std::vector<std::string> accounts, kinds;
  out.scan([&](db::Table& t) {
    accounts.emplace_back(text::trim(t.text("ucet")));
    kinds.emplace_back(text::trim(t.text("vyslrozv")));
  });
  EXPECT_EQ(accounts, (std::vector<std::string>{"211.00", "311.10", "311.20", "501.00", "602.00"}));
  EXPECT_EQ(kinds, (std::vector<std::string>{"R", "R", "R", "D", "D"}));
  // The file carries as many fields as the chart table, so the export is not limited to the
  // columns shown in the list.
  EXPECT_EQ(out.structure().fieldCount(), firm.table("rozvrh").structure().fieldCount());
}

TEST_F(CodeListScreen, PrintOpensThePrintDialogOverTheChart) {
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  s.data().select("denik");
  // The script runs while the print dialog is open, which is the only moment to see the report
  // name and the table it is given. It must be registered before the click.
  host.script("frmTiskset", [&](obr::ui::formular& f) {
    EXPECT_EQ(s.values().text("Qnazreport"), kChartReport);
    EXPECT_EQ(s.data().selected(), &firm.table("rozvrh"));
    static_cast<obr::ui::tiskset&>(f).backButton()->click();
  });
  screen.chartPage()->printButton()->click();
  EXPECT_EQ(host.opened, std::vector<QString>{QStringLiteral("frmTiskset")});
  EXPECT_EQ(s.data().selected(), &firm.table("rozvrh"));
  EXPECT_FALSE(screen.editing());
}

TEST_F(CodeListScreen, ClosingAsksStoresTheChartAndGivesTheMainWindowItsSize) {
  QWidget main;
  main.resize(1000, 700);
  host.setBase(&main);
  // These two values are the size the main window takes while the code lists are open. The 1000 by
  // 700 set above has to come back after closing.
  s.values().set("QSirkaOknaC", 780);
  s.values().set("QVyskaOknaC", 540);
  // The caller: an entry form with its own half-entered row and values.
  db::Table& denik = firm.table("denik");
  // The appended row is left unsaved. Closing the code lists stores the chart's own pending row,
  // but this one must still be pending afterwards and its table selected again.
  denik.appendBlank();
  s.data().select("denik");
  s.values().set("Qmd", std::string("999.00"));

  u17cisel screen(s, host, obr::ui::ScreenLinks());
  host.script("U17CISEL", [&](obr::ui::formular&) {
    EXPECT_EQ(main.width(), 780);
    EXPECT_EQ(main.height(), 540);
    EXPECT_EQ(screen.rememberedWidth(), 1000);
    EXPECT_EQ(screen.rememberedHeight(), 700);
    ChartPage* page = screen.chartPage();
    page->add();
    test::ChartScreens::type(page->accountField(), "999.00");
    pickKind(page, "A");
    // The end button is pressed with the panel still open, so closing asks about the changes. Yes
    // stores account 999.00, which makes it the sixth in the chart.
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kYes);
    screen.endButton()->click();
  });
  host.open(screen);
  EXPECT_TRUE(host.leftOpen.empty());
  EXPECT_EQ(main.width(), 1000);
  EXPECT_EQ(main.height(), 700);
  // qvistru marks the editing state. If it stayed true after closing, the caller's screen would
  // find itself in the middle of an edit that no longer exists.
  EXPECT_FALSE(s.values().logical("qvistru"));
  EXPECT_EQ(firm.storedAccounts(), (std::vector<std::string>{"211.00", "311.10", "311.20", "501.00", "602.00", "999.00"}));
  EXPECT_FALSE(firm.table("rozvrh").hasChanges());
  EXPECT_EQ(s.data().selected(), &denik);
  EXPECT_TRUE(denik.hasChanges());
  EXPECT_EQ(s.values().text("Qmd"), "999.00");
}

TEST_F(CodeListScreen, LeavingThePageStoresATypedBalanceAndEndsTheEditingState) {
  u17cisel screen(s, host, obr::ui::ScreenLinks());
  screen.start();
  ChartPage* page = screen.chartPage();
  page->balancesButton()->click();
  // An amount written into the row and not yet stored, as an open cell editor leaves it.
  ASSERT_TRUE(firm.at("211.00"));
  firm.table("rozvrh").set("zustatek", 5000);
  // The flag is raised by hand because the amount was written into the table directly. Changing
  // the tab must then both store the row and lower the flag.
  s.values().set("qvistru", true);
  screen.tabs()->setCurrentIndex(2);
  EXPECT_FALSE(screen.editing());
  EXPECT_FALSE(firm.table("rozvrh").hasChanges());
  EXPECT_EQ(firm.table("rozvrh").diskValue("zustatek").number(), Decimal(5000));
}

TEST(CodeListOpening, TheMainMenuOpensTheFirmsTablesFirst) {
  test::TempDir dir;
  const fs::path root = dir / "U2_2024";
  // The clock and the dialogs are declared before the session, which keeps pointers to them, so
  // they are destroyed only after it.
  const FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  // This test does without the fixture, whose tables are already prepared. The installation has to
  // exist before the firm's folder is created in it, and the values below then tell the session
  // where both are.
  data::createInstallation(root, 'P', &clock);
  ASSERT_TRUE(data::createFirmFolder(root, "P1"));
  s.values().set("qroot", root.string() + "/");
  s.values().set("qdirfir", std::string("P1"));
  s.values().set("qico", std::string("12345678"));
  s.values().set("qmain", 0);
  s.values().set("qpuloha", std::string("U2"));
  s.values().set("QPRU2", 3);
  obr::ui::ScriptedScreenHost host;
  bool shown = false;
  host.script("U17CISEL", [&](obr::ui::formular& f) {
    shown = true;
    EXPECT_TRUE(s.data().isOpen("rozvrh"));
    // The table must come open with its index order already set, because the chart page lists the
    // accounts in that order.
    EXPECT_TRUE(text::equalNoCase(s.data().get("rozvrh").order(), "urzvhv"));
    static_cast<u17cisel&>(f).endButton()->click();
  });
  openCodeLists(s, host, obr::ui::ScreenLinks());
  // The checks above sit in a script, which would be skipped without a sound if the screen never
  // opened. The flag turns that into a failure.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(host.leftOpen.empty());
}

}  // namespace

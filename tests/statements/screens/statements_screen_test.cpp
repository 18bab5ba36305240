// The statements screen, its journal lines and the unassigned-account
// popup, driven from the outputs menu as a user drives them.

#include "statements/screens/statements_screen.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include <QDialog>
#include <QWidget>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "outputs/screens/output_menu.h"
#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/report.h"
#include "runtime/screens/tiskset.h"
#include "runtime/support_scripts/readers.h"
#include "shell/screens/menu_links.h"
#include "statements/fill_firm.h"
#include "statements/screens/period_folder.h"
#include "statements/screens/statement_files.h"
#include "statements/statement_commands.h"
#include "statements/statement_reports.h"

using namespace obr;
using namespace obr::statements;
using namespace obr::statements::ui;
using obr::ui::formular;

namespace {

// Runs the real statements screen, opened from the outputs menu, against a small firm on disk. The
// constructor prepares shared values, reports and the file dialog; run() then scripts the menu and
// hands the open screen to a test's lambda, which clicks, types and reads the session's tables.
// Dialogs that a command opens must be scripted before the command is clicked. The lambda has to
// close the screen itself, mostly with the return button, and checks on files follow once run()
// has come back. Colours of the comparison fields and of the account list tell whether the
// statements agree.
class StatementsScreen : public ::testing::Test, public test::StatementFirm {
 protected:
  StatementsScreen() {
    data::u2open(s);
    SharedValues& v = s.values();
    v.set("qfirma", std::string("Alfa a syn, obchodní společnost"));
    v.set("qqrok", std::string("2024"));
    // The size the main window takes while the screen is open. It differs from the 640 by 480 set
    // below, so both the resize and the return to the old size can be seen.
    v.set("qsirkaoknav", 900);
    v.set("qvyskaoknav", 700);
    v.set("QPRU2", 3);
    // The report registry is shared by the whole program, so the reports are added by the first
    // fixture that finds them missing and not again for later tests.
    if (!report::programReports().contains(kBothFullReport)) addStatementReports(report::programReports());
    main.resize(640, 480);
    host.setBase(&main);
    host.script("vybcestb", [](formular& f) { static_cast<vybcestb&>(f).okButton()->click(); });
  }
  // The outputs menu's statements button, with `drive` run in the screen.
  void run(std::function<void(E17VYKAZ&)> drive) {
    host.script("e17menu", [](formular& form) {
      auto& m = dynamic_cast<outputs::ui::e17menu&>(form);
      ASSERT_TRUE(m.command("cmdZaverka")->isEnabled());
      // The click comes back after the statements screen has closed, which is why the menu can be
      // ended on the next line.
      m.command("cmdZaverka")->click();
      m.command("cmdKonec")->click();
    });
    // Capturing drive by reference is enough, because the script runs before open_e17menu below
    // returns.
    host.script(kStatementsScreen, [&](formular& form) { drive(static_cast<E17VYKAZ&>(form)); });
    outputs::ui::open_e17menu(s, host, shell::ui::programMenuLinks());
  }
  static void type(obr::ui::obgrid* g, std::int64_t recno, int column, const QString& value) {
    // A page lists just a part of the table, so record and row numbers differ: record 123 appears
    // on the liabilities page, which has 66 rows. A negative row means the page does not list the
    // record.
    const int row = g->tableModel().rowOf(recno);
    ASSERT_GE(row, 0);
    g->setCurrentIndex(g->model()->index(row, column));
    // Writes through the grid's model, as an editor would. Tests follow it with moveTo, since a
    // user's entry is finished by leaving the cell.
    ASSERT_TRUE(g->model()->setData(g->model()->index(row, column), value));
  }
  static void moveTo(obr::ui::obgrid* g, std::int64_t recno, int column) {
    g->setCurrentIndex(g->model()->index(g->tableModel().rowOf(recno), column));
  }
  // Reads by record number and leaves the table standing on that record, so a test has to call
  // go() again before it sets fields on another one.
  static Decimal at(Session& s, const char* alias, std::int64_t recno, const char* field) {
    db::Table& t = s.data().get(alias);
    EXPECT_TRUE(t.go(recno));
    return t.number(field);
  }
  // The screen keeps the colour in a dynamic property. In these tests 192, 192, 192 marks
  // agreement or an empty account list, and 244, 100, 115 a difference or accounts left over.
  static QColor colour(QWidget* w) { return w->property("background").value<QColor>(); }
  static Decimal at(Session& s, const char* alias, const char* line, const char* field) {
    db::Table& t = s.data().get(alias);
    const int f = t.field("cradku");
    EXPECT_TRUE(t.locate([&](const db::Row& r) { return text::trim(r.text(f)) == line; })) << line;
    return t.number(field);
  }
  // A small year: capital into the bank, a cost, a revenue, and `unassigned`
  // on an account no line lists (999).
  void postYear() {
    // The accounts and postings are written to the firm's files, so the session lets go of both
    // tables first; u2open below opens them again.
    s.data().close("rozvrh");
    s.data().close("denik");
    addAccounts(firm, {{"501", "N", 0}, {"602", "V", 0}, {"221", "A", 0}, {"411", "P", 0}, {"999", "A", 0}});
    // The bank ends at 200 000 - 12 400 + 30 600 = 218 200 and the profit is 30 600 - 12 400 = 18
    // 200. Account 411 holds 201 000, so the liabilities come to 219 200, and the assets fall 1
    // 000 short until 999 is on a line.
    addPostings(firm, {{Date::ymd(2024, 8, 1), "221", "411", 200000},
                       {Date::ymd(2024, 8, 2), "501", "221", 12400},
                       {Date::ymd(2024, 8, 3), "221", "602", 30600},
                       {Date::ymd(2024, 8, 4), "999", "411", 1000}});
    data::u2open(s);
  }
  // The folder choice: OK on its proposal, or Storno.
  void chooseFolder(bool ok) {
    // Serves one opening of the folder dialog, so it is called again before each fill.
    host.script("E17VYKCEST", [ok](formular& f) {
      auto& d = static_cast<E17VYKCEST&>(f);
      (ok ? d.okButton() : d.cancelButton())->click();
    });
  }
  // The print dialog: writes the PDF `name` into the firm folder, or leaves.
  void printTo(const std::string& report, const std::string& pdf) {
    host.script("frmTiskset", [this, report, pdf](formular& f) {
      // The command must have published the report's name by the time the print dialog opens.
      EXPECT_EQ(s.values().text("qnazreport"), report);
      auto& d = static_cast<obr::ui::tiskset&>(f);
      if (pdf.empty()) {
        d.backButton()->click();
        return;
      }
      // Folder and name are given separately, so the finished file is read back as the firm folder
      // joined with the name.
      s.values().set("QPDFPATH", firm.string());
      s.values().set("QPDFPREV", false);
      d.toPdf()->setChecked(true);
      d.pdfName()->setText(QString::fromStdString(pdf));
      d.printButton()->click();
    });
  }
  static std::string pdfText(const std::filesystem::path& file) {
    // The final dash sends the text to standard output, -layout keeps amounts in their columns,
    // and UTF-8 lets the Czech headings be compared with the literals here.
    test::ShellOutcome r = test::runShell("pdftotext -layout -enc UTF-8 " + test::shellQuoted(file.string()) + " -",
                                          file.parent_path());
    EXPECT_EQ(r.status, 0) << "pdftotext failed: install poppler-utils (scripts/setup)";
    return r.out;
  }
  // The current line's record of a page's grid.
  static std::int64_t currentLine(E17VYKAZ& f, Page page) {
    obr::ui::obgrid* g = f.grid(page);
    return g->tableModel().recnoAt(g->currentIndex().row());
  }

  QWidget main;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(StatementsScreen, OpensFromTheOutputsMenuEditsAndLeavesEverythingAsItWas) {
  // Blanked in the saved pair rather than in the line table, because the entry loads its lines
  // from the pair.
  setLine(firm / "VYKAZ.ROZ", "001", "kdatu", db::Value(Date()));
  // Guards against a silent pass: had the screen not opened, none of the checks in the lambda
  // would have run.
  bool ran = false;
  run([&](E17VYKAZ& f) {
    ran = true;
    Session& ss = f.session();
    // The firm's name is cut after "obchodní", and the year follows it.
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Výkazy nezkrácené = Alfa a syn, obchodní  2024"));
    EXPECT_EQ(main.size(), QSize(900, 700));
    // Without kdatu the accounting period's last day, as the firm's opening published it.
    EXPECT_FALSE(ss.values().date("QUCOBDDO").isEmpty());
    EXPECT_EQ(ss.values().date("qdatum"), ss.values().date("QUCOBDDO"));
    EXPECT_EQ(f.pages()->tabText(0), QStringLiteral("ROZVAHA - aktiva"));
    EXPECT_EQ(f.pages()->tabText(2), QStringLiteral("Výkaz zisku a ztráty"));
    obr::ui::obgrid* assets = f.grid(Page::Assets);
    EXPECT_EQ(assets->model()->rowCount(), 77);
    EXPECT_EQ(assets->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Brutto (běžné)"));
    // Sum line 001 coloured in its amounts, its lists white; line 005 white.
    EXPECT_EQ(assets->model()->data(assets->model()->index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(255, 196, 196));
    EXPECT_EQ(assets->model()->data(assets->model()->index(0, 7), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(assets->model()->data(assets->model()->index(4, 3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(colour(f.comparison(0)), QColor(192, 192, 192));

    // Typing 120 into the gross of 005 with correction −20.
    db::Table& sheet = ss.data().get(kBalanceSheetAlias);
    sheet.go(5);
    // Corrections are held as negative amounts, so the net is a sum: 120 + (-20) = 100 in
    // thousands, 120 000 - 20 000 = 100 000 in crowns.
    sheet.set("korekce", db::Value(Decimal(-20)));
    sheet.set("ckorekce", db::Value(Decimal(-20000)));
    type(assets, 5, 3, QStringLiteral("120"));
    moveTo(assets, 5, 4);
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "cbrutto"), Decimal(120000));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "cnetto"), Decimal(100000));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 1, "netto"), Decimal(100));
    EXPECT_EQ(colour(f.comparison(0)), QColor(244, 100, 115));  // 99 moved, 55 did not
    EXPECT_EQ(colour(f.comparison(2)), QColor(192, 192, 192));

    // Passing through a filled cell keeps its crowns.
    sheet.go(7);
    // The crowns hold more than the thousands show. If leaving the cell worked them out from the
    // displayed 12, they would drop from 12 345 to 12 000.
    sheet.set("cbrutto", db::Value(Decimal(12345)));
    sheet.set("brutto", db::Value(Decimal(12)));
    moveTo(assets, 7, 3);
    moveTo(assets, 7, 4);
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 7, "cbrutto"), Decimal(12345));
    // The assets page remembers the record last stood on; returning to the page and opening the
    // screen again both start from it.
    EXPECT_EQ(ss.values().number("qpamrakt"), Decimal(7));

    // Another page and back: the assets page opens on the line it remembered.
    f.pages()->setCurrentIndex(2);
    f.pages()->setCurrentIndex(0);
    EXPECT_EQ(assets->tableModel().recnoAt(assets->currentIndex().row()), 7);
    f.returnButton()->click();
  });
  ASSERT_TRUE(ran);
  EXPECT_EQ(main.size(), QSize(640, 480));
  EXPECT_FALSE(s.data().isOpen(kUnassignedAlias));
  EXPECT_FALSE(s.data().isOpen(kBalanceSheetAlias));
  EXPECT_TRUE(s.data().isOpen("rozvrh"));
  // The working files with QPRASO in their names must be gone once the screen has closed.
  for (const std::string& name : files(firm)) EXPECT_EQ(name.find("QPRASO"), std::string::npos) << name;
  // column() counts from zero, so index 4 is record 5 and index 6 is record 7.
  EXPECT_EQ(column(firm / "VROZ.dbf", "cbrutto")[4], "120000");
  EXPECT_EQ(column(firm / "VROZ.dbf", "cbrutto")[6], "12345");

  // A later opening: the page opens on its remembered line again.
  run([&](E17VYKAZ& f) {
    obr::ui::obgrid* assets = f.grid(Page::Assets);
    EXPECT_EQ(assets->tableModel().recnoAt(assets->currentIndex().row()), 7);
    f.returnButton()->click();
  });
}

TEST_F(StatementsScreen, JournalLinesAndThePopup) {
  s.data().close("rozvrh");
  s.data().close("denik");
  addAccounts(firm, {{"501100", "N", 10}, {"311000", "A", 0}});
  // The journal screen should list just the first posting for the entry "501;", with 100 in qmd:
  // account 501100 belongs to group 501, while the second posting touches 311000 alone.
  addPostings(firm, {{Date::ymd(2024, 8, 1), "501100", "311000", 100}, {Date::ymd(2024, 8, 2), "311000", "311000", 7}});
  data::u2open(s);
  host.script(kJournalLinesScreen, [](formular& form) {
    auto& j = static_cast<EIVYKADE&>(form);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Zápisy v deníku "));
    EXPECT_EQ(j.grid()->model()->rowCount(), 1);
    EXPECT_EQ(j.session().values().number("qmd"), Decimal(100));
    j.endButton()->click();
  });
  run([&](E17VYKAZ& f) {
    Session& ss = f.session();
    db::Table& sheet = ss.data().get(kBalanceSheetAlias);
    sheet.go(5);
    sheet.set("tbrutto", db::Value(std::string("501;")));
    sheet.set("brutto", db::Value(Decimal(100)));
    sheet.set("cbrutto", db::Value(Decimal(100000)));
    // The shadow amount. The "original" choice below puts this 7 back into the gross.
    sheet.set("brutto2", db::Value(Decimal(7)));
    obr::ui::obgrid* assets = f.grid(Page::Assets);
    // The fields were set on the table directly, so the grid has to read them again.
    assets->refresh();
    moveTo(assets, 5, 3);
    EXPECT_TRUE(f.showJournalLines(Page::Assets, 3));
    EXPECT_EQ(ss.values().number("qpamrakt"), Decimal(5));
    moveTo(assets, 5, 4);  // leaves the gross cell: remembered for the popup

    db::Table& list = ss.data().get(kUnassignedAlias);
    list.appendBlank();
    list.set("uctyn", db::Value(std::string("M378000")));
    // Chosen just under the half: 1 499.99 is 1.49999 thousand and adds 1, so a gross of 100 is
    // offered as 101.
    list.set("pocetn", db::Value(*Decimal::parse("1499.99")));
    // The passes build on each other. Cancel leaves 100, ok raises it to 101, and original then
    // replaces that with the shadow 7.
    for (const char* button : {"cancel", "ok", "original"}) {
      // Each choice forgets the cell: it is remembered again by leaving it.
      moveTo(assets, 5, 3);
      moveTo(assets, 5, 4);
      host.script(kUnassignedPopup, [button](formular& form) {
        auto& p = static_cast<einackam&>(form);
        EXPECT_EQ(p.pos(), QPoint(0, 0));
        EXPECT_EQ(p.accountField()->text(), QStringLiteral("M378000"));
        if (std::string(button) == "cancel") {
          EXPECT_EQ(p.sumField()->text(), QStringLiteral("101"));
          p.cancelButton()->click();
        } else if (std::string(button) == "ok") {
          p.okButton()->click();
        } else {
          p.originalButton()->click();
        }
      });
      f.addUnassigned();
      const std::string b = button;
      const Decimal brutto = b == "cancel" ? Decimal(100) : b == "ok" ? Decimal(101) : Decimal(7);
      EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "brutto"), brutto) << b;
      // The crowns follow the rounded thousands: 101 gives 101 000, not 100 000 plus 1 499.99.
      if (b != "cancel") EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "cbrutto"), brutto * Decimal(1000)) << b;
      // Record 4 is the sum line above record 5, so an accepted account has to reach the totals as
      // well.
      if (b == "ok") EXPECT_EQ(at(ss, kBalanceSheetAlias, 4, "brutto"), Decimal(101));
      // Puts the list back on its first account, which the next pass offers again.
      ss.data().get(kUnassignedAlias).goTop();
    }
    f.returnButton()->click();
  });
  // A script still waiting would mean that its screen never opened and that the checks inside it
  // did not run.
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(StatementsScreen, TheFolderChoiceProposesThePreviousYearAndStornoFillsNothing) {
  postYear();
  bool ran = false;
  run([&](E17VYKAZ& f) {
    ran = true;
    Session& ss = f.session();
    db::Table& list = ss.data().get(kUnassignedAlias);
    // A marker account: a fill would rebuild the list, so finding it afterwards shows that none
    // took place.
    list.appendBlank();
    list.set("uctyn", db::Value("S888"));
    // Walks the records by number until go() fails and takes the display text, so dates and
    // amounts can be compared the same way before and after.
    const auto lines = [&](const char* field) {
      std::vector<std::string> out;
      db::Table& t = ss.data().get(kBalanceSheetAlias);
      for (std::int64_t r = 1; t.go(r); ++r) out.push_back(report::displayText(t.get(field)));
      return out;
    };
    const std::vector<std::string> kdatu = lines("kdatu"), gross = lines("cbrutto");
    host.script("E17VYKCEST", [&](formular& form) {
      auto& d = static_cast<E17VYKCEST&>(form);
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Výběr cesty pro minulé období"));
      // "Storno" with its access letter, not the mark of it.
      EXPECT_EQ(d.cancelButton()->text(), QStringLiteral("&Storno"));
      EXPECT_EQ(d.cancelButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
      EXPECT_EQ(d.currentField()->text().toStdString(), firm.string() + "/");
      // The same firm in the root of the year before the period's start.
      const int year = ss.values().date("datod").year();
      const std::string proposed = (dir / ("U2_" + std::to_string(year - 1)) / "P1").string() + "/";
      EXPECT_EQ(d.previousField()->text().toStdString(), proposed);
      // The picker closed on nothing keeps the proposal.
      dialogs.fileAnswers.push_back(std::nullopt);
      dialogs.expect(kFolderKept, Icon::None, {kOk}, kOk, std::string());
      d.changeButton()->click();
      EXPECT_EQ(ss.values().text("qqcestam"), proposed);
      // A folder chosen, then Storno: the folder before the change, and no fill.
      dialogs.fileAnswers.push_back((dir / "jinde").string());
      d.changeButton()->click();
      EXPECT_EQ(d.previousField()->text().toStdString(), (dir / "jinde").string() + "/");
      // Storno undoes the last change of folder, so qqcestam returns to the proposal although the
      // field already shows the other folder.
      d.cancelButton()->click();
      EXPECT_EQ(ss.values().text("qqcestam"), proposed);
    });
    // The click opens the folder dialog and runs the script above to its end, so the checks below
    // see the state after Storno.
    f.command("cmdNaplnit")->click();
    EXPECT_TRUE(ss.values().logical("pstorno"));
    EXPECT_EQ(lines("kdatu"), kdatu);
    EXPECT_EQ(lines("cbrutto"), gross);
    EXPECT_EQ(list.recordCount(), 1u);
    EXPECT_EQ(colour(f.unassignedList()), QColor(244, 100, 115));  // the list kept its account
    f.returnButton()->click();
  });
  EXPECT_TRUE(ran);
}

TEST_F(StatementsScreen, AFillStampsEveryLineAndColoursTheDropDownByWhatItFound) {
  postYear();
  run([&](E17VYKAZ& f) {
    Session& ss = f.session();
    // The fill must not disturb this value, which is read again after the click.
    ss.values().set("qdrvyka", 2);
    EXPECT_EQ(colour(f.unassignedList()), QColor(192, 192, 192));
    chooseFolder(true);
    f.command("cmdNaplnit")->click();
    EXPECT_EQ(ss.values().number("qdrvyka"), Decimal(2));
    // 999 is on no line: listed, and the assets lack its 1 000 (217 against 218).
    EXPECT_EQ(f.unassignedList()->count(), 1);
    EXPECT_EQ(f.unassignedList()->itemText(0).trimmed(), QStringLiteral("S999"));
    EXPECT_EQ(colour(f.unassignedList()), QColor(244, 100, 115));
    EXPECT_EQ(colour(f.comparison(0)), QColor(244, 100, 115));
    EXPECT_EQ(f.grid(Page::Assets)->model()->rowCount(), 77);  // the page lists its own lines again

    // The account added to the bank's line: the next fill finds none.
    db::Table& sheet = ss.data().get(kBalanceSheetAlias);
    sheet.go(73);
    // With 999 on the bank's line the assets come to 218 200 + 1 000 = 219 200, the same as 201
    // 000 of capital plus 18 200 of profit, so the comparisons turn grey.
    sheet.set("tbrutto", db::Value("221;999;"));
    chooseFolder(true);
    f.command("cmdNaplnit")->click();
    EXPECT_EQ(f.unassignedList()->count(), 0);
    EXPECT_EQ(colour(f.unassignedList()), QColor(192, 192, 192));
    EXPECT_EQ(colour(f.comparison(0)), QColor(192, 192, 192));
    EXPECT_EQ(colour(f.comparison(2)), QColor(192, 192, 192));
    // The profit of 18 200 crowns shown in thousands.
    EXPECT_EQ(ss.values().number("sledo1"), Decimal(18));
    const Date until = ss.values().date("datdo");
    for (const char* alias : {kBalanceSheetAlias, kProfitAndLossAlias}) {
      db::Table& t = ss.data().get(alias);
      // A page narrows the balance sheet to its own lines; without this the loop would pass over
      // the lines of the other page.
      t.clearFilter();
      for (bool ok = t.goTop(); ok; ok = t.skip(1)) EXPECT_EQ(t.date("kdatu"), until) << alias << t.text("cradku");
    }
    f.returnButton()->click();
  });
}

TEST_F(StatementsScreen, ClearingOnTheProfitAndLossPageZeroesBothStatementsOnYesOnly) {
  run([&](E17VYKAZ& f) {
    Session& ss = f.session();
    db::Table& sheet = ss.data().get(kBalanceSheetAlias);
    // Lifts the page's filter so that asset and liability lines alike receive the 4.
    sheet.clearFilter();
    for (bool ok = sheet.goTop(); ok; ok = sheet.skip(1))
      for (const char* fld : {"brutto", "netto", "cnetto", "mnetto", "mbrutto", "netto2"}) sheet.set(fld, db::Value(Decimal(4)));
    db::Table& pl = ss.data().get(kProfitAndLossAlias);
    for (bool ok = pl.goTop(); ok; ok = pl.skip(1)) pl.set("sledo", db::Value(Decimal(9)));
    f.pages()->setCurrentIndex(2);
    // The amounts were set past the grids, so the comparison is asked for explicitly.
    f.compare();
    EXPECT_EQ(colour(f.comparison(0)), QColor(244, 100, 115));
    // Answered with No first, so the 9 must still be there. The second question is answered with
    // Yes and has to clear the lines.
    dialogs.expect(kClearQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    f.command("cmdVyprazdnit")->click();
    EXPECT_EQ(at(ss, kProfitAndLossAlias, 55, "sledo"), Decimal(9));
    dialogs.expect(kClearQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
    f.command("cmdVyprazdnit")->click();
    EXPECT_EQ(at(ss, kProfitAndLossAlias, 55, "sledo"), Decimal(0));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "brutto"), Decimal(0));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 99, "netto"), Decimal(0));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 99, "mbrutto"), Decimal(4));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 99, "netto2"), Decimal(4));
    EXPECT_EQ(f.comparison(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(colour(f.comparison(0)), QColor(192, 192, 192));
    // Clearing works on both statements but leaves the user on the page where the button was
    // pressed.
    EXPECT_EQ(f.pages()->currentIndex(), 2);
    f.returnButton()->click();
  });
}

TEST_F(StatementsScreen, TheAbbreviatedBalanceSheetPrintsTheFullLinesItNames) {
  run([&](E17VYKAZ& f) {
    Session& ss = f.session();
    f.pages()->setCurrentIndex(1);
    obr::ui::obgrid* liabilities = f.grid(Page::Liabilities);
    // The line to come back to: printing works with the same table, and the page must stand on
    // record 123 again afterwards.
    moveTo(liabilities, 123, 5);
    db::Table& sheet = ss.data().get(kBalanceSheetAlias);
    sheet.clearFilter();
    // Assets total 001 and the short-term liabilities 123; line 078 is what
    // the abbreviated 015 names, which is made to name nothing.
    sheet.go(1);
    for (const char* fld : {"brutto", "netto"}) sheet.set(fld, db::Value(Decimal(1234)));
    sheet.set("korekce", db::Value(Decimal(-56)));
    sheet.go(123);
    sheet.set("netto", db::Value(Decimal(789)));
    sheet.set("mnetto", db::Value(Decimal(321)));
    {
      // VROZZ is changed in a workspace of its own, which closes at the end of the block, before
      // the print command needs the table.
      db::Workspace ws;
      db::Table& shortSheet = ws.open(data::tableFile(*data::Catalogue::instance().find("VROZZ"), firm), "t");
      const int fl = shortSheet.field("radekplne");
      ASSERT_TRUE(shortSheet.locate([&](const db::Row& r) { return text::trim(r.text(fl)) == "078"; }));
      // No full line is called 777, so this short line can take no amount. The 55 555 set next
      // must be replaced by 0 and stay out of the print.
      shortSheet.set("radekplne", db::Value("777"));
      shortSheet.set("netto", db::Value(Decimal(55555)));
      ASSERT_TRUE(shortSheet.commit().ok);
    }
    printTo(kBalanceSheetAbbreviatedReport, "rozvaha.pdf");
    f.command("cmdTiskRozvZ")->click();
    EXPECT_EQ(dialogs.notices.back(), "Dokončeno");
    const std::string printed = pdfText(firm / "rozvaha.pdf");
    EXPECT_NE(printed.find("ROZVAHA ve zkráceném rozsahu – AKTIVA"), std::string::npos) << printed;
    EXPECT_NE(printed.find("PASIVA"), std::string::npos);
    EXPECT_NE(printed.find("v celých tisících Kč"), std::string::npos);
    EXPECT_NE(printed.find("1 234"), std::string::npos) << printed;
    EXPECT_NE(printed.find("-56"), std::string::npos);
    EXPECT_NE(printed.find("789"), std::string::npos);
    EXPECT_NE(printed.find("321"), std::string::npos);
    EXPECT_EQ(printed.find("55 555"), std::string::npos);
    // Afterwards the page lists its liability lines, on the line it had.
    EXPECT_FALSE(ss.data().isOpen(kAbbreviatedLayoutAlias));
    EXPECT_FALSE(ss.data().isOpen(kPrintAlias));
    EXPECT_EQ(liabilities->model()->rowCount(), 66);
    EXPECT_EQ(currentLine(f, Page::Liabilities), 123);
    f.returnButton()->click();
  });
  // The abbreviated table keeps what was printed; 015 names nothing and holds 0.
  const std::vector<std::string> names = column(firm / "VROZZ.dbf", "radekplne");
  // Read after the screen has closed: the amounts copied for the print are kept in the file beside
  // the names of the full lines.
  const std::vector<std::string> net = column(firm / "VROZZ.dbf", "netto");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "001") EXPECT_EQ(net[i], "1234");
    if (names[i] == "123") EXPECT_EQ(net[i], "789");
    if (names[i] == "777") EXPECT_EQ(net[i], "0");
  }
}

TEST_F(StatementsScreen, SaveAsThenStornoClosesTheScreenWithoutAFile) {
  const std::vector<std::string> before = files(firm);
  host.script("vybcestc", [](formular& f) { static_cast<vybcestc&>(f).cancelButton()->click(); });
  bool ran = false;
  run([&](E17VYKAZ& f) {
    ran = true;
    f.command("cmdUlozit")->click();
    // Cancelling the save dialog has already let the screen go, so this test needs no click on the
    // return button.
    EXPECT_TRUE(f.released());
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(files(firm), before);
}

TEST_F(StatementsScreen, ExportsWriteTheLinesThePageLists) {
  // The exported files are read back with these two Python packages, so they are asked for before
  // any work is done.
  test::requireOpenpyxl(dir.path());
  test::requireDbfread(dir.path());
  const std::filesystem::path book = dir / "vzz.xlsx", table = dir / "aktiva.dbf";
  run([&](E17VYKAZ& f) {
    f.pages()->setCurrentIndex(2);
    dialogs.fileAnswers.push_back(book.string());
    f.command("cmdExport3")->click();
    f.pages()->setCurrentIndex(0);
    dialogs.fileAnswers.push_back(table.string());
    f.command("cmdExport1")->click();
    // The export must leave the page's own selection of lines in place.
    EXPECT_EQ(f.grid(Page::Assets)->model()->rowCount(), 77);
    f.returnButton()->click();
  });
  // The workbook: the field names of VZZ in row 1, then one row a line.
  const std::string sheet = test::readXlsx(book, dir.path());
  std::istringstream lines(sheet);
  std::set<std::string> names;
  std::set<int> rows;
  // A cell is printed as column letters, row number, type and value; lines of any other shape are
  // passed over below.
  const std::regex cell(R"(^([A-Z]+)(\d+) (\w+) (.*)$)");
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, cell)) continue;
    const int row = std::stoi(m[2]);
    rows.insert(row);
    // The heading is quoted, so the name is what lies between the first two quotes. It is put in
    // lower case to match the catalogue's field names.
    if (row == 1) names.insert(text::lower(m[4].str().substr(1, m[4].str().find('"', 1) - 1)));
  }
  std::set<std::string> expected;
  for (const db::FieldDef& fd : data::Catalogue::instance().find("VZZ")->fields) expected.insert(fd.name);
  EXPECT_EQ(names, expected) << sheet;
  // One heading row and the 56 lines of the profit and loss.
  EXPECT_EQ(rows.size(), 1u + 56u) << sheet;
  // The table: the asset lines only.
  const std::string assets = test::readDbf(table, dir.path());
  std::istringstream records(assets);
  int live = 0;
  // Adds 1 for a record that the reader marks as live and 0 for any other output line.
  for (std::string l; std::getline(records, l);) live += l.starts_with("live\t");
  EXPECT_EQ(live, 77) << assets;
  EXPECT_NE(assets.find("001"), std::string::npos);
  EXPECT_EQ(assets.find("PASIVA CELKEM"), std::string::npos);
}

TEST_F(StatementsScreen, TheDropDownAddsAnUnassignedAccountToTheRememberedCell) {
  s.data().close("rozvrh");
  s.data().close("denik");
  addAccounts(firm, {{"501.20", "N", 0}, {"221", "A", 0}});
  addPostings(firm, {{Date::ymd(2024, 8, 2), "501.20", "221", 1000}});
  data::u2open(s);
  run([&](E17VYKAZ& f) {
    Session& ss = f.session();
    // No list covers group 501 any more.
    db::Table& pl = ss.data().get(kProfitAndLossAlias);
    for (bool ok = pl.goTop(); ok; ok = pl.skip(1)) {
      std::string l(text::trim(pl.text("tsledo")));
      // Removes each "501;" from the list, four characters at a time. Account 501.20 would
      // otherwise be covered by its group and never be left over.
      for (std::size_t at; (at = l.find("501;")) != std::string::npos;) l.erase(at, 4);
      pl.set("tsledo", db::Value(l));
    }
    chooseFolder(true);
    f.command("cmdNaplnit")->click();
    ASSERT_EQ(f.unassignedList()->count(), 1);
    EXPECT_EQ(f.unassignedList()->itemText(0).trimmed(), QStringLiteral("S501.20"));
    // After a fill each shadow is its thousands.
    // The overdrawn bank of -1 000 is a loan on line 127.
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 127, "netto2"), Decimal(1));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 1, "brutto2"), at(ss, kBalanceSheetAlias, 1, "brutto"));

    // A choice while no cell is remembered does nothing.
    ss.values().set("qrecnos", 0);
    emit f.unassignedList()->activated(0);
    EXPECT_EQ(host.waiting(), 0u);

    obr::ui::obgrid* assets = f.grid(Page::Assets);
    type(assets, 5, 3, QStringLiteral("100"));
    moveTo(assets, 5, 4);
    // Leaving the gross cell of record 5 is what makes it the target of the next choice from the
    // list.
    EXPECT_EQ(ss.values().number("qrecnos"), Decimal(5));
    host.script(kUnassignedPopup, [](formular& form) {
      auto& p = static_cast<einackam&>(form);
      EXPECT_EQ(p.accountField()->text(), QStringLiteral("S501.20"));
      // The account's 1 000 crowns add 1 to the typed 100.
      EXPECT_EQ(p.sumField()->text(), QStringLiteral("101"));
      p.okButton()->click();
    });
    emit f.unassignedList()->activated(0);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "brutto"), Decimal(101));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "cbrutto"), Decimal(101000));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 4, "brutto"), Decimal(101));  // the sum line above it
    EXPECT_EQ(ss.values().number("netto1"), at(ss, kBalanceSheetAlias, 99, "netto"));
    // An accepted choice forgets the cell, so the same account cannot be added again by a second
    // click.
    EXPECT_EQ(ss.values().number("qrecnos"), Decimal(0));

    // "Vrátit původní častku " brings back what the fill put there.
    moveTo(assets, 5, 3);
    moveTo(assets, 5, 4);
    host.script(kUnassignedPopup, [](formular& form) { static_cast<einackam&>(form).originalButton()->click(); });
    emit f.unassignedList()->activated(0);
    // The fill found nothing for this line, so its original amount is 0, not the 100 typed later.
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "brutto"), Decimal(0));

    // The list printed, and the balance sheet selected again.
    printTo(kUnassignedReport, "nezarazene.pdf");
    f.command("cmdUctyTisk")->click();
    const std::string printed = pdfText(firm / "nezarazene.pdf");
    EXPECT_NE(printed.find("501.20"), std::string::npos) << printed;
    EXPECT_NE(printed.find("1 000,00"), std::string::npos) << printed;
    EXPECT_EQ(ss.data().selected(), &ss.data().get(kBalanceSheetAlias));

    // The account added to a line's list: the rebuilt list no longer has it.
    pl.go(5);
    // The stored text is trimmed first, so that the new entry follows straight after the last one
    // and not after padding.
    pl.set("tsledo", db::Value(std::string(text::trim(pl.text("tsledo"))) + "501.20;"));
    // Rebuilds the list of accounts by itself, without another fill and its folder dialog.
    f.command("cmdNezarazene")->click();
    EXPECT_EQ(f.unassignedList()->count(), 0);
    EXPECT_EQ(colour(f.unassignedList()), QColor(192, 192, 192));
    f.returnButton()->click();
  });
  for (const std::string& name : files(firm)) EXPECT_EQ(name.find("QPRASO"), std::string::npos) << name;
}

TEST_F(StatementsScreen, TheHiddenCommandsFillByTheEarlierLayoutReadItsResultLinesAndShowEntriesWrittenTwice) {
  postYear();
  run([&](E17VYKAZ& f) {
    Session& ss = f.session();
    // These commands are hidden and disabled, so the test calls the methods behind them directly.
    for (const char* name : {"cmdNacteni", "cmdUkaz", "cmdR8460"}) {
      EXPECT_FALSE(f.command(name)->isVisibleTo(&f)) << name;
      EXPECT_FALSE(f.command(name)->isEnabled()) << name;
    }
    // The earlier fill: no folder choice, the list kept, no date stamped.
    db::Table& list = ss.data().get(kUnassignedAlias);
    list.appendBlank();
    list.set("uctyn", db::Value("S888"));
    db::Table& sheet = ss.data().get(kBalanceSheetAlias);
    sheet.clearFilter();
    sheet.go(7);
    // Differs from the datdo set below, so a stamp left by the earlier fill would show.
    sheet.set("kdatu", db::Value(Date::ymd(2023, 12, 31)));
    ss.values().set("qqcestam", std::string());
    ss.values().set("datdo", Date::ymd(2024, 12, 31));
    f.fillOlder();
    EXPECT_EQ(host.waiting(), 0u);
    // Revenue of 30 600 less the cost of 12 400, and in thousands 18.
    EXPECT_EQ(at(ss, kProfitAndLossAlias, 55, "csledo"), Decimal(18200));
    EXPECT_EQ(at(ss, kProfitAndLossAlias, 55, "sledo"), Decimal(18));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 73, "cnetto"), Decimal(218200));
    sheet.clearFilter();
    sheet.go(7);
    EXPECT_EQ(sheet.date("kdatu"), Date::ymd(2023, 12, 31));
    list.goTop();
    EXPECT_EQ(text::trim(list.text("uctyn")), "S888");

    // The earlier layout's result lines: balance sheet 84; the profit and
    // loss of this layout has no record 60, so its value stays.
    ss.values().set("sledo1", 11);
    sheet.clearFilter();
    sheet.go(84);
    sheet.set("netto", db::Value(Decimal(11)));
    f.compareOlder();
    EXPECT_EQ(ss.values().number("sledo1"), Decimal(11));
    EXPECT_EQ(ss.values().number("netto1"), Decimal(11));
    EXPECT_EQ(colour(f.comparison(0)), QColor(192, 192, 192));
    db::Table& pl = ss.data().get(kProfitAndLossAlias);

    // Entries written twice, one group after another.
    // (Line 120 keeps its list, which the firm's opening would otherwise upgrade.)
    for (db::Table* t : {&sheet, &pl})
      for (bool ok = t->goTop(); ok; ok = t->skip(1))
        if (t == &pl || t->recno() != 120)
        for (const char* fld : {"tbrutto", "tkorekce", "tsledo"})
          if (t->structure().has(fld)) t->set(fld, db::Value(""));
    const std::tuple<db::Table*, std::int64_t, const char*, const char*> lists[] = {
        {&sheet, 2, "tbrutto", "013;012;"}, {&sheet, 9, "tbrutto", "014;012;013;"}, {&pl, 3, "tsledo", "601;"},
        {&pl, 7, "tsledo", "601;"}};
    for (const auto& [t, record, fld, value] : lists) {
      t->go(record);
      t->set(fld, db::Value(value));
    }
    // Drops notices left by earlier steps, since the whole list is compared below.
    dialogs.notices.clear();
    f.showRepeated();
    EXPECT_EQ(dialogs.notices, (std::vector<std::string>{"013", "601"}));
    f.returnButton()->click();
  });
}

}  // namespace

// The monthly analysis as a user drives it: opened through its launcher,
// which empties the results; control rows added, edited and cancelled in
// the editor; a run, the search and the month detail of September.
#include "journal/screens/analysis_screens.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QtTest/QTest>

#include "journal/analysis.h"
#include "journal/journal_reports.h"
#include "journal/screens/dialog_fixture.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

using namespace obr;
using namespace obr::journal;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

// Fixture for the monthly analysis. A test that reaches a screen queues the user's steps with
// host.script and then calls the launcher; the queued lambda runs when the screen of that name
// opens. The lambdas check the live screen, while names() checks afterwards what reached the disk.
class AnalysisScreen : public test::DialogTest {
 protected:
  AnalysisScreen() {
    firm.table("analyza");
    firm.table("ridanal");
    s.values().set("qwindtyt", std::string("OBRATIN"));
    // The program's reports may already hold the analysis report from an earlier fixture, so they
    // are added only when it is missing.
    if (!report::programReports().contains(analysis::kReport)) addJournalReports(report::programReports());
  }

  static int rows(obr::ui::obgrid* g) { return g->model()->rowCount(); }
  // The headings come in the order of the model's columns, so an index here is also the column
  // number of a cell in the same grid.
  static std::vector<std::string> headings(obr::ui::obgrid* g) {
    std::vector<std::string> out;
    for (int c = 0; c < g->model()->columnCount(); ++c)
      out.push_back(g->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    return out;
  }
  // Reads one field of the rows through a workspace of its own, so changes still pending in the
  // session do not count. Only trailing blanks are trimmed; leading ones would show in the
  // comparison. The workspace closes on return, which matters because a table held open elsewhere
  // keeps the launcher out.
  std::vector<std::string> names(const char* alias, const char* field) {
    std::vector<std::string> out;
    db::Workspace other;
    db::Table& t = other.open(db::findNoCase(firm.dir.path(), std::string(alias) + ".dbf"), "t");
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trimRight(t.text(field)));
    return out;
  }
  // The row is appended but not committed here; the launcher meets it in that state.
  void addResult(const char* name) {
    db::Table& t = firm.table("analyza");
    t.appendBlank();
    t.set("název", db::Value(name));
    t.set("c12", db::Value(Decimal(1)));
  }
};

TEST_F(AnalysisScreen, TheLauncherEmptiesTheResultsAndOpensTheAnalysis) {
  // A leftover row in each table shows the difference: the result has to go, the control row has
  // to stay.
  addResult("Z minula");
  firm.table("ridanal").appendBlank();
  firm.table("ridanal").set("název", db::Value("Trvalý řádek"));
  host.script("u2analyz", [&](formular& f) {
    auto& screen = static_cast<u2analyz&>(f);
    EXPECT_EQ(f.windowTitle().toStdString(), "OBRATIN         Analýza");
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(rows(screen.results()), 0);
    const std::vector<std::string> h = headings(screen.results());
    // ASSERT, since the indexes below go up to 24 and a shorter list would be read past its end.
    // The 25 columns are the name, twelve months and twelve totals: month n stands at n, so
    // September at 9, and total n at 12 + n, so "CELKEM3" at 15 and "CELKEM 12" at 24.
    ASSERT_EQ(h.size(), 25u);
    EXPECT_EQ(h[0], "Název");
    EXPECT_EQ(h[9], "Zaří");
    EXPECT_EQ(h[15], "CELKEM3");
    EXPECT_EQ(h[24], "CELKEM 12");
    screen.pages()->setCurrentIndex(1);
    EXPECT_EQ(rows(screen.controls()), 1);
    EXPECT_EQ(headings(screen.controls())[10], "znaménko 1");
    screen.button("cmdKonec")->click();
  });
  open_eiuea(s, host);
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2analyz"}));
  EXPECT_TRUE(names("analyza", "název").empty()) << "also when the screen is left without a run";
  EXPECT_EQ(names("ridanal", "název"), (std::vector<std::string>{"Trvalý řádek"}));
}

TEST_F(AnalysisScreen, AnotherUserHoldingTheResultsKeepsTheScreenClosed) {
  // A second workspace plays the other user. Its mere opening of the table makes the launcher fail
  // with InUse, so it has to stay alive until the end of the test.
  db::Workspace other;
  other.open(db::findNoCase(firm.dir.path(), "analyza.dbf"), "analyza");
  int asked = 0;
  // Answering false ends the attempt: the handler is asked once, and the launcher returns Rejected
  // without opening a screen.
  host.errorAction = [&](const std::exception& e, const std::string& alias, bool opening) {
    ++asked;
    EXPECT_EQ(alias, "analyza");
    EXPECT_TRUE(opening);
    EXPECT_EQ(dynamic_cast<const db::DbError&>(e).kind(), db::ErrorKind::InUse);
    return false;  // the user gives up
  };
  EXPECT_EQ(open_eiuea(s, host), QDialog::Rejected);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(host.opened.empty());
  // The session's own opening of the table outlasts the failed attempt.
  EXPECT_TRUE(s.data().isOpen("analyza"));
}

// Three editor openings are scripted under the same name, each queued before the click that needs
// it. The click returns only after the editor has closed, so the row counts that follow see the
// finished outcome.
TEST_F(AnalysisScreen, TheEditorRefusesBadFormulasAndStornoPutsTheRowBack) {
  host.script("u2analyz", [&](formular& f) {
    auto& screen = static_cast<u2analyz&>(f);
    screen.pages()->setCurrentIndex(1);
    // "Přidat" on no control row: a blank row in the editor.
    host.script("u2vyfana", [&](formular& e) {
      auto& editor = static_cast<u2vyfana&>(e);
      EXPECT_TRUE(editor.field("název")->text().isEmpty());
      // The blanks are typed on purpose. names() trims on the right only, so the missing leading
      // blanks at the end of the test are the editor's doing.
      enter(editor.field("název"), "  Tržby  ");
      enter(editor.field("cesta"), "/nikde/zdroj.dbf");
      enter(editor.field("soubor"), "zdroj");
      enter(editor.field("datum"), "datum");
      enter(editor.field("castka"), "castka");
      enter(editor.field("podminky"), "getenv('HOME') = ''");
      // The message is queued before the click because it is answered while OK is still being
      // handled. It names the row without the typed blanks and points to position 1, where the
      // unknown function starts.
      firm.dialogs.expect("Řídicí řádek Tržby: Podmínky výběru, pozice 1: Neznámá funkce GETENV", Icon::Information,
                          {kOk}, kOk);
      editor.okButton()->click();
      EXPECT_FALSE(editor.released()) << "refused at OK";
      // The refused editor stays open with its other fields as typed, so only the condition has to
      // be entered again.
      enter(editor.field("podminky"), " castka > 100 ");
      editor.okButton()->click();
      EXPECT_TRUE(editor.released());
    });
    screen.button("cmdPridat")->click();
    EXPECT_EQ(rows(screen.controls()), 1);
    // "Přidat" copies the current row; "Storno" takes the copy away.
    host.script("u2vyfana", [&](formular& e) {
      auto& editor = static_cast<u2vyfana&>(e);
      EXPECT_EQ(editor.field("název")->text(), "Tržby");
      enter(editor.field("název"), "Jiné");
      editor.cancelButton()->click();
    });
    screen.button("cmdPridat")->click();
    // One row again: "Storno" removed the copy and not the row it was made from.
    EXPECT_EQ(rows(screen.controls()), 1);
    // "Oprava" then "Storno": the row as it was before the editor opened.
    host.script("u2vyfana", [&](formular& e) {
      auto& editor = static_cast<u2vyfana&>(e);
      enter(editor.field("castka"), "castka * 2");
      firm.dialogs.expect(analysis::kNoPathChosen, Icon::Information, {kOk}, kOk);
      // nullopt stands for a file choice left without picking anything; the message queued above
      // follows and the path stays as it was.
      firm.dialogs.fileAnswers.push_back(std::nullopt);
      editor.chooseButton()->click();
      EXPECT_EQ(editor.field("cesta")->text(), "/nikde/zdroj.dbf");
      editor.cancelButton()->click();
    });
    screen.button("cmdOprava")->click();
    screen.button("cmdKonec")->click();
  });
  open_eiuea(s, host);
  EXPECT_EQ(names("ridanal", "název"), (std::vector<std::string>{"Tržby"})) << "trimmed; the copy is gone";
  EXPECT_EQ(names("ridanal", "podminky"), (std::vector<std::string>{"castka > 100"}));
  // The editor held "castka * 2" when "Storno" was pressed, so the old formula here proves that
  // the edit was not stored.
  EXPECT_EQ(names("ridanal", "castka"), (std::vector<std::string>{"castka"}));
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(AnalysisScreen, RunSearchAndTheSeptemberDetail) {
  firm.chart({"501.00", "321.00"});
  {
    db::Table& r = firm.table("rozvrh");
    // The chart was filled with account numbers only. The kind is set here, "N" for 501.00 and "P"
    // for 321.00, and committed before the run.
    for (bool ok = r.goTop(); ok; ok = r.skip(1))
      r.set("druh", db::Value(text::trim(r.text("ucet")) == "501.00" ? "N" : "P"));
    ASSERT_TRUE(r.commit().ok);
  }
  // The later posting is entered first, so the order of entry cannot pass for date order: the
  // detail has to list the 50 of 2 September before the 700 of 10 September.
  firm.add("denik", {{{"datum", Date::ymd(2024, 9, 10)}, {"md", std::string("501.00")}, {"dal", std::string("321.00")},
                      {"castka", Decimal(700)}, {"popis", std::string("Materiál")}},
                     {{"datum", Date::ymd(2024, 9, 2)}, {"md", std::string("501.00")}, {"dal", std::string("321.00")},
                      {"castka", Decimal(50)}, {"popis", std::string("Drobnosti")}}});
  db::Table& ridanal = firm.table("ridanal");
  ridanal.appendBlank();
  ridanal.set("název", db::Value("VYSLEDEK"));
  ridanal.set("cesta", db::Value(firm.dir.path().string() + "/"));
  ridanal.set("kamjeste", db::Value("VYSL"));
  host.script("u2analyz", [&](formular& f) {
    auto& screen = static_cast<u2analyz&>(f);
    screen.pages()->setCurrentIndex(1);
    screen.button("cmdSpusteni1")->click();
    screen.pages()->setCurrentIndex(0);
    ASSERT_EQ(rows(screen.results()), 1);
    // The search: a part of the name in any case; an empty text shows nothing.
    enter(screen.searchField(), "spotř");
    screen.button("cmdVyhledat")->click();
    EXPECT_EQ(rows(screen.results()), 0) << "the chart row has no name";
    enter(screen.searchField(), "vysledek");
    // Each search starts from all results, not from the previous find: the one before showed
    // nothing, yet this one finds the row.
    screen.button("cmdVyhledat")->click();
    EXPECT_EQ(rows(screen.results()), 1);
    enter(screen.searchField(), "");
    screen.button("cmdVyhledat")->click();
    EXPECT_EQ(rows(screen.results()), 0);
    screen.button("cmdVyhledatVse")->click();
    ASSERT_EQ(rows(screen.results()), 1);
    // The checks run inside the print dialog, so they show that the button set the report name and
    // selected the results table before opening it.
    host.script("frmTiskset", [&](formular& t) {
      EXPECT_EQ(s.values().text("Qnazreport"), analysis::kReport);
      EXPECT_EQ(s.data().selected(), &s.data().get("analyza"));
      static_cast<obr::ui::tiskset&>(t).back();
    });
    screen.button("cmdTisk")->click();

    host.script("u2andet", [&](formular& d) {
      auto& detail = static_cast<u2andet&>(d);
      QAbstractItemModel* m = detail.grid()->model();
      ASSERT_EQ(m->rowCount(), 2);
      EXPECT_EQ(m->index(0, 4).data().toString().trimmed(), "50,00") << "in date order";
      EXPECT_EQ(m->index(1, 3).data().toString().trimmed(), "Materiál");
      detail.endButton()->click();
    });
    // Column 9 is September, as the headings in the first test show; the clicked column decides
    // which month the detail lists.
    const QModelIndex september = screen.results()->model()->index(0, 9);
    screen.results()->setCurrentIndex(september);
    // Item views take mouse events on their viewport, and visualRect() is in viewport coordinates,
    // so the click goes there and not to the grid itself.
    QTest::mouseClick(screen.results()->viewport(), Qt::LeftButton, {},
                      screen.results()->visualRect(september).center());
    EXPECT_EQ(host.opened.back(), "u2andet");
    screen.button("cmdZrusit")->click();
    EXPECT_EQ(rows(screen.results()), 0);
    screen.button("cmdKonec")->click();
  });
  open_eiuea(s, host);
  // names() reads the file afresh, so the deletion is stored and not merely hidden in the grid.
  EXPECT_TRUE(names("analyza", "název").empty()) << "\"Zrušit\" deleted the row at once";
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace

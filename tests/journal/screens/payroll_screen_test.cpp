// The payroll transfer screen and its row editor, opened from the journal
// screen's "Účtovat mzdy" over a staging table another dBase program wrote,
// driven as a user drives them.
#include "journal/screens/payroll_screen.h"

#include <gtest/gtest.h>

#include <QHeaderView>

#include "journal/journal_reports.h"
#include "journal/payroll.h"
#include "journal/payroll_staging.h"
#include "journal/screens/dialog_fixture.h"
#include "journal/screens/journal_screen.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/report_layout.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

using namespace obr;
using namespace obr::journal;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

// Each test prepares the staging table, queues the screen scripts and the dialog answers it
// expects, and only then opens the screen. The results are read back from the files, so a row that
// exists only in memory does not count as stored.
class PayrollScreen : public test::DialogTest {
 protected:
  PayrollScreen() {
    for (const char* t : {"stredi", "doklady", "bloky"}) firm.table(t);
    s.values().set("Qpracden", true);
    // The report registry belongs to the program and outlives a single test, so the journal's
    // reports are added only if an earlier test has not done so already.
    if (!report::programReports().contains(kPayrollReport)) addJournalReports(report::programReports());
  }

  // Rows of a table of the firm folder as another program reads them.
  std::size_t onDisk(const char* file) {
    // A workspace of its own reads the file as it was written. Counting in the session's open
    // table would also show rows still pending there.
    db::Workspace other;
    return other.open(firm.dir.path() / file, "t").countVisible();
  }
  static int rows(const denpr& screen) { return screen.grid()->model()->rowCount(); }
  // Queues one answer for one transfer, so a test that clicks the button twice has to call this
  // twice.
  void expectClearQuestion(const std::string& answer) {
    firm.dialogs.expect(kClearStagingQuestion, Icon::Question, {kYes, kNo, kCancel}, answer);
  }
};

TEST_F(PayrollScreen, TransferFromTheJournalScreenAndTheStagingRowsEmptiedOnlyOnYes) {
  // All three rounds share one firm folder and the journal keeps growing, by 2 rows after Yes and
  // by 4 after No and again after Cancel. That is why each round takes its own starting count.
  for (const std::string& answer : {kYes, kNo, kCancel}) {
    SCOPED_TRACE(answer);
    test::writePayrollStaging(firm.dir.path());
    const std::size_t before = onDisk("denik.dbf");
    const bool emptied = answer == kYes;
    expectClearQuestion(answer);
    // Without Yes the transfer button is clicked a second time below, which asks again. That
    // second question is answered No in the Cancel round as well.
    if (!emptied) expectClearQuestion(kNo);
    u2denik journalScreen(s, host);
    // Scripts are queued by screen name and run when a screen of that name opens. The one for the
    // payroll screen is queued from inside this one, before the click that opens it.
    host.script("u2denik", [&](formular& f) {
      auto& j = static_cast<u2denik&>(f);
      host.script("denpr", [&](formular& p) {
        auto& screen = static_cast<denpr&>(p);
        EXPECT_EQ(p.windowTitle(), "Data pro převod");
        // The payroll screen works on the selected table, so opening it has to move the selection
        // from the journal to the staging table.
        EXPECT_EQ(s.data().selected(), &s.data().get("denpr"));
        std::vector<std::string> headings;
        for (int c = 0; c < screen.grid()->model()->columnCount(); ++c)
          headings.push_back(screen.grid()->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_EQ(headings,
                  (std::vector<std::string>{"Datum", "Doklad", "Číslo", "Popis", "Částka", "Md", "Dal", "Středisko"}));
        EXPECT_EQ(rows(screen), 2);  // the deleted row is not listed
        ASSERT_TRUE(screen.transferButton()->isEnabled());
        screen.transferButton()->click();
        // The list follows the answer while the screen is still open: Yes empties it at once, No
        // and Cancel leave both rows.
        EXPECT_EQ(rows(screen), emptied ? 0 : 2);
        // Rows kept come again with the next transfer.
        if (!emptied) screen.transferButton()->click();
        screen.endButton()->click();
      });
      j.buttonNamed("cmdMzdy")->click();
      EXPECT_EQ(host.opened.back().toStdString(), "denpr");
      j.buttonNamed("cmdKonec")->click();
    });
    host.open(journalScreen);
    // The staging table has to be closed with its screen, because the next round writes a fresh
    // staging file into the same folder.
    EXPECT_FALSE(s.data().isOpen("denpr"));
    // One transfer of two rows gives 2 after Yes. Rows that were kept are posted again by the
    // second click, which gives 2 + 2 = 4.
    EXPECT_EQ(onDisk("denik.dbf"), before + (emptied ? 2 : 4));
    EXPECT_EQ(onDisk("DENPR.DBF"), emptied ? 0u : 2u);
    EXPECT_EQ(host.waiting(), 0u);
  }
}

TEST_F(PayrollScreen, AJournalThatRefusesTheStoreAsksNothingAndKeepsTheStagingRows) {
  test::writePayrollStaging(firm.dir.path());
  openStaging(s);
  const std::string file = (firm.dir.path() / "DENIK.dbf").string();
  // Fails only writes to the journal file; reading, and writing the staging table, go on as usual.
  // The path is upper-cased because the name is spelled in differing case, as DENIK.dbf and
  // denik.dbf are here.
  firm.io = [](db::IoPoint p, const std::string& path) {
    if (p == db::IoPoint::Write && text::upper(path).ends_with("DENIK.DBF"))
      throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
  };
  // This message is the only dialog queued. The clear question is deliberately not expected, since
  // rows that never reached the journal must not be offered for deletion.
  firm.dialogs.expect("Není možné uložit soubor DENIK, 1002, Zápis selhal (" + file + ")", Icon::Information, {kOk},
                      kOk);
  host.script("denpr", [&](formular& f) {
    auto& screen = static_cast<denpr&>(f);
    screen.transferButton()->click();
    EXPECT_EQ(rows(screen), 2);
    // The rows appended for the failed transfer must be gone from memory too, or a later save of
    // the journal would still write them.
    EXPECT_FALSE(firm.table("denik").hasChanges());
    screen.endButton()->click();
  });
  open_denpr(s, host);
  firm.io = nullptr;
  EXPECT_EQ(onDisk("denik.dbf"), 0u);
  EXPECT_EQ(onDisk("DENPR.DBF"), 2u);
}

TEST_F(PayrollScreen, AnEmptyStagingTableAppendsNothingAndStillAsks) {
  openStaging(s);  // as the firm's folder has it: no row
  // The question comes once even with nothing to transfer, so an answer has to be queued although
  // there is no row to clear.
  expectClearQuestion(kYes);
  host.script("denpr", [&](formular& f) {
    auto& screen = static_cast<denpr&>(f);
    EXPECT_EQ(rows(screen), 0);
    screen.transferButton()->click();
    screen.endButton()->click();
  });
  open_denpr(s, host);
  EXPECT_EQ(onDisk("denik.dbf"), 0u);
}

TEST_F(PayrollScreen, InAnotherTaskListingEditingDeletingAndPrintingWorkButNotTheTransfer) {
  // With these two values set the transfer button stays disabled even though two rows are listed.
  // The other buttons do not depend on them.
  s.values().set("qpuloha", std::string("MZ"));
  s.values().set("QPRMZ", 3);
  test::writePayrollStaging(firm.dir.path());
  db::Table& staging = openStaging(s);
  // The editor opens on the row the table stands on, so the test starts from a known row, the one
  // with the text "Hrubé mzdy březen".
  staging.goTop();
  // Two confirmations are queued for three clicks on delete: the third click finds no row and must
  // not ask.
  firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle);
  firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle);
  host.script("denpr", [&](formular& f) {
    auto& screen = static_cast<denpr&>(f);
    EXPECT_FALSE(screen.transferButton()->isEnabled());
    EXPECT_TRUE(screen.editButton()->isEnabled());
    EXPECT_TRUE(screen.deleteButton()->isEnabled());
    EXPECT_EQ(rows(screen), 2);

    // The row editor: every field stored in the staging row as it is left.
    host.script("opdenpr", [&](formular& e) {
      auto& editor = static_cast<opdenpr&>(e);
      const std::pair<const char*, const char*> labels[] = {
          {"datum", "Datum"}, {"druhdok", "Druh"}, {"cisdokl", "Číslo dok."}, {"popis", "Popis"}, {"castka", "Částka"},
          {"md", "Md"},       {"dal", "Dal"},      {"stredisko", "Středisko"}};
      for (const auto& [field, label] : labels) {
        ASSERT_NE(editor.fieldOf(field), nullptr) << field;
        // Each label is found by its field's name with "lbl" in front, so renaming a field in the
        // editor means renaming its label as well.
        EXPECT_EQ(e.findChild<obr::ui::text*>(QStringLiteral("lbl") + field)->caption().toStdString(), label);
      }
      EXPECT_EQ(editor.fieldOf("popis")->text(), "Hrubé mzdy březen");
      EXPECT_EQ(editor.fieldOf("popis")->maxLength(), 30);
      EXPECT_EQ(editor.fieldOf("cisdokl")->maxLength(), 6);
      // Leaving a field already writes it to the file. The check through a second workspace runs
      // before OK is clicked, so OK is not what stores the row.
      enter(editor.fieldOf("popis"), "Mzdy březen po opravě");
      enter(editor.fieldOf("md"), "999.99");  // nothing is checked here
      db::Workspace other;
      db::Table& theirs = other.open(firm.dir.path() / "DENPR.DBF", "p");
      theirs.goTop();
      EXPECT_EQ(text::trim(theirs.text("popis")), "Mzdy březen po opravě");
      EXPECT_EQ(text::trim(theirs.text("md")), "999.99");
      editor.okButton()->click();
    });
    screen.editButton()->click();

    // The print over the staging rows.
    host.script("frmTiskset", [&](formular& t) {
      // The print dialog learns what to print from this shared value and from the selected table,
      // so both must be set by the time it opens.
      EXPECT_EQ(s.values().text("qnazreport"), "DENPR");
      EXPECT_EQ(s.data().selected(), &staging);
      report::NamedLayout l = report::layoutNamedReport(report::programReports(), "DENPR", &staging, s);
      ASSERT_TRUE(l) << l.error;
      EXPECT_EQ(l.layout->title, "Data pro převod");
      EXPECT_EQ(l.layout->rows, 2u);
      // 6021550 units with two decimals are 60215.50, the sum over the two listed rows. The
      // deleted row is left out of the total as it is out of the list.
      EXPECT_EQ(l.layout->totals.at("castka"), Decimal::fromUnits(6021550, 2));
      static_cast<obr::ui::tiskset&>(t).back();
    });
    screen.printButton()->click();

    // Both rows deleted one by one; then nothing is chosen.
    screen.deleteButton()->click();
    screen.deleteButton()->click();
    EXPECT_EQ(rows(screen), 0);
    screen.deleteButton()->click();
    screen.editButton()->click();
    // One message for the delete click and one for the edit click on the empty list. No
    // confirmation and no editor opens for either.
    EXPECT_EQ(std::count(firm.dialogs.statuses.begin(), firm.dialogs.statuses.end(), obr::ui::kNothingChosen), 2);
    EXPECT_FALSE(screen.transferButton()->isEnabled());
    screen.endButton()->click();
  });
  open_denpr(s, host);
  // The deletions reached the file, while the journal got nothing, since no transfer could be
  // made.
  EXPECT_EQ(onDisk("DENPR.DBF"), 0u);
  EXPECT_EQ(onDisk("denik.dbf"), 0u);
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace

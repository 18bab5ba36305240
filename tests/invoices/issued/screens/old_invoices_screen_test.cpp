// The screen that cancels and restores old invoices, driven as a user
// drives it: the mark cells, the filter of its pages, the field commit, the
// journal viewer and the one closing question over both books.
#include "invoices/issued/screens/old_invoices_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::invoices::issued::ui {
namespace {

using obr::ui::formular;

// Cancelling an invoice here means marking its row as deleted, and the row stays visible on the
// screen. The tests therefore look from two sides: through the page's own table, pending changes
// included, and through a second opening of the file, which shows what was really stored. Page 1
// works on dofa and page 2 on odfa.
class OldInvoicesScreen : public ::testing::Test {
 protected:
  // With Qfakt2 true the screen has four tabs, and the last test turns it off to get two. qfirma
  // appears in the window title, and quloha with its spaces is the title of the closing question.
  OldInvoicesScreen() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("Qfakt2", true);
    v.set("Qprcifak", 0);
    v.set("QsazbaN", 99);
    v.set("QnazsazbyN", std::string("2.snížená"));
    v.set("qfirma", std::string("Pila s.r.o."));
    v.set("quloha", std::string(" OBRATIN "));
    v.set("qloginjm", std::string("NOVAK"));
    for (const char* t : {"dofa", "odfa", "denik", "stredi", "dphroz2", "faktury"}) firm.table(t);
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "2"}}, {{"blok", "M"}}});
  }

  // The tests fill this by position, so {4, "1", "", "H"} reads as number, block, centre and kind.
  // Another order of the fields would change their meaning without a compile error.
  struct Invoice {
    long long number;
    std::string block = "1";
    std::string centre = "";
    std::string kind = "U";
    std::string key = "";
  };
  // Both books have the fields set here, so the same helper fills either of them by its alias.
  void add(const char* book, const std::vector<Invoice>& rows) {
    db::Table& t = firm.table(book);
    for (const Invoice& i : rows) {
      t.appendBlank();
      t.set("porci", Decimal(i.number));
      t.set("blok", i.block);
      t.set("stredisko", i.centre);
      t.set("zpupla", i.kind);
      t.set("vazkli", i.key);
      t.set("predmet", std::string("Faktura ") + std::to_string(i.number));
    }
    ASSERT_TRUE(t.commit().ok);
  }

  void withScreen(const std::function<void(u18rufakt&)>& drive) {
    host.script(kOldInvoicesScreen, [&](formular& f) {
      auto& screen = dynamic_cast<u18rufakt&>(f);
      drive(screen);
      // Ending the screen raises the save question if anything is pending. This is why a drive
      // sets the expected answer as its last step, and why a drive that leaves nothing pending
      // sets none.
      if (!screen.released()) screen.finish();
    });
    u18rufakt screen(s, host);
    host.open(screen);
  }

  // The numbers the page's grid lists, in ascending order.
  static std::vector<long long> listed(OldInvoicesPage& page) {
    std::vector<long long> out;
    db::Table& t = page.table();
    const std::int64_t at = t.recno();
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number("porci").toInt64().value_or(-1));
    t.go(at);
    // The page may keep another order, so the numbers are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The numbers another user's opening of a book lists (deleted rows hidden).
  std::vector<long long> storedElsewhere(const std::string& alias) {
    // A separate workspace shares no buffers with the session, so only committed changes show up
    // here. No page filter applies either, so cash documents are included.
    db::Workspace other;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = other.open(data::tableFile(*layout, firm.dir.path()), alias);
    std::vector<long long> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number("porci").toInt64().value_or(-1));
    return out;
  }
  int rowOf(OldInvoicesPage& page, long long number) {
    // The place in the ascending list is used as the grid row. This holds as long as the grid
    // shows the invoices by rising number, as the data of these tests does.
    const std::vector<long long> l = listed(page);
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i] == number) return static_cast<int>(i);
    // Records the failure without stopping the test. The -1 then makes an invalid index, which
    // matches no cell.
    ADD_FAILURE() << "not listed: " << number;
    return -1;
  }
  static bool markedBlack(OldInvoicesPage& page, int row) {
    const QAbstractItemModel* m = page.grid()->model();
    // The mark exists only as the black background of column 0, so this is the one way to see it
    // from outside.
    return m->data(m->index(row, 0), Qt::BackgroundRole).value<QColor>() == QColor(Qt::black);
  }
  int column(OldInvoicesPage& page, const char* heading) {
    const QAbstractItemModel* m = page.grid()->model();
    // Looks the column up by its heading, so a test does not depend on the column's position.
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(heading)) return c;
    ADD_FAILURE() << "no column " << heading;
    return -1;
  }
  void expectSaveQuestion(const std::string& answer) {
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, answer, " OBRATIN ");
  }

  test::FirmFolder firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

// Three openings follow one invoice: 2 is cancelled and stored, then restored but dropped by
// answering no, and at last restored and stored. Each opening starts from what the one before left
// on disk.
TEST_F(OldInvoicesScreen, MarksToggleAndTheEndingSettlesBothBooks) {
  add("odfa", {{1}, {2}, {3}, {4, "1", "", "H"}});
  add("dofa", {{7}, {8}});
  withScreen([&](u18rufakt& screen) {
    EXPECT_EQ(screen.windowTitle(), QStringLiteral(" RUŠENÍ FAKTUR          Pila s.r.o."));
    EXPECT_EQ(screen.frameTabs()->count(), 4);
    screen.showTab(2);
    OldInvoicesPage& page = *screen.oldPage(2);
    // Cash documents never appear.
    EXPECT_EQ(listed(page), (std::vector<long long>{1, 2, 3}));
    // Toggled twice before a commit: as it was.
    page.markClicked(rowOf(page, 1));
    EXPECT_TRUE(markedBlack(page, rowOf(page, 1)));
    page.markClicked(rowOf(page, 1));
    EXPECT_FALSE(markedBlack(page, rowOf(page, 1)));
    EXPECT_FALSE(page.table().hasChanges());
    // A cancellation stays listed, marked, on the current row.
    page.markClicked(rowOf(page, 2));
    EXPECT_TRUE(markedBlack(page, rowOf(page, 2)));
    EXPECT_EQ(listed(page).size(), 3u);
    expectSaveQuestion(kYes);
  });
  // Number 2 is gone for other users, while 4 is here although the page never listed it, as this
  // reading has no filter.
  EXPECT_EQ(storedElsewhere("odfa"), (std::vector<long long>{1, 3, 4}));
  // The screen shows deleted rows while it is open and must switch the hiding back on for the rest
  // of the program.
  EXPECT_TRUE(firm.table("odfa").hideDeleted());
  // With the filter cleared, three of the four rows are visible, the deleted one being hidden
  // again.
  firm.table("odfa").clearFilter();
  EXPECT_EQ(firm.table("odfa").countVisible(), 3u);

  // A toggle on another row and one in the other book: one question drops both.
  withScreen([&](u18rufakt& screen) {
    OldInvoicesPage& received = *screen.oldPage(1);
    received.markClicked(rowOf(received, 7));
    screen.showTab(2);
    OldInvoicesPage& issued = *screen.oldPage(2);
    // The stored cancellation is listed here, and restored.
    EXPECT_TRUE(markedBlack(issued, rowOf(issued, 2)));
    issued.markClicked(rowOf(issued, 2));
    // Moves away from the changed row, so the closing question has to cover pending changes that
    // are not on the current one.
    issued.table().goTop();
    // A single expected question stands for both books, so one answer must undo the mark on 7 and
    // the restoring of 2.
    expectSaveQuestion(kNo);
  });
  EXPECT_EQ(storedElsewhere("odfa"), (std::vector<long long>{1, 3, 4}));
  EXPECT_EQ(storedElsewhere("dofa"), (std::vector<long long>{7, 8}));

  // Restored and stored: back everywhere.
  withScreen([&](u18rufakt& screen) {
    screen.showTab(2);
    OldInvoicesPage& issued = *screen.oldPage(2);
    issued.markClicked(rowOf(issued, 2));
    expectSaveQuestion(kYes);
  });
  EXPECT_EQ(storedElsewhere("odfa"), (std::vector<long long>{1, 2, 3, 4}));
}

// Right 2 is one below the full right. Nothing becomes pending, so no closing question is
// expected.
TEST_F(OldInvoicesScreen, BelowTheFullRightNothingCanBeToggledOrEdited) {
  s.values().set("QPRU2", 2);
  add("odfa", {{1}});
  withScreen([&](u18rufakt& screen) {
    screen.showTab(2);
    OldInvoicesPage& page = *screen.oldPage(2);
    page.markClicked(0);
    EXPECT_FALSE(markedBlack(page, 0));
    EXPECT_FALSE(page.table().hasChanges());
    const QAbstractItemModel* m = page.grid()->model();
    for (int c = 0; c < m->columnCount(); ++c) EXPECT_FALSE(m->flags(m->index(0, c)) & Qt::ItemIsEditable) << c;
  });
}

TEST_F(OldInvoicesScreen, AReportingCellCommitsItsRowWithTheMark) {
  add("odfa", {{1}, {2}});
  withScreen([&](u18rufakt& screen) {
    screen.showTab(2);
    OldInvoicesPage& page = *screen.oldPage(2);
    const int row = rowOf(page, 2);
    page.markClicked(row);
    QAbstractItemModel* m = page.grid()->model();
    // Editing this cell commits the whole row at once, and the mark set just before goes to disk
    // with it. Another opening therefore lists only invoice 1, and no question is left for the
    // end.
    ASSERT_TRUE(m->setData(m->index(row, column(page, "Stát")), QStringLiteral("SK")));
    EXPECT_FALSE(page.table().hasChanges());
    EXPECT_EQ(storedElsewhere("odfa"), (std::vector<long long>{1}));
    EXPECT_EQ(text::trim(page.table().text("jmeno")), "NOVAK");
  });
}

TEST_F(OldInvoicesScreen, TheJournalViewerListsDeletedJournalRows) {
  add("odfa", {{1, "1", "", "U", "K1"}});
  firm.add("denik", {{{"vazkli", "K1"}, {"castka", 100}}, {{"vazkli", "K1"}, {"castka", 21}}});
  db::Table& denik = firm.table("denik");
  denik.goTop();
  // One of the two journal rows is deleted and committed first, so a normal view would count one.
  denik.deleteRow();
  ASSERT_TRUE(denik.commit().ok);
  // Starts at 0, so the test also fails if the viewer never opens.
  std::size_t shown = 0;
  host.script("u2vyde1", [&](formular& f) {
    shown = firm.table("denik").countVisible();
    f.setAskOnRelease(false);
    f.release();
  });
  withScreen([&](u18rufakt& screen) {
    screen.showTab(2);
    screen.oldPage(2)->journalRows();
  });
  EXPECT_EQ(shown, 2u);
  // Back to one visible row: the viewer's showing of deleted rows must not outlast it.
  EXPECT_EQ(firm.table("denik").countVisible(), 1u);
}

TEST_F(OldInvoicesScreen, BlocksAndCentresFilterThePages) {
  // The centres are chosen for the patterns below: "1", "10" and "1A" begin with 1, while "21" and
  // "A1" have it in second place.
  add("odfa", {{1, "1", "1"}, {2, "2"}, {3, "M", "10"}, {4, "U", "1A"}, {5, "3", "21"}, {6, "1", "A1"}});
  withScreen([&](u18rufakt& screen) {
    screen.showTab(2);
    OldInvoicesPage& page = *screen.oldPage(2);
    // Block "1" lists every block but "2", "M" and "U"; unticking adds "M" and "U".
    EXPECT_EQ(listed(page), (std::vector<long long>{1, 5, 6}));
    page.blockBoxToggled(false);
    EXPECT_EQ(listed(page), (std::vector<long long>{1, 3, 4, 5, 6}));
    page.centreList()->setValue(QStringLiteral("*1"));
    page.centreLeft();
    // "*1" finds "21" and "A1" but not the plain "1" of invoice 1, so the star stands for a
    // character that must be there.
    EXPECT_EQ(listed(page), (std::vector<long long>{5, 6}));
    page.centreList()->setValue(QStringLiteral("1*"));
    page.centreLeft();
    // "1*" accepts "1" alone as well as "10" and "1A", so here nothing needs to follow.
    EXPECT_EQ(listed(page), (std::vector<long long>{1, 3, 4}));
    // A centre entered on page 2 stays in force on page 1; one of page 1 goes with it.
    screen.showTab(1);
    EXPECT_EQ(s.values().text("Qstre"), "1*");
    screen.showTab(2);
    EXPECT_EQ(text::trim(s.values().text("Qstre")), "");
    // Invoices 3 and 4 of blocks "M" and "U" are missing again, so the unticked box is no longer
    // in force either.
    EXPECT_EQ(listed(page), (std::vector<long long>{1, 5, 6}));
    // Page 4 lists block "2" only.
    screen.showTab(4);
    EXPECT_EQ(listed(*screen.oldPage(4)), (std::vector<long long>{2}));
  });
  // Customer 179: a plain centre does not narrow the list, a pattern does.
  s.values().set("qmain", 179);
  withScreen([&](u18rufakt& screen) {
    screen.showTab(2);
    OldInvoicesPage& page = *screen.oldPage(2);
    page.centreList()->setValue(QStringLiteral("21"));
    page.centreLeft();
    // Only invoice 5 has centre "21", yet the whole list of block "1" stays.
    EXPECT_EQ(listed(page), (std::vector<long long>{1, 5, 6}));
    page.centreList()->setValue(QStringLiteral("*1"));
    page.centreLeft();
    EXPECT_EQ(listed(page), (std::vector<long long>{5, 6}));
  });
  s.values().set("Qfakt2", false);
  withScreen([&](u18rufakt& screen) { EXPECT_EQ(screen.frameTabs()->count(), 2); });
}

}  // namespace
}  // namespace obr::invoices::issued::ui

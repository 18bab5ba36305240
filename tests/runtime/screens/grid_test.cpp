// The grids over a table: the rows they show, how they follow and move the
// table's current row, long tables shown without copying them, and editing
// in place into the buffered row.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include "runtime/db/index.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "screen_fixture.h"

using namespace obr;
using namespace obr::ui;

namespace {

class Grid : public test::ScreenTest {
 protected:
  // Rows cislo 1..n, kategorie "A" for odd and "B" for even numbers.
  db::Table& numbered(int n, const std::string& alias = "cisla") {
    db::Table& t = session.data().cursor(alias, {{"cislo", db::FieldType::Numeric, 7},
                                                {"kategorie", db::FieldType::Character, 1},
                                                {"castka", db::FieldType::Numeric, 10, 2}});
    for (int i = 1; i <= n; ++i) {  // stored row by row, then buffered like a shared table
      t.appendBlank();
      t.set("cislo", i);
      t.set("kategorie", i % 2 ? "A" : "B");
      t.set("castka", Decimal::fromUnits(i * 100 + 5, 2));
    }
    t.setBuffered(true);
    t.addTag(db::TagDef::onField(t.structure(), "cislo", "cislo"));
    t.goTop();
    return t;
  }
  static QString cell(const TableModel& m, int row, int col = 0) { return m.data(m.index(row, col)).toString(); }
};

TEST_F(Grid, ShowsTheTablesFilterOrderAndKeyRange) {
  db::Table& t = numbered(200);
  t.setOrder("cislo", true);  // descending
  t.setKeyRange({db::key::number(Decimal(50)), db::key::number(Decimal(150))});
  const int kat = t.field("kategorie");
  t.setFilter([kat](const db::Row& r) { return r.text(kat) == "A"; });

  obgrid grid(t, nullptr, "grdCisla");
  grid.addColumn("Číslo", "cislo");
  grid.addColumn("Částka", "castka");
  grid.refresh();
  TableModel& m = grid.tableModel();
  m.countAll();
  std::vector<QString> expected;
  for (int i = 150; i >= 50; --i)
    if (i % 2) expected.push_back(QString::number(i));
  ASSERT_EQ(m.rowCount(), static_cast<int>(expected.size()));
  for (int r = 0; r < m.rowCount(); ++r) EXPECT_EQ(cell(m, r), expected[static_cast<std::size_t>(r)]) << r;
  EXPECT_EQ(cell(m, 0, 1), "149,05");  // 150 is of the other category
  EXPECT_EQ(m.data(m.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Částka");

  // Deleted rows are not shown; another order shows the rows in it.
  t.clearFilter();
  t.clearKeyRange();
  t.setOrder("");
  ASSERT_TRUE(t.go(1));
  t.deleteRow();
  grid.refresh();
  m.countAll();
  EXPECT_EQ(m.rowCount(), 199);
  EXPECT_EQ(cell(m, 0), "2");
}

TEST_F(Grid, ADateColumnIsNeverTooNarrowForTheDate) {
  db::Table& t = session.data().cursor("faktury", {{"datvy", db::FieldType::Date, 8},
                                                   {"predmet", db::FieldType::Character, 30}});
  t.appendBlank();
  t.set("datvy", Date::ymd(2026, 12, 28));
  t.set("predmet", "Nájemné");
  t.goTop();
  obgrid grid(t, nullptr, "grdFaktury");
  const int date = grid.addColumn("Přijato", "datvy", 40);
  const int subject = grid.addColumn("Předmět", "predmet", 40);
  grid.refresh();
  const QString shown = cell(grid.tableModel(), 0, date);
  EXPECT_EQ(shown, "28.12.2026");
  const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
  EXPECT_GE(grid.columnWidth(date), grid.fontMetrics().horizontalAdvance(shown) + margins);
  // A text keeps the width asked for, unless its heading needs more.
  EXPECT_EQ(grid.columnWidth(subject), std::max(40, grid.headingWidth(subject)));
}

TEST_F(Grid, NoColumnIsNarrowerThanItsHeading) {
  db::Table& t = session.data().cursor("faktury", {{"mencastka", db::FieldType::Numeric, 12},
                                                   {"predmet", db::FieldType::Character, 30}});
  obgrid grid(t, nullptr, "grdFaktury");
  const int asked = grid.addColumn("Zbývá v měně", "mencastka", 20);
  const int wide = grid.addColumn("Předmět", "predmet", 400);
  const int unasked = grid.addColumn("Částka základní sazby v měně dokladu", "mencastka");
  const int subject = t.field("predmet");
  const int computed = grid.addColumn(
      "Celk. v měně", [subject](const db::Row& r) { return db::Value(r.text(subject)); }, 10);
  EXPECT_EQ(grid.columnWidth(asked), grid.headingWidth(asked));
  EXPECT_EQ(grid.columnWidth(wide), 400);
  EXPECT_EQ(grid.columnWidth(unasked), grid.headingWidth(unasked));
  EXPECT_EQ(grid.columnWidth(computed), grid.headingWidth(computed));
  // The heading's bold face is what the width is measured in.
  QFont bold = grid.horizontalHeader()->font();
  bold.setBold(true);
  EXPECT_GT(grid.headingWidth(asked), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Zbývá v měně")));
}

TEST_F(Grid, WithoutColumnsEveryFieldIsShown) {
  db::Table& t = partners(2);
  obgrid grid(t, nullptr, "grdVse");
  TableModel& m = grid.tableModel();
  ASSERT_EQ(m.columnCount(), 4);
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "nazev");
  EXPECT_EQ(cell(m, 1, 1), "Firma 2");
}

TEST_F(Grid, LongTableIsCountedAsScrolledAndNeverCopied) {
  const int n = 100'000;
  db::Table& t = numbered(n);
  ASSERT_TRUE(t.go(7));
  obgrid grid(t, nullptr, "grdDlouhy");
  grid.addColumn("Číslo", "cislo");
  grid.resize(400, 300);
  grid.show();
  grid.refresh();
  TableModel& m = grid.tableModel();
  EXPECT_LT(m.rowCount(), n);  // only the first rows are counted at the start
  EXPECT_TRUE(m.canFetchMore({}));
  EXPECT_EQ(grid.currentIndex().row(), 6);

  // Scrolling to the end counts on, chunk by chunk.
  int rounds = 0;
  while (m.canFetchMore({}) && rounds++ < 1000) {
    grid.scrollToBottom();
    QApplication::processEvents();
  }
  ASSERT_EQ(m.rowCount(), n);
  EXPECT_EQ(cell(m, n - 1), QString::number(n));
  EXPECT_EQ(cell(m, 50'000), "50001");
  EXPECT_EQ(cell(m, 3), "4");
  EXPECT_EQ(cell(m, 99'998), "99999");
  // What the model holds stays small: a window of rows and every 100th record number.
  EXPECT_LE(m.cachedRows(), static_cast<std::size_t>(TableModel::kWindow));
  EXPECT_EQ(m.keptRecnos(), static_cast<std::size_t>(n / TableModel::kStride));
  // Reading did not move the table.
  EXPECT_EQ(t.recno(), 7);

  // Choosing a row far down makes it the table's current row.
  int moved = 0;
  QObject::connect(&grid, &obgrid::rowChanged, [&] { ++moved; });
  grid.setCurrentIndex(m.index(80'000, 0));
  EXPECT_EQ(t.recno(), 80'001);
  EXPECT_EQ(moved, 1);

  // A row moved to by the program is found and shown after a refresh.
  ASSERT_TRUE(t.go(99'990));
  grid.refresh();
  EXPECT_EQ(grid.currentIndex().row(), 99'989);
  EXPECT_EQ(moved, 1);  // following the table is not a move of the user's
}

TEST_F(Grid, ReadingLeavesRelatedTablesAloneChoosingMovesThem) {
  db::Table& child = numbered(50, "podrizena");
  child.setOrder("cislo");
  db::Table& parent = partners(30);
  const int cislo = parent.field("cislo");
  parent.addRelation(child, [cislo](const db::Row& r) { return db::key::number(r.number(cislo)); });
  ASSERT_TRUE(parent.go(3));
  ASSERT_EQ(child.number("cislo"), Decimal(3));

  obgrid grid(parent, nullptr, "grdRodic");
  grid.refresh();
  TableModel& m = grid.tableModel();
  for (int r = 0; r < m.rowCount(); ++r) (void)cell(m, r);
  EXPECT_EQ(parent.recno(), 3);
  EXPECT_EQ(child.number("cislo"), Decimal(3));

  grid.setCurrentIndex(m.index(19, 0));
  EXPECT_EQ(parent.recno(), 20);
  EXPECT_EQ(child.number("cislo"), Decimal(20));
}

TEST_F(Grid, EditableGridWritesIntoTheBufferedRow) {
  db::Table& t = numbered(10);
  obgridw grid(t, nullptr, "grdUpravy");
  grid.addColumn("Číslo", "cislo");
  grid.addColumn("Částka", "castka");
  grid.addColumn("Popis", [](const db::Row& r) { return db::Value("č. " + r.text(0)); });
  grid.refresh();
  TableModel& m = grid.tableModel();
  EXPECT_TRUE(m.flags(m.index(2, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m.flags(m.index(2, 2)) & Qt::ItemIsEditable);  // an expression is not edited

  ASSERT_TRUE(m.setData(m.index(2, 1), "1 234,5"));
  EXPECT_EQ(t.recno(), 3);  // editing moved the table to the row
  EXPECT_TRUE(t.rowChanged());
  EXPECT_EQ(t.number("castka"), Decimal::fromUnits(12345, 1));
  EXPECT_EQ(t.diskValue("castka").number(), Decimal::fromUnits(305, 2));  // not stored yet
  EXPECT_EQ(cell(m, 2, 1), "1234,50");
  EXPECT_FALSE(m.setData(m.index(4, 1), "abc"));  // not a number
  EXPECT_FALSE(m.setData(m.index(4, 2), "x"));
  EXPECT_EQ(t.pendingRows().size(), 1u);

  // The read-only grid edits nothing unless a column is made editable.
  obgrid plain(t, nullptr, "grdCteni");
  plain.addColumn("Částka", "castka");
  TableModel& pm = plain.tableModel();
  EXPECT_FALSE(pm.setData(pm.index(0, 0), "1"));
  plain.setColumnEditable(0, true);
  EXPECT_TRUE(pm.setData(pm.index(0, 0), "1"));
}

TEST_F(Grid, ComboChoosesARowAndWritesItsValue) {
  db::Table& codes = partners(5, "stredi");
  db::Table& entry = session.data().cursor("zapis", {{"stredisko", db::FieldType::Character, 30}});
  entry.appendBlank();
  entry.set("stredisko", "Firma 4");
  obcombo combo(codes, nullptr, "cboStredisko");
  combo.addColumn("nazev");
  combo.addColumn("cislo");
  ASSERT_TRUE(codes.go(1));
  combo.bind(bindField(entry, "stredisko"));
  EXPECT_EQ(combo.value(), "Firma 4");
  // Showing the bound value chooses nothing: the table stays on its row,
  // which another control may be editing.
  EXPECT_EQ(codes.recno(), 1);
  combo.refreshFromSource();
  EXPECT_EQ(combo.value(), "Firma 4");
  EXPECT_EQ(codes.recno(), 1);

  combo.setCurrentIndex(1);
  emit combo.activated(1);
  EXPECT_EQ(codes.recno(), 2);
  EXPECT_EQ(text::trimRight(entry.text("stredisko")), "Firma 2");
  EXPECT_FALSE(combo.setValue("Není"));
}

TEST_F(Grid, ARefreshedComboKeepsWhatItShowedAndABlankStaysBlank) {
  // A screen shows a stored value in a list it reads itself (no binding);
  // redrawing the screen reloads the list and must not put its first line
  // in place of the value, nor a chosen line in place of another.
  db::Table& codes = partners(5, "stredi");
  for (bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed text" : "list only");
    obcombo combo(codes, nullptr, "cboStredisko");
    combo.addColumn("nazev");
    combo.setTypedText(typed);
    int chosen = 0;
    QObject::connect(&combo, &obcombo::chosen, [&] { ++chosen; });
    combo.setValue(QString());
    combo.refreshFromSource();
    EXPECT_EQ(combo.value(), QString());
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setValue(QStringLiteral("Firma 3"));
    combo.refreshFromSource();
    EXPECT_EQ(combo.value(), QStringLiteral("Firma 3"));
    EXPECT_EQ(chosen, 0);  // redrawing chose nothing
  }
}

TEST_F(Grid, AComboOfSeveralColumnsShowsEachWholeInItsDropDown) {
  // A narrow list (a currency with its rate, a kind with its name): the
  // drop-down widens to show every column's text whole, not only the first.
  db::Table& kinds = session.data().cursor("doklady", {{"druh", db::FieldType::Character, 4},
                                                      {"nazev", db::FieldType::Character, 40}});
  for (const char* name : {"Přijaté faktury", "Výdaje valutové pokladny, cesty"}) {
    kinds.appendBlank();
    kinds.set("druh", "V");
    kinds.set("nazev", name);
  }
  kinds.goTop();
  QWidget screen;
  screen.resize(400, 200);
  obcombo combo(kinds, &screen, "cboDoklad");
  combo.addColumn("druh");
  combo.addColumn("nazev");
  combo.setGeometry(10, 10, 120, 24);
  screen.show();
  combo.showPopup();
  auto* lines = qobject_cast<QTableView*>(combo.view());
  ASSERT_NE(lines, nullptr);
  const int widest = lines->fontMetrics().horizontalAdvance(QStringLiteral("Výdaje valutové pokladny, cesty"));
  EXPECT_GE(lines->columnWidth(1), widest);
  int columns = 0;
  for (int c = 0; c < 2; ++c) columns += lines->columnWidth(c);
  EXPECT_GE(lines->viewport()->width(), columns);
  combo.hidePopup();
}

}  // namespace

// The edit grid window over any table (every field, values stored as they
// are changed, rows added) and the table designer (a new table of the
// fields listed, read by another dBase reader; a design that is not sound).
#include "runtime/screens/edit_grid.h"

#include <gtest/gtest.h>

#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/table_designer.h"
#include "runtime/table_choice.h"
#include "screen_fixture.h"
#include "runtime/support_scripts/readers.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::ui;
namespace fs = std::filesystem;

namespace {

class EditGrid : public test::ScreenTest {
 protected:
  // Builds the table in a workspace of its own that ends with the constructor, so each test opens
  // the file afresh through the session. Only nazev is filled in; the rows are committed before
  // the workspace goes.
  EditGrid() {
    db::Workspace ws;
    db::Table& t = ws.create(file, {{"nazev", db::FieldType::Character, 20},
                                    {"castka", db::FieldType::Numeric, 10, 2},
                                    {"platce", db::FieldType::Logical}});
    for (const char* name : {"Alfa", "Beta"}) {
      t.appendBlank();
      t.set("nazev", std::string(name));
    }
    EXPECT_TRUE(t.commit().ok);
  }
  // Reads the file through a separate read-only workspace, so the result shows what is stored in
  // it and not what the session's table holds in memory. Each row gives the trimmed name and the
  // amount, as in "Beta změněná|12.5".
  std::vector<std::string> names() {
    db::Workspace ws;
    db::Table& t = ws.open(file, "r", {.readOnly = true});
    std::vector<std::string> out;
    // On a table without rows a false goTop ends the loop at once and the list stays empty.
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back(std::string(text::trim(t.text("nazev"))) + "|" + t.number("castka").toString());
    return out;
  }

  // Must stay declared before file, whose initialiser uses it; members are initialised in the
  // order of declaration.
  test::TempDir dir;
  fs::path file = dir / "ZKOUSKA.dbf";
};

// Runs once over a buffered table and once over an unbuffered one, on the same file. The row added
// in the first round stays, so the counts go from 2 to 3 and then from 3 to 4.
TEST_F(EditGrid, ShowsEveryFieldAndStoresEachChangeAndAddedRowAtOnce) {
  for (bool buffered : {true, false}) {
    db::Table& t = session.data().open(file, "vybtab", {.buffered = buffered});
    host.script("obbrowse", [&](formular& f) {
      auto& g = static_cast<obbrowse&>(f);
      TableModel& m = g.grid()->tableModel();
      ASSERT_EQ(m.columnCount(), 3);
      m.countAll();
      ASSERT_EQ(m.rowCount(), buffered ? 2 : 3);
      // Rows and columns count from 0: this is nazev of the second row, Beta, and the next line
      // sets its castka.
      EXPECT_TRUE(m.setData(m.index(1, 0), QStringLiteral("Beta změněná")));
      EXPECT_TRUE(m.setData(m.index(1, 1), QStringLiteral("12.50")));
      // Stored before the window closes.
      EXPECT_EQ(names()[1], "Beta změněná|12.5");
      g.addButton()->click();
      m.countAll();
      EXPECT_EQ(m.rowCount(), buffered ? 3 : 4);
      g.closeButton()->click();
    });
    obbrowse grid(session, host, t);
    EXPECT_EQ(host.open(grid), QDialog::Accepted);
    // Even the buffered table must have nothing left to commit once the window has closed.
    EXPECT_FALSE(t.hasChanges());
    // Frees the alias vybtab, which the second round opens again.
    session.data().close("vybtab");
    EXPECT_EQ(names().size(), buffered ? 3u : 4u);
    EXPECT_EQ(names()[1], "Beta změněná|12.5");
  }
}

TEST_F(EditGrid, TheDesignerMakesTheTableOfTheListedFields) {
  const fs::path made = dir / "NOVA.dbf";
  host.script("obnavrh", [&](formular& f) {
    auto& d = static_cast<obnavrh&>(f);
    // A design that is not sound is told and nothing is made.
    d.addField({"1nazev", "C", 10, 0});
    d.createButton()->click();
    // The refused design leaves the window open with its row in place, so the bad name can be
    // mended in that row below.
    EXPECT_FALSE(f.released());
    EXPECT_FALSE(fs::exists(made));
    d.fields()->item(0, 0)->setText(QStringLiteral("nazev"));
    d.addField({"castka", "N", 8, 2});
    d.addField({"datum", "D", 0, 0});
    d.addField({"platce", "L", 0, 0});
    d.addButton()->click();  // a row left without a name is no field
    d.createButton()->click();
  });
  // Queued after the script is registered but still before host.open, where the script runs.
  dialogs.expect("Neplatný název pole '1nazev'", Icon::Information, {kOk}, kOk);
  obnavrh designer(session, host, made);
  EXPECT_EQ(host.open(designer), QDialog::Accepted);
  const std::string read = test::readDbf(made, dir.path());
  // Names come back in upper case, and the zero lengths given for the date and the logical field
  // have become 8 and 1. The unnamed row adds no field.
  EXPECT_NE(read.find("field NAZEV C 10 0\nfield CASTKA N 8 2\nfield DATUM D 8 0\nfield PLATCE L 1 0\n"),
            std::string::npos)
      << read;
}

// A cancelled dialog gives None. An existing table is found despite different letter case or a
// left-out extension, and the path returned is that of ZKOUSKA.dbf, not the one typed. An unknown
// name is New and gets .dbf added.
TEST_F(EditGrid, TheTableDialogTellsAnExistingTableFromANewName) {
  struct Case {
    std::optional<std::string> answer;
    TableChoice::Kind kind;
    fs::path path;
  } cases[] = {
      {std::nullopt, TableChoice::Kind::None, {}},
      {(dir / "zkouska.DBF").string(), TableChoice::Kind::Existing, file},
      {(dir / "zkouska").string(), TableChoice::Kind::Existing, file},
      {(dir / "Untitled").string(), TableChoice::Kind::New, dir / "Untitled.dbf"},
  };
  for (const Case& c : cases) {
    dialogs.fileAnswers.push_back(c.answer);
    const TableChoice r = chooseTable(session, dir.path());
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.path, c.path);
  }
  EXPECT_EQ(dialogs.fileTitles.front(), kTableDialogTitle);
}

}  // namespace

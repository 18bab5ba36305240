// The table service screens: a table edited in the edit grid, rows of one
// table appended to the chosen one, blank rows added, a new table designed,
// and an address list merged into the address book with new numbers.
#include "transfer/screens/table_service_screens.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/catalogue.h"
#include "data/installation.h"
#include "data/open.h"
#include "data/tables.h"
#include "partners/partner_record.h"
#include "runtime/counters.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/edit_grid.h"
#include "runtime/screens/table_designer.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "transfer/table_service.h"

using namespace obr;
using namespace obr::transfer;
using namespace obr::transfer::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

// The buttons each question in these tests must offer; the argument after them in expect is the
// answer given.
const std::vector<std::string> kYesNoCancel = {kYes, kNo, kCancel};

// Each test gets a new temporary folder with an installation, the firm P1 opened in the session,
// and two small tables outside the installation. Tests queue the answers and the screen scripts
// first and only then run a screen, which uses them up.
class TableServiceScreens : public ::testing::Test {
 protected:
  // u2open is given the session alone, so the root and the firm folder have to be in its values
  // before the call, and the folders have to exist.
  TableServiceScreens() {
    data::createInstallation(root, 'P', &clock);
    EXPECT_TRUE(data::createFirmFolder(root, "P1"));
    s.values().set("qroot", root.string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    s.values().set("qmain", 0);
    data::u2open(s);
    // The two tables share nazev and castka, and each has a third field that the other lacks, so
    // an append shows both the copied and the left-out fields.
    make(chosen, {{"nazev", db::FieldType::Character, 20},
                  {"castka", db::FieldType::Numeric, 10, 2},
                  {"poznamka", db::FieldType::Character, 10}},
         {{{"nazev", "Alfa"}, {"castka", Decimal(1)}, {"poznamka", "první"}}});
    make(second, {{"nazev", db::FieldType::Character, 20},
                  {"castka", db::FieldType::Numeric, 10, 2},
                  {"jine", db::FieldType::Character, 5}},
         {{{"nazev", "Beta"}, {"castka", Decimal(2)}, {"jine", "x"}},
          {{"nazev", "Gama"}, {"castka", Decimal(3)}, {"jine", "y"}}});
  }

  // Creates a table in a workspace of its own that ends with the call, so the session does not
  // hold the file. A field that a row does not name stays blank.
  static void make(const fs::path& file, const std::vector<db::FieldDef>& fields,
                   const std::vector<data::SeedRow>& rows) {
    db::Workspace ws;
    db::Table& t = ws.create(file, fields);
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    EXPECT_TRUE(t.commit().ok);
  }
  // The rows of a table: its fields' trimmed texts and numbers joined by "|".
  static std::vector<std::string> rows(const fs::path& file, const std::vector<std::string>& fields) {
    // Reads the file through a separate read-only workspace, so a comparison sees what was stored
    // and not what the session still holds in memory.
    db::Workspace ws;
    db::Table& t = ws.open(file, "r", {.readOnly = true});
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      std::string line;
      for (const std::string& f : fields) {
        const db::Field& d = t.structure().field(t.field(f));
        const db::Value v = d.type == db::FieldType::Memo ? db::Value(t.memo(f)) : t.get(f);
        // The address comparison recognises the first field, which gets no separator before it. An
        // empty last field leaves the separator at the end, as in "Beta|2|".
        line += (&f == &fields.front() ? "" : "|") +
                (v.isNumber() ? v.number().toString() : std::string(text::trim(v.text())));
      }
      out.push_back(line);
    }
    return out;
  }
  static std::string bytes(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // The grid shown, closed as it is.
  void closeGrid(const std::function<void(obr::ui::obbrowse&)>& edit = nullptr) {
    // This only queues the script, so it has to be called before the click that opens the grid,
    // once for each grid expected. The edit function is captured by copy because the script runs
    // after closeGrid has returned.
    host.script("obbrowse", [edit](formular& f) {
      auto& g = static_cast<obr::ui::obbrowse&>(f);
      if (edit) edit(g);
      g.closeButton()->click();
    });
  }
  template <typename Screen>
  void run(const std::function<void(Screen&)>& steps) {
    // The screen is built before its script is queued, because the script is filed under the
    // screen's object name.
    Screen form(s, host);
    host.script(form.objectName(), [steps](formular& f) {
      auto& d = static_cast<Screen&>(f);
      steps(d);
      // A step may already have closed the screen; only one still open is left through its cancel
      // button.
      if (!f.released()) d.cancelButton()->click();
    });
    host.open(form);
    // A script still waiting means that an expected grid or designer was never opened.
    EXPECT_EQ(host.waiting(), 0u);
  }

  // The order of the members matters: the paths are built from dir, and the session takes the
  // addresses of the clock and the dialogs, so these come before it.
  test::TempDir dir;
  fs::path root = dir / "U2_2026";
  fs::path chosen = dir / "VYBRANA.dbf";
  fs::path second = dir / "DRUHA.dbf";
  FixedClock clock{DateTime(Date::ymd(2026, 3, 2), 9, 0, 0)};
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  obr::ui::ScriptedScreenHost host;
};

TEST_F(TableServiceScreens, ACellChangedInTheGridIsInTheTableAndStaysAfterStorno) {
  closeGrid([](obr::ui::obbrowse& g) {
    obr::ui::TableModel& m = g.grid()->tableModel();
    m.countAll();
    EXPECT_TRUE(m.setData(m.index(0, 0), QStringLiteral("Alfa opravená")));
  });
  dialogs.fileAnswers.push_back(chosen.string());
  run<vybcest2>([&](vybcest2& d) {
    EXPECT_EQ(d.windowTitle(), "Přístup k souborům");
    EXPECT_EQ(d.folderField()->text().toStdString(), s.firmFolder().string());
    EXPECT_EQ(d.findButton()->toolTip(), "Základní adresář roku, kde jsou pův.data");
    d.findButton()->click();
    EXPECT_EQ(s.values().text("pamcesta"), chosen.string());
    EXPECT_FALSE(s.data().isOpen("rozvrh"));  // the button closed the firm's tables
  });
  EXPECT_EQ(rows(chosen, {"nazev"}), (std::vector<std::string>{"Alfa opravená"}));
  // Storno opened them again.
  EXPECT_TRUE(s.data().isOpen("rozvrh"));
  EXPECT_EQ(dialogs.fileTitles, (std::vector<std::string>{kTableDialogTitle}));
}

TEST_F(TableServiceScreens, AddingARowAnsweredNoAtOnceLeavesTheTableAndEachYesAddsOne) {
  // The file is kept byte for byte, so even a change in its header would be noticed after the
  // answer No.
  const std::string before = bytes(second);
  // With two yeses the sequence is grid, Yes, grid, Yes, grid, No: one grid more than there are
  // added rows. Both passes use the same file, so it ends with 2 + 0 + 2 = 4 rows.
  for (int yeses : {0, 2}) {
    dialogs.fileAnswers.push_back(second.string());
    closeGrid();
    for (int i = 0; i < yeses; ++i) {
      dialogs.expect(kAddRowQuestion, Icon::Question, kYesNoCancel, kYes);
      closeGrid();
    }
    dialogs.expect(kAddRowQuestion, Icon::Question, kYesNoCancel, kNo);
    run<vybcest2>([](vybcest2& d) { d.addRowButton()->click(); });
    if (yeses == 0) EXPECT_EQ(bytes(second), before);
  }
  EXPECT_EQ(rows(second, {"nazev"}), (std::vector<std::string>{"Beta", "Gama", "", ""}));
}

TEST_F(TableServiceScreens, AppendingATableFillsOnlyTheFieldsBothHave) {
  // Nothing chosen yet: the button does nothing.
  run<vybcest2>([](vybcest2& d) { d.appendTableButton()->click(); });
  EXPECT_TRUE(dialogs.fileTitles.empty());

  // The find button takes the first file answer, the two append clicks take the second and the
  // third in turn.
  dialogs.fileAnswers.push_back(chosen.string());
  dialogs.fileAnswers.push_back(second.string());
  closeGrid();
  closeGrid();
  dialogs.expect(kAppendTableQuestion, Icon::Question, kYesNoCancel, kYes);
  // A table made new in the step holds nothing to append.
  const fs::path made = dir / "NOVA.dbf";
  // The name is given without an extension, and the table is expected as NOVA.dbf.
  dialogs.fileAnswers.push_back((dir / "NOVA").string());
  host.script("obnavrh", [](formular& f) {
    auto& d = static_cast<obr::ui::obnavrh&>(f);
    // The new table shares nazev with the chosen one, so only its lack of rows keeps the second
    // append from adding anything.
    d.addField({"nazev", "C", 20, 0});
    d.createButton()->click();
  });
  dialogs.expect(kAppendTableQuestion, Icon::Question, kYesNoCancel, kYes);
  run<vybcest2>([](vybcest2& d) {
    d.findButton()->click();
    d.appendTableButton()->click();
    d.appendTableButton()->click();
  });
  EXPECT_TRUE(fs::exists(made));
  // Beta and Gama come with their amounts and a blank poznamka, and their jine is dropped. They
  // appear once each, so the second append added nothing.
  EXPECT_EQ(rows(chosen, {"nazev", "castka", "poznamka"}),
            (std::vector<std::string>{"Alfa|1|první", "Beta|2|", "Gama|3|"}));
}

TEST_F(TableServiceScreens, TheMergedPartnersGetNewNumbersTheAreaTheGroupAndTheirContact) {
  // The list carries an area of its own and an unfilled dodavatel; neither may reach the address
  // book. Its kontakto is expected in the book's rozhoduje.
  const fs::path list = dir / "SEZNAM.dbf";
  make(list, {{"firma", db::FieldType::Character, 30},
              {"obec", db::FieldType::Character, 30},
              {"oblast", db::FieldType::Character, 15},
              {"kontakto", db::FieldType::Character, 30},
              {"dodavatel", db::FieldType::Numeric, 5}},
       {{{"firma", "Prvá"}, {"obec", "Brno"}, {"oblast", "STARÁ"}, {"kontakto", "Jan Novák"}},
        {{"firma", "Druhá"}, {"obec", "Zlín"}, {"kontakto", "Eva Malá"}},
        {{"firma", "Třetí"}, {"oblast", "STARÁ"}}});
  const fs::path book = data::tableFile(*data::Catalogue::instance().find("ADRETE"), root);
  // The typed area is stored without its leading blanks. An empty one is stored empty and does not
  // fall back to the list's STARÁ.
  struct Case {
    const char* area;
    const char* stored;
  } cases[] = {{"  Morava", "Morava"}, {"", ""}};
  // Read once before the first merge and then moved on by three per case. If the highest number is
  // 10, the first case gives 11, 12 and 13 and the second starts at 14.
  long long next = partners::highestPartnerNumber(s.data().get("adresys")) + 1;
  for (const Case& c : cases) {
    const std::size_t before = rows(book, {"firma"}).size();
    dialogs.fileAnswers.push_back(list.string());
    closeGrid();
    dialogs.expect(kMergeListQuestion, Icon::Question, kYesNoCancel, kYes);
    closeGrid();
    run<vybcest3>([&](vybcest3& d) {
      d.mergeButton()->click();  // nothing chosen yet: nothing asked
      d.areaField()->setText(QString::fromUtf8(c.area));
      d.findButton()->click();
      EXPECT_TRUE(s.data().isOpen("rozvrh"));  // this screen's search closes nothing
      d.mergeButton()->click();
      d.okButton()->click();
    });
    std::vector<std::string> all = rows(book, {"firma", "dodavatel", "oblast", "uzivatel", "rozhoduje"});
    // An assertion that stops the test, because the comparison below steps back three rows from
    // the end.
    ASSERT_EQ(all.size(), before + 3);
    const std::string n = std::to_string(next), n1 = std::to_string(next + 1), n2 = std::to_string(next + 2);
    const std::string a = c.stored;
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              (std::vector<std::string>{"Prvá|" + n + "|" + a + "|VŠEOBECNÉ|Jan Novák",
                                        "Druhá|" + n1 + "|" + a + "|VŠEOBECNÉ|Eva Malá",
                                        "Třetí|" + n2 + "|" + a + "|VŠEOBECNÉ|"}));
    // The counter has to keep up with the numbers given out, or a later partner could receive one
    // that is already used.
    EXPECT_EQ(getmaxid(s, partners::kPartnerCounter, partners::kCounterAlias), next + 2);
    next += 3;
  }
}

}  // namespace

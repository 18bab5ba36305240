// The journal screen driven as a user drives it, offscreen, with scripted
// dialogs and screens: opening on a centre, the search dialog, the centre
// box, the sort by a column heading, the spreadsheet read back by another
// program, the voucher print, the modes and rights, and the screens it
// opens by name.

#include "journal/screens/journal_screen.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <fstream>
#include <set>
#include <sstream>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "journal/journal_reports.h"
#include "journal/screens/journal_search.h"
#include "journal/screens/small_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/report_layout.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#ifndef OBRATIN_SOURCE_DIR
// The source tree, where the readers' scripts lie: this file is in its folder tests/journal/screens.
namespace {
// Each parent_path() removes one level: the file name, then screens, journal and tests, which
// leaves the root of the tree.
const std::string kSourceTree =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
}
// Defined ahead of readers.h so that the header sees it. In this branch the macro names a
// std::string object, not a literal, so it cannot be joined to neighbouring string literals.
#define OBRATIN_SOURCE_DIR kSourceTree
#endif
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

// The day the fixture's clock shows; a row added through the screen is expected to carry it.
const Date kToday = Date::ymd(2024, 3, 20);

// A journal row with defaults for a plain purchase, so that a test names only the fields it is
// about. The tests use designated initializers, which must follow declaration order; moving a
// field here breaks their compilation.
struct Posting {
  std::string kind = "FD";
  std::string number = "1";
  Decimal amount = Decimal(100);
  std::string centre;
  std::string text = "Nákup";
  std::string md = "501.00";
  std::string dal = "321.00";
  Date date = Date::ymd(2024, 3, 1);
};

// Fixture with a fresh set of tables in a temporary folder for each test. A test posts rows, sets
// shared values and calls run(), which plays the user's part and checks that the screen closed
// with no script left over.
class JournalScreen : public ::testing::Test {
 protected:
  JournalScreen() {
    SharedValues& v = s.values();
    v.set("qroot", dir.path().string() + "/");
    // Right 3 together with Qpracden true gives the widest access; tests of narrower rights
    // overwrite these values before calling run().
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("quloha", std::string("Podvojné účetnictví"));
    v.set("qloginjm", std::string("NOVAK"));
    v.set("Qpracden", true);
    v.set("QEXPORT", true);
    v.set("Qfirma", std::string("Pekárna Novák        "));
    v.set("Qqrok", std::string("24"));
    v.set("qwindtyt", std::string(" OBRATIN - účetnictví pro: "));
    for (const char* t : {"denik", "stredi", "doklady", "rozvrh", "bloky"}) open(t);
    // Chosen to tell an exact match from a leading part: 12 is also the start of 120 and 12A,
    // while 1, 13 and 21 do not begin with it.
    for (const char* c : {"1", "12", "120", "12A", "13", "21"}) {
      db::Table& st = s.data().get("stredi");
      st.appendBlank();
      st.set("stredisko", std::string(c));
      st.set("nazev", std::string("Středisko ") + c);
      EXPECT_TRUE(st.commit().ok);
    }
    // The report registry outlives a single fixture, so the journal's reports are added only if an
    // earlier test in the same process has not done so.
    if (!report::programReports().contains(journal::kJournalReport))
      journal::addJournalReports(report::programReports());
  }

  // Creates the empty file first, then opens it under its catalogue alias and adds its tags, which
  // the sort orders need. The name must be in the catalogue, as the result of find() is
  // dereferenced directly.
  void open(const char* name) {
    const data::TableSpec* tableDef = data::Catalogue::instance().find(name);
    data::createTable(*tableDef, dir.path());
    db::Table& t = s.data().open(data::tableFile(*tableDef, dir.path()), tableDef->alias);
    data::addCatalogueTags(t, *tableDef, 0);
  }

  db::Table& denik() { return s.data().get("denik"); }

  // Appends and commits one row, which moves the pointer of the same table the screen works on. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  void post(const Posting& p) {
    db::Table& d = denik();
    d.appendBlank();
    d.set("druhdok", p.kind);
    d.set("cisdokl", p.number);
    d.set("castka", p.amount);
    d.set("stredisko", p.centre);
    d.set("popis", p.text);
    d.set("md", p.md);
    d.set("dal", p.dal);
    d.set("datum", p.date);
    ASSERT_TRUE(d.commit().ok);
  }

  // The trimmed values of a field over the rows the journal shows, in order; the pointer stays.
  std::vector<std::string> shown(const char* field) {
    // Walks the table in its current order and under its current filter, so the result is what the
    // grid should list. The scan runs off the end, so the old position is put back, unless the
    // table already stood at its end and there was no row to return to.
    db::Table& d = denik();
    const std::int64_t at = d.recno();
    const bool end = d.eof();
    std::vector<std::string> out;
    for (bool ok = d.goTop(); ok; ok = d.skip(1)) out.emplace_back(text::trim(d.text(field)));
    if (!end) d.go(at);
    return out;
  }
  std::vector<Decimal> shownAmounts() {
    // Goes back to the remembered record without a check for the end of the table, so call it with
    // the pointer on a row.
    db::Table& d = denik();
    const std::int64_t at = d.recno();
    std::vector<Decimal> out;
    for (bool ok = d.goTop(); ok; ok = d.skip(1)) out.push_back(d.number("castka"));
    d.go(at);
    return out;
  }
  // For checks where the order does not matter. A multiset still counts duplicates, so a row too
  // many with the same value is noticed.
  std::multiset<std::string> shownSet(const char* field) {
    auto v = shown(field);
    return {v.begin(), v.end()};
  }

  // Runs the journal screen with `drive` as the user.
  void run(const std::function<void(u2denik&)>& drive, JournalLinks links = {}) {
    // With the default empty links, the buttons that open linked screens stay disabled; tests that
    // need them pass programJournalLinks() or standIns().
    u2denik screen(s, host, std::move(links));
    host.script("u2denik", [&](formular& f) {
      drive(static_cast<u2denik&>(f));
      // Ends the screen through its own button, unless the test's script has already released it.
      if (!f.released()) static_cast<u2denik&>(f).buttonNamed("cmdKonec")->click();
    });
    host.open(screen);
    EXPECT_TRUE(screen.released());
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    // A script still waiting means that a screen the test expected was not opened.
    EXPECT_EQ(host.waiting(), 0u);
  }

  // setText() alone does not emit editingFinished, so the signal is sent by hand to make the box
  // react as it would when a user leaves it.
  static void type(obr::ui::obcombo* c, const QString& t) {
    c->lineEdit()->setText(t);
    emit c->lineEdit()->editingFinished();
  }
  // QLineEdit's setText() resets the modified flag, so the flag is set after it; the field then
  // looks typed into, not filled by the program.
  static void type(obr::ui::get* g, const QString& t) {
    g->setText(t);
    g->setModified(true);
    emit g->editingFinished();
  }

  // Declared first and so destroyed last: the folder must outlast the session, which holds table
  // files open in it.
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(kToday, 10, 0, 0)};
  // Keeps pointers to clock and dialogs, so both must be declared above it to be built earlier and
  // destroyed later.
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  obr::ui::ScriptedScreenHost host;
};

// Open on centre 12, search through the conditions dialog with centre 12,
// sort by the amount heading, export to a workbook read back by openpyxl.
TEST_F(JournalScreen, OpenSearchSortByAmountAndExport) {
  test::requireOpenpyxl(dir.path());
  post({.number = "1", .amount = Decimal(300), .centre = "12", .date = Date::ymd(2024, 3, 1)});
  post({.number = "2", .amount = Decimal(100), .centre = "120", .date = Date::ymd(2024, 3, 2)});
  post({.number = "3", .amount = Decimal(200), .centre = "12A", .date = Date::ymd(2024, 3, 3)});
  post({.number = "4", .amount = Decimal(50), .centre = "12", .date = Date::ymd(2024, 3, 4)});
  post({.number = "5", .amount = Decimal(70), .centre = "13", .date = Date::ymd(2024, 3, 5)});
  // Set before the screen opens. Qstr is not set, so the centre counts as a leading part and 12
  // also brings in 120 and 12A.
  s.values().set("Qstre", std::string("12"));

  std::filesystem::path shownBook;
  // The message that follows the export has to be announced before the click that raises it.
  dialogs.expect(kSpreadsheetShown, Icon::Information, {kOk}, kOk, kInfoTitle);
  run([&](u2denik& j) {
    // Opening: the rows whose centre begins with 12, in date order, on the last one.
    EXPECT_EQ(j.windowTitle().toStdString(), "Účetní deník " + std::string(10, ' ') + "Pekárna Novák        ");
    EXPECT_EQ(shown("stredisko"), (std::vector<std::string>{"12", "120", "12A", "12"}));
    EXPECT_EQ(j.rowCount()->text(), "4");
    EXPECT_TRUE(j.centreCheck()->isChecked());
    EXPECT_TRUE(j.centreBox()->isVisibleTo(&j));
    // In date order the last of the four rows is number 4, of 4 March; number 5 is later but
    // belongs to centre 13.
    EXPECT_EQ(text::trim(denik().text("cisdokl")), "4");
    EXPECT_EQ(s.data().selected(), &denik());

    // The click on cmdHledat returns only after the dialog has closed, so its script must be in
    // place beforehand.
    host.script("u2pdmud", [&](formular& f) {
      auto& d = static_cast<u2pdmud&>(f);
      EXPECT_EQ(d.windowTitle().toStdString(), "PODMÍNKY VÝBĚRU  -  Pekárna Novák        24");
      EXPECT_FALSE(d.job()->isVisibleTo(&d));  // the firm does not track jobs
      EXPECT_EQ(d.okButton()->toolTip().toStdString(), "Pokračovat, ukázat deník");
      EXPECT_EQ(d.centre()->value(), "");  // the search starts without a centre
      type(d.centre(), "12");
      d.okButton()->click();
    });
    j.buttonNamed("cmdHledat")->click();
    // Confirming with OK turns Qstr on and the centre now has to match exactly: 120 and 12A drop
    // out, and numbers 1 and 4 remain.
    EXPECT_EQ(shown("stredisko"), (std::vector<std::string>{"12", "12"}));
    EXPECT_EQ(j.rowCount()->text(), "2");
    EXPECT_TRUE(s.values().logical("Qstr"));
    EXPECT_EQ(s.values().text("Qstre"), "12");

    // A click on the heading "Částka" orders by amount; the filter stays.
    const int amount = j.columnOf("castka");
    EXPECT_EQ(j.grid()->model()->headerData(amount, Qt::Horizontal).toString().toStdString(), "Částka");
    // Emitting the header's signal stands for the mouse click, which needs no pixel position in an
    // offscreen grid.
    emit j.grid()->horizontalHeader()->sectionClicked(amount);
    EXPECT_STRCASEEQ(denik().order().c_str(), "castka");
    // Ascending by amount, number 4 with 50 comes before number 1 with 300, the reverse of their
    // date order.
    EXPECT_EQ(shownAmounts(), (std::vector<Decimal>{Decimal(50), Decimal(300)}));
    // A heading without an order changes nothing.
    emit j.grid()->horizontalHeader()->sectionClicked(j.columnOf("blok"));
    EXPECT_STRCASEEQ(denik().order().c_str(), "castka");

    // Catches the path of the finished workbook instead of handing the file to a viewer.
    j.setWorkbookViewer([&](Session&, const std::filesystem::path& p) { shownBook = p; });
    j.buttonNamed("cmdExcel")->click();
  });
  // ASSERT, because the lines below read the file at this path.
  ASSERT_FALSE(shownBook.empty());
  EXPECT_EQ(shownBook, dir.path() / "denik.xlsx");
  const std::string read = test::readXlsx(shownBook, dir.path());
  // The data begin in sheet row 6 and follow the order on screen, so the row with amount 50,
  // number 4 of 4 March, comes first.
  EXPECT_NE(read.find("A6 date 2024-03-04 | d/m/yyyy align center\nB6 text \"FD\" | General\nC6 text \"4\" | General\n"),
            std::string::npos)
      << read;
  EXPECT_NE(read.find("E6 number 50 | #0.00\n"), std::string::npos) << read;
  EXPECT_NE(read.find("E7 number 300 | #0.00\n"), std::string::npos) << read;
  // Two rows fill 6 and 7, row 8 stays empty and the total stands in row 9: 50 + 300 = 350.
  EXPECT_NE(read.find("D9 text \"Částka celkem\" | General\nE9 number 350 | #0.00\n"), std::string::npos) << read;
  EXPECT_EQ(read.find("\nA8 "), std::string::npos) << read;
  // The screen leaves its filter and order on the journal.
  EXPECT_EQ(shownSet("stredisko"), (std::multiset<std::string>{"12", "12"}));
}

TEST_F(JournalScreen, SearchBackKeepsTheFlagOffSoTheCentreIsALeadingPart) {
  for (const char* c : {"12", "120", "13"}) post({.centre = c});
  run([&](u2denik& j) {
    EXPECT_FALSE(j.centreCheck()->isChecked());
    EXPECT_FALSE(j.centreBox()->isVisibleTo(&j));
    host.script("u2pdmud", [&](formular& f) {
      auto& d = static_cast<u2pdmud&>(f);
      type(d.centre(), "12");
      // Leaving by the back button still applies the typed centre but does not turn Qstr on. With
      // OK the same entry would select centre 12 alone.
      d.backButton()->click();
    });
    j.buttonNamed("cmdHledat")->click();
    EXPECT_EQ(shownSet("stredisko"), (std::multiset<std::string>{"12", "120"}));
    EXPECT_FALSE(s.values().logical("Qstr"));
  });
}

TEST_F(JournalScreen, SearchFieldsWriteTheSelectionValues) {
  // The four rows differ just enough to test each condition: PD 12 repeats P 12 except for the
  // kind, number 14 has a longer text, and the amounts lie on both sides of 1550.
  post({.kind = "P", .number = "12", .amount = Decimal(1500), .text = "Tržba", .md = "211.00", .dal = "602.00"});
  post({.kind = "PD", .number = "12", .amount = Decimal(1500), .text = "Tržba", .md = "211.00", .dal = "602.00"});
  post({.kind = "P", .number = "13", .amount = Decimal(2000), .text = "Tržba", .md = "211.00", .dal = "602.00"});
  post({.kind = "P", .number = "14", .amount = Decimal(1600), .text = "Tržba hotově", .md = "211.00",
        .dal = "602.00"});
  db::Table& doklady = s.data().get("doklady");
  // Both kinds are entered in the list so that the typed P is found there; it must then not take
  // in PD as well.
  for (const char* k : {"P", "PD"}) {
    doklady.appendBlank();
    doklady.set("druh", std::string(k));
    ASSERT_TRUE(doklady.commit().ok);
  }
  run([&](u2denik& j) {
    host.script("u2pdmud", [&](formular& f) {
      auto& d = static_cast<u2pdmud&>(f);
      type(d.kind(), "P");  // in the list: that kind only
      // Typed in capitals to show that letter case is ignored, for the accented letter too; "Tržba
      // hotově" is found because it contains the text.
      type(d.searchText(), "TRŽBA");
      type(d.amount(), "1550");
      d.order()->option(2)->click();
      d.okButton()->click();
    });
    j.buttonNamed("cmdHledat")->click();
    EXPECT_EQ(s.values().text("Qndokl"), "P   ");
    EXPECT_EQ(s.values().number("Qcastka"), Decimal(1550));
    EXPECT_EQ(s.values().number("Qserad"), Decimal(2));
    // A single 12 shows that the PD row was left out. The amount does not filter: 1500 lies below
    // 1550 and is still listed.
    EXPECT_EQ(shownSet("cisdokl"), (std::multiset<std::string>{"12", "13", "14"}));
    // On the first amount not below 1550.
    EXPECT_EQ(text::trim(denik().text("cisdokl")), "14");
    EXPECT_STRCASEEQ(denik().order().c_str(), "castka");
  });
}

TEST_F(JournalScreen, TypedAsterisksInTheCentreBoxArePositions) {
  for (const char* c : {"1", "12", "120", "21", "13"}) post({.centre = c});
  run([&](u2denik& j) {
    j.centreCheck()->click();
    EXPECT_TRUE(j.centreBox()->isVisibleTo(&j));
    EXPECT_TRUE(s.values().logical("Qstr"));
    EXPECT_EQ(shown("stredisko").size(), 5u);  // ticking alone does not filter
    type(j.centreBox(), "1***");
    // The three asterisks also accept centres shorter than four characters, so 1 and 12 are
    // included with 120 and 13. Only 21 fails, on its first character.
    EXPECT_EQ(shownSet("stredisko"), (std::multiset<std::string>{"1", "12", "120", "13"}));
    type(j.centreBox(), "1*");
    // The number of asterisks matters: 1* selects nothing here, not even 12 or 13.
    EXPECT_TRUE(shown("stredisko").empty());
    EXPECT_EQ(j.rowCount()->text(), "0");
    // Unticking drops the centre.
    j.centreCheck()->click();
    EXPECT_EQ(shown("stredisko").size(), 5u);
    EXPECT_FALSE(j.centreBox()->isVisibleTo(&j));
    // The centre is cleared as well as hidden, so it cannot go on filtering from a box the user no
    // longer sees.
    EXPECT_EQ(s.values().text("Qstre"), "");
  });
}

TEST_F(JournalScreen, VoucherPrintOfKindPdFrom12To99999) {
  // Only PD 12, 40 and 500 belong in the print. FD 1 has the wrong kind, and PD 11 is of the right
  // kind but lies just below the starting number.
  post({.kind = "FD", .number = "1", .amount = Decimal(9), .date = Date::ymd(2024, 3, 1)});
  post({.kind = "PD", .number = "12", .amount = Decimal(1001), .text = "Vklad", .date = Date::ymd(2024, 3, 2)});
  post({.kind = "PD", .number = "40", .amount = Decimal(2000), .text = "Tržba", .date = Date::ymd(2024, 3, 3)});
  post({.kind = "PD", .number = "11", .amount = Decimal(5), .date = Date::ymd(2024, 3, 4)});
  // 99999999 units at two decimals make 999999.99, a long amount in words that also has a part
  // after the slash.
  post({.kind = "PD", .number = "500", .amount = Decimal::fromUnits(99999999, 2), .date = Date::ymd(2024, 3, 5)});
  s.values().set("Qdruhdokl", std::string("FD"));
  std::filesystem::path workFile;
  // The words of each printed run, as the print dialog found them in its table.
  std::vector<std::vector<std::string>> printed;
  // Plays the print dialog for both runs. It checks that a work table, not the journal, is
  // selected, and collects its words while the table still exists.
  auto printDialog = [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), "pokldok6D");
    EXPECT_EQ(s.values().text("Qdruhdokl"), "P");
    db::Table* work = s.data().selected();
    ASSERT_NE(work, nullptr);
    EXPECT_NE(work, &denik());
    // Kept so that the test can check, after the print, that the file has been erased.
    workFile = work->fileName();
    EXPECT_TRUE(std::filesystem::exists(workFile));
    printed.emplace_back();
    for (bool ok = work->goTop(); ok; ok = work->skip(1)) printed.back().emplace_back(text::trim(work->text("slov")));
    report::NamedLayout l = report::layoutNamedReport(report::programReports(), "pokldok6D", work, s);
    ASSERT_TRUE(l) << l.error;
    const std::vector<report::TextItem>& first = l.layout->pages.at(0).texts;
    EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                            [](const report::TextItem& t) { return t.text == "Příjmový pokladní doklad"; }));
    // One page is laid out for each voucher in the work table.
    EXPECT_EQ(l.layout->pages.size(), printed.back().size());
    // Leaves the dialog without printing; the layout above has been checked already.
    static_cast<obr::ui::tiskset&>(f).back();
  };
  run(
      [&](u2denik& j) {
        // The screen shows the row PD 12 only; the print takes every PD row from 12 on.
        s.values().set("Qcdokl", std::string("12"));
        s.values().set("Qndokl", std::string("PD"));
        // Changing the shared values does not refilter by itself; buildFilter() applies them. The
        // goTop() below then puts the pointer on PD 12, the row the voucher print starts from.
        j.buildFilter();
        ASSERT_EQ(shown("cisdokl"), (std::vector<std::string>{"12"}));
        denik().goTop();

        // The number range left as prepared: from the row's number to 99999.
        host.script("u2pdmoddo", [&](formular& f) {
          EXPECT_EQ(s.values().number("Qporci1"), Decimal(12));
          EXPECT_EQ(s.values().number("Qporci2"), Decimal(99999));
          static_cast<u2pdmoddo&>(f).backButton()->click();
        });
        host.script("frmTiskset", printDialog);
        j.buttonNamed("cmdTiskPV")->click();
        EXPECT_EQ(s.data().selected(), &denik());
        // The print looked beyond the filter for its rows, yet the journal must come back with the
        // filter it had before.
        EXPECT_EQ(shown("cisdokl"), (std::vector<std::string>{"12"}));
        // Makes the next check meaningful: an empty path would not exist either.
        EXPECT_FALSE(workFile.empty());
        EXPECT_FALSE(std::filesystem::exists(workFile));  // erased with the work table
        EXPECT_FALSE(s.data().isOpen("pokldokl"));

        // Up to 40 only.
        host.script("u2pdmoddo", [&](formular& f) {
          auto& d = static_cast<u2pdmoddo&>(f);
          // Lowers only the upper end of the range. It becomes 12 to 40, so number 500 drops out
          // and two vouchers remain.
          type(d.toField(), "40");
          d.backButton()->click();
        });
        host.script("frmTiskset", printDialog);
        j.buttonNamed("cmdTiskPV")->click();
      },
      programJournalLinks());
  // ASSERT, because both runs are indexed below. Each run added its own list, so the second does
  // not contain words from the first.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0], (std::vector<std::string>{"jedentisicjedna/00", "dvatisice/00",
                                                  "devětsetdevadesátdevěttisicdevětsetdevadesátdevět/99"}));
  EXPECT_EQ(printed[1], (std::vector<std::string>{"jedentisicjedna/00", "dvatisice/00"}));
}

// "Export" asks for the file and writes the rows the filter shows, in the
// form the file's extension says.
TEST_F(JournalScreen, ExportAsksForTheFileAndWritesTheRowsTheFilterShows) {
  test::requireDbfread(dir.path());
  test::requireOpenpyxl(dir.path());
  post({.number = "1", .amount = Decimal(300), .centre = "12"});
  post({.number = "2", .amount = Decimal(100), .centre = "13"});
  post({.number = "3", .amount = Decimal(200), .centre = "12"});
  s.values().set("Qstre", std::string("12"));
  const std::filesystem::path table = dir.path() / "vyber.dbf", lines = dir.path() / "vyber.txt",
                              sheet = dir.path() / "vyber.xlsx";
  // One answer for each click below, in this order; only the extension differs, and it decides the
  // form of the file.
  dialogs.fileAnswers = {table.string(), lines.string(), sheet.string()};
  run([&](u2denik& j) {
    QPushButton* exportButton = j.buttonNamed("cmdExport");
    ASSERT_TRUE(exportButton->isVisibleTo(&j));
    ASSERT_TRUE(exportButton->isEnabled());
    exportButton->click();
    exportButton->click();
    exportButton->click();
  });
  EXPECT_EQ(dialogs.fileTitles, (std::vector<std::string>{kExportTitle, kExportTitle, kExportTitle}));
  const std::string read = test::readDbf(table, dir.path());
  std::vector<std::string> numbers;
  // Picks the document numbers out of the listing. The search text is 9 characters long, so the
  // value starts at at + 9 and ends before the next quote.
  for (std::size_t at = read.find("CISDOKL=\""); at != std::string::npos; at = read.find("CISDOKL=\"", at + 1))
    numbers.push_back(read.substr(at + 9, read.find('"', at + 9) - at - 9));
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3"})) << read;
  std::ifstream in(lines);
  int count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  // The text file holds one line for each row and no heading, so the two rows of centre 12 give
  // two lines.
  EXPECT_EQ(count, 2);
  // The workbook as another program reads it: a heading row, then the
  // filtered rows, the document number in the third column.
  const std::string book = test::readXlsx(sheet, dir.path());
  std::vector<std::string> sheetNumbers;
  std::istringstream cells(book);
  // Keeps text cells of column C below the heading in row 1, here C2 and C3, and takes what stands
  // between the quotes. Testing a single digit is enough for so few rows; C10 would be skipped
  // like C1.
  for (std::string line; std::getline(cells, line);)
    if (line.size() > 2 && line[0] == 'C' && line[1] != '1' && line.find(" text \"") != std::string::npos)
      sheetNumbers.push_back(line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1));
  EXPECT_EQ(sheetNumbers, (std::vector<std::string>{"1", "3"})) << book;
}

TEST_F(JournalScreen, TheProgramsLinksHoldTheDialogsThatExist) {
  const JournalLinks links = programJournalLinks();
  for (const QString& n : {screen::kBalance, screen::kNumberRange, screen::kNote, screen::kEntry, screen::kViewEntry,
                           screen::kDocumentEntry, screen::kDocument, screen::kAllocation, screen::kCodeLists,
                           screen::kPayroll, screen::kAccounts, screen::kRenumber, screen::kKinds})
    EXPECT_TRUE(links.has(n)) << n.toStdString();

  // A double click on the text cell opens the row's note.
  post({.text = "Nájem"});
  // Run with the program's own links, so the buttons checked here are enabled; without links the
  // same buttons are disabled.
  run(
      [&](u2denik& j) {
        EXPECT_TRUE(j.buttonNamed("cmdStavUctu")->isEnabled());
        EXPECT_TRUE(j.buttonNamed("cmdPridat")->isEnabled());
        for (const char* name : {"cmdMzdy", "cmdOpravaUctu", "cmdPrecislovani", "cmdOpravaDokladu"})
          EXPECT_TRUE(j.buttonNamed(name)->isEnabled()) << name;
        // The note form must find the journal's pointer on the row that was double-clicked, which
        // is why its text is read from the table.
        host.script("u2dmemp", [&](formular& f) {
          EXPECT_EQ(text::trim(denik().text("popis")), "Nájem");
          static_cast<u2dmemp&>(f).backButton()->click();
        });
        const QModelIndex cell = j.grid()->model()->index(0, j.columnOf("popis"));
        emit j.grid()->doubleClicked(cell);
        // Confirms that the double click opened the note form last, after the journal itself.
        EXPECT_EQ(host.opened.back().toStdString(), "u2dmemp");
      },
      programJournalLinks());
}

TEST_F(JournalScreen, PrintSetsTheJournalReportOverTheFilteredJournal) {
  post({.amount = Decimal(10), .centre = "12"});
  post({.amount = Decimal(20), .centre = "3"});
  s.values().set("Qstre", std::string("12"));
  run([&](u2denik& j) {
    EXPECT_EQ(j.buttonNamed("cmdTisk")->toolTip().toStdString(), "Tisk všech vybraných záznamů");
    // Unlike the voucher print, this report runs over the journal itself, so the journal must be
    // the selected table and its filter decides what is printed.
    host.script("frmTiskset", [&](formular& f) {
      EXPECT_EQ(s.values().text("qnazreport"), "eidenikt");
      EXPECT_EQ(s.data().selected(), &denik());
      report::NamedLayout l = report::layoutNamedReport(report::programReports(), "eidenikt", &denik(), s);
      ASSERT_TRUE(l) << l.error;
      // Two rows are posted but the filter on centre 12 lets one through, so the layout has one
      // row.
      EXPECT_EQ(l.layout->rows, 1u);
      static_cast<obr::ui::tiskset&>(f).back();
    });
    j.buttonNamed("cmdTisk")->click();
  });
}

TEST_F(JournalScreen, ViewModeHidesTheChangingButtonsAndMissingScreensWait) {
  struct Case {
    bool full;
    int right;
  };
  // The first two cases differ only in mode and the first and third only in right, so the effect
  // of each can be told apart.
  for (const Case c : {Case{true, 3}, Case{false, 3}, Case{true, 1}}) {
    s.values().set("Qpracden", c.full);
    s.values().set("QPRU2", c.right);
    // No links are passed, which is what keeps the buttons of the other screens disabled even in
    // full mode with right 3.
    run([&](u2denik& j) {
      for (const char* name : {"cmdStavUctu", "cmdDoklad", "cmdPridat", "cmdMzdy", "cmdZrusit", "cmdOprava"})
        EXPECT_EQ(j.buttonNamed(name)->isVisibleTo(&j), c.full) << name;
      for (const char* name : {"cmdHledat", "cmdTisk", "cmdExcel", "cmdOpravaUctu", "cmdPrecislovani",
                               "cmdOpravaDokladu", "cmdRozuctovat", "cmdTiskPV", "cmdKonec"})
        EXPECT_TRUE(j.buttonNamed(name)->isVisibleTo(&j)) << name;
      // Without the entry form, the document view and the other screens of their own: disabled, "Připravuje se".
      for (const char* name : {"cmdPridat", "cmdOprava", "cmdStavUctu", "cmdDoklad", "cmdMzdy", "cmdOpravaUctu",
                               "cmdPrecislovani", "cmdOpravaDokladu"}) {
        EXPECT_FALSE(j.buttonNamed(name)->isEnabled()) << name;
        EXPECT_EQ(j.buttonNamed(name)->toolTip().toStdString(), "Připravuje se") << name;
      }
      // Depends on the right alone: in view mode with right 3 the button is hidden but still
      // enabled.
      EXPECT_EQ(j.buttonNamed("cmdZrusit")->isEnabled(), c.right >= 3);
      EXPECT_EQ(j.buttonNamed("cmdExcel")->isEnabled(), c.right >= 3);
      EXPECT_TRUE(j.buttonNamed("cmdHledat")->isEnabled());
      EXPECT_TRUE(j.buttonNamed("cmdTiskPV")->isEnabled());
    });
  }
}

// A stand-in for a screen the journal knows by name only.
JournalLinks standIns(std::initializer_list<QString> names) {
  JournalLinks links;
  for (const QString& n : names)
    links.add(n, [n](Session& s, obr::ui::ScreenHost& h) {
      formular f(s, h, n);
      return h.open(f);
    });
  return links;
}

TEST_F(JournalScreen, LinkedScreensAreEnabledByTheRightTheyChangeDataWith) {
  const auto all = {screen::kEntry,    screen::kDocument, screen::kBalance, screen::kPayroll,
                    screen::kAccounts, screen::kRenumber, screen::kKinds};
  struct Case {
    int right;
    std::set<std::string> enabled;
  };
  // What each right adds: 1 allows looking at the balance and the document, 2 also adding rows and
  // payroll, 3 also the corrections and renumbering. A button missing from the set must be
  // disabled, not merely unlisted.
  const Case cases[] = {
      {3, {"cmdPridat", "cmdOprava", "cmdStavUctu", "cmdDoklad", "cmdMzdy", "cmdOpravaUctu", "cmdPrecislovani",
           "cmdOpravaDokladu"}},
      {2, {"cmdPridat", "cmdStavUctu", "cmdDoklad", "cmdMzdy"}},
      {1, {"cmdStavUctu", "cmdDoklad"}},
  };
  for (const Case& c : cases) {
    s.values().set("QPRU2", c.right);
    run(
        [&](u2denik& j) {
          for (const char* name : {"cmdPridat", "cmdOprava", "cmdStavUctu", "cmdDoklad", "cmdMzdy", "cmdOpravaUctu",
                                   "cmdPrecislovani", "cmdOpravaDokladu"})
            EXPECT_EQ(j.buttonNamed(name)->isEnabled(), c.enabled.count(name) > 0) << name << " right " << c.right;
          EXPECT_EQ(j.buttonNamed("cmdRozuctovat")->isEnabled(), c.right >= 3);
        },
        standIns(all));
  }
}

TEST_F(JournalScreen, AddOpensTheEntryFormOnANewPendingRow) {
  post({.kind = "FD", .number = "7", .amount = Decimal(500), .centre = "12", .text = "Nájem",
        .date = Date::ymd(2024, 3, 4)});
  run(
      [&](u2denik& j) {
        // Runs while the form is open. The posted row supplies the text and centre offered for the
        // new one, whereas the date comes from the clock and the name from the login.
        host.script("u2dezap2", [&](formular& f) {
          db::Table& d = denik();
          EXPECT_EQ(s.data().selected(), &d);
          EXPECT_TRUE(s.values().logical("Qpridej"));
          EXPECT_EQ(text::trim(s.values().text("zucel")), "Nájem");
          EXPECT_EQ(text::trim(s.values().text("Qstre")), "12");
          // A negative record number marks a row that is appended but not yet written; it becomes
          // a stored row at the commit below.
          EXPECT_LT(d.recno(), 0);
          EXPECT_EQ(d.date("datum"), kToday);
          EXPECT_EQ(text::trim(d.text("jmeno")), "NOVAK");
          // The form saves the posting.
          d.set("popis", std::string("Záloha"));
          ASSERT_TRUE(d.commit().ok);
          f.release();
        });
        j.buttonNamed("cmdPridat")->click();
        EXPECT_EQ(s.data().selected(), &denik());
        // The posted row and the one the form saved.
        EXPECT_EQ(denik().recordCount(), 2u);

        // The same form serves for corrections. Qpridej is now false, and the document kind comes
        // from the current row.
        host.script("u2dezap2", [&](formular& f) {
          EXPECT_FALSE(s.values().logical("Qpridej"));
          EXPECT_EQ(text::trim(s.values().text("Qdruhdokl")), text::trim(denik().text("druhdok")));
          f.release();
        });
        j.buttonNamed("cmdOprava")->click();
      },
      standIns({screen::kEntry}));
}

TEST_F(JournalScreen, DocumentViewThenBackShowsAllRowsInDateOrderOnTheSameRow) {
  // Document FD 12 consists of b and d. Row a has another number and c another kind, and only b
  // belongs to centre 12.
  post({.kind = "FD", .number = "5", .text = "a", .date = Date::ymd(2024, 3, 3)});
  post({.kind = "FD", .number = "12", .centre = "12", .text = "b", .date = Date::ymd(2024, 3, 1)});
  post({.kind = "FO", .number = "12", .text = "c", .date = Date::ymd(2024, 3, 2)});
  post({.kind = "FD", .number = "12", .text = "d", .date = Date::ymd(2024, 3, 4)});
  s.values().set("Qstre", std::string("12"));
  run(
      [&](u2denik& j) {
        ASSERT_EQ(shown("popis"), (std::vector<std::string>{"b"}));
        denik().goTop();
        // Remembered to show that the journal returns to the same record although its filter and
        // order have changed meanwhile.
        const std::int64_t at = denik().recno();
        host.script("u2vyde4", [&](formular& f) {
          // The document is shown whole: d has no centre and was hidden by the filter on 12, yet
          // it appears here.
          EXPECT_EQ(shownSet("popis"), (std::multiset<std::string>{"b", "d"}));
          EXPECT_EQ(text::trim(s.values().text("Qdruhdok")), "FD");
          EXPECT_EQ(text::trim(s.values().text("Qcisdokl")), "12");
          f.release();
        });
        j.buttonNamed("cmdDoklad")->click();
        // The centre filter is gone after the return, and the dates of 1, 2, 3 and 4 March give b,
        // c, a, d.
        EXPECT_EQ(shown("popis"), (std::vector<std::string>{"b", "c", "a", "d"}));
        EXPECT_EQ(denik().recno(), at);
      },
      standIns({screen::kDocument}));
}

TEST_F(JournalScreen, BalanceTakesTheRowsDateAndTheClickedAccount) {
  post({.md = "311.00", .dal = "602.00", .date = Date::ymd(2024, 3, 15)});
  run(
      [&](u2denik& j) {
        denik().goTop();
        // A click on the credit column takes the credit account. The date column takes the debit
        // account, and a click on the text column leaves 311.00 in place.
        j.cellClicked(j.columnOf("dal"));
        EXPECT_EQ(text::trim(s.values().text("Qucet")), "602.00");
        j.cellClicked(j.columnOf("datum"));
        EXPECT_EQ(text::trim(s.values().text("Qucet")), "311.00");
        j.cellClicked(j.columnOf("popis"));
        EXPECT_EQ(text::trim(s.values().text("Qucet")), "311.00");
        host.script("u2ucdat", [&](formular& f) {
          // The upper date limit is taken from the current row, not from the clock, which shows 20
          // March.
          EXPECT_EQ(s.values().date("datdo"), Date::ymd(2024, 3, 15));
          f.release();
        });
        j.buttonNamed("cmdStavUctu")->click();
        // The next filter build ends at that date: a row of 18.03. is left out.
        post({.date = Date::ymd(2024, 3, 18)});
        j.buildFilter();
        EXPECT_EQ(shown("datum").size(), 1u);
      },
      standIns({screen::kBalance}));
}

TEST_F(JournalScreen, DeleteAsksAndRemovesTheCurrentRow) {
  post({.number = "1", .date = Date::ymd(2024, 3, 1)});
  post({.number = "2", .date = Date::ymd(2024, 3, 2)});
  // The answers are used in the order given: the first click is refused and leaves both rows, the
  // second is confirmed and removes number 2.
  dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kNo, std::string("Zrušení záznamu"));
  dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes, std::string("Zrušení záznamu"));
  run([&](u2denik& j) {
    EXPECT_EQ(text::trim(denik().text("cisdokl")), "2");  // the screen opens on the last row
    j.buttonNamed("cmdZrusit")->click();
    EXPECT_EQ(shown("cisdokl"), (std::vector<std::string>{"1", "2"}));
    j.buttonNamed("cmdZrusit")->click();
    EXPECT_EQ(shown("cisdokl"), (std::vector<std::string>{"1"}));
    // The deletion is written at once and leaves no pending change on the journal.
    EXPECT_FALSE(denik().hasChanges());
    EXPECT_EQ(s.data().selected(), &denik());
  });
}

TEST_F(JournalScreen, PayrollOpensTheStagingTableForItsScreenAndClosesItAfterwards) {
  const data::TableSpec* tableDef = data::Catalogue::instance().find("denpr");
  // Only the file is created here. Opening it is left to the payroll button, so the check inside
  // the script proves that the screen did it.
  data::createTable(*tableDef, dir.path());
  bool sawTable = false;
  run(
      [&](u2denik& j) {
        host.script("denpr", [&](formular& f) {
          sawTable = s.data().isOpen("denpr") && s.data().selected() == &s.data().get("denpr");
          f.release();
        });
        j.buttonNamed("cmdMzdy")->click();
        // The table is open only for the time of its screen; afterwards it is closed and the
        // journal is selected again.
        EXPECT_FALSE(s.data().isOpen("denpr"));
        EXPECT_EQ(s.data().selected(), &denik());
      },
      standIns({screen::kPayroll}));
  // Set inside the script and checked here, after the screen has closed.
  EXPECT_TRUE(sawTable);
}

TEST_F(JournalScreen, TheTextCellOfARowWithANoteIsShaded) {
  post({.number = "1", .text = "s poznámkou", .date = Date::ymd(2024, 3, 1)});
  post({.number = "2", .text = "bez poznámky", .date = Date::ymd(2024, 3, 2)});
  db::Table& d = denik();
  // The note goes on the first row by date, which is row 0 of the grid in the checks below.
  d.goTop();
  d.set("mmemo", std::string("Dodací list chybí"));
  ASSERT_TRUE(d.commit().ok);
  run([&](u2denik& j) {
    QAbstractItemModel* m = j.grid()->model();
    const int textColumn = j.columnOf("popis");
    EXPECT_EQ(m->data(m->index(0, textColumn), Qt::BackgroundRole).value<QColor>(), QColor(240, 240, 240));
    EXPECT_EQ(m->data(m->index(1, textColumn), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // The shading belongs to the text cell alone, not to the whole row: the amount of the same row
    // must not be grey.
    EXPECT_FALSE(m->data(m->index(0, j.columnOf("castka")), Qt::BackgroundRole).value<QColor>() ==
                 QColor(240, 240, 240));
    std::vector<std::string> headers;
    for (int c = 0; c < m->columnCount(); ++c)
      headers.push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
    // The list fixes both the wording and the order of the columns, so moving or renaming one
    // means changing it here too.
    EXPECT_EQ(headers, (std::vector<std::string>{"Datum", "Doklad", "Číslo", "Účel", "Částka", "MD", "DAL",
                                                 "Středisko", "Blok", "Var.symbol", "Č.zakázky",
                                                 "Posl.změna-JMÉNO", " a ČAS", "Č.stroje"}));
  });
}

}  // namespace

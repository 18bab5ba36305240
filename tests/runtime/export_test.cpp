// The table export (spreadsheet, dBase table, fixed-width text), its dialog
// flow, and dbftotxt. The spreadsheet is read back by openpyxl and the table
// by dbfread, both Debian's (python3-openpyxl, python3-dbfread).

#include "runtime/export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/db/workspace.h"
#include "runtime/support_scripts/readers.h"
#include "support/planted_links.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;

namespace {

// The fixed day ends up in the header of an exported table: the dbfread check below expects
// 2025-01-31 there, whatever day the test runs.
const FixedClock kClock{DateTime(Date::ymd(2025, 1, 31), 10, 0, 0)};

// Reads in binary so that \r\n and the code page bytes are compared as written. A file that cannot
// be opened gives an empty string, so a test that expects empty contents has to check separately
// that the file exists.
std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The dialog service of a session, passing everything to the scripted one
// but keeping the file types the save dialog was given.
class KeepsFilters final : public DialogService {
 public:
  explicit KeepsFilters(test::ScriptedDialogs& d) : d_(d) {}
  int ask(const Question& q) override { return d_.ask(q); }
  void status(const std::string& t) override { d_.status(t); }
  void busy(const std::string& t) override { d_.busy(t); }
  std::optional<Date> calendar(Date i, int x, int y) override { return d_.calendar(i, x, y); }
  std::optional<std::string> openFile(const std::string& t, const std::vector<FileFilter>& f,
                                      const std::string& s) override {
    return d_.openFile(t, f, s);
  }
  std::optional<std::string> saveFile(const std::string& t, const std::vector<FileFilter>& f,
                                      const std::string& s) override {
    // Each call replaces the list, so it holds the types of the latest save dialog. It is stored
    // before the call is passed on and is there whatever the scripted answer is.
    filters = f;
    return d_.saveFile(t, f, s);
  }
  std::optional<std::string> chooseFolder(const std::string& t, const std::string& s) override {
    return d_.chooseFolder(t, s);
  }
  std::vector<FileFilter> filters;

 private:
  // Held by reference and not owned: the scripted dialogs must outlive this object.
  test::ScriptedDialogs& d_;
};

// A partner table with every kind of field an export meets (the binary
// ones make it a table of the newer layout), five rows of which the filter
// and the order show three: one row is deleted, one has no amount.
class Export : public ::testing::Test {
 protected:
  // Leaves the table in a state that differs from a fresh opening in row, order, filter and
  // deleted-row setting, so that an export which disturbs the row, the order or the deleted-row
  // setting is caught by expectTableAsBefore.
  void SetUp() override {
    s.values().set("qroot", dir.path().string());
    Table& t = s.data().create(dir / "partneri.dbf", {{"nazev", FieldType::Character, 20},
                                                      {"castka", FieldType::Numeric, 10, 2},
                                                      {"datum", FieldType::Date},
                                                      {"platce", FieldType::Logical},
                                                      {"pocet", FieldType::Integer},
                                                      {"kurz", FieldType::Currency},
                                                      {"zmena", FieldType::DateTime},
                                                      {"pozn", FieldType::Memo}});
    // The amounts are kept as text so that Decimal::parse sees the exact digits; a double could
    // not hold 25.1234 exactly. Each text must be a valid number, since the parse result is
    // dereferenced unchecked.
    struct R {
      const char* nazev;
      const char* castka;
      Date datum;
      bool platce;
      int pocet;
      const char* kurz;
      DateTime zmena;
      const char* pozn;
      bool deleted;
    };
    const R rows[] = {
        {"Účetní s.r.o.", "1500.50", Date::ymd(2024, 3, 15), true, 3, "25.1234",
         DateTime(Date::ymd(2024, 3, 15), 8, 30, 0), "Řádek 1\r\nŘádek 2", false},
        {"Žabka a.s.", "-20", Date(), false, -1, "0", DateTime(), "", false},
        {"Adam Čermák", "0", Date::ymd(2024, 1, 2), true, 7, "1", DateTime(), "bez částky", false},
        {"Ďábel smazaný", "10", Date::ymd(2024, 1, 3), true, 8, "1", DateTime(), "", true},
        {"Bohumil Šťastný", "99999.99", Date::ymd(2025, 1, 1), true, 100, "1.5",
         DateTime(Date::ymd(2025, 1, 1), 12, 0, 0), "", false},
    };
    for (const R& r : rows) {
      t.appendBlank();
      t.set("nazev", r.nazev);
      t.set("castka", *Decimal::parse(r.castka));
      t.set("datum", r.datum);
      t.set("platce", r.platce);
      t.set("pocet", r.pocet);
      t.set("kurz", *Decimal::parse(r.kurz));
      t.set("zmena", r.zmena);
      t.set("pozn", r.pozn);
      // The row is marked, not removed: it still counts as a record and stays visible while
      // hideDeleted is off. Its amount of 10 passes the filter, so leaving it out is up to the
      // export itself.
      if (r.deleted) t.deleteRow();
    }
    // The rows must be in the file by now, because ChosenFileIsWrittenAndReturned opens the same
    // file from a second session.
    ASSERT_TRUE(t.commit());
    t.addTag(TagDef::onField(t.structure(), "nazev", "nazev"));
    t.setOrder("nazev");
    // The field number is looked up once and captured by value, so the filter does not have to
    // search by name on every row. Of the five rows it drops "Adam Čermák", whose amount is 0; the
    // negative -20 stays.
    const int castka = t.field("castka");
    t.setFilter([castka](const Row& r) { return !r.number(castka).isZero(); });
    // Shown deleted rows are left out all the same.
    t.setHideDeleted(false);
    // In name order the top row that passes the filter is Bohumil (0x42), followed by Žabka
    // (0x8E), the deleted Ďábel (0xCF) and Účetní (0xDA). One step from the top therefore lands on
    // Žabka, which was appended second.
    t.goTop();
    t.skip(1);  // on "Žabka a.s."
    table = &t;
  }

  // The table is as it was before the export.
  void expectTableAsBefore() {
    // Record 2 is Žabka, in the middle of the order: an export that left the table at its first or
    // last row would fail here.
    EXPECT_EQ(table->recno(), 2);
    EXPECT_FALSE(table->hideDeleted());
    // The order was set as "nazev"; the table reports it in capitals.
    EXPECT_EQ(table->order(), "NAZEV");
    EXPECT_EQ(s.data().selected(), table);
  }

  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  // Declared after dir and dialogs, so it is destroyed before them. It keeps a pointer to dialogs,
  // which therefore has to live longer.
  Session s{{.clock = &kClock, .dialogs = &dialogs}};
  // Not owned: it points into the workspace of s and is set at the end of SetUp.
  Table* table = nullptr;
};

// Rows in the table's order: Bohumil, Žabka, Účetní (the code page's byte order).
const std::string kFixedWidth =
    "Bohumil \x8A\x9D" "astn\xFD     " "  99999.99" "01.01.2025" ".T." "        100" "              1.5000"
    "01.01.2025 12:00:00\r\n"
    "\x8E" "abka a.s.          " "    -20.00" "  .  .    " ".F." "         -1" "              0.0000"
    "                   \r\n"
    "\xDA\xE8" "etn\xED s.r.o.       " "   1500.50" "15.03.2024" ".T." "          3" "             25.1234"
    "15.03.2024 08:30:00\r\n";

// The last extension decides and its case does not matter: "a.dbf.txt" is text, not a table.
// Unknown and missing extensions fall back to text.
TEST_F(Export, KindByExtension) {
  const std::pair<const char*, ExportKind> cases[] = {
      {"a.xlsx", ExportKind::Spreadsheet}, {"a.XLS", ExportKind::Spreadsheet}, {"a.Xlsx", ExportKind::Spreadsheet},
      {"a.dbf", ExportKind::Table},        {"A.DBF", ExportKind::Table},       {"a.txt", ExportKind::Text},
      {"a.csv", ExportKind::Text},         {"a", ExportKind::Text},            {"a.dbf.txt", ExportKind::Text},
  };
  for (auto [name, kind] : cases) EXPECT_EQ(exportKindOf(name), kind) << name;
}

TEST_F(Export, FixedWidthTextIsByteExact) {
  ExportResult r = exportTable(*table, dir / "partneri.txt");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.rows, 3u);
  // Each line is the sum of the column widths: 20 + 10 + 10 + 3 + 11 + 20 + 19 = 93 bytes, then
  // \r\n. The memo has no column, so "Řádek 1" appears nowhere. A blank date keeps its dots and a
  // blank time is 19 spaces, which keeps the columns aligned.
  EXPECT_EQ(fileBytes(dir / "partneri.txt"), kFixedWidth);
  expectTableAsBefore();
  // Any other extension is the same text.
  ASSERT_TRUE(exportTable(*table, dir / "partneri"));
  EXPECT_EQ(fileBytes(dir / "partneri"), kFixedWidth);
}

TEST_F(Export, TableInTheOlderLayoutReadByDbfread) {
  // A fatal failure inside a helper returns from the helper alone. Without this wrapper the test
  // would run on after the reader was found missing.
  ASSERT_NO_FATAL_FAILURE(test::requireDbfread(dir.path()));
  const auto file = dir / "vystup.dbf";
  {
    std::ofstream old(file);  // an earlier file of that name is replaced
    old << "stary";
  }
  ExportResult r = exportTable(*table, file, &kClock);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.rows, 3u);
  expectTableAsBefore();
  // The older layout has no integer, currency or date-time fields, so these change type. POCET
  // becomes N 11, wide enough for -2147483648; KURZ becomes N 20 with its four decimals; ZMENA
  // becomes 19 characters of text. That is why a blank date reads as null but a blank time as an
  // empty string. An empty memo reads as null, and the \r\n inside a memo is kept.
  EXPECT_EQ(test::readDbf(file, dir.path()),
            "table 0xf5 cp1250 3 2025-01-31\n"
            "field NAZEV C 20 0\n"
            "field CASTKA N 10 2\n"
            "field DATUM D 8 0\n"
            "field PLATCE L 1 0\n"
            "field POCET N 11 0\n"
            "field KURZ N 20 4\n"
            "field ZMENA C 19 0\n"
            "field POZN M 10 0\n"
            "live\tNAZEV=\"Bohumil Šťastný\"\tCASTKA=99999.99\tDATUM=2025-01-01\tPLATCE=T\tPOCET=100\t"
            "KURZ=1.5000\tZMENA=\"01.01.2025 12:00:00\"\tPOZN=null\n"
            "live\tNAZEV=\"Žabka a.s.\"\tCASTKA=-20.00\tDATUM=null\tPLATCE=F\tPOCET=-1\tKURZ=0.0000\t"
            "ZMENA=\"\"\tPOZN=null\n"
            "live\tNAZEV=\"Účetní s.r.o.\"\tCASTKA=1500.50\tDATUM=2024-03-15\tPLATCE=T\tPOCET=3\tKURZ=25.1234\t"
            "ZMENA=\"15.03.2024 08:30:00\"\tPOZN=\"Řádek 1\\r\\nŘádek 2\"\n");
}

TEST_F(Export, SpreadsheetReadByOpenpyxl) {
  ASSERT_NO_FATAL_FAILURE(test::requireOpenpyxl(dir.path()));
  ExportResult r = exportTable(*table, dir / "partneri.xlsx");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file, dir / "partneri.xlsx");
  EXPECT_EQ(r.rows, 3u);
  expectTableAsBefore();
  // Blank dates and times still get a cell with its format (C3, G3), while an empty memo gets no
  // cell at all: there is no H2 or H3. The number formats carry the decimals of the field, so 1.5
  // in KURZ shows as 1.5000. The line break in the memo is read back as \n, not \r\n.
  EXPECT_EQ(test::readXlsx(dir / "partneri.xlsx", dir.path()),
            "sheet List1 selected A1\n"
            "A1 text \"NAZEV\" | General\n"
            "B1 text \"CASTKA\" | General\n"
            "C1 text \"DATUM\" | General\n"
            "D1 text \"PLATCE\" | General\n"
            "E1 text \"POCET\" | General\n"
            "F1 text \"KURZ\" | General\n"
            "G1 text \"ZMENA\" | General\n"
            "H1 text \"POZN\" | General\n"
            "A2 text \"Bohumil Šťastný\" | General\n"
            "B2 number 99999.99 | 0.00\n"
            "C2 date 2025-01-01 | dd.mm.yyyy\n"
            "D2 logical T | General\n"
            "E2 number 100 | 0\n"
            "F2 number 1.5 | 0.0000\n"
            "G2 date 2025-01-01T12:00:00.000 | dd.mm.yyyy hh:mm:ss\n"
            "A3 text \"Žabka a.s.\" | General\n"
            "B3 number -20 | 0.00\n"
            "C3 empty - | dd.mm.yyyy\n"
            "D3 logical F | General\n"
            "E3 number -1 | 0\n"
            "F3 number 0 | 0.0000\n"
            "G3 empty - | dd.mm.yyyy hh:mm:ss\n"
            "A4 text \"Účetní s.r.o.\" | General\n"
            "B4 number 1500.5 | 0.00\n"
            "C4 date 2024-03-15 | dd.mm.yyyy\n"
            "D4 logical T | General\n"
            "E4 number 3 | 0\n"
            "F4 number 25.1234 | 0.0000\n"
            "G4 date 2024-03-15T08:30:00.000 | dd.mm.yyyy hh:mm:ss\n"
            "H4 text \"Řádek 1\\nŘádek 2\" | General\n");
}

TEST_F(Export, AnOldSpreadsheetNameGetsTheNewEnding) {
  // The extension selects the kind of export, then is replaced in the file name. r.file holds the
  // name really used, so a caller must take the path from the result and not from its own
  // argument.
  ExportResult r = exportTable(*table, dir / "stary.XLS");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file, dir / "stary.xlsx");
  EXPECT_TRUE(std::filesystem::exists(dir / "stary.xlsx"));
  EXPECT_FALSE(std::filesystem::exists(dir / "stary.XLS"));
}

TEST_F(Export, NeverOverTheTablesOwnFile) {
  // Taken before the call: if the export emptied or rewrote its own source before refusing, the
  // comparison below would show it.
  const auto before = fileBytes(dir / "partneri.dbf");
  ExportResult r = exportTable(*table, dir / "partneri.dbf");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Tabulku nelze exportovat do jejího vlastního souboru " + (dir / "partneri.dbf").string());
  EXPECT_EQ(fileBytes(dir / "partneri.dbf"), before);
  expectTableAsBefore();
}

// ---- the Export button's dialog ---------------------------------------------------

TEST_F(Export, NoFileChosenWritesNothing) {
  // One round of the save dialog: the stored export folder, what the user answers, and the folder
  // in which the dialog should open.
  struct Case {
    std::optional<std::string> qdirexport;  // nothing: the value does not exist
    std::optional<std::string> answer;
    std::string startDir;
  };
  const std::string root = dir.path().string();
  // What the folder holds before: the table, its memo file and whatever the
  // engine keeps beside them for other openings (a change log, by timing).
  const auto listing = [&] {
    // Sorted because directory_iterator promises no order, and two listings of the same folder
    // have to compare equal.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    return files;
  };
  const std::vector<std::string> before = listing();
  // A missing or blank QDIREXPORT falls back to qroot. Otherwise its trailing spaces are cut, so
  // "/data/exporty " opens in "/data/exporty". An empty string as the answer counts the same as a
  // closed dialog.
  const Case cases[] = {
      {std::nullopt, std::nullopt, root},
      {std::string("   "), std::nullopt, root},
      {std::string("/data/exporty"), std::nullopt, "/data/exporty"},
      {std::string("/data/exporty "), std::string(""), "/data/exporty"},
  };
  for (const Case& c : cases) {
    if (c.qdirexport)
      s.values().set("QDIREXPORT", *c.qdirexport);
    else
      s.values().remove("qdirexport");
    // Each round queues one file answer and one expected message for the single call below.
    dialogs.fileAnswers.push_back(c.answer);
    dialogs.expect("Nebyl vybrán žádný soubor, nelze provést export", Icon::Information, {"OK"}, "OK", " Export dat ");
    EXPECT_EQ(exportSelectedTable(s), std::nullopt);
    EXPECT_EQ(dialogs.fileTitles.back(), "Umístění a typ exportovaného souboru");
    EXPECT_EQ(dialogs.fileStartDirs.back(), c.startDir);
  }
  // The name of a written file goes to the status line, as ChosenFileIsWrittenAndReturned checks;
  // with nothing chosen the line must stay untouched.
  EXPECT_TRUE(dialogs.statuses.empty());
  EXPECT_EQ(listing(), before);
  expectTableAsBefore();
}

TEST_F(Export, ChosenFileIsWrittenAndReturned) {
  // Wraps the scripted dialogs, so the answers queued there still serve the second session. It is
  // declared before ks, which holds a pointer to it.
  KeepsFilters keeping(dialogs);
  Session ks{{.clock = &kClock, .dialogs = &keeping}};
  ks.values().set("qroot", dir.path().string());
  // A second opening of the file that s already has open. Order, filter and current row belong to
  // the opening, so the order is set again here and the filter of SetUp does not apply.
  Table& t = ks.data().open(dir / "partneri.dbf");
  t.addTag(TagDef::onField(t.structure(), "nazev", "nazev"));
  t.setOrder("nazev");
  // Starts from the last row in name order, so that a row pointer moved by the export shows in the
  // recno check below.
  t.goBottom();
  const std::int64_t at = t.recno();

  const auto file = dir / "vyber.txt";
  dialogs.fileAnswers.push_back(file.string());
  EXPECT_EQ(exportSelectedTable(ks), file);
  EXPECT_EQ(dialogs.statuses, std::vector<std::string>{file.string()});
  // Has to be fatal: the loop below indexes three entries.
  ASSERT_EQ(keeping.filters.size(), 3u);
  const std::pair<const char*, const char*> types[] = {
      {"Formát Excel", "XLSX"}, {"Formát DBF", "DBF"}, {"Textový soubor", "TXT"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(keeping.filters[i].label, types[i].first);
    EXPECT_EQ(keeping.filters[i].extension, types[i].second);
  }
  // Without the filter all four live rows, in name order ("Adam" first).
  const std::string text = fileBytes(file);
  // "Adam Čermák" is 11 bytes in the Windows code page, one per letter; in UTF-8 it would take 13,
  // so the count also depends on the conversion.
  EXPECT_EQ(text.substr(0, 11), "Adam \xC8" "erm\xE1k");
  // The memo is left out of the text, so each \n ends one row. Five rows less the deleted one give
  // 4.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  EXPECT_EQ(t.recno(), at);

  const auto xls = dir / "vyber.xls";
  dialogs.fileAnswers.push_back(xls.string());
  // The returned path is the one written, with the new ending, not the one the user picked.
  EXPECT_EQ(exportSelectedTable(ks), dir / "vyber.xlsx");
}

TEST_F(Export, AFailedExportSaysWhy) {
  // The folder "neni" does not exist and the export does not create it, so making the file fails.
  const auto file = dir / "neni" / "vystup.txt";
  dialogs.fileAnswers.push_back(file.string());
  dialogs.expect("Nelze vytvořit soubor (" + file.string() + ")", Icon::Critical, {"OK"}, "OK", " Export dat ");
  // The same empty result as when no file was chosen; the message, with its critical icon and the
  // path, is what tells the two apart.
  EXPECT_EQ(exportSelectedTable(s), std::nullopt);
  expectTableAsBefore();
}

// ---- dbftotxt ---------------------------------------------------------------------

// An export folder may be shared: links planted at names a temporary file
// might have are neither followed nor put in the export's place.
TEST_F(Export, ALinkPlantedAtATemporaryNameIsLeftAlone) {
  test::TempDir outside;
  // Both kinds are tried, since text and spreadsheet contents are produced differently.
  for (const char* name : {"partneri.txt", "partneri.xlsx"}) {
    SCOPED_TRACE(name);
    const auto file = dir / name;
    // Has to be constructed before the target file below: ofstream creates no folders, so outside
    // / name must exist by then.
    const test::PlantedLinks links(dir.path(), outside / name, test::PlantedLinks::guessedNames(file));
    // And one at the chosen name itself: the export takes its place.
    const auto victim = outside / name / "cil";
    { std::ofstream(victim) << "cizi"; }
    std::filesystem::create_symlink(victim, file);
    ExportResult r = exportTable(*table, file);
    ASSERT_TRUE(r.ok) << r.error;
    // symlink_status looks at the link itself. Plain status would follow it to the target, also a
    // regular file, and would pass even if the link were still in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_EQ(fileBytes(victim), "cizi");
    links.expectUntouched();
  }
  EXPECT_EQ(fileBytes(dir / "partneri.txt"), kFixedWidth);
}

class ExportDbftotxt : public ::testing::Test {
 protected:
  // Fills a cursor that dbftotxt later finds as the selected table, since it takes no table
  // argument. The second row leaves the date, logical, time and memo fields unset to show how
  // blank values are written.
  void SetUp() override {
    Table& t = s.data().cursor("kbpro", {{"radek", FieldType::Character, 12},
                                         {"castka", FieldType::Numeric, 12, 2},
                                         {"datum", FieldType::Date},
                                         {"hotovo", FieldType::Logical},
                                         {"poradi", FieldType::Integer},
                                         {"cas", FieldType::DateTime},
                                         {"text", FieldType::Memo}});
    t.appendBlank();
    // Spaces on both sides here and in the memo below: the character field is written trimmed, as
    // "UHL1", while the memo keeps its spaces.
    t.set("radek", "  UHL1 ");
    // 150050 units with two decimals are 1500.50.
    t.set("castka", Decimal::fromUnits(150050, 2));
    t.set("datum", Date::ymd(2024, 5, 31));
    t.set("hotovo", true);
    t.set("poradi", 1);
    t.set("cas", DateTime(Date::ymd(2024, 5, 31), 7, 5, 9));
    t.set("text", " poznámka ");
    t.appendBlank();
    t.set("radek", "5 +");
    t.set("castka", Decimal(-3));
    t.set("poradi", 12);
    // Back to record 1, because appending leaves the table on the new row; the separator test
    // expects to find it there again afterwards.
    t.goTop();
  }
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &kClock, .dialogs = &dialogs}};
};

TEST_F(ExportDbftotxt, FieldsJoinedBySeparator) {
  // The bar only marks where a separator goes; no field contains one, so joined can replace each
  // bar. Numbers lose their padding but keep their decimals (-3 becomes -3.00), whereas the blank
  // date and time keep their full width of 10 and 19.
  const std::string first = "UHL1|1500.50|31.05.2024|.T.|1|31.05.2024 07:05:09| pozn\xE1mka ";
  const std::string second = "5 +|-3.00|  .  .    |.F.|12|                   |";
  auto joined = [](std::string line, const std::string& sep) {
    std::string out;
    for (char c : line) out += c == '|' ? sep : std::string(1, c);
    return out;
  };
  // No separator given means one space, but an empty string is a real choice: the fields then run
  // together with nothing between them.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, " "}, {std::string(";"), ";"}, {std::string(""), ""}, {std::string(", "), ", "}};
  const auto file = dir / "UCET.KPC";
  for (const auto& [sep, used] : cases) {
    {
      // 500 bytes are more than any of the outputs, so a file overwritten without being cut short
      // would keep a tail of x and fail the comparison.
      std::ofstream old(file);  // replaced, however long it was
      old << std::string(500, 'x');
    }
    ASSERT_TRUE(dbftotxt(s, file, sep));
    EXPECT_EQ(fileBytes(file), joined(first, used) + "\r\n" + joined(second, used) + "\r\n") << used;
  }
  // Every round reads through both rows, yet the table ends on the record it started from.
  EXPECT_EQ(s.data().selected()->recno(), 1);
}

TEST_F(ExportDbftotxt, AnEmptyTableGivesAnEmptyFile) {
  s.data().selected()->setFilter([](const Row&) { return false; });
  const auto file = dir / "prazdny.txt";
  ASSERT_TRUE(dbftotxt(s, file));
  // Needed beside the check below, since fileBytes also returns an empty string for a missing
  // file.
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(fileBytes(file), "");
}

TEST_F(ExportDbftotxt, AGeneralFieldCannotBeWritten) {
  // Creating this cursor makes it the selected table in place of kbpro, so it is the one dbftotxt
  // works on.
  Table& g = s.data().cursor("obrazky", {{"nazev", FieldType::Character, 10}, {"obr", FieldType::General}});
  g.appendBlank();
  g.set("nazev", "logo");
  const auto file = dir / "obrazky.txt";
  {
    std::ofstream old(file);
    old << "stary obsah";
  }
  dialogs.expect("Tabulka obsahuje položky, jež se nedají zapisovat", Icon::Information, {"OK"}, "OK");
  EXPECT_FALSE(dbftotxt(s, file));
  // The refusal does not keep the earlier contents: the file remains, but empty.
  EXPECT_EQ(fileBytes(file), "");
}

// The bank files are written so, into an order folder that may be shared.
TEST_F(ExportDbftotxt, ALinkPlantedAtATemporaryNameIsLeftAlone) {
  test::TempDir outside;
  const auto file = dir / "UCET.KPC";
  // Uses the outside folder directly, as there is a single file; the target below sits beside
  // whatever the links point to.
  const test::PlantedLinks links(dir.path(), outside.path(), test::PlantedLinks::guessedNames(file));
  const auto victim = outside / "cil";
  { std::ofstream(victim) << "cizi"; }
  std::filesystem::create_symlink(victim, file);
  ASSERT_TRUE(dbftotxt(s, file));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
  EXPECT_EQ(fileBytes(victim), "cizi");
  // The trimmed first field followed by the default separator, a space: enough to show that the
  // export itself is now at this name.
  EXPECT_EQ(fileBytes(file).substr(0, 5), "UHL1 ");
  links.expectUntouched();
}

TEST_F(ExportDbftotxt, AFileThatCannotBeMadeGoesToTheErrorHandler) {
  // Caught by hand because EXPECT_THROW would check the type alone, and the error's kind and file
  // matter here. Unlike exportTable, which reports failure in its result, dbftotxt throws.
  try {
    dbftotxt(s, dir / "neni" / "x.txt");
    // Reached when nothing was thrown; without it the test would then pass silently.
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Io);
    // The error names the file the caller asked for, not a temporary one.
    EXPECT_EQ(e.file(), (dir / "neni" / "x.txt").string());
  }
}

}  // namespace

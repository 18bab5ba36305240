// Workbooks written cell by cell, read back by an independent reader:
// Debian's openpyxl (python3-openpyxl) through support_scripts/read_xlsx.py.

#include "runtime/spreadsheet.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/hostile_texts.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"
#include "runtime/support_scripts/readers.h"

using namespace obr;

namespace {

// ---- references and formats -------------------------------------------------

TEST(SpreadsheetRefs, ColumnLetters) {
  // Letters count in base 26 without a zero: 26 is Z, 27 is AA, 702 (26 * 26 + 26) is ZZ and 703
  // starts three letters. XFD, column 16384, is the last one; numbers outside 1 to 16384 give an
  // empty string instead of an error.
  const std::pair<int, const char*> cases[] = {{1, "A"},     {2, "B"},      {26, "Z"},  {27, "AA"}, {52, "AZ"},
                                               {53, "BA"},   {702, "ZZ"},   {703, "AAA"}, {16384, "XFD"},
                                               {0, ""},      {16385, ""},   {-3, ""}};
  for (auto [col, name] : cases) EXPECT_EQ(columnName(col), name) << col;
  // Arguments go row first, then column, the reverse of the printed form: row 7, column 3 is C7.
  EXPECT_EQ(cellRef(7, 3), "C7");
  EXPECT_EQ(cellRef(7, 3, true), "$C$7");
  EXPECT_EQ(cellRef(0, 3), "");
  EXPECT_EQ(cellRef(kMaxSheetRows + 1, 1), "");
  EXPECT_EQ(rangeRef(2, 3, 10, 3), "C2:C10");
}

TEST(SpreadsheetRefs, ParsesCellReferences) {
  struct Case {
    const char* ref;
    std::optional<CellPos> want;
  };
  // Small letters and dollar signs are accepted, but the whole string must be one reference: a
  // leading zero, a blank or a trailing letter refuses it. XFE and row 1048577 are each one past
  // the sheet's edge.
  const Case cases[] = {
      {"A1", CellPos{1, 1}},          {"c7", CellPos{7, 3}},       {"$C$7", CellPos{7, 3}},
      {"XFD1048576", CellPos{kMaxSheetRows, kMaxSheetColumns}}, {"AA10", CellPos{10, 27}},
      {"", std::nullopt},             {"A", std::nullopt},         {"7", std::nullopt},
      {"A0", std::nullopt},           {"A01", std::nullopt},       {"XFE1", std::nullopt},
      {"A1048577", std::nullopt},     {"A1B", std::nullopt},       {"A 1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseCellRef(c.ref), c.want) << c.ref;
}

TEST(SpreadsheetRefs, RelativeFormulasBecomeA1) {
  struct Case {
    const char* formula;
    int row, col;
    std::optional<std::string> want;
  };
  // A bracketed number is an offset from the cell holding the formula, a bare one is absolute and
  // gets a dollar sign. From row 4, column 3, R2C[-1] becomes B$2 and RC becomes C4. Quoted text
  // and references already in A1 form stay as they are. An offset that leaves the sheet, such as
  // row 2 minus 5, gives nullopt for the whole formula.
  const Case cases[] = {
      // The ledger's sum row: rows 7 to 7+N summed from row 11+N (N = 3).
      {"=SUM(R[-7]C:R[-4]C)", 14, 3, "=SUM(C7:C10)"},
      {"=RC[-1]*2", 5, 2, "=A5*2"},
      {"=R1C1+R[1]C[1]", 2, 2, "=$A$1+C3"},
      {"=R2C[-1]-RC", 4, 3, "=B$2-C4"},
      {"=ROUND(RC[-1],2)", 1, 2, "=ROUND(A1,2)"},
      {"=\"RC\"&RC[1]", 1, 1, "=\"RC\"&B1"},
      {"=SUM(C1:C4)", 5, 3, "=SUM(C1:C4)"},
      {"=R[-5]C", 2, 1, std::nullopt},
      {"=RC[-1]", 1, 1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(formulaFromR1C1(c.formula, c.row, c.col), c.want) << c.formula;
}

TEST(SpreadsheetFormats, CzechNotationBecomesTheFilesNotation) {
  // The comma alone does not tell the notation: 0,000 is read as three decimals and becomes 0.000,
  // while #,##0 already groups thousands and must stay. Text in quotes is copied untouched, commas
  // included.
  const std::pair<const char*, const char*> cases[] = {
      {"# ##0,00", "#,##0.00"},
      {"#\xC2\xA0##0,00", "#,##0.00"},  // non-breaking space between the thousands
      {"# ##0", "#,##0"},
      {"0,00", "0.00"},
      {"0,000", "0.000"},
      {"# ##0,00 \"Kč\"", "#,##0.00 \"Kč\""},
      {"# ##0,00;-# ##0,00", "#,##0.00;-#,##0.00"},
      // Already in the file's notation: unchanged.
      {"#0.00", "#0.00"},
      {"#,##0", "#,##0"},
      {"#,##0.00", "#,##0.00"},
      {"0", "0"},
      {"@", "@"},
      {"General", "General"},
      {"d/m/yyyy", "d/m/yyyy"},
      {"dd.mm.yyyy", "dd.mm.yyyy"},
      {"\"a, b\" 0", "\"a, b\" 0"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(xlsxNumberFormat(in), want) << in;
}

// ---- written and read back ------------------------------------------------------

class SpreadsheetFile : public ::testing::Test {
 protected:
  // A fatal failure inside a helper returns only from that helper. The wrapper makes SetUp return
  // as well, and googletest then skips the test body.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(test::requireOpenpyxl(dir.path())); }
  // Gives the workbook as lines of text. Call it after close(), which is what writes the file.
  std::string read(const std::filesystem::path& book) { return test::readXlsx(book, dir.path()); }

  test::TempDir dir;
};

TEST_F(SpreadsheetFile, CellsFormatsAndWidthsAsWritten) {
  const auto file = dir / "kniha.xlsx";
  Workbook wb(file);
  Sheet& s = wb.sheet("List1");
  s.font("Arial Narrow", 8);
  // Widths read back are larger than the ones given, by five sevenths of a character here: 10
  // comes back as 10.71 and 30 as 30.71.
  s.columnWidth(1, 10);
  s.columnWidth(2, 30);
  // Three arguments mean first column, last column and width, so C to F all get 14.
  s.columnWidth(3, 6, 14);
  s.text(1, 1, "Analytický výpis účetní knihy");
  s.text(1, 4, "Žluťoučký kůň s.r.o.");
  s.text(2, 1, "K datumu:");
  s.date(2, 2, Date::ymd(2024, 12, 31));
  s.text(4, 1, "Účet číslo");
  s.text(4, 3, "MD");
  s.text(7, 1, "311000");
  // The format applies to a cell that already holds a text, and 311000 stays a text.
  s.numberFormat(7, 1, "@");
  s.align(7, 1, Align::Center);
  // The second argument of fromUnits is the number of decimals: 123450 with 2 is 1234.50.
  s.number(7, 3, Decimal::fromUnits(123450, 2), "#0.00");
  s.number(8, 3, Decimal::fromUnits(-70005, 2), "# ##0,00");
  s.number(9, 3, *Decimal::parse("1234567890123.45"), "#0.00");  // 15 digits: still a number
  s.formula(10, 3, "=SUM(" + rangeRef(7, 3, 9, 3) + ")", "#0.00");
  // Seen from row 11, R[-1]C is C10 and R[-4]C is C7. Both lie on the sheet, so the optional holds
  // a value and can be dereferenced.
  s.formula(11, 3, *formulaFromR1C1("=R[-1]C-R[-4]C", 11, 3));
  s.text(10, 2, "=1+1");  // a text, however it looks
  s.logical(12, 1, true);
  s.dateTime(12, 2, DateTime(Date::ymd(2025, 1, 31), 10, 30, 15));
  // The cell is still written with the date format, as the C12 line below shows, only without a
  // value.
  s.date(12, 3, Date());  // an empty date leaves the cell empty
  s.date(12, 4, Date::ymd(2024, 2, 29), "d/m/yyyy");
  // Around the spreadsheet calendar's 29 February 1900 that never was, and
  // before its first day.
  s.date(13, 1, Date::ymd(1900, 2, 28));
  // In the spreadsheet's numbering 28 February 1900 is day 59 and 1 March is day 61, because day
  // 60 is the date that never was. A correction applied on the wrong side would shift one of these
  // two by a day.
  s.date(13, 2, Date::ymd(1900, 3, 1));
  // Day numbers cannot express this date, so it comes back as the text 31.12.1899 with the General
  // format.
  s.date(13, 3, Date::ymd(1899, 12, 31));
  // Formats given after the cells still apply to them.
  s.boldRow(1);
  s.boldRow(4);
  s.bold(10, 3);
  // Only the members that are set take effect: A2 turns italic in size 10 but keeps the sheet's
  // Arial Narrow.
  s.style(2, 1, CellStyle{.italic = true, .fontSize = 10});
  // Adds to what the column already has, so F keeps its width of 14.
  s.columnStyle(6, CellStyle{.bold = true});
  s.select(1, 1);
  WriteResult r = wb.close();
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file, file);

  // The dump lists columns, then rows, then cells row by row. Columns and rows appear only where
  // something was set for them, and General stands for a cell without a number format of its own.
  EXPECT_EQ(read(file),
            "sheet List1 selected A1\n"
            "column A width 10.71 font Arial Narrow 8\n"
            "column B width 30.71 font Arial Narrow 8\n"
            "column C width 14.71 font Arial Narrow 8\n"
            "column D width 14.71 font Arial Narrow 8\n"
            "column E width 14.71 font Arial Narrow 8\n"
            "column F width 14.71 bold font Arial Narrow 8\n"
            "row 1 bold font Arial Narrow 8\n"
            "row 4 bold font Arial Narrow 8\n"
            "A1 text \"Analytický výpis účetní knihy\" | General bold font Arial Narrow 8\n"
            "D1 text \"Žluťoučký kůň s.r.o.\" | General bold font Arial Narrow 8\n"
            "A2 text \"K datumu:\" | General italic font Arial Narrow 10\n"
            "B2 date 2024-12-31 | dd.mm.yyyy font Arial Narrow 8\n"
            "A4 text \"Účet číslo\" | General bold font Arial Narrow 8\n"
            "C4 text \"MD\" | General bold font Arial Narrow 8\n"
            "A7 text \"311000\" | @ font Arial Narrow 8 align center\n"
            "C7 number 1234.5 | #0.00 font Arial Narrow 8\n"
            "C8 number -700.05 | #,##0.00 font Arial Narrow 8\n"
            "C9 number 1234567890123.45 | #0.00 font Arial Narrow 8\n"
            "B10 text \"=1+1\" | General font Arial Narrow 8\n"
            "C10 formula \"=SUM(C7:C9)\" | #0.00 bold font Arial Narrow 8\n"
            "C11 formula \"=C10-C7\" | General font Arial Narrow 8\n"
            "A12 logical T | General font Arial Narrow 8\n"
            "B12 date 2025-01-31T10:30:15.000 | dd.mm.yyyy hh:mm:ss font Arial Narrow 8\n"
            "C12 empty - | dd.mm.yyyy font Arial Narrow 8\n"
            "D12 date 2024-02-29 | d/m/yyyy font Arial Narrow 8\n"
            "A13 date 1900-02-28 | dd.mm.yyyy font Arial Narrow 8\n"
            "B13 date 1900-03-01 | dd.mm.yyyy font Arial Narrow 8\n"
            "C13 text \"31.12.1899\" | General font Arial Narrow 8\n");
}

TEST_F(SpreadsheetFile, ColumnAndRowFormatsReachTheirCells) {
  const auto file = dir / "sloupce.xlsx";
  Workbook wb(file);
  Sheet& s = wb.sheet("List1");
  s.columnStyle(1, CellStyle{.fontName = "Arial Narrow", .fontSize = 1, .numberFormat = "@"});
  s.columnWidth(1, 1);
  s.text(1, 1, "A");
  s.text(2, 1, "B");
  s.rowStyle(2, CellStyle{.bold = true, .fontSize = 12});  // the row's size wins over the column's
  s.number(2, 2, 5);
  s.bold(2, 2, false);  // the cell's own setting wins over its row's
  ASSERT_TRUE(wb.close());
  // Styles are merged member by member. A2 takes bold and size 12 from its row, but Arial Narrow
  // and the @ format from its column, because the row leaves those unset. B2 has no column style,
  // so its font name falls back to Calibri.
  EXPECT_EQ(read(file),
            "sheet List1 selected A1\n"
            "column A width 1.71 font Arial Narrow 1\n"
            "row 2 bold font Calibri 12\n"
            "A1 text \"A\" | @ font Arial Narrow 1\n"
            "A2 text \"B\" | @ bold font Arial Narrow 12\n"
            "B2 number 5 | General font Calibri 12\n");
}

// More than 15 significant digits cannot be a number cell without changing
// the value: such a value is its exact digits as text.
TEST_F(SpreadsheetFile, NumbersKeepTheirExactValue) {
  const auto file = dir / "cisla.xlsx";
  Workbook wb(file);
  Sheet& s = wb.sheet("List1");
  // Significant digits are counted, not length: 999999999999999 and 123456789.123456 have 15 and
  // stay numbers, 1234567.123456789 has 16 and becomes text. The 1 with 21 zeros has a single
  // significant digit, so it stays a number.
  const char* values[] = {"0.1", "-0.000000001", "999999999999999", "1234567.123456789", "1000000000000000000000",
                          "-12345678901234567", "123456789.123456"};
  for (int i = 0; i < 7; ++i) s.number(i + 1, 1, *Decimal::parse(values[i]));
  ASSERT_TRUE(wb.close());
  // Values kept as text are aligned right, so they still line up with the numbers in their column.
  EXPECT_EQ(read(file),
            "sheet List1 selected A1\n"
            "A1 number 0.1 | General\n"
            "A2 number -1e-09 | General\n"
            "A3 number 999999999999999 | General\n"
            "A4 text \"1234567.123456789\" | General align right\n"
            "A5 number 1e+21 | General\n"
            "A6 text \"-12345678901234567\" | General align right\n"
            "A7 number 123456789.123456 | General\n");
}

TEST_F(SpreadsheetFile, TextsAreNeverFormulasAndLongOnesAreCut) {
  const auto file = dir / "texty.xlsx";
  Workbook wb(file);
  Sheet& s = wb.sheet("List1");
  s.text(1, 1, "=1+1");
  s.text(2, 1, "=SUM(A1:A1)");
  // The x's alone fill the cell to its limit, so the last letter, two bytes in UTF-8, has to be
  // dropped whole.
  s.text(3, 1, std::string(kMaxCellText, 'x') + "ž");
  ASSERT_TRUE(wb.close());
  const std::string got = read(file);
  EXPECT_NE(got.find("A1 text \"=1+1\" | General\n"), std::string::npos) << got;
  EXPECT_NE(got.find("A2 text \"=SUM(A1:A1)\" | General\n"), std::string::npos) << got;
  EXPECT_NE(got.find("A3 text \"" + std::string(kMaxCellText, 'x') + "\" | General\n"), std::string::npos);
}

TEST_F(SpreadsheetFile, SheetsInTheOrderMadeAndAFileReplaced) {
  const auto file = dir / "dva.xlsx";
  {
    // The inner block closes this stream, so the old content is on disk before the workbook
    // replaces it.
    std::ofstream old(file);
    old << "stary obsah";
  }
  Workbook wb(file);
  wb.sheet("List1").text(1, 1, "první");
  wb.sheet("Souhrn").number(1, 1, 2);
  wb.sheet("list1").text(2, 1, "zase první");  // names are compared without regard to case
  // A bad sheet name throws at once and leaves the workbook usable: the close() below still
  // succeeds. A bad cell position is handled differently and is reported only by close().
  EXPECT_THROW(wb.sheet("a/b"), std::invalid_argument);
  EXPECT_THROW(wb.sheet(""), std::invalid_argument);
  ASSERT_TRUE(wb.close());
  EXPECT_EQ(read(file),
            "sheet List1 selected A1\n"
            "A1 text \"první\" | General\n"
            "A2 text \"zase první\" | General\n"
            "sheet Souhrn selected A1\n"
            "A1 number 2 | General\n");
}

// The C library formats the file's numbers by the process's locale, which a
// Qt program takes from the user's environment: a Czech one has a decimal
// comma, and the file must still have points.
TEST_F(SpreadsheetFile, WrittenUnderACzechLocale) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/localedef")) << "localedef is missing: install the Debian package libc-bin";
  ASSERT_TRUE(std::filesystem::exists("/usr/share/i18n/locales/cs_CZ"))
      << "the Czech locale source is missing: install the Debian package locales (scripts/setup)";
  const auto locales = dir / "locales";
  std::filesystem::create_directories(locales);
  // The locale is compiled into the test's own folder, so the machine does not need a Czech locale
  // installed.
  const std::string cmd = "/usr/bin/localedef -i cs_CZ -f UTF-8 '" + (locales / "cs_CZ.UTF-8").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  const auto file = dir / "cesky.xlsx";
  ::setenv("LOCPATH", locales.c_str(), 1);
  // LOCPATH has to be set before this call, as that is when the C library looks for the locale.
  // The result is null when it cannot be found.
  const char* set = std::setlocale(LC_ALL, "cs_CZ.UTF-8");
  // Read while the locale is active. Without proof that the comma was in force, the test could
  // pass under the C locale and show nothing.
  const std::string point = set ? std::localeconv()->decimal_point : "";
  {
    Workbook wb(file);
    Sheet& s = wb.sheet("List1");
    // The expected 13.29 agrees with counting in sevenths rounded to a whole number: 12.5 * 7 is
    // 87.5, taken as 88, plus 5 is 93, and 93 / 7 is 13.29.
    s.columnWidth(1, 12.5);
    s.font("Arial", 8.5);
    s.number(1, 1, Decimal::fromUnits(123450, 2), "# ##0,00");
    s.date(2, 1, Date::ymd(2024, 3, 1));
    s.dateTime(3, 1, DateTime(Date::ymd(2024, 3, 1), 12, 0, 0));
    // EXPECT and not ASSERT: returning here would leave the whole process in the Czech locale for
    // the tests that follow.
    EXPECT_TRUE(wb.close());
  }
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  // Checked only now, after the locale and LOCPATH have been put back, because a failed ASSERT
  // leaves the test at once.
  ASSERT_NE(set, nullptr) << "the Czech locale made by localedef could not be set";
  ASSERT_EQ(point, ",");
  EXPECT_EQ(read(file),
            "sheet List1 selected A1\n"
            "column A width 13.29 font Arial 8.5\n"
            "A1 number 1234.5 | #,##0.00 font Arial 8.5\n"
            "A2 date 2024-03-01 | dd.mm.yyyy font Arial 8.5\n"
            "A3 date 2024-03-01T12:00:00.000 | dd.mm.yyyy hh:mm:ss font Arial 8.5\n");
}

// A workbook is a zip of XML parts: a character XML does not allow, in any
// cell, would make the spreadsheet program refuse the whole file.
TEST_F(SpreadsheetFile, TextsXmlDoesNotAllowAreBlanksAndEveryPartParses) {
  const auto file = dir / "kniha.xlsx";
  Workbook wb(file);
  Sheet& s = wb.sheet("List1");
  std::string expected = "sheet List1 selected A1\n";
  int row = 0;
  // Each text goes into a plain cell and into a string inside a formula, since both end up in the
  // XML. The expected dump is built alongside, with the blanked form in place of the original.
  for (const test::HostileText& h : test::hostileTexts()) {
    ++row;
    s.text(row, 1, h.text);
    // The ampersand and angle brackets are allowed in XML only when escaped, and they must come
    // back unchanged.
    s.text(row, 2, "Řádek " + std::to_string(row) + " & <spol>");
    s.formula(row, 3, "=\"" + h.text + "\"&B" + std::to_string(row));
    expected += "A" + std::to_string(row) + " text \"" + h.blanked + "\" | General\n";
    expected += "B" + std::to_string(row) + " text \"Řádek " + std::to_string(row) + " & <spol>\" | General\n";
    // The dump puts a backslash before quotes inside a value, hence the doubled escapes here.
    expected += "C" + std::to_string(row) + " formula \"=\\\"" + h.blanked + "\\\"&B" + std::to_string(row) + "\" | General\n";
  }
  // Sheet names are blanked in the same way as cells. The hex escape ends before the r, which is
  // not a hex digit, so the name holds the single character 1 followed by rola.
  wb.sheet("Kont\x01rola").text(1, 1, "x");
  expected += "sheet Kont rola selected A1\nA1 text \"x\" | General\n";
  ASSERT_TRUE(wb.close());

  const auto parts = dir / "parts";
  // The paths are passed as quoted arguments and not pasted into the Python code, so their
  // characters cannot alter the script.
  const test::ShellOutcome unzipped =
      test::runShell(std::string(test::kDebianPython) + " -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' " +
                         test::shellQuoted(file.string()) + " " + test::shellQuoted(parts.string()),
                     dir.path());
  ASSERT_EQ(unzipped.status, 0) << unzipped.err;
  int xmlParts = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(parts)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(test::wellFormedXml(bytes)) << e.path().filename();
    ++xmlParts;
  }
  // Guards the loop above, which would pass without checking anything if the archive had unpacked
  // to nothing.
  EXPECT_GT(xmlParts, 5);
  EXPECT_EQ(read(file), expected);
}

TEST_F(SpreadsheetFile, ALinkPlantedAtATemporaryNameIsLeftAlone) {
  const auto folder = dir / "vystupy";
  std::filesystem::create_directories(folder);
  const auto file = folder / "kniha.xlsx";
  // kniha.xlsx.1.tmp among them: the writer once used a number below a million.
  const test::PlantedLinks links(folder, dir / "jinde", test::PlantedLinks::guessedNames(file));
  Workbook wb(file);
  wb.sheet("List1").text(1, 1, "obsah");
  ASSERT_TRUE(wb.close());
  // symlink_status does not follow links, so a link left at the final name would fail here even if
  // it led to a regular file.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
  EXPECT_EQ(read(file), "sheet List1 selected A1\nA1 text \"obsah\" | General\n");
  // Has to come after close(), since the writing is what could have gone through a link.
  links.expectUntouched();
}

// ---- failures -------------------------------------------------------------------

TEST(SpreadsheetClose, ACellOutsideTheSheetWritesNothing) {
  test::TempDir dir;
  const auto file = dir / "mimo.xlsx";
  Workbook wb(file);
  Sheet& s = wb.sheet("List1");
  s.text(1, 1, "a");
  // One row past the last. The call itself reports nothing; the position is remembered until
  // close().
  s.text(kMaxSheetRows + 1, 1, "b");
  s.number(1, 0, 1);
  WriteResult r = wb.close();
  EXPECT_FALSE(r.ok);
  // The first bad cell is the one named, not the later one in column 0, and the valid A1 is not
  // written either.
  EXPECT_EQ(r.error, "Buňka mimo list List1: řádek 1048577, sloupec 1");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(SpreadsheetClose, AFolderThatIsNotThereIsReported) {
  test::TempDir dir;
  // The folder neni is never made, and close() must not make it.
  const auto file = dir / "neni" / "kniha.xlsx";
  Workbook wb(file);
  wb.sheet("List1").text(1, 1, "a");
  WriteResult r = wb.close();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Nelze vytvořit soubor " + file.string());
  EXPECT_FALSE(std::filesystem::exists(file));
  // Neither the missing folder nor a temporary file may be left behind after the failure.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // Closing again reports the same and writes nothing.
  EXPECT_EQ(wb.close().error, r.error);
}

}  // namespace

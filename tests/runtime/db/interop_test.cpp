// Tables exchanged with other dBase implementations: what the engine writes
// is read by Debian's dbfread (python3-dbfread), and what Perl's XBase module
// (libdbd-xbase-perl) and Python's dbf module (python3-dbf) write is read by
// the engine, and XBase reads the engine's tables whose records carry filler.
// The helper scripts live in tests/runtime/db/interop/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/db/dbf_format.h"
#include "runtime/db/table_file.h"
#include "runtime/db/workspace.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;

namespace {

// Checks that tables pass in both directions between the engine and programs started through a
// shell. When the engine is the writer, a workspace in an inner block fills a table, commits and
// closes, and a helper script then prints the file as text lines that are compared with expected
// ones. When the engine is the reader, a script first writes tables into a temporary directory and
// the opened table is compared with expected rows, field by field. The last tests mix the two,
// editing one file by turns from both sides. A missing interpreter or module fails a test instead
// of skipping it.
const std::filesystem::path kScripts = std::filesystem::path(OBRATIN_SOURCE_DIR) / "tests/runtime/db/interop";
// Debian's own interpreters: the Debian packages are installed for them, not
// for whatever other python3 or perl comes first on PATH.
const char* const kPython = "/usr/bin/python3";
const char* const kPerl = "/usr/bin/perl";

// These 38 characters fit the 40-wide fields only at one byte per character, as in Windows-1250.
// In UTF-8 the 15 accented letters take two bytes each, 53 bytes in all, so a table that stored
// the text unconverted would cut it.
const char* const kFox = "Příliš žluťoučký kůň úpěl ďábelské ódy";

// The header's date of last change comes from the session's clock.
const FixedClock kClock{DateTime(Date::ymd(2025, 1, 31), 10, 0, 0)};
// The options hold only a pointer to the clock, so the clock must outlive each workspace made with
// them; kClock is a constant of the whole program and does. Its date is the 2025-01-31 in the
// "table" lines expected from dbfread.
WorkspaceOptions sessionOptions() {
  WorkspaceOptions o;
  o.clock = &kClock;
  return o;
}

// dbfread prints texts as JSON strings; the same escaping for the expected lines.
std::string json(const std::string& s) {
  // Line breaks must be escaped because the comparison goes line by line: a raw one inside a memo
  // would split its row in two. Bytes without a case of their own, those of UTF-8 letters
  // included, pass unchanged.
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// Compares dbfread's lines with the expected ones, showing a differing line as text.
void expectLines(const std::string& got, const std::string& want) {
  // Reading with getline drops the line ends, so a missing line break at the very end of either
  // text makes no difference.
  auto split = [](const std::string& s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  const auto g = split(got), w = split(want);
  // Runs to the longer of the two lists, so lines that are missing or left over are reported as
  // well, with "(no line)" standing on the shorter side.
  for (std::size_t i = 0; i < std::max(g.size(), w.size()); ++i) {
    const std::string gl = i < g.size() ? g[i] : "(no line)", wl = i < w.size() ? w[i] : "(no line)";
    // ADD_FAILURE doesn't stop the loop, so one run lists every line that differs.
    if (gl != wl) ADD_FAILURE() << "line " << i + 1 << "\n  got: " << gl << "\n want: " << wl;
  }
}

// A memo long enough to take several blocks of any memo file.
std::string longMemo() {
  // Thirty lines of 47 or 48 characters make 9 * 47 + 21 * 48 = 1431 bytes in Windows-1250, which
  // is three of dBase III's 512-byte memo blocks. The text ends with a line break, so a reader
  // that trims the end of a memo would not match it.
  std::string s;
  for (int i = 1; i <= 30; ++i) s += "Řádek " + std::to_string(i) + ": účetní doklad – příliš žluťoučký kůň\r\n";
  return s;
}

// ---- the engine writes, dbfread reads ---------------------------------------

// Fails the test, naming the Debian package, when dbfread cannot be run.
void requireDbfread(const std::filesystem::path& work) {
  // A failed ASSERT returns from this function only. Callers therefore wrap the call in
  // ASSERT_NO_FATAL_FAILURE, without which the test would go on and run the script anyway.
  ASSERT_TRUE(std::filesystem::exists(kPython))
      << kPython << " is missing: install the Debian packages python3 and python3-dbfread (scripts/setup)";
  test::ShellOutcome r = test::runShell(std::string(kPython) + " -c 'import dbfread'", work);
  ASSERT_EQ(r.status, 0) << "dbfread cannot be imported by " << kPython
                         << ": install the Debian package python3-dbfread (scripts/setup)\n"
                         << r.err;
}

// What dbfread sees in the table, in read_dbf.py's line form.
std::string dbfread(const std::filesystem::path& table, const std::filesystem::path& work) {
  // Both paths are quoted for the shell, so blanks or special characters in the source or
  // temporary directory don't break the command.
  test::ShellOutcome r = test::runShell(
      std::string(kPython) + " " + test::shellQuoted((kScripts / "read_dbf.py").string()) + " " +
          test::shellQuoted(table.string()),
      work);
  // EXPECT and not ASSERT, because an ASSERT needs a function that returns void. After a failure
  // the output printed so far is still returned and compared.
  EXPECT_EQ(r.status, 0) << "read_dbf.py failed on " << table << ":\n" << r.err;
  return r.out;
}

// Gives each test its own pair of temporary directories, and makes sure before the test that
// dbfread can be run.
class DbfreadReadsEngineTables : public ::testing::Test {
 protected:
  // googletest doesn't run the body of a test whose SetUp failed fatally, so the tests here can
  // rely on dbfread being there.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(requireDbfread(work.path())); }
  // The leading :: is needed: inside the class the plain name finds this one-argument member,
  // which hides the free function.
  std::string dbfread(const std::filesystem::path& table) { return ::dbfread(table, work.path()); }

  test::TempDir work;  // the script's error output
  test::TempDir dir;   // the tables
};

TEST_F(DbfreadReadsEngineTables, PlainTable) {
  {
    // The inner block ends the workspace before dbfread opens the file, so what is compared is
    // what reached the disk.
    Workspace ws(sessionOptions());
    Table& t = ws.create(dir / "plain.dbf", {{"nazev", FieldType::Character, 40},
                                             {"castka", FieldType::Numeric, 16, 2},
                                             {"datum", FieldType::Date},
                                             {"plati", FieldType::Logical},
                                             {"kusy", FieldType::Numeric, 6, 0}});
    // With only character, numeric, date and logical fields the engine writes the plain version
    // 0x03. A memo field makes it 0xF5 and integer, date-time or currency fields 0x30, as the next
    // two tests check.
    ASSERT_EQ(t.structure().version(), 0x03);
    t.appendBlank();
    t.set("nazev", kFox);
    // Units are counted in the last decimal place: -123456789 with 2 places is -1234567.89.
    t.set("castka", Decimal::fromUnits(-123456789, 2));
    t.set("datum", Date::ymd(2024, 2, 29));
    t.set("plati", true);
    t.set("kusy", 42);
    t.appendBlank();
    t.set("nazev", "ŽLUŤOUČKÝ KŮŇ");
    // 9876543210123.45 takes 16 characters with its point, the full width of the field. The -99999
    // set next fills its 6 the same way, so one character less room would lose a digit.
    t.set("castka", Decimal::fromUnits(987654321012345, 2));
    t.set("kusy", -99999);
    t.appendBlank();
    t.set("nazev", "smazaný řádek");
    t.set("castka", Decimal::fromUnits(1, 2));
    t.set("datum", Date::ymd(1999, 12, 31));
    t.set("plati", true);
    t.set("kusy", 1);
    // Deleting only marks the row. It stays in the file, and the header's count below is 4 with it
    // included.
    t.deleteRow();
    t.appendBlank();  // left blank
    ASSERT_TRUE(t.commit());
  }
  // Deleted rows come after the live ones in this output, so the third row is expected last,
  // behind the blank fourth. In a blank row numbers are expected as zero with the field's
  // decimals, the logical as F and the date as null.
  expectLines(
      dbfread(dir / "plain.dbf"),
      "table 0x03 cp1250 4 2025-01-31\n"
      "field NAZEV C 40 0\n"
      "field CASTKA N 16 2\n"
      "field DATUM D 8 0\n"
      "field PLATI L 1 0\n"
      "field KUSY N 6 0\n"
      "live\tNAZEV=\"Příliš žluťoučký kůň úpěl ďábelské ódy\"\tCASTKA=-1234567.89\tDATUM=2024-02-29\tPLATI=T\tKUSY=42\n"
      "live\tNAZEV=\"ŽLUŤOUČKÝ KŮŇ\"\tCASTKA=9876543210123.45\tDATUM=null\tPLATI=F\tKUSY=-99999\n"
      "live\tNAZEV=\"\"\tCASTKA=0.00\tDATUM=null\tPLATI=F\tKUSY=0\n"
      "deleted\tNAZEV=\"smazaný řádek\"\tCASTKA=0.01\tDATUM=1999-12-31\tPLATI=T\tKUSY=1\n");
}

TEST_F(DbfreadReadsEngineTables, FoxProTableWithMemo) {
  // Holds a lone line feed as well as a CR LF pair; both must come back as they were set, with
  // neither turned into the other.
  const std::string memo1 = "První řádek\nDruhý: ďábelské ódy\r\nTřetí – poslední";
  {
    Workspace ws(sessionOptions());
    Table& t = ws.create(dir / "memo.dbf", {{"kod", FieldType::Character, 6},
                                            {"popis", FieldType::Character, 40},
                                            {"pozn", FieldType::Memo},
                                            {"castka", FieldType::Numeric, 12, 2},
                                            {"datum", FieldType::Date}});
    ASSERT_EQ(t.structure().version(), 0xF5);
    t.appendBlank();
    t.set("kod", "FA001");
    t.set("popis", kFox);
    t.set("pozn", memo1);
    t.set("castka", Decimal::fromUnits(-1500050, 2));
    t.set("datum", Date::ymd(2024, 1, 15));
    t.appendBlank();
    // Sets neither memo, amount nor date. The memo must then read as null, not as an empty text.
    t.set("kod", "FA002");
    t.set("popis", "Bez poznámky");
    t.appendBlank();
    t.set("kod", "FA003");
    t.set("popis", "Dlouhá poznámka");
    // This text is committed first and replaced afterwards, so the expected lines hold only the
    // long memo. A record still pointing to the first blocks would show the short one.
    t.set("pozn", "původní text");
    // 123456789.12 is 12 characters long and fills the field exactly.
    t.set("castka", Decimal::fromUnits(12345678912, 2));
    t.set("datum", Date::ymd(2023, 12, 31));
    t.appendBlank();
    t.set("kod", "FA004");
    t.set("popis", "Stornováno");
    t.set("pozn", "zrušeno – ř");
    t.set("castka", Decimal(1));
    t.deleteRow();
    ASSERT_TRUE(t.commit());
    // A changed memo goes to new blocks; the record must point to them.
    ASSERT_TRUE(t.go(3));
    t.set("pozn", longMemo());
    ASSERT_TRUE(t.commit());
  }
  // The expected memo texts go through the same escaping as the script's output, so the line
  // breaks inside them don't split the rows.
  expectLines(dbfread(dir / "memo.dbf"),
              "table 0xf5 cp1250 4 2025-01-31\n"
              "field KOD C 6 0\n"
              "field POPIS C 40 0\n"
              "field POZN M 10 0\n"
              "field CASTKA N 12 2\n"
              "field DATUM D 8 0\n"
              "live\tKOD=\"FA001\"\tPOPIS=\"Příliš žluťoučký kůň úpěl ďábelské ódy\"\tPOZN=" +
                  json(memo1) +
                  "\tCASTKA=-15000.50\tDATUM=2024-01-15\n"
                  "live\tKOD=\"FA002\"\tPOPIS=\"Bez poznámky\"\tPOZN=null\tCASTKA=0.00\tDATUM=null\n"
                  "live\tKOD=\"FA003\"\tPOPIS=\"Dlouhá poznámka\"\tPOZN=" +
                  json(longMemo()) +
                  "\tCASTKA=123456789.12\tDATUM=2023-12-31\n"
                  "deleted\tKOD=\"FA004\"\tPOPIS=\"Stornováno\"\tPOZN=\"zrušeno – ř\"\tCASTKA=1.00\tDATUM=null\n");
}

TEST_F(DbfreadReadsEngineTables, VisualTableWithBinaryFields) {
  {
    Workspace ws(sessionOptions());
    Table& t = ws.create(dir / "visual.dbf", {{"id", FieldType::Integer},
                                              {"nazev", FieldType::Character, 40},
                                              {"kdy", FieldType::DateTime},
                                              {"cena", FieldType::Currency},
                                              {"castka", FieldType::Numeric, 14, 2},
                                              {"datum", FieldType::Date},
                                              {"plati", FieldType::Logical},
                                              {"pozn", FieldType::Memo}});
    ASSERT_EQ(t.structure().version(), 0x30);
    t.appendBlank();
    t.set("id", 1);
    t.set("nazev", kFox);
    // The 250 milliseconds must survive, as the script prints date-times to three decimals of a
    // second.
    t.set("kdy", DateTime(Date::ymd(2024, 3, 1), 13, 45, 10, 250));
    t.set("cena", Decimal::fromUnits(-12345678901, 4));
    t.set("castka", Decimal::fromUnits(-9876543, 2));
    t.set("datum", Date::ymd(2024, 2, 29));
    t.set("plati", true);
    t.set("pozn", "Poznámka\nřádek 2 – ďábelské ódy");
    t.appendBlank();
    // The smallest 32-bit integer. The LL is there because 2147483648, before the minus is
    // applied, doesn't fit a 32-bit int.
    t.set("id", -2147483648LL);
    t.set("nazev", "Šťastné číslo");
    // The largest 64-bit integer, with four decimals 922337203685477.5807, the top of the currency
    // range. A detour through floating point would change its last digits.
    t.set("cena", Decimal::fromUnits(9223372036854775807LL, 4));
    t.appendBlank();
    t.set("id", 2147483647);
    t.set("nazev", "Smazáno");
    // The last millisecond of a day: rounding to whole seconds would carry it over to 2000-01-01.
    t.set("kdy", DateTime(Date::ymd(1999, 12, 31), 23, 59, 59, 999));
    t.set("cena", Decimal::fromUnits(1, 4));
    t.set("castka", Decimal::fromUnits(1, 2));
    t.set("datum", Date::ymd(2000, 1, 1));
    t.set("plati", true);
    t.set("pozn", "x");
    t.deleteRow();
    ASSERT_TRUE(t.commit());
  }
  // The memo field is 4 bytes wide here and 10 in the 0xF5 table: this version keeps the memo's
  // block number as a binary integer, the older one as text digits.
  expectLines(dbfread(dir / "visual.dbf"),
              "table 0x30 cp1250 3 2025-01-31\n"
              "field ID I 4 0\n"
              "field NAZEV C 40 0\n"
              "field KDY T 8 0\n"
              "field CENA Y 8 4\n"
              "field CASTKA N 14 2\n"
              "field DATUM D 8 0\n"
              "field PLATI L 1 0\n"
              "field POZN M 4 0\n"
              "live\tID=1\tNAZEV=\"Příliš žluťoučký kůň úpěl ďábelské ódy\"\tKDY=2024-03-01T13:45:10.250"
              "\tCENA=-1234567.8901\tCASTKA=-98765.43\tDATUM=2024-02-29\tPLATI=T"
              "\tPOZN=\"Poznámka\\nřádek 2 – ďábelské ódy\"\n"
              "live\tID=-2147483648\tNAZEV=\"Šťastné číslo\"\tKDY=null\tCENA=922337203685477.5807"
              "\tCASTKA=0.00\tDATUM=null\tPLATI=F\tPOZN=null\n"
              "deleted\tID=2147483647\tNAZEV=\"Smazáno\"\tKDY=1999-12-31T23:59:59.999\tCENA=0.0001"
              "\tCASTKA=0.01\tDATUM=2000-01-01\tPLATI=T\tPOZN=\"x\"\n");
}

// ---- other programs write, the engine reads -----------------------------------

std::string show(const Value& v) {
  // Used for failure messages only. The kinds are tested one by one and whatever is left is taken
  // for a date-time, so another kind of value would need its own test before that point.
  if (v.isNull()) return "(none)";
  if (v.isText()) return json(v.text());
  if (v.isNumber()) return v.number().toString();
  if (v.isLogical()) return v.logical() ? "T" : "F";
  if (v.isDate()) return v.date().isEmpty() ? "(empty date)" : v.date().toField();
  const DateTime t = v.dateTime();
  if (t.isEmpty()) return "(empty date-time)";
  // The time is shown as milliseconds since midnight: 13:45:10.250 gives 49510250 ms.
  return t.date().toField() + " " + std::to_string(t.msOfDay()) + " ms";
}

// One row as it should be read. The names must cover each field the table shows, since expectRows
// compares their number too.
struct Expected {
  bool deleted;
  std::vector<std::pair<std::string, Value>> values;  // memo fields: their text
};

// Every row of the table, deleted ones included, field by field.
void expectRows(Table& t, const std::vector<Expected>& rows) {
  // Deleted rows are part of the comparison, so they have to be visible. The setting stays on the
  // table afterwards; a caller that wants them hidden must set it back.
  t.setHideDeleted(false);
  // This has to stop the function on a mismatch, as the loop below relies on a record being there
  // for each expected row.
  ASSERT_EQ(t.recordCount(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto recno = static_cast<std::int64_t>(i + 1);
    ASSERT_TRUE(t.go(recno));
    EXPECT_EQ(t.isDeleted(), rows[i].deleted) << "row " << recno;
    // Without this check, a field that the expected list leaves out would go unnoticed, because
    // the loop looks up only the names listed.
    ASSERT_EQ(t.structure().defs().size(), rows[i].values.size());  // every field the program sees
    for (const auto& [name, want] : rows[i].values) {
      const Field& f = t.structure().field(t.field(name));
      // A memo has no fixed width, so its text is read by its own method and compared as it is,
      // without padding. A record without a memo is expected to give an empty text.
      if (f.type == FieldType::Memo) {
        EXPECT_EQ(t.memo(name), want.text()) << "row " << recno << " field " << name;
        continue;
      }
      // A character field is read at its full width with trailing blanks, so the expected text is
      // padded to match: "FA001" in a field of 8 is compared as "FA001" and three blanks.
      Value expected =
          f.type == FieldType::Character ? Value(text::padRight(want.text(), static_cast<std::size_t>(f.width))) : want;
      Value got = t.get(name);
      // Compared inside EXPECT_TRUE so that the message can print both values through show.
      EXPECT_TRUE(got == expected) << "row " << recno << " field " << name << ": got " << show(got) << ", want "
                                   << show(expected);
    }
  }
}

// Has Perl write a set of tables for each test, which the test then opens by name from dir.
class EngineReadsXBaseTables : public ::testing::Test {
 protected:
  // Every test gets freshly written tables, so one that changes them leaves the others theirs.
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kPerl))
        << kPerl << " is missing: install the Debian package perl (scripts/setup)";
    // Loads the module and runs the trivial program "1", so the exit status tells only whether the
    // module can be loaded.
    test::ShellOutcome r = test::runShell(std::string(kPerl) + " -MXBase -e 1", work.path());
    ASSERT_EQ(r.status, 0) << "Perl's XBase module is missing: install the Debian package libdbd-xbase-perl "
                              "(scripts/setup)\n"
                           << r.err;
    // Runs before each test body and must succeed first: the tests open files that this script
    // puts into dir.
    r = test::runShell(
        std::string(kPerl) + " " + test::shellQuoted((kScripts / "write_xbase.pl").string()) + " " +
            test::shellQuoted(dir.path().string()),
        work.path());
    ASSERT_EQ(r.status, 0) << "write_xbase.pl failed:\n" << r.err;
  }

  Table& open(Workspace& ws, const std::string& name) {
    OpenMode mode;
    mode.codePage = text::CodePage::Windows1250;  // other writers may leave the mark out
    return ws.open(dir / name, {}, mode);
  }

  test::TempDir work;  // the scripts' error output
  test::TempDir dir;   // the tables
};

TEST_F(EngineReadsXBaseTables, PlainDBase3Table) {
  Workspace ws;
  Table& t = open(ws, "plain.dbf");
  EXPECT_EQ(t.structure().version(), 0x03);
  // Must be the code page passed at opening; with another one the accented letters below would be
  // read as different characters.
  EXPECT_EQ(t.storage().codePage(), text::CodePage::Windows1250);
  // In the last row, the blank number fields are expected to equal a default Decimal, the blank
  // date an empty Date and the unknown logical false, none of them null.
  expectRows(
      t, {
             {false,
              {{"nazev", kFox},
               {"castka", Decimal::fromUnits(-123456789, 2)},
               {"datum", Date::ymd(2024, 2, 29)},
               {"plati", true},
               {"kusy", 42}}},
             {false,
              {{"nazev", "ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY"},
               {"castka", Decimal::fromUnits(99999999999999, 2)},
               {"datum", Date()},
               {"plati", false},
               {"kusy", -7}}},
             {true,
              {{"nazev", "smazaná věta"},
               {"castka", Decimal::fromUnits(1, 2)},
               {"datum", Date::ymd(1999, 12, 31)},
               {"plati", true},
               {"kusy", 1}}},
             // XBase writes an unknown logical as '?' and an empty number as blanks.
             {false, {{"nazev", ""}, {"castka", Decimal()}, {"datum", Date()}, {"plati", false}, {"kusy", Decimal()}}},
         });
  // The deleted row stays out of sight by default.
  t.setHideDeleted(true);
  // Four records less the deleted one.
  EXPECT_EQ(t.countVisible(), 3u);
}

// The same four rows are expected from all three memo formats, so a difference between files
// points to the format and not to the data.
std::vector<Expected> memoRows() {
  return {
      {false,
       {{"kod", "FA001"},
        {"popis", "Faktura – dodávka"},
        {"pozn", "První řádek\nDruhý řádek: ďábelské ódy\r\nTřetí"},
        {"castka", Decimal::fromUnits(-1500050, 2)},
        {"datum", Date::ymd(2024, 1, 15)}}},
      {false, {{"kod", "FA002"}, {"popis", "Bez poznámky"}, {"pozn", ""}, {"castka", Decimal()}, {"datum", Date()}}},
      {false,
       {{"kod", "FA003"},
        {"popis", "Dlouhá poznámka"},
        {"pozn", longMemo()},
        {"castka", Decimal::fromUnits(12345678912, 2)},
        {"datum", Date::ymd(2023, 12, 31)}}},
      {true,
       {{"kod", "FA004"},
        {"popis", "Stornováno"},
        {"pozn", "zrušeno – ř"},
        {"castka", Decimal(1)},
        {"datum", Date::ymd(2024, 3, 1)}}},
  };
}

TEST_F(EngineReadsXBaseTables, MemoTables) {
  struct Case {
    const char* file;
    std::uint8_t version;
  };
  // The first byte tells the formats apart: 0x83 is dBase III and 0x8B dBase IV, both with a .dbt
  // memo file, and 0xF5 is FoxPro with an .fpt file.
  for (const Case& c : {Case{"memo3.dbf", 0x83}, Case{"memo4.dbf", 0x8B}, Case{"memofox.dbf", 0xF5}}) {
    // Adds the file's name to any failure inside the loop, as the messages of expectRows name only
    // rows and fields.
    SCOPED_TRACE(c.file);
    Workspace ws;
    Table& t = open(ws, c.file);
    EXPECT_EQ(t.structure().version(), c.version);
    // A fatal failure in here leaves only expectRows, so the remaining files are still checked.
    expectRows(t, memoRows());
  }
}

TEST_F(EngineReadsXBaseTables, VisualTableWithBinaryFields) {
  Workspace ws;
  Table& t = open(ws, "visual.dbf");
  // The rows below hold both ends of the 32-bit range, the last second of a day and a midnight.
  // Midnight has a time part of zero and must still be read as a date-time, not as an empty one.
  EXPECT_EQ(t.structure().version(), 0x30);
  // XBase writes date-times from whole seconds and gets negative currency
  // wrong, so the table holds neither fractions of a second nor negative prices.
  expectRows(t, {
                    {false,
                     {{"id", 1},
                      {"nazev", "Účet 311 – odběratelé"},
                      {"kdy", DateTime(Date::ymd(2024, 3, 1), 13, 45, 10)},
                      {"cena", Decimal::fromUnits(12345678, 4)},
                      {"castka", Decimal::fromUnits(-9876543, 2)},
                      {"datum", Date::ymd(2024, 2, 29)},
                      {"plati", true}}},
                    {false,
                     {{"id", -2147483648LL},
                      {"nazev", "Šťastné číslo"},
                      {"kdy", DateTime(Date::ymd(1999, 12, 31), 23, 59, 59)},
                      {"cena", Decimal()},
                      {"castka", Decimal()},
                      {"datum", Date()},
                      {"plati", false}}},
                    {true,
                     {{"id", 2147483647},
                      {"nazev", "Smazáno"},
                      {"kdy", DateTime(Date::ymd(2000, 1, 1), 0, 0, 0)},
                      {"cena", Decimal::fromUnits(999999999999, 4)},
                      {"castka", Decimal(1)},
                      {"datum", Date::ymd(2000, 1, 1)},
                      {"plati", true}}},
                });
}

TEST_F(EngineReadsXBaseTables, ChangesToAFoxProTableAreReadByDbfread) {
  // SetUp has checked only Perl, and this test reads the result with dbfread.
  ASSERT_NO_FATAL_FAILURE(requireDbfread(work.path()));
  {
    Workspace ws(sessionOptions());
    Table& t = open(ws, "memofox.dbf");
    // Record 2 has no memo yet, so the edit has to add blocks to a memo file that XBase made and
    // store their number in the record.
    ASSERT_TRUE(t.go(2));
    t.set("pozn", "doplněno – ř\nnový řádek");
    t.set("castka", Decimal::fromUnits(-99, 2));
    t.appendBlank();
    t.set("kod", "FA005");
    t.set("popis", "Přidáno programem");
    t.set("pozn", "Účtováno: 311/602");
    t.set("castka", Decimal::fromUnits(1234567899, 2));
    t.set("datum", Date::ymd(2024, 12, 31));
    // One commit writes both the changed record 2 and the new record 5.
    ASSERT_TRUE(t.commit());
  }
  // The field widths, 8 and 30, are those XBase wrote; the engine must keep them. The count has
  // gone from 4 to 5, and the date is the session clock's, since the commit rewrites the header.
  expectLines(
      dbfread(dir / "memofox.dbf", work.path()),
      "table 0xf5 cp1250 5 2025-01-31\n"
      "field KOD C 8 0\n"
      "field POPIS C 30 0\n"
      "field POZN M 10 0\n"
      "field CASTKA N 12 2\n"
      "field DATUM D 8 0\n"
      "live\tKOD=\"FA001\"\tPOPIS=\"Faktura – dodávka\"\tPOZN=\"První řádek\\nDruhý řádek: ďábelské ódy\\r\\nTřetí\""
      "\tCASTKA=-15000.50\tDATUM=2024-01-15\n"
      "live\tKOD=\"FA002\"\tPOPIS=\"Bez poznámky\"\tPOZN=\"doplněno – ř\\nnový řádek\"\tCASTKA=-0.99\tDATUM=null\n"
      "live\tKOD=\"FA003\"\tPOPIS=\"Dlouhá poznámka\"\tPOZN=" +
          json(longMemo()) +
          "\tCASTKA=123456789.12\tDATUM=2023-12-31\n"
          "live\tKOD=\"FA005\"\tPOPIS=\"Přidáno programem\"\tPOZN=\"Účtováno: 311/602\"\tCASTKA=12345678.99"
          "\tDATUM=2024-12-31\n"
          "deleted\tKOD=\"FA004\"\tPOPIS=\"Stornováno\"\tPOZN=\"zrušeno – ř\"\tCASTKA=1.00\tDATUM=2024-03-01\n");
}

// Tables of other dBase programs may carry filler after each record's fields.
// dbfread and Python's dbf module cannot read such tables; XBase can.
TEST(EngineWritesTablesWithFiller, RecordsKeepTheirLengthThroughAppendsUpdateAndPackAndXBaseReadsThem) {
  test::TempDir work, dir;
  test::ShellOutcome has = test::runShell(std::string(kPerl) + " -MXBase -e 1", work.path());
  ASSERT_EQ(has.status, 0) << "Perl's XBase module is missing: install the Debian package libdbd-xbase-perl "
                              "(scripts/setup)\n"
                           << has.err;
  const std::filesystem::path file = dir / "filler.dbf";
  {
    Workspace ws(sessionOptions());
    Table& t = ws.create(file, {{"kod", FieldType::Character, 6},
                                {"castka", FieldType::Numeric, 10, 2},
                                {"datum", FieldType::Date}});
    for (int i = 1; i <= 2; ++i) {
      t.appendBlank();
      t.set("kod", "P" + std::to_string(i));
      t.set("castka", Decimal::fromUnits(150 * i, 2));
      t.set("datum", Date::ymd(2024, 1, i));
    }
    // Must be written and closed here, as the file's bytes are taken straight from the disk next.
    ASSERT_TRUE(t.commit());
  }
  // As other dBase programs write it: two bytes of filler after each record's fields.
  auto slurp = [](const std::filesystem::path& p) {
    // Binary mode keeps the bytes as they are, so offsets into the string are offsets into the
    // file.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string bytes = slurp(file);
  // A dBase header keeps its own length in bytes 8 and 9 and the record length in bytes 10 and 11,
  // low byte first. The record length includes the deletion mark: 1 + 6 + 10 + 8 = 25 here.
  const std::size_t headerLen = readLe16(bytes.data() + 8), fieldsLen = readLe16(bytes.data() + 10);
  const std::size_t recLen = fieldsLen + 2;
  std::string padded = bytes.substr(0, headerLen);
  // Only the record length changes, from 25 to 27. The field descriptions stay, so the two extra
  // bytes belong to no field.
  writeLe16(padded.data() + 10, static_cast<std::uint16_t>(recLen));
  // The filler is "~~" and not blanks, so that the checks below can tell bytes that were kept from
  // bytes freshly written.
  for (std::size_t r = 0; r < 2; ++r) padded += bytes.substr(headerLen + r * fieldsLen, fieldsLen) + "~~";
  // The end-of-file mark that follows the last record; it is the single extra byte in the size
  // check below.
  padded.push_back(0x1A);
  // The unnamed stream is closed at the end of the statement, so the file is complete before the
  // engine opens it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << padded;

  std::vector<std::string> want = {"P1 1.50 20240101", "P2 3.00 20240102"};
  {
    Workspace ws(sessionOptions());
    Table& t = ws.open(file);
    for (int k = 1; k <= 100; ++k) {
      t.appendBlank();
      t.set("kod", "N" + std::to_string(k));
      t.set("castka", Decimal::fromUnits(k * 101, 2));
      // k % 28 runs from 0 to 27, so the day stays between 1 and 28 and is valid in February: k =
      // 28 gives the 1st, k = 100 the 17th.
      t.set("datum", Date::ymd(2024, 2, 1 + k % 28));
      want.push_back("N" + std::to_string(k) + " " + Decimal::fromUnits(k * 101, 2).toString(2) + " " +
                     Date::ymd(2024, 2, 1 + k % 28).toField());
    }
    ASSERT_TRUE(t.commit());
    // Updates a record that already had filler, while the rows above were appended; the two cases
    // are checked apart below.
    ASSERT_TRUE(t.go(1));
    t.set("castka", Decimal::fromUnits(-9999, 2));
    ASSERT_TRUE(t.commit());
    want[0] = "P1 -99.99 20240101";
  }
  bytes = slurp(file);
  // Two old and 100 new records of 27 bytes make 2754 bytes after the header, plus the end mark.
  // If the engine wrote 25-byte records, the size would be 204 bytes short.
  ASSERT_EQ(bytes.size(), headerLen + 102 * recLen + 1);
  EXPECT_EQ(readLe16(bytes.data() + 10), recLen);
  EXPECT_EQ(bytes.substr(headerLen + fieldsLen, 2), "~~");               // kept as read on the update
  EXPECT_EQ(bytes.substr(headerLen + 3 * recLen - 2, 2), "  ");         // an appended record's filler is blank

  // Opens the file in a new workspace on each call, so the rows come from the disk and not from an
  // earlier opening. Each row becomes a line such as "P1 1.50 20240101", the form XBase's output
  // is compared in.
  auto engineRows = [&] {
    std::vector<std::string> out;
    Workspace ws(sessionOptions());
    Table& t = ws.open(file);
    t.scan([&](Table& r) {
      out.push_back(std::string(text::trimRight(r.text("kod"))) + " " + r.number("castka").toString(2) + " " +
                    r.date("datum").toField());
    });
    return out;
  };
  auto xbaseRows = [&] {
    test::ShellOutcome r = test::runShell(std::string(kPerl) + " " +
                                              test::shellQuoted((kScripts / "read_xbase.pl").string()) + " " +
                                              test::shellQuoted(file.string()),
                                          work.path());
    EXPECT_EQ(r.status, 0) << "read_xbase.pl failed:\n" << r.err;
    std::vector<std::string> out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  EXPECT_EQ(engineRows(), want);
  EXPECT_EQ(xbaseRows(), want);

  {
    Workspace ws(sessionOptions());
    // No workspace holds the file any more at this point, so it can be opened for exclusive use.
    // No row is marked deleted, so pack must keep all 102, in the same order.
    ws.open(file, "filler", OpenMode{.exclusive = true}).pack();
  }
  // A pack that computed the record length from the fields alone would put 25 here and drop the
  // filler.
  EXPECT_EQ(readLe16(slurp(file).data() + 10), recLen);
  EXPECT_EQ(engineRows(), want);
  EXPECT_EQ(xbaseRows(), want);
}

// ---- Python's dbf module writes, the engine reads ---------------------------

TEST(EngineReadsPythonDbfTable, VisualTableWithMemoAndNullFlags) {
  test::TempDir work, dir;
  ASSERT_NO_FATAL_FAILURE(requireDbfread(work.path()));  // the same interpreter
  // -W ignore keeps Python's warnings out of the error output, which the failure message prints.
  test::ShellOutcome r = test::runShell(std::string(kPython) + " -W ignore -c 'import dbf'", work.path());
  ASSERT_EQ(r.status, 0) << "Python's dbf module cannot be imported by " << kPython
                         << ": install the Debian package python3-dbf (scripts/setup)\n"
                         << r.err;
  r = test::runShell(
      std::string(kPython) + " " + test::shellQuoted((kScripts / "write_pydbf.py").string()) + " " +
            test::shellQuoted(dir.path().string()),
      work.path());
  ASSERT_EQ(r.status, 0) << "write_pydbf.py failed:\n" << r.err;

  Workspace ws;
  OpenMode mode;
  mode.codePage = text::CodePage::Windows1250;
  Table& t = ws.open(dir / "visual.dbf", {}, mode);
  EXPECT_EQ(t.structure().version(), 0x30);
  EXPECT_FALSE(t.structure().has("_nullflags"));  // the null flags stay hidden
  // Each row lists ten fields, and expectRows compares that number with the table's, so a
  // null-flags field that became visible would fail there too.
  expectRows(t, {
                    {false,
                     {{"id", 1},
                      {"nazev", kFox},
                      {"kdy", DateTime(Date::ymd(2024, 3, 1), 13, 45, 10, 250)},
                      {"cena", Decimal::fromUnits(-12345678901, 4)},
                      {"castka", Decimal::fromUnits(-9876543, 2)},
                      {"datum", Date::ymd(2024, 2, 29)},
                      {"plati", true},
                      {"pozn", "Poznámka\nřádek 2 – ďábelské ódy"},
                      {"kurs", Decimal::fromUnits(25125, 3)},
                      {"pocet", 42}}},
                    {false,
                     {{"id", -2147483647},
                      {"nazev", "Šťastné číslo"},
                      {"kdy", DateTime(Date::ymd(1999, 12, 31), 23, 59, 59, 999)},
                      {"cena", Decimal::fromUnits(9223372036854775807LL, 4)},
                      {"castka", Decimal::fromUnits(99999999999, 2)},
                      {"datum", Date::ymd(2000, 1, 1)},
                      {"plati", false},
                      {"pozn", longMemo()},
                      {"kurs", Decimal::fromUnits(-5, 1)},
                      {"pocet", 0}}},
                    {true,
                     {{"id", 2147483646},
                      {"nazev", "Smazáno"},
                      {"kdy", DateTime(Date::ymd(2000, 1, 1), 0, 0, 0)},
                      {"cena", Decimal::fromUnits(1, 4)},
                      {"castka", Decimal::fromUnits(1, 2)},
                      {"datum", Date::ymd(1999, 12, 31)},
                      {"plati", true},
                      {"pozn", "zrušeno – ř"},
                      {"kurs", Decimal(1)},
                      {"pocet", -99999}}},
                });
}


// Another dBase program rewrites a record where it lies: the record count,
// the file's length and the engine's change counter stay as they were, and
// the header's date of change is today's already. The engine still shows
// the new row at its next read and seek, sums it, and an edit of it
// afterwards leaves it once in every order.
TEST(OutsideWriterInPlace, ARowChangedByAnotherProgramIsReadAndSoughtAnewAndAnEditLeavesItOnceInEveryOrder) {
  test::TempDir work, dir;
  test::ShellOutcome has = test::runShell(std::string(kPerl) + " -MXBase -e 1", work.path());
  ASSERT_EQ(has.status, 0) << "Perl's XBase module is missing: install the Debian package libdbd-xbase-perl "
                              "(scripts/setup)\n"
                           << has.err;
  const std::filesystem::path file = dir / "zmeny.dbf";
  createTableFile(file,
                  Structure::fromDefs({{"kod", FieldType::Character, 8},
                                       {"popis", FieldType::Character, 30},
                                       {"castka", FieldType::Numeric, 12, 2}}),
                  {});
  const char* const kCodes[] = {"A", "B", "C", "D", "E"};
  {
    Workspace ws;
    Table& t = ws.open(file);
    for (int i = 0; i < 5; ++i) {
      t.appendBlank();
      t.set("kod", kCodes[i]);
      t.set("popis", std::string("řádek ") + kCodes[i]);
      // The amounts are 10, 20, 30, 40 and 50, which gives the sum of 150 checked before the
      // change.
      t.set("castka", Decimal(10 * (i + 1)));
    }
    ASSERT_TRUE(t.commit());
  }
  // This workspace stays open to the end of the test, also while Perl writes to the file, so what
  // it already holds in memory can go out of date.
  Workspace ws;
  Table& t = ws.open(file);
  t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
  t.addTag(TagDef::onField(t.structure(), "castka", "castka"));
  // Switches to record order and moves through the table, so a caller must choose its order and
  // its row again afterwards.
  auto sum = [&] {
    Decimal total;
    t.setOrder("");
    t.scan([&](Table& r) { total = total + r.number("castka"); });
    return total;
  };
  // Everything read once, so every row and both tags are held by the opening.
  for (const char* order : {"kod", "castka"}) {
    t.setOrder(order);
    ASSERT_TRUE(t.goTop());
  }
  ASSERT_EQ(sum(), Decimal(150));
  // Leaves the opening standing on the very row that is about to change, with its old content
  // read.
  ASSERT_TRUE(t.go(3));
  ASSERT_EQ(t.text("kod"), "C       ");

  const auto before = std::filesystem::file_size(file);
  test::ShellOutcome r = test::runShell(std::string(kPerl) + " " +
                                            test::shellQuoted((kScripts / "change_xbase.pl").string()) + " " +
                                            test::shellQuoted(file.string()) + " 3 KOD=Ž CASTKA=999.5",
                                        work.path());
  ASSERT_EQ(r.status, 0) << "change_xbase.pl failed:\n" << r.err;
  // Shows that the change was made in place: the file's length gives the engine no hint of it.
  ASSERT_EQ(std::filesystem::file_size(file), before);

  // Going to the record it already stands on must read the row anew.
  ASSERT_TRUE(t.go(3));
  EXPECT_EQ(t.text("kod"), "Ž       ");
  EXPECT_EQ(t.number("castka"), Decimal::fromUnits(9995, 1));
  // 150 less the old 30 plus the new 999.5 is 1119.5. A sum taken from rows held in memory would
  // still be 150.
  EXPECT_EQ(sum(), Decimal::fromUnits(11195, 1));
  t.setOrder("kod");
  EXPECT_TRUE(t.seek("Ž"));
  EXPECT_EQ(t.recno(), 3);
  // The new key must be found and the old one must be gone as well; an entry left under "C" would
  // lead to a row that no longer has that code.
  EXPECT_FALSE(t.seek("C"));
  t.setOrder("castka");
  EXPECT_TRUE(t.seek(Value(Decimal::fromUnits(9995, 1))));
  EXPECT_EQ(t.recno(), 3);
  EXPECT_FALSE(t.seek(Value(Decimal(30))));

  // The edit goes over the row as the other program left it: no conflict.
  t.setOrder("kod");
  ASSERT_TRUE(t.seek("Ž"));
  // Only the code and the description are set. The amount is left alone and must stay at the 999.5
  // that Perl wrote.
  t.set("kod", "CC");
  t.set("popis", "opraveno");
  ASSERT_TRUE(t.commit());
  // The empty name is record order, the other two go through the tags.
  for (const char* order : {"", "kod", "castka"}) {
    t.setOrder(order);
    std::vector<std::int64_t> rows;
    t.scan([&](Table& x) { rows.push_back(x.recno()); });
    // Record 3 has been under "C", "Ž" and now "CC". A key left behind from an earlier state would
    // list it twice, a lost one not at all.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 3), 1) << "order '" << order << "'";
    EXPECT_EQ(rows.size(), 5u) << "order '" << order << "'";
  }
  t.setOrder("kod");
  std::string keys;
  t.scan([&](Table& x) { keys += std::string(text::trim(x.text("kod"))) + " "; });
  // "CC" sorts between "B" and "D", so the row has moved back from the end, where "Ž" had put it.
  EXPECT_EQ(keys, "A B CC D E ");
  // A second workspace reads the row from the file, independent of what the first one holds. It
  // must find the engine's description and Perl's amount side by side.
  Workspace other;
  Table& fresh = other.open(file);
  ASSERT_TRUE(fresh.go(3));
  EXPECT_EQ(fresh.text("popis"), "opraveno                      ");
  EXPECT_EQ(fresh.number("castka"), Decimal::fromUnits(9995, 1));
}

}  // namespace

// The import of the log book from the MS-DOS edition, over tables written by
// Python's dbf module in code page 895 (marked, or without a mark) and in
// 1250: the conversion of exactly the imported rows, the plates refused,
// the kinds renamed, the keys, and the import stored as one unit whatever
// fails on the way.

#include "logbook/dos_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "logbook_firm.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::logbook;
namespace fs = std::filesystem;

namespace {

// Built from the source directory given at compile time, so the script is found whatever directory
// the test runs in.
const fs::path kScript = fs::path(OBRATIN_SOURCE_DIR) / "tests/logbook/fixtures/write_dos_tables.py";
const std::string kFox = "Příliš žluťoučký kůň";

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty string rather than a failure.
std::string bytesOf(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Overwrites what a row of a table file holds in a field with `bytes`
// (right-aligned, as a number is stored), as a foreign writer leaves it.
void spoil(const fs::path& file, int row, const std::string& field, const std::string& bytes) {
  std::string b = bytesOf(file);
  ASSERT_GT(b.size(), 32u);
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(b[at]); };
  // Both lengths are stored low byte first: bytes 0x61 0x01 mean 0x161 = 353. The unsigned char in
  // the lambda matters here, since a plain char above 0x7F could extend its sign and ruin the sum.
  const std::size_t header = byte(8) | byte(9) << 8, record = byte(10) | byte(11) << 8;
  std::size_t offset = 1;  // the deletion mark
  // Field descriptors are 32 bytes each from offset 32, with the name in the first 11 bytes and
  // the width in byte 16; a carriage return ends the list. The widths passed on the way add up to
  // the field's offset within the record.
  for (std::size_t at = 32; at + 32 <= header && b[at] != '\r'; at += 32) {
    const std::string name(b.data() + at, strnlen(b.data() + at, 11));
    const std::size_t width = byte(at + 16);
    if (text::equalNoCase(name, field)) {
      // A longer value would make the unsigned subtraction below wrap around, and the padding
      // string would be enormous.
      ASSERT_LE(bytes.size(), width);
      // For "x.5" in spotreba (width 5) of row 1 in the plain auta table, the record is 1 + 9 + 5
      // = 15 bytes and the field starts at 1 + 9 = 10, so "  x.5" lands at header + 15 + 10. The
      // file keeps its length, and so the header stays right.
      b.replace(header + row * record + offset, width, std::string(width - bytes.size(), ' ') + bytes);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << b;
      return;
    }
    offset += width;
  }
  FAIL() << field << " is no field of " << file;
}

// A field of every live row of a table file as the file stores it.
std::vector<std::string> rawValues(const fs::path& file, const std::string& field) {
  // A workspace of its own reads the file, so the position and pending changes of the firm's open
  // tables play no part in the result.
  db::Workspace ws;
  db::Table& t = ws.open(file, "r");
  std::vector<std::string> out;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(t.row().raw(t.field(field)));
  return out;
}

// Each test gets a fresh firm, whose tables are the target, and a fresh source folder. A test
// fills the folder first, queues the dialogs it expects, then calls import() and compares what the
// firm's files hold.
class LogbookDosImport : public ::testing::Test {
 protected:
  // Writes the MS-DOS tables with the code-page mark into `source`.
  void writeSource(int mark, bool vehiclesOnly = false) {
    // The mark travels in decimal, so 0x68 reaches the script as 104. Both paths are quoted
    // because the command goes through a shell.
    const test::ShellOutcome r =
        test::runShell("/usr/bin/python3 -W ignore " + test::shellQuoted(kScript.string()) + " " +
                           test::shellQuoted(source.path().string()) + " " + std::to_string(mark) +
                           (vehiclesOnly ? " auta-only" : ""),
                       source.path());
    ASSERT_EQ(r.status, 0) << "install python3-dbf (scripts/setup): " << r.err;
  }
  // Queues one folder answer for each call, which the import takes when it asks for the folder.
  // The result alone does not prove that rows were stored: it is true even when the store fails,
  // so tests must look at the files too.
  bool import() {
    firm.dialogs.fileAnswers.push_back(source.path().string());
    return kjimprt(firm.s);
  }
  // The three target files as they are on disk; the header's reserved
  // bytes 12 to 27 aside, where the engine leaves the mark of a commit that
  // was taken back until the table's next change.
  std::vector<std::string> targets() {
    std::vector<std::string> out;
    for (const char* alias : {"auta", "jizdy", "ceny"}) {
      std::string bytes = bytesOf(firm.file(alias));
      // The size check keeps the fill inside the string when a file is missing or shorter than its
      // header.
      if (bytes.size() > 28) std::fill(bytes.begin() + 12, bytes.begin() + 28, '\0');
      out.push_back(std::move(bytes));
    }
    return out;
  }
  // The MS-DOS tables as plain tables of this program: two vehicles, two
  // trips (the first with `tripKey`, the second without a key), one rate.
  void writePlainSource(long long tripKey) {
    using db::FieldType;
    db::Workspace ws;
    db::Table& a = ws.create(source / "auta.dbf", {{"spz", FieldType::Character, 9}, {"spotreba", FieldType::Numeric, 5, 2}});
    for (const char* plate : {"1AB2345", "2CD3456"}) {
      a.appendBlank();
      a.set("spz", db::Value(std::string(plate)));
      a.set("spotreba", db::Value(Decimal::parse("6.5").value()));
    }
    db::Table& j = ws.create(source / "jizdy.dbf", {{"spz", FieldType::Character, 9},
                                                   {"misto", FieldType::Character, 57},
                                                   {"ujeto", FieldType::Numeric, 10},
                                                   {"uniklic", FieldType::Numeric, 10}});
    // Key 0 stands for no key, so a tripKey of 0 leaves both trips keyless. The LL suffix gives
    // both pairs the same type, which the braced list needs.
    for (auto [route, key] : {std::pair{"Brno - Praha", tripKey}, std::pair{"Praha - Brno", 0LL}}) {
      j.appendBlank();
      j.set("spz", db::Value(std::string("1AB2345")));
      j.set("misto", db::Value(std::string(route)));
      j.set("ujeto", db::Value(Decimal(200)));
      j.set("uniklic", db::Value(Decimal(key)));
    }
    db::Table& c = ws.create(source / "ceny.dbf", {{"palivo", FieldType::Character, 10},
                                                  {"datum", FieldType::Date},
                                                  {"nova_cena", FieldType::Numeric, 10, 2}});
    c.appendBlank();
    c.set("palivo", db::Value(std::string("OSOBNI")));
    c.set("datum", db::Value(Date::ymd(1999, 1, 1)));
    c.set("nova_cena", db::Value(Decimal::parse("3.80").value()));
    // The import reads these tables from disk through its own opening, so the rows must be written
    // before this method returns.
    for (db::Table* t : {&a, &j, &c}) ASSERT_TRUE(t->commit().ok);
  }
  // Nothing of the import waits in the open tables, and another user may
  // lock each file.
  void expectNothingHeld() {
    for (const char* alias : {"auta", "jizdy", "ceny"}) {
      SCOPED_TRACE(alias);
      EXPECT_FALSE(firm.t(alias).hasChanges());
      EXPECT_FALSE(firm.t(alias).fileLocked());
      db::Workspace other;
      // With no waiting time, a lock still held by the firm fails the next check at once.
      other.setLockTimeout(std::chrono::milliseconds(0));
      EXPECT_TRUE(other.open(firm.file(alias), "other").lockFile());
    }
  }
  void expectError(const std::string& text) {
    firm.dialogs.expect(text, Icon::Warning, {kOk}, kOk, kImportErrorTitle);
  }

  test::LogbookFirm firm;
  test::TempDir source;
};

TEST_F(LogbookDosImport, TextsOfCodePage895ArriveAsCzechLettersMarkedOrNot) {
  // The same expectations run for the marked and the unmarked tables, so a missing mark must lead
  // to the same conversion as 0x68.
  for (int mark : {0x68, 0}) {
    SCOPED_TRACE(mark);
    // The second pass needs empty tables; in the fixture's firm the plates of the first pass would
    // be refused.
    test::LogbookFirm target;
    fs::remove_all(source.path());
    fs::create_directories(source.path());
    writeSource(mark);
    target.dialogs.fileAnswers.push_back(source.path().string());
    // A trip of a reconstruction under review is there already.
    target.add("jizdy", {{"spz", "9ZZ9999"}, {"misto", "Brno"}, {"misto1", "Servis"}, {"uniklic", 0}});
    // Key 7 is the highest one present, so the keyless source trip must get 7 + 1 = 8, while the
    // source's own key 5 stays although it is lower.
    target.add("jizdy", {{"spz", "9ZZ9999"}, {"uniklic", 7}});
    EXPECT_TRUE(kjimprt(target.s));
    EXPECT_EQ(target.stored("auta", "spz"), (std::vector<std::string>{"Příliš", "1ab2345"}));
    EXPECT_EQ(target.stored("auta", "uniklic"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(target.stored("jizdy", "misto"), (std::vector<std::string>{"Brno", "", kFox, "Brno - Praha"}));
    EXPECT_EQ(target.stored("jizdy", "misto1"), (std::vector<std::string>{"Servis", "", "", ""}));
    EXPECT_EQ(target.stored("jizdy", "spz"), (std::vector<std::string>{"9ZZ9999", "9ZZ9999", "Příliš", "1AB2345"}));
    EXPECT_EQ(target.stored("jizdy", "uniklic"), (std::vector<std::string>{"0", "7", "5", "8"}))
        << "a source key is kept (its route converted), a keyless source trip numbered after the highest";
    EXPECT_EQ(target.stored("ceny", "nahrada"), (std::vector<std::string>{"Osobní", "Nákladní"}));
  }
}

TEST_F(LogbookDosImport, ATableMarked1250ArrivesUnconverted) {
  writeSource(200);
  EXPECT_TRUE(import());
  EXPECT_EQ(firm.stored("jizdy", "misto"), (std::vector<std::string>{kFox, "Brno - Praha"}));
}

TEST_F(LogbookDosImport, ASecondImportIsRefusedAtThePlatesAndChangesNothing) {
  writeSource(0x68);
  firm.add("ceny", {{"nahrada", "JEDNOSTOPE"}, {"datum", Date::ymd(1998, 1, 1)}});
  ASSERT_TRUE(import());
  EXPECT_EQ(firm.stored("ceny", "nahrada"), (std::vector<std::string>{"Jednostopé", "Osobní", "Nákladní"}))
      << "a row already there is renamed too";
  // Taken after the first import, so the comparison covers the imported rows as well.
  const auto before = targets();
  expectError("Auta s těmito SPZ již existují:\n\n      - Příliš\n      - 1ab2345\n\nNelze pokračovat v importu!");
  EXPECT_FALSE(import());
  EXPECT_EQ(targets(), before);
}

TEST_F(LogbookDosImport, TwelvePlatesPresentListTenAndNothingIsImported) {
  {
    db::Workspace ws;
    db::Table& t = ws.create(source / "AUTA.DBF", {{"spz", db::FieldType::Character, 9}});
    for (int i = 1; i <= 12; ++i) {
      t.appendBlank();
      // The third plate differs from the firm's only in case: it must still count as present, and
      // the message must show it as the source spells it.
      t.set("spz", db::Value((i == 3 ? "1ab000" : "1AB000") + std::to_string(i)));
      firm.add("auta", {{"spz", "1AB000" + std::to_string(i)}, {"uniklic", i}});
    }
    ASSERT_TRUE(t.commit().ok);
  }
  const auto before = targets();
  std::string text = "Auta s těmito SPZ již existují:\n\n";
  // Only the first ten of the twelve plates are listed; the line about the continuation then takes
  // the place of the empty line that ends a shorter list.
  for (int i = 1; i <= 10; ++i) text += std::string("      - ") + (i == 3 ? "1ab000" : "1AB000") + std::to_string(i) + "\n";
  expectError(text + "...seznam pokračuje dále\nNelze pokračovat v importu!");
  EXPECT_FALSE(import());
  EXPECT_EQ(targets(), before);
}

TEST_F(LogbookDosImport, VehiclesAloneAFolderWithoutThemAndAbandonedChoices) {
  // The source folder is still empty here, which brings the notice instead of an error.
  EXPECT_FALSE(import());
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kNoLogBookFiles}));
  firm.dialogs.fileAnswers.push_back(std::nullopt);
  EXPECT_FALSE(kjimprt(firm.s));
  EXPECT_EQ(firm.dialogs.fileTitles.back(), kDosImportTitle);
  EXPECT_EQ(firm.dialogs.fileStartDirs.back(), firm.dir.path().string()) << "the installation root";
  writeSource(0x68, true);
  EXPECT_TRUE(import());
  EXPECT_EQ(firm.stored("auta", "benzin"), (std::vector<std::string>{"Nafta", "Natural 95"}));
  EXPECT_EQ(firm.stored("auta", "nahrada"), (std::vector<std::string>{"4.2", "0"}));
  EXPECT_EQ(firm.rowsInFile("jizdy"), 0u);
  EXPECT_EQ(firm.rowsInFile("ceny"), 0u);
}

TEST_F(LogbookDosImport, AnUnreadableOrShortSourceIsNamedAndNothingIsImported) {
  writeSource(0x68);
  const auto before = targets();
  fs::remove(source / "jizdy.dbf");
  std::ofstream(source / "jizdy.dbf") << "jízdy z roku 1999\n";
  expectError("Soubor jizdy.dbf není čitelná tabulka.\nNelze pokračovat v importu!");
  EXPECT_FALSE(import());
  EXPECT_EQ(targets(), before);
  // Without the unreadable file the import gets as far as ceny.dbf; a missing trips table is no
  // error in itself.
  fs::remove(source / "jizdy.dbf");
  fs::remove(source / "ceny.dbf");
  {
    db::Workspace ws;
    // Two fields instead of the three needed. The vehicles beside it are sound, yet they must not
    // be stored either.
    ws.create(source / "ceny.dbf", {{"palivo", db::FieldType::Character, 10}, {"datum", db::FieldType::Date}});
  }
  expectError("Soubor ceny.dbf nemá potřebné tři položky.\nNelze pokračovat v importu!");
  EXPECT_FALSE(import());
  EXPECT_EQ(targets(), before);
}

TEST_F(LogbookDosImport, AFailedWriteOfTheTripsLeavesAllThreeAndTheFolderImportsLater) {
  writeSource(0x68);
  const auto before = targets();
  const std::string tripsFile = firm.t("jizdy").fileName();
  bool failing = true;
  // Fails only writes to the trips file, so the other two tables meet no error of their own and
  // must still be taken back.
  firm.io = [&](db::IoPoint p, const std::string& path) {
    if (failing && p == db::IoPoint::Write && path == tripsFile)
      throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  firm.dialogs.expectStarting("Není možné uložit soubor JIZDY", Icon::Information, {kOk}, kOk);
  // The import returns true although nothing was stored; the dialog expected above is what reports
  // the failure.
  EXPECT_TRUE(import());
  failing = false;
  // The hook refers to locals of this test, so it is removed before they go out of scope.
  firm.io = nullptr;
  EXPECT_FALSE(firm.t("auta").hasChanges());
  EXPECT_EQ(targets(), before);
  // This would be refused at the plates if vehicles of the failed attempt had stayed behind.
  ASSERT_TRUE(import());
  EXPECT_EQ(firm.stored("auta", "spz").size(), 2u);
  EXPECT_EQ(firm.stored("jizdy", "misto").size(), 2u);
  EXPECT_EQ(firm.stored("ceny", "nahrada").size(), 2u);
}

}  // namespace

namespace {

TEST_F(LogbookDosImport, AValueThatCannotBeReadArrivesEmpty) {
  writePlainSource(0);
  // A sign without digits fits the field but is no number. Only this row is spoiled, so the second
  // trip must keep its 200.
  spoil(source / "jizdy.dbf", 0, "ujeto", "-");
  spoil(source / "auta.dbf", 1, "spotreba", "x.5");
  spoil(source / "ceny.dbf", 0, "nova_cena", "-");
  EXPECT_TRUE(import());
  EXPECT_EQ(firm.stored("jizdy", "misto"), (std::vector<std::string>{"Brno - Praha", "Praha - Brno"}));
  EXPECT_EQ(firm.stored("jizdy", "ujeto"), (std::vector<std::string>{"0", "200"}));
  EXPECT_EQ(firm.stored("auta", "spotreba"), (std::vector<std::string>{"6.5", "0"}));
  EXPECT_EQ(firm.stored("ceny", "nahrada"), (std::vector<std::string>{"Osobní"}));
  EXPECT_EQ(firm.stored("ceny", "nova_cena"), (std::vector<std::string>{"0"}));
  // Empty as a field the source does not have.
  EXPECT_EQ(rawValues(firm.file("jizdy"), "ujeto")[0], rawValues(firm.file("jizdy"), "tach_po")[0]);
  // The stored values above read "0" for an empty field and a real zero alike; only the raw bytes
  // tell them apart. The source has no nahrada, so that field shows what empty looks like.
  EXPECT_EQ(rawValues(firm.file("auta"), "spotreba")[1], rawValues(firm.file("auta"), "nahrada")[1]);
  expectNothingHeld();
}

TEST_F(LogbookDosImport, AFailureBetweenTheAppendsAndTheStoreLeavesAllThreeAndNoLock) {
  // The plate differs from those in the source, so the import passes the plate check and gets as
  // far as the trips. These rows must outlive the failure.
  firm.add("auta", {{"spz", "9ZZ9999"}, {"uniklic", 1}});
  firm.add("jizdy", {{"spz", "9ZZ9999"}, {"misto", "Brno"}, {"uniklic", 1}});
  firm.add("ceny", {{"nahrada", "Osobní"}, {"datum", Date::ymd(1998, 1, 1)}});
  // The keyless trip would get the key after the highest one, which no key field holds.
  writePlainSource(2147483647);
  const auto before = targets();
  // The first trip brings 2147483647, the largest signed 32-bit number, so the keyless one would
  // need 2147483648. The error leaves the import as an exception, not as a dialog.
  EXPECT_THROW(import(), db::DbError);
  EXPECT_EQ(targets(), before);
  expectNothingHeld();
  // A later store of the tables writes nothing of it.
  for (const char* alias : {"auta", "jizdy", "ceny"}) EXPECT_TRUE(firm.t(alias).commit().ok);
  EXPECT_EQ(targets(), before);
}

}  // namespace

// A new installation root, its template folder and firm folders made from it.

#include "data/installation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;
namespace fs = std::filesystem;

namespace {

// Builds installation roots in temporary directories and checks the folders and table files that
// result, by raw bytes, by a second dBase reader and through a read-only workspace. The first
// tests go step by step, with createInstallation for the root and its template and
// createFirmFolder for a firm; the later ones do it in one call of makeNewRoot. Tests share no
// directories, only this fixed clock and the catalogue.
const FixedClock kClock{DateTime(Date::ymd(2026, 1, 5), 8, 0, 0)};

// Binary mode keeps the bytes as stored, so offsets into the result are offsets into the file. A
// file that can't be opened gives an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Debian's dbfread, an independent dBase reader, on every table at once:
// one line per table, "stem encoding field,field,...".
std::map<std::string, std::string> readByDbfread(const std::vector<fs::path>& tables, const fs::path& dir) {
  const fs::path script = dir / "list.py";
  // The temporary stream closes at the end of this statement, so the script is complete before
  // python3 starts. With load=True dbfread reads the records too, not just the header.
  std::ofstream(script) << "import sys, dbfread\n"
                           "for p in sys.argv[1:]:\n"
                           "    t = dbfread.DBF(p, load=True)\n"
                           "    print(p, t.encoding, ','.join(f.name for f in t.fields))\n";
  std::string cmd = "/usr/bin/python3 " + script.string();
  for (const fs::path& t : tables) cmd += " '" + t.string() + "'";
  std::map<std::string, std::string> out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  ::pclose(p);
  std::istringstream lines(text);
  // The path is read up to the first blank, so table paths must contain none; the rest of the line
  // is the encoding and the field names.
  std::string path, rest;
  while (lines >> path && std::getline(lines, rest)) out[path] = std::string(text::trim(rest));
  return out;
}

TEST(Installation, AFreshRootGetsEveryCataloguedTableMarkedWindows1250) {
  test::TempDir dir;
  const fs::path root = dir / "U2_2026";
  const auto made = createInstallation(root, 'P', &kClock);
  EXPECT_EQ(made.size(), Catalogue::instance().tables().size() + 2);  // and the default pair "VYKAZ.ROZ", "VYKAZ.ZIS"
  EXPECT_TRUE(createInstallation(root, 'P', &kClock).empty());  // nothing twice

  std::vector<fs::path> files;
  std::map<std::string, const TableSpec*> specOf;
  for (const TableSpec& t : Catalogue::instance().tables()) {
    const fs::path file = tableFile(t, t.folder == Folder::Root ? root : root / "P0");
    ASSERT_TRUE(fs::exists(file)) << t.name;
    files.push_back(file);
    specOf[file.string()] = &t;
    // The cast matters where char is signed: there the byte 0xC8 would compare as -56, not 200. A
    // file shorter than 30 bytes makes at() throw.
    EXPECT_EQ(static_cast<unsigned char>(slurp(file).at(29)), 0xC8) << t.name;  // the code page mark of 1250
  }
  const auto seen = readByDbfread(files, dir.path());
  // A reader that failed leaves the map short or empty, and the loop below would then pass with
  // tables unchecked.
  ASSERT_EQ(seen.size(), files.size());
  for (const auto& [file, line] : seen) {
    const TableSpec& t = *specOf.at(file);
    SCOPED_TRACE(t.name);
    // Fields a and b must come out as "cp1250 A,B", so their order counts as well as their names.
    std::string expected = "cp1250 ";
    for (std::size_t i = 0; i < t.fields.size(); ++i)
      expected += (i ? "," : "") + text::upper(t.fields[i].name);
    EXPECT_EQ(line, expected);
  }
}

TEST(Installation, FirmFoldersAreNumberedAndCopiedFromTheTemplate) {
  test::TempDir dir;
  const fs::path root = dir / "U2_2026";
  createInstallation(root, 'P', &kClock);
  std::ofstream(root / "P0" / "POZNAMKA.TXT") << "šablona";

  EXPECT_EQ(freeFirmFolder(root, 'P'), "P1");
  ASSERT_TRUE(createFirmFolder(root, "P1"));
  EXPECT_FALSE(createFirmFolder(root, "P1"));  // exists already
  fs::create_directory(root / "p2");           // another case counts too
  // P1 and p2 are taken, which leaves 3. The letter comes back as a capital though it was given
  // small.
  EXPECT_EQ(freeFirmFolder(root, 'p'), "P3");
  EXPECT_FALSE(createFirmFolder(root, "S1"));  // no template of that letter
  EXPECT_FALSE(fs::exists(root / "S1"));

  std::size_t copied = 0;
  for (const auto& e : fs::directory_iterator(root / "P0")) {
    SCOPED_TRACE(e.path().filename().string());
    const fs::path copy = root / "P1" / e.path().filename();
    ASSERT_TRUE(fs::exists(copy));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files.
    EXPECT_TRUE(slurp(copy) == slurp(e.path()));
    ++copied;
  }
  // The loop shows that P1 has every entry of P0; equal counts show that it has nothing more.
  EXPECT_EQ(copied, static_cast<std::size_t>(std::distance(fs::directory_iterator(root / "P1"), {})));
}

}  // namespace

namespace {

// Every row of a catalogued table of a folder, one map a row.
std::vector<std::map<std::string, db::Value>> rowsOf(const fs::path& folder, std::string_view table) {
  db::Workspace ws;
  db::Table& t = ws.open(tableFile(*Catalogue::instance().find(table), folder), "t", db::OpenMode{.readOnly = true});
  std::vector<std::map<std::string, db::Value>> out;
  t.scan([&](db::Table& r) {
    std::map<std::string, db::Value> row;
    for (int i = 0; i < r.structure().fieldCount(); ++i) row[text::lower(r.structure().field(i).name)] = r.get(i);
    out.push_back(std::move(row));
  });
  return out;
}

TEST(NewRoot, AYearsRootGetsItsTablesTheTemplateAndOneEmptyFirmOfTheYear) {
  test::TempDir dir;
  const fs::path root = dir / "U2_2027";
  const NewRoot made = makeNewRoot(root, {.firmName = "Pekárna Novák a synové s.r.o.", .clock = &kClock});
  // The year comes from the folder name: the clock passed in stands in 2026.
  EXPECT_EQ(made.year, 2027);
  EXPECT_EQ(made.firmFolder, root / "P1");
  for (Folder kind : {Folder::Root, Folder::Firm})
    for (const TableSpec* t : Catalogue::instance().inFolder(kind)) {
      const fs::path folder = kind == Folder::Root ? root : root / "P1";
      EXPECT_TRUE(fs::exists(tableFile(*t, folder))) << t->name;
      if (kind == Folder::Firm) EXPECT_TRUE(fs::exists(tableFile(*t, root / "P0"))) << t->name;
    }
  const auto firms = rowsOf(root, "U2USER");
  ASSERT_EQ(firms.size(), 1u);
  EXPECT_EQ(text::trim(firms[0].at("qdirfir").text()), "P1");
  EXPECT_EQ(text::trim(firms[0].at("qfirma1").text()), "Pekárna Novák a synové s.r.o.");
  // The short name is cut after 20 characters, not bytes: with two accented letters before the
  // cut, these 20 characters take 22 bytes in UTF-8.
  EXPECT_EQ(text::trim(firms[0].at("qfirma").text()), "Pekárna Novák a syno");
  EXPECT_TRUE(rowsOf(root / "P1", "DENIK").empty());
  std::map<std::string, db::Value> parameters;
  // The type of a row tells which column holds its value: "D" takes valdate, anything else valnum.
  // Names are trimmed and put in capitals to serve as keys; if a name came twice, its last row
  // would win.
  for (const auto& r : rowsOf(root / "P1", "USERPAR1"))
    parameters[text::upper(text::trim(r.at("qnaz").text()))] = text::trim(r.at("typ").text()) == "D" ? r.at("valdate")
                                                                                                      : r.at("valnum");
  EXPECT_EQ(parameters["QUCOBDOD"].date(), Date::ymd(2027, 1, 1));
  EXPECT_EQ(parameters["QUCOBDDO"].date(), Date::ymd(2027, 12, 31));
  EXPECT_EQ(parameters["QSAZBA1"].number(), Decimal(12));
}

TEST(NewRoot, WhatCannotBeARootOfAYearIsRefusedAndNothingIsMade) {
  struct Case {
    const char* name;
    const char* folder;
    NewRootOptions options;
  } cases[] = {
      {"no year in the name", "novy_rok", {}},
      {"a year before the VAT rates", "U2_2023", {}},
      {"the template folder", "U2_2027", {.firmFolder = "P0"}},
      {"a folder that begins with a digit", "U2_2027", {.firmFolder = "1P"}},
      {"a folder of nine characters", "U2_2027", {.firmFolder = "P12345678"}},
      {"a folder with a letter of Czech", "U2_2027", {.firmFolder = "Č1"}},
      {"no name", "U2_2027", {.firmName = "  "}},
      {"a name of 41 characters", "U2_2027", {.firmName = std::string(41, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a new directory, so is_empty below also shows that the refused root folder
    // itself was not left behind.
    test::TempDir dir;
    EXPECT_THROW(makeNewRoot(dir / c.folder, c.options), InstallationError);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  // A root that holds an installation already keeps it as it is.
  test::TempDir dir;
  const fs::path root = dir / "U2_2027";
  makeNewRoot(root, {.clock = &kClock});
  const std::string list = slurp(tableFile(*Catalogue::instance().find("U2USER"), root));
  // P2 is still free, so the refusal comes from the root being there already and not from the firm
  // folder.
  EXPECT_THROW(makeNewRoot(root, {.firmFolder = "P2"}), InstallationError);
  EXPECT_FALSE(fs::exists(root / "P2"));
  EXPECT_EQ(slurp(tableFile(*Catalogue::instance().find("U2USER"), root)), list);
}

}  // namespace

#include "runtime/cabinet.h"
#include "runtime/db/journal.h"

#include <gtest/gtest.h>
#include <libgcab.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/planted_links.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace obr {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;  // relative path -> bytes

void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << p;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that do not compress, every byte value among them.
std::string noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

Tree readTree(const fs::path& root) {
  Tree t;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) t[fs::relative(e.path(), root).generic_string()] = readFile(e.path());
  return t;
}

void writeTree(const fs::path& root, const Tree& t) {
  for (const auto& [rel, bytes] : t) writeFile(root / rel, bytes);
}

// A firm folder in miniature: a table and memo with binary content, Czech
// names, subfolders, an empty file, and text that compresses well.
Tree firmTree() {
  std::string table = noise(70000, 1);
  table.replace(100, 4, std::string("\0\r\n\x1A", 4));
  return {
      {"ÚČETNÍ.DBF", table},
      {"ÚČETNÍ.FPT", noise(5000, 2)},
      {"prázdný.txt", ""},
      {"PDFJPG/Faktura č. 12 – Žluťoučký kůň.pdf", "%PDF-1.4\n" + noise(90000, 3) + "\n%%EOF\n"},
      {"PDFJPG/sken/příjemka.jpg", noise(40000, 4)},
      {"poznámky.txt", std::string(200000, 'a') + "ěščřžýáíé"},
  };
}

// cabextract, an independent reader, tests a volume; it must be installed.
void expectCabextractAccepts(const fs::path& volume, const std::vector<std::string>& names = {}) {
  test::ProgramRun r = test::runProgram({"cabextract", "-t", volume.string()}, test::Captured::StdoutAndStderr);
  ASSERT_NE(r.code, 127) << "cabextract is missing: install the Debian package cabextract (scripts/setup)";
  EXPECT_EQ(r.code, 0) << volume << "\n" << r.output;
  EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
  for (const auto& n : names) EXPECT_NE(r.output.find(n), std::string::npos) << n << " not in\n" << r.output;
}

// A cabinet with the given member names written by libgcab directly, as a
// hostile or foreign program could write it.
void craftCabinet(const fs::path& target, const std::vector<std::pair<std::string, std::string>>& members) {
  GCabCabinet* cab = gcab_cabinet_new();
  GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_NONE);
  GDateTime* when = g_date_time_new_utc(2024, 3, 1, 12, 0, 0);
  for (const auto& [name, bytes] : members) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GCabFile* file = gcab_file_new_with_bytes(name.c_str(), data);
    gcab_file_set_date_time(file, when);
    gcab_file_set_attributes(file, GCAB_FILE_ATTRIBUTE_ARCH);
    ASSERT_TRUE(gcab_folder_add_file(folder, file, FALSE, nullptr, nullptr)) << name;
    g_object_unref(file);
    g_bytes_unref(data);
  }
  g_date_time_unref(when);
  ASSERT_TRUE(gcab_cabinet_add_folder(cab, folder, nullptr));
  GFile* out = g_file_new_for_path(target.c_str());
  GError* err = nullptr;
  GFileOutputStream* stream = g_file_replace(out, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, &err);
  ASSERT_NE(stream, nullptr) << (err ? err->message : "");
  ASSERT_TRUE(gcab_cabinet_write_simple(cab, G_OUTPUT_STREAM(stream), nullptr, nullptr, nullptr, &err))
      << (err ? err->message : "");
  ASSERT_TRUE(g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, nullptr));
  g_object_unref(stream);
  g_object_unref(out);
  g_object_unref(folder);
  g_object_unref(cab);
}

// A firm folder packed and unpacked elsewhere comes back byte for byte,
// subfolders and Czech names included, and cabextract reads the volume
// with the same names. The journal of a commit at work is left out.
TEST(CabinetPack, FolderRoundTripKeepsSubfoldersNamesAndBytes) {
  test::TempDir dir;
  const Tree tree = firmTree();
  writeTree(dir / "firma", tree);
  std::ofstream(dir / "firma" / obr::db::journalFileName(0x1234abcd)) << "deník změn";
  fs::create_directories(dir / "zaloha");

  CabinetResult packed = Q_XPACK({dir / "firma"}, dir / "zaloha" / "P2024");
  ASSERT_TRUE(packed) << packed.error;
  ASSERT_EQ(packed.files, std::vector<fs::path>{dir / "zaloha" / "P2024_1.cab"});
  EXPECT_EQ(cabinetVolumes(dir / "zaloha" / "P2024"), packed.files);
  expectCabextractAccepts(packed.files[0], {"ÚČETNÍ.DBF", "PDFJPG/Faktura č. 12 – Žluťoučký kůň.pdf",
                                             "PDFJPG/sken/příjemka.jpg", "prázdný.txt"});

  CabinetResult unpacked = Q_XUNPACK(packed.files[0], dir / "obnova");
  ASSERT_TRUE(unpacked) << unpacked.error;
  EXPECT_EQ(unpacked.files.size(), tree.size());
  EXPECT_EQ(readTree(dir / "obnova"), tree);
}

// Single files are stored under their bare names, next to a folder's files.
TEST(CabinetPack, FilesAreStoredUnderBareNames) {
  test::TempDir dir;
  writeFile(dir / "a" / "DENIK.DBF", noise(3000, 5));
  writeFile(dir / "b" / "c" / "ADREZAL.DBF", noise(2000, 6));
  CabinetResult packed = Q_XPACK({dir / "a" / "DENIK.DBF", dir / "b" / "c" / "ADREZAL.DBF"}, dir / "z");
  ASSERT_TRUE(packed) << packed.error;
  CabinetResult unpacked = Q_XUNPACK(packed.files, dir / "ven");
  ASSERT_TRUE(unpacked) << unpacked.error;
  EXPECT_EQ(readTree(dir / "ven"), (Tree{{"DENIK.DBF", noise(3000, 5)}, {"ADREZAL.DBF", noise(2000, 6)}}));
}

// Over the volume size the files go into several volumes, each complete in
// itself (cabextract tests each alone, each unpacks alone), none bigger
// than the volume size except the one holding a single oversized file;
// together they give the whole folder. Packing the same stem again into
// fewer volumes removes the left-over ones.
TEST(CabinetPack, SplitsOverSelfContainedVolumes) {
  test::TempDir dir;
  constexpr std::uint64_t kVolume = 100'000;
  Tree tree;
  for (int i = 0; i < 6; ++i) tree["soubor" + std::to_string(i) + ".bin"] = noise(40'000, 10 + i);
  tree["velký.bin"] = noise(150'000, 30);
  tree["sub/malý.txt"] = "malý";
  writeTree(dir / "firma", tree);

  CabinetResult packed = Q_XPACK({dir / "firma"}, dir / "P", kVolume);
  ASSERT_TRUE(packed) << packed.error;
  ASSERT_GE(packed.files.size(), 4u);
  EXPECT_EQ(cabinetVolumes(dir / "P"), packed.files);

  Tree together;
  int oversized = 0;
  for (std::size_t i = 0; i < packed.files.size(); ++i) {
    const fs::path& v = packed.files[i];
    EXPECT_EQ(v, dir / ("P_" + std::to_string(i + 1) + ".cab"));
    expectCabextractAccepts(v);
    test::TempDir alone;
    CabinetResult one = Q_XUNPACK(v, alone.path());
    ASSERT_TRUE(one) << one.error;
    Tree part = readTree(alone.path());
    ASSERT_FALSE(part.empty());
    if (fs::file_size(v) > kVolume) {
      ++oversized;
      EXPECT_EQ(part.size(), 1u) << v;
      EXPECT_TRUE(part.count("velký.bin")) << v;
    }
    for (const auto& [name, bytes] : part) {
      EXPECT_FALSE(together.count(name)) << name << " in two volumes";
      together[name] = bytes;
    }
  }
  EXPECT_EQ(oversized, 1);
  EXPECT_EQ(together, tree);

  CabinetResult all = Q_XUNPACK(packed.files, dir / "obnova");
  ASSERT_TRUE(all) << all.error;
  EXPECT_EQ(readTree(dir / "obnova"), tree);

  CabinetResult again = Q_XPACK({dir / "firma"}, dir / "P");
  ASSERT_TRUE(again) << again.error;
  EXPECT_EQ(again.files.size(), 1u);
  EXPECT_EQ(cabinetVolumes(dir / "P"), again.files);
  EXPECT_FALSE(fs::exists(dir / "P_2.cab"));
}

// Links planted in the backup folder at names a volume's temporary file
// might have are neither written through nor put in a volume's place.
TEST(CabinetPack, ALinkPlantedAtATemporaryNameIsLeftAlone) {
  test::TempDir dir, outside;
  writeTree(dir / "firma", firmTree());
  fs::create_directories(dir / "zaloha");
  std::vector<std::string> names = test::PlantedLinks::guessedNames(dir / "zaloha" / "P2024_1.cab");
  for (const std::string& n : test::PlantedLinks::guessedNames(dir / "zaloha" / "P2024_2.cab")) names.push_back(n);
  const test::PlantedLinks links(dir / "zaloha", outside.path(), names);
  CabinetResult packed = Q_XPACK({dir / "firma"}, dir / "zaloha" / "P2024", 200'000);
  ASSERT_TRUE(packed) << packed.error;
  ASSERT_GE(packed.files.size(), 2u);
  for (const fs::path& v : packed.files) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(v))) << v;
    expectCabextractAccepts(v);
  }
  CabinetResult unpacked = Q_XUNPACK(packed.files, dir / "obnova");
  ASSERT_TRUE(unpacked) << unpacked.error;
  EXPECT_EQ(readTree(dir / "obnova"), firmTree());
  links.expectUntouched();
}

// What cannot be packed is refused with a reason, and no volume appears.
TEST(CabinetPack, RefusesWhatCannotBePacked) {
  test::TempDir dir;
  writeFile(dir / "a" / "DENIK.DBF", "x");
  writeFile(dir / "b" / "denik.dbf", "y");
  fs::create_directories(dir / "prázdná");
  fs::create_directory_symlink(dir / "a", dir / "odkaz");
  struct Case {
    const char* what;
    std::vector<fs::path> inputs;
    fs::path stem;
    std::uint64_t volume;
    const char* expected;
  };
  const Case cases[] = {
      {"missing file", {dir / "chybí.dbf"}, dir / "Z", kBackupVolumeSize, "neexistuje"},
      {"same name twice", {dir / "a" / "DENIK.DBF", dir / "b" / "denik.dbf"}, dir / "Z", kBackupVolumeSize,
       "stejný název"},
      {"nothing to pack", {dir / "prázdná"}, dir / "Z", kBackupVolumeSize, "Není co zabalit"},
      {"linked folder", {dir / "odkaz"}, dir / "Z", kBackupVolumeSize, "symbolický odkaz"},
      {"zero volume size", {dir / "a"}, dir / "Z", 0, "Velikost svazku"},
      {"missing target folder", {dir / "a"}, dir / "nic" / "Z", kBackupVolumeSize, "neexistuje"},
  };
  for (const auto& c : cases) {
    CabinetResult r = Q_XPACK(c.inputs, c.stem, c.volume);
    EXPECT_FALSE(r) << c.what;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
    EXPECT_TRUE(r.files.empty()) << c.what;
    EXPECT_FALSE(fs::exists(cabinetVolume(c.stem, 1))) << c.what;
  }
}

// A member name that is absolute or climbs out with ".." refuses the whole
// archive: not even its harmless members are written, and nothing appears
// outside the target folder.
TEST(CabinetUnpack, RefusesNamesLeavingTheFolder) {
  test::TempDir dir;
  const fs::path outside = dir / "mimo";
  fs::create_directories(outside);
  const std::string names[] = {
      "../x",
      "..\\x",
      "sub/../../x",
      "sub\\..\\x",
      "..",
      (outside / "x").string(),
      "\\mimo\\x",
      "C:\\mimo\\x",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    test::TempDir work;
    const fs::path target = work / "cil" / "firma";
    fs::create_directories(target);
    craftCabinet(work / "zly.cab", {{"neskodny.txt", "ok"}, {name, "zlé"}});
    CabinetResult r = Q_XUNPACK(work / "zly.cab", target);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("nepřípustný název"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_FALSE(fs::exists(work / "cil" / "x"));
    EXPECT_FALSE(fs::exists(work / "x"));
    EXPECT_TRUE(fs::is_empty(outside));
  }
}

// A name that is harmless as text but would be written through a link in
// the target folder to somewhere else is refused too.
TEST(CabinetUnpack, RefusesPathThroughLinkOutOfTheFolder) {
  test::TempDir dir;
  fs::create_directories(dir / "mimo");
  fs::create_directories(dir / "firma");
  fs::create_directory_symlink(dir / "mimo", dir / "firma" / "PDFJPG");
  craftCabinet(dir / "a.cab", {{"PDFJPG\\x.pdf", "zlé"}});
  CabinetResult r = Q_XUNPACK(dir / "a.cab", dir / "firma");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("mimo složku"), std::string::npos) << r.error;
  EXPECT_TRUE(fs::is_empty(dir / "mimo"));
}

// Unpacking replaces files of the same name and leaves other files alone;
// a file that is not a cabinet, or a damaged one, fails and changes nothing.
TEST(CabinetUnpack, ReplacesSameNamesAndFailsWithoutChangeOnBadArchives) {
  test::TempDir dir;
  writeTree(dir / "firma", {{"DENIK.DBF", noise(50'000, 40)}, {"sub/x.txt", "nové"}});
  CabinetResult packed = Q_XPACK({dir / "firma"}, dir / "Z");
  ASSERT_TRUE(packed) << packed.error;
  const std::string cab = readFile(packed.files[0]);

  const Tree before = {{"DENIK.DBF", "staré"}, {"sub/x.txt", "staré"}, {"jiný.txt", "zůstane"}};
  writeTree(dir / "cil", before);
  CabinetResult ok = Q_XUNPACK(packed.files[0], dir / "cil");
  ASSERT_TRUE(ok) << ok.error;
  EXPECT_EQ(readTree(dir / "cil"),
            (Tree{{"DENIK.DBF", noise(50'000, 40)}, {"sub/x.txt", "nové"}, {"jiný.txt", "zůstane"}}));

  struct Bad {
    const char* what;
    std::string bytes;
  };
  const Bad bad[] = {
      {"not a cabinet", "Toto není archiv, jen text."},
      {"empty file", ""},
      {"cut short", cab.substr(0, cab.size() / 2)},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    writeFile(dir / "spatny.cab", b.bytes);
    fs::remove_all(dir / "cil2");
    writeTree(dir / "cil2", before);
    CabinetResult r = Q_XUNPACK(dir / "spatny.cab", dir / "cil2");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.files.empty());
    EXPECT_EQ(readTree(dir / "cil2"), before);
  }
  CabinetResult missing = Q_XUNPACK(dir / "chybí.cab", dir / "cil2");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("nelze otevřít"), std::string::npos) << missing.error;
}

// A name stored without the UTF-8 mark is read as Windows-1250, the way
// Czech Windows programs write names.
TEST(CabinetUnpack, ReadsUnmarkedNamesAsWindows1250) {
  test::TempDir dir;
  // "Účet.txt" in Windows-1250.
  craftCabinet(dir / "a.cab", {{"\xDA\xE8" "et.txt", "obsah"}});
  // libgcab marks every non-ASCII name as UTF-8 when writing; clear the mark
  // in the file entry (its attributes lie 14 bytes into the entry).
  std::string bytes = readFile(dir / "a.cab");
  ASSERT_GE(bytes.size(), 20u);
  const std::uint32_t files = static_cast<unsigned char>(bytes[16]) | static_cast<unsigned char>(bytes[17]) << 8 |
                              static_cast<unsigned char>(bytes[18]) << 16 | static_cast<unsigned char>(bytes[19]) << 24;
  ASSERT_LT(files + 16, bytes.size());
  ASSERT_NE(bytes[files + 14] & 0x80, 0);
  bytes[files + 14] = static_cast<char>(bytes[files + 14] & 0x7F);
  writeFile(dir / "a.cab", bytes);

  CabinetResult r = Q_XUNPACK(dir / "a.cab", dir / "ven");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(readTree(dir / "ven"), (Tree{{"Účet.txt", "obsah"}}));
}

}  // namespace
}  // namespace obr

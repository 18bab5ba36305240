// Files written aside and moved into place: nothing planted in the folder
// is followed, a failure leaves the older file, nothing is left behind.

#include "runtime/aside_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/planted_links.h"
#include "support/temp_dir.h"

namespace obr {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream b;
  b << f.rdbuf();
  return b.str();
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

TEST(AsideFile, WritesAndPlacesTheFileLeavingNothingBeside) {
  test::TempDir dir;
  const fs::path target = dir / "KBPRO1.KPC";
  std::ofstream(target) << "older";
  AsideFile out(target);
  ASSERT_TRUE(out.ok()) << out.error();
  // Hidden, beside the target, named by the target and 128 random bits.
  EXPECT_EQ(out.temporary().parent_path(), dir.path());
  EXPECT_TRUE(std::regex_match(out.temporary().filename().string(), std::regex(R"(\.KBPRO1\.KPC\.[0-9a-f]{32}\.tmp)")))
      << out.temporary();
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out.temporary())));
  EXPECT_TRUE(out.write("first ") && out.write("second"));
  EXPECT_EQ(readFile(target), "older");  // nothing shows before the rename
  ASSERT_TRUE(out.place()) << out.error();
  EXPECT_EQ(readFile(target), "first second");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"KBPRO1.KPC"});

  EXPECT_EQ(writeAside(target, "third"), "");
  EXPECT_EQ(readFile(target), "third");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"KBPRO1.KPC"});
}

TEST(AsideFile, NamesAreNeverTheSameTwice) {
  test::TempDir dir;
  std::set<fs::path> seen;
  for (int i = 0; i < 50; ++i) seen.insert(asideName(dir / "DRULO1.XML"));
  EXPECT_EQ(seen.size(), 50u);
  // A long name is cut, never inside a character, so the temporary one stays a valid name.
  const std::string longName = std::string(99, 'a') + "ěščřž.pdf";
  const std::string cut = asideName(dir / longName).filename().string();
  EXPECT_LE(cut.size(), 1 + 100 + 1 + 32 + 4);
  // 100 bytes would end inside "ě": the name keeps 99.
  EXPECT_EQ(cut.substr(0, 101), "." + std::string(99, 'a') + ".");
}

TEST(AsideFile, LinksPlantedAtGuessedNamesAreLeftAlone) {
  test::TempDir dir, outside;
  const fs::path target = dir / "DRULO42-24.XML";
  test::PlantedLinks links(dir.path(), outside.path(), test::PlantedLinks::guessedNames(target));
  EXPECT_EQ(writeAside(target, "<EDIfile/>"), "");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  EXPECT_EQ(readFile(target), "<EDIfile/>");
  links.expectUntouched();
}

TEST(AsideFile, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  test::TempDir dir, outside;
  const fs::path victim = outside / "hesla.txt";
  std::ofstream(victim) << "secret";
  const fs::path target = dir / "vystup.txt";
  fs::create_symlink(victim, target);
  EXPECT_EQ(writeAside(target, "export"), "");
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target)));
  EXPECT_EQ(readFile(target), "export");
  EXPECT_EQ(readFile(victim), "secret");
}

TEST(AsideFile, ALibraryWritingByNameReachesTheOpenFile) {
  test::TempDir dir, outside;
  const fs::path target = dir / "sestava.xlsx";
  AsideFile out(target);
  ASSERT_TRUE(out.ok());
  // Someone swaps a link in at the temporary name once it is known: the
  // library still writes into the file the program created.
  const fs::path victim = outside / "cizi.txt";
  std::ofstream(victim) << "theirs";
  const fs::path swapped = out.temporary();
  fs::remove(swapped);
  fs::create_symlink(victim, swapped);
  std::FILE* f = std::fopen(out.descriptorPath().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("workbook", f);
  std::fclose(f);
  EXPECT_EQ(readFile(victim), "theirs");
  fs::remove(swapped);
}

TEST(AsideFile, AFailureLeavesTheOlderFileAndNothingBeside) {
  test::TempDir dir;
  // No folder to write into.
  AsideFile missing(dir / "chybi" / "DPH.xml");
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(missing.error().empty());
  EXPECT_FALSE(missing.write("x"));
  EXPECT_FALSE(missing.place());
  EXPECT_NE(writeAside(dir / "chybi" / "DPH.xml", "x"), "");

  // Given up before placing: the older file stays, the temporary one goes.
  const fs::path target = dir / "DPH.xml";
  std::ofstream(target) << "older";
  {
    AsideFile out(target);
    out.write("newer");
  }
  EXPECT_EQ(readFile(target), "older");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"DPH.xml"});

  // A rename that cannot happen (a folder of that name).
  fs::create_directory(dir / "slozka");
  fs::create_directory(dir / "slozka" / "obsah");
  AsideFile blocked(dir / "slozka");
  EXPECT_TRUE(blocked.write("x"));
  EXPECT_FALSE(blocked.place());
  EXPECT_FALSE(blocked.error().empty());
  EXPECT_NE(blocked.errorNumber(), 0);
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"DPH.xml", "slozka"}));
}

TEST(AsideFile, PlaceNewNeverReplacesAndSecretsAreTheOwnersAlone) {
  test::TempDir dir;
  const fs::path target = dir / "obratin.ini";
  const mode_t old = ::umask(0);
  AsideFile first(target, AsideFile::Access::OwnerOnly);
  first.write("key=1");
  ASSERT_TRUE(first.placeNew()) << first.error();
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  AsideFile second(target, AsideFile::Access::OwnerOnly);
  second.write("key=2");
  EXPECT_FALSE(second.placeNew());
  EXPECT_TRUE(second.existed());
  EXPECT_EQ(readFile(target), "key=1");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"obratin.ini"});

  AsideFile shared(dir / "export.txt");
  shared.write("x");
  ASSERT_TRUE(shared.place());
  ASSERT_EQ(::stat((dir / "export.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  ::umask(old);
}

TEST(AsideFile, CopiesAnotherFileWhole) {
  test::TempDir dir;
  std::string big;
  for (int i = 0; i < 200000; ++i) big += static_cast<char>('a' + i % 26);
  std::ofstream(dir / "zdroj.pdf", std::ios::binary) << big;
  AsideFile out(dir / "cil.pdf");
  ASSERT_TRUE(out.copyFrom(dir / "zdroj.pdf"));
  ASSERT_TRUE(out.place());
  EXPECT_EQ(readFile(dir / "cil.pdf"), big);
  AsideFile none(dir / "jiny.pdf");
  EXPECT_FALSE(none.copyFrom(dir / "chybi.pdf"));
  EXPECT_FALSE(none.place());
  EXPECT_FALSE(fs::exists(dir / "jiny.pdf"));
}

}  // namespace
}  // namespace obr

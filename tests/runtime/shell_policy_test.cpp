/*
 * Tests how checkOpen decides whether a path may be opened, using real files and symlinks in a
 * temporary folder. The fixture builds the same tree before each test and fills rules_ with roots,
 * extensions and a base; a test then narrows rules_ or a copy of it. Table paths must satisfy all
 * of these rules, while a path the user picked is judged with default-constructed rules. The
 * decision converts to bool and carries the resolved path when it allows or a Czech reason when it
 * refuses.
 */
#include "runtime/shell_policy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace obr::shell {
namespace {

namespace fs = std::filesystem;

// The folders come first because an ofstream does not create missing parents and would fail
// silently.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// A firm folder with its scans, the program's outputs, and things around it
// that a path in a table must not reach.
class ShellPolicy : public ::testing::Test {
 protected:
  void SetUp() override {
    firm_ = dir_ / "root" / "FIRMA1";
    touch(firm_ / "PDFJPG" / "faktura 15.pdf");
    touch(firm_ / "PDFJPG" / "sken.JPG");
    touch(firm_ / "PDFJPG" / "sken.tiff");
    touch(firm_ / "PDFJPG" / "Účtenka.PNG");
    touch(firm_ / "PDFJPG" / "Faktura16.pdf");
    touch(firm_ / "PDFJPG" / "spust.sh");
    touch(firm_ / "PDFJPG" / "bez_pripony");
    touch(firm_ / "vystupy" / "deník.xlsx");
    touch(dir_ / "root" / "FIRMA2" / "PDFJPG" / "cizi.pdf");
    // FIRMA10 begins with the letters of FIRMA1, so comparing paths as plain string prefixes would
    // wrongly place this file inside the firm folder.
    touch(dir_ / "root" / "FIRMA10" / "podobna.pdf");
    touch(dir_ / "jinde" / "tajne.pdf");
    touch(dir_ / "jinde" / "skript.sh");
    // A folder with an allowed extension: only the check for a regular file can refuse it.
    fs::create_directories(firm_ / "PDFJPG" / "slozka.pdf");
    // The link itself lies in the firm folder, so the refusal has to come from where its target
    // lies.
    fs::create_symlink(dir_ / "jinde" / "tajne.pdf", firm_ / "PDFJPG" / "odkaz ven.pdf");
    fs::create_symlink(firm_ / "PDFJPG" / "faktura 15.pdf", firm_ / "PDFJPG" / "odkaz uvnitr.pdf");
    // The name says .pdf but the target is .sh, so the extension must be read after the link is
    // followed.
    fs::create_symlink(firm_ / "PDFJPG" / "spust.sh", firm_ / "PDFJPG" / "prevlek.pdf");
    fs::create_symlink(dir_ / "jinde", firm_ / "PDFJPG" / "slozka ven");
    // nic.pdf is never created. A symlink can be made without its target, which gives a dangling
    // link.
    fs::create_symlink(firm_ / "PDFJPG" / "nic.pdf", firm_ / "PDFJPG" / "mrtvy.pdf");

    // The second root does not exist and must not disturb decisions made from the first.
    rules_.allowedRoots = {firm_, dir_ / "neexistuje"};
    rules_.allowedExtensions = ownOutputExtensions();
    rules_.base = firm_;
  }

  test::TempDir dir_;
  fs::path firm_;
  OpenRules rules_;
};

TEST_F(ShellPolicy, TablePathsOnlyInsideTheFirmAndOfExpectedTypes) {
  struct Case {
    std::string path;
    bool allowed;
    fs::path opens;  // the resolved file when allowed
    const char* reason;
  };
  const fs::path scans = firm_ / "PDFJPG";
  // Backslashes count as separators, and FAKTURA16.PDF finds Faktura16.pdf despite the letter
  // case. Dots are resolved before the folder check: PDFJPG/../../../jinde climbs from PDFJPG
  // through FIRMA1 and root to dir_, then enters jinde, outside the roots.
  const Case cases[] = {
      {(scans / "faktura 15.pdf").string(), true, scans / "faktura 15.pdf", ""},
      {"PDFJPG/faktura 15.pdf", true, scans / "faktura 15.pdf", ""},
      {"PDFJPG\\faktura 15.pdf", true, scans / "faktura 15.pdf", ""},
      {"PDFJPG\\FAKTURA16.PDF", true, scans / "Faktura16.pdf", ""},
      {"PDFJPG/sken.JPG", true, scans / "sken.JPG", ""},
      {"PDFJPG/sken.tiff", true, scans / "sken.tiff", ""},
      {"PDFJPG/Účtenka.PNG", true, scans / "Účtenka.PNG", ""},
      {"vystupy/deník.xlsx", true, firm_ / "vystupy" / "deník.xlsx", ""},
      {"PDFJPG/./../PDFJPG/faktura 15.pdf", true, scans / "faktura 15.pdf", ""},
      {"PDFJPG/odkaz uvnitr.pdf", true, scans / "faktura 15.pdf", ""},
      {"../FIRMA2/PDFJPG/cizi.pdf", false, {}, "neleží ve složkách firmy"},
      {"..\\FIRMA2\\PDFJPG\\cizi.pdf", false, {}, "neleží ve složkách firmy"},
      {"PDFJPG/../../../jinde/tajne.pdf", false, {}, "neleží ve složkách firmy"},
      {(dir_ / "root" / "FIRMA10" / "podobna.pdf").string(), false, {}, "neleží ve složkách firmy"},
      {(dir_ / "jinde" / "tajne.pdf").string(), false, {}, "neleží ve složkách firmy"},
      {"PDFJPG/odkaz ven.pdf", false, {}, "neleží ve složkách firmy"},
      {"PDFJPG/slozka ven/tajne.pdf", false, {}, "neleží ve složkách firmy"},
      {"PDFJPG/spust.sh", false, {}, "očekávaného typu"},
      {"PDFJPG/prevlek.pdf", false, {}, "očekávaného typu"},
      {"PDFJPG/bez_pripony", false, {}, "očekávaného typu"},
      {"PDFJPG/slozka.pdf", false, {}, "není soubor"},
      {"PDFJPG", false, {}, "není soubor"},
      {"PDFJPG/chybi.pdf", false, {}, "neexistuje"},
      {"PDFJPG/mrtvy.pdf", false, {}, "neexistuje"},
      {"", false, {}, "Není zadán"},
  };
  for (const auto& c : cases) {
    OpenDecision d = checkOpen(c.path, Origin::TableData, rules_);
    EXPECT_EQ(static_cast<bool>(d), c.allowed) << c.path << ": " << d.reason;
    if (c.allowed) {
      // Compared in canonical form, since a link inside the folder must resolve to the file it
      // points at.
      EXPECT_EQ(d.resolved, fs::canonical(c.opens)) << c.path;
    } else {
      EXPECT_TRUE(d.resolved.empty()) << c.path;
      EXPECT_NE(d.reason.find(c.reason), std::string::npos) << c.path << ": " << d.reason;
    }
  }
}

// The extensions allowed are the caller's: scans alone refuse a sheet.
TEST_F(ShellPolicy, ExtensionsAreTheCallers) {
  // An extension may be given with or without its dot and in either case: .PDF matches .pdf and
  // jpg matches .JPG.
  rules_.allowedExtensions = {".PDF", "jpg"};
  EXPECT_TRUE(checkOpen("PDFJPG/faktura 15.pdf", Origin::TableData, rules_));
  EXPECT_TRUE(checkOpen("PDFJPG/sken.JPG", Origin::TableData, rules_));
  EXPECT_FALSE(checkOpen("vystupy/deník.xlsx", Origin::TableData, rules_));
  EXPECT_FALSE(checkOpen("PDFJPG/sken.tiff", Origin::TableData, rules_));
  // An empty list means that no type is allowed, not that all are.
  rules_.allowedExtensions.clear();
  EXPECT_FALSE(checkOpen("PDFJPG/faktura 15.pdf", Origin::TableData, rules_));
}

// A relative table path needs the firm folder to be taken from; with no
// allowed folder at all nothing from a table opens.
TEST_F(ShellPolicy, RelativeTablePathsNeedABaseAndRoots) {
  OpenRules noBase = rules_;
  noBase.base.clear();
  EXPECT_FALSE(checkOpen("PDFJPG/faktura 15.pdf", Origin::TableData, noBase));
  EXPECT_TRUE(checkOpen(firm_ / "PDFJPG" / "faktura 15.pdf", Origin::TableData, noBase));
  OpenRules noRoots = rules_;
  noRoots.allowedRoots.clear();
  EXPECT_FALSE(checkOpen("PDFJPG/faktura 15.pdf", Origin::TableData, noRoots));
}

// A file the user has just picked may lie anywhere and be of any type, but
// it must still be an existing regular file, links followed.
TEST_F(ShellPolicy, UserChoiceMustBeAnExistingFile) {
  // No roots, extensions or base are set, so an allowed case shows that they do not bind a user's
  // choice.
  const OpenRules none;
  struct Case {
    fs::path path;
    bool allowed;
  };
  // /dev/null exists but is a device, not a regular file.
  const Case cases[] = {
      {dir_ / "jinde" / "tajne.pdf", true},
      {dir_ / "jinde" / "skript.sh", true},
      {firm_ / "PDFJPG" / "odkaz ven.pdf", true},
      {firm_ / "PDFJPG" / "slozka.pdf", false},
      {firm_ / "PDFJPG" / "mrtvy.pdf", false},
      {dir_ / "jinde" / "chybi.pdf", false},
      {"/dev/null", false},
  };
  for (const auto& c : cases) {
    OpenDecision d = checkOpen(c.path, Origin::UserChoice, none);
    EXPECT_EQ(static_cast<bool>(d), c.allowed) << c.path << ": " << d.reason;
    if (c.allowed) {
      EXPECT_EQ(d.resolved, fs::canonical(c.path));
    }
  }
}

}  // namespace
}  // namespace obr::shell

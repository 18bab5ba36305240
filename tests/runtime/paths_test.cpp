/*
 * Checks how folder paths of yearly data roots and firms are derived from plain strings. Most of
 * the tests are tables of inputs and expected results, and the paths they name need not exist on
 * disk. The functions build on each other: the year found at the end of a root gives the root of
 * another year, and a firm's folder name joined to that root gives the firm's folder in that year.
 * Results carry a closing separator in the style of the root, and a root without a usable year
 * gives nullopt.
 */
#include "runtime/paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace obr;

namespace {

TEST(Paths, YearOfARoot) {
  // The year is a run of exactly four digits at the end of the last folder name, whatever stands
  // before it. A closing separator and trailing blanks do not matter.
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"/data/OBRATIN/U2_2026/", 2026},
      {"/data/OBRATIN/U2_2026", 2026},
      {"/data/OBRATIN/U2_2026/  ", 2026},
      {"C:\\VORN\\2026\\", 2026},
      {"/srv/obwin2025/", 2025},
      {"/data/2026/P1/", std::nullopt},   // a firm folder, not a root
      {"/data/U2_12026/", std::nullopt},  // five digits
      {"/data/U2_26/", std::nullopt},
      {"/data/U2/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [root, year] : cases) EXPECT_EQ(paths::rootYear(root), year) << root;
}

TEST(Paths, RootsOfOtherYears) {
  struct Case {
    std::string root;
    std::optional<std::string> previous;
  };
  // Only the four digits change and the zero padding stays, so 2000 gives 1999. Year 0001 has no
  // predecessor, because year 0 is refused, as yearRoot shows below.
  const std::vector<Case> cases = {
      {"/data/OBRATIN/U2_2026/", "/data/OBRATIN/U2_2025/"},
      {"/data/OBRATIN/U2_2026", "/data/OBRATIN/U2_2025/"},
      {"C:\\VORN\\2026\\", "C:\\VORN\\2025\\"},
      {"/data/U2_2000/", "/data/U2_1999/"},
      {"/data/U2_0001/", std::nullopt},
      {"/data/U2/", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(paths::previousYearRoot(c.root), c.previous) << c.root;
  EXPECT_EQ(paths::yearRoot("/data/OBRATIN/U2_2026/", 2027), "/data/OBRATIN/U2_2027/");
  EXPECT_EQ(paths::yearRoot("/data/OBRATIN/U2_2026/", 0), std::nullopt);
  EXPECT_EQ(paths::yearRoot("/data/OBRATIN/U2/", 2027), std::nullopt);
}

TEST(Paths, FirmAndTemplateFolders) {
  const std::string root = "/data/OBRATIN/U2_2026/";
  const std::vector<std::pair<std::string, std::string>> firms = {
      {"P1", "/data/OBRATIN/U2_2026/P1/"},
      {"P1  ", "/data/OBRATIN/U2_2026/P1/"},
      {"P1\\", "/data/OBRATIN/U2_2026/P1/"},
      {"\\P1\\", "/data/OBRATIN/U2_2026/P1/"},
      {"C:\\P1\\", "/data/OBRATIN/U2_2026/P1/"},
      {"p3/", "/data/OBRATIN/U2_2026/p3/"},
      {"S1\\ARCH\\", "/data/OBRATIN/U2_2026/S1/ARCH/"},
      {"", "/data/OBRATIN/U2_2026/"},
  };
  for (const auto& [firm, folder] : firms) EXPECT_EQ(paths::firmFolder(root, firm), folder) << firm;
  EXPECT_EQ(paths::firmFolder("/data/OBRATIN/U2_2026", "P2"), "/data/OBRATIN/U2_2026/P2/");
  EXPECT_EQ(paths::firmFolder("C:\\VORN\\2026\\", "P2"), "C:\\VORN\\2026\\P2\\");

  // The template folder is the firm's leading letter, in its own case, followed by 0. Without a
  // leading letter there is none.
  EXPECT_EQ(paths::templateFolder(root, "P"), "/data/OBRATIN/U2_2026/P0/");
  EXPECT_EQ(paths::templateFolder(root, "P1"), "/data/OBRATIN/U2_2026/P0/");
  EXPECT_EQ(paths::templateFolder(root, "\\S2\\"), "/data/OBRATIN/U2_2026/S0/");
  EXPECT_EQ(paths::templateFolder(root, "p3"), "/data/OBRATIN/U2_2026/p0/");
  EXPECT_EQ(paths::templateFolder(root, "  "), std::nullopt);
  EXPECT_EQ(paths::templateFolder(root, "1"), std::nullopt);
}

// The previous year's copy of the current firm: the previous root and the
// firm part of the current folder.
TEST(Paths, PreviousYearFirmFolder) {
  const std::string root = "/data/OBRATIN/U2_2026/";
  const std::string current = paths::firmFolder(root, "P3");
  EXPECT_EQ(paths::folderName(current), "P3");
  EXPECT_EQ(paths::firmFolder(paths::previousYearRoot(root).value(), paths::folderName(current)),
            "/data/OBRATIN/U2_2025/P3/");
  // The last folder's name is found with or without a closing separator, and the bare root has an
  // empty one.
  EXPECT_EQ(paths::folderName("C:\\VORN\\2026\\P1"), "P1");
  EXPECT_EQ(paths::folderName("/"), "");

  struct Case {
    const char *root, *firm;
    std::optional<std::string> previous;
  };
  // The firm's part below the root is carried over to the previous year's root. When firm and root
  // are the same folder, the result is that root alone.
  const Case cases[] = {
      {"/data/OBRATIN/U2_2025/", "/data/OBRATIN/U2_2025/P2", "/data/OBRATIN/U2_2024/P2/"},
      {"\\obratin\\obwin\\2011\\", "\\obratin\\obwin\\2011\\P1\\", "\\obratin\\obwin\\2010\\P1\\"},
      {"/data/U2_2025", "/data/U2_2025/", "/data/U2_2024/"},  // the firm kept in the root
      {"/data/obratin/", "/data/obratin/P1/", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(paths::previousYearFolder(c.root, c.firm), c.previous) << c.firm;
}

TEST(Paths, DriveAndSeparator) {
  // Trailing blanks go even where there is a drive to remove, and a path without a drive comes
  // back unchanged.
  const std::vector<std::pair<std::string, std::string>> drives = {
      {"C:\\DATA\\", "\\DATA\\"},
      {"d:\\BANKA\\VYPISY\\   ", "\\BANKA\\VYPISY\\"},
      {"\\DATA\\", "\\DATA\\"},
      {"/data/x/", "/data/x/"},
      {"C:", ""},
      {"", ""},
  };
  for (const auto& [in, out] : drives) EXPECT_EQ(paths::withoutDrive(in), out) << in;

  // The added separator follows the style already in the path, with / for a bare name. A blank
  // path stays empty, since a lone separator would turn it into the root folder.
  const std::vector<std::pair<std::string, std::string>> separators = {
      {"/data/x", "/data/x/"},
      {"/data/x/", "/data/x/"},
      {"\\BANKA\\VYPISY", "\\BANKA\\VYPISY\\"},
      {"C:\\VORN\\2026\\  ", "C:\\VORN\\2026\\"},
      {"export", "export/"},
      {"   ", ""},
  };
  for (const auto& [in, out] : separators) EXPECT_EQ(paths::withSeparator(in), out) << in;
}

}  // namespace

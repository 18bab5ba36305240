// The audit file: the exact line layout, the file found in any case, and
// lines of several programs appended at once.

#include "runtime/audit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "support/child_process.h"
#include "support/counting_dialogs.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
namespace fs = std::filesystem;
using test::ChildProcess;
using test::CountingDialogs;

namespace {

// Binary mode keeps CR LF as stored. A file that cannot be opened reads as empty.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spill(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sorted, because a directory iterator promises no order.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The session keeps pointers to the clock and the dialogs, so both are declared before it and
// outlive it. qroot points at the temporary folder, where the audit file is looked for.
struct AuditTest : ::testing::Test {
  test::TempDir root;
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 5), 7, 8, 9)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  AuditTest() { s.values().set("qroot", root.path().string()); }
};

TEST_F(AuditTest, AppendsDatedLinesInWindows1250WithCrLf) {
  EXPECT_TRUE(PROTOKOL(s, "Není možné uložit větu 3"));
  // The trailing 900 must leave no trace: the line shows 23:59:58, neither rounded up nor with a
  // fraction.
  clock.set(DateTime(Date::ymd(2024, 12, 31), 23, 59, 58, 900));
  EXPECT_TRUE(protokol(s, "Žluťoučký kůň"));
  // í 0xED, ž 0x9E, ě 0xEC, Ž 0x8E, ť 0x9D, č 0xE8, ý 0xFD, ů 0xF9, ň 0xF2 in Windows-1250.
  EXPECT_EQ(slurp(root / "PROTOKOL.TXT"),
            "05.03.2024 07:08:09  Nen\xED mo\x9En\xE9 ulo\x9Eit v\xECtu 3\r\n"
            "31.12.2024 23:59:58  \x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n");
  EXPECT_EQ(auditLine(clock.now(), "x"), "31.12.2024 23:59:58  x\r\n");
}

TEST_F(AuditTest, ALinkPlantedAtItsNameIsNeverAppendedThrough) {
  test::TempDir outside;
  spill(outside / "cizi.txt", "cizí soubor");
  // The write has to report failure and leave the linked file's bytes as they were.
  fs::create_symlink(outside / "cizi.txt", root / "PROTOKOL.TXT");
  EXPECT_FALSE(PROTOKOL(s, "Není možné uložit větu 3"));
  EXPECT_EQ(slurp(outside / "cizi.txt"), "cizí soubor");
}

TEST_F(AuditTest, UsesTheFileOfAnyCaseOrCreatesOne) {
  struct Case {
    std::string existing;  // file already there, "" for none
    std::string written;   // the file that gets the line
  };
  const std::vector<Case> cases = {
      {"", "PROTOKOL.TXT"}, {"protokol.txt", "protokol.txt"}, {"Protokol.Txt", "Protokol.Txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("existing " + c.existing);
    // All rounds share one folder, so it is emptied first. Otherwise the PROTOKOL.TXT of the first
    // round would be found in the next ones.
    for (const auto& e : fs::directory_iterator(root.path())) fs::remove(e.path());
    const std::string before = c.existing.empty() ? "" : std::string("01.01.2024 00:00:00  start\r\n");
    if (!c.existing.empty()) spill(root / c.existing, before);
    ASSERT_TRUE(PROTOKOL(s, "konec"));
    // Exactly one name proves that no second file in another case was created beside the existing
    // one.
    EXPECT_EQ(filesIn(root.path()), std::vector<std::string>{c.written});
    EXPECT_EQ(slurp(root / c.written), before + "05.03.2024 07:08:09  konec\r\n");
    EXPECT_EQ(auditFile(s), root / c.written);
  }
}

TEST_F(AuditTest, ReportsAFileThatCannotBeWritten) {
  // Two failures: first a root folder that does not exist, then, with qroot set back, a folder
  // occupying the file's name.
  s.values().set("qroot", (root / "chybi").string());
  EXPECT_FALSE(PROTOKOL(s, "nic"));
  fs::create_directory(root / "PROTOKOL.TXT");  // a folder where the file should be
  s.values().set("qroot", root.path().string());
  EXPECT_FALSE(PROTOKOL(s, "nic"));
}

TEST_F(AuditTest, LinesOfSeveralProgramsNeverInterleave) {
  constexpr int kProcesses = 4, kLines = 250;
  constexpr std::chrono::milliseconds kTimeout{120000};
  // Long lines, each telling its writer and number, so a line cut by
  // another writer's bytes cannot pass for a whole one.
  auto textOf = [](int proc, int line) {
    return "proces " + std::to_string(proc) + " řádek " + std::to_string(line) + " " +
           std::string(1500 + static_cast<std::size_t>(line % 7) * 300, static_cast<char>('a' + proc));
  };
  std::vector<std::unique_ptr<ChildProcess>> children;
  for (int p = 0; p < kProcesses; ++p) {
    // p is captured by value because the loop changes it. Each child builds its own session on the
    // same root, and its exit code tells the cause: 10 for a refused write, 11 for a dialog shown.
    children.push_back(std::make_unique<ChildProcess>([&, p] {
      CountingDialogs d;
      Session child({.clock = &clock, .dialogs = &d});
      child.values().set("qroot", root.path().string());
      for (int i = 0; i < kLines; ++i)
        if (!PROTOKOL(child, textOf(p, i))) return 10;
      return d.shown == 0 ? 0 : 11;
    }));
  }
  for (auto& c : children) {
    auto st = c->wait(kTimeout);
    ASSERT_TRUE(ChildProcess::exitedWith(st, 0)) << ChildProcess::describe(st);
  }

  std::map<std::string, int> expected;
  // The clock is fixed, so the parent can build every line the children wrote, time included, and
  // use it as the key.
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kLines; ++i) expected[auditLine(clock.now(), textOf(p, i))] = 0;
  const std::string all = slurp(root / "PROTOKOL.TXT");
  std::size_t at = 0, lines = 0;
  while (at < all.size()) {
    std::size_t end = all.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "unterminated line at " << at;
    // The piece includes its CR LF, as the keys from auditLine do. The order of lines among the
    // writers is left open.
    auto it = expected.find(all.substr(at, end + 2 - at));
    ASSERT_NE(it, expected.end()) << "damaged line at " << at;
    ++it->second;
    ++lines;
    at = end + 2;
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(kProcesses * kLines));
  // The total of 1000 alone would not notice one line lost and another written twice, so each must
  // be seen exactly once.
  for (const auto& [line, seen] : expected) ASSERT_EQ(seen, 1) << line.substr(0, 40);
}

}  // namespace

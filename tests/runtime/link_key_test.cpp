/*
 * Tests VAZKLIC, which hands out nine-character base-36 keys that must not repeat within one
 * installation. A key comes from the clock in milliseconds since 1.1.2000, or is one above the
 * last key when the clock has not moved past it; that last key is kept in the file kLinkKeyFile
 * under the root. The tests run it from one session, from two sessions and from two forked
 * processes sharing a root, with the clock fixed so that only the counter can separate the keys.
 * The rest make the file unusable, and then keys must come from a separate range starting at U.
 */
#include "runtime/link_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
namespace fs = std::filesystem;
using test::ChildProcess;
using test::Pipe;

namespace {

constexpr std::chrono::milliseconds kChildTimeout{180000};

// Covers the bare key only, so a test that passes a suffix must cut it off first.
bool wellFormed(const std::string& key) {
  if (key.size() != 9) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// A file that cannot be opened reads as an empty string, so a comparison with a key then fails.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A session of a program of the installation at `root`.
struct Program {
  explicit Program(const fs::path& root, DateTime moment = DateTime(Date::ymd(2026, 6, 5), 10, 30, 0, 250))
      : clock(moment) {
    s.values().set("qroot", root.string() + "/");
  }
  // The session holds pointers to the clock and the dialogs, so both are declared before it: they
  // are built first and destroyed last.
  FixedClock clock;
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

TEST(LinkKey, TimeOfTheCallInBase36AndTheSuffix) {
  test::TempDir root;
  Program p(root.path(), DateTime(Date::ymd(2000, 1, 1), 0, 0, 1, 0));  // 1000 ms after 1.1.2000
  EXPECT_EQ(VAZKLIC(p.s, "FV26001"), "0000000RSFV26001");                 // 1000 = 27 × 36 + 28
  EXPECT_EQ(VAZKLIC(p.s), "0000000RT");                                   // the same millisecond: one more
  EXPECT_EQ(VAZKLIC(p.s, Value(5)), "0000000RU");                         // a suffix that is not a text is left out
  EXPECT_EQ(readFile(root / kLinkKeyFile), "0000000RU");

  p.clock.set(DateTime(Date::ymd(2000, 1, 2), 0, 0, 0, 0));  // a day later: 86 400 000 ms
  EXPECT_EQ(VAZKLIC(p.s), "0001FFUO0");
  // The clock now gives 0, below the stored key, so the counter wins and only the last digit
  // moves, from 0 to 1.
  p.clock.set(DateTime(Date::ymd(2000, 1, 1), 0, 0, 0, 0));  // the clock went back
  EXPECT_EQ(VAZKLIC(p.s), "0001FFUO1");
}

TEST(LinkKey, HundredThousandCallsOfOneProgramDiffer) {
  test::TempDir root;
  Program p(root.path());
  std::set<std::string> keys;
  std::string previous;
  for (int i = 0; i < 100'000; ++i) {
    std::string k = VAZKLIC(p.s);
    ASSERT_TRUE(wellFormed(k)) << k;
    // Text order equals number order here, because the width is fixed and digits sort before
    // capital letters. The first key is compared with an empty string, which is less than any key.
    ASSERT_GT(k, previous);
    keys.insert(k);
    previous = std::move(k);
  }
  EXPECT_EQ(keys.size(), 100'000u);
  // U is digit 30, and 30 × 36^8 ms is about 2,680 years, so a key made from the clock stays below
  // this bound and none of these came from the fallback range.
  EXPECT_LT(*keys.rbegin(), "U00000000");
}

TEST(LinkKey, TwoProgramsOfOneInstallationShareTheCounter) {
  test::TempDir root;
  Program a(root.path()), b(root.path());
  std::set<std::string> keys;
  for (int i = 0; i < 500; ++i) {
    keys.insert(VAZKLIC(a.s));
    keys.insert(VAZKLIC(b.s));
  }
  EXPECT_EQ(keys.size(), 1000u);
}

// Each child makes its keys at one and the same fixed moment, so only the
// counter file keeps them apart.
int makeKeys(const fs::path& root, int proc, Pipe& ready, Pipe& go) {
  Program p(root);
  // Reported only once the session is built, so that the start signal releases both children
  // straight into the key loop. The return values 2, 3 and 4 tell which step failed.
  if (!ready.send(static_cast<std::uint32_t>(proc))) return 2;
  if (go.receive(kChildTimeout).status != Pipe::Status::Value) return 3;
  std::ofstream out(root / ("keys" + std::to_string(proc) + ".txt"));
  for (int i = 0; i < 2000; ++i) out << VAZKLIC(p.s) << '\n';
  return out.good() ? 0 : 4;
}

std::vector<std::string> keysOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) keys.push_back(line);
  return keys;
}

// Two processes at once; returns the keys of both.
std::vector<std::string> keysOfTwoProcesses(const fs::path& root) {
  Pipe ready, go;
  auto child = [&](int proc) {
    ready.closeRead();
    go.closeWrite();
    return makeKeys(root, proc, ready, go);
  };
  ChildProcess first([&] { return child(1); });
  ChildProcess second([&] { return child(2); });
  // The parent drops its unused ends only after both forks; closed earlier, they would already be
  // closed in a child that needs them.
  ready.closeWrite();
  go.closeRead();
  // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(ready.receive(kChildTimeout).status, Pipe::Status::Value);
  // One value for each child, as both read from the same pipe and each takes one.
  EXPECT_TRUE(go.send(1));
  EXPECT_TRUE(go.send(1));
  auto s1 = first.wait(kChildTimeout);
  auto s2 = second.wait(kChildTimeout);
  EXPECT_TRUE(ChildProcess::exitedWith(s1, 0)) << ChildProcess::describe(s1);
  EXPECT_TRUE(ChildProcess::exitedWith(s2, 0)) << ChildProcess::describe(s2);
  std::vector<std::string> all = keysOf(root / "keys1.txt");
  const std::vector<std::string> more = keysOf(root / "keys2.txt");
  EXPECT_EQ(all.size(), 2000u);
  EXPECT_EQ(more.size(), 2000u);
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

TEST(LinkKey, TwoProcessesInOneMillisecondGetDistinctKeys) {
  test::TempDir root;
  {
    Program parent(root.path());
    VAZKLIC(parent.s);  // the parent holds the counter file open before the children are forked
  }
  const std::vector<std::string> keys = keysOfTwoProcesses(root.path());
  const std::set<std::string> distinct(keys.begin(), keys.end());
  EXPECT_EQ(distinct.size(), 4000u);
  for (const std::string& k : keys) ASSERT_TRUE(wellFormed(k) && k < "U00000000") << k;
  // The file must end at the highest key given out, whichever process wrote last.
  EXPECT_EQ(readFile(root / kLinkKeyFile), *distinct.rbegin());
}

TEST(LinkKey, GarbageInTheCounterFileStartsFromTheClock) {
  test::TempDir root;
  {
    std::ofstream(root / kLinkKeyFile) << "#?";
  }
  Program p(root.path(), DateTime(Date::ymd(2000, 1, 1), 0, 0, 1, 0));
  // The unreadable content counts as no last key, so the result is the plain clock value 1000; the
  // next call shows that counting has resumed.
  EXPECT_EQ(VAZKLIC(p.s), "0000000RS");
  EXPECT_EQ(VAZKLIC(p.s), "0000000RT");
}

TEST(LinkKey, WithoutACounterFileKeysStillDiffer) {
  test::TempDir dir;
  Program p(dir / "neni");  // a root that does not exist
  std::set<std::string> keys;
  for (int i = 0; i < 100'000; ++i) {
    const std::string k = VAZKLIC(p.s, "X");
    ASSERT_EQ(k.size(), 10u);
    // First characters U to Z keep these keys apart from those made with the clock and the counter
    // file.
    ASSERT_TRUE(wellFormed(k.substr(0, 9)) && k[0] >= 'U' && k.back() == 'X') << k;
    keys.insert(k);
  }
  EXPECT_EQ(keys.size(), 100'000u);
  EXPECT_FALSE(fs::exists(dir / "neni"));
}

TEST(LinkKey, ALinkPlantedAtTheCountersNameIsNeverWrittenThrough) {
  test::TempDir root, outside;
  std::ofstream(outside / "cizi.txt", std::ios::binary) << "cizí soubor";
  fs::create_symlink(outside / "cizi.txt", root / kLinkKeyFile);
  Program p(root.path());
  std::set<std::string> keys;
  for (int i = 0; i < 3; ++i) {
    const std::string k = VAZKLIC(p.s);
    EXPECT_TRUE(wellFormed(k) && k[0] >= 'U') << k;  // made without the file
    keys.insert(k);
  }
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_EQ(readFile(outside / "cizi.txt"), "cizí soubor");
  // symlink_status looks at the link itself, so this also shows that it was not replaced by a
  // regular file.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root / kLinkKeyFile)));
}

TEST(LinkKey, AReadOnlyRootFallsBackWithoutTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  test::TempDir root;
  // Without the write permission the folder can still be entered, but no file can be created in
  // it.
  fs::permissions(root.path(), fs::perms::owner_read | fs::perms::owner_exec);
  Program p(root.path());
  const std::string k = VAZKLIC(p.s);
  // Restored before the checks, so that the temporary folder can be emptied again whatever they
  // find.
  fs::permissions(root.path(), fs::perms::owner_all);
  EXPECT_TRUE(wellFormed(k) && k[0] >= 'U') << k;
  EXPECT_FALSE(fs::exists(root / kLinkKeyFile));
}

}  // namespace

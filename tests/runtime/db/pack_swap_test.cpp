// Pack and zap put a new table file and a new memo file in place together:
// killed before, between or after any of their writes, flushes and renames,
// the next opening finds the table as it was or as packed, every memo with
// its own row, and nothing left beside it.

#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include "runtime/db/workspace.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;
using test::ChildProcess;

namespace {

constexpr std::chrono::milliseconds kChildTimeout{120000};
constexpr int kRows = 40;

// Each row's memo names its row; lengths vary, so that a pack moves the blocks.
std::string memoOf(long long id) {
  return "Poznámka řádku " + std::to_string(id) + " " + std::string(static_cast<std::size_t>(id * 53 % 700), 'm');
}

void createTable(const fs::path& file) {
  Workspace ws;
  Table& t = ws.create(file, {{"id", FieldType::Numeric, 6}, {"pozn", FieldType::Memo}});
  for (long long id = 1; id <= kRows; ++id) {
    t.appendBlank();
    t.set("id", Value(id));
    t.set("pozn", memoOf(id));
  }
  ASSERT_TRUE(t.commit());
  // Every third row deleted, the memo of every fifth rewritten (its old block unused).
  for (long long id = 1; id <= kRows; ++id) {
    ASSERT_TRUE(t.go(id));
    if (id % 3 == 0) t.deleteRow();
    if (id % 5 == 0) t.set("pozn", memoOf(id));
  }
  ASSERT_TRUE(t.commit());
}

enum class Step { Pack, Zap };

void run(const fs::path& file, Step step, IoHook hook) {
  WorkspaceOptions o;
  o.hook = std::move(hook);
  Workspace ws(o);
  Table& t = ws.open(file, "", OpenMode{.exclusive = true});
  if (step == Step::Pack)
    t.pack();
  else
    t.zap();
}

// The rows as the next opening finds them: ids, each with whether its memo is its own.
struct Found {
  std::vector<long long> ids;
  int wrongMemos = 0;
};
Found read(const fs::path& file) {
  Workspace ws;
  Table& t = ws.open(file);
  t.setHideDeleted(false);
  Found f;
  t.scan([&](Table& r) {
    const long long id = r.number("id").toInt64().value();
    f.ids.push_back(id);
    if (r.memo("pozn") != memoOf(id)) ++f.wrongMemos;
  });
  return f;
}

std::vector<long long> allRows() {
  std::vector<long long> v;
  for (long long id = 1; id <= kRows; ++id) v.push_back(id);
  return v;
}
std::vector<long long> liveRows() {
  std::vector<long long> v;
  for (long long id = 1; id <= kRows; ++id)
    if (id % 3 != 0) v.push_back(id);
  return v;
}

std::set<std::string> files(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

TEST(PackAndZapKilled, AtEveryWriteFlushAndRenameLeaveTheTableAsItWasOrAsPackedWithItsMemos) {
  for (Step step : {Step::Pack, Step::Zap}) {
    const char* what = step == Step::Pack ? "pack" : "zap";
    int points = 0;
    {
      test::TempDir dir;
      createTable(dir / "kniha.dbf");
      run(dir / "kniha.dbf", step, [&](IoPoint, const std::string&) { ++points; });
    }
    ASSERT_GE(points, 5) << what;
    const std::vector<long long> done = step == Step::Pack ? liveRows() : std::vector<long long>{};
    std::set<int> asBefore, asDone;
    for (int n = 1; n <= points + 1; ++n) {
      SCOPED_TRACE(std::string(what) + " killed at write, flush or rename " + std::to_string(n) + " of " +
                   std::to_string(points));
      test::TempDir dir;
      const fs::path file = dir / "kniha.dbf";
      createTable(file);
      const std::set<std::string> before = files(dir.path());
      ChildProcess child([&] {
        int calls = 0;
        run(file, step, [&](IoPoint, const std::string&) {
          if (++calls == n) ::raise(SIGKILL);
        });
        return 0;  // past the last point: finished
      });
      auto status = child.wait(kChildTimeout);
      ASSERT_TRUE(status && (WIFSIGNALED(*status) || WEXITSTATUS(*status) == 0)) << ChildProcess::describe(status);

      const Found f = read(file);
      EXPECT_EQ(f.wrongMemos, 0);
      EXPECT_TRUE(f.ids == allRows() || f.ids == done) << f.ids.size() << " rows";
      (f.ids == allRows() ? asBefore : asDone).insert(n);
      EXPECT_EQ(files(dir.path()), before);
      // And it can be packed again, to the same end.
      run(file, Step::Pack, {});
      const Found again = read(file);
      EXPECT_EQ(again.wrongMemos, 0);
      EXPECT_EQ(again.ids, f.ids == allRows() ? liveRows() : done);
    }
    // Killed early the table is as it was, late as packed.
    EXPECT_TRUE(asBefore.count(1)) << what;
    EXPECT_TRUE(asDone.count(points + 1)) << what;
    EXPECT_FALSE(asBefore.empty() || asDone.empty()) << what;
  }
}

}  // namespace

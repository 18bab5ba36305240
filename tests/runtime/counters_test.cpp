// Named counters: drawing and reading numbers, the argument messages, the
// file lock, and two programs drawing from one counter at once.

#include "runtime/counters.h"

#include <gtest/gtest.h>

#include <set>

#include "runtime/db/workspace.h"
#include "support/child_process.h"
#include "support/counting_dialogs.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;
using test::ChildProcess;
using test::CountingDialogs;
using test::Pipe;

namespace {

// The width of 30 is what cuts the 35-character counter name in the test below to 30.
const std::vector<FieldDef> kMaxidFields = {{"promenna", FieldType::Character, 30}, {"hodnota", FieldType::Integer}};

long long whole(const Table& t, std::string_view f) { return t.number(f).toInt64().value(); }

// The counters as stored, read by an opening of their own.
std::map<std::string, long long> stored(const fs::path& file) {
  // A separate workspace reads the file itself, so changes still buffered in the session under
  // test do not show up here.
  Workspace ws;
  std::map<std::string, long long> out;
  ws.open(file).scan([&](Table& t) { out[std::string(text::trimRight(t.text("promenna")))] = whole(t, "hodnota"); });
  return out;
}

// The session keeps a pointer to dialogs, so s is declared after it: members are destroyed in
// reverse order and the session goes first.
struct CountersTest : ::testing::Test {
  test::TempDir root;
  test::ScriptedDialogs dialogs;
  std::unique_ptr<Session> s;
  fs::path file;

  void SetUp() override {
    file = root / "MAXID.DBF";
    makeCounters();
    SessionOptions o{.dialogs = &dialogs};
    // Tests that meet a foreign lock wait this time out, so it is kept short.
    o.data.lockTimeout = std::chrono::milliseconds(50);
    s = std::make_unique<Session>(o);
  }

  // The counter table anew with two counters.
  void makeCounters() {
    fs::remove(file);
    {
      // The inner scope ends this workspace before a test opens the file through its session.
      Workspace ws;
      Table& t = ws.create(file, kMaxidFields);
      t.appendBlank();
      t.set("promenna", "ADRESYS-DODAVATEL");
      t.set("hodnota", 41);
      t.appendBlank();
      t.set("promenna", "POKLADNA");
      t.set("hodnota", 7);
      ASSERT_TRUE(t.commit());
    }
  }

  // The counter table under the alias "citace" and another table selected,
  // as a screen has them.
  Table& openCounters(OpenMode mode = {}) {
    // The cursor is created second so that it ends up selected. The tests then check that drawing
    // or reading a number leaves "adresys" selected.
    Table& t = s->data().open(file, "citace", mode);
    s->data().cursor("adresys", {{"dodavatel", FieldType::Numeric, 6}});
    return t;
  }
};

TEST_F(CountersTest, NewmaxidRaisesOrAddsTheCounter) {
  struct Case {
    const char* name;
    std::string counter;
    std::optional<long long> first;
    bool buffered;
    long long expected;
    std::string storedAs;
  };
  const std::vector<Case> cases = {
      {"existing, first ignored", "ADRESYS-DODAVATEL", 500, true, 42, "ADRESYS-DODAVATEL"},
      {"name trimmed, case ignored", "  adresys-Dodavatel ", std::nullopt, true, 42, "ADRESYS-DODAVATEL"},
      {"new without first", " faktury ", std::nullopt, true, 1, "FAKTURY"},
      {"new with first 0", "faktury", 0, true, 1, "FAKTURY"},
      {"new with first", "Faktury", 41, true, 42, "FAKTURY"},
      {"new, unbuffered table", "faktury", 9, false, 10, "FAKTURY"},
      {"name longer than the field", std::string(35, 'x'), std::nullopt, true, 1, std::string(30, 'X')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The session must let go of the table before makeCounters removes and recreates its file.
    s->data().closeAll();
    makeCounters();
    const auto before = stored(file);
    OpenMode mode;
    mode.buffered = c.buffered;
    Table& t = openCounters(mode);
    // A screen's narrowing that hides every counter row.
    t.setFilter([](const Row&) { return false; });
    ASSERT_EQ(s->data().selected()->alias(), "adresys");

    EXPECT_EQ(newmaxid(*s, c.counter, "citace", c.first), c.expected);
    // The second draw finds the row that the first one raised or added, so first no longer
    // matters: "Faktury" with first 41 gives 42, then 43. The upper-case alias shows that aliases
    // are matched without regard to case.
    EXPECT_EQ(newmaxid(*s, c.counter, "CITACE", c.first), c.expected + 1);

    auto want = before;
    // Two draws were made, so the stored value is the last number handed out, not the next free
    // one.
    want[c.storedAs] = c.expected + 1;
    EXPECT_EQ(stored(file), want);  // committed, one row per counter
    EXPECT_FALSE(t.hasChanges());
    EXPECT_EQ(t.countVisible(), 0u);  // the filter is back
    EXPECT_FALSE(t.fileLocked());
    EXPECT_EQ(s->data().selected()->alias(), "adresys");
    EXPECT_TRUE(dialogs.statuses.empty());
    // The lock is free for others again.
    Workspace other;
    // With a wait of zero the lock must be free at once. It is taken through another workspace,
    // because a lock left behind by the session would not show when asked through the session
    // itself.
    EXPECT_TRUE(other.open(file).storage().lockFile(std::chrono::milliseconds(0)));
  }
}

TEST_F(CountersTest, GetmaxidReadsWithoutChanging) {
  Table& t = openCounters();
  t.setFilter([](const Row&) { return false; });
  struct Case {
    std::string counter;
    long long expected;
  };
  for (const Case& c : std::vector<Case>{{"ADRESYS-DODAVATEL", 41}, {" pokladna  ", 7}, {"FAKTURY", 0}}) {
    SCOPED_TRACE(c.counter);
    // Reading returns the last number drawn. A counter that does not exist reads as 0, and the
    // check of the stored rows below shows that no row is added for it.
    EXPECT_EQ(getmaxid(*s, c.counter, "citace"), c.expected);
  }
  EXPECT_EQ(stored(file), (std::map<std::string, long long>{{"ADRESYS-DODAVATEL", 41}, {"POKLADNA", 7}}));
  EXPECT_EQ(t.countVisible(), 0u);
  EXPECT_EQ(s->data().selected()->alias(), "adresys");
  EXPECT_TRUE(dialogs.statuses.empty());
}

TEST_F(CountersTest, WrongArgumentsAndAClosedTableAreReported) {
  openCounters();
  struct Case {
    std::string counter, alias, message;
  };
  // Each row has one wrong argument. Blanks count as no name at all, and "maxid" is not open
  // because the fixture opens the table as "citace".
  const std::vector<Case> cases = {
      {"", "citace", "TcVariable špatný parametr!"},
      {"   ", "citace", "TcVariable špatný parametr!"},
      {"FAKTURY", "", "TcAlias špatný parametr!"},
      {"FAKTURY", "  ", "TcAlias špatný parametr!"},
      {"FAKTURY", "maxid", "Tabulka maxid není otevřená!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter + "/" + c.alias);
    // Cleared for each row so that the comparison below sees exactly one message from each
    // function, in call order.
    dialogs.statuses.clear();
    EXPECT_EQ(newmaxid(*s, c.counter, c.alias, 5), std::nullopt);
    EXPECT_EQ(getmaxid(*s, c.counter, c.alias), std::nullopt);
    EXPECT_EQ(dialogs.statuses,
              (std::vector<std::string>{"Mnproc - Newmaxid - " + c.message, "Mnproc - Getmaxid - " + c.message}));
  }
  // The refused calls with first 5 have not added FAKTURY.
  EXPECT_EQ(stored(file).size(), 2u);
}

TEST_F(CountersTest, TheFileLockDecides) {
  Table& t = openCounters();
  // This program holds the lock (it draws a number itself): reading gives
  // nothing, drawing works and leaves the lock held.
  ASSERT_TRUE(t.lockFile());
  EXPECT_EQ(getmaxid(*s, "POKLADNA", "citace"), std::nullopt);
  EXPECT_EQ(newmaxid(*s, "POKLADNA", "citace"), 8);
  EXPECT_TRUE(t.fileLocked());
  t.unlockFile();
  EXPECT_EQ(getmaxid(*s, "POKLADNA", "citace"), 8);

  // Another program holds it for longer than the retry time.
  Workspace other;
  // The second workspace stands in for another program: its lock shuts out the session although
  // both run in one process.
  Table& o = other.open(file);
  ASSERT_TRUE(o.lockFile());
  EXPECT_EQ(getmaxid(*s, "POKLADNA", "citace"), std::nullopt);
  EXPECT_EQ(newmaxid(*s, "POKLADNA", "citace"), std::nullopt);
  // A new counter needs the lock as well, so neither a row nor a buffered change may remain after
  // the refusal.
  EXPECT_EQ(newmaxid(*s, "NOVY", "citace", 3), std::nullopt);
  EXPECT_FALSE(t.hasChanges());
  o.unlockFile();
  EXPECT_EQ(stored(file), (std::map<std::string, long long>{{"ADRESYS-DODAVATEL", 41}, {"POKLADNA", 8}}));
  EXPECT_EQ(newmaxid(*s, "POKLADNA", "citace"), 9);
  // A busy lock is reported only by the missing result. Status messages are kept for wrong
  // arguments and a closed table.
  EXPECT_TRUE(dialogs.statuses.empty());
}

// Two child processes draw 500 numbers each from one counter and send them to the parent through a
// shared pipe. The counter does not exist at the start, so creating its row is part of the race.
TEST_F(CountersTest, TwoProgramsNeverGetTheSameNumber) {
  constexpr int kPerProcess = 500;
  constexpr std::chrono::milliseconds kTimeout{180000};
  Pipe numbers, ready, go;
  auto drawer = [&] {
    numbers.closeRead();
    ready.closeRead();
    go.closeWrite();
    CountingDialogs d;
    SessionOptions o{.dialogs = &d};
    // Each draw may have to wait for the other program, so the timeout is far longer than the
    // fixture's 50 ms.
    o.data.lockTimeout = std::chrono::milliseconds(20000);
    Session child(o);
    child.data().open(file, "maxid");
    // Each child reports only after opening the table and then waits, so start-up time does not
    // keep the two drawing loops apart.
    if (!ready.send(1)) return 2;
    if (go.receive(kTimeout).status != Pipe::Status::Value) return 3;
    long long last = 0;
    for (int i = 0; i < kPerProcess; ++i) {
      auto n = newmaxid(child, "doklady", "maxid");
      if (!n) return 10;
      // Gaps are allowed here, since the other program draws in between. The parent checks that
      // the two sequences together leave none.
      if (*n <= last) return 11;  // each program's numbers grow
      last = *n;
      if (!numbers.send(static_cast<std::uint32_t>(*n))) return 12;
    }
    return d.shown == 0 ? 0 : 13;
  };
  ChildProcess first(drawer), second(drawer);
  // The parent gives up its own write end, otherwise the reading loop below would never see the
  // pipe closed after both children finish.
  numbers.closeWrite();
  ready.closeWrite();
  go.closeRead();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ready.receive(kTimeout).status, Pipe::Status::Value);
  // Both children read the same pipe and take one value each, hence two sends.
  ASSERT_TRUE(go.send(1));
  ASSERT_TRUE(go.send(1));
  // A multiset keeps duplicates, so a number drawn twice shows as a difference between got and
  // distinct.
  std::multiset<std::uint32_t> got;
  for (;;) {
    auto r = numbers.receive(kTimeout);
    if (r.status != Pipe::Status::Value) {
      ASSERT_EQ(r.status, Pipe::Status::Closed);
      break;
    }
    got.insert(r.value);
  }
  // The children are waited for after the pipe is drained, so neither can hang on a full pipe. A
  // nonzero exit code tells which step of the drawer failed.
  auto s1 = first.wait(kTimeout), s2 = second.wait(kTimeout);
  ASSERT_TRUE(ChildProcess::exitedWith(s1, 0)) << ChildProcess::describe(s1);
  ASSERT_TRUE(ChildProcess::exitedWith(s2, 0)) << ChildProcess::describe(s2);

  std::set<std::uint32_t> distinct(got.begin(), got.end());
  EXPECT_EQ(got.size(), 2u * kPerProcess);
  EXPECT_EQ(distinct.size(), 2u * kPerProcess);
  EXPECT_EQ(*distinct.begin(), 1u);
  // 1000 distinct numbers with lowest 1 and highest 1000 leave no room for a gap, so each was
  // handed out exactly once.
  EXPECT_EQ(*distinct.rbegin(), 2u * kPerProcess);
  EXPECT_EQ(stored(file)["DOKLADY"], 2 * kPerProcess);
}

}  // namespace

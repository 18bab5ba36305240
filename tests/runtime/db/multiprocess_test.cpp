// Tables shared by several openings: other processes appending at once,
// a writer killed mid-commit, update conflicts and cache refresh between
// two openings, and exclusive use.

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "runtime/db/workspace.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;
using test::ChildProcess;
using test::Pipe;

namespace {

// Long enough that a busy machine never makes a lock wait give up.
constexpr std::chrono::milliseconds kLockTimeout{20000};
constexpr std::chrono::milliseconds kChildTimeout{180000};

WorkspaceOptions sharedOptions() {
  WorkspaceOptions o;
  o.lockTimeout = kLockTimeout;
  return o;
}

long long whole(const Table& t, std::string_view field) { return t.number(field).toInt64().value(); }

std::string trimmed(const Table& t, std::string_view field) { return std::string(text::trimRight(t.text(field))); }

int childFailed(int code, const std::string& why) {
  std::fprintf(stderr, "child %d failed (%d): %s\n", static_cast<int>(::getpid()), code, why.c_str());
  return code;
}

template <typename Fn>
::testing::AssertionResult failsWith(Fn&& fn, ErrorKind kind, const std::string& file) {
  try {
    fn();
  } catch (const DbError& e) {
    if (e.kind() != kind)
      return ::testing::AssertionFailure() << "wrong kind " << static_cast<int>(e.kind()) << ": " << e.what();
    if (e.file() != file || std::string(e.what()).find(file) == std::string::npos)
      return ::testing::AssertionFailure() << "does not name " << file << ": " << e.what();
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no DbError";
}

// ---- two processes appending at once ---------------------------------------

constexpr int kRowsPerProcess = 1000;

// One writer: each row takes the next number of the counter table under the
// counter's file lock, then is appended to the shared table.
int appendNumberedRows(const fs::path& dir, int proc, Pipe& ready, Pipe& go) {
  Workspace ws(sharedOptions());
  Table& counter = ws.open(dir / "citac.dbf");
  Table& rows = ws.open(dir / "zapisy.dbf");
  if (!ready.send(static_cast<std::uint32_t>(proc))) return childFailed(2, "ready");
  if (go.receive(kChildTimeout).status != Pipe::Status::Value) return childFailed(3, "no go");
  for (int seq = 1; seq <= kRowsPerProcess; ++seq) {
    if (!counter.lockFile()) return childFailed(10, "counter lock timed out");
    if (!counter.goTop()) return childFailed(11, "counter row missing");
    long long next = whole(counter, "n") + 1;
    counter.set("n", Value(next));
    if (CommitResult r = counter.commit(); !r) return childFailed(12, r.message);
    counter.unlockFile();
    rows.appendBlank();
    rows.set("proc", proc);
    rows.set("seq", seq);
    rows.set("cislo", Value(next));
    if (CommitResult r = rows.commit(); !r) return childFailed(13, r.message);
  }
  return 0;
}

TEST(SharedTable, TwoProcessesAppendWithNumbersFromALockedCounter) {
  test::TempDir dir;
  {
    Workspace ws;
    Table& c = ws.create(dir / "citac.dbf", {{"n", FieldType::Numeric, 10}});
    c.appendBlank();
    c.set("n", 0);
    ASSERT_TRUE(c.commit());
    ws.create(dir / "zapisy.dbf",
              {{"proc", FieldType::Numeric, 2}, {"seq", FieldType::Numeric, 6}, {"cislo", FieldType::Numeric, 10}});
  }

  // Both writers open their tables and wait for one signal, so they really run at once.
  Pipe ready, go;
  auto writer = [&](int proc) {
    ready.closeRead();
    go.closeWrite();
    return appendNumberedRows(dir.path(), proc, ready, go);
  };
  ChildProcess first([&] { return writer(1); });
  ChildProcess second([&] { return writer(2); });
  ready.closeWrite();
  go.closeRead();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ready.receive(kChildTimeout).status, Pipe::Status::Value);
  ASSERT_TRUE(go.send(1));
  ASSERT_TRUE(go.send(1));
  auto s1 = first.wait(kChildTimeout);
  auto s2 = second.wait(kChildTimeout);
  ASSERT_TRUE(ChildProcess::exitedWith(s1, 0)) << ChildProcess::describe(s1);
  ASSERT_TRUE(ChildProcess::exitedWith(s2, 0)) << ChildProcess::describe(s2);

  Workspace ws;
  Table& rows = ws.open(dir / "zapisy.dbf");
  EXPECT_EQ(rows.recordCount(), 2u * kRowsPerProcess);
  std::set<long long> numbers;
  std::map<long long, std::vector<std::pair<long long, long long>>> byProcess;  // proc -> (seq, number) in file order
  rows.scan([&](Table& t) {
    numbers.insert(whole(t, "cislo"));
    byProcess[whole(t, "proc")].emplace_back(whole(t, "seq"), whole(t, "cislo"));
  });
  // Every number handed out once, none skipped.
  ASSERT_EQ(numbers.size(), 2u * kRowsPerProcess);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 2 * kRowsPerProcess);
  ASSERT_EQ(byProcess.size(), 2u);
  for (const auto& [proc, list] : byProcess) {
    SCOPED_TRACE("process " + std::to_string(proc));
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kRowsPerProcess));
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].first, static_cast<long long>(i + 1));                   // each row once, in order
      if (i > 0) {
        EXPECT_GT(list[i].second, list[i - 1].second) << "row " << i;  // numbers taken in order
      }
    }
  }
  Table& counter = ws.open(dir / "citac.dbf");
  ASSERT_TRUE(counter.goTop());
  EXPECT_EQ(whole(counter, "n"), 2 * kRowsPerProcess);
}

// ---- a writer killed mid-commit --------------------------------------------

struct LoggedRow {
  long long id = 0;
  long long rev = 0;
  std::string popis;
  std::string memo;
  friend bool operator==(const LoggedRow&, const LoggedRow&) = default;
};

std::string memoOf(long long k) {
  // Lengths vary so the memos take one or several blocks.
  return "Poznámka k zápisu " + std::to_string(k) + ":\n" + std::string(static_cast<std::size_t>(k * 37 % 300), 'x') +
         "\nkonec";
}

// What commit k does: every fourth commit rewrites an earlier row in place
// (row k/4, each row once), the others append a row.
void applyCommit(std::vector<LoggedRow>& rows, long long k) {
  if (k % 4 == 0) {
    LoggedRow& r = rows.at(static_cast<std::size_t>(k / 4 - 1));
    r.rev = k;
    r.popis = "upraveno v " + std::to_string(k);
    r.memo = memoOf(k) + " (upraveno)";
  } else {
    rows.push_back({static_cast<long long>(rows.size() + 1), k, "vloženo v " + std::to_string(k), memoOf(k)});
  }
}

std::vector<LoggedRow> afterCommits(long long n) {
  std::vector<LoggedRow> rows;
  for (long long k = 1; k <= n; ++k) applyCommit(rows, k);
  return rows;
}

std::vector<LoggedRow> readLogged(Table& t) {
  std::vector<LoggedRow> out;
  t.scan([&](Table& r) { out.push_back({whole(r, "id"), whole(r, "rev"), trimmed(r, "popis"), r.memo("pozn")}); });
  return out;
}

// When a writer dies: the parent kills it once `afterCommit` commits are
// reported, or (ioPoint > 0) the writer kills itself just before its
// ioPoint-th write or flush counted from the start of commit afterCommit + 1,
// which reaches every step of that commit.
struct KillMoment {
  std::uint32_t afterCommit;
  int ioPoint;
};

// Commits one change after another and reports each commit that succeeded,
// until it is killed.
int commitUntilKilled(const fs::path& file, Pipe& report, KillMoment when) {
  long long commit = 0;
  int ioCalls = 0;
  WorkspaceOptions options = sharedOptions();
  if (when.ioPoint > 0)
    options.hook = [&](IoPoint, const std::string&) {
      if (commit > when.afterCommit && ++ioCalls == when.ioPoint) ::raise(SIGKILL);
    };
  Workspace ws(options);
  Table& t = ws.open(file);
  std::vector<LoggedRow> model;
  for (commit = 1; commit < 10'000'000; ++commit) {
    const long long k = commit;
    applyCommit(model, k);
    const LoggedRow& r = k % 4 == 0 ? model[static_cast<std::size_t>(k / 4 - 1)] : model.back();
    if (k % 4 == 0) {
      if (!t.go(r.id)) return childFailed(20, "row " + std::to_string(r.id) + " missing");
    } else {
      t.appendBlank();
    }
    t.set("id", Value(r.id));
    t.set("rev", Value(r.rev));
    t.set("popis", r.popis);
    t.set("pozn", r.memo);
    if (CommitResult c = t.commit(); !c) return childFailed(21, c.message);
    if (!report.send(static_cast<std::uint32_t>(k))) return childFailed(22, "report");
  }
  return 0;
}

std::vector<KillMoment> killMoments() {
  // At moments the parent picks, landing anywhere in a commit...
  std::vector<KillMoment> out = {{1, 0}, {6, 0}, {23, 0}, {52, 0}, {97, 0}, {160, 0}};
  // ...and before each write and flush of an appending commit (7) and of one rewriting a row in place (8).
  for (std::uint32_t commit : {6u, 7u})
    for (int point = 1; point <= 10; ++point) out.push_back({commit, point});
  return out;
}

TEST(SharedTable, WriterKilledMidCommitLeavesEveryReportedCommit) {
  for (KillMoment when : killMoments()) {
    SCOPED_TRACE("killed after commit " + std::to_string(when.afterCommit) + ", I/O point " +
                 std::to_string(when.ioPoint));
    test::TempDir dir;
    const fs::path file = dir / "zapisy.dbf";
    {
      Workspace ws;
      ws.create(file, {{"id", FieldType::Numeric, 8},
                       {"rev", FieldType::Numeric, 8},
                       {"popis", FieldType::Character, 30},
                       {"pozn", FieldType::Memo}});
    }
    Pipe report;
    ChildProcess child([&] {
      report.closeRead();
      return commitUntilKilled(file, report, when);
    });
    report.closeWrite();
    std::uint32_t reported = 0;
    if (when.ioPoint == 0) {
      while (reported < when.afterCommit) {
        Pipe::Received r = report.receive(kChildTimeout);
        ASSERT_EQ(r.status, Pipe::Status::Value) << ChildProcess::describe(child.wait(std::chrono::milliseconds(0)));
        reported = r.value;
      }
      child.kill(SIGKILL);
    }
    // Every commit reported before the writer died (the pipe closes with it).
    for (;;) {
      Pipe::Received r = report.receive(kChildTimeout);
      if (r.status != Pipe::Status::Value) {
        ASSERT_EQ(r.status, Pipe::Status::Closed);
        break;
      }
      reported = r.value;
    }
    auto status = child.wait(kChildTimeout);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << ChildProcess::describe(status);
    ASSERT_GE(reported, when.afterCommit);

    Workspace ws;
    Table* t = nullptr;
    ASSERT_NO_THROW(t = &ws.open(file));
    std::vector<LoggedRow> got = readLogged(*t);
    // The commit under way when the kill came may or may not have made it.
    std::vector<LoggedRow> before = afterCommits(reported), after = afterCommits(reported + 1);
    EXPECT_TRUE(got == before || got == after)
        << "rows on disk " << got.size() << ", reported " << before.size() << " rows after " << reported << " commits";

    // Whatever the killed writer left past the last counted row gives way to the next append.
    t->appendBlank();
    t->set("id", 999999);
    t->set("pozn", "po pádu");
    ASSERT_TRUE(t->commit());
    ws.closeAll();
    Table& again = ws.open(file);
    std::vector<LoggedRow> reread = readLogged(again);
    ASSERT_EQ(reread.size(), got.size() + 1);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), reread.begin()));
    EXPECT_EQ(reread.back().id, 999999);
    EXPECT_EQ(reread.back().memo, "po pádu");
  }
}

// ---- four writers raising one counter, some killed --------------------------

// Raises the counter `commits` times, each raise read, changed and committed
// without a file lock, as an entry form does; a conflict is taken back and
// tried again. Reports each raise that committed.
int raiseCounter(const fs::path& file, std::uint32_t writer, int commits, Pipe& go, Pipe& report) {
  Workspace ws(sharedOptions());
  Table& t = ws.open(file);
  if (go.receive(kChildTimeout).status != Pipe::Status::Value) return childFailed(33, "no go");
  for (int done = 0; done < commits;) {
    if (!t.goTop()) return childFailed(30, "counter row missing");
    t.set("n", Value(whole(t, "n") + 1));
    // A moment between reading and committing, as a user takes, so that the
    // writers' raises overlap.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    CommitResult r = t.commit();
    if (r) {
      ++done;
      if (!report.send(writer)) return childFailed(31, "report");
      continue;
    }
    if (r.error != ErrorKind::UpdateConflict) return childFailed(32, r.message);
    t.revert();
  }
  return 0;
}

TEST(SharedTable, FourWritersOfOneCounterLoseNoReportedRaiseWhenOneIsKilled) {
  test::TempDir dir;
  const fs::path file = dir / "citac.dbf";
  {
    Workspace ws;
    Table& c = ws.create(file, {{"n", FieldType::Numeric, 10}});
    c.appendBlank();
    c.set("n", 0);
    ASSERT_TRUE(c.commit());
  }
  constexpr int kCommits = 120;
  Pipe report, go;
  std::vector<std::unique_ptr<ChildProcess>> writers;
  auto start = [&](std::uint32_t id) {
    writers.push_back(std::make_unique<ChildProcess>([&, id] {
      report.closeRead();
      go.closeWrite();
      return raiseCounter(file, id, kCommits, go, report);
    }));
  };
  for (std::uint32_t id = 0; id < 4; ++id) start(id);
  // All four start at one signal, so they really raise the counter at once.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(go.send(1));
  // Writers 0 and 1 die at moments of their own runs; a new writer takes each one's place.
  const std::map<std::uint32_t, int> killAfter = {{0, 17}, {1, 63}};
  std::map<std::uint32_t, int> reported;
  int total = 0;
  std::uint32_t next = 4;
  while (next < 6) {
    Pipe::Received r = report.receive(kChildTimeout);
    ASSERT_EQ(r.status, Pipe::Status::Value);
    ++total;
    if (auto k = killAfter.find(r.value); k != killAfter.end() && ++reported[r.value] == k->second) {
      writers[r.value]->kill(SIGKILL);
      start(next++);
      ASSERT_TRUE(go.send(1));
    }
  }
  for (std::size_t i = 0; i < writers.size(); ++i) {
    auto status = writers[i]->wait(kChildTimeout);
    if (killAfter.count(static_cast<std::uint32_t>(i))) {
      ASSERT_TRUE(status && WIFSIGNALED(*status)) << "writer " << i << ": " << ChildProcess::describe(status);
    } else {
      ASSERT_TRUE(ChildProcess::exitedWith(status, 0)) << "writer " << i << ": " << ChildProcess::describe(status);
    }
  }
  report.closeWrite();
  for (;;) {
    Pipe::Received r = report.receive(kChildTimeout);
    if (r.status != Pipe::Status::Value) {
      ASSERT_EQ(r.status, Pipe::Status::Closed);
      break;
    }
    ++total;
  }
  EXPECT_GE(total, 4 * kCommits);
  Workspace ws;
  Table& c = ws.open(file);
  ASSERT_TRUE(c.goTop());
  // Every reported raise is there; a killed writer's raise under way may be too.
  const long long n = whole(c, "n");
  EXPECT_GE(n, total);
  EXPECT_LE(n, total + 2);
}

// ---- two openings in one process -------------------------------------------

class TwoOpenings : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      Workspace ws;
      Table& t = ws.create(file(), {{"kod", FieldType::Character, 6},
                                    {"castka", FieldType::Numeric, 12, 2},
                                    {"popis", FieldType::Character, 20},
                                    {"pozn", FieldType::Memo}});
      const char* kods[] = {"A", "C", "E"};
      for (int i = 0; i < 3; ++i) {
        t.appendBlank();
        t.set("kod", kods[i]);
        t.set("castka", (i + 1) * 10);
        t.set("popis", "původní");
        t.set("pozn", std::string("poznámka ") + kods[i]);
      }
      ASSERT_TRUE(t.commit());
    }
    a = &wsA.open(file());
    b = &wsB.open(file());
  }

  fs::path file() const { return dir / "polozky.dbf"; }

  // The row as a third opening reads it from disk now.
  std::vector<std::string> onDisk(std::int64_t recno) {
    Workspace ws;
    Table& t = ws.open(file());
    if (!t.go(recno)) return {};
    return {trimmed(t, "kod"), t.number("castka").toString(2), trimmed(t, "popis"), t.memo("pozn")};
  }

  test::TempDir dir;
  Workspace wsA{sharedOptions()};
  Workspace wsB{sharedOptions()};
  Table* a = nullptr;
  Table* b = nullptr;
};

TEST_F(TwoOpenings, SecondCommitOfOneRowConflictsAndForcedCommitMergesFields) {
  ASSERT_TRUE(a->goTop());
  ASSERT_TRUE(b->goTop());
  a->set("castka", 11);
  a->set("popis", "od A");
  b->set("kod", "B");
  b->set("castka", 12);
  ASSERT_TRUE(a->commit());

  CommitResult r = b->commit();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ErrorKind::UpdateConflict);
  EXPECT_EQ(r.recno, 1);
  // The buffer is kept as it was.
  EXPECT_TRUE(b->hasChanges());
  EXPECT_EQ(trimmed(*b, "kod"), "B");
  EXPECT_EQ(b->number("castka"), 12);
  EXPECT_EQ(b->oldValue("castka").number(), 10);
  EXPECT_EQ(b->diskValue("castka").number(), 11);
  EXPECT_EQ(b->changedFields(), (std::vector<int>{b->field("kod"), b->field("castka")}));
  EXPECT_EQ(onDisk(1), (std::vector<std::string>{"A", "11.00", "od A", "poznámka A"}));

  CommitResult forced = b->commit(Scope::All, true);
  ASSERT_TRUE(forced) << forced.message;
  EXPECT_FALSE(b->hasChanges());
  // B's fields over A's row; A's change to the field B left alone stays.
  EXPECT_EQ(onDisk(1), (std::vector<std::string>{"B", "12.00", "od A", "poznámka A"}));
  ASSERT_TRUE(a->goTop());
  EXPECT_EQ(trimmed(*a, "kod"), "B");
  EXPECT_EQ(a->number("castka"), 12);
  EXPECT_EQ(onDisk(2), (std::vector<std::string>{"C", "20.00", "původní", "poznámka C"}));
}

TEST_F(TwoOpenings, SameNewValueOverAChangedRowIsStillAConflict) {
  // Both read 10 and both mean to raise it to 11: the second raise would be lost.
  ASSERT_TRUE(a->goTop());
  ASSERT_TRUE(b->goTop());
  a->set("castka", 11);
  b->set("castka", 11);
  ASSERT_TRUE(a->commit());
  CommitResult r = b->commit();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ErrorKind::UpdateConflict);
  EXPECT_EQ(r.recno, 1);
  EXPECT_TRUE(b->hasChanges());
  // Taken back, read anew and raised again, it counts.
  b->revert();
  ASSERT_TRUE(b->goTop());
  ASSERT_EQ(b->number("castka"), 11);
  b->set("castka", 12);
  ASSERT_TRUE(b->commit());
  EXPECT_EQ(onDisk(1)[1], "12.00");
}

TEST_F(TwoOpenings, RevertShowsTheRowAsTheOtherOpeningCommittedIt) {
  struct Case {
    std::int64_t recno;
    bool tryCommitFirst;
  };
  for (Case c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE("row " + std::to_string(c.recno));
    ASSERT_TRUE(b->go(c.recno));
    b->set("castka", 99);
    b->set("pozn", "od B");
    ASSERT_TRUE(a->go(c.recno));
    a->set("castka", 50);
    a->set("pozn", "od A");
    ASSERT_TRUE(a->commit());
    if (c.tryCommitFirst) {
      EXPECT_EQ(b->commit().error, ErrorKind::UpdateConflict);
    }
    b->revert();
    EXPECT_FALSE(b->hasChanges());
    EXPECT_EQ(b->recno(), c.recno);
    EXPECT_EQ(b->number("castka"), 50);
    EXPECT_EQ(b->memo("pozn"), "od A");
  }
}

TEST_F(TwoOpenings, ChangesOfTheOtherOpeningAreSeenAfterRefreshAndGoTop) {
  ASSERT_TRUE(b->goTop());
  EXPECT_EQ(b->number("castka"), 10);
  ASSERT_TRUE(a->goTop());
  a->set("castka", 15);
  ASSERT_TRUE(a->commit());
  b->refresh();
  EXPECT_EQ(b->recno(), 1);
  EXPECT_EQ(b->number("castka"), 15);

  a->set("castka", 16);
  a->set("pozn", "nová");
  ASSERT_TRUE(a->commit());
  ASSERT_TRUE(b->goTop());
  EXPECT_EQ(b->number("castka"), 16);
  EXPECT_EQ(b->memo("pozn"), "nová");

  a->appendBlank();
  a->set("kod", "G");
  ASSERT_TRUE(a->commit());
  ASSERT_TRUE(b->goTop());
  EXPECT_EQ(b->recordCount(), 4u);
  ASSERT_TRUE(b->go(4));
  EXPECT_EQ(trimmed(*b, "kod"), "G");
}

TEST_F(TwoOpenings, IndexTagFollowsTheOtherOpeningsCommits) {
  b->addTag(TagDef::onField(b->structure(), "kod", "kod"));
  b->setOrder("kod");
  ASSERT_TRUE(b->seek("C"));
  EXPECT_EQ(b->recno(), 2);

  ASSERT_TRUE(a->go(2));
  a->set("kod", "F");
  ASSERT_TRUE(a->commit());
  a->appendBlank();
  a->set("kod", "B");
  ASSERT_TRUE(a->commit());

  EXPECT_FALSE(b->seek("C"));
  ASSERT_TRUE(b->seek("F"));
  EXPECT_EQ(b->recno(), 2);
  std::vector<std::pair<std::string, std::int64_t>> order;
  b->scan([&](Table& t) { order.emplace_back(trimmed(t, "kod"), t.recno()); });
  EXPECT_EQ(order, (std::vector<std::pair<std::string, std::int64_t>>{{"A", 1}, {"B", 4}, {"E", 3}, {"F", 2}}));
}

// ---- exclusive use -----------------------------------------------------------

TEST(ExclusiveUse, SharedAndExclusiveOpeningsExcludeEachOther) {
  test::TempDir dir;
  const fs::path file = dir / "sklad.dbf";
  const std::string name = file.string();
  {
    Workspace ws;
    Table& t = ws.create(file, {{"kod", FieldType::Character, 4}});
    for (const char* k : {"X", "Y"}) {
      t.appendBlank();
      t.set("kod", k);
    }
    ASSERT_TRUE(t.commit());
  }
  OpenMode exclusive;
  exclusive.exclusive = true;

  Workspace shared(sharedOptions());
  Table& s = shared.open(file);
  Workspace other(sharedOptions());
  EXPECT_TRUE(failsWith([&] { other.open(file, "x", exclusive); }, ErrorKind::InUse, name));
  EXPECT_FALSE(other.isOpen("x"));
  // Maintenance that rewrites the file needs exclusive use.
  EXPECT_TRUE(failsWith([&] { s.pack(); }, ErrorKind::InUse, name));
  EXPECT_TRUE(failsWith([&] { s.zap(); }, ErrorKind::InUse, name));
  ASSERT_TRUE(s.goTop());
  EXPECT_EQ(s.countVisible(), 2u);

  shared.close("sklad");
  Table& x = other.open(file, "x", exclusive);
  EXPECT_TRUE(x.exclusive());
  Workspace third(sharedOptions());
  EXPECT_TRUE(failsWith([&] { third.open(file); }, ErrorKind::InUse, name));
  EXPECT_TRUE(failsWith([&] { third.open(file, "y", exclusive); }, ErrorKind::InUse, name));

  // The exclusive opening may pack.
  ASSERT_TRUE(x.goTop());
  x.deleteRow();
  x.pack();
  EXPECT_EQ(x.recordCount(), 1u);

  other.close("x");
  Table& again = third.open(file);
  EXPECT_EQ(again.recordCount(), 1u);
  ASSERT_TRUE(again.goTop());
  EXPECT_EQ(trimmed(again, "kod"), "Y");
}

}  // namespace

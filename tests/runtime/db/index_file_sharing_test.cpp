// Index files kept while other users store documents: openings beside
// writers that never pause, and a lock of the index file held past the
// timeout during an opening's check.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "document_tables.h"
#include "runtime/db/index_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;
using test::ChildProcess;
using test::Pipe;

namespace {

// Every wait of a child is bounded by this watchdog; the engine's lock
// timeout is shorter, so a stall shows as a failure of the opening or the
// store rather than as a hang.
constexpr std::chrono::milliseconds kWatchdog{30000};
constexpr std::chrono::milliseconds kLockTimeout{20000};

WorkspaceOptions sharedOptions() {
  WorkspaceOptions o;
  o.lockTimeout = kLockTimeout;
  return o;
}

// The document tables with a tag each, kept in index files; the messages of their checks.
std::string keepIndexFiles(test::DocumentTables& d) {
  d.book->addTag(TagDef::onField(d.book->structure(), "popis", "popis"));
  d.lines->addTag(TagDef::onField(d.lines->structure(), "cislo", "cislo"));
  d.postings->addTag(TagDef::onField(d.postings->structure(), "ucet", "ucet"));
  std::string messages;
  for (Table* t : {d.book, d.lines, d.postings}) messages += t->useIndexFile() + t->indexFileProblem();
  return messages;
}

int childFailed(int code, const std::string& why) {
  std::fprintf(stderr, "child %d failed (%d): %s\n", static_cast<int>(::getpid()), code, why.c_str());
  return code;
}

// Stores documents one after another without a pause until told to stop;
// any store that fails ends it with a failure.
int storeUntilStopped(const fs::path& dir, int writer, Pipe& started, Pipe& stop) {
  Workspace ws(sharedOptions());
  test::DocumentTables d(ws, dir);
  if (const std::string m = keepIndexFiles(d); !m.empty()) return childFailed(2, m);
  for (long long k = 1;; ++k) {
    d.add(writer * 100000 + k, 1 + static_cast<int>(k % 3));
    if (CommitResult r = d.group.commit(); !r) return childFailed(3, "store " + std::to_string(k) + ": " + r.message);
    // The openings begin once each writer has stored a few documents.
    if (k == 20) started.send(static_cast<std::uint32_t>(writer));
    if (k > 20 && stop.receive(std::chrono::milliseconds(0)).status != Pipe::Status::TimedOut) return 0;
  }
}

// One opening of the tables by another user, as opening the firm does.
int openOnce(const fs::path& dir) {
  Workspace ws(sharedOptions());
  test::DocumentTables d(ws, dir);
  if (const std::string m = keepIndexFiles(d); !m.empty()) return childFailed(4, m);
  d.book->goTop();
  return 0;
}

struct Crowd {
  int writers;
  int openings;  // one after another, while the writers store
};

TEST(IndexFilesShared, OpeningsBesideWritersThatNeverPauseFinishAndNoStoreFails) {
  for (Crowd run : {Crowd{1, 3}, Crowd{4, 2}}) {
    SCOPED_TRACE(std::to_string(run.writers) + " writers, " + std::to_string(run.openings) + " openings");
    test::TempDir dir;
    test::createDocumentTables(dir.path());
    {
      Workspace ws;
      test::DocumentTables d(ws, dir.path());
      ASSERT_EQ(keepIndexFiles(d), "");
    }
    Pipe started, stop;
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 1; w <= run.writers; ++w)
      writers.push_back(std::make_unique<ChildProcess>([&, w] {
        started.closeRead();
        stop.closeWrite();
        return storeUntilStopped(dir.path(), w, started, stop);
      }));
    started.closeWrite();
    stop.closeRead();
    for (int w = 0; w < run.writers; ++w) ASSERT_EQ(started.receive(kWatchdog).status, Pipe::Status::Value);

    // The openings run two at a time when there are several writers.
    const int together = run.writers > 1 ? run.openings : 1;
    for (int done = 0; done < run.openings; done += together) {
      std::vector<std::unique_ptr<ChildProcess>> openers;
      for (int i = 0; i < together; ++i) openers.push_back(std::make_unique<ChildProcess>([&] { return openOnce(dir.path()); }));
      for (auto& o : openers) {
        auto status = o->wait(kWatchdog);
        EXPECT_TRUE(ChildProcess::exitedWith(status, 0)) << "opening: " << ChildProcess::describe(status);
      }
    }
    for (int w = 0; w < run.writers; ++w) stop.send(1);
    for (auto& w : writers) {
      auto status = w->wait(kWatchdog);
      EXPECT_TRUE(ChildProcess::exitedWith(status, 0)) << "writer: " << ChildProcess::describe(status);
    }
    EXPECT_TRUE(test::everyDocumentWhole(test::census(dir.path())));
    for (const char* name : test::kDocumentTables) {
      const std::vector<std::string> faults = validateIndexFile(dir / (std::string(name) + ".cdx"));
      EXPECT_TRUE(faults.empty()) << name << ": " << faults.front();
    }
  }
}

// The byte of the index file its writers lock (kept by the engine past any
// length the file can have).
constexpr std::uint64_t kIndexWriteLock = (1ULL << 40) + 2;

TEST(IndexFilesShared, ALockHeldPastTheTimeoutDuringTheCheckIsBusyAndTheNextStoreSucceeds) {
  test::TempDir dir;
  test::createDocumentTables(dir.path());
  {
    Workspace ws;
    test::DocumentTables d(ws, dir.path());
    ASSERT_EQ(keepIndexFiles(d), "");
    d.add(1, 2);
    ASSERT_TRUE(d.group.commit());
  }
  // Another user writing the journal's index file, for longer than the timeout.
  OsFile held = OsFile::open(dir / "zaznamy.cdx", OsFile::Mode::ReadWrite);
  ASSERT_TRUE(held.tryLock(kIndexWriteLock, 1, true));

  WorkspaceOptions o;
  o.lockTimeout = std::chrono::milliseconds(200);
  Workspace ws(o);
  test::DocumentTables d(ws, dir.path());
  const std::string said = keepIndexFiles(d);
  EXPECT_NE(said.find("zamčena jiným uživatelem"), std::string::npos) << said;
  EXPECT_EQ(d.postings->indexFileProblem(), "");  // busy is no mismatch: the table stays writable
  d.add(2, 1);
  EXPECT_FALSE(d.group.commit());  // the index file is still locked: the document waits in the buffers
  EXPECT_TRUE(d.postings->hasChanges());

  held.unlock(kIndexWriteLock, 1);
  CommitResult r = d.group.commit();
  ASSERT_TRUE(r) << r.message;
  EXPECT_TRUE(test::everyDocumentWhole(test::census(dir.path())));
  EXPECT_TRUE(validateIndexFile(dir / "zaznamy.cdx").empty());
  // The index file holds the journal as it is: a new opening finds it in step and writes nothing.
  const OsFile::Stamp written = OsFile::open(dir / "zaznamy.cdx", OsFile::Mode::ReadOnly).stamp();
  {
    Workspace again;
    test::DocumentTables e(again, dir.path());
    EXPECT_EQ(keepIndexFiles(e), "");
  }
  EXPECT_EQ(OsFile::open(dir / "zaznamy.cdx", OsFile::Mode::ReadOnly).stamp(), written);
}

}  // namespace

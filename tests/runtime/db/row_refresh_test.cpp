// How an opening takes in other users' commits without reading the table
// anew: rows another opening of the engine appended or rewrote in place
// (alone, in a commit of several tables, many at once, in another process)
// go into the built orders row by row, while another program's write, a
// log that lost a step or a damaged log still make the full refresh.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "runtime/db/change_log.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/workspace.h"
#include "support/child_process.h"
#include "support/files_holding.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;
using test::ChildProcess;

namespace {

std::string trimmed(const Table& t, std::string_view f) { return std::string(text::trimRight(t.text(f))); }

// The rows in the order of `tag` as (kod, recno), read by a walk.
std::vector<std::pair<std::string, std::int64_t>> walk(Table& t) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  t.scan([&](Table& r) { out.emplace_back(trimmed(r, "kod"), r.recno()); });
  return out;
}

// The same order as a fresh opening builds it from the file.
std::vector<std::pair<std::string, std::int64_t>> fromFile(const fs::path& file) {
  Workspace ws;
  Table& t = ws.open(file);
  t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
  t.setOrder("kod");
  return walk(t);
}

void writeOutside(const fs::path& file, std::uint32_t recno, std::size_t fieldOffset, const std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  std::string head(12, '\0');
  in.read(head.data(), 12);
  const off_t at = readLe16(head.data() + 8) + static_cast<off_t>(recno - 1) * readLe16(head.data() + 10) +
                   static_cast<off_t>(fieldOffset);
  const int fd = ::open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

class OtherUsersCommits : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir / "adresy.dbf";
    {
      Workspace ws;
      Table& t = ws.create(file, {{"kod", FieldType::Character, 8}, {"pocet", FieldType::Numeric, 6}});
      for (int i = 1; i <= 200; ++i) {
        t.appendBlank();
        t.set("kod", "K" + std::to_string(1000 + (i * 37) % 200));
        t.set("pocet", i);
      }
      ASSERT_TRUE(t.commit());
    }
    // Written a while ago: no look of the openings below falls into the
    // file system's tick of that write (which would leave it in doubt).
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    mine = &wsMine.open(file);
    mine->addTag(TagDef::onField(mine->structure(), "kod", "kod"));
    mine->setOrder("kod");
    ASSERT_EQ(walk(*mine).size(), 200u);
    theirs = &wsTheirs.open(file);
    fullRefreshes = mine->storage().changes();
  }

  // The reader's order is the file's, and it came without reading the table anew.
  void expectTakenInRowByRow() {
    EXPECT_EQ(walk(*mine), fromFile(file));
    EXPECT_EQ(mine->storage().changes(), fullRefreshes) << "the table was read anew";
  }

  test::TempDir dir;
  fs::path file;
  Workspace wsMine, wsTheirs;
  Table* mine = nullptr;
  Table* theirs = nullptr;
  std::uint64_t fullRefreshes = 0;
};

TEST_F(OtherUsersCommits, AppendedAndRewrittenRowsGoIntoTheOrderRowByRow) {
  struct Case {
    const char* name;
    std::function<void(Table&)> change;
  };
  const std::vector<Case> cases = {
      {"one row appended",
       [](Table& t) {
         t.appendBlank();
         t.set("kod", "K1050A");
       }},
      {"rows appended before and after every key",
       [](Table& t) {
         for (const char* k : {"A", "K1100X", "Z9"}) {
           t.appendBlank();
           t.set("kod", k);
         }
       }},
      {"a key rewritten in place",
       [](Table& t) {
         ASSERT_TRUE(t.go(7));
         t.set("kod", "A0");
       }},
      {"a field no order reads rewritten in place",
       [](Table& t) {
         ASSERT_TRUE(t.go(9));
         t.set("pocet", 999);
       }},
      {"a row deleted, a key rewritten to one another row has, one appended",
       [](Table& t) {
         ASSERT_TRUE(t.go(3));
         t.deleteRow();
         ASSERT_TRUE(t.go(4));
         t.set("kod", "K1003");
         t.appendBlank();
         t.set("kod", "K1003");
       }},
      {"sixty rows rewritten at once (their images not logged, the table's lock)",
       [](Table& t) {
         for (int r = 20; r < 80; ++r) {
           ASSERT_TRUE(t.go(r));
           t.set("kod", "R" + std::to_string(500 - r));
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*theirs);
    ASSERT_TRUE(theirs->commit());
    expectTakenInRowByRow();
  }
  // Several commits one after another are taken in at one look.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(theirs->go(100 + i));
    theirs->set("kod", "S" + std::to_string(i));
    theirs->appendBlank();
    theirs->set("kod", "T" + std::to_string(i));
    ASSERT_TRUE(theirs->commit());
  }
  expectTakenInRowByRow();
  ASSERT_TRUE(mine->seek("S3"));
  EXPECT_EQ(mine->recno(), 103);
}

TEST_F(OtherUsersCommits, ARowThisOpeningHoldsChangedKeepsItsOwnKeyAndItsCommitMerges) {
  ASSERT_TRUE(mine->go(5));
  mine->set("kod", "MOJE");
  ASSERT_TRUE(theirs->go(5));
  theirs->set("pocet", 77);
  ASSERT_TRUE(theirs->go(6));
  theirs->set("kod", "JEJICH");
  ASSERT_TRUE(theirs->commit());
  ASSERT_TRUE(mine->seek("MOJE"));
  EXPECT_EQ(mine->recno(), 5);
  ASSERT_TRUE(mine->seek("JEJICH"));
  EXPECT_EQ(mine->recno(), 6);
  EXPECT_EQ(mine->storage().changes(), fullRefreshes);
  ASSERT_TRUE(mine->commit(Scope::All, true));
  expectTakenInRowByRow();
  ASSERT_TRUE(mine->go(5));
  EXPECT_EQ(trimmed(*mine, "kod"), "MOJE");
  EXPECT_EQ(mine->number("pocet"), Decimal(77));
}

TEST_F(OtherUsersCommits, ADocumentOfSeveralTablesIsTakenInRowByRow) {
  const fs::path other = dir / "radky.dbf";
  {
    Workspace ws;
    ws.create(other, {{"kod", FieldType::Character, 8}});
  }
  Table& lines = wsTheirs.open(other);
  CommitGroup group{*theirs, lines};
  ASSERT_TRUE(theirs->go(11));
  theirs->set("kod", "B11");
  theirs->appendBlank();
  theirs->set("kod", "B12");
  lines.appendBlank();
  lines.set("kod", "B12");
  ASSERT_TRUE(group.commit());
  expectTakenInRowByRow();
  ASSERT_TRUE(mine->seek("B12"));
  EXPECT_EQ(mine->recno(), 201);
}

TEST_F(OtherUsersCommits, AnotherProcessesAppendsAreTakenInRowByRow) {
  ChildProcess child([&] {
    Workspace ws;
    Table& t = ws.open(file);
    for (int i = 0; i < 3; ++i) {
      t.appendBlank();
      t.set("kod", "P" + std::to_string(i));
      if (!t.commit()) return 1;
    }
    return 0;
  });
  auto status = child.wait(std::chrono::milliseconds(60000));
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << ChildProcess::describe(status);
  expectTakenInRowByRow();
  ASSERT_TRUE(mine->seek("P2"));
  EXPECT_EQ(mine->recno(), 203);
}

// Whatever did not come through the log whole is read anew, and read right.
TEST_F(OtherUsersCommits, AnOutsideWriteALostStepOrADamagedLogMakeTheFullRefresh) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const fs::path log = changeLogPathFor(file);
  const std::vector<Case> cases = {
      {"the log lost its entries",
       [&] {
         ASSERT_TRUE(theirs->go(12));
         theirs->set("kod", "ADZTRACE");
         ASSERT_TRUE(theirs->commit());
         ASSERT_TRUE(fs::exists(log));
         std::ofstream(log, std::ios::binary | std::ios::trunc);
       }},
      {"the log's entry is damaged",
       [&] {
         ASSERT_TRUE(theirs->go(13));
         theirs->set("kod", "AEPOSKOZ");
         ASSERT_TRUE(theirs->commit());
         std::fstream f(log, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(static_cast<std::streamoff>(fs::file_size(log) - 12));
         f.put('\x55');
       }},
      {"another program rewrote a key in place",
       [&] { writeOutside(file, 8, 1, "AAVENKU "); }},
      {"another program wrote, then the engine committed over it",
       [&] {
         writeOutside(file, 9, 1, "ABVENKU ");
         ASSERT_TRUE(theirs->go(10));
         theirs->set("kod", "ACUVNITR");
         ASSERT_TRUE(theirs->commit());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t before = mine->storage().changes();
    c.change();
    EXPECT_EQ(walk(*mine), fromFile(file));
    EXPECT_GT(mine->storage().changes(), before) << "the table was not read anew";
  }
}

// A step that replaces a secret (a clear password by its hash) leaves no
// image of the rows as they were beside the table: neither in the change
// log nor in the rollback journal the opening keeps for its commits.
TEST_F(OtherUsersCommits, AReplacedSecretLeavesNoImageOfTheRowAsItWas) {
  const fs::path other = dir / "radky.dbf";
  {
    Workspace ws;
    ws.create(other, {{"kod", FieldType::Character, 8}});
  }
  Table& lines = wsTheirs.open(other);
  // The secret written, then its row changed alone and in a commit of two tables.
  ASSERT_TRUE(theirs->go(12));
  theirs->set("kod", "TAJNE-01");
  ASSERT_TRUE(theirs->commit());
  ASSERT_TRUE(theirs->go(12));
  theirs->set("pocet", 1);
  ASSERT_TRUE(theirs->commit());
  ASSERT_TRUE(theirs->go(12));
  theirs->set("pocet", 2);
  lines.appendBlank();
  lines.set("kod", "R1");
  ASSERT_TRUE((CommitGroup{*theirs, lines}.commit()));
  expectTakenInRowByRow();
  // The journal file the opening keeps is cleared whole after each commit.
  ASSERT_EQ(test::filesHolding(dir.path(), "TAJNE-01").size(), 2u) << "the table and its change log";

  const std::uint64_t before = mine->storage().changes();
  theirs->storage().forgetPastImages();
  ASSERT_TRUE(theirs->go(12));
  theirs->set("kod", "HASH-01");
  ASSERT_TRUE(theirs->commit());
  EXPECT_EQ(test::filesHolding(dir.path(), "TAJNE-01"), std::vector<std::string>{});
  // The other opening reads the table anew once, then row by row again.
  EXPECT_EQ(walk(*mine), fromFile(file));
  EXPECT_GT(mine->storage().changes(), before);
  fullRefreshes = mine->storage().changes();
  ASSERT_TRUE(theirs->go(13));
  theirs->set("kod", "PO");
  ASSERT_TRUE(theirs->commit());
  expectTakenInRowByRow();
}

TEST(ChangeLog, FollowsOnlyWholeChainsOfWholeEntries) {
  auto state = [](std::uint64_t gen, std::uint32_t count, std::int64_t t) {
    return TableState{7, gen, count, OsFile::Stamp{100 + count, t, t}};
  };
  std::vector<LoggedChange> log = {
      {state(1, 10, 5), state(2, 11, 6), {}},
      {state(2, 11, 6), state(4, 11, 8), {{3, "before"}}},
      {state(4, 11, 8), state(5, 12, 9), {}},
  };
  std::string bytes;
  for (const LoggedChange& c : log) bytes += encodeChange(c);
  const std::vector<LoggedChange> read = decodeChanges(bytes);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].rows, log[1].rows);
  EXPECT_EQ(read[2].to, log[2].to);
  ASSERT_TRUE(chainOf(read, state(1, 10, 5), state(5, 12, 9)));
  EXPECT_EQ(chainOf(read, state(1, 10, 5), state(5, 12, 9))->size(), 3u);
  EXPECT_EQ(chainOf(read, state(2, 11, 6), state(4, 11, 8))->size(), 1u);
  // A state no entry starts from, one past the last, another file.
  EXPECT_FALSE(chainOf(read, state(1, 10, 4), state(5, 12, 9)));
  EXPECT_FALSE(chainOf(read, state(1, 10, 5), state(6, 13, 10)));
  TableState elsewhere = state(1, 10, 5);
  elsewhere.fileId = 8;
  EXPECT_FALSE(chainOf(read, elsewhere, state(5, 12, 9)));
  // A torn or damaged entry ends what is read.
  for (std::size_t cut : {bytes.size() - 1, bytes.size() - encodeChange(log[2]).size() + 20}) {
    EXPECT_EQ(decodeChanges(std::string_view(bytes).substr(0, cut)).size(), 2u);
  }
  std::string damaged = bytes;
  damaged[encodeChange(log[0]).size() + 30] ^= 0x01;
  EXPECT_EQ(decodeChanges(damaged).size(), 1u);
  EXPECT_FALSE(chainOf(decodeChanges(damaged), state(1, 10, 5), state(5, 12, 9)));
}

}  // namespace

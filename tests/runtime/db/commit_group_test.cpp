// A document committed into several tables as one unit: conflicts and
// refused locks of any table found before anything is written, revert of
// all the tables, and the session's save of several tables.

#include "runtime/db/commit_group.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "document_tables.h"
#include "runtime/audit.h"
#include "runtime/tupdate.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> folderBytes(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = slurp(e.path());
  return out;
}

struct CommitGroupTest : ::testing::Test {
  test::TempDir dir;
  int writes = 0;
  Workspace ws{[this] {
    WorkspaceOptions o;
    o.lockTimeout = std::chrono::milliseconds(50);
    o.hook = [this](IoPoint p, const std::string&) { writes += p == IoPoint::Write; };
    return o;
  }()};

  void SetUp() override {
    test::createDocumentTables(dir.path());
    // Document 1 is stored already.
    Workspace first;
    test::DocumentTables d(first, dir.path());
    d.add(1, 2);
    ASSERT_TRUE(d.group.commit());
  }
};

TEST_F(CommitGroupTest, AFailureInAnyTableIsFoundBeforeAnythingIsWritten) {
  enum class Cause { Conflict, RowLocked };
  struct Case {
    const char* name;
    const char* table;  // the table whose row 1 fails
    Cause cause;
    ErrorKind error;
  };
  // doklady comes first in the order of locking, zaznamy last.
  const Case cases[] = {
      {"conflict in the last table", "zaznamy", Cause::Conflict, ErrorKind::UpdateConflict},
      {"conflict in the first table", "doklady", Cause::Conflict, ErrorKind::UpdateConflict},
      {"row locked in the last table", "zaznamy", Cause::RowLocked, ErrorKind::LockTimeout},
      {"row locked in the middle table", "polozky", Cause::RowLocked, ErrorKind::LockTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ws.closeAll();
    test::DocumentTables d(ws, dir.path());
    d.add(2, 3);
    Table& victim = ws.get(c.table);
    ASSERT_TRUE(victim.go(1));
    victim.set("castka", 777);

    Workspace other;
    Table& o = other.open(dir / (std::string(c.table) + ".dbf"));
    ASSERT_TRUE(o.go(1));
    if (c.cause == Cause::Conflict) {
      o.set("castka", 555);
      ASSERT_TRUE(o.commit());
    } else {
      ASSERT_TRUE(o.lockRecord());
    }
    const auto before = folderBytes(dir.path());

    writes = 0;
    CommitResult r = d.group.commit();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error) << r.message;
    EXPECT_EQ(r.alias, c.table);
    EXPECT_EQ(r.recno, 1);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(folderBytes(dir.path()), before);
    for (Table* t : d.group.tables()) EXPECT_TRUE(t->hasChanges()) << t->alias();

    // Once the cause is gone the whole document goes in, once.
    o.unlockRecord();
    CommitResult again = d.group.commit(c.cause == Cause::Conflict);
    ASSERT_TRUE(again) << again.message;
    for (Table* t : d.group.tables()) EXPECT_FALSE(t->hasChanges()) << t->alias();
    test::Census after = test::census(dir.path());
    EXPECT_TRUE(test::everyDocumentWhole(after));
    EXPECT_EQ(after.book.size(), 2u);
    EXPECT_EQ(after.lines[2], 3);
    Workspace check;
    Table& v = check.open(dir / (std::string(c.table) + ".dbf"));
    ASSERT_TRUE(v.go(1));
    EXPECT_EQ(v.number("castka"), Decimal(777));

    // Back to document 1 alone for the next case.
    other.closeAll();
    check.closeAll();
    ws.closeAll();
    for (const char* name : test::kDocumentTables) {
      Table& t = ws.open(dir / (std::string(name) + ".dbf"), {}, OpenMode{.exclusive = true});
      t.scan([](Table& row) {
        if (row.number("cislo") != Decimal(1)) row.deleteRow();
      });
      t.pack();
      ASSERT_TRUE(t.go(1));
      t.set("castka", 1);
    }
    ws.closeAll();
  }
}

TEST_F(CommitGroupTest, RevertDropsThePendingRowsOfEveryTable) {
  test::DocumentTables d(ws, dir.path());
  d.group.add(*d.lines);  // a second time: kept once
  EXPECT_EQ(d.group.tables().size(), 3u);
  d.add(2, 4);
  ASSERT_TRUE(d.postings->go(1));
  d.postings->set("ucet", "395000");
  const auto before = folderBytes(dir.path());

  d.group.revert();
  EXPECT_FALSE(d.group.hasChanges());
  for (Table* t : d.group.tables()) EXPECT_FALSE(t->hasChanges()) << t->alias();
  EXPECT_EQ(d.book->recordCount(), 1u);
  EXPECT_EQ(d.lines->recordCount(), 2u);
  ASSERT_TRUE(d.postings->go(1));
  EXPECT_EQ(d.postings->text("ucet"), "311000");
  writes = 0;
  EXPECT_TRUE(d.group.commit());
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(folderBytes(dir.path()), before);
}

TEST_F(CommitGroupTest, WithChangesInOneTableOnlyItIsThatTablesCommit) {
  test::DocumentTables d(ws, dir.path());
  ASSERT_TRUE(d.lines->go(2));
  d.lines->set("castka", 42);
  writes = 0;
  ASSERT_TRUE(d.group.commit());
  // The header's change mark before and after the row in place: nothing else is written.
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(test::census(dir.path()).lines[1], 2);
}

TEST_F(CommitGroupTest, ACommitLeavesTheHeaderBytesItBorrowedAsItFoundThem) {
  // Another program keeps something of its own where a commit puts its
  // number while it is at work; when the commit is done the bytes are back,
  // so the same document stored twice is the same files.
  const char* names[] = {"doklady.dbf", "polozky.dbf", "zaznamy.dbf"};
  for (const char* n : names) {
    std::fstream f(dir.path() / n, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(24);
    f.write("KEEP", 4);
  }
  {
    test::DocumentTables d(ws, dir.path());
    d.add(2, 3);
    ASSERT_TRUE(d.group.commit());
  }
  EXPECT_EQ(test::census(dir.path()).lines[2], 3);
  for (const char* n : names) {
    const std::string bytes = slurp(dir.path() / n);
    EXPECT_EQ(bytes.substr(24, 4), "KEEP") << n;
    EXPECT_EQ(bytes[14], '\0') << n << " is still marked";
  }
}

// ---- the session's save of several tables -----------------------------------

const std::string kInfo = "Informace, stiskněte OK ...";

TEST(SaveTogether, StoresTheDocumentOrShowsWhyNotAndKeepsItBuffered) {
  enum class Cause { None, RowLockedInLastTable, SecondTableUnwritable, TableNotOpen };
  struct Case {
    const char* name;
    Cause cause;
    std::vector<std::string> aliases;
    std::string message;  // empty: stored; "*" stands for the second table's path
  };
  const Case cases[] = {
      {"stored", Cause::None, {"doklady", "polozky", "zaznamy"}, ""},
      {"row of the last table locked", Cause::RowLockedInLastTable, {"doklady", "polozky", "zaznamy"},
       "Není možné uložit soubor ZAZNAMY, 109, Věta 1 je zamčena jiným uživatelem"},
      {"second table cannot be written", Cause::SecondTableUnwritable, {"zaznamy", "polozky", "doklady"},
       "Není možné uložit soubor POLOZKY, 1002, Zápis selhal (*)"},
      {"table not open", Cause::TableNotOpen, {"doklady", "polozky", "zaznamy", "chybi"},
       "Není možné uložit soubor CHYBI, 11, Tabulka není otevřena"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir root;
    test::createDocumentTables(root.path());
    test::ScriptedDialogs dialogs;
    FixedClock clock{DateTime(Date::ymd(2024, 5, 6), 10, 11, 12)};
    SessionOptions o{.clock = &clock, .dialogs = &dialogs};
    o.data.lockTimeout = std::chrono::milliseconds(20);
    // A full disk under the second table of the order (polozky).
    const fs::path second = root / "polozky.dbf";
    bool diskFull = false;
    o.data.hook = [&](IoPoint p, const std::string& path) {
      if (diskFull && p == IoPoint::Write && path == second.string()) throw DbError(ErrorKind::Io, path, "Zápis selhal", ENOSPC);
    };
    Session s(o);
    s.values().set("qroot", root.path().string());
    {
      Workspace first;
      test::DocumentTables d(first, root.path());
      d.add(1, 1);
      ASSERT_TRUE(d.group.commit());
    }
    test::DocumentTables d(s.data(), root.path());
    d.add(2, 2);
    ASSERT_TRUE(d.postings->go(1));
    d.postings->set("castka", 9);
    Workspace other;
    if (c.cause == Cause::RowLockedInLastTable) {
      Table& t = other.open(root / "zaznamy.dbf");
      ASSERT_TRUE(t.go(1));
      ASSERT_TRUE(t.lockRecord());
    }
    diskFull = c.cause == Cause::SecondTableUnwritable;
    std::string message = c.message;
    if (auto star = message.find('*'); star != std::string::npos) message.replace(star, 1, second.string());
    if (!message.empty()) dialogs.expect(message, Icon::Information, {"OK"}, "OK", kInfo);
    const auto before = folderBytes(root.path());

    EXPECT_EQ(saveTogether(s, c.aliases), message.empty());
    EXPECT_TRUE(dialogs.done());
    diskFull = false;
    test::Census disk = test::census(root.path());
    if (c.message.empty()) {
      EXPECT_FALSE(fs::exists(root / "PROTOKOL.TXT"));
      EXPECT_TRUE(test::everyDocumentWhole(disk));
      EXPECT_EQ(disk.book.size(), 2u);
      EXPECT_EQ(disk.lines[2], 2);
      for (Table* t : d.group.tables()) EXPECT_FALSE(t->hasChanges());
    } else {
      EXPECT_EQ(slurp(root / "PROTOKOL.TXT"),
                text::fromUtf8("06.05.2024 10:11:12  Uložení dokladu - " + message) + "\r\n");
      fs::remove(root / "PROTOKOL.TXT");
      // No table changed (but for the change generation of one put back):
      // the first one of the order is not left written.
      auto withoutGeneration = [](std::map<std::string, std::string> files) {
        for (auto& [name, bytes] : files)
          if (fs::path(name).extension() == ".dbf" && bytes.size() >= 24) std::fill(bytes.begin() + 16, bytes.begin() + 24, '\0');
        return files;
      };
      EXPECT_EQ(withoutGeneration(folderBytes(root.path())), withoutGeneration(before));
      EXPECT_EQ(disk.book.size(), 1u);
      EXPECT_EQ(disk.lines.count(2), 0u);
      for (Table* t : d.group.tables()) EXPECT_TRUE(t->hasChanges()) << t->alias();
      EXPECT_EQ(d.book->recordCount(), 2u);
      EXPECT_EQ(d.postings->number("castka"), Decimal(9));
      if (c.cause != Cause::TableNotOpen) {
        // Once the cause is gone the same save stores the document once.
        other.closeAll();
        EXPECT_TRUE(saveTogether(s, c.aliases));
        test::Census again = test::census(root.path());
        EXPECT_TRUE(test::everyDocumentWhole(again));
        EXPECT_EQ(again.book.size(), 2u);
      }
    }
  }
}

}  // namespace

// A document committed into three tables under the rollback journal: the
// writer killed at every write and flush of the commit, a write failing at
// each of them, a journal torn at any byte, a journal whose owner still
// works, and two processes storing documents at once.

#include "runtime/db/journal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "document_tables.h"
#include "runtime/db/dbf_format.h"
#include "support/child_process.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;
using test::ChildProcess;
using test::Pipe;

namespace {

constexpr std::chrono::milliseconds kChildTimeout{180000};
const FixedClock kClock{DateTime(Date::ymd(2025, 3, 14), 9, 0, 0)};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spill(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

WorkspaceOptions options(IoHook hook = {}, std::chrono::milliseconds lockTimeout = std::chrono::milliseconds(20000)) {
  WorkspaceOptions o;
  o.clock = &kClock;
  o.lockTimeout = lockTimeout;
  o.hook = std::move(hook);
  return o;
}

// Document 1 (two lines) stored; document 2 is what the tests commit: a
// book row with a memo, three lines, six journal rows, and a change of the
// book row of document 1 in place.
void storeFirstDocument(const fs::path& dir) {
  test::createDocumentTables(dir);
  Workspace ws(options());
  test::DocumentTables d(ws, dir);
  d.add(1, 2);
  ASSERT_TRUE(d.group.commit());
}

constexpr const char* kSettled = "Vyřízeno dokladem 2";

void bufferSecondDocument(test::DocumentTables& d) {
  d.add(2, 3);
  ASSERT_TRUE(d.book->go(1));
  d.book->set("popis", kSettled);
}

enum class Outcome { None, Whole, Broken };

std::ostream& operator<<(std::ostream& os, Outcome o) {
  return os << (o == Outcome::None ? "none" : o == Outcome::Whole ? "whole" : "broken");
}

// What the engine finds of document 2: none of it, all of it, or a part.
Outcome secondDocument(const fs::path& dir, std::string* why = nullptr) {
  test::Census c = test::census(dir);
  Workspace ws(options());
  Table& book = ws.open(dir / "doklady.dbf");
  if (!book.go(1)) return Outcome::Broken;
  const bool settled = std::string(text::trimRight(book.text("popis"))) == kSettled;
  const auto whole = test::everyDocumentWhole(c);
  if (!whole) {
    if (why) *why = whole.message();
    return Outcome::Broken;
  }
  const bool stored = c.book.count(2) > 0;
  if (c.book.size() != (stored ? 2u : 1u) || settled != stored) {
    if (why) *why = "book rows " + std::to_string(c.book.size()) + ", row 1 settled " + std::to_string(settled);
    return Outcome::Broken;
  }
  return stored ? Outcome::Whole : Outcome::None;
}

// The header's record count against the file's length: the records and
// the end-of-file mark, nothing more or less.
::testing::AssertionResult countMatchesLength(const fs::path& table) {
  const std::string b = slurp(table);
  if (b.size() < 32) return ::testing::AssertionFailure() << table << " too short";
  const std::uint64_t want = readLe16(b.data() + 8) + static_cast<std::uint64_t>(readLe32(b.data() + 4)) * readLe16(b.data() + 10) + 1;
  if (b.size() != want)
    return ::testing::AssertionFailure() << table.filename() << ": " << b.size() << " bytes, the header tells " << want;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult unmarked(const fs::path& table) {
  const std::string b = slurp(table);
  if (b.size() < 32 || b[14] != 0) return ::testing::AssertionFailure() << table.filename() << " is marked";
  return ::testing::AssertionSuccess();
}

// Debian's dbfread reads the table whole: its record count, and how many
// rows of document 2 it sees.
struct Outside {
  long records = -1;
  int ofSecond = 0;
};
Outside readOutside(const fs::path& table) {
  const fs::path script = fs::path(OBRATIN_SOURCE_DIR) / "tests/runtime/db/interop/read_dbf.py";
  test::ShellOutcome r =
      test::runShell("/usr/bin/python3 " + test::shellQuoted(script.string()) + " " + test::shellQuoted(table.string()),
                     table.parent_path());
  EXPECT_EQ(r.status, 0) << "dbfread failed on " << table << ":\n" << r.err;
  Outside o;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("table ", 0) == 0) {
      std::istringstream head(line);
      std::string word, version, encoding;
      head >> word >> version >> encoding >> o.records;
    }
    if (line.rfind("live\tCISLO=2\t", 0) == 0) ++o.ofSecond;
  }
  return o;
}

std::vector<fs::path> journals(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (isJournalFile(e.path().filename().string())) out.push_back(e.path());
  return out;
}

// Document 2 committed by an opening's first commit, or by its second
// (document 1 stored by the same opening), which writes over the journal
// file the first one left it.
enum class Opening { First, Second };

std::ostream& operator<<(std::ostream& os, Opening o) {
  return os << (o == Opening::First ? "the opening's first commit" : "the opening's second commit");
}

void prepare(const fs::path& dir, Opening o) {
  if (o == Opening::First)
    storeFirstDocument(dir);
  else
    test::createDocumentTables(dir);
}

void bufferSecondDocument(test::DocumentTables& d, Opening o) {
  if (o == Opening::Second) {
    d.add(1, 2);
    ASSERT_TRUE(d.group.commit());
  }
  bufferSecondDocument(d);
}

// The write and flush points of the commit of document 2, in order: the
// file each one concerns.
std::vector<std::string> faultPoints(Opening o = Opening::First) {
  test::TempDir dir;
  prepare(dir.path(), o);
  std::vector<std::string> points;
  bool armed = false;
  Workspace ws(options([&](IoPoint p, const std::string& path) {
    if (armed) points.push_back((p == IoPoint::Write ? "write " : "flush ") + fs::path(path).filename().string());
  }));
  test::DocumentTables d(ws, dir.path());
  bufferSecondDocument(d, o);
  armed = true;
  EXPECT_TRUE(d.group.commit());
  return points;
}

TEST(JournalledCommit, FaultPointsCoverTheJournalEveryTableAndTheEnd) {
  const std::vector<std::string> points = faultPoints();
  std::set<std::string> files;
  for (const std::string& p : points) files.insert(p.substr(6));
  // The journal, the folder, all three tables and the memo file are written or flushed.
  for (const char* f : {"doklady.dbf", "doklady.fpt", "polozky.dbf", "zaznamy.dbf"})
    EXPECT_TRUE(files.count(f)) << f;
  EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& f) { return isJournalFile(f); }));
  // The journal is flushed before the first table is marked.
  const auto firstTable = std::find_if(points.begin(), points.end(),
                                       [](const std::string& p) { return p.find(".dbf") != std::string::npos; });
  const auto journalFlush = std::find_if(points.begin(), points.end(), [](const std::string& p) {
    return p.rfind("flush ", 0) == 0 && isJournalFile(p.substr(6));
  });
  EXPECT_LT(journalFlush - points.begin(), firstTable - points.begin());
}

// The second commit of an opening writes its journal over the file the
// first one left, without making a file, naming it or flushing the folder.
TEST(JournalledCommit, AnOpeningsNextCommitWritesItsJournalInPlace) {
  const std::vector<std::string> points = faultPoints(Opening::Second);
  const auto folderFlushes = std::count_if(points.begin(), points.end(), [](const std::string& p) {
    return p.rfind("flush ", 0) == 0 && fs::path(p.substr(6)).extension().empty() && !isJournalFile(p.substr(6));
  });
  EXPECT_EQ(folderFlushes, 0);
  const auto journalFlushes = std::count_if(points.begin(), points.end(), [](const std::string& p) {
    return p.rfind("flush ", 0) == 0 && isJournalFile(p.substr(6));
  });
  EXPECT_EQ(journalFlushes, 2);  // written, then cleared

  test::TempDir dir;
  test::createDocumentTables(dir.path());
  Workspace ws(options());
  test::DocumentTables d(ws, dir.path());
  d.add(1, 2);
  ASSERT_TRUE(d.group.commit());
  const std::vector<fs::path> first = journals(dir.path());
  ASSERT_EQ(first.size(), 1u);
  struct stat before {}, after {};
  ASSERT_EQ(::stat(first.front().c_str(), &before), 0);
  EXPECT_FALSE(decodeJournal(slurp(first.front())));
  d.add(2, 3);
  ASSERT_TRUE(d.group.commit());
  EXPECT_EQ(journals(dir.path()), first);
  ASSERT_EQ(::stat(first.front().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(decodeJournal(slurp(first.front())));
  EXPECT_TRUE(test::everyDocumentWhole(test::census(dir.path())));
  ws.closeAll();
  EXPECT_TRUE(journals(dir.path()).empty());
}

TEST(JournalledCommit, WriterKilledAtEveryWriteAndFlushLeavesTheDocumentWholeOrNone) {
  for (Opening o : {Opening::First, Opening::Second}) {
    SCOPED_TRACE(::testing::PrintToString(o));
    const int points = static_cast<int>(faultPoints(o).size());
    ASSERT_GE(points, 15);
    std::map<Outcome, int> seen;
    for (int n = 1; n <= points; ++n) {
      SCOPED_TRACE("killed at write or flush " + std::to_string(n) + " of " + std::to_string(points));
      test::TempDir dir;
      prepare(dir.path(), o);
      ChildProcess child([&] {
        bool armed = false;
        int calls = 0;
        Workspace ws(options([&](IoPoint, const std::string&) {
          if (armed && ++calls == n) ::raise(SIGKILL);
        }));
        test::DocumentTables d(ws, dir.path());
        bufferSecondDocument(d, o);
        armed = true;
        d.group.commit();
        return 3;  // not killed: the points were miscounted
      });
      auto status = child.wait(kChildTimeout);
      ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << ChildProcess::describe(status);

      std::string why;
      Outcome got = secondDocument(dir.path(), &why);
      EXPECT_NE(got, Outcome::Broken) << why;
      ++seen[got];
      for (const char* name : test::kDocumentTables) {
        const fs::path table = dir / (std::string(name) + ".dbf");
        EXPECT_TRUE(countMatchesLength(table));
        Outside outside = readOutside(table);
        Workspace ws(options());
        Table& t = ws.open(table);
        EXPECT_EQ(outside.records, static_cast<long>(t.recordCount())) << name;
        const int want = got != Outcome::Whole ? 0 : std::string(name) == "doklady" ? 1 : std::string(name) == "polozky" ? 3 : 6;
        EXPECT_EQ(outside.ofSecond, want) << name;
      }
      // The next document goes in whole, and no journal is left behind.
      {
        Workspace ws(options());
        test::DocumentTables d(ws, dir.path());
        d.add(3, 1);
        ASSERT_TRUE(d.group.commit());
      }
      EXPECT_TRUE(test::everyDocumentWhole(test::census(dir.path())));
      EXPECT_TRUE(journals(dir.path()).empty());
      for (const char* name : test::kDocumentTables) EXPECT_TRUE(unmarked(dir / (std::string(name) + ".dbf")));
    }
    // Killed before the journal was gone (cleared) the document is not there, after it is.
    EXPECT_GT(seen[Outcome::None], 0);
    EXPECT_GT(seen[Outcome::Whole], 0);
  }
}

// A commit of one table alone is journalled when a kill between its writes
// (or inside its one write) could leave it half done: several rows in
// place, a row in place and appended rows, or one row across a page of the
// file cache. One row inside a page and appended rows alone are whole
// without the journal.
TEST(JournalledCommit, OneTableIsJournalledWhenAKillCouldLeaveItHalfDone) {
  test::TempDir dir;
  // Records of 100 bytes after a header of 97: record 40 lies across the
  // first 4 KiB boundary (3997..4096), record 41 inside the next page.
  {
    Workspace ws(options());
    Table& t = ws.create(dir / "radky.dbf", {{"cislo", FieldType::Numeric, 8}, {"text", FieldType::Character, 91}});
    ASSERT_EQ(t.structure().recordLength(), 100);
    ASSERT_EQ(t.structure().headerLength(), 97);
    for (int i = 1; i <= 60; ++i) {
      t.appendBlank();
      t.set("cislo", i);
    }
    ASSERT_TRUE(t.commit());
  }
  struct Case {
    const char* name;
    std::vector<int> rows;  // rewritten in place
    int appended;
    bool journalled;
  };
  const Case cases[] = {
      {"one row inside a page", {41}, 0, false},
      {"one row across a page", {40}, 0, true},
      {"two rows", {2, 50}, 0, true},
      {"a row and an appended one", {41}, 1, true},
      {"appended rows alone", {}, 3, false},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Scope scope : {Scope::All, Scope::Row}) {
      if (scope == Scope::Row && c.rows.size() + static_cast<std::size_t>(c.appended) != 1) continue;
      ++round;
      bool journal = false;
      Workspace ws(options([&](IoPoint, const std::string& path) { journal |= isJournalFile(fs::path(path).filename().string()); }));
      Table& t = ws.open(dir / "radky.dbf");
      for (int r : c.rows) {
        ASSERT_TRUE(t.go(r));
        t.set("text", "oprava " + std::to_string(round));
      }
      for (int i = 0; i < c.appended; ++i) {
        t.appendBlank();
        t.set("cislo", 1000 + round);
      }
      ASSERT_TRUE(t.commit(scope));
      EXPECT_EQ(journal, c.journalled);
      for (int r : c.rows) {
        ASSERT_TRUE(t.go(r));
        EXPECT_EQ(text::trimRight(t.text("text")), "oprava " + std::to_string(round));
      }
      EXPECT_FALSE(t.hasChanges());
    }
  }
}

// A commit over two folders (an installation's table and a firm's): the
// journal lies beside the first table in the order, a pointer beside the
// other. Killed at every point, the row is in both tables or in neither,
// whichever is opened first.
TEST(JournalledCommit, TablesOfTwoFoldersKilledAtEveryPointAreStoredInBothOrNeither) {
  struct Case {
    const char* name;
    const char* rootTable;  // "a..." comes before the firm folder in the order, "z..." after
  };
  for (Case c : {Case{"journal in the firm folder", "zprikaz"}, Case{"journal in the root", "aprikaz"}}) {
    SCOPED_TRACE(c.name);
    auto prepare = [&](const fs::path& root) {
      fs::create_directories(root / "firma");
      Workspace ws(options());
      ws.create(root / (std::string(c.rootTable) + ".dbf"), {{"cislo", FieldType::Numeric, 8}, {"pozn", FieldType::Memo}});
      ws.create(root / "firma" / "faktury.dbf", {{"cislo", FieldType::Numeric, 8}});
    };
    auto store = [&](const fs::path& root, Workspace& ws, long long number) {
      Table& a = ws.open(root / (std::string(c.rootTable) + ".dbf"), "a");
      Table& b = ws.open(root / "firma" / "faktury.dbf", "b");
      a.appendBlank();
      a.set("cislo", Value(number));
      a.set("pozn", "platba " + std::to_string(number));
      b.appendBlank();
      b.set("cislo", Value(number));
      return CommitGroup{a, b}.commit();
    };
    int points = 0;
    {
      test::TempDir dir;
      prepare(dir.path());
      bool armed = false;
      Workspace ws(options([&](IoPoint, const std::string&) { points += armed; }));
      armed = true;
      ASSERT_TRUE(store(dir.path(), ws, 1));
    }
    ASSERT_GE(points, 10);
    for (int n = 1; n <= points; ++n) {
      SCOPED_TRACE("killed at write or flush " + std::to_string(n));
      test::TempDir dir;
      prepare(dir.path());
      ChildProcess child([&] {
        int calls = 0;
        Workspace ws(options([&](IoPoint, const std::string&) {
          if (++calls == n) ::raise(SIGKILL);
        }));
        store(dir.path(), ws, 1);
        return 3;
      });
      auto status = child.wait(kChildTimeout);
      ASSERT_TRUE(status && WIFSIGNALED(*status)) << ChildProcess::describe(status);
      Workspace ws(options());
      // Each time the other table is opened first.
      ws.open(n % 2 ? dir / "firma" / "faktury.dbf" : dir / (std::string(c.rootTable) + ".dbf"), "opener");
      Table& first = ws.open(dir / (std::string(c.rootTable) + ".dbf"), "a2");
      Table& second = ws.open(dir / "firma" / "faktury.dbf", "b2");
      EXPECT_EQ(first.recordCount(), second.recordCount());
      if (first.goTop()) {
        EXPECT_EQ(first.memo("pozn"), "platba 1");
      }
      ws.closeAll();
      ASSERT_TRUE(store(dir.path(), ws, 2));
      EXPECT_TRUE(journals(dir.path()).empty());
      EXPECT_TRUE(journals(dir / "firma").empty());
    }
  }
}

// Table and memo files as they are, with the change generation left out
// (a rollback gives the tables a new one, so that other openings read them anew).
std::map<std::string, std::string> tableFiles(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string b = slurp(e.path());
    if (e.path().extension() == ".dbf" && b.size() >= 24) std::fill(b.begin() + 16, b.begin() + 24, '\0');
    out[e.path().filename().string()] = b;
  }
  return out;
}

TEST(JournalledCommit, AWriteFailingAtEachPointChangesNoTableAndKeepsTheBuffers) {
  int failures = 0, storedDespite = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write or flush " + std::to_string(n) + " fails");
    test::TempDir dir;
    storeFirstDocument(dir.path());
    int calls = 0, failAt = 0;
    Workspace ws(options([&](IoPoint, const std::string& path) {
      if (failAt > 0 && ++calls == failAt) throw DbError(ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
    }));
    test::DocumentTables d(ws, dir.path());
    bufferSecondDocument(d);
    const auto before = tableFiles(dir.path());

    failAt = n;
    CommitResult r = d.group.commit();
    failAt = 0;
    if (calls < n) {
      ASSERT_TRUE(r) << r.message;  // past the last point
      break;
    }
    if (r.ok) {
      // Only what follows the moment the document is stored may fail so:
      // clearing the tables' marks, which the next opening finishes.
      ++storedDespite;
      EXPECT_EQ(secondDocument(dir.path()), Outcome::Whole);
      for (const char* name : test::kDocumentTables) EXPECT_TRUE(countMatchesLength(dir / (std::string(name) + ".dbf")));
      continue;
    }
    ++failures;
    EXPECT_EQ(r.error, ErrorKind::Io);
    EXPECT_EQ(r.sysErrno, EIO);
    EXPECT_FALSE(r.alias.empty());
    EXPECT_EQ(tableFiles(dir.path()), before);
    EXPECT_TRUE(journals(dir.path()).empty());
    for (Table* t : d.group.tables()) EXPECT_TRUE(t->hasChanges()) << t->alias();
    EXPECT_EQ(d.book->recordCount(), 2u);
    EXPECT_EQ(d.postings->recordCount(), 4u + 6u);

    CommitResult again = d.group.commit();
    ASSERT_TRUE(again) << again.message;
    EXPECT_EQ(secondDocument(dir.path()), Outcome::Whole);
    for (const char* name : test::kDocumentTables) EXPECT_TRUE(countMatchesLength(dir / (std::string(name) + ".dbf")));
  }
  EXPECT_GE(failures, 15);
  // What follows the removal of the journal: the document stands.
  const std::vector<std::string> points = faultPoints();
  const auto removal = std::find_if(points.rbegin(), points.rend(), [](const std::string& p) {
    return p.rfind("write ", 0) == 0 && isJournalFile(p.substr(6));
  });
  EXPECT_EQ(storedDespite, removal - points.rbegin());
}

// ---- a journal left behind ---------------------------------------------------

struct LeftBehind {
  std::map<std::string, std::string> before;   // every file before the commit
  std::map<std::string, std::string> midway;   // every file when the writer died
  std::string journalName;
};

// The writer killed as it was about to write the second table's rows: every
// table marked, the first one written, the journal complete.
LeftBehind killedMidway(const fs::path& dir) {
  LeftBehind out;
  storeFirstDocument(dir);
  for (const auto& e : fs::directory_iterator(dir)) out.before[e.path().filename().string()] = slurp(e.path());
  ChildProcess child([&] {
    bool armed = false;
    int second = 0;
    Workspace ws(options([&](IoPoint, const std::string& path) {
      if (armed && fs::path(path).filename() == "polozky.dbf" && ++second == 2) ::raise(SIGKILL);
    }));
    test::DocumentTables d(ws, dir);
    bufferSecondDocument(d);
    armed = true;
    d.group.commit();
    return 3;
  });
  auto status = child.wait(kChildTimeout);
  EXPECT_TRUE(status && WIFSIGNALED(*status)) << ChildProcess::describe(status);
  for (const auto& e : fs::directory_iterator(dir)) out.midway[e.path().filename().string()] = slurp(e.path());
  for (const auto& [name, bytes] : out.midway)
    if (isJournalFile(name)) out.journalName = name;
  return out;
}

void putBack(const fs::path& dir, const std::map<std::string, std::string>& files) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
  for (const auto& [name, bytes] : files) spill(dir / name, bytes);
}

TEST(JournalLeftBehind, HotJournalIsRolledBackByTheNextOpeningOfAnyOfItsTables) {
  test::TempDir dir;
  LeftBehind left = killedMidway(dir.path());
  ASSERT_FALSE(left.journalName.empty());
  // The first table was written: a reader not knowing the journal sees half a document.
  ASSERT_NE(left.midway.at("doklady.dbf"), left.before.at("doklady.dbf"));
  for (const char* first : {"doklady", "zaznamy"}) {
    SCOPED_TRACE(std::string("opening ") + first + " first");
    putBack(dir.path(), left.midway);
    {
      Workspace ws(options());
      Table& t = ws.open(dir / (std::string(first) + ".dbf"));
      EXPECT_GE(t.recordCount(), 1u);
    }
    EXPECT_TRUE(journals(dir.path()).empty());
    EXPECT_EQ(secondDocument(dir.path()), Outcome::None);
    for (const char* name : test::kDocumentTables) {
      EXPECT_TRUE(countMatchesLength(dir / (std::string(name) + ".dbf")));
      EXPECT_TRUE(unmarked(dir / (std::string(name) + ".dbf")));
    }
  }
}

TEST(JournalLeftBehind, ATornOrDamagedJournalNeverChangesATable) {
  test::TempDir dir;
  LeftBehind left = killedMidway(dir.path());
  ASSERT_FALSE(left.journalName.empty());
  const std::string journal = left.midway.at(left.journalName);
  const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(left.journalName.substr(4, 8), nullptr, 16));
  ASSERT_TRUE(decodeJournal(journal));

  // A journal that is not whole was never flushed, so no table was written
  // after it: the tables are as before the commit, here even marked as
  // though the commit had begun.
  std::map<std::string, std::string> markedBefore = left.before;
  for (const char* name : test::kDocumentTables) {
    std::string& b = markedBefore.at(std::string(name) + ".dbf");
    b[14] = 1;
    writeLe32(b.data() + 24, id);
  }
  // A journal file may go on past the journal (a file written over in
  // place keeps its length): whatever stands there changes nothing.
  std::size_t whole = 0;
  while (!decodeJournal(std::string_view(journal).substr(0, whole))) ++whole;
  ASSERT_LE(whole, journal.size());
  {
    std::string longer = journal.substr(0, whole) + std::string(5000, '\x5a');
    auto decoded = decodeJournal(longer);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->images, decodeJournal(journal)->images);
  }
  std::vector<std::pair<std::string, std::string>> damaged;  // what, the journal's bytes
  for (std::size_t cut = 0; cut < whole; ++cut) damaged.emplace_back("torn at " + std::to_string(cut), journal.substr(0, cut));
  for (std::size_t at = 0; at < whole; at += 5) {
    std::string b = journal;
    b[at] = static_cast<char>(b[at] ^ 0x20);
    damaged.emplace_back("byte " + std::to_string(at) + " changed", b);
  }
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(decodeJournal(bytes));
    std::map<std::string, std::string> files = markedBefore;
    files[left.journalName] = bytes;
    putBack(dir.path(), files);
    EXPECT_EQ(secondDocument(dir.path()), Outcome::None);
    EXPECT_TRUE(journals(dir.path()).empty());
    for (const char* name : test::kDocumentTables) {
      const std::string now = slurp(dir / (std::string(name) + ".dbf"));
      EXPECT_EQ(now.substr(32), left.before.at(std::string(name) + ".dbf").substr(32)) << name;
      EXPECT_TRUE(countMatchesLength(dir / (std::string(name) + ".dbf")));
    }
  }
}

// A document stored, then a second writer's commit over the same rows, and
// then a power failure that lost what the first commit wrote last: its
// journal cleared and its tables' marks cleared, neither flushed (the
// device kept the journal whole and the marks of the tables the second
// writer did not touch). The second writer's table shows a change made
// after the first commit ended, which proves that commit finished: the
// next opening keeps both commits and rolls nothing back.
TEST(JournalLeftBehind, AJournalWhoseCommitATableProvesFinishedIsNotRolledBack) {
  test::TempDir dir;
  storeFirstDocument(dir.path());
  std::string journalBytes, journalName;
  {
    Workspace ws(options([&](IoPoint p, const std::string& path) {
      const fs::path file(path);
      // Just before the journal is cleared, it is whole on disk.
      if (p == IoPoint::Write && isJournalFile(file.filename().string()) && journalBytes.empty()) {
        std::string bytes = slurp(file);
        if (decodeJournal(bytes)) {
          journalBytes = std::move(bytes);
          journalName = file.filename().string();
        }
      }
    }));
    test::DocumentTables d(ws, dir.path());
    bufferSecondDocument(d);
    ASSERT_TRUE(d.group.commit());
  }
  ASSERT_FALSE(journalBytes.empty());
  const std::optional<DecodedJournal> journal = decodeJournal(journalBytes);
  ASSERT_TRUE(journal);
  // The second writer changes the book rows of both documents, one of them
  // the row the first commit changed in place.
  constexpr const char* kLater = "Opraveno později";
  {
    Workspace ws(options());
    Table& book = ws.open(dir / "doklady.dbf");
    for (std::int64_t r : {1, 2}) {
      ASSERT_TRUE(book.go(r));
      book.set("castka", Value(Decimal(1000 + r)));
      if (r == 2) book.set("popis", kLater);
    }
    ASSERT_TRUE(book.commit());
  }
  const test::Census stored = test::census(dir.path());
  // What the failure left: the first commit's journal back under its name,
  // the tables the second writer did not touch bearing its mark again.
  spill(dir / journalName, journalBytes);
  for (const char* name : {"polozky", "zaznamy"}) {
    const fs::path table = dir / (std::string(name) + ".dbf");
    std::string b = slurp(table);
    b[14] = 1;
    writeLe32(b.data() + 24, journal->id);
    spill(table, b);
  }

  std::string why;
  EXPECT_EQ(secondDocument(dir.path(), &why), Outcome::Whole) << why;
  const test::Census now = test::census(dir.path());
  EXPECT_EQ(now.book, stored.book);
  EXPECT_EQ(now.lines, stored.lines);
  EXPECT_EQ(now.postings, stored.postings);
  Workspace ws(options());
  Table& book = ws.open(dir / "doklady.dbf");
  ASSERT_TRUE(book.go(2));
  EXPECT_EQ(text::trimRight(book.text("popis")), kLater);
  EXPECT_EQ(book.number("castka"), Decimal(1002));
  ASSERT_TRUE(book.go(1));
  EXPECT_EQ(book.number("castka"), Decimal(1001));
  EXPECT_TRUE(journals(dir.path()).empty());
}

TEST(JournalLeftBehind, AJournalWhoseOwnerStillWorksIsWaitedForOrReportedBusy) {
  test::TempDir dir;
  storeFirstDocument(dir.path());
  Pipe midway, go;
  ChildProcess child([&] {
    midway.closeRead();
    go.closeWrite();
    bool armed = false, told = false;
    int second = 0;
    // Paused with the first table written, the others marked.
    Workspace ws(options([&](IoPoint, const std::string& path) {
      if (armed && !told && fs::path(path).filename() == "polozky.dbf" && ++second == 2) {
        told = true;
        midway.send(1);
        go.receive(kChildTimeout);
      }
    }));
    test::DocumentTables d(ws, dir.path());
    bufferSecondDocument(d);
    armed = true;
    if (!d.group.commit()) return 4;
    // Stored, the tables still open: the owner lives on.
    midway.send(2);
    return go.receive(kChildTimeout).status == Pipe::Status::Value ? 0 : 5;
  });
  midway.closeWrite();
  go.closeRead();
  ASSERT_EQ(midway.receive(kChildTimeout).status, Pipe::Status::Value);
  const auto midwayFiles = tableFiles(dir.path());
  ASSERT_EQ(journals(dir.path()).size(), 1u);

  // Refused while the owner works, and nothing rolled back under it.
  const fs::path book = dir / "doklady.dbf";
  try {
    Workspace ws(options({}, std::chrono::milliseconds(150)));
    ws.open(book);
    ADD_FAILURE() << "opened while the commit was at work";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::LockTimeout) << e.what();
    EXPECT_EQ(e.file(), book.string());
  }
  EXPECT_EQ(tableFiles(dir.path()), midwayFiles);
  EXPECT_EQ(journals(dir.path()).size(), 1u);

  // An opening that may wait longer gets the table once the commit is
  // done, while its owner still has the tables open.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    go.send(1);
  });
  try {
    Workspace ws(options());
    Table& t = ws.open(book);
    EXPECT_EQ(t.recordCount(), 2u);
  } catch (const DbError& e) {
    ADD_FAILURE() << "not had once the commit was done: " << e.what();
  }
  release.join();
  ASSERT_EQ(midway.receive(kChildTimeout).status, Pipe::Status::Value);
  // The owner keeps its journal file for its next commit, holding no journal.
  const std::vector<fs::path> kept = journals(dir.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_FALSE(decodeJournal(slurp(kept.front())));
  go.send(1);
  EXPECT_TRUE(ChildProcess::exitedWith(child.wait(kChildTimeout), 0));
  EXPECT_EQ(secondDocument(dir.path()), Outcome::Whole);
  EXPECT_TRUE(journals(dir.path()).empty());
}

// ---- two processes at once ---------------------------------------------------

constexpr int kDocumentsEach = 200;

int storeDocuments(const fs::path& dir, Pipe& ready, Pipe& go) {
  Workspace ws(options());
  Table& counter = ws.open(dir / "citac.dbf");
  test::DocumentTables d(ws, dir);
  if (!ready.send(1) || go.receive(kChildTimeout).status != Pipe::Status::Value) return 2;
  for (int i = 0; i < kDocumentsEach; ++i) {
    // The document's number is drawn under the counter's lock, as the journal's numbers are.
    if (!counter.lockFile() || !counter.goTop()) return 3;
    const long long number = counter.number("n").toInt64().value() + 1;
    counter.set("n", Value(number));
    if (!counter.commit()) return 4;
    counter.unlockFile();
    d.add(number, 1 + static_cast<int>(number % 3));
    if (CommitResult r = d.group.commit(); !r) {
      std::fprintf(stderr, "document %lld: %s\n", number, r.message.c_str());
      return 5;
    }
  }
  return 0;
}

TEST(JournalledCommit, TwoProcessesStoreDocumentsIntoTheSameTablesAtOnce) {
  test::TempDir dir;
  test::createDocumentTables(dir.path());
  {
    Workspace ws;
    Table& c = ws.create(dir / "citac.dbf", {{"n", FieldType::Numeric, 10}});
    c.appendBlank();
    c.set("n", 0);
    ASSERT_TRUE(c.commit());
  }
  Pipe ready, go;
  std::vector<std::unique_ptr<ChildProcess>> children;
  for (int p = 0; p < 2; ++p)
    children.push_back(std::make_unique<ChildProcess>([&] {
      ready.closeRead();
      go.closeWrite();
      return storeDocuments(dir.path(), ready, go);
    }));
  ready.closeWrite();
  go.closeRead();
  for (int p = 0; p < 2; ++p) ASSERT_EQ(ready.receive(kChildTimeout).status, Pipe::Status::Value);
  go.send(1);
  go.send(1);
  for (auto& c : children) {
    auto status = c->wait(kChildTimeout);
    EXPECT_TRUE(ChildProcess::exitedWith(status, 0)) << ChildProcess::describe(status);
  }
  test::Census c = test::census(dir.path());
  EXPECT_TRUE(test::everyDocumentWhole(c));
  ASSERT_EQ(c.book.size(), 2u * kDocumentsEach);
  EXPECT_EQ(c.book.begin()->first, 1);
  EXPECT_EQ(c.book.rbegin()->first, 2 * kDocumentsEach);
  for (const char* name : test::kDocumentTables) {
      EXPECT_TRUE(countMatchesLength(dir / (std::string(name) + ".dbf")));
      EXPECT_TRUE(unmarked(dir / (std::string(name) + ".dbf")));
    }
  EXPECT_TRUE(journals(dir.path()).empty());
}

TEST(JournalName, IsNeitherATableNorAWorkFile) {
  for (std::uint32_t id : {1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    const std::string name = journalFileName(id);
    EXPECT_TRUE(isJournalFile(name)) << name;
    EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(name.front()))) << name;
    EXPECT_NE(fs::path(name).extension(), ".dbf");
  }
  for (const char* other : {"doklady.dbf", "~obr1234.dbf", "1abcdefg.dbf", "obr00000001.jnl"})
    EXPECT_FALSE(isJournalFile(other)) << other;
}

}  // namespace

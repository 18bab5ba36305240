// How an opening learns of changes it did not make: a row another program
// rewrote in place within one tick of a file system whose times are coarse,
// and a writer of the engine killed between its write in place and its last
// step.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "runtime/db/dbf_format.h"
#include "runtime/db/workspace.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;
using test::ChildProcess;

namespace {

constexpr std::chrono::milliseconds kChildTimeout{120000};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string trimmed(const Table& t, std::string_view f) { return std::string(text::trimRight(t.text(f))); }

void createAddresses(const fs::path& file) {
  Workspace ws;
  Table& t = ws.create(file, {{"kod", FieldType::Character, 6},
                              {"nazev", FieldType::Character, 20},
                              {"pocet", FieldType::Numeric, 6}});
  for (const char* kod : {"A1", "B2", "C3"}) {
    t.appendBlank();
    t.set("kod", kod);
    t.set("nazev", std::string("Firma ") + kod);
    t.set("pocet", 1);
  }
  ASSERT_TRUE(t.commit());
}

// Another program's write of one field of a record, in place, leaving the
// header alone (as dBase programs do).
void writeOutside(const fs::path& file, const Structure& s, std::uint32_t recno, std::string_view field,
                  const std::string& value) {
  const std::string head = slurp(file);
  const Field& f = s.field(s.indexOf(field));
  std::string bytes = value;
  bytes.resize(static_cast<std::size_t>(f.width), ' ');
  const off_t at = readLe16(head.data() + 8) + static_cast<off_t>(recno - 1) * readLe16(head.data() + 10) + f.offset;
  const int fd = ::open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

timespec modified(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_mtim;
}

void setModified(const fs::path& file, timespec t) {
  const timespec times[2] = {{0, UTIME_OMIT}, t};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// A file system whose times move once an hour: whatever happens within
// the hour leaves them as they were. A case that would straddle the turn
// of the hour waits for it first.
constexpr auto kCoarseTick = std::chrono::hours(1);
void awayFromTheTurnOfTheTick() {
  using namespace std::chrono;
  const auto into = system_clock::now().time_since_epoch() % kCoarseTick;
  if (kCoarseTick - into < seconds(10)) std::this_thread::sleep_for(kCoarseTick - into + milliseconds(100));
}

TEST(CoarseFileTimes, ARowRewrittenInPlaceWithinTheTickIsSeenByTheNextReadSeekAndCommit) {
  struct Case {
    const char* name;
    bool lastWriteOutside;  // otherwise the engine's own commit came last before the look
  };
  for (Case c : {Case{"after another program's write", true}, Case{"after the engine's own commit", false}}) {
    SCOPED_TRACE(c.name);
    awayFromTheTurnOfTheTick();
    test::TempDir dir;
    const fs::path file = dir / "adresy.dbf";
    createAddresses(file);
    WorkspaceOptions o;
    o.timeTick = kCoarseTick;
    Workspace ws(o);
    Table& t = ws.open(file);
    t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
    t.setOrder("kod");
    if (c.lastWriteOutside) {
      writeOutside(file, t.structure(), 2, "nazev", "Venku poprve");
    } else {
      ASSERT_TRUE(t.go(1));
      t.set("pocet", 7);
      ASSERT_TRUE(t.commit());
    }
    // The engine's look: the row read, the tag built.
    ASSERT_TRUE(t.go(2));
    EXPECT_EQ(trimmed(t, "nazev"), c.lastWriteOutside ? "Venku poprve" : "Firma B2");
    ASSERT_TRUE(t.seek("B2"));

    // Rewritten in the same tick: after another program's write the times
    // are put back where the look found them, as a coarse file system keeps
    // them. After the engine's own commit they move as they do, since no
    // write can fall into a tick that is over.
    const timespec before = modified(file);
    writeOutside(file, t.structure(), 2, "kod", "Z9");
    writeOutside(file, t.structure(), 2, "nazev", "Venku podruhe");
    if (c.lastWriteOutside) setModified(file, before);

    ASSERT_TRUE(t.go(2));
    EXPECT_EQ(trimmed(t, "nazev"), "Venku podruhe");
    EXPECT_TRUE(t.seek("Z9"));
    EXPECT_EQ(t.recno(), 2);
    EXPECT_FALSE(t.seek("B2"));
    // A commit of the row read now is no conflict and keeps the outside change.
    ASSERT_TRUE(t.go(2));
    t.set("pocet", 5);
    CommitResult r = t.commit();
    ASSERT_TRUE(r) << r.message;
    Workspace other;
    Table& check = other.open(file);
    ASSERT_TRUE(check.go(2));
    EXPECT_EQ(trimmed(check, "kod"), "Z9");
    EXPECT_EQ(trimmed(check, "nazev"), "Venku podruhe");
    EXPECT_EQ(check.number("pocet"), Decimal(5));
  }
}

std::uint64_t generationOf(const fs::path& file) {
  const std::string b = slurp(file);
  return parseHeaderStart(std::string_view(b.data(), 32), file.string()).generation;
}

std::string recordOf(const fs::path& file, std::uint32_t recno) {
  const std::string b = slurp(file);
  const std::size_t length = readLe16(b.data() + 10);
  return b.substr(readLe16(b.data() + 8) + (recno - 1) * length, length);
}

// A change of row 2 in place, with the hook counting writes and flushes.
void changeInPlace(const fs::path& file, IoHook hook) {
  WorkspaceOptions o;
  o.hook = std::move(hook);
  Workspace ws(o);
  Table& t = ws.open(file);
  ASSERT_TRUE(t.go(2));
  t.set("nazev", "Přepsáno");
  t.commit();
}

TEST(WriterKilledInPlace, RaisedTheGenerationBeforeTheRowChangedAtEveryPoint) {
  int points = 0;
  {
    test::TempDir dir;
    createAddresses(dir / "adresy.dbf");
    changeInPlace(dir / "adresy.dbf", [&](IoPoint, const std::string&) { ++points; });
  }
  ASSERT_GE(points, 3);
  for (int n = 1; n <= points; ++n) {
    SCOPED_TRACE("killed at write or flush " + std::to_string(n) + " of " + std::to_string(points));
    test::TempDir dir;
    const fs::path file = dir / "adresy.dbf";
    createAddresses(file);
    // Another user's opening that has the row in its cache.
    Workspace ws;
    Table& reader = ws.open(file);
    ASSERT_TRUE(reader.go(2));
    ASSERT_EQ(trimmed(reader, "nazev"), "Firma B2");
    const std::uint64_t generation = generationOf(file);
    const std::string row = recordOf(file, 2);

    ChildProcess child([&] {
      int calls = 0;
      changeInPlace(file, [&](IoPoint, const std::string&) {
        if (++calls == n) ::raise(SIGKILL);
      });
      return 3;
    });
    auto status = child.wait(kChildTimeout);
    ASSERT_TRUE(status && WIFSIGNALED(*status)) << ChildProcess::describe(status);

    // Whatever the writer got to write, the header told of it first.
    if (recordOf(file, 2) != row) {
      EXPECT_GT(generationOf(file), generation);
    }
    // And the opening that had the row sees it as it is on disk.
    Workspace fresh;
    Table& now = fresh.open(file);
    ASSERT_TRUE(now.go(2));
    ASSERT_TRUE(reader.go(2));
    EXPECT_EQ(trimmed(reader, "nazev"), trimmed(now, "nazev"));
  }
}

}  // namespace

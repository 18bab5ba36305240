// The structural compound index file beside a table: written in FoxPro's
// layout, valid by the project's own validator at every moment, in step
// with the table after commits of several processes, pack and zap, read by
// an outside reader (XBase::Index of Debian's libdbd-xbase-perl), and never
// written beside an index the engine cannot reproduce.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/db/commit_group.h"
#include "runtime/db/index_file.h"
#include "runtime/db/table_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/child_process.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;
using test::ChildProcess;

namespace {

const fs::path kScripts = fs::path(OBRATIN_SOURCE_DIR) / "tests/runtime/db/interop";
const char* const kPerl = "/usr/bin/perl";
constexpr std::chrono::milliseconds kChildTimeout{180000};

const char* const kCodes[] = {"ŽÁBA", "čáp", "A", "", "Z9", "ŘEKA", "a", "ÚHOR", "ďas", "B"};

Structure layout() {
  return Structure::fromDefs({{"kod", FieldType::Character, 8},
                              {"popis", FieldType::Character, 30},
                              {"castka", FieldType::Numeric, 10, 2},
                              {"datum", FieldType::Date}});
}

// The code followed by the date as yyyymmdd, as "kod+DTOS(datum)" gives it.
TagDef codeAndDate(const Structure& s) {
  TagDef t;
  t.name = "koddat";
  t.expression = "kod+DTOS(datum)";
  int kod = s.require("kod"), datum = s.require("datum");
  t.key = [kod, datum](const Row& r) { return std::string(r.raw(kod)) + r.date(datum).toField(); };
  return t;
}

Table& openIndexed(Workspace& ws, const fs::path& file, const std::string& alias = {}, OpenMode mode = {}) {
  Table& t = ws.open(file, alias, mode);
  t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
  t.addTag(TagDef::onField(t.structure(), "castka", "castka"));
  t.addTag(TagDef::onField(t.structure(), "datum", "datum"));
  t.addTag(codeAndDate(t.structure()));
  return t;
}

void fillRow(Table& t, std::mt19937& rnd) {
  t.set("kod", kCodes[rnd() % 10]);
  t.set("popis", "řádek " + std::to_string(rnd() % 1000));
  // Negative and positive amounts, some equal.
  t.set("castka", Decimal::fromUnits(static_cast<std::int64_t>(rnd() % 4001) - 2000, 2) * Decimal(static_cast<int>(rnd() % 3 + 1)));
  if (rnd() % 5 == 0)
    t.set("datum", Date());
  else
    t.set("datum", Date::ymd(2020 + static_cast<int>(rnd() % 6), 1 + static_cast<int>(rnd() % 12), 1 + static_cast<int>(rnd() % 28)));
}

// One step of a writer: an append, a change or a deletion (or recall), committed.
void mixedStep(Table& t, std::mt19937& rnd) {
  const int what = static_cast<int>(rnd() % 3);
  if (what == 0 || t.recordCount() == 0) {
    t.appendBlank();
    fillRow(t, rnd);
  } else {
    t.setHideDeleted(false);
    if (!t.go(1 + static_cast<std::int64_t>(rnd() % t.recordCount()))) return;
    if (what == 1)
      fillRow(t, rnd);
    else if (t.isDeleted())
      t.recall();
    else
      t.deleteRow();
  }
  if (!t.commit()) t.revert();
}

struct Expected {
  std::string name;
  char type;  // as XBase::Index is told: C or N
};
// XBase::Index prints date keys through a module Debian does not carry
// (Time::JulianDay): the date tag is read as the number it is, the Julian day.
const Expected kTags[] = {{"KOD", 'C'}, {"CASTKA", 'N'}, {"DATUM", 'N'}, {"KODDAT", 'C'}};

// Each tag's lines as XBase::Index should print them: the rows of the table
// (deleted ones included), sorted afresh by the tag's value, then record number.
std::string expectedListing(const fs::path& file, const Expected& tag) {
  Workspace ws;
  Table& t = ws.open(file, "kontrola", OpenMode{.readOnly = true});
  struct Line {
    std::string sortKey, shown;
    std::int64_t recno;
    Decimal amount;
  };
  std::vector<Line> lines;
  t.setHideDeleted(false);
  for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
    t.go(r);
    const std::string kod = text::fromUtf8(t.text("kod"));
    const Date d = t.date("datum");
    Line l{{}, {}, r};
    if (tag.name == "KOD") {
      l.sortKey = kod;
      l.shown = kod.substr(0, kod.find_last_not_of(' ') + 1);
    } else if (tag.name == "KODDAT") {
      l.sortKey = kod + d.toField();
      l.shown = l.sortKey.substr(0, l.sortKey.find_last_not_of(' ') + 1);
    } else if (tag.name == "DATUM") {
      l.sortKey = d.isEmpty() ? std::string() : d.toField();
      l.shown = std::to_string(d.isEmpty() ? 0 : d.julianDay()) + ".00";
    } else {
      l.amount = t.number("castka");
      l.shown = l.amount.toString(2);
    }
    lines.push_back(std::move(l));
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    if (a.amount != b.amount) return a.amount < b.amount;
    return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.recno < b.recno;
  });
  std::string out;
  for (const auto& l : lines) out += l.shown + "\t" + std::to_string(l.recno) + "\n";
  return out;
}

std::string xbaseListing(const fs::path& cdx, const Expected& tag, const fs::path& work) {
  test::ShellOutcome r = test::runShell(std::string(kPerl) + " " + test::shellQuoted((kScripts / "list_cdx.pl").string()) +
                                            " " + test::shellQuoted(cdx.string()) + " " + tag.name + " " + tag.type,
                                        work);
  EXPECT_EQ(r.status, 0) << "list_cdx.pl failed:\n" << r.err;
  return r.out;
}

// The validator finds nothing, and the outside reader lists every tag as a fresh sort orders it.
void expectInStep(const fs::path& file, const fs::path& work) {
  const fs::path cdx = indexFilePathFor(file);
  ASSERT_TRUE(fs::exists(cdx));
  std::vector<std::string> faults = validateIndexFile(cdx);
  EXPECT_TRUE(faults.empty()) << faults.front();
  for (const Expected& tag : kTags) {
    SCOPED_TRACE("tag " + tag.name);
    EXPECT_EQ(xbaseListing(cdx, tag, work), expectedListing(file, tag));
  }
}

bool headerMarked(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char h[32];
  in.read(h, 32);
  return (static_cast<unsigned char>(h[28]) & 0x01) != 0;
}

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void requireXBase(const fs::path& work) {
  test::ShellOutcome has = test::runShell(std::string(kPerl) + " -MXBase::Index -e 1", work);
  ASSERT_EQ(has.status, 0) << "Perl's XBase module is missing: install the Debian package libdbd-xbase-perl "
                              "(scripts/setup)\n"
                           << has.err;
}

}  // namespace

TEST(IndexFile, TwoWritersPackAndZapLeaveItValidAndAsAFreshSortOrdersTheTable) {
  test::TempDir work, dir;
  ASSERT_NO_FATAL_FAILURE(requireXBase(work.path()));
  const fs::path file = dir / "ZAZNAMY.DBF";
  createTableFile(file, layout(), {});
  {
    Workspace ws;
    Table& t = openIndexed(ws, file);
    EXPECT_EQ(t.useIndexFile(), "");
    std::mt19937 rnd(7);
    for (int i = 0; i < 300; ++i) {
      t.appendBlank();
      fillRow(t, rnd);
    }
    ASSERT_TRUE(t.commit());
  }
  EXPECT_TRUE(fs::exists(dir / "ZAZNAMY.CDX"));
  EXPECT_TRUE(headerMarked(file));
  ASSERT_NO_FATAL_FAILURE(expectInStep(file, work.path()));

  // 1000 steps, half by another process at the same time.
  ChildProcess other([&] {
    Workspace ws;
    Table& t = openIndexed(ws, file);
    if (!t.useIndexFile().empty()) return 2;
    std::mt19937 rnd(11);
    for (int i = 0; i < 500; ++i) mixedStep(t, rnd);
    return 0;
  });
  {
    Workspace ws;
    Table& t = openIndexed(ws, file);
    ASSERT_EQ(t.useIndexFile(), "");
    std::mt19937 rnd(13);
    for (int i = 0; i < 500; ++i) {
      mixedStep(t, rnd);
      if (i % 100 == 0) {
        std::vector<std::string> faults = validateIndexFile(dir / "ZAZNAMY.CDX");
        EXPECT_TRUE(faults.empty()) << faults.front();
      }
    }
  }
  auto status = other.wait(kChildTimeout);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << ChildProcess::describe(status);
  ASSERT_NO_FATAL_FAILURE(expectInStep(file, work.path()));

  {
    Workspace ws;
    Table& t = openIndexed(ws, file, {}, OpenMode{.exclusive = true});
    ASSERT_EQ(t.useIndexFile(), "");
    t.pack();
  }
  EXPECT_TRUE(headerMarked(file));
  ASSERT_NO_FATAL_FAILURE(expectInStep(file, work.path()));
  {
    // A wider key field: the tags on it get longer keys.
    Workspace ws;
    Table& t = openIndexed(ws, file, {}, OpenMode{.exclusive = true});
    ASSERT_EQ(t.useIndexFile(), "");
    t.alter({{"kod", FieldType::Character, 10}});
  }
  EXPECT_TRUE(headerMarked(file));
  ASSERT_NO_FATAL_FAILURE(expectInStep(file, work.path()));
  {
    Workspace ws;
    Table& t = openIndexed(ws, file, {}, OpenMode{.exclusive = true});
    ASSERT_EQ(t.useIndexFile(), "");
    t.zap();
  }
  EXPECT_TRUE(headerMarked(file));
  ASSERT_NO_FATAL_FAILURE(expectInStep(file, work.path()));
  EXPECT_EQ(xbaseListing(dir / "ZAZNAMY.CDX", kTags[0], work.path()), "");
}

// An index file the engine cannot reproduce (another expression, another
// key length, another layout, a damaged file): the table opens read-only
// with a message saying so, and neither file changes.
TEST(IndexFile, OneTheEngineCannotReproduceLeavesTheTableReadOnlyAndBothFilesAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& table, const fs::path& cdx)> make;
  };
  auto writeWith = [](const fs::path& table, std::function<void(Table&)> tags) {
    Workspace ws;
    Table& t = ws.open(table);
    tags(t);
    ASSERT_EQ(t.useIndexFile(), "");
    t.appendBlank();
    t.set("kod", "ČÁP");
    ASSERT_TRUE(t.commit());
  };
  const Case cases[] = {
      {"another expression",
       [&](const fs::path& table, const fs::path&) {
         writeWith(table, [](Table& t) {
           TagDef d = TagDef::onField(t.structure(), "kod", "kod");
           d.expression = "UPPER(kod)";
           t.addTag(d);
         });
       }},
      {"another program's tag of another key length",
       [&](const fs::path& table, const fs::path& cdx) {
         writeWith(table, [](Table& t) { t.addTag(TagDef::onField(t.structure(), "kod", "kod")); });
         IndexFileTag kod{"KOD", "kod", {}, false, IndexKeyKind::Text, 4, {{"ČÁP", 1}}};
         kod.entries[0].key = text::fromUtf8("ČÁP ");
         createIndexFile(cdx, {kod}, {});
         // Without the engine's marks in the tag's header, as another program writes it.
         std::string bytes = bytesOf(cdx);
         for (std::size_t at = bytes.find("OBR1"); at != std::string::npos; at = bytes.find("OBR1", at))
           bytes.replace(at, 4, std::string(4, '\0'));
         std::ofstream(cdx, std::ios::binary | std::ios::trunc) << bytes;
       }},
      {"a tag the table does not know",
       [&](const fs::path& table, const fs::path&) {
         writeWith(table, [](Table& t) {
           t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
           t.addTag(TagDef::onField(t.structure(), "popis", "popis"));
         });
       }},
      {"not a compound index",
       [&](const fs::path&, const fs::path& cdx) {
         std::ofstream out(cdx, std::ios::binary);
         std::string junk(1024, '\0');
         junk[12] = 10;
         out << junk;
       }},
      {"a damaged directory",
       [&](const fs::path& table, const fs::path& cdx) {
         writeWith(table, [](Table& t) { t.addTag(TagDef::onField(t.structure(), "kod", "kod")); });
         std::fstream f(cdx, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(0);
         f.write("\x00\x7f\x00\x00", 4);  // the directory's root far past the end
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path table = dir / "zaznamy.dbf", cdx = dir / "zaznamy.cdx";
    createTableFile(table, layout(), {});
    c.make(table, cdx);
    const std::string tableBefore = bytesOf(table), cdxBefore = bytesOf(cdx);
    {
      Workspace ws;
      Table& t = ws.open(table);
      t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
      const std::string message = t.useIndexFile();
      EXPECT_NE(message.find("zaznamy.cdx"), std::string::npos) << message;
      EXPECT_NE(message.find("jen pro čtení"), std::string::npos) << message;
      EXPECT_EQ(t.indexFileProblem(), message);
      EXPECT_THROW(t.appendBlank(), DbError);
      if (t.goTop()) {
        EXPECT_THROW(t.set("kod", "X"), DbError);
        EXPECT_THROW(t.deleteRow(), DbError);
      }
      t.setOrder("kod");
      EXPECT_FALSE(t.commit().ok && t.hasChanges());
      t.reindex();  // shared: it cannot replace the file
    }
    EXPECT_EQ(bytesOf(table), tableBefore);
    EXPECT_EQ(bytesOf(cdx), cdxBefore);
    // A reindex with the table to itself makes the file anew.
    {
      Workspace ws;
      Table& t = ws.open(table, {}, OpenMode{.exclusive = true});
      t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
      EXPECT_NE(t.useIndexFile(), "");
      t.reindex();
      EXPECT_EQ(t.indexFileProblem(), "");
    }
    EXPECT_TRUE(validateIndexFile(cdx).empty());
    Workspace ws;
    Table& t = ws.open(table);
    t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
    EXPECT_EQ(t.useIndexFile(), "");
  }
}

// A key's kind and width from the declared widths of the fields it names;
// an expression that cannot be sized is refused, and its tag stays out of
// the file while the table opens.
TEST(IndexFile, KeysAreSizedFromTheExpressionsDeclaredWidths) {
  const Structure s = Structure::fromDefs({{"blok", FieldType::Character, 2},
                                           {"porci", FieldType::Numeric, 6},
                                           {"kod", FieldType::Character, 8},
                                           {"název", FieldType::Character, 5},
                                           {"datum", FieldType::Date},
                                           {"dlouhy", FieldType::Character, 200},
                                           {"pozn", FieldType::Memo}});
  struct Case {
    const char* expression;
    IndexKeyKind kind;
    std::size_t width;
  };
  const Case cases[] = {
      {"ALLTRIM(blok)+STR(porci+9000000,7)", IndexKeyKind::Text, 9},
      {"LTRIM(kod)+UPPER(blok)", IndexKeyKind::Text, 10},
      {"kod-blok", IndexKeyKind::Text, 10},
      {"STR(porci)", IndexKeyKind::Text, 10},
      {"DTOS(datum)+název", IndexKeyKind::Text, 13},
      {"SUBSTR(kod,2,3)", IndexKeyKind::Text, 3},
      {"SUBSTR(kod,3)", IndexKeyKind::Text, 6},
      {"LEFT(kod,LEN(kod)-3)", IndexKeyKind::Text, 5},
      {"VAL(LEFT(kod,LEN(kod)-3))", IndexKeyKind::Number, 8},
      {"porci+porci", IndexKeyKind::Number, 8},
      {"ABS(porci)", IndexKeyKind::Number, 8},
      {"datum", IndexKeyKind::Date, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const KeyShape k = keyShape(s, c.expression);
    EXPECT_EQ(k.kind, c.kind);
    EXPECT_EQ(k.width, c.width);
  }
  for (const char* bad : {"NEZNAMA(kod)", "chybi", "pozn", "kod+porci", "STR(porci,porci)", "kod)"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(keyShape(s, bad), DbError);
  }

  // Tags the file cannot hold: one it cannot size, one past the file's key limit.
  test::TempDir dir;
  const fs::path file = dir / "zaznamy.dbf";
  createTableFile(file, s, {});
  Workspace ws;
  Table& t = ws.open(file);
  t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
  for (const char* e : {"NEZNAMA(kod)", "dlouhy+dlouhy"}) {
    TagDef d = TagDef::onField(t.structure(), e[0] == 'N' ? "jina" : "dlouhy", "kod");
    d.expression = e;
    t.addTag(d);
  }
  EXPECT_EQ(t.useIndexFile(), "");
  OsFile f = OsFile::open(indexFilePathFor(file), OsFile::Mode::ReadOnly);
  const IndexFileInfo info = readIndexFileInfo(f);
  ASSERT_EQ(info.tags.size(), 1u);
  EXPECT_EQ(info.tags[0].name, "KOD");
}

// The file an earlier release wrote, its keys sized by a blank row's value
// and numbers kept as sixteen-byte texts, though in step with the table: the
// opening rewrites it with each tag's kind and width, and the table stays
// writable. A first write that fails leaves the header unmarked.
TEST(IndexFile, EarlierKeyWidthsAreRewrittenAndTheHeaderIsMarkedOnlyOnceTheFileIsWhole) {
  test::TempDir dir;
  const fs::path file = dir / "zaznamy.dbf", cdx = dir / "zaznamy.cdx";
  createTableFile(file, layout(), {});
  auto open = [&](Workspace& ws) -> Table& {
    Table& t = ws.open(file);
    t.addTag(TagDef::onField(t.structure(), "kod", "kod"));
    TagDef trimmed;
    trimmed.name = "kodcast";
    trimmed.expression = "ALLTRIM(kod)+STR(castka,6)";
    const int kod = t.structure().require("kod"), castka = t.structure().require("castka");
    trimmed.key = [kod, castka](const Row& r) {
      return std::string(text::trim(r.raw(kod))) + *r.number(castka).toField(6, 0);
    };
    t.addTag(trimmed);
    TagDef sum;
    sum.name = "castka";
    sum.expression = "castka+castka";
    sum.key = [castka](const Row& r) { return key::number(r.number(castka) + r.number(castka)); };
    t.addTag(sum);
    return t;
  };

  // Where the new version is laid out, something is in the way.
  fs::create_directories(dir / "zaznamy.cdx.new~" / "x");
  {
    Workspace ws;
    Table& t = open(ws);
    EXPECT_THROW(t.useIndexFile(), DbError);
  }
  EXPECT_FALSE(headerMarked(file));
  fs::remove_all(dir / "zaznamy.cdx.new~");

  IndexedState state;
  {
    Workspace ws;
    Table& t = open(ws);
    ASSERT_EQ(t.useIndexFile(), "");
    EXPECT_TRUE(headerMarked(file));
    t.appendBlank();
    t.set("kod", "ČÁP");
    t.set("castka", Decimal(12));
    ASSERT_TRUE(t.commit());
    OsFile f = OsFile::open(cdx, OsFile::Mode::ReadOnly);
    state = *readIndexFileInfo(f).state;
  }
  const std::string cap = text::fromUtf8("ČÁP     ");
  createIndexFile(cdx,
                  {{"KOD", "kod", {}, false, IndexKeyKind::Text, 8, {{cap, 1}}},
                   {"KODCAST", "ALLTRIM(kod)+STR(castka,6)", {}, false, IndexKeyKind::Text, 6, {{"    12", 1}}},
                   {"CASTKA", "castka+castka", {}, false, IndexKeyKind::Text, 16, {{key::number(Decimal(24)), 1}}}},
                  state);
  {
    Workspace ws;
    Table& t = open(ws);
    EXPECT_EQ(t.useIndexFile(), "");
    EXPECT_EQ(t.indexFileProblem(), "");
  }
  EXPECT_TRUE(validateIndexFile(cdx).empty());
  OsFile f = OsFile::open(cdx, OsFile::Mode::ReadOnly);
  EXPECT_EQ(readIndexFileTag(f, "KODCAST").front().key, text::fromUtf8("ČÁP    12     "));  // padded to 8 + 6
  EXPECT_EQ(readIndexFileTag(f, "CASTKA").front().key, indexFileNumberKey(24));
  for (const IndexFileTagInfo& tag : readIndexFileInfo(f).tags)
    EXPECT_EQ(tag.keyLength, tag.name == "KODCAST" ? 14u : 8u) << tag.name;
}

// A commit over two tables with index files, the writer killed at every
// write and flush: before any opening puts anything right, the validator
// finds both files valid; after reopening, every tag holds its table.
TEST(IndexFile, AWriterKilledAtEveryWriteOfACommitOverTwoTablesLeavesEveryTreeValid) {
  auto prepare = [](const fs::path& dir) {
    for (const char* name : {"doklady.dbf", "polozky.dbf"}) createTableFile(dir / name, layout(), {});
    Workspace ws;
    Table& a = openIndexed(ws, dir / "doklady.dbf", "a");
    Table& b = openIndexed(ws, dir / "polozky.dbf", "b");
    EXPECT_EQ(a.useIndexFile(), "");
    EXPECT_EQ(b.useIndexFile(), "");
    std::mt19937 rnd(3);
    for (int i = 0; i < 200; ++i) {
      a.appendBlank();
      fillRow(a, rnd);
      b.appendBlank();
      fillRow(b, rnd);
    }
    EXPECT_TRUE((CommitGroup{a, b}.commit()));
  };
  // The document: a row changed and one added in the first table, three
  // added and one deleted in the second.
  struct Buffered {
    Table* a;
    Table* b;
  };
  auto buffer = [](Workspace& ws, const fs::path& dir) {
    Table& a = openIndexed(ws, dir / "doklady.dbf", "a");
    Table& b = openIndexed(ws, dir / "polozky.dbf", "b");
    a.useIndexFile();
    b.useIndexFile();
    std::mt19937 rnd(5);
    a.go(7);
    fillRow(a, rnd);
    a.appendBlank();
    fillRow(a, rnd);
    for (int i = 0; i < 3; ++i) {
      b.appendBlank();
      fillRow(b, rnd);
    }
    b.go(2);
    b.deleteRow();
    return Buffered{&a, &b};
  };
  int points = 0;
  {
    test::TempDir dir;
    prepare(dir.path());
    bool armed = false;
    WorkspaceOptions o;
    o.hook = [&](IoPoint, const std::string&) {
      if (armed) ++points;
    };
    Workspace ws(o);
    Buffered d = buffer(ws, dir.path());
    armed = true;
    ASSERT_TRUE((CommitGroup{*d.a, *d.b}.commit()));
  }
  ASSERT_GE(points, 10);
  for (int n = 1; n <= points; ++n) {
    SCOPED_TRACE("killed at write or flush " + std::to_string(n) + " of " + std::to_string(points));
    test::TempDir dir;
    prepare(dir.path());
    ChildProcess child([&] {
      bool armed = false;
      int calls = 0;
      WorkspaceOptions o;
      o.hook = [&](IoPoint, const std::string&) {
        if (armed && ++calls == n) ::raise(SIGKILL);
      };
      Workspace ws(o);
      // The hook counts from the commit on: the openings' own writes come first.
      Buffered d = buffer(ws, dir.path());
      armed = true;
      CommitGroup{*d.a, *d.b}.commit();
      return 3;  // not killed: the points were miscounted
    });
    auto status = child.wait(kChildTimeout);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << ChildProcess::describe(status);
    for (const char* name : {"doklady.cdx", "polozky.cdx"}) {
      std::vector<std::string> faults = validateIndexFile(dir / name);
      EXPECT_TRUE(faults.empty()) << name << ": " << faults.front();
    }
    // Reopened, each tag holds the table as it stands (the document whole or absent).
    {
      Workspace ws;
      for (const char* name : {"doklady.dbf", "polozky.dbf"}) {
        Table& t = openIndexed(ws, dir / name);
        EXPECT_EQ(t.useIndexFile(), "");
      }
    }
    for (const char* name : {"doklady", "polozky"}) {
      const fs::path table = dir / (std::string(name) + ".dbf");
      OsFile cdx = OsFile::open(dir / (std::string(name) + ".cdx"), OsFile::Mode::ReadOnly);
      Workspace ws;
      Table& t = ws.open(table, "kontrola", OpenMode{.readOnly = true});
      t.setHideDeleted(false);
      std::vector<IndexEntry> want;
      for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
        t.go(r);
        want.push_back(IndexEntry{text::fromUtf8(t.text("kod")), r});
      }
      std::sort(want.begin(), want.end());
      std::vector<IndexEntry> got = readIndexFileTag(cdx, "KOD");
      const bool same = std::equal(got.begin(), got.end(), want.begin(), want.end(), [](const IndexEntry& x, const IndexEntry& y) {
        return x.key == y.key && x.recno == y.recno;
      });
      EXPECT_TRUE(same) << name << ": " << got.size() << " entries, want " << want.size();
    }
  }
}

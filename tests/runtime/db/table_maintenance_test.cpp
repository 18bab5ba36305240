// Pack, zap, structure changes, work tables, cursors and file names.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <map>
#include <memory>

#include "runtime/db/dbf_format.h"
#include "runtime/db/table_file.h"
#include "runtime/db/workspace.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;

namespace {

// The memo field gives each table made from this layout a second file, the .fpt, so the tests
// below check both files when they measure, rename or delete. Callers rely on the widths:
// dodavatel holds five digits and firma twenty characters until the alter test widens them.
std::vector<FieldDef> partnerFields() {
  return {{"dodavatel", FieldType::Numeric, 5}, {"firma", FieldType::Character, 20}, {"mail", FieldType::Memo}};
}

void fill(Table& t, int n) {
  for (int i = 1; i <= n; ++i) {
    t.appendBlank();
    t.set("dodavatel", i);
    t.set("firma", "Firma " + std::to_string(i));
    t.set("mail", "firma" + std::to_string(i) + "@příklad.cz");
  }
  ASSERT_TRUE(t.commit());
}

// Joins each scanned row into "firma|mail", in the order of the scan. The padding of the character
// field is trimmed, while the memo text is taken as it is. Deleted rows don't appear.
std::vector<std::string> firms(Table& t) {
  std::vector<std::string> out;
  t.scan([&](Table& r) { out.push_back(std::string(text::trimRight(r.text("firma"))) + "|" + r.memo("mail")); });
  return out;
}

TEST(Maintenance, PackDropsDeletedRowsAndKeepsMemos) {
  test::TempDir dir;
  Workspace ws;
  Table& t = ws.create(dir / "adrete.dbf", partnerFields(), "", OpenMode{.exclusive = true});
  fill(t, 4);
  t.go(1);
  t.deleteRow();
  t.go(3);
  t.set("mail", "nový@příklad.cz");  // the old memo block becomes unused
  t.deleteRow();
  t.go(4);
  t.set("mail", "čtvrtá");
  ASSERT_TRUE(t.commit());
  // Measures anew on each call, so the same lambda serves before and after the pack. The first
  // measurement comes after the commit, when the replaced memo texts have already been written.
  auto memoSize = [&] { return std::filesystem::file_size(dir / "adrete.fpt"); };
  auto before = memoSize();
  t.pack();
  EXPECT_EQ(t.recordCount(), 2u);
  EXPECT_LT(memoSize(), before);
  // Rows 1 and 3 were deleted, so 2 and 4 move up to become 1 and 2. Comparing the memos as well
  // shows that each kept row still finds its own text after the memo file shrank.
  EXPECT_EQ(firms(t), (std::vector<std::string>{"Firma 2|firma2@příklad.cz", "Firma 4|čtvrtá"}));
  t.zap();
  EXPECT_EQ(t.recordCount(), 0u);
  EXPECT_TRUE(t.eof());
}

// The pack writes the rows it keeps as it reads them: a table several
// times larger than the memory left to the process is packed, the rows
// kept in their order.
TEST(Maintenance, PackOfATableLargerThanTheMemoryLeftKeepsItsRowsInOrder) {
  test::TempDir dir;
  constexpr int kRows = 200'000;  // 40 MB of rows, a quarter of them deleted
  {
    // The inner scope closes this exclusive opening before the child process opens the same file.
    Workspace ws;
    Table& t = ws.create(dir / "velka.dbf", {{"cislo", FieldType::Numeric, 7}, {"text", FieldType::Character, 200}},
                         "", OpenMode{.exclusive = true});
    const std::size_t length = static_cast<std::size_t>(t.structure().recordLength());
    std::string images;
    for (int i = 0; i < kRows; ++i) {
      std::string row = blankRecord(t.structure());
      encodeField(t.structure().field(0), Value(i), row.data(), text::CodePage::Windows1250, "");
      encodeField(t.structure().field(1), Value("Řádek " + std::to_string(i)), row.data(), text::CodePage::Windows1250,
                  "");
      // The first byte of a row image is its deletion mark. Rows with i = 3, 7, 11 and so on are
      // marked, which leaves 150,000 of the 200,000.
      if (i % 4 == 3) row[0] = '*';
      images += row;
      // Rows go out in batches of 1000, so the parent never holds the whole table in one string.
      // As 200,000 divides evenly, the call after the loop gets an empty string; it matters once
      // kRows is no multiple of 1000.
      if (images.size() >= 1000 * length) {
        t.appendImages(images);
        images.clear();
      }
    }
    t.appendImages(images);
  }
  // Finds the line starting with the given label and turns its kB figure into whole megabytes.
  // stoull skips the blanks before the number and stops at the unit. A missing label gives 0.
  auto megabytes = [](const char* line) {
    std::ifstream in("/proc/self/status");
    for (std::string l; std::getline(in, l);)
      if (l.rfind(line, 0) == 0) return std::stoull(l.substr(std::string(line).size())) / 1024;
    return 0ull;
  };
  // The limit is set in a child so that the test process keeps its own memory. Exit codes 2, 3 and
  // 4 tell a refused limit, a wrong row count and a wrong row apart.
  test::ChildProcess child([&] {
    // What the process maps now and 24 MB more.
    const rlim_t limit = static_cast<rlim_t>(megabytes("VmSize:") + 24) << 20;
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_AS, &r) != 0) return 2;
    Workspace ws;
    Table& t = ws.open(dir / "velka.dbf", "", OpenMode{.exclusive = true});
    t.pack();
    if (t.recordCount() != kRows / 4 * 3) return 3;
    for (int k : {1, 3, 4, kRows / 4 * 3}) {
      t.go(k);
      // Maps a row number after the pack to the cislo it must hold, three rows being kept of every
      // four. For k = 4 it gives 3 / 3 * 4 + 0 = 4, since 3 was deleted; for k = 150,000 it gives
      // 49,999 * 4 + 2 = 199,998.
      const int want = (k - 1) / 3 * 4 + (k - 1) % 3;
      if (t.number("cislo") != Decimal(want)) return 4;
    }
    return 0;
  });
  const std::optional<int> status = child.wait(std::chrono::seconds(60));
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST(Maintenance, PackAndZapNeedExclusiveUseAndNoPendingRows) {
  test::TempDir dir;
  Workspace ws;
  Table& shared = ws.create(dir / "a.dbf", partnerFields());
  EXPECT_THROW(shared.pack(), DbError);
  EXPECT_THROW(shared.zap(), DbError);
  ws.close("a");
  Table& excl = ws.open(dir / "a", "", OpenMode{.exclusive = true, .buffered = true});
  // A blank appended row is already pending, with no field set, and that is enough for the pack to
  // refuse.
  excl.appendBlank();
  EXPECT_THROW(excl.pack(), DbError);
}

TEST(Maintenance, AlterAddsAndWidensColumnsKeepingData) {
  test::TempDir dir;
  Workspace ws;
  Table& t = ws.create(dir / "adrete.dbf", partnerFields(), "", OpenMode{.exclusive = true});
  fill(t, 2);
  // Fields named here that exist are widened, the others are added, and mail, not named, stays
  // with its data.
  t.alter({{"firma", FieldType::Character, 40},
           {"dodavatel", FieldType::Numeric, 8},
           {"kredit", FieldType::Numeric, 10, 2},
           {"kdy", FieldType::DateTime}});
  const Structure& s = t.structure();
  EXPECT_EQ(s.field(s.require("firma")).width, 40);
  EXPECT_EQ(s.field(s.require("dodavatel")).width, 8);
  EXPECT_EQ(s.version(), 0x30);  // a date-time field needs the visual layout
  EXPECT_EQ(firms(t), (std::vector<std::string>{"Firma 1|firma1@příklad.cz", "Firma 2|firma2@příklad.cz"}));
  t.goTop();
  EXPECT_EQ(t.number("dodavatel"), Decimal(1));
  // Both values fit only the new widths: 40 characters against 20, eight digits against five.
  t.set("firma", std::string(40, 'x'));
  t.set("dodavatel", 12345678);
  ASSERT_TRUE(t.commit());
  ws.close("adrete");
  Workspace again;
  Table& r = again.open(dir / "ADRETE");
  EXPECT_EQ(r.text("firma"), std::string(40, 'x'));
  EXPECT_EQ(r.number("dodavatel"), Decimal(12345678));
  EXPECT_EQ(r.number("kredit"), Decimal());
}

TEST(Maintenance, WorkTablesHaveFreshNamesAndVanishWhenClosed) {
  test::TempDir dir;
  Workspace ws;
  Table& a = ws.workTable(dir.path(), "prac1", partnerFields());
  Table& b = ws.workTable(dir.path(), "prac2", partnerFields());
  // The paths are copied now because the tables are gone once closed, and the checks need the
  // names afterwards.
  std::filesystem::path pa = a.fileName(), pb = b.fileName();
  EXPECT_NE(pa, pb);
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(pa.filename().string()[0])));
  fill(a, 3);
  EXPECT_EQ(a.recordCount(), 3u);
  ws.close("prac1");
  EXPECT_FALSE(std::filesystem::exists(pa));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(pa).replace_extension(".fpt")));
  ws.closeAll();
  EXPECT_FALSE(std::filesystem::exists(pb));
}

// A work table is scratch: its rows are written, never waited for on the
// device; a table of the folder is flushed as before.
TEST(Maintenance, WorkTablesAreWrittenWithoutFlushing) {
  test::TempDir dir;
  auto syncs = std::make_shared<std::map<std::string, int>>();
  WorkspaceOptions options;
  options.hook = [syncs](IoPoint p, const std::string& path) {
    if (p == IoPoint::Sync) ++(*syncs)[std::filesystem::path(path).filename().string()];
  };
  Workspace ws(options);
  Table& work = ws.workTable(dir.path(), "prac", partnerFields());
  Table& stored = ws.create(dir / "adrete.dbf", partnerFields());
  // Drops whatever was counted while the tables were created, so only the flushes of the two fills
  // remain.
  syncs->clear();
  fill(work, 3);
  fill(stored, 3);
  const std::string workFile = std::filesystem::path(work.fileName()).filename().string();
  EXPECT_EQ(work.recordCount(), 3u);
  EXPECT_EQ(syncs->count(workFile), 0u);
  EXPECT_EQ(syncs->count(std::filesystem::path(work.fileName()).replace_extension(".fpt").filename().string()), 0u);
  EXPECT_GT((*syncs)[std::filesystem::path(stored.fileName()).filename().string()], 0);
}

TEST(Maintenance, QueryCursorAndWriteOut) {
  test::TempDir dir;
  Workspace ws;
  Table& t = ws.create(dir / "adrete.dbf", partnerFields());
  fill(t, 5);
  // The filter reads dodavatel by its index in the source table, although the cursor itself keeps
  // only firma and mail.
  int d = t.field("dodavatel");
  Table& c = ws.query("vyber", t, [d](const Row& r) { return r.number(d) > Decimal(3); }, {"firma", "mail"});
  EXPECT_TRUE(c.isCursor());
  EXPECT_EQ(c.structure().fieldCount(), 2);
  EXPECT_EQ(firms(c), (std::vector<std::string>{"Firma 4|firma4@příklad.cz", "Firma 5|firma5@příklad.cz"}));
  Workspace::writeOut(c, dir / "vyber.dbf");
  // Needs an alias of its own, as the cursor already holds "vyber", the one the file name would
  // give.
  Table& w = ws.open(dir / "vyber.dbf", "w");
  EXPECT_EQ(firms(w), firms(c));
}

TEST(Maintenance, FilesAreFoundWithoutRegardToCase) {
  test::TempDir dir;
  {
    Workspace ws;
    fill(ws.create(dir / "Denik.DBF", partnerFields()), 1);
  }
  std::filesystem::rename(dir / "Denik.FPT", dir / "denik.fpt");  // copied from elsewhere in other case
  for (const char* name : {"denik", "DENIK.DBF", "denik.dbf", "Denik.Dbf"}) {
    Workspace ws;
    Table& t = ws.open(dir / name);
    EXPECT_EQ(t.alias(), "denik");
    EXPECT_EQ(firms(t), (std::vector<std::string>{"Firma 1|firma1@příklad.cz"}));
  }
  Workspace ws;
  ws.open(dir / "denik");
  EXPECT_THROW(ws.open(dir / "DENIK"), DbError);  // the alias is taken
  EXPECT_NO_THROW(ws.open(dir / "DENIK", "denik2"));
}

TEST(Maintenance, KamenickyTablesOfTheDosEditionReadByTheirMark) {
  test::TempDir dir;
  Workspace ws;
  Structure s = Structure::fromDefs({{"nazev", FieldType::Character, 10}});
  createTableFile(dir / "dos.dbf", s, {}, text::CodePage::Kamenicky895);
  Table& t = ws.open(dir / "dos");
  t.appendBlank();
  t.set("nazev", "Účetní kůň");
  ASSERT_TRUE(t.commit());
  std::ifstream in(dir / "dos.dbf", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(static_cast<unsigned char>(bytes[29]), kCodePageMark895);
  // The text is looked for in its encoded form, which shows that the file holds Kamenický bytes.
  // At one byte a character, its ten characters just fill the field.
  EXPECT_NE(bytes.find(text::fromUtf8("Účetní kůň", text::CodePage::Kamenicky895)), std::string::npos);
  EXPECT_EQ(std::string(text::trimRight(t.text("nazev"))), "Účetní kůň");
}

}  // namespace

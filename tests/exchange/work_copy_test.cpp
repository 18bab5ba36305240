// The direct import's work copy, made at its known name in the transfer
// folder that others write to: a symbolic link planted at that name is
// replaced by a copy of the import's own, never written through.

#include <gtest/gtest.h>

#include <fstream>
#include <array>
#include <iterator>
#include <set>

#include "exchange/import_parts.h"
#include "exchange/issued_import.h"
#include "exchange_fixture.h"
#include "runtime/db/dbf_format.h"
#include "support/temp_dir.h"

namespace obr::exchange::tests {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WorkCopy : public TransferFixture {};

TEST_F(WorkCopy, ALinkPlantedAtItsNameLeavesTheLinksTargetAndTheImportRuns) {
  s.values().set("qmain", kCustomerKestap);
  s.values().set("qpohimp", std::string("311.00"));
  s.values().set("qvynimp", std::string("602.00"));
  s.values().set("qpokimp", std::string("211.00"));
  s.values().set("qdpvimp", std::string("343.20"));
  write({{{"porci", Decimal(11)}, {"blok", std::string("1")}, {"zpupla", std::string("U")},
          {"vars", std::string("11")}, {"datum", Date::ymd(2024, 3, 15)}, {"predmet", std::string("Prodej")},
          {"castka23", Decimal(1000)}, {"dandph23", Decimal(210)}}});
  // Another user's table, somewhere the import has no business in.
  test::TempDir elsewhere;
  const fs::path victim = elsewhere / "cizi.dbf";
  {
    db::Workspace ws;
    db::Table& t = ws.create(victim, transferFields(TransferTable::RowsCopy), "cizi");
    t.appendBlank();
    t.set("predmet", std::string("Cizí doklad"));
    ASSERT_TRUE(t.commit().ok);
  }
  const std::string before = bytesOf(victim);
  const fs::path workCopy = transferPath(TransferTable::RowsCopy, folder);
  fs::create_symlink(victim, workCopy);

  expectQuestion(kDirectQuestion, kYes);
  const DirectImportResult r = importDirectTransfer(s);
  ASSERT_TRUE(r.completed) << r.message;
  EXPECT_EQ(r.documents, 1);
  EXPECT_EQ(journal().size(), 2u);
  EXPECT_TRUE(bytesOf(victim) == before) << "the link's target is not written through";
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(workCopy)));
  std::size_t inFolder = 0;
  for (const auto& e : fs::directory_iterator(elsewhere.path())) inFolder += e.path() != victim;
  EXPECT_EQ(inFolder, 0u) << "nothing made beside the target";
}

// The work copy takes plain text and numbers already written as it writes
// them as their bytes; every other value goes through reading and writing.
// Either way each field holds what writing the value read would store.
TEST(WorkCopyRows, HoldWhatWritingEachValueReadStores) {
  test::TempDir dir;
  const std::vector<db::FieldDef> fromFields{{"c", db::FieldType::Character, 8},
                                             {"n", db::FieldType::Numeric, 10, 2},
                                             {"m", db::FieldType::Numeric, 6}};
  const std::vector<db::FieldDef> toFields{{"c", db::FieldType::Character, 6},
                                           {"n", db::FieldType::Numeric, 12, 2},
                                           {"m", db::FieldType::Numeric, 6, 1}};
  // Stored bytes of c, n and m a row, odd ones among them.
  const std::vector<std::array<std::string, 3>> rows{
      {"plain   ", "    123.45", "    42"},
      {std::string("ab\0\0    ", 8), "0000012.50", "000042"},
      {"\x8a\xe8 x    ", "12.5      ", "  1.5 "},
      {"        ", "        .5", "    -0"},
      {"12345678", "     -0.00", "      "},
      {"x       ", "  -12.30  ", "-99999"},
      {"y       ", "-999999.99", "  12a "},
      {"z       ", "          ", "     7"},
      {"w       ", "1234567.89", "   -7 "},
  };
  const fs::path fromFile = dir / "from.dbf";
  {
    db::Workspace ws;
    db::Table& t = ws.create(fromFile, fromFields, "from", db::OpenMode{.exclusive = true, .buffered = true});
    for (std::size_t r = 0; r < rows.size(); ++r) t.appendBlank();
    ASSERT_TRUE(t.commit().ok);
  }
  std::string bytes = bytesOf(fromFile);
  const auto le16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  const std::size_t header = le16(8), length = le16(10);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::size_t at = header + r * length + 1;
    for (const std::string& v : rows[r]) {
      bytes.replace(at, v.size(), v);
      at += v.size();
    }
  }
  {
    std::ofstream out(fromFile, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  db::Workspace ws;
  db::Table& from = ws.open(fromFile, "from", db::OpenMode{.exclusive = true});
  db::Table& to = ws.create(dir / "to.dbf", toFields, "to", db::OpenMode{.exclusive = true, .buffered = true});
  const detail::Unreadables bad = detail::copyRows(from, to);
  ASSERT_TRUE(to.commit().ok);
  ASSERT_EQ(to.recordCount(), static_cast<std::int64_t>(rows.size()));
  const text::CodePage cp = from.storage().codePage();
  std::set<std::int64_t> unreadable;
  for (std::int64_t r = 1; r <= static_cast<std::int64_t>(rows.size()); ++r) {
    ASSERT_TRUE(from.go(r));
    ASSERT_TRUE(to.go(r));
    std::string expected = db::blankRecord(to.structure());
    for (int i = 0; i < to.structure().fieldCount(); ++i) {
      const db::Field& f = to.structure().field(i);
      try {
        db::encodeField(f, db::decodeField(from.structure().field(i), from.row().image(), cp, "from"), expected.data(),
                        cp, "to");
      } catch (const db::DbError&) {
        unreadable.insert(r);
      }
      EXPECT_EQ(to.row().raw(i), std::string_view(expected).substr(static_cast<std::size_t>(f.offset),
                                                                   static_cast<std::size_t>(f.width)))
          << "row " << r << " field " << f.name;
    }
  }
  std::set<std::int64_t> noted;
  for (const auto& [n, u] : bad) noted.insert(n);
  EXPECT_EQ(noted, unreadable);
  // -99999 does not fit one place in six; "12a" does not read.
  EXPECT_EQ(unreadable, (std::set<std::int64_t>{6, 7}));
}

}  // namespace
}  // namespace obr::exchange::tests

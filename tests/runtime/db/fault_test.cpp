// Failing writes and flushes during a commit, and damaged table files.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "runtime/db/dbf_format.h"
#include "runtime/db/memo_file.h"
#include "runtime/db/workspace.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;

namespace {

// The layout shared by both halves of these tests: commits made to fail at each write or flush in
// turn, and table files damaged byte by byte before they are opened. The memo field gives the
// table a second file, so both halves cover the pair. The order of the fields matters, because
// descriptor() picks them by number from 0 and the damage cases expect the matching name in the
// error.
std::vector<FieldDef> goodsFields() {
  return {
      {"kod", FieldType::Character, 4},
      {"castka", FieldType::Numeric, 12, 2},
      {"datum", FieldType::Date},
      {"pozn", FieldType::Memo},
  };
}

// Leaves out datum, which the commit tests never set. The defaulted comparison lets whole vectors
// of rows be compared, and the stream operator makes a mismatch readable.
struct RowValues {
  std::string kod;
  Decimal castka;
  std::string memo;
  friend bool operator==(const RowValues&, const RowValues&) = default;
};

std::ostream& operator<<(std::ostream& os, const RowValues& r) {
  return os << "{" << r.kod << ", " << r.castka.toString(2) << ", \"" << r.memo << "\"}";
}

// Shows the table as its user sees it, buffered changes included, so it serves both before and
// after a commit. The code is trimmed because the field pads "R1" to four characters.
std::vector<RowValues> readAll(Table& t) {
  std::vector<RowValues> out;
  t.scan([&](Table& r) {
    out.push_back({std::string(text::trimRight(r.text("kod"))), r.number("castka"), r.memo("pozn")});
  });
  return out;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncating matters when the damaged table is shorter than the good one, as with the header cut
// to 10 bytes: otherwise the old tail would remain.
void spill(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ---- failing writes and flushes --------------------------------------------

const std::vector<RowValues> kBefore = {
    {"R1", Decimal(1), "stará 1"},
    {"R2", Decimal(2), "stará 2"},
    {"R3", Decimal(3), "stará 3"},
    {"R4", Decimal(4), "stará 4"},
};

// The first four rows stand at the same index as in kBefore, which makeChanges and the check of
// the disk rely on. Row 2 is the same in both, and the rows from index 4 on are the appended ones.
const std::vector<RowValues> kAfter = {
    {"R1", Decimal::fromUnits(10125, 2), "nová 1"},
    {"R2", Decimal(2), "stará 2"},
    {"R3", Decimal::fromUnits(30350, 2), "stará 3"},
    {"R4", Decimal(4), "nová 4, " + std::string(200, '4')},
    {"N1", Decimal(11), "přidaná 1"},
    {"N2", Decimal(12), std::string(150, 'n')},
    {"N3", Decimal(13), ""},
};

// Uses a workspace of its own without the hook, so building the starting files is neither counted
// nor made to fail.
void writeBefore(const fs::path& file) {
  Workspace ws;
  Table& t = ws.create(file, goodsFields());
  for (const RowValues& r : kBefore) {
    t.appendBlank();
    t.set("kod", r.kod);
    t.set("castka", r.castka);
    t.set("pozn", r.memo);
  }
  ASSERT_TRUE(t.commit());
}

// Changes rows 1, 3 and 4 (amount and memo, amount only, memo only) and
// appends three rows: the commit then writes memos, records in place and
// appended records.
void makeChanges(Table& t) {
  // Record numbers start at 1 and the vectors at 0, hence r - 1 below.
  for (std::int64_t r : {1, 3, 4}) {
    ASSERT_TRUE(t.go(r));
    const RowValues& want = kAfter[static_cast<std::size_t>(r - 1)];
    t.set("castka", want.castka);
    // Row 3 keeps its memo, so only its amount is set and its memo field stays untouched.
    if (want.memo != kBefore[static_cast<std::size_t>(r - 1)].memo) t.set("pozn", want.memo);
  }
  for (std::size_t i = 4; i < kAfter.size(); ++i) {
    t.appendBlank();
    t.set("kod", kAfter[i].kod);
    t.set("castka", kAfter[i].castka);
    t.set("pozn", kAfter[i].memo);
  }
}

// Fails the n-th write or flush (counted from when it is armed).
struct Fault {
  // The hook raises calls before comparing, so the first call is 1 and a failAt of 0 is never
  // reached.
  int failAt = 0;  // 0: nothing fails
  int calls = 0;
  bool fired = false;
  void arm(int n) {
    failAt = n;
    calls = 0;
    fired = false;
  }
};

TEST(FailingIo, CommitFailingAtEachWriteOrFlushKeepsItsBufferAndRetriesOnce) {
  // Shared with the hook, which keeps its own copy of the pointer, so arming here acts on the
  // counter the hook uses.
  auto fault = std::make_shared<Fault>();
  WorkspaceOptions options;
  options.hook = [fault](IoPoint, const std::string& path) {
    if (++fault->calls == fault->failAt) {
      fault->fired = true;
      throw DbError(ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
    }
  };

  int failures = 0;
  bool succeeded = false;
  // Each round starts from new files and fails one point further on. The first round in which
  // nothing fires has passed the last point and ends the loop; the cap of 200 stops a commit that
  // would never get through.
  for (int n = 1; n <= 200 && !succeeded; ++n) {
    SCOPED_TRACE("fault at write or flush " + std::to_string(n));
    test::TempDir dir;
    const fs::path file = dir / "zbozi.dbf";
    writeBefore(file);
    Workspace ws(options);
    Table& t = ws.open(file);
    makeChanges(t);
    ASSERT_EQ(readAll(t), kAfter);

    // Armed only now, so the writes and flushes of opening the table do not count towards n.
    fault->arm(n);
    CommitResult r = t.commit();
    if (!fault->fired) {
      // Fewer writes and flushes than n: nothing is left to fail.
      ASSERT_TRUE(r) << r.message;
      succeeded = true;
    } else {
      ++failures;
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, ErrorKind::Io);
      EXPECT_EQ(r.sysErrno, EIO);
      // After a failure the changes must still be buffered and readable, since the retry below has
      // nothing else to write from.
      EXPECT_TRUE(t.hasChanges());
      EXPECT_EQ(readAll(t), kAfter);

      {
        // Each row on disk is whole, as before or as after; the appended rows all or none.
        Workspace fresh;
        Table* f = nullptr;
        ASSERT_NO_THROW(f = &fresh.open(file));
        std::vector<RowValues> disk;
        ASSERT_NO_THROW(disk = readAll(*f));
        // Either 4 rows or all 7: a count between them would mean that part of the appended block
        // became visible.
        ASSERT_TRUE(disk.size() == kBefore.size() || disk.size() == kAfter.size()) << disk.size() << " rows";
        for (std::size_t i = 0; i < disk.size(); ++i) {
          if (i < kBefore.size()) {
            EXPECT_TRUE(disk[i] == kBefore[i] || disk[i] == kAfter[i]) << "row " << i + 1 << ": " << disk[i];
          } else {
            EXPECT_EQ(disk[i], kAfter[i]) << "row " << i + 1;
          }
        }
      }

      // Also keeps the hook quiet for the next round's opening.
      fault->arm(0);
      CommitResult retry = t.commit();
      ASSERT_TRUE(retry) << retry.message;
    }
    EXPECT_FALSE(t.hasChanges());
    EXPECT_EQ(readAll(t), kAfter);
    Workspace fresh;
    Table& f = fresh.open(file);
    // A retry that appended again after rows had already reached the disk would give 10 records
    // instead of 7.
    EXPECT_EQ(f.recordCount(), kAfter.size());
    EXPECT_EQ(readAll(f), kAfter);
  }
  EXPECT_TRUE(succeeded);
  // Memo blocks, records in place and appended records: well over a dozen points.
  EXPECT_GE(failures, 12);
}

// ---- damaged files ---------------------------------------------------------

struct TableFiles {
  fs::path dbf;
  fs::path fpt;
  std::string table;  // bytes of the .dbf
  // The header length is a little-endian 16-bit number at byte 8 of the table file, and the record
  // length follows at byte 10.
  std::uint32_t headerLength() const { return readLe16(table.data() + 8); }
  std::uint32_t recordLength() const { return readLe16(table.data() + 10); }
  // The bytes of a field in a record, as the engine lays the good table out.
  char* fieldOf(std::uint32_t recno, std::string_view name) {
    // Takes the offset from the intended layout rather than from the bytes in hand, and counts
    // records from 1. The pointer leads into table, so it is valid only until that string is
    // resized or replaced.
    Structure s = Structure::fromDefs(goodsFields());
    const Field& f = s.field(s.require(name));
    return table.data() + headerLength() + (recno - 1) * recordLength() + f.offset;
  }
  // Overwrites exactly as many bytes as given, without padding, so the text should fill the field:
  // "      12a.50" has the 12 characters of castka.
  void put(std::uint32_t recno, std::string_view field, std::string_view bytes) {
    std::memcpy(fieldOf(recno, field), bytes.data(), bytes.size());
  }
};

// Open requires that opening itself fails; Read lets the test go on to fetch each field of each
// row.
enum class Stage { Open, Read };

struct Damage {
  const char* name;
  std::function<void(TableFiles&)> apply;  // changes `table` (written back) or the files themselves
  Stage stage;
  ErrorKind kind;
  bool namesMemoFile;
  const char* field = nullptr;  // the field the message must name
};

// A field descriptor of the good table given another type and width.
std::function<void(TableFiles&)> descriptor(int field, char type, int width) {
  // Captures by value, because the returned function runs long after the arguments are gone.
  return [=](TableFiles& f) {
    // Descriptors of 32 bytes follow a 32-byte header, with the type at byte 11 and the width at
    // byte 16. For field 2 the descriptor starts at 96, so bytes 107 and 112 change, while the
    // record length in the header stays as it was.
    char* d = f.table.data() + 32 + 32 * field;
    d[11] = type;
    d[16] = static_cast<char>(width);
  };
}

const Damage kDamages[] = {
    {"truncated_header", [](TableFiles& f) { f.table.resize(10); }, Stage::Open, ErrorKind::Corrupt, false},
    {"count_beyond_file",
     [](TableFiles& f) { writeLe32(f.table.data() + 4, readLe32(f.table.data() + 4) + 3); }, Stage::Open,
     ErrorKind::Corrupt, false},
    {"no_descriptor_terminator",
     [](TableFiles& f) {
       // Makes sure the byte about to be replaced is the terminator. A failure here leaves only
       // the lambda, which is why the test looks for fatal failures after apply.
       ASSERT_EQ(f.table[f.headerLength() - 1], 0x0D);
       f.table[f.headerLength() - 1] = 'X';
     },
     Stage::Open, ErrorKind::Corrupt, false},
    {"unknown_version", [](TableFiles& f) { f.table[0] = 0x7F; }, Stage::Open, ErrorKind::Corrupt, false},
    {"garbage_in_number", [](TableFiles& f) { f.put(2, "castka", "      12a.50"); }, Stage::Read,
     ErrorKind::BadValue, false, "CASTKA"},
    {"garbage_in_date", [](TableFiles& f) { f.put(2, "datum", "2024x101"); }, Stage::Read, ErrorKind::BadValue,
     false, "DATUM"},
    // Types of a fixed width given another one: reading or writing them would run past the record.
    {"date_of_width_4", descriptor(2, 'D', 4), Stage::Open, ErrorKind::Corrupt, false, "DATUM"},
    {"logical_of_width_4", descriptor(0, 'L', 4), Stage::Open, ErrorKind::Corrupt, false, "KOD"},
    {"integer_of_width_1_last", descriptor(3, 'I', 1), Stage::Open, ErrorKind::Corrupt, false, "POZN"},
    {"currency_of_width_12", descriptor(1, 'Y', 12), Stage::Open, ErrorKind::Corrupt, false, "CASTKA"},
    {"datetime_of_width_4", descriptor(1, 'T', 4), Stage::Open, ErrorKind::Corrupt, false, "CASTKA"},
    {"double_of_width_12", descriptor(1, 'B', 12), Stage::Open, ErrorKind::Corrupt, false, "CASTKA"},
    {"memo_of_width_2", descriptor(3, 'M', 2), Stage::Open, ErrorKind::Corrupt, false, "POZN"},
    // The same memo field of width 10 in a visual table, where a memo is a 4-byte block number.
    {"visual_memo_of_width_10", [](TableFiles& f) { f.table[0] = 0x30; }, Stage::Open, ErrorKind::Corrupt, false,
     "POZN"},
    {"memo_block_size_0",
     [](TableFiles& f) {
       std::string memo = slurp(f.fpt);
       // Bytes 6 and 7 of the memo file's header hold the block size.
       memo[6] = memo[7] = 0;
       spill(f.fpt, memo);
     },
     Stage::Open, ErrorKind::Corrupt, true},
    // A missing file is NotFound, as for a missing table.
    {"missing_memo_file", [](TableFiles& f) { fs::remove(f.fpt); }, Stage::Open, ErrorKind::NotFound, true},
    {"memo_block_past_end",
     [](TableFiles& f) {
       Structure s = Structure::fromDefs(goodsFields());
       const Field& memo = s.field(s.require("pozn"));
       // The file's size in blocks plus 10 gives a block number past its end, however much the
       // memos take up.
       std::uint32_t beyond = static_cast<std::uint32_t>(fs::file_size(f.fpt) / MemoFile::kDefaultBlockSize + 10);
       // setMemoBlock is given the start of the record, so the field's offset is taken off again.
       setMemoBlock(memo, f.fieldOf(2, "pozn") - memo.offset, s.visual(), beyond);
     },
     Stage::Read, ErrorKind::Corrupt, true},
};

// Lets the test framework print a case by its name instead of dumping the bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedTable : public ::testing::TestWithParam<Damage> {};

// Writes a good table of three rows, damages it, and then opens and reads it until an error comes.
// The error must have the expected kind and name the right file, and the field where the case
// gives one. Both files must then equal their state after the damage, so neither the opening nor
// the reading may repair or recreate anything.
TEST_P(DamagedTable, IsRefusedNamingTheFileAndLeftAsItWas) {
  const Damage& d = GetParam();
  test::TempDir dir;
  TableFiles f{dir / "zbozi.dbf", dir / "zbozi.fpt", {}};
  {
    Workspace ws;
    Table& t = ws.create(f.dbf, goodsFields());
    for (int i = 1; i <= 3; ++i) {
      t.appendBlank();
      t.set("kod", "K" + std::to_string(i));
      t.set("castka", Decimal::fromUnits(1250 * i, 2));
      t.set("datum", Date::ymd(2024, 3, i));
      t.set("pozn", "poznámka " + std::to_string(i));
    }
    ASSERT_TRUE(t.commit());
  }
  ASSERT_TRUE(fs::exists(f.fpt));
  f.table = slurp(f.dbf);
  d.apply(f);
  if (::testing::Test::HasFatalFailure()) return;
  // Cases that damage only the memo file get the same table bytes written back.
  if (fs::exists(f.dbf)) spill(f.dbf, f.table);
  const std::string tableBytes = slurp(f.dbf);
  const bool memoThere = fs::exists(f.fpt);
  const std::string memoBytes = memoThere ? slurp(f.fpt) : std::string();
  const std::string named = (d.namesMemoFile ? f.fpt : f.dbf).string();

  // Kept outside the try block, so the workspace is already destroyed when the files are compared.
  std::optional<DbError> error;
  try {
    Workspace ws;
    Table& t = ws.open(f.dbf);
    if (d.stage == Stage::Open) ADD_FAILURE() << "opened";
    for (bool ok = t.goTop(); ok; ok = t.skip())
      for (int i = 0; i < t.structure().fieldCount(); ++i) t.get(i);
  } catch (const DbError& e) {
    error = e;
  }
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->kind(), d.kind) << error->what();
  EXPECT_EQ(error->file(), named);
  EXPECT_NE(std::string(error->what()).find(named), std::string::npos) << error->what();
  if (d.field) {
    // A bad value or descriptor also tells which field it is.
    EXPECT_NE(std::string(error->what()).find(d.field), std::string::npos) << error->what();
  }

  EXPECT_EQ(slurp(f.dbf), tableBytes);
  // A memo file that was removed must not be created anew by the refused opening.
  ASSERT_EQ(fs::exists(f.fpt), memoThere);
  if (memoThere) {
    EXPECT_EQ(slurp(f.fpt), memoBytes);
  }
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, DamagedTable, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace

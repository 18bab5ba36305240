// The issued-invoice book's tag of the document's total
// (castka+castka23+castka5+castkan+dandph23+dandph5+dandphn) in its compound
// index file: each key is the sum other dBase programs compute (each amount
// the double nearest it, added left to right), not the double nearest the
// exact total; an outside reader lists every key in order; the engine's own
// order is the file's; a seek of each total finds its row; and a file an
// earlier build wrote (exact totals, no key form in the tags' headers) is
// written anew by the first opening.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/index_file.h"
#include "runtime/db/workspace.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;
namespace fs = std::filesystem;

namespace {

const char* const kBands[] = {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"};

// A document's amounts (blank ones zero) and the total other programs key it
// under, written out as the double they compute.
struct Amounts {
  std::vector<const char*> bands;  // in the order of kBands
  double keyed;
  bool lastPlaceApart;  // the keyed total is not the double nearest the exact total
};

const Amounts kDocuments[] = {
    {{"2793.00", "586.53"}, 3379.5299999999997, true},
    {{"3379.53"}, 3379.53, false},  // the same total from one amount: a key of its own
    {{"0.10", "0.20"}, 0.30000000000000004, true},
    {{"0.10", "0.20", "0.30"}, 0.6000000000000001, true},  // (0.1 + 0.2) + 0.3; 0.1 + (0.2 + 0.3) is 0.6
    {{"0.70", "0.20", "0.10"}, 0.9999999999999999, true},
    {{"1234.56", "0.01", "0.02", "0.03", "0.04", "0.05", "0.06"}, 1234.7699999999998, true},
    {{"-2793.00", "-586.53"}, -3379.5299999999997, true},
    {{"8264.46", "1735.54"}, 10000.0, false},
    {{"1000.10", "21.01", "0.02"}, 1021.13, false},
    {{"0", "0", "0", "0", "12.40", "2.60"}, 15.0, false},
    {{}, 0.0, false},
};

Decimal exactTotal(const Amounts& a) {
  Decimal sum;
  for (const char* b : a.bands) sum += *Decimal::parse(b);
  return sum;
}

double nearestTo(Decimal d) { return std::strtod(d.toString().c_str(), nullptr); }

const TableSpec& book() { return *Catalogue::instance().find("odfa"); }

// The book with one document for each of kDocuments, record n holding the
// (n-1)th, kept with its index file.
fs::path makeBook(const fs::path& folder) {
  EXPECT_TRUE(createTable(book(), folder));
  const fs::path table = tableFile(book(), folder);
  db::Workspace ws;
  db::Table& t = ws.open(table, "odfa");
  addCatalogueTags(t, book(), 0);
  EXPECT_EQ(t.useIndexFile(), "");
  for (const Amounts& a : kDocuments) {
    t.appendBlank();
    for (std::size_t i = 0; i < a.bands.size(); ++i) t.set(kBands[i], Value(*Decimal::parse(a.bands[i])));
  }
  EXPECT_TRUE(t.commit());
  return table;
}

std::vector<db::IndexEntry> tagOf(const fs::path& table, const std::string& tag) {
  db::OsFile f = db::OsFile::open(db::indexFilePathFor(table), db::OsFile::Mode::ReadOnly);
  return db::readIndexFileTag(f, tag);
}

// The CASTKA entries as other programs would index the documents.
std::vector<db::IndexEntry> wantedTotals() {
  std::vector<db::IndexEntry> want;
  for (std::size_t i = 0; i < std::size(kDocuments); ++i)
    want.push_back({db::indexFileNumberKey(kDocuments[i].keyed), static_cast<std::int64_t>(i + 1)});
  std::sort(want.begin(), want.end());
  return want;
}

std::vector<std::int64_t> recnos(const std::vector<db::IndexEntry>& e) {
  std::vector<std::int64_t> out;
  for (const auto& x : e) out.push_back(x.recno);
  return out;
}

std::vector<std::string> keys(const std::vector<db::IndexEntry>& e) {
  std::vector<std::string> out;
  for (const auto& x : e) out.push_back(x.key);
  return out;
}

// Every document is found by a seek of its exact total in the engine's
// order by the total, and by a seek of the key other programs compute; an
// amount no document has is not.
void expectEverySeekFindsItsRow(const fs::path& table) {
  db::Workspace ws;
  db::Table& t = ws.open(table, "odfa");
  addCatalogueTags(t, book(), 0);
  ASSERT_EQ(t.indexFileProblem(), "");
  t.setOrder("castka");
  for (std::size_t i = 0; i < std::size(kDocuments); ++i) {
    const std::int64_t row = static_cast<std::int64_t>(i + 1);
    const Decimal total = exactTotal(kDocuments[i]);
    SCOPED_TRACE("document " + std::to_string(row) + ", total " + total.toString());
    // Documents of one total stand together; the sought one is among them.
    std::vector<std::int64_t> found;
    for (bool ok = t.seek(Value(total), true); ok && t.found(); ok = t.skip(1)) {
      Decimal here;
      for (const char* b : kBands) here += t.number(b);
      if (here != total) break;
      found.push_back(t.recno());
    }
    EXPECT_NE(std::find(found.begin(), found.end(), row), found.end());
    EXPECT_TRUE(t.seekKey(db::indexFileNumberKey(kDocuments[i].keyed), true));
    EXPECT_EQ(t.recno(), row);
  }
  EXPECT_FALSE(t.seek(Value(*Decimal::parse("3379.54")), true));
  EXPECT_FALSE(t.seek(Value(*Decimal::parse("0.31")), true));
}

}  // namespace

TEST(SumKeys, TheTotalsTagHoldsTheSumsOtherProgramsComputeInTheirOrder) {
  test::TempDir dir;
  // The table of cases holds what it says: the keyed totals are the left to
  // right sums in doubles, and most differ from the exact totals' doubles.
  for (const Amounts& a : kDocuments) {
    double sum = 0;
    for (std::size_t i = 0; i < a.bands.size(); ++i)
      sum = i == 0 ? std::strtod(a.bands[i], nullptr) : sum + std::strtod(a.bands[i], nullptr);
    EXPECT_EQ(sum, a.keyed) << a.keyed;
    EXPECT_EQ(nearestTo(exactTotal(a)) != a.keyed, a.lastPlaceApart) << a.keyed;
  }

  const fs::path table = makeBook(dir.path());
  const fs::path cdx = db::indexFilePathFor(table);
  const std::vector<std::string> faults = db::validateIndexFile(cdx);
  EXPECT_TRUE(faults.empty()) << faults.front();
  const std::vector<db::IndexEntry> held = tagOf(table, "CASTKA");
  const std::vector<db::IndexEntry> want = wantedTotals();
  ASSERT_EQ(held.size(), want.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].key, want[i].key) << "entry " << i;
    EXPECT_EQ(held[i].recno, want[i].recno) << "entry " << i;
  }

  // Perl's XBase::Index reads every key, each to its last bit, in this order.
  const char* const kPerl = "/usr/bin/perl";
  const fs::path script = fs::path(OBRATIN_SOURCE_DIR) / "tests/runtime/db/interop/list_cdx_tags.pl";
  const test::ShellOutcome r = test::runShell(
      std::string(kPerl) + " " + test::shellQuoted(script.string()) + " " + test::shellQuoted(cdx.string()) + " CASTKA:N",
      dir.path());
  ASSERT_EQ(r.status, 0) << "list_cdx_tags.pl failed:\n" << r.err;
  std::string listing = "TAG CASTKA 8\n";
  for (const db::IndexEntry& e : want) {
    char num[64];
    std::snprintf(num, sizeof num, "%.17g", kDocuments[e.recno - 1].keyed);
    listing += std::string(num) + "\t" + std::to_string(e.recno) + "\n";
  }
  EXPECT_EQ(r.out, listing);

  // The engine orders the book by the same keys.
  {
    db::Workspace ws;
    db::Table& t = ws.open(table, "odfa");
    addCatalogueTags(t, book(), 0);
    t.setOrder("castka");
    std::vector<std::int64_t> order;
    t.scan([&](db::Table& x) { order.push_back(x.recno()); });
    EXPECT_EQ(order, recnos(want));
  }
  expectEverySeekFindsItsRow(table);
}

// The file an earlier build wrote: every tag in step with the table, the
// totals the doubles nearest the exact sums, the byte of the key form left
// empty. The first opening writes it anew with the sums other programs
// compute, marks the form, and every seek finds its row.
TEST(SumKeys, AnIndexFileOfAnEarlierBuildIsWrittenAnewByTheFirstOpening) {
  test::TempDir dir;
  const fs::path table = makeBook(dir.path());
  const fs::path cdx = db::indexFilePathFor(table);
  std::size_t tags = 0;
  {
    db::OsFile f = db::OsFile::open(cdx, db::OsFile::Mode::ReadOnly);
    const db::IndexFileInfo info = db::readIndexFileInfo(f);
    tags = info.tags.size();
    ASSERT_TRUE(info.state);
    std::vector<db::IndexFileTag> earlier;
    for (const db::IndexFileTagInfo& tag : info.tags) {
      db::IndexFileTag e{tag.name, tag.expression, tag.forExpression, tag.descending, *tag.kind, tag.keyLength,
                         db::readIndexFileTag(f, tag.name)};
      if (tag.name == "CASTKA") {
        for (db::IndexEntry& x : e.entries) x.key = db::indexFileNumberKey(nearestTo(exactTotal(kDocuments[x.recno - 1])));
        std::sort(e.entries.begin(), e.entries.end());
      }
      earlier.push_back(std::move(e));
    }
    f = {};
    db::createIndexFile(cdx, std::move(earlier), *info.state);
  }
  // Every tag's header (two pages starting with the engine's mark at byte
  // 16) as an earlier build left it: nothing at byte 21.
  {
    std::fstream io(cdx, std::ios::binary | std::ios::in | std::ios::out);
    const auto size = static_cast<std::size_t>(fs::file_size(cdx));
    std::size_t headers = 0;
    for (std::size_t at = 0; at + db::kIndexPage <= size; at += db::kIndexPage) {
      char mark[6] = {};
      io.seekg(static_cast<std::streamoff>(at + 16));
      io.read(mark, 6);
      if (std::memcmp(mark, "OBR1", 4) != 0) continue;
      io.seekp(static_cast<std::streamoff>(at + 21));
      io.put('\0');
      ++headers;
    }
    ASSERT_EQ(headers, tags);
  }
  {
    db::OsFile f = db::OsFile::open(cdx, db::OsFile::Mode::ReadOnly);
    for (const db::IndexFileTagInfo& tag : db::readIndexFileInfo(f).tags) ASSERT_EQ(tag.keyForm, 0) << tag.name;
    ASSERT_NE(keys(tagOf(table, "CASTKA")), keys(wantedTotals()));
  }

  {
    db::Workspace ws;
    db::Table& t = ws.open(table, "odfa");
    addCatalogueTags(t, book(), 0);
    EXPECT_EQ(t.indexFileProblem(), "");
  }
  const std::vector<std::string> faults = db::validateIndexFile(cdx);
  EXPECT_TRUE(faults.empty()) << faults.front();
  db::OsFile f = db::OsFile::open(cdx, db::OsFile::Mode::ReadOnly);
  for (const db::IndexFileTagInfo& tag : db::readIndexFileInfo(f).tags) EXPECT_EQ(tag.keyForm, db::kIndexKeyForm) << tag.name;
  const std::vector<db::IndexEntry> held = tagOf(table, "CASTKA"), want = wantedTotals();
  ASSERT_EQ(held.size(), want.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].key, want[i].key) << "entry " << i;
    EXPECT_EQ(held[i].recno, want[i].recno) << "entry " << i;
  }
  expectEverySeekFindsItsRow(table);
}

// The catalogue's tables and their compound index files. For the tables that
// keep one (the log book's and the statements'), an evaluator of the tag's
// expression text written here (fields, DTOS, STR, UPPER, ALLTRIM, VAL ...
// and +, in the runtime's language; numbers in doubles, left to right, as
// other dBase programs work them out) gives the bytes the engine writes into
// the file, on rows of Czech letters, blanks, negative and full-width numbers
// and empty dates; and the file holds exactly those keys, in order, and is
// sound. Every table of the catalogue whose header says it has an index file
// (as other dBase programs mark it): the firm opens, the file is made and
// the reindex completes; and after many commits, a pack and a zap, Perl's
// XBase::Index reads every tag with the keys the evaluator gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <cstdio>
#include <fstream>
#include <random>

#include "data/catalogue.h"
#include "data/editions.h"
#include "data/installation.h"
#include "data/open.h"
#include "data/tables.h"
#include "data/upgrade.h"
#include "runtime/db/index_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;
namespace fs = std::filesystem;

namespace {

// A value of the expression language as far as tag expressions need it,
// with the declared width of a text (a trimmed C(n) field is still n wide).
struct Val {
  enum Kind { Text, Number, Day } kind = Text;
  std::string text;  // bytes in the table's code page
  std::size_t width = 0;
  Decimal number;
  double binary = 0;  // the number as other dBase programs compute it
  Date date;
};

// An eight-byte index key of a number: the double, its sign bit turned for
// positives and every bit for negatives, so that bytes sort as numbers.
std::string foxNumberKey(double d) {
  if (d == 0) d = 0;
  std::uint64_t b = std::bit_cast<std::uint64_t>(d);
  b = (b & (std::uint64_t{1} << 63)) ? ~b : (b | (std::uint64_t{1} << 63));
  std::string out;
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((b >> shift) & 0xFF);
  return out;
}

double asDouble(const Val& v) {
  if (v.kind == Val::Day) return v.date.isEmpty() ? 0.0 : static_cast<double>(v.date.julianDay());
  return v.binary;
}

std::string trimmedRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class Evaluator {
 public:
  Evaluator(const db::Row& row, std::string_view expression) : row_(row), e_(expression) {}

  Val value() {
    Val v = sum();
    if (pos_ != e_.size()) throw std::runtime_error("unparsed rest: " + std::string(e_.substr(pos_)));
    return v;
  }

  // The key bytes of the expression as an index file holds them (texts unpadded).
  std::string key() {
    Val v = value();
    return v.kind == Val::Text ? v.text : foxNumberKey(asDouble(v));
  }

 private:
  static Val text(std::string t, std::size_t width) {
    Val v;
    v.text = std::move(t);
    v.width = width;
    return v;
  }
  // A number read from a field or a text: the double nearest it.
  static Val number(Decimal d) {
    Val v;
    v.kind = Val::Number;
    v.number = d;
    v.binary = std::strtod(d.toString().c_str(), nullptr);
    return v;
  }

  Val sum() {
    Val v = term();
    for (char op = peek(); op == '+' || op == '-'; op = peek()) {
      ++pos_;
      Val w = term();
      if (v.kind == Val::Text && w.kind == Val::Text) {
        // "-" joins too, the first text's trailing blanks moved to the end.
        const std::string left = op == '+' ? v.text : trimmedRight(v.text);
        v = text(left + w.text + std::string(v.text.size() - left.size(), ' '), v.width + w.width);
      } else if (v.kind == Val::Number && w.kind == Val::Number) {
        const double binary = op == '+' ? v.binary + w.binary : v.binary - w.binary;
        v = number(op == '+' ? v.number + w.number : v.number - w.number);
        v.binary = binary;
      } else {
        throw std::runtime_error(std::string(1, op) + " of mixed kinds");
      }
    }
    return v;
  }

  Val term() {
    if (std::isdigit(static_cast<unsigned char>(peek()))) return number(Decimal(integer()));
    std::string name = ident();
    if (peek() != '(') return field(name);
    ++pos_;
    std::vector<Val> a{sum()};
    while (peek() == ',') {
      ++pos_;
      a.push_back(sum());
    }
    expect(')');
    auto count = [&](std::size_t i) { return static_cast<std::size_t>(*a.at(i).number.toInt64()); };
    const std::string fn = upper(name);
    if (fn == "DTOS") return text(a[0].date.isEmpty() ? std::string(8, ' ') : a[0].date.toField(), 8);
    if (fn == "UPPER") return text(text::fromUtf8(text::upper(text::toUtf8(a[0].text))), a[0].width);
    if (fn == "ALLTRIM") return text(std::string(text::trim(a[0].text)), a[0].width);
    if (fn == "LTRIM") return text(std::string(text::trimLeft(a[0].text)), a[0].width);
    if (fn == "LEN") return number(Decimal(static_cast<std::int64_t>(a[0].width)));
    if (fn == "LEFT") return text(a[0].text.substr(0, count(1)), std::min(a[0].width, count(1)));
    if (fn == "SUBSTR") {
      const std::size_t from = count(1) - 1, n = count(2);
      return text(from < a[0].text.size() ? a[0].text.substr(from, n) : std::string(), n);
    }
    if (fn == "ABS") {
      Val v = number(a[0].number.abs());
      v.binary = std::fabs(a[0].binary);
      return v;
    }
    if (fn == "VAL") {
      // Leading blanks, a sign, digits and one point; the rest is left out.
      std::size_t i = a[0].text.find_first_not_of(' ');
      std::string num;
      if (i != std::string::npos && (a[0].text[i] == '-' || a[0].text[i] == '+')) num += a[0].text[i++];
      bool point = false;
      for (; i < a[0].text.size(); ++i) {
        const char c = a[0].text[i];
        if (c == '.' && !point) point = true;
        else if (!std::isdigit(static_cast<unsigned char>(c))) break;
        num += c;
      }
      if (!num.empty() && num.back() == '.') num.pop_back();
      auto d = Decimal::parse(num);
      return number(d ? *d : Decimal());
    }
    if (fn == "STR") {
      // STR(n, width): rounded to a whole number, right-aligned; stars when it does not fit.
      const std::size_t width = a.size() > 1 ? count(1) : 10;
      std::string digits = a[0].number.round(0).toString(0);
      return text(digits.size() > width ? std::string(width, '*') : std::string(width - digits.size(), ' ') + digits, width);
    }
    throw std::runtime_error("unknown function " + name);
  }

  Val field(const std::string& name) {
    const int i = row_.structure().require(name);
    const db::Field& f = row_.structure().field(i);
    Val v;
    if (f.type == db::FieldType::Character) {
      v = text(std::string(row_.raw(i)), static_cast<std::size_t>(f.width));
    } else if (f.type == db::FieldType::Logical) {
      v = text(row_.logical(i) ? "T" : "F", 1);
    } else if (f.type == db::FieldType::Date) {
      v.kind = Val::Day;
      v.date = row_.date(i);
    } else {
      v = number(row_.number(i));
    }
    return v;
  }

  char peek() {
    while (pos_ < e_.size() && e_[pos_] == ' ') ++pos_;
    return pos_ < e_.size() ? e_[pos_] : '\0';
  }
  std::string ident() {
    peek();
    std::string out;
    while (pos_ < e_.size() && (std::isalnum(static_cast<unsigned char>(e_[pos_])) || e_[pos_] == '_' || (e_[pos_] & 0x80)))
      out += e_[pos_++];
    if (out.empty()) throw std::runtime_error("name expected at " + std::to_string(pos_));
    return out;
  }
  int integer() {
    peek();
    std::size_t start = pos_;
    while (pos_ < e_.size() && std::isdigit(static_cast<unsigned char>(e_[pos_]))) ++pos_;
    return std::stoi(std::string(e_.substr(start, pos_ - start)));
  }
  void expect(char c) {
    if (peek() != c) throw std::runtime_error(std::string("expected ") + c);
    ++pos_;
  }
  static std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }

  const db::Row& row_;
  std::string_view e_;
  std::size_t pos_ = 0;
};

// Values that try the keys: Czech letters, blanks, the widest and negative numbers, empty dates.
void fillTricky(db::Table& t, int variant) {
  static const char* const kTexts[] = {"Žluťoučký kůň úpěl", "", "   odsazeno", "ŘÍJEN", "a b", "čŠ", "Z", "ďábel"};
  for (int i = 0; i < t.structure().fieldCount(); ++i) {
    const db::Field& f = t.structure().field(i);
    if (f.system) continue;
    const int v = (variant + i) % 8;
    switch (f.type) {
      case db::FieldType::Character: {
        std::string s = kTexts[v];
        t.set(i, Value(s));
        break;
      }
      case db::FieldType::Date:
        t.set(i, v % 3 == 0 ? Date() : Date::ymd(1999 + v, 1 + v, 28 - v));
        break;
      case db::FieldType::Logical: t.set(i, v % 2 == 0); break;
      case db::FieldType::Integer: t.set(i, Value(v % 3 == 0 ? 2147483647LL : v % 3 == 1 ? -5LL : 0LL)); break;
      case db::FieldType::Numeric:
      case db::FieldType::Float: {
        // The widest value the field holds, its negative, and small ones.
        const int intDigits = f.width - (f.decimals ? f.decimals + 1 : 0);
        std::string nines(static_cast<std::size_t>(std::max(1, intDigits)), '9');
        std::string widest = nines + (f.decimals ? "." + std::string(static_cast<std::size_t>(f.decimals), '9') : "");
        std::string negative = intDigits < 2 ? "0" : "-" + std::string(static_cast<std::size_t>(intDigits - 1), '9');
        const char* const kSmall[] = {"0", "0.5", "-0.5", "1.25", "-1", "42"};
        std::string s = v == 0 ? widest : v == 1 ? negative : kSmall[v - 2];
        // A small value the field is too narrow for stays as it was.
        if (auto d = Decimal::parse(s); d && (intDigits > 1 || f.decimals > 0 || d->abs() < Decimal(10) && !(*d < Decimal(0)) && d->round(0) == *d))
          t.set(i, Value(*d));
        break;
      }
      default: break;
    }
  }
}

}  // namespace

TEST(CatalogueIndexFiles, EveryTagsKeyIsItsExpressionsValueAndTheFileHoldsThemInOrder) {
  int tables = 0;
  for (const TableSpec& spec : Catalogue::instance().tables()) {
    if (!spec.indexFile) continue;
    ++tables;
    SCOPED_TRACE(spec.name);
    test::TempDir dir;
    ASSERT_TRUE(createTable(spec, dir.path()));
    // Made with its index file, empty and sound.
    EXPECT_TRUE(db::validateIndexFile(db::indexFilePathFor(tableFile(spec, dir.path()))).empty());
    db::Workspace ws;
    db::Table& t = ws.open(tableFile(spec, dir.path()), "t");
    addCatalogueTags(t, spec, 0);
    ASSERT_EQ(t.indexFileProblem(), "");
    for (int v = 0; v < 16; ++v) {
      t.appendBlank();
      fillTricky(t, v);
    }
    ASSERT_TRUE(t.commit());
    const fs::path cdx = db::indexFilePathFor(tableFile(spec, dir.path()));
    std::vector<std::string> faults = db::validateIndexFile(cdx);
    EXPECT_TRUE(faults.empty()) << faults.front();
    db::OsFile file = db::OsFile::open(cdx, db::OsFile::Mode::ReadOnly);
    for (const TagSpec& tag : spec.tags) {
      SCOPED_TRACE("tag " + tag.name);
      const db::TagDef def = tag.build(t.structure());
      std::vector<db::IndexEntry> want;
      t.setHideDeleted(false);
      for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
        ASSERT_TRUE(t.go(r));
        const db::Row row = t.row();
        std::string evaluated;
        ASSERT_NO_THROW(evaluated = Evaluator(row, tag.expression).key()) << tag.expression;
        std::string engine = db::indexFileKey(db::keyShape(t.structure(), tag.expression).kind, def.key(row));
        EXPECT_EQ(engine, evaluated) << "row " << r << ", " << tag.expression;
        want.push_back(db::IndexEntry{evaluated, r});
      }
      std::sort(want.begin(), want.end());
      std::vector<db::IndexEntry> got = db::readIndexFileTag(file, tag.name);
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].key, want[i].key) << "entry " << i;
        EXPECT_EQ(got[i].recno, want[i].recno) << "entry " << i;
      }
    }
  }
  EXPECT_EQ(tables, 11);  // the five of the log book and the six of the statements
}

namespace {

const TableSpec& catalogued(const std::string& name) { return *Catalogue::instance().find(name); }

std::vector<std::string> catalogueNames() {
  std::vector<std::string> out;
  for (const TableSpec& t : Catalogue::instance().tables()) out.push_back(t.name);
  return out;
}

fs::path folderOf(const TableSpec& spec, const fs::path& root, const fs::path& firm) {
  return spec.folder == Folder::Root ? root : firm;
}

// Sets bit 0x01 of header byte 28, as other dBase programs mark a table
// with a structural compound index.
void markHeader(const fs::path& file) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  char b = 0;
  f.seekg(28);
  f.get(b);
  f.seekp(28);
  f.put(static_cast<char>(b | 0x01));
}

bool headerMarked(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char h[32] = {};
  in.read(h, 32);
  return (static_cast<unsigned char>(h[28]) & 0x01) != 0;
}

// The index file is there, sound, and holds every tag of the catalogue.
void expectWholeIndexFile(const TableSpec& spec, const fs::path& table) {
  const fs::path cdx = db::indexFilePathFor(table);
  ASSERT_TRUE(fs::exists(cdx)) << cdx;
  const std::vector<std::string> faults = db::validateIndexFile(cdx);
  EXPECT_TRUE(faults.empty()) << faults.front();
  db::OsFile f = db::OsFile::open(cdx, db::OsFile::Mode::ReadOnly);
  EXPECT_EQ(db::readIndexFileInfo(f).tags.size(), editionTags(spec, 0).size());
  EXPECT_TRUE(headerMarked(table));
}

std::vector<std::string> namesWithTags() {
  std::vector<std::string> out;
  for (const TableSpec& t : Catalogue::instance().tables())
    if (!editionTags(t, 0).empty()) out.push_back(t.name);
  return out;
}

std::string testName(const ::testing::TestParamInfo<std::string>& p) {
  std::string n;
  for (char c : p.param) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
}

class MarkedTable : public ::testing::TestWithParam<std::string> {};
class MarkedTableWithTags : public ::testing::TestWithParam<std::string> {};

}  // namespace

// The firm opening, the file being made and the reindex, with one table of
// the catalogue marked in its header at a time.
TEST_P(MarkedTable, TheFirmOpensTheIndexFileIsMadeAndTheReindexCompletes) {
  const TableSpec& spec = catalogued(GetParam());
  test::TempDir dir;
  const fs::path root = dir / "U2_2026", firm = root / "P1";
  const FixedClock clock{DateTime(Date::ymd(2026, 3, 2), 9, 0, 0)};
  test::ScriptedDialogs dialogs;
  createInstallation(root, 'P', &clock);
  ASSERT_TRUE(createFirmFolder(root, "P1"));
  createMissingTables(Folder::Firm, firm, &clock);
  const fs::path table = tableFile(spec, folderOf(spec, root, firm));
  ASSERT_TRUE(fs::exists(table));
  fs::remove(db::indexFilePathFor(table));
  markHeader(table);

  Session s{{.clock = &clock, .dialogs = &dialogs}};
  s.values().set("qroot", root.string() + "/");
  s.values().set("qdirfir", std::string("P1"));
  s.values().set("qico", std::string("12345678"));
  s.values().set("qmain", 0);
  ASSERT_NO_THROW(u2open(s));
  if (!s.data().isOpen(spec.alias)) {
    // Opened by its own screen, as every screen opens a catalogue table.
    db::Workspace ws;
    db::Table& t = ws.open(table, "t");
    addCatalogueTags(t, spec, 0);
    EXPECT_EQ(t.indexFileProblem(), "");
  } else {
    EXPECT_EQ(s.data().get(spec.alias).indexFileProblem(), "");
  }
  ASSERT_NO_FATAL_FAILURE(expectWholeIndexFile(spec, table));

  dialogs.expect(kSortAddressBook, Icon::Question, {kYes, kNo, kCancel}, kYes);
  bool done = false;
  ASSERT_NO_THROW(done = u2rein(s));
  EXPECT_TRUE(done);
  ASSERT_NO_FATAL_FAILURE(expectWholeIndexFile(spec, table));
}

namespace {

const char* const kPerl = "/usr/bin/perl";
const fs::path kListTags = fs::path(OBRATIN_SOURCE_DIR) / "tests/runtime/db/interop/list_cdx_tags.pl";

// Random rows with the values that try keys: Czech letters, blanks, texts
// that VAL reads, negative and wide numbers, empty dates; block "3" with
// number 1 among them.
void fillRandom(db::Table& t, std::mt19937& rnd) {
  static const char* const kTexts[] = {"Žluťoučký kůň úpěl", "", "   odsazeno", "ŘÍJEN", "a b", "čŠ", "Z",
                                       "ďábel", " 12", "-7", "0042", "3", "12.5x", "9"};
  for (int i = 0; i < t.structure().fieldCount(); ++i) {
    const db::Field& f = t.structure().field(i);
    if (f.system) continue;
    switch (f.type) {
      case db::FieldType::Character: t.set(i, Value(std::string(kTexts[rnd() % std::size(kTexts)]))); break;
      case db::FieldType::Date:
        t.set(i, rnd() % 4 == 0 ? Date() : Date::ymd(1999 + static_cast<int>(rnd() % 30), 1 + static_cast<int>(rnd() % 12), 1 + static_cast<int>(rnd() % 28)));
        break;
      case db::FieldType::Logical: t.set(i, rnd() % 2 == 0); break;
      case db::FieldType::Integer: t.set(i, Value(static_cast<long long>(rnd() % 2001) - 1000)); break;
      case db::FieldType::Numeric:
      case db::FieldType::Float: {
        const int intDigits = f.width - (f.decimals ? f.decimals + 1 : 0);
        const int digits = std::min(intDigits - 1, 6) + f.decimals;
        if (digits <= 0) break;
        std::int64_t top = 1;
        for (int k = 0; k < digits; ++k) top *= 10;
        const bool negative = intDigits >= 2 && rnd() % 3 == 0;
        const auto units = static_cast<std::int64_t>(rnd() % static_cast<std::uint32_t>(top)) - (negative ? top / 2 : 0);
        t.set(i, Value(Decimal::fromUnits(units, f.decimals)));
        break;
      }
      default: break;
    }
  }
  const db::Structure& s = t.structure();
  if (s.has("blok") && s.has("porci") && rnd() % 4 == 0) {
    t.set("blok", std::string("3"));
    t.set("porci", Value(Decimal(1)));
  }
}

// Each tag as XBase::Index should list it: the key of every row (deleted
// ones included) by the evaluator, sorted by key, then record number.
std::string expectedListing(db::Table& t, const TagSpec& tag, char& type) {
  struct Line {
    std::string text;
    double number = 0;
    std::uint32_t recno = 0;
  };
  std::vector<Line> lines;
  std::size_t width = 0;
  type = 'C';
  t.setHideDeleted(false);
  for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
    if (!t.go(r)) throw std::runtime_error("row " + std::to_string(r) + " not reached");
    const Val v = Evaluator(t.row(), tag.expression).value();
    Line l{{}, 0, r};
    if (v.kind == Val::Text) {
      l.text = trimmedRight(v.text);
      width = v.width;
    } else {
      type = 'N';
      l.number = asDouble(v);
    }
    lines.push_back(std::move(l));
  }
  if (lines.empty()) {
    // The kind of an empty tag's key: the evaluator on the blank row.
    t.appendBlank();
    const Val v = Evaluator(t.row(), tag.expression).value();
    type = v.kind == Val::Text ? 'C' : 'N';
    width = v.width;
    t.revert();
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    if (a.text != b.text) return a.text < b.text;
    if (a.number != b.number) return a.number < b.number;
    return a.recno < b.recno;
  });
  std::string out = "TAG " + text::fromUtf8(text::upper(tag.name)) + " " + std::to_string(type == 'N' ? 8 : width) + "\n";
  for (const Line& l : lines) {
    char num[64];
    std::snprintf(num, sizeof num, "%.17g", l.number);
    out += (type == 'N' ? std::string(num) : l.text) + "\t" + std::to_string(l.recno) + "\n";
  }
  return out;
}

// XBase::Index's listing of every tag equals the evaluator's; the engine's
// own check accepts the file.
void expectXBaseReadsEveryTag(const TableSpec& spec, const fs::path& table, const fs::path& work) {
  const fs::path cdx = db::indexFilePathFor(table);
  const std::vector<std::string> faults = db::validateIndexFile(cdx);
  EXPECT_TRUE(faults.empty()) << faults.front();
  db::Workspace ws;
  db::Table& t = ws.open(table, "kontrola", db::OpenMode{.buffered = true});
  std::string want, args;
  for (const TagSpec& tag : editionTags(spec, 0)) {
    char type = 'C';
    ASSERT_NO_THROW(want += expectedListing(t, tag, type)) << tag.expression;
    args += " " + test::shellQuoted(text::fromUtf8(text::upper(tag.name)) + ":" + type);
  }
  if (args.empty()) return;
  const test::ShellOutcome r =
      test::runShell(std::string(kPerl) + " " + test::shellQuoted(kListTags.string()) + " " + test::shellQuoted(cdx.string()) + args, work);
  ASSERT_EQ(r.status, 0) << "list_cdx_tags.pl failed:\n" << r.err;
  EXPECT_EQ(r.out, want);
}

}  // namespace

TEST_P(MarkedTableWithTags, AfterCommitsAPackAndAZapXBaseReadsEveryTagAsItsExpressionGives) {
  const TableSpec& spec = catalogued(GetParam());
  test::TempDir work, dir;
  const test::ShellOutcome has = test::runShell(std::string(kPerl) + " -MXBase::Index -e 1", work.path());
  ASSERT_EQ(has.status, 0) << "Perl's XBase module is missing: install the Debian package libdbd-xbase-perl "
                              "(scripts/setup)\n"
                           << has.err;
  ASSERT_TRUE(createTable(spec, dir.path()));
  const fs::path table = tableFile(spec, dir.path());
  markHeader(table);
  {
    db::Workspace ws;
    db::Table& t = ws.open(table, "t");
    addCatalogueTags(t, spec, 0);
    ASSERT_EQ(t.indexFileProblem(), "");
    std::mt19937 rnd(static_cast<unsigned>(std::hash<std::string>{}(spec.name)));
    for (int i = 0; i < 300; ++i) {
      const unsigned what = rnd() % 4;
      t.setHideDeleted(false);
      if (what < 2 || t.recordCount() == 0) {
        t.appendBlank();
        fillRandom(t, rnd);
      } else if (t.go(1 + static_cast<std::int64_t>(rnd() % t.recordCount()))) {
        if (what == 2) fillRandom(t, rnd);
        else if (t.isDeleted()) t.recall();
        else t.deleteRow();
      }
      ASSERT_TRUE(t.commit()) << "commit " << i;
    }
  }
  ASSERT_NO_FATAL_FAILURE(expectXBaseReadsEveryTag(spec, table, work.path()));
  if (spec.tag("porci")) {
    // Block 3, number 1: the whole key, not cut to the value of a blank row.
    db::OsFile f = db::OsFile::open(db::indexFilePathFor(table), db::OsFile::Mode::ReadOnly);
    const std::vector<db::IndexEntry> porci = db::readIndexFileTag(f, "PORCI");
    EXPECT_TRUE(std::any_of(porci.begin(), porci.end(), [](const db::IndexEntry& e) { return e.key == "39000001 "; }));
  }
  for (const char* step : {"pack", "zap"}) {
    SCOPED_TRACE(step);
    {
      db::Workspace ws;
      db::Table& t = ws.open(table, "t", db::OpenMode{.exclusive = true});
      addCatalogueTags(t, spec, 0);
      ASSERT_EQ(t.indexFileProblem(), "");
      if (std::string(step) == "pack") t.pack();
      else t.zap();
    }
    ASSERT_NO_FATAL_FAILURE(expectXBaseReadsEveryTag(spec, table, work.path()));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCatalogueTable, MarkedTable, ::testing::ValuesIn(catalogueNames()), testName);
INSTANTIATE_TEST_SUITE_P(EveryCatalogueTable, MarkedTableWithTags, ::testing::ValuesIn(namesWithTags()), testName);

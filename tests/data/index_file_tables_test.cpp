// The catalogue's tables that keep a compound index file (the log book's and
// the statements'): for every tag, an evaluator of the tag's expression text
// written here (fields, DTOS, STR, UPPER and +, in the runtime's language)
// gives the bytes the engine writes into the file, on rows of Czech letters,
// blanks, negative and full-width numbers and empty dates; and the file the
// engine keeps holds exactly those keys, in order, and is sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/index_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;
namespace fs = std::filesystem;

namespace {

// A value of the expression language as far as tag expressions need it.
struct Val {
  enum Kind { Text, Number, Day } kind = Text;
  std::string text;  // bytes in the table's code page
  Decimal number;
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

class Evaluator {
 public:
  Evaluator(const db::Row& row, std::string_view expression) : row_(row), e_(expression) {}

  // The key bytes of the expression as an index file holds them.
  std::string key() {
    Val v = sum();
    if (pos_ != e_.size()) throw std::runtime_error("unparsed rest: " + std::string(e_.substr(pos_)));
    switch (v.kind) {
      case Val::Number: return foxNumberKey(std::strtod(v.number.toString().c_str(), nullptr));
      case Val::Day: return foxNumberKey(v.date.isEmpty() ? 0.0 : static_cast<double>(v.date.julianDay()));
      default: return v.text;
    }
  }

 private:
  Val sum() {
    Val v = term();
    while (peek() == '+') {
      ++pos_;
      Val w = term();
      if (v.kind != Val::Text || w.kind != Val::Text) throw std::runtime_error("+ of non-texts");
      v.text += w.text;
    }
    return v;
  }

  Val term() {
    std::string name = ident();
    if (peek() != '(') return field(name);
    ++pos_;
    Val arg = sum();
    std::vector<int> more;
    while (peek() == ',') {
      ++pos_;
      more.push_back(integer());
    }
    expect(')');
    std::string fn = upper(name);
    if (fn == "DTOS") {
      Val out;
      out.text = arg.date.isEmpty() ? std::string(8, ' ') : arg.date.toField();
      return out;
    }
    if (fn == "UPPER") {
      Val out;
      out.text = text::fromUtf8(text::upper(text::toUtf8(arg.text)));
      return out;
    }
    if (fn == "STR") {
      // STR(n, width): rounded to a whole number, right-aligned; stars when it does not fit.
      const int width = more.empty() ? 10 : more[0];
      std::string digits = arg.number.round(0).toString(0);
      Val out;
      out.text = static_cast<int>(digits.size()) > width ? std::string(static_cast<std::size_t>(width), '*')
                                                         : std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
      return out;
    }
    throw std::runtime_error("unknown function " + name);
  }

  Val field(const std::string& name) {
    const int i = row_.structure().require(name);
    const db::Field& f = row_.structure().field(i);
    Val v;
    if (f.type == db::FieldType::Character) {
      v.text = std::string(row_.raw(i));
    } else if (f.type == db::FieldType::Date) {
      v.kind = Val::Day;
      v.date = row_.date(i);
    } else {
      v.kind = Val::Number;
      v.number = row_.number(i);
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
    while (pos_ < e_.size() && (std::isalnum(static_cast<unsigned char>(e_[pos_])) || e_[pos_] == '_')) out += e_[pos_++];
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

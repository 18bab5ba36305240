#pragma once
// Index tags: named orders of a table, each a key function over a row. Keys
// are byte strings compared bytewise; the helpers in `key` encode values so
// that byte order is value order (texts in the table's code page, as a
// byte-order index of the code page sorts them; numbers and dates by value).
// Concatenating encoded parts gives a compound key.
//
// A tag whose number is computed from several fields (a sum of amounts) is
// kept as other dBase programs compute it, so that a program seeking the
// value it computes finds the row: each field read as the double nearest
// it, the expression worked out in doubles left to right (2793.00 + 586.53
// gives 3379.5299999999997), the key the eight bytes of that double
// (key::binaryNumber). Its tag says so (TagDef::binaryNumbers); every other
// number keys its exact decimal.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/db/row.h"

namespace obr::db {

using KeyFn = std::function<std::string(const Row&)>;
using Predicate = std::function<bool(const Row&)>;

namespace key {
// The stored bytes of a field, unchanged (texts in the code page, padded).
std::string field(const Row& r, int fieldIndex);
// A text (UTF-8) as the table's code page bytes, padded or cut to width when width > 0.
std::string text(std::string_view utf8, int width = 0, text::CodePage cp = text::CodePage::Windows1250);
// An upper-cased text, for orders that ignore case.
std::string upperText(std::string_view utf8, int width = 0, text::CodePage cp = text::CodePage::Windows1250);
std::string number(Decimal d);
std::string date(Date d);
std::string dateTime(DateTime t);
std::string logical(bool b);
// A field's number as other dBase programs read it: the double nearest it.
double binary(Decimal d);
// A double as an index file holds a number: its bits, the sign bit turned
// for positives and every bit for negatives, so that bytes sort as values.
std::string binaryNumber(double d);
// A value as the key part of its kind (texts unpadded: a shorter seek key
// matches every key it begins).
std::string of(const Value& v, text::CodePage cp = text::CodePage::Windows1250);
}  // namespace key

// How a tag's keys are held in a compound index file (index_file.h): texts
// as they are; numbers and dates as FoxPro's eight-byte keys.
enum class IndexKeyKind { Text, Number, Date };

struct TagDef {
  std::string name;
  KeyFn key;
  bool descending = false;
  Predicate filter;  // rows for which it is false are not in the tag
  // The key and the filter as the runtime's expressions, as an index file
  // names them (the key's kind and width in the file follow from the
  // expression: keyShape).
  std::string expression;
  std::string forExpression;
  // Its keys are numbers computed in doubles (key::binaryNumber above): a
  // number sought in the tag finds the keys that differ from it by no more
  // than such a computation rounds (binaryNumberRange).
  bool binaryNumbers = false;

  // A tag on one field, keyed by the field's value.
  static TagDef onField(const Structure& s, std::string tagName, std::string_view fieldName, bool descending = false);
};

// The kind and width of the key an expression gives, from the declared
// widths of the fields it names, as other dBase programs size an index key:
// an ALLTRIM (LTRIM, UPPER ...) of a C(n) field is n wide, a concatenation
// adds the widths, STR(x,n) is n, DTOS 8, LEFT/SUBSTR their length; numbers
// (VAL, ABS, sums) and dates are eight-byte keys. Throws DbError(Usage) for
// an expression it cannot size (an unknown function or field).
struct KeyShape {
  IndexKeyKind kind = IndexKeyKind::Text;
  std::size_t width = 0;
};
KeyShape keyShape(const Structure& s, std::string_view expression);

// The doubles a key of binaryNumber may hold for the amount `d`: those
// within 2^-44 of d's size (about 256 units in the last place), a tenth of
// a billionth at the least. Summing a few dozen amounts in doubles rounds by
// far less, and two amounts of two places stay apart up to about 10^11.
std::pair<double, double> binaryNumberRange(Decimal d);

// A built tag: its entries sorted by key, then record number.
struct IndexEntry {
  std::string key;
  std::int64_t recno;
  friend bool operator<(const IndexEntry& a, const IndexEntry& b) {
    if (int c = a.key.compare(b.key); c != 0) return c < 0;
    return a.recno < b.recno;
  }
};

}  // namespace obr::db

/*
 * Encodes values as byte strings whose bytewise order follows the order of the values, and builds
 * tag definitions on single fields out of these encoders. TagDef::onField() finds the field once
 * and keeps its index in a key function, which later reads the row and encodes that field.
 * binaryNumberRange() gives the bounds for seeking keys made by binary() and binaryNumber().
 */
#include "runtime/db/index.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/db/error.h"

namespace obr::db::key {

std::string field(const Row& r, int fieldIndex) { return std::string(r.raw(fieldIndex)); }

std::string text(std::string_view utf8, int width, text::CodePage cp) {
  std::string raw = obr::text::fromUtf8(utf8, cp);
  // Cuts a longer text and fills a shorter one, so that parts of one width line up when keys are
  // joined into a compound key.
  if (width > 0) raw.resize(static_cast<std::size_t>(width), ' ');
  return raw;
}

std::string upperText(std::string_view utf8, int width, text::CodePage cp) {
  return text(obr::text::upper(utf8), width, cp);
}

std::string number(Decimal d) {
  // Big-endian two's complement with the sign bit flipped sorts as the value does.
  unsigned __int128 u = static_cast<unsigned __int128>(d.raw()) ^ (static_cast<unsigned __int128>(1) << 127);
  std::string out(16, '\0');
  for (int i = 15; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<unsigned char>(u & 0xFF));
    u >>= 8;
  }
  return out;
}

// Dates key as they are stored, "yyyymmdd" (blanks for empty, sorting first),
// so a tag on a date field can take the stored bytes as they are.
std::string date(Date d) { return d.toField(); }

std::string dateTime(DateTime t) {
  std::string ms = std::to_string(t.msOfDay());
  // Eight digits keep later times sorting higher as text: 9000 ms becomes 00009000 and stays below
  // 00010000.
  return date(t.date()) + std::string(8 - ms.size(), '0') + ms;
}

std::string logical(bool b) { return b ? "T" : "F"; }

// The decimal's text read by strtod: the correctly rounded, nearest double.
double binary(Decimal d) { return std::strtod(d.toString().c_str(), nullptr); }

std::string binaryNumber(double d) {
  if (d == 0) d = 0;  // no negative zero
  std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  // Setting the sign bit lifts positives above negatives, and inverting negatives makes larger
  // magnitudes sort lower: 1.0 goes from 3FF0... to BFF0..., -1.0 from BFF0... to 400FFF...
  bits = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
  std::string out(8, '\0');
  for (int i = 7; i >= 0; --i, bits >>= 8) out[static_cast<std::size_t>(i)] = static_cast<char>(bits & 0xFF);
  return out;
}

std::string of(const Value& v, text::CodePage cp) {
  if (v.isText()) return text(v.text(), 0, cp);
  if (v.isNumber()) return number(v.number());
  if (v.isDateTime()) return dateTime(v.dateTime());
  if (v.isDate()) return date(v.date());
  if (v.isLogical()) return logical(v.logical());
  return {};
}

}  // namespace obr::db::key

namespace obr::db {

std::pair<double, double> binaryNumberRange(Decimal d) {
  const double x = key::binary(d);
  // The fixed 1e-10 is the larger reach up to about 1759; at 10,000 the relative part gives about
  // 5.7e-10.
  const double reach = std::max(std::ldexp(std::fabs(x), -44), 1e-10);
  return {x - reach, x + reach};
}

TagDef TagDef::onField(const Structure& s, std::string tagName, std::string_view fieldName, bool descending) {
  int i = s.require(fieldName);
  TagDef t;
  t.name = std::move(tagName);
  t.descending = descending;
  t.expression = std::string(fieldName);
  switch (s.field(i).type) {
    case FieldType::Character: t.key = [i](const Row& r) { return key::field(r, i); }; break;
    case FieldType::Date:
      t.key = [i](const Row& r) { return key::field(r, i); };
      break;
    case FieldType::DateTime: t.key = [i](const Row& r) { return key::dateTime(r.get(i).dateTime()); }; break;
    case FieldType::Logical: t.key = [i](const Row& r) { return key::logical(r.logical(i)); }; break;
    case FieldType::Memo:
    case FieldType::General:
    case FieldType::NullFlags:
      throw DbError(ErrorKind::Usage, {}, "Podle pole " + std::string(fieldName) + " nelze třídit");
    default:
      t.key = [i](const Row& r) { return key::number(r.number(i)); };
      break;
  }
  return t;
}

}  // namespace obr::db

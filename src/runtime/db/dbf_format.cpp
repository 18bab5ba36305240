/*
 * Translates between the bytes of a DBF table file and the runtime's values, for the file header,
 * the field descriptors and the single records. On opening, parseHeaderStart reads the fixed 32
 * bytes and its Header then steers parseFields, which turns the descriptors into a Structure;
 * buildHeader goes the other way for a new table. Each field's offset and width from that
 * Structure then tell decodeField and encodeField where to work in a record buffer. They take both
 * on trust, so the checks made while parsing are what keeps them inside the record. Memo fields
 * hold only a block number here, handled by memoBlock and setMemoBlock. The functions keep no
 * state between calls and report bad data by throwing DbError.
 */
#include "runtime/db/dbf_format.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/db/error.h"

namespace obr::db {

// Bytes go through unsigned char, as a plain char of 0x80 or more could be negative and spoil the
// upper bits. The top byte is widened before its shift, since a value of 128 or more shifted by 24
// does not fit a signed int.
std::uint32_t readLe32(const char* p) {
  auto u = reinterpret_cast<const unsigned char*>(p);
  return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}
std::uint16_t readLe16(const char* p) {
  auto u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}
std::uint32_t readBe32(const char* p) {
  auto u = reinterpret_cast<const unsigned char*>(p);
  return (static_cast<std::uint32_t>(u[0]) << 24) | (u[1] << 16) | (u[2] << 8) | u[3];
}
void writeLe32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void writeLe16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
void writeBe32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}
// Starts from the last byte, the most significant one, and pushes it up by eight bits with each
// further byte.
static std::uint64_t readLe64(const char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
static void writeLe64(char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

static bool knownVersion(std::uint8_t v) {
  switch (v) {
    case 0x02: case 0x03: case 0x83: case 0x8B: case 0xF5: case 0x30: case 0x31: case 0x32:
      return true;
    default:
      return false;
  }
}

// Needs at least the 32 fixed bytes and refuses a version byte that knownVersion does not list.
// The parameter `file` serves only to name the table in the errors.
Header parseHeaderStart(std::string_view b, const std::string& file) {
  if (b.size() < 32) throw DbError(ErrorKind::Corrupt, file, "Soubor je příliš krátký, není to tabulka");
  Header h;
  h.version = static_cast<std::uint8_t>(b[0]);
  if (!knownVersion(h.version)) throw DbError(ErrorKind::Corrupt, file, "Neznámý typ tabulky (hlavička je poškozená)");
  int yy = static_cast<unsigned char>(b[1]), mm = static_cast<unsigned char>(b[2]), dd = static_cast<unsigned char>(b[3]);
  // The year is one byte counted from 1900, so 124 means 2024. Three bytes that form no valid date
  // are no error: lastUpdate keeps its default.
  if (auto d = Date::fromYmd(1900 + yy, mm, dd)) h.lastUpdate = *d;
  h.recordCount = readLe32(b.data() + 4);
  h.headerLength = readLe16(b.data() + 8);
  h.recordLength = readLe16(b.data() + 10);
  h.generation = readLe64(b.data() + 16);
  h.inCommit = b[14] != 0;
  // Bytes 24 to 27 count as a commit number only while byte 14 is set. Otherwise they may hold
  // anything another program put there, and the number is reported as 0.
  h.commitId = h.inCommit ? readLe32(b.data() + 24) : 0;
  h.tableFlags = static_cast<std::uint8_t>(b[28]);
  h.codePageMark = static_cast<std::uint8_t>(b[29]);
  // The smallest possible header is 32 fixed bytes and the terminator, 33 in all; a record has at
  // least its deletion flag byte.
  if (h.headerLength < 33 || h.recordLength < 1)
    throw DbError(ErrorKind::Corrupt, file, "Hlavička tabulky je poškozená");
  return h;
}

// Writes over a header start that the caller already holds, touching only the bytes of known
// fields, so the rest survive an update. The buffer must reach at least to byte 29.
void writeHeaderStart(const Header& h, char* out) {
  out[0] = static_cast<char>(h.version);
  // An empty date leaves the three date bytes as they were.
  if (!h.lastUpdate.isEmpty()) {
    out[1] = static_cast<char>((h.lastUpdate.year() - 1900) & 0xFF);
    out[2] = static_cast<char>(h.lastUpdate.month());
    out[3] = static_cast<char>(h.lastUpdate.day());
  }
  writeLe32(out + 4, h.recordCount);
  writeLe16(out + 8, h.headerLength);
  writeLe16(out + 10, h.recordLength);
  writeLe64(out + 16, h.generation);
  // Clearing this byte alone takes the commit mark off: parseHeaderStart then ignores the number
  // still lying at byte 24.
  out[14] = h.inCommit ? 1 : 0;
  if (h.inCommit) writeLe32(out + 24, h.commitId);  // otherwise left as other programs keep it
  out[28] = static_cast<char>(h.tableFlags);
  out[29] = static_cast<char>(h.codePageMark);
}

static bool knownType(char t) {
  switch (t) {
    case 'C': case 'N': case 'F': case 'D': case 'L': case 'M': case 'G':
    case 'I': case 'Y': case 'T': case 'B': case '0':
      return true;
    default:
      return false;
  }
}

// Types not listed pass with any width. Character and number fields are read and written by the
// width in their descriptor, so they need no fixed one.
static bool widthFitsType(FieldType t, int width, bool visual) {
  switch (t) {
    case FieldType::Date: return width == 8;
    case FieldType::Logical: return width == 1;
    case FieldType::Integer: return width == 4;
    case FieldType::Currency:
    case FieldType::DateTime:
    case FieldType::Double: return width == 8;
    // A block number: binary in visual tables, digits (or, in some FoxPro
    // tables, binary) in the others.
    case FieldType::Memo:
    case FieldType::General: return visual ? width == 4 : (width == 10 || width == 4);
    default: return true;
  }
}

// Walks the 32-byte descriptors that follow the fixed part until the 0x0D terminator. Field
// offsets are not read from the file but added up from the widths, so a wrong offset in a
// descriptor does no harm.
Structure parseFields(std::string_view b, const Header& h, const std::string& file) {
  const bool visual = isVisualVariant(h.version);
  std::vector<Field> fields;
  std::size_t pos = 32;
  // Byte 0 of a record is its deletion flag, so the first field starts at 1.
  int offset = 1;
  bool terminated = false;
  while (pos < b.size() && pos < h.headerLength) {
    if (b[pos] == 0x0D) {
      terminated = true;
      break;
    }
    // A descriptor cut off by the end of the data leaves `terminated` false, and the table is
    // refused as corrupt below.
    if (pos + 32 > b.size()) break;
    const char* d = b.data() + pos;
    std::size_t nameLen = 0;
    while (nameLen < 11 && d[nameLen] != '\0') ++nameLen;
    std::string name = text::upper(text::trim(text::toUtf8(std::string_view(d, nameLen))));
    char type = d[11];
    if (!knownType(type) || name.empty())
      throw DbError(ErrorKind::Corrupt, file, "Popis pole v hlavičce tabulky je poškozený");
    int width = static_cast<unsigned char>(d[16]);
    int decimals = static_cast<unsigned char>(d[17]);
    if (type == 'C' && !visual && decimals > 0) {  // long character fields of Clipper and FoxPro 2
      // The decimals byte serves as the high byte of the width: 44 with decimals 1 gives 44 + 256
      // = 300 characters.
      width += decimals * 256;
      decimals = 0;
    }
    if (width < 1) throw DbError(ErrorKind::Corrupt, file, "Pole " + name + " má v hlavičce nulovou šířku");
    // The codec reads and writes these types at their own width: any other
    // width in the header would take it past the record.
    if (!widthFitsType(static_cast<FieldType>(type), width, visual))
      throw DbError(ErrorKind::Corrupt, file, "Pole " + name + " má v hlavičce chybnou šířku");
    // Bit 0 of the flags byte marks a column hidden from the user; the type '0' column of null
    // flags counts as one even without the bit.
    bool system = visual && (static_cast<unsigned char>(d[18]) & 0x01) != 0;
    if (type == '0') system = true;
    fields.push_back(Field{name, static_cast<FieldType>(type), width, decimals, offset, system});
    offset += width;
    pos += 32;
  }
  if (!terminated || fields.empty()) throw DbError(ErrorKind::Corrupt, file, "Hlavička tabulky je poškozená");
  // After the loop `offset` is one past the last field: widths 10, 8 and 8 give 27, so a record
  // must have 27 bytes or more. A longer record is accepted, and its stated length is passed on to
  // the Structure.
  if (offset > h.recordLength)
    throw DbError(ErrorKind::Corrupt, file, "Délka věty v hlavičce neodpovídá popisu polí");
  return Structure::fromFields(std::move(fields), h.version, h.recordLength);
}

// The whole header length is zeroed first, so whatever is not set below, including the space after
// the terminator, is zero.
std::string buildHeader(const Structure& s, Date today, std::uint8_t codePageMark) {
  std::string out(static_cast<std::size_t>(s.headerLength()), '\0');
  Header h;
  h.version = s.version();
  h.lastUpdate = today;
  h.headerLength = static_cast<std::uint16_t>(s.headerLength());
  h.recordLength = static_cast<std::uint16_t>(s.recordLength());
  h.tableFlags = (s.visual() && s.hasMemo()) ? 0x02 : 0x00;
  h.codePageMark = codePageMark;
  writeHeaderStart(h, out.data());
  std::size_t pos = 32;
  for (const auto& f : s.fields()) {
    char* d = out.data() + pos;
    std::string stored = text::fromUtf8(f.name);
    // At most 10 of the 11 name bytes are filled; the last stays zero and ends the name for
    // readers.
    std::memcpy(d, stored.data(), std::min<std::size_t>(stored.size(), 10));
    d[11] = static_cast<char>(f.type);
    if (s.visual()) writeLe32(d + 12, static_cast<std::uint32_t>(f.offset));
    d[16] = static_cast<char>(f.width & 0xFF);
    d[17] = static_cast<char>(f.decimals);
    if (s.visual() && f.type == FieldType::Memo) d[18] = 0x04;  // binary-safe memo, as visual writers mark it
    pos += 32;
  }
  out[pos] = 0x0D;
  return out;
}

// Any mark other than the one for 895, a missing one (0) included, is taken as Windows 1250.
text::CodePage codePageOfMark(std::uint8_t mark) {
  return mark == kCodePageMark895 ? text::CodePage::Kamenicky895 : text::CodePage::Windows1250;
}

// Starts from spaces, which also leaves the deletion flag at "not deleted" and suits character and
// date fields as they are. Binary types must be zeroed, since spaces would read as a number: four
// of them in an integer field give 0x20202020.
std::string blankRecord(const Structure& s) {
  std::string r(static_cast<std::size_t>(s.recordLength()), ' ');
  const std::string none;
  for (const auto& f : s.fields()) {
    char* p = r.data() + f.offset;
    switch (f.type) {
      case FieldType::Numeric:
      case FieldType::Float: encodeField(f, Value(Decimal()), r.data(), text::CodePage::Windows1250, none); break;
      case FieldType::Logical: *p = 'F'; break;
      case FieldType::Integer:
      case FieldType::Currency:
      case FieldType::DateTime:
      case FieldType::Double:
      case FieldType::NullFlags: std::memset(p, 0, static_cast<std::size_t>(f.width)); break;
      case FieldType::Memo:
      case FieldType::General:
        if (s.visual()) std::memset(p, 0, static_cast<std::size_t>(f.width));
        break;
      default: break;
    }
  }
  return r;
}

static DbError badStored(const Field& f, const std::string& file) {
  return DbError(ErrorKind::BadValue, file, "Pole " + f.name + " obsahuje neplatnou hodnotu");
}

static DbError doesNotFit(const Field& f, const std::string& file, const std::string& what) {
  return DbError(ErrorKind::BadValue, file, "Hodnotu " + what + " nelze uložit do pole " + f.name);
}

// Reads f.width bytes at f.offset, so `rec` must be a whole record of the Structure the field came
// from. Stored bytes that make no sense for the type throw BadValue instead of giving a default.
Value decodeField(const Field& f, const char* rec, text::CodePage cp, const std::string& file) {
  const char* p = rec + f.offset;
  const auto w = static_cast<std::size_t>(f.width);
  switch (f.type) {
    case FieldType::Character: {
      std::string_view raw(p, w);
      std::string s = text::toUtf8(raw, cp);
      // Zero bytes become spaces so that no text carries an embedded end of string. The padding at
      // the end is kept, and the value has the full field width.
      for (char& c : s)
        if (c == '\0') c = ' ';
      return Value(std::move(s));
    }
    case FieldType::Numeric:
    case FieldType::Float: {
      auto d = Decimal::parseField(std::string_view(p, w));
      if (!d) throw badStored(f, file);
      return Value(*d);
    }
    case FieldType::Date: {
      auto d = Date::parseField(std::string_view(p, w));
      if (!d) throw badStored(f, file);
      return Value(*d);
    }
    case FieldType::Logical:
      switch (*p) {
        case 'T': case 't': case 'Y': case 'y': return Value(true);
        case 'F': case 'f': case 'N': case 'n': case ' ': case '?': case '\0': return Value(false);
        default: throw badStored(f, file);
      }
    case FieldType::Integer:
      // The signed cast in the middle brings back negatives: four 0xFF bytes are -1, not
      // 4294967295.
      return Value(Decimal(static_cast<long long>(static_cast<std::int32_t>(readLe32(p)))));
    case FieldType::Currency: {
      std::int64_t v = static_cast<std::int64_t>(readLe64(p));
      // The file counts ten-thousandths and Decimal's raw value is 100000 times finer: 1.5 is
      // stored as 15000 and becomes raw 1500000000. The product can exceed 64 bits, hence
      // __int128.
      return Value(Decimal::fromRaw(static_cast<__int128>(v) * 100000));
    }
    case FieldType::DateTime: {
      std::uint32_t jdn = readLe32(p), ms = readLe32(p + 4);
      // Both zeros and four spaces (0x20202020) in the day number mean an empty value, so the time
      // part is not looked at.
      if (jdn == 0 || jdn == 0x20202020u) return Value(DateTime());
      // A day has 86,400,000 milliseconds, so the last valid time is 86,399,999.
      if (ms >= 86'400'000u) throw badStored(f, file);
      return Value(DateTime::fromJulianDayMs(jdn, ms));
    }
    case FieldType::Double: {
      double d;
      std::uint64_t bits = readLe64(p);
      std::memcpy(&d, &bits, sizeof d);
      // Another program's binary number: written out in fixed notation and
      // read back exactly as that text, so the books see a plain decimal.
      char buf[64];
      // For example 0.1, which a double holds only nearly, prints as 0.100000000 and so becomes
      // exactly 0.1.
      std::snprintf(buf, sizeof buf, "%.9f", d);
      auto v = Decimal::parse(buf);
      if (!v) throw badStored(f, file);
      return Value(*v);
    }
    case FieldType::Memo:
    case FieldType::General:
    case FieldType::NullFlags:
      return Value();
  }
  return Value();
}

// Writes one value into the record in place. In each case the type and range checks come before
// the first byte is written, so a refused value leaves the record as it was. A null passes the
// type checks and is stored as what the value's accessor returns for it.
void encodeField(const Field& f, const Value& v, char* rec, text::CodePage cp, const std::string& file, NumberFit fit) {
  char* p = rec + f.offset;
  const auto w = static_cast<std::size_t>(f.width);
  switch (f.type) {
    case FieldType::Character: {
      if (!v.isText() && !v.isNull()) throw doesNotFit(f, file, "jiného typu");
      std::string raw = text::fromUtf8(v.text(), cp);
      // Text too long for the field is cut without an error, unlike numbers; the length is
      // measured in bytes of the table's code page, after conversion.
      std::size_t n = std::min(raw.size(), w);
      std::memcpy(p, raw.data(), n);
      std::memset(p + n, ' ', w - n);
      return;
    }
    case FieldType::Numeric:
    case FieldType::Float: {
      if (!v.isNumber() && !v.isNull()) throw doesNotFit(f, file, "jiného typu");
      auto s = v.number().toField(f.width, f.decimals);
      // With DropPlaces a number too long for the field gives up decimals one at a time. 1234 in
      // width 5 with 2 decimals fails as 1234.00 and 1234.0 but fits as 1234. When even the whole
      // part does not fit, the value is refused.
      for (int places = f.decimals - 1; !s && fit == NumberFit::DropPlaces && places >= 0; --places)
        s = v.number().toField(f.width, places);
      if (!s) throw doesNotFit(f, file, v.number().toString());
      std::memcpy(p, s->data(), w);
      return;
    }
    case FieldType::Date: {
      if (!v.isDate() && !v.isDateTime() && !v.isNull()) throw doesNotFit(f, file, "jiného typu");
      // A date with a time is accepted too, but only its day is stored.
      std::string s = v.date().toField();
      std::memcpy(p, s.data(), 8);
      return;
    }
    case FieldType::Logical:
      if (!v.isLogical() && !v.isNull()) throw doesNotFit(f, file, "jiného typu");
      *p = v.logical() ? 'T' : 'F';
      return;
    case FieldType::Integer: {
      if (!v.isNumber() && !v.isNull()) throw doesNotFit(f, file, "jiného typu");
      // Decimals are rounded away first. A number beyond 64 bits gives no result here, and one
      // beyond 32 bits is caught by the limits below; both are refused.
      auto i = v.number().round(0).toInt64();
      if (!i || *i < std::numeric_limits<std::int32_t>::min() || *i > std::numeric_limits<std::int32_t>::max())
        throw doesNotFit(f, file, v.number().toString());
      writeLe32(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(*i)));
      return;
    }
    case FieldType::Currency: {
      if (!v.isNumber() && !v.isNull()) throw doesNotFit(f, file, "jiného typu");
      // Rounding to four places first makes the division exact: 1.23456 becomes 1.2346, raw
      // 1234600000, and 12346 units.
      __int128 units = v.number().round(4).raw() / 100000;
      if (units < std::numeric_limits<std::int64_t>::min() || units > std::numeric_limits<std::int64_t>::max())
        throw doesNotFit(f, file, v.number().toString());
      writeLe64(p, static_cast<std::uint64_t>(static_cast<std::int64_t>(units)));
      return;
    }
    case FieldType::DateTime: {
      if (!v.isDate() && !v.isDateTime() && !v.isNull()) throw doesNotFit(f, file, "jiného typu");
      DateTime t = v.dateTime();
      if (t.isEmpty()) {
        // Eight zero bytes are the empty value, which decodeField knows by the zero day number.
        std::memset(p, 0, 8);
      } else {
        writeLe32(p, static_cast<std::uint32_t>(t.date().julianDay()));
        writeLe32(p + 4, static_cast<std::uint32_t>(t.msOfDay()));
      }
      return;
    }
    case FieldType::Double: {
      if (!v.isNumber() && !v.isNull()) throw doesNotFit(f, file, "jiného typu");
      // Goes through the decimal text, so the field gets the double nearest to the number as
      // written.
      double d = std::strtod(v.number().toString().c_str(), nullptr);
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof d);
      writeLe64(p, bits);
      return;
    }
    case FieldType::Memo:
    case FieldType::General:
    case FieldType::NullFlags:
      throw DbError(ErrorKind::Usage, file, "Pole " + f.name + " nelze zapsat jako hodnotu věty");
  }
}

// Gives the number of the memo block a record points to. In the digit form all other characters
// are skipped, so padding does not matter and a field of spaces gives 0.
std::uint32_t memoBlock(const Field& f, const char* rec, bool visual) {
  const char* p = rec + f.offset;
  if (visual || f.width == 4) return readLe32(p);
  std::uint32_t n = 0;
  for (int i = 0; i < f.width; ++i) {
    char c = p[i];
    if (c >= '0' && c <= '9') n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return n;
}

void setMemoBlock(const Field& f, char* rec, bool visual, std::uint32_t block) {
  char* p = rec + f.offset;
  if (visual || f.width == 4) {
    writeLe32(p, block);
    return;
  }
  // Digits are right-aligned over spaces: 12 in a field of ten is eight spaces and "12". The
  // largest 32-bit number has ten digits and just fills such a field. Block 0 leaves the spaces
  // alone, which memoBlock reads back as 0.
  std::memset(p, ' ', static_cast<std::size_t>(f.width));
  if (block == 0) return;
  std::string s = std::to_string(block);
  std::memcpy(p + f.width - static_cast<int>(s.size()), s.data(), s.size());
}

}  // namespace obr::db

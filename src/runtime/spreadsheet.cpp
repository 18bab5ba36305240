/*
 * Records what the cells of each sheet are to hold and writes it all out in one pass through
 * libxlsxwriter when the workbook is closed. A value or format call on a sheet checks its
 * position, stores texts and looks in side tables and appends a step that refers to them by index.
 * Closing sorts the steps by cell, folds each cell's steps into one value and one look, and hands
 * the rows to the library in ascending order, because the library streams them and cannot go back.
 * The helpers for references and number formats keep no state and can be used without a workbook.
 */
#include "runtime/spreadsheet.h"

#include <locale.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "runtime/aside_file.h"
#include "runtime/text.h"
#include "runtime/xml_chars.h"

namespace obr {

// ---- references ---------------------------------------------------------------

std::string columnName(int col) {
  // Refusing bad numbers here lets cellRef and rangeRef detect them by the empty result alone.
  if (col < 1 || col > kMaxSheetColumns) return {};
  std::string out;
  while (col > 0) {
    // Letters come out last first, in a base 26 that has no zero, hence the minus one: 28 gives
    // rest 1 ("B") and leaves 1 ("A"), so "AB"; 52 gives rest 25 ("Z") and leaves 1, so "AZ".
    int rest = (col - 1) % 26;
    out.insert(out.begin(), static_cast<char>('A' + rest));
    col = (col - 1) / 26;
  }
  return out;
}

std::string cellRef(int row, int col, bool absolute) {
  if (row < 1 || row > kMaxSheetRows) return {};
  std::string c = columnName(col);
  // One coordinate outside the sheet empties the whole reference, so a half-built one such as "7"
  // never gets into a formula.
  if (c.empty()) return {};
  return absolute ? "$" + c + "$" + std::to_string(row) : c + std::to_string(row);
}

std::string rangeRef(int row1, int col1, int row2, int col2) {
  std::string a = cellRef(row1, col1), b = cellRef(row2, col2);
  if (a.empty() || b.empty()) return {};
  return a + ":" + b;
}

static bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool isDigit(char c) { return c >= '0' && c <= '9'; }
static char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads letters, then digits, each with an optional "$" before them, and must use up the whole
// text: "C7:C9" or "C7 " gives nothing. The limits on letters and digits keep the sums small, so
// they cannot overflow before the final check against the sheet's size.
std::optional<CellPos> parseCellRef(std::string_view ref) {
  std::size_t i = 0;
  if (i < ref.size() && ref[i] == '$') ++i;
  long col = 0;
  std::size_t letters = 0;
  while (i < ref.size() && isAsciiLetter(ref[i])) {
    // "AB" runs 0 * 26 + 1 = 1, then 1 * 26 + 2 = 28, the inverse of columnName.
    col = col * 26 + (upperAscii(ref[i]) - 'A' + 1);
    if (++letters > 3) return std::nullopt;
    ++i;
  }
  if (letters == 0) return std::nullopt;
  if (i < ref.size() && ref[i] == '$') ++i;
  // A row never begins with 0, so "C0" and "C07" are both refused.
  if (i >= ref.size() || ref[i] == '0') return std::nullopt;
  long row = 0;
  std::size_t digits = 0;
  while (i < ref.size() && isDigit(ref[i])) {
    row = row * 10 + (ref[i] - '0');
    if (++digits > 7) return std::nullopt;
    ++i;
  }
  if (digits == 0 || i != ref.size()) return std::nullopt;
  if (col > kMaxSheetColumns || row > kMaxSheetRows) return std::nullopt;
  return CellPos{static_cast<int>(row), static_cast<int>(col)};
}

namespace {

// One coordinate of an R1C1 reference at s[i] (after its letter): "[n]"
// relative, "n" absolute, nothing for "the same". False when malformed.
bool readR1C1Part(std::string_view s, std::size_t& i, bool& absolute, long& value) {
  absolute = false;
  value = 0;
  if (i < s.size() && s[i] == '[') {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) negative = s[j++] == '-';
    std::size_t start = j;
    while (j < s.size() && isDigit(s[j]) && j - start < 8) value = value * 10 + (s[j++] - '0');
    if (j == start || j >= s.size() || s[j] != ']') return false;
    if (negative) value = -value;
    i = j + 1;
    return true;
  }
  std::size_t start = i;
  while (i < s.size() && isDigit(s[i]) && i - start < 8) value = value * 10 + (s[i++] - '0');
  absolute = i > start;
  return true;
}

}  // namespace

// Copies the formula character by character and replaces just the pieces that read completely as a
// row part followed by a column part; anything else that begins with R is copied as it stands. For
// the cell at row 11, column 3, "R[-4]C" gives row 11 - 4 = 7 and column 3 + 0 = 3, so "C7", while
// "R1C1" becomes "$A$1".
std::optional<std::string> formulaFromR1C1(std::string_view f, int row, int col) {
  std::string out;
  bool inQuotes = false;
  for (std::size_t i = 0; i < f.size();) {
    char c = f[i];
    if (c == '"') {
      // A doubled quote inside a text flips this twice, so the state after it is right again.
      inQuotes = !inQuotes;
      out += c;
      ++i;
      continue;
    }
    // An R inside a longer word, as in "VAR1C1", is part of a name and must not start a reference.
    const bool startsWord = i == 0 || !(isAsciiLetter(f[i - 1]) || isDigit(f[i - 1]) || f[i - 1] == '_' ||
                                        f[i - 1] == '.' || f[i - 1] == '$');
    if (!inQuotes && startsWord && (c == 'R' || c == 'r')) {
      std::size_t j = i + 1;
      bool rowAbs = false, colAbs = false;
      long r = 0, k = 0;
      // An R with nothing after it also passes as a row part, meaning the same row, so it is the C
      // required next that keeps "ROUND(" from being converted.
      if (readR1C1Part(f, j, rowAbs, r) && j < f.size() && (f[j] == 'C' || f[j] == 'c')) {
        ++j;
        // What follows must end the reference: a letter, digit or underscore would make it a name,
        // and "(" a function call.
        if (readR1C1Part(f, j, colAbs, k) &&
            (j >= f.size() || !(isAsciiLetter(f[j]) || isDigit(f[j]) || f[j] == '_' || f[j] == '('))) {
          const long rr = rowAbs ? r : row + r;
          const long cc = colAbs ? k : col + k;
          // A reference that leaves the sheet fails the whole formula, for example "R[-1]C" in row
          // 1; leaving it out would change what the formula computes.
          if (rr < 1 || rr > kMaxSheetRows || cc < 1 || cc > kMaxSheetColumns) return std::nullopt;
          if (colAbs) out += '$';
          out += columnName(static_cast<int>(cc));
          if (rowAbs) out += '$';
          out += std::to_string(rr);
          i = j;
          continue;
        }
      }
    }
    out += c;
    ++i;
  }
  return out;
}

// ---- number formats -------------------------------------------------------------

namespace {

bool isPlaceholder(char c) { return c == '#' || c == '0' || c == '?'; }

// The characters of one format section, each marked as literal (quoted text,
// escapes, bracketed codes, fill and padding characters) or code.
struct FormatChar {
  std::string text;  // one character (UTF-8) or a literal run
  bool literal;
};

// The texts of the pieces joined together give back the input exactly, which lets convertSection
// change single separators and copy the rest. A quote or bracket that is never closed takes
// everything to the end as literal.
std::vector<FormatChar> splitFormat(std::string_view f) {
  std::vector<FormatChar> out;
  for (std::size_t i = 0; i < f.size();) {
    char c = f[i];
    if (c == '"') {
      std::size_t end = f.find('"', i + 1);
      end = end == std::string_view::npos ? f.size() : end + 1;
      out.push_back({std::string(f.substr(i, end - i)), true});
      i = end;
    } else if (c == '[') {
      std::size_t end = f.find(']', i + 1);
      end = end == std::string_view::npos ? f.size() : end + 1;
      out.push_back({std::string(f.substr(i, end - i)), true});
      i = end;
    } else if ((c == '\\' || c == '_' || c == '*') && i + 1 < f.size()) {
      std::size_t len = 2;
      // The escaped character may be a multi-byte one.
      while (i + len < f.size() && (static_cast<unsigned char>(f[i + len]) & 0xC0) == 0x80) ++len;
      out.push_back({std::string(f.substr(i, len)), true});
      i += len;
    } else if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < f.size() &&
               static_cast<unsigned char>(f[i + 1]) == 0xA0) {
      // Kept as one code piece of two bytes, so that it can serve as a thousands separator just
      // like a plain blank.
      out.push_back({std::string(f.substr(i, 2)), false});  // non-breaking space
      i += 2;
    } else {
      std::size_t len = 1;
      while (i + len < f.size() && (static_cast<unsigned char>(f[i + len]) & 0xC0) == 0x80) ++len;
      out.push_back({std::string(f.substr(i, len)), false});
      i += len;
    }
  }
  return out;
}

bool isBlankCode(const FormatChar& c) { return !c.literal && (c.text == " " || c.text == "\xC2\xA0"); }
bool isPlaceholderCode(const FormatChar& c) { return !c.literal && c.text.size() == 1 && isPlaceholder(c.text[0]); }

// Looks over the whole section first and rewrites it second, because the meaning of a comma
// depends on what else is there. "# ##0,00" has a blank between placeholders and a comma followed
// by zeros up to the end, so it becomes "#,##0.00"; "#,##0" shows neither sign and comes back
// unchanged.
std::string convertSection(std::string_view section) {
  std::vector<FormatChar> cs = splitFormat(section);
  auto placeholderAt = [&](std::size_t i) { return i < cs.size() && isPlaceholderCode(cs[i]); };
  bool hasDot = false, blankGroup = false, commaDecimal = false;
  for (std::size_t i = 0; i < cs.size(); ++i) {
    if (cs[i].literal) continue;
    if (cs[i].text == ".") hasDot = true;
    // A blank counts as a separator just when placeholders stand on both sides; the blank in "0 %"
    // stays a blank.
    if (isBlankCode(cs[i]) && i > 0 && placeholderAt(i - 1) && placeholderAt(i + 1)) blankGroup = true;
  }
  // With a decimal point present the commas can only be separators of thousands, so they are left
  // alone.
  if (!hasDot) {
    // A comma after a placeholder followed by zeros only, and nothing more
    // of the number after them, is a decimal comma ("0,00"); "#,##0" keeps
    // its thousands comma.
    for (std::size_t i = 1; i < cs.size(); ++i) {
      if (cs[i].literal || cs[i].text != "," || !placeholderAt(i - 1)) continue;
      std::size_t j = i + 1;
      while (j < cs.size() && !cs[j].literal && cs[j].text == "0") ++j;
      // More placeholders or another comma after the zeros mean that the number goes on, as in
      // "0,000,000", where the first comma is therefore no evidence of a decimal comma.
      const bool endsNumber = j >= cs.size() || !(isPlaceholderCode(cs[j]) || (!cs[j].literal && cs[j].text == ","));
      if (j > i + 1 && endsNumber) commaDecimal = true;
    }
  }
  if (!blankGroup && !commaDecimal) return std::string(section);
  std::string out;
  for (std::size_t i = 0; i < cs.size(); ++i) {
    const FormatChar& c = cs[i];
    if (isBlankCode(c) && i > 0 && placeholderAt(i - 1) && placeholderAt(i + 1))
      out += ',';
    else if (!hasDot && !c.literal && c.text == "," && i > 0 && placeholderAt(i - 1))
      out += '.';
    else
      out += c.text;
  }
  return out;
}

}  // namespace

std::string xlsxNumberFormat(std::string_view format) {
  // Sections are separated by ';' outside quotes and brackets.
  std::string out;
  std::size_t start = 0;
  bool quoted = false, bracket = false;
  // Runs one step past the end so that the last section, which has no ";" after it, is converted
  // too.
  for (std::size_t i = 0; i <= format.size(); ++i) {
    if (i < format.size()) {
      char c = format[i];
      if (c == '"' && !bracket) quoted = !quoted;
      if (!quoted && c == '[') bracket = true;
      if (!quoted && c == ']') bracket = false;
      // An escaped character is skipped here so that an escaped quote, bracket or semicolon does
      // not change the state or end the section.
      if (c == '\\' && !quoted && i + 1 < format.size()) {
        ++i;
        continue;
      }
      if (c != ';' || quoted || bracket) continue;
    }
    out += convertSection(format.substr(start, i - start));
    if (i < format.size()) out += ';';
    start = i + 1;
  }
  return out;
}

// ---- styles ---------------------------------------------------------------------

CellStyle& CellStyle::merge(const CellStyle& over) {
  // The tests ask whether a property is set, not whether it is true: an explicit bold = false in
  // over does switch off bold from a weaker level.
  if (over.bold) bold = over.bold;
  if (over.italic) italic = over.italic;
  if (over.fontName) fontName = over.fontName;
  if (over.fontSize) fontSize = over.fontSize;
  if (over.numberFormat) numberFormat = over.numberFormat;
  if (over.align) align = over.align;
  return *this;
}

namespace {

// Two styles get the same key just when they set the same properties to the same values, which
// both the sheet's style table and the library's formats rely on. Unset and false have different
// marks, the prefix letters tell an empty name from an unset one, and the separators keep
// neighbouring fields apart.
std::string styleKey(const CellStyle& s) {
  std::string k;
  k += s.bold ? (*s.bold ? 'B' : 'b') : '-';
  k += s.italic ? (*s.italic ? 'I' : 'i') : '-';
  k += s.align ? static_cast<char>('0' + static_cast<int>(*s.align)) : '-';
  k += '\x1f';
  if (s.fontName) k += "n" + *s.fontName;
  k += '\x1f';
  if (s.fontSize) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, *s.fontSize);
    k += "s" + std::string(buf, p);
  }
  k += '\x1f';
  if (s.numberFormat) k += "f" + *s.numberFormat;
  return k;
}

// The serial day of the spreadsheet's 1900 calendar: 1 January 1900 is 1,
// and the calendar counts a 29 February 1900 that never was (serial 60),
// so days from 1 March 1900 on are one further.
std::optional<double> serialOf(Date d) {
  if (d.isEmpty() || d.year() < 1900) return std::nullopt;
  const std::int64_t jdn = d.julianDay();
  const std::int64_t firstMarch1900 = Date::ymd(1900, 3, 1).julianDay();
  // Both offsets at work: 1 January 1900 is Julian day 2415021 and gives 1, 28 February gives 59,
  // and 1 March, day 2415080, gives 61.
  return static_cast<double>(jdn >= firstMarch1900 ? jdn - 2415019 : jdn - 2415020);
}

// Significant digits of the exact value: leading and trailing zeros left out.
int significantDigits(const std::string& plain) {
  std::string digits;
  for (char c : plain)
    if (isDigit(c)) digits += c;
  std::size_t a = digits.find_first_not_of('0');
  // Zero has no significant digits at all, so it is always within the limit for a number cell. By
  // the same count "1200.50" has five and "0.00120" has two.
  if (a == std::string::npos) return 0;
  std::size_t b = digits.find_last_not_of('0');
  return static_cast<int>(b - a + 1);
}

}  // namespace

// ---- the sheet ------------------------------------------------------------------

Sheet::Sheet(std::string name) : name_(std::move(name)) {}

// Callers must stop when this returns false: the key built in add relies on the range checked
// here. The call is dropped without a sign to the caller, but the error kept makes close() refuse
// to write the workbook.
bool Sheet::place(int row, int col) {
  if (row >= 1 && row <= kMaxSheetRows && col >= 1 && col <= kMaxSheetColumns) return true;
  if (error_.empty())
    error_ = "Buňka mimo list " + name_ + ": řádek " + std::to_string(row) + ", sloupec " + std::to_string(col);
  return false;
}

std::uint32_t Sheet::internStyle(const CellStyle& s) {
  // Number 0 belongs to the empty style that styles_ starts with, so a step without a look needs
  // no entry, and the first real style gets number 1.
  if (s.empty()) return 0;
  std::string k = styleKey(s);
  auto it = styleIds_.find(k);
  if (it != styleIds_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(styles_.size());
  styles_.push_back(s);
  styleIds_.emplace(std::move(k), id);
  return id;
}

std::uint32_t Sheet::internText(std::string_view given) {
  // The sheet is XML inside the file: a character XML does not allow would
  // make the whole workbook unreadable, so it is a blank.
  const std::string t = xml::allowedText(given);
  // Each call adds an entry, also for a repeated text; the number returned is its place in texts_
  // and stays valid because entries are only added.
  texts_.emplace_back(text::length(t) > kMaxCellText ? text::left(t, kMaxCellText) : t);
  return static_cast<std::uint32_t>(texts_.size() - 1);
}

void Sheet::add(int row, int col, Kind kind, const CellStyle& style, double number, std::uint32_t text) {
  // The row sits above the low 16 bits and the column, at most 16,383 here, fits within them, so
  // ascending keys run row by row and from left to right. Row 7, column 3 gives 6 * 65536 + 2 =
  // 393218.
  const std::uint64_t key = (static_cast<std::uint64_t>(row - 1) << 16) | static_cast<std::uint64_t>(col - 1);
  steps_.push_back(Step{key, number, text, internStyle(style), kind});
}

void Sheet::text(int row, int col, std::string_view utf8) {
  if (!place(row, col)) return;
  add(row, col, Kind::Text, {}, 0, internText(utf8));
}

void Sheet::number(int row, int col, const Decimal& value, std::string_view format) {
  if (!place(row, col)) return;
  CellStyle st;
  if (!format.empty()) st.numberFormat = std::string(format);
  const std::string plain = value.toString();
  // 1234567890123456.78 needs 18 digits and goes out as text. The alignment is recorded as the
  // cell's own, so it wins over the row and the column, though a later style for the same cell can
  // still replace it.
  if (significantDigits(plain) > kSheetNumberDigits) {
    st.align = Align::Right;
    add(row, col, Kind::Text, st, 0, internText(plain));
    return;
  }
  double d = 0;
  // from_chars reads a decimal point in any locale, so the value does not depend on the settings
  // the program runs under.
  std::from_chars(plain.data(), plain.data() + plain.size(), d);
  add(row, col, Kind::Number, st, d);
}

void Sheet::date(int row, int col, Date value, std::string_view format) {
  if (!place(row, col)) return;
  CellStyle st;
  if (!format.empty()) st.numberFormat = std::string(format);
  if (value.isEmpty()) {
    // A Clear step and not simply a return: it also takes away a value recorded earlier for this
    // cell, while the format is kept for it.
    add(row, col, Kind::Clear, st);
  } else if (auto serial = serialOf(value)) {
    add(row, col, Kind::Number, st, *serial);
  } else {
    add(row, col, Kind::Text, {}, 0, internText(value.format()));
  }
}

void Sheet::dateTime(int row, int col, const DateTime& value, std::string_view format) {
  if (!place(row, col)) return;
  CellStyle st;
  if (!format.empty()) st.numberFormat = std::string(format);
  if (value.isEmpty()) {
    add(row, col, Kind::Clear, st);
  } else if (auto serial = serialOf(value.date())) {
    // The time is the fraction of the day added to the serial: noon on 1 January 1900 is 1 +
    // 43,200,000 / 86,400,000 = 1.5.
    add(row, col, Kind::Number, st, *serial + static_cast<double>(value.msOfDay()) / 86'400'000.0);
  } else {
    add(row, col, Kind::Text, {}, 0, internText(value.format()));
  }
}

void Sheet::logical(int row, int col, bool value) {
  if (!place(row, col)) return;
  add(row, col, Kind::Logical, {}, value ? 1 : 0);
}

void Sheet::formula(int row, int col, std::string_view formula, std::string_view format) {
  if (!place(row, col)) return;
  CellStyle st;
  if (!format.empty()) st.numberFormat = std::string(format);
  std::string f(formula);
  if (f.empty() || f[0] != '=') f.insert(f.begin(), '=');
  add(row, col, Kind::Formula, st, 0, internText(f));
}

void Sheet::clear(int row, int col) {
  if (!place(row, col)) return;
  add(row, col, Kind::Clear, {});
}

void Sheet::style(int row, int col, const CellStyle& style) {
  if (!place(row, col)) return;
  add(row, col, Kind::StyleOnly, style);
}

void Sheet::rowStyle(int row, const CellStyle& style) {
  // Only the row is in question, so column 1 stands in as one that is always valid; columnStyle
  // and columnWidth do the same with row 1.
  if (!place(row, 1)) return;
  rows_[row].merge(style);
}

void Sheet::columnStyle(int col, const CellStyle& style) {
  if (!place(1, col)) return;
  columns_[col].style.merge(style);
}

void Sheet::columnWidth(int firstCol, int lastCol, double width) {
  if (!place(1, firstCol) || !place(1, lastCol)) return;
  // Sets the width alone, so a style given to the column earlier or later is not touched. A range
  // with its ends swapped sets nothing.
  for (int c = firstCol; c <= lastCol; ++c) columns_[c].width = width;
}

void Sheet::font(std::string name, double size) {
  base_.fontName = std::move(name);
  base_.fontSize = size;
}

void Sheet::select(int row, int col) {
  if (!place(row, col)) return;
  selected_ = CellPos{row, col};
}

// ---- the workbook ---------------------------------------------------------------

Workbook::Workbook(std::filesystem::path file) : file_(std::move(file)) {}

// Dropping a workbook that was not closed writes nothing; the record simply goes away.
Workbook::~Workbook() = default;

Sheet& Workbook::sheet(std::string_view name) {
  // Existing sheets are searched before the name is checked, so "list1" finds "List1" and the
  // sheet keeps the spelling it was made with.
  for (auto& s : sheets_)
    if (text::equalNoCase(s->name(), name) && text::length(s->name()) == text::length(name)) return *s;
  if (name.empty() || text::length(name) > 31 || name.find_first_of("[]:*?/\\") != std::string_view::npos)
    throw std::invalid_argument("invalid sheet name: " + std::string(name));
  // The constructor is private and open to Workbook as a friend, which make_unique is not. Holding
  // each sheet by pointer keeps the references handed out valid when the vector grows.
  sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(std::string(name))));
  return *sheets_.back();
}

namespace {

// The library formats numbers with the C library's printf, which follows
// the process's locale; the file needs a decimal point whatever locale the
// program runs in, so the writing runs under the "C" locale.
class CNumericLocale {
 public:
  CNumericLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
    // uselocale switches the calling thread only, so other threads keep their own formatting
    // meanwhile.
    if (c_) old_ = uselocale(c_);
  }
  ~CNumericLocale() {
    if (c_) {
      // The earlier locale must be back in use before this one is freed.
      uselocale(old_);
      freelocale(c_);
    }
  }
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  locale_t c_;
  locale_t old_ = static_cast<locale_t>(0);
};

// The library's formats, one per distinct look.
class Formats {
 public:
  explicit Formats(lxw_workbook* wb) : wb_(wb) {}
  lxw_format* get(const CellStyle& s) {
    // A null format is the library's way of saying default look; close() also uses it to tell that
    // an empty cell need not be written.
    if (s.empty()) return nullptr;
    std::string k = styleKey(s);
    auto it = map_.find(k);
    if (it != map_.end()) return it->second;
    lxw_format* f = workbook_add_format(wb_);
    if (s.fontName) format_set_font_name(f, s.fontName->c_str());
    if (s.fontSize) format_set_font_size(f, *s.fontSize);
    if (s.bold.value_or(false)) format_set_bold(f);
    if (s.italic.value_or(false)) format_set_italic(f);
    if (s.numberFormat && !s.numberFormat->empty()) format_set_num_format(f, xlsxNumberFormat(*s.numberFormat).c_str());
    if (s.align) {
      switch (*s.align) {
        case Align::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
        case Align::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
        case Align::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case Align::General: break;
      }
    }
    // The workbook owns the formats and frees them in workbook_close, so the pointers kept here
    // must not be used after that.
    map_.emplace(std::move(k), f);
    return f;
  }

 private:
  lxw_workbook* wb_;
  std::map<std::string, lxw_format*> map_;
};

std::string failure(const std::filesystem::path& file, lxw_error e) {
  switch (e) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
      return "Nelze vytvořit soubor " + file.string();
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return "Nedostatek paměti pro zápis souboru " + file.string();
    default:
      return "Nelze zapsat soubor " + file.string() + " (" + lxw_strerror(e) + ")";
  }
}

}  // namespace

// Every outcome is stored in closed_ before it is returned, so a second call repeats the first
// result, also a failure, and does not touch the disk again.
WriteResult Workbook::close() {
  if (closed_) return *closed_;
  WriteResult result;
  result.file = file_;
  // All sheets are checked before any file is made, so one call outside a sheet stops the write as
  // a whole.
  for (const auto& s : sheets_) {
    if (!s->error_.empty()) {
      result.error = s->error_;
      return *(closed_ = result);
    }
  }

  // Written beside the target and renamed over it, so a failed write leaves
  // an earlier file of that name as it was. The library opens its output by
  // name: it gets the name of the file already made for it.
  AsideFile aside(file_);
  if (!aside.ok()) {
    result.error = "Nelze vytvořit soubor " + file_.string();
    return *(closed_ = result);
  }

  lxw_error err = LXW_NO_ERROR;
  {
    // Must cover workbook_close as well, since the library still writes parts of the file there;
    // the block ends before the file is moved into place.
    CNumericLocale cLocale;
    // Constant memory: the library streams each row as it is written and
    // keeps no copy of the cells, whose only copy is the sheets' own record.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(aside.descriptorPath().c_str(), &options);
    if (!wb) {
      result.error = "Nedostatek paměti pro zápis souboru " + file_.string();
      return *(closed_ = result);
    }
    Formats formats(wb);
    // A workbook file needs at least one sheet, so one without any gets an empty one.
    if (sheets_.empty()) sheet("List1");
    for (const auto& sp : sheets_) {
      Sheet& s = *sp;
      lxw_worksheet* ws = workbook_add_worksheet(wb, xml::allowedText(s.name_).c_str());
      if (!ws) {
        err = LXW_ERROR_MEMORY_MALLOC_FAILED;
        break;
      }
      // A cell's format in the file replaces those of its column and row instead of adding to
      // them, so each cell's look has to be put together in full from the weakest level up.
      auto columnStyle = [&](int col) {
        CellStyle st = s.base_;
        auto it = s.columns_.find(col);
        if (it != s.columns_.end()) st.merge(it->second.style);
        return st;
      };
      for (const auto& [col, c] : s.columns_) {
        CellStyle st = s.base_;
        st.merge(c.style);
        worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1),
                             c.width.value_or(LXW_DEF_COL_WIDTH), formats.get(st));
      }
      if (s.selected_) {
        auto r = static_cast<lxw_row_t>(s.selected_->row - 1);
        auto c = static_cast<lxw_col_t>(s.selected_->col - 1);
        worksheet_set_selection(ws, r, c, r, c);
      }

      // The sort has to be stable: steps with equal keys are those of one cell, and their call
      // order decides which value and which property is the last.
      std::stable_sort(s.steps_.begin(), s.steps_.end(),
                       [](const Sheet::Step& a, const Sheet::Step& b) { return a.key < b.key; });
      auto rowIt = s.rows_.begin();
      int currentRow = 0;  // the last row whose format was given to the library
      // Has to run before the first cell of a row is written, because the library may already have
      // streamed out an earlier row by the time the next begins. It relies on rows_ being ordered
      // by row, so that rowIt only ever moves forward.
      auto startRow = [&](int row) {
        // Formatted rows without cells come in their place among the others.
        while (rowIt != s.rows_.end() && rowIt->first <= row) {
          CellStyle st = s.base_;
          st.merge(rowIt->second);
          worksheet_set_row(ws, static_cast<lxw_row_t>(rowIt->first - 1), LXW_DEF_ROW_HEIGHT, formats.get(st));
          ++rowIt;
        }
        currentRow = row;
      };
      for (std::size_t i = 0; i < s.steps_.size() && err == LXW_NO_ERROR;) {
        const std::uint64_t key = s.steps_[i].key;
        // Undoes the packing in add: 393218 >> 16 is 6, so row 7, and the low bits hold 2, so
        // column 3.
        const int row = static_cast<int>(key >> 16) + 1;
        const int col = static_cast<int>(key & 0xFFFF) + 1;
        // Fold the cell's steps: the last value, the formats in order.
        Sheet::Kind kind = Sheet::Kind::Clear;
        double number = 0;
        std::uint32_t textId = 0;
        CellStyle own;
        // Moves i to the next cell's first step. A value step replaces the value whole, while the
        // styles add up: text, then bold, then a number with a format ends as that number, bold
        // and in that format.
        for (; i < s.steps_.size() && s.steps_[i].key == key; ++i) {
          const Sheet::Step& st = s.steps_[i];
          if (st.kind != Sheet::Kind::StyleOnly) {
            kind = st.kind;
            number = st.number;
            textId = st.text;
          }
          if (st.style) own.merge(s.styles_[st.style]);
        }
        if (row != currentRow) startRow(row);
        CellStyle look = columnStyle(col);
        // The order of the merges is the order of strength: with a bold column and a row set to
        // not bold, the cell is plain unless its own style says otherwise.
        if (auto r = s.rows_.find(row); r != s.rows_.end()) look.merge(r->second);
        look.merge(own);
        lxw_format* f = formats.get(look);
        const auto r0 = static_cast<lxw_row_t>(row - 1);
        const auto c0 = static_cast<lxw_col_t>(col - 1);
        switch (kind) {
          case Sheet::Kind::Text: err = worksheet_write_string(ws, r0, c0, s.texts_[textId].c_str(), f); break;
          case Sheet::Kind::Number: err = worksheet_write_number(ws, r0, c0, number, f); break;
          case Sheet::Kind::Logical: err = worksheet_write_boolean(ws, r0, c0, number != 0, f); break;
          case Sheet::Kind::Formula: err = worksheet_write_formula(ws, r0, c0, s.texts_[textId].c_str(), f); break;
          case Sheet::Kind::Clear:
          case Sheet::Kind::StyleOnly:
            // An empty cell is worth writing only for its look; without one it is left out of the
            // file.
            if (f) err = worksheet_write_blank(ws, r0, c0, f);
            break;
        }
      }
      // Passes on the formatted rows below the last cell, and all of them when the sheet has no
      // cells; no row number exceeds this limit.
      if (err == LXW_NO_ERROR) startRow(kMaxSheetRows);
      if (err != LXW_NO_ERROR) break;
    }
    lxw_error closing = workbook_close(wb);  // frees the workbook whatever happened
    // The first error is the one reported; a failure in closing counts only when the writing went
    // well.
    if (err == LXW_NO_ERROR) err = closing;
  }

  if (err != LXW_NO_ERROR) {
    aside.discard();
    result.error = failure(file_, err);
    return *(closed_ = result);
  }
  // Reached once the library has finished and closed its output, so only a complete file takes the
  // target's name.
  if (!aside.place()) {
    result.error = "Nelze vytvořit soubor " + file_.string();
    return *(closed_ = result);
  }
  result.ok = true;
  return *(closed_ = result);
}

}  // namespace obr

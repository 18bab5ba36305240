/*
 * Builds a complete MIME message in memory and hands it to an SMTP server through libcurl. The
 * data goes from checkMessage through composeMessage, which reads the attachments and joins
 * headers, text and files into one string, to send, where readUpload feeds that string to the
 * transfer. Header values pass through helpers that choose between plain, quoted and encoded
 * forms. Hidden recipients appear only in the envelope list, never in the composed text. Composing
 * ends before any connection is made, so a bad address or unreadable attachment sends nothing.
 * Failures come back as a Result with a text for the user.
 */
#include "runtime/mail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>

#include "runtime/text.h"

namespace obr::mail {

namespace {

constexpr const char* kSendFailed = "Odeslání e-mailu se nezdařilo: ";

// isalnum depends on the locale, so the second test keeps out letters above the ASCII range.
bool isAsciiAlnum(unsigned char c) { return std::isalnum(c) && c < 0x80; }

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes that must follow the lead byte, and cp collects the
    // code point's bits.
    std::size_t n;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // i + n is the index of the last byte needed. A two-byte lead at index 4 of a five-byte text
    // needs index 5, so the text is refused before anything past its end is read.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Each length has a smallest value it may carry. The bytes C0 80 decode to 0, which fits in
    // one byte, so they are refused as overlong.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// Length in bytes of the UTF-8 sequence that starts with c (1 for a stray byte).
std::size_t utf8SequenceLength(unsigned char c) {
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A header value never carries a line break of its own: a name or subject
// taken from a table could otherwise add headers (a Bcc made visible, say).
std::string stripLineBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make 24 bits, written as four digits of 6 bits. A remainder of one byte gives two
// digits and "==", a remainder of two gives three digits and "=": "Ma" becomes "TWE=". The
// condition i + 2 < size avoids subtracting from an unsigned size, which would wrap for short
// input.
std::string base64(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    std::uint32_t v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                      static_cast<unsigned char>(in[i + 2]);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i + 1 == in.size()) {
    std::uint32_t v = static_cast<unsigned char>(in[i]) << 16;
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    std::uint32_t v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Base64 in lines of 76 characters, each ended by CRLF.
std::string base64Lines(std::string_view in) {
  std::string b = base64(in);
  std::string out;
  out.reserve(b.size() + b.size() / 76 * 2 + 2);
  // 76 is a multiple of four, so each full line holds whole groups, 57 input bytes. Empty input
  // gives no line at all.
  for (std::size_t i = 0; i < b.size(); i += 76) {
    out.append(b, i, 76);
    out += "\r\n";
  }
  return out;
}

// RFC 2047 encoded-words ("=?UTF-8?B?...?="), each at most 75 characters and
// never cutting a character in two, separated by folding whitespace.
std::string encodedWords(std::string_view utf8) {
  // 52 base64 characters and 12 of framing: with "Subject: " before it
  // the first line stays under 78 characters too.
  constexpr std::size_t kMaxRaw = 39;
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t end = i;
    // Whole characters are taken while they fit into 39 bytes. With two-byte letters only, 19 fit
    // (38 bytes) and the twentieth would make 40, so it starts the next word.
    while (end < utf8.size()) {
      std::size_t n = utf8SequenceLength(static_cast<unsigned char>(utf8[end]));
      if (end + n - i > kMaxRaw) break;
      end += n;
    }
    if (end == i) end = std::min(utf8.size(), i + 1);
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(utf8.substr(i, end - i)) + "?=";
    // A sequence cut short at the end of the text can carry end past it; substr clamps the piece
    // and min clamps the position.
    i = std::min(end, utf8.size());
  }
  return out;
}

// Printable ASCII that no reader could take for an encoded-word.
bool plainHeaderText(std::string_view s) {
  // A literal "=?" counts as not plain, so the text is encoded and a reader shows it as it was
  // typed instead of trying to decode it.
  if (s.find("=?") != std::string_view::npos) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// "Name: value" with the value folded at blanks to keep lines near 78
// characters.
std::string plainHeader(std::string_view name, std::string_view value) {
  std::string out(name);
  out += ":";
  std::size_t lineLen = out.size();
  std::size_t i = 0;
  bool first = true;
  // The loop also runs for an empty value, which gives the name, a colon and one blank.
  while (i <= value.size()) {
    std::size_t sp = value.find(' ', i);
    std::string_view word = value.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
    // The blank is written after the line break, so it serves as the folding whitespace and
    // unfolding restores the value. A line of 70 characters and a word of 8 would make 79, so the
    // word moves down. Empty words, which come from doubled blanks, never start a line, so no line
    // consists of blanks alone. The first word stays beside the header name.
    if (!first && !word.empty() && lineLen + 1 + word.size() > 78) {
      out += "\r\n";
      lineLen = 0;
    }
    out += ' ';
    out += word;
    lineLen += 1 + word.size();
    first = false;
    if (sp == std::string_view::npos) break;
    i = sp + 1;
  }
  return out + "\r\n";
}

std::string textHeader(std::string_view name, std::string_view value) {
  std::string v = stripLineBreaks(value);
  // A word too long for one header line is carried in encoded-words, which fold anywhere.
  bool shortWords = true;
  // n counts the characters since the last blank. The bound of 900 leaves room under the 998
  // characters that the mail format allows for a line, since plainHeader can fold only at blanks.
  for (std::size_t i = 0, n = 0; i < v.size(); ++i) {
    n = v[i] == ' ' ? 0 : n + 1;
    if (n > 900) shortWords = false;
  }
  if (shortWords && plainHeaderText(v)) return plainHeader(name, v);
  return std::string(name) + ": " + encodedWords(v) + "\r\n";
}

// The shown name as a phrase: atoms as they are, other ASCII quoted, the
// rest as encoded-words.
std::string phrase(std::string_view name) {
  std::string n = stripLineBreaks(name);
  // Encoded-words must not stand inside a quoted string, so this case returns before any quoting.
  if (!plainHeaderText(n)) return encodedWords(n);
  static const std::string_view specials = "()<>[]:;@\\,.\"";
  // Any special character forces the quoted form: the comma in "Firma, Brno" would otherwise
  // separate two addresses.
  bool atoms = !n.empty() && n.front() != ' ' && n.back() != ' ' &&
               std::none_of(n.begin(), n.end(), [](char c) { return specials.find(c) != std::string_view::npos; });
  if (atoms) return n;
  std::string q = "\"";
  for (char c : n) {
    // A quote or backslash inside the quoted string needs a backslash before it, or the string
    // would end early.
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

std::string mailbox(const Address& a) {
  std::string addr = stripLineBreaks(a.address);
  // A name of blanks counts as none, and the address then stands alone in its angle brackets.
  if (text::trim(a.name).empty()) return "<" + addr + ">";
  return phrase(text::trim(a.name)) + " <" + addr + ">";
}

std::string addressHeader(std::string_view name, const std::vector<Address>& list) {
  std::string out(name);
  out += ": ";
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Every further mailbox goes on a folded line of its own, so a long list does not make one
    // long line.
    if (i) out += ",\r\n ";
    out += mailbox(list[i]);
  }
  return out + "\r\n";
}

// Quoted-printable text with CRLF line ends, lines at most 76 characters.
// A dot or "From " at the start of a line is encoded as well, so no relay
// or mailbox file can take it for something else.
std::string quotedPrintable(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR, LF and the pair CRLF each end one line; the pair is skipped together so that it does not
    // leave an empty line between.
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // The rest after the last break is a line too, even when empty. The result therefore always ends
  // with CRLF, which the boundary line that follows relies on.
  lines.push_back(text.substr(start));

  std::string out;
  for (std::string_view line : lines) {
    std::string cur;
    for (std::size_t i = 0; i < line.size(); ++i) {
      auto c = static_cast<unsigned char>(line[i]);
      bool last = i + 1 == line.size();
      // The equals sign is the escape character itself, and a blank or tab at the end of a line
      // could be lost on the way, so both are encoded. Bytes above 126 are encoded one by one: the
      // two bytes C3 A9 become "=C3=A9".
      bool encode = c == '=' || c > 126 || (c < 32 && c != '\t') || ((c == ' ' || c == '\t') && last) ||
                    (i == 0 && c == '.') || (i == 0 && line.substr(0, 5) == "From ");
      std::string piece = encode ? std::string{'=', hex[c >> 4], hex[c & 15]} : std::string(1, static_cast<char>(c));
      // Room for the soft break "=" unless this is the line's last piece.
      std::size_t limit = last ? 76 : 75;
      // A piece is one character or a whole "=XX" and is never split. With 73 characters in cur
      // and a three-character piece to follow, 76 exceeds 75, so the line is broken first.
      if (cur.size() + piece.size() > limit) {
        out += cur + "=\r\n";
        cur.clear();
      }
      cur += piece;
    }
    out += cur + "\r\n";
  }
  return out;
}

std::string mediaType(const std::filesystem::path& p) {
  // The extension is compared in lower case, so ".PDF" finds its entry too. Without a match the
  // general binary type is used.
  std::string ext = asciiLower(p.extension().string());
  static const std::pair<const char*, const char*> types[] = {
      {".pdf", "application/pdf"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".png", "image/png"},
      {".tif", "image/tiff"},
      {".tiff", "image/tiff"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {".xls", "application/vnd.ms-excel"},
      {".xml", "application/xml"},
      {".csv", "text/csv"},
      {".txt", "text/plain"},
      {".zip", "application/zip"},
      {".cab", "application/vnd.ms-cab-compressed"},
  };
  for (auto& [e, t] : types)
    if (ext == e) return t;
  return "application/octet-stream";
}

// The file name parameters of an attachment: a short plain ASCII name
// quoted, any other as RFC 2231 percent-encoded UTF-8 in continuation lines
// (and RFC 2047 in the Content-Type name, which older readers look at).
std::string nameParameter(std::string_view fileName) {
  bool plain = fileName.size() <= 60 && plainHeaderText(fileName) &&
               fileName.find_first_of("\"\\") == std::string_view::npos;
  if (plain) return "name=\"" + std::string(fileName) + "\"";
  std::string words = encodedWords(fileName);
  std::string spaced;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Folding is replaced by a single blank, so the parameter stays on one line inside its quotes.
    // The i += 2 and the loop's own step together pass over the three characters.
    if (words.compare(i, 3, "\r\n ") == 0) {
      spaced += ' ';
      i += 2;
    } else {
      spaced += words[i];
    }
  }
  return "name=\"" + spaced + "\"";
}

std::string filenameParameters(std::string_view fileName) {
  bool plain = fileName.size() <= 60 && plainHeaderText(fileName) &&
               fileName.find_first_of("\"\\") == std::string_view::npos;
  if (plain) return " filename=\"" + std::string(fileName) + "\"";
  static const char hex[] = "0123456789ABCDEF";
  // The percent sign, the apostrophe and the asterisk are missing here on purpose of the syntax:
  // they have a meaning in the extended parameter and must be percent-encoded in a name.
  static const std::string_view attrChars = "!#$&+-.^_`|~";
  std::vector<std::string> pieces;  // encoded characters, never split
  for (std::size_t i = 0; i < fileName.size();) {
    // The length is cut to what is left, so an incomplete last sequence is not read past the end.
    std::size_t n = std::min(utf8SequenceLength(static_cast<unsigned char>(fileName[i])), fileName.size() - i);
    std::string piece;
    for (std::size_t k = 0; k < n; ++k) {
      auto c = static_cast<unsigned char>(fileName[i + k]);
      if (isAsciiAlnum(c) || attrChars.find(static_cast<char>(c)) != std::string_view::npos)
        piece += static_cast<char>(c);
      else
        piece += {'%', hex[c >> 4], hex[c & 15]};
    }
    pieces.push_back(piece);
    i += n;
  }
  std::string out;
  // The character set prefix belongs to the first section only, and its seven characters count
  // towards the limit of 50 below.
  std::string cur = "UTF-8''";
  int index = 0;
  // Writes the collected section as filename*0*=, filename*1*= and so on; each but the last ends
  // with a semicolon.
  auto flush = [&](bool lastOne) {
    out += "\r\n filename*" + std::to_string(index++) + "*=" + cur + (lastOne ? "" : ";");
    cur.clear();
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Breaking between pieces keeps all bytes of a character in one section: C4 8D is the single
    // piece "%C4%8D".
    if (cur.size() + pieces[i].size() > 50) flush(false);
    cur += pieces[i];
  }
  flush(true);
  return out;
}

// The preceding part must end with CRLF, because the boundary has to start a line. The empty line
// after the headers separates them from the content.
void appendAttachmentPart(std::string& out, const std::string& boundary, const std::filesystem::path& path,
                          const std::string& bytes) {
  std::string name = stripLineBreaks(path.filename().string());
  out += "--" + boundary + "\r\n";
  out += "Content-Type: " + mediaType(path) + ";\r\n " + nameParameter(name) + "\r\n";
  out += "Content-Transfer-Encoding: base64\r\n";
  out += "Content-Disposition: attachment;" + filenameParameters(name) + "\r\n";
  out += "\r\n";
  out += base64Lines(bytes);
}

// Fixed English names, as the Date header requires in any locale. The list starts with Monday to
// match isoWeekday() - 1.
const char* kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string rfc5322Date(DateTime t, int offsetMinutes) {
  Date d = t.date();
  char buf[64];
  // The sign is printed separately and the division uses the absolute value: -90 minutes give
  // "-0130".
  int off = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", kWeekdays[d.isoWeekday() - 1], d.day(),
                kMonths[d.month() - 1], d.year(), t.hour(), t.minute(), t.second(), offsetMinutes < 0 ? '-' : '+',
                off / 60, off % 60);
  return buf;
}

int localOffsetMinutes(DateTime t) {
  std::tm tm{};
  tm.tm_year = t.date().year() - 1900;
  tm.tm_mon = t.date().month() - 1;
  tm.tm_mday = t.date().day();
  tm.tm_hour = t.hour();
  tm.tm_min = t.minute();
  tm.tm_sec = t.second();
  // A negative value lets mktime decide whether daylight saving time applies at that moment.
  tm.tm_isdst = -1;
  std::time_t when = std::mktime(&tm);
  // When the moment cannot be converted, the offset falls back to zero.
  if (when == static_cast<std::time_t>(-1)) return 0;
  std::tm local{};
  if (!localtime_r(&when, &local)) return 0;
  // tm_gmtoff is in seconds east of UTC, so 7200 gives 120 minutes.
  return static_cast<int>(local.tm_gmtoff / 60);
}

// Each byte gives two digits, so the result is twice as long as the count asked for.
std::string randomHex(std::size_t bytes) {
  static const char hex[] = "0123456789abcdef";
  std::random_device rd;
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) {
    unsigned v = rd() & 0xFF;
    out += hex[v >> 4];
    out += hex[v & 15];
  }
  return out;
}

Result readFile(const std::filesystem::path& path, std::string& out) {
  std::error_code ec;
  // A folder is not a regular file and so gets the same message as a missing attachment.
  if (!std::filesystem::is_regular_file(path, ec)) return Result::failure("Příloha e-mailu nenalezena: " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result::failure("Přílohu e-mailu nelze přečíst: " + path.string());
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return Result::failure("Přílohu e-mailu nelze přečíst: " + path.string());
  return Result::success();
}

Result checkAddress(const Address& a, std::string_view role) {
  if (isPlausibleAddress(a.address)) return Result::success();
  // The role is put into the sentence as it is, so callers pass it in the Czech form that fits
  // there.
  return Result::failure("Neplatná e-mailová adresa " + std::string(role) + ": \"" + stripLineBreaks(a.address) + "\"");
}

// A server name that can stand in a URL as it is: no scheme, path, user or
// query can be slipped in through it.
bool plausibleHost(std::string_view h) {
  if (h.empty() || h.size() > 253) return false;
  // An IPv6 address may come in brackets; they are removed before the check, and at least one
  // character must stand between them.
  if (h.front() == '[') {
    if (h.back() != ']' || h.size() < 3) return false;
    h = h.substr(1, h.size() - 2);
    return std::all_of(h.begin(), h.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; });
  }
  // One colon is enough to require hexadecimal digits, colons and points throughout, so
  // "server:25" is refused at its first letter. The port comes from the settings, not from the
  // name.
  if (h.find(':') != std::string_view::npos)  // a bare IPv6 address
    return std::all_of(h.begin(), h.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; });
  return std::all_of(h.begin(), h.end(),
                     [](char c) { return isAsciiAlnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'; });
}

// The progress of one transfer. The text is only pointed to, so it must outlive the transfer; pos
// counts the bytes already handed over.
struct Upload {
  const std::string* data;
  std::size_t pos = 0;
};

// Called by libcurl again and again during the transfer. Once everything has been copied it
// returns 0, which libcurl takes as the end of the data.
std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  std::size_t n = std::min(size * count, u->data->size() - u->pos);
  std::copy_n(u->data->data() + u->pos, n, buffer);
  u->pos += n;
  return n;
}

// The global setup of libcurl is meant to run once for the process; call_once also holds back
// other threads until it is done.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool isPlausibleAddress(std::string_view a) {
  if (a.empty() || a.size() > 254) return false;
  // The last at sign divides the address. An earlier one falls into the local part, where the
  // character check refuses it.
  std::size_t at = a.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == a.size()) return false;
  std::string_view local = a.substr(0, at), domain = a.substr(at + 1);
  if (local.size() > 64) return false;
  static const std::string_view localSpecials = "!#$%&'*+/=?^_`{|}~-";
  // Starting as if a point came before lets one test refuse both a leading and a doubled point; a
  // trailing one is caught after the loop.
  char prev = '.';
  for (char c : local) {
    auto u = static_cast<unsigned char>(c);
    if (c == '.') {
      if (prev == '.') return false;
    } else if (!isAsciiAlnum(u) && localSpecials.find(c) == std::string_view::npos) {
      return false;
    }
    prev = c;
  }
  if (prev == '.') return false;

  std::size_t labels = 0;
  std::string_view lastLabel;
  std::size_t start = 0;
  // A point at the end of the domain leaves an empty last label, which is refused.
  while (start <= domain.size()) {
    std::size_t dot = domain.find('.', start);
    std::string_view label = domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!isAsciiAlnum(static_cast<unsigned char>(c)) && c != '-') return false;
    ++labels;
    lastLabel = label;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (labels < 2) return false;
  // A last label of digits only is refused, which also rules out a numeric IPv4 address after the
  // at sign.
  return !std::all_of(lastLabel.begin(), lastLabel.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Commas and semicolons both separate, and empty items vanish: "a;,b" gives a and b. The items are
// not checked here; checkMessage does that for a message's addresses.
std::vector<std::string> splitAddressList(std::string_view list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t sep = list.find_first_of(",;", start);
    std::string_view item =
        text::trim(list.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
    // Tabs and line breaks around an item count as blanks too.
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) item.remove_prefix(1);
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.remove_suffix(1);
    if (!item.empty()) out.emplace_back(item);
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  return out;
}

int effectivePort(const ServerSettings& s) {
  // Zero or a negative port means that the usual one for the kind of security is taken.
  if (s.port > 0) return s.port;
  switch (s.security) {
    case Security::StartTls:
      return 587;
    case Security::Tls:
      return 465;
    case Security::None:
      break;
  }
  return 25;
}

Result checkMessage(const Message& m) {
  // Addresses are checked before the lists are tested for being empty, so a bad sender is reported
  // first. The first failure ends the check.
  if (auto r = checkAddress(m.from, "odesílatele"); !r) return r;
  for (const auto& a : m.to)
    if (auto r = checkAddress(a, "příjemce"); !r) return r;
  for (const auto& a : m.cc)
    if (auto r = checkAddress(a, "v kopii"); !r) return r;
  for (const auto& a : m.bcc)
    if (auto r = checkAddress(a, "ve skryté kopii"); !r) return r;
  if (m.to.empty() && m.cc.empty() && m.bcc.empty()) return Result::failure("E-mail nemá žádného adresáta");
  return Result::success();
}

std::vector<std::string> envelopeRecipients(const Message& m) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  // The set holds lower-cased addresses, so one that appears in several lists gets the message
  // once. The spelling met first is kept, in the order to, cc, bcc.
  for (const auto* list : {&m.to, &m.cc, &m.bcc})
    for (const auto& a : *list)
      if (seen.insert(asciiLower(a.address)).second) out.push_back(a.address);
  return out;
}

Composed composeMessage(const Message& m, DateTime now, int utcOffsetMinutes) {
  Composed c;
  c.result = checkMessage(m);
  if (!c.result) return c;
  for (auto [text, what] : {std::pair{&m.subject, "Předmět"}, std::pair{&m.body, "Text"},
                            std::pair{&m.from.name, "Jméno odesílatele"}}) {
    if (!isUtf8(*text)) {
      c.result = Result::failure(std::string(what) + " e-mailu není v kódování UTF-8");
      return c;
    }
  }
  // Names of hidden recipients are not checked, because they are never written into the message.
  for (const auto* list : {&m.to, &m.cc})
    for (const auto& a : *list)
      if (!isUtf8(a.name)) {
        c.result = Result::failure("Jméno adresáta " + a.address + " není v kódování UTF-8");
        return c;
      }
  if (now.isEmpty()) {
    c.result = Result::failure("E-mail nelze sestavit bez data odeslání");
    return c;
  }

  // All attachments are read before the first header is written, so a failure returns with no
  // partial message. contents[i] belongs to attachments[i].
  std::vector<std::string> contents(m.attachments.size());
  for (std::size_t i = 0; i < m.attachments.size(); ++i) {
    if (!isUtf8(m.attachments[i].filename().string())) {
      c.result = Result::failure("Název přílohy e-mailu není v kódování UTF-8: " + m.attachments[i].string());
      return c;
    }
    if (auto r = readFile(m.attachments[i], contents[i]); !r) {
      c.result = r;
      return c;
    }
  }

  // Neither base64 nor quoted-printable output ever contains "=_", so no
  // part can hold a line that looks like this boundary.
  const std::string boundary = "=_obratin_" + randomHex(12);
  // checkMessage has already ensured that the address holds an at sign with a domain after it.
  std::string domain = m.from.address.substr(m.from.address.rfind('@') + 1);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", now.date().year(), now.date().month(),
                now.date().day(), now.hour(), now.minute(), now.second());

  std::string& out = c.data;
  out += "Date: " + rfc5322Date(now, utcOffsetMinutes) + "\r\n";
  out += addressHeader("From", {m.from});
  // Without To addresses an empty group stands in their place, so the header is present and names
  // nobody.
  if (!m.to.empty())
    out += addressHeader("To", m.to);
  else
    out += "To: undisclosed-recipients:;\r\n";
  if (!m.cc.empty()) out += addressHeader("Cc", m.cc);
  out += textHeader("Subject", m.subject);
  // The time stamp and 16 random digits keep identifiers apart even for messages composed within
  // one second.
  out += "Message-ID: <" + std::string(stamp) + "." + randomHex(8) + "@" + domain + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
  out += "\r\n";

  out += "--" + boundary + "\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: quoted-printable\r\n";
  out += "\r\n";
  out += quotedPrintable(m.body);

  for (std::size_t i = 0; i < m.attachments.size(); ++i)
    appendAttachmentPart(out, boundary, m.attachments[i], contents[i]);
  // The two hyphens after the boundary mark the end of the last part.
  out += "--" + boundary + "--\r\n";
  c.result = Result::success();
  return c;
}

// Uses the offset that this machine's time zone has at the given moment, not at the time of the
// call.
Composed composeMessage(const Message& m, DateTime now) { return composeMessage(m, now, localOffsetMinutes(now)); }

Result send(const ServerSettings& server, const Message& message, const Clock& clock) {
  std::string host(text::trim(server.host));
  if (!plausibleHost(host)) return Result::failure("Neplatný název serveru pro odesílání pošty: \"" + stripLineBreaks(host) + "\"");
  int port = effectivePort(server);
  // effectivePort never returns less than 1, so only the upper bound needs a test.
  if (port > 65535) return Result::failure("Neplatné číslo portu serveru pro odesílání pošty: " + std::to_string(port));

  DateTime now = clock.now();
  Composed composed = composeMessage(message, now);
  if (!composed.result) return composed.result;

  initCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return Result::failure(std::string(kSendFailed) + "knihovnu pro odesílání nelze spustit");

  // In a URL the colons of an IPv6 address would be taken for the start of the port, so a bare one
  // gets its brackets here.
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  // With Tls the connection is encrypted from its start, which the smtps scheme selects. StartTls
  // begins as plain smtp and is raised by the CURLOPT_USE_SSL option below.
  std::string url = std::string(server.security == Security::Tls ? "smtps://" : "smtp://") + host + ":" +
                    std::to_string(port);
  std::string from = "<" + message.from.address + ">";
  curl_slist* rcpt = nullptr;
  // libcurl copies each string into the list, so the temporary may go at once.
  for (const auto& r : envelopeRecipients(message)) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());

  // Starts out empty, so that after a failure it shows whether libcurl wrote a text of its own.
  char errbuf[CURL_ERROR_SIZE] = {0};
  Upload upload{&composed.data};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(composed.data.size()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that stops answering ends the send instead of hanging the screen.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Together with the limit above: less than one byte a second for 120 seconds ends the transfer.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);
  // CURLUSESSL_ALL makes the transfer fail when the server does not offer encryption, so nothing
  // continues in the clear.
  curl_easy_setopt(curl, CURLOPT_USE_SSL,
                   static_cast<long>(server.security == Security::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  // Without a user name no login is set up, and the password is then left unused.
  if (!server.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.c_str());
  }

  CURLcode code = curl_easy_perform(curl);
  // libcurl does not copy the recipient list, so it may be freed only after the transfer has
  // ended.
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK) {
    // The buffer usually says more than the general text for the code, so it is preferred when
    // filled.
    std::string why = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code));
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    return Result::failure(kSendFailed + why);
  }
  return Result::success();
}

}  // namespace obr::mail

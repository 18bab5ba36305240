/*
 * Reads a dBase file into one string and gives out records and fields as views into it, so a Dbf
 * must outlive what is taken from it. The header's field descriptors supply the offsets with which
 * raw() cuts a field out of a record; trim, cents and money then turn stored text into values and
 * back. CodePage converts whole texts between CP1250 and UTF-8, and writeAside puts a finished
 * file in place. Failure to open, write, flush or rename is thrown as runtime_error.
 */
#pragma once
// What the plain references of the benchmarks share: a dBase table read
// whole into memory and its fields found by name, the code-page conversion
// of the tables' texts, a file written aside, flushed and renamed into
// place, and a wall clock. Plain C and C++ only: nothing of the project.

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace obr::bench::plain {

// Seconds on a steady clock: only the difference of two calls means anything.
inline double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each byte goes through uint8_t first, since a plain char above 0x7F may be negative and would
// smear ones over the higher bytes. Bytes 10 27 00 00 in hex give 10 000.
inline std::uint32_t le32(const char* p) {
  return static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8 |
         static_cast<std::uint8_t>(p[2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24;
}
inline std::uint16_t le16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8);
}
inline void putLe32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i));
}

inline std::string readAll(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot read " + path);
  std::fseek(f, 0, SEEK_END);
  std::string out(static_cast<std::size_t>(std::ftell(f)), '\0');
  std::fseek(f, 0, SEEK_SET);
  const std::size_t got = std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  // Cut to what was really read, so a short read leaves no zero bytes at the end.
  out.resize(got);
  return out;
}

// A dBase table read whole: its records and where each field lies in one.
struct Dbf {
  struct Field {
    char type = 'C';
    int offset = 0, width = 0, decimals = 0;
  };
  // Takes the row count from byte 4 and the header and record lengths from bytes 8 and 10, then
  // walks the 32-byte descriptors until the 0x0D that ends them. Names are stored in lower case,
  // so lookups must use lower case too.
  explicit Dbf(const std::string& path) : bytes(readAll(path)) {
    count = le32(bytes.data() + 4);
    headerLength = le16(bytes.data() + 8);
    recordLength = le16(bytes.data() + 10);
    // Byte 0 of a record is its deletion mark, so fields begin at 1: widths of 10 and 5 give
    // offsets 1 and 11.
    int offset = 1;
    for (std::size_t at = 32; at + 32 <= headerLength && bytes[at] != 0x0D; at += 32) {
      std::string name(bytes.data() + at, strnlen(bytes.data() + at, 11));
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      Field f{bytes[at + 11], offset, static_cast<std::uint8_t>(bytes[at + 16]), static_cast<std::uint8_t>(bytes[at + 17])};
      fields.emplace(name, f);
      order.push_back(name);
      offset += f.width;
    }
  }
  // The index is widened before multiplying, so large tables do not overflow 32 bits.
  const char* record(std::uint32_t i) const { return bytes.data() + headerLength + std::size_t(i) * recordLength; }
  bool deleted(std::uint32_t i) const { return record(i)[0] == '*'; }
  // An unknown name throws std::out_of_range.
  const Field& field(const std::string& name) const { return fields.at(name); }
  std::string_view raw(std::uint32_t i, const Field& f) const { return {record(i) + f.offset, std::size_t(f.width)}; }

  std::string bytes;
  std::uint32_t count = 0;
  std::uint16_t headerLength = 0, recordLength = 0;
  std::unordered_map<std::string, Field> fields;
  std::vector<std::string> order;
};

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
inline std::string_view trimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A stored number in hundredths (the fields of amounts have two decimals).
inline long long cents(std::string_view raw) {
  raw = trim(raw);
  long long v = 0;
  bool negative = false, point = false;
  int after = 0;
  for (char c : raw) {
    if (c == '-') negative = true;
    else if (c == '.') point = true;
    else if (c >= '0' && c <= '9') {
      // Further decimals are dropped, not rounded: 12.345 gives 1234. Missing ones are filled up
      // below, so 12.5 gives 1250, and a blank field gives 0.
      if (point && after == 2) break;
      v = v * 10 + (c - '0');
      if (point) ++after;
    }
  }
  while (after < 2) v *= 10, ++after;
  return negative ? -v : v;
}
inline std::string money(long long c) {
  char out[32];
  // The sign is printed apart because the whole part may be zero: -50 becomes -0.50.
  const long long a = c < 0 ? -c : c;
  std::snprintf(out, sizeof out, "%s%lld.%02lld", c < 0 ? "-" : "", a / 100, a % 100);
  return out;
}

// The tables' code page and UTF-8, both ways, by tables iconv fills once.
class CodePage {
 public:
  CodePage() : reverse_(0x10000, -1) {
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    for (int b = 0; b < 256; ++b) {
      char in = static_cast<char>(b), out[8];
      char* from = &in;
      char* to = out;
      std::size_t left = 1, room = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // A byte the code page does not define keeps an empty text, so appendUtf8 leaves it out.
      if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) continue;
      utf8_[b].assign(out, static_cast<std::size_t>(to - out));
      const std::string_view u = utf8_[b];
      std::size_t at = 0;
      const std::uint32_t code = decode(u, at);
      if (code < reverse_.size()) reverse_[code] = b;
    }
    iconv_close(cd);
  }
  void appendUtf8(std::string& out, std::string_view s) const {
    for (char c : s) out += utf8_[static_cast<std::uint8_t>(c)];
  }
  // Writes one byte for each character decoded, a question mark where the code page has none.
  void appendCodePage(std::string& out, std::string_view s) const {
    for (std::size_t at = 0; at < s.size();) {
      const std::uint32_t code = decode(s, at);
      out += code < reverse_.size() && reverse_[code] >= 0 ? static_cast<char>(reverse_[code]) : '?';
    }
  }
  std::string toUtf8(std::string_view s) const {
    std::string out;
    appendUtf8(out, s);
    return out;
  }
  std::string fromUtf8(std::string_view s) const {
    std::string out;
    appendCodePage(out, s);
    return out;
  }

 private:
  // Reads one character and moves `at` past it. The lead byte tells how many bytes follow, each
  // adding six bits: C4 8D gives 4 shifted by six plus 0x0D, which is 0x10D.
  static std::uint32_t decode(std::string_view s, std::size_t& at) {
    const auto c = static_cast<std::uint8_t>(s[at++]);
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    std::uint32_t code = more == 3 ? c & 0x07 : more == 2 ? c & 0x0F : more == 1 ? c & 0x1F : c;
    for (; more > 0 && at < s.size(); --more) code = code << 6 | (static_cast<std::uint8_t>(s[at++]) & 0x3F);
    return code;
  }
  std::string utf8_[256];
  std::vector<int> reverse_;
};

// The bytes written into a new file beside `target`, flushed, then renamed over it.
inline void writeAside(const std::string& target, std::string_view bytes) {
  // Beside the target, so that the rename stays within one file system and replaces the file in
  // one step.
  const std::string tmp = target + ".plain.tmp";
  // O_EXCL makes a leftover temporary file an error instead of writing over it.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) throw std::runtime_error("open " + tmp);
  // write may take fewer bytes than asked, so the rest is offered again.
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) throw std::runtime_error("write " + tmp);
    at += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so the final name does not come to stand for contents still
  // unwritten.
  if (::fdatasync(fd) != 0 || ::close(fd) != 0) throw std::runtime_error("flush " + tmp);
  if (std::rename(tmp.c_str(), target.c_str()) != 0) throw std::runtime_error("rename " + tmp);
}

}  // namespace obr::bench::plain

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

inline double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A dBase table read whole: its records and where each field lies in one.
struct Dbf {
  struct Field {
    char type = 'C';
    int offset = 0, width = 0, decimals = 0;
  };
  explicit Dbf(const std::string& path) : bytes(readAll(path)) {
    count = le32(bytes.data() + 4);
    headerLength = le16(bytes.data() + 8);
    recordLength = le16(bytes.data() + 10);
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
  const char* record(std::uint32_t i) const { return bytes.data() + headerLength + std::size_t(i) * recordLength; }
  bool deleted(std::uint32_t i) const { return record(i)[0] == '*'; }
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
  const long long a = c < 0 ? -c : c;
  std::snprintf(out, sizeof out, "%s%lld.%02lld", c < 0 ? "-" : "", a / 100, a % 100);
  return out;
}

// The tables' code page and UTF-8, both ways.
class CodePage {
 public:
  CodePage() : in_(iconv_open("UTF-8", "CP1250")), out_(iconv_open("CP1250", "UTF-8")) {}
  ~CodePage() {
    iconv_close(in_);
    iconv_close(out_);
  }
  std::string toUtf8(std::string_view s) const { return convert(in_, s); }
  std::string fromUtf8(std::string_view s) const { return convert(out_, s); }

 private:
  static std::string convert(iconv_t cd, std::string_view s) {
    std::string out(s.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(s.data());
    std::size_t left = s.size(), room = out.size();
    char* to = out.data();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &left, &to, &room) == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv");
    out.resize(out.size() - room);
    return out;
  }
  iconv_t in_, out_;
};

// The bytes written into a new file beside `target`, flushed, then renamed over it.
inline void writeAside(const std::string& target, std::string_view bytes) {
  const std::string tmp = target + ".plain.tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) throw std::runtime_error("open " + tmp);
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) throw std::runtime_error("write " + tmp);
    at += static_cast<std::size_t>(n);
  }
  if (::fdatasync(fd) != 0 || ::close(fd) != 0) throw std::runtime_error("flush " + tmp);
  if (std::rename(tmp.c_str(), target.c_str()) != 0) throw std::runtime_error("rename " + tmp);
}

}  // namespace obr::bench::plain

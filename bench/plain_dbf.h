#pragma once
// The plain references the benchmarks measure the engine against: a table
// file read and written with nothing but POSIX calls and byte arithmetic,
// its header and field descriptors taken apart by hand, numbers parsed into
// whole hundredths. What a reference computes is checked against what the
// project gives, so that both do the same work.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace obr::bench::plain {

inline double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

struct DbfField {
  std::string name;  // upper case, as the descriptor holds it
  char type = 'C';
  std::size_t offset = 0, width = 0;
};

// A table file's layout from its header.
struct DbfLayout {
  std::uint32_t count = 0;
  std::size_t headerLen = 0, recordLen = 0;
  std::vector<DbfField> fields;

  const DbfField& field(std::string_view name) const {
    for (const DbfField& f : fields)
      if (f.name.size() == name.size() && strncasecmp(f.name.data(), name.data(), name.size()) == 0) return f;
    std::abort();
  }
};

inline std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline DbfLayout readLayout(int fd) {
  unsigned char head[32];
  if (::pread(fd, head, 32, 0) != 32) std::abort();
  DbfLayout l;
  l.count = le32(head + 4);
  l.headerLen = head[8] | (head[9] << 8);
  l.recordLen = head[10] | (head[11] << 8);
  std::vector<unsigned char> desc(l.headerLen - 32);
  if (::pread(fd, desc.data(), desc.size(), 32) != static_cast<ssize_t>(desc.size())) std::abort();
  std::size_t offset = 1;
  for (std::size_t at = 0; at + 32 <= desc.size() && desc[at] != 0x0D; at += 32) {
    DbfField f;
    f.name.assign(reinterpret_cast<const char*>(&desc[at]), strnlen(reinterpret_cast<const char*>(&desc[at]), 11));
    f.type = static_cast<char>(desc[at + 11]);
    f.width = desc[at + 16];
    f.offset = offset;
    offset += f.width;
    l.fields.push_back(f);
  }
  return l;
}

// A numeric field as whole hundredths (its stored digits, sign and point).
inline long long hundredths(const char* p, std::size_t width) {
  long long v = 0;
  int places = -1;
  bool negative = false;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = p[i];
    if (c >= '0' && c <= '9') {
      if (places >= 2) continue;
      v = v * 10 + (c - '0');
      if (places >= 0) ++places;
    } else if (c == '.') {
      places = 0;
    } else if (c == '-') {
      negative = true;
    }
  }
  for (int p2 = places < 0 ? 0 : places; p2 < 2; ++p2) v *= 10;
  return negative ? -v : v;
}

// Calls fn(record) for every record of the file, read a megabyte at a time.
template <typename Fn>
void eachRecord(int fd, const DbfLayout& l, Fn&& fn) {
  const std::size_t per = std::max<std::size_t>(1, (1u << 20) / l.recordLen);
  std::vector<char> buf(per * l.recordLen);
  for (std::uint32_t r = 0; r < l.count;) {
    const std::size_t n = std::min<std::size_t>(per, l.count - r);
    const std::size_t bytes = n * l.recordLen;
    if (::pread(fd, buf.data(), bytes, static_cast<off_t>(l.headerLen + r * l.recordLen)) !=
        static_cast<ssize_t>(bytes))
      std::abort();
    for (std::size_t i = 0; i < n; ++i) fn(buf.data() + i * l.recordLen);
    r += static_cast<std::uint32_t>(n);
  }
}

}  // namespace obr::bench::plain

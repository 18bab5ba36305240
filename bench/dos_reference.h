#pragma once
// The plain pass the export for the MS-DOS edition is measured against: the
// same work in plain C++ over the same files. It marks the code pages of the
// firm's and the MS-DOS tables, walks the journal for documents too long for
// the MS-DOS `doklad`, gathers the issued invoices' blocks by link key, then
// for each table streams the firm's records, copies every field of the same
// name (texts through a byte table from Windows-1250 into code page 895, the
// other fields as stored) with the export's own additions, writes the new
// table aside under the MS-DOS table's own header, flushes it and renames it
// into place; the address book last, rows without a name left out.
//
// It handles the layouts of the benchmark's firm: the MS-DOS tables have the
// firm's fields (memo fields aside), so a numeric field goes across as its
// stored bytes. Anything else it does not know it refuses (an exception).

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/text.h"

namespace obr::bench::dosref {

namespace fs = std::filesystem;

struct Field {
  std::string name;  // upper case
  char type = 'C';
  int offset = 0, width = 0, decimals = 0;
  bool system = false;
};

struct Layout {
  std::string header;  // the whole header, terminator and what follows it included
  int recordLength = 0;
  std::uint32_t count = 0;
  std::vector<Field> fields;
  const Field* find(std::string_view upperName) const {
    for (const Field& f : fields)
      if (f.name == upperName) return &f;
    return nullptr;
  }
};

inline std::uint32_t le16(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8;
}
inline std::uint32_t le32(const char* p) { return le16(p) | le16(p + 2) << 16; }

inline std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

inline Layout readLayout(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + file.string());
  char start[32];
  if (std::fread(start, 1, 32, f) != 32) throw std::runtime_error("short header " + file.string());
  Layout l;
  const std::uint32_t length = le16(start + 8);
  l.recordLength = static_cast<int>(le16(start + 10));
  l.count = le32(start + 4);
  l.header.assign(start, 32);
  l.header.resize(length);
  if (std::fread(l.header.data() + 32, 1, length - 32, f) != length - 32) throw std::runtime_error("short header");
  std::fclose(f);
  int offset = 1;
  for (std::size_t at = 32; at + 32 <= length && l.header[at] != '\x0D'; at += 32) {
    const char* d = l.header.data() + at;
    Field fd;
    fd.name = upperAscii(std::string(d, strnlen(d, 11)));
    fd.type = d[11];
    fd.offset = offset;
    fd.width = static_cast<unsigned char>(d[16]);
    fd.decimals = static_cast<unsigned char>(d[17]);
    fd.system = (static_cast<unsigned char>(d[18]) & 0x01) != 0;
    offset += fd.width;
    l.fields.push_back(fd);
  }
  return l;
}

// Windows-1250 into code page 895, byte by byte, as the engine converts a
// text read from one table and written into the other (a NUL read as a space).
inline std::array<char, 256> codePageMap() {
  std::array<char, 256> map{};
  for (int b = 0; b < 256; ++b) {
    const std::string utf8 = text::toUtf8(std::string(1, static_cast<char>(b)), text::CodePage::Windows1250);
    const std::string out = text::fromUtf8(utf8, text::CodePage::Kamenicky895);
    if (out.size() != 1) throw std::runtime_error("not one byte");
    map[static_cast<std::size_t>(b)] = out[0];
  }
  map[0] = ' ';
  return map;
}

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  return s;
}
inline std::string_view trimmedRight(std::string_view s) {
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Sequential reading of a table's records through a large buffer.
class Records {
 public:
  explicit Records(const fs::path& file) : layout_(readLayout(file)), f_(std::fopen(file.c_str(), "rb")) {
    if (!f_) throw std::runtime_error("cannot open " + file.string());
    std::fseek(f_, static_cast<long>(layout_.header.size()), SEEK_SET);
    buffer_.resize(static_cast<std::size_t>(layout_.recordLength) * kPerRead);
  }
  ~Records() { std::fclose(f_); }
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;
  const Layout& layout() const { return layout_; }
  // The next live record, or null at the end.
  const char* next() {
    for (;;) {
      if (at_ == have_) {
        if (read_ >= layout_.count) return nullptr;
        const std::size_t want = std::min<std::size_t>(kPerRead, layout_.count - read_);
        have_ = std::fread(buffer_.data(), static_cast<std::size_t>(layout_.recordLength), want, f_);
        if (have_ == 0) return nullptr;
        read_ += static_cast<std::uint32_t>(have_);
        at_ = 0;
      }
      const char* r = buffer_.data() + at_++ * static_cast<std::size_t>(layout_.recordLength);
      if (r[0] != '*') return r;
    }
  }

 private:
  static constexpr std::size_t kPerRead = 4096;
  Layout layout_;
  std::FILE* f_;
  std::vector<char> buffer_;
  std::size_t at_ = 0, have_ = 0;
  std::uint32_t read_ = 0;
};

inline void markCodePage(const fs::path& file, char mark) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 || ::pwrite(fd, &mark, 1, 29) != 1) throw std::runtime_error("cannot mark " + file.string());
  ::close(fd);
}

// A blank record of a layout, as a new row of the engine starts.
inline std::string blankRecord(const Layout& l) {
  std::string r(static_cast<std::size_t>(l.recordLength), ' ');
  for (const Field& f : l.fields) {
    char* p = r.data() + f.offset;
    switch (f.type) {
      case 'N':
      case 'F': {
        std::string zero = f.decimals ? "0." + std::string(static_cast<std::size_t>(f.decimals), '0') : "0";
        std::memcpy(p + f.width - static_cast<int>(zero.size()), zero.data(), zero.size());
        break;
      }
      case 'L': *p = 'F'; break;
      case 'I': case 'Y': case 'T': case 'B': case '0': std::memset(p, 0, static_cast<std::size_t>(f.width)); break;
      default: break;
    }
  }
  return r;
}

class Export {
 public:
  Export(int year, int month, int day) : map_(codePageMap()) {
    date_[0] = static_cast<char>(year - 1900);
    date_[1] = static_cast<char>(month);
    date_[2] = static_cast<char>(day);
  }

  // `tables`: the firm's table and the MS-DOS table it replaces, in the
  // export's order; `book`: the address books, this installation's and the
  // MS-DOS one's. Returns the rows written.
  std::uint64_t run(const std::vector<std::pair<fs::path, fs::path>>& tables, const std::pair<fs::path, fs::path>& book) {
    for (const auto& [own, dos] : tables) markCodePage(own, '\xC8');
    for (const auto& [own, dos] : tables) markCodePage(dos, '\x68');
    const fs::path* journal = nullptr;
    const fs::path* issued = nullptr;
    const fs::path* dosJournal = nullptr;
    for (const auto& [own, dos] : tables) {
      const std::string name = upperAscii(own.stem().string());
      if (name == "DENIK") journal = &own, dosJournal = &dos;
      if (name == "ODFA") issued = &own;
    }
    if (!journal || !issued) throw std::runtime_error("no journal or book");
    tooLong_ = journalTooLong(*journal, *dosJournal);
    gatherBlocks(*issued);
    std::uint64_t rows = 0;
    for (const auto& [own, dos] : tables) rows += copy(own, dos, upperAscii(own.stem().string()));
    markCodePage(book.second, '\x68');
    rows += copy(book.first, book.second, "ADRETE");
    return rows;
  }
  int tooLong() const { return tooLong_; }

 private:
  std::string_view raw(const Layout& l, const char* r, std::string_view name) const {
    const Field* f = l.find(name);
    return f ? std::string_view(r + f->offset, static_cast<std::size_t>(f->width)) : std::string_view();
  }

  int journalTooLong(const fs::path& journal, const fs::path& dos) {
    const Layout target = readLayout(dos);
    const Field* doklad = target.find("DOKLAD");
    if (!doklad) return 0;
    Records in(journal);
    int n = 0;
    while (const char* r = in.next()) {
      const std::string_view kind = trimmedRight(raw(in.layout(), r, "DRUHDOK"));
      const std::string_view number = trimmedRight(raw(in.layout(), r, "CISDOKL"));
      const std::size_t whole = std::max<std::size_t>(kind.size(), 2) + number.size();
      if (whole > static_cast<std::size_t>(doklad->width)) ++n;
    }
    return n;
  }

  void gatherBlocks(const fs::path& issued) {
    Records in(issued);
    while (const char* r = in.next()) {
      const std::string_view key = trimmed(raw(in.layout(), r, "VAZKLI"));
      if (!key.empty()) blocks_.emplace(std::string(key), std::string(trimmed(raw(in.layout(), r, "BLOK"))));
    }
  }

  // Bytes of the firm's code page into a field of the MS-DOS table, cut or
  // filled with spaces to its width.
  void putText(const Field& f, char* out, std::string_view bytes) const {
    const std::size_t w = static_cast<std::size_t>(f.width);
    const std::size_t n = std::min(w, bytes.size());
    for (std::size_t i = 0; i < n; ++i) out[f.offset + static_cast<int>(i)] = map_[static_cast<unsigned char>(bytes[i])];
    std::memset(out + f.offset + n, ' ', w - n);
  }

  void putSame(const Field& to, const Field& from, const char* in, char* out) const {
    if (to.type != from.type) throw std::runtime_error("a field of another type: " + to.name);
    if (to.type == 'C') {
      putText(to, out, std::string_view(in + from.offset, static_cast<std::size_t>(from.width)));
    } else if (to.type == 'L') {
      const char c = in[from.offset];
      out[to.offset] = c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 'T' : 'F';
    } else {
      if (to.width != from.width || to.decimals != from.decimals) throw std::runtime_error("another width: " + to.name);
      std::memcpy(out + to.offset, in + from.offset, static_cast<std::size_t>(to.width));
    }
  }

  std::uint64_t copy(const fs::path& own, const fs::path& dos, const std::string& table) {
    Records in(own);
    const Layout& src = in.layout();
    const Layout target = readLayout(dos);
    struct Pair {
      const Field* to;
      const Field* from;
    };
    std::vector<Pair> pairs;
    for (const Field& f : target.fields) {
      if (f.system || f.name == "RECID") continue;
      const Field* s = src.find(f.name);
      if (!s || s->system || s->type == 'M' || s->type == 'G') continue;
      pairs.push_back({&f, s});
    }
    auto field = [&](const char* name) { return target.find(name); };
    const Field *doklad = field("DOKLAD"), *blok = field("BLOK"), *datpln = field("DATPLN"), *datum = field("DATUM"),
                *forma = field("FORMA"), *textField = field("TEXT");
    if (table == "CENIK" && in.layout().count > 0) throw std::runtime_error("a price list is not handled");

    const fs::path aside = dos.parent_path() / ("." + dos.filename().string() + ".reference.tmp");
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot write aside " + aside.string());
    std::string header = target.header;
    if (::write(fd, header.data(), header.size()) != static_cast<ssize_t>(header.size())) throw std::runtime_error("write");
    const std::string blankRow = blankRecord(target);
    const std::size_t length = blankRow.size();
    std::string out;
    out.reserve(length * 4096);
    std::uint32_t rows = 0;
    auto flushOut = [&] {
      if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) throw std::runtime_error("write");
      out.clear();
    };
    while (const char* r = in.next()) {
      if (table == "ADRETE" && trimmed(raw(src, r, "FIRMA")).empty()) continue;
      out.append(blankRow);
      char* o = out.data() + out.size() - length;
      for (const Pair& p : pairs) putSame(*p.to, *p.from, r, o);
      if (table == "DENIK" && doklad) {
        std::string whole(raw(src, r, "DRUHDOK").substr(0, 2));
        whole.resize(2, ' ');
        whole += raw(src, r, "CISDOKL");
        putText(*doklad, o, whole);
      } else if (table == "BLOKY" && blok) {
        putText(*blok, o, trimmed(raw(src, r, "BLOK")));
      } else if (table == "FAKTURY") {
        if (datpln && src.find("DATUM")) std::memcpy(o + datpln->offset, raw(src, r, "DATUM").data(), 8);
        if (datum && src.find("DATVY")) std::memcpy(o + datum->offset, raw(src, r, "DATVY").data(), 8);
        if (forma && src.find("FORMAU")) putText(*forma, o, raw(src, r, "FORMAU"));
        if (blok) {
          const auto it = blocks_.find(std::string(trimmed(raw(src, r, "VAZKLI"))));
          if (it != blocks_.end()) putText(*blok, o, it->second);
        }
      } else if (table == "FAKTURY2" && textField) {
        std::string whole(raw(src, r, "TEXT").substr(0, 66));
        whole.resize(66, ' ');
        whole += raw(src, r, "MJ");
        putText(*textField, o, whole);
      }
      ++rows;
      if (out.size() + length > out.capacity()) flushOut();
    }
    out.push_back('\x1A');
    flushOut();
    char start[8];
    std::memcpy(start, header.data(), 8);
    std::memcpy(start + 1, date_, 3);
    for (int i = 0; i < 4; ++i) start[4 + i] = static_cast<char>(rows >> (8 * i) & 0xFF);
    if (::pwrite(fd, start, 8, 0) != 8 || ::fsync(fd) != 0 || ::close(fd) != 0) throw std::runtime_error("flush");
    if (::rename(aside.c_str(), dos.c_str()) != 0) throw std::runtime_error("rename");
    return rows;
  }

  std::array<char, 256> map_;
  char date_[3];
  int tooLong_ = 0;
  std::unordered_map<std::string, std::string> blocks_;
};

}  // namespace obr::bench::dosref

/*
 * Writes the steps of a table to a small log file and reads them back as a chain from one table
 * state to another. encodeChange and decodeChanges define the byte form, chainOf links decoded
 * entries by their states, and ChangeLog does the file work around them. Each entry carries its
 * length and a check sum, so reading stops at the first one that is not whole. File errors thrown
 * as DbError end here: the log is then simply not written or read as empty.
 */
#include "runtime/db/change_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "runtime/db/error.h"

namespace obr::db {

namespace {

constexpr char kMagic[4] = {'O', 'B', 'R', 'C'};

// 64-bit FNV-1a. The bytes are taken as unsigned, so the sum does not depend on whether char is
// signed.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// Lowest byte first, whatever the machine's own order: 258 in 4 bytes is 2, 1, 0, 0.
void put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Takes 44 bytes; the order and widths must match Reader::state.
void putState(std::string& out, const TableState& s) {
  put(out, s.fileId, 8);
  put(out, s.generation, 8);
  put(out, s.count, 4);
  put(out, s.stamp.size, 8);
  put(out, static_cast<std::uint64_t>(s.stamp.modifiedNs), 8);
  put(out, static_cast<std::uint64_t>(s.stamp.changedNs), 8);
}

// Once a read would pass the end, ok stays false and every later num gives 0, so a caller can read
// several fields and test ok once afterwards.
struct Reader {
  std::string_view b;
  std::size_t at = 0;
  bool ok = true;
  std::uint64_t num(int bytes) {
    if (!ok || b.size() - at < static_cast<std::size_t>(bytes)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    at += static_cast<std::size_t>(bytes);
    return v;
  }
  TableState state() {
    TableState s;
    s.fileId = num(8);
    s.generation = num(8);
    s.count = static_cast<std::uint32_t>(num(4));
    s.stamp.size = num(8);
    s.stamp.modifiedNs = static_cast<std::int64_t>(num(8));
    s.stamp.changedNs = static_cast<std::int64_t>(num(8));
    return s;
  }
};

}  // namespace

std::filesystem::path changeLogPathFor(const std::filesystem::path& table) {
  std::string name = table.filename().string();
  name.insert(name.begin(), '.');
  name.append(".chg");
  return table.parent_path() / name;
}

// The shortest name that passes has one character between the dots, as in ".a.chg".
bool isChangeLogFile(std::string_view n) {
  return n.size() > 5 && n.front() == '.' && n.substr(n.size() - 4) == ".chg";
}

// magic, length of the whole entry, the two states, the rows (number,
// image length, image), the check sum of everything before it.
std::string encodeChange(const LoggedChange& c) {
  std::string out(kMagic, sizeof kMagic);
  put(out, 0, 4);
  putState(out, c.from);
  putState(out, c.to);
  put(out, c.rows.size(), 4);
  for (const auto& [recno, image] : c.rows) {
    put(out, recno, 4);
    put(out, image.size(), 4);
    out += image;
  }
  const std::uint64_t length = out.size() + 8;
  // The length is known only now and replaces the four zeros put in above. This must come before
  // the check sum, which covers it; an entry without rows is 108 bytes long.
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  put(out, fnv1a(out), 8);
  return out;
}

std::vector<LoggedChange> decodeChanges(std::string_view bytes) {
  std::vector<LoggedChange> out;
  std::size_t at = 0;
  // 16 bytes are the magic, the length and the check sum, the least that the reads below need.
  while (bytes.size() - at >= 16) {
    if (std::memcmp(bytes.data() + at, kMagic, sizeof kMagic) != 0) break;
    Reader head{bytes.substr(at + 4, 4)};
    const std::uint64_t length = head.num(4);
    // A length below 16 would leave no room for the check sum, and one beyond the remaining bytes
    // means a torn entry.
    if (length < 16 || length > bytes.size() - at) break;
    const std::string_view entry = bytes.substr(at, static_cast<std::size_t>(length));
    Reader sum{entry.substr(entry.size() - 8)};
    if (sum.num(8) != fnv1a(entry.substr(0, entry.size() - 8))) break;
    Reader r{entry.substr(0, entry.size() - 8), 8};
    LoggedChange c;
    c.from = r.state();
    c.to = r.state();
    const std::uint64_t rows = r.num(4);
    for (std::uint64_t i = 0; r.ok && i < rows; ++i) {
      const auto recno = static_cast<std::uint32_t>(r.num(4));
      const std::uint64_t n = r.num(4);
      if (!r.ok || r.b.size() - r.at < n) {
        r.ok = false;
        break;
      }
      c.rows.emplace_back(recno, std::string(r.b.substr(r.at, static_cast<std::size_t>(n))));
      r.at += static_cast<std::size_t>(n);
    }
    // Bytes left over after the last row spoil the entry as much as missing ones do.
    if (!r.ok || r.at != r.b.size()) break;
    out.push_back(std::move(c));
    at += static_cast<std::size_t>(length);
  }
  return out;
}

std::optional<std::vector<const LoggedChange*>> chainOf(const std::vector<LoggedChange>& log, const TableState& from,
                                                        const TableState& to) {
  // The pointers lead into the caller's log, which must outlive the chain and stay unchanged.
  // Where two entries start from the same state, the later one is taken.
  std::vector<const LoggedChange*> chain;
  TableState at = from;
  // Every step moves the stamp, so a chain never uses an entry twice: as
  // many steps as entries at most.
  while (!(at == to)) {
    if (chain.size() >= log.size()) return std::nullopt;
    const LoggedChange* next = nullptr;
    for (const LoggedChange& c : log)
      if (c.from == at) next = &c;
    if (!next) return std::nullopt;
    chain.push_back(next);
    at = next->to;
  }
  return chain;
}

bool ChangeLog::open(bool forWriting) {
  // A file opened for reading only does not serve a writer and is opened again below.
  if (file_.isOpen() && (writable_ || !forWriting)) return true;
  if (forWriting && failed_) return false;
  // Creates the file if a writer needs it, and finds out without an exception whether it can be
  // opened; the descriptor itself is not kept.
  const int fd = ::open(path_.c_str(), forWriting ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC), 0666);
  if (fd < 0) {
    if (forWriting) failed_ = true;
    return false;
  }
  ::close(fd);
  try {
    file_ = OsFile::open(path_, forWriting ? OsFile::Mode::ReadWrite : OsFile::Mode::ReadOnly);
  } catch (const DbError&) {
    if (forWriting) failed_ = true;
    return false;
  }
  writable_ = !file_.readOnly();
  if (forWriting && !writable_) failed_ = true;
  return writable_ || !forWriting;
}

void ChangeLog::append(const LoggedChange& change) {
  try {
    if (!open(true)) return;
    // Another opening that made the file anew (or removed it) leaves this
    // one writing where nobody reads: it is opened again.
    std::uint64_t end = 0;
    if (end_) {
      end = *end_;
    } else if (!file_.linked(&end)) {
      file_ = OsFile();
      if (!open(true)) return;
      end = file_.size();
    }
    end_.reset();  // in doubt should the write fail
    const std::string bytes = encodeChange(change);
    // With the end at 16300, an entry of 108 bytes would reach 16408, past 16384, so the log is
    // emptied and the entry goes to its start.
    if (end + bytes.size() > kRestartAt) {
      file_.truncate(0);
      end = 0;
    }
    file_.writeAt(end, bytes.data(), bytes.size());
    end_ = end + bytes.size();
  } catch (const DbError&) {
  }
}

void ChangeLog::restart() {
  end_.reset();
  std::error_code ec;
  // Without this, open(true) would create an empty log where there was none.
  if (!std::filesystem::exists(path_, ec) && !file_.isOpen()) return;
  try {
    // A handle to a file no longer at the path would empty the wrong one.
    if (file_.isOpen() && !file_.isAt(path_)) file_ = OsFile();
    if (open(true)) {
      file_.truncate(0);
      end_ = 0;
      return;
    }
  } catch (const DbError&) {
  }
  // A log this opening may not write (another user's file) goes as a whole.
  file_ = OsFile();
  std::filesystem::remove(path_, ec);
}

std::vector<LoggedChange> ChangeLog::read() {
  try {
    if (!open(false)) return {};
    if (!file_.isAt(path_)) {
      file_ = OsFile();
      if (!open(false)) return {};
    }
    const std::uint64_t size = file_.size();
    // Reads at most 65536 bytes, however large the file is.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, 4 * kRestartAt)), '\0');
    bytes.resize(file_.readAt(0, bytes.data(), bytes.size()));
    // The end is remembered only if the whole file was read and this opening may write to it.
    if (bytes.size() == size && writable_)
      end_ = size;
    else
      end_.reset();
    return decodeChanges(bytes);
  } catch (const DbError&) {
    return {};
  }
}

}  // namespace obr::db

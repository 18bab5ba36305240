#include "runtime/db/journal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"

namespace obr::db {

namespace {

constexpr char kMagic[8] = {'O', 'B', 'R', 'J', 'R', 'N', 'L', '1'};
// The byte of the journal file its owner holds locked while it works.
constexpr std::uint64_t kOwnerByte = 1ULL << 40;

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putBytes(std::string& out, std::string_view b) {
  put32(out, static_cast<std::uint32_t>(b.size()));
  out.append(b);
}

// Reads what encodeJournal wrote; every length is checked against what is left.
struct Reader {
  std::string_view b;
  std::size_t at = 0;
  bool ok = true;
  bool need(std::size_t n) {
    if (!ok || b.size() - at < n) ok = false;
    return ok;
  }
  std::uint64_t num(int bytes) {
    if (!need(static_cast<std::size_t>(bytes))) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    at += static_cast<std::size_t>(bytes);
    return v;
  }
  std::string bytes() {
    std::uint64_t n = num(4);
    if (!need(static_cast<std::size_t>(n))) return {};
    std::string out(b.substr(at, static_cast<std::size_t>(n)));
    at += static_cast<std::size_t>(n);
    return out;
  }
};

std::uint32_t freshId() {
  static std::random_device rd;
  std::uint32_t id = 0;
  while (id == 0) id = rd();
  return id;
}

DbError busy(const std::filesystem::path& table) {
  return DbError(ErrorKind::LockTimeout, table.string(), "Tabulka je zamčena jiným uživatelem");
}

// Clears the mark of `id` from a table whose commit is over (or whose
// journal was never complete), under the table's header lock.
void clearMark(const std::filesystem::path& table, std::uint32_t id, std::chrono::milliseconds timeout,
               const IoHook& hook) {
  OsFile f = OsFile::open(table, OsFile::Mode::ReadWrite);
  if (f.readOnly()) return;
  if (hook) f.setHook(hook);
  if (!f.lock(lockarea::kHeaderByte, 1, true, timeout)) throw busy(table);
  char b[32];
  if (f.readAt(0, b, 32) < 32) return;
  Header h = parseHeaderStart(std::string_view(b, 32), table.string());
  if (!h.inCommit || h.commitId != id) return;
  h.inCommit = false;
  writeHeaderStart(h, b);
  f.writeAt(0, b, 32);
}

}  // namespace

std::string journalFileName(std::uint32_t id) {
  char name[20];
  std::snprintf(name, sizeof name, "~obr%08x.jnl", id);
  return name;
}

bool isJournalFile(std::string_view n) {
  return n.size() == 16 && n.substr(0, 4) == "~obr" && (n.substr(12) == ".jnl" || n.substr(12) == ".JNL");
}

std::string encodeJournal(std::uint32_t id, const std::vector<TableImage>& images) {
  std::string out(kMagic, sizeof kMagic);
  put32(out, id);
  put32(out, static_cast<std::uint32_t>(images.size()));
  for (const TableImage& t : images) {
    putBytes(out, t.file);
    putBytes(out, t.header);
    put64(out, t.length);
    put64(out, t.memoLength);
    putBytes(out, t.memoHead);
    put32(out, static_cast<std::uint32_t>(t.ranges.size()));
    for (const TableImage::Range& r : t.ranges) {
      put32(out, r.recno);
      put64(out, r.offset);
      putBytes(out, r.bytes);
    }
  }
  put64(out, out.size());
  put64(out, fnv1a(out));
  return out;
}

std::optional<DecodedJournal> decodeJournal(std::string_view bytes) {
  // The end first: the length and the check sum of everything before them.
  if (bytes.size() < sizeof kMagic + 8 + 16 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  Reader tail{bytes, bytes.size() - 16};
  const std::uint64_t bodyLength = tail.num(8);
  const std::uint64_t sum = tail.num(8);
  if (bodyLength != bytes.size() - 16 || fnv1a(bytes.substr(0, bytes.size() - 8)) != sum) return std::nullopt;
  Reader r{bytes.substr(0, bytes.size() - 16), sizeof kMagic};
  DecodedJournal j;
  j.id = static_cast<std::uint32_t>(r.num(4));
  const std::uint64_t tables = r.num(4);
  for (std::uint64_t i = 0; r.ok && i < tables; ++i) {
    TableImage t;
    t.file = r.bytes();
    t.header = r.bytes();
    t.length = r.num(8);
    t.memoLength = r.num(8);
    t.memoHead = r.bytes();
    const std::uint64_t ranges = r.num(4);
    for (std::uint64_t k = 0; r.ok && k < ranges; ++k) {
      TableImage::Range g;
      g.recno = static_cast<std::uint32_t>(r.num(4));
      g.offset = r.num(8);
      g.bytes = r.bytes();
      t.ranges.push_back(std::move(g));
    }
    // A name is a file in the journal's own folder, never a path elsewhere.
    if (t.file.empty() || t.file.find('/') != std::string::npos || t.file == "." || t.file == ".." ||
        t.header.size() != 32)
      r.ok = false;
    j.images.push_back(std::move(t));
  }
  if (!r.ok || r.at != r.b.size()) return std::nullopt;
  return j;
}

// ---- the committing side ------------------------------------------------------

Journal::~Journal() { abandon(); }

Journal Journal::write(const std::filesystem::path& dir, const std::vector<TableImage>& images, const IoHook& hook) {
  Journal j;
  j.dir_ = dir;
  j.hook_ = hook;
  j.id_ = freshId();
  // Written whole and flushed before it gets its name, locked from its
  // birth: a journal anyone can see is complete and tells whether its owner
  // lives. Where the file system cannot make unnamed files, it is made under
  // its name and a sweep leaves an unreadable one alone for a while.
  j.file_ = OsFile::openUnnamed(dir / journalFileName(j.id_));
  const bool unnamed = j.file_.isOpen();
  if (!unnamed) {
    for (int attempt = 0;; ++attempt) {
      j.path_ = dir / journalFileName(j.id_);
      try {
        j.file_ = OsFile::open(j.path_, OsFile::Mode::CreateNew);
        break;
      } catch (const DbError& e) {
        if (e.sysErrno() != EEXIST || attempt == 20) throw;
        j.id_ = freshId();
      }
    }
  }
  if (hook) j.file_.setHook(hook);
  // Nobody else knows the file yet, so the lock is had at once.
  if (!j.file_.tryLock(kOwnerByte, 1, true))
    throw DbError(ErrorKind::Io, dir.string(), "Deník změn nelze zamknout");
  try {
    for (int attempt = 0;; ++attempt) {
      const std::string bytes = encodeJournal(j.id_, images);
      if (attempt > 0) j.file_.truncate(0);
      j.file_.writeAt(0, bytes.data(), bytes.size());
      j.file_.sync();
      if (!unnamed) break;
      j.path_ = dir / journalFileName(j.id_);
      if (j.file_.linkAs(j.path_)) break;
      if (attempt == 20) throw DbError(ErrorKind::Io, j.path_.string(), "Soubor již existuje", EEXIST);
      j.id_ = freshId();  // taken: the content names the journal, so it is written anew
    }
    syncFolder(dir, hook);
  } catch (...) {
    std::error_code ec;
    if (!j.path_.empty() && j.file_.isAt(j.path_)) std::filesystem::remove(j.path_, ec);
    j.file_ = OsFile();
    throw;
  }
  return j;
}

void Journal::remove() {
  if (!file_.isOpen()) return;
  if (hook_) hook_(IoPoint::Write, path_.string());
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
    throw DbError(ErrorKind::Io, path_.string(), std::string("Deník změn nelze odstranit: ") + std::strerror(errno), errno);
  file_ = OsFile();
  // Past the unlink the commit stands whatever the flush of the folder says.
  try {
    syncFolder(dir_, hook_);
  } catch (const DbError&) {
  }
}

void Journal::abandon() { file_ = OsFile(); }

// ---- putting tables right ---------------------------------------------------

void restoreTable(OsFile& f, const TableImage& image) {
  for (const TableImage::Range& r : image.ranges) f.writeAt(r.offset, r.bytes.data(), r.bytes.size());
  if (f.size() > image.length) f.truncate(image.length);
  char now[32] = {};
  Header pre = parseHeaderStart(image.header, f.path());
  std::uint64_t generation = pre.generation;
  if (f.readAt(0, now, 32) == 32) {
    try {
      generation = std::max(generation, parseHeaderStart(std::string_view(now, 32), f.path()).generation);
    } catch (const DbError&) {
    }
  }
  // A new generation: every opening drops what it read of the commit.
  pre.generation = generation + 1;
  pre.inCommit = false;
  std::string h = image.header;
  writeHeaderStart(pre, h.data());
  f.writeAt(0, h.data(), h.size());
  f.sync();
}

void recoverTable(const std::filesystem::path& table, std::uint32_t id, std::chrono::milliseconds timeout,
                  const IoHook& hook, bool mayWrite) {
  const std::filesystem::path dir = table.parent_path();
  const std::filesystem::path jp = dir / journalFileName(id);
  OsFile j;
  try {
    j = OsFile::open(jp, OsFile::Mode::ReadWrite);
  } catch (const DbError& e) {
    if (e.kind() != ErrorKind::NotFound) throw;
    if (mayWrite) clearMark(table, id, timeout, hook);  // the commit was finished
    return;
  }
  if (hook) j.setHook(hook);
  // Held: the owner is still at work. Waiting for it is waiting for a lock.
  if (!j.lock(kOwnerByte, 1, !j.readOnly(), timeout)) throw busy(table);
  if (!j.isAt(jp) || !mayWrite) return;  // the owner finished and removed it meanwhile

  std::string bytes(static_cast<std::size_t>(j.size()), '\0');
  bytes.resize(j.readAt(0, bytes.data(), bytes.size()));
  std::optional<DecodedJournal> decoded = decodeJournal(bytes);
  if (decoded && decoded->id == id) {
    // Under the locks of every table, taken in the committing order.
    std::vector<std::pair<OsFile, const TableImage*>> open;
    for (const TableImage& image : decoded->images) {
      const std::filesystem::path file = dir / image.file;
      OsFile f;
      try {
        f = OsFile::open(file, OsFile::Mode::ReadWrite);
      } catch (const DbError& e) {
        if (e.kind() == ErrorKind::NotFound) continue;
        throw;
      }
      if (f.readOnly()) throw DbError(ErrorKind::Io, file.string(), "Tabulku nelze vrátit do stavu před přerušeným uložením");
      if (hook) f.setHook(hook);
      if (!f.lock(lockarea::kHeaderByte, 1, true, timeout)) throw busy(file);
      for (const TableImage::Range& r : image.ranges)
        if (r.recno > 0 && !f.lock(lockarea::kRecordBase + r.recno, 1, true, timeout)) throw busy(file);
      open.emplace_back(std::move(f), &image);
    }
    for (auto& [f, image] : open) {
      char b[32];
      if (f.readAt(0, b, 32) < 32) continue;
      Header h = parseHeaderStart(std::string_view(b, 32), f.path());
      // Only a table bearing this journal's mark was written by its commit.
      if (h.inCommit && h.commitId == id) restoreTable(f, *image);
    }
  } else {
    clearMark(table, id, timeout, hook);
  }
  if (hook) hook(IoPoint::Write, jp.string());
  if (::unlink(jp.c_str()) != 0 && errno != ENOENT)
    throw DbError(ErrorKind::Io, jp.string(), std::string("Deník změn nelze odstranit: ") + std::strerror(errno), errno);
  syncFolder(dir, hook);
}

void sweepJournals(const std::filesystem::path& dir) {
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (isJournalFile(it->path().filename().string())) found.push_back(it->path());
  for (const std::filesystem::path& jp : found) {
    try {
      OsFile j = OsFile::open(jp, OsFile::Mode::ReadWrite);
      if (!j.tryLock(kOwnerByte, 1, true)) continue;  // its owner is at work
      std::string bytes(static_cast<std::size_t>(j.size()), '\0');
      bytes.resize(j.readAt(0, bytes.data(), bytes.size()));
      std::optional<DecodedJournal> decoded = decodeJournal(bytes);
      bool needed = false;
      if (decoded) {
        for (const TableImage& image : decoded->images) {
          try {
            OsFile t = OsFile::open(dir / image.file, OsFile::Mode::ReadOnly);
            char b[32];
            if (t.readAt(0, b, 32) < 32) continue;
            Header h = parseHeaderStart(std::string_view(b, 32), t.path());
            needed |= h.inCommit && h.commitId == decoded->id;
          } catch (const DbError&) {
          }
        }
      } else {
        // Being written this very moment (between its making and its lock), or torn long ago.
        auto age = std::filesystem::file_time_type::clock::now() - std::filesystem::last_write_time(jp, ec);
        needed = ec || age < std::chrono::minutes(10);
      }
      if (!needed && j.isAt(jp)) ::unlink(jp.c_str());
    } catch (const DbError&) {
    }
  }
}

}  // namespace obr::db

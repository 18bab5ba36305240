#include "runtime/db/journal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"

namespace obr::db {

namespace {

// Journals of the second kind end with their last byte; those of the third
// tell their length after the magic, so that a file written over in place
// may go on past it.
constexpr char kMagic[8] = {'O', 'B', 'R', 'J', 'R', 'N', 'L', '3'};
constexpr char kMagic2[8] = {'O', 'B', 'R', 'J', 'R', 'N', 'L', '2'};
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

}  // namespace

std::string journalFileName(std::uint32_t id) {
  char name[20];
  std::snprintf(name, sizeof name, "~obr%08x.jnl", id);
  return name;
}

bool isJournalFile(std::string_view n) {
  return n.size() == 16 && n.substr(0, 4) == "~obr" && (n.substr(12) == ".jnl" || n.substr(12) == ".JNL");
}

std::string encodeJournal(const DecodedJournal& j) {
  std::string out(kMagic, sizeof kMagic);
  put64(out, 0);  // the length, known at the end
  put32(out, j.id);
  putBytes(out, j.primary);
  put32(out, static_cast<std::uint32_t>(j.pointers.size()));
  for (const std::string& p : j.pointers) putBytes(out, p);
  put32(out, static_cast<std::uint32_t>(j.images.size()));
  for (const TableImage& t : j.images) {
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
  const std::uint64_t length = out.size() + 8;
  for (int i = 0; i < 8; ++i) out[sizeof kMagic + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  put64(out, fnv1a(out));
  return out;
}

namespace {

// A name in a journal is a path relative to the journal's folder.
bool relativeName(const std::string& name) {
  return !name.empty() && !std::filesystem::path(name).is_absolute() && name.find('\0') == std::string::npos;
}

}  // namespace

std::optional<DecodedJournal> decodeJournal(std::string_view bytes) {
  std::size_t bodyAt = sizeof kMagic;
  if (bytes.size() >= sizeof kMagic + 8 && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0) {
    Reader head{bytes, sizeof kMagic};
    const std::uint64_t length = head.num(8);
    if (length > bytes.size()) return std::nullopt;
    bytes = bytes.substr(0, static_cast<std::size_t>(length));
    bodyAt += 8;
  } else if (bytes.size() < sizeof kMagic2 || std::memcmp(bytes.data(), kMagic2, sizeof kMagic2) != 0) {
    return std::nullopt;
  }
  // The end first: the length and the check sum of everything before them.
  if (bytes.size() < bodyAt + 8 + 16) return std::nullopt;
  Reader tail{bytes, bytes.size() - 16};
  const std::uint64_t bodyLength = tail.num(8);
  const std::uint64_t sum = tail.num(8);
  if (bodyLength != bytes.size() - 16 || fnv1a(bytes.substr(0, bytes.size() - 8)) != sum) return std::nullopt;
  Reader r{bytes.substr(0, bytes.size() - 16), bodyAt};
  DecodedJournal j;
  j.id = static_cast<std::uint32_t>(r.num(4));
  j.primary = r.bytes();
  const std::uint64_t pointers = r.num(4);
  for (std::uint64_t i = 0; r.ok && i < pointers; ++i) {
    j.pointers.push_back(r.bytes());
    r.ok = r.ok && relativeName(j.pointers.back());
  }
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
    if (!relativeName(t.file) || t.header.size() != 32) r.ok = false;
    j.images.push_back(std::move(t));
  }
  if (!j.primary.empty() && (!relativeName(j.primary) || !j.images.empty())) r.ok = false;
  if (!r.ok || r.at != r.b.size()) return std::nullopt;
  return j;
}

// ---- the committing side ------------------------------------------------------

namespace {

// Flushes a file and the folder that names it, on a device both at once.
void flushWithFolder(OsFile& f, const std::filesystem::path& dir, const IoHook& hook) {
  flushBoth([&] { f.sync(); }, [&] { syncFolder(dir, hook); }, !hook && !f.inMemory());
}

// Makes one journal file under `path` with `bytes`, flushed and locked
// before anyone can see it; false when the name is taken.
bool makeJournalFile(OsFile& out, const std::filesystem::path& path, const std::string& bytes, const IoHook& hook) {
  // Written whole and flushed before it gets its name, locked from its
  // birth: a journal anyone can see is complete and tells whether its owner
  // lives. Where the file system cannot make unnamed files, it is made
  // under its name, and a sweep leaves an unreadable one alone for a while.
  OsFile f = OsFile::openUnnamed(path);
  const bool unnamed = f.isOpen();
  if (!unnamed) {
    try {
      f = OsFile::open(path, OsFile::Mode::CreateNew);
    } catch (const DbError& e) {
      if (e.sysErrno() == EEXIST) return false;
      throw;
    }
  }
  if (hook) f.setHook(hook);
  // Nobody else knows the file yet, so the lock is had at once.
  if (!f.tryLock(kOwnerByte, 1, true)) throw DbError(ErrorKind::Io, path.string(), "Deník změn nelze zamknout");
  try {
    f.writeAt(0, bytes.data(), bytes.size());
    // Seen under its name before it is flushed, the journal is whole all
    // the same to every program that lives (it was written whole, and its
    // lock keeps readers off until its owner is gone). After a crash of the
    // machine one torn is no harm: no table is marked before both the
    // journal and its name are on the device, so it is removed as never
    // complete. The two flushes are waited for at once.
    if (unnamed && !f.linkAs(path)) return false;
    flushWithFolder(f, path.parent_path(), hook);
  } catch (...) {
    std::error_code ec;
    if (f.isAt(path)) std::filesystem::remove(path, ec);
    throw;
  }
  out = std::move(f);
  return true;
}

std::string relativeTo(const std::filesystem::path& target, const std::filesystem::path& from) {
  std::filesystem::path r = target.lexically_relative(from);
  return (r.empty() ? target : r).generic_string();
}

// A kept file's length: whole pages, so that the next journals, mostly of
// the same size, fit in without the file growing.
std::uint64_t keptLength(std::size_t bytes) { return (static_cast<std::uint64_t>(bytes) + 4095) / 4096 * 4096; }

}  // namespace

void KeptJournal::drop() {
  if (file_.isOpen() && file_.isAt(path_)) ::unlink(path_.c_str());
  file_ = OsFile();
  path_.clear();
  id_ = 0;
  size_ = 0;
}

Journal::Journal(Journal&& o) noexcept
    : files_(std::move(o.files_)),
      kept_(std::exchange(o.kept_, nullptr)),
      keptLive_(std::exchange(o.keptLive_, false)),
      keptToFlush_(std::exchange(o.keptToFlush_, false)),
      keptBytes_(std::exchange(o.keptBytes_, 0)),
      removedFrom_(std::move(o.removedFrom_)),
      removedFiles_(std::move(o.removedFiles_)),
      hook_(std::move(o.hook_)),
      id_(o.id_) {
  o.files_.clear();
  o.removedFrom_.clear();
  o.removedFiles_.clear();
}

Journal& Journal::operator=(Journal&& o) noexcept {
  if (this != &o) {
    abandon();
    settle();
    files_ = std::move(o.files_);
    kept_ = std::exchange(o.kept_, nullptr);
    keptLive_ = std::exchange(o.keptLive_, false);
    keptToFlush_ = std::exchange(o.keptToFlush_, false);
    keptBytes_ = std::exchange(o.keptBytes_, 0);
    removedFrom_ = std::move(o.removedFrom_);
    removedFiles_ = std::move(o.removedFiles_);
    hook_ = std::move(o.hook_);
    id_ = o.id_;
    o.files_.clear();
    o.removedFrom_.clear();
    o.removedFiles_.clear();
  }
  return *this;
}

Journal::~Journal() {
  abandon();
  settle();
}

Journal Journal::write(const std::filesystem::path& dir, const std::vector<TableImage>& images,
                       const std::vector<std::filesystem::path>& otherFolders, const IoHook& hook, KeptJournal* kept) {
  Journal j;
  j.hook_ = hook;
  if (kept && otherFolders.empty()) {
    // Taken again for the commit: between commits its lock is let go, so
    // that an opening that waited for the last commit goes on. One that has
    // it meanwhile (or removed the file, as a sweep does) leaves it to them.
    // A file removed, or replaced by a rename over it, has no name left
    // (one look at the opening tells).
    std::uint64_t length = 0;
    if (kept->holds() && kept->path_.parent_path() == dir && kept->file_.tryLock(kOwnerByte, 1, true) &&
        kept->file_.linked(&length)) {
      // Written over in place. Torn by a crash of the machine, it does not
      // read back whole (its check sum), and no table was marked after it.
      DecodedJournal main;
      main.id = kept->id_;
      main.images = images;
      std::string bytes = encodeJournal(main);
      if (bytes.size() > kept->size_) {
        kept->size_ = keptLength(bytes.size());
        bytes.resize(static_cast<std::size_t>(kept->size_), '\0');
      }
      j.id_ = kept->id_;
      j.kept_ = kept;
      j.keptLive_ = true;
      j.keptBytes_ = bytes.size();
      kept->file_.setHook(hook);
      try {
        kept->file_.writeAt(0, bytes.data(), bytes.size());
        kept->file_.sync();
      } catch (...) {
        // No table is marked yet: the file goes, whatever it holds.
        kept->drop();
        j.kept_ = nullptr;
        j.keptLive_ = false;
        throw;
      }
      return j;
    }
    kept->drop();
  }
  for (int attempt = 0;; ++attempt) {
    j.id_ = freshId();
    const std::string name = journalFileName(j.id_);
    DecodedJournal main;
    main.id = j.id_;
    main.images = images;
    for (const auto& f : otherFolders) main.pointers.push_back(relativeTo(f / name, dir));
    bool taken = false;
    j.files_.clear();
    try {
      std::string bytes = encodeJournal(main);
      if (kept && otherFolders.empty()) bytes.resize(static_cast<std::size_t>(keptLength(bytes.size())), '\0');
      j.keptBytes_ = bytes.size();
      j.files_.push_back({OsFile(), dir / name});
      taken = !makeJournalFile(j.files_.back().file, dir / name, bytes, hook);
      for (std::size_t i = 0; !taken && i < otherFolders.size(); ++i) {
        DecodedJournal pointer;
        pointer.id = j.id_;
        pointer.primary = relativeTo(dir / name, otherFolders[i]);
        j.files_.push_back({OsFile(), otherFolders[i] / name});
        taken = !makeJournalFile(j.files_.back().file, otherFolders[i] / name, encodeJournal(pointer), hook);
      }
      if (!taken && kept && otherFolders.empty()) {
        kept->size_ = j.files_.front().file.size();
        kept->file_ = std::move(j.files_.front().file);
        kept->path_ = dir / name;
        kept->id_ = j.id_;
        j.files_.clear();
        j.kept_ = kept;
        j.keptLive_ = true;
      }
    } catch (...) {
      j.abandon();
      throw;
    }
    if (!taken) return j;
    // A number in use in one of the folders: all of it again under another.
    for (File& f : j.files_) {
      std::error_code ec;
      if (f.file.isOpen() && f.file.isAt(f.path)) std::filesystem::remove(f.path, ec);
    }
    j.files_.clear();
    if (attempt == 20) throw DbError(ErrorKind::Io, (dir / name).string(), "Soubor již existuje", EEXIST);
  }
}

void Journal::remove(bool durable) {
  if (kept_ && keptLive_) {
    // Cleared, the file holds no journal: the document is stored. Cleared
    // whole, it keeps no image of a row as it was past the commit (a secret
    // the commit replaced among them). A kill cuts the write short only
    // between pages, the first page first: cleared at all, the journal no
    // longer reads back whole.
    const std::string cleared(keptBytes_, '\0');
    kept_->file_.writeAt(0, cleared.data(), cleared.size());
    keptLive_ = false;
    keptToFlush_ = durable;
    return;
  }
  for (std::size_t i = 0; i < files_.size(); ++i) {
    File& f = files_[i];
    if (!f.file.isOpen()) continue;
    try {
      if (hook_) hook_(IoPoint::Write, f.path.string());
      if (::unlink(f.path.c_str()) != 0 && errno != ENOENT)
        throw DbError(ErrorKind::Io, f.path.string(), std::string("Deník změn nelze odstranit: ") + std::strerror(errno),
                      errno);
    } catch (const DbError&) {
      // Past the journal itself the commit stands; a pointer left over is swept.
      if (i == 0) throw;
    }
    // Closed by settle(): the last close of a removed file frees its blocks,
    // which other openings' commits need not wait for.
    removedFiles_.push_back(std::move(f.file));
    std::filesystem::path folder = f.path.parent_path();
    if (durable && std::find(removedFrom_.begin(), removedFrom_.end(), folder) == removedFrom_.end())
      removedFrom_.push_back(std::move(folder));
  }
  files_.clear();
}

void Journal::releaseKept() {
  if (kept_ && !keptLive_ && kept_->holds()) kept_->file_.unlock(kOwnerByte, 1);
}

void Journal::forgetKept() {
  if (!kept_ || keptLive_) return;
  if (kept_->holds() && kept_->file_.isAt(kept_->path_) && ::unlink(kept_->path_.c_str()) == 0) {
    std::filesystem::path folder = kept_->path_.parent_path();
    if (std::find(removedFrom_.begin(), removedFrom_.end(), folder) == removedFrom_.end())
      removedFrom_.push_back(std::move(folder));
  }
  removedFiles_.push_back(std::move(kept_->file_));
  kept_->drop();
  kept_ = nullptr;
  keptToFlush_ = false;
}

void Journal::settle() {
  // Past the clearing or the unlink the commit stands whatever the flush says.
  if (kept_ && keptToFlush_) {
    keptToFlush_ = false;
    try {
      kept_->file_.sync();
    } catch (const DbError&) {
      // Not to be written over while in doubt what the device holds.
      forgetKept();
    }
  }
  for (const auto& folder : removedFrom_) {
    try {
      syncFolder(folder, hook_);
    } catch (const DbError&) {
    }
  }
  removedFrom_.clear();
  removedFiles_.clear();
}

void Journal::abandon() {
  files_.clear();
  if (kept_ && keptLive_) {
    // Closed, not removed: its lock let go, the journal is there for the next opening of a marked table.
    kept_->file_ = OsFile();
    kept_->path_.clear();
    kept_->id_ = 0;
    kept_->size_ = 0;
    kept_ = nullptr;
    keptLive_ = false;
  }
}

// ---- putting tables right ---------------------------------------------------

void restoreTable(OsFile& f, const TableImage& image, std::uint32_t keepMark) {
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
  pre.inCommit = keepMark != 0;
  pre.commitId = keepMark;
  std::string h = image.header;
  writeHeaderStart(pre, h.data());
  f.writeAt(0, h.data(), h.size());
  f.sync();
}

namespace {

// The mark restoreTable kept cleared, with the bytes it borrowed as they were.
void clearRestoredMark(OsFile& f, const TableImage& image) {
  char now[32];
  if (f.readAt(0, now, 32) < 32) return;
  Header h = parseHeaderStart(std::string_view(now, 32), f.path());
  h.inCommit = false;
  std::memcpy(now + 24, image.header.data() + 24, 4);
  writeHeaderStart(h, now);
  f.writeAt(0, now, 32);
  f.sync();
}

}  // namespace

namespace {

std::string readWhole(const OsFile& f) {
  std::string bytes(static_cast<std::size_t>(f.size()), '\0');
  bytes.resize(f.readAt(0, bytes.data(), bytes.size()));
  return bytes;
}

void unlinkJournal(const std::filesystem::path& jp, const IoHook& hook) {
  if (hook) hook(IoPoint::Write, jp.string());
  if (::unlink(jp.c_str()) != 0 && errno != ENOENT)
    throw DbError(ErrorKind::Io, jp.string(), std::string("Deník změn nelze odstranit: ") + std::strerror(errno), errno);
  syncFolder(jp.parent_path(), hook);
}

// Rolls the journal at `jp` back into every table that bears its mark,
// under the locks of all its tables, and removes its pointers and then it.
void rollBack(const std::filesystem::path& jp, const DecodedJournal& j, std::chrono::milliseconds timeout,
              const IoHook& hook) {
  const std::filesystem::path dir = jp.parent_path();
  std::vector<std::pair<OsFile, const TableImage*>> open;
  for (const TableImage& image : j.images) {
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
  // Which of the tables bear this journal's mark. One that does not, yet
  // shows a later generation than the commit found it with, proves that the
  // commit finished: its mark was cleared (which comes only after every
  // table of the commit was flushed), or another commit wrote it since
  // (which comes only after this one let its locks go). A power failure
  // can bring back a journal whose clearing was not yet flushed while other
  // users went on from the commit; rolling it back would undo a document
  // they built on and tear it where they changed its rows. Only a table
  // bearing the mark was written by the commit, and its rows in place are
  // written once every table bears it.
  std::vector<bool> marked(open.size(), false);
  bool finished = false;
  for (std::size_t i = 0; i < open.size(); ++i) {
    auto& [f, image] = open[i];
    char b[32];
    if (f.readAt(0, b, 32) < 32) continue;
    const Header h = parseHeaderStart(std::string_view(b, 32), f.path());
    marked[i] = h.inCommit && h.commitId == j.id;
    if (!marked[i] && h.generation > parseHeaderStart(image->header, f.path()).generation) finished = true;
  }
  // Put back still bearing the mark, and the marks cleared only once every
  // table is back: a rollback cut short is done again whole, never taken
  // for a commit that finished.
  for (std::size_t i = 0; !finished && i < open.size(); ++i)
    if (marked[i]) restoreTable(open[i].first, *open[i].second, j.id);
  for (std::size_t i = 0; !finished && i < open.size(); ++i)
    if (marked[i]) clearRestoredMark(open[i].first, *open[i].second);
  for (const std::string& p : j.pointers) unlinkJournal(dir / p, hook);
  unlinkJournal(jp, hook);
}

}  // namespace

void recoverTable(const std::filesystem::path& table, std::uint32_t id, std::chrono::milliseconds timeout,
                  const IoHook& hook, bool mayWrite) {
  const std::filesystem::path jp = table.parent_path() / journalFileName(id);
  OsFile j;
  try {
    j = OsFile::open(jp, OsFile::Mode::ReadWrite);
  } catch (const DbError& e) {
    if (e.kind() != ErrorKind::NotFound) throw;
    return;  // the commit was finished; the mark goes with the table's next change
  }
  if (hook) j.setHook(hook);
  // Held: the owner is still at work. Waiting for it is waiting for a lock.
  if (!j.lock(kOwnerByte, 1, !j.readOnly(), timeout)) throw busy(table);
  if (!j.isAt(jp) || !mayWrite) return;  // the owner finished and removed it meanwhile
  // The owner finished and cleared the mark meanwhile (a journal file kept
  // for its next commits stays).
  try {
    OsFile t = OsFile::open(table, OsFile::Mode::ReadOnly);
    char b[32];
    if (t.readAt(0, b, 32) == 32) {
      const Header h = parseHeaderStart(std::string_view(b, 32), t.path());
      if (!h.inCommit || h.commitId != id) return;
    }
  } catch (const DbError&) {
  }

  std::optional<DecodedJournal> decoded = decodeJournal(readWhole(j));
  if (!decoded || decoded->id != id) {
    // Never complete, so no table was written after it.
    unlinkJournal(jp, hook);
    return;
  }
  if (decoded->primary.empty()) {
    rollBack(jp, *decoded, timeout, hook);
    return;
  }
  // A pointer: the journal it names decides.
  const std::filesystem::path primary = jp.parent_path() / decoded->primary;
  OsFile m;
  try {
    m = OsFile::open(primary, OsFile::Mode::ReadWrite);
  } catch (const DbError& e) {
    if (e.kind() != ErrorKind::NotFound) throw;
    // Gone: the commit took effect.
    unlinkJournal(jp, hook);
    return;
  }
  if (hook) m.setHook(hook);
  if (!m.lock(kOwnerByte, 1, true, timeout)) throw busy(table);
  std::optional<DecodedJournal> main = decodeJournal(readWhole(m));
  if (!m.isAt(primary) || !main || main->id != id || !main->primary.empty()) {
    unlinkJournal(jp, hook);
    return;
  }
  rollBack(primary, *main, timeout, hook);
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
      const std::string bytes = readWhole(j);
      std::optional<DecodedJournal> decoded = decodeJournal(bytes);
      bool needed = false;
      if (decoded && !decoded->primary.empty()) {
        // A pointer is needed while its journal is.
        needed = std::filesystem::exists(dir / decoded->primary, ec) || ec;
      } else if (decoded) {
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
      } else if (bytes.size() >= sizeof kMagic && bytes.find_first_not_of('\0') >= sizeof kMagic) {
        // A kept journal file cleared by its commit, its owner gone.
        needed = false;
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

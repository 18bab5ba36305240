// Opening a table file and its header: the locks of the mode byte, the
// swap a killed rewrite left finished first, the fields and the code page
// read from the header; the header read and written under its lock, with
// the wait for (or the repair of) a commit of several tables that marks it.
// Also the functions table_file.h offers: finding a table and its memo file,
// whether a layout is writable, opening and creating a table.

#include "runtime/db/table_file.h"

#include <algorithm>
#include <cstring>

#include "runtime/db/table_file_storage.h"

namespace obr::db::tablefile {

FileStorage::FileStorage(std::filesystem::path path, const FileOptions& o)
    : path_(std::move(path)), opt_(o), log_(changeLogPathFor(path_)) {
  openFiles();
  std::error_code ec;
  canonical_ = std::filesystem::weakly_canonical(path_, ec);
  if (ec) canonical_ = path_;
}

void FileStorage::setStructuralIndexMark() {
  if (file_.readOnly()) throw DbError(ErrorKind::Usage, name_, "Tabulka je otevřena jen pro čtení");
  std::optional<HeaderLock> lock;
  Header h = lockedHeader(lock);
  flags_ = h.tableFlags;
  if (flags_ & kStructuralIndex) return;
  const bool known = inStepWithFile();
  h.tableFlags |= kStructuralIndex;
  writeHeader(h);
  file_.sync();
  flags_ = h.tableFlags;
  if (known) ownWrite();
}

// A header marked by a commit of several tables that is not this
// opening's: the commit is waited for, or put right (journal.h).
bool FileStorage::foreignMark(const Header& h) const {
  return h.inCommit && groupId_ == 0 && !(skipMark_ && *skipMark_ == std::pair(h.commitId, h.generation));
}

// Waits for the commit marking `h` or puts it right, within what is left
// until `deadline`. Refused while this opening holds a lock that commit
// may need (refuseWaits).
void FileStorage::putRight(const Header& h, std::chrono::steady_clock::time_point deadline) {
  if (refuseWaits_) {
    waitRefused_ = true;
    throw DbError(ErrorKind::LockTimeout, name_, "Tabulka je zamčena jiným uživatelem");
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) throw DbError(ErrorKind::LockTimeout, name_, "Tabulka je zamčena jiným uživatelem");
  // An opening for reading only changes nothing: it waits for a commit at
  // work, and otherwise reads the table as it is.
  const bool mayWrite = !file_.readOnly();
  try {
    recoverTable(path_, h.commitId, left, opt_.hook, mayWrite);
  } catch (const DbError&) {
    if (mayWrite) throw;
  }
  // A mark still there as it was has no journal to put right (left over
  // from a finished commit, or not a mark of this program at all).
  skipMark_ = std::pair(h.commitId, h.generation);
}

// The header as it stands once no unfinished commit of several tables
// marks it. Another user storing one document after another marks it
// again and again, each time making progress: what bounds the wait is
// the lock timeout, not how many commits pass.
Header FileStorage::currentHeader() {
  const auto deadline = std::chrono::steady_clock::now() + opt_.lockTimeout;
  for (;;) {
    Header h = readHeader();
    if (!foreignMark(h)) return h;
    putRight(h, deadline);
  }
}

// The same under the header lock, which `lock` then holds.
Header FileStorage::lockedHeader(std::optional<HeaderLock>& lock) {
  const auto deadline = std::chrono::steady_clock::now() + opt_.lockTimeout;
  for (;;) {
    lock.emplace(*this);
    Header h = entered_ ? heldHeader() : readHeader();
    if (!foreignMark(h)) return h;
    lock.reset();
    putRight(h, deadline);
  }
}

void FileStorage::openFiles() {
  rawHeld_ = false;
  tailSeen_.reset();
  log_.forgetEnd();
  std::string p = path_.string();
  name_ = p;
  file_ = OsFile::open(path_, opt_.readOnly ? OsFile::Mode::ReadOnly : OsFile::Mode::ReadWrite, !opt_.noFollow);
  if (opt_.hook) file_.setHook(opt_.hook);
  if (opt_.exclusive) {
    if (!file_.tryLock(kModeByte, 1, true))
      throw DbError(ErrorKind::InUse, name_, "Tabulku nelze otevřít výhradně, používá ji jiný uživatel");
  } else if (!file_.tryLock(kModeByte, 1, false)) {
    throw DbError(ErrorKind::InUse, name_, "Tabulku používá jiný uživatel výhradně");
  }
  if (!file_.readOnly() && finishSwap()) {
    openFiles();
    return;
  }
  fileId_ = file_.fileId();
  onDevice_ = !opt_.scratch && !file_.inMemory();
  givenTick_ = opt_.timeTick.has_value();
  tickNs_ = givenTick_ ? std::max<std::int64_t>(1, opt_.timeTick->count()) : file_.timeTickNs();
  know(stampNow());
  ++changes_;
  char start[32];
  std::size_t got = file_.readAt(0, start, 32);
  Header h = parseHeaderStart(std::string_view(start, got), name_);
  if (foreignMark(h)) {
    // Before anything of it is read: a commit of several tables left it unfinished.
    h = currentHeader();
  }
  std::uint64_t size = file_.size();
  if (h.headerLength > size) throw DbError(ErrorKind::Corrupt, name_, "Hlavička tabulky je poškozená");
  std::string hb(h.headerLength, '\0');
  file_.readAt(0, hb.data(), hb.size());
  s_ = parseFields(hb, h, name_);
  headerLen_ = h.headerLength;
  flags_ = h.tableFlags;
  reclen_ = h.recordLength;
  perBlock_ = static_cast<std::uint32_t>(std::max<std::size_t>(1, kBlockBytes / reclen_));
  checkSize(h.recordCount);
  count_ = h.recordCount;
  gen_ = h.generation;
  if (h.codePageMark == kCodePageMark1250 || h.codePageMark == kCodePageMark895 || !opt_.codePage)
    cp_ = codePageOfMark(h.codePageMark);
  else
    cp_ = *opt_.codePage;
  memo_.reset();
  if (s_.hasMemo()) {
    std::filesystem::path mp = memoPathFor(path_, h.version);
    auto kind = (h.version == 0x83 || h.version == 0x8B) ? MemoFile::Kind::Dbt : MemoFile::Kind::Fpt;
    memo_ = std::make_unique<MemoFile>(MemoFile::open(mp, kind, file_.readOnly()));
    if (opt_.hook) memo_->setHook(opt_.hook);
  }
  dropCache();
}

void FileStorage::checkSize(std::uint32_t count, std::uint64_t size) const {
  std::uint64_t need = headerLen_ + static_cast<std::uint64_t>(count) * reclen_;
  if (size < need)
    throw DbError(ErrorKind::Corrupt, name_,
                  "Počet vět v hlavičce (" + std::to_string(count) + ") neodpovídá velikosti souboru");
}

Header FileStorage::readHeader() {
  char h[32];
  if (file_.readAt(0, h, 32) < 32) throw DbError(ErrorKind::Corrupt, name_, "Hlavička tabulky je poškozená");
  Header out = parseHeaderStart(std::string_view(h, 32), name_);
  if (headerHeld()) {
    std::memcpy(raw_, h, 32);
    rawHeld_ = true;
  }
  return out;
}

// The header as it stands, read only when this opening does not know it.
Header FileStorage::heldHeader() {
  if (rawHeld_ && headerHeld()) return parseHeaderStart(std::string_view(raw_, 32), name_);
  return readHeader();
}

// The header rewritten as it is, with this opening's mark: a write of
// its own, which tells this opening nothing new of the table.
void FileStorage::writeOwnHeader() {
  const bool known = inStepWithFile();
  writeHeader(heldHeader());
  if (known) ownWrite();
}

void FileStorage::writeHeader(Header h) {
  char b[32];
  if (rawHeld_ && headerHeld())
    std::memcpy(b, raw_, 32);
  else
    file_.readAt(0, b, 32);
  h.lastUpdate = opt_.clock ? opt_.clock->today() : SystemClock::instance().today();
  h.inCommit = groupId_ != 0;
  h.commitId = groupId_;
  writeHeaderStart(h, b);
  if (groupId_ == 0 && markSaved_) {
    std::memcpy(b + kMarkAt, beforeMark_.data(), beforeMark_.size());
    markSaved_ = false;
  }
  rawHeld_ = false;  // in doubt should the write fail midway
  looked_ = false;
  file_.writeAt(0, b, 32);
  if (headerHeld()) {
    std::memcpy(raw_, b, 32);
    rawHeld_ = true;
  }
}

}  // namespace obr::db::tablefile

namespace obr::db {

using tablefile::FileStorage;

bool isWritable(const Structure& s) {
  std::uint8_t v = s.version();
  if (s.hasMemo()) return v == 0xF5 || isVisualVariant(v);
  return v == 0x03 || v == 0xF5 || isVisualVariant(v);
}

Structure writableStructure(const Structure& s) { return isWritable(s) ? s : Structure::fromDefs(s.defs()); }

std::filesystem::path tablePath(const std::filesystem::path& dir, const std::string& name) {
  std::filesystem::path p(name);
  std::string file = p.filename().string();
  if (!p.has_extension()) file += ".dbf";
  std::filesystem::path base = p.has_parent_path() ? (p.is_absolute() ? p.parent_path() : dir / p.parent_path()) : dir;
  return findNoCase(base, file);
}

std::filesystem::path memoPathFor(const std::filesystem::path& tableFile, std::uint8_t version) {
  bool dbt = version == 0x83 || version == 0x8B;
  std::string stem = tableFile.stem().string();
  std::filesystem::path found = findNoCase(tableFile.parent_path(), stem + (dbt ? ".dbt" : ".fpt"));
  return found;
}

std::unique_ptr<Storage> openTableFile(const std::filesystem::path& path, const FileOptions& options) {
  return std::make_unique<FileStorage>(resolveNoCase(path), options);
}

void createTableFile(const std::filesystem::path& path, const Structure& s, const FileOptions& options,
                     text::CodePage cp) {
  std::filesystem::path memo = path;
  memo.replace_extension(path.extension() == ".DBF" ? ".FPT" : ".fpt");
  FileStorage::writeNewTable(path, memo, s, [](Storage::RowImage&) { return false; }, options, cp);
}

}  // namespace obr::db

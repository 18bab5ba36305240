// A table file's records: reads through the block cache (a block read
// whole for a scan, a row alone for a look here and there), fresh reads past
// the cache, memo reads and writes, rewrites in place announced by a raised
// change generation, appends counted in the header only once flushed, and
// the record and file locks.

#include "runtime/db/table_file_storage.h"

#include <algorithm>
#include <cstring>

namespace obr::db::tablefile {

const char* FileStorage::record(std::uint32_t recno) {
  if (recno < 1 || recno > count_) throw DbError(ErrorKind::Usage, name_, "Věta " + std::to_string(recno) + " neexistuje");
  // A scan asks for the rows of one block one after another: the block of
  // the last call (already first in the cache) answers without a lookup,
  // nor the division that finds a row's block.
  if (last_ && recno - last_->firstRecno < last_->rows)
    return last_->data.data() + static_cast<std::size_t>(recno - last_->firstRecno) * reclen_;
  const std::uint32_t block = (recno - 1) / perBlock_;
  const std::uint32_t at = (recno - 1) % perBlock_;
  const Block& b = fetch(block, at);
  return b.data.data() + static_cast<std::size_t>(at - b.from) * reclen_;
}

std::string FileStorage::readFresh(std::uint32_t recno) {
  std::string out(reclen_, '\0');
  if (file_.readAt(offsetOf(recno), out.data(), reclen_) < reclen_)
    throw DbError(ErrorKind::Corrupt, name_, "Věta " + std::to_string(recno) + " chybí");
  return out;
}

std::string FileStorage::readFreshRows(std::uint32_t first, std::uint32_t count) {
  std::string out(static_cast<std::size_t>(count) * reclen_, '\0');
  if (file_.readAt(offsetOf(first), out.data(), out.size()) < out.size())
    throw DbError(ErrorKind::Corrupt, name_, "Věta " + std::to_string(first + count - 1) + " chybí");
  return out;
}

std::string FileStorage::readMemo(std::uint32_t block) {
  if (!memo_) return {};
  return memo_->read(block);
}

std::uint32_t FileStorage::writeMemo(std::string_view bytes) {
  if (!memo_) throw DbError(ErrorKind::Usage, name_, "Tabulka nemá soubor poznámek");
  memoDirty_ = true;
  return memo_->append(bytes, opt_.lockTimeout);
}

void FileStorage::syncMemo() {
  if (groupId_ != 0) return;  // flush() of the commit of several tables
  if (memo_ && memoDirty_) {
    if (!opt_.scratch) memo_->sync();
    memoDirty_ = false;
  }
}

void FileStorage::writeRecord(std::uint32_t recno, const char* image, std::string_view before) {
  if (!pendingWrites_) {
    knownBeforeWrites_ = inStepWithFile();
    // A commit of several tables is rolled back whole when it dies, with
    // a new generation; a commit of this table alone tells first.
    if (groupId_ == 0 && !opt_.exclusive) announceWrites();
  }
  if (logBase_) noteRewrite(recno, before);
  looked_ = false;
  file_.writeAt(offsetOf(recno), image, reclen_);
  const std::uint32_t block = (recno - 1) / perBlock_;
  if (auto it = index_.find(block); it != index_.end()) {
    Block& b = *it->second;
    const std::uint32_t at = (recno - 1) % perBlock_;
    if (b.holds(at, reclen_)) std::memcpy(b.data.data() + static_cast<std::size_t>(at - b.from) * reclen_, image, reclen_);
  }
  pendingWrites_ = true;
}

std::uint32_t FileStorage::appendRecords(std::string_view images) {
  const std::size_t count = images.size() / reclen_;
  if (count == 0) return count_ + 1;
  std::optional<HeaderLock> lock;
  Header h = lockedHeader(lock);
  // Inside a commit of several tables the file is as the commit found it
  // at its start, but for the commit's own writes.
  bool known;
  if (entered_) {
    checkSize(h.recordCount, commitSize_);
    known = commitKnown_;
  } else {
    const OsFile::Stamp now = file_.stamp();
    checkSize(h.recordCount, now.size);
    known = !doubtful_ && rounded(now) == stamp_;
  }
  std::uint32_t first = h.recordCount + 1;
  bool inStep = h.generation == gen_ && h.recordCount == count_ && known && (!pendingWrites_ || knownBeforeWrites_);
  // A commit of this table alone logs its append as one step; one of
  // several tables logs the whole commit as it ends (unmark).
  if (groupId_ == 0) beginStep(inStep);
  else if (!inStep) logBase_.reset();
  // The rows and the end-of-file mark after them in one write, unless
  // that means copying a large batch.
  if (images.size() <= kBlockBytes) {
    std::string rows;
    rows.reserve(count * reclen_ + 1);
    rows.append(images.data(), count * reclen_);
    rows.push_back(kEndOfFile);
    file_.writeAt(offsetOf(first), rows.data(), rows.size());
  } else {
    file_.writeAt(offsetOf(first), images.data(), count * reclen_);
    const char end = kEndOfFile;
    file_.writeAt(offsetOf(first) + count * reclen_, &end, 1);
  }
  if (entered_) commitSize_ = std::max(commitSize_, offsetOf(first) + count * reclen_ + 1);
  if (groupId_ == 0) syncData();
  const Header before = h;
  h.recordCount += static_cast<std::uint32_t>(count);
  h.generation += 1;
  try {
    writeHeader(h);
    if (groupId_ == 0) syncData();
  } catch (const DbError&) {
    if (groupId_ != 0) throw;  // the commit's rollback puts the header back
    // The new count may stand in the file though the append failed: put
    // the old one back, or a retry of the commit appends these rows again.
    Header undo = before;
    undo.generation = h.generation + 1;
    try {
      writeHeader(undo);
      file_.sync();
    } catch (const DbError&) {
    }
    throw;
  }
  pendingWrites_ = false;
  // The last cached block may now be incomplete; other writers' changes drop everything.
  if (inStep) {
    tailSeen_ = std::pair(offsetOf(first) + count * reclen_, kEndOfFile);
    // Rows of other openings not yet taken in would otherwise take this
    // opening's own new rows with them.
    if (rowChanges_.any) letGo();
    gen_ = h.generation;
    count_ = h.recordCount;
    ownWrite();
    if (first > 1) dropBlock((first - 2) / perBlock_);
    if (groupId_ == 0) endStep();
  } else {
    dropCache();
    gen_ = ~0ULL;  // the next refresh reads everything anew
    commitKnown_ = false;
    tailSeen_.reset();
  }
  return first;
}

void FileStorage::finishWrites() {
  if (!pendingWrites_) return;
  // The header lock the announcement took is held to here (and let go
  // however this ends): no other opening wrote the header since.
  std::optional<HeaderLock> lock;
  struct LetGo {
    std::optional<HeaderLock>& held;
    ~LetGo() { held.reset(); }
  } letGo{writesLock_};
  Header h = writesLock_ ? heldHeader() : lockedHeader(lock);
  bool inStep = h.generation == gen_ && h.recordCount == count_ && knownBeforeWrites_;
  h.generation += 1;
  writeHeader(h);
  if (groupId_ == 0) syncData();
  pendingWrites_ = false;
  if (inStep) {
    gen_ = h.generation;
    ownWrite();
    if (groupId_ == 0) endStep();
  } else {
    logBase_.reset();
    gen_ = ~0ULL;  // another program wrote meanwhile: the next refresh reads everything anew
    commitKnown_ = false;
  }
}

// Before the first record of a change in place is written: the raised
// generation is what tells other openings, and it stands even when the
// writer dies before its last step.
void FileStorage::announceWrites() {
  Header h = lockedHeader(writesLock_);
  const bool inStep = h.generation == gen_ && h.recordCount == count_ && knownBeforeWrites_;
  // The step logged runs from here to finishWrites: the rows between are its rows.
  beginStep(inStep);
  h.generation += 1;
  writeHeader(h);
  // The file's stamp is taken once the writes are finished (finishWrites);
  // should they fail, the stamp this opening knows no longer fits and the
  // next look reads the table anew.
  if (inStep)
    gen_ = h.generation;
  else
    knownBeforeWrites_ = false;
}

bool FileStorage::lockRecord(std::uint32_t recno, std::chrono::milliseconds timeout) {
  if (opt_.exclusive || fileLocked_) return true;
  return file_.lock(kRecordBase + recno, 1, true, timeout);
}

void FileStorage::unlockRecord(std::uint32_t recno) {
  if (opt_.exclusive || fileLocked_) return;
  file_.unlock(kRecordBase + recno, 1);
}

bool FileStorage::lockFile(std::chrono::milliseconds timeout) {
  if (opt_.exclusive) return true;
  if (fileLocked_) return true;
  fileLocked_ = file_.lock(kRecordBase, kRecordSpan, true, timeout);
  return fileLocked_;
}

void FileStorage::unlockFile() {
  if (!fileLocked_) return;
  file_.unlock(kRecordBase, kRecordSpan);
  fileLocked_ = false;
}

// A cached block that no longer holds the file's rows: out of the cache,
// still readable until the next operation.
void FileStorage::retireBlock(std::uint32_t no) {
  auto it = index_.find(no);
  if (it == index_.end()) return;
  if (last_ == &*it->second) last_ = nullptr;
  if (retired_.size() < 4 * kCacheBlocks)
    retired_.splice(retired_.end(), blocks_, it->second);
  else
    blocks_.erase(it->second);
  index_.erase(it);
}

// The block `no` holding its row `at`. A block not in the cache is read
// for that row alone, unless the block before or after it was the last
// one read (a scan); asked for another of its rows, it is read whole.
// Rows wanted here and there in a large table so cost a row's read, not
// a block's, and rows wanted near each other a block's.
FileStorage::Block& FileStorage::fetch(std::uint32_t no, std::uint32_t at) {
  bool whole = lastRead_ && (*lastRead_ + 1 == no || no + 1 == *lastRead_);
  if (auto it = index_.find(no); it != index_.end()) {
    if (it->second->holds(at, reclen_)) {
      blocks_.splice(blocks_.begin(), blocks_, it->second);
      last_ = &*it->second;
      return *it->second;
    }
    // Rows handed out from the part read stay readable as long as a
    // block of the cache would (until as many blocks came after it).
    if (last_ == &*it->second) last_ = nullptr;
    outgrown_.splice(outgrown_.end(), blocks_, it->second);
    index_.erase(it);
    if (outgrown_.size() > kCacheBlocks) outgrown_.pop_front();
    whole = true;
  }
  last_ = nullptr;
  // Rows not in the cache are read from the file as it is now: when
  // another program changed it meanwhile, nothing cached is kept.
  // The file's stamp alone tells (every writer moves it); the header is
  // read only when it moved.
  if (!opt_.exclusive && !lookStands() && stampNow() != stamp_ && catchUp()) {
    std::uint32_t want = no * perBlock_ + at + 1;
    if (want > count_) throw DbError(ErrorKind::Usage, name_, "Věta " + std::to_string(want) + " neexistuje");
  }
  // The evicted block's buffer takes the new block, so a scan does not
  // allocate and clear a block's worth of memory for every block it reads.
  std::string buffer;
  if (blocks_.size() >= kCacheBlocks) {
    buffer = std::move(blocks_.back().data);
    index_.erase(blocks_.back().no);
    blocks_.pop_back();
  }
  std::uint32_t first = no * perBlock_ + 1;
  std::uint32_t n = std::min(perBlock_, count_ - first + 1);
  std::uint32_t from = 0;
  if (!whole && n > 1 && at < n) {
    from = at;
    first += at;
    n = 1;
  }
  lastRead_ = no;
  buffer.resize(static_cast<std::size_t>(n) * reclen_);
  Block b{no, std::move(buffer), from, first, n};
  std::size_t got = file_.readAt(offsetOf(first), b.data.data(), b.data.size());
  if (got < b.data.size()) throw DbError(ErrorKind::Corrupt, name_, "Tabulka je kratší, než uvádí hlavička");
  blocks_.push_front(std::move(b));
  index_[no] = blocks_.begin();
  last_ = &blocks_.front();
  return blocks_.front();
}

void FileStorage::dropBlock(std::uint32_t no) {
  if (auto it = index_.find(no); it != index_.end()) {
    if (last_ == &*it->second) last_ = nullptr;
    blocks_.erase(it->second);
    index_.erase(it);
  }
}

void FileStorage::dropCache() {
  last_ = nullptr;
  blocks_.clear();
  index_.clear();
}

}  // namespace obr::db::tablefile

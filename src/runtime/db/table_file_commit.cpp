// A table file's part in a commit of several tables (journal.h): entering
// under the header lock, the image of what the commit overwrites, the mark
// in the header, the flush, clearing the mark, and the rollback that puts
// the image back.

#include "runtime/db/table_file_storage.h"

#include <algorithm>
#include <cstring>

namespace obr::db::tablefile {

JournalledFile::Entry FileStorage::enter(std::chrono::milliseconds timeout, bool memos) {
  if (!opt_.exclusive && !file_.lock(kHeaderByte, 1, true, timeout)) return Entry::TimedOut;
  rawHeld_ = false;
  entered_ = true;
  memoHeld_ = memos && memo_;
  if (memoHeld_ && !memo_->holdAllocation(timeout)) {
    leave();
    return Entry::TimedOut;
  }
  // Under the header lock no commit can be at work on the table: a mark
  // with a journal beside it is to be put right first, one without is
  // left over and this commit's mark replaces it.
  std::error_code ec;
  if (const Header h = readHeader();
      h.inCommit && (std::filesystem::exists(path_.parent_path() / journalFileName(h.commitId), ec) || ec)) {
    leave();
    return Entry::Marked;
  }
  // One look at the file for the whole commit: under the header lock no
  // other opening of the engine writes it, so what the commit finds now
  // stands but for its own writes until it ends.
  const OsFile::Stamp st = file_.stamp();
  commitSize_ = st.size;
  commitKnown_ = !doubtful_ && rounded(st) == stamp_;
  settled_ = false;
  return Entry::Ok;
}

TableImage FileStorage::image(const std::vector<std::uint32_t>& records,
                              const std::vector<std::string_view>& befores) {
  TableImage img;
  img.file = path_.filename().string();
  img.header.resize(32);
  if (rawHeld_ && headerHeld())
    std::memcpy(img.header.data(), raw_, 32);
  else if (file_.readAt(0, img.header.data(), 32) < 32)
    throw DbError(ErrorKind::Corrupt, name_, "Hlavička tabulky je poškozená");
  const Header h = parseHeaderStart(img.header, name_);
  const std::uint64_t size = entered_ ? commitSize_ : file_.size();
  checkSize(h.recordCount, size);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::uint32_t r = records[i];
    if (r < 1 || r > h.recordCount) continue;
    // A row read under this opening's lock of it is on disk as read.
    std::string before = i < befores.size() && befores[i].size() == reclen_ ? std::string(befores[i]) : readFresh(r);
    img.ranges.push_back({r, offsetOf(r), std::move(before)});
  }
  // Appends overwrite the end-of-file mark and whatever lies past the
  // last counted record (what an append killed midway left there, which
  // nothing reads): the table goes back to ending with the mark.
  const std::uint64_t end = headerLen_ + static_cast<std::uint64_t>(h.recordCount) * reclen_;
  img.length = std::min(size, end + 1);
  if (img.length > end) {
    std::string tail(static_cast<std::size_t>(img.length - end), '\0');
    // The byte this opening last saw or wrote there, while the file is as it knows it.
    const bool known = entered_ && commitKnown_ && tailSeen_ && tailSeen_->first == end;
    if (known)
      tail[0] = tailSeen_->second;
    else
      file_.readAt(end, tail.data(), tail.size());
    if (entered_ && commitKnown_) tailSeen_ = std::pair(end, tail[0]);
    img.ranges.push_back({0, end, std::move(tail)});
  }
  // A commit that writes no memo leaves the memo file as it is.
  if (memoHeld_) {
    img.memoLength = memo_->size();
    img.memoHead = memo_->head();
  }
  return img;
}

void FileStorage::mark(std::uint32_t id) {
  // The mark borrows bytes that other programs may keep something in:
  // what stood there goes back when the commit is done, so a table
  // written twice the same way is the same bytes.
  char b[32];
  if (rawHeld_ && headerHeld())
    std::memcpy(b, raw_, 32);
  else
    file_.readAt(0, b, 32);
  std::memcpy(beforeMark_.data(), b + kMarkAt, beforeMark_.size());
  markSaved_ = true;
  const Header h = parseHeaderStart(std::string_view(b, 32), name_);
  beginStep(h.generation == gen_ && h.recordCount == count_ && inStepWithFile());
  groupId_ = id;
  writeOwnHeader();
}

void FileStorage::flushMark() { file_.sync(); }

void FileStorage::flush(bool indexFileFollows) {
  if (memo_ && memoDirty_) {
    // The memo file and the table are waited for at once.
    flushBoth([&] { memo_->sync(); }, [&] { file_.sync(); }, onDevice_ && !opt_.hook);
    memoDirty_ = false;
  } else {
    file_.sync();
  }
  // The time the table keeps once the commit is done, so that the index
  // files written next record the stamp the table ends with. Without
  // them the time is set once, as the mark is cleared.
  if (indexFileFollows && inStepWithFile()) {
    settle();
    settled_ = true;
  }
}

bool FileStorage::recordInOnePage(std::uint32_t recno) const {
  // Pages are 4 KiB or larger, a multiple of it: a record inside one
  // aligned 4 KiB stretch lies in one page whatever their size.
  constexpr std::uint64_t kPage = 4096;
  const std::uint64_t at = offsetOf(recno);
  return at / kPage == (at + reclen_ - 1) / kPage;
}

void FileStorage::unmark() {
  groupId_ = 0;
  if (!settled_ && inStepWithFile()) {
    // The commit found the table as this opening knew it: the time is
    // set back once, now, and the step logged from there.
    writeHeader(heldHeader());
    settle();
    endStep();
    logBase_.reset();
    return;
  }
  // Clearing the mark changes no row: the table keeps the time its flush
  // left, which the index files written since recorded. A flush that
  // settled the table set that time itself.
  const bool known = settled_ && !doubtful_;
  const std::int64_t flushed = known && settleAt_ ? *settleAt_ : file_.stamp().modifiedNs;
  settled_ = false;
  writeHeader(heldHeader());
  file_.setModifiedNs(flushed);
  if (known) {
    know(stampNow());
    endStep();
  }
  logBase_.reset();
}

void FileStorage::rollback(const TableImage& img) {
  groupId_ = 0;
  tailSeen_.reset();
  log_.forgetEnd();
  logBase_.reset();
  markSaved_ = false;  // the image put back holds the bytes as they were
  if (memo_ && !img.memoHead.empty()) memo_->restore(img.memoHead, img.memoLength);
  memoDirty_ = false;
  rawHeld_ = false;
  restoreTable(file_, img);
  settle();  // this opening's own write: read anew below, in no doubt afterwards
  pendingWrites_ = false;
  // What this opening holds of the table is read anew.
  dropCache();
  ++changes_;
  gen_ = ~0ULL;
  count_ = parseHeaderStart(img.header, name_).recordCount;
}

void FileStorage::leave() {
  groupId_ = 0;
  logBase_.reset();
  settleAt_.reset();
  if (memoHeld_) memo_->releaseAllocation();
  memoHeld_ = false;
  if (entered_ && !opt_.exclusive) file_.unlock(kHeaderByte, 1);
  entered_ = false;
  if (headerLocks_ == 0 && !opt_.exclusive) rawHeld_ = false;
}

}  // namespace obr::db::tablefile

// How an opening of a table file keeps up with the file: the stamp it knows
// (to the file system's tick, in doubt within a tick of a write), its own
// writes set back two ticks, the look that finds other openings' changes
// and takes in the rows their logged steps name, and the logging of its
// own steps for the others.

#include "runtime/db/table_file_storage.h"

#include <algorithm>

namespace obr::db::tablefile {

bool FileStorage::refresh() {
  if (opt_.exclusive) return false;
  // Rows handed out before this operation are no longer read.
  retired_.clear();
  return catchUp();
}

OsFile::Stamp FileStorage::rounded(OsFile::Stamp st) const {
  if (givenTick_) {
    st.modifiedNs -= ((st.modifiedNs % tickNs_) + tickNs_) % tickNs_;
    st.changedNs -= ((st.changedNs % tickNs_) + tickNs_) % tickNs_;
  }
  return st;
}

// The stamp as this opening now knows the file; in doubt when taken
// within a tick of the last modification (a time ahead of the clock, as
// a server's may be, counts too).
void FileStorage::know(const OsFile::Stamp& st) {
  stamp_ = st;
  // An exclusive opening never looks again: nothing of it is in doubt.
  doubtful_ = !opt_.exclusive && st.modifiedNs + tickNs_ > fileClockNs();
}

bool FileStorage::inStepWithFile() {
  if (entered_) return commitKnown_;
  if (lookStands()) return !doubtful_;
  return !doubtful_ && stampNow() == stamp_;
}

// A look at the file (catchUp) that found it as this opening knows it
// answers for the next question of the same operation, asked at once,
// without another look: taken once, within a millisecond, and before
// any write of this opening's own.
bool FileStorage::lookStands() {
  if (!looked_) return false;
  looked_ = false;
  return std::chrono::steady_clock::now() - lookedAt_ < std::chrono::milliseconds(1);
}

// The stamp after a write of this opening's own, which it made knowing
// the file: inside a commit of several tables the time is set back once
// its tables are flushed (flush and unmark), otherwise now.
void FileStorage::ownWrite() {
  if (entered_) return;  // the commit's flush takes the stamp
  settle();
}

// Sets the time of last modification two ticks back, so that any write
// of another program after this moment moves it. Where the file system
// refuses, the time stays and the next look takes the file as changed.
void FileStorage::settle() {
  if (!opt_.exclusive && !opt_.scratch) {
    if (!entered_ || !settleAt_) settleAt_ = fileClockNs() - 2 * tickNs_;
    file_.setModifiedNs(*settleAt_);
  }
  know(stampNow());
}

// Looks for a change this opening did not make: another opening of the
// engine raises the change generation or the record count; another
// program writing in place moves the file's times (its header's date of
// change is no help, such programs set it once a day). The file's stamp
// is taken before its header, so a change between the two is seen at the
// next look.
bool FileStorage::catchUp() {
  const OsFile::Stamp st = stampNow();
  Header hd = currentHeader();
  // Unchanged, unless the last look came within a tick of a write: one
  // later in that tick would have left the stamp as it was.
  if (hd.generation == gen_ && hd.recordCount == count_ && st == stamp_ && !doubtful_) {
    looked_ = true;
    lookedAt_ = std::chrono::steady_clock::now();
    return false;
  }
  looked_ = false;
  tailSeen_.reset();
  checkSize(hd.recordCount);
  // Steps of other openings of the engine, each logged from the state
  // the one before left, are taken in row by row; anything else (another
  // program's write, a rollback, a log that lost a step) anew.
  std::optional<std::vector<LoggedChange>> log;
  std::optional<std::vector<const LoggedChange*>> chain;
  if (!doubtful_ && !opt_.exclusive && gen_ != ~0ULL && hd.recordCount >= count_) {
    log = log_.read();
    chain = chainOf(*log, stateOf(gen_, count_, stamp_), stateOf(hd.generation, hd.recordCount, st));
  }
  if (chain) {
    if (!rowChanges_.any) {
      rowChanges_.any = true;
      rowChanges_.countBefore = count_;
    }
    for (const LoggedChange* c : *chain)
      for (const auto& row : c->rows) {
        // The image before the first of the steps is the one this opening knew.
        auto& seen = rowChanges_.rewritten;
        if (std::none_of(seen.begin(), seen.end(), [&](const auto& r) { return r.first == row.first; }))
          seen.push_back(row);
      }
  }
  // The log's end is known from here on only as read with the chain.
  if (!chain) log_.forgetEnd();
  const std::uint32_t before = count_;
  gen_ = hd.generation;
  count_ = hd.recordCount;
  know(st);
  if (chain) {
    // Only the blocks of the rows rewritten, and the last one when rows
    // were appended to it, are read again.
    std::vector<std::uint32_t> hit;
    for (const LoggedChange* c : *chain)
      for (const auto& row : c->rows) hit.push_back((row.first - 1) / perBlock_);
    if (count_ > before && before > 0) hit.push_back((before - 1) / perBlock_);
    for (std::uint32_t b : hit) retireBlock(b);
    return true;
  }
  // Rows handed out during this operation stay readable until the next one.
  if (retired_.size() < 4 * kCacheBlocks) retired_.splice(retired_.end(), blocks_);
  dropCache();
  letGo();
  return true;
}

// Everything this opening held of the table is to be read anew.
void FileStorage::letGo() {
  rowChanges_ = RowChanges();
  ++changes_;
}

TableState FileStorage::stateOf(std::uint64_t gen, std::uint32_t count, const OsFile::Stamp& st) const {
  return TableState{fileId_, gen, count, st};
}

void FileStorage::forgetPastImages() {
  forgetImages_ = true;
  log_.restart();
  if (groupId_ == 0 && !pendingWrites_) kept_.drop();
}

// A step of this opening's own that other openings may take in from the
// log: begun knowing the file exactly (`known`), from the state it knew.
void FileStorage::beginStep(bool known) {
  logRows_.clear();
  logged_.clear();
  secretStep_ = forgetImages_;
  if (forgetImages_) {
    // The step replaces a secret: what the log took in since it started
    // anew goes too, and the step itself is not logged.
    forgetImages_ = false;
    log_.restart();
    logBase_.reset();
    return;
  }
  if (known && !opt_.exclusive && !opt_.scratch && !doubtful_)
    logBase_ = stateOf(gen_, count_, stamp_);
  else
    logBase_.reset();
}

// A row the step rewrites in place, with its image before when the step
// keeps few (more make the entry long and are found by number). A step
// of more rows than the log holds is not logged: whoever follows it
// reads the table anew.
void FileStorage::noteRewrite(std::uint32_t recno, std::string_view known) {
  constexpr std::size_t kImagesAtMost = 32;
  constexpr std::size_t kRowsAtMost = ChangeLog::kRestartAt / 8;
  if (!logged_.insert(recno).second) return;
  if (logRows_.size() >= kRowsAtMost) {
    logBase_.reset();
    logRows_.clear();
    logged_.clear();
    return;
  }
  std::string before;
  if (logRows_.size() < kImagesAtMost && reclen_ <= 4096)
    before = known.size() == reclen_ ? std::string(known) : readFresh(recno);
  logRows_.emplace_back(recno, std::move(before));
}

// The step is done and this opening knows the file it left.
void FileStorage::endStep() {
  if (!logBase_) return;
  LoggedChange c;
  c.from = *logBase_;
  c.to = stateOf(gen_, count_, stamp_);
  c.rows = std::move(logRows_);
  logBase_.reset();
  logRows_.clear();
  logged_.clear();
  if (!doubtful_) log_.append(c);
}

}  // namespace obr::db::tablefile

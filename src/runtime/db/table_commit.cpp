// The commit of a table's buffered edits and their revert: the plan (the
// rows locked, read again under their locks, merged and checked for
// conflicts before anything is written), its writing and completion, a
// commit of one table through the rollback journal where a kill could cut
// it, and the record and file locks an opening holds.

#include "runtime/db/table.h"

#include <algorithm>
#include <cstring>

#include "runtime/db/change_log.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/journal.h"
#include "runtime/db/tag_entries.h"
#include "runtime/text.h"

namespace obr::db {

CommitResult Table::commit(Scope scope, bool force) {
  if (pending_.empty()) return {};
  std::vector<std::int64_t> rows;
  if (scope == Scope::Row) {
    if (eof_ || !pending_.count(cur_)) return {};
    rows.push_back(cur_);
  } else {
    rows = pendingRows();
  }
  if (commitNeedsJournal(rows)) return CommitGroup::commitAlone(*this, rows, force);
  return commitRows(rows, force);
}

bool Table::commitNeedsJournal(const std::vector<std::int64_t>& rows) {
  JournalledFile* file = journalled() ? storage_->journalled() : nullptr;
  if (!file) return false;
  std::size_t inPlace = 0;
  std::int64_t one = 0;
  for (auto r : rows)
    if (r > 0) {
      ++inPlace;
      one = r;
    }
  if (inPlace == 0) return false;
  if (inPlace > 1 || inPlace < rows.size()) return true;
  return !file->recordInOnePage(static_cast<std::uint32_t>(one));
}

CommitResult Table::commitRows(const std::vector<std::int64_t>& rows, bool force) {
  Plan plan;
  if (CommitResult r = prepareCommit(rows, force, plan); !r) return r;
  try {
    writePlan(plan, false);
  } catch (const DbError& e) {
    return failure(plan, e.kind(), e.what(), e.sysErrno());
  }
  writeIndexFileAfterCommit();
  releasePlan(plan);
  completePlan(plan);
  return {};
}

CommitResult Table::failure(Plan& plan, ErrorKind k, std::string msg, int err) {
  releasePlan(plan);
  CommitResult res;
  res.ok = false;
  res.error = k;
  res.recno = plan.at;
  res.message = std::move(msg);
  res.sysErrno = err;
  res.alias = alias_;
  return res;
}

void Table::releasePlan(Plan& plan) {
  for (auto r : plan.locked)
    if (std::find(myRecordLocks_.begin(), myRecordLocks_.end(), r) == myRecordLocks_.end()) storage_->unlockRecord(r);
  plan.locked.clear();
  if (plan.fileLock) storage_->unlockFile();
  plan.fileLock = false;
}

namespace {
constexpr std::size_t kFreshKept = ChangeLog::kRestartAt / 8;
}  // namespace

CommitResult Table::prepareCommit(const std::vector<std::int64_t>& rows, bool force, Plan& plan, bool lookedAt) {
  requireWritable();
  // Another user's commit at work past the lock timeout is a failed store, as a locked row is.
  try {
    if (!lookedAt) refresh();
  } catch (const DbError& e) {
    return failure(plan, e.kind(), e.what(), e.sysErrno());
  }
  const Structure& s = structure();
  for (auto r : rows) (r > 0 ? plan.diskRows : plan.newRows).push_back(r);

  // Many rows in place take the table's file lock, one lock instead of one
  // a row (it excludes every other opening's record locks the same way);
  // not over record locks this opening holds, which its release would drop.
  constexpr std::size_t kRowLocksAtMost = 16;
  if (plan.diskRows.size() > kRowLocksAtMost && myRecordLocks_.empty() && !storage_->fileLocked()) {
    plan.at = plan.diskRows.front();
    if (!storage_->lockFile(options_.lockTimeout))
      return failure(plan, ErrorKind::LockTimeout, "Tabulka " + alias_ + " je zamčena jiným uživatelem");
    plan.fileLock = true;
  } else {
    for (auto r : plan.diskRows) {
      plan.at = r;
      // A row this opening holds locked already stays so (releasePlan leaves it).
      if (std::find(myRecordLocks_.begin(), myRecordLocks_.end(), r) != myRecordLocks_.end()) continue;
      if (!storage_->lockRecord(static_cast<std::uint32_t>(r), options_.lockTimeout))
        return failure(plan, ErrorKind::LockTimeout, "Věta " + std::to_string(r) + " je zamčena jiným uživatelem");
      plan.locked.push_back(static_cast<std::uint32_t>(r));
    }
  }

  plan.merged.assign(plan.diskRows.size(), std::string());
  plan.fresh.assign(plan.diskRows.size(), std::string());
  try {
    // Many rows are read a run of neighbours at a time (one read each run).
    std::vector<std::string> read;
    if (plan.diskRows.size() > kRowLocksAtMost) {
      const std::size_t length = static_cast<std::size_t>(s.recordLength());
      constexpr std::size_t kRunAtMost = 256;
      read.resize(plan.diskRows.size());
      for (std::size_t i = 0; i < plan.diskRows.size();) {
        std::size_t n = 1;
        while (i + n < plan.diskRows.size() && n < kRunAtMost && plan.diskRows[i + n] == plan.diskRows[i] + static_cast<std::int64_t>(n))
          ++n;
        plan.at = plan.diskRows[i];
        const std::string run =
            storage_->readFreshRows(static_cast<std::uint32_t>(plan.diskRows[i]), static_cast<std::uint32_t>(n));
        for (std::size_t k = 0; k < n; ++k) read[i + k] = run.substr(k * length, length);
        i += n;
      }
    }
    // Conflicts are looked for before anything is written, so a conflict
    // writes no row at all.
    for (std::size_t i = 0; i < plan.diskRows.size(); ++i) {
      const std::int64_t at = plan.at = plan.diskRows[i];
      Pending& p = pending_.at(at);
      std::string fresh = read.empty() ? storage_->readFresh(static_cast<std::uint32_t>(at)) : std::move(read[i]);
      // Already on disk as wanted, and nobody changed the row since it was
      // read: a row another opening changed to the same image is still a
      // conflict (two increments of one counter would otherwise become one).
      if (fresh == p.current && fresh == p.original && p.memos.empty()) continue;
      if (fresh != p.original && !force)
        return failure(plan, ErrorKind::UpdateConflict,
                       "Věta " + std::to_string(at) + " byla mezitím změněna jiným uživatelem");
      // Write the fields this table changed over the row as it is now.
      std::string m = fresh;
      if (p.original[0] != p.current[0]) m[0] = p.current[0];
      for (const Field& f : s.fields()) {
        auto off = static_cast<std::size_t>(f.offset), w = static_cast<std::size_t>(f.width);
        if (std::memcmp(p.original.data() + off, p.current.data() + off, w) != 0)
          std::memcpy(m.data() + off, p.current.data() + off, w);
      }
      plan.merged[i] = std::move(m);
      // Kept for the images before of as many rows as a change log entry
      // holds (a commit of more reads the rest again where it needs them).
      if (i < kFreshKept) plan.fresh[i] = std::move(fresh);
    }
    for (std::size_t i = 0; i < plan.diskRows.size(); ++i)
      if (plan.merged[i].empty() && !pending_.at(plan.diskRows[i]).memos.empty()) {
        plan.fresh[i] = storage_->readFresh(static_cast<std::uint32_t>(plan.diskRows[i]));
        plan.merged[i] = plan.fresh[i];
      }
  } catch (const DbError& e) {
    return failure(plan, e.kind(), e.what(), e.sysErrno());
  }
  return {};
}

bool Table::writesMemos(const Plan& plan) const {
  auto withMemos = [this](std::int64_t r) {
    auto it = pending_.find(r);
    return it != pending_.end() && !it->second.memos.empty();
  };
  return std::any_of(plan.diskRows.begin(), plan.diskRows.end(), withMemos) ||
         std::any_of(plan.newRows.begin(), plan.newRows.end(), withMemos);
}

void Table::writePlan(Plan& plan, bool keepBuffer) {
  const Structure& s = structure();
  const text::CodePage cp = storage_->codePage();
  // Memo texts go into new blocks first and are flushed before any record points to them.
  std::vector<std::string>& merged = plan.merged;
  for (std::size_t i = 0; i < plan.diskRows.size(); ++i) {
    plan.at = plan.diskRows[i];
    Pending& p = pending_.at(plan.at);
    for (auto& [f, txt] : p.memos)
      setMemoBlock(s.field(f), merged[i].data(), s.visual(), storage_->writeMemo(text::fromUtf8(txt, cp)));
  }
  std::string appended;  // the new rows' images one after another
  appended.reserve(plan.newRows.size() * static_cast<std::size_t>(s.recordLength()));
  for (auto r : plan.newRows) {
    plan.at = r;
    Pending& p = pending_.at(r);
    const std::size_t at = appended.size();
    appended += p.current;
    for (auto& [f, txt] : p.memos)
      setMemoBlock(s.field(f), appended.data() + at, s.visual(), storage_->writeMemo(text::fromUtf8(txt, cp)));
  }
  storage_->syncMemo();
  struct Abandon {
    Storage& s;
    bool done = false;
    ~Abandon() {
      if (!done) s.abandonWrites();
    }
  } abandon{*storage_};
  for (std::size_t i = 0; i < plan.diskRows.size(); ++i) {
    if (merged[i].empty()) continue;
    plan.at = plan.diskRows[i];
    storage_->writeRecord(static_cast<std::uint32_t>(plan.at), merged[i].data(), plan.fresh[i]);
    if (!keepBuffer) {
      // Once written, the row on disk is what this table holds: a retry
      // after a failure further on must not see a conflict with itself.
      Pending& p = pending_.at(plan.at);
      p.original = merged[i];
      p.current = merged[i];
      p.memos.clear();
    }
  }
  storage_->finishWrites();
  abandon.done = true;
  if (!appended.empty()) {
    plan.at = plan.newRows.front();
    plan.first = storage_->appendRecords(appended);
  }
}

void Table::completePlan(const Plan& plan) {
  // Everything is stored: the rows leave the buffer.
  // A stored row's keys are those of its pending image, unless another
  // user's fields came in with it: each tag entry moves only when its key did.
  std::vector<std::vector<std::pair<Tag*, std::optional<std::string>>>> diskKeys(plan.diskRows.size());
  for (std::size_t i = 0; i < plan.diskRows.size(); ++i) {
    for (auto& [name, t] : tags_)
      if (t.built) diskKeys[i].emplace_back(&t, tagKey(t, plan.diskRows[i]));
    pending_.erase(plan.diskRows[i]);
  }
  for (std::size_t i = 0; i < plan.newRows.size(); ++i) {
    std::int64_t old = plan.newRows[i];
    unindex(old);
    pending_.erase(old);
    if (cur_ == old && !eof_) cur_ = plan.first + static_cast<std::int64_t>(i);
  }
  // The stored rows leave the list of new ones in one pass (a batch of
  // thousands would otherwise cost a search each).
  std::erase_if(newRows_, [this](std::int64_t r) { return !pending_.count(r); });
  // The rows are stored whatever this look finds: another user's commit at
  // work past the timeout leaves the tags to be built anew at their next use.
  // A commit that found the table as this opening knew it needs no look:
  // what others store from now on comes in with the next one.
  bool caughtUp = true;
  if (!storage_->knowsOwnWrites()) {
    try {
      storage_->refresh();
    } catch (const DbError&) {
      caughtUp = false;
    }
  }
  if (!caughtUp) {
    invalidateTags();
  } else if (storage_->changes() != seenChanges_) {
    followStorage();
  } else {
    for (std::size_t i = 0; i < plan.diskRows.size(); ++i)
      for (auto& [t, key] : diskKeys[i]) moveEntry(t->entries, key, tagKey(*t, plan.diskRows[i]), plan.diskRows[i]);
    for (std::size_t i = 0; i < plan.newRows.size(); ++i) reindexRow(plan.first + static_cast<std::int64_t>(i));
    // Other openings' rows that came in with the look after the commit.
    followStorage();
  }
}

void Table::revert(Scope scope) {
  // The rows show what is on disk now, not what this opening read before
  // (as cached, while another user's commit holds the table past the timeout).
  try {
    refresh();
  } catch (const DbError& e) {
    if (e.kind() != ErrorKind::LockTimeout) throw;
  }
  std::vector<std::int64_t> rows;
  if (scope == Scope::Row) {
    if (!eof_ && pending_.count(cur_)) rows.push_back(cur_);
  } else {
    rows = pendingRows();
  }
  bool lostCurrent = false;
  for (auto r : rows) {
    auto it = pending_.find(r);
    if (it == pending_.end()) continue;
    unindex(r);
    bool isNew = it->second.isNew;
    pending_.erase(it);
    if (isNew) {
      newRows_.erase(newRowAt(r));
      if (cur_ == r && !eof_) lostCurrent = true;
    } else {
      reindexRow(r);
    }
  }
  if (lostCurrent) {
    bool ok = activeTag() ? stepOrdered(-1, true) : stepNatural(-1, true);
    if (!ok) setEof();
  } else if (!eof_) {
    afterMove();
  }
}

// ---- locks ------------------------------------------------------------------

bool Table::lockRecord() {
  requireRow();
  if (cur_ < 0) return true;
  auto r = static_cast<std::uint32_t>(cur_);
  if (std::find(myRecordLocks_.begin(), myRecordLocks_.end(), r) != myRecordLocks_.end()) return true;
  if (!storage_->lockRecord(r, options_.lockTimeout)) return false;
  myRecordLocks_.push_back(r);
  return true;
}

void Table::unlockRecord() {
  for (auto r : myRecordLocks_) storage_->unlockRecord(r);
  myRecordLocks_.clear();
}

bool Table::lockedElsewhere() {
  requireRow();
  if (cur_ < 0 || !storage_->isFile() || storage_->exclusive() || storage_->fileLocked()) return false;
  auto r = static_cast<std::uint32_t>(cur_);
  if (std::find(myRecordLocks_.begin(), myRecordLocks_.end(), r) != myRecordLocks_.end()) return false;
  if (!storage_->lockRecord(r, std::chrono::milliseconds(0))) return true;
  storage_->unlockRecord(r);
  return false;
}

bool Table::lockFile() {
  if (!storage_->lockFile(options_.lockTimeout)) return false;
  refresh();
  return true;
}

void Table::unlockFile() { storage_->unlockFile(); }

}  // namespace obr::db

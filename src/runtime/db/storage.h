#pragma once
// Where the rows of an open table live: a table file on disk shared with
// other processes, or memory (a cursor). Rows are record images in the
// dBase layout either way, so one codec and one work-area logic serve both.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/db/os_file.h"
#include "runtime/db/structure.h"
#include "runtime/text.h"

namespace obr::db {

class JournalledFile;

class Storage {
 public:
  virtual ~Storage() = default;

  virtual const Structure& structure() const = 0;
  // The file path, or the cursor's name: what error messages name.
  virtual const std::string& name() const = 0;
  virtual text::CodePage codePage() const = 0;
  virtual bool exclusive() const = 0;
  virtual bool readOnly() const = 0;
  virtual bool isFile() const = 0;

  // Record count as of the last refresh.
  virtual std::uint32_t count() const = 0;
  // Looks for changes by other processes; true when there were any (cached
  // records are then dropped).
  virtual bool refresh() = 0;
  // Raised each time the storage let go of what it held because another
  // program changed the file (at a refresh, or when a read of rows not in
  // the cache found the file changed): whoever keeps anything derived from
  // the rows (index tags) builds it anew when this moved.
  virtual std::uint64_t changes() const { return 0; }
  // What other openings of the engine changed, when the storage could tell
  // row by row (changes() stays then): rows rewritten in place, each with
  // its image before the change when the writer left it (empty otherwise),
  // and rows appended past countBefore, the count when they were last taken.
  struct RowChanges {
    bool any = false;
    std::uint32_t countBefore = 0;
    std::vector<std::pair<std::uint32_t, std::string>> rewritten;
  };
  virtual bool hasRowChanges() const { return false; }
  virtual RowChanges takeRowChanges() { return {}; }
  // Before a step that replaces a secret in the table (a clear password by
  // its hash, a key by another): the images of rows as they were that the
  // engine keeps beside a table file go now (its change log starts anew,
  // the rollback journal this opening keeps for its commits is removed),
  // and the next step of this opening logs none either, so that no copy of
  // the secret outlives it on the disk.
  virtual void forgetPastImages() {}
  // While this opening holds a lock that another user's commit may need
  // (the index file's), it must not wait for such a commit: with `on`, a
  // table found marked by one fails at once (DbError(LockTimeout)) and
  // waitRefused() then tells that this was why.
  virtual void refuseWaits(bool /*on*/) {}
  virtual bool waitRefused() const { return false; }
  // The table file as this opening last knew it: the change generation of
  // its header and the file's stamp.
  virtual std::uint64_t generation() const { return 0; }
  virtual OsFile::Stamp knownStamp() const { return {}; }
  // The header's mark of a structural compound index file (table flag 0x01).
  virtual bool structuralIndexMark() const { return false; }
  virtual void setStructuralIndexMark() {}

  // A record image (1-based), cached; the pointer holds until the next call.
  virtual const char* record(std::uint32_t recno) = 0;
  // The record as it is on disk now, bypassing the cache.
  virtual std::string readFresh(std::uint32_t recno) = 0;
  // The records first .. first + count - 1 so, one after another.
  virtual std::string readFreshRows(std::uint32_t first, std::uint32_t count) {
    std::string out;
    for (std::uint32_t r = first; r < first + count; ++r) out += readFresh(r);
    return out;
  }

  virtual std::string readMemo(std::uint32_t block) = 0;
  virtual std::uint32_t writeMemo(std::string_view bytes) = 0;
  // Makes memo data durable before records point to it.
  virtual void syncMemo() = 0;

  // `before`, when not empty, is the record as the caller read it from the
  // file under its lock of the record (what stands there now).
  virtual void writeRecord(std::uint32_t recno, const char* image, std::string_view before = {}) = 0;
  // Appends record images, whole and one after another in `images`, durably
  // (data flushed before the record count includes it); returns the first
  // new record number.
  virtual std::uint32_t appendRecords(std::string_view images) = 0;
  // The same for images each in a string of its own.
  std::uint32_t appendRecords(const std::vector<std::string>& images) {
    std::string all;
    for (const std::string& image : images) all += image;
    return appendRecords(std::string_view(all));
  }
  // After writeRecord calls: flush and tell other processes about the change.
  virtual void finishWrites() = 0;
  // A write after writeRecord calls failed: finishWrites will not come now,
  // and what the writes held (the header's lock) is let go.
  virtual void abandonWrites() {}
  // Whether the storage knows the table as its own last writes left it
  // (they found it as it knew it): no look is needed to use what it holds.
  virtual bool knowsOwnWrites() const { return true; }

  // Locks (no-ops for memory and exclusive tables). Record locks conflict
  // with the file lock of another opening.
  virtual bool lockRecord(std::uint32_t recno, std::chrono::milliseconds timeout) = 0;
  virtual void unlockRecord(std::uint32_t recno) = 0;
  virtual bool lockFile(std::chrono::milliseconds timeout) = 0;
  virtual void unlockFile() = 0;
  virtual bool fileLocked() const = 0;

  // Replaces the whole content (and possibly the structure) at once: pack,
  // zap and structure changes. A file table must be open exclusively; the
  // new file is written beside the old one and renamed over it, so a
  // failure leaves the old table whole.
  struct RowImage {
    std::string record;              // in the new structure's layout
    std::vector<std::string> memos;  // one per memo field, in field order
  };
  virtual void rebuild(const Structure& s, const std::vector<RowImage>& rows) = 0;
  // The same with the rows handed over one at a time: `next` fills its
  // argument with the next row and says false after the last. A file table
  // writes each as it comes, so a rewrite of a large table does not hold
  // its rows; `next` may read the rows as they stand until the swap.
  using RowSource = std::function<bool(RowImage&)>;
  virtual void rebuildFrom(const Structure& s, const RowSource& next) {
    std::vector<RowImage> rows;
    for (RowImage r; next(r); r = RowImage()) rows.push_back(std::move(r));
    rebuild(s, rows);
  }

  // A table file's side of a commit spanning several tables (journal.h);
  // null for cursors.
  virtual JournalledFile* journalled() { return nullptr; }
};

// Rows in memory: cursors and query results.
std::unique_ptr<Storage> makeMemoryStorage(Structure s, std::string name,
                                           text::CodePage cp = text::CodePage::Windows1250);

}  // namespace obr::db

#pragma once
// The rollback journal of a commit spanning several tables (CommitGroup),
// or writing several rows of one table in place (or a row in place and
// appended ones), which a kill between its writes would leave half done.
//
// Before the first byte of any table is written, the journal in the tables'
// folder records what the commit will overwrite: each table's header, the
// records it rewrites in place and where the table and memo files end. It is
// flushed, and the folder with it. Then every table is marked in its header
// with the journal's number (the first write to any of them), the marks of
// the tables that rewrite rows in place are flushed, and the tables are
// written and flushed. Removing the journal (clearing one kept for the
// opening's next commits, see KeptJournal) is the moment the commit takes
// effect; the marks are cleared after it.
//
// The committing opening holds a lock on its journal file throughout. An
// opening that finds a table marked looks for the journal of that number:
// when there is none, the commit was finished (the mark is left to the
// table's next change: reading never writes a table); when
// its lock is held, the owner is still at work and the opening waits for it
// (up to its lock timeout, then reports the table busy); when the lock is
// free, the owner died and the journal is "hot": it is rolled back, under
// the header and row locks of its tables, into every table that still bears
// its mark, and removed. A hot journal one of whose tables bears no mark of
// it and a later change generation than the journal recorded belongs to a
// commit that finished (a power failure lost its clearing): it is removed
// and nothing is rolled back. A journal that does not read back whole (torn or
// damaged) was never flushed, so no table was written after it: it is
// removed and no table is touched.
//
// A rollback after a crash does not shrink memo files: other openings may
// have added memo blocks since. The records rolled back point to their old
// blocks; the new ones stay unused until the table is packed, as a failed
// commit of one table leaves them. A rollback by the committing opening
// itself (a write failed) holds the memo files' allocation locks and puts
// them back exactly.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/os_file.h"

namespace obr::db {

// Byte ranges of the locks of a table file.
namespace lockarea {
inline constexpr std::uint64_t kModeByte = 1ULL << 40;
inline constexpr std::uint64_t kHeaderByte = kModeByte + 1;
inline constexpr std::uint64_t kRecordBase = 1ULL << 41;
inline constexpr std::uint64_t kRecordSpan = 1ULL << 33;
}  // namespace lockarea

// What a commit may overwrite of one table.
struct TableImage {
  struct Range {
    std::uint32_t recno = 0;  // the record (0: the end-of-file mark)
    std::uint64_t offset = 0;
    std::string bytes;
    friend bool operator==(const Range&, const Range&) = default;
  };
  std::string file;              // the table file, relative to the journal's folder
  std::string header;            // its first 32 bytes
  std::uint64_t length = 0;      // where the table file ends
  std::uint64_t memoLength = 0;  // where its memo file ends (0: none)
  std::string memoHead;          // the memo file's first 8 bytes (where its free space begins)
  std::vector<Range> ranges;     // records rewritten in place, and the end-of-file mark
  friend bool operator==(const TableImage&, const TableImage&) = default;
};

// "~obr1a2b3c4d.jnl": begins with neither a letter nor a digit and does not
// end in .dbf, so it is never taken for a table or a work file.
std::string journalFileName(std::uint32_t id);
bool isJournalFile(std::string_view fileName);

// A journal in the folder of the commit's first table holds the images of
// every table (named relative to that folder); the folder of any other
// table of the commit gets a pointer under the same name, naming the first
// journal, so that each table finds its journal beside it. Removing the
// first journal is the moment the commit takes effect: a pointer whose
// journal is gone belongs to a commit that stands.
struct DecodedJournal {
  std::uint32_t id = 0;
  std::string primary;                // a pointer: the journal it points to, relative to its folder
  std::vector<std::string> pointers;  // the journal: its pointers, relative to its folder
  std::vector<TableImage> images;
};
std::string encodeJournal(const DecodedJournal& journal);
// Nothing when the bytes are not a whole journal.
std::optional<DecodedJournal> decodeJournal(std::string_view bytes);

// The journal file a table's opening keeps from one of its commits to the
// next, for the commits whose journal lies beside it and has no pointers:
// written over in place, a commit costs one flush of data where a new file
// costs its making, its name, a flush of its folder and its removal.
// Between commits it holds no journal (it is cleared whole) and its
// lock is let go: an opening that waited for the commit goes on, finding the
// mark gone. Removed when the opening closes (or by a sweep meanwhile, when
// the next commit makes it anew).
class KeptJournal {
 public:
  KeptJournal() = default;
  ~KeptJournal() { drop(); }
  KeptJournal(const KeptJournal&) = delete;
  KeptJournal& operator=(const KeptJournal&) = delete;

  bool holds() const { return file_.isOpen(); }
  const std::filesystem::path& path() const { return path_; }
  // Removes the file (nothing is flushed: it holds no journal).
  void drop();

 private:
  friend class Journal;
  OsFile file_;
  std::filesystem::path path_;
  std::uint32_t id_ = 0;
  std::uint64_t size_ = 0;  // the file's length: it only grows, so a write in place changes no metadata
};

class Journal {
 public:
  Journal() = default;
  Journal(Journal&& o) noexcept;
  Journal& operator=(Journal&& o) noexcept;
  ~Journal();

  // Writes and flushes the journal of `images` (named relative to `dir`) in
  // `dir` and its pointers in `otherFolders`, under one fresh number, and
  // holds their locks. With `kept` and no other folders the journal is
  // written into the file `kept` holds (made there first when it holds
  // none) under that file's number. Throws DbError(Io).
  static Journal write(const std::filesystem::path& dir, const std::vector<TableImage>& images,
                       const std::vector<std::filesystem::path>& otherFolders, const IoHook& hook,
                       KeptJournal* kept = nullptr);
  std::uint32_t id() const { return id_; }
  // The commit took effect: the journal goes, then its pointers (a kept
  // journal's file is cleared whole instead). Throws DbError(Io) when the
  // journal itself cannot be removed or cleared. Their folders (a kept file) are
  // flushed by settle(), which the committer calls once it has let the
  // tables' locks go, so that other openings' commits need not wait for
  // that flush too (the destructor settles what is left). Without
  // `durable` settle() flushes nothing of it: the commit's moment lies
  // elsewhere (a commit of one table: its mark cleared and flushed).
  void remove(bool durable = true);
  // Makes the removal durable: a crash of the machine after it does not
  // bring back a journal that would roll the commit back. Never throws.
  void settle();
  // Lets the journal go without removing it: the next opening of a marked
  // table rolls it back.
  void abandon();
  // After remove() and the tables' marks cleared: a kept file's lock is let go.
  void releaseKept();
  // After remove(): a kept file goes as well (a table left marked by the
  // commit must find no journal of its number).
  void forgetKept();

 private:
  struct File {
    OsFile file;
    std::filesystem::path path;
  };
  std::vector<File> files_;  // the journal, then its pointers
  KeptJournal* kept_ = nullptr;  // the kept file holding this journal
  bool keptLive_ = false;        // ... and the journal is not yet cleared
  bool keptToFlush_ = false;     // ... cleared, not yet flushed
  std::size_t keptBytes_ = 0;    // ... the length written into it
  std::vector<std::filesystem::path> removedFrom_;  // folders whose removal is not yet flushed
  std::vector<OsFile> removedFiles_;                // removed, still open
  IoHook hook_;
  std::uint32_t id_ = 0;
};

// Puts right a table found marked by the journal `id`, as described above.
// Throws DbError(LockTimeout) naming the table when the journal's owner is
// still at work after `timeout` or a lock of the rollback was not had, and
// DbError(Io) when the rollback cannot be written. Without mayWrite (an
// opening for reading only) it only waits for a working owner and writes
// nothing.
void recoverTable(const std::filesystem::path& table, std::uint32_t id, std::chrono::milliseconds timeout,
                  const IoHook& hook, bool mayWrite = true);

// Removes the journals of `dir` that no table needs: their owner is gone and
// no table bears their mark (an owner killed before it marked any table
// leaves such a one), pointers whose journal is gone, and unreadable ones
// older than any commit takes. Journals that a marked table still needs
// are left for its next opening.
void sweepJournals(const std::filesystem::path& dir);

// Puts one table back as `image` holds it and flushes it: the records and
// the end-of-file mark, the file's length, and the header with a new change
// generation and no mark (with keepMark, the mark of that journal). The
// caller holds the table's locks.
void restoreTable(OsFile& table, const TableImage& image, std::uint32_t keepMark = 0);

// A table file that takes part in a commit of several tables (FileStorage).
class JournalledFile {
 public:
  virtual ~JournalledFile() = default;
  virtual const std::filesystem::path& path() const = 0;
  // The path without links or dots, taken as the table was opened: the same
  // for every process whichever name opened it (the order of locking).
  virtual const std::filesystem::path& canonicalPath() const = 0;
  // True at the first commit of several tables of this opening only: its
  // folder's journals that no table needs are swept then, not at every commit.
  virtual bool firstJournalledCommit() = 0;
  virtual const IoHook& hook() const = 0;
  // The journal file of this opening's commits (see KeptJournal).
  virtual KeptJournal& keptJournal() = 0;
  enum class Entry { Ok, TimedOut, Marked };
  // Takes the header lock, and the memo file's allocation lock when the
  // commit writes `memos`, for the whole commit. Marked: the table bears
  // the mark of another commit (it is to be put right first); the locks
  // are then not held.
  virtual Entry enter(std::chrono::milliseconds timeout, bool memos) = 0;
  // What the commit overwrites: header, lengths, the given records, the
  // end-of-file mark. `befores` (empty, or one a record) are the records as
  // read under this opening's locks of them, read again where empty.
  virtual TableImage image(const std::vector<std::uint32_t>& records, const std::vector<std::string_view>& befores) = 0;
  // The first write of the commit: the header bears the journal's number;
  // appends and header updates keep it and are not flushed until flush().
  virtual void mark(std::uint32_t id) = 0;
  // Puts the mark on the device (the journal is there already), before any
  // row of the table is overwritten in place.
  virtual void flushMark() = 0;
  // Whether the commit replaces a secret (Storage::forgetPastImages): the
  // journal's images of the rows as they were are then wiped durably.
  virtual bool replacesSecret() const = 0;
  // With `indexFileFollows` the table takes the time it keeps now, so that
  // its index file written next records it; otherwise as unmark() clears the mark.
  virtual void flush(bool indexFileFollows) = 0;
  // Whether one write of the record is whole even when the program is
  // killed during it: the record lies within one page of the file cache.
  // The kernel copies a write into the cache a page at a time and acts on
  // a kill only between the pages, so a record across a page boundary may
  // be cut there.
  virtual bool recordInOnePage(std::uint32_t recno) const = 0;
  // Whether flush() waits for a device (the table is not in memory):
  // the flushes of several such tables are then waited for at once.
  virtual bool flushWaitsForDevice() const = 0;
  // After the journal is gone (not flushed: a mark left over is cleared by
  // the next opening that finds no journal).
  virtual void unmark() = 0;
  // The commit failed: the table goes back to `image`.
  virtual void rollback(const TableImage& image) = 0;
  virtual void leave() = 0;
};

}  // namespace obr::db

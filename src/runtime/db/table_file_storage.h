#pragma once
// The storage of one shared table file, as openTableFile hands it out: the
// class the table_file*.cpp files define between them, for their use only
// (the rest of the program sees a Storage through table_file.h).
//
// Its members are defined by concern: opening and the header in
// table_file.cpp, record reads and writes with the block cache and the
// locks in table_file_rows.cpp, following other openings' changes and
// logging its own in table_file_changes.cpp, the commit of several tables in
// table_file_commit.cpp, and the rewrite of the whole table (pack, zap,
// structure change) with its swap in table_file_swap.cpp.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/db/change_log.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/db/journal.h"
#include "runtime/db/memo_file.h"
#include "runtime/db/table_file.h"

namespace obr::db::tablefile {

using lockarea::kHeaderByte;
using lockarea::kModeByte;
using lockarea::kRecordBase;
using lockarea::kRecordSpan;
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kCacheBlocks = 64;
constexpr std::uint8_t kStructuralIndex = 0x01;

class FileStorage final : public Storage, public JournalledFile {
 public:
  FileStorage(std::filesystem::path path, const FileOptions& o);

  const Structure& structure() const override { return s_; }
  const std::string& name() const override { return name_; }
  text::CodePage codePage() const override { return cp_; }
  bool exclusive() const override { return opt_.exclusive; }
  bool readOnly() const override { return file_.readOnly(); }
  bool isFile() const override { return true; }
  std::uint32_t count() const override { return count_; }
  bool knowsOwnWrites() const override { return opt_.exclusive || (gen_ != ~0ULL && !doubtful_); }

  std::uint64_t changes() const override { return changes_; }
  bool hasRowChanges() const override { return rowChanges_.any; }
  RowChanges takeRowChanges() override { return std::exchange(rowChanges_, RowChanges()); }
  void refuseWaits(bool on) override {
    refuseWaits_ = on;
    if (on) waitRefused_ = false;
  }
  bool waitRefused() const override { return waitRefused_; }
  std::uint64_t generation() const override { return gen_; }
  OsFile::Stamp knownStamp() const override { return stamp_; }
  bool structuralIndexMark() const override { return (flags_ & kStructuralIndex) != 0; }
  void setStructuralIndexMark() override;

  // ---- following the file (table_file_changes.cpp) -----------------------------
  bool refresh() override;

  // ---- record reads and writes, locks (table_file_rows.cpp) --------------------
  const char* record(std::uint32_t recno) override;
  std::string readFresh(std::uint32_t recno) override;
  std::string readFreshRows(std::uint32_t first, std::uint32_t count) override;
  std::string readMemo(std::uint32_t block) override;
  std::uint32_t writeMemo(std::string_view bytes) override;
  void syncMemo() override;
  void writeRecord(std::uint32_t recno, const char* image, std::string_view before) override;
  std::uint32_t appendRecords(std::string_view images) override;
  void finishWrites() override;
  void announceWrites();
  bool lockRecord(std::uint32_t recno, std::chrono::milliseconds timeout) override;
  void unlockRecord(std::uint32_t recno) override;
  bool lockFile(std::chrono::milliseconds timeout) override;
  void unlockFile() override;
  bool fileLocked() const override { return fileLocked_ || opt_.exclusive; }

  // ---- a commit of several tables (journal.h; table_file_commit.cpp) -----------
  JournalledFile* journalled() override { return file_.readOnly() ? nullptr : this; }
  const std::filesystem::path& path() const override { return path_; }
  const std::filesystem::path& canonicalPath() const override { return canonical_; }
  bool firstJournalledCommit() override { return !std::exchange(sweptOnce_, true); }
  KeptJournal& keptJournal() override { return kept_; }
  void forgetPastImages() override;
  const IoHook& hook() const override { return opt_.hook; }

  Entry enter(std::chrono::milliseconds timeout, bool memos) override;
  TableImage image(const std::vector<std::uint32_t>& records, const std::vector<std::string_view>& befores) override;
  void mark(std::uint32_t id) override;
  void flushMark() override;
  bool replacesSecret() const override { return secretStep_; }
  void flush(bool indexFileFollows) override;
  bool recordInOnePage(std::uint32_t recno) const override;
  bool flushWaitsForDevice() const override { return onDevice_; }
  void unmark() override;
  void rollback(const TableImage& img) override;
  void leave() override;
  void abandonWrites() override { writesLock_.reset(); }

  // ---- the rewrite of the whole table and its swap (table_file_swap.cpp) -------
  void rebuild(const Structure& s, const std::vector<RowImage>& rows) override;
  void rebuildFrom(const Structure& s, const RowSource& next) override;

  // The files of a swap beside the table: the new table while it is
  // written, its memo file, and the new table's name once both are whole.
  struct SwapFiles {
    std::filesystem::path table, memo, ready;
  };
  SwapFiles swapFiles() const;
  static std::filesystem::path memoTargetFor(const std::filesystem::path& table);
  bool finishSwap();
  static void writeNewTable(const std::filesystem::path& path, const std::filesystem::path& memoPath,
                            const Structure& s, const RowSource& next, const FileOptions& o,
                            text::CodePage cp = text::CodePage::Windows1250, std::uint8_t flags = 0);

 private:
  // The rows of one block of the file from its row `from` on: all of them,
  // or the one row wanted when the block was first asked for.
  struct Block {
    std::uint32_t no;
    std::string data;
    std::uint32_t from = 0;
    std::uint32_t firstRecno = 0;  // of the first row in data
    std::uint32_t rows = 0;        // in data
    bool holds(std::uint32_t at, std::size_t reclen) const {
      return at >= from && static_cast<std::size_t>(at - from + 1) * reclen <= data.size();
    }
  };

  struct HeaderLock {
    FileStorage& t;
    bool own;  // not held already for a commit of several tables
    explicit HeaderLock(FileStorage& s) : t(s), own(!s.opt_.exclusive && !s.entered_) {
      if (own && !t.file_.lock(kHeaderByte, 1, true, t.opt_.lockTimeout))
        throw DbError(ErrorKind::LockTimeout, t.name_, "Tabulka je zamčena jiným uživatelem");
      if (own) ++t.headerLocks_;
    }
    ~HeaderLock() {
      if (!own) return;
      if (--t.headerLocks_ == 0) t.rawHeld_ = false;
      t.file_.unlock(kHeaderByte, 1);
    }
    HeaderLock(const HeaderLock&) = delete;
    HeaderLock& operator=(const HeaderLock&) = delete;
  };

  // ---- opening and the header (table_file.cpp) ---------------------------------
  bool foreignMark(const Header& h) const;
  void putRight(const Header& h, std::chrono::steady_clock::time_point deadline);
  Header currentHeader();
  Header lockedHeader(std::optional<HeaderLock>& lock);
  void openFiles();
  void checkSize(std::uint32_t count) const { checkSize(count, file_.size()); }
  void checkSize(std::uint32_t count, std::uint64_t size) const;
  std::uint64_t offsetOf(std::uint32_t recno) const {
    return headerLen_ + static_cast<std::uint64_t>(recno - 1) * reclen_;
  }
  Header readHeader();
  // Whether no other opening of the engine can write the header now: this
  // one holds its lock (or the table whole). What it last read or wrote of
  // the header then stands in the file.
  bool headerHeld() const { return opt_.exclusive || entered_ || headerLocks_ > 0; }
  Header heldHeader();
  void writeOwnHeader();
  void writeHeader(Header h);

  // ---- following the file, logging own steps (table_file_changes.cpp) ----------
  // The file's stamp, to the file system's tick where one was given.
  OsFile::Stamp stampNow() const { return rounded(file_.stamp()); }
  OsFile::Stamp rounded(OsFile::Stamp st) const;
  void know(const OsFile::Stamp& st);
  bool inStepWithFile();
  bool lookStands();
  void ownWrite();
  void settle();
  void syncData() {
    if (!opt_.scratch) file_.sync();
  }
  bool catchUp();
  void letGo();
  TableState stateOf(std::uint64_t gen, std::uint32_t count, const OsFile::Stamp& st) const;
  void beginStep(bool known);
  void noteRewrite(std::uint32_t recno, std::string_view known);
  void endStep();

  // ---- the block cache (table_file_rows.cpp) -----------------------------------
  void retireBlock(std::uint32_t no);
  Block& fetch(std::uint32_t no, std::uint32_t at);
  void dropBlock(std::uint32_t no);
  void dropCache();

  std::filesystem::path path_;
  std::filesystem::path canonical_;
  bool sweptOnce_ = false;
  char raw_[32] = {};        // the header's bytes as this opening last read or wrote them...
  bool rawHeld_ = false;     // ... while it held the header (headerHeld)
  int headerLocks_ = 0;      // HeaderLocks of its own held
  KeptJournal kept_;
  std::string name_;
  FileOptions opt_;
  OsFile file_;
  std::unique_ptr<MemoFile> memo_;
  Structure s_;
  text::CodePage cp_ = text::CodePage::Windows1250;
  std::uint32_t headerLen_ = 0;
  std::size_t reclen_ = 1;
  std::uint32_t perBlock_ = 1;
  std::uint32_t count_ = 0;
  std::uint64_t gen_ = 0;
  bool fileLocked_ = false;
  bool entered_ = false;        // header and memo allocation locks held for a commit of several tables
  bool commitKnown_ = false;    // ... and the file was as this opening knew it when the commit began
  std::uint64_t commitSize_ = 0;  // the file's length as the commit leaves it so far
  bool settled_ = false;        // the commit's flush set the table's time (settle)
  bool memoHeld_ = false;       // the commit holds the memo file's allocation: it writes memos
  bool looked_ = false;         // the last look found the file as known (lookStands) ...
  std::chrono::steady_clock::time_point lookedAt_;  // ... at this moment
  std::uint32_t groupId_ = 0;   // that commit's journal once the table is marked
  static constexpr std::size_t kMarkAt = 24;  // where the header keeps a commit's number
  std::array<char, 4> beforeMark_{};
  bool markSaved_ = false;
  std::optional<std::pair<std::uint32_t, std::uint64_t>> skipMark_;  // a mark this opening cannot clear
  bool refuseWaits_ = false;  // a lock another commit may need is held: no waiting for one
  bool waitRefused_ = false;
  bool pendingWrites_ = false;
  bool knownBeforeWrites_ = true;  // the file was as this opening knew it before its pending writes
  bool memoDirty_ = false;
  OsFile::Stamp stamp_;           // the table file as this opening last knew it
  bool forgetImages_ = false;  // the next step logs nothing and starts the log anew (forgetPastImages)
  bool secretStep_ = false;    // the step begun last is one of those
  bool doubtful_ = false;         // stamp_ taken within a tick of the file's last modification
  std::int64_t tickNs_ = 2'000'000'000;  // the file system's tick of files' times
  bool givenTick_ = false;        // given by the options: stamps are taken to it
  std::optional<std::int64_t> settleAt_;  // the time of last modification of the commit under way
  std::uint64_t changes_ = 0;
  RowChanges rowChanges_;                      // other openings' steps taken row by row, not yet followed
  ChangeLog log_;
  std::uint64_t fileId_ = 0;
  bool onDevice_ = true;  // not in memory: a flush waits for the device
  std::optional<TableState> logBase_;          // the state this opening's step under way began from
  std::vector<std::pair<std::uint32_t, std::string>> logRows_;  // the rows it rewrote in place
  std::unordered_set<std::uint32_t> logged_;                    // their numbers
  std::uint8_t flags_ = 0;  // the header's table flags as opened
  std::optional<HeaderLock> writesLock_;  // held from announceWrites to finishWrites
  std::optional<std::pair<std::uint64_t, char>> tailSeen_;  // the byte after the last record, and where
  std::list<Block> retired_;      // dropped within the current operation
  std::list<Block> outgrown_;     // single rows of blocks since read whole
  std::list<Block> blocks_;
  std::unordered_map<std::uint32_t, std::list<Block>::iterator> index_;
  Block* last_ = nullptr;  // the block fetch returned last, first in blocks_
  std::optional<std::uint32_t> lastRead_;  // the block fetch read from the file last
};

}  // namespace obr::db::tablefile

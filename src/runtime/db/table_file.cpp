#include "runtime/db/table_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "runtime/db/change_log.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/db/journal.h"
#include "runtime/db/memo_file.h"

namespace obr::db {

namespace {

using lockarea::kHeaderByte;
using lockarea::kModeByte;
using lockarea::kRecordBase;
using lockarea::kRecordSpan;
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kCacheBlocks = 64;
constexpr std::uint8_t kStructuralIndex = 0x01;

std::uint8_t markOf(text::CodePage cp) {
  return cp == text::CodePage::Kamenicky895 ? kCodePageMark895 : kCodePageMark1250;
}

class FileStorage final : public Storage, public JournalledFile {
 public:
  FileStorage(std::filesystem::path path, const FileOptions& o)
      : path_(std::move(path)), opt_(o), log_(changeLogPathFor(path_)) {
    openFiles();
    std::error_code ec;
    canonical_ = std::filesystem::weakly_canonical(path_, ec);
    if (ec) canonical_ = path_;
  }

  const Structure& structure() const override { return s_; }
  const std::string& name() const override { return name_; }
  text::CodePage codePage() const override { return cp_; }
  bool exclusive() const override { return opt_.exclusive; }
  bool readOnly() const override { return file_.readOnly(); }
  bool isFile() const override { return true; }
  std::uint32_t count() const override { return count_; }
  bool knowsOwnWrites() const override { return opt_.exclusive || (gen_ != ~0ULL && !doubtful_); }

  bool refresh() override {
    if (opt_.exclusive) return false;
    // Rows handed out before this operation are no longer read.
    retired_.clear();
    return catchUp();
  }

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
  void setStructuralIndexMark() override {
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

  const char* record(std::uint32_t recno) override {
    if (recno < 1 || recno > count_) throw DbError(ErrorKind::Usage, name_, "Věta " + std::to_string(recno) + " neexistuje");
    const std::uint32_t block = (recno - 1) / perBlock_;
    const std::uint32_t at = (recno - 1) % perBlock_;
    // A scan asks for the rows of one block one after another: the block of
    // the last call (already first in the cache) answers without a lookup.
    Block* b = last_ && last_->no == block && last_->holds(at, reclen_) ? last_ : &fetch(block, at);
    return b->data.data() + static_cast<std::size_t>(at - b->from) * reclen_;
  }

  std::string readFresh(std::uint32_t recno) override {
    std::string out(reclen_, '\0');
    if (file_.readAt(offsetOf(recno), out.data(), reclen_) < reclen_)
      throw DbError(ErrorKind::Corrupt, name_, "Věta " + std::to_string(recno) + " chybí");
    return out;
  }

  std::string readFreshRows(std::uint32_t first, std::uint32_t count) override {
    std::string out(static_cast<std::size_t>(count) * reclen_, '\0');
    if (file_.readAt(offsetOf(first), out.data(), out.size()) < out.size())
      throw DbError(ErrorKind::Corrupt, name_, "Věta " + std::to_string(first + count - 1) + " chybí");
    return out;
  }

  std::string readMemo(std::uint32_t block) override {
    if (!memo_) return {};
    return memo_->read(block);
  }
  std::uint32_t writeMemo(std::string_view bytes) override {
    if (!memo_) throw DbError(ErrorKind::Usage, name_, "Tabulka nemá soubor poznámek");
    memoDirty_ = true;
    return memo_->append(bytes, opt_.lockTimeout);
  }
  void syncMemo() override {
    if (groupId_ != 0) return;  // flush() of the commit of several tables
    if (memo_ && memoDirty_) {
      if (!opt_.scratch) memo_->sync();
      memoDirty_ = false;
    }
  }

  void writeRecord(std::uint32_t recno, const char* image, std::string_view before) override {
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

  std::uint32_t appendRecords(std::string_view images) override {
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

  void finishWrites() override {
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
  void announceWrites() {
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

  bool lockRecord(std::uint32_t recno, std::chrono::milliseconds timeout) override {
    if (opt_.exclusive || fileLocked_) return true;
    return file_.lock(kRecordBase + recno, 1, true, timeout);
  }
  void unlockRecord(std::uint32_t recno) override {
    if (opt_.exclusive || fileLocked_) return;
    file_.unlock(kRecordBase + recno, 1);
  }
  bool lockFile(std::chrono::milliseconds timeout) override {
    if (opt_.exclusive) return true;
    if (fileLocked_) return true;
    fileLocked_ = file_.lock(kRecordBase, kRecordSpan, true, timeout);
    return fileLocked_;
  }
  void unlockFile() override {
    if (!fileLocked_) return;
    file_.unlock(kRecordBase, kRecordSpan);
    fileLocked_ = false;
  }
  bool fileLocked() const override { return fileLocked_ || opt_.exclusive; }

  // ---- a commit of several tables (journal.h) ----------------------------------
  JournalledFile* journalled() override { return file_.readOnly() ? nullptr : this; }
  const std::filesystem::path& path() const override { return path_; }
  const std::filesystem::path& canonicalPath() const override { return canonical_; }
  bool firstJournalledCommit() override { return !std::exchange(sweptOnce_, true); }
  KeptJournal& keptJournal() override { return kept_; }
  const IoHook& hook() const override { return opt_.hook; }

  Entry enter(std::chrono::milliseconds timeout, bool memos) override {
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

  TableImage image(const std::vector<std::uint32_t>& records, const std::vector<std::string_view>& befores) override {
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

  void mark(std::uint32_t id) override {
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

  void flush(bool indexFileFollows) override {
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

  bool recordInOnePage(std::uint32_t recno) const override {
    // Pages are 4 KiB or larger, a multiple of it: a record inside one
    // aligned 4 KiB stretch lies in one page whatever their size.
    constexpr std::uint64_t kPage = 4096;
    const std::uint64_t at = offsetOf(recno);
    return at / kPage == (at + reclen_ - 1) / kPage;
  }

  bool flushWaitsForDevice() const override { return onDevice_; }

  void unmark() override {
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

  void rollback(const TableImage& img) override {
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

  void leave() override {
    groupId_ = 0;
    logBase_.reset();
    settleAt_.reset();
    if (memoHeld_) memo_->releaseAllocation();
    memoHeld_ = false;
    if (entered_ && !opt_.exclusive) file_.unlock(kHeaderByte, 1);
    entered_ = false;
    if (headerLocks_ == 0 && !opt_.exclusive) rawHeld_ = false;
  }

  void abandonWrites() override { writesLock_.reset(); }

  void rebuild(const Structure& s, const std::vector<RowImage>& rows) override {
    if (!opt_.exclusive) throw DbError(ErrorKind::InUse, name_, "Tabulka musí být otevřena výhradně");
    const SwapFiles swap = swapFiles();
    const std::filesystem::path& tmp = swap.table;
    const std::filesystem::path& tmpMemo = swap.memo;
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    std::filesystem::remove(tmpMemo, ec);
    try {
      FileOptions o = opt_;
      o.exclusive = true;
      if (!isWritable(s)) throw DbError(ErrorKind::Usage, name_, "Tabulku tohoto typu nelze zapsat");
      // The new file keeps the mark of the index file that goes with it.
      writeNewTable(tmp, tmpMemo, s, rows, o, cp_, readHeader().tableFlags & kStructuralIndex);
    } catch (...) {
      std::filesystem::remove(tmp, ec);
      std::filesystem::remove(tmpMemo, ec);
      throw;
    }
    // Everything is written and flushed. The new table under its ready
    // name records that both files are whole: from then on the next
    // opening finishes the swap (finishSwap), before it the new files are
    // thrown away. The old table stays open and locked meanwhile, so no
    // other opening comes between the renames.
    std::filesystem::path oldMemo = memo_ ? std::filesystem::path(memo_->path()) : std::filesystem::path();
    memo_.reset();
    const bool newMemo = std::filesystem::exists(tmpMemo);
    try {
      renameFile(tmp, swap.ready, opt_.hook);
      syncFolder(path_.parent_path(), opt_.hook);
    } catch (...) {
      std::filesystem::remove(swap.ready, ec);
      std::filesystem::remove(tmp, ec);
      std::filesystem::remove(tmpMemo, ec);
      openFiles();
      throw;
    }
    if (newMemo) renameFile(tmpMemo, memoTargetFor(path_), opt_.hook);
    renameFile(swap.ready, path_, opt_.hook);
    syncFolder(path_.parent_path(), opt_.hook);
    if (!newMemo && !oldMemo.empty()) std::filesystem::remove(oldMemo, ec);
    file_ = OsFile();
    openFiles();
  }

  // The files of a swap beside the table: the new table while it is
  // written, its memo file, and the new table's name once both are whole.
  struct SwapFiles {
    std::filesystem::path table, memo, ready;
  };
  SwapFiles swapFiles() const {
    SwapFiles f;
    f.table = path_;
    f.table += ".new~";
    f.memo = f.table;
    f.memo.replace_extension(".fpt~");
    f.ready = path_;
    f.ready += ".ready~";
    return f;
  }

  // The memo file a table's swap puts in place: the one there, or the
  // table's name with the extension in the table's letter case.
  static std::filesystem::path memoTargetFor(const std::filesystem::path& table) {
    std::filesystem::path found = memoPathFor(table, 0xF5);
    if (std::filesystem::exists(found)) return found;
    std::filesystem::path p = table;
    p.replace_extension(table.extension() == ".DBF" ? ".FPT" : ".fpt");
    return p;
  }

  // What a pack, zap or structure change killed midway left beside the
  // table: a ready swap is finished, new files that never became ready go.
  // Called under this opening's lock of the mode byte, which a swap at
  // work holds exclusively: true when the table file was replaced (and is
  // to be opened again).
  bool finishSwap() {
    const SwapFiles f = swapFiles();
    std::error_code ec;
    const bool ready = std::filesystem::exists(f.ready, ec);
    if (!ready) {
      if (std::filesystem::exists(f.table, ec) || std::filesystem::exists(f.memo, ec)) {
        std::filesystem::remove(f.table, ec);
        std::filesystem::remove(f.memo, ec);
      }
      return false;
    }
    // Another opening may be finishing it at the same moment: a file it
    // moved already is no failure.
    auto move = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
      try {
        renameFile(from, to, opt_.hook);
      } catch (const DbError& e) {
        if (e.sysErrno() != ENOENT) throw;
      }
    };
    if (std::filesystem::exists(f.memo, ec)) move(f.memo, memoTargetFor(path_));
    move(f.ready, path_);
    syncFolder(path_.parent_path(), opt_.hook);
    return true;
  }

  // Writes a complete table at `path` (and its memo at `memoPath` when needed).
  static void writeNewTable(const std::filesystem::path& path, const std::filesystem::path& memoPath,
                            const Structure& s, const std::vector<RowImage>& rows, const FileOptions& o,
                            text::CodePage cp = text::CodePage::Windows1250, std::uint8_t flags = 0) {
    Date today = o.clock ? o.clock->today() : SystemClock::instance().today();
    std::string header = buildHeader(s, today, markOf(cp));
    header[28] = static_cast<char>(header[28] | flags);
    OsFile f = OsFile::open(path, OsFile::Mode::CreateNew);
    if (o.hook) f.setHook(o.hook);
    std::optional<MemoFile> memo;
    if (s.hasMemo()) {
      MemoFile::createFpt(memoPath);
      memo = MemoFile::open(memoPath, MemoFile::Kind::Fpt, false);
      if (o.hook) memo->setHook(o.hook);
    }
    std::string body;
    body.reserve(rows.size() * static_cast<std::size_t>(s.recordLength()) + 1);
    for (const auto& r : rows) {
      std::string rec = r.record;
      rec.resize(static_cast<std::size_t>(s.recordLength()), ' ');
      std::size_t m = 0;
      for (const auto& fld : s.fields()) {
        if (fld.type != FieldType::Memo && fld.type != FieldType::General) continue;
        std::uint32_t block = 0;
        if (m < r.memos.size() && !r.memos[m].empty()) block = memo->append(r.memos[m], o.lockTimeout);
        setMemoBlock(fld, rec.data(), s.visual(), block);
        ++m;
      }
      body += rec;
    }
    body.push_back(kEndOfFile);
    writeLe32(header.data() + 4, static_cast<std::uint32_t>(rows.size()));
    f.writeAt(0, header.data(), header.size());
    f.writeAt(header.size(), body.data(), body.size());
    if (memo) memo->sync();
    f.sync();
  }

 private:
  // The rows of one block of the file from its row `from` on: all of them,
  // or the one row wanted when the block was first asked for.
  struct Block {
    std::uint32_t no;
    std::string data;
    std::uint32_t from = 0;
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

  // A header marked by a commit of several tables that is not this
  // opening's: the commit is waited for, or put right (journal.h).
  bool foreignMark(const Header& h) const {
    return h.inCommit && groupId_ == 0 && !(skipMark_ && *skipMark_ == std::pair(h.commitId, h.generation));
  }

  // Waits for the commit marking `h` or puts it right, within what is left
  // until `deadline`. Refused while this opening holds a lock that commit
  // may need (refuseWaits).
  void putRight(const Header& h, std::chrono::steady_clock::time_point deadline) {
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
  Header currentHeader() {
    const auto deadline = std::chrono::steady_clock::now() + opt_.lockTimeout;
    for (;;) {
      Header h = readHeader();
      if (!foreignMark(h)) return h;
      putRight(h, deadline);
    }
  }

  // The same under the header lock, which `lock` then holds.
  Header lockedHeader(std::optional<HeaderLock>& lock) {
    const auto deadline = std::chrono::steady_clock::now() + opt_.lockTimeout;
    for (;;) {
      lock.emplace(*this);
      Header h = entered_ ? heldHeader() : readHeader();
      if (!foreignMark(h)) return h;
      lock.reset();
      putRight(h, deadline);
    }
  }

  void openFiles() {
    rawHeld_ = false;
    tailSeen_.reset();
    log_.forgetEnd();
    std::string p = path_.string();
    name_ = p;
    file_ = OsFile::open(path_, opt_.readOnly ? OsFile::Mode::ReadOnly : OsFile::Mode::ReadWrite);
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

  // The file's stamp, to the file system's tick where one was given.
  OsFile::Stamp stampNow() const { return rounded(file_.stamp()); }

  OsFile::Stamp rounded(OsFile::Stamp st) const {
    if (givenTick_) {
      st.modifiedNs -= ((st.modifiedNs % tickNs_) + tickNs_) % tickNs_;
      st.changedNs -= ((st.changedNs % tickNs_) + tickNs_) % tickNs_;
    }
    return st;
  }

  // The stamp as this opening now knows the file; in doubt when taken
  // within a tick of the last modification (a time ahead of the clock, as
  // a server's may be, counts too).
  void know(const OsFile::Stamp& st) {
    stamp_ = st;
    // An exclusive opening never looks again: nothing of it is in doubt.
    doubtful_ = !opt_.exclusive && st.modifiedNs + tickNs_ > fileClockNs();
  }

  bool inStepWithFile() {
    if (entered_) return commitKnown_;
    if (lookStands()) return !doubtful_;
    return !doubtful_ && stampNow() == stamp_;
  }

  // A look at the file (catchUp) that found it as this opening knows it
  // answers for the next question of the same operation, asked at once,
  // without another look: taken once, within a millisecond, and before
  // any write of this opening's own.
  bool lookStands() {
    if (!looked_) return false;
    looked_ = false;
    return std::chrono::steady_clock::now() - lookedAt_ < std::chrono::milliseconds(1);
  }

  // The stamp after a write of this opening's own, which it made knowing
  // the file: inside a commit of several tables the time is set back once
  // its tables are flushed (flush and unmark), otherwise now.
  void ownWrite() {
    if (entered_) return;  // the commit's flush takes the stamp
    settle();
  }

  // Sets the time of last modification two ticks back, so that any write
  // of another program after this moment moves it. Where the file system
  // refuses, the time stays and the next look takes the file as changed.
  void settle() {
    if (!opt_.exclusive && !opt_.scratch) {
      if (!entered_ || !settleAt_) settleAt_ = fileClockNs() - 2 * tickNs_;
      file_.setModifiedNs(*settleAt_);
    }
    know(stampNow());
  }

  void syncData() {
    if (!opt_.scratch) file_.sync();
  }

  void checkSize(std::uint32_t count) const { checkSize(count, file_.size()); }
  void checkSize(std::uint32_t count, std::uint64_t size) const {
    std::uint64_t need = headerLen_ + static_cast<std::uint64_t>(count) * reclen_;
    if (size < need)
      throw DbError(ErrorKind::Corrupt, name_,
                    "Počet vět v hlavičce (" + std::to_string(count) + ") neodpovídá velikosti souboru");
  }

  std::uint64_t offsetOf(std::uint32_t recno) const {
    return headerLen_ + static_cast<std::uint64_t>(recno - 1) * reclen_;
  }

  Header readHeader() {
    char h[32];
    if (file_.readAt(0, h, 32) < 32) throw DbError(ErrorKind::Corrupt, name_, "Hlavička tabulky je poškozená");
    Header out = parseHeaderStart(std::string_view(h, 32), name_);
    if (headerHeld()) {
      std::memcpy(raw_, h, 32);
      rawHeld_ = true;
    }
    return out;
  }

  // Whether no other opening of the engine can write the header now: this
  // one holds its lock (or the table whole). What it last read or wrote of
  // the header then stands in the file.
  bool headerHeld() const { return opt_.exclusive || entered_ || headerLocks_ > 0; }

  // The header as it stands, read only when this opening does not know it.
  Header heldHeader() {
    if (rawHeld_ && headerHeld()) return parseHeaderStart(std::string_view(raw_, 32), name_);
    return readHeader();
  }

  // The header rewritten as it is, with this opening's mark: a write of
  // its own, which tells this opening nothing new of the table.
  void writeOwnHeader() {
    const bool known = inStepWithFile();
    writeHeader(heldHeader());
    if (known) ownWrite();
  }

  // Looks for a change this opening did not make: another opening of the
  // engine raises the change generation or the record count; another
  // program writing in place moves the file's times (its header's date of
  // change is no help, such programs set it once a day). The file's stamp
  // is taken before its header, so a change between the two is seen at the
  // next look.
  bool catchUp() {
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

  // A cached block that no longer holds the file's rows: out of the cache,
  // still readable until the next operation.
  void retireBlock(std::uint32_t no) {
    auto it = index_.find(no);
    if (it == index_.end()) return;
    if (last_ == &*it->second) last_ = nullptr;
    if (retired_.size() < 4 * kCacheBlocks)
      retired_.splice(retired_.end(), blocks_, it->second);
    else
      blocks_.erase(it->second);
    index_.erase(it);
  }

  // Everything this opening held of the table is to be read anew.
  void letGo() {
    rowChanges_ = RowChanges();
    ++changes_;
  }

  TableState stateOf(std::uint64_t gen, std::uint32_t count, const OsFile::Stamp& st) const {
    return TableState{fileId_, gen, count, st};
  }

  // A step of this opening's own that other openings may take in from the
  // log: begun knowing the file exactly (`known`), from the state it knew.
  void beginStep(bool known) {
    logRows_.clear();
    logged_.clear();
    if (known && !opt_.exclusive && !opt_.scratch && !doubtful_)
      logBase_ = stateOf(gen_, count_, stamp_);
    else
      logBase_.reset();
  }

  // A row the step rewrites in place, with its image before when the step
  // keeps few (more make the entry long and are found by number). A step
  // of more rows than the log holds is not logged: whoever follows it
  // reads the table anew.
  void noteRewrite(std::uint32_t recno, std::string_view known) {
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
  void endStep() {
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

  void writeHeader(Header h) {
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

  // The block `no` holding its row `at`. A block not in the cache is read
  // for that row alone, unless the block before or after it was the last
  // one read (a scan); asked for another of its rows, it is read whole.
  // Rows wanted here and there in a large table so cost a row's read, not
  // a block's, and rows wanted near each other a block's.
  Block& fetch(std::uint32_t no, std::uint32_t at) {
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
    Block b{no, std::move(buffer), from};
    std::size_t got = file_.readAt(offsetOf(first), b.data.data(), b.data.size());
    if (got < b.data.size()) throw DbError(ErrorKind::Corrupt, name_, "Tabulka je kratší, než uvádí hlavička");
    blocks_.push_front(std::move(b));
    index_[no] = blocks_.begin();
    last_ = &blocks_.front();
    return blocks_.front();
  }

  void dropBlock(std::uint32_t no) {
    if (auto it = index_.find(no); it != index_.end()) {
      if (last_ == &*it->second) last_ = nullptr;
      blocks_.erase(it->second);
      index_.erase(it);
    }
  }

  void dropCache() {
    last_ = nullptr;
    blocks_.clear();
    index_.clear();
  }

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

}  // namespace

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
  FileStorage::writeNewTable(path, memo, s, {}, options, cp);
}

}  // namespace obr::db

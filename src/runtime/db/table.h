#pragma once
// An open table in a work area: the current row, the order in force (an
// index tag), key range, filter and relations, deleted rows hidden, and
// optimistic buffering of changes until they are committed or reverted.
//
// Buffering: with buffering on (the default for shared tables), edits and
// appended rows are held per row in memory. commit() writes them; it
// reports an update conflict when a row changed on disk since it was read
// (a forced commit then writes the fields this table changed over the
// disk row); a failed commit leaves everything buffered. revert() drops
// them. With buffering off, every change is written at once.
//
// Record numbers: rows on disk are 1..count; rows appended and not yet
// committed have negative numbers -1, -2, ... and follow the disk rows in
// the natural order. At the end of the table recno() is count + 1.
//
// Its members are defined by concern: the opening, its row images and the
// maintenance that rewrites the table in table.cpp, the tags in memory in
// table_tags.cpp, the cursor (order, key range, filter, relations, moves,
// seek, locate) in table_cursor.cpp, the buffered edits in table_edits.cpp,
// their commit, revert and the locks in table_commit.cpp, and the index
// file beside the table in table_index_file.cpp.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/db/error.h"
#include "runtime/db/index.h"
#include "runtime/db/index_file.h"
#include "runtime/db/row.h"
#include "runtime/db/storage.h"

namespace obr::db {

struct TableOptions {
  bool buffered = true;
  std::chrono::milliseconds lockTimeout{25000};
  bool hideDeleted = true;
  // Whether a commit of several tables journals this one (work tables are scratch and are not).
  bool journalled = true;
};

enum class Scope { Row, All };

struct CommitResult {
  bool ok = true;
  ErrorKind error = ErrorKind::Io;  // meaningful when !ok
  std::int64_t recno = 0;           // the row that failed
  std::string message;
  int sysErrno = 0;
  std::string alias;  // the table that failed, in a commit of several tables
  explicit operator bool() const { return ok; }
};

// The key range of an order: keys from `low` to `high`, both inclusive,
// `high` compared on its own length (so "A" to "B" takes "B12" too).
struct KeyRange {
  std::optional<std::string> low;
  std::optional<std::string> high;
};

class Table;
class CommitGroup;

// Positions a child table whenever the parent's row changes: the child
// seeks the parent's key in the child's current order.
struct Relation {
  Table* child;
  KeyFn key;
};

class Table {
 public:
  Table(std::unique_ptr<Storage> storage, std::string alias, TableOptions options = {});
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& alias() const { return alias_; }
  const Structure& structure() const { return storage_->structure(); }
  const std::string& fileName() const { return storage_->name(); }
  Storage& storage() { return *storage_; }
  bool isCursor() const { return !storage_->isFile(); }
  bool exclusive() const { return storage_->exclusive(); }
  int field(std::string_view name) const { return structure().require(name, fileName()); }

  // ---- position -----------------------------------------------------------
  std::int64_t recno() const;
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  // Each returns !eof() afterwards.
  bool goTop();
  bool goBottom();
  // Moves n visible rows forwards (or backwards). Running past the end gives
  // eof, before the start bof (on the first row); both return false, so
  // loops in either direction end.
  bool skip(std::int64_t n = 1);
  // Any row by number, visible or not (as a grid or a relation may); false
  // and eof when there is no such row.
  bool go(std::int64_t recno);
  // Rows on disk plus appended, deleted ones included.
  std::uint32_t recordCount() const;
  // Visible rows under the filter, key range and deletion setting.
  std::size_t countVisible();
  // First visible row from the top for which pred holds (eof when none).
  bool locate(const Predicate& pred);
  // Next visible row after the current one for which pred holds.
  bool continueLocate(const Predicate& pred);
  // Calls fn(row, recno) for each visible row in the natural order (the
  // filter and the deletion setting apply), the rows a loop of goTop and
  // skip without an order stops at, but without moving the current row or
  // positioning related tables: a read of the whole table at the cost of
  // its row images. fn reads; it changes nothing of this table.
  void eachVisible(const std::function<void(const Row&, std::int64_t)>& fn);
  // Calls fn(row, recno) for every row stored in the file, 1 to the count,
  // deleted ones too, whatever the order, filter and key range, as this
  // opening sees them (its pending changes in place): the rows a loop of
  // go(1), go(2) ... stops at, with the file looked at once for the whole
  // pass rather than at every row. fn reads; it changes nothing of this table.
  void eachStored(const std::function<void(const Row&, std::int64_t)>& fn);

  // ---- reading ------------------------------------------------------------
  // The current row; at eof a blank row.
  Row row() const;
  Value get(std::string_view fieldName) const { return row().get(field(fieldName)); }
  Value get(int f) const { return row().get(f); }
  std::string text(std::string_view f) const { return get(f).text(); }
  Decimal number(std::string_view f) const { return get(f).number(); }
  Date date(std::string_view f) const { return get(f).date(); }
  bool logical(std::string_view f) const { return get(f).logical(); }
  std::string memo(std::string_view f) const { return row().memo(field(f)); }
  bool isDeleted() const;

  // ---- changing -----------------------------------------------------------
  // Throws DbError(BadValue) when the value does not fit (the row is then
  // unchanged), DbError(Usage) at eof or on a read-only table.
  void set(std::string_view fieldName, const Value& v) { set(field(fieldName), v); }
  void set(int field, const Value& v);
  // A number into a numeric field, with fewer places than the field has
  // when its width needs their room (NumberFit::DropPlaces): 25.3 into a
  // field of three characters and one place is held as 25.
  void setFitted(std::string_view fieldName, Decimal v);
  // A blank row at the end, made current.
  void appendBlank();
  void deleteRow();
  void recall();
  // Appends whole record images, one after another in `images` (each the
  // structure's record length, the deletion mark first), after the last row
  // and stores them at once, as a commit of that many appended rows would:
  // for filling a table in bulk without a buffered row each. The table must
  // have no pending changes (DbError(Usage) otherwise); built tags take the
  // rows in, the current row stays where it was.
  void appendImages(std::string_view images);

  // ---- buffering ----------------------------------------------------------
  bool buffered() const { return options_.buffered; }
  bool journalled() const { return options_.journalled && storage_->isFile(); }
  // Changing the mode commits nothing: pending changes must be committed or
  // reverted first (DbError(Usage) otherwise).
  void setBuffered(bool on);
  bool hasChanges() const { return !pending_.empty(); }
  bool rowChanged() const;
  // Fields of the current row changed since it was read (indexes into the structure).
  std::vector<int> changedFields() const;
  // The value as read, before this table's pending change.
  Value oldValue(std::string_view fieldName) const;
  // The value on disk now.
  Value diskValue(std::string_view fieldName);
  // Pending rows (record numbers), for a screen that wants to show them.
  std::vector<std::int64_t> pendingRows() const;
  CommitResult commit(Scope scope = Scope::All, bool force = false);
  void revert(Scope scope = Scope::All);

  // ---- orders, seek, key range, filter, relations -------------------------
  void addTag(TagDef tag);
  bool hasTag(std::string_view name) const;
  // Whether the tag's keys are built and at hand, so that a seek in its
  // order costs no pass over the table (false for an unknown tag).
  bool tagBuilt(std::string_view name) const;
  std::vector<std::string> tagNames() const;
  // "" for the natural order. Throws DbError(NoSuchField) for an unknown tag.
  // The current row stays current.
  void setOrder(std::string_view tag);
  // With descending, the tag is read from its end whatever its definition says.
  void setOrder(std::string_view tag, bool descending);
  const std::string& order() const { return order_; }
  bool orderDescending() const;

  // Finds the first visible row (in the current order) whose key begins with
  // `key` (exact: equals it). Not found: eof, or with near the row where the
  // key would be. Throws DbError(Usage) without an order.
  // `key` is an encoded key (the key functions' bytes, texts in the code page).
  bool seekKey(const std::string& key, bool exact = false, bool near = false);
  // A value (a UTF-8 text, a number, a date) encoded as its kind's key part.
  // A number in a tag of numbers computed in doubles (TagDef::binaryNumbers)
  // finds the keys such a computation of it gives (binaryNumberRange).
  bool seek(const Value& v, bool exact = false, bool near = false);
  bool seek(const char* text, bool exact = false, bool near = false) { return seek(Value(text), exact, near); }
  bool found() const { return found_; }
  // The key of the current row in the current order.
  std::string currentKey() const;

  void setKeyRange(KeyRange range);
  void clearKeyRange() { setKeyRange({}); }
  const KeyRange& keyRange() const { return range_; }

  void setFilter(Predicate filter);
  void clearFilter() { setFilter(nullptr); }
  const Predicate& filter() const { return filter_; }

  void addRelation(Table& child, KeyFn parentKey);
  void clearRelations() { relations_.clear(); }
  const std::vector<Relation>& relations() const { return relations_; }
  void setRelations(std::vector<Relation> r) { relations_ = std::move(r); }

  void setHideDeleted(bool hide) { options_.hideDeleted = hide; }
  bool hideDeleted() const { return options_.hideDeleted; }

  // ---- the end of the opening ---------------------------------------------
  // Whoever keeps a reference to the table beyond the step that opened it (a
  // list on screen while a reindex closes every table) is told as the
  // opening ends, before anything of it goes, and stops touching it. The
  // number returned drops the call again, for a watcher that ends first.
  int onClose(std::function<void()> call);
  void dropOnClose(int id);

  // ---- locks --------------------------------------------------------------
  std::chrono::milliseconds lockTimeout() const { return options_.lockTimeout; }
  void setLockTimeout(std::chrono::milliseconds t) { options_.lockTimeout = t; }
  // Locks the current row for this opening until unlockRecord or close.
  bool lockRecord();
  void unlockRecord();
  // Whether another opening holds the current row locked (by its record or
  // its file lock); this opening's own locks do not count. Waits for
  // nothing: the row's lock is tried once and given back at once.
  bool lockedElsewhere();
  // Locks the whole table against other openings' record and file locks;
  // reads the table anew afterwards, so what follows sees every change.
  bool lockFile();
  void unlockFile();
  bool fileLocked() const { return storage_->fileLocked() && storage_->isFile() && !storage_->exclusive(); }

  // ---- refresh and maintenance --------------------------------------------
  // Takes in changes made by other processes (cached rows, indexes).
  void refresh();
  // Drops deleted rows and unused memo space. Needs exclusive use.
  void pack();
  // Removes every row. Needs exclusive use.
  void zap();
  // Rebuilds every index tag.
  void reindex();
  // Adds the fields that are missing and widens the ones that are narrower
  // than asked, keeping the data. Needs exclusive use.
  void alter(const std::vector<FieldDef>& wanted);

  // ---- the structural compound index file ---------------------------------
  // Keeps the table's index file (index_file.h) with its tags that have an
  // expression: made or brought in step now when the table may be written
  // (and the header marked as having one), then kept in step by every
  // commit, pack, zap, alter and reindex. An index file whose layout, key
  // lengths or expressions the engine cannot reproduce is left as it is and
  // the table becomes read-only until it is reindexed exclusively; the
  // returned message says so (empty when all is well).
  std::string useIndexFile();
  bool keepsIndexFile() const { return indexFile_.has_value(); }
  const std::string& indexFileProblem() const { return indexProblem_; }

  // Calls fn for each visible row in the current order with the row current.
  template <typename Fn>
  void scan(Fn&& fn) {
    for (bool ok = goTop(); ok; ok = skip(1)) fn(*this);
  }

 private:
  friend class CommitGroup;
  struct Pending {
    std::string original;  // as read (empty for a new row)
    std::string current;
    std::map<int, std::string> memos;  // changed memo texts, UTF-8
    std::vector<const std::string*> memoPtrs;
    bool isNew = false;
  };
  // The pending rows by record number, the one looked up last at hand: the
  // fields of the row being built are read and set one after another, and
  // a table that appends many rows before its commit holds as many.
  class PendingRows {
   public:
    using Map = std::map<std::int64_t, Pending>;
    bool empty() const { return map_.empty(); }
    std::size_t size() const { return map_.size(); }
    Map::iterator begin() { return map_.begin(); }
    Map::iterator end() { return map_.end(); }
    Map::const_iterator begin() const { return map_.begin(); }
    Map::const_iterator end() const { return map_.end(); }
    // The row's pending change, or null.
    Pending* lookup(std::int64_t recno) const {
      if (hit_ && hitRecno_ == recno) return hit_;
      auto it = const_cast<Map&>(map_).find(recno);
      if (it == map_.end()) return nullptr;
      hitRecno_ = recno;
      hit_ = &it->second;
      return hit_;
    }
    Map::iterator find(std::int64_t recno) {
      auto it = map_.find(recno);
      if (it != map_.end()) {
        hitRecno_ = recno;
        hit_ = &it->second;
      }
      return it;
    }
    Map::const_iterator find(std::int64_t recno) const { return map_.find(recno); }
    std::size_t count(std::int64_t recno) const { return lookup(recno) ? 1 : 0; }
    Pending& at(std::int64_t recno) {
      if (Pending* p = lookup(recno)) return *p;
      return map_.at(recno);  // throws, as a map's at does
    }
    // New rows come with ever lower numbers: each goes first.
    Pending& add(std::int64_t recno, Pending p) {
      auto it = recno < 0 && (map_.empty() || recno < map_.begin()->first) ? map_.emplace_hint(map_.begin(), recno, std::move(p))
                                                                           : map_.emplace(recno, std::move(p)).first;
      hitRecno_ = recno;
      hit_ = &it->second;
      return it->second;
    }
    void erase(std::int64_t recno) {
      if (hit_ && hitRecno_ == recno) hit_ = nullptr;
      map_.erase(recno);
    }
    void erase(Map::iterator it) {
      if (hit_ == &it->second) hit_ = nullptr;
      map_.erase(it);
    }

   private:
    Map map_;
    mutable std::int64_t hitRecno_ = 0;
    mutable Pending* hit_ = nullptr;
  };
  struct Tag {
    TagDef def;
    std::vector<IndexEntry> entries;
    bool built = false;
  };

  const char* image(std::int64_t recno) const;
  Row rowOf(std::int64_t recno) const;
  bool visible(std::int64_t recno) const;
  bool inRange(const std::string& k) const;
  Tag* activeTag() const;
  void ensureBuilt(Tag& t) const;
  void invalidateTags();
  // Drops the tags when the storage let go of its rows for another
  // program's change since they were built.
  void followStorage();
  // The rows other openings changed or appended, into the built tags.
  void takeInRows(const Storage::RowChanges& changes);
  std::optional<std::string> tagKey(const Tag& t, std::int64_t recno) const;
  void unindex(std::int64_t recno);
  void reindexRow(std::int64_t recno);
  Pending& pendingFor(std::int64_t recno);
  // Where a row appended here and not stored yet stands in newRows_ (end when it does not).
  std::vector<std::int64_t>::const_iterator newRowAt(std::int64_t recno) const;
  void setEncoded(int field, const Value& v, NumberFit fit);
  void requireRow() const;
  void requireWritable() const;
  void requireExclusive(const char* what) const;
  void afterMove();
  void setEof();
  void moveTo(std::int64_t recno);
  std::int64_t nextNatural(std::int64_t recno, int dir) const;
  std::int64_t firstNatural(int dir) const;
  // Moves to the first visible row of the active order (the last, read
  // descending) among the keys from `from` to those beginning with `to`
  // that `matches` takes (every one when empty); none: as seekKey says.
  bool seekBetween(const std::string& from, const std::string& to,
                   const std::function<bool(const std::string&)>& matches, bool near);
  // Index-order helpers: position within the active tag's entries.
  std::size_t posOf(const Tag& t, std::int64_t recno) const;
  std::pair<std::size_t, std::size_t> rangeBounds(const Tag& t) const;
  bool stepOrdered(int dir, bool fromEdge);
  bool stepNatural(int dir, bool fromEdge);
  // A commit in steps, so that one of several tables can look for conflicts
  // in all of them before any is written (CommitGroup).
  struct Plan {
    std::vector<std::int64_t> diskRows, newRows;
    std::vector<std::string> merged;  // per disk row; empty when the disk row is already as wanted
    std::vector<std::string> fresh;   // per disk row, as read under its lock
    std::vector<std::uint32_t> locked;
    bool fileLock = false;  // the table's file lock taken for this commit instead of its rows'
    std::uint32_t first = 0;  // record number of the first appended row
    std::int64_t at = 0;      // the row being worked on, for a failure
  };
  CommitResult commitRows(const std::vector<std::int64_t>& rows, bool force);
  // Whether a commit of `rows` goes through the rollback journal even when
  // it is this table's alone: it writes more than one row in place, or a
  // row in place and appended rows, or one row that a kill could cut
  // (see JournalledFile::recordInOnePage), so that a kill between its
  // writes leaves it neither half done. Appended rows alone are whole
  // without it: they are flushed before the header's count takes them in.
  bool commitNeedsJournal(const std::vector<std::int64_t>& rows);
  // Reads the table anew (unless the caller just did), locks the disk rows
  // and merges them, reporting a conflict or a refused lock with every lock
  // released again.
  CommitResult prepareCommit(const std::vector<std::int64_t>& rows, bool force, Plan& plan, bool lookedAt = false);
  // Writes memos, rows in place and appended rows; throws DbError. With
  // keepBuffer the rows written stay pending as they were (the caller rolls
  // the files back on a failure), otherwise a row written in place becomes
  // the row as read.
  void writePlan(Plan& plan, bool keepBuffer);
  // Whether writing the plan adds memo texts.
  bool writesMemos(const Plan& plan) const;
  void releasePlan(Plan& plan);
  // After the rows are stored: they leave the buffer and the indexes.
  void completePlan(const Plan& plan);
  CommitResult failure(Plan& plan, ErrorKind k, std::string msg, int err = 0);
  // The table's rows (deleted ones only with keepDeleted) in `target`'s
  // layout, one at a time, for a rewrite of the table.
  Storage::RowSource liveRows(const Structure& target, bool keepDeleted);
  void autoCommit();
  Row blankRow() const;
  // The index file's tags built from the rows on disk (or from the tags in
  // memory when those are the disk's).
  // Without entries: the tags' definitions only (for comparing with the file's).
  std::vector<IndexFileTag> indexFileTags(bool withEntries = true);
  std::string indexFileBusy() const;
  // Why the file's tags are not the ones this table would write (empty when they are).
  std::string indexFileMismatch(const IndexFileInfo& info);
  // Writes a new version of the index file under its lock; throws DbError.
  // With fresh, a file that cannot be kept is replaced whole (reindex).
  void writeIndexFile(bool fresh = false);
  void writeIndexFileOnce(bool fresh);
  // The same after a commit that already stands: a failure leaves the
  // last version, which the next opening finds out of step and rebuilds.
  void writeIndexFileAfterCommit();

  std::unique_ptr<Storage> storage_;
  std::string alias_;
  TableOptions options_;

  std::int64_t cur_ = 0;  // current row; 0 at eof of an empty table
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;

  PendingRows pending_;
  std::vector<std::int64_t> newRows_;  // appended, in order (negative numbers, each lower than the one before)
  std::string scratch_;  // a record's room, where a field's new value is encoded before it goes in
  std::int64_t nextNew_ = -1;
  std::string blank_;

  mutable std::map<std::string, Tag> tags_;  // by upper-cased name
  std::string order_;
  std::optional<bool> descendingOverride_;
  KeyRange range_;
  Predicate filter_;
  std::vector<Relation> relations_;
  std::map<int, std::function<void()>> closeCalls_;
  int nextCloseCall_ = 0;
  bool relationGuard_ = false;
  std::uint64_t seenChanges_ = 0;  // the storage's changes() the tags were built at
  std::optional<std::filesystem::path> indexFile_;
  std::unique_ptr<OsFile> indexOs_;
  OsFile::Stamp indexStamp_;  // the index file as this opening last wrote or read it
  std::string indexProblem_;
  std::vector<std::uint32_t> myRecordLocks_;
};

}  // namespace obr::db

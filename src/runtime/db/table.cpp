// A table's opening as a whole: made over its storage and closed (telling
// whoever watches it), the row images it reads (a pending change before the
// row on disk), the checks its changes pass, and the maintenance that
// rewrites it whole (pack, zap, structure change). The cursor and its
// orders are in table_cursor.cpp and table_tags.cpp, the buffered edits in
// table_edits.cpp, their commit in table_commit.cpp and the index file
// beside the table in table_index_file.cpp.

#include "runtime/db/table.h"

#include <algorithm>

#include "runtime/db/dbf_format.h"
#include "runtime/db/table_file.h"

namespace obr::db {

// Reads go through image() and rowOf(), which lay a pending change over the stored record, and the
// cursor's visibility test builds on them. Pack, zap and alter share one path: check for exclusive
// use, settle the target structure, have the storage rewrite itself (fed row by row from liveRows,
// except in zap), then renew what depended on the old rows: the blank record, the tags, the index
// file and the position.
Table::Table(std::unique_ptr<Storage> storage, std::string alias, TableOptions options)
    : storage_(std::move(storage)), alias_(std::move(alias)), options_(options) {
  blank_ = blankRecord(storage_->structure());
  goTop();
}

Table::~Table() {
  // A watcher may drop itself, or another, while it is told.
  while (!closeCalls_.empty()) {
    // Moved out and erased before it runs, so a watcher that drops its own number here does not
    // destroy the function being executed.
    auto call = std::move(closeCalls_.begin()->second);
    closeCalls_.erase(closeCalls_.begin());
    // An exception leaving a destructor would end the program; caught per call, it also lets the
    // remaining watchers be told.
    try {
      call();
    } catch (...) {
    }
  }
  try {
    unlockRecord();
    if (fileLocked()) storage_->unlockFile();
  } catch (...) {
  }
}

int Table::onClose(std::function<void()> call) {
  // Numbers only rise and are not reused, so dropping a call that has already run cannot hit a
  // later one.
  const int id = ++nextCloseCall_;
  closeCalls_.emplace(id, std::move(call));
  return id;
}

void Table::dropOnClose(int id) { closeCalls_.erase(id); }

// ---- images and rows ---------------------------------------------------------

const char* Table::image(std::int64_t recno) const {
  // Appended rows have negative numbers and must be found here: the cast below would turn -1 into
  // record 4294967295.
  if (!pending_.empty()) {
    if (const Pending* p = pending_.lookup(recno)) return p->current.data();
  }
  return storage_->record(static_cast<std::uint32_t>(recno));
}

Row Table::rowOf(std::int64_t recno) const {
  if (!pending_.empty()) {
    if (const Pending* p = pending_.lookup(recno))
      return Row(structure(), p->current.data(), *storage_, p->memos.empty() ? nullptr : p->memoPtrs.data());
  }
  return Row(structure(), storage_->record(static_cast<std::uint32_t>(recno)), *storage_);
}

Row Table::blankRow() const { return Row(structure(), blank_.data(), *storage_); }

Row Table::row() const { return eof_ ? blankRow() : rowOf(cur_); }

bool Table::isDeleted() const { return !eof_ && image(cur_)[0] == '*'; }

bool Table::visible(std::int64_t recno) const {
  if (!options_.hideDeleted && !filter_) return true;
  // A deleted row is ruled out before the filter runs, so with hiding on the filter sees only live
  // rows.
  Row r = rowOf(recno);
  if (options_.hideDeleted && r.deleted()) return false;
  return !filter_ || filter_(r);
}

std::uint32_t Table::recordCount() const { return storage_->count() + static_cast<std::uint32_t>(newRows_.size()); }

// With 5 rows on disk and 2 appended, the end reads as 8, while the appended rows themselves read
// as -1 and -2.
std::int64_t Table::recno() const { return eof_ ? static_cast<std::int64_t>(recordCount()) + 1 : cur_; }

// ---- checks before a change ----------------------------------------------

void Table::requireRow() const {
  if (eof_) throw DbError(ErrorKind::Usage, fileName(), "Tabulka " + alias_ + " není na žádné větě");
}

void Table::requireWritable() const {
  if (storage_->readOnly()) throw DbError(ErrorKind::Usage, fileName(), "Tabulka je otevřena jen pro čtení");
  if (!indexProblem_.empty()) throw DbError(ErrorKind::Usage, fileName(), indexProblem_);
}

void Table::requireExclusive(const char* what) const {
  if (!storage_->exclusive())
    throw DbError(ErrorKind::InUse, fileName(), std::string(what) + " vyžaduje výhradní otevření tabulky " + alias_);
  // Pending changes are keyed by record number and a rewrite reads only stored records, so after a
  // pack they could land on another row.
  if (!pending_.empty())
    throw DbError(ErrorKind::Usage, fileName(), std::string(what) + ": tabulka " + alias_ + " má neuložené změny");
}

// ---- refresh and maintenance -----------------------------------------------

void Table::refresh() {
  storage_->refresh();
  followStorage();
}

// Each call of the returned function delivers one row and false after the last. It holds target
// and the current structure by reference, so both must outlive the reading.
Storage::RowSource Table::liveRows(const Structure& target, bool keepDeleted) {
  const Structure& s = structure();
  const bool same = &target == &s || (target.version() == s.version() && target.recordLength() == s.recordLength() &&
                                      target.fieldCount() == s.fieldCount());
  const std::uint32_t n = storage_->count();
  return [this, &target, &s, same, keepDeleted, n, r = std::uint32_t{1}](Storage::RowImage& ri) mutable {
    for (; r <= n; ++r) {
      const char* img = storage_->record(r);
      if (!keepDeleted && img[0] == '*') continue;
      // Stepped by hand because the return skips the loop's own increment; otherwise the next call
      // would deliver this row again.
      ++r;
      ri.memos.clear();
      std::vector<std::pair<std::string, std::string>> memosByName;
      for (const Field& f : s.fields()) {
        if (f.type != FieldType::Memo && f.type != FieldType::General) continue;
        // Block 0 means no memo and yields an empty text, so ri.memos keeps one entry per memo
        // field, in field order.
        std::uint32_t block = memoBlock(f, img, s.visual());
        memosByName.emplace_back(f.name, block ? storage_->readMemo(block) : std::string());
      }
      if (same) {
        ri.record.assign(img, static_cast<std::size_t>(s.recordLength()));
        for (auto& m : memosByName) ri.memos.push_back(std::move(m.second));
        return true;
      }
      // Starting from a blank record leaves fields that the old structure lacks blank; the
      // deletion mark is carried over separately.
      ri.record = blankRecord(target);
      ri.record[0] = img[0];
      for (const Field& tf : target.fields()) {
        if (tf.type == FieldType::Memo || tf.type == FieldType::General) {
          std::string m;
          for (auto& [name, bytes] : memosByName)
            if (name == tf.name) m = bytes;
          ri.memos.push_back(std::move(m));
          continue;
        }
        int src = s.indexOf(tf.name);
        if (src < 0) continue;
        // Decoded and encoded anew because a field's place, width or decimals may differ between
        // the two layouts.
        Value v = decodeField(s.field(src), img, storage_->codePage(), fileName());
        encodeField(tf, v, ri.record.data(), storage_->codePage(), fileName());
      }
      return true;
    }
    return false;
  };
}

void Table::pack() {
  requireExclusive("Pack");
  Structure target = writableStructure(structure());
  storage_->rebuildFrom(target, liveRows(target, false));
  blank_ = blankRecord(structure());
  // Dropping deleted rows renumbers those behind them, so built keys would point at wrong rows;
  // this comes before the index file is written.
  invalidateTags();
  if (indexFile_) writeIndexFile();
  goTop();
}

void Table::zap() {
  requireExclusive("Zap");
  Structure target = writableStructure(structure());
  storage_->rebuild(target, {});
  blank_ = blankRecord(structure());
  invalidateTags();
  if (indexFile_) writeIndexFile();
  goTop();
}

void Table::alter(const std::vector<FieldDef>& wanted) {
  requireExclusive("Změna struktury");
  std::vector<FieldDef> defs = structure().defs();
  // A structure that cannot be written as it stands forces a rewrite even when no field is added
  // or widened.
  bool changed = !isWritable(structure());
  for (const FieldDef& w : wanted) {
    auto it = std::find_if(defs.begin(), defs.end(), [&](const FieldDef& d) { return fieldKey(d.name) == fieldKey(w.name); });
    if (it == defs.end()) {
      defs.push_back(w);
      // A field of the same name but another type, or one already wide enough, is left as it is
      // without an error.
      changed = true;
    } else if (it->type == w.type && (w.width > it->width || w.decimals > it->decimals) &&
               (it->type == FieldType::Character || it->type == FieldType::Numeric || it->type == FieldType::Float)) {
      // Whole digits and decimals are each kept at their larger need: 8 wide with 2 decimals,
      // asked for 7 with 3, gives 6 whole digits and 3 decimals, hence width 9.
      int intDigits = std::max(it->width - it->decimals, w.width - w.decimals);
      it->decimals = std::max(it->decimals, w.decimals);
      it->width = std::max(w.width, intDigits + it->decimals);
      changed = true;
    }
  }
  if (!changed) return;
  Structure target = Structure::fromDefs(defs);
  // Deleted rows are kept here, unlike in pack, so a structure change loses no record.
  storage_->rebuildFrom(target, liveRows(target, true));
  blank_ = blankRecord(structure());
  invalidateTags();
  if (indexFile_) writeIndexFile();
  goTop();
}

}  // namespace obr::db

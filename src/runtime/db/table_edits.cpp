// A table's buffered edits: the pending image of each changed or appended
// row, the changes of its fields, deletion and recall, the tags following
// each change, rows appended in bulk, and what a screen asks of the changes
// (the fields changed, the values as read and on disk, the pending rows).
// Committing them is in table_commit.cpp.

#include "runtime/db/table.h"

#include <algorithm>
#include <cstring>

#include "runtime/db/dbf_format.h"
#include "runtime/db/tag_entries.h"

namespace obr::db {

Table::Pending& Table::pendingFor(std::int64_t recno) {
  if (Pending* p = pending_.lookup(recno)) return *p;
  const char* img = storage_->record(static_cast<std::uint32_t>(recno));
  std::string copy(img, static_cast<std::size_t>(structure().recordLength()));
  Pending p;
  p.original = copy;
  p.current = std::move(copy);
  return pending_.add(recno, std::move(p));
}

std::vector<std::int64_t>::const_iterator Table::newRowAt(std::int64_t recno) const {
  const auto it = std::lower_bound(newRows_.begin(), newRows_.end(), recno, std::greater<>());
  return it != newRows_.end() && *it == recno ? it : newRows_.end();
}

void Table::set(int f, const Value& v) { setEncoded(f, v, NumberFit::Exact); }

void Table::setFitted(std::string_view fieldName, Decimal v) {
  setEncoded(field(fieldName), Value(v), NumberFit::DropPlaces);
}

void Table::setEncoded(int f, const Value& v, NumberFit fit) {
  requireRow();
  requireWritable();
  const Field& fld = structure().field(f);
  if (fld.type == FieldType::Memo || fld.type == FieldType::General) {
    Pending& p = pendingFor(cur_);
    p.memos[f] = v.text();
    p.memoPtrs.assign(static_cast<std::size_t>(structure().fieldCount()), nullptr);
    for (auto& [i, s] : p.memos) p.memoPtrs[static_cast<std::size_t>(i)] = &s;
    autoCommit();
    return;
  }
  // The field is encoded aside first (a field's encoding writes its own
  // bytes only): a value that does not fit leaves the row as it was.
  const auto at = static_cast<std::size_t>(fld.offset), width = static_cast<std::size_t>(fld.width);
  scratch_.resize(static_cast<std::size_t>(structure().recordLength()));
  encodeField(fld, v, scratch_.data(), storage_->codePage(), fileName(), fit);
  if (std::memcmp(scratch_.data() + at, image(cur_) + at, width) == 0) return;
  std::vector<std::pair<Tag*, std::optional<std::string>>> keys;
  for (auto& [name, t] : tags_)
    if (t.built) keys.emplace_back(&t, tagKey(t, cur_));
  Pending& p = pendingFor(cur_);
  std::memcpy(p.current.data() + at, scratch_.data() + at, width);
  if (!p.isNew && p.memos.empty() && p.current == p.original) pending_.erase(cur_);
  for (auto& [t, key] : keys) moveEntry(t->entries, key, tagKey(*t, cur_), cur_);
  autoCommit();
}

void Table::appendBlank() {
  requireWritable();
  std::int64_t r = nextNew_--;
  Pending p;
  p.current = blank_;
  p.isNew = true;
  pending_.add(r, std::move(p));
  newRows_.push_back(r);
  reindexRow(r);
  moveTo(r);
  autoCommit();
}

void Table::deleteRow() {
  requireRow();
  requireWritable();
  if (image(cur_)[0] == '*') return;
  Pending& p = pendingFor(cur_);
  p.current[0] = '*';
  autoCommit();
}

void Table::recall() {
  requireRow();
  requireWritable();
  if (image(cur_)[0] != '*') return;
  Pending& p = pendingFor(cur_);
  p.current[0] = ' ';
  if (!p.isNew && p.memos.empty() && p.current == p.original) pending_.erase(cur_);
  autoCommit();
}

void Table::appendImages(std::string_view images) {
  requireWritable();
  if (!pending_.empty()) throw DbError(ErrorKind::Usage, fileName(), "Tabulka " + alias_ + " má neuložené změny");
  const auto length = static_cast<std::size_t>(structure().recordLength());
  if (images.size() % length != 0)
    throw DbError(ErrorKind::Usage, fileName(), "Věty neodpovídají struktuře tabulky " + alias_);
  if (images.empty()) return;
  const std::size_t count = images.size() / length;
  const std::uint32_t first = storage_->appendRecords(images);
  storage_->refresh();
  if (storage_->changes() != seenChanges_) {
    followStorage();
    writeIndexFileAfterCommit();
    return;
  }
  // Each built tag takes the new keys, read from the images at hand rather
  // than from the file, sorted and put after its entries when they follow
  // them all (a table filled in the tag's order), merged in otherwise: not
  // one insert, a shift of every later entry, a row.
  for (auto& [name, t] : tags_) {
    if (!t.built) continue;
    std::vector<IndexEntry> added;
    added.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const Row r(structure(), images.data() + i * length, *storage_);
      if (t.def.filter && !t.def.filter(r)) continue;
      added.push_back(IndexEntry{t.def.key(r), first + static_cast<std::int64_t>(i)});
    }
    if (!std::is_sorted(added.begin(), added.end())) std::sort(added.begin(), added.end());
    const bool after = t.entries.empty() || added.empty() || !(added.front() < t.entries.back());
    const auto middle = static_cast<std::ptrdiff_t>(t.entries.size());
    t.entries.insert(t.entries.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    if (!after) std::inplace_merge(t.entries.begin(), t.entries.begin() + middle, t.entries.end());
  }
  // Then other openings' rows that came in with this look.
  followStorage();
  writeIndexFileAfterCommit();
}

void Table::autoCommit() {
  if (options_.buffered) return;
  CommitResult r = commit(Scope::All, true);
  if (!r.ok) throw DbError(r.error, fileName(), r.message, r.sysErrno);
}

void Table::setBuffered(bool on) {
  if (on == options_.buffered) return;
  if (!pending_.empty())
    throw DbError(ErrorKind::Usage, fileName(), "Tabulka " + alias_ + " má neuložené změny");
  options_.buffered = on;
}

bool Table::rowChanged() const { return !eof_ && pending_.count(cur_) > 0; }

std::vector<int> Table::changedFields() const {
  std::vector<int> out;
  if (eof_) return out;
  auto it = pending_.find(cur_);
  if (it == pending_.end()) return out;
  const Pending& p = it->second;
  for (int i = 0; i < structure().fieldCount(); ++i) {
    const Field& f = structure().field(i);
    if (f.system) continue;
    bool changed = p.memos.count(i) > 0 ||
                   (!p.isNew && (f.type != FieldType::Memo && f.type != FieldType::General) &&
                    std::memcmp(p.original.data() + f.offset, p.current.data() + f.offset,
                                static_cast<std::size_t>(f.width)) != 0) ||
                   (p.isNew && std::memcmp(blank_.data() + f.offset, p.current.data() + f.offset,
                                           static_cast<std::size_t>(f.width)) != 0);
    if (changed) out.push_back(i);
  }
  return out;
}

Value Table::oldValue(std::string_view fieldName) const {
  int f = field(fieldName);
  if (eof_) return blankRow().get(f);
  auto it = pending_.find(cur_);
  if (it == pending_.end()) return row().get(f);
  const Pending& p = it->second;
  const std::string& img = p.isNew ? blank_ : p.original;
  return Row(structure(), img.data(), *storage_).get(f);
}

Value Table::diskValue(std::string_view fieldName) {
  int f = field(fieldName);
  if (eof_ || cur_ < 0) return blankRow().get(f);
  std::string fresh = storage_->readFresh(static_cast<std::uint32_t>(cur_));
  return Row(structure(), fresh.data(), *storage_).get(f);
}

std::vector<std::int64_t> Table::pendingRows() const {
  std::vector<std::int64_t> out;
  for (const auto& [r, p] : pending_)
    if (!p.isNew) out.push_back(r);
  out.insert(out.end(), newRows_.begin(), newRows_.end());
  return out;
}

}  // namespace obr::db

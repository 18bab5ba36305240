#include "runtime/db/table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/db/change_log.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/dbf_format.h"
#include "runtime/db/journal.h"
#include "runtime/db/table_file.h"
#include "runtime/text.h"

namespace obr::db {

namespace {

// The keys of a tag being built, gathered into one buffer and sorted there.
// Sorting the entries themselves would compare keys through their separate
// heap copies, a cache miss each time, and compare long common beginnings
// (descriptions, account texts) again and again. The sort runs instead over
// small probes holding sixteen key bytes; only the probes that tie on them
// go on to the next sixteen. The order is the entries' own: bytes, then
// length (a key before the longer ones it begins), then record number.
class KeySorter {
 public:
  explicit KeySorter(std::size_t rows) { probes_.reserve(rows); }

  void add(const std::string& key, std::int64_t recno) {
    if (bytes_.empty()) bytes_.reserve(key.size() * probes_.capacity());
    probes_.push_back(Probe{0, 0, recno, bytes_.size(), static_cast<std::uint32_t>(key.size())});
    bytes_ += key;
  }

  void sort() { sortRun(probes_.data(), probes_.data() + probes_.size(), 0); }

  // Calls fn(key, recno) in sorted order.
  template <typename Fn>
  void each(Fn&& fn) const {
    for (std::size_t i = 0; i < probes_.size(); ++i) {
      const Probe& p = probes_[i];
      // Keys are read in sorted order, all over the buffer (here and in
      // the deeper rounds of the sort): asking for them a few steps ahead
      // lets the waits overlap.
      if (i + kAhead < probes_.size()) __builtin_prefetch(bytes_.data() + probes_[i + kAhead].offset);
      if (p.len < kProbeBytes) {
        // A short key never went past the first sixteen bytes: the probe holds it whole.
        char k[kProbeBytes];
        store(p.hi, k);
        store(p.lo, k + 8);
        fn(std::string(k, p.len), p.recno);
      } else {
        fn(std::string(bytes_.data() + p.offset, p.len), p.recno);
      }
    }
  }

 private:
  static constexpr std::size_t kProbeBytes = 16;
  static constexpr std::size_t kAhead = 16;
  struct Probe {
    std::uint64_t hi, lo;  // key bytes [depth, depth + 16), big-endian, zero-padded
    std::int64_t recno;
    std::size_t offset;  // of the key in bytes_
    std::uint32_t len;
  };

  // Eight bytes as a big-endian number, so that numbers compare as the bytes do, and back.
  static std::uint64_t load(const char* b) {
    std::uint64_t v;
    std::memcpy(&v, b, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
  }
  static void store(std::uint64_t v, char* b) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(b, &v, 8);
  }

  void sortRun(Probe* b, Probe* e, std::size_t depth) {
    for (Probe* p = b; p != e; ++p) {
      if (e - p > static_cast<std::ptrdiff_t>(kAhead)) __builtin_prefetch(bytes_.data() + p[kAhead].offset + depth);
      const char* src = bytes_.data() + p->offset + depth;
      if (p->len >= depth + kProbeBytes) {
        p->hi = load(src);
        p->lo = load(src + 8);
      } else {
        char k[kProbeBytes] = {};
        if (p->len > depth) std::memcpy(k, src, p->len - depth);
        p->hi = load(k);
        p->lo = load(k + 8);
      }
    }
    const std::size_t limit = depth + kProbeBytes;
    auto upTo = [limit](const Probe& p) { return std::min<std::size_t>(p.len, limit); };
    std::sort(b, e, [&](const Probe& x, const Probe& y) {
      if (x.hi != y.hi) return x.hi < y.hi;
      if (x.lo != y.lo) return x.lo < y.lo;
      if (upTo(x) != upTo(y)) return upTo(x) < upTo(y);
      return x.recno < y.recno;
    });
    // Probes that tie here and go on past these bytes are sorted by the next ones.
    for (Probe* run = b; run != e;) {
      Probe* end = run + 1;
      bool longer = run->len > limit;
      for (; end != e && end->hi == run->hi && end->lo == run->lo && upTo(*end) == upTo(*run); ++end)
        longer |= end->len > limit;
      if (longer && end - run > 1) sortRun(run, end, limit);
      run = end;
    }
  }

  std::vector<Probe> probes_;
  std::string bytes_;
};

// Removes a row's entry from a tag. The key it is looked for under is the
// row's key as the row reads now; when the tag holds it under another key
// (the row changed behind the tag's back), the row's entry is found by its
// number, so that the row never stays in the tag twice.
template <typename Entries>
void eraseEntry(Entries& entries, const std::string& key, std::int64_t recno) {
  IndexEntry e{key, recno};
  auto it = std::lower_bound(entries.begin(), entries.end(), e);
  if (it != entries.end() && it->recno == recno && it->key == e.key) {
    entries.erase(it);
    return;
  }
  auto other = std::find_if(entries.begin(), entries.end(), [recno](const IndexEntry& x) { return x.recno == recno; });
  if (other != entries.end()) entries.erase(other);
}

// Moves a row's entry of one tag from its old key to its new one; a row
// whose key stays keeps its place, so changing a field that no tag reads
// costs no shift of the tag's entries.
template <typename Entries>
void moveEntry(Entries& entries, const std::optional<std::string>& from, const std::optional<std::string>& to,
               std::int64_t recno) {
  if (from == to) return;
  if (from) eraseEntry(entries, *from, recno);
  if (to) {
    IndexEntry e{*to, recno};
    entries.insert(std::upper_bound(entries.begin(), entries.end(), e), std::move(e));
  }
}

}  // namespace

Table::Table(std::unique_ptr<Storage> storage, std::string alias, TableOptions options)
    : storage_(std::move(storage)), alias_(std::move(alias)), options_(options) {
  blank_ = blankRecord(storage_->structure());
  goTop();
}

Table::~Table() {
  // A watcher may drop itself, or another, while it is told.
  while (!closeCalls_.empty()) {
    auto call = std::move(closeCalls_.begin()->second);
    closeCalls_.erase(closeCalls_.begin());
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
  const int id = ++nextCloseCall_;
  closeCalls_.emplace(id, std::move(call));
  return id;
}

void Table::dropOnClose(int id) { closeCalls_.erase(id); }

// ---- images and rows ---------------------------------------------------------

const char* Table::image(std::int64_t recno) const {
  if (!pending_.empty()) {
    if (auto it = pending_.find(recno); it != pending_.end()) return it->second.current.data();
  }
  return storage_->record(static_cast<std::uint32_t>(recno));
}

Row Table::rowOf(std::int64_t recno) const {
  if (!pending_.empty()) {
    if (auto it = pending_.find(recno); it != pending_.end()) {
      const Pending& p = it->second;
      return Row(structure(), p.current.data(), *storage_, p.memos.empty() ? nullptr : p.memoPtrs.data());
    }
  }
  return Row(structure(), storage_->record(static_cast<std::uint32_t>(recno)), *storage_);
}

Row Table::blankRow() const { return Row(structure(), blank_.data(), *storage_); }

Row Table::row() const { return eof_ ? blankRow() : rowOf(cur_); }

bool Table::isDeleted() const { return !eof_ && image(cur_)[0] == '*'; }

bool Table::visible(std::int64_t recno) const {
  if (!options_.hideDeleted && !filter_) return true;
  Row r = rowOf(recno);
  if (options_.hideDeleted && r.deleted()) return false;
  return !filter_ || filter_(r);
}

std::uint32_t Table::recordCount() const { return storage_->count() + static_cast<std::uint32_t>(newRows_.size()); }

std::int64_t Table::recno() const { return eof_ ? static_cast<std::int64_t>(recordCount()) + 1 : cur_; }

// ---- tags ----------------------------------------------------------------

void Table::addTag(TagDef tag) {
  std::string k = fieldKey(tag.name);
  Tag t{std::move(tag), {}, false};
  tags_[k] = std::move(t);
}

bool Table::hasTag(std::string_view name) const { return tags_.count(fieldKey(name)) > 0; }

std::vector<std::string> Table::tagNames() const {
  std::vector<std::string> out;
  for (const auto& [k, t] : tags_) out.push_back(t.def.name);
  return out;
}

Table::Tag* Table::activeTag() const {
  if (order_.empty()) return nullptr;
  auto it = tags_.find(order_);
  if (it == tags_.end()) return nullptr;
  ensureBuilt(it->second);
  return &it->second;
}

bool Table::orderDescending() const {
  if (order_.empty()) return false;
  if (descendingOverride_) return *descendingOverride_;
  auto it = tags_.find(order_);
  return it != tags_.end() && it->second.def.descending;
}

std::optional<std::string> Table::tagKey(const Tag& t, std::int64_t recno) const {
  Row r = rowOf(recno);
  if (t.def.filter && !t.def.filter(r)) return std::nullopt;
  return t.def.key(r);
}

void Table::ensureBuilt(Tag& t) const {
  if (t.built) return;
  // Rows the storage took in from other openings go into the tags built
  // already before this one reads them too.
  if (storage_->hasRowChanges()) const_cast<Table*>(this)->followStorage();
  if (t.built) return;
  t.entries.clear();
  const std::uint32_t n = storage_->count();
  KeySorter keys(n + newRows_.size());
  for (std::uint32_t r = 1; r <= n; ++r) {
    if (auto k = tagKey(t, r)) keys.add(*k, r);
  }
  for (std::int64_t r : newRows_)
    if (auto k = tagKey(t, r)) keys.add(*k, r);
  keys.sort();
  t.entries.reserve(n + newRows_.size());
  keys.each([&](std::string&& k, std::int64_t r) { t.entries.push_back(IndexEntry{std::move(k), r}); });
  t.built = true;
}

void Table::followStorage() {
  if (storage_->changes() != seenChanges_) {
    seenChanges_ = storage_->changes();
    if (storage_->hasRowChanges()) storage_->takeRowChanges();
    invalidateTags();
    return;
  }
  if (storage_->hasRowChanges()) takeInRows(storage_->takeRowChanges());
}

void Table::takeInRows(const Storage::RowChanges& c) {
  const std::uint32_t n = storage_->count();
  const std::size_t appended = n > c.countBefore ? n - c.countBefore : 0;
  bool anyBuilt = false;
  for (const auto& [k, t] : tags_) anyBuilt |= t.built;
  if (!anyBuilt) return;
  // A change of a large part of the table costs no less row by row than
  // building the tags anew.
  if (c.rewritten.size() + appended > 1024 + n / 8) {
    invalidateTags();
    return;
  }
  // Rows this opening holds changed keep the keys of its own image; rows
  // past countBefore are new to it whatever was done to them since.
  std::vector<std::pair<std::uint32_t, const std::string*>> rewritten;
  for (const auto& [r, before] : c.rewritten)
    if (r <= c.countBefore && !pending_.count(r)) rewritten.emplace_back(r, &before);
  std::vector<std::int64_t> byNumber;  // rewritten without their image before: found by number
  for (const auto& [r, before] : rewritten)
    if (before->size() != static_cast<std::size_t>(structure().recordLength())) byNumber.push_back(r);
  std::sort(byNumber.begin(), byNumber.end());
  for (auto& [name, t] : tags_) {
    if (!t.built) continue;
    if (!byNumber.empty())
      std::erase_if(t.entries, [&](const IndexEntry& e) { return std::binary_search(byNumber.begin(), byNumber.end(), e.recno); });
    for (const auto& [r, before] : rewritten) {
      std::optional<std::string> key = tagKey(t, r);
      if (before->size() == static_cast<std::size_t>(structure().recordLength())) {
        const Row old(structure(), before->data(), *storage_);
        std::optional<std::string> was;
        if (!t.def.filter || t.def.filter(old)) was = t.def.key(old);
        moveEntry(t.entries, was, key, r);
      } else if (key) {
        IndexEntry e{std::move(*key), r};
        t.entries.insert(std::upper_bound(t.entries.begin(), t.entries.end(), e), std::move(e));
      }
    }
    // New rows: sorted and put after the entries when they follow them all
    // (a book numbered as it grows), merged in otherwise.
    if (appended == 0) continue;
    std::vector<IndexEntry> added;
    added.reserve(appended);
    for (std::uint32_t r = c.countBefore + 1; r <= n; ++r)
      if (auto k = tagKey(t, r)) added.push_back(IndexEntry{std::move(*k), r});
    if (!std::is_sorted(added.begin(), added.end())) std::sort(added.begin(), added.end());
    const bool after = t.entries.empty() || added.empty() || !(added.front() < t.entries.back());
    if (!after && added.size() <= 16) {
      // A few rows each in its place: a shift of the later entries, not a merge of them all.
      for (IndexEntry& e : added) {
        auto at = std::upper_bound(t.entries.begin(), t.entries.end(), e);
        t.entries.insert(at, std::move(e));
      }
      continue;
    }
    const auto middle = static_cast<std::ptrdiff_t>(t.entries.size());
    t.entries.insert(t.entries.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    if (!after) std::inplace_merge(t.entries.begin(), t.entries.begin() + middle, t.entries.end());
  }
}

void Table::invalidateTags() {
  for (auto& [k, t] : tags_) {
    t.built = false;
    t.entries.clear();
    t.entries.shrink_to_fit();
  }
}

void Table::unindex(std::int64_t recno) {
  for (auto& [name, t] : tags_) {
    if (!t.built) continue;
    if (auto k = tagKey(t, recno)) eraseEntry(t.entries, *k, recno);
  }
}

void Table::reindexRow(std::int64_t recno) {
  for (auto& [name, t] : tags_) {
    if (!t.built) continue;
    auto k = tagKey(t, recno);
    if (!k) continue;
    IndexEntry e{std::move(*k), recno};
    t.entries.insert(std::upper_bound(t.entries.begin(), t.entries.end(), e), std::move(e));
  }
}

void Table::setOrder(std::string_view tag) {
  std::string k = fieldKey(tag);
  if (!k.empty() && !tags_.count(k))
    throw DbError(ErrorKind::NoSuchField, fileName(), "Tabulka " + alias_ + " nemá třídění '" + std::string(tag) + "'");
  order_ = k;
  descendingOverride_.reset();
}

void Table::setOrder(std::string_view tag, bool descending) {
  setOrder(tag);
  descendingOverride_ = descending;
}

std::string Table::currentKey() const {
  Tag* t = activeTag();
  if (!t || eof_) return {};
  return t->def.key(rowOf(cur_));
}

void Table::setKeyRange(KeyRange range) { range_ = std::move(range); }

void Table::setFilter(Predicate filter) { filter_ = std::move(filter); }

void Table::addRelation(Table& child, KeyFn parentKey) {
  relations_.push_back(Relation{&child, std::move(parentKey)});
  afterMove();
}

bool Table::inRange(const std::string& k) const {
  if (range_.low && k < *range_.low) return false;
  if (range_.high && k.compare(0, range_.high->size(), *range_.high) > 0) return false;
  return true;
}

std::pair<std::size_t, std::size_t> Table::rangeBounds(const Tag& t) const {
  const auto& e = t.entries;
  std::size_t lo = 0, hi = e.size();
  if (range_.low) {
    const std::string& low = *range_.low;
    lo = static_cast<std::size_t>(
        std::partition_point(e.begin(), e.end(), [&](const IndexEntry& x) { return x.key < low; }) - e.begin());
  }
  if (range_.high) {
    const std::string& high = *range_.high;
    hi = static_cast<std::size_t>(std::partition_point(e.begin() + static_cast<std::ptrdiff_t>(lo), e.end(),
                                                       [&](const IndexEntry& x) {
                                                         return x.key.compare(0, high.size(), high) <= 0;
                                                       }) -
                                  e.begin());
  }
  return {lo, std::max(lo, hi)};
}

std::size_t Table::posOf(const Tag& t, std::int64_t recno) const {
  IndexEntry probe{t.def.key(rowOf(recno)), recno};
  return static_cast<std::size_t>(std::lower_bound(t.entries.begin(), t.entries.end(), probe) - t.entries.begin());
}

// ---- moving --------------------------------------------------------------

void Table::afterMove() {
  if (relationGuard_ || relations_.empty()) return;
  relationGuard_ = true;
  try {
    for (auto& rel : relations_) {
      if (eof_) {
        rel.child->setEof();
      } else {
        rel.child->seekKey(rel.key(row()), false, false);
      }
    }
  } catch (...) {
    relationGuard_ = false;
    throw;
  }
  relationGuard_ = false;
}

void Table::moveTo(std::int64_t recno) {
  cur_ = recno;
  eof_ = false;
  bof_ = false;
  afterMove();
}

void Table::setEof() {
  eof_ = true;
  cur_ = 0;
  afterMove();
}

std::int64_t Table::firstNatural(int dir) const {
  std::int64_t n = storage_->count();
  if (dir > 0) return n > 0 ? 1 : (newRows_.empty() ? 0 : newRows_.front());
  if (!newRows_.empty()) return newRows_.back();
  return n > 0 ? n : 0;
}

std::int64_t Table::nextNatural(std::int64_t recno, int dir) const {
  std::int64_t n = storage_->count();
  if (recno > 0) {
    if (dir > 0) return recno < n ? recno + 1 : (newRows_.empty() ? 0 : newRows_.front());
    return recno > 1 ? recno - 1 : 0;
  }
  auto it = std::find(newRows_.begin(), newRows_.end(), recno);
  if (it == newRows_.end()) return 0;
  if (dir > 0) return (it + 1) == newRows_.end() ? 0 : *(it + 1);
  if (it != newRows_.begin()) return *(it - 1);
  return n > 0 ? n : 0;
}

bool Table::stepNatural(int dir, bool fromEdge) {
  std::int64_t r = fromEdge ? firstNatural(dir) : nextNatural(cur_, dir);
  while (r != 0 && !visible(r)) r = nextNatural(r, dir);
  if (r == 0) return false;
  moveTo(r);
  return true;
}

bool Table::stepOrdered(int dir, bool fromEdge) {
  Tag* t = activeTag();
  auto [lo, hi] = rangeBounds(*t);
  const bool fwd = (dir > 0) != orderDescending();
  std::ptrdiff_t p;
  if (fromEdge) {
    p = fwd ? static_cast<std::ptrdiff_t>(lo) : static_cast<std::ptrdiff_t>(hi) - 1;
  } else {
    std::size_t at = posOf(*t, cur_);
    bool exact = at < t->entries.size() && t->entries[at].recno == cur_;
    if (fwd)
      p = static_cast<std::ptrdiff_t>(exact ? at + 1 : at);
    else
      p = static_cast<std::ptrdiff_t>(at) - 1;
    p = std::max<std::ptrdiff_t>(p, static_cast<std::ptrdiff_t>(lo) - 1);
    p = std::min<std::ptrdiff_t>(p, static_cast<std::ptrdiff_t>(hi));
  }
  while (p >= static_cast<std::ptrdiff_t>(lo) && p < static_cast<std::ptrdiff_t>(hi)) {
    std::int64_t r = t->entries[static_cast<std::size_t>(p)].recno;
    if (visible(r)) {
      moveTo(r);
      return true;
    }
    p += fwd ? 1 : -1;
  }
  return false;
}

bool Table::goTop() {
  refresh();
  found_ = false;
  bool ok = activeTag() ? stepOrdered(1, true) : stepNatural(1, true);
  if (!ok) {
    setEof();
    bof_ = true;
  }
  return ok;
}

bool Table::goBottom() {
  refresh();
  found_ = false;
  bool ok = activeTag() ? stepOrdered(-1, true) : stepNatural(-1, true);
  if (!ok) {
    setEof();
    bof_ = true;
  }
  return ok;
}

bool Table::skip(std::int64_t n) {
  // A row read from the file on the way may have shown a change by another program.
  followStorage();
  const bool ordered = activeTag() != nullptr;
  if (n == 0) return !eof_;
  if (eof_) {
    if (n > 0) return false;
    bool ok = ordered ? stepOrdered(-1, true) : stepNatural(-1, true);
    if (!ok) return false;
    ++n;
  }
  const int dir = n > 0 ? 1 : -1;
  for (std::int64_t i = 0; i < (n > 0 ? n : -n); ++i) {
    bool ok = ordered ? stepOrdered(dir, false) : stepNatural(dir, false);
    if (!ok) {
      if (dir > 0) {
        setEof();
      } else {
        // Before the first row: stay on it with bof set.
        ordered ? stepOrdered(1, true) : stepNatural(1, true);
        bof_ = true;
      }
      return false;
    }
  }
  return true;
}

bool Table::go(std::int64_t recno) {
  refresh();
  found_ = false;
  bool exists = (recno >= 1 && recno <= storage_->count()) ||
                (recno < 0 && std::find(newRows_.begin(), newRows_.end(), recno) != newRows_.end());
  if (!exists) {
    setEof();
    return false;
  }
  moveTo(recno);
  return true;
}

std::size_t Table::countVisible() {
  const std::int64_t cur = cur_;
  const bool eof = eof_, bof = bof_;
  relationGuard_ = true;
  std::size_t n = 0;
  try {
    for (bool ok = goTop(); ok; ok = skip(1)) ++n;
  } catch (...) {
    relationGuard_ = false;
    throw;
  }
  cur_ = cur;
  eof_ = eof;
  bof_ = bof;
  relationGuard_ = false;
  return n;
}

bool Table::locate(const Predicate& pred) {
  relationGuard_ = true;
  bool ok;
  try {
    for (ok = goTop(); ok && !pred(row()); ok = skip(1)) {
    }
  } catch (...) {
    relationGuard_ = false;
    throw;
  }
  relationGuard_ = false;
  if (!ok) setEof();
  found_ = ok;
  afterMove();
  return ok;
}

bool Table::continueLocate(const Predicate& pred) {
  relationGuard_ = true;
  bool ok;
  try {
    for (ok = skip(1); ok && !pred(row()); ok = skip(1)) {
    }
  } catch (...) {
    relationGuard_ = false;
    throw;
  }
  relationGuard_ = false;
  found_ = ok;
  afterMove();
  return ok;
}

bool Table::seek(const Value& v, bool exact, bool near) {
  if (v.isNumber() && !order_.empty()) {
    auto it = tags_.find(order_);
    if (it != tags_.end() && it->second.def.binaryNumbers) {
      // The keys a computation in doubles gives for the amount, around it.
      const auto [least, greatest] = binaryNumberRange(v.number());
      return seekBetween(key::binaryNumber(least), key::binaryNumber(greatest), {}, near);
    }
  }
  return seekKey(key::of(v, storage_->codePage()), exact, near);
}

bool Table::seekKey(const std::string& k, bool exact, bool near) {
  auto matches = [&](const std::string& key) {
    if (!exact) return true;
    return key.find_first_not_of(' ', k.size()) == std::string::npos;
  };
  // The entries that begin with k.
  return seekBetween(k, k, matches, near);
}

bool Table::seekBetween(const std::string& from, const std::string& to,
                        const std::function<bool(const std::string&)>& matches, bool near) {
  refresh();
  Tag* t = activeTag();
  if (!t) throw DbError(ErrorKind::Usage, fileName(), "Hledání v tabulce " + alias_ + " bez nastaveného třídění");
  const auto& e = t->entries;
  auto [lo, hi] = rangeBounds(*t);
  // The entries from `from` up to those that begin with `to` form one block
  // [a, b) of the sorted tag.
  std::size_t a = static_cast<std::size_t>(
      std::partition_point(e.begin() + static_cast<std::ptrdiff_t>(lo), e.begin() + static_cast<std::ptrdiff_t>(hi),
                           [&](const IndexEntry& x) { return x.key < from; }) -
      e.begin());
  std::size_t b = static_cast<std::size_t>(
      std::partition_point(e.begin() + static_cast<std::ptrdiff_t>(a), e.begin() + static_cast<std::ptrdiff_t>(hi),
                           [&](const IndexEntry& x) { return x.key.compare(0, to.size(), to) <= 0; }) -
      e.begin());
  const bool desc = orderDescending();
  found_ = false;
  if (!desc) {
    for (std::size_t p = a; p < b; ++p)
      if ((!matches || matches(e[p].key)) && visible(e[p].recno)) {
        found_ = true;
        moveTo(e[p].recno);
        return true;
      }
    if (near)
      for (std::size_t p = b; p < hi; ++p)
        if (visible(e[p].recno)) {
          moveTo(e[p].recno);
          return false;
        }
  } else {
    for (std::size_t p = b; p > a; --p)
      if ((!matches || matches(e[p - 1].key)) && visible(e[p - 1].recno)) {
        found_ = true;
        moveTo(e[p - 1].recno);
        return true;
      }
    if (near)
      for (std::size_t p = a; p > lo; --p)
        if (visible(e[p - 1].recno)) {
          moveTo(e[p - 1].recno);
          return false;
        }
  }
  setEof();
  return false;
}

// ---- changing ------------------------------------------------------------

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
  if (!pending_.empty())
    throw DbError(ErrorKind::Usage, fileName(), std::string(what) + ": tabulka " + alias_ + " má neuložené změny");
}

Table::Pending& Table::pendingFor(std::int64_t recno) {
  auto it = pending_.find(recno);
  if (it != pending_.end()) return it->second;
  const char* img = storage_->record(static_cast<std::uint32_t>(recno));
  std::string copy(img, static_cast<std::size_t>(structure().recordLength()));
  Pending p;
  p.original = copy;
  p.current = std::move(copy);
  return pending_.emplace(recno, std::move(p)).first->second;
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
  std::string next(image(cur_), static_cast<std::size_t>(structure().recordLength()));
  encodeField(fld, v, next.data(), storage_->codePage(), fileName(), fit);
  if (std::memcmp(next.data(), image(cur_), next.size()) == 0) return;
  std::vector<std::pair<Tag*, std::optional<std::string>>> keys;
  for (auto& [name, t] : tags_)
    if (t.built) keys.emplace_back(&t, tagKey(t, cur_));
  Pending& p = pendingFor(cur_);
  p.current = std::move(next);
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
  pending_.emplace(r, std::move(p));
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

// ---- commit and revert -----------------------------------------------------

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
      newRows_.erase(std::find(newRows_.begin(), newRows_.end(), r));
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

bool Table::lockFile() {
  if (!storage_->lockFile(options_.lockTimeout)) return false;
  refresh();
  return true;
}

void Table::unlockFile() { storage_->unlockFile(); }

// ---- refresh and maintenance -----------------------------------------------

void Table::refresh() {
  storage_->refresh();
  followStorage();
}

std::vector<Storage::RowImage> Table::liveImages(const Structure& target, bool keepDeleted) {
  const Structure& s = structure();
  const bool same = &target == &s || (target.version() == s.version() && target.recordLength() == s.recordLength() &&
                                      target.fieldCount() == s.fieldCount());
  std::vector<Storage::RowImage> out;
  const std::uint32_t n = storage_->count();
  out.reserve(n);
  const std::string none;
  for (std::uint32_t r = 1; r <= n; ++r) {
    const char* img = storage_->record(r);
    if (!keepDeleted && img[0] == '*') continue;
    Storage::RowImage ri;
    std::vector<std::pair<std::string, std::string>> memosByName;
    for (const Field& f : s.fields()) {
      if (f.type != FieldType::Memo && f.type != FieldType::General) continue;
      std::uint32_t block = memoBlock(f, img, s.visual());
      memosByName.emplace_back(f.name, block ? storage_->readMemo(block) : std::string());
    }
    if (same) {
      ri.record.assign(img, static_cast<std::size_t>(s.recordLength()));
      for (auto& m : memosByName) ri.memos.push_back(std::move(m.second));
    } else {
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
        Value v = decodeField(s.field(src), img, storage_->codePage(), fileName());
        encodeField(tf, v, ri.record.data(), storage_->codePage(), fileName());
      }
    }
    out.push_back(std::move(ri));
  }
  return out;
}

void Table::pack() {
  requireExclusive("Pack");
  Structure target = writableStructure(structure());
  auto rows = liveImages(target, false);
  storage_->rebuild(target, rows);
  blank_ = blankRecord(structure());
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

void Table::reindex() {
  refresh();
  invalidateTags();
  for (auto& [k, t] : tags_) ensureBuilt(t);
  // An exclusive reindex makes the index file anew, whatever it held; one
  // that holds the table as it stands is left as it is.
  if (!indexFile_ || storage_->readOnly() || (!indexProblem_.empty() && !storage_->exclusive())) return;
  if (indexProblem_.empty() && indexOs_) {
    try {
      const IndexFileInfo info = readIndexFileInfo(*indexOs_);
      const OsFile::Stamp st = storage_->knownStamp();
      const IndexedState now{storage_->generation(), storage_->count(), st.size, st.modifiedNs};
      std::vector<IndexFileTag> mine = indexFileTags();
      bool same = info.state && *info.state == now && info.tags.size() == mine.size();
      for (const IndexFileTagInfo& f : info.tags) same = same && (!f.kind || f.keyForm == kIndexKeyForm);
      for (std::size_t i = 0; same && i < mine.size(); ++i) {
        const std::vector<IndexEntry> held = readIndexFileTag(*indexOs_, mine[i].name);
        same = std::equal(held.begin(), held.end(), mine[i].entries.begin(), mine[i].entries.end(),
                          [](const IndexEntry& a, const IndexEntry& b) { return a.key == b.key && a.recno == b.recno; });
      }
      if (same) return;
    } catch (const DbError&) {
    }
  }
  writeIndexFile(storage_->exclusive());
}

// ---- the structural compound index file --------------------------------------

namespace {

// Index byte of the lock that writers of an index file hold (a byte no
// other program locks: past any length the file can have).
constexpr std::uint64_t kIndexWriteLock = (1ULL << 40) + 2;

// While the index file's lock is held: the table's reads wait for no commit.
struct RefusedWaits {
  Storage& s;
  explicit RefusedWaits(Storage& st) : s(st) { s.refuseWaits(true); }
  ~RefusedWaits() { s.refuseWaits(false); }
  RefusedWaits(const RefusedWaits&) = delete;
  RefusedWaits& operator=(const RefusedWaits&) = delete;
};

std::string normalExpression(std::string_view e) {
  std::string out;
  for (char c : e) {
    if (c == ' ') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

}  // namespace

std::vector<IndexFileTag> Table::indexFileTags(bool withEntries) {
  std::vector<IndexFileTag> out;
  const std::uint32_t n = storage_->count();
  // The tags in memory hold the rows on disk exactly when nothing is
  // pending and no other program's change came in since they were built.
  const bool memoryIsDisk =
      pending_.empty() && newRows_.empty() && storage_->changes() == seenChanges_ && !storage_->hasRowChanges();
  for (auto& [k, t] : tags_) {
    if (t.def.expression.empty() || (t.def.filter && t.def.forExpression.empty())) continue;
    // The key's kind and width come from the expression, as other programs
    // size it, never from one row's value. A tag the file cannot hold (a
    // key past the file's limit, an expression beyond the sizing, a key
    // function that does not give the expression's kind) stays in memory
    // only: the table opens all the same.
    KeyShape shape;
    try {
      shape = keyShape(structure(), t.def.expression);
    } catch (const DbError&) {
      continue;
    }
    if (shape.width == 0 || shape.width > kMaxIndexKey) continue;
    if (shape.kind == IndexKeyKind::Number && t.def.key(blankRow()).size() != (t.def.binaryNumbers ? 8u : 16u)) continue;
    // Names and expressions in the table's code page, as its field names are.
    const text::CodePage cp = storage_->codePage();
    IndexFileTag ft;
    ft.name = text::fromUtf8(text::upper(t.def.name), cp);
    ft.expression = text::fromUtf8(t.def.expression, cp);
    ft.forExpression = text::fromUtf8(t.def.forExpression, cp);
    ft.descending = t.def.descending;
    ft.kind = shape.kind;
    ft.keyLength = shape.width;
    auto fit = [&](std::string key) {
      key = indexFileKey(ft.kind, key);
      key.resize(ft.keyLength, ft.kind == IndexKeyKind::Text ? ' ' : '\0');
      return key;
    };
    if (!withEntries) {
    } else if (memoryIsDisk) {
      ensureBuilt(t);
      ft.entries.reserve(t.entries.size());
      for (const auto& e : t.entries) ft.entries.push_back(IndexEntry{fit(e.key), e.recno});
    } else {
      ft.entries.reserve(n);
      for (std::uint32_t r = 1; r <= n; ++r) {
        Row row(structure(), storage_->record(r), *storage_);
        if (t.def.filter && !t.def.filter(row)) continue;
        ft.entries.push_back(IndexEntry{fit(t.def.key(row)), r});
      }
    }
    // Keys the file's form sorts otherwise than the engine's (numbers past
    // a double's places) are put in the file's order.
    if (!std::is_sorted(ft.entries.begin(), ft.entries.end())) std::sort(ft.entries.begin(), ft.entries.end());
    out.push_back(std::move(ft));
  }
  return out;
}

std::string Table::indexFileMismatch(const IndexFileInfo& info) {
  std::vector<IndexFileTag> mine = indexFileTags(false);
  // Compared, and named in the message, in UTF-8.
  const text::CodePage cp = storage_->codePage();
  for (IndexFileTag& t : mine) {
    t.name = text::toUtf8(t.name, cp);
    t.expression = text::toUtf8(t.expression, cp);
    t.forExpression = text::toUtf8(t.forExpression, cp);
  }
  for (IndexFileTagInfo f : info.tags) {
    f.name = text::toUtf8(f.name, cp);
    f.expression = text::toUtf8(f.expression, cp);
    f.forExpression = text::toUtf8(f.forExpression, cp);
    auto it = std::find_if(mine.begin(), mine.end(), [&](const IndexFileTag& t) { return text::equalNoCase(t.name, f.name); });
    if (it == mine.end()) return "tag " + f.name + " tabulka nezná";
    if (normalExpression(it->expression) != normalExpression(f.expression))
      return "tag " + f.name + " má výraz " + f.expression + " místo " + it->expression;
    if (normalExpression(it->forExpression) != normalExpression(f.forExpression))
      return "tag " + f.name + " má jinou podmínku FOR";
    // A tag this engine wrote with another key (an earlier release sized
    // keys by a row's value and kept numbers as texts) is rewritten, not refused.
    if (it->keyLength != f.keyLength && !f.kind)
      return "tag " + f.name + " má klíč délky " + std::to_string(f.keyLength) + " místo " + std::to_string(it->keyLength);
    if (it->descending != f.descending) return "tag " + f.name + " má jiný směr třídění";
    if ((f.options & 0x01) != 0) return "tag " + f.name + " je jedinečný (UNIQUE)";
  }
  return {};
}

std::string Table::useIndexFile() {
  if (isCursor()) return {};
  const std::filesystem::path path = indexFilePathFor(fileName());
  indexFile_ = path;
  indexProblem_.clear();
  indexOs_.reset();
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0;
  const bool writable = !storage_->readOnly();
  std::optional<IndexFileInfo> info;
  if (exists) {
    std::string why;
    // Read under the writers' lock (shared), so that no version is being
    // replaced while its pages are read. A lock not had in time is "busy",
    // never a mismatch: the table stays writable and its next store looks again.
    try {
      auto f = std::make_unique<OsFile>(OsFile::open(path, writable ? OsFile::Mode::ReadWrite : OsFile::Mode::ReadOnly));
      if (!f->lock(kIndexWriteLock, 1, false, options_.lockTimeout)) return indexFileBusy();
      RefusedWaits refused(*storage_);
      info = readIndexFileInfo(*f);
      why = indexFileMismatch(*info);
      f->unlock(kIndexWriteLock, 1);
      indexStamp_ = f->stamp();
      indexOs_ = std::move(f);
    } catch (const DbError& e) {
      if (e.kind() == ErrorKind::LockTimeout) return indexFileBusy();
      why = e.what();
    }
    if (!why.empty()) {
      indexOs_.reset();
      indexProblem_ = "Indexový soubor " + path.filename().string() + " neodpovídá tabulce " + alias_ + " (" + why +
                      "). Tabulka je otevřena jen pro čtení, proveďte setřídění.";
      return indexProblem_;
    }
  }
  if (!writable) return {};
  if (!exists) {
    writeIndexFile(true);
  } else {
    // A version built from another state of the table, without some of this
    // table's tags or with keys of another kind or width, is brought in step.
    // Another user storing meanwhile brings it in step with each store: busy
    // here is no failure of the opening.
    try {
      refresh();
      IndexedState now{storage_->generation(), storage_->count(), storage_->knownStamp().size,
                       storage_->knownStamp().modifiedNs};
      const std::vector<IndexFileTag> mine = indexFileTags(false);
      bool inStep = info->state && *info->state == now && info->tags.size() == mine.size();
      for (const IndexFileTagInfo& f : info->tags) {
        auto it = std::find_if(mine.begin(), mine.end(), [&](const IndexFileTag& t) { return text::equalNoCase(t.name, f.name); });
        if (it != mine.end() && (it->keyLength != f.keyLength || (f.kind && *f.kind != it->kind))) inStep = false;
        // Keys of an earlier form (numbers of sums as exact decimals) are
        // not what other programs seek: the file is written anew.
        if (f.kind && f.keyForm != kIndexKeyForm) inStep = false;
      }
      if (!inStep) writeIndexFile();
    } catch (const DbError& e) {
      if (e.kind() != ErrorKind::LockTimeout) throw;
      return indexFileBusy();
    }
  }
  if (!indexProblem_.empty()) return indexProblem_;
  // The header says so only once the file is whole: a failed first attempt
  // leaves the table as it was.
  if (!storage_->structuralIndexMark()) storage_->setStructuralIndexMark();
  return {};
}

std::string Table::indexFileBusy() const {
  return "Tabulka " + alias_ + " je zamčena jiným uživatelem, indexový soubor " + indexFile_->filename().string() +
         " se ověří při jejím příštím uložení.";
}

void Table::writeIndexFile(bool fresh) {
  if (!indexFile_ || storage_->readOnly()) return;
  if (!indexProblem_.empty() && !fresh) return;
  // Under the index file's lock nothing waits for another user's commit,
  // which takes that lock last (after its tables' header locks): a commit
  // found at work lets the lock go, is waited for, and the write starts again.
  const auto deadline = std::chrono::steady_clock::now() + options_.lockTimeout;
  for (;;) {
    try {
      writeIndexFileOnce(fresh);
      return;
    } catch (const DbError& e) {
      if (!storage_->waitRefused() || std::chrono::steady_clock::now() >= deadline) throw;
    }
    storage_->refresh();
  }
}

void Table::writeIndexFileOnce(bool fresh) {
  const std::filesystem::path& path = *indexFile_;
  RefusedWaits refused(*storage_);
  std::error_code ec;
  if (!indexOs_ && std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0)
    indexOs_ = std::make_unique<OsFile>(OsFile::open(path, OsFile::Mode::ReadWrite));
  const bool locking = indexOs_ && !storage_->exclusive();
  if (locking && !indexOs_->lock(kIndexWriteLock, 1, true, options_.lockTimeout))
    throw DbError(ErrorKind::LockTimeout, path.string(), "Indexový soubor je zamčen jiným uživatelem");
  struct Unlock {
    OsFile* f;
    ~Unlock() {
      if (f) f->unlock(kIndexWriteLock, 1);
    }
  } unlock{locking ? indexOs_.get() : nullptr};
  // Another program's version since this opening's last one is looked at
  // again before it is replaced.
  if (indexOs_ && !fresh && indexOs_->stamp() != indexStamp_) {
    std::string why;
    try {
      why = indexFileMismatch(readIndexFileInfo(*indexOs_));
    } catch (const DbError& e) {
      if (e.kind() == ErrorKind::LockTimeout) throw;  // busy, not a mismatch
      why = e.what();
    }
    if (!why.empty()) {
      indexProblem_ = "Indexový soubor " + path.filename().string() + " neodpovídá tabulce " + alias_ + " (" + why +
                      "). Tabulka je otevřena jen pro čtení, proveďte setřídění.";
      return;
    }
  }
  storage_->refresh();
  const OsFile::Stamp st = storage_->knownStamp();
  IndexedState state{storage_->generation(), storage_->count(), st.size, st.modifiedNs};
  std::vector<IndexFileTag> tags = indexFileTags();
  if (!indexOs_ || (fresh && !indexProblem_.empty())) {
    unlock.f = nullptr;
    if (locking) indexOs_->unlock(kIndexWriteLock, 1);
    indexOs_.reset();
    // A new file replaces the old whole (renamed into place); nothing it
    // reads waits either.
    const IoHook hook = storage_->journalled() ? storage_->journalled()->hook() : IoHook();
    createIndexFile(path, std::move(tags), state, hook);
    indexOs_ = std::make_unique<OsFile>(OsFile::open(path, OsFile::Mode::ReadWrite));
    if (hook) indexOs_->setHook(hook);
  } else {
    if (storage_->journalled() && storage_->journalled()->hook()) indexOs_->setHook(storage_->journalled()->hook());
    db::writeIndexFile(*indexOs_, std::move(tags), state);
  }
  indexStamp_ = indexOs_->stamp();
  indexProblem_.clear();
}

void Table::writeIndexFileAfterCommit() {
  if (!indexFile_) return;
  try {
    writeIndexFile();
  } catch (const DbError&) {
  }
}

void Table::alter(const std::vector<FieldDef>& wanted) {
  requireExclusive("Změna struktury");
  std::vector<FieldDef> defs = structure().defs();
  bool changed = !isWritable(structure());
  for (const FieldDef& w : wanted) {
    auto it = std::find_if(defs.begin(), defs.end(), [&](const FieldDef& d) { return fieldKey(d.name) == fieldKey(w.name); });
    if (it == defs.end()) {
      defs.push_back(w);
      changed = true;
    } else if (it->type == w.type && (w.width > it->width || w.decimals > it->decimals) &&
               (it->type == FieldType::Character || it->type == FieldType::Numeric || it->type == FieldType::Float)) {
      int intDigits = std::max(it->width - it->decimals, w.width - w.decimals);
      it->decimals = std::max(it->decimals, w.decimals);
      it->width = std::max(w.width, intDigits + it->decimals);
      changed = true;
    }
  }
  if (!changed) return;
  Structure target = Structure::fromDefs(defs);
  auto rows = liveImages(target, true);
  storage_->rebuild(target, rows);
  blank_ = blankRecord(structure());
  invalidateTags();
  if (indexFile_) writeIndexFile();
  goTop();
}

}  // namespace obr::db

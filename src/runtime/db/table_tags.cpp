// A table's tags in memory: defined, built from the rows (their keys sorted
// in one buffer) at their first use, and kept in step as this opening's
// rows change and as other openings' rows come in.

#include "runtime/db/table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/db/tag_entries.h"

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

}  // namespace

void Table::addTag(TagDef tag) {
  std::string k = fieldKey(tag.name);
  Tag t{std::move(tag), {}, false};
  tags_[k] = std::move(t);
}

bool Table::hasTag(std::string_view name) const { return tags_.count(fieldKey(name)) > 0; }

bool Table::tagBuilt(std::string_view name) const {
  auto it = tags_.find(fieldKey(name));
  return it != tags_.end() && it->second.built;
}

std::vector<std::string> Table::tagNames() const {
  std::vector<std::string> out;
  for (const auto& [k, t] : tags_) out.push_back(t.def.name);
  return out;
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

}  // namespace obr::db

// A table's cursor: the order in force (a tag, read either way), the key
// range, the filter and the relations that position child tables, and the
// moves over them: top, bottom, skip, go, counting, seek and locate.

#include "runtime/db/table.h"

#include <algorithm>

namespace obr::db {

// ---- the order, key range, filter and relations ------------------------------

Table::Tag* Table::activeTag() const {
  // Null means natural order. A tag is made ready here, at its use, so callers that go through
  // this method can read its entries at once.
  if (order_.empty()) return nullptr;
  auto it = tags_.find(order_);
  if (it == tags_.end()) return nullptr;
  ensureBuilt(it->second);
  return &it->second;
}

// A direction given with setOrder wins over the one in the tag's definition, until the next
// setOrder.
bool Table::orderDescending() const {
  if (order_.empty()) return false;
  if (descendingOverride_) return *descendingOverride_;
  auto it = tags_.find(order_);
  return it != tags_.end() && it->second.def.descending;
}

// An empty name returns to natural order. An unknown one throws before anything is assigned, so
// the order in force stays.
void Table::setOrder(std::string_view tag) {
  std::string k = fieldKey(tag);
  if (!k.empty() && !tags_.count(k))
    throw DbError(ErrorKind::NoSuchField, fileName(), "Tabulka " + alias_ + " nemá třídění '" + std::string(tag) + "'");
  order_ = k;
  descendingOverride_.reset();
}

void Table::setOrder(std::string_view tag, bool descending) {
  setOrder(tag);
  // Set after the call above, which clears the override.
  descendingOverride_ = descending;
}

std::string Table::currentKey() const {
  Tag* t = activeTag();
  if (!t || eof_) return {};
  return t->def.key(rowOf(cur_));
}

// Neither a new range nor a new filter moves the cursor: the current row may lie outside it until
// the next move.
void Table::setKeyRange(KeyRange range) { range_ = std::move(range); }

void Table::setFilter(Predicate filter) { filter_ = std::move(filter); }

void Table::addRelation(Table& child, KeyFn parentKey) {
  // The child is held by pointer, so it must outlive its use here. It also needs an order set,
  // since afterMove positions it with seekKey, which throws without one.
  relations_.push_back(Relation{&child, std::move(parentKey)});
  afterMove();
}

bool Table::inRange(const std::string& k) const {
  if (range_.low && k < *range_.low) return false;
  // Only as many characters as the upper bound has are compared, so keys that begin with it are
  // inside: with high "B", "BZ" is in range and "C" is not.
  if (range_.high && k.compare(0, range_.high->size(), *range_.high) > 0) return false;
  return true;
}

// The range as a half-open block [lo, hi) of the sorted entries, found by binary search. For keys
// A, B1, B2, C with low and high both "B" it gives {1, 3}.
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

// The key is computed from the row as it reads now, and the recno goes into the probe beside it to
// tell rows with equal keys apart. A row without an entry gets the place where it would stand,
// possibly one past the end, so the caller has to check the recno there.
std::size_t Table::posOf(const Tag& t, std::int64_t recno) const {
  IndexEntry probe{t.def.key(rowOf(recno)), recno};
  return static_cast<std::size_t>(std::lower_bound(t.entries.begin(), t.entries.end(), probe) - t.entries.begin());
}

// ---- moving --------------------------------------------------------------

void Table::afterMove() {
  // The guard stops relations that lead back to this table from recursing without end, and lets
  // the scans below run without moving the children at each row.
  if (relationGuard_ || relations_.empty()) return;
  relationGuard_ = true;
  try {
    for (auto& rel : relations_) {
      if (eof_) {
        rel.child->setEof();
      } else {
        // A child without a key beginning with the parent's goes to its end. Its own move then
        // positions its children in turn.
        rel.child->seekKey(rel.key(row()), false, false);
      }
    }
  } catch (...) {
    // Left set, the guard would stop the children from following any later move.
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
  // Stored rows count from 1 and new ones are negative, so 0 is free to mean no row.
  cur_ = 0;
  afterMove();
}

// Natural order is the stored rows 1 to n, then the new rows as they were appended, whose numbers
// fall: with three stored and two new it may run 1, 2, 3, -1, -2. Zero means there is none.
std::int64_t Table::firstNatural(int dir) const {
  std::int64_t n = storage_->count();
  if (dir > 0) return n > 0 ? 1 : (newRows_.empty() ? 0 : newRows_.front());
  if (!newRows_.empty()) return newRows_.back();
  return n > 0 ? n : 0;
}

// Crosses between the two groups: with three stored rows, 3 leads forward to the first new row and
// that one leads back to 3. A new row no longer in the list leads nowhere.
std::int64_t Table::nextNatural(std::int64_t recno, int dir) const {
  std::int64_t n = storage_->count();
  if (recno > 0) {
    if (dir > 0) return recno < n ? recno + 1 : (newRows_.empty() ? 0 : newRows_.front());
    return recno > 1 ? recno - 1 : 0;
  }
  auto it = newRowAt(recno);
  if (it == newRows_.end()) return 0;
  if (dir > 0) return (it + 1) == newRows_.end() ? 0 : *(it + 1);
  if (it != newRows_.begin()) return *(it - 1);
  return n > 0 ? n : 0;
}

// The cursor moves only once a visible row is found; on false it stays where it was, and the
// caller decides about eof and bof.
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
  // Stepping on in a descending order walks the entries downwards, and stepping back walks them
  // upwards.
  const bool fwd = (dir > 0) != orderDescending();
  std::ptrdiff_t p;
  if (fromEdge) {
    // Signed, because an empty range at the start of the tag gives -1 here, which the loop's
    // bounds then reject.
    p = fwd ? static_cast<std::ptrdiff_t>(lo) : static_cast<std::ptrdiff_t>(hi) - 1;
  } else {
    std::size_t at = posOf(*t, cur_);
    // If the current row has no entry, `at` is already the entry after it, and adding one would
    // skip a row.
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
    // No visible row leaves both eof and bof set. setEof does not touch bof_, and a successful
    // move clears it.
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
    // Stepping from the end onto the last row uses up one of the steps: skip(-3) at eof lands on
    // the last row and goes back two more.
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
        // After the step, since moveTo clears bof_.
        bof_ = true;
      }
      return false;
    }
  }
  return true;
}

// Goes by number alone: the filter, the key range and the order are not consulted, so a row the
// other moves pass over can become current.
bool Table::go(std::int64_t recno) {
  refresh();
  found_ = false;
  bool exists = (recno >= 1 && recno <= storage_->count()) ||
                (recno < 0 && newRowAt(recno) != newRows_.end());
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
  // The walk moves the real cursor, so the children are held still and the position is put back by
  // direct assignment, not by moveTo, which would also reset the flags.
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
  // The children stay put during the scan and are positioned once, on the row where it ends.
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
    // Starts one row past the current one, so the match found before is not found again.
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

// Rows come in natural order without the cursor or the children moving; the key range plays no
// part. The callback must not append to or commit this table, as the loop is walking newRows_.
void Table::eachVisible(const std::function<void(const Row&, std::int64_t)>& fn) {
  refresh();
  const auto call = [&](std::int64_t r) {
    const Row row = rowOf(r);
    if (options_.hideDeleted && row.deleted()) return;
    if (filter_ && !filter_(row)) return;
    fn(row, r);
  };
  const std::uint32_t n = storage_->count();
  for (std::uint32_t r = 1; r <= n; ++r) call(r);
  for (std::int64_t r : newRows_) call(r);
}

// Stored rows only, deleted and filtered ones included.
void Table::eachStored(const std::function<void(const Row&, std::int64_t)>& fn) {
  refresh();
  const std::uint32_t n = storage_->count();
  for (std::uint32_t r = 1; r <= n; ++r) fn(rowOf(r), r);
}

bool Table::seek(const Value& v, bool exact, bool near) {
  if (v.isNumber() && !order_.empty()) {
    auto it = tags_.find(order_);
    if (it != tags_.end() && it->second.def.binaryNumbers) {
      // The keys a computation in doubles gives for the amount, around it.
      const auto [least, greatest] = binaryNumberRange(v.number());
      // A span of keys replaces the single key here, and with no matcher every entry in it counts,
      // so `exact` has no effect.
      return seekBetween(key::binaryNumber(least), key::binaryNumber(greatest), {}, near);
    }
  }
  return seekKey(key::of(v, storage_->codePage()), exact, near);
}

bool Table::seekKey(const std::string& k, bool exact, bool near) {
  auto matches = [&](const std::string& key) {
    if (!exact) return true;
    // An exact match allows only blanks after k: "AB" finds "AB  " but not "ABC".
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
  // In descending order the block is read from its end, so the first hit is the one a walk in that
  // order meets first.
  const bool desc = orderDescending();
  found_ = false;
  if (!desc) {
    for (std::size_t p = a; p < b; ++p)
      if ((!matches || matches(e[p].key)) && visible(e[p].recno)) {
        found_ = true;
        moveTo(e[p].recno);
        return true;
      }
    // With `near` the cursor rests on the next visible row beyond the block in the order's
    // direction, yet the result and found_ stay false.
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

}  // namespace obr::db

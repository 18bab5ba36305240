// The upkeep of a table's structural compound index file: taken into use
// as the table opens (checked against the table's tags, brought in step,
// or the table left read-only), written anew under its lock after every
// commit and maintenance step, and rebuilt by a reindex.

#include "runtime/db/table.h"

#include <algorithm>
#include <filesystem>

#include "runtime/db/index_file.h"
#include "runtime/db/journal.h"
#include "runtime/text.h"

namespace obr::db {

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

}  // namespace obr::db

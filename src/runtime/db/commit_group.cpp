#include "runtime/db/commit_group.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>

#include "runtime/db/journal.h"

namespace obr::db {

namespace {

CommitResult failed(const DbError& e, const Table& t) {
  CommitResult r;
  r.ok = false;
  r.error = e.kind();
  r.message = e.what();
  r.sysErrno = e.sysErrno();
  r.alias = t.alias();
  return r;
}

// Where a table comes in the order of locking: shared tables by their
// canonical path (the same for every process whichever name opened them),
// then cursors and work tables.
struct Ordered {
  Table* table;
  bool scratch;
  std::string key;
};

std::vector<Ordered> lockOrder(const std::vector<Table*>& tables) {
  std::vector<Ordered> out;
  out.reserve(tables.size());
  for (Table* t : tables) {
    JournalledFile* file = t->journalled() ? t->storage().journalled() : nullptr;
    const bool scratch = file == nullptr;
    std::string key = scratch ? t->fileName() : file->canonicalPath().string();
    out.push_back({t, scratch, std::move(key)});
  }
  std::sort(out.begin(), out.end(), [](const Ordered& a, const Ordered& b) {
    return a.scratch != b.scratch ? !a.scratch : a.key < b.key;
  });
  return out;
}

// Flushes the tables `which` of the commit (`flush(i)` for each). Tables
// on a device are flushed at once (runTogether), so that the file system
// writes them out together instead of one device wait after another (not
// while a test's fault hook watches the order of the writes). On a failure
// `failing` names the first table in the order that failed.
template <typename FileOf, typename Flush>
void flushAll(const std::vector<std::size_t>& which, FileOf file, Flush flush, std::size_t& failing) {
  bool together = which.size() > 1;
  for (std::size_t i : which) together = together && file(i)->flushWaitsForDevice() && !file(i)->hook();
  if (!together) {
    for (std::size_t i : which) {
      failing = i;
      flush(i);
    }
    return;
  }
  std::vector<std::function<void()>> flushes;
  flushes.reserve(which.size());
  for (std::size_t i : which) flushes.emplace_back([&flush, i] { flush(i); });
  const std::vector<std::exception_ptr> errors = runTogether(flushes);
  for (std::size_t k = 0; k < which.size(); ++k)
    if (errors[k]) {
      failing = which[k];
      std::rethrow_exception(errors[k]);
    }
}

}  // namespace

CommitGroup::CommitGroup(std::initializer_list<std::reference_wrapper<Table>> tables) {
  for (Table& t : tables) add(t);
}

void CommitGroup::add(Table& table) {
  if (std::find(tables_.begin(), tables_.end(), &table) == tables_.end()) tables_.push_back(&table);
}

bool CommitGroup::hasChanges() const {
  return std::any_of(tables_.begin(), tables_.end(), [](const Table* t) { return t->hasChanges(); });
}

CommitResult CommitGroup::commit(bool force) { return commitTables(force, nullptr); }

CommitResult CommitGroup::commitAlone(Table& table, const std::vector<std::int64_t>& rows, bool force) {
  CommitGroup group{table};
  return group.commitTables(force, &rows);
}

CommitResult CommitGroup::commitTables(bool force, const std::vector<std::int64_t>* onlyRows) {
  std::vector<Table*> changed;
  for (Table* t : tables_)
    if (t->hasChanges()) changed.push_back(t);
  if (changed.empty()) return {};
  std::vector<std::int64_t> pending;
  if (changed.size() == 1) {
    Table& t = *changed.front();
    if (!onlyRows) {
      pending = t.pendingRows();
      onlyRows = &pending;
    }
    // One table is all or nothing on its own, unless a kill could leave it half done.
    if (!t.commitNeedsJournal(*onlyRows)) {
      try {
        CommitResult r = t.commitRows(*onlyRows, force);
        if (!r) r.alias = t.alias();
        return r;
      } catch (const DbError& e) {
        return failed(e, t);
      }
    }
  }
  auto rowsOf = [&](Table& t) { return onlyRows ? *onlyRows : t.pendingRows(); };

  const std::vector<Ordered> order = lockOrder(changed);
  const std::size_t guarded = static_cast<std::size_t>(
      std::count_if(order.begin(), order.end(), [](const Ordered& o) { return !o.scratch; }));
  // Two tables, or the rows of one that a kill could leave half done. The
  // tables that are not guarded (cursors, work tables) do not count.
  const bool journal = guarded >= 2 || (guarded == 1 && order.front().table->commitNeedsJournal(rowsOf(*order.front().table)));
  // The journal lies beside the first table, a pointer to it in each other folder.
  std::filesystem::path folder;
  std::vector<std::filesystem::path> otherFolders;
  if (journal) {
    folder = std::filesystem::path(order.front().key).parent_path();
    for (std::size_t i = 1; i < guarded; ++i) {
      std::filesystem::path f = std::filesystem::path(order[i].key).parent_path();
      if (f != folder && std::find(otherFolders.begin(), otherFolders.end(), f) == otherFolders.end())
        otherFolders.push_back(std::move(f));
    }
  }
  auto file = [&](std::size_t i) { return order[i].table->storage().journalled(); };

  // Commits of others that were cut short are put right before any lock is
  // taken here (they need the locks of their own tables).
  for (const Ordered& o : order) {
    try {
      o.table->refresh();
    } catch (const DbError& e) {
      return failed(e, *o.table);
    }
  }

  std::vector<Table::Plan> plans;
  std::size_t prepared = 0, entered = 0;
  auto releaseAll = [&] {
    for (std::size_t i = entered; i-- > 0;) file(i)->leave();
    entered = 0;
    for (std::size_t i = 0; i < prepared; ++i) order[i].table->releasePlan(plans[i]);
    prepared = 0;
  };

  for (int round = 0;; ++round) {
    plans.assign(order.size(), Table::Plan());
    // Every table's rows locked and looked at before any is written.
    for (; prepared < order.size(); ++prepared) {
      Table& t = *order[prepared].table;
      CommitResult r;
      try {
        // Every table was looked at just before (above, or again after a
        // commit of another was put right).
        r = t.prepareCommit(rowsOf(t), force, plans[prepared], true);
      } catch (const DbError& e) {
        t.releasePlan(plans[prepared]);
        releaseAll();
        return failed(e, t);
      }
      if (!r) {
        releaseAll();
        return r;
      }
    }
    if (!journal) break;
    // Then the header locks, which hold off appends and header updates of
    // other openings until the journal is gone.
    JournalledFile::Entry e = JournalledFile::Entry::Ok;
    for (; entered < guarded; ++entered) {
      e = file(entered)->enter(order[entered].table->lockTimeout(), order[entered].table->writesMemos(plans[entered]));
      if (e != JournalledFile::Entry::Ok) break;
    }
    if (e == JournalledFile::Entry::Ok) break;
    const std::size_t at = entered;
    releaseAll();
    Table& t = *order[at].table;
    if (e == JournalledFile::Entry::TimedOut || round == 3)
      return failed(DbError(ErrorKind::LockTimeout, t.fileName(), "Tabulka je zamčena jiným uživatelem"), t);
    // Marked by a commit that died meanwhile: put right, then once more.
    try {
      t.refresh();
    } catch (const DbError& ex) {
      return failed(ex, t);
    }
  }

  // Lives to the end: the flush of its removal waits until the locks are let go.
  std::optional<Journal> j;
  if (!journal) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      Table& t = *order[i].table;
      try {
        t.writePlan(plans[i], false);
      } catch (const DbError& ex) {
        releaseAll();
        CommitResult r = failed(ex, t);
        r.recno = plans[i].at;
        return r;
      }
      t.writeIndexFileAfterCommit();
    }
  } else {
    std::vector<TableImage> images;
    std::size_t failing = 0, marked = 0;
    bool marking = false;
    try {
      for (failing = 0; failing < guarded; ++failing) {
        std::vector<std::uint32_t> records;
        std::vector<std::string_view> befores;
        const Table::Plan& plan = plans[failing];
        for (std::size_t k = 0; k < plan.diskRows.size(); ++k)
          if (!plan.merged[k].empty()) {
            records.push_back(static_cast<std::uint32_t>(plan.diskRows[k]));
            befores.emplace_back(plan.fresh[k]);
          }
        images.push_back(file(failing)->image(records, befores));
        std::filesystem::path relative = std::filesystem::path(order[failing].key).lexically_relative(folder);
        if (!relative.empty()) images.back().file = relative.generic_string();
      }
      failing = 0;
      // Journals of commits killed before they marked any table go, once
      // an opening (a killed commit's journal that a table needs is found
      // by the table's mark whenever it is opened or read).
      std::vector<std::filesystem::path> sweep;
      for (std::size_t i = 0; i < guarded; ++i) {
        if (!file(i)->firstJournalledCommit()) continue;
        std::filesystem::path f = std::filesystem::path(order[i].key).parent_path();
        if (std::find(sweep.begin(), sweep.end(), f) == sweep.end()) sweep.push_back(std::move(f));
      }
      for (const auto& f : sweep) sweepJournals(f);
      j = Journal::write(folder, images, otherFolders, file(0)->hook(), &file(0)->keptJournal());
      // Every table is marked before any is written, so that whichever of
      // them is opened next finds the journal.
      marking = true;
      for (failing = 0; failing < guarded; ++failing) {
        file(failing)->mark(j->id());
        ++marked;
      }
      marking = false;
      // The marks of the tables that rewrite rows in place are on the
      // device before any of those rows is overwritten: pages written and
      // not flushed reach the device in any order, and a power failure
      // during the tables' flush could otherwise keep rows without the
      // header page whose mark sends the next opening to the journal. A
      // table that only appends needs no wait of its own: its rows lie past
      // the count its header page holds, and that page carries the mark
      // and the new count together.
      std::vector<std::size_t> inPlace, all;
      for (std::size_t i = 0; i < guarded; ++i) {
        all.push_back(i);
        const auto& ranges = images[i].ranges;
        if (std::any_of(ranges.begin(), ranges.end(), [](const TableImage::Range& r) { return r.recno > 0; }))
          inPlace.push_back(i);
      }
      flushAll(inPlace, file, [&](std::size_t i) { file(i)->flushMark(); }, failing);
      for (failing = 0; failing < guarded; ++failing) order[failing].table->writePlan(plans[failing], true);
      flushAll(all, file, [&](std::size_t i) { file(i)->flush(order[i].table->keepsIndexFile()); }, failing);
      // The index files follow the tables inside the commit: a failure
      // rolls the tables back, and an index file whose new version stands
      // over a table rolled back tells by its state that it is out of step.
      for (failing = 0; failing < guarded; ++failing) order[failing].table->writeIndexFile();
      failing = 0;
      if (guarded == 1) {
        // One table: the moment it is stored is its mark cleared and
        // flushed. The journal is cleared first and needs no flush of its
        // own: killed after the clearing, the table bears a mark with no
        // journal behind it, which leaves its rows as written; cut off by
        // a power failure before the table's flush, the table either still
        // bears the mark and is rolled back by whichever journal the device
        // kept, or stands as written. A commit that replaces a secret has
        // its clearing flushed as well (after the locks are let go), so that
        // no image of the secret comes back with the journal.
        j->remove(file(0)->replacesSecret());
        file(0)->unmark();
        file(0)->flush(false);
      } else {
        j->remove();  // the moment the document is stored
      }
    } catch (const DbError& ex) {
      CommitResult r = failed(ex, *order[failing].table);
      r.recno = plans[failing].at;
      bool restored = true;
      for (std::size_t i = 0; i < marked; ++i) {
        try {
          file(i)->rollback(images[i]);
        } catch (const DbError&) {
          restored = false;
        }
      }
      // The mark is the first write to a table: one whose mark failed is
      // put back as well as it goes, but was not written.
      if (marking && marked < guarded) {
        try {
          file(marked)->rollback(images[marked]);
        } catch (const DbError&) {
        }
      }
      // A table that could not be put back keeps its mark: the journal
      // stays for the next opening to roll back.
      if (j) {
        if (restored) {
          try {
            j->remove();
            j->forgetKept();  // a failed commit leaves the folder as it found it
          } catch (const DbError&) {
            j->abandon();
          }
        } else {
          j->abandon();
        }
      }
      releaseAll();
      return r;
    }
    for (std::size_t i = 0; guarded >= 2 && i < guarded; ++i) {
      try {
        file(i)->unmark();
      } catch (const DbError&) {
        // Left over, the mark is cleared by the next opening that finds no
        // journal: the kept journal file of that number goes.
        j->forgetKept();
      }
    }
    j->releaseKept();
    // Scratch tables after the document: they are not guarded.
    for (std::size_t i = guarded; i < order.size(); ++i) {
      Table& t = *order[i].table;
      try {
        t.writePlan(plans[i], false);
      } catch (const DbError& ex) {
        releaseAll();
        for (std::size_t k = 0; k < i; ++k) order[k].table->completePlan(plans[k]);
        CommitResult r = failed(ex, t);
        r.recno = plans[i].at;
        return r;
      }
    }
  }
  releaseAll();
  for (std::size_t i = 0; i < order.size(); ++i) order[i].table->completePlan(plans[i]);
  if (j) j->settle();
  return {};
}

void CommitGroup::revert() {
  for (Table* t : tables_) t->revert(Scope::All);
}

}  // namespace obr::db

#include "runtime/db/commit_group.h"

#include <algorithm>
#include <filesystem>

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
    const bool scratch = !t->journalled();
    std::string key = t->fileName();
    if (!scratch) {
      std::error_code ec;
      std::filesystem::path canon = std::filesystem::weakly_canonical(key, ec);
      if (!ec) key = canon.string();
    }
    out.push_back({t, scratch, std::move(key)});
  }
  std::sort(out.begin(), out.end(), [](const Ordered& a, const Ordered& b) {
    return a.scratch != b.scratch ? !a.scratch : a.key < b.key;
  });
  return out;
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

CommitResult CommitGroup::commit(bool force) {
  std::vector<Table*> changed;
  for (Table* t : tables_)
    if (t->hasChanges()) changed.push_back(t);
  if (changed.empty()) return {};
  if (changed.size() == 1) {
    // One table is all or nothing on its own.
    Table& t = *changed.front();
    try {
      CommitResult r = t.commit(Scope::All, force);
      if (!r) r.alias = t.alias();
      return r;
    } catch (const DbError& e) {
      return failed(e, t);
    }
  }

  const std::vector<Ordered> order = lockOrder(changed);
  std::vector<Table::Plan> plans(order.size());
  std::size_t prepared = 0;
  auto releaseAll = [&] {
    for (std::size_t i = 0; i < prepared; ++i) order[i].table->releasePlan(plans[i]);
  };

  // Every table's rows locked and looked at before any is written.
  for (; prepared < order.size(); ++prepared) {
    Table& t = *order[prepared].table;
    CommitResult r;
    try {
      r = t.prepareCommit(t.pendingRows(), force, plans[prepared]);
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

  for (std::size_t i = 0; i < order.size(); ++i) {
    Table& t = *order[i].table;
    try {
      t.writePlan(plans[i], true);
    } catch (const DbError& e) {
      releaseAll();
      CommitResult r = failed(e, t);
      r.recno = plans[i].at;
      return r;
    }
  }
  releaseAll();
  for (std::size_t i = 0; i < order.size(); ++i) order[i].table->completePlan(plans[i]);
  return {};
}

void CommitGroup::revert() {
  for (Table* t : tables_) t->revert(Scope::All);
}

}  // namespace obr::db

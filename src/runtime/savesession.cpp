#include "runtime/savesession.h"

#include "runtime/dialogs.h"

namespace obr {

SaveSession::SaveSession(Session& s, std::optional<std::string> alias, bool clear) : s_(s) {
  db::Table* t = nullptr;
  if (alias) {
    alias_ = *alias;
    t = s.data().find(alias_);
  } else if ((t = s.data().selected())) {
    alias_ = t->alias();
  }
  if (!t) {
    zprava(s_, "Savesession - Tabulka " + alias_ + " není otevřena!");
    return;
  }
  filter_ = t->filter();
  order_ = t->order();
  descending_ = t->orderDescending();
  range_ = t->keyRange();
  for (const db::Relation& r : t->relations()) relations_.push_back({r.child->alias(), r.key});
  holds_ = true;
  if (clear) {
    t->clearFilter();
    t->setOrder("");
    t->clearKeyRange();
    t->clearRelations();
  }
}

SaveSession::~SaveSession() {
  try {
    release();
  } catch (...) {
    // A destructor must not throw; what could not be put back stays as it is.
  }
}

void SaveSession::release() {
  if (!holds_) return;
  holds_ = false;
  db::Table* before = s_.data().selected();
  const std::string selected = before ? before->alias() : std::string();

  db::Table* t = s_.data().find(alias_);
  if (!t) {
    zprava(s_, "Savesession - Tabulka " + alias_ + " není otevřena!");
  } else {
    t->setFilter(filter_);
    if (order_.empty() || t->hasTag(order_)) {
      if (order_.empty())
        t->setOrder("");
      else
        t->setOrder(order_, descending_);
      t->setKeyRange(range_);
    } else {
      // The key range belongs to the lost order and goes with it.
      zprava(s_, "Savesession - Tag " + order_ + " neexistuje!");
    }
    t->clearRelations();
    for (const SavedRelation& r : relations_) {
      db::Table* child = s_.data().find(r.child);
      // A relation seeks in the child's order; without one it cannot be set.
      bool ok = child != nullptr && !child->order().empty();
      if (ok) {
        try {
          t->addRelation(*child, r.key);
        } catch (const db::DbError&) {
          // Positioning the child failed.
          auto rel = t->relations();
          rel.pop_back();
          t->setRelations(std::move(rel));
          ok = false;
        }
      }
      if (!ok) zprava(s_, "Savesession - Relace do " + r.child + " nelze nastavit!");
    }
  }
  if (selected.empty() || s_.data().isOpen(selected)) s_.data().select(selected);
}

}  // namespace obr

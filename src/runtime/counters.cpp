#include "runtime/counters.h"

#include <chrono>
#include <string>

#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr {

namespace {

// The argument checks both functions share; the open table, or null after
// the message.
db::Table* counterTable(Session& s, std::string_view name, std::string_view alias, const std::string& prefix) {
  if (text::trim(name).empty()) {
    zprava(s, prefix + "TcVariable špatný parametr!");
    return nullptr;
  }
  if (text::trim(alias).empty()) {
    zprava(s, prefix + "TcAlias špatný parametr!");
    return nullptr;
  }
  db::Table* t = s.data().find(text::trim(alias));
  if (!t) zprava(s, prefix + "Tabulka " + std::string(alias) + " není otevřená!");
  return t;
}

// Removes the table's filter for the time a counter is looked up, so a
// screen's narrowing never hides a counter row (which would then be added a
// second time).
class FilterOff {
 public:
  explicit FilterOff(db::Table& t) : t_(t), filter_(t.filter()) { t_.clearFilter(); }
  ~FilterOff() { t_.setFilter(std::move(filter_)); }
  FilterOff(const FilterOff&) = delete;
  FilterOff& operator=(const FilterOff&) = delete;

 private:
  db::Table& t_;
  db::Predicate filter_;
};

// The name as a counter row holds it: trimmed, upper case, cut to the
// field's width (so a longer name finds the row it made).
std::string counterKey(const db::Table& t, std::string_view name) {
  const int width = t.structure().field(t.field("promenna")).width;
  return text::left(text::upper(text::trim(name)), static_cast<std::size_t>(width));
}

bool locateCounter(db::Table& t, const std::string& key) {
  const int f = t.field("promenna");
  return t.locate([&](const db::Row& r) { return text::upper(text::trim(r.text(f))) == key; });
}

long long valueOf(const db::Table& t) { return t.number("hodnota").toInt64().value_or(0); }

}  // namespace

std::optional<long long> newmaxid(Session& s, std::string_view name, std::string_view alias,
                                  std::optional<long long> first) {
  db::Table* t = counterTable(s, name, alias, "Mnproc - Newmaxid - ");
  if (!t) return std::nullopt;
  const std::string key = counterKey(*t, name);

  // The lock waits as long as the session's environment says, whatever the
  // table was opened with.
  const auto ownTimeout = t->lockTimeout();
  const bool heldBefore = t->fileLocked();
  t->setLockTimeout(s.data().options().lockTimeout);
  const bool locked = t->lockFile();
  t->setLockTimeout(ownTimeout);
  if (!locked) return std::nullopt;

  std::optional<long long> result;
  {
    FilterOff off(*t);
    long long next;
    if (locateCounter(*t, key)) {
      next = valueOf(*t) + 1;
    } else {
      t->appendBlank();
      t->set("promenna", Value(key));
      next = (first && *first != 0 ? *first : 0) + 1;
    }
    try {
      t->set("hodnota", Value(next));
      if (!t->buffered() || t->commit(db::Scope::Row, true)) result = next;
    } catch (const db::DbError&) {
      // A value that does not fit leaves the counter as it was.
    }
    if (!result && t->buffered()) t->revert(db::Scope::Row);
  }
  // A lock the caller held before stays with the caller.
  if (!heldBefore) t->unlockFile();
  return result;
}

std::optional<long long> getmaxid(Session& s, std::string_view name, std::string_view alias) {
  db::Table* t = counterTable(s, name, alias, "Mnproc - Getmaxid - ");
  if (!t) return std::nullopt;
  if (t->fileLocked()) return std::nullopt;
  // Another program drawing a number holds the file lock: a try without
  // waiting tells. Counter rows are changed only under the file lock, so no
  // record lock of this opening is dropped by taking it back at once.
  if (!t->isCursor() && !t->exclusive()) {
    if (!t->storage().lockFile(std::chrono::milliseconds(0))) return std::nullopt;
    t->storage().unlockFile();
  }
  FilterOff off(*t);
  return locateCounter(*t, counterKey(*t, name)) ? valueOf(*t) : 0;
}

}  // namespace obr

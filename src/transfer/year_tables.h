#pragma once
// Tables of the firm folders of two years, opened side by side by the steps
// of the year transfer, and copying rows between them (their layouts may
// differ between releases).

#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "runtime/db/error.h"
#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"

namespace obr::transfer {

// The catalogue's table; throws db::DbError(Usage) for an unknown name.
const data::TableSpec& catalogued(std::string_view name);

// A catalogued table of one folder, open under an alias of its own for as
// long as the step needs it, in natural order; the caller's selection is
// kept. Changes are buffered: a row is stored whole by store(), so a step
// that stops never leaves half a row behind.
class YearTable {
 public:
  enum class Use { Read, Shared, Exclusive };
  YearTable(Session& s, std::string_view name, const std::filesystem::path& folder, std::string alias, Use use);
  ~YearTable();
  YearTable(const YearTable&) = delete;
  YearTable& operator=(const YearTable&) = delete;
  db::Table& operator*() { return *table_; }
  db::Table* operator->() { return table_; }

  // Commits the pending changes; a failure takes them back and throws the
  // engine's error.
  void store();

 private:
  db::Workspace& ws_;
  db::KeepSelection keep_;
  std::string alias_;
  db::Table* table_ = nullptr;
};

// Sets every field of the target's current row that the source's current row
// also has (by name, without regard to case), memo texts included, except the
// row identity `recid`. Target fields the source lacks are left as they are.
// A text too wide for the target field is cut to its width; a value of
// another kind that the target field cannot take is left blank, so a table of
// an older release never stops the copy. Without `memos` the memo texts stay
// behind.
void copyRowByName(const db::Table& from, db::Table& to, bool memos = true);

// Every visible row of `from` appended to `to` by copyRowByName, each with
// an identity `recid` of its own where the table has one, stored a batch
// at a time (a stop keeps the batches before it). Throws db::DbError when
// a batch cannot be stored or `to` is held by another user.
void appendRowsByName(db::Table& from, db::Table& to, bool memos);
// The rows appendRowsByName stores at a time.
inline constexpr int kAppendBatch = 500;

// Commits the table's pending changes; a failure takes them back and
// throws the engine's error.
void storeTable(db::Table& t);

// The progress note of a table being read: "Čekej prosím, načítám soubor " +
// name + "  ....".
void readingNote(Session& s, const std::string& name);

// The same copy worked out once for two layouts, for the steps that copy
// many rows between the same tables; without `memos` memo texts stay behind.
class FieldCopy {
 public:
  FieldCopy(const db::Structure& from, const db::Structure& to, bool memos = true);
  void operator()(const db::Table& from, db::Table& to) const;
  // Whether a memo text goes across (a row is then set field by field).
  bool copiesMemos() const;
  // The same copy into `image`, a record of `to` (a blank one for a new
  // row) that is not yet in the table: a field of the same kind, width and
  // places in the same code page goes across as its stored bytes.
  void into(db::Table& from, db::Table& to, char* image) const;

 private:
  struct Pair {
    int from, to;
    bool memo;
    std::size_t width;
    bool sameField;  // the same kind, width and places in both layouts
  };
  std::vector<Pair> pairs_;
};

// Commits a table's pending changes; a failure takes them back and throws
// the engine's error.
void storeTable(db::Table& t);

// Tables taken for exclusive use before the first change of a run: the
// session's own openings of them give way (the program opens them again when
// it needs them), then each is opened exclusively, buffered, in a workspace
// of its own, for as long as this lives. Throws db::DbError for a table
// another user holds; nothing is held then.
class HeldTables {
 public:
  HeldTables(Session& s, const std::vector<std::filesystem::path>& files, bool buffered = false);
  // The held table of a file given to the constructor.
  db::Table& operator[](const std::filesystem::path& file);
  // Opens a further table read-only in the same workspace.
  db::Table& read(const std::filesystem::path& file);
  void release() { ws_.closeAll(); }

 private:
  db::Workspace ws_;
  std::map<std::filesystem::path, std::string> aliases_;
  int next_ = 0;
};

// Asked when another user holds a table that a run needs: true tries again.
using Retry = std::function<bool(const db::DbError&)>;
// The files held as HeldTables holds them, asking `retry` while another user
// holds one; null when the user gave up. Without `retry` the error is thrown.
std::unique_ptr<HeldTables> holdTables(Session& s, const std::vector<std::filesystem::path>& files, bool buffered,
                                       const Retry& retry);

}  // namespace obr::transfer

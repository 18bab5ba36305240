#pragma once
// The set of open tables of one program session, each in a work area named
// by its alias (without regard to case), with one of them selected.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/db/os_file.h"
#include "runtime/db/table.h"

namespace obr::db {

struct WorkspaceOptions {
  std::chrono::milliseconds lockTimeout{25000};
  bool hideDeleted = true;
  const Clock* clock = nullptr;
  IoHook hook;  // fault injection in tests
  // The file system's tick of files' times where it is known better (FileOptions::timeTick).
  std::optional<std::chrono::nanoseconds> timeTick;
};

struct OpenMode {
  bool exclusive = false;
  bool readOnly = false;
  // Buffering of changes; unset: on for shared tables, off for exclusive ones.
  std::optional<bool> buffered;
  std::optional<text::CodePage> codePage;  // for tables without a code-page mark
  bool noFollow = false;                   // a symbolic link at the name is refused, not followed
};

class Workspace {
 public:
  explicit Workspace(WorkspaceOptions options = {});
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const WorkspaceOptions& options() const { return options_; }
  void setLockTimeout(std::chrono::milliseconds t) { options_.lockTimeout = t; }

  // Opens a table file (found without regard to case; ".dbf" added when the
  // name has no extension) under the alias (the file's stem, lower-cased,
  // when empty), and selects it. Throws DbError; DbError(Usage) when the
  // alias is taken.
  Table& open(const std::filesystem::path& file, std::string alias = {}, OpenMode mode = {});
  // Creates the table file (it must not exist) and opens it.
  Table& create(const std::filesystem::path& file, const std::vector<FieldDef>& fields, std::string alias = {},
                OpenMode mode = {});
  // An in-memory table with the same interface.
  Table& cursor(std::string alias, const std::vector<FieldDef>& fields);
  // A table of the given fields in `dir` under a new unique name beginning
  // with a digit, open exclusively, erased when it is closed; never flushed
  // to the device (scratch, see FileOptions).
  Table& workTable(const std::filesystem::path& dir, std::string alias, const std::vector<FieldDef>& fields);
  // A cursor holding the visible rows of `source` (in its order) for which
  // `where` holds, with the named fields (all when empty).
  Table& query(std::string alias, Table& source, const Predicate& where = nullptr,
               const std::vector<std::string>& fields = {});
  // Writes a table's visible rows (all fields) into a new table file.
  static void writeOut(Table& source, const std::filesystem::path& file, const Clock* clock = nullptr);

  bool isOpen(std::string_view alias) const;
  Table* find(std::string_view alias);
  // Throws DbError(Usage) when not open.
  Table& get(std::string_view alias);
  void select(std::string_view alias);
  Table* selected();
  std::vector<std::string> aliases() const;

  void close(std::string_view alias);
  void closeAll();

  // A fresh name for a work table: a digit, then seven letters or digits.
  static std::string uniqueName();

 private:
  struct Area {
    std::unique_ptr<Table> table;
    std::filesystem::path eraseOnClose;  // work tables
  };
  Table& add(std::string alias, std::unique_ptr<Storage> storage, bool buffered, std::filesystem::path erase = {});
  static std::string keyOf(std::string_view alias);

  WorkspaceOptions options_;
  std::map<std::string, Area> areas_;
  std::string selected_;
};

// Puts the selected table back when it goes out of scope: a step that
// opens or selects other tables on its way leaves its caller's selection
// as it found it (no table selected when that one was closed meanwhile).
class KeepSelection {
 public:
  explicit KeepSelection(Workspace& ws) : ws_(ws) {
    if (Table* t = ws.selected()) alias_ = t->alias();
  }
  ~KeepSelection() { ws_.select(alias_.empty() || !ws_.isOpen(alias_) ? std::string() : alias_); }
  KeepSelection(const KeepSelection&) = delete;
  KeepSelection& operator=(const KeepSelection&) = delete;

 private:
  Workspace& ws_;
  std::string alias_;
};

}  // namespace obr::db

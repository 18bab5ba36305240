#pragma once
// The change log beside a shared table: what each commit of the engine did
// to the table, so that the other openings take in only those rows instead
// of reading the table and building its orders anew.
//
// An entry tells one step from a state of the table file (its change
// generation, record count and stamp, as the writer knew it exactly) to the
// state the writer left (the same after its last write): the rows it
// rewrote in place, with their images before the step when there are few,
// and, by the counts, the rows it appended. The writer adds it under the
// table's header lock, only when it knew the file before the step and no
// other write came between; it is never flushed (it serves the openings
// that live, and a lost or torn entry only means a full refresh).
//
// An opening that finds the table changed follows the entries from the
// state it knew to the state it finds now. Only a whole chain counts: a
// step nobody logged (another program's write in place, which moves the
// file's stamp and leaves the generation; a commit rolled back; a pack)
// breaks it, and the opening reads everything anew as before. The log is
// a hidden file ("." + the table's name + ".chg"), never a table or a
// work file, left out of backups; it starts again from empty once it
// passes a small size.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/db/os_file.h"

namespace obr::db {

struct TableState {
  std::uint64_t fileId = 0;  // the table file on its device
  std::uint64_t generation = 0;
  std::uint32_t count = 0;
  OsFile::Stamp stamp;
  friend bool operator==(const TableState&, const TableState&) = default;
};

struct LoggedChange {
  TableState from, to;
  // Rows rewritten in place, each with its image in `from` (empty when the
  // writer did not keep it).
  std::vector<std::pair<std::uint32_t, std::string>> rows;
};

std::filesystem::path changeLogPathFor(const std::filesystem::path& table);
// Whether a file of a folder is a table's change log (the engine's state of the moment, not data).
bool isChangeLogFile(std::string_view fileName);

std::string encodeChange(const LoggedChange& change);
// The whole entries at the start of a log's bytes; a torn or damaged entry
// and everything after it are left out.
std::vector<LoggedChange> decodeChanges(std::string_view bytes);
// The entries leading from `from` to `to` one after another, or nothing
// when the log holds no such chain.
std::optional<std::vector<const LoggedChange*>> chainOf(const std::vector<LoggedChange>& log, const TableState& from,
                                                        const TableState& to);

// One opening's access to the log of its table, opened when first needed.
class ChangeLog {
 public:
  explicit ChangeLog(std::filesystem::path path) : path_(std::move(path)) {}
  // Adds an entry (under the table's header lock); a log that cannot be
  // written is no failure of the commit.
  void append(const LoggedChange& change);
  // The entries as they stand; none when there is no log.
  std::vector<LoggedChange> read();
  // Where the log ends is known from this opening's last entry or its last
  // read of the whole log, for as long as its table is as this opening
  // knows it (every other entry comes with a step of the table, which this
  // opening then takes in by reading the log, or anew): the owner says
  // when it no longer is.
  void forgetEnd() { end_.reset(); }
  // Empties the log (when there is one): the images of rows as they were
  // that it kept are gone from the disk, and every opening that follows
  // reads the table anew once.
  void restart();

  // Past this size the next entry starts the log again.
  static constexpr std::uint64_t kRestartAt = 16 * 1024;

 private:
  bool open(bool forWriting);
  std::filesystem::path path_;
  OsFile file_;
  bool writable_ = false;
  bool failed_ = false;  // could not be made or opened for writing: not tried again
  std::optional<std::uint64_t> end_;
};

}  // namespace obr::db

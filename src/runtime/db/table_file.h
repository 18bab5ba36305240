#pragma once
// Tables on disk, shared by several processes over one folder.
//
// Sharing rules: a shared opening holds a read lock on the mode byte, an
// exclusive one a write lock, so the two exclude each other. The header
// byte serialises appends and header updates. Record locks and the file lock
// are ranges of one lock area, so a file lock excludes every record lock.
// Each committed change raises the change generation in the header; another
// opening that sees a different generation drops its cached records. A
// change in place raises it before the first record is written as well, so
// a writer killed between its writes and its last step still tells.
//
// Other programs that rewrite records in place leave the header alone and
// move only the file's times, in the file system's coarse ticks: a look
// within a tick of the last modification cannot tell a later write in that
// tick, so the next look takes the file as changed. After its own writes an
// opening sets the time of last modification two ticks back, so its own
// changes leave no such doubt and any later write of another program moves
// the time.
//
// Pack, zap and structure changes write a new table and memo file beside
// the old ones and put them in place by renames whose intent is recorded
// first (the new table renamed to its ready name): the next opening
// finishes the swap, or removes the new files when it was never ready.
//
// Durability: appended records are flushed before the header's record count
// includes them, so a process killed mid-append leaves a table that opens
// with every record committed before. Bytes past the last counted record are
// ignored and overwritten by the next append.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "runtime/clock.h"
#include "runtime/db/os_file.h"
#include "runtime/db/storage.h"

namespace obr::db {

struct FileOptions {
  bool exclusive = false;
  bool readOnly = false;
  // Code page of the texts when the table's mark does not tell (tables of
  // the MS-DOS edition); a table marked 1250 or 895 is read by its mark.
  std::optional<text::CodePage> codePage;
  std::chrono::milliseconds lockTimeout{25000};
  const Clock* clock = nullptr;  // for the header's date of last change
  IoHook hook;                   // fault injection in tests
  // A scratch table (a work table of one opening) is never flushed to the
  // device: what a crash would lose is thrown away anyway, and a table of a
  // million rows is written without waiting for the disk.
  bool scratch = false;
  // A symbolic link at the table's name is refused, never followed (a work
  // copy at a known name in a folder that others write to).
  bool noFollow = false;
  // The tick in which the file system moves files' times, where the
  // engine cannot find it (unset: found from the file system). Given, the
  // file's times are also taken to that tick, as such a file system keeps them.
  std::optional<std::chrono::nanoseconds> timeTick;
};

// "denik" in dir -> dir/DENIK.DBF or dir/denik.dbf, whichever exists; the
// extension .dbf is added when the name has none.
std::filesystem::path tablePath(const std::filesystem::path& dir, const std::string& name);
// The memo file that belongs to a table file (FPT, or DBT for dBase variants), found without regard to case.
std::filesystem::path memoPathFor(const std::filesystem::path& tableFile, std::uint8_t version);

// Whether the engine can write a table of this layout (dBase III/IV memo
// variants with DBT files are read, never written); writableStructure gives
// the layout a rewrite of such a table takes.
bool isWritable(const Structure& s);
Structure writableStructure(const Structure& s);

std::unique_ptr<Storage> openTableFile(const std::filesystem::path& path, const FileOptions& options);
// Creates an empty table (and its FPT memo file when it has memo fields),
// marked with the Windows-1250 code page (or the given one). Fails when the
// file exists.
void createTableFile(const std::filesystem::path& path, const Structure& s, const FileOptions& options,
                     text::CodePage cp = text::CodePage::Windows1250);

}  // namespace obr::db

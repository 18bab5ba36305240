#pragma once
// Saved statements: a pair of tables "VYKAZ" + suffix + ".ROZ" (the balance
// sheet) and ".ZIS" (the profit and loss) in one folder, each with exactly
// the columns of the line table it was written from and one record per line
// in line order. A pair is both a result and a template: loading it brings
// back the values and the line definitions.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/session.h"
#include "statements/working_tables.h"

namespace obr::statements {

inline constexpr const char* kPairStem = "VYKAZ";

// "VYKAZ" + the suffix trimmed and upper-cased + ".ROZ" or ".ZIS".
std::string pairFileName(std::string_view suffix, bool balanceSheet);

// Why the suffix cannot stand in a file name (a path separator, "..", a
// character no file name may hold), or "" when it can.
std::string suffixProblem(std::string_view suffix);

// The balance-sheet file of the pair under the suffix in the folder (as
// typed, trimmed, its letter case kept), joined as a path.
std::filesystem::path pairPath(std::string_view folder, std::string_view suffix);

// Whether the path ends in ".ROZ", whatever the letter case.
bool isBalanceSheetFile(std::string_view path);

// The profit-and-loss twin of a balance-sheet file: its path up to the
// ".ROZ" and then ".ZIS", found without regard to letter case.
std::filesystem::path twinOf(const std::filesystem::path& balanceSheet);

// The path without its extension.
std::string withoutExtension(std::string_view path);

// What a load or a save came to.
struct PairOutcome {
  bool done = false;
  std::string message;  // why not, for the user; "" when the handler of a held table gave up
};

// Loads the pair whose balance-sheet file is `balanceSheet` into the firm's
// VROZ and VZZ: each emptied and packed, then given every record of its
// file, columns matched by name (a column the file lacks stays empty, one
// the table lacks is dropped). Both files are read, and both tables taken
// for exclusive use, before either table changes: a file that is missing or
// cannot be read gives a message naming it, and then, like a table another
// user holds when `held` gives up, nothing has changed. The work areas of
// the working tables are closed first; the tables are left closed.
PairOutcome loadPair(Session& s, const std::filesystem::path& balanceSheet, const HeldHandler& held);

// Writes the open working tables (their filter cleared, every line in
// record order) as the pair under the suffix in the folder, replacing a
// pair of that name. The suffix and the folder are checked first; a pair
// that cannot be written whole leaves the folder as it was, with a message.
PairOutcome savePair(Session& s, std::string_view folder, std::string_view suffix);

// Deletes the balance-sheet file and its twin, nothing else; false when
// the path is no balance-sheet file.
bool deletePair(const std::filesystem::path& balanceSheet);

}  // namespace obr::statements

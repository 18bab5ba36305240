#pragma once
// Reindexing and structure upgrade of the current firm folder and of the
// installation root: the columns that later releases and customer editions
// added are added or widened (keeping every value), rows deleted for good,
// the clean-ups of a few tables made, every tag built again against the new
// structures, the partner counter made to agree with the address book, and
// the work tables that screens left behind erased. It needs every table to
// itself, so no other user may work in the installation meanwhile.

#include <filesystem>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::data {

inline const std::string kTablesInUse = "Data firmy používá jiný uživatel, nelze třídit.";
inline const std::string kSortAddressBook = "Chceš třídit adresář ?";
// The counter that numbers new partners, as MAXID stores its name.
inline const std::string kPartnerCounter = "ADRESYS-DODAVATEL";
// The text file of the installation root that records counter repairs.
inline constexpr const char* kRepairLog = "Log.txt";

// The whole reindex: closes every table file of the session (cursors
// stay), then takes every table of the firm folder (the log book excepted)
// and of the root for exclusive use. When another user has one open it shows
// kTablesInUse, changes nothing, opens the firm again and returns false.
// Otherwise it upgrades the firm folder's tables and the root's, asks
// kSortAddressBook before the address book (its tables and the partner
// counter are done only on yes), erases the work files of both folders, and
// ends by opening the firm through u2open (without offering the upgrade
// again). Without a chosen firm only the root is done and only the
// installation tables are opened. A second run right after the first changes
// no file.
bool u2rein(Session& s);

// The structure upgrade of one table open for exclusive use: the columns of
// its layout in the installation's edition that it lacks are added and the
// narrower ones widened, keeping every value.
void addMissingColumns(db::Table& t, const TableSpec& layout, int qmain);

// Erases the files of the folder whose names begin with a digit: the work
// tables of screens with their memo and index files. Returns the names
// erased.
std::vector<std::string> eraseWorkFiles(const std::filesystem::path& folder);

// Sets the counter kPartnerCounter of the open counter table to the highest
// partner number of the open address book, deleted partners included, when
// the two differ; when the counter stood at a value other than 0, the change
// is recorded in kRepairLog of the installation root. Both tables must be
// open exclusively or unbuffered. True when the counter changed.
bool resyncPartnerCounter(Session& s, db::Table& addressBook, db::Table& counters);

}  // namespace obr::data

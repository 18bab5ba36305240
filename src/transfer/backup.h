#pragma once
// Backup of a firm's folder and its restore.
//
// A backup holds every file lying directly in the firm folder (tables with
// their memo files, the parameters USERPAR1, the address-book copy ADREZAL,
// anything else) and the scans of received invoices in the subfolder
// PDFJPG; not the work files (deleted before every backup), not the commit
// journal of the table engine, not hidden files, not other subfolders. It is
// either a set of cabinet volumes or a plain folder.
//
// Volumes. The first volume carries the backup's own name ("P2012.P1"), a
// further one the stem with its number ("P2012_2.P1"). Every volume bears
// in its cabinet header the set's identifier and its place in the set, and
// the first one the number of volumes (in a header field that cabinet
// readers leave alone), so a restore finds the whole set, and refuses one
// with a volume missing or of another set. An archive made elsewhere
// (identifier 0) is one volume.
//
// Consistency. Every table of the firm folder is taken for exclusive use
// (FirmTables) before anything of the backup or the restore is written, so
// no commit of another user is halfway in it; the table engine puts right
// what a commit killed halfway left behind when it opens a table.
//
// A restore is unpacked or copied aside first; only a complete backup that
// holds USERPAR1 is moved into the firm folder, so a failed restore leaves
// the folder as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/cabinet.h"
#include "runtime/date.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"

namespace obr::transfer {

inline const std::string kScanFolder = "PDFJPG";           // scans of received invoices
inline const std::string kAddressBookCopy = "ADREZAL";     // the installation's address book
inline const std::string kParameterTable = "USERPAR1.DBF";  // every backup holds it

// "P2012.P1": the firm folder's first letter, the day and month (two digits
// each), upper case, then "." and the folder's name.
std::string recommendedBackupName(std::string_view firmFolderName, Date day);
// The root followed by the recommended name.
std::string defaultBackupName(const std::filesystem::path& root, std::string_view firmFolderName, Date day);

// The name without the extension of its last part ("X/P2012.P1" -> "X/P2012");
// a name without "." is its own stem.
std::filesystem::path backupStem(const std::filesystem::path& name);
// Volume `number` of a backup: 1 the name itself, others stem + "_" + number + its extension.
std::filesystem::path backupVolume(const std::filesystem::path& name, int number);

// Names beginning with a digit or "_", and the extensions ".tmp" and ".bak".
bool isWorkFile(std::string_view fileName);
// The table engine's rollback journal of a commit over several tables.
bool isCommitJournal(std::string_view fileName);
// Whether a file lying directly in the firm folder goes into its backup.
bool isBackupMember(std::string_view fileName);

// Deletes the work files of the folder; false when one stayed.
bool deleteWorkFiles(const std::filesystem::path& folder);
// Writes the installation's address book (ADRETE of the root, rows marked
// deleted left out) into the folder as ADREZAL, replacing an older copy.
// Throws db::DbError.
void writeAddressBookCopy(const std::filesystem::path& root, const std::filesystem::path& folder,
                          const Clock* clock = nullptr);

// What a backup of the folder holds: its member files in name order, then
// the scan folder when there is one. `name` is the name inside the backup.
struct BackupMember {
  std::filesystem::path path;
  std::string name;
  bool folder = false;
};
std::vector<BackupMember> backupMembers(const std::filesystem::path& folder);

// Every table (".dbf") lying directly in the folder, open exclusively for
// as long as this lives, but for those named in `skip`. Throws the engine's
// db::DbError when one cannot be taken (held by another user: InUse); the
// ones taken before are let go then. `taking` is told each table's file
// name before it is taken. A table too damaged to be opened is not taken:
// it is copied as it lies.
class FirmTables {
 public:
  FirmTables(const db::WorkspaceOptions& options, const std::filesystem::path& folder,
             const std::vector<std::string>& skip = {},
             const std::function<void(const std::string&)>& taking = nullptr);
  ~FirmTables();
  FirmTables(const FirmTables&) = delete;
  FirmTables& operator=(const FirmTables&) = delete;
  void release();

 private:
  db::Workspace ws_;
};

// The alias the error handler names a table of the folder by ("DENIK").
std::string tableAlias(const std::filesystem::path& file);

// The identity of a volume, from its cabinet header.
struct VolumeMark {
  std::uint16_t set = 0;    // 0: not marked (made elsewhere)
  std::uint16_t index = 0;  // place in the set, from 0
  std::uint32_t count = 0;  // volumes of the set (first volume only)
};
// Nothing when the file is not a cabinet.
std::optional<VolumeMark> readVolumeMark(const std::filesystem::path& volume);

// Packs the members into volumes stem_1.cab, stem_2.cab ... beside `name`
// and marks them as one set. On failure no volume is left.
CabinetResult packBackup(const std::vector<BackupMember>& members, const std::filesystem::path& name,
                         std::uint64_t volumeSize = kBackupVolumeSize);
// Whether a backup of the name exists (its first volume, any case).
bool backupExists(const std::filesystem::path& name);
// Removes the volumes of the backup of that name (the whole set); false when one stayed.
bool removeBackup(const std::filesystem::path& name);
// Gives the packed volumes (from packBackup) the backup's names; false with
// the volumes left as they were packed when a move fails.
bool placeBackup(const std::vector<std::filesystem::path>& volumes, const std::filesystem::path& name);

// The volumes of the set a chosen archive begins; nothing when it is no
// cabinet, not the first volume of its set, or a volume is missing or
// belongs to another set.
std::optional<std::vector<std::filesystem::path>> backupSet(const std::filesystem::path& first);

// How a file is copied (the tests make it fail).
using CopyFile = std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>;
bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to);

// A plain copy of the members into the new folder `target` (which must not
// exist): copied aside and renamed when complete; on failure nothing stays.
bool copyBackup(const std::vector<BackupMember>& members, const std::filesystem::path& target,
                const CopyFile& copy = copyFile);

enum class Restored { Done, NotFound, NotRestored, Refused };
// Restores the archive set beginning with `archive` into the firm folder:
// NotRestored for a damaged, foreign or incomplete set, or one without
// USERPAR1; nothing is written then. Every file lands inside the firm
// folder: when a subfolder a file of the backup goes to (e.g. PDFJPG, in any
// letter case) is a symbolic link, the restore is Refused before anything is
// moved in, and `why` (when given) gets kLinkInFirmFolder's sentence naming it.
Restored restoreArchive(const std::filesystem::path& archive, const std::filesystem::path& firm,
                        std::string* why = nullptr);
// Restores a backup folder: NotFound when it is no folder, holds no USERPAR1
// or is the firm folder itself; NotRestored when the copy failed; Refused as
// above. Nothing is written but for Done.
Restored restoreFolder(const std::filesystem::path& backup, const std::filesystem::path& firm,
                       const CopyFile& copy = copyFile, std::string* why = nullptr);
// Extracts an ARJ archive with the archiver `arj` from the search path,
// stored paths left out, into a fresh folder inside the firm folder; its
// files move into the firm folder only when `arj` ended with status 0.
// NotRestored, the firm folder unchanged, when `arj` is missing or failed
// (a damaged or truncated archive).
Restored restoreArj(const std::filesystem::path& archive, const std::filesystem::path& firm);
// Why a restore was refused: the subfolder's name as the firm folder has it
// goes before this.
inline const std::string kLinkInFirmFolder =
    " ve složce firmy je odkazem na jiné místo, obnova by zapisovala mimo složku firmy. Data nebyla obnovena.";

}  // namespace obr::transfer

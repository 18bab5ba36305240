#pragma once
// Cabinet (.cab) archives of the backups: a firm's folder packed into
// volumes, and a backup unpacked back into a firm's folder.
//
// Volumes. A cabinet written here is always complete in itself: no file is
// split between two volumes, so any volume can be checked or unpacked on
// its own. When the files do not fit into one volume of the given size, the
// list is cut into runs in its own order, each run as long as fits, and
// each run becomes a volume stem_1.cab, stem_2.cab, ... A volume never
// grows beyond the volume size (the size is reckoned with the worst case of
// compression, data that does not compress at all), except a volume that
// holds a single file too big for any volume: such a file goes alone into
// its own volume. Volumes left over from an earlier packing under the same
// stem, numbered past the new last one, are removed, so the volumes of a
// stem are always one set.
//
// Names inside a cabinet use "\" between folders, as cabinet readers
// expect; a file given by itself is stored under its bare name, the files
// of a given folder under their paths relative to that folder (its
// subfolders kept). Empty folders are not stored.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace obr {

struct CabinetResult {
  bool ok = false;
  std::string error;                         // Czech, empty on success
  std::vector<std::filesystem::path> files;  // the volumes written, or the files unpacked
  explicit operator bool() const { return ok; }
};

// The volume size the backup uses.
constexpr std::uint64_t kBackupVolumeSize = 999'999'999;

// "stem_3.cab" for stem and 3.
std::filesystem::path cabinetVolume(const std::filesystem::path& stem, int number);
// The volumes of a stem that exist, from stem_1.cab on, up to the first
// missing number.
std::vector<std::filesystem::path> cabinetVolumes(const std::filesystem::path& stem);

// Packs the files and folders of `inputs` into volumes of at most
// `volumeSize` bytes under `stem` (its folder must exist). Refused: nothing
// to pack, a path that does not exist or is neither a file nor a folder, a
// folder reached through a symbolic link, two files that would get the
// same name in the archive (compared without regard to case), a file of
// 2 GB or more. On failure no volume is written or replaced.
CabinetResult Q_XPACK(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& stem,
                      std::uint64_t volumeSize = kBackupVolumeSize);

// A file or folder packed under a name of its own: a file stored as `name`,
// the files of a folder as name\<their paths relative to it>. An empty name
// stores them as Q_XPACK does (a file by its bare name, a folder's files
// directly).
struct CabinetInput {
  std::filesystem::path path;
  std::string name;
};
// Q_XPACK over named inputs, with the same rules.
CabinetResult packCabinet(const std::vector<CabinetInput>& inputs, const std::filesystem::path& stem,
                          std::uint64_t volumeSize = kBackupVolumeSize);

// Unpacks every file of the archives into `folder` (made when missing)
// under its stored name and subfolders, replacing files of the same name;
// a later archive wins over an earlier one. Every name of every archive is
// checked before anything is written: an absolute name, a name with a ".."
// part, or one that would land outside the folder (through a symbolic link
// inside it, say) refuses the whole unpacking. The files are unpacked
// aside first and moved into place only when every archive unpacked
// completely, so a damaged archive leaves the folder as it was.
// Names not marked as UTF-8 are read in Windows-1250, as Czech Windows
// programs write them.
CabinetResult Q_XUNPACK(const std::vector<std::filesystem::path>& archives, const std::filesystem::path& folder);
CabinetResult Q_XUNPACK(const std::filesystem::path& archive, const std::filesystem::path& folder);

}  // namespace obr

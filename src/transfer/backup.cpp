/*
 * Makes, finds, removes and restores the backups of a firm folder, either as a set of cabinet
 * volumes or as a plain copy of the folder. A backup starts from one list of members; packing
 * turns it into volumes and stamps each with a mark, by which the later steps recognise the
 * volumes that belong together. Restoring first builds a complete copy in a temporary folder
 * inside the firm folder and then moves the files into place by renaming. Until that move starts,
 * the firm's own files are untouched.
 */
#include "transfer/backup.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <random>

#include "runtime/db/error.h"
#include "runtime/db/journal.h"
#include "runtime/db/os_file.h"
#include "runtime/process.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace obr::transfer {

namespace {

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The name has to be longer than the extension, so a file called just ".tmp" does not count as
// having it.
bool hasExtension(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() && text::equalNoCase(name.substr(name.size() - ext.size()), ext);
}

// The files lying directly in a folder, in name order.
std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    if (it->is_regular_file(sec)) out.push_back(it->path());
  }
  // A folder is listed in no particular order; sorting makes the order of the members, and of the
  // tables taken, repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// A folder of its own beside the others in `parent`, named from `prefix`,
// removed with everything in it unless kept.
class Aside {
 public:
  // mkdtemp writes the chosen letters over the X's, so it needs a writable buffer ending in a null
  // character. When it fails the path stays empty and made() tells the caller.
  Aside(const fs::path& parent, const std::string& prefix) {
    std::string tmpl = (parent / (prefix + "XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (::mkdtemp(name.data())) path_ = name.data();
  }
  ~Aside() {
    if (!path_.empty()) {
      std::error_code ec;
      fs::remove_all(path_, ec);
    }
  }
  // Each object owns its folder; a copy would delete it while the other still works in it.
  Aside(const Aside&) = delete;
  Aside& operator=(const Aside&) = delete;
  bool made() const { return !path_.empty(); }
  const fs::path& path() const { return path_; }
  // Gives up ownership by forgetting the path, so the destructor removes nothing. Once the folder
  // has been renamed, the old path no longer belongs to this object.
  void keep() { path_.clear(); }

 private:
  fs::path path_;
};

// Copies the members into `into` (an existing folder) under their names.
bool copyMembers(const std::vector<BackupMember>& members, const fs::path& into, const CopyFile& copy) {
  std::error_code ec;
  for (const BackupMember& m : members) {
    if (!m.folder) {
      if (!copy(m.path, into / m.name)) return false;
      continue;
    }
    fs::create_directory(into / m.name, ec);
    if (ec) return false;
    // The walk reaches a folder before what lies in it, so the folder has been made by the time
    // its files are copied.
    for (fs::recursive_directory_iterator it(m.path, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path to = into / m.name / fs::relative(it->path(), m.path);
      std::error_code sec;
      if (it->is_directory(sec)) {
        fs::create_directories(to, sec);
        if (sec) return false;
      } else if (it->is_regular_file(sec) && !copy(it->path(), to)) {
        return false;
      }
    }
    // An error while walking ends the loop just as reaching the end does; without this test a
    // partly copied folder would pass as complete.
    if (ec) return false;
  }
  return true;
}

// The place of `rel` inside `folder`, each part matched without regard to
// case, so a restored DENIK.DBF replaces denik.dbf rather than lying beside it.
fs::path placeIn(const fs::path& folder, const fs::path& rel) {
  fs::path at = folder;
  for (const fs::path& part : rel) at = db::findNoCase(at, part.string());
  return at;
}

// The first subfolder on the way to `rel` inside the firm folder that is a
// symbolic link, relative to the folder. A link as the file itself is no
// way out: the move replaces the link, it does not write through it.
std::optional<fs::path> linkOnTheWay(const fs::path& firm, const fs::path& rel) {
  // Only the folders above the file are examined: for "a/b/c.dbf" these are "a" and "a/b", and for
  // a file lying directly in the firm folder there are none.
  fs::path at = firm;
  for (const fs::path& part : rel.parent_path()) {
    at = db::findNoCase(at, part.string());
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(at, ec))) return at.lexically_relative(firm);
  }
  return std::nullopt;
}

// Moves every file of the complete copy `from` into the firm folder, once
// no file's way passes through a link (nothing is moved otherwise).
Restored moveIn(const fs::path& from, const fs::path& firm, std::string* why) {
  std::error_code ec;
  // The whole list is gathered before the first move, because renaming files away would change the
  // tree during the walk.
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    if (it->is_regular_file(sec)) files.push_back(fs::relative(it->path(), from));
  }
  if (ec) return Restored::NotRestored;
  std::sort(files.begin(), files.end());
  for (const fs::path& rel : files) {
    if (const std::optional<fs::path> link = linkOnTheWay(firm, rel)) {
      if (why) *why = "Složka " + link->string() + kLinkInFirmFolder;
      return Restored::Refused;
    }
  }
  for (const fs::path& rel : files) {
    const fs::path to = placeIn(firm, rel);
    fs::create_directories(to.parent_path(), ec);
    // The source lies inside the firm folder, so this is normally a rename within one file system,
    // which replaces the old file in one step without copying its contents. If the folder above
    // could not be made, the rename fails and reports it, as it sets the error code anew.
    fs::rename(from / rel, to, ec);
    if (ec) return Restored::NotRestored;
  }
  return Restored::Done;
}

// The parameter table serves as the sign that a folder holds a firm's data; an archive or a folder
// without it is turned down before anything is moved.
bool holdsParameters(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(db::findNoCase(folder, kParameterTable), ec);
}

// Cabinet header fields: the number of volumes in a field readers skip,
// the set's identifier and the volume's place where the format keeps them.
constexpr std::streamoff kCountAt = 4;
constexpr std::streamoff kSetAt = 32;
constexpr std::streamoff kIndexAt = 34;
// Just enough of the header to reach the end of the last field read, 34 + 2 bytes.
constexpr std::size_t kHeaderSize = 36;

// Opening for both reading and writing keeps the existing contents, so the fields are changed in
// place; opening for output alone would empty the volume.
bool writeMark(const fs::path& volume, const VolumeMark& mark) {
  std::fstream f(volume, std::ios::in | std::ios::out | std::ios::binary);
  if (!f) return false;
  auto put = [&](std::streamoff at, std::uint32_t v, int bytes) {
    std::array<char, 4> b{};
    // The lowest byte goes first, as the cabinet format stores numbers: 0x1234 in two bytes
    // becomes 0x34, 0x12. readVolumeMark puts them together in the same order.
    for (int i = 0; i < bytes; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    f.seekp(at);
    f.write(b.data(), bytes);
  };
  put(kCountAt, mark.count, 4);
  put(kSetAt, mark.set, 2);
  put(kIndexAt, mark.index, 2);
  // Flushed before the test, so that a write failing only when the buffer is emptied is noticed
  // too.
  f.flush();
  return bool(f);
}

}  // namespace

// For the folder "firma" on 5 March this gives "F0503.firma": the folder's name becomes the
// extension, and backupVolume keeps it on every further volume. An empty name leaves just the day,
// the month and the dot.
std::string recommendedBackupName(std::string_view firmFolderName, Date day) {
  const std::string name(text::trim(firmFolderName));
  const std::string letter = name.empty() ? std::string() : text::upper(name.substr(0, 1));
  return letter + two(day.day()) + two(day.month()) + "." + name;
}

std::string defaultBackupName(const fs::path& root, std::string_view firmFolderName, Date day) {
  return (root / recommendedBackupName(firmFolderName, day)).string();
}

fs::path backupStem(const fs::path& name) { return name.parent_path() / name.stem(); }

// The first volume bears the backup's own name; the number goes before the extension of the
// others, so volume 2 of "F0503.firma" is "F0503_2.firma".
fs::path backupVolume(const fs::path& name, int number) {
  if (number <= 1) return name;
  return name.parent_path() / (name.stem().string() + "_" + std::to_string(number) + name.extension().string());
}

bool isWorkFile(std::string_view fileName) {
  if (fileName.empty()) return false;
  // isdigit is undefined for negative values, which a plain char can hold for accented letters.
  const unsigned char first = static_cast<unsigned char>(fileName.front());
  return std::isdigit(first) || first == '_' || hasExtension(fileName, ".tmp") || hasExtension(fileName, ".bak");
}

bool isCommitJournal(std::string_view fileName) { return db::isJournalFile(fileName); }

// The same test chooses the files that are backed up and the tables FirmTables holds, so a change
// here affects both.
bool isBackupMember(std::string_view fileName) {
  return !fileName.empty() && fileName.front() != '.' && !isWorkFile(fileName) && !isCommitJournal(fileName);
}

// Goes on after a file that cannot be deleted, so one stuck file does not keep the rest; the
// result then is false.
bool deleteWorkFiles(const fs::path& folder) {
  bool all = true;
  for (const fs::path& f : filesIn(folder)) {
    if (!isWorkFile(f.filename().string())) continue;
    std::error_code ec;
    if (!fs::remove(f, ec) || ec) all = false;
  }
  return all;
}

void writeAddressBookCopy(const fs::path& root, const fs::path& folder, const Clock* clock) {
  db::WorkspaceOptions o;
  o.clock = clock;
  db::Workspace ws(o);
  db::Table& book = ws.open(db::findNoCase(root, "ADRETE.dbf"), "adrete", db::OpenMode{.readOnly = true});
  // The old copy is looked up without regard to letter case and removed, table and memo file
  // alike, so that one spelled differently does not stay beside the new one.
  for (const char* ext : {".dbf", ".fpt"}) {
    std::error_code ec;
    fs::remove(db::findNoCase(folder, kAddressBookCopy + ext), ec);
  }
  db::Workspace::writeOut(book, folder / (kAddressBookCopy + ".DBF"), clock);
}

std::vector<BackupMember> backupMembers(const fs::path& folder) {
  std::vector<BackupMember> out;
  for (const fs::path& f : filesIn(folder)) {
    const std::string name = f.filename().string();
    if (isBackupMember(name)) out.push_back({f, name, false});
  }
  std::error_code ec;
  const fs::path scans = db::findNoCase(folder, kScanFolder);
  // is_directory follows a link and so is true for a link to a folder; the second test leaves such
  // a link out.
  if (fs::is_directory(scans, ec) && !fs::is_symlink(fs::symlink_status(scans, ec)))
    out.push_back({scans, scans.filename().string(), true});
  return out;
}

std::string tableAlias(const fs::path& file) { return text::upper(file.stem().string()); }

// Opens the folder's tables exclusively and keeps them open, so that nobody can write to them
// while this object holds them. `taking` hears the name before the attempt, so the caller knows
// which table was being opened if that throws.
FirmTables::FirmTables(const db::WorkspaceOptions& options, const fs::path& folder,
                       const std::vector<std::string>& skip, const std::function<void(const std::string&)>& taking)
    : ws_(options) {
  int n = 0;
  for (const fs::path& f : filesIn(folder)) {
    const std::string name = f.filename().string();
    if (!hasExtension(name, ".dbf") || !isBackupMember(name)) continue;
    const std::string alias = tableAlias(f);
    if (std::any_of(skip.begin(), skip.end(), [&](const std::string& s) { return text::equalNoCase(s, alias); }))
      continue;
    if (taking) taking(name);
    try {
      ws_.open(f, "t" + std::to_string(++n), db::OpenMode{.exclusive = true});
    } catch (const db::DbError& e) {
      // Nobody commits into a table that cannot be read; it goes as it lies.
      if (e.kind() == db::ErrorKind::Corrupt || e.kind() == db::ErrorKind::NotFound) continue;
      // The destructor does not run for an object whose constructor throws, so the tables taken so
      // far are released here.
      ws_.closeAll();
      throw;
    }
  }
}

FirmTables::~FirmTables() { release(); }

// May be called early to let go of the tables; the destructor then calls it once more.
void FirmTables::release() { ws_.closeAll(); }

std::optional<VolumeMark> readVolumeMark(const fs::path& volume) {
  std::ifstream f(volume, std::ios::binary);
  std::array<unsigned char, kHeaderSize> h{};
  // A file shorter than the header or without the cabinet signature has no mark, and the callers
  // treat it like a missing volume.
  if (!f.read(reinterpret_cast<char*>(h.data()), static_cast<std::streamsize>(h.size()))) return std::nullopt;
  if (h[0] != 'M' || h[1] != 'S' || h[2] != 'C' || h[3] != 'F') return std::nullopt;
  auto get = [&](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | h[at + static_cast<std::size_t>(i)];
    return v;
  };
  VolumeMark m;
  m.count = get(kCountAt, 4);
  m.set = static_cast<std::uint16_t>(get(kSetAt, 2));
  m.index = static_cast<std::uint16_t>(get(kIndexAt, 2));
  return m;
}

CabinetResult packBackup(const std::vector<BackupMember>& members, const fs::path& name, std::uint64_t volumeSize) {
  std::vector<CabinetInput> inputs;
  inputs.reserve(members.size());
  for (const BackupMember& m : members) inputs.push_back({m.path, m.name});
  CabinetResult r = packCabinet(inputs, backupStem(name), volumeSize);
  if (!r) return r;
  std::random_device random;
  // The result lies between 1 and 65535. Zero is kept out because backupSet and removeBackup take
  // a zero set for an archive made elsewhere.
  const auto set = static_cast<std::uint16_t>(1 + random() % 0xFFFF);
  for (std::size_t i = 0; i < r.files.size(); ++i) {
    // The number of volumes stands in the first one alone: a set of three gets the places 0, 1, 2
    // and the counts 3, 0, 0.
    VolumeMark mark{set, static_cast<std::uint16_t>(i), i == 0 ? static_cast<std::uint32_t>(r.files.size()) : 0};
    if (!writeMark(r.files[i], mark)) {
      std::error_code ec;
      // Without its marks the set could not be recognised later, so all its volumes go, including
      // those already marked.
      for (const fs::path& v : r.files) fs::remove(v, ec);
      return CabinetResult{false, "Archiv " + r.files[i].string() + " nelze zapsat", {}};
    }
  }
  return r;
}

bool backupExists(const fs::path& name) {
  std::error_code ec;
  return fs::exists(db::resolveNoCase(name), ec);
}

bool removeBackup(const fs::path& name) {
  const fs::path first = db::resolveNoCase(name);
  // The mark has to be read before the first volume is deleted, as it tells which of the further
  // volumes belong to it.
  const std::optional<VolumeMark> mark = readVolumeMark(first);
  std::error_code ec;
  fs::remove(first, ec);
  // Judged by whether the file is still there, so a backup that did not exist counts as removed.
  bool all = !fs::exists(first, ec);
  if (!mark || mark->set == 0) return all;
  for (int n = 2;; ++n) {
    const fs::path v = db::resolveNoCase(backupVolume(name, n));
    const std::optional<VolumeMark> m = readVolumeMark(v);
    // Stops at the first number that is missing or bears another set's mark, so a volume of a
    // different backup with a similar name is left alone.
    if (!m || m->set != mark->set) break;
    fs::remove(v, ec);
    if (fs::exists(v, ec)) all = false;
  }
  return all;
}

bool placeBackup(const std::vector<fs::path>& volumes, const fs::path& name) {
  std::error_code ec;
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    fs::rename(volumes[i], backupVolume(name, static_cast<int>(i + 1)), ec);
    if (ec) {
      // Volumes already moved go back to their former names: if the third fails, the first and the
      // second are returned.
      for (std::size_t k = 0; k < i; ++k) fs::rename(backupVolume(name, static_cast<int>(k + 1)), volumes[k], ec);
      return false;
    }
  }
  return true;
}

std::optional<std::vector<fs::path>> backupSet(const fs::path& first) {
  std::error_code ec;
  if (!fs::is_regular_file(first, ec)) return std::nullopt;
  const std::optional<VolumeMark> mark = readVolumeMark(first);
  if (!mark) return std::nullopt;
  if (mark->set == 0) return std::vector<fs::path>{first};  // made elsewhere: one volume
  // A place other than 0 means that a later volume was given instead of the first; a set cannot be
  // read from its middle.
  if (mark->index != 0 || mark->count == 0) return std::nullopt;
  std::vector<fs::path> set{first};
  for (std::uint32_t n = 2; n <= mark->count; ++n) {
    const fs::path v = db::resolveNoCase(backupVolume(first, static_cast<int>(n)));
    const std::optional<VolumeMark> m = readVolumeMark(v);
    // Volume n must carry the place n - 1, so "_2" has place 1. One volume missing, foreign or out
    // of order makes the whole set unusable.
    if (!m || m->set != mark->set || m->index != n - 1) return std::nullopt;
    set.push_back(v);
  }
  return set;
}

bool copyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

// Copies into a hidden temporary folder beside the target and renames it at the end, so the
// target's name appears only once the copy is complete. An existing target is refused, not merged
// into.
bool copyBackup(const std::vector<BackupMember>& members, const fs::path& target, const CopyFile& copy) {
  std::error_code ec;
  if (fs::exists(target, ec)) return false;
  // A bare name has an empty parent, which stands for the current folder.
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  Aside aside(parent, "." + target.filename().string() + ".");
  if (!aside.made() || !copyMembers(members, aside.path(), copy)) return false;
  fs::rename(aside.path(), target, ec);
  if (ec) return false;
  aside.keep();
  return true;
}

Restored restoreArchive(const fs::path& archive, const fs::path& firm, std::string* why) {
  const std::optional<std::vector<fs::path>> set = backupSet(archive);
  if (!set) return Restored::NotRestored;
  // Placed inside the firm folder so that the final move can rename files instead of copying them;
  // it is removed on every way out of the function.
  Aside aside(firm, ".obnova-");
  if (!aside.made()) return Restored::NotRestored;
  if (!Q_XUNPACK(*set, aside.path())) return Restored::NotRestored;
  if (!holdsParameters(aside.path())) return Restored::NotRestored;
  return moveIn(aside.path(), firm, why);
}

Restored restoreFolder(const fs::path& backup, const fs::path& firm, const CopyFile& copy, std::string* why) {
  std::error_code ec;
  // The firm folder cannot be restored from itself. This and a source without the parameter table
  // are reported as not found, while failures during the copying count as not restored.
  if (!fs::is_directory(backup, ec) || fs::equivalent(backup, firm, ec) || !holdsParameters(backup))
    return Restored::NotFound;
  Aside aside(firm, ".obnova-");
  // Passing through backupMembers applies the backup's own selection again, so work files and
  // commit journals lying in the source folder are not brought back.
  if (!aside.made() || !copyMembers(backupMembers(backup), aside.path(), copy)) return Restored::NotRestored;
  return moveIn(aside.path(), firm, why);
}

Restored restoreArj(const fs::path& archive, const fs::path& firm) {
  std::error_code ec;
  if (!fs::is_regular_file(archive, ec)) return Restored::NotRestored;
  Aside aside(firm, ".arj-");
  if (!aside.made()) return Restored::NotRestored;
  // The archive by its full path: a name that begins like a switch stays a name.
  const std::optional<int> status = runProgram("arj", {"e", "-y", fs::absolute(archive, ec).string()}, aside.path());
  // No exit status at all counts as a failure, just as one other than zero does.
  if (!status || *status != 0) return Restored::NotRestored;
  // Plain files only: a link or a folder the archive made stays behind.
  for (fs::directory_iterator it(aside.path(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    // symlink_status looks at the entry itself, so a link pointing to a regular file is removed as
    // well.
    if (!fs::is_regular_file(it->symlink_status(sec))) fs::remove_all(it->path(), sec);
  }
  if (ec) return Restored::NotRestored;
  // What remains lies directly in the temporary folder, so no subfolder link can stand in the way
  // and there is no reason to pass back.
  return moveIn(aside.path(), firm, nullptr);
}

}  // namespace obr::transfer

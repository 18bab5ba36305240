#pragma once
// "Zapsat PDF": a scanned invoice (a PDF or JPG file) chosen, shown,
// confirmed and moved into the firm's `PDFJPG` folder, its path kept in
// `cestapj` of the current document (not stored here: the screen's save
// stores it).
//
// The move never loses a scan: the file is copied beside its target, the
// copy is compared with the source (size and every byte) and only then put
// in place and the source removed. The folder is made when it is missing.
// The stored path is the target's full path when it fits the 40 characters
// of `cestapj`, else its path relative to the firm folder; a name too long
// even for that is refused before anything moves.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "runtime/aside_file.h"
#include "runtime/db/table.h"

namespace obr::invoices::received {

inline const std::string kScanFileDialog = "Zobrazit fakturu v PDF nebo v JPG:";
inline const std::string kScanConfirm = "Má to být tato faktura ?";
inline const std::string kScanOnlyPdfJpg = "Připojit lze jen soubor PDF nebo JPG.";
inline const std::string kScanPathTooLong = "Cesta k souboru je delší než 40 znaků, soubor nelze připojit: ";
inline const std::string kScanOutsideFirm = "Připojit lze jen soubor ze složky firmy.";
inline const std::string kScanNotMoved = "Soubor se nepodařilo zkopírovat do složky PDFJPG, zůstal na svém místě: ";
inline constexpr std::size_t kScanPathWidth = 40;

struct ScanSteps {
  // The file-open dialog; nothing when the user cancels it.
  std::function<std::optional<std::filesystem::path>()> chooseFile;
  // Shows a file in its viewer (`stored`: the path comes from the table).
  std::function<void(const std::filesystem::path&, bool stored)> show;
  std::function<bool(const std::string&)> ask;  // yes/no
  std::function<void(const std::string&)> tell; // a message that waits
  // Copies a file into the new file made for it beside the target; the
  // program's copies it whole. Throws or returns false on failure.
  std::function<bool(const std::filesystem::path& from, AsideFile& into)> copy;
};

enum class ScanOutcome {
  Attached,   // `cestapj` holds the scan in PDFJPG
  Cancelled,  // the file dialog was cancelled: nothing attached
  Declined,   // the overwrite question was not answered yes: nothing moved
  Refused,    // not a PDF or JPG, or a path too long
  Failed,     // the copy failed: the source stays
};

struct ScanResult {
  ScanOutcome outcome = ScanOutcome::Cancelled;
  std::string stored;  // what `cestapj` got
};

// The whole file copied into `into`; false when any step fails.
bool copyWholeFile(const std::filesystem::path& from, AsideFile& into);

ScanResult assignScan(db::Table& dofa, const std::filesystem::path& firmFolder, const ScanSteps& steps);

// How `cestapj` keeps a scan's path: the full path when it fits its 40
// characters, else the path relative to the firm folder ("\" separators);
// nothing when even that does not fit (the path is never cut).
std::optional<std::string> fittedScanPath(const std::filesystem::path& file, const std::filesystem::path& firmFolder);

// Where the file dialog of a scan starts: the firm's `PDFJPG`, the firm folder when it is missing.
std::filesystem::path scanStartFolder(const std::filesystem::path& firmFolder);

// "Zapsat PDF" of the EU correction: the chosen PDF or JPG shown and its
// path kept in `cestapj` where it lies; nothing is moved. Only a file that
// the register can open again is linked: one outside the firm folder (the
// register opens the paths of the books only inside it) is refused, as are a
// file of another kind and a path too long, each with its message and
// changing nothing.
ScanResult recordScanInPlace(db::Table& dofa, const std::filesystem::path& firmFolder, const ScanSteps& steps);

}  // namespace obr::invoices::received

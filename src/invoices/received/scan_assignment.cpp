/*
 * Attaches a scan to the current invoice by writing its path to `cestapj`. assignScan() moves the
 * file into the firm's `PDFJPG` folder by copying, comparing, placing and only then deleting the
 * source, while recordScanInPlace() leaves the file where it is and links it only if the register
 * could open it. Both write the path through fittedScanPath(), and storedPath() turns such a text
 * back into a full path.
 */
#include "invoices/received/scan_assignment.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "invoices/received/register_rules.h"
#include "runtime/shell_policy.h"
#include "runtime/text.h"

namespace obr::invoices::received {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

bool pdfOrJpg(const fs::path& p) {
  const std::string ext = text::upper(p.extension().string());
  return ext == ".PDF" || ext == ".JPG";
}

// A stored path as the books keep it ("\" a separator), made full from the firm folder.
fs::path storedPath(const std::string& text, const fs::path& firmFolder) {
  std::string t = text;
  for (char& c : t)
    if (c == '\\') c = '/';
  fs::path p(t);
  return p.is_absolute() ? p : firmFolder / p;
}

std::string readAll(const fs::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened leaves the stream failed, which tells it apart from an empty one;
  // both give an empty string.
  ok = static_cast<bool>(in) || in.eof();
  return data;
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace

bool copyWholeFile(const fs::path& from, AsideFile& into) { return into.copyFrom(from); }

ScanResult assignScan(db::Table& dofa, const fs::path& firmFolder, const ScanSteps& steps) {
  ScanResult out;
  auto ask = [&](const std::string& q) { return steps.ask && steps.ask(q); };
  auto tell = [&](const std::string& m) {
    if (steps.tell) steps.tell(m);
  };
  const fs::path folder = firmFolder / "PDFJPG";
  std::error_code ec;
  fs::create_directories(folder, ec);

  std::string current = trimmed(dofa.text("cestapj"));
  fs::path chosen;
  for (;;) {
    bool stored = !current.empty();
    if (stored) {
      chosen = storedPath(current, firmFolder);
    } else {
      std::optional<fs::path> picked = steps.chooseFile ? steps.chooseFile() : std::nullopt;
      if (!picked) return out;  // cancelled: nothing attached
      chosen = *picked;
    }
    if (!pdfOrJpg(chosen)) {
      tell(kScanOnlyPdfJpg);
      out.outcome = ScanOutcome::Refused;
      return out;
    }
    if (steps.show) steps.show(chosen, stored);
    // The loop ends on a yes, a cancelled choice or a refused type. A no blanks `cestapj` at once,
    // so the next turn asks for a file, and cancelling then leaves the field empty. A missing
    // `ask` counts as no.
    if (ask(kScanConfirm)) break;
    dofa.set("cestapj", std::string());
    current.clear();
  }

  const fs::path target = folder / chosen.filename();
  // Settled before any file is touched, so a path too long for the field leaves the disk as it
  // was.
  const std::optional<std::string> fitted = fittedScanPath(target, firmFolder);
  if (!fitted) {
    tell(kScanPathTooLong + chosen.filename().string());
    out.outcome = ScanOutcome::Refused;
    return out;
  }
  const std::string keep = *fitted;
  if (fs::exists(target, ec) && !ask("Tento soubor " + target.string() + " existuje, přepsat ?")) {
    out.outcome = ScanOutcome::Declined;
    return out;
  }
  // When the chosen file already is the target, copying is skipped: the removal below would
  // otherwise delete the only scan.
  if (!sameFile(chosen, target)) {
    // Copied beside the target and compared before the source goes.
    AsideFile part(target);
    bool copied = false;
    try {
      copied = (steps.copy ? steps.copy : copyWholeFile)(chosen, part) && part.finish();
    } catch (...) {
      copied = false;
    }
    bool readFrom = false, readCopy = false;
    if (copied) {
      const std::string a = readAll(chosen, readFrom), b = readAll(part.temporary(), readCopy);
      // Both read flags are needed, because two unreadable files would give equal empty strings.
      // The target is replaced only after the bytes agree.
      copied = readFrom && readCopy && a.size() == b.size() && a == b;
    }
    if (copied) copied = part.place();
    if (!copied) {
      part.discard();
      tell(kScanNotMoved + chosen.string());
      out.outcome = ScanOutcome::Failed;
      return out;
    }
    // An error here is ignored: the copy is already in place, so a source that cannot be deleted
    // simply stays behind.
    fs::remove(chosen, ec);
  }
  dofa.set("cestapj", keep);
  out.stored = keep;
  out.outcome = ScanOutcome::Attached;
  return out;
}

std::optional<std::string> fittedScanPath(const fs::path& file, const fs::path& firmFolder) {
  const std::string full = file.string();
  if (full.size() <= kScanPathWidth) return full;
  // Worked out on the path text alone, so the file need not exist yet. A target in the scan folder
  // becomes "PDFJPG\a.pdf"; a result starting with ".." lies outside the firm folder and cannot be
  // shortened.
  const fs::path relative = file.lexically_normal().lexically_relative(firmFolder.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  std::string kept;
  for (const fs::path& part : relative) kept += (kept.empty() ? "" : "\\") + part.string();
  if (kept.size() > kScanPathWidth) return std::nullopt;
  return kept;
}

fs::path scanStartFolder(const fs::path& firmFolder) {
  std::error_code ec;
  const fs::path folder = firmFolder / "PDFJPG";
  return fs::is_directory(folder, ec) ? folder : firmFolder;
}

ScanResult recordScanInPlace(db::Table& dofa, const fs::path& firmFolder, const ScanSteps& steps) {
  ScanResult out;
  std::optional<fs::path> picked = steps.chooseFile ? steps.chooseFile() : std::nullopt;
  if (!picked) return out;
  auto refuse = [&](const std::string& message) {
    if (steps.tell) steps.tell(message);
    out.outcome = ScanOutcome::Refused;
    return out;
  };
  if (!pdfOrJpg(*picked)) return refuse(kScanOnlyPdfJpg);
  // Linked only where the register will open it from.
  const shell::OpenDecision opens = shell::checkOpen(*picked, shell::Origin::TableData, scanOpenRules(firmFolder));
  if (!opens) {
    std::error_code ec;
    // An existing file was turned down for its place, so the message says that; otherwise the
    // policy's own reason is shown.
    return refuse(fs::is_regular_file(*picked, ec) ? kScanOutsideFirm : opens.reason);
  }
  const std::optional<std::string> kept = fittedScanPath(*picked, firmFolder);
  if (!kept) return refuse(kScanPathTooLong + picked->filename().string());
  if (steps.show) steps.show(*picked, false);
  dofa.set("cestapj", *kept);
  out.stored = *kept;
  out.outcome = ScanOutcome::Attached;
  return out;
}

}  // namespace obr::invoices::received

// Scans attached to a received document: moved into the firm's PDFJPG
// folder without ever losing the file.
#include <gtest/gtest.h>

#include <fstream>

#include "invoices/received/received_firm.h"
#include "invoices/received/register_rules.h"
#include "invoices/received/scan_assignment.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"

namespace obr::invoices::received {
namespace {

namespace fs = std::filesystem;

// Runs assignScan and recordScanInPlace on files in temporary folders, with the user replaced by
// callbacks. The callbacks in `steps` hand over a chosen file and log what was shown, asked and
// told, so a test can check the outcome, the questions, the files on disk and the stored `cestapj`
// together. The record acted on is the one `dofa` stands on, which the constructor sets. One
// folder belongs to the firm and the other lies outside it, which the tests of recording in place
// depend on.
class Scan : public ::testing::Test {
 protected:
  Scan() {
    firm.addInvoices({{.number = 1}});
    dofa().goTop();
    source = elsewhere.path() / "F123.pdf";
    // 5000 filler bytes and the five of `%%EOF` make 5005, the size the tests look for after a
    // move or a failed copy.
    write(source, std::string(5000, 'x') + "%%EOF");
    steps.chooseFile = [this]() -> std::optional<fs::path> { return source; };
    steps.show = [this](const fs::path& p, bool) { shown.push_back(p); };
    // Takes queued answers from the front and says yes once the queue is empty: with {true, false}
    // the first question gets yes, the second no, and a third would get yes.
    steps.ask = [this](const std::string& q) {
      asked.push_back(q);
      return answers.empty() ? true : [&] {
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
      }();
    };
    steps.tell = [this](const std::string& m) { told.push_back(m); };
  }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and a file
  // size read straight afterwards is complete.
  static void write(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }
  db::Table& dofa() { return firm.table("dofa"); }
  fs::path folder() const { return firm.dir.path() / "PDFJPG"; }

  test::ReceivedFirm firm;
  test::TempDir elsewhere;
  fs::path source;
  ScanSteps steps;
  std::vector<fs::path> shown;
  std::vector<std::string> asked, told;
  std::vector<bool> answers;
};

TEST_F(Scan, AConfirmedFileFromAnotherFolderIsMovedIntoPdfjpg) {
  const ScanResult r = assignScan(dofa(), firm.dir.path(), steps);
  EXPECT_EQ(r.outcome, ScanOutcome::Attached);
  EXPECT_EQ(asked, (std::vector<std::string>{kScanConfirm}));
  EXPECT_EQ(shown, (std::vector<fs::path>{source}));
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(fs::file_size(folder() / "F123.pdf"), 5005u);
  // The full path does not fit the field: it is kept relative to the firm folder.
  EXPECT_EQ(text::trim(dofa().text("cestapj")), "PDFJPG\\F123.pdf");
  // Shown again from the table, confirmed, overwritten by itself: nothing is copied.
  answers = {true, true};
  asked.clear();
  // `chooseFile` would still return `source`, which the first call has moved away, so this call
  // can succeed only from the path kept in the table.
  EXPECT_EQ(assignScan(dofa(), firm.dir.path(), steps).outcome, ScanOutcome::Attached);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(fs::file_size(folder() / "F123.pdf"), 5005u);
  // Drops the pending change of the record, so that the attached path does not outlast the test as
  // an unsaved edit.
  dofa().revert();
}

TEST_F(Scan, DecliningTheOverwriteMovesNothing) {
  fs::create_directories(folder());
  write(folder() / "F123.pdf", "older");
  // Yes to the scan itself, no to replacing the older F123.pdf.
  answers = {true, false};
  const ScanResult r = assignScan(dofa(), firm.dir.path(), steps);
  EXPECT_EQ(r.outcome, ScanOutcome::Declined);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Tento soubor " + (folder() / "F123.pdf").string() + " existuje, přepsat ?");
  EXPECT_TRUE(fs::exists(source));
  EXPECT_EQ(fs::file_size(folder() / "F123.pdf"), 5u);
  EXPECT_TRUE(text::trim(dofa().text("cestapj")).empty());
}

TEST_F(Scan, ACopyFailingMidwayLeavesTheSourceInPlace) {
  // Returns true after 100 of the 5005 bytes, so the outcome can be Failed only if the assignment
  // checks what arrived and does not rely on the return value. The source has to stay until that
  // check is passed.
  steps.copy = [](const fs::path&, AsideFile& to) {
    to.write(std::string(100, 'x'));  // cut short, reported as done
    return true;
  };
  EXPECT_EQ(assignScan(dofa(), firm.dir.path(), steps).outcome, ScanOutcome::Failed);
  EXPECT_TRUE(fs::exists(source));
  EXPECT_EQ(fs::file_size(source), 5005u);
  EXPECT_FALSE(fs::exists(folder() / "F123.pdf"));
  // Besides there being no F123.pdf, the cut-short copy written aside must be gone too.
  EXPECT_TRUE(fs::is_empty(folder()));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], kScanNotMoved + source.string());
}

// PDFJPG lies in the shared firm folder: a link planted at F123.pdf.part,
// the name the copy once had, or at another guessed name, is left alone.
TEST_F(Scan, ALinkPlantedAtATemporaryNameIsLeftAlone) {
  fs::create_directories(folder());
  const test::PlantedLinks links(folder(), elsewhere.path() / "planted",
                                 test::PlantedLinks::guessedNames(folder() / "F123.pdf"));
  EXPECT_EQ(assignScan(dofa(), firm.dir.path(), steps).outcome, ScanOutcome::Attached);
  // symlink_status does not follow links: a link left at F123.pdf would fail here, while
  // is_regular_file on the bare path would accept its target.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder() / "F123.pdf")));
  EXPECT_EQ(fs::file_size(folder() / "F123.pdf"), 5005u);
  links.expectUntouched();
  dofa().revert();
}

TEST_F(Scan, CancelledWrongTypeAndTooLongAttachNothing) {
  steps.chooseFile = []() -> std::optional<fs::path> { return std::nullopt; };
  EXPECT_EQ(assignScan(dofa(), firm.dir.path(), steps).outcome, ScanOutcome::Cancelled);
  EXPECT_TRUE(asked.empty());

  const fs::path exe = elsewhere.path() / "setup.exe";
  write(exe, "MZ");
  steps.chooseFile = [&]() -> std::optional<fs::path> { return exe; };
  EXPECT_EQ(assignScan(dofa(), firm.dir.path(), steps).outcome, ScanOutcome::Refused);
  EXPECT_TRUE(shown.empty());  // never opened
  EXPECT_TRUE(fs::exists(exe));

  // The name has 40 + 4 = 44 characters, 51 with `PDFJPG\` in front, and is refused. The file must
  // still lie where it was, so the length is judged before anything is moved.
  const fs::path longName = elsewhere.path() / (std::string(40, 'f') + ".jpg");
  write(longName, "jpeg");
  steps.chooseFile = [&]() -> std::optional<fs::path> { return longName; };
  EXPECT_EQ(assignScan(dofa(), firm.dir.path(), steps).outcome, ScanOutcome::Refused);
  EXPECT_TRUE(fs::exists(longName));
  EXPECT_TRUE(text::trim(dofa().text("cestapj")).empty());
}

TEST_F(Scan, TheEuCorrectionKeepsTheScanWhereItLiesAndNeverCutsItsPath) {
  // The dialog starts in PDFJPG, in the firm folder while there is none.
  EXPECT_EQ(scanStartFolder(firm.dir.path()), firm.dir.path());
  fs::create_directories(folder());
  EXPECT_EQ(scanStartFolder(firm.dir.path()), folder());

  struct Case {
    const char* what;
    fs::path file;
    ScanOutcome outcome;
    std::string stored, told;  // stored: what `cestapj` then holds
  };
  const std::string before = "PDFJPG\\F0.pdf";
  const fs::path inFirm = folder() / "F9.jpg";
  const fs::path inSubFolder = firm.dir.path() / "Skeny" / "F5.pdf";
  // Relative to the firm folder this path has 45 + 1 + 6 = 52 characters, so leaving out the firm
  // folder does not make it fit.
  const fs::path deep = firm.dir.path() / std::string(45, 'a') / "F1.pdf";
  const fs::path outsideLong = elsewhere.path() / (std::string(40, 'b') + ".pdf");
  // These files are really written, so a refusal of `deep` or `outsideLong` cannot come from a
  // missing file. F1.docx is not written and is still refused for its type, so the type is checked
  // before existence.
  for (const fs::path& f : {inFirm, inSubFolder, deep, outsideLong}) {
    fs::create_directories(f.parent_path());
    write(f, "%PDF");
  }
  const fs::path missing = folder() / "F404.pdf";
  const Case cases[] = {
      {"inside the firm: relative", inFirm, ScanOutcome::Attached, "PDFJPG\\F9.jpg", ""},
      {"in a sub-folder of the firm folder, where it lies", inSubFolder, ScanOutcome::Attached, "Skeny\\F5.pdf", ""},
      {"not a PDF or JPG", elsewhere.path() / "F1.docx", ScanOutcome::Refused, before, kScanOnlyPdfJpg},
      {"too long even relative", deep, ScanOutcome::Refused, before, kScanPathTooLong + "F1.pdf"},
      {"outside the firm folder", source, ScanOutcome::Refused, before, kScanOutsideFirm},
      {"outside and too long", outsideLong, ScanOutcome::Refused, before, kScanOutsideFirm},
      {"not there", missing, ScanOutcome::Refused, before, "Soubor " + missing.string() + " neexistuje"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A known earlier path is put back for each case: a refusal that touched the field would show
    // as a difference from `before`.
    dofa().set("cestapj", before);
    told.clear();
    shown.clear();
    steps.chooseFile = [&c]() -> std::optional<fs::path> { return c.file; };
    const ScanResult r = recordScanInPlace(dofa(), firm.dir.path(), steps);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(text::trim(dofa().text("cestapj")), c.stored);
    EXPECT_EQ(told, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
    EXPECT_EQ(shown.size(), c.outcome == ScanOutcome::Attached ? 1u : 0u);
    // What is linked, the register opens.
    if (c.outcome == ScanOutcome::Attached) {
      // The stored text takes the route of a value read from a table and has to lead back to the
      // chosen file. canonical() resolves links in the temporary folder's own path, which would
      // otherwise spoil the comparison.
      const shell::OpenDecision open =
          shell::checkOpen(c.stored, shell::Origin::TableData, scanOpenRules(firm.dir.path()));
      ASSERT_TRUE(open) << open.reason;
      EXPECT_EQ(open.resolved, fs::canonical(c.file));
    }
  }
  // Nothing moves.
  for (const fs::path& f : {inFirm, inSubFolder, source, outsideLong}) EXPECT_TRUE(fs::exists(f)) << f;
  steps.chooseFile = []() -> std::optional<fs::path> { return std::nullopt; };
  EXPECT_EQ(recordScanInPlace(dofa(), firm.dir.path(), steps).outcome, ScanOutcome::Cancelled);
  // A short full path is kept as it is.
  EXPECT_EQ(fittedScanPath("/s/F1.pdf", firm.dir.path()), std::optional<std::string>("/s/F1.pdf"));
  dofa().revert();
}

}  // namespace
}  // namespace obr::invoices::received

/*
 * Asks where to save, composes one of three VAT filings from the open tables and writes it as XML,
 * with every outcome told in a message box. The three writers share the helpers: chooseFile gives
 * nothing when the dialog is cancelled, and write shows either the failure or the closing text and
 * returns the matching bool, which the writer passes on. The path is asked for before any table is
 * read, so a cancelled dialog leaves the data untouched.
 */
#include "vat/screens/filing_dialogs.h"

#include <filesystem>

#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::vat::ui {

namespace fs = std::filesystem;
using namespace obr::vat::filings;

namespace {

void tell(Session& s, const std::string& text, const std::string& title, Icon icon = Icon::Information) {
  s.dialogs().ask(Question{text, title, icon, {kOk}, 0, 0});
}

// The export folder when it exists, else the current folder.
std::string startFolder(Session& s, bool exportFolder) {
  // With an error code given, a folder that cannot be examined counts as missing instead of
  // throwing.
  std::error_code ec;
  if (exportFolder) {
    const std::string folder(text::trim(s.values().text("Qkamimp")));
    if (!folder.empty() && fs::is_directory(folder, ec)) return folder;
  }
  return fs::current_path(ec).string();
}

std::optional<fs::path> chooseFile(Session& s, const std::string& title, bool exportFolder) {
  auto chosen = s.dialogs().saveFile(title, {{"XML", "XML"}}, startFolder(s, exportFolder));
  // A name of blanks only is treated like a cancelled dialog.
  if (!chosen || text::trim(*chosen).empty()) return std::nullopt;
  return withXmlExtension(fs::path(std::string(text::trim(*chosen))));
}

bool write(Session& s, const Filing& f, const fs::path& target, const std::string& schema, const std::string& done) {
  const fs::path schemas = std::string(text::trim(s.values().text("QEPOSCHEMA")));
  const Outcome o = writeFiling(f, target, schemas, schema);
  if (!o.written) {
    tell(s, o.message, kExportTitle, Icon::Warning);
    return false;
  }
  tell(s, done + (o.schemaChecked ? std::string() : kNotAgainstSchema), kExportTitle);
  return true;
}

std::string portal(Session& s) { return std::string(text::trim(s.values().text("QEPOADRESA"))); }

// Zero counts as not set: with a default of 1, a stored 0 gives 1 and a stored 3 gives 3.
int number(Session& s, const char* name, int otherwise) {
  auto n = s.values().number(name).toInt64();
  return n && *n ? static_cast<int>(*n) : otherwise;
}

}  // namespace

bool writeReturnFiling(Session& s, bool noSectionC) {
  const auto target = chooseFile(s, kFileTitle, false);
  if (!target) return false;
  db::Table& dph = s.data().get("dph");
  ReturnOptions o;
  o.today = s.today();
  o.kind = returnKind(dph.text("ucel"), number(s, "qdphvyk", 1));
  o.payer = number(s, "qdphplat", 1);
  o.noSectionC = noSectionC;
  return write(s, returnFiling(dph, o), *target, "dphdp3_epo2.xsd", kReturnDone);
}

bool writeControlStatementFiling(Session& s, StatementKind kind) {
  const auto target = chooseFile(s, kStatementFileTitle, true);
  if (!target) return false;
  db::Table& dph = s.data().get("dph");
  {
    // TUPDATE is given no table, so `dph` has to be the selected one; the guard on the selection
    // ends with this block, before the filing is composed.
    db::KeepSelection keep(s.data());
    s.data().select("dph");
    if (!TUPDATE(s, 1)) return false;
  }
  ControlStatementSources k;
  // The two arrays are matched by index, e.g. position 2 opens "kha4" into k.kha4. A further table
  // needs an entry in both and a higher loop bound.
  db::Table** slots[] = {&k.kha1, &k.kha2, &k.kha4, &k.kha5, &k.khb1, &k.khb2, &k.khb3};
  const char* aliases[] = {"kha1", "kha2", "kha4", "kha5", "khb1", "khb2", "khb3"};
  for (int i = 0; i < 7; ++i) *slots[i] = &data::firmTable(s, aliases[i]);
  return write(s, controlStatementFiling(dph, k, s.values(), kind, s.today()), *target, "dphkh1_epo2.xsd",
               kStatementDone + portal(s));
}

bool writeSalesListFiling(Session& s) {
  tell(s, kSalesListHint, kInfoTitle);
  const auto target = chooseFile(s, kFileTitle, true);
  if (!target) return false;
  db::Table& rows = data::firmTable(s, "u2sh3dph");
  // Visible rows are counted, so a filter hiding every row also ends here with no file written.
  if (rows.countVisible() == 0) {
    tell(s, kNoSalesRows, kSalesListTitle);
    return false;
  }
  return write(s, salesListFiling(s.data().get("dph"), data::firmTable(s, "u2sh2dph"), rows), *target,
               "dphshv_epo2.xsd", kSalesListDone + portal(s));
}

}  // namespace obr::vat::ui

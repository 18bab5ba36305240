#include "data/statements.h"

#include <algorithm>

#include "data/statement_lines.h"

#include "runtime/aside_file.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::data {

namespace fs = std::filesystem;

namespace {

// Lines of the balance sheet whose text the upgrade sets: line, field, text.
struct LineText {
  const char* line;
  const char* field;
  const char* text;
};
// Line "099", the year's result, is what the assets leave after the other
// liabilities lines. Line "100" (the advance on the profit share) stands there
// negative and line "079" adds it, so "099" takes it away: the formula once
// written with "+e[100]" put the result off by twice the advance and left
// the totals "001" and "078" apart. A line "099" still holding that formula
// asks for the upgrade.
constexpr const char* kResultFormula = "e[1]-e[80]-e[84]-e[92]-e[95]-e[100]-e[101]-e[141] ";
constexpr const char* kFaultyResultFormula = "e[1]-e[80]-e[84]-e[92]-e[95]+e[100]-e[101]-e[141]";
constexpr LineText kBalanceSheetLines[] = {
    {"120", "tbrutto", "476;"},
    {"099", "text4", kResultFormula},
};

// The statement tables whose structure the opening checks.
constexpr const char* kChecked[] = {"VZZ", "VZZZ", "VROZ", "VROZZ"};

bool sameStem(const fs::path& file, const std::string& stem) { return text::equalNoCase(file.stem().string(), stem); }

// Puts a copy of `from` in the place of `to` in one step, so that nobody
// reads half a file.
void copyOver(const fs::path& from, const fs::path& to) {
  AsideFile part(to);
  if (!part.copyFrom(from) || !part.place())
    throw fs::filesystem_error("Soubor nelze nahradit", to, std::error_code(part.errorNumber(), std::generic_category()));
}

}  // namespace

const std::vector<std::string>& statementTables() {
  static const std::vector<std::string> kTables = {"VZZ", "VZZZ", "VZZHIST", "VROZ", "VROZZ", "VROZHIST"};
  return kTables;
}

std::vector<std::string> copyMissingStatements(const fs::path& firm, const fs::path& templateFolder) {
  std::vector<std::string> copied;
  std::error_code ec;
  if (!fs::is_directory(templateFolder, ec)) return copied;
  for (const std::string& stem : statementTables()) {
    const fs::path own = db::findNoCase(firm, stem + ".dbf");
    const bool missing = !fs::exists(own, ec);
    if (!missing) {
      const fs::path shipped = db::findNoCase(templateFolder, stem + ".dbf");
      const bool lineTable = std::find(std::begin(kChecked), std::end(kChecked), stem) != std::end(kChecked);
      if (!lineTable || holdsLines(own) || !fs::exists(shipped, ec) || !holdsLines(shipped)) continue;
    }
    bool any = false;
    for (const fs::directory_entry& e : fs::directory_iterator(templateFolder)) {
      if (!e.is_regular_file() || !sameStem(e.path(), stem)) continue;
      if (missing)
        fs::copy_file(e.path(), firm / e.path().filename(), fs::copy_options::skip_existing);
      else
        copyOver(e.path(), db::findNoCase(firm, e.path().filename().string()));
      any = true;
    }
    if (any) copied.push_back(stem);
  }
  for (const char* name : {kDefaultBalanceSheet, kDefaultProfitAndLoss}) {
    const fs::path shipped = db::findNoCase(templateFolder, name);
    const fs::path own = db::findNoCase(firm, name);
    if (!fs::exists(shipped, ec) || !holdsLines(shipped)) continue;
    if (fs::exists(own, ec) && holdsLines(own)) continue;
    copyOver(shipped, own);
    copied.emplace_back(name);
  }
  return copied;
}

bool statementsNeedUpgrade(const fs::path& firm) {
  db::Workspace ws;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const char* stem : kChecked) files.push_back(db::findNoCase(firm, std::string(stem) + ".dbf"));
  files.push_back(db::findNoCase(firm, kSavedBalanceSheet));
  for (const fs::path& file : files) {
    if (!fs::exists(file, ec)) continue;
    db::Table& t = ws.open(file, "statement", db::OpenMode{.readOnly = true});
    bool lacking = !t.structure().has("kdatu");
    const bool balanceSheet = sameStem(file, "VROZ");
    if (!lacking && balanceSheet && t.structure().has("cradku") && t.structure().has("tbrutto")) {
      const bool formulas = t.structure().has("text4");
      for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
        const std::string cradku = t.text("cradku");
        const std::string_view line = text::trim(cradku);
        if (line == "120" && text::trim(t.text("tbrutto")) != "476;") lacking = true;
        if (line == "099" && formulas && text::trim(t.text("text4")) == kFaultyResultFormula) lacking = true;
      }
    }
    ws.close("statement");
    if (lacking) return true;
  }
  return false;
}

int upgradeBalanceSheetLines(db::Table& t) {
  int changed = 0;
  if (!t.structure().has("cradku")) return 0;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    const std::string line(text::trim(t.text("cradku")));
    for (const LineText& l : kBalanceSheetLines) {
      if (line != l.line || !t.structure().has(l.field)) continue;
      if (text::trimRight(t.text(l.field)) == text::trimRight(l.text)) continue;
      t.set(l.field, std::string(l.text));
      ++changed;
    }
  }
  return changed;
}

}  // namespace obr::data

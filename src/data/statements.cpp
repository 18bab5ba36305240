#include "data/statements.h"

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
constexpr LineText kBalanceSheetLines[] = {
    {"120", "tbrutto", "476;"},
    {"099", "text4", "e[1]-e[80]-e[84]-e[92]-e[95]+e[100]-e[101]-e[141] "},
};

// The statement tables whose structure the opening checks.
constexpr const char* kChecked[] = {"VZZ", "VZZZ", "VROZ", "VROZZ"};

bool sameStem(const fs::path& file, const std::string& stem) { return text::equalNoCase(file.stem().string(), stem); }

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
    if (fs::exists(db::findNoCase(firm, stem + ".dbf"), ec)) continue;
    bool any = false;
    for (const fs::directory_entry& e : fs::directory_iterator(templateFolder)) {
      if (!e.is_regular_file() || !sameStem(e.path(), stem)) continue;
      fs::copy_file(e.path(), firm / e.path().filename(), fs::copy_options::skip_existing);
      any = true;
    }
    if (any) copied.push_back(stem);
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
      for (bool ok = t.goTop(); ok; ok = t.skip(1))
        if (text::trim(t.text("cradku")) == "120" && text::trim(t.text("tbrutto")) != "476;") lacking = true;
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

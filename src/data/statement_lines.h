#pragma once
// The statutory lines of the financial statements as the template folder
// ships them: the balance sheet (001-143) and the profit and loss by nature
// (1-56) in full, each line with its designation, text, account lists of
// the Czech standard chart or, for a sum line, its formula over other
// lines (record n holds line n), and the abbreviated layouts whose lines
// take the values of a full line. The template folder gets them in its
// line tables and in the default saved pair "VYKAZ.ROZ" / "VYKAZ.ZIS".

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/db/table.h"

namespace obr::data {

struct StatementLine {
  const char* line;        // cradku: "001" in the balance sheet, "  1" in the profit and loss
  const char* mark;        // oznac
  const char* text;        // the whole text; what does not fit `text` goes on in `text2`
  const char* formula;     // text4 of a sum line ("e[2]+e[3]"); empty on a line of accounts
  const char* accounts;    // tbrutto of the balance sheet, tsledo of the profit and loss
  const char* correction;  // tkorekce of the balance sheet
  int sumOrder;            // cvyps of a sum line: after every sum line its formula names
};

struct AbbreviatedLine {
  const char* line;  // cradku
  const char* mark;  // oznac
  const char* text;
  const char* full;  // radekplne: the full line whose values it prints
};

std::span<const StatementLine> balanceSheetLines();
std::span<const StatementLine> profitAndLossLines();
std::span<const AbbreviatedLine> abbreviatedBalanceSheetLines();
std::span<const AbbreviatedLine> abbreviatedProfitAndLossLines();

// The first line of the liabilities in the full balance sheet.
inline constexpr int kFirstLiabilitiesLine = 78;

// The saved pair every firm folder starts with.
inline constexpr const char* kDefaultBalanceSheet = "VYKAZ.ROZ";
inline constexpr const char* kDefaultProfitAndLoss = "VYKAZ.ZIS";

// Whether the table file holds a line (a row not marked deleted). A file
// that cannot be read (another user holds it for himself) counts as holding
// lines, so nobody replaces it.
bool holdsLines(const std::filesystem::path& file);

// Gives the line tables VROZ, VZZ, VROZZ and VZZZ of the folder that hold no
// line their statutory lines, and writes the default pair from VROZ and VZZ
// where the folder lacks it or it holds no line. Tables that hold lines are
// left as they are. Returns the files written. Throws db::DbError when a
// table cannot be written.
std::vector<std::string> writeTemplateStatements(const std::filesystem::path& folder, const Clock* clock = nullptr);

}  // namespace obr::data

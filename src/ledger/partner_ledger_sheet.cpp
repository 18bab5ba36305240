/*
 * Writes the partner ledger's work table to a workbook as one formatted sheet. Shared values first
 * settle the language, the side of the ledger and the layout, which in turn choose column widths,
 * titles and headings. The table is then walked from its top, one sheet row per line, and the
 * number of lines written places the closing labels and sums. The sums are formulas over the rows
 * above, so they depend on the fixed distances between the lines, the labels and the sums.
 */
#include "ledger/partner_ledger_sheet.h"

#include <string>

#include "ledger/partner_ledger_view.h"
#include "runtime/text.h"

namespace obr::ledger {

namespace {

constexpr const char* kMoney = "#0.00";

// `row` and `col` are those of the cell that will hold the formula, since relative offsets are
// resolved from there. A text that cannot be converted gives an empty formula.
std::string formula(const std::string& r1c1, int row, int col) {
  return formulaFromR1C1(r1c1, row, col).value_or(std::string());
}

struct Heading {
  const char* top;
  const char* bottom;
};

}  // namespace

WriteResult writePartnerLedgerSheet(db::Table& soubor, const SharedValues& v, const std::filesystem::path& file) {
  auto textOf = [&v](const char* name) { return v.exists(name) ? v.text(name) : std::string(); };
  const bool english = text::trim(textOf("qmutace")) == "E";
  const bool customers = text::trim(textOf("qprivy")) == "V";
  const bool maker = v.exists("qmain") && v.number("qmain").toInt64().value_or(0) == kLedgerMaker;
  // Only a stored false turns the block column on; when `celfir` is missing, column A stays
  // without block codes.
  const bool blocksApart = v.exists("celfir") && !v.logical("celfir");
  const std::string blocks(text::trim(textOf("qciucd")));
  const Date datdo = v.exists("datdo") ? v.date("datdo") : Date();

  Workbook workbook(file);
  Sheet& sheet = workbook.sheet("List1");
  sheet.font("Arial Narrow", 8);
  sheet.columnWidth(1, 8);
  sheet.columnWidth(2, 26);
  sheet.columnWidth(3, 13, 10);
  // Must follow the general widths above, which it overrides for columns A and B.
  if (maker && !english) {
    // The reminder layout hides the blocks and narrows the names.
    sheet.columnWidth(1, 1);
    sheet.columnStyle(1, CellStyle{.fontSize = 1});
    sheet.columnWidth(2, 15);
  }
  // "@" is the spreadsheet's text format: a block code such as "01" or a date stays as written and
  // is not turned into a number.
  const CellStyle asText{.numberFormat = "@"};

  // Rows 1 and 3.
  const std::string date = datdo.isEmpty() ? std::string() : datdo.format();
  // In Czech the label and date stand one column further right, in B and C, clear of column A,
  // which the reminder layout shrinks to width 1.
  const int dateColumn = english ? 2 : 3;
  sheet.text(1, dateColumn - 1, english ? "To date:" : "K datumu:");
  sheet.text(1, dateColumn, date);
  sheet.style(1, dateColumn, asText);
  sheet.text(1, 4, english ? (customers ? "BALANCE OF ISSUED INVOICES" : "BALANCE OF RECEIVED INVOICES")
                           : (customers ? "Saldokonto konto odběratelské" : "Saldokonto konto dodavatelské"));
  if (!blocks.empty()) {
    if (english) sheet.text(3, 3, "Book: " + blocks);
    else sheet.text(3, 4, "Blok: " + blocks);
  }

  // Rows 4 and 5, columns B to M.
  const std::string total = english ? std::string("  Total ") + (customers ? " received" : "   issued")
                                    : std::string("  Celkem ") + (customers ? "přijato" : "vystaveno");
  // Entry i belongs to column i + 2, so the order of entries is the order of columns. The second
  // is blank because the text of column C depends on the side of the ledger and comes from
  // `total`.
  const Heading czech[] = {{"", "Název firmy"},          {"", ""},
                           {"", "  Nezaplaceno"},        {"", "Ve splatnosti"},
                           {"    Celkem", "po splatnosti"}, {"  1-30 dní", "po splatnosti"},
                           {" 31-60 dní", "po splatnosti"}, {" 61-90 dní", "po splatnosti"},
                           {"91-365 dní", "po splatnosti"}, {"  přes 365", "po splatnosti"},
                           {"       Průměrná", "       prostá"}, {"odchylka   ", "       vážená"}};
  const Heading czechMaker[] = {{"Datum", "urgence"}, {"Datum zaplacení", "/poznámka"}, {"", ""}};
  const Heading inEnglish[] = {{"", "  Firm name"},         {"", ""},
                               {"", "     Not paid"},       {"", "Before due date"},
                               {"     Total", "After due date"}, {" 1-30 days", "After due date"},
                               {"31-60 days", "After due date"}, {"61-90 days", "After due date"},
                               {"91-365days", "After due date"}, {"  over 365", "After due date"},
                               {"       Average", "       simple"}, {"deviacion  ", "     weighted"}};
  for (int i = 0; i < 12; ++i) {
    const int col = i + 2;
    Heading h = english ? inEnglish[i] : czech[i];
    // Columns K to M take entries 0 to 2 of the reminder headings; the last is blank, so nothing
    // is written in M.
    if (!english && maker && col >= 11) h = czechMaker[col - 11];
    if (*h.top) sheet.text(4, col, h.top);
    if (col == 3) sheet.text(5, col, total);
    else if (*h.bottom) sheet.text(5, col, h.bottom);
  }
  for (int r : {1, 4, 5}) sheet.boldRow(r);

  // The lines.
  int row = kLedgerSheetFirstRow;
  // `row` advances with each skip, so after the loop it is the first free row, and an empty table
  // leaves it at the start with n = 0.
  for (bool ok = soubor.goTop(); ok; ok = soubor.skip(1), ++row) {
    const LedgerLine l = ledgerLineOf(soubor.row());
    if (blocksApart) {
      sheet.text(row, 1, std::string(text::trimRight(l.blok)));
      sheet.style(row, 1, asText);
    }
    sheet.text(row, 2, std::string(text::trimRight(l.firma)));
    // The order here is the order of columns C to J and must match the headings above and the
    // labels below.
    const Decimal amounts[] = {l.celkem, l.nezapl, l.kednesku, l.overdue(), l.ke31, l.ke60, l.ke90, l.ke361};
    int col = 3;
    for (const Decimal& a : amounts) sheet.number(row, col++, a, kMoney);
    // K to M carry the oldest band and the two average delays; at the maker they get no figures.
    if (!maker) {
      sheet.number(row, 11, l.pres361, kMoney);
      sheet.number(row, 12, simpleDelay(l, 3), kMoney);
      sheet.number(row, 13, weightedDelay(l, 3), kMoney);
    }
  }
  const int n = row - kLedgerSheetFirstRow;

  // The labels and the sums.
  const int labels = 9 + n, sums = 11 + n;
  const char* czechLabels[] = {"   Nezaplaceno", "Ve splatnosti", "Po splatnosti", "     1-30 dní",
                               "    31-60 dní",  "    61-90 dní",  "   91-365 dní",  "      přes 365"};
  const char* englishLabels[] = {"      Not paid", "Before due date", "After due date", "    1-30 days",
                                 "   31-60 days",  "   61-90 days",   "  91-365 days",   "      over 365"};
  sheet.text(labels, 3,
             english ? std::string("  Total ") + (customers ? " received" : "   issued")
                     : std::string("  Celkem ") + (customers ? "  přijato" : "vystaveno"));
  for (int i = 0; i < 8; ++i) {
    const int col = i + 4;
    if (col == 11 && maker && !english) continue;
    sheet.text(labels, col, english ? englishLabels[i] : czechLabels[i]);
  }
  sheet.boldRow(labels);
  // With n = 3 the sums stand in row 14 and the text is "=SUM(R[-7]C:R[-4]C)", rows 7 to 10 of the
  // same column. With n = 0 both ends fall on row 7, so the range stays valid.
  const std::string sum = "=SUM(R[-" + std::to_string(n + 4) + "]C:R[-4]C)";
  // Column K is summed only where the lines wrote figures into it; the average delays in L and M
  // are not added up.
  for (int col = 3; col <= (maker ? 10 : 11); ++col) sheet.formula(sums, col, formula(sum, sums, col), kMoney);
  sheet.boldRow(sums);
  if (maker) sheet.text(14 + n, 2, "* označeno k urgenci");
  sheet.select(1, 1);
  // The caller learns the outcome from closing the workbook alone.
  return workbook.close();
}

}  // namespace obr::ledger

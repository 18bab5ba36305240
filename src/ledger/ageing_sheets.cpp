/*
 * Writes two ledger sheets by walking a work table from its top and filling one sheet row per
 * table row. The row counter left by the loop gives the number of lines n, and the closing labels,
 * the sums, their ranges and the last bold rows are placed from it, so a shift in one has to be
 * carried into the others. Settings come from the shared values with fallbacks for missing ones,
 * and the outcome of closing the workbook is returned to the caller. The walk moves the table's
 * current row and does not put it back.
 */
#include "ledger/ageing_sheets.h"

#include <string>

#include "runtime/text.h"

namespace obr::ledger {

namespace {

constexpr const char* kMoney = "#0.00";
constexpr const char* kRate = "#0.00000";

// Blanks on both sides go, so a padded shared value still equals a one-letter code such as V. A
// missing value reads as empty and fails those comparisons.
std::string textOf(const SharedValues& v, const char* name) {
  return v.exists(name) ? std::string(text::trim(v.text(name))) : std::string();
}

// A field the table may lack (the ledger of another computation) reads as nothing.
Decimal amount(const db::Row& r, std::string_view field) {
  return r.structure().has(field) ? r.get(field).number() : Decimal();
}
// Leading blanks are kept; just the padding at the end is cut.
std::string textField(const db::Row& r, std::string_view field) {
  return r.structure().has(field) ? std::string(text::trimRight(r.get(field).text())) : std::string();
}
Date dateField(const db::Row& r, std::string_view field) {
  return r.structure().has(field) ? r.get(field).date() : Date();
}

// Both distances count upwards from the formula's own cell. With three lines the ledger's sums
// stand in row 14, and 7 up to 4 up gives rows 7 to 10: the three lines and the blank row under
// them. A conversion that yields nothing leaves an empty formula text.
std::string sumFormula(int up, int down, int row, int col) {
  const std::string r1c1 = "=SUM(R[-" + std::to_string(up) + "]C:R[-" + std::to_string(down) + "]C)";
  return formulaFromR1C1(r1c1, row, col).value_or(std::string());
}

}  // namespace

WriteResult writeAgedLedgerSheet(db::Table& soubor, const SharedValues& v, const std::filesystem::path& file) {
  const bool customers = textOf(v, "qprivy") == "V";
  // A missing `celfir` counts as blocks kept together, so the lines then have nothing in column A.
  const bool blocksApart = v.exists("celfir") && !v.logical("celfir");
  const std::string blocks = textOf(v, "qciucd");
  const Date datdo = v.exists("datdo") ? v.date("datdo") : Date();

  Workbook workbook(file);
  Sheet& sheet = workbook.sheet("List1");
  sheet.font("Arial Narrow", 8);
  sheet.columnWidth(1, 8);
  sheet.columnWidth(2, 26);
  sheet.columnWidth(3, 13, 10);

  sheet.text(1, 1, "K datumu:");
  sheet.text(1, 2, datdo.isEmpty() ? std::string() : datdo.format());
  sheet.text(1, 4, customers ? "Saldokonto konto odběratelské" : "Saldokonto konto dodavatelské");
  if (!blocks.empty()) sheet.text(3, 3, "Blok: " + blocks);
  // The first caption heads the overdue total in column 5; the other eight head columns 6 to 13.
  const char* bands[] = {"      Celkem", "    1-30 dní", "   31-60 dní", "   61-90 dní", "  91-120 dní",
                         " 121-150 dní", " 151-180 dní", " 181-365 dní", "    přes 365"};
  for (int i = 0; i < 9; ++i) sheet.text(4, 5 + i, bands[i]);
  sheet.text(5, 2, "Název firmy");
  sheet.text(5, 3, "  Nezaplaceno");
  sheet.text(5, 4, "Ve splatnosti");
  for (int col = 5; col <= 13; ++col) sheet.text(5, col, "po splatnosti");

  const CellStyle asText{.numberFormat = "@"};
  // The order decides the column: ke31 lands in column 6 under 1-30 and pres361 in column 13 under
  // the last caption, so this list and the captions must change together.
  static constexpr const char* kLate[] = {"ke31", "ke60", "ke90", "ke120", "ke150", "ke180", "ke365", "pres361"};
  int row = kAgedSheetFirstRow;
  // The row number also advances on the step that finds no further line, so it ends one past the
  // last line. An empty table leaves it at the first row and n is 0.
  for (bool ok = soubor.goTop(); ok; ok = soubor.skip(1), ++row) {
    const db::Row r = soubor.row();
    if (blocksApart) {
      sheet.text(row, 1, textField(r, "blok"));
      sheet.style(row, 1, asText);
    }
    sheet.text(row, 2, textField(r, "firma"));
    sheet.number(row, 3, amount(r, "nezapl"), kMoney);
    sheet.number(row, 4, amount(r, "kednesku"), kMoney);
    // Column 5 is added up here from the same eight fields and written as a plain number, so it
    // does not follow a later edit of the bands in the sheet.
    Decimal overdue;
    for (const char* f : kLate) overdue += amount(r, f);
    sheet.number(row, 5, overdue, kMoney);
    int col = 6;
    for (const char* f : kLate) sheet.number(row, col++, amount(r, f), kMoney);
  }
  const int n = row - kAgedSheetFirstRow;

  // With three lines in rows 7 to 9 the labels go to row 12 and the sums to row 14. The distances
  // n + 4 and 4 given to sumFormula hold just for this 11 + n.
  const int labels = 9 + n, sums = 11 + n;
  const char* closing[] = {"   Nezaplaceno", " Ve splatnosti", " Po splatnosti", "      1-30 dní",
                           "     31-60 dní",  "     61-90 dní",  "    91-120 dní",  "  121-150 dní",
                           "  151-180 dní",   "  181-365 dní",   "     přes 365"};
  for (int i = 0; i < 11; ++i) sheet.text(labels, 3 + i, closing[i]);
  for (int col = 3; col <= 13; ++col) sheet.formula(sums, col, sumFormula(n + 4, 4, sums, col), kMoney);
  for (int r : {1, 2, 4, 5, 8 + n, 9 + n, 11 + n, 12 + n}) sheet.boldRow(r);
  sheet.select(1, 1);
  return workbook.close();
}

WriteResult writePartnerInvoicesSheet(db::Table& soubor1, const SharedValues& v, const std::filesystem::path& file) {
  const bool czech = textOf(v, "qmutace") == "C";
  const bool received = textOf(v, "qprivy") == "P";
  const Date datdo = v.exists("datdo") ? v.date("datdo") : Date();
  // A missing `qmutace` is not C, so the texts are then English.
  auto tr = [czech](const char* cz, const char* en) { return std::string(czech ? cz : en); };

  Workbook workbook(file);
  Sheet& sheet = workbook.sheet("List1");
  sheet.font("Arial Narrow", 8);
  const double widths[] = {7, 4, 24, 10, 10, 10, 10, 9, 4, 8, 10, 10};
  for (int col = 1; col <= 12; ++col) sheet.columnWidth(col, widths[col - 1]);

  sheet.text(1, 1, tr("K datumu:", "To date"));
  sheet.text(1, 2, datdo.isEmpty() ? std::string() : datdo.format());
  sheet.text(1, 4, received ? tr("Faktury dodavetelské", "Received invoices") : tr("Faktury odběratelské", "Issued invoices"));
  const std::string headings[] = {tr("       Číslo", " Number"),
                                  tr("Blok", "Book:"),
                                  tr("Předmět", "Detail"),
                                  received ? tr(" Celkem přijato", "Total received") : tr(" Celkem vystav.", "Total issued"),
                                  received ? tr(" Datum příjetí", "Date of received") : tr(" Datum vystav.", "Date of issued "),
                                  tr("Datum zaplac.", "Date of payment"),
                                  tr(" Datum splat.", "Due date"),
                                  tr("    Neuhrazeno", " Not payd"),
                                  tr("Měna", " Currency"),
                                  tr("Kurz", "Quotation"),
                                  tr("Celkem v měně", "Total in currency"),
                                  tr("Nezaplaceno v měně", " Not payd in currency")};
  for (int col = 1; col <= 12; ++col) sheet.text(4, col, headings[col - 1]);

  const CellStyle asText{.numberFormat = "@"};
  int row = kInvoicesSheetFirstRow;
  for (bool ok = soubor1.goTop(); ok; ok = soubor1.skip(1), ++row) {
    const db::Row r = soubor1.row();
    sheet.number(row, 1, amount(r, "porci"));
    sheet.text(row, 2, textField(r, "blok"));
    sheet.style(row, 2, asText);
    sheet.text(row, 3, textField(r, "predmet"));
    sheet.number(row, 4, amount(r, "celkem"), kMoney);
    sheet.text(row, 5, "  " + dateField(r, "datvy").format());
    sheet.text(row, 6, "  " + dateField(r, "datzapl").format());
    sheet.text(row, 7, "  " + dateField(r, "datspl").format());
    sheet.number(row, 8, amount(r, "nezapl"), kMoney);
    sheet.text(row, 9, textField(r, "mena"));
    sheet.number(row, 10, amount(r, "kurz"), kRate);
    sheet.number(row, 11, amount(r, "mencastka"), kMoney);
    sheet.number(row, 12, amount(r, "mennezapl"), kMoney);
  }
  const int n = row - kInvoicesSheetFirstRow;

  // One blank row separates the sums from the last invoice: three invoices fill rows 6 to 8 and
  // the sums stand in row 10, from where n + 1 up and 2 up give rows 6 to 8.
  const int sums = 7 + n;
  sheet.text(sums, 2, received ? tr("Celkem přijato za :", "Total received :") : tr("Celkem vystaveno za :", "Total issued :"));
  for (int col : {4, 8, 11, 12}) sheet.formula(sums, col, sumFormula(n + 1, 2, sums, col), kMoney);
  sheet.text(sums, 7, tr("Neuhrazeno:", "Not payd:"));
  sheet.text(sums, 10, tr("V měně:", "In currency:"));
  for (int r : {1, 2, 4, 5, 7 + n, 9 + n}) sheet.boldRow(r);
  sheet.select(1, 1);
  return workbook.close();
}

}  // namespace obr::ledger

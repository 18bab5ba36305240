/*
 * Writes the computed invoice rows out as a one-sheet workbook with headings, data rows and live
 * totals. It makes one forward pass: captions first, then a row per record, and the row counter
 * left by the loop places the totals. The total formulas are composed in relative R1C1 form and
 * translated for the cell that holds them.
 */
#include "ledger/book_sheet.h"

#include <string>
#include <vector>

#include "runtime/text.h"

namespace obr::ledger {

namespace {

// One width per column A to O, in the order of the headings; the width loop counts on fifteen
// entries.
constexpr double kWidths[] = {7, 4, 24, 10, 10, 10, 10, 9, 10, 12, 9, 9, 15, 15, 8};

// A date as the sheet shows it: two blanks and dd.mm.yyyy, the pattern with
// blanks for an empty one.
std::string dateText(Date d) { return "  " + d.format(); }

// A relative reference has a meaning only from its own cell, hence `row` and `col`. A formula that
// cannot be translated becomes an empty text.
std::string formula(const std::string& r1c1, int row, int col) {
  return formulaFromR1C1(r1c1, row, col).value_or(std::string());
}

}  // namespace

WriteResult writeInvoiceBookSheet(db::Table& soubor, const SharedValues& v, const std::filesystem::path& file) {
  const std::string language(text::trim(v.text("qmutace")));
  const bool czech = language == "C" || language.empty();
  const bool received = text::trim(v.text("qprivy")) == "P";
  auto t = [czech](const char* cz, const char* en) { return std::string(czech ? cz : en); };

  Workbook workbook(file);
  Sheet& sheet = workbook.sheet("List1");
  sheet.font("Arial Narrow", 8);
  for (int c = 0; c < 15; ++c) sheet.columnWidth(c + 1, kWidths[c]);
  for (int r : {1, 2, 4, 5}) sheet.boldRow(r);
  // "@" is the text format, which keeps the leading zero of a block such as "05".
  const CellStyle asText{.numberFormat = "@"};

  sheet.text(1, 1, t("K datumu:", "To date"));
  const Date datdo = v.date("datdo");
  sheet.text(1, 2, datdo.isEmpty() ? std::string() : datdo.format());
  sheet.style(1, 2, asText);
  sheet.text(1, 4, received ? t("Faktury dodavatelské", "Received invoices") : t("Faktury odběratelské", "Issued invoices"));
  const std::vector<std::string> headings = {
      t("       Číslo", " Number"),
      t("Blok", "Book:"),
      t("Předmět", "Detail"),
      received ? t(" Celkem přijato", "Total received") : t(" Celkem vystav.", "Total issued"),
      received ? t(" Datum příjetí", "Date of received") : t(" Datum vystav.", "Date of issued "),
      t("Datum zaplac.", "Date of payment"),
      t(" Datum splat.", "Due date"),
      t("    Uhrazeno", "    Payd"),
      t("   Datum dph", "   Date of VAT"),
      t("Var. symbol", "Var. symbol"),
      t("Měna", " Currency"),
      t("Kurz", "Quotation"),
      t("Celkem v měně", "Total in currency"),
      t("Nezaplaceno v měně", " Not payd in currency"),
      t("     IČO", "     CRN")};
  for (std::size_t c = 0; c < headings.size(); ++c) sheet.text(4, static_cast<int>(c) + 1, headings[c]);

  const db::Structure& s = soubor.structure();
  // The work table has `ico` just when the book has it; without it column O stays blank under its
  // heading.
  const int fIco = s.indexOf("ico");
  auto trimmed = [&](const char* f) { return std::string(text::trimRight(soubor.text(f))); };
  int row = kBookSheetFirstRow;
  for (bool ok = soubor.goTop(); ok; ok = soubor.skip(1), ++row) {
    sheet.number(row, 1, soubor.number("porci"));
    sheet.text(row, 2, trimmed("blok"));
    sheet.style(row, 2, asText);
    sheet.text(row, 3, trimmed("predmet"));
    sheet.number(row, 4, soubor.number("celkem"), "#0.00");
    sheet.text(row, 5, dateText(soubor.date("datvy")));
    sheet.text(row, 6, dateText(soubor.date("datzapl")));
    sheet.text(row, 7, dateText(soubor.date("datspl")));
    sheet.number(row, 8, soubor.number("uhra"), "#0.00");
    sheet.text(row, 9, dateText(soubor.date("datum")));
    sheet.text(row, 10, std::string(text::trim(soubor.text("vars"))));
    sheet.style(row, 10, asText);
    sheet.text(row, 11, trimmed("mena"));
    sheet.number(row, 12, soubor.number("kurz"), "#0.0000");
    sheet.number(row, 13, soubor.number("mencastka"), "#0.00");
    sheet.number(row, 14, soubor.number("menmauhr"), "#0.00");
    if (fIco >= 0) sheet.text(row, 15, std::string(text::trimRight(soubor.row().text(fIco))));
  }
  // After the loop `row` is the first free row. Five documents fill rows 6 to 10, so `last` is 10
  // and the totals begin in row 12; with no document the two are 5 and 7.
  const int last = row - 1;
  const int total = last + 2;
  // Sums over rows 6 to the last, relative to the cell that holds them.
  auto sumOver = [&](int at, int colOffset) {
    // With `last` 10 and the formula in row 12, 6-12 and 10-12 give =SUM(R[-6]C:R[-2]C), rows 6 to
    // 10 of the same column.
    const std::string c = colOffset == 0 ? "C" : "C[" + std::to_string(colOffset) + "]";
    return "=SUM(R[" + std::to_string(kBookSheetFirstRow - at) + "]" + c + ":R[" + std::to_string(last - at) + "]" +
           c + ")";
  };
  sheet.text(total, 2, received ? t("Celkem přijato za :", "Total received :") : t("Celkem vystaveno za :", "Total issued :"));
  sheet.formula(total, 4, formula(sumOver(total, 0), total, 4), "#0.00");
  sheet.text(total, 12, t("V měně:", "In currency:"));
  sheet.formula(total, 13, formula(sumOver(total, 0), total, 13), "#0.00");
  sheet.formula(total, 14, formula(sumOver(total, 0), total, 14), "#0.00");
  // Stands in column D but sums column H, four to the right, where `uhra` is written.
  sheet.formula(total + 1, 4, formula(sumOver(total + 1, 4), total + 1, 4), "#0.00");
  sheet.text(total + 2, 2, t("Neuhrazeno:", "Not payed:"));
  // Total two rows up less paid one row up, so these three rows must keep their order and stay
  // adjacent.
  sheet.formula(total + 2, 4, formula("=R[-2]C-R[-1]C", total + 2, 4), "#0.00");
  for (int r : {total, total + 1, total + 2}) sheet.boldRow(r);
  sheet.select(1, 1);
  return workbook.close();
}

}  // namespace obr::ledger

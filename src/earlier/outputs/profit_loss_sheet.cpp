/*
 * Writes two workbooks, one from the profit and loss work table and one from a table of journal
 * lines. Both writers set up the columns and headings, walk their table from its first row, and
 * finish with three bold totals through a shared helper. Those totals are read from the shared
 * values "qnakl", "qvyko" and "ccelkem", not added up from the rows, so the values must be set
 * before either writer is called. Each leaves its table back on the first row and returns the
 * result of closing the workbook.
 */
#include "earlier/outputs/profit_loss_sheet.h"

#include <array>

#include "runtime/text.h"

namespace obr::earlier::outputs {

namespace {

constexpr const char* kHeading = "CELKOVÝ HOSPODÁŘSKÝ VÝSLEDEK";
constexpr const char* kAmount = "#0.00";
// Rows 1 and 2 hold the title and dates and row 4 the column captions, so data starts after one
// blank row.
constexpr int kFirstRow = 6;

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
// An empty date becomes an empty text, which leaves the cell blank.
std::string dateText(const Date& d) { return d.isEmpty() ? std::string() : d.format(); }

template <std::size_t N>
void columns(Sheet& sheet, const std::array<double, N>& widths) {
  // The array counts from 0 and the sheet's columns from 1, hence the shift by one.
  for (std::size_t c = 0; c < N; ++c) sheet.columnWidth(static_cast<int>(c) + 1, widths[c]);
  sheet.font("Arial Narrow", 10);
}

// The three bold total rows: the caption in `captionCol`, the amount beside it.
int totals(Sheet& sheet, int row, int captionCol, const SharedValues& v,
           const std::array<std::pair<const char*, const char*>, 3>& lines) {
  // Each pair is a caption and the name of the shared value printed beside it, and each takes one
  // row downwards from the given one.
  for (const auto& [caption, value] : lines) {
    sheet.text(row, captionCol, caption);
    sheet.number(row, captionCol + 1, v.number(value), kAmount);
    sheet.boldRow(row);
    ++row;
  }
  return row;
}

}  // namespace

WriteResult writeProfitLossSheet(db::Table& qpraso, const SharedValues& v, const std::filesystem::path& file) {
  Workbook book(file);
  Sheet& sheet = book.sheet("List1");
  columns(sheet, std::array<double, 4>{8, 10, 30, 12});
  sheet.text(1, 4, kHeading);
  sheet.text(2, 1, "K datumu:");
  sheet.date(2, 2, v.date("datdo"));
  sheet.text(4, 1, "středisko");
  sheet.text(4, 2, "číslo a název účtu");
  sheet.text(4, 4, "konečný zůstatek");
  sheet.boldRow(1);
  sheet.boldRow(4);
  int row = kFirstRow;
  for (bool ok = qpraso.goTop(); ok; ok = qpraso.skip(1)) {
    const std::string account = trimmed(qpraso.text("uctn"));
    sheet.text(row, 1, std::string(text::trimRight(qpraso.text("stre1"))));
    sheet.text(row, 2, account);
    // "@" is the spreadsheet's text format. It suits codes such as "=6+5", which looks like a
    // formula, and "501.10", which looks like a number.
    sheet.numberFormat(row, 2, "@");
    sheet.text(row, 3, std::string(text::trimRight(qpraso.text("nazn"))));
    sheet.number(row, 4, qpraso.number("nakl"), kAmount);
    // The "=6+5" row ends a block, so two blank rows follow it: after a result in row 20 the next
    // block, or the closing totals, starts in row 23.
    row += account.starts_with("=6+5") ? 3 : 1;
  }
  // Captions go to column 3, so the amounts line up with the account amounts in column 4. With an
  // empty table the totals start in the first data row.
  totals(sheet, row, 3, v, {{{"CELKEM NÁKLADY", "qnakl"}, {"CELKEM VÝNOSY", "qvyko"}, {"CELKEM    ", "ccelkem"}}});
  sheet.select(1, 1);
  qpraso.goTop();
  return book.close();
}

WriteResult writeJournalLinesSheet(db::Table& denika, const SharedValues& v, const std::filesystem::path& file) {
  Workbook book(file);
  Sheet& sheet = book.sheet("List1");
  columns(sheet, std::array<double, 9>{8, 3, 5, 30, 12, 12, 12, 5, 12});
  sheet.text(1, 4, kHeading);
  sheet.text(2, 1, "Od datumu:");
  sheet.text(2, 2, dateText(v.date("datod")));
  sheet.text(2, 3, "K datumu:");
  sheet.text(2, 4, dateText(v.date("datdo")));
  // Column 3 has no caption of its own; the one over column 2 stands above both the document's
  // kind and its number.
  static constexpr std::array<std::pair<int, const char*>, 8> kHeadings{{{1, "Datum"},
                                                                         {2, "       Doklad"},
                                                                         {4, "Popis"},
                                                                         {5, "MD"},
                                                                         {6, "DAL"},
                                                                         {7, "Účet"},
                                                                         {8, "Středisko"},
                                                                         {9, "Datum splat."}}};
  for (const auto& [col, caption] : kHeadings) sheet.text(4, col, caption);
  for (int r : {1, 2, 4}) sheet.boldRow(r);
  int row = kFirstRow;
  // The row number advances with the table, so after the loop it points to the first free row.
  for (bool ok = denika.goTop(); ok; ok = denika.skip(1), ++row) {
    sheet.text(row, 1, dateText(denika.date("datum")));
    sheet.text(row, 2, std::string(text::trimLeft(denika.text("druhdok"))));
    sheet.text(row, 3, std::string(text::trimRight(denika.text("cisdokl"))));
    sheet.text(row, 4, std::string(text::trimRight(denika.text("popis"))));
    sheet.number(row, 5, denika.number("mdn"), kAmount);
    sheet.number(row, 6, denika.number("daln"), kAmount);
    sheet.text(row, 7, std::string(text::trimRight(denika.text("ucet"))));
    sheet.text(row, 8, trimmed(denika.text("stredisko")));
    sheet.text(row, 9, dateText(denika.date("datspl")));
  }
  // One row is left blank before the totals. Their captions stand in the description column and
  // the amounts under "MD", whichever side they come from.
  totals(sheet, row + 1, 4, v, {{{"CELKEM tř.5", "qnakl"}, {"CELKEM tř.6", "qvyko"}, {"CELKEM    ", "ccelkem"}}});
  sheet.select(1, 1);
  denika.goTop();
  return book.close();
}

}  // namespace obr::earlier::outputs

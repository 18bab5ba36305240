/*
 * Takes the year and the tax mark for the chart listing from table rows, and writes the chart out
 * as a one-sheet workbook. The sheet has its title in row 1, headings in row 4 and accounts from
 * row 6, and taxMark fills its fourth column.
 */
#include "outputs/chart_listing.h"

#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::outputs {

int chartListingYear(const db::Table& denik) {
  if (denik.eof() || denik.bof() || denik.recno() <= 0) return 0;
  const Date d = denik.row().date(denik.structure().require("datum"));
  return d.isEmpty() ? 0 : d.year();
}

std::string taxMark(std::string_view vyslrozv) { return text::trim(vyslrozv) == "D" ? "D" : " "; }

WriteResult writeChartSheet(db::Table& rozvrh, const std::filesystem::path& file) {
  // Has to be created before the filter and key range are cleared, since it can only put back the
  // view it saw.
  db::KeepPlace keep(rozvrh);
  rozvrh.clearFilter();
  rozvrh.clearKeyRange();
  if (rozvrh.hasTag("urzvhv")) rozvrh.setOrder("urzvhv");

  Workbook workbook(file);
  Sheet& sheet = workbook.sheet("List1");
  constexpr double kWidths[] = {10, 35, 6, 6, 16};
  for (int c = 0; c < 5; ++c) sheet.columnWidth(c + 1, kWidths[c]);
  sheet.text(1, 2, "Účetní rozvrh");
  const char* headings[] = {"Účet", "Název", "Druh", "Daňový", "Počáteční zůstatek"};
  for (int c = 0; c < 5; ++c) sheet.text(4, c + 1, headings[c]);
  // "@" is the spreadsheet's text format, so account numbers are not treated as numbers.
  const CellStyle centredText{.numberFormat = "@", .align = Align::Center};
  const CellStyle centred{.align = Align::Center};
  int row = 6;
  for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1)) {
    // A deleted account leaves no gap in the sheet, because `row` moves on only after a line is
    // written.
    if (rozvrh.isDeleted()) continue;
    sheet.text(row, 1, std::string(text::trim(rozvrh.text("ucet"))));
    sheet.style(row, 1, centredText);
    sheet.text(row, 2, std::string(text::trimRight(rozvrh.text("nazev"))));
    sheet.text(row, 3, std::string(text::trim(rozvrh.text("druh"))));
    sheet.style(row, 3, centred);
    sheet.text(row, 4, taxMark(rozvrh.text("vyslrozv")));
    sheet.style(row, 4, centred);
    sheet.number(row, 5, rozvrh.number("zustatek"), "#0.00");
    ++row;
  }
  sheet.select(1, 1);
  return workbook.close();
}

}  // namespace obr::outputs

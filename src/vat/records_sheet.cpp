/*
 * Lays a records list out as a worksheet with fixed rows and columns. The heading values are
 * gathered from the session's shared values first, and the writer then needs only them, the list
 * and a file path. It fills the sheet from top to bottom with one running row number, from which
 * the place and the formulas of the totals row are derived. The outcome of closing the workbook is
 * what the caller gets back.
 */
#include "vat/records_sheet.h"

#include "runtime/text.h"

namespace obr::vat {

SheetHeading SheetHeading::fromValues(const SharedValues& v, std::string zpovnad) {
  // A missing shared value becomes an empty text, and an empty cost centre or block then leaves
  // its heading line out.
  auto t = [&v](const char* name) { return v.exists(name) ? std::string(text::trim(v.text(name))) : std::string(); };
  auto d = [&v](const char* name) { return v.exists(name) ? v.date(name) : Date(); };
  return {std::move(zpovnad), t("qfirma"), t("qstredi"), t("qnazblok"), d("datod"), d("datdo"),
          t("qprocdph1"), t("qprocdph2")};
}

namespace {

std::string periodText(Date from, Date to) {
  if (!from.isEmpty() && !to.isEmpty()) return "Období od " + from.format() + " do " + to.format();
  // This branch also takes the case where both dates are empty.
  if (from.isEmpty()) return "Období do " + to.format();
  return "Období od " + from.format();
}

}  // namespace

WriteResult writeRecordsSheet(db::Table& list, const SheetHeading& h, const std::filesystem::path& file) {
  Workbook book(file);
  Sheet& sheet = book.sheet("List1");
  sheet.font("Arial", 8);
  sheet.columnWidth(1, 6);
  sheet.columnWidth(2, 9);
  sheet.columnWidth(3, 28);
  sheet.columnWidth(4, 12, 12);

  // Only the beginning is compared, so a title with something added after it still counts as
  // domestic input.
  const bool withId = h.zpovnad.starts_with(kDomesticInputTitle);
  sheet.text(1, 1, h.zpovnad);
  sheet.text(1, 7, "Firma : " + h.firm);
  if (!h.centre.empty()) sheet.text(2, 1, "Středisko : " + h.centre);
  if (!h.block.empty()) sheet.text(3, 1, "Blok : " + h.block);
  sheet.text(4, 1, periodText(h.from, h.to));

  const char* row6[] = {"     Číslo",          "Datum DPH",       withId ? "DIČ a Předmět" : "Předmět",
                        "     Bez odpočtu",    "  Daňový základ", "                     DPH",
                        "  Daňový základ",     "                     DPH", "  Daňový základ",
                        "                     DPH"};
  for (int c = 0; c < 10; ++c) sheet.text(6, c + 1, row6[c]);
  // The rates begin in column 5, because the first four columns have none: 5 and 6 are the reduced
  // band, 7 and 8 the basic one, 9 and 10 the totals.
  const std::string row7[] = {"  sazba " + h.reducedRate, "  sazba " + h.reducedRate, "  sazba " + h.basicRate,
                              "  sazba " + h.basicRate,   "              celkem",     "              celkem"};
  for (int c = 0; c < 6; ++c) sheet.text(7, c + 5, row7[c]);
  for (int r = 1; r <= 7; ++r) sheet.boldRow(r);

  const db::Structure& st = list.structure();
  auto field = [&st](const char* name) { return st.indexOf(name); };
  const int porci = field("porci"), datum = field("datum"), dic = field("dic"), predmet = field("predmet"),
            cenadph = field("cenadph"), castkan = field("castkan");
  // The order is that of columns 4 to 8. A field the list lacks has a negative index and is
  // written as zero.
  const int amounts[] = {field("castka"), field("castka5"), field("dandph5"), field("castka23"), field("dandph23")};
  auto number = [](const db::Row& r, int f) { return f >= 0 ? r.number(f) : Decimal(); };
  auto words = [](const db::Row& r, int f) { return f >= 0 ? std::string(text::trim(r.text(f))) : std::string(); };

  const std::int64_t at = list.recno();
  int row = kSheetFirstRow;
  // On an empty list goTop fails at once and `row` stays at 9.
  for (bool ok = list.goTop(); ok; ok = list.skip(1), ++row) {
    const db::Row r = list.row();
    sheet.number(row, 1, number(r, porci), "#0");
    sheet.text(row, 2, " " + (datum >= 0 ? r.date(datum).format() : std::string()));
    sheet.text(row, 3, withId ? words(r, dic) + " " + words(r, predmet) : words(r, predmet));
    // "@" is the spreadsheet's text format, which keeps the date and the subject as typed text.
    sheet.numberFormat(row, 2, "@");
    sheet.numberFormat(row, 3, "@");
    Decimal base;
    for (int i = 0; i < 5; ++i) sheet.number(row, 4 + i, number(r, amounts[i]), "#0.00");
    // The second reduced band has no column of its own, so its base shows only in this total,
    // which can exceed the sum of the bases beside it.
    base = number(r, amounts[0]) + number(r, amounts[3]) + number(r, amounts[1]) + number(r, castkan);
    sheet.number(row, 9, base, "#0.00");
    sheet.number(row, 10, number(r, cenadph), "#0.00");
  }
  // The totals one row below an empty row; an empty list still has its empty row 9.
  const int last = std::max(row - 1, kSheetFirstRow - 1);
  const int totals = std::max(row, kSheetFirstRow) + 1;
  sheet.boldRow(totals);
  sheet.text(totals, 3, "Celkem : ");
  // Three rows fill 9 to 11, so the totals stand in row 13 and the range R[-6] to R[-2] covers
  // rows 7 to 11. An empty list puts them in row 10 over rows 7 and 8. SUM passes over the heading
  // texts.
  const std::string r1c1 = "=SUM(R[-" + std::to_string(totals - 7) + "]C:R[-" + std::to_string(totals - last) + "]C)";
  for (int c = 4; c <= 10; ++c)
    if (auto f = formulaFromR1C1(r1c1, totals, c)) sheet.formula(totals, c, *f, "#0.00");
  sheet.select(1, 1);
  if (!list.go(at)) list.goTop();
  return book.close();
}

}  // namespace obr::vat

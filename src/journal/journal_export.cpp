/*
 * Walks the journal once under the filter and order already set on it, copies each row into the
 * sheet and adds up the amounts on the way. Field positions are looked up before the loop, and one
 * row counter places both the body and the total below it. The workbook is closed last, and the
 * outcome of that goes back to the caller together with the row count and the sum.
 */
#include "journal/journal_export.h"

#include <array>
#include <string>

#include "runtime/text.h"

namespace obr::journal {

JournalSheet writeJournalWorkbook(db::Table& denik, Date datdo, const std::filesystem::path& file) {
  JournalSheet out;
  Workbook book(file);
  Sheet& sheet = book.sheet("List1");

  static constexpr std::array<double, 9> kWidths{12, 4, 8, 35, 15, 9, 9, 9, 10};
  for (std::size_t c = 0; c < kWidths.size(); ++c) sheet.columnWidth(static_cast<int>(c) + 1, kWidths[c]);

  sheet.text(1, 1, "Účetní deník");
  sheet.text(2, 4, "K datumu:   " + datdo.format());
  static constexpr std::array<const char*, 9> kHeadings{"Datum", "Dok.",  "Číslo",     "Účel",      "Částka",
                                                        "Md",    "Dal",   "Středisko", "Var.symbol"};
  for (std::size_t c = 0; c < kHeadings.size(); ++c) sheet.text(4, static_cast<int>(c) + 1, kHeadings[c]);

  const int fDatum = denik.field("datum"), fKind = denik.field("druhdok"), fNumber = denik.field("cisdokl"),
            fText = denik.field("popis"), fAmount = denik.field("castka"), fDebit = denik.field("md"),
            fCredit = denik.field("dal"), fCentre = denik.field("stredisko"), fVars = denik.field("vars");
  auto plain = [](const std::string& s) { return std::string(text::trimRight(s)); };

  int row = kExportFirstRow;
  // The counter moves on with each skip, so three rows fill 6 to 8, the loop ends on 9, which
  // stays empty, and the total lands on 10. An empty journal puts it on 7.
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1), ++row) {
    const db::Row r = denik.row();
    const Date d = r.date(fDatum);
    if (!d.isEmpty()) sheet.date(row, 1, d, "d/m/yyyy");
    sheet.align(row, 1, Align::Center);
    sheet.text(row, 2, plain(r.text(fKind)));
    sheet.text(row, 3, std::string(text::trim(r.text(fNumber))));
    sheet.text(row, 4, plain(r.text(fText)));
    const Decimal amount = r.number(fAmount);
    sheet.number(row, 5, amount, "#0.00");
    sheet.text(row, 6, plain(r.text(fDebit)));
    sheet.text(row, 7, plain(r.text(fCredit)));
    for (int col : {6, 7}) sheet.style(row, col, CellStyle{.numberFormat = "@", .align = Align::Center});
    sheet.text(row, 8, plain(r.text(fCentre)));
    sheet.text(row, 9, plain(r.text(fVars)));
    out.total += amount;
    ++out.rows;
  }
  // One empty row, then the total.
  ++row;
  sheet.text(row, 4, "Částka celkem");
  sheet.number(row, 5, out.total, "#0.00");

  sheet.boldRow(1);
  sheet.boldRow(4);
  sheet.select(1, 1);
  denik.goTop();
  // The count and the sum are filled in even if the file could not be written, so success can be
  // read only from this result.
  out.written = book.close();
  return out;
}

}  // namespace obr::journal

/*
 * Turns an open work table into a workbook of one sheet, in four variants that share one pattern.
 * Each writes its headings into fixed cells, walks the table from the first record to the last
 * with one sheet row per record from row 7, and places the totals by the row counter the loop
 * leaves behind. The two profit and loss writers let the sheet add up its amounts by formulas,
 * while the balance sheet and the account book print totals handed in by the caller. Each moves
 * the table's row, sets it back to the first record and returns the outcome of closing the
 * workbook.
 */
#include "outputs/profit_loss_sheet.h"

#include <array>
#include <string>
#include <vector>

#include "runtime/text.h"

namespace obr::outputs {

// English headings need exactly "E" in `qmutace` once blanks are trimmed; any other value, "D"
// included, falls back to Czech.
WriteResult writeProfitLossWorkbook(db::Table& qpraso, const SharedValues& v, const std::filesystem::path& file) {
  const bool en = text::trim(v.text("qmutace")) == "E";
  Workbook book(file);
  Sheet& sheet = book.sheet("List1");
  sheet.font("Arial", 8);
  static constexpr std::array<double, 12> kWidths{9, 29, 12, 3, 9, 29, 12, 9, 9, 12, 9, 9};
  // The array counts from 0 and the sheet from 1: kWidths[0] = 9 sets column 1, and kWidths[3] = 3
  // makes column 4 the narrow gap between costs and revenues.
  for (std::size_t c = 0; c < kWidths.size(); ++c) sheet.columnWidth(static_cast<int>(c) + 1, kWidths[c]);

  // Cuts the trailing blanks of a value and keeps the leading ones, so an indented name stays
  // indented.
  auto plain = [](const std::string& s) { return std::string(text::trimRight(s)); };
  sheet.text(1, 1, plain(v.text("hlavicka")));
  sheet.text(2, 1, plain(v.text("qnadp")));
  sheet.text(1, 6, (en ? "Firm : " : "Firma : ") + plain(v.text("qfirma")));
  auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  if (en) {
    sheet.text(5, 1, "Account");
    sheet.text(5, 2, blanks(20) + "Costs");
    sheet.text(5, 3, blanks(3) + "Total balance");
    sheet.text(5, 5, "Account");
    sheet.text(5, 6, blanks(17) + "Revenues");
    sheet.text(5, 7, blanks(3) + "Total balance");
  } else {
    sheet.text(5, 1, "Účet");
    sheet.text(5, 2, blanks(17) + "Náklady");
    sheet.text(5, 3, blanks(3) + "Kon. zůstatek");
    sheet.text(5, 5, "Účet");
    sheet.text(5, 6, blanks(19) + "Výnosy");
    sheet.text(5, 7, blanks(3) + "Kon. zůstatek");
  }

  int row = kProfitLossFirstRow;
  // `row` rises with each skip, so after the loop it is the first unused sheet row: 10 after three
  // records, still 7 when the table has none. The totals below depend on this.
  for (bool ok = qpraso.goTop(); ok; ok = qpraso.skip(1), ++row) {
    // The first element spells out std::pair because the type of the list is deduced from it; with
    // bare braces alone the loop would not compile.
    for (auto [col, field] : {std::pair{1, "uctn"}, {2, "nazn"}, {5, "uctv"}, {6, "nazv"}}) {
      sheet.text(row, col, plain(qpraso.text(field)));
      // The format "@" marks the cell as text, so an account such as "710.00" does not turn into
      // the number 710 when the cell is edited in the sheet.
      sheet.numberFormat(row, col, "@");
    }
    // The two lists can differ in length, so a record may be filled on one side alone. The account
    // decides whether the side exists; testing the amount instead would hide accounts whose
    // balance is zero.
    if (!text::trim(qpraso.text("uctn")).empty()) sheet.number(row, 3, qpraso.number("nakl"), "#0.00");
    if (!text::trim(qpraso.text("uctv")).empty()) sheet.number(row, 7, qpraso.number("vyko"), "#0.00");
  }
  // Three records fill rows 7 to 9 and leave `row` at 10, so the totals go to row 12 and the
  // formulas read C7:C11 and G7:G11, the blank rows counting as nothing. With no records the total
  // is in row 9 over C7:C8, so the range still ends above its own cell.
  const int total = row + 2;
  const std::string last = std::to_string(total - 1);
  sheet.text(total, 2, en ? "  Total costs : " : "Náklady celkem : ");
  sheet.formula(total, 3, "=SUM(C7:C" + last + ")", "#0.00");
  sheet.text(total, 6, en ? "Total revenues: " : "Výnosy celkem : ");
  sheet.formula(total, 7, "=SUM(G7:G" + last + ")", "#0.00");
  sheet.text(total + 1, 6, en ? "Economic result:" : "Hosp.výsledek : ");
  // Refers to the two total cells, "=G12-C12" in the example above, so an amount corrected in the
  // sheet carries through to the result. Positive means profit.
  sheet.formula(total + 1, 7, "=G" + std::to_string(total) + "-C" + std::to_string(total), "#0.00");
  for (int r : {1, 2, 5, total, total + 1}) sheet.boldRow(r);
  sheet.select(1, 1);
  qpraso.goTop();
  return book.close();
}

// Both totals are written as plain numbers just as they were passed in, so changing an amount in
// the finished sheet does not move them.
WriteResult writeBalanceWorkbook(db::Table& table, const SharedValues& v, const Decimal& left, const Decimal& right,
                                 const std::filesystem::path& file) {
  const std::string language(text::trim(v.text("qmutace")));
  // The fallback differs from the other writers here: an empty code or "C" gives Czech, and
  // everything else, "D" as well as "E", gives English.
  const bool czech = language.empty() || language == "C";
  Workbook book(file);
  Sheet& sheet = book.sheet("List1");
  sheet.font("Arial", 8);
  static constexpr std::array<double, 12> kWidths{9, 29, 12, 3, 9, 29, 12, 9, 9, 12, 9, 9};
  for (std::size_t c = 0; c < kWidths.size(); ++c) sheet.columnWidth(static_cast<int>(c) + 1, kWidths[c]);
  auto plain = [](const std::string& s) { return std::string(text::trimRight(s)); };
  auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  sheet.text(1, 1, czech ? "ROZVAHA" : "Balance");
  sheet.text(2, 1, plain(v.text("qnadp")));
  sheet.text(1, 6, "Firm : " + plain(v.text("qfirma")));
  sheet.text(5, 1, czech ? "Účet" : "Account");
  sheet.text(5, 2, czech ? blanks(18) + "Aktiva" : blanks(19) + "Assets");
  sheet.text(5, 3, blanks(3) + (czech ? "Kon. zůstatek" : "Total balance"));
  sheet.text(5, 5, czech ? "Účet" : "Account");
  sheet.text(5, 6, czech ? blanks(18) + "Pasiva" : blanks(14) + "Liabilities");
  sheet.text(5, 7, blanks(3) + (czech ? "Kon. zůstatek" : "Total balance"));
  int row = kProfitLossFirstRow;
  for (bool ok = table.goTop(); ok; ok = table.skip(1), ++row) {
    for (auto [col, field] : {std::pair{1, "uctn"}, {2, "nazn"}, {5, "uctv"}, {6, "nazv"}}) {
      const std::string value = plain(table.text(field));
      // A blank value leaves the cell without content, but the text format below is still applied
      // to it.
      if (!value.empty()) sheet.text(row, col, value);
      sheet.numberFormat(row, col, "@");
    }
    // Here the name, not the account, decides whether a side has an amount: a line with a name and
    // a blank account still shows its figure.
    if (!text::trim(table.text("nazn")).empty()) sheet.number(row, 3, table.number("nakl"), "#0.00");
    if (!text::trim(table.text("nazv")).empty()) sheet.number(row, 7, table.number("vyko"), "#0.00");
  }
  const int total = row + 2;
  sheet.text(total, 2, czech ? "Aktiva celkem : " : "Total assets     : ");
  sheet.number(total, 3, left, "#0.00");
  sheet.text(total, 6, czech ? "Pasiva celkem : " : "Total liabilities: ");
  sheet.number(total, 7, right, "#0.00");
  for (int r : {1, 2, 5, total, total + 1}) sheet.boldRow(r);
  sheet.select(1, 1);
  table.goTop();
  return book.close();
}

WriteResult writeProfitLossDetailWorkbook(db::Table& detail, const SharedValues& v, const std::filesystem::path& file) {
  const bool en = text::trim(v.text("qmutace")) == "E";
  Workbook book(file);
  Sheet& sheet = book.sheet("List1");
  sheet.font("Arial", 8);
  std::array<double, 12> widths{12, 29, 12, 3, 12, 29, 12, 9, 9, 12, 9, 9};
  // The English sheet narrows columns 1 and 5 from 12 to 9, which is why the widths are a
  // changeable local array and not a constant as in the writers above.
  if (en) widths[0] = widths[4] = 9;
  for (std::size_t c = 0; c < widths.size(); ++c) sheet.columnWidth(static_cast<int>(c) + 1, widths[c]);
  auto plain = [](const std::string& s) { return std::string(text::trimRight(s)); };
  sheet.text(1, 1, plain(v.text("hlavicka")));
  sheet.text(2, 1, plain(v.text("qnadp")));
  sheet.text(1, 6, (en ? "Firm : " : "Firma : ") + plain(v.text("qfirma")));
  if (!en) {
    sheet.text(4, 2, "Nákladový účet");
    sheet.text(4, 3, plain(v.text("detucet1")));
    sheet.text(4, 6, "Výnosový účet");
    sheet.text(4, 7, plain(v.text("detucet2")));
  }
  sheet.text(5, 1, en ? "Account" : "Datum");
  sheet.text(5, 2, en ? "                    Costs" : "                 Náklady");
  sheet.text(5, 3, en ? "   Total balance" : "   Částka       ");
  sheet.text(5, 5, en ? "Account" : "Datum");
  sheet.text(5, 6, en ? "                 Revenues" : "                   Výnosy");
  sheet.text(5, 7, en ? "   Total balance" : "   Částka       ");
  int row = kProfitLossFirstRow;
  for (bool ok = detail.goTop(); ok; ok = detail.skip(1), ++row) {
    // Dates go in as formatted text and not as date cells, so the sheet treats them as text when
    // sorting or calculating.
    sheet.text(row, 1, detail.date("datn").format());
    sheet.text(row, 2, plain(detail.text("nazn")));
    sheet.text(row, 5, detail.date("datv").format());
    sheet.text(row, 6, plain(detail.text("nazv")));
    for (int col : {1, 2, 5, 6}) sheet.numberFormat(row, col, "@");
    // The date marks whether this side of the record is filled. A side with an empty date gets no
    // amount in the sheet, and so adds nothing to the SUM formulas below either.
    if (!detail.date("datn").isEmpty()) sheet.number(row, 3, detail.number("nakl"), "#0.00");
    if (!detail.date("datv").isEmpty()) sheet.number(row, 7, detail.number("vyko"), "#0.00");
  }
  const int total = row + 2;
  const std::string last = std::to_string(total - 1);
  sheet.text(total, 2, en ? "  Total costs : " : "Náklady celkem : ");
  sheet.formula(total, 3, "=SUM(C7:C" + last + ")", "#0.00");
  sheet.text(total, 6, en ? "Total revenues: " : "Výnosy celkem : ");
  sheet.formula(total, 7, "=SUM(G7:G" + last + ")", "#0.00");
  sheet.text(total + 1, 6, en ? "Economic result:" : "Hosp.výsledek : ");
  sheet.formula(total + 1, 7, "=G" + std::to_string(total) + "-C" + std::to_string(total), "#0.00");
  std::vector<int> boldRows = en ? std::vector<int>{1, 2, 5} : std::vector<int>{1, 2, 3, 5, 6, 7};
  boldRows.insert(boldRows.end(), {total, total + 1});
  for (int r : boldRows) sheet.boldRow(r);
  sheet.select(1, 1);
  detail.goTop();
  return book.close();
}

// Mind the names: `book` is the work table here and `workbook` the file being written, while in
// the writers above `book` is the workbook.
WriteResult writeBookWorkbook(db::Table& book, const SharedValues& v, const BookSheetValues& values,
                              const std::filesystem::path& file) {
  const bool en = text::trim(v.text("qmutace")) == "E";
  Workbook workbook(file);
  Sheet& sheet = workbook.sheet("List1");
  const std::vector<double> widths = values.machine ? std::vector<double>{12, 10, 30, 9, 9, 9, 9}
                                                    : std::vector<double>{12, 10, 30, 12, 12, 10, 9};
  for (std::size_t c = 0; c < widths.size(); ++c) sheet.columnWidth(static_cast<int>(c) + 1, widths[c]);
  auto plain = [](const std::string& s) { return std::string(text::trimRight(s)); };
  sheet.text(1, 1, en ? "Book of accounts" : "Účetní kniha");
  if (!en) sheet.text(2, 1, "K datumu:");
  sheet.date(2, 2, v.date("datdo"));
  if (!en) sheet.text(3, 1, values.machine ? "Číslo stroje" : "Účet číslo");
  sheet.text(3, 2, plain(values.account));
  sheet.style(3, 2, CellStyle{.numberFormat = "@", .align = Align::Center});
  if (!values.machine) sheet.text(3, 3, plain(values.name));
  sheet.text(4, 3, en ? "Initial balance" : "Počáteční zůstatek");
  sheet.number(4, 4, values.opening, "#0.00");
  const std::vector<std::string> headings =
      en ? std::vector<std::string>{"Date", "Document", "Detail", "debit", "credit", "Account", "Centre", ""}
         : std::vector<std::string>{"Datum", "Doklad", "Popis", "MD", "DAL", "Účet", "Středisko", "Č.stroje"};
  // Both lists have eight entries. The account book stops after the seventh, the centre; the
  // machine book goes on to the eighth column, which the loop below fills under the same
  // condition. Empty headings are skipped.
  for (std::size_t c = 0; c < (values.machine ? 8u : 7u); ++c)
    if (!headings[c].empty()) sheet.text(5, static_cast<int>(c) + 1, headings[c]);
  int row = kProfitLossFirstRow;
  for (bool ok = book.goTop(); ok; ok = book.skip(1), ++row) {
    const Date d = book.date("datum");
    // An empty date leaves its cell blank, but the rest of the posting, amounts included, is still
    // written, unlike in the detail above.
    if (!d.isEmpty()) sheet.date(row, 1, d);
    // The kind loses its trailing blanks and the number the blanks on both sides, so "FA  " and "
    // 125" join to "FA125".
    sheet.text(row, 2, plain(book.text("druhdok")) + std::string(text::trim(book.text("cisdokl"))));
    sheet.text(row, 3, plain(book.text("popis")));
    sheet.number(row, 4, book.number("smd"), "#0.00");
    sheet.number(row, 5, book.number("sdal"), "#0.00");
    sheet.text(row, 6, plain(book.text("ucet")));
    sheet.style(row, 6, CellStyle{.numberFormat = "@", .align = Align::Center});
    sheet.text(row, 7, plain(book.text("stredisko")));
    if (values.machine) sheet.text(row, 8, plain(book.text("cstroje")));
  }
  // One blank row separates postings and totals: three postings in rows 7 to 9 put the debit total
  // in row 11, the credit total in row 12 and the closing balance in row 13. The debit stands in
  // column 4 and the other two in column 5, under the columns they sum up or close.
  const int total = row + 1;
  sheet.text(total, 3, en ? "Total debit" : "Celkem MD");
  sheet.number(total, 4, values.debit, "#0.00");
  sheet.text(total + 1, 3, en ? "Total credit" : "Celkem DAL");
  sheet.number(total + 1, 5, values.credit, "#0.00");
  sheet.text(total + 2, 3, en ? "Final balance" : "Konečný zůstatek");
  sheet.number(total + 2, 5, values.closing, "#0.00");
  for (int r : {1, 4, 5, total, total + 1, total + 2}) sheet.boldRow(r);
  sheet.select(1, 1);
  book.goTop();
  return workbook.close();
}

}  // namespace obr::outputs

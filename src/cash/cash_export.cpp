/*
 * Turns the rows of the cash book into a sheet of double-entry lines. After the fixed layout is
 * written, one pass over the rows sends each entry through a shared line writer, which advances
 * the sheet row and the line count together. A foreign-currency register gives one pair from the
 * total; a CZK register gives a base pair and one more for each VAT that is not 0. Debits and
 * credits of a pair always match, since both lines take the same amount.
 */
#include "cash/cash_export.h"

#include <array>

#include "runtime/text.h"

namespace obr::cash {

// "343.121" becomes "343121", and "211" stays "211". The size test is needed because substr throws
// when its start lies beyond the end of the text.
std::string sheetAccount(std::string_view account) {
  // Accounts are digits, a point and digits: one byte a character.
  return std::string(account.substr(0, 3)) + std::string(account.size() > 4 ? account.substr(4, 3) : "");
}

CashSheet writeCashWorkbook(db::Table& poklad, const db::Table& bpokl, bool currency, Date from, Date to,
                            Decimal reducedRate, const std::filesystem::path& file) {
  CashSheet out;
  Workbook book(file);
  Sheet& sheet = book.sheet("List1");
  sheet.font("Arial Narrow", 8);
  static constexpr std::array<double, 7> kWidths{8, 4, 8, 4, 12, 12, 30};
  for (std::size_t c = 0; c < kWidths.size(); ++c) sheet.columnWidth(static_cast<int>(c) + 1, kWidths[c]);
  // The text format keeps a spreadsheet from treating accounts and centres made of digits as
  // numbers, which would drop leading zeros.
  for (int col : {1, 3, 4}) sheet.columnStyle(col, CellStyle{.numberFormat = "@"});
  sheet.text(1, 4, "Od datumu:");
  sheet.text(1, 5, from.format());
  sheet.text(1, 6, "Do datumu:  " + to.format());
  static constexpr std::array<const char*, 7> kHeadings{"Řádek", "Číslo", "Účet", "Středisko",
                                                        "       Má dáti", "           Dal", "Položka"};
  for (std::size_t c = 0; c < kHeadings.size(); ++c) sheet.text(4, static_cast<int>(c) + 1, kHeadings[c]);

  const std::string cash = bpokl.text("ucet");
  int row = 6;
  auto line = [&](const std::string& account, const std::string& centre, Decimal debit, Decimal credit,
                  const std::string& text) {
    // The line number comes from the sheet row: row 6 gives 10, written with four blanks in front.
    // Changing the first row therefore means changing the 5 here too.
    sheet.text(row, 1, text::padRight("", 6 - std::to_string((row - 5) * 10).size()) + std::to_string((row - 5) * 10));
    sheet.number(row, 2, Decimal(81));
    sheet.text(row, 3, sheetAccount(account));
    sheet.text(row, 4, centre);
    sheet.number(row, 5, debit, "#0.00");
    sheet.number(row, 6, credit, "#0.00");
    sheet.text(row, 7, text);
    ++row;
    ++out.lines;
  };
  const Decimal zero(0);
  for (bool ok = poklad.goTop(); ok; ok = poklad.skip(1)) {
    const bool receipt = text::trim(poklad.text("druh")) == "P";
    const std::string centre(text::trimRight(poklad.text("stredisko")));
    const std::string head = poklad.text("druh") + poklad.text("cislo") + "  ";
    const std::string item(text::trimRight(poklad.text("polozka")));
    const Decimal total = poklad.number("celkem");
    // The whole total goes into one pair here, and the `continue` skips the base and VAT pairs
    // below.
    if (currency) {
      const std::string t = head + item;
      if (receipt) {
        line(cash, centre, total, zero, t);
        line(poklad.text("dal"), centre, zero, total, t);
      } else {
        // An expense's `celkem` is negative, so it is turned round: -121 is written as 121, in
        // credit of the cash account and in debit of `md`.
        line(cash, centre, zero, zero - total, t);
        line(poklad.text("md"), centre, zero - total, zero, t);
      }
      continue;
    }
    const std::string upper = head + text::upper(item);
    // Amounts of the CZK branch come from the bands, which are not negated for an expense, so the
    // pair needs no change of sign. The base pair is written even when it is 0.
    const Decimal base =
        poklad.number("castka") + poklad.number("castka23") + poklad.number("castka5") + poklad.number("castkan");
    // A pair: the cash account and the other account, the amount on the sides of the entry's kind.
    auto pair = [&](const std::string& other, Decimal amount, const std::string& t) {
      if (receipt) {
        line(cash, centre, amount, zero, t);
        line(other, centre, zero, amount, t);
      } else {
        line(cash, centre, zero, amount, t);
        line(other, centre, amount, zero, t);
      }
    };
    pair(receipt ? poklad.text("dal") : poklad.text("md"), base, receipt ? head + item : upper);
    if (const Decimal vat = poklad.number("dandph23"); !vat.isZero())
      pair(bpokl.text(receipt ? "dphzp" : "dphzv"), vat, upper);
    if (const Decimal vat = poklad.number("dandph5"); !vat.isZero()) {
      const Decimal reducedBase = poklad.number("castka5");
      // Without a base the rate cannot be read from the amounts: the first reduced rate's account.
      const bool firstRate = reducedBase.isZero() || (vat / (reducedBase / Decimal(100))).round(0) == reducedRate;
      pair(bpokl.text(receipt ? (firstRate ? "dphsp" : "dphspm") : (firstRate ? "dphsv" : "dphsvm")), vat, upper);
    }
    if (const Decimal vat = poklad.number("dandphn"); !vat.isZero())
      pair(bpokl.text(receipt ? "dphspm" : "dphsvm"), vat, upper);
  }
  for (int r : {1, 2, 4, 5}) sheet.boldRow(r);
  sheet.select(1, 1);
  poklad.goTop();
  out.written = book.close();
  return out;
}

}  // namespace obr::cash

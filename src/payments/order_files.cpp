/*
 * Turns order rows into the text lines of several bank layouts: tagged MULTICASH and SWIFT,
 * fixed-width BEST, comma-separated lines and the semicolon euro line. `orderRow` copies a table
 * row into an `OrderRow`, and the layout functions build their lines in memory from such rows,
 * leaving the writing to the caller. A layout that must be refused comes back with `error` set and
 * no lines. Amounts and totals come from the digits of `pcst`, counted in hundredths, except in
 * SWIFT, which uses the decimal `castka`.
 */
#include "payments/order_files.h"

#include <cctype>
#include <cstdio>

#include "payments/bank_files.h"
#include "runtime/collation.h"
#include "runtime/text.h"

namespace obr::payments {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The hundredths of `pcst`: its digits, blanks and anything after them left out.
long long hundredths(std::string_view s) {
  s = text::trimLeft(s);
  long long n = 0;
  for (char c : s) {
    // Reading stops at the first non-digit: "1250 " gives 1250, "12.50" gives 12, and an empty
    // text or a leading minus gives 0.
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Exactly `width` characters: cut or padded with blanks.
std::string fixed(std::string_view s, std::size_t width) { return text::padRight(text::left(s, width), width); }
std::string blanks(std::size_t n) { return std::string(n, ' '); }

std::string yymmdd(Date d) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", d.year() % 100, d.month(), d.day());
  return buf;
}
std::string yyyymmdd(Date d) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
  return buf;
}
std::string ddmmyyyy(Date d) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%02d%02d%04d", d.day(), d.month(), d.year());
  return buf;
}

// A character of a text replaced by a blank (a separator of the layout).
std::string without(std::string_view s, char c) {
  std::string out = recordText(s);
  for (char& x : out)
    if (x == c) x = ' ';
  return out;
}

// The lines of a work cursor of one text column: cut at its width.
void add(OrderLines& f, std::size_t width, const std::string& line) {
  // Control characters become blanks before the cut, so a line break inside a name cannot start a
  // new line of the file.
  f.lines.push_back(text::left(recordText(line), width));
}

// Shared by the MULTICASH and SWIFT lines; the width includes the tag, so "DI:" leaves 67
// characters for the name.
inline constexpr std::size_t kTaggedWidth = 70;
// In hundredths, so the largest total accepted is 9,999,999,999, that is 99,999,999.99.
inline constexpr long long kTrailerLimit = 10'000'000'000LL;

std::string trailerCount(std::size_t n) { return zeroPadded(std::to_string(n), 9); }

// Closes a MULTICASH file with the item count and the sum: two rows of 150000 and 2550 give
// "S1:000000002 152550". Too large a sum empties the lines already built, so no partial file can
// be taken for a complete one. The callers ignore the result because `f` itself carries the error.
bool addTrailer(OrderLines& f, std::size_t items, long long total) {
  if (total >= kTrailerLimit) {
    f.lines.clear();
    f.error = "Součet příkazů je příliš velký pro soubor banky, soubor nelze vytvořit.";
    return false;
  }
  add(f, kTaggedWidth, "S1:" + trailerCount(items) + " " + std::to_string(total));
  add(f, kTaggedWidth, "S3:000000000 000");
  return true;
}

// The two halves of the long name are joined without a blank, while the street, postcode and town
// are each set off by one.
std::string partyName(const OrderingParty& p) {
  if (!p.fullAddress) return trimmed(p.qfirma);
  return trimmed(p.qfirma1) + trimmed(p.qfirma2) + " " + trimmed(p.qulice) + " " + trimmed(p.qpsc) + " " +
         trimmed(p.qobec);
}

}  // namespace

// Texts are taken as the table gives them; trimming, padding and cutting are left to each layout,
// since the fixed-width ones treat the same field differently from the tagged ones.
OrderRow orderRow(const db::Table& o) {
  OrderRow r;
  r.pivlbank = o.text("pivlbank");
  r.ppredu = o.text("ppredu");
  r.pciuc = o.text("pciuc");
  r.ppredpu = o.text("ppredpu");
  r.puc = o.text("puc");
  r.pindbank = o.text("pindbank");
  r.pcst = o.text("pcst");
  r.pvar = o.text("pvar");
  r.pcon = o.text("pcon");
  r.ppspec = o.text("ppspec");
  r.vars = o.text("vars");
  r.nazev = o.text("nazev");
  r.doduc = o.text("doduc");
  r.piban = o.text("piban");
  r.pbic = o.text("pbic");
  r.pdats = o.text("pdats");
  r.castka = o.number("castka");
  return r;
}

// Matches by the beginning of the text: an empty symbol, "308" or "0308" gives "0308", and "8"
// gives "0008". Anything else passes trimmed but unpadded, so "558" stays "558".
std::string multicashConstant(std::string_view pcon) {
  const std::string k = trimmed(pcon);
  if (k.starts_with("308") || k.starts_with("0308") || k.empty()) return "0308";
  if (k.starts_with("8")) return "0008";
  return k;
}

// ---- MULTICASH ------------------------------------------------------------------------

OrderLines multicashCrownFile(const std::vector<OrderRow>& rows, const OrderingParty& party, Date due) {
  OrderLines f;
  const std::string date = yymmdd(due);
  long long total = 0;
  auto line = [&f](const std::string& s) { add(f, kTaggedWidth, s); };
  for (const OrderRow& r : rows) {
    const std::string bank = trimmed(r.pivlbank);
    // Bank 8040 takes a different set of tags: "AD" and "ZD" are left out and an empty "AV" closes
    // the item.
    const bool b8040 = bank == "8040";
    line("HD:11 " + date + " " + bank + " 1 " + trimmed(r.pindbank));
    line("KC:" + trimmed(r.pcst) + " 000000 CZK");
    line("UD:" + trimmed(r.ppredu) + " " + trimmed(r.pciuc));
    if (!b8040) line("AD:0");
    line("DI:" + partyName(party));
    line("UK:" + trimmed(r.ppredpu) + " " + trimmed(r.puc));
    line("AK:" + trimmed(r.ppspec));
    line("KI:" + Q_WINXASC(trimmed(r.nazev)));
    line("EC:" + multicashConstant(r.pcon));
    if (!b8040) line("ZD:" + trimmed(r.pvar));
    line("ZK:" + trimmed(r.pvar));
    if (b8040) line("AV:");
    total += hundredths(r.pcst);
  }
  addTrailer(f, rows.size(), total);
  return f;
}

OrderLines multicashEuroFile(const std::vector<OrderRow>& rows, std::string_view firm, Date due) {
  OrderLines f;
  const std::string date = yymmdd(due);
  long long total = 0;
  // Numbers the items from 1 in the "HD" line, where the crown layout writes a constant 1.
  std::size_t item = 0;
  auto line = [&f](const std::string& s) { add(f, kTaggedWidth, s); };
  for (const OrderRow& r : rows) {
    ++item;
    const std::string spec = trimmed(r.ppspec);
    line("HD:11 " + date + " " + trimmed(r.pivlbank) + " " + std::to_string(item) + " " + trimmed(r.pindbank));
    line("KC:" + trimmed(r.pcst) + " 000000 EUR");
    line("UD:" + trimmed(r.ppredu) + " " + trimmed(r.pciuc));
    line("DI:" + Q_WINXASC(trimmed(firm)));
    line("UK:" + trimmed(r.ppredpu) + " " + trimmed(r.puc));
    // An empty specific symbol is written as "0" here; the crown layout leaves the tag empty.
    line("AK:" + (spec.empty() ? std::string("0") : spec));
    line("KI:" + Q_WINXASC(trimmed(r.nazev)));
    line("EC:" + multicashConstant(r.pcon));
    line("ZK:" + trimmed(r.pvar));
    line("AV:0");
    total += hundredths(r.pcst);
  }
  addTrailer(f, rows.size(), total);
  return f;
}

// ---- SWIFT ------------------------------------------------------------------------------

OrderLines swiftFile(const std::vector<OrderRow>& rows, std::string_view firm, std::string_view bic,
                     std::string_view fileName) {
  OrderLines f;
  // A brace in a text would close a block of the message.
  auto t = [](std::string_view s) { return without(without(trimmed(s), '{'), '}'); };
  auto line = [&f](const std::string& s) { add(f, kTaggedWidth, s); };
  Decimal total;
  // Summed in a pass of its own because the total stands in the heading, ahead of the first
  // message.
  for (const OrderRow& r : rows) total += r.castka;
  line(":01:");
  line(":02:" + total.format(2, false));
  line(":03:" + zeroPadded(std::to_string(rows.size()), 5));
  line(":04:" + t(bic));
  line(":05:" + t(firm));
  line(":07:" + t(fileName));
  std::size_t i = 0;
  for (const OrderRow& r : rows) {
    ++i;
    // The end mark "-}$" of a message is put before the heading of the next one, so the first
    // message has none before it and the last is closed by the "-}" after the loop. The parts
    // around the BIC take 49 characters, which keeps the line within 70 for a BIC of 8 or 11.
    line(std::string(i > 1 ? "-}$" : "") + "{1:F01" + fixed(r.pivlbank, 4) + "XXXXAXXX0001" +
         zeroPadded(std::to_string(i), 6) + "}{2:I100" + t(r.pbic) + "AXXXN1}{4:");
    line(":20:" + blanks(15) + ".");
    line(":32A:" + t(r.pdats) + "EUR" + r.castka.format(2, false));
    line(":50:" + Q_WINXASC(t(firm)));
    line(":52D:000000" + t(r.pciuc));
    line("000000" + t(r.pciuc));
    line("EUR EUR");
    line("110 SK SK");
    line(":57A:" + t(r.pbic));
    line(":57D:STATN POKL");
    line("NAZOV BANKY 2");
    line("STATNA");
    line("BRATISLAVA");
    line(":59:/" + t(r.doduc));
    line(Q_WINXASC(t(r.nazev)));
    line(":70:KS" + multicashConstant(r.pcon) + " VS" + t(r.pvar));
    line(":71A:BN1");
    line(":72:01 00 00 00");
    line("");
    line("");
  }
  line("-}");
  return f;
}

// ---- BEST -------------------------------------------------------------------------------

OrderLines bestFile(const std::vector<OrderRow>& rows, std::string_view firm, std::string_view currency, Date due,
                    std::string_view kodpor) {
  OrderLines f;
  // Both refusals come before the first record, so `lines` is still empty when `error` is set.
  if (rows.size() > kBestMaxItems) {
    f.error = "Soubor BEST pojme nejvýše " + std::to_string(kBestMaxItems) +
              " položek, příkaz jich má " + std::to_string(rows.size()) +
              ". Rozdělte jej, soubor nelze vytvořit.";
    return f;
  }
  const std::string number = zeroPadded(kodpor, 3);
  // `zeroPadded` leaves a longer text whole: "7" becomes "007", but "1000" keeps four characters
  // and is caught here.
  if (number.size() > 3) {
    f.error = "Číslo souboru dne by přesáhlo 999, soubor nelze vytvořit.";
    return f;
  }
  const std::string date6 = yymmdd(due), date8 = yyyymmdd(due);
  auto record = [&f](const std::string& s) { f.lines.push_back(fixed(recordText(s), kBestRecord)); };
  record("HI" + blanks(9) + date6);
  long long total = 0;
  int item = 0;
  for (const OrderRow& r : rows) {
    ++item;
    char two[4];
    // The remainder keeps the number to two digits, which the column and the four-byte buffer both
    // rely on.
    std::snprintf(two, sizeof two, "%02d", item % 100);
    std::string s;
    // Fields have no separators, so a change of one width moves everything behind it. The amount,
    // for example, starts at character 33, and `pcst` must fit into 15. The pieces add up to 882
    // characters before `record` brings them to `kBestRecord`.
    s += fixed("02", 8);
    // File number 7 and item 12 give "00712".
    s += number + two;
    s += date8;
    s += date8;
    s += "EUR";
    s += zeroPadded(r.pcst, 15);
    s += fixed("SHA", 28);
    s += fixed("1", 2);
    s += fixed("210", 23);
    s += blanks(20);
    s += fixed(r.pivlbank, 4);
    // Prefix "19" and account "123456" give "0000190000123456".
    s += fixed(zeroPadded(r.ppredu, 6) + zeroPadded(r.pciuc, 10), 16);
    s += fixed(trimmed(currency), 108);
    s += fixed(text::left(r.pbic, 11), 175);
    s += fixed(firm, 35) + fixed("INVOICE NO. " + fixed(r.vars, 10), 35) + blanks(35 + 35 + 1);
    s += fixed(r.piban, 34);
    s += fixed(text::left(r.nazev, 30), 35) + blanks(105);
    s += fixed(".", 144);
    record(s);
    total += hundredths(r.pcst);
  }
  record("TI" + blanks(9) + date6 + zeroPadded(std::to_string(rows.size()), 6) +
         zeroPadded(std::to_string(total), 18));
  return f;
}

// ---- comma-separated (0400) ------------------------------------------------------------

OrderLines csvFile(const std::vector<OrderRow>& rows) {
  OrderLines f;
  constexpr std::size_t kWidth = 200;
  // A quote inside a value would end the field early, so it becomes a blank.
  auto quoted = [](std::string_view s) { return "\"" + without(s, '"') + "\""; };
  auto number = [](std::size_t n) { return zeroPadded(std::to_string(n), 3); };
  Decimal total;
  std::size_t n = 0;
  for (const OrderRow& r : rows) {
    ++n;
    // Padding to six characters keeps the `substr` calls below in range even when `pdats` is
    // empty. "250307" is written as "07032025".
    const std::string d = fixed(trimmed(r.pdats), 6);  // YYMMDD
    const Decimal amount = Decimal(hundredths(r.pcst)) / Decimal(100);
    total += amount;
    add(f, kWidth,
        "1," + quoted(number(n)) + "," + quoted(trimmed(r.ppredu) + trimmed(r.pciuc)) + "," + quoted("") + "," +
            quoted(d.substr(4, 2) + d.substr(2, 2) + "20" + d.substr(0, 2)) + "," + amount.format(2, false) + "," +
            quoted(trimmed(r.ppredpu)) + "," + quoted(trimmed(r.puc)) + "," + quoted(fixed(r.pindbank, 4)) + "," +
            quoted(trimmed(r.pvar)) + "," + quoted(trimmed(r.pcon)) + "," + quoted(trimmed(r.ppspec)) + "," +
            quoted("test"));
  }
  // The closing line continues the numbering: after three rows it is "004", and with no rows
  // "001".
  add(f, kWidth, "9," + quoted(number(n + 1)) + "," + total.format(2, false));
  return f;
}

// The attempt number lets a caller ask for another name when one is unsuitable: "platby" with
// attempt 2 gives "platby2.txt".
std::string csvFileName(std::string_view entered, int attempt) {
  return text::left(trimmed(entered), 24) + std::to_string(attempt) + ".txt";
}

// ---- the euro line of bank 0800 --------------------------------------------------------

std::string euroLine(const OrderRow& r, Date due) {
  // The line has no quoting: a ";" in a value would shift the fields behind it.
  auto v = [](std::string_view s) { return without(trimmed(s), ';'); };
  const std::string doduc = trimmed(r.doduc);
  // A leading digit marks a domestic account number. Otherwise the first two characters of `doduc`
  // are taken as the country, and `piban` replaces the padded prefix and account in field 22.
  const bool domestic = !doduc.empty() && std::isdigit(static_cast<unsigned char>(doduc[0]));
  // One element more than needed, so that the indexes equal the field numbers; element 0 is never
  // written out.
  std::vector<std::string> fields(42);  // 1 to 41
  fields[1] = zeroPadded(r.ppredu, 6) + zeroPadded(r.pciuc, 10);
  fields[6] = "0";
  fields[8] = std::to_string(hundredths(r.pcst));
  fields[11] = "EUR";
  fields[12] = ddmmyyyy(due);
  fields[13] = "0";
  fields[14] = "120";
  fields[16] = "4";
  fields[17] = "2";
  fields[18] = domestic ? std::string("CZ") : v(text::left(doduc, 2));
  fields[19] = "0";
  fields[22] = domestic ? zeroPadded(r.ppredpu, 6) + zeroPadded(r.puc, 10) : v(r.piban);
  fields[23] = v(r.nazev);
  fields[31] = v(r.pbic);
  fields[35] = trimmed(r.pvar).empty() ? std::string("UCELUHRADY") : v(r.pvar);
  // Four columns of 250 characters: fields 1 to 9, 10 to 25, 26 to 32, 33 to 41.
  const int ends[] = {9, 25, 32, 41};
  std::string line;
  int field = 1;
  for (int end : ends) {
    std::string column;
    // `field` runs on from one column to the next. Empty fields still add their ";", because the
    // position alone tells the reader which field it is.
    for (; field <= end; ++field) column += v(fields[field]) + ";";
    // Each column is cut and trimmed by itself, so an overlong one loses its own end without
    // pushing out the columns after it.
    line += trimmed(text::left(column, 250));
  }
  return line;
}

// The folder is put before the name as it is, so it must bring its own separator: "BANKA\" and
// "12" give "BANKA\KBPRO12.KPC".
std::string euroFileName(std::string_view folder, std::string_view kodpor) {
  return trimmed(folder) + "KBPRO" + trimmed(kodpor) + ".KPC";
}

}  // namespace obr::payments

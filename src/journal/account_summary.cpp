/*
 * Scans the chart for the first account that starts with the trimmed code, filling a line prepared
 * beforehand, so a blank or unmatched code returns it with the account alone.
 */
#include "journal/account_summary.h"

#include "runtime/text.h"

namespace obr::journal {

SummaryLine summaryLine(db::Table& rozvrh, std::string_view account) {
  SummaryLine line{std::string(account), {}, Decimal()};
  const std::string_view code = text::trim(account);
  if (code.empty()) return line;
  const int ucet = rozvrh.field("ucet");
  for (rozvrh.goTop(); !rozvrh.eof(); rozvrh.skip(1)) {
    if (!rozvrh.get(ucet).text().starts_with(code)) continue;
    line.name = text::left(text::trimRight(rozvrh.text("nazev")), 20);
    line.balance = rozvrh.get("pzustatek").number();
    break;
  }
  return line;
}

}  // namespace obr::journal

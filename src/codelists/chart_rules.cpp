/*
 * Holds the chart's rules as small functions without state of their own. Most turn text or a right
 * into an answer; applyKind() alone writes to the table, and mayWriteRow() reads only its
 * position.
 */
#include "codelists/chart_rules.h"

#include "runtime/text.h"

namespace obr::codelists {

KindEntry kindEntry(std::string_view chosen) {
  struct Row {
    std::string_view chosen, druh, vyslrozv, stranazu;
  };
  static constexpr Row kTable[] = {
      {"N", "N", "D", "M"}, {"V", "V", "D", "D"}, {"A", "A", "R", "M"},
      {"P", "P", "R", "D"}, {"2", "N", "V", "M"}, {"1", "V", "V", "D"},
  };
  const std::string_view code = text::trim(chosen);
  // Blanks around the code are ignored in the comparison: " 2 " gives N, V, M. An unlisted value
  // goes back untrimmed.
  for (const Row& r : kTable)
    if (code == r.chosen) return {std::string(r.druh), std::string(r.vyslrozv), std::string(r.stranazu)};
  return {std::string(chosen), std::nullopt, std::nullopt};
}

void applyKind(db::Table& rozvrh, std::string_view chosen) {
  const KindEntry e = kindEntry(chosen);
  rozvrh.set("druh", e.druh);
  // An unset mark or side is skipped, so the row keeps the value it had.
  if (e.vyslrozv) rozvrh.set("vyslrozv", *e.vyslrozv);
  if (e.stranazu) rozvrh.set("stranazu", *e.stranazu);
}

bool kindAccepted(std::string_view druh, std::string_view ucet, bool blankForClass7) {
  const std::string_view kind = text::trim(druh);
  // The length test comes first because the search looks at one character only: "NV" would
  // otherwise pass by its N.
  if (kind.size() == 1 && std::string_view("NVAP12").find(kind.front()) != std::string_view::npos) return true;
  if (!kind.empty() || !blankForClass7) return false;
  const std::string_view account = text::trimLeft(ucet);
  return !account.empty() && account.front() == '7';
}

std::string taxMark(std::string_view vyslrozv) { return text::trim(vyslrozv) == "D" ? "ANO" : ""; }

std::string deleteQuestion(std::string_view account) {
  return "Opravdu zrušit účet:" + std::string(text::trim(account)) + " ?";
}

std::string entryMask(AccountMask mask) { return mask == AccountMask::Page ? "###.######" : "000.000000"; }

std::string chartAccountFromEntry(std::string_view typed) {
  // Cut first, then trimmed: "311.10" padded to ten places becomes "311.10", while a lone point
  // among blanks ends as empty below.
  std::string account(text::trimRight(text::left(typed, kChartAccountWidth)));
  if (account.find_first_not_of(" .") == std::string::npos) return {};
  return account;
}

int rightNeeded(ChartChange change) { return change == ChartChange::Add ? kEntryRight : kFullRight; }

// Rights are ordered, so 3 also covers what needs 2.
bool allowed(ChartChange change, int right) { return right >= rightNeeded(change); }

bool mayWriteRow(const db::Table& rozvrh, int right) {
  if (rozvrh.eof()) return false;
  // A negative record number marks an appended row not yet stored: right 2 may write it, but not a
  // stored row.
  return allowed(rozvrh.recno() < 0 ? ChartChange::Add : ChartChange::Correct, right);
}

}  // namespace obr::codelists

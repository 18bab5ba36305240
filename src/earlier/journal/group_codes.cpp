/*
 * Carries the group's codes between three places: the chart row of an account, the shared values
 * and the journal row. The table kGroupCodes drives both the writing and the clearing, so those
 * two cannot drift apart, while the filling from the chart names its columns one by one. A value
 * of spaces counts as empty throughout, which is why clearing a code makes it ready to be filled
 * again.
 */
#include "earlier/journal/group_codes.h"

#include "data/open.h"
#include "journal/allocation.h"
#include "journal/customers.h"
#include "journal/validations.h"
#include "runtime/field_text.h"
#include "runtime/text.h"

namespace obr::earlier::journal {

namespace {

using obr::journal::Side;

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Fills the shared value from the chart's column when the chart has a value
// and the shared value is still empty.
void fillIfEmpty(SharedValues& v, const char* value, const db::Table& rozvrh, const char* column) {
  const std::string chart = trimmed(rozvrh.text(column));
  if (chart.empty() || !trimmed(v.text(value)).empty()) return;
  v.set(value, chart);
}

}  // namespace

std::string clearingAccount(Session& s, std::string_view kind) {
  db::Table& doklady = data::firmTable(s, "doklady");
  const int druh = doklady.field("druh");
  const std::string code = trimmed(kind);
  // A blank kind skips the search. A successful one leaves `doklady` on the kind's row, from which
  // `pucprac` is then read.
  if (!code.empty() && doklady.locate([&](const db::Row& r) { return text::trim(r.text(druh)) == code; })) {
    const std::string own = trimmed(doklady.text("pucprac"));
    if (!own.empty()) return own;
  }
  return data::customerNumber(s) == obr::journal::kCustomerDravoten ? "395.10" : obr::journal::kClearingAccount;
}

void writeGroupCodes(const SharedValues& v, db::Table& denik) {
  for (const GroupCode& c : kGroupCodes) setText(denik, c.journalField, v.text(c.value));
}

void clearGroupCodes(SharedValues& v) {
  // Blanks are written at full width: `qpc6` gets four spaces, `qgc27` three.
  for (const GroupCode& c : kGroupCodes) v.set(c.value, std::string(c.width, ' '));
  v.set("qdc8a", std::string(2, ' '));
  v.set("qdc8dala", std::string(2, ' '));
  v.set(kGroupDebit, std::string(kNoGroupAccount));
  v.set(kGroupCredit, std::string(kNoGroupAccount));
  v.set("Qzakazka", std::string(obr::journal::kJobWidth, ' '));
}

bool takeCodesFromChart(SharedValues& v, db::Table& rozvrh, std::string_view account, Side side) {
  const std::string a = trimmed(account);
  // The reads below depend on this call having left `rozvrh` on the account's row.
  if (!obr::journal::accountInChart(rozvrh, a)) return false;
  // Costs and revenues carry no group codes of their own.
  const bool profitAndLoss = a.starts_with('5') || a.starts_with('6');
  // True still means the account was found; `qsmd` keeps what it held before.
  if (side == Side::Debit && profitAndLoss) return true;
  v.set(side == Side::Debit ? kGroupDebit : kGroupCredit, std::string(rozvrh.text("sa7")));
  if (profitAndLoss) return true;
  fillIfEmpty(v, "qpc6", rozvrh, "pc6");
  fillIfEmpty(v, "qare9", rozvrh, "are9");
  fillIfEmpty(v, "Qstre", rozvrh, "stredisko");
  fillIfEmpty(v, "qco16", rozvrh, "co16");
  fillIfEmpty(v, "qgc27", rozvrh, "gc27");
  fillIfEmpty(v, "qpgc28", rozvrh, "pgc28");
  if (side == Side::Debit)
    fillIfEmpty(v, "qdc8", rozvrh, "dc8");
  else
    fillIfEmpty(v, "qdc8dal", rozvrh, "dc8dal");
  return true;
}

}  // namespace obr::earlier::journal

#pragma once
// The unpaid received invoices a payment order is made from: the base
// filter of the payables list, the ageing of the debts, the due-date
// highlight, the release for payment, the search conditions, the balance of
// the bank accounts, the overview print's work table and the scanned copy.

#include <optional>
#include <string>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/report.h"
#include "runtime/session.h"
#include "runtime/shell_policy.h"

namespace obr::payments {

inline const std::string kNotReleased = "Faktura není uvolněna k platbě !";
inline const std::string kOverviewReport = "eikpriu";
inline const std::string kShowingScan = "Čekejte prosím, zobrazuji PDF !";
inline const std::string kSearching = "Čekej prosím počítám .... ";

// Unpaid (`datzapl` empty) and not yet wholly in payment orders (`pu` false).
void restrictToUnpaid(db::Table& dofa);

// The ageing of the debts over the rows the filter of `dofa` admits, as of a
// date; the current row stays.
struct PayablesAgeing {
  Decimal total;    // celkfa: every admitted invoice
  Decimal due;      // kednesku: not yet due
  Decimal upTo30;   // ke31
  Decimal upTo90;   // ke90
  Decimal upTo360;  // ke365
  Decimal over360;  // pres365
  Decimal owed;     // dluzi: the five above
};
PayablesAgeing payablesAgeing(db::Table& dofa, Date asOf);
// Into `celkfa`, `kednesku`, `ke31`, `ke90`, `ke365`, `pres365`, `dluzi`.
void publishAgeing(SharedValues& v, const PayablesAgeing& a);

// Whether a row due `due` is highlighted: due on or before the day
// `workdays` working days after today (no due date: always).
bool dueSoon(Date due, Date today, int workdays);

// Whether the current invoice may not be taken: the firm requires a release
// (`Quvolkplat`) and the invoice has none.
bool releaseMissing(const Session& s, const db::Table& dofa);
// Sets the release date to today, or clears it, and stores it at once; on
// failure the change is dropped and the reason returned.
std::optional<std::string> toggleRelease(Session& s, db::Table& dofa);

// The search conditions of the selection values (`qdrblok`, `qblok`,
// `qstredi`, `qdrdatum`, `datod`, `datdo`, `qciucd`, `qvars`, `qretez`,
// `qporci`, `qcastka`), each as a value bound into the condition, with the
// base filter; `bloky` is the block table positioned on the chosen block.
// It also sets `qblok`, `qnazblok`, `qciucdv`, `qvars` and `qretezv` as the
// conditions read them and clears the age buckets.
db::Predicate payablesSearch(Session& s, const db::Table& dofa, const db::Table* bloky);

// The balance of the bank accounts (chart accounts beginning with `qucet1`,
// "221") over the accounting period, from the chart's opening balances and
// the whole journal, and the date of the last such journal row.
struct BankBalance {
  Decimal amount;
  Date date;
};
BankBalance bankBalance(Session& s, db::Table& rozvrh, db::Table& denik);

// The overview print's work table "soubor" in the firm folder: the rows the
// filter of the invoice book admits (received or issued), by due date unless
// asked otherwise, with the computed columns as of `datdo`; its file name in
// the shared value `soubor`, the sum of `Celkem` in `qcelkem`. The table is
// selected; the caller closes it after the print.
enum class OverviewOrder { DueDate, Number, Subject, Total };
db::Table& overviewTable(Session& s, db::Table& dofa, OverviewOrder order = OverviewOrder::DueDate);
void addPaymentReports(report::ReportRegistry& registry);

// Whether the scanned copy of the current invoice may be shown: nothing
// when the firm keeps no scans (`Qfppdf`) or the invoice has none; else the
// decision of the open policy for a path read from a table (inside the firm
// folder or its PDFJPG folder, a PDF or a picture, an existing file).
std::optional<shell::OpenDecision> scannedCopy(const Session& s, const db::Table& dofa);

}  // namespace obr::payments

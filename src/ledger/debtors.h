#pragma once
// Debtors by due date: the unpaid issued invoices (and cash documents)
// whose due date lies in a range, by partner, in three layouts: a row an
// invoice (the detail), a row a partner number (the print summary) and a
// row a partner name (the export summary). The partners found in the
// address book come first, by name as the partner ledger orders names
// (name_order.h); then the unassigned part, one row a partner number, for
// the debts without a partner (numbers below 1) and for those whose partner
// the address book lacks, so that every layout sums to all the money owed
// in the range.
//
// The rows go into the work table `vypis` of the layout's fields, which the
// caller closes (and so erases) after its print, export or view.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/decimal.h"

namespace obr::ledger {

enum class DebtorsLayout { Detail, PrintSummary, ExportSummary };

// The name an unassigned row carries, as stored.
inline const std::string kUnassignedDebtor = "ţNEROZLIŠENO";
// The installation whose print summary keeps only the contract partners.
inline constexpr int kDebtorsLomdar = 91;

// An invoice of the issued book that is unpaid and due in the range.
struct Debt {
  long long dodal = 0;
  std::string vars;
  Date datspl;
  Decimal total;   // every base and every VAT
  Decimal jizuhr;  // paid so far
};

struct DebtorPartner {
  long long dodavatel = 0;
  std::string ico, firma, obec, oblast;
};

struct DebtorRow {
  std::string ico, firma, obec, vars;
  Date datspl;
  Decimal celkem, paid;
  long long dodal = 0;
  std::string oblast;
};

// The debts of `odfa` (its visible rows) with no payment date and a due date
// from `from` to `to`, both inclusive; the table's row is put back.
std::vector<Debt> readDebts(db::Table& odfa, Date from, Date to);
// The address book's partners (its visible rows).
std::vector<DebtorPartner> readDebtorPartners(db::Table& adresys);

// The rows of `layout`; `today` dates the unassigned rows.
std::vector<DebtorRow> debtorRows(DebtorsLayout layout, const std::vector<Debt>& debts,
                                  const std::vector<DebtorPartner>& partners, Date today);

// The layout's fields of `vypis`: ICO, FIRMA, OBEC, VARS, DATSPL, CELKEM,
// then JIZUHR (detail, print summary) or UHRAZENO (export summary), DODAL,
// and OBLAST in the print summary.
std::vector<db::FieldDef> debtorsFields(DebtorsLayout layout);
// The rows into a new work table `vypis` in `dir` (one open under that
// alias is closed first), selected and on its first row.
db::Table& writeDebtorsTable(db::Workspace& ws, const std::filesystem::path& dir, DebtorsLayout layout,
                             const std::vector<DebtorRow>& rows);

// The print summary's rows at `lomdar`: the partners whose area begins with
// "SMLUVNI", without regard to case.
bool contractPartner(const db::Row& r);

}  // namespace obr::ledger

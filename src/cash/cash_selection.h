#pragma once
// The conditions of the cash book's conditions dialog and the data of its
// prints. A condition is a predicate over `POKLAD` rows with its values
// bound when it is made, never a filter text.
//
// The prints read work tables that the dialog fills here (each under a
// unique name in the firm folder, erased after its print) and the totals in
// shared values:
//   vouchers         one row per document (kind and number), `celkem1` the
//                    document's total, `slovy2` it in words
//   by accounts      one row per entry, ordered by the counter-account `madat`
//   by items         one row per entry of the period, ordered by date
//   cumulated items  one row per document of the period, its amounts summed
// The two date-ordered prints also get the totals before the period.

#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/shared_values.h"

namespace obr::cash {

enum class DocumentKinds { Receipts = 1, Expenses = 2, Both = 3 };

struct CashConditions {
  std::string code;  // the register, qpozn
  bool currency = false;  // a foreign-currency register: amounts compare with celkemv
  Decimal numberFrom, numberTo;  // qporci1, qporci2
  Date from, to;                 // datod, datdo
  bool vatDate = false;          // qdrdatum 2: the VAT date `datum`, else `datvy`
  DocumentKinds kinds = DocumentKinds::Both;  // qvybvse
  Decimal amount;                             // qcastka
  std::string item, partner, cashier;         // qretez, Qkomu, Qpokladnik (trimmed)
  std::string centre;                         // qstredi (trimmed)
  std::string debit, credit;                  // qmd, qdal (trimmed; empty when they read as 0)
};
// The conditions as the shared values hold them; `currency` from the register.
CashConditions conditionsFrom(const SharedValues& v, bool currency);

enum class Period {
  Within,  // the chosen date from `from` to `to`
  Before,  // the chosen date before `from` (no row when `from` is empty)
};
// The rows that meet every condition, the date as `period` says.
db::Predicate selection(const db::Structure& poklad, const CashConditions& c, Period period = Period::Within);

// ---- the work tables -----------------------------------------------------------------

std::vector<db::FieldDef> voucherPrintFields(const db::Structure& poklad, DocumentKinds kinds);
std::vector<db::FieldDef> accountPrintFields(const db::Structure& poklad);
std::vector<db::FieldDef> itemPrintFields(const db::Structure& poklad);
std::vector<db::FieldDef> cumulatedPrintFields(const db::Structure& poklad);

// Each fills `work` (of its fields) from the rows of `poklad` in the
// selection, whatever `poklad` shows, and leaves `poklad` where it was.
// The number of rows written.
std::size_t fillVoucherPrint(db::Table& poklad, const CashConditions& c, db::Table& work);
std::size_t fillAccountPrint(db::Table& poklad, const CashConditions& c, db::Table& work);
std::size_t fillItemPrint(db::Table& poklad, const CashConditions& c, db::Table& work);
std::size_t fillCumulatedPrint(db::Table& poklad, const CashConditions& c, db::Table& work);

// The totals before the period of the print by items (`cumulated` false)
// or by cumulated items, into the shared values the templates read:
// `qcelkemc` and `qcelkem0` always, the bands (`qcelkem23`, `qdph23` ...)
// for a CZK register only, and without the second reduced band for the
// cumulated print.
void setTotalsBefore(db::Table& poklad, const CashConditions& c, bool cumulated, SharedValues& v);
// `qcelkemp` and `qcelkemv`: the receipts and expenses of a filled work table.
void setWorkTableTotals(db::Table& work, SharedValues& v);

}  // namespace obr::cash

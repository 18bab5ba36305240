#pragma once
// The carry-over checks: the invoices left unpaid at the end of the
// previous year (its own book, in the previous year's firm folder) against
// the invoices carried into this year's book (no VAT date, issued before
// the turn of the year), on the receivables (`odfa`) or payables (`dofa`).
//
//   old unpaid       every base and VAT amount less `jizuhr`
//   add-back         this year's payments of a carried invoice (rows of its
//                    key crediting 311, payables debiting 321) undone on a
//                    copy: no payment date, `jizuhr` 0 when they pay the
//                    whole total, else `jizuhr` less their sum
//   new unpaid       the same sum as the old one, after the add-back
//   matching         by link key first, then by number and issue date
//   receivables      amounts to tenths (half away from zero) by key, the
//                    integer part of the rounded old amount against the
//                    new one by number and date
//   payables         integer parts (cut toward zero) by key, the exact
//                    amounts by number and date
//
// Nothing in either book changes: the add-back works on copies. The rows
// go into U2TXTCH after what it holds.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "checks/document_checks.h"
#include "checks/reconciliation.h"
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::checks {

// The previous year's firm folder (a folder text with its separator, as
// `QQcestas` keeps it) and the turn of the year.
struct PreviousYear {
  std::string folder;
  Date turn;
};
// From the installation root (whose last folder name ends in its year) and
// this firm's folder; nullopt when the root carries no year.
std::optional<PreviousYear> previousYearOf(std::string_view root, std::string_view firmFolder);

Decimal unpaidAtTurn(const BookRow& d);
// Old invoices: unpaid invoices of the previous year; on the receivables
// only those whose block occurs within `blocks` when that is given.
bool oldTaken(Settlement s, std::string_view blocks, const BookRow& d);
// Carried invoices: invoices of this year without a VAT date issued before the turn.
bool carriedTaken(Date turn, const BookRow& d);
// The add-back on the copies of the carried invoices.
void addBack(Settlement s, std::vector<BookRow>& carried, const std::vector<JournalRow>& journal);

struct CarryOverTotals {
  std::size_t old = 0;      // "Počet dokladů starých:"
  std::size_t carried = 0;  // "Počet dokladů převedených:"
  Decimal oldUnpaid, newUnpaid;
  Decimal difference() const { return oldUnpaid - newUnpaid; }
};

struct CarryOver {
  std::vector<Finding> rows;  // in the order they are written
  CarryOverTotals totals;
};
// The comparison over the old invoices and the carried ones (after the add-back).
CarryOver compareCarryOver(Settlement s, const std::vector<BookRow>& old, const std::vector<BookRow>& carried);
// The carried invoices, each followed by a difference row when no old
// invoice has its link key, nor its number and issue date.
std::vector<Finding> carriedWithoutCounterpart(Settlement s, const std::vector<BookRow>& old,
                                               const std::vector<BookRow>& carried);

inline const std::string kExtraCarried = "Doklad navíc v novém roce bez vazkli";

// The invoice sets of the last run, which the second function works on.
struct CarryOverSets {
  std::vector<BookRow> old, carried;
};
struct CarryOverRun {
  std::string error;  // empty when it ran
  CarryOver result;
  CarryOverSets sets;
};
// The check over the session's tables: the previous year's book read under
// its own alias (this year's stays open), this year's book, `denik`; sets
// `QQcestas` and appends to `u2txtch`. A missing year, folder or book is
// named in the error, nothing written.
CarryOverRun runCarryOver(Session& s, Settlement side);
// The second function: sets `Qucet`, empties the list and writes the rows.
void runCarriedWithoutCounterpart(Session& s, Settlement side, const CarryOverSets& sets);

// The previous year's book of the side standing in for this year's under
// the book's alias (shared, buffered, its tags), from `QQcestas`; this
// year's book is opened again, shared and buffered, by restore() or at the
// latest when this ends, also when opening the old one failed.
class PreviousBookInPlace {
 public:
  PreviousBookInPlace(Session& s, Settlement side);
  ~PreviousBookInPlace();
  PreviousBookInPlace(const PreviousBookInPlace&) = delete;
  PreviousBookInPlace& operator=(const PreviousBookInPlace&) = delete;

  // Empty when the old book stands in; otherwise why not.
  const std::string& error() const { return error_; }
  void restore();

 private:
  Session& s_;
  const char* alias_;
  bool restored_ = false;
  std::string error_;
};

}  // namespace obr::checks

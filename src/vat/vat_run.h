#pragma once
// The period computation `dph17p`: from the period the dialog left in the
// shared values it completes the partners' VAT ids in the invoice books,
// makes sure the period has its regular return record, builds the six VAT
// records lists, the return lines and the control-statement sections.
//
// Tables, by alias: the books `dofa` and `odfa`, the address book
// `adresys`, the blocks `bloky`, the return records `dph` (DPH11, opened
// afresh without buffering and left on the period's regular record), the
// return lines `dphzdp` (opened without buffering when the caller has not
// opened it). The books' filters are put back when the run ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/dialogs.h"
#include "runtime/session.h"
#include "vat/records_lists.h"
#include "vat/selection.h"

namespace obr::vat {

// Step 4: every row of `odfa`, then `dofa`, of any period without a VAT id
// takes its partner's: `dic` the id without its country prefix and `kstatu`
// the prefix, when the partner's `dico` begins with two letters; otherwise
// (no partner, no id, no country prefix) both are empty, a country left
// from an earlier id too. A row another user changed meanwhile keeps that user's
// values. Returns the number of rows completed.
std::size_t completeVatIds(Session& s);

// Commits the book's pending rows without overwriting what others stored: a
// row changed on disk since it was read is given up (reverted), the rest is
// written. Any other failure is shown and noted, and the changes reverted.
void storeKeepingOthers(Session& s, db::Table& book);

// Step 5: the record of `ucel` "Řádné" and `obdobi` the two-digit month of
// `datod` in DPH11 (alias `dph`, unbuffered); when there is none, one is
// appended from the header of the template (the first record) with every
// return value 0. The record is left current.
db::Table& regularReturnRecord(Session& s);

// The return-line grid `dphzdp` as the caller opened it; when it is not
// open, DPHZDP11 of the firm folder (made when missing) opened unbuffered.
db::Table& returnLinesTable(Session& s);

// The "please wait" note shown while a run works, taken away as it ends.
class WaitNote {
 public:
  explicit WaitNote(Session& s) : s_(s) { cekej(s, true); }
  ~WaitNote() { cekej(s_, false); }
  WaitNote(const WaitNote&) = delete;
  WaitNote& operator=(const WaitNote&) = delete;

 private:
  Session& s_;
};

// A book read whole by a run: its filter cleared for the run, the filter
// and the current row put back when the run ends.
class KeptBook {
 public:
  explicit KeptBook(db::Table& t);
  ~KeptBook();
  KeptBook(const KeptBook&) = delete;
  KeptBook& operator=(const KeptBook&) = delete;

 private:
  db::Table& t_;
  db::Predicate filter_;
  std::int64_t recno_;
};

// Both books read once, received then issued, each whole under the
// selection's conditions alone (KeptBook): every document of the period
// goes to the records lists of its book (`lists` in the order of
// kRecordsLists) and to `take`.
void readBooks(Session& s, const Selection& sel, const std::vector<std::unique_ptr<RecordsListWriter>>& lists,
               const std::function<void(Book, const VatDocument&)>& take);

// The lists stored and ordered; the domestic input's documents over the
// limit without an evidence number or a VAT id are warned of.
void finishLists(Session& s, const std::vector<std::unique_ptr<RecordsListWriter>>& lists);

inline const std::string kRegularReturn = "Řádné";
inline const std::string kSalesHeading = "Záznamní povinnost - vystup zahraniční zboží, služby mezinár.přeprava";

// The whole run, steps 1 to 10.
void dph17p(Session& s);

}  // namespace obr::vat

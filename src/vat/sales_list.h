#pragma once
// The EC sales list of the processed period: its computation from the
// issued-invoice book (the header record in `u2sh2dph`, the rows in
// `u2sh3dph` and in the shared array `Qshpole`), and what its form does
// with them without widgets: the period of the header, the save under a
// name, the template, and the slots of the printed pages.

#include <exception>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::vat {

inline constexpr int kSalesSlots = 80;

// The three sections of the list, read in this order.
struct SalesSection {
  const char* kind;  // dphrozli
  const char* code;  // kodpln
};
inline constexpr SalesSection kSalesSections[] = {{"410", "0"}, {"411", "3"}, {"427", "2"}};

// What a generation of the list takes: its sections, and whether the goods
// (code "0") are valued without the second reduced band.
struct SalesListOptions {
  std::vector<SalesSection> sections{std::begin(kSalesSections), std::end(kSalesSections)};
  bool goodsWithoutSecondBand = false;
};

inline const std::string kNoRegularReturn = "Vytvořte nejprve Přiznání k DPH";
inline const std::string kSalesTitle = "Dph hlášení";
inline const std::string kNewSalesList = "Chceš vytvořit nové souhrnné hlášení? ";
inline const std::string kOverwriteSalesList =
    "Souhrnné hlášení pro toto období již bylo vytvořeno chceš jej přepsat ? ";
inline const std::string kTooManyIds = "Velký počet DIČ, nelze zpracovat ";

// The program's answer to a table another user holds: true to try again.
using HeldTable = std::function<bool(const std::exception&, const std::string& alias, bool opening)>;

enum class SalesListOutcome {
  NoRegularReturn,  // "Vytvořte nejprve Přiznání k DPH": nothing changed
  Cancelled,        // Cancel at the first question, or No at the overwrite question: nothing changed
  Held,             // another user holds the rows and the user gave up: the header is written, no rows
  Computed,         // the header written, the rows replaced
};

// Runs the computation over `datod`..`datdo`. A return prepared and left
// pending is offered for saving first; `dph` is then open unbuffered on the
// period's regular return, `u2sh2dph` on its template (its first record),
// `u2sh3dph` open for this session alone with the new rows, and `Qshpole`
// holds them. Messages about single documents wait for a key or a click
// (DialogService::notice).
SalesListOutcome computeSalesList(Session& s, const HeldTable& held = {}, const SalesListOptions& options = {});

// ---- the form ---------------------------------------------------------------------

// The period on page 1: one month gives "měsíc", the two-digit month of the
// end and `mesic` of the header without its leading zero ("3"); a longer
// period "čtvrtletí", the quarter of its end, `mesic` blank and `ctvtleti`
// the quarter. The header is written at once.
struct SalesPeriod {
  std::string label, number;
};
SalesPeriod showSalesPeriod(Date from, Date to, db::Table* header);

enum class SalesSave {
  Unchanged,       // the name as it was: nothing asked or stored
  SavedAs,         // a new header of the name
  Overwritten,     // the period's header of that name replaced
  NotOverwritten,  // the user kept it
  NotSaved,        // No, Cancel, or a name beginning with "VZOR"
};
inline const std::string kOverwriteSalesHeader = "Přiznání k DPH pro toto období již bylo vytvořeno chceš jej přepsat ? ";
inline const std::string kOverwriteSalesHeaderTitle = "Dph záznamní povinost";
std::string salesSaveQuestion(const std::string& name);
// The header (the current record of `u2sh2dph`) saved under the trimmed name;
// the table is left on the record saved, or where it was.
SalesSave saveSalesListAs(Session& s, const std::string& typed);

// "Zápis do šablony": the filer from the return record, the signatory from
// the header and the period shown written into the template record.
bool saveSalesTemplate(Session& s, const std::string& period);

// The slots of a printed page: slots `first` to `first` + 19 cleared, then
// filled from the rows (all of them from the first row, or from the row
// numbered `fromRow` on), twenty at most; the total of those slots.
Decimal fillSalesSlots(Session& s, db::Table& rows, int first, int fromRow = 0);
// Whether the rows hold one numbered `cisrad`.
bool hasSalesRow(db::Table& rows, int cisrad);
// Every slot cleared to its own number, blanks and zeros.
void clearSalesSlots(SharedValues& v);

}  // namespace obr::vat

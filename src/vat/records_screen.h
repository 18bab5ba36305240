#pragma once
// What the VAT records screen does with its tables, without widgets: the
// return records opened for the screen, the period's regular return
// prepared from the template and the return lines, the band totals of the
// list a tab shows, the export copy of a list, and what becomes of a
// prepared return that no form has stored.

#include <string>
#include <utility>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::vat {

// "03" for a period starting in March.
std::string periodMonth(Date from);

// The period fields of a return: one month gives `mesic` its number ("3")
// and a blank `ctvrtleti`; a longer period the quarter of its end and a
// blank `mesic`.
struct ReturnPeriod {
  std::string obdobi, mesic, ctvrtleti, rok;
};
ReturnPeriod returnPeriod(Date from, Date to);

// Closes any open return table and opens DPH11 anew, shared and buffered,
// as `dph` (created empty when missing).
db::Table& openReturnsBuffered(Session& s);

// Makes the first undeleted record in record order current, whatever filter
// the table has; false when there is none.
bool goTemplate(db::Table& dph);

// Every field of the current record but the system ones, to fill another
// record with.
std::vector<std::pair<int, db::Value>> recordValues(const db::Table& t);

// Moves to the period's regular return ("Řádné" compared trimmed, whole).
bool findRegularReturn(db::Table& dph, const std::string& month);

// Fills the current record of `dph` (appending one when `append`) from the
// template, the period of `datod`..`datdo`, today's date and the return
// lines of `dphzdp`. Stores nothing.
void prepareRegularReturn(Session& s, bool append);

// Restricts `dph` to the records of the period's month, for the chooser.
void restrictToPeriod(db::Table& dph, const std::string& month);

// A return prepared and left pending (no form stored it) is offered with
// "Chceš uložit změny ? " before the return table is left: by the records
// screen's end and before the EC sales list reopens the table. Below the
// data-entry right it is dropped without asking. Nothing when `dph` is not
// open or holds no changes.
void offerPendingReturn(Session& s);

// The band totals of the rows a list shows (`prepocti`), as the summary's
// shared values qzaklad1..3, qzakladn, qdph2, qdph3 and qdphn.
struct BandTotals {
  Decimal exempt, reducedBase, reducedTax, basicBase, basicTax, secondBase, secondTax;
  void publish(SharedValues& v) const;
  static BandTotals fromValues(const SharedValues& v);
};
BandTotals sumShownRows(db::Table& list);

// The summary popup's figures from the totals and the rates.
struct SummaryRow {
  Decimal base, tax, total;
};
struct Summary {
  Decimal exempt;
  SummaryRow reduced, basic, second, totals;
  bool secondShown = true;  // qsazban is not 99
};
Summary summaryOf(const BandTotals& t, const Decimal& secondRate);

// The export copy of a list: the cursor `c0` with the eighteen columns of
// every list (empty where the list lacks the field), from all its rows
// whatever restriction it shows; the list's filter and row are as before.
inline constexpr int kExportColumns = 18;
db::Table& exportCopy(Session& s, db::Table& list);

}  // namespace obr::vat

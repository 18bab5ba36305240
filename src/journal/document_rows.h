#pragma once
// What the views of one document's journal rows do to the journal and the
// shared values, apart from their widgets: which rows a view shows (by the
// link key `vazkli`, or by document kind and number), the total of those
// rows, the place the journal is brought back to when the main view
// closes, the values handed to the entry forms, the rows the views add,
// delete, link and unlink, and the search of the data checks' view.
//
// Every function works on the journal table it is given and stores through
// the retrying save of the selected table (TUPDATE), so it selects the
// journal before it stores; a store that fails is reported there and the
// function says so in its result.
//
// A blank link key belongs to no document: the rows typed into the journal
// by hand carry one, so a view opened with a blank key shows no rows and
// never deletes or totals the hand-made postings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"

namespace obr::journal {

// ---- captions ---------------------------------------------------------------

// "Zápisy v deníku související s fakturou " + the number (whole, without
// leading blanks) + ", " + the trimmed subject.
std::string invoiceRowsCaption(long long number, std::string_view subject);
// "Zápisy v deníku související s dokladem " + the kind and the number,
// each without its blanks, a blank between them (so "FDZ1 12" never reads
// as one word).
std::string documentRowsCaption(std::string_view kind, std::string_view number);
// What the cover sheet (journal_reports.h) names as its document: the number and the trimmed
// subject ("12, Nákup materiálu"), or the trimmed kind and number ("FD 12").
std::string invoiceCoverTitle(long long number, std::string_view subject);
std::string documentCoverTitle(std::string_view kind, std::string_view number);

// ---- which rows -------------------------------------------------------------

// The rows whose link key is `key` (compared as the field stores it); a
// blank key keeps no row.
db::Predicate linkKeyFilter(const db::Structure& s, std::string_view key);
// The key range of `key` in the journal's link-key order `vazkli`.
db::KeyRange linkKeyRange(const db::Table& denik, std::string_view key);

// The total of `castka` over the rows the journal shows now (filter, key
// range, deleted rows hidden); the journal stays on its row.
Decimal shownTotal(db::Table& denik);
// The same total put into `qcastkazb`, which the views display.
Decimal updateShownTotal(Session& s, db::Table& denik);

// Where the journal stood before the main view took it over.
struct JournalPlace {
  std::string order;
  std::int64_t recno = 0;
  bool atEnd = false;  // the journal had no row at all
};

// Opening of the main view: the journal selected, without filter and key
// range, on its last row when it was past the end (first when before the
// start); that place remembered; `Qvazkli` = key; the journal in link-key
// order, limited to the key and on its first row; `qcastkazb` = the total.
JournalPlace openLinkedRows(Session& s, db::Table& denik, std::string_view key);
// Closing of the main view: the journal selected, without key range and
// filter, in the remembered order and on the remembered row. A row deleted
// meanwhile is left for the one after it (the last when none follows).
void closeLinkedRows(Session& s, db::Table& denik, const JournalPlace& place);

// The views that select their rows by a filter on the link key: the
// journal selected, filtered to the key and on its first row.
void filterLinkedRows(Session& s, db::Table& denik, std::string_view key);

// ---- handing rows to the entry forms ----------------------------------------

// Keeps the panel values of the entry form (zdatum ... zblok) only while
// the form runs: what they held before is put back when this goes.
class PanelValuesScope {
 public:
  explicit PanelValuesScope(SharedValues& v);
  ~PanelValuesScope();
  PanelValuesScope(const PanelValuesScope&) = delete;
  PanelValuesScope& operator=(const PanelValuesScope&) = delete;

 private:
  SharedValues& v_;
  std::vector<std::pair<std::string, std::optional<Value>>> saved_;
};

// What a correction hands over besides `Qpridej` false, zdatum, `Qdruhdok`,
// zcisdokl, zucel, zcastka, `Qmd`, `Qdal` and zstredisko of the current row.
struct CorrectionValues {
  bool number = false;         // `Qcisdokl` too
  bool documentKind = false;   // `Qdruhdokl` too
  bool machineNumber = false;  // `Qcstroje` at the installation dravoten (where the form writes it)
};
void prepareViewCorrect(Session& s, const db::Table& denik, CorrectionValues what);

// A row a view appended for the entry form.
struct AddedRow {
  std::int64_t source = 0;  // the row it was copied from; 0 with no current row
  std::int64_t recno = 0;   // the new row (negative while pending)
  bool stored = false;      // stored before the form opens
};

// "Přidat" of the main view: `Qpridej` true; the current row (a blank one
// with no current row) taken: a new row with the link key `Qvazkli`, its
// block, kind, number, centre, date, variable symbol and text, the login
// `QLOGINJM` and the time of the change, at the installation ivb also its
// job; `Qdruhdok`, `Qmd`, `Qdal` and `Qstre` the taken kind, accounts and
// centre, the panel values the taken row, no machine number; then every
// pending change of the journal stored. Nothing when the store failed
// (the row is then gone).
std::optional<AddedRow> addLinkedRow(Session& s, db::Table& denik);
// After the entry form closed without saving the row that addLinkedRow
// stored: when it still has a zero amount and no accounts it is deleted,
// and the journal goes back to the row it was copied from (the first row
// shown when that is gone). True when it deleted the row.
bool dropUnsavedRow(Session& s, db::Table& denik, const AddedRow& added);

// "Přidat" of the views that open the journal entry form u2dezap2: the
// values the journal screen hands over for an add (journal_rules.h
// prepareAdd) and a pending new row with the link key.
AddedRow addRegisterRow(Session& s, db::Table& denik, std::string_view key);
// "Přidat" of the data checks' view (entry form u2dezapf): `Qpridej` true,
// the panel values from the current row, no kind, accounts or machine
// number proposed, the current row's centre; a pending new row with the
// link key, the login and the time.
AddedRow addViewRow(Session& s, db::Table& denik, std::string_view key);

// ---- deleting, linking --------------------------------------------------------

// Deletes the current row without asking and stores the journal; the
// journal moves on to the next row shown, or the last one. False with no
// current row or when the store failed.
bool deleteCurrentRow(Session& s, db::Table& denik);
// Deletes every journal row whose link key is `key`, whatever the journal
// shows, and stores the journal; the journal's filter stays. The number of
// rows deleted; none for a blank key or when the store failed.
std::size_t deleteLinkedRows(Session& s, db::Table& denik, std::string_view key);

// Ties the current row to the document (its link key becomes `key`) or
// unties it (a blank link key) and stores it. A row the journal no longer
// shows afterwards is left for the next row shown. False with no current
// row or when the store failed.
bool linkCurrentRow(Session& s, db::Table& denik, std::string_view key);
bool unlinkCurrentRow(Session& s, db::Table& denik);

// ---- rows of one document by kind and number ---------------------------------

// The journal in kind-and-number order, limited to that document, on its
// first row.
void keyToDocument(db::Table& denik, std::string_view kind, std::string_view number);

// "Přidat" of the document view: `Qpridej` true; a pending new row with the
// link key, block, kind, number, centre, date, variable symbol, text and
// accounts of the current row; `Qmd`, `Qdal` and `Qstre` its accounts and
// centre; the panel values the taken row.
AddedRow addDocumentRow(Session& s, db::Table& denik);

// The document the view shows after its entry form closed.
struct DocumentId {
  std::string kind;
  std::string number;
};
// A saved row takes the view to the kind and number it was saved under (of
// the current row, `Qdruhdok` and `Qcisdokl` when there is none); a form
// closed without saving leaves the view on its own document. `Qdruhdok`
// and `Qcisdokl` are set to the document returned.
DocumentId documentAfterEntry(SharedValues& v, const db::Table& denik, bool saved, const DocumentId& own);

// ---- the data checks' search ---------------------------------------------------

// The conditions before the search dialog: kind, number and accounts blank,
// no amount, the period from an empty date to today, date order; the text
// keeps its value.
void resetDocumentSearch(SharedValues& v, Date today);
// Applies the conditions to the journal over all its rows (the document's
// filter is replaced). A non-zero `Qcastka` keeps the rows of that amount
// rounded to whole crowns and nothing else, in the order the journal has;
// otherwise the given period, kind, number, text and accounts together, in
// the order of `Qserad`; no condition at all shows the whole journal. The
// journal stands on its first row.
void applyDocumentSearch(db::Table& denik, const SharedValues& v, Date today);

}  // namespace obr::journal

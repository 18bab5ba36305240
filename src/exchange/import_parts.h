// What the imports of transferred invoices share: the work copy, a transfer
// row as the import reads it, the tables opened for one run, the journal as
// the posting writes it and merges into it, and the small text helpers.
// Internal to src/exchange; the screens include the imports' own headers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/error.h"
#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "runtime/text.h"

namespace obr::exchange::detail {

std::string trimmed(std::string_view s);

// Characters from..from+n (from 0) of a UTF-8 text.
std::string chars(std::string_view utf8, std::size_t from, std::size_t n);

// A block as two characters, blank-padded.
std::string padded2(std::string_view block);

// An amount with two decimals and no leading blanks, as the messages show it.
std::string money(const Decimal& d);

// A text into a character field, cut to its width; a field the table lacks is left alone.
void setText(db::Table& t, std::string_view field, std::string_view value);
// The same by field number; -1 (a field the table lacks) leaves it alone.
void setText(db::Table& t, int field, std::string_view value);

// The field numbers of a table by name, each looked up once: for writing
// many rows by the names of their fields. The names are literals, known by
// their address.
class FieldNumbers {
 public:
  explicit FieldNumbers(const db::Table& t) : t_(t) {}
  // The field's number; throws DbError, as Table::field does, when the table lacks it.
  int at(const char* name);
  // The field's number; -1 when the table lacks it.
  int find(const char* name);

 private:
  const db::Table& t_;
  std::unordered_map<const char*, int> at_, find_;
};

// The values of one transfer row the import works with.
struct TransferRow {
  Decimal porci;
  std::string blok, zpupla, druhvyd, vars, predmet, mena, stredisko, vazkli, dphrozli, dphroz3, md, dal, dic, ciszak;
  Date datum, datvy, datspl, datzapl;
  Decimal castka, castka5, castka23, castkan, dandph5, dandph23, dandphn, kurz, mencastka, dodal, plneni;

  Decimal bases() const { return castka + castka5 + castka23 + castkan; }
  Decimal vat() const { return dandph5 + dandph23 + dandphn; }
  Decimal total() const { return bases() + vat(); }
};

// Where the columns of a transfer row lie in a structure, found once for
// reading many rows.
struct TransferColumns {
  enum {
    porci, blok, zpupla, druhvyd, vars, predmet, mena, stredisko, vazkli, dphrozli, dphroz3, md, dal, dic, ciszak,
    datum, datvy, datspl, datzapl, castka, castka5, castka23, castkan, dandph5, dandph23, dandphn, kurz, mencastka,
    dodal, plneni, kCount
  };
  static constexpr const char* kNames[kCount] = {
      "porci",   "blok",   "zpupla",  "druhvyd",  "vars",    "predmet",  "mena",    "stredisko", "vazkli", "dphrozli",
      "dphroz3", "md",     "dal",     "dic",      "ciszak",  "datum",    "datvy",   "datspl",    "datzapl", "castka",
      "castka5", "castka23", "castkan", "dandph5", "dandph23", "dandphn", "kurz",   "mencastka", "dodal",  "plneni"};
  explicit TransferColumns(const db::Structure& s);
  int at[kCount];  // -1 for a column the structure lacks
};

TransferRow readRow(const db::Table& t);
TransferRow readRow(const db::Table& t, const TransferColumns& columns);

// The columns the imports read from a transfer row. `ciszak` is added to a
// file without it; the second reduced band reads as nothing when missing.
const std::vector<std::string>& readColumns();

// The file a shared value of the transfer screen names (`cdos` ...), trimmed
// and found without regard to letter case, as the screen's check finds it;
// empty when the value is.
std::string transferFileOf(const SharedValues& v, const char* name);

// Closes the tables opened under the given aliases, however the import ends.
struct OpenedHere {
  Session& s;
  std::vector<std::string> aliases;
  ~OpenedHere() {
    for (const std::string& a : aliases)
      if (s.data().isOpen(a)) s.data().close(a);
  }
};

// Shows the message and returns it, as a run that stops reports it.
std::string showAndReturn(Session& s, const std::string& message);

// The firm folder's work copy under its own name, emptied, opened exclusively.
db::Table& openWorkCopy(Session& s);

// What stops a copy: the first value of a row that cannot be read.
struct Unreadable {
  std::string column;
  std::string number, block, vars;
};
using Unreadables = std::map<std::int64_t, Unreadable>;  // by the work copy's record number

using RowTest = std::function<bool(const db::Table&)>;

// Copies the rows of the transfer file that `take` admits (every row when it
// is empty) into the work copy by column name, `recid` aside; a value that
// cannot be read is noted for its row.
Unreadables copyRows(db::Table& from, db::Table& work, const RowTest& take = {});

// Rows appended to a table as whole records, encoded here and stored a
// batch at a time (Table::appendImages) rather than buffered row by row:
// for filling a table that nobody else writes (a work copy, a file written
// aside). A table whose copied columns include a memo keeps to buffered rows.
inline constexpr std::size_t kRecordBatch = 4096;
class RecordBatch {
 public:
  explicit RecordBatch(db::Table& table);
  // A blank record at the end of the batch.
  void add();
  // The value into the field of the last record, as Table::set encodes it;
  // a value that does not fit throws DbError and leaves the field blank.
  void set(int field, const db::Value& v);
  // The stored bytes of a character field of a table in the same code page,
  // when they are plain ASCII: as set() stores their text (a NUL read as a
  // blank), without the trip through UTF-8. False, nothing written, otherwise.
  bool copyAsciiText(int field, std::string_view raw);
  // The stored bytes of a number with `decimals` places, when they are
  // already as set() writes a number of the field's places (right-aligned,
  // no leading zero, at most nine whole digits) and fit: copied so; a blank
  // one is written as the zero it reads as. False,
  // nothing written, otherwise.
  bool copyPlainNumber(int field, std::string_view raw, int decimals);
  std::size_t size() const { return records_.size() / blank_.size(); }
  // Appends the records and empties the batch; throws DbError.
  void store();

 private:
  db::Table& table_;
  std::string blank_, records_;
  text::CodePage codePage_;
};

// Whether any of the columns `pairs` names in `to` (the second of each) is a memo.
bool copiesMemo(const db::Table& to, const std::vector<std::pair<int, int>>& pairs);

// Asked when another user holds a file the run needs for itself: true to try again.
using HeldAgain = std::function<bool(const db::DbError&)>;

// Opens the file under the alias, asking `again` while another user holds it.
db::Table& openHeld(Session& s, const std::string& file, const std::string& alias, const db::OpenMode& mode,
                    const HeldAgain& again);

// The transfer file read into the work copy.
struct LoadOptions {
  bool shared = false;        // opened shared and read-only, its columns left as they are
  bool addJobColumn = false;  // `ciszak` C(15) added and `dic` widened to C(13) when missing
  RowTest take;               // the rows copied; every row when empty
  HeldAgain heldAgain;        // another user holds the file: whether to try again
};
struct LoadedCopy {
  db::Table* work = nullptr;  // null when the load stopped
  Unreadables bad;
  std::string error;          // why it stopped
};
// Opens the transfer file `file` (alias "odfapr"), refuses one that lacks a
// column the imports read or has no rows, copies its rows into the emptied
// work copy (taking the wider widths of a sales module's numbers) and closes
// it again. Nothing is booked here.
LoadedCopy loadWorkCopy(Session& s, const std::string& file, const LoadOptions& options);

// Sets the shared range `datod`, `datdo` to the earliest and latest VAT date
// of the work copy's readable rows.
void setFileDateRange(SharedValues& v, db::Table& work, const Unreadables& bad);

// The first row of the file with a value the copy could not read, named;
// empty when there is none. Any such row stops the import, selected or not:
// the value it lacks (a VAT date, a block) may be what would select it, and
// a header row left out so would leave its posting rows to the document
// before it.
std::string unreadableMessage(const Unreadables& bad, const std::string& file);

// The preview over the selected rows of the work copy (on its last row),
// whose corrections are kept in the work copy, then "Chceš tento přehled
// vytisknout ?" (the print with the heading `hdh`) and "Chceš opravdu tyto
// faktury zapsat do účetní evidence ?"; true when the posting is confirmed.
using WorkStep = std::function<void(db::Table& work)>;
bool reviewed(Session& s, db::Table& work, const WorkStep& preview, const WorkStep& print);

// Every selected row of the work copy as the preview left it, read before
// the first store; nothing (and the reason in `error`) when one cannot be read.
std::optional<std::vector<TransferRow>> selectedRows(db::Table& work, std::string& error);

// An account of a document kind of `doklady` (`pmddph`, `pdaldph` ...), trimmed; empty when the kind is missing.
std::string kindAccount(Session& s, std::string_view kind, const char* field);

// The journal as the posting writes it: a second opening of `denik` without
// tags, since every row appended to an opening moves the entries of each of
// its tags over the whole journal (the firm's opening keeps eleven); the
// merge looks rows up by the `vyhled` key in a map of its own, and the
// screens' opening takes the stored rows in from the table's change log
// when it is next read.
inline const std::string kPostingJournal = "denikimp";
db::Table& postingJournal(Session& s);

// The posting journal is a second opening of `denik` without its tags, so
// its appends leave the journal's index file as it was. Once the run is over
// the firm's own opening writes that file anew, so that other programs
// reading the journal by its index see every row the run stored.
struct JournalIndexInStep {
  Session& s;
  ~JournalIndexInStep();
};

// The `vyhled` key of a journal row: link key, debit, credit and centre, each trimmed.
std::string linkKeyOf(const db::Table& t);

// One journal row of a posting row, as both imports write it.
struct JournalRow {
  std::string kind, number, text, md, dal, key;
  Decimal amount;
  long long batch = 0;
  bool vat = false;  // the VAT row: `dodph` and `tuzzah` "T"
};
// Where the columns a journal row is written into lie, found once for
// writing many rows; -1 for one the journal lacks.
struct JournalColumns {
  explicit JournalColumns(const db::Structure& s);
  int druhdok, cisdokl, popis, datum, castka, md, dal, stredisko, obdobi, blok, vars, vazkli, dodph, tuzzah;
};
// Appends the row for the posting row `r` (its date, centre, block and
// variable symbol) to the journal.
void appendJournalRow(db::Table& journal, const TransferRow& r, const JournalRow& row);
void appendJournalRow(db::Table& journal, const JournalColumns& columns, const TransferRow& r, const JournalRow& row);

// The documents of an import are stored a group at a time, as the pairing
// of a statement stores its pairs: each document's rows wait in their
// tables' buffers until the group is full, and the whole group goes in one
// commit of all the tables, all of it or none. A kill or a failed commit
// loses at most the open group, and only whole documents.
inline constexpr std::size_t kImportGroupDocuments = 64;

// The search-and-add rule of the posting: a journal row is found by its
// `vyhled` key among the rows of the documents waiting in the group and
// among the rows stored before (the first of each key, read once and kept
// up as groups are stored).
class JournalMerge {
 public:
  explicit JournalMerge(db::Table& journal);

  // Positions the journal on the row with the key; false when there is none
  // (a stored row another user has changed or deleted meanwhile no longer counts).
  bool find(const std::string& key);
  // The row just appended under the key belongs to the group being written.
  void appended(const std::string& key);
  int appendedCount() const { return appended_; }
  // The group's rows (under its documents' link keys) are stored: later documents find them.
  void stored(const std::unordered_set<std::string>& documentKeys);
  // The group's rows were dropped: they are forgotten.
  void dropped();
  // The link keys of the journal's rows as the merge first read them.
  const std::unordered_set<std::string>& linkKeys() const { return linkKeys_; }

 private:
  // The key of a row read by the journal's field numbers.
  std::string keyOf(const db::Row& row) const;
  bool at(std::int64_t recno);

  db::Table& journal_;
  int vazkli_, md_, dal_, stredisko_;
  std::unordered_map<std::string, std::int64_t> stored_;
  std::map<std::string, std::int64_t> pending_;
  std::unordered_set<std::string> linkKeys_;
  int appended_ = 0;
};

}  // namespace obr::exchange::detail

#pragma once
// What the journal's entry forms compute, apart from their widgets: the form
// u2dezap2 that enters postings one after another (or corrects one) from the
// journal screen, and the forms u2dezapf and u2dezape that add or correct one
// row of a document's view.
//
// The forms work on the current row of the shared journal `denik`, which is
// buffered: what the user types stays pending until a save stores it. The
// functions here take the journal as it stands and leave its filter, key
// range and current row as they found them, unless they say otherwise.
//
//   leaving the kind field:   KindStep k = journalKindStep(s, denik, kind, addMode);
//   leaving the text field:   takeJobFromText(s, denik, text, EntryForm::Journal);
//   leaving an account field: acceptEntryAccount(s, typed, Side::Debit, form, dialogs);
//   "Uložit":                 if (StoreResult r = saveJournalPosting(s, denik, fields, addMode); !r) ...
//   "Konec" / "Storno":       leaveEntry(denik, addMode, storedAhead, Leave::End);
//
// Document numbers are drawn under the journal's file lock and the row that
// gets one is stored at once, so two users entering documents at the same
// time never get the same number.

#include <optional>
#include <string>
#include <string_view>

#include "journal/validations.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"

namespace obr::journal {

// The entry form a rule is for.
enum class EntryForm {
  Journal,   // u2dezap2: the journal screen's add loop and correction
  View,      // u2dezapf: one row of a document's rows or of the VAT data checks
  Document,  // u2dezape: one row of the view of one journal document
  // The editions of u2dezap2 that carry the parent group's reporting codes:
  GroupTyped,  // u2dezap3: the codes typed, postings one after another
  GroupChart,  // u2dezap5: the codes from the chart, one posting
};

// Whether the form follows the journal screen's rules (u2dezap2 and its
// editions) rather than the view forms'.
constexpr bool journalRules(EntryForm f) {
  return f == EntryForm::Journal || f == EntryForm::GroupTyped || f == EntryForm::GroupChart;
}

// The width of a job number in the journal and in the shared value `Qzakazka`.
inline constexpr std::size_t kJobWidth = 15;

// ---- caption and masks -----------------------------------------------------

// "Záznam v účetním deníku" + ten blanks + the first 30 characters of `Qfirma`.
std::string entryCaption(const SharedValues& v);

// The input mask of an account field: "###." and `length` - 4 times "#" (a
// digit, a blank or a sign in each place): "###.##" for the standard 6.
std::string accountMask(int length);

// The account an account field holds: its text trimmed, empty when only the
// point of the mask is left.
std::string accountOfField(std::string_view shown);

// ---- document numbers --------------------------------------------------------

enum class KindMatch {
  Exact,   // the row's kind, trimmed, is the kind trimmed
  Prefix,  // the row's kind, trimmed, begins with the kind trimmed
  // The row's kind, trimmed, is a leading part of the kind trimmed: "P"
  // counts for "PD", and a row without a kind counts for every kind.
  LeadingPart,
};

// The highest numeric value of `cisdokl` (the number it begins with: "12/2024"
// counts 12, "A3" counts 0) over every journal row of the kind, whatever
// filter and key range the journal has; deleted rows and the row `skip`
// (a record number, 0 for none) do not count. 0 when no row counts.
Decimal highestDocumentNumber(db::Table& denik, std::string_view kind, KindMatch match, std::int64_t skip = 0);

// The number that follows `highest`: a whole number without blanks, or
// nothing when it would need more than six digits.
std::optional<std::string> followingNumber(Decimal highest);

inline const std::string kNumberTooLong = "Další číslo dokladu by mělo víc než šest číslic, zapište ho sami.";
inline const std::string kJournalLocked =
    "Účetní deník je zamčen jiným uživatelem, číslo dokladu nelze navrhnout. Zapište ho sami.";
inline const std::string kNumberNotStored = "Záznam s navrženým číslem dokladu nelze uložit: ";

struct NumberDraw {
  enum class Outcome {
    Drawn,      // the number is in the row and the row is stored
    TooLong,    // the next number would need more than six digits
    Locked,     // the journal's file lock could not be had
    NotStored,  // the row could not be stored with the number
  };
  Outcome outcome = Outcome::Drawn;
  std::string number;         // the number drawn; empty unless Drawn
  bool storedNewRow = false;  // the current row was a new pending row and is stored now
  std::string message;        // what the user is told; empty when Drawn
  explicit operator bool() const { return outcome == Outcome::Drawn; }
};

// Under the journal's file lock: the number following the highest of the
// kind (the current row not counted) goes into the current row's `cisdokl`
// and the current row is stored, so no other user can draw it meanwhile.
// When no number can be drawn the row's number is left blank (and pending).
// The journal's filter, key range and current row are as they were.
NumberDraw drawDocumentNumber(db::Table& denik, std::string_view kind, KindMatch match);

// ---- the job from the posting text ----------------------------------------

// The job number a posting text begins with: the text before its first
// " -", upper-cased and padded to 15 characters, when it is 2 to 14
// characters long (2 to 10 on the view forms) and the text begins with Z,
// V, 4, L or S (in either case). Nothing otherwise.
std::optional<std::string> jobNumberInText(std::string_view text, EntryForm form);

// "Takové číslo zakazky " + job + " neexistuje !"
std::string unknownJobMessage(std::string_view job);
// "Tato zakázka " + job + " je již uzavřena  " + date + " !" (" jej již
// uzavřena  " on the view forms).
std::string closedJobMessage(std::string_view job, Date closedOn, EntryForm form);

struct JobFromText {
  enum class Outcome {
    NotTracked,  // the firm tracks no jobs: nothing was done
    NoJob,       // the text names no job: `Qzakazka` is cleared
    Open,        // the job exists and is open
    Closed,      // the job exists and is closed (its message was shown)
    Unknown,     // no such job (its message was shown)
  };
  Outcome outcome = Outcome::NotTracked;
  std::string job;  // what `Qzakazka` holds now (15 characters)
  Date closedOn;    // Closed: the job's closing date
};

// Leaving the text field, when `Qzakazky` is on: `Qzakazka` is cleared, then
// takes the job number the text begins with, whether the job exists or not;
// the jobs table `zakazky` is left on the first job whose number, upper-cased,
// equals the job number (as far as the job table's number is wide). An
// unknown or closed job is told in a message that waits for OK. On the view
// forms a job found goes into the current row's `ciszak` at once.
JobFromText takeJobFromText(Session& s, db::Table& denik, std::string_view text, EntryForm form);

// ---- accounts --------------------------------------------------------------

enum class Side { Debit, Credit };

// The side ("N" cost, "V" revenue) of the job-account check that leaving an
// account field runs: a debit account beginning with 5 as a cost, a credit
// account beginning with 6 as a revenue, when jobs are tracked and a job is
// given (jobCheckApplies); on u2dezapf only at the installation `ivb`.
// Nothing when no check runs.
std::optional<std::string> jobCheckSide(const SharedValues& v, std::string_view account, Side side, EntryForm form,
                                        int customer);

// Leaving an account field: the job-account check when jobCheckSide says so
// (it never refuses), then the account check, which repeats its dialog until
// the chart has the account. The accepted account (as typed) becomes `Qmd`
// or `Qdal` and is returned. The entry form's mode does not change: the
// add flag `Qpridej`, which the job-account check sets when it adds an
// account to the job, is put back as it was.
std::string acceptEntryAccount(Session& s, std::string_view entered, Side side, EntryForm form,
                               ValidationDialogs& dialogs);

// The centre field left: `Qstre` becomes the centre chosen and the current
// row's `stredisko` takes it.
void takeCentre(Session& s, db::Table& denik, std::string_view centre);

// ---- opening and the kind step ------------------------------------------------

// u2dezap2 opens: in correction mode `Qzakazka` takes the row's job; the
// check-box value `textucel` is made a number (0) when it is none.
void openJournalEntry(Session& s, const db::Table& denik, bool addMode);

// u2dezapf and u2dezape open. Add mode: `Qdruhdokl` becomes the new row's
// kind (empty: the row came without one), `Qzakazka` takes the job the
// view copied into the row (blank for a row without one), the kinds
// table `doklady` stands on that kind, and, unless the installation is
// `dravoten` and the row already has a date, the row gets today's date and
// the centre `Qstre`. Correction mode: `Qzakazka` takes the row's job. In
// both modes `Qstre` then follows the row's centre.
void openViewEntry(Session& s, db::Table& denik, bool addMode);

struct KindStep {
  bool accountsChanged = false;  // `Qmd` and `Qdal` took the kind's default accounts
  bool numbered = false;         // a number was drawn (or tried): see draw
  NumberDraw draw;
};

// u2dezap2's kind field left with `kind`: `Qdruhdokl` becomes the kind; in
// add mode the accounts become the kind's defaults `pmd` and `pdal`, the row
// takes the kind, and (unless `drawNumber` is false) the next number of
// exactly that kind is drawn into the row and `Qcisdokl` (replacing a number
// typed meanwhile). Correction mode changes neither accounts nor number. A
// blank kind changes nothing.
KindStep journalKindStep(Session& s, db::Table& denik, std::string_view kind, bool addMode, bool drawNumber = true);

// The view forms' kind field left with `kind`: the row takes the kind and
// `Qdruhdok` its code. A new row that came without a kind (`Qdruhdokl`
// empty) also takes the kind's default accounts and loses its number; any
// other row keeps its accounts and `Qcisdokl` becomes its number. At the
// installation `dravoten` a new row that came without a kind, or whose kind
// is now another than the one it came with, draws the next number of the
// kinds beginning with `kind`. A blank kind changes nothing.
KindStep viewKindStep(Session& s, db::Table& denik, std::string_view kind, bool addMode);

// ---- saving ----------------------------------------------------------------

// What the form's controls hold when "Uložit" is pressed.
struct PostingFields {
  std::string kind;    // the kind field
  std::string debit;   // the debit field
  std::string credit;  // the credit field
  std::string job;     // the job field (`Qzakazka`)
};

struct StoreResult {
  bool stored = true;
  std::string message;  // what could not be stored, with the engine's text
  explicit operator bool() const { return stored; }
};

inline const std::string kPostingNotStored = "Záznam v účetním deníku nelze uložit: ";
inline const std::string kNextRowNotStored = "Další záznam deníku nelze uložit: ";
inline const std::string kEmptyRowNotRemoved = "Prázdný záznam deníku nelze odstranit: ";

// u2dezap2's save: the row takes the accounts, the kind, the job (when jobs
// are tracked), the login and the time, in correction mode also the machine
// number `Qcstroje` (the caller's, the row's own), and every pending row of
// the journal is stored. Only when that succeeded:
// `Qdatum`, `Qdruhdokl`, `Qcisdokl` and the last-posting panel (`zdatum` ...
// `zvar`) take the posting saved, and `Qzakazka` is cleared. When it failed
// everything stays pending as typed and the result tells why.
StoreResult saveJournalPosting(Session& s, db::Table& denik, const PostingFields& f, bool addMode);

// The next posting of u2dezap2's add loop, after a save: a new row with the
// date, centre, kind and number of the posting saved, the login and the
// time (and an empty job when jobs are tracked), stored at once; then, when
// `keptText` is given, the row's text becomes it (pending). At the
// installation `dravoten` `Qcastkazb` becomes documentTotal of the document.
// stored is false (with the reason) when the new row could not be stored;
// it then stays pending.
StoreResult appendNextPosting(Session& s, db::Table& denik, const std::optional<std::string>& keptText);

// The sum of `castka` over the journal rows of the document (kind and
// number, each trimmed, equal to the given ones), whatever filter and key
// range the journal has; deleted rows do not count.
Decimal documentTotal(db::Table& denik, std::string_view kind, std::string_view number);

// What "Celkem:" shows when the amount field is left: the amount of the
// posting being entered plus the total `Qcastkazb` of the document so far.
Decimal runningTotal(const SharedValues& v, const db::Table& denik);

// The view forms' save: the row takes the accounts, the centre `Qstre`, its
// variable symbol without leading blanks, the job `Qzakazka`, the login and
// the time, in correction mode the kind, and on u2dezapf at `dravoten` the
// machine number `Qcstroje`; then every pending row of the journal is
// stored. On success `Qdruhdok` and `Qcisdokl` hold the row's kind and number.
StoreResult saveViewPosting(Session& s, db::Table& denik, const PostingFields& f, EntryForm form, bool addMode);

// ---- leaving -----------------------------------------------------------------

enum class Leave {
  End,     // "Konec" of u2dezap2's add loop
  Cancel,  // "Storno"
};

// Whether the row is a posting nobody has begun: amount 0, no text, neither
// a debit nor a credit account.
bool untouchedPosting(const db::Table& denik);

// What leaving the form without saving does with the current row: its
// pending changes are discarded (a new row never stored disappears). In
// add mode a row the form itself stored in advance (`storedAhead`: the next
// row of the add loop, or a row stored when its number was drawn) is
// removed and the removal stored, so no empty posting is left behind; "Konec"
// also removes an untouched posting that someone else stored. When the
// removal cannot be stored, the row stays as stored and the result says why.
StoreResult leaveEntry(db::Table& denik, bool addMode, bool storedAhead, Leave how);

}  // namespace obr::journal

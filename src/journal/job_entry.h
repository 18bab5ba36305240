#pragma once
// The rules of the screens that work on one job: the job entry (adding or
// correcting a job, its duplicate check, its save with the audit line and,
// at the installation `ivb`, the business case of the sales task), the job
// account entry (its account checks and its save), and the journal rows of
// one job account with their export.
//
// The screens take no parameters: the caller positions `zakazky` (and
// `zakucty`) and sets `Qpridej`; these functions read and write the same
// shared values the screens bind (`qzakazka`, `qstre`, `qsr`, `qmd`,
// `qnenulo`).

#include <string>
#include <string_view>

#include "journal/validations.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::journal {

// ---- kinds of job accounts -------------------------------------------------

// The option of the kind group that a stored kind shows: N 1, V 2, R 3, anything else 4.
int kindOption(std::string_view kind);
// The kind an option stores: N, V, R, U for 1 to 4, a blank for anything else.
std::string optionKind(int option);

// ---- job entry -------------------------------------------------------------

// "Zápis zakázky" or "Oprava zakázky", 15 blanks and the first 30 characters of `qfirma`.
std::string jobEntryCaption(const SharedValues& v, bool adding);
// "Zápis účtu" or "Oprava účtu", 10 blanks and the first 30 characters of `qfirma`.
std::string jobAccountCaption(const SharedValues& v, bool adding);
// "Detail zakázky", 10 blanks and the first 30 characters of `qfirma`.
std::string jobDetailCaption(const SharedValues& v);

// Prepares the job entry: adding appends a blank job starting today with
// `qstre` four blanks and `qzakazka` fifteen; correcting takes the current
// job's centre and number into them.
void startJobEntry(Session& s, bool adding);

inline const std::string kDuplicateJob = "Duplicitní číslo zakázky ";
// The duplicate check of a new job number: whether some job of the whole
// table (whatever the register shows) has the typed `qzakazka`, compared
// without regard to case over the width of `zcislo` (the new blank row
// itself matches an empty number). When so the message is shown, followed
// by the number (without a blank between after a click). `zakazky` stays on
// its row either way.
bool duplicateJobNumber(Session& s, bool clicked);

// The folder of the sales task's business cases for a centre at the
// installation `ivb`: "S2" for centres beginning "02", "S6" for "08", blank
// otherwise.
std::string businessCaseFolder(std::string_view centre);

// "Uložit" of the job entry: the job takes `qstre` and `qzakazka` (cut to
// the width of `zcislo`); the jobs' pending rows are stored; the audit line
// is written; at `ivb` a new job of a centre beginning "02" or "08" opens
// its business case (openBusinessCase). False when the job could not be
// stored (the user has been told, the row stays pending).
bool saveJob(Session& s, bool adding);

// The business case of a new job in `pripady` of the folder `qsr` under the
// installation root: appended with the job's values unless a case of that
// number exists, which the message says. A missing table is reported and
// nothing more happens; the job is saved already.
void openBusinessCase(Session& s);

// "Storno" and "Návrat": the current row's pending changes (a new row
// itself) are dropped.
void cancelRow(db::Table& t);

// ---- job account entry -----------------------------------------------------

// Prepares the job account entry on the current row of `zakucty` (appended
// by the caller when adding): `qmd` nine blanks when adding (the kind
// option stays as `qnenulo` holds it), else the row's account and kind.
void startJobAccountEntry(Session& s, bool adding);

inline std::string notInTemplateText(std::string_view account) {
  return "Účet " + std::string(account) + " není v tabulce účtů definován";
}
inline std::string alreadyInJobText(std::string_view account) {
  return "Účet " + std::string(account) + " je již v zakázce definován";
}

// The account checks when the account field is left: the two warnings
// (template, the job's accounts under the present filter of `zakucty`) when
// jobs are tracked, then the account check of the chart until the account
// is in it. Returns the account, which is also put into `qmd`; `zakucty`
// stays on its row.
std::string checkJobAccountEntry(Session& s, std::string_view typed, ValidationDialogs& dialogs);

// "Uložit" of the job account entry: `zucet` from `qmd` (cut), `nakvyn`
// from `qnenulo`, every pending row of `zakucty` stored. False when the
// store failed (reported, pending).
bool saveJobAccount(Session& s);

// ---- journal rows of one job account ---------------------------------------

// The cursor `pdenik` of the journal rows of the current job account (the
// journal's filter ignored): its job number matches, and its account on the
// listed side (listedSide) equals the job account over the width of
// `zucet`; in the journal's stored order.
db::Table& buildJobAccountRows(Session& s);

// The export's filter of the journal: the rows of the job account's prefix
// rule (exportRowMatches). It stays until the actuals remove it.
void filterJournalForExport(Session& s);

}  // namespace obr::journal

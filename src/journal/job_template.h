#pragma once
// The template of job accounts `vzakucty`: its row entry (checks and save),
// deleting a row, and the jobs on one template account: each job of the
// register's selection gets in `znaklz` its total on that account, read
// once from the journal into the work table `xdenik` of the firm folder.

#include <string>
#include <string_view>

#include "journal/validations.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::journal {

// "Zápis účtu do tabulky", 10 blanks and the first 30 characters of `qfirma`.
std::string templateEntryCaption(const SharedValues& v);
inline std::string alreadyDefinedText(std::string_view account) {
  return "Účet " + std::string(account) + " je již definován";
}
// The entry starts with `qmd` nine blanks; the kind stays as `qnenulo` holds it.
void startTemplateEntry(Session& s);
// Leaving the account field: a template account beginning with the typed
// one and of kind N (option 1) or V (any other option) is warned about and
// true is returned (the entry is not refused, the chart is not asked);
// otherwise an empty account or one the chart lacks goes to the account
// check until the chart has it. `qmd` holds the result.
bool checkTemplateEntry(Session& s, std::string_view typed, ValidationDialogs& dialogs);
// "Uložit": the current template row takes `qmd`, the kind of `qnenulo` and
// the description; every pending row is stored. False when that failed
// (reported, pending).
bool saveTemplateRow(Session& s, std::string_view description);
// After the entry: a current row with an empty account is deleted and
// committed. True when it was.
bool dropEmptyTemplateRow(Session& s);
// "Zrušit ": asks "Chceš opravdu účet <account> ?"; yes deletes the current
// row and commits. True when deleted.
bool deleteTemplateRow(Session& s);

// The work table of the journal rows of one template account.
inline constexpr std::string_view kTemplateRowsTable = "xdenik";
// The jobs on the current template account: `znaklz` of every job of the
// jobs' present selection set to its total on that account (kind N and U:
// credit for 611.13, 611.83, 611.22, else debit; other kinds credit; the
// journal account and the template account agree over the shorter of the
// two, trimmed). `xdenik` is closed; `keepFile` leaves its file for the
// template screen to erase. False when a store failed (reported).
bool jobsOnTemplateAccount(Session& s, bool keepFile);
// Erases the work file of the jobs on an account when it exists.
void eraseTemplateRows(Session& s);

}  // namespace obr::journal

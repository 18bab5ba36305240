#pragma once
// The four checks that guard every posting screen of the system: the account
// check (u2konuce), the posting-pair check (u2souvz), the date check
// (u2konda1) and the job-account check (u2zkonuc).
//
// Each check is a function that decides and returns its decision; where the
// user must type something it asks through ValidationDialogs, which the
// screens implement with their small dialogs (journal/screens/
// validation_dialogs.h) and tests with scripted answers. Questions go
// through the session's dialog service (anone). The checks also leave the
// shared values that older callers read: `Qucet` and `Qnavrat`.
//
// A posting screen uses them this way:
//
//   // leaving an account field (debit, credit, VAT pair, document field):
//   if (jobCheckApplies(s.values())) checkJobAccount(s, "N");   // never blocks
//   AccountCheck a = checkAccount(s, field.text(), dialogs);    // loops until accepted
//   field.setText(a.account);  s.values().set("Qmd", a.account);
//
//   // after the second account of a pair has been accepted:
//   if (!checkPair(s, qmd, qdal)) {
//     s.values().set("Qnavrat", false);
//     debitField.setFocus();                 // the user changes the pair
//   }
//
//   // leaving the date field:
//   datum = checkPostingDate(s, datum, dialogs);   // asks only when needed
//
// Every check leaves the selected table as it found it, so the caller's
// save and cancel still act on the caller's table. None of them commits
// anything of the caller's: a half-entered journal row can still be
// cancelled after its accounts were accepted.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"

namespace obr::journal {

// ---- accounts -----------------------------------------------------------

// The firm's account length `Qdeluc` (three characters, the point and the
// analytic places); 6 when it is not set, and never below 4.
int accountLength(const SharedValues& v);

// Whether some account of the chart, trimmed, begins with the trimmed
// account; an empty account is never accepted. When accepted the chart
// stands on the first such row in its present order and filter.
bool accountInChart(db::Table& rozvrh, std::string_view account);

// What the account dialog proposes: the account, or three blanks and the
// point when it is shorter than 4 characters or begins with three blanks.
std::string accountProposal(std::string_view qucet);

// What the dialog's account field makes of what was typed when it is left:
// trimmed, cut to `length` characters, and "000." when shorter than 4.
std::string accountFromField(std::string_view typed, int length);

// What the field takes from the chart row the chart browser was left on:
// the first `length` characters of its account, without trailing blanks
// (blank at the end of the chart).
std::string accountFromChartRow(const db::Table& rozvrh, int length);

// The dialogs the checks open. Screens implement it with the formular
// dialogs u2konuce and u2konda1; tests with scripted answers.
class ValidationDialogs {
 public:
  virtual ~ValidationDialogs() = default;
  // The account dialog: proposes `proposal` and returns what its field holds
  // when the user leaves the dialog. The field is normalised by
  // accountFromField when it is left; the dialog may let the user pick or
  // add an account in the chart browser.
  virtual std::string correctAccount(const std::string& proposal) = 0;
  // The date dialog: shows the control period, proposes `given` and returns
  // the date its field holds when the user leaves it, whatever it is.
  virtual Date correctDate(Date given) = 0;
};

struct AccountCheck {
  std::string account;       // the accepted account as typed (also in `Qucet`)
  std::string chartAccount;  // the first chart account that begins with it, trimmed
  int corrections = 0;       // how many times the account dialog was shown
};

// What the account dialog's "Návrat" decides about the account in its
// field: `Qucet` becomes it trimmed; `Qnavrat` false when the chart holds
// it, true otherwise. The chart's pending rows (an account added in the
// chart browser) are stored either way; nothing else is stored.
bool finishAccountDialog(Session& s, std::string_view field);

// The account check of a posting screen, after the user leaves an account
// field: `Qucet` = the entry trimmed; while the chart does not accept it
// (an empty account never), the account dialog is shown again with the
// proposal of `Qucet`. There is no way out but an accepted account. Ends
// with `Qnavrat` false and the chart on the account found.
AccountCheck checkAccount(Session& s, std::string_view entered, ValidationDialogs& dialogs);

// ---- posting pairs ------------------------------------------------------

// Whether the pair is registered: some stored pair, its debit and credit
// each trimmed and joined, is the beginning of the given pair joined the
// same way (so a stored pair with an empty credit covers every credit).
bool pairRegistered(db::Table& souvztah, std::string_view debit, std::string_view credit);

// "Tento souvztah " + debit + " - " + credit + " ještě nebyl použit, mám ho zapsat ?"
std::string newPairQuestion(std::string_view debit, std::string_view credit);

// The pair check, after the second account of a pair is accepted: true for
// a registered pair; otherwise asks newPairQuestion (anone) and on yes
// appends the pair exactly as given and stores it at once (true); no or
// cancel write nothing (false). `Qnavrat` is left as the negation of the
// result; the caller resets it when it sends the user back to the debit
// account.
bool checkPair(Session& s, std::string_view debit, std::string_view credit);

// ---- posting dates ------------------------------------------------------

// Whether the date needs the date dialog: the date check `Qdphkpgm` is on
// and the date lies before `Qdphkonod` or after `Qdphkondo`.
bool dateCheckNeeded(const SharedValues& v, Date date);

// The date check of a posting screen, after the user leaves the date field:
// the date itself when no check is needed, otherwise the date the user
// typed into the date dialog (accepted as it is, also outside the period).
// `Qnavrat` is not touched.
Date checkPostingDate(Session& s, Date date, ValidationDialogs& dialogs);

// ---- job accounts -------------------------------------------------------

// Whether a posting screen runs the job-account check: jobs are tracked
// (`Qzakazky`) and a job `Qzakazka` is given.
bool jobCheckApplies(const SharedValues& v);

enum class JobAccountOutcome {
  Known,            // the job already has the account on that side
  ClearingAccount,  // 395... and 399... are never asked about
  Created,          // the user agreed and a job account row was stored
  NotInTemplate,    // the user agreed but the template lacks the account
  Declined,         // the user said no or cancelled
};

// "Účet " + account + " není v zakázce definován, chceš účet vytvořit?"
std::string jobAccountQuestion(std::string_view account);
// "Účet " + account + " není v tabulce účtů definován"
std::string jobAccountMissingText(std::string_view account);

// The job-account check for the account in `Qucet` on the side "N" or "V"
// of the job `Qzakazka`. Known: a job account whose trimmed account begins
// with the trimmed `Qucet`, whose job number (over its whole width) is the
// beginning of `Qzakazka` (case ignored) and whose side is `side`. When
// neither known nor a clearing account it asks jobAccountQuestion; on yes
// it sets `Qpridej` true and appends a job account for the job the jobs
// table stands on (`Qzakazka` when it stands on none) with the account and
// the side of the first template account that begins with `Qucet`, stored
// at once, or shows jobAccountMissingText when the template lacks it.
// Opens the job accounts table when it is not open. Never blocks: `Qnavrat`
// ends false whatever happened.
JobAccountOutcome checkJobAccount(Session& s, std::string_view side);

}  // namespace obr::journal

#pragma once
// The one handler of run-time errors that a screen does not handle itself
// (`chyzpr`). It reports the error with its number, the program, the line
// and the focused control, and decides by the kind of error:
//   - a table another user holds, so it cannot be opened (1705, or a
//     refused exclusive opening): "Mám to zkusit znovu ?" under the title
//     "<ALIAS> - Soubor používá jiný uživatel"; yes repeats the step;
//   - a file or a record another user is using (108, 109): "Soubor právě
//     používá někdo jiný (STAV 108)" or "Data <ALIAS> právě používá někdo
//     jiný (STAV 109)", "Mám to zkusit znovu ?", with "Opakovat" and
//     "Přerušit";
//   - an update conflict (1585): under " Stejná data opravuje ještě někdo
//     jiný ", "Mám jeho opravu přepsat ?"; yes commits by force, no reverts;
//   - a number too large for its field: "Číslo je větší než předpokládaný
//     rozsah, nebylo uloženo" with "Pokračovat" and "Opakovat";
//   - an index error (a missing index tag): the tables are reindexed;
//   - anything else, and a retry the user declines: a line in the audit
//     file, "Musím program ukončit" under "Neočekávaná akce programu", the
//     pending changes of every open table reverted so nothing half-written
//     is committed later, and the end of the program (in development mode
//     the end of the action instead).
// The decision is plain logic; the boxes go through the session's dialog
// service.

#include <exception>
#include <string>
#include <vector>

#include "runtime/dialog_service.h"
#include "runtime/session.h"

namespace obr::shell {

inline const std::string kRetryQuestion = "Mám to zkusit znovu ?";
inline const std::string kOverwriteQuestion = "Mám jeho opravu přepsat ?";
inline const std::string kMustEnd = "Musím program ukončit";
inline const std::string kUnexpectedTitle = "Neočekávaná akce programu";
inline const std::string kConflictTitle = " Stejná data opravuje ještě někdo jiný ";
inline const std::string kHeldTitleSuffix = " - Soubor používá jiný uživatel";
inline const std::string kNumberTooLarge = "Číslo je větší než předpokládaný rozsah, nebylo uloženo";
inline const std::string kRepeat = "Opakovat";
inline const std::string kAbort = "Přerušit";
inline const std::string kContinue = "Pokračovat";

// Where the error happened, as the screen knows it.
struct ErrorPlace {
  std::string program;   // the screen or procedure
  int line = 0;
  std::string control;   // the focused control's name
  std::string alias;     // the table the failed step worked on
  bool opening = false;  // the step was the opening of a table
};

enum class ErrorCase { TableHeld, FileBusy, RecordBusy, UpdateConflict, NumberTooLarge, Index, Fatal };

// What the caller does next.
enum class ErrorAction {
  Retry,       // run the failed step again
  Overwrite,   // commit again, forced over the other user's change
  Revert,      // drop the pending changes of the table
  Continue,    // go on after the failed step
  Reindex,     // reindex the tables (u2rein), then go on
  EndAction,   // leave the action that failed (development mode)
  EndProgram,  // end the program
};

struct ErrorReport {
  ErrorCase kind = ErrorCase::Fatal;
  int number = 0;
  std::string text;    // the error's own text
  std::string report;  // "Zpráva č. <number>" with text, program, line, control
  Question question;   // the box to show
  std::vector<ErrorAction> actions;  // per button of the question
  ErrorAction closed = ErrorAction::EndProgram;  // the box closed without a button
};

// The error number and text of an exception: a table engine error by its
// number (runtime/db_errors.h), a missing index tag as 1683, anything else
// as 0 with its what().
int errorNumberOf(const std::exception& e);

// The decision and the texts for an error, without asking anybody.
ErrorReport describeError(const std::exception& e, const ErrorPlace& place, bool development = false);

// Handles the error: shows the question, and on the way to the end of the
// program writes the audit line, shows kMustEnd and reverts the pending
// changes of every open table. Returns what the caller does next.
ErrorAction chyzpr(Session& s, const std::exception& e, const ErrorPlace& place, bool development = false);

}  // namespace obr::shell

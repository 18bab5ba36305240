/*
 * Turns an exception into an error number, picks a case by that number, shows the matching
 * question and returns the action the caller must carry out. `describeError` decides without
 * asking anybody; `chyzpr` asks, logs and, when the program is to end, reverts pending changes.
 * The caller itself performs a retry, forced commit, revert or reindex. Buttons and actions are
 * tied by position, so both lists of a case must be kept in step.
 */
#include "shell/error_handler.h"

#include <cerrno>
#include <system_error>

#include "runtime/audit.h"
#include "runtime/db/error.h"
#include "runtime/db_errors.h"
#include "runtime/text.h"

namespace obr::shell {

namespace {

// Index failures: the index does not match its table (114), a tag is
// missing (1683), the structural index is missing (1707).
constexpr int kErrIndexMismatch = 114;
constexpr int kErrTagMissing = 1683;
constexpr int kErrStructuralIndexMissing = 1707;

bool isIndexError(int n) { return n == kErrIndexMismatch || n == kErrTagMissing || n == kErrStructuralIndexMissing; }

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

// A value refused by its field for its size (the engine's "Hodnotu ...
// nelze uložit do pole ...") rather than for its kind.
bool numberTooLarge(const db::DbError& e) {
  // Refusals for size and for kind share `BadValue`, so the message text is what separates them.
  // If the engine's wording changes, such errors drop through to the Fatal case.
  return e.kind() == db::ErrorKind::BadValue && contains(e.what(), "nelze uložit do pole") &&
         !contains(e.what(), "jiného typu");
}

std::string upperAlias(const ErrorPlace& p) { return text::upper(text::trim(p.alias)); }

std::string reportText(int number, const std::string& what, const ErrorPlace& p) {
  std::string r = "Zpráva č. " + std::to_string(number) + ": " + what;
  r += "\nProgram: " + (p.program.empty() ? std::string("-") : p.program);
  r += "\nŘádek: " + std::to_string(p.line);
  r += "\nPrvek: " + (p.control.empty() ? std::string("-") : p.control);
  return r;
}

std::string auditText(const ErrorReport& r, const ErrorPlace& p) {
  return "chyzpr: Zpráva č. " + std::to_string(r.number) + ", " + r.text + ", program " + p.program + ", řádek " +
         std::to_string(p.line) + ", prvek " + p.control;
}

// Only buffered tables can hold uncommitted changes, hence the test before `hasChanges`.
void revertEverything(Session& s) {
  for (const std::string& alias : s.data().aliases()) {
    db::Table* t = s.data().find(alias);
    if (t && t->buffered() && t->hasChanges()) t->revert();
  }
}

// Has a single button, as there is nothing left to choose. In development the sentence about
// ending the program is left out, because only the action ends.
Question fatalBox(const ErrorReport& r, bool development) {
  Question q;
  q.text = development ? r.report : r.report + "\n\n" + kMustEnd;
  q.title = kUnexpectedTitle;
  q.icon = Icon::Critical;
  q.buttons = {kOk};
  q.escapeButton = 0;
  return q;
}

}  // namespace

int errorNumberOf(const std::exception& e) {
  if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
    // The engine reports a missing tag as a missing field; the word in its message singles it out,
    // so that it leads to reindexing instead of a fatal end.
    if (d->kind() == db::ErrorKind::NoSuchField && contains(d->what(), "třídění")) return kErrTagMissing;
    return errorNumber(*d);
  }
  if (const auto* se = dynamic_cast<const std::system_error*>(&e)) {
    // Only these two categories are compared with the errno constants. A code from another
    // category has its own numbering, so it becomes 0 and is reported as a plain I/O failure.
    const int c = se->code().category() == std::generic_category() || se->code().category() == std::system_category()
                      ? se->code().value()
                      : 0;
    if (c == EACCES || c == EPERM || c == EROFS) return kErrAccessDenied;
    if (c == ENOENT) return kErrFileNotFound;
    return kErrIoFailure;
  }
  return 0;
}

ErrorReport describeError(const std::exception& e, const ErrorPlace& place, bool development) {
  ErrorReport r;
  r.number = errorNumberOf(e);
  r.text = e.what();
  r.report = reportText(r.number, r.text, place);
  const auto* dbe = dynamic_cast<const db::DbError*>(&e);
  const ErrorAction giveUp = development ? ErrorAction::EndAction : ErrorAction::EndProgram;
  const std::string alias = upperAlias(place);

  // Tested before the busy numbers, so a refused opening gets the box titled with the table's
  // alias whatever number its `InUse` error carries.
  if (r.number == kErrAccessDenied || (place.opening && dbe && dbe->kind() == db::ErrorKind::InUse)) {
    r.kind = ErrorCase::TableHeld;
    r.question = {r.report + "\n\n" + kRetryQuestion, alias + kHeldTitleSuffix, Icon::Question, {kYes, kNo}, 0, 1};
    r.actions = {ErrorAction::Retry, giveUp};
    r.closed = giveUp;
  } else if (r.number == kErrFileInUse || r.number == kErrRecordInUse) {
    // Without an alias there is no table to name, so the text falls back to the file wording,
    // though the case stays RecordBusy.
    const bool record = r.number == kErrRecordInUse && !alias.empty();
    r.kind = r.number == kErrFileInUse ? ErrorCase::FileBusy : ErrorCase::RecordBusy;
    const std::string busy = record ? "Data " + alias + " právě používá někdo jiný (STAV " + std::to_string(r.number) + ")"
                                    : "Soubor právě používá někdo jiný (STAV " + std::to_string(r.number) + ")";
    r.question = {r.report + "\n\n" + busy + "\n" + kRetryQuestion, "", Icon::Question, {kRepeat, kAbort}, 0, 1};
    r.actions = {ErrorAction::Retry, giveUp};
    r.closed = giveUp;
  } else if (r.number == kErrUpdateConflict) {
    r.kind = ErrorCase::UpdateConflict;
    r.question = {r.report + "\n\n" + kOverwriteQuestion, kConflictTitle, Icon::Question, {kYes, kNo}, 1, 1};
    r.actions = {ErrorAction::Overwrite, ErrorAction::Revert};
    // Closing the box counts as "no": the other user's data is overwritten only on an explicit
    // yes.
    r.closed = ErrorAction::Revert;
  } else if (dbe && numberTooLarge(*dbe)) {
    r.kind = ErrorCase::NumberTooLarge;
    r.question = {r.report + "\n\n" + kNumberTooLarge, "", Icon::Warning, {kContinue, kRepeat}, 0, 0};
    r.actions = {ErrorAction::Continue, ErrorAction::Retry};
    r.closed = ErrorAction::Continue;
  } else if (isIndexError(r.number)) {
    r.kind = ErrorCase::Index;
    r.question = {r.report, "", Icon::Warning, {kOk}, 0, 0};
    r.actions = {ErrorAction::Reindex};
    r.closed = ErrorAction::Reindex;
  } else {
    r.kind = ErrorCase::Fatal;
    r.question = fatalBox(r, development);
    r.actions = {giveUp};
    r.closed = giveUp;
  }
  return r;
}

// Example for a busy record, 109, outside development: answer 0 gives Retry and returns at once.
// Answer 1 gives EndProgram, so the audit line is written, the fatal box shown and the changes
// reverted before returning.
ErrorAction chyzpr(Session& s, const std::exception& e, const ErrorPlace& place, bool development) {
  const ErrorReport r = describeError(e, place, development);
  // An error with no case of its own is written down before it is shown,
  // so the line is there even when the program goes down on the way.
  if (r.kind == ErrorCase::Fatal) PROTOKOL(s, auditText(r, place));
  const int answer = s.dialogs().ask(r.question);
  // The answer indexes `actions`; a negative or too large one means no button was taken and falls
  // back to `closed`.
  const ErrorAction action =
      answer >= 0 && static_cast<std::size_t>(answer) < r.actions.size() ? r.actions[static_cast<std::size_t>(answer)]
                                                                          : r.closed;
  // A Fatal report offers no other action than these two, so it always passes this point, already
  // logged and shown.
  if (action != ErrorAction::EndProgram && action != ErrorAction::EndAction) return action;
  if (r.kind != ErrorCase::Fatal) {
    // A retry the user declined ends like an error without a case.
    PROTOKOL(s, auditText(r, place));
    s.dialogs().ask(fatalBox(r, development));
  }
  // Ending just the action keeps the pending changes of the tables as they are.
  if (action == ErrorAction::EndProgram) revertEverything(s);
  return action;
}

}  // namespace obr::shell

// The decisions and texts of the error handler.
#include "shell/error_handler.h"

#include "installation_fixture.h"
#include "runtime/audit.h"
#include "runtime/db/error.h"

using namespace obr;
using namespace obr::shell;
using db::DbError;
using db::ErrorKind;

namespace {

// Checks how an exception and the place it came from are turned into a decision and a dialog.
// describeError sorts the error into a case with a number, a question, buttons and the action
// behind each button. chyzpr shows that question, carries out what the answer needs and returns
// the action to the caller. The table test covers describeError, and the ChyzprTest cases answer
// the dialogs by script and look at the audit file PROTOKOL.TXT.
const ErrorPlace kPlace{"a17fakt", 212, "frmFakt.cmdUloz", "dofa", false};
// The last field marks a place where a table is being opened. It changes the outcome: the same
// InUse error with number 108 is TableHeld here and FileBusy at kPlace.
const ErrorPlace kOpening{"u2open", 40, "", "dofa", true};

// One row of the decision table: raise throws the error, place says where, and the rest is what
// describeError has to make of it.
struct Case {
  const char* what;
  std::function<void()> raise;
  ErrorPlace place;
  ErrorCase kind;
  int number;
  std::string title;
  std::string lastLine;  // of the question's text
  std::vector<std::string> buttons;
  std::vector<ErrorAction> actions;
};

TEST(ErrorHandler, DecisionsByTheKindOfError) {
  // buttons and actions run in parallel: the first action belongs to the first button. The number
  // alone does not decide the case: 108 and 9 each occur with two kinds. Refused file access
  // counts as a held table even at kPlace, where nothing is being opened.
  const std::vector<Case> cases = {
      {"a table held by another user",
       [] { throw DbError(ErrorKind::InUse, "DOFA.DBF", "Tabulku nelze otevřít výhradně, používá ji jiný uživatel"); },
       kOpening, ErrorCase::TableHeld, 108, "DOFA - Soubor používá jiný uživatel", kRetryQuestion, {kYes, kNo},
       {ErrorAction::Retry, ErrorAction::EndProgram}},
      {"file access denied",
       [] { throw DbError(ErrorKind::Io, "DOFA.DBF", "Soubor nelze otevřít", EACCES); },
       kPlace, ErrorCase::TableHeld, 1705, "DOFA - Soubor používá jiný uživatel", kRetryQuestion, {kYes, kNo},
       {ErrorAction::Retry, ErrorAction::EndProgram}},
      {"a file in use",
       [] { throw DbError(ErrorKind::InUse, "DOFA.DBF", "Pack vyžaduje výhradní otevření tabulky dofa"); },
       kPlace, ErrorCase::FileBusy, 108, "", "Soubor právě používá někdo jiný (STAV 108)\n" + kRetryQuestion,
       {kRepeat, kAbort}, {ErrorAction::Retry, ErrorAction::EndProgram}},
      {"a record in use",
       [] { throw DbError(ErrorKind::LockTimeout, "DOFA.DBF", "Věta je zamčena"); },
       kPlace, ErrorCase::RecordBusy, 109, "", "Data DOFA právě používá někdo jiný (STAV 109)\n" + kRetryQuestion,
       {kRepeat, kAbort}, {ErrorAction::Retry, ErrorAction::EndProgram}},
      {"an update conflict",
       [] { throw DbError(ErrorKind::UpdateConflict, "DOFA.DBF", "Větu změnil jiný uživatel"); },
       kPlace, ErrorCase::UpdateConflict, 1585, kConflictTitle, kOverwriteQuestion, {kYes, kNo},
       {ErrorAction::Overwrite, ErrorAction::Revert}},
      {"a number too large for its field",
       [] {
         // Real table calls raise this error, so the test also covers what the database layer
         // throws. The field is 5 characters wide with 2 decimals, and 123456 needs six for its
         // digits alone.
         db::Workspace ws;
         db::Table& t = ws.cursor("t", {{"castka", db::FieldType::Numeric, 5, 2}});
         t.appendBlank();
         t.set("castka", Decimal(123456));
       },
       kPlace, ErrorCase::NumberTooLarge, 9, "", kNumberTooLarge, {kContinue, kRepeat},
       {ErrorAction::Continue, ErrorAction::Retry}},
      {"a missing index tag",
       [] {
         db::Workspace ws;
         ws.cursor("t", {{"a", db::FieldType::Character, 5}}).setOrder("neni");
       },
       kPlace, ErrorCase::Index, 1683, "", "Prvek: frmFakt.cmdUloz", {kOk}, {ErrorAction::Reindex}},
      {"a value of the wrong kind",
       [] {
         // The same field and number 9 as above, but a text instead of a number too large: this
         // cannot be put right by typing again and ends the program.
         db::Workspace ws;
         db::Table& t = ws.cursor("t", {{"castka", db::FieldType::Numeric, 5, 2}});
         t.appendBlank();
         t.set("castka", "text");
       },
       kPlace, ErrorCase::Fatal, 9, kUnexpectedTitle, kMustEnd, {kOk}, {ErrorAction::EndProgram}},
      {"anything else",
       [] { throw std::runtime_error("Tabulkový procesor není nainstalován"); },
       kPlace, ErrorCase::Fatal, 0, kUnexpectedTitle, kMustEnd, {kOk}, {ErrorAction::EndProgram}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.raise();
      // Without this a row whose raise returned normally would pass unchecked.
      ADD_FAILURE() << "nothing was thrown";
    } catch (const std::exception& e) {
      // The error is caught by reference to its base class, so describeError still gets the
      // original object and can tell a DbError from another exception.
      ErrorReport r = describeError(e, c.place);
      EXPECT_EQ(r.kind, c.kind);
      EXPECT_EQ(r.number, c.number);
      EXPECT_EQ(r.question.title, c.title);
      EXPECT_EQ(r.question.buttons, c.buttons);
      EXPECT_EQ(r.actions, c.actions);
      const std::string& t = r.question.text;
      // Compares the end of the text. With 100 characters and a last line of 20 it takes those
      // from 80 on. The minimum keeps the start from falling below zero when the text is the
      // shorter one, which then simply differs.
      EXPECT_EQ(t.substr(t.size() - std::min(t.size(), c.lastLine.size())), c.lastLine);
      // rfind with position 0 can match at the start alone, so this checks how the text begins.
      EXPECT_EQ(t.rfind("Zpráva č. " + std::to_string(c.number) + ": " + e.what(), 0), 0u) << t;
      EXPECT_NE(t.find("Program: " + c.place.program), std::string::npos);
      EXPECT_NE(t.find("Řádek: " + std::to_string(c.place.line)), std::string::npos);
    }
  }
}

// With the third argument true, the fatal error offers EndAction instead of EndProgram, and the
// sentence that the program must end is left out of the text.
TEST(ErrorHandler, InDevelopmentModeAnErrorEndsTheActionOnly) {
  ErrorReport r = describeError(std::runtime_error("chyba"), kPlace, true);
  EXPECT_EQ(r.kind, ErrorCase::Fatal);
  EXPECT_EQ(r.actions, std::vector<ErrorAction>{ErrorAction::EndAction});
  EXPECT_EQ(r.question.text.find(kMustEnd), std::string::npos);
}

class ChyzprTest : public test::InstallationTest {
 protected:
  // Returns the bytes as they are in the file, not converted to UTF-8, which is why the searches
  // below use other codes for accented letters.
  std::string audit() { return test::readFile(root / "PROTOKOL.TXT"); }
};

TEST_F(ChyzprTest, ADeclinedRetryEndsTheProgramAfterTheAuditLineAndRevertsEverything) {
  db::Table& t = s().data().cursor("pracovni", {{"a", db::FieldType::Character, 5}});
  // Buffering keeps the new row as an unsaved change. It stands for the work that has to be
  // dropped when the program ends.
  t.setBuffered(true);
  t.appendBlank();
  t.set("a", "xx");
  ASSERT_TRUE(t.hasChanges());
  const DbError busy(ErrorKind::LockTimeout, "DOFA.DBF", "Věta je zamčena");
  const ErrorReport r = describeError(busy, kPlace);
  // Two dialogs are expected in this order: the question, answered with kAbort, and then the
  // report with the notice that the program must end. The texts are taken from describeError, so
  // the test holds the flow and not the wording.
  dialogs.expect(r.question.text, Icon::Question, {kRepeat, kAbort}, kAbort);
  dialogs.expect(r.report + "\n\n" + kMustEnd, Icon::Critical, {kOk}, kOk, kUnexpectedTitle);
  EXPECT_EQ(chyzpr(s(), busy, kPlace), ErrorAction::EndProgram);
  // The pending row is gone although the error concerned DOFA and not this table: chyzpr reverts
  // the session's other tables too.
  EXPECT_FALSE(t.hasChanges());
  const std::string line = audit();
  EXPECT_NE(line.find("Zpr\xE1va \xE8. 109"), std::string::npos) << line;  // Windows-1250
  EXPECT_NE(line.find("a17fakt"), std::string::npos);
}

TEST_F(ChyzprTest, ARetryOrAnOverwriteGoesBackToTheScreen) {
  const DbError busy(ErrorKind::LockTimeout, "DOFA.DBF", "Věta je zamčena");
  dialogs.expect(describeError(busy, kPlace).question.text, Icon::Question, {kRepeat, kAbort}, kRepeat);
  EXPECT_EQ(chyzpr(s(), busy, kPlace), ErrorAction::Retry);
  const DbError conflict(ErrorKind::UpdateConflict, "DOFA.DBF", "Větu změnil jiný uživatel");
  dialogs.expect(describeError(conflict, kPlace).question.text, Icon::Question, {kYes, kNo}, kYes, kConflictTitle);
  EXPECT_EQ(chyzpr(s(), conflict, kPlace), ErrorAction::Overwrite);
  // Closing the dialog without a button counts as kNo, so the other user's change is not
  // overwritten by accident.
  dialogs.expectClosed(describeError(conflict, kPlace).question.text, Icon::Question, {kYes, kNo});
  EXPECT_EQ(chyzpr(s(), conflict, kPlace), ErrorAction::Revert);
  // Answers that let the user carry on leave no audit line. After three such dialogs the file has
  // not even been created.
  EXPECT_FALSE(std::filesystem::exists(root / "PROTOKOL.TXT"));
}

TEST_F(ChyzprTest, AnErrorWithoutACaseIsWrittenDownAndEndsTheProgram) {
  const std::runtime_error e("Tabulkový procesor není nainstalován");
  // One dialog is enough here, because the question for a fatal error already ends with the notice
  // that the program must end.
  dialogs.expect(describeError(e, kPlace).question.text, Icon::Critical, {kOk}, kOk, kUnexpectedTitle);
  EXPECT_EQ(chyzpr(s(), e, kPlace), ErrorAction::EndProgram);
  // The search stops at "Zpr" because the next letter is accented and stored as a Windows-1250
  // byte.
  EXPECT_NE(audit().find("chyzpr: Zpr"), std::string::npos);
}

}  // namespace

// The program's side of the error handler: where an error happened, the
// step repeated, the other user's change overwritten, and the end of the
// program after an error without a case.
#include "shell/screens/program_errors.h"

#include <QVBoxLayout>
#include <fstream>

#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/screens/formular.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::shell;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// The smallest formular that can be opened: a name and an empty layout. The layout gets the screen
// as its parent, so Qt installs it and deletes it with the screen.
class Screen : public formular {
 public:
  Screen(Session& s, obr::ui::ScreenHost& h, const QString& name) : formular(s, h, name) { new QVBoxLayout(this); }
};

// Members are made in the order declared: `session` takes the addresses of `clock` and `dialogs`,
// and `errors` refers to `session` and `host`, so those must stand above their users. The
// constructor's body runs after all of them.
class ProgramErrorsTest : public ::testing::Test {
 protected:
  ProgramErrorsTest() {
    session.values().set("qroot", dir.path().string() + "/");
    file = dir / "pokus.dbf";
    // This workspace ends with the constructor, so the tests open a file already written, with one
    // record whose nazev is "puvodni".
    db::Workspace ws;
    db::Table& t = ws.create(file, {{"nazev", db::FieldType::Character, 20}});
    t.appendBlank();
    t.set("nazev", "puvodni");
    EXPECT_TRUE(t.commit());
  }

  // The same file under the same alias in whichever session is given; with two sessions, two users
  // hold one record.
  db::Table& open(Session& s) { return s.data().open(file, "pokus"); }

  test::TempDir dir;
  std::filesystem::path file;
  FixedClock clock{DateTime(Date::ymd(2026, 3, 16), 9, 0, 0)};
  test::ScriptedDialogs dialogs;
  Session session{{.clock = &clock, .dialogs = &dialogs}};
  obr::ui::ScriptedScreenHost host;
  ProgramErrors errors{session, host};
};

TEST_F(ProgramErrorsTest, ABusyRecordIsTriedAgainWhileTheUserAsks) {
  open(session);
  Screen screen(session, host, "frmPokus");
  const db::DbError busy(db::ErrorKind::LockTimeout, file.string(), "Záznam je zamčen");
  int runs = 0;
  host.script("frmPokus", [&](formular&) {
    const ErrorPlace place = errors.placeNow();
    EXPECT_EQ(place.program, "frmPokus");
    EXPECT_EQ(place.alias, "pokus");
    const Question q = describeError(busy, place).question;
    EXPECT_NE(q.text.find("Data POKUS právě používá někdo jiný (STAV 109)"), std::string::npos);
    // Two answers for two failures: runs 1 and 2 throw `busy` and are each answered with a repeat,
    // run 3 passes, so run() gives true. The text is built inside the script because the place is
    // taken from the screen open at that moment.
    dialogs.expect(q.text, q.icon, q.buttons, kRepeat);
    dialogs.expect(q.text, q.icon, q.buttons, kRepeat);
    EXPECT_TRUE(errors.run([&] {
      if (++runs < 3) throw busy;
    }));
  });
  host.open(screen);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(errors.ending());
}

TEST_F(ProgramErrorsTest, AnUpdateConflictOverwritesTheOtherUsersChangeWhenTheUserSaysSo) {
  Session other({.clock = &clock, .dialogs = &dialogs});
  db::Table& theirs = open(other);
  db::Table& mine = open(session);
  theirs.goTop();
  theirs.set("nazev", "jejich");
  ASSERT_TRUE(theirs.commit());
  mine.goTop();
  mine.set("nazev", "moje");
  EXPECT_TRUE(errors.run([&] {
    const db::CommitResult r = mine.commit();
    // A commit that succeeds leaves here, so the step can be run again without asking twice.
    if (r) return;
    const db::DbError conflict(r.error, mine.fileName(), r.message);
    const Question q = describeError(conflict, errors.placeNow()).question;
    EXPECT_EQ(q.title, kConflictTitle);
    EXPECT_NE(q.text.find(kOverwriteQuestion), std::string::npos);
    dialogs.expect(q.text, q.icon, q.buttons, kYes, q.title);
    throw conflict;
  }));
  EXPECT_FALSE(mine.hasChanges());
  EXPECT_EQ(obr::text::trimRight(theirs.diskValue("nazev").text()), "moje");
}

TEST_F(ProgramErrorsTest, AnErrorWithoutACaseEndsTheProgramOrInDevelopmentTheAction) {
  for (const bool development : {false, true}) {
    SCOPED_TRACE(development ? "development" : "production");
    db::Table& t = open(session);
    t.goTop();
    t.set("nazev", "rozepsane");
    // A handler for each pass: the production pass leaves its handler ending, and that must not
    // carry over into the development pass.
    ProgramErrors handler(session, host, development);
    Screen screen(session, host, "frmPokus");
    screen.setAskOnRelease(false);
    bool completed = true;
    host.script("frmPokus", [&](formular&) {
      const std::runtime_error failure("Neočekávaný stav");
      const Question q = describeError(failure, handler.placeNow(), development).question;
      EXPECT_EQ(q.title, kUnexpectedTitle);
      // The sentence must be there in production and missing in development.
      EXPECT_EQ(q.text.find(kMustEnd) != std::string::npos, !development);
      dialogs.expect(q.text, Icon::Critical, {kOk}, kOk, kUnexpectedTitle);
      completed = handler.run([&] { throw failure; });
    });
    host.open(screen);
    EXPECT_FALSE(completed);
    EXPECT_EQ(handler.ending(), !development);
    // Ending, the open screens are released and nothing half-written stays pending.
    EXPECT_EQ(screen.released(), !development || host.leftOpen.size() == 1);
    // Production has dropped "rozepsane"; development ends only the action, so the change is still
    // pending.
    EXPECT_EQ(t.hasChanges(), development);

    ProgramHost later(nullptr);
    later.setErrors(&handler);
    Screen next(session, later, "frmDalsi");
    // Only the production pass tries this, since only there is the handler ending and the host has
    // to turn the screen away.
    if (!development) {
      EXPECT_EQ(later.open(next), QDialog::Rejected);
      EXPECT_FALSE(next.started());
    }
    // The alias must be free for the next pass, which opens the file again.
    session.data().closeAll();
  }
  // Both were written down in the audit file (its lines are in the code page of the tables).
  std::ifstream audit(dir / "PROTOKOL.TXT");
  // The extra parentheses keep this a variable; without them C++ would read the line as a function
  // declaration.
  const std::string lines((std::istreambuf_iterator<char>(audit)), std::istreambuf_iterator<char>());
  const std::string line = obr::text::fromUtf8("program frmPokus");
  std::size_t count = 0;
  for (std::size_t at = lines.find(line); at != std::string::npos; at = lines.find(line, at + 1)) ++count;
  EXPECT_EQ(count, 2u);
}

}  // namespace

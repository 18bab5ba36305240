// Saving with retries: only buffered tables, the forced commit over another
// user's change, and a save that cannot be written: the message, the audit
// line, the revert and the attempts.

#include "runtime/tupdate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "runtime/audit.h"
#include "runtime/db/workspace.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kInfo = "Informace, stiskněte OK ...";

// A goods table with two rows; the session opens it through a workspace
// whose writes a test can make fail.
struct TupdateTest : ::testing::Test {
  test::TempDir root;
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 5, 6), 10, 11, 12)};
  // While set, every write of the session's tables throws it.
  std::optional<DbError> failWrites;
  int failedWrites = 0;
  std::unique_ptr<Session> s;
  fs::path file;

  void SetUp() override {
    file = root / "zbozi.dbf";
    {
      Workspace ws;
      Table& t = ws.create(file, {{"kod", FieldType::Character, 4}, {"cena", FieldType::Numeric, 10, 2}});
      for (int i = 1; i <= 2; ++i) {
        t.appendBlank();
        t.set("kod", "K" + std::to_string(i));
        t.set("cena", i);
      }
      ASSERT_TRUE(t.commit());
    }
    SessionOptions o{.clock = &clock, .dialogs = &dialogs};
    o.data.lockTimeout = std::chrono::milliseconds(30);
    o.data.hook = [this](IoPoint p, const std::string&) {
      if (p == IoPoint::Write && failWrites) {
        ++failedWrites;
        throw *failWrites;
      }
    };
    s = std::make_unique<Session>(o);
    s->values().set("qroot", root.path().string());
  }

  Table& open() { return s->data().open(file, "zbozi"); }

  // The rows as stored, read by an opening of their own.
  std::vector<std::pair<std::string, Decimal>> onDisk() {
    Workspace ws;
    std::vector<std::pair<std::string, Decimal>> out;
    ws.open(file).scan(
        [&](Table& t) { out.emplace_back(std::string(text::trimRight(t.text("kod"))), t.number("cena")); });
    return out;
  }
  std::string audit() { return slurp(root / "PROTOKOL.TXT"); }
};

TEST_F(TupdateTest, DoesNothingWithoutABufferedTable) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  const std::vector<Case> cases = {
      {"no table selected", [&] { s->data().select(""); }},
      {"unbuffered table",
       [&] {
         OpenMode m;
         m.buffered = false;
         Table& t = s->data().open(file, "zbozi", m);
         t.set("cena", 50);  // written at once
       }},
      {"cursor",
       [&] {
         Table& c = s->data().cursor("pomoc", {{"x", FieldType::Numeric, 3}});
         c.appendBlank();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->data().closeAll();
    c.prepare();
    // Any commit would fail now.
    failWrites = DbError(ErrorKind::Io, "", "Zápis selhal", EIO);
    failedWrites = 0;
    EXPECT_TRUE(TUPDATE(*s));
    EXPECT_TRUE(TUPDATE(*s, 1));
    EXPECT_EQ(failedWrites, 0);
    failWrites.reset();
  }
  EXPECT_FALSE(fs::exists(root / "PROTOKOL.TXT"));
}

TEST_F(TupdateTest, ForcedCommitWinsOverAnotherOpeningsChange) {
  struct Case {
    const char* name;
    Value mode;
    bool onlyCurrentRow;
  };
  const std::vector<Case> cases = {
      {"mode 1", Value(1), true},
      {"no mode", Value(), false},
      {"mode 2", Value(2), false},
      {"text mode", Value("1"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->data().closeAll();
    Table& t = open();
    ASSERT_TRUE(t.go(2));
    t.set("cena", 20);
    ASSERT_TRUE(t.go(1));
    t.set("cena", 10);
    {
      // Another user changes both fields of row 1 after it was read here.
      Workspace other;
      Table& o = other.open(file);
      ASSERT_TRUE(o.go(1));
      o.set("kod", "JINY");
      o.set("cena", 99);
      ASSERT_TRUE(o.commit());
    }
    EXPECT_TRUE(TUPDATE(*s, c.mode));
    // This opening's field overwrote the other's; the field it left alone
    // keeps the other user's value.
    std::vector<std::pair<std::string, Decimal>> want = {{"JINY", Decimal(10)},
                                                         {"K2", c.onlyCurrentRow ? Decimal(2) : Decimal(20)}};
    EXPECT_EQ(onDisk(), want);
    EXPECT_EQ(t.hasChanges(), c.onlyCurrentRow);
    t.revert();
    // Back to the starting rows for the next case.
    Workspace reset;
    Table& r = reset.open(file);
    for (int i = 1; i <= 2; ++i) {
      r.go(i);
      r.set("kod", "K" + std::to_string(i));
      r.set("cena", i);
    }
    ASSERT_TRUE(r.commit());
  }
  EXPECT_FALSE(fs::exists(root / "PROTOKOL.TXT"));
}

TEST_F(TupdateTest, AFailedSaveIsShownLoggedAndReverted) {
  enum class Failure { DiskError, AccessDenied, RowLockedByAnother };
  struct Case {
    const char* name;
    Value mode;
    Failure failure;
    std::string message;
    std::string auditPrefix;
    int writes;  // failing writes: ten attempts, then the one more commit of what is left
  };
  const std::vector<Case> cases = {
      {"row, disk error", Value(1), Failure::DiskError, "Není možné uložit větu 2, ZBOZI, 1002, Zápis selhal",
       "TUPDATE(1) - ", 10},
      {"all rows, disk error", Value(), Failure::DiskError, "Není možné uložit soubor ZBOZI, 1002, Zápis selhal",
       "TUPDATE() - ", 11},
      {"row, access denied", Value(1), Failure::AccessDenied,
       "Není možné uložit větu 2, ZBOZI, 1705, Zápis selhal", "TUPDATE(1) - ", 10},
      {"row locked by another user", Value(1), Failure::RowLockedByAnother,
       "Není možné uložit větu 2, ZBOZI, 109, Věta 2 je zamčena jiným uživatelem", "TUPDATE(1) - ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s->data().closeAll();
    fs::remove(root / "PROTOKOL.TXT");
    Table& t = open();
    ASSERT_TRUE(t.go(1));
    t.set("cena", 10);
    ASSERT_TRUE(t.go(2));
    t.set("cena", 20);

    Workspace other;
    if (c.failure == Failure::RowLockedByAnother) {
      Table& o = other.open(file);
      ASSERT_TRUE(o.go(2));
      ASSERT_TRUE(o.lockRecord());
    } else {
      failWrites = DbError(ErrorKind::Io, "", "Zápis selhal", c.failure == Failure::AccessDenied ? EACCES : EIO);
    }
    failedWrites = 0;
    dialogs.expect(c.message, Icon::Information, {"OK"}, "OK", kInfo);

    EXPECT_FALSE(TUPDATE(*s, c.mode));
    failWrites.reset();
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(failedWrites, c.writes);
    EXPECT_EQ(audit(), text::fromUtf8("06.05.2024 10:11:12  " + c.auditPrefix + c.message) + "\r\n");
    // The current row's changes are gone; row 1 is still waiting for a save.
    EXPECT_FALSE(t.rowChanged());
    EXPECT_EQ(t.number("cena"), Decimal(2));
    EXPECT_EQ(t.pendingRows(), std::vector<std::int64_t>{1});
    EXPECT_EQ(onDisk(), (std::vector<std::pair<std::string, Decimal>>{{"K1", Decimal(1)}, {"K2", Decimal(2)}}));
  }
}

TEST_F(TupdateTest, AnUpdateConflictIsOnlyLogged) {
  Table& t = open();
  ASSERT_TRUE(t.go(1));
  t.set("cena", 10);
  failWrites = DbError(ErrorKind::UpdateConflict, "", "Věta 1 byla mezitím změněna jiným uživatelem");
  // No question is scripted: a box would fail the test.
  EXPECT_FALSE(TUPDATE(*s, 1));
  failWrites.reset();
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(failedWrites, 10);
  EXPECT_EQ(audit(), text::fromUtf8("06.05.2024 10:11:12  TUPDATE(1) - Není možné uložit větu 1, ZBOZI, 1585, "
                                    "Věta 1 byla mezitím změněna jiným uživatelem") +
                         "\r\n");
  EXPECT_FALSE(t.hasChanges());
  EXPECT_EQ(t.number("cena"), Decimal(1));
}

TEST_F(TupdateTest, ALaterAttemptThatSucceedsIsEnough) {
  // The first three attempts fail, as a network folder that comes back would.
  int left = 3;
  SessionOptions o{.clock = &clock, .dialogs = &dialogs};
  o.data.hook = [&](IoPoint p, const std::string&) {
    if (p == IoPoint::Write && left > 0) {
      --left;
      throw DbError(ErrorKind::Io, "", "Zápis selhal", EIO);
    }
  };
  Session flaky(o);
  flaky.values().set("qroot", root.path().string());
  Table& f = flaky.data().open(file, "zbozi");
  ASSERT_TRUE(f.go(1));
  f.set("cena", 10);
  EXPECT_TRUE(TUPDATE(flaky, 1));
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(f.hasChanges());
  EXPECT_EQ(onDisk().front().second, Decimal(10));
  EXPECT_FALSE(fs::exists(root / "PROTOKOL.TXT"));
}

}  // namespace

// The allocation of a journal row over several lines through the clearing
// account, with a scripted line in place of the line form: the user's
// answers are set into the shared values and the line is stored as the
// form stores it. The stored journal is read back by an opening of its own.

#include "journal/allocation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/db_errors.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using obr::journal::AllocationLine;
using obr::journal::AllocationResult;
using obr::journal::AllocationStyle;
using End = obr::journal::AllocationResult::End;

namespace {

// The parsed value is dereferenced straight away, so the text must be a literal that parses, with
// a point for the decimals.
Decimal dec(const char* text) { return *Decimal::parse(text); }

const std::string kInfo = "Informace, stiskněte OK ...";
const Date kSourceDate = Date::ymd(2024, 3, 1);
// Differs from the fixed clock of the fixture (15 March, 10:30), so a row that was stamped again
// can be told from one left as posted.
const DateTime kSourceStamp(Date::ymd(2024, 3, 2), 8, 0, 0);

// The posting to allocate.
struct Posting {
  // By default a cost: an account starting with 5 on the debit side, which the clearing style
  // accepts, so post({}) gives a row of 1000 that can be split.
  std::string md = "501.00";
  std::string dal = "321.00";
  Decimal amount = Decimal(1000);
  std::string kind = "FD";
  std::string number = "12";
};

// What the user does in one line: cancel, or accept with the amount typed
// and whatever else is given changed.
struct Line {
  std::optional<Decimal> amount;  // none: "Storno"
  // An empty string leaves the proposed value as it is, so a script cannot blank out a field. The
  // same holds for an empty date.
  std::string md, dal, kind, number, block;
  Date date;
};
Line cancel() { return {}; }
// Only the amount is answered; accounts, kind, number, block and date stay as the line proposed
// them.
Line take(const char* amount) { return {.amount = dec(amount)}; }

// What a line showed when it opened.
struct Shown {
  Decimal amount;
  std::string md, dal, kind, number;  // trimmed but the kind, whose blanks count
  Date datum;
  // rowMd and rowDal come from the pending row itself, md and dal above from the shared values.
  // They are kept apart so that a test can check that the proposal reached both.
  std::string popis, rowMd, rowDal;
};

// A stored journal row, trimmed.
struct Stored {
  std::string md, dal, kind, number, text, centre, block, vars, link, login;
  Decimal amount;
  Date date;
  DateTime when;
};

// Each test posts a row with post(), runs allocate() with one scripted answer per line, then
// compares three things: what the lines showed when they opened (shown), what reached the disk
// (stored()) and what the user was told (dialogs). The session's own journal table stays open
// throughout, and rows of earlier cases in the same test stay in it, so tests count from the
// number of rows before the allocation.
class Allocation : public ::testing::Test {
 protected:
  Allocation() {
    // The tables have to exist on disk before the journal is opened below. All members are already
    // built when this body runs, so the session and the clock can be used.
    data::createMissingTables(data::Folder::Firm, dir.path(), &clock);
    SharedValues& v = s.values();
    v.set("qroot", dir.path().string());
    v.set("qdirfir", std::string());
    v.set("qmain", 0);
    v.set("qloginjm", std::string("NOVAK"));
    const data::TableSpec* layout = data::Catalogue::instance().find("denik");
    file = data::tableFile(*layout, dir.path());
    db::Table& t = s.data().open(file, "denik");
    data::addCatalogueTags(t, *layout, 0);
  }

  // Runs while the session member is being initialised, so it may use only members declared before
  // it: the clock, the dialogs and failWrites, which the hook reads on each call.
  SessionOptions options() {
    SessionOptions o{.clock = &clock, .dialogs = &dialogs};
    o.data.hook = [this](db::IoPoint p, const std::string&) {
      // The error is thrown on every write until the test resets failWrites; other kinds of access
      // go through, so reading the journal still works meanwhile.
      if (p == db::IoPoint::Write && failWrites) throw *failWrites;
    };
    return o;
  }

  db::Table& denik() { return s.data().get("denik"); }

  // Stores the posting and leaves the journal on it.
  void post(const Posting& p) {
    // Uses fatal assertions, which only return from this function. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE, or the test would go on with a source row that was not stored.
    db::Table& d = denik();
    d.appendBlank();
    d.set("datum", kSourceDate);
    d.set("druhdok", p.kind);
    d.set("cisdokl", p.number);
    d.set("popis", std::string("Nákup materiálu"));
    d.set("castka", p.amount);
    d.set("md", p.md);
    d.set("dal", p.dal);
    d.set("stredisko", std::string("10"));
    d.set("blok", std::string("1"));
    d.set("vars", std::string("2024012"));
    d.set("vazkli", std::string("FD000012"));
    d.set("jmeno", std::string("KOVAR"));
    d.set("kdy", kSourceStamp);
    ASSERT_TRUE(d.commit().ok);
    // Taken after the commit, because a pending row has a negative record number, as the line form
    // checks below.
    source = d.recno();
  }

  // The line form as the user drives it, one answer per line.
  AllocationLine lines(std::vector<Line> answers) {
    // The lambda is mutable and owns the answers and the position, so each call from the
    // allocation loop takes the next answer. It holds on to the fixture by pointer and must not
    // outlive the test.
    return [this, answers = std::move(answers), next = std::size_t(0)]() mutable {
      SharedValues& v = s.values();
      db::Table& d = denik();
      // A fatal failure returns from the lambda here, before the answers are read past their end.
      // With an empty script this makes any opened line a test failure.
      ASSERT_LT(next, answers.size()) << "one line too many";
      // What the form relies on when it opens: the journal is the selected table, a new row is
      // waiting in it, and the cancel flag of an earlier line has been cleared.
      EXPECT_EQ(s.data().selected(), &d);
      EXPECT_LT(d.recno(), 0) << "the line is pending";
      EXPECT_FALSE(v.logical("Qstorno"));
      auto tr = [](const std::string& x) { return std::string(text::trim(x)); };
      // Recorded before any answer is applied, so these are the proposals. The kind is not trimmed
      // because its padding, as in "ID  ", is compared too.
      shown.push_back({v.number("Qcastka"), tr(v.text("Qmd")), tr(v.text("Qdal")), v.text("Qdruhdokl"),
                       tr(v.text("Qcisdokl")), d.date("datum"), tr(d.text("popis")), tr(d.text("md")),
                       tr(d.text("dal"))});
      const Line& a = answers[next++];
      if (!a.amount) {
        // The pending row is dropped before the flag is raised, so a cancelled line leaves nothing
        // behind to be stored.
        d.revert(db::Scope::Row);
        v.set("Qstorno", true);
        return;
      }
      // Date and block go directly into the row. The amount, accounts, kind and number go only
      // into the shared values, and the allocation writes them into the row after the form has
      // returned.
      if (!a.date.isEmpty()) d.set("datum", a.date);
      if (!a.block.empty()) d.set("blok", a.block);
      v.set("Qcastka", *a.amount);
      if (!a.md.empty()) v.set("Qmd", a.md);
      if (!a.dal.empty()) v.set("Qdal", a.dal);
      if (!a.kind.empty()) v.set("Qdruhdokl", a.kind);
      if (!a.number.empty()) v.set("Qcisdokl", a.number);
      d.set("jmeno", v.text("qloginjm"));
      d.set("kdy", s.now());
      // Stores the row with the proposed amount and accounts still in it. With 1000 proposed and
      // 600 typed, the row on disk holds 1000 until the allocation writes the 600.
      ASSERT_TRUE(TUPDATE(s));
      v.set("Qucel", d.text("popis"));
      v.set("Qdatum", d.date("datum"));
      // The point between the form's store and the allocation's own write into the same row, where
      // a test can make the second one fail.
      if (afterStore) afterStore();
    };
  }

  AllocationResult allocate(AllocationStyle style, std::vector<Line> answers) {
    // The allocation works on the current row, so the journal is first put back on the posting
    // made last.
    EXPECT_TRUE(denik().go(source));
    return journal::allocateCurrentRow(s, denik(), style, lines(std::move(answers)));
  }

  // The journal as stored, in the order written.
  std::vector<Stored> stored() {
    // A workspace separate from the session's, so changes still pending there do not show up; the
    // rows are those written to the file.
    db::Workspace ws;
    std::vector<Stored> out;
    ws.open(file).scan([&](db::Table& t) {
      auto tr = [&](const char* f) { return std::string(text::trim(t.text(f))); };
      out.push_back({tr("md"), tr("dal"), tr("druhdok"), tr("cisdokl"), tr("popis"), tr("stredisko"), tr("blok"),
                     tr("vars"), tr("vazkli"), tr("jmeno"), t.number("castka"), t.date("datum"),
                     t.get("kdy").dateTime()});
    });
    return out;
  }
  std::vector<Decimal> shownAmounts() const {
    std::vector<Decimal> out;
    for (const Shown& x : shown) out.push_back(x.amount);
    return out;
  }

  // Declared before the session and so destroyed after it: the directory object outlives the
  // tables opened in it.
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  std::optional<db::DbError> failWrites;
  // Must stay below the clock, the dialogs and failWrites, since options() hands out their
  // addresses or reads them through the hook.
  Session s{options()};
  std::filesystem::path file;
  // Record number of the posting made last; each post() replaces it.
  std::int64_t source = 0;
  std::vector<Shown> shown;
  std::function<void()> afterStore;
};

TEST_F(Allocation, SplitsTheRowThroughTheClearingAccount) {
  struct Case {
    const char* name;
    std::string md, dal;             // the posting
    std::string sourceMd, sourceDal;  // the posting afterwards
    std::string lineMd, lineDal;      // each line
  };
  // The last case meets both conditions, 5 on the debit side and 6 on the credit side. The debit
  // side decides, so 602.00 stays on the row.
  const Case cases[] = {
      {"a cost", "501.00", "321.00", "395.00", "321.00", "501.00", "395.00"},
      {"a revenue", "311.00", "602.00", "311.00", "395.00", "395.00", "602.00"},
      {"a cost and a revenue is a cost", "501.00", "602.00", "395.00", "602.00", "501.00", "395.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(post({.md = c.md, .dal = c.dal}));
    // Counts the posting itself, so it is at before - 1 and the lines follow from before. In the
    // second case before is 4: three rows of the first case and the new posting.
    const std::size_t before = stored().size();
    shown.clear();
    const AllocationResult r = allocate(AllocationStyle::Clearing, {take("600"), take("400")});
    EXPECT_EQ(r.end, End::Completed);
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.remainder, Decimal(0));

    const std::vector<Stored> rows = stored();
    ASSERT_EQ(rows.size(), before + 2);
    const Stored& src = rows[before - 1];
    EXPECT_EQ(src.md, c.sourceMd);
    EXPECT_EQ(src.dal, c.sourceDal);
    EXPECT_EQ(src.amount, Decimal(1000));
    // Moving the row onto the clearing account is not a change of its posting.
    EXPECT_EQ(src.login, "KOVAR");
    EXPECT_EQ(src.when, kSourceStamp);
    for (std::size_t i = 0; i < 2; ++i) {
      const Stored& line = rows[before + i];
      EXPECT_EQ(line.md, c.lineMd);
      EXPECT_EQ(line.dal, c.lineDal);
      EXPECT_EQ(line.amount, i == 0 ? Decimal(600) : Decimal(400));
      EXPECT_EQ(line.kind, "FD");
      EXPECT_EQ(line.number, "12");
      EXPECT_EQ(line.text, "Nákup materiálu");
      EXPECT_EQ(line.centre, "10");
      EXPECT_EQ(line.block, "1");
      EXPECT_EQ(line.vars, "2024012");
      EXPECT_EQ(line.link, "FD000012");
      EXPECT_EQ(line.date, kSourceDate);
      EXPECT_EQ(line.login, "NOVAK");
    }
    // The lines open prefilled with the proposal.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rowMd, c.lineMd);
    EXPECT_EQ(shown[0].rowDal, c.lineDal);
    EXPECT_EQ(shown[0].md, c.lineMd);
    EXPECT_EQ(shown[0].dal, c.lineDal);
    // The journal ends on the allocated row, not on the last line added, and with nothing pending.
    EXPECT_EQ(denik().recno(), source);
    EXPECT_FALSE(denik().hasChanges());
  }
}

TEST_F(Allocation, EachLineProposesWhatIsLeft) {
  ASSERT_NO_FATAL_FAILURE(post({.amount = Decimal(100)}));
  const AllocationResult r = allocate(AllocationStyle::Clearing, {take("30"), take("30"), take("40")});
  EXPECT_EQ(r.end, End::Completed);
  EXPECT_EQ(r.lines, 3);
  // Each proposal is the one before less the amount accepted: 100 - 30 = 70, 70 - 30 = 40, and 40
  // - 40 = 0 ends the loop.
  EXPECT_EQ(shownAmounts(), (std::vector<Decimal>{Decimal(100), Decimal(70), Decimal(40)}));
  const std::vector<Stored> rows = stored();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].amount, Decimal(100));
  EXPECT_EQ(rows[0].md, "395.00");
  // The shared amount holds the remainder at the end, not the amount of the last line.
  EXPECT_EQ(s.values().number("Qcastka"), Decimal(0));
}

// The loop ends on a remainder equal to zero, not on one that is small or below zero. 1000 - 600 -
// 399.99 leaves 0.01 and asks again; 1000 - 1200 leaves -200, which a line of -200 brings back to
// zero.
TEST_F(Allocation, ARemainderNotExactlyZeroKeepsTheLoopGoing) {
  struct Case {
    const char* name;
    std::vector<Line> answers;
    std::vector<Decimal> proposals;
  };
  const std::vector<Case> cases = {
      {"a hundredth left", {take("600"), take("399.99"), take("0.01")}, {dec("1000"), dec("400"), dec("0.01")}},
      {"more than was left", {take("1200"), take("-200")}, {dec("1000"), dec("-200")}},
      {"a line of nothing", {take("0"), take("1000")}, {dec("1000"), dec("1000")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(post({}));
    const std::size_t before = stored().size();
    shown.clear();
    const AllocationResult r = allocate(AllocationStyle::Clearing, c.answers);
    EXPECT_EQ(r.end, End::Completed);
    EXPECT_EQ(shownAmounts(), c.proposals);
    // Every accepted line is stored, the one with a zero amount included.
    EXPECT_EQ(stored().size(), before + c.answers.size());
  }
}

// With no line saved, nothing has been booked against 395.00, so the original account can be put
// back on whichever side it was taken from.
TEST_F(Allocation, CancelAtTheFirstLineRestoresTheRow) {
  struct Case {
    const char* name;
    std::string md, dal;
  };
  for (const Case& c : {Case{"a cost", "501.00", "321.00"}, Case{"a revenue", "311.00", "602.00"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(post({.md = c.md, .dal = c.dal}));
    const std::size_t before = stored().size();
    shown.clear();
    const AllocationResult r = allocate(AllocationStyle::Clearing, {cancel()});
    EXPECT_EQ(r.end, End::Cancelled);
    EXPECT_EQ(r.lines, 0);
    ASSERT_EQ(shown.size(), 1u);
    // The line opened with the row already on the clearing account.
    const std::vector<Stored> rows = stored();
    ASSERT_EQ(rows.size(), before);
    EXPECT_EQ(rows.back().md, c.md);
    EXPECT_EQ(rows.back().dal, c.dal);
    // Moving the account away and back leaves the login of whoever made the posting.
    EXPECT_EQ(rows.back().login, "KOVAR");
    EXPECT_EQ(denik().recno(), source);
    EXPECT_FALSE(denik().hasChanges());
  }
  // The status message is for an amount left on the clearing account; here there is none.
  EXPECT_TRUE(dialogs.statuses.empty());
}

// Once lines are stored the row stays on 395.00, because they are booked against it. 1000 - 600 -
// 150.50 leaves 249.50, which is returned as the remainder and reported in the status text with a
// decimal comma.
TEST_F(Allocation, CancelAfterSavedLinesLeavesTheRemainderOnTheClearingAccount) {
  ASSERT_NO_FATAL_FAILURE(post({}));
  const AllocationResult r = allocate(AllocationStyle::Clearing, {take("600"), take("150.5"), cancel()});
  EXPECT_EQ(r.end, End::Cancelled);
  EXPECT_EQ(r.lines, 2);
  EXPECT_EQ(r.remainder, dec("249.50"));
  const std::vector<Stored> rows = stored();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].md, "395.00");
  EXPECT_EQ(rows[0].amount, Decimal(1000));
  EXPECT_EQ(rows[1].amount, Decimal(600));
  EXPECT_EQ(rows[2].amount, dec("150.50"));
  EXPECT_EQ(dialogs.statuses, (std::vector<std::string>{"Nerozúčtovaný zbytek 249,50 zůstal na účtu 395.00"}));
  EXPECT_EQ(denik().recno(), source);
  EXPECT_FALSE(denik().hasChanges());
}

TEST_F(Allocation, AnIssuedDocumentMovesItsRevenueThroughTheKindsClearingAccount) {
  ASSERT_NO_FATAL_FAILURE(post({.md = "311.00", .dal = "602.00", .kind = "FO  "}));
  // As allocate(), but with the clearing account passed in, which the row and the lines then use
  // instead of 395.00. It reads source at each call, so it also serves the second posting below.
  auto allocateIssued = [&](std::vector<Line> answers) {
    EXPECT_TRUE(denik().go(source));
    return journal::allocateCurrentRow(s, denik(), AllocationStyle::Issued, lines(std::move(answers)), "395.10");
  };
  // 600 and 500 of 1000 leave -100, and the loop asks again; cancelling it leaves the rest.
  const AllocationResult r = allocateIssued({{.amount = dec("600"), .dal = "604.00"}, take("500"), cancel()});
  EXPECT_EQ(r.end, End::Cancelled);
  EXPECT_EQ(r.lines, 2);
  EXPECT_EQ(r.remainder, dec("-100"));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].md, "395.10");
  EXPECT_EQ(shown[0].dal, "602.00");
  EXPECT_EQ(shown[1].dal, "604.00");  // the next line starts from the one before
  EXPECT_EQ(shownAmounts(), (std::vector<Decimal>{Decimal(1000), Decimal(400), Decimal(-100)}));
  const std::vector<Stored> rows = stored();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].md, "311.00");
  // The revenue side of the row moves to the given account, and the lines are proposed with that
  // account on the debit side against 602.00.
  EXPECT_EQ(rows[0].dal, "395.10");
  EXPECT_EQ(dialogs.statuses, (std::vector<std::string>{"Nerozúčtovaný zbytek -100,00 zůstal na účtu 395.10"}));
  // A cancel at the first line leaves the whole amount on the clearing account too.
  ASSERT_NO_FATAL_FAILURE(post({.md = "311.00", .dal = "602.00", .kind = "FO  "}));
  dialogs.statuses.clear();
  EXPECT_EQ(allocateIssued({cancel()}).end, End::Cancelled);
  // Unlike the clearing style, the issued style does not put 602.00 back when no line was saved.
  EXPECT_EQ(stored().back().dal, "395.10");
}

TEST_F(Allocation, ARowThatIsNeitherACostNorARevenueIsRefused) {
  struct Case {
    const char* name;
    std::string md, dal;
  };
  // What counts is the first digit together with the side: 5 on debit or 6 on credit. The last
  // case has both digits but on the wrong sides, and the first is what a cost row looks like after
  // its allocation.
  const Case cases[] = {
      {"allocated already", "395.00", "321.00"},
      {"a balance posting", "211.00", "311.00"},
      {"revenue on the debit side, cost on the credit side", "601.00", "501.00"},
  };
  SharedValues& v = s.values();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(post({.md = c.md, .dal = c.dal}));
    const std::vector<Stored> before = stored();
    // Set to values the posting does not have, so that a refusal which had already loaded the row
    // into the shared values would show.
    v.set("Qdruhdokl", std::string("BV  "));
    v.set("Qcastka", Decimal(5));
    dialogs.expect(journal::allocationRefusedText(), Icon::Information, {"OK"}, "OK", kInfo);
    shown.clear();
    // The script is empty: a refused row must not open any line.
    const AllocationResult r = allocate(AllocationStyle::Clearing, {});
    EXPECT_EQ(r.end, End::Refused);
    EXPECT_TRUE(shown.empty());
    const std::vector<Stored> after = stored();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.back().md, c.md);
    EXPECT_EQ(after.back().dal, c.dal);
    EXPECT_EQ(v.text("Qdruhdokl"), "BV  ");
    EXPECT_EQ(v.number("Qcastka"), Decimal(5));
    EXPECT_FALSE(denik().hasChanges());
  }
  // The blank at the end is part of the text.
  EXPECT_EQ(journal::allocationRefusedText(), "Rozúčtuje se jen když je 5 na MD pro FD nebo 6 na DAL pro FO ");
}

// The clearing style saves the shared document kind and restores it however the allocation ends,
// while the register style leaves the one typed in the last line.
TEST_F(Allocation, TheDocumentKindComesBackAfterTheAllocation) {
  struct Case {
    const char* name;
    AllocationStyle style;
    std::vector<Line> answers;
    std::string kindAfter;
  };
  // Takes the whole 1000, so one line completes the allocation; the 400 of the next one leaves
  // 600, so that the cancel comes after a saved line.
  const Line otherKind{.amount = dec("1000"), .kind = "ID  "};
  const Line someOtherKind{.amount = dec("400"), .kind = "ID  "};
  const std::vector<Case> cases = {
      {"allocated", AllocationStyle::Clearing, {otherKind}, "BV  "},
      {"cancelled at once", AllocationStyle::Clearing, {cancel()}, "BV  "},
      {"cancelled after a line", AllocationStyle::Clearing, {someOtherKind, cancel()}, "BV  "},
      {"the register keeps the last line's kind", AllocationStyle::Register, {otherKind}, "ID  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(post({}));
    s.values().set("Qdruhdokl", std::string("BV  "));
    allocate(c.style, c.answers);
    EXPECT_EQ(s.values().text("Qdruhdokl"), c.kindAfter);
    // The case cancelled after a line reports its remainder of 600; the message is dropped so that
    // it does not carry over to the next case.
    dialogs.statuses.clear();
  }
}

// Debit account, kind and number carry over from line to line in both styles. They differ in the
// credit account: clearing repeats the 379.00 typed before, the register goes back to 395.00.
TEST_F(Allocation, TheNextLineProposesTheAccountsOfTheLineBefore) {
  struct Case {
    const char* name;
    AllocationStyle style;
    std::string secondDal;
  };
  for (const Case& c : {Case{"clearing", AllocationStyle::Clearing, "379.00"},
                        Case{"the register proposes the clearing account again", AllocationStyle::Register,
                             "395.00"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(post({}));
    shown.clear();
    const Line first{.amount = dec("600"), .md = "518.00", .dal = "379.00", .kind = "ID  ", .number = "77"};
    allocate(c.style, {first, take("400")});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].md, "518.00");
    EXPECT_EQ(shown[1].dal, c.secondDal);
    EXPECT_EQ(shown[1].kind, "ID  ");
    EXPECT_EQ(shown[1].number, "77");
    EXPECT_EQ(shown[1].rowDal, c.secondDal);
    // The second answer changes only the amount, so the proposed account is also the one stored.
    EXPECT_EQ(stored().back().dal, c.secondDal);
  }
}

// Balance accounts that the clearing style refuses are accepted here without a dialog. The row
// keeps its accounts and the lines repeat them, with no clearing account in between.
TEST_F(Allocation, TheRegisterAllocatesAnyRowWithItsOwnAccounts) {
  ASSERT_NO_FATAL_FAILURE(post({.md = "211.00", .dal = "311.00", .number = "0012"}));
  // The number is typed with its leading zeros and the date differs from the document's, to show
  // that neither is stored as given: the line gets 12 and 1 March.
  const Line first{.amount = dec("600"), .number = "0012", .block = "7", .date = Date::ymd(2024, 3, 10)};
  const AllocationResult r = allocate(AllocationStyle::Register, {first, take("400")});
  EXPECT_EQ(r.end, End::Completed);
  EXPECT_TRUE(dialogs.asked.empty());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].md, "211.00");
  EXPECT_EQ(shown[0].dal, "311.00");
  // The number is proposed and written as the number it is.
  EXPECT_EQ(shown[0].number, "12");
  EXPECT_EQ(shown[0].popis, "Nákup materiálu");

  const std::vector<Stored> rows = stored();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].md, "211.00");
  EXPECT_EQ(rows[0].dal, "311.00");
  EXPECT_EQ(rows[0].number, "0012");
  for (std::size_t i = 1; i < 3; ++i) {
    const Stored& line = rows[i];
    EXPECT_EQ(line.md, "211.00");
    EXPECT_EQ(line.dal, "311.00");
    EXPECT_EQ(line.number, "12");
    // The document's date, whatever the line was given.
    EXPECT_EQ(line.date, kSourceDate);
    // The register style leaves vars empty but copies the link, whereas the clearing style copies
    // both.
    EXPECT_EQ(line.vars, "");
    EXPECT_EQ(line.link, "FD000012");
    EXPECT_EQ(line.login, "NOVAK");
    // The clock is fixed, so the stamp can be compared exactly.
    EXPECT_EQ(line.when, clock.now());
  }
  // The block is the one the line was given.
  EXPECT_EQ(rows[1].block, "7");
  EXPECT_EQ(rows[2].block, "1");
}

TEST_F(Allocation, AStoreThatFailsEndsTheAllocation) {
  const db::DbError diskError(db::ErrorKind::Io, "", "Zápis selhal", EIO);
  // The common end of both messages: table, error number and error text. Only the record number
  // before it differs, 1 for the posting and 2 for the line.
  const std::string failure = ", DENIK, " + std::to_string(errorNumber(diskError)) + ", Zápis selhal";

  // The row cannot be moved onto the clearing account: no line is opened.
  ASSERT_NO_FATAL_FAILURE(post({}));
  failWrites = diskError;
  dialogs.expect("Není možné uložit větu 1" + failure, Icon::Information, {"OK"}, "OK");
  AllocationResult r = allocate(AllocationStyle::Clearing, {});
  // Writes must work again before the second half, which starts from the same posting, still on
  // 501.00.
  failWrites.reset();
  EXPECT_EQ(r.end, End::Refused);
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].md, "501.00");

  // The line was stored by its form, but what the user chose cannot be
  // written into it: no further line is opened.
  afterStore = [&] { failWrites = diskError; };
  dialogs.expect("Není možné uložit větu 2" + failure, Icon::Information, {"OK"}, "OK");
  r = allocate(AllocationStyle::Clearing, {take("600"), take("400")});
  failWrites.reset();
  EXPECT_EQ(r.end, End::Cancelled);
  // The line counts although its amount could not be written, because its row is in the journal.
  EXPECT_EQ(r.lines, 1);
  EXPECT_EQ(shown.size(), 1u);
  const std::vector<Stored> rows = stored();
  ASSERT_EQ(rows.size(), 2u);
  // As the form stored it: the proposal, which is the whole remainder.
  EXPECT_EQ(rows[1].amount, Decimal(1000));
  // Worked out from what the row really holds: 1000 - 1000 = 0, not 1000 - 600 = 400. With nothing
  // left over, no status message appears.
  EXPECT_EQ(r.remainder, Decimal(0));
  EXPECT_TRUE(dialogs.statuses.empty());
}

}  // namespace

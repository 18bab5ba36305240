// The renumbering and the kind change killed at each of their writes and
// flushes: whatever moment the program died at, the next opening finds the
// journal exactly as it was before the correction or exactly as after it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "journal/bulk_corrections.h"
#include "journal/journal_rules.h"
#include "journal/posting_firm.h"
#include "runtime/db/table_file.h"
#include "runtime/db/workspace.h"
#include "support/child_process.h"

using namespace obr;
using namespace obr::journal;
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kChildTimeout{180000};

// A journal of 30 rows, 24 of them of the kind the corrections change
// (more than a commit locks row by row), the others between them.
void postJournal(test::PostingFirm& firm) {
  db::Table& denik = firm.table("denik");
  for (int i = 0; i < 30; ++i) {
    denik.appendBlank();
    denik.set("popis", "radek " + std::to_string(i));
    denik.set("datum", Date::ymd(2024, 3, 1 + i % 28));
    denik.set("druhdok", std::string(i % 5 == 4 ? "FD" : "ID"));
    denik.set("cisdokl", std::to_string(7 + i));
    denik.set("md", std::string("501.00"));
    denik.set("dal", std::string("321.00"));
    denik.set("stredisko", std::string("10"));
    denik.set("jmeno", std::string("JINY"));
  }
  ASSERT_TRUE(denik.commit().ok);
}

// Every record of the journal as the next opening of the engine reads it.
std::vector<std::string> journalRows(const fs::path& dir) {
  db::Workspace ws;
  db::Table& t = ws.open(db::tablePath(dir, "denik"));
  std::vector<std::string> out;
  const auto length = static_cast<std::size_t>(t.structure().recordLength());
  for (std::uint32_t r = 1; r <= t.storage().count(); ++r) out.emplace_back(t.storage().record(r), length);
  return out;
}

using Correction = std::function<BulkOutcome(Session&, db::Table&)>;

// The correction run on a fresh firm's journal from its first row, with
// `hook` watching every write and flush from the correction's start.
BulkOutcome correct(test::PostingFirm& firm, const Correction& run, const db::IoHook& hook) {
  firm.s.values().set("qloginjm", std::string("NOVAK"));
  setOpeningValues(firm.s.values(), firm.s.today());
  db::Table& denik = firm.table("denik");
  denik.setOrder("datum");
  denik.goTop();
  firm.io = hook;
  const BulkOutcome out = run(firm.s, denik);
  firm.io = nullptr;
  return out;
}

void killedAtEveryPoint(const Correction& run) {
  std::vector<std::string> before, after;
  int points = 0;
  {
    test::PostingFirm firm;
    postJournal(firm);
    before = journalRows(firm.dir.path());
    const BulkOutcome out = correct(firm, run, [&](db::IoPoint, const std::string&) { ++points; });
    ASSERT_TRUE(out.stored);
    ASSERT_EQ(out.changed, 24u);
    after = journalRows(firm.dir.path());
  }
  ASSERT_NE(before, after);
  ASSERT_GE(points, 24);
  int asBefore = 0, asAfter = 0;
  for (int n = 1; n <= points; ++n) {
    SCOPED_TRACE("killed at write or flush " + std::to_string(n) + " of " + std::to_string(points));
    test::PostingFirm firm;
    postJournal(firm);
    // The killed program opens the tables itself: nothing it locks is shared with this process.
    firm.s.data().closeAll();
    test::ChildProcess child([&] {
      int calls = 0;
      correct(firm, run, [&](db::IoPoint, const std::string&) {
        if (++calls == n) ::raise(SIGKILL);
      });
      return 3;  // not killed: the points were miscounted
    });
    const auto status = child.wait(kChildTimeout);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL)
        << test::ChildProcess::describe(status);
    const std::vector<std::string> found = journalRows(firm.dir.path());
    if (found == before)
      ++asBefore;
    else if (found == after)
      ++asAfter;
    else
      ADD_FAILURE() << "the journal is neither as before nor as after the correction";
  }
  // Killed before the commit took effect the journal is as before, after it as after.
  EXPECT_GT(asBefore, 0);
  EXPECT_GT(asAfter, 0);
}

TEST(BulkCorrectionKilled, RenumberingAtEveryWriteAndFlushLeavesTheJournalAsBeforeOrAsAfter) {
  killedAtEveryPoint([](Session& s, db::Table& denik) { return renumberDocuments(s, denik, "100"); });
}

TEST(BulkCorrectionKilled, KindChangeAtEveryWriteAndFlushLeavesTheJournalAsBeforeOrAsAfter) {
  killedAtEveryPoint([](Session& s, db::Table& denik) { return changeKind(s, denik, "PX"); });
}

}  // namespace

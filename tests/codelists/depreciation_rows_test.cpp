// New depreciation rows: the number one above the highest, stored at once,
// drawn under the table's lock so that two programs adding at the same
// moment get two numbers.

#include "codelists/depreciation_rows.h"

#include <gtest/gtest.h>

#include <set>

#include "support/child_process.h"
#include "support/firm_folder.h"
#include "support/scripted_dialogs.h"

using namespace obr;
using namespace obr::codelists;
using test::ChildProcess;
using test::Pipe;

namespace {

class DepreciationRows : public ::testing::Test {
 protected:
  db::Table& zpodpis() { return firm.table("zpodpis"); }
  std::filesystem::path file() const {
    return data::tableFile(*data::Catalogue::instance().find("zpodpis"), firm.dir.path());
  }
  // The numbers stored on disk, read by an opening of their own, in record order.
  std::vector<long long> stored() {
    // A separate workspace sees only what has reached the disk, so rows still pending in the
    // fixture's buffer do not appear.
    db::Workspace ws;
    std::vector<long long> out;
    ws.open(file(), "other").scan([&](db::Table& t) { out.push_back(t.number("cisloodp").toInt64().value()); });
    return out;
  }

  test::FirmFolder firm;
};

TEST_F(DepreciationRows, ANewRowTakesTheNumberAboveTheHighestWhateverTheFilterAndIsStoredAtOnce) {
  AddedRow first = addDepreciationRow(zpodpis());
  ASSERT_TRUE(first.ok) << first.message;
  EXPECT_EQ(first.number, 1);  // an empty table starts at 1
  // The highest number is stored before a lower one, so taking the last row's number plus one
  // would give 8 where 42 is expected.
  firm.add("zpodpis", {{{"cisloodp", 41}, {"priklad", "Budovy"}}, {{"cisloodp", 7}}});
  // A filter hiding the highest row does not hide its number.
  const int f = zpodpis().field("cisloodp");
  zpodpis().setFilter([f](const db::Row& r) { return r.number(f) < Decimal(10); });
  AddedRow next = addDepreciationRow(zpodpis());
  ASSERT_TRUE(next.ok) << next.message;
  EXPECT_EQ(next.number, 42);
  // The filter lets through only numbers below 10, yet the new row 42 stays current and the filter
  // remains set.
  EXPECT_EQ(zpodpis().number("cisloodp"), Decimal(42));  // the new row stays current
  EXPECT_FALSE(zpodpis().fileLocked());
  EXPECT_TRUE(zpodpis().filter());
  EXPECT_EQ(stored(), (std::vector<long long>{1, 41, 7, 42}));
}

TEST_F(DepreciationRows, WhileAnotherUserHoldsTheTableNothingIsStored) {
  firm.add("zpodpis", {{{"cisloodp", 41}}});
  // Keeps the wait short, since the lock is held for the whole call and cannot be obtained.
  zpodpis().setLockTimeout(std::chrono::milliseconds(50));
  db::Workspace other;
  db::Table& held = other.open(file(), "other");
  ASSERT_TRUE(held.lockFile());
  const AddedRow r = addDepreciationRow(zpodpis());
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());
  held.unlockFile();
  EXPECT_EQ(stored(), (std::vector<long long>{41}));
  // A row left pending after the failure would be stored by the next commit of this table.
  EXPECT_FALSE(zpodpis().hasChanges());
}

TEST_F(DepreciationRows, TwoProgramsAddingAtOnceGetTwoNumbers) {
  firm.add("zpodpis", {{{"cisloodp", 41}}});
  constexpr std::chrono::milliseconds kTimeout{60000};
  Pipe numbers, ready, go;
  const std::filesystem::path path = file();
  // Runs in each child process. The child opens the table itself, reports ready, waits for the go
  // and then adds one row. Each exit code names the step that failed: 2 for ready, 3 for go, 10
  // for the adding and 11 for sending the number.
  auto adder = [&] {
    numbers.closeRead();
    ready.closeRead();
    go.closeWrite();
    db::Workspace ws;
    db::Table& t = ws.open(path, "zpodpis", db::OpenMode{.buffered = true});
    // Long enough to wait for the other program's adding, but below the pipes' 60 seconds, so a
    // lock that is never obtained shows as exit code 10 before the parent gives up.
    t.setLockTimeout(std::chrono::milliseconds(20000));
    if (!ready.send(1)) return 2;
    if (go.receive(kTimeout).status != Pipe::Status::Value) return 3;
    const AddedRow r = addDepreciationRow(t);
    if (!r.ok) return 10;
    return numbers.send(static_cast<std::uint32_t>(r.number)) ? 0 : 11;
  };
  ChildProcess first(adder), second(adder);
  // The parent closes its unused ends only after both children have started, because the children
  // need these ends themselves.
  numbers.closeWrite();
  ready.closeWrite();
  go.closeRead();
  // Both children must have the table open before either may go on, so that their addings really
  // compete. Each then takes one of the two go values.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ready.receive(kTimeout).status, Pipe::Status::Value);
  ASSERT_TRUE(go.send(1));
  ASSERT_TRUE(go.send(1));
  // A set makes the order of arrival irrelevant and would shrink to one element if both programs
  // drew the same number.
  std::set<std::uint32_t> got;
  for (int i = 0; i < 2; ++i) {
    const auto r = numbers.receive(kTimeout);
    ASSERT_EQ(r.status, Pipe::Status::Value);
    got.insert(r.value);
  }
  const auto s1 = first.wait(kTimeout), s2 = second.wait(kTimeout);
  ASSERT_TRUE(ChildProcess::exitedWith(s1, 0)) << ChildProcess::describe(s1);
  ASSERT_TRUE(ChildProcess::exitedWith(s2, 0)) << ChildProcess::describe(s2);
  EXPECT_EQ(got, (std::set<std::uint32_t>{42, 43}));
  std::vector<long long> numbersStored = stored();
  std::sort(numbersStored.begin(), numbersStored.end());
  EXPECT_EQ(numbersStored, (std::vector<long long>{41, 42, 43}));
}

TEST(DepreciationRowRules, ACancelledRowGoesOnlyWithoutNameAndFirstYearRate) {
  // Both conditions must hold: a name of blanks counts as none, but either a real name or a rate
  // such as 1.4 keeps the row.
  EXPECT_TRUE(emptyDepreciationRow("   ", Decimal(0)));
  EXPECT_FALSE(emptyDepreciationRow("Budovy", Decimal(0)));
  EXPECT_FALSE(emptyDepreciationRow("", Decimal::parse("1.4").value()));
  EXPECT_EQ(depreciationDeleteQuestion("Budovy"), "Opravdu zrušit odpis:Budovy ?");
}

}  // namespace

// The pairing of a statement stored a group at a time, killed at each write
// and flush of its groups: whatever moment the program died at, every item
// is either paired whole (its invoice paid, its journal row written, its
// note set) or not at all, and the next pairing of the same statement pairs
// the rest, leaving the books, the journal and the notes exactly as one
// pairing without a kill leaves them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "bank/bank_firm.h"
#include "bank/gpc.h"
#include "bank/gpc_file.h"
#include "support/child_process.h"

using namespace obr;
using namespace obr::bank;
using test::money;
using namespace obr::test::gpc;

namespace {

constexpr std::chrono::milliseconds kChildTimeout{180000};
// More issued invoices than one group takes, and a few received ones.
constexpr int kIssued = 70;
constexpr int kReceived = 4;

std::string digits(long long n, std::size_t width) {
  std::string s = std::to_string(n);
  while (s.size() < width) s.insert(s.begin(), '0');
  return s;
}

// What the pairing leaves: the items' notes, each invoice's payment and the journal.
struct Outcome {
  std::vector<std::string> notes;
  std::vector<std::string> paid;  // book, row, jizuhr, datzapl
  std::vector<test::BankFirm::Posting> journal;
  bool operator==(const Outcome&) const = default;
};

class PairingFirm {
 public:
  PairingFirm() {
    SharedValues& v = firm.s.values();
    v.set("qvpubank", std::string("0100"));
    v.set("qvpucet", std::string("4711"));
    v.set("qvpbanka", std::string("221.10"));
    v.set("qvpmadat", std::string("321.00"));
    v.set("qvpdal", std::string("311.00"));
    for (const char* t : {"vu0000", "vup0000", "hrtipu"}) firm.table(t);
    std::vector<std::string> lines{header()};
    for (int i = 1; i <= kIssued; ++i) {
      add("odfa", i, money(1000 + i), std::to_string(5000 + i));
      lines.push_back(item({.amount = digits(1000 + i, 12), .vs = digits(5000 + i, 10)}));
      // The third invoice paid twice: the second payment is matched again.
      if (i == 3) lines.push_back(item({.amount = digits(1003, 12), .vs = digits(5003, 10)}));
    }
    for (int i = 1; i <= kReceived; ++i) {
      add("dofa", i, money(700 + i), std::to_string(800 + i));
      lines.push_back(item({.amount = digits(700 + i, 12), .code = "1", .vs = digits(800 + i, 10)}));
    }
    for (const char* book : {"odfa", "dofa"})
      if (!firm.table(book).commit().ok) ADD_FAILURE() << "the invoices were not stored";
    const std::string path = (firm.dir.path() / "vypis.gpc").string();
    std::ofstream(path, std::ios::binary) << fileOf(lines);
    if (importStatement(firm.s, path) != ImportEnd::Imported) ADD_FAILURE() << "the statement was not imported";
  }

  // An unpaid invoice of one rate, all of its books' invoices stored at once afterwards.
  void add(const char* book, int number, Decimal amount, const std::string& vars) {
    db::Table& t = firm.table(book);
    t.appendBlank();
    t.set("blok", std::string("1"));
    t.set("porci", Decimal(number));
    t.set("predmet", std::string("Dodávka"));
    t.set("zpupla", std::string("U"));
    t.set("castka23", amount);
    t.set("vazkli", "K1" + std::to_string(number));
    t.set("vars", vars);
  }

  PairingEnd pair(const db::IoHook& hook) {
    firm.io = hook;
    const PairingEnd end = pairStatement(firm.s, true);
    firm.io = nullptr;
    return end;
  }

  // As another user reads the files.
  Outcome outcome() {
    Outcome out;
    db::Workspace other;
    db::Table& items = other.open(firm.table("vu0000").fileName(), "i");
    for (bool ok = items.goTop(); ok; ok = items.skip(1)) out.notes.emplace_back(text::trimRight(items.text("popis")));
    for (const char* book : {"odfa", "dofa"}) {
      db::Table& t = other.open(firm.table(book).fileName(), book);
      for (bool ok = t.goTop(); ok; ok = t.skip(1))
        out.paid.push_back(std::string(book) + " " + std::to_string(t.recno()) + " " +
                           t.number("jizuhr").format(2, false) + " " +
                           (t.date("datzapl").isEmpty() ? "open" : "paid " + t.date("datzapl").format()));
    }
    out.journal = firm.journal();
    return out;
  }

  test::BankFirm firm;
};

// Each item paired whole or not at all: its invoice paid exactly when its
// note says it was paired and exactly then its journal row is there.
void expectEachPairWhole(const Outcome& o) {
  std::size_t pairedNotes = 0;
  for (const std::string& n : o.notes)
    if (n == kPairedIssued || n == kPairedReceived) ++pairedNotes;
  std::size_t paidInvoices = 0;
  for (const std::string& p : o.paid)
    if (p.find(" paid ") != std::string::npos) ++paidInvoices;
  EXPECT_EQ(pairedNotes, paidInvoices);
  EXPECT_EQ(o.journal.size(), paidInvoices);
}

TEST(GroupedPairingKilled, AtEveryWriteAndFlushEachPairIsWholeAndTheNextPairingPairsTheRest) {
  Outcome before, after;
  int points = 0;
  {
    PairingFirm f;
    before = f.outcome();
    const PairingEnd end = f.pair([&](db::IoPoint, const std::string&) { ++points; });
    ASSERT_FALSE(end.stopped);
    ASSERT_EQ(end.paired, kIssued + kReceived);
    after = f.outcome();
  }
  ASSERT_NE(before, after);
  // The repeated payment is matched again, not paired.
  ASSERT_EQ(after.journal.size(), static_cast<std::size_t>(kIssued + kReceived));
  ASSERT_GE(points, 2 * kIssued);
  int asBefore = 0, between = 0, asAfter = 0;
  for (int n = 1; n <= points; ++n) {
    SCOPED_TRACE("killed at write or flush " + std::to_string(n) + " of " + std::to_string(points));
    PairingFirm f;
    // The killed program opens the tables itself: nothing it locks is shared with this process.
    f.firm.s.data().closeAll();
    test::ChildProcess child([&] {
      int calls = 0;
      f.pair([&](db::IoPoint, const std::string&) {
        if (++calls == n) ::raise(SIGKILL);
      });
      return 3;  // not killed: a group closed by its age made fewer writes
    });
    const auto status = child.wait(kChildTimeout);
    ASSERT_TRUE(status && ((WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) ||
                           (WIFEXITED(*status) && WEXITSTATUS(*status) == 3)))
        << test::ChildProcess::describe(status);
    const Outcome killed = f.outcome();
    expectEachPairWhole(killed);
    if (killed == before)
      ++asBefore;
    else if (killed == after)
      ++asAfter;
    else
      ++between;
    // The next pairing of the same statement pairs what the kill left.
    const PairingEnd again = f.pair(nullptr);
    EXPECT_FALSE(again.stopped);
    EXPECT_EQ(f.outcome(), after);
  }
  EXPECT_GT(asBefore, 0);
  EXPECT_GT(between, 0);  // a group stored before the kill, the last one not
  EXPECT_GT(asAfter, 0);
}

}  // namespace

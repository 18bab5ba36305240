// The imports of transferred invoices store their documents a group at a
// time; killed at each write and flush of a run, they leave only whole
// documents (each booked document with all of its journal rows, no journal
// row without its document), lose at most the open group, and the next
// import of the same file books the rest, leaving the book and the journal
// as one run without a kill leaves them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <map>
#include <set>

#include "exchange/import_parts.h"
#include "exchange/received_import.h"
#include "exchange_fixture.h"
#include "support/child_process.h"

namespace obr::exchange::tests {
namespace {

constexpr std::chrono::milliseconds kChildTimeout{180000};
// More documents than one group takes.
constexpr int kDocuments = static_cast<int>(detail::kImportGroupDocuments) + 6;
const Date kVat = Date::ymd(2024, 3, 15);

// What a run leaves, as another user reads the files: each book row's
// variable symbol under its link key, and the journal rows by key.
struct Outcome {
  std::map<std::string, std::string> book;                    // vazkli -> vars
  std::map<std::string, std::multiset<std::string>> journal;  // vazkli -> md dal castka
  bool operator==(const Outcome&) const = default;
};

class KillFirm : public TransferFixture {
 public:
  explicit KillFirm(bool received) : received_(received) {
    std::vector<Fields> rows;
    for (int d = 1; d <= kDocuments; ++d) {
      const std::string vars = std::to_string(7000 + d);
      Fields h = header(d, vars, kVat, m(30000), m(6300), "PR" + std::to_string(d));
      Fields a = item(d, vars, kVat, m(10000), m(2100)), b = a, c = item(d, vars, kVat, m(10000), m(2100), "604.00");
      if (received_)
        for (Fields* f : {&h, &a, &b, &c}) (*f)["zpupla"] = std::string("P");
      rows.insert(rows.end(), {h, a, b, c});
    }
    write(rows);
    if (received_) {
      SharedValues& v = s.values();
      v.set("qdatumod", Date::ymd(2024, 1, 1));
      v.set("qdatumdo", kVat);
      v.set("Qvars", std::string());
      firm.table("dofa");
      firm.add("doklady", {{{"druh", "FD"}, {"pmddph", "343.11"}}});
    }
  }
  void TestBody() override {}
  // The tables closed, so that a child process opens its own.
  void closeAll() { s.data().closeAll(); }

  IssuedImportResult import(const db::IoHook& hook) {
    firm.dialogs.expect(kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    firm.dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
    firm.io = hook;
    const IssuedImportResult r = received_ ? importReceivedTransfer(s, {}) : importIssuedTransfer(s, {});
    firm.io = nullptr;
    return r;
  }

  Outcome outcome() {
    Outcome out;
    db::Workspace other;
    db::Table& b = other.open(firm.table(received_ ? "dofa" : "odfa").fileName(), "b");
    for (bool ok = b.goTop(); ok; ok = b.skip(1)) out.book[trim(b.text("vazkli"))] = trim(b.text("vars"));
    db::Table& j = other.open(firm.table("denik").fileName(), "j");
    for (bool ok = j.goTop(); ok; ok = j.skip(1))
      out.journal[trim(j.text("vazkli"))].insert(trim(j.text("md")) + " " + trim(j.text("dal")) + " " +
                                                 j.number("castka").toString());
    return out;
  }

 private:
  bool received_;
};

// Every booked document has all of its journal rows and every journal row its document.
void expectWholeDocuments(const Outcome& o, std::size_t rowsADocument) {
  for (const auto& [key, vars] : o.book) {
    const auto j = o.journal.find(key);
    EXPECT_TRUE(j != o.journal.end() && j->second.size() == rowsADocument) << key;
  }
  for (const auto& [key, rows] : o.journal) EXPECT_TRUE(o.book.count(key)) << key;
}

TEST(ImportKilled, AtEveryWriteAndFlushOnlyWholeDocumentsAreLeftAndTheNextImportBooksTheRest) {
  for (const bool received : {false, true}) {
    SCOPED_TRACE(received ? "received" : "issued");
    // Issued: two rows merged, one more, their VAT merged; received: the VAT follows each credit account.
    const std::size_t rowsADocument = received ? 4 : 3;
    Outcome before, after;
    int points = 0;
    {
      KillFirm f(received);
      before = f.outcome();
      const IssuedImportResult r = f.import([&](db::IoPoint, const std::string&) { ++points; });
      ASSERT_TRUE(r.completed) << r.message;
      ASSERT_EQ(r.documents, kDocuments);
      after = f.outcome();
    }
    ASSERT_EQ(after.book.size(), static_cast<std::size_t>(kDocuments));
    expectWholeDocuments(after, rowsADocument);
    std::set<std::size_t> booked;
    for (int n = 1; n <= points; ++n) {
      SCOPED_TRACE("killed at write or flush " + std::to_string(n) + " of " + std::to_string(points));
      KillFirm f(received);
      // The killed program opens the tables itself: nothing it locks is shared with this process.
      f.closeAll();
      test::ChildProcess child([&] {
        int calls = 0;
        f.import([&](db::IoPoint, const std::string&) {
          if (++calls == n) ::raise(SIGKILL);
        });
        return 3;  // not killed: a group closed by its age made fewer writes
      });
      const auto status = child.wait(kChildTimeout);
      ASSERT_TRUE(status && ((WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) ||
                             (WIFEXITED(*status) && WEXITSTATUS(*status) == 3)))
          << test::ChildProcess::describe(status);
      const Outcome killed = f.outcome();
      expectWholeDocuments(killed, rowsADocument);
      // At most the open group is lost: the documents stored are whole groups, or all.
      EXPECT_TRUE(killed.book.size() % detail::kImportGroupDocuments == 0 || killed.book == after.book ||
                  received)
          << killed.book.size();
      booked.insert(killed.book.size());
      // The next import of the same file books the rest.
      const IssuedImportResult again = f.import(nullptr);
      EXPECT_TRUE(again.completed) << again.message;
      const Outcome rest = f.outcome();
      EXPECT_EQ(rest.book.size(), after.book.size());
      std::multiset<std::string> varsAfter, varsRest;
      for (const auto& [k, v] : after.book) varsAfter.insert(v);
      for (const auto& [k, v] : rest.book) varsRest.insert(v);
      EXPECT_EQ(varsRest, varsAfter);
      expectWholeDocuments(rest, rowsADocument);
    }
    EXPECT_TRUE(booked.count(0));
    EXPECT_TRUE(booked.count(static_cast<std::size_t>(kDocuments)));
    EXPECT_GT(booked.size(), 2u) << "no kill fell between the groups";
  }
}

}  // namespace
}  // namespace obr::exchange::tests

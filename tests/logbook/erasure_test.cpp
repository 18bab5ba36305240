// Erasing the log book: trips first, then fuel documents, each only when it
// can be had for exclusive use; the rest stays; the full right needed.

#include "logbook/erasure.h"

#include <gtest/gtest.h>

#include "logbook_firm.h"

using namespace obr;
using namespace obr::logbook;

namespace {

// Each of the five tables starts with one blank row, so counts() gives {1, 1, 1, 1, 1} before an
// erasure. The list keeps the order auta, ceny, casjizdy, jizdy, bnzdokl, so the last two numbers
// are the ones an erasure may turn to 0.
class LogbookErasure : public ::testing::Test {
 protected:
  LogbookErasure() {
    for (const char* alias : {"auta", "ceny", "casjizdy", "jizdy", "bnzdokl"}) firm.add(alias, {});
  }
  // The count includes deleted rows, so a 0 proves the rows were removed from the file and not
  // just marked.
  std::vector<std::uint32_t> counts() {
    std::vector<std::uint32_t> out;
    for (const char* alias : {"auta", "ceny", "casjizdy", "jizdy", "bnzdokl"}) out.push_back(firm.rowsInFile(alias));
    return out;
  }
  // Erasing needs exclusive use; afterwards both tables must be shared and buffered again, whether
  // or not anything was erased.
  void sharedAgain() {
    for (const char* alias : {"jizdy", "bnzdokl"}) {
      EXPECT_TRUE(firm.t(alias).buffered()) << alias;
      EXPECT_FALSE(firm.t(alias).exclusive()) << alias;
    }
  }
  test::LogbookFirm firm;
};

TEST_F(LogbookErasure, EmptiesTripsAndFuelDocumentsOnly) {
  firm.s.data().select("ceny");
  const Erasure e = eraseLogBook(firm.s);
  EXPECT_TRUE(e.trips);
  EXPECT_TRUE(e.fuel);
  EXPECT_EQ(counts(), (std::vector<std::uint32_t>{1, 1, 1, 0, 0}));
  EXPECT_TRUE(firm.dialogs.notices.empty());
  EXPECT_EQ(firm.s.data().selected()->alias(), "ceny");
  sharedAgain();
}

TEST_F(LogbookErasure, TripsHeldElsewhereEraseNothing) {
  db::Workspace other;
  // A plain second opening is enough to deny exclusive use. It must live until the end of the
  // test.
  other.open(firm.file("jizdy"), "jinde");
  const Erasure e = eraseLogBook(firm.s);
  EXPECT_FALSE(e.trips);
  EXPECT_FALSE(e.fuel);
  EXPECT_EQ(counts(), (std::vector<std::uint32_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kErasureInUse}));
  sharedAgain();
}

TEST_F(LogbookErasure, FuelDocumentsHeldElsewhereStayWhileTheTripsGo) {
  db::Workspace other;
  // The trips go first, so the refusal of the second table comes too late to keep them.
  other.open(firm.file("bnzdokl"), "jinde");
  const Erasure e = eraseLogBook(firm.s);
  EXPECT_TRUE(e.trips);
  EXPECT_FALSE(e.fuel);
  EXPECT_EQ(counts(), (std::vector<std::uint32_t>{1, 1, 1, 0, 1}));
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kErasureInUse}));
  sharedAgain();
}

TEST_F(LogbookErasure, AUserWhoMayOnlyEnterDataErasesNothing) {
  // The firm starts with 3, the full right; 2 is one step below it.
  firm.s.values().set("QPRU2", 2);
  const Erasure e = eraseLogBook(firm.s);
  EXPECT_FALSE(e.trips);
  EXPECT_EQ(counts(), (std::vector<std::uint32_t>{1, 1, 1, 1, 1}));
}

}  // namespace

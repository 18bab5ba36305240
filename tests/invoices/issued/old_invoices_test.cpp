// Cancelling and restoring invoices: the deletion mark in the book's buffer,
// deleted rows shown while the screen is open and hidden again after it,
// and the changes of both books settled together.

#include "invoices/issued/old_invoices.h"

#include <gtest/gtest.h>

#include "invoices/issued/register_page.h"
#include "invoices/received/register_rules.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::invoices {
namespace {

// Each test flips the deletion mark on a located row through one session and then stores or drops
// the change. What that session sees is compared with what a second workspace reads from the
// files, which tells a pending mark from a stored one. A DeletedRowsShown object must be alive
// while a cancelled row is located or counted, because its end, or restore(), hides deleted rows
// again. The issued book is seeded with 1, 2, 3 and 5, and the missing 4 serves the gap search.
class OldInvoices : public ::testing::Test {
 protected:
  OldInvoices() {
    s.values().set("qloginjm", std::string("NOVAK"));
    for (long long n : {1, 2, 3, 5})
      firm.add("odfa", {{{"zpupla", "U"}, {"blok", "1"}, {"porci", n}, {"vazkli", "K" + std::to_string(n)}}});
    firm.add("dofa", {{{"zpupla", "U"}, {"blok", "1"}, {"porci", 9}}});
    // Two journal rows carry the key of invoice 2, so a cancellation that also touched the journal
    // would change their count.
    firm.add("denik", {{{"vazkli", "K2"}, {"castka", 100}}, {{"vazkli", "K2"}, {"castka", 21}}});
    firm.add("faktury", {{{"vazkli", "K3"}}});
  }

  // The numbers another user's opening of the issued book lists (deleted rows hidden).
  std::vector<long long> listedElsewhere(const std::string& alias = "odfa") {
    // A workspace of its own reads the files and not the session's buffer, so marks still pending
    // do not show in the result.
    db::Workspace other;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = other.open(data::tableFile(*layout, firm.dir.path()), alias);
    std::vector<long long> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number("porci").toInt64().value_or(0));
    return out;
  }
  // The toggle acts on the current row, so callers assert the result before they go on.
  bool goTo(db::Table& t, long long number) {
    return t.locate([number](const db::Row& r) { return r.number(r.structure().require("porci")) == Decimal(number); });
  }

  test::FirmFolder firm;
  Session& s = firm.s;
};

TEST_F(OldInvoices, TogglingTwiceBeforeACommitLeavesTheRowAsItWas) {
  db::Table& odfa = firm.table("odfa");
  DeletedRowsShown shown(s);
  ASSERT_TRUE(goTo(odfa, 2));
  ASSERT_TRUE(toggleCancelled(odfa));
  EXPECT_TRUE(odfa.isDeleted());
  EXPECT_TRUE(bookChangesPending(s));
  // The second toggle takes back the first inside the buffer, and nothing is left to store.
  ASSERT_TRUE(toggleCancelled(odfa));
  EXPECT_FALSE(odfa.isDeleted());
  EXPECT_FALSE(bookChangesPending(s));
  // One step past the last row there is no current row, and the toggle has to return false.
  odfa.goBottom();
  odfa.skip(1);
  EXPECT_FALSE(toggleCancelled(odfa));
}

TEST_F(OldInvoices, AStoredCancellationHidesTheInvoiceAndKeepsItsNumberAndJournalRows) {
  db::Table& odfa = firm.table("odfa");
  db::Table& denik = firm.table("denik");
  {
    DeletedRowsShown shown(s);
    EXPECT_FALSE(odfa.hideDeleted());
    EXPECT_FALSE(denik.hideDeleted());
    ASSERT_TRUE(goTo(odfa, 2));
    toggleCancelled(odfa);
    ASSERT_TRUE(storeBookChanges(s).ok);
    // Still listed here, with its mark.
    EXPECT_EQ(odfa.countVisible(), 4u);
    EXPECT_EQ(listedElsewhere(), (std::vector<long long>{1, 3, 5}));
  }
  // Hidden again once the screen has ended, and the journal rows untouched.
  EXPECT_TRUE(odfa.hideDeleted());
  EXPECT_EQ(odfa.countVisible(), 3u);
  EXPECT_EQ(denik.countVisible(), 2u);
  // The cancelled row remains a record, 4 against 3 visible, and that keeps number 2 occupied.
  EXPECT_EQ(odfa.recordCount(), 4u);

  // Row 2 is hidden by now, so a new guard is needed to find it; the same toggle then clears the
  // mark.
  DeletedRowsShown shown(s);
  ASSERT_TRUE(goTo(odfa, 2));
  toggleCancelled(odfa);
  ASSERT_TRUE(storeBookChanges(s).ok);
  EXPECT_EQ(listedElsewhere(), (std::vector<long long>{1, 2, 3, 5}));
}

TEST_F(OldInvoices, AnInvoiceDeletedInTheRegisterIsListedAsCancelledAndRestoredAlone) {
  db::Table& odfa = firm.table("odfa");
  firm.table("faktury2");
  // deleteIssuedInvoice receives just the session, so the book is selected and placed on invoice 3
  // first.
  s.data().select("odfa");
  ASSERT_TRUE(goTo(odfa, 3));
  ASSERT_TRUE(deleteIssuedInvoice(s).deleted);
  db::Table& faktury = firm.table("faktury");
  EXPECT_EQ(faktury.countVisible(), 0u);

  DeletedRowsShown shown(s);
  ASSERT_TRUE(goTo(odfa, 3));
  EXPECT_TRUE(odfa.isDeleted());
  toggleCancelled(odfa);
  ASSERT_TRUE(storeBookChanges(s).ok);
  // Hiding is switched on again before the guard leaves scope, otherwise the header count below
  // would include deleted rows.
  shown.restore();
  EXPECT_EQ(listedElsewhere(), (std::vector<long long>{1, 2, 3, 5}));
  // Its printable header stays deleted.
  EXPECT_EQ(faktury.countVisible(), 0u);
}

TEST_F(OldInvoices, TheGapSearchCountsCancelledInvoices) {
  db::Table& odfa = firm.table("odfa");
  ASSERT_TRUE(goTo(odfa, 2));
  odfa.deleteRow();
  ASSERT_TRUE(odfa.commit().ok);
  DeletedRowsShown shown(s);
  // The search runs on from the current row, so number order and the first row are set beforehand.
  odfa.setOrder("porci");
  odfa.goTop();
  received::goToFirstGap(odfa);
  // 1, 2 (cancelled) and 3 run on; 5 breaks the run.
  EXPECT_EQ(odfa.number("porci"), Decimal(5));
}

TEST_F(OldInvoices, TheChangesOfBothBooksAreStoredOrDroppedTogether) {
  db::Table& odfa = firm.table("odfa");
  db::Table& dofa = firm.table("dofa");
  DeletedRowsShown shown(s);
  ASSERT_TRUE(goTo(odfa, 1));
  toggleCancelled(odfa);
  ASSERT_TRUE(goTo(dofa, 9));
  toggleCancelled(dofa);
  dropBookChanges(s);
  EXPECT_FALSE(bookChangesPending(s));
  EXPECT_EQ(listedElsewhere("dofa").size(), 1u);

  ASSERT_TRUE(goTo(odfa, 1));
  toggleCancelled(odfa);
  ASSERT_TRUE(goTo(dofa, 9));
  toggleCancelled(dofa);
  ASSERT_TRUE(storeBookChanges(s).ok);
  EXPECT_FALSE(bookChangesPending(s));
  // Invoice 9 was the one row of dofa, so its stored cancellation leaves an empty list.
  EXPECT_TRUE(listedElsewhere("dofa").empty());
  EXPECT_EQ(listedElsewhere(), (std::vector<long long>{2, 3, 5}));
}

}  // namespace
}  // namespace obr::invoices

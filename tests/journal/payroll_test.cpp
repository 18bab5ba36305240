// The payroll transfer over a staging table written by another dBase
// program in the payroll task's layout (payroll_staging.h): what reaches
// the journal, what a journal that refuses the store leaves, and emptying
// the staging table.

#include "journal/payroll.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "journal/payroll_staging.h"
#include "journal/posting_firm.h"
#include "runtime/db/journal.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

using namespace obr;
using namespace obr::journal;

namespace {

class Payroll : public ::testing::Test {
 protected:
  Payroll() { s.values().set("qloginjm", std::string("NOVAK")); }

  db::Table& staging(bool wide = false) {
    test::writePayrollStaging(firm.dir.path(), wide);
    return openStaging(s);
  }

  // The journal rows on disk, as another opening reads them.
  std::size_t journalRows() {
    db::Workspace other;
    return other.open(firm.dir.path() / "denik.dbf", "d").countVisible();
  }

  // The journal opened to wait only briefly for another program's locks.
  db::Table& journalWithBriefLocks() {
    s.data().setLockTimeout(std::chrono::milliseconds(20));
    s.data().close("denik");
    return firm.table("denik");
  }

  test::PostingFirm firm;
  Session& s = firm.s;
  db::Table& denik = journalWithBriefLocks();
};

TEST_F(Payroll, TheLiveStagingRowsPassIntoTheJournalByColumnName) {
  db::Table& denpr = staging();
  EXPECT_FALSE(denpr.buffered());
  ASSERT_TRUE(denpr.goTop());
  const std::int64_t onRow = denpr.recno();

  const PayrollTransfer out = transferPayroll(s, denpr, denik);
  EXPECT_TRUE(out.stored);
  EXPECT_EQ(out.appended, 2u);
  EXPECT_EQ(denpr.recno(), onRow);
  EXPECT_FALSE(denik.hasChanges());
  ASSERT_EQ(journalRows(), 2u);

  struct Expected {
    const char* text;
    Decimal amount;
    const char* md;
    const char* dal;
    const char* centre;
    const char* job;
  };
  const Expected expected[] = {
      {"Hrubé mzdy březen", Decimal(48250), "521.00", "331.00", "10", "Z-2024-01"},
      {"Pojištění zaměstnavatel", Decimal::fromUnits(1196550, 2), "524.00", "336.00", "20", ""},
  };
  db::Workspace other;
  db::Table& d = other.open(firm.dir.path() / "denik.dbf", "d");
  d.goTop();
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(d.date("datum"), Date::ymd(2024, 3, 31));
    EXPECT_EQ(text::trim(d.text("druhdok")), "MZ");
    EXPECT_EQ(text::trim(d.text("cisdokl")), "3");
    EXPECT_EQ(text::trim(d.text("popis")), e.text);
    EXPECT_EQ(d.number("castka"), e.amount);
    EXPECT_EQ(text::trim(d.text("md")), e.md);
    EXPECT_EQ(text::trim(d.text("dal")), e.dal);
    EXPECT_EQ(text::trim(d.text("stredisko")), e.centre);
    EXPECT_EQ(text::trim(d.text("ciszak")), e.job);
    EXPECT_EQ(text::trim(d.text("jmeno")), "NOVAK");
    EXPECT_EQ(d.get("kdy").dateTime(), s.now());
    // No link key, no block, no variable symbol: the journal's own columns stay blank.
    EXPECT_EQ(text::trim(d.text("vazkli")), "");
    EXPECT_EQ(text::trim(d.text("blok")), "");
    EXPECT_EQ(text::trim(d.text("vars")), "");
    d.skip(1);
  }

  // The staging rows stay until they are emptied, and come again meanwhile.
  EXPECT_EQ(transferPayroll(s, denpr, denik).appended, 2u);
  EXPECT_EQ(journalRows(), 4u);
  EXPECT_EQ(clearStaging(denpr), 2u);
  EXPECT_TRUE(denpr.eof());
  EXPECT_EQ(denpr.recordCount(), 3u);  // marked, never packed
  const PayrollTransfer none = transferPayroll(s, denpr, denik);
  EXPECT_TRUE(none.stored);
  EXPECT_EQ(none.appended, 0u);
  EXPECT_EQ(journalRows(), 4u);
  EXPECT_EQ(clearStaging(denpr), 0u);

  // The marks are on disk, where the payroll task looks.
  db::Workspace payroll;
  EXPECT_EQ(payroll.open(firm.dir.path() / "DENPR.DBF", "p").countVisible(), 0u);
}

TEST_F(Payroll, AJournalThatRefusesTheStoreGetsNoRowAndTheStagingRowsStay) {
  struct Case {
    const char* name;
    std::function<std::string()> refuse;  // makes the journal refuse; returns the message shown
  };
  const std::string file = (firm.dir.path() / "DENIK.dbf").string();
  // Another program in the middle of its own store holds the journal's header.
  std::optional<db::OsFile> theirs;
  const Case cases[] = {
      {"held by another program",
       [&] {
         theirs = db::OsFile::open(file, db::OsFile::Mode::ReadWrite);
         EXPECT_TRUE(theirs->lock(db::lockarea::kHeaderByte, 1, true, std::chrono::milliseconds(0)));
         return "Není možné uložit soubor DENIK, 109, Tabulka je zamčena jiným uživatelem (" + file + ")";
       }},
      {"not writable",
       [&] {
         theirs.reset();
         firm.io = [](db::IoPoint p, const std::string& path) {
           if (p == db::IoPoint::Write && text::upper(path).ends_with("DENIK.DBF"))
             throw db::DbError(db::ErrorKind::Io, path, "Zápis selhal");
         };
         return "Není možné uložit soubor DENIK, 1002, Zápis selhal (" + file + ")";
       }},
  };
  db::Table& denpr = staging();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    firm.dialogs.expect(c.refuse(), Icon::Information, {kOk}, kOk);
    const PayrollTransfer out = transferPayroll(s, denpr, denik);
    EXPECT_FALSE(out.stored);
    EXPECT_EQ(out.appended, 0u);
    EXPECT_FALSE(denik.hasChanges());
    EXPECT_EQ(denik.recordCount(), 0u);
    EXPECT_EQ(denpr.countVisible(), 2u);
  }
  firm.io = nullptr;
  EXPECT_EQ(journalRows(), 0u);
}

TEST_F(Payroll, AnAmountTheJournalCannotTakeStopsTheWholeTransfer) {
  db::Table& denpr = staging(true);
  firm.dialogs.expect(
      "Řádek 3 dat pro převod nelze zapsat do deníku: Hodnotu 1234567890.12 nelze uložit do pole "
      "CASTKA (" +
          (firm.dir.path() / "DENIK.dbf").string() + ")",
      Icon::Information, {kOk}, kOk);
  const PayrollTransfer out = transferPayroll(s, denpr, denik);
  EXPECT_FALSE(out.stored);
  EXPECT_EQ(journalRows(), 0u);
  EXPECT_FALSE(denik.hasChanges());
  EXPECT_EQ(denpr.countVisible(), 2u);
}

}  // namespace

// The takeover of issued invoices from the sales task and from a branch:
// overwrite by variable symbol keeping the reminder dates, append, paid
// invoices of kind "@" leaving the sales table, the book following the
// sales table whatever the answer; the branch matched by link key.

#include "exchange/sales_takeover.h"

#include <gtest/gtest.h>

#include "exchange_fixture.h"

namespace obr::exchange::tests {
namespace {

const Date kMarch15 = Date::ymd(2024, 3, 15);

class Takeover : public TransferFixture {
 protected:
  // The takeover finds the sales table under qroot, in s1/odfa.dbf, which is where sales writes by
  // default.
  Takeover() {
    s.values().set("qroot", firm.dir.path().string() + "/");
    firm.table("odfa");
  }
  // The sales table of the installation (or of the branch) with its rows.
  void sales(const std::vector<data::SeedRow>& rows, const std::filesystem::path& folder = {}) {
    const std::filesystem::path dir = folder.empty() ? firm.dir.path() / "s1" : folder;
    std::filesystem::create_directories(dir);
    const data::TableSpec* layout = data::Catalogue::instance().find("odfa");
    // An earlier table is removed so that the new one holds exactly the given rows.
    std::filesystem::remove(dir / "odfa.dbf");
    db::Workspace ws;
    db::Table& t = ws.create(dir / "odfa.dbf", layout->fields, "w", db::OpenMode{.exclusive = true, .buffered = true});
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    // A fatal failure here leaves just this helper; the test that called it goes on.
    ASSERT_TRUE(t.commit().ok);
  }
  // Gives the variable symbols in file order without the deleted rows, so an invoice taken out of
  // the sales table is missing from the result.
  std::vector<std::string> salesRows(const std::filesystem::path& file) {
    db::Workspace ws;
    db::Table& t = ws.open(file, "w", db::OpenMode{.readOnly = true});
    t.setHideDeleted(true);
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (!t.isDeleted()) out.push_back(trim(t.text("vars")));
    return out;
  }
  // The book as "vars predmet datu1".
  std::vector<std::string> bookRows() {
    std::vector<std::string> out;
    // An empty date prints as blanks around its two dots, which trim shortens to ".  .", the form
    // used in the expected rows.
    for (const auto& r : book({"vars", "predmet", "datu1"})) out.push_back(r.at("vars") + " " + r.at("predmet") + " " + trim(r.at("datu1")));
    return out;
  }
  void localBook() {
    // The rows stand for the cases of the takeover: 1 and 2 have a counterpart in the sales table,
    // 2 with a reminder date to keep, 4 is there twice, and 9 is unknown to the sales table.
    firm.add("odfa", {{{"vars", "1"}, {"predmet", "L1"}, {"porci", 1}},
                      {{"vars", "2"}, {"predmet", "L2"}, {"datu1", Date::ymd(2024, 2, 10)}},
                      {{"vars", "4"}, {"predmet", "L4a"}},
                      {{"vars", "4"}, {"predmet", "L4b"}},
                      {{"vars", "9"}, {"predmet", "L9"}}});
  }
  void salesRows() {
    // 1 and 2 both have a payment date, but only 1 is of kind "@", so only 1 may leave the sales
    // table. 3 is new to the book and brings a reminder date of its own.
    sales({{{"vars", "1"}, {"predmet", "S1"}, {"datzapl", kMarch15}, {"druhvyd", "@"}},
           {{"vars", "2"}, {"predmet", "S2"}, {"datzapl", kMarch15}, {"druhvyd", "P"}},
           {{"vars", "3"}, {"predmet", "S3"}, {"datu1", Date::ymd(2024, 3, 1)}},
           {{"vars", "4"}, {"predmet", "S4"}}});
  }
};

TEST_F(Takeover, TheBookFollowsTheSalesTable) {
  localBook();
  salesRows();
  expectQuestion(kTakeoverQuestion, kYes);
  const TakeoverResult r = takeOverSalesInvoices(s);
  ASSERT_TRUE(r.done) << r.message;
  // 3 is appended, while 1, 2 and 4 are overwritten. Row 1 is counted there too, although it is
  // gone again at the end.
  EXPECT_EQ(r.appended, 1);
  EXPECT_EQ(r.overwritten, 3);
  EXPECT_EQ(r.removedFromSales, 1);
  // 1 went with its paid "@" source row, 9 is not in the sales table; the
  // reminder date of 2 is the book's, the new 3 takes the source's; of the
  // two rows of 4 only the first is overwritten.
  EXPECT_EQ(bookRows(), (std::vector<std::string>{"2 S2 10.02.2024", "4 S4 .  .", "4 L4b .  .", "3 S3 01.03.2024"}));
  EXPECT_EQ(salesRows(firm.dir.path() / "s1" / "odfa.dbf"), (std::vector<std::string>{"2", "3", "4"}));
  // The count is padded to ten characters, nine blanks before the 1.
  EXPECT_EQ(firm.dialogs.statuses, (std::vector<std::string>{kTakeoverLoading, kTakeoverAdded + "         1"}));
  // The screens find the book buffered again.
  EXPECT_TRUE(s.data().isOpen("odfa"));
  // A new row that shows up as a pending change proves the buffering; revert takes it back so that
  // nothing is written.
  s.data().get("odfa").appendBlank();
  EXPECT_TRUE(s.data().get("odfa").hasChanges());
  s.data().get("odfa").revert();
}

TEST_F(Takeover, AnswerNoStillDeletesWhatTheSalesTableNoLongerHolds) {
  localBook();
  salesRows();
  const std::string before = bytesOf(firm.dir.path() / "s1" / "odfa.dbf");
  expectQuestion(kTakeoverQuestion, kNo);
  const TakeoverResult r = takeOverSalesInvoices(s);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(r.appended + r.overwritten, 0);
  // No copying took place, so the old texts stay, and 1 stays too because its "@" row is still in
  // the sales table. Only 9 goes.
  EXPECT_EQ(bookRows(), (std::vector<std::string>{"1 L1 .  .", "2 L2 10.02.2024", "4 L4a .  .", "4 L4b .  ."}));
  EXPECT_EQ(bytesOf(firm.dir.path() / "s1" / "odfa.dbf"), before);
  EXPECT_EQ(firm.dialogs.statuses.back(), kTakeoverAdded + "         0");
}

TEST_F(Takeover, AMissingSalesTableIsNamedAndTheBookStays) {
  localBook();
  const std::string before = bytesOf(db::findNoCase(firm.dir.path(), "odfa.dbf"));
  // The sales table was never created here. A missing table must not pass for an empty one, which
  // would empty the whole book.
  firm.dialogs.expect("Faktury odbytu nelze převzít: Soubor nebyl nalezen (" + (firm.dir.path() / "s1" / "odfa.dbf").string() + ")",
                      Icon::Information, {kOk}, kOk);
  EXPECT_FALSE(takeOverSalesInvoices(s).done);
  EXPECT_EQ(bytesOf(db::findNoCase(firm.dir.path(), "odfa.dbf")), before);
  EXPECT_TRUE(s.data().isOpen("odfa"));
}

TEST_F(Takeover, TheBranchGivesPartnersFrom20000ByLinkKeyAndDeletesNothing) {
  // The firm in a root of the year 2024.
  const std::filesystem::path root = firm.dir.path() / "U2_2024";
  // The book is closed before the root changes and is opened again from the new folder once its
  // tables exist there.
  s.data().close("odfa");
  s.values().set("qroot", root.string() + "/");
  s.values().set("qdirfir", std::string("P1"));
  data::createMissingTables(data::Folder::Firm, root / "P1", &firm.clock);
  data::firmTable(s, "odfa");
  s.values().set(kBranchFolderValue, (firm.dir.path() / "pobocka").string());
  // The year 2024 in the branch path comes from the name of the firm's root, U2_2024.
  EXPECT_EQ(branchSalesTable(s), firm.dir.path() / "pobocka" / "2024" / "s1" / "odfa.dbf");
  // K1 has a counterpart in the branch under another variable symbol and a date in datu2 to keep;
  // K7 has none.
  firm.add("odfa", {{{"vars", "1"}, {"vazkli", "K1"}, {"predmet", "L1"}, {"datu2", kMarch15}},
                    {{"vars", "7"}, {"vazkli", "K7"}, {"predmet", "L7"}}});
  // Partner 20000 is the first one taken and 19999 is just below the limit. K2 is paid and of kind
  // "@", which in the sales takeover would remove it.
  sales({{{"vars", "X"}, {"vazkli", "K1"}, {"dodal", 20000}, {"predmet", "B1"}},
         {{"vars", "2"}, {"vazkli", "K2"}, {"dodal", 20001}, {"predmet", "B2"}, {"datzapl", kMarch15}, {"druhvyd", "@"}},
         {{"vars", "3"}, {"vazkli", "K3"}, {"dodal", 19999}, {"predmet", "B3"}}},
        firm.dir.path() / "pobocka" / "2024" / "s1");
  expectQuestion(kBranchQuestion, kYes);
  const TakeoverResult r = takeOverBranchInvoices(s);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(r.appended, 1);
  EXPECT_EQ(r.overwritten, 1);
  std::vector<std::string> rows;
  for (const auto& b : book({"vars", "vazkli", "predmet", "datu2"}))
    rows.push_back(b.at("vars") + " " + b.at("vazkli") + " " + b.at("predmet") + " " + trim(b.at("datu2")));
  // K1 is overwritten together with its variable symbol, 1 becoming X, but keeps datu2. K7 stays
  // although the branch does not have it, K2 is appended and K3 is left out.
  EXPECT_EQ(rows, (std::vector<std::string>{"X K1 B1 15.03.2024", "7 K7 L7 .  .", "2 K2 B2 .  ."}));
  // The branch keeps its three rows, the "@" one included.
  EXPECT_EQ(salesRows(firm.dir.path() / "pobocka" / "2024" / "s1" / "odfa.dbf"),
            (std::vector<std::string>{"X", "2", "3"}));
  EXPECT_EQ(firm.dialogs.statuses.back(), kBranchAdded + (firm.dir.path() / "pobocka").string() + "         1");
}

}  // namespace
}  // namespace obr::exchange::tests

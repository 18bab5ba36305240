// The journal postings behind a row of profit and loss or of the balance
// sheet, the scanned invoice and the issued invoice they lead to.

#include "outputs/details.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "outputs/profit_loss_sheet.h"
#include "profit_loss_firm.h"
#include "runtime/support_scripts/readers.h"

namespace obr::outputs {
namespace {

using test::ProfitLossFirm;

// Follows a figure in profit and loss or the balance sheet down to the postings behind it, and
// from there to the scanned or issued invoice. The tests post to the journal, build the detail for
// a left and a right account, and read its rows from the session table named by kDetailAlias. A
// further build fills that detail anew, so rows are read right after the build they belong to.
// This helper selects postings of any date, leaving the accounts to decide what is listed.
JournalSelection all() {
  JournalSelection sel;
  sel.noDateLimit = true;
  return sel;
}

struct Side {
  std::string date;
  Decimal amount;
};
// An empty date, not a zero amount, marks a side of the row as unused, and that side comes back as
// nullopt. The walk ends past the last row, so a caller that needs a current row must move there
// again.
std::vector<std::pair<std::optional<Decimal>, std::optional<Decimal>>> sides(db::Table& t) {
  std::vector<std::pair<std::optional<Decimal>, std::optional<Decimal>>> out;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    std::optional<Decimal> l, r;
    if (!t.date("datn").isEmpty()) l = t.number("nakl");
    if (!t.date("datv").isEmpty()) r = t.number("vyko");
    out.emplace_back(l, r);
  }
  return out;
}

TEST(Details, TheAccountsOfAClick) {
  // The clicked side keeps its account, and the other side gets one that does not belong to the
  // clicked row.
  EXPECT_EQ(profitLossDetailAccounts("501.00    ", "602.00    ", true), (std::pair<std::string, std::string>{
                                                                           "501.00    ", "601.00"}));
  EXPECT_EQ(profitLossDetailAccounts("501.00    ", "602.00    ", false),
            (std::pair<std::string, std::string>{"502.00", "602.00    "}));
  // In the balance sheet the unused side gets an account beginning with X. It lists nothing,
  // because such an account does not match even itself, as the checks below show.
  EXPECT_EQ(balanceDetailAccounts("211.00    ", "321.00    ", 0).second, "X11.00");
  EXPECT_EQ(balanceDetailAccounts("211.00    ", "321.00    ", 2).second, "X11.00   ");
  EXPECT_EQ(balanceDetailAccounts("211.00    ", "321.00    ", 4).first, "X21.00   ");
  EXPECT_FALSE(detailAccountMatches("X11.00", "X11.00"));
  EXPECT_FALSE(detailAccountMatches("", "501.00"));
  // A match is by beginning, which lets a synthetic 501 take in 501.20. An empty account is
  // refused, since otherwise it would be the beginning of every account.
  EXPECT_TRUE(detailAccountMatches("501", "501.20"));
}

TEST(Details, ProfitAndLossSidesArePairedWithTheirSigns) {
  ProfitLossFirm f;
  f.posting(Decimal(100), "501.00", "601.00");  // both sides, positive on both
  f.posting(Decimal(10), "311.00", "501.00");   // a credit on the cost account
  f.posting(Decimal(30), "501.00", "211.00");
  // This builder takes its two accounts from the shared values, so they must be set before the
  // call.
  f.s.values().set("detucet1", std::string("501.00"));
  f.s.values().set("detucet2", std::string("601.00"));
  buildProfitLossDetail(f.s, f.table("denik"), all(), f.dir.path());
  db::Table& t = f.s.data().get(kDetailAlias);
  const auto rows = sides(t);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::pair<std::optional<Decimal>, std::optional<Decimal>>{Decimal(100), Decimal(100)}));
  // A credit on the cost account lowers the costs, so it is listed on the left with a minus and
  // the right side stays empty.
  EXPECT_EQ(rows[1].first, Decimal(-10));
  EXPECT_FALSE(rows[1].second);
  EXPECT_EQ(rows[2].first, Decimal(30));
  // The costs are 100 - 10 + 30 = 120 and the revenues 100; ccelkeme is costs less revenues, 20.
  EXPECT_EQ(f.s.values().number("qnakle"), Decimal(120));
  EXPECT_EQ(f.s.values().number("qvykoe"), Decimal(100));
  EXPECT_EQ(f.s.values().number("ccelkeme"), Decimal(20));
}

TEST(Details, ASyntheticRowListsEveryAccountBeginningWithIt) {
  ProfitLossFirm f;
  f.posting(Decimal(1), "501.10", "321.00");
  f.posting(Decimal(2), "501.20", "321.00");
  f.posting(Decimal(4), "502.10", "321.00");
  // The account comes padded with blanks, as a table field gives it, and must still match as 501.
  // The first two postings give 1 + 2 = 3, and the 4 on 502.10 stays out.
  const DetailTotals t = buildDetail(f.s, f.table("denik"), all(), "501       ", "601", true, f.dir.path());
  EXPECT_EQ(t.left, Decimal(3));
  EXPECT_EQ(t.right, Decimal(0));
}

TEST(Details, TheBalanceSheetSideOfOneAccount) {
  ProfitLossFirm f;
  f.account("211.00", "A", "Pokladna", Decimal(1000));
  f.posting(Decimal(50), "211.00", "602.00", Date::ymd(2024, 1, 5), "A1");
  f.posting(Decimal(20), "501.00", "211.00", Date::ymd(2024, 1, 6), "B1");
  f.posting(Decimal(70), "501.00", "321.00", Date::ymd(2024, 1, 7));
  const auto [left, right] = balanceDetailAccounts("211.00    ", "", 0);
  const DetailTotals asset = buildDetail(f.s, f.table("denik"), all(), left, right, false, f.dir.path());
  const auto rows = sides(f.s.data().get(kDetailAlias));
  // The third posting touches neither side of the click, so two rows remain: 50 in and 20 out, in
  // all 30.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].first, Decimal(50));
  EXPECT_EQ(rows[1].first, Decimal(-20));
  EXPECT_FALSE(rows[0].second);
  // The detail holds postings only: the opening 1000 is the balance sheet's difference.
  EXPECT_EQ(asset.left, Decimal(30));
  const auto [l2, r2] = balanceDetailAccounts("", "321.00    ", 4);
  // On the liabilities side a credit is positive, so the 70 owed to the supplier stands on the
  // right without a minus.
  EXPECT_EQ(buildDetail(f.s, f.table("denik"), all(), l2, r2, false, f.dir.path()).right, Decimal(70));
  // The selection of the pass limits it too.
  JournalSelection centre = all();
  centre.centreMode = JournalSelection::Centre::Prefix;
  centre.centre = "A";
  // Only the posting of centre A1 begins with A. The 20 paid out under B1 drops away and 50 is
  // left.
  EXPECT_EQ(buildDetail(f.s, f.table("denik"), centre, left, right, false, f.dir.path()).left, Decimal(50));
}

TEST(Details, OnlyAScanInsideThePdfFolderOpens) {
  ProfitLossFirm f;
  const auto scans = f.dir / "PDFJPG";
  std::filesystem::create_directories(scans);
  for (const char* name : {"F12.pdf", "F13.png"}) std::ofstream(scans / name) << "%PDF";
  std::ofstream(f.dir / "x.pdf") << "%PDF";
  f.s.values().set("qroot", f.dir.path().string());
  // The book's path field holds 40 characters: the full path goes through a
  // short link to the firm folder.
  const std::filesystem::path shortcut = "/tmp/obr" + std::to_string(::getpid());
  // Making the link fails if the name is already taken, for instance by a run that was cut short.
  std::filesystem::remove(shortcut);
  std::filesystem::create_directory_symlink(f.dir.path(), shortcut);
  struct Case {
    std::string path;
    bool opens;
  } cases[] = {
      {"PDFJPG\\F12.pdf", true},
      {"PDFJPG\\F12.PDF", true},
      {(shortcut / "PDFJPG" / "F12.pdf").string(), true},
      {"PDFJPG\\F13.png", false},
      {"PDFJPG\\..\\x.pdf", false},
      {"x.pdf", false},
      {"", false},
  };
  // The path must lead to a PDF inside the scan folder, with either slash, relative or full, and
  // in any letter case. F13.png exists but is no PDF, and the path with two dots ends at a real
  // file outside the folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    f.add("dofa", {{{"vazkli", "K1"}, {"cestapj", c.path}}});
    f.posting(Decimal(10), "501.00", "321.00");
    db::Table& denik = f.table("denik");
    // The posting just added is the last row of the journal. It gets the same vazkli as the
    // received invoice, which ties the detail row to the scan's path.
    denik.goBottom();
    denik.set("vazkli", db::Value("K1"));
    ASSERT_TRUE(denik.commit().ok);
    buildDetail(f.s, denik, all(), "501.00", "601.00", true, f.dir.path());
    const ScanChoice scan = scanOfDetailRow(f.s, f.s.data().get(kDetailAlias), f.table("dofa"));
    EXPECT_EQ(scan.allowed, c.opens);
    // Start the next case with neither row.
    for (const char* alias : {"dofa", "denik"}) {
      db::Table& t = f.table(alias);
      for (bool ok = t.goTop(); ok; ok = t.skip(1)) t.deleteRow();
      ASSERT_TRUE(t.commit().ok);
    }
  }
  // Removes the link itself; the firm's folder behind it stays.
  std::filesystem::remove(shortcut);
  // A row without a cost posting leads to no scan.
  f.posting(Decimal(10), "311.00", "601.00");
  buildDetail(f.s, f.table("denik"), all(), "501.00", "601.00", true, f.dir.path());
  EXPECT_FALSE(scanOfDetailRow(f.s, f.s.data().get(kDetailAlias), f.table("dofa")).allowed);
}

TEST(Details, AnIssuedInvoiceIsPreparedOnlyWithItsHeader) {
  ProfitLossFirm f;
  for (const char* alias : {"odfa", "faktury", "faktury2"}) f.table(alias);
  f.posting(Decimal(121), "311.00", "601.00");
  db::Table& denik = f.table("denik");
  denik.goTop();
  denik.set("vazkli", db::Value("V1"));
  ASSERT_TRUE(denik.commit().ok);
  // The invoice is in the book odfa but has no header in faktury yet. The preparation must refuse
  // it and leave no fsoub table open.
  f.add("odfa", {{{"vazkli", "V1"}, {"blok", "1"}, {"mena", "CZK"}, {"kurz", 1}}});
  buildDetail(f.s, denik, all(), "501", "601.00", true, f.dir.path());
  db::Table& detail = f.s.data().get(kDetailAlias);
  EXPECT_FALSE(prepareIssuedInvoice(f.s, detail));
  EXPECT_FALSE(f.s.data().isOpen("fsoub"));

  f.add("faktury", {{{"vazkli", "V1"}, {"cisfak", "2024001"}}});
  // The second line belongs to V2 and is there to prove that only the lines of the chosen invoice
  // are taken over.
  f.add("faktury2", {{{"vazkli", "V1"}, {"text", "Práce"}, {"cena", 100}, {"celkem", 121}, {"sazba", 21}},
                     {{"vazkli", "V2"}, {"text", "Jiná"}, {"cena", 5}, {"celkem", 5}, {"sazba", 0}}});
  f.s.values().set("Qsazba2", 21);
  f.s.values().set("Qsazba1", 12);
  // The invoice is found from the detail's current row, so the table is put back on it before the
  // second try.
  detail.goTop();
  ASSERT_TRUE(prepareIssuedInvoice(f.s, detail));
  db::Table& fsoub = f.s.data().get("fsoub");
  EXPECT_EQ(fsoub.countVisible(), 1u);
  EXPECT_EQ(text::trimRight(fsoub.text("text")), "Práce");
  EXPECT_FALSE(f.s.values().logical("qsave"));
  EXPECT_EQ(text::trim(f.s.values().text("qvazkli")), "V1");
  EXPECT_EQ(f.s.values().number("qcelkemc"), Decimal(121));
}

TEST(Details, SheetsAsAnotherProgramReadsThem) {
  ProfitLossFirm f;
  test::requireOpenpyxl(f.dir.path());
  f.posting(Decimal(100), "501.00", "601.00", Date::ymd(2024, 1, 5), "", "Nájem");
  // The empty text matters for the balance detail further down, and the missing revenue side for
  // the profit and loss sheet.
  f.posting(Decimal(30), "501.00", "211.00", Date::ymd(2024, 1, 6), "", "");
  f.s.values().set("detucet1", std::string("501.00"));
  f.s.values().set("detucet2", std::string("601.00"));
  buildProfitLossDetail(f.s, f.table("denik"), all(), f.dir.path());
  const auto plFile = f.dir / "detail.xlsx";
  ASSERT_TRUE(writeProfitLossDetailWorkbook(f.s.data().get(kDetailAlias), f.s.values(), plFile).ok);
  const std::string pl = test::readXlsx(plFile, f.dir.path());
  // The second posting has no revenue, so its date cell keeps only the dots. The totals are
  // formulas in row 11, and G12 takes the costs from the revenues.
  for (const char* line : {"B4 text \"Nákladový účet\"", "C4 text \"501.00\"", "A7 text \"05.01.2024\"",
                           "E8 text \"  .  .    \"", "C11 formula \"=SUM(C7:C10)\"", "G12 formula \"=G11-C11\""})
    EXPECT_NE(pl.find(line), std::string::npos) << line << "\n" << pl;
  // The unused side must stay blank rather than show a zero.
  EXPECT_EQ(pl.find("G8 number"), std::string::npos) << pl;

  // The balance detail: account columns empty, an amount only beside a text.
  const DetailTotals t = buildDetail(f.s, f.table("denik"), all(), "501.00", "X", false, f.dir.path());
  const auto balFile = f.dir / "rozvaha_detail.xlsx";
  ASSERT_TRUE(writeBalanceWorkbook(f.s.data().get(kDetailAlias), f.s.values(), t.left, t.right, balFile).ok);
  const std::string bal = test::readXlsx(balFile, f.dir.path());
  EXPECT_EQ(bal.find("A7 text"), std::string::npos) << bal;
  EXPECT_EQ(bal.find("E7 text"), std::string::npos) << bal;
  EXPECT_NE(bal.find("C7 number 100 | #0.00"), std::string::npos) << bal;
  // The second row has no text, so its 30 is not printed, yet the total in row 11 still counts it:
  // 100 + 30 = 130.
  EXPECT_EQ(bal.find("C8 number"), std::string::npos) << bal;
  EXPECT_NE(bal.find("C11 number 130 | #0.00"), std::string::npos) << bal;
}

}  // namespace
}  // namespace obr::outputs

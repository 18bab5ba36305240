/*
 * Checks the day-by-day comparison of the journal with the invoice books on a firm whose day table
 * covers March 2024. u2pordpj and u2pordpi sum postings and invoices into columns of that table,
 * and runDays fills the columns and derives differences and running balances. fillDrillDown copies
 * one day's rows and invoices into two work tables and, for a difference column, pairs off those
 * that agree; strikeOutAgreeing pairs what is left. Accounts and blocks reach them through the
 * shared values Qucet and Qretez, which must be set before the call that should see them.
 */
#include "checks/day_checks.h"

#include <gtest/gtest.h>

#include "checks/day_table.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::checks {
namespace {

Decimal dec(const char* s) { return *Decimal::parse(s); }
Date day(int d) { return Date::ymd(2024, 3, d); }

// A firm with the days of March 2024 in its day table.
struct DayFirm : test::FirmFolder {
  // Starts out with the receivables accounts and blocks; tests of payables replace them. The
  // tables are requested up front, so the checks find them even where a test adds no rows.
  DayFirm() {
    // Held exclusively, as the launcher leaves it.
    const data::TableSpec& layout = *data::Catalogue::instance().find("KOSALDO");
    refillDayTable(s.data().open(data::tableFile(layout, dir.path()), "kosaldo", {.exclusive = true}), day(1),
                   day(31));
    table("denik");
    table("odfa");
    table("dofa");
    table("u2txtch");
    s.values().set("Qucet", std::string("311.00;311.50"));
    s.values().set("Qretez", std::string("1AL"));
  }
  // The column of every day, "" for zero, else "day:amount".
  std::string column(const char* name) {
    db::Table& t = table("kosaldo");
    std::string out;
    // An entry ends in a space, hence the trailing space in the expected texts. A day whose
    // amounts cancel out looks the same as a day without postings.
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (!t.number(name).isZero()) out += std::to_string(t.date("datum").day()) + ":" + t.number(name).toString(2) + " ";
    return out;
  }
  Decimal at(int d, const char* name) {
    db::Table& t = table("kosaldo");
    // The outcome of locate is not looked at, so d must be a day the table was filled with.
    t.locate([&](const db::Row& r) { return r.date(t.field("datum")) == day(d); });
    return t.number(name);
  }
  std::vector<std::string> keys(const std::string& alias) {
    db::Table& t = table(alias);
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text("vazkli")));
    return out;
  }
  std::vector<std::string> copied(const std::string& alias) {
    // Takes the table as the drill-down left it open. goTop and skip pass over rows marked
    // deleted, so paired rows drop out of this list although recordCount still includes them.
    db::Table& t = s.data().get(alias);
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text("vazkli")));
    return out;
  }
};

// paidDay 0 leaves datzapl unset, which makes the invoice unpaid. The VAT date and the issue date
// are the same day.
data::SeedRow invoice(const char* key, const char* blok, int vatDay, const char* base, const char* vat = "0",
                      int paidDay = 0) {
  data::SeedRow r = {{"vazkli", key},  {"blok", blok},          {"zpupla", "U"},      {"datum", day(vatDay)},
                     {"datvy", day(vatDay)}, {"castka23", dec(base)}, {"dandph23", dec(vat)}, {"porci", 1}};
  if (paidDay) r["datzapl"] = day(paidDay);
  return r;
}

// Kind and number matter to some of the checks: u2pordpj leaves out HV rows, and strikeOutAgreeing
// goes by the number on the recording side.
data::SeedRow posting(int d, const char* md, const char* dal, const char* amount, const char* key = "",
                      const char* kind = "FV", const char* number = "") {
  return {{"datum", day(d)}, {"md", md}, {"dal", dal}, {"castka", dec(amount)}, {"vazkli", key},
          {"druhdok", kind}, {"cisdokl", number}};
}

TEST(JournalDayTotals, ListedAccountsOfEachDay) {
  DayFirm f;
  f.add("denik", {posting(4, "311.00", "602", "100"), posting(4, "311.50", "602", "20"),
                  posting(4, "311.10", "602", "7"),   // longer than a listed account
                  posting(4, "311", "602", "3"),      // a piece of the list
                  posting(5, "311.00", "211", "50", "", "HV"),
                  posting(6, "311.00", "602", "40"), posting(6, "311.00", "602", "-40"),
                  posting(7, "311.00", "602", "-15"), posting(8, "602", "311.00", "9"),
                  posting(8, "", "311.00", "1"), posting(1, "311.00", "602", "1"),
                  {{"datum", Date::ymd(2024, 4, 1)}, {"md", "311.00"}, {"castka", dec("5")}}});
  u2pordpj(f.s, 1);
  // Day 4 is 100 + 20 + 3 = 123. Day 5 has just an HV row, day 6 cancels to 0, and the posting of
  // 1 April has no day in the table to go to.
  EXPECT_EQ(f.column("md"), "1:1.00 4:123.00 7:-15.00 ");
  u2pordpj(f.s, 1);  // rebuilt, not added to
  EXPECT_EQ(f.column("md"), "1:1.00 4:123.00 7:-15.00 ");
  u2pordpj(f.s, 12);
  EXPECT_EQ(f.column("dal"), "8:10.00 ");
  // These numbers fill nothing. Qucet is switched to 602 so that one that did would be noticed:
  // the columns would no longer hold the 311 amounts.
  for (int funk : {3, 4, 13, 14, 0}) {
    f.s.values().set("Qucet", std::string("602"));
    u2pordpj(f.s, funk);
  }
  EXPECT_EQ(f.column("md"), "1:1.00 4:123.00 7:-15.00 ");
  EXPECT_EQ(f.column("dal"), "8:10.00 ");
  f.s.values().set("Qucet", std::string("   "));
  // A blank account list takes no row, and because the column is cleared as well, the old amounts
  // are gone.
  u2pordpj(f.s, 11);
  EXPECT_EQ(f.column("md"), "");

  // The engine's own variant: the account contains the text, HV counts.
  f.s.values().set("Qucet", std::string("311"));
  u2pordpi(f.s, 1);
  // Day 4 gains the 7 of 311.10, so 123 + 7 = 130, and day 5 shows the 50 of the HV row.
  EXPECT_EQ(f.column("md"), "1:1.00 4:130.00 5:50.00 7:-15.00 ");
}

TEST(InvoiceDayTotals, BlocksCashDocumentsAndPayments) {
  DayFirm f;
  // Shares its block and day with B1, so the H in zpupla is what keeps its 100 out of day 3.
  data::SeedRow cash = invoice("HOT", "1", 3, "100");
  cash["zpupla"] = db::Value("H");
  data::SeedRow secondReduced = {{"vazkli", "N"},         {"blok", "A"},           {"zpupla", "U"},
                                 {"datum", day(5)},       {"datzapl", day(9)},     {"castkan", dec("100")},
                                 {"dandphn", dec("12")}};
  data::SeedRow partly = invoice("CAST", "L", 6, "100", "21");
  partly["jizuhr"] = dec("50");
  f.add("odfa", {cash, invoice("B1", "1", 3, "10"), invoice("BA", "A", 3, "20"), invoice("BL", "L", 3, "30"),
                 invoice("BAL", "AL", 3, "40"), invoice("B2", "2", 3, "50"), invoice("BM", "M", 3, "60"),
                 invoice("BLANK", "", 3, "70"), secondReduced, partly,
                 invoice("PAID", "1", 7, "200", "0", 12), invoice("LOW", "l", 4, "5")});
  u2pordpi(f.s, 5);
  // Day 3 takes 10 + 20 + 30 + 40: the block must occur in 1AL, which AL does as a pair, while 2,
  // M and a blank block are left out. Day 4 shows that l counts as L. Day 6 is the full 121, as
  // the 50 already paid does not lessen the recorded amount.
  EXPECT_EQ(f.column("vyszap"), "3:100.00 4:5.00 5:112.00 6:121.00 7:200.00 ");
  u2pordpi(f.s, 6);
  // Counted by datzapl: 100 + 12 on day 9 and 200 on day 12. CAST is partly paid but has no
  // payment date, so its 50 appears nowhere.
  EXPECT_EQ(f.column("zappri"), "9:112.00 12:200.00 ");

  // A moved payment date keeps the old day until the column is cleared.
  db::Table& odfa = f.table("odfa");
  odfa.locate([&](const db::Row& r) { return text::trim(r.text(odfa.field("vazkli"))) == "PAID"; });
  odfa.set("datzapl", db::Value(day(14)));
  ASSERT_TRUE(odfa.commit().ok);
  // The fill writes the days it has amounts for and leaves the others alone, so day 12 keeps its
  // 200 beside the new 200 on day 14.
  u2pordpi(f.s, 6);
  EXPECT_EQ(f.column("zappri"), "9:112.00 12:200.00 14:200.00 ");
  for (int funk : {0, 12, 13, 99}) u2pordpi(f.s, funk);
  EXPECT_EQ(f.column("zappri"), "9:112.00 12:200.00 14:200.00 ");

  // An empty block text takes no invoice; the recording fill clears first.
  f.s.values().set("Qretez", std::string("  "));
  fillDays(f.s, DayCheck::Receivables, 3);
  EXPECT_EQ(f.column("vyszap"), "");
}

TEST(InvoiceBalances, ComparisonsPerInvoice) {
  DayFirm f;
  f.s.values().set("datod", db::Value(day(1)));
  f.s.values().set("datdo", db::Value(day(31)));
  f.s.values().set("Qucet", std::string("321.00"));
  data::SeedRow duty = invoice("CLO", "1", 4, "100", "21");
  duty["dclo"] = dec("9");
  data::SeedRow carried = invoice("M1", "M", 4, "100");
  carried["jizuhr"] = dec("30");
  f.add("dofa", {invoice("NIC", "1", 3, "100", "21"), duty, carried, invoice("PAID", "1", 5, "50", "0", 6)});
  // The NONE row further down has no invoice. The comparison goes from the invoices to the
  // journal, so it raises no finding.
  f.add("denik", {posting(4, "501", "321.00", "130", "CLO"), posting(9, "321.00", "221", "30", "M1"),
                  posting(5, "501", "321.00", "50", "PAID"), posting(6, "321.00", "221", "50", "PAID"),
                  posting(7, "321.00", "221", "77", "NONE")});
  u2pordpi(f.s, 3);
  u2pordpi(f.s, 7);
  db::Table& t = f.table("u2txtch");
  std::vector<std::string> found;
  // dncisdokl is trimmed on the right alone, so the expected text also pins down that the number
  // is right-aligned in eight characters.
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    found.push_back(std::string(text::trim(t.text("popis1"))) + " " + std::string(text::trim(t.text("dnvazkli"))) +
                    " " + t.number("dncastka").toString(2) + "/" + t.number("docastka").toString(2) + " [" +
                    std::string(text::trimRight(t.text("dncisdokl"))) + "] " + std::string(text::trim(t.text("dndruhdok"))));
  // 3: no row gives 0; CLO's credits are its full amount and its duty; the
  // carried block M is not taken; PAID has 50 of 50. 7: NIC is open 121
  // against 0; M1 is settled by its paid 30; PAID nets to zero.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "Nesouhlasí saldo v DOFA NIC 0.00/121.00 [       1] FD",
                       "Nesouhlasí saldo v DOFA NIC 0.00/121.00 [       1] FD",
                   }));
  // Without its duty row CLO no longer agrees; the findings are added to.
  db::Table& denik = f.table("denik");
  denik.locate([&](const db::Row& r) { return text::trim(r.text(denik.field("vazkli"))) == "CLO"; });
  // The credits fall from 130 to 121 while the invoice with its duty still comes to 130. The run
  // adds NIC again and then CLO to the two rows already there, which makes 4 with CLO last.
  denik.set("castka", db::Value(dec("121")));
  ASSERT_TRUE(denik.commit().ok);
  u2pordpi(f.s, 3);
  EXPECT_EQ(t.recordCount(), 4u);
  t.goBottom();
  EXPECT_EQ(t.number("dncastka"), dec("121"));
  EXPECT_EQ(text::trim(t.text("dnvazkli")), "CLO");
}

TEST(DayDefaults, ByCustomer) {
  // Customer 0 gets the general texts, 91 and 235 have lists of their own. The texts are padded
  // with spaces, so they are compared trimmed.
  const DayDefaults r = dayDefaults(DayCheck::Receivables, 0), p = dayDefaults(DayCheck::Payables, 0);
  EXPECT_EQ(text::trim(r.blocks), "1AL");
  EXPECT_EQ(text::trim(r.accounts), "311.00;311.50");
  EXPECT_EQ(text::trim(p.blocks), "1L");
  EXPECT_EQ(text::trim(p.accounts), "321.00;321.50");
  EXPECT_GT(r.accounts.size(), std::string("311.00;311.50").size());  // room for typing
  EXPECT_EQ(text::trim(dayDefaults(DayCheck::Receivables, 91).blocks), "1$PA2");
  EXPECT_EQ(text::trim(dayDefaults(DayCheck::Payables, 91).accounts), "321.10;321.20;211.40");
  EXPECT_EQ(text::trim(dayDefaults(DayCheck::Receivables, 235).blocks), "1ABCDEFGHIKSO");
  EXPECT_EQ(text::trim(dayDefaults(DayCheck::Payables, 235).accounts),
            "321.11010;321.11011;321.11016;321.11017;378.11010;");
}

TEST(DayRun, LatePaymentShowsOnTwoDays) {
  DayFirm f;
  f.add("odfa", {invoice("A", "1", 4, "100", "21", 10), invoice("B", "A", 5, "50")});
  f.add("denik", {posting(4, "311.00", "602", "100", "A"), posting(4, "311.00", "343.20", "21", "A"),
                  posting(5, "311.50", "602", "50", "B"),
                  posting(11, "221", "311.00", "121", "A")});  // paid a day after datzapl
  // Debits meet the invoices on days 4 and 5, so rozdm stays zero. The book has A paid on day 10
  // and the journal on day 11: 0 − 121 = −121, then 121 − 0 = 121. The running rozddc is therefore
  // −121 on day 10 and back at 0 from day 11.
  const DaySummary sum = runDays(f.s, DayCheck::Receivables);
  EXPECT_EQ(f.column("rozdm"), "");
  EXPECT_EQ(f.column("rozdd"), "10:-121.00 11:121.00 ");
  EXPECT_EQ(f.column("rozddc"), "10:-121.00 ");
  EXPECT_EQ(f.at(31, "rozdmdc"), sum.rozdm);
  EXPECT_EQ(f.at(31, "rozddc"), sum.rozdd);
  // Debits of 121 + 50 = 171 less the credit of 121 give the balance of 50; the invoice side
  // reaches the same 50 from its own columns.
  EXPECT_EQ(sum.md, dec("171"));
  EXPECT_EQ(sum.zappri, dec("121"));
  EXPECT_EQ(sum.balance, dec("50"));           // debit − credit
  EXPECT_EQ(sum.invoiceBalance, dec("50"));    // column 3 − column 7
  EXPECT_EQ(f.at(11, "usaldo"), dec("50"));
  EXPECT_EQ(f.at(11, "mrozdsal"), dec("121"));  // fsaldo 0: dal − md of the day

  // "Přepočet": the last day's usaldo and fsaldo.
  const DaySummary again = recomputeDays(f.table("kosaldo"), DayCheck::Receivables, false);
  EXPECT_EQ(again.balance, dec("50"));
  EXPECT_EQ(again.invoiceBalance, Decimal());
  EXPECT_EQ(again.balanceDifference, dec("-50"));

  // The payables check turns the balance row round.
  f.s.values().set("Qucet", std::string("311.00;311.50"));
  const DaySummary payables = runDays(f.s, DayCheck::Payables);
  EXPECT_EQ(payables.balance, payables.dal - payables.md);

  // With the block text cleared the invoice columns stay 0.
  f.s.values().set("Qretez", std::string());
  const DaySummary none = runDays(f.s, DayCheck::Receivables);
  EXPECT_EQ(f.column("vyszap"), "");
  EXPECT_EQ(f.column("zappri"), "");
  // With nothing on the invoice side the differences equal the journal's whole sums.
  EXPECT_EQ(none.rozdm, none.md);
  EXPECT_EQ(none.rozdd, none.dal);
}

TEST(DrillDown, ColumnsAndSides) {
  for (int c : {1, 5, 9, 10, 11, 12, 13, 14}) EXPECT_FALSE(opensDrillDown(c)) << c;
  for (int c : {2, 3, 4, 6, 7, 8}) EXPECT_TRUE(opensDrillDown(c)) << c;
  // Columns 2 to 4 belong to the debit side and 6 to 8 to the credit side. A receivable is
  // recorded on debit and paid on credit, a payable the other way round, so the same column number
  // changes its meaning with the check.
  EXPECT_TRUE(recordingSide(DayCheck::Receivables, 4));
  EXPECT_FALSE(recordingSide(DayCheck::Receivables, 8));
  EXPECT_TRUE(recordingSide(DayCheck::Payables, 8));
  EXPECT_FALSE(recordingSide(DayCheck::Payables, 2));
  DayFirm f;
  // A column without a drill-down is refused and leaves no work table open.
  EXPECT_FALSE(fillDrillDown(f.s, DayCheck::Receivables, day(4), 5));
  EXPECT_FALSE(f.s.data().isOpen(kDayJournal));
}

TEST(DrillDown, PreMatching) {
  DayFirm f;
  f.add("odfa", {invoice("SPLIT", "1", 4, "100", "21", 10), invoice("WHOLE", "1", 4, "200", "42", 10),
                 invoice("P1", "1", 2, "50", "0", 10)});
  f.add("denik", {posting(4, "311.00", "602", "100", "SPLIT"), posting(4, "311.00", "343.20", "21", "SPLIT"),
                  posting(4, "311.00", "602", "242", "WHOLE"),
                  posting(4, "311.00", "211", "9", "HVROW", "HV"), posting(4, "602", "311.00", "1", "CREDIT"),
                  posting(10, "221", "311.00", "121", "PAY1"), posting(10, "221", "311.00", "50", "PAY2"),
                  posting(10, "221", "311.00", "50", "PAY3"), posting(10, "221", "311.00", "50", "PAY4")});
  // On the recording side an invoice is paired by its base and its VAT, which need a row each:
  // SPLIT finds 100 and 21, while WHOLE has one row of 242 for 200 and 42, so both its row and its
  // invoice stay. HVROW has no invoice, and CREDIT is on the other side of 311.
  ASSERT_TRUE(fillDrillDown(f.s, DayCheck::Receivables, day(4), 4));
  EXPECT_TRUE(f.s.values().logical("Qvyhko"));
  EXPECT_EQ(f.copied(kDayJournal), (std::vector<std::string>{"WHOLE", "HVROW"}));
  EXPECT_EQ(f.copied(kDayInvoices), (std::vector<std::string>{"WHOLE"}));
  // A journal column copies every row and invoice of the side.
  ASSERT_TRUE(fillDrillDown(f.s, DayCheck::Receivables, day(4), 2));
  EXPECT_EQ(f.copied(kDayJournal).size(), 4u);
  EXPECT_EQ(f.copied(kDayInvoices), (std::vector<std::string>{"SPLIT", "WHOLE"}));
  // Payment side: from each invoice to the first equal row; the third 50 stays.
  f.add("odfa", {invoice("P2", "1", 2, "50", "0", 10)});
  // On the payment side the full amount counts: SPLIT with 121 meets PAY1, and P1 and P2 take PAY2
  // and PAY3. WHOLE wants 242 and finds no such row, so it stays, as does PAY4.
  ASSERT_TRUE(fillDrillDown(f.s, DayCheck::Receivables, day(10), 8));
  EXPECT_FALSE(f.s.values().logical("Qvyhko"));
  EXPECT_EQ(f.copied(kDayJournal), (std::vector<std::string>{"PAY4"}));
  EXPECT_EQ(f.copied(kDayInvoices), (std::vector<std::string>{"WHOLE"}));
  closeDrillDown(f.s);
  EXPECT_FALSE(f.s.data().isOpen(kDayInvoices));
  // Closing the work tables does not remove their files from the firm's folder.
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "K1ODFA.dbf"));
}

// The day's rows are found through the date orders when they are built and
// in one pass over the journal and the book when they are not: every
// column of both days copies the same rows either way.
TEST(DrillDown, TheSameCopiesWithTheDateOrdersBuiltOrNot) {
  DayFirm f;
  f.add("odfa", {invoice("SPLIT", "1", 4, "100", "21", 10), invoice("WHOLE", "1", 4, "200", "42", 10),
                 invoice("P1", "1", 2, "50", "0", 10), invoice("M1", "M", 4, "80", "0", 10)});
  f.add("denik", {posting(4, "311.00", "602", "100", "SPLIT"), posting(4, "311.00", "343.20", "21", "SPLIT"),
                  posting(4, "311.00", "602", "242", "WHOLE"), posting(3, "311.00", "602", "80", "EARLIER"),
                  posting(4, "602", "311.00", "1", "CREDIT"), posting(10, "221", "311.00", "121", "PAY1"),
                  posting(10, "221", "311.00", "50", "PAY2"), posting(10, "221", "311.00", "242", "PAY3")});
  // Gives one line per day and column with the keys left in both work tables, so that two ways of
  // searching can be compared in one go.
  const auto fills = [&f] {
    std::vector<std::string> out;
    for (int d : {4, 10})
      for (int column : {2, 3, 4, 6, 7, 8}) {
        EXPECT_TRUE(fillDrillDown(f.s, DayCheck::Receivables, day(d), column));
        std::string line = std::to_string(d) + "/" + std::to_string(column) + ":";
        for (const std::string& k : f.copied(kDayJournal)) line += " " + k;
        line += " |";
        for (const std::string& k : f.copied(kDayInvoices)) line += " " + k;
        out.push_back(line);
      }
    return out;
  };
  // Must run before the orders are built below; the check that follows confirms that this pass did
  // not build the journal's date order on its own.
  const std::vector<std::string> scanned = fills();
  EXPECT_FALSE(f.table("denik").tagBuilt("datum"));
  EXPECT_EQ(scanned[2], "4/4: WHOLE | WHOLE");  // SPLIT's base and VAT pair with its two rows
  for (const auto& [alias, tag] : {std::pair{"denik", "datum"}, {"odfa", "datum"}, {"odfa", "datzapl"}}) {
    db::Table& t = f.table(alias);
    // Choosing the order and moving to the top is what gets it built. The order is then switched
    // off again, so the second pass differs from the first just in the orders being there.
    t.setOrder(tag);
    t.goTop();
    t.setOrder("");
    ASSERT_TRUE(t.tagBuilt(tag)) << alias << " " << tag;
  }
  EXPECT_EQ(fills(), scanned);
  closeDrillDown(f.s);
}

// The work tables hold the day's rows whole, every field as the journal and
// the book store it (a memo, Czech text, the time and the row identity
// included), in record order, the paired rows marked deleted.
TEST(DrillDown, CopiesAreWholeRowsInRecordOrder) {
  DayFirm f;
  f.add("odfa", {invoice("F1", "1", 4, "100", "21"), invoice("F2", "A", 4, "55.50", "0")});
  data::SeedRow memo = posting(4, "311.00", "602", "100", "F1", "FV", "1");
  memo["popis"] = "Služby – účetnictví";
  memo["mmemo"] = "Poznámka k zaúčtování\ndruhý řádek";
  memo["kdy"] = DateTime(Date::ymd(2024, 3, 4), 9, 15, 0);
  memo["dodph"] = true;
  memo["recid"] = 41;
  data::SeedRow other = posting(4, "311.50", "602", "7.25", "X", "ZZ", "0099");
  other["stredisko"] = "ST1";
  other["obdobi"] = 3;
  // Record 2 is of another day and record 5 credits 311, so neither may reach the copy.
  f.add("denik", {posting(4, "311.00", "343.20", "21", "F1", "FV", "1"), posting(5, "311.00", "602", "100", "F9"),
                  memo, other, posting(4, "602", "311.00", "3", "CREDIT")});
  ASSERT_TRUE(fillDrillDown(f.s, DayCheck::Receivables, day(4), 4));
  db::Table& denik = f.table("denik");
  db::Table& journal = f.s.data().get(kDayJournal);
  db::Table& book = f.s.data().get(kDayInvoices);
  // Moves source to recno but leaves copy where it stands, so the caller has to position it first.
  // System fields are skipped, and memos are compared by their text.
  const auto sameRow = [](db::Table& copy, db::Table& source, std::int64_t recno) {
    source.go(recno);
    const db::Structure& st = copy.structure();
    for (int i = 0; i < st.fieldCount(); ++i) {
      if (st.field(i).system) continue;
      const std::string& name = st.field(i).name;
      if (st.field(i).type == db::FieldType::Memo)
        EXPECT_EQ(copy.memo(name), source.memo(name)) << name;
      else
        EXPECT_EQ(copy.get(name), source.get(name)) << name;
    }
  };
  // The day's rows on the listed accounts: 1, 3 and 4; 1 and 3 pair with F1.
  ASSERT_EQ(journal.recordCount(), 3u);
  const std::int64_t sources[] = {1, 3, 4};
  // Goes by record number, because goTop and skip would pass over the two rows marked deleted.
  for (std::int64_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    journal.go(n);
    EXPECT_EQ(journal.isDeleted(), n != 3);
    sameRow(journal, denik, sources[n - 1]);
  }
  // The loop left record 3 current, the row without a memo; record 2 has the text with its line
  // break.
  EXPECT_EQ(journal.memo("mmemo"), "");
  journal.go(2);
  EXPECT_EQ(journal.memo("mmemo"), "Poznámka k zaúčtování\ndruhý řádek");
  // F1 agrees: only F2 is copied.
  ASSERT_EQ(book.recordCount(), 1u);
  book.go(1);
  EXPECT_FALSE(book.isDeleted());
  // Record 2 of the book is F2, whose 55.50 finds no equal row in the journal.
  sameRow(book, f.table("odfa"), 2);
  closeDrillDown(f.s);
}

TEST(DrillDown, PayablesPaymentSideFromEachRow) {
  DayFirm f;
  f.s.values().set("Qucet", std::string("321.00"));
  f.s.values().set("Qretez", std::string("1"));
  f.add("dofa", {invoice("D1", "1", 2, "50", "0", 10), invoice("D2", "1", 2, "50", "0", 10),
                 invoice("D3", "1", 2, "70", "0", 10)});
  f.add("denik", {posting(10, "321.00", "221", "50", "R1"), posting(10, "321.00", "221", "50", "R2"),
                  posting(10, "321.00", "221", "50", "R3")});
  // Column 4 is the payment side for payables, so full amounts are matched. Here the search goes
  // from the row to the invoice: R1 takes D1, R2 takes D2, R3 finds no 50 left, and D3 with its 70
  // stays.
  ASSERT_TRUE(fillDrillDown(f.s, DayCheck::Payables, day(10), 4));
  EXPECT_FALSE(f.s.values().logical("Qvyhko"));
  EXPECT_EQ(f.copied(kDayJournal), (std::vector<std::string>{"R3"}));
  EXPECT_EQ(f.copied(kDayInvoices), (std::vector<std::string>{"D3"}));
  closeDrillDown(f.s);
}

TEST(DrillDown, StrikeOutAgreeing) {
  DayFirm f;
  data::SeedRow twelve = invoice("F12", "1", 4, "100", "21");
  twelve["porci"] = 12;
  data::SeedRow none = invoice("F13", "1", 4, "50");
  none["porci"] = 13;
  data::SeedRow reduced = {{"vazkli", "F14"}, {"blok", "1"},         {"zpupla", "U"},      {"datum", day(4)},
                           {"porci", 14},     {"castkan", dec("10")}, {"dandphn", dec("1.2")}};
  f.add("odfa", {twelve, none, reduced});
  f.add("denik", {posting(4, "311.00", "602", "100", "a", "FV", "12"),
                  posting(4, "311.00", "343.20", "21", "b", "ZZ", "0012"),
                  posting(4, "311.00", "602", "11.20", "c", "FV", "14")});
  // Column 2 copies without pairing, which leaves the agreeing rows for strikeOutAgreeing to find.
  ASSERT_TRUE(fillDrillDown(f.s, DayCheck::Receivables, day(4), 2));
  db::Table& journal = f.s.data().get(kDayJournal);
  db::Table& invoices = f.s.data().get(kDayInvoices);
  // On the recording side rows belong to an invoice by document number: 12 and 0012 both go to
  // invoice 12 and cover its 100 + 21, although one is of kind ZZ. Invoice 14 meets a single row
  // of 11.20 = 10 + 1.2. F13 has no row and stays.
  strikeOutAgreeing(journal, invoices, true);
  EXPECT_EQ(f.copied(kDayJournal), (std::vector<std::string>{}));
  EXPECT_EQ(f.copied(kDayInvoices), (std::vector<std::string>{"F13"}));
  strikeOutAgreeing(journal, invoices, true);  // nothing more
  EXPECT_EQ(f.copied(kDayInvoices), (std::vector<std::string>{"F13"}));

  // Payment side: two equal invoices, one row; an edited amount is used.
  f.add("odfa", {invoice("Q1", "1", 2, "80", "0", 11), invoice("Q2", "1", 2, "80", "0", 11),
                 invoice("Q3", "1", 2, "30", "0", 11)});
  f.add("denik", {posting(11, "221", "311.00", "80", "PAYQ"), posting(11, "221", "311.00", "31", "PAYR")});
  ASSERT_TRUE(fillDrillDown(f.s, DayCheck::Receivables, day(11), 6));
  db::Table& j2 = f.s.data().get(kDayJournal);
  db::Table& i2 = f.s.data().get(kDayInvoices);
  // The amount is changed from 31 to 30 in the work table, not in the journal, so PAYR now equals
  // Q3.
  j2.locate([&](const db::Row& r) { return text::trim(r.text(j2.field("vazkli"))) == "PAYR"; });
  j2.set("castka", db::Value(dec("30")));
  ASSERT_TRUE(j2.commit().ok);
  // On the payment side one row settles one invoice: PAYQ takes Q1, and Q2 with the same 80 stays.
  strikeOutAgreeing(j2, i2, false);
  EXPECT_EQ(f.copied(kDayJournal), (std::vector<std::string>{}));
  EXPECT_EQ(f.copied(kDayInvoices), (std::vector<std::string>{"Q2"}));
  closeDrillDown(f.s);
}

}  // namespace
}  // namespace obr::checks

// Statement files: the account rule, the GPC reader over a file written
// from the layout (Windows-1250, CR LF), the refusals, the matching notes,
// the pairing with its journal rows and the balance recomputation.
#include "bank/gpc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bank/bank_firm.h"
#include "bank/gpc_file.h"

using namespace obr;
using namespace obr::bank;
using test::money;
using namespace obr::test::gpc;

namespace {

// The fixture gives a firm whose shared values name the bank, its account and the posting
// accounts. A test writes a statement file, imports it, which fills vu0000 and notes a match for
// each item, and may then pair the items with the invoices.
class StatementFile : public ::testing::Test {
 protected:
  StatementFile() {
    SharedValues& v = s.values();
    v.set("qvpubank", std::string("0100"));
    v.set("qvpucet", std::string("4711"));
    v.set("qmdu1", Date::ymd(2026, 3, 1));
    // The accounts the pairing posts to: a received invoice debits 321.00 against the bank's
    // 221.10, an issued one debits 221.10 against 311.00.
    v.set("qvpbanka", std::string("221.10"));
    v.set("qvpmadat", std::string("321.00"));
    v.set("qvpdal", std::string("311.00"));
    for (const char* t : {"vu0000", "vup0000", "hrtipu"}) firm.table(t);
  }
  std::string write(const std::string& bytes, const char* name = "vypis.gpc") {
    const std::string path = (firm.dir.path() / name).string();
    // Binary mode keeps the line breaks and the Windows-1250 bytes exactly as the test built them.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The items' notes as stored, in order.
  std::vector<std::string> notes() { return trimmed("popis"); }
  // The invoices the items are marked to pair (recnovu), in order.
  std::vector<long long> invoices() {
    std::vector<long long> out;
    db::Table& t = firm.table("vu0000");
    // The value is a row number in the issued or the received book, depending on the item. Zero
    // means no invoice, and -1 stands for a value that is not a whole number.
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number("recnovu").toInt64().value_or(-1));
    return out;
  }
  std::vector<std::string> trimmed(const char* field) {
    std::vector<std::string> out;
    db::Table& t = firm.table("vu0000");
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trimRight(t.text(field)));
    return out;
  }

  test::BankFirm firm;
  // A reference into firm, so it has to stay declared after it.
  Session& s = firm.s;
};

TEST(Vned, TheAccountRule) {
  // The prefix 19 and the number 4711 are joined without a separator. A prefix of zeros
  // disappears, and an account of zeros alone still gives one digit.
  EXPECT_EQ(VNED("1710000004000019"), "194711");
  EXPECT_EQ(VNED("1710000004000000"), "4711");
  EXPECT_EQ(VNED("0000000000000000"), "0");
  // Leading blanks are skipped and reading stops at the first character that is not a digit, so
  // the 3 after the letter does not count.
  EXPECT_EQ(leadingNumber("  12a3"), 12);
  EXPECT_EQ(leadingNumber(""), 0);
}

TEST_F(StatementFile, AGpcFileIsReadByItsColumns) {
  // Seven records, of which four become items: the header, the item of another account and the 078
  // record do not. The closing end-of-file character must not count as a record either.
  const std::string bytes = fileOf({header(), item({.code = "1", .vs = "0000000777"}),
                                    item({.amount = "000000050000", .code = "2", .text = "Platba za zboží"}),
                                    item({.counter = "0000000000000000", .code = "4"}),
                                    item({.account = "1710000005000019"}),  // another account
                                    Record().at(1, "078").at(4, kAccount).bytes(), item({.code = "5"})}) +
                            "\x1a";
  ASSERT_EQ(importStatement(s, write(bytes)), ImportEnd::Imported);
  SharedValues& v = s.values();
  // The fixture set 4711; the import replaces it with the full account from the header.
  EXPECT_EQ(v.text("qvpucet"), "194711");
  EXPECT_EQ(v.text("qmucet1"), "194711");
  EXPECT_EQ(v.date("qmdsz"), Date::ymd(2026, 3, 1));
  // The sign stands in its own column after the amount, so the old balance of 1500.00 with a minus
  // becomes negative.
  EXPECT_EQ(v.number("qmsz1"), money(-150000));
  EXPECT_EQ(v.number("qmnz1"), money(200000));
  EXPECT_EQ(v.number("qmod1"), money(50000));
  EXPECT_EQ(v.number("qmok1"), money(100000));
  EXPECT_EQ(v.text("qmpcv"), "007");
  // The statement's day from the header replaces 1 March set by the fixture.
  EXPECT_EQ(v.date("qmdu1"), Date::ymd(2026, 3, 15));

  db::Table& items = firm.table("vu0000");
  EXPECT_EQ(items.countVisible(), 4u);
  std::vector<Decimal> amounts;
  for (bool ok = items.goTop(); ok; ok = items.skip(1)) amounts.push_back(items.number("castkav"));
  // The sign comes from the item's code, as the amount in the file has none: 1 and 5 give a
  // negative amount, 2 and 4 a positive one.
  EXPECT_EQ(amounts, (std::vector<Decimal>{money(-12100), money(50000), money(12100), money(-12100)}));
  EXPECT_EQ(trimmed("pdu")[1], "Platba za zboží");
  EXPECT_EQ(trimmed("pcp")[0], "2310300");  // the account 231 and the bank code
  EXPECT_EQ(trimmed("pcp")[2], "0300");     // a counter-account of zeros: the bank code alone
  EXPECT_EQ(trimmed("pvs")[0], "0000000777");
  EXPECT_EQ(trimmed("pcuk")[0], "194711");
  items.goTop();
  EXPECT_EQ(items.date("pvd"), Date::ymd(2026, 3, 14));
  // Here each of the seven records has its row, including those that gave no item.
  EXPECT_EQ(firm.table("vup0000").countVisible(), 7u);

  // LF alone and a last line without a break read the same; a line of type "999" changes nothing.
  const std::string lf = fileOf({header(), "999 poznámka", item({}), item({.code = "1"})}, "\n");
  // Cutting the last character removes the final line break. The two items found afterwards also
  // show that an import replaces the items of the one before and does not add to them.
  ASSERT_EQ(importStatement(s, write(lf.substr(0, lf.size() - 1))), ImportEnd::Imported);
  EXPECT_EQ(items.countVisible(), 2u);
  EXPECT_EQ(notes().size(), 2u);
}

TEST_F(StatementFile, RefusedFilesChangeNothing) {
  // An accepted import first, so that there is something a refused one could damage: one item, two
  // records and the number 007.
  ASSERT_EQ(importStatement(s, write(fileOf({header(), item({})}))), ImportEnd::Imported);
  // A day different from the header's 15 March, so that a date written by a refused import would
  // show.
  s.values().set("qmdu1", Date::ymd(2026, 3, 20));
  firm.dialogs.expect(kNoHeader, Icon::Information, {kOk}, kOk);
  EXPECT_EQ(importStatement(s, write("Toto je dopis, žádný výpis.\r\n", "dopis.gpc")), ImportEnd::Refused);
  EXPECT_EQ(firm.table("vu0000").countVisible(), 1u);
  EXPECT_EQ(firm.table("vup0000").countVisible(), 2u);
  EXPECT_EQ(s.values().text("qmpcv"), "007");
  EXPECT_EQ(s.values().date("qmdu1"), Date::ymd(2026, 3, 20));

  // A tagged bank's file without one item of the account: a plain GPC file, or
  // a tagged one whose items are all of another account.
  s.values().set("qvpubank", std::string("5500"));
  s.values().set("qvpucet", std::string("194711"));
  const std::string expected = noTaggedItemsText("5500", "194711");
  // The first file has an item of the right account but no tags. The second has the tags, but its
  // item belongs to another account. Both get the same message.
  for (const std::string& bytes :
       {fileOf({header(), item({})}), fileOf({":25:194711/5500", ":61:2603150315C121,00NTRF",
                                               item({.account = "1710000005000019"}), ":62F:C260315CZK999,5"})}) {
    firm.dialogs.expect(expected, Icon::Information, {kOk}, kOk);
    EXPECT_EQ(importStatement(s, write(bytes)), ImportEnd::Refused);
    EXPECT_EQ(firm.table("vu0000").countVisible(), 1u);
    EXPECT_EQ(firm.table("vup0000").countVisible(), 2u);
    EXPECT_EQ(s.values().text("qmpcv"), "007");
  }

  // The file itself is a good one; the bank's code alone causes the refusal.
  s.values().set("qvpubank", std::string("0400"));
  firm.dialogs.expect("Pro tuto banku  0400 neni možno zpracovat ! ", Icon::Information, {kOk}, kOk);
  EXPECT_EQ(importStatement(s, write(fileOf({header(), item({})}))), ImportEnd::Refused);
  EXPECT_EQ(firm.table("vu0000").countVisible(), 1u);
}

TEST_F(StatementFile, TheTaggedLayoutOfBank5500) {
  s.values().set("qvpubank", std::string("5500"));
  s.values().set("qvpucet", std::string("194711"));
  // The items are still records of 128 columns between the tagged lines. The :61: line adds none
  // itself, and the record of the other account is left out, so one item remains.
  const std::string bytes = fileOf({":20:STARTUMS", "           DAILY STATEMENT", ":25:194711/5500", ":28C:00012/1",
                                    ":60F:D260314CZK1234,56", ":61:2603150315C121,00NTRF", item({}),
                                    item({.account = "1710000005000019"}), ":62F:C260315CZK999,5"});
  ASSERT_EQ(importStatement(s, write(bytes)), ImportEnd::Imported);
  SharedValues& v = s.values();
  // The last three digits before the slash of 00012/1.
  EXPECT_EQ(v.text("qmpcv"), "012");
  EXPECT_EQ(v.date("qmdsz"), Date::ymd(2026, 3, 14));
  // The D of the :60F: line makes the old balance negative. The decimal comma may be followed by
  // one digit only: 999,5 in the closing line is read as 999.50.
  EXPECT_EQ(v.number("qmsz1"), money(-123456));
  EXPECT_EQ(v.number("qmnz1"), money(99950));
  EXPECT_EQ(v.date("qmdu1"), Date::ymd(2026, 3, 15));
  EXPECT_EQ(firm.table("vu0000").countVisible(), 1u);
}

TEST_F(StatementFile, MatchingNotes) {
  // The invoices cover one case each: an open one found by its symbol, one whose symbol differs,
  // one already paid, a received one with the symbol 0 and a received one with a symbol but
  // another amount.
  firm.addInvoice("odfa", {.number = 15, .base23 = money(10000), .vat23 = money(2100), .vars = "1526"});
  firm.addInvoice("odfa", {.number = 16, .base23 = money(5000), .vat23 = money(0), .vars = "99"});
  firm.addInvoice("odfa", {.number = 17, .base23 = money(30000), .vat23 = money(0), .paidOn = Date::ymd(2026, 3, 1),
                           .vars = "17"});
  firm.addInvoice("dofa", {.number = 1, .base23 = money(40000), .vat23 = money(0), .vars = "0"});
  firm.addInvoice("dofa", {.number = 2, .base23 = money(60000), .vat23 = money(0), .vars = "555"});
  // A template amount of 700.00 that belongs to no invoice. An item of that amount gets its own
  // note and not the one for an amount found nowhere.
  firm.add("hrtipu", {{{"nazev", "Nájem"}, {"castka", money(70000)}}});
  const std::string bytes = fileOf({header(),
                                    item({.amount = "000000012100", .code = "2", .vs = "0000001526"}),  // symbol = vars
                                    item({.amount = "000000012100", .code = "2", .vs = "0000001526"}),  // the same again
                                    item({.amount = "000000005000", .code = "2", .vs = "0000000001"}),  // 16's rest
                                    item({.amount = "000000001000", .code = "2", .vs = "0000001526"}),
                                    item({.amount = "000000030000", .code = "2", .vs = "0000001726"}),  // 17, year after
                                    item({.amount = "000000040000", .code = "1", .vs = "          "}),
                                    item({.amount = "000000040000", .code = "1", .vs = "0000000007"}),
                                    item({.amount = "000000001000", .code = "1", .vs = "0000000555"}),
                                    item({.amount = "000000070000", .code = "1", .vs = "0000000008"}),
                                    item({.amount = "000000000100", .code = "1", .vs = "0000000008"}),
                                    item({.code = "4"})});
  ASSERT_EQ(importStatement(s, write(bytes)), ImportEnd::Imported);
  // Both payments of 121.00 are marked for invoice 15, since matching does not reserve an invoice;
  // the pairing sorts that out. The blank symbol matches the invoice with symbol 0, while symbol 7
  // with the same 400.00 does not. Code 4 is not matched at all.
  EXPECT_EQ(notes(), (std::vector<std::string>{kPairIssued, kPairIssued, kWrongSymbol,
                                               "NESOUHLASÍ ČÁSTKA        10.00", kPaidIssued, kPairReceived,
                                               kWrongReceivedSymbol, std::string(text::trimRight(kWrongReceivedAmount)),
                                               kTemplateAmount, kNowhere, kNotCreditNorDebit}));
  db::Table& items = firm.table("vu0000");
  items.goTop();
  // The row in the book, not the invoice number 15.
  EXPECT_EQ(items.number("recnovu"), Decimal(1));
}

TEST_F(StatementFile, PairingMarksPostsAndChecksAgain) {
  firm.addInvoice("odfa", {.number = 15, .subject = "Prodej", .base23 = money(10000), .vat23 = money(2100),
                           .centre = "20", .vars = "1526"});
  firm.addInvoice("odfa", {.number = 16, .base23 = money(5000), .vat23 = money(0), .vars = "16"});
  // A rounded received invoice: paid in full only with its rounding.
  firm.addInvoice("dofa", {.number = 3, .subject = "Materiál", .base23 = money(100000), .vat23 = money(0),
                           .rounding = money(40), .vars = "333"});
  const std::string path = write(fileOf({header(), item({.amount = "000000012100", .vs = "0000001526"}),
                                         item({.amount = "000000012100", .vs = "0000001526"}),
                                         item({.amount = "000000005000", .vs = "0000000016"}),
                                         item({.amount = "000000100040", .code = "1", .vs = "0000000333"})}));
  ASSERT_EQ(importStatement(s, path), ImportEnd::Imported);
  EXPECT_EQ(notes(), (std::vector<std::string>{kPairIssued, kPairIssued, kPairIssued, kPairReceived}));
  // Invoice 16 is paid by hand before the pairing.
  db::Table& odfa = firm.table("odfa");
  odfa.go(2);
  // The import has already marked the third item for this invoice. The pairing must look at the
  // invoice again and not rely on that mark, or it would be paid twice.
  odfa.set("jizuhr", money(5000));
  odfa.set("datzapl", Date::ymd(2026, 3, 14));
  ASSERT_TRUE(odfa.commit().ok);

  const PairingEnd end = pairStatement(s, true);
  EXPECT_FALSE(end.stopped);
  // Items one and four. The repeated 121.00 finds invoice 15 paid by the first item, and the 50.00
  // finds invoice 16 paid by hand.
  EXPECT_EQ(end.paired, 2);
  EXPECT_EQ(notes(), (std::vector<std::string>{kPairedIssued, "NESOUHLASÍ ČÁSTKA       121.00",
                                               "NESOUHLASÍ ČÁSTKA        50.00", kPairedReceived}));
  EXPECT_EQ(firm.stored("odfa", 1, "jizuhr").number(), money(12100));
  // The day is the statement's 15 March, not the item's own 14 March.
  EXPECT_EQ(firm.stored("odfa", 1, "datzapl").date(), Date::ymd(2026, 3, 15));
  EXPECT_EQ(firm.stored("odfa", 2, "jizuhr").number(), money(5000));  // not paid again
  EXPECT_EQ(firm.stored("dofa", 1, "jizuhr").number(), money(100040));
  // The document number is the statement's 007. The issued invoice debits the bank, the received
  // one credits it.
  EXPECT_EQ(firm.journal(), (std::vector<test::BankFirm::Posting>{
                                {"VU", "007", "FO15 Prodej", money(12100), "221.10", "311.00"},
                                {"VU", "007", "FD3 Materiál", money(100040), "321.00", "221.10"}}));
  EXPECT_EQ(text::trim(firm.stored("denik", 1, "stredisko").text()), "20");
  EXPECT_EQ(text::trim(firm.stored("denik", 1, "vazkli").text()), "K115");

  // The same file again marks nothing; the issued journal rows can be left out.
  ASSERT_EQ(importStatement(s, path), ImportEnd::Imported);
  // A search from position 0 backwards can match at the start alone, so this checks that no note
  // begins with OK.
  for (const std::string& n : notes()) EXPECT_NE(n.rfind("OK.", 0), 0u) << n;
  firm.addInvoice("odfa", {.number = 18, .base23 = money(12100), .vat23 = money(0), .vars = "1526"});
  ASSERT_EQ(importStatement(s, path), ImportEnd::Imported);
  // Two items of 121.00 carry the symbol 1526, but one new invoice is open, so one pair is made.
  // With false the invoice is still marked as paid, while the journal stays at its two rows.
  EXPECT_EQ(pairStatement(s, false).paired, 1);
  EXPECT_EQ(firm.journal().size(), 2u);
  EXPECT_EQ(firm.stored("odfa", 3, "jizuhr").number(), money(12100));
}

// Payments made twice (or three times) in one statement: each later one
// is matched again against the books as the pairing left them, among
// invoices of the same rest with other symbols, and one of them finds the
// next invoice of its symbol.
TEST_F(StatementFile, RepeatedPaymentsAreMatchedAgainstTheBooksAsPaired) {
  firm.addInvoice("odfa", {.number = 21, .base23 = money(12100), .vat23 = money(0), .vars = "2101"});
  firm.addInvoice("odfa", {.number = 22, .base23 = money(12100), .vat23 = money(0), .vars = "2201"});
  firm.addInvoice("dofa", {.number = 7, .base23 = money(50000), .vat23 = money(0), .vars = "777"});
  firm.addInvoice("dofa", {.number = 8, .base23 = money(30000), .vat23 = money(0), .vars = "888"});
  firm.addInvoice("dofa", {.number = 9, .base23 = money(30000), .vat23 = money(0), .vars = "888"});
  // Symbol 2101 comes three times, 777 twice and 888 three times; 2201 comes once.
  const std::string path = write(fileOf({header(), item({.amount = "000000012100", .vs = "0000002101"}),
                                         item({.amount = "000000012100", .vs = "0000002101"}),
                                         item({.amount = "000000012100", .vs = "0000002201"}),
                                         item({.amount = "000000050000", .code = "1", .vs = "0000000777"}),
                                         item({.amount = "000000012100", .vs = "0000002101"}),
                                         item({.amount = "000000050000", .code = "1", .vs = "0000000777"}),
                                         item({.amount = "000000030000", .code = "1", .vs = "0000000888"}),
                                         item({.amount = "000000030000", .code = "1", .vs = "0000000888"}),
                                         item({.amount = "000000030000", .code = "1", .vs = "0000000888"})}));
  ASSERT_EQ(importStatement(s, path), ImportEnd::Imported);
  // Before the pairing, each item points to the first open invoice of its symbol, so repeated
  // payments share a row. The three payments of 888 all point to row 2, although row 3 has the
  // same symbol and rest.
  EXPECT_EQ(invoices(), (std::vector<long long>{1, 1, 2, 1, 1, 1, 2, 2, 2}));

  const PairingEnd end = pairStatement(s, true);
  EXPECT_FALSE(end.stopped);
  EXPECT_EQ(end.paired, 4);
  // The second 2101 still finds invoice 22 open with the same rest, hence the wrong symbol. By the
  // third, 22 is paid too and no rest of 121.00 is left. The later payments of 888 find row 3, but
  // matching again only marks them for it.
  EXPECT_EQ(notes(), (std::vector<std::string>{kPairedIssued, kWrongSymbol, kPairedIssued, kPairedReceived,
                                               "NESOUHLASÍ ČÁSTKA       121.00",
                                               std::string(text::trimRight(kWrongReceivedAmount)), kPairedReceived,
                                               kPairReceived, kPairReceived}));
  EXPECT_EQ(invoices(), (std::vector<long long>{1, 0, 2, 1, 0, 0, 2, 3, 3}));
  EXPECT_EQ(firm.journal(), (std::vector<test::BankFirm::Posting>{
                                {"VU", "007", "FO21 Nákup", money(12100), "221.10", "311.00"},
                                {"VU", "007", "FO22 Nákup", money(12100), "221.10", "311.00"},
                                {"VU", "007", "FD7 Nákup", money(50000), "321.00", "221.10"},
                                {"VU", "007", "FD8 Nákup", money(30000), "321.00", "221.10"}}));
  // Marked by two items, yet still unpaid: a repeated payment is not paired in the same run.
  EXPECT_EQ(firm.stored("dofa", 3, "jizuhr").number(), Decimal());
}

TEST_F(StatementFile, AccountBalancesAndOpenTotals) {
  db::Table& chart = firm.table("rozvrh");
  for (bool ok = chart.goTop(); ok; ok = chart.skip(1)) {
    const std::string account(text::trim(chart.text("ucet")));
    if (account == "221.10") {
      // The kind decides the direction of the balance: A grows with debits, P with credits.
      chart.set("druh", std::string("A"));
      chart.set("zustatek", money(100000));
    } else if (account == "321.00") {
      chart.set("druh", std::string("P"));
      chart.set("zustatek", money(50000));
    }
  }
  // The opening balances have to be stored before the recomputation below.
  ASSERT_TRUE(chart.commit().ok);
  firm.add("denik", {{{"md", "221.10"}, {"dal", "321.00"}, {"castka", money(20000)}},
                     {{"md", "321.00"}, {"dal", "221.10"}, {"castka", money(5000)}}});
  // The shorter number 221 reaches 221.10 as well. A number with no account in the chart gives
  // false.
  ASSERT_TRUE(recomputeBalance(s, "221"));
  ASSERT_TRUE(recomputeBalance(s, "321.00"));
  EXPECT_FALSE(recomputeBalance(s, "999"));
  auto balance = [&chart](const char* account) {
    // The search moves the chart's own position, and the balance is then read from the row it
    // stopped on.
    chart.locate([account, f = chart.field("ucet")](const db::Row& r) { return text::trim(r.text(f)) == account; });
    return chart.number("pzustatek");
  };
  // 1000.00 + 200.00 - 50.00 = 1150.00, and for 321.00 500.00 - 50.00 + 200.00 = 650.00.
  EXPECT_EQ(balance("221.10"), money(115000));  // A: opening + debit − credit
  EXPECT_EQ(balance("321.00"), money(65000));   // P: opening − debit + credit

  firm.addInvoice("odfa", {.number = 1, .paid = money(21000)});
  // An invoice of block Z1 is left out of the total of open issued invoices.
  firm.addInvoice("odfa", {.block = "Z1", .number = 2});
  firm.addInvoice("dofa", {.number = 1, .duty = money(1000), .rounding = money(40)});
  openTotals(s);
  // The helper's invoice comes to 1210.00, and 210.00 of it is paid, so 1000.00 stays open.
  EXPECT_EQ(s.values().number("qpohl"), money(100000));
  // The duty counts and the rounding does not: 1210.00 + 10.00 = 1220.00, without the 0.40. The
  // pairing differs here, as it needs the rounding for a full payment.
  EXPECT_EQ(s.values().number("qzava"), money(122000));
}

}  // namespace

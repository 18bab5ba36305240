// The bulk transfer of the cashier installation's cash lines into the
// invoice books and the journal: numbering by voucher, the VAT row, what
// it leaves out, and a journal that fails in the middle of a run.
#include "cash/cash_transfer.h"

#include <gtest/gtest.h>

#include "cash/cash_firm.h"
#include "cash/registers.h"
#include "data/open.h"
#include "runtime/db/error.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::cash;

namespace {

const Date kMarch1 = Date::ymd(2024, 3, 1);
const Date kMarch31 = Date::ymd(2024, 3, 31);

// The fixture sets up one register, P1, whose block 7 leads to a centre, two VAT accounts and a
// number series already begun. The tests add cash lines, amend their amounts, open the register
// and run the transfer, then compare the books row by row.
class CashTransfer : public ::testing::Test {
 protected:
  CashTransfer() {
    for (const char* t : {"denik", "odfa", "dofa", "bloky"}) firm.table(t);
    // The first test finds this centre again in the receipt's odfa row and in its journal row.
    firm.add("bloky", {{{"blok", std::string("7")}, {"stredisko", std::string("ST1")}}});
    // Both rows belong to block 7 but differ in zpupla. The next receipt must get 21, one above
    // the 20 of kind H; numbering by block alone would give 91.
    firm.add("odfa", {{{"zpupla", std::string("H")}, {"blok", std::string("7")}, {"porci", Decimal(20)}},
                      {{"zpupla", std::string("F")}, {"blok", std::string("7")}, {"porci", Decimal(90)}}});
    firm.addRegister("P1", "Hlavní");
    db::Table& b = firm.table("bpokl");
    // The register is tied to block 7 here. 343.10 later appears on the credit side of a receipt's
    // VAT row, 343.20 on the debit side of an expense's.
    b.set("blok", std::string("7"));
    b.set("dphzp", std::string("343.10"));
    b.set("dphzv", std::string("343.20"));
    EXPECT_TRUE(b.commit().ok);
  }
  void open() { openRegister(s, firm.table("bpokl"), poklad(), firm.table("poktex")); }
  db::Table& poklad() { return firm.table("poklad"); }
  // Sets fields of the book's row `recno` and stores it.
  void amend(std::int64_t recno, const std::vector<std::pair<const char*, db::Value>>& fields) {
    // A failed ASSERT_TRUE ends only this helper, not the calling test, which then goes on with
    // the row unamended.
    ASSERT_TRUE(poklad().go(recno));
    for (const auto& [f, v] : fields) poklad().set(f, v);
    ASSERT_TRUE(poklad().commit().ok);
  }
  // The file is opened again in a workspace of its own, so the count covers what was really stored
  // and ignores filters or pending rows in the firm's own table.
  std::size_t rowsOf(const char* alias) {
    db::Workspace other;
    return other.open(firm.table(alias).fileName(), "x").countVisible();
  }

  test::CashFirm firm;
  // Must stay below firm: members are initialised in the order of declaration, and this reference
  // is taken from firm.
  Session& s = firm.s;
};

TEST_F(CashTransfer, LinesOfOneVoucherShareTheNumberAndTheVatOfAllBandsIsOneRow) {
  firm.addLines({{.number = "3", .date = Date::ymd(2024, 3, 2), .item = "Tržba", .dal = "602.00"},
                 {.number = "3", .date = Date::ymd(2024, 3, 2), .item = "Záloha", .dal = "324.00"},
                 {.number = "3", .date = Date::ymd(2024, 3, 2), .item = "Vratka", .dal = "604.00"},
                 {.number = "4", .date = Date::ymd(2024, 3, 3), .item = "Služba", .dal = "602.00"},
                 {.kind = "V", .number = "1", .date = Date::ymd(2024, 3, 4), .item = "Nákup", .md = "501.00",
                  .dal = "211.00"}});
  // Two VAT bands on one line: the bases 100 and 50 and the taxes 21 and 7.50 are added up for the
  // journal, as the amounts below show.
  amend(1, {{"castka23", Decimal(100)}, {"dandph23", Decimal(21)}, {"castka5", Decimal(50)},
            {"dandph5", Decimal::fromUnits(750, 2)}});
  amend(2, {{"castka", Decimal(30)}});
  amend(3, {{"castka", Decimal(5)}});
  amend(4, {{"castka", Decimal(40)}});
  amend(5, {{"castka23", Decimal(10)}, {"dandph23", Decimal::fromUnits(210, 2)}});
  open();
  const TransferResult r = transferToAccounting(s, poklad(), kMarch1, kMarch31);
  ASSERT_TRUE(r.ok) << r.message;
  // Lines are counted, not vouchers: three lines of voucher 3 and one of voucher 4 make four
  // receipts.
  EXPECT_EQ(r.receipts, 4);
  EXPECT_EQ(r.expenses, 1);

  // Three lines of voucher 3 under 21, the next voucher 22; after the two rows of 20 and 90 of another kind.
  EXPECT_EQ(firm.numbers("odfa", "porci"),
            (std::vector<Decimal>{Decimal(20), Decimal(90), Decimal(21), Decimal(21), Decimal(21), Decimal(22)}));
  db::Table& odfa = firm.table("odfa");
  // Row 3 is the first transferred line, because the constructor put two rows into the book.
  ASSERT_TRUE(odfa.go(3));
  EXPECT_EQ(text::trim(odfa.text("zpupla")), "H");
  EXPECT_EQ(text::trim(odfa.text("blok")), "7");
  EXPECT_EQ(text::trim(odfa.text("stredisko")), "ST1");
  // The kind letter is followed by the voucher number right-aligned in six places, a blank and the
  // item. The text keeps the cash voucher's 3, while porci carries the new number 21.
  EXPECT_EQ(text::trim(odfa.text("predmet")), "P     3 Tržba");
  EXPECT_EQ(odfa.date("datzapl"), Date::ymd(2024, 3, 2));
  // The invoice book keeps the bands apart; only the journal adds them together.
  EXPECT_EQ(odfa.number("castka5"), Decimal(50));
  EXPECT_EQ(odfa.number("dandph5"), Decimal::fromUnits(750, 2));
  const std::vector<std::string> keys = firm.shown("odfa", "vazkli");
  EXPECT_NE(keys[2], keys[3]);  // one link key a line

  EXPECT_EQ(firm.shown("denik", "druhdok"), (std::vector<std::string>{"HV", "HV", "HV", "HV", "HV", "V", "V"}));
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"21", "21", "21", "21", "22", "1", "1"}));
  // The first line gives 150 (100 + 50) and a VAT row of 28.50 (21 + 7.50). Lines without tax give
  // one row each, and the expense gives 10 and 2.10, so five cash lines end as seven journal rows.
  EXPECT_EQ(firm.numbers("denik", "castka"),
            (std::vector<Decimal>{Decimal(150), Decimal::fromUnits(2850, 2), Decimal(30), Decimal(5), Decimal(40),
                                  Decimal(10), Decimal::fromUnits(210, 2)}));
  // A VAT row keeps the cash account on the side it has in the base row and puts the VAT account
  // on the other: 211.00 against 343.10 for the receipt, 343.20 against 211.00 for the expense.
  EXPECT_EQ(firm.shown("denik", "md"),
            (std::vector<std::string>{"211.00", "211.00", "211.00", "211.00", "211.00", "501.00", "343.20"}));
  EXPECT_EQ(firm.shown("denik", "dal"),
            (std::vector<std::string>{"602.00", "343.10", "324.00", "604.00", "602.00", "211.00", "211.00"}));
  const std::vector<std::string> texts = firm.shown("denik", "popis");
  EXPECT_EQ(texts[1], "P     3 DPH na výstupu");
  EXPECT_EQ(texts[6], "V     1 DPH na vstupu");
  EXPECT_EQ(firm.shown("denik", "stredisko")[0], "ST1");
  // The journal row carries the same link key as its invoice row, which ties the two together.
  EXPECT_EQ(firm.shown("denik", "vazkli")[0], keys[2]);
  EXPECT_EQ(rowsOf("dofa"), 1u);
  EXPECT_EQ(firm.shown("poklad", "promit"), (std::vector<std::string>(5, "*")));
}

// Four lines, of which only voucher 2 qualifies: the first gets the mark before the run, the third
// is dated one day after the range, and the fourth belongs to register P2.
TEST_F(CashTransfer, MarkedLinesAndLinesOutsideTheRangeOrRegisterStay) {
  firm.addLines({{.number = "1", .date = Date::ymd(2024, 3, 2)},
                 {.number = "2", .date = Date::ymd(2024, 3, 3)},
                 {.number = "3", .date = Date::ymd(2024, 4, 1)},
                 {.reg = "P2", .number = "1", .date = Date::ymd(2024, 3, 2)}});
  amend(1, {{"castka", Decimal(10)}, {"promit", std::string("*")}});
  amend(2, {{"castka", Decimal(20)}});
  open();
  // An empty range writes nothing and brings the whole register back.
  poklad().setFilter([](const db::Row&) { return false; });
  TransferResult r = transferToAccounting(s, poklad(), Date::ymd(2024, 5, 1), Date::ymd(2024, 5, 31));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.receipts + r.expenses, 0);
  EXPECT_EQ(rowsOf("denik"), 0u);
  // The filter set before the run hid all rows. Three visible rows mean that it was replaced by
  // the register's own: the marked line and the April line show again, the line of P2 does not.
  EXPECT_EQ(firm.shown("poklad", "cislo").size(), 3u);

  r = transferToAccounting(s, poklad(), kMarch1, kMarch31);
  EXPECT_EQ(r.receipts, 1);
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<Decimal>{Decimal(20)}));  // no VAT, no VAT row
  // The empty run used up no number, so the first line transferred still gets 21 after the 20
  // already there.
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"21"}));
  // A second run finds nothing left.
  r = transferToAccounting(s, poklad(), kMarch1, kMarch31);
  EXPECT_EQ(r.receipts, 0);
  // The two rows from the constructor and one from the first run; the repeated run added none.
  EXPECT_EQ(rowsOf("odfa"), 3u);
}

// The journal fails at the second line's write, as a full disk would.
TEST_F(CashTransfer, AFailureStopsTheRunAndTheNextRunTakesTheRestOnce) {
  firm.addLines({{.number = "1", .date = Date::ymd(2024, 3, 2), .item = "První"},
                 {.number = "2", .date = Date::ymd(2024, 3, 3), .item = "Druhá"}});
  amend(1, {{"castka", Decimal(10)}});
  amend(2, {{"castka", Decimal(20)}});
  open();
  const std::string denikFile = firm.table("denik").fileName();
  bool failing = true;
  // While the second line is being stored.
  firm.io = [&](db::IoPoint p, const std::string& path) {
    if (failing && p == db::IoPoint::Write && path == denikFile && poklad().recno() == 2)
      throw db::DbError(db::ErrorKind::Io, path, "Simulovaná chyba zápisu", EIO);
  };
  // Two messages are expected in this order: first the failed save of the journal, then the notice
  // that the transfer stopped.
  firm.dialogs.expect("Není možné uložit soubor DENIK, 1002, Simulovaná chyba zápisu (" + denikFile + ")",
                      Icon::Information, {kOk}, kOk);
  firm.dialogs.expect(kTransferStopped, Icon::Information, {kOk}, kOk);
  TransferResult r = transferToAccounting(s, poklad(), kMarch1, kMarch31);
  EXPECT_FALSE(r.ok);
  // A failed run still reports the line it finished before the failure.
  EXPECT_EQ(r.receipts, 1);
  EXPECT_EQ(rowsOf("odfa"), 3u);
  EXPECT_EQ(rowsOf("denik"), 1u);
  EXPECT_EQ(firm.shown("poklad", "promit"), (std::vector<std::string>{"*", ""}));
  // Nothing may stay pending in either table, or a later commit could still store parts of the
  // abandoned line.
  EXPECT_FALSE(firm.table("odfa").hasChanges());
  EXPECT_FALSE(poklad().hasChanges());

  failing = false;
  r = transferToAccounting(s, poklad(), kMarch1, kMarch31);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.receipts, 1);
  EXPECT_EQ(firm.shown("denik", "popis"), (std::vector<std::string>{"P     1 První", "P     2 Druhá"}));
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"21", "22"}));
  EXPECT_EQ(rowsOf("odfa"), 4u);
  EXPECT_EQ(firm.shown("poklad", "promit"), (std::vector<std::string>{"*", "*"}));
}

}  // namespace

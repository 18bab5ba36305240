// The cash book's rules: the numbers of new vouchers (per register and kind,
// by value, over the whole register, under the file lock, also for two
// processes at once), the prepared row and its removal, the balance, the
// cashier edition's refusals and the voucher of the current entry.
#include "cash/cash_book.h"

#include <gtest/gtest.h>

#include <set>

#include "cash/registers.h"
#include "cash/cash_firm.h"
#include "support/child_process.h"

using namespace obr;
using namespace obr::cash;

namespace {

// Exercises the numbering, cleaning up, summing and voucher rules on a temporary firm with one
// register, P1, opened at 1000. Rows come either from prepareRow, which draws the next number,
// stores the row and leaves it current, or straight from addLines. Most checks then read the
// book's current row, so the position and filter a call leaves behind are part of what is tested.
// The date is fixed so that no result depends on the day of the run.
const Date kToday = Date::ymd(2024, 3, 15);

class CashBook : public ::testing::Test {
 protected:
  // The register has to exist before its accounts are read, because registerAccounts takes them
  // from the bpokl table.
  CashBook() {
    firm.addRegister("P1", "Hlavní", Decimal(1000));
    reg = registerAccounts(firm.table("bpokl"));
  }
  db::Table& poklad() { return firm.table("poklad"); }

  // The firm must stay declared before the session reference: members are initialised in the order
  // of declaration, and s is bound to a part of firm.
  test::CashFirm firm;
  Session& s = firm.s;
  RegisterAccounts reg;
};

TEST_F(CashBook, VouchersAreNumberedPerRegisterAndKindByValue) {
  PreparedRow receipt = prepareRow(poklad(), reg, 'P', kToday);
  ASSERT_TRUE(receipt.ok) << receipt.message;
  EXPECT_EQ(receipt.number, "     1");
  EXPECT_EQ(receipt.sequence, 1);
  EXPECT_EQ(receipt.highestBefore, 0);
  EXPECT_TRUE(receipt.latest.isEmpty());
  // The row is already stored and not merely pending, so the next draw, here or in another
  // process, counts it.
  EXPECT_FALSE(poklad().hasChanges());
  EXPECT_EQ(poklad().recno(), receipt.recno);
  EXPECT_EQ(poklad().text("druh"), "P");
  EXPECT_EQ(poklad().text("oznaceni"), "P1");
  EXPECT_EQ(text::trim(poklad().text("md")), "211.00");  // the register account
  EXPECT_EQ(text::trim(poklad().text("dal")), "602.00");
  EXPECT_EQ(poklad().date("datvy"), kToday);

  PreparedRow expense = prepareRow(poklad(), reg, 'V', kToday);
  ASSERT_TRUE(expense.ok);
  EXPECT_EQ(expense.number, "     1");  // the series run apart
  EXPECT_EQ(expense.sequence, 2);      // porci counts both
  // On an expense the register account moves to the credit side and the counter-account takes the
  // debit side.
  EXPECT_EQ(text::trim(poklad().text("md")), "501.00");
  EXPECT_EQ(text::trim(poklad().text("dal")), "211.00");

  // Numbers compare by value; other registers and deleted rows do not count.
  firm.addLines({{.kind = "P", .number = "9", .date = Date::ymd(2024, 3, 10)},
                 {.kind = "P", .number = "12", .date = Date::ymd(2024, 3, 2)},
                 {.reg = "P2", .kind = "P", .number = "40"},
                 {.kind = "V", .number = "3", .sequence = 30}});
  // Without this deletion the highest receipt of P1 would be 12 and the next number 13.
  ASSERT_TRUE(poklad().locate([](const db::Row& r) { return text::trim(r.text(r.structure().indexOf("cislo"))) == "12"; }));
  poklad().deleteRow();
  ASSERT_TRUE(poklad().commit().ok);

  // A list narrowed to one row changes nothing.
  poklad().setFilter([](const db::Row& r) { return text::trim(r.text(r.structure().indexOf("cislo"))) == "1"; });
  // The filter shows only rows numbered 1, so a draw over the visible rows would find 1 as the
  // highest receipt and give 2.
  PreparedRow tenth = prepareRow(poklad(), reg, 'P', kToday);
  ASSERT_TRUE(tenth.ok);
  // Receipts 1 and 9 are left in P1, so 9 + 1 = 10; the 40 belongs to P2. Compared as text, 9
  // would also rank above 10 at the following draw.
  EXPECT_EQ(tenth.number, "    10");
  EXPECT_EQ(tenth.highestBefore, 9);
  // The sequence ignores the kind: the highest is 30, on the expense numbered 3, and 30 + 1 = 31.
  EXPECT_EQ(tenth.sequence, 31);
  // This is the greatest date among the receipts and not the date of the highest number, since
  // receipt 9 is dated 10 March.
  EXPECT_EQ(tenth.latest, kToday);  // the prepared receipt of today
  ASSERT_TRUE(poklad().filter());
  // The new row is current although the filter, which is still set, does not match its number 10.
  EXPECT_EQ(poklad().recno(), tenth.recno);
}

TEST_F(CashBook, ALockedBookGivesNoNumber) {
  // A second workspace on the same file plays the other user, whose file lock the draw runs into.
  db::Workspace other;
  db::Table& theirs = other.open(poklad().fileName(), "p");
  ASSERT_TRUE(theirs.lockFile());
  // A short timeout makes the refusal come quickly, as the lock is held until the end of the test.
  poklad().setLockTimeout(std::chrono::milliseconds(30));
  const std::uint32_t before = poklad().recordCount();
  const PreparedRow r = prepareRow(poklad(), reg, 'P', kToday);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kBookLocked);
  // A refused draw must not leave a half-prepared row behind.
  EXPECT_EQ(poklad().recordCount(), before);
}

// Each process opens the book itself and presses "Příjem"; both wait for one
// signal, so they really draw at once.
TEST_F(CashBook, TwoProcessesAddingAtOnceGetDifferentNumbers) {
  const std::filesystem::path file = poklad().fileName();
  constexpr std::chrono::milliseconds kWait{120000};
  test::Pipe ready, go, numbers;
  // Runs in each child process. The exit code names the step that failed, from 2 for the ready
  // signal to 5 for sending the number, and 0 means the number was sent.
  auto drawer = [&] {
    ready.closeRead();
    go.closeWrite();
    numbers.closeRead();
    db::WorkspaceOptions o;
    // The process that comes second must wait for the lock here; with a short timeout it would be
    // refused and exit with 4.
    o.lockTimeout = std::chrono::milliseconds(20000);
    db::Workspace ws(o);
    db::Table& p = ws.open(file, "poklad");
    // Reported only after the book is open, so the time needed for opening does not spread the two
    // draws apart.
    if (!ready.send(1)) return 2;
    if (go.receive(kWait).status != test::Pipe::Status::Value) return 3;
    const PreparedRow n = prepareRow(p, reg, 'P', kToday);
    if (!n.ok) return 4;
    return numbers.send(static_cast<std::uint32_t>(std::stoul(n.number))) ? 0 : 5;
  };
  test::ChildProcess first(drawer);
  test::ChildProcess second(drawer);
  // The parent closes the ends it does not use, so that a pipe can reach its end once the children
  // are gone.
  ready.closeWrite();
  go.closeRead();
  numbers.closeWrite();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ready.receive(kWait).status, test::Pipe::Status::Value);
  // One value for each child, since a value read by one is no longer there for the other.
  ASSERT_TRUE(go.send(1));
  ASSERT_TRUE(go.send(1));
  const auto s1 = first.wait(kWait);
  const auto s2 = second.wait(kWait);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s1, 0)) << test::ChildProcess::describe(s1);
  ASSERT_TRUE(test::ChildProcess::exitedWith(s2, 0)) << test::ChildProcess::describe(s2);
  // Either child may be first, so the order is left open; two equal numbers would collapse into
  // one element and fail the comparison.
  std::set<std::uint32_t> drawn;
  for (int i = 0; i < 2; ++i) {
    const test::Pipe::Received r = numbers.receive(kWait);
    ASSERT_EQ(r.status, test::Pipe::Status::Value);
    drawn.insert(r.value);
  }
  EXPECT_EQ(drawn, (std::set<std::uint32_t>{1, 2}));
  // The rows were added through the children's own tables, so this one has to reread the file.
  poklad().refresh();
  EXPECT_EQ(firm.shown("poklad", "cislo"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(CashBook, APreparedRowTheFormLeftEmptyIsGoneAgain) {
  const PreparedRow r = prepareRow(poklad(), reg, 'P', kToday);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(untouched(poklad()));
  EXPECT_TRUE(dropUntouched(poklad(), r.recno));
  EXPECT_TRUE(firm.shown("poklad", "cislo").empty());

  const PreparedRow kept = prepareRow(poklad(), reg, 'P', kToday);
  EXPECT_EQ(kept.number, "     1");  // the discarded number is free again
  // A total makes the row a real entry, and dropUntouched then leaves it alone.
  poklad().set("celkem", Decimal(50));
  ASSERT_TRUE(poklad().commit().ok);
  EXPECT_FALSE(dropUntouched(poklad(), kept.recno));
  EXPECT_EQ(firm.shown("poklad", "cislo"), (std::vector<std::string>{"1"}));
}

TEST_F(CashBook, TheBalanceIsTheOpeningPlusTheRowsShown) {
  firm.addLines({{.kind = "P", .number = "1", .total = Decimal::fromUnits(12100, 2)},
                 {.kind = "V", .number = "1", .total = Decimal::fromUnits(-5000, 2)}});
  db::Table& p = poklad();
  p.setFilter(registerRows(p.structure(), "P1"));
  p.goBottom();
  // Expense totals are stored as negative, so plain addition works: 1000 + 121 - 50 = 1071.
  EXPECT_EQ(balance(p, Decimal(1000)), Decimal::fromUnits(107100, 2));
  EXPECT_EQ(text::trim(p.text("druh")), "V");  // the book stays on its row
  p.setFilter([](const db::Row& r) { return text::trim(r.text(r.structure().indexOf("druh"))) == "P"; });
  // With only receipts shown the expense drops out: 1000 + 121 = 1121.
  EXPECT_EQ(balance(p, Decimal(1000)), Decimal::fromUnits(112100, 2));
}

TEST_F(CashBook, TheCashierEditionProtectsTransferredRows) {
  firm.addLines({{.number = "1"}});
  poklad().set("promit", std::string("*"));
  ASSERT_TRUE(poklad().commit().ok);
  struct Case {
    int customer;
    const char* login;
    const char* korb;
    bool deleteRefused, correctRefused;
  };
  // The protection applies to customer 296 only. There the login has to equal QKORB once its outer
  // blanks are trimmed, with case counting, and two empty texts do not pass as equal.
  for (const Case& c : {Case{296, "NOVAK", "KORB", true, true}, Case{296, "KORB", "KORB", false, false},
                        Case{296, " KORB ", "KORB", false, false}, Case{296, "korb", "KORB", true, true},
                        Case{296, "", "", true, true}, Case{0, "NOVAK", "KORB", false, false}}) {
    SCOPED_TRACE(std::string(c.login) + " " + std::to_string(c.customer));
    s.values().set("qmain", c.customer);
    s.values().set("qloginjm", std::string(c.login));
    s.values().set("QKORB", std::string(c.korb));
    EXPECT_EQ(deleteRefusal(s), c.deleteRefused ? std::optional(kCannotDelete) : std::nullopt);
    EXPECT_EQ(correctionRefusal(s, poklad()), c.correctRefused ? std::optional(kCannotCorrect) : std::nullopt);
  }
  poklad().set("promit", std::string(" "));  // not transferred: the correction goes on
  s.values().set("qmain", 296);
  s.values().set("qloginjm", std::string("NOVAK"));
  EXPECT_EQ(correctionRefusal(s, poklad()), std::nullopt);
}

TEST_F(CashBook, TheVoucherOfAnExpenseHasItsPositiveAmountInWords) {
  firm.addLines({{.kind = "V", .number = "4", .total = Decimal::fromUnits(-10000, 2), .item = "Papír"},
                 {.kind = "V", .number = "4", .total = Decimal::fromUnits(-2100, 2), .item = "DPH"},
                 {.kind = "P", .number = "4", .total = Decimal(7)},
                 {.reg = "P2", .kind = "V", .number = "4", .total = Decimal(-3)}});
  db::Table& p = poklad();
  // The filter hides the second line of the voucher, yet the voucher must still hold both.
  p.setFilter([](const db::Row& r) { return text::trim(r.text(r.structure().indexOf("polozka"))) == "Papír"; });
  p.goTop();
  db::Table& work = s.data().workTable(firm.dir.path(), "soubor", voucherFields(p.structure()));
  const Voucher v = collectVoucher(p, "P1", work);
  EXPECT_EQ(v.rows, 2u);
  // Only the two P1 expense lines numbered 4 belong: 100 + 21 = 121, turned positive for the
  // voucher while the work table keeps the signs.
  EXPECT_EQ(v.amount, Decimal(121));
  EXPECT_EQ(v.words, "stodvacetjedna/00");
  EXPECT_EQ(firm.numbers("soubor", "castkas"), (std::vector<Decimal>{Decimal(-100), Decimal(-21)}));
  EXPECT_EQ(text::trim(p.text("polozka")), "Papír");
  s.data().close("soubor");
}

TEST_F(CashBook, EverythingBringsBackTheStartConditions) {
  SharedValues& v = s.values();
  // Every value set here differs from its start condition, so a value that resetConditions missed
  // would show.
  v.set("qvybvse", 1);
  v.set("qcastka", 500);
  v.set("datod", Date::ymd(2024, 1, 1));
  v.set("qfirma", std::string("Odběratel"));
  resetConditions(v, kToday);
  EXPECT_EQ(v.number("qvybvse"), Decimal(3));
  EXPECT_EQ(v.number("qcastka"), Decimal(0));
  EXPECT_TRUE(v.date("datod").isEmpty());
  EXPECT_EQ(v.date("datdo"), kToday);
  EXPECT_EQ(v.text("qstredi"), "    ");
  EXPECT_EQ(v.text("Qkomu"), std::string(12, ' '));
  EXPECT_EQ(v.text("qfirma"), "Pekárna Novák");
}

}  // namespace

// The printed payment order of one payer account: the account list, the
// group numbering, the runs of the report and the clearing with the
// invoices' payment marks.
#include "payments/order_print.h"

#include <gtest/gtest.h>

#include "payments/payment_firm.h"
#include "payments/payment_order.h"
#include "runtime/dialogs.h"
#include "runtime/report_form.h"
#include "support/layout_checks.h"

using namespace obr;
using namespace obr::payments;

namespace {

const std::string kAccountA = "19-123456789/0100";
const std::string kAccountB = "2000145399/0800";

// Takes whole hundredths, so money(4000) is 40.00, reached by decimal division without passing
// through a double.
Decimal money(long long hundredths) { return Decimal(hundredths) / Decimal(100); }

class OrderPrint : public ::testing::Test {
 protected:
  // Every test starts with 30 rows per group and with clearing that asks nothing (`Qprikzrv` on).
  // Invoices are marked only while `QPRIKDZ` is on and `qpuloha` is "U2", so both are set here and
  // the marks tests turn off one at a time. `qstrstart` gets 4 so that a reset to 1 can be told
  // from a value left alone.
  OrderPrint() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("qmaxprik", 30);
    v.set("Qprikzrv", true);
    v.set("QPRIKDZ", true);
    v.set("qstrstart", 4);
    firm.table("vprikaz");
    firm.table("dofa");
  }

  db::Table& order() { return firm.table("vprikaz"); }
  // Closes the alias before opening it again, so a check reads the stored rows and not the state a
  // print left in the open table. Take the table anew after this call instead of keeping a
  // reference from before it.
  db::Table& fresh(const std::string& alias) {
    s.data().close(alias);
    return firm.table(alias);
  }

  // `n` rows of the account, 10.00 each, due on qdatlik.
  void rowsOf(const std::string& account, int n, Date due = Date::ymd(2024, 3, 5)) {
    // The rows differ only in `nazev`, so an account's sum is ten times its row count: 31 rows
    // make 310.
    std::vector<data::SeedRow> rows;
    for (int i = 0; i < n; ++i)
      rows.push_back({{"pbucet", account}, {"castka", 10}, {"dats", due}, {"nazev", "platba " + std::to_string(i)},
                      {"pbanka", "Komerční banka"}, {"ppoboc", "Praha 1"}});
    firm.add("vprikaz", rows);
  }

  // A snapshot of the shared values at the moment a printer callback is called. The expected runs
  // are written as brace lists in this field order, so a new field belongs at the end or in all of
  // those lists.
  struct Run {
    std::string how;  // "dialog" or "direct"
    long long group;
    Decimal total;
    std::size_t rows;
    std::string report;
  };

  // Opens the print on the account and presses "OK"; the dialog is left by
  // its return button at the group `leaveAt` (0: never).
  OrderPrintResult print(OrderPrintKind kind, const std::string& account = kAccountA, long long leaveAt = 0) {
    SharedValues& v = s.values();
    // The list has to be open before the row is chosen, because printOrder takes the account from
    // the list's current row. If the account is not in the list, the loop runs past the last row.
    db::Table& list = openOrderPrint(s, kind);
    // An empty account: the list's first row, as the dialog opens.
    for (bool ok = list.goTop(); ok && !account.empty(); ok = list.skip(1))
      if (std::string(text::trimRight(list.text("pbucet"))) == account) break;
    // Both callbacks share this recorder. The row count comes from the selected table with its
    // filter in force, so it is the number of rows the report would print for the group, not the
    // size of the order.
    auto record = [this, &v](const char* how) {
      db::Table* t = s.data().selected();
      runs.push_back({how, v.number("qaprik").toInt64().value_or(0), v.number("qcastka"), t ? t->countVisible() : 0,
                      v.text("qnazreport")});
      // Kept beside `runs`, one entry per run, so front() is the value the first group was printed
      // with.
      strstart.push_back(v.number("qstrstart"));
    };
    GroupPrinter p;
    // Group numbers begin at 1, so a `leaveAt` of 0 matches no group and the dialog is never left.
    // Setting `qnavrat` stands for the return button.
    p.withDialog = [&, record] {
      record("dialog");
      if (v.number("qaprik") == Decimal(leaveAt)) v.set("qnavrat", true);
    };
    // The run is recorded before the answer is given, so a refused group still appears in `runs`.
    p.direct = [this, record] {
      record("direct");
      return !directFails;
    };
    // The result is taken while the account list is still open; the list is closed only
    // afterwards, so the tests can look at the order without the print's work tables.
    const OrderPrintResult r = printOrder(s, kind, p);
    closeOrderPrint(s);
    return r;
  }

  std::vector<long long> groupNumbers() {
    db::Table& o = fresh("vprikaz");
    std::vector<long long> n;
    // A number that cannot be converted shows as -1, which keeps it apart from the 0 of a row that
    // was never numbered.
    for (bool ok = o.goTop(); ok; ok = o.skip(1)) n.push_back(o.number("pcislo").toInt64().value_or(-1));
    return n;
  }

  // `s` and `dialogs` are references into `firm`, and members are initialised in the order of
  // their declaration, so `firm` has to stay first.
  test::PaymentFirm firm;
  Session& s = firm.s;
  test::ScriptedDialogs& dialogs = firm.dialogs;
  std::vector<Run> runs;
  std::vector<Decimal> strstart;
  bool directFails = false;  // the printer in use refuses the further groups
};

// The rows of B are added first, yet A must lead the list: the list follows the account number and
// not the order of entry.
TEST_F(OrderPrint, TheAccountListSumsEachPayerAccountInItsOrder) {
  rowsOf(kAccountB, 2);
  rowsOf(kAccountA, 3);
  // The first row belongs to B, so B is left with one row of 10 while A keeps three, which make
  // 30.
  order().goTop();
  order().deleteRow();  // a row of B left the order
  ASSERT_TRUE(order().commit().ok);
  db::Table& list = openOrderPrint(s, OrderPrintKind::OneAccount);
  EXPECT_EQ(s.values().text("qdatumc"), "20240305");
  EXPECT_EQ(s.values().text("soubor7"), list.fileName());
  ASSERT_EQ(list.countVisible(), 2u);
  list.goTop();
  EXPECT_EQ(text::trimRight(list.text("pbucet")), kAccountA);
  EXPECT_EQ(list.number("cast"), Decimal(30));
  EXPECT_EQ(text::trimRight(list.text("pbanka")), "Komerční banka");
  list.skip(1);
  EXPECT_EQ(list.number("cast"), Decimal(10));
  // The due-date print counts the removed row too; the order still hides it.
  db::Table& withDeleted = openOrderPrint(s, OrderPrintKind::ByDue);
  // B is the last account of the list. With the removed row counted it has 2 x 10 = 20 again,
  // against 10 in the list above.
  withDeleted.goBottom();
  EXPECT_EQ(withDeleted.number("cast"), Decimal(20));
  EXPECT_TRUE(order().hideDeleted());
  // Five rows were added and one removed. Had the due-date print left removed rows showing, this
  // would be 5.
  EXPECT_EQ(order().countVisible(), 4u);
  closeOrderPrint(s);
  EXPECT_FALSE(s.data().isOpen(kAccountList));
}

TEST_F(OrderPrint, RowsGoIntoGroupsOfTheRowsPerGroupEachRunOnce) {
  struct Case {
    int rows;
    std::vector<Run> expected;
  };
  // The total belongs to the group, not to the account. Thirty rows fill one group exactly and
  // open no empty second one; the 31st row starts group 2 with its own 10. Only the first group
  // goes through the dialog, the further ones are printed directly.
  const Case cases[] = {
      {30, {{"dialog", 1, Decimal(300), 30, kOrderReport}}},
      {31, {{"dialog", 1, Decimal(300), 30, kOrderReport}, {"direct", 2, Decimal(10), 1, kOrderReport}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    // Each case needs an empty order. The table is closed before its file is removed, and the file
    // is then created again, since the next rowsOf() needs a table to add to.
    s.data().close("vprikaz");
    std::filesystem::remove(firm.root() / "VPRIKAZ.dbf");
    data::createMissingTables(data::Folder::Root, firm.root(), &firm.clock);
    rowsOf(kAccountA, c.rows);
    rowsOf(kAccountB, 1);
    // With `Qprikzrv` off the print asks before it clears. The scripted answer is "No", so the
    // numbered rows stay and can be read below.
    s.values().set("Qprikzrv", false);
    dialogs.expect(kClearPrinted, Icon::Question, {kYes, kNo, kCancel}, kNo);
    runs.clear();
    const OrderPrintResult r = print(OrderPrintKind::OneAccount);
    EXPECT_EQ(r.outcome, PrintOutcome::Printed);
    EXPECT_EQ(r.groups, static_cast<int>(c.expected.size()));
    ASSERT_EQ(runs.size(), c.expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].how, c.expected[i].how);
      EXPECT_EQ(runs[i].group, c.expected[i].group);
      EXPECT_EQ(runs[i].total, c.expected[i].total);
      EXPECT_EQ(runs[i].rows, c.expected[i].rows);
      EXPECT_EQ(runs[i].report, c.expected[i].report);
    }
    EXPECT_EQ(s.values().text("qbucet"), kAccountA);
    EXPECT_EQ(s.values().text("qbanka"), "Komerční banka");
    EXPECT_EQ(s.values().text("qpobo"), "Praha 1");
    // The fixture set 4, so a 1 here shows that the value was reset before the first group was
    // printed.
    EXPECT_EQ(strstart.front(), Decimal(1));
    // "N" keeps the rows with their numbers; the other account's row has none.
    std::vector<long long> expected;
    // Rows 0 to 29 give 1 and row 30 gives 30 / 30 + 1 = 2.
    for (int i = 0; i < c.rows; ++i) expected.push_back(i / 30 + 1);
    expected.push_back(0);
    EXPECT_EQ(groupNumbers(), expected);
    // The print narrows the order while it works; a filter left behind would hide the other
    // accounts' rows from whoever uses the table next.
    EXPECT_FALSE(order().filter());
  }
}

// The fixture's `Qprikzrv` makes the clearing silent, so no dialog is scripted. B's row shows that
// the deletion is bound to the printed account.
TEST_F(OrderPrint, ClearingWithoutAQuestionDeletesOnlyTheAccountsRows) {
  rowsOf(kAccountA, 2);
  rowsOf(kAccountB, 1);
  const OrderPrintResult r = print(OrderPrintKind::OneAccount);
  EXPECT_TRUE(r.cleared);
  db::Table& o = fresh("vprikaz");
  ASSERT_EQ(o.countVisible(), 1u);
  o.goTop();
  EXPECT_EQ(text::trimRight(o.text("pbucet")), kAccountB);
  EXPECT_TRUE(dialogs.asked.empty());
}

// The dialog is left at group 1 of 2. The rows are numbered before the first group is printed, so
// the last row already carries a 2 although its group never reached the printer.
TEST_F(OrderPrint, LeavingTheDialogPrintsNothingMoreAndClearsNothing) {
  rowsOf(kAccountA, 31);
  const OrderPrintResult r = print(OrderPrintKind::OneAccount, kAccountA, 1);
  EXPECT_EQ(r.outcome, PrintOutcome::Stopped);
  EXPECT_FALSE(r.cleared);
  ASSERT_EQ(runs.size(), 1u);
  const std::vector<long long> n = groupNumbers();
  ASSERT_EQ(n.size(), 31u);
  EXPECT_EQ(n.front(), 1);
  EXPECT_EQ(n.back(), 2);
}

// Group 1 is printed and group 2 is refused. The clearing covers the whole account or nothing, so
// even the 30 rows already printed stay in the order.
TEST_F(OrderPrint, AGroupThePrinterRefusedKeepsTheAccountsRows) {
  rowsOf(kAccountA, 31);
  directFails = true;
  const OrderPrintResult r = print(OrderPrintKind::OneAccount);
  EXPECT_EQ(r.outcome, PrintOutcome::Stopped);
  EXPECT_FALSE(r.cleared);
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_EQ(fresh("vprikaz").countVisible(), 31u);
}

// With no rows the account list has no row to stand on, and no callback is called. That still
// counts as printed with 0 groups, and the "Yes" to the question makes the print report the order
// as cleared.
TEST_F(OrderPrint, AnEmptyOrderPrintsNothingAndStillAsks) {
  s.values().set("Qprikzrv", false);
  dialogs.expect(kClearPrinted, Icon::Question, {kYes, kNo, kCancel}, kYes);
  const OrderPrintResult r = print(OrderPrintKind::OneAccount, "");
  EXPECT_EQ(r.outcome, PrintOutcome::Printed);
  EXPECT_EQ(r.groups, 0);
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(r.cleared);
}

// Both rows keep the number 0, which shows that the check on `qmaxprik` comes before the
// numbering. The refusal is told to the user and is an outcome of its own, apart from Stopped and
// Failed.
TEST_F(OrderPrint, NoRowsPerGroupIsRefusedBeforeAnythingIsWritten) {
  rowsOf(kAccountA, 2);
  s.values().set("qmaxprik", 0);
  dialogs.expect(kRowsPerGroupRange, Icon::Information, {kOk}, kOk);
  const OrderPrintResult r = print(OrderPrintKind::OneAccount);
  EXPECT_EQ(r.outcome, PrintOutcome::Refused);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(groupNumbers(), (std::vector<long long>{0, 0}));
}

// ---- payment marks ----------------------------------------------------------------

class OrderPrintMarks : public OrderPrint {
 protected:
  // The invoices are read back by record number, and here that equals `porci` because they are
  // added in this order. Keep it so when adding one: `gorec` in the order rows and invoice() both
  // rely on it.
  OrderPrintMarks() {
    // 1: 1 000 + 210 VAT; 2: the same with 100 of customs duty; 3: EUR 100.00 at 25.
    firm.add("dofa", {{{"porci", 1}, {"castka23", 1000}, {"dandph23", 210}, {"castkapcu", 1210}},
                      {{"porci", 2}, {"castka23", 1000}, {"dandph23", 210}, {"dclo", 100}},
                      {{"porci", 3}, {"mena", "EUR"}, {"kurz", 25}, {"mencastka", 100}, {"castka23", 2500},
                       {"castkapcu", 2500}}});
  }
  // One order row of account A paying the invoice `gorec`.
  void pays(long long gorec, Decimal amount, const std::string& mena = {}, const std::string& ico = test::kFirmIco,
            const std::string& account = kAccountA) {
    // An empty `mena` is treated as CZK, so the rows can leave it out. The row is marked against
    // the invoice only if `icofirmy` is the firm's own number, hence the default.
    firm.add("vprikaz", {{{"pbucet", account}, {"castka", amount}, {"gorec", gorec}, {"mena", mena},
                          {"icofirmy", ico}, {"dats", Date::ymd(2024, 3, 5)}}});
  }
  // A field left as {} in an expected value means an empty date or zero, that is, no payment mark.
  struct Invoice {
    Date datzapl;
    Decimal jizuhr, menjizuhr, castkapcu;
  };
  Invoice invoice(std::int64_t recno) {
    db::Table& d = fresh("dofa");
    d.go(recno);
    return {d.date("datzapl"), d.number("jizuhr"), d.number("menjizuhr"), d.number("castkapcu")};
  }
};

// The order rows are cleared in every case, also when no invoice is marked, so a row that fits no
// invoice does not hold the clearing up.
TEST_F(OrderPrintMarks, FullAndPartPaymentsInTheirUnit) {
  struct Case {
    const char* name;
    OrderPrintKind kind;
    long long gorec;
    Decimal amount;
    std::string mena;
    std::string ico;
    Invoice expected;
  };
  const Date due = Date::ymd(2024, 3, 5);
  // A part goes to `jizuhr` in CZK or to `menjizuhr` in the currency and lowers `castkapcu`: 1210
  // - 500 = 710, and 40 EUR at 25 are 1000, so 2500 - 1000 = 1500. A full payment sets only the
  // date and leaves `castkapcu` as it was. Invoice 2 owes 1000 + 210 + 100 = 1310, so 1210 is a
  // part of it. Another firm's row, or one whose currency is not that of the print, marks nothing.
  const Case cases[] = {
      {"the rest in full", OrderPrintKind::OneAccount, 1, Decimal(1210), "", test::kFirmIco, {due, {}, {}, Decimal(1210)}},
      {"a part", OrderPrintKind::OneAccount, 1, Decimal(500), "CZK", test::kFirmIco, {{}, Decimal(500), {}, Decimal(710)}},
      {"customs left out", OrderPrintKind::OneAccount, 2, Decimal(1210), "", test::kFirmIco, {{}, Decimal(1210), {}, {}}},
      {"customs paid", OrderPrintKind::OneAccount, 2, Decimal(1310), "", test::kFirmIco, {due, {}, {}, {}}},
      {"a part in EUR", OrderPrintKind::InEuro, 3, money(4000), "EUR", test::kFirmIco,
       {{}, {}, Decimal(40), Decimal(1500)}},
      {"EUR in full", OrderPrintKind::InEuro, 3, Decimal(100), "EUR", test::kFirmIco, {due, {}, {}, Decimal(2500)}},
      {"another firm's row", OrderPrintKind::OneAccount, 1, Decimal(500), "", "87654321", {{}, {}, {}, Decimal(1210)}},
      {"EUR in the CZK print", OrderPrintKind::OneAccount, 3, Decimal(40), "EUR", test::kFirmIco,
       {{}, {}, {}, Decimal(2500)}},
      {"CZK in the EUR print", OrderPrintKind::InEuro, 1, Decimal(500), "", test::kFirmIco, {{}, {}, {}, Decimal(1210)}},
      {"no such invoice", OrderPrintKind::OneAccount, 9, Decimal(500), "", test::kFirmIco, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pays(c.gorec, c.amount, c.mena, c.ico);
    // Number 9 has no invoice, so invoice 1 is watched in its place and must come out as it went
    // in.
    const Invoice before = invoice(c.gorec <= 3 ? c.gorec : 1);
    const OrderPrintResult r = print(c.kind);
    EXPECT_TRUE(r.cleared);
    EXPECT_EQ(fresh("vprikaz").countVisible(), 0u);
    const Invoice after = invoice(c.gorec <= 3 ? c.gorec : 1);
    const Invoice& e = c.gorec <= 3 ? c.expected : before;
    EXPECT_EQ(after.datzapl, e.datzapl);
    EXPECT_EQ(after.jizuhr, e.jizuhr);
    EXPECT_EQ(after.menjizuhr, e.menjizuhr);
    EXPECT_EQ(after.castkapcu, e.castkapcu);
    // Each case from the invoices as they were.
    db::Table& d = fresh("dofa");
    d.go(c.gorec <= 3 ? c.gorec : 1);
    d.set("datzapl", Date());
    d.set("jizuhr", Decimal(0));
    d.set("menjizuhr", Decimal(0));
    // `castkapcu` goes back to what the constructor stored: 1210 for invoice 1, nothing for 2 and
    // 2500 for 3. Without this a part payment of one case would lower the rest the next case
    // starts from.
    d.set("castkapcu", c.gorec == 2 ? Decimal(0) : c.gorec == 3 ? Decimal(2500) : Decimal(1210));
    ASSERT_TRUE(d.commit().ok);
  }
}

TEST_F(OrderPrintMarks, WithoutTheParameterOrOutsideTheTaskTheInvoicesStay) {
  // Variant 0 has the parameter off in the right task, variant 1 has it on in another task, so
  // each condition is shown to block the marks by itself.
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    s.values().set("QPRIKDZ", variant == 1);
    s.values().set("qpuloha", std::string(variant == 1 ? "U1" : "U2"));
    // One row pays in full and one in part, so neither kind of mark may appear.
    pays(1, Decimal(1210));
    pays(1, Decimal(500));
    EXPECT_TRUE(print(OrderPrintKind::OneAccount).cleared);
    EXPECT_EQ(fresh("vprikaz").countVisible(), 0u);
    const Invoice i = invoice(1);
    EXPECT_TRUE(i.datzapl.isEmpty());
    EXPECT_EQ(i.jizuhr, Decimal(0));
    EXPECT_EQ(i.castkapcu, Decimal(1210));
  }
}

TEST_F(OrderPrintMarks, AnInvoiceThatCannotBeStoredKeepsTheRows) {
  pays(1, Decimal(500));
  // The table is opened again under the same alias but read-only, so the print finds it open and
  // its store of the payment mark fails.
  s.data().close("dofa");
  const data::TableSpec& layout = *data::Catalogue::instance().find("dofa");
  s.data().open(data::tableFile(layout, firm.firm()), layout.alias, db::OpenMode{.readOnly = true});
  // Only the start of the message is compared, because the cause that follows it comes from the
  // failed store.
  dialogs.expectStarting("Příkaz k úhradě nelze uložit: ", Icon::Information, {kOk}, kOk);
  const OrderPrintResult r = print(OrderPrintKind::OneAccount);
  EXPECT_EQ(r.outcome, PrintOutcome::Failed);
  EXPECT_FALSE(r.cleared);
  // The order row survives the failure, so the payment is not lost and the print can be repeated.
  EXPECT_EQ(fresh("vprikaz").countVisible(), 1u);
  EXPECT_EQ(invoice(1).jizuhr, Decimal(0));
}

TEST_F(OrderPrintMarks, TheOlderPrintAsksAtEveryGroupAndMarksOnlyFullPayments) {
  // One row per group turns two rows into two groups, which is enough to see that the second one
  // also goes through the dialog.
  s.values().set("qmaxprik", 1);
  pays(1, Decimal(1210));
  pays(2, Decimal(500));
  const OrderPrintResult r = print(OrderPrintKind::Older);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].how, "dialog");
  EXPECT_EQ(runs[1].how, "dialog");
  EXPECT_EQ(strstart.front(), Decimal(4));  // not reset by this print
  EXPECT_TRUE(r.cleared);
  // Invoice 1 is paid in full and gets the current day. The 500 on invoice 2 is below its 1310 and
  // leaves no trace there, yet its order row is cleared too.
  EXPECT_EQ(invoice(1).datzapl, s.today());
  EXPECT_EQ(invoice(1).jizuhr, Decimal(0));
  EXPECT_EQ(invoice(2).jizuhr, Decimal(0));
  EXPECT_TRUE(invoice(2).datzapl.isEmpty());
}

TEST_F(OrderPrintMarks, TheDueDatePrintTakesRemovedRowsAndChangesNothing) {
  const Date due = Date::ymd(2024, 3, 5);
  pays(1, Decimal(1210));
  pays(2, Decimal(100));
  // This row is due a day later, so its 7 must be missing from the total: 1210 of the removed row
  // + 100 = 1310.
  firm.add("vprikaz", {{{"pbucet", kAccountA}, {"castka", 7}, {"dats", Date::ymd(2024, 3, 6)}}});
  order().goTop();
  order().deleteRow();  // the first row was sent already
  ASSERT_TRUE(order().commit().ok);
  s.values().set("qdatlik", due);
  const OrderPrintResult r = print(OrderPrintKind::ByDue);
  EXPECT_FALSE(r.cleared);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].rows, 2u);
  EXPECT_EQ(runs[0].total, Decimal(1310));
  EXPECT_FALSE(s.data().isOpen(kDueRows));
  EXPECT_TRUE(order().hideDeleted());
  db::Table& o = fresh("vprikaz");
  // The visible rows are the second one and the one due on 6 March; showing the removed row makes
  // three, so nothing was cleared.
  EXPECT_EQ(o.countVisible(), 2u);
  o.setHideDeleted(false);
  EXPECT_EQ(o.countVisible(), 3u);
  o.goTop();
  // The first row is the removed one. It carries a 1, so the numbering reaches removed rows as
  // well.
  EXPECT_EQ(o.number("pcislo"), Decimal(1));
  const Invoice i = invoice(1);
  EXPECT_TRUE(i.datzapl.isEmpty());
  EXPECT_EQ(i.jizuhr, Decimal(0));
}

// The invoice rows pay from the very account the templates use, so the account alone cannot keep
// the two sets apart.
TEST_F(OrderPrintMarks, TheTemplatesPagePrintTakesItsOwnRowsAlone) {
  firm.add("bucty", {{{"ubucet", kAccountA}, {"ubanka", "Komerční banka"}, {"uvpucet", "190123456789"},
                      {"uvpbank", "0100"}, {"ico", test::kFirmIco}}});
  firm.add("hrtipu", {{{"nazev", "Nájem"}, {"castka", 5000}, {"doduc", "2000145399/0800"}, {"vars", "11"}, {"vyber", true}},
                      {{"nazev", "Telefon"}, {"castka", 300}, {"doduc", "2000145399/0800"}, {"vars", "33"}, {"vyber", true}}});
  // The invoice rows pay from the account the templates take.
  const std::string account = "190123456789/0100";
  pays(1, Decimal(1210), {}, test::kFirmIco, account);
  pays(2, Decimal(500), {}, test::kFirmIco, account);
  db::Table& o = order();
  // The 5 is a mark of the test: a numbering that touched these rows would replace it with 1.
  for (bool ok = o.goTop(); ok; ok = o.skip(1)) o.set("pcislo", 5);
  ASSERT_TRUE(o.commit().ok);
  // The account is taken from the current row of `bucty`, put together as `uvpucet`/`uvpbank`.
  firm.table("bucty").goTop();
  printTickedTemplates(s, [&] {
    // The callback sees only the two template rows in the order, although the invoice rows are
    // there again afterwards.
    EXPECT_EQ(order().countVisible(), 2u);
    const OrderPrintResult r = print(OrderPrintKind::OneAccount, "");
    EXPECT_EQ(s.values().text("qbucet"), account);
    EXPECT_TRUE(r.cleared);
  });
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].rows, 2u);
  // 5000 + 300, without the 1210 and 500 of the invoice rows.
  EXPECT_EQ(runs[0].total, Decimal(5300));
  // The template rows were cleared and the two invoice rows remain with their numbers untouched.
  EXPECT_EQ(groupNumbers(), (std::vector<long long>{5, 5}));
  EXPECT_TRUE(invoice(1).datzapl.isEmpty());
  EXPECT_EQ(invoice(2).jizuhr, Decimal(0));
}

}  // namespace

namespace {

// The forms print what the procedure prepared: the account, its bank, the
// group and its total, and the group's rows, with nothing painted over
// anything else.
TEST_F(OrderPrint, TheFormsShowTheAccountTheGroupAndItsRows) {
  report::ReportRegistry registry;
  addOrderPrintForms(registry);
  // No print runs here, so the values it would prepare are set by hand.
  SharedValues& v = s.values();
  v.set("qfirma1", std::string("Pokusná firma s.r.o."));
  v.set("qbucet", kAccountA);
  v.set("qbanka", std::string("Komerční banka"));
  v.set("qpobo", std::string("Praha 1"));
  v.set("qaprik", 2);
  v.set("qcastka", Decimal(1210));
  firm.add("vprikaz", {{{"pbucet", kAccountA}, {"castka", 1210}, {"doduc", "123456/0300"}, {"vars", "20120"},
                        {"nazev", "Nákup materiálu"}, {"mena", "EUR"}, {"dats", Date::ymd(2024, 3, 5)}}});
  // Both forms get the same EUR row, so a difference between them comes from the form and not from
  // the data.
  for (const std::string& name : {kOrderReport, kOrderReportEuro}) {
    SCOPED_TRACE(name);
    report::NamedLayout l = report::layoutNamedReport(registry, name, &order(), s);
    ASSERT_TRUE(l) << l.error;
    // This has to stop the test, since pages[0] is read next.
    ASSERT_EQ(l.layout->pages.size(), 1u);
    std::vector<std::string> texts;
    for (const report::TextItem& t : l.layout->pages[0].texts) texts.push_back(t.text);
    for (const std::string& wanted : {"Z účtu: " + kAccountA, std::string("Komerční banka, Praha 1"),
                                      std::string("Skupina č. 2"), std::string("Datum splatnosti: 05.03.2024"),
                                      std::string("123456/0300"), std::string("20120"), std::string("1 210,00")})
      EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
    // Compares two truth values: the currency must be on the euro form and must be absent from the
    // other.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "EUR") != texts.end(), name == kOrderReportEuro);
    EXPECT_EQ(test::paintingFaults(l.layout->pages[0], report::estimatedWidth), std::vector<std::string>{});
  }
}

}  // namespace

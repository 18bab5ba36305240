// The foreign-currency cash book and its receipt and expense forms driven as
// a user drives them, offscreen: the numbers proposed, both balances as the
// list narrows, the rate and the crowns, the journal question, leaving, a
// further line of a document, the voucher and the customer-404 editions.
#include "cash/screens/currency_entry_form.h"

#include <gtest/gtest.h>

#include "cash/cash_book.h"
#include "cash/registers.h"
#include "cash/screens/cash_book_screen.h"
#include "cash/screens/cash_conditions_screen.h"
#include "cash/screens/cash_links.h"
#include "cash/screens/cash_screens.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/table_actions.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::cash;
using namespace obr::cash::ui;
using obr::ui::formular;

namespace {

// Takes whole hundredths so that expected amounts stay exact: money(50690) is 506,90 and
// money(-2500) is -25,00.
Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// Gives the tests below one euro register, "EU", opened with 1 000 crowns and 40 euros, and two
// euro rates. A test queues scripts for the entry forms it expects, then calls run(), which opens
// the book and presses its buttons. The balances and rates asserted further down are worked out
// from these figures, so changing one here changes many expectations.
class CurrencyBook : public test::CashScreens {
 protected:
  CurrencyBook() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    // Two rates, 25,000 from 1 March and 25,345 from 10 March, leave three cases to test: a date
    // from the 10th on, a date between the two, and a date before both.
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25000, 3)},
                       {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal::fromUnits(25345, 3)},
                       {"datum", Date::ymd(2024, 3, 10)}}});
    s.values().set("Qdeluc", 6);
    firm.table("denik");
    firm.addRegister("EU", "Eura", Decimal(1000));
    db::Table& b = firm.table("bpokl");
    b.set("mena", std::string("EUR"));
    b.set("upoczv", Decimal(40));
    // The currency code and the euro opening balance have to be committed before open() hands the
    // register to the book.
    EXPECT_TRUE(b.commit().ok);
    open();
  }
  db::Table& poklad() { return firm.table("poklad"); }
  // Selects the register and puts the search conditions back to their defaults for today. Tests
  // that add lines call it again afterwards, before run().
  void open() {
    openRegister(s, firm.table("bpokl"), poklad(), firm.table("poktex"));
    resetConditions(s.values(), s.today());
  }
  // Receipts 1 to 3 and expenses 1 to 5, sequences 1 to 8, one a month apart.
  void eightLines() {
    std::vector<test::CashLine> lines;
    for (int i = 1; i <= 8; ++i) {
      const bool receipt = i <= 3;
      lines.push_back({.reg = "EU", .kind = receipt ? "P" : "V", .number = std::to_string(receipt ? i : i - 3),
                       .total = money(receipt ? 2500 : -2500), .date = Date::ymd(2024, i <= 4 ? 2 : 3, 1),
                       .sequence = i, .currency = money(receipt ? 100 : -100), .rate = Decimal(25)});
    }
    firm.addLines(lines);
    open();
  }

  // Opens the book, lets the test drive it and presses "cmdKonec" if the test has not closed it
  // already. The checks at the end catch both kinds of mismatch: a form that opened without a
  // script, and a script whose form never opened. This is how a test proves how many times the
  // entry loop went round.
  void run(const std::function<void(u2pokl&)>& drive, CashLinks links = programCashLinks()) {
    u2poklval screen(s, host, std::move(links));
    host.script("u2poklval", [&](formular& f) {
      drive(static_cast<u2pokl&>(f));
      if (!f.released()) static_cast<u2pokl&>(f).buttonNamed("cmdKonec")->click();
    });
    host.open(screen);
    EXPECT_TRUE(screen.released());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    EXPECT_EQ(host.waiting(), 0u);
  }
  // The entry form of the name, driven once.
  void form(const QString& name, std::function<void(CurrencyEntryForm&)> drive) {
    // Scripts of one name are used up in the order they were queued, one for each opening, so
    // three calls describe three forms in a row. The callback is copied because it runs after this
    // method has returned. The cast is unchecked, so the name must belong to a currency entry
    // form.
    host.script(name, [drive](formular& f) { drive(static_cast<CurrencyEntryForm&>(f)); });
  }
  // Order of the result: opening and current balance in crowns, then opening and current balance
  // in the foreign currency.
  static std::vector<std::string> balances(u2pokl& b) {
    return {b.openingField()->text().toStdString(), b.balanceField()->text().toStdString(),
            b.currencyOpeningField()->text().toStdString(), b.currencyBalanceField()->text().toStdString()};
  }
  // The stored rows of the register: kind, number, porci, celkem, celkemv.
  struct Stored {
    std::string kind, number;
    Decimal sequence, crowns, currency;
    bool operator==(const Stored&) const = default;
  };
  std::vector<Stored> stored() {
    // Reads through a workspace of its own, so the filter, the position and the unsaved edits of
    // the book's table do not colour the result. An empty table gives an empty vector, because
    // goTop() then returns false.
    db::Workspace other;
    db::Table& t = other.open(poklad().fileName(), "p");
    std::vector<Stored> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back({std::string(text::trim(t.text("druh"))), t.text("cislo"), t.number("porci"), t.number("celkem"),
                     t.number("celkemv")});
    return out;
  }
};

// Replaces both entry forms with stubs that note what the book put in the new row before opening
// them.
TEST_F(CurrencyBook, NewDocumentsAreNumberedPerKindOverTheWholeRegister) {
  eightLines();
  std::vector<std::pair<std::string, Decimal>> proposed;
  CashLinks links;
  for (const QString& name : {screen::kCurrencyReceipt, screen::kCurrencyExpense})
    links.add(name, [&](Session& session, obr::ui::ScreenHost&) {
      // The current row is already the new one here, with its number and sequence filled in.
      db::Table& p = session.data().get("poklad");
      proposed.emplace_back(p.text("cislo"), p.number("porci"));
      // Clearing qnavrat ends the loop; otherwise the book would go on to another new document.
      session.values().set("qnavrat", false);
      return 0;
    });
  run(
      [&](u2pokl& b) {
        // Only the first receipt shown: the numbers still count the whole register.
        poklad().setFilter([](const db::Row& r) { return text::trim(r.text(r.structure().indexOf("cislo"))) == "1"; });
        b.buttonNamed("cmdPrijem")->click();
        b.buttonNamed("cmdVydej")->click();
      },
      links);
  // Numbers run separately for each kind: three receipts give 4, five expenses give 6. The
  // sequence is shared: after 1 to 8 the receipt takes 9, and the expense takes 10 because the
  // stub left the receipt's row in place. Numbers are padded on the left to six characters.
  EXPECT_EQ(proposed, (std::vector<std::pair<std::string, Decimal>>{{"     4", Decimal(9)}, {"     6", Decimal(10)}}));
}

// With no lines, the current balances equal the opening ones. The expense still gets number 1
// although the receipt's new row is there by then, since the two kinds are counted apart.
TEST_F(CurrencyBook, AnEmptyRegisterStartsAtOneWithTheOpeningBalances) {
  std::vector<std::string> numbers;
  CashLinks links;
  for (const QString& name : {screen::kCurrencyReceipt, screen::kCurrencyExpense})
    links.add(name, [&](Session& session, obr::ui::ScreenHost&) {
      numbers.push_back(session.data().get("poklad").text("cislo"));
      session.values().set("qnavrat", false);
      return 0;
    });
  run(
      [&](u2pokl& b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral(" Pokladna valutová     Eura     Pekárna Novák"));
        EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "1 000,00", "40,00", "40,00"}));
        EXPECT_EQ(b.grid()->model()->columnCount(), 24);
        b.buttonNamed("cmdPrijem")->click();
        b.buttonNamed("cmdVydej")->click();
      },
      links);
  EXPECT_EQ(numbers, (std::vector<std::string>{"     1", "     1"}));
}

TEST_F(CurrencyBook, AnExpenseLowersBothBalancesAndASearchNarrowsThem) {
  eightLines();  // balances 1 000 + 75 - 125 = 950 and 40 + 3 - 5 = 38
  form(screen::kCurrencyExpense, [&](CurrencyEntryForm& f) {
    EXPECT_EQ(f.rateField()->text(), "25,34500");  // the latest rate on or before today
    EXPECT_EQ(f.rateDateField()->text(), "10.03.2024");
    // The rate is typed over the proposed 25,345 so that the crowns come out round: 10 x 25 =
    // 250,00.
    type(f.rateField(), "25");
    type(f.amountField(), "10");
    EXPECT_EQ(f.crownsField()->text(), "250,00");
    // The expected dialog and its answer must be queued before the click, because saving raises
    // the question at once.
    firm.dialogs.expect(kJournalQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    f.saveButtons()->ulozit()->click();
  });
  form(screen::kCurrencyExpense, [&](CurrencyEntryForm& f) { f.backButton()->click(); });  // ends the loop
  run([&](u2pokl& b) {
    EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "950,00", "40,00", "38,00"}));
    b.buttonNamed("cmdVydej")->click();
    // The one saved expense moves both balances: 950 - 250 = 700 crowns and 38 - 10 = 28 euros.
    // The second form, left by its back button, adds nothing.
    EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "700,00", "40,00", "28,00"}));
    // Only February: three receipts and one expense.
    host.script("u2pdmpok", [](formular& f) {
      auto& d = static_cast<u2pdmpok&>(f);
      type(d.field("txtDatod"), "01.02.2024");
      type(d.field("txtDatdo"), "29.02.2024");
      d.buttonNamed("cmdVyber")->click();
      if (!d.released()) d.buttonNamed("cmdNavrat")->click();
    });
    b.buttonNamed("cmdHledat")->click();
    // The opening balances stay and only the shown lines are summed: 1 000 + 75 - 25 = 1 050
    // crowns and 40 + 3 - 1 = 42 euros.
    EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "1 050,00", "40,00", "42,00"}));
    b.buttonNamed("cmdVse")->click();
    EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "700,00", "40,00", "28,00"}));
  });
  // The amount was typed as a positive 10 and is stored as -10, with the crowns negated too. Being
  // the last row, it also shows that the empty expense opened after it left no row behind.
  const Stored last = stored().back();
  EXPECT_EQ(last, (Stored{"V", "     6", Decimal(9), money(-25000), money(-1000)}));
  EXPECT_EQ(firm.numbers("denik", "castka").size(), 0u);  // "N" writes no journal row
}

// One press of "cmdPrijem" runs through three forms: a posted receipt, a further line of the same
// receipt, and one abandoned by "Storno". The posted receipt is then corrected, which posts it
// again.
TEST_F(CurrencyBook, ReceiptsAreSavedPostedContinuedAndCorrected) {
  eightLines();
  s.values().set("qfirma1", std::string("Pekárna Novák"));
  form(screen::kCurrencyReceipt, [&](CurrencyEntryForm& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Zápis do pokladny") + QString(10, ' ') + QStringLiteral("Pekárna Novák"));
    EXPECT_EQ(f.numberField()->text().trimmed(), "4");
    type(f.issueDateField(), "12.03.2024");
    type(f.amountField(), "20");
    // 20 x 25,345 = 506,90, the rate of 10 March being the latest one on the issue date.
    EXPECT_EQ(f.crownsField()->text(), "506,90");
    type(f.partnerField(), "JAN NOVÁK");
    type(f.itemField(), "VÝMĚNA");
    type(f.cashierField(), "  17");
    firm.dialogs.expect(kJournalQuestionReceipt211, Icon::Question, {kYes, kNo, kCancel}, kYes);
    f.saveButtons()->ulozit()->click();
  });
  form(screen::kCurrencyReceipt, [&](CurrencyEntryForm& f) {
    // The number of the receipt saved just before: a further line of it.
    type(f.numberField(), "4");
    EXPECT_EQ(f.partnerField()->text(), "JAN NOVÁK");
    EXPECT_EQ(f.itemField()->text(), "VÝMĚNA");
    EXPECT_EQ(f.issueDateField()->text(), "12.03.2024");
    type(f.amountField(), "2");
    // Answering "Ne" here keeps the second line, 2 x 25,345 = 50,69, out of the journal, so the
    // journal rows checked below can come only from the first line and its correction.
    firm.dialogs.expect(kJournalQuestionReceipt211, Icon::Question, {kYes, kNo, kCancel}, kNo);
    f.saveButtons()->ulozit()->click();
  });
  form(screen::kCurrencyReceipt, [&](CurrencyEntryForm& f) { f.saveButtons()->storno()->click(); });
  run([&](u2pokl& b) {
    b.buttonNamed("cmdPrijem")->click();
    // Correcting the posted receipt asks again; "A" writes a second row.
    ASSERT_TRUE(poklad().locate([](const db::Row& r) { return r.number(r.structure().indexOf("celkem")) == money(50690); }));
    form(screen::kCurrencyReceipt, [&](CurrencyEntryForm& f) {
      EXPECT_EQ(f.amountField()->text(), "20,00");
      firm.dialogs.expect(kJournalQuestionReceipt211, Icon::Question, {kYes, kNo, kCancel}, kYes);
      f.saveButtons()->ulozit()->click();
    });
    b.buttonNamed("cmdOprava")->click();
  });
  const std::vector<Stored> rows = stored();
  ASSERT_EQ(rows.size(), 11u);
  // Both lines are stored with sequence 4, the same as their number, and not with the 9 that would
  // follow the eight earlier lines. That is why the abandoned row after them still gets 9.
  EXPECT_EQ(rows[8], (Stored{"P", "     4", Decimal(4), money(50690), money(2000)}));
  EXPECT_EQ(rows[9], (Stored{"P", "     4", Decimal(4), money(5069), money(200)}));
  // Left by "Storno": the next number stays, with zero amounts.
  EXPECT_EQ(rows[10], (Stored{"P", "     5", Decimal(9), Decimal(0), Decimal(0)}));
  // Two journal rows: one from the first save and one from the correction, which adds a row and
  // does not replace the earlier one. The document number "17" is what was typed in the cashier
  // field, and the description joins kind, number and item.
  EXPECT_EQ(firm.shown("denik", "druhdok"), (std::vector<std::string>{"P", "P"}));
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"17", "17"}));
  EXPECT_EQ(firm.shown("denik", "popis"), (std::vector<std::string>{"P 4 VÝMĚNA", "P 4 VÝMĚNA"}));
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<Decimal>{money(50690), money(50690)}));
}

// Changing the issue date looks the rate up again: 5 March falls between the two rates and gets
// the one of 1 March. The VAT date follows the issue date. With no rate early enough, the rate
// falls back to 1.
TEST_F(CurrencyBook, AnEarlierIssueDateBringsTheRateValidThen) {
  form(screen::kCurrencyReceipt, [&](CurrencyEntryForm& f) {
    EXPECT_EQ(f.rateField()->text(), "25,34500");
    type(f.issueDateField(), "05.03.2024");
    EXPECT_EQ(f.rateField()->text(), "25,00000");
    EXPECT_EQ(f.rateDateField()->text(), "01.03.2024");
    EXPECT_EQ(f.vatDateField()->text(), "05.03.2024");
    type(f.issueDateField(), "05.02.2024");  // before every rate
    EXPECT_EQ(f.rateField()->text(), "1,00000");
    f.saveButtons()->storno()->click();
  });
  run([&](u2pokl& b) { b.buttonNamed("cmdPrijem")->click(); });
}

// Unlike a receipt, which keeps its zero row after "Storno", a new expense is deleted even when
// something was typed in it. One form is scripted, so a second opening would fail in run().
TEST_F(CurrencyBook, ANewExpenseLeftByStornoIsGoneAndEndsTheLoop) {
  form(screen::kCurrencyExpense, [&](CurrencyEntryForm& f) {
    type(f.itemField(), "CESTOVNÉ");
    f.saveButtons()->storno()->click();
  });
  run([&](u2pokl& b) { b.buttonNamed("cmdVydej")->click(); });
  EXPECT_TRUE(stored().empty());
  EXPECT_FALSE(s.values().logical("qnavrat"));
}

TEST_F(CurrencyBook, TheVoucherPrintsEveryLineOfTheDocumentWithPositiveTotals) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  // Three lines of expense 1 and one of expense 2. The last one is there to show that the voucher
  // stops at its own document.
  firm.addLines({{.reg = "EU", .kind = "V", .number = "1", .total = money(-25000), .item = "Hotel", .sequence = 1,
                  .currency = money(-1000), .rate = Decimal(25)},
                 {.reg = "EU", .kind = "V", .number = "1", .total = money(-5069), .item = "Taxi", .sequence = 2,
                  .currency = money(-200), .rate = Decimal::fromUnits(25345, 3)},
                 {.reg = "EU", .kind = "V", .number = "1", .total = money(-2500), .item = "Parkovné", .sequence = 3,
                  .currency = money(-100), .rate = Decimal(25)},
                 {.reg = "EU", .kind = "V", .number = "2", .total = money(-100), .item = "Jiný", .sequence = 4,
                  .currency = money(-4), .rate = Decimal(25)}});
  open();
  host.script("frmTiskset", [this](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), kVoucherReport);
    // The table selected for the report shows the three lines of the document, without the line of
    // expense 2.
    EXPECT_EQ(s.data().selected()->countVisible(), 3u);
    s.values().set("QPDFPATH", firm.dir.path().string());
    auto& d = static_cast<obr::ui::tiskset&>(f);
    d.toPdf()->setChecked(true);
    d.pdfName()->setText("valuty");
    d.printButton()->click();
  });
  run([&](u2pokl& b) {
    poklad().goTop();
    // Starting from the middle line shows that the voucher gathers the whole document, not just
    // the lines from the current one on.
    poklad().skip(1);  // the second line of the first document
    b.buttonNamed("cmdTiskDokladu")->click();
  });
  // 250,00 + 50,69 + 25,00 = 325,69 crowns and 10 + 2 + 1 = 13 euros, with the stored minus signs
  // turned round. The amount in words spells out the crowns and gives the hundredths as digits.
  EXPECT_EQ(s.values().number("qcelkemc"), money(32569));
  EXPECT_EQ(s.values().number("qcelkemv"), money(1300));
  EXPECT_EQ(s.values().text("qslov"), "třistadvacetpět/69");
  const std::string text = pdfText((firm.dir.path() / "valuty.pdf").string());
  for (const char* shown : {"Hotel", "Taxi", "Parkovné", "325,69", "13,00", "třistadvacetpět/69"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  EXPECT_EQ(text.find("Jiný"), std::string::npos);
  EXPECT_TRUE(workFiles().empty());
}

TEST_F(CurrencyBook, Customer404OpensItsOwnEditionsAndKeepsThePartnerAfterReceipts) {
  // This value of qmain makes the book open the customer's own receipt and expense forms.
  s.values().set("qmain", kCustomer404);
  s.values().set("qfirma1", std::string("Pekárna Novák"));
  s.values().set("qfirma", std::string("Pekárna Novák"));
  firm.addLines({{.reg = "EU", .kind = "V", .number = "1", .total = money(-2500), .sequence = 1,
                  .currency = money(-100), .rate = Decimal(25)}});
  open();
  std::vector<QString> opened;
  CashLinks links;
  for (const QString& name : {screen::kCurrencyReceipt404, screen::kCurrencyExpense404})
    links.add(name, [&, name](Session& session, obr::ui::ScreenHost&) {
      opened.push_back(name);
      if (name == screen::kCurrencyReceipt404) {
        EXPECT_EQ(session.values().text("qfirma"), std::string(20, ' '));  // the remembered partner starts empty
        session.values().set("qfirma", std::string("ODBĚRATEL"));
      }
      session.values().set("qnavrat", false);
      return 0;
    });
  run(
      [&](u2pokl& b) {
        b.buttonNamed("cmdPrijem")->click();
        // The book leaves qfirma as the receipt form set it, so the partner is still remembered
        // after the receipt.
        EXPECT_EQ(s.values().text("qfirma"), "ODBĚRATEL");
        poklad().goTop();
        b.buttonNamed("cmdOprava")->click();
        // After the correction of an expense, qfirma holds the firm's name again and not the
        // remembered partner.
        EXPECT_EQ(s.values().text("qfirma"), "Pekárna Novák");
        b.buttonNamed("cmdVydej")->click();
      },
      links);
  // The middle entry comes from "cmdOprava": the form for a correction follows the kind of the
  // current row, here the expense at the top.
  EXPECT_EQ(opened, (std::vector<QString>{screen::kCurrencyReceipt404, screen::kCurrencyExpense404,
                                          screen::kCurrencyExpense404}));
}

// In this edition a new document's form stays open after a save and prepares the next line itself,
// so one script covers two saved lines and the final return.
TEST_F(CurrencyBook, Customer404sEditionSavesLineAfterLineUntilReturnedOnTheEmptyOne) {
  s.values().set("qmain", kCustomer404);
  firm.addLines({{.reg = "EU", .number = "6", .total = money(2500), .date = Date::ymd(2024, 3, 1), .sequence = 1,
                  .currency = money(100), .rate = Decimal(25)}});
  open();
  form(screen::kCurrencyReceipt404, [&](CurrencyEntryForm& f) {
    EXPECT_EQ(f.numberField()->text().trimmed(), "7");
    EXPECT_EQ(f.focusWidget(), f.partnerField());
    type(f.partnerField(), "ALFA");
    f.windowLeft();  // another window takes the focus: the item takes the partner
    EXPECT_EQ(f.itemField()->text(), "ALFA");
    type(f.cashierField(), "NOVAK");
    type(f.rateField(), "25");
    type(f.amountField(), "4");
    f.saveButtons()->ulozit()->click();
    EXPECT_FALSE(f.released());
    // The next line, prepared and stored: number 8, the rate and cashier kept, no amount.
    EXPECT_EQ(f.numberField()->text().trimmed(), "8");
    EXPECT_EQ(poklad().number("porci"), Decimal(8));
    EXPECT_EQ(f.amountField()->text(), "0,00");
    EXPECT_EQ(f.cashierField()->text(), "NOVAK");
    EXPECT_EQ(poklad().number("vakurz"), Decimal(25));
    // Typed back to 7: the document continues, and its second line is saved.
    type(f.numberField(), "     7");
    EXPECT_EQ(f.partnerField()->text(), "ALFA");
    type(f.amountField(), "2");
    f.saveButtons()->ulozit()->click();
    EXPECT_EQ(f.numberField()->text().trimmed(), "8");
    f.backButton()->click();  // on the empty prepared line: deleted, the loop ends
    EXPECT_TRUE(f.released());
  });
  run([&](u2pokl& b) { b.buttonNamed("cmdPrijem")->click(); });
  EXPECT_EQ(firm.shown("poklad", "cislo"), (std::vector<std::string>{"6", "7", "7"}));
  // The lines are 4 x 25 = 100 and 2 x 25 = 50 crowns, and the prepared row numbered 8 is gone.
  EXPECT_EQ(firm.numbers("poklad", "celkemv"), (std::vector<Decimal>{money(100), Decimal(4), Decimal(2)}));
  EXPECT_EQ(firm.numbers("poklad", "celkem"), (std::vector<Decimal>{money(2500), Decimal(100), Decimal(50)}));
  EXPECT_EQ(firm.shown("denik", "md").size(), 0u);  // nothing posted, nothing asked

  // A corrected expense shows its stored sign and keeps it.
  firm.addLines({{.reg = "EU", .kind = "V", .number = "1", .total = money(-250000), .date = Date::ymd(2024, 3, 2),
                  .sequence = 9, .currency = money(-10000), .rate = Decimal(25)}});
  open();
  form(screen::kCurrencyExpense404, [&](CurrencyEntryForm& f) {
    EXPECT_EQ(f.windowTitle().left(26), QStringLiteral(" Oprava zápisu do pokladny"));
    EXPECT_EQ(f.amountField()->text(), QStringLiteral("-100,00"));
    f.saveButtons()->ulozit()->click();
    // Saving a correction closes the form, whereas saving a new line keeps it open.
    EXPECT_TRUE(f.released());
  });
  run([&](u2pokl& b) {
    poklad().goBottom();
    b.buttonNamed("cmdOprava")->click();
  });
  db::Workspace other;
  db::Table& t = other.open(poklad().fileName(), "p");
  t.goBottom();
  EXPECT_EQ(t.number("celkemv"), Decimal(-100));
  EXPECT_EQ(t.number("celkem"), Decimal(-2500));
  // castka holds the crowns without the sign, 2 500, while celkem keeps -2 500.
  EXPECT_EQ(t.number("castka"), Decimal(2500));
}

// The back button treats the two kinds differently once an amount is typed: the receipt is kept
// without a question, the expense only after "Ano". In both cases the loop opens another form,
// which is why each kind has a second script that leaves an empty one.
TEST_F(CurrencyBook, ReturningKeepsALineWithAnAmountAndGoesOn) {
  // A receipt with an amount stays as typed, unposted; the loop goes on.
  form(screen::kCurrencyReceipt, [&](CurrencyEntryForm& f) {
    type(f.rateField(), "25");
    type(f.amountField(), "4");
    f.backButton()->click();
  });
  form(screen::kCurrencyReceipt, [&](CurrencyEntryForm& f) { f.backButton()->click(); });
  // An expense with an amount is left to the question; "Ano" stores it negative.
  form(screen::kCurrencyExpense, [&](CurrencyEntryForm& f) {
    type(f.rateField(), "25");
    type(f.amountField(), "2");
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kYes);
    f.backButton()->click();
  });
  form(screen::kCurrencyExpense, [&](CurrencyEntryForm& f) { f.backButton()->click(); });
  run([&](u2pokl& b) {
    b.buttonNamed("cmdPrijem")->click();
    b.buttonNamed("cmdVydej")->click();
    // 1 000 + 4 x 25 - 2 x 25 = 1 050 crowns and 40 + 4 - 2 = 42 euros.
    EXPECT_EQ(balances(b), (std::vector<std::string>{"1 000,00", "1 050,00", "40,00", "42,00"}));
  });
  EXPECT_EQ(stored(), (std::vector<Stored>{{"P", "     1", Decimal(1), money(10000), money(400)},
                                           {"V", "     1", Decimal(2), money(-5000), money(-200)}}));
  EXPECT_EQ(firm.numbers("denik", "castka").size(), 0u);
}

}  // namespace

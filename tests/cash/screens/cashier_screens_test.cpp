// The cashier installation's screens driven offscreen: the cash-entry texts
// with their account check and print, the cashier edition of the entry
// forms, and "Do účetnictví" of the book with its two questions.
#include <gtest/gtest.h>

#include "cash/cash_book.h"
#include "cash/cash_entry.h"
#include "cash/cash_texts.h"
#include "cash/cash_transfer.h"
#include "cash/registers.h"
#include "cash/screens/cash_book_screen.h"
#include "cash/screens/cash_entry_form.h"
#include "cash/screens/cash_links.h"
#include "cash/screens/cash_screens.h"
#include "cash/screens/cash_texts_screen.h"
#include "journal/screens/small_dialogs.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::cash;
using namespace obr::cash::ui;
using obr::ui::formular;

namespace {

// Sets up the cashier edition. With this qmain value the book opens u2pokpb and u2pokpb2 where the
// ordinary edition opens u2pokpr and u2pokpr2.
class CashierScreens : public test::CashScreens {
 protected:
  CashierScreens() {
    SharedValues& v = s.values();
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 15);
    v.set("QsazbaN", 10);
    v.set("Qzaokc", 2);
    v.set("Qdeluc", 6);
    v.set("qmain", kCustomerKestap);
    for (const char* t : {"denik", "odfa", "dofa"}) firm.table(t);
    // Added to the accounts of the base fixture. No account begins with 777, which the tests use
    // to force the account check.
    firm.chart({"211.10", "324.00"});
    firm.addRegister("P1", "Hlavní");
    // One text belongs to P1 and the other to P2, so a list narrowed to the open register shows
    // one row and an unfiltered list two.
    firm.add("poktex", {{{"nazev", std::string("TRŽBA")}, {"nazpok", std::string("P1")}, {"ucet", std::string("602.00")},
                         {"ucel", Decimal(1)}},
                        {{"nazev", std::string("CIZÍ")}, {"nazpok", std::string("P2")}, {"ucet", std::string("311.00")},
                         {"ucel", Decimal(1)}}});
    // Needs the register and its texts in place, so it follows the lines that add them.
    openRegister(s, firm.table("bpokl"), poklad(), firm.table("poktex"));
    resetConditions(v, s.today());
  }
  db::Table& poklad() { return firm.table("poklad"); }
  // Counts through a separate workspace, so a filter or unsaved changes in the session's table do
  // not affect the number.
  std::size_t rowsOnDisk(const char* alias) {
    db::Workspace other;
    return other.open(firm.table(alias).fileName(), "x").countVisible();
  }
  // The book with the program's screens, driven once.
  void book(const std::function<void(u2pokl&)>& drive) {
    // Uses the program's real links, so the buttons open the actual entry forms and dialogs, and a
    // test has to script the ones it reaches.
    u2pokl screen(s, host, programCashLinks());
    host.script("u2pokl", [&](formular& f) {
      drive(static_cast<u2pokl&>(f));
      if (!f.released()) static_cast<u2pokl&>(f).buttonNamed("cmdKonec")->click();
    });
    host.open(screen);
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    EXPECT_EQ(host.waiting(), 0u);
  }
  void texts(const std::function<void(u2poktex&)>& drive) {
    u2poktex screen(s, host);
    host.script("u2poktex", [&](formular& f) {
      drive(static_cast<u2poktex&>(f));
      if (!f.released()) static_cast<u2poktex&>(f).buttonNamed("cmdKonec")->click();
    });
    host.open(screen);
    EXPECT_EQ(host.waiting(), 0u);
  }
  // The account is taken by value and copied into the script, because the script runs long after
  // this function has returned.
  void accountCheckAnswers(std::string account) {
    host.script("u2konuce", [account](formular& f) {
      auto& d = static_cast<journal::ui::u2konuce&>(f);
      type(d.accountField(), account);
      d.backButton()->click();
    });
  }
  Decimal storedNumber(const char* field) {
    db::Workspace other;
    db::Table& t = other.open(poklad().fileName(), "p");
    // The helpers below and here look at the last record, so a test must have removed a prepared
    // empty line before it asks for the saved one.
    t.goBottom();
    return t.number(field);
  }
  std::string stored(const char* field) {
    db::Workspace other;
    db::Table& t = other.open(poklad().fileName(), "p");
    t.goBottom();
    return std::string(text::trim(t.text(field)));
  }
};

TEST_F(CashierScreens, TextsAreAddedWithTheirAccountCompletedAndCheckedAndStornoLeavesNone) {
  texts([&](u2poktex& t) {
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Texty pro pokladnu - Hlavní"));
    EXPECT_FALSE(t.textField()->isVisibleTo(&t));
    t.buttonNamed("cmdPridat")->click();
    EXPECT_TRUE(t.editing());
    EXPECT_EQ(t.registerField()->text(), "P1");
    // The first addition is cancelled and must leave no row. Together with the second, saved one,
    // the file then holds 2 + 1 = 3 texts.
    t.buttonNamed("cmdStorno")->click();
    EXPECT_FALSE(t.editing());

    t.buttonNamed("cmdPridat")->click();
    type(t.textField(), "VKLAD");
    type(t.accountField(), "211.1");
    // "211.1" is completed to "211.10", an account in the chart, so no account check opens for it.
    EXPECT_EQ(t.accountField()->text(), "211.10");
    t.buttonNamed("cmdUlozit")->click();
  });
  EXPECT_EQ(rowsOnDisk("poktex"), 3u);
  // The text of P2 is on disk as well, but the list stays narrowed to P1.
  EXPECT_EQ(firm.shown("poktex", "nazev"), (std::vector<std::string>{"TRŽBA", "VKLAD"}));
  EXPECT_EQ(firm.shown("poktex", "ucet"), (std::vector<std::string>{"602.00", "211.10"}));

  // An account no chart account begins with is not kept.
  accountCheckAnswers("324.00");
  // Puts the table on "TRŽBA", the row that "cmdOprava" will edit.
  firm.table("poktex").goTop();
  texts([&](u2poktex& t) {
    t.buttonNamed("cmdOprava")->click();
    type(t.accountField(), "777.");
    // The refused 777. is replaced by the answer of the account check, and that answer is what
    // gets saved.
    EXPECT_EQ(t.accountField()->text(), "324.00");
    t.buttonNamed("cmdUlozit")->click();
  });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u2konuce")), 1);
  EXPECT_EQ(firm.shown("poktex", "ucet").front(), "324.00");
}

TEST_F(CashierScreens, ThePrintTakesEveryTextAndTheListThenShowsTheRegistersOnly) {
  // Makes the list open with both texts, so that the change to one row after the print can be
  // seen.
  firm.table("poktex").clearFilter();
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), kTextsReport);
    EXPECT_EQ(firm.shown("poktex", "nazev"), (std::vector<std::string>{"TRŽBA", "CIZÍ"}));  // by register
    static_cast<obr::ui::tiskset&>(f).backButton()->click();
  });
  texts([&](u2poktex& t) {
    EXPECT_EQ(t.grid()->model()->rowCount(), 2);
    t.buttonNamed("cmdTisk")->click();
    // Returning from the print narrows the list to the open register, even though it was
    // unfiltered before.
    EXPECT_EQ(t.grid()->model()->rowCount(), 1);
  });
  EXPECT_EQ(firm.shown("poktex", "nazev"), (std::vector<std::string>{"TRŽBA"}));
}

TEST_F(CashierScreens, AReceiptWithoutCashierIsRefusedWhileTheExpenseSaves) {
  book([&](u2pokl& b) {
    // Queued inside the book's script, right before the button that opens the form. The scripts of
    // the receipt and the expense have different names, so they cannot be confused.
    host.script("u2pokpb", [&](formular& f) {
      auto& e = static_cast<CashEntryForm&>(f);
      type(e.exemptField(), "100");
      e.saveButtons()->ulozit()->click();
      EXPECT_EQ(firm.dialogs.statuses.back(), kCashierMissing);
      EXPECT_FALSE(e.released());
      // The prepared line is already on disk with a total of 0; the refused save must not have
      // written the typed 100 into it.
      EXPECT_EQ(storedNumber("celkem"), Decimal(0));
      e.saveButtons()->storno()->click();
    });
    b.buttonNamed("cmdPrijem")->click();
    host.script("u2pokpb2", [&](formular& f) {
      auto& e = static_cast<CashEntryForm&>(f);
      // No cashier is typed here either, and the save goes through: the requirement applies to the
      // receipt form and not to the expense form.
      type(e.exemptField(), "40");
      e.saveButtons()->ulozit()->click();
      e.backButton()->click();
    });
    b.buttonNamed("cmdVydej")->click();
  });
  db::Workspace other;
  db::Table& t = other.open(poklad().fileName(), "p");
  std::vector<std::string> kept;
  // Kind and total are joined into one string per row; the check below uses the first letter, "V"
  // for the expense.
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) kept.push_back(t.text("druh") + t.number("celkem").format(2));
  // The receipt was never stored with its amount; the expense was.
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back().substr(0, 1), "V");
  // Both the cancelled receipt and the empty line prepared after the saved expense are gone.
  EXPECT_EQ(t.countVisible(), 1u);
}

TEST_F(CashierScreens, TheTextFillsTheLineAndTheAccountIsPaddedAndTheMarkFollowsTheRules) {
  // Puts 999.99 into the chart, so that this account is accepted without the account check and the
  // single scripted answer is left for 777.
  firm.chart({"999.99"});
  accountCheckAnswers("602.00");
  book([&](u2pokl& b) {
    host.script("u2pokpb", [&](formular& f) {
      auto& e = static_cast<CashEntryForm&>(f);
      EXPECT_TRUE(e.transferredField()->isReadOnly());  // not the privileged login
      e.textList()->setCurrentIndex(0);
      e.textList()->setValue("TRŽBA");
      // Leaving the text list copies the text's name into the item and its account, 602.00, into
      // the account field.
      e.textLeft();
      EXPECT_EQ(e.itemField()->text(), "TRŽBA");
      EXPECT_EQ(e.plainAccountField()->text(), "602.00");
      type(e.plainAccountField(), "311.");
      // An account ending in a dot is filled up, "311." becoming "311.00", before it is looked up
      // in the chart.
      EXPECT_EQ(e.plainAccountField()->text(), "311.00");
      type(e.plainAccountField(), "777.");  // not in the chart: the account check
      EXPECT_EQ(e.plainAccountField()->text(), "602.00");
      type(e.plainAccountField(), "999.99");
      // A receipt is refused without a cashier, so this has to be filled in before saving.
      type(e.cashierField(), "NOVAK");
      type(e.exemptField(), "10");
      e.saveButtons()->ulozit()->click();
      e.backButton()->click();
    });
    b.buttonNamed("cmdPrijem")->click();
  });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u2konuce")), 1);
  EXPECT_EQ(stored("dal"), "999.99");
  // The receipt saved with account 999.99 carries the mark although nobody typed it: the field was
  // read-only for this login.
  EXPECT_EQ(stored("promit"), "*");

  // The privileged login corrects the marked line and clears its mark.
  s.values().set("qloginjm", std::string("KORB"));
  book([&](u2pokl& b) {
    host.script("u2pokpb", [&](formular& f) {
      auto& e = static_cast<CashEntryForm&>(f);
      EXPECT_FALSE(e.transferredField()->isReadOnly());
      type(e.plainAccountField(), "602.00");
      // Typing an empty text clears the mark, which is possible because the field is editable for
      // this login.
      type(e.transferredField(), "");
      e.saveButtons()->ulozit()->click();
    });
    // The correction opens the table's current row, so the marked line has to be selected before
    // the button is pressed.
    poklad().goBottom();
    b.buttonNamed("cmdOprava")->click();
  });
  EXPECT_EQ(stored("promit"), "");
}

TEST_F(CashierScreens, CorrectingALineOfTotalZeroAndReturningKeepsIt) {
  // A stored line whose total is zero looks like a freshly prepared one. Going back must remove
  // the latter when adding but keep this one when correcting.
  firm.addLines({{.number = "5", .total = Decimal(0), .item = "NULA"}});
  book([&](u2pokl& b) {
    host.script("u2pokpb", [&](formular& f) { static_cast<CashEntryForm&>(f).backButton()->click(); });
    poklad().goBottom();
    b.buttonNamed("cmdOprava")->click();
  });
  EXPECT_EQ(stored("polozka"), "NULA");
}

TEST_F(CashierScreens, TheTransferAsksTwiceAndTransfersOnlyOnYes) {
  s.values().set("qloginjm", std::string("KORB"));
  // Dated inside the range typed below, 01.03.2024 to 31.03.2024, so the transfer has one line to
  // take.
  firm.addLines({{.number = "1", .date = Date::ymd(2024, 3, 2)}});
  poklad().goTop();
  poklad().set("castka", Decimal(100));
  ASSERT_TRUE(poklad().commit().ok);
  host.script("u2datko", [&](formular& d) {
    type(static_cast<journal::ui::u2datko&>(d).fromField(), "01.03.2024");
    type(static_cast<journal::ui::u2datko&>(d).toField(), "31.03.2024");
    static_cast<journal::ui::u2datko&>(d).backButton()->click();
  });
  // Printed, then not transferred.
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), kListReport);
    static_cast<obr::ui::tiskset&>(f).backButton()->click();
  });
  // The two questions are expected in this order: printing first, then the transfer. A yes to the
  // first must not decide the second.
  firm.dialogs.expect(kPrintTransferred, Icon::Question, {kYes, kNo, kCancel}, kYes);
  firm.dialogs.expect(kReallyTransfer, Icon::Question, {kYes, kNo, kCancel}, kNo);
  book([&](u2pokl& b) { b.buttonNamed("cmdDoUcetnictvi")->click(); });
  // After the print and a "no" to the transfer, neither the journal nor the invoices have received
  // anything.
  EXPECT_EQ(rowsOnDisk("denik"), 0u);
  EXPECT_EQ(rowsOnDisk("odfa"), 0u);

  // Not printed, then transferred.
  host.script("u2datko", [&](formular& d) { static_cast<journal::ui::u2datko&>(d).backButton()->click(); });
  firm.dialogs.expect(kPrintTransferred, Icon::Question, {kYes, kNo, kCancel}, kNo);
  firm.dialogs.expect(kReallyTransfer, Icon::Question, {kYes, kNo, kCancel}, kYes);
  book([&](u2pokl& b) {
    b.buttonNamed("cmdDoUcetnictvi")->click();
    EXPECT_EQ(b.grid()->model()->rowCount(), 1);  // the whole register again
  });
  EXPECT_EQ(rowsOnDisk("denik"), 1u);
  EXPECT_EQ(rowsOnDisk("odfa"), 1u);
  // The transferred line is marked in the cash book itself, next to the one journal line and one
  // invoice it produced.
  EXPECT_EQ(stored("promit"), "*");
}

}  // namespace

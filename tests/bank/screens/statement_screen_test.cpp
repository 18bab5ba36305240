// The bank statement screen and its CZK line form, driven as a user drives
// them: the lists and their block and centre choice, paying from an amount
// cell, the line form's save and cancel, "Rozúčtovat" and "Deník".
#include "bank/screens/statement_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QLineEdit>

#include "bank/bank_firm.h"
#include "bank/screens/statement_line_form.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/document_views.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::bank;
using namespace obr::bank::ui;
using obr::ui::formular;
using test::money;

namespace {

// The tests put invoices into a firm of their own, queue what the user does on the line form and
// the dialogs, and then work on the statement screen through run(). All of it happens
// synchronously: a click in a step opens the next form, whose handler finishes before the click
// returns, so the step can check the result on its next line. Screen, handlers and assertions
// share one Session and its tables, including their current rows and filters.
class StatementScreen : public ::testing::Test {
 protected:
  StatementScreen() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qwindtyt", std::string(" OBRATIN - účetnictví pro: "));
    // Block "12", which one test uses for an invoice, is missing here on purpose of no list entry:
    // choosing "1" has to find it by the beginning of the code.
    firm.add("bloky", {{{"blok", "1"}, {"nazblok", "Tuzemské"}}, {{"blok", "10"}, {"nazblok", "Služby"}},
                       {{"blok", "2"}, {"nazblok", "Zahraniční"}}});
    firm.add("stredi", {{{"stredisko", "20"}, {"nazev", "Dílna"}}});
  }

  // Opens the screen; `steps` is what the user does on it before "Konec".
  void run(const std::function<void(u17vypuc&)>& steps) {
    // The handler is queued first and runs inside host.open() below. It may capture by reference
    // because open() returns before run() ends.
    host.script("u17vypuc", [&](formular& f) {
      auto& screen = static_cast<u17vypuc&>(f);
      steps(screen);
      screen.buttonNamed("cmdKonec")->click();
    });
    u17vypuc screen(s, host, links);
    host.open(screen);
    // This also covers the line forms and dialogs a test has queued: a click that should have
    // opened one and did not leaves its script waiting and fails here.
    EXPECT_EQ(host.waiting(), 0u);
  }
  // What the line form does when it opens next.
  void onLine(std::function<void(u17vuzap2&)> steps) {
    // The steps are captured by copy because the parameter is gone when onLine() returns, long
    // before the form opens. Whatever the steps themselves captured by reference must still live
    // then. The tests call onLine() once for each opening.
    host.script("u17vuzap2", [steps](formular& f) { steps(static_cast<u17vuzap2&>(f)); });
  }

  static QModelIndex cell(u17vypuc& screen, Page p, const QString& caption, int row) {
    // The column is found by its caption, so the tests do not depend on the order of columns. The
    // row counts from 0 in the list as shown, unlike the record numbers given to firm.stored(),
    // which start at 1.
    return screen.list(p)->model()->index(row, screen.columnOf(p, caption));
  }
  static QString shown(u17vypuc& screen, Page p, const QString& caption, int row) {
    return screen.list(p)->model()->data(cell(screen, p, caption, row)).toString();
  }
  static void clickCell(u17vypuc& screen, Page p, const QString& caption, int row) {
    // Setting the current index does not emit clicked() by itself, so both are needed. The row is
    // made current first, as a real mouse click would do.
    screen.list(p)->setCurrentIndex(cell(screen, p, caption, row));
    emit screen.list(p)->clicked(cell(screen, p, caption, row));
  }
  static int rows(u17vypuc& screen, Page p) { return screen.list(p)->model()->rowCount(); }
  static void type(QLineEdit* field, const std::string& text) {
    field->setFocus();
    // setText() clears the modified flag and does not emit editingFinished(), so the flag is set
    // after the text and the signal is sent by hand. In another order the field would look
    // untouched.
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  test::BankFirm firm;
  // Bound to firm's session, so firm has to be declared first.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
};

TEST_F(StatementScreen, ListsAndTheirBlockAndCentreChoice) {
  firm.addInvoice("dofa", {.block = "1", .number = 1});
  firm.addInvoice("dofa", {.block = "10", .number = 2, .paid = money(1000)});
  firm.addInvoice("dofa", {.block = "12", .number = 3, .centre = "20"});
  firm.addInvoice("dofa", {.block = "2", .number = 4});
  // Invoice 5 has a payment date and invoice 6 has zpupla "H"; neither is listed, which leaves
  // four of the six received invoices.
  firm.addInvoice("dofa", {.block = "1", .number = 5, .paidOn = Date::ymd(2024, 3, 1)});
  firm.addInvoice("dofa", {.block = "1", .number = 6, .zpupla = "H"});
  firm.addInvoice("odfa", {.block = "1", .number = 7});
  firm.addInvoice("odfa", {.block = "2", .number = 8});
  run([&](u17vypuc& screen) {
    EXPECT_EQ(screen.windowTitle(), QStringLiteral(" B A N K A           Pekárna Novák"));
    EXPECT_EQ(screen.pages()->currentIndex(), 0);
    EXPECT_EQ(rows(screen, Page::Received), 4);
    EXPECT_EQ(rows(screen, Page::Issued), 2);
    EXPECT_EQ(s.values().text("qdruhdokl"), "VU  ");
    EXPECT_FALSE(screen.blockBox(Page::Received)->isChecked());
    EXPECT_FALSE(screen.blockList(Page::Issued)->isEnabled());
    // 1210.00 less the 10.00 already paid.
    EXPECT_EQ(shown(screen, Page::Received, "Zbývá", 1), "1200,00");  // partly paid
    EXPECT_FALSE(screen.buttonNamed("cmdPlatbaMenaP")->isEnabled());
    EXPECT_EQ(screen.buttonNamed("cmdPlatbaMenaP")->toolTip(), kNotReady);
    EXPECT_FALSE(screen.buttonNamed("cmdHledatPlatbuV")->isEnabled());

    // Block "1" on the received page: 1, 10 and 12; the issued page's box is ticked too.
    screen.blockBox(Page::Received)->setChecked(true);
    EXPECT_TRUE(screen.blockList(Page::Issued)->isEnabled());
    screen.blockList(Page::Received)->setValue("1");
    // The pick is reported by a direct call after the value is set, in place of the user choosing
    // from the list.
    screen.blockPicked(Page::Received);
    EXPECT_EQ(rows(screen, Page::Received), 3);
    EXPECT_TRUE(screen.blockBox(Page::Issued)->isChecked());
    EXPECT_FALSE(screen.blockList(Page::Issued)->isHidden());

    // A centre narrows it further; a search on top of both.
    screen.centreBox(Page::Received)->setChecked(true);
    screen.centreList(Page::Received)->setValue("20");
    screen.centrePicked(Page::Received);
    // Of the three invoices in the chosen block group only number 3 carries centre "20".
    EXPECT_EQ(rows(screen, Page::Received), 1);
    EXPECT_TRUE(screen.centreBox(Page::Issued)->isChecked());
    screen.centreBox(Page::Received)->setChecked(false);
    EXPECT_EQ(rows(screen, Page::Received), 3);
    // The field's position is looked up once and captured by value, since the search outlives this
    // line and is run against each row. Invoice 2 lies in block "10", so it passes the block
    // choice as well.
    const int fNumber = firm.table("dofa").field("porci");
    screen.setSearch(Page::Received, [fNumber](const db::Row& r) { return r.number(fNumber) == Decimal(2); });
    EXPECT_EQ(rows(screen, Page::Received), 1);

    // Leaving the page drops the search, not the block; the issued list follows the block there.
    screen.showPage(Page::Issued);
    // Changing the page also changes the selected table, so code that works on the selected table
    // follows the page.
    EXPECT_EQ(s.data().selected(), &firm.table("odfa"));
    EXPECT_EQ(rows(screen, Page::Received), 3);
    // The issued list is filtered here before it is counted: invoice 7 in block "1" stays and
    // invoice 8 in block "2" goes.
    screen.filter(Page::Issued);
    EXPECT_EQ(rows(screen, Page::Issued), 1);
    screen.showPage(Page::Received);
    EXPECT_EQ(rows(screen, Page::Received), 3);

    // The statement date is one for both pages.
    screen.dateField(Page::Received)->setDate(Date::ymd(2024, 3, 14));
    screen.refreshForm();
    EXPECT_EQ(screen.dateField(Page::Issued)->date(), Date::ymd(2024, 3, 14));

    // Clearing the box lists every block again.
    screen.blockBox(Page::Issued)->setChecked(false);
    EXPECT_FALSE(screen.blockBox(Page::Received)->isChecked());
    screen.filter(Page::Received);
    EXPECT_EQ(rows(screen, Page::Received), 4);
  });
}

TEST_F(StatementScreen, PayingFromTheAmountCellsUntilTheInvoiceLeavesTheList) {
  // The bands give 1210.00, the rounding 0.40 and the duty 100.00, so 1310.40 is owed in all while
  // the CZK line proposes 1210.40. Two payments are therefore needed before the invoice leaves the
  // list.
  firm.addInvoice("dofa", {.number = 15, .base23 = money(100000), .vat23 = money(21000), .duty = money(10000),
                           .rounding = money(40)});
  firm.addInvoice("dofa", {.number = 16, .subject = "Dobropis", .base23 = money(-10000), .vat23 = money(-2100)});
  onLine([&](u17vuzap2& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zápis výpisu z banky           Pekárna Novák"));
    EXPECT_EQ(form.proposalField("popis")->text(), "FD15-Nákup");
    EXPECT_EQ(form.proposalField("castka")->text(), "1210,40");
    EXPECT_EQ(form.proposalField("md")->text(), "321.00");
    EXPECT_EQ(form.textField()->text(), "FD15-Nákup");
    EXPECT_EQ(form.amountField()->text(), "1210,40");
    form.saveButton()->click();
  });
  run([&](u17vypuc& screen) {
    // Ordering by number fixes invoice 15 in row 0 and the credit note in row 1, on which the
    // clicks below rely. The list is refreshed to take over the order.
    firm.table("dofa").setOrder("porci");
    screen.list(Page::Received)->refresh();
    // A credit note's "Celkem" starts nothing.
    clickCell(screen, Page::Received, "Celkem", 1);
    // Checked before the next click, because a form opened here by mistake would use up the script
    // meant for invoice 15.
    EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u17vuzap2")), 0);

    clickCell(screen, Page::Received, "Celkem", 0);
    EXPECT_EQ(rows(screen, Page::Received), 2);
    EXPECT_EQ(shown(screen, Page::Received, "Zbývá", 0), "100,00");  // the customs duty is still owed
    EXPECT_EQ(shown(screen, Page::Received, "Uhrazeno", 0), "1210,40");
    // Queued only now, when the first script has been used: this opening expects a different
    // proposal and enters the duty by hand.
    onLine([&](u17vuzap2& form) {
      EXPECT_EQ(form.amountField()->text(), "0,00");  // the CZK proposal leaves the duty out
      type(form.amountField(), "100");
      form.saveButton()->click();
    });
    clickCell(screen, Page::Received, "Zbývá", 0);
    // 1210.40 and 100.00 make up the whole 1310.40, so only the credit note remains.
    EXPECT_EQ(rows(screen, Page::Received), 1);  // paid in full: gone at once
  });
  EXPECT_EQ(firm.stored("dofa", 1, "datzapl").date(), Date::ymd(2024, 3, 10));
  EXPECT_EQ(firm.journal().size(), 2u);
}

TEST_F(StatementScreen, StornoAfterTheAccountCheckLeavesJournalAndInvoice) {
  firm.addInvoice("odfa", {.number = 3});
  // Must be queued before the line form's steps run: the account check opens from within
  // editingFinished(), while type() is still on its way.
  host.script("u2konuce", [](formular& f) {
    auto& d = static_cast<journal::ui::u2konuce&>(f);
    d.accountField()->setText("311.00");
    d.accountField()->setModified(true);
    emit d.accountField()->editingFinished();
    d.backButton()->click();
  });
  onLine([&](u17vuzap2& form) {
    type(form.creditField(), "999");
    // type() returns only after the check has been closed, so the field already holds the account
    // entered there in place of "999".
    EXPECT_EQ(form.creditField()->text(), "311.00");
    form.cancelButton()->click();
  });
  run([&](u17vypuc& screen) {
    screen.showPage(Page::Issued);
    screen.buttonNamed("cmdPlatbaV")->click();
    // Nothing written: nothing to allocate.
    screen.buttonNamed("cmdRozuctovatV")->click();
  });
  // Exactly one check: "Storno" must not validate the accounts a second time.
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u2konuce")), 1);
  EXPECT_TRUE(firm.journal().empty());
  // An empty journal alone would not be enough. The line waits as an unsaved change while the form
  // is open, and cancelling has to withdraw that too, or a later commit could still write it.
  EXPECT_FALSE(firm.table("denik").hasChanges());
  EXPECT_EQ(firm.stored("odfa", 1, "jizuhr").number(), Decimal());
  EXPECT_EQ(std::count(firm.dialogs.statuses.begin(), firm.dialogs.statuses.end(), kNoInvoice), 1);
}

TEST_F(StatementScreen, TheLineFormFitsANotebookScreenAndShowsTheWholeText) {
  firm.addInvoice("dofa", {.number = 244, .subject = "Advokátní kancelář Konečný"});
  onLine([&](u17vuzap2& form) {
    // The widths below are read from the placed fields, so the layout is made to settle first.
    form.layout()->activate();
    EXPECT_LE(form.sizeHint().width(), 1366);
    // The text of a line holds thirty characters; they are seen whole.
    for (obr::ui::get* f : {form.textField(), form.proposalField("popis")})
      EXPECT_GE(f->width(), f->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('0'))));
    // The measure above uses the digit 0. The real text has letters of other widths, so it is
    // measured in the field's own font too.
    EXPECT_GE(form.textField()->width(), form.textField()->fontMetrics().horizontalAdvance(form.textField()->text()));
    form.cancelButton()->click();
  });
  run([&](u17vypuc& screen) { screen.buttonNamed("cmdPlatbaP")->click(); });
}

TEST_F(StatementScreen, AFailedSaveKeepsTheFormOpen) {
  firm.addInvoice("dofa", {.number = 1});
  // A second workspace opens the same file and locks the invoice, as another user would. The short
  // timeout below makes the save give up after 30 ms instead of holding up the test.
  db::Workspace other;
  db::Table& theirs = other.open(firm.table("dofa").fileName(), "dofa");
  theirs.goTop();
  ASSERT_TRUE(theirs.lockRecord());
  firm.table("dofa").setLockTimeout(std::chrono::milliseconds(30));
  // One message for one refused save; the second save, after the unlock, must go through without
  // any.
  firm.dialogs.expect(kInvoiceBusy, Icon::Information, {kOk}, kOk);
  onLine([&](u17vuzap2& form) {
    form.saveButton()->click();
    EXPECT_FALSE(form.released());
    // The default proposal of 1210.00 is still in the form, so the user can save again without
    // entering anything.
    EXPECT_EQ(form.amountField()->text(), "1210,00");
    theirs.unlockRecord();
    form.saveButton()->click();
    EXPECT_TRUE(form.released());
  });
  run([&](u17vypuc& screen) { screen.buttonNamed("cmdPlatbaP")->click(); });
  // One row after two attempts: the refused save must not leave its journal row behind.
  EXPECT_EQ(firm.journal().size(), 1u);
  EXPECT_EQ(firm.stored("dofa", 1, "datzapl").date(), Date::ymd(2024, 3, 10));
}

TEST_F(StatementScreen, AllocationJournalAndOtherPayments) {
  firm.addInvoice("odfa", {.number = 4, .subject = "Prodej"});
  // The first row carries the link of invoice 4 and does not touch the bank account; the second is
  // on 221.10 and belongs to no invoice. So the invoice's journal will show the first with the
  // payment line, and the other page starts with the second only.
  firm.add("denik", {{{"vazkli", "K14"}, {"md", "311.00"}, {"dal", "602.00"}, {"castka", money(121000)},
                      {"datum", Date::ymd(2024, 2, 1)}, {"popis", "Prodej"}},
                     {{"md", "221.10"}, {"dal", "602.00"}, {"castka", money(500)}, {"datum", Date::ymd(2024, 1, 5)},
                      {"popis", "Úrok"}}});
  onLine([&](u17vuzap2& form) {
    EXPECT_EQ(form.proposalField("dal")->text(), "311.00");
    form.saveButton()->click();
  });
  std::string allocated;
  host.script("u2depr", [&](formular& f) {
    // Read while the dialog is open, because what matters is the journal row current at that
    // moment: the statement line just saved. The text is compared later, outside the handler, with
    // its padding trimmed.
    allocated = firm.table("denik").text("popis");
    static_cast<journal::ui::u2depr&>(f).cancelButton()->click();
  });
  host.script("u2vyde1", [&](formular& f) {
    // The invoice's rows: its posting and the statement line.
    EXPECT_EQ(firm.table("denik").countVisible(), 2u);
    f.release();
  });
  run([&](u17vypuc& screen) {
    // The other page lists the bank rows only.
    screen.showPage(Page::Other);
    EXPECT_EQ(rows(screen, Page::Other), 1);
    screen.showPage(Page::Issued);
    screen.buttonNamed("cmdPlatbaV")->click();
    EXPECT_EQ(rows(screen, Page::Issued), 0);
    // The invoice has already left the list, yet the allocation still finds the payment line
    // written just before.
    screen.buttonNamed("cmdRozuctovatV")->click();
    EXPECT_EQ(text::trim(allocated), "FO4-Prodej");
    // The journal of a paid invoice is not on the list any more; an empty list says so.
    screen.buttonNamed("cmdDenikV")->click();
    // The list's filter hides the paid invoice, so it is removed and the invoice made current
    // before its journal is asked for directly.
    firm.table("odfa").clearFilter();
    firm.table("odfa").goTop();
    screen.showJournal(Page::Issued);
    // The journal view narrows the shared "denik" table to the invoice's rows. Order and filter
    // must be put back afterwards, or the other page would count the wrong rows.
    EXPECT_EQ(firm.table("denik").order(), "DATUM");
    EXPECT_FALSE(firm.table("denik").filter());
    screen.showPage(Page::Other);
    EXPECT_EQ(rows(screen, Page::Other), 2);  // the statement line is on the bank account
    // Another payment: a text taken over from the journal pays no invoice.
    s.values().set("textucel", 1);
    onLine([&](u17vuzap2& form) {
      EXPECT_EQ(form.line().purpose, Purpose::Other);
      type(form.amountField(), "50");
      type(form.creditField(), "602.00");
      form.saveButton()->click();
    });
    screen.buttonNamed("cmdPlatbaO")->click();
    // The debit side was left on the proposed bank account, so the new line belongs to this page
    // too: two rows become three.
    EXPECT_EQ(rows(screen, Page::Other), 3);
  });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u2vyde1")), 1);
  // Still the first payment's 1210.00; the 50.00 was not added to the invoice.
  EXPECT_EQ(firm.stored("odfa", 1, "jizuhr").number(), money(121000));
  EXPECT_EQ(std::count(firm.dialogs.statuses.begin(), firm.dialogs.statuses.end(), kNoInvoice), 1);
}

}  // namespace

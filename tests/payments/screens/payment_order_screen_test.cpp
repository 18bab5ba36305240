// The payment order screen and its dialogs (template entry, account choice,
// archive), driven as a user drives them.
#include "payments/screens/payment_order_screen.h"

#include <gtest/gtest.h>

#include <QHeaderView>

#include "payments/order_items.h"
#include "payments/payment_order.h"
#include "payments/screens/payables_screen.h"
#include "payments/screens/payment_screens.h"
#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::payments;
using namespace obr::payments::ui;
using obr::ui::formular;

namespace {

// Fixture with the tables the order screen works on: accounts, one invoice, two templates and two
// archived batches. The order itself starts empty, and a test adds the rows it needs.
class OrderScreen : public test::PaymentScreenTest {
 protected:
  OrderScreen() {
    // The third account has another ico than the firm, so lists restricted to the firm must show
    // two of the three.
    firm.add("bucty", {{{"ubucet", "19-123456789/0100"}, {"ubanka", "Komerční banka"}, {"uvpucet", "190123456789"},
                        {"uvpbank", "0100"}, {"ico", test::kFirmIco}},
                       {{"ubucet", "2000145399/0800"}, {"ubanka", "Česká spořitelna"}, {"ico", test::kFirmIco}},
                       {{"ubucet", "555/0300"}, {"ubanka", "Cizí"}, {"ico", "87654321"}}});
    firm.add("dofa", {{{"porci", 7}, {"predmet", "Nákup"}, {"castka", 100}, {"doduc", "123456/0300"}}});
    firm.add("hrtipu", {{{"nazev", "Nájem"}, {"castka", 5000}, {"doduc", "1000-2000145399/0800"}, {"vars", "11"}},
                        {{"nazev", "Telefon"}, {"castka", 300}, {"doduc", "2000145399/0800"}, {"vars", "33"}}});
    // Two batches told apart by bank and number. They are stored against the order of their keys,
    // so a list starting with 0100 shows that it was sorted.
    firm.add("vprikarc", {{{"pivlbank", "0800"}, {"pcislo", 7}, {"nazev", "archivní"}, {"castka", 2}},
                          {{"pivlbank", "0100"}, {"pcislo", 3}, {"nazev", "jiná dávka"}, {"castka", 4}}});
    firm.table("vprikaz");
  }

  // Asks for the table on each call instead of keeping a reference, because the tests close tables
  // and open them again.
  db::Table& order() { return firm.table("vprikaz"); }
  db::Table& templates() { return firm.table("hrtipu"); }

  // Opens the screen; `steps` is what the user does on it before "Návrat".
  void run(const std::function<void(prikuhr&)>& steps) {
    // The steps run inside host.open(), so `steps` may be captured by reference. After the closing
    // click the host must have no script waiting and no dialog left open.
    host.script("prikuhr", [&](formular& f) {
      auto& screen = static_cast<prikuhr&>(f);
      steps(screen);
      screen.buttonNamed("cmdNavrat")->click();
    });
    prikuhr screen(s, host, links);
    host.open(screen);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_TRUE(host.leftOpen.empty());
  }
  // The account choice, ended by `button` on the row `row` of the list.
  void chooseAccount(int row, const char* button) {
    // Queues the choice for later, hence the capture by value. For `button` just the pointer is
    // copied, so pass a string literal.
    host.script("eizappu6", [row, button](formular& f) {
      auto& d = static_cast<eizappu6&>(f);
      EXPECT_EQ(d.accounts()->count(), 2);  // the firm's own accounts only
      d.accounts()->setCurrentIndex(row);
      // Qt sends activated() for a choice by the user only, so after setting the index the signal
      // is sent by hand.
      emit d.accounts()->activated(row);
      f.findChild<QPushButton*>(button)->click();
    });
  }
  // The template entry, its fields typed over and confirmed.
  void enterTemplate(std::map<const char*, QString> typed) {
    // An empty map means OK with nothing typed. The keys are pointers, so the map sorts them by
    // address and the fields are filled in no fixed order; a test must not depend on one.
    host.script("eizappu5", [this, typed](formular& f) {
      auto& d = static_cast<eizappu5&>(f);
      for (const auto& [value, text] : typed) type(d, d.field(value), text);
      d.okButton()->click();
    });
  }
  // Columns go by number here: 1 is the name, 2 the amount, 3 the account and 4 the variable
  // symbol. The row is made current first, since the signal alone does not move it.
  static void clickTemplateCell(prikuhr& screen, int row, int column) {
    const QModelIndex i = screen.templates()->model()->index(row, column);
    screen.templates()->setCurrentIndex(i);
    emit screen.templates()->clicked(i);
  }
  // Closes the table first, so that the count comes from the file and not from an open work area
  // with its filter. A reference to that table taken earlier must not be used afterwards; call
  // order() or templates() again.
  std::size_t rowsOnDisk(const std::string& alias) {
    s.data().close(alias);
    return firm.rows(alias);
  }

  obr::ui::ScreenLinks links;
};

TEST_F(OrderScreen, OpensOnTheOrderWithItsTotalsAndSwitchesPages) {
  // The second row has a zero amount: it adds nothing to the total of 1 500,00 but still counts,
  // so the count is 2.
  firm.add("vprikaz", {{{"nazev", "a"}, {"castka", 1500}, {"pivlbank", "0100"}}, {{"nazev", "b"}, {"castka", 0}}});
  run([&](prikuhr& screen) {
    EXPECT_EQ(screen.windowTitle(), "Příkaz k úhradě = Pokusná firma s.r.o.  24");
    EXPECT_EQ(screen.pages()->currentIndex(), 1);
    EXPECT_EQ(screen.total()->text(), "1 500,00");
    EXPECT_EQ(screen.count()->text(), "2");
    EXPECT_EQ(screen.order()->model()->headerData(0, Qt::Horizontal).toString(), "banka");
    EXPECT_EQ(screen.order()->model()->headerData(10, Qt::Horizontal).toString(), "Číslo faktury");
    EXPECT_EQ(screen.findChild<QLabel*>("lblNavod")->text(),
              "Pro výběr do příkazu zatrhněte příkaz a nakonec stiskněte \"Zatržené do příkazu\"");
    screen.pages()->setCurrentIndex(0);
    // The value qaktivp is one higher than the page index: index 0 gives 1, index 1 gives 2. The
    // value 3 has no page here; activate() turns it into the order page and sets 2.
    EXPECT_EQ(s.values().number("qaktivp"), Decimal(1));
    // A dialog that leaves 3 brings the order back.
    s.values().set("qaktivp", 3);
    screen.activate();
    EXPECT_EQ(screen.pages()->currentIndex(), 1);
    EXPECT_EQ(s.values().number("qaktivp"), Decimal(2));
    // No print and no send yet.
    for (const char* b : {"cmdTisk", "cmdTiskEur", "cmdTiskDat", "cmdPrevod", "cmdTiskS"}) {
      // The links of the fixture are empty, so there is no screen to hand the order to. The name
      // is streamed in to show which button failed.
      EXPECT_FALSE(screen.buttonNamed(b)->isEnabled()) << b;
      EXPECT_EQ(screen.buttonNamed(b)->toolTip(), kNotReady) << b;
    }
  });
  // The firm's accounts were opened afresh, restricted to the firm.
  EXPECT_EQ(firm.table("bucty").countVisible(), 2u);
}

// Leaving the account choice by cmdKonec does not call off the move: the ticked template still
// enters the order, with the account chosen in the list.
TEST_F(OrderScreen, TicksGoIntoTheOrderFromTheAccountChosenOrLeftByKonec) {
  chooseAccount(1, "cmdKonec");
  run([&](prikuhr& screen) {
    screen.showPage(1);
    clickTemplateCell(screen, 0, 1);  // name: ticks
    clickTemplateCell(screen, 1, 3);  // account: ticks
    // The second click on the row takes its tick away again, so just "Nájem" with 5000 goes into
    // the order.
    clickTemplateCell(screen, 1, 2);  // amount: unticks again
    screen.buttonNamed("cmdDoPrikazu")->click();
    EXPECT_EQ(screen.pages()->currentIndex(), 1);
    EXPECT_EQ(screen.total()->text(), "5 000,00");
  });
  ASSERT_EQ(rowsOnDisk("vprikaz"), 1u);
  order().goTop();
  EXPECT_EQ(text::trimRight(order().text("pbucet")), "2000145399/0800");
  // The account number is 15 characters long; the comparison is limited to it because more may
  // follow in the stored value.
  EXPECT_EQ(s.values().text("qbucty").substr(0, 15), "2000145399/0800");
  // The ticks are cleared once the templates are in the order; otherwise the next move would add
  // the same payments again.
  for (bool ok = templates().goTop(); ok; ok = templates().skip(1)) EXPECT_FALSE(templates().logical("vyber"));

  // Nothing ticked: the choice is still offered, "OK" this time, and nothing changes.
  chooseAccount(0, "cmdOK");
  run([&](prikuhr& screen) { screen.buttonNamed("cmdDoPrikazu")->click(); });
  EXPECT_EQ(rowsOnDisk("vprikaz"), 1u);
  // The list of opened dialogs runs on over both screens of this test, hence two.
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), "eizappu6"), 2);
}

TEST_F(OrderScreen, AVariableSymbolCellAndTheSpecificHeadingOpenTheItemDialog) {
  // Both scripts leave the dialog by release(), without saving. The first also checks that the
  // dialog was filled from the clicked row, the second template.
  host.script("einacpu1", [](formular& f) {
    EXPECT_EQ(f.session().values().text("qnazev").substr(0, 7), "Telefon");
    f.release();
  });
  host.script("einacpu1", [](formular& f) { f.release(); });
  run([&](prikuhr& screen) {
    screen.showPage(1);
    clickTemplateCell(screen, 1, 4);
    emit screen.templates()->horizontalHeader()->sectionClicked(6);
    // Only two scripts are queued, so a third dialog would have none, and the count at the end
    // would not be 2.
    emit screen.templates()->horizontalHeader()->sectionClicked(5);  // another heading does nothing
  });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), "einacpu1"), 2);
}

TEST_F(OrderScreen, TemplatesAreAddedCorrectedAndDeletedAfterAQuestion) {
  enterTemplate({{"nazev", "Voda"}, {"doduc", "123456/0300"}, {"castka", "250,50"}, {"vars", "44"}});
  // Correcting without a change still clears the tick.
  enterTemplate({});
  // The name stands in the question at its full field width, padded to 30 characters, so the
  // expected text has to be padded too.
  const std::string question = "Opravdu zrušit příkaz:" + text::padRight("Nájem", 30) + " ?";
  // The last argument is the answer given. The first question gets No and the template stays, the
  // second gets Yes and it is deleted; without the first, a delete that ignores the answer would
  // go unnoticed.
  dialogs.expect(question, Icon::Question, {kYes, kNo, kCancel}, kNo);
  dialogs.expect(question, Icon::Question, {kYes, kNo, kCancel}, kYes);
  run([&](prikuhr& screen) {
    screen.showPage(1);
    screen.buttonNamed("cmdPridej")->click();
    templates().goTop();
    templates().set("vyber", true);
    screen.buttonNamed("cmdOprav")->click();
    // Each button works on the current template, so the test goes back to the top before every
    // click to be sure of meeting "Nájem".
    templates().goTop();
    screen.buttonNamed("cmdZrusS")->click();
    templates().goTop();
    screen.buttonNamed("cmdZrusS")->click();
  });
  // Reopened to see what was stored: "Nájem" is gone and "Voda" was added at the end.
  s.data().close("hrtipu");
  db::Table& fresh = firm.table("hrtipu");
  ASSERT_EQ(fresh.countVisible(), 2u);
  fresh.goTop();
  EXPECT_EQ(text::trimRight(fresh.text("nazev")), "Telefon");
  fresh.skip(1);
  EXPECT_EQ(text::trimRight(fresh.text("nazev")), "Voda");
  // Typed with a decimal comma as "250,50", stored as the number 250.5.
  EXPECT_EQ(fresh.number("castka"), *Decimal::parse("250.5"));
  EXPECT_EQ(text::trimRight(fresh.text("doduc")), "123456/0300");
  EXPECT_FALSE(fresh.logical("vyber"));
}

TEST_F(OrderScreen, CorrectingOrDeletingWithoutATemplateSaysSo) {
  dialogs.expect(kNoItem, Icon::Information, {kOk}, kOk);
  dialogs.expect(kNoItem, Icon::Information, {kOk}, kOk);
  run([&](prikuhr& screen) {
    screen.showPage(1);
    templates().goBottom();
    // One step past the last record leaves the table without a current template, which is the
    // state both buttons must answer with kNoItem.
    templates().skip(1);
    screen.buttonNamed("cmdOprav")->click();
    screen.buttonNamed("cmdZrusS")->click();
  });
  EXPECT_EQ(rowsOnDisk("hrtipu"), 2u);
}

TEST_F(OrderScreen, DeletingAnInvoiceRowGivesTheInvoiceBackToThePayables) {
  firm.table("dofa").goTop();
  // Puts the invoice into the order by the functions themselves, without the payables screen. The
  // order then holds its 100 and the 7 added below, 107,00 in all.
  eiprespu(s);
  ASSERT_EQ(eipresp1(s), TakeOutcome::Written);
  firm.add("vprikaz", {{{"nazev", "druhý"}, {"castka", 7}}});
  run([&](prikuhr& screen) {
    EXPECT_EQ(screen.total()->text(), "107,00");
    order().goTop();
    screen.buttonNamed("cmdZrus")->click();  // no question
    EXPECT_EQ(screen.total()->text(), "7,00");
    EXPECT_EQ(screen.count()->text(), "1");
  });
  s.data().close("dofa");
  // Deleting the row also takes the pu mark off the invoice. The table was closed before, so the
  // mark is read from what was saved.
  EXPECT_FALSE(firm.table("dofa").logical("pu"));
  EXPECT_EQ(rowsOnDisk("vprikaz"), 1u);
}

TEST_F(OrderScreen, TheHandingOnButtonsOpenTheirScreensAndTheFilterIsRemovedAfterTheSend) {
  firm.add("vprikaz", {{{"nazev", "a"}, {"castka", 10}}, {{"nazev", "b"}, {"castka", 20}}});
  std::vector<Decimal> started;
  links.add(kSendToBank, [](Session& s, obr::ui::ScreenHost&) {
    // Stands for a send that leaves a filter hiding every row. The total of 10 + 20 = 30,00 after
    // the return shows that the screen removed it.
    s.data().get("vprikaz").setFilter([](const db::Row&) { return false; });
    s.values().set("qaktivp", 3);
    return int(QDialog::Accepted);
  });
  links.add(kPrintInEuro, [&started](Session& s, obr::ui::ScreenHost&) {
    started.push_back(s.values().number("qstrstart"));
    return int(QDialog::Accepted);
  });
  run([&](prikuhr& screen) {
    // A start position left from an earlier print. The link must see 1, so the screen sets the
    // value back before it hands on the order.
    s.values().set("qstrstart", 5);
    screen.buttonNamed("cmdTiskEur")->click();
    screen.buttonNamed("cmdPrevod")->click();
    EXPECT_EQ(screen.total()->text(), "30,00");
    EXPECT_EQ(screen.pages()->currentIndex(), 1);
    // No link was added for this button, so it stays disabled although the other two work.
    EXPECT_FALSE(screen.buttonNamed("cmdTisk")->isEnabled());
  });
  EXPECT_EQ(started, std::vector<Decimal>{Decimal(1)});
}

// The order already holds an invoice when a template is ticked and printed. The print must see the
// template alone, and the invoice must be neither printed nor lost.
TEST_F(OrderScreen, TheTemplatesPrintHandsOnTheTickedTemplatesAlone) {
  firm.table("dofa").goTop();
  eiprespu(s);
  ASSERT_EQ(eipresp1(s), TakeOutcome::Written);
  templates().goTop();
  templates().set("vyber", true);
  ASSERT_TRUE(templates().commit().ok);
  std::vector<std::string> handed;
  links.add(kPrintOneAccount, [&handed](Session& s, obr::ui::ScreenHost&) {
    db::Table& o = s.data().get("vprikaz");
    // Walks the table as the print would, through the filter in force, so `handed` holds exactly
    // the rows offered to it.
    for (bool ok = o.goTop(); ok; ok = o.skip(1)) handed.push_back(std::string(text::trimRight(o.text("nazev"))));
    return int(QDialog::Accepted);
  });
  chooseAccount(0, "cmdOK");
  run([&](prikuhr& screen) {
    screen.showPage(1);
    screen.buttonNamed("cmdTiskS")->click();
    // Both rows are visible again after the print: the invoice and the template that was added.
    // The invoice keeps its pu mark, since its row never left the order.
    EXPECT_EQ(screen.count()->text(), "2");
  });
  EXPECT_EQ(handed, std::vector<std::string>{"Nájem"});
  EXPECT_EQ(rowsOnDisk("vprikaz"), 2u);
  s.data().close("dofa");
  EXPECT_TRUE(firm.table("dofa").logical("pu"));
}

TEST_F(OrderScreen, TheArchiveShowsABatchAndReturnsIt) {
  firm.add("vprikaz", {{{"nazev", "dřívější"}, {"castka", 1}, {"pcislo", 2}}});
  // The archive is opened twice. The first time the batch is just looked at through eizappu3d,
  // which needs its own script; the second time it is returned to the order.
  host.script("eizappu3", [](formular& f) {
    auto& d = static_cast<eizappu3&>(f);
    EXPECT_EQ(d.batches()->count(), 2);
    EXPECT_EQ(d.chosen(), "0100 000003");  // the lowest key first
    d.batches()->setCurrentIndex(1);
    emit d.batches()->activated(1);
    // The key is the bank and the batch number filled up with zeros to six digits: "0800" and 7
    // give "0800 000007".
    EXPECT_EQ(d.chosen(), "0800 000007");
    d.buttonNamed("cmdDetail")->click();
  });
  host.script("eizappu3d", [](formular& f) {
    auto& v = static_cast<eizappu3d&>(f);
    EXPECT_EQ(v.rows()->model()->rowCount(), 1);
    EXPECT_EQ(v.rows()->model()->columnCount(), 28);
    f.findChild<QPushButton*>("cmdNavrat")->click();
  });
  host.script("eizappu3", [](formular& f) {
    auto& d = static_cast<eizappu3&>(f);
    d.batches()->setCurrentIndex(1);
    emit d.batches()->activated(1);
    d.buttonNamed("cmdVraceni")->click();
  });
  run([&](prikuhr& screen) {
    screen.buttonNamed("cmdArchiv")->click();
    EXPECT_EQ(firm.table("vprikarc").countVisible(), 2u);  // the restriction is gone
    EXPECT_FALSE(s.data().isOpen("soubor6"));
    screen.buttonNamed("cmdArchiv")->click();
    // The returned batch of 2 joins the payment of 1 that was already there.
    EXPECT_EQ(screen.total()->text(), "3,00");
  });
  ASSERT_EQ(rowsOnDisk("vprikaz"), 2u);
  // Returning a batch sets the batch number to zero on the whole order, including the earlier row
  // that had 2.
  for (bool ok = order().goTop(); ok; ok = order().skip(1)) EXPECT_EQ(order().number("pcislo"), Decimal(0));
}

// Reads the written workbook back: headings in row 1, the payment in row 2, the name in column B.
// The work table hpuxls must be closed afterwards.
TEST_F(OrderScreen, TheExportWritesTheOrderWithItsHeadings) {
  firm.add("vprikaz", {{{"porci", 7}, {"nazev", "Nákup"}, {"castka", 100}}});
  const std::filesystem::path book = firm.dir.path() / "export.xlsx";
  // The answer for the file dialog has to be waiting before the export button is clicked.
  dialogs.fileAnswers.push_back(book.string());
  run([&](prikuhr& screen) { screen.findChild<QPushButton*>("cmdExport")->click(); });
  const std::string read = test::readXlsx(book, firm.dir.path());
  EXPECT_NE(read.find("B1 text \"NÁZEV_PLATBY\""), std::string::npos) << read;
  EXPECT_NE(read.find("B2 text \"Nákup\""), std::string::npos) << read;
  EXPECT_FALSE(s.data().isOpen("hpuxls"));
}

TEST_F(OrderScreen, TheRowsPerGroupTakeOneToNinetyNine) {
  // One message is expected, for the 0; a value in the range passes without one.
  dialogs.expect("Počet řádků pro tisk musí být 1 až 99.", Icon::Information, {kOk}, kOk);
  run([&](prikuhr& screen) {
    EXPECT_EQ(screen.rowsPerGroup()->text(), "30");
    type(screen, screen.rowsPerGroup(), "0");
    // Text set from code does not end the editing, so the signal that starts the check is sent by
    // hand. The refused 0 leaves qmaxprik at 30, the 45 replaces it.
    emit screen.rowsPerGroup()->editingFinished();
    EXPECT_EQ(s.values().number("qmaxprik"), Decimal(30));
    type(screen, screen.rowsPerGroup(), "45");
    emit screen.rowsPerGroup()->editingFinished();
    EXPECT_EQ(s.values().number("qmaxprik"), Decimal(45));
  });
}

// With QPRU2 at 1 all buttons that change, print or send are disabled; with 2 just the two deletes
// are. Both cases run on the same tables, so the first must leave them as they were.
TEST_F(OrderScreen, WhoMayOnlyViewChangesNothing) {
  struct Case {
    int right;
    std::vector<const char*> disabled;
    std::vector<const char*> enabled;
  };
  // Without these two links cmdTisk and cmdPrevod would be disabled in any case, and the test
  // would say nothing about the right.
  links.add(kPrintOneAccount, [](Session&, obr::ui::ScreenHost&) { return int(QDialog::Accepted); });
  links.add(kSendToBank, [](Session&, obr::ui::ScreenHost&) { return int(QDialog::Accepted); });
  const Case cases[] = {
      {1, {"cmdPridej", "cmdOprav", "cmdZrusS", "cmdDoPrikazu", "cmdTiskS", "cmdZrus", "cmdTisk", "cmdPrevod"},
       {"cmdArchiv", "cmdNavrat"}},
      {2, {"cmdZrusS", "cmdZrus"}, {"cmdPridej", "cmdOprav", "cmdDoPrikazu", "cmdTiskS", "cmdTisk", "cmdPrevod"}},
  };
  firm.add("vprikaz", {{{"nazev", "a"}, {"castka", 10}}});
  templates().goTop();
  // A ticked template gives cmdDoPrikazu and cmdTiskS something to do, so an unchanged table shows
  // that they really did nothing.
  templates().set("vyber", true);
  ASSERT_TRUE(templates().commit().ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    s.values().set("QPRU2", c.right);
    // Queued for the first case only, because just there the archive is opened; run() would
    // otherwise find a script left waiting.
    if (c.right == 1)
      host.script("eizappu3", [](formular& f) {
        EXPECT_FALSE(static_cast<eizappu3&>(f).buttonNamed("cmdVraceni")->isEnabled());
        // Qt ignores click() on a disabled button, so the dialog must still be open and is then
        // left by cmdNavrat.
        static_cast<eizappu3&>(f).buttonNamed("cmdVraceni")->click();
        EXPECT_FALSE(f.released());
        f.findChild<QPushButton*>("cmdNavrat")->click();
      });
    run([&](prikuhr& screen) {
      for (const char* b : c.disabled) EXPECT_FALSE(screen.buttonNamed(b)->isEnabled()) << b;
      for (const char* b : c.enabled) EXPECT_TRUE(screen.buttonNamed(b)->isEnabled()) << b;
      screen.showPage(1);
      if (c.right == 1) clickTemplateCell(screen, 1, 1);  // the tick stays as it was
      // Clicks each disabled button as well, so that the row counts below prove that none of them
      // acts.
      for (const char* b : c.disabled) screen.buttonNamed(b)->click();
      screen.showPage(2);
      order().goTop();
      if (c.right == 1) screen.buttonNamed("cmdArchiv")->click();
    });
    EXPECT_EQ(rowsOnDisk("vprikaz"), 1u);
    EXPECT_EQ(rowsOnDisk("hrtipu"), 2u);
    templates().goTop();
    // The first template keeps the tick set before the loop, and the second has none in spite of
    // the click on it under right 1.
    EXPECT_TRUE(templates().logical("vyber"));
    templates().skip(1);
    EXPECT_FALSE(templates().logical("vyber"));
  }
}

}  // namespace

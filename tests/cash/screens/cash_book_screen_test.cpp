// The CZK cash book and its conditions dialog driven as a user drives them,
// offscreen: the balance as the list narrows, the voucher print read back
// by pdftotext, adding through an entry form, the cashier edition's
// refusals, the buttons of missing screens, and the prints with their
// work tables.
#include "cash/screens/cash_book_screen.h"

#include <gtest/gtest.h>

#include "cash/cash_book.h"
#include "cash/registers.h"
#include "cash/screens/cash_conditions_screen.h"
#include "cash/screens/cash_screens.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::cash;
using namespace obr::cash::ui;
using obr::ui::formular;

namespace {

// Takes hundredths so that amounts stay exact: money(12100) is 121.00 and money(-5000) is -50.00.
Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The tests queue scripts for the dialogs they expect, then open the book through run, whose own
// script clicks the buttons that bring those dialogs up. The session, its shared values and the
// firm's tables are common to the screens and the test, so results can be read from them after the
// book has closed.
class CashBookScreen : public test::CashScreens {
 protected:
  // Register P1 opens with 1000.00 and holds a receipt of 121.00 and an expense of -50.00, which
  // makes the balance 1071.00. The 999.00 in P2 would show up in that balance if the narrowing to
  // the register failed.
  CashBookScreen() {
    firm.addRegister("P1", "Hlavní", Decimal(1000));
    firm.addLines({{.kind = "P", .number = "1", .total = money(12100), .item = "Tržba"},
                   {.kind = "V", .number = "1", .total = money(-5000), .item = "Papír", .md = "501.00", .dal = "211.00"},
                   {.reg = "P2", .kind = "P", .number = "1", .total = money(99900), .item = "Jinde"}});
    openRegister(s, firm.table("bpokl"), poklad(), firm.table("poktex"));
    resetConditions(s.values(), s.today());
  }
  db::Table& poklad() { return firm.table("poklad"); }

  // Opens the book, lets drive work it and leaves by cmdKonec unless drive has already closed it.
  // Afterwards no form may have opened without a script and no queued script may be left over, so
  // a dialog that failed to appear fails the test too.
  void run(const std::function<void(u2pokl&)>& drive, CashLinks links = {}) {
    u2pokl screen(s, host, std::move(links));
    // The script has to be queued before the screen opens, because open returns once the screen
    // has been released. That is also why drive can be captured by reference here.
    host.script("u2pokl", [&](formular& f) {
      drive(static_cast<u2pokl&>(f));
      if (!f.released()) static_cast<u2pokl&>(f).buttonNamed("cmdKonec")->click();
    });
    host.open(screen);
    EXPECT_TRUE(screen.released());
    // The streamed text is evaluated on failure, so front is not called on an empty list.
    EXPECT_TRUE(host.unscripted.empty()) << host.unscripted.front().toStdString();
    EXPECT_EQ(host.waiting(), 0u);
  }
  // The conditions dialog, driven once.
  void conditions(const std::function<void(u2pdmpok&)>& drive) {
    // drive is captured by value, since this function returns before the dialog opens.
    host.script("u2pdmpok", [drive](formular& f) {
      auto& d = static_cast<u2pdmpok&>(f);
      drive(d);
      if (!d.released()) d.buttonNamed("cmdNavrat")->click();
    });
  }
  // The print dialog: writes the PDF `name` into the firm folder, or just checks and leaves.
  void printDialog(const std::string& report, std::function<void(db::Table&)> check, const std::string& pdf = {}) {
    // Like the conditions script, this one runs after the function has returned, so its arguments
    // are copied. The report name and the selected table are checked while the dialog is open,
    // before the caller can erase the work table.
    host.script("frmTiskset", [this, report, check, pdf](formular& f) {
      EXPECT_EQ(s.values().text("qnazreport"), report);
      ASSERT_NE(s.data().selected(), nullptr);
      if (check) check(*s.data().selected());
      auto& d = static_cast<obr::ui::tiskset&>(f);
      if (pdf.empty()) {
        d.backButton()->click();
        return;
      }
      // The folder is set before the print button is clicked, so that the PDF lands in the firm's
      // temporary folder.
      s.values().set("QPDFPATH", firm.dir.path().string());
      d.toPdf()->setChecked(true);
      d.pdfName()->setText(QString::fromStdString(pdf));
      d.printButton()->click();
    });
  }
  static std::string balanceShown(u2pokl& b) { return b.balanceField()->text().toStdString(); }
};

TEST_F(CashBookScreen, TheBalanceFollowsTheRowsShown) {
  run([&](u2pokl& b) {
    EXPECT_EQ(b.openingField()->text(), "1 000,00");
    EXPECT_EQ(balanceShown(b), "1 071,00");
    // The dialog's script is queued before cmdHledat opens it. Option 1 leaves the receipts, so
    // the balance becomes 1000 + 121 = 1121, and showing all rows brings back the -50.
    conditions([](u2pdmpok& d) {
      d.documentKind()->option(1)->click();
      d.buttonNamed("cmdVyber")->click();
    });
    b.buttonNamed("cmdHledat")->click();
    EXPECT_EQ(balanceShown(b), "1 121,00");
    b.buttonNamed("cmdVse")->click();
    EXPECT_EQ(balanceShown(b), "1 071,00");
    EXPECT_EQ(s.values().number("qvybvse"), Decimal(3));
  });
}

TEST_F(CashBookScreen, TheVoucherOfAnExpensePrintsItsPositiveAmountInWords) {
  // An empty string means the font was loaded; otherwise the result is the message shown by the
  // failed assertion.
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  s.values().set("qfirma1", std::string("Pekárna Novák"));
  poklad().goTop();
  poklad().skip(1);  // the expense, stored as -50.00
  // The expense now has the same size as the receipt, 121.00, so the amount alone no longer tells
  // the two vouchers apart. The title looked for in the PDF does.
  poklad().set("celkem", money(-12100));
  ASSERT_TRUE(poklad().commit().ok);
  printDialog(kVoucherReport, [](db::Table& t) { EXPECT_EQ(t.countVisible(), 1u); }, "vydej");
  run([&](u2pokl& b) {
    // The voucher printed is that of the current row, so the expense is located again once the
    // book is open.
    ASSERT_TRUE(poklad().locate([](const db::Row& r) { return text::trim(r.text(r.structure().indexOf("druh"))) == "V"; }));
    b.buttonNamed("cmdTiskDokladu")->click();
  });
  // The stored -121.00 reaches the report with its sign turned, and the words are made from the
  // positive amount.
  EXPECT_EQ(s.values().number("qcelkemc"), Decimal(121));
  EXPECT_EQ(s.values().text("qslov"), "stodvacetjedna/00");
  const std::string text = pdfText((firm.dir.path() / "vydej.pdf").string());
  EXPECT_NE(text.find("121,00"), std::string::npos) << text;
  EXPECT_NE(text.find("stodvacetjedna/00"), std::string::npos) << text;
  EXPECT_NE(text.find("Výdajový pokladní doklad"), std::string::npos) << text;
  EXPECT_TRUE(workFiles().empty());
}

TEST_F(CashBookScreen, AddingNumbersTheVoucherAndALineTheFormDiscardsIsGone) {
  CashLinks links;
  int round = 0;
  // Stands in for the entry form. The book has added and numbered the row before the form opens,
  // and qnavrat set to true asks for another one; the second round leaves it alone, and no third
  // follows.
  links.add(screen::kReceipt, [&](Session& session, obr::ui::ScreenHost&) {
    db::Table& p = session.data().get("poklad");
    EXPECT_EQ(session.data().selected(), &p);
    EXPECT_TRUE(session.values().logical("qpridej"));
    ++round;
    if (round == 1) {  // the form saves a line and asks for the next one
      // The highest receipt number so far is 1, handed over in maxc, so the new line gets 2,
      // padded on the left to six characters.
      EXPECT_EQ(p.text("cislo"), "     2");
      EXPECT_EQ(session.values().number("maxc"), Decimal(1));
      p.set("celkem", Decimal(10));
      p.set("polozka", std::string("Další tržba"));
      EXPECT_TRUE(p.commit().ok);
      session.values().set("qnavrat", true);
    } else {  // the form is left without saving its line
      EXPECT_EQ(p.text("cislo"), "     3");
    }
    return 0;
  });
  links.add(screen::kExpense, [](Session&, obr::ui::ScreenHost&) { return 0; });
  run(
      [&](u2pokl& b) {
        EXPECT_TRUE(b.buttonNamed("cmdPrijem")->isEnabled());
        b.buttonNamed("cmdPrijem")->click();
        // The saved line adds 10.00 to 1071.00. The unsaved one leaves no row behind, as the list
        // of numbers after the run shows.
        EXPECT_EQ(balanceShown(b), "1 081,00");
      },
      links);
  EXPECT_EQ(round, 2);
  EXPECT_EQ(firm.shown("poklad", "cislo"), (std::vector<std::string>{"1", "1", "2"}));
}

TEST_F(CashBookScreen, ButtonsOfScreensStillToComeWaitDisabled) {
  // With no links passed, the buttons that need a linked screen are disabled and say why in their
  // tooltip. Printing a voucher needs no link and stays enabled.
  run([&](u2pokl& b) {
    for (const char* name : {"cmdPrijem", "cmdVydej", "cmdOprava", "cmdExcel"}) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(b.buttonNamed(name)->isEnabled());
      EXPECT_EQ(b.buttonNamed(name)->toolTip(), kNotReady);
    }
    EXPECT_TRUE(b.buttonNamed("cmdTiskDokladu")->isEnabled());
    EXPECT_TRUE(b.buttonNamed("cmdNovyKod")->isHidden());
    EXPECT_TRUE(b.buttonNamed("cmdDoUcetnictvi")->isHidden());
  });
}

TEST_F(CashBookScreen, TheCashierEditionRefusesOtherLoginsAndProtectsTransferredLines) {
  s.values().set("qmain", kCustomerKestap);
  poklad().goTop();
  // The asterisk marks the line as transferred, which is what both refusals below depend on.
  poklad().set("promit", std::string("*"));
  ASSERT_TRUE(poklad().commit().ok);
  CashLinks links;
  int corrections = 0;
  for (const QString& name : {screen::kCashierReceipt, screen::kCashierExpense})
    links.add(name, [&](Session&, obr::ui::ScreenHost&) {
      ++corrections;
      return 0;
    });
  // These two screens are linked so that a missing link cannot be the reason why their buttons are
  // hidden for an ordinary login.
  links.add(screen::kTexts, [](Session&, obr::ui::ScreenHost&) { return 0; });
  links.add(screen::kTransfer, [](Session&, obr::ui::ScreenHost&) { return 0; });
  run(
      [&](u2pokl& b) {
        EXPECT_TRUE(b.buttonNamed("cmdNovyKod")->isHidden());
        EXPECT_TRUE(b.buttonNamed("cmdDoUcetnictvi")->isHidden());
        poklad().goTop();
        b.buttonNamed("cmdZrusit")->click();
        // The buttons act on the current row, so the transferred line is made current again before
        // the second click.
        poklad().goTop();
        b.buttonNamed("cmdOprava")->click();
      },
      links);
  EXPECT_EQ(firm.dialogs.statuses, (std::vector<std::string>{kCannotDelete, kCannotCorrect}));
  // The refused correction must not reach a form at all. The counter is captured by reference and
  // runs on into the second opening, where the single correction brings it to 1.
  EXPECT_EQ(corrections, 0);
  EXPECT_EQ(firm.shown("poklad", "cislo").size(), 2u);

  // The privileged cashier sees the two buttons and corrects the line.
  s.values().set("qloginjm", std::string("KORB"));
  run(
      [&](u2pokl& b) {
        EXPECT_FALSE(b.buttonNamed("cmdNovyKod")->isHidden());
        EXPECT_FALSE(b.buttonNamed("cmdDoUcetnictvi")->isHidden());
        poklad().goTop();
        b.buttonNamed("cmdOprava")->click();
      },
      links);
  EXPECT_EQ(corrections, 1);
}

TEST_F(CashBookScreen, DeletingAsksAndStores) {
  // The answer is arranged before the click, together with the exact text, icon, buttons and title
  // the question must have.
  firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes, obr::ui::kDeleteTitle);
  run([&](u2pokl& b) {
    poklad().goTop();
    b.buttonNamed("cmdZrusit")->click();
    // Without the 121.00 receipt the balance is 1000 - 50 = 950.
    EXPECT_EQ(balanceShown(b), "950,00");
  });
  // A second workspace opens the file afresh, so the count shows what was stored. It has no
  // filter, which is why the line of P2 is counted here.
  db::Workspace other;
  db::Table& onDisk = other.open(poklad().fileName(), "p");
  EXPECT_EQ(onDisk.countVisible(), 2u);  // the expense and the other register's receipt
}

TEST_F(CashBookScreen, EachPrintOfTheConditionsDialogGetsItsDataAndErasesItsWorkTable) {
  // The new line shares number 1 with the existing expense, giving three lines on two vouchers.
  // This is what separates the voucher print, with 2 rows, from the prints with one row per line.
  firm.addLines({{.kind = "V", .number = "1", .total = money(-1000), .item = "Známky", .md = "518.00", .dal = "211.00"}});
  struct Case {
    const char* button;
    std::string report;
    std::size_t rows;  // of the table printed
    bool narrows;      // the book shows the selection afterwards
  };
  const std::vector<Case> cases = {
      {"cmdTiskDokladu", kVouchersReport, 2, false},  // receipt 1 and expense 1 of two entries
      {"cmdTiskSeznamu", kListReport, 3, true},
      {"cmdSoucet", kItemsReport, 3, false},
      {"cmdTiskUcty", kAccountsReport, 3, false},
      {"cmdTiskPolozky", kItemsReport, 3, false},
      {"cmdTiskKumul", kCumulatedReport, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Both scripts are queued before the book opens. The print dialog comes up inside the click on
    // the conditions dialog, so its script has finished by the time released is checked.
    printDialog(c.report, [&](db::Table& t) { EXPECT_EQ(t.countVisible(), c.rows); });
    conditions([&](u2pdmpok& d) {
      d.buttonNamed(QString::fromLatin1(c.button))->click();
      EXPECT_FALSE(d.released());  // a print leaves the dialog open
    });
    run([&](u2pokl& b) { b.buttonNamed("cmdTisk")->click(); });
    // The work table must be gone both from disk and from the open tables, or it would still be
    // there when the next case prints.
    EXPECT_TRUE(workFiles().empty());
    EXPECT_EQ(s.data().find("soubor"), nullptr);
  }
}

TEST_F(CashBookScreen, TheDatePrintsGetTheTotalsBeforeThePeriod) {
  firm.addLines({{.kind = "P", .number = "2", .total = money(3000), .date = Date::ymd(2024, 3, 10), .item = "Březen"}});
  printDialog(kItemsReport, [](db::Table& t) { EXPECT_EQ(t.countVisible(), 1u); });
  conditions([&](u2pdmpok& d) {
    // The period starts after the lines of 1 March, so the new receipt of 10 March is the one row
    // printed.
    type(d.field("txtDatod"), "05.03.2024");
    d.buttonNamed("cmdTiskPolozky")->click();
  });
  run([&](u2pokl& b) { b.buttonNamed("cmdTisk")->click(); });
  EXPECT_EQ(s.values().date("datod"), Date::ymd(2024, 3, 5));
  // The amount before the period is 121.00 - 50.00 = 71.00, without the register's opening
  // 1000.00. Within the period there are 30.00 of receipts and no expenses.
  EXPECT_EQ(s.values().number("qcelkemc"), money(7100));  // the two lines of 1 March
  EXPECT_EQ(s.values().number("qcelkemp"), money(3000));
  EXPECT_EQ(s.values().number("qcelkemv"), Decimal(0));
}

}  // namespace

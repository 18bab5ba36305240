// The earlier profit and loss loop as a user runs it: the date and centre
// dialog, the result screen with its totals, its spreadsheet as another
// program reads it, a Cancel at the missing-account question, and the work
// table gone with the screen.

#include "earlier/outputs/screens/profit_loss_screens.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "earlier/outputs/profit_loss_sheet.h"
#include "outputs/profit_loss_firm.h"
#include "runtime/screens/screen_host.h"
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::earlier::outputs::ui;
using obr::ui::formular;

namespace {

// The scripted host plays the user: a script registered under a screen's name runs when the loop
// opens that screen, so scripts must be in place before open_earlierProfitLoss is called.
class EarlierProfitLossScreens : public ::testing::Test {
 protected:
  EarlierProfitLossScreens() {
    firm.account("311.00", "A");
    firm.account("518.00", "N", "Služby");
    firm.account("602.00", "V", "Tržby za služby");
    firm.add("stredi", {{{"stredisko", "1"}, {"nazev", "Výroba"}}, {{"stredisko", "12"}, {"nazev", "Prodejna"}}});
    SharedValues& v = firm.s.values();
    v.set("qfirma", std::string("Pokusná firma"));
    // The year joins the firm's name in the result window's title, "Pokusná firma 24".
    v.set("qqrok", std::string("24"));
    v.set("anal", true);
    v.set("qoddo", 1);
    v.set("qpraso", std::string(" "));
    v.set("QPRU2", 3);  // the right to write sheets
    // January on purpose: the postings are dated February and March, so they count only if the
    // dates typed in the dialog take effect.
    v.set("datod", Date::ymd(2024, 1, 1));
    v.set("datdo", Date::ymd(2024, 1, 31));
  }
  // The dialog answered with the period of 2024 and the centre typed.
  void answerDialog(const QString& centre) {
    // The centre is captured by value because the script runs later, after this function has
    // returned.
    host.script("u2ivbkpod", [centre](formular& f) {
      auto& d = static_cast<u2ivbkpod&>(f);
      d.fromField()->setText("01.01.2024");
      // setText clears the modified mark and does not emit editingFinished. Both are supplied by
      // hand, so the field behaves as if the user had typed in it and left it.
      d.fromField()->setModified(true);
      emit d.fromField()->editingFinished();
      d.toField()->setText("31.12.2024");
      d.toField()->setModified(true);
      emit d.toField()->editingFinished();
      d.centreList()->lineEdit()->setText(centre);
      emit d.centreList()->lineEdit()->editingFinished();
      // Clicked last, once the dates and the centre have been through their leave handlers.
      d.okButton()->click();
    });
  }
  static QString label(const formular& f, const char* name) {
    auto* l = f.findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<none>");
  }

  // Declared before the host, so it is destroyed after it and the session outlives the screens'
  // host.
  test::ProfitLossFirm firm;
  obr::ui::ScriptedScreenHost host;
};

// Costs and revenues of 500 each cancel out. A result of exactly zero takes the wording for a
// loss, and its amount is shown blank.
TEST_F(EarlierProfitLossScreens, EqualRevenuesAndCostsShowALossOfNothingAndTheSheetHoldsTheRuns) {
  test::requireOpenpyxl(firm.dir.path());
  firm.posting(Decimal(500), "518.00", "311.00", Date::ymd(2024, 2, 10), "12");
  firm.posting(Decimal(500), "311.00", "602.00", Date::ymd(2024, 2, 11), "12");
  // The typed mask "1*" takes centre 12 and leaves centre 3 out; otherwise costs would read 570
  // and the result would not be zero.
  firm.posting(Decimal(70), "518.00", "311.00", Date::ymd(2024, 2, 12), "3");  // another centre
  answerDialog("1*");
  std::filesystem::path sheet;
  std::string workTable;
  firm.dialogs.expect(obr::ui::kSpreadsheetShown, Icon::Information, {kOk}, kOk);
  // Captures by reference, which holds because the script runs inside the open_earlierProfitLoss
  // call below, while these locals are alive.
  host.script("u2vysle1", [&](formular& f) {
    auto& r = static_cast<u2vysle1&>(f);
    EXPECT_EQ(r.windowTitle(), QStringLiteral("Výsledovka  -  Pokusná firma 24"));
    EXPECT_EQ(r.grid()->model()->rowCount(), 5);  // 518.00, 602.00 and the three totals
    EXPECT_EQ(r.resultLabel()->text(), "Celkem  ztráta:");
    EXPECT_EQ(label(r, "lblCelkem"), "");  // 0 shows blank
    EXPECT_EQ(label(r, "lblNakl"), QString::fromStdString(Decimal(500).format(2)));
    // The name has to be noted while the screen is open: qpraso is blank again once it closes, and
    // the test still needs the name to look for the deleted file.
    workTable = firm.s.values().text("qpraso");
    // Replaces the viewer with one that records the path, so no spreadsheet program is started.
    r.setViewer([&](Session&, const std::filesystem::path& file) { sheet = file; });
    r.buttonNamed("cmdExcel")->click();
    r.buttonNamed("cmdKonec")->click();
  });
  EXPECT_EQ(open_earlierProfitLoss(firm.s, host), QDialog::Accepted);
  ASSERT_FALSE(firm.dialogs.notices.empty());
  EXPECT_EQ(firm.dialogs.notices.back(), earlier::outputs::kSheetClosing);
  EXPECT_EQ(firm.s.values().text("qpraso"), " ");
  EXPECT_FALSE(firm.s.data().isOpen("qpraso"));
  EXPECT_FALSE(std::filesystem::exists(firm.dir / workTable));

  ASSERT_FALSE(sheet.empty());
  // Reads the sheet back with openpyxl, independently of the code that wrote it. Account cells are
  // text with format @, so "=6+5" stays a label and does not become a formula.
  const std::string read = test::readXlsx(sheet, firm.dir.path());
  for (const char* line : {"D1 text \"CELKOVÝ HOSPODÁŘSKÝ VÝSLEDEK\"", "B6 text \"518.00\" | @", "A6 text \"1*\"",
                           "B10 text \"=6+5\" | @", "C13 text \"CELKEM NÁKLADY\"", "C14 text \"CELKEM VÝNOSY\"",
                           "C15 text \"CELKEM    \"", "D13 number 500 | #0.00"})
    EXPECT_NE(read.find(line), std::string::npos) << line << "\n" << read;
  // The five table rows fill sheet rows 6 to 10, and the closing totals begin at row 13.
  EXPECT_EQ(read.find("A11 "), std::string::npos) << read;  // the two empty rows after "=6+5"
}

TEST_F(EarlierProfitLossScreens, CancelAtAMissingAccountOpensNoResult) {
  firm.posting(Decimal(5), "999.00", "311.00", Date::ymd(2024, 3, 1));
  answerDialog("");
  firm.dialogs.expect("Účet 999.00     není v účtovém rozvrhu, nebude započítán", Icon::Question, {kOk, kCancel},
                      kCancel, "Kontrola účtů");
  EXPECT_EQ(open_earlierProfitLoss(firm.s, host), QDialog::Rejected);
  // The result screen u2vysle1 is absent from the list: Cancel ends the loop before it is opened.
  EXPECT_EQ(host.opened, std::vector<QString>{"u2ivbkpod"});
}

TEST_F(EarlierProfitLossScreens, NavratOnTheDialogLeavesTheLoop) {
  host.script("u2ivbkpod", [](formular& f) { static_cast<u2ivbkpod&>(f).backButton()->click(); });
  EXPECT_EQ(open_earlierProfitLoss(firm.s, host), QDialog::Rejected);
  // The flag tells that the user left by the back button, which the Rejected result alone does
  // not, since Cancel at the question returns the same.
  EXPECT_TRUE(firm.s.values().logical("vybernav"));
}

}  // namespace

// The partner ledger's conditions form, driven as a user drives it, and the
// ledger's pieces as the outputs menu opens them by name.

#include "ledger/screens/ledger_conditions_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

#include "../../support/firm_folder.h"
#include "data/tables.h"
#include "ledger/screens/book_loop.h"
#include "outputs/output_menu.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

// Fixture whose shared values are filled as a caller would leave them, blocks and centre included,
// so that a test can tell what the form clears on opening from what it takes over.
class LedgerConditionsForm : public ::testing::Test {
 protected:
  LedgerConditionsForm() {
    firm.add("stredi", {{{"stredisko", "5000"}, {"nazev", "Dílna"}}});
    SharedValues& v = s.values();
    v.set("qfirma", std::string("Pekárna Novák"));
    v.set("qqrok", std::string("25"));
    v.set("datod", Date::ymd(2025, 1, 1));
    v.set("datdo", Date::ymd(2025, 3, 31));
    v.set("qciucd", std::string("12"));
    v.set("qstredi", std::string("5000"));
    v.set("qsetrid", 3);
    v.set("qdrsuma", 2);
    v.set("qdrdatum", 2);
  }

  // Opens the form by its name through the links, as a menu does, and lets drive act on it. A form
  // still open afterwards is released directly, without OK or the return button, so what those
  // buttons do happens only when drive presses them.
  void withForm(const std::function<void(eipmdhv1&)>& drive) {
    host.script("eipmdhv1", [&](formular& f) {
      auto& form = dynamic_cast<eipmdhv1&>(f);
      drive(form);
      if (!form.released()) form.release();
    });
    ledgerLinks({}).open(kLedgerConditionsScreen, s, host);
  }
  QString label(eipmdhv1& form, const char* name) { return form.findChild<QLabel*>(name)->text(); }
  // Options count from 1, in step with the group's value; a value of 0 means that none is marked.
  QString option(eipmdhv1& form, const char* group, int n) { return form.options(group)->option(n)->text(); }

  test::FirmFolder firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(LedgerConditionsForm, OpensWithoutBlocksAndCentresAndShowsTheCallersChoices) {
  withForm([&](eipmdhv1& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("PODMÍNKY VÝBĚRU  -  Pekárna Novák 25"));
    EXPECT_EQ(form.field("Text1")->text().trimmed(), QString());
    // Opening alone discards the caller's block 12 and centre 5000. An unset centre is four
    // blanks, not an empty string.
    EXPECT_EQ(s.values().text("qciucd"), "");
    EXPECT_EQ(s.values().text("qstredi"), "    ");
    EXPECT_EQ(form.field("datum1")->text(), QStringLiteral("01.01.2025"));
    EXPECT_EQ(form.field("datum2")->text(), QStringLiteral("31.03.2025"));
    // The three groups show qsetrid, qdrsuma and qdrdatum, in that order.
    EXPECT_EQ(form.options("Optiongroup1")->value(), 3);
    EXPECT_EQ(form.options("Optiongroup2")->value(), 2);
    EXPECT_EQ(option(form, "Optiongroup2", 2), QStringLiteral("Dle názvu v dokladu"));
    EXPECT_EQ(form.options("Optiongroup3")->value(), 2);
    EXPECT_EQ(label(form, "lblText1"), QStringLiteral("Jen vybrané bloky"));
  });
}

TEST_F(LedgerConditionsForm, AValueOutsideTheChoicesMarksNone) {
  // Neither 7 nor 0 matches an option, so both groups read 0, while the untouched qdrsuma still
  // marks its second option.
  s.values().set("qsetrid", 7);
  s.values().set("qdrdatum", 0);
  withForm([&](eipmdhv1& form) {
    EXPECT_EQ(form.options("Optiongroup1")->value(), 0);
    EXPECT_EQ(form.options("Optiongroup3")->value(), 0);
    EXPECT_EQ(form.options("Optiongroup2")->value(), 2);
  });
  // Showing no choice must not write 0 back: the caller's 7 survives a form closed without OK.
  EXPECT_EQ(s.values().number("qsetrid"), Decimal(7));
}

TEST_F(LedgerConditionsForm, OkTakesTheTypedBlocksUpperCasedForTheWholeFirm) {
  // Both flags start opposite to what OK must leave, so the checks below cannot pass on old
  // values.
  s.values().set("VyberNav", true);
  s.values().set("celfir", false);
  withForm([&](eipmdhv1& form) {
    obr::ui::get* blocks = form.field("Text1");
    blocks->setText(QStringLiteral(" 1u"));
    // Setting the text from code neither marks a Qt line edit as modified nor emits
    // editingFinished, so both are done by hand to imitate typing.
    blocks->setModified(true);
    emit blocks->editingFinished();
    form.findChild<QAbstractButton*>("Buttonok1")->click();
    EXPECT_TRUE(form.released());
  });
  // The leading blank is dropped and the letter raised: " 1u" becomes "1U".
  EXPECT_EQ(s.values().text("qciucd"), "1U");
  EXPECT_FALSE(s.values().logical("VyberNav"));
  // OpakVyber ends up true after OK and after a return alike; VyberNav tells them apart, false for
  // OK and true for a return.
  EXPECT_TRUE(s.values().logical("OpakVyber"));
  EXPECT_TRUE(s.values().logical("celfir"));
}

TEST_F(LedgerConditionsForm, ReturnOrEscapeEndsTheLoopWithoutAComputation) {
  for (const bool escape : {false, true}) {
    // Reset in each round, or the flags left by the button would satisfy the checks for the Escape
    // key.
    s.values().set("VyberNav", false);
    s.values().set("OpakVyber", false);
    withForm([&](eipmdhv1& form) {
      if (escape) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QCoreApplication::sendEvent(&form, &esc);
      } else {
        form.findChild<QAbstractButton*>("Buttonnavrat1")->click();
      }
      EXPECT_TRUE(form.released());
    });
    EXPECT_TRUE(s.values().logical("VyberNav")) << escape;
    EXPECT_TRUE(s.values().logical("OpakVyber")) << escape;
    EXPECT_FALSE(s.data().isOpen("soubor"));
  }
}

TEST_F(LedgerConditionsForm, EnglishCaptionsButTheThirdCumulationAndTheCentre) {
  s.values().set("qmutace", std::string("E"));
  withForm([&](eipmdhv1& form) {
    // Spacing is compared too: the English title has single blanks round the dash, the Czech one
    // has two.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("CONDITION OF THE SELECTION - Pekárna Novák 25"));
    EXPECT_EQ(label(form, "lblText1"), QStringLiteral("Only choosed book"));
    EXPECT_EQ(label(form, "lbldatum1"), QStringLiteral("From the date"));
    EXPECT_EQ(label(form, "lblOptiongroup1"), QStringLiteral("Sorting"));
    EXPECT_EQ(option(form, "Optiongroup1", 2), QStringLiteral("All after turnover"));
    EXPECT_EQ(option(form, "Optiongroup2", 1), QStringLiteral("According to adress"));
    // From here on the captions stay Czech despite the English setting.
    EXPECT_EQ(option(form, "Optiongroup2", 3), QStringLiteral("Dle IČ"));
    EXPECT_EQ(option(form, "Optiongroup3", 1), QStringLiteral("Datum vystavení/přijetí"));
    EXPECT_EQ(label(form, "lblStredisko"), QStringLiteral("Středisko:"));
  });
}

// The computation as the outputs menu opens it, the book named by `qprivy`.
TEST_F(LedgerConditionsForm, TheComputationTakesTheBookFromTheSharedValue) {
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  firm.add("adresys", {{{"dodavatel", Decimal(1)}, {"firma", "Alfa"}}});
  firm.add("odfa", {{{"dodal", Decimal(1)}, {"zpupla", "U"}, {"datvy", Date::ymd(2025, 3, 1)},
                     {"castka", Decimal(7)}}});
  SharedValues& v = s.values();
  v.set("qdrsuma", 1);
  // The fixture's block 12 and centre 5000 must go, as the invoice added above has neither.
  v.set("qciucd", std::string());
  v.set("qstredi", std::string(4, ' '));
  for (const char* kind : {"V", "P"}) {
    v.set("qprivy", std::string(kind));
    ledgerLinks({}).open(kLedgerComputation, s, host);
    ASSERT_TRUE(s.data().isOpen("soubor"));
    // Only the issued book holds an invoice, so "V" gives one row and "P" none; the table is
    // opened even when it stays empty.
    EXPECT_EQ(s.data().get("soubor").recordCount(), std::string_view(kind) == "V" ? 1u : 0u) << kind;
    // Closed so that the next round's check sees a table opened by its own computation.
    s.data().close("soubor");
  }
  EXPECT_EQ(firm.dialogs.busyTexts.front(), "Čekej prosím počítám .... ");
  // The last busy text is empty, so the waiting message has been taken down again.
  EXPECT_EQ(firm.dialogs.busyTexts.back(), "");
}

// The customers' ledger of its own customer as the outputs menu opens it:
// always over the issued book, and the menu's tags go onto its table; the
// detail of its current row by name.
TEST_F(LedgerConditionsForm, TheAgedLedgerAndItsDetailByName) {
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  // The clock is 15 days past the end date of 31 March, so an age counted to the run date differs
  // from one counted to the end date.
  firm.clock.set(DateTime(Date::ymd(2025, 4, 15), 9, 0, 0));
  firm.add("adresys", {{{"dodavatel", Decimal(1)}, {"firma", "Alfa"}}, {{"dodavatel", Decimal(2)}, {"firma", "Beta"}}});
  firm.add("odfa", {{{"dodal", Decimal(1)}, {"zpupla", "U"}, {"blok", "1"}, {"datvy", Date::ymd(2025, 3, 1)},
                     {"datspl", Date::ymd(2025, 4, 10)}, {"castka", Decimal(7)}},
                    {{"dodal", Decimal(2)}, {"zpupla", "U"}, {"blok", "1"}, {"datvy", Date::ymd(2025, 3, 1)},
                     {"datspl", Date::ymd(2025, 3, 1)}, {"castka", Decimal(9)}}});
  SharedValues& v = s.values();
  // Set to the other book on purpose: two rows below prove that the aged ledger reads the issued
  // invoices all the same.
  v.set("qprivy", std::string("P"));
  v.set("qdrsuma", 1);
  v.set("qdrdatum", 1);
  v.set("qciucd", std::string());
  v.set("celfir", true);
  ledgerLinks({}).open(kAgedLedgerComputation, s, host);
  db::Table& w = s.data().get("soubor");
  EXPECT_EQ(w.recordCount(), 2u);
  // The computation itself clears the flag that was set to true before it.
  EXPECT_FALSE(v.logical("celfir"));
  outputs::addKestapLedgerTags(w);
  ASSERT_TRUE(w.goTop());  // the larger overdue amount first
  EXPECT_EQ(text::trim(w.text("firma")), "Beta");
  // Beta's invoice was due on 1 March, 45 days before the run date, so its 9 falls in the 31 to 60
  // day band. Alfa's 7 is 5 days overdue, and the larger amount leads.
  EXPECT_EQ(w.number("ke60"), Decimal(9));
  // The detail takes its partner from Qodb, so the row's number must be stored before it is
  // opened.
  v.set("Qodb", w.number("dodal"));
  ledgerLinks({}).open(kAgedPartnerDetail, s, host);
  db::Table& d = s.data().get("soubor1");
  EXPECT_EQ(s.data().selected(), &d);
  ASSERT_EQ(d.recordCount(), 1u);
  d.goTop();
  EXPECT_EQ(d.number("celkem"), Decimal(9));
  // The same invoice sits one band lower than in the ledger, because the detail counts to 31 March
  // and the ledger to 15 April.
  EXPECT_EQ(d.number("ke31"), Decimal(9));  // 30 days before the end date
}

}  // namespace
}  // namespace obr::ledger::ui

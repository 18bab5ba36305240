// The receipt and expense entry forms driven from the cash book as a user
// drives them, offscreen: leaving at once and after a saved line, the
// closing question of an expense, the date refusal, the hidden second
// reduced band, the counter-account check, the posting question, and the
// book's spreadsheet export.
#include "cash/screens/cash_entry_form.h"

#include <gtest/gtest.h>

#include <QTest>

#include "cash/cash_book.h"
#include "cash/cash_export.h"
#include "cash/registers.h"
#include "cash/screens/cash_book_screen.h"
#include "cash/screens/cash_links.h"
#include "cash/screens/cash_screens.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/screens/table_actions.h"

using namespace obr;
using namespace obr::cash;
using namespace obr::cash::ui;
using obr::ui::formular;

namespace {

// Takes whole hundredths, so money(12100) is 121.00 and no floating-point value enters the
// expected amounts.
Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// Each test gets register P1 with a single stored receipt, number 1 of 121.00 dated 10.03.2024.
// The expected next number 2, the date limit and the "P1" left on disk follow from that line.
class CashEntryForms : public test::CashScreens {
 protected:
  CashEntryForms() {
    // Rates of 21, 15 and 10 that the expected amounts rest on. A test may still override one in
    // its body, because the forms are created later, inside add().
    SharedValues& v = s.values();
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 15);
    v.set("QsazbaN", 10);
    v.set("Qzaokc", 2);
    v.set("Qdeluc", 6);
    v.set("qnazsazbyz", std::string("Základní"));
    v.set("qnazsazbyn", std::string("2.snížená"));
    // The returned tables are not used here. The posting tests later read odfa and denik to see
    // what was written.
    for (const char* t : {"denik", "odfa", "dofa"}) firm.table(t);
    firm.addRegister("P1", "Hlavní", Decimal(1000));
    firm.addLines({{.kind = "P", .number = "1", .total = money(12100), .date = Date::ymd(2024, 3, 10)}});
    // Comes last because the register and its first line have to exist before the register is
    // opened.
    openRegister(s, firm.table("bpokl"), poklad(), firm.table("poktex"));
  }
  db::Table& poklad() { return firm.table("poklad"); }

  // The book with the program's entry forms; `button` pressed once, the form driven by `drive`.
  void add(const char* button, const QString& form, std::function<void(CashEntryForm&)> drive) {
    // The script is queued before the book opens, since the entry form runs inside the button's
    // click. The cast is unchecked, so `form` has to name a screen that really is a CashEntryForm.
    host.script(form, [drive](formular& f) { drive(static_cast<CashEntryForm&>(f)); });
    u2pokl book(s, host, programCashLinks());
    host.script("u2pokl", [&](formular& f) {
      auto& b = static_cast<u2pokl&>(f);
      b.buttonNamed(button)->click();
      // The book may already have closed itself; pressing "cmdKonec" is needed just when it is
      // still open after the entry form returns.
      if (!b.released()) b.buttonNamed("cmdKonec")->click();
    });
    host.open(book);
    // Nothing left waiting proves that the entry form did open. Without this check a button that
    // opened nothing would skip the expectations inside `drive` and the test would still pass.
    EXPECT_EQ(host.waiting(), 0u);
  }
  // Reads the file through a second workspace, so the result shows what was stored and does not
  // depend on the session's own table, its position or its unsaved changes.
  std::vector<std::string> storedNumbers() {
    db::Workspace other;
    db::Table& t = other.open(poklad().fileName(), "p");
    std::vector<std::string> out;
    // Joins the kind and the trimmed number of a row, so kind "P" with number "1" gives "P1". The
    // rows come in the order the freshly opened table yields them.
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.text("druh") + text::trim(t.text("cislo")).data());
    return out;
  }
};

TEST_F(CashEntryForms, ReturningAtOnceLeavesTheBookUnchanged) {
  const std::string before = firm.fileBytes("poklad").substr(32);  // the records, not the header's date
  add("cmdPrijem", "u2pokpr", [&](CashEntryForm& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Zápis do pokladny") + QString(10, ' ') + QStringLiteral("Pekárna Novák"));
    // The fixture's receipt has number 1, so the line drawn for the new receipt carries 2.
    EXPECT_EQ(f.numberField()->text().trimmed(), "2");
    f.backButton()->click();
  });
  // The line prepared as number 2 is gone again: going back without an amount must not leave an
  // empty receipt in the book.
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"P1"}));
  EXPECT_FALSE(s.values().logical("qnavrat"));
}

TEST_F(CashEntryForms, StornoAfterASavedLineRemovesOnlyThePreparedLine) {
  add("cmdPrijem", "u2pokpr", [&](CashEntryForm& f) {
    // The typed gross is split at 21 %: 121 gives a base of 100.00 and VAT of 21.00, and the total
    // returns to 121.00.
    type(f.grossField(Band::Basic), "121");
    EXPECT_EQ(f.baseField(Band::Basic)->text(), "100,00");
    EXPECT_EQ(f.vatField(Band::Basic)->text(), "21,00");
    EXPECT_EQ(f.totalField()->text(), "121,00");
    type(f.itemField(), "TRŽBA");
    f.saveButtons()->ulozit()->click();
    // Saving while adding keeps the form open and prepares a further line. A correction behaves
    // differently and closes on saving.
    EXPECT_FALSE(f.released());
    EXPECT_EQ(f.numberField()->text().trimmed(), "2");  // the next line continues the document
    EXPECT_EQ(f.grossField(Band::Basic)->text(), "0,00");
    f.saveButtons()->storno()->click();
  });
  // P2 appears once although two lines were drawn under number 2: the saved one stays and the
  // empty one prepared after it is dropped by "storno".
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"P1", "P2"}));
  db::Workspace other;
  db::Table& t = other.open(poklad().fileName(), "p");
  t.goBottom();
  EXPECT_EQ(t.number("celkem"), Decimal(121));
}

TEST_F(CashEntryForms, TypedPartnerAndItemAreStoredInCapitals) {
  add("cmdPrijem", "u2pokpr", [&](CashEntryForm& f) {
    type(f.grossField(Band::Basic), "121");
    // Typed key by key, as a user types: the field shows capitals and
    // stores them when it is left.
    for (auto [field, typed] : {std::pair{f.partnerField(), "Jan Novak"}, std::pair{f.itemField(), "trzba"}}) {
      // type() would set the text in one step and bypass the key handling, so real key events are
      // sent here. The signal is then emitted by hand to stand for leaving the field.
      field->setFocus();
      QTest::keyClicks(field, QString::fromUtf8(typed));
      emit field->editingFinished();
    }
    EXPECT_EQ(f.partnerField()->text(), QStringLiteral("JAN NOVAK"));
    f.saveButtons()->ulozit()->click();
    // Drops the prepared next line, so that goBottom() below lands on the saved receipt and not on
    // an empty one.
    f.saveButtons()->storno()->click();
  });
  db::Workspace other;
  db::Table& t = other.open(poklad().fileName(), "p");
  t.goBottom();
  EXPECT_EQ(text::trim(t.text("firma")), "JAN NOVAK");
  EXPECT_EQ(text::trim(t.text("polozka")), "TRZBA");
}

TEST_F(CashEntryForms, AnExpenseWithAmountsAsksBeforeItIsLeft) {
  // The question has to be queued before the form runs. The last argument is the answer given,
  // here "Ne".
  firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
  add("cmdVydej", "u2pokpr2", [&](CashEntryForm& f) {
    type(f.baseField(Band::Basic), "100");
    // An expense shows its total with a minus sign: base 100 plus 21 % VAT is 121, displayed as
    // -121,00.
    EXPECT_EQ(f.totalField()->text(), "-121,00");
    f.saveButtons()->storno()->click();
    EXPECT_TRUE(f.released());
  });
  // "Ne" dropped the amounts, and the empty expense the book drew is gone again.
  EXPECT_EQ(storedNumbers(), (std::vector<std::string>{"P1"}));
  EXPECT_EQ(s.values().text("qfirma"), "Pekárna Novák");
}

TEST_F(CashEntryForms, AReceiptDatedBeforeTheLatestIsRefusedWhenAdding) {
  add("cmdPrijem", "u2pokpr", [&](CashEntryForm& f) {
    // One day before the fixture's receipt of 10.03.2024, hence the smallest step that has to be
    // refused.
    type(f.issueDateField(), "09.03.2024");
    EXPECT_FALSE(f.issueDateLeft());
    // The focus stays on the refused date, so the user cannot move on with it.
    EXPECT_EQ(f.focusWidget(), f.issueDateField());
    // The same day as the latest receipt is accepted, so the limit is inclusive. The VAT date then
    // takes over the accepted date.
    type(f.issueDateField(), "10.03.2024");
    EXPECT_TRUE(f.issueDateLeft());
    EXPECT_EQ(f.vatDateField()->text(), "10.03.2024");
    f.backButton()->click();
  });
  const std::string refusal = " Vkládaný datum příjmu nesmí být nižší než poslední datum příjmu: 10.03.2024";
  EXPECT_EQ(std::count(firm.dialogs.statuses.begin(), firm.dialogs.statuses.end(), refusal), 2);  // typed, then left
}

TEST_F(CashEntryForms, TheSecondReducedBandIsHiddenWhenNotInUse) {
  // Replaces the fixture's rate of 10 by 99, with which the band counts as not in use. It has to
  // be set before add(), where the form is created.
  s.values().set("QsazbaN", 99);
  add("cmdPrijem", "u2pokpr", [&](CashEntryForm& f) {
    EXPECT_TRUE(f.grossField(Band::SecondReduced)->isHidden());
    EXPECT_TRUE(f.baseField(Band::SecondReduced)->isHidden());
    // The counterpart to the two checks above: the first reduced band stays visible, so the hiding
    // is confined to one band.
    EXPECT_FALSE(f.grossField(Band::Reduced)->isHidden());
    f.backButton()->click();
  });
}

TEST_F(CashEntryForms, AnAccountNoCodeBeginsWithOpensTheAccountCheck) {
  host.script("u2konuce", [](formular& f) {
    auto& d = static_cast<journal::ui::u2konuce&>(f);
    type(d.accountField(), "602.00");
    d.backButton()->click();
  });
  add("cmdPrijem", "u2pokpr", [&](CashEntryForm& f) {
    // "311" passes without a dialog because the chart's 311.00 begins with it, and it is stored as
    // typed.
    f.counterAccountList()->setValue("311");
    f.counterAccountLeft();
    EXPECT_EQ(text::trim(poklad().text("dal")), "311");
    // No account in the chart begins with 777, so the check opens and its scripted answer 602.00
    // replaces the entry.
    f.counterAccountList()->setValue("777");
    f.counterAccountLeft();
    EXPECT_EQ(text::trim(poklad().text("dal")), "602.00");
    f.backButton()->click();
  });
  // A count of one shows that "311" did not open the account check.
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u2konuce")), 1);
}

TEST_F(CashEntryForms, APostedReceiptIsAskedAboutAndWrittenOnce) {
  s.values().set("Qpokucet", true);
  firm.dialogs.expect(kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  add("cmdPrijem", "u2pokpr", [&](CashEntryForm& f) {
    type(f.grossField(Band::Basic), "121");
    f.saveButtons()->ulozit()->click();
    f.saveButtons()->storno()->click();
  });
  // One receipt gives one invoice record and two journal lines, the base of 100 and the VAT of 21.
  // The prepared line that was dropped by "storno" adds nothing.
  EXPECT_EQ(firm.numbers("odfa", "porci"), (std::vector<Decimal>{Decimal(1)}));
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<Decimal>{Decimal(100), Decimal(21)}));

  // Without posting nothing is asked or written.
  s.values().set("Qpokucet", false);
  add("cmdPrijem", "u2pokpr", [&](CashEntryForm& f) {
    type(f.grossField(Band::Basic), "50");
    f.saveButtons()->ulozit()->click();
    f.saveButtons()->storno()->click();
  });
  // The counts are those of the first run, so the second receipt of 50 left both tables as they
  // were.
  EXPECT_EQ(firm.numbers("odfa", "porci").size(), 1u);
  EXPECT_EQ(firm.numbers("denik", "castka").size(), 2u);
}

TEST_F(CashEntryForms, TheBooksExcelWritesTheWorkbookAndWaits) {
  std::filesystem::path shown;
  CashLinks links;
  // The handler passed to the export merely records the path, so the test starts no spreadsheet
  // program.
  links.add(screen::kExport, [&](Session& session, obr::ui::ScreenHost& h) {
    return open_eipokexv(session, h, false, [&](Session&, const std::filesystem::path& f) { shown = f; });
  });
  firm.dialogs.expect(kExcelShown, Icon::Information, {kOk}, kOk, kInfoTitle);
  u2pokl book(s, host, links);
  host.script("u2pokl", [&](formular& f) {
    auto& b = static_cast<u2pokl&>(f);
    b.buttonNamed("cmdExcel")->click();
    b.buttonNamed("cmdKonec")->click();
  });
  host.open(book);
  EXPECT_EQ(shown, firm.dir.path() / "pokladna.xlsx");
  EXPECT_TRUE(std::filesystem::exists(shown));
}

}  // namespace

namespace {

TEST_F(CashEntryForms, ACorrectionShowsTheGrossAndIsNeverPosted) {
  // Posting is switched on deliberately. Otherwise the empty odfa and denik at the end would prove
  // nothing about corrections.
  s.values().set("Qpokucet", true);
  poklad().goTop();
  // Base 100 and VAT 21 are stored separately; the form has to add them up to show the gross of
  // 121,00.
  poklad().set("castka23", Decimal(100));
  poklad().set("dandph23", Decimal(21));
  poklad().set("dal", std::string("602.00"));
  ASSERT_TRUE(poklad().commit().ok);
  add("cmdOprava", "u2pokpr", [&](CashEntryForm& f) {
    EXPECT_FALSE(f.adding());
    EXPECT_EQ(f.grossField(Band::Basic)->text(), "121,00");
    EXPECT_FALSE(f.grossField(Band::Basic)->isEnabled());
    EXPECT_EQ(f.counterAccountList()->value(), "602.00");
    type(f.issueDateField(), "01.01.2024");  // a correction accepts an earlier date
    EXPECT_TRUE(f.issueDateLeft());
    f.saveButtons()->ulozit()->click();
    // A correction has no next line to prepare, so saving closes the form.
    EXPECT_TRUE(f.released());
  });
  EXPECT_EQ(firm.numbers("odfa", "porci").size(), 0u);
  EXPECT_EQ(firm.numbers("denik", "castka").size(), 0u);
  EXPECT_EQ(poklad().date("datvy"), Date::ymd(2024, 1, 1));
}

TEST_F(CashEntryForms, AClickOnTheFreeAreaFillsTheAccountUpWithZeros) {
  add("cmdPrijem", "u2pokpr", [&](CashEntryForm& f) {
    // The incomplete "602." is filled up to "602.00", both in the shared value and in the list the
    // user sees.
    f.counterAccountList()->setValue("602.");
    f.freeAreaClicked();
    EXPECT_EQ(s.values().text("qdal"), "602.00");
    EXPECT_EQ(f.counterAccountList()->value(), "602.00");
    f.backButton()->click();
  });
}

}  // namespace

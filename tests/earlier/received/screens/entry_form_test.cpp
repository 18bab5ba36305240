// The earlier entry of received documents as a user goes through it, on
// the new document its opener prepares.
#include "earlier/received/screens/entry_form.h"
#include "earlier/received/screens/journal_correction.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "data/tables.h"
#include "invoices/issued/document_entry.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/received_firm.h"
#include "invoices/received/screens/invoice_register.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"

namespace obr::earlier::received::ui {
namespace {

using obr::ui::formular;
namespace rec = invoices::received;

// Shared ground for the earlier-entry tests. The constructor fills the code tables and shared
// values, `prepare` appends the new document to `dofa`, a test registers its steps with
// `host.script`, and `open` then runs the form through those steps. Scripts and supporting rows
// therefore have to be in place before `open`, and what was stored is checked after it returns.
class EarlierEntryForm : public ::testing::Test {
 protected:
  EarlierEntryForm() {
    SharedValues& v = s.values();
    firm.entrySettings();
    v.set("qwindtyt", std::string(" OBRATIN - účetnictví pro: "));
    v.set("Qvybvse", 1);
    for (const char* t : {"dphroz2", "odfa", "kurz"}) firm.table(t);
    firm.add("bloky", {{{"blok", "1"}}});
    // The two document kinds differ in the credit accounts: 321.00 for "FD", 211.00 for "HP". A
    // cash document is expected to come up with the "HP" pair 501.00 and 211.00, so a mix-up of
    // the kinds shows in `Qdal`.
    firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "321.00"}},
                         {{"druh", "HP  "}, {"pmd", "501.00"}, {"pdal", "211.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "211.00"}}});
    // The 14 in `splat` is the days of payment behind the due date test: a `datvy` of 1 March
    // gives 15 March.
    firm.add("adresys", {{{"dodavatel", Decimal(7)}, {"firma", "Elektrárny a.s."}, {"splat", Decimal(14)},
                          {"bucet", "123/0100"}, {"bic", "KOMBCZPP"}, {"dico", "CZ12345678"}}});
  }

  // The new document as the earlier cash-documents screen hands it over:
  // a cash document, or an invoice when `invoice`.
  void prepare(bool invoice = false) {
    // The block has to be the one added to `bloky` above, and it is set before the append, which
    // works on the session.
    s.values().set("Qblok", std::string("1"));
    s.values().set("qcheckdph", 0);
    if (invoice)
      rec::appendDomesticInvoice(s, firm.table("dofa"), {});
    else
      rec::appendCashDocument(s, firm.table("dofa"));
  }

  // Stands in for a user filling a field and leaving it. `setText` clears the modified flag and
  // does not emit `editingFinished`, so the flag is set after the text and the signal is emitted
  // by hand. The slots run before this returns, so results can be checked on the next line. A null
  // field ends the helper, not the calling test.
  static void type(QLineEdit* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  int open(obr::ui::ScreenLinks links = {}) { return open_au2fapvy(s, host, std::move(links)); }

  // Declared before `s`, which is bound to its session; members are initialised in this order.
  test::ReceivedFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(EarlierEntryForm, TheCashDocumentsFormItsBandsAndTheTypedVat) {
  s.values().set("qfirma", std::string("Pekárna Novák"));
  prepare();
  host.script("au2fapvy", [&](formular& f) {
    auto& e = dynamic_cast<au2fapvy&>(f);
    EXPECT_EQ(e.windowTitle().left(30), QStringLiteral("Evidence přijatých hot.dokladů"));
    // The fixed codes; the new row's blank VAT kind is listed, so they show.
    EXPECT_EQ(e.reverseChargeList()->count(), 17);
    EXPECT_TRUE(e.reverseChargeList()->isVisibleTo(&e));
    for (const char* hidden : {"ss", "poznamka", "derozlis", "datspl"})
      EXPECT_FALSE(e.field(hidden)->isVisibleTo(&e)) << hidden;
    // The total is split at 21 %, and the sign is kept: -1210 / 1.21 = -1000 base, leaving -210
    // VAT.
    type(e.field("txtCelkem23"), "-1210");
    EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("-1000,00"));
    EXPECT_EQ(e.field("txtDph0")->text(), QStringLiteral("-210,00"));
    // The other band treats a negative total differently: -112 leaves its base at zero.
    type(e.field("txtCelkem5"), "-112");
    EXPECT_EQ(e.field("castka5")->text(), QStringLiteral("0,00"));
    // A typed VAT changes the total of a CZK document, the base of a foreign one.
    type(e.field("txtDph0"), "-200");
    // In CZK the base is held: -1000 + -200 = -1200.
    EXPECT_EQ(e.field("txtCelkem23")->text(), QStringLiteral("-1200,00"));
    EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("-1000,00"));
    // From here the total is held instead: with a VAT of -150 the base becomes -1200 - (-150) =
    // -1050.
    firm.table("dofa").set("mena", std::string("EUR"));
    type(e.field("txtDph0"), "-150");
    EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("-1050,00"));
    EXPECT_EQ(e.field("txtCelkem23")->text(), QStringLiteral("-1200,00"));
    e.buttonNamed("cmdStorno")->click();
  });
  open();
  EXPECT_TRUE(host.unscripted.empty());
  // The document appended by `prepare` must not stay behind as a pending row after "Storno".
  EXPECT_FALSE(firm.table("dofa").hasChanges());
}

TEST_F(EarlierEntryForm, TheSuppliersDaysGiveTheDueDateAndTheVatDateTheOtherDates) {
  prepare(true);
  // The partner list is opened by the click on `cmdDodavatel` below. Its script puts `adresys` on
  // the supplier and closes, and the form then takes the details from there.
  host.script("crm1", [&](formular& f) {
    firm.table("adresys").goTop();
    f.release();
  });
  host.script("au2fapvy", [&](formular& f) {
    auto& e = dynamic_cast<au2fapvy&>(f);
    EXPECT_EQ(e.windowTitle().left(25), QStringLiteral("Evidence přijatých faktur"));
    EXPECT_TRUE(e.field("datspl")->isVisibleTo(&e));
    e.buttonNamed("cmdDodavatel")->click();
    db::Table& dofa = firm.table("dofa");
    EXPECT_EQ(text::trim(dofa.text("bic")), "KOMBCZPP");
    type(e.field("datvy"), "01.03.2024");
    EXPECT_EQ(dofa.date("datspl"), Date::ymd(2024, 3, 15));
    // The date typed here also replaces the `datvy` of 1 March entered just before, and is carried
    // to `datkh` and the shared `ZDATUM`.
    type(e.field("datum"), "10.01.2024");
    EXPECT_EQ(dofa.date("datvy"), Date::ymd(2024, 1, 10));
    EXPECT_EQ(dofa.date("datkh"), Date::ymd(2024, 1, 10));
    EXPECT_EQ(s.values().date("ZDATUM"), Date::ymd(2024, 1, 10));
    e.buttonNamed("cmdStorno")->click();
  });
  open();
  EXPECT_TRUE(host.unscripted.empty());
}

// The stored invoice has to match in both account and symbol, and its 1000 base plus 210 VAT is
// the 1210.00 quoted in the question.
TEST_F(EarlierEntryForm, AStoredSymbolOfTheAccountIsAskedAboutAndNoGoesBackToTheNumber) {
  firm.addInvoices({{.number = 3, .base = Decimal(1000)}});
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  dofa.set("doduc", std::string("123/0100"));
  dofa.set("vars", std::string("2024001"));
  dofa.set("dandph23", Decimal(210));
  // Stored before the second view is opened, since that view shows no uncommitted rows; for the
  // same reason the new document cannot be found as its own duplicate.
  ASSERT_TRUE(dofa.commit().ok);
  // The second view of the book as the firm opening opens it: unbuffered, stored rows only.
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()), "dofa1", unbuffered);
  prepare(true);
  host.script("au2fapvy", [&](formular& f) {
    auto& e = dynamic_cast<au2fapvy&>(f);
    // The account goes in first, because the question comes up while the symbol is being left and
    // names both.
    type(e.field("doduc"), "123/0100");
    firm.dialogs.expect("Faktura 123/0100 vars. 2024001 částka 1210.00 je již zapsána, zapsat? ", Icon::Question,
                        {kYes, kNo, kCancel}, kNo);
    type(e.field("txtVars"), "2024001");
    // `focusWidget` gives the child that last received focus within the form, so this holds even
    // when the window is not active.
    EXPECT_EQ(e.focusWidget(), e.field("porci"));
    EXPECT_EQ(text::trim(dofa.text("evidcislo")), "2024001");
    e.buttonNamed("cmdStorno")->click();
  });
  open();
  EXPECT_TRUE(host.unscripted.empty());
}

// Under kind 368 the typed VAT is kept in `cast23jcd`, not in `dandph23`. Changing to 999 hides
// the reverse charge list but must leave the 210 and its credit account 343.20 in place.
TEST_F(EarlierEntryForm, AnotherVatKindKeepsTheSelfAssessedVatAndAMissingRateTellsTheDateHeld) {
  firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::fromUnits(25125, 3)},
                     {"datum", Date::ymd(2024, 3, 1)}}});
  prepare();
  host.script("au2fapvy", [&](formular& f) {
    auto& e = dynamic_cast<au2fapvy&>(f);
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(e.vatKindList()->setValue(QStringLiteral("368")));
    // Choosing a value in the list is followed by an explicit leaving step, here and for the other
    // lists, as the rules under test belong to leaving the field.
    e.kindLeft();
    type(e.field("castka23"), "1000");
    type(e.field("txtDph0"), "210");
    ASSERT_TRUE(e.vatKindList()->setValue(QStringLiteral("999")));
    e.kindLeft();
    EXPECT_FALSE(e.reverseChargeList()->isVisibleTo(&e));
    EXPECT_EQ(dofa.number("cast23jcd"), Decimal(210));
    EXPECT_EQ(dofa.number("dandph23"), Decimal(0));
    EXPECT_EQ(text::trim(s.values().text("Qgdal")), "343.20");
    // A code chosen without the reverse charge is refused.
    firm.dialogs.expect(rec::kNoReverseChargeChosen, Icon::Information, {kOk}, kOk);
    ASSERT_TRUE(e.reverseChargeList()->setValue(QStringLiteral("4 -stav/mont")));
    e.earlierCodeLeft();
    EXPECT_EQ(text::trim(dofa.text("dphroz3")), "");
    // No EUR rate on or before the date recorded.
    s.values().set("Qdatum", Date::ymd(2024, 2, 20));
    // Set apart from `Qdatum` on purpose: the status line must name 20.02.2024, which shows which
    // of the two dates the message uses. The one rate added is dated 1 March, later than both, so
    // `kurz` stays 1.
    dofa.set("datvy", Date::ymd(2024, 2, 1));
    ASSERT_TRUE(e.currencyList()->setValue(QStringLiteral("EUR")));
    e.currencyLeft();
    EXPECT_EQ(dofa.number("kurz"), Decimal(1));
    ASSERT_FALSE(firm.dialogs.statuses.empty());
    EXPECT_EQ(firm.dialogs.statuses.back(), "Datum kurzu 20.02.2024");
    e.buttonNamed("cmdStorno")->click();
  });
  open();
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(EarlierEntryForm, TheReverseChargeCodeDecidesTheSaveAndTheFormClosesAfterIt) {
  struct Case {
    const char* code;  // chosen from the list; nullptr: none
    bool saves;
    int details;
  };
  // Both refusals come first, so the final check on the numbers also shows that a refused document
  // uses none up. Of the two codes that save, "13-kovy" opens the detail screen once and "4
  // -stav/mont" does not.
  const Case cases[] = {{"12-obiloviny", false, 0}, {nullptr, false, 0}, {"4 -stav/mont", true, 0},
                        {"13-kovy", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code ? c.code : "none");
    int details = 0;
    obr::ui::ScreenLinks links;
    // Linked in every round, so that an opening where none is due is counted too.
    links.add(rec::ui::screen::kReverseCharge, [&](Session&, obr::ui::ScreenHost&) { return ++details; });
    prepare();
    // Counted afresh in each round; a refused save must leave the journal at this size.
    const std::size_t rows = firm.shown("denik", "md").size();
    host.script("au2fapvy", [&](formular& f) {
      auto& e = dynamic_cast<au2fapvy&>(f);
      ASSERT_TRUE(e.vatKindList()->setValue(QStringLiteral("368")));
      e.kindLeft();
      if (c.code) {
        ASSERT_TRUE(e.reverseChargeList()->setValue(QString::fromUtf8(c.code)));
        e.earlierCodeLeft();
      }
      type(e.field("castka23"), "1000");
      type(e.field("txtDph0"), "210");
      // A refusal leaves the form open, so the script has to cancel it. After a successful save
      // the script presses nothing more, and the form must close by itself with `Accepted`.
      if (!c.saves) {
        firm.dialogs.expect(invoices::kEarlierCodeRefused, Icon::Information, {kOk}, kOk);
        e.buttonNamed("cmdUlozit")->click();
        EXPECT_EQ(firm.shown("denik", "md").size(), rows);
        e.buttonNamed("cmdStorno")->click();
        return;
      }
      firm.dialogs.expect(rec::kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
      e.buttonNamed("cmdUlozit")->click();
    });
    EXPECT_EQ(open(links), c.saves ? int(QDialog::Accepted) : int(QDialog::Rejected));
    EXPECT_TRUE(host.unscripted.empty());
    EXPECT_EQ(details, c.details);
    db::Table& dofa = firm.table("dofa");
    EXPECT_FALSE(dofa.hasChanges());
    if (c.saves) {
      ASSERT_TRUE(dofa.goBottom());
      EXPECT_EQ(dofa.number("cast23jcd"), Decimal(210));
      db::Table& denik = firm.table("denik");
      // The last journal row is that of the VAT: 210 credited to 343.20.
      ASSERT_TRUE(denik.goBottom());
      EXPECT_EQ(text::trim(denik.text("dal")), "343.20");
      EXPECT_EQ(denik.number("castka"), Decimal(210));
    }
  }
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1, 2}));
}

// The typed document comes first and takes number 1; had the empty one of the second round been
// stored, a second number would show at the end. No question is scripted for the empty one.
TEST_F(EarlierEntryForm, EndStoresATypedDocumentWithoutJournalRowsOnYesAndDropsAnEmptyOne) {
  for (bool typed : {true, false}) {
    SCOPED_TRACE(typed);
    prepare();
    host.script("au2fapvy", [&](formular& f) {
      auto& e = dynamic_cast<au2fapvy&>(f);
      if (typed) {
        type(e.field("txtCelkem23"), "121");
        firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kYes);
      }
      e.buttonNamed("cmdKonec")->click();
    });
    open();
    EXPECT_TRUE(host.unscripted.empty());
  }
  EXPECT_FALSE(firm.table("dofa").hasChanges());
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1}));
  // The typed total of 121 was stored as its base, 121 / 1.21 = 100.
  EXPECT_EQ(firm.numbers("dofa", "castka23"), (std::vector<long long>{100}));
  EXPECT_TRUE(firm.shown("denik", "md").empty());
}

TEST_F(EarlierEntryForm, ACancelledScanDialogAttachesNothingAndClosesAskingAboutTheDocument) {
  prepare();
  host.script("au2fapvy", [&](formular& f) {
    auto& e = dynamic_cast<au2fapvy&>(f);
    type(e.field("txtCelkem23"), "121");
    // An empty answer is the file dialog closed without a choice. The script presses no closing
    // button afterwards, so the question and the `Rejected` result both follow from the scan
    // button alone.
    firm.dialogs.fileAnswers.push_back(std::nullopt);
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
    e.buttonNamed("cmdZapsatPdf")->click();
  });
  EXPECT_EQ(open(), int(QDialog::Rejected));
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_FALSE(firm.table("dofa").hasChanges());
  EXPECT_TRUE(firm.numbers("dofa", "porci").empty());
}

TEST_F(EarlierEntryForm, TheSaveShowsTheNextCashDocumentKeepingTheB2Mark) {
  prepare();
  host.script("au2fapvy", [&](formular& f) {
    auto& e = dynamic_cast<au2fapvy&>(f);
    e.b2Box()->setChecked(true);
    type(e.field("txtCelkem23"), "1210");
    firm.dialogs.expect(rec::kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    e.buttonNamed("cmdUlozit")->click();
    // Here the form stays open after the save, unlike the reverse charge saves above, and shows
    // the following number.
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("2"));
    EXPECT_TRUE(e.b2Box()->isChecked());
    EXPECT_EQ(text::trim(s.values().text("Qmd")), "501.00");
    EXPECT_EQ(text::trim(s.values().text("Qdal")), "211.00");
    // The second document is still empty, so ending drops it without a question, and number 1
    // remains alone in the book.
    e.buttonNamed("cmdKonec")->click();
  });
  open();
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1}));
  EXPECT_EQ(firm.shown("dofa", "kamkh"), (std::vector<std::string>{"B2"}));
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"501.00", "343.10"}));
}

TEST_F(EarlierEntryForm, AnInvoicingOnlyUserSeesTheBaseAccountsAndGoesFromTheExemptBaseToTheSave) {
  for (bool invoicingOnly : {false, true}) {
    SCOPED_TRACE(invoicingOnly);
    // Set before the document is prepared and the form opened, so both see the same kind of user.
    s.values().set("QJENFAK", invoicingOnly);
    prepare();
    host.script("au2fapvy", [&](formular& f) {
      auto& e = dynamic_cast<au2fapvy&>(f);
      EXPECT_EQ(s.values().number("Qnenulo"), Decimal(invoicingOnly ? 2 : 1));
      type(e.field("txtCelkem23"), "121");
      for (const char* name : {"ZDATUM", "Qcisdokl", "Qucel", "Qcelkemz", "Qgmd"})
        EXPECT_EQ(e.field(name)->isVisibleTo(&e), !invoicingOnly) << name;
      EXPECT_EQ(e.journalKindList()->isVisibleTo(&e), !invoicingOnly);
      for (const char* name : {"Qmd", "Qdal"}) EXPECT_TRUE(e.field(name)->isVisibleTo(&e)) << name;
      type(e.field("castka"), "10");
      // One comparison covers both rounds: focus must be on the save button for the invoicing-only
      // user and must not be there for the other.
      EXPECT_EQ(e.focusWidget() == e.buttonNamed("cmdUlozit"), invoicingOnly);
      e.buttonNamed("cmdStorno")->click();
    });
    open();
    EXPECT_TRUE(host.unscripted.empty());
  }
}

TEST_F(EarlierEntryForm, TheJournalCorrectionOpensTheRowsOfAKeyAndNothingWithoutOne) {
  // Two keys with different amounts, so that a view not limited to K7 would also collect the 5.
  firm.add("denik", {{{"vazkli", "K7"}, {"castka", Decimal(100)}}, {{"vazkli", "K8"}, {"castka", Decimal(5)}}});
  prepare();
  std::vector<long long> shown;
  host.script("u2vyde1", [&](formular& f) {
    // The amounts gather across openings, so the single 100 expected at the end also proves that
    // the screen opened once.
    firm.table("denik").scan([&](db::Table& t) { shown.push_back(t.number("castka").toInt64().value_or(0)); });
    f.release();
  });
  host.script("au2fapvy", [&](formular& f) {
    auto& e = dynamic_cast<au2fapvy&>(f);
    QPushButton* correction = e.buttonNamed(kJournalCorrection);
    ASSERT_NE(correction, nullptr);
    EXPECT_EQ(correction->text(), QStringLiteral("Opravit zápis v deníku"));
    // Every document starts without a key: nothing opens.
    correction->click();
    EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u2vyde1")), 0);
    s.values().set("Qvazkli", std::string("K7"));
    correction->click();
    e.buttonNamed("cmdStorno")->click();
  });
  open();
  EXPECT_EQ(shown, (std::vector<long long>{100}));
  // The limit to one key must be lifted once the correction closes, or later work on `denik` would
  // see just those rows.
  EXPECT_FALSE(firm.table("denik").keyRange().low.has_value());
}

}  // namespace
}  // namespace obr::earlier::received::ui

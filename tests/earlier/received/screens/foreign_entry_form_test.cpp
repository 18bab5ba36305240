// The earlier foreign entry and edit of received invoices as a user goes
// through it: opened from the register's foreign tab by its hidden pair on
// the row they prepare, entering and saving one invoice after another, and
// editing a stored one.
#include "earlier/received/screens/foreign_entry_form.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "earlier/received/screens/journal_correction.h"
#include "invoices/received/document_save.h"
#include "invoices/received/foreign_invoice.h"
#include "invoices/received/received_firm.h"
#include "invoices/received/screens/foreign_page.h"
#include "invoices/received/screens/invoice_register.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/screen_host.h"

namespace obr::earlier::received::ui {
namespace {

using obr::ui::formular;
namespace rec = invoices::received;
namespace rui = invoices::received::ui;

// Prepares a firm working in block 2, with rates for three currencies and one supplier. Tests
// reach the entry in two ways: openNew() prepares an invoice and opens it directly, while
// withForeignTab() goes through the register, whose links lead to the same opener. Scripts act as
// the user, and expected dialogs are queued before the step that raises them.
class EarlierForeignForm : public ::testing::Test {
 protected:
  EarlierForeignForm() {
    SharedValues& v = s.values();
    firm.entrySettings();
    v.set("Qfakt2", true);
    v.set("Qvybvse", 1);
    v.set("Qblok", std::string("2"));
    for (const char* t : {"odfa", "dphroz2"}) firm.table(t);
    // Block 2 has VAT accounts 343.50 and 343.51, and the document kind below has 343.30 and
    // 343.31. The difference shows in the journal which source the foreign entry uses.
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "2"}, {"dpnimp", "343.50"}, {"dpvimp", "343.51"}}});
    firm.add("doklady", {{{"druh", "DZ  "}, {"pmd", "131.00"}, {"pdal", "321.10"}, {"pmddph", "343.30"},
                          {"pdaldph", "343.31"}}});
    // One rate date for all three currencies. The yen rate is quoted for 100 units, which checks
    // that the rate is divided by jednotka.
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal(25)},
                       {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "USD"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::fromUnits(21500, 3)},
                       {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "JPY"}, {"jednotka", Decimal(100)}, {"kurz", Decimal(16)},
                       {"datum", Date::ymd(2024, 3, 1)}}});
    firm.add("adresys", {{{"dodavatel", Decimal(7)}, {"firma", "Supplier Inc."}, {"splat", Decimal(14)},
                          {"bucet", "US123"}, {"bic", "CHASUS33"}, {"penustav", "Chase Bank"},
                          {"dico", "US999888777"}, {"ico", "998877"}}});
    // Any test may press the supplier button: the script makes the first row of adresys current
    // and closes the list.
    host.script("crm1", [&](formular& f) {
      firm.table("adresys").goTop();
      f.release();
    });
  }

  // setText resets the modified flag and emits no editingFinished, so the flag is set after the
  // text and the signal is sent by hand, as if the user had typed and left the field.
  static void type(QLineEdit* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  // The register's links with the earlier foreign entry, as the program has them.
  static rui::RegisterLinks links() {
    rui::RegisterLinks l = rui::programRegisterLinks();
    // Adds the opener under the screen name that the tests script, so a call from the register's
    // foreign tab ends in that script.
    l.add(rui::screen::kEarlierForeignEntry,
          [](Session& s, obr::ui::ScreenHost& host) { return open_au2fapvyz(s, host, rui::programRegisterLinks()); });
    return l;
  }

  // Opens the register on its foreign tab and runs `drive` there.
  void withForeignTab(const std::function<void(rui::a17fakt&, rui::ForeignPage&)>& drive) {
    host.script("a17fakt", [&](formular& f) {
      auto& frame = dynamic_cast<rui::a17fakt&>(f);
      frame.showTab(3);
      auto* page = dynamic_cast<rui::ForeignPage*>(frame.page(3));
      // A wrong page type gives a null pointer here. The assertion then leaves the script before
      // `drive` runs on it.
      ASSERT_NE(page, nullptr);
      drive(frame, *page);
      // Ends the register after `drive` returns, so tests do not close it themselves.
      frame.finish();
    });
    rui::a17fakt form(s, host, links());
    host.open(form);
  }

  // The entry on a new invoice as "Přidat " prepares it, driven by `drive`.
  int openNew(const std::function<void(au2fapvyz&)>& drive) {
    // EXPECT rather than ASSERT: gtest's fatal assertions need a function returning void, and this
    // one returns the opener's result.
    EXPECT_TRUE(rec::appendEarlierForeignInvoice(s, firm.table("dofa"), {}).has_value());
    host.script(rui::screen::kEarlierForeignEntry, [&](formular& f) { drive(dynamic_cast<au2fapvyz&>(f)); });
    return open_au2fapvyz(s, host, rui::programRegisterLinks());
  }

  // A field of the first stored row as another workstation reads it.
  db::Value stored(const char* field) {
    // A workspace of its own opens the file under another alias, so the value comes from what is
    // stored and not from the row buffered in the tested session.
    db::Workspace ws;
    db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
    book.goTop();
    return book.get(field);
  }

  test::ReceivedFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(EarlierForeignForm, TheHiddenAddActsInBlockTwoOnlyAndOpensTheEntryOnTheRowItPrepared) {
  // Numbering runs by block: the highest in block 2 is 9, so the prepared invoice gets 10,
  // whatever the 30 in block 1.
  firm.addInvoices({{.number = 4, .block = "2"}, {.number = 9, .block = "2"}, {.number = 30, .block = "1"}});
  bool opened = false;
  host.script(rui::screen::kEarlierForeignEntry, [&](formular& f) {
    opened = true;
    auto& e = dynamic_cast<au2fapvyz&>(f);
    db::Table& dofa = firm.table("dofa");
    EXPECT_EQ(e.windowTitle().left(38), QStringLiteral("Evidence přijatých zahraničních faktur"));
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("10"));
    EXPECT_EQ(text::trim(dofa.text("blok")), "2");
    EXPECT_EQ(e.currencyList()->value(), QStringLiteral("USD"));
    EXPECT_EQ(e.vatKindList()->value(), QStringLiteral("340"));
    EXPECT_EQ(dofa.date("datspl"), firm.clock.today().addDays(30));
    EXPECT_EQ(s.values().text("Qucel1"), "DPH zahraničí");
    // The rate comes only when the currency is left.
    EXPECT_TRUE(dofa.number("kurz").isZero());
    e.buttonNamed("cmdStorno")->click();
  });
  withForeignTab([&](rui::a17fakt& frame, rui::ForeignPage& page) {
    // Hidden and disabled for a user with every right.
    for (auto [name, caption] : {std::pair{"Buttonappend2", "Přidat "}, std::pair{"Buttonedit2", "Oprava "}}) {
      QPushButton* b = page.buttonNamed(QString::fromUtf8(name));
      ASSERT_NE(b, nullptr) << name;
      EXPECT_EQ(b->text(), QString::fromUtf8(caption));
      EXPECT_FALSE(b->isEnabled()) << name;
      EXPECT_FALSE(b->isVisibleTo(&frame)) << name;
    }
    s.values().set("Qblok", std::string("1"));
    // Called on the page itself, since click() on a disabled Qt button does nothing.
    page.addEarlierForeign();
    // A correction needs a current row. With one in place, the refusal that follows can come from
    // the block alone.
    ASSERT_TRUE(firm.table("dofa").goTop());
    page.correctEarlierForeign();
    // Both refusals go to the status line and not to a dialog, one entry for each call.
    EXPECT_EQ(firm.dialogs.statuses,
              (std::vector<std::string>{rec::kNoEarlierForeignBlock, rec::kNoEarlierForeignBlock}));
    EXPECT_FALSE(firm.table("dofa").hasChanges());
    // Checked before the block changes to 2, so it covers the two refused calls. The same flag
    // must be true at the end.
    EXPECT_FALSE(opened);
    s.values().set("Qblok", std::string("2"));
    page.addEarlierForeign();
  });
  EXPECT_TRUE(opened);
  EXPECT_TRUE(host.unscripted.empty());
  // "Storno" dropped the prepared invoice 10, and nothing is left pending.
  EXPECT_FALSE(firm.table("dofa").hasChanges());
}

TEST_F(EarlierForeignForm, TheCurrencyAmountTheBandsAndTheRateOfOneUnit) {
  openNew([&](au2fapvyz& e) {
    db::Table& dofa = firm.table("dofa");
    // 5 March lies after the rate date, so the listed rates apply until datvy is moved to February
    // further down.
    dofa.set("datvy", Date::ymd(2024, 3, 5));
    firm.dialogs.expect("Datum kurzu 01.03.2024", Icon::Information, {kOk}, kOk);
    e.currencyLeft();
    EXPECT_EQ(dofa.number("kurz"), Decimal::fromUnits(21500, 3));
    type(e.field("mencastka"), "10");
    // 10 USD at 21.5 is 215.
    EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("215,00"));
    type(e.field("castka23"), "215");
    // 21 % of 215 is 45.15.
    EXPECT_EQ(e.field("txtDph0")->text(), QStringLiteral("45,15"));
    type(e.field("castka23"), "200");
    // The rest of the converted amount: 215 - 200 = 15.
    EXPECT_EQ(e.field("castka5")->text(), QStringLiteral("15,00"));
    // Crowns keep the amount as well: the reduced band takes the rest.
    ASSERT_TRUE(e.currencyList()->setValue(QStringLiteral("CZK")));
    firm.dialogs.expect("Datum kurzu 01.03.2024", Icon::Information, {kOk}, kOk);
    e.currencyLeft();
    EXPECT_EQ(dofa.number("kurz"), Decimal(1));
    type(e.field("castka23"), "100");
    // 215 - 100 = 115. The total is still the one converted from dollars: the change to rate 1 did
    // not recalculate it.
    EXPECT_EQ(e.field("castka5")->text(), QStringLiteral("115,00"));
    // A rate listed for 100 units is the rate of one.
    ASSERT_TRUE(e.currencyList()->setValue(QStringLiteral("JPY")));
    firm.dialogs.expect("Datum kurzu 01.03.2024", Icon::Information, {kOk}, kOk);
    e.currencyLeft();
    // 16 crowns for 100 yen is stored as 0.16 for one.
    EXPECT_EQ(dofa.number("kurz"), Decimal::fromUnits(16, 2));
    // No rate dated on or before the date received: rate 1, the date of the rate used last.
    dofa.set("datvy", Date::ymd(2024, 2, 1));
    ASSERT_TRUE(e.currencyList()->setValue(QStringLiteral("USD")));
    firm.dialogs.expect("Datum kurzu 01.03.2024", Icon::Information, {kOk}, kOk);
    e.currencyLeft();
    EXPECT_EQ(dofa.number("kurz"), Decimal(1));
    e.buttonNamed("cmdStorno")->click();
  });
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_FALSE(firm.table("dofa").hasChanges());
}

// Follows the due date through its three sources: 30 days by default, none when the number is left
// without a supplier, and the supplier's 14 days once one is chosen.
TEST_F(EarlierForeignForm, TheSuppliersDaysGiveTheDueDateAndItsBankComesAsItsBic) {
  openNew([&](au2fapvyz& e) {
    db::Table& dofa = firm.table("dofa");
    // No VAT ID, evidence number, control-statement date or scan here.
    for (const char* name : {"kstatu", "dic", "evidcislo", "datkh", "ss"})
      EXPECT_FALSE(e.field(name)->isVisibleTo(&e)) << name;
    EXPECT_FALSE(e.buttonNamed("cmdZapsatPdf")->isVisibleTo(&e));
    EXPECT_TRUE(e.field("bic")->isVisibleTo(&e));
    type(e.field("datvy"), "01.03.2024");
    // No supplier yet, so the date received gets 30 days: 1 March becomes 31 March.
    EXPECT_EQ(dofa.date("datspl"), Date::ymd(2024, 3, 31));
    type(e.field("porci"), "1");
    // Leaving the number recalculates with the supplier's days. There is no supplier, so nothing
    // is added and the due date falls back to 1 March.
    EXPECT_EQ(dofa.date("datspl"), Date::ymd(2024, 3, 1));
    e.buttonNamed("cmdDodavatel")->click();
    EXPECT_EQ(text::trim(dofa.text("bic")), "CHASUS33");
    EXPECT_EQ(text::trim(dofa.text("doduc")), "US123");
    EXPECT_EQ(text::trim(dofa.text("ico")), "998877");
    EXPECT_EQ(text::trim(dofa.text("kstatu")), "");
    // The supplier has a dico in adresys, but it is not copied into the invoice. Its ico, BIC and
    // account are.
    EXPECT_EQ(text::trim(dofa.text("dic")), "");
    // Choosing the supplier recalculates at once: 1 March plus 14 days.
    EXPECT_EQ(dofa.date("datspl"), Date::ymd(2024, 3, 15));
    type(e.field("datvy"), "05.03.2024");
    EXPECT_EQ(dofa.date("datspl"), Date::ymd(2024, 3, 19));
    type(e.field("porci"), "1");
    // The same step that gave the bare date before now repeats 5 March plus 14 days, because a
    // supplier is set.
    EXPECT_EQ(dofa.date("datspl"), Date::ymd(2024, 3, 19));
    // The subject is the journal text and gives no job.
    s.values().set("Qzakazky", true);
    // The same form of subject gives a job in the EU entry when Qzakazky is on. Here it reaches
    // Qucel and Qzakazka stays empty.
    type(e.field("predmet"), "Z123 - stroj");
    EXPECT_EQ(text::trim(s.values().text("Qucel")), "Z123 - stroj");
    EXPECT_EQ(text::trim(s.values().text("Qzakazka")), "");
    e.buttonNamed("cmdStorno")->click();
  });
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(EarlierForeignForm, AnInvoicingOnlyUserSeesNoJournalPartAndGoesFromTheExemptBaseToTheSave) {
  for (bool invoicingOnly : {false, true}) {
    SCOPED_TRACE(invoicingOnly);
    // Set before openNew(), since Qnenulo is already checked as the script starts. The ordinary
    // user runs first and shows that the same fields do appear for someone else.
    s.values().set("QJENFAK", invoicingOnly);
    openNew([&](au2fapvyz& e) {
      EXPECT_EQ(s.values().number("Qnenulo"), Decimal(invoicingOnly ? 2 : 1));
      type(e.field("castka23"), "100");
      for (const char* name : {"ZDATUM", "Qcisdokl", "Qmd", "Qgmd"})
        EXPECT_EQ(e.field(name)->isVisibleTo(&e), !invoicingOnly) << name;
      EXPECT_EQ(e.findChild<obr::ui::oboptions*>(QStringLiteral("optNenulo"))->isVisibleTo(&e), !invoicingOnly);
      type(e.field("castka"), "10");
      // Compares two truths, so it checks both users: focus must be on the save button for the
      // invoicing-only one and must not be there for the other.
      EXPECT_EQ(e.focusWidget() == e.buttonNamed("cmdUlozit"), invoicingOnly);
      e.buttonNamed("cmdStorno")->click();
    });
  }
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(EarlierForeignForm, TheSavePostsTheInvoiceAndTheNextConvertsToNothingUntilItHasACurrency) {
  // Starts blank, so the 340 found after the save must have come from the saved invoice.
  s.values().set("Qdphroz", std::string("   "));
  openNew([&](au2fapvyz& e) {
    db::Table& dofa = firm.table("dofa");
    e.currencyList()->setValue(QStringLiteral("USD"));
    firm.dialogs.expect("Datum kurzu 01.03.2024", Icon::Information, {kOk}, kOk);
    e.currencyLeft();
    // 100 USD split over the bands: what the basic base leaves goes to the reduced one.
    type(e.field("mencastka"), "100");
    type(e.field("castka23"), "2000");
    // 100 USD at 21.5 is 2150, and 2150 - 2000 leaves 150. The figure also confirms the rate,
    // which is not checked separately here.
    EXPECT_EQ(e.field("castka5")->text(), QStringLiteral("150,00"));
    type(e.field("castka5"), "150");
    // The two bands use up the whole 2150, so nothing remains for the exempt base.
    EXPECT_EQ(e.field("castka")->text(), QStringLiteral("0,00"));
    type(e.field("txtVars"), "INV-7");
    EXPECT_TRUE(e.field("Qgmd")->isVisibleTo(&e));
    // No turns down the allocation. The invoice is still posted, as the journal checks below show.
    firm.dialogs.expect(rec::kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    e.buttonNamed("cmdUlozit")->click();
    EXPECT_EQ(text::trim(s.values().text("Qdphroz")), "340");
    // The book was empty, so the saved invoice was number 1 and the next one is 2.
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("2"));
    EXPECT_EQ(e.vatKindList()->value(), QStringLiteral("340"));
    EXPECT_EQ(text::trim(dofa.text("mena")), "");
    EXPECT_EQ(e.currencyList()->value(), QString());
    EXPECT_EQ(e.field("txtVars")->text(), QString());
    type(e.field("mencastka"), "10");
    // The new invoice has no currency and so no rate yet: 10 converts to zero, not to 10 crowns.
    EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("0,00"));
    // An untouched next invoice goes without a question.
    e.buttonNamed("cmdKonec")->click();
  });
  EXPECT_TRUE(host.unscripted.empty());
  db::Table& dofa = firm.table("dofa");
  EXPECT_FALSE(dofa.hasChanges());
  dofa.refresh();
  // Number 2 was not stored, although an amount in currency had been typed into it.
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1}));
  EXPECT_EQ(text::trim(stored("vars").text()), "INV-7");
  // The first row is the whole base, 2000 + 150. The second is the VAT of both bands together: 21
  // % of 2000 is 420 and 12 % of 150 is 18, which gives 438.
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<long long>{2150, 438}));
  EXPECT_EQ(firm.numbers("dofa", "mencastka"), (std::vector<long long>{100}));
  // The VAT accounts are those of the document kind, 343.30 and 343.31, not block 2's 343.50 and
  // 343.51. The EU entry takes them from the block instead.
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"131.00", "343.30"}));
  EXPECT_EQ(firm.shown("denik", "dal"), (std::vector<std::string>{"321.10", "343.31"}));
}

TEST_F(EarlierForeignForm, AnEditHasNoJournalPartAsksAboutItselfAndUlozitStoresAndCloses) {
  // K4 is stored with an empty VAT kind and K5 with 320, which is not in the entry's list. They
  // cover the two ways in which an edit treats a kind it cannot show.
  firm.addInvoices({{.number = 4, .block = "2", .key = "K4"}, {.number = 5, .block = "2", .vat = "320", .key = "K5"}});
  {
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.go(1));
    dofa.set("vars", std::string("INV-7"));
    dofa.set("doduc", std::string("US123"));
    ASSERT_TRUE(dofa.commit().ok);
  }
  firm.add("denik", {{{"vazkli", "K4"}, {"castka", Decimal(100)}}, {{"vazkli", "K4"}, {"castka", Decimal(21)}},
                     {{"vazkli", "K5"}, {"castka", Decimal(7)}}});
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  // The unbuffered second alias is opened after the commit, when the file already holds INV-7 and
  // US123 for the duplicate question.
  s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()), "dofa1", unbuffered);
  std::vector<long long> journalShown;
  host.script("u2vyde1", [&](formular& f) {
    // Collects what the correction screen sees while it is open. K5's row of 7 must not appear, so
    // the list proves that the journal is limited to the edited invoice.
    firm.table("denik").scan([&](db::Table& t) { journalShown.push_back(t.number("castka").toInt64().value_or(0)); });
    f.release();
  });
  int edits = 0;
  // Two scripts are queued for the same screen and used in turn: this one for the first edit, on
  // K4, and the next for K5.
  host.script(rui::screen::kEarlierForeignEntry, [&](formular& f) {
    auto& e = dynamic_cast<au2fapvyz&>(f);
    db::Table& dofa = firm.table("dofa");
    ++edits;
    {
      // Qjenfak is not set in this test, so the journal part is hidden because this is an edit and
      // not because of the user.
      for (const char* name : {"ZDATUM", "Qcisdokl", "Qmd", "Qdal", "Qgmd", "Qcelkemz"})
        EXPECT_FALSE(e.field(name)->isVisibleTo(&e)) << name;
      EXPECT_FALSE(e.findChild<obr::ui::oboptions*>(QStringLiteral("optNenulo"))->isVisibleTo(&e));
      // An empty kind opens as the first of the third countries'.
      EXPECT_EQ(e.vatKindList()->value(), QStringLiteral("340"));
      EXPECT_EQ(text::trim(dofa.text("dphrozli")), "340");
      // The stored symbol and account find the invoice itself; Yes goes on.
      EXPECT_EQ(e.field("txtVars")->text(), QStringLiteral("INV-7"));
      firm.dialogs.expect("Faktura US123 vars. INV-7 částka 100.00 je již zapsána, zapsat? ", Icon::Question,
                          {kYes, kNo, kCancel}, kYes);
      type(e.field("txtVars"), "INV-7");
      // Yes lets the user go on. No would return the focus to the number, as the EU entry's test
      // shows.
      EXPECT_NE(e.focusWidget(), e.field("porci"));
      EXPECT_EQ(text::trim(dofa.text("vars")), "INV-7");
      e.buttonNamed(kJournalCorrection)->click();
      type(e.field("predmet"), "Dovoz strojů");
      e.buttonNamed("cmdUlozit")->click();
      // In an edit the save closes the form. In a new entry the same button prepares the next
      // invoice and stays open.
      EXPECT_EQ(e.result(), int(QDialog::Accepted));
    }
  });
  host.script(rui::screen::kEarlierForeignEntry, [&](formular& f) {
    auto& e = dynamic_cast<au2fapvyz&>(f);
    db::Table& dofa = firm.table("dofa");
    ++edits;
    {
      // Another kind stays, and the list shows none; "Storno" changes nothing.
      EXPECT_EQ(e.vatKindList()->currentIndex(), -1);
      EXPECT_EQ(text::trim(dofa.text("dphrozli")), "320");
      type(e.field("predmet"), "Jiný");
      e.buttonNamed("cmdStorno")->click();
    }
  });
  withForeignTab([&](rui::a17fakt&, rui::ForeignPage& page) {
    // The edit works on the current row of dofa, so each call is preceded by a move to its
    // invoice.
    ASSERT_TRUE(firm.table("dofa").go(1));
    page.correctEarlierForeign();
    ASSERT_TRUE(firm.table("dofa").go(2));
    page.correctEarlierForeign();
  });
  // Confirms that both scripts ran; otherwise the checks inside them could be skipped unnoticed.
  EXPECT_EQ(edits, 2);
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_EQ(journalShown, (std::vector<long long>{100, 21}));
  db::Table& dofa = firm.table("dofa");
  EXPECT_FALSE(dofa.hasChanges());
  // Lifts any filter left on the table and rereads it, so that the checks below cover both
  // invoices as stored.
  dofa.clearFilter();
  dofa.refresh();
  // The first subject is the saved edit. The second is still the original, because "Storno"
  // dropped "Jiný".
  EXPECT_EQ(firm.shown("dofa", "predmet"), (std::vector<std::string>{"Dovoz strojů", "Nákup"}));
  // The save also stored the 340 that K4 was given on opening, while K5 keeps its 320.
  EXPECT_EQ(firm.shown("dofa", "dphrozli"), (std::vector<std::string>{"340", "320"}));
  EXPECT_EQ(firm.shown("dofa", "jmeno"), (std::vector<std::string>{"", ""}));
  // Saving an edit posts nothing: the three journal rows are the ones added at the start.
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<long long>{100, 21, 7}));
}

}  // namespace
}  // namespace obr::earlier::received::ui

// The earlier EU entry of received documents as a user goes through it, on
// the new document its opener prepares.
#include "earlier/received/screens/eu_entry_form.h"

#include <gtest/gtest.h>

#include "invoices/received/document_save.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/received_firm.h"
#include "journal/screens/allocation_line.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"

namespace obr::earlier::received::ui {
namespace {

using obr::ui::formular;
namespace rec = invoices::received;

// Each test runs on a fresh firm whose tables and shared values are filled here: block U with its
// own VAT accounts, one EUR rate and one supplier. A test prepares a row in dofa, then open() runs
// the entry with a script that plays the user. Dialogs are queued in firm.dialogs before the step
// that raises them, and stored results are read back from the tables afterwards.
class EarlierEuForm : public ::testing::Test {
 protected:
  EarlierEuForm() {
    firm.entrySettings();
    s.values().set("Qblok", std::string("U"));
    s.values().set("Qfirma", std::string("Pekárna Novák"));
    firm.table("odfa");
    firm.add("dphroz2", {{{"dphroz1", "320"}, {"ep", true}}, {{"dphroz1", "999"}, {"ep", true}}});
    // Block U carries 343.15 and 343.25, while the document kind below carries 343.10 and 321.00
    // for VAT. The differing numbers let the journal checks tell which of the two sources was
    // used.
    firm.add("bloky", {{{"blok", "U"}, {"dpnimp", "343.15"}, {"dpvimp", "343.25"}}, {{"blok", "1"}}, {{"blok", "M"}}});
    firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "321.00"}}});
    // fromUnits(25125, 3) is 25.125 crowns for one euro. The single rate date, 1 March 2024, lets
    // a test go before or after it just by moving datvy.
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::fromUnits(25125, 3)},
                       {"datum", Date::ymd(2024, 3, 1)}}});
    firm.add("adresys", {{{"dodavatel", Decimal(7)}, {"firma", "Lieferant GmbH"}, {"splat", Decimal(14)},
                          {"bucet", "DE89370400440532013000"}, {"bic", "COBADEFF"}, {"dico", "DE123456789"}}});
  }

  // Plays a user who enters a field, overwrites it and leaves. The order matters: setText clears
  // Qt's modified flag and does not emit editingFinished, so both follow it by hand. A null field
  // fails the test but returns from this helper only, and the calling script runs on.
  static void type(QLineEdit* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  // The script holds `drive` by reference, so it has to run within this call, as it does when the
  // opener shows the entry. A screen of another type makes the reference cast throw. The result is
  // whatever the opener returns.
  int open(const std::function<void(au2fapvye&)>& drive) {
    host.script(kEuEntry, [&](formular& f) { drive(dynamic_cast<au2fapvye&>(f)); });
    return open_au2fapvye(s, host);
  }

  test::ReceivedFirm firm;
  // Bound to the session inside `firm`, so it must stay declared after it: members are initialised
  // in the order of declaration.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(EarlierEuForm, TheCurrencyAmountTheBandsTheRateDateAndTheSave) {
  firm.addInvoices({{.number = 17, .block = "U"}});
  // The row must be appended before open(), because the entry works on the document already
  // prepared in dofa.
  rec::appendEuInvoice(s, firm.table("dofa"), {});
  EXPECT_EQ(open([&](au2fapvye& e) {
              EXPECT_EQ(e.windowTitle().left(25), QStringLiteral("Evidence přijatých faktur"));
              db::Table& dofa = firm.table("dofa");
              dofa.set("datvy", Date::ymd(2024, 3, 5));
              ASSERT_TRUE(e.currencyList()->setValue(QStringLiteral("EUR")));
              firm.dialogs.expect("Datum kurzu 01.03.2024", Icon::Information, {kOk}, kOk);
              // Leaving the currency is what fetches the rate and shows its date, hence the
              // expected dialog one line earlier. With datvy on 5 March the rate of 1 March
              // applies.
              e.currencyLeft();
              type(e.field("mencastka"), "10");
              // 10 EUR at 25.125 gives 251.25, offered whole in the first band.
              EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("251,25"));
              type(e.field("castka23"), "251.25");
              // 21 % of 251.25 is 52.7625, shown rounded as 52,76.
              EXPECT_EQ(e.field("txtDph0")->text(), QStringLiteral("52,76"));
              type(e.field("castka23"), "200");
              // The second band takes what the first leaves of the converted amount: 251.25 - 200
              // = 51.25.
              EXPECT_EQ(e.field("castka5")->text(), QStringLiteral("51,25"));
              // No rate dated on or before the date recorded: rate 1, the date held before.
              dofa.set("datvy", Date::ymd(2024, 2, 1));
              firm.dialogs.expect("Datum kurzu 01.03.2024", Icon::Information, {kOk}, kOk);
              e.currencyLeft();
              EXPECT_EQ(dofa.number("kurz"), Decimal(1));
              // Crowns: the bands stand alone and the currency amount is not kept.
              ASSERT_TRUE(e.currencyList()->setValue(QStringLiteral("CZK")));
              firm.dialogs.expect("Datum kurzu 01.03.2024", Icon::Information, {kOk}, kOk);
              e.currencyLeft();
              type(e.field("castka23"), "1000");
              // Still the 51.25 left over from the euro step. With crowns, typing 1000 in the
              // first band no longer recalculates the second.
              EXPECT_EQ(e.field("castka5")->text(), QStringLiteral("51,25"));
              type(e.field("castka5"), "150");
              // The second band is taxed at 12 %: 150 gives 18.00.
              EXPECT_EQ(e.field("txtDph1")->text(), QStringLiteral("18,00"));
              // No declines the allocation, not the save: the document and its two journal rows
              // are still written, as the checks after the entry show.
              firm.dialogs.expect(rec::kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
              e.buttonNamed("cmdUlozit")->click();
              // The next document: the EU kind, today's control-statement date, the list's currency, rate 0.
              EXPECT_EQ(e.field("porci")->text(), QStringLiteral("19"));
              EXPECT_EQ(text::trim(dofa.text("dphrozli")), "320");
              EXPECT_EQ(dofa.date("datkh"), firm.clock.today());
              EXPECT_EQ(text::trim(dofa.text("mena")), "EUR");
              EXPECT_TRUE(dofa.number("kurz").isZero());
              // Document 19 has not been typed into, so no save question is queued here. It is not
              // kept either: the last stored row below is number 18.
              e.buttonNamed("cmdKonec")->click();
            }),
            0);
  EXPECT_TRUE(host.unscripted.empty());
  db::Table& dofa = firm.table("dofa");
  dofa.refresh();
  ASSERT_TRUE(dofa.goBottom());
  EXPECT_EQ(dofa.number("porci"), Decimal(18));
  // The 10 typed as euros is gone, since the document was saved in crowns.
  EXPECT_EQ(dofa.number("mencastka"), Decimal(0));
  // The base row comes first and takes its accounts from the document kind, 501.00 and 321.00. The
  // VAT row takes 343.15 and 343.25 from block U, not the kind's 343.10 and 321.00.
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"501.00", "343.15"}));
  EXPECT_EQ(firm.shown("denik", "dal"), (std::vector<std::string>{"321.00", "343.25"}));
  // Index 1 is the VAT row, which carries no stredisko.
  EXPECT_EQ(firm.shown("denik", "stredisko")[1], "");
}

// Both refused blocks exist in bloky, so the refusal depends on the kind of block and not on a
// missing row.
TEST_F(EarlierEuForm, AnotherBlockIsRefusedAndNothingIsWritten) {
  for (const char* block : {"M", "1"}) {
    SCOPED_TRACE(block);
    s.values().set("Qblok", std::string(block));
    rec::appendDomesticInvoice(s, firm.table("dofa"), {});
    firm.dialogs.expect(rec::kNoEuEntryBlock, Icon::Information, {kOk}, kOk);
    // Acts as a trap: the script fails the test if the opener shows the entry in spite of the
    // block.
    host.script(kEuEntry, [](formular&) { ADD_FAILURE() << "the entry opened in another block"; });
    EXPECT_EQ(open_au2fapvye(s, host), int(QDialog::Rejected));
    EXPECT_TRUE(s.values().logical("qcancel"));
    // The domestic row was appended just before the call, so a clean table means that the refusal
    // also dropped the prepared document.
    EXPECT_FALSE(firm.table("dofa").hasChanges());
  }
  host.unscripted.clear();
  // At ivb block "Y" is the EU block.
  firm.add("bloky", {{{"blok", "Y"}}});
  s.values().set("qmain", 14);
  s.values().set("Qblok", std::string("Y"));
  rec::appendEuInvoice(s, firm.table("dofa"), {});
  // The flag proves that the script ran. Without it, a refused opening would skip the checks
  // inside and the test would pass.
  bool opened = false;
  open([&](au2fapvye& e) {
    opened = true;
    e.buttonNamed("cmdStorno")->click();
  });
  EXPECT_TRUE(opened);
}

// Runs one document through the job taken from the subject, the duplicate question, the supplier,
// the dates and the credit account, then abandons it.
TEST_F(EarlierEuForm, JobsSymbolsDatesAndTheCreditAsTheEarlierEntryHasThem) {
  s.values().set("Qzakazky", true);
  firm.add("rozvrh", {{{"ucet", "321.00"}}, {{"ucet", "501.00"}}});
  firm.add("souvztah", {{{"smd", "501.00"}, {"sdal", "321"}}});
  firm.add("zakazky", {{{"zcislo", "Z123"}, {"zdatucuk", Date::ymd(2024, 1, 31)}}});
  firm.addInvoices({{.number = 3, .block = "U"}});
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  dofa.set("vars", std::string("12345"));
  ASSERT_TRUE(dofa.commit().ok);
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  // Opens the same file a second time as dofa1, unbuffered, once the commit has stored symbol
  // 12345. The test of the duplicate question in the foreign entry prepares the same alias.
  s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()), "dofa1", unbuffered);
  s.values().set("qmain", 91);
  s.values().set("QUCOBDDO", Date::ymd(2023, 12, 31));
  rec::appendEuInvoice(s, firm.table("dofa"), {});
  // Stands in for the supplier list: the choice is the row of adresys left current when the screen
  // closes.
  host.script("crm1", [&](formular& f) {
    firm.table("adresys").goTop();
    f.release();
  });
  open([&](au2fapvye& e) {
    struct Case {
      const char* subject;
      const char* job;
    };
    // None of these gives a job: the first does not begin with Z, the second has nothing between Z
    // and the blank, and the third has 15 characters before the blank. Z123 is the one job in
    // zakazky.
    for (const Case& c : {Case{"A123 - x", ""}, Case{"Z -x", ""}, Case{"Z12345678901234 - x", ""}}) {
      type(e.field("predmet"), c.subject);
      EXPECT_EQ(std::string(text::trim(s.values().text("Qzakazka"))), c.job) << c.subject;
    }
    // A closed job: its message, then on to the constant symbol.
    firm.dialogs.expect("Tato zakázka Z123            je již uzavřena  31.01.2024 !", Icon::Information, {kOk}, kOk);
    type(e.field("predmet"), "Z123 - stroj");
    // Compared untrimmed: the job is kept padded to 15 characters, 4 for Z123 and 11 blanks.
    EXPECT_EQ(s.values().text("Qzakazka"), "Z123" + std::string(11, ' '));
    EXPECT_EQ(e.focusWidget(), e.field("kons"));
    // lomdar: the symbol's numeric value finds the stored 12345.
    firm.dialogs.expect("Faktura  vars. 12345 částka 100.00 je již zapsána, zapsat? ", Icon::Question,
                        {kYes, kNo, kCancel}, kNo);
    type(e.field("txtVars"), "0012345");
    // Answering No to the duplicate question sends the user back to the document number.
    EXPECT_EQ(e.focusWidget(), e.field("porci"));
    e.buttonNamed("cmdDodavatel")->click();
    EXPECT_EQ(text::trim(dofa.text("bic")), "COBADEFF");
    type(e.field("datvy"), "01.03.2024");
    // 1 March plus 30 days. The supplier's own 14 days in splat are not used, unlike in the
    // foreign entry.
    EXPECT_EQ(dofa.date("datspl"), Date::ymd(2024, 3, 31));
    type(e.field("datum"), "10.01.2024");
    EXPECT_EQ(s.values().date("ZDATUM"), Date::ymd(2024, 1, 10));
    s.values().set("Qgdal", std::string("343.25"));
    type(e.field("Qdal"), "321.00");
    // Entering the credit account leaves the Qgdal set just before as it was.
    EXPECT_EQ(text::trim(s.values().text("Qgdal")), "343.25");
    e.buttonNamed("cmdStorno")->click();
  });
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(EarlierEuForm, EndStoresATypedDocumentWithoutJournalRowsAndBookOnlyPostsNothing) {
  rec::appendEuInvoice(s, firm.table("dofa"), {});
  // Queued before the entry opens because End raises it: a typed document is stored on Yes, but
  // without the journal rows that a save writes.
  firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kYes);
  open([&](au2fapvye& e) {
    type(e.field("castka23"), "500");
    e.buttonNamed("cmdKonec")->click();
  });
  rec::appendEuInvoice(s, firm.table("dofa"), {});
  open([&](au2fapvye& e) {
    // Set inside the script because an ordinary user's entry starts with 1, as the test of the
    // invoicing-only user shows. With 2 the save stores the document and posts nothing.
    s.values().set("Qnenulo", 2);
    type(e.field("castka23"), "300");
    firm.dialogs.expect(rec::kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    e.buttonNamed("cmdUlozit")->click();
    // The next document is prepared.
    EXPECT_TRUE(firm.table("dofa").rowChanged());
    // The prepared row counts as changed, yet End asks nothing and drops it: 500 and 300 are the
    // amounts left in the book.
    e.buttonNamed("cmdKonec")->click();
  });
  db::Table& dofa = firm.table("dofa");
  EXPECT_FALSE(dofa.hasChanges());
  EXPECT_EQ(firm.numbers("dofa", "castka23"), (std::vector<long long>{500, 300}));
  EXPECT_TRUE(firm.shown("denik", "md").empty());
}

TEST_F(EarlierEuForm, AnInvoicingOnlyUserSeesNoJournalPartAndKeepsTheDocumentInTheBook) {
  for (bool invoicingOnly : {false, true}) {
    SCOPED_TRACE(invoicingOnly);
    s.values().set("QJENFAK", invoicingOnly);
    rec::appendEuInvoice(s, firm.table("dofa"), {});
    open([&](au2fapvye& e) {
      EXPECT_EQ(s.values().number("Qnenulo"), Decimal(invoicingOnly ? 2 : 1));
      type(e.field("castka23"), "100");
      // isVisibleTo tells whether a field would show if the form were shown, so the check does not
      // depend on a window being on screen.
      for (const char* name : {"ZDATUM", "Qcisdokl", "Qmd", "Qdal", "Qgmd", "Qgdal"})
        EXPECT_EQ(e.field(name)->isVisibleTo(&e), !invoicingOnly) << name;
      e.buttonNamed("cmdStorno")->click();
    });
  }
}

TEST_F(EarlierEuForm, AtIvbEverySplitRowCarriesTheReportingCodes) {
  firm.add("bloky", {{{"blok", "Y"}}});
  firm.table("adresys").goTop();
  firm.table("adresys").set("are9", std::string("ARE001"));
  ASSERT_TRUE(firm.table("adresys").commit().ok);
  s.values().set("qmain", 14);
  s.values().set("Qblok", std::string("Y"));
  rec::appendEuInvoice(s, firm.table("dofa"), {});
  // Starts as a word that is no code, so a split screen that never opened differs from one whose
  // row has an empty code.
  std::string splitCode = "none";
  host.script("u2depr", [&](formular& f) {
    splitCode = std::string(text::trim(firm.table("denik").text("are9")));
    static_cast<journal::ui::u2depr&>(f).cancelButton()->click();
  });
  open([&](au2fapvye& e) {
    // Links the document to supplier 7 directly in the table, the row that was given ARE001 above,
    // without going through the supplier list.
    firm.table("dofa").set("dodal", Decimal(7));
    type(e.field("castka23"), "1000");
    // Yes opens the split screen, whose script reads the code on the current journal row and
    // cancels. Both journal rows remain after the cancel and carry the code.
    firm.dialogs.expect(rec::kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
    e.buttonNamed("cmdUlozit")->click();
    e.buttonNamed("cmdKonec")->click();
  });
  EXPECT_EQ(splitCode, "ARE001");
  EXPECT_EQ(firm.shown("denik", "are9"), (std::vector<std::string>{"ARE001", "ARE001"}));
}

}  // namespace
}  // namespace obr::earlier::received::ui

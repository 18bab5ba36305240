// Foreign received invoices as a user goes through them: the register's
// foreign tab, the entry and the correction, the revaluation dialog and the
// customs-declaration lists, with the screens they open scripted.
#include <gtest/gtest.h>

#include "data/tables.h"
#include "invoices/received/document_save.h"
#include "invoices/received/foreign_invoice.h"
#include "invoices/received/received_firm.h"
#include "invoices/received/screens/customs_lists.h"
#include "invoices/received/screens/eu_entry_form.h"
#include "invoices/received/screens/foreign_correction.h"
#include "invoices/received/screens/foreign_page.h"
#include "invoices/received/screens/invoice_register.h"
#include "invoices/received/screens/revaluation_dialog.h"
#include "invoices/received/screens/conditions_dialog.h"
#include "journal/screens/document_views.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"

namespace obr::invoices::received::ui {
namespace {

using obr::ui::formular;

// Takes hundredths, so m(31002) is 310.02 and m(16) is 0.16; a rate of sixteen would be m(1600).
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// Fixture with one firm, its session and a scripted host. A test stores its invoices first, then
// registers a script under the name of a screen; opening that screen runs the script, which plays
// the user and closes the screen again. Pending and listed rows are checked in the session's own
// tables, and what reached the file is checked through stored() and storedRows().
class ForeignForms : public ::testing::Test {
 protected:
  ForeignForms() {
    SharedValues& v = s.values();
    firm.entrySettings();
    // Qfakt2 gives the register its foreign tabs. Block "2" is the foreign one; with another block
    // in Qblok the entry refuses to open.
    v.set("Qfakt2", true);
    v.set("Qblok", std::string("2"));
    v.set("Qvybvse", 1);
    for (const char* t : {"odfa", "dphroz2"}) firm.table(t);
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "2"}}});
    // These four accounts come back in the journal of the first test: the base row is posted
    // 131.00 against 321.00, the self-assessed VAT row 343.10 against 343.20.
    firm.add("doklady", {{{"druh", "DZ  "}, {"pmd", "131.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "343.20"}}});
    // The yen is quoted for 100 units, so 16 means 0.16 for one yen, and the tests expect the rate
    // already divided. The dollar's five decimals show that a rate is not cut to two places.
    firm.add("kurz", {{{"mena", "USD"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::parse("25.12345").value()},
                       {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "JPY"}, {"jednotka", Decimal(100)}, {"kurz", Decimal(16)},
                       {"datum", Date::ymd(2024, 3, 1)}}});
  }

  // Plays a user who types into a field and leaves it. QLineEdit::setText clears the modified flag
  // and does not emit editingFinished, so the flag is set after the text and the signal is sent by
  // hand; with the first two steps swapped the field would look untouched.
  static void type(QLineEdit* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  // A field of a row as another workstation reads it.
  db::Value stored(int at, const char* field) {
    // This workspace opens the file for itself, so edits still buffered in the session do not show
    // here. The row is given by record number, counted from 1 in the order the invoices were
    // added.
    db::Workspace ws;
    db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
    book.go(at);
    return book.get(field);
  }
  // Counts the rows in the file from a workspace of its own. A row appended in the session but not
  // saved is not counted, and an empty book gives 0.
  std::size_t storedRows() {
    db::Workspace ws;
    db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
    std::size_t n = 0;
    for (bool more = book.goTop(); more && !book.eof(); more = book.skip(1)) ++n;
    return n;
  }

  // Commits at once, so the values are in the file before a screen opens on them. The row is found
  // by record number, not by invoice number, and the call moves the session's table to it.
  void change(int at, const std::vector<std::pair<const char*, db::Value>>& fields) {
    db::Table& t = firm.table("dofa");
    ASSERT_TRUE(t.go(at));
    for (const auto& [f, v] : fields) t.set(f, v);
    ASSERT_TRUE(t.commit().ok);
  }

  // Opens the register on its foreign tab and runs `drive` there.
  void withForeignTab(const std::function<void(a17fakt&, ForeignPage&)>& drive) {
    // The script is registered before the open because it runs while host.open is still under way.
    // The tab is shown before its page is asked for, and finish() ends the register so that the
    // open can return. The references handed to the caller hold only during the script, since the
    // form is a local of this function.
    host.script("a17fakt", [&](formular& f) {
      auto& frame = dynamic_cast<a17fakt&>(f);
      frame.showTab(3);
      auto* page = dynamic_cast<ForeignPage*>(frame.page(3));
      ASSERT_NE(page, nullptr);
      drive(frame, *page);
      frame.finish();
    });
    a17fakt form(s, host);
    host.open(form);
  }

  // firm has to stay ahead of s: members are initialised in the order they are declared, and s is
  // bound to firm.s.
  test::ReceivedFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(ForeignForms, TheForeignTabAddsAnInvoiceAfterTheHighestOfTheBlockAndOpensTheEntry) {
  firm.addInvoices({{.number = 4, .block = "2"}, {.number = 9, .block = "2"}, {.number = 30, .block = "1"}});
  // Record 2 is invoice 9. As a customs record it is left out of the numbering, so the new invoice
  // gets 5 and not 10; number 30 belongs to block "1" and does not count either.
  change(2, {{"jcdozn", db::Value(std::string("JCD"))}});
  host.script("a17fapz", [&](formular& f) {
    auto& e = dynamic_cast<a17fapz&>(f);
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("5"));
    EXPECT_EQ(e.vatKindList()->value(), QStringLiteral("340"));
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Evidence přijatých faktur zahraničních - Pekárna Novák"));
    // The kinds of third countries.
    EXPECT_EQ(firm.shown("dphroz2", "dphroz1"), (std::vector<std::string>{"340", "341", "999"}));
    db::Table& dofa = firm.table("dofa");
    EXPECT_EQ(dofa.date("datum"), Date::ymd(2024, 3, 15));
    EXPECT_TRUE(dofa.date("datkh").isEmpty());
    // The debit account comes from the doklady row of the fixture.
    EXPECT_EQ(text::trim(s.values().text("qmd")), "131.00");
    // 12.34 at 25.12345 is 310.02 in the basic base.
    e.currencyList()->setValue(QStringLiteral("USD"));
    // The handler for leaving the list is called by the test itself once the value is set; the
    // rate is expected in the row after it.
    e.currencyLeft();
    EXPECT_EQ(dofa.number("kurz"), Decimal::parse("25.12345").value());
    type(e.field("mencastka"), "12,34");
    EXPECT_EQ(dofa.number("castka23"), m(31002));
    // The same base is typed again so that leaving its field works out the tax: 21 percent of
    // 310.02 is 65.1042, rounded to 65.10.
    type(e.field("castka23"), "310,02");
    EXPECT_EQ(dofa.number("cast23jcd"), m(6510));
    // An expected dialog is queued before the click, as the question comes up while the click is
    // still running. The answer here declines the allocation.
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    e.buttonNamed("cmdUlozit")->click();
    // The next invoice of the block, again an import.
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("6"));
    EXPECT_EQ(text::trim(dofa.text("dphrozli")), "340");
    // Number 6 is given up here, which is why the file ends with four rows: the three prepared
    // ones and number 5.
    e.buttonNamed("cmdStorno")->click();
  });
  withForeignTab([&](a17fakt&, ForeignPage& page) {
    EXPECT_EQ(page.grid()->model()->columnCount(), 36);
    // Customs record 9 is listed although the numbering passes over it.
    EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{4, 9}));
    EXPECT_FALSE(page.blockList()->isEnabled());
    page.buttonNamed("Buttonappend1")->click();
  });
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_EQ(storedRows(), 4u);
  // The base row and the self-assessed VAT row, stored with the invoice.
  std::vector<Decimal> amounts;
  // The test puts nothing into the journal itself, so both rows come from the save, the base first
  // and the tax after it.
  firm.table("denik").scan([&](db::Table& d) { amounts.push_back(d.number("castka")); });
  EXPECT_EQ(amounts, (std::vector<Decimal>{m(31002), m(6510)}));
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"131.00", "343.10"}));
  EXPECT_EQ(firm.shown("denik", "dal"), (std::vector<std::string>{"321.00", "343.20"}));
}

// A row is appended first, with the session in block "U". Opening the entry must then give the
// message, leave nothing pending in the session and keep the file empty.
TEST_F(ForeignForms, TheEntryRefusesABlockThatIsNotForeignAndStoresNothing) {
  s.values().set("Qblok", std::string("U"));
  appendForeignInvoice(s, firm.table("dofa"), {});
  // This script is there to fail the test should the entry open after all.
  host.script("a17fapz", [](formular&) { ADD_FAILURE() << "the entry opened outside the foreign block"; });
  firm.dialogs.expect(kNoForeignBlock, Icon::Information, {kOk}, kOk);
  open_a17fapz(s, host);
  EXPECT_FALSE(firm.table("dofa").hasChanges());
  EXPECT_EQ(storedRows(), 0u);
}

// What is left to pay is the total less what is paid, whichever bands the
// invoice has; nothing once it is paid.
TEST_F(ForeignForms, TheTabsRemainderIsTheTotalLessWhatIsPaidInEveryBand) {
  firm.addInvoices({{.number = 1, .block = "2"}, {.number = 2, .block = "2", .paid = Date::ymd(2024, 3, 20)}});
  // The other 100 of the total comes from addInvoices: 100 + 50 + 6 + 4 makes 160, and with 30
  // paid 130 is left.
  change(1, {{"castkan", db::Value(Decimal(50))},
             {"dandphn", db::Value(Decimal(6))},
             {"dclo", db::Value(Decimal(4))},
             {"jizuhr", db::Value(Decimal(30))}});
  withForeignTab([&](a17fakt&, ForeignPage& page) {
    const QAbstractItemModel* model = page.grid()->model();
    // Looks the column up by its heading, so the test does not depend on the column order. An
    // unknown heading is reported as a failure and gives an empty text.
    auto cell = [&](int row, const char* heading) {
      for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(heading))
          return model->data(model->index(row, c)).toString().trimmed();
      ADD_FAILURE() << "no column " << heading;
      return QString();
    };
    EXPECT_EQ(cell(0, "Celkem"), QStringLiteral("160,00"));
    EXPECT_EQ(cell(0, "Zbývá"), QStringLiteral("130,00"));
    EXPECT_EQ(cell(1, "Zbývá"), QStringLiteral("0,00"));
  });
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(ForeignForms, TheTabsSearchFindsWhatIsOwedInTheCurrencyAndTheJournalOfACustomsRecordIsItsInvoices) {
  firm.addInvoices({{.number = 1, .block = "2", .key = "INV1"},
                    {.number = 2, .block = "2", .key = "INV2"},
                    {.number = 3, .block = "2", .key = "JCD3"}});
  // Invoice 1 owes 150 - 50 = 100 and invoice 2 owes 100 - 10 = 90. A search for 100 must find the
  // first; comparing the invoiced amount instead would find the second.
  change(1, {{"mencastka", db::Value(Decimal(150))}, {"menjizuhr", db::Value(Decimal(50))}});
  change(2, {{"mencastka", db::Value(Decimal(100))}, {"menjizuhr", db::Value(Decimal(10))}});
  // Record 3 points to INV1, so the journal opened from it must show document 1 and not document
  // 3, which is filed under its own key.
  change(3, {{"jcdozn", db::Value(std::string("JCD"))}, {"jcdvazkli", db::Value(std::string("INV1"))}});
  firm.add("denik", {{{"vazkli", "INV1"}, {"cisdokl", "1"}}, {{"vazkli", "INV2"}, {"cisdokl", "2"}},
                     {{"vazkli", "JCD3"}, {"cisdokl", "3"}}});
  host.script("u2pdmfap", [&](formular& f) {
    // Sets the shared value in place of typing the amount, then confirms.
    s.values().set("Qcastka1", Decimal(100));
    dynamic_cast<u2pdmfap&>(f).okButton()->click();
  });
  host.script("u2vyde1", [&](formular& f) {
    EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"1"}));
    f.release();
  });
  withForeignTab([&](a17fakt&, ForeignPage& page) {
    page.buttonNamed("Buttonhledej1")->click();
    EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1}));
    // A zero amount ends the search. Until the refresh the list would still hold invoice 1 alone,
    // while the next step needs record 3.
    s.values().set("Qcastka1", Decimal(0));
    page.grid()->refresh();
    ASSERT_TRUE(firm.table("dofa").go(3));
    page.buttonNamed("Button3")->click();
  });
  EXPECT_TRUE(host.unscripted.empty());
}

// Three corrections run one after another on the same book, and the second relies on the first: it
// opens with the 123 just saved. Typing 0 then clears the mark, while the customs record shows 0
// and ignores the 5 typed into it.
TEST_F(ForeignForms, TheCorrectionConvertsTheCurrencyStoresTheDeclarationNumberAndFollowsTheVatDate) {
  firm.addInvoices({{.number = 1, .block = "2", .base = 0, .key = "INV1"},
                    {.number = 2, .block = "2", .base = 0, .key = "JCD2"}});
  change(1, {{"jcdvazkli", db::Value(std::string("JKEY"))}, {"kurz", db::Value(Decimal::parse("25.555").value())}});
  change(2, {{"jcdozn", db::Value(std::string("JCD"))}, {"kurz", db::Value(Decimal::parse("25.555").value())}});
  struct Case {
    int row;
    QString shown;     // the link the correction opens with
    std::string link;  // typed into "Poř.číslo k VDD/JSD"
    std::string wantMark;
  };
  // A customs record shows no link and keeps its mark.
  for (const Case& c : {Case{1, "0", "123", "123"}, Case{1, "123", "0", ""}, Case{2, "0", "5", "JCD"}}) {
    SCOPED_TRACE(c.link);
    firm.table("dofa").go(c.row);
    host.script("au2fapz", [&](formular& f) {
      auto& k = dynamic_cast<au2fapz&>(f);
      EXPECT_EQ(k.field("porcjcd")->text(), c.shown);
      // 100 at the rate of 25.555 is 2555.50.
      type(k.field("mencastka"), "100");
      EXPECT_EQ(k.field("txtCelkemKc")->text(), QStringLiteral("2555,50"));
      // The total follows from the amount and the rate, so a figure typed over it gives way to the
      // computed one when the field is left.
      type(k.field("txtCelkemKc"), "2600");
      EXPECT_EQ(k.field("txtCelkemKc")->text(), QStringLiteral("2555,50"));
      type(k.field("porcjcd"), c.link);
      // Emptying datum must empty datvy with it, first in the pending row and, after the save, in
      // the file.
      type(k.field("datum"), "");
      EXPECT_TRUE(firm.table("dofa").date("datvy").isEmpty());
      k.buttonNamed("cmdUlozit")->click();
    });
    open_au2fapz(s, host);
    EXPECT_EQ(text::trim(stored(c.row, "jcdozn").text()), c.wantMark);
    EXPECT_EQ(stored(c.row, "castka").number(), m(255550));
    EXPECT_TRUE(stored(c.row, "datvy").date().isEmpty());
    // The key in jcdvazkli outlives both the setting and the clearing of the number.
    if (c.row == 1) EXPECT_EQ(text::trim(stored(1, "jcdvazkli").text()), "JKEY");
  }
  EXPECT_TRUE(host.unscripted.empty());
}

// The base lies in two bands, 20000 and 5000. The new currency amount of 1000 at 26 makes 26000;
// castka5 keeps its 5000 and castka23 takes the remaining 21000.
TEST_F(ForeignForms, TheCorrectionOfAnEntryInvoiceChangesItsBandBases) {
  firm.addInvoices({{.number = 1, .block = "2", .base = 20000}});
  change(1, {{"castka5", db::Value(Decimal(5000))}, {"kurz", db::Value(Decimal(26))},
             {"vars", db::Value(std::string("771"))}, {"doduc", db::Value(std::string("1234/0100"))}});
  // Opens the book a second time as dofa1, without buffering, beside the session's dofa. dofa is
  // then selected and set to its first row, so that the correction starts on the invoice.
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()), "dofa1", unbuffered);
  s.data().select("dofa");
  firm.table("dofa").goTop();
  host.script("au2fapz", [&](formular& f) {
    auto& k = dynamic_cast<au2fapz&>(f);
    EXPECT_EQ(k.field("txtCelkemKc")->text(), QStringLiteral("25000,00"));
    // The invoice itself is found under its symbol; the user goes on.
    firm.dialogs.expect("Faktura na účet: 1234/0100 VARS: 771 částka: 25000.00 je již zapsána v bloku 2, zapsat? ",
                        Icon::Question, {kYes, kNo, kCancel}, kYes);
    k.symbolClicked();
    type(k.field("mencastka"), "1000");
    k.buttonNamed("cmdUlozit")->click();
  });
  open_au2fapz(s, host);
  EXPECT_EQ(stored(1, "castka23").number(), Decimal(21000));
  EXPECT_EQ(stored(1, "castka5").number(), Decimal(5000));
  // castka stays zero here, whereas an invoice without band bases gets its new total there.
  EXPECT_TRUE(stored(1, "castka").number().isZero());
}

TEST_F(ForeignForms, TheCorrectionsCurrencyTakesTheRateOfOneUnitAtTheReceivedDate) {
  // The yen rate of the fixture is dated 1 March and the invoice was received on the 10th, so the
  // lookup has to accept an earlier rate.
  firm.addInvoices({{.number = 1, .block = "2", .received = Date::ymd(2024, 3, 10), .base = 0}});
  host.script("au2fapz", [&](formular& f) {
    auto& k = dynamic_cast<au2fapz&>(f);
    ASSERT_TRUE(k.currencyList()->setValue(QStringLiteral("JPY")));
    k.currencyLeft();
    // 16 for 100 yen is 0.16 for one, and 10000 yen then make 1600.00.
    EXPECT_EQ(firm.table("dofa").number("kurz"), m(16));
    type(k.field("mencastka"), "10000");
    EXPECT_EQ(k.field("txtCelkemKc")->text(), QStringLiteral("1600,00"));
    k.buttonNamed("cmdUlozit")->click();
  });
  open_au2fapz(s, host);
  // Compares three characters, so padding in the stored field does not matter.
  EXPECT_EQ(stored(1, "mena").text().substr(0, 3), "JPY");
  EXPECT_EQ(stored(1, "castka").number(), Decimal(1600));
}

TEST_F(ForeignForms, TheRevaluationDialogRevaluesTheListedBookAndNeedsTheHighestRight) {
  firm.addInvoices({{.number = 1, .block = "2", .received = Date::ymd(2024, 3, 10), .base = 0}});
  change(1, {{"mena", db::Value(std::string("USD"))}, {"mencastka", db::Value(Decimal(100))},
             {"castka", db::Value(Decimal(2500))}});
  // The range has to cover the date received, 10 March, for the invoice to be revalued.
  s.values().set("datod", Date::ymd(2024, 1, 1));
  s.values().set("datdo", Date::ymd(2024, 12, 31));
  host.script("u2pdmku", [&](formular& f) {
    auto& d = dynamic_cast<u2pdmku&>(f);
    // Nothing chosen: refused, the dialog stays.
    firm.dialogs.expect(kRevaluationNoCurrency, Icon::Information, {kOk}, kOk);
    d.okButton()->click();
    EXPECT_FALSE(d.released());
    // The rate of one unit of the chosen line.
    ASSERT_TRUE(d.currencyList()->setValue(QStringLiteral("JPY")));
    d.currencyLeft();
    EXPECT_EQ(s.values().number("Qkurz"), m(16));
    ASSERT_TRUE(d.currencyList()->setValue(QStringLiteral("USD")));
    d.currencyLeft();
    // The typed 26 replaces the 25.12345 of the fixture: 100 USD booked at 2500 become 2600, a
    // difference of 100.
    type(d.field("Get11"), "26");
    firm.dialogs.expect("USD počet opravených= 1 Původní suma: 2500.00 Nová suma: 2600.00 Kurzový rozdíl= 100.00",
                        Icon::Information, {kOk}, kOk);
    d.okButton()->click();
  });
  withForeignTab([&](a17fakt&, ForeignPage& page) {
    ASSERT_TRUE(page.buttonNamed("Buttontisk2")->isEnabled());
    page.buttonNamed("Buttontisk2")->click();
  });
  EXPECT_EQ(stored(1, "castka").number(), Decimal(2600));
  EXPECT_TRUE(host.unscripted.empty());

  // The register is opened again after the right has dropped to 2, so both pages are set up under
  // it. The revaluation button is then off on the received page as well as on the foreign one.
  s.values().set("QPRU2", 2);
  withForeignTab([&](a17fakt& frame, ForeignPage& page) {
    EXPECT_FALSE(page.buttonNamed("Buttontisk2")->isEnabled());
    frame.showTab(1);
    EXPECT_FALSE(frame.page(1)->buttonNamed("Buttontisk2")->isEnabled());
  });
}

TEST_F(ForeignForms, TheCustomsListsTieAnInvoiceCorrectItAndLeaveTheBookUnfiltered) {
  firm.addInvoices({{.number = 1, .block = "2", .key = "INV1"},
                    {.number = 12, .block = "2", .subject = "Dovoz", .key = "INV12"},
                    {.number = 3, .block = "2", .key = "JCD3"},
                    {.number = 4, .block = "1", .key = "INV4"},
                    {.number = 5, .block = "2", .key = "INV5"}});
  // These marks decide what can still be tied: record 3 is itself a customs record, record 5
  // already carries the number 7, and record 4 is in block "1". Invoices 1 and 12 remain.
  change(3, {{"jcdozn", db::Value(std::string("JCD"))}, {"jcdvazkli", db::Value(std::string("INV12"))}});
  change(5, {{"jcdozn", db::Value(std::string("7"))}, {"jcdvazkli", db::Value(std::string("JCD7"))}});
  SharedValues& v = s.values();
  // The customs record to tie to is passed in shared values. Its number and name appear in the
  // window title, and its number and key are what the tied invoice receives.
  v.set("qjcdf", 1);
  v.set("qporci", Decimal(12345));
  v.set("qnazev", std::string("Celní"));
  v.set("qjvazkli", std::string("JCD3"));
  host.script("au2fapz", [&](formular& f) {
    EXPECT_EQ(firm.table("dofa").number("porci"), Decimal(12));
    dynamic_cast<au2fapz&>(f).buttonNamed("cmdNavrat")->click();
  });
  host.script("u2vyjcdp", [&](formular& f) {
    auto& l = dynamic_cast<u2vyjcdp&>(f);
    EXPECT_EQ(l.windowTitle(), QStringLiteral("Přiřazení faktur k JCD 12345, Celní"));
    EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{1, 12}));
    // Adding works on the current row, so invoice 1 is made current first. Once tied it drops out
    // of the list, and the correction then opens on 12.
    firm.table("dofa").goTop();
    l.buttonNamed("cmdPridat")->click();
    EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{12}));
    l.buttonNamed("cmdOprava")->click();
    l.buttonNamed("cmdNavrat")->click();
  });
  open_u2vyjcdp(s, host);
  EXPECT_EQ(text::trim(stored(1, "jcdozn").text()), "12345");
  EXPECT_EQ(text::trim(stored(1, "jcdvazkli").text()), "JCD3");
  // Closing the list must lift its filter, or the screens used next would see just a part of the
  // book.
  EXPECT_EQ(firm.numbers("dofa", "porci").size(), 5u);

  // Record 2 is invoice 12. The list shows number 3, whose jcdvazkli is INV12; invoice 1 now
  // points to JCD3 and stays out.
  firm.table("dofa").go(2);
  host.script("u2vyjcd", [&](formular& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Zápis JCD v dofa související s fakturou 12, Dovoz"));
    EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{3}));
    dynamic_cast<u2vyjcd&>(f).buttonNamed("cmdNavrat")->click();
  });
  open_u2vyjcd(s, host);
  EXPECT_EQ(firm.numbers("dofa", "porci").size(), 5u);
  EXPECT_TRUE(host.unscripted.empty());
}

}  // namespace
}  // namespace obr::invoices::received::ui

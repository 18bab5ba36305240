// The foreign issued-invoice page of the invoice register (tab 4) and the
// internal-invoice form, driven as a user drives them, with the screens
// they open by name scripted.
#include "invoices/issued/screens/foreign_issued_page.h"

#include <gtest/gtest.h>

#include "invoices/issued/foreign_page.h"
#include "invoices/issued/screens/foreign_form.h"
#include "invoices/issued/screens/internal_form.h"
#include "invoices/received/screens/conditions_dialog.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::invoices::issued::ui {
namespace {

using obr::ui::formular;

// Gives an amount from its hundredths, so m(4000) is 40.00.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }
std::string trim(std::string_view s) { return std::string(text::trim(s)); }

// Typing into a field and leaving it.
void type(obr::journal::ui::EntryField* field, const QString& text) {
  ASSERT_NE(field, nullptr);
  field->setFocus();
  // In Qt setText clears the modified flag, so the flag is set after it. Both signals are then
  // emitted by hand, editingFinished and the field's own left.
  field->setText(text);
  field->setModified(true);
  emit field->editingFinished();
  emit field->left();
}

// The defaults describe an unpaid invoice of block 2 for 1000 crowns, or 40 in the currency, with
// no key and no VAT kind. A test names only the values that matter to it.
struct Invoice {
  long long number = 1;
  std::string block = "2";
  Date paid;
  Decimal base = m(100000);
  Decimal secondReduced;
  Decimal paidCzk;
  Decimal inCurrency = m(4000);
  Decimal paidInCurrency;
  std::string key;
  std::string vatKind;
  std::string subject;
};

// The register is opened with its real pages, while most of the screens they open are bare forms
// that run a script. Because such a script runs in the middle of the page's action, it can check
// the shared values and the prepared row just as the opened screen would find them.
class ForeignScreens : public ::testing::Test {
 protected:
  ForeignScreens() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("QsazbaN", 10);
    v.set("QnazsazbyN", std::string("2.snížená"));
    // This switch gives the register its foreign page. The first test turns it off to see the page
    // disappear.
    v.set("Qfakt2", true);
    v.set("Qprcifak", 0);
    v.set("Qcifakbl", 2);
    v.set("Qsplpocd", 14);
    v.set("qloginjm", std::string("NOVAK"));
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("Qsazba0", 0);
    v.set("qzaokc", 2);
    for (const char* t : {"dofa", "odfa", "faktury", "faktury2", "denik", "stredi", "dphroz2", "faparam"})
      firm.table(t);
    firm.add("doklady", {{{"druh", "OZ"}, {"pmd", "311.50"}, {"pdal", "604.50"}},
                         {{"druh", "FO"}, {"pmd", "311.00"}, {"pdal", "602.00"}}});
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "2"}}, {{"blok", "V"}}});
  }

  void addInvoices(const std::vector<Invoice>& rows) {
    db::Table& t = firm.table("odfa");
    for (const Invoice& i : rows) {
      t.appendBlank();
      t.set("porci", Decimal(i.number));
      t.set("blok", i.block);
      t.set("zpupla", std::string("U"));
      t.set("datum", Date::ymd(2024, 3, 1));
      t.set("datvy", Date::ymd(2024, 3, 1));
      t.set("datzapl", i.paid);
      t.set("castka", i.base);
      t.set("castkan", i.secondReduced);
      // A tenth of the base, in line with the rate of 10 in QsazbaN: 200.00 gives 20.00 of VAT.
      t.set("dandphn", i.secondReduced / Decimal(10));
      t.set("jizuhr", i.paidCzk);
      t.set("mencastka", i.inCurrency);
      t.set("menjizuhr", i.paidInCurrency);
      t.set("vazkli", i.key);
      t.set("dphrozli", i.vatKind);
      t.set("predmet", i.subject.empty() ? "Export " + std::to_string(i.number) : i.subject);
    }
    // The rows are committed so that tests which later call revert drop only what the page
    // prepared and not these invoices.
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }

  // Each of these names opens an empty form with that name, so the host runs the script registered
  // for it. A test that needs a real form adds its own link to the returned set.
  static RegisterLinks scriptedLinks() {
    RegisterLinks links = received::ui::programRegisterLinks();
    for (const QString& name : {screen::kForeign, screen::kIssuing, screen::kIssuedBook, screen::kRecording,
                                screen::kCorrection})
      links.add(name, [name](Session& s, obr::ui::ScreenHost& h) {
        formular f(s, h, name);
        return h.open(f);
      });
    return links;
  }

  void withPage(const std::function<void(a17fakt&, ForeignIssuedPage&)>& drive, RegisterLinks links = scriptedLinks()) {
    host.script("a17fakt", [&](formular& f) {
      auto& frame = dynamic_cast<a17fakt&>(f);
      auto* page = dynamic_cast<ForeignIssuedPage*>(frame.page(4));
      // A failed assertion leaves only this script, and the steps of the test are then not run.
      ASSERT_NE(page, nullptr);
      frame.showTab(4);
      drive(frame, *page);
      frame.finish();
    });
    a17fakt form(s, host, std::move(links), issuedRegisterPages(received::ui::programRegisterPages()));
    host.open(form);
  }
  void release(const QString& name, std::function<void()> check = {}) {
    // The check is captured by copy because the script runs long after this method has returned.
    // It comes before the release, while the state prepared by the page is still there.
    host.script(name, [check](formular& f) {
      if (check) check();
      f.setAskOnRelease(false);
      f.release();
    });
  }

  std::vector<long long> listed() {
    db::Table& t = firm.table("odfa");
    // Walking through the table moves its current row, on which the buttons of the page work, so
    // the position is remembered and restored. A table already at its end has no row to return to
    // and is left there.
    const std::int64_t at = t.recno();
    const bool end = t.eof();
    std::vector<long long> out;
    // Only the rows that pass the filter of the page are visited, in the current order of the
    // table. A number that does not fit an integer would be listed as -1.
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number("porci").toInt64().value_or(-1));
    if (!end) t.go(at);
    return out;
  }
  QString cell(ForeignIssuedPage& page, int row, const char* heading) {
    const QAbstractItemModel* model = page.grid()->model();
    // The column is found by its exact heading. A missing one fails the test and gives an empty
    // string, so the comparison by the caller fails as well.
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(heading))
        return model->data(model->index(row, c)).toString().trimmed();
    ADD_FAILURE() << "no column " << heading;
    return {};
  }

  test::FirmFolder firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(ForeignScreens, TheTabListsBlockTwoWithWhatIsOwedInCrownsAndInTheCurrency) {
  // The first invoice has a payment date although only part of it is paid, the second is partly
  // paid without a date, and the third lies in block 1 and must not be listed.
  addInvoices({{.number = 1, .paid = Date::ymd(2024, 3, 10), .paidCzk = m(50000), .paidInCurrency = m(2000)},
               {.number = 2, .secondReduced = m(20000), .paidCzk = m(30000), .paidInCurrency = m(1000)},
               {.number = 3, .block = "1"}});
  withPage([&](a17fakt& frame, ForeignIssuedPage& page) {
    // Tabs are counted from zero, so page 4 of the register is the tab with index 3.
    EXPECT_TRUE(frame.frameTabs()->isTabEnabled(3));
    EXPECT_EQ(frame.frameTabs()->tabText(3), QStringLiteral("Vys&tavené fakt. zahraniční "));
    EXPECT_EQ(s.values().text("Qpage"), "4");
    EXPECT_EQ(page.grid()->model()->columnCount(), 25);
    EXPECT_TRUE(page.grid()->isColumnHidden(10));
    EXPECT_EQ(listed(), (std::vector<long long>{1, 2}));
    // Paid with a date: 0 in both, not a blank.
    EXPECT_EQ(cell(page, 0, "Zbývá"), QStringLiteral("0,00"));
    EXPECT_EQ(cell(page, 0, "Zbývá v měně"), QStringLiteral("0,00"));
    // Unpaid: the second reduced band with its VAT counts in both totals.
    EXPECT_EQ(cell(page, 1, "Celkem"), QStringLiteral("1220,00"));
    EXPECT_EQ(cell(page, 1, "Zbývá"), QStringLiteral("920,00"));
    EXPECT_EQ(cell(page, 1, "Zbývá v měně"), QStringLiteral("30,00"));
    const QAbstractItemModel* model = page.grid()->model();
    // No cell of the first row may be edited, whatever its column.
    for (int c = 0; c < model->columnCount(); ++c) EXPECT_FALSE(model->flags(model->index(0, c)) & Qt::ItemIsEditable);
  });
  // Without foreign invoices the register has two tabs.
  s.values().set("Qfakt2", false);
  // The register is opened a second time in the same test, so its script has to be registered
  // again.
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<a17fakt&>(f);
    EXPECT_EQ(frame.frameTabs()->count(), 2);
    EXPECT_EQ(frame.page(4), nullptr);
    frame.finish();
  });
  a17fakt form(s, host, scriptedLinks(), issuedRegisterPages(received::ui::programRegisterPages()));
  host.open(form);
}

TEST_F(ForeignScreens, TheSearchByTheAmountOwedInTheCurrencyAndASecondSearchKeepsTheFirstsValues) {
  // The amount searched for is what remains to be paid. The first invoice owes 500, the second 700
  // less 200, also 500, and the third 500 less 100, which is 400 and does not match.
  addInvoices({{.number = 1, .inCurrency = m(50000)},
               {.number = 2, .inCurrency = m(70000), .paidInCurrency = m(20000)},
               {.number = 3, .inCurrency = m(50000), .paidInCurrency = m(10000)}});
  // Two scripts are registered under the same name, one for each search, and they are used in the
  // order in which they were added.
  host.script("u2pdmfap", [&](formular& f) {
    SharedValues& v = s.values();
    v.set("Qcastka1", m(50000));
    v.set("Qretez", std::string("Export"));
    v.set("Qvarsy", std::string("77"));
    v.set("Qvybvse", 2);
    dynamic_cast<received::ui::u2pdmfap&>(f).okButton()->click();
  });
  host.script("u2pdmfap", [&](formular& f) {
    SharedValues& v = s.values();
    // The second search opens with all the values of the first still filled in. Only the symbol is
    // cleared here, so the amount and the text alone decide the second result.
    EXPECT_EQ(v.number("Qcastka1"), m(50000));
    EXPECT_EQ(trim(v.text("Qretez")), "Export");
    EXPECT_EQ(trim(v.text("Qvarsy")), "77");
    EXPECT_EQ(v.number("Qvybvse"), Decimal(2));
    v.set("Qvarsy", std::string());
    dynamic_cast<received::ui::u2pdmfap&>(f).okButton()->click();
  });
  withPage([&](a17fakt&, ForeignIssuedPage& page) {
    page.buttonNamed("Buttonhledej1")->click();
    EXPECT_TRUE(listed().empty());  // no invoice has the symbol 77
    page.buttonNamed("Buttonhledej1")->click();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 2}));
  });
}

TEST_F(ForeignScreens, AddingNeedsTheExportBlockAndCorrectingGivesAKindToARowWithout) {
  addInvoices({{.number = 4, .key = "K4"}});
  firm.add("faktury", {{{"vazkli", "K4"}}});
  s.values().set("qmain", 99);  // vorn: a printable header still goes to the entry form
  // The first opening comes from adding. The page has prepared number 5 after the recorded 4, with
  // the VAT kind 430 and block 2.
  release(screen::kForeign, [&] {
    db::Table& odfa = firm.table("odfa");
    EXPECT_TRUE(s.values().logical("QPRIDEJ"));
    EXPECT_EQ(odfa.number("porci"), Decimal(5));
    EXPECT_EQ(trim(odfa.text("dphrozli")), "430");
    EXPECT_EQ(trim(odfa.text("blok")), "2");
    EXPECT_TRUE(odfa.date("datkh").isEmpty());
    // The prepared row is dropped, so the correction that follows finds only invoice 4 in the
    // book.
    odfa.revert();
  });
  // The second opening comes from correcting. Invoice 4 was recorded without a VAT kind, and the
  // page fills in 999 before the form opens.
  release(screen::kForeign, [&] {
    EXPECT_FALSE(s.values().logical("QPRIDEJ"));
    EXPECT_EQ(s.values().text("Qdruhdokl"), "OZ");
    EXPECT_EQ(trim(firm.table("odfa").text("dphrozli")), "999");
    firm.table("odfa").revert();  // as the entry form's return does
  });
  withPage([&](a17fakt&, ForeignIssuedPage& page) {
    // With another block chosen, adding ends with a message. It must leave neither a prepared row
    // nor any change in the book.
    s.values().set("Qblok", std::string("1"));
    firm.dialogs.expect(kNoExportBlock, Icon::Information, {kOk}, kOk);
    page.buttonNamed("Buttonappend1")->click();
    EXPECT_FALSE(firm.table("odfa").hasChanges());
    EXPECT_EQ(listed(), (std::vector<long long>{4}));
    s.values().set("Qblok", std::string("2"));
    page.buttonNamed("Buttonappend1")->click();
    ASSERT_TRUE(firm.table("odfa").goTop());
    page.buttonNamed("Buttonedit1")->click();
  });
  // Two openings of the entry form and no third one: the refused attempt to add did not get that
  // far.
  EXPECT_EQ(host.opened, (std::vector<QString>{"a17fakt", screen::kForeign, screen::kForeign}));
}

TEST_F(ForeignScreens, AfterTheInvoiceBookAddingNumbersInBlockTwo) {
  addInvoices({{.number = 6}});
  s.values().set("qdphroz", std::string());
  // The script leaves values that the page must not take over: after the book closes, block 2 and
  // the empty VAT kind have to be back.
  release(screen::kIssuedBook, [&] {
    // The book's conditions leave a block and VAT kind of their own.
    s.values().set("Qblok", std::string("1"));
    s.values().set("qdphroz", std::string("410"));
  });
  release(screen::kForeign, [&] {
    // The number follows the 6 of block 2, so the block set by the book had no influence on the
    // numbering.
    EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(7));
    EXPECT_EQ(trim(firm.table("odfa").text("blok")), "2");
    firm.table("odfa").revert();
  });
  withPage([&](a17fakt&, ForeignIssuedPage& page) {
    page.buttonNamed("Button2")->click();
    EXPECT_EQ(s.values().text("Qblok"), "2");
    EXPECT_TRUE(trim(s.values().text("qdphroz")).empty());
    EXPECT_EQ(listed(), (std::vector<long long>{6}));
    page.buttonNamed("Buttonappend1")->click();
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{"a17fakt", screen::kIssuedBook, screen::kForeign}));
}

TEST_F(ForeignScreens, PrintableInvoicesOpenThePlainIssuingFormInTheCurrencyWithoutVat) {
  addInvoices({{.number = 4, .key = "K4"}});
  // The item costs 100.00 without VAT and 121.00 with it, which gives the VAT of 21.00 checked
  // when the invoice is corrected.
  firm.add("faktury2", {{{"vazkli", "K4"}, {"cena", m(10000)}, {"celkem", m(12100)}, {"sazba", 21}}});
  SharedValues& v = s.values();
  v.set("QXMLDRULO", true);
  v.set("Qtfbezd", true);
  // QBEZD and QFAKVKC start with values opposite to those the page has to set, so the checks
  // cannot pass by chance.
  v.set("QBEZD", false);
  v.set("QFAKVKC", 1);
  release(screen::kIssuing, [&] {
    EXPECT_EQ(v.number("QFAKVKC"), Decimal(2));
    EXPECT_TRUE(v.logical("QBEZD"));
    // Qsave is true when a new invoice is issued and false when a recorded one is corrected.
    EXPECT_TRUE(v.logical("Qsave"));
    EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(5));
    v.set("QFAKVKC", 1);  // as a start on the domestic page would leave it
    v.set("QBEZD", false);
  });
  release(screen::kIssuing, [&] {
    EXPECT_FALSE(v.logical("Qsave"));
    EXPECT_EQ(v.number("QFAKVKC"), Decimal(2));
    EXPECT_TRUE(v.logical("QBEZD"));
    EXPECT_EQ(v.number("qdph22"), m(2100));  // the plain sums, whatever Qtfbezd
  });
  withPage([&](a17fakt&, ForeignIssuedPage& page) {
    EXPECT_TRUE(page.buttonNamed("cmdVystaveni")->isEnabled());
    page.buttonNamed("cmdVystaveni")->click();
    // Nothing reverted the new row this time, so number 5 stays in the list beside number 4.
    EXPECT_EQ(listed(), (std::vector<long long>{4, 5}));
    // The correction works on the current row, so the table returns to invoice 4, whose key leads
    // to the item added above.
    ASSERT_TRUE(firm.table("odfa").goTop());
    page.buttonNamed("cmdOpravaFaktury")->click();
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{"a17fakt", screen::kIssuing, screen::kIssuing}));
  // The table fsoub must not stay open once the register has been left.
  EXPECT_FALSE(s.data().isOpen("fsoub"));
}

TEST_F(ForeignScreens, TheInternalInvoiceFormSavesASeriesAndKonecLeavesThePreparedRowOut) {
  SharedValues& v = s.values();
  v.set("qmain", 91);
  v.set("qfirma", std::string("Lomy Dar"));
  RegisterLinks links = scriptedLinks();
  // This link opens the real internal form instead of a bare one, so the script below works with
  // its fields and its saving.
  links.add(screen::kInternal, [](Session& s, obr::ui::ScreenHost& h) { return open_u2favni(s, h); });
  host.script("u2favni", [&](formular& f) {
    auto& form = dynamic_cast<u2favni&>(f);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Evidence vystavených vnitropodnikových faktur - Lomy Dar"));
    EXPECT_EQ(form.heading()->caption(), QStringLiteral("Zápis vnitropodnikové faktury"));
    EXPECT_EQ(v.text("Qmd"), "311.00");
    type(form.field("castka"), QStringLiteral("500,00"));
    EXPECT_EQ(form.invoices().amount(), m(50000));
    type(form.field("predmet"), QStringLiteral("Doprava"));
    form.invoices().setIssuingCentre("10");
    form.saveCancel()->ulozit()->click();
    EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(1));  // proposed again: only dated rows count
    // The number has to be typed because the form proposed 1 again. The amount and the centre are
    // not entered a second time, yet the second invoice is stored with both.
    type(form.field("porci"), QStringLiteral("2"));
    EXPECT_EQ(v.text("Qcisdokl"), "2");
    form.saveCancel()->ulozit()->click();
    // After the second save a further row is already prepared. Leaving the form has to drop it,
    // which the checks of the book confirm.
    form.findChild<obr::ui::buttonkonec*>()->click();
  });
  withPage(
      [&](a17fakt& frame, ForeignIssuedPage&) {
        // Internal invoices are added from the domestic page, so the test moves to tab 2 although
        // withPage opened tab 4.
        frame.showTab(2);
        auto* domestic = dynamic_cast<IssuedPage*>(frame.page(2));
        ASSERT_NE(domestic, nullptr);
        // With block V chosen, the button for adding opens the internal form. The choice in the
        // list is followed by blockLeft, as when a user leaves the list.
        ASSERT_TRUE(domestic->blockList()->setValue(QStringLiteral("V")));
        domestic->blockLeft();
        domestic->buttonNamed("Buttonappend1")->click();
      },
      links);
  db::Table& odfa = firm.table("odfa");
  // No unsaved row may remain after the form and the register have closed.
  EXPECT_FALSE(odfa.hasChanges());
  std::vector<std::string> book;
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1))
    book.push_back(odfa.number("porci").toString(0) + " " + odfa.number("castka").toString(2) + " " +
                   trim(odfa.text("stredisko")) + " " + odfa.date("datzapl").format());
  EXPECT_EQ(book, (std::vector<std::string>{"1 500.00 10 15.03.2024", "2 500.00 10 15.03.2024"}));
  // The two saved invoices have four journal rows between them, and the dropped row has none.
  EXPECT_EQ(firm.table("denik").countVisible(), 4u);
}

}  // namespace
}  // namespace obr::invoices::issued::ui

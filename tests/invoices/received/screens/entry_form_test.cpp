// The entry of received invoices, from the register's "Přidat" to the
// book and the journal, as a user goes through it.
#include "invoices/received/screens/entry_form.h"

#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QTest>

#include "data/tables.h"
#include "invoices/received/received_firm.h"
#include "assets/screens/asset_card.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/screens/correction_form.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/db/workspace.h"
#include "invoices/received/screens/invoice_register.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "support/tab_order.h"
#include "vat/screens/reverse_charge_popup.h"

namespace obr::invoices::received::ui {
namespace {

using obr::ui::formular;

// Plays a user's sittings at the received-invoice screens and then checks what reached the tables.
// A test queues a lambda for each screen by name on `host`; the lambda runs when that screen
// opens, so screens opened from other screens nest their lambdas in the same way. Expected
// questions are registered on `firm.dialogs` before the click that raises them. Switches in the
// session's shared values choose the customer's variant and have to be set before the form is
// opened. Saved results are mostly read through a separate db::Workspace, apart from the record
// the form was working on.
class EntryForm : public ::testing::Test {
 protected:
  EntryForm() {
    SharedValues& v = s.values();
    firm.entrySettings();
    v.set("qwindtyt", std::string(" OBRATIN - účetnictví pro: "));
    v.set("Qblok", std::string("1"));
    v.set("Qvybvse", 1);
    for (const char* t : {"dphroz2", "odfa", "kurz"}) firm.table(t);
    firm.add("bloky", {{{"blok", "1"}}});
    // These default accounts come back throughout the tests: 501.00 against 321.00 for the base
    // and 343.10 against 321.00 for the VAT. A change here changes the journal rows expected
    // below.
    firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "321.00"}}});
    // The one supplier of the address book. Its number 7 and its `bic` are looked for in the
    // stored invoice, so they show that picking a supplier copies its data into the document.
    firm.add("adresys", {{{"dodavatel", Decimal(7)}, {"firma", "Elektrárny a.s."}, {"splat", Decimal(14)},
                          {"bucet", "123/0100"}, {"bic", "KOMBCZPP"}, {"dico", "CZ12345678"}}});
  }

  // Stands for typing and leaving a field. setText clears the modified flag, so the flag is set
  // afterwards, and editingFinished is emitted by hand because no key or focus change would raise
  // it. setText also raises no textEdited, so tests of key-by-key behaviour use QTest instead. The
  // assertion returns from this helper alone; the calling test runs on.
  static void type(QLineEdit* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  test::ReceivedFirm firm;
  // Refers into `firm`, so it has to be declared after it: members are built in the order of their
  // declaration.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(EntryForm, AddPickTheSupplierTypeTheTotalSaveAndEnd) {
  firm.addInvoices({{.number = 17}});
  // The supplier screen that `cmdDodavatel` opens. The lambda puts the address table on its record
  // and closes the screen; the entry then takes the supplier from the record the table stands on.
  host.script("crm1", [&](formular& f) {
    firm.table("adresys").goTop();
    f.release();
  });
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("18"));
    e.buttonNamed("cmdDodavatel")->click();
    EXPECT_EQ(text::trim(firm.table("dofa").text("predmet")), "Elektrárny a.s.");
    // At 21 % the total 1210 is split into 1210 / 1.21 = 1000 and 210 of VAT. The base shows in
    // the band's field and the VAT in the journal's VAT row.
    type(e.field("txtCelkem23"), "1210");
    EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(e.field("Qcelkemd")->text(), QStringLiteral("210,00"));
    // Answering No leaves the base in one journal row on the document's own account. With Yes the
    // allocation lines would open, and this test has no script for them.
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    e.buttonNamed("cmdUlozit")->click();
    // The next document waits on the screen.
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("19"));
    EXPECT_EQ(e.field("Qcelkemz")->text(), QStringLiteral("0,00"));
    e.buttonNamed("cmdKonec")->click();
  });
  // Queued last but opened first: the register runs this lambda, its add button opens the entry,
  // and the entry opens the supplier screen. The row count of 2 is read after the entry has
  // closed, so the register must have taken in the new invoice by then.
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<a17fakt&>(f);
    auto* page = dynamic_cast<ReceivedPage*>(frame.page(1));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->buttonNamed("Buttonappend1")->isEnabled());
    page->buttonNamed("Buttonappend1")->click();
    EXPECT_EQ(page->grid()->model()->rowCount(), 2);
    frame.finish();
  });
  a17fakt form(s, host);
  host.open(form);
  EXPECT_TRUE(host.unscripted.empty());

  db::Table& dofa = firm.table("dofa");
  dofa.clearFilter();
  // After the save the entry had already begun document 19. Ending there must leave no pending
  // record, and the numbers that follow are 17 and 18 without a 19.
  EXPECT_FALSE(dofa.hasChanges());
  EXPECT_EQ(firm.numbers("dofa", "porci"), (std::vector<long long>{17, 18}));
  ASSERT_TRUE(dofa.goBottom());
  EXPECT_EQ(dofa.number("castka23"), Decimal(1000));
  EXPECT_EQ(dofa.number("dandph23"), Decimal(210));
  EXPECT_EQ(text::trim(dofa.text("bic")), "KOMBCZPP");
  EXPECT_EQ(dofa.number("dodal"), Decimal(7));
  const std::string key(text::trim(dofa.text("vazkli")));
  // The base row and the VAT row both carry the invoice's own key, which is how the journal is
  // tied to the book.
  EXPECT_EQ(firm.shown("denik", "vazkli"), (std::vector<std::string>{key, key}));
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<long long>{1000, 210}));
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"501.00", "343.10"}));
}

}  // namespace
}  // namespace obr::invoices::received::ui

namespace obr::invoices::received::ui {
namespace {

TEST_F(EntryForm, TheCorrectionRefusesEuDocumentsAndACentreChangeStoresTheEditsBeforeIt) {
  firm.addInvoices({{.number = 1, .block = "U", .subject = "EU nákup"}, {.number = 2, .subject = "Nájem"}});
  db::Table& dofa = firm.table("dofa");
  ASSERT_TRUE(dofa.goTop());
  // The refusal is a message in place of the screen; the lambda queued for the screen fails the
  // test if it runs at all.
  firm.dialogs.expect(kNoEuCorrection, Icon::Information, {kOk}, kOk);
  {
    au2fapo form(s, host);
    host.script("au2fapo", [](formular&) { ADD_FAILURE() << "an EU document was offered for correction"; });
    host.open(form);
  }
  // The caller learns of the refusal through this shared value, as the form was opened by
  // `host.open` and returns nothing here.
  EXPECT_TRUE(s.values().logical("qcancel"));
  EXPECT_FALSE(dofa.hasChanges());

  ASSERT_TRUE(dofa.skip(1));
  // The order of the steps is the point. The subject is typed before the centre is left and the
  // variable symbol after it. Leaving the changed centre writes the record, so Storno can take
  // back only what came later: the subject and centre 12 stay, 999 goes.
  host.script("au2fapo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    type(c.field("predmet"), "Nájem březen");
    c.centreList()->setValue(QStringLiteral("12"));
    c.centreLeft();
    type(c.field("vars"), "999");
    c.buttonNamed("cmdStorno")->click();
  });
  {
    au2fapo form(s, host);
    host.open(form);
  }
  // diskValue is read after a refresh, so the comparison is with what was written and not with the
  // values held while editing.
  dofa.refresh();
  ASSERT_TRUE(dofa.goBottom());
  EXPECT_EQ(text::trim(dofa.diskValue("predmet").text()), "Nájem březen");
  EXPECT_EQ(text::trim(dofa.diskValue("stredisko").text()), "12");
  EXPECT_EQ(text::trim(dofa.diskValue("vars").text()), "");
}

}  // namespace
}  // namespace obr::invoices::received::ui

namespace obr::invoices::received::ui {
namespace {

TEST_F(EntryForm, AnAccountOfTheChartIsAcceptedAndANewPairIsOfferedForRegistration) {
  firm.add("rozvrh", {{{"ucet", "321.10"}}, {{"ucet", "501.00"}}});
  // The pair 501.00 - 321 is known beforehand, so typing 321 raises no question. The account
  // itself is accepted because 321.10 of the chart begins with it.
  firm.add("souvztah", {{{"smd", "501.00"}, {"sdal", "321"}}});
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    type(e.field("Qmd"), "501.00");
    type(e.field("Qdal"), "321");  // the chart holds 321.10, the pair is registered
    // The account field of the firm's length keeps the point of its mask, as the journal's does.
    EXPECT_EQ(text::trim(s.values().text("Qdal")), "321.");
    // Nothing was typed into `Qgdal`: the credit account of the VAT row follows that of the base
    // row, from the default 321.00 to "321.".
    EXPECT_EQ(text::trim(s.values().text("Qgdal")), "321.");
    // A pair never used is offered; declined, nothing is registered.
    firm.dialogs.expect("Tento souvztah 501.00 - 501.00 ještě nebyl použit, mám ho zapsat ?", Icon::Question,
                        {kYes, kNo, kCancel}, kNo);
    type(e.field("Qdal"), "501.00");
    e.buttonNamed("cmdStorno")->click();
  });
  firm.s.values().set("Qblok", std::string("1"));
  open_a17fap(s, host);
  // One row is left, the one added at the start. Both the No to the question and the Storno of the
  // entry must keep the new pair out.
  EXPECT_EQ(firm.shown("souvztah", "sdal"), (std::vector<std::string>{"321"}));
}

}  // namespace
}  // namespace obr::invoices::received::ui

namespace obr::invoices::received::ui {
namespace {

TEST_F(EntryForm, AnAllocatedInvoiceOfAnAssetAccountOffersItsCardAfterTheSave) {
  // The chart has to hold the accounts the lines debit as well as 395.00, over which the
  // allocation runs.
  firm.add("rozvrh", {{{"ucet", "501.00"}}, {{"ucet", "518.00"}}, {{"ucet", "022.10"}}, {{"ucet", "395.00"}},
                      {{"ucet", "321.00"}}});
  firm.add("souvztah", {{{"smd", "518.00"}, {"sdal", ""}}, {{"smd", "022.10"}, {"sdal", ""}}});
  s.values().set("Qdeluc", 6);
  for (const char* t : {"zpodpis", "ezakpro", "zakpro"}) firm.table(t);
  // Lines of 600.00 and 400.00; the last one debits an asset account.
  const char* debits[] = {"518.00", "022.10"};
  const char* amounts[] = {"600", "400"};
  // The first line is offered the whole base. After 600 has been taken, the second is offered the
  // rest, 1000 - 600 = 400.
  const char* proposed[] = {"1000,00", "400,00"};
  for (int i = 0; i < 2; ++i) {
    // `i` is captured by value because the lambda runs long after the loop has ended; the two
    // scripts of one name serve the two lines in the order queued.
    host.script("u2depr", [&, i](formular& f) {
      auto& l = static_cast<journal::ui::u2depr&>(f);
      EXPECT_EQ(l.amountField()->text().toStdString(), proposed[i]);
      EXPECT_EQ(l.creditField()->text().toStdString(), "395.00");
      type(l.amountField(), amounts[i]);
      type(l.debitField(), debits[i]);
      l.saveButton()->click();
      // Nothing of the document is stored while its lines are being entered.
      db::Workspace ws;
      EXPECT_EQ(ws.open(firm.table("denik").fileName()).countVisible(), 0u);
    });
  }
  // Runs after the save has finished. The card is worth 1000, the whole base of the invoice,
  // although the line on 022.10 took 400 of it. Storno here undoes the card alone; the invoice and
  // its journal rows stay.
  host.script("u2himp", [&](formular& f) {
    // The card was stored with the document; its own "Storno" takes it away.
    db::Workspace ws;
    db::Table& cards = ws.open(firm.table("ezakpro").fileName());
    ASSERT_TRUE(cards.goTop());
    EXPECT_EQ(text::trim(cards.text("ucet")), "022.10");
    EXPECT_EQ(cards.number("porcena"), Decimal(1000));
    dynamic_cast<assets::ui::u2himp&>(f).saveGroup()->storno()->click();
  });
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    type(e.field("txtCelkem23"), "1210");
    // Two questions follow one click, so both expectations are in place before it: first the
    // allocation, then, because a line debits 022.10, the asset card.
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
    firm.dialogs.expect(kAssetQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
    e.buttonNamed("cmdUlozit")->click();
    // While allocating, the base was posted to 395.00. The entry must not carry that account over
    // into the document that follows.
    EXPECT_EQ(text::trim(s.values().text("Qmd")), "501.00");  // the next document starts as before
    e.buttonNamed("cmdKonec")->click();
  });
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<a17fakt&>(f);
    dynamic_cast<ReceivedPage*>(frame.page(1))->buttonNamed("Buttonappend1")->click();
    frame.finish();
  });
  a17fakt form(s, host);
  host.open(form);
  EXPECT_TRUE(host.unscripted.empty());
  // Shows that no queued script was left over: both lines, the card, the entry and the register
  // were really opened.
  EXPECT_EQ(host.waiting(), 0u);
  std::vector<std::string> rows;
  db::Workspace ws;
  ws.open(firm.table("denik").fileName()).scan([&](db::Table& t) {
    rows.push_back(std::string(text::trim(t.text("md"))) + "/" + std::string(text::trim(t.text("dal"))) + " " +
                   t.number("castka").toString(2));
  });
  // 395.00 is debited with 1000 by the document and credited with 600 + 400 by the lines, so it
  // ends at zero. The VAT of 210 takes no part in the allocation.
  EXPECT_EQ(rows, (std::vector<std::string>{"395.00/321.00 1000.00", "343.10/321.00 210.00", "518.00/395.00 600.00",
                                            "022.10/395.00 400.00"}));
  // The card seen by the `u2himp` script is gone after its Storno, while the journal rows compared
  // above have remained.
  EXPECT_EQ(ws.open(firm.table("ezakpro").fileName(), "cards").countVisible(), 0u);
}

TEST_F(EntryForm, ACashDocumentOfTheCashDocumentsIsPaidOnItsDateAndEntersTheCashBook) {
  // A kind of its own for cash documents, crediting 211.00 where invoices credit 321.00. The
  // appended document takes its accounts from here.
  firm.add("doklady", {{{"druh", "HP"}, {"pmd", "501.00"}, {"pdal", "211.00"}}});
  firm.add("bpokl", {{{"upok", "P1"}, {"unazev", "Hlavní pokladna"}}});
  firm.table("poklad");
  s.values().set("Qucetpok", true);
  db::Table& dofa = firm.table("dofa");
  // The document is begun before the form opens, and the form then works on the record `dofa`
  // stands on. Its number is 1, the first of the cash documents.
  const NewInvoice doc = appendCashDocument(s, dofa);
  EXPECT_EQ(doc.number, 1);
  EXPECT_EQ(s.values().text("Qdruhdokl"), "HP");
  EXPECT_EQ(text::trim(s.values().text("Qmd")), "501.00");
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    EXPECT_TRUE(e.windowTitle().startsWith(QStringLiteral("Evidence přijatých hot.dokladů")));
    // The one date typed. It comes back below both as the due date and as the date of payment,
    // since a cash document is paid when it is received.
    type(e.field("datvy"), "12.03.2024");
    type(e.field("txtCelkem23"), "121");
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    // The Yes to this second question is what makes the save write into `poklad`.
    firm.dialogs.expect(kCashQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
    e.buttonNamed("cmdUlozit")->click();
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("2"));
    e.buttonNamed("cmdKonec")->click();
  });
  open_a17fap(s, host);
  EXPECT_TRUE(host.unscripted.empty());
  db::Workspace ws;
  db::Table& book = ws.open(dofa.fileName(), "book");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(text::trim(book.text("zpupla")), "H");
  EXPECT_EQ(book.date("datzapl"), Date::ymd(2024, 3, 12));
  EXPECT_EQ(book.date("datspl"), Date::ymd(2024, 3, 12));
  db::Table& cash = ws.open(firm.table("poklad").fileName(), "cash");
  ASSERT_TRUE(cash.goTop());
  // Compared untrimmed: the number is stored right-aligned in six characters, so "1" has five
  // blanks before it.
  EXPECT_EQ(cash.text("cislo"), "     1");
  // Money paid out is stored as a negative amount: the total of 121 becomes -121.
  EXPECT_EQ(cash.number("celkem"), Decimal(-121));
}

}  // namespace
}  // namespace obr::invoices::received::ui

namespace obr::invoices::received::ui {
namespace {

TEST_F(EntryForm, TheVatKindsOfTheBlockAreOfferedAndTheListIsGivenBackAtTheEnd) {
  appendDomesticInvoice(s, firm.table("dofa"), {});
  db::Table& kinds = firm.table("dphroz2");
  // Counted before the form opens. The list narrows the shared table to the kinds it offers, and
  // the same count after closing shows that the narrowing was taken off again.
  const std::size_t all = kinds.countVisible();
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    // Domestic input kinds only: blank, 368 and 999.
    EXPECT_EQ(e.vatKindList()->count(), 3);
    // setValue tells whether the value is on the list: 368 belongs to the domestic input kinds,
    // 410 does not.
    EXPECT_TRUE(e.vatKindList()->setValue(QStringLiteral("368")));
    EXPECT_FALSE(e.vatKindList()->setValue(QStringLiteral("410")));
    e.buttonNamed("cmdStorno")->click();
  });
  open_a17fap(s, host);
  EXPECT_EQ(kinds.countVisible(), all);
}

TEST_F(EntryForm, NoCaptionStandsWithoutItsField) {
  SharedValues& v = s.values();
  v.set("qnazsazbyz", std::string("Základní"));
  v.set("qnazsazbys", std::string("Snížená"));
  v.set("qnazsazbyn", std::string("2.snížená"));
  // The entry: the second reduced band's caption goes with its row.
  for (const int rate : {99, 10}) {
    v.set("QsazbaN", rate);
    appendDomesticInvoice(s, firm.table("dofa"), {});
    host.script("a17fap", [&](formular& f) {
      bool shown = false;
      // The caption is looked up by its text, which the shared values above supply. If there were
      // no such label, `shown` would stay false and the round with rate 10 would fail.
      for (QLabel* l : f.findChildren<QLabel*>())
        if (l->text() == QStringLiteral("2.snížená")) shown = l->isVisibleTo(&f);
      EXPECT_EQ(shown, rate != 99) << rate;
      dynamic_cast<a17fap&>(f).buttonNamed("cmdStorno")->click();
    });
    open_a17fap(s, host);
  }
  // The entry's customer fields and a cash document's supplier fields: hidden with their captions.
  firm.add("doklady", {{{"druh", "HP"}, {"pmd", "501.00"}, {"pdal", "211.00"}}});
  struct Shown {
    const char* name;
    int qmain;
    bool cash, chooseSupplier;
    // The field names expected to be hidden. The names checked below and not listed here must be
    // visible, so `evidcislo` and `dic` show in all five cases.
    std::set<std::string> hidden;
  };
  const Shown cases[] = {
      {"plain invoice", 0, false, false, {"bic", "poznamka"}},
      {"SWIFT", 368, false, false, {"poznamka"}},
      {"Poznámka", 199, false, false, {"bic"}},
      {"cash document without supplier", 0, true, false, {"bic", "poznamka", "doduc", "txtVars", "kons"}},
      {"cash document with supplier", 0, true, true, {"bic", "poznamka"}},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.name);
    v.set("qmain", c.qmain);
    v.set("Qvybdh", c.chooseSupplier);
    if (c.cash)
      appendCashDocument(s, firm.table("dofa"));
    else
      appendDomesticInvoice(s, firm.table("dofa"), {});
    host.script("a17fap", [&](formular& f) {
      auto& e = dynamic_cast<a17fap&>(f);
      for (const char* name : {"bic", "poznamka", "doduc", "txtVars", "evidcislo", "kons", "dic"})
        EXPECT_EQ(e.field(name)->isVisibleTo(&e), !c.hidden.contains(name)) << name;
      // Goes through the rows of all form layouts and demands that a caption is visible exactly
      // when its field is. Rows with no caption or with a layout in place of a widget are passed
      // over. isVisibleTo asks about the widget relative to the form, so the answer does not
      // depend on the form being on the screen.
      for (QFormLayout* form : e.findChildren<QFormLayout*>())
        for (int r = 0; r < form->rowCount(); ++r) {
          QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole);
          QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
          if (!label || !label->widget() || !field || !field->widget()) continue;
          EXPECT_EQ(label->widget()->isVisibleTo(&e), field->widget()->isVisibleTo(&e))
              << static_cast<QLabel*>(label->widget())->text().toStdString();
        }
      e.buttonNamed("cmdStorno")->click();
    });
    open_a17fap(s, host);
  }
  // The last case left 0 here already; setting it again keeps the correction below independent of
  // the table of cases.
  v.set("qmain", 0);
  // The correction of an invoice and of a cash document: the fields they leave out take their captions along.
  firm.addInvoices({{.number = 4}, {.number = 5, .kind = "H"}});
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  // The table is gone through forwards once: the search for "H" continues from the invoice found
  // for "U". This works because document 4 was added before document 5.
  for (const std::string kind : {"U", "H"}) {
    while (!dofa.eof() && text::trim(dofa.text("zpupla")) != kind) dofa.skip(1);
    ASSERT_FALSE(dofa.eof());
    host.script("au2fapo", [&](formular& f) {
      auto& c = dynamic_cast<au2fapo&>(f);
      for (QFormLayout* form : c.findChildren<QFormLayout*>())
        for (int r = 0; r < form->rowCount(); ++r) {
          QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole);
          QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
          if (!label || !label->widget() || !field || !field->widget()) continue;
          EXPECT_EQ(label->widget()->isVisibleTo(&c), field->widget()->isVisibleTo(&c))
              << kind << " " << static_cast<QLabel*>(label->widget())->text().toStdString();
        }
      // A cash document has no due date to correct, so the field, and with it the caption checked
      // in the loop above, is hidden for kind "H".
      EXPECT_EQ(c.field("datspl")->isVisibleTo(&c), kind == "U");
      EXPECT_FALSE(c.findChild<QLabel*>("lblZaokfa")->isVisibleTo(&c));
      c.buttonNamed("cmdStorno")->click();
    });
    au2fapo form(s, host);
    host.open(form);
  }
}

TEST_F(EntryForm, TheCorrectionShowsEachBandsTotal) {
  // The stored figures give three totals: 1000 + 210 = 1210 in the basic band, 100 + 12 = 112 in
  // the reduced one and 50 exempt, together 1372.
  firm.addInvoices({{.number = 4, .base = Decimal(1000)}});
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  dofa.set("dandph23", Decimal(210));
  dofa.set("castka5", Decimal(100));
  dofa.set("dandph5", Decimal(12));
  dofa.set("castka", Decimal(50));
  // The amounts are saved first, so the form has to work the totals out from a stored record that
  // has no fields typed yet.
  ASSERT_TRUE(dofa.commit().ok);
  host.script("au2fapo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    EXPECT_EQ(c.field("txtCelkem0")->text(), QStringLiteral("1210,00"));  // the basic band
    EXPECT_EQ(c.field("txtCelkem1")->text(), QStringLiteral("112,00"));   // the reduced band
    EXPECT_EQ(c.field("txtCelkemOsvob")->text(), QStringLiteral("50,00"));
    EXPECT_EQ(c.field("txtCelkem")->text(), QStringLiteral("1372,00"));
    // Base 2000 and VAT 420 make 2420 for the basic band. The exempt total is looked at again to
    // show that an edit in one band leaves the others alone.
    type(c.field("castka23"), "2000");
    type(c.field("txtDph0"), "420");
    EXPECT_EQ(c.field("txtCelkem0")->text(), QStringLiteral("2420,00"));
    EXPECT_EQ(c.field("txtCelkemOsvob")->text(), QStringLiteral("50,00"));
    c.buttonNamed("cmdStorno")->click();
  });
  au2fapo form(s, host);
  host.open(form);
}

TEST_F(EntryForm, ACustomsDeclarationIsCorrectedInItsImportBases) {
  firm.addInvoices({{.number = 4, .base = Decimal(100)}});
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  dofa.set("jcdozn", std::string("JCD"));
  // 500 is put beside a `castka23` of 100, so it can be told which of the two columns the form
  // shows and writes.
  dofa.set("cast23jcd", Decimal(500));
  ASSERT_TRUE(dofa.commit().ok);
  // The first round types 600 and leaves with Storno, the second finds 500 again and saves. The
  // same loop covers the scan button, which appears with `Qfppdf`.
  for (const bool scans : {false, true}) {
    s.values().set("Qfppdf", scans);
    host.script("au2fapo", [&](formular& f) {
      auto& c = dynamic_cast<au2fapo&>(f);
      EXPECT_EQ(c.findChild<QLabel*>()->text(), QStringLiteral("Oprava JCD"));
      EXPECT_EQ(c.buttonNamed("cmdZapsatPdf")->isVisibleTo(&c), scans);
      EXPECT_EQ(c.field("castka23")->text(), QStringLiteral("500,00"));
      type(c.field("castka23"), "600");
      c.buttonNamed(scans ? "cmdUlozit" : "cmdStorno")->click();
    });
    au2fapo form(s, host);
    host.open(form);
  }
  db::Workspace ws;
  db::Table& book = ws.open(dofa.fileName(), "book");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(book.number("cast23jcd"), Decimal(600));
  // The field on the form has the name of this column but works on `cast23jcd` for a customs
  // declaration. The ordinary base must come through the save as it was.
  EXPECT_EQ(book.number("castka23"), Decimal(100));
}

TEST_F(EntryForm, TheReverseChargeDetailsOpenBeforeAnythingIsWritten) {
  firm.table("dphpdpk");
  int opened = 0;
  obr::ui::ScreenLinks links;
  // Takes the place of the real details screen. It counts its calls and looks into the journal
  // from a workspace of its own: no row may be there yet, so the details are asked for before the
  // save writes. The 1 it returns lets the save go on.
  links.add(screen::kReverseCharge, [&](Session&, obr::ui::ScreenHost&) {
    ++opened;
    db::Workspace ws;
    EXPECT_EQ(ws.open(firm.table("denik").fileName()).countVisible(), 0u);
    return 1;
  });
  appendDomesticInvoice(s, firm.table("dofa"), {});
  host.script("a17fap", [&](formular& g) {
    auto& d = dynamic_cast<a17fap&>(g);
    EXPECT_FALSE(d.reverseChargeList()->isVisibleTo(&d));
    ASSERT_TRUE(d.vatKindList()->setValue(QStringLiteral("368")));
    // setValue moves no focus, so the handlers for leaving the lists are called by hand. It is
    // leaving the kind, with 368 in it, that brings out the list of codes.
    d.kindLeft();
    EXPECT_TRUE(d.reverseChargeList()->isVisibleTo(&d));
    ASSERT_TRUE(d.reverseChargeList()->setValue(QStringLiteral("13")));
    d.reverseChargeCodeLeft();
    type(d.field("castka23"), "1000");
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    d.buttonNamed("cmdUlozit")->click();
    d.buttonNamed("cmdKonec")->click();
  });
  {
    a17fap form(s, host, {}, links);
    host.open(form);
  }
  // One call for the saved document. The empty document that follows it is ended without the
  // details being asked for again.
  EXPECT_EQ(opened, 1);
  db::Workspace ws;
  db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(text::trim(book.text("dphroz3")), "13");
}

TEST_F(EntryForm, TheProgramsLinksOpenTheReverseChargeDetailsWhoseValuesTheCorrectionStores) {
  firm.table("dphpdpk");
  firm.addInvoices({{.number = 1, .vat = "368", .key = "K1"}});
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  // Code 5 is the one whose unit the popup is expected to show as kilogram, so the popup must have
  // looked the code up from the record.
  dofa.set("dphroz3", std::string("5"));
  ASSERT_TRUE(dofa.commit().ok);
  host.script("pdp", [&](formular& f) {
    auto& p = dynamic_cast<vat::ui::pdp&>(f);
    EXPECT_EQ(p.unit(), QStringLiteral("kilogram"));
    type(p.extent(), "750");
    p.okButton()->click();
  });
  host.script("au2fapo", [&](formular& f) { dynamic_cast<au2fapo&>(f).buttonNamed("cmdUlozit")->click(); });
  {
    // The program's own links are passed here instead of a counting lambda, so the real popup
    // opens and is played by the `pdp` script.
    au2fapo form(s, host, programRegisterLinks());
    host.open(form);
  }
  EXPECT_EQ(host.waiting(), 0u);
  db::Workspace ws;
  db::Table& book = ws.open(dofa.fileName(), "book");
  ASSERT_TRUE(book.goTop());
  // 750 was typed in the popup, not in the correction. It reaches the book only because the
  // correction stores the values the popup leaves behind.
  EXPECT_EQ(book.number("plneni"), Decimal(750));
}

TEST_F(EntryForm, TheCorrectionsVatKindControlStatementPaymentOrderAndJournalRows) {
  firm.table("dphpdpk");
  firm.addInvoices({{.number = 1, .vat = "368", .key = "K1"}, {.number = 2, .key = "K2"}});
  // Two rows belong to the second invoice and one to the first. The foreign row of 50 is there to
  // be left out when the journal is opened from the correction.
  firm.add("denik", {{{"vazkli", "K2"}, {"castka", Decimal(100)}, {"md", "501.00"}, {"dal", "321.00"}},
                     {{"vazkli", "K2"}, {"castka", Decimal(21)}, {"md", "343.10"}, {"dal", "321.00"}},
                     {{"vazkli", "K1"}, {"castka", Decimal(50)}, {"md", "501.00"}, {"dal", "321.00"}}});
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  dofa.set("dphroz3", std::string("1"));
  ASSERT_TRUE(dofa.commit().ok);
  int opened = 0;
  obr::ui::ScreenLinks links;
  links.add(screen::kReverseCharge, [&](Session&, obr::ui::ScreenHost&) { return ++opened; });
  host.script("au2fapo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    // With kind 368 the control-statement box gives way to the reverse-charge code; for the plain
    // second invoice below it is the other way round.
    EXPECT_FALSE(c.b2Box()->isVisibleTo(&c));
    EXPECT_TRUE(c.reverseChargeList()->isVisibleTo(&c));
    c.buttonNamed("cmdUlozit")->click();
  });
  {
    au2fapo form(s, host, links);
    host.open(form);
  }
  EXPECT_EQ(opened, 1);
  ASSERT_TRUE(dofa.goBottom());
  // The journal opened from the correction is limited to the invoice's key K2: the scan of `denik`
  // yields 100 and 21 but not the 50 of K1.
  host.script("u2vyde1", [&](formular& f) {
    std::vector<std::string> amounts;
    firm.table("denik").scan([&](db::Table& t) { amounts.push_back(t.number("castka").toString(0)); });
    EXPECT_EQ(amounts, (std::vector<std::string>{"100", "21"}));
    f.release();
  });
  host.script("au2fapo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    EXPECT_TRUE(c.b2Box()->isVisibleTo(&c));
    EXPECT_FALSE(c.reverseChargeList()->isVisibleTo(&c));
    c.buttonNamed("cmdOpravitDenik")->click();
    c.b2Box()->setChecked(true);
    // click() raises the clicked signal as a user would, which setChecked does not; for the box
    // above, changing the state is enough.
    c.paymentOrderBox()->click();
    // The base of 100 is left alone, so the total follows the typed VAT at once: 100 + 30 = 130.
    type(c.field("txtDph0"), "30");
    EXPECT_EQ(c.field("txtCelkem")->text(), QStringLiteral("130,00"));
    c.buttonNamed("cmdUlozit")->click();
  });
  {
    au2fapo form(s, host, links);
    host.open(form);
  }
  // Still the one call made for the first invoice: a document without the reverse charge is saved
  // without the details.
  EXPECT_EQ(opened, 1);
  db::Workspace ws;
  db::Table& book = ws.open(dofa.fileName(), "book");
  ASSERT_TRUE(book.goBottom());
  EXPECT_EQ(text::trim(book.text("kamkh")), "B2");
  EXPECT_TRUE(book.logical("pu"));
  EXPECT_EQ(book.number("dandph23"), Decimal(30));
  EXPECT_EQ(text::trim(book.text("kstatu")), "CZ");
}

}  // namespace
}  // namespace obr::invoices::received::ui

namespace obr::invoices::received::ui {
namespace {

// Typed key by key as in the journal: the point of the mask is passed over
// or typed over, and an account without places keeps its point.
TEST_F(EntryForm, TheAccountFieldsTakeTheFirmsMaskAndPostWhatTheJournalWould) {
  firm.add("rozvrh", {{{"ucet", "518.00"}}, {{"ucet", "321.10"}}, {{"ucet", "343.10"}}});
  firm.add("souvztah", {{{"smd", "518"}, {"sdal", ""}}, {{"smd", "343.10"}, {"sdal", ""}}});
  appendDomesticInvoice(s, firm.table("dofa"), {});
  // `shown` is what the field displays with the blanks of the mask, `stored` what goes into the
  // shared value. For "518" they differ: the display keeps two blanks after the point, the stored
  // text ends with the point.
  struct Case {
    const char* typed;
    const char* shown;
    const char* stored;
  };
  const Case cases[] = {{"518.00", "518.00", "518.00"}, {"51800", "518.00", "518.00"},
                        {"518.", "518.  ", "518."},     {"518", "518.  ", "518."}};
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    // Keys and focus changes need an active window, and the events are processed after each change
    // of focus so that leaving a field has taken effect before the value is read.
    f.activateWindow();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      e.field("Qmd")->setFocus();
      QApplication::processEvents();
      // The field still holds the account of the case before; with everything selected the first
      // key replaces it. Real keys are sent because the mask decides what happens to the point.
      e.field("Qmd")->selectAll();
      QTest::keyClicks(e.field("Qmd"), QString::fromUtf8(c.typed));
      EXPECT_EQ(e.field("Qmd")->displayText(), QString::fromUtf8(c.shown));
      e.field("Qdal")->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(s.values().text("Qmd"), c.stored);
    }
    // The last case has left "518." in `Qmd`, which is the debit account that the save below
    // posts.
    type(e.field("Qdal"), "321");
    type(e.field("txtCelkem23"), "1210");
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    e.buttonNamed("cmdUlozit")->click();
    e.buttonNamed("cmdKonec")->click();
  });
  open_a17fap(s, host);
  EXPECT_TRUE(host.unscripted.empty());
  // The journal's own entry stores "518." for an account typed without places.
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"518.", "343.10"}));
  EXPECT_EQ(firm.shown("denik", "dal"), (std::vector<std::string>{"321.", "321."}));
}

TEST_F(EntryForm, TabGoesThroughTheEntryInTheOrderOfItsParts) {
  // Each case switches parts of the form on, and the expected order is put together from the fixed
  // stretches and the case's own pieces. A new control on the form has to be added here at its
  // place.
  struct Case {
    const char* name;
    int qmain;
    const char* vatKind;
    bool secondReduced;
    std::vector<std::string> between;  // what comes between "dic" and the centre
    std::vector<std::string> bands;    // the band fields
    std::vector<std::string> vat;      // the VAT kind's controls
    bool vatAmount = false;            // the document has VAT: the journal's VAT row is shown
    bool jobs = false;                 // Qzakazky: "Zakázka:"
    bool invoicingOnly = false;        // Qjenfak: no journal section (nor its VAT row), "Rozlišení"
  };
  const std::vector<std::string> two = {"castka23", "txtDph0", "txtCelkem23", "castka5", "txtDph1", "txtCelkem5"};
  std::vector<std::string> three = two;
  for (const char* n : {"castkan", "txtDph2", "txtCelkemN"}) three.push_back(std::string(n));
  const std::vector<std::string> plainVat = {"cboDruhDph", "chkKratit", "chkKamkh"};
  // In the last case there is VAT but no journal section, and no VAT row is expected: `Qjenfak`
  // outweighs the amount. Only the second case uses the third band and the reverse-charge code.
  const Case cases[] = {
      {"plain", 0, "", false, {}, two, plainVat},
      {"SWIFT, reverse charge, three bands, VAT", 368, "368", true, {"bic"}, three,
       {"cboDruhDph", "cboKodPdp", "chkKratit", "chkKamkh"}, true},
      {"Poznámka, jobs", 199, "", false, {"poznamka"}, two, plainVat, false, true},
      {"invoicing only", 0, "", false, {}, two, plainVat, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.values().set("qmain", c.qmain);
    s.values().set("QsazbaN", c.secondReduced ? 10 : 99);
    s.values().set("Qzakazky", c.jobs);
    s.values().set("Qjenfak", c.invoicingOnly);
    firm.addInvoices({{.number = 1, .vat = c.vatKind}});
    // The invoice just added is the last one, whatever earlier rounds have left in the table.
    firm.table("dofa").goBottom();
    // The column for the VAT amount depends on whether the document is under reverse charge, so
    // vatField picks it. Any amount other than zero would do to bring out the journal's VAT row.
    if (c.vatAmount) firm.table("dofa").set(vatField(Band::Basic, std::string(c.vatKind) == "368"), Decimal(21));
    std::vector<std::string> expected = {"porci", "cmdDodavatel", "predmet", "doduc", "txtVars", "evidcislo", "ss",
                                     "kons",  "dic"};
    expected.insert(expected.end(), c.between.begin(), c.between.end());
    for (const char* n : {"cboStredisko", "datum", "datkh", "datvy", "datspl"}) expected.push_back(std::string(n));
    // Leaving the due date goes on to the basic band's total, but for customer 199.
    expected.insert(expected.end(), c.bands.begin() + (c.qmain == 199 ? 0 : 2), c.bands.end());
    // In the plain case the band part therefore reads txtCelkem23, castka5, txtDph1, txtCelkem5:
    // the two fields before the basic total are jumped over. With 199 all six are visited.
    expected.push_back("castka");
    expected.insert(expected.end(), c.vat.begin(), c.vat.end());
    for (const char* n : {"cboMena", "kurz", "mencastka", "jizuhr", "menjizuhr"}) expected.push_back(std::string(n));
    // One stop for the pair of options: `Option2` is not expected, although it is on the form.
    expected.push_back("Option1");
    if (!c.invoicingOnly)
      for (const char* n : {"ZDATUM", "cboDoklad", "Qcisdokl", "Qucel", "Qcelkemz", "Qmd", "Qdal"})
        expected.push_back(std::string(n));
    if (c.vatAmount && !c.invoicingOnly)
      for (const char* n : {"Qucel1", "Qcelkemd", "Qgmd", "Qgdal"}) expected.push_back(std::string(n));
    if (c.jobs) expected.push_back("Qzakazka");
    if (c.invoicingOnly) expected.push_back("derozlis");
    for (const char* n : {"cmdZapsatPdf", "cmdDenik", "cmdPridatUcet", "cmdUlozit", "cmdStorno", "cmdKonec"})
      expected.push_back(std::string(n));
    std::vector<std::string> visited;
    host.script("a17fap", [&](formular& f) {
      auto& e = dynamic_cast<a17fap&>(f);
      // Taken down while the form is open and compared after it has closed; the walk starts at the
      // document number, the first control expected.
      visited = test::tabbedThrough(e.field("porci"));
      e.buttonNamed("cmdStorno")->click();
    });
    open_a17fap(s, host);
    EXPECT_EQ(test::joined(visited), test::joined(expected));
  }
}

TEST_F(EntryForm, TabGoesThroughTheCorrectionInTheOrderOfItsParts) {
  struct Case {
    const char* name;
    int qmain;
    const char* vatKind;
    bool paidTo;
    bool invoicingOnly;
    std::vector<std::string> partner;  // from "dic" to the dates
    std::vector<std::string> vat;
  };
  // The second case has the code but no `chkKamkh`, unlike the entry, where both are visited for
  // kind 368. The third brings in the rounding for customer 45 and the accrual account of a firm
  // that only invoices.
  const Case cases[] = {
      {"plain", 0, "", false, false, {"dic", "bic"}, {"cboDruhDph", "chkKratit", "chkKamkh"}},
      {"paid to, Poznámka, reverse charge", 199, "368", true, false, {"dic", "bic", "komuodkoho", "poznamka"},
       {"cboDruhDph", "cboKodPdp", "chkKratit"}},
      {"Zaokrouhlení, Rozlišení", 45, "", false, true, {"dic", "bic"}, {"cboDruhDph", "chkKratit", "chkKamkh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.values().set("qmain", c.qmain);
    s.values().set("Qhotdokpv", c.paidTo);
    s.values().set("Qjenfak", c.invoicingOnly);
    s.values().set("Qfppdf", true);
    firm.addInvoices({{.number = 1, .vat = c.vatKind}});
    firm.table("dofa").goBottom();
    // Unlike the entry, the correction also passes through the block and the centre near the
    // start, and none of the band fields is jumped over.
    std::vector<std::string> expected = {"porci", "cboBlok", "strediska1", "cmdDodavatel", "predmet", "doduc", "vars",
                                     "evidcislo", "ss", "kons"};
    expected.insert(expected.end(), c.partner.begin(), c.partner.end());
    for (const char* n : {"datum", "datkh", "datvy", "datspl", "datzapl", "castka23", "txtDph0", "castka5",
                          "txtDph1", "castka"})
      expected.push_back(std::string(n));
    if (c.qmain == 45) expected.push_back("zaokfa");
    expected.insert(expected.end(), c.vat.begin(), c.vat.end());
    for (const char* n : {"jizuhr", "menjizuhr", "chkPu", "cboMena", "kurz", "mencastka"})
      expected.push_back(std::string(n));
    if (c.invoicingOnly) expected.push_back("derozlis");
    for (const char* n : {"cmdOpravitDenik", "cmdDenik", "cmdPridatUcet", "cmdZapsatPdf", "cmdUlozit", "cmdStorno"})
      expected.push_back(std::string(n));
    std::vector<std::string> visited;
    host.script("au2fapo", [&](formular& f) {
      auto& c2 = dynamic_cast<au2fapo&>(f);
      visited = test::tabbedThrough(c2.field("porci"));
      c2.buttonNamed("cmdStorno")->click();
    });
    open_au2fapo(s, host);
    EXPECT_EQ(test::joined(visited), test::joined(expected));
  }
}

}  // namespace
}  // namespace obr::invoices::received::ui

namespace obr::invoices::received::ui {
namespace {

QAbstractButton* option(formular& f, const char* name) { return f.findChild<QAbstractButton*>(name); }

TEST_F(EntryForm, TheJournalSectionShowsItsVatRowWithVatHidesForTheBookOnlyAndTakesAnotherKind) {
  // A second document kind with its own accounts, so a change of kind can be seen in the fields.
  // Its debit of 518.00 differs from the 501.00 the entry starts with.
  firm.add("doklady", {{{"druh", "ID  "}, {"nazev", "Interní doklad"}, {"pmd", "518.00"}, {"pdal", "325.00"},
                        {"pmddph", "343.10"}}});
  // Number 12 of kind ID is already used in block 1, so the next document of that kind must get
  // 13.
  firm.add("denik", {{{"druhdok", "ID"}, {"cisdokl", "12"}, {"blok", "1"}}});
  appendDomesticInvoice(s, firm.table("dofa"), {});
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    f.activateWindow();
    auto shown = [&](const char* name) { return e.field(QString::fromUtf8(name))->isVisibleTo(&e); };
    EXPECT_TRUE(shown("ZDATUM"));
    EXPECT_FALSE(shown("Qucel1"));
    // The VAT row appears as soon as there is VAT: 1210 contains 210, whereas the document was
    // empty when the row was found hidden above.
    type(e.field("txtCelkem23"), "1210");
    EXPECT_TRUE(shown("Qucel1"));
    EXPECT_TRUE(shown("Qgdal"));
    // "zápis jen do faktur" takes the whole section off an invoice, and back.
    option(f, "Option2")->click();
    EXPECT_FALSE(shown("ZDATUM"));
    EXPECT_FALSE(shown("Qmd"));
    EXPECT_FALSE(shown("Qucel1"));
    EXPECT_FALSE(e.journalKindList()->isVisibleTo(&e));
    // Going back has to bring out the VAT row too, which depends on two things at once: the
    // journal being written and the document having VAT.
    option(f, "Option1")->click();
    EXPECT_TRUE(shown("Qmd"));
    EXPECT_TRUE(shown("Qucel1"));
    // The journal date goes on to the kind; the kind brings its accounts and the next number of the block.
    type(e.field("ZDATUM"), "05.03.2024");
    EXPECT_EQ(e.focusWidget(), e.journalKindList());
    ASSERT_TRUE(e.journalKindList()->setValue(QStringLiteral("ID")));
    // Leaving the list is called by hand after setValue. It is this step that fills in the number,
    // the accounts and the text of the VAT row.
    e.journalKindLeft();
    EXPECT_EQ(e.field("Qcisdokl")->text(), QStringLiteral("13"));
    EXPECT_EQ(e.field("Qmd")->text(), QStringLiteral("518.00"));
    EXPECT_EQ(e.field("Qucel1")->text(), QStringLiteral("DPH na vstupu"));
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    e.buttonNamed("cmdUlozit")->click();
    e.buttonNamed("cmdKonec")->click();
  });
  open_a17fap(s, host);
  EXPECT_TRUE(host.unscripted.empty());
  // The first row is the one added at the start, with an empty debit account. The save adds two
  // rows that share number 13, one for the base and one for the VAT.
  EXPECT_EQ(firm.shown("denik", "druhdok"), (std::vector<std::string>{"ID", "ID", "ID"}));
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"12", "13", "13"}));
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"", "518.00", "343.10"}));
}

TEST_F(EntryForm, TheCentreGoesIntoTheDocumentAndTheRateDateShowsUntilARateIsTyped) {
  // fromUnits(2510, 2) is 25.10. The rate is dated two days before the 01.03.2024 set below, so it
  // is the one in force for the document.
  firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::fromUnits(2510, 2)},
                     {"datum", Date::ymd(2024, 2, 28)}}});
  firm.add("stredi", {{{"stredisko", "12"}, {"nazev", "Dílna"}}});
  for (const int qmain : {0, 316}) {
    SCOPED_TRACE(qmain);
    s.values().set("qmain", qmain);
    appendDomesticInvoice(s, firm.table("dofa"), {});
    firm.table("dofa").set("datvy", Date::ymd(2024, 3, 1));
    host.script("a17fap", [&](formular& f) {
      auto& e = dynamic_cast<a17fap&>(f);
      f.activateWindow();
      // The centre gets the focus first, so that afterwards a focus on the VAT date can only have
      // come from leaving the centre.
      e.centreList()->setFocus();
      ASSERT_TRUE(e.centreList()->setValue(QStringLiteral("12")));
      e.centreLeft();
      EXPECT_EQ(text::trim(firm.table("dofa").text("stredisko")), "12");
      EXPECT_EQ(s.values().text("Qstre"), "12");
      // Leaving the centre goes on to the VAT date, but for customer 316.
      EXPECT_EQ(e.focusWidget() == e.field("datum"), qmain != 316);
      auto rateDate = [&] { return e.field("Qdatum")->isVisibleTo(&e); };
      EXPECT_FALSE(rateDate());
      type(e.currencyList()->lineEdit(), "EUR");
      EXPECT_TRUE(rateDate());
      EXPECT_EQ(e.field("Qdatum")->text(), QStringLiteral("28.02.2024"));
      e.field("kurz")->setFocus();
      // Sent as a real key: the date has to disappear while the rate is being typed, before the
      // field is left. From then on the rate is the user's and the date of the looked-up one would
      // mislead.
      QTest::keyClicks(e.field("kurz"), QStringLiteral("2"));
      EXPECT_FALSE(rateDate());
      // The home currency needs no rate from the table, so the date stays hidden.
      type(e.currencyList()->lineEdit(), "CZK");
      EXPECT_FALSE(rateDate());
      type(e.field("jizuhr"), "100");
      type(e.field("txtCelkem23"), "1210");
      firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
      e.buttonNamed("cmdUlozit")->click();
      e.buttonNamed("cmdKonec")->click();
    });
    open_a17fap(s, host);
  }
  db::Workspace ws;
  db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(text::trim(book.text("stredisko")), "12");
  EXPECT_EQ(book.number("jizuhr"), Decimal(100));
}

TEST_F(EntryForm, TheAccrualAccountOfAnInvoicingOnlyEntryIsOneOfTheChart) {
  firm.add("rozvrh", {{{"ucet", "321.10"}}, {{"ucet", "518.00"}}});
  s.values().set("Qjenfak", true);
  s.values().set("Qdeluc", 6);
  int dialogs = 0;
  // The dialog that takes over when an account is not in the chart. Its account is handed back to
  // the field it was opened for.
  host.script("u2konuce", [&](formular& f) {
    ++dialogs;
    auto& d = static_cast<journal::ui::u2konuce&>(f);
    type(d.accountField(), "518.00");
    d.backButton()->click();
  });
  // With `Qjenfak` set beforehand, the entry shows the accrual account in place of the journal
  // section.
  appendDomesticInvoice(s, firm.table("dofa"), {});
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    obr::ui::get* accrual = e.field("derozlis");
    EXPECT_TRUE(accrual->isVisibleTo(&e));
    EXPECT_FALSE(e.field("ZDATUM")->isVisibleTo(&e));  // the invoice goes into the book only
    EXPECT_EQ(accrual->inputMask(), e.field("Qmd")->inputMask());
    // An account the chart does not hold gives way to one the account dialog returns.
    type(accrual, "999");
    // 999 opens the dialog and 518.00 from it ends up in the record. The count is still 1 after
    // "321", which the chart accepts as the beginning of 321.10.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(text::trim(firm.table("dofa").text("derozlis")), "518.00");
    type(accrual, "321");  // the chart holds 321.10
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(text::trim(firm.table("dofa").text("derozlis")), "321.");
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    e.buttonNamed("cmdUlozit")->click();
    e.buttonNamed("cmdKonec")->click();
  });
  open_a17fap(s, host);
  EXPECT_TRUE(host.unscripted.empty());
  db::Workspace ws;
  db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(text::trim(book.text("derozlis")), "321.");
  // The save wrote the book but no journal row, so the accrual account is kept with the invoice
  // alone.
  EXPECT_TRUE(firm.shown("denik", "md").empty());
}

}  // namespace
}  // namespace obr::invoices::received::ui

namespace obr::invoices::received::ui {
namespace {

// The line of a list whose value (first column) is `value`.
int lineOf(QComboBox* list, const char* value) {
  // The first match wins, which matters where a value stands twice, as EUR does in the rate list.
  // Values in the model are padded, hence the trimming.
  for (int r = 0; r < list->count(); ++r)
    if (list->model()->index(r, 0).data().toString().trimmed() == QString::fromUtf8(value)) return r;
  // With -1 the model gives an invalid index and nothing would be highlighted, so callers have to
  // name a value that is in the list.
  return -1;
}

// Opens a list's popup, goes down its lines as far as `value` and chooses it with Enter.
void chooseInPopup(QComboBox* list, const char* value) {
  list->setFocus();
  list->showPopup();
  QApplication::processEvents();
  // Setting the current line only highlights it. The choice is made by the Enter sent to the
  // popup's view, which the list treats as a user's.
  list->view()->setCurrentIndex(list->model()->index(lineOf(list, value), 0));
  QTest::keyClick(list->view(), Qt::Key_Return);
  QApplication::processEvents();
}

TEST_F(EntryForm, MenaOffersTheRateListAndACurrencyWithoutARateGetsOne) {
  // EUR stands here twice, before and after the date the documents are received, HUF is quoted for
  // 100 units, and USD has a rate only from a later day. Each of these is a case below.
  firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::fromUnits(2510, 2)},
                     {"datum", Date::ymd(2024, 2, 28)}},
                    {{"mena", "HUF"}, {"jednotka", Decimal(100)}, {"kurz", Decimal::fromUnits(635, 2)},
                     {"datum", Date::ymd(2024, 3, 1)}},
                    {{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::fromUnits(2530, 2)},
                     {"datum", Date::ymd(2024, 3, 5)}},
                    {{"mena", "USD"}, {"jednotka", Decimal(1)}, {"kurz", Decimal(22)},
                     {"datum", Date::ymd(2024, 3, 10)}}});
  struct Case {
    const char* typed;   // typed into the list, or nullptr: "HUF" chosen from it
    const char* mena;
    // For HUF, 6.35 for 100 units gives 0.0635 for one, written as fromUnits(635, 4).
    Decimal rate;        // for one unit, at the date received 01.03.2024
    const char* rateDate;  // "ze dne", or nullptr when hidden
    bool refused = false;
  };
  const Case cases[] = {
      {nullptr, "HUF", Decimal::fromUnits(635, 4), "01.03.2024"},
      {"eur", "EUR", Decimal::fromUnits(2510, 2), "28.02.2024"},  // not the rate of 05.03.
      {"usd", "USD", Decimal(1), nullptr},  // no rate yet at the date: no date of the lookup before
      {"", "CZK", Decimal(1), nullptr},
      {"czk", "CZK", Decimal(1), nullptr},
      // Not a currency of the list: the new document keeps its blank currency and rate.
      {"1000", "", Decimal(0), nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "chosen");
    appendDomesticInvoice(s, firm.table("dofa"), {});
    // The date the rate is looked up for: the latest one not after it counts. For EUR that is
    // 28.02. and not 05.03.
    firm.table("dofa").set("datvy", Date::ymd(2024, 3, 1));
    host.script("a17fap", [&](formular& f) {
      auto& e = dynamic_cast<a17fap&>(f);
      f.activateWindow();
      obr::ui::obcombo* list = e.currencyList();
      // Currency and rate of every line of the list.
      ASSERT_EQ(list->count(), 4);
      EXPECT_EQ(list->model()->columnCount(), 2);
      EXPECT_EQ(list->model()->index(1, 0).data().toString().trimmed(), QStringLiteral("HUF"));
      // The message is expected for "1000" alone; in the other cases a question or message would
      // be unplanned.
      if (c.refused) firm.dialogs.expect(currencyNotListed(c.typed), Icon::Information, {kOk}, kOk);
      if (c.typed)
        type(list->lineEdit(), c.typed);
      else
        chooseInPopup(list, "HUF");
      EXPECT_EQ(text::trim(firm.table("dofa").text("mena")), c.mena);
      // The refused text has changed neither the currency nor the rate, while an emptied list is
      // taken for CZK at the rate 1.
      EXPECT_EQ(firm.table("dofa").number("kurz"), c.rate);
      EXPECT_EQ(list->lineEdit()->text(), QString::fromUtf8(c.mena));
      EXPECT_EQ(e.field("Qdatum")->isVisibleTo(&e), c.rateDate != nullptr);
      if (c.rateDate) {
        EXPECT_EQ(e.field("Qdatum")->text(), QString::fromUtf8(c.rateDate));
      }
      e.buttonNamed("cmdStorno")->click();
    });
    open_a17fap(s, host);
  }

  // The correction takes the currency as it is chosen: the rate stays.
  firm.addInvoices({{.number = 5}});
  db::Table& dofa = firm.table("dofa");
  ASSERT_TRUE(dofa.goBottom());
  // 27 is not a rate of the table, so a lookup made by the correction would be noticed.
  dofa.set("kurz", Decimal(27));
  ASSERT_TRUE(dofa.commit().ok);
  host.script("au2fapo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    f.activateWindow();
    EXPECT_EQ(c.currencyList()->count(), 4);
    chooseInPopup(c.currencyList(), "HUF");
    EXPECT_EQ(text::trim(dofa.text("mena")), "HUF");
    EXPECT_EQ(dofa.number("kurz"), Decimal(27));
    // GBP is not in the rate list. The entry refuses such a currency, the correction takes it over
    // as typed and leaves the rate alone.
    type(c.currencyList()->lineEdit(), "GBP");
    EXPECT_EQ(text::trim(dofa.text("mena")), "GBP");
    EXPECT_EQ(dofa.number("kurz"), Decimal(27));
    c.buttonNamed("cmdStorno")->click();
  });
  open_au2fapo(s, host);
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(EntryForm, ClickingOrLeavingTheDueDateGoesOnToTheBasicTotalButForTheCustomersWhoKeepIt) {
  struct Case {
    int qmain;
    bool clickMoves;  // a click into the due date goes on to the basic band's total
    bool leaveMoves;  // so does leaving it with Tab; otherwise Tab goes to the basic base
  };
  // Each customer is tried both ways. 433 may click into the due date and stay there, 199 may
  // leave it with Tab in the normal order; for the rest, here 0, both lead to the total.
  for (const Case c : {Case{0, true, true}, Case{433, false, true}, Case{199, true, false}}) {
    SCOPED_TRACE(c.qmain);
    s.values().set("qmain", c.qmain);
    appendDomesticInvoice(s, firm.table("dofa"), {});
    host.script("a17fap", [&](formular& f) {
      auto& e = dynamic_cast<a17fap&>(f);
      f.activateWindow();
      QApplication::setActiveWindow(&f);
      // The focus starts in another field so that the click really enters the due date.
      e.field("datvy")->setFocus();
      QTest::mouseClick(e.field("datspl"), Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), c.clickMoves ? e.field("txtCelkem23") : e.field("datspl"));
      // Set by code and not by a click, so the jump on clicking plays no part and the Tab that
      // follows is judged by itself.
      e.field("datspl")->setFocus();
      QTest::keyClick(e.field("datspl"), Qt::Key_Tab);
      QApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), c.leaveMoves ? e.field("txtCelkem23") : e.field("castka23"));
      e.buttonNamed("cmdStorno")->click();
    });
    open_a17fap(s, host);
  }
}

TEST_F(EntryForm, TheJournalDateIsCheckedOnAClickAsOnLeavingAndOnlyLeavingGoesOnToTheKind) {
  SharedValues& v = s.values();
  // The period of the check is the year 2024. The document's date of 31.12.2023 lies just before
  // it, and the 31.01.2025 typed later lies after it.
  v.set("Qdphkpgm", true);
  v.set("Qdphkonod", Date::ymd(2024, 1, 1));
  v.set("Qdphkondo", Date::ymd(2024, 12, 31));
  appendDomesticInvoice(s, firm.table("dofa"), {});
  firm.table("dofa").set("datum", Date::ymd(2023, 12, 31));  // the journal date starts as the VAT date
  std::vector<std::string> offered;
  // Two corrections for two dialogs, used in the order queued. Each lambda notes the date it was
  // offered before it types the new one; `corrected` is copied because the loop variable is gone
  // by then.
  for (const char* corrected : {"02.01.2024", "03.01.2024"})
    host.script("u2konda1", [&offered, corrected](formular& d) {
      auto& dialog = static_cast<journal::ui::u2konda1&>(d);
      offered.push_back(dialog.dateField()->text().toStdString());
      type(dialog.dateField(), corrected);
      dialog.backButton()->click();
    });
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    obr::ui::get* date = e.field("ZDATUM");
    e.field("Qucel")->setFocus();
    QTest::mouseClick(date, Qt::LeftButton);
    QApplication::processEvents();
    // The corrected date from the dialog is in both the shared value and the field, so the second
    // click finds a date within the period.
    EXPECT_EQ(v.date("ZDATUM"), Date::ymd(2024, 1, 2));
    EXPECT_EQ(date->text(), QStringLiteral("02.01.2024"));
    // A click stays in the date (the dialog over the screen had the window's focus).
    EXPECT_EQ(e.focusWidget(), date);
    QTest::mouseClick(date, Qt::LeftButton);       // now within the period: no dialog
    type(date, "31.01.2025");                      // leaving: the same check, then "Doklad"
    EXPECT_EQ(v.date("ZDATUM"), Date::ymd(2024, 1, 3));
    EXPECT_EQ(e.focusWidget(), e.journalKindList());
    e.buttonNamed("cmdStorno")->click();
  });
  open_a17fap(s, host);
  // Two dates for three visits to the field: the click on the already corrected date has opened no
  // dialog.
  EXPECT_EQ(offered, (std::vector<std::string>{"31.12.2023", "31.01.2025"}));
}

TEST_F(EntryForm, ClickingOrLeavingTheCurrencyAmountConvertsItIntoTheExemptBaseOrTheBasicTotal) {
  struct Case {
    int qmain;
    const char* field;  // where the crowns go and leaving moves the focus
  };
  for (const Case c : {Case{0, "castka"}, Case{91, "txtCelkem23"}, Case{166, "txtCelkem23"}}) {
    SCOPED_TRACE(c.qmain);
    s.values().set("qmain", c.qmain);
    appendDomesticInvoice(s, firm.table("dofa"), {});
    db::Table& dofa = firm.table("dofa");
    host.script("a17fap", [&](formular& f) {
      auto& e = dynamic_cast<a17fap&>(f);
      f.activateWindow();
      QApplication::setActiveWindow(&f);
      obr::ui::get* amount = e.field("mencastka");
      // A CZK document: clicking or passing through an empty currency amount keeps the crowns typed.
      type(e.field("castka"), "500");
      QTest::mouseClick(amount, Qt::LeftButton);
      QTest::keyClick(amount, Qt::Key_Tab);
      QApplication::processEvents();
      EXPECT_EQ(dofa.number("castka"), Decimal(500));
      EXPECT_EQ(QApplication::focusWidget(), e.field("jizuhr"));
      // Puts the exempt base back to zero so that the converted amount below is seen alone.
      type(e.field("castka"), "0");
      // Typed and left: converted at the rate, the focus on the crowns.
      type(e.field("kurz"), "25");
      // 100 at the rate 25 is 2500. For customer 0 it goes into the exempt base; for 91 and 166 it
      // is a total with VAT, split into 2500 / 1.21 = 2066.12 and 433.88.
      type(amount, "100");
      QTest::keyClick(amount, Qt::Key_Tab);
      QApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), e.field(QString::fromUtf8(c.field)));
      if (c.qmain == 0) {
        EXPECT_EQ(dofa.number("castka"), Decimal(2500));
      } else {
        EXPECT_EQ(e.field("txtCelkem23")->text(), QStringLiteral("2500,00"));
        EXPECT_EQ(dofa.number("dandph23"), Decimal::fromUnits(43388, 2));
        EXPECT_EQ(dofa.number("castka23"), Decimal::fromUnits(206612, 2));
      }
      // A new rate, then a click: converted again, the focus stays.
      type(e.field("kurz"), "26");
      QTest::mouseClick(amount, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), amount);
      EXPECT_EQ(e.field(QString::fromUtf8(c.field))->text(), QStringLiteral("2600,00"));
      // The journal shows the base: 2600 itself where the amount is exempt, but 2600 / 1.21 =
      // 2148.76 where it is a total with VAT.
      EXPECT_EQ(e.field("Qcelkemz")->text(), c.qmain == 0 ? QStringLiteral("2600,00") : QStringLiteral("2148,76"));
      e.buttonNamed("cmdStorno")->click();
    });
    open_a17fap(s, host);
  }
}

TEST_F(EntryForm, TheReverseChargeCodeShowsWhileTheHighlightedVatKindIs368) {
  firm.table("dphpdpk");
  // The same steps serve the entry and the correction, so the two lists are handed in. The lambda
  // ends by leaving the form with Storno.
  auto follow = [&](formular& f, VatKindList* kinds, QWidget* codes) {
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    kinds->setFocus();
    kinds->showPopup();
    QApplication::processEvents();
    QAbstractItemView* lines = kinds->view();
    // Moves the highlighted line with the popup still open. The document's kind has not changed
    // yet at this point, so the codes follow the highlight itself.
    auto highlight = [&](const char* kind) {
      lines->setCurrentIndex(kinds->model()->index(lineOf(kinds, kind), 0));
      QApplication::processEvents();
      return codes->isVisibleTo(&f);
    };
    EXPECT_TRUE(highlight("368"));
    EXPECT_FALSE(highlight("999"));
    EXPECT_TRUE(highlight("368"));
    // Closed without a choice: as the document's kind has it.
    QTest::keyClick(lines, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(codes->isVisibleTo(&f));
    chooseInPopup(kinds, "368");
    EXPECT_TRUE(codes->isVisibleTo(&f));
    // The kind reaches the record on Enter, unlike the three highlights before it.
    EXPECT_EQ(text::trim(firm.table("dofa").text("dphrozli")), "368");
    f.findChild<QPushButton*>("cmdStorno")->click();
  };
  appendDomesticInvoice(s, firm.table("dofa"), {});
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    follow(f, static_cast<VatKindList*>(e.vatKindList()), e.reverseChargeList());
  });
  open_a17fap(s, host);
  firm.addInvoices({{.number = 3}});
  firm.table("dofa").goBottom();
  host.script("au2fapo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    follow(f, static_cast<VatKindList*>(c.vatKindList()), c.reverseChargeList());
  });
  open_au2fapo(s, host);
  EXPECT_TRUE(host.unscripted.empty());
}

}  // namespace
}  // namespace obr::invoices::received::ui

namespace obr::invoices::received::ui {
namespace {

TEST_F(EntryForm, TheWholeEntryFitsANotebookScreenWithEveryPartShown) {
  // A notebook's 1366 x 768, less the window's title bar: every control of
  // the entry, the buttons at its foot too, stays on the screen; a control
  // shown while the screen is open (the rate's date, the reverse-charge code)
  // does not widen it past the screen's edge.
  constexpr int kScreenWidth = 1366, kScreenHeight = 768, kTitleBar = 30;
  SharedValues& v = s.values();
  v.set("qnazsazbyz", std::string("Základní"));
  v.set("qnazsazbys", std::string("Snížená"));
  v.set("qnazsazbyn", std::string("2.snížená"));
  // A rate other than 99 brings in the third band; together with the job field, SWIFT and the VAT
  // row this makes the form as large as the test can get it.
  v.set("QsazbaN", 10);
  v.set("Qzakazky", true);
  v.set("qmain", 368);  // shows "SWIFT" as well
  // A rate for EUR is needed for the date beside it to show, and that is what the width is tested
  // with.
  firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal::fromUnits(2510, 2)},
                     {"datum", Date::ymd(2024, 2, 28)}}});
  for (const char* kind : {"", "368"}) {
    SCOPED_TRACE(kind);
    appendDomesticInvoice(s, firm.table("dofa"), {});
    firm.table("dofa").set("dphrozli", kind);
    host.script("a17fap", [&](formular& f) {
      auto& e = dynamic_cast<a17fap&>(f);
      // The VAT in 1210 opens the journal's VAT row, whose `Qgmd` is asserted below.
      type(e.field("txtCelkem23"), "1210");
      // Brings the layout up to date so that sizeHint speaks for the controls now visible; the
      // same is done again after the date has appeared.
      e.layout()->activate();
      const QSize opened = e.sizeHint();
      type(e.currencyList()->lineEdit(), "EUR");
      ASSERT_TRUE(e.field("Qdatum")->isVisibleTo(&e));
      ASSERT_TRUE(e.field("Qgmd")->isVisibleTo(&e));
      ASSERT_TRUE(e.field("Qzakazka")->isVisibleTo(&e));
      e.layout()->activate();
      const QSize size = e.sizeHint();
      // The width must not change at all when the rate's date appears, so its room has to be kept
      // while it is hidden. The height may take 768 - 30 = 738.
      EXPECT_EQ(size.width(), opened.width());
      EXPECT_LE(size.width(), kScreenWidth);
      EXPECT_LE(size.height(), kScreenHeight - kTitleBar);
      e.buttonNamed("cmdStorno")->click();
    });
    open_a17fap(s, host);
  }
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(EntryForm, EachBandShowsItsRateAndTheEntryItsTotalBesideTheSums) {
  appendDomesticInvoice(s, firm.table("dofa"), {});
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    for (const auto& [name, rate] : {std::pair{"txtSazba0", "21"}, std::pair{"txtSazba1", "12"}}) {
      ASSERT_NE(e.field(name), nullptr) << name;
      EXPECT_EQ(e.field(name)->text(), QString::fromUtf8(rate)) << name;
      EXPECT_TRUE(e.field(name)->isReadOnly()) << name;
    }
    EXPECT_FALSE(e.field("txtSazba2")->isVisibleTo(&e));  // the second reduced band is not used
    // The three amounts split into 1000 + 210, 100 + 12 and 50 without VAT. That gives bases of
    // 1150, VAT of 222 and a total of 1372, the three sums checked next.
    type(e.field("txtCelkem23"), "1210");
    type(e.field("txtCelkem5"), "112");
    type(e.field("castka"), "50");
    for (const auto& [name, amount] : {std::pair{"txtZaklady", "1150,00"}, std::pair{"txtDphCelkem", "222,00"},
                                       std::pair{"txtCelkem", "1372,00"}}) {
      ASSERT_NE(e.field(name), nullptr) << name;
      EXPECT_EQ(e.field(name)->text(), QString::fromUtf8(amount)) << name;
      EXPECT_TRUE(e.field(name)->isReadOnly()) << name;
    }
    // The sums stay in sight when the journal section is put away.
    e.findChild<QAbstractButton*>("Option2")->click();
    EXPECT_TRUE(e.field("txtCelkem")->isVisibleTo(&e));
    e.buttonNamed("cmdStorno")->click();
  });
  open_a17fap(s, host);
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(EntryForm, KonecAsksTheBaseFormsYesOrNoAndYesStoresTheTypedDocument) {
  // Leaving with a typed document asks only Yes or No, as every screen does:
  // a "Storno" in the question discarded the document like No.
  s.values().set("quloha", std::string("Účetnictví"));
  for (const char* answer : {"Ano", "Ne"}) {
    SCOPED_TRACE(answer);
    appendDomesticInvoice(s, firm.table("dofa"), {});
    // The number is noted before the form opens, so the book can be searched for this very
    // document in each round.
    const long long number = firm.table("dofa").number("porci").toInt64().value_or(0);
    host.script("a17fap", [&](formular& f) {
      auto& e = dynamic_cast<a17fap&>(f);
      type(e.field("txtCelkem23"), "1210");
      // The list of buttons is part of the expectation: a third button, Storno, in the question
      // would fail the test.
      firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {kYes, kNo}, answer, std::string("Účetnictví"));
      e.buttonNamed("cmdKonec")->click();
    });
    open_a17fap(s, host);
    db::Workspace ws;
    db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
    bool stored = false;
    // `stored` stays false when the number is not in the book, which is the result wanted for
    // "Ne". For "Ano" the document must be there with its base of 1210 / 1.21 = 1000.
    for (bool more = book.goTop(); more && !book.eof(); more = book.skip(1))
      if (book.number("porci").toInt64() == number) stored = book.number("castka23") == Decimal(1000);
    EXPECT_EQ(stored, std::string(answer) == "Ano");
  }
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(EntryForm, TheJournalSeenFromTheEntryLeavesItsBlockAndJobAsTheyWere) {
  // The journal screen starts with no block and no job of its own; the entry
  // behind it keeps its block and the job typed into it.
  s.values().set("Qzakazky", true);
  appendDomesticInvoice(s, firm.table("dofa"), {});
  // The journal is closed as soon as it opens; whatever it does to the shared values while
  // starting is what the entry has to be spared.
  host.script("u2denik", [](formular& f) { f.release(); });
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<a17fap&>(f);
    // A job typed but not yet saved, the value most easily lost when another screen uses the same
    // shared value.
    type(e.field("Qzakazka"), "Z-17");
    ASSERT_TRUE(e.buttonNamed("cmdDenik")->isEnabled());
    e.buttonNamed("cmdDenik")->click();
    // The shared values are looked at while the entry is still open, since its save would read the
    // block and the job from them. The field on the screen is compared as well.
    EXPECT_EQ(text::trim(s.values().text("Qblok")), "1");
    EXPECT_EQ(text::trim(s.values().text("Qzakazka")), "Z-17");
    EXPECT_EQ(e.field("Qzakazka")->text().trimmed(), QStringLiteral("Z-17"));
    e.buttonNamed("cmdStorno")->click();
  });
  open_a17fap(s, host);
  EXPECT_TRUE(host.unscripted.empty());
}

}  // namespace
}  // namespace obr::invoices::received::ui

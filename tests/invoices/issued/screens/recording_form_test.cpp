// Recording issued documents in the book and the journal ("a17fav") and
// correcting them ("au2favo"), driven offscreen as a user goes through them.
#include "invoices/issued/screens/recording_form.h"

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>

#include "data/catalogue.h"
#include "data/tables.h"
#include "journal/posting_firm.h"
#include "journal/screens/allocation_line.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/link_key.h"
#include "runtime/screens/screen_host.h"
#include "support/tab_order.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {
namespace {

using obr::ui::formular;

// expectInfo expects each information message with this text as its last argument, so a change of
// the wording in the forms has to be made here as well.
const std::string kInfo = "Informace, stiskněte OK ...";
// Amounts are written in hundredths to stay exact: m(100000) is 1000.00 and m(-10000) is -100.00.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The fixture prepares a small firm and drives the real forms through a scripted host. A test puts
// a document into the book with newDocument or storedDocument, queues the dialogs it expects, runs
// the form through recordWith or correctWith, and then checks with stored what reached the tables.
class Recording : public ::testing::Test {
 protected:
  Recording() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qloginjm", std::string("NOVAK"));
    v.set("qfirma", std::string("Pekárna Novák"));
    // The basic rate is 21 % and the reduced one 12 %, so a base of 1000 gives 210.00 of VAT and a
    // base of 300 gives 36.00. The expected totals in the tests rest on these two values.
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    // The firm's own payment term, used when the partner has none: 15.03.2024 plus 30 days is
    // 14.04.2024.
    v.set("Qsplpocd", 30);
    v.set("Qprcifak", 2);
    data::createTable(*data::Catalogue::instance().find("ADRETE"), firm.dir.path(), &firm.clock);
    for (const char* t : {"odfa", "dphroz2", "dphpdpk", "stredi"}) firm.table(t);
    // FO carries VAT accounts of its own, HV has none. The VAT credit 343.00 of FO does not appear
    // in the expected postings, because block 1 names 343.20 in dpvimp and that one wins.
    firm.add("doklady", {{{"druh", "FO"}, {"pmd", "311.00"}, {"pdal", "602.00"}, {"pmddph", "311.00"}, {"pdaldph", "343.00"}},
                         {{"druh", "HV"}, {"pmd", "211.00"}, {"pdal", "602.00"}}});
    // Block 1 supplies the VAT account, the link to the advance block Z and the parts of the
    // document symbol: vblok 1, vrok 24 and number 57 in six digits make 124000057. Z is marked as
    // an advance block, U serves the EU test, and 2 is the block a correction moves a document to.
    firm.add("bloky", {{{"blok", "1"}, {"dpvimp", "343.20"}, {"vblok", "1"}, {"vrok", "24"}, {"spojblok", "Z"}},
                       {{"blok", "Z"}, {"zaloha", true}},
                       {{"blok", "U"}},
                       {{"blok", "2"}}});
    firm.chart({"311.00", "602.00", "604.00", "343.20", "343.10", "395.00"});
    firm.add("souvztah", {{{"smd", "311.00"}, {"sdal", ""}}, {{"smd", "395.00"}, {"sdal", ""}}});
    // The one partner present in all tests. Its term of 14 days differs from the firm's 30 on
    // purpose of comparison: 15.03.2024 gives 29.03.2024 with the one and 14.04.2024 with the
    // other.
    firm.add("adresys", {{{"dodavatel", Decimal(7)}, {"firma", "Odběratel a.s."}, {"splat", Decimal(14)},
                          {"ico", "12345678"}, {"dico", "CZ12345678"}}});
    // The link to the reverse charge details only counts its openings and returns 1, so saving can
    // go on without a further screen to script. The handler holds this and must not be used after
    // the fixture is gone.
    links.add(screen::kReverseCharge, [this](Session&, obr::ui::ScreenHost&) {
      ++detailsOpened;
      return 1;
    });
  }

  // As the register's "Přidat" leaves the book and the journal part: a new
  // unsaved row of the block with the next number.
  void newDocument(const std::string& block, long long number, bool cash = false) {
    SharedValues& v = s.values();
    db::Table& bloky = firm.table("bloky");
    const int f = bloky.field("blok");
    // The search also leaves the table on the row of the block, and the same table is handed to
    // defaultAccounts further down. A failed ASSERT returns from this helper only; the test itself
    // would go on with an incomplete document.
    ASSERT_TRUE(bloky.locate([&](const db::Row& r) { return text::trim(r.text(f)) == block; }));
    db::Table& odfa = firm.table("odfa");
    // The row is appended but not committed here. The form decides its fate: saving stores it,
    // while leaving with "Storno" or "Konec" has to remove it.
    odfa.appendBlank();
    odfa.set("porci", Decimal(number));
    odfa.set("blok", block);
    odfa.set("datum", s.today());
    odfa.set("datkh", s.today());
    odfa.set("datvy", s.today());
    odfa.set("datspl", s.today().addDays(30));
    odfa.set("zpupla", std::string(cash ? "H" : "U"));
    // The link key is made from block and number together, "157" for number 57 of block 1. The
    // journal rows posted by the save carry the same key, which ties them to the book row.
    odfa.set("vazkli", VAZKLIC(s, Value(block + std::to_string(number))));
    const Accounts a = defaultAccounts(firm.table("doklady"), cash ? "HV" : "FO", &bloky);
    // The kind of document is handed over padded with blanks to four characters, while
    // defaultAccounts gets it unpadded.
    v.set("Qdruhdokl", std::string(cash ? "HV  " : "FO  "));
    v.set("Qucel1", std::string("DPH na výstupu"));
    // The accounts travel to the form through the shared values, not through the book row: Qmd and
    // Qdal for the base, Qgmd and Qgdal for the VAT row, Qpracuc for the clearing account of an
    // allocation.
    v.set("Qmd", a.md);
    v.set("Qdal", a.dal);
    v.set("Qgmd", a.gmd);
    v.set("Qgdal", a.gdal);
    v.set("Qpracuc", a.clearing);
    v.set("Qcisdokl", std::to_string(number));
    v.set("qblok", block);
    v.set("Qstre", std::string());
  }

  // A stored document of the book with its two journal rows.
  void storedDocument(const std::string& block, long long number, const std::string& key,
                      const std::string& kind = "", const std::string& kamkh = "") {
    // The document has a base of 1000.00 and VAT of 210.00 in the basic band. The caller chooses
    // the key freely, so a test can tell a key that was kept from one computed anew from block and
    // number.
    firm.add("odfa", {{{"blok", block}, {"porci", Decimal(number)}, {"zpupla", "U"}, {"datum", s.today()},
                       {"datvy", s.today()}, {"castka23", m(100000)}, {"dandph23", m(21000)}, {"vazkli", key},
                       {"dphrozli", kind}, {"kamkh", kamkh}, {"predmet", "Dodávka"}}});
    // The base and the VAT are two rows of one document, joined to the book by the key alone;
    // neither row holds the block.
    firm.add("denik", {{{"vazkli", key}, {"druhdok", "FO"}, {"cisdokl", std::to_string(number)}, {"castka", m(100000)},
                        {"md", "311.00"}, {"dal", "602.00"}},
                       {{"vazkli", key}, {"druhdok", "FO"}, {"cisdokl", std::to_string(number)}, {"castka", m(21000)},
                        {"md", "311.00"}, {"dal", "343.20"}}});
  }

  // Imitates typing. QLineEdit::setText clears the modified flag and does not emit
  // editingFinished, so both are supplied by hand; otherwise the form's handlers for a finished
  // entry would not run.
  static void enter(QLineEdit* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }

  // Runs the recording form from opening to closing. The script refers to drive by reference, so
  // it has to be used up before this call returns. The two checks afterwards catch a screen opened
  // without a script and a script whose screen did not open.
  void recordWith(const std::function<void(a17fav&)>& drive) {
    host.script("a17fav", [&](formular& f) { drive(dynamic_cast<a17fav&>(f)); });
    open_a17fav(s, host, links);
    EXPECT_TRUE(host.unscripted.empty());
    EXPECT_EQ(host.waiting(), 0u);
  }
  // The counterpart for the correction form, which works on the row where odfa stands. Tests
  // therefore move the table to the document first, with goTop, goBottom or skip.
  void correctWith(const std::function<void(au2favo&)>& drive) {
    host.script("au2favo", [&](formular& f) { drive(dynamic_cast<au2favo&>(f)); });
    open_au2favo(s, host, links);
    EXPECT_TRUE(host.unscripted.empty());
    EXPECT_EQ(host.waiting(), 0u);
  }

  // The stored rows of a table as "field1/field2 ...", read by an opening of its own.
  std::vector<std::string> stored(const std::string& alias, const std::vector<const char*>& fields) {
    // A second opening of the same file sees what was written to it, so changes still pending in
    // the shared table cannot make a check pass by mistake.
    db::Workspace ws;
    std::vector<std::string> out;
    ws.open(firm.table(alias).fileName()).scan([&](db::Table& t) {
      std::string row;
      for (const char* f : fields) {
        // The blank goes in only once the row has some text, so empty leading fields leave no
        // trace, and empty trailing ones are trimmed at the end. Document 2 with kind 411 and an
        // empty kamkh comes out as "2.00 411".
        if (!row.empty()) row += " ";
        const Value x = t.get(f);
        // Numbers are shown with two decimals whatever their field, so number 57 of the book reads
        // "57.00", while cisdokl of the journal is text and reads "57".
        row += x.isNumber()                      ? x.number().toString(2)
               : x.isDate()                      ? (x.date().isEmpty() ? std::string() : x.date().format())
                                                 : std::string(text::trim(x.text()));
      }
      out.emplace_back(text::trim(row));
    });
    return out;
  }

  // Expectations are queued before the click or entry that raises the message, since the dialog
  // has to be answered while that call is still running.
  void expectInfo(const std::string& text) { firm.dialogs.expect(text, Icon::Information, {kOk}, kOk, kInfo); }
  void expectAllocation(const std::string& answer) {
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, answer);
  }

  // The firm must be declared before s: members are initialised in the order of declaration, and s
  // refers to the session inside it.
  test::PostingFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
  int detailsOpened = 0;
};

// The whole way of an ordinary invoice: number, partner, amounts, save, and leaving from the next
// prepared document.
TEST_F(Recording, BandsNumberPartnerPostingAndTheNextDocument) {
  newDocument("1", 57);
  // The partner list picks by position: the script moves adresys to the partner and releases the
  // screen, and the recording form then takes its data from the current row.
  host.script("crm1", [&](formular& f) {
    firm.table("adresys").goTop();
    f.release();
  });
  recordWith([&](a17fav& e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Evidence vystavených faktur - Pekárna Novák"));
    enter(e.field("porci"), "57");
    EXPECT_EQ(e.field("vars")->text(), QStringLiteral("124000057"));
    EXPECT_EQ(e.field("evidcislo")->text(), QStringLiteral("124000057"));
    e.buttonNamed("cmdOdberatel")->click();
    EXPECT_EQ(e.field("predmet")->text(), QStringLiteral("Odběratel a.s."));
    EXPECT_EQ(e.field("datspl")->text(), QStringLiteral("29.03.2024"));  // the partner's 14 days
    EXPECT_EQ(e.field("kstatu")->text(), QStringLiteral("CZ"));
    enter(e.field("predmet"), "Odběratel a.s.");  // passed through: the journal text follows
    EXPECT_EQ(text::trim(s.values().text("Qucel")), "Odběratel a.s.");
    // The basic band at 21 %: a VAT-inclusive amount a few hellers off keeps its value...
    enter(e.field("txtCelkem23"), "1210,04");
    // 1000 at 21 % gives 210.00, in all 1210.00. The total entered is 0.04 away, so it stands and
    // the VAT takes up the difference, 210.04. With 1210.06 below, the distance of 0.06 is too
    // large and the total is computed again.
    enter(e.field("castka23"), "1000");
    EXPECT_EQ(e.field("dandph23")->text(), QStringLiteral("210,04"));
    EXPECT_EQ(e.field("txtCelkem23")->text(), QStringLiteral("1210,04"));
    // ...one further off follows the base.
    enter(e.field("txtCelkem23"), "1210,06");
    enter(e.field("castka23"), "1000");
    EXPECT_EQ(e.field("dandph23")->text(), QStringLiteral("210,00"));
    EXPECT_EQ(e.field("txtCelkem23")->text(), QStringLiteral("1210,00"));
    // The opposite direction: an entered total is split into 1210 / 1.21 = 1000.00 of base and
    // 210.00 of VAT.
    enter(e.field("txtCelkem23"), "1210");
    EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(e.field("Qcelkemz")->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(e.field("Qcelkemd")->text(), QStringLiteral("210,00"));
    EXPECT_EQ(e.field("txtCelkem")->text(), QStringLiteral("1210,00"));
    // The journal's VAT row is shown because the document now has VAT to post.
    EXPECT_TRUE(e.vatRowPart()->isVisibleTo(&e));
    EXPECT_EQ(e.field("Qgdal")->text(), QStringLiteral("343.20"));
    expectAllocation(kNo);
    e.buttonNamed("cmdUlozit")->click();
    // The next document of the block waits, its amounts empty.
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("58"));
    EXPECT_EQ(e.field("Qcisdokl")->text(), QStringLiteral("58"));
    EXPECT_EQ(e.field("Qcelkemz")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(e.field("txtCelkem23")->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(e.a4Box()->isChecked());
    // "Konec" right after the save removes the prepared row and nothing else.
    e.buttonNamed("cmdKonec")->click();
  });
  // Nothing may be left pending: the prepared row 58 is gone and document 57 is already committed.
  EXPECT_FALSE(firm.table("odfa").hasChanges());
  EXPECT_EQ(stored("odfa", {"porci", "vars", "predmet", "castka23", "dandph23"}),
            (std::vector<std::string>{"57.00 124000057 Odběratel a.s. 1000.00 210.00"}));
  const std::string key(text::trim(firm.table("odfa").text("vazkli")));
  EXPECT_EQ(stored("denik", {"druhdok", "cisdokl", "popis", "castka", "md", "dal"}),
            (std::vector<std::string>{"FO 57 Odběratel a.s. 1000.00 311.00 602.00", "FO 57 DPH na výstupu 210.00 311.00 343.20"}));
  EXPECT_EQ(stored("denik", {"vazkli"}), (std::vector<std::string>{key, key}));
  // The shared number names the document that was saved last, not the prepared one with 58.
  EXPECT_EQ(s.values().number("Qporci"), Decimal(57));
}

// The term is remembered from the last partner who had one, and a later change of the issue date
// uses it even when another partner has been picked since.
TEST_F(Recording, APartnerWithoutATermKeepsTheTermOfTheOnePickedBefore) {
  firm.add("adresys", {{{"dodavatel", Decimal(8)}, {"firma", "Bez lhůty s.r.o."}, {"splat", Decimal(0)}}});
  newDocument("1", 57);
  // Scripts queued for the same screen are used in order, so the first opening picks partner 7 and
  // the second partner 8. The number is captured by value because the loop variable is gone by the
  // time the form runs them.
  for (const int picked : {7, 8}) {
    host.script("crm1", [this, picked](formular& f) {
      db::Table& partners = firm.table("adresys");
      const int n = partners.field("dodavatel");
      EXPECT_TRUE(partners.locate([&](const db::Row& r) { return r.number(n) == Decimal(picked); }));
      f.release();
    });
  }
  recordWith([&](a17fav& e) {
    e.buttonNamed("cmdOdberatel")->click();
    EXPECT_EQ(e.field("datspl")->text(), QStringLiteral("29.03.2024"));  // 14 days
    e.buttonNamed("cmdOdberatel")->click();
    EXPECT_EQ(e.field("predmet")->text(), QStringLiteral("Bez lhůty s.r.o."));
    EXPECT_EQ(e.field("datspl")->text(), QStringLiteral("14.04.2024"));  // none of its own: the firm's 30
    // The issue date counts from the term remembered, the first partner's.
    enter(e.field("datvy"), "16.03.2024");
    // 16.03.2024 plus the remembered 14 days; the firm's 30 would have given 15.04.2024.
    EXPECT_EQ(e.field("datspl")->text(), QStringLiteral("30.03.2024"));
    e.buttonNamed("cmdStorno")->click();
  });
}

// An allocation posts the base to the clearing account first and then spreads it from there over
// the lines entered. This test overshoots the base, cancels, and checks both the rows left behind
// and the accounts offered for the next document.
TEST_F(Recording, AnAllocationMayGoNegativeACancelLeavesTheRestAndTheNextDocumentKeepsItsDebit) {
  newDocument("1", 10);
  // Lines of 600.00 and 500.00 leave -100.00, and a further line is asked for.
  const char* amounts[] = {"600", "500", nullptr};
  // Each line is offered what remains: 1000, then 1000 - 600 = 400, then 400 - 500 = -100. The
  // missing third amount makes the script cancel that line.
  const char* proposed[] = {"1000,00", "400,00", "-100,00"};
  for (int i = 0; i < 3; ++i) {
    host.script("u2depr", [&, i](formular& f) {
      auto& l = static_cast<journal::ui::u2depr&>(f);
      EXPECT_EQ(l.amountField()->text().toStdString(), proposed[i]);
      // The lines take their debit from the clearing account 395.00, against which the base itself
      // was credited.
      EXPECT_EQ(l.debitField()->text().toStdString(), "395.00");
      if (!amounts[i]) {
        l.cancelButton()->click();
        return;
      }
      l.amountField()->setText(QString::fromUtf8(amounts[i]));
      l.amountField()->setModified(true);
      emit l.amountField()->editingFinished();
      l.saveButton()->click();
    });
  }
  recordWith([&](a17fav& e) {
    enter(e.field("castka23"), "1000");
    expectAllocation(kYes);
    e.buttonNamed("cmdUlozit")->click();
    // The save posts through 395.00, but the next document must start from the original accounts,
    // or its base would go to the clearing account without any allocation.
    EXPECT_EQ(s.values().text("Qmd"), "311.00");  // as before the save
    EXPECT_EQ(s.values().text("Qdal"), "602.00");
    EXPECT_EQ(e.field("Qgmd")->text(), QStringLiteral("311.00"));
    e.buttonNamed("cmdStorno")->click();
  });
  // The base goes 311.00 to 395.00 whole and the VAT is posted directly, outside the allocation.
  // The two lines confirmed before the cancel stay, 1100.00 against 1000.00.
  EXPECT_EQ(stored("denik", {"md", "dal", "castka"}),
            (std::vector<std::string>{"311.00 395.00 1000.00", "311.00 343.20 210.00", "395.00 602.00 600.00",
                                      "395.00 602.00 500.00"}));
  // The status line reports the remainder with its sign, here -100.00.
  EXPECT_EQ(firm.dialogs.statuses.back(), journal::remainderLeftText(m(-10000)));
}

// Two different reasons for leaving the journal out: the user's choice of the second posting
// option, and an advance block. In both the book row is still stored.
TEST_F(Recording, WhatIsNotPostedAsksNoAllocation) {
  struct Case {
    const char* what;
    std::string block;
    bool bookOnly;
  };
  const Case cases[] = {{"posting option 2", "1", true}, {"an advance block without posting advances", "Z", false}};
  long long number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newDocument(c.block, number);
    recordWith([&](a17fav& e) {
      if (c.bookOnly) {
        dynamic_cast<QAbstractButton*>(e.findChild<obr::ui::oboptions*>("optNenulo")->option(2))->click();
      } else {
        // An advance document loses the date that newDocument gave it, which is why its stored row
        // below ends with the amount. The document of posting option 2 keeps 15.03.2024.
        EXPECT_EQ(e.field("datum")->text(), QString());  // the VAT date is cleared
      }
      enter(e.field("castka23"), "1000");
      EXPECT_FALSE(e.journalPart()->isVisibleTo(&e));
      e.buttonNamed("cmdUlozit")->click();  // no "Chceš rozúčtovat ?"
      e.buttonNamed("cmdKonec")->click();
    });
    ++number;
  }
  EXPECT_EQ(stored("odfa", {"blok", "porci", "castka23", "datum"}),
            (std::vector<std::string>{"1 1.00 1000.00 15.03.2024", "Z 2.00 1000.00"}));
  EXPECT_TRUE(stored("denik", {"castka"}).empty());
}

// The same three amounts are entered each time; only the kind of document and the firm's settings
// decide whether it is posted, to which accounts and with which VAT date.
TEST_F(Recording, TaxRecordsInvoicingOnlyAndThreeBandsPostAsTheFirmWorks) {
  struct Case {
    const char* what;
    bool cash, taxRecords, invoicingOnly;
    std::vector<std::string> rows;  // "date debit credit amount"
    std::string vatDate;            // the book row's
  };
  // The bases of all bands go into one row, 1000 + 300 + 200 = 1500.00, and the VAT of the taxed
  // ones into another, 210 + 36 = 246.00. The exempt 200 adds nothing to the VAT.
  const Case cases[] = {
      {"two taxed bands and the exempt one: one VAT row", false, false, false,
       {"15.03.2024 311.00 602.00 1500.00", "15.03.2024 311.00 343.20 246.00"}, "15.03.2024"},
      {"tax records: an invoice to the book only", false, true, false, {}, "15.03.2024"},
      {"tax records: a cash document credited to Rozlišení", true, true, false,
       {"15.03.2024 211.00 221.00 1500.00", "15.03.2024 211.00 343.20 246.00"}, "15.03.2024"},
      {"invoicing only: an invoice is not posted and has no VAT date", false, false, true, {}, ""},
      {"invoicing only: a cash document is posted with its date", true, false, true,
       {"15.03.2024 211.00 602.00 1500.00", "15.03.2024 211.00 343.20 246.00"}, "15.03.2024"},
  };
  long long number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.values().set("qtypuce", std::string(c.taxRecords ? "DE" : "PU"));
    s.values().set("QJENFAK", c.invoicingOnly);
    newDocument("1", number, c.cash);
    // Set in all cases, but only the cash document under tax records may credit 221.00; the others
    // must keep 602.00. It is set after newDocument because it belongs to the row appended there.
    firm.table("odfa").set("derozlis", std::string("221.00"));
    recordWith([&](a17fav& e) {
      enter(e.field("castka23"), "1000");
      enter(e.field("castka5"), "300");
      enter(e.field("castka"), "200");
      // The allocation question comes only when something is posted, so it is queued only for
      // cases with journal rows.
      if (!c.rows.empty()) expectAllocation(kNo);
      e.buttonNamed("cmdUlozit")->click();
      e.buttonNamed("cmdKonec")->click();
    });
    std::vector<std::string> rows = stored("denik", {"cisdokl", "datum", "md", "dal", "castka"});
    std::vector<std::string> mine;
    // Rows of earlier cases are still in the journal. The blank after the number makes the prefix
    // exact, so "1 " does not match document 10, and the number is cut off before comparing.
    for (const std::string& r : rows)
      if (r.rfind(std::to_string(number) + " ", 0) == 0) mine.push_back(r.substr(r.find(' ') + 1));
    EXPECT_EQ(mine, c.rows);
    // The last book row belongs to this case, since "Konec" has removed the one prepared after it.
    EXPECT_EQ(stored("odfa", {"datum"}).back(), c.vatDate);
    ++number;
  }
}

// Kind 428 brings up the list of codes and changes the VAT debit to 343.10. Of the codes tried, 1
// and 13 open the details on saving, while 4 and 11 are saved without them.
TEST_F(Recording, TheReverseChargeDetailsOpenOnSavingForTheirCodesOnly) {
  struct Case {
    const char* code;
    int opened;
  };
  const Case cases[] = {{"1", 1}, {"13", 1}, {"4", 0}, {"11", 0}};
  long long number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    detailsOpened = 0;
    newDocument("1", number++);
    recordWith([&](a17fav& e) {
      EXPECT_FALSE(e.reverseChargeList()->isVisibleTo(&e));
      // findData gives -1 for a kind not in the list, and the ASSERT then ends the script before
      // that index is used.
      const int at = e.vatKindList()->findData(QStringLiteral("428"));
      ASSERT_GE(at, 0);
      e.vatKindChosen(at);
      EXPECT_TRUE(e.reverseChargeList()->isVisibleTo(&e));
      EXPECT_EQ(s.values().text("Qgmd"), "343.10");
      ASSERT_TRUE(e.reverseChargeList()->setValue(QString::fromUtf8(c.code)));
      e.reverseChargeCodeLeft();
      enter(e.field("castka23"), "1000");
      expectAllocation(kNo);
      e.buttonNamed("cmdUlozit")->click();
      e.buttonNamed("cmdKonec")->click();
    });
    EXPECT_EQ(detailsOpened, c.opened);
  }
  EXPECT_EQ(stored("denik", {"md"}).back(), "343.10");
  // A code without the reverse charge is refused and cleared.
  newDocument("1", number);
  recordWith([&](a17fav& e) {
    e.vatKindChosen(e.vatKindList()->findData(QStringLiteral("999")));
    e.reverseChargeList()->setValue(QStringLiteral("1"));
    expectInfo("Není zvolena přenesená daňová povinnost");
    e.reverseChargeCodeLeft();
    // The code must be cleared in the row too, not only on the screen, or a later save would store
    // it with a kind that does not allow it.
    EXPECT_EQ(text::trim(firm.table("odfa").text("dphroz3")), "");
    e.buttonNamed("cmdStorno")->click();
  });
}

// The kind is filled in on opening, before anything is entered: the row already holds 410 and the
// list shows the same.
TEST_F(Recording, AnEuDocumentWithoutAKindGetsTheFirstEuKind) {
  newDocument("U", 1);
  recordWith([&](a17fav& e) {
    EXPECT_EQ(text::trim(firm.table("odfa").text("dphrozli")), "410");
    EXPECT_EQ(e.vatKindList()->currentData().toString(), QStringLiteral("410"));
    // The country code stays empty for an EU document.
    enter(e.field("dic"), "123456789");
    EXPECT_EQ(e.field("kstatu")->text(), QString());
    e.buttonNamed("cmdStorno")->click();
  });
  // "Storno" removes the appended row, so the book stays empty.
  EXPECT_TRUE(stored("odfa", {"porci"}).empty());
}

TEST_F(Recording, AdvancePairingInTheRecordingForm) {
  // Advance 4 comes to 100.00 + 21.00 = 121.00 and is already paired with invoice 12. Advance 6
  // has neither a final invoice nor a payment date.
  firm.add("odfa", {{{"blok", "Z"}, {"porci", Decimal(4)}, {"zpupla", "U"}, {"castka23", m(10000)},
                     {"dandph23", m(2100)}, {"porcifa", Decimal(12)}},
                    {{"blok", "Z"}, {"porci", Decimal(6)}, {"zpupla", "U"}, {"predmet", "Záloha"}}});
  newDocument("1", 20);
  // This setting makes the advance number visible. It must be set before the form opens.
  s.values().set("QFOKOZA", true);
  recordWith([&](a17fav& e) {
    ASSERT_TRUE(e.field("porcifa")->isVisibleTo(&e));
    // The message joins the number with the advance block that block 1 names in spojblok, hence
    // 5Z.
    expectInfo("Neexistuje zálohová faktura 5Z");
    enter(e.field("porcifa"), "5");
    expectInfo("Zál.fak. 4      121.00 má již konečnou12");
    enter(e.field("porcifa"), "4");
    // An advance that already has its final invoice is refused, so the accounts stay as they were.
    EXPECT_EQ(s.values().text("Qmd"), "311.00");
    // A free advance without a payment date: both debits are entered again.
    expectInfo("Zál.fak. 6        0.00  Záloha");
    enter(e.field("porcifa"), "6");
    EXPECT_EQ(s.values().text("Qmd"), "");
    EXPECT_EQ(s.values().text("Qgmd"), "");
    EXPECT_EQ(e.field("predmet")->text(), QStringLiteral("Záloha"));
    // Entered again in the account field of the firm's length, the VAT row's debit follows.
    EXPECT_EQ(e.field("Qmd")->text(), QStringLiteral("."));
    enter(e.field("Qmd"), "311.00");
    EXPECT_EQ(s.values().text("Qmd"), "311.00");
    EXPECT_EQ(s.values().text("Qgmd"), "311.00");
    e.buttonNamed("cmdStorno")->click();
  });
  // Pairing is written on saving only. After "Storno" advance 6 is still free and the new invoice
  // is gone.
  EXPECT_EQ(stored("odfa", {"porci", "porcifa"}), (std::vector<std::string>{"4.00 12.00", "6.00 0.00"}));
}

// The save must check the number before writing anything: the refused attempt leaves no rows, and
// the same entries are then stored under another number.
TEST_F(Recording, ANumberAnotherDocumentHasIsRefusedAndTheFormKeepsItsEntries) {
  storedDocument("1", 57, "K57");
  firm.table("denik").goTop();
  newDocument("1", 57);
  recordWith([&](a17fav& e) {
    enter(e.field("castka23"), "500");
    expectInfo(numberTakenMessage(57, "1"));
    e.buttonNamed("cmdUlozit")->click();
    EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("500,00"));
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("57"));
    enter(e.field("porci"), "58");
    expectAllocation(kNo);
    e.buttonNamed("cmdUlozit")->click();
    e.buttonNamed("cmdKonec")->click();
  });
  EXPECT_EQ(stored("odfa", {"porci", "castka23"}), (std::vector<std::string>{"57.00 1000.00", "58.00 500.00"}));
  // Two rows for each document. The refused save of 57 added none, as a third "57" would show.
  EXPECT_EQ(stored("denik", {"cisdokl"}), (std::vector<std::string>{"57", "57", "58", "58"}));
}

// Leaving may remove only a row that the register has just appended. Here the current row is a
// stored one, though its amounts are empty too.
TEST_F(Recording, TheIssuingFormsHandOverIsNeverDeletedByLeaving) {
  // The issuing form stored the document without amounts and hands it over.
  firm.add("odfa", {{{"blok", "1"}, {"porci", Decimal(3)}, {"zpupla", "U"}, {"vazkli", "K3"}}});
  newDocument("1", 3);
  // newDocument is called only for the shared values it sets. Its row is thrown away again, and
  // the form gets the stored document instead.
  firm.table("odfa").revert();
  firm.table("odfa").goTop();
  recordWith([&](a17fav& e) { e.buttonNamed("cmdKonec")->click(); });
  EXPECT_EQ(stored("odfa", {"porci"}), (std::vector<std::string>{"3.00"}));
}

// ---- the correction -------------------------------------------------------------------------

TEST_F(Recording, ACorrectedBlockAndNumberKeepTheLinkKeyAndTheJournalRowsAreStillListed) {
  storedDocument("1", 57, "K57");
  db::Table& odfa = firm.table("odfa");
  odfa.goTop();
  // The journal screen is opened after block and number were changed on the form. It must still
  // list both rows, which works only while they are looked up by the key K57 and not by the new
  // number.
  host.script("u2vyde1", [&](formular& f) {
    EXPECT_EQ(firm.column("denik", "vazkli"), (std::vector<std::string>{"K57", "K57"}));
    f.release();
  });
  correctWith([&](au2favo& c) {
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Oprava vystavených faktur - Pekárna Novák"));
    EXPECT_EQ(c.field("txtCelkem")->text(), QStringLiteral("1210,00"));
    ASSERT_TRUE(c.blockList()->setValue(QStringLiteral("2")));
    c.blockLeft();
    enter(c.field("porci"), "60");
    // A base changed keeps its VAT; the totals follow.
    enter(c.field("castka23"), "2000");
    // Unlike the recording form, the correction does not compute the VAT again: 2000 + 210 = 2210,
    // not 2420.
    EXPECT_EQ(c.field("dandph23")->text(), QStringLiteral("210,00"));
    EXPECT_EQ(c.field("txtCelkem")->text(), QStringLiteral("2210,00"));
    c.buttonNamed("cmdOpravitDenik")->click();
    c.buttonNamed("cmdUlozit")->click();
  });
  // Block, number and base have changed, the key has not. The user who corrected it is written to
  // jmeno from qloginjm.
  EXPECT_EQ(stored("odfa", {"blok", "porci", "vazkli", "castka23", "jmeno"}),
            (std::vector<std::string>{"2 60.00 K57 2000.00 NOVAK"}));
  // The journal is not renumbered by the correction; its rows still say 57 while the book says 60.
  EXPECT_EQ(stored("denik", {"cisdokl"}), (std::vector<std::string>{"57", "57"}));
  EXPECT_EQ(s.values().text("qdphroz"), "   ");
}

TEST_F(Recording, TheCorrectionsVatKindsAndTheControlStatementBox) {
  // The three kinds cover a reverse charge, a kind that one customer's list lacks, and an ordinary
  // kind that may carry A4.
  storedDocument("1", 1, "K1", "428", "A4");
  storedDocument("1", 2, "K2", "411", "");
  storedDocument("1", 3, "K3", "999", "A4");
  db::Table& odfa = firm.table("odfa");
  odfa.goTop();
  correctWith([&](au2favo& c) {
    // The reverse charge hides the box, and saving clears `kamkh`.
    EXPECT_FALSE(c.a4Box()->isVisibleTo(&c));
    EXPECT_TRUE(c.reverseChargeList()->isVisibleTo(&c));
    c.buttonNamed("cmdUlozit")->click();
  });
  // With this value the list has four kinds and 411 is not among them. The selection is then
  // empty, which must not be taken for a choice of an empty kind.
  s.values().set("qmain", 98);
  odfa.skip(1);
  correctWith([&](au2favo& c) {
    // Without "411" in the list: the document keeps its kind.
    EXPECT_EQ(c.vatKindList()->count(), 4);
    EXPECT_EQ(c.vatKindList()->currentIndex(), -1);
    // -1 is the index a list reports when nothing is selected; handling it must leave 411 in the
    // row.
    c.vatKindChosen(-1);
    c.buttonNamed("cmdUlozit")->click();
  });
  s.values().set("qmain", 0);
  odfa.skip(1);
  correctWith([&](au2favo& c) {
    EXPECT_TRUE(c.a4Box()->isVisibleTo(&c));
    EXPECT_TRUE(c.a4Box()->isChecked());
    c.buttonNamed("cmdUlozit")->click();
  });
  // A4 disappears only from document 1, whose kind hides the box; document 3 keeps it through a
  // save without changes.
  EXPECT_EQ(stored("odfa", {"porci", "dphrozli", "kamkh"}),
            (std::vector<std::string>{"1.00 428", "2.00 411", "3.00 999 A4"}));
}

// The row arrives with changes already pending, so "Storno" has to drop those as well as the ones
// made in the correction form itself.
TEST_F(Recording, StornoAfterTheIssuingFormsHandOverKeepsTheStoredAmounts) {
  storedDocument("1", 57, "K57");
  db::Table& odfa = firm.table("odfa");
  odfa.goTop();
  // The issuing form writes its recapitulation into the row before opening the correction.
  odfa.set("castka23", m(500000));
  odfa.set("dandph23", m(105000));
  // Tells the correction that the issuing form handed the document over. Leaving must reset it, or
  // the next correction would start with the flag still set.
  s.values().set("Qsave", true);
  correctWith([&](au2favo& c) {
    EXPECT_EQ(c.field("castka23")->text(), QStringLiteral("5000,00"));
    c.buttonNamed("cmdStorno")->click();
  });
  EXPECT_FALSE(odfa.hasChanges());
  EXPECT_FALSE(s.values().logical("Qsave"));
  // The file still has the amounts from before the hand-over; the 5000.00 shown on the form was
  // only pending.
  EXPECT_EQ(stored("odfa", {"castka23", "dandph23"}), (std::vector<std::string>{"1000.00 210.00"}));
}

TEST_F(Recording, TheCorrectionShowsEachBandsTotal) {
  storedDocument("1", 57, "K57");
  db::Table& odfa = firm.table("odfa");
  odfa.goTop();
  odfa.set("castka5", m(10000));
  odfa.set("dandph5", m(1200));
  odfa.set("castka", m(5000));
  // Committed first, so the form opens on a stored document with all three bands and no pending
  // changes.
  ASSERT_TRUE(odfa.commit().ok);
  correctWith([&](au2favo& c) {
    EXPECT_EQ(c.field("txtCelkem0")->text(), QStringLiteral("1210,00"));  // the basic band
    EXPECT_EQ(c.field("txtCelkem1")->text(), QStringLiteral("112,00"));   // the reduced band
    EXPECT_EQ(c.field("txtCelkemOsvob")->text(), QStringLiteral("50,00"));
    // 1210 + 112 + 50 = 1372. After the basic base becomes 2000 only that band's total moves, to
    // 2000 + 210 = 2210.
    EXPECT_EQ(c.field("txtCelkem")->text(), QStringLiteral("1372,00"));
    enter(c.field("castka23"), "2000");
    EXPECT_EQ(c.field("txtCelkem0")->text(), QStringLiteral("2210,00"));
    EXPECT_EQ(c.field("txtCelkemOsvob")->text(), QStringLiteral("50,00"));
    c.buttonNamed("cmdStorno")->click();
  });
}

// A field the firm does not use is hidden, and its caption with it.
TEST_F(Recording, NoCaptionStandsWithoutItsField) {
  // Walks through the rows of all form layouts and compares the visibility of caption and field.
  // It returns the number of hidden fields, because the comparison alone would also pass on a form
  // that hides nothing.
  auto captionsFollowTheirFields = [](QWidget& form) {
    int hidden = 0;
    for (QFormLayout* layout : form.findChildren<QFormLayout*>())
      for (int r = 0; r < layout->rowCount(); ++r) {
        QLayoutItem* label = layout->itemAt(r, QFormLayout::LabelRole);
        QLayoutItem* field = layout->itemAt(r, QFormLayout::FieldRole);
        // Rows without a widget on both sides, such as one spanning the whole width, have no pair
        // to compare.
        if (!label || !label->widget() || !field || !field->widget()) continue;
        // isVisibleTo asks whether the widget would be shown together with the form, so the answer
        // does not depend on the form itself being on the screen.
        const bool shown = field->widget()->isVisibleTo(&form);
        if (!shown) ++hidden;
        EXPECT_EQ(label->widget()->isVisibleTo(&form), shown)
            << form.objectName().toStdString() << ": " << static_cast<QLabel*>(label->widget())->text().toStdString();
      }
    return hidden;
  };
  newDocument("1", 57, true);
  recordWith([&](a17fav& e) {
    EXPECT_GE(captionsFollowTheirFields(e), 3);  // the job, the advance, the note, the due date of a cash document
    e.buttonNamed("cmdKonec")->click();
  });
  // Clears whatever may still be pending in the book before the correction's document is added to
  // it.
  firm.table("odfa").revert();
  storedDocument("1", 58, "K58");
  db::Table& odfa = firm.table("odfa");
  odfa.goBottom();
  correctWith([&](au2favo& c) {
    EXPECT_GE(captionsFollowTheirFields(c), 4);  // the advance, the job, from whom, the note, the distinction
    c.buttonNamed("cmdStorno")->click();
  });
}

// The recording form refuses an advance that has its final invoice; the correction shows the same
// kind of message but pairs it anew.
TEST_F(Recording, TheCorrectionPairsAnAdvanceThatIsPairedAlready) {
  firm.add("odfa", {{{"blok", "Z"}, {"porci", Decimal(4)}, {"zpupla", "U"}, {"porcifa", Decimal(12)},
                     {"predmet", "Záloha"}, {"datzapl", Date::ymd(2024, 2, 10)}}});
  storedDocument("1", 57, "K57");
  s.values().set("QFOKOZA", true);
  db::Table& odfa = firm.table("odfa");
  // The advance was added first, so the document to correct is the last row. The block table is
  // set to block 1, from which the advance block Z follows.
  odfa.goBottom();
  firm.table("bloky").goTop();
  correctWith([&](au2favo& c) {
    expectInfo("Zál.fak. 4        0.00 10.02.2024 Záloha");
    enter(c.field("porcifa"), "4");
    c.buttonNamed("cmdUlozit")->click();
  });
  // Both sides are written: the advance now points to 57 in place of 12, and the document points
  // to 4. The document also takes over the advance's text, replacing "Dodávka".
  EXPECT_EQ(stored("odfa", {"porci", "porcifa", "predmet"}),
            (std::vector<std::string>{"4.00 57.00 Záloha", "57.00 4.00 Záloha"}));
}

// Builds the expected list of object names; the vector's own constructor does not take a braced
// list held as const char pointers.
std::vector<std::string> names(std::initializer_list<const char*> list) {
  std::vector<std::string> out;
  for (const char* n : list) out.emplace_back(n);
  return out;
}

// The order is compared whole, so a field added to the form, or one that becomes visible under
// other settings, has to be put into these lists at its place.
TEST_F(Recording, TabGoesThroughTheRecordingFormInTheOrderOfItsParts) {
  struct Case {
    const char* name;
    bool partnerStep;  // QVYBDO, with the advance number, the job and customer 199
    std::vector<std::string> visited;
  };
  const Case cases[] = {
      {"plain, nothing taxed yet", false,
       names({"porci", "kstatu", "dic", "vars", "evidcislo", "predmet", "datum", "datvy", "datspl", "datzapl",
              "cboDruhDph", "chkKamkh", "txtCelkem23", "castka23", "dandph23", "txtCelkem5", "castka5", "dandph5",
              "castka", "mena", "kurz", "mencastka", "jizuhr", "menjizuhr", "ZDATUM", "cboDoklad", "Qcisdokl",
              "Qucel", "Qcelkemz", "Qmd", "Qdal", "Option1", "cmdUlozit", "cmdStorno", "cmdKonec",
              "cboStredisko"})},
      {"partner step, advance, job, Poznámka, taxed", true,
       names({"porci", "porcifa", "cmdOdberatel", "kstatu", "dic", "vars", "evidcislo", "predmet", "Qzakazka",
              "poznamka", "datum", "datvy", "datspl", "datzapl", "cboDruhDph", "chkKamkh", "txtCelkem23",
              "castka23", "dandph23", "txtCelkem5", "castka5", "dandph5", "castka", "mena", "kurz", "mencastka",
              "jizuhr", "menjizuhr", "ZDATUM", "cboDoklad", "Qcisdokl", "Qucel", "Qcelkemz", "Qmd", "Qdal",
              "Qucel1", "Qcelkemd", "Qgmd", "Qgdal", "Option1", "cmdUlozit", "cmdStorno", "cmdKonec",
              "cboStredisko"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* flag : {"QVYBDO", "QFOKOZA", "QZAKAZKY"}) s.values().set(flag, c.partnerStep);
    s.values().set("qmain", c.partnerStep ? 199 : 0);
    newDocument("1", 57);
    // With VAT already in the row the form opens with the journal's VAT row shown, which adds
    // Qucel1, Qcelkemd, Qgmd and Qgdal after Qdal.
    if (c.partnerStep) firm.table("odfa").set("dandph23", m(21000));
    std::vector<std::string> visited;
    recordWith([&](a17fav& r) {
      visited = test::tabbedThrough(r.field("porci"));
      // "Storno" removes the row, so the next case can use number 57 again.
      r.buttonNamed("cmdStorno")->click();
    });
    EXPECT_EQ(test::joined(visited), test::joined(c.visited));
  }
}

// The second case swaps the control statement box for the list of codes and adds the advance
// number, the payer and the currency fields.
TEST_F(Recording, TabGoesThroughTheCorrectionFormInTheOrderOfItsParts) {
  struct Case {
    const char* name;
    const char* kind;
    int qmain;
    bool flags;  // QFOKOZA and Qhotdokpv
    std::vector<std::string> visited;
  };
  const Case cases[] = {
      {"plain", "", 0, false,
       names({"porci", "cmdOdberatel", "kstatu", "dic", "vars", "evidcislo", "predmet", "datum", "datvy", "datspl",
              "datzapl", "jizuhr", "cboDruhDph", "chkKamkh", "castka23", "dandph23", "castka5", "dandph5", "castka",
              "cmdOpravitDenik", "cmdUlozit", "cmdStorno", "cboBlok", "cboStredisko"})},
      {"reverse charge, currency, advance, Přijato od", "428", 14, true,
       names({"porci", "porcifa", "cmdOdberatel", "kstatu", "dic", "vars", "evidcislo", "predmet", "komuodkoho",
              "datum", "datvy", "datspl", "datzapl", "jizuhr", "cboDruhDph", "cboKodPdp", "castka23", "dandph23",
              "castka5", "dandph5", "castka", "mena", "kurz", "mencastka", "menjizuhr", "cmdOpravitDenik",
              "cmdUlozit", "cmdStorno", "cboBlok", "cboStredisko"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* flag : {"QFOKOZA", "Qhotdokpv"}) s.values().set(flag, c.flags);
    s.values().set("qmain", c.qmain);
    // Documents of earlier cases stay in the book with the same number and key, so the one just
    // added has to be found by position, as the last row.
    storedDocument("1", 57, "K57", c.kind);
    firm.table("odfa").goBottom();
    std::vector<std::string> visited;
    correctWith([&](au2favo& r) {
      visited = test::tabbedThrough(r.field("porci"));
      r.buttonNamed("cmdStorno")->click();
    });
    EXPECT_EQ(test::joined(visited), test::joined(c.visited));
  }
}

}  // namespace
}  // namespace obr::invoices::issued::ui

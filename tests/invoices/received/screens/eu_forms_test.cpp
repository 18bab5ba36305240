// The EU received-invoice entry and correction as a user goes through them:
// the self-assessed VAT, the save and the next document, the refused
// blocks, the customs-declaration record and the scan kept in place.
#include "invoices/received/screens/eu_entry_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTextBrowser>
#include <fstream>

#include "data/tables.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/received_firm.h"
#include "invoices/received/scan_assignment.h"
#include "invoices/received/screens/correction_form.h"
#include "invoices/received/screens/invoice_register.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "support/temp_dir.h"

namespace obr::invoices::received::ui {
namespace {

using obr::ui::formular;

// Each test gets a firm of its own with the lookup rows seeded here, prepares its invoices,
// registers a script under a form's name and then opens that form. The script plays the user while
// the form is open, so most expectations stand inside it; what was stored is checked after the
// opening call returns.
class EuForms : public ::testing::Test {
 protected:
  EuForms() {
    SharedValues& v = s.values();
    firm.entrySettings();
    // "U" is the block both EU forms accept. The test of the refused blocks overrides it with "1".
    v.set("Qblok", std::string("U"));
    v.set("quloha", std::string("Účetnictví"));
    for (const char* t : {"odfa"}) firm.table(t);
    firm.add("dphroz2", {{{"dphroz1", "320"}, {"ep", true}}, {{"dphroz1", "999"}, {"ep", true}},
                         {{"dphroz1", "310"}, {"tp", true}}});
    // Block U supplies the two accounts of the VAT journal row, 343.15 as debit and 343.25 as
    // credit. Block "1" has neither and serves as the refused one.
    firm.add("bloky", {{{"blok", "U"}, {"dpnimp", "343.15"}, {"dpvimp", "343.25"}}, {{"blok", "1"}}});
    // The base is posted with this row's 501.00 against 321.00. Its VAT account 343.10 must not
    // turn up in the journal of an EU invoice, where the accounts of the block are expected
    // instead.
    firm.add("doklady", {{{"druh", "FD  "}, {"pmd", "501.00"}, {"pdal", "321.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "321.00"}}});
    // 25 crowns for 1 EUR, dated two weeks before the documents of 15 March 2024, so the tests
    // also rely on an earlier rate being found for a later day.
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", Decimal(1)}, {"kurz", Decimal(25)},
                       {"datum", Date::ymd(2024, 3, 1)}}});
  }

  // Types as a user would. setText clears the modified flag and does not emit editingFinished, so
  // the flag is set after the text and the signal is sent by hand. A null field fails the test but
  // returns from this helper only; the calling script runs on.
  static void type(QLineEdit* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  // The rows of the book as stored, by an opening of its own.
  std::vector<long long> storedNumbers() {
    // A workspace separate from the session's sees the file and not the session's pending edits,
    // so a row counts only once it is committed.
    db::Workspace ws;
    db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
    std::vector<long long> out;
    // An empty book makes goTop false and gives an empty list, which the refused-block test relies
    // on. A number that does not convert is listed as 0 instead of being dropped, so the count of
    // rows stays right.
    for (bool more = book.goTop(); more && !book.eof(); more = book.skip(1))
      out.push_back(book.number("porci").toInt64().value_or(0));
    return out;
  }

  test::ReceivedFirm firm;
  // A reference into firm, so firm has to be declared before it: members are initialised in the
  // order of declaration.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(EuForms, TheEntryConvertsTheCurrencyAssessesTheVatSavesAndLeavesTheNextDocument) {
  firm.addInvoices({{.number = 17, .block = "U"}});
  // The new row is appended before the form opens, and the form works on that current row. With 17
  // already stored it has to show 18.
  appendEuInvoice(s, firm.table("dofa"), {});
  host.script("a17fape", [&](formular& f) {
    auto& e = dynamic_cast<a17fape&>(f);
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("18"));
    // isVisibleTo asks whether the field would show if the form did, so the answer does not depend
    // on the form really being on the screen.
    EXPECT_FALSE(e.field("txtCelkem23")->isVisibleTo(&e));
    EXPECT_TRUE(e.field("kstatu")->isVisibleTo(&e));
    e.currencyList()->setValue(QStringLiteral("EUR"));
    // The rate has to be in the row before an amount is typed: 1000 EUR times 25 gives the base of
    // 25000,00.
    e.currencyLeft();
    type(e.field("mencastka"), "1000");
    EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("25000,00"));
    type(e.field("castka23"), "25000");
    // The VAT is assessed at 21 %: 25000 times 0.21 is 5250.
    EXPECT_EQ(e.field("txtDph0")->text(), QStringLiteral("5250,00"));
    EXPECT_EQ(e.field("Qcelkemz")->text(), QStringLiteral("25000,00"));
    EXPECT_EQ(e.field("Qcelkemd")->text(), QStringLiteral("5250,00"));
    EXPECT_EQ(e.field("Qgmd")->text().trimmed(), QStringLiteral("343.15"));
    // A date typed into the journal's "Datum" dates no row.
    s.values().set("ZDATUM", Date::ymd(2024, 3, 28));
    // The question comes up during the click on save, so its answer has to be registered
    // beforehand.
    firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
    e.buttonNamed("cmdUlozit")->click();
    // The next document: today, the EU kind, the rate 0.
    EXPECT_EQ(e.field("porci")->text(), QStringLiteral("19"));
    // After the save the same form already stands on an appended row, number 19. The currency of
    // invoice 18 is not carried over, hence the zero rate.
    db::Table& dofa = firm.table("dofa");
    EXPECT_EQ(dofa.date("datum"), Date::ymd(2024, 3, 15));
    EXPECT_EQ(dofa.date("datspl"), Date::ymd(2024, 3, 15));
    EXPECT_EQ(text::trim(dofa.text("dphrozli")), "320");
    EXPECT_TRUE(dofa.number("kurz").isZero());
    // Only a VAT typed: "Konec" leaves no row.
    type(e.field("txtDph0"), "100");
    e.buttonNamed("cmdKonec")->click();
  });
  EXPECT_EQ(open_a17fape(s, host), 0);
  EXPECT_TRUE(host.unscripted.empty());
  // Number 19 was begun and left with only a VAT amount, so the book ends at 18.
  EXPECT_EQ(storedNumbers(), (std::vector<long long>{17, 18}));
  db::Table& dofa = firm.table("dofa");
  dofa.refresh();
  ASSERT_TRUE(dofa.goBottom());
  // On an ordinary EU invoice cast23jcd holds the assessed VAT, while dandph23 stays zero. On a
  // record marked "JCD" the same column holds an import base, as the customs test below shows.
  EXPECT_EQ(dofa.number("cast23jcd"), Decimal(5250));
  EXPECT_TRUE(dofa.number("dandph23").isZero());
  EXPECT_EQ(dofa.number("mencastka"), Decimal(1000));
  const std::string key(text::trim(dofa.text("vazkli")));
  // Both journal rows carry the key of the invoice, which ties them to it independently of the
  // document number.
  EXPECT_EQ(firm.shown("denik", "vazkli"), (std::vector<std::string>{key, key}));
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<long long>{25000, 5250}));
  EXPECT_EQ(firm.shown("denik", "md"), (std::vector<std::string>{"501.00", "343.15"}));
  // The first row posts the base, 501.00 against 321.00. The second posts the VAT between the two
  // VAT accounts, 343.15 against 343.25, so 321.00 carries the base alone.
  EXPECT_EQ(firm.shown("denik", "dal"), (std::vector<std::string>{"321.00", "343.25"}));
  db::Table& denik = firm.table("denik");
  for (bool more = denik.goTop(); more && !denik.eof(); more = denik.skip(1))
    EXPECT_EQ(denik.date("datum"), Date::ymd(2024, 3, 15));
}

TEST_F(EuForms, ADocumentEnteredByItsCurrencyAmountStoresWhatOneEnteredByItsBaseStores) {
  appendEuInvoice(s, firm.table("dofa"), {});
  host.script("a17fape", [&](formular& f) {
    auto& e = dynamic_cast<a17fape&>(f);
    f.activateWindow();
    // Qt delivers focus changes only within the active window. Without this the setFocus calls
    // below would not make the fields act as if they were left.
    QApplication::setActiveWindow(&f);
    // Both documents are entered in one opening of the form, since each save leaves the next row
    // ready. The new row starts without a rate, so the currency is chosen again in each round.
    for (const bool byCurrencyAmount : {true, false}) {
      SCOPED_TRACE(byCurrencyAmount);
      ASSERT_TRUE(e.currencyList()->setValue(QStringLiteral("EUR")));
      e.currencyLeft();
      if (byCurrencyAmount) {
        type(e.field("mencastka"), "1000");
        // Leaving the amount goes on to the base, which the user leaves as it was filled.
        e.field("kstatu")->setFocus();
        // The base is entered and left without an edit. The VAT must still be assessed from the
        // filled 25000, although the user never changed that field.
        e.field("castka23")->setFocus();
        EXPECT_EQ(e.field("castka23")->text(), QStringLiteral("25000,00"));
        e.field("kstatu")->setFocus();
      } else {
        type(e.field("castka23"), "25000");
        e.field("kstatu")->setFocus();
      }
      EXPECT_EQ(e.field("txtDph0")->text(), QStringLiteral("5250,00"));
      EXPECT_EQ(e.field("Qcelkemd")->text(), QStringLiteral("5250,00"));
      firm.dialogs.expect(kAllocateQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
      e.buttonNamed("cmdUlozit")->click();
    }
    e.buttonNamed("cmdKonec")->click();
  });
  EXPECT_EQ(open_a17fape(s, host), 0);
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_TRUE(firm.dialogs.done());
  // The two documents as stored, but for what tells them apart.
  db::Workspace ws;
  db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
  std::vector<std::vector<std::string>> documents;
  for (bool more = book.goTop(); more && !book.eof(); more = book.skip(1)) {
    std::vector<std::string> fields;
    for (const db::Field& fl : book.structure().fields()) {
      if (fl.system) continue;
      const std::string name = text::lower(fl.name);
      // Number and key differ for every document, and mencastka is typed only in the first round.
      // kdy is left out of the comparison too; any other difference in a non-system field fails
      // the test.
      if (name == "porci" || name == "vazkli" || name == "mencastka" || name == "kdy") continue;
      fields.push_back(name + "=" + std::string(text::trim(book.get(fl.name).text())));
    }
    documents.push_back(fields);
  }
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0], documents[1]);
  EXPECT_EQ(firm.numbers("denik", "castka"), (std::vector<long long>{25000, 5250, 25000, 5250}));
  for (const char* column : {"md", "dal", "datum", "druhdok", "popis", "blok", "stredisko"}) {
    SCOPED_TRACE(column);
    const std::vector<std::string> rows = firm.shown("denik", column);
    ASSERT_EQ(rows.size(), 4u);
    // Rows 0 and 1 belong to the first document, rows 2 and 3 to the second. The two pairs must
    // match column by column.
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 2),
              std::vector<std::string>(rows.begin() + 2, rows.end()));
  }
}

TEST_F(EuForms, TheCurrencyTakesOnlyCrownsOrACurrencyOfTheRateTableAndKeepsTheFocusOtherwise) {
  appendEuInvoice(s, firm.table("dofa"), {});
  host.script("a17fape", [&](formular& f) {
    auto& e = dynamic_cast<a17fape&>(f);
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    db::Table& dofa = firm.table("dofa");
    QLineEdit* currency = e.currencyList()->lineEdit();
    auto leaveWith = [&](const char* typed) {
      currency->setFocus();
      currency->setText(QString::fromUtf8(typed));
      currency->setModified(true);
      // Moving to the rate field is what leaves the currency. The events already posted are then
      // handled, so the focus checks below see where it finally settles.
      e.field("kurz")->setFocus();
      QApplication::processEvents();
    };
    leaveWith("EUR");
    EXPECT_EQ(text::trim(dofa.text("mena")), "EUR");
    EXPECT_EQ(dofa.number("kurz"), Decimal(25));
    EXPECT_EQ(QApplication::focusWidget(), e.field("kurz"));
    // An amount typed into the currency: refused, the currency and rate as they were, the focus back.
    firm.dialogs.expect(currencyNotListed("1000"), Icon::Information, {kOk}, kOk);
    leaveWith("1000");
    EXPECT_TRUE(firm.dialogs.done());
    EXPECT_EQ(text::trim(dofa.text("mena")), "EUR");
    EXPECT_EQ(dofa.number("kurz"), Decimal(25));
    EXPECT_EQ(currency->text(), QStringLiteral("EUR"));
    // The list itself is expected to hold the focus, not the line edit inside it.
    EXPECT_EQ(QApplication::focusWidget(), e.currencyList());
    // Crowns, typed or left empty, take the rate 1.
    for (const char* crowns : {"czk", ""}) {
      // EUR is put back before each case, so that the rate is seen to change from 25 to 1 and is
      // not merely left over from the case before.
      leaveWith("EUR");
      leaveWith(crowns);
      EXPECT_EQ(text::trim(dofa.text("mena")), "CZK");
      EXPECT_EQ(dofa.number("kurz"), Decimal(1));
    }
    e.buttonNamed("cmdKonec")->click();
  });
  open_a17fape(s, host);
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(EuForms, ABlockOutsideTheEuIsRefusedAndNothingIsStored) {
  s.values().set("Qblok", std::string("1"));
  // A pending row exists before the refusal. The form must not only stay closed but also drop that
  // row, which hasChanges and the empty book confirm.
  appendDomesticInvoice(s, firm.table("dofa"), {});
  host.script("a17fape", [](formular&) { ADD_FAILURE() << "the entry opened outside the EU block"; });
  firm.dialogs.expect(kNoEuEntryBlock, Icon::Information, {kOk}, kOk);
  open_a17fape(s, host);
  EXPECT_TRUE(s.values().logical("qcancel"));
  EXPECT_FALSE(firm.table("dofa").hasChanges());
  EXPECT_TRUE(storedNumbers().empty());

  firm.addInvoices({{.number = 1, .block = "1"}});
  // The correction works on the current row, so the book is moved to the stored invoice of block
  // "1" first.
  firm.table("dofa").goTop();
  host.script("a17fapeo", [](formular&) { ADD_FAILURE() << "the correction opened outside the EU block"; });
  firm.dialogs.expect(kOnlyEuDocuments, Icon::Information, {kOk}, kOk);
  open_a17fapeo(s, host);
  EXPECT_TRUE(s.values().logical("qcancel"));
}

TEST_F(EuForms, ACustomsRecordIsCorrectedInItsImportBasesAndAChangedNumberLeavesItsJournalRows) {
  // The base of 100 goes into castka23. It stays there as a control value: the correction of a
  // customs record must neither show it nor overwrite it.
  firm.addInvoices({{.number = 4, .block = "U", .base = Decimal(100), .key = "KEYU4"}});
  firm.add("denik", {{{"vazkli", "KEYU4"}, {"cisdokl", "4"}, {"castka", Decimal(100)}}});
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  // This mark makes the correction show cast23jcd and cast5jcd in the fields castka23 and castka5,
  // and write them back to the same columns.
  dofa.set("jcdozn", std::string("JCD"));
  dofa.set("cast23jcd", Decimal(500));
  dofa.set("cast5jcd", Decimal(40));
  dofa.set("castka", Decimal(7));
  ASSERT_TRUE(dofa.commit().ok);
  host.script("a17fapeo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    EXPECT_EQ(c.findChild<QLabel*>()->text(), QStringLiteral("Oprava JCD"));
    EXPECT_EQ(c.field("castka23")->text(), QStringLiteral("500,00"));
    EXPECT_EQ(c.field("castka5")->text(), QStringLiteral("40,00"));
    // "Celkem" of the bases adds the import bases to the exempt one.
    EXPECT_EQ(c.field("txtZaklady")->text(), QStringLiteral("547,00"));
    type(c.field("castka23"), "600");
    type(c.field("porci"), "40");
    c.buttonNamed("cmdUlozit")->click();
  });
  open_a17fapeo(s, host);
  EXPECT_TRUE(host.unscripted.empty());
  db::Workspace ws;
  db::Table& book = ws.open(dofa.fileName(), "book");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(book.number("cast23jcd"), Decimal(600));
  EXPECT_EQ(book.number("castka23"), Decimal(100));
  EXPECT_EQ(book.number("porci"), Decimal(40));
  // The number changes from 4 to 40, but the key stays, and the journal row found by it keeps the
  // old document number 4.
  EXPECT_EQ(text::trim(book.text("vazkli")), "KEYU4");
  EXPECT_EQ(firm.shown("denik", "cisdokl"), (std::vector<std::string>{"4"}));
}

TEST_F(EuForms, TheRegisterOpensTheCorrectionWith999KeptBySaveDroppedByStorno) {
  firm.addInvoices({{.number = 5, .block = "U"}});
  // The order matters: cancelling comes first, while the row still has no VAT kind. After a save
  // the row would hold 999 and the empty value expected for "cmdStorno" could not be met.
  for (const char* button : {"cmdStorno", "cmdUlozit"}) {
    SCOPED_TRACE(button);
    host.script("a17fapeo", [&](formular& f) {
      auto& c = dynamic_cast<au2fapo&>(f);
      EXPECT_EQ(c.vatKindList()->value(), QStringLiteral("999"));
      c.buttonNamed(button)->click();
    });
    // Scripts are matched by form name, not by the order of registration. The register opens
    // first, and its edit button opens the correction, whose script runs within that click.
    host.script("a17fakt", [&](formular& f) {
      auto& frame = dynamic_cast<a17fakt&>(f);
      auto* page = dynamic_cast<ReceivedPage*>(frame.page(1));
      ASSERT_NE(page, nullptr);
      page->blockList()->setValue(QStringLiteral("U"));
      // Leaving the block makes the page take "U" over, and only then is the edit button expected
      // to be enabled.
      page->blockLeft();
      ASSERT_TRUE(page->buttonNamed("Buttonedit2")->isEnabled());
      page->buttonNamed("Buttonedit2")->click();
      frame.finish();
    });
    a17fakt form(s, host);
    host.open(form);
    db::Workspace ws;
    db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
    ASSERT_TRUE(book.goTop());
    EXPECT_EQ(text::trim(book.text("dphrozli")), std::string(button) == "cmdUlozit" ? "999" : "");
  }
}

TEST_F(EuForms, TheCorrectionsDuplicateCheckFindsTheRowItselfAndYesGoesOn) {
  firm.addInvoices({{.number = 6, .block = "U"}});
  db::Table& dofa = firm.table("dofa");
  dofa.goTop();
  dofa.set("vars", std::string("123"));
  dofa.set("doduc", std::string("DE89370400440532013000"));
  ASSERT_TRUE(dofa.commit().ok);
  // The second view as the firm opening opens it: unbuffered, committed rows only.
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  // The duplicate check reads committed rows through "dofa1". As the book holds just one invoice,
  // the match it reports can only be the stored state of the row being corrected.
  s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.dir.path()), "dofa1", unbuffered);
  host.script("a17fapeo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    firm.dialogs.expect("Faktura DE89370400440532013000 vars. 123 částka 100.00 je již zapsána, zapsat? ",
                        Icon::Question, {kYes, kNo, kCancel}, kYes);
    type(c.field("dic"), "811907980");
    // The field writes to the row as soon as it is left, before the save.
    EXPECT_EQ(text::trim(firm.table("dofa").text("dic")), "811907980");
    c.buttonNamed("cmdUlozit")->click();
  });
  dofa.goTop();
  open_a17fapeo(s, host);
  EXPECT_TRUE(firm.dialogs.done());
}

TEST_F(EuForms, ZapsatPdfStartsInPdfjpgKeepsTheFileWhereItLiesAndACancelClosesTheCorrection) {
  firm.addInvoices({{.number = 7, .block = "U"}});
  s.values().set("Qfppdf", true);
  const std::filesystem::path scan = firm.dir.path() / "F7.pdf";
  std::ofstream(scan) << "%PDF";
  // The answers are used in turn: the first click gets the scan, the second gets no file.
  firm.dialogs.fileAnswers = {scan.string(), std::nullopt};
  // The desktop's viewer: a browser that keeps what it was asked to show.
  QTextBrowser viewer;
  QDesktopServices::setUrlHandler("file", &viewer, "setSource");
  host.script("a17fapeo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    c.buttonNamed("cmdZapsatPdf")->click();
    // The path is stored relative to the firm folder, so a file lying directly in it is kept as
    // its bare name.
    EXPECT_EQ(text::trim(firm.table("dofa").text("cestapj")), "F7.pdf");
    // No file chosen: the correction closes, asking about the path it holds.
    firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {kYes, kNo}, kYes, std::string("Účetnictví"));
    c.buttonNamed("cmdZapsatPdf")->click();
  });
  firm.table("dofa").goTop();
  open_a17fapeo(s, host);
  EXPECT_TRUE(firm.dialogs.done());
  EXPECT_EQ(firm.dialogs.fileStartDirs.front(), firm.dir.path().string());
  // The handler points at a local widget, so it is removed before the viewer goes out of scope.
  QDesktopServices::unsetUrlHandler("file");
  // The viewer is given the full path, although the row holds only the relative one.
  EXPECT_EQ(std::filesystem::path(viewer.source().toLocalFile().toStdString()), scan);
  EXPECT_TRUE(std::filesystem::exists(scan));
  db::Workspace ws;
  db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(text::trim(book.text("cestapj")), "F7.pdf");
}

// A scan outside the firm folder would be stored but never opened: it is
// refused with a message, the path linked before and the file stay, and the
// correction stays open; one in a sub-folder of the firm folder is linked
// where it lies.
TEST_F(EuForms, ZapsatPdfRefusesAScanOutsideTheFirmFolderAndKeepsTheCorrectionOpen) {
  firm.addInvoices({{.number = 7, .block = "U"}});
  s.values().set("Qfppdf", true);
  {
    db::Table& dofa = firm.table("dofa");
    dofa.goTop();
    // An earlier link gives the refusal something to preserve; with an empty path a wrongly
    // cleared link would go unnoticed.
    dofa.set("cestapj", std::string("PDFJPG\\F0.pdf"));
    ASSERT_TRUE(dofa.commit().ok);
  }
  test::TempDir elsewhere;
  const std::filesystem::path outside = elsewhere.path() / "F7.pdf";
  const std::filesystem::path inside = firm.dir.path() / "Skeny" / "F7.pdf";
  std::filesystem::create_directories(inside.parent_path());
  for (const std::filesystem::path& f : {outside, inside}) std::ofstream(f) << "%PDF";
  // The first click gets the file outside the firm folder, the second the one in the sub-folder,
  // both within a single opening of the correction.
  firm.dialogs.fileAnswers = {outside.string(), inside.string()};
  firm.dialogs.expect(kScanOutsideFirm, Icon::Information, {kOk}, kOk);
  QTextBrowser viewer;
  QDesktopServices::setUrlHandler("file", &viewer, "setSource");
  host.script("a17fapeo", [&](formular& f) {
    auto& c = dynamic_cast<au2fapo&>(f);
    c.buttonNamed("cmdZapsatPdf")->click();
    EXPECT_FALSE(c.released());
    EXPECT_EQ(text::trim(firm.table("dofa").text("cestapj")), "PDFJPG\\F0.pdf");
    EXPECT_TRUE(viewer.source().isEmpty());  // never shown
    c.buttonNamed("cmdZapsatPdf")->click();
    EXPECT_FALSE(c.released());
    // The sub-folder is kept in the link and joined with a backslash, whatever separator the
    // platform uses.
    EXPECT_EQ(text::trim(firm.table("dofa").text("cestapj")), "Skeny\\F7.pdf");
    c.buttonNamed("cmdUlozit")->click();
  });
  firm.table("dofa").goTop();
  open_a17fapeo(s, host);
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_TRUE(firm.dialogs.done());
  // No script may be left over, which proves that the correction really opened and the checks
  // inside it ran.
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_TRUE(std::filesystem::exists(inside));
  db::Workspace ws;
  db::Table& book = ws.open(firm.table("dofa").fileName(), "book");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(text::trim(book.text("cestapj")), "Skeny\\F7.pdf");
}

}  // namespace
}  // namespace obr::invoices::received::ui

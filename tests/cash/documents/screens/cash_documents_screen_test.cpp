// The cash-documents screen driven as a user drives it, with the screens it
// opens by name scripted (the received entry form is the real one).
#include "cash/documents/screens/cash_documents_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "cash/documents/documents_firm.h"
#include "data/tables.h"
#include "invoices/received/screens/entry_form.h"
#include "runtime/dialogs.h"
#include "cash/cash_reports.h"
#include "journal/journal_reports.h"
#include "runtime/report.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "support/pdf_text.h"

namespace obr::cash::ui {
namespace {

using obr::ui::formular;
using test::CashDocument;

std::string trimmed(std::string_view t) { return std::string(text::trim(t)); }

// The tests open the real frame through a scripted host: a script registered under a screen's name
// runs when that screen is opened and stands in for the user. Shared values have to be set before
// the opening, since the frame starts from them. Expectations on the tables run inside the script,
// while the page's filter is in place.
class CashDocumentsScreen : public ::testing::Test {
 protected:
  CashDocumentsScreen() {
    // The set of reports is shared by the whole process, while the fixture is built anew for each
    // test, so the reports are added only if an earlier test has not done so.
    if (!report::programReports().contains(kDocumentVouchersReport)) addCashReports(report::programReports());
    if (!report::programReports().contains(journal::kInvoiceCoverSheet))
      journal::addJournalReports(report::programReports());
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    // The rights level of most tests here. RightsLimitCellsAndIssuing lowers it to 2 and 1.
    v.set("QPRU2", 3);
    v.set("qblok", std::string("1"));
    v.set("Qblokhp", std::string(""));
    v.set("Qblokho", std::string("1"));
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "2"}}, {{"blok", "U"}}, {{"blok", "M"}}, {{"blok", "3"}}});
  }

  // Gives each listed screen a bare formular under its real name, enough for the host to find a
  // script for it. Received entry is linked to the real form, so adding a document runs the form's
  // own code.
  static obr::ui::ScreenLinks scriptedLinks() {
    obr::ui::ScreenLinks links;
    for (const QString& name : {documents::kIssuedEntry, documents::kReceivedCorrection, documents::kIssuedCorrection,
                                documents::kConditions, documents::kBook, documents::kIssuing})
      links.add(name, [name](Session& s, obr::ui::ScreenHost& h) {
        formular f(s, h, name);
        return h.open(f);
      });
    links.add(documents::kReceivedEntry, invoices::received::ui::open_a17fap);
    return links;
  }

  // Registers the script first and then opens the frame, so drive runs inside host.open(). A
  // failed ASSERT in drive leaves only that lambda, and finish() still closes the frame.
  void withScreen(const std::function<void(a17hoto&)>& drive) {
    host.script("a17hoto", [&](formular& f) {
      auto& frame = dynamic_cast<a17hoto&>(f);
      drive(frame);
      frame.finish();
    });
    a17hoto form(s, host, scriptedLinks());
    host.open(form);
  }
  // Reads through the filter the page has set and returns the table to its row, so a check between
  // two clicks does not change the current document.
  std::vector<long long> listed(const char* alias = "dofa") { return firm.numbers(alias); }

  test::DocumentsFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(CashDocumentsScreen, BlockControlsOfBothPages) {
  const std::vector<CashDocument> rows{{.number = 1, .block = "1"}, {.number = 2, .block = "2"}, {.number = 3, .block = "U"},
                                       {.number = 4, .block = "M"}, {.number = 5, .block = "1", .kind = "U"}};
  firm.addDocuments("dofa", rows);
  firm.addDocuments("odfa", rows);
  withScreen([&](a17hoto& frame) {
    EXPECT_TRUE(frame.windowTitle().startsWith(QStringLiteral(" Evidence hotovostních dokladů")));
    CashDocumentsPage& received = *frame.page(CashPage::Received);
    EXPECT_EQ(frame.active(), CashPage::Received);
    // Document 2 is missing for its block "2" and document 5 for its kind U; blocks U and M belong
    // to the list of block "1".
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3, 4}));
    EXPECT_TRUE(received.blockBox()->isChecked());
    EXPECT_EQ(s.values().text("qblstrfil")[8], 'H');
    // Unchecking on the received page keeps every block but "2", and the box checked.
    received.blockBox()->click();
    // The trailing blank is the trace of the click: the value changes, but it still counts as a
    // block in use, so the box stays checked and the rows stay the same.
    EXPECT_EQ(s.values().text("qblok"), "1 ");
    EXPECT_TRUE(received.blockBox()->isChecked());
    EXPECT_FALSE(received.blockList()->isHidden());
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3, 4}));

    frame.showPage(CashPage::Issued);
    CashDocumentsPage& issued = *frame.page(CashPage::Issued);
    // The block is shared by both pages, so the issued page opens with the "1 " left by the
    // received one.
    EXPECT_EQ(listed("odfa"), (std::vector<long long>{1, 3, 4}));
    EXPECT_EQ(s.values().text("qblstrfil")[8], 'H');
    issued.blockBox()->click();
    // On the issued page the same click really drops the block, and document 2 of block "2"
    // appears.
    EXPECT_EQ(listed("odfa"), (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_FALSE(issued.blockBox()->isChecked());
    // The received page's box follows, although the click was made on the other page.
    EXPECT_FALSE(received.blockBox()->isChecked());
    EXPECT_TRUE(issued.blockList()->isHidden());
  });
}

TEST_F(CashDocumentsScreen, DirectChangesStampOnlyWhereTheyShould) {
  firm.addDocuments("dofa", {{.number = 1}});
  withScreen([&](a17hoto& frame) {
    CashDocumentsPage& page = *frame.page(CashPage::Received);
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.goTop());
    auto* model = page.grid()->model();
    // Finds a column by its caption, so the test does not depend on the order of the columns. An
    // unknown caption gives -1, which is no column.
    auto columnOf = [&](const QString& caption) {
      for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == caption) return c;
      return -1;
    };
    // Typing the name stamps and stores nothing.
    ASSERT_TRUE(model->setData(model->index(0, columnOf(QStringLiteral("Posl.změna-JMÉNO"))), QStringLiteral("X")));
    EXPECT_TRUE(dofa.hasChanges());
    EXPECT_EQ(trimmed(dofa.diskValue("jmeno").text()), "");
    // Drops the pending name, so the next edit starts from a clean row and its stamp can't be
    // confused with the "X" typed here.
    dofa.revert();
    ASSERT_TRUE(model->setData(model->index(0, columnOf(QStringLiteral("DIČ"))), QStringLiteral("CZ123")));
    // This column is stored at once, and the same write puts the user's name and the time on the
    // row. NOVAK is the login name the firm folder sets.
    EXPECT_FALSE(dofa.hasChanges());
    EXPECT_EQ(trimmed(dofa.diskValue("dic").text()), "CZ123");
    EXPECT_EQ(trimmed(dofa.diskValue("jmeno").text()), "NOVAK");
    EXPECT_EQ(dofa.diskValue("kdy").dateTime(), s.now());
  });
}

TEST_F(CashDocumentsScreen, RightsLimitCellsAndIssuing) {
  // Level 2 locks the cells on both pages but leaves issuing available; level 1 takes issuing away
  // as well. The level is changed between two openings, so each frame is built with its own.
  s.values().set("QPRU2", 2);
  withScreen([&](a17hoto& frame) {
    for (CashPage p : {CashPage::Received, CashPage::Issued}) {
      auto* model = frame.page(p)->grid()->model();
      for (int c = 0; c < model->columnCount(); ++c)
        EXPECT_FALSE(model->flags(model->index(0, c)) & Qt::ItemIsEditable) << c;
    }
    EXPECT_TRUE(frame.page(CashPage::Issued)->buttonNamed("Buttonvystav")->isEnabled());
  });
  s.values().set("QPRU2", 1);
  withScreen([&](a17hoto& frame) {
    EXPECT_FALSE(frame.page(CashPage::Issued)->buttonNamed("Buttonvystav")->isEnabled());
  });
}

TEST_F(CashDocumentsScreen, VatKindStaysUntilTheNextCompositionAndAnEmptySearchStays) {
  firm.addDocuments("dofa", {{.number = 1, .vat = "10"}, {.number = 2, .vat = "20"}, {.number = 3, .vat = "10"}});
  firm.add("dphroz2", {{{"dphroz1", "10"}}, {{"dphroz1", "20"}}});
  // Closes the conditions screen at once with nothing entered, which is the empty search of this
  // test.
  host.script(documents::kConditions, [](formular& f) { f.release(); });
  withScreen([&](a17hoto& frame) {
    CashDocumentsPage& page = *frame.page(CashPage::Received);
    page.vatBox()->click();
    // The value has to be one of the kinds stored in dphroz2. Choosing it is not enough for the
    // list; vatLeft() applies it.
    ASSERT_TRUE(page.vatList()->setValue(QStringLiteral("10")));
    page.vatLeft();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3}));
    page.vatBox()->click();
    EXPECT_TRUE(page.vatList()->isHidden());
    // Unchecking hides the choice, but the filter was composed with kind 10 and keeps document 2
    // out until it is composed again.
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3}));
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.goTop());
    // The list still shows 1 and 3, so one step from the top lands on document 3. The search must
    // leave the table on that record, although document 2 now stands between them.
    ASSERT_TRUE(dofa.skip(1));
    const std::int64_t at = dofa.recno();
    page.search();
    // Rebuilt without the kind; nothing searched: the list stays on its row.
    EXPECT_EQ(listed(), (std::vector<long long>{1, 2, 3}));
    // Compared by record number, because the position within the list has changed from second to
    // third.
    EXPECT_EQ(dofa.recno(), at);
  });
}

// The whole path of an abandoned addition: the page appends a row, the real entry form opens over
// it, and its cancel button has to take the row away again.
TEST_F(CashDocumentsScreen, AddingAndAbandoningLeavesNoDocument) {
  firm.addDocuments("dofa", {{.number = 4, .centre = "20"}});
  // The installation's tables the firm opening opens, which the entry form reads.
  for (const char* root : {"ADRETE", "KURZ"})
    data::createTable(*data::Catalogue::instance().find(root), firm.dir.path(), &firm.clock);
  firm.table("kurz");
  host.script(documents::kReceivedEntry, [&](formular& f) {
    // Runs while the form is open: the new row is current and has the number after 4, although
    // document 4 belongs to another centre.
    EXPECT_EQ(firm.table("dofa").number("porci"), Decimal(5));
    EXPECT_EQ(s.values().text("qdruhdokl"), "HP");
    f.findChild<QAbstractButton*>("cmdStorno")->click();
  });
  withScreen([&](a17hoto& frame) {
    CashDocumentsPage& page = *frame.page(CashPage::Received);
    page.buttonNamed("Buttonappend1")->click();
    // One record means that the new row was neither stored nor left pending; the filtered list
    // alone could not show that.
    EXPECT_EQ(firm.table("dofa").recordCount(), 1u);
    EXPECT_FALSE(firm.table("dofa").hasChanges());
    EXPECT_EQ(listed(), (std::vector<long long>{4}));
  });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), documents::kReceivedEntry), 1);
}

TEST_F(CashDocumentsScreen, DeletingAsksAndOffersTheJournalRows) {
  firm.addDocuments("dofa", {{.number = 1, .key = "K1"}, {.number = 2, .key = "K2"}});
  firm.add("denik", {{{"vazkli", "K1"}}, {{"vazkli", "K2"}}});
  // Stands in for the screen that deletes journal rows and closes it without deleting, so the test
  // can only tell whether it was opened.
  host.script("u2rude1", [](formular& f) { f.release(); });
  withScreen([&](a17hoto& frame) {
    CashDocumentsPage& page = *frame.page(CashPage::Received);
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.goTop());
    // The expected question and its answer are registered before the click, because the question
    // is asked during the click.
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kNo, std::string("Zrušení záznamu"));
    page.buttonNamed("Buttonzrus1")->click();
    // Answered No, so both documents remain and the question about the journal does not come.
    EXPECT_EQ(listed(), (std::vector<long long>{1, 2}));

    ASSERT_TRUE(dofa.goTop());
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes);
    // The document is already deleted when this is asked; the answer decides only about the
    // journal rows.
    firm.dialogs.expect("Hot.doklad byl zrušen, mám rušit i zápisy v deníku ?", Icon::Question, {kYes, kNo, kCancel}, kNo);
    page.buttonNamed("Buttonzrus1")->click();
    EXPECT_EQ(listed(), (std::vector<long long>{2}));
    ASSERT_FALSE(firm.dialogs.statuses.empty());
    EXPECT_EQ(firm.dialogs.statuses.back(), "Zápisy v deníku nebyly zrušeny");
    // Both rows are still in the journal, including K1, whose document no longer exists.
    EXPECT_EQ(firm.table("denik").recordCount(), 2u);

    ASSERT_TRUE(dofa.goTop());
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes);
    firm.dialogs.expect("Hot.doklad byl zrušen, mám rušit i zápisy v deníku ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
    page.buttonNamed("Buttonzrus1")->click();
    EXPECT_TRUE(listed().empty());
  });
  // Of the three attempts only the last, answered Yes twice, gets as far as the journal screen.
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u2rude1")), 1);
}

TEST_F(CashDocumentsScreen, IssuingStoresTheRowAndReappliesThePageAfterwards) {
  firm.add("faparam", {{{"jazyk", "C"}}});
  // The order of entry matters: the last document entered in block "1" is 5, so the new one is 6.
  // Neither the higher 10 nor the 3 entered later in block "3" decides.
  firm.addDocuments("odfa", {{.number = 10}, {.number = 5}, {.number = 3, .block = "3"}});
  host.script(documents::kIssuing, [&](formular& f) {
    // The book row exists before the form opens, unfiltered meanwhile.
    EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(6));
    EXPECT_FALSE(firm.table("odfa").hasChanges());
    // The page's filter is off while the form is open and has to be back after it closes, which is
    // checked below.
    EXPECT_FALSE(firm.table("odfa").filter());
    // Discards the pending invoice header, as a form closed without saving would.
    firm.table("faktury").revert();
    f.release();
  });
  withScreen([&](a17hoto& frame) {
    frame.showPage(CashPage::Issued);
    frame.page(CashPage::Issued)->buttonNamed("Buttonvystav")->click();
    EXPECT_EQ(s.values().text("qblok"), "1");
    EXPECT_EQ(frame.active(), CashPage::Issued);
    EXPECT_TRUE(bool(firm.table("odfa").filter()));
    // The rows come in order of entry, so 6 stands last; document 3 is listed because block "1"
    // covers block "3".
    EXPECT_EQ(listed("odfa"), (std::vector<long long>{10, 5, 3, 6}));
    // The page ends on the new document, not at the top of the list.
    EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(6));
  });
}

TEST_F(CashDocumentsScreen, VouchersOfARangeAndOfTheCurrentDocument) {
  // An empty text means that the font was loaded; the PDF text checked at the end depends on it.
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  s.values().set("Qhotdokpv", true);
  firm.addDocuments("dofa", {{.number = 5, .block = "1", .base = Decimal(100), .duty = Decimal(21), .key = "1 5"},
                             {.number = 5, .block = "3", .base = Decimal(40)},
                             {.number = 4, .block = "1", .base = Decimal(10)}});
  firm.add("denik", {{{"vazkli", "1 5"}, {"md", "501.00"}, {"dal", "211.00"}, {"castka", Decimal(121)}}});
  // The range proposed runs from the current number to 99999; the user narrows it to 5.
  host.script(documents::kNumberRange, [&](formular& f) {
    EXPECT_EQ(s.values().number("qporci1"), Decimal(5));
    EXPECT_EQ(s.values().number("qporci2"), Decimal(99999));
    s.values().set("qporci2", Decimal(5));
    f.release();
  });
  // Two scripts wait under the same name and are used in the order they were added: this one for
  // the range, the next for the single voucher. The clicks below have to keep that order.
  host.script("frmTiskset", [&](formular& f) {
    auto& d = static_cast<obr::ui::tiskset&>(f);
    EXPECT_EQ(s.values().text("qnazreport"), kDocumentVouchersReport);
    EXPECT_EQ(s.values().text("qdruhdokl"), "V");
    db::Table& t = *s.data().selected();
    // Two vouchers, for the 5 of block "1" and the 5 of block "3".
    EXPECT_EQ(t.countVisible(), 2u);
    EXPECT_TRUE(s.values().exists("celkemc1"));
    // The file goes to the test's own folder, where it is read back once the screen has closed.
    s.values().set("QPDFPATH", firm.dir.path().string());
    d.toPdf()->setChecked(true);
    d.pdfName()->setText(QStringLiteral("rozsah"));
    d.printButton()->click();
  });
  host.script("frmTiskset", [&](formular& f) {
    auto& d = static_cast<obr::ui::tiskset&>(f);
    EXPECT_EQ(s.values().text("qnazreport"), kDocumentVoucherReport);
    // The single voucher is printed over its journal rows, so the selected table is the journal
    // cursor and its one row is the entry with key "1 5".
    EXPECT_EQ(s.data().selected()->alias(), "soubor1");
    EXPECT_EQ(s.data().selected()->countVisible(), 1u);
    EXPECT_EQ(trimmed(s.values().text("qvazkli")), "1 5");
    s.values().set("QPDFPATH", firm.dir.path().string());
    d.toPdf()->setChecked(true);
    d.pdfName()->setText(QStringLiteral("jeden"));
    d.printButton()->click();
  });
  obr::ui::ScreenLinks links = scriptedLinks();
  // The number range is not among the scripted links, so this test adds it and opens the frame
  // itself instead of using withScreen().
  links.add(documents::kNumberRange, [](Session& s, obr::ui::ScreenHost& h) {
    formular f(s, h, documents::kNumberRange);
    return h.open(f);
  });
  host.script("a17hoto", [&](formular& f) {
    auto& frame = dynamic_cast<a17hoto&>(f);
    CashDocumentsPage& page = *frame.page(CashPage::Received);
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.goTop());
    page.buttonNamed("Buttontisk1")->click();
    // Goes back to document 5 of block "1", the one with the duty and the journal row, before the
    // single voucher is printed.
    ASSERT_TRUE(dofa.goTop());
    page.buttonNamed("Buttontiskvybr1")->click();
    frame.finish();
  });
  a17hoto form(s, host, links);
  host.open(form);
  const std::string range = test::pdfText((firm.dir.path() / "rozsah.pdf").string());
  // The duty is in the exempt amount and the total: 100 + 21.
  EXPECT_NE(range.find("stodvacetjedna/00"), std::string::npos) << range;
  // The second voucher of the range: 40 from block "3", with no duty.
  EXPECT_NE(range.find("čtyřicet/00"), std::string::npos) << range;
  EXPECT_NE(range.find("Výdajový pokladní doklad"), std::string::npos) << range;
  const std::string one = test::pdfText((firm.dir.path() / "jeden.pdf").string());
  EXPECT_NE(one.find("stodvacetjedna/00"), std::string::npos) << one;
  EXPECT_NE(one.find("501.00"), std::string::npos) << one;
  // Both working cursors have to be closed after printing, so that none is left in the session
  // under its alias.
  EXPECT_EQ(s.data().find("soubor"), nullptr);
  EXPECT_EQ(s.data().find("soubor1"), nullptr);
}

TEST_F(CashDocumentsScreen, TheJacketPrintsTheDocumentsJournalRowsForItsInstallations) {
  firm.addDocuments("odfa", {{.number = 2, .key = "1 2"}});
  // The row with key X must stay out: the jacket is expected to show one row, and its amount of 50
  // tells which one.
  firm.add("denik", {{{"vazkli", "1 2"}, {"castka", Decimal(50)}}, {{"vazkli", "X"}, {"castka", Decimal(9)}}});
  withScreen([&](a17hoto& frame) {
    EXPECT_FALSE(frame.page(CashPage::Issued)->buttonNamed("Buttonkosilka2")->isVisibleTo(&frame));
  });
  // The button depends on the installation, so the value is set before the second opening and the
  // frame is built anew.
  s.values().set("qmain", kCustomerVorn);
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), journal::kInvoiceCoverSheet);
    EXPECT_EQ(s.data().selected()->countVisible(), 1u);
    EXPECT_EQ(s.data().selected()->number("castka"), Decimal(50));
    // Leaves the print screen without printing; only the report chosen and its rows are tested.
    static_cast<obr::ui::tiskset&>(f).backButton()->click();
  });
  withScreen([&](a17hoto& frame) {
    frame.showPage(CashPage::Issued);
    QPushButton* jacket = frame.page(CashPage::Issued)->buttonNamed("Buttonkosilka2");
    // isVisibleTo() asks whether the button would show if the frame did, so the check does not
    // need a window on the screen.
    EXPECT_TRUE(jacket->isVisibleTo(&frame));
    // This screen's caption, without an access key or a tooltip.
    EXPECT_EQ(jacket->text(), QStringLiteral("tisk košilky"));
    EXPECT_TRUE(jacket->toolTip().isEmpty());
    ASSERT_TRUE(firm.table("odfa").goTop());
    jacket->click();
  });
  // The hidden button of the first opening led to no print screen, so the single click accounts
  // for the only one.
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("frmTiskset")), 1);
}

}  // namespace
}  // namespace obr::cash::ui

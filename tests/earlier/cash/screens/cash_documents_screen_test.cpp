// The earlier cash-documents screen driven as a user drives it, with the
// screens it opens by name scripted (the earlier issuing form is the real one).
#include "earlier/cash/screens/cash_documents_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <cstdio>
#include <fstream>

#include "cash/cash_reports.h"
#include "cash/documents/documents_firm.h"
#include "data/tables.h"
#include "invoices/issuing/closing.h"
#include "invoices/issuing/screens/issuing_form.h"
#include "journal/journal_reports.h"
#include "runtime/dialogs.h"
#include "runtime/report.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/table_actions.h"
#include "runtime/screens/tiskset.h"
#include "support/pdf_text.h"

namespace obr::earlier::cash::ui {
namespace {

using obr::cash::CashPage;
using obr::cash::ui::CashDocumentsPage;
using obr::ui::formular;
using test::CashDocument;
namespace documents = obr::cash::ui::documents;

std::string trimmed(std::string_view t) { return std::string(text::trim(t)); }

class EarlierCashScreen : public ::testing::Test {
 protected:
  EarlierCashScreen() {
    // gtest builds a new fixture for each test, while the program's report list outlives it. The
    // check keeps the cash reports from being added again by the second test.
    if (!report::programReports().contains(obr::cash::kDocumentVouchersReport))
      obr::cash::addCashReports(report::programReports());
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qblok", std::string("1"));
    v.set("Qblokhp", std::string(""));
    v.set("Qblokho", std::string("1"));
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "2"}}, {{"blok", "U"}}, {{"blok", "M"}}, {{"blok", "3"}}});
    firm.add("doklady", {{{"druh", "HP  "}, {"pmd", "501.00"}, {"pdal", "211.00"}, {"pmddph", "343.10"},
                          {"pdaldph", "211.00"}, {"pucprac", "395.10"}}});
  }

  using MoreLinks = std::function<void(obr::ui::ScreenLinks&)>;
  // Every screen the page opens by name, as a form that only closes; `more` adds or replaces.
  obr::ui::ScreenLinks links(const MoreLinks& more) {
    obr::ui::ScreenLinks out;
    for (const QString& name : {kReceivedEntry, kIssuedEntry, documents::kReceivedCorrection,
                                documents::kIssuedCorrection, documents::kConditions, documents::kBook, kIssuing,
                                documents::kNumberRange})
      out.add(name, [name](Session& s, obr::ui::ScreenHost& h) {
        // The link runs long after this loop has ended, so the name is captured by value; a
        // reference to the loop variable would dangle by then.
        formular f(s, h, name);
        return h.open(f);
      });
    // `more` comes last so that a test's link takes the place of the plain form registered above
    // under the same name. An empty function is skipped, since calling it would throw.
    if (more) more(out);
    return out;
  }

  void withScreen(const std::function<void(au2hoto&)>& drive, const MoreLinks& more = {}) {
    // The script has to be registered before the frame opens, because the host runs it during
    // `open`. The steps are captured by reference, which holds as long as `open` does not return
    // before they have run.
    host.script(kCashDocuments, [&](formular& f) {
      // A cast to a reference throws if a form of another class opens under this name, so the test
      // fails here instead of working on the wrong object.
      auto& frame = dynamic_cast<au2hoto&>(f);
      drive(frame);
      // Steps may close the frame themselves; otherwise it is finished here, after the last step.
      // A question asked on closing must therefore be expected by the end of the steps.
      if (!frame.released()) frame.finish();
    });
    au2hoto form(s, host, links(more));
    host.open(form);
  }
  // Gives the document numbers the table shows under the filter in force, in its current order, so
  // the tests can compare what the user would see in the list.
  std::vector<long long> listed(const char* alias = "dofa") { return firm.numbers(alias); }

  // `s` refers into `firm`, so `firm` has to be declared first. Both live for the whole test:
  // tables, shared values and opened-form names carry over from one `withScreen` call to the next.
  test::DocumentsFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(EarlierCashScreen, BlocksCentrePatternsAndTheVatKindAsTheListIsDrawn) {
  // The rows are chosen so that each condition drops different documents: block "2" takes out 2
  // even though its centre fits the pattern, the last digit of centre 1235 takes out 4, and VAT
  // kind 320 keeps 1 and 3. Both books get the same rows so that the pages can be compared.
  const std::vector<CashDocument> rows{{.number = 1, .block = "1", .centre = "1004", .vat = "320"},
                                       {.number = 2, .block = "2", .centre = "1004"},
                                       {.number = 3, .block = "U", .centre = "1234", .vat = "320"},
                                       {.number = 4, .block = "M", .centre = "1235", .vat = "10"}};
  firm.addDocuments("dofa", rows);
  firm.addDocuments("odfa", rows);
  firm.add("dphroz2", {{{"dphroz1", "320"}}, {{"dphroz1", "10"}}});
  withScreen([&](au2hoto& frame) {
    EXPECT_EQ(frame.objectName(), kCashDocuments);
    EXPECT_TRUE(frame.windowTitle().startsWith(QStringLiteral(" Evidence hotovostních dokladů")));
    CashDocumentsPage& received = *frame.page(CashPage::Received);
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3, 4}));
    EXPECT_EQ(s.values().text("qblstrfil").substr(0, 10), "zpupla='H'");
    // Unticking "Blok" on the received page keeps every block but "2", the box ticked.
    received.blockBox()->click();
    EXPECT_TRUE(received.blockBox()->isChecked());
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3, 4}));

    // Just the first and fourth characters are compared: 1004 and 1234 fit, 1235 does not.
    // Document 2 has centre 1004 too but stays out because of its block.
    ASSERT_TRUE(received.centreList()->setValue(QStringLiteral("1**4")));
    received.centreLeft();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3}));
    // Asterisks alone do not mean any centre: the list becomes empty, and it takes a click on the
    // centre box to bring the documents back.
    ASSERT_TRUE(received.centreList()->setValue(QStringLiteral("****")));
    received.centreLeft();
    EXPECT_TRUE(listed().empty());
    received.centreBox()->click();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3, 4}));

    received.vatBox()->click();
    ASSERT_TRUE(received.vatList()->setValue(QStringLiteral("320")));
    received.vatLeft();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3}));
    EXPECT_EQ(s.values().number("qcheckdph"), Decimal(1));
    // The text is kept from before the box is cleared, to show below that the list and its
    // description are renewed at different moments.
    const std::string described = s.values().text("qblstrfil");
    // Unticked: the next draw lists every kind; the description waits for the next rebuild.
    received.vatBox()->click();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3, 4}));
    EXPECT_EQ(s.values().text("qblstrfil"), described);
    EXPECT_NE(described.find("320"), std::string::npos);

    frame.showPage(CashPage::Issued);
    CashDocumentsPage& issued = *frame.page(CashPage::Issued);
    EXPECT_EQ(listed("odfa"), (std::vector<long long>{1, 3, 4}));
    // On the issued page the same click does clear the box, and block "2" joins the list; on the
    // received page the box stayed ticked and the list unchanged.
    issued.blockBox()->click();
    EXPECT_EQ(listed("odfa"), (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_FALSE(issued.blockBox()->isChecked());
  });
}

TEST_F(EarlierCashScreen, AddingHandsTheEarlierEntryADocumentNumberedOverTheWholeBlock) {
  firm.add("denik", {{{"vazkli", "K2"}}});
  std::vector<long long> numbers;
  // Takes the place of the received entry form. It runs while the new row is still pending, so it
  // sees just what the screen hands over: the row, the accounts and the current block.
  const MoreLinks entry = [&](obr::ui::ScreenLinks& l) { l.add(kReceivedEntry, [&](Session& session, obr::ui::ScreenHost&) {
    SharedValues& v = session.values();
    db::Table& dofa = firm.table("dofa");
    numbers.push_back(dofa.number("porci").toInt64().value_or(0));
    EXPECT_TRUE(v.logical("qpridej"));
    EXPECT_EQ(trimmed(v.text("qdruhdokl")), "HP");
    EXPECT_EQ(v.text("qucel1"), "DPH na vstupu");
    EXPECT_EQ(trimmed(v.text("qmd")), "501.00");
    EXPECT_EQ(trimmed(v.text("qdal")), "211.00");
    EXPECT_EQ(trimmed(v.text("qgmd")), "343.10");
    EXPECT_EQ(trimmed(v.text("qpracuc")), "395.10");
    EXPECT_EQ(trimmed(dofa.text("stredisko")), trimmed(v.text("qstre")));
    EXPECT_EQ(text::trim(firm.table("bloky").text("blok")), "1");
    // The entry stores the document; this one keeps the first two of the block.
    if (numbers.size() <= 2) {
      // Storing the first two documents gives the later steps something to number after; the third
      // is dropped so that no pending row is left when the screen closes.
      EXPECT_TRUE(dofa.commit().ok);
    } else {
      dofa.revert();
    }
    return 1;
  }); };
  withScreen(
      [&](au2hoto& frame) {
        CashDocumentsPage& page = *frame.page(CashPage::Received);
        page.buttonNamed("Buttonappend1")->click();
        page.buttonNamed("Buttonappend1")->click();
        EXPECT_EQ(listed(), (std::vector<long long>{1, 2}));
        // The last one deleted: its number is given again.
        db::Table& dofa = firm.table("dofa");
        // The delete button works on the current row, so the cursor is put on number 2 first.
        ASSERT_TRUE(dofa.goBottom());
        firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes);
        // The answer No deletes the document alone, and its journal rows are not touched.
        firm.dialogs.expect("Hot.doklad byl zrušen, mám rušit i zápisy v deníku ?", Icon::Question,
                            {kYes, kNo, kCancel}, kNo);
        page.buttonNamed("Buttonzrus1")->click();
        // A list narrowed to a centre numbers over the whole block.
        ASSERT_TRUE(page.centreList()->setValue(QStringLiteral("77")));
        page.centreLeft();
        EXPECT_TRUE(listed().empty());
        page.buttonNamed("Buttonappend1")->click();
      },
      entry);
  // The third number is 2 again because number 2 was deleted. The list was empty under centre 77
  // at that moment, so numbering over the listed rows would have given 1.
  EXPECT_EQ(numbers, (std::vector<long long>{1, 2, 2}));
  EXPECT_FALSE(firm.table("dofa").hasChanges());
}

TEST_F(EarlierCashScreen, DeletingAsksTwiceAndLeavesTheJournalRowsUnlessToldOtherwise) {
  // This form opens when the user agrees to remove the journal rows as well. Here it closes at
  // once, since the test is about when it is opened, not what it does.
  host.script("u2rude1", [](formular& f) { f.release(); });
  withScreen([&](au2hoto& frame) {
    // With no document in the book the button asks nothing and just leaves a message in the status
    // line.
    frame.page(CashPage::Received)->buttonNamed("Buttonzrus1")->click();
    ASSERT_FALSE(firm.dialogs.statuses.empty());
    EXPECT_EQ(firm.dialogs.statuses.back(), obr::ui::kNothingChosen);
  });
  firm.addDocuments("dofa", {{.number = 1, .key = "K1"}, {.number = 2, .key = "K2"}});
  firm.add("denik", {{{"vazkli", "K1"}}, {{"vazkli", "K2"}}});
  withScreen([&](au2hoto& frame) {
    CashDocumentsPage& page = *frame.page(CashPage::Received);
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.goTop());
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kNo, std::string("Zrušení záznamu"));
    page.buttonNamed("Buttonzrus1")->click();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 2}));
    ASSERT_TRUE(dofa.goTop());
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes);
    // By the time of this second question the document is already deleted, so Cancel does not
    // bring it back: the list shows just 2, while both journal rows remain.
    firm.dialogs.expect("Hot.doklad byl zrušen, mám rušit i zápisy v deníku ?", Icon::Question, {kYes, kNo, kCancel},
                        kCancel);
    page.buttonNamed("Buttonzrus1")->click();
    EXPECT_EQ(listed(), (std::vector<long long>{2}));
    EXPECT_EQ(firm.dialogs.statuses.back(), "Zápisy v deníku nebyly zrušeny");
    EXPECT_EQ(firm.table("denik").recordCount(), 2u);
    ASSERT_TRUE(dofa.goTop());
    // Agreeing to both questions is the one path that opens u2rude1, which the count at the end
    // confirms.
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes);
    firm.dialogs.expect("Hot.doklad byl zrušen, mám rušit i zápisy v deníku ?", Icon::Question, {kYes, kNo, kCancel},
                        kYes);
    page.buttonNamed("Buttonzrus1")->click();
    EXPECT_TRUE(listed().empty());
  });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u2rude1")), 1);
}

TEST_F(EarlierCashScreen, TheSearchByAmountAndAChangeOfPage) {
  // The search is for 100. Document 1 matches by its base although its second band adds 50,
  // document 2 has 150, and document 3 matches but lies in centre 30, outside the list as narrowed
  // before the search.
  firm.addDocuments("dofa", {{.number = 1, .centre = "20", .vat = "10", .base = Decimal(100), .secondBand = Decimal(50)},
                             {.number = 2, .centre = "20", .vat = "10", .base = Decimal(150)},
                             {.number = 3, .centre = "30", .vat = "10", .base = Decimal(100)}});
  firm.add("dphroz2", {{{"dphroz1", "10"}}});
  s.values().set("Qblokho", std::string("3"));
  // Plays the conditions form: it leaves the amount in the shared values, where the search picks
  // it up after the form closes.
  host.script(documents::kConditions, [&](formular& f) {
    s.values().set("qcastka", Decimal(100));
    f.release();
  });
  withScreen([&](au2hoto& frame) {
    CashDocumentsPage& page = *frame.page(CashPage::Received);
    ASSERT_TRUE(page.centreList()->setValue(QStringLiteral("20")));
    page.centreLeft();
    page.vatBox()->click();
    ASSERT_TRUE(page.vatList()->setValue(QStringLiteral("10")));
    page.vatLeft();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 2}));
    // The second reduced band takes no part in the amount searched.
    page.search();
    // Document 3 appears although centre 20 was chosen, so the search replaces the centre
    // condition and does not narrow the list further.
    EXPECT_EQ(listed(), (std::vector<long long>{1, 3}));
    frame.showPage(CashPage::Issued);
    // A change of page brings in that page's own block, here the "3" set in Qblokho, and blanks
    // the centre and `qf3`, while the VAT kind chosen before stays in `qdphroz`.
    EXPECT_EQ(s.values().text("qblok"), "3");
    EXPECT_TRUE(trimmed(s.values().text("qstre")).empty());
    EXPECT_TRUE(trimmed(s.values().text("qf3")).empty());
    EXPECT_EQ(s.values().text("qdphroz"), "10");
    frame.showPage(CashPage::Received);
    EXPECT_EQ(s.values().text("qblok"), "1");
    // Coming back restores block "1" and lists all three documents, so neither the amount searched
    // nor the centre outlives the change of page.
    EXPECT_EQ(listed(), (std::vector<long long>{1, 2, 3}));
  });
}

TEST_F(EarlierCashScreen, TheCellsStampAndStoreOrWaitForTheClosingQuestionAndFollowTheRights) {
  firm.addDocuments("dofa", {{.number = 1}});
  // Looks a column up by the caption the user sees, so the test does not depend on column order.
  // An unknown caption gives -1, which is no valid column, and the edit that follows should then
  // fail its assertion.
  auto columnOf = [](QAbstractItemModel* model, const QString& caption) {
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == caption) return c;
    return -1;
  };
  firm.clock.set(DateTime(Date::ymd(2024, 3, 15), 11, 0, 0));
  withScreen([&](au2hoto& frame) {
    auto* model = frame.page(CashPage::Received)->grid()->model();
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.goTop());
    // This cell is stored as soon as it is edited, together with the user's name and the time. The
    // values are read from disk to show that nothing waits for the screen to close.
    ASSERT_TRUE(model->setData(model->index(0, columnOf(model, QStringLiteral("DIČ"))), QStringLiteral("CZ123")));
    EXPECT_FALSE(dofa.hasChanges());
    EXPECT_EQ(trimmed(dofa.diskValue("dic").text()), "CZ123");
    EXPECT_EQ(trimmed(dofa.diskValue("jmeno").text()), "NOVAK");
    EXPECT_EQ(dofa.diskValue("kdy").dateTime(), s.now());
    // The same text again stores nothing.
    firm.clock.set(DateTime(Date::ymd(2024, 3, 15), 12, 0, 0));
    // The clock was moved on an hour beforehand, so a repeated store would show up as a new time
    // in `kdy`.
    ASSERT_TRUE(model->setData(model->index(0, columnOf(model, QStringLiteral("DIČ"))), QStringLiteral("CZ123")));
    EXPECT_FALSE(dofa.hasChanges());
    EXPECT_NE(dofa.diskValue("kdy").dateTime(), s.now());
    // The name cell behaves differently from the one above: the edit stays pending, the disk keeps
    // NOVAK, and KRAL is written after Yes to the question on closing.
    ASSERT_TRUE(
        model->setData(model->index(0, columnOf(model, QStringLiteral("Posl.změna-JMÉNO"))), QStringLiteral("KRAL")));
    EXPECT_TRUE(dofa.hasChanges());
    EXPECT_EQ(trimmed(dofa.diskValue("jmeno").text()), "NOVAK");
    // Queued as the last step because the question comes when `withScreen` finishes the frame,
    // after these steps have returned.
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kYes);
  });
  EXPECT_EQ(trimmed(firm.table("dofa").diskValue("jmeno").text()), "KRAL");

  // The right to edit cells and the right to issue are separate: with 2 the cells are closed but
  // issuing stays enabled, with 1 issuing is disabled too. The fixture starts at 3, where editing
  // works.
  s.values().set("QPRU2", 2);
  withScreen([&](au2hoto& frame) {
    for (CashPage p : {CashPage::Received, CashPage::Issued}) {
      auto* model = frame.page(p)->grid()->model();
      for (int c = 0; c < model->columnCount(); ++c)
        EXPECT_FALSE(model->flags(model->index(0, c)) & Qt::ItemIsEditable) << c;
    }
    EXPECT_TRUE(frame.page(CashPage::Issued)->buttonNamed("Buttonvystav")->isEnabled());
  });
  s.values().set("QPRU2", 1);
  withScreen([&](au2hoto& frame) {
    EXPECT_FALSE(frame.page(CashPage::Issued)->buttonNamed("Buttonvystav")->isEnabled());
  });
}

TEST_F(EarlierCashScreen, IssuingHandsTheStoredDocumentToTheEarlierIssuingForm) {
  // The real issuing form opens in this test, so the tables the fixture does not set up are
  // created in the firm's folder and opened beforehand.
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  for (const char* t : {"bucty", "kurz", "adresys", "zkmem", "cenik", "rozvrh", "adreprov"}) firm.table(t);
  firm.add("faparam", {{{"jazyk", "C"}, {"pmmena", "EUR"}}});
  // 5 was entered after 10, so the new document gets 6, the number after the last one entered and
  // not after the highest.
  firm.addDocuments("odfa", {{.number = 10}, {.number = 5}});
  const MoreLinks issuing = [](obr::ui::ScreenLinks& l) {
    l.add(kIssuing, [](Session& session, obr::ui::ScreenHost& h) {
      return invoices::ui::open_u2vystfa(session, h, obr::ui::ScreenLinks{});
    });
  };
  struct Case {
    std::string answer;
    std::vector<long long> left;
  };
  // Answering No removes the row stored before the form opened, leaving 10 and 5; Cancel leaves it
  // in the book as 6.
  const Case cases[] = {{kNo, {10, 5}}, {kCancel, {10, 5, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    host.script("U2VYSTFA", [&](formular& f) {
      // The row is stored before the form opens; the form stands on it.
      EXPECT_FALSE(firm.table("odfa").hasChanges());
      EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(6));
      // The question is asked by `finish` below, so its answer has to be queued first.
      firm.dialogs.expect(" Chceš zapsat novou hot.fakturu? ", Icon::Question, {kYes, kNo, kCancel}, c.answer);
      // Left without storing: the form's ordinary close asks about its pending header.
      if (c.answer == kCancel) firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
      static_cast<invoices::ui::u18vystfa&>(f).finish();
    });
    withScreen(
        [&](au2hoto& frame) {
          frame.showPage(CashPage::Issued);
          frame.page(CashPage::Issued)->buttonNamed("Buttonvystav")->click();
          EXPECT_EQ(frame.active(), CashPage::Issued);
          EXPECT_EQ(s.values().text("qblok"), "1");
        },
        issuing);
    db::Table& odfa = firm.table("odfa");
    // The screen's filter may still be on the table. It is lifted and the table read again, so
    // that the comparison covers the whole book.
    odfa.clearFilter();
    odfa.refresh();
    EXPECT_EQ(listed("odfa"), c.left);
    if (c.left.size() == 3) {
      // Kept as a document without amounts; the next start passes over it.
      odfa.goBottom();
      odfa.deleteRow();
      ASSERT_TRUE(odfa.commit().ok);
    }
  }
  // The checks inside the script count for nothing if the form does not open; this confirms that
  // it opened once in each case.
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("U2VYSTFA")), 2);
}

// "Oprava dokladu" on a document added through "Přidat", which has no
// printable header: the issuing form opens on no header row, and its "Konec"
// with Yes says so and stores nothing.
TEST_F(EarlierCashScreen, ACorrectionOfADocumentWithoutHeaderOpensTheFormAndStoresNothing) {
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  for (const char* t : {"bucty", "kurz", "adresys", "zkmem", "cenik", "rozvrh", "adreprov", "faktury", "faktury2"})
    firm.table(t);
  firm.add("faparam", {{{"jazyk", "C"}}});
  firm.addDocuments("odfa", {{.number = 4, .key = "K00000004 1"}});
  // Reads a whole table file as raw bytes, in binary mode so that nothing is translated. Comparing
  // the files before and after catches any write, even one that would leave the visible rows the
  // same.
  auto bytes = [&](const char* name) {
    std::ifstream in(firm.dir.path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::vector<std::string> before{bytes("odfa.dbf"), bytes("faktury.dbf"), bytes("faktury2.dbf"),
                                        bytes("denik.dbf")};
  const MoreLinks issuing = [](obr::ui::ScreenLinks& l) {
    l.add(kIssuing, [](Session& session, obr::ui::ScreenHost& h) {
      return invoices::ui::open_u2vystfa(session, h, obr::ui::ScreenLinks{});
    });
  };
  bool opened = false;
  host.script("U2VYSTFA", [&](formular& f) {
    auto& form = static_cast<invoices::ui::u18vystfa&>(f);
    opened = true;
    EXPECT_FALSE(form.newDocument());
    EXPECT_TRUE(firm.table("faktury").eof());  // no header row
    EXPECT_EQ(trimmed(firm.table("odfa").text("vazkli")), "K00000004 1");
    firm.dialogs.expect(" Chceš zapsat opravenou hot.fakturu? ", Icon::Question, {kYes, kNo, kCancel}, kYes);
    // Yes brings a second message in place of storing, since there is no header to write the
    // correction to. Both answers are queued in the order they are asked.
    firm.dialogs.expect(invoices::kNoHeader, Icon::Information, {kOk}, kOk);
    form.finish();
    EXPECT_FALSE(form.released());  // the user may leave or try again
    EXPECT_TRUE(firm.dialogs.done());
    // `finish` has left the form open, so it must be closed another way or the script would end
    // with the form still up.
    form.cancelKey();
  });
  withScreen(
      [&](au2hoto& frame) {
        frame.showPage(CashPage::Issued);
        // The correction is made for the current row, so the cursor is set before the click.
        ASSERT_TRUE(firm.table("odfa").goTop());
        frame.page(CashPage::Issued)->buttonNamed("Buttonopravdokl")->click();
      },
      issuing);
  // Without this flag the test could pass with the form not opened at all, as the files would be
  // unchanged then too.
  EXPECT_TRUE(opened);
  EXPECT_EQ((std::vector<std::string>{bytes("odfa.dbf"), bytes("faktury.dbf"), bytes("faktury2.dbf"),
                                      bytes("denik.dbf")}),
            before);
}

TEST_F(EarlierCashScreen, VouchersOfARangeOverTheBlocksAndOfTheCurrentDocumentInWorkTablesOfTheirOwn) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  s.values().set("Qhotdokpv", true);
  // The hellers make the vouchers recognisable in the printed text: 1234.50 gives "/50" and 40
  // gives "čtyřicet/00". The zero document shares the block of the first but must stay out of the
  // range.
  firm.addDocuments("dofa", {{.number = 5, .block = "1", .base = Decimal::fromUnits(123450, 2), .key = "1 5"},
                             {.number = 5, .block = "3", .base = Decimal(40)},
                             {.number = 6, .block = "1", .base = Decimal(0)}});
  firm.addDocuments("odfa", {{.number = 5, .base = Decimal(100), .key = "O5"}});
  db::Table& odfa = firm.table("odfa");
  // The duty is stored so that the issued voucher can show that it is not added: the amount
  // expected there is 100, not 103.
  odfa.set("dclo", Decimal(3));
  ASSERT_TRUE(odfa.commit().ok);
  firm.add("denik", {{{"vazkli", "1 5"}, {"md", "501.00"}, {"dal", "211.00"}, {"castka", Decimal(121)}}});
  std::vector<std::string> files;
  // Sets the print dialog to write a PDF into the firm's folder and presses print, so the text of
  // the voucher can be read back after the screen has closed.
  auto toPdf = [&](formular& f, const char* name) {
    auto& d = static_cast<obr::ui::tiskset&>(f);
    s.values().set("QPDFPATH", firm.dir.path().string());
    d.toPdf()->setChecked(true);
    d.pdfName()->setText(QString::fromUtf8(name));
    d.printButton()->click();
  };
  // Three scripts share one name and are used in the order they are queued. They must match the
  // clicks further down: the received range, the single received voucher, then the issued range.
  host.script("frmTiskset", [&](formular& f) {
    db::Table& t = *s.data().selected();
    // Both blocks' number 5, not the zero one.
    EXPECT_EQ(t.countVisible(), 2u);
    EXPECT_EQ(s.values().text("qdruhdokl"), "V");
    toPdf(f, "rozsah");
  });
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), obr::cash::kDocumentVoucherReport);
    // The file names are noted while the dialog is open, because the work tables are gone once
    // printing ends.
    for (const char* alias : {"soubor", "soubor1"}) files.push_back(s.data().get(alias).fileName());
    toPdf(f, "jeden");
  });
  host.script("frmTiskset", [&](formular& f) {
    db::Table& t = *s.data().selected();
    EXPECT_EQ(s.values().text("qdruhdokl"), "P");
    ASSERT_EQ(t.countVisible(), 1u);
    t.goTop();
    // The issued range leaves the duty out.
    EXPECT_EQ(t.number("castkas"), Decimal(100));
    // Leaves the dialog without printing; the rows of the work table were all this case had to
    // check.
    static_cast<obr::ui::tiskset&>(f).backButton()->click();
  });
  withScreen([&](au2hoto& frame) {
    CashDocumentsPage& page = *frame.page(CashPage::Received);
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.goTop());
    page.buttonNamed("Buttontisk1")->click();
    // The cursor is set again because the single voucher is printed for the current row, and the
    // range print may have moved it.
    ASSERT_TRUE(dofa.goTop());
    page.buttonNamed("Buttontiskvybr1")->click();
    frame.showPage(CashPage::Issued);
    ASSERT_TRUE(firm.table("odfa").goTop());
    frame.page(CashPage::Issued)->buttonNamed("Buttontisk2")->click();
  });
  const std::string range = test::pdfText((firm.dir.path() / "rozsah.pdf").string());
  EXPECT_NE(range.find("/50"), std::string::npos) << range;
  EXPECT_NE(range.find("čtyřicet/00"), std::string::npos) << range;
  EXPECT_NE(test::pdfText((firm.dir.path() / "jeden.pdf").string()).find("/50"), std::string::npos);
  // The single voucher's tables had names of their own, gone after the print.
  ASSERT_EQ(files.size(), 2u);
  for (const std::string& f : files) {
    const std::string name = std::filesystem::path(f).filename().string();
    // A leading digit shows that the file has a generated name and not that of its alias, "soubor"
    // or "soubor1".
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(name[0]))) << name;
    EXPECT_FALSE(std::filesystem::exists(f)) << f;
  }
  // The two tables are open at the same time, so they need different files.
  EXPECT_NE(files[0], files[1]);
}

// The cover-sheet button of both pages, at the two installations that print it.
TEST_F(EarlierCashScreen, TheCoverSheetButtonOfBothPagesWithItsTooltip) {
  for (const int customer : {14, 99, 0}) {
    SCOPED_TRACE(customer);
    s.values().set("qmain", customer);
    withScreen([&](au2hoto& frame) {
      // Naming `std::pair` for the first element fixes the type of the list; the second, a bare
      // brace list, could not supply it.
      for (const auto& [p, name] : {std::pair{CashPage::Received, "Buttonkosilka1"}, {CashPage::Issued, "Buttonkosilka2"}}) {
        // The page has to be shown first: `isVisibleTo` also looks at the parents up to the frame,
        // so a button on a hidden page would count as hidden at any installation.
        frame.showPage(p);
        QPushButton* jacket = frame.page(p)->buttonNamed(name);
        ASSERT_NE(jacket, nullptr);
        // The ampersand marks the shortcut letter and is part of what `text` returns.
        EXPECT_EQ(jacket->text(), QStringLiteral("tisk &Košilky"));
        EXPECT_EQ(jacket->toolTip(), QStringLiteral("Tisk všech vybraných záznamů"));
        EXPECT_EQ(jacket->isVisibleTo(&frame), customer != 0);
      }
    });
  }
}

}  // namespace
}  // namespace obr::earlier::cash::ui

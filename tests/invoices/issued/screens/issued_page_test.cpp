// The issued-invoice page of the invoice register, driven as a user drives
// it, with the screens it opens by name scripted.
#include "invoices/issued/screens/issued_page.h"

#include <gtest/gtest.h>

#include <QHeaderView>

#include "invoices/issued/printable.h"
#include "invoices/issued/register_page.h"
#include "invoices/issued/screens/previous_year_form.h"
#include "invoices/received/screens/conditions_dialog.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::invoices::issued::ui {
namespace {

using obr::ui::formular;

// Takes the amount in hundredths, so m(100000) is 1000.00.
Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The defaults describe a domestic invoice of block "1", so a test names just the fields it is
// about. Designated initialisers must follow the declaration order, so moving a field here breaks
// the calls that set several of them.
struct Invoice {
  long long number = 1;
  std::string block = "1";
  std::string kind = "U";
  std::string key;
  Date paid;
  std::string dic;
};

// Each test puts shared values and rows in place, scripts the screens it expects and then drives
// the page through withPage(). The page and the tests work on the same tables of the session,
// which is why a test can move the row pointer or read a filtered list directly. Scripts and
// expected dialogs must be registered before the click that leads to them.
class IssuedScreens : public ::testing::Test {
 protected:
  // These values are in place before a page is opened. A test that needs other rights or another
  // customer overwrites QPRU2 or qmain before it calls withPage().
  IssuedScreens() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("QsazbaN", 99);
    v.set("Qfakt2", false);
    v.set("Qprcifak", 0);
    v.set("Qcifakbl", 2);
    v.set("Qsplpocd", 14);
    v.set("qloginjm", std::string("NOVAK"));
    v.set("Qblok", std::string("1"));
    for (const char* t : {"dofa", "odfa", "faktury", "faktury2", "denik", "doklady", "stredi", "dphroz2", "faparam"})
      firm.table(t);
    // Block "1" carries vrok 24, and the issuing test expects "42/24" as cisfak for number 42 of
    // that block.
    firm.add("bloky", {{{"blok", "1"}, {"vblok", "1"}, {"vrok", "24"}}, {{"blok", "U"}}, {{"blok", "M"}},
                       {{"blok", "3"}}, {{"blok", "V"}}});
  }

  // The rows differ in the fields of Invoice and in predmet, which is built from the number: 2
  // gives "Prodej 2". Both datum and datvy are 1 March 2024 throughout, so a search can tell the
  // rows apart by payment date but not by these.
  void addInvoices(const std::vector<Invoice>& rows) {
    db::Table& t = firm.table("odfa");
    for (const Invoice& i : rows) {
      t.appendBlank();
      t.set("porci", Decimal(i.number));
      t.set("blok", i.block);
      t.set("zpupla", i.kind);
      t.set("datum", Date::ymd(2024, 3, 1));
      t.set("datvy", Date::ymd(2024, 3, 1));
      t.set("datzapl", i.paid);
      t.set("vazkli", i.key);
      t.set("dic", i.dic);
      t.set("castka23", m(100000));
      t.set("predmet", std::string("Prodej ") + std::to_string(i.number));
    }
    // A fatal assertion leaves this helper and not the test that called it, so after a failed
    // commit the test still runs on.
    ASSERT_TRUE(t.commit().ok);
    // Leaves the pointer on the first row instead of the last one appended.
    t.goTop();
  }

  // Every screen the page opens by name is a scripted, empty screen.
  static RegisterLinks scriptedLinks() {
    // The program's own links come first and the scripted ones are added to them, so dialogs such
    // as "u2pdmfap" still open as the real class that the scripts cast to.
    RegisterLinks links = received::ui::programRegisterLinks();
    for (const QString& name : {screen::kRecording, screen::kCorrection, screen::kInternal, screen::kIssuing,
                                screen::kIssuedBook})
      links.add(name, [name](Session& s, obr::ui::ScreenHost& h) {
        // The name is captured by value because the link runs long after the loop variable is
        // gone. The host picks the script by this name and notes it in `opened`, which tests
        // compare afterwards.
        formular f(s, h, name);
        return h.open(f);
      });
    return links;
  }

  // Opens the register on its issued page and runs `drive` there.
  void withPage(const std::function<void(a17fakt&, IssuedPage&)>& drive, RegisterLinks links = scriptedLinks()) {
    // The script has to be registered before host.open() below, which runs it on the form. The
    // capture by reference holds because all this happens before withPage() returns.
    host.script("a17fakt", [&](formular& f) {
      auto& frame = dynamic_cast<a17fakt&>(f);
      // The cast gives null if page 2 is of another class. The assertion then leaves the lambda,
      // and neither the drive nor finish() runs.
      auto* page = dynamic_cast<IssuedPage*>(frame.page(2));
      ASSERT_NE(page, nullptr);
      frame.showTab(2);
      drive(frame, *page);
      frame.finish();
    });
    // The issued pages are built on top of the received register's pages, so the test runs in the
    // whole frame and not on a lone page.
    a17fakt form(s, host, std::move(links), issuedRegisterPages(received::ui::programRegisterPages()));
    host.open(form);
  }

  std::vector<long long> listed() { return numbers("porci"); }
  // Reads through the same table object as the page, so the result shows the page's current filter
  // and order. The row pointer is put back afterwards, which lets a test call this between two
  // steps without changing the selected invoice. A value that is no whole number comes out as -1.
  std::vector<long long> numbers(const char* field) {
    db::Table& t = firm.table("odfa");
    const std::int64_t at = t.recno();
    // At the end of the table there is no row to return to. The walk itself finishes at the end,
    // so in that case the pointer is left where it is.
    const bool end = t.eof();
    std::vector<long long> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number(field).toInt64().value_or(-1));
    if (!end) t.go(at);
    return out;
  }
  // Scripts a screen that closes as soon as it opens. Asking is switched off before release(), so
  // the closing needs no expected dialog.
  void release(const QString& name) {
    host.script(name, [](formular& f) {
      f.setAskOnRelease(false);
      f.release();
    });
  }

  // Members are initialised in this order, and `s` refers into `firm`, so `firm` has to stay
  // first.
  test::FirmFolder firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(IssuedScreens, ThePageListsTheDomesticInvoicesOfTheBlockAndNoCashDocument) {
  // Each row tests one rule for block "1": 2, 3 and 4 lie in blocks "2", "M" and "U" and drop out,
  // 5 lies in block "3" and is listed with block "1", and 6 drops out for its kind "H". That
  // leaves 1 and 5.
  addInvoices({{.number = 1}, {.number = 2, .block = "2"}, {.number = 3, .block = "M"}, {.number = 4, .block = "U"},
               {.number = 5, .block = "3"}, {.number = 6, .kind = "H"}});
  withPage([&](a17fakt& frame, IssuedPage& page) {
    // The tab widget counts from 0 and the frame from 1, so index 1 here and page 2 below are the
    // same page.
    EXPECT_TRUE(frame.frameTabs()->isTabEnabled(1));
    EXPECT_EQ(frame.activeTab(), 2);
    EXPECT_EQ(page.grid()->model()->columnCount(), 35);
    EXPECT_EQ(listed(), (std::vector<long long>{1, 5}));
    EXPECT_EQ(s.values().text("Qpage"), "2");
    // The hidden controls stay hidden; the copy of zitar is not shown here.
    for (const char* name : {"Button12", "Button13", "Button4", "cmdKopie", "Button11"})
      EXPECT_TRUE(page.buttonNamed(name)->isHidden()) << name;
    // Setting the value is only half of what a user does. blockLeft() stands for leaving the
    // field, and the new list and the remembered block are checked after it.
    ASSERT_TRUE(page.blockList()->setValue(QStringLiteral("M")));
    page.blockLeft();
    EXPECT_EQ(listed(), (std::vector<long long>{3}));
    EXPECT_EQ(frame.rememberedBlock(2), "M");
  });
}

TEST_F(IssuedScreens, NoHeadingOfTheListIsCut) {
  addInvoices({{.number = 1}});
  withPage([&](a17fakt&, IssuedPage& page) {
    obr::ui::obgrid* grid = page.grid();
    // Hidden columns are skipped because no user sees their headings. A failure prints the
    // heading's text, so the column can be found without counting.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (!grid->isColumnHidden(c))
        EXPECT_GE(grid->columnWidth(c), grid->headingWidth(c))
            << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
  });
}

// The only stored number is 41, so the new invoice must get 42. The checks inside the script see
// the state at the moment the form opens, and those after withPage() see what is left once the
// page has closed.
TEST_F(IssuedScreens, StartingAPrintableInvoiceOpensTheFormOnAStoredRowAndErasesTheWorkTable) {
  addInvoices({{.number = 41}});
  std::filesystem::path work;
  host.script(screen::kIssuing, [&](formular& f) {
    ASSERT_TRUE(s.data().isOpen("fsoub"));
    // The file name has to be taken while the work table is open, since the table is closed by the
    // time the file is looked for.
    work = s.data().get("fsoub").fileName();
    EXPECT_TRUE(s.values().logical("Qsave"));
    EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(42));
    // No pending changes means that the new row was committed before the form opened, so the form
    // works on a stored invoice.
    EXPECT_FALSE(firm.table("odfa").hasChanges());
    EXPECT_EQ(text::trim(firm.table("faktury").text("cisfak")), "42/24");
    f.setAskOnRelease(false);
    f.release();
  });
  withPage([&](a17fakt&, IssuedPage& page) {
    page.buttonNamed("cmdVystaveni")->click();
    EXPECT_EQ(listed(), (std::vector<long long>{41, 42}));
  });
  EXPECT_FALSE(s.data().isOpen("fsoub"));
  // Shows that the script really ran. With an empty path the next check would pass without proving
  // anything.
  EXPECT_FALSE(work.empty());
  EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_F(IssuedScreens, WithTheLowestRightNothingIsStartedAndTheCellsAreReadOnly) {
  addInvoices({{.number = 1}});
  for (int right : {1, 3}) {
    // The right is set before the page opens, and each turn of the loop opens a new page. With 1
    // the buttons and the cells are all closed, with 3 they are all open.
    s.values().set("QPRU2", right);
    withPage([&](a17fakt&, IssuedPage& page) {
      EXPECT_EQ(page.buttonNamed("cmdVystaveni")->isEnabled(), right >= 2) << right;
      EXPECT_EQ(page.buttonNamed("Buttonappend1")->isEnabled(), right >= 2) << right;
      const QAbstractItemModel* model = page.grid()->model();
      for (int column : {3, 30, 31, 32, 33, 34})
        EXPECT_EQ(bool(model->flags(model->index(0, column)) & Qt::ItemIsEditable), right >= 3) << right << column;
      // Column 1 stays read-only under both rights, so a full right does not open every cell.
      EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    });
  }
}

// Invoice 1 owns one row of faktury and two of faktury2 through the key "K1", while "K2" marks
// what must survive. The first click is answered with no and the second with yes, so the same
// button is shown both to keep and to remove.
TEST_F(IssuedScreens, TheDeleteAsksAndRemovesTheInvoiceWithItsPrintableDocument) {
  addInvoices({{.number = 1, .key = "K1"}, {.number = 2, .key = "K2"}});
  firm.add("faktury", {{{"vazkli", "K1"}}, {{"vazkli", "K2"}}});
  firm.add("faktury2", {{{"vazkli", "K1"}}, {{"vazkli", "K1"}}});
  withPage([&](a17fakt&, IssuedPage& page) {
    ASSERT_TRUE(firm.table("odfa").goTop());
    // The question comes up inside click(), so its answer must be waiting beforehand. The
    // arguments are the text, the icon, the offered buttons, the answer given and the title.
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kNo, std::string("Zrušení záznamu"));
    page.buttonNamed("Buttonzrus1")->click();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 2}));
    EXPECT_EQ(firm.table("faktury2").countVisible(), 2u);

    // Selects invoice 1 again, because the delete works on the current row.
    ASSERT_TRUE(firm.table("odfa").goTop());
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes);
    // Confirming the delete leads to a second question about the journal. Answering it with no is
    // what makes kJournalKept the last status below.
    firm.dialogs.expect(kDeletedAskJournal, Icon::Question, {kYes, kNo, kCancel}, kNo);
    page.buttonNamed("Buttonzrus1")->click();
    EXPECT_EQ(listed(), (std::vector<long long>{2}));
    EXPECT_EQ(firm.table("faktury").countVisible(), 1u);
    EXPECT_EQ(firm.table("faktury2").countVisible(), 0u);
    // back() on an empty list is undefined, so the test must stop here if no status was shown.
    ASSERT_FALSE(firm.dialogs.statuses.empty());
    EXPECT_EQ(firm.dialogs.statuses.back(), kJournalKept);
  });
}

// The two scripts share one name and serve the two searches in the order they were added. The
// first searches by payment date, the second by number.
TEST_F(IssuedScreens, SearchReturnsToTheRowForDatesAndGoesToTheFirstForANumber) {
  addInvoices({{.number = 1, .paid = Date::ymd(2024, 3, 1)}, {.number = 2, .paid = Date::ymd(2024, 3, 31)},
               {.number = 3}, {.number = 4, .paid = Date::ymd(2024, 4, 1)}});
  host.script("u2pdmfap", [&](formular& f) {
    auto& d = dynamic_cast<received::ui::u2pdmfap&>(f);
    d.dateKind()->option(3)->click();
    // The limits go straight into the shared values instead of being typed. Both ends count:
    // invoices 1 and 2, paid on 1 and 31 March, are found, while 3 has no payment date and 4 was
    // paid a day too late.
    s.values().set("datod", Date::ymd(2024, 3, 1));
    s.values().set("datdo", Date::ymd(2024, 3, 31));
    d.okButton()->click();
  });
  host.script("u2pdmfap", [&](formular& f) {
    auto& d = dynamic_cast<received::ui::u2pdmfap&>(f);
    d.dateKind()->option(1)->click();
    s.values().set("Qporci", 2);
    d.okButton()->click();
  });
  withPage([&](a17fakt&, IssuedPage& page) {
    ASSERT_TRUE(firm.table("odfa").goTop());
    // Stands on invoice 2 before the search, so that a return to this row can be told from a jump
    // to the first one.
    firm.table("odfa").skip(1);
    page.buttonNamed("Buttonhledej1")->click();
    EXPECT_EQ(listed(), (std::vector<long long>{1, 2}));  // paid in March
    EXPECT_EQ(firm.table("odfa").number("porci"), Decimal(2));  // back on its row
    page.buttonNamed("Buttonhledej1")->click();
    EXPECT_EQ(listed(), (std::vector<long long>{2}));
  });
}

TEST_F(IssuedScreens, TheNumberHeadingStopsOnTheFirstGapAndAnUnchangedDicStampsNothing) {
  // Number 4 is left out on purpose to make the gap. Only invoice 1 has a dic, which the edits
  // below first repeat and then change.
  addInvoices({{.number = 1, .dic = "12345678"}, {.number = 2}, {.number = 3}, {.number = 5}});
  withPage([&](a17fakt&, IssuedPage& page) {
    db::Table& odfa = firm.table("odfa");
    page.headingClicked(1);
    ASSERT_TRUE(odfa.goTop());
    // The position is checked after this second click. Starting from the top, 1, 2 and 3 follow
    // each other and the pointer stops on 5, the first number after the gap.
    page.headingClicked(1);
    EXPECT_EQ(odfa.number("porci"), Decimal(5));
    // diskValue() reads the current row, so the pointer must be on the invoice that grid row 0
    // edits.
    ASSERT_TRUE(odfa.goTop());
    QAbstractItemModel* model = page.grid()->model();
    ASSERT_TRUE(model->setData(model->index(0, 31), QStringLiteral("12345678")));
    // The same dic was entered again, so jmeno on disk must still be blank. Reading the disk value
    // leaves out anything that is merely buffered.
    EXPECT_TRUE(text::trim(odfa.diskValue("jmeno").text()).empty());
    ASSERT_TRUE(model->setData(model->index(0, 31), QStringLiteral("87654321")));
    // The edit stores itself: nothing is pending, and the disk already holds the new dic together
    // with the login name from qloginjm.
    EXPECT_FALSE(odfa.hasChanges());
    EXPECT_EQ(text::trim(odfa.diskValue("dic").text()), "87654321");
    EXPECT_EQ(text::trim(odfa.diskValue("jmeno").text()), "NOVAK");
  });
}

TEST_F(IssuedScreens, EuButtonsOutsideBlockUAndTheFormsOfLomdar) {
  addInvoices({{.number = 1}});
  s.values().set("qmain", kCustomerLomdar);
  release(screen::kInternal);
  release(screen::kRecording);
  withPage([&](a17fakt&, IssuedPage& page) {
    // The page stands in block "1", so the EU append ends in this notice and no form opens.
    firm.dialogs.expect(kNoEuBlock, Icon::Information, {kOk}, kOk);
    page.buttonNamed("Buttonappend2")->click();
    ASSERT_TRUE(firm.table("odfa").goTop());
    firm.dialogs.expect(kNotEuInvoice, Icon::Information, {kOk}, kOk);
    page.buttonNamed("Buttonedit2")->click();
    EXPECT_FALSE(firm.table("odfa").hasChanges());
    // For this customer the block decides which form the same button opens: "V" leads to kInternal
    // and "1" to kRecording.
    for (const char* block : {"V", "1"}) {
      ASSERT_TRUE(page.blockList()->setValue(QString::fromUtf8(block)));
      page.blockLeft();
      page.buttonNamed("Buttonappend1")->click();
      // Drops whatever the append left pending in odfa, so the next turn starts without it.
      firm.table("odfa").revert();
    }
  });
  // The first entry is the register frame itself, so it is skipped.
  const std::vector<QString> forms(host.opened.begin() + 1, host.opened.end());
  EXPECT_EQ(forms, (std::vector<QString>{screen::kInternal, screen::kRecording}));
}

TEST_F(IssuedScreens, APreviousPeriodsInvoiceIsNotCorrectedAndStornoCopiesNothing) {
  addInvoices({{.number = 3, .block = "M"}, {.number = 4, .block = "1", .key = "K4"}});
  s.values().set("qmain", kCustomerZitar);
  withPage([&](a17fakt&, IssuedPage& page) {
    ASSERT_TRUE(page.blockList()->setValue(QStringLiteral("M")));
    page.blockLeft();
    // Makes invoice 3 of block "M" current, as the correction is asked for the selected row.
    ASSERT_TRUE(firm.table("odfa").goTop());
    firm.dialogs.expect(kPreviousPeriod, Icon::Information, {kOk}, kOk);
    page.buttonNamed("cmdOpravaFaktury")->click();
    // The copy button shows for this customer, while the first test finds it hidden without one
    // set.
    EXPECT_FALSE(page.buttonNamed("cmdKopie")->isHidden());
    // The answer is given by the button's caption, so the words must match the offered ones
    // exactly.
    firm.dialogs.expect(kCopyQuestion, Icon::Question, {"Kopírovat", "Vyhledat", kCancel}, kCancel);
    page.buttonNamed("cmdKopie")->click();
  });
  EXPECT_EQ(firm.table("odfa").recordCount(), 2u);
  EXPECT_EQ(firm.table("faktury").recordCount(), 0u);
  // Neither the correction form nor the previous year's list may have been opened.
  EXPECT_EQ(host.opened, (std::vector<QString>{"a17fakt"}));
}

TEST_F(IssuedScreens, VyhledatOpensThePreviousYearsListWhichNeedsAYearRoot) {
  addInvoices({{.number = 4, .block = "1", .key = "K4"}});
  s.values().set("qmain", kCustomerZitar);
  RegisterLinks links = scriptedLinks();
  // Puts the real opener in the list of links, because its own check of the folder is what this
  // test is after.
  links.add(screen::kPreviousYear, open_akopfak);
  withPage([&](a17fakt&, IssuedPage& page) {
    ASSERT_TRUE(firm.table("odfa").goTop());
    firm.dialogs.expect(kCopyQuestion, Icon::Question, {"Kopírovat", "Vyhledat", kCancel}, "Vyhledat");
    // The folder of this fixture has no root from which the previous year can be worked out, so
    // the opener stops with this message. The tests of "akopfak" show the other case, where
    // U2_2024 leads to U2_2023.
    firm.dialogs.expect("Ke složce " + s.values().text("qroot") + " nelze určit složku minulého roku",
                        Icon::Information, {kOk}, kOk);
    page.buttonNamed("cmdKopie")->click();
  }, links);
  EXPECT_EQ(firm.table("odfa").recordCount(), 1u);
  EXPECT_EQ(firm.table("faktury").recordCount(), 0u);
  EXPECT_EQ(host.opened, (std::vector<QString>{"a17fakt"}));
}

TEST_F(IssuedScreens, TheJournalRowsAndTheCoverSheetOfTheSelectedInvoice) {
  addInvoices({{.number = 1, .key = "K1"}, {.number = 2, .key = "K2"}});
  // The row of "K1" lies between the two of "K2", so a cover sheet that took neighbouring rows
  // instead of matching keys would be noticed.
  firm.add("denik", {{{"vazkli", "K2"}, {"castka", m(100)}}, {{"vazkli", "K1"}, {"castka", m(200)}},
                     {{"vazkli", "K2"}, {"castka", m(300)}}});
  host.script("u2vyde1", [&](formular& f) {
    EXPECT_TRUE(f.windowTitle().contains(QStringLiteral("Prodej 2"))) << f.windowTitle().toStdString();
    f.release();
  });
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), "u2tkosik");
    // The sheet is handed over as the selected table. It must be the copy "denik1" with the two
    // rows of "K2", not the journal itself.
    db::Table* sheet = s.data().selected();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alias(), "denik1");
    EXPECT_EQ(sheet->countVisible(), 2u);
    static_cast<obr::ui::tiskset&>(f).back();
  });
  withPage([&](a17fakt&, IssuedPage& page) {
    db::Table& odfa = firm.table("odfa");
    // Selects invoice 2 and notes its record number, because both the viewer and the print must
    // leave the pointer there.
    ASSERT_TRUE(odfa.goBottom());
    const std::int64_t at = odfa.recno();
    page.buttonNamed("Button3")->click();
    EXPECT_EQ(odfa.recno(), at);
    page.printCoverSheet();
    // The copy exists for the time of printing and must be closed once the cover sheet is done.
    EXPECT_FALSE(s.data().isOpen("denik1"));
    EXPECT_EQ(odfa.recno(), at);
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{"a17fakt", "u2vyde1", "frmTiskset"}));
}

TEST_F(IssuedScreens, TheInvoiceBookLoopPutsThePagesBlockAndCentreBack) {
  addInvoices({{.number = 1}, {.number = 2, .block = "3"}});
  // The script changes the shared block and centre as the real book would. The page uses the same
  // values, so without restoring them it would go on in block "2".
  host.script(screen::kIssuedBook, [&](formular& f) {
    s.values().set("Qblok", std::string("2"));  // the book's own block kind
    s.values().set("Qstre", std::string("    "));
    f.setAskOnRelease(false);
    f.release();
  });
  withPage([&](a17fakt&, IssuedPage& page) {
    ASSERT_TRUE(page.blockList()->setValue(QStringLiteral("3")));
    page.blockLeft();
    page.buttonNamed("Button2")->click();
    EXPECT_EQ(s.values().text("Qblok"), "3");
    // The list must still be that of block "3", which holds invoice 2 alone.
    EXPECT_EQ(listed(), (std::vector<long long>{2}));
  });
}

}  // namespace
}  // namespace obr::invoices::issued::ui

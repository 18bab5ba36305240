// The invoice register and its received-invoice page, driven as a user
// drives them, with the screens they open scripted.
#include "invoices/received/screens/invoice_register.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>

#include "invoices/received/new_invoice.h"
#include "invoices/received/received_firm.h"
#include "invoices/received/screens/conditions_dialog.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"

namespace obr::invoices::received::ui {
namespace {

using obr::ui::formular;
using test::Invoice;

// Fixture for the register with two tabs, block "1" and the right at 3. Tests work the controls of
// the received page, read the resulting list through the session's table, and learn from
// host.opened which screens were reached.
class RegisterScreens : public ::testing::Test {
 protected:
  RegisterScreens() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    // The right decides what the page allows: cells can be edited at 3, and the copy button is on
    // from 2. Tests about rights set their own value before opening the register.
    v.set("QPRU2", 3);
    v.set("qwindtyt", std::string(" OBRATIN - účetnictví pro: "));
    v.set("QsazbaN", 99);
    // Without this parameter the register has two tabs; the foreign ones are tested by switching
    // it on.
    v.set("Qfakt2", false);
    // As the main menu opens the register.
    v.set("Qblok", std::string("1"));
    v.set("Qvybvse", 1);
    for (const char* t : {"dphroz2", "odfa"}) firm.table(t);
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "2"}}, {{"blok", "U"}}, {{"blok", "M"}}, {{"blok", "3"}}});
  }

  // Links where every screen the page opens by name is a scripted, empty screen.
  static RegisterLinks scriptedLinks() {
    // Starts from the program's links and puts empty forms in place of four of them, so a test can
    // check that a screen was reached without running the real one. The name is captured by value
    // because the link is called after the loop variable is gone. The form lives on the stack and
    // lasts until the open returns.
    RegisterLinks links = programRegisterLinks();
    for (const QString& name : {screen::kEntry, screen::kCorrection, screen::kEuEntry, screen::kEuCorrection})
      links.add(name, [name](Session& s, obr::ui::ScreenHost& h) {
        formular f(s, h, name);
        return h.open(f);
      });
    return links;
  }

  // Opens the register and runs `drive` on its received page.
  void withRegister(const std::function<void(a17fakt&, ReceivedPage&)>& drive, RegisterLinks links = scriptedLinks()) {
    // The script is registered first, as it runs inside host.open. Page numbers of the frame start
    // at 1, and finish() closes the register when the test's steps are done. Whatever must hold
    // after closing is checked by the caller afterwards.
    host.script("a17fakt", [&](formular& f) {
      auto& frame = dynamic_cast<a17fakt&>(f);
      auto* page = dynamic_cast<ReceivedPage*>(frame.page(1));
      ASSERT_NE(page, nullptr);
      drive(frame, *page);
      frame.finish();
    });
    a17fakt form(s, host, std::move(links));
    host.open(form);
  }

  // Reads the session's own table, so the result has the filter and the order that the page has
  // set.
  std::vector<long long> listedNumbers() { return firm.numbers("dofa", "porci"); }

  // s refers into firm, so firm has to be declared, and thus built, before it.
  test::ReceivedFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(RegisterScreens, FromTheMenuTheFirstTabListsTheDomesticBlocksInEntryOrder) {
  // The numbers are out of sequence on purpose: a list of 3, 1, 2 shows the order of entry, while
  // sorting by number would give 1, 2, 3.
  firm.addInvoices({{.number = 3, .block = "1"}, {.number = 9, .block = "2"}, {.number = 1, .block = "3"},
                    {.number = 4, .block = "M"}, {.number = 5, .block = "U"}, {.number = 2, .block = "1"}});
  withRegister([&](a17fakt& frame, ReceivedPage& page) {
    EXPECT_EQ(frame.frameTabs()->count(), 2);
    EXPECT_EQ(frame.activeTab(), 1);
    // Although Qblok is "1", block "3" is listed too, with the block box unchecked. Blocks "2",
    // "M" and "U" are left out.
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{3, 1, 2}));
    EXPECT_FALSE(page.blockBox()->isChecked());
    EXPECT_FALSE(page.blockList()->isHidden());
    EXPECT_EQ(page.blockList()->value(), QStringLiteral("1"));
    EXPECT_EQ(page.grid()->model()->rowCount(), 3);
    EXPECT_EQ(page.grid()->model()->columnCount(), 39);
    // The issued page is not there yet.
    EXPECT_FALSE(frame.frameTabs()->isTabEnabled(1));
    EXPECT_EQ(frame.frameTabs()->tabToolTip(1), kNotReady);

    // Block "2" lists every block but the foreign one and hides the block list.
    ASSERT_TRUE(page.blockList()->setValue(QStringLiteral("2")));
    page.blockLeft();
    EXPECT_EQ(text::trim(s.values().text("Qblok")), "");
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{3, 1, 4, 5, 2}));
    EXPECT_TRUE(page.blockList()->isHidden());
    EXPECT_FALSE(page.blockBox()->isChecked());

    ASSERT_TRUE(page.blockList()->setValue(QStringLiteral("M")));
    page.blockLeft();
    // An ordinary block narrows the list to itself and checks the block box, which neither of the
    // two wider listings does.
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{4}));
    EXPECT_TRUE(page.blockBox()->isChecked());
  });
}

TEST_F(RegisterScreens, ForeignTabsExistOnlyWithTheirParameter) {
  s.values().set("Qfakt2", true);
  withRegister([&](a17fakt& frame, ReceivedPage&) {
    EXPECT_EQ(frame.frameTabs()->count(), 4);
    // The foreign received page is there; the foreign issued one waits.
    EXPECT_TRUE(frame.frameTabs()->isTabEnabled(2));
    EXPECT_FALSE(frame.frameTabs()->isTabEnabled(3));
  });
}

TEST_F(RegisterScreens, CentreAndVatKindControls) {
  firm.addInvoices({{.number = 1, .centre = "5", .vat = "310"}, {.number = 2, .centre = "15", .vat = "300"},
                    {.number = 3, .centre = "25", .vat = "310"}, {.number = 4, .centre = "51"}});
  // The kinds offered by the VAT list are stored before the register opens, since setValue must
  // find 310 among them.
  firm.add("dphroz2", {{{"dphroz1", "300"}}, {{"dphroz1", "310"}}});
  withRegister([&](a17fakt&, ReceivedPage& page) {
    page.centreList()->setValue(QStringLiteral("*5"));
    page.centreLeft();
    // With the star in front, 15 and 25 match but 5 alone does not. With the star behind, both 5
    // and 51 match.
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{2, 3}));
    EXPECT_TRUE(page.centreBox()->isChecked());
    EXPECT_FALSE(page.centreList()->isHidden());
    page.centreList()->setValue(QStringLiteral("5*"));
    page.centreLeft();
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{1, 4}));
    // Unchecking the box brings back all four invoices and hides the list of centres.
    page.centreBoxToggled(false);
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_TRUE(page.centreList()->isHidden());

    // The box is checked first and the kind chosen after it; the filter is expected once the list
    // is left.
    page.vatBoxToggled(true);
    ASSERT_TRUE(page.vatList()->setValue(QStringLiteral("310")));
    page.vatLeft();
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{1, 3}));
    EXPECT_EQ(s.values().number("Qcheckdph"), Decimal(1));
    page.vatBoxToggled(false);
    EXPECT_EQ(page.grid()->model()->rowCount(), 4);  // at the redraw, not composed again
    EXPECT_TRUE(page.vatList()->isHidden());
  });
}

// Block "U" can be listed but not added to. The refusal has to come before a row is appended, so
// the table has no pending change, invoice 7 is still alone in the list and the entry is not among
// the opened screens.
TEST_F(RegisterScreens, AddingOutsideADomesticBlockIsRefusedAndAppendsNothing) {
  firm.addInvoices({{.number = 7, .block = "U"}});
  withRegister([&](a17fakt&, ReceivedPage& page) {
    ASSERT_TRUE(page.blockList()->setValue(QStringLiteral("U")));
    page.blockLeft();
    firm.dialogs.expect(kNoDomesticBlock, Icon::Information, {kOk}, kOk);
    page.buttonNamed("Buttonappend1")->click();
    EXPECT_FALSE(firm.table("dofa").hasChanges());
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{7}));
  });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), screen::kEntry), 0);
}

TEST_F(RegisterScreens, AddingInABlockOpensTheEntryOnANewNumberedRow) {
  firm.addInvoices({{.number = 20}, {.number = 17}});
  host.script(screen::kEntry, [&](formular& f) {
    // 18 is one above 17, the invoice entered last, and not one above 20, the highest number in
    // the block.
    EXPECT_EQ(firm.table("dofa").number("porci"), Decimal(18));
    EXPECT_TRUE(firm.table("dofa").rowChanged());
    // The document number is right-aligned in six places.
    EXPECT_EQ(s.values().text("Qcisdokl"), "    18");
    // The new row is still pending, so it is reverted, and the question on closing is switched
    // off; the test has no dialog queued to answer it.
    firm.table("dofa").revert();
    f.setAskOnRelease(false);
    f.release();
  });
  withRegister([&](a17fakt&, ReceivedPage& page) { page.buttonNamed("Buttonappend1")->click(); });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), screen::kEntry), 1);
}

// Runs with the program's own links, because the scripted ones would hide which screens are really
// there. A button without its screen is disabled and says so in its tooltip.
TEST_F(RegisterScreens, ButtonsWhoseScreensAreMissingWaitDisabled) {
  withRegister(
      [&](a17fakt&, ReceivedPage& page) {
        for (const char* name : {"Button2", "Button1", "Button5"}) {
          EXPECT_FALSE(page.buttonNamed(name)->isEnabled()) << name;
          EXPECT_EQ(page.buttonNamed(name)->toolTip(), kNotReady) << name;
        }
        // The EU entry and correction are there.
        for (const char* name : {"Buttonhledej1", "Buttonappend2", "Buttonedit2", "Buttontisk2"})
          EXPECT_TRUE(page.buttonNamed(name)->isEnabled()) << name;
        EXPECT_TRUE(page.buttonNamed("Button3")->isEnabled());
      },
      programRegisterLinks());
}

// Two deletions with different answers about the journal. After No, both journal rows stay and the
// status line says so. After Yes, the page opens u2rude1, which the script closes without touching
// the rows, so the view must be opened exactly once.
TEST_F(RegisterScreens, DeleteAsksTwiceAndLeavesTheJournalToItsView) {
  firm.addInvoices({{.number = 1, .key = "KEY1"}, {.number = 2, .key = "KEY2"}});
  firm.add("denik", {{{"vazkli", "KEY1"}, {"castka", Decimal(100)}}, {{"vazkli", "KEY2"}, {"castka", Decimal(200)}}});
  host.script("u2rude1", [](formular& f) { f.release(); });
  withRegister([&](a17fakt&, ReceivedPage& page) {
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.goTop());
    // Both questions are queued before the click, in the order they appear: first the deletion
    // itself, then the journal.
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes, std::string("Zrušení záznamu"));
    firm.dialogs.expect("Faktura byla zrušena, mám rušit i zápisy v deníku ?", Icon::Question, {kYes, kNo, kCancel},
                        kNo);
    page.buttonNamed("Buttonzrus1")->click();
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{2}));
    ASSERT_FALSE(firm.dialogs.statuses.empty());
    EXPECT_EQ(firm.dialogs.statuses.back(), "Zápisy v deníku nebyly zrušeny");
    EXPECT_EQ(firm.numbers("denik", "castka").size(), 2u);

    // Invoice 1 is gone by now, so the top row is invoice 2.
    ASSERT_TRUE(dofa.goTop());
    firm.dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes);
    firm.dialogs.expect("Faktura byla zrušena, mám rušit i zápisy v deníku ?", Icon::Question, {kYes, kNo, kCancel},
                        kYes);
    page.buttonNamed("Buttonzrus1")->click();
    EXPECT_TRUE(listedNumbers().empty());
  });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("u2rude1")), 1);
}

TEST_F(RegisterScreens, SearchThroughTheConditionsDialogAndTheJournalRows) {
  firm.addInvoices({{.number = 1, .paid = Date::ymd(2024, 3, 2), .key = "KEY1"},
                    {.number = 2, .key = "KEY2"},
                    {.number = 3, .paid = Date::ymd(2024, 3, 20), .key = "KEY3"}});
  host.script("u2pdmfap", [&](formular& f) {
    auto& d = dynamic_cast<u2pdmfap&>(f);
    EXPECT_EQ(d.field("datum2")->text(), QStringLiteral("15.03.2024"));
    EXPECT_TRUE(d.field("datum1")->text().trimmed().isEmpty());
    // The upper date is 15 March and the lower one is empty. Invoice 1, paid on 2 March, and
    // invoice 2, without a payment date, stay in the list; invoice 3, paid on the 20th, falls out.
    d.dateKind()->option(3)->click();
    d.okButton()->click();
  });
  host.script("u2vyde1", [&](formular& f) { f.release(); });
  withRegister([&](a17fakt&, ReceivedPage& page) {
    page.buttonNamed("Buttonhledej1")->click();
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{1, 2}));
    EXPECT_FALSE(s.values().text("Qf3").empty());
    ASSERT_TRUE(firm.table("dofa").goBottom());
    // The last listed row is remembered to show that viewing the journal does not move the invoice
    // table.
    const std::int64_t at = firm.table("dofa").recno();
    page.buttonNamed("Button3")->click();
    EXPECT_EQ(firm.table("dofa").recno(), at);
  });
  // Comparing the whole sequence also shows that no further screen was opened.
  EXPECT_EQ(host.opened, (std::vector<QString>{"a17fakt", "u2pdmfap", "u2vyde1"}));
  // The register's end forgets the search.
  EXPECT_TRUE(s.values().text("Qf3").empty());
}

TEST_F(RegisterScreens, TheNumberHeadingStopsOnTheFirstGap) {
  firm.addInvoices({{.number = 5}, {.number = 1}, {.number = 2}, {.number = 3}});
  withRegister([&](a17fakt&, ReceivedPage& page) {
    ASSERT_TRUE(firm.table("dofa").goTop());
    // The search for a gap compares neighbours, so the rows must first stand in number order: 1,
    // 2, 3, 5. The table goes to the top again because the new order changes which row is first.
    // From 1 the click walks on to 5, the first number after the missing 4.
    firm.table("dofa").setOrder("porci");
    firm.table("dofa").goTop();
    page.headingClicked(1);
    EXPECT_EQ(firm.table("dofa").number("porci"), Decimal(5));
  });
}

TEST_F(RegisterScreens, OnlyAStoredPdfOrJpgIsShown) {
  s.values().set("Qfppdf", true);
  firm.addInvoices({{.number = 1}});
  std::vector<std::string> shown;
  withRegister([&](a17fakt& frame, ReceivedPage& page) {
    // The viewer is replaced by one that records the path and reports success, so no program is
    // started. It also checks that the path is announced as coming from table data and that the
    // rules name allowed folders.
    frame.setScanViewer([&](const std::filesystem::path& p, shell::Origin o, const shell::OpenRules& rules) {
      EXPECT_EQ(o, shell::Origin::TableData);
      EXPECT_FALSE(rules.allowedRoots.empty());
      shown.push_back(p.string());
      return obr::screens::ShellOpenResult{true, {}};
    });
    db::Table& dofa = firm.table("dofa");
    ASSERT_TRUE(dofa.goTop());
    // Both paths are tried by a double click and by the button. The exe must not reach the viewer
    // either way, so the recorded list holds the pdf twice and nothing else.
    for (const char* path : {"PDFJPG\\setup.exe", "PDFJPG\\F123.pdf"}) {
      dofa.set("cestapj", std::string(path));
      page.cellDoubleClicked(4);
      page.buttonNamed("Button8")->click();
    }
    // The path was set in the buffer for this test, so it is taken back before the register
    // closes.
    dofa.revert();
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"PDFJPG\\F123.pdf", "PDFJPG\\F123.pdf"}));
}

TEST_F(RegisterScreens, WithTheLowestRightTheCellsAreReadOnlyAndTheCopyDisabled) {
  firm.addInvoices({{.number = 1}});
  // The register is opened anew for each right. At 1 the copy button is off and the three columns
  // are read-only; at 3 both are open. Column 1 cannot be edited in either case.
  for (int right : {1, 3}) {
    s.values().set("QPRU2", right);
    withRegister([&](a17fakt&, ReceivedPage& page) {
      EXPECT_EQ(page.buttonNamed("Button4")->isEnabled(), right >= 2) << right;
      const QAbstractItemModel* m = page.grid()->model();
      for (int column : {3, 34, 38})
        EXPECT_EQ(bool(m->flags(m->index(0, column)) & Qt::ItemIsEditable), right >= 3) << right << " " << column;
      EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    });
  }
}

TEST_F(RegisterScreens, AStampedCellIsStoredAtOnceWithTheLoginAndTime) {
  firm.addInvoices({{.number = 1}});
  withRegister([&](a17fakt&, ReceivedPage& page) {
    QAbstractItemModel* m = page.grid()->model();
    ASSERT_TRUE(m->setData(m->index(0, 3), QStringLiteral("Jiný předmět")));  // pending until a save
    EXPECT_TRUE(firm.table("dofa").hasChanges());
    // Column 34 is saved as soon as it is set, and the subject still pending from column 3 goes
    // with it: nothing is left unsaved afterwards.
    ASSERT_TRUE(m->setData(m->index(0, 34), QStringLiteral("SK")));
    EXPECT_FALSE(firm.table("dofa").hasChanges());
  });
  db::Table& dofa = firm.table("dofa");
  // The filter is lifted first so that goTop can reach the invoice whatever the page had listed.
  // diskValue then reads the stored row and not the buffer.
  dofa.clearFilter();
  ASSERT_TRUE(dofa.goTop());
  EXPECT_EQ(text::trim(dofa.diskValue("kstatu").text()), "SK");
  EXPECT_EQ(text::trim(dofa.diskValue("jmeno").text()), "NOVAK");
  EXPECT_EQ(dofa.diskValue("kdy").dateTime(), firm.clock.now());
}

TEST_F(RegisterScreens, TheCopyButtonAsksAndStoresTheNextMonth) {
  firm.addInvoices({{.number = 4, .vatDate = Date::ymd(2024, 1, 31), .received = Date::ymd(2024, 2, 1),
                     .subject = "Nájem", .base = Decimal(500), .key = "K4"}});
  withRegister([&](a17fakt&, ReceivedPage& page) {
    ASSERT_TRUE(firm.table("dofa").goTop());
    // The text has to match to the space: the subject is padded to 30 places, the number takes
    // five and the amount twelve. The copy gets number 5 after 4, and 1 February becomes 1 March.
    firm.dialogs.expect(
        "Kopie: " + text::padRight("Nájem", 30) + "čís.fak.:    5,datum:01.03.2024částka:      500.00 ?",
        Icon::Question, {kYes, kNo, kCancel}, kYes);
    page.buttonNamed("Button4")->click();
    EXPECT_EQ(listedNumbers(), (std::vector<long long>{4, 5}));
  });
}

}  // namespace
}  // namespace obr::invoices::received::ui

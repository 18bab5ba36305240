// The VAT records screen, its summary and chooser, and the VAT loop, driven
// as a user would through the scripted screen host and dialogs.
#include "vat/screens/records_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "vat/records_screen.h"
#include "vat/screens/period_dialog.h"
#include "vat/screens/return_chooser.h"
#include "vat/screens/return_form.h"
#include "vat/screens/summary_popup.h"
#include "vat/screens/records_screen_fixture.h"
#include "vat/vat_firm.h"
#include "vat/vat_reports.h"

using namespace obr;
using namespace obr::vat::ui;
using obr::ui::formular;

namespace {

using test::kStartButtons;

// Drives the VAT records screen, its summary, the chooser of saved returns and the whole VAT loop
// as a user would. The constructor stores a template, two March returns and a few received and
// issued rows; compute() builds the period's lists from them, start() queues the answer to the
// opening question, and run() opens the screen with a handler acting as the user. The computation
// and the queued answers have to come before run(), since the questions are asked while the screen
// opens. Results are read from the tabs' lists, the session values, the exported files and the
// returns table.
class RecordsScreen : public test::RecordsScreenTest {
 protected:
  RecordsScreen() {
    s.values().set("QDIREXPORT", firm.dir.path().string());
    vat::addVatReports(reports);
    // The template, and the stored regular return of March.
    firm.add("dph", {{{"obdobi", "00"}, {"ucel", "Řádné"}, {"finurad", "451"}, {"sestavil", "Eva Malá"}},
                     {{"obdobi", "03"}, {"ucel", "Řádné"}, {"finurad", "jiný"}, {"i1a", 7}},
                     {{"obdobi", "03"}, {"ucel", "Opravné"}, {"i1a", 9}}});
    // The second row carries the code 368 and has its tax in cast23jcd instead of dandph23. It is
    // the only row left when the input tab is narrowed to reverse charge.
    firm.received({{{"porci", 1}, {"castka23", 1000}, {"dandph23", 210}, {"dic", "123"}},
                   {{"porci", 2}, {"castka23", 500}, {"cast23jcd", 105}, {"dphrozli", "368"}}});
    // Rows 11 and 12 are listed on the output tab 3, and rows 13 and 14 of block U on tab 5. The
    // codes 428, 410 and 411 are what the kind filters pick them by.
    firm.issued({{{"porci", 11}, {"castka23", 2000}, {"dandph23", 420}},
                 {{"porci", 12}, {"castka", 300}, {"dphrozli", "428"}},
                 {{"porci", 13}, {"blok", "U"}, {"castka", 400}, {"dphrozli", "410"}},
                 {{"porci", 14}, {"blok", "U"}, {"castka", 600}, {"dphrozli", "411"}}});
  }
  void compute() {
    // Closes the returns table first, so that the computation does not start with the one the rows
    // were added through.
    firm.s.data().close("dph");
    vat::dph17p(s);
  }
  // Runs the screen over the computed period with the handler as the user.
  void run(std::function<void(dph17f&)> user) {
    // The handler is captured by value because the host keeps it until the screen opens. It has to
    // end the screen itself, with the end or back button.
    host.script("dph17f", [user](formular& f) { user(static_cast<dph17f&>(f)); });
    open_dph17f(s, host, links);
  }

  report::ReportRegistry reports;
};

TEST_F(RecordsScreen, YesAndYesPreparesTheQuarterFromTheTemplateAndTheLines) {
  firm.clock.set(DateTime(Date::ymd(2024, 7, 2), 9, 0, 0));
  s.values().set("datod", Date::ymd(2024, 4, 1));
  s.values().set("datdo", Date::ymd(2024, 6, 30));
  // The two rows added here are the only ones dated inside April to June. The March rows must not
  // count, so i1a is 1000 and not 3000.
  firm.received({{{"porci", 3}, {"datum", Date::ymd(2024, 5, 5)}, {"castka23", 100}, {"dandph23", 21}}});
  firm.issued({{{"porci", 15}, {"datum", Date::ymd(2024, 6, 5)}, {"castka23", 1000}, {"dandph23", 210}}});
  compute();
  start("Ano");
  firm.dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, "Ano", kStartTitle);
  run([&](dph17f& r) {
    EXPECT_EQ(r.windowTitle(), QStringLiteral("Záznamní daňová povinnost Pokusná firma 24"));
    // A quarter is kept under its first month: the second quarter gives 04, with mesic blank and
    // ctvrtleti 2.
    EXPECT_EQ(text::trim(dph().text("obdobi")), "04");
    EXPECT_EQ(text::trim(dph().text("mesic")), "");
    EXPECT_EQ(text::trim(dph().text("ctvrtleti")), "2");
    EXPECT_EQ(text::trim(dph().text("ucel")), "Řádné");
    // The office 451 comes from the template stored under 00, not from the March return, which has
    // another text there.
    EXPECT_EQ(text::trim(dph().text("finurad")), "451");
    EXPECT_EQ(dph().date("datum"), Date::ymd(2024, 7, 2));
    EXPECT_EQ(dph().number("i1a"), Decimal(1000));
    EXPECT_EQ(dph().number("i1b"), Decimal(210));
    EXPECT_EQ(dph().number("i40b"), Decimal(21));
    // The lines grid on tab 1.
    EXPECT_EQ(r.activeTab(), 1);
    EXPECT_GT(r.grid(1)->model()->rowCount(), 40);
    // The prepared return is offered when the screen ends; No keeps it out.
    firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, "Ne", "U2");
    r.endButton()->click();
  });
  EXPECT_FALSE(s.values().logical("OpakVyber"));
  // The list files live only as long as the screen; once it has ended they are closed and erased.
  for (const auto& file : listFiles()) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  EXPECT_FALSE(s.data().isOpen("soubor"));
  EXPECT_FALSE(dph().hasChanges());
}

TEST_F(RecordsScreen, NoHeadingIsCutAndTheTextsAreReadWhole) {
  s.values().set("datod", Date::ymd(2024, 3, 1));
  s.values().set("datdo", Date::ymd(2024, 3, 31));
  compute();
  start("Ano");
  firm.dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, "Ne", kStartTitle);
  run([&](dph17f& r) {
    for (int tab = 1; tab <= 7; ++tab) {
      SCOPED_TRACE(tab);
      obr::ui::obgrid* g = r.grid(tab);
      QFont bold = g->horizontalHeader()->font();
      // Headings are measured in bold, which is usually wider than the plain font, so a caption
      // has to fit in that form too.
      bold.setBold(true);
      const QFontMetrics heading(bold);
      for (int c = 0; c < g->model()->columnCount(); ++c) {
        const QString caption = g->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GT(g->columnWidth(c), heading.horizontalAdvance(caption)) << caption.toStdString();
        // A line of the return and a document's subject as the printed lists give them.
        const int chars = caption == QStringLiteral("T   e   x   t") ? 44 : caption == QStringLiteral("Předmět") ? 30 : 0;
        EXPECT_GE(g->columnWidth(c), g->fontMetrics().averageCharWidth() * chars) << caption.toStdString();
      }
    }
    for (auto* kinds : r.findChildren<obr::ui::obcombo*>(QStringLiteral("cboDruh")))
      EXPECT_GE(kinds->sizeHint().width(), kinds->fontMetrics().averageCharWidth() * 30);
    r.endButton()->click();
  });
}

TEST_F(RecordsScreen, NoToTheOverwriteKeepsTheStoredRecordAndOpensTheScreen) {
  compute();
  start("Ano");
  firm.dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, "Ne", kStartTitle);
  // If the screen never opened, the checks in the handler would be skipped in silence; the flag
  // turns that into a failure.
  bool shown = false;
  run([&](dph17f& r) {
    shown = true;
    EXPECT_EQ(text::trim(dph().text("ucel")), "Řádné");
    EXPECT_EQ(text::trim(dph().text("finurad")), "jiný");
    // 7 is the stored amount. The computed one would be 2000, so this shows that the computation's
    // result was not copied over the record.
    EXPECT_EQ(dph().number("i1a"), Decimal(7));
    EXPECT_FALSE(dph().hasChanges());
    r.backButton()->click();  // nothing pending: nothing asked
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(s.values().logical("OpakVyber"));
  EXPECT_TRUE(s.values().logical("VyberNav"));
}

TEST_F(RecordsScreen, NoToTheFirstQuestionChoosesASavedReturnOfThePeriod) {
  compute();
  start("Ne");
  host.script("eivyddph", [&](formular& f) {
    auto& c = static_cast<eivyddph&>(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Výběr formuláře pro DPH nebo Kontrolní hlášení"));
    // March has two stored returns, and the template under 00 must not be offered.
    ASSERT_EQ(c.returnList()->count(), 2);
    EXPECT_TRUE(c.returnList()->itemText(0).startsWith(QStringLiteral("Řádné")));
    ASSERT_TRUE(c.returnList()->setValue(QStringLiteral("Opravné")));
    emit c.returnList()->activated(c.returnList()->currentIndex());
    c.okButton()->click();
  });
  run([&](dph17f& r) {
    EXPECT_EQ(text::trim(dph().text("ucel")), "Opravné");
    EXPECT_EQ(dph().number("i1a"), Decimal(9));
    // Both March returns are still visible after the choice, so the period filter stays on while
    // only the current record changes.
    EXPECT_EQ(dph().countVisible(), 2u);
    r.endButton()->click();
  });
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(RecordsScreen, CancelShowsNoScreenErasesTheListsAndEndsTheLoop) {
  compute();
  // The names are taken before the screen runs, and the files are checked to exist first, so that
  // their absence afterwards means they were erased.
  const auto files = listFiles();
  for (const auto& file : files) ASSERT_TRUE(std::filesystem::exists(file)) << file;
  start("Storno");
  // Starts as true so that the false found later can only come from the cancelled run.
  s.values().set("OpakVyber", true);
  bool shown = false;
  run([&](dph17f&) { shown = true; });
  EXPECT_FALSE(shown);
  EXPECT_FALSE(s.values().logical("OpakVyber"));
  for (const auto& file : files) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  // Still the template and the two March returns: cancelling adds no record and leaves no edit
  // behind.
  EXPECT_EQ(dph().recordCount(), 3u);
  EXPECT_FALSE(dph().hasChanges());
}

TEST_F(RecordsScreen, OnlyReverseChargeNarrowsGridPrintAndSummaryButNotTheExport) {
  compute();
  start("Ano");
  firm.dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, "Ne", kStartTitle);
  const std::filesystem::path exported = firm.dir.path() / "vstup.txt";
  run([&](dph17f& r) {
    r.showTab(2);
    EXPECT_EQ(s.values().text("qnazsest"), "Záznamní povinnost DPH - VSTUP tuzemsko");
    EXPECT_EQ(shown(r, 2, "porci"), (std::vector<Decimal>{1, 2}));
    r.kindOptions(2)->option(3)->click();
    EXPECT_EQ(shown(r, 2, "porci"), (std::vector<Decimal>{2}));
    EXPECT_EQ(r.klic(), "368");
    EXPECT_EQ(s.values().text("qdphroz"), "368");

    // The print screen opens inside the click below, so its handler must be queued before the
    // button is pressed.
    host.script("frmTiskset", [&](formular&) {
      EXPECT_EQ(s.values().text("qnazreport"), vat::kListReport);
      EXPECT_EQ(s.values().text("zpovnad"), "Záznamní povinnost DPH - VSTUP tuzemsko");
      db::Table* printed = s.data().selected();
      ASSERT_NE(printed, nullptr);
      EXPECT_EQ(printed->alias(), "soubor");
      EXPECT_EQ(printed->countVisible(), 1u);
    });
    r.tabButton(2, "cmdTisk")->click();

    host.script("eisumdph", [&](formular& f) {
      auto& p = static_cast<eisumdph&>(f);
      EXPECT_EQ(s.values().text("qtext"), "TUZEMSKO VSTUP");
      // Only row 2 is summed: 500 of base and 105 of tax, 605 together. With row 1 included the
      // base would be 1500.
      EXPECT_EQ(p.shown(2, 0), "500,00");
      EXPECT_EQ(p.shown(2, 1), "105,00");
      EXPECT_EQ(p.shown(4, 2), "605,00");
      p.backButton()->click();
    });
    r.tabButton(2, "cmdSumar")->click();

    firm.dialogs.fileAnswers = {exported.string()};
    r.tabButton(2, "cmdExport")->click();
    // The export writes both rows, as the count at the end shows, yet the grid must still be
    // narrowed when it is done.
    EXPECT_EQ(shown(r, 2, "porci"), (std::vector<Decimal>{2}));

    // The spreadsheet of the narrowed list, shown in the spreadsheet program.
    std::filesystem::path book;
    // Replaces the launch of the spreadsheet program with a function that only notes the path.
    r.setWorkbookViewer([&](Session&, const std::filesystem::path& p) { book = p; });
    r.tabButton(2, "cmdExcel")->click();
    EXPECT_EQ(book, firm.dir.path() / "dphzaz.xlsx");
    EXPECT_TRUE(std::filesystem::exists(book));
    r.endButton()->click();
  });
  std::ifstream in(exported, std::ios::binary);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) ++rows;
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(RecordsScreen, ComingBackToTheOutputTabShowsAllRowsButPrintsOnTheChosenKind) {
  compute();
  start("Ano");
  firm.dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, "Ne", kStartTitle);
  run([&](dph17f& r) {
    r.showTab(3);
    r.kindOptions(3)->option(3)->click();
    EXPECT_EQ(shown(r, 3, "porci"), (std::vector<Decimal>{12}));
    r.showTab(1);
    r.showTab(3);
    // Coming back lifts the filter from the list but leaves the option at 3. The list and the
    // chosen kind therefore disagree on purpose in the checks that follow.
    EXPECT_EQ(shown(r, 3, "porci"), (std::vector<Decimal>{11, 12}));
    EXPECT_EQ(r.kindOptions(3)->value(), 3);
    EXPECT_EQ(s.values().number("qzaklad3"), Decimal(2000));
    host.script("frmTiskset", [&](formular&) {
      // The print takes its kind from the current row of dphroz2, still 428, while its list has
      // both rows.
      EXPECT_EQ(text::trim(s.data().get("dphroz2").text("dphroz1")), "428");
      EXPECT_EQ(s.data().selected()->countVisible(), 2u);
    });
    r.tabButton(3, "cmdTisk")->click();

    // Passing through the kind list on the EU output tab narrows the list.
    r.showTab(5);
    EXPECT_EQ(shown(r, 5, "porci"), (std::vector<Decimal>{13, 14}));
    // Nothing is picked here: entering the kind list and leaving it for the grid is enough to
    // filter by its current kind, 410.
    focus(r.kindList(5));
    EXPECT_EQ(text::trim(s.data().get("dphroz2").text("dphroz1")), "410");
    focus(r.grid(5));
    EXPECT_EQ(shown(r, 5, "porci"), (std::vector<Decimal>{13}));
    EXPECT_EQ(r.klic(), "410");
    r.tabButton(5, "cmdVse")->click();
    EXPECT_EQ(shown(r, 5, "porci"), (std::vector<Decimal>{13, 14}));
    r.endButton()->click();
  });
}

TEST_F(RecordsScreen, AnOvertypedAmountChangesTheSummaryAndTheExportButNeverTheBook) {
  compute();
  start("Ano");
  firm.dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, "Ne", kStartTitle);
  const std::filesystem::path exported = firm.dir.path() / "vystup.txt";
  run([&](dph17f& r) {
    r.showTab(3);
    auto* model = r.grid(3)->model();
    int column = -1;
    // The column is found by its caption, so the test does not depend on the order of the columns;
    // -1 means it was not found.
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Základ základní")) column = c;
    ASSERT_GE(column, 0);
    // Goes through the grid's model, as an edit in the cell does, and changes the first row from
    // 2000 to 2500. The summary shows it as 2 500,00 and the export as 2500.00.
    ASSERT_TRUE(model->setData(model->index(0, column), QStringLiteral("2500"), Qt::EditRole));
    host.script("eisumdph", [&](formular& f) {
      EXPECT_EQ(static_cast<eisumdph&>(f).shown(2, 0), "2 500,00");
      static_cast<eisumdph&>(f).backButton()->click();
    });
    r.tabButton(3, "cmdSumar")->click();
    firm.dialogs.fileAnswers = {exported.string()};
    r.tabButton(3, "cmdExport")->click();
    r.endButton()->click();
  });
  std::ifstream in(exported, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("2500.00"), std::string::npos) << all;
  db::Table& odfa = firm.table("odfa");
  // Reloads the book before looking, so that the 2000 checked below is not an outdated copy in
  // memory.
  odfa.refresh();
  odfa.goTop();
  EXPECT_EQ(odfa.number("castka23"), Decimal(2000));
}

TEST_F(RecordsScreen, TheSummaryHidesTheUnusedBandAndKeepsItInTheTotals) {
  SharedValues& v = s.values();
  // Three bands of base and tax: 100 and 12, 200 and 42, 50 and 5. The totals are 350 and 59,
  // together 409, so the hidden band is still counted.
  vat::BandTotals{0, 100, 12, 200, 42, 50, 5}.publish(v);
  v.set("qsazban", 99);
  eisumdph popup(s, host, links);
  host.script("eisumdph", [&](formular& f) {
    auto& p = static_cast<eisumdph&>(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Suma DPH "));
    EXPECT_FALSE(p.secondBandShown());
    EXPECT_EQ(p.shown(4, 0), "350,00");
    EXPECT_EQ(p.shown(4, 1), "59,00");
    EXPECT_EQ(p.shown(4, 2), "409,00");
    EXPECT_EQ(p.shown(0, 0), "0,00");
    EXPECT_EQ(p.period(), QStringLiteral("Od datumu 01.03.2024   Do datumu 31.03.2024"));
    EXPECT_FALSE(p.balanceButton()->isEnabled());
    p.backButton()->click();
  });
  // The popup is opened directly, with neither computation nor records screen, so it shows only
  // the values published above.
  host.open(popup);
  EXPECT_EQ(summaryAmount(Decimal(1234567)), "1 234 567,00");
  // Negative amounts keep the sign in front and group the digits as positive ones do: -123456
  // hundredths is -1 234,56.
  EXPECT_EQ(summaryAmount(Decimal::fromUnits(-123456, 2)), "-1 234,56");
}

TEST_F(RecordsScreen, TheLoopRunsDialogComputationScreenAndFormUntilTheDialogGoesBack) {
  firm.clock.set(DateTime(Date::ymd(2024, 4, 10), 9, 0, 0));
  // Accepts the defaults. With the clock at 10 April the month before is March, the period of the
  // stored rows.
  host.script("eipddph17", [](formular& f) { static_cast<eipddph17&>(f).okButton()->click(); });
  start("Ano");
  firm.dialogs.expect(kOverwriteRecord, Icon::Critical, {"Ano", "Ne"}, "Ano", kStartTitle);
  host.script("dph17f", [this](formular& f) {
    // The return lines of the period are open under DPHZDP while it shows.
    EXPECT_TRUE(s.data().isOpen("dphzdp"));
    auto& r = static_cast<dph17f&>(f);
    r.tabButton(1, "cmdVykaz")->click();
    r.backButton()->click();
  });
  // Scripts are used in the order they are queued, so this one serves the form opened from tab 1,
  // and the next the second showing of the period dialog.
  host.script("dph16pri", [](formular& f) { static_cast<dph16pri&>(f).buttonNamed("cmdNavrat")->click(); });
  host.script("eipddph17", [this](formular& f) {
    EXPECT_FALSE(s.data().isOpen("dphzdp"));  // closed after the pass
    static_cast<eipddph17&>(f).backButton()->click();
  });
  runVatLoop(s, host, links);
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipddph17", "dph17f", "dph16pri", "eipddph17"}));
  EXPECT_EQ(host.waiting(), 0u);
  // Going back from the dialog ends the loop, and the flag must not remain set for whoever runs
  // next.
  EXPECT_FALSE(s.values().logical("VyberNav"));
  EXPECT_FALSE(s.data().isOpen("dphzdp"));
  // The return form stored the prepared March return.
  db::Table& stored = dph();
  ASSERT_TRUE(vat::findRegularReturn(stored, "03"));
  // Both values differ from what was stored before, the office text and the amount 7, so the
  // prepared return has replaced the old one on disk.
  EXPECT_EQ(text::trim(stored.diskValue("finurad").text()), "451");
  EXPECT_EQ(stored.diskValue("i1a").number(), Decimal(2000));
}

}  // namespace

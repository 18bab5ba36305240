// The preview "u2denahr" of the issued import: its 30 columns over the work
// copy, an account typed into the grid booked as typed, "Tisk" over the
// import range with the list keeping that selection, and the centre choice.
#include "exchange/screens/import_preview.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "exchange/exchange_fixture.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

namespace obr::exchange::tests {
namespace {

using obr::ui::formular;

// Runs the issued import from a written transfer file to its end, with ScriptedScreenHost playing
// the user. A test writes rows into the transfer folder, queues scripts for the screens and
// answers for the questions, and then calls open_u2nahrf5. The scripts run inside that call, so
// they must be queued before it, and what they capture by reference is checked after it returns.
// Shared values set beforehand decide how the preview opens; the centres and the account chart are
// seeded for every test.
class Preview : public TransferFixture {
 protected:
  Preview() {
    // The name is longer than the caption takes: the first test expects it cut after 30
    // characters, at "dlouhým".
    s.values().set("qfirma", std::string("Firma Obratin s.r.o. s dlouhým jménem navíc"));
    firm.add("stredi", {{{"stredisko", "S1"}, {"nazev", "Dílna"}}, {{"stredisko", "S2"}, {"nazev", "Sklad"}}});
    firm.add("rozvrh", {{{"ucet", "311.00"}}, {{"ucet", "602.00"}}});
  }
  // Finds a column by its heading so that a test does not depend on the column order. It gives -1
  // when no heading matches, so the caller checks the result before building an index from it.
  int column(obr::ui::obgridw* grid, const QString& heading) {
    QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == heading) return c;
    return -1;
  }
  obr::ui::ScriptedScreenHost host;
};

TEST_F(Preview, AnAccountTypedInTheGridIsBookedAsTyped) {
  write({header(1, "1", Date::ymd(2024, 3, 15), m(100), m(21), "K1"),
         item(1, "1", Date::ymd(2024, 3, 15), m(100), m(21))});
  host.script("u2denahr", [&](formular& f) {
    auto& p = dynamic_cast<ui::u2denahr&>(f);
    EXPECT_EQ(p.windowTitle().toStdString(), "Nahrání faktur           Firma Obratin s.r.o. s dlouhým");
    QAbstractItemModel* m = p.grid()->model();
    // A failed ASSERT leaves the lambda alone: the closing click below is skipped and the test
    // goes on after the call.
    ASSERT_EQ(m->columnCount(), 30);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Var.symbol"));
    EXPECT_EQ(m->headerData(29, Qt::Horizontal).toString(), QStringLiteral("Porcifa"));
    ASSERT_EQ(m->rowCount(), 2);
    // On the last row, in the number column.
    EXPECT_EQ(p.grid()->currentIndex().row(), 1);
    EXPECT_EQ(p.grid()->currentIndex().column(), 1);
    EXPECT_FALSE(p.centreChoice()->isVisible());
    EXPECT_EQ(s.data().selected(), &s.data().get("odfapr1"));
    const int dal = column(p.grid(), QStringLiteral("Dal"));
    ASSERT_GE(dal, 0);
    // An account the chart does not have.
    ASSERT_TRUE(m->setData(m->index(1, dal), QStringLiteral("999.99")));
    f.findChild<obr::ui::buttonkonec*>()->click();
  });
  expectQuestion(kPrintQuestion, kNo);
  expectQuestion(kPostQuestion, kYes);
  IssuedImportResult r = ui::open_u2nahrf5(s, host);
  ASSERT_TRUE(r.completed) << r.message;
  std::vector<JournalLine> j = journal();
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0].dal, "999.99");
  EXPECT_EQ(j[1].dal, "343.21");
}

TEST_F(Preview, PrintSelectsTheImportRangeAndTheListKeepsIt) {
  // The preview opens from 1 March, while the print range runs from 1 January 2019 to 15 March
  // 2024. Row 1 of 31 December 2018 falls outside both, row 2 is in the print range alone, row 4
  // in the opening list alone, and row 3 in both.
  s.values().set("qdatod", Date::ymd(2024, 3, 1));
  s.values().set("qdatumod", Date::ymd(2019, 1, 1));
  s.values().set("qdatumdo", Date::ymd(2024, 3, 15));
  write({header(1, "1", Date::ymd(2018, 12, 31), m(100), m(0), "K1"), header(2, "2", Date::ymd(2024, 2, 1), m(100), m(0), "K2"),
         header(3, "3", Date::ymd(2024, 3, 10), m(100), m(0), "K3"), header(4, "4", Date::ymd(2024, 3, 20), m(100), m(0), "K4")});
  // A count cannot give -1, so a script that did not run fails the check below.
  int printed = -1;
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnazreport"), kImportListReport);
    EXPECT_EQ(s.values().text("hdh"), kImportHeading + "1");
    ASSERT_NE(s.data().selected(), nullptr);
    printed = static_cast<int>(s.data().selected()->countVisible());
    static_cast<obr::ui::tiskset&>(f).backButton()->click();
  });
  int before = -1, after = -1;
  std::vector<long long> shown;
  host.script("u2denahr", [&](formular& f) {
    auto& p = dynamic_cast<ui::u2denahr&>(f);
    before = p.grid()->model()->rowCount();
    EXPECT_EQ(p.printButton()->toolTip(), QStringLiteral("Tisk všech vybraných záznamů"));
    p.printButton()->click();
    after = p.grid()->model()->rowCount();
    db::Table& work = s.data().get("odfapr1");
    // Both selections hold two rows, so the counts cannot tell them apart; the numbers 2 and 3
    // show that the list now follows the print range.
    for (bool ok = work.goTop(); ok; ok = work.skip(1)) shown.push_back(work.number("porci").toInt64().value_or(0));
    f.findChild<obr::ui::buttonkonec*>()->click();
  });
  expectQuestion(kPrintQuestion, kNo);
  expectQuestion(kPostQuestion, kNo);
  ui::open_u2nahrf5(s, host);
  EXPECT_EQ(before, 2);   // 10.03. and 20.03.
  EXPECT_EQ(printed, 2);  // 01.02. and 10.03.
  EXPECT_EQ(after, 2);
  EXPECT_EQ(shown, (std::vector<long long>{2, 3}));
}

TEST_F(Preview, TheCentreChoiceFollowsItsCheckBox) {
  s.values().set("qstre", std::string("S2"));
  write({header(1, "1", Date::ymd(2024, 3, 15), m(100), m(0), "K1")});
  host.script("u2denahr", [&](formular& f) {
    auto& p = dynamic_cast<ui::u2denahr&>(f);
    EXPECT_TRUE(p.centreCheck()->isChecked());
    // isVisibleTo asks whether the box would show if the preview did, so the answer does not hang
    // on the window being on screen.
    EXPECT_TRUE(p.centreChoice()->isVisibleTo(&p));
    EXPECT_EQ(p.centreChoice()->currentData().toString(), QStringLiteral("S2"));
    p.centreCheck()->setChecked(false);
    EXPECT_FALSE(p.centreChoice()->isVisibleTo(&p));
    EXPECT_EQ(s.values().text("qstre"), "");
    EXPECT_FALSE(s.values().logical("qstr"));
    p.centreCheck()->setChecked(true);
    EXPECT_TRUE(s.values().logical("qstr"));
    EXPECT_TRUE(p.centreChoice()->isVisibleTo(&p));
    p.centreChoice()->setCurrentIndex(0);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test
    // raises the signal itself.
    p.centreChoice()->activated(0);
    EXPECT_EQ(s.values().text("qstre"), "S1");
    // The list is not narrowed by the centre.
    EXPECT_EQ(p.grid()->model()->rowCount(), 1);
    f.findChild<obr::ui::buttonkonec*>()->click();
  });
  expectQuestion(kPrintQuestion, kNo);
  expectQuestion(kPostQuestion, kNo);
  ui::open_u2nahrf5(s, host);
}

}  // namespace
}  // namespace obr::exchange::tests

// The chart listing and the cash-flow view, driven offscreen.

#include "outputs/screens/chart_screens.h"

#include <gtest/gtest.h>

#include "codelists/codelist_reports.h"
#include "outputs/chart_listing.h"
#include "outputs/output_reports.h"
#include "outputs/profit_loss_firm.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::outputs::ui {
namespace {

using obr::ui::formular;

// Opens the chart listing and the cash-flow view, reads their grids through the table model and
// prints from each. The tests prepare the tables in an awkward state first, such as a filtered
// chart or a closed cash-flow table, and check that the screen copes with it and puts it back
// afterwards. Scripts queued on the host act as the user, and the print form's script looks at the
// selected table while it is the print source. The period and firm name come from the shared
// values set in the constructor.
class ChartScreens : public ::testing::Test {
 protected:
  ChartScreens() {
    SharedValues& v = s.values();
    v.set("QPRU2", 3);
    v.set("qpuloha", std::string("U2"));
    v.set("qmutace", std::string("C"));
    // The trailing blanks imitate a padded field; the window titles expected below have a single
    // space after the name, so the screens must trim it.
    v.set("qfirma", std::string("Alfa s.r.o.   "));
    v.set("qqrok", std::string("2025"));
    v.set("datod", Date::ymd(2025, 1, 1));
    v.set("datdo", Date::ymd(2025, 12, 31));
  }
  static std::vector<QString> column(obr::ui::obgrid* g, int c) {
    auto& model = g->tableModel();
    // The loop is bounded by rowCount, so the model is made to count the whole table first.
    model.countAll();
    std::vector<QString> out;
    for (int r = 0; r < model.rowCount(); ++r) out.push_back(model.data(model.index(r, c)).toString().trimmed());
    return out;
  }

  test::ProfitLossFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(ChartScreens, TheListingShowsEveryAccountAndPrintsTheWholeChart) {
  firm.account("601000", "V", "Tržby", Decimal(), "D");
  firm.account("211000", "A", "Pokladna", Decimal(2500), "R");
  firm.account("513000", "N", "Reprezentace", Decimal(), "V");
  db::Table& chart = firm.table("rozvrh");
  // Narrowed as a turnovers run over one class leaves it.
  chart.setFilter([f = chart.field("ucet")](const db::Row& r) { return r.text(f).starts_with("6"); });
  chart.goTop();
  // Leftover text that the listing must replace with 30 blanks when it opens.
  s.values().set("Qretez", std::string("něco"));
  std::size_t printedRows = 0;
  host.script("eirozvrh", [&](formular& f) {
    auto& l = dynamic_cast<eirozvrh&>(f);
    EXPECT_EQ(l.windowTitle(), QStringLiteral("Prohlížení rozvrhu  -  Alfa s.r.o. 2025"));
    EXPECT_EQ(l.yearLabel()->text(), QStringLiteral("0")) << "an empty journal";
    auto& model = l.grid()->tableModel();
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Daňový"));
    // The accounts were added as 601000, 211000, 513000, so this also checks that the listing is
    // in account order.
    EXPECT_EQ(column(l.grid(), 0), (std::vector<QString>{"211000", "513000", "601000"}));
    // Of the three kinds R, V and D, this column shows the D alone and leaves the other two blank.
    EXPECT_EQ(column(l.grid(), 3), (std::vector<QString>{"", "", "D"}));
    EXPECT_EQ(s.values().text("Qretez"), std::string(30, ' '));
    // Queued from inside the running listing, which is early enough because the print button is
    // clicked further down.
    host.script("frmMntskset", [&](formular& d) {
      EXPECT_EQ(s.data().selected()->alias(), "rozvrh");
      printedRows = s.data().get("rozvrh").countVisible();
      d.release();
    });
    l.buttonNamed("cmdTisk")->click();
    EXPECT_TRUE(text::equalNoCase(s.values().text("Qnazreport"), codelists::kChartReport));
    l.buttonNamed("cmdKonec")->click();
  });
  open_eiuer(s, host);
  EXPECT_EQ(printedRows, 3u);
  EXPECT_EQ(chart.countVisible(), 1u) << "the chart's filter is given back";

  firm.posting(Decimal(10), "513000", "211000", Date::ymd(2025, 2, 3));
  // With a posting in the journal, and the journal standing on it, the label shows that posting's
  // year instead of 0.
  firm.table("denik").goTop();
  host.script("eirozvrh", [&](formular& f) {
    EXPECT_EQ(dynamic_cast<eirozvrh&>(f).yearLabel()->text(), QStringLiteral("2025"));
    f.release();
  });
  open_eiuer(s, host);
}

TEST_F(ChartScreens, TheCashFlowViewOpensAndClosesItsTable) {
  firm.add("u2casfw", {{{"oznac", "A.1."}, {"text", "Výsledek hospodaření"}, {"sledo", Decimal(125)}}});
  // Adding the row opened the table; closing it here makes the view open it itself, which is
  // checked while the view is up.
  s.data().close("u2casfw");
  try {
    // The report registry is shared by the whole test program and refuses a second registration by
    // throwing, so the test has to work whether or not it is the first to register.
    addOutputReports(report::programReports());
  } catch (const std::invalid_argument&) {
    // registered by an earlier test
  }
  bool printed = false;
  host.script("eicash", [&](formular& f) {
    auto& c = dynamic_cast<eicash&>(f);
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Cash flow -  Alfa s.r.o. 2025"));
    EXPECT_EQ(c.periodLabel()->text(), QStringLiteral("Období od: 01.01.2025  do: 31.12.2025"));
    auto& model = c.grid()->tableModel();
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Označ"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Položka výkazu"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("V tisících Kč"));
    EXPECT_EQ(column(c.grid(), 1), (std::vector<QString>{"Výsledek hospodaření"}));
    EXPECT_TRUE(s.data().isOpen("u2casfw"));
    host.script("frmMntskset", [&](formular& d) {
      printed = true;
      EXPECT_EQ(s.data().selected()->alias(), "u2casfw");
      d.release();
    });
    c.buttonNamed("cmdTisk")->click();
    EXPECT_EQ(s.values().text("Qnazreport"), kCashFlowReport);
    EXPECT_TRUE(report::programReports().contains(kCashFlowReport));
    c.buttonNamed("cmdKonec")->click();
  });
  open_eicash(s, host);
  EXPECT_TRUE(printed);
  EXPECT_FALSE(s.data().isOpen("u2casfw")) << "closed with the view";
}

}  // namespace
}  // namespace obr::outputs::ui

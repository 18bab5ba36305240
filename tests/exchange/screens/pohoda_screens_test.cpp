// The POHODA tools opened by name: their work tables reviewed in the edit
// grid (a change made there goes into the pack), the account pairs printed
// as u2tpredk through the print dialog.
#include "exchange/screens/pohoda_screens.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "../pohoda_reader.h"
#include "exchange/pohoda_reports.h"
#include "runtime/screens/edit_grid.h"
#include "runtime/screens/tiskset.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::exchange;
using namespace obr::exchange::tests;
using obr::ui::formular;

namespace {

// Opens the POHODA tools by name on a firm folder of their own and lets scripts act as the user in
// each screen. A tool shows its work tables one after another in an edit grid and then writes a
// pack or goes on to the print dialog. Scripts for the same screen name are queued one per opening
// and must be in place before the tool is called.
class PohodaScreens : public ::testing::Test {
 protected:
  PohodaScreens() {
    // The fixture is built anew for each test while the report list belongs to the program, so the
    // reports are added when they are not there yet.
    if (!report::programReports().contains(kPairListReport)) addPohodaReports(report::programReports());
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  }
  test::FirmFolder firm;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(PohodaScreens, TheAddressPackIsWrittenFromTheTablesAsTheReviewLeavesThem) {
  {
    // The inner scope ends the workspace, and with it the exclusive hold on ADRETE, before the
    // tool runs.
    db::Workspace ws;
    ws.open(data::tableFile(*data::Catalogue::instance().find("ADRETE"), firm.dir.path()), "a", {.exclusive = true}).zap();
  }
  firm.add("adresys", {{{"firma", "Alfa"}, {"obec", "Brno"}}});
  std::vector<std::string> shown;
  // The script runs after this loop has ended, so i is captured by value: 0 for the first grid, 1
  // for the second.
  for (int i = 0; i < 2; ++i)
    host.script("obbrowse", [&, i](formular& f) {
      auto& g = static_cast<obr::ui::obbrowse&>(f);
      shown.push_back(g.grid()->table().alias());
      if (i == 1) {  // the town emptied in adresya's review
        obr::ui::TableModel& m = g.grid()->tableModel();
        m.countAll();
        const int column = g.grid()->table().field("obec");
        EXPECT_TRUE(m.setData(m.index(0, column), QString()));
      }
      g.closeButton()->click();
    });
  EXPECT_EQ(exchange::ui::open_u2expohodaz(firm.s, host), QDialog::Accepted);
  EXPECT_EQ(shown, (std::vector<std::string>{"ADRESYb", "adresya"}));
  // The second town is the one emptied in the grid: the pack carries an empty element and not
  // "Brno".
  EXPECT_EQ(texts(readPack(firm.dir / "ADRETE.xml"), "typ:city"), (std::vector<std::string>{"..", ""}));
}

TEST_F(PohodaScreens, TheAccountPairsArePrintedAsU2tpredk) {
  firm.add("denik", {{{"md", "311.10"}, {"dal", "602.10"}, {"druhdok", "F1"}}});
  for (int i = 0; i < 2; ++i)
    host.script("obbrowse", [](formular& f) { static_cast<obr::ui::obbrowse&>(f).closeButton()->click(); });
  const std::string pdf = "predkont.pdf";
  host.script("frmTiskset", [&](formular& f) {
    EXPECT_EQ(firm.s.values().text("qnazreport"), "u2tpredk");
    ASSERT_NE(firm.s.data().selected(), nullptr);
    EXPECT_EQ(firm.s.data().selected()->alias(), "predkont");
    auto& d = static_cast<obr::ui::tiskset&>(f);
    firm.s.values().set("QPDFPATH", firm.dir.path().string());
    d.toPdf()->setChecked(true);
    d.pdfName()->setText(QString::fromStdString(pdf));
    d.printButton()->click();
  });
  EXPECT_EQ(exchange::ui::open_u2expohodapr(firm.s, host), QDialog::Accepted);
  // None waiting means that both grids and the print dialog were opened.
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_GT(std::filesystem::file_size(firm.dir / pdf), 0u);
  EXPECT_FALSE(firm.s.data().isOpen("predkont"));
}

}  // namespace

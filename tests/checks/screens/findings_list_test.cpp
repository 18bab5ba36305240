#include "checks/screens/findings_list.h"

#include <gtest/gtest.h>

#include "check_screen_fixture.h"
#include "data/tables.h"
#include "checks/check_reports.h"
#include "invoices/received/screens/correction_form.h"
#include "invoices/received/screens/invoice_register.h"

namespace obr::checks::ui {
namespace {

class FindingsList : public test::CheckScreens {
 protected:
  FindingsList() {
    // The correction form's tables, the rates among them from the installation.
    for (const char* root : {"ADRETE", "KURZ"})
      data::createTable(*data::Catalogue::instance().find(root), firm.dir.path(), &firm.clock);
    for (const char* alias : {"dphroz2", "kurz", "adresys"}) firm.table(alias);
    links.add(invoices::received::ui::screen::kCorrection, invoices::received::ui::open_au2fapo);
    firm.add("odfa", {{{"vazkli", "V1"}, {"porci", 4}, {"datum", day(5)}, {"castka", dec("10")},
                       {"castka23", dec("100")}, {"zpupla", "U"}, {"predmet", "Služby"}}});
    firm.add("dofa", {{{"vazkli", "EU1"}, {"porci", 9}, {"blok", "U"}, {"datum", day(6)}, {"datvy", day(6)},
                       {"castka23", dec("300")}, {"zpupla", "U"}}});
    firm.add("denik", {{{"vazkli", "V1"}, {"datum", day(5)}, {"md", "311.00"}, {"dal", "602"}, {"castka", dec("110")}}});
  }
  // The dialog of a run, left with the period of March (and the block typed).
  void dialog(const char* name, const char* block = "") {
    host.script(name, [this, block](obr::ui::formular& f) {
      firm.s.values().set("datod", day(1));
      firm.s.values().set("datdo", day(31));
      firm.s.values().set("Qblok", std::string(block));
      f.release();
    });
  }
  obr::ui::ScreenLinks links;
};

TEST_F(FindingsList, RunsMarksAndDoubleClicks) {
  host.script("u2kon321", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<u2kon321&>(f);
    db::Table& t = firm.s.data().get("u2txtch");
    dialog("u2ucdau1");
    click(screen.command("cmdVystup"));
    EXPECT_EQ(firm.s.values().text("Qucet"), "343.20");
    EXPECT_EQ(screen.field("txtDatod")->text().toStdString(), "01.03.2024");
    // The issued invoice has a base without VAT: marked on its posting row.
    EXPECT_EQ(column(t, "dndruhdok"), (std::vector<std::string>{"XX"}));
    dialog("u2ucdau2", "U");
    click(screen.command("cmdVstup"));
    EXPECT_EQ(firm.s.values().text("Qucet"), "321");
    EXPECT_EQ(column(t, "dnvazkli"), (std::vector<std::string>{"V1", "EU1"}));
    // A second run without "Pack" lists its documents again.
    dialog("u2ucdau1");
    click(screen.command("cmdVystup"));
    click(screen.command("cmdVse"));
    EXPECT_EQ(column(t, "dndruhdok"), (std::vector<std::string>{"FO", "XX", "XX", "FO", "XX"}));
    click(screen.command("cmdRozdil"));
    EXPECT_EQ(screen.grid()->model()->rowCount(), 3);

    // "Popis " on a received invoice's finding finds no issued invoice.
    t.goTop();
    t.skip(1);
    ASSERT_EQ(text::trim(t.text("dnvazkli")), "EU1");
    firm.dialogs.expect(kIssuedNotFound, Icon::Information, {kOk}, kOk);
    screen.doubleClicked(2);
    // "Částka FD" opens the correction, which refuses an EU invoice.
    t.goTop();
    t.skip(1);
    firm.dialogs.expect(invoices::received::ui::kNoEuCorrection, Icon::Information, {kOk}, kOk);
    host.script("au2fapo", [](obr::ui::formular&) { ADD_FAILURE() << "an EU invoice was offered for correction"; });
    screen.doubleClicked(5);
    EXPECT_FALSE(firm.s.values().logical("QPRIDEJ"));
    EXPECT_EQ(firm.s.values().text("Qdruhdokl"), "FD");
    EXPECT_FALSE(firm.s.data().get("dofa").filter());
    EXPECT_EQ(firm.s.data().selected(), &t);

    click(screen.command("cmdPack"));
    EXPECT_EQ(screen.grid()->model()->rowCount(), 0);
    EXPECT_GT(t.recordCount(), 0u);  // hidden, not removed
    click(screen.command("cmdKonec"));
  });
  EXPECT_EQ(open_u2kon321(firm.s, host, links), QDialog::Rejected);
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
}  // namespace obr::checks::ui

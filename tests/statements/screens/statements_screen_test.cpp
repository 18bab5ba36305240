// The statements screen, its journal lines and the unassigned-account
// popup, driven from the outputs menu as a user drives them.

#include "statements/screens/statements_screen.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

#include "data/open.h"
#include "outputs/screens/output_menu.h"
#include "shell/screens/menu_links.h"
#include "statements/fill_firm.h"
#include "statements/screens/statement_files.h"

using namespace obr;
using namespace obr::statements;
using namespace obr::statements::ui;
using obr::ui::formular;

namespace {

class StatementsScreen : public ::testing::Test, public test::StatementFirm {
 protected:
  StatementsScreen() {
    data::u2open(s);
    SharedValues& v = s.values();
    v.set("qfirma", std::string("Alfa a syn, obchodní společnost"));
    v.set("qqrok", std::string("2024"));
    v.set("qsirkaoknav", 900);
    v.set("qvyskaoknav", 700);
    main.resize(640, 480);
    host.setBase(&main);
    host.script("vybcestb", [](formular& f) { static_cast<vybcestb&>(f).okButton()->click(); });
  }
  // The outputs menu's statements button, with `drive` run in the screen.
  void run(std::function<void(E17VYKAZ&)> drive) {
    host.script("e17menu", [](formular& form) {
      auto& m = dynamic_cast<outputs::ui::e17menu&>(form);
      ASSERT_TRUE(m.command("cmdZaverka")->isEnabled());
      m.command("cmdZaverka")->click();
      m.command("cmdKonec")->click();
    });
    host.script(kStatementsScreen, [&](formular& form) { drive(static_cast<E17VYKAZ&>(form)); });
    outputs::ui::open_e17menu(s, host, shell::ui::programMenuLinks());
  }
  static void type(obr::ui::obgrid* g, std::int64_t recno, int column, const QString& value) {
    const int row = g->tableModel().rowOf(recno);
    ASSERT_GE(row, 0);
    g->setCurrentIndex(g->model()->index(row, column));
    ASSERT_TRUE(g->model()->setData(g->model()->index(row, column), value));
  }
  static void moveTo(obr::ui::obgrid* g, std::int64_t recno, int column) {
    g->setCurrentIndex(g->model()->index(g->tableModel().rowOf(recno), column));
  }
  static Decimal at(Session& s, const char* alias, std::int64_t recno, const char* field) {
    db::Table& t = s.data().get(alias);
    EXPECT_TRUE(t.go(recno));
    return t.number(field);
  }
  static QColor colour(QWidget* w) { return w->property("background").value<QColor>(); }

  QWidget main;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(StatementsScreen, OpensFromTheOutputsMenuEditsAndLeavesEverythingAsItWas) {
  setLine(firm / "VYKAZ.ROZ", "001", "kdatu", db::Value(Date()));
  bool ran = false;
  run([&](E17VYKAZ& f) {
    ran = true;
    Session& ss = f.session();
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Výkazy nezkrácené = Alfa a syn, obchodní  2024"));
    EXPECT_EQ(main.size(), QSize(900, 700));
    // Without kdatu the accounting period's last day, as the firm's opening published it.
    EXPECT_FALSE(ss.values().date("QUCOBDDO").isEmpty());
    EXPECT_EQ(ss.values().date("qdatum"), ss.values().date("QUCOBDDO"));
    EXPECT_EQ(f.pages()->tabText(0), QStringLiteral("ROZVAHA - aktiva"));
    EXPECT_EQ(f.pages()->tabText(2), QStringLiteral("Výkaz zisku a ztráty"));
    obr::ui::obgrid* assets = f.grid(Page::Assets);
    EXPECT_EQ(assets->model()->rowCount(), 77);
    EXPECT_EQ(assets->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Brutto (běžné)"));
    // Sum line 001 coloured in its amounts, its lists white; line 005 white.
    EXPECT_EQ(assets->model()->data(assets->model()->index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(255, 196, 196));
    EXPECT_EQ(assets->model()->data(assets->model()->index(0, 7), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(assets->model()->data(assets->model()->index(4, 3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(colour(f.comparison(0)), QColor(192, 192, 192));

    // Typing 120 into the gross of 005 with correction −20.
    db::Table& sheet = ss.data().get(kBalanceSheetAlias);
    sheet.go(5);
    sheet.set("korekce", db::Value(Decimal(-20)));
    sheet.set("ckorekce", db::Value(Decimal(-20000)));
    type(assets, 5, 3, QStringLiteral("120"));
    moveTo(assets, 5, 4);
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "cbrutto"), Decimal(120000));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "cnetto"), Decimal(100000));
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 1, "netto"), Decimal(100));
    EXPECT_EQ(colour(f.comparison(0)), QColor(244, 100, 115));  // 99 moved, 55 did not
    EXPECT_EQ(colour(f.comparison(2)), QColor(192, 192, 192));

    // Passing through a filled cell keeps its crowns.
    sheet.go(7);
    sheet.set("cbrutto", db::Value(Decimal(12345)));
    sheet.set("brutto", db::Value(Decimal(12)));
    moveTo(assets, 7, 3);
    moveTo(assets, 7, 4);
    EXPECT_EQ(at(ss, kBalanceSheetAlias, 7, "cbrutto"), Decimal(12345));
    EXPECT_EQ(ss.values().number("qpamrakt"), Decimal(7));

    // Another page and back: the assets page opens on the line it remembered.
    f.pages()->setCurrentIndex(2);
    f.pages()->setCurrentIndex(0);
    EXPECT_EQ(assets->tableModel().recnoAt(assets->currentIndex().row()), 7);
    f.returnButton()->click();
  });
  ASSERT_TRUE(ran);
  EXPECT_EQ(main.size(), QSize(640, 480));
  EXPECT_FALSE(s.data().isOpen(kUnassignedAlias));
  EXPECT_FALSE(s.data().isOpen(kBalanceSheetAlias));
  EXPECT_TRUE(s.data().isOpen("rozvrh"));
  for (const std::string& name : files(firm)) EXPECT_EQ(name.find("QPRASO"), std::string::npos) << name;
  EXPECT_EQ(column(firm / "VROZ.dbf", "cbrutto")[4], "120000");
  EXPECT_EQ(column(firm / "VROZ.dbf", "cbrutto")[6], "12345");

  // A later opening: the page opens on its remembered line again.
  run([&](E17VYKAZ& f) {
    obr::ui::obgrid* assets = f.grid(Page::Assets);
    EXPECT_EQ(assets->tableModel().recnoAt(assets->currentIndex().row()), 7);
    f.returnButton()->click();
  });
}

TEST_F(StatementsScreen, JournalLinesAndThePopup) {
  s.data().close("rozvrh");
  s.data().close("denik");
  addAccounts(firm, {{"501100", "N", 10}, {"311000", "A", 0}});
  addPostings(firm, {{Date::ymd(2024, 8, 1), "501100", "311000", 100}, {Date::ymd(2024, 8, 2), "311000", "311000", 7}});
  data::u2open(s);
  host.script(kJournalLinesScreen, [](formular& form) {
    auto& j = static_cast<EIVYKADE&>(form);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Zápisy v deníku "));
    EXPECT_EQ(j.grid()->model()->rowCount(), 1);
    EXPECT_EQ(j.session().values().number("qmd"), Decimal(100));
    j.endButton()->click();
  });
  run([&](E17VYKAZ& f) {
    Session& ss = f.session();
    db::Table& sheet = ss.data().get(kBalanceSheetAlias);
    sheet.go(5);
    sheet.set("tbrutto", db::Value(std::string("501;")));
    sheet.set("brutto", db::Value(Decimal(100)));
    sheet.set("cbrutto", db::Value(Decimal(100000)));
    sheet.set("brutto2", db::Value(Decimal(7)));
    obr::ui::obgrid* assets = f.grid(Page::Assets);
    assets->refresh();
    moveTo(assets, 5, 3);
    EXPECT_TRUE(f.showJournalLines(Page::Assets, 3));
    EXPECT_EQ(ss.values().number("qpamrakt"), Decimal(5));
    moveTo(assets, 5, 4);  // leaves the gross cell: remembered for the popup

    db::Table& list = ss.data().get(kUnassignedAlias);
    list.appendBlank();
    list.set("uctyn", db::Value(std::string("M378000")));
    list.set("pocetn", db::Value(*Decimal::parse("1499.99")));
    for (const char* button : {"cancel", "ok", "original"}) {
      host.script(kUnassignedPopup, [button](formular& form) {
        auto& p = static_cast<einackam&>(form);
        EXPECT_EQ(p.pos(), QPoint(0, 0));
        EXPECT_EQ(p.accountField()->text(), QStringLiteral("M378000"));
        if (std::string(button) == "cancel") {
          EXPECT_EQ(p.sumField()->text(), QStringLiteral("101"));
          p.cancelButton()->click();
        } else if (std::string(button) == "ok") {
          p.okButton()->click();
        } else {
          p.originalButton()->click();
        }
      });
      f.addUnassigned();
      const std::string b = button;
      const Decimal brutto = b == "cancel" ? Decimal(100) : b == "ok" ? Decimal(101) : Decimal(7);
      EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "brutto"), brutto) << b;
      if (b != "cancel") EXPECT_EQ(at(ss, kBalanceSheetAlias, 5, "cbrutto"), brutto * Decimal(1000)) << b;
      if (b == "ok") EXPECT_EQ(at(ss, kBalanceSheetAlias, 4, "brutto"), Decimal(101));
      ss.data().get(kUnassignedAlias).goTop();
    }
    f.returnButton()->click();
  });
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace

// The tax and accounting cards driven as a user would, from the register:
// the grid over the card's rows, the row editors, the price-increase and
// retirement dialogs, the printed cards and what a viewer may not do.

#include "assets/screens/plan_cards.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/asset_firm.h"
#include "assets/card_reports.h"
#include "assets/screens/asset_register.h"
#include "runtime/dialogs.h"
#include "runtime/report.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::assets;
using namespace obr::assets::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

// The constructor builds the plans, card() plays the register and card screens, and the tests read
// the written rows back through firm.stored(). host.script only queues a script, which runs when
// its screen opens, so it has to be registered before the click that opens that screen.
class PlanCards : public ::testing::Test {
 protected:
  // Asset 1 costs 60000 and gets both plans: tax rows of 12000, 24000 and 24000 (20 %, then 40 %
  // twice) and 48 accounting rows of 1250. Asset 2 gets tax rows only and shows whether commands
  // on asset 1 leave it alone. The builders work on the current card, hence atCard before them.
  PlanCards() {
    firm.rate(1, "R", 20, 40, "Skupina 1 rovnoměrně");
    // The rate that applies after a price increase. It goes to the group just added, so it has to
    // be set before the next firm.rate call.
    db::Table& rates = firm.table("zpodpis");
    rates.set("sazba2", *Decimal::parse("33.3"));
    EXPECT_TRUE(rates.commit().ok);
    firm.rate(9, "U", 4, 0, "Účetní 4 roky");
    firm.card({1, "A", 60000, Date::ymd(2024, 3, 15), 1, 9, "R"});
    firm.card({2, "B", 5000, Date::ymd(2024, 3, 15), 1, 9, "R"});
    firm.atCard(2);
    u2odpisd(s);
    firm.atCard(1);
    u2odpisd(s);
    u2odpisu(s);
  }
  // Types as a user would: setText clears Qt's modified flag and sends no editingFinished, so the
  // flag is set after the text and the signal sent by hand.
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  // The register on asset 1, its card opened by the register's command.
  void card(PlanKind kind, const std::function<void(PlanCard&)>& drive) {
    // The scripts nest: this one runs inside open_u2him below and queues the card's script before
    // the click that opens the card. Capturing by reference works because all of it ends before
    // card() returns.
    host.script("U2HIM", [&](formular& f) {
      auto& reg = static_cast<u2him&>(f);
      ASSERT_TRUE(firm.atCard(1));
      host.script(kind == PlanKind::Tax ? "U2HIMKAR" : "U2HIMKARU",
                  [&](formular& c) { drive(static_cast<PlanCard&>(c)); });
      reg.command(kind == PlanKind::Tax ? "Command2" : "Command3")->click();
      // Closed: the register's plan rows are whole again.
      EXPECT_TRUE(!firm.plans().keyRange().low);
      reg.command("Buttonkonec1")->click();
    });
    open_u2him(s, host);
    // No script may be left unplayed and no screen left open, so a drive has to close the card
    // itself.
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_TRUE(host.leftOpen.empty());
  }
  // Commands act on the current row, so a test selects before it clicks. Pending events are run so
  // that the row change has taken effect by then.
  void select(PlanCard& c, int row) {
    c.grid()->setCurrentIndex(c.grid()->model()->index(row, 1));
    QApplication::processEvents();
  }

  // Has to stay before s, which is bound to firm.s: members are initialised in the order of
  // declaration.
  test::AssetFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(PlanCards, TheTaxCardShowsItsRowsAndAddsACopyAYearOn) {
  card(PlanKind::Tax, [&](PlanCard& c) {
    EXPECT_EQ(c.grid()->model()->rowCount(), 3);
    EXPECT_EQ(c.field("invci")->text().trimmed(), "A");
    EXPECT_EQ(s.values().text("qodpsazu").substr(0, 9), "Skupina 1");
    EXPECT_TRUE(c.increasedCheck()->isHidden());
    // Built already.
    firm.dialogs.expect(kPlanExists, Icon::Information, {kOk}, kOk);
    c.command("Command1")->click();
    select(c, 1);
    host.script("U2HIMKA2", [&](formular& f) {
      auto& e = static_cast<PlanRowEditor&>(f);
      // The copy of the row of 31.12.2025 is dated a year later but keeps that row's residual:
      // 60000 - 12000 - 24000 = 24000.
      EXPECT_EQ(e.field("datodpisu")->text(), "31.12.2026");
      EXPECT_EQ(e.field("zustcena")->text().remove(' '), "24000,00");
      e.saveGroup()->storno()->click();
    });
    c.command("Buttonappend1")->click();
    EXPECT_EQ(c.grid()->model()->rowCount(), 3);
    select(c, 1);
    host.script("U2HIMKA2", [&](formular& f) {
      auto& e = static_cast<PlanRowEditor&>(f);
      enter(e.field("rocodpis"), "100");
      e.saveGroup()->ulozit()->click();
    });
    c.command("Buttonappend1")->click();
    EXPECT_EQ(c.grid()->model()->rowCount(), 4);
    c.command("Buttonnavrat1")->click();
  });
  // An ASSERT, since the fourth row is indexed below. The copy stands beside the plan's own row of
  // 2026 and does not replace it.
  ASSERT_EQ(firm.stored(1, "D").size(), 4u);
  EXPECT_EQ(firm.stored(1, "D")[3].datum, Date::ymd(2026, 12, 31));
  EXPECT_EQ(firm.stored(1, "D")[3].rocodpis, Decimal(100));
  EXPECT_TRUE(s.values().logical("QSAVE"));
}

// Runs the dialog twice on the row of 2025: the first pass cancels, the second enters 15000. The
// yearly amounts at the end hold one increase, so the cancelled pass left no trace.
TEST_F(PlanCards, TheIncreaseThroughItsDialog) {
  card(PlanKind::Tax, [&](PlanCard& c) {
    select(c, 1);
    for (const char* amount : {"", "15000"}) {
      firm.dialogs.expect(kIncreaseQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
      host.script("U2DZVYSC", [&](formular& f) {
        auto& d = static_cast<u2dzvysc&>(f);
        EXPECT_EQ(d.windowTitle(), "Vložení ceny navýšení  -  Pokusná firma s.r.o.    2024");
        EXPECT_EQ(d.date()->text(), "31.12.2025");
        if (*amount == 0) {
          d.cancelButton()->click();
          return;
        }
        enter(d.amount(), QString::fromLatin1(amount));
        d.okButton()->click();
      });
      c.command("Command3")->click();
    }
    c.command("Buttonnavrat1")->click();
  });
  std::vector<Decimal> yearly;
  for (const test::PlanRow& r : firm.stored(1, "D")) yearly.push_back(r.rocodpis);
  // The price becomes 60000 + 15000 = 75000, and 33.3 % of it is 24975, charged from the selected
  // row on. The first year keeps its 12000, and an added fourth row takes the rest: 75000 - 12000
  // - 2 * 24975 = 13050.
  EXPECT_EQ(yearly, (std::vector<Decimal>{Decimal(12000), Decimal(24975), Decimal(24975), Decimal(13050)}));
}

TEST_F(PlanCards, TheAccountingCardEditsItsOwnResidualAndDeletesAtOnce) {
  // Puts the rows of 2024 before the current period, which is the case the deletion below relies
  // on.
  firm.period(Date::ymd(2026, 1, 1), Date::ymd(2026, 12, 31));
  card(PlanKind::Accounting, [&](PlanCard& c) {
    EXPECT_EQ(c.grid()->model()->rowCount(), 48);
    EXPECT_FALSE(c.increasedCheck()->isHidden());
    select(c, 0);
    // Correcting a row opens U2HIMKA2 even from the accounting card; appending one there opens
    // U2HIMKA2U.
    host.script("U2HIMKA2", [&](formular& f) {
      auto& e = static_cast<PlanRowEditor&>(f);
      EXPECT_EQ(e.field("zustcenau")->text().remove(' '), "58750,00");
      EXPECT_EQ(e.field("zustcena"), nullptr);
      enter(e.field("zustcenau"), "58700");
      e.saveGroup()->ulozit()->click();
    });
    c.command("Buttonedit1")->click();
    select(c, 1);
    c.command("Buttonzrus1")->click();  // a row of 2024: no question
    EXPECT_EQ(c.grid()->model()->rowCount(), 47);
    // A new row in the accounting editor: "Návrat" asks, no drops it.
    host.script("U2HIMKA2U", [&](formular& f) {
      auto& e = static_cast<PlanRowEditor&>(f);
      EXPECT_EQ(e.windowTitle(), "Odpisy účetní");
      firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {kYes, kNo}, kNo);
      e.backButton()->click();
    });
    c.command("Buttonappend1")->click();
    EXPECT_EQ(c.grid()->model()->rowCount(), 47);
    // "Zrušit" there deletes the new row before the same question.
    host.script("U2HIMKA2U", [&](formular& f) {
      auto& e = static_cast<PlanRowEditor&>(f);
      enter(e.field("mesodpis"), "5");
      firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {kYes, kNo}, kYes);
      // The row is gone by the time the question comes, so even a yes saves nothing and the count
      // stays at 47.
      e.deleteButton()->click();
    });
    c.command("Buttonappend1")->click();
    EXPECT_EQ(c.grid()->model()->rowCount(), 47);
    c.command("Buttonnavrat1")->click();
  });
  const std::vector<test::PlanRow> rows = firm.stored(1, "U");
  EXPECT_EQ(rows.size(), 47u);
  EXPECT_EQ(rows[0].zustcenau, Decimal(58700));
  // The plan starts in April 2024, the month after the purchase. May was deleted, so June now
  // follows April.
  EXPECT_EQ(rows[1].datum, Date::ymd(2024, 6, 1));
}

TEST_F(PlanCards, RetirementFromTheCardKeepsTheAccountingRows) {
  card(PlanKind::Tax, [&](PlanCard& c) {
    host.script("U2DVYRAZ", [&](formular& f) {
      auto& d = static_cast<u2dvyraz&>(f);
      EXPECT_EQ(d.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.    2024");
      // Queued before the date is entered, because the refusal comes on editingFinished and not on
      // OK. 1.1.2024 lies before the purchase of 15.3.2024, and the refused date is emptied.
      firm.dialogs.expect(kRetirementTooEarly, Icon::Critical, {kOk}, kOk, kRetirementTitle);
      enter(d.date(), "01.01.2024");
      EXPECT_EQ(d.date()->text().trimmed(), "");
      enter(d.date(), "31.12.2025");
      enter(d.reason(), "prodej");
      d.okButton()->click();
    });
    c.command("Command5")->click();
    // The retirement date itself counts: the row of 31.12.2025 goes together with that of 2026,
    // and only 2024 stays.
    EXPECT_EQ(c.grid()->model()->rowCount(), 1);
    EXPECT_EQ(c.field("zpvyraz")->text().trimmed(), "prodej");
    c.command("Buttonnavrat1")->click();
  });
  EXPECT_EQ(firm.stored(1, "D").size(), 1u);
  EXPECT_EQ(firm.stored(1, "U").size(), 48u);
  EXPECT_EQ(firm.stored(2, "D").size(), 3u);
}

// The register's "Vyřadit" takes the plan rows of both kinds from the date on.
TEST_F(PlanCards, RetirementFromTheRegisterTakesBothPlans) {
  host.script("U2HIM", [&](formular& f) {
    auto& reg = static_cast<u2him&>(f);
    ASSERT_TRUE(firm.atCard(1));
    host.script("U2DVYRAZ", [&](formular& d) {
      auto& dialog = static_cast<u2dvyraz&>(d);
      // One day after the second tax row, so two tax rows stay here, where the test above keeps
      // one. The accounting plan keeps 9 + 12 months.
      enter(dialog.date(), "01.01.2026");
      dialog.okButton()->click();
    });
    reg.command("Command5")->click();
    reg.command("Buttonkonec1")->click();
  });
  open_u2him(s, host);
  EXPECT_EQ(firm.stored(1, "D").size(), 2u);
  EXPECT_EQ(firm.stored(1, "U").size(), 21u);  // April 2024 to December 2025
}

TEST_F(PlanCards, BothCardsArePrintedAsPdf) {
  // The registry is shared by the whole program, so the reports are added only when they are not
  // there yet.
  if (!report::programReports().contains(kTaxCardReport)) addAssetReports(report::programReports());
  const fs::path pdfDir = firm.dir.path() / "pdf";
  fs::create_directories(pdfDir);
  s.values().set("QPDFPATH", pdfDir.string());
  // What each kind hands to the print dialog: rows is the number of visible rows in the card
  // cursor, qdan is 1 for tax and 2 for accounting.
  struct Case {
    PlanKind kind;
    const char* file;
    std::size_t rows;
    int qdan;
  };
  for (const Case& k : {Case{PlanKind::Tax, "dan.pdf", 3, 1}, Case{PlanKind::Accounting, "ucet.pdf", 48, 2}}) {
    card(k.kind, [&](PlanCard& c) {
      host.script("frmTiskset", [&](formular& f) {
        auto& d = static_cast<obr::ui::tiskset&>(f);
        EXPECT_EQ(s.data().selected()->alias(), kCardCursor);
        EXPECT_EQ(s.data().selected()->countVisible(), k.rows);
        EXPECT_EQ(s.values().number("qdan"), Decimal(k.qdan));
        d.toPdf()->setChecked(true);
        d.pdfName()->setText(k.file);
        d.printButton()->click();
      });
      c.command("Buttontisk1")->click();
      EXPECT_FALSE(s.data().isOpen(kCardCursor));
      c.command("Buttonnavrat1")->click();
    });
    // file_size throws when the file is missing, so a PDF that was not written fails the test too.
    EXPECT_GT(fs::file_size(pdfDir / k.file), 0u) << k.file;
  }
}

TEST_F(PlanCards, AViewerChangesNothing) {
  s.values().set("QPRU2", 1);
  for (PlanKind kind : {PlanKind::Tax, PlanKind::Accounting}) {
    card(kind, [&](PlanCard& c) {
      for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Buttonedit1", "Buttonzrus1"})
        EXPECT_FALSE(c.command(name)->isEnabled()) << name;
      if (kind == PlanKind::Tax) EXPECT_FALSE(c.command("Command5")->isEnabled());
      EXPECT_TRUE(c.command("Buttontisk1")->isEnabled());
      const QModelIndex cell = c.grid()->model()->index(0, 2);
      // The grid can be edited without any button, so the model itself has to refuse the value.
      EXPECT_FALSE(c.grid()->model()->setData(cell, QStringLiteral("5")));
      EXPECT_FALSE(firm.plans().hasChanges());
      // Qt ignores click() on a disabled button, so no dialog is expected here.
      c.command("Command1")->click();
      c.command("Buttonnavrat1")->click();
    });
  }
  EXPECT_EQ(firm.stored(1, "D")[0].rocodpis, Decimal(12000));
  EXPECT_EQ(firm.stored(1, "U")[0].mesodpis, Decimal(1250));
}

}  // namespace

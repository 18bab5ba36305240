/*
 * Tests the comparison of last year's unpaid invoices with those carried into this year, and the
 * menu that opens the data checks. The fixture fills two yearly folders, the old one through
 * addOld() and the current one through add(), so that a few invoices agree, differ or exist on one
 * side. A test queues the main window's script, and within it period() before each run; the
 * findings land in u2txtch, which listed() reads and standOn() positions for a double click.
 * Checks that look into the old year must leave this year's books open as they were.
 */
#include "checks/screens/carry_over_check.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <stdexcept>

#include "../two_years_fixture.h"
#include "checks/screens/check_links.h"
#include "checks/screens/data_check_menu.h"
#include "checks/screens/findings_list.h"
#include "invoices/issued/screens/recording_form.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::checks::ui {
namespace {

// Receivables at the turn of 2010: V1 (1 000.00, block 1) unpaid in 2009,
// carried and paid in January; V2 (100.06) carried as 100.00; A5 of block A
// carried and found; A6 carried into this year only.
class CarryOverScreen : public test::TwoYears {
 protected:
  // Amounts are chosen so that each case can be told from the list: V1 agrees once its January
  // payment is added back, V2 differs by 0.06, A5 agrees but lies in another block, and A6 exists
  // in the new year only.
  CarryOverScreen() {
    SharedValues& v = s.values();
    v.set("qfirma", "Alfa stavební společnost s ručením omezeným");
    v.set("Qqrok", "10");
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("datod", day(1, 1, 2010));
    v.set("datdo", day(31, 1, 2010));
    const Date november = day(20, 11, 2009);
    addOld("odfa", {row("V1", 1, "1000.00", november), row("V2", 2, "100.06", november),
                    block(row("A5", 5, "20.00", november), "A")});
    data::SeedRow paid = row("V1", 1, "1000.00", Date());
    // The payment is recorded in the book and in the journal with the same date and amount. Both
    // lie inside the checked period, which is why V1 still counts as carried in full.
    paid["datzapl"] = day(15, 1, 2010);
    paid["jizuhr"] = dec("1000.00");
    add("odfa", {paid, row("V2", 2, "100.00", Date()), block(row("A5", 5, "20.00", Date()), "A"),
                 block(row("A6", 6, "30.00", Date()), "A")});
    add("denik", {{{"vazkli", "V1"}, {"datum", day(15, 1, 2010)}, {"md", "221.00"}, {"dal", "311.00"},
                   {"castka", dec("1000.00")}, {"popis", "úhrada"}}});
  }
  // The period dialog of the next run.
  void period() {
    // Serves the receivables and the payables check, hence the two accepted accounts. The end date
    // moves from 31 January to 28 February, so a test can see that the screen takes the period
    // over from the dialog.
    host.script("u2ucdau1", [this](obr::ui::formular& d) {
      const std::string account = s.values().text("Qucet");
      EXPECT_TRUE(account == "311.;" || account == "321.;") << account;
      s.values().set("datdo", day(28, 2, 2010));
      d.release();
    });
  }
  // The row comes in by value, so the caller's own row keeps its block.
  static data::SeedRow block(data::SeedRow r, const char* b) {
    r["blok"] = b;
    return r;
  }
  // A failed ASSERT leaves only this helper; the calling script goes on with its next step.
  static void click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    b->click();
  }
  static std::string shown(QLineEdit* w) { return w->text().toStdString(); }
  // Each visible row of the list as kind|number|text|dncastka|docastka.
  std::vector<std::string> listed() {
    db::Table& t = s.data().get("u2txtch");
    std::vector<std::string> out;
    // The walk respects the filter and order in force and ends past the last row. Whoever needs a
    // current row afterwards must position the table again, as standOn() does.
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back(std::string(text::trim(t.text("dndruhdok"))) + "|" + std::string(text::trim(t.text("dncisdokl"))) +
                    "|" + std::string(text::trim(t.text("dnpopis"))) + "|" + t.number("dncastka").toString(2) + "|" +
                    t.number("docastka").toString(2));
    return out;
  }
  // A double click works on the list's current row, so this comes before it. The row must be
  // visible in the current view: FO and FN rows need "cmdVse" first. If none fits, the failure is
  // noted and the script continues.
  void standOn(const char* kind, const char* key) {
    db::Table& t = s.data().get("u2txtch");
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (text::trim(t.text("dndruhdok")) == kind && text::trim(t.text("dnvazkli")) == key) return;
    ADD_FAILURE() << "no row " << kind << " " << key;
  }

  obr::ui::ScriptedScreenHost host;
  CheckLinks links;
};

TEST_F(CarryOverScreen, ChecksTheReceivablesAndListsTheExtraCarried) {
  host.script("u2porvyn3", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<CarryOverCheck&>(f);
    EXPECT_EQ(screen.windowTitle().toStdString(), " Kontrola dat:           Alfa stavební společnost s ruč");
    EXPECT_EQ(screen.grid()->model()->headerData(5, Qt::Horizontal).toString().toStdString(), "Stará FO");
    EXPECT_EQ(screen.grid()->model()->headerData(4, Qt::Horizontal).toString().toStdString(), "Datum  vystavení");
    // Before a run there is nothing to compare with.
    dialogs.expect(kCheckFirst, Icon::Information, {kOk}, kOk);
    click(screen.command("cmdNavic"));
    EXPECT_TRUE(listed().empty());

    screen.field("txtBloky")->setText("1");
    // setText() clears the modified mark and does not raise editingFinished, so the mark is set
    // after the text and the signal is sent by hand, as if the user had typed and left the field.
    screen.field("txtBloky")->setModified(true);
    emit screen.field("txtBloky")->editingFinished();
    period();
    click(screen.command("cmdKontrola"));
    EXPECT_EQ(shown(screen.field("txtDatdo")), "28.02.2010");
    // V1: paid in January, added back, no difference; V2 differs in tenths.
    EXPECT_EQ(listed(), (std::vector<std::string>{"XX|2|<> v starém a novém roce|100.06|100.00"}));
    EXPECT_EQ(shown(screen.total("txtStare")), "          2.00");
    EXPECT_EQ(shown(screen.total("txtPrevedene")), "          2.00");
    // The old side holds block 1 only, 1000.00 + 100.06 = 1100.06. The new side holds the four
    // carried invoices, 1000.00 + 100.00 + 20.00 + 30.00 = 1150.00. The difference is therefore
    // -49.94, although the list shows a single differing invoice.
    EXPECT_EQ(shown(screen.total("txtNezapStare")), "       1100.06");
    EXPECT_EQ(shown(screen.total("txtNezapNove")), "       1150.00");
    EXPECT_EQ(shown(screen.total("txtRozdil")), "        -49.94");
    click(screen.command("cmdVse"));
    // An old and a new row for both V1 and V2, and the one difference row of V2.
    EXPECT_EQ(listed().size(), 5u);

    // The carried invoices of block A have no counterpart among the old ones of block 1.
    click(screen.command("cmdNavic"));
    EXPECT_EQ(s.values().text("Qucet"), "311.;");
    // The former difference of V2 is gone from the list: this run replaces the findings. A5 turns
    // up although the old year has it, because the typed block 1 still limits the old side.
    EXPECT_EQ(listed(), (std::vector<std::string>{"XX|5|Doklad navíc v novém roce bez vazkli|0.00|20.00",
                                                  "XX|6|Doklad navíc v novém roce bez vazkli|0.00|30.00"}));
    EXPECT_EQ(shown(screen.total("txtStare")), "          2.00");  // the totals stay
    click(screen.command("cmdPack"));
    EXPECT_EQ(screen.grid()->model()->rowCount(), 0);
    click(screen.command("cmdKonec"));
  });
  open_u2porvyn3(s, host, links);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(CarryOverScreen, AMissingPreviousYearIsSaidAndThisYearsBookStays) {
  // The folder goes before the window opens, so the run itself meets the gap and has to report it.
  std::filesystem::remove_all(previous());
  host.script("u2porvyn4", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<CarryOverCheck&>(f);
    EXPECT_EQ(screen.field("txtBloky"), nullptr);
    EXPECT_EQ(screen.command("cmdPack"), nullptr);
    EXPECT_EQ(screen.command("cmdRozdil")->text().toStdString(), "jen &rozdíly");
    period();
    dialogs.expect("Složka minulého roku " + previous().string() + "/ neexistuje", Icon::Information, {kOk}, kOk);
    click(screen.command("cmdKontrola"));
    EXPECT_TRUE(listed().empty());
    // The run looks for the old book under the same alias, so after giving up it must leave this
    // year's open for whatever the user does next.
    EXPECT_TRUE(s.data().isOpen("dofa"));
    click(screen.command("cmdKonec"));
  });
  open_u2porvyn4(s, host, links);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(CarryOverScreen, OldInvoiceOpensItsCorrectionOverThePreviousYearsBook) {
  // The correction form itself, for a user who may only look.
  data::createTable(*data::Catalogue::instance().find("ADRETE"), current(), &clock);
  for (const char* t : {"dphroz2", "dphpdpk", "stredi", "adresys"}) open(t);
  // The fixture grants 3; with 1 the correction form opens but its save button is expected to be
  // disabled.
  s.values().set("QPRU2", 1);
  // Captured by reference in the link below, so the script can make the form throw and work again
  // without linking anew.
  int failing = 0;
  links.add(screen::kIssuedCorrection, [&](Session& session, obr::ui::ScreenHost& h) {
    if (failing) throw std::runtime_error("formulář selhal");
    return invoices::issued::ui::open_au2favo(session, h);
  });
  // What has to hold after each visit to the old year, whether it succeeded or not. The row count
  // tells the books apart: this year's has the fixture's four invoices and "M 7", five in all,
  // while the old one has four.
  const auto thisYears = [&] {
    db::Table& odfa = s.data().get("odfa");
    EXPECT_TRUE(odfa.buffered());
    EXPECT_FALSE(odfa.exclusive());
    EXPECT_FALSE(odfa.filter());
    EXPECT_EQ(odfa.countVisible(), 5u);
  };
  // Z7 got a new link key in the transfer: found by number and date.
  addOld("odfa", {row("Z7", 7, "40.00", day(20, 11, 2009))});
  add("odfa", {row("M 7", 7, "40.00", Date())});
  host.script("u2porvyn3", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<CarryOverCheck&>(f);
    period();
    click(screen.command("cmdKontrola"));
    click(screen.command("cmdVse"));

    // The carried row's key is no old invoice's: nothing opens, it is said.
    standOn("FN", "M 7");
    dialogs.expect(kIssuedNotFound, Icon::Information, {kOk}, kOk);
    screen.doubleClicked(DocumentCheckScreen::kDocumentAmount);
    EXPECT_EQ(s.data().get("odfa").countVisible(), 5u);
    // "Popis " the carried invoice's journal rows.
    standOn("FN", "V1");
    host.script("u2vyde1", [&](obr::ui::formular& view) {
      EXPECT_EQ(s.data().get("denik").countVisible(), 1u);
      view.release();
    });
    // The description column needs no book of the old year; V1 has a single journal row, its
    // January payment.
    screen.doubleClicked(DocumentCheckScreen::kDescription);

    standOn("FO", "V2");
    host.script("au2favo", [&](obr::ui::formular& form) {
      db::Table& odfa = s.data().get("odfa");
      // While the form is open the alias odfa stands for the old book, limited to the invoice
      // clicked. The amount proves it: 100.06 there, 100.00 in this year's.
      EXPECT_EQ(odfa.countVisible(), 1u);
      EXPECT_EQ(odfa.number("jizuhr"), dec("0"));
      EXPECT_EQ(odfa.number("castka23"), dec("100.06"));  // the old year's row
      EXPECT_FALSE(s.values().logical("QPRIDEJ"));
      EXPECT_EQ(text::trim(s.values().text("Qdphroz")), "19");
      auto* save = form.findChild<QAbstractButton*>("cmdUlozit");
      EXPECT_TRUE(save && !save->isEnabled());
      form.release();
    });
    screen.doubleClicked(DocumentCheckScreen::kDocumentAmount);
    thisYears();

    // "Nová FO": this year's invoice.
    standOn("FN", "V2");
    host.script("au2favo", [&](obr::ui::formular& form) {
      EXPECT_EQ(s.data().get("odfa").number("castka23"), dec("100.00"));
      form.release();
    });
    screen.doubleClicked(DocumentCheckScreen::kJournalAmount);
    thisYears();

    // A failing form, an old book that cannot be found: this year's is back.
    failing = 1;
    standOn("FO", "V2");
    // The exception passes through the double click to the caller, yet the books must already be
    // switched back when it arrives.
    EXPECT_THROW(screen.doubleClicked(DocumentCheckScreen::kDocumentAmount), std::runtime_error);
    thisYears();
    failing = 0;
    s.values().set("QQcestas", (base.path() / "U2_1990" / "P2").string() + "/");
    dialogs.expect("Složka minulého roku " + (base.path() / "U2_1990" / "P2").string() + "/ neexistuje",
                   Icon::Information, {kOk}, kOk);
    screen.doubleClicked(DocumentCheckScreen::kDocumentAmount);
    thisYears();
    click(screen.command("cmdKonec"));
  });
  open_u2porvyn3(s, host, links);
  // Two correction forms, for V2 in the old and in the new year. The unknown key, the throwing
  // link and the absent folder add no entry.
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2porvyn3", "u2ucdau1", "u2vyde1", "au2favo", "au2favo"}));
  EXPECT_EQ(host.waiting(), 0u);
}

// The data-check menu over the same firm.
class DataCheckMenu : public CarryOverScreen {
 protected:
  DataCheckMenu() {
    s.values().set("qfirma", "  Alfa s.r.o.  ");
    // The menu has to open the list itself; left open here, it would hide whether the menu does
    // so.
    s.data().close("u2txtch");
  }
  // The menu, one button clicked, the check's screen handed to `check`.
  void run(const char* command, const QString& screenName, std::function<void(obr::ui::formular&)> check) {
    // Both scripts are queued before the menu opens, because the click inside the first one
    // already opens the check's screen.
    host.script("u2vyodm2", [&](obr::ui::formular& f) {
      EXPECT_EQ(f.windowTitle().toStdString(), "PODMÍNKY VÝBĚRU  -  Alfa s.r.o. 10");
      click(dynamic_cast<u2vyodm2&>(f).command(command));
    });
    host.script(screenName, std::move(check));
    // Closed with the check: back where it was opened from.
    EXPECT_EQ(open_u2vyodm2(s, host, links), QDialog::Accepted);
  }
};

TEST_F(DataCheckMenu, PreparesTheListForEachCheckAndClosesWithIt) {
  // Two carry-over runs keep the first run's rows in the file, deleted.
  std::size_t firstRun = 0;
  for (int pass = 0; pass < 2; ++pass)
    run("cmdPrevodPoh", "u2porvyn3", [&](obr::ui::formular& f) {
      db::Table& list = s.data().get("u2txtch");
      EXPECT_EQ(list.countVisible(), 0u);
      // In the first pass this compares 0 with 0. In the second the rows of the first run are
      // invisible but still counted, so the list was emptied by deleting and not by packing.
      EXPECT_EQ(list.recordCount(), firstRun);
      EXPECT_TRUE(list.hasTag("dncastka"));
      period();
      click(dynamic_cast<CarryOverCheck&>(f).command("cmdKontrola"));
      firstRun = list.recordCount();
      f.release();
    });
  // Without rows from the runs, the zero expected in the next check would prove nothing about
  // compacting.
  EXPECT_GT(firstRun, 0u);
  // The check by document compacts them away.
  run("cmdPohledavky", "u2porvyn1", [&](obr::ui::formular& f) {
    EXPECT_EQ(s.data().get("u2txtch").recordCount(), 0u);
    f.release();
  });
  run("cmdPrevodZav", "u2porvyn4", [&](obr::ui::formular& f) { f.release(); });
  run("cmdZavazky", "u2porvyn2", [&](obr::ui::formular& f) { f.release(); });

  // The VAT accounts check by name: disabled until it is linked.
  host.script("u2vyodm2", [&](obr::ui::formular& f) {
    QPushButton* b = dynamic_cast<u2vyodm2&>(f).command("cmdDph");
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(b->toolTip(), kNotReady);
    click(dynamic_cast<u2vyodm2&>(f).command("cmdNavrat"));
  });
  open_u2vyodm2(s, host, links);
  // A committed row gives the menu something to clear; otherwise the empty list seen by the linked
  // check would show nothing.
  s.data().get("u2txtch").appendBlank();
  ASSERT_TRUE(s.data().get("u2txtch").commit().ok);
  links.add(screen::kVatCheck, [&](Session& session, obr::ui::ScreenHost&) {
    EXPECT_EQ(session.data().get("u2txtch").countVisible(), 0u);
    return int(QDialog::Accepted);
  });
  host.script("u2vyodm2", [&](obr::ui::formular& f) { click(dynamic_cast<u2vyodm2&>(f).command("cmdDph")); });
  EXPECT_EQ(open_u2vyodm2(s, host, links), QDialog::Accepted);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(DataCheckMenu, AListHeldByAnotherUserIsOfferedAgain) {
  Session other({.clock = &clock, .dialogs = &dialogs});
  const data::TableSpec& layout = *data::Catalogue::instance().find("u2txtch");
  // This open handle of a second session is enough to make the menu's own opening of the list
  // fail.
  other.data().open(data::tableFile(layout, current()), layout.alias, db::OpenMode{.buffered = true});
  int asked = 0;
  host.errorAction = [&](const std::exception&, const std::string& alias, bool) {
    EXPECT_EQ(alias, "u2txtch");
    // Returning true asks for another try. The first failure is retried in vain, the second closes
    // the other session's table so that the retry succeeds, and the third returns false, which
    // gives up.
    if (++asked == 2) other.data().close(layout.alias);
    return asked < 3;
  };
  run("cmdPohledavky", "u2porvyn1", [&](obr::ui::formular& f) { f.release(); });
  EXPECT_EQ(asked, 2);
  // Given up: the menu stays.
  other.data().open(data::tableFile(layout, current()), layout.alias, db::OpenMode{.buffered = true});
  host.script("u2vyodm2", [&](obr::ui::formular& f) {
    auto& menu = dynamic_cast<u2vyodm2&>(f);
    click(menu.command("cmdPrevodPoh"));
    // Giving up must not close the menu, and no check screen is scripted here because none may
    // open.
    EXPECT_TRUE(menu.isVisible());
    click(menu.command("cmdNavrat"));
  });
  open_u2vyodm2(s, host, links);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
}  // namespace obr::checks::ui

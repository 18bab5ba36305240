// The payables screen and its search dialog, driven as a user drives them.
#include "payments/screens/payables_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <fstream>

#include "payments/order_items.h"
#include "payments/payables.h"
#include "payments/screens/order_item_dialogs.h"
#include "payments/screens/payment_screens.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::payments;
using namespace obr::payments::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

// Fixture with three invoices, of which one is paid, a bank account and its bookings. The
// constructor also filters the payables and publishes their sums, because the screen is opened
// here directly on a prepared table.
class PayablesScreen : public test::PaymentScreenTest {
 protected:
  PayablesScreen() {
    SharedValues& v = s.values();
    v.set("datod", Date());
    v.set("datdo", Date::ymd(2024, 3, 31));
    v.set("QUCOBDOD", Date::ymd(2024, 1, 1));
    v.set("QUCOBDDO", Date::ymd(2024, 12, 31));
    // The values used by the search start blank or zero, as before a first search.
    v.set("qdrblok", 4);
    v.set("qblok", std::string(" "));
    v.set("qvars", std::string(10, ' '));
    v.set("qretez", std::string(30, ' '));
    v.set("qciucd", std::string());
    v.set("qporci", 0);
    v.set("qcastka", 0);
    firm.add("bucty", {{{"ubucet", "19-123456789/0100"}, {"ico", test::kFirmIco}}});
    // Today is Tuesday 05.03.2024.
    firm.add("dofa", {invoice(1, "Nájem", Date::ymd(2024, 3, 5), "20120"),
                      invoice(2, "Oprava", Date::ymd(2024, 3, 6), "777"),
                      invoice(3, "Zaplacená", Date::ymd(2024, 3, 1), "1", Date::ymd(2024, 3, 2))});
    // The bank balance shown on the screen comes from these two rows: the opening 10000 plus the
    // booking of 2500 gives 12 500,00, with the date of that booking, 10.02.2024.
    firm.add("rozvrh", {{{"ucet", "221.01"}, {"druh", "A"}, {"zustatek", 10000}}});
    firm.add("denik", {{{"md", "221.01"}, {"dal", "602.00"}, {"castka", 2500}, {"datum", Date::ymd(2024, 2, 10)}}});
    firm.table("vprikaz");
    firm.table("vprikarc");
    firm.table("hrtipu");
    // The order of these steps matters. The ageing is taken over the filtered table, so the paid
    // third invoice stays out and the sum is 1000 + 2000 = 3000. The move to the top comes last
    // and puts the tests on invoice 1.
    restrictToUnpaid(dofa());
    publishAgeing(v, payablesAgeing(dofa(), v.date("datdo")));
    dofa().goTop();
  }

  // The amount follows from the number: invoice 1 is 1000, invoice 2 is 2000, invoice 3 is 3000.
  // Without the last argument the payment date is empty, which makes the invoice unpaid.
  static data::SeedRow invoice(int number, const char* subject, Date due, const char* vars, Date paid = Date()) {
    return {{"blok", "10"},  {"porci", number},  {"predmet", subject},        {"castka", 1000 * number},
            {"datspl", due}, {"datzapl", paid},  {"datvy", Date::ymd(2024, 3, 1)}, {"zpupla", "U"},
            {"vars", vars},  {"doduc", "123456/0300"}};
  }
  db::Table& dofa() { return firm.table("dofa"); }
  db::Table& order() { return firm.table("vprikaz"); }

  // Opens the screen; `steps` is what the user does on it before "Konec".
  void run(const std::function<void(eivyfpu4&)>& steps) {
    // Capturing by reference is fine here because the script runs inside host.open() below, while
    // `steps` still exists. The closing click on cmdKonec is what lets open() return, so steps
    // must not end the screen themselves.
    host.script("eivyfpu4", [&](formular& f) {
      auto& screen = static_cast<eivyfpu4&>(f);
      steps(screen);
      screen.buttonNamed("cmdKonec")->click();
    });
    // A new screen for each run, while tables, values and filters carry over from the run before.
    eivyfpu4 screen(s, host, links);
    host.open(screen);
    EXPECT_EQ(host.waiting(), 0u);
  }
  // Finds the column by its caption because the two lists order their columns differently:
  // "Splatnost" is column 0 in one, "Číslo" in the other.
  static QModelIndex cell(eivyfpu4& screen, const QString& caption, int row = 0) {
    return screen.list()->model()->index(row, screen.columnOf(caption));
  }
  // Asks the model for the colour directly, so the highlighting can be checked without painting
  // the list.
  static QVariant background(eivyfpu4& screen, const QString& caption, int row) {
    return screen.list()->model()->data(cell(screen, caption, row), Qt::BackgroundRole);
  }
  // The row is made current before the signal is sent, as a mouse press would do; setCurrentIndex
  // alone sends no clicked().
  static void clickCell(eivyfpu4& screen, const QString& caption, int row = 0) {
    screen.list()->setCurrentIndex(cell(screen, caption, row));
    emit screen.list()->clicked(cell(screen, caption, row));
  }

  // Left empty on purpose: a button whose screen has no link must be disabled and carry the
  // kNotReady tip.
  obr::ui::ScreenLinks links;
};

TEST_F(PayablesScreen, ShowsTheUnpaidInvoicesTheirAgeAndTheBankBalance) {
  run([&](eivyfpu4& screen) {
    EXPECT_EQ(screen.windowTitle(), "Závazky (faktury přijaté)  -  Pokusná firma s.r.o.  24");
    EXPECT_TRUE(screen.czkList()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.currencyList()->isVisibleTo(&screen));
    // Two of the three invoices; the one paid on 2 March is filtered out.
    EXPECT_EQ(screen.list()->model()->rowCount(), 2);
    EXPECT_EQ(screen.columnOf("Splatnost"), 0);
    EXPECT_EQ(screen.columnOf("Zaplacení"), 17);
    // Minus one is the answer for a caption that the list does not have.
    EXPECT_EQ(screen.columnOf("Měna"), -1);
    EXPECT_EQ(screen.list()->model()->data(cell(screen, "Celkem", 1)).toString(), "2000,00");
    // Due today: highlighted in its marked cells only; due tomorrow: not.
    EXPECT_EQ(background(screen, "Splatnost", 0).value<QColor>(), QColor(254, 233, 235));
    EXPECT_EQ(background(screen, "KS", 0).value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(background(screen, "Splatnost", 1).value<QColor>(), QColor(255, 255, 255));
    EXPECT_EQ(screen.list()->columnToolTip(screen.columnOf("Celkem")), kTakeTip);
    EXPECT_EQ(screen.list()->columnToolTip(screen.columnOf("Předmět")), kScanTip);
    EXPECT_EQ(screen.list()->columnToolTip(screen.columnOf("KS")), "");
    EXPECT_EQ(screen.summary("celkfa")->text(), "3 000,00");
    // Both invoices are due by datdo, 31 March, so this equals the whole sum. The kednesku box
    // stays at 0,00 although invoice 1 is due today, so the day itself is not counted there.
    EXPECT_EQ(screen.summary("ke31")->text(), "3 000,00");
    EXPECT_EQ(screen.summary("kednesku")->text(), "0,00");
    EXPECT_EQ(screen.summary("pocet")->text(), "0");
    EXPECT_EQ(screen.summary("stav")->text(), "12 500,00");
    EXPECT_EQ(screen.summary("stavdatum")->text(), "10.02.2024");
    EXPECT_TRUE(screen.summary("datdo")->isVisibleTo(&screen));
    EXPECT_FALSE(screen.buttonNamed("cmdUvolnit")->isVisibleTo(&screen));
    EXPECT_FALSE(screen.buttonNamed("cmdPrikazy")->isEnabled());
    EXPECT_EQ(screen.buttonNamed("cmdPrikazy")->toolTip(), kNotReady);
    EXPECT_EQ(screen.labelNamed("lblNavod1")->text(), "Pro výběr do příkazu nalistuj fakturu a  buď klikni myší na ");
    EXPECT_EQ(screen.labelNamed("lblNavod2")->text(), "\"Splatnost\" či \"Celkem\" nebo stiskni tl. \"Vyber\"");
    // The header orders by the invoice's number.
    screen.sortBy(screen.columnOf("Číslo"));
    EXPECT_EQ(dofa().order(), "PORCI");
    // One day ahead now counts too, so the invoice due on 6 March gets the colour. The model reads
    // the value each time it is asked; no refresh of the list is needed.
    s.values().set("QPOCPRAC", 1);
    EXPECT_EQ(background(screen, "Splatnost", 1).value<QColor>(), QColor(254, 233, 235));
    // Active again: by due date, or by block and number where the firm wants it.
    screen.activate();
    EXPECT_EQ(dofa().order(), "DATSPL");
    s.values().set("QPUsetci", true);
    screen.activate();
    EXPECT_EQ(dofa().order(), "PORCI");
  });
}

// The value of qmain must be set before the screen is built, and it decides which of the two lists
// is visible and so which columns exist.
TEST_F(PayablesScreen, OneInstallationSeesTheCurrencyList) {
  s.values().set("qmain", kCustomerKruv);
  s.values().set("Qfppdf", true);
  // The invoice gets a scan path and Qfppdf is on, so that the double click further down has
  // something to open. That it still does nothing is then a property of this list.
  dofa().set("cestapj", "fa.pdf");
  ASSERT_TRUE(dofa().commit());
  run([&](eivyfpu4& screen) {
    EXPECT_TRUE(screen.currencyList()->isVisibleTo(&screen));
    EXPECT_FALSE(screen.czkList()->isVisibleTo(&screen));
    EXPECT_EQ(screen.columnOf("Číslo"), 0);
    EXPECT_EQ(screen.columnOf("Měna"), 10);
    EXPECT_EQ(screen.columnOf("Kurz"), 26);
    EXPECT_EQ(background(screen, "Blok", 0).value<QColor>(), QColor(254, 233, 235));
    emit screen.list()->doubleClicked(cell(screen, "Předmět"));  // nothing
  });
  EXPECT_TRUE(dialogs.statuses.empty());
}

// With Quvolkplat on, an invoice has to be released before it can go into an order. The test tries
// each way of taking one, then the release, its withdrawal and a conflict with another user.
TEST_F(PayablesScreen, AnUnreleasedInvoiceCannotBeTakenAndTheReleaseToggles) {
  s.values().set("Quvolkplat", true);
  run([&](eivyfpu4& screen) {
    ASSERT_TRUE(screen.buttonNamed("cmdUvolnit")->isVisibleTo(&screen));
    screen.buttonNamed("cmdVyber")->click();
    screen.buttonNamed("cmdVyberMena")->click();
    // Four cells and the two buttons above make six attempts, and each must report kNotReleased.
    for (const char* c : {"Splatnost", "Celkem", "Var.symbol", "Dod.učet"}) clickCell(screen, c);
    EXPECT_EQ(dialogs.statuses, std::vector<std::string>(6, kNotReleased));

    dofa().goTop();
    screen.buttonNamed("cmdUvolnit")->click();
    EXPECT_EQ(dofa().recno(), 2);  // on to the next
    dofa().goTop();
    // The value is read from the disk, not from the record in memory, so this proves that the
    // release was saved. The date is today's, 5 March; the second click empties it again.
    EXPECT_EQ(dofa().diskValue("datuvol").date(), Date::ymd(2024, 3, 5));
    screen.buttonNamed("cmdUvolnit")->click();
    dofa().goTop();
    EXPECT_TRUE(dofa().diskValue("datuvol").date().isEmpty());

    // Another user changed the invoice meanwhile: told, and the list stays on it.
    db::Table& other =
        s.data().open(data::tableFile(*data::Catalogue::instance().find("dofa"), firm.firm()), "dofa2");
    // The same file opened under a second alias plays the other user. Its commit changes record 1
    // behind the back of the dofa area, which makes the next save there fail.
    other.goTop();
    other.set("predmet", "Jinak");
    ASSERT_TRUE(other.commit());
    // Back to the area the screen works on, after the work with the second one.
    s.data().select("dofa");
    dialogs.expect("Uvolnění platby nelze uložit: Věta 1 byla mezitím změněna jiným uživatelem", Icon::Information,
                   {kOk}, kOk, "Informace, stiskněte OK ...");
    screen.buttonNamed("cmdUvolnit")->click();
    // A release that could not be saved keeps the list on the invoice instead of moving on, and
    // the pending change is dropped, so it cannot slip into a later save.
    EXPECT_EQ(dofa().recno(), 1);
    EXPECT_FALSE(dofa().hasChanges());
    s.data().close("dofa2");
  });
  EXPECT_EQ(order().countVisible(), 0u);

  s.values().set("QPRU2", 1);  // view only: the toggle is offered but not usable
  run([&](eivyfpu4& screen) { EXPECT_FALSE(screen.buttonNamed("cmdUvolnit")->isEnabled()); });
}

TEST_F(PayablesScreen, AnInvoiceTakenWhollyLeavesTheListAndTheOrderCountsIt) {
  // Two scripts for the same dialog, used in turn: the first accepts the whole 1000 of invoice 1,
  // the second lowers the 2000 of invoice 2 to 400.
  host.script("einacpu1", [&](formular& f) { static_cast<einacpu1&>(f).saveCancel()->ulozit()->click(); });
  host.script("einacpu1", [&](formular& f) {
    auto& d = static_cast<einacpu1&>(f);
    d.amountField()->setText("400");
    // In Qt, setText() clears the modified flag, so it is set by hand to make the field look typed
    // into.
    d.amountField()->setModified(true);
    d.saveCancel()->ulozit()->click();
  });
  run([&](eivyfpu4& screen) {
    // The invoice taken wholly leaves the list, which drops from two rows to one. After the part
    // of the second the order stands at 1000 + 400 = 1 400,00 while the list keeps its row.
    clickCell(screen, "Celkem", 0);
    EXPECT_EQ(screen.list()->model()->rowCount(), 1);
    EXPECT_EQ(screen.summary("pocet")->text(), "1");
    EXPECT_EQ(screen.summary("qpcelkem")->text(), "1 000,00");
    screen.buttonNamed("cmdVyber")->click();  // a part of the second: it stays
    EXPECT_EQ(screen.list()->model()->rowCount(), 1);
    EXPECT_EQ(screen.summary("pocet")->text(), "2");
    EXPECT_EQ(screen.summary("qpcelkem")->text(), "1 400,00");
  });
  EXPECT_EQ(order().countVisible(), 2u);

  // An empty list: the take does nothing.
  dofa().setFilter([](const db::Row&) { return false; });
  run([&](eivyfpu4& screen) {
    // Set once more with the screen open, since the screen may have put its own filter in place of
    // the one above. No item dialog is scripted, so take() has to return without opening one.
    dofa().setFilter([](const db::Row&) { return false; });
    dofa().goTop();
    screen.take(false);
  });
  EXPECT_EQ(order().countVisible(), 2u);
}

// Three dialogs in a row: a search, an item dialog left by Storno, and a search left by the back
// button. The middle one is there just to make the screen active again, which must not lose the
// found list.
TEST_F(PayablesScreen, TheSearchStaysInForceUntilTheNextOne) {
  host.script("eipdmfpx", [&](formular& f) {
    auto& d = static_cast<eipdmfpx&>(f);
    EXPECT_EQ(f.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.  24");
    EXPECT_EQ(d.dateKind()->value(), 2);
    EXPECT_FALSE(d.blockList()->isEnabled());
    // Option 4 is the one that enables the list of blocks; option 3 disables it. The choice ends
    // on 3, so the search runs without a chosen block.
    d.blockChoice()->option(3)->click();
    EXPECT_FALSE(d.blockList()->isEnabled());
    d.blockChoice()->option(4)->click();
    EXPECT_TRUE(d.blockList()->isEnabled());
    d.blockChoice()->option(3)->click();
    EXPECT_EQ(d.field("qcastka")->text(), "0,00");  // starts empty each time
    // The symbol is matched anywhere inside the text: "12" finds "20120" of invoice 1, though it
    // does not begin with it, and misses "777".
    d.field("qvars")->setText("12");
    d.field("qvars")->setModified(true);
    d.okButton()->click();
  });
  host.script("einacpu1", [&](formular& f) { static_cast<einacpu1&>(f).saveCancel()->storno()->click(); });
  host.script("eipdmfpx", [&](formular& f) { static_cast<eipdmfpx&>(f).backButton()->click(); });
  // A leftover amount from outside; the dialog has to show 0,00 in spite of it.
  s.values().set("qcastka", 55);
  run([&](eivyfpu4& screen) {
    screen.buttonNamed("cmdHledat")->click();
    EXPECT_EQ(screen.list()->model()->rowCount(), 1);
    EXPECT_EQ(screen.summary("celkfa")->text(), "1 000,00");
    EXPECT_EQ(dialogs.statuses.back(), kSearching);
    screen.buttonNamed("cmdVyber")->click();  // the screen is active again: still the search's list
    EXPECT_EQ(screen.list()->model()->rowCount(), 1);
    screen.buttonNamed("cmdHledat")->click();  // and back: the base filter
    EXPECT_EQ(screen.list()->model()->rowCount(), 2);
  });
}

// The report does not print the payables directly but a work table, soubor, holding the two listed
// invoices. It is open while the print dialog runs and must be closed afterwards.
TEST_F(PayablesScreen, TheOverviewIsPrintedOverItsWorkTable) {
  // The program's registry is shared by the tests of one process, so the reports are added just
  // once.
  if (!report::programReports().contains(kOverviewReport)) addPaymentReports(report::programReports());
  const fs::path pdfDir = firm.root() / "pdf";
  fs::create_directories(pdfDir);
  s.values().set("QPDFPATH", pdfDir.string());
  host.script("frmTiskset", [&](formular& f) {
    auto& d = static_cast<obr::ui::tiskset&>(f);
    EXPECT_EQ(s.values().text("qnazreport"), kOverviewReport);
    EXPECT_EQ(s.data().selected()->alias(), "soubor");
    EXPECT_EQ(s.data().selected()->countVisible(), 2u);
    EXPECT_EQ(s.values().number("qcelkem"), Decimal(3000));
    d.toPdf()->setChecked(true);
    // The name is given with its extension, and the file must not end up with a second one.
    d.pdfName()->setText("prehled.pdf");
    d.printButton()->click();
  });
  run([&](eivyfpu4& screen) { screen.buttonNamed("cmdTisk")->click(); });
  EXPECT_TRUE(fs::exists(pdfDir / "prehled.pdf"));
  EXPECT_GT(fs::file_size(pdfDir / "prehled.pdf"), 0u);
  EXPECT_FALSE(s.data().isOpen("soubor"));
}

// One path inside the firm's folder opens; a path that climbs out of it and a file of another type
// are refused with a message. Both files in PDFJPG exist, so the .exe is not refused for being
// absent.
TEST_F(PayablesScreen, TheScannedCopyOpensThroughTheOpenPolicy) {
  fs::create_directories(firm.firm() / "PDFJPG");
  std::ofstream(firm.firm() / "PDFJPG" / "fa1.pdf") << "%PDF";
  std::ofstream(firm.firm() / "PDFJPG" / "fa1.exe") << "MZ";
  s.values().set("Qfppdf", true);
  // Collects what the viewer is given over all the runs, so in the end it must hold exactly one
  // path.
  std::vector<fs::path> shown;
  struct Case {
    const char* path;
    bool opens;
  };
  for (const Case& c : {Case{"PDFJPG\\fa1.pdf", true}, Case{"..\\..\\x.pdf", false}, Case{"PDFJPG\\fa1.exe", false}}) {
    SCOPED_TRACE(c.path);
    dofa().goTop();
    dofa().set("cestapj", c.path);
    ASSERT_TRUE(dofa().commit());
    // The expected text is taken from scannedCopy() itself: the test ties the message to the
    // reason of the refusal and does not fix its wording. It has to be announced before the run
    // that shows it.
    if (!c.opens)
      dialogs.expect(scannedCopy(s, dofa())->reason, Icon::Information, {kOk}, kOk, "Informace, stiskněte OK ...");
    run([&](eivyfpu4& screen) {
      // Replaces the viewer, so the test records the path and starts no outside program.
      screen.setViewer([&](const fs::path& p) { shown.push_back(p); });
      screen.list()->setCurrentIndex(cell(screen, "Předmět"));
      emit screen.list()->doubleClicked(cell(screen, "Předmět"));
    });
  }
  ASSERT_EQ(shown.size(), 1u);
  // The stored path uses a backslash; the viewer receives the full canonical path, with links and
  // dots resolved.
  EXPECT_EQ(shown[0], fs::canonical(firm.firm() / "PDFJPG" / "fa1.pdf"));
  // A single status for three double clicks: the refused paths do not announce a scan.
  EXPECT_EQ(dialogs.statuses, std::vector<std::string>{kShowingScan});
  // The invoice still holds the refused .exe path. With Qfppdf off the double click must end
  // before that check, so neither a message nor a viewer is expected.
  s.values().set("Qfppdf", false);
  run([&](eivyfpu4& screen) {
    screen.setViewer([&](const fs::path& p) { shown.push_back(p); });
    emit screen.list()->doubleClicked(cell(screen, "Předmět"));
  });
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace

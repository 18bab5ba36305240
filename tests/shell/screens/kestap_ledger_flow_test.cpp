// kestap's customers' ledger as the outputs menu runs it with the program's
// ledger screens: conditions, the ledger, a partner's detail and back to
// the conditions.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include "../../support/firm_folder.h"
#include "data/tables.h"
#include "ledger/kestap_ledger_view.h"
#include "ledger/screens/book_loop.h"
#include "ledger/screens/kestap_ledger_screen.h"
#include "ledger/screens/partner_detail_screen.h"
#include "outputs/screens/output_menu.h"
#include "runtime/screens/screen_host.h"

namespace obr {
namespace {

using obr::ui::formular;

// Runs the customers' ledger from the outputs menu with scripted screens, without the login and
// main menu. It fills a firm with one partner and two invoices, one open and one paid, and fixes
// the clock so that due dates are counted from a known day. The scripts go through the conditions,
// the ledger and the detail and back to the conditions. Afterwards the order of the screens, the
// detail's rows and the closing of the work tables are checked.
TEST(KestapLedgerFlow, FromTheOutputsMenuToADetailAndBackToTheConditions) {
  test::FirmFolder firm;
  Session& s = firm.s;
  data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
  const Date today = Date::ymd(2025, 3, 31);
  firm.clock.set(DateTime(today, 9, 0, 0));
  SharedValues& v = s.values();
  // Chosen before the menu opens, so that its ledger command leads to the kestap variant with the
  // eipmdhv1 and eivydhve screens.
  v.set("qmain", ledger::kLedgerKestap);
  v.set("qpuloha", std::string("U2"));
  v.set("QPRU2", 3);
  v.set("qmutace", std::string("C"));
  v.set("qloginjm", std::string("NOVAK"));
  v.set("qfirma", std::string("Alfa s.r.o."));
  v.set("qqrok", std::string("2025"));
  firm.add("adresys", {{{"dodavatel", Decimal(123)}, {"firma", "NOVÁK s.r.o."}}});
  for (const char* t : {"dofa", "bloky", "stredi"}) firm.table(t);
  // Invoice 1 is for 500, was due on 26 March and has no payment. Invoice 2 was due on 11 March
  // and its 300 was paid in full on 6 March, so 300 - 300 leaves nothing open.
  firm.add("odfa", {{{"dodal", Decimal(123)}, {"blok", "1"}, {"zpupla", "U"}, {"porci", Decimal(1)},
                     {"predmet", "NOVÁK s.r.o."}, {"datvy", Date::ymd(2025, 1, 2)}, {"datspl", today.addDays(-5)},
                     {"castka", Decimal(500)}},
                    {{"dodal", Decimal(123)}, {"blok", "1"}, {"zpupla", "U"}, {"porci", Decimal(2)},
                     {"predmet", "NOVÁK s.r.o."}, {"datvy", Date::ymd(2025, 1, 2)}, {"datspl", today.addDays(-20)},
                     {"datzapl", today.addDays(-25)}, {"castka", Decimal(300)}, {"jizuhr", Decimal(300)}}});

  QWidget main;
  obr::ui::ScriptedScreenHost host{&main};
  int conditions = 0;
  // Filled by the detail's script, because soubor1 is closed again by the time the run ends.
  std::vector<long long> detailed;
  host.script("e17menu", [&](formular& f) {
    auto& menu = dynamic_cast<outputs::ui::e17menu&>(f);
    menu.command("cmdFaktury")->click();
    menu.command("cmdVystavene")->click();
    // A disabled command would ignore the click and the ledger would never open.
    ASSERT_TRUE(menu.command("cmdSaldoOdberatelu")->isEnabled());
    menu.command("cmdSaldoOdberatelu")->click();
    menu.command("cmdKonec")->click();
  });
  host.script("eipmdhv1", [&](formular& f) {
    ++conditions;
    f.findChild<QPushButton*>("Buttonok1")->click();
  });
  host.script("eivydhve", [&](formular& f) {
    auto& l = dynamic_cast<ledger::ui::KestapLedgerScreen&>(f);
    // The detail opens and closes within this click, so cmdNavrat is pressed on the ledger after
    // the return and leads back to the conditions.
    l.buttonNamed("cmdDetailNezapl")->click();
    l.buttonNamed("cmdNavrat")->click();
  });
  host.script("eivydhv1", [&](formular& f) {
    db::Table& t = s.data().get("soubor1");
    // A number that does not convert is recorded as 0, which fails the later comparison instead of
    // being dropped.
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) detailed.push_back(t.number("porci").toInt64().value_or(0));
    dynamic_cast<ledger::ui::eivydhv1&>(f).buttonNamed("cmdKonec")->click();
  });
  // The conditions again after "Návrat": left with their own "Návrat".
  host.script("eipmdhv1", [&](formular& f) {
    ++conditions;
    f.findChild<QPushButton*>("Buttonnavrat1")->click();
  });
  outputs::ui::open_e17menu(s, host, ledger::ui::ledgerLinks({}));
  EXPECT_EQ(conditions, 2);
  // The unpaid detail holds invoice 1 and leaves out the settled invoice 2.
  EXPECT_EQ(detailed, std::vector<long long>{1});
  EXPECT_EQ(host.opened, (std::vector<QString>{"e17menu", "eipmdhv1", "eivydhve", "eivydhv1", "eipmdhv1"}));
  // No script is left over, so each expected opening really took place.
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_FALSE(s.data().isOpen("soubor"));
  EXPECT_FALSE(s.data().isOpen("soubor1"));
}

}  // namespace
}  // namespace obr

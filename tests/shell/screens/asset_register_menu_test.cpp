// From the main menu's "DHM" into the asset register: a new asset entered on
// its card and saved shows in the register with its tax plan's current year.
#include <QLineEdit>
#include <QPushButton>

#include "assets/screens/asset_card.h"
#include "assets/screens/asset_register.h"
#include "assets/screens/small_asset_book.h"
#include "data/open.h"
#include "program_fixture.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"

using namespace obr;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// The login script is queued in the constructor, so each test adds only the menu and the screens
// behind it. The screens are worked through their own fields and buttons, and the results are read
// from the firm's tables while the register or book is still open.
class AssetRegisterFromTheMenu : public test::ProgramTest {
 protected:
  AssetRegisterFromTheMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
  // Setting text from code clears QLineEdit's modified flag and emits no editingFinished. Both are
  // supplied here so that the card reacts as if a person had typed the value and left the field.
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
};

TEST_F(AssetRegisterFromTheMenu, AddAnAssetAndSeeItsPlanYear) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    EXPECT_TRUE(menu.command("cmdDhm")->isEnabled());
    click(menu.command("cmdDhm"));
    menu.end();
  });
  // Declared outside the scripts because it is set in the register's script, then used in the
  // card's script and again in the checks after it.
  Decimal year;
  host.script("u2him", [&](formular& f) {
    auto& reg = dynamic_cast<assets::ui::u2him&>(f);
    // The rate row has to be committed before the card opens, as the card picks it from its tax
    // list.
    db::Table& rates = data::firmTable(s(), "zpodpis");
    rates.appendBlank();
    rates.set("cisloodp", 7);
    rates.set("druhodp", std::string("R"));
    rates.set("sazba", 20);
    rates.set("sazba1", 40);
    rates.set("priklad", std::string("Skupina 2 rovnoměrně"));
    ASSERT_TRUE(rates.commit().ok);
    // Taken from the firm's own accounting date, so the test doesn't depend on the year in which
    // it runs.
    year = Decimal(s().values().date("qucobddo").year());
    // Queued from inside the register's script, but still before the click on Buttonappend1 that
    // opens the card.
    host.script("u2himp", [&](formular& c) {
      auto& card = dynamic_cast<assets::ui::u2himp&>(c);
      enter(card.field("invci"), "12");
      enter(card.field("nazev"), "Osobní automobil");
      enter(card.field("porcena"), "50000");
      // Bought in the firm's accounting year; the activation date follows.
      enter(card.field("datporiz"), QStringLiteral("01.03.%1").arg(year.toString(0).c_str()));
      // The tax group: the first rate row, as the list sets it.
      card.taxList()->setCurrentIndex(0);
      // Setting the index in code is not a user's pick, so the two steps that follow one, choosing
      // a row and leaving the list, are called by hand in that order.
      card.taxRowChosen(0);
      card.taxListLeft();
      click(card.saveGroup()->ulozit());
    });
    click(reg.command("Buttonappend1"));
    db::Table& cards = data::firmTable(s(), "ezakpro");
    EXPECT_EQ(reg.grid()->model()->rowCount(), 1);
    EXPECT_EQ(std::string(text::trim(cards.text("invci"))), "12");
    EXPECT_EQ(cards.number("rokodp"), year);
    // The first year takes sazba, not sazba1: 50000 x 20 / 100 = 10000, where 40 would give 20000.
    EXPECT_EQ(cards.number("rocodpis"), Decimal(10000));
    click(reg.command("Buttonkonec1"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // Catches a form that opened with no script waiting for it.
  EXPECT_TRUE(host.unscripted.empty());
}

// "KM" opens the short-term asset book; an asset added there is stored.
TEST_F(AssetRegisterFromTheMenu, TheShortTermBook) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    EXPECT_TRUE(menu.command("cmdKm")->isEnabled());
    click(menu.command("cmdKm"));
    menu.end();
  });
  host.script("u2dhim", [&](formular& f) {
    auto& book = dynamic_cast<assets::ui::u2dhim&>(f);
    // As with the asset card, the entry form's script must be queued before the append button is
    // clicked.
    host.script("u2dhimp", [&](formular& e) {
      auto& entry = dynamic_cast<assets::ui::u2dhimp&>(e);
      // The book is still empty, so the first entry is offered number 1.
      EXPECT_EQ(entry.field("porci")->text().trimmed(), "1");
      enter(entry.field("nazev"), "Kancelářská židle");
      click(entry.saveGroup()->ulozit());
    });
    click(book.command("Buttonappend1"));
    // Read before the book closes, while the table still stands on the row just added.
    EXPECT_EQ(std::string(text::trim(data::firmTable(s(), "ucinvkn").text("nazev"))), "Kancelářská židle");
    click(book.command("Buttonkonec1"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(host.unscripted.empty());
}

}  // namespace

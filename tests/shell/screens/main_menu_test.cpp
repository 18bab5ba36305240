// The main menu: what each command sets before the screen it opens and puts
// back after it, and what the installation and the user are offered.
#include "shell/screens/main_menu.h"

#include <QPushButton>

#include "bank/screens/statement_line_form.h"
#include "bank/screens/statement_screen.h"
#include "partners/partner_book.h"
#include "partners/screens/earlier_partner_list.h"
#include "partners/screens/partner_list.h"
#include "payments/screens/order_item_dialogs.h"
#include "payments/screens/payables_screen.h"
#include "program_fixture.h"
#include "runtime/text.h"
#include "shell/menu_steps.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/program.h"

using namespace obr;
using namespace obr::shell;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

class MainMenu : public test::ProgramTest {
 protected:
  MainMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }

  bool filtered(const char* alias) { return static_cast<bool>(s().data().get(alias).filter()); }
  void filter(const char* alias) {
    s().data().get(alias).setFilter([](const db::Row&) { return true; });
  }
};

// What a screen of another subsystem found when the menu opened it.
struct Seen {
  bool opened = false;
  bool menuHidden = false;
  db::Value a, b;
  bool dofaFiltered = false, odfaFiltered = false;
};

TEST_F(MainMenu, CommandsPrepareTheirScreensAndPutThingsBackAfter) {
  Seen invoices, journal, outputs;
  auto look = [this](Seen& seen, const char* a, const char* b) {
    return [this, &seen, a, b](Session& s, obr::ui::ScreenHost& h) {
      seen.opened = true;
      seen.menuHidden = !h.stack().front()->isVisible();
      seen.a = s.values().get(a);
      seen.b = b ? s.values().get(b) : db::Value();
      seen.dofaFiltered = filtered("dofa");
      seen.odfaFiltered = filtered("odfa");
      // The screen leaves its conditions on the invoice books.
      filter("dofa");
      filter("odfa");
      return static_cast<int>(QDialog::Accepted);
    };
  };
  MenuLinks links;
  links.add(link::kInvoices, look(invoices, "Qblok", "Qvybvse"));
  links.add(link::kJournal, look(journal, "Qpracden", nullptr));
  links.add(link::kOutputs, look(outputs, "Qpracden", nullptr));

  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    EXPECT_TRUE(menu.command("cmdFaktury")->isEnabled());
    EXPECT_EQ(menu.command("cmdFaktury")->toolTip(), QStringLiteral("Kniha přijatých a vydaných faktur"));
    EXPECT_FALSE(menu.command("cmdHotovost")->isEnabled());

    click(menu.command("cmdFaktury"));
    EXPECT_TRUE(invoices.opened);
    EXPECT_TRUE(invoices.menuHidden);
    EXPECT_EQ(invoices.a, db::Value("1"));
    EXPECT_EQ(invoices.b, db::Value(1));
    EXPECT_FALSE(filtered("dofa"));
    EXPECT_FALSE(filtered("odfa"));
    EXPECT_TRUE(menu.isVisible());

    click(menu.command("cmdDenik"));
    EXPECT_EQ(journal.a, db::Value(true));
    // The journal puts nothing back: its conditions stay.
    EXPECT_TRUE(filtered("dofa"));

    click(menu.command("cmdVystupy"));
    EXPECT_EQ(outputs.a, db::Value(false));
    EXPECT_FALSE(outputs.dofaFiltered);
    EXPECT_FALSE(outputs.odfaFiltered);

    click(menu.command("cmdBanka"));
    EXPECT_EQ(menu.pages()->currentWidget(), menu.bankPage());
    EXPECT_FALSE(filtered("odfa"));
    EXPECT_FALSE(menu.command("cmdVypisy")->isEnabled());
    EXPECT_EQ(menu.command("cmdVypisy")->toolTip(), kNotReady);
    menu.end();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root, links), 0);
}

TEST_F(MainMenu, TheInstallationAndTheUserDecideWhatIsOffered) {
  struct Case {
    const char* what;
    std::map<std::string, db::Value> values;
    std::vector<QString> hidden;  // of the commands below
  };
  const std::vector<QString> watched{"cmdDenik",    "cmdCashflow", "cmdRuseni", "cmdPokladna",
                                     "cmdHotovost", "cmdFaktury",  "cmdFirma",  "cmdKonec"};
  const std::vector<Case> cases{
      {"an ordinary installation", {}, {"cmdRuseni"}},
      {"invoicing only", {{"QJENFAK", true}}, {"cmdDenik", "cmdCashflow", "cmdRuseni"}},
      {"the maker's staff", {{"qloginjm", "MISTR"}}, {}},
      {"the customer zitar", {{"qmain", 199}}, {}},
      {"cash only", {{"qjenpok", true}}, {"cmdDenik", "cmdCashflow", "cmdRuseni", "cmdFaktury"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto session = makeSession();
    session->values().set("qroot", root.string() + "/");
    for (const auto& [name, v] : c.values) session->values().set(name, v);
    ProgramErrors errs(*session, host);
    u17menu menu(*session, host, errs, {}, MenuLinks{});
    for (const QString& name : watched) {
      const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), name) != c.hidden.end();
      ASSERT_NE(menu.command(name), nullptr) << name.toStdString();
      EXPECT_EQ(menu.command(name)->isHidden(), hidden) << name.toStdString();
    }
    // Without an administrator logged in the access rights stay closed.
    EXPECT_FALSE(menu.command("cmdPrava")->isEnabled());
  }
}

TEST(PayablesAgeing, EachUnpaidInvoiceFallsIntoTheBucketOfItsDueDate) {
  FixedClock clock{DateTime(Date::ymd(2026, 3, 16), 9, 0, 0)};
  test::ScriptedDialogs dialogs;
  Session s({.clock = &clock, .dialogs = &dialogs});
  db::Table& dofa = s.data().cursor("dofa", {{"castka", db::FieldType::Numeric, 12, 2},
                                             {"castka23", db::FieldType::Numeric, 12, 2},
                                             {"castka5", db::FieldType::Numeric, 12, 2},
                                             {"castkan", db::FieldType::Numeric, 12, 2},
                                             {"dandph23", db::FieldType::Numeric, 12, 2},
                                             {"dandph5", db::FieldType::Numeric, 12, 2},
                                             {"dandphn", db::FieldType::Numeric, 12, 2},
                                             {"jizuhr", db::FieldType::Numeric, 12, 2},
                                             {"datvy", db::FieldType::Date},
                                             {"datspl", db::FieldType::Date},
                                             {"datzapl", db::FieldType::Date}});
  const Date d = Date::ymd(2026, 6, 30);
  struct Row {
    int dueInDays;  // from d; 9999: no due date
    int base, vat, paidSoFar;
    int issuedInDays = -100;
    int paidInDays = 0;  // 0: not paid
  };
  // Amounts chosen so every bucket's total tells which rows went into it.
  const std::vector<Row> rows{
      {0, 1000, 210, 0},         // due today: not yet due
      {15, 2000, 0, 500},        // due later, paid in half: 1500
      {-1, 4, 0, 0},             // a day over: up to 30
      {-30, 8, 0, 0},            // 30 days over: 31 to 90
      {-89, 16, 0, 0},           // still 31 to 90
      {-90, 32, 0, 0},           // 91 to 360
      {-360, 64, 0, 0},          // over 360
      {9999, 128, 0, 0},         // no due date: earlier than any
      {-5, 256, 0, 0, 10},       // issued after d: only in the total
      {-5, 512, 0, 0, -100, -1}  // paid before d: only in the total
  };
  for (const Row& r : rows) {
    dofa.appendBlank();
    dofa.set("castka23", r.base);
    dofa.set("dandph23", r.vat);
    dofa.set("jizuhr", r.paidSoFar);
    dofa.set("datvy", d.addDays(r.issuedInDays));
    if (r.dueInDays != 9999) dofa.set("datspl", d.addDays(r.dueInDays));
    if (r.paidInDays != 0) dofa.set("datzapl", d.addDays(r.paidInDays));
  }
  const PayablesAgeing a = payablesAgeing(dofa, d);
  EXPECT_EQ(a.total, Decimal(1210 + 2000 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 512));
  EXPECT_EQ(a.due, Decimal(1210 + 1500));
  EXPECT_EQ(a.upTo30, Decimal(4));
  EXPECT_EQ(a.upTo90, Decimal(8 + 16));
  EXPECT_EQ(a.upTo360, Decimal(32));
  EXPECT_EQ(a.over360, Decimal(64 + 128));
  EXPECT_EQ(a.owed, a.due + a.upTo30 + a.upTo90 + a.upTo360 + a.over360);
}

// "Adresář" of the program's menu opens the partner list as the address book.
TEST(ProgramMenuLinks, TheAddressBookIsThePartnerList) {
  test::PartnerBook book;
  book.add({{1, "Alfa"}});
  obr::ui::ScriptedScreenHost host;
  host.script("crm1", [](formular& f) {
    auto& list = static_cast<partners::ui::crm1&>(f);
    EXPECT_FALSE(list.picker());
    EXPECT_TRUE(list.buttonNamed("cmdPridat")->isVisible());
    list.buttonNamed("cmdNavrat")->click();
  });
  const MenuLinks links = programMenuLinks();
  ASSERT_TRUE(links.has(link::kAddressBook));
  links.open(link::kAddressBook, book.s, host);
  EXPECT_EQ(host.opened, std::vector<QString>{QStringLiteral("crm1")});
  EXPECT_EQ(book.s.values().number("Qodb"), Decimal(1));
}

// The job editor's "Odběratel" reaches the earlier picker by name; the
// contacts browser and the address load are known by name only.
TEST(ProgramMenuLinks, TheEarlierPickerHandsBackItsPartner) {
  test::PartnerBook book;
  book.add({{4, "Alfa"}, {2, "Beta"}});
  book.s.values().set("Qodb", 0);
  obr::ui::ScriptedScreenHost host;
  host.script("pradre", [](formular& f) { static_cast<partners::ui::pradre&>(f).buttonNamed("cmdKonec")->click(); });
  const MenuLinks links = programMenuLinks();
  links.open(QStringLiteral("pradre"), book.s, host);
  EXPECT_EQ(book.s.values().number("Qodb"), Decimal(4));
  EXPECT_TRUE(links.has(QStringLiteral("gpradrb")));
  EXPECT_TRUE(links.has(QStringLiteral("tsaktu")));
}

}  // namespace

namespace {

// "Hotovost" opens the earlier cash-documents screen below release 17, the
// current one from 17 on; the books' conditions are gone afterwards.
TEST_F(MainMenu, TheCashDocumentsScreenFollowsTheRelease) {
  for (const char* release : {"16.0", "24.0"}) {
    SCOPED_TRACE(release);
    host.opened.clear();
    if (std::string(release) != "16.0")
      host.script("u2login", [this](formular& f) {
        auto& login = dynamic_cast<u2login&>(f);
        type(login.loginField(), test::kAdmin);
        type(login.passwordField(), test::kAdminPassword);
        click(login.logInButton());
      });
    host.script("u17menu", [&](formular& f) {
      auto& menu = dynamic_cast<u17menu&>(f);
      s().values().set("verze", std::string(release));
      click(menu.command("cmdHotovost"));
      EXPECT_FALSE(filtered("dofa"));
      EXPECT_FALSE(filtered("odfa"));
      menu.end();
    });
    for (const char* screen : {"au2hoto", "a17hoto"})
      host.script(screen, [&](formular& f) {
        // The screen's lists leave their conditions on the books.
        EXPECT_TRUE(filtered("dofa"));
        f.setAskOnRelease(false);
        f.release();
      });
    EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
    const QString expected = std::string(release) == "16.0" ? QStringLiteral("au2hoto") : QStringLiteral("a17hoto");
    EXPECT_NE(std::find(host.opened.begin(), host.opened.end(), expected), host.opened.end());
    EXPECT_TRUE(host.unscripted.empty());
  }
}

// "Pokladna" of the program's own menu opens the register choice over the firm's registers.
TEST_F(MainMenu, TheCashRegistersAreOpenedFromTheMenu) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    ASSERT_TRUE(menu.command("cmdPokladna")->isEnabled());
    click(menu.command("cmdPokladna"));
    menu.end();
  });
  host.script("u2poklv", [&](formular& f) {
    EXPECT_TRUE(s().data().isOpen("bpokl"));
    f.release();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
  EXPECT_NE(std::find(host.opened.begin(), host.opened.end(), QStringLiteral("u2poklv")), host.opened.end());
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("u2cipokl")));
  // The account state of the statement review's "Učty  stav".
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("u2sumuc")));
  // The issuing form, opened by the register and the cash documents in either edition.
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("u18vystfa")));
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("U21VYSTFA")));
  // The recording and correction of an issued document, which the issuing form hands over to.
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("A17FAV")));
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("AU2FAVO")));
  // The earlier entry of received documents, for the earlier cash documents.
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("au2fapvy")));
  // The earlier EU correction, which no menu opens.
  EXPECT_TRUE(programMenuLinks().has(QStringLiteral("au2fapoe")));
}

// "Cash flow podklady" opens the forecast over the prepared days and the
// firm's standing payments; the installation file's own list says who sees
// "Datumy" and "Banka": nobody but MISTR and KTELMUSAR while it sets none.
TEST_F(MainMenu, TheCashFlowForecastShowsItsPrivilegedButtonsByTheInstallationsList) {
  for (const bool listedLogin : {false, true}) {
    SCOPED_TRACE(listedLogin);
    if (listedLogin) {
      SettingsResult r = loadSettings(root);
      ASSERT_TRUE(r.ok) << r.error;
      r.settings.cashFlowLogins = std::vector<std::string>{test::kAdmin};
      ASSERT_EQ(saveSettings(root, r.settings), "");
    }
    host.script("u17menu", [&](formular& f) {
      auto& menu = dynamic_cast<u17menu&>(f);
      click(menu.command("cmdCashflow"));
      menu.end();
    });
    bool seen = false;
    host.script("u2cash2", [&](formular& f) {
      seen = true;
      EXPECT_TRUE(s().data().isOpen("CASHFL"));
      EXPECT_TRUE(s().data().get("cashsp").buffered());
      EXPECT_EQ(f.findChild<QPushButton*>("cmdDatumy")->isVisibleTo(&f), listedLogin);
      EXPECT_EQ(f.findChild<QPushButton*>("cmdBanka")->isVisibleTo(&f), listedLogin);
      EXPECT_TRUE(f.findChild<QPushButton*>("cmdStavUctu")->isEnabled());
      f.release();
    });
    if (listedLogin) host.script("u2login", [this](formular& f) {
        auto& login = dynamic_cast<u2login&>(f);
        type(login.loginField(), test::kAdmin);
        type(login.passwordField(), test::kAdminPassword);
        click(login.logInButton());
      });
    EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
    EXPECT_TRUE(seen);
    s().data().closeAll();
  }
}

// The main road of a payment: from the main menu to one row in the order.
class PaymentRoad : public test::ProgramTest {
 protected:
  PaymentRoad() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}, {"qico", "11223344"}});
    addUsers();
    db::Workspace ws;
    db::Table& bucty = ws.open(data::tableFile(*data::Catalogue::instance().find("BUCTY"), root), "b");
    bucty.appendBlank();
    bucty.set("ubucet", "19-123456789/0100");
    bucty.set("ico", "11223344");
    db::Table& dofa = ws.open(data::tableFile(*data::Catalogue::instance().find("dofa"), root / "P1"), "d");
    dofa.appendBlank();
    for (const auto& [f, v] : data::SeedRow{{"blok", "10"}, {"porci", 5}, {"predmet", "Nájem"}, {"castka", 1500},
                                            {"datvy", Date::ymd(2026, 3, 1)}, {"datspl", Date::ymd(2026, 3, 20)},
                                            {"zpupla", "U"}, {"doduc", "123456/0300"}, {"vars", "2026005"}})
      dofa.set(f, v);
    EXPECT_TRUE(bucty.commit());
    EXPECT_TRUE(dofa.commit());
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
};

TEST_F(PaymentRoad, AnInvoiceTakenFromTheMainMenuIsInTheOrder) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    ASSERT_TRUE(menu.command("cmdPrikazy")->isEnabled());
    click(menu.command("cmdPrikazy"));
    menu.end();
  });
  host.script("eivyfpu4", [&](formular& f) {
    auto& screen = dynamic_cast<payments::ui::eivyfpu4&>(f);
    EXPECT_EQ(screen.list()->model()->rowCount(), 1);
    screen.buttonNamed("cmdVyber")->click();
    EXPECT_EQ(screen.list()->model()->rowCount(), 0);  // wholly in the order
    EXPECT_EQ(screen.summary("pocet")->text(), "1");
    EXPECT_EQ(screen.summary("qpcelkem")->text(), "1 500,00");
    screen.buttonNamed("cmdKonec")->click();
  });
  host.script("einacpu1", [&](formular& f) {
    auto& d = dynamic_cast<payments::ui::einacpu1&>(f);
    EXPECT_EQ(d.amountField()->text(), "1500,00");
    d.saveCancel()->ulozit()->click();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
  EXPECT_EQ(host.waiting(), 0u);

  db::Workspace ws;
  db::Table& order = ws.open(data::tableFile(*data::Catalogue::instance().find("VPRIKAZ"), root), "o");
  ASSERT_EQ(order.countVisible(), 1u);
  order.goTop();
  EXPECT_EQ(order.number("castka"), Decimal(1500));
  EXPECT_EQ(text::trimRight(order.text("icofirmy")), "11223344");
  EXPECT_EQ(text::trimRight(order.text("pvar")), "2026005");
}

// The main road of a statement line: from the main menu's "Výpisy z účtu"
// to a received invoice paid in full and its line in the journal.
class StatementRoad : public test::ProgramTest {
 protected:
  StatementRoad() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}, {"qico", "11223344"}});
    addUsers();
    db::Workspace ws;
    db::Table& dofa = ws.open(data::tableFile(*data::Catalogue::instance().find("dofa"), root / "P1"), "d");
    dofa.appendBlank();
    for (const auto& [f, v] : data::SeedRow{{"blok", "1"}, {"porci", 15}, {"predmet", "Nákup"}, {"castka", 1500},
                                            {"datvy", Date::ymd(2026, 3, 1)}, {"zpupla", "U"}, {"vars", "2026015"},
                                            {"vazkli", "KLIC15"}})
      dofa.set(f, v);
    EXPECT_TRUE(dofa.commit());
    db::Table& doklady = ws.open(data::tableFile(*data::Catalogue::instance().find("doklady"), root / "P1"), "k");
    doklady.appendBlank();
    for (const auto& [f, v] : data::SeedRow{{"druh", "VU"}, {"nazev", "Výpisy"}, {"pbanka", "221.00"}})
      doklady.set(f, v);
    EXPECT_TRUE(doklady.commit());
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
};

TEST_F(StatementRoad, AnInvoicePaidFromTheStatementScreenLeavesItsList) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdBanka"));
    ASSERT_TRUE(menu.command("cmdVypisy")->isEnabled());
    click(menu.command("cmdVypisy"));
    menu.end();
  });
  host.script("u17vypuc", [&](formular& f) {
    auto& screen = dynamic_cast<bank::ui::u17vypuc&>(f);
    EXPECT_EQ(screen.list(bank::ui::Page::Received)->model()->rowCount(), 1);
    screen.buttonNamed("cmdPlatbaP")->click();
    EXPECT_EQ(screen.list(bank::ui::Page::Received)->model()->rowCount(), 0);
    screen.buttonNamed("cmdKonec")->click();
  });
  host.script("u17vuzap2", [&](formular& f) {
    auto& line = dynamic_cast<bank::ui::u17vuzap2&>(f);
    EXPECT_EQ(line.textField()->text(), "FD15-Nákup");
    EXPECT_EQ(line.amountField()->text(), "1500,00");
    line.saveButton()->click();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root, programMenuLinks()), 0);
  EXPECT_EQ(host.waiting(), 0u);
  // The statement files are opened from the menu too.
  EXPECT_TRUE(programMenuLinks().has(link::kStatementFiles));

  db::Workspace ws;
  db::Table& dofa = ws.open(data::tableFile(*data::Catalogue::instance().find("dofa"), root / "P1"), "d");
  dofa.goTop();
  EXPECT_EQ(dofa.number("jizuhr"), Decimal(1500));
  EXPECT_FALSE(dofa.date("datzapl").isEmpty());
  db::Table& denik = ws.open(data::tableFile(*data::Catalogue::instance().find("denik"), root / "P1"), "j");
  ASSERT_EQ(denik.countVisible(), 1u);
  denik.goTop();
  EXPECT_EQ(text::trimRight(denik.text("druhdok")), "VU");
  EXPECT_EQ(text::trimRight(denik.text("md")), "321.00");
  EXPECT_EQ(text::trimRight(denik.text("dal")), "221.00");
  EXPECT_EQ(text::trimRight(denik.text("vazkli")), "KLIC15");
}

}  // namespace

// The outputs menu: its captions and buttons, and its loops driven with
// stand-ins for the screens of other subsystems.

#include "outputs/screens/output_menu.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "data/tables.h"
#include "outputs/profit_loss_firm.h"
#include "outputs/screens/book_screens.h"
#include "runtime/screens/screen_host.h"

namespace obr::outputs::ui {
namespace {

using obr::ui::formular;
using obr::ui::ScreenLinks;

class OutputMenu : public ::testing::Test {
 protected:
  OutputMenu() {
    // The tables have to exist in the firm's folder before the loop at the end of this constructor
    // opens them.
    data::createMissingTables(data::Folder::Root, f.dir.path(), &f.clock);
    SharedValues& v = f.s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qloginjm", std::string("NOVAK"));
    v.set("qfirma", std::string("Alfa s.r.o."));
    for (const char* t : {"dofa", "odfa", "faktury", "faktury2", "adresys"}) f.table(t);
  }

  // A stand-in that notes what it found and does what its script says.
  ScreenLinks::Opener standIn(const char* name, std::function<void(Session&)> act = {}) {
    // Keeps `this`, because the notes go into the fixture, and the bare name pointer, which is
    // fine for the string literals passed here but would dangle for a temporary string.
    return [this, name, act](Session& s, obr::ui::ScreenHost&) {
      seen.push_back(name);
      // Shows whether the menu hid itself for the called screen. The null test comes first because
      // `menu` is unset when no menu is open.
      menuVisible.push_back(menu && menu->isVisible());
      if (act) act(s);
      // Accepted is returned whatever the action did; "Návrat" and a repeat are signalled through
      // shared values, not through this result.
      return int(QDialog::Accepted);
    };
  }
  // Runs the menu with the links; `drive` clicks in it.
  void run(const ScreenLinks& links, std::function<void(e17menu&)> drive) {
    host.script("e17menu", [&](formular& form) {
      menu = &dynamic_cast<e17menu&>(form);
      drive(*menu);
      menu->command("cmdKonec")->click();
    });
    open_e17menu(f.s, host, links);
    // The form must not be touched after its loop has returned, so the pointer is dropped at once.
    menu = nullptr;
  }
  // Plays "Návrat" in a conditions form: the loop reads VyberNav and stops before computing.
  static void back(Session& s) { s.values().set("VyberNav", true); }
  // Plays "Návrat" on a result screen: OpakVyber asks the loop for the conditions again.
  static void again(Session& s) { s.values().set("OpakVyber", true); }

  test::ProfitLossFirm f;
  obr::ui::ScriptedScreenHost host;
  e17menu* menu = nullptr;
  std::vector<std::string> seen;
  std::vector<bool> menuVisible;
};

TEST_F(OutputMenu, CaptionsSubmenusAndWhatWaits) {
  ScreenLinks links;
  // Just these two outputs are linked, so the others checked below must show as not ready.
  links.add(link::kJobs, standIn("u2sezak"));
  links.add(link::kProfitLoss, standIn("eixv"));
  // The whole round is repeated in both languages, because the menu takes its captions from
  // qmutace when it opens.
  for (const char* language : {"C", "E"}) {
    f.s.values().set("qmutace", std::string(language));
    const bool en = std::string(language) == "E";
    run(links, [&](e17menu& m) {
      EXPECT_EQ(m.windowTitle(), en ? QStringLiteral("OBRATIN   OUTPUTS -  Alfa s.r.o.")
                                    : QStringLiteral("OBRATIN   VÝSTUPY -  Alfa s.r.o."));
      for (const char* g : {"grpFaktury", "grpPrijate", "grpVystavene", "grpHotovost", "grpUcetnictvi", "grpVykazy"})
        EXPECT_FALSE(m.submenu(g)->isVisible()) << g;
      EXPECT_EQ(m.command("cmdFaktury")->text(), en ? QStringLiteral("Invoice") : QStringLiteral("&Faktury"));
      EXPECT_EQ(m.command("cmdDph")->text(), en ? QStringLiteral("Date for VAT") : QStringLiteral("&Podklady pro DPH"));
      EXPECT_EQ(m.command("cmdSaldoDodavatelu")->text(),
                en ? QStringLiteral("Balance of deliverys") : QStringLiteral("Sa&ldokonto dodavatelů"));
      EXPECT_EQ(m.command("cmdVykazy")->text(),
                en ? QStringLiteral("Financial statements") : QStringLiteral("Výkazy pro účetní &závěrku"));
      // These keep their Czech captions in English.
      EXPECT_EQ(m.command("cmdHotovostPrijate")->text(), QStringLiteral("Přij&até hotovostní doklady"));
      EXPECT_EQ(m.command("cmdZakazky")->text(), QStringLiteral("Zakázky"));
      EXPECT_EQ(m.command("cmdStroje")->text(), QStringLiteral("Náklady na stroje"));
      EXPECT_EQ(m.command("cmdZaverka")->text(), QStringLiteral("Výkaz Zisku a ztráty, Rozvaha"));

      // Opening one group closes its neighbour: "Hotovost" goes away when "Faktury" is clicked.
      m.command("cmdHotovost")->click();
      EXPECT_TRUE(m.submenu("grpHotovost")->isVisible());
      m.command("cmdFaktury")->click();
      EXPECT_FALSE(m.submenu("grpHotovost")->isVisible());
      EXPECT_TRUE(m.submenu("grpFaktury")->isVisible());
      // These two groups lie one level down. Going from issued to received swaps them, while the
      // parent group "Faktury" has to stay open.
      m.command("cmdVystavene")->click();
      EXPECT_TRUE(m.submenu("grpVystavene")->isVisible());
      m.command("cmdPrijate")->click();
      EXPECT_TRUE(m.submenu("grpPrijate")->isVisible());
      EXPECT_FALSE(m.submenu("grpVystavene")->isVisible());
      EXPECT_TRUE(m.submenu("grpFaktury")->isVisible());

      // What is not there yet waits; the import is for one installation only.
      for (const char* c : {"cmdKnihaPrijatych", "cmdSaldoDodavatelu", "cmdDph", "cmdRozvaha", "cmdDluznici"}) {
        EXPECT_FALSE(m.command(c)->isEnabled()) << c;
        EXPECT_EQ(m.command(c)->toolTip(), kNotReady) << c;
      }
      EXPECT_TRUE(m.command("cmdVysledovka")->isEnabled());
      // The button does not exist at all here, as opposed to being disabled, so the lookup gives
      // null.
      EXPECT_EQ(m.command("cmdImport"), nullptr);

      // "Zakázky" without the jobs parameter does nothing.
      f.s.values().set("Qzakazky", false);
      m.command("cmdZakazky")->click();
      EXPECT_TRUE(seen.empty());
      f.s.values().set("Qzakazky", true);
      m.command("cmdZakazky")->click();
      EXPECT_EQ(seen, (std::vector<std::string>{"u2sezak"}));
      // The jobs screen runs over a visible menu, whereas the profit and loss below hides the menu
      // and shows it again on return.
      EXPECT_EQ(menuVisible, (std::vector<bool>{true}));
      m.command("cmdVysledovka")->click();
      EXPECT_EQ(menuVisible.back(), false);
      EXPECT_TRUE(m.isVisible());
    });
    // The records are fixture members and would otherwise carry the first language's calls into
    // the second round.
    seen.clear();
    menuVisible.clear();
  }
  // The import button depends on the value of qmain when the menu opens, so a fresh run is needed
  // after the change.
  f.s.values().set("qmain", kCustomerIpra);
  links.add(link::kImport, standIn("u2odfasr"));
  run(links, [&](e17menu& m) {
    ASSERT_NE(m.command("cmdImport"), nullptr);
    m.command("cmdImport")->click();
    EXPECT_EQ(seen, (std::vector<std::string>{"u2odfasr"}));
  });
}

// The ledgers' pieces by name: a pass, "Návrat" on the result screen, then
// "Návrat" in the conditions, which computes nothing.
TEST_F(OutputMenu, LedgerLoopsPresetEachPassAndNavratEndsThem) {
  // Both values of qmain go through both ledgers, four rounds in all. The second value changes the
  // Qdrsuma preset of the suppliers' ledger alone.
  for (const int qmain : {0, kCustomerLomdar}) {
    SCOPED_TRACE(qmain);
    f.s.values().set("qmain", qmain);
    for (const bool suppliers : {true, false}) {
      seen.clear();
      menuVisible.clear();
      // Filled at the start of a conditions form, thus before the simulated user changes anything.
      std::vector<std::pair<db::Value, db::Value>> presets;  // Qdrsuma, Qvybvse at each conditions form
      ScreenLinks links;
      int pass = 0;
      links.add("eipmdhv1", standIn("conditions", [&](Session& s) {
                  presets.emplace_back(s.values().get("Qdrsuma"), s.values().get("Qvybvse"));
                  EXPECT_EQ(s.values().number("qsetrid"), Decimal(3));
                  // If the loop kept this choice, the second pass would record 2; it has to find
                  // the preset 4 again.
                  s.values().set("Qvybvse", 2);  // the user's choice of this pass
                  // The first pass goes on to the computation and the result; the second one
                  // leaves, which ends the loop.
                  if (++pass == 2) back(s);
                }));
      links.add("eivydh1", standIn("computation"));
      // The two ledgers share the conditions and the computation and differ in the result screen.
      // It asks for a repeat, so the conditions come up a second time.
      links.add(suppliers ? "eivydhp" : "eivydhv", standIn("result", again));
      run(links, [&](e17menu& m) {
        m.command(suppliers ? "cmdSaldoDodavatelu" : "cmdSaldoOdberatelu")->click();
      });
      EXPECT_EQ(seen, (std::vector<std::string>{"conditions", "computation", "result", "conditions"}));
      // One message for two conditions forms shows that the pass left with "Návrat" never started
      // computing.
      EXPECT_EQ(f.dialogs.statuses, (std::vector<std::string>{" Počítám... "}));  // while it computed
      f.dialogs.statuses.clear();
      // 2 for the suppliers' ledger under the second qmain, 1 in the other three combinations.
      const int sum = suppliers && qmain == kCustomerLomdar ? 2 : 1;
      // Two equal pairs, one per conditions form, although Qvybvse was set to 2 in between.
      EXPECT_EQ(presets, (std::vector<std::pair<db::Value, db::Value>>{{sum, 4}, {sum, 4}}));
      // Only the customers' ledger runs with the menu shown.
      EXPECT_EQ(menuVisible, std::vector<bool>(4, !suppliers));
      // The flag has to be cleared after use, or the next output would take it for its own
      // "Návrat".
      EXPECT_FALSE(f.s.values().logical("VyberNav"));
    }
  }
}

TEST_F(OutputMenu, TheBooksCopyPartnerNumbersAlsoAfterNavratAndTheIssuedBookIsLinked) {
  // Partner 5 holds the number 55555555, while the book rows added below refer to partner 5 with
  // the differing 12345678. Whichever number is found later tells whether the copy took place.
  db::Table& partners = f.table("adresys");
  partners.appendBlank();
  partners.set("dodavatel", Decimal(5));
  partners.set("ico", "55555555");
  ASSERT_TRUE(partners.commit().ok);
  for (const char* book : {"dofa", "odfa"})
    f.add(book, {{{"porci", 1}, {"dodal", 5}, {"ico", "12345678"}, {"vazkli", "K1"}}});
  f.add("faktury", {{{"vazkli", "K1"}, {"porcislo", 1}}});
  // Reads the number back from the first row, after a refresh so that a change written through
  // another path is seen, and without the field's padding.
  auto stored = [&](const char* book) {
    db::Table& t = f.table(book);
    t.refresh();
    t.goTop();
    return std::string(text::trim(t.text("ico")));
  };

  // The received book left at once with "Návrat".
  ScreenLinks links;
  links.add("eipdmfap", standIn("conditions", back));
  links.add("eivyfa1", standIn("computation"));
  links.add("eivyfa1p", standIn("result"));
  run(links, [&](e17menu& m) { m.command("cmdKnihaPrijatych")->click(); });
  // The conditions were left at once, yet dofa already has the partner's number, so the copy does
  // not depend on a computed book. The issued book's table, odfa, is still untouched.
  EXPECT_EQ(seen, (std::vector<std::string>{"conditions"}));
  EXPECT_EQ(stored("dofa"), "55555555");
  EXPECT_EQ(stored("odfa"), "12345678");

  // The issued book: a pass, "Návrat" on its screen, the conditions again.
  seen.clear();
  // Notes the centre found at the start of a pass. The script sets "20  " each time, so blanks in
  // the second entry prove that it is preset anew.
  std::vector<std::string> centres;
  int pass = 0;
  // Adding a link under a name already used replaces the earlier opener; otherwise the "Návrat"
  // from the first half would end this loop at once.
  links.add("eipdmfap", standIn("conditions", [&](Session& s) {
              EXPECT_EQ(s.data().selected()->alias(), "odfa");
              centres.emplace_back(s.values().text("Qstre"));
              s.values().set("Qstre", std::string("20  "));
              if (++pass == 2) back(s);
            }));
  // Stands for the computation by creating `soubor` with one row whose vazkli, K1, matches the
  // invoice header.
  links.add("eivyfa1", standIn("computation", [](Session& s) {
              db::Table& t = s.data().cursor("soubor", {{"vazkli", db::FieldType::Character, 20}});
              t.appendBlank();
              t.set("vazkli", "K1");
            }));
  links.add("eivyfa1v", standIn("result", [&](Session& s) {
              db::Table& headers = s.data().get("faktury");
              // The relation exists while the result screen is up and has to be gone once the loop
              // is over, as checked below.
              EXPECT_EQ(headers.relations().size(), 1u);
              // Moving `soubor` to its row should leave faktury on the header with the same K1,
              // whose porcislo is 1.
              s.data().get("soubor").goTop();
              EXPECT_EQ(headers.number("porcislo"), Decimal(1));
              again(s);
            }));
  run(links, [&](e17menu& m) { m.command("cmdKnihaVystavenych")->click(); });
  EXPECT_EQ(seen, (std::vector<std::string>{"conditions", "computation", "result", "conditions"}));
  EXPECT_EQ(centres, (std::vector<std::string>{"    ", "    "}));
  EXPECT_TRUE(f.table("faktury").relations().empty());
  EXPECT_EQ(stored("odfa"), "55555555");
  EXPECT_FALSE(f.s.data().isOpen("soubor"));
}

TEST_F(OutputMenu, KestapsCustomerLedgerGetsItsSortTags) {
  // This value of qmain leads the customers' ledger to another computation, eivydh5, and another
  // result screen, eivydhve.
  f.s.values().set("qmain", kCustomerKestap);
  ScreenLinks links;
  // No action is attached, so neither "Návrat" nor a repeat is signalled and the loop ends after
  // one pass.
  links.add("eipmdhv1", standIn("conditions"));
  links.add("eivydh5", standIn("computation", [](Session& s) {
              // The cursor is created without tags, so the five found by the result screen must
              // have been added between the computation and that screen. They need the columns
              // listed here.
              std::vector<db::FieldDef> fields{{"firma", db::FieldType::Character, 30}};
              for (const char* n : {"celkem", "nezapl", "kednesku", "ke31", "ke60", "ke90", "ke361", "pres361"})
                fields.push_back({n, db::FieldType::Numeric, 12, 2});
              s.data().cursor("soubor", fields);
            }));
  links.add("eivydhve", standIn("result", [](Session& s) {
              db::Table& t = s.data().get("soubor");
              EXPECT_EQ(t.tagNames().size(), 5u);
              // Adding the tags is not enough; POSPLS must also be the current order when the
              // screen opens.
              EXPECT_EQ(text::upper(t.order()), "POSPLS");
            }));
  run(links, [&](e17menu& m) { m.command("cmdSaldoOdberatelu")->click(); });
  EXPECT_EQ(seen, (std::vector<std::string>{"conditions", "computation", "result"}));
}

TEST_F(OutputMenu, MachineCostsThroughTheDriver) {
  f.account("011.00", "P");
  // Two debits for machine 12, on either side of the period's start on 1 February: the January 500
  // goes into the opening balance and the February 200 becomes a row.
  f.add("denik", {{{"datum", Date::ymd(2024, 1, 10)}, {"castka", 500}, {"md", "501.00"}, {"dal", "321.00"},
                   {"cstroje", "12"}},
                  {{"datum", Date::ymd(2024, 2, 10)}, {"castka", 200}, {"md", "501.00"}, {"dal", "321.00"},
                   {"cstroje", "12"}}});
  f.s.values().set("datod", Date::ymd(2024, 2, 1));
  f.s.values().set("datdo", Date::ymd(2024, 12, 31));
  f.s.values().set("Qcstroje", std::string("12"));
  // The real conditions and list screens are used here, through the host's scripts instead of
  // links.
  host.script("eioddous", [](formular& form) { dynamic_cast<eioddous&>(form).okButton()->click(); });
  host.script("eiknihas", [&](formular& form) {
    auto& book = dynamic_cast<BookList&>(form);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(book.grid()->model()->rowCount(), 1);
    // Opening 500 from before the period; with the period's 200 the closing balance is 700, and
    // the grid has one row.
    EXPECT_EQ(f.s.values().number("czustatek"), Decimal(500));
    EXPECT_EQ(f.s.values().number("kzustatek"), Decimal(700));
    EXPECT_TRUE(book.openingLabel()->isVisibleTo(&book));  // the debit side's label
    book.buttonNamed("cmdKonec")->click();
  });
  // "Návrat" in the conditions computes nothing.
  host.script("eioddous", [](formular& form) { dynamic_cast<eioddous&>(form).backButton()->click(); });
  // No links at all are given, so the machine book must be a screen the menu can open by itself.
  run(ScreenLinks{}, [&](e17menu& m) {
    m.command("cmdStroje")->click();
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(f.s.data().isOpen("soubor"));
    // The second click uses up the second conditions script, the one that goes back; no further
    // list may be opened.
    m.command("cmdStroje")->click();
  });
  EXPECT_EQ(host.opened, (std::vector<QString>{"e17menu", "eioddous", "eiknihas", "eioddous"}));
  // Nothing left waiting means that the scripts queued, including the one for "Návrat", were all
  // reached.
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
}  // namespace obr::outputs::ui

namespace obr::outputs::ui {
namespace {

// The earlier edition `eimenuu` is the same menu but for its statements:
// the older layout, and the two income-tax returns without an action.
TEST_F(OutputMenu, TheEarlierMenuRunsTheOlderStatementsAndOffersTheTaxReturnsWithoutAction) {
  ScreenLinks links;
  // Both statements are linked on purpose: if the menu chose the current layout, `seen` would hold
  // e17vykaz instead of eixzt2.
  links.add(link::kOlderStatements, standIn("eixzt2"));
  links.add(link::kStatements, standIn("e17vykaz"));
  for (const char* language : {"C", "E"}) {
    f.s.values().set("qmutace", std::string(language));
    const bool en = std::string(language) == "E";
    // This menu opens under the name "vystupy" although its form is an e17menu, so `run`, which
    // scripts and opens "e17menu", cannot be used and its steps are repeated here.
    host.script("vystupy", [&](formular& form) {
      menu = &dynamic_cast<e17menu&>(form);
      EXPECT_EQ(menu->windowTitle(), en ? QStringLiteral("OBRATIN   OUTPUTS -  Alfa s.r.o.")
                                        : QStringLiteral("OBRATIN   VÝSTUPY -  Alfa s.r.o."));
      EXPECT_EQ(menu->command("cmdVykazy")->text(), en ? QStringLiteral("Specifications") : QStringLiteral("Vý&kazy"));
      EXPECT_EQ(menu->command("cmdFaktury")->text(), en ? QStringLiteral("Invoice") : QStringLiteral("&Faktury"));
      menu->command("cmdVykazy")->click();
      EXPECT_TRUE(menu->submenu("grpVykazy")->isVisible());
      EXPECT_EQ(menu->command("cmdZaverka")->text(), QStringLiteral("Zi&sku, ztrát  a rozvahy zkr. i nezkr."));
      // Both tax return buttons can be clicked, but neither may reach a linked screen, so `seen`
      // stays empty until the statements are opened.
      menu->command("cmdDanFyzicke")->click();
      menu->command("cmdDanPravnicke")->click();
      EXPECT_TRUE(seen.empty());
      menu->command("cmdZaverka")->click();
      EXPECT_EQ(seen, std::vector<std::string>{"eixzt2"});
      EXPECT_EQ(menuVisible, std::vector<bool>{false});
      menu->command("cmdKonec")->click();
    });
    open_eimenuu(f.s, host, links);
    menu = nullptr;
    // Emptied for the second language, whose round expects the same single entry.
    seen.clear();
    menuVisible.clear();
  }
}

}  // namespace
}  // namespace obr::outputs::ui

namespace obr::outputs::ui {
namespace {

// "Výsledovka" of the earlier menu starts its output with `qtext` blank, so a
// text another screen left there filters nothing; the current menu leaves it.
TEST_F(OutputMenu, TheEarlierProfitAndLossStartsWithoutTheTextAnotherScreenLeft) {
  std::vector<std::string> texts;
  ScreenLinks links;
  // Reads qtext at the moment the output is opened, that is, after the menu has had its chance to
  // blank it.
  links.add(link::kProfitLoss, standIn("eixv", [&](Session& s) { texts.push_back(s.values().text("qtext")); }));
  struct Case {
    const char* name;
    std::function<int()> open;
    std::string text;
  };
  // The same link is opened from both menus: the earlier one hands over 40 blanks, the current one
  // the path that was left there.
  const Case cases[] = {{"vystupy", [&] { return open_eimenuu(f.s, host, links); }, std::string(40, ' ')},
                        {"e17menu", [&] { return open_e17menu(f.s, host, links); }, "C:\\FIRMA\\VYKAZ.XLS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    texts.clear();
    // Set again for each case, because the earlier menu, which goes first, has overwritten it.
    f.s.values().set("qtext", std::string("C:\\FIRMA\\VYKAZ.XLS"));
    host.script(c.name, [&](formular& form) {
      menu = &dynamic_cast<e17menu&>(form);
      menu->command("cmdVysledovka")->click();
      menu->command("cmdKonec")->click();
    });
    c.open();
    menu = nullptr;
    // A single entry also shows that one click opened the output once.
    EXPECT_EQ(texts, std::vector<std::string>{c.text});
  }
}

}  // namespace
}  // namespace obr::outputs::ui

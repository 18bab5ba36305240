// The VAT return form: recomputation on leaving an amount, the kind of the
// filing, the saves, the template, the filing and the portal's address.
#include "vat/screens/return_form.h"

#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QLabel>
#include <QtTest/QTest>

#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "vat/filings/filing_firm.h"
#include "vat/records_screen.h"
#include "vat/return_form.h"
#include "vat/screens/caption_check.h"
#include "vat/screens/filing_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::vat::ui;
using obr::ui::formular;

namespace {

// Works through the VAT return form as its user: editing amounts, saving under a name, filling the
// template, filing and opening the portal. The constructor adds a second return beside the firm's
// first one, opens the table buffered and stands on record 1. run() then opens the form on
// whichever record is current and passes it to a handler, which must also close it. The buffer
// outlives the form, so the tests compare the value on disk with the one in the buffer to tell a
// stored edit from a dropped or pending one.
class ReturnForm : public ::testing::Test {
 protected:
  ReturnForm() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qfirma", std::string("Pokusná firma"));
    v.set("qqrok", std::string("24"));
    v.set("quloha", std::string("U2"));
    v.set("datod", Date::ymd(2024, 3, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
    v.set("QEPOADRESA", std::string("https://portal.example/podani"));
    v.set("QEPOSCHEMA", test::schemaFolder().string());
    v.set("Qkamimp", std::string(" "));
    // Gives the period a second return with a different name, needed for the question about
    // replacing one and for the template test.
    firm.add("dph", {{{"obdobi", "03"}, {"ucel", "Opravné"}, {"i1b", 3}}});
    // Buffered edits stay off the disk until they are saved, which is what lets a test see that a
    // refusal stored nothing.
    vat::openReturnsBuffered(s);
    dph().go(1);  // the filer's full record is the first
  }
  db::Table& dph() { return s.data().get("dph"); }
  // Opens the form on the current record with the handler as the user.
  void run(std::function<void(dph16pri&)> user) {
    host.script("dph16pri", [user](formular& f) { user(static_cast<dph16pri&>(f)); });
    dph16pri form(s, host);
    host.open(form);
    // Fails if the form closed without using the queued handler, in which case the handler's own
    // checks would never have run.
    EXPECT_EQ(host.waiting(), 0u);
  }
  static void focus(QWidget* w) {
    w->window()->activateWindow();
    w->setFocus();
    QApplication::processEvents();
  }
  // Types a value into an amount and leaves it for the next one.
  static void type(dph16pri& f, const char* field, const QString& value, const char* next = "i66") {
    obr::ui::get* g = f.field(field);
    ASSERT_NE(g, nullptr) << field;
    // A field on a hidden page cannot take the keyboard, so the page that contains it is brought
    // forward first.
    for (int i = 0; i < f.pages()->count(); ++i)
      if (f.pages()->widget(i)->isAncestorOf(g)) f.pages()->setCurrentIndex(i);
    focus(g);
    g->selectAll();
    QTest::keyClicks(g, value);
    // Moving the focus away is what sets off the recomputation; without it the typed text would
    // only sit in the field.
    focus(f.field(next));
  }
  static QString shown(dph16pri& f, const char* field) { return f.field(field)->text(); }

  test::FilingFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  test::TempDir out;
};

TEST_F(ReturnForm, TheCaptionsOfTheFilerAndOfTheLinesAreSpelledRight) {
  const char* captions[] = {
      "Hlavní ekonomická činnost dle číselníku CZ-NACE (číselný kód 6 znaků)",
      "25 Režim přenesení daňové povinnosti (§92a) - dodavatel zboží nebo poskytovatel služeb",
  };
  run([&](dph16pri& f) {
    std::set<std::string> shown;
    // Collects the text of every label, so a caption must match one label in full; a part of a
    // longer text does not count.
    for (const QLabel* l : f.findChildren<QLabel*>()) shown.insert(l->text().toStdString());
    for (const char* caption : captions) EXPECT_TRUE(shown.contains(caption)) << caption;
    f.buttonNamed("cmdNavrat")->click();
  });
}

// Every label of the return against the captions the form was designed
// with, the program's spelling corrections applied.
TEST_F(ReturnForm, EveryLabelReadsAsDesigned) {
  const std::vector<std::string> designed = {
      // List 1 A.ODDÍL
      "Přiznání", "k dani z přidané hodnoty", "Kontrolní tisk",
      "Číslo Fin.úřadu (3místné) / Spec. fin.úřadu (číslo 13)", "Územní pracoviště (4místné číslo)",
      "DIČ (včetně země)", "Rodné číslo nebo IČ",
      "Hlavní ekononomická činnost dle číselníku CZ-NACE (číselný kód 6 znaků)", "za zdaňovací období:     měsíc",
      "nebo   čtvrtletí", "rok", "Právnická osoba:", "Název právnické osoby", "Fyzická osoba:", "Jméno", "Příjmení",
      "Titul", "Sídlo právnické osoby nebo trvalé bydliště fyzické osoby:", "obec", "ulice ( nebo část obce )",
      "číslo popisné / orientační", "PSČ", "telefon", "e-mail", "stát (VELKÝMI PÍSMENY)",
      "Identifikátor datové schránky", "Důvody pro podání dodatečného", "daňového přiznání zjištěny dne:",
      "Alespoň jedna z položek e-mail nebo Identifikátor datové schránky musí být vyplněna", "Uložit pod názvem",
      // List 1 B.ODDÍL
      "B. ODDÍL - daň z přidané hodnoty", "Údaje o zástupci:", "Kód zástupce:", "Typ zástupce (F/P):",
      "Jméno a příjmení fyzické osoby (oddělené mezerou)   nebo  Název právnické osoby", "Datum narození ",
      "nebo       Evidenční číslo osvědčení daňového poradce  nebo  IČ právnické osoby",
      "Fyzická osoba oprávněná k podpisu (je-li daňový subjekt či zástupce právnickou osobou),",
      "s uvedením vztahu k právnické osobě (např. jednatel, pověřený pracovník apod.)",
      "Jméno a příjmení a vztah k právnické osobě (oddělené mezerami)", "Datum",
      "Přiznání sestavil: (jméno a příjmení oddělené mezerou)", "Telefon",
      // List 2 C.ODDÍL, its three parts
      "C. ODDÍL - daň z přidané hodnoty", "Zelená políčka případně vyplňte",
      "Zelená políčka nejsou počítána, případně vyplňte",
      "Adresa pro odeslání elektronických podání pro finanční úřad (Ctrl+Click):",
      "I. Zdanitelná plnění", "Základ daně ", "Daň na výstupu ", "základní ", "snížená",
      "Dodání zboží nebo poskytnutí služby s místem plnění v tuzemsku (např. § 13, § 14,§ 8 )",
      "Pořízení zboží z jiného členského státu ( § 16; § 17 odst.6 písm. e); § 19 odst.3)",
      "Přijetí služby s místem plnění podle § 9 odst.1 od osoby  registrované k dani v jiném členském státě",
      "Dovoz zboží ( § 23 odst. 3 - 5)", "Pořízení nového dopravního prostředku (§ 19  odst. 4)",
      "Režim přenesení daňové povinnosti (§ 92a) - odběratel zboží nebo příjemce služeb",
      "Ostatní zdanitelná plnění, u kterých je povinen přiznat daň plátce (§ 108)",
      "II.Ostatní plnění ....", "Hodnota ", "Dodání zboží do jiného členského státu ( § 64)",
      "Poskytnutí služeb s místem plnění v jiném členském státě vymezených v § 102 odst. 1 písm. d) a odst. 2",
      "Vývoz zboží  ( § 66)",
      "Dodání nového dopravního prostředku osobě neregistrované k dani  v jiném členském státě ( § 19 odst. 4)",
      "Zasílání zboží do jiného členského  státu ( § 8)",
      "Režim přenesení daňové povinnodti (§92a) - dodavatel zboží nebo poskytovatel služeb",
      "Ostatní uskutečněná plnění s nárokem na odpočet daně ( např. § 24a, § 67, § 68, § 69, § 70, § 89, § 90, § 92)",
      "III. Doplňující údaje",
      "Zjednodušený postup při dodání zboží formou třístranného obchodu (§ 17) prostřední osobou", "Pořízení zboží",
      "Dodání zboží", "Dovoz zboží osvobozený podle § 71g",
      "Oprava výše daně u pohledávek za dlužníky v insolvenčním řízení (§ 44)", "Věřitel", "Dlužník",
      "IV. Nárok na odpočet daně", "Základ daně", "V plné výši", "Krácený odpočet",
      "Z přijatých zdanitelných plnění od plátců", "Základní", "Snížená",
      "Při dovozu zboží, kdy je správcem daně celní úřad", "Ze zdanitelných plnění vykázaných na řádcích 3 až 13",
      "Korekce odpočtů daně podle §75 odst. 4, §77 a §79 až §79c ", "Odpočet daně celkem ( 40+41+42+43+44+45)",
      "Hodnota pořízeného majetku vymezeného v § 4 odst. 3 písm. d) a e)", "V. Krácení nároku na odpočet daně",
      "Plnění osvobozená od daně bez nároku na odpočet daně",
      "Hodnota plnění nezapočítávaných do výpočtu koeficientu ( § 76 odst. 4)", "S nárokem na odpočet",
      "Bez nároku na odpočet", "Část odpočtu daně v krácené výši", "Koeficient (%)", "Odpočet",
      "Vypořádání odpočtu daně ( § 76 odst. 7 až 10 )", "Vypořádací koeficient (%)", "Změna odpočtu",
      "VI. Výpočet daňové povinnosti ", "Úprava odpočtu daně  (§ 78 až § 78d)", "Vrácení daně  ( § 84)",
      "Daň na výstupu    (  1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 - 61 + daň podle § 108 odst.1 písm. i)",
      "Odpočet daně (46 V plné výši  + 52 Odpočet  + 53 změna odpočtu +60)",
      "Vlastní daňová povinnost  ( 62 - 63 )             ", "Nadměrný odpočet ( 63 - 62 )",
      "Rozdíl oproti poslední známé dani při podání dodatečného daňového přiznání   ( 62 - 63 )            ",
  };
  run([&](dph16pri& f) {
    // The part number of each page of section C: "1. část".
    EXPECT_EQ(test::captionProblems(f, designed, {"část"}), std::vector<std::string>{});
    f.buttonNamed("cmdNavrat")->click();
  });
}

TEST_F(ReturnForm, LeavingAnAmountRecomputesTheLinesThatFollow) {
  run([&](dph16pri& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Přiznání k dani z přidané hodnoty Pokusná firma 24"));
    EXPECT_EQ(f.saveName()->text(), QStringLiteral("Řádné"));
    EXPECT_EQ(s.values().number("qdphvyk"), Decimal(1));
    // Shown as stored until an amount is left.
    EXPECT_EQ(shown(f, "i62"), "210");
    f.pages()->setCurrentIndex(3);
    type(f, "i40c", "1004");
    type(f, "i52a", "85");
    EXPECT_EQ(shown(f, "i46c"), "1004");
    EXPECT_EQ(shown(f, "i52b"), "854");
    // For a negative amount rounding up goes towards zero: 85 % of -1001 is -850.85 and gives
    // -850, not -851.
    type(f, "i40c", "-1001");
    EXPECT_EQ(shown(f, "i52b"), "-850");
    type(f, "i43a", "5000");
    // The typed 5000 does not survive leaving the field, since i43a is worked out again from other
    // lines.
    EXPECT_EQ(shown(f, "i43a"), "0");
    type(f, "i43c", "210");
    f.pages()->setCurrentIndex(2);
    // i43c already holds 210 when i3b gets its tax of 210, so nothing is left over for i43b and it
    // comes out as 0. Both amounts are needed to see this.
    type(f, "i3b", "210", "i4a");
    EXPECT_EQ(dph().number("i43b"), Decimal(0));
    EXPECT_EQ(dph().number("i46b"), Decimal(0));
    // Totals cannot be typed over, while i43b stays editable although it is also recomputed.
    EXPECT_TRUE(f.field("i46b")->isReadOnly());
    EXPECT_TRUE(f.field("i64")->isReadOnly());
    EXPECT_FALSE(f.field("i43b")->isReadOnly());
    // Leaving with the name unchanged stores the return.
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_EQ(dph().diskValue("i3b").number(), Decimal(210));
  // Line 46 then holds −1001 + 210.
  EXPECT_EQ(dph().diskValue("i52b").number(), Decimal(-672));
}

TEST_F(ReturnForm, TheFilingKindFollowsTheReturnsName) {
  // Each name is only set in the buffer; the form reads it on opening and sets the filing kind
  // from it.
  for (const auto& [name, kind] : {std::pair{"Dodatečné", 3}, std::pair{"Opravné", 2}, std::pair{"Řádné", 1}}) {
    dph().set("ucel", std::string(name));
    // The init-capture gives the lambda an ordinary variable holding the kind, in place of the
    // structured binding.
    run([&, kind = kind](dph16pri& f) {
      EXPECT_EQ(s.values().number("qdphvyk"), Decimal(kind));
      // Closes the form without its question about unsaved changes, since the name set above is
      // still pending and no answer is queued.
      f.setAskOnRelease(false);
      f.release();
    });
  }
  dph().revert();
}

TEST_F(ReturnForm, SavingUnderAnotherNameAsksAndRefusalsStoreNothing) {
  // The name of another return of the period: asked before it is replaced.
  run([&](dph16pri& f) {
    type(f, "i1a", "500");
    EXPECT_TRUE(dph().rowChanged());
    f.saveName()->setText(QStringLiteral("Opravné"));
    firm.dialogs.expect(vat::saveAsQuestion("Opravné"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
    // Agreeing to the new name is not enough: the name belongs to record 2, so replacing it is
    // asked separately, and No stops the save.
    firm.dialogs.expect(vat::kOverwriteReturn, Icon::Critical, {"Ano", "Ne"}, "Ne", vat::kOverwriteTitle);
    // The return on screen still holds its edit: the form's closing question.
    firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, "Ne");
    f.buttonNamed("cmdNavrat")->click();
  });
  // Neither a new record nor a changed one: record 2 keeps its i1a of 0 and record 1 its 1234.50,
  // not the 500 typed.
  EXPECT_EQ(dph().recordCount(), 2u);
  dph().go(2);
  EXPECT_EQ(dph().diskValue("i1a").number(), Decimal(0));
  dph().go(1);
  EXPECT_EQ(dph().diskValue("i1a").number(), Decimal::fromUnits(123450, 2));

  // A model name drops the edits.
  run([&](dph16pri& f) {
    type(f, "i1a", "700");
    f.saveName()->setText(QStringLiteral("VZOR1"));
    // Yes is the answer here, yet no record is added and the 700 is gone, unlike a save under the
    // name of a return.
    firm.dialogs.expect(vat::saveAsQuestion("VZOR1"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_FALSE(dph().hasChanges());
  EXPECT_EQ(dph().recordCount(), 2u);
  EXPECT_EQ(dph().diskValue("i1a").number(), Decimal::fromUnits(123450, 2));
}

TEST_F(ReturnForm, TheTemplateTakesTheHeaderThroughTheChoosersFilter) {
  dph().go(2);
  // Leaves the period filter on while the form is open, as it is after the chooser. The template
  // is record 1, and the header has to reach it with the filter in place.
  vat::restrictToPeriod(dph(), "03");
  ASSERT_TRUE(dph().locate([this](const db::Row& r) { return text::trim(r.text(dph().field("ucel"))) == "Opravné"; }));
  run([&](dph16pri& f) {
    f.field("sestavil")->setText(QStringLiteral("Jana Nová"));
    // setText clears the modified mark and sends no editingFinished, so both are supplied by hand
    // for the form to take the text as typed.
    f.field("sestavil")->setModified(true);
    emit f.field("sestavil")->editingFinished();
    f.field("datnarzast")->setText(QStringLiteral("05.05.1975"));
    f.field("datnarzast")->setModified(true);
    emit f.field("datnarzast")->editingFinished();
    // The edits are refused for the return itself, so whatever is found in record 1 afterwards
    // came from the template button.
    firm.dialogs.expect("Chceš uložit změny ? ", Icon::Question, {"Ano", "Ne"}, "Ne");
    f.buttonNamed("cmdSablona")->click();
  });
  dph().go(1);
  EXPECT_EQ(text::trim(dph().diskValue("sestavil").text()), "Jana Nová");
  // The date of birth was edited just like the name but is not taken into the template. Record 2
  // keeps neither, as its save was refused.
  EXPECT_EQ(text::trim(dph().diskValue("datnarzast").text()), "");
  dph().go(2);
  EXPECT_EQ(text::trim(dph().diskValue("sestavil").text()), "");
}

TEST_F(ReturnForm, ViewOnlyDisablesTheTemplateAndStoresNothing) {
  // Lowers the right from the 3 set in the constructor to 1.
  s.values().set("QPRU2", 1);
  run([&](dph16pri& f) {
    EXPECT_FALSE(f.buttonNamed("cmdSablona")->isEnabled());
    type(f, "i1a", "900");
    // No question is queued, so leaving has to drop the 900 without asking.
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_FALSE(dph().hasChanges());
  EXPECT_EQ(dph().diskValue("i1a").number(), Decimal::fromUnits(123450, 2));
}

TEST_F(ReturnForm, TheFilingRightAfterOpeningWritesTheStoredValues) {
  // The filing's message tells whether the file was checked against the schemas.
  OBR_NEEDS_PORTAL_SCHEMAS();
  const std::filesystem::path target = out / "DPH.xml";
  // Any recomputation between opening and filing would replace this 100. Finding it in the file
  // proves that the stored values are written as they are.
  firm.set("i52b", 100);  // not what line 52 would be recomputed to
  run([&](dph16pri& f) {
    EXPECT_FALSE(f.noSectionC()->isChecked());
    // The answer and the message are queued before the click, because the whole filing runs inside
    // it.
    firm.dialogs.fileAnswers = {target.string()};
    firm.dialogs.expect(kReturnDone, Icon::Information, {"OK"}, "OK", kExportTitle);
    f.buttonNamed("cmdOdeslat")->click();
    f.buttonNamed("cmdNavrat")->click();
  });
  const std::string xml = test::readFile(target);
  EXPECT_NE(xml.find("trans=\"A\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("odp_uprav_kf=\"100\""), std::string::npos) << xml;
}

TEST_F(ReturnForm, CtrlClickOpensOnlyASecurePortalAddress) {
  std::vector<std::string> opened;
  run([&](dph16pri& f) {
    // Replaces the browser with a function that notes the address, so the test opens nothing.
    f.setBrowser([&](const std::string& url) { opened.push_back(url); });
    EXPECT_EQ(f.portalAddress(5)->text(), QStringLiteral("https://portal.example/podani"));
    QTest::mouseClick(f.portalAddress(6), Qt::LeftButton, Qt::ControlModifier);
    // A plain click must do nothing, which is why only one address is expected at the end.
    QTest::mouseClick(f.portalAddress(6), Qt::LeftButton);
    // The address is changed while the form is open, and openPortal must judge the current value:
    // one that is not https brings the message and does not reach the browser.
    s.values().set("QEPOADRESA", std::string("file:///etc/passwd"));
    firm.dialogs.expect(kNotHttps, Icon::Information, {"OK"}, "OK");
    f.openPortal();
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_EQ(opened, (std::vector<std::string>{"https://portal.example/podani"}));
}

}  // namespace

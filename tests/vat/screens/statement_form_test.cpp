// The control statement form: what it shows of the period, the kind and
// the comparison, the prints and exports of the sections, the kind the
// filing needs, and nothing typed below the data-entry right.
#include "vat/screens/statement_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>
#include <filesystem>

#include "runtime/dialogs.h"
#include "runtime/report_layout.h"
#include "runtime/screens/screen_host.h"
#include "support/temp_dir.h"
#include "vat/filings/filing_firm.h"
#include "vat/records_screen.h"
#include "vat/screens/caption_check.h"
#include "vat/screens/filing_dialogs.h"
#include "vat/statement_form.h"
#include "vat/statement_reports.h"
#include "vat/vat_reports.h"

using namespace obr;
using namespace obr::vat::ui;
using obr::ui::formular;

namespace {

// Opens the form on a small firm and lets a scripted user act on it: the constructor prepares the
// values, tables and return record, run() plays the user, and the test then reads the table or the
// written files.
class StatementForm : public ::testing::Test {
 protected:
  StatementForm() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("qfirma", std::string("Pokusná firma"));
    v.set("qqrok", std::string("24"));
    v.set("quloha", std::string("U2"));
    v.set("datod", Date::ymd(2024, 3, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
    v.set("QEPOSCHEMA", std::string());
    v.set("QEPOADRESA", std::string("https://portal.example/podani"));
    v.set("Qkamimp", std::string(" "));
    // 1234.50, from 123450 units at two decimals. It is the one total of the comparison set here,
    // which is why row 2 reads 1 234,50 and row 0 reads 0,00.
    v.set("c_obrat23", Decimal::fromUnits(123450, 2));
    // The seven section tables are opened, but only kha4 gets a row. The print and export test
    // depends on this: kha1 is its empty section, kha4 its filled one.
    for (const char* t : {"kha1", "kha2", "kha4", "kha5", "khb1", "khb2", "khb3"}) firm.table(t);
    firm.add("kha4", {{{"c_evid_dd", "F1"}, {"dppd", Date::ymd(2024, 3, 15)}, {"dic_odb", "87654321"},
                       {"zakl_dane1", Decimal(20000)}, {"dan1", Decimal(4200)}}});
    vat::addVatReports(reports);
    vat::openReturnsBuffered(s);
    // The form works on the current record. Edits stay in the buffer until a commit, while
    // diskValue still shows what is stored.
    dph().go(1);
  }
  db::Table& dph() { return s.data().get("dph"); }
  // The script is queued before the form opens, because it is played while open_dph16kh runs. A
  // waiting count of 0 afterwards shows that no queued script was left unplayed. The user function
  // has to close the form itself, by releasing it or through cmdNavrat.
  void run(std::function<void(dph16kh&)> user) {
    host.script("dph16kh", [user](formular& f) { user(static_cast<dph16kh&>(f)); });
    open_dph16kh(s, host);
    EXPECT_EQ(host.waiting(), 0u);
  }
  // Pending events are processed before the typing, so whatever the field does on entry has
  // happened by then. Selecting everything makes the typed text replace the old value instead of
  // joining it.
  static void type(dph16kh& f, obr::ui::get* g, const QString& value) {
    f.activateWindow();
    g->setFocus();
    QApplication::processEvents();
    g->selectAll();
    QTest::keyClicks(g, value);
  }

  test::FilingFirm firm;
  // A reference into firm, so firm must stay declared above it: members are initialised in the
  // order of declaration.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  report::ReportRegistry reports;
  test::TempDir out;
};

// Every label of the control statement against the captions the form was
// designed with, the program's spelling corrections applied.
TEST_F(StatementForm, EveryLabelReadsAsDesigned) {
  // Neighbouring literals without a comma form one caption, as in the long section titles; a comma
  // lost between two entries would merge them the same way. The list says "měsíc" because the
  // fixture's period is one month.
  const std::vector<std::string> designed = {
      // záhlaví, a monthly statement ("období" reads "měsíc")
      "KONTROLNÍ HLÁŠENÍ", "podle § 101c zákona č. 235/2004 Sb., o DPH",
      "Uveďte číslo fin.úřadu !           (např.: 452 pro Středočeský kraj)",
      "Alespoň jedna z položek e-mail nebo Identifikátor datové schránky musí být vyplněna", "Právnická osoba:",
      "Fyzická osoba:", "Sídlo právnické osoby nebo trvalé bydliště fyzické osoby:",
      "Číslo Fin.úřadu (3místné) / Spec. fin.úřadu (číslo 13)", "Územní pracoviště (4místné číslo)",
      "DIČ (včetně země)", "Rodné číslo nebo IČ", "Název právnické osoby", "Jméno", "Příjmení", "Titul", "obec",
      "ulice ( nebo část obce )", "číslo popisné / orientační", "PSČ", "stát", "telefon", "e-mail",
      "Identifikátor datové schránky",
      "Hlavní ekononomická činnost dle číselníku CZ-NACE (číselný kód až 6 znaků)", "měsíc", "rok",
      // sumář
      "Porovnání Kontrolního hlášení a Přiznání DPH", "Kontrolní hlášení (věta C)", "Přiznání DPH",
      "A.1. Celkem základy daně (ř.25)", "A.2. Celkem základy daně (ř.3+4+5+6+9+12+13)",
      "A.4.+A.5. Celkem základ daně pro základní sazbu (ř.1)", "A.4.+A.5. Celkem základy daně pro snížené sazby (ř.2)",
      "B.1. Celkem základ daně pro základní sazbu (ř.10)", "B.1. Celkem základy daně pro snížené sazby (ř.11)",
      "B.2.+B.3. Celkem základ daně pro základní sazbu (ř.40)", "B.2.+B.3. Celkem základy daně pro snížené sazby (ř.41)",
      // detaily
      "Data připravená k odeslání",
      " (slouží pro kontrolu, případné opravy provádějte přímo v evidenci dokladů)", "Tisk", "Export do XLS/TXT",
      "A.1. - Uskutečněná zdanitelná plnění v režimu PDP, u kterých je povinen přiznat daň  příjemce plnění podle §92a",
      "A.2. - Přijatá zdanitelná plnění, u kterých je povinen přiznat daň příjemce dle §108 odst.1 písm.b) a c) (§24, "
      "§25)",
      "A.4. - Uskutečněná zdanitelná plnění a přijaté úplaty s povinností přiznat daň dle §108 odst.1 písm. a) s "
      "hodnotou nad 10.000,-Kč včetně daně a všechny provedené opravy podle §44 bez ohledu na limit",
      "A.5. - Ostatní uskutečněná zdanitelná plnění a přijaté úplaty s povinností přiznat daň dle §108 odst.1 písm. a) "
      "s hodnotou do 10.000,-Kč včetně daně nebo plnění, u nichž nevznikla povinnost vystavit daňový doklad",
      "B.1. - Přijatá zdanitelná plnění v režimu PDP,  u kterých je povinen přiznat daň příjemce podle §92a",
      "B.2. - Přijatá zdanitelná plnění a poskytnuté úplaty, u kterých příjemce uplatňuje nárok na odpočet daně dle §73 "
      "odst.1 písm.a) s hodnotou nad 10.000,-Kč včetně daně a všechny přijaté opravy podle §44 bez ohledu na limit",
      "B.3. - Přijatá zdanitelná plnění a poskytnuté úplaty, u kterých příjemce uplatňuje nárok na odpočet daně dle §73 "
      "odst. 1 písm. a) s hodnotou do 10.000,-Kč včetně daně",
  };
  run([&](dph16kh& f) {
    EXPECT_EQ(test::captionProblems(f, designed), std::vector<std::string>{});
    f.setAskOnRelease(false);
    f.release();
  });
}

TEST_F(StatementForm, ShowsThePeriodTheKindAndTheComparison) {
  // The number is two characters wide: March gives "03", while the quarter ending in June gives "
  // 2" with a leading blank. The option follows ucel, so "Násl/Opr" marks 4 and the user's own
  // name "Můj" marks 0, no kind.
  struct Case {
    Date from, to;
    const char* ucel;
    QString label, number;
    int option;
  } cases[] = {{Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31), "Řádné", "měsíc", "03", 1},
               {Date::ymd(2024, 4, 1), Date::ymd(2024, 6, 30), "Násl/Opr", "čtvrtletí", " 2", 4},
               {Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31), "Můj", "měsíc", "03", 0}};
  for (const Case& c : cases) {
    s.values().set("datod", c.from);
    s.values().set("datdo", c.to);
    // Set only in the buffer; the revert after the run brings back the stored kind for the next
    // case.
    dph().set("ucel", std::string(c.ucel));
    run([&](dph16kh& f) {
      EXPECT_EQ(f.windowTitle(), QStringLiteral("Kontrolní hlášení Pokusná firma 24"));
      EXPECT_EQ(f.periodLabel(), c.label);
      EXPECT_EQ(f.periodShown(), c.number);
      EXPECT_EQ(f.kindOptions()->value(), c.option);
      EXPECT_EQ(f.field("rok")->text(), QStringLiteral("2024"));
      EXPECT_FALSE(f.buttonNamed("cmdSablona")->isVisible());
      EXPECT_EQ(f.compared(2, 0), QStringLiteral("1 234,50"));
      EXPECT_EQ(f.compared(2, 1), QStringLiteral("1 234,50"));
      EXPECT_EQ(f.compared(0, 0), QStringLiteral("0,00"));
      f.setAskOnRelease(false);
      f.release();
    });
    dph().revert();
  }
}

TEST_F(StatementForm, AnEmptySectionPrintsAndExportsEmpty) {
  const std::filesystem::path exported = out / "a1.txt", full = out / "a4.txt";
  run([&](dph16kh& f) {
    for (const char* table : {"kha1", "kha4"}) {
      // The click on the print button opens frmTiskset, so its script has to be queued first. It
      // runs inside the click and checks what the form handed over: the report name in qnazreport
      // and the section as the selected table.
      host.script("frmTiskset", [&, table](formular&) {
        EXPECT_EQ(s.values().text("qnazreport"), vat::sectionReport(text::upper(table)));
        db::Table* printed = s.data().selected();
        ASSERT_NE(printed, nullptr);
        EXPECT_EQ(printed->alias(), table);
        const report::NamedLayout l = report::layoutNamedReport(reports, s.values().text("qnazreport"), printed, s);
        ASSERT_TRUE(l) << l.error;
        EXPECT_EQ(l.layout->rows, std::string(table) == "kha1" ? 0u : 1u);
      });
      f.printButton(table)->click();
    }
    EXPECT_EQ(f.exportButton("kha1")->toolTip(), QStringLiteral("A1"));
    // The answers are used up in the order of the clicks: a1.txt for kha1, then a4.txt for kha4.
    firm.dialogs.fileAnswers = {exported.string(), full.string()};
    f.exportButton("kha1")->click();
    f.exportButton("kha4")->click();
    f.buttonNamed("cmdNavrat")->click();
  });
  // An empty section still writes its file, with zero bytes. Existence is asserted first because
  // file_size throws on a missing file.
  ASSERT_TRUE(std::filesystem::exists(exported));
  EXPECT_EQ(std::filesystem::file_size(exported), 0u);
  EXPECT_NE(test::readFile(full).find("87654321"), std::string::npos);
}

TEST_F(StatementForm, WithoutAKindTheFilingAsksForOneAndWritesNothing) {
  dph().set("ucel", std::string("Můj"));
  ASSERT_TRUE(dph().commit().ok);
  run([&](dph16kh& f) {
    type(f, f.field("telef"), "777");
    firm.dialogs.expect(kChooseStatementKind, Icon::Information, {"OK"}, "OK");
    f.buttonNamed("cmdOdeslat")->click();
    // No file name was asked for, so the filing stopped at the missing kind before any output.
    EXPECT_TRUE(firm.dialogs.fileTitles.empty());
    f.buttonNamed("cmdNavrat")->click();
  });
  // Only the filing needs a kind. Leaving without one still stores the typed telephone, under the
  // record's own name and with no question.
  EXPECT_EQ(text::trim(dph().diskValue("telef").text()), "777");
  EXPECT_EQ(text::trim(dph().diskValue("ucel").text()), "Můj");
}

TEST_F(StatementForm, TheChosenKindIsSavedAndFiled) {
  const std::filesystem::path target = out / "KH.xml";
  run([&](dph16kh& f) {
    type(f, f.field("telef"), "777");
    // Option 2 is "Následné", while the opened record is "Řádné". This difference is what makes
    // cmdNavrat ask about saving later on.
    f.kindOptions()->option(2)->click();
    firm.dialogs.fileAnswers = {target.string()};
    firm.dialogs.expect(kStatementDone + "https://portal.example/podani" + kNotAgainstSchema, Icon::Information,
                        {"OK"}, "OK", kExportTitle);
    f.buttonNamed("cmdOdeslat")->click();
    firm.dialogs.expect(vat::statementSaveQuestion("Následné"), Icon::Question, {"Ano", "Ne", "Storno"}, "Ano");
    f.buttonNamed("cmdNavrat")->click();
  });
  // The filing takes the kind from the option chosen in the form: the file was written with N
  // before a record of that kind was stored.
  EXPECT_NE(test::readFile(target).find("khdph_forma=\"N\""), std::string::npos);
  ASSERT_EQ(dph().recordCount(), 2u);
  dph().go(2);
  EXPECT_EQ(text::trim(dph().diskValue("ucel").text()), "Následné");
  EXPECT_EQ(text::trim(dph().diskValue("telef").text()), "777");
}

TEST_F(StatementForm, BelowTheDataEntryRightNothingTakesTypingOrIsStored) {
  s.values().set("QPRU2", 1);
  run([&](dph16kh& f) {
    EXPECT_TRUE(f.field("finurad")->isReadOnly());
    EXPECT_FALSE(f.kindOptions()->isEnabled());
    // Typed in spite of the read-only state, to show that the keys change neither the field nor
    // the buffer.
    type(f, f.field("finurad"), "999");
    f.buttonNamed("cmdNavrat")->click();
  });
  EXPECT_FALSE(dph().hasChanges());
  EXPECT_EQ(text::trim(dph().diskValue("finurad").text()), "451 Praha");
}

}  // namespace

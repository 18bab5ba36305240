// The cash-document list's conditions and list screens, driven offscreen.

#include "ledger/screens/cash_documents_screens.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "../../support/firm_folder.h"
#include "ledger/ledger_reports.h"
#include "ledger/screens/book_loop.h"
#include "ledger/screens/book_screen.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

// Checks the three steps of the cash-document list: the form with the conditions, the computation
// and the list screen. The conditions are passed on in shared values, the computation reads them
// and fills the work table "soubor", and the list shows, sums and prints that table and erases it
// on closing. The list therefore needs a fresh computation before it is opened again. The screens
// report how they were left through OpakVyber and VyberNav.
Decimal money(const char* s) { return *Decimal::parse(s); }

class CashScreens : public ::testing::Test {
 protected:
  CashScreens() {
    // The same set of tables as for the invoice books, made ready before a step asks the session
    // for them.
    for (const char* t : {"dofa", "odfa", "rozvrh", "denik", "bloky", "stredi"}) firm.table(t);
    SharedValues& v = s.values();
    v.set("qfirma", std::string("Alfa s.r.o."));
    v.set("qqrok", std::string("2025"));
    v.set("QPRU2", 3);
    v.set("qpuloha", std::string("U2"));
    // A complete set of conditions, because the list test starts the computation directly and does
    // not pass through the form that would fill them in.
    v.set("qdrblok", 1);
    v.set("qblok", std::string(" "));
    v.set("qdrdatum", 1);
    v.set("datod", Date::ymd(2025, 3, 1));
    v.set("datdo", Date::ymd(2025, 3, 31));
    // The text conditions are blanks of a fixed width, which here means no restriction by centre,
    // and likewise for the search text below.
    v.set("qstredi", std::string(4, ' '));
    v.set("qseradfp", 1);
    v.set("qdrcast", 1);
    v.set("qcastka", 0);
    v.set("qporci", 0);
    v.set("qretez", std::string(30, ' '));
    // Stands in for the VAT summary screen and copies the heading and one of the tax bases at the
    // moment of the call.
    links.add(kVatSummary, [this](Session& session, obr::ui::ScreenHost&) {
      vatHeading = session.values().text("qtext");
      vatBase = session.values().number("qzaklad3");
      return 1;
    });
    // The report list outlives the single test, so registering again throws for later tests, which
    // is expected.
    try {
      addLedgerReports(report::programReports());
    } catch (const std::invalid_argument&) {
      // registered by an earlier test
    }
  }
  // base and vat go into separate fields that the list adds up. Both dates lie in March, inside
  // the range set in the constructor, so the documents are selected.
  void add(const char* book, long long porci, const char* base, const char* vat) {
    firm.add(book, {{{"blok", "1"}, {"zpupla", "H"}, {"porci", Decimal(porci)}, {"vazkli", "K" + std::to_string(porci)},
                     {"predmet", "Nákup " + std::to_string(porci)}, {"datvy", Date::ymd(2025, 3, 10)},
                     {"datum", Date::ymd(2025, 3, 10)}, {"castka23", money(base)}, {"dandph23", money(vat)}}});
  }

  // s refers into firm, so firm has to be declared before it.
  test::FirmFolder firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
  std::string vatHeading;
  Decimal vatBase;
};

TEST_F(CashScreens, TheConditionsNameTheBookAndEnableTheBlockListForABlock) {
  for (const char* kind : {"P", "V"}) {
    s.values().set("qprivy", std::string(kind));
    // The lambda runs while open_eipdmdhp is in progress further down, and the click on the
    // confirming button at its end lets that call return.
    host.script("eipdmdhp", [&](formular& f) {
      auto& c = static_cast<eipdmdhp&>(f);
      EXPECT_EQ(c.windowTitle().toStdString(),
                std::string(*kind == 'P' ? "Podmínka výběru pro přijaté hotovostní dokaldy"
                                         : "Podmínka výběru pro vystavené hotovostní dokaldy") +
                    "Alfa s.r.o. 2025");
      EXPECT_TRUE(c.blockList()->isEnabled()) << "enabled when the form opens";
      // The block list follows the chosen option: option 2 turns it off and option 4 turns it on
      // again.
      c.options("Optiongroup1")->option(2)->click();
      EXPECT_FALSE(c.blockList()->isEnabled());
      c.options("Optiongroup1")->option(4)->click();
      EXPECT_TRUE(c.blockList()->isEnabled());
      // This text is the same for the received and the issued documents, unlike the window title.
      EXPECT_EQ(c.options("Optiongroup3")->option(6)->text(), QStringLiteral("Podle dodavatele"));
      EXPECT_EQ(c.field("porcis")->toolTip(), QStringLiteral("vyhledá věty jen s tímto číslem dokladu"));
      c.findChild<QPushButton*>("Buttonok1")->click();
    });
    // Set to false first, so that the true value checked afterwards can only come from confirming
    // the form.
    s.values().set("OpakVyber", false);
    open_eipdmdhp(s, host);
    // Confirming writes the number of the chosen option, here 4, into the shared values, where the
    // computation finds it.
    EXPECT_EQ(s.values().number("qdrblok"), Decimal(4));
    EXPECT_TRUE(s.values().logical("OpakVyber"));
  }
  host.script("eipdmdhp", [](formular& f) { f.findChild<QPushButton*>("Buttonnavrat1")->click(); });
  s.values().set("VyberNav", false);
  open_eipdmdhp(s, host);
  EXPECT_TRUE(s.values().logical("VyberNav")) << "Návrat leaves the loop";
}

TEST_F(CashScreens, TheListShowsItsSumsVatSummaryBalanceAndPrint) {
  add("dofa", 1, "1000.00", "210.00");
  add("dofa", 2, "100.00", "21.00");
  // Both accounts begin with 311 and together open with 1 500,00, so a balance asked for 311 has
  // to add them up.
  firm.add("rozvrh", {{{"ucet", "311100"}, {"druh", "A"}, {"zustatek", money("1000.00")}},
                      {{"ucet", "311200"}, {"druh", "A"}, {"zustatek", money("500.00")}}});
  // The debit of 300 on 15 March counts, but the credit of 100 on 2 April lies after the balance
  // date. That gives 1 500 + 300 = 1 800, where counting both would give 1 700.
  firm.add("denik", {{{"md", "311200"}, {"dal", "604000"}, {"castka", money("300.00")}, {"datum", Date::ymd(2025, 3, 15)}},
                     {{"md", "604000"}, {"dal", "311100"}, {"castka", money("100.00")}, {"datum", Date::ymd(2025, 4, 2)}}});
  SharedValues& v = s.values();
  v.set("qprivy", std::string("P"));
  v.set("qdatum", Date::ymd(2025, 3, 31));
  // The list screen has nothing to show without this step, which leaves the work table open as
  // "soubor".
  ASSERT_EQ(open_eivydhh(s, host), 1);
  // The path is copied now, since the table is closed by the time its file is checked for.
  std::filesystem::path workFile = s.data().get("soubor").fileName();
  // Set inside the print dialog's script, so a print button that opens no dialog does not go
  // unnoticed.
  bool printed = false;
  host.script("eivydhdp", [&](formular& f) {
    auto& l = static_cast<eivydhdp&>(f);
    EXPECT_EQ(l.windowTitle(), QStringLiteral("Přijaté hotovostní doklady") + "Alfa s.r.o. 2025");
    auto& model = l.grid()->tableModel();
    ASSERT_EQ(model.columnCount(), 16);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("číslo"));
    EXPECT_EQ(model.headerData(7, Qt::Horizontal).toString(), QStringLiteral("bez odpočtu"));
    EXPECT_EQ(model.headerData(15, Qt::Horizontal).toString(), QStringLiteral("bez DPH "));
    // Bases and VAT of both documents together: 1 000 + 210 + 100 + 21.
    EXPECT_EQ(l.valueLabel("lblDluzi")->text(), QStringLiteral("1 331,00"));
    EXPECT_EQ(l.valueLabel("lblQnazblok")->text(), QStringLiteral("Tuzemské"));
    EXPECT_EQ(l.valueLabel("lblDatod")->text(), QStringLiteral("01.03.2025"));
    EXPECT_TRUE(l.valueLabel("lblStavCastka")->text().isEmpty()) << "empty until Stav účtu";

    l.buttonNamed("cmdDphSuma")->click();
    EXPECT_EQ(vatHeading, "DpH přijaté hotovostní doklady");
    // The bases alone, 1 000 + 100, without the VAT.
    EXPECT_EQ(vatBase, money("1100.00"));

    host.script("u2ucdat", [&](formular& d) {
      // The account is padded with blanks to ten characters, as a form field would leave it. The
      // label below must show it trimmed.
      s.values().set("qucet", std::string("311       "));
      d.release();
    });
    l.buttonNamed("cmdStavUctu")->click();
    EXPECT_EQ(l.valueLabel("lblStavUctu")->text(), QStringLiteral("Stav účtu 311"));
    EXPECT_EQ(l.valueLabel("lblStavCastka")->text(), QStringLiteral("1 800,00"));
    EXPECT_EQ(l.valueLabel("lblStavDatum")->text(), QStringLiteral("k 31.03.2025"));

    host.script("frmTiskset", [&](formular& d) {
      printed = true;
      // The report takes its rows from the selected table, so the list must have selected its work
      // table before the dialog opens.
      EXPECT_EQ(s.data().selected()->alias(), "soubor");
      // Lays the report out in memory by its name, so its rows and texts can be checked without
      // printing a file.
      const report::NamedLayout named =
          report::layoutNamedReport(report::programReports(), v.text("qnazreport"), s.data().selected(), s);
      ASSERT_TRUE(named) << named.error;
      EXPECT_EQ(named.layout->rows, 2u);
      EXPECT_EQ(named.layout->title, "Hotovostní doklady přijaté");
      bool total = false;
      // The position of the total on the page is not fixed here. It is enough that one text on
      // some page equals the sum.
      for (const auto& page : named.layout->pages)
        for (const auto& t : page.texts) total = total || t.text == "1 331,00";
      EXPECT_TRUE(total);
      static_cast<obr::ui::tiskset&>(d).backButton()->click();
    });
    l.buttonNamed("cmdTisk")->click();
    EXPECT_EQ(v.text("qnazreport"), kCashReport);

    std::filesystem::path shownSheet;
    // Takes the path of the finished sheet in place of opening it in a spreadsheet program.
    l.setViewer([&](Session&, const std::filesystem::path& file) { shownSheet = file; });
    firm.dialogs.expect(obr::ui::kSpreadsheetShown, Icon::Information, {kOk}, kOk, "Informace, stiskněte OK ...");
    l.buttonNamed("cmdExcel")->click();
    EXPECT_TRUE(std::filesystem::exists(shownSheet)) << shownSheet;
    l.buttonNamed("cmdKonec")->click();
  });
  // The scripts queued above run inside this call, up to the click on cmdKonec that ends it.
  open_eivydhdp(s, host, links);
  EXPECT_TRUE(printed);
  // Leaving by cmdKonec ends the selection, whereas cmdNavrat below leaves both flags true.
  EXPECT_FALSE(v.logical("OpakVyber"));
  EXPECT_FALSE(s.data().isOpen("soubor"));
  EXPECT_FALSE(std::filesystem::exists(workFile)) << "the list erases its work table";

  // The issued list: its caption and its VAT heading.
  add("odfa", 7, "10.00", "2.10");
  v.set("qprivy", std::string("V"));
  // The first list erased its work table, so the issued documents are computed into a new one.
  open_eivydhh(s, host);
  host.script("eivydhdp", [&](formular& f) {
    auto& l = static_cast<eivydhdp&>(f);
    EXPECT_TRUE(l.windowTitle().startsWith(QStringLiteral("Vystavené hotovostní doklady")));
    l.buttonNamed("cmdDphSuma")->click();
    EXPECT_EQ(vatHeading, "DPH vystavené hotovostní doklady");
    l.buttonNamed("cmdNavrat")->click();
  });
  open_eivydhdp(s, host, links);
  // Going back from the list is told to the caller by both flags together.
  EXPECT_TRUE(v.logical("VyberNav"));
  EXPECT_TRUE(v.logical("OpakVyber"));
}

TEST_F(CashScreens, TheLedgerLinksNameTheThreePieces) {
  // The result is a separate set of links, built from those passed in, and it must know the
  // conditions, the computation and the list by name.
  const obr::ui::ScreenLinks all = ledgerLinks(links);
  for (const QString& n : {kCashConditions, kCashComputation, kCashList}) EXPECT_TRUE(all.has(n)) << n.toStdString();
}

}  // namespace
}  // namespace obr::ledger::ui

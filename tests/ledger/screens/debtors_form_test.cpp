// Debtors by due date and the reminders selection driven offscreen over the
// firm's issued book: the rows each output works on, the contract partners'
// print summary, the export summary as a table file, the work table erased
// after every output, and the table view.

#include "ledger/screens/debtors_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

#include "../../runtime/support_scripts/readers.h"
#include "../../support/firm_folder.h"
#include "data/tables.h"
#include "ledger/ledger_reports.h"
#include "ledger/screens/book_loop.h"
#include "outputs/screens/output_menu.h"
#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

// Runs the debtors dialog and the reminders selection over a small issued book and checks the rows
// that reach print, export and the table view. Each output builds the work table "vypis" from the
// unpaid invoices due in the range and erases it when done, so the rows are copied while the print
// dialog or view is still open. Scripts and file answers are queued before the click that uses
// them. The tests also keep apart grouping by partner number, used in print, and by name, used in
// the export.
Decimal money(const char* s) { return *Decimal::parse(s); }
// Both ends of the range belong to it. kToday is the day on the firm's clock and lies outside the
// range, so it can be told from a real due date in the results.
const Date kFrom = Date::ymd(2025, 3, 1), kTo = Date::ymd(2025, 3, 31), kToday = Date::ymd(2025, 4, 10);

// Returns the text of a PDF with its form feeds, from which the pages are counted. The exit status
// is checked after reading to the end, so a missing program fails the test.
std::string pdfText(const std::filesystem::path& file) {
  const std::string command = "pdftotext -layout -enc UTF-8 '" + file.string() + "' - 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << "pdftotext failed";
  }
  return out;
}

// A copy of the compared fields of one row, which stays valid after the work table has been
// erased.
struct Seen {
  std::string firma;
  long long dodal;
  Decimal celkem, paid;
  Date datspl;
};

class Debtors : public ::testing::Test {
 protected:
  Debtors() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    // The clock is fixed because rows without a known partner carry the current day as their due
    // date.
    firm.clock.set(DateTime(kToday, 9, 0, 0));
    SharedValues& v = s.values();
    v.set("datod", kFrom);
    v.set("datdo", kTo);
    v.set("qfirma", std::string("Obratin s.r.o."));
    v.set("qqrok", std::string("2025"));
    v.set("qmutace", std::string("C"));
    v.set("QPRU2", 3);
    v.set("qpuloha", std::string("U2"));
    // Partners 124 and 125 share a name but not a number, which shows whether an output groups by
    // one or the other. Partner 123 alone belongs to the contract area.
    firm.add("adresys", {{{"dodavatel", Decimal(123)}, {"firma", "NOVÁK s.r.o."}, {"obec", "Brno"},
                          {"ico", "12345678"}, {"oblast", "Smluvni"}},
                         {{"dodavatel", Decimal(124)}, {"firma", "ALFA a.s."}, {"obec", "Plzeň"}, {"oblast", "JINA"}},
                         {{"dodavatel", Decimal(125)}, {"firma", "ALFA a.s."}, {"obec", "Kladno"}, {"oblast", "JINA"}}});
    firm.table("odfa");
    try {
      addLedgerReports(report::programReports());
    } catch (const std::invalid_argument&) {
      // registered by an earlier test
    }
  }
  // The invoice total is the given amount plus a fixed VAT of 10.00, so "100.00" appears as 110.00
  // in the results. jizuhr is the part already paid.
  void invoice(long long partner, const char* vars, const char* total, Date due, Date paid = {},
               const char* jizuhr = "0") {
    firm.add("odfa", {{{"dodal", Decimal(partner)}, {"blok", "1"}, {"zpupla", "U"}, {"vars", vars},
                       {"datvy", Date::ymd(2025, 2, 1)}, {"datspl", due}, {"datzapl", paid},
                       {"castka23", money(total)}, {"dandph23", money("10.00")}, {"jizuhr", money(jizuhr)}}});
  }
  // NOVÁK owes three invoices, the two ALFA partners one each, two have no
  // partner and partner 57 is not in the address book; the rest are paid or
  // due outside the range.
  void books() {
    // V1 is due on the first day of the range and V3 on the last, so losing either would show an
    // end wrongly left out.
    invoice(123, "V1", "100.00", kFrom);
    invoice(123, "V2", "200.00", Date::ymd(2025, 3, 10), {}, "50.00");
    invoice(123, "V3", "300.00", kTo);
    invoice(124, "A1", "40.00", Date::ymd(2025, 3, 5));
    invoice(125, "A2", "60.00", Date::ymd(2025, 3, 6));
    invoice(0, "N1", "20.00", Date::ymd(2025, 3, 7), {}, "5.00");
    invoice(0, "N2", "30.00", Date::ymd(2025, 3, 8));
    invoice(57, "M1", "70.00", Date::ymd(2025, 3, 9));
    // A payment date takes an invoice out whether it lies after the range, as here, or before it,
    // as in the next one. The amount 999 makes a wrongly included invoice stand out in the sums.
    invoice(123, "P1", "999.00", Date::ymd(2025, 3, 9), Date::ymd(2025, 5, 1));
    invoice(123, "P2", "999.00", Date::ymd(2025, 3, 9), Date::ymd(2025, 1, 1));
    // One day before the range, and the next one is one day after it.
    invoice(123, "O1", "999.00", Date::ymd(2025, 2, 28));
    invoice(0, "O2", "999.00", Date::ymd(2025, 4, 1));
  }
  static std::vector<Seen> rows(db::Table& t) {
    std::vector<Seen> out;
    // The work tables name the paid amount differently, so the field is chosen by the structure at
    // hand.
    const char* paid = t.structure().has("uhrazeno") ? "uhrazeno" : "jizuhr";
    // goTop tells whether there is a row at all, so an empty table gives an empty result.
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      out.push_back({std::string(text::trimRight(t.text("firma"))), t.number("dodal").toInt64().value_or(0),
                     t.number("celkem"), t.number(paid), t.date("datspl")});
    return out;
  }
  // The dialog with `drive`; every output's work table is gone afterwards.
  void run(const std::function<void(eipmvdlu&)>& drive) {
    // The dialog stays open through drive, which may ask for several outputs in turn, and is
    // closed here by its return button.
    host.script("eipmvdlu", [&](formular& f) {
      auto& d = dynamic_cast<eipmvdlu&>(f);
      drive(d);
      EXPECT_FALSE(s.data().isOpen("vypis"));
      // An output must not close the dialog, as the user may want another one.
      EXPECT_FALSE(d.released());
      d.buttonNamed("cmdNavrat")->click();
    });
    // Opened through the link by its name, so the wiring of the ledger's screens is exercised as
    // well.
    ledgerLinks({}).open(kDebtors, s, host);
    EXPECT_EQ(workFiles(), 0);
  }
  // What the print dialog is given: the template and the rows under the filter.
  void printSeen(std::string& report, std::vector<Seen>& seen) {
    // Serves one print dialog, so it is called again before the next print. report and seen are
    // captured by reference and must live until the dialog has been opened.
    host.script("frmTiskset", [&](formular& f) {
      report = s.values().text("qnazreport");
      // Read while the dialog is open, because the work table is erased once printing ends.
      seen = rows(s.data().get("vypis"));
      static_cast<obr::ui::tiskset&>(f).backButton()->click();
    });
  }
  // Work tables left in the firm folder (their names begin with a digit).
  int workFiles() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(firm.dir.path()))
      if (std::isdigit(static_cast<unsigned char>(e.path().filename().string()[0]))) ++n;
    return n;
  }

  test::FirmFolder firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

// A row without a known partner keeps its number but gets a common name, and its due date is the
// current day instead of that of an invoice.
void expectUnassigned(const Seen& row, long long dodal, const char* total, const char* paid) {
  EXPECT_EQ(row.firma, kUnassignedDebtor);
  EXPECT_EQ(row.dodal, dodal);
  EXPECT_EQ(row.celkem, money(total));
  EXPECT_EQ(row.paid, money(paid));
  EXPECT_EQ(row.datspl, kToday);
}

TEST_F(Debtors, DetailAndPrintSummaryOfTheRange) {
  books();
  std::string report;
  std::vector<Seen> detail, summary;
  printSeen(report, detail);
  run([&](eipmvdlu& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("PODMÍNKY VÝBĚRU  -  Obratin s.r.o. 2025"));
    EXPECT_EQ(d.findChild<obr::ui::cntdatumovka*>("cntDatod")->date(), kFrom);
    EXPECT_EQ(d.findChild<QWidget*>("lblDatdo")->property("text").toString(), QStringLiteral("Do datumu splatnosti"));
    d.buttonNamed("cmdTiskDetailu")->click();
    EXPECT_EQ(report, kDebtorsDetailReport);
    // Queued inside the running dialog, after the first print has used up its own script.
    printSeen(report, summary);
    d.buttonNamed("cmdTiskSumare")->click();
    EXPECT_EQ(report, kDebtorsSummaryReport);
  });
  // ALFA's two invoices, NOVÁK's three, then partner 0 and 57 unassigned.
  ASSERT_EQ(detail.size(), 7u);
  // Even in the detail the invoices of partner 0 are joined into one row, so eight invoices give
  // seven rows.
  EXPECT_EQ(detail[0].firma, "ALFA a.s.");
  EXPECT_EQ(detail[1].firma, "ALFA a.s.");
  for (int i = 2; i < 5; ++i) EXPECT_EQ(detail[i].firma, "NOVÁK s.r.o.") << i;
  // Rows of a firm follow their due dates, so the middle one of NOVÁK's is V2: 200 + 10 of VAT,
  // with 50 already paid.
  EXPECT_EQ(detail[3].celkem, money("210.00"));
  EXPECT_EQ(detail[3].paid, money("50.00"));
  // N1 and N2 together: 30 + 40 with VAT, of which 5 is paid.
  expectUnassigned(detail[5], 0, "70.00", "5.00");
  expectUnassigned(detail[6], 57, "80.00", "0");
  // One row a partner number: the two ALFA partners apart.
  ASSERT_EQ(summary.size(), 5u);
  // The order of two partners with the same name is left open, so the sum of their numbers is
  // compared.
  EXPECT_EQ(summary[0].dodal + summary[1].dodal, 124 + 125);
  EXPECT_EQ(summary[2].firma, "NOVÁK s.r.o.");
  // 110 + 210 + 310 for the three invoices.
  EXPECT_EQ(summary[2].celkem, money("630.00"));
  EXPECT_EQ(summary[2].paid, money("50.00"));
  // The summary row carries the latest due date of the three, that of V3.
  EXPECT_EQ(summary[2].datspl, kTo);
  expectUnassigned(summary[3], 0, "70.00", "5.00");
  Decimal all;
  // 630 for NOVÁK, 120 for both ALFA partners, 70 for partner 0 and 80 for partner 57.
  for (const Seen& r : summary) all += r.celkem;
  EXPECT_EQ(all, money("900.00"));  // every unpaid invoice due in the range
}

TEST_F(Debtors, FirmOnNewPageStartsAPageForEveryPartnerNumber) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  books();
  // Queues a print into a PDF of the given name in the firm folder. The name is captured as a
  // pointer, which is fine for the string literals passed here.
  const auto printTo = [this](const char* name) {
    host.script("frmTiskset", [this, name](formular& f) {
      auto& d = static_cast<obr::ui::tiskset&>(f);
      s.values().set("QPDFPATH", firm.dir.path().string());
      d.toPdf()->setChecked(true);
      d.pdfName()->setText(QString::fromUtf8(name));
      d.printButton()->click();
      if (!d.released()) d.backButton()->click();
    });
  };
  run([&](eipmvdlu& d) {
    printTo("spolu");
    d.buttonNamed("cmdTiskDetailu")->click();
    // The click turns the option on between two prints from the same dialog, so the two files
    // differ in this setting alone.
    d.findChild<QAbstractButton*>("chkVysnan")->click();
    EXPECT_TRUE(s.values().logical("Qvysnan"));
    printTo("zvlast");
    d.buttonNamed("cmdTiskDetailu")->click();
  });
  const auto pages = [this](const char* name) {
    const std::string text = pdfText(firm.dir.path() / (std::string(name) + ".pdf"));
    EXPECT_NE(text.find("NOVÁK s.r.o."), std::string::npos) << text;
    EXPECT_NE(text.find("ţNEROZLIŠENO"), std::string::npos) << text;
    // pdftotext ends every page with a form feed, so their number is the number of pages.
    return std::count(text.begin(), text.end(), '\f');
  };
  EXPECT_EQ(pages("spolu"), 1);
  // ALFA twice, NOVÁK, partner 0 and partner 57.
  EXPECT_EQ(pages("zvlast"), 5);
}

TEST_F(Debtors, LomdarPrintsOnlyTheContractPartnersAndExportsEveryone) {
  test::requireDbfread(firm.dir.path());
  books();
  // This customer's print summary is limited to the contract partners, while the export is not.
  s.values().set("qmain", kDebtorsLomdar);
  std::string report;
  std::vector<Seen> summary;
  printSeen(report, summary);
  const std::filesystem::path file = firm.dir.path() / "export" / "dluznici.dbf";
  std::filesystem::create_directories(file.parent_path());
  // The answer the file dialog will give, queued before the export button asks for it.
  firm.dialogs.fileAnswers.push_back(file.string());
  run([&](eipmvdlu& d) {
    d.buttonNamed("cmdTiskSumare")->click();
    d.buttonNamed("cmdExportSumare")->click();
  });
  // Partner 123 is the only one in the contract area. The unassigned rows are left out too.
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].firma, "NOVÁK s.r.o.");

  // The export summary: one row a name, the two ALFA partners together.
  const std::string dbf = test::readDbf(file, firm.dir.path());
  // ALFA's row joins 50 + 70 into 120.00 and takes town, number and due date from the later
  // invoice A2. The unassigned rows of partner 0 and 57 stay apart although they share a name,
  // which makes four records.
  for (const char* part : {" cp1250 4 ", "field ICO C 10", "field FIRMA C 40", "field OBEC C 30", "field VARS C 10",
                           "field DATSPL D 8", "field CELKEM N 15 2", "field UHRAZENO N 15 2", "field DODAL N 5 0",
                           "FIRMA=\"ALFA a.s.\"\tOBEC=\"Kladno\"\tVARS=\"A2\"\tDATSPL=2025-03-06\tCELKEM=120.00",
                           "FIRMA=\"NOVÁK s.r.o.\"", "CELKEM=630.00\tUHRAZENO=50.00\tDODAL=123",
                           "FIRMA=\"ţNEROZLIŠENO\"", "DATSPL=2025-04-10\tCELKEM=70.00\tUHRAZENO=5.00\tDODAL=0",
                           "CELKEM=80.00\tUHRAZENO=0.00\tDODAL=57"})
    EXPECT_NE(dbf.find(part), std::string::npos) << part << "\n" << dbf;
  // The paid amount is exported as UHRAZENO, and the fields used just for selecting and adding up
  // do not appear in the file.
  EXPECT_EQ(dbf.find("JIZUHR"), std::string::npos) << dbf;
  EXPECT_EQ(dbf.find("OBLAST"), std::string::npos) << dbf;
}

TEST_F(Debtors, NoFileChosenAndAnEmptyRange) {
  books();
  // No invoice is due in January 2026, so both outputs below start from an empty selection.
  s.values().set("datod", Date::ymd(2026, 1, 1));
  s.values().set("datdo", Date::ymd(2026, 1, 31));
  // An empty answer means that the user closed the file dialog without choosing, which leads to
  // the message expected next.
  firm.dialogs.fileAnswers.push_back(std::nullopt);
  firm.dialogs.expect(kExportNoFile, Icon::Information, {kOk}, kOk, kExportBoxTitle);
  std::string report;
  // Starts with one row, so that it is empty afterwards only if the print dialog really opened and
  // replaced it.
  std::vector<Seen> seen{{}};
  printSeen(report, seen);
  run([&](eipmvdlu& d) {
    d.buttonNamed("cmdExportDetailu")->click();
    d.buttonNamed("cmdTiskDetailu")->click();
  });
  EXPECT_TRUE(seen.empty());
}

TEST_F(Debtors, EnglishTextsAndTheMenusCommand) {
  // The language is set before the dialog is opened, since its texts are checked as soon as it
  // appears.
  s.values().set("qmutace", std::string("E"));
  run([&](eipmvdlu& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("CONDITION OF THE SELECTION - Obratin s.r.o. 2025"));
    EXPECT_EQ(d.findChild<QWidget*>("lblDatod")->property("text").toString(), QStringLiteral("From date of due"));
    EXPECT_EQ(d.findChild<QWidget*>("chkVysnan")->property("text").toString(), QStringLiteral("Firm on new page"));
  });
  // The name used by the outputs menu must lead to a ledger screen as well.
  EXPECT_TRUE(ledgerLinks({}).has(outputs::ui::link::kDebtors));
}

TEST_F(Debtors, TheRemindersSelectionShowsTheDetailInATableView) {
  books();
  std::vector<std::vector<Seen>> views;
  // Serves one opening of the table view, so it is called before each of the two buttons that show
  // it.
  const auto view = [&] {
    host.script("frmVypis", [&](formular& f) {
      views.push_back(rows(s.data().get("vypis")));
      // The second view is empty and has no row to change.
      if (!views.back().empty()) {
        // A change in the view stays in the work table.
        auto& grid = *dynamic_cast<DebtorsView&>(f).grid();
        grid.table().goTop();
        // The book itself must not notice this change, which the sum at the end of the test
        // confirms.
        grid.table().set("celkem", money("1.00"));
      }
      f.findChild<QPushButton*>("cmdKonec")->click();
    });
  };
  host.script("eipmvdlw", [&](formular& f) {
    auto& d = dynamic_cast<eipmvdlw&>(f);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("PODMÍNKY VÝBĚRU  -  Obratin s.r.o. 2025"));
    view();
    d.buttonNamed("cmdTisk")->click();
    // Moves the range to a month without invoices, so the second button has to show an empty view.
    d.findChild<obr::ui::cntdatumovka*>("cntDatod")->setDate(Date::ymd(2026, 1, 1));
    d.findChild<obr::ui::cntdatumovka*>("cntDatdo")->setDate(Date::ymd(2026, 1, 31));
    view();
    d.buttonNamed("cmdUpominky")->click();
    EXPECT_FALSE(s.data().isOpen("vypis"));
    d.buttonNamed("cmdNavrat")->click();
  });
  // English is chosen, yet the title expected above is Czech: this selection keeps its texts in
  // either language.
  s.values().set("qmutace", std::string("E"));
  ledgerLinks({}).open(kRemindersSelection, s, host);
  ASSERT_EQ(views.size(), 2u);
  ASSERT_EQ(views[0].size(), 7u);
  expectUnassigned(views[0][5], 0, "70.00", "5.00");
  EXPECT_TRUE(views[1].empty());
  EXPECT_EQ(workFiles(), 0);
  db::Table& odfa = s.data().get("odfa");
  Decimal all;
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) all += odfa.number("castka23");
  // The amounts without VAT as entered: 820 for the eight open invoices and 4 x 999 for the
  // others. The 1.00 written in the view has not reached the book.
  EXPECT_EQ(all, money("4816.00"));
}

}  // namespace
}  // namespace obr::ledger::ui

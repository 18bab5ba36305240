// The partner ledger screens driven offscreen over a ledger computed from
// the firm's books: the delays and captions, the print and the sheet with
// their lines and order, the detail's views and the reassignment of
// documents to an address-book partner.

#include "ledger/screens/partner_ledger_screen.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QWidget>
#include <cstdio>

#include "../../runtime/support_scripts/readers.h"
#include "../../support/firm_folder.h"
#include "data/tables.h"
#include "ledger/ledger_reports.h"
#include "ledger/partner_ledger_table.h"
#include "ledger/screens/book_conditions_form.h"
#include "ledger/screens/ledger_sheet_screens.h"
#include "ledger/screens/partner_detail_screen.h"
#include "runtime/dialogs.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

// Writes a small set of books for known partners, computes the ledger into the work table soubor
// and opens the customers' or the suppliers' screen over it. run() joins these steps and closes
// the screen at the end; the print dialog, questions and sheet messages a test will meet are
// queued before it. The printed lines are taken either from the table at the moment of printing or
// from the finished PDF, sheets are read back from their files, and reassigned documents are read
// through a separate workspace.
Decimal money(const char* s) { return *Decimal::parse(s); }
// The closing date of every ledger here. Due and payment dates are given as distances from it, so
// that lateness can be read off the calls.
const Date R = Date::ymd(2025, 3, 31);

// Gives the text of a printed PDF with its columns kept in place. A file that can't be read makes
// pdftotext fail, and with it the test.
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

// Keeps the firm folder, the session and the collected sheets of one test. run() may be called
// several times over the same books: values changed in between, such as right, side or language,
// apply to the next computed ledger.
class PartnerLedger : public ::testing::Test {
 protected:
  PartnerLedger() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    firm.clock.set(DateTime(Date::ymd(2025, 4, 10), 9, 0, 0));
    SharedValues& v = s.values();
    v.set("datod", Date());
    v.set("datdo", R);
    v.set("qciucd", std::string());
    v.set("qstredi", std::string(4, ' '));
    v.set("qsetrid", 1);
    v.set("qdrsuma", 1);
    v.set("qvybvse", 4);
    // ABC has no documents in books(), so a 12 found later in a book can come only from a
    // reassignment.
    v.set("Qodb", 12);
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qfirma", std::string("Obratin s.r.o."));
    v.set("qqrok", std::string("2025"));
    v.set("qmutace", std::string("C"));
    v.set("qloginjm", std::string("MISTR"));
    v.set("QPREPISFIR", std::string("MISTR,PRESKANJ,KTELMUSAR"));
    firm.add("adresys", {{{"dodavatel", Decimal(12)}, {"firma", "ABC"}},
                         {{"dodavatel", Decimal(123)}, {"firma", "NOVÁK s.r.o."}},
                         {{"dodavatel", Decimal(124)}, {"firma", "SVOBODA a.s."}},
                         {{"dodavatel", Decimal(125)}, {"firma", "ZETA"}}});
    for (const char* t : {"odfa", "dofa", "bloky", "stredi"}) firm.table(t);
    // Reports are registered once for the whole process; from the second test on the call throws,
    // which is expected.
    try {
      addLedgerReports(report::programReports());
    } catch (const std::invalid_argument&) {
      // registered by an earlier test
    }
  }
  // A document of `book`: paid in full on `paid` when given.
  void document(const char* book, long long porci, long long partner, const char* total, Date due, Date paid = {},
                const char* predmet = nullptr) {
    const char* names[] = {"ABC", "NOVÁK s.r.o.", "SVOBODA a.s.", "ZETA"};
    // Maps 12 to the first name and 123, 124, 125 to the next three: 123 - 122 = 1. A partner
    // outside these, such as 126, must be given with a predmet of its own.
    const char* subject = predmet ? predmet : names[partner == 12 ? 0 : partner - 122];
    // A document with a payment date counts as paid in full, one without as not paid at all; part
    // payments do not occur in these books.
    firm.add(book, {{{"dodal", Decimal(partner)}, {"blok", "1"}, {"zpupla", "U"}, {"porci", Decimal(porci)},
                     {"vazkli", "K" + std::to_string(porci)}, {"predmet", subject},
                     {"datvy", Date::ymd(2025, 1, 2)}, {"datspl", due}, {"datzapl", paid},
                     {"castka", money(total)}, {"jizuhr", paid.isEmpty() ? Decimal() : money(total)}}});
  }
  // NOVÁK paid 1 000.00 ten days and 3 000.00 twenty days late and owes
  // 500.00 overdue; SVOBODA paid in time and owes 700.00 not yet due; ZETA
  // paid in time.
  void books(const char* book = "odfa") {
    // The documents are numbered in the order they are written, so in a fresh book the number of a
    // document is also its record number.
    document(book, 1, 123, "1000.00", R.addDays(-40), R.addDays(-30));
    document(book, 2, 123, "3000.00", R.addDays(-60), R.addDays(-40));
    document(book, 3, 123, "500.00", R.addDays(-5));
    document(book, 4, 124, "2000.00", R.addDays(-10), R.addDays(-15));
    document(book, 5, 124, "700.00", R.addDays(10));
    document(book, 6, 125, "100.00", R.addDays(-10), R.addDays(-10));
  }
  // The ledger of `side` computed and shown; `drive` works the screen.
  void run(LedgerSide side, const std::function<void(PartnerLedgerScreen&)>& drive) {
    s.values().set("qprivy", sideLetter(side));
    // The screen shows what this leaves in soubor, so it has to run after qprivy is set and before
    // the screen is opened.
    computePartnerLedger(s, sideLetter(side));
    host.script(side == LedgerSide::Customers ? "eivydhv" : "eivydhp", [&](formular& f) {
      auto& screen = dynamic_cast<PartnerLedgerScreen&>(f);
      // Set before the test's own steps, so that a finished sheet is noted in sheets and not
      // opened in another program.
      screen.setViewer([this](Session&, const std::filesystem::path& file) { sheets.push_back(file); });
      drive(screen);
      if (!screen.released()) screen.buttonNamed("cmdKonec")->click();
    });
    if (side == LedgerSide::Customers) open_eivydhv(s, host, links);
    else open_eivydhp(s, host, links);
    // The ledger goes away with its screen, and with it any order or filter the test has set.
    EXPECT_FALSE(s.data().isOpen("soubor"));
  }
  static QString cell(PartnerLedgerScreen& l, int row, const QString& heading) {
    auto& model = l.grid()->tableModel();
    // All rows are counted first, so that the asked one can be reached.
    model.countAll();
    return model.data(model.index(row, l.columnOf(heading))).toString().trimmed();
  }
  static std::vector<std::string> names(db::Table& t) {
    std::vector<std::string> out;
    // Walks the table in its current order and through its current filter, which is why it shows
    // what a report would print. It leaves the table past its last line.
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trimRight(t.text("firma")));
    return out;
  }
  // The print dialog: what it would print, and the template.
  void printSeen(std::vector<std::string>& lines, std::string& report) {
    // The template and lines are noted while the dialog is open, that is, after the print step has
    // prepared the table and before it puts it back. Nothing is printed. Both results are
    // references and must outlive run().
    host.script("frmTiskset", [&](formular& f) {
      report = s.values().text("qnazreport");
      lines = names(s.data().get("soubor"));
      static_cast<obr::ui::tiskset&>(f).backButton()->click();
    });
  }
  void expectSheetShown() {
    firm.dialogs.expect(obr::ui::kSpreadsheetShown, Icon::Information, {kOk}, kOk, "Informace, stiskněte OK ...");
  }
  void expectQuestion(const std::string& text, const std::string& answer) {
    firm.dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, answer);
  }
  std::vector<long long> storedPartners(const char* book) {
    // A separate workspace sees only what was committed. The partners come in record order, so the
    // position in the result names the document.
    db::Workspace other;
    db::Table& t = other.open(firm.dir / (std::string(book) + ".dbf"), "jinde", db::OpenMode{.readOnly = true});
    std::vector<long long> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number("dodal").toInt64().value_or(0));
    return out;
  }

  test::FirmFolder firm;
  Session& s = firm.s;
  // Declared before the host, which takes its address.
  QWidget main;
  obr::ui::ScriptedScreenHost host{&main};
  obr::ui::ScreenLinks links;
  std::vector<std::filesystem::path> sheets;
};

TEST_F(PartnerLedger, DelaysTotalsAndCaptions) {
  books();
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    EXPECT_EQ(l.windowTitle(), "Faktury vystavené saldo - Obratin s.r.o. 2025");
    EXPECT_EQ(cell(l, 0, "firma"), "NOVÁK s.r.o.");
    // Paid 10 and 20 days late: (10 + 20) / 2 = 15.
    EXPECT_EQ(cell(l, 0, "odch. prostá"), "15,000");
    // Weighted by the amounts: (10 x 1 000 + 20 x 3 000) / 4 000 = 17.5. The unpaid third invoice
    // enters neither average.
    EXPECT_EQ(cell(l, 0, "odch.vážená "), "17,50");
    // The 500.00 was due five days before the closing date and so also falls into the band from 1
    // to 60 days.
    EXPECT_EQ(cell(l, 0, "po splatnosti"), "500,00");
    EXPECT_EQ(cell(l, 0, "celk.1-60"), "500,00");
    // Paid in time: no delay, although it has paid invoices.
    EXPECT_EQ(cell(l, 1, "firma"), "SVOBODA a.s.");
    // A payment five days early counts as 0 and not as -5, so it could not offset a late one.
    EXPECT_EQ(cell(l, 1, "odch. prostá"), "0,000");
    EXPECT_EQ(cell(l, 1, "odch.vážená "), "0,00");
    EXPECT_EQ(cell(l, 1, "ve splatnosti"), "700,00");
    // All six documents: 1 000 + 3 000 + 500 + 2 000 + 700 + 100 = 7 300. Of these 500 + 700 = 1
    // 200 are unpaid, and only the 500 is overdue.
    EXPECT_EQ(l.valueLabel("lblCdluzi")->text(), "7 300,00");
    EXPECT_EQ(l.valueLabel("lblCnezapl")->text(), "1 200,00");
    EXPECT_EQ(l.valueLabel("lblCposplat")->text(), "500,00");
    EXPECT_EQ(l.valueLabel("lblKe31")->text(), "500,00");
    EXPECT_EQ(l.valueLabel("lblCelk365")->text(), "500,00");
    EXPECT_EQ(l.valueLabel("lblDatdo")->text(), "31.03.2025");
    EXPECT_TRUE(l.valueLabel("lblQciucd")->isHidden());
    EXPECT_FALSE(l.captionLabel("lblQstrediPopis")->isHidden());
    EXPECT_EQ(l.captionLabel("lblDny361Popis")->text(), " 91-365  dnů");
    for (const char* b : {"cmdDetailVse", "cmdDetailZapl", "cmdDetailNezapl", "cmdDetailPospl", "cmdDetailVespl"}) {
      ASSERT_NE(l.buttonNamed(b), nullptr) << b;
      // No detail screens in these links.
      EXPECT_FALSE(l.buttonNamed(b)->isEnabled()) << b;
      EXPECT_EQ(l.buttonNamed(b)->toolTip(), "Připravuje se");
    }
  });
  s.values().set("qmutace", std::string("E"));
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    EXPECT_EQ(l.windowTitle(), "ISSUED INVOICES - Obratin s.r.o. 2025");
    EXPECT_EQ(l.captionLabel("lblCdluziPopis")->text(), "Total issued");
    // Not every caption has an English form. This one, two of the buttons and the heading of the
    // band keep their Czech text, and the checks hold them to it.
    EXPECT_EQ(l.captionLabel("lblQstrediPopis")->text(), "Středisko :");
    EXPECT_EQ(l.buttonNamed("cmdDetailVespl")->text(), "Detail-ve splatn.");
    EXPECT_EQ(l.buttonNamed("cmdAdresar")->text(), "Adresář");
    EXPECT_EQ(l.buttonNamed("cmdDetailVse")->text(), "Detail all");
    EXPECT_GE(l.columnOf("not yet paid"), 0);
    EXPECT_GE(l.columnOf("celk.1-60"), 0);
  });
  s.values().set("qmutace", std::string("C"));
  // The received book gets the same six documents, so the suppliers' delays must equal the
  // customers'.
  books("dofa");
  run(LedgerSide::Suppliers, [&](PartnerLedgerScreen& l) {
    EXPECT_EQ(l.windowTitle(), "Faktury přijaté saldo - Obratin s.r.o. 2025");
    EXPECT_EQ(l.captionLabel("lblCdluziPopis")->text(), "Celkem přijato");
    // The suppliers' screen has neither this caption nor the button for documents not yet due;
    // asking for them gives null.
    EXPECT_EQ(l.captionLabel("lblQstrediPopis"), nullptr);
    EXPECT_EQ(l.captionLabel("lblDny361Popis")->text(), "91-365  dnů");
    EXPECT_EQ(l.buttonNamed("cmdDetailVespl"), nullptr);
    EXPECT_EQ(l.buttonNamed("cmdAdresar")->text(), "&Adresář");
    EXPECT_EQ(cell(l, 0, "odch. prostá"), "15,000");
  });
}

TEST_F(PartnerLedger, PrintTakesItsLinesAndLeavesTheTableUnfiltered) {
  books();
  std::vector<std::string> lines;
  std::string report;
  // The lines depend on two values. With qsetrid 1 all three partners print, with 3 only the one
  // with an overdue document. With qmain kLedgerTelvac the template changes and ZETA, who owes
  // nothing, drops out.
  struct Case {
    int qsetrid, qmain;
    const char* report;
    std::vector<std::string> lines;
  } cases[] = {{1, 0, "eisals", {"NOVÁK s.r.o.", "SVOBODA a.s.", "ZETA"}},
               {3, 0, "eisals", {"NOVÁK s.r.o."}},
               {1, kLedgerTelvac, "eisalstv", {"NOVÁK s.r.o.", "SVOBODA a.s."}}};
  for (const Case& c : cases) {
    // Names the case in a failure message, since all of them share the same assertions.
    SCOPED_TRACE(c.report + std::to_string(c.qsetrid));
    s.values().set("qsetrid", c.qsetrid);
    s.values().set("qmain", c.qmain);
    printSeen(lines, report);
    run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
      l.buttonNamed("cmdTisk")->click();
      EXPECT_EQ(report, c.report);
      EXPECT_EQ(lines, c.lines);
      db::Table& soubor = s.data().get("soubor");
      // The print step limits the lines with a filter of its own. If it stayed, the screen would
      // go on hiding partners after printing.
      EXPECT_FALSE(soubor.filter());
      EXPECT_EQ(soubor.countVisible(), 3u);
    });
  }
}

// The templates print the lines the print step leaves.
TEST_F(PartnerLedger, TheLedgersPrintOnItsReports) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  books();
  for (const auto& [qmain, name] : {std::pair{0, "saldo"}, std::pair{kLedgerTelvac, "saldotv"}}) {
    s.values().set("qmain", qmain);
    // A structured binding can't be captured by name before C++20, so the file name is copied into
    // the script.
    host.script("frmTiskset", [this, name = name](formular& f) {
      auto& d = static_cast<obr::ui::tiskset&>(f);
      s.values().set("QPDFPATH", firm.dir.path().string());
      d.toPdf()->setChecked(true);
      d.pdfName()->setText(QString::fromUtf8(name));
      d.printButton()->click();
      if (!d.released()) d.backButton()->click();
    });
    run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) { l.buttonNamed("cmdTisk")->click(); });
  }
  const std::string all = pdfText(firm.dir.path() / "saldo.pdf");
  for (const char* part : {"Saldokonto odběratelů", "NOVÁK s.r.o.", "ZETA", "7 300,00", "1 200,00", "31.03.2025"})
    EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
  // On this template only partners who owe something remain, hence SVOBODA without ZETA and a
  // total of 1 200,00.
  const std::string unpaid = pdfText(firm.dir.path() / "saldotv.pdf");
  for (const char* part : {"Saldokonto odběratelů - nezaplacené", "SVOBODA a.s.", "1 200,00"})
    EXPECT_NE(unpaid.find(part), std::string::npos) << part << "\n" << unpaid;
  EXPECT_EQ(unpaid.find("ZETA"), std::string::npos) << unpaid;
}

TEST_F(PartnerLedger, HeaderOrderHoldsForPrintAndSheet) {
  test::requireOpenpyxl(firm.dir.path());
  books();
  std::vector<std::string> lines;
  std::string report;
  printSeen(lines, report);
  expectSheetShown();
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    // Clicking the heading orders by the unpaid amount, the largest first: SVOBODA 700, NOVÁK 500,
    // ZETA 0. Unordered, NOVÁK stands first.
    l.headingClicked(l.columnOf("nezaplaceno"));
    EXPECT_EQ(text::upper(s.data().get("soubor").order()), "NEZAPLS");
    EXPECT_EQ(cell(l, 0, "firma"), "SVOBODA a.s.");
    l.buttonNamed("cmdTisk")->click();
    l.buttonNamed("cmdExcel")->click();
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"SVOBODA a.s.", "NOVÁK s.r.o.", "ZETA"}));
  ASSERT_EQ(sheets.size(), 1u);
  const std::string sheet = test::readXlsx(sheets[0], firm.dir.path());
  // The lines start in row 7 in the order of the screen. The sum runs to C10, one row past the
  // last of the three.
  for (const char* line : {"B7 text \"SVOBODA a.s.\"", "B8 text \"NOVÁK s.r.o.\"", "B9 text \"ZETA\"",
                           "D1 text \"Saldokonto konto odběratelské\"", "C14 formula \"=SUM(C7:C10)\""})
    EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;

  books("dofa");
  run(LedgerSide::Suppliers, [&](PartnerLedgerScreen& l) {
    l.headingClicked(l.columnOf("nezaplaceno"));
    // On the suppliers' screen the same click sets no order, and the first line stays where it
    // was.
    EXPECT_EQ(s.data().get("soubor").order(), "");
    EXPECT_EQ(cell(l, 0, "firma"), "NOVÁK s.r.o.");
  });
}

TEST_F(PartnerLedger, TheMakersSheetHoldsOnlyTheOverdueCustomers) {
  test::requireOpenpyxl(firm.dir.path());
  books();
  books("dofa");
  s.values().set("qmain", kLedgerMaker);
  // One message for each of the two sheets made below.
  expectSheetShown();
  expectSheetShown();
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    l.buttonNamed("cmdExcel")->click();
    // The limit to overdue customers applies to the sheet alone; the table and the grid still hold
    // all three lines.
    EXPECT_EQ(s.data().get("soubor").countVisible(), 3u);
    auto& model = l.grid()->tableModel();
    model.countAll();
    EXPECT_EQ(model.rowCount(), 3);
  });
  run(LedgerSide::Suppliers, [&](PartnerLedgerScreen& l) { l.buttonNamed("cmdExcel")->click(); });
  ASSERT_EQ(sheets.size(), 2u);
  const std::string customers = test::readXlsx(sheets[0], firm.dir.path());
  // NOVÁK is the only customer with an overdue document, so row 8 stays empty. The suppliers'
  // sheet below is not limited and reaches ZETA in row 9.
  EXPECT_NE(customers.find("B7 text \"NOVÁK s.r.o.\""), std::string::npos) << customers;
  EXPECT_EQ(customers.find("\nB8 "), std::string::npos) << customers;
  EXPECT_NE(customers.find("B15 text \"* označeno k urgenci\""), std::string::npos) << customers;
  const std::string suppliers = test::readXlsx(sheets[1], firm.dir.path());
  EXPECT_NE(suppliers.find("B9 text \"ZETA\""), std::string::npos) << suppliers;
  EXPECT_NE(suppliers.find("D1 text \"Saldokonto konto dodavatelské\""), std::string::npos) << suppliers;

  // At telvac the button is its own sheet's: waiting without it, and with it
  // the ledger in the eight late bands, in the screen's order.
  s.values().set("qmain", kLedgerTelvac);
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    // The ordinary sheet does not step in here: without the link for its own sheet the button
    // waits, whatever the right.
    EXPECT_FALSE(l.buttonNamed("cmdExcel")->isEnabled());
    EXPECT_EQ(l.buttonNamed("cmdExcel")->toolTip(), "Připravuje se");
  });
  links.add(kTelvacLedgerSheet, [this](Session& session, obr::ui::ScreenHost& h) {
    return open_eisaletv(session, h, [this](Session&, const std::filesystem::path& file) { sheets.push_back(file); });
  });
  expectSheetShown();
  run(LedgerSide::Suppliers, [&](PartnerLedgerScreen& l) { l.buttonNamed("cmdExcel")->click(); });
  ASSERT_EQ(sheets.size(), 3u);
  const std::string aged = test::readXlsx(sheets[2], firm.dir.path());
  // NOVÁK's 500, five days overdue, appears in C, E and F; SVOBODA's 700, not yet due, is in D.
  for (const char* line : {"D1 text \"Saldokonto konto dodavatelské\"", "B7 text \"NOVÁK s.r.o.\"",
                           "C7 number 500 | #0.00", "E7 number 500 | #0.00", "F7 number 500 | #0.00",
                           "B8 text \"SVOBODA a.s.\"", "D8 number 700 | #0.00", "M4 text \"    přes 365\""})
    EXPECT_NE(aged.find(line), std::string::npos) << line << "\n" << aged;
  s.values().set("qmain", 0);
  // Below right 3 there is no sheet.
  s.values().set("qmain", 0);
  // With qmain back at 0 the ordinary sheet would be available, so it is the right that disables
  // the button.
  s.values().set("QPRU2", 2);
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) { EXPECT_FALSE(l.buttonNamed("cmdExcel")->isEnabled()); });
}

TEST_F(PartnerLedger, DetailButtonsOpenTheirViews) {
  books();
  books("dofa");
  struct Seen {
    int qserad;
    std::vector<long long> documents;
  };
  std::vector<Seen> seen;
  // The step between ledger and detail is the real one; it picks the partner's documents for the
  // view. Only the detail behind it is replaced, by a stub that notes what it was handed.
  links.add(kPartnerInvoices, open_eisaldod);
  links.add(kPartnerDetail, [&](Session& session, obr::ui::ScreenHost&) {
    db::Table& t = session.data().get("soubor1");
    // The detail works on the selected table, so soubor1 has to be the selected one by the time it
    // opens.
    EXPECT_EQ(session.data().selected(), &t);
    Seen one{static_cast<int>(session.values().number("Qserad").toInt64().value_or(0)), {}};
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) one.documents.push_back(t.number("porci").toInt64().value_or(0));
    seen.push_back(one);
    return 1;
  });
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    db::Table& soubor = s.data().get("soubor");
    soubor.goTop();  // NOVÁK
    for (const char* b : {"cmdDetailVse", "cmdDetailZapl", "cmdDetailNezapl", "cmdDetailPospl", "cmdDetailVespl"}) {
      ASSERT_TRUE(l.buttonNamed(b)->isEnabled()) << b;
      l.buttonNamed(b)->click();
      EXPECT_FALSE(s.data().isOpen("soubor1")) << b;
      // After each view the ledger must be selected again, or the next button would start from the
      // wrong table.
      EXPECT_EQ(s.data().selected(), &soubor) << b;
    }
    soubor.skip(1);  // SVOBODA
    l.buttonNamed("cmdDetailVespl")->click();
  });
  // Five views for NOVÁK and one for SVOBODA. NOVÁK has nothing that is not yet due, but that view
  // opens all the same, with an empty list.
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].qserad, 1);
  EXPECT_EQ(seen[0].documents, (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(seen[1].qserad, 2);
  EXPECT_EQ(seen[1].documents, (std::vector<long long>{1, 2}));
  EXPECT_EQ(seen[2].documents, (std::vector<long long>{3}));
  // Documents 1 and 2 are paid. The unpaid document 3 is five days overdue, so it appears in both
  // the unpaid and the overdue view.
  EXPECT_EQ(seen[3].qserad, 4);
  EXPECT_EQ(seen[3].documents, (std::vector<long long>{3}));
  EXPECT_EQ(seen[4].documents, std::vector<long long>{});
  EXPECT_EQ(seen[5].qserad, 4);
  EXPECT_EQ(seen[5].documents, std::vector<long long>{5});
  // The suppliers' detail reads the received book.
  seen.clear();
  run(LedgerSide::Suppliers, [&](PartnerLedgerScreen& l) {
    s.data().get("soubor").goTop();
    l.buttonNamed("cmdDetailPospl")->click();
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].documents, std::vector<long long>{3});
}

TEST_F(PartnerLedger, AddressBookReassignsByTheLinesName) {
  books();
  document("odfa", 7, 125, "10.00", R, {}, "NOVÁK s.r.o. Praha");  // begins with the name: not the same
  // The ledger by name, in which the documents are grouped by their subject; "NOVÁK s.r.o. Praha"
  // thus forms a line of its own, the fourth.
  s.values().set("qdrsuma", 2);
  // "N" to the first question: the partner already in Qodb.
  expectQuestion("Nastavena firma na ABC 12 změnit?", kNo);
  expectQuestion("Přepsat firmu na ABC 12 ?", kYes);
  // Picked in the address book: the partner the picker stood on.
  expectQuestion("Nastavena firma na ABC 12 změnit?", kYes);
  expectQuestion("Přepsat firmu na SVOBODA a.s. 124 ?", kYes);
  // Replaces the address book. The screen must have put it in order of names before opening it,
  // and takes the chosen partner from Qodb afterwards.
  links.add(kPartnerPicker, [&](Session& session, obr::ui::ScreenHost&) {
    EXPECT_EQ(text::upper(session.data().get("adresys").order()), "FIRMA");
    session.values().set("Qodb", 124);
    return 1;
  });
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    db::Table& soubor = s.data().get("soubor");
    ASSERT_TRUE(l.buttonNamed("cmdAdresar")->isEnabled());
    EXPECT_FALSE(l.buttonNamed("cmdAdresar")->isHidden());
    auto named = [&soubor](const char* name) {
      // Compares the whole name without trailing blanks, so the line of NOVÁK s.r.o. is not
      // confused with the one from Praha.
      return soubor.locate([f = soubor.field("firma"), name](const db::Row& r) { return text::trimRight(r.text(f)) == name; });
    };
    ASSERT_TRUE(named("NOVÁK s.r.o."));
    l.buttonNamed("cmdAdresar")->click();
    ASSERT_TRUE(named("NOVÁK s.r.o. Praha"));
    l.buttonNamed("cmdAdresar")->click();
    // The screen keeps its former lines until the ledger is computed again.
    EXPECT_EQ(soubor.countVisible(), 4u);
  });
  // The first click moves documents 1 to 3 to partner 12, the second moves document 7 from 125 to
  // 124. Had names been matched by their beginning, document 7 would have gone to 12 with the
  // first.
  EXPECT_EQ(storedPartners("odfa"), (std::vector<long long>{12, 12, 12, 124, 124, 125, 124}));

  // Hidden on a ledger by partner, disabled below right 3.
  s.values().set("qdrsuma", 1);
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) { EXPECT_TRUE(l.buttonNamed("cmdAdresar")->isHidden()); });
  s.values().set("qdrsuma", 2);
  s.values().set("QPRU2", 2);
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    EXPECT_FALSE(l.buttonNamed("cmdAdresar")->isHidden());
    EXPECT_FALSE(l.buttonNamed("cmdAdresar")->isEnabled());
  });
}

TEST_F(PartnerLedger, BlockClickReassignsForTheListsLoginsOnly) {
  books("dofa");
  books();
  // A partner whose address-book name is longer than a subject: its
  // documents agree with it in 30 characters, and so does another's.
  firm.add("adresys", {{{"dodavatel", Decimal(126)}, {"firma", "Stavební společnost Horní Dolní s.r.o."}}});
  // This subject is exactly 30 characters long, the address-book name cut off before the final "í"
  // of "Dolní".
  document("odfa", 7, 126, "10.00", R, {}, "Stavební společnost Horní Doln");
  document("odfa", 8, 125, "10.00", R, {}, "Stavební společnost Horní Doln");
  // A ledger by partner: the line's address-book name is matched.
  expectQuestion("Přepsat firmu na ABC 12 ?", kYes);
  run(LedgerSide::Suppliers, [&](PartnerLedgerScreen& l) {
    auto& model = l.grid()->tableModel();
    l.cellClicked(model.index(1, 0));  // SVOBODA
    // One question is queued for the two clicks, so the second must not ask.
    l.cellClicked(model.index(1, 1));  // not the block column: nothing
  });
  EXPECT_EQ(storedPartners("dofa"), (std::vector<long long>{123, 123, 123, 12, 12, 125}));
  // The suppliers' click has rewritten dofa alone; the issued book with the same partners is
  // untouched.
  EXPECT_EQ(storedPartners("odfa"), (std::vector<long long>{123, 123, 123, 124, 124, 125, 126, 125}));
  expectQuestion("Přepsat firmu na ABC 12 ?", kYes);
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    EXPECT_EQ(cell(l, 2, "firma"), "Stavební společnost Horní Dolní s.r.o.");
    l.cellClicked(l.grid()->tableModel().index(2, 0));
  });
  // Both documents with the shortened subject move to 12: number 7, which belonged to partner 126,
  // and number 8, which was stored under 125.
  EXPECT_EQ(storedPartners("odfa"), (std::vector<long long>{123, 123, 123, 124, 124, 125, 12, 12}));
  // Another login, or the list's login below right 3: nothing, no question.
  for (const auto& [login, right] : {std::pair{"NOVAK", 3}, std::pair{"MISTR", 2}}) {
    s.values().set("qloginjm", std::string(login));
    s.values().set("QPRU2", right);
    run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) { l.cellClicked(l.grid()->tableModel().index(0, 0)); });
  }
  EXPECT_EQ(storedPartners("odfa"), (std::vector<long long>{123, 123, 123, 124, 124, 125, 12, 12}));
}

// A document another user holds while the reassignment runs cannot be
// committed: it is put back and named, the others take the new partner and
// nothing stays pending for a later commit to force.
TEST_F(PartnerLedger, ADocumentAnotherUserHoldsIsNamedAndLeftAsItWas) {
  books();
  s.values().set("qdrsuma", 2);
  expectQuestion("Nastavena firma na ABC 12 změnit?", kNo);
  expectQuestion("Přepsat firmu na ABC 12 ?", kYes);
  db::Workspace other;
  db::Table& theirs = other.open(firm.dir / "odfa.dbf", "odfa_jinde");
  // This must be the session's own table, the one the reassignment writes through, for the timeout
  // below to have an effect on it.
  db::Table& ours = data::firmTable(s, "odfa");
  // The lock is held for the whole run, so a short wait merely keeps the test quick.
  ours.setLockTimeout(std::chrono::milliseconds(50));
  // Takes hold of record 2 while the last question is open, after the user was asked and before
  // the first document is written.
  firm.dialogs.whileShown([&] {
    ASSERT_TRUE(theirs.go(2));
    theirs.set("predmet", "Změněno");
    ASSERT_TRUE(theirs.lockRecord());
  });
  firm.dialogs.expect("Doklad 2 změnil jiný uživatel, zůstal beze změny.", Icon::Information, {kOk}, kOk);
  run(LedgerSide::Customers, [&](PartnerLedgerScreen& l) {
    s.data().get("soubor").goTop();
    l.buttonNamed("cmdAdresar")->click();
  });
  // A change left pending on document 2 would be written by the next commit of this table, after
  // the lock is gone.
  EXPECT_FALSE(ours.hasChanges());
  // They store their change: it is theirs, with the partner it had.
  ASSERT_TRUE(theirs.commit().ok);
  theirs.unlockRecord();
  // Documents 1 and 3 took the new partner, document 2 keeps 123 even after the other user's
  // commit.
  EXPECT_EQ(storedPartners("odfa"), (std::vector<long long>{12, 123, 12, 124, 124, 125}));
}

}  // namespace
}  // namespace obr::ledger::ui

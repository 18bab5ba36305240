// The partner detail driven offscreen: totals, tint and days after due, the
// detail print, reminders with their dates, the letters of two users at
// once, the invoice correction and the reassignment by name.

#include "ledger/screens/partner_detail_screen.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <regex>

#include "../../runtime/support_scripts/readers.h"
#include "../../support/firm_folder.h"
#include "data/tables.h"
#include "journal/screens/small_dialogs.h"
#include "ledger/ledger_reports.h"
#include "ledger/partner_ledger_table.h"
#include "ledger/partner_letters.h"
#include "ledger/screens/ledger_sheet_screens.h"
#include "runtime/dialogs.h"
#include "runtime/report_form.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

// Writes invoices into a temporary firm folder, computes one partner's documents into the work
// table soubor1 and opens the detail over them, with the answers to its dialogs prepared
// beforehand. A click inside the script runs its whole chain of dialogs before it returns, so
// scripts and expected questions have to be queued before run() is called. Results are then read
// from three places: the labels and grid while the detail is open, the books through a separate
// workspace, and the PDF or sheet files turned back into text.
Decimal money(const char* s) { return *Decimal::parse(s); }
// The closing date, put into datdo. Due and payment dates are written relative to it, so
// R.addDays(-10) is 21 March 2025.
const Date R = Date::ymd(2025, 3, 31);

// Turns a printed PDF back into text. The -layout option keeps a printed row on one text line,
// which the searches for a number followed by its date rely on. A failing pdftotext, for instance
// on a file that was not written, fails the test through its exit status.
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

// Holds one firm folder, one session and one scripted host for each test. The values set in the
// constructor give the widest case: all documents up to R, data right 3 and a login listed in
// QPREPISFIR. Tests narrow these values and compute again through run().
class PartnerDetail : public ::testing::Test {
 protected:
  PartnerDetail() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    // Today is 10 April, ten days after the closing date, so a date taken from the clock can't be
    // mistaken for one taken from datdo.
    firm.clock.set(DateTime(Date::ymd(2025, 4, 10), 9, 0, 0));
    SharedValues& v = s.values();
    v.set("datod", Date());
    v.set("datdo", R);
    v.set("qciucd", std::string());
    v.set("qdrsuma", 1);
    v.set("qvybvse", 4);
    v.set("Qodb", 123);
    v.set("Qserad", 1);
    v.set("qprivy", std::string("V"));
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qfirma", std::string("Obratin s.r.o."));
    v.set("qqrok", std::string("2025"));
    v.set("qmutace", std::string("C"));
    v.set("qloginjm", std::string("MISTR"));
    v.set("QPREPISFIR", std::string("MISTR,PRESKANJ,KTELMUSAR"));
    firm.add("adresys", {{{"dodavatel", Decimal(123)}, {"firma", "NOVÁK s.r.o."}, {"obec", "Brno"}},
                         {{"dodavatel", Decimal(124)}, {"firma", "SVOBODA a.s."}, {"obec", "Plzeň"}}});
    for (const char* t : {"odfa", "dofa", "faktury", "faktury2", "faparam", "bloky"}) firm.table(t);
    // The report registry belongs to the process and outlives the fixture, so from the second test
    // on the registration throws. Without the catch every later test would fail in its
    // constructor.
    try {
      addLedgerReports(report::programReports());
    } catch (const std::invalid_argument&) {
      // registered by an earlier test
    }
  }
  void document(const char* book, long long porci, const char* total, Date due, Date paid = {}, const char* jizuhr = "0",
                long long partner = 123, const char* predmet = "NOVÁK s.r.o.") {
    // The key vazkli is made from the number, so document 1 gets "K1"; the correction test relies
    // on this to match its invoice header. jizuhr is independent of datzapl, which allows a part
    // payment: an amount paid but no date of payment.
    firm.add(book, {{{"dodal", Decimal(partner)}, {"blok", "1"}, {"zpupla", "U"}, {"porci", Decimal(porci)},
                     {"vazkli", "K" + std::to_string(porci)}, {"predmet", predmet},
                     {"datvy", Date::ymd(2025, 3, 1)}, {"datspl", due}, {"datzapl", paid},
                     {"castka", money(total)}, {"jizuhr", money(jizuhr)}}});
  }
  void ledgerRow(const char* firma) {
    // A ledger of a single line, enough to open the detail over. The assertion below leaves this
    // helper only, not the test that called it.
    db::Table& w = s.data().workTable(firm.dir.path(), "soubor",
                                      {{"dodal", db::FieldType::Numeric, 5}, {"firma", db::FieldType::Character, 40}});
    w.appendBlank();
    w.set("dodal", 123);
    w.set("firma", firma);
    ASSERT_TRUE(w.commit().ok);
    w.goTop();
  }
  // The detail over the partner's documents of `book` ("V" or "P").
  void run(const char* book, const std::function<void(eivydhv1&)>& drive) {
    s.values().set("qprivy", std::string(book));
    // soubor stays open between runs, so a test that opens the detail several times gets its line
    // only once.
    if (!s.data().isOpen("soubor")) ledgerRow("NOVÁK s.r.o.");
    // Must come before the detail is opened, since soubor1 is what it shows. The values a test
    // changed beforehand, such as the period or the blocks, take effect here.
    computePartnerInvoices(s, book);
    host.script("eivydhv1", [&](formular& f) {
      auto& d = dynamic_cast<eivydhv1&>(f);
      drive(d);
      // A script that has already closed the detail must not press the button again.
      if (!d.released()) d.buttonNamed("cmdKonec")->click();
    });
    open_eivydhv1(s, host, links);
    // Closing the detail also closes soubor1, so a filter or a removed row does not carry over
    // into the next run.
    EXPECT_FALSE(s.data().isOpen("soubor1"));
  }
  // The print dialog writes the PDF `name` into the firm folder.
  void printTo(const char* name, const char* report) {
    host.script("frmTiskset", [this, name, report](formular& f) {
      auto& d = static_cast<obr::ui::tiskset&>(f);
      // Checked inside the dialog, because the template name has to be settled by the time the
      // user chooses where to print.
      EXPECT_EQ(s.values().text("qnazreport"), report);
      s.values().set("QPDFPATH", firm.dir.path().string());
      d.toPdf()->setChecked(true);
      d.pdfName()->setText(QString::fromUtf8(name));
      d.printButton()->click();
      // Printing may leave the dialog open; going back then returns control to the detail.
      if (!d.released()) d.backButton()->click();
    });
  }
  void dateDialog(Date day) {
    host.script("udatum", [this, day](formular& f) {
      auto& d = static_cast<journal::ui::udatum&>(f);
      d.dateField()->setText(QString::fromStdString(day.format()));
      // Qdatum is set before and again after the back button, so the caller finds this day
      // whatever closing the dialog wrote there.
      s.values().set("Qdatum", day);
      d.backButton()->click();
      s.values().set("Qdatum", day);
    });
  }
  void expectQuestion(const std::string& text, const std::string& answer) {
    firm.dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, answer);
  }
  Date stored(long long recno, const char* field) {
    // A workspace of its own reads what has reached the file, not what the session still holds as
    // pending. Record numbers start at 1 and follow the order of the document() calls.
    db::Workspace other;
    db::Table& t = other.open(firm.dir / "odfa.dbf", "odfa_jinde", db::OpenMode{.readOnly = true});
    t.go(recno);
    return t.date(field);
  }
  static QString cell(eivydhv1& d, int row, const QString& heading, int role = Qt::DisplayRole) {
    auto& model = d.grid()->tableModel();
    // The model is made to count its rows first, so that the index of a later row is valid. For
    // the background role the result is the colour's name, to be compared with QColor::name().
    model.countAll();
    const QVariant value = model.data(model.index(row, d.columnOf(heading)), role);
    return role == Qt::BackgroundRole ? value.value<QColor>().name() : value.toString().trimmed();
  }

  test::FirmFolder firm;
  Session& s = firm.s;
  QWidget main;
  obr::ui::ScriptedScreenHost host{&main};
  obr::ui::ScreenLinks links;
};

TEST_F(PartnerDetail, TotalsTintAndDaysAfterDue) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  document("odfa", 1, "1000.00", R, {}, "100.00");
  document("odfa", 2, "500.00", R.addDays(-10), R.addDays(-5), "500.00");
  document("odfa", 3, "300.00", R.addDays(5));
  run("V", [&](eivydhv1& d) {
    EXPECT_EQ(d.windowTitle(), " Saldo detail - Obratin s.r.o. 2025");
    // Issued 1 000 + 500 + 300 = 1 800. Paid in full 500 and in part 100, which leaves 1 800 - 500
    // - 100 = 1 200 unpaid.
    EXPECT_EQ(d.valueLabel("lblVystaveno")->text(), "1 800,00");
    EXPECT_EQ(d.valueLabel("lblZaplaceno")->text(), "500,00");
    EXPECT_EQ(d.valueLabel("lblCastecne")->text(), "100,00");
    EXPECT_EQ(d.valueLabel("lblNezaplaceno")->text(), "1 200,00");
    EXPECT_TRUE(d.valueLabel("lblVmene")->isHidden());  // no currency amounts
    EXPECT_TRUE(d.valueLabel("lblBlok")->isHidden());
    // Due on the closing date itself is day 0, yet the row already has the tint of a due document.
    EXPECT_EQ(cell(d, 0, "dni po spl."), "0");
    EXPECT_EQ(cell(d, 0, "Celkem", Qt::BackgroundRole), QColor(254, 233, 235).name());
    // Due ten days before R and paid five days before R: the days run to the payment, giving 5,
    // not to the closing date, which would give 10. Being paid, the row stays white.
    EXPECT_EQ(cell(d, 1, "dni po spl."), "5");
    EXPECT_EQ(cell(d, 1, "Celkem", Qt::BackgroundRole), QColor(255, 255, 255).name());
    EXPECT_EQ(cell(d, 2, "Predmet", Qt::BackgroundRole), QColor(236, 255, 245).name());
    for (const char* name : {"cmdUpom1", "cmdUpom2", "cmdUpom3", "cmdOprava"}) EXPECT_NE(d.buttonNamed(name), nullptr);
    // Screens not built yet stay disabled.
    for (const char* name : {"cmdSaldo", "cmdExcel", "cmdOprava"}) {
      // The fixture's links are empty here, and a button whose screen has no link is disabled with
      // this tip. The tests further down add the links and expect the same buttons enabled.
      EXPECT_FALSE(d.buttonNamed(name)->isEnabled()) << name;
      EXPECT_EQ(d.buttonNamed(name)->toolTip(), "Připravuje se") << name;
    }
  });

  // Two currencies, both unpaid: the plain sums.
  firm.add("odfa", {{{"dodal", Decimal(123)}, {"blok", "1"}, {"porci", Decimal(4)}, {"datvy", R},
                     {"castka", money("2500.00")}, {"mena", "EUR"}, {"mencastka", money("100.00")}},
                    {{"dodal", Decimal(123)}, {"blok", "1"}, {"porci", Decimal(5)}, {"datvy", R},
                     {"castka", money("1200.00")}, {"mena", "USD"}, {"mencastka", money("50.00")}}});
  // Starting the period at R leaves out the three documents dated 1 March, so that just the two in
  // foreign currency are listed.
  s.values().set("datod", R);
  s.values().set("qciucd", std::string("1"));
  run("V", [&](eivydhv1& d) {
    EXPECT_FALSE(d.valueLabel("lblVmene")->isHidden());
    EXPECT_FALSE(d.valueLabel("lblBlok")->isHidden());
    // 100.00 EUR + 50.00 USD = 150,00, with no conversion; the amounts in castka, 2 500 and 1 200,
    // play no part.
    EXPECT_EQ(d.valueLabel("lblVmene")->text(), "150,00");
    EXPECT_EQ(d.valueLabel("lblVmeneNezapl")->text(), "150,00");
  });
  // The supplier document is dated 1 March, so the period must be open at its start again.
  s.values().set("datod", Date());
  s.values().set("qciucd", std::string());

  // The supplier detail in English: no reminders, its own caption and total.
  document("dofa", 7, "10.00", R);
  s.values().set("qmutace", std::string("E"));
  run("P", [&](eivydhv1& d) {
    EXPECT_EQ(d.windowTitle(), "RECEIVED INVOICES - Obratin s.r.o. 2025");
    EXPECT_EQ(d.findChild<QLabel*>("lblVystavenoPopis")->text(), "Total received");
    for (const char* name : {"cmdUpom1", "cmdUpom2", "cmdUpom3", "cmdOprava"}) EXPECT_EQ(d.buttonNamed(name), nullptr);
    // columnOf() answers -1 for a heading the grid does not have.
    EXPECT_EQ(d.columnOf("Upomínka 1"), -1);
  });
}

TEST_F(PartnerDetail, TheDetailPrintKeepsTheListsFilter) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  document("odfa", 11, "1000.00", R.addDays(-3));
  document("odfa", 12, "-200.00", R.addDays(-3));  // a credit note
  document("odfa", 13, "700.00", R.addDays(-3), R, "700.00");
  // "Detail-nezaplacené": only positive totals are printed.
  s.values().set("Qserad", 2);
  printTo("nezaplacene", "eisaldet");
  run("V", [&](eivydhv1& d) {
    db::Table& w = s.data().get("soubor1");
    const int f = w.field("datzapl");
    // Stands for a filter set on the list: it hides the paid document 13 and keeps 11 and the
    // credit note 12.
    w.setFilter([f](const db::Row& r) { return r.date(f).isEmpty(); });
    w.goTop();
    d.buttonNamed("cmdTisk")->click();
    // Printing narrows the rows further, but the list must get its own filter back afterwards: two
    // visible rows, the credit note among them.
    EXPECT_TRUE(static_cast<bool>(w.filter()));
    EXPECT_EQ(w.countVisible(), 2u);
  });
  std::string text = pdfText(firm.dir.path() / "nezaplacene.pdf");
  EXPECT_NE(text.find("1 000,00"), std::string::npos) << text;
  // The credit note passes the list's filter and is left out by the print itself, because Qserad
  // is 2. The 700,00 is missing for the other reason, the list's filter.
  EXPECT_EQ(text.find("-200,00"), std::string::npos) << text;
  EXPECT_EQ(text.find("700,00"), std::string::npos) << text;
  // "Detail-všechny": every row.
  s.values().set("Qserad", 1);
  printTo("vsechny", "eisaldet");
  // soubor1 was computed anew without a filter, so the credit note and the paid invoice are
  // printed too.
  run("V", [&](eivydhv1& d) { d.buttonNamed("cmdTisk")->click(); });
  text = pdfText(firm.dir.path() / "vsechny.pdf");
  for (const char* part : {"1 000,00", "-200,00", "700,00"}) EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(PartnerDetail, ReminderTwoDatesTheListedDocumentsAndAsksBeforeOverwriting) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  document("odfa", 123, "1000.00", R.addDays(-20));
  document("odfa", 124, "200.00", R.addDays(-10));
  document("odfa", 125, "300.00", R.addDays(-5));
  document("odfa", 126, "400.00", R.addDays(-4));
  {
    // Records 1 and 4, documents 123 and 126, already carry a second reminder date. Those are the
    // two for which a question about overwriting must come.
    db::Table& t = firm.table("odfa");
    t.go(1);
    t.set("datu2", Date::ymd(2025, 3, 1));
    t.go(4);
    t.set("datu2", Date::ymd(2025, 3, 2));
    ASSERT_TRUE(t.commit().ok);
  }
  const Date day = Date::ymd(2025, 4, 15);
  // 124 is removed from the list first.
  firm.dialogs.expect(obr::ui::kReallyDelete, Icon::Information, {kYes, kNo}, kYes);
  // From here the answers are queued in the order the reminder asks for them: print, whether to
  // date, the day, then one question for each document dated earlier.
  printTo("upominka", "upom2");
  expectQuestion("Zapsat datum 2. upomínky ?", kYes);
  dateDialog(day);
  expectQuestion("Datum 2.upomínky již zapsán 01.03.2025,č.fakt.     123,částka      1000.00, přepsat ?", kNo);
  db::Workspace other;
  // The other user has the table open in a workspace of their own, as a second workstation would.
  db::Table& theirs = other.open(firm.dir / "odfa.dbf", "odfa_jinde");
  // While we are asked about 126, another user changes it.
  expectQuestion("Datum 2.upomínky již zapsán 02.03.2025,č.fakt.     126,částka       400.00, přepsat ?", kYes);
  // Runs while the question queued last, the one about 126, is on the screen. The record is thus
  // changed between being read for the question and being written with the new date.
  firm.dialogs.whileShown([&] {
    theirs.go(4);
    theirs.set("predmet", "Změněno");
    EXPECT_TRUE(theirs.commit().ok);
  });
  // Although the answer was yes, the commit must notice the foreign change and say so instead of
  // overwriting it.
  firm.dialogs.expect("Doklad 126 změnil jiný uživatel, zůstal beze změny.", Icon::Information, {kOk}, kOk);
  run("V", [&](eivydhv1& d) {
    db::Table& w = s.data().get("soubor1");
    w.goTop();
    // One row below the top is document 124, the one to be removed.
    w.skip(1);
    d.buttonNamed("cmdZrus")->click();
    d.buttonNamed("cmdUpom2")->click();
  });
  // Four outcomes: 123 keeps its date because the answer was no; 124 was off the list and stays
  // undated, though still in the book; 125 had no date and takes the day without a question; 126
  // keeps its date because of the other user's change.
  EXPECT_EQ(stored(1, "datu2"), Date::ymd(2025, 3, 1));
  EXPECT_EQ(stored(2, "datu2"), Date());
  EXPECT_EQ(stored(3, "datu2"), day);
  EXPECT_EQ(stored(4, "datu2"), Date::ymd(2025, 3, 2));
  const std::string text = pdfText(firm.dir.path() / "upominka.pdf");
  // The letter states what is listed: 1 000 + 300 + 400.
  for (const char* part : {"2. upomínka", "NOVÁK s.r.o.", "1 700,00", "Obratin s.r.o."})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // Had the removed document been counted, the total would read 1 900,00.
  EXPECT_EQ(text.find("200,00"), std::string::npos) << text;
}

// The reminder as the partner reads it: invoice numbers as numbers, the
// whole closing sentence, a file of the partner's own; its date asked in a
// window over the detail.
TEST_F(PartnerDetail, TheReminderPrintsItsNumbersAndClosingWholeIntoThePartnersFile) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  document("odfa", 40, "1000.00", R.addDays(-20));
  document("odfa", 77, "250.00", R.addDays(-10));
  host.script("frmTiskset", [this](formular& f) {
    auto& d = static_cast<obr::ui::tiskset&>(f);
    // The proposed file name joins the number of the reminder and the partner's number from Qodb.
    // The script leaves it as it is, and the file is looked for under this name below.
    EXPECT_EQ(d.pdfName()->text(), "UPOMINKA1_123");
    s.values().set("QPDFPATH", firm.dir.path().string());
    d.toPdf()->setChecked(true);
    d.printButton()->click();
    if (!d.released()) d.backButton()->click();
  });
  expectQuestion("Zapsat datum 1. upomínky ?", kYes);
  // The message quotes the day in Qdatum, set below to 10 April, and the closing date.
  firm.dialogs.expect("10.04.2025 datdo=31.03.2025", Icon::Information, {kOk}, kOk);
  // Filled just before the click in run() and read by the date script during that click, hence the
  // capture by reference.
  QRect detail;
  host.script("udatum", [&](formular& f) {
    const QRect shown = f.frameGeometry();
    // Over the detail, centred as far as the screen lets it (the offscreen
    // screen is narrower than the detail).
    EXPECT_NE(shown.topLeft(), f.screen()->availableGeometry().topLeft());
    EXPECT_TRUE(detail.contains(shown));
    // Two pixels allow for rounding when the centre is computed. The horizontal centre is not
    // compared because the screen may push the window aside.
    EXPECT_LE(std::abs(shown.center().y() - detail.center().y()), 2) << shown.center().y() << " " << detail.center().y();
    static_cast<journal::ui::udatum&>(f).backButton()->click();
  });
  s.values().set("Qdatum", Date::ymd(2025, 4, 10));
  run("V", [&](eivydhv1& d) {
    detail = d.frameGeometry();
    d.buttonNamed("cmdUpom1")->click();
  });
  // Every queued answer and script must have been used; otherwise the checks inside the date
  // script might not have run at all.
  EXPECT_TRUE(firm.dialogs.done());
  EXPECT_EQ(host.waiting(), 0u);
  const std::string text = pdfText(firm.dir.path() / "UPOMINKA1_123.pdf");
  // The number has to stand alone at the start of a printed line, followed by the issue date
  // 01.03.2025.
  for (const char* number : {"40", "77"})
    EXPECT_TRUE(std::regex_search(text, std::regex(std::string("(^|\n) *") + number + " +01\\.03\\.2025")))
        << number << "\n" << text;
  // A document number printed in the format of an amount would show up like this. The real
  // amounts, 1 000,00 and 250,00 with their sum 1 250,00, contain neither text.
  for (const char* amount : {"40,00", "77,00"})
    EXPECT_EQ(text.find(amount), std::string::npos) << amount << "\n" << text;
  // The closing sentence, whatever its line breaks.
  std::string flat = std::regex_replace(text, std::regex("\\s+"), " ");
  EXPECT_NE(flat.find("Prosíme o úhradu dlužné částky do data splatnosti této upomínky. Pokud jste již zaplatili, "
                      "považujte prosím tuto upomínku za bezpředmětnou."),
            std::string::npos)
      << text;
}

TEST_F(PartnerDetail, BelowTheDataRightTheLetterPrintsAndNothingIsDated) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  document("odfa", 1, "1000.00", R.addDays(-20));
  // With right 1 the reminder can still be printed, but no question about the date is queued,
  // because none may come.
  s.values().set("QPRU2", 1);
  printTo("upominka1", "upom2");
  run("V", [&](eivydhv1& d) {
    d.buttonNamed("cmdUpom1")->click();
    EXPECT_FALSE(d.buttonNamed("cmdAdresar")->isEnabled());
  });
  EXPECT_TRUE(std::filesystem::exists(firm.dir.path() / "upominka1.pdf"));
  EXPECT_EQ(stored(1, "datu1"), Date());
  // The header of the letter stays open in fakturyu after the detail is closed. It is issued
  // today, 10 April, and payable three days later, 13 April.
  EXPECT_EQ(s.data().get("fakturyu").date("datvy"), s.today());
  EXPECT_EQ(s.data().get("fakturyu").date("datspl"), s.today().addDays(3));

  // At ivb reminder I is dated the end date, which the date dialog proposes.
  s.values().set("QPRU2", 2);
  // With this value the same button prints on the template upom3 instead of upom2.
  s.values().set("qmain", 14);
  s.values().set("Qdatum", Date::ymd(2025, 4, 1));
  printTo("upominka1ivb", "upom3");
  expectQuestion("Zapsat datum 1. upomínky ?", kYes);
  firm.dialogs.expect("01.04.2025 datdo=31.03.2025", Icon::Information, {kOk}, kOk);
  host.script("udatum", [](formular& f) { static_cast<journal::ui::udatum&>(f).backButton()->click(); });
  run("V", [&](eivydhv1& d) { d.buttonNamed("cmdUpom1")->click(); });
  // Qdatum held 1 April and the script only closes the date dialog, so the stored 31 March comes
  // from what the dialog proposed.
  EXPECT_EQ(stored(1, "datu1"), R);
  EXPECT_EQ(s.data().get("fakturyu").date("datvy"), R);
}

TEST_F(PartnerDetail, TwoUsersPrintTheirOwnPartnersLetters) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  document("odfa", 1, "1000.00", R.addDays(-20), {}, "0", 123);
  document("odfa", 2, "2000.00", R.addDays(-20), {}, "0", 124, "SVOBODA a.s.");
  // A second user of the same firm folder.
  test::ScriptedDialogs otherDialogs;
  // Shares the clock but has its own values, tables and dialogs. Copying qroot and qdirfir below
  // is what points it at the same firm folder.
  Session other{{.clock = &firm.clock, .dialogs = &otherDialogs}};
  for (const char* name : {"qroot", "qdirfir", "qmain", "datod", "datdo", "qciucd", "qdrsuma", "qvybvse", "Qserad",
                           "qfirma"})
    other.values().set(name, s.values().get(name));
  // The partner is the one value in which the two users differ.
  other.values().set("Qodb", 124);
  for (Session* user : {&s, &other}) {
    // Both sessions ask for a work table of the same name in the same folder and must still get
    // separate ones.
    db::Table& w = user->data().workTable(firm.dir.path(), "soubor", {{"firma", db::FieldType::Character, 40}});
    w.appendBlank();
    ASSERT_TRUE(w.commit().ok);
    w.goTop();
    computePartnerInvoices(*user, "V");
  }
  // Both headers are made before either prints.
  prepareLetter(s, Letter::Reminder1, readListedDocuments(s.data().get("soubor1")));
  // The order matters. If the letter's header were shared through the firm folder, this second
  // call would replace the first user's, and a.pdf would name SVOBODA.
  prepareLetter(other, Letter::Reminder1, readListedDocuments(other.data().get("soubor1")));
  const report::FormDefinition* form = report::programReports().findForm("upom2");
  ASSERT_NE(form, nullptr);
  std::map<Session*, std::string> texts;
  for (Session* user : {&s, &other}) {
    const std::filesystem::path pdf = firm.dir.path() / (user == &s ? "a.pdf" : "b.pdf");
    // The letter is laid out straight from each session's rows and values, without the detail or
    // the print dialog.
    ASSERT_TRUE(obr::ui::writePdf(report::layoutForm(*form, user->data().get("soubor1"), *user), pdf));
    texts[user] = pdfText(pdf);
  }
  EXPECT_NE(texts[&s].find("NOVÁK s.r.o."), std::string::npos) << texts[&s];
  EXPECT_EQ(texts[&s].find("SVOBODA"), std::string::npos) << texts[&s];
  EXPECT_NE(texts[&other].find("SVOBODA a.s."), std::string::npos) << texts[&other];
  EXPECT_EQ(texts[&other].find("NOVÁK"), std::string::npos) << texts[&other];
}

TEST_F(PartnerDetail, AddressBookReassignsByNameOutsideThePeriod) {
  document("odfa", 1, "100.00", R, {}, "0", 124, "NOVÁK s.r.o.");
  document("odfa", 2, "100.00", R, {}, "0", 123, "NOVÁK s.r.o.");
  firm.add("odfa", {{{"dodal", Decimal(124)}, {"zpupla", "U"}, {"porci", Decimal(3)}, {"blok", "9"},
                     {"predmet", "NOVÁK s.r.o."}, {"datvy", Date::ymd(2019, 1, 1)}}});
  document("odfa", 4, "100.00", R, {}, "0", 124, "NOVÁK a syn");
  // Lists the documents by name, not by partner number, so documents stored under 124 can appear
  // next to those of 123.
  s.values().set("qdrsuma", 2);
  expectQuestion("Přepsat firmu na NOVÁK s.r.o. 123 ?", kYes);
  run("V", [&](eivydhv1& d) {
    db::Table& w = s.data().get("soubor1");
    // The partner to assign is taken from the row the table stands on, so the test goes to the one
    // with number 123, as named in the question.
    ASSERT_TRUE(w.locate([f = w.field("dodal")](const db::Row& r) { return r.number(f) == Decimal(123); }));
    // Qt reports a child as visible only while its window is shown, so visibility is demanded only
    // when the detail itself is visible.
    ASSERT_TRUE(d.buttonNamed("cmdAdresar")->isVisible() || !d.isVisible());
    EXPECT_TRUE(d.buttonNamed("cmdAdresar")->isEnabled());
    d.buttonNamed("cmdAdresar")->click();
  });
  db::Workspace ws;
  db::Table& t = ws.open(firm.dir / "odfa.dbf", "odfa_jinde", db::OpenMode{.readOnly = true});
  std::vector<long long> partners;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) partners.push_back(t.number("dodal").toInt64().value_or(0));
  // Records 1 and 3 move from 124 to 123 by their name, the third despite its year 2019 and block
  // 9. Record 4 has a different name and keeps 124.
  EXPECT_EQ(partners, (std::vector<long long>{123, 123, 123, 124}));

  s.values().set("QPRU2", 2);
  run("V", [&](eivydhv1& d) { EXPECT_FALSE(d.buttonNamed("cmdAdresar")->isEnabled()); });
}

TEST_F(PartnerDetail, CorrectionOpensTheIssuingFormOnlyForAnInvoiceWithAHeader) {
  document("odfa", 1, "100.00", R);
  document("odfa", 2, "100.00", R);
  // Only K1 gets a header and a line of text; K2 exists in the book alone.
  firm.add("faktury", {{{"vazkli", "K1"}, {"porcislo", Decimal(1)}}});
  firm.add("faktury2", {{{"vazkli", "K1"}, {"text", "Oprava střechy"}, {"cena", money("100.00")},
                         {"celkem", money("100.00")}}});
  std::vector<std::string> opened;
  // Stands in for the issuing form: it notes the key it was called with and checks that the lines
  // of the invoice are already open in fsoub.
  links.add(kIssuingForm, [&](Session& session, obr::ui::ScreenHost&) {
    opened.emplace_back(text::trim(session.values().text("Qvazkli")));
    EXPECT_TRUE(session.data().isOpen("fsoub"));
    return 1;
  });
  run("V", [&](eivydhv1& d) {
    ASSERT_TRUE(d.buttonNamed("cmdOprava")->isEnabled());
    db::Table& w = s.data().get("soubor1");
    w.goTop();
    d.buttonNamed("cmdOprava")->click();  // K1 has its header
    w.goTop();
    w.skip(1);
    d.buttonNamed("cmdOprava")->click();  // K2 has none: nothing opens, no header is made
  });
  EXPECT_EQ(opened, std::vector<std::string>{"K1"});
  // Trying to correct K2 must not leave a new, empty header behind.
  EXPECT_EQ(firm.table("faktury").recordCount(), 1u);
  // The link is still there, so it is the lower right that disables the button now.
  s.values().set("QPRU2", 1);
  run("V", [&](eivydhv1& d) { EXPECT_FALSE(d.buttonNamed("cmdOprava")->isEnabled()); });
}

TEST_F(PartnerDetail, TheSheetHoldsTheListedRowsAndTheBalanceDatesStayForTheNextConfirmation) {
  test::requireOpenpyxl(firm.dir.path());
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  std::vector<std::filesystem::path> sheets;
  // The sheet is really written, but its path is collected instead of the file being shown in a
  // spreadsheet program.
  links.add(kPartnerDetailSheet, [&sheets](Session& session, obr::ui::ScreenHost& h) {
    return open_eifakexs(session, h, [&sheets](Session&, const std::filesystem::path& f) { sheets.push_back(f); });
  });
  links.add(kBalanceDates, open_eipdmdats);
  document("odfa", 11, "1000.00", R.addDays(-3));
  document("odfa", 12, "700.00", R.addDays(-3), R, "700.00");
  document("odfa", 13, "300.00", R.addDays(5));
  // The balance dialog keeps its two dates apart from the period in datod and datdo; the first
  // must come out of it unchanged.
  s.values().set("Qdatod", Date::ymd(2024, 12, 31));
  s.values().set("Qdatdo", Date::ymd(2025, 1, 15));
  // Only the date of agreement changes; the closing date stays as given last.
  host.script("eipdmdats", [this](formular& f) {
    EXPECT_EQ(f.windowTitle(), QStringLiteral("PODMÍNKY VÝBĚRU  -  Obratin s.r.o.2025"));
    EXPECT_EQ(f.findChild<QWidget*>("cntDatod")->toolTip(), QStringLiteral("Datum od kterého má začínat výpis"));
    f.findChild<obr::ui::cntdatumovka*>("cntDatdo")->setDate(Date::ymd(2025, 4, 20));
    // Cleared first, so that the true read after the click can come from the button alone.
    s.values().set("OpakVyber", false);
    f.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(f.released());
    EXPECT_TRUE(s.values().logical("OpakVyber"));
  });
  printTo("saldo", "upom3s");
  firm.dialogs.expect(obr::ui::kSpreadsheetShownEnglish, Icon::Information, {kOk}, kOk, "Informace, stiskněte OK ...");
  s.values().set("qmutace", std::string("E"));
  run("V", [&](eivydhv1& d) {
    EXPECT_TRUE(d.buttonNamed("cmdExcel")->isEnabled());
    EXPECT_TRUE(d.buttonNamed("cmdSaldo")->isEnabled());
    db::Table& w = s.data().get("soubor1");
    const int f = w.field("datzapl");
    // Leaves documents 11 and 13. The sheet must hold them in rows 6 and 7, sum just D6:D7 and
    // have nothing in row 8.
    w.setFilter([f](const db::Row& r) { return r.date(f).isEmpty(); });
    w.goTop();
    d.buttonNamed("cmdExcel")->click();
    d.buttonNamed("cmdSaldo")->click();
  });
  EXPECT_EQ(s.values().date("Qdatod"), Date::ymd(2024, 12, 31));
  EXPECT_EQ(s.values().date("Qdatdo"), Date::ymd(2025, 4, 20));
  EXPECT_TRUE(std::filesystem::exists(firm.dir.path() / "saldo.pdf"));
  ASSERT_EQ(sheets.size(), 1u);
  const std::string sheet = test::readXlsx(sheets[0], firm.dir.path());
  for (const char* line : {"D1 text \"Issued invoices\"", "A6 number 11", "A7 number 13", "H4 text \" Not payd\"",
                           "D9 formula \"=SUM(D6:D7)\""})
    EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
  EXPECT_EQ(sheet.find("\nA8 "), std::string::npos) << sheet;

  // "Návrat" closes as well; the confirmation prints all the same.
  s.values().set("qmutace", std::string("C"));
  host.script("eipdmdats", [](formular& f) { f.findChild<QPushButton*>("cmdNavrat")->click(); });
  printTo("saldo2", "upom3s");
  run("V", [&](eivydhv1& d) { d.buttonNamed("cmdSaldo")->click(); });
  EXPECT_TRUE(std::filesystem::exists(firm.dir.path() / "saldo2.pdf"));
  // Closing without confirming changes nothing: the date is still the one given in the first
  // round.
  EXPECT_EQ(s.values().date("Qdatdo"), Date::ymd(2025, 4, 20));
}

}  // namespace
}  // namespace obr::ledger::ui

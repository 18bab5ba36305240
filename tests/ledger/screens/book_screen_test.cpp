// The received and issued invoice book screens, driven offscreen.

#include "ledger/screens/book_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>
#include <cstdio>

#include "../../support/firm_folder.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "ledger/book_table.h"
#include "ledger/book_view.h"
#include "ledger/ledger_reports.h"
#include "runtime/dialogs.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

// Drives the received and issued invoice book screens without a visible window and checks what
// they show, store and print. A test writes documents into a book table, then run computes the
// book and opens the screen through a scripted host, which hands the open screen to the test's
// lambda. Scripts for further screens and expected messages are queued before the click that needs
// them. The screen works on the work table "soubor", while the paid mark also goes to the book
// itself. Settings and results travel through the session's shared values.
const Date kEnd = Date::ymd(2025, 3, 31);

class BookScreen : public ::testing::Test {
 protected:
  BookScreen() {
    for (const char* t : {"dofa", "odfa", "rozvrh", "denik", "bloky", "stredi"}) firm.table(t);
    SharedValues& v = s.values();
    v.set("datdo", kEnd);
    // The size the main window takes while a book is open. run checks 780 x 540 inside the screen
    // and 1000 x 700 again after it closes.
    v.set("qsirkaoknaf", 780);
    v.set("qvyskaoknaf", 540);
    v.set("qpuloha", std::string("U2"));
    // With 3 the paid mark can be set. The issued test lowers it to 1 and expects clicks to change
    // nothing.
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    // The trailing blanks must not reach the window title, which is expected as "Alfa s.r.o.
    // 2025".
    v.set("qfirma", std::string("Alfa s.r.o.   "));
    v.set("qqrok", std::string("2025"));
    main.resize(1000, 700);
    // Stands in for the VAT summary screen. It copies qtext at the moment of the call, so a test
    // can check which heading the book passed on.
    links.add(kVatSummary, [this](Session& session, obr::ui::ScreenHost&) {
      vatHeading = session.values().text("qtext");
      return 1;
    });
    // The fixture is built anew for each test while the report list lives on in the process, so a
    // second registration throws and must be swallowed here.
    try {
      addLedgerReports(report::programReports());
    } catch (const std::invalid_argument&) {
      // registered by an earlier test
    }
  }

  // A document of the book: number, total, due date, payment date.
  void add(const char* book, long long porci, long long total, Date due, Date paid = {}) {
    // The key "K" plus number is what the year comparison test reuses for last year's rows. A
    // default-constructed payment date leaves the document unpaid.
    firm.add(book, {{{"blok", "1"}, {"zpupla", "U"}, {"porci", Decimal(porci)}, {"vazkli", "K" + std::to_string(porci)},
                     {"predmet", "Dodávka " + std::to_string(porci)}, {"datvy", Date::ymd(2025, 3, 1)},
                     {"datspl", due}, {"datzapl", paid}, {"castka", Decimal(total)}}});
  }
  // Computes the book, opens its screen and returns once the screen is closed. A failed ASSERT
  // leaves just this function, so the calling test goes on after it.
  void run(Book book, const std::function<void(InvoiceBookScreen&)>& drive) {
    // The computation gets the workspace and a letter, not a table, so the right book is selected
    // beforehand.
    s.data().select(book == Book::Issued ? "odfa" : "dofa");
    ASSERT_NE(computeInvoiceBook(s.data(), firm.dir.path(), s.values(), book == Book::Issued ? "V" : "P", 0), nullptr);
    // The script is queued before the screen is opened below. The lambda runs while the open call
    // is still in progress, so capturing drive by reference is enough.
    host.script(book == Book::Issued ? "eivyfa1v" : "eivyfa1p", [&](formular& f) {
      auto& screen = dynamic_cast<InvoiceBookScreen&>(f);
      EXPECT_EQ(main.size(), QSize(780, 540));
      drive(screen);
      // A drive may close the screen itself. Otherwise it is closed here, so the open call can
      // return.
      if (!screen.released()) screen.buttonNamed("cmdKonec")->click();
    });
    (book == Book::Issued ? open_eivyfa1v : open_eivyfa1p)(s, host, links);
    EXPECT_EQ(main.size(), QSize(1000, 700));
    // The work table belongs to the open screen, so drives may use "soubor" but nothing after run
    // can.
    EXPECT_FALSE(s.data().isOpen("soubor"));
  }
  // Finds a row by its document number and not by position, since sorting and filtering move rows.
  // The shown text is trimmed before comparing. Without a match the index is invalid.
  static QModelIndex cell(InvoiceBookScreen& b, long long porci, const char* field) {
    auto& model = b.grid()->tableModel();
    model.countAll();
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.data(model.index(row, b.columnOf("porci"))).toString().trimmed() == QString::number(porci))
        return model.index(row, b.columnOf(field));
    return {};
  }
  static QVariant background(InvoiceBookScreen& b, long long porci, const char* field) {
    return b.grid()->tableModel().data(cell(b, porci, field), Qt::BackgroundRole);
  }
  static QString shown(InvoiceBookScreen& b, const char* label) { return b.valueLabel(label)->text(); }
  void printDialog(const std::function<void(obr::ui::tiskset&)>& drive) {
    // drive is captured by value because the dialog opens after printDialog has returned, when the
    // caller's temporary function object is gone.
    host.script("frmTiskset", [drive](formular& f) {
      auto& d = static_cast<obr::ui::tiskset&>(f);
      drive(d);
      // Printing may already have released the dialog, so going back is clicked just when it is
      // still open.
      if (!d.released()) d.backButton()->click();
    });
  }
  void expectMessage(const std::string& text) {
    firm.dialogs.expect(text, Icon::Information, {kOk}, kOk, "Informace, stiskněte OK ...");
  }
  static std::string pdfText(const std::filesystem::path& file) {
    // The lone dash sends the text to standard output, where the pipe reads it, and -layout keeps
    // table columns side by side on a line.
    const std::string command = "pdftotext -layout -enc UTF-8 '" + file.string() + "' - 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buf[4096];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      // pclose gives the exit status of the shell, so a missing pdftotext program fails here and
      // not as a puzzling empty text later.
      EXPECT_EQ(::pclose(p), 0) << "pdftotext failed: install poppler-utils (scripts/setup)";
    }
    return out;
  }
  db::Table& odfa() { return firm.table("odfa"); }

  // The order of the members matters: s refers into firm, and host takes the address of main, so
  // firm and main must be built first and destroyed last.
  test::FirmFolder firm;
  Session& s = firm.s;
  QWidget main;
  obr::ui::ScriptedScreenHost host{&main};
  obr::ui::ScreenLinks links;
  std::string vatHeading;
};

// Red marks an unpaid document due by the period end, green one due later, white a paid one.
const QColor kRed(254, 233, 235), kGreen(236, 255, 245), kWhite(255, 255, 255);

TEST_F(BookScreen, TheReceivedListColoursItsRowsAndShowsTheTotalsAndAgeing) {
  add("dofa", 1, 100, kEnd);
  add("dofa", 2, 200, Date::ymd(2025, 4, 1));
  add("dofa", 3, 300, Date::ymd(2025, 3, 1), Date::ymd(2025, 4, 5));
  // Number 4 is left out, which makes the gap that the click on the number heading looks for
  // further down.
  add("dofa", 5, 500, Date::ymd(2025, 3, 15));
  run(Book::Received, [&](InvoiceBookScreen& b) {
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Faktury přijaté  -  Alfa s.r.o. 2025"));
    EXPECT_EQ(b.grid()->tableModel().columnCount(), 31);
    EXPECT_EQ(background(b, 1, "predmet").value<QColor>(), kRed);
    EXPECT_EQ(background(b, 2, "celkem").value<QColor>(), kGreen);
    EXPECT_EQ(background(b, 3, "datzapl").value<QColor>(), kWhite);  // paid after the period end
    // The received book leaves this column uncoloured, while the issued book colours it like the
    // others.
    EXPECT_FALSE(background(b, 1, "mauhr").isValid());
    // Due on the period end is red, yet counted as not yet due; paid after it counts as unpaid.
    EXPECT_EQ(shown(b, "lblCkednesku"), QStringLiteral("300,00"));
    // 100 + 200 + 300 + 500: document 3 was paid on 5 April, after the period end, and so still
    // counts.
    EXPECT_EQ(shown(b, "lblCnezapl"), QStringLiteral("1 100,00"));
    // The overdue rest is 1 100 less the 300 not yet due, that is documents 3 and 5.
    EXPECT_EQ(shown(b, "lblCposplat"), QStringLiteral("800,00"));

    SharedValues& v = s.values();
    const char* buckets[] = {"cke31", "cke60", "cke90", "cke361", "cpres361"};
    // The buckets get 100, 200, 300, 400 and 500. The labels read below add them up as they go:
    // 100, 300, 600, 1 000, 1 500.
    for (int i = 0; i < 5; ++i) v.set(buckets[i], Decimal(100 * (i + 1)));
    // The labels take the changed shared values over when they are refreshed.
    b.refreshShown();
    std::vector<QString> running;
    for (const char* l : {"lblCelk31", "lblCelk60", "lblCelk90", "lblCelk361", "lblCelk365"}) running.push_back(shown(b, l));
    EXPECT_EQ(running, (std::vector<QString>{"100,00", "300,00", "600,00", "1 000,00", "1 500,00"}));
    EXPECT_EQ(shown(b, "lblCposplat"), QStringLiteral("1 500,00"));
    // This label shows its own bucket alone, unlike lblCelk361, which shows 1 000,00 at the same
    // time.
    EXPECT_EQ(shown(b, "lblKe361"), QStringLiteral("400,00"));

    // "číslo": from number 1 to the first gap.
    db::Table& soubor = s.data().get("soubor");
    // The search for a gap starts at the current row, so the work table is first put on number 1.
    ASSERT_TRUE(soubor.locate([](const db::Row& r) { return r.number(r.structure().require("porci")) == Decimal(1); }));
    b.headingClicked(b.columnOf("porci"));
    // The numbers run 1, 2, 3, 5, so the table stops on the row behind the gap.
    EXPECT_EQ(soubor.number("porci"), Decimal(5));

    b.buttonNamed("cmdDphSuma")->click();
    EXPECT_EQ(vatHeading, "DPH dodavatelské faktury");
    // The date screen is released without any input, so the date checked below is the one the book
    // screen itself prepared.
    host.script("u2ucdat", [](formular& f) { f.release(); });
    b.buttonNamed("cmdStavUctu")->click();
    EXPECT_EQ(v.date("qdatum"), kEnd);

    std::filesystem::path shownSheet;
    // Replaces the viewer, so the test receives the path of the sheet and no spreadsheet program
    // is started.
    b.setViewer([&](Session&, const std::filesystem::path& f) { shownSheet = f; });
    expectMessage(obr::ui::kSpreadsheetShown);
    b.buttonNamed("cmdExcel")->click();
    EXPECT_EQ(v.text("qprivy"), "P");
    EXPECT_TRUE(std::filesystem::exists(shownSheet)) << shownSheet;

    // This folder is no year's root: nothing to compare with, said so, nothing marked.
    expectMessage("Ke složce " + v.text("qroot") + " nelze určit složku minulého roku");
    b.buttonNamed("cmdMblokpor")->click();
    // A comparison that could not run must leave the list unfiltered, with its four documents
    // still visible.
    EXPECT_EQ(soubor.countVisible(), 4u);
    // rfind with position 0 tests for a leading "##", the mark a comparison puts before the
    // subject of new documents.
    EXPECT_FALSE(soubor.locate([](const db::Row& r) { return r.text(r.structure().require("predmet")).rfind("##", 0) == 0; }));
  });
}

TEST_F(BookScreen, TheIssuedListSortsByItsHeadingsAndTogglesThePaidMark) {
  add("odfa", 1, 100, kEnd);
  add("odfa", 2, 200, kEnd);
  add("odfa", 3, 300, kEnd);
  run(Book::Issued, [&](InvoiceBookScreen& b) {
    EXPECT_EQ(b.grid()->tableModel().columnCount(), 34);
    EXPECT_EQ(b.grid()->tableModel().headerData(b.columnOf("zaplozn"), Qt::Horizontal).toString(), QStringLiteral("zapl."));
    EXPECT_EQ(background(b, 1, "mauhr").value<QColor>(), kRed);
    b.buttonNamed("cmdDphSuma")->click();
    EXPECT_EQ(vatHeading, "DPH odběratelské faktury");

    // The cell is looked up afresh for each click, because sorting by the mark changes the row a
    // document stands in.
    const auto click = [&](long long porci) { b.cellClicked(cell(b, porci, "zaplozn")); };
    click(3);
    click(1);
    click(1);  // twice: as it was
    // go takes a record number. The documents were added in the order of their numbers, so record
    // 1 is document 1.
    odfa().go(1);
    EXPECT_EQ(text::trim(odfa().diskValue("zaplozn").text()), "");
    odfa().go(3);
    // The mark reaches the stored book at the click, without waiting for the screen to close.
    EXPECT_EQ(odfa().diskValue("zaplozn").text(), "*");
    click(2);
    b.headingClicked(b.columnOf("zaplozn"));
    db::Table& soubor = s.data().get("soubor");
    EXPECT_EQ(text::upper(soubor.order()), "ZAPLOZN");
    std::vector<std::string> marks;
    for (bool ok = soubor.goTop(); ok; ok = soubor.skip(1)) marks.push_back(soubor.text("zaplozn"));
    // A blank sorts before the asterisk, so unmarked document 1 comes first, followed by the
    // marked 2 and 3.
    EXPECT_EQ(marks, (std::vector<std::string>{" ", "*", "*"}));

    // Another user took the mark of number 2 away meanwhile.
    db::Table& other = s.data().open(odfa().fileName(), "odfa2");
    // The second alias opens the same file, so this change goes past the list, whose own row still
    // carries the asterisk.
    other.go(2);
    other.set("zaplozn", " ");
    other.set("predmet", "Opraveno");
    ASSERT_TRUE(other.commit());
    s.data().close("odfa2");
    expectMessage("Doklad číslo 2 byl mezitím změněn jiným uživatelem, označení zaplacení nebylo uloženo");
    // The list holds "*" but the stored row now holds a blank, so the click is refused and the
    // message queued above appears.
    click(2);
    // After a refusal the list keeps its old mark and the other user's subject and mark stay in
    // the book.
    EXPECT_EQ(b.grid()->tableModel().data(cell(b, 2, "zaplozn")).toString(), QStringLiteral("*"));
    odfa().go(2);
    EXPECT_EQ(text::trim(odfa().diskValue("predmet").text()), "Opraveno");
    EXPECT_EQ(text::trim(odfa().diskValue("zaplozn").text()), "");

    // Other cells change the work table only.
    const QModelIndex subject = cell(b, 1, "predmet");
    EXPECT_TRUE(b.grid()->tableModel().flags(subject) & Qt::ItemIsEditable);
    // The mark cannot be typed, as it changes by clicking, which also checks and writes the book.
    EXPECT_FALSE(b.grid()->tableModel().flags(cell(b, 1, "zaplozn")) & Qt::ItemIsEditable);
    ASSERT_TRUE(b.grid()->tableModel().setData(subject, QStringLiteral("Jen v seznamu")));
    odfa().go(1);
    EXPECT_EQ(text::trim(odfa().diskValue("predmet").text()), "Dodávka 1");

    // A user who may only look cannot mark.
    s.values().set("QPRU2", 1);
    // Document 1 is unmarked at this point, so a click that got through would leave an asterisk in
    // the book.
    click(1);
    odfa().go(1);
    EXPECT_EQ(text::trim(odfa().diskValue("zaplozn").text()), "");
  });
}

TEST_F(BookScreen, ThePrintsTakeTheirTemplatesAndTheMailedListPutsItsSettingsBack) {
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  add("dofa", 1, 100, kEnd);
  add("dofa", 2, 250, Date::ymd(2025, 4, 1));
  // Queued before run, because the print button inside run opens this dialog at once.
  printDialog([&](obr::ui::tiskset& d) {
    EXPECT_EQ(s.values().text("qnazreport"), "eifap");
    s.values().set("QPDFPATH", firm.dir.path().string());
    d.toPdf()->setChecked(true);
    d.pdfName()->setText(QStringLiteral("kniha"));
    d.printButton()->click();
  });
  run(Book::Received, [&](InvoiceBookScreen& b) { b.buttonNamed("cmdTisk")->click(); });
  const std::string text = pdfText(firm.dir.path() / "kniha.pdf");
  // 350,00 occurs in no document. It is the total of 100 and 250, so finding it shows that the sum
  // was printed.
  for (const char* part : {"Faktury přijaté", "Dodávka 1", "Dodávka 2", "250,00", "350,00", "Ve splatnosti"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

  SharedValues& v = s.values();
  struct Case {
    Book book;
    int qmain;
    const char* currency;
    const char* report;
  };
  // The template depends on the book and the customer together. Lomdar with a currency already
  // gets eifavza, but without the mail option, which is the difference from the case after the
  // loop.
  for (const Case c : {Case{Book::Received, kCustomerDravoten, "", "eifapza"}, Case{Book::Issued, kCustomerLomdar, "EUR", "eifavza"},
                       Case{Book::Issued, 0, "", "eifav"}}) {
    v.set("qmain", c.qmain);
    v.set("Qmena", std::string(c.currency));
    // Clears what an earlier print may have left, so the dialog's options come from the current
    // case.
    v.remove("qpdftisk");
    printDialog([&](obr::ui::tiskset& d) {
      EXPECT_EQ(v.text("qnazreport"), c.report);
      EXPECT_FALSE(d.byMail()->isChecked()) << c.report;
    });
    run(c.book, [&](InvoiceBookScreen& b) { b.buttonNamed("cmdTisk")->click(); });
  }

  // The customer lomdar mails the issued list without a currency.
  v.set("qmain", kCustomerLomdar);
  // A currency made up of blanks counts as none, and that is what turns mailing on here.
  v.set("Qmena", std::string("    "));
  // The two folders differ so the exchange can be seen: the dialog gets the invoice folder, and
  // the list folder is back after printing.
  v.set("QPDFPATH", std::string("/tmp/seznamy"));
  v.set("QPDFPATHFK", std::string("/tmp/faktury"));
  v.set("QPODPIS", std::string("Jana Malá"));
  printDialog([&](obr::ui::tiskset& d) {
    EXPECT_EQ(v.text("qnazreport"), "eifavza");
    EXPECT_FALSE(d.toPdf()->isChecked());
    EXPECT_TRUE(d.byMail()->isChecked());
    EXPECT_EQ(v.text("QPDFPATH"), "/tmp/faktury");
    EXPECT_EQ(v.text("qmailsubj"), "Faktury");
    EXPECT_EQ(v.text("qmailtext"), mailLetter("Jana Malá"));
  });
  run(Book::Issued, [&](InvoiceBookScreen& b) { b.buttonNamed("cmdTisk")->click(); });
  EXPECT_EQ(v.text("QPDFPATH"), "/tmp/seznamy");
  EXPECT_EQ(v.text("qmailtext"), "");
  // The subject stays as the print set it, whereas the letter is emptied and the folder put back.
  EXPECT_EQ(v.text("qmailsubj"), "Faktury");
  EXPECT_FALSE(v.exists("qpdftisk"));
  // No queued script may be left over, as that would mean an expected screen did not open.
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(BookScreen, TheReceivedComparisonTellsItsFourCountsAndKeepsTheUnpaid) {
  add("dofa", 1, 100, kEnd);
  add("dofa", 2, 200, kEnd);
  add("dofa", 3, 300, kEnd, Date::ymd(2025, 3, 2));
  // This year's root and, beside it, last year's with this firm's book.
  const std::filesystem::path root = firm.dir / "U2_2025";
  std::filesystem::create_directories(root);
  // The root's last folder carries the year 2025, and last year's folder stands beside it as
  // U2_2024.
  s.values().set("qroot", root.string() + "/");
  const std::filesystem::path previous = firm.dir / "U2_2024" / "U2_2025";
  std::filesystem::create_directories(previous);
  {
    // This workspace has its own scope, so last year's table is closed before the screen opens the
    // file.
    db::Workspace ws;
    const auto& layout = *data::Catalogue::instance().find("dofa");
    db::Table& old = ws.create(data::tableFile(layout, previous), layout.fields, "old");
    // K1 agrees with document 1 in key and amount. K9 has no counterpart this year and lies in
    // block 2, which is counted as foreign.
    for (const auto& [key, block] : {std::pair{"K1", "1"}, std::pair{"K9", "2"}}) {
      old.appendBlank();
      old.set("vazkli", key);
      old.set("blok", block);
      old.set("castka", Decimal(100));
    }
    ASSERT_TRUE(old.commit());
  }
  // Last year's K1 and K9 give one domestic and one foreign document. This year's unpaid documents
  // 1 and 2 are both domestic, and the paid document 3 is not counted.
  for (const char* line : {"Počet staré tuzemské nezaplacené :         1", "Počet staré zahraniční nezaplacené :         1",
                           "Počet nové tuzemské převedené :         2", "Počet nové zahraniční převedené :         0"})
    expectMessage(line);
  run(Book::Received, [&](InvoiceBookScreen& b) {
    b.buttonNamed("cmdMblokpor")->click();
    // The paid document 3 is gone from the list after the comparison.
    EXPECT_EQ(b.grid()->tableModel().rowCount(), 2);
    // K2 is missing from last year's book, so its subject gets the mark, while K1 was found and
    // stays plain.
    EXPECT_EQ(b.grid()->tableModel().data(cell(b, 2, "predmet")).toString().trimmed(), QStringLiteral("##Dodávka 2"));
    EXPECT_EQ(b.grid()->tableModel().data(cell(b, 1, "predmet")).toString().trimmed(), QStringLiteral("Dodávka 1"));
  });
  EXPECT_FALSE(s.data().isOpen("dofa_minuly"));
}

}  // namespace
}  // namespace obr::ledger::ui

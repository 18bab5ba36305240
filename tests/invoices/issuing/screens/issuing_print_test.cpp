// The issuing form's prints as the user makes them: "Tisk faktury" into a
// PDF read back by pdftotext (poppler-utils), in Czech and in English from
// the translation table, the mail of the PDF through the loopback SMTP
// server, the attachment and the language afterwards.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "data/catalogue.h"
#include "data/tables.h"
#include "invoices/issuing/invoice_forms.h"
#include "invoices/issuing/issuing_firm.h"
#include "invoices/issuing/printing.h"
#include "invoices/issuing/screens/issuing_form.h"
#include "runtime/dialogs.h"
#include "runtime/mail_form_rules.h"
#include "runtime/mail_settings.h"
#include "runtime/print_rules.h"
#include "runtime/screens/mailform.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"
#include "runtime/screens/tiskset.h"
#include "support/run_program.h"
#include "support/smtp_sink.h"

using namespace obr;
using namespace obr::invoices;
using namespace obr::invoices::ui;
using obr::ui::formular;
using test::money;
namespace fs = std::filesystem;

namespace {

// The -layout option keeps a printed row on one line, which wordsOfLine() relies on, and the final
// "-" sends the text to standard output. Exit code 127 means the program was not found and is told
// apart from a failed conversion.
std::string pdfText(const fs::path& pdf) {
  const test::ProgramRun r = test::runProgram({"pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"});
  EXPECT_NE(r.code, 127) << "pdftotext is missing: install the Debian package poppler-utils (scripts/setup)";
  EXPECT_EQ(r.code, 0) << pdf;
  // The font joins "fi" into one glyph, which pdftotext gives back as the ligature.
  std::string out = r.output;
  // Each pass replaces one ligature, and since "fi" contains none, the loop ends.
  for (std::size_t at; (at = out.find("ﬁ")) != std::string::npos;) out.replace(at, std::string("ﬁ").size(), "fi");
  return out;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The words of the first line of the text that holds `part`.
std::vector<std::string> wordsOfLine(const std::string& text, const std::string& part) {
  const std::size_t at = text.find(part);
  if (at == std::string::npos) return {};
  // On the first line there is no newline before `at`, hence the start at 0. On a last line
  // without a newline, npos - begin is still at least as long as the rest, so substr() takes all
  // of it.
  const std::size_t begin = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
  std::istringstream line(text.substr(begin, text.find('\n', at) - begin));
  std::vector<std::string> words;
  for (std::string w; line >> w;) words.push_back(w);
  return words;
}

// Prints from the form into files and reads the PDFs back. Invoices land in `pdfFolder`, named
// after the invoice number, while the attachment and the advance invoice go to jinam/Tisk.pdf; the
// two folders show which path a print took. Scripts are used up one per opened screen, so
// printPdf() has to be called once ahead of each print.
class IssuingPrint : public ::testing::Test {
 protected:
  IssuingPrint() {
    EXPECT_EQ(obr::ui::loadReportFont(), "");
    // The collection of reports is shared by the tests of one process, so the reports are added
    // only when they are not there yet.
    if (!report::programReports().contains(kFaktura)) addIssuingReports(report::programReports());
    v.set("qfirma1", std::string("Pokusná firma s.r.o."));
    v.set("QPDFPATH", (firm.dir / "jinam").string());
    fs::create_directories(firm.dir / "jinam");
    fs::create_directories(pdfFolder);
    v.set("Qcestavy", pdfFolder.string());
    v.set("QPDFPREV", false);
    v.set("QZor1", std::string("Zapsáno v obchodním rejstříku u KS v Brně, oddíl C, vložka 1234"));
    // The account number equals b_ucet in the header below. The header fields set there include no
    // IBAN or SWIFT code, yet the PDF is expected to show both.
    firm.add("bucty", {{{"ubucet", "123456789/0800"}, {"ubanka", "Česká spořitelna"},
                        {"uiban", "CZ6508000000000123456789"}, {"uswift", "GIBACZPX"}}});
    db::Table& h = firm.header();
    for (const auto& [f, x] : std::vector<std::pair<const char*, const char*>>{
             {"cisfak", "124000042"}, {"u_firma1", "Pokusná firma s.r.o."}, {"u_ulice", "Příčná 12"},
             {"u_obec", "Brno"}, {"u_psc", "602 00"}, {"u_ico", "25596641"}, {"u_dico", "CZ25596641"},
             {"o_nazev", "Odběratel a.s."}, {"o_ulice", "Dlouhá 1"}, {"o_mesto", "Ostrava"}, {"o_psc", "70200"},
             {"o_ico", "12345678"}, {"o_dico", "CZ12345678"}, {"b_ucet", "123456789/0800"},
             {"b_ustav", "Česká spořitelna"}, {"kons", "0308"}, {"objedn", "OBJ-7"}})
      h.set(f, x);
    h.set("datspl", Date::ymd(2024, 3, 29));
    // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be used
    // in a constructor.
    EXPECT_TRUE(h.commit().ok);
    db::Table& book = firm.book();
    // Partner 7 is the customer; the mail test depends on this number to reach the right address.
    book.set("dodal", 7);
    EXPECT_TRUE(book.commit().ok);
    // As the price list writes its lines: the line base in `cenaposl`.
    firm.addLine("Šrouby M8", money(3750), money(4538), 21);
    // Quantity and unit price go to the line just added: 3 × 12,50 = 37,50, or 45,38 with tax. The
    // second line is 4 × 25,00 = 100,00, or 112,00 with tax at 12 %.
    firm.lines().set("mnozstvi", 3);
    firm.lines().set("cenamj", money(1250));
    firm.addLine("Montáž regálu", money(10000), money(11200), 12);
    firm.lines().set("mnozstvi", 4);
    firm.lines().set("cenamj", money(2500));
    firm.lines().goTop();
  }

  void run(const std::function<void(u18vystfa&)>& drive) {
    host.script("U18VYSTFA", [drive](formular& f) {
      auto& form = static_cast<u18vystfa&>(f);
      drive(form);
      if (!form.released()) {
        // Closing with changes asks about them; the test leaves them unsaved.
        form.cancelKey();
      }
    });
    open_u18vystfa(s, host);
    EXPECT_EQ(host.waiting(), 0u);
  }

  // The print dialog's steps: a PDF under the name it proposes.
  void printPdf(std::string* proposed = nullptr) {
    // `proposed` is filled only when the dialog opens, so the string must live until the print has
    // run. It is read before printing, while the name is still the one offered.
    host.script("frmTiskset", [proposed](formular& f) {
      auto& d = static_cast<obr::ui::tiskset&>(f);
      if (proposed) *proposed = d.pdfName()->text().toStdString();
      d.toPdf()->setChecked(true);
      d.printButton()->click();
    });
  }

  void englishTexts() {
    std::vector<data::SeedRow> rows;
    // Each text gives two rows that share its number, C with the Czech wording and E with the
    // English.
    for (const PrintTextDef& d : printTexts()) {
      rows.push_back({{"mutace", "C"}, {"cistex", static_cast<long long>(d.number)}, {"text", d.czech}});
      rows.push_back({{"mutace", "E"}, {"cistex", static_cast<long long>(d.number)}, {"text", d.english}});
    }
    firm.add("mutace", rows);
  }

  test::IssuingFirm firm;
  Session& s = firm.s;
  SharedValues& v = s.values();
  obr::ui::ScriptedScreenHost host;
  const fs::path pdfFolder = firm.dir / "vystavene";
};

TEST_F(IssuingPrint, ATwoLineInvoiceIsWrittenAsAPdfThatHoldsWhatTheLawAsks) {
  std::string proposed;
  printPdf(&proposed);
  run([&](u18vystfa& f) { f.buttonNamed("cmdTisk")->click(); });
  // The proposed name is FA, the invoice number and a closing 1.
  EXPECT_EQ(proposed, "FA1240000421");
  const fs::path pdf = pdfFolder / "FA1240000421.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  // The PDF went to the folder for invoices, and the general path must be unchanged afterwards.
  EXPECT_EQ(v.text("QPDFPATH"), (firm.dir / "jinam").string());
  const std::string text = pdfText(pdf);
  // The sums follow from the two lines: 37,50 at 21 % gives 7,875, rounded to 7,88, and 100,00 at
  // 12 % gives 12,00. The bases add up to 137,50 and the tax to 19,88, so 157,38 is to be paid.
  for (const char* part : {"FAKTURA - DAŇOVÝ DOKLAD", "Číslo: 124000042", "Pokusná firma s.r.o.", "Příčná 12",
                           "IČ: 25596641", "DIČ: CZ25596641", "Odběratel a.s.", "IČ: 12345678", "DIČ: CZ12345678",
                           "Zapsáno v obchodním rejstříku", "Česká spořitelna", "123456789/0800",
                           "CZ6508000000000123456789", "GIBACZPX", "Variabilní symbol:", "124000042",
                           "Konstantní symbol:", "0308", "Datum vystavení:", "15.03.2024",
                           "Datum zdanitelného plnění:", "Datum splatnosti:", "29.03.2024", "Forma úhrady:",
                           "Příkazem", "OBJ-7", "Šrouby M8", "3,000", "12,50", "37,50", "Montáž regálu", "100,00",
                           "21 %", "7,88", "45,38", "12 %", "12,00", "112,00", "137,50", "19,88",
                           "Celkem k úhradě", "157,38 Kč", "Strana 1 z 1"})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
  // Each line: quantity, unit price, rate and base, the unit price not the
  // line's base.
  EXPECT_EQ(wordsOfLine(text, "Šrouby M8"), (std::vector<std::string>{"Šrouby", "M8", "3,000", "12,50", "21", "37,50"}));
  EXPECT_EQ(wordsOfLine(text, "Montáž regálu"),
            (std::vector<std::string>{"Montáž", "regálu", "4,000", "25,00", "12", "100,00"}));
  // Printed without "Připravuje se" anywhere and in one page.
  EXPECT_FALSE(has(text, "Strana 1 z 2"));
}

TEST_F(IssuingPrint, ANameWithASlashIsRefusedUntilItIsChanged) {
  // The blanks in front do not reach the proposed name, FA42/241, but the slash does. In a path it
  // would separate folders, so the dialog has to refuse the name.
  firm.header().set("cisfak", "    42/24");
  ASSERT_TRUE(firm.header().commit().ok);
  firm.dialogs.expect(print::kForbiddenPdfName, Icon::Information, {kOk}, kOk, kInfoTitle);
  host.script("frmTiskset", [](formular& f) {
    auto& d = static_cast<obr::ui::tiskset&>(f);
    EXPECT_EQ(d.pdfName()->text(), "FA42/241");
    d.toPdf()->setChecked(true);
    // The refused print leaves the dialog open, so the same script can change the name and print
    // again.
    EXPECT_FALSE(d.print());
    EXPECT_FALSE(d.released());
    d.pdfName()->setText("FA42-241");
    EXPECT_TRUE(d.print());
  });
  run([&](u18vystfa& f) { f.printInvoice(); });
  EXPECT_TRUE(fs::exists(pdfFolder / "FA42-241.pdf"));
}

TEST_F(IssuingPrint, EnglishFromTheTranslationsThenCzechAgainAndCzechWithoutThem) {
  englishTexts();
  // Two prints follow in one opening of the form, English and then Czech, and each needs its own
  // dialog script.
  printPdf();
  printPdf();
  // The language's defaults went into the header, which the test leaves unsaved.
  firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
  run([&](u18vystfa& f) {
    f.languageChoice()->option(2)->click();
    EXPECT_EQ(v.text("QJAZYK"), "E");
    f.printInvoice();
    const std::string english = pdfText(pdfFolder / "FA1240000421.pdf");
    for (const char* part : {"INVOICE - TAX DOCUMENT", "Supplier:", "Customer:", "Reg. No.: 12345678",
                             "Date of issue:", "Due date:", "Description", "VAT summary in CZK", "Total to pay",
                             "157,38 CZK", "Page 1 of 1"})
      EXPECT_TRUE(has(english, part)) << part << "\n" << english;
    EXPECT_FALSE(has(english, "Odběratel:"));
    // Back on page 1 the language is Czech again, and so is the next print.
    EXPECT_EQ(f.languageChoice()->value(), 1);
    EXPECT_EQ(v.text("QJAZYK"), "C");
    // Both prints use the same file name. With the English PDF removed, the text read below can
    // come only from the second print.
    fs::remove(pdfFolder / "FA1240000421.pdf");
    f.printInvoice();
  });
  const std::string czech = pdfText(pdfFolder / "FA1240000421.pdf");
  EXPECT_TRUE(has(czech, "Odběratel:"));
  EXPECT_TRUE(has(czech, "FAKTURA - DAŇOVÝ DOKLAD"));

  // Without the translation table the English choice prints in Czech.
  fs::remove(data::tableFile(*data::Catalogue::instance().find("MUTACE"), s.root()));
  // Again the older PDF goes first, so that the check cannot pass on the Czech print made before.
  fs::remove(pdfFolder / "FA1240000421.pdf");
  printPdf();
  firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
  run([&](u18vystfa& f) {
    f.languageChoice()->option(2)->click();
    f.printInvoice();
    EXPECT_FALSE(v.logical("qyxt"));
  });
  EXPECT_TRUE(has(pdfText(pdfFolder / "FA1240000421.pdf"), "Odběratel:"));
}

TEST_F(IssuingPrint, TheAttachmentPrintKeepsTheLanguageAndACorrectiveTitleLastsOneShowingOfPageOne) {
  englishTexts();
  run([&](u18vystfa& f) {
    f.languageChoice()->option(2)->click();
    // Two lines: the attachment prints nothing and shows nothing.
    f.printAttachment();
    EXPECT_EQ(v.text("QJAZYK"), "E");
    EXPECT_EQ(f.languageChoice()->value(), 2);
    // Fourteen more make sixteen lines, enough for the attachment to be printed.
    for (int i = 0; i < 14; ++i) firm.addLine("Další", money(100), money(121), 21);
    printPdf();
    f.printAttachment();
    EXPECT_EQ(v.text("QJAZYK"), "E");
    EXPECT_EQ(f.languageChoice()->value(), 2);
    const std::string text = pdfText(firm.dir / "jinam" / "Tisk.pdf");
    EXPECT_TRUE(has(text, "ATTACHMENT TO INVOICE")) << text;
    EXPECT_TRUE(has(text, "Montáž regálu"));
    EXPECT_EQ(f.focusWidget(), f.dueDateField());

    // The corrective title, page 2 and back: the title of kind 1.
    f.titleChoice()->option(2)->click();
    EXPECT_EQ(v.get("Qtityfa"), Value(2));
    f.showPage(1);
    f.showPage(0);
    EXPECT_EQ(v.get("Qtityfa"), Value(1));
    // The script queued earlier was used up by the attachment, so the invoice needs another. It
    // must have the ordinary title again, not the corrective one.
    printPdf();
    f.printInvoice();
  });
  const std::string invoice = pdfText(pdfFolder / "FA1240000421.pdf");
  EXPECT_TRUE(has(invoice, "INVOICE - TAX DOCUMENT")) << invoice;
  EXPECT_TRUE(has(invoice, "We invoice the supplies listed in the attachment.")) << invoice;
  // Read from the disk, so the number of attachments was saved with the header and not merely
  // shown in the form.
  EXPECT_EQ(firm.header().diskValue("prilohy").number(), Decimal(1));
}

TEST_F(IssuingPrint, TheAdvanceInvoicePrintsItsBandsWithoutATaxableSupplyDate) {
  firm.add("bloky", {{{"blok", "5"}, {"nazblok", "Zálohové"}, {"zaloha", true}}});
  db::Table& bloky = firm.table("bloky");
  // The new block is the one with the advance flag. The table is placed on it and the book entry
  // names it, so that the advance print button is shown.
  bloky.goBottom();
  firm.book().set("blok", "5");
  ASSERT_TRUE(firm.book().commit().ok);
  printPdf();
  run([&](u18vystfa& f) {
    ASSERT_TRUE(f.buttonNamed("cmdTiskZal")->isVisibleTo(&f));
    f.buttonNamed("cmdTiskZal")->click();
    // FAVYB must not stay open in the session once the print is done.
    EXPECT_FALSE(s.data().isOpen("FAVYB"));
  });
  const fs::path pdf = firm.dir / "jinam" / "Tisk.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = pdfText(pdf);
  for (const char* part : {"ZÁLOHOVÁ FAKTURA", "Číslo: 124000042", "Odběratel a.s.", "Šrouby M8", "Montáž regálu",
                           "21 %", "37,50", "7,88", "12 %", "100,00", "12,00", "157,38 Kč",
                           "Nejedná se o daňový doklad."})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(has(text, "Datum zdanitelného plnění")) << text;
}

TEST_F(IssuingPrint, AnInvoiceInEuroShowsTheRateAndTheTotalToPayInTheCurrency) {
  firm.lines().zap();
  firm.addLine("Konzultace", money(10000), money(12100), 21);
  firm.book().set("mena", "EUR");
  // 25125 with three decimals is 25,125. The base of 100,00 EUR becomes 2 512,50 in crowns, the
  // tax of 527,625 is rounded to 527,63 and the total is 3 040,13; the amount to pay stays 121,00
  // EUR.
  firm.book().set("kurz", Decimal::fromUnits(25125, 3));
  ASSERT_TRUE(firm.book().commit().ok);
  printPdf();
  run([&](u18vystfa& f) { f.printInvoice(); });
  const std::string text = pdfText(pdfFolder / "FA1240000421.pdf");
  for (const char* part : {"Měna: EUR, Kurz: 25,12500", "Konzultace", "100,00", "2 512,50", "527,63",
                           "Celkem v Kč", "3 040,13 Kč", "Celkem k úhradě v měně EUR", "121,00 EUR"})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
}

TEST_F(IssuingPrint, TheMailGoesToTheCustomerWhereverTheAddressBookStands) {
  test::SmtpSink sink(fs::path(OBRATIN_SOURCE_DIR) / "tests/runtime/support_scripts/smtp_sink.py");
  ASSERT_EQ(sink.start(), "");
  const fs::path config = firm.dir / "config";
  // The mail settings are stored under this folder, so the variable has to be set before
  // saveSettings(). The settings of the user running the tests are left alone.
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", config.c_str(), 1), 0);
  mail::ServerSettings server;
  server.host = "127.0.0.1";
  server.port = sink.port();
  ASSERT_TRUE(mail::saveSettings(server));
  db::Table& adresys = firm.table("adresys");
  // The first row is the customer's. The second partner gets another address, so that a wrong
  // choice shows in the recipient.
  adresys.goTop();
  adresys.set("mail1", "nakup@odberatel.cz");
  adresys.skip(1);
  adresys.set("mail1", "jiny@partner.cz");
  ASSERT_TRUE(adresys.commit().ok);
  adresys.goBottom();  // the address book stands on another partner
  v.set("QMAILSUBJ", std::string("Faktura"));
  v.set("qmailadr1", std::string("fakturace@pokus.cz"));
  v.set("qmailjm1", std::string("Fakturace"));
  host.script("frmTiskset", [](formular& f) {
    auto& d = static_cast<obr::ui::tiskset&>(f);
    d.toPdf()->setChecked(true);
    d.byMail()->setChecked(true);
    d.printButton()->click();
  });
  // Opens once the print dialog has been confirmed with both PDF and mail ticked. The recipient
  // must already be filled in with the customer's address.
  host.script("frmMailform", [](formular& f) {
    auto& m = static_cast<obr::ui::mailform&>(f);
    EXPECT_EQ(m.recipients()->text(), "nakup@odberatel.cz");
    m.sendButton()->click();
  });
  firm.dialogs.expect(mailrules::kMailSent, Icon::Information, {kOk}, kOk, mailrules::kMailTitle);
  run([&](u18vystfa& f) { f.printInvoice(); });
  ::unsetenv("XDG_CONFIG_HOME");
  const auto delivered = sink.messages();
  // Fatal, because the lines below read the first message.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(test::SmtpSink::read(delivered[0] / "rcpt_tos.txt"), "nakup@odberatel.cz\n");
  // The subject is QMAILSUBJ, a dash and the file name of the attached PDF.
  EXPECT_EQ(test::SmtpSink::read(delivered[0] / "subject.txt"), "Faktura - FA1240000421.pdf");
  EXPECT_EQ(test::SmtpSink::read(delivered[0] / "attachments.txt"), "FA1240000421.pdf\n");
}

}  // namespace

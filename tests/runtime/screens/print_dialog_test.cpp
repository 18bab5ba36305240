// The print dialogs, the mail form and the export button, driven as a user
// would through the scripted screen host and dialogs. What they write is
// read back by independent readers: poppler-utils (pdfinfo, pdftotext) for
// the PDF files, and for mail a loopback SMTP server on Debian's Python
// (python3-aiosmtpd) with Python's own e-mail parser.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <fstream>
#include <regex>

#include "runtime/dialogs.h"
#include "runtime/export.h"
#include "runtime/mail_form_rules.h"
#include "runtime/mail_settings.h"
#include "runtime/print_rules.h"
#include "runtime/report.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/mailform.h"
#include "runtime/screens/mntskset.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/tiskset.h"
#include "screen_fixture.h"
#include "support/smtp_sink.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::ui;
namespace fs = std::filesystem;

namespace {

// A program's standard output, run without a shell; exit code 127 when it is missing.
std::pair<int, std::string> run(const std::vector<std::string>& argv) {
  // The child's standard output goes into the pipe and its error output stays with the test's own.
  // The parent reads up to end of file before it waits, so a program that writes more than the
  // pipe holds cannot block for good.
  int fds[2];
  if (::pipe(fds) != 0) return {-1, {}};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    // The pointers refer to the strings in argv, which live until execvp replaces the process. The
    // closing null pointer marks the end of the list, as execvp requires.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  // read returns 0 only once every write end is closed, so the parent must have closed its own
  // copy of fds[1] before this loop or it would wait for ever.
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  // A child ended by a signal has no exit code and gives -1, which the caller's comparison with 0
  // then reports.
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// Runs one tool on the file, with the options placed before the file name. Both checks are
// non-fatal, so the caller still gets whatever was printed, perhaps nothing, and its own
// comparison fails too.
std::string poppler(const std::string& tool, const fs::path& pdf, std::vector<std::string> extra = {}) {
  std::vector<std::string> argv{tool};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(pdf.string());
  // Without "-" pdftotext writes a .txt file beside the PDF instead of to standard output, which
  // would also upset the tests that list the folder.
  if (tool == "pdftotext") argv.push_back("-");
  auto [code, out] = run(argv);
  EXPECT_NE(code, 127) << tool << " is missing: install the Debian package poppler-utils (scripts/setup)";
  EXPECT_EQ(code, 0) << tool << " failed on " << pdf;
  return out;
}

// Takes the number from pdfinfo's "Pages:" line. Output without that line gives -1, which no
// expected page count equals.
int pdfPages(const fs::path& pdf) {
  const std::string info = poppler("pdfinfo", pdf);
  std::smatch m;
  static const std::regex pages("Pages:\\s+(\\d+)");
  if (!std::regex_search(info, m, pages)) return -1;
  return std::stoi(m[1]);
}

// The layout option keeps the text of one printed line together, and UTF-8 lets the Czech texts be
// compared with the literals here.
std::string pdfText(const fs::path& pdf) { return poppler("pdftotext", pdf, {"-layout", "-enc", "UTF-8"}); }

std::string fileText(const fs::path& p) { return test::SmtpSink::read(p); }

// Sorted because a directory is iterated in no particular order, while the tests compare with a
// fixed list. The folder must exist, as the iterator throws otherwise.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

const std::vector<std::string> kOkButton{kOk};
const std::vector<std::string> kYesNo{kYes, kNo};

// Fixture for the dialogs: session values in a temporary folder, one registered report, and
// devices replaced by recorders, so a test can see which printer, preview or document was asked
// for without any being used.
class PrintDialog : public test::ScreenTest {
 protected:
  // Members are initialised before this body runs, so the paths under dir are usable here. A font
  // that fails to load is reported at once, before the tests look at any printed text.
  PrintDialog() {
    EXPECT_EQ(loadReportFont(), "");
    session.values().set("qroot", dir.path().string());
    session.values().set("qfirma1", std::string("Zlatá Koruna s.r.o."));
    fs::create_directories(pdfDir);
    session.values().set("QPDFPATH", pdfDir.string());
    report::ReportDefinition d;
    d.title = "Soupis partnerů";
    d.columns = {report::Column::ofField("cislo", "Číslo", report::Width::chars(6)),
                 report::Column::ofField("nazev", "Název", report::Width::mm(60))};
    // One page per group: five groups print on five pages.
    d.groups = {report::Group::byField("skupina", "Skupina ").startsPage()};
    registry.add("eisoupis", std::move(d));

    // The list is read when the dialog asks, not copied here, so a test can add a printer even
    // while a dialog is open.
    devices.printers = [this] { return printers; };
    // Each call makes a new printer that writes to the same printerFile. A later job therefore
    // replaces an earlier one, and only printerNames tells how many there were.
    devices.printer = [this](const QString& name) {
      printerNames.push_back(name);
      auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(QString::fromStdString(printerFile.string()));
      return p;
    };
    // Keeps just the number of rows laid out and the page range, which is what the tests compare.
    devices.preview = [this](const report::Layout& l, QWidget*, PageRange r) { previews.push_back({l.rows, r}); };
    // Reports success without starting a program; the path is only remembered.
    devices.openDocument = [this](const fs::path& f) {
      opened.push_back(f);
      return screens::ShellOpenResult{true, {}};
    };
  }

  // The table printed: 15 rows in five groups "A".."E", selected.
  db::Table& soupis() {
    db::Table& t = session.data().cursor("soupis", {{"cislo", db::FieldType::Numeric, 6},
                                                    {"nazev", db::FieldType::Character, 30},
                                                    {"skupina", db::FieldType::Character, 2}});
    for (int i = 1; i <= 15; ++i) {
      t.appendBlank();
      t.set("cislo", i);
      t.set("nazev", "Partner " + std::to_string(i));
      // Integer division puts three rows in a group: rows 1 to 3 give 0 and "A", row 4 gives 1 and
      // "B", row 15 gives 14 / 3 = 4 and "E".
      t.set("skupina", std::string(1, static_cast<char>('A' + (i - 1) / 3)));
    }
    t.goTop();
    // The dialogs print the selected table with the template named in qnazreport, so both are set
    // here. A test that opens another table afterwards has to select this one again.
    session.data().select("soupis");
    session.values().set("qnazreport", std::string("eisoupis"));
    return t;
  }

  // Opens the print dialog; `steps` is what the user does in it.
  int openTiskset(const std::function<void(tiskset&)>& steps) {
    // The dialog reads its starting values from the session, so tests set them before this call.
    // It is gone when the call returns, hence the copy of released() in lastReleased.
    tiskset dialog(session, host, registry, devices);
    host.script("frmTiskset", [&](formular&) { steps(dialog); });
    // This returns even when the steps leave the dialog unreleased, as the tests of refused prints
    // do; they check released() inside their steps.
    const int result = host.open(dialog);
    lastReleased = dialog.released();
    return result;
  }

  // The steps of a PDF print under the name.
  static std::function<void(tiskset&)> printPdf(const QString& name) {
    // The name is captured by value because the returned function is run after the argument may
    // have gone.
    return [name](tiskset& d) {
      d.toPdf()->setChecked(true);
      d.pdfName()->setText(name);
      d.printButton()->click();
    };
  }

  // Queues one expected message, so it has to be called before the step that brings the message
  // up, and in the order the messages come.
  void expectMessage(const std::string& text) { dialogs.expect(text, Icon::Information, kOkButton, kOk, kInfoTitle); }

  // Declared before the paths built from it, since members are initialised in order of
  // declaration.
  test::TempDir dir;
  const fs::path pdfDir = dir / "pdf";
  const fs::path printerFile = dir / "tiskarna.pdf";
  report::ReportRegistry registry;
  PrintDevices devices;
  QStringList printers;
  std::vector<QString> printerNames;
  // One entry for each preview: the number of rows in the layout and the page range handed over
  // with it.
  std::vector<std::pair<std::size_t, PageRange>> previews;
  std::vector<fs::path> opened;
  bool lastReleased = false;
};

TEST_F(PrintDialog, RefusedPdfNamesKeepTheDialogOpen) {
  soupis();
  // Names that are empty or only spaces get one message, and names with a path separator or
  // another reserved character get the other. All go through the same open dialog, so a refusal
  // must leave it usable for the next name.
  const std::vector<std::pair<QString, std::string>> names{
      {"", print::kEmptyPdfName},           {"   ", print::kEmptyPdfName},         {"faktury/leden", print::kForbiddenPdfName},
      {"a\\b", print::kForbiddenPdfName},   {"C:tisk", print::kForbiddenPdfName},  {"tisk*", print::kForbiddenPdfName},
      {"tisk?", print::kForbiddenPdfName},  {"\"x\"", print::kForbiddenPdfName},   {"<x>", print::kForbiddenPdfName},
      {"a|b", print::kForbiddenPdfName}};
  // Set to false first, so that true at the end can only come from leaving through the back
  // button.
  session.values().set("qnavrat", false);
  const int result = openTiskset([&](tiskset& d) {
    for (const auto& [name, message] : names) {
      SCOPED_TRACE(name.toStdString());
      expectMessage(message);
      printPdf(name)(d);
      EXPECT_FALSE(d.released());
    }
    d.backButton()->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_TRUE(session.values().logical("qnavrat"));  // left through "Návrat"
  EXPECT_TRUE(filesIn(pdfDir).empty());
}

TEST_F(PrintDialog, WritesThePdfOfTheRangeAndResetsOnClose) {
  db::Table& t = soupis();
  // Row 7 is neither the first row nor the one the steps move to, so finding it again at the end
  // shows that the position was restored.
  ASSERT_TRUE(t.go(7));
  SharedValues& v = session.values();
  // With three rows on a page, pages 2 and 3 hold groups B and C, that is partners 4 to 9.
  v.set("qstrstart", 2);
  v.set("qstrend", 3);
  v.set("Qpocetkop", 2);
  v.set("QPDFNAME", std::string("Soupis"));
  v.set(print::kMailRecipient, std::string("nekdo@firma.cz"));
  session.data().cursor("jina", {{"x", db::FieldType::Character, 1}});
  session.data().select("soupis");
  const int result = openTiskset([&](tiskset& d) {
    EXPECT_EQ(d.windowTitle(), "Nastavení tisku");
    EXPECT_EQ(d.firstPage()->value(), 2);
    EXPECT_EQ(d.lastPage()->value(), 3);
    EXPECT_EQ(d.copies()->value(), 2);
    EXPECT_EQ(d.pdfName()->text(), "Soupis");
    EXPECT_EQ(d.pdfFolder(), pdfDir);
    EXPECT_FALSE(d.toPdf()->isChecked());
    EXPECT_FALSE(d.byMail()->isEnabled());  // only with the PDF
    // Something in between moves the table and selects another one.
    t.goTop();
    // The table to print is settled when the dialog opens: although "jina" is selected at the
    // moment of printing, the rows printed are those of "soupis".
    session.data().select("jina");
    printPdf("Soupis")(d);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(lastReleased);
  const fs::path pdf = pdfDir / "Soupis.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  // Two pages for the range 2 to 3. The two copies asked for do not multiply the pages of a PDF.
  EXPECT_EQ(pdfPages(pdf), 2);
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Soupis partnerů"), std::string::npos);
  // The page numbers and the total are those of the whole report, five pages, not of the printed
  // range.
  EXPECT_NE(text.find("Strana 2 z 5"), std::string::npos);
  EXPECT_NE(text.find("Strana 3 z 5"), std::string::npos);
  EXPECT_EQ(text.find("Strana 1 z 5"), std::string::npos);
  EXPECT_NE(text.find("Partner 4"), std::string::npos);
  EXPECT_EQ(text.find("Partner 1 "), std::string::npos);
  // What the dialog leaves behind.
  EXPECT_EQ(v.get("qstrstart"), Value(1));
  // Closing puts back the defaults rather than the values the caller had set, so the range 2 to 3
  // does not carry over into the next print.
  EXPECT_EQ(v.get("qstrend"), Value(999));
  EXPECT_EQ(v.get("Qpocetkop"), Value(1));
  EXPECT_EQ(v.get("QPDFNAME"), Value("Tisk.pdf"));
  EXPECT_EQ(v.get("qparreport"), Value(" "));
  EXPECT_EQ(v.text(print::kMailRecipient), "");
  // Both the selected table and its row are put back, despite the move and the selection made by
  // the steps.
  EXPECT_EQ(session.data().selected(), &t);
  EXPECT_EQ(t.recno(), 7);
  EXPECT_TRUE(opened.empty());  // QPDFPREV not set
}

TEST_F(PrintDialog, ExistingFileIsReplacedOrSavedUnderTheDatedName) {
  soupis();
  const fs::path old = pdfDir / "Tisk.pdf";
  std::ofstream(old) << "stary";
  const std::string question = print::overwriteQuestion(old.string());
  struct Step {
    std::string answer;
    std::string written;
  };
  // The steps build on one another. The first "no" finds number 001 free, the second finds it
  // taken and goes on to 002, and the "yes" at the end replaces Tisk.pdf itself.
  const std::vector<Step> steps{{kNo, "Tisk_24-03-15_001.pdf"}, {kNo, "Tisk_24-03-15_002.pdf"}, {kYes, "Tisk.pdf"}};
  session.values().set("QPDFPREV", true);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.written);
    dialogs.expect(question, Icon::Question, kYesNo, s.answer, print::kPdfTitle);
    // The message about the new name comes after the question was answered with "no", so it is
    // queued second.
    if (s.answer == kNo) expectMessage(print::savedUnderMessage((pdfDir / s.written).string()));
    fs::path written;
    EXPECT_EQ(openTiskset([&](tiskset& d) {
                printPdf("Tisk")(d);
                written = d.writtenFile();
              }),
              QDialog::Accepted);
    EXPECT_EQ(written, pdfDir / s.written);
    EXPECT_EQ(pdfPages(written), 5);
    // Stops the test here when nothing was opened, as back() on an empty vector is undefined.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), written);  // QPDFPREV shows it
  }
  // The index counts from 0 in kYesNo, so 1 is the "no" button and Esc never replaces a file.
  EXPECT_EQ(dialogs.asked.front().escapeButton, 1);  // Esc means no
  EXPECT_EQ(filesIn(pdfDir), (std::vector<std::string>{"Tisk.pdf", "Tisk_24-03-15_001.pdf", "Tisk_24-03-15_002.pdf"}));
  EXPECT_EQ(fileText(old).substr(0, 5), "%PDF-");  // replaced at last
}

TEST_F(PrintDialog, ClauseNarrowsTheRowsAndABadOneIsRefused) {
  soupis();
  // Group B holds rows 4, 5 and 6. The second condition leaves just row 5, so one group and one
  // page remain, and partners 4 and 6 must be missing from the text.
  session.values().set("qparreport", std::string("skupina = 'B' AND cislo = 5"));
  openTiskset(printPdf("Vyber"));
  const fs::path pdf = pdfDir / "Vyber.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(pdfPages(pdf), 1);
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Partner 5"), std::string::npos);
  EXPECT_EQ(text.find("Partner 4"), std::string::npos);
  EXPECT_EQ(text.find("Partner 6"), std::string::npos);
  EXPECT_EQ(session.values().get("qparreport"), Value(" "));

  // Only equality is accepted in a clause. The refusal quotes the whole clause, leaves the dialog
  // open and writes no file.
  session.values().set("qparreport", std::string("cislo > 5"));
  expectMessage("Podmínku tisku \"cislo > 5\" nelze použít: očekávám = nebo ==");
  openTiskset([](tiskset& d) {
    printPdf("Spatne")(d);
    EXPECT_FALSE(d.released());
  });
  EXPECT_FALSE(fs::exists(pdfDir / "Spatne.pdf"));
}

TEST_F(PrintDialog, TemplateWithoutDefinitionIsRefused) {
  soupis();
  session.values().set("qnazreport", std::string("neznama"));
  // One message for each of the three clicks below, in their order: print, preview, and print
  // again with a blank name.
  expectMessage(report::missingReportMessage("neznama"));
  expectMessage(report::missingReportMessage("neznama"));
  expectMessage(print::kNoReportNamed);
  openTiskset([&](tiskset& d) {
    printPdf("Neznama")(d);
    d.previewButton()->click();
    // Changed while the dialog is open and still noticed, so the template's name is read at each
    // click and not once at the start.
    session.values().set("qnazreport", std::string("  "));
    d.printButton()->click();
    EXPECT_FALSE(d.released());
  });
  EXPECT_TRUE(filesIn(pdfDir).empty());
  EXPECT_TRUE(previews.empty());
}

TEST_F(PrintDialog, PrinterChoiceCopiesAndPreview) {
  soupis();
  // No printer: said, and the dialog stays open.
  expectMessage(print::kNoPrinter);
  openTiskset([](tiskset& d) {
    EXPECT_FALSE(d.printerChoice()->isEnabled());
    d.printButton()->click();
    EXPECT_FALSE(d.released());
  });
  EXPECT_TRUE(printerNames.empty());

  // Filled before the second dialog is opened, which then offers both names with the first one
  // chosen.
  printers = {"Laser v účtárně", "Kancelář"};
  session.values().set("qstrstart", 1);
  session.values().set("qstrend", 2);
  session.values().set("Qpocetkop", 3);
  session.values().set(print::kMailRecipient, std::string("nekdo@firma.cz"));
  EXPECT_EQ(openTiskset([](tiskset& d) {
              EXPECT_EQ(d.printerChoice()->count(), 2);
              EXPECT_EQ(d.printerChoice()->currentText(), "Laser v účtárně");
              d.printerChoice()->setCurrentIndex(1);
              // The preview keeps the dialog open.
              d.previewButton()->click();
              EXPECT_FALSE(d.released());
              d.printButton()->click();
            }),
            QDialog::Accepted);
  EXPECT_EQ(printerNames, (std::vector<QString>{"Kancelář"}));
  ASSERT_EQ(previews.size(), 1u);
  // The preview gets the layout of all 15 rows, though pages 1 and 2 hold only six of them; the
  // range travels separately beside it.
  EXPECT_EQ(previews[0].first, 15u);
  EXPECT_EQ(previews[0].second.first, 1);
  EXPECT_EQ(previews[0].second.last, 2);
  // Two pages, three copies one after another.
  EXPECT_EQ(pdfPages(printerFile), 6);
  // A print on paper clears the recipient as well, so an address meant for this document cannot
  // reach the next one.
  EXPECT_EQ(session.values().text(print::kMailRecipient), "");
  EXPECT_EQ(session.values().get("Qpocetkop"), Value(1));
}

TEST_F(PrintDialog, MailsThePdfToTheCallersRecipientOrTheAddressBooksPartner) {
  soupis();
  db::Table& book = session.data().cursor("adresys", {{"dodavatel", db::FieldType::Numeric, 6},
                                                      {"mail1", db::FieldType::Character, 40}});
  // The second address has trailing spaces, while the form is expected to show it without them.
  for (auto [n, mail] : {std::pair{1, "prvni@odberatel.cz"}, std::pair{2, "druhy@odberatel.cz  "}}) {
    book.appendBlank();
    book.set("dodavatel", n);
    book.set("mail1", mail);
  }
  // The current row of the address book decides the partner, so row 2 supplies the address when
  // the caller gave none. The printed table is then selected again, because the report is made
  // from the selected one.
  ASSERT_TRUE(book.go(2));
  session.data().select("soupis");
  SharedValues& v = session.values();
  v.set("QMAILSUBJ", std::string("Faktura"));
  v.set("qmailtext", std::string("Dobrý den,\nv příloze zasíláme fakturu."));
  v.set("qmailadr1", std::string("ucetni@firma.cz"));
  v.set("qmailjm1", std::string("Účtárna"));
  // The firm's first sender: offered as a sender, never as the recipient, and kept by every print.
  v.set("qmailadr", std::string("fakturace@nase-firma.cz"));
  // The caller's presets: PDF off, mail ticked; the mail can be had only with the PDF.
  v.set("qpdftisk", false);
  // The mail box starts ticked but disabled, since the PDF box is off. Ticking the PDF box in the
  // steps enables it with its tick kept.
  v.set("qelfakt", true);
  // The empty recipient falls back on the address book's row 2; the other one takes precedence
  // over it. Each print clears the value, so it is set anew in every round.
  for (const std::string recipient : {"", "jiny@odberatel.cz"}) {
    SCOPED_TRACE(recipient);
    v.set(print::kMailRecipient, recipient);
    const std::string expected = recipient.empty() ? "druhy@odberatel.cz" : recipient;
    bool mailed = false;
    // Registered before the print dialog opens, because the mail form comes up from within the
    // print. The flag proves that these steps did run.
    host.script("frmMailform", [&](formular& f) {
      auto& m = dynamic_cast<mailform&>(f);
      mailed = true;
      EXPECT_EQ(m.windowTitle(), "E-mail");
      EXPECT_EQ(m.recipients()->text().toStdString(), expected);
      // The subject is the caller's text with the file's name added after a dash.
      EXPECT_EQ(m.subject()->text(), "Faktura - Tisk.pdf");
      EXPECT_EQ(m.body()->toPlainText(), "Dobrý den,\nv příloze zasíláme fakturu.");
      EXPECT_EQ(m.attachments(), (std::vector<fs::path>{pdfDir / "Tisk.pdf"}));
      // A sender with a name is shown as name and address in angle brackets; one without a name is
      // shown as the bare address.
      EXPECT_GE(m.sender()->findText("Účtárna <ucetni@firma.cz>"), 0);
      EXPECT_GE(m.sender()->findText("fakturace@nase-firma.cz"), 0);
      EXPECT_TRUE(fs::exists(pdfDir / "Tisk.pdf"));
      m.endButton()->click();
    });
    // Only the second round finds Tisk.pdf left by the first, so only then is the question about
    // replacing it expected.
    if (!recipient.empty()) dialogs.expect(print::overwriteQuestion((pdfDir / "Tisk.pdf").string()), Icon::Question,
                                          kYesNo, kYes, print::kPdfTitle);
    openTiskset([](tiskset& d) {
      EXPECT_FALSE(d.toPdf()->isChecked());
      EXPECT_TRUE(d.byMail()->isChecked());
      EXPECT_FALSE(d.byMail()->isEnabled());
      d.toPdf()->setChecked(true);
      EXPECT_TRUE(d.byMail()->isEnabled());
      d.pdfName()->setText("Tisk");
      d.printButton()->click();
    });
    EXPECT_TRUE(mailed);
    EXPECT_EQ(v.text(print::kMailRecipient), "");
    EXPECT_EQ(v.text("qmailadr"), "fakturace@nase-firma.cz");
  }
  // No script is left over, so each mail form that was prepared was also opened.
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(PrintDialog, FileThatWasNotWrittenIsNotMailed) {
  soupis();
  const fs::path file = pdfDir / "Tisk.pdf";
  // Two messages are expected in this order: the failed write with the full path, then the one
  // saying that the file was not created.
  expectMessage("Soubor " + file.string() + " nelze zapsat");
  expectMessage(print::kFileNotCreated);
  openTiskset([&](tiskset& d) {
    // The folder still exists when the dialog opens, so the dialog keeps it and does not turn to
    // the firm folder; the failure comes only at the write.
    fs::remove_all(pdfDir);  // the folder went away while the dialog was open
    d.toPdf()->setChecked(true);
    d.byMail()->setChecked(true);
    d.printButton()->click();
    EXPECT_FALSE(d.released());
  });
  // Only the print dialog was opened, so the ticked mail box had no effect without a file.
  EXPECT_EQ(host.opened, (std::vector<QString>{"frmTiskset"}));
}

TEST_F(PrintDialog, BlankOrMissingPdfFolderIsTheFirmFolder) {
  soupis();
  fs::create_directories(dir / "FIRMA1");
  // A relative name: it is taken below qroot, which gives FIRMA1 in the temporary folder.
  session.values().set("qdirfir", std::string("FIRMA1"));
  // Empty, blank and non-existent folders all lead to the firm folder. The length of the value
  // goes into the file name, as in Slozka0 and Slozka3, so no round meets an existing file and no
  // question is asked.
  for (const std::string& folder : std::vector<std::string>{"", "   ", (dir / "neni").string()}) {
    session.values().set("QPDFPATH", folder);
    openTiskset([&](tiskset& d) {
      EXPECT_EQ(d.pdfFolder(), dir / "FIRMA1");
      printPdf("Slozka" + QString::number(folder.size()))(d);
    });
    EXPECT_TRUE(fs::exists(dir / "FIRMA1" / ("Slozka" + std::to_string(folder.size()) + ".pdf")));
  }
}

TEST_F(PrintDialog, OlderDialogPrintsTheListInTurnAndStaysOpen) {
  soupis();
  report::ReportDefinition d;
  d.title = "Jiný soupis";
  d.columns = {report::Column::ofField("nazev", "Název", report::Width::mm(60))};
  registry.add("eijiny", std::move(d));
  SharedValues& v = session.values();
  // The single name is blank, so the templates come from the list below.
  v.set("qnazreport", std::string(" "));
  ValueArray& list = v.array("qnazrep");
  // Elements 1, 3 and 4 are filled and the rest stay empty. The empty ones are passed over without
  // a message, while the unknown name in 3 is reported and element 4 still printed.
  list.resize(20);
  list.set(1, Value("eisoupis"));
  list.set(3, Value("neznama"));
  list.set(4, Value("eijiny"));
  // A clause that would leave one row; the previews still count 15.
  session.values().set("qparreport", std::string("cislo = 1"));  // the older dialog has no clause

  mntskset dialog(session, host, registry, devices);
  expectMessage(report::missingReportMessage("neznama"));
  expectMessage(print::kNoPrinter);
  host.script("frmMntskset", [&](formular&) {
    EXPECT_EQ(dialog.firstPage()->value(), 1);
    EXPECT_EQ(dialog.lastPage()->value(), 999);
    dialog.previewChoice()->setChecked(true);
    // The result counts the templates that were printed: two of the three named, since "neznama"
    // has no definition.
    EXPECT_EQ(dialog.print(), 2);
    EXPECT_FALSE(dialog.released());
    dialog.previewChoice()->setChecked(false);
    // Only the missing printer is reported here and not "neznama" again, so the printer is checked
    // before the templates are gone through.
    dialog.printButton()->click();  // no printer
    EXPECT_FALSE(dialog.released());
    // Added while the dialog is open, and the next print finds it.
    printers = {"Kancelář"};
    dialog.copies()->setValue(2);
    dialog.lastPage()->setValue(1);
    EXPECT_EQ(dialog.print(), 2);  // neznama again
    dialog.endButton()->click();
  });
  // Belongs to the second print() in the script. It is queued here because the script does not run
  // until host.open.
  expectMessage(report::missingReportMessage("neznama"));
  host.open(dialog);
  EXPECT_TRUE(dialog.released());
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_EQ(previews[0].first, 15u);
  EXPECT_EQ(previews[1].first, 15u);
  // Each template on the printer; the last one, eijiny, page 1 twice.
  EXPECT_EQ(printerNames.size(), 2u);
  // Both jobs wrote to the same file, so it holds the last one: page 1 of "eijiny" in two copies,
  // two pages.
  EXPECT_EQ(pdfPages(printerFile), 2);
  EXPECT_NE(pdfText(printerFile).find("Jiný soupis"), std::string::npos);
}

// ---- the mail form ------------------------------------------------------

class MailForm : public PrintDialog {
 protected:
  // Two sender addresses are set, the first with a name, and these are the two entries fillAndSend
  // expects. The attachment is written in binary so that its bytes can be compared exactly after
  // delivery.
  MailForm() {
    session.values().set("qmailadr", std::string("ucetni@firma.cz"));
    session.values().set("qmailjm", std::string("Účtárna Zlaté Koruny"));
    session.values().set("qmailadr2", std::string("sef@firma.cz"));
    std::ofstream(attachment, std::ios::binary) << pdfBytes;
  }

  // Fills the form as the user would and clicks "Odeslat".
  void fillAndSend(mailform& m) {
    EXPECT_EQ(m.sender()->count(), 2);
    // Semicolons separate several recipients in one field. The copy field is left alone, so a test
    // can fill it before calling this.
    m.setRecipients("odberatel@example.cz; ucetni@example.cz");
    m.setBlindCopies("archiv@firma.cz");
    m.setSubject("Faktura - Tisk.pdf");
    m.setBody("Dobrý den,\nv příloze fakturu.");
    m.addAttachment(attachment);
    m.sendButton()->click();
  }

  const fs::path attachment = dir / "Tisk.pdf";
  // The long middle part has bytes above 127 and no line break, so it cannot travel as plain mail
  // text. It arrives unchanged only if the attachment is encoded and decoded correctly.
  const std::string pdfBytes = std::string("%PDF-1.4\n") + std::string(3000, '\x93') + "\n%%EOF\n";
  // Neither the file nor its folder is created by the fixture, so a test that saves no settings
  // has none.
  const fs::path settings = dir / "nastaveni" / "posta.conf";
};

TEST_F(MailForm, SendsThroughTheUsersServer) {
  test::SmtpSink sink(fs::path(OBRATIN_SOURCE_DIR) / "tests/runtime/support_scripts/smtp_sink.py");
  const std::string started = sink.start();
  // start() gives an error text, empty on success. Stopping here spares a send to a server that
  // does not run, and the port is asked for only afterwards.
  ASSERT_EQ(started, "");
  mail::ServerSettings s;
  s.host = "127.0.0.1";
  s.port = sink.port();
  ASSERT_TRUE(mail::saveSettings(settings, s));

  mailform form(session, host);
  form.setSettingsFile(settings);
  dialogs.expect(mailrules::kMailSent, Icon::Information, kOkButton, kOk, mailrules::kMailTitle);
  host.script("frmMailform", [&](formular&) { fillAndSend(form); });
  EXPECT_EQ(host.open(form), QDialog::Accepted);
  EXPECT_TRUE(form.released());
  const auto delivered = sink.messages();
  ASSERT_EQ(delivered.size(), 1u);
  // Each delivered message is a folder with its parts in separate files.
  const fs::path m = delivered[0];
  EXPECT_EQ(fileText(m / "mail_from.txt"), "ucetni@firma.cz");
  // The envelope names all three, the blind copy included, while the headers checked below must
  // not mention a Bcc.
  EXPECT_EQ(fileText(m / "rcpt_tos.txt"), "odberatel@example.cz\nucetni@example.cz\narchiv@firma.cz\n");
  EXPECT_EQ(fileText(m / "subject.txt"), "Faktura - Tisk.pdf");
  EXPECT_NE(fileText(m / "from.txt").find("Účtárna Zlaté Koruny"), std::string::npos);
  EXPECT_EQ(fileText(m / "headers.txt").find("Bcc"), std::string::npos);
  EXPECT_EQ(fileText(m / "attachments.txt"), "Tisk.pdf\n");
  EXPECT_EQ(fileText(m / "attachment_1.bin"), pdfBytes);
}

TEST_F(MailForm, NothingIsSentWithoutSettingsOrWithABadAddress) {
  // The check's own words for the bad copy address.
  mail::Message bad;
  // Everything but the copy address is valid, so the error returned is the one about that address.
  bad.from = {"ucetni@firma.cz", {}};
  bad.to = {{"odberatel@example.cz", {}}};
  bad.cc = {{"kopie@firma", {}}};
  const std::string badCopy = mail::checkMessage(bad).error;
  // An empty text would mean that the address was accepted, and the second case would then have no
  // message to wait for.
  ASSERT_FALSE(badCopy.empty());
  struct Case {
    const char* what;
    std::function<void(mailform&)> before;
    std::string message;
    Icon icon;
  };
  // Neither case has a settings file, yet the second expects the address message: the addresses
  // are checked before the settings are looked for.
  const std::vector<Case> cases{
      {"no settings file", [](mailform&) {}, mailrules::missingSettingsMessage(settings), Icon::Critical},
      {"a bad copy address", [](mailform& m) { m.setCopies("kopie@firma"); }, badCopy, Icon::Warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mailform form(session, host);
    form.setSettingsFile(settings);
    dialogs.expect(c.message, c.icon, kOkButton, kOk, mailrules::kMailTitle);
    host.script("frmMailform", [&](formular&) {
      // Has to come before fillAndSend, which ends by clicking the send button.
      c.before(form);
      fillAndSend(form);
      EXPECT_FALSE(form.released());  // left open to be corrected
    });
    host.open(form);
  }
  EXPECT_TRUE(dialogs.busyTexts.empty());  // no send was tried
  EXPECT_NE(mailrules::missingSettingsMessage(settings).find(settings.string()), std::string::npos);
}

// ---- the export button --------------------------------------------------

TEST_F(PrintDialog, ExportButtonWritesTheChosenFile) {
  // Field 0 is cislo, so rows 1 to 4 pass the filter.
  soupis().setFilter([](const db::Row& r) { return r.number(0) <= Decimal(4); });
  const fs::path file = dir / "export.txt";
  dialogs.fileAnswers.push_back(file.string());
  test::TestScreen form(session, host, "frmSeznam");
  auto* b = form.add(new buttonexport(session, &form, "cmdExport"));
  host.script("frmSeznam", [&](formular& f) {
    b->click();
    f.release();
  });
  host.open(form);
  ASSERT_TRUE(fs::exists(file));
  const std::string text = fileText(file);
  // Four lines for the four rows, so the export obeys the filter and writes no heading line. The
  // first begins with the number set right in its six places: five spaces and a 1.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  EXPECT_EQ(text.substr(0, 6), "     1");
  EXPECT_EQ(dialogs.fileTitles, (std::vector<std::string>{kExportTitle}));
  // The file dialog starts in the folder held by qroot.
  EXPECT_EQ(dialogs.fileStartDirs, (std::vector<std::string>{dir.path().string()}));

  // No file chosen: said, nothing written; no table selected: said too.
  dialogs.fileAnswers.push_back(std::nullopt);
  dialogs.expect(kExportNoFile, Icon::Information, kOkButton, kOk, kExportBoxTitle);
  b->click();
  // Closing the selected table leaves none selected, which the next line makes sure of before the
  // last click.
  session.data().close("soupis");
  ASSERT_EQ(session.data().selected(), nullptr);
  expectMessage(kNothingToExport);
  b->click();
}

}  // namespace

// The address prints from the partner list, driven offscreen: the print
// screen's choices, the label-sheet choice of a partly used sheet, and the
// PDFs of the label sheet and the C5 envelope read back by poppler-utils.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <filesystem>
#include <regex>

#include "partners/address_prints.h"
#include "partners/partner_book.h"
#include "partners/partner_reports.h"
#include "partners/screens/address_print_screens.h"
#include "partners/screens/partner_list.h"
#include "runtime/report.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "support/run_program.h"

using namespace obr;
using namespace obr::partners;
using namespace obr::partners::ui;
using obr::ui::formular;

namespace {

namespace fs = std::filesystem;

// Runs one of the poppler tools on the PDF and returns what it prints. pdftotext needs a final "-"
// to write to standard output instead of a file, while pdfinfo prints there by itself. Exit code
// 127 is the usual sign of a command that wasn't found.
std::string poppler(const std::string& tool, const fs::path& pdf, std::vector<std::string> extra = {}) {
  std::vector<std::string> argv{tool};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(pdf.string());
  if (tool == "pdftotext") argv.push_back("-");
  const test::ProgramRun r = test::runProgram(argv);
  EXPECT_NE(r.code, 127) << tool << " is missing: install the Debian package poppler-utils (scripts/setup)";
  EXPECT_EQ(r.code, 0) << tool << " failed on " << pdf;
  return r.output;
}

// Scripts are queued on the host first and run when their screen opens, so each test prepares the
// inner screens before it opens the list. The print dialog leaves the path of its PDF in written
// for the checks that follow.
class AddressPrintScreens : public ::testing::Test, public test::PartnerBook {
 protected:
  AddressPrintScreens() {
    EXPECT_EQ(obr::ui::loadReportFont(), "");
    // The constructor runs for each test, so the reports are added only if they aren't registered
    // yet.
    if (!report::programReports().contains(kLabelReport)) addPartnerReports(report::programReports());
    s.values().set("qfirma1", std::string("Pokusná firma s.r.o."));
    s.values().set("QPDFPATH", pdfs.string());
    s.values().set("Qcestavy", pdfs.string());
    s.values().set("QPDFPREV", false);
    fs::create_directories(pdfs);
    // The marked partners are 1 and 3 and the current one is 2, so a print of the marked and a
    // print of the current partner have no name in common.
    add({{1, "Žabka s.r.o.", "Praha", "", "", false, true},
         {2, "Alfa a.s.", "Brno"},
         {3, "Čedok", "Ústí nad Labem", "", "", false, true}});
    goTo(2);
  }
  // The list's print button; `drive` chooses on the print screen.
  void printFromList(std::function<void(crmtskad&)> drive) {
    // The click returns only when the print screen has closed, and then the list is left as well.
    host.script(screen::kList, [](formular& f) {
      auto& list = static_cast<crm1&>(f);
      list.buttonNamed("cmdTiskAdres")->click();
      list.buttonNamed("cmdNavrat")->click();
    });
    host.script(kPrintScreen, [drive](formular& f) { drive(static_cast<crmtskad&>(f)); });
    open_crm1(s, host);
  }
  // The print dialog writes a PDF; the cursor it prints is looked at first.
  void toPdf(std::function<void(db::Table&)> cursor = nullptr) {
    host.script("frmTiskset", [this, cursor](formular& f) {
      auto& d = static_cast<obr::ui::tiskset&>(f);
      // The cursor has to be looked at here, while the print dialog is open, because it is closed
      // once the print is over.
      if (cursor) cursor(s.data().get(kPrintCursor));
      d.toPdf()->setChecked(true);
      d.printButton()->click();
      // Read after the click, since it is the print that writes the file.
      written = d.writtenFile();
    });
  }

  obr::ui::ScriptedScreenHost host;
  // dir comes from the base class, which is built before this member, and the constructor's body
  // already needs the path.
  fs::path pdfs = dir.path() / "pdf";
  fs::path written;
};

TEST_F(AddressPrintScreens, AParameterThatIsNotTextIsRefused) {
  dialogs.expect(kWrongParameter, Icon::Information, {kOk}, kOk);
  EXPECT_EQ(open_crmtskad(s, host, db::Value(1)), QDialog::Rejected);
  // The refusal comes before any screen is opened.
  EXPECT_TRUE(host.opened.empty());
}

// The clicked label is the first one still to be printed on, and the answer is the number of
// labels before it: clicking 21 gives 20, clicking 1 gives 0. A later click replaces an earlier
// one, so 5 and then 2 gives 1.
TEST_F(AddressPrintScreens, TheLabelChoiceAnswersTheUsedLabels) {
  const struct {
    std::vector<int> clicks;
    int answer;
  } cases[] = {{{21}, 20}, {{1}, 0}, {{5, 2}, 1}};
  for (const auto& c : cases) {
    host.script(kLabelsScreen, [&](formular& f) {
      auto& l = static_cast<crmlbls&>(f);
      EXPECT_EQ(l.windowTitle(), "Výběr štítků");
      for (int n : c.clicks) l.position(n)->click();
      const int last = c.clicks.back();
      // Labels from the clicked one to the end of the sheet show as remaining, those before it as
      // used.
      for (int n = 1; n <= 21; ++n) EXPECT_EQ(l.remaining(n), n >= last) << n;
      l.okButton()->click();
      EXPECT_EQ(l.answer(), c.answer);
    });
    crmlbls labels(s, host);
    host.open(labels);
    // The caller reads the answer after the screen has closed, so it must outlast the screen.
    EXPECT_EQ(labels.answer(), c.answer);
  }
  dialogs.expect(kNoLabel, Icon::Information, {kOk}, kOk);
  host.script(kLabelsScreen, [](formular& f) {
    auto& l = static_cast<crmlbls&>(f);
    // Confirming without a chosen label gives the message and leaves the screen open.
    l.okButton()->click();
    EXPECT_FALSE(l.released());
    l.backButton()->click();
  });
  crmlbls labels(s, host);
  host.open(labels);
  // Leaving without a choice answers -1, because 0 already means a sheet with no label used.
  EXPECT_EQ(labels.answer(), -1);
}

TEST_F(AddressPrintScreens, ALabelSheetLeftWithNavratPrintsNothingAndTheScreenStays) {
  host.script(kLabelsScreen, [](formular& f) { static_cast<crmlbls&>(f).backButton()->click(); });
  printFromList([](crmtskad& p) {
    EXPECT_EQ(p.windowTitle(), "Tisk");
    EXPECT_FALSE(p.incompleteSheet()->isEnabled());
    // Type 6 is the label sheet. The choice of a partly used sheet is enabled with it and was
    // disabled before.
    p.type()->option(6)->click();
    ASSERT_TRUE(p.incompleteSheet()->isEnabled());
    p.incompleteSheet()->setChecked(true);
    p.printButton()->click();
    EXPECT_FALSE(p.released());
    // Giving up on the label sheet leaves no print cursor open, so another print can be started
    // from the same screen.
    EXPECT_FALSE(p.session().data().isOpen(kPrintCursor));
    p.backButton()->click();
  });
  EXPECT_EQ(std::count(host.opened.begin(), host.opened.end(), QStringLiteral("frmTiskset")), 0);
}

TEST_F(AddressPrintScreens, TheMarkedPartnersPrintOnALabelSheetAfterTheUsedLabels) {
  host.script(kLabelsScreen, [](formular& f) {
    auto& l = static_cast<crmlbls&>(f);
    // Position 3 means two used labels, and the cursor below therefore starts with two empty rows
    // that push the first address to the third label.
    l.position(3)->click();
    l.okButton()->click();
  });
  toPdf([](db::Table& c) {
    std::vector<std::string> names;
    for (bool ok = c.goTop(); ok; ok = c.skip(1)) names.emplace_back(text::trim(c.text("firma")));
    EXPECT_EQ(names, (std::vector<std::string>{"", "", "Čedok", "Žabka s.r.o."}));
  });
  printFromList([](crmtskad& p) {
    // Range 2 prints the marked partners, here in the order of their names.
    p.range()->option(2)->click();
    p.type()->option(6)->click();
    p.incompleteSheet()->setChecked(true);
    p.printButton()->click();
    EXPECT_TRUE(p.released());
  });
  EXPECT_EQ(s.values().text("qnazreport"), kLabelReport);
  EXPECT_FALSE(s.data().isOpen(kPrintCursor));
  // Gathering the partners must not move the list away from the one the user stood on.
  EXPECT_EQ(current(), "Alfa a.s.");
  ASSERT_TRUE(fs::exists(written)) << written;
  const std::string text = poppler("pdftotext", written, {"-layout", "-enc", "UTF-8"});
  for (const char* part : {"Čedok", "Ústí nad Labem", "Žabka s.r.o.", "Praha"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_EQ(text.find("Alfa"), std::string::npos) << text;
}

TEST_F(AddressPrintScreens, TheC5EnvelopeIsPrintedOnItsSize) {
  toPdf();
  printFromList([](crmtskad& p) {
    // Range 3 is the current partner alone, which is why the marked Čedok must be missing from the
    // text.
    p.range()->option(3)->click();
    p.type()->option(3)->click();
    p.printButton()->click();
  });
  ASSERT_TRUE(fs::exists(written)) << written;
  const std::string info = poppler("pdfinfo", written);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))) << info;
  // PDF sizes are in points, 72 to an inch of 25.4 mm, so a side of 162 mm reads as about 459.2
  // points.
  std::vector<double> mm = {std::stod(m[1]) * 25.4 / 72, std::stod(m[2]) * 25.4 / 72};
  // Sorted so that the check holds for a page lying either way.
  std::sort(mm.begin(), mm.end());
  EXPECT_NEAR(mm[0], 162, 0.5) << info;
  EXPECT_NEAR(mm[1], 229, 0.5) << info;
  const std::string text = poppler("pdftotext", written, {"-layout", "-enc", "UTF-8"});
  EXPECT_NE(text.find("Alfa a.s."), std::string::npos) << text;
  EXPECT_NE(text.find("Pokusná"), std::string::npos) << text;  // the sender; "fi" prints as a ligature
  EXPECT_EQ(text.find("Čedok"), std::string::npos) << text;
}

}  // namespace

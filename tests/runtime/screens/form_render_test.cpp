// Forms printed through the print dialog and the Qt rendering, read back by
// poppler-utils (pdftotext, pdfinfo, pdffonts) as a user's viewer shows them.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <regex>
#include <sstream>

#include "runtime/dialogs.h"
#include "runtime/report_form.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/tiskset.h"
#include "screen_fixture.h"
#include "support/layout_checks.h"
#include "support/run_program.h"
#include "support/sample_forms.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::report;
namespace fs = std::filesystem;

namespace {

std::string poppler(const std::string& tool, std::vector<std::string> args) {
  args.insert(args.begin(), tool);
  test::ProgramRun r = test::runProgram(args);
  EXPECT_NE(r.code, 127) << tool << " is missing: install the Debian package poppler-utils (scripts/setup)";
  EXPECT_EQ(r.code, 0) << tool << " failed";
  return r.output;
}

// The pages of pdftotext -layout, each as its non-empty lines with runs of
// two or more blanks written " | ".
std::vector<std::vector<std::string>> pdfPages(const fs::path& pdf) {
  const std::string all = poppler("pdftotext", {"-layout", "-enc", "UTF-8", pdf.string(), "-"});
  std::vector<std::vector<std::string>> pages(1);
  static const std::regex gap(" {2,}");
  std::istringstream in(all);
  std::string line;
  while (std::getline(in, line)) {
    for (std::size_t ff; (ff = line.find('\f')) != std::string::npos; line = line.substr(ff + 1)) {
      if (!text::trim(line.substr(0, ff)).empty())
        pages.back().push_back(std::regex_replace(std::string(text::trim(line.substr(0, ff))), gap, " | "));
      pages.emplace_back();
    }
    if (!text::trim(line).empty()) pages.back().push_back(std::regex_replace(std::string(text::trim(line)), gap, " | "));
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// A PDF page's size is in whole points, so a size in millimetres comes
// back within half a point.
constexpr double kHalfPoint = 0.5 * 25.4 / 72;

// Width and height of the first page, in millimetres.
std::pair<double, double> pageSizeMm(const fs::path& pdf) {
  const std::string info = poppler("pdfinfo", {pdf.string()});
  std::smatch m;
  static const std::regex size("Page size:\\s+([0-9.]+) x ([0-9.]+) pts");
  if (!std::regex_search(info, m, size)) {
    ADD_FAILURE() << "no page size in\n" << info;
    return {0, 0};
  }
  return {std::stod(m[1]) * 25.4 / 72, std::stod(m[2]) * 25.4 / 72};
}

std::ptrdiff_t indexOf(const std::vector<std::string>& lines, const std::string& s) {
  auto it = std::find(lines.begin(), lines.end(), s);
  return it == lines.end() ? -1 : it - lines.begin();
}

class FormRender : public test::ScreenTest {
 protected:
  FormRender() {
    EXPECT_EQ(ui::loadReportFont(), "");
    session.values().set("QPDFPATH", dir.path().string());
    registry.add("faktura#", test::sampleInvoice());
    registry.add("crmadra4", test::windowLetter());
    registry.add("crmobdl", test::dlEnvelope());
  }

  // Prints the template over the selected table through the print dialog
  // into the PDF `name`.pdf.
  fs::path printPdf(const std::string& templateName, const std::string& name) {
    session.values().set("qnazreport", templateName);
    ui::tiskset dialog(session, host, registry, ui::PrintDevices{});
    host.script("frmTiskset", [&](ui::formular&) {
      dialog.toPdf()->setChecked(true);
      dialog.pdfName()->setText(QString::fromStdString(name));
      dialog.printButton()->click();
    });
    host.open(dialog);
    return dialog.writtenFile();
  }

  test::TempDir dir;
  ReportRegistry registry;
};

// The invoice of 45 lines through the print dialog: two A4 pages with the
// header and the headings on both, the lines in order, the carried total at
// the foot of page 1 and at the top of page 2, the recapitulation and the
// total only on page 2, "Strana k z 2"; the amounts in Czech notation, the
// Czech letters in the text and the font embedded.
TEST_F(FormRender, InvoiceOverTwoPages) {
  test::invoiceTables(session, 45);
  const fs::path pdf = printPdf("faktura#", "Faktura");
  ASSERT_FALSE(pdf.empty());
  ASSERT_TRUE(fs::exists(pdf));
  const auto [w, h] = pageSizeMm(pdf);
  EXPECT_NEAR(w, 210, kHalfPoint);
  EXPECT_NEAR(h, 297, kHalfPoint);
  const auto pages = pdfPages(pdf);
  ASSERT_EQ(pages.size(), 2u);

  // The carried amount is the sum of page 1's lines: 1 234 567.50 - 0.01
  // and 30 + 40 + ... for the numbered lines on it.
  std::vector<std::string> lines;
  Decimal page1;
  for (std::size_t k = 0; k < 2; ++k) {
    const auto& p = pages[k];
    const std::string page = "page " + std::to_string(k + 1);
    EXPECT_EQ(p.front(), "Faktura – daňový doklad | č. 2025017") << page;
    EXPECT_EQ(p.back(), "Strana " + std::to_string(k + 1) + " z 2") << page;
    const auto headings = indexOf(p, "Označení dodávky | Množství | Cena | DPH % | Základ");
    ASSERT_GT(headings, 0) << page;
    EXPECT_EQ(indexOf(p, "Dodavatel: | Odběratel:") > 0, k == 0) << page;
    EXPECT_EQ(indexOf(p, "Datum vystavení: | 14.03.2025 | Variabilní symbol: | 2025017") > 0, k == 0) << page;
    EXPECT_EQ(indexOf(p, "Datum splatnosti: | 28.03.2025") > 0, k == 0) << page;
    EXPECT_EQ(indexOf(p, "Rekapitulace DPH") > 0, k == 1) << page;
    EXPECT_EQ(indexOf(p, "Vystavil: Jiřina Šťastná") > 0, k == 1) << page;
    for (const std::string& l : p)
      if (l.rfind("Položka", 0) == 0 || l.rfind("Dodávka", 0) == 0 || l.rfind("Zaokrouhlení", 0) == 0) {
        lines.push_back(l);
        if (k == 0) {
          const std::string amount = l.substr(l.rfind(" | ") + 3);
          std::string plain;
          for (char c : amount) plain += c == ',' ? '.' : c == ' ' ? '\0' : c;
          plain.erase(std::remove(plain.begin(), plain.end(), '\0'), plain.end());
          page1 += *Decimal::parse(plain);
        }
      }
  }
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines[0], "Dodávka řezaných hranolů | 1,000 | 1 234 567,50 | 21 | 1 234 567,50");
  EXPECT_EQ(lines[1], "Zaokrouhlení | 1,000 | -0,01 | 0 | -0,01");
  for (int i = 3; i <= 45; ++i) {
    const std::string no = (i < 10 ? "00" : "0") + std::to_string(i);
    const std::string amount = Decimal(i * 10).format(2);
    EXPECT_EQ(lines[static_cast<std::size_t>(i - 1)],
              "Položka " + no + " | 1,000 | " + amount + " | " + (i % 2 ? "21" : "12") + " | " + amount);
  }
  const auto& p1 = pages[0];
  const auto& p2 = pages[1];
  const std::string carried = page1.format(2);
  EXPECT_EQ(p1[p1.size() - 2], "Převod na další stranu | " + carried);
  const auto in = indexOf(p2, "Převod z předchozí strany | " + carried);
  EXPECT_EQ(in, indexOf(p2, "Označení dodávky | Množství | Cena | DPH % | Základ") + 1);
  EXPECT_EQ(indexOf(p2, "Převod na další stranu | " + carried), -1);

  // The total to pay on the last page only.
  Decimal base, vat;
  db::Table& t = *session.data().find("fsoub");
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    base += t.number("zaklad");
    vat += t.number("dph");
  }
  const std::string total = "Celkem k úhradě | " + (base + vat).format(2);
  EXPECT_GT(indexOf(p2, total), in);
  EXPECT_EQ(indexOf(p1, total), -1);

  // Czech letters survive as text, and the fonts are embedded.
  const std::string text = poppler("pdftotext", {"-enc", "UTF-8", pdf.string(), "-"});
  for (const char* s : {"Žluťoučký kůň, s.r.o.", "Čedok Ústí nad Labem a.s.", "Příčná 12", "Datum zdanitelného plnění:"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
  const std::string fonts = poppler("pdffonts", {pdf.string()});
  std::istringstream rows(fonts);
  std::string row;
  int listed = 0;
  while (std::getline(rows, row)) {
    if (row.find("DejaVu") == std::string::npos) continue;
    ++listed;
    EXPECT_NE(row.find(" yes "), std::string::npos) << "not embedded: " << row;
  }
  EXPECT_GE(listed, 2) << fonts;  // the regular and the bold face

  // With the font's own widths no run is painted over another.
  const NamedLayout l = ui::layoutForPrint(registry, "faktura#", &t, session);
  ASSERT_TRUE(l) << l.error;
  for (const Page& p : l.layout->pages)
    EXPECT_EQ(test::paintingFaults(p, ui::reportTextMeasure()), std::vector<std::string>{});
}

// Long descriptions wrapped by the font's own widths over many pages: every
// line inside its box and no run over another.
TEST_F(FormRender, WrappedLinesFitByTheFontsWidths) {
  test::invoiceTables(session, 120,
                      "řezivo smrkové, hranoly 100 × 100 mm, délka 4 m, sušené, hoblované, office ffi fl, "
                      "dodané na paletách včetně dopravy na stavbu, složení a odvozu obalů WAVE Tě");
  const NamedLayout l = ui::layoutForPrint(registry, "faktura#", session.data().find("fsoub"), session);
  ASSERT_TRUE(l) << l.error;
  ASSERT_GT(l.layout->pages.size(), 5u);
  std::size_t wrapped = 0;
  for (const Page& p : l.layout->pages) {
    EXPECT_EQ(test::paintingFaults(p, ui::reportTextMeasure()), std::vector<std::string>{});
    for (const TextItem& t : p.texts) wrapped += t.x == 12 && t.text.rfind("Položka", 0) != 0 ? 1 : 0;
  }
  EXPECT_GT(wrapped, 200u) << "the descriptions take several lines each";
}

// Envelopes and the A4 letter for a window envelope: the PDF pages have the
// envelope's size, and the letter's address lies in the window area of the
// A4 page (pdftotext's word boxes, in points).
TEST_F(FormRender, EnvelopeSizesAndTheWindowAddress) {
  session.values().set("qfirma1", std::string("Zlatá Koruna s.r.o."));
  test::addressList(session, 0, 2);
  const fs::path dl = printPdf("crmobdl", "Obalka");
  ASSERT_FALSE(dl.empty());
  auto [w, h] = pageSizeMm(dl);
  EXPECT_NEAR(std::min(w, h), 110, kHalfPoint);
  EXPECT_NEAR(std::max(w, h), 220, kHalfPoint);
  EXPECT_EQ(pdfPages(dl).size(), 2u);
  EXPECT_EQ(pdfPages(dl)[0].back(), "11000 Praha 1");

  // The other sheets of their own sizes, written directly.
  const std::pair<Sheet, std::pair<double, double>> sheets[] = {
      {Sheet::c5(), {162, 229}}, {Sheet::c6(), {114, 162}}, {Sheet::a5(), {148, 210}}};
  for (const auto& [sheet, size] : sheets) {
    FormDefinition f = test::dlEnvelope();
    f.sheet = sheet;
    f.documentHeader.height = 60;
    f.documentHeader.fields[1].box = at(60, 30, 80, 25);
    const Layout l = layoutForm(f, *session.data().find("curtisk"), session);
    const fs::path pdf = dir / "sheet.pdf";
    ASSERT_TRUE(ui::writePdf(l, pdf));
    std::tie(w, h) = pageSizeMm(pdf);
    EXPECT_NEAR(std::min(w, h), size.first, kHalfPoint) << size.first;
    EXPECT_NEAR(std::max(w, h), size.second, kHalfPoint) << size.second;
  }

  const fs::path letter = printPdf("crmadra4", "Dopis");
  ASSERT_FALSE(letter.empty());
  std::tie(w, h) = pageSizeMm(letter);
  EXPECT_NEAR(w, 210, kHalfPoint);
  EXPECT_NEAR(h, 297, kHalfPoint);
  const std::string boxes = poppler("pdftotext", {"-bbox", "-f", "1", "-l", "1", letter.string(), "-"});
  static const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  const Box a = geometry::kWindowAddress;
  constexpr double mm = 72 / 25.4;
  std::vector<std::string> inWindow;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const double x0 = std::stod(m[1]) / mm, y0 = std::stod(m[2]) / mm, x1 = std::stod(m[3]) / mm,
                 y1 = std::stod(m[4]) / mm;
    if (y1 < a.y) continue;  // the sender's line above the window
    EXPECT_GE(x0, a.x - 0.5) << m[5];
    EXPECT_LE(x1, a.x + a.width + 0.5) << m[5];
    EXPECT_GE(y0, a.y - 0.5) << m[5];
    EXPECT_LE(y1, a.y + a.height + 0.5) << m[5];
    inWindow.push_back(m[5]);
  }
  EXPECT_EQ(inWindow, (std::vector<std::string>{"Partner", "01", "Řeznická", "1", "11000", "Praha", "1"}));
}

// A template name the registry does not know is refused by the print
// dialog with its message, forms registered beside it or not.
TEST_F(FormRender, UnknownTemplateIsRefused) {
  test::addressList(session, 0, 1);
  dialogs.expect("Tisková sestava crmobc5 není k dispozici", Icon::Information, {kOk}, kOk, kInfoTitle);
  EXPECT_TRUE(printPdf("crmobc5", "Nic").empty());
  EXPECT_FALSE(fs::exists(dir / "Nic.pdf"));
}

}  // namespace

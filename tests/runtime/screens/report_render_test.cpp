// Reports painted through Qt, read back by an independent reader: Debian's
// poppler-utils (pdftotext -layout, pdfinfo, pdffonts) show what a user
// sees in the PDF. A missing reader fails the test with the package to
// install.

#include "runtime/screens/report_render.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "runtime/text.h"
#include "support/journal_rows.h"
#include "support/planted_links.h"
#include "support/run_program.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::report;

namespace {

// A poppler tool's output for the file.
std::string poppler(const std::string& tool, std::vector<std::string> args) {
  args.insert(args.begin(), tool);
  test::ProgramRun r = test::runProgram(args);
  EXPECT_NE(r.code, 127) << tool << " is missing: install the Debian package poppler-utils (scripts/setup)";
  EXPECT_EQ(r.code, 0) << tool << " failed";
  return r.output;
}

// The pages of pdftotext -layout, each as its non-empty lines with runs of
// two or more blanks (the gaps between columns) written " | ".
std::vector<std::vector<std::string>> pdfPages(const std::filesystem::path& pdf) {
  const std::string text = poppler("pdftotext", {"-layout", "-enc", "UTF-8", pdf.string(), "-"});
  std::vector<std::vector<std::string>> pages(1);
  std::istringstream in(text);
  std::string line;
  static const std::regex gap(" {2,}");
  while (std::getline(in, line)) {
    std::size_t ff;
    while ((ff = line.find('\f')) != std::string::npos) {
      std::string before = line.substr(0, ff);
      if (!text::trim(before).empty())
        pages.back().push_back(std::regex_replace(std::string(text::trim(before)), gap, " | "));
      pages.emplace_back();
      line = line.substr(ff + 1);
    }
    if (!text::trim(line).empty()) pages.back().push_back(std::regex_replace(std::string(text::trim(line)), gap, " | "));
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

int pdfPageCount(const std::filesystem::path& pdf) {
  const std::string info = poppler("pdfinfo", {pdf.string()});
  std::smatch m;
  static const std::regex pages("Pages:\\s+(\\d+)");
  if (!std::regex_search(info, m, pages)) {
    ADD_FAILURE() << "no page count in\n" << info;
    return -1;
  }
  return std::stoi(m[1]);
}

bool contains(const std::vector<std::string>& lines, const std::string& s) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}

class ReportRender : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ui::loadReportFont(), "");
    s.values().set("qfirma1", std::string("Zlatá Koruna s.r.o."));
    s.values().set("qdatod", Date::ymd(2025, 1, 1));
    s.values().set("qdatdo", Date::ymd(2025, 1, 31));
  }

  // A journal whose filter leaves out the zero amount, with a deleted row,
  // ordered by account, date and document though written in another order.
  db::Table& journalTable() {
    db::Table& t = test::journalCursor(s);
    test::appendJournalRows(t);
    EXPECT_TRUE(t.commit());
    test::orderJournalByAccount(t);
    return t;
  }

  static ReportDefinition journal() {
    ReportDefinition d;
    d.title = "Účetní deník – přehled";
    d.header = {{"Období", period("qdatod", "qdatdo")}};
    d.columns = {Column::ofField("doklad", "Doklad", Width::mm(22)), Column::ofField("datum", "Datum", Width::mm(28)),
                 Column::ofField("text", "Text", Width::mm(80)), Column::ofField("castka", "Částka", Width::mm(35))};
    d.groups = {Group::byField("ucet", "Účet ").sum({"castka"}).startsPage()};
    d.summary.sums = {"castka"};
    return d;
  }

  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2025, 2, 3), 9, 15, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

// The PDF of a grouped report, as pdftotext reads it: the Czech title, the
// period, the headings on every page, the rows in the work area's order
// under its filter, each account's sum, the total and "Strana k z 3"; the
// font is embedded.
TEST_F(ReportRender, PdfOfAGroupedReport) {
  db::Table& t = journalTable();
  ReportRegistry registry;
  registry.add("eidenikt", journal());
  report::NamedLayout l = ui::layoutForPrint(registry, "eidenikt", &t, s);
  ASSERT_TRUE(l) << l.error;
  const auto pdf = dir / "Tisk.pdf";
  ui::RenderResult r = ui::writePdf(*l.layout, pdf);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.pages, 3);
  EXPECT_EQ(pdfPageCount(pdf), 3);

  const auto pages = pdfPages(pdf);
  ASSERT_EQ(pages.size(), 3u);
  const std::vector<std::vector<std::string>> bodies = {
      {"Účet 221000", "BV001 | 02.01.2025 | Výpis z účtu | 0,10", "BV002 | 02.01.2025 | Výpis z účtu | 0,20",
       "Celkem Účet 221000 | 0,30"},
      {"Účet 311000", "FV001 | 05.01.2025 | Faktura Žluťoučký kůň | 1 234,50",
       "FV002 | 10.01.2025 | Faktura Šťastný | 100 000,00", "FV003 | 12.01.2025 | Storno | -250,25",
       "Celkem Účet 311000 | 100 984,25"},
      {"Účet 321000", "FP001 | 03.01.2025 | Přijatá faktura Čedok | 999,99", "Celkem Účet 321000 | 999,99",
       "Celkem | 101 984,54"},
  };
  for (std::size_t k = 0; k < pages.size(); ++k) {
    std::vector<std::string> expected = {"Zlatá Koruna s.r.o. | Datum tisku: 03.02.2025", "Účetní deník – přehled",
                                         "Období: 01.01.2025 – 31.01.2025", "Doklad | Datum | Text | Částka"};
    expected.insert(expected.end(), bodies[k].begin(), bodies[k].end());
    expected.push_back("Strana " + std::to_string(k + 1) + " z 3");
    EXPECT_EQ(pages[k], expected) << "page " << k + 1;
  }

  // Every font of the file is embedded, and they are DejaVu Sans.
  const std::string fonts = poppler("pdffonts", {pdf.string()});
  std::istringstream in(fonts);
  std::string line;
  std::vector<std::string> names;
  bool table = false;
  while (std::getline(in, line)) {
    if (line.rfind("---", 0) == 0) {
      table = true;
      continue;
    }
    if (!table || text::trim(line).empty()) continue;
    std::istringstream cols(line);
    std::vector<std::string> c{std::istream_iterator<std::string>(cols), std::istream_iterator<std::string>()};
    ASSERT_GE(c.size(), 6u) << line;
    names.push_back(c[0]);
    EXPECT_EQ(c[c.size() - 5], "yes") << "not embedded: " << line;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DejaVuSans", "DejaVuSans-Bold"})) << fonts;
}

// A thousand rows: as many pages as the rows fill, each but the last with
// the first page's number of rows, the rows in order, the total on the last.
TEST_F(ReportRender, ThousandRowsGiveTheirPageCount) {
  db::Table& t = s.data().cursor("dlouha", {{"cislo", db::FieldType::Numeric, 6},
                                            {"castka", db::FieldType::Numeric, 12, 2}});
  for (int i = 1000; i >= 1; --i) {
    t.appendBlank();
    t.set("cislo", i);
    t.set("castka", Decimal::fromUnits(i, 2));
  }
  ASSERT_TRUE(t.commit());
  t.addTag(db::TagDef::onField(t.structure(), "cislo", "cislo"));
  t.setOrder("cislo");
  ReportDefinition d;
  d.title = "Dlouhý seznam";
  d.columns = {Column::ofField("cislo", "Číslo", Width::mm(30)).withoutThousands(),
               Column::ofField("castka", "Částka", Width::mm(40))};
  d.summary.sums = {"castka"};
  const Layout l = layoutReport(d, t, s, {.measure = ui::reportTextMeasure()});
  const auto pdf = dir / "dlouha.pdf";
  ASSERT_TRUE(ui::writePdf(l, pdf));

  const auto pages = pdfPages(pdf);
  const int count = pdfPageCount(pdf);
  ASSERT_EQ(static_cast<std::size_t>(count), pages.size());
  std::vector<std::size_t> rowsPerPage;
  int next = 1;
  static const std::regex row(R"((\d+) \| (\d+),(\d\d))");
  for (const auto& page : pages) {
    std::size_t rows = 0;
    for (const std::string& line : page) {
      std::smatch m;
      if (!std::regex_match(line, m, row)) continue;
      EXPECT_EQ(std::stoi(m[1]), next);
      EXPECT_EQ(std::stoi(m[2]) * 100 + std::stoi(m[3]), next);
      ++next;
      ++rows;
    }
    rowsPerPage.push_back(rows);
  }
  EXPECT_EQ(next, 1001);
  const std::size_t perPage = rowsPerPage[0];
  ASSERT_GT(perPage, 40u);
  const std::size_t dataPages = (1000 + perPage - 1) / perPage;
  EXPECT_TRUE(count == static_cast<int>(dataPages) || (count == static_cast<int>(dataPages) + 1 && rowsPerPage.back() == 0))
      << count << " pages for " << perPage << " rows a page";
  for (std::size_t k = 0; k + 1 < dataPages; ++k) EXPECT_EQ(rowsPerPage[k], perPage) << "page " << k + 1;
  EXPECT_EQ(pages.back().back(), "Strana " + std::to_string(count) + " z " + std::to_string(count));
  EXPECT_TRUE(contains(pages.back(), "Celkem | 5 005,00")) << pages.back().size();
  EXPECT_EQ(count, static_cast<int>(l.pages.size()));
}

// A page range and copies on a printer (here Qt's PDF printer, which makes
// no copies itself): the chosen pages, copy after copy, keeping the report's
// page numbers; a range outside the report prints nothing and says why.
TEST_F(ReportRender, PrinterRangeAndCopies) {
  db::Table& t = journalTable();
  const Layout l = layoutReport(journal(), t, s, {.measure = ui::reportTextMeasure()});
  ASSERT_EQ(l.pages.size(), 3u);
  const auto pdf = dir / "tiskarna.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  ASSERT_FALSE(printer.supportsMultipleCopies());
  ui::RenderResult r = ui::printLayout(l, printer, {2, 999}, 2);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.pages, 4);
  EXPECT_EQ(pdfPageCount(pdf), 4);
  const auto pages = pdfPages(pdf);
  ASSERT_EQ(pages.size(), 4u);
  const char* numbers[] = {"Strana 2 z 3", "Strana 3 z 3", "Strana 2 z 3", "Strana 3 z 3"};
  const char* accounts[] = {"Účet 311000", "Účet 321000", "Účet 311000", "Účet 321000"};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(pages[k].back(), numbers[k]);
    EXPECT_TRUE(contains(pages[k], accounts[k])) << k;
  }

  const auto none = dir / "nic.pdf";
  ui::RenderResult empty = ui::writePdf(l, none, {4, 999});
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.error, "Zvolený rozsah stran 4–999 neobsahuje žádnou stranu tisku (počet stran tisku: 3)");
  EXPECT_FALSE(std::filesystem::exists(none));
}

// The PDF folder may be shared: a link planted at a name the file might be
// written under first, or at its own name, is never written through.
TEST_F(ReportRender, PdfWrittenAsideLeavesPlantedLinksAlone) {
  db::Table& t = journalTable();
  const Layout l = layoutReport(journal(), t, s, {.measure = ui::reportTextMeasure()});
  const auto pdf = dir / "Tisk.pdf";
  test::TempDir outside;
  const test::PlantedLinks links(dir.path(), outside.path(), test::PlantedLinks::guessedNames(pdf));
  // And one at the file's own name: the PDF takes its place.
  const auto victim = outside / "cizi.pdf";
  { std::ofstream(victim) << "cizi"; }
  std::filesystem::create_symlink(victim, pdf);
  ui::RenderResult r = ui::writePdf(l, pdf);
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(pdf)));
  EXPECT_EQ(pdfPageCount(pdf), 3);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "cizi");
  links.expectUntouched();
}

// The preview window shows the pages of the range.
TEST_F(ReportRender, PreviewShowsThePages) {
  db::Table& t = journalTable();
  const Layout l = layoutReport(journal(), t, s, {.measure = ui::reportTextMeasure()});
  for (auto [range, expected] : {std::pair{ui::PageRange{}, 3}, std::pair{ui::PageRange{1, 2}, 2}}) {
    std::unique_ptr<QPrintPreviewDialog> d = ui::makePreview(l, nullptr, range);
    EXPECT_EQ(d->windowTitle().toStdString(), ui::kPreviewTitle);
    auto* widget = d->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    d->show();
    widget->updatePreview();
    EXPECT_EQ(widget->pageCount(), expected);
    d->close();
  }
}

}  // namespace

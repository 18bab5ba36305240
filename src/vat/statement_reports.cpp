/*
 * Defines the printed reports of the control statement sections and the two pages of the EC sales
 * list, and registers them by name. Section reports are derived from the table layouts in the data
 * catalogue, one column for each field. The sales list pages are drawn cell by cell from a shared
 * array, through functions that fetch their value only when the page is printed. Registration can
 * therefore happen before there is data.
 */
#include "vat/statement_reports.h"

#include "data/catalogue.h"
#include "runtime/report_form.h"
#include "runtime/text.h"

namespace obr::vat {

using report::Column;
using report::Width;

// Replaces the first two characters and keeps the case of the rest: "KHA1" gives "KH16A1". The
// name must have at least two characters, or substr() throws.
std::string sectionReport(const std::string& table) { return "KH16" + table.substr(2); }

namespace {

struct SectionTitle {
  const char* table;
  const char* title;
};
// Each entry becomes one report, and its table must be in the catalogue, since sectionList() uses
// the layout found there directly.
constexpr SectionTitle kSectionTitles[] = {
    {"KHA1", "Kontrolní hlášení A.1 - uskutečněná plnění v režimu přenesení daňové povinnosti"},
    {"KHA2", "Kontrolní hlášení A.2 - přijatá plnění, u kterých daň přiznává příjemce"},
    {"KHA4", "Kontrolní hlášení A.4 - uskutečněná plnění nad 10.000,- Kč"},
    {"KHA5", "Kontrolní hlášení A.5 - ostatní uskutečněná plnění"},
    {"KHB1", "Kontrolní hlášení B.1 - přijatá plnění v režimu přenesení daňové povinnosti"},
    {"KHB2", "Kontrolní hlášení B.2 - přijatá plnění nad 10.000,- Kč"},
    {"KHB3", "Kontrolní hlášení B.3 - ostatní přijatá plnění"},
};

// Every column of the section table, its amounts totalled.
report::ReportDefinition sectionList(const SectionTitle& s) {
  report::ReportDefinition d;
  d.title = s.title;
  d.orientation = report::Orientation::Landscape;
  d.fontPt = 7.5;
  d.header = {{"Období", report::period("datod", "datdo")}};
  const data::TableSpec* layout = data::Catalogue::instance().find(s.table);
  // Widths are held between 6 and 16 characters plus one for spacing: a field of 4 gets 7, one of
  // 60 gets 17. Dates take 10 whatever their stored width.
  for (const db::FieldDef& f : layout->fields) {
    // A document number of the received book is 60 characters: 16 of them print.
    const double chars = f.type == db::FieldType::Date ? 10 : std::min(std::max(f.width, 6), 16) + 1.0;
    Column c = Column::ofField(f.name, f.name, Width::chars(chars));
    d.columns.push_back(c);
    // Two decimals are taken as the mark of an amount; numeric fields with any other number of
    // decimals are printed but not totalled.
    if (f.type == db::FieldType::Numeric && f.decimals == 2) d.summary.sums.push_back(f.name);
  }
  return d;
}

using report::at;
using report::field;
using report::fixed;
using report::FormContext;
using report::FormValue;
using report::shared;
using report::tableField;

// A cell of a slot of the EC sales list's print array.
FormValue slot(int row, int column) {
  // The array is looked up each time a cell is evaluated, so it may be filled or replaced after
  // registration. Without it the cell is an empty value and the page still prints.
  return [row, column](const FormContext& c) {
    const ValueArray* a = c.session.values().findArray("Qshpole");
    return a ? a->at(static_cast<std::size_t>(row), static_cast<std::size_t>(column)) : db::Value();
  };
}

// One page of the list: the filer, the period, the name, twenty slots from
// `first` and the page's total.
report::FormDefinition salesListPage(const std::string& title, int first) {
  report::FormDefinition f;
  f.title = title;
  f.documentPerRow = true;
  f.pageHeader.height = 22;
  f.pageHeader.text(at(12, 0, 150, 7), title).size(12).bolded();
  f.pageHeader.add(at(12, 8, 186, 5), report::joined({fixed("DIČ"), tableField("dph", "dic"), fixed(" "),
                                                      tableField("dph", "obchjmeno")}));
  f.pageHeader.add(at(12, 14, 186, 5), report::joined({fixed("Období"), shared("pobod"), fixed("rok"),
                                                       tableField("dph", "rok"), fixed("–"), shared("pucel")}));
  // The slots come from an array and not from table rows, so headings, lines and total are all
  // closing sections, printed in the order they are added here.
  report::Section head;
  head.height = 7;
  const std::pair<double, const char*> headings[] = {{12, "Č.řádku"}, {32, "Kód země"}, {52, "DIČ pořizovatele"},
                                                     {100, "Kód plnění"}, {122, "Počet plnění"},
                                                     {148, "Celková hodnota plnění v Kč"}};
  // The last heading is 50 wide to match its amount cells; the others get 20.
  for (const auto& [x, h] : headings) head.text(at(x, 0, x == 148 ? 50 : 20, 6), h).size(7).bolded();
  f.closing.push_back(std::move(head));
  // Slots count from 1: the first page takes 1 to 20 and the second, starting at 21, takes 21 to
  // 40.
  for (int r = first; r < first + 20; ++r) {
    report::Section line;
    line.height = 6;
    line.add(at(12, 0, 18, 5), slot(r, 1)).places(0);
    line.add(at(32, 0, 18, 5), slot(r, 2));
    line.add(at(52, 0, 46, 5), slot(r, 3));
    line.add(at(100, 0, 20, 5), slot(r, 4));
    line.add(at(122, 0, 24, 5), slot(r, 5)).places(0).aligned(report::Align::Right);
    line.add(at(148, 0, 50, 5), slot(r, 6)).places(0).aligned(report::Align::Right);
    f.closing.push_back(std::move(line));
  }
  report::Section total;
  total.height = 7;
  total.text(at(100, 1, 46, 5), "Celkem").bolded();
  // The total is not added up here. Both pages read the same `Qcelkem`, so it must hold the right
  // amount at the time each page is printed.
  total.add(at(148, 1, 50, 5), shared("Qcelkem")).places(0).aligned(report::Align::Right).bolded();
  f.closing.push_back(std::move(total));
  return f;
}

}  // namespace

// Needed before any of these reports is asked for by name. The second page starts at 21 because
// salesListPage() always lays out twenty slots; a change there must be carried over here.
void addStatementReports(report::ReportRegistry& registry) {
  for (const SectionTitle& s : kSectionTitles) registry.add(sectionReport(s.table), sectionList(s));
  registry.add(kSalesListPage1, salesListPage("Souhrnné hlášení - ODDÍL B - strana 1", 1));
  registry.add(kSalesListPage2, salesListPage("Souhrnné hlášení - ODDÍL B - pokračovací strana", 21));
}

}  // namespace obr::vat

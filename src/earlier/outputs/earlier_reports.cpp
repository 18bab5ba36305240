/*
 * Defines the two printed forms of the profit and loss statement: balances by centre and account,
 * and the journal lines behind them. Both share the heading and the three closing lines, whose
 * contents are shared values named here, so the caller has to set those before printing. Columns
 * are tied to fields of the printed table by name.
 */
#include "earlier/outputs/earlier_reports.h"

namespace obr::earlier::outputs {

using report::Column;
using report::Width;

namespace {

std::vector<report::Line> headings() {
  return {{"", report::sharedText("qnadp")},
          {"", report::sharedText("qstredinaz")},
          {"", report::sharedText("hlavicka")},
          {"", report::sharedText("qanalucnaz")}};
}

// Only the captions of the first two lines vary. The total is a shared value of its own,
// `ccelkem`, and is not added up here.
report::Summary result(const char* costs, const char* revenues) {
  report::Summary s;
  s.lines = {{costs, report::sharedNumber("qnakl")},
             {revenues, report::sharedNumber("qvyko")},
             {"Celkem", report::sharedNumber("ccelkem")}};
  return s;
}

report::ReportDefinition profitLoss() {
  report::ReportDefinition d;
  d.title = "Výsledovka";
  d.header = headings();
  // The widths come to 9 + 10 + 30 + 17 = 66 characters.
  d.columns = {Column::ofField("stre1", "Středisko", Width::chars(9)),
               Column::ofField("uctn", "Účet", Width::chars(10)),
               Column::ofField("nazn", "Název účtu", Width::chars(30)),
               Column::ofField("nakl", "Konečný zůstatek", Width::chars(17))};
  d.summary = result("Celkem  náklady:", "Celkem  výnosy:");
  return d;
}

report::ReportDefinition journalLines() {
  report::ReportDefinition d;
  d.title = "Výsledovka";
  // The nine columns below add up to 108 characters against 66 in the other report, hence the
  // wider page.
  d.orientation = report::Orientation::Landscape;
  d.header = headings();
  d.columns = {Column::ofField("datum", "Datum", Width::chars(10)),
               Column::ofField("druhdok", "Druh dokl.", Width::chars(5)),
               Column::ofField("cisdokl", "Číslo dokl.", Width::chars(10)),
               Column::ofField("popis", "Popis", Width::chars(30)),
               Column::ofField("mdn", "Md", Width::chars(14)),
               Column::ofField("daln", "Dal", Width::chars(14)),
               Column::ofField("ucet", "Účet", Width::chars(10)),
               Column::ofField("stredisko", "Středisko", Width::chars(5)),
               Column::ofField("datspl", "Datum splat.", Width::chars(10))};
  d.summary = result("Celkem  tř. 5:", "Celkem  tř. 6:");
  return d;
}

}  // namespace

// Has to run before either report is asked for by its name.
void addEarlierOutputReports(report::ReportRegistry& registry) {
  registry.add(kProfitLossReport, profitLoss());
  registry.add(kJournalLinesReport, journalLines());
}

}  // namespace obr::earlier::outputs

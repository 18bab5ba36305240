#include "outputs/output_reports.h"

namespace obr::outputs {

using report::Column;
using report::Width;

namespace {

// What both profit and loss prints show under their lists: the totals and
// the profit or loss.
report::Summary resultSummary() {
  report::Summary s;
  s.label = "Celkem";
  s.sums = {"nakl", "vyko"};
  s.lines = {{"", report::sharedText("qnadpzis")}, {"Částka", report::sharedNumber("ccelkem")}};
  return s;
}

report::ReportDefinition profitLoss() {
  report::ReportDefinition d;
  d.title = "Výsledovka";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"", report::sharedText("hlavicka")},
              {"", report::sharedText("qnadp")},
              {"", report::sharedText("qstredinaz")},
              {"", report::sharedText("qanalucnaz")}};
  d.columns = {Column::ofField("uctn", "Účet", Width::chars(10)),
               Column::ofField("nazn", "Náklady", Width::chars(30)),
               Column::ofField("nakl", "Konečný zůstatek", Width::chars(17)),
               Column::ofField("uctv", "Účet", Width::chars(10)),
               Column::ofField("nazv", "Výnosy", Width::chars(30)),
               Column::ofField("vyko", "Konečný zůstatek", Width::chars(17))};
  d.summary = resultSummary();
  return d;
}

report::ReportDefinition consolidation() {
  report::ReportDefinition d;
  d.title = "Výsledovka";
  d.header = {{"", report::sharedText("hlavicka")}, {"", report::sharedText("qnadp")}};
  d.columns = {Column::ofField("uctns", "Účet Velmont", Width::chars(12)),
               Column::ofField("nakl", "Náklady", Width::chars(17)),
               Column::ofField("uctvs", "Účet Velmont", Width::chars(12)),
               Column::ofField("vyko", "Výnosy", Width::chars(17))};
  d.summary = resultSummary();
  return d;
}

}  // namespace

void addOutputReports(report::ReportRegistry& registry) {
  registry.add(kProfitLossReport, profitLoss());
  registry.add(kProfitLossConsolidationReport, consolidation());
}

}  // namespace obr::outputs

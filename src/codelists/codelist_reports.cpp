#include "codelists/codelist_reports.h"

#include "codelists/chart_rules.h"

namespace obr::codelists {

using report::Column;
using report::Width;

namespace {

report::ReportDefinition chartListing() {
  report::ReportDefinition d;
  d.title = "Účtový rozvrh";
  d.columns = {Column::ofField("ucet", "Účet", Width::chars(10)),
               Column::ofField("nazev", "Název", Width::chars(32)),
               Column::ofField("druh", "Druh", Width::chars(4)),
               Column::computed("danovy", "Daňový", Width::chars(8),
                                [](const db::Row& r, Session&) { return db::Value(taxMark(r.get("vyslrozv").text())); }),
               Column::ofField("stranazu", "Zůstatek\nna", Width::chars(8)),
               Column::ofField("stredisko", "Středisko", Width::chars(9)),
               Column::ofField("zustatek", "Poč.zůstatek", Width::chars(16))};
  return d;
}

}  // namespace

void addCodelistReports(report::ReportRegistry& registry) { registry.add(kChartReport, chartListing()); }

}  // namespace obr::codelists

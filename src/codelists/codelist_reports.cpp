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

report::ReportDefinition priceListing() {
  report::ReportDefinition d;
  d.title = "Ceník";
  d.orientation = report::Orientation::Landscape;
  d.columns = {Column::ofField("cislo", "Číslo", Width::chars(15)),
               Column::ofField("nazev", "Název", Width::chars(40)),
               Column::ofField("material", "Materiál", Width::chars(15)),
               Column::ofField("mj", "Mj", Width::chars(4)),
               Column::ofField("cenamjc", "Cena bez daně", Width::chars(14)),
               Column::ofField("sazba", "Sazba", Width::chars(6)).places(0),
               Column::ofField("cenamjp", "Cena s daní", Width::chars(14)),
               Column::ofField("projekt", "Projekt", Width::chars(16))};
  return d;
}

report::ReportDefinition transferListing() {
  report::ReportDefinition d;
  d.title = "Tabulka pro převod faktur do účetnictví";
  d.orientation = report::Orientation::Landscape;
  d.columns = {Column::ofField("druh12", "Druh12", Width::chars(7)),
               Column::ofField("druh34", "Druh34", Width::chars(7)),
               Column::ofField("md", "Md", Width::chars(10)),
               Column::ofField("dal", "Dal", Width::chars(10)),
               Column::ofField("blok", "Blok", Width::chars(5)),
               Column::ofField("stredisko", "Středisko", Width::chars(9)),
               Column::ofField("popis", "Popis", Width::chars(30)),
               Column::ofField("terminal", "Terminál", Width::chars(10)),
               Column::ofField("pc700", "Zaokrouhl.", Width::chars(10)),
               Column::ofField("pc111", "Splátky", Width::chars(10)),
               Column::ofField("hotove", "Hotově", Width::chars(10))};
  return d;
}

}  // namespace

void addCodelistReports(report::ReportRegistry& registry) {
  registry.add(kChartReport, chartListing());
  registry.add(kPriceListReport, priceListing());
  registry.add(kTransferTableReport, transferListing());
}

}  // namespace obr::codelists

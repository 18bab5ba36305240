/*
 * Describes the printed list as data and registers it under the name that the statement form puts
 * into `qnazreport` before printing. Nothing here chooses rows.
 */
#include "earlier/vat/statement_report.h"

namespace obr::earlier::vat {

namespace {

using report::Column;
using report::Width;

report::ReportDefinition statementList() {
  report::ReportDefinition d;
  d.title = "Výpis z evidence pro daňové účely - přenesení daňové povinnosti";
  d.header = {{"Období", report::period("datod", "datdo")}};
  // The same seven fields in the same order as the grid of the statement form; the two tables must
  // be changed together to stay alike.
  const std::pair<const char*, const char*> columns[] = {
      {"Č.řádku", "radek"},     {"DUZP", "d_uskut_pl"}, {"DIČ", "dic_dod"},       {"Kód plnění", "kod_predpl"},
      {"Rozsah plnění", "roz_pl"}, {"MJ", "roz_pl_j"},  {"Základ daně", "zakl_dane"}};
  for (const auto& [caption, field] : columns) d.columns.push_back(Column::ofField(field, caption, Width::chars(12)));
  return d;
}

}  // namespace

void addEarlierVatReports(report::ReportRegistry& registry) { registry.add(kStatementReport, statementList()); }

}  // namespace obr::earlier::vat

/*
 * Sets up the printed list of account pairs, with four columns taken from the fields druhdok,
 * cisdok, md and dal, and registers it under the name kPairListReport.
 */
#include "exchange/pohoda_reports.h"

namespace obr::exchange {

void addPohodaReports(report::ReportRegistry& registry) {
  using report::Column;
  using report::Width;
  report::ReportDefinition d;
  d.title = "Předkontace pro POHODU";
  d.columns = {Column::ofField("druhdok", "Druh", Width::chars(5)),
               Column::ofField("cisdok", "Číslo", Width::chars(6)),
               Column::ofField("md", "Má dáti", Width::chars(8)),
               Column::ofField("dal", "Dal", Width::chars(8))};
  registry.add(kPairListReport, std::move(d));
}

}  // namespace obr::exchange

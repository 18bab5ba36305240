/*
 * Builds the definitions of two landscape lists and puts them into the report registry under their
 * names. Each definition is plain data made once at registration. What depends on the run is left
 * to callbacks: the titles are read from the session's shared value `hdh`, and the total of a
 * check list row is worked out by rowTotal from the row it is given.
 */
#include "exchange/exchange_reports.h"

#include "exchange/issued_import.h"

namespace obr::exchange {

namespace {

using report::Column;
using report::Width;

// Bases and VAT of all bands of a row.
db::Value rowTotal(const db::Row& r, Session&) {
  // A row with 1000 in `castka23` and 210 in `dandph23` totals 1210. A band whose column the table
  // lacks adds nothing, so a structure without `castkan` and `dandphn` can still be printed.
  Decimal total;
  for (const char* f : {"castka", "castka5", "castka23", "castkan", "dandph5", "dandph23", "dandphn"})
    if (r.structure().indexOf(f) >= 0) total += r.number(r.structure().require(f));
  return db::Value(total);
}

report::ReportDefinition importList() {
  report::ReportDefinition d;
  d.titleFrom = report::sharedText("hdh");
  d.title = kImportHeading;
  d.orientation = report::Orientation::Landscape;
  d.fontPt = 8;
  // The numbers and texts come straight from the fields; blankZero leaves the unused VAT bands of
  // a row empty instead of filling the list with zeros.
  d.columns = {Column::ofField("vars", "Var.symbol", Width::chars(10)),
               Column::ofField("porci", "Číslo", Width::chars(8)).withoutThousands(),
               Column::ofField("druhvyd", "Druh", Width::chars(4)),
               Column::ofField("datum", "Datum DPH", Width::chars(10)),
               Column::ofField("predmet", "Předmět", Width::chars(24)),
               Column::ofField("md", "Md", Width::chars(10)),
               Column::ofField("dal", "Dal", Width::chars(10)),
               Column::ofField("castka", "Částka", Width::chars(12)).blankZero(),
               Column::ofField("castka5", "Částka snížená", Width::chars(12)).blankZero(),
               Column::ofField("castka23", "Částka základní", Width::chars(12)).blankZero(),
               Column::ofField("dandph5", "Sazba snížená", Width::chars(11)).blankZero(),
               Column::ofField("dandph23", "Sazba základní", Width::chars(11)).blankZero(),
               Column::ofField("stredisko", "Stř.", Width::chars(5)),
               Column::ofField("mena", "Měna", Width::chars(5))};
  return d;
}

report::ReportDefinition checkList() {
  report::ReportDefinition d;
  d.title = "Rozdíly převodních faktur proti knize vydaných faktur";
  // The received import prints its selected rows under its heading `hdh`.
  d.titleFrom = [](Session& s) {
    // Read when the callback runs, not at registration, so a heading set just before printing is
    // the one used; an empty `hdh` falls back to the comparison's own title.
    const std::string heading = s.values().text("hdh");
    return heading.empty() ? std::string("Rozdíly převodních faktur proti knize vydaných faktur") : heading;
  };
  d.orientation = report::Orientation::Landscape;
  d.columns = {Column::ofField("blok", "Blok", Width::chars(4)),
               Column::ofField("vars", "Var.symbol", Width::chars(10)),
               Column::ofField("porci", "Číslo", Width::chars(8)).withoutThousands(),
               Column::ofField("datum", "Datum DPH", Width::chars(10)),
               Column::ofField("predmet", "Předmět", Width::chars(30)),
               Column::ofField("dodal", "Dodal", Width::chars(6)).withoutThousands(),
               Column::computed("celkem", "Celkem", Width::chars(13), rowTotal)};
  // The name must match the computed column above, since the sum is asked for by column name.
  d.summary.sums = {"celkem"};
  return d;
}

}  // namespace

void addExchangeReports(report::ReportRegistry& registry) {
  registry.add(kImportListReport, importList());
  registry.add(kCheckListReport, checkList());
}

}  // namespace obr::exchange

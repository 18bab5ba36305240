/*
 * Defines the printed layouts of the check screens and registers them under their report keys.
 * Each builder returns a landscape definition whose columns name table fields, with a heading and
 * a width in characters, and whose summary names the fields to total. Field names are plain
 * strings, so a renamed table field has to be changed here too, in the column and in the sums.
 */
#include "checks/check_reports.h"

namespace obr::checks {

using report::Column;
using report::Width;

namespace {

report::ReportDefinition findings() {
  report::ReportDefinition d;
  d.title = "Kontrola dat";
  d.orientation = report::Orientation::Landscape;
  // The account and the period come from shared values and not from the rows, so they must be set
  // for the run being printed.
  d.header = {{"Účet", report::sharedText("Qucet")}, {"Období", report::period("datod", "datdo")}};
  // The widths add up to 131 characters, the widest of these layouts; a wider column takes its
  // room from the same landscape line.
  d.columns = {Column::ofField("popis1", "Popis chyby", Width::chars(30)),
               Column::ofField("dnpopis", "Popis", Width::chars(18)),
               Column::ofField("dndatum", "Datum", Width::chars(10)),
               Column::ofField("dncastka", "Částka", Width::chars(13)),
               Column::ofField("docastka", "Docastka", Width::chars(13)),
               Column::ofField("dndruhdok", "Druh", Width::chars(5)),
               Column::ofField("dncisdokl", "Číslo dokladu", Width::chars(10)),
               Column::ofField("dnvazkli", "Vazkli", Width::chars(12)),
               Column::ofField("dnmd", "MD", Width::chars(8)),
               Column::ofField("dndal", "DAL", Width::chars(8)),
               Column::ofField("dnblok", "Blok", Width::chars(4))};
  d.summary.label = "Celkem";
  // Both amounts are totalled over all rows, so an invoice listed again in a difference row counts
  // again in the total.
  d.summary.sums = {"dncastka", "docastka"};
  return d;
}

report::ReportDefinition payables() {
  report::ReportDefinition d;
  d.title = "Kontrola 321 podle přijatých faktur";
  d.orientation = report::Orientation::Landscape;
  // The document number porci is an identifier, so it prints without thousands separators; the
  // widths add up to 127 characters.
  d.columns = {Column::ofField("blok", "Blok", Width::chars(4)),
               Column::ofField("porci", "Porci", Width::chars(7)).withoutThousands(),
               Column::ofField("predmet", "Předmět", Width::chars(18)),
               Column::ofField("cast23jcd", "321 MD", Width::chars(12)),
               Column::ofField("cast5jcd", "321 DAL", Width::chars(12)),
               Column::ofField("castka", "Castka", Width::chars(11)),
               Column::ofField("castka23", "Castka23", Width::chars(11)),
               Column::ofField("castka5", "Castka5", Width::chars(11)),
               Column::ofField("dandph5", "Dandph5", Width::chars(10)),
               Column::ofField("dandph23", "Dandph23", Width::chars(10)),
               Column::ofField("jizuhr", "Jizuhr", Width::chars(11)),
               Column::ofField("datzapl", "Datzapl", Width::chars(10))};
  d.summary.label = "Celkem";
  // Only the two account 321 columns are totalled; the invoice amounts beside them print without a
  // sum.
  d.summary.sums = {"cast23jcd", "cast5jcd"};
  return d;
}

// The days as the grid shows them: each side's journal and invoice totals
// with their differences, and the running account balance.
report::ReportDefinition days(bool receivables) {
  report::ReportDefinition d;
  d.title = receivables ? "Kontrola 311 po dnech" : "Kontrola 321 po dnech";
  d.orientation = report::Orientation::Landscape;
  // The sides swap meaning with the ledger: receivables are recorded on the debit and paid on the
  // credit, payables the reverse. The fields stay the same and only the headings change, so md
  // reads "Md zápis" or "Md Platba". Ten columns take 10 + 9 × 13 = 127 characters.
  d.columns = {Column::ofField("datum", "Datum", Width::chars(10)),
               Column::ofField("md", receivables ? "Md zápis" : "Md Platba", Width::chars(13)),
               Column::ofField("vyszap", receivables ? "Fa zápis" : "Fa platba", Width::chars(13)),
               Column::ofField("rozdm", "Rozdíl", Width::chars(13)),
               Column::ofField("rozdmdc", "Rozdíl celkem", Width::chars(13)),
               Column::ofField("dal", receivables ? "Dal platba" : "Dal Zápis", Width::chars(13)),
               Column::ofField("zappri", receivables ? "Fa platba" : "Fa Zápis", Width::chars(13)),
               Column::ofField("rozdd", "Rozdíl", Width::chars(13)),
               Column::ofField("rozddc", "Rozdíl celkem", Width::chars(13)),
               Column::ofField("usaldo", "Usaldo", Width::chars(13))};
  d.summary.label = "Celkem";
  // The cumulative columns rozdmdc, rozddc and usaldo are left out, because adding up running
  // figures would count earlier days repeatedly.
  d.summary.sums = {"md", "vyszap", "rozdm", "dal", "zappri", "rozdd"};
  return d;
}

}  // namespace

// The days layout is registered twice, once per ledger, as its title and headings are fixed when
// the definition is built.
void addCheckReports(report::ReportRegistry& registry) {
  registry.add(kFindingsReport, findings());
  registry.add(kPayablesReport, payables());
  registry.add(kReceivableDaysReport, days(true));
  registry.add(kPayableDaysReport, days(false));
}

}  // namespace obr::checks

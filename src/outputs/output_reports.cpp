/*
 * Builds the definitions of the printed accounting reports and enters them in a report registry.
 * Each builder fills a fresh definition with a title, columns and, where the report has them, a
 * header, groups or a summary. Table fields and shared values are given by name; no session
 * reaches the builders, so the values are named here and not read. The two-sided reports take both
 * sides from one table row, the left amount in `nakl` and the right one in `vyko`, so these names
 * have to agree with what the computations write. addOutputReports is the way in and calls the
 * builders.
 */
#include "outputs/output_reports.h"

#include "outputs/chart_listing.h"
#include "runtime/text.h"

namespace obr::outputs {

using report::Column;
using report::Width;

namespace {

// The balance of one side of a two-sided list: nothing on a row where the
// side holds no entry (its list is shorter than the other's), as the screen
// and the spreadsheet show it; an entry of balance 0 prints its 0,00. The
// balance sheet's detail prints through the same template: its entries have
// a date and a text but no account.
Column sideAmount(const char* amount, const char* account, const char* name, const char* date) {
  // The lambda copies the pointers and not the text behind them, so the names have to outlive the
  // report definition; the string literals passed below do.
  return Column::computed(amount, "Konečný zůstatek", Width::chars(17), [=](const db::Row& r, Session&) {
    const db::Structure& st = r.structure();
    const auto blank = [&](const char* f) {
      const int i = st.indexOf(f);
      // A field the table lacks counts as blank, so a table without dates is judged by its account
      // and name alone.
      if (i < 0) return true;
      // The date is tested as a date, the account and the name as trimmed text. The names are
      // compared by content, through the string_view, not by pointer.
      return std::string_view(date) == f ? r.date(i).isEmpty() : text::trim(r.text(i)).empty();
    };
    // All three have to be blank before the balance is left out. With three entries on the left
    // and two on the right, the third row has neither `uctv` nor `nazv` and prints no `vyko`. An
    // entry with nothing but a date keeps its amount.
    if (blank(account) && blank(name) && blank(date)) return db::Value(std::string());
    return db::Value(r.number(st.require(amount)));
  });
}

// Shared by the profit and loss and its consolidation. The closing text and amount come from
// `qnadpzis` and `ccelkem`, which writeProfitLossTable sets. That amount has no sign, so the text
// line, which says profit or loss, has to stay with it.
report::Summary resultSummary() {
  report::Summary s;
  s.label = "Celkem";
  s.sums = {"nakl", "vyko"};
  s.lines = {{"", report::sharedText("qnadpzis")}, {"Částka", report::sharedNumber("ccelkem")}};
  return s;
}

// Prints the table laid out by writeSidesTable. A cost and a revenue share a line by their
// position in the two lists and are not otherwise related.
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
               sideAmount("nakl", "uctn", "nazn", "datn"),
               Column::ofField("uctv", "Účet", Width::chars(10)),
               Column::ofField("nazv", "Výnosy", Width::chars(30)),
               sideAmount("vyko", "uctv", "nazv", "datv")};
  d.summary = resultSummary();
  return d;
}

report::ReportDefinition consolidation() {
  report::ReportDefinition d;
  d.title = "Výsledovka";
  d.header = {{"", report::sharedText("hlavicka")}, {"", report::sharedText("qnadp")}};
  // The amounts are plain fields here, because a row with an empty code can hold a real sum:
  // accounts without a group code are added up under the empty one. A blank test like the one in
  // sideAmount would hide that sum.
  d.columns = {Column::ofField("uctns", "Účet Velmont", Width::chars(12)),
               Column::ofField("nakl", "Náklady", Width::chars(17)),
               Column::ofField("uctvs", "Účet Velmont", Width::chars(12)),
               Column::ofField("vyko", "Výnosy", Width::chars(17))};
  // The consolidation does not rewrite `qnadpzis`, so the closing text is still the one the profit
  // and loss set before it.
  d.summary = resultSummary();
  return d;
}

// A date of the detail tables, nothing for the balance sheet's own table.
Column optionalDate(const char* field) {
  // The field is looked up in each row's own structure, since the definition is built before it is
  // known which table it will print. A missing field gives an empty text, so the column keeps its
  // place and width.
  return Column::computed(field, "Datum", Width::chars(10), [field](const db::Row& r, Session&) {
    const int f = r.structure().indexOf(field);
    return f < 0 ? db::Value(std::string()) : db::Value(r.date(f));
  });
}

report::ReportDefinition balance() {
  report::ReportDefinition d;
  d.title = "Rozvaha";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"", report::sharedText("qnadp")}, {"", report::sharedText("qstredinaz")}};
  // Assets stand in `nakl` and liabilities in `vyko`, the names the profit and loss uses for costs
  // and revenues. Renaming them in the work table would break both reports.
  d.columns = {optionalDate("datn"),
               Column::ofField("uctn", "Účet", Width::chars(10)),
               Column::ofField("nazn", "Aktiva", Width::chars(30)),
               sideAmount("nakl", "uctn", "nazn", "datn"),
               optionalDate("datv"),
               Column::ofField("uctv", "Účet", Width::chars(10)),
               Column::ofField("nazv", "Pasiva", Width::chars(30)),
               sideAmount("vyko", "uctv", "nazv", "datv")};
  // The two totals are printed without a closing line, so the report itself does not state their
  // difference.
  d.summary.label = "Celkem";
  d.summary.sums = {"nakl", "vyko"};
  return d;
}

report::ReportDefinition balanceConsolidation() {
  report::ReportDefinition d;
  d.title = "Rozvaha";
  d.header = {{"", report::sharedText("qnadp")}};
  // The same four fields as in the profit and loss consolidation under other headings, with plain
  // amounts for the same reason.
  d.columns = {Column::ofField("uctns", "Účet Velmont", Width::chars(12)),
               Column::ofField("nakl", "Aktiva", Width::chars(17)),
               Column::ofField("uctvs", "Účet Velmont", Width::chars(12)),
               Column::ofField("vyko", "Pasiva", Width::chars(17))};
  d.summary.label = "Celkem";
  d.summary.sums = {"nakl", "vyko"};
  return d;
}

report::ReportDefinition profitLossDetail() {
  report::ReportDefinition d;
  d.title = "Výsledovka - detail";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"", report::sharedText("hlavicka1")},
              {"", report::sharedText("qnadp")},
              {"Nákladový účet", report::sharedText("detucet1")},
              {"Výnosový účet", report::sharedText("detucet2")}};
  // The rows have no account column, because the header names the cost account and the revenue
  // account whose entries are listed.
  d.columns = {Column::ofField("datn", "Datum", Width::chars(10)),
               Column::ofField("nazn", "Náklady", Width::chars(30)),
               Column::ofField("nakl", "Částka", Width::chars(15)),
               Column::ofField("datv", "Datum", Width::chars(10)),
               Column::ofField("nazv", "Výnosy", Width::chars(30)),
               Column::ofField("vyko", "Částka", Width::chars(15))};
  d.summary.label = "Celkem";
  d.summary.sums = {"nakl", "vyko"};
  // The difference has a shared value of its own, so it does not take the place of the main
  // report's `ccelkem`.
  d.summary.lines = {{"Rozdíl", report::sharedNumber("ccelkeme")}};
  return d;
}

// One definition serves both currencies: the flag swaps the title and the debit, credit and
// balance fields. The opening `czustatek` and the closing `kzustatek` are read under the same
// names either way.
report::ReportDefinition accountBook(bool euro) {
  report::ReportDefinition d;
  d.title = euro ? "Účetní kniha v EUR" : "Účetní kniha";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"Účet", report::sharedText("cucet")},
              {"", report::sharedText("cnazev")},
              {"Období", report::period("datod", "datdo")},
              {"Počáteční zůstatek", report::sharedNumber("czustatek")}};
  d.columns = {Column::ofField("datum", "Datum", Width::chars(10)),
               Column::ofField("druhdok", "Doklad", Width::chars(6)),
               Column::ofField("cisdokl", "Číslo", Width::chars(7)),
               Column::ofField("popis", "Účel", Width::chars(30)),
               Column::ofField(euro ? "mdeur" : "smd", "MD", Width::chars(14)),
               Column::ofField(euro ? "daleur" : "sdal", "DAL", Width::chars(14)),
               Column::ofField(euro ? "kzusteur" : "kzusta", euro ? "Zůstatek EUR" : "Zůstatek", Width::chars(15)),
               Column::ofField("ucet", "Účet", Width::chars(10)),
               Column::ofField("stredisko", "Středisko", Width::chars(9))};
  d.summary.label = "Celkem";
  // The choice by `euro` is repeated here because the sums have to name the fields printed above;
  // changing one place alone would total another column.
  d.summary.sums = {euro ? "mdeur" : "smd", euro ? "daleur" : "sdal"};
  d.summary.lines = {{"Konečný zůstatek", report::sharedNumber("kzustatek")}};
  return d;
}

report::ReportDefinition wholeBook() {
  report::ReportDefinition d;
  d.title = "Účetní kniha";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"Období", report::period("datod", "datdo")}};
  d.columns = {Column::ofField("datum", "Datum", Width::chars(10)),
               Column::ofField("druhdok", "Doklad", Width::chars(6)),
               Column::ofField("cisdokl", "Číslo", Width::chars(7)),
               Column::ofField("popis", "Účel", Width::chars(30)),
               Column::ofField("smd", "MD", Width::chars(14)),
               Column::ofField("sdal", "DAL", Width::chars(14)),
               Column::ofField("kzusta", "Zůstatek", Width::chars(15)),
               Column::ofField("ucet", "Účet", Width::chars(10))};
  // Debit and credit are summed for each account, and as no summary is set the book has no grand
  // total. `kzusta` is a balance, where a sum would mean nothing.
  d.groups = {report::Group::byField("cucet", "Účet ").sum({"smd", "sdal"})};
  return d;
}

report::ReportDefinition machineBook() {
  report::ReportDefinition d;
  d.title = "Náklady na stroje";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"Číslo stroje", report::sharedText("Qcstroje")},
              {"Období", report::period("datod", "datdo")},
              {"Počáteční zůstatek", report::sharedNumber("czustatek")}};
  d.columns = {Column::ofField("cstroje", "Č.stroje", Width::chars(8)),
               Column::ofField("datum", "Datum", Width::chars(10)),
               Column::ofField("druhdok", "Doklad", Width::chars(6)),
               Column::ofField("cisdokl", "Číslo", Width::chars(7)),
               Column::ofField("popis", "Účel", Width::chars(30)),
               Column::ofField("smd", "MD", Width::chars(14)),
               Column::ofField("sdal", "DAL", Width::chars(14)),
               Column::ofField("ucet", "Účet", Width::chars(10)),
               Column::ofField("kzusta", "Zůstatek", Width::chars(15))};
  d.summary.label = "Celkem";
  // The sums cover the listed turnovers without the opening balance from the header, so the
  // closing balance is not derived from them but read from `kzustatek`.
  d.summary.sums = {"smd", "sdal"};
  d.summary.lines = {{"Konečný zůstatek", report::sharedNumber("kzustatek")}};
  return d;
}

report::ReportDefinition turnovers() {
  report::ReportDefinition d;
  d.title = "Obraty účtů";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"", report::sharedText("qnadp")}, {"", report::sharedText("qstredinaz")}};
  d.columns = {Column::ofField("uctn", "Účet", Width::chars(10)),
               Column::ofField("nazn", "Název účtu", Width::chars(36)),
               Column::ofField("pocan", "Poč.zůstatek", Width::chars(15)),
               Column::ofField("mdcan", "Obrat MD", Width::chars(15)),
               Column::ofField("dalcan", "Obrat DAL", Width::chars(15)),
               Column::ofField("kocan", "Kon.zůstatek", Width::chars(15))};
  return d;
}

// The cash-flow statement over `u2casfw`, its rows as they stand.
report::ReportDefinition cashFlow() {
  // `sledo` is printed as stored and nothing is scaled here, so the table has to hold thousands
  // already, as the column heading says.
  report::ReportDefinition d;
  d.title = "Cash flow";
  d.header = {{"Firma", report::sharedText("qfirma")}, {"Období", report::period("datod", "datdo")}};
  d.columns = {Column::ofField("oznac", "Označ", Width::chars(12)),
               Column::ofField("text", "Položka výkazu", Width::chars(60)),
               Column::ofField("sledo", "V tisících Kč", Width::chars(15))};
  return d;
}

}  // namespace

// The names come from the header's constants, so that registering and printing use the same ones.
// The account book is built once for each value of its flag, and the balance sheet's detail needs
// no entry of its own because it prints under kBalanceReport.
void addOutputReports(report::ReportRegistry& registry) {
  registry.add(kCashFlowReport, cashFlow());
  registry.add(kProfitLossReport, profitLoss());
  registry.add(kProfitLossConsolidationReport, consolidation());
  registry.add(kProfitLossDetailReport, profitLossDetail());
  registry.add(kBalanceReport, balance());
  registry.add(kBalanceConsolidationReport, balanceConsolidation());
  registry.add(kAccountBookReport, accountBook(false));
  registry.add(kAccountBookEuroReport, accountBook(true));
  registry.add(kWholeBookReport, wholeBook());
  registry.add(kMachineBookReport, machineBook());
  registry.add(kTurnoversReport, turnovers());
}

}  // namespace obr::outputs

#include "journal/journal_reports.h"

#include "journal/analysis.h"
#include "journal/payroll.h"
#include "runtime/text.h"

namespace obr::journal {

using report::Column;
using report::Group;
using report::Width;

std::string voucherTitle(const std::string& qdruhdokl) {
  const std::string_view kind = text::trim(qdruhdokl);
  if (kind == "P") return "Příjmový pokladní doklad";
  if (kind == "V") return "Výdajový pokladní doklad";
  return "Pokladní doklad";
}

namespace {

report::ReportDefinition journalListing() {
  report::ReportDefinition d;
  d.title = "Účetní deník";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"K datumu", report::sharedDate("datdo")}};
  d.columns = {Column::ofField("datum", "Datum", Width::chars(10)),
               Column::ofField("druhdok", "Doklad", Width::chars(6)),
               Column::ofField("cisdokl", "Číslo", Width::chars(10)),
               Column::ofField("popis", "Účel", Width::chars(30)),
               Column::ofField("castka", "Částka", Width::chars(14)),
               Column::ofField("md", "MD", Width::chars(10)),
               Column::ofField("dal", "DAL", Width::chars(10)),
               Column::ofField("stredisko", "Středisko", Width::chars(9)),
               Column::ofField("vars", "Var.symbol", Width::chars(10)),
               Column::ofField("ciszak", "Č.zakázky", Width::chars(15))};
  d.summary.label = "Částka celkem";
  d.summary.sums = {"castka"};
  return d;
}

report::ReportDefinition cashVouchers() {
  report::ReportDefinition d;
  d.titleFrom = [](Session& s) { return voucherTitle(s.values().text("Qdruhdokl")); };
  d.columns = {Column::ofField("datvy", "Datum", Width::chars(10)),
               Column::ofField("predmet", "Účel", Width::chars(28)),
               Column::ofField("castkas", "Částka", Width::chars(13)),
               Column::ofField("md", "MD", Width::chars(8)),
               Column::ofField("dal", "DAL", Width::chars(8)),
               Column::ofField("slov", "Slovy", Width::mm(46))};
  d.groups = {Group::byField("porci", "Doklad číslo ")
                  .sum({"castkas"})
                  .footerLabel([](const db::Row&, Session&) { return std::string("Celkem dokladu"); })
                  .startsPage()};
  return d;
}

// The cover sheet of a document: its journal rows with the accounts and
// centres, and their total.
report::ReportDefinition coverSheet() {
  report::ReportDefinition d;
  d.title = "Zápisy v deníku k dokladu";
  d.header = {{"Doklad", report::sharedText(kCoverSheetDocument)}};
  d.columns = {Column::ofField("datum", "Datum", Width::chars(10)),
               Column::ofField("druhdok", "Doklad", Width::chars(7)),
               Column::ofField("cisdokl", "Číslo", Width::chars(8)),
               Column::ofField("popis", "Účel", Width::chars(24)),
               Column::ofField("castka", "Částka", Width::chars(13)),
               Column::ofField("md", "MD", Width::chars(8)),
               Column::ofField("dal", "DAL", Width::chars(8)),
               Column::ofField("stredisko", "Středisko", Width::chars(11))};
  d.summary.label = "Celkem";
  d.summary.sums = {"castka"};
  return d;
}

// The cover sheet of several invoices: the rows of each invoice under its
// variable symbol ("FO" + number + block), with the invoice's sum.
report::ReportDefinition invoicesCoverSheet() {
  report::ReportDefinition d = coverSheet();
  d.title = "Zápisy v deníku k fakturám";
  d.header.clear();
  d.groups = {Group::byField("vars", "Faktura ").sum({"castka"}).footerLabel([](const db::Row&, Session&) {
    return std::string("Celkem faktura");
  })};
  return d;
}

// The payroll postings waiting in the staging table, with their total.
report::ReportDefinition payrollStaging() {
  report::ReportDefinition d;
  d.title = "Data pro převod";
  d.orientation = report::Orientation::Landscape;
  d.columns = {Column::ofField("datum", "Datum", Width::chars(10)),
               Column::ofField("druhdok", "Doklad", Width::chars(6)),
               Column::ofField("cisdokl", "Číslo", Width::chars(8)),
               Column::ofField("popis", "Popis", Width::chars(30)),
               Column::ofField("castka", "Částka", Width::chars(15)),
               Column::ofField("md", "Md", Width::chars(10)),
               Column::ofField("dal", "Dal", Width::chars(10)),
               Column::ofField("stredisko", "Středisko", Width::chars(9))};
  d.summary.label = "Celkem";
  d.summary.sums = {"castka"};
  return d;
}

// The monthly analysis: each result row with its twelve months and the
// year's running total.
report::ReportDefinition analysisRows() {
  report::ReportDefinition d;
  d.title = "Měsíční analýza";
  d.orientation = report::Orientation::Landscape;
  d.fontPt = 7;  // fourteen columns across the page
  d.columns = {Column::ofField("název", "Název", Width::chars(24))};
  const char* months[] = {"Leden", "Únor", "Březen", "Duben", "Květen", "Červen",
                          "Červenec", "Srpen", "Září", "Říjen", "Listopad", "Prosinec"};
  for (int n = 0; n < 12; ++n)
    d.columns.push_back(Column::ofField("m" + std::to_string(n + 1), months[n], Width::chars(10)));
  d.columns.push_back(Column::ofField("c12", "Celkem", Width::chars(11)));
  return d;
}

}  // namespace

namespace {

// The job's number and name under the title of both job reports.
std::vector<report::Line> jobHeader() {
  auto field = [](const char* name) {
    return [name](Session& s) -> std::string {
      const db::Table* t = s.data().find("zakazky");
      return t && !t->eof() && !t->bof() ? std::string(text::trim(t->text(name))) : std::string();
    };
  };
  return {{"Zakázka číslo", field("zcislo")}, {"Název", field("znazev")}};
}

report::ReportDefinition jobAccounts() {
  report::ReportDefinition d;
  d.title = "Detail zakázky";
  d.orientation = report::Orientation::Landscape;
  d.header = jobHeader();
  auto difference = [](const char* actual, const char* plan) {
    return [actual, plan](const db::Row& r, Session&) {
      return db::Value(r.get(actual).number() - r.get(plan).number());
    };
  };
  d.columns = {Column::ofField("zucet", "Účet", Width::chars(8)),
               Column::ofField("zplan", "Plán", Width::chars(14)),
               Column::ofField("zskut", "Skutečnost", Width::chars(14)),
               Column::computed("rozdil", "Rozdíl", Width::chars(14), difference("zskut", "zplan")),
               Column::ofField("zplanm", "Min.plán", Width::chars(14)),
               Column::ofField("zskutm", "Min.skut.", Width::chars(14)),
               Column::computed("rozdilm", "Min.rozdíl", Width::chars(14), difference("zskutm", "zplanm")),
               Column::ofField("nakvyn", "Náklad/výnos", Width::chars(6)),
               Column::ofField("zcislo", "Číslo zakázky", Width::chars(10))};
  return d;
}

report::ReportDefinition jobRows() {
  report::ReportDefinition d = journalListing();
  d.title = "Zápisy v deníku k účtu zakázky";
  d.header = jobHeader();
  d.header.push_back({"Účet", [](Session& s) -> std::string {
                        const db::Table* t = s.data().find("zakucty");
                        return t && !t->eof() && !t->bof() ? std::string(text::trim(t->text("zucet"))) : std::string();
                      }});
  return d;
}

report::ReportDefinition unmatchedRows() {
  report::ReportDefinition d = journalListing();
  d.title = "Zápisy v deníku na účtech, které zakázka nemá";
  return d;
}

report::ReportDefinition templateList() {
  report::ReportDefinition d;
  d.title = "Tabulka účtů zakázek";
  d.columns = {Column::ofField("ucet", "Účet", Width::chars(8)), Column::ofField("nazev", "Název", Width::chars(26)),
               Column::ofField("nakvyn", "Druh", Width::chars(5)), Column::ofField("stred", "Středisko", Width::chars(9))};
  return d;
}

report::ReportDefinition jobsOnAccount() {
  report::ReportDefinition d;
  d.title = "Zakázky na účtu";
  d.header = {{"Účet", [](Session& s) -> std::string {
                 const db::Table* t = s.data().find("vzakucty");
                 return t && !t->eof() && !t->bof() ? std::string(text::trim(t->text("ucet"))) : std::string();
               }}};
  d.columns = {Column::ofField("zcislo", "Číslo zakázky", Width::chars(10)),
               Column::ofField("znazev", "Název", Width::chars(25)),
               Column::ofField("znzakaz", "Zákazník", Width::chars(25)),
               Column::ofField("znaklz", "Částka", Width::chars(14))};
  d.summary.sums = {"znaklz"};
  return d;
}

report::ReportDefinition jobsOverview() {
  report::ReportDefinition d;
  d.title = "Přehled zakázek";
  d.orientation = report::Orientation::Landscape;
  d.columns = {Column::ofField("zcislo", "Číslo zakázky", Width::chars(10)),
               Column::ofField("znazev", "Název", Width::chars(20)),
               Column::ofField("znaklp", "Nákl. plán", Width::chars(12)),
               Column::ofField("znakl", "Nákl. skut.", Width::chars(12)),
               Column::ofField("znaklmz", "Z toho mzdy", Width::chars(12)),
               Column::ofField("zvynop", "Výnosy plán", Width::chars(12)),
               Column::ofField("zvyno", "Výnosy skut.", Width::chars(12)),
               Column::ofField("znvyr", "Nedok.výroba", Width::chars(12)),
               Column::ofField("zmarze", "Marže", Width::chars(6)),
               Column::ofField("zdatucuk", "Úč. ukončení", Width::chars(10))};
  d.summary.sums = {"znaklp", "znakl", "znaklmz", "zvynop", "zvyno", "znvyr"};
  return d;
}

report::ReportDefinition jobOverview() {
  report::ReportDefinition d = jobAccounts();
  d.title = "Souhrn zakázky";
  d.header.clear();
  const std::pair<const char*, const char*> lines[] = {
      {"Zakázka číslo", "zcislo"}, {"Název", "znazev"},        {"Zákazník", "znzakaz"},
      {"Objednávka", "zobjednav"}, {"Datum zahájení", "zdatzah"}, {"Středisko", "zstred"},
      {"Náklady plán", "znaklp"},  {"Náklady skutečnost", "znakl"}, {"Z toho mzdy", "znaklmz"},
      {"Výnosy plán", "zvynop"},   {"Výnosy skutečnost", "zvyno"},  {"Nedokončená výroba", "znvyr"},
      {"Marže", "zmarze"},         {"Datum úč. ukončení", "zdatucuk"}};
  for (const auto& [label, field] : lines)
    d.header.push_back({label, [name = kJobValuePrefix + field](Session& s) {
                          return std::string(text::trim(report::displayText(s.values().get(name))));
                        }});
  return d;
}

}  // namespace

void addJournalReports(report::ReportRegistry& registry) {
  registry.add(kJobAccountsReport, jobAccounts());
  registry.add(kJobRowsReport, jobRows());
  registry.add(kJobsOverviewReport, jobsOverview());
  registry.add(kUnmatchedRowsReport, unmatchedRows());
  registry.add(kTemplateReport, templateList());
  registry.add(kJobsOnAccountReport, jobsOnAccount());
  registry.add(kJobOverviewReport, jobOverview());
  registry.add(kJournalReport, journalListing());
  registry.add(kVoucherReport, cashVouchers());
  registry.add(kCoverSheetReport, coverSheet());
  registry.add(kInvoiceCoverSheet, coverSheet());
  registry.add(kInvoicesCoverSheet, invoicesCoverSheet());
  registry.add(kPayrollReport, payrollStaging());
  registry.add(analysis::kReport, analysisRows());
}

}  // namespace obr::journal

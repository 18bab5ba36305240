/*
 * Builds the definitions of the printed reports for the journal, the jobs, the payroll and the
 * monthly analysis, and enters them in a registry under their names. Lists are made of columns,
 * groups and sums, while the vouchers and the cover sheet are forms whose cells stand at given
 * coordinates. Several lists start as a copy of another and change its title, header or groups, so
 * an edit to the base reaches them as well. Building reads no data: headers and computed cells are
 * functions that look into the session or the row when they are called, so the tables and shared
 * values they name must be ready by then.
 */
#include "journal/journal_reports.h"

#include "journal/analysis.h"
#include "journal/payroll.h"
#include "runtime/report_form.h"
#include "runtime/text.h"

namespace obr::journal {

using report::Column;
using report::Group;
using report::Width;

// The kind is compared without its padding. Any kind other than P and V, a blank one included,
// gets the general title.
std::string voucherTitle(const std::string& qdruhdokl) {
  const std::string_view kind = text::trim(qdruhdokl);
  if (kind == "P") return "Příjmový pokladní doklad";
  if (kind == "V") return "Výdajový pokladní doklad";
  return "Pokladní doklad";
}

namespace {

// Also the base of jobRows and unmatchedRows, so a column added here appears in those two and must
// be a field of the tables they print. The ten widths add up to 124 characters.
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

// The left and right edges shared by all form sections. Columns and rules are laid out between
// them, and the last column of each form ends exactly on the right one: 179 + 19 and 171 + 27 are
// both 198.
constexpr double kLeft = 12, kRight = 198;

// The firm as the lists print it: its whole name, else its short one.
report::FormValue firmName() {
  // Each name is asked for only if it exists, so a session without them prints an empty text. A
  // whole name of nothing but blanks counts as missing and gives way to the short one.
  return [](const report::FormContext& c) {
    const SharedValues& v = c.session.values();
    const std::string whole(text::trim(v.exists("qfirma1") ? v.text("qfirma1") : std::string()));
    return db::Value(whole.empty() ? std::string(text::trim(v.exists("qfirma") ? v.text("qfirma") : std::string())) : whole);
  };
}

// One column of a form, filled by position: heading, field, left edge, width, and whether it holds
// an amount. The heading and the cell share the same edge and width, which keeps them aligned.
struct FormColumn {
  const char* heading;
  const char* field;
  double x, width;
  bool amount = false;
};

// Column headings and detail cells of a form's rows.
void formColumns(report::FormDefinition& f, std::initializer_list<FormColumn> columns) {
  // Sets the height of the detail row as well, so a form that needs a taller row must change it
  // after this call.
  f.columnHeader.height = 8;
  f.detail.height = 5;
  for (const FormColumn& c : columns) {
    report::FormField& head = f.columnHeader.text(report::at(c.x, 1, c.width, 5), c.heading).bolded();
    report::FormField& cell = f.detail.add(report::at(c.x, 0, c.width, 5), report::field(c.field));
    // For an amount only the heading is moved to the right, and its cell keeps the default
    // alignment; for other columns only the cell is set, to the left.
    if (c.amount)
      head.aligned(report::Align::Right);
    else
      cell.aligned(report::Align::Left);
  }
  f.columnHeader.rule(kLeft, 7, kRight, 7);
}

// A total of the rows' `field` under them.
report::Section totalOf(const char* field, std::string caption, double x, double width) {
  // The caption takes the space from the left edge to 2 before the sum: with the sum at 118 it is
  // 118 - 12 - 2 = 104 wide and ends at 116. Callers pass the position and width of the amount
  // column, so the total stands under its figures.
  report::Section total;
  total.height = 8;
  total.rule(kLeft, 1, kRight, 1);
  total.text(report::at(kLeft, 2, x - kLeft - 2, 5), std::move(caption)).bolded();
  total.add(report::at(x, 2, width, 5), report::sum(field)).bolded();
  return total;
}

// The cash vouchers of the journal's rows: one document a number, its rows,
// their total and it in words.
report::FormDefinition cashVouchers() {
  report::FormDefinition f;
  f.title = "Pokladní doklady";
  f.sheet = report::Sheet::a4();
  // Rows with the same number make up one voucher. The field is looked up for each row because no
  // table is known yet when the definition is built.
  f.documentKey = [](const db::Row& r, Session&) { return r.number(r.structure().require("porci")).toString(0); };
  f.documentHeader.height = 16;
  // The title follows the shared document kind, not the row, so it has to be set to the kind being
  // printed before the vouchers are made.
  f.documentHeader
      .add(report::at(kLeft, 0, 110, 7),
           [](const report::FormContext& c) { return db::Value(voucherTitle(c.session.values().text("Qdruhdokl"))); })
      .size(13)
      .bolded();
  f.documentHeader.text(report::at(130, 1, 30, 5), "Doklad číslo");
  // An identifier and not a quantity, hence no decimals and no thousands separator: 1234 prints as
  // 1234.
  f.documentHeader.add(report::at(162, 1, 36, 5), report::field("porci"))
      .places(0)
      .withoutThousands()
      .aligned(report::Align::Right)
      .bolded();
  f.documentHeader.add(report::at(kLeft, 9, 120, 5), firmName());
  // Has to come before the detail height is raised to 11, because it sets that height to 5.
  formColumns(f, {{"Datum", "datvy", kLeft, 22},
                  {"Účel", "predmet", 36, 80},
                  {"Částka", "castkas", 118, 36, true},
                  {"MD", "md", 158, 19},
                  {"DAL", "dal", 179, 19}});
  // Each line's amount in words under it.
  f.detail.height = 11;
  // Starts at 5, right under the cells of the row, and ends at 10, inside the raised height of 11.
  f.detail.add(report::at(36, 5, 162, 5), report::field("slov")).aligned(report::Align::Left);
  // Both the total and its amount in words ask for this sum by its name, so the name must stay the
  // same in all three places.
  f.sums = {{"castkas", report::field("castkas")}};
  f.closing.push_back(totalOf("castkas", "Celkem dokladu", 118, 36));
  report::Section words;
  words.height = 7;
  words.text(report::at(kLeft, 1, 22, 5), "Slovy");
  // The words are made from the voucher's sum, whereas the words under each line come ready from
  // the row's own field.
  words.add(report::at(36, 1, 162, 5), report::amountInWords(report::sum("castkas")));
  f.closing.push_back(std::move(words));
  f.pageFooter.height = 6;
  f.pageFooter.add(report::at(kLeft, 1, 60, 5), report::printDate());
  f.pageFooter.add(report::at(150, 1, 48, 5), report::pageOfPages()).aligned(report::Align::Right);
  return f;
}

// The cover sheet of a document: its journal rows with the accounts and
// centres, and their total.
report::FormDefinition coverSheet() {
  // Unlike the cash vouchers this form sets no document key: the rows it is given are meant to
  // belong to a single document.
  report::FormDefinition f;
  f.title = "Zápisy v deníku k dokladu";
  f.sheet = report::Sheet::a4();
  f.pageHeader.height = 10;
  f.pageHeader.text(report::at(kLeft, 0, 120, 7), "Zápisy v deníku k dokladu").size(13).bolded();
  f.pageHeader.add(report::at(150, 1, 48, 5), report::pageOfPages()).aligned(report::Align::Right);
  f.documentHeader.height = 14;
  f.documentHeader.add(report::at(kLeft, 0, 120, 5), firmName());
  f.documentHeader.text(report::at(kLeft, 7, 22, 5), "Doklad");
  // The document's name is not taken from the rows. The caller puts it into this shared value
  // before printing.
  f.documentHeader.add(report::at(36, 7, 150, 5), report::shared(kCoverSheetDocument));
  // Each column starts 1 after the one before it ends, for example 48 + 16 = 64 and the next at
  // 65. Widening one therefore means moving all those to its right, and the total's position below
  // if the amount column shifts.
  formColumns(f, {{"Datum", "datum", kLeft, 21},
                  {"Doklad", "druhdok", 34, 13},
                  {"Číslo", "cisdokl", 48, 16},
                  {"Účel", "popis", 65, 42},
                  {"Částka", "castka", 108, 28, true},
                  {"MD", "md", 137, 16},
                  {"DAL", "dal", 154, 16},
                  {"Středisko", "stredisko", 171, 27}});
  f.sums = {{"castka", report::field("castka")}};
  f.closing.push_back(totalOf("castka", "Celkem", 108, 28));
  f.pageFooter.height = 6;
  f.pageFooter.add(report::at(kLeft, 1, 60, 5), report::printDate());
  return f;
}

// The list of several invoices' rows.
report::ReportDefinition coverSheetList() {
  // Base of invoicesCoverSheet, which adds the grouping; the summary set here stays in force there
  // as the grand total over all invoices.
  report::ReportDefinition d;
  d.title = "Zápisy v deníku k dokladu";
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
  report::ReportDefinition d = coverSheetList();
  d.title = "Zápisy v deníku k fakturám";
  // Rows are grouped by their variable symbol, which is printed after the word for invoice. The
  // footer label is the same for each group, since the symbol already stands in the heading.
  d.groups = {Group::byField("vars", "Faktura ").sum({"castka"}).footerLabel([](const db::Row&, Session&) {
    return std::string("Celkem faktura");
  })};
  return d;
}

// The payroll postings waiting in the staging table, with their total.
report::ReportDefinition payrollStaging() {
  // Fields bear the journal's names, but the variable symbol and the job number are left out.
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
  // The fields count from 1 and the array from 0, so "Leden" goes with m1 and "Prosinec" with m12.
  // The last column needs no sum of its own, as the running total after the twelfth month is the
  // year's.
  for (int n = 0; n < 12; ++n)
    d.columns.push_back(Column::ofField("m" + std::to_string(n + 1), months[n], Width::chars(10)));
  d.columns.push_back(Column::ofField("c12", "Celkem", Width::chars(11)));
  return d;
}

}  // namespace

namespace {

// The job's number and name under the title of both job reports.
std::vector<report::Line> jobHeader() {
  // Gives a function that reads the named field from the job current when it is called. If the
  // table is not open or stands before its first or past its last row, the line is printed empty.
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
  // Actual minus plan, worked out for each row: 120 against a plan of 100 gives 20, and 80 gives
  // -20. The sign is the same for costs and revenues, so a positive figure means overspending on
  // the one and a gain on the other.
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
  // Replaces the header of the journal listing, so its date line is dropped and the job's number
  // and name stand there instead.
  d.header = jobHeader();
  d.header.push_back({"Účet", [](Session& s) -> std::string {
                        // Prints the account on which the job accounts table stands. After
                        // computeJobActuals that table is past its last row, so it must be put
                        // back on an account first or the line comes out empty.
                        const db::Table* t = s.data().find("zakucty");
                        return t && !t->eof() && !t->bof() ? std::string(text::trim(t->text("zucet"))) : std::string();
                      }});
  return d;
}

report::ReportDefinition unmatchedRows() {
  // The listing fits without change because the work table of the account check has the journal's
  // fields; its date line and total are kept too.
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
                 // The account comes from the current row of this other table, while the rows
                 // below are the jobs, so the two must belong together when the list is printed.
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
  // The margin is left out of the sums: it is a percentage of each job's own revenues, and adding
  // percentages over jobs would mean nothing.
  d.summary.sums = {"znaklp", "znakl", "znaklmz", "zvynop", "zvyno", "znvyr"};
  return d;
}

report::ReportDefinition jobOverview() {
  report::ReportDefinition d = jobAccounts();
  d.title = "Souhrn zakázky";
  // The copied header reads the job from its table. It is cleared because the lines below show the
  // same number and name from shared values.
  d.header.clear();
  const std::pair<const char*, const char*> lines[] = {
      {"Zakázka číslo", "zcislo"}, {"Název", "znazev"},        {"Zákazník", "znzakaz"},
      {"Objednávka", "zobjednav"}, {"Datum zahájení", "zdatzah"}, {"Středisko", "zstred"},
      {"Náklady plán", "znaklp"},  {"Náklady skutečnost", "znakl"}, {"Z toho mzdy", "znaklmz"},
      {"Výnosy plán", "zvynop"},   {"Výnosy skutečnost", "zvyno"},  {"Nedokončená výroba", "znvyr"},
      {"Marže", "zmarze"},         {"Datum úč. ukončení", "zdatucuk"}};
  // Each line reads a shared value named by the prefix and the field, so the caller has to set all
  // of them for the job before printing. The name is put together here and held by the function,
  // and the value is turned into text only when the line is printed, which lets dates, numbers and
  // texts share one path.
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
  // The same form under a second name, built anew, so the two entries print alike as long as both
  // come from coverSheet.
  registry.add(kInvoiceCoverSheet, coverSheet());
  registry.add(kInvoicesCoverSheet, invoicesCoverSheet());
  registry.add(kPayrollReport, payrollStaging());
  registry.add(analysis::kReport, analysisRows());
}

}  // namespace obr::journal

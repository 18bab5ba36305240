/*
 * Defines the tabular printouts of the asset register and registers them under their names. Small
 * helpers make the columns, groups and the date line; yearly() and monthly() each produce a family
 * of reports that differ in grouping and in whether single rows are printed, while the remaining
 * three builders make one report apiece. The definitions name fields and shared values without
 * reading them, so the data a report prints must offer those names. Row selection is not part of a
 * definition.
 */
#include "assets/printout_reports.h"

namespace obr::assets {

namespace {

using report::Column;
using report::Group;
using report::ReportDefinition;
using report::Width;

// The width is counted in characters, so a column's share of the line follows from what it holds.
Column text(const char* field, const char* heading, double chars) {
  return Column::ofField(field, heading, Width::chars(chars));
}
// Amount columns share one width and two decimal places, so they line up from one report to
// another.
Column money(const char* field, const char* heading) { return Column::ofField(field, heading, Width::chars(12)).places(2); }

// No session is at hand while the definitions are built, so the date is given by name and not by
// value.
std::vector<report::Line> periodLine() { return {{"Ke dni", report::sharedDate("qdatum")}}; }

Group byCentre() { return Group::byField("stredisko", "Středisko "); }
Group byAccount() { return Group::byField("ucet", "Účet "); }
Group byGroup() { return Group::byField("oskupina", "Skupina "); }

// These are the eight amount columns of yearly(), tax side first. A name added here needs its
// column there too. The list is filled during static initialization, so the reports must not be
// built from another file's static initializer.
const std::vector<std::string> kYearlySums = {"zvyscel", "rocodpis", "opravky", "zustcenad",
                                              "zvyscelu", "rocodpisu", "opravkyu", "zustcenau"};

// `numbers` adds the register number as a leading column, `groups` may be empty for a plain list,
// and `detail` false leaves the group totals without the single rows.
ReportDefinition yearly(bool numbers, std::vector<Group> groups, bool detail = true) {
  ReportDefinition d;
  d.title = "Roční odpisy daňové i účetní";
  d.orientation = report::Orientation::Landscape;
  // The text columns take 57 characters and the eight amounts 96, together 153, or 159 with the
  // register number.
  d.fontPt = 7;  // both sides of thirteen columns on one line
  d.header = periodLine();
  // Added before the loop so that it stands first. A register number is not an amount, hence no
  // thousands separators.
  if (numbers) d.columns.push_back(text("evcis", "Ev.č.", 6).withoutThousands());
  for (Column c : {text("invci", "Inv.číslo", 12), text("nazev", "Název", 28), text("stredisko", "Stř.", 5),
                   text("ucet", "Účet", 8), text("oskupina", "Sk.", 4), money("zvyscel", "Cena\ndaňová"),
                   money("rocodpis", "Odpis\ndaňový"), money("opravky", "Oprávky\ndaňové"),
                   money("zustcenad", "Zůst.cena\ndaňová"), money("zvyscelu", "Cena\núčetní"),
                   money("rocodpisu", "Odpis\núčetní"), money("opravkyu", "Oprávky\núčetní"),
                   money("zustcenau", "Zůst.cena\núčetní")})
    d.columns.push_back(c);
  // The loop takes references, so the sums are set on the groups themselves, and it must run
  // before they are moved into the definition.
  for (Group& g : groups) g.sum(kYearlySums);
  d.groups = std::move(groups);
  d.detailRows = detail;
  // These six totals are read from shared values and not added up from the printed rows. Whoever
  // prints the report has to set them for the same selection, or they will disagree with the rows.
  d.summary.lines = {{"Pořizovací cena daňová celkem", report::sharedNumber("pzvyscel")},
                     {"Oprávky daňové celkem", report::sharedNumber("popravky")},
                     {"Zůstatková cena daňová celkem", report::sharedNumber("pzustcenad")},
                     {"Pořizovací cena účetní celkem", report::sharedNumber("pzvyscelu")},
                     {"Oprávky účetní celkem", report::sharedNumber("popravkyu")},
                     {"Zůstatková cena účetní celkem", report::sharedNumber("pzustcenau")}};
  // The two yearly amounts have no shared total above, so the report sums them itself.
  d.summary.sums = {"rocodpis", "rocodpisu"};
  return d;
}

// Uses the accounting fields for its amounts. Its text columns take 59 characters and five amounts
// 60, together 119, so the font size is left at its default.
ReportDefinition monthly(std::vector<Group> groups, bool detail = true) {
  ReportDefinition d;
  d.title = "Měsíční odpisy účetní";
  d.orientation = report::Orientation::Landscape;
  d.header = periodLine();
  d.columns = {text("invci", "Inv.číslo", 12), text("nazev", "Název", 30),        text("stredisko", "Stř.", 5),
               text("ucet", "Účet", 8),        text("oskupina", "Sk.", 4),        money("porcenau", "Poř.cena\núčetní"),
               money("zvyscelu", "Zvýš.cena\núčetní"), money("mesodpis", "Měsíční\nodpis"),
               money("opravkyu", "Oprávky\núčetní"), money("zustcenau", "Zůst.cena\núčetní")};
  // One list serves the groups and the closing summary, so the same columns are totalled at both
  // levels.
  const std::vector<std::string> sums = {"porcenau", "zvyscelu", "mesodpis", "opravkyu", "zustcenau"};
  for (Group& g : groups) g.sum(sums);
  d.groups = std::move(groups);
  d.detailRows = detail;
  d.summary.sums = sums;
  return d;
}

// Nothing here picks the groups 1, 2 and 3 that the title names; the rows handed to the report
// must already be limited to them.
ReportDefinition groupsList() {
  ReportDefinition d;
  d.title = "Majetek odpisových skupin 1, 2, 3";
  d.orientation = report::Orientation::Landscape;
  d.header = periodLine();
  d.columns = {text("invci", "Inv.číslo", 12),    text("nazev", "Název", 28),        text("oskupina", "Sk.", 4),
               text("datporiz", "Pořízeno", 10),  text("dataktiv", "Aktivace", 10),  money("zvyscel", "Cena\ndaňová"),
               money("rocodpis", "Odpis\ndaňový"), money("zustcenad", "Zůst.cena\ndaňová"),
               text("datvyraz", "Vyřazeno", 10),  text("zpvyraz", "Způsob vyřazení", 16)};
  d.summary.sums = {"zvyscel", "rocodpis", "zustcenad"};
  return d;
}

// Lists the tax price and tax residual under neutral headings and totals just these two. The
// disposal columns come last, as in groupsList().
ReportDefinition inventory() {
  ReportDefinition d;
  d.title = "Inventární seznam majetku";
  d.orientation = report::Orientation::Landscape;
  d.header = periodLine();
  d.columns = {text("invci", "Inv.číslo", 12),   text("nazev", "Název", 30),      text("datporiz", "Pořízeno", 10),
               text("dataktiv", "Aktivace", 10), text("ucet", "Účet", 8),         text("oskupina", "Sk.", 4),
               money("zvyscel", "Cena"),         money("zustcenad", "Zůst.cena"), text("datvyraz", "Vyřazeno", 10),
               text("zpvyraz", "Způsob vyřazení", 16)};
  d.summary.sums = {"zvyscel", "zustcenad"};
  return d;
}

// Reads other fields than the register's reports, such as `porci`, `porizeno` and `cena`, so it
// needs a cursor of its own. It carries no date line.
ReportDefinition smallAssets() {
  ReportDefinition d;
  d.title = "Krátkodobý (drobný) majetek";
  d.orientation = report::Orientation::Landscape;
  d.columns = {text("porci", "Poř.č.", 6).withoutThousands(), text("invci", "Inv.číslo", 12),
               text("porizeno", "Pořízeno", 10),             text("nazev", "Název", 30),
               money("cena", "Cena celkem"),                 text("pockusu", "Kusů", 5),
               text("doklad", "Doklad", 12),                 text("vyrazeni", "Vyřazení", 10),
               text("zpusob", "Způsob", 16),                 text("stredisko", "Stř.", 5)};
  // `cena` is summed as it stands, not multiplied by `pockusu`, so it must hold the price of all
  // the pieces in the row.
  d.summary.sums = {"cena"};
  return d;
}

}  // namespace

// The names are the keys the reports are looked up by, so renaming one here breaks its callers.
// The variants with `false` as the last argument, such as "himmeuc1" beside "himmesuc", keep the
// grouping and drop the single rows.
void addPrintoutReports(report::ReportRegistry& registry) {
  registry.add("himroko", yearly(false, {}));
  registry.add("himrokove", yearly(true, {}));
  registry.add("himroko2", yearly(false, {byCentre()}));
  registry.add("himrokost", yearly(true, {byCentre()}));
  registry.add("himroko8", yearly(false, {byCentre(), byAccount()}, false));
  registry.add("himrokovs", yearly(false, {byGroup()}));
  registry.add("himmes", monthly({}));
  registry.add("himmesuc", monthly({byCentre(), byAccount()}));
  registry.add("himmeuc1", monthly({byCentre(), byAccount()}, false));
  registry.add("himmesak", monthly({byGroup()}));
  registry.add("himmeak1", monthly({byGroup()}, false));
  registry.add("himskup", groupsList());
  registry.add("himsezna", inventory());
  registry.add("u2kimt", smallAssets());
}

}  // namespace obr::assets

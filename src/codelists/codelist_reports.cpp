/*
 * Builds the definitions of the printed code lists and puts them into the report registry under
 * the names from the header. Each builder returns a finished definition by value: a title, an
 * orientation where the default does not serve, and the columns in print order. Most columns name
 * a table field directly, while two work out their text from the row. No table is read here, since
 * the definitions only carry field names and functions to be applied to rows later.
 */
#include "codelists/codelist_reports.h"

#include "codelists/chart_rules.h"

namespace obr::codelists {

using report::Column;
using report::Width;

namespace {

// The column widths add up to 87 characters, and the orientation stays at the definition's
// default, unlike the wider lists below, which ask for landscape from 113 characters up.
report::ReportDefinition chartListing() {
  report::ReportDefinition d;
  d.title = "Účtový rozvrh";
  // Fields are named by text, so the compiler does not notice when a column of the table is
  // renamed; the name here has to be changed with it. The "danovy" column is computed: its text is
  // what taxMark makes of the row's "vyslrozv", so a change to that rule shows in this list too.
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

// The two columns take 42 characters together, so the default orientation is enough.
report::ReportDefinition centreListing() {
  report::ReportDefinition d;
  d.title = "Střediska";
  d.columns = {Column::ofField("stredisko", "Středisko", Width::chars(10)),
               Column::ofField("nazev", "Název", Width::chars(32))};
  return d;
}

// Needs landscape for its 126 characters, the widest of these lists. Eight of the columns are the
// block's default accounts at nine characters each, 72 in all.
report::ReportDefinition blockListing() {
  report::ReportDefinition d;
  d.title = "Bloky dokladů";
  d.orientation = report::Orientation::Landscape;
  // The account columns run in an order of their own, the bank first, which differs from
  // kBlockAccounts, where the bank stands last. Neither order may be derived from the other by
  // position.
  d.columns = {Column::ofField("blok", "Blok", Width::chars(4)),
               Column::ofField("nazblok", "Název", Width::chars(20)),
               Column::computed("zalohy", "Zálohy", Width::chars(6),
                                [](const db::Row& r, Session&) {
                                  // A logical field becomes "ANO" or an empty text. Both outcomes
                                  // are made a std::string first, so the value is text in either
                                  // case.
                                  return db::Value(std::string(r.get("zaloha").logical() ? "ANO" : ""));
                                }),
               Column::ofField("spojblok", "Blok\nzáloh", Width::chars(5)),
               Column::ofField("stredisko", "Středisko", Width::chars(9)),
               Column::ofField("vrok", "Rok\nVARS", Width::chars(5)),
               Column::ofField("vblok", "Blok\nVARS", Width::chars(5)),
               Column::ofField("banimp", "Banka", Width::chars(9)),
               Column::ofField("nakimp", "Náklady", Width::chars(9)),
               Column::ofField("zavimp", "Závazky", Width::chars(9)),
               Column::ofField("vynimp", "Výnosy", Width::chars(9)),
               Column::ofField("pohimp", "Pohledávky", Width::chars(9)),
               Column::ofField("dpnimp", "DPH příjem", Width::chars(9)),
               Column::ofField("dpvimp", "DPH výdaj", Width::chars(9)),
               Column::ofField("pokimp", "Pokladna", Width::chars(9))};
  return d;
}

// Landscape, as the widths add up to 113 characters: seven account columns of ten and 43 for the
// rest.
report::ReportDefinition kindListing() {
  report::ReportDefinition d;
  d.title = "Druhy dokladů";
  d.orientation = report::Orientation::Landscape;
  // Apart from the kind and its name, the columns are the nine picked ones of kKindPicked, in
  // another order: block and centre come first here. A column added to that table does not appear
  // in the print by itself.
  d.columns = {Column::ofField("druh", "Druh", Width::chars(5)),
               Column::ofField("nazev", "Název", Width::chars(25)),
               Column::ofField("pblok", "Blok", Width::chars(4)),
               Column::ofField("pstredisko", "Středisko", Width::chars(9)),
               Column::ofField("pmd", "MD", Width::chars(10)),
               Column::ofField("pdal", "DAL", Width::chars(10)),
               Column::ofField("pmddph", "MD pro DPH", Width::chars(10)),
               Column::ofField("pdaldph", "DAL pro DPH", Width::chars(10)),
               Column::ofField("pbanka", "Banka", Width::chars(10)),
               Column::ofField("ppokladna", "Pokladna", Width::chars(10)),
               Column::ofField("pucprac", "Prac.účet", Width::chars(10))};
  return d;
}

// Landscape for 114 characters, of which the account number and the IBAN alone take 52.
report::ReportDefinition bankAccountListing() {
  report::ReportDefinition d;
  d.title = "Bankovní účty";
  d.orientation = report::Orientation::Landscape;
  // The line break in a heading keeps a narrow column narrow: "Kód banky" on one line would need
  // nine characters where the column has five.
  d.columns = {Column::ofField("ubanka", "Banka", Width::chars(16)),
               Column::ofField("upoboc", "Pobočka", Width::chars(14)),
               Column::ofField("ubucet", "Účet", Width::chars(22)),
               Column::ofField("uvpbank", "Kód\nbanky", Width::chars(5)),
               Column::ofField("umena", "Měna", Width::chars(5)),
               Column::ofField("upozn", "Poznámka", Width::chars(10)),
               Column::ofField("uswift", "SWIFT", Width::chars(12)),
               Column::ofField("uiban", "IBAN", Width::chars(30))};
  return d;
}

// Landscape for 124 characters, 40 of them for the item's name.
report::ReportDefinition priceListing() {
  report::ReportDefinition d;
  d.title = "Ceník";
  d.orientation = report::Orientation::Landscape;
  // The rate is the one column with its decimal places set, to none, so that a rate of 21.00
  // prints as 21 in its six characters. The price columns leave their places unset.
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

// Landscape for 118 characters. The headings of "pc700" and "pc111" say what the columns are used
// for, which their field names do not.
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
  // Each name is paired with its builder only here, so a new list needs a constant in the header,
  // a builder above and a line in this function.
  registry.add(kChartReport, chartListing());
  registry.add(kCentreReport, centreListing());
  registry.add(kBlockReport, blockListing());
  registry.add(kKindReport, kindListing());
  registry.add(kBankAccountReport, bankAccountListing());
  registry.add(kPriceListReport, priceListing());
  registry.add(kTransferTableReport, transferListing());
}

}  // namespace obr::codelists

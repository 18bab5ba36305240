/*
 * Builds the two printed asset cards as form definitions without touching any data: the values go
 * in as functions that read the cursor's row when the form prints. Both builders take the pairs
 * from common(), add their own, and pass them to card() with the column list and the name of the
 * field to total. That function sets up the page, places the pairs through assetBlock() and
 * spreads the columns evenly. addAssetReports() then registers the finished forms.
 */
#include "assets/card_reports.h"

#include "assets/asset_cards.h"
#include "assets/printout_reports.h"
#include "runtime/report_form.h"
#include "runtime/text.h"

namespace obr::assets {

namespace {

using report::at;
using report::field;
using report::FormDefinition;
using report::FormValue;

// The A4 sheet is 210 wide, so 198 leaves the same margin of 12 on the right as on the left.
constexpr double kLeft = 12, kRight = 198, kLine = 6;

// The name is captured by value because the returned function outlives this call.
FormValue yesNo(std::string name) {
  return [name](const report::FormContext& c) {
    return db::Value(std::string(c.field(name).logical() ? "ano" : "ne"));
  };
}

// One asset's card carries the accounting price `zvyscelu`; the overview of
// the accounting cards carries the tax one `zvyscel` in its place.
FormValue lastIncreased() {
  return [](const report::FormContext& c) {
    // The test is made when the value is read, as the form is built before its cursor is known.
    // Without a row the tax field is taken.
    if (c.row && c.row->structure().indexOf("zvyscelu") >= 0) return c.field("zvyscelu");
    return c.field("zvyscel");
  };
}

struct Pair {
  const char* caption;
  FormValue value;
  int places = 2;
};

// The asset's fields in two columns of captions and values.
void assetBlock(report::Section& section, const std::vector<Pair>& pairs) {
  // Adding 1 before the division gives an odd last pair its own line: 11 pairs take 6 lines, as 12
  // do. The extra 3 makes room for the rule at the bottom.
  section.height = kLine * static_cast<double>((pairs.size() + 1) / 2) + 3;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Even indexes go left and odd ones right: pair 5 lands at x 108 on the third line, y 12. A
    // right-hand value ends at 108 + 35 + 55 = 198, on the margin.
    const double x = i % 2 == 0 ? kLeft : 108;
    const double y = kLine * static_cast<double>(i / 2);
    section.text(at(x, y, 34, 5), pairs[i].caption);
    report::FormField& value =
        section.add(at(x + 35, y, 55, 5), pairs[i].value).places(pairs[i].places).aligned(report::Align::Left);
    if (pairs[i].places == 0) value.withoutThousands();
  }
  section.rule(kLeft, section.height - 1, kRight, section.height - 1);
}

struct Column {
  const char* heading;
  const char* field;
};

FormDefinition card(const char* title, const std::vector<Pair>& asset, const std::vector<Column>& columns,
                    const char* summed) {
  FormDefinition f;
  f.title = title;
  f.sheet = report::Sheet::a4();
  // The register number tells one card from the next in a cursor of several assets.
  f.documentKey = [](const db::Row& r, Session&) { return r.number(r.structure().require("evcis")).toString(0); };
  f.pageHeader.height = 10;
  f.pageHeader.text(at(kLeft, 0, 120, 7), title).size(13).bolded();
  f.pageHeader.add(at(150, 0, 48, 5), report::pageOfPages()).aligned(report::Align::Right);
  assetBlock(f.documentHeader, asset);
  // Six columns share 186, so each gets 31; cells are drawn 1 narrower to keep neighbours apart.
  const double width = (kRight - kLeft) / static_cast<double>(columns.size());
  f.columnHeader.height = 7;
  f.detail.height = 5;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const double x = kLeft + width * static_cast<double>(i);
    f.columnHeader.text(at(x, 1, width - 1, 5), columns[i].heading).bolded().aligned(report::Align::Right);
    report::FormField& cell = f.detail.add(at(x, 0, width - 1, 5), field(columns[i].field)).aligned(report::Align::Right);
    // Most years carry no increase.
    if (std::string_view(columns[i].field) == "zvysc") cell.blankZero();
  }
  f.columnHeader.rule(kLeft, 6.5, kRight, 6.5);
  // The closing section refers to this sum by the same name, so both take it from `summed`.
  f.sums = {{summed, field(summed)}};
  report::Section total;
  total.height = 8;
  total.rule(kLeft, 1, kRight, 1);
  total.text(at(kLeft, 2, width - 1, 5), "Odpisy celkem").bolded();
  // The summed column is the second one of both cards.
  total.add(at(kLeft + width, 2, width - 1, 5), report::sum(summed)).bolded();
  f.closing.push_back(std::move(total));
  f.pageFooter.height = 6;
  f.pageFooter.add(at(kLeft, 1, 60, 5), report::printDate());
  return f;
}

// Eight pairs fill four whole lines, so the fields a card appends start in the left column.
std::vector<Pair> common() {
  return {{"Evidenční číslo:", field("evcis"), 0},
          {"Inventární číslo:", field("invci")},
          {"Název:", field("nazev")},
          {"Účet:", field("ucet")},
          {"Pořízeno-datum:", field("datporiz")},
          {"Datum aktivace:", field("dataktiv")},
          {"Středisko:", field("stredisko")},
          {"Zvýšená cena:", yesNo("zvyscena")}};
}

FormDefinition taxCard() {
  std::vector<Pair> asset = common();
  asset.push_back({"Skupina:", field("oskupina")});
  asset.push_back({"Druh odpisu:", field("druh")});
  asset.push_back({"Odpisová sazba:", field("odpsazba"), 3});
  asset.push_back({"Pořizovací cena:", field("porcena")});
  return card("Kmenová karta daňová", asset,
              {{"Datum odpisu", "datodpisu"},
               {"Roční odpis", "rocodpis"},
               {"Zvýšení", "zvysc"},
               {"Celk.zvýš.cena", "zvyscel"},
               {"Oprávky", "opravky"},
               {"Zůst.cena", "zustcena"}},
              "rocodpis");
}

// The total runs over `mesodpis` because the accounting plan's `rocodpis` is a running sum within
// the year; adding it up would count earlier months again.
FormDefinition accountingCard() {
  std::vector<Pair> asset = common();
  asset.push_back({"Pořizovací cena:", field("porcenau")});
  asset.push_back({"Posl.zvýš.cena:", lastIncreased()});
  return card("Kmenová karta účetní", asset,
              {{"Datum odpisu", "datodpisu"},
               {"Měs.odpis", "mesodpis"},
               {"Roční odpis", "rocodpis"},
               {"Zvýšení", "zvysc"},
               {"Oprávky", "opravky"},
               {"Zůst.cena", "zustcenau"}},
              "mesodpis");
}

}  // namespace

void addAssetReports(report::ReportRegistry& registry) {
  registry.add(kTaxCardReport, taxCard());
  registry.add(kAccountingCardReport, accountingCard());
  addPrintoutReports(registry);
}

}  // namespace obr::assets

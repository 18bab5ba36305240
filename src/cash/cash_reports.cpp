#include "cash/cash_reports.h"

#include "cash/cash_texts.h"

#include "runtime/text.h"

namespace obr::cash {

using report::Column;
using report::Group;
using report::Line;
using report::Width;

std::string voucherTitle(std::string_view kind) {
  const std::string_view k = text::trim(kind);
  if (k == "P") return "Příjmový pokladní doklad";
  if (k == "V") return "Výdajový pokladní doklad";
  return "Pokladní doklad";
}

namespace {

Line registerLine() {
  return {"Pokladna", [](Session& s) {
            return std::string(text::trim(s.values().text("qpozn"))) + " " +
                   std::string(text::trim(s.values().text("qnazpok")));
          }};
}

// A field the work table may lack (the voucher print has `dal` only for both kinds).
Column optionalField(std::string field, std::string heading, Width width) {
  return Column::computed(field, std::move(heading), width, [field](const db::Row& r, Session&) {
    return r.structure().has(field) ? r.get(field) : db::Value(std::string());
  });
}

Group byDocument() {
  return Group{
      .key = [](const db::Row& r, Session&) { return r.text(r.structure().indexOf("druh")) + r.text(r.structure().indexOf("cislo")); },
      .header =
          [](const db::Row& r, Session&) {
            return voucherTitle(r.text(r.structure().indexOf("druh"))) + " číslo " +
                   std::string(text::trim(r.text(r.structure().indexOf("cislo"))));
          },
  };
}

report::ReportDefinition currentVoucher(bool cashier) {
  report::ReportDefinition d;
  d.title = "Pokladní doklad";
  d.header = {registerLine()};
  d.groups = {byDocument().withoutFooter()};
  d.columns = {Column::ofField("datvy", "Datum", Width::chars(10)),
               Column::ofField("firma", "Od koho / komu", Width::chars(cashier ? 18 : 20)),
               Column::ofField("polozka", "Položka", Width::chars(cashier ? 22 : 21)),
               Column::ofField("castkas", "Částka", Width::chars(12)),
               Column::ofField("md", "MD", Width::chars(8)),
               Column::ofField("dal", "DAL", Width::chars(8))};
  if (cashier) d.columns.push_back(Column::ofField("pokladnik", "Pokladník", Width::chars(10)));
  // A currency register's voucher: its lines in the currency and the total in it.
  if (!cashier) d.columns.push_back(optionalField("celkemv", "Valuty", Width::chars(12)));
  d.summary.label = "Celkem";
  d.summary.lines = {{"Částka dokladu", report::sharedNumber("qcelkemc")},
                     {"", [](Session& s) {
                        const Decimal v = s.values().number("qcelkemv");
                        return v.isZero() ? std::string() : "Částka v měně: " + v.format(2);
                      }},
                     {"Slovy", report::sharedText("qslov")}};
  return d;
}

report::ReportDefinition selectedVouchers() {
  report::ReportDefinition d;
  d.title = "Pokladní doklady";
  d.orientation = report::Orientation::Landscape;
  d.header = {registerLine()};
  d.columns = {Column::ofField("datvy", "Datum", Width::chars(10)),
               Column::ofField("firma", "Od koho / komu", Width::chars(22)),
               Column::ofField("polozka", "Položka", Width::chars(24)),
               Column::ofField("celkem1", "Celkem dokladu", Width::chars(13)),
               Column::ofField("md", "Účet", Width::chars(8)),
               optionalField("dal", "DAL", Width::chars(8)),
               Column::ofField("slovy2", "Slovy", Width::mm(40))};
  d.groups = {byDocument().withoutFooter().startsPage()};
  return d;
}

report::ReportDefinition documentList() {
  report::ReportDefinition d;
  d.title = "Seznam pokladních dokladů";
  d.orientation = report::Orientation::Landscape;
  d.header = {registerLine(), {"Období", report::period("datod", "datdo")}};
  d.columns = {Column::ofField("druh", "Druh", Width::chars(4)),
               Column::ofField("cislo", "Číslo", Width::chars(7)),
               Column::ofField("datvy", "Datum", Width::chars(10)),
               Column::ofField("firma", "Od koho / komu", Width::chars(25)),
               Column::ofField("polozka", "Položka", Width::chars(30)),
               Column::ofField("celkem", "Celkem", Width::chars(13)),
               Column::ofField("md", "MD", Width::chars(10)),
               Column::ofField("dal", "DAL", Width::chars(10)),
               Column::ofField("stredisko", "Stř.", Width::chars(5)),
               Column::ofField("pokladnik", "Pokladník", Width::chars(10))};
  d.summary.sums = {"celkem"};
  return d;
}

std::vector<Line> workTotals() {
  return {{"Příjmy celkem", report::sharedNumber("qcelkemp")}, {"Výdaje celkem", report::sharedNumber("qcelkemv")}};
}

report::ReportDefinition items(bool currency) {
  report::ReportDefinition d;
  d.title = currency ? "Pokladní kniha v měně" : "Pokladní kniha";
  d.orientation = report::Orientation::Landscape;
  d.fontPt = 8;
  d.header = {registerLine(), {"Období", report::period("datod", "datdo")},
              {"Zůstatek před obdobím", report::sharedNumber("qcelkemc")}};
  if (currency) d.header.push_back({"Zůstatek v měně před obdobím", report::sharedNumber("qcelkem0")});
  d.columns = {Column::ofField("datvy", "Datum", Width::chars(10)), Column::ofField("druh", "D", Width::chars(2)),
               Column::ofField("cislo", "Číslo", Width::chars(7)),
               Column::ofField("polozka", "Položka", Width::chars(24))};
  if (currency) {
    d.columns.push_back(Column::ofField("celkemv", "V měně", Width::chars(12)));
    d.columns.push_back(Column::ofField("vakurz", "Kurz", Width::chars(9)));
  } else {
    for (auto [f, h] : {std::pair{"castka23", "Základ zákl."}, {"dandph23", "DPH zákl."}, {"castka5", "Základ sníž."},
                        {"dandph5", "DPH sníž."}, {"castkan", "Základ 2.sn."}, {"dandphn", "DPH 2.sn."},
                        {"castka", "Bez daně"}})
      d.columns.push_back(Column::ofField(f, h, Width::chars(11)).blankZero());
  }
  d.columns.push_back(Column::ofField("celkem", "Celkem", Width::chars(12)));
  d.columns.push_back(Column::ofField("md", "Účet", Width::chars(8)));
  d.summary.sums = {"celkem"};
  if (currency) d.summary.sums.push_back("celkemv");
  d.summary.lines = workTotals();
  return d;
}

report::ReportDefinition byAccounts(bool currency) {
  report::ReportDefinition d;
  d.title = currency ? "Pokladní kniha v měně podle účtů" : "Pokladní kniha podle účtů";
  d.orientation = report::Orientation::Landscape;
  d.fontPt = 8;
  d.header = {registerLine(), {"Období", report::period("datod", "datdo")}};
  d.columns = {Column::ofField("datvy", "Datum", Width::chars(10)), Column::ofField("druh", "D", Width::chars(2)),
               Column::ofField("cislo", "Číslo", Width::chars(7)),
               Column::ofField("polozka", "Položka", Width::chars(24))};
  if (currency) {
    d.columns.push_back(Column::ofField("celkemv", "V měně", Width::chars(12)));
    d.columns.push_back(Column::ofField("vakurz", "Kurz", Width::chars(9)));
  } else {
    for (auto [f, h] : {std::pair{"castka23", "Základ zákl."}, {"dandph23", "DPH zákl."}, {"castka5", "Základ sníž."},
                        {"dandph5", "DPH sníž."}, {"castka", "Bez daně"}})
      d.columns.push_back(Column::ofField(f, h, Width::chars(11)).blankZero());
  }
  d.columns.push_back(Column::ofField("celkem", "Celkem", Width::chars(12)));
  std::vector<std::string> sums = {"celkem"};
  if (currency) sums.push_back("celkemv");
  d.groups = {Group::byField("madat", "Účet ").sum(sums)};
  d.summary.sums = sums;
  return d;
}

report::ReportDefinition cumulated(bool currency) {
  report::ReportDefinition d;
  d.title = currency ? "Pokladní doklady v měně" : "Pokladní doklady";
  d.orientation = report::Orientation::Landscape;
  d.fontPt = 8;
  d.header = {registerLine(), {"Období", report::period("datod", "datdo")},
              {"Zůstatek před obdobím", report::sharedNumber("qcelkemc")}};
  if (currency) d.header.push_back({"Zůstatek v měně před obdobím", report::sharedNumber("qcelkem0")});
  d.columns = {Column::ofField("datvy", "Datum", Width::chars(10)), Column::ofField("druh", "D", Width::chars(2)),
               Column::ofField("cislo", "Číslo", Width::chars(7)),
               Column::ofField("firma", "Od koho / komu", Width::chars(18)),
               Column::ofField("polozka", "Položka", Width::chars(22))};
  if (currency) {
    d.columns.push_back(Column::ofField("celkemv", "V měně", Width::chars(12)));
    d.columns.push_back(Column::ofField("vakurz", "Kurz", Width::chars(9)));
  } else {
    for (auto [f, h] : {std::pair{"castka23", "Základ zákl."}, {"dandph23", "DPH zákl."}, {"castka5", "Základ sníž."},
                        {"dandph5", "DPH sníž."}, {"castka", "Bez daně"}})
      d.columns.push_back(Column::ofField(f, h, Width::chars(11)).blankZero());
  }
  d.columns.push_back(Column::ofField("celkem", "Celkem", Width::chars(12)));
  d.columns.push_back(Column::ofField("md", "Účet", Width::chars(8)));
  d.summary.sums = {"celkem"};
  if (currency) d.summary.sums.push_back("celkemv");
  d.summary.lines = workTotals();
  return d;
}

// The texts of every register, each register's under its code.
report::ReportDefinition texts() {
  report::ReportDefinition d;
  d.title = "Texty pro pokladny";
  d.groups = {Group{
      .key = [](const db::Row& r, Session&) { return std::string(text::trim(r.text(r.structure().indexOf("nazpok")))); },
      .header =
          [](const db::Row& r, Session&) {
            const std::string code(text::trim(r.text(r.structure().indexOf("nazpok"))));
            return code.empty() ? std::string("Pro všechny pokladny") : "Pokladna " + code;
          },
  }.withoutFooter()};
  d.columns = {Column::ofField("nazev", "Text", Width::chars(30)), Column::ofField("ucet", "Účet", Width::chars(10)),
               Column::ofField("ucel", "Účel", Width::chars(4))};
  return d;
}

}  // namespace

void addCashReports(report::ReportRegistry& registry) {
  registry.add(kVoucherReport, currentVoucher(false));
  registry.add(kCashierVoucherReport, currentVoucher(true));
  registry.add(kVouchersReport, selectedVouchers());
  registry.add(kListReport, documentList());
  registry.add(kItemsReport, items(false));
  registry.add(kItemsCurrencyReport, items(true));
  registry.add(kAccountsReport, byAccounts(false));
  registry.add(kAccountsCurrencyReport, byAccounts(true));
  registry.add(kCumulatedReport, cumulated(false));
  registry.add(kCumulatedCurrencyReport, cumulated(true));
  registry.add(kTextsReport, texts());
}

}  // namespace obr::cash

/*
 * Builds the layouts of the printed cash reports and enters them in the report registry under
 * their names. The definitions are made once, when addCashReports runs, so the register, the
 * totals and the words are read through functions that take the session at printing. The lists are
 * columns, groups and a summary over the rows of a table, and their field names must agree with
 * the work tables that cash_selection.cpp lays out and fills. The shared totals have to be set
 * before a print. The two vouchers of the invoice books are forms of placed fields instead and
 * share one head.
 */
#include "cash/cash_reports.h"

#include "cash/cash_texts.h"

#include "runtime/report_form.h"
#include "runtime/text.h"

namespace obr::cash {

using report::Column;
using report::Group;
using report::Line;
using report::Width;

// Blanks around the kind are ignored but case is not: " P" gives the receipt title, while "p", a
// blank or another kind falls through to the neutral one. The same text heads the document groups
// of the lists and, through titleOfKind, the placed vouchers.
std::string voucherTitle(std::string_view kind) {
  const std::string_view k = text::trim(kind);
  if (k == "P") return "Příjmový pokladní doklad";
  if (k == "V") return "Výdajový pokladní doklad";
  return "Pokladní doklad";
}

namespace {

// The code and name of the register are fetched inside the function because the definition is
// built once and printed later; fetched outside it, they would stay as they were when the reports
// were registered.
Line registerLine() {
  return {"Pokladna", [](Session& s) {
            return std::string(text::trim(s.values().text("qpozn"))) + " " +
                   std::string(text::trim(s.values().text("qnazpok")));
          }};
}

// A field the work table may lack (the voucher print has `dal` only for both kinds).
Column optionalField(std::string field, std::string heading, Width width) {
  // The structure is asked row by row, so one definition serves both shapes of the table: with the
  // field present its value prints, without it the cell is an empty text. The function keeps its
  // own copy of the name because the definition outlives this call.
  return Column::computed(field, std::move(heading), width, [field](const db::Row& r, Session&) {
    return r.structure().has(field) ? r.get(field) : db::Value(std::string());
  });
}

// The kind is part of the key because the number alone does not identify a document: receipt 12
// and expense 12 are two groups. Key and heading both look the fields up by name, so a table
// printed with this group must have `druh` and `cislo`.
Group byDocument() {
  return Group{
      .key = [](const db::Row& r, Session&) { return r.text(r.structure().require("druh")) + r.text(r.structure().require("cislo")); },
      .header =
          [](const db::Row& r, Session&) {
            return voucherTitle(r.text(r.structure().require("druh"))) + " číslo " +
                   std::string(text::trim(r.text(r.structure().require("cislo"))));
          },
  };
}

// Both editions share the title, the heading and the summary. They differ in the last column, the
// cashier or the amount in currency, and in the widths that make room for it: 88 characters across
// for the cashier edition, 91 for the other.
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
                        // `qcelkemv` means the document's amount in currency here, but the
                        // expenses total in workTotals, so it must be set anew for the report
                        // about to print. At zero the line has neither label nor text, which is
                        // how a voucher without a currency amount prints.
                        const Decimal v = s.values().number("qcelkemv");
                        return v.isZero() ? std::string() : "Částka v měně: " + v.format(2);
                      }},
                     {"Slovy", report::sharedText("qslov")}};
  return d;
}

// fillVoucherPrint writes one row for each document, so a group here is a single row and a page a
// single voucher. `celkem1` is the sum over the document's selected entries, unlike `celkem`,
// which holds the amount of its last entry alone.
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

// No work table is filled for this list: it takes the columns straight from the cash book, so the
// rows and the sum follow whatever narrowing the book has at printing. The period line only prints
// `datod` and `datdo`; it selects nothing.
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

// Both values come from setWorkTableTotals, which must run over the filled work table before the
// print. That pass puts each row into one of the two, so together they equal the `celkem` sum
// printed beside them.
std::vector<Line> workTotals() {
  return {{"Příjmy celkem", report::sharedNumber("qcelkemp")}, {"Výdaje celkem", report::sharedNumber("qcelkemv")}};
}

// The opening amounts in the heading are left by setTotalsBefore and the rows by fillItemPrint.
// Both must have used the same conditions, or the amount before the period would belong to other
// entries than the ones listed below it.
report::ReportDefinition items(bool currency) {
  report::ReportDefinition d;
  d.title = currency ? "Pokladní kniha v měně" : "Pokladní kniha";
  d.orientation = report::Orientation::Landscape;
  d.fontPt = 8;
  d.header = {registerLine(), {"Období", report::period("datod", "datdo")},
              {"Zůstatek před obdobím", report::sharedNumber("qcelkemc")}};
  // `qcelkem0` is an amount in currency only when setTotalsBefore ran for a currency register; for
  // a CZK one it holds the sum of `castka`, so the line is left out there.
  if (currency) d.header.push_back({"Zůstatek v měně před obdobím", report::sharedNumber("qcelkem0")});
  d.columns = {Column::ofField("datvy", "Datum", Width::chars(10)), Column::ofField("druh", "D", Width::chars(2)),
               Column::ofField("cislo", "Číslo", Width::chars(7)),
               Column::ofField("polozka", "Položka", Width::chars(24))};
  if (currency) {
    d.columns.push_back(Column::ofField("celkemv", "V měně", Width::chars(12)));
    d.columns.push_back(Column::ofField("vakurz", "Kurz", Width::chars(9)));
  } else {
    // Only the first element spells out std::pair; the others take their type from it, so it has
    // to stay first or hand the type on when the list is reordered. A band without an amount
    // prints blank rather than as zero.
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

// No opening amounts and no split into receipts and expenses are printed here, so this report
// needs neither setTotalsBefore nor setWorkTableTotals, only the table from fillAccountPrint.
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
  // fillAccountPrint writes the rows sorted by account, which keeps the rows of one `madat`
  // together under one heading. The same list of sums serves the group and the end of the report,
  // so the subtotals add up to the final figures.
  d.groups = {Group::byField("madat", "Účet ").sum(sums)};
  d.summary.sums = sums;
  return d;
}

// Each row is a whole document with its entries summed by fillCumulatedPrint, whereas items prints
// entry by entry. That is why the partner has a column here: the text columns come from the
// document's last entry.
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
    // The second reduced band has no columns here because cumulatedPrintFields does not carry
    // `castkan` and `dandphn`. Adding them means extending that list and the sums in
    // fillCumulatedPrint as well.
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
  // The key is trimmed, so codes that differ only in blanks around them share a group. Texts with
  // a blank code form a group of their own, headed as valid for all registers.
  d.groups = {Group{
      .key = [](const db::Row& r, Session&) { return std::string(text::trim(r.text(r.structure().require("nazpok")))); },
      .header =
          [](const db::Row& r, Session&) {
            const std::string code(text::trim(r.text(r.structure().require("nazpok"))));
            return code.empty() ? std::string("Pro všechny pokladny") : "Pokladna " + code;
          },
  }.withoutFooter()};
  d.columns = {Column::ofField("nazev", "Text", Width::chars(30)), Column::ofField("ucet", "Účet", Width::chars(10)),
               Column::ofField("ucel", "Účel", Width::chars(4))};
  return d;
}

// ---- the vouchers of the invoice books' cash documents ----------------------------------------

using report::at;
using report::FormDefinition;
using report::FormValue;

// The sheet is A4, 210 mm wide, so the left edge at 12 and the right edge at 198 leave equal
// margins of 12 mm.
constexpr double kLeft = 12, kRight = 198;

// The firm as the lists print it: its whole name, else its short one.
report::FormValue firmName() {
  // Each shared value is asked for with exists before it is read, so a session that never set one
  // is no obstacle. A blank `qfirma1` counts as missing; with both blank or absent the field
  // prints empty.
  return [](const report::FormContext& c) {
    const SharedValues& v = c.session.values();
    const std::string whole(text::trim(v.exists("qfirma1") ? v.text("qfirma1") : std::string()));
    return db::Value(whole.empty() ? std::string(text::trim(v.exists("qfirma") ? v.text("qfirma") : std::string())) : whole);
  };
}

FormValue titleOfKind() {
  return [](const report::FormContext& c) {
    return db::Value(voucherTitle(c.session.values().text("qdruhdokl")));
  };
}

// The document's part of a voucher: title and number, firm, date, centre,
// partner, subject, the bases and VAT of the bands, the total and it in words.
// `value` reads a field of the document.
void voucherHead(report::Section& h, const std::function<FormValue(std::string)>& value) {
  // The title follows the shared `qdruhdokl`, not a field of the document, so all vouchers of one
  // print carry the same title and the value must be set before printing.
  h.add(at(kLeft, 0, 110, 7), titleOfKind()).size(13).bolded();
  h.text(at(130, 1, 30, 5), "Číslo dokladu");
  // The document number is numeric but is an identifier, so it prints without decimals and without
  // a thousands separator: 1234, not 1 234.
  h.add(at(162, 1, 36, 5), value("porci")).places(0).withoutThousands().aligned(report::Align::Right).bolded();
  h.add(at(kLeft, 9, 120, 5), firmName());
  h.text(at(kLeft, 16, 30, 5), "Datum");
  h.add(at(44, 16, 40, 5), value("datvy")).aligned(report::Align::Left);
  h.text(at(130, 16, 30, 5), "Středisko");
  h.add(at(162, 16, 36, 5), value("stredisko")).aligned(report::Align::Right);
  h.text(at(kLeft, 23, 30, 5), "Komu / od koho");
  h.add(at(44, 23, 154, 5), value("komuodkoho"));
  h.text(at(kLeft, 30, 30, 5), "Účel");
  h.add(at(44, 30, 154, 5), value("predmet"));
  h.rule(kLeft, 37, kRight, 37);
  h.text(at(70, 39, 60, 5), "Základ").aligned(report::Align::Right).bolded();
  h.text(at(138, 39, 60, 5), "DPH").aligned(report::Align::Right).bolded();
  struct Band {
    const char* caption;
    const char* base;
    const char* vat;
  };
  static constexpr Band kBands[] = {{"Sazba základní", "castka23", "dandph23"},
                                    {"Sazba snížená", "castka5", "dandph5"},
                                    {"Sazba druhá snížená", "castkan", "dandphn"},
                                    {"Osvobozeno", "castka", nullptr}};
  // Everything below the bands hangs on y. Four bands of 6 move it from 45 to 69, so the rule lies
  // at 70, the total at 72, the words at 80, the signatures at 89, and the section is 97 high. A
  // further band shifts all of these by 6 without other changes.
  double y = 45;
  for (const Band& b : kBands) {
    h.text(at(kLeft, y, 56, 5), b.caption);
    h.add(at(70, y, 60, 5), value(b.base));
    // The exempt band has a base but no tax, marked by the null field name; without this test a
    // std::string would be built from a null pointer.
    if (b.vat) h.add(at(138, y, 60, 5), value(b.vat));
    y += 6;
  }
  h.rule(kLeft, y + 1, kRight, y + 1);
  h.text(at(kLeft, y + 3, 56, 6), "Celkem").bolded().size(11);
  h.add(at(138, y + 3, 60, 6), value("castkas")).bolded().size(11);
  h.text(at(kLeft, y + 11, 30, 5), "Slovy");
  h.add(at(44, y + 11, 154, 5), value("slov"));
  h.text(at(kLeft, y + 20, 55, 5), "Vystavil");
  h.text(at(77, y + 20, 55, 5), "Schválil");
  h.text(at(143, y + 20, 55, 5), "Přijal / vyplatil");
  h.height = y + 28;
}

// The vouchers of a number range: one document a row of the voucher table.
FormDefinition rangeVouchers() {
  // With documentPerRow each row of the printed table is a document of its own, so the head reads
  // its fields from the current row and no detail or closing section is needed.
  FormDefinition f;
  f.title = "Hotovostní doklady";
  f.sheet = report::Sheet::a4();
  f.documentPerRow = true;
  voucherHead(f.documentHeader, [](std::string name) { return report::field(std::move(name)); });
  f.pageFooter.height = 6;
  f.pageFooter.add(at(kLeft, 1, 60, 5), report::printDate());
  return f;
}

// The voucher of one document (in `soubor`) over its journal rows.
FormDefinition documentVoucher() {
  FormDefinition f;
  f.title = "Hotovostní doklad";
  f.sheet = report::Sheet::a4();
  // The printed rows are journal entries, so a plain field would look in the wrong table; the head
  // names `soubor` explicitly to reach the document.
  voucherHead(f.documentHeader, [](std::string name) { return report::tableField("soubor", std::move(name)); });
  f.columnHeader.height = 8;
  struct Col {
    const char* heading;
    const char* field;
    double x, width;
  };
  // Columns stand 2 apart: the date ends at 12 + 22 = 34 and MD starts at 36, and the last one
  // ends at 176 + 22 = 198, the right edge. Changing a width means moving the columns after it.
  static constexpr Col kCols[] = {{"Datum", "datum", kLeft, 22}, {"MD", "md", 36, 20},          {"DAL", "dal", 58, 20},
                                  {"Popis", "popis", 80, 60},    {"Částka", "castka", 142, 32}, {"Stř.", "stredisko", 176, 22}};
  for (const Col& c : kCols) {
    report::FormField& head = f.columnHeader.text(at(c.x, 1, c.width, 5), c.heading).bolded();
    report::FormField& cell = f.detail.add(at(c.x, 0, c.width, 5), report::field(c.field));
    // The field name is wrapped in a string_view so that the text is compared; two const char
    // pointers would be compared by address. Only the amount column gets a heading moved to the
    // right, over its figures.
    if (std::string_view(c.field) == "castka") {
      head.aligned(report::Align::Right);
    } else {
      cell.aligned(report::Align::Left);
    }
  }
  f.columnHeader.rule(kLeft, 7, kRight, 7);
  f.detail.height = 5;
  // The name given here is the one report::sum asks for in the closing section. The total is
  // placed at 142 with width 32, the same as the `castka` column, so that it stands under the
  // amounts; move both together.
  f.sums = {{"castka", report::field("castka")}};
  report::Section total;
  total.height = 8;
  total.rule(kLeft, 1, kRight, 1);
  total.text(at(kLeft, 2, 100, 5), "Zaúčtováno celkem").bolded();
  total.add(at(142, 2, 32, 5), report::sum("castka")).bolded();
  f.closing.push_back(std::move(total));
  f.pageFooter.height = 6;
  f.pageFooter.add(at(kLeft, 1, 60, 5), report::printDate());
  f.pageFooter.add(at(150, 1, 48, 5), report::pageOfPages()).aligned(report::Align::Right);
  return f;
}

}  // namespace

// The flags must match the names: the variants ending in "v" take the currency layout, and
// `pokldok8` the cashier one. The last two entries are forms rather than lists.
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
  registry.add(kDocumentVouchersReport, rangeVouchers());
  registry.add(kDocumentVoucherReport, documentVoucher());
}

}  // namespace obr::cash

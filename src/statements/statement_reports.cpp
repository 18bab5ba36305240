/*
 * Builds the print forms of the statements and the list of unassigned accounts, and enters them in
 * the report registry. One form builder serves the balance sheet and the profit and loss alike:
 * what a row shows is decided while printing, from the first letter of its `cast`, so a single
 * cursor can carry several parts. Headings, column captions and amounts are small functions made
 * when the form is defined and called later with the row and session at hand. Nothing is
 * calculated here; the amounts come ready from the cursor.
 */
#include "statements/statement_reports.h"

#include <string>

#include "runtime/report_form.h"
#include "runtime/text.h"

namespace obr::statements {

using report::Align;
using report::at;
using report::fixed;
using report::FormContext;
using report::FormDefinition;
using report::FormValue;
using report::shared;

namespace {

// An empty `cast` becomes a space, which matches none of the part letters and spares front() an
// empty string. Later characters of the field are ignored.
char partOf(const FormContext& c) {
  const std::string part = c.field("cast").text();
  return part.empty() ? ' ' : part.front();
}

// A text by the part of the statement the row belongs to.
FormValue byPart(const char* assets, const char* liabilities, const char* profitLoss) {
  // The pointers are captured, not the texts, so an argument must live as long as the form does.
  // String literals meet this; the c_str() of a local string would not.
  return [=](const FormContext& c) {
    const char p = partOf(c);
    return db::Value(std::string(p == 'A' ? assets : p == 'P' ? liabilities : profitLoss));
  };
}

// The value of amount column `n` (0..3) of a line: assets gross,
// correction, net and previous net; liabilities and profit and loss their
// current and previous period in the last two.
FormValue amount(int n) {
  // `n` is not checked and must stay within 0..3. Column 2, for example, reads `netto` for assets
  // and liabilities but `sledo` for the profit and loss.
  return [n](const FormContext& c) {
    const char p = partOf(c);
    static const char* const assets[] = {"brutto", "korekce", "netto", "mnetto"};
    static const char* const liabilities[] = {nullptr, nullptr, "netto", "mnetto"};
    static const char* const profitLoss[] = {nullptr, nullptr, "sledo", "minul"};
    const char* f = (p == 'A' ? assets : p == 'P' ? liabilities : profitLoss)[n];
    // A null name stands for a column the part does not have. It gives an empty value, so the
    // first two columns stay blank for liabilities and profit and loss.
    return f ? c.field(f) : db::Value();
  };
}

// The extent is fixed when the form is defined, the statement's name only when a row is at hand,
// because one form may print several parts.
FormValue title(bool abbreviated) {
  const std::string extent = abbreviated ? "ve zkráceném rozsahu" : "v plném rozsahu";
  return [extent](const FormContext& c) {
    const char p = partOf(c);
    if (p == 'Z') return db::Value("VÝKAZ ZISKU A ZTRÁTY " + extent);
    return db::Value("ROZVAHA " + extent + (p == 'A' ? " – AKTIVA" : " – PASIVA"));
  };
}

// `qfirma1` takes precedence; `qfirma` is used when the former is empty or holds nothing but
// blanks.
FormValue firmName() {
  return [](const FormContext& c) {
    const SharedValues& v = c.session.values();
    const std::string whole(text::trim(v.text("qfirma1")));
    return db::Value(whole.empty() ? std::string(text::trim(v.text("qfirma"))) : whole);
  };
}

// Left edges of the four amount columns, shared by the captions and the detail rows so that both
// stay aligned. With a width of 18 each column leaves a gap of 2 before the next, and the last
// ends at 180 + 18 = 198, where the rules end.
constexpr double kNumberX[] = {120, 140, 160, 180};
constexpr double kNumberWidth = 18;

// `abbreviated` changes the wording of the heading and nothing else: which lines are printed
// depends on the rows in the cursor.
FormDefinition statementForm(const std::string& name, bool abbreviated) {
  FormDefinition f;
  f.title = name;
  // The whole stored `cast` is the key here, whereas partOf() looks at its first letter alone.
  f.documentKey = [](const db::Row& r, Session&) { return r.text(r.structure().require("cast")); };

  f.pageHeader.height = 25;
  f.pageHeader.add(at(12, 0, 120, 5), firmName()).bolded();
  f.pageHeader.add(at(140, 0, 58, 5), report::labelled("IČO: ", shared("qico"))).aligned(Align::Right);
  f.pageHeader.add(at(12, 5, 186, 5),
                   report::joined({shared("qulice"), report::joined({shared("qpsc"), shared("qobec")})}, ", "));
  f.pageHeader.add(at(12, 11, 140, 6), title(abbreviated)).size(11).bolded();
  f.pageHeader.add(at(154, 11, 44, 6), report::joined({fixed("ke dni"), shared("datdo")})).aligned(Align::Right);
  // The form does not divide anything: amount() picks columns already held in thousands. This
  // caption and those field names have to change together.
  f.pageHeader.text(at(12, 18, 100, 5), "v celých tisících Kč").size(8);
  f.pageHeader.rule(12, 24, 198, 24);

  f.columnHeader.height = 10;
  f.columnHeader.text(at(12, 0, 18, 9), "Označení").size(8).bolded();
  f.columnHeader.add(at(31, 0, 76, 9), byPart("AKTIVA", "PASIVA", "TEXT")).size(8).bolded();
  f.columnHeader.text(at(108, 0, 11, 9), "Číslo řádku").size(7).bolded().wrapped();
  // One row for each amount column, in the order of byPart()'s arguments: assets, liabilities,
  // profit and loss. The empty captions belong to the columns amount() leaves blank. The array may
  // go out of scope afterwards, since byPart() keeps the pointers to the literals and not the
  // array.
  const char* headings[][3] = {{"Brutto", "", ""},
                               {"Korekce", "", ""},
                               {"Netto", "Běžné období", "Běžné období"},
                               {"Netto minulé období", "Minulé období", "Minulé období"}};
  for (int n = 0; n < 4; ++n)
    f.columnHeader.add(at(kNumberX[n], 0, kNumberWidth, 9), byPart(headings[n][0], headings[n][1], headings[n][2]))
        .size(7)
        .bolded()
        .wrapped()
        .aligned(Align::Right);
  f.columnHeader.rule(12, 9.5, 198, 9.5);

  f.detail.height = 4.5;
  f.detail.add(at(12, 0, 18, 4.5), report::field("oznac")).size(8);
  f.detail.add(at(31, 0, 76, 4.5), report::field("text")).size(8).growing();
  f.detail.add(at(108, 0, 11, 4.5), report::field("cradku")).size(8).aligned(Align::Center);
  for (int n = 0; n < 4; ++n) f.detail.add(at(kNumberX[n], 0, kNumberWidth, 4.5), amount(n)).size(8).places(0);

  f.pageFooter.height = 6;
  f.pageFooter.add(at(150, 1, 48, 5), report::pageOfPages()).aligned(Align::Right).size(8);
  return f;
}

// Splits the stored `uctyn` into two printed columns: "M311000" shows as "minulé" and "311000". A
// first character other than "M" counts as the period under review.
report::ReportDefinition unassignedList() {
  using report::Column;
  using report::Width;
  report::ReportDefinition d;
  d.title = "Účty nezařazené do výkazů";
  d.header = {{"Ke dni", report::sharedDate("datdo")}};
  d.columns = {
      Column::computed("obdobi", "Období", Width::chars(12),
                       [](const db::Row& r, Session&) {
                         const std::string u = r.text(r.structure().require("uctyn"));
                         return db::Value(std::string(u.starts_with("M") ? "minulé" : "sledované"));
                       }),
      Column::computed("ucet", "Účet", Width::chars(8),
                       [](const db::Row& r, Session&) {
                         const std::string u(text::trim(r.text(r.structure().require("uctyn"))));
                         // substr(1) drops the period mark. On an empty string it would throw,
                         // hence the test before it.
                         return db::Value(u.empty() ? u : u.substr(1));
                       }),
      Column::ofField("pocetn", "Zůstatek v Kč", Width::mm(32))};
  return d;
}

}  // namespace

void addStatementReports(report::ReportRegistry& registry) {
  struct Form {
    const char* name;
    const char* title;
    bool abbreviated;
  };
  // The flag, not the title, decides the extent printed in the page heading, so the two must agree
  // in each row.
  const Form forms[] = {{kBothFullReport, "Výkazy v plném rozsahu", false},
                        {kBothAbbreviatedReport, "Výkazy ve zkráceném rozsahu", true},
                        {kBalanceSheetFullReport, "Rozvaha v plném rozsahu", false},
                        {kBalanceSheetAbbreviatedReport, "Rozvaha ve zkráceném rozsahu", true},
                        {kProfitLossAbbreviatedReport, "Zisk a ztráta ve zkráceném rozsahu", true},
                        {kProfitLossFullReport, "Zisk a ztráta v plném rozsahu", false},
                        // The earlier layout's pages: each prints the lines its print puts in the cursor.
                        {kOlderBalanceSheetPage1, "Rozvaha v plném rozsahu, strana 1", false},
                        {kOlderBalanceSheetPage2, "Rozvaha v plném rozsahu, strana 2", false},
                        {kOlderBalanceSheetPage3, "Rozvaha v plném rozsahu, strana 3", false},
                        {kOlderBalanceSheetPage4, "Rozvaha v plném rozsahu, strana 4", false},
                        {kOlderBalanceSheetAbbreviated1, "Rozvaha ve zkráceném rozsahu, strana 1", true},
                        {kOlderBalanceSheetAbbreviated2, "Rozvaha ve zkráceném rozsahu, strana 2", true},
                        {kOlderProfitLossPage1, "Zisk a ztráta v plném rozsahu, strana 1", false},
                        {kOlderProfitLossPage2, "Zisk a ztráta v plném rozsahu, strana 2", false},
                        {kOlderProfitLossAbbreviated1, "Zisk a ztráta ve zkráceném rozsahu, strana 1", true},
                        {kOlderProfitLossAbbreviated2, "Zisk a ztráta ve zkráceném rozsahu, strana 2", true}};
  for (const Form& f : forms) registry.add(f.name, statementForm(f.title, f.abbreviated));
  registry.add(kUnassignedReport, unassignedList());
}

}  // namespace obr::statements

/*
 * Builds the printed reports and letters as plain definitions and enters them in the registry
 * under the names other code asks for. Column lists differ by flags passed to one builder, and the
 * letters share one layout filled from a `LetterText`. Nothing is read from tables or shared
 * values while a definition is built: fields are named by string, and titles or figures that
 * depend on the session are functions called with it later. So the shared values named here have
 * to be set before printing, not before `addLedgerReports` runs.
 */
#include "ledger/ledger_reports.h"

#include "ledger/book_view.h"
#include "ledger/cash_documents.h"
#include "runtime/text.h"
#include "runtime/report_form.h"

namespace obr::ledger {

// Declared ahead because `addLedgerReports` calls it, while its definition sits outside the
// unnamed namespace further down.
void addPartnerDetailReports(report::ReportRegistry& registry);

using report::Column;
using report::Width;

namespace {

// Hands back a function instead of a finished string, so the total comes from the session being
// printed and not from the moment of registration. It is formatted here to two decimals because it
// is computed, unlike its neighbours in the summary, which name a shared number directly.
report::SessionText overdue() {
  return [](Session& s) { return overdueTotal(s.values()).format(2); };
}

// One builder serves four registered reports: `book` changes only wording, `currency` changes the
// columns and sums. A column added to the common list therefore appears in both books and in both
// their forms.
report::ReportDefinition invoiceBook(Book book, bool currency) {
  const bool received = book == Book::Received;
  report::ReportDefinition d;
  // The first operand has to be a `std::string`, as two character pointers cannot be added.
  // Received with `currency` gives "Faktury přijaté v měně".
  d.title = std::string(received ? "Faktury přijaté" : "Faktury vystavené") + (currency ? " v měně" : "");
  d.orientation = report::Orientation::Landscape;
  d.header = {{"Období", report::period("datod", "datdo")},
              {"Středisko", report::sharedText("qstredi")},
              {"Blok", report::sharedText("qnazblok")}};
  // The common columns take 100 characters (8+4+22+12+10+10+10+12+12), to which the branch below
  // adds 4 or 28; a wider column must be weighed against the 128 of the currency form. `porci` is
  // an identifier, hence no thousands separators.
  d.columns = {Column::ofField("porci", "Číslo", Width::chars(8)).withoutThousands(),
               Column::ofField("blok", "Blok", Width::chars(4)),
               Column::ofField("predmet", "Předmět", Width::chars(22)),
               Column::ofField("celkem", "Celkem", Width::chars(12)),
               Column::ofField("datvy", received ? "Přijetí" : "Vystavení", Width::chars(10)),
               Column::ofField("datzapl", "Zaplacení", Width::chars(10)),
               Column::ofField("datspl", "Splatnost", Width::chars(10)),
               Column::ofField("uhra", "Uhrazeno", Width::chars(12)),
               Column::ofField("mauhr", "Má uhradit", Width::chars(12))};
  // The currency form gives up the centre column for its three extra ones, so `stredisko` is
  // printed in the plain form only.
  if (currency) {
    d.columns.push_back(Column::ofField("mena", "Měna", Width::chars(4)));
    d.columns.push_back(Column::ofField("mencastka", "Částka v měně", Width::chars(12)));
    d.columns.push_back(Column::ofField("menmauhr", "Má uhr. v měně", Width::chars(12)));
  } else {
    d.columns.push_back(Column::ofField("stredisko", "Stř.", Width::chars(4)));
  }
  d.summary.label = "Celkem";
  // Sums are given by field name and have to match fields of the columns above; the currency sums
  // are added under the same flag as their columns, so neither form totals a field it does not
  // show.
  d.summary.sums = {"celkem", "uhra", "mauhr"};
  if (currency) {
    d.summary.sums.push_back("mencastka");
    d.summary.sums.push_back("menmauhr");
  }
  // These figures are not added up from the printed rows: they are taken from shared values, and
  // the last from `overdue()`. They agree with the rows only if the shared values were computed
  // over the same selection.
  d.summary.lines = {{received ? "Celkem přijato za období" : "Celkem vystaveno za období", report::sharedNumber("cdluzi")},
                     {"Zaplacené faktury", report::sharedNumber("cnzapl")},
                     {"Nezaplaceno", report::sharedNumber("cnezapl")},
                     {"Částečně uhrazeno", report::sharedNumber("cnjizuhr")},
                     {"Ve splatnosti", report::sharedNumber("ckednesku")},
                     {"Po splatnosti", overdue()}};
  return d;
}

// ---- the partner ledger ---------------------------------------------------

// The ledger's lines as the screen leaves them filtered and ordered: the
// customers' or suppliers' title by `qprivy`, the as-of date, the centre and
// the blocks above, the sums of every amount below.
report::ReportDefinition partnerLedger(bool unpaidOnly) {
  report::ReportDefinition d;
  d.title = "Saldokonto";
  // `unpaidOnly` is captured by value because the function is called long after this builder has
  // returned. Customers are recognised by a `qprivy` beginning with "V", without trimming; a
  // missing or different value gives the suppliers' title. With "V" and `unpaidOnly` the result is
  // "Saldokonto odběratelů - nezaplacené".
  d.titleFrom = [unpaidOnly](Session& s) {
    const SharedValues& v = s.values();
    const bool customers = v.exists("qprivy") && v.text("qprivy").starts_with("V");
    return std::string(customers ? "Saldokonto odběratelů" : "Saldokonto dodavatelů") +
           (unpaidOnly ? " - nezaplacené" : "");
  };
  d.orientation = report::Orientation::Landscape;
  d.header = {{"K datumu", report::sharedDate("datdo")},
              {"Středisko", report::sharedText("qstredi")},
              {"Blok", report::sharedText("qciucd")}};
  // The smaller type goes with the width of this list: 26 characters for the name and nine amounts
  // of 11 make 125, or 114 without the total.
  d.fontPt = 8;
  d.columns = {Column::ofField("firma", "Firma", Width::chars(26))};
  // Has to come before the loop, since the order of `push_back` is the order of the printed
  // columns and the total stands right after the name.
  if (!unpaidOnly) d.columns.push_back(Column::ofField("celkem", "Celkem", Width::chars(11)));
  // The amounts differ in field and heading only, so another band is one more pair here; its place
  // in the list is its place on the paper.
  for (const auto& [field, heading] :
       {std::pair{"nezapl", "Nezaplaceno"}, std::pair{"kednesku", "Ve splatnosti"}, std::pair{"kpospl", "Po splatnosti"},
        std::pair{"ke31", "1-30 dní"}, std::pair{"ke60", "31-60 dní"}, std::pair{"ke90", "61-90 dní"},
        std::pair{"ke361", "91-365 dní"}, std::pair{"pres361", "Přes 365 dní"}})
    d.columns.push_back(Column::ofField(field, heading, Width::chars(11)));
  d.summary.label = "Celkem";
  // The sums are derived from the columns, so a new amount column is totalled without a change
  // here, and the list without `celkem` does not ask for its sum. Any further text column would
  // have to be excluded beside `firma`.
  for (const Column& c : d.columns)
    if (c.field != "firma") d.summary.sums.push_back(c.field);
  return d;
}

// ---- the partner detail ---------------------------------------------------

report::ReportDefinition partnerDetail() {
  report::ReportDefinition d;
  d.title = "Saldo detail";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"K datumu", report::sharedDate("datdo")}, {"Blok", report::sharedText("qciucd")}};
  d.columns = {Column::ofField("blok", "Blok", Width::chars(4)),
               Column::ofField("porci", "Číslo faktury", Width::chars(8)).withoutThousands(),
               Column::ofField("predmet", "Předmět", Width::chars(24)),
               Column::ofField("datvy", "Vystaveno", Width::chars(10)),
               Column::ofField("datspl", "Splatnost", Width::chars(10)),
               Column::ofField("datzapl", "Uhrazeno", Width::chars(10)),
               Column::ofField("celkem", "Celkem", Width::chars(12)),
               Column::ofField("nezapl", "Neuhrazeno", Width::chars(12)),
               Column::ofField("jizuhr", "Již uhrazeno", Width::chars(12)),
               Column::ofField("mena", "Měna", Width::chars(4)),
               Column::ofField("mencastka", "Částka v měně", Width::chars(12))};
  d.summary.label = "Celkem";
  // The amount in currency is shown beside its `mena` on each row but has no total in this list.
  d.summary.sums = {"celkem", "nezapl", "jizuhr"};
  return d;
}

// A partner's open invoices, for reminding it.
report::ReportDefinition openInvoices() {
  report::ReportDefinition d;
  d.title = "Přehled neuhrazených faktur";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"K datumu", report::sharedDate("datdo")}};
  // No block or currency here, unlike the partner detail: the space goes to a `predmet` of 28
  // characters instead of 24.
  d.columns = {Column::ofField("porci", "Číslo faktury", Width::chars(8)).withoutThousands(),
               Column::ofField("predmet", "Předmět", Width::chars(28)),
               Column::ofField("datvy", "Vystaveno", Width::chars(10)),
               Column::ofField("datspl", "Splatnost", Width::chars(10)),
               Column::ofField("celkem", "Celkem", Width::chars(12)),
               Column::ofField("jizuhr", "Již uhrazeno", Width::chars(12)),
               Column::ofField("nezapl", "Neuhrazeno", Width::chars(12))};
  d.summary.label = "Celkem";
  d.summary.sums = {"celkem", "jizuhr", "nezapl"};
  return d;
}

using report::at;
using report::fixed;
using report::FormDefinition;
using report::FormValue;
using report::shared;
using report::tableField;

// Both margins of the letter: on a sheet 210 mm wide they leave 15 on each side and 180 for the
// content. Boxes further down that should end at the right margin have x plus width equal to 195.
constexpr double kLeft = 15, kRight = 195;

// The two helpers keep the table names in one place. Letterhead, parties and dates come from
// `fakturyu`, the lines under the signature from `upompod`, so both tables must be filled before a
// letter is printed.
FormValue header(const char* name) { return tableField("fakturyu", name); }
FormValue signature(const char* name) { return tableField("upompod", name); }

// What one letter says around the same blocks.
struct LetterText {
  // The struct is filled by position, so the order of its members is part of every call of
  // `letter`: the last two flags are easily swapped without an error from the compiler. The
  // pointers are not owned; the texts passed below are string literals, which live as long as the
  // program.
  const char* title;
  bool numbered;        // "1. upomínka"
  const char* opening;  // the sentence above the documents
  const char* amountCaption;
  const char* closingText;
  bool variableSymbol;  // the document's variable symbol instead of its number
  bool balanceDates;    // the closing and agreement dates of a balance confirmation
};

// Lays out the sheet from top to bottom: page header, the parties, column headings, one detail
// line per document and the closing sections. Positions are relative to their own section, so each
// section's `height` must cover its lowest box; the flags in `t` change content but no height.
FormDefinition letter(const LetterText& t) {
  FormDefinition f;
  f.title = t.title;
  f.sheet = report::Sheet::a4();
  f.pageHeader.height = 10;
  // A numbered letter puts the shared `Qcisdokl` before its title, which is why the reminders pass
  // "upomínka" in lower case. The other letters print their title alone and do not need that
  // value.
  if (t.numbered)
    f.pageHeader.add(at(kLeft, 0, 120, 8), report::joined({shared("Qcisdokl"), fixed(t.title)})).size(14).bolded();
  else
    f.pageHeader.text(at(kLeft, 0, 120, 8), t.title).size(14).bolded();
  // The box runs from 150 to 195 and is aligned right, so the page count ends at the margin; the
  // title box stops at 135 and cannot run into it.
  f.pageHeader.add(at(150, 0, 45, 5), report::pageOfPages()).aligned(report::Align::Right);

  report::Section& h = f.documentHeader;
  // The lowest box is the opening sentence, from 56 to 61, which leaves 1 below it. Anything added
  // under it needs a greater height.
  h.height = 62;
  h.text(at(kLeft, 0, 80, 5), "Dodavatel:").bolded();
  // Four lines share a box of 22 that ends at 28, just above the registration number at 29.
  // Wrapping keeps a long name within the width of 80, at the cost of lines in that same box.
  h.add(at(kLeft, 6, 80, 22), report::lines({header("u_firma1"), header("u_firma2"), header("u_ulice"),
                                             report::joined({header("u_psc"), header("u_obec")})}))
      .wrapped();
  h.add(at(kLeft, 29, 80, 5), report::labelled("IČO: ", header("u_ico")));
  h.add(at(kLeft, 34, 80, 5), report::labelled("DIČ: ", header("u_dico")));
  h.add(at(kLeft, 39, 80, 5), report::labelled("Účet: ", header("b_ucet")));
  h.add(at(kLeft, 44, 80, 5), header("b_ustav"));
  h.text(at(110, 0, 85, 5), "Odběratel:").bolded();
  // The customer's half begins at 110 and ends at the right margin (110+85). Its rows use the same
  // vertical positions as the supplier's, so a row moved on one side should be moved on the other.
  h.add(at(110, 6, 85, 22), report::lines({header("o_nazev"), header("o_jmeno"), header("o_ulice"),
                                           report::joined({header("o_psc"), header("o_mesto")})}))
      .wrapped();
  h.add(at(110, 29, 85, 5), report::labelled("IČO: ", header("o_ico")));
  h.add(at(110, 34, 85, 5), report::labelled("DIČ: ", header("o_dico")));
  h.add(at(110, 39, 85, 5), report::labelled("Naše číslo u vás: ", header("cdodav")));
  // Two boxes share this row: the first ends at 152 and the second runs from 153 to 195.
  h.add(at(110, 44, 42, 5), report::labelled("Datum: ", header("datvy")));
  h.add(at(153, 44, 42, 5), report::labelled("Splatnost: ", header("datspl")));
  // These use the free strip between the row ending at 49 and the opening sentence at 56. In the
  // other letters the strip stays blank, so the table begins at the same height in each. Unlike
  // the dates above, they come from shared values and not from `fakturyu`.
  if (t.balanceDates) {
    h.add(at(kLeft, 50, 85, 5), report::labelled("Datum uzávěrky: ", shared("qdatod")));
    h.add(at(110, 50, 85, 5), report::labelled("Datum odsouhlasení: ", shared("qdatdo")));
  }
  h.text(at(kLeft, 56, kRight - kLeft, 5), t.opening);

  f.columnHeader.height = 7;
  struct Heading {
    double x, width;
    const char* text;
  };
  // The x positions and widths are repeated by the detail boxes below, and a column moved here has
  // to be moved there too. The last one ends at the right margin: 158+37=195.
  const Heading headings[] = {{kLeft, 28, t.variableSymbol ? "Var. symbol" : "Číslo dokladu"},
                              {45, 24, "Vystaveno"}, {70, 24, "Splatnost"}, {95, 24, "Uhrazeno"},
                              {120, 35, "Celkem"}, {158, 37, "Neuhrazeno"}};
  for (const Heading& c : headings) f.columnHeader.text(at(c.x, 0, c.width, 5), c.text).bolded();
  // Drawn at 6, under the heading texts that end at 5 and inside the section's height of 7.
  f.columnHeader.rule(kLeft, 6, kRight, 6);
  f.detail.height = 5;
  // `vars` is printed as stored. `porci` is a number and would be formatted as one, so it gets no
  // decimals and no separators and is set to the left, under its heading.
  if (t.variableSymbol)
    f.detail.add(at(kLeft, 0, 28, 5), report::field("vars"));
  else
    f.detail.add(at(kLeft, 0, 28, 5), report::field("porci")).places(0).withoutThousands().aligned(report::Align::Left);
  f.detail.add(at(45, 0, 24, 5), report::field("datvy"));
  f.detail.add(at(70, 0, 24, 5), report::field("datspl"));
  f.detail.add(at(95, 0, 24, 5), report::field("datzapl"));
  f.detail.add(at(120, 0, 35, 5), report::field("celkem"));
  f.detail.add(at(158, 0, 37, 5), report::field("nezapl"));

  // The three closing sections are built apart and put together at the end, 57 high in all
  // (12+15+30). The sum is the shared `Qcelkemc`, not an addition of the rows printed above, so it
  // must be computed over the same documents beforehand.
  report::Section amount;
  amount.height = 12;
  amount.rule(kLeft, 1, kRight, 1);
  amount.text(at(kLeft, 3, 110, 6), t.amountCaption).bolded();
  amount.add(at(130, 3, 65, 6), shared("Qcelkemc")).bolded();
  // Room for three lines: the longest closing sentence takes two.
  report::Section words;
  words.height = 15;
  words.text(at(kLeft, 0, kRight - kLeft, 13), t.closingText).wrapped();
  report::Section sign;
  sign.height = 30;
  sign.rule(120, 8, kRight, 8);
  const char* names[] = {"nazev1", "nazev2", "nazev3", "nazev4"};
  // The four lines start at 9, 14, 19 and 24, below the signature rule at 8; the last ends at 29
  // within the height of 30, so a fifth name would need a taller section.
  for (int i = 0; i < 4; ++i) sign.add(at(120, 9 + 5.0 * i, 75, 5), signature(names[i]));
  // The order of this list is the order on the paper. The sections are copied in, so a change to
  // `amount`, `words` or `sign` after this line would have no effect.
  f.closing = {amount, words, sign};
  return f;
}

}  // namespace

// `summary` changes the title and, when pages are split by partner, drops the partner's footer;
// the columns and the final sums are the same in each form.
report::ReportDefinition debtorsReport(bool summary, bool partnerPerPage) {
  report::ReportDefinition d;
  d.title = summary ? "Dlužníci - sumář" : "Dlužníci";
  d.header = {{"Splatnost", report::period("datod", "datdo")}};
  d.fontPt = 8;
  d.columns = {Column::ofField("firma", "Firma", Width::chars(30)), Column::ofField("obec", "Obec", Width::chars(16)),
               Column::ofField("ico", "IČO", Width::chars(10)),
               Column::ofField("vars", "Var. symbol", Width::chars(10)),
               Column::ofField("datspl", "Splatnost", Width::chars(10)),
               Column::ofField("celkem", "Celkem", Width::chars(12)),
               Column::ofField("jizuhr", "Uhrazeno", Width::chars(12))};
  if (partnerPerPage) {
    // Grouping goes by the partner number while the heading shows the name, so two partners of the
    // same name keep separate pages.
    report::Group partner = report::Group::byField("dodal");
    partner.header = [](const db::Row& r, Session&) { return report::displayText(r.get("firma")); };
    partner.sum({"celkem", "jizuhr"}).startsPage();
    // Without the footer the partner's own sums are not printed, and only the totals at the end of
    // the report remain.
    if (summary) partner.withoutFooter();
    d.groups.push_back(std::move(partner));
  }
  d.summary.sums = {"celkem", "jizuhr"};
  return d;
}

// Apart from "eisaldet", the names are those `letterTemplate` returns. A letter renamed here must
// be renamed there, or the chosen template has no entry in the registry.
void addPartnerDetailReports(report::ReportRegistry& registry) {
  registry.add("eisaldet", partnerDetail());
  const char* pleasePay = "Dovolujeme si Vás upozornit, že u nás evidujeme tyto neuhrazené doklady:";
  const char* reminderClose = "Prosíme o úhradu dlužné částky do data splatnosti této upomínky. Pokud jste již zaplatili, "
                              "považujte prosím tuto upomínku za bezpředmětnou.";
  // "upom2" and "upom3" have the same wording but stay separate entries, as `letterTemplate`
  // returns one or the other by customer.
  registry.add("upom2", letter({"upomínka", true, pleasePay, "Dlužná částka celkem:", reminderClose, false, false}));
  registry.add("upom3", letter({"upomínka", true, pleasePay, "Dlužná částka celkem:", reminderClose, false, false}));
  // The sharper wording, announcing legal recovery; `letterTemplate` picks it for the third
  // reminder of `Ivb` and `Kestap`.
  registry.add("upom4", letter({"upomínka", true, pleasePay, "Dlužná částka celkem:",
                                "Neuhradíte-li dlužnou částku do data splatnosti, budeme nuceni ji vymáhat právní cestou.",
                                false, false}));
  // The one letter that lists documents by variable symbol, so its rows need `vars` filled instead
  // of `porci`.
  registry.add("upomu1", letter({"upomínka", true, pleasePay, "Dlužná částka celkem:", reminderClose, true, false}));
  registry.add("upomu", letter({"Potvrzení uznání závazků", false, "Potvrzujeme, že uznáváme tyto závazky vůči dodavateli:",
                                "Závazky celkem:", "Prosíme o potvrzení a vrácení jednoho podepsaného výtisku.", false,
                                false}));
  // The one letter with `balanceDates` set, which needs `qdatod` and `qdatdo` among the shared
  // values.
  registry.add("upom3s", letter({"Potvrzení salda", false, "Ke dni uzávěrky evidujeme tyto doklady:", "Saldo celkem:",
                                 "Prosíme o odsouhlasení salda a vrácení jednoho podepsaného výtisku.", false, true}));
}

// The cash-document list over `soubor`, titled by its kind: the period,
// centre and block under the title, the total and the VAT bands after the rows.
report::ReportDefinition cashDocuments() {
  report::ReportDefinition d;
  d.title = "Hotovostní doklady";
  d.orientation = report::Orientation::Landscape;
  d.titleFrom = [](Session& s) {
    const SharedValues& v = s.values();
    // The kind must be exactly "P" once blanks are trimmed: "P " counts as received, while a
    // longer text or a missing value gives the issued title.
    const bool received = v.exists("qprivy") && text::trim(v.text("qprivy")) == "P";
    return std::string(received ? "Hotovostní doklady přijaté" : "Hotovostní doklady vystavené");
  };
  d.header = {{"Období", report::period("datod", "datdo")},
              {"Středisko", report::sharedText("qstredi")},
              {"Blok", report::sharedText("qnazblok")}};
  d.columns = {Column::ofField("porci", "Číslo", Width::chars(8)).withoutThousands(),
               Column::ofField("blok", "Blok", Width::chars(4)),
               Column::ofField("predmet", "Předmět", Width::chars(24)),
               Column::ofField("datvy", "Datum", Width::chars(10)),
               Column::ofField("datum", "Datum DPH", Width::chars(10)),
               Column::ofField("cenabez", "Bez DPH", Width::chars(12)),
               Column::ofField("cenadph", "DPH", Width::chars(12)),
               Column::ofField("celkem", "Celkem", Width::chars(12)),
               Column::ofField("stredisko", "Stř.", Width::chars(4))};
  d.summary.label = "Celkem";
  d.summary.sums = {"cenabez", "cenadph", "celkem"};
  // The bands come from shared values, numbered 1 exempt, 2 reduced and 3 standard rate. The
  // exempt band has a base but no tax, hence five lines for three bands.
  d.summary.lines = {{"Celkem za období", report::sharedNumber("dluzi")},
                     {"Osvobozeno", report::sharedNumber("qzaklad1")},
                     {"Základ snížené sazby", report::sharedNumber("qzaklad2")},
                     {"DPH snížené sazby", report::sharedNumber("qdph2")},
                     {"Základ základní sazby", report::sharedNumber("qzaklad3")},
                     {"DPH základní sazby", report::sharedNumber("qdph3")}};
  return d;
}

void addLedgerReports(report::ReportRegistry& registry) {
  registry.add(kCashReport, cashDocuments());
  registry.add(kReceivedBookReport, invoiceBook(Book::Received, false));
  registry.add(kReceivedBookCurrencyReport, invoiceBook(Book::Received, true));
  registry.add(kIssuedBookReport, invoiceBook(Book::Issued, false));
  registry.add(kIssuedBookCurrencyReport, invoiceBook(Book::Issued, true));
  // The flag is `unpaidOnly`: "eisalstv" is the same list without the `celkem` column and with the
  // longer title.
  registry.add("eisals", partnerLedger(false));
  registry.add("eisalstv", partnerLedger(true));
  registry.add("eisalup", openInvoices());
  addPartnerDetailReports(registry);
  // Both registered forms run on without page breaks between partners; the form with a page for
  // each partner has no name here and is obtained from `debtorsReport` directly.
  registry.add(kDebtorsDetailReport, debtorsReport(false, false));
  registry.add(kDebtorsSummaryReport, debtorsReport(true, false));
}

}  // namespace obr::ledger

/*
 * Builds the definitions of the address book's printed forms and puts them into a report registry
 * under fixed keys. The builders hold no data: the columns name fields, and the other values are
 * callables that get a row, a form context or the session when a form is made. Envelopes, window
 * letter and labels share one address block, which tells a person's row from a partner's by its
 * columns. addPartnerReports calls the builders and is the one function that can be reached from
 * outside.
 */
#include "partners/partner_reports.h"

#include "runtime/report_form.h"
#include "runtime/text.h"

namespace obr::partners {

namespace {

using namespace report;

// Lets one address block serve cursors with different columns: a column the row lacks reads as
// blank. The trim makes a column filled with blanks count as empty, which addressLines relies on
// to leave its line out.
std::string columnText(const db::Row& r, std::string_view name) {
  if (!r.structure().has(name)) return {};
  return std::string(text::trim(r.get(name).text()));
}

// The first name leads unless the shared value exists and is false, so a form printed before
// anyone has set it still has a defined order.
bool nameFirst(const FormContext& c) {
  const SharedValues& v = c.session.values();
  return !v.exists("QCRMJMFIRST") || v.logical("QCRMJMFIRST");
}

// The lines of the address block of a row of either kind.
std::vector<std::string> addressLines(const FormContext& c) {
  std::vector<std::string> out;
  // Without a row the block is empty, and addressBlock then gives an empty text.
  if (!c.row) return out;
  const db::Row& r = *c.row;
  // Blank parts give no line, so an address without a street closes up and shows no gap.
  auto add = [&](std::string line) {
    if (!line.empty()) out.push_back(std::move(line));
  };
  // Puts the space only between two filled parts: "110 00" with a blank town stays "110 00", with
  // no blank at its end.
  auto join = [](const std::string& a, const std::string& b) {
    return a.empty() ? b : b.empty() ? a : a + " " + b;
  };
  const std::string firma = columnText(r, "firma");
  // The kind of row is told by its structure alone. A partner cursor that gained a column
  // "prijmeni" would be printed as a person.
  if (r.structure().has("prijmeni")) {
    const std::string first = columnText(r, "jmeno"), last = columnText(r, "prijmeni");
    add(nameFirst(c) ? join(first, last) : join(last, first));
    add(firma);
  } else {
    const std::string contact = columnText(r, "firjmeno");
    // For a partner the choice swaps two whole lines, while for a person it swaps the two names
    // within one line.
    if (nameFirst(c)) {
      add(contact);
      add(firma);
    } else {
      add(firma);
      add(contact);
    }
  }
  add(columnText(r, "ulice"));
  add(join(columnText(r, "psc"), columnText(r, "obec")));
  add(columnText(r, "zeme"));
  return out;
}

// Returns a callable, so the row and the name order are looked up when the form asks for the
// value. The break goes before each line but the first: three lines hold two breaks and none at
// the end.
FormValue addressBlock() {
  return [](const FormContext& c) {
    std::string t;
    for (const std::string& line : addressLines(c)) t += (t.empty() ? "" : "\n") + line;
    return db::Value(t);
  };
}

// The sender comes from shared values and not from the printed row, so the address cursor needs no
// columns for it.
FormValue sender() { return lines({shared("qfirma1"), shared("qulice"), joined({shared("qpsc"), shared("qobec")})}); }

// One document per row, with everything in its header: the sender at the top left and the
// recipient in the given box. Only sheet, box, title and recipient's type size differ between
// envelopes.
FormDefinition envelope(std::string title, Sheet sheet, Box recipient, double pt) {
  FormDefinition f;
  f.title = std::move(title);
  f.sheet = sheet;
  f.documentPerRow = true;
  // The header must reach the lower edge of the recipient's box: for C5 the box starts at 70 and
  // is 36 high, which gives 106.
  f.documentHeader.height = recipient.y + recipient.height;
  f.documentHeader.add(at(10, 0, 80, 16), sender()).size(8).wrapped();
  f.documentHeader.add(recipient, addressBlock()).size(pt).wrapped();
  return f;
}

FormDefinition windowLetter() {
  FormDefinition f;
  f.title = "Adresa pro obálku s okénkem";
  f.documentPerRow = true;
  const Box w = geometry::kWindowAddress;
  // Taken from the window's own box, so the height follows when that geometry changes.
  f.documentHeader.height = w.y + w.height;
  f.documentHeader.add(at(12, 0, 120, 16), sender()).size(9).wrapped();
  f.documentHeader.add(w, addressBlock()).size(10).wrapped();
  return f;
}

FormDefinition labels() {
  FormDefinition f;
  f.title = "Štítky 7x3";
  f.labels = LabelGrid::a4_7x3();
  // Seven labels of 42.3 mm make 296.1 mm and so fit the 297 mm of an A4 sheet. The text box ends
  // at 6 + 30 = 36 mm and leaves room below it within the label.
  f.label.height = 42.3;
  f.label.add(at(6, 6, 58, 30), addressBlock()).size(10).wrapped();
  return f;
}

ReportDefinition partnerList() {
  ReportDefinition d;
  d.title = "Adresy obchodních partnerů";
  d.orientation = Orientation::Landscape;
  // The widths add up to 266 mm, more than the 210 mm of an upright A4 sheet, hence the landscape.
  // A new column has to be paid for by narrowing others.
  d.columns = {Column::ofField("firma", "Firma", Width::mm(62)),    Column::ofField("ulice", "Ulice", Width::mm(45)),
               Column::ofField("psc", "PSČ", Width::mm(14)),        Column::ofField("obec", "Obec", Width::mm(38)),
               Column::ofField("ico", "IČO", Width::mm(20)),        Column::ofField("telcislo", "Telefon", Width::mm(32)),
               Column::ofField("mail1", "E-mail", Width::mm(55))};
  return d;
}

ReportDefinition personList() {
  ReportDefinition d;
  d.title = "Adresy kontaktních osob";
  d.orientation = Orientation::Landscape;
  // These widths make 271 mm. The telephone is the field "tel" here, while the partner list reads
  // "telcislo".
  d.columns = {Column::ofField("prijmeni", "Příjmení", Width::mm(32)), Column::ofField("jmeno", "Jméno", Width::mm(26)),
               Column::ofField("firma", "Firma / provozovna", Width::mm(55)),
               Column::ofField("ulice", "Ulice", Width::mm(40)), Column::ofField("psc", "PSČ", Width::mm(14)),
               Column::ofField("obec", "Obec", Width::mm(34)), Column::ofField("tel", "Telefon", Width::mm(26)),
               Column::ofField("mail1", "E-mail", Width::mm(44))};
  return d;
}

// The customer card of a contact person: a card of 85.6 × 54 mm on A4, to
// be cut out, with the customer's name, firm and card number.
FormDefinition customerCard() {
  FormDefinition f;
  f.title = "Zákaznická karta";
  f.documentPerRow = true;
  Section& s = f.documentHeader;
  // The frame ends at 2 + 54 = 56 mm, inside the 60 of the section. The widest texts end at 16 +
  // 78 = 94 mm, before the frame's right edge at 12 + 85.6 = 97.6 mm.
  s.height = 60;
  s.frame(at(12, 2, 85.6, 54), 0.4);
  s.add(at(16, 6, 78, 6), shared("qfirma1")).size(11).bolded();
  s.text(at(16, 14, 78, 5), "ZÁKAZNICKÁ KARTA").size(9);
  // The card has its own fixed order, first name before surname, and does not ask nameFirst.
  s.add(at(16, 24, 78, 6), joined({field("jmeno"), field("prijmeni")})).size(12).bolded();
  s.add(at(16, 31, 78, 5), field("firma")).size(9);
  s.text(at(16, 42, 24, 5), "Číslo karty:").size(9);
  s.add(at(40, 41, 54, 7), field("zakkarta")).size(14).bolded();
  return f;
}

// The order limits of a partner's branches over the limit cursor: each
// branch with its cases and their counted totals beside its largest order.
ReportDefinition branchLimits() {
  ReportDefinition d;
  d.title = "Limity objednávek středisek";
  // The partner whose branches they are: the address book's current one.
  d.header = {{"Zákazník", [](Session& s) {
                 db::Table* a = s.data().find("adresys");
                 return a && !a->eof() ? std::string(text::trim(a->text("firma"))) : std::string();
               }}};
  d.columns = {Column::ofField("intob", "Interní\nzakázka", Width::mm(30)),
               Column::ofField("extob", "Externí\nzakázka", Width::mm(45)),
               Column::ofField("cena", "Cena", Width::mm(30)).places(2),
               Column::ofField("objc", "Max. částka", Width::mm(30)).places(2)};
  // The key is the branch's idstred as text without decimals, and the heading is made separately,
  // so two branches with equal headings still have different keys.
  d.groups = {Group{[](const db::Row& r, Session&) { return r.get(r.structure().require("idstred")).number().toString(0); },
                    [](const db::Row& r, Session&) {
                      return "Středisko " + std::string(text::trim(r.get(r.structure().require("cstr")).text())) + " " +
                             std::string(text::trim(r.get(r.structure().require("stred")).text())) + "  " +
                             std::string(text::trim(r.get(r.structure().require("jmeno")).text()));
                    },
                    {}}
                  .sum({"cena"})};
  // "cena" is added up per branch and over the report; "objc" is a maximum for comparison and is
  // in neither sum.
  d.summary.sums = {"cena"};
  return d;
}

// A partner's issued invoices as the credit view lists them.
ReportDefinition partnerInvoices() {
  ReportDefinition d;
  d.title = "Přehled vystavených faktur";
  d.orientation = Orientation::Landscape;
  d.columns = {Column::ofField("ČÍSLO", "Číslo", Width::mm(24)),         Column::ofField("DATUM", "Datum DUZP", Width::mm(22)),
               Column::ofField("FIRMA", "Předmět", Width::mm(70)),       Column::ofField("CELKEM", "Celkem", Width::mm(28)).places(2),
               Column::ofField("UHRAZENO", "Uhrazeno", Width::mm(28)).places(2),
               Column::ofField("VYSTAVENO", "Vystaveno", Width::mm(22)), Column::ofField("SPLATNOST", "Splatnost", Width::mm(22)),
               Column::ofField("ZAPLACENO", "Zaplaceno", Width::mm(22)), Column::ofField("VARS", "Var. symbol", Width::mm(24))};
  d.summary.sums = {"celkem", "uhrazeno"};
  return d;
}

// Makes the value of a computed column from a memo field; a row without the field gives a blank.
// The name is captured by value because the callable is used after this function has returned.
RowValue memoOf(std::string field) {
  return [field](const db::Row& r, Session&) {
    const int i = r.structure().indexOf(field);
    if (i < 0) return db::Value(std::string());
    std::string m = r.memo(i);
    // Breaks and tabs become blanks, one for one, so a note typed in several lines runs on as one
    // text in its cell. A pair of return and line feed leaves two blanks.
    for (char& c : m)
      if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return db::Value(std::string(text::trim(m)));
  };
}

// The contacts for visits: who to see at each firm and when it was seen.
ReportDefinition contactList() {
  ReportDefinition d;
  d.title = "Adresář - kontakty";
  d.orientation = Orientation::Landscape;
  d.columns = {Column::ofField("firma", "Firma", Width::mm(58)),
               Column::ofField("ulice", "Ulice", Width::mm(40)),
               Column::ofField("obec", "Obec", Width::mm(32)),
               Column::computed("rozhoduje", "Kontaktní osoba", Width::mm(40), memoOf("rozhoduje")),
               Column::ofField("telcislo", "Telefon", Width::mm(30)),
               Column::ofField("zamerfir", "Záměr firmy", Width::mm(26)),
               Column::ofField("datprnav", "První\nnávštěva", Width::mm(20)),
               Column::ofField("datponav", "Poslední\nnávštěva", Width::mm(20))};
  return d;
}

// The same partners in detail, one block of lines each.
ReportDefinition contactDetail() {
  ReportDefinition d;
  d.title = "Adresář - kontakty podrobně";
  d.orientation = Orientation::Landscape;
  d.columns = {Column::ofField("firma", "Firma", Width::mm(40)),
               Column::computed("adresa", "Adresa", Width::mm(45),
                                [](const db::Row& r, Session&) {
                                  // Holds the row by reference, which is enough because it is used
                                  // only within this one call.
                                  auto t = [&](const char* f) { return std::string(text::trim(r.get(r.structure().require(f)).text())); };
                                  // The comma appears only between two filled parts: "Dlouhá 5",
                                  // "110 00" and "Praha" give "Dlouhá 5, 110 00 Praha", and
                                  // without the street "110 00 Praha".
                                  std::string a = t("ulice");
                                  const std::string town = t("psc") + (t("psc").empty() ? "" : " ") + t("obec");
                                  if (!town.empty()) a += (a.empty() ? "" : ", ") + town;
                                  return db::Value(a);
                                }),
               Column::computed("rozhoduje", "Kontaktní osoba", Width::mm(30), memoOf("rozhoduje")),
               Column::ofField("telcislo", "Telefon", Width::mm(24)),
               Column::computed("mail", "E-mail", Width::mm(30), memoOf("mail")),
               Column::ofField("ico", "IČO", Width::mm(18)),
               Column::computed("poznamka1", "Další údaje", Width::mm(30), memoOf("poznamka1")),
               Column::ofField("datprnav", "První\nnávštěva", Width::mm(18)),
               Column::ofField("datponav", "Poslední\nnávštěva", Width::mm(18))};
  d.fontPt = 8;
  return d;
}

}  // namespace

// The keys are the names by which a report is asked for, so a changed key must also be changed
// where it is requested.
void addPartnerReports(ReportRegistry& registry) {
  registry.add("tarvlmt", branchLimits());
  registry.add("DLUHFAK", partnerInvoices());
  registry.add("u2kontak", contactList());
  registry.add("u2kontal", contactDetail());
  registry.add("crmadrsys", partnerList());
  registry.add("crmadrkos", personList());
  registry.add("crmadra4", windowLetter());
  // Each recipient box stays within its envelope's width: C5 110 + 100 = 210 of 229 mm, C6 78 + 74
  // = 152 of 162 mm, DL 110 + 100 = 210 of 220 mm.
  registry.add("crmobc5", envelope("Obálka C5", Sheet::c5(), at(110, 70, 100, 36), 12));
  registry.add("crmobc6", envelope("Obálka C6", Sheet::c6(), at(78, 50, 74, 32), 11));
  registry.add("crmobdl", envelope("Obálka DL", Sheet::dl(), at(110, 50, 100, 30), 12));
  registry.add("crmlbl37", labels());
  registry.add("zakkarta", customerCard());
}

}  // namespace obr::partners

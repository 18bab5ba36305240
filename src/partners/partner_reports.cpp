#include "partners/partner_reports.h"

#include "runtime/report_form.h"
#include "runtime/text.h"

namespace obr::partners {

namespace {

using namespace report;

std::string columnText(const db::Row& r, std::string_view name) {
  if (!r.structure().has(name)) return {};
  return std::string(text::trim(r.get(name).text()));
}

bool nameFirst(const FormContext& c) {
  const SharedValues& v = c.session.values();
  return !v.exists("QCRMJMFIRST") || v.logical("QCRMJMFIRST");
}

// The lines of the address block of a row of either kind.
std::vector<std::string> addressLines(const FormContext& c) {
  std::vector<std::string> out;
  if (!c.row) return out;
  const db::Row& r = *c.row;
  auto add = [&](std::string line) {
    if (!line.empty()) out.push_back(std::move(line));
  };
  auto join = [](const std::string& a, const std::string& b) {
    return a.empty() ? b : b.empty() ? a : a + " " + b;
  };
  const std::string firma = columnText(r, "firma");
  if (r.structure().has("prijmeni")) {
    const std::string first = columnText(r, "jmeno"), last = columnText(r, "prijmeni");
    add(nameFirst(c) ? join(first, last) : join(last, first));
    add(firma);
  } else {
    const std::string contact = columnText(r, "firjmeno");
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

FormValue addressBlock() {
  return [](const FormContext& c) {
    std::string t;
    for (const std::string& line : addressLines(c)) t += (t.empty() ? "" : "\n") + line;
    return db::Value(t);
  };
}

FormValue sender() { return lines({shared("qfirma1"), shared("qulice"), joined({shared("qpsc"), shared("qobec")})}); }

FormDefinition envelope(std::string title, Sheet sheet, Box recipient, double pt) {
  FormDefinition f;
  f.title = std::move(title);
  f.sheet = sheet;
  f.documentPerRow = true;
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
  f.documentHeader.height = w.y + w.height;
  f.documentHeader.add(at(12, 0, 120, 16), sender()).size(9).wrapped();
  f.documentHeader.add(w, addressBlock()).size(10).wrapped();
  return f;
}

FormDefinition labels() {
  FormDefinition f;
  f.title = "Štítky 7x3";
  f.labels = LabelGrid::a4_7x3();
  f.label.height = 42.3;
  f.label.add(at(6, 6, 58, 30), addressBlock()).size(10).wrapped();
  return f;
}

ReportDefinition partnerList() {
  ReportDefinition d;
  d.title = "Adresy obchodních partnerů";
  d.orientation = Orientation::Landscape;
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
  s.height = 60;
  s.frame(at(12, 2, 85.6, 54), 0.4);
  s.add(at(16, 6, 78, 6), shared("qfirma1")).size(11).bolded();
  s.text(at(16, 14, 78, 5), "ZÁKAZNICKÁ KARTA").size(9);
  s.add(at(16, 24, 78, 6), joined({field("jmeno"), field("prijmeni")})).size(12).bolded();
  s.add(at(16, 31, 78, 5), field("firma")).size(9);
  s.text(at(16, 42, 24, 5), "Číslo karty:").size(9);
  s.add(at(40, 41, 54, 7), field("zakkarta")).size(14).bolded();
  return f;
}

}  // namespace

void addPartnerReports(ReportRegistry& registry) {
  registry.add("crmadrsys", partnerList());
  registry.add("crmadrkos", personList());
  registry.add("crmadra4", windowLetter());
  registry.add("crmobc5", envelope("Obálka C5", Sheet::c5(), at(110, 70, 100, 36), 12));
  registry.add("crmobc6", envelope("Obálka C6", Sheet::c6(), at(78, 50, 74, 32), 11));
  registry.add("crmobdl", envelope("Obálka DL", Sheet::dl(), at(110, 50, 100, 30), 12));
  registry.add("crmlbl37", labels());
  registry.add("zakkarta", customerCard());
}

}  // namespace obr::partners

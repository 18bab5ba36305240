/*
 * Fills session cursors with fixed rows and builds the form definitions that print them. The two
 * halves meet only by name: a form holds values such as field("zaklad") or shared("qfirma1") that
 * are worked out against a report context later, so a renamed field or shared value has to change
 * on both sides. The form builders take no Session and can run before or after the table builders.
 * invoiceTables() also sets "qfirma1", the sender on the three address forms; addressList() does
 * not set it, so a test that wants a sender there must set it separately.
 */
#pragma once
// Sample forms of the report engine and the tables they print over, shared
// by the layout tests, the PDF tests and the benchmark: an invoice over its
// lines (header from the invoice's row and the firm's shared values, a
// carried total, the VAT recapitulation, the total in words and
// signatures), an A4 letter for a window envelope, a DL envelope and a 7×3
// label sheet over an address list.

#include <stdexcept>
#include <string>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/report_form.h"
#include "runtime/session.h"

namespace obr::test {

// Turns a failed commit into an exception naming the table, so that a test stops here instead of
// printing over rows that were not stored.
inline void commitOrThrow(db::Table& t) {
  if (!t.commit()) throw std::runtime_error("the rows of " + t.alias() + " were not stored");
}

// The supplier's shared values, the invoice row "faktury" and `lines` item
// lines in the cursor "fsoub" (current when it returns). Line 1 costs
// 1 234 567.50, line 2 is a rounding of -0.01, the others are numbered
// "Položka 003" ... (followed by `description` when given) with small
// amounts alternating between 21 % and 12 %.
inline db::Table& invoiceTables(Session& s, int lines, const std::string& description = {}) {
  s.values().set("qfirma1", std::string("Žluťoučký kůň, s.r.o."));
  s.values().set("qulice", std::string("Příčná 12"));
  s.values().set("qpsc", std::string("602 00"));
  s.values().set("qobec", std::string("Brno"));
  s.values().set("qico", std::string("25596641"));
  s.values().set("qdic", std::string("CZ25596641"));
  s.values().set("qvystavil", std::string("Jiřina Šťastná"));
  db::Table& h = s.data().cursor("faktury", {{"cisfak", db::FieldType::Character, 10},
                                             {"firma", db::FieldType::Character, 60},
                                             {"ulice", db::FieldType::Character, 40},
                                             {"psc", db::FieldType::Character, 6},
                                             {"obec", db::FieldType::Character, 40},
                                             {"ico", db::FieldType::Character, 12},
                                             {"dico", db::FieldType::Character, 14},
                                             {"datvys", db::FieldType::Date},
                                             {"datzdp", db::FieldType::Date},
                                             {"datspl", db::FieldType::Date},
                                             {"varsym", db::FieldType::Character, 10},
                                             {"ucet", db::FieldType::Character, 30}});
  // The only row of "faktury"; the form's header reads it by table name, so it does not depend on
  // which table is current.
  h.appendBlank();
  h.set("cisfak", "2025017");
  h.set("firma", "Čedok Ústí nad Labem a.s.");
  h.set("ulice", "Masarykova 1");
  h.set("psc", "40001");
  h.set("obec", "Ústí nad Labem");
  h.set("ico", "45274924");
  h.set("dico", "CZ45274924");
  h.set("datvys", Date::ymd(2025, 3, 14));
  h.set("datzdp", Date::ymd(2025, 3, 14));
  h.set("datspl", Date::ymd(2025, 3, 28));
  h.set("varsym", "2025017");
  h.set("ucet", "123456789/0800");
  commitOrThrow(h);
  db::Table& t = s.data().cursor("fsoub", {{"text", db::FieldType::Character, 250},
                                           {"mnozstvi", db::FieldType::Numeric, 10, 3},
                                           {"cena", db::FieldType::Numeric, 14, 2},
                                           {"sazba", db::FieldType::Numeric, 5, 2},
                                           {"zaklad", db::FieldType::Numeric, 14, 2},
                                           {"dph", db::FieldType::Numeric, 14, 2}});
  // With `lines` zero or less the loop adds nothing and "fsoub" stays empty.
  for (int i = 1; i <= lines; ++i) {
    t.appendBlank();
    std::string no = std::to_string(i);
    // Pads to three digits: 7 gives "007". The min keeps the unsigned subtraction from wrapping
    // once the number has more than three digits, so 1000 stays "1000".
    no = std::string(3 - std::min<std::size_t>(3, no.size()), '0') + no;
    Decimal base, rate;
    if (i == 1) {
      t.set("text", "Dodávka řezaných hranolů");
      base = *Decimal::parse("1234567.5");
      rate = Decimal(21);
    } else if (i == 2) {
      // The one line at rate 0: it carries no VAT and is what makes the zero-rate base differ from
      // zero once there are two or more lines.
      t.set("text", "Zaokrouhlení");
      base = *Decimal::parse("-0.01");
      rate = Decimal(0);
    } else {
      t.set("text", "Položka " + no + (description.empty() ? "" : " " + description));
      base = Decimal(i * 10);
      rate = Decimal(i % 2 ? 21 : 12);
    }
    t.set("mnozstvi", Decimal(1));
    t.set("cena", base);
    t.set("sazba", rate);
    t.set("zaklad", base);
    t.set("dph", (base * rate / Decimal(100)).round(2));
  }
  commitOrThrow(t);
  // The form's detail uses field() without a table name, unlike its header, so the item lines have
  // to be the selected table.
  s.data().select("fsoub");
  return t;
}

// The base (or VAT) of a line when its rate is `rate`, else zero.
inline report::FormValue atRate(const std::string& fieldName, int rate) {
  // Captures by value because the returned function outlives this call. Giving zero for other
  // rates lets a plain sum over all lines collect a single rate: a line of 40 at 12 % adds 40 to
  // "zaklad12" and 0 to "zaklad21".
  return [fieldName, rate](const report::FormContext& c) {
    return db::Value(c.field("sazba").number() == Decimal(rate) ? c.field(fieldName).number() : Decimal());
  };
}

inline report::FormDefinition sampleInvoice() {
  using namespace report;
  FormDefinition f;
  f.title = "Faktura – daňový doklad";
  f.sheet = Sheet::a4();
  // A reference into `f`, so what is added here lands in the form itself; the sections declared by
  // value further down count only once pushed to f.closing.
  Section& ph = f.pageHeader;
  ph.height = 12;
  ph.text(at(12, 0, 120, 7), "Faktura – daňový doklad").size(14).bolded();
  // Boxes are x, y, width, height. This one ends at 132 + 66 = 198, the right edge shared by the
  // rules and the last column; the left edge is 12.
  ph.add(at(132, 0, 66, 7), joined({fixed("č."), tableField("faktury", "cisfak")})).size(12).bolded().aligned(
      Align::Right);
  ph.rule(12, 9, 198, 9, 0.4);

  Section& dh = f.documentHeader;
  dh.height = 52;
  dh.text(at(13, 2, 88, 4.5), "Dodavatel:").size(8).bolded();
  dh.add(at(13, 7, 88, 13), lines({shared("qfirma1"), shared("qulice"), joined({shared("qpsc"), shared("qobec")})}))
      .wrapped();
  dh.add(at(13, 21, 40, 4.5), labelled("IČO: ", shared("qico")));
  dh.add(at(55, 21, 46, 4.5), labelled("DIČ: ", shared("qdic")));
  dh.frame(at(12, 1, 90, 26));
  dh.text(at(109, 2, 88, 4.5), "Odběratel:").size(8).bolded();
  dh.add(at(109, 7, 88, 13),
         lines({tableField("faktury", "firma"), tableField("faktury", "ulice"),
                joined({tableField("faktury", "psc"), tableField("faktury", "obec")})}))
      .wrapped();
  dh.add(at(109, 21, 40, 4.5), labelled("IČO: ", tableField("faktury", "ico")));
  dh.add(at(151, 21, 46, 4.5), labelled("DIČ: ", tableField("faktury", "dico")));
  dh.frame(at(108, 1, 90, 26));
  const char* dates[][2] = {{"Datum vystavení:", "datvys"}, {"Datum zdanitelného plnění:", "datzdp"},
                            {"Datum splatnosti:", "datspl"}};
  // Rows start at 30, 35 and 40; the last one ends at 44.5, inside the section's height of 52.
  for (int i = 0; i < 3; ++i) {
    dh.text(at(12, 30 + 5.0 * i, 52, 4.5), dates[i][0]);
    dh.add(at(64, 30 + 5.0 * i, 30, 4.5), tableField("faktury", dates[i][1]));
  }
  dh.text(at(108, 30, 40, 4.5), "Variabilní symbol:");
  dh.add(at(148, 30, 50, 4.5), tableField("faktury", "varsym"));
  dh.text(at(108, 35, 40, 4.5), "Bankovní účet:");
  dh.add(at(148, 35, 50, 4.5), tableField("faktury", "ucet"));

  Section& ch = f.columnHeader;
  ch.height = 7;
  ch.text(at(12, 1, 80, 4.5), "Označení dodávky").bolded();
  // The numeric headings use the same x and width as the detail boxes below, so a column has to be
  // moved in both sections.
  ch.text(at(92, 1, 20, 4.5), "Množství").bolded().aligned(Align::Right);
  ch.text(at(114, 1, 24, 4.5), "Cena").bolded().aligned(Align::Right);
  ch.text(at(140, 1, 14, 4.5), "DPH %").bolded().aligned(Align::Right);
  ch.text(at(156, 1, 42, 4.5), "Základ").bolded().aligned(Align::Right);
  ch.rule(12, 6.5, 198, 6.5, 0.3);

  Section& d = f.detail;
  d.height = 4.5;
  // The field holds up to 250 characters, more than a box 80 wide can show on one line, so a long
  // `description` exercises the growing row.
  d.add(at(12, 0, 80, 4.5), field("text")).growing();
  d.add(at(92, 0, 20, 4.5), field("mnozstvi")).places(3);
  d.add(at(114, 0, 24, 4.5), field("cena"));
  // The rate is stored with two decimals but printed with none, 21 rather than 21.00.
  d.add(at(140, 0, 14, 4.5), field("sazba")).places(0);
  d.add(at(156, 0, 42, 4.5), field("zaklad"));

  // The names on the left are the keys that sum() and the print conditions below look up. There is
  // no "dph0", since VAT at rate 0 is zero.
  f.sums = {{"zaklad", field("zaklad")}, {"dph", field("dph")},      {"zaklad21", atRate("zaklad", 21)},
            {"dph21", atRate("dph", 21)}, {"zaklad12", atRate("zaklad", 12)}, {"dph12", atRate("dph", 12)},
            {"zaklad0", atRate("zaklad", 0)}};

  f.carryOut.height = 7;
  f.carryOut.rule(12, 0.5, 198, 0.5);
  f.carryOut.text(at(12, 1.5, 100, 4.5), "Převod na další stranu").bolded();
  // Carry-out and carry-in print the same running sum, so the two pages agree. After three lines
  // it is 1234567.50 - 0.01 + 30 = 1234597.49.
  f.carryOut.add(at(156, 1.5, 42, 4.5), sum("zaklad")).bolded();
  f.carryIn.height = 6;
  f.carryIn.text(at(12, 0.5, 100, 4.5), "Převod z předchozí strany").bolded();
  f.carryIn.add(at(156, 0.5, 42, 4.5), sum("zaklad")).bolded();

  Section recap;
  recap.height = 12;
  recap.rule(12, 1, 198, 1, 0.3);
  recap.text(at(12, 2, 80, 4.5), "Rekapitulace DPH").bolded();
  recap.text(at(92, 7, 30, 4.5), "Sazba").aligned(Align::Right);
  recap.text(at(124, 7, 36, 4.5), "Základ").aligned(Align::Right);
  recap.text(at(162, 7, 36, 4.5), "DPH").aligned(Align::Right);
  f.closing.push_back(recap);
  // Appends one recapitulation row to f.closing. The calls run at once, so capturing `f` by
  // reference is fine here; an empty `vat` leaves the VAT column blank.
  auto band = [&](int rate, const std::string& base, const std::string& vat) {
    Section s;
    s.height = 4.5;
    s.text(at(92, 0, 30, 4.5), std::to_string(rate) + " %").aligned(Align::Right);
    s.add(at(124, 0, 36, 4.5), sum(base));
    if (!vat.empty()) s.add(at(162, 0, 36, 4.5), sum(vat));
    // Runs after band() has returned, hence the copy of `base`. The test is on the summed base,
    // not on the number of lines: with three lines the 21 % and 0 % rows print and the 12 % row is
    // left out.
    s.printIf = [base](const FormContext& c) { return !c.sum(base).isZero(); };
    f.closing.push_back(std::move(s));
  };
  band(21, "zaklad21", "dph21");
  band(12, "zaklad12", "dph12");
  band(0, "zaklad0", "");

  Section total;
  total.height = 16;
  total.rule(12, 1.5, 198, 1.5, 0.4);
  total.text(at(12, 3, 80, 6), "Celkem k úhradě").size(12).bolded();
  // Shared by the figure and the words below, so both state the same amount.
  auto toPay = [](const FormContext& c) { return db::Value(c.sum("zaklad") + c.sum("dph")); };
  total.add(at(130, 3, 68, 6), toPay).size(12).bolded();
  total.add(at(12, 10, 186, 4.5), joined({fixed("Slovy:"), amountInWords(toPay)}));
  // Closing sections are kept in the order they are pushed: recapitulation heading, rates, total,
  // signatures.
  f.closing.push_back(total);

  Section sign;
  sign.height = 22;
  sign.add(at(12, 4, 90, 4.5), labelled("Vystavil: ", shared("qvystavil")));
  sign.text(at(130, 16, 68, 4.5), "Převzal (razítko, podpis)").size(8).aligned(Align::Center);
  // The signature line spans the same 130 to 198 as the caption centred just beneath it.
  sign.rule(130, 15, 198, 15);
  f.closing.push_back(sign);

  f.pageFooter.height = 6;
  f.pageFooter.rule(12, 0.5, 198, 0.5);
  f.pageFooter.add(at(140, 1.5, 58, 4), pageOfPages()).size(8).aligned(Align::Right);
  return f;
}

// The address list "curtisk" of the address prints: `blanks` empty rows
// first, then `count` partners "Partner 01" ... with their streets, towns
// and postcodes (current when it returns).
inline db::Table& addressList(Session& s, int blanks, int count) {
  db::Table& t = s.data().cursor("curtisk", {{"firma", db::FieldType::Character, 60},
                                             {"ulice", db::FieldType::Character, 40},
                                             {"psc", db::FieldType::Character, 6},
                                             {"obec", db::FieldType::Character, 40}});
  // Blank rows are real rows of the table, so with `blanks` 4 the first partner is row 5.
  for (int i = 0; i < blanks; ++i) t.appendBlank();
  for (int i = 1; i <= count; ++i) {
    t.appendBlank();
    // Only the name is padded, to two digits: partner 9 is "Partner 09" but lives at "Řeznická 9".
    const std::string no = (i < 10 ? "0" : "") + std::to_string(i);
    t.set("firma", "Partner " + no);
    t.set("ulice", "Řeznická " + std::to_string(i));
    t.set("psc", "11000");
    t.set("obec", "Praha 1");
  }
  commitOrThrow(t);
  s.data().select("curtisk");
  return t;
}

// Builds the three address lines from unqualified fields, so it prints whichever table is current,
// provided it has "firma", "ulice", "psc" and "obec".
inline report::FormValue addressOfRow() {
  using namespace report;
  return lines({field("firma"), field("ulice"), joined({field("psc"), field("obec")})});
}

// One A4 letter a partner, the address in the window of a DL envelope.
inline report::FormDefinition windowLetter() {
  using namespace report;
  FormDefinition f;
  f.title = "Adresa pro obálku s okénkem";
  // Each row is a document of its own, which is why the address sits in the document header and
  // the detail stays unused.
  f.documentPerRow = true;
  const Box w = geometry::kWindowAddress;
  // Ends the header exactly at the lower edge of the address box, so the height follows if the
  // window's geometry changes.
  f.documentHeader.height = w.y + w.height;
  f.documentHeader.add(at(w.x, w.y, w.width, w.height), addressOfRow()).size(10).wrapped();
  // The sender above the window, as the letter's head.
  f.documentHeader.add(at(12, 0, 120, 4.5), shared("qfirma1")).bolded();
  return f;
}

// One DL envelope a partner: the sender top left, the recipient right of
// the middle and below it.
inline report::FormDefinition dlEnvelope() {
  using namespace report;
  FormDefinition f;
  f.title = "Obálka DL";
  f.sheet = Sheet::dl();
  f.documentPerRow = true;
  f.documentHeader.height = 94;
  f.documentHeader.add(at(10, 0, 80, 4.5), shared("qfirma1")).size(9);
  // Starts at 110, half the 220 mm width of a DL envelope, and ends at 210 across and 78 down,
  // inside the section's 94.
  f.documentHeader.add(at(110, 50, 100, 28), addressOfRow()).size(12).wrapped();
  return f;
}

// Labels 7 × 3 on A4, one address a label under the sender's name.
inline report::FormDefinition labelSheet() {
  using namespace report;
  FormDefinition f;
  f.title = "Štítky 7x3";
  f.labels = LabelGrid::a4_7x3();
  // Seven labels of 42.3 take 296.1 of the 297 mm height of A4, so there is hardly room to make
  // them taller. The address box ends at 9 + 26 = 35, well inside one label.
  f.label.height = 42.3;
  f.label.add(at(5, 3, 60, 4), labelled("Odesílatel: ", shared("qfirma1"))).size(7);
  f.label.add(at(5, 9, 60, 26), addressOfRow()).size(10).wrapped();
  return f;
}

}  // namespace obr::test

/*
 * Builds the page layouts of issued invoices, their attachments and advance documents from one
 * table of variants. issuingForm picks a Variant by name and Builder turns it into a
 * FormDefinition, section by section. Most fields hold closures instead of values: session tables
 * and shared values are read through the FormContext when the form is evaluated, so the header,
 * book and language rows must be current by then. Look-ups that move the cursor of another table
 * put it back afterwards. Fixed texts go through their print text number, with the Czech wording
 * as the fallback.
 */
#include "invoices/issuing/invoice_forms.h"

#include <stdexcept>

#include "codelists/price_list.h"
#include "invoices/issuing/printing.h"
#include "runtime/text.h"

namespace obr::invoices {

using namespace report;

namespace {

// The numbers of the fixed texts.
enum Text : std::size_t {
  // The numbers are keys into the translation table, and the later enumerators count on from here.
  // Inserting a text in the middle would shift the numbers after it and pair them with other
  // translations, so a new text belongs at the end.
  TInvoice = 1,
  TCorrective,
  TAdvance,
  TCashDocument,
  TPlainInvoice,
  TNumber,
  TSupplier,
  TCustomer,
  TIco,
  TDic,
  TDelivery,
  TBank,
  TAccount,
  TIban,
  TSwift,
  TVariable,
  TConstant,
  TIssued,
  TTaxable,
  TDue,
  TPayment,
  TOrder,
  TTerms,
  TTransport,
  TJob,
  TItem,
  TQuantity,
  TUnit,
  TUnitPrice,
  TRate,
  TBase,
  TVat,
  TTotal,
  TVatSummary,
  TExempt,
  TRounding,
  TToPay,
  TRateOfExchange,
  TCarryOut,
  TCarryIn,
  TPage,
  TPageOf,
  TAttachmentOf,
  TByAttachment,
  TAttachments,
  TReceived,
  TNotTaxDocument,
  TSupplierNo,
  TDeliveryNote,
  TToPayIn,
  TSeat,
  TCurrency,
  TCrowns,
  TTotalInCrowns,
};

// Rows are found by the number they carry, not by position, so their order is free. An enumerator
// without a row here would have an empty Czech wording. The code in this file reads the Czech
// column alone.
const std::vector<PrintTextDef> kTexts = {
    {TInvoice, "FAKTURA - DAŇOVÝ DOKLAD", "INVOICE - TAX DOCUMENT", "RECHNUNG - STEUERBELEG"},
    {TCorrective, "OPRAVNÝ DAŇOVÝ DOKLAD", "CORRECTIVE TAX DOCUMENT", "KORREKTURSTEUERBELEG"},
    {TAdvance, "ZÁLOHOVÁ FAKTURA", "ADVANCE INVOICE", "VORAUSZAHLUNGSRECHNUNG"},
    {TCashDocument, "HOTOVOSTNÍ DAŇOVÝ DOKLAD", "CASH TAX DOCUMENT", "BARZAHLUNGSBELEG"},
    {TPlainInvoice, "FAKTURA", "INVOICE", "RECHNUNG"},
    {TNumber, "Číslo:", "No.:", "Nr.:"},
    {TSupplier, "Dodavatel:", "Supplier:", "Lieferant:"},
    {TCustomer, "Odběratel:", "Customer:", "Kunde:"},
    {TIco, "IČ:", "Reg. No.:", "ID-Nr.:"},
    {TDic, "DIČ:", "VAT No.:", "USt-IdNr.:"},
    {TDelivery, "Místo dodání:", "Delivery address:", "Lieferadresse:"},
    {TBank, "Banka:", "Bank:", "Bank:"},
    {TAccount, "Číslo účtu:", "Account No.:", "Kontonummer:"},
    {TIban, "IBAN:", "IBAN:", "IBAN:"},
    {TSwift, "SWIFT:", "SWIFT:", "SWIFT:"},
    {TVariable, "Variabilní symbol:", "Payment reference:", "Verwendungszweck:"},
    {TConstant, "Konstantní symbol:", "Constant symbol:", "Konstantsymbol:"},
    {TIssued, "Datum vystavení:", "Date of issue:", "Ausstellungsdatum:"},
    {TTaxable, "Datum zdanitelného plnění:", "Date of taxable supply:", "Leistungsdatum:"},
    {TDue, "Datum splatnosti:", "Due date:", "Fälligkeitsdatum:"},
    {TPayment, "Forma úhrady:", "Payment method:", "Zahlungsart:"},
    {TOrder, "Objednávka:", "Order:", "Bestellung:"},
    {TTerms, "Dodací podmínky:", "Delivery terms:", "Lieferbedingungen:"},
    {TTransport, "Způsob dopravy:", "Transport:", "Versandart:"},
    {TJob, "Zakázka:", "Job:", "Auftrag:"},
    {TItem, "Označení dodávky", "Description", "Bezeichnung"},
    {TQuantity, "Množství", "Quantity", "Menge"},
    {TUnit, "MJ", "Unit", "ME"},
    {TUnitPrice, "Cena za MJ", "Unit price", "Einzelpreis"},
    {TRate, "DPH %", "VAT %", "MwSt %"},
    {TBase, "Základ", "Net", "Netto"},
    {TVat, "DPH", "VAT", "MwSt"},
    {TTotal, "Celkem", "Total", "Gesamt"},
    {TVatSummary, "Rekapitulace DPH v Kč", "VAT summary in CZK", "MwSt-Übersicht in CZK"},
    {TExempt, "Osvobozeno", "Exempt", "Steuerfrei"},
    {TRounding, "Zaokrouhlení", "Rounding", "Rundung"},
    {TToPay, "Celkem k úhradě", "Total to pay", "Zu zahlen"},
    {TRateOfExchange, "Kurz:", "Exchange rate:", "Wechselkurs:"},
    {TCarryOut, "Převod na další stranu", "Carried forward", "Übertrag"},
    {TCarryIn, "Převod z předchozí strany", "Brought forward", "Übertrag"},
    {TPage, "Strana", "Page", "Seite"},
    {TPageOf, "z", "of", "von"},
    {TAttachmentOf, "PŘÍLOHA K FAKTUŘE", "ATTACHMENT TO INVOICE", "ANLAGE ZUR RECHNUNG"},
    {TByAttachment, "Fakturujeme Vám dodávky podle přílohy.", "We invoice the supplies listed in the attachment.",
     "Wir berechnen die Lieferungen laut Anlage."},
    {TAttachments, "Počet příloh:", "Attachments:", "Anlagen:"},
    {TReceived, "Převzal (razítko, podpis)", "Received (stamp, signature)", "Erhalten (Stempel, Unterschrift)"},
    {TNotTaxDocument, "Nejedná se o daňový doklad.", "This is not a tax document.", "Dies ist kein Steuerbeleg."},
    {TSupplierNo, "Číslo dodavatele:", "Supplier No.:", "Lieferantennr.:"},
    {TDeliveryNote, "Dodací list:", "Delivery note:", "Lieferschein:"},
    {TToPayIn, "Celkem k úhradě v měně", "Total to pay in", "Zu zahlen in"},
    {TSeat, "Sídlo:", "Registered office:", "Sitz:"},
    {TCurrency, "Měna:", "Currency:", "Währung:"},
    {TCrowns, "Kč", "CZK", "CZK"},
    {TTotalInCrowns, "Celkem v Kč", "Total in CZK", "Gesamt in CZK"},
};

// Hands over the Czech wording together with the number, so a text missing from the translation
// table still prints.
FormValue t(Text n) { return printText(n, czechPrintText(n)); }

// A zero number and an empty date count as blank here, as do null and text of spaces alone.
// Captions and conditional sections rely on this, so a value of 0 hides its caption too.
bool blank(const db::Value& v) {
  if (v.isNull()) return true;
  if (v.isNumber()) return v.number().isZero();
  if (v.isDate()) return v.date().isEmpty();
  return text::trim(displayText(v)).empty();
}

// "IČ: 12345678", nothing when the value is blank.
FormValue captioned(Text n, FormValue value) {
  // The closure keeps its own copies because it runs long after captioned has returned. The value
  // is evaluated once and tested before the caption is added, so a caption cannot stand alone.
  return [n, value](const FormContext& c) -> db::Value {
    const db::Value v = value(c);
    if (blank(v)) return db::Value(std::string());
    return db::Value(printTextOf(c.session.values(), n, czechPrintText(n)) + " " +
                     std::string(text::trim(displayText(v))));
  };
}

// Reads a shared value as a number; one that holds something other than a number counts as zero.
// Sums and conditions built on it therefore need no test of their own.
Decimal sharedNumber(const FormContext& c, const char* name) {
  const db::Value& v = c.session.values().get(name);
  return v.isNumber() ? v.number() : Decimal();
}

// The closure keeps the pointer and not a copy of the name, so the name must outlive the form. The
// callers pass string literals.
FormValue sharedAmount(const char* name) {
  return [name](const FormContext& c) { return db::Value(sharedNumber(c, name)); };
}

// The exchange rate decides, not the currency code in Qmena.
bool foreign(const FormContext& c) { return !isCrownRate(sharedNumber(c, "Qkurzh")); }

// A field of the own bank account the header names (`bucty` by `ubucet`).
FormValue ownAccount(FormValue account, std::string name) {
  // Finds the account by its printed number and returns one field of that row. A missing table, an
  // empty number or an unknown account gives an empty string, which in turn drops the caption
  // beside it.
  return [account = std::move(account), name](const FormContext& c) -> db::Value {
    db::Table* bucty = c.session.data().find("bucty");
    const std::string number(text::trim(displayText(account(c))));
    if (!bucty || number.empty()) return db::Value(std::string());
    // locate moves the cursor, so the position and the end-of-table state are noted first.
    const bool end = bucty->eof();
    const std::int64_t at = bucty->recno();
    const int f = bucty->field("ubucet");
    std::string out;
    if (bucty->locate([&](const db::Row& r) { return text::trim(r.text(f)) == number; }))
      out = std::string(text::trim(bucty->text(name)));
    // Restores the cursor. A table that stood past its last row is sent there again, and the same
    // happens when the noted record can no longer be reached.
    if (end || !bucty->go(at)) bucty->go(bucty->recordCount() + 1);
    return db::Value(out);
  };
}

// A memo of the print language's row of `faparam`.
FormValue presetMemo(std::string name) {
  return [name](const FormContext& c) -> db::Value {
    // Reads whatever row is current and does not search for the language itself, so the row must
    // be chosen before printing. With no current row the memo is empty.
    db::Table* f = c.session.data().find("faparam");
    if (!f || f->eof() || f->bof()) return db::Value(std::string());
    return db::Value(f->memo(name));
  };
}

// What the templates differ in.
struct Variant {
  std::string name;
  // Builder tests for Attachment and ByAttachment alone: the first swaps the header and the
  // closing, the second leaves out the item lines. Invoice and Advance take the same path and
  // differ through the flags below.
  enum Kind { Invoice, ByAttachment, Attachment, Advance } kind = Invoice;
  bool lineVat = false;        // the lines print their own VAT and total
  // Also switches the closing from the recapitulation values to the advance sums, which have no
  // stored totals and no rounding line.
  bool overFavyb = false;      // the header's fields are the printed row's
  bool advanceTitle = false;   // always the advance title, no taxable-supply date
  bool advanceBlockTitle = false;  // the advance title in an advance block
  // Drops the closing line with the amount to pay in the currency. The currency and rate line in
  // the document header does not depend on it.
  bool crownsOnly = false;     // no amounts in the currency
  bool supplierNumberOnTop = false;
};

// Lays out one variant. The sections share the left edge 12 and the right edge 198, and the column
// positions recur in several methods, so moving a column means changing the heading, the lines,
// the carry rows and the closing together.
class Builder {
 public:
  explicit Builder(const Variant& v) : v_(v) {}

  // The result outlives the Builder, which issuingForm creates as a temporary. For that reason the
  // closures capture copies of what they need and not this.
  FormDefinition build() {
    FormDefinition f;
    f.title = v_.name;
    f.sheet = Sheet::a4();
    pageHeader(f.pageHeader);
    if (v_.kind == Variant::Attachment)
      attachmentHeader(f.documentHeader);
    else
      documentHeader(f.documentHeader);
    // A document that refers to its attachment prints no item lines, so it gets no columns, no
    // running sums and no carry rows.
    if (v_.kind != Variant::ByAttachment) {
      columns(f);
      // Registers the running sums that sum("cena") and sum("celkem") refer to in the carry rows
      // and in attachmentClosing.
      f.sums = {{"cena", field("cena")}, {"celkem", field("celkem")}};
      f.carryOut.height = 7;
      f.carryOut.rule(12, 0.5, 198, 0.5);
      f.carryOut.add(at(12, 1.5, 100, 4.5), t(TCarryOut)).bolded();
      // The carried amount stands under the net column of columns(): x 139 and width 20 with VAT
      // on the lines, x 165 and width 33 without. The carry-in row below uses the same pair.
      f.carryOut.add(at(v_.lineVat ? 139 : 165, 1.5, v_.lineVat ? 20 : 33, 4.5), sum("cena")).bolded();
      f.carryIn.height = 6;
      f.carryIn.add(at(12, 0.5, 100, 4.5), t(TCarryIn)).bolded();
      f.carryIn.add(at(v_.lineVat ? 139 : 165, 0.5, v_.lineVat ? 20 : 33, 4.5), sum("cena")).bolded();
    }
    if (v_.kind == Variant::Attachment)
      attachmentClosing(f);
    else
      closing(f);
    f.pageFooter.height = 8;
    f.pageFooter.rule(12, 1, 198, 1);
    f.pageFooter.add(at(12, 2.5, 120, 4), joined({title(), h("cisfak")})).size(7.5);
    f.pageFooter.add(at(140, 2.5, 58, 4), pages()).size(7.5).aligned(Align::Right);
    return f;
  }

 private:
  // A field of the header.
  FormValue h(const std::string& name) const {
    // The one place that decides where header fields come from. With overFavyb the printed row
    // carries them itself; otherwise they are read from faktury.
    if (v_.overFavyb) return field(name);
    return tableField("faktury", name);
  }

  FormValue title() const {
    // A copy for the closure, so that it does not refer to the Builder's member.
    const Variant v = v_;
    return [v](const FormContext& c) -> db::Value {
      const SharedValues& sv = c.session.values();
      auto text = [&](Text n) { return db::Value(printTextOf(sv, n, czechPrintText(n))); };
      // The tests run from the strongest to the weakest and the first match wins: attachment,
      // advance, corrective, advance block, cash document, plain invoice, tax invoice. Reordering
      // them changes the title of documents that meet several conditions.
      if (v.kind == Variant::Attachment) return text(TAttachmentOf);
      // A number that does not convert to an integer counts as 1, which matches neither 2 nor 4
      // and so goes on to the later tests.
      const int kind = static_cast<int>(sharedNumber(c, "Qtityfa").toInt64().value_or(1));
      if (v.advanceTitle || kind == 4) return text(TAdvance);
      if (kind == 2) return text(TCorrective);
      if (v.advanceBlockTitle) {
        // Whether the block takes advances is a property of its row in bloky, found through the
        // block code of the current book row. Without either table, or without a current book row,
        // the title falls through to the next tests.
        db::Table* bloky = c.session.data().find("bloky");
        db::Table* odfa = c.session.data().find("odfa");
        if (bloky && odfa && !odfa->eof()) {
          const std::string blok(text::trim(odfa->text("blok")));
          const int fb = bloky->field("blok");
          const bool end = bloky->eof();
          const std::int64_t at = bloky->recno();
          // The flag is read in the same expression as the search, before the next line moves the
          // cursor away from the found row.
          const bool advance =
              bloky->locate([&](const db::Row& r) { return text::trim(r.text(fb)) == blok; }) && bloky->logical("zaloha");
          if (end || !bloky->go(at)) bloky->go(bloky->recordCount() + 1);
          if (advance) return text(TAdvance);
        }
      }
      if (db::Table* odfa = c.session.data().find("odfa"); odfa && !odfa->eof() && text::trim(odfa->text("zpupla")) == "H")
        return text(TCashDocument);
      // An invoice whose VAT is not figured is no tax document.
      if (sv.logical("QBEZD") && sv.logical("Qtfbezd")) return text(TPlainInvoice);
      return text(TInvoice);
    };
  }

  // On the first of three pages the Czech text is "Strana 1 z 3". The page count comes from the
  // context, so it is not known while the form is being built.
  static FormValue pages() {
    return [](const FormContext& c) {
      const SharedValues& v = c.session.values();
      return db::Value(printTextOf(v, TPage, czechPrintText(TPage)) + " " + std::to_string(c.page) + " " +
                       printTextOf(v, TPageOf, czechPrintText(TPageOf)) + " " + std::to_string(c.pages));
    };
  }

  void pageHeader(Section& s) const {
    s.height = 16;
    s.add(at(12, 0, 118, 8), title()).size(14).bolded();
    s.add(at(130, 0.5, 68, 7), joined({t(TNumber), h("cisfak")})).size(12).bolded().aligned(Align::Right);
    if (v_.kind != Variant::Attachment)
      s.add(at(12, 8.5, 118, 5), tableField("faparam", "pmnadp")).size(9);
    // Stands at the right below the document number, level with the preset line on the left and
    // above the rule at 14.5.
    if (v_.supplierNumberOnTop) s.add(at(130, 8.5, 68, 5), captioned(TSupplierNo, h("cdodav"))).aligned(Align::Right);
    s.rule(12, 14.5, 198, 14.5, 0.5);
  }

  // The attachment names just the customer and the date of issue, which is why its header is 10
  // high against the 96 of the full one.
  void attachmentHeader(Section& s) const {
    s.height = 10;
    s.add(at(12, 1, 118, 4.5), joined({t(TCustomer), h("o_nazev"), h("o_jmeno")}));
    s.add(at(130, 1, 68, 4.5), captioned(TIssued, h("datvy"))).aligned(Align::Right);
  }

  void documentHeader(Section& s) const {
    // The blocks below have fixed positions within this height. The last is the head text at 91,
    // which ends at 95.5, so nothing can be added underneath without raising the height.
    s.height = 96;
    // The supplier and the customer side by side.
    s.add(at(14, 1.5, 86, 4), t(TSupplier)).size(8).bolded();
    s.add(at(14, 6, 86, 18),
          lines({h("u_firma1"), h("u_firma2"), h("u_ulice"), joined({h("u_psc"), h("u_obec")})}))
        .wrapped();
    s.add(at(14, 24.5, 40, 4.5), captioned(TIco, h("u_ico")));
    s.add(at(56, 24.5, 44, 4.5), captioned(TDic, h("u_dico")));
    s.add(at(14, 29.5, 86, 3.5), shared("QZor1")).size(7);
    s.add(at(14, 33, 86, 3.5), shared("QZor2")).size(7);
    s.frame(at(12, 0, 90, 37.5));
    s.add(at(110, 1.5, 86, 4), t(TCustomer)).size(8).bolded();
    s.add(at(110, 6, 86, 18),
          lines({h("o_nazev"), h("o_jmeno"), h("o_ulice"), joined({h("o_psc"), h("o_mesto")})}))
        .wrapped()
        .bolded();
    s.add(at(110, 24.5, 40, 4.5), captioned(TIco, h("o_ico")));
    s.add(at(152, 24.5, 44, 4.5), captioned(TDic, h("o_dico")));
    s.add(at(110, 29.5, 86, 3.5),
          captioned(TSeat, joined({h("s_ulice"), joined({h("s_psc"), h("s_mesto")})}, ", ")))
        .size(7);
    s.add(at(110, 33, 86, 3.5), captioned(TSupplierNo, h("cdodav"))).size(7);
    s.frame(at(108, 0, 90, 37.5));

    // Payment on the left, the delivery address on the right.
    struct Row {
      Text caption;
      FormValue value;
      bool bold;
    };
    // The IBAN and SWIFT are looked up by the account number the header prints, so they appear
    // just when that account is among the own accounts.
    const std::vector<Row> pay = {
        {TBank, h("b_ustav"), false},
        {TAccount, h("b_ucet"), true},
        {TIban, ownAccount(h("b_ucet"), "uiban"), false},
        {TSwift, ownAccount(h("b_ucet"), "uswift"), false},
        {TVariable, variableSymbol(), true},
        {TConstant, h("kons"), false},
    };
    // Six rows of 4.5 run from 40 to 67, and the dates start at 68.5. A seventh row would run into
    // them.
    double y = 40;
    // A caption stands only beside a value.
    auto beside = [](Text caption, FormValue value) {
      // The value is evaluated here for the test and again in its own field. A row without a value
      // keeps its place, because the positions are fixed when the form is built.
      return when([value](const FormContext& c) { return !blank(value(c)); }, t(caption));
    };
    for (const Row& r : pay) {
      s.add(at(12, y, 38, 4.5), beside(r.caption, r.value));
      FormField& fv = s.add(at(50, y, 52, 4.5), r.value);
      if (r.bold) fv.bolded();
      y += 4.5;
    }
    std::vector<FormValue> deliveryFields;
    // The fields whose content brings out the delivery caption; one that is not blank is enough.
    for (const char* n : {"prijemce1", "prijemce2", "prijem_ul", "prijem_mes"}) deliveryFields.push_back(h(n));
    auto delivered = [deliveryFields](const FormContext& c) {
      for (const FormValue& f : deliveryFields)
        if (!blank(f(c))) return true;
      return false;
    };
    s.add(at(110, 40, 86, 4), when(delivered, t(TDelivery))).size(8).bolded();
    s.add(at(110, 44.5, 86, 17.5),
          lines({h("prijemce1"), h("prijemce2"), h("prijem_ul"), joined({h("prijem_psc"), h("prijem_mes")})}))
        .wrapped();

    // Dates on the left, the terms on the right.
    std::vector<std::pair<Text, FormValue>> dates = {{TIssued, h("datvy")}};
    // The date is left out of the list and not merely hidden, so the rows after it move up.
    if (!v_.advanceTitle) dates.push_back({TTaxable, h("datum")});
    if (v_.kind != Variant::Attachment) dates.push_back({TDue, h("datspl")});
    y = 68.5;
    for (const auto& [caption, value] : dates) {
      s.add(at(12, y, 54, 4.5), beside(caption, value));
      FormField& fv = s.add(at(66, y, 36, 4.5), value);
      if (caption == TDue) fv.bolded();
      y += 4.5;
    }
    // y is now the first free row below the dates: 82 after three dates, 77.5 after two.
    s.add(at(12, y, 90, 4.5),
          when(foreign, joined({captioned(TCurrency, shared("Qmena")),
                                captioned(TRateOfExchange, [](const FormContext& c) {
                                  // Formatted here to five places because captioned turns its
                                  // value into plain text, where a field's own number format would
                                  // have no effect.
                                  return db::Value(sharedNumber(c, "Qkurzh").format(5));
                                })},
                               ", ")));
    const std::vector<std::pair<Text, FormValue>> terms = {
        {TPayment, h("formau")},
        {TOrder, h("objedn")},
        {TTerms, h("podminky")},
        {TTransport, joined({h("zp_dopr"), h("zp_dopr1")}, ", ")},
        {TJob, h("zakazka")},
        {TDeliveryNote, h("cisdod")},
    };
    // The terms start below the delivery address, which ends at 62. Six rows of 4.5 end at 90.5,
    // just above the head text at 91, so the list is full.
    y = 63.5;
    for (const auto& [caption, value] : terms) {
      s.add(at(108, y, 36, 4.5), beside(caption, value));
      s.add(at(144, y, 54, 4.5), value);
      y += 4.5;
    }
    // The head text, above the lines.
    s.add(at(12, 91, 186, 4.5), h("zahl1"));
  }

  // The book row's variable symbol, or the digits of the printed number
  // while the document is not recorded yet.
  FormValue variableSymbol() const {
    // The fallback works on the same number the page header prints, so it follows h() to the row
    // or to faktury.
    FormValue number = h("cisfak");
    return [number](const FormContext& c) -> db::Value {
      // A symbol stored in the book row wins over one derived from the number.
      if (db::Table* odfa = c.session.data().find("odfa"); odfa && !odfa->eof()) {
        const std::string vars(text::trim(odfa->text("vars")));
        if (!vars.empty()) return db::Value(vars);
      }
      std::string digits;
      for (char ch : displayText(number(c)))
        if (ch >= '0' && ch <= '9') digits += ch;
      // Keeps the last ten digits, where the running part of a number usually stands:
      // "2024-000123456" has thirteen digits and gives "4000123456". A number without digits gives
      // an empty string, and its caption disappears with it.
      if (digits.size() > 10) digits = digits.substr(digits.size() - 10);
      return db::Value(digits);
    };
  }

  // Fills the heading and the detail line side by side. The two must agree in x and width, or the
  // headings no longer stand over their figures.
  void columns(FormDefinition& f) const {
    Section& ch = f.columnHeader;
    Section& d = f.detail;
    ch.height = 7;
    d.height = 4.5;
    // Item number and text share one field, which may grow downwards when the text is long.
    const FormValue itemText = joined({field("cislo"), field("text")});
    if (v_.lineVat) {
      ch.add(at(12, 1, 63, 4.5), t(TItem)).bolded();
      ch.add(at(76, 1, 18, 4.5), t(TQuantity)).bolded().aligned(Align::Right);
      ch.add(at(95, 1, 9, 4.5), t(TUnit)).bolded();
      ch.add(at(105, 1, 21, 4.5), t(TUnitPrice)).bolded().aligned(Align::Right).size(8);
      ch.add(at(127, 1, 11, 4.5), t(TRate)).bolded().aligned(Align::Right).size(8);
      ch.add(at(139, 1, 20, 4.5), t(TBase)).bolded().aligned(Align::Right);
      ch.add(at(160, 1, 17, 4.5), t(TVat)).bolded().aligned(Align::Right);
      ch.add(at(178, 1, 20, 4.5), t(TTotal)).bolded().aligned(Align::Right);
      d.add(at(12, 0, 63, 4.5), itemText).growing();
      d.add(at(76, 0, 18, 4.5), field("mnozstvi")).places(3).blankZero();
      d.add(at(95, 0, 9, 4.5), field("mj"));
      d.add(at(105, 0, 21, 4.5), field("cenamj")).blankZero();
      // Unlike the amounts, the rate is not blanked at zero, so a priced line at rate 0 still
      // shows it. Text lines are handled inside pricedRate.
      d.add(at(127, 0, 11, 4.5), pricedRate()).places(0);
      d.add(at(139, 0, 20, 4.5), field("cena")).blankZero();
      // VAT is the difference of the two printed amounts, so net and VAT add up to the total on
      // the line: 121 less 100 gives 21.
      d.add(at(160, 0, 17, 4.5),
            [](const FormContext& c) { return db::Value(c.field("celkem").number() - c.field("cena").number()); })
          .blankZero();
      d.add(at(178, 0, 20, 4.5), field("celkem")).blankZero();
    } else {
      // Without VAT and total columns the text and the net amount get more room. The net column
      // sits at 165 here, as the carry rows and attachmentClosing expect.
      ch.add(at(12, 1, 80, 4.5), t(TItem)).bolded();
      ch.add(at(93, 1, 20, 4.5), t(TQuantity)).bolded().aligned(Align::Right);
      ch.add(at(114, 1, 10, 4.5), t(TUnit)).bolded();
      ch.add(at(125, 1, 24, 4.5), t(TUnitPrice)).bolded().aligned(Align::Right);
      ch.add(at(150, 1, 14, 4.5), t(TRate)).bolded().aligned(Align::Right);
      ch.add(at(165, 1, 33, 4.5), t(TBase)).bolded().aligned(Align::Right);
      d.add(at(12, 0, 80, 4.5), itemText).growing();
      d.add(at(93, 0, 20, 4.5), field("mnozstvi")).places(3).blankZero();
      d.add(at(114, 0, 10, 4.5), field("mj"));
      d.add(at(125, 0, 24, 4.5), field("cenamj")).blankZero();
      d.add(at(150, 0, 14, 4.5), pricedRate()).places(0);
      d.add(at(165, 0, 33, 4.5), field("cena")).blankZero();
    }
    ch.rule(12, 6.5, 198, 6.5, 0.3);
  }

  // The rate of a priced line; a text line shows none.
  static FormValue pricedRate() {
    return [](const FormContext& c) -> db::Value {
      // Text lines such as those insertSnippet appends carry the type "T" and a stored rate of 0,
      // which would otherwise print as a real rate.
      if (text::trim(displayText(c.field("typ"))) == "T") return db::Value(std::string());
      return c.field("sazba");
    };
  }

  // Names the shared values of one row of the VAT summary. A null total means none is stored and
  // it is worked out as base plus VAT; a null vat leaves the VAT column empty and counts as zero.
  struct Band {
    const char* rate;  // shared rate, or null for the exempt band
    const char* base;
    const char* vat;
    const char* total;
  };

  // The sections print in the order they are added here. Those with a printIf are decided during
  // printing, so an optional part must be its own section to take no room when it is absent.
  void closing(FormDefinition& f) const {
    if (v_.kind == Variant::ByAttachment) {
      Section s;
      s.height = 12;
      s.add(at(12, 2, 186, 4.5), t(TByAttachment));
      s.add(at(12, 6.5, 186, 4.5), captioned(TAttachments, h("prilohy")));
      f.closing.push_back(std::move(s));
    }
    {
      Section foot;
      foot.height = 6;
      foot.add(at(12, 1, 186, 4.5), h("pat1"));
      // Without this test an empty foot text would still leave a gap of 6.
      foot.printIf = [footText = h("pat1")](const FormContext& c) { return !blank(footText(c)); };
      f.closing.push_back(std::move(foot));
    }
    // The captions stand at x 84, 110, 140 and 170, the same positions the band rows and the total
    // row use.
    Section head;
    head.height = 12;
    head.rule(12, 1, 198, 1, 0.4);
    head.add(at(12, 2.5, 70, 4.5), t(TVatSummary)).bolded();
    head.add(at(84, 7, 24, 4.5), t(TRate)).aligned(Align::Right);
    head.add(at(110, 7, 28, 4.5), t(TBase)).aligned(Align::Right);
    head.add(at(140, 7, 28, 4.5), t(TVat)).aligned(Align::Right);
    head.add(at(170, 7, 28, 4.5), t(TTotal)).aligned(Align::Right);
    f.closing.push_back(std::move(head));

    // Chooses between two sets of shared values. The choice is fixed when the form is built and
    // copied into the closures below.
    const bool advanceSums = v_.overFavyb;
    // The list order is the print order, with the exempt band last. The digits in names such as
    // qzabdph22 are not what prints: the rate shown is read from the shared value in the first
    // column.
    const std::vector<Band> bands =
        advanceSums ? std::vector<Band>{{"Qsazba2", "qzaklad2", "qdph2", nullptr},
                                        {"Qsazba1", "qzaklad1", "qdph1", nullptr},
                                        {"QsazbaN", "qzakladN", "qdphN", nullptr},
                                        {nullptr, "qzaklad0", nullptr, nullptr}}
                    : std::vector<Band>{{"Qsazba2", "qzabdph22", "qdph22", "qcelkem22"},
                                        {"Qsazba1", "qzabdph5", "qdph5", "qcelkem5"},
                                        {"QsazbaN", "qzabdphn", "qdphn", "qcelkemn"},
                                        {nullptr, "qzabdph0", nullptr, "qcelkem0"}};
    for (const Band& b : bands) {
      Section s;
      s.height = 4.5;
      if (b.rate) {
        // A copy of the pointer, since the closure runs after bands has gone out of scope. The
        // copy of the whole band below serves the same purpose.
        const char* rate = b.rate;
        s.add(at(84, 0, 24, 4.5), [rate](const FormContext& c) {
           return db::Value(sharedNumber(c, rate).format(0) + " %");
         }).aligned(Align::Right);
      } else {
        s.add(at(84, 0, 24, 4.5), t(TExempt)).aligned(Align::Right);
      }
      s.add(at(110, 0, 28, 4.5), sharedAmount(b.base));
      if (b.vat) s.add(at(140, 0, 28, 4.5), sharedAmount(b.vat));
      const Band band = b;
      // Prefers the stored total and otherwise adds up: a base of 1000 and VAT of 210 give 1210.
      // The exempt advance band has no VAT, so its total equals its base.
      s.add(at(170, 0, 28, 4.5), [band](const FormContext& c) {
        if (band.total) return db::Value(sharedNumber(c, band.total));
        return db::Value(sharedNumber(c, band.base) + (band.vat ? sharedNumber(c, band.vat) : Decimal()));
      });
      // A band with zero base still prints when its stored total is not zero. Bands without a
      // stored total depend on the base alone.
      s.printIf = [band](const FormContext& c) {
        return !sharedNumber(c, band.base).isZero() || (band.total && !sharedNumber(c, band.total).isZero());
      };
      f.closing.push_back(std::move(s));
    }
    // Advance documents have no stored sum of the bases, so the four bands, the exempt one
    // included, are added here.
    auto baseSum = [advanceSums](const FormContext& c) {
      if (!advanceSums) return sharedNumber(c, "qzabdphc");
      return sharedNumber(c, "qzaklad0") + sharedNumber(c, "qzaklad1") + sharedNumber(c, "qzaklad2") +
             sharedNumber(c, "qzakladN");
    };
    // Three terms against four bases, because the exempt band has no VAT value.
    auto vatSum = [advanceSums](const FormContext& c) {
      if (!advanceSums) return sharedNumber(c, "qdphc");
      return sharedNumber(c, "qdph1") + sharedNumber(c, "qdph2") + sharedNumber(c, "qdphN");
    };
    // Used by the summary row and again by the amount to pay, so the two cannot differ.
    auto totalSum = [advanceSums, baseSum, vatSum](const FormContext& c) {
      if (!advanceSums) return sharedNumber(c, "qcelkemc");
      return baseSum(c) + vatSum(c);
    };
    {
      Section s;
      s.height = 6;
      s.rule(84, 0.5, 198, 0.5);
      s.add(at(84, 1.2, 24, 4.5), t(TTotal)).bolded().aligned(Align::Right);
      s.add(at(110, 1.2, 28, 4.5), [baseSum](const FormContext& c) { return db::Value(baseSum(c)); }).bolded();
      s.add(at(140, 1.2, 28, 4.5), [vatSum](const FormContext& c) { return db::Value(vatSum(c)); }).bolded();
      s.add(at(170, 1.2, 28, 4.5), [totalSum](const FormContext& c) { return db::Value(totalSum(c)); }).bolded();
      f.closing.push_back(std::move(s));
    }
    // Advance documents have no rounding line; on the others it appears just when the rounding is
    // not zero.
    if (!advanceSums) {
      Section s;
      s.height = 4.5;
      s.add(at(84, 0, 84, 4.5), t(TRounding));
      s.add(at(170, 0, 28, 4.5), sharedAmount("qhalere"));
      s.printIf = [](const FormContext& c) { return !sharedNumber(c, "qhalere").isZero(); };
      f.closing.push_back(std::move(s));
    }
    {
      Section s;
      s.height = 12;
      s.rule(12, 2, 198, 2, 0.6);
      // In a foreign currency the amount to pay is the currency's; the crowns are its equivalent.
      s.add(at(12, 4, 100, 6.5), [](const FormContext& c) {
         const Text caption = foreign(c) ? TTotalInCrowns : TToPay;
         return db::Value(printTextOf(c.session.values(), caption, czechPrintText(caption)));
       }).size(13).bolded();
      s.add(at(112, 4, 86, 6.5), [totalSum](const FormContext& c) {
         const SharedValues& v = c.session.values();
         return db::Value(totalSum(c).format(2) + " " + printTextOf(v, TCrowns, czechPrintText(TCrowns)));
       }).size(13).bolded().aligned(Align::Right);
      f.closing.push_back(std::move(s));
    }
    // Prints the stored currency amount and does not convert the crown total, so it can differ
    // from a conversion by rounding. The section shows for a foreign rate alone.
    if (!v_.crownsOnly && !advanceSums) {
      Section s;
      s.height = 8;
      s.add(at(12, 1, 100, 6), joined({t(TToPayIn), shared("Qmena")})).size(11).bolded();
      s.add(at(112, 1, 86, 6), [](const FormContext& c) {
         return db::Value(sharedNumber(c, "qcelkezc").format(2) + " " +
                          std::string(text::trim(c.session.values().text("Qmena"))));
       }).size(11).bolded().aligned(Align::Right);
      s.printIf = foreign;
      f.closing.push_back(std::move(s));
    }
    // Depends on the variant's flags, not on the title worked out during printing from the
    // document type or the block.
    if (v_.advanceTitle || v_.overFavyb) {
      Section s;
      s.height = 6;
      s.add(at(12, 1, 186, 4.5), t(TNotTaxDocument)).bolded();
      f.closing.push_back(std::move(s));
    }
    {
      Section s;
      // The line for the signature lies at 15, which leaves the space above it for the stamp.
      s.height = 22;
      s.rule(130, 15, 198, 15);
      s.add(at(130, 16, 68, 4), t(TReceived)).size(8).aligned(Align::Center);
      f.closing.push_back(std::move(s));
    }
    {
      Section s;
      s.height = 27;
      s.add(at(12, 1, 186, 25), presetMemo("pmzapat1")).size(8).wrapped();
      // The memo is read once for this test and again by the field, so an empty one frees the
      // whole height of 27.
      s.printIf = [](const FormContext& c) { return !blank(presetMemo("pmzapat1")(c)); };
      f.closing.push_back(std::move(s));
    }
  }

  // The totals are the running sums of the printed lines, not the shared recapitulation values
  // that closing uses.
  void attachmentClosing(FormDefinition& f) const {
    Section s;
    s.height = 8;
    s.rule(12, 1, 198, 1, 0.4);
    s.add(at(12, 2.5, 100, 4.5), t(TTotal)).bolded();
    if (v_.lineVat) {
      s.add(at(139, 2.5, 20, 4.5), sum("cena")).bolded();
      // Worked out as on the lines, so the VAT total matches the sum of the VAT column.
      s.add(at(160, 2.5, 17, 4.5), [](const FormContext& c) { return db::Value(c.sum("celkem") - c.sum("cena")); })
          .bolded();
      s.add(at(178, 2.5, 20, 4.5), sum("celkem")).bolded();
    } else {
      s.add(at(165, 2.5, 33, 4.5), sum("cena")).bolded();
    }
    f.closing.push_back(std::move(s));
  }

  Variant v_;
};

// The single list behind both the names and the forms; its order is the order of registration. The
// designated initializers must follow the order of the fields in Variant, or the code does not
// compile.
std::vector<Variant> variants() {
  std::vector<Variant> out;
  auto add = [&](Variant v) { out.push_back(std::move(v)); };
  add({.name = kFaktura, .kind = Variant::Invoice});
  add({.name = kFakturaS, .kind = Variant::Invoice, .lineVat = true});
  add({.name = kFakturaG, .kind = Variant::Invoice, .crownsOnly = true, .supplierNumberOnTop = true});
  add({.name = kFakturaBG, .kind = Variant::Invoice, .advanceTitle = true, .crownsOnly = true});
  add({.name = kFakspr, .kind = Variant::ByAttachment});
  add({.name = kFakspr1b, .kind = Variant::ByAttachment, .advanceBlockTitle = true, .crownsOnly = true});
  add({.name = kFakpr, .kind = Variant::Attachment});
  add({.name = kFakspr2a, .kind = Variant::Attachment, .lineVat = true});
  // Its lines already contain the header's fields, so overFavyb is needed for the header fields
  // and the sums to be found.
  add({.name = kFafak1z, .kind = Variant::Advance, .overFavyb = true, .advanceTitle = true, .crownsOnly = true});
  return out;
}

}  // namespace

const std::vector<PrintTextDef>& printTexts() { return kTexts; }

// An unknown number gives an empty string and no error.
std::string czechPrintText(std::size_t number) {
  for (const PrintTextDef& d : kTexts)
    if (d.number == number) return d.czech;
  return {};
}

// The name must match exactly. The form is built anew on each call, and Builder copies the
// variant, so the temporary list may go once the form is returned.
report::FormDefinition issuingForm(const std::string& name) {
  for (const Variant& v : variants())
    if (v.name == name) return Builder(v).build();
  throw std::out_of_range("no issuing form " + name);
}

const std::vector<std::string>& issuingFormNames() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Variant& v : variants()) n.push_back(v.name);
    return n;
  }();
  return names;
}

void addIssuingReports(report::ReportRegistry& registry) {
  // The names come from the same list that issuingForm searches, so its exception cannot arise
  // here.
  for (const std::string& name : issuingFormNames()) registry.add(name, issuingForm(name));
}

}  // namespace obr::invoices

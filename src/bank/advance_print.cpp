/*
 * Composes the payment document of an advance invoice and stores it. prepareAdvanceDocument
 * appends a pending header in faktury, fills the work table fsoub with a title line and a line for
 * each VAT band that has a base, and leaves the recapitulation in the session's shared values;
 * finishAdvanceDocument then commits or drops what is pending. They must run in that order on one
 * session, because the header and the faparam change wait uncommitted between them. Both first
 * bring odfa back to the invoice's row if it stands elsewhere.
 */
#include "bank/advance_print.h"

#include <vector>

#include "codelists/price_list.h"
#include "data/open.h"
#include "invoices/issued/printable.h"
#include "invoices/issuing/printing.h"
#include "invoices/issuing/recapitulation.h"
#include "runtime/db/commit_group.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::bank {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Gives an empty string when the table stands on no row or lacks the field, so a missing column or
// row leaves a blank in the header.
std::string textOf(db::Table& t, const char* field) {
  return t.eof() || t.bof() || t.structure().indexOf(field) < 0 ? std::string() : t.text(field);
}

// Clears the table's filter without putting it back and, on a hit, leaves the table on the found
// row, from which the callers then read.
bool locateTrimmed(db::Table& t, const char* field, std::string_view value) {
  const std::string wanted = trimmed(value);
  t.clearFilter();
  return t.locate([wanted, f = t.field(field)](const db::Row& r) { return text::trim(r.text(f)) == wanted; });
}

bool locateNumber(db::Table& t, const char* field, Decimal value) {
  t.clearFilter();
  return t.locate([value, f = t.field(field)](const db::Row& r) { return r.get(f).number() == value; });
}

// The partner's address and the recipient come from two separate searches by the same partner
// number. A search without a hit still writes its header fields, as empty strings.
void headerOfPartner(Session& s, db::Table& faktury, const db::Table& odfa) {
  const SharedValues& v = s.values();
  const Decimal partner = odfa.number("dodal");
  db::Table& adresys = data::firmTable(s, "adresys");
  const bool found = locateNumber(adresys, "dodavatel", partner);
  auto from = [&](const char* field) { return found ? textOf(adresys, field) : std::string(); };
  static constexpr std::pair<const char*, const char*> kPartner[] = {
      {"cdodav", "cdodav"}, {"o_nazev", "firma"},  {"o_jmeno", "jmeno"},  {"o_ulice", "ulice"}, {"o_mesto", "obec"},
      {"o_psc", "psc"},     {"o_dico", "dico"},    {"o_ico", "ico"},      {"s_ulice", "sulice"}, {"s_mesto", "sobec"},
      {"s_psc", "spsc"}};
  for (const auto& [header, source] : kPartner) setText(faktury, header, from(source));
  db::Table& adreprov = data::firmTable(s, "adreprov");
  const bool establishment = locateNumber(adreprov, "dodavatel", partner);
  static constexpr std::pair<const char*, const char*> kRecipient[] = {
      {"prijemce1", "firma"}, {"prijemce2", "jmeno"}, {"prijem_ul", "ulice"}, {"prijem_mes", "obec"},
      {"prijem_psc", "psc"}};
  for (const auto& [header, source] : kRecipient)
    setText(faktury, header, establishment ? textOf(adreprov, source) : std::string());
  setText(faktury, "u_firma2", v.text("qjmeno"));
  setText(faktury, "objedn", textOf(data::firmTable(s, "faparam"), "pmobjedn1"));
}

}  // namespace

AdvancePrint prepareAdvanceDocument(Session& s, const AdvanceLine& a, Occasion occasion) {
  SharedValues& v = s.values();
  AdvancePrint out;
  out.occasion = occasion;
  const bool reprint = occasion == Occasion::Reprint;
  db::Table& odfa = data::firmTable(s, "odfa");
  if (odfa.recno() != a.line.invoice) odfa.go(a.line.invoice);
  db::Table& faktury = data::firmTable(s, "faktury");
  db::Table& faparam = data::firmTable(s, "faparam");
  db::Table& bloky = data::firmTable(s, "bloky");
  db::Table* bucty = s.data().find("bucty");

  if (!reprint) v.set("qtityfa", 4);
  const std::string blanks(30, ' ');
  for (const char* n : {"qtext", "qnazev", "qretez"}) v.set(n, blanks);
  v.set("qcisdokl", std::string(6, ' '));

  db::Table& fsoub = codelists::makeLineTable(s);
  codelists::publishRecapitulation(v, codelists::Recapitulation{});

  // The header.
  const Decimal number = odfa.number("porci");
  const bool blockFound = locateTrimmed(bloky, "blok", odfa.text("blok"));
  out.cisfak = invoices::printedInvoiceNumber(
      static_cast<int>(v.number("Qcifakbl").toInt64().value_or(0)), blockFound ? bloky.text("vblok") : std::string(),
      blockFound ? bloky.text("vrok") : std::string(), number.round(0).toInt64().value_or(0), s.today(),
      v.text("qblok"));
  // After a payment the date stored by the save counts, or the proposal's date while paidOn is
  // empty. A reprint ignores both: it takes the invoice's datzapl, or today when that is empty.
  Date dated = a.paidOn.isEmpty() ? a.line.proposal.date : a.paidOn;
  if (reprint) dated = odfa.date("datzapl").isEmpty() ? s.today() : odfa.date("datzapl");
  const bool partner = odfa.number("dodal") > Decimal();
  faktury.appendBlank();
  faktury.set("porcislo", number);
  faktury.set("datum", dated);
  faktury.set("datvy", dated);
  setText(faktury, "vazkli", odfa.text("vazkli"));
  // Just one case goes without a due date: the reprint of an invoice whose dodal is not above
  // zero.
  if (!reprint || partner) faktury.set("datspl", odfa.date("datspl"));
  setText(faktury, "cisfak", out.cisfak);
  static constexpr std::pair<const char*, const char*> kPresets[] = {
      {"kons", "pmksmbl"},     {"formau", "pmforma"},     {"podminky", "pmpodminky"},
      {"zp_dopr", "pmzp_dopr1"}, {"zp_dopr1", "pmzp_dopr2"}, {"zakazka", "pmzakazka"}};
  // Read from the faparam row that is current on entry. The search for the Czech row further down
  // moves faparam, so these presets, and pmobjedn1 in headerOfPartner, have to be taken before it.
  for (const auto& [header, source] : kPresets) setText(faktury, header, textOf(faparam, source));
  static constexpr std::pair<const char*, const char*> kFirm[] = {{"u_ico", "qico"},     {"u_dico", "qdico"},
                                                                  {"u_firma1", "qfirma"}, {"u_ulice", "qulice"},
                                                                  {"u_obec", "qobec"},   {"u_psc", "qpsc"}};
  for (const auto& [header, source] : kFirm) setText(faktury, header, v.text(source));
  const std::string account = bucty ? textOf(*bucty, "ubucet") : std::string();
  setText(faktury, "b_ucet", account);
  setText(faktury, "b_ustav", bucty ? textOf(*bucty, "ubanka") : std::string());
  v.set("qbucty", account);
  if (partner) headerOfPartner(s, faktury, odfa);

  // The Czech print defaults: the currency in crowns.
  std::string unit;
  // The change to the Czech row stays pending until finishAdvanceDocument stores it. The unit is
  // read after pmmj may have been set, so the lines carry the new value; without a Czech row the
  // unit stays empty.
  if (locateTrimmed(faparam, "jazyk", "C")) {
    setText(faparam, "pmmena", "Kč");
    if (data::customerNumber(s) == kCustomerIvb) setText(faparam, "pmmj", "Kč");
    unit = faparam.text("pmmj");
  }

  // The lines.
  const std::string key = odfa.text("vazkli");
  // Adds one row to fsoub. A base of 1000 with VAT of 210 gives quantity 1, price 1000, celkem
  // 1210 and typ "P"; the title line is unpriced, leaves quantity, price and rate unset, and gets
  // "T" because its total is zero.
  auto line = [&](const std::string& text, Decimal base, Decimal total, Decimal rate, bool priced) {
    fsoub.appendBlank();
    fsoub.set("porcislo", number);
    setText(fsoub, "vazkli", key);
    setText(fsoub, "mj", unit);
    setText(fsoub, "text", text);
    if (priced) {
      fsoub.set("mnozstvi", Decimal(1));
      fsoub.set("cenamj", base);
      fsoub.set("cena", base);
      fsoub.set("sazba", rate);
    }
    fsoub.set("celkem", total);
    setText(fsoub, "typ", total.isZero() ? "T" : "P");
  };
  line(kPaidAdvanceTitle + out.cisfak, Decimal(), Decimal(), Decimal(), false);
  codelists::Recapitulation r;
  for (Band b : {Band::Basic, Band::Reduced, Band::SecondReduced, Band::Exempt}) {
    const Decimal base = odfa.number(baseField(b));
    const Decimal vat = vatField(b) ? odfa.number(vatField(b)) : Decimal();
    // The recapitulation takes the band's figures before the test for a zero base, which decides
    // only whether the band gets a line.
    r.base[int(b)] = base;
    if (b != Band::Exempt) r.vat[int(b)] = vat;
    if (base.isZero()) continue;
    // The band texts live only in the open form and are not stored, so a reprint prints blanks in
    // their place.
    line(reprint ? std::string(90, ' ') : a.texts[int(b)], base, base + vat, bandRate(v, b), true);
  }
  // The last appended line can still be in the buffer; it is committed before the table is moved
  // back to its top.
  if (fsoub.buffered()) fsoub.commit();
  // Rounding comes before publishing, so that the shared values carry the rounded bands and not
  // the raw sums.
  invoices::roundBands(s, r);
  codelists::publishRecapitulation(v, r);

  fsoub.goTop();
  v.set("qnazreport", invoices::kFaktura);
  v.set("qtityfa", 4);
  s.data().select("fsoub");
  return out;
}

bool finishAdvanceDocument(Session& s, const AdvanceLine& a, const AdvancePrint& p) {
  db::Table& faktury = data::firmTable(s, "faktury");
  db::Table& faparam = data::firmTable(s, "faparam");
  std::vector<std::string> tables{faktury.alias(), faparam.alias()};
  db::Table* faktury2 = nullptr;
  db::Table& odfa = data::firmTable(s, "odfa");
  if (odfa.recno() != a.line.invoice) odfa.go(a.line.invoice);
  // Only the print after a payment touches the invoice's stored lines; for a reprint faktury2
  // stays null and out of the unit.
  if (p.occasion == Occasion::AfterPayment && s.data().isOpen("fsoub")) {
    faktury2 = &data::firmTable(s, "faktury2");
    tables.push_back(faktury2->alias());
    const std::string key = trimmed(odfa.text("vazkli"));
    faktury2->clearFilter();
    const int fKey = faktury2->field("vazkli");
    // Old lines of the invoice's key are marked deleted first; done after the copy below, this
    // loop would delete the new ones too.
    for (bool ok = faktury2->goTop(); ok && !faktury2->eof(); ok = faktury2->skip(1))
      if (!faktury2->isDeleted() && text::trim(faktury2->row().text(fKey)) == key) faktury2->deleteRow();
    db::Table& fsoub = s.data().get("fsoub");
    const auto& fields = fsoub.structure().fields();
    for (bool ok = fsoub.goTop(); ok && !fsoub.eof(); ok = fsoub.skip(1)) {
      const db::Row r = fsoub.row();
      if (r.deleted()) continue;
      faktury2->appendBlank();
      // Fields are matched by name, so faktury2 may order its columns differently or lack some.
      // System fields and recid are not carried over.
      for (std::size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].system && !text::equalNoCase(fields[i].name, "recid") &&
            faktury2->structure().indexOf(fields[i].name) >= 0)
          faktury2->set(fields[i].name, r.get(static_cast<int>(i)));
      setText(*faktury2, "vazkli", odfa.text("vazkli"));
    }
  }
  // The work table is closed only after its lines were copied, and before the save, so a refused
  // save leaves it closed as well.
  if (s.data().isOpen("fsoub")) s.data().close("fsoub");
  if (saveTogether(s, tables)) return true;
  // Reverting takes back the pending header, the faparam change and, after a payment, both the
  // deletions and the new lines in faktury2, so the invoice keeps its former lines.
  db::CommitGroup touched{faktury, faparam};
  if (faktury2) touched.add(*faktury2);
  touched.revert();
  zprava(s, kAdvanceNotStored, true);
  return false;
}

}  // namespace obr::bank

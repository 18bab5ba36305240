/*
 * Collects the listed documents into memory and builds from them what the print of a letter needs.
 * readListedDocuments walks `soubor1` from the top; its result feeds prepareLetter, which takes
 * the partner from the first row and the amount from all rows. prepareLetter combines the address
 * book, the payment presets, the bank accounts and the firm's shared values, and leaves the
 * outcome in the `fakturyu` table and in shared values for the report.
 */
#include "ledger/partner_letters.h"

#include "data/catalogue.h"
#include "data/editions.h"
#include "data/open.h"
#include "outputs/partner_numbers.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

std::string currentText(db::Table* t, const char* field) {
  // A table that is not open, stands past its last row or lacks the field gives empty text, so
  // missing presets or a missing account leave blanks in the letter instead of stopping it.
  if (!t || t->eof() || !t->structure().has(field)) return {};
  return t->text(field);
}

Date sharedDate(const SharedValues& v, const char* name) { return v.exists(name) ? v.date(name) : Date(); }
std::string sharedText(const SharedValues& v, const char* name) { return v.exists(name) ? v.text(name) : std::string(); }

}  // namespace

ListedDocuments readListedDocuments(db::Table& soubor1) {
  db::KeepPlace keep(soubor1);
  ListedDocuments out;
  const db::Structure& st = soubor1.structure();
  auto f = [&](const char* n) { return st.indexOf(n); };
  // Positions are looked up once for the whole walk. A negative one marks a field the table lacks,
  // which then reads as zero, an empty date or empty text.
  const int fCelkem = f("celkem"), fJizuhr = f("jizuhr"), fNezapl = f("nezapl"), fMen = f("mencastka"),
            fMenJ = f("menjizuhr"), fSpl = f("datspl"), fZapl = f("datzapl"), fKey = f("vazkli"), fDodal = f("dodal");
  for (bool ok = soubor1.goTop(); ok; ok = soubor1.skip(1)) {
    const db::Row r = soubor1.row();
    auto n = [&](int i) { return i < 0 ? Decimal() : r.number(i); };
    auto d = [&](int i) { return i < 0 ? Date() : r.date(i); };
    // Has to stand before the push_back below, since an empty `rows` is what marks the first row.
    if (out.rows.empty() && fDodal >= 0) out.firstPartner = r.number(fDodal).toInt64().value_or(0);
    out.rows.push_back({.celkem = n(fCelkem), .jizuhr = n(fJizuhr), .nezapl = n(fNezapl), .mencastka = n(fMen),
                        .menjizuhr = n(fMenJ), .datspl = d(fSpl), .datzapl = d(fZapl)});
    // A key is added for each row, even an empty one, so that keys[i] belongs to rows[i].
    out.keys.push_back(fKey < 0 ? std::string() : r.text(fKey));
  }
  return out;
}

db::Table& prepareLetter(Session& s, Letter l, const ListedDocuments& docs) {
  SharedValues& v = s.values();
  const int qmain = data::customerNumber(s);
  // A header left open by an earlier letter is closed first, so the alias is free for the table
  // made next.
  if (s.data().isOpen("fakturyu")) s.data().close("fakturyu");
  const data::TableSpec* header = data::Catalogue::instance().find("faktury");
  db::Table& h = s.data().workTable(s.firmFolder(), "fakturyu", data::editionFields(*header, qmain));

  const LetterDates dates = letterDates(l, letterCustomerOf(qmain), s.today(), sharedDate(v, "datdo"));
  db::Table& partners = outputs::addressBook(s);
  bool found = false;
  if (docs.any()) {
    db::KeepPlace keep(partners);
    keep.whole();
    const int fNumber = partners.field("dodavatel");
    // The copies below read the address book at the row where locate stops, so nothing may move it
    // before they are done.
    found = partners.locate([&](const db::Row& r) { return r.number(fNumber) == Decimal(docs.firstPartner); });
    if (found) {
      // `faparam` is fetched through firmTable when it is not among the open tables, but `bucty`
      // is just looked up: when it is not open, the account, the bank and `qbucty` come out empty.
      db::Table* faparam = s.data().find("faparam");
      if (!faparam) faparam = &data::firmTable(s, "faparam");
      db::Table* bucty = s.data().find("bucty");
      h.appendBlank();
      const std::pair<const char*, const char*> fromPartner[] = {
          {"cdodav", "cdodav"}, {"o_nazev", "firma"}, {"o_jmeno", "jmeno"}, {"o_ulice", "ulice"},
          {"o_mesto", "obec"},  {"o_dico", "dico"},   {"o_ico", "ico"},     {"o_psc", "psc"}};
      for (const auto& [to, from] : fromPartner) h.set(to, partners.text(from));
      const std::pair<const char*, const char*> fromPresets[] = {
          {"formau", "pmforma"}, {"podminky", "pmpodminky"}, {"kons", "pmksmbl"}, {"objedn", "pmobjedn1"}};
      for (const auto& [to, from] : fromPresets) h.set(to, currentText(faparam, from));
      const std::pair<const char*, const char*> fromFirm[] = {{"u_ico", "qico"},     {"u_dico", "qdico"},
                                                              {"u_firma1", "qfirma"}, {"u_firma2", "qjmeno"},
                                                              {"u_ulice", "qulice"}, {"u_obec", "qobec"},
                                                              {"u_psc", "qpsc"}};
      for (const auto& [to, from] : fromFirm) h.set(to, sharedText(v, from));
      h.set("datvy", dates.datvy);
      h.set("datspl", dates.datspl);
      h.set("b_ucet", currentText(bucty, "ubucet"));
      h.set("b_ustav", currentText(bucty, "ubanka"));
      h.commit();
      v.set("qbucty", currentText(bucty, "ubucet"));
    }
  }
  h.goTop();
  const bool reminder = l == Letter::Reminder1 || l == Letter::Reminder2 || l == Letter::Reminder3;
  // The second and third reminder give 2 and 3, every other letter 1, so `Qcisdokl` reads "2." for
  // Reminder2 and "1." for a confirmation.
  const int k = l == Letter::Reminder2 ? 2 : l == Letter::Reminder3 ? 3 : 1;
  v.set("Qcisdokl", std::to_string(reminder ? k : 1) + ".");
  v.set("Qcelkemc", letterAmount(l, docs.rows));
  v.set("Qnazreport", letterTemplate(l, letterCustomerOf(qmain)));
  v.set("QPDFNAME", letterPdfName(l, docs.firstPartner));
  if (!s.data().isOpen("upompod")) data::firmTable(s, "upompod");
  s.data().select("soubor1");
  return h;
}

}  // namespace obr::ledger

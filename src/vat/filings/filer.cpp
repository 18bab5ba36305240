/*
 * Builds the VetaP record, which names the payer and the people acting for it, from the current
 * row of the table passed in as dph. filer() adds the attributes one after another, and the Form
 * decides which ones appear and where zkrobchjm stands. The split functions cut single text fields
 * into the pieces that separate attributes need, and the rules attached to the attributes carry
 * the conditions on digits, length and presence. Nothing is kept between calls.
 */
#include <cctype>

#include "runtime/text.h"
#include "vat/filings/compose.h"

namespace obr::vat::filings {

namespace {

std::string trimmed(const db::Table& t, const char* field) { return std::string(obr::text::trim(t.text(field))); }

// The cast matters because std::isalpha is undefined for negative values, and the bytes of
// accented UTF-8 letters are negative where char is signed.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The field's width in characters, for the name split.
std::size_t widthOf(const db::Table& t, const char* field) {
  return static_cast<std::size_t>(t.structure().field(t.field(field)).width);
}

// Takes the rule by value, so adding the flag leaves the caller's rule as it was; without an
// argument the result has omitEmpty as its only setting.
Rule omitEmpty(Rule r = {}) {
  r.omitEmpty = true;
  return r;
}

}  // namespace

// Cuts at the first two blanks, and each piece keeps the blank that ends it: "Jan Novák jednatel"
// in a field of width 30 gives "Jan ", "Novák " and "jednatel ". Two blanks after the first word
// make the second piece a lone blank and push the surname into the rest.
NameParts splitName(std::string_view value, std::size_t width) {
  // Padding to the field width gives a short last word a blank to end at; the max keeps the target
  // from falling below the text's own length.
  const std::string padded = obr::text::padRight(obr::text::trimRight(value), std::max(width, obr::text::length(value)));
  NameParts p;
  const std::size_t b1 = padded.find(' ');
  // No blank at all means one word fills the whole width, so the other two pieces stay empty.
  if (b1 == std::string::npos) {
    p.first = padded;
    return p;
  }
  p.first = padded.substr(0, b1 + 1);
  const std::size_t b2 = padded.find(' ', b1 + 1);
  if (b2 == std::string::npos) {
    p.second = padded.substr(b1 + 1);
    return p;
  }
  p.second = padded.substr(b1 + 1, b2 - b1);
  // The rest reaches one character past the text without its trailing blanks.
  const std::size_t end = std::min(padded.size(), obr::text::trimRight(padded).size() + 1);
  // When only padding follows the second word, end is no greater than b2 + 1 and the rest stays
  // empty.
  if (end > b2 + 1) p.rest = padded.substr(b2 + 1, end - b2 - 1);
  return p;
}

// "12/3" gives "12" and "3", while "12" gives "12" and a single blank. Only the first slash
// divides, so "12/3/4" gives "12" and "3/4", and blanks beside the slash stay in the pieces.
HouseNumber splitHouseNumber(std::string_view fax) {
  const std::string_view t = obr::text::trim(fax);
  const std::size_t slash = t.find('/');
  if (slash == std::string_view::npos) return {std::string(t), " "};
  return {std::string(t.substr(0, slash)), std::string(t.substr(slash + 1))};
}

// Drops two leading letters whatever they are, so "CZ12345678" becomes "12345678"; a number with
// fewer than two leading letters comes back merely trimmed.
std::string withoutCountry(std::string_view dic) {
  const std::string_view t = obr::text::trim(dic);
  if (t.size() >= 2 && isLetter(t[0]) && isLetter(t[1])) return std::string(t.substr(2));
  return std::string(t);
}

Record filer(const db::Table& dph, Form form) {
  Record r{"VetaP", {}, {}};
  auto& a = r.attributes;
  const std::string typzast = trimmed(dph, "typzast");
  // Any other value of typzast leaves both flags false: the representative's names are then left
  // out and both of its identification values are empty.
  const bool person = typzast == "F", company = typzast == "P";
  // The house number is read from the field named fax.
  const HouseNumber house = splitHouseNumber(dph.text("fax"));
  const NameParts signatory = splitName(dph.text("postaveni"), widthOf(dph, "postaveni"));
  const NameParts compiler = splitName(dph.text("sestavil"), widthOf(dph, "sestavil"));
  const NameParts representative = splitName(dph.text("prijmeni1"), widthOf(dph, "prijmeni1"));
  // The signatory is written only when postaveni has text and the representative is not a person.
  const bool signs = !trimmed(dph, "postaveni").empty() && !person;
  const std::string ident = trimmed(dph, "identzast");

  Rule digits{.digits = true};
  // Trimming comes before the cut, so leading blanks do not use up the three characters.
  a.push_back(text("c_ufo", obr::text::left(trimmed(dph, "finurad"), 3), {.required = true, .digits = true},
                   "Číslo Fin.úřadu"));
  a.push_back(text("c_pracufo", obr::text::left(trimmed(dph, "pracoviste"), 4), omitEmpty(digits), "Pracoviště"));
  a.push_back(text("dic", withoutCountry(dph.text("dic")), {.required = true, .digits = true, .maxLength = 10}, "DIČ"));
  // Depends on prijmeni alone, not on typzast: a row without a surname gives "P", one with a
  // surname "F".
  a.push_back(text("typ_ds", trimmed(dph, "prijmeni").empty() ? "P" : "F"));
  // The trade name goes out once for either form, here or after sest_telef for the sales list.
  if (form != Form::SalesList) a.push_back(text("zkrobchjm", dph.text("obchjmeno"), {}, "Obchodní jméno"));
  a.push_back(text("jmeno", dph.text("jmeno"), {}, "Jméno"));
  a.push_back(text("prijmeni", dph.text("prijmeni"), {}, "Příjmení"));
  a.push_back(text("titul", dph.text("titul"), {}, "Titul"));
  a.push_back(text("ulice", dph.text("ulice"), {}, "Ulice"));
  // The orientation number keeps its blanks: a lone blank stands for none.
  a.push_back({"c_orient", house.orientation, {.maxLength = 4}, "Číslo popisné/orientační"});
  a.push_back({"c_pop", house.descriptive, omitEmpty({.digits = true, .maxLength = 6}), "Číslo popisné/orientační"});
  a.push_back(text("naz_obce", dph.text("obec"), {}, "Obec"));
  a.push_back(text("psc", dph.text("psc"), {}, "PSČ"));
  if (form != Form::SalesList) {
    a.push_back(text("stat", dph.text("jstat"), {}, "Stát"));
    a.push_back(text("c_telef", dph.text("telef"), {.maxLength = 14}, "Telefon"));
  }
  if (signs) {
    a.push_back({"opr_jmeno", signatory.first, {.maxLength = 20}, "Oprávněná osoba"});
    a.push_back({"opr_prijmeni", signatory.second, {.maxLength = 36}, "Oprávněná osoba"});
    a.push_back({"opr_postaveni", signatory.rest, {.maxLength = 40}, "Oprávněná osoba"});
  }
  a.push_back({"sest_jmeno", compiler.first, {.maxLength = 20}, "Sestavil"});
  a.push_back({"sest_prijmeni", compiler.second, {.maxLength = 36}, "Sestavil"});
  a.push_back(text("sest_telef", dph.text("telefon"), {.maxLength = 14}, "Telefon sestavitele"));
  if (form == Form::SalesList) a.push_back(text("zkrobchjm", dph.text("obchjmeno"), {}, "Obchodní jméno"));
  a.push_back(text("zast_kod", dph.text("kodzast"), {}, "Kód zástupce"));
  a.push_back(text("zast_typ", typzast, {}, "Typ zástupce"));
  if (form != Form::SalesList)
    a.push_back(text("zast_dat_nar", person ? trimmed(dph, "datnarzast") : std::string(),
                     omitEmpty({.date = true}), "Datum narození zástupce"));
  // identzast feeds one of two attributes: zast_ev_cislo for a person, zast_ic for a company.
  a.push_back(text("zast_ev_cislo", person ? ident : std::string(), {.maxLength = 36}, "Evidenční číslo zástupce"));
  a.push_back(text("zast_ic", company ? ident : std::string(), omitEmpty({.digits = true, .maxLength = 10}),
                   "IČ zástupce"));
  if (person) {
    a.push_back({"zast_jmeno", representative.first, {.maxLength = 20}, "Zástupce"});
    a.push_back({"zast_prijmeni", representative.second, {.maxLength = 36}, "Zástupce"});
  }
  // A company's name is the whole of prijmeni1, while for a person the same field was split into
  // first name and surname.
  if (company) a.push_back(text("zast_nazev", dph.text("prijmeni1"), {}, "Zástupce"));
  if (form != Form::SalesList) a.push_back(text("email", dph.text("email"), omitEmpty(), "E-mail"));
  return r;
}

}  // namespace obr::vat::filings

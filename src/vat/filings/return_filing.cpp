/*
 * Builds the DPHDP3 filing from the current row of dph: the VetaD header, the VetaP record from
 * filer(), then the figures in Veta1 to Veta6. Most figures come from lists of attribute and field
 * pairs that values() turns into records, and a few adjustment figures are added only when they
 * are not zero. The options supply what the header does not read from the row, such as the day,
 * the kind of return and the kind of payer. The records are appended in the order in which the
 * filing holds them.
 */
#include "runtime/text.h"
#include "vat/filings/compose.h"

namespace obr::vat::filings {

namespace {

std::string trimmed(const db::Table& t, const char* field) { return std::string(obr::text::trim(t.text(field))); }

// Each pair names the attribute first and the table field second, and the attributes keep the
// order of the list. Every figure goes through whole(), so one that needs another format has to be
// appended by the caller, as koef_p20_vypor is.
Record values(const char* name, const db::Table& dph, std::initializer_list<std::pair<const char*, const char*>> map) {
  Record r{name, {}, {}};
  for (const auto& [attribute, field] : map) r.attributes.push_back(whole(attribute, dph.number(field)));
  return r;
}

}  // namespace

// Compares the trimmed text exactly, capitals and accents included: " Opravné " gives 2, "opravné"
// gives the caller's fallback, as does a blank field.
int returnKind(std::string_view ucel, int otherwise) {
  const std::string_view u = obr::text::trim(ucel);
  if (u == "Řádné") return 1;
  if (u == "Opravné") return 2;
  if (u == "Dodatečné") return 3;
  return otherwise;
}

// Only reads dph and does not move its position, so the caller must have it on the row to be
// filed.
Filing returnFiling(const db::Table& dph, const ReturnOptions& o) {
  Filing f;
  f.element = "DPHDP3";
  Record d{"VetaD", {}, {}};
  auto& a = d.attributes;
  a.push_back(text("c_okec", obr::text::left(trimmed(dph, "statist1"), 6), {.omitEmpty = true, .digits = true},
                   "Kód ekonomické činnosti"));
  a.push_back(text("k_uladis", "DPH"));
  a.push_back(text("dokument", "DP3"));
  // The day comes from the options and not from the clock, so the same row and options give the
  // same date.
  a.push_back(text("d_poddp", dateText(o.today)));
  // Month and quarter both carry omitEmpty, so a row may fill in just one of them; the year is
  // required.
  a.push_back(text("mesic", trimmed(dph, "mesic"), {.omitEmpty = true, .digits = true}, "Měsíc"));
  a.push_back(text("rok", trimmed(dph, "rok"), {.required = true, .digits = true}, "Rok"));
  a.push_back(text("ctvrt", trimmed(dph, "ctvrtleti"), {.omitEmpty = true, .digits = true}, "Čtvrtletí"));
  a.push_back(text("d_zjist", dateText(dph.date("datdod")), {.omitEmpty = true}));
  // Kind 1 gives "B" and 2 gives "O"; 3 and any other number give "D".
  a.push_back(text("dapdph_forma", o.kind == 1 ? "B" : o.kind == 2 ? "O" : "D"));
  // Payer 1 gives "P" and 2 gives "I"; any other number gives "S".
  a.push_back(text("typ_platce", o.payer == 1 ? "P" : o.payer == 2 ? "I" : "S"));
  a.push_back(text("trans", o.noSectionC ? "N" : "A"));
  // The header is moved away here, so further VetaD attributes must be added above this line; the
  // reference a must not be used after it.
  f.records.push_back(std::move(d));
  f.records.push_back(filer(dph, Form::Return));

  // Rows 1 to 13 of the return, each as a pair of fields: the one ending in a goes to the first
  // attribute, the one ending in b to the second. Swapping the two would put a tax into a base.
  f.records.push_back(values("Veta1", dph,
                             {{"obrat23", "i1a"},     {"dan23", "i1b"},        {"obrat5", "i2a"},
                              {"dan5", "i2b"},        {"p_zb23", "i3a"},       {"dan_pzb23", "i3b"},
                              {"p_zb5", "i4a"},       {"dan_pzb5", "i4b"},     {"p_sl23_e", "i5a"},
                              {"dan_psl23_e", "i5b"}, {"p_sl5_e", "i6a"},      {"dan_psl5_e", "i6b"},
                              {"dov_zb23", "i7a"},    {"dan_dzb23", "i7b"},    {"dov_zb5", "i8a"},
                              {"dan_dzb5", "i8b"},    {"p_dop_nrg", "i9a"},    {"dan_pdop_nrg", "i9b"},
                              {"rez_pren23", "i10a"}, {"dan_rpren23", "i10b"}, {"rez_pren5", "i11a"},
                              {"dan_rpren5", "i11b"}, {"p_sl23_z", "i12a"},    {"dan_psl23_z", "i12b"},
                              {"p_sl5_z", "i13a"},    {"dan_psl5_z", "i13b"}}));
  f.records.push_back(values("Veta2", dph,
                             {{"dod_zb", "i20"},
                              {"pln_sluzby", "i21"},
                              {"pln_vyvoz", "i22"},
                              {"dod_dop_nrg", "i23"},
                              {"pln_zaslani", "i24"},
                              {"pln_rez_pren", "i25"},
                              {"pln_ost", "i26"}}));
  f.records.push_back(values(
      "Veta3", dph,
      {{"tri_pozb", "i30"}, {"tri_dozb", "i31"}, {"dov_osv", "i32"}, {"opr_verit", "i33"}, {"opr_dluz", "i34"}}));
  // Up to three fields per row, ending in a, b and c; rows 45 and 46 have only b and c here.
  f.records.push_back(values("Veta4", dph,
                             {{"pln23", "i40a"},       {"odp_tuz23_nar", "i40b"}, {"odp_tuz23", "i40c"},
                              {"pln5", "i41a"},        {"odp_tuz5_nar", "i41b"},  {"odp_tuz5", "i41c"},
                              {"dov_cu", "i42a"},      {"odp_cu_nar", "i42b"},    {"odp_cu", "i42c"},
                              {"nar_zdp23", "i43a"},   {"od_zdp23", "i43b"},      {"odkr_zdp23", "i43c"},
                              {"nar_zdp5", "i44a"},    {"od_zdp5", "i44b"},       {"odkr_zdp5", "i44c"},
                              {"odp_rez_nar", "i45b"}, {"odp_rezim", "i45c"},     {"odp_sum_nar", "i46b"},
                              {"odp_sum_kr", "i46c"},  {"nar_maj", "i47a"},       {"od_maj", "i47b"},
                              {"odkr_maj", "i47c"}}));
  // Kept in a variable instead of being appended at once, because two more attributes may follow.
  Record v5 = values("Veta5", dph,
                     {{"plnosv_kf", "i50"}, {"pln_nkf", "i51a"}, {"plnosv_nkf", "i51b"}, {"koef_p20_nov", "i52a"},
                      {"odp_uprav_kf", "i52b"}});
  // The two row 53 figures are tested separately: with i53a at 95 and i53b at zero only
  // koef_p20_vypor is added. This one goes through amount() where its neighbours use whole().
  if (!dph.number("i53a").isZero()) v5.attributes.push_back(amount("koef_p20_vypor", dph.number("i53a")));
  if (!dph.number("i53b").isZero()) v5.attributes.push_back(whole("vypor_odp", dph.number("i53b")));
  f.records.push_back(std::move(v5));
  Record v6 = values("Veta6", dph,
                     {{"dan_vrac", "i61"},
                      {"dan_zocelk", "i62"},
                      {"odp_zocelk", "i63"},
                      {"dano_da", "i64"},
                      {"dano_no", "i65"},
                      {"dano", "i66"}});
  // Row 60 is left out when zero; when present it stands last in Veta6, after row 66.
  if (!dph.number("i60").isZero()) v6.attributes.push_back(whole("uprav_odp", dph.number("i60")));
  f.records.push_back(std::move(v6));
  return f;
}

}  // namespace obr::vat::filings

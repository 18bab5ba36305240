/*
 * Builds the reverse-charge statement from the return record, the current header and its rows, and
 * writes it as an XML filing. writeStatementFiling drives the steps: choose a target, filter the
 * rows by the header's key, compose the filing, write it and report the outcome. The header table
 * must already stand on the wanted record, since the key is read from there. The filter set on the
 * rows table is shared state that outlasts the call.
 */
#include "earlier/vat/reverse_charge_statement.h"

#include <filesystem>

#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "vat/filings/compose.h"

namespace obr::earlier::vat {

namespace fs = std::filesystem;
using obr::vat::filings::Attribute;
using obr::vat::filings::Filing;
using obr::vat::filings::Record;

namespace {

std::string trimmed(const db::Table& t, const char* field) { return std::string(text::trim(t.text(field))); }

// The first characters of a trimmed field.
std::string firstOf(const db::Table& t, const char* field, std::size_t n) { return text::left(trimmed(t, field), n); }

Attribute plain(const char* name, std::string value) { return {name, std::move(value), {}, {}}; }

// Marks an empty value to be left out of the element; plain sets no such rule.
Attribute leftOutEmpty(const char* name, std::string value) {
  obr::vat::filings::Rule r;
  r.omitEmpty = true;
  return {name, std::move(value), r, {}};
}

// A field the table lacks gives width 0, so a negative index never reaches structure().
std::size_t widthOf(const db::Table& t, const char* field) {
  const int f = t.field(field);
  return f < 0 ? 0 : static_cast<std::size_t>(t.structure().field(f).width);
}

Record filerRecord(const db::Table& dph) {
  Record r{"VetaP", {}, {}};
  auto& a = r.attributes;
  a.push_back(plain("c_ufo", firstOf(dph, "finurad", 3)));
  a.push_back(plain("c_pracufo", firstOf(dph, "pracoviste", 4)));
  a.push_back(plain("dic", obr::vat::filings::withoutCountry(dph.text("dic"))));
  a.push_back(plain("typ_ds", trimmed(dph, "prijmeni").empty() ? "P" : "F"));
  for (const char* f : {"jmeno", "prijmeni", "titul", "ulice"}) a.push_back(plain(f, trimmed(dph, f)));
  a.push_back(plain("c_orient", firstOf(dph, "fax", 4)));
  a.push_back(plain("naz_obce", trimmed(dph, "obec")));
  a.push_back(plain("psc", trimmed(dph, "psc")));
  const std::string representative = trimmed(dph, "typzast");
  // The opr_ attributes need a filled postaveni and a representative other than F. splitName gets
  // the untrimmed text together with the field's full width.
  if (!trimmed(dph, "postaveni").empty() && representative != "F") {
    const auto p = obr::vat::filings::splitName(dph.text("postaveni"), widthOf(dph, "postaveni"));
    a.push_back(plain("opr_jmeno", p.first));
    a.push_back(plain("opr_prijmeni", p.second));
    // The rest reaches its last character that is not a blank.
    a.push_back(plain("opr_postaveni", std::string(text::trimRight(p.rest))));
  }
  const auto compiled = obr::vat::filings::splitName(dph.text("sestavil"), widthOf(dph, "sestavil"));
  a.push_back(plain("sest_jmeno", compiled.first));
  a.push_back(plain("sest_prijmeni", compiled.second));
  a.push_back(plain("sest_telef", trimmed(dph, "telefon")));
  a.push_back(plain("zkrobchjm", trimmed(dph, "obchjmeno")));
  a.push_back(plain("zast_kod", trimmed(dph, "kodzast")));
  a.push_back(plain("zast_typ", representative));
  a.push_back(plain("zast_ev_cislo", trimmed(dph, "identzast")));
  // prijmeni1 serves two cases: for F it is split into the two name attributes, for P it goes
  // whole into zast_nazev. Any other code adds neither.
  if (representative == "F") {
    const auto p = obr::vat::filings::splitName(dph.text("prijmeni1"), widthOf(dph, "prijmeni1"));
    a.push_back(plain("zast_jmeno", p.first));
    a.push_back(plain("zast_prijmeni", p.second));
  }
  if (representative == "P") a.push_back(plain("zast_nazev", trimmed(dph, "prijmeni1")));
  return r;
}

void tell(Session& s, const std::string& text, const std::string& title, Icon icon = Icon::Information) {
  s.dialogs().ask(Question{text, title, icon, {kOk}, 0, 0});
}

}  // namespace

std::string statementKey(const db::Table& header) {
  return header.eof() ? std::string() : std::string(text::trim(header.text("klic")));
}

// The filter compares trimmed text, so the key must come trimmed, as statementKey gives it. It
// holds its own copies of the key and column index, so it stays usable after the return. An empty
// key admits the rows whose klic is blank. Bases are read as text and converted one by one: "1000"
// and "250" give 1250.
Decimal restrictStatementRows(db::Table& rows, const std::string& key) {
  const int klic = rows.field("klic"), base = rows.field("zakl_dane");
  rows.setFilter([klic, key](const db::Row& r) { return text::trim(r.text(klic)) == key; });
  Decimal total;
  for (bool ok = rows.goTop(); ok; ok = rows.skip(1)) total += numericValue(text::trim(rows.row().text(base)));
  // The summing loop has run past the last row, so the table is put back on the first.
  rows.goTop();
  return total;
}

StatementPeriod statementPeriod(Date from, Date to) {
  // An end month of 7 gives "07".
  if (from.month() == to.month()) return {"měsíc", (to.month() < 10 ? "0" : "") + std::to_string(to.month())};
  // For the closing month of a quarter the division is exact: 6 / 3 gives 2, shown as " 2".
  const Decimal quarter = (Decimal(to.month()) / Decimal(3)).round(0);
  std::string value = quarter.toString(0);
  while (value.size() < 2) value.insert(value.begin(), ' ');
  return {"čtvrtletí", value};
}

Filing statementFiling(const db::Table& dph, const db::Table& header, db::Table& rows, const std::string& release,
                       Date today) {
  Filing f;
  f.element = "DPHEVD";
  f.blankBeforeQuestionMark = true;
  f.root = {plain("nazevSW", "OBRATIN"), plain("verzeSW", release)};
  Record d{"VetaD", {}, {}};
  d.attributes = {plain("typ_vypisu", header.eof() ? std::string() : header.text("typ_vypisu")),
                  plain("k_uladis", "DPH"),
                  plain("dokument", "EVD"),
                  plain("d_poddp", obr::vat::filings::dateText(today)),
                  leftOutEmpty("mesic", trimmed(dph, "mesic")),
                  plain("rok", trimmed(dph, "rok")),
                  leftOutEmpty("ctvrt", trimmed(dph, "ctvrtleti"))};
  f.records.push_back(std::move(d));
  f.records.push_back(filerRecord(dph));
  // Filtering here as well makes the filing independent of whatever filter the caller left on the
  // rows.
  restrictStatementRows(rows, statementKey(header));
  for (bool ok = rows.goTop(); ok; ok = rows.skip(1)) {
    // The record itself carries the trimmed radek, while the attribute c_radku takes the field's
    // text as it stands.
    Record e{"VetaE", {}, std::string(text::trim(rows.text("radek")))};
    e.attributes = {plain("c_radku", rows.text("radek")),          plain("d_uskut_pl", rows.text("d_uskut_pl")),
                    plain("dic_dod", trimmed(rows, "dic_dod")),     plain("kod_pred_pl", trimmed(rows, "kod_predpl")),
                    plain("roz_pl", trimmed(rows, "roz_pl")),       plain("roz_pl_j", trimmed(rows, "roz_pl_j")),
                    plain("zakl_dane", trimmed(rows, "zakl_dane"))};
    f.records.push_back(std::move(e));
  }
  rows.goTop();
  return f;
}

StatementWrite writeStatementFiling(Session& s) {
  std::error_code ec;
  const std::string folder(text::trim(s.values().text("qkamimp")));
  // The error_code overloads report failure without throwing; a blank or missing folder falls back
  // to the current directory.
  const std::string start = !folder.empty() && fs::is_directory(folder, ec) ? folder : fs::current_path(ec).string();
  const auto chosen = s.dialogs().saveFile(kStatementFileTitle, {{"XML", "XML"}}, start);
  // A cancelled dialog and a blank name end here alike, before the tables are touched and without
  // a message.
  if (!chosen || text::trim(*chosen).empty()) return StatementWrite::NoFile;
  const fs::path target = obr::vat::filings::withXmlExtension(fs::path(std::string(text::trim(*chosen))));

  db::Table& header = s.data().get("dphevd");
  db::Table& rows = s.data().get("dphevd_e");
  const std::string key = statementKey(header);
  restrictStatementRows(rows, key);
  // Counted after the filter is set, so rows of other headers cannot lead to a filing without a
  // single VetaE.
  if (rows.countVisible() == 0) {
    tell(s, kNoStatementRows, kStatementRowsTitle);
    return StatementWrite::NoRows;
  }
  const Filing f = statementFiling(s.data().get("dph"), header, rows, s.values().text("verze"), s.today());
  const obr::vat::filings::Outcome o = obr::vat::filings::writeFiling(f, target, {}, {});
  // The writer's own message explains the refusal, and returning here keeps the success message
  // from following it.
  if (!o.written) {
    tell(s, o.message, kStatementExportTitle, Icon::Warning);
    return StatementWrite::Refused;
  }
  tell(s, kStatementWritten + std::string(text::trim(s.values().text("QEPOADRESA"))),
       kStatementExportTitle);
  return StatementWrite::Written;
}

}  // namespace obr::earlier::vat

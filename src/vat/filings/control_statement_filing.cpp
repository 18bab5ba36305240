/*
 * Composes the DPHKH1 filing in memory from the section tables, the current row of `dph` and the
 * shared totals. The records are appended in the order in which render() later writes them:
 * header, filer, sections A and B, then VetaC. Values only get their rules attached here;
 * problem() applies them later. The totals must have been published before, by
 * SectionTotals::publish(), from the same run that filled the tables.
 */
#include "runtime/text.h"
#include "vat/filings/compose.h"

namespace obr::vat::filings {

namespace {

std::string trimmed(const db::Table& t, const char* field) { return std::string(obr::text::trim(t.text(field))); }

// A VAT id of the statement: required, digits, at most ten.
Attribute vatId(const char* name, const db::Table& t, const char* column) {
  // Nothing is stripped here: an id stored with a country prefix keeps its letters, and problem()
  // then refuses the filing.
  return text(name, t.text(column), {.required = true, .digits = true, .maxLength = 10}, {});
}
Attribute day(const char* name, const db::Table& t, const char* column) {
  // A missing date becomes an empty text, which the required rule refuses later.
  return text(name, dateText(t.date(column)), {.required = true, .date = true}, {});
}
void amounts(Record& r, const db::Table& t, std::initializer_list<const char*> columns) {
  // The column name serves as the attribute name as well, so this suits only columns named alike
  // in both.
  for (const char* c : columns) r.attributes.push_back(amount(c, t.number(c)));
}

// One record per row of the table, in its order.
template <typename Fn>
void rows(Filing& f, db::Table* t, const char* name, Fn fill) {
  if (!t) return;
  // The table is shared with the caller, so its position is put back after the pass; if that row
  // cannot be reached, the first one is taken.
  const std::int64_t at = t->recno();
  for (bool ok = t->goTop(); ok; ok = t->skip(1)) {
    Record r{name, {}, std::string(obr::text::trim(t->text("c_evid_dd")))};
    fill(r, *t);
    f.records.push_back(std::move(r));
  }
  if (!t->go(at)) t->goTop();
}

// VetaA5 and VetaB3: the six column sums of the table (0.00 without rows).
Record sums(const char* name, db::Table* t) {
  const char* const columns[] = {"zakl_dane1", "zakl_dane2", "zakl_dane3", "dan1", "dan2", "dan3"};
  // Rows are added unrounded and rounded once in amount(): 0.004 and 0.004 give 0.01, where
  // rounding each row first would give 0.00.
  Decimal total[6];
  if (t) {
    const std::int64_t at = t->recno();
    for (bool ok = t->goTop(); ok; ok = t->skip(1))
      for (int i = 0; i < 6; ++i) total[i] += t->number(columns[i]);
    if (!t->go(at)) t->goTop();
  }
  Record r{name, {}, {}};
  for (int i = 0; i < 6; ++i) r.attributes.push_back(amount(columns[i], total[i]));
  return r;
}

}  // namespace

char statementCode(StatementKind k) {
  switch (k) {
    case StatementKind::Regular: return 'B';
    case StatementKind::Subsequent: return 'N';
    case StatementKind::Corrective: return 'O';
    case StatementKind::SubsequentCorrective: return 'E';
  }
  return 'B';
}

Filing controlStatementFiling(const db::Table& dph, const ControlStatementSources& k, const SharedValues& v,
                              StatementKind kind, Date today) {
  Filing f;
  f.element = "DPHKH1";
  f.blankBeforeQuestionMark = true;
  f.blankAfterEquals = true;
  f.root = {text("nazevSW", "OBRATIN"), text("verzeSW", v.text("verze"))};

  Record d{"VetaD", {}, {}};
  // Month and quarter are left out when empty, so either period can be filed, but the year must be
  // there. The captions appear in problem()'s messages.
  d.attributes = {text("k_uladis", "DPH"),
                  text("dokument", "KH1"),
                  text("d_poddp", dateText(today)),
                  text("mesic", trimmed(dph, "mesic"), {.omitEmpty = true, .digits = true}, "Měsíc"),
                  text("rok", trimmed(dph, "rok"), {.required = true, .digits = true}, "Rok"),
                  text("ctvrt", trimmed(dph, "ctvrtleti"), {.omitEmpty = true, .digits = true}, "Čtvrtletí"),
                  text("khdph_forma", std::string(1, statementCode(kind)))};
  f.records.push_back(std::move(d));
  f.records.push_back(filer(dph, Form::ControlStatement));

  // One amount is enough: columns() has already put the sum of all three bases into zakl_dane1 of
  // this table.
  rows(f, k.kha1, "VetaA1", [](Record& r, const db::Table& t) {
    r.attributes = {text("c_evid_dd", t.text("c_evid_dd")), day("duzp", t, "duzp"), vatId("dic_odb", t, "dic_odb"),
                    text("kod_pred_pl", t.text("kod")), amount("zakl_dane1", t.number("zakl_dane1"))};
  });
  // The supplier's id goes through text() and not vatId(), so letters are accepted and an empty
  // one does not stop the filing.
  rows(f, k.kha2, "VetaA2", [](Record& r, const db::Table& t) {
    r.attributes = {text("c_evid_dd", t.text("c_evid_dd")), day("dppd", t, "dppd"),
                    {"k_stat", t.text("k_stat"), {}, {}}, text("vatid_dod", t.text("vatid_dod"))};
    amounts(r, t, {"zakl_dane1", "zakl_dane2", "zakl_dane3", "dan1", "dan2", "dan3"});
  });
  rows(f, k.kha4, "VetaA4", [](Record& r, const db::Table& t) {
    r.attributes = {text("c_evid_dd", t.text("c_evid_dd")), day("dppd", t, "dppd"), vatId("dic_odb", t, "dic_odb"),
                    text("kod_rezim_pl", t.text("kod_rezim")), text("zdph_44", t.text("zdph_44"))};
    amounts(r, t, {"zakl_dane1", "zakl_dane2", "zakl_dane3", "dan1", "dan2", "dan3"});
  });
  f.records.push_back(sums("VetaA5", k.kha5));
  rows(f, k.khb1, "VetaB1", [](Record& r, const db::Table& t) {
    r.attributes = {text("c_evid_dd", t.text("c_evid_dd")), day("duzp", t, "duzp"), vatId("dic_dod", t, "dic_dod"),
                    text("kod_pred_pl", t.text("kod"))};
    amounts(r, t, {"zakl_dane1", "zakl_dane2", "zakl_dane3", "dan1", "dan2", "dan3"});
  });
  rows(f, k.khb2, "VetaB2", [](Record& r, const db::Table& t) {
    r.attributes = {text("c_evid_dd", t.text("c_evid_dd")), day("dppd", t, "dppd"), vatId("dic_dod", t, "dic_dod"),
                    text("zdph_44", t.text("zdph_44")), {"pomer", t.text("pomer"), {}, {}}};
    amounts(r, t, {"zakl_dane1", "zakl_dane2", "zakl_dane3", "dan1", "dan2", "dan3"});
  });
  f.records.push_back(sums("VetaB3", k.khb3));
  Record c{"VetaC", {}, {}};
  // Attribute first, shared value second; they differ for obrat23 and obrat5, whose values carry a
  // `c_` prefix. Rounding to two places happens only here.
  const std::pair<const char*, const char*> totals[] = {
      {"pln_rez_pren", "pln_rez_pren"}, {"celk_zd_a2", "celk_zd_a2"}, {"obrat23", "c_obrat23"},
      {"obrat5", "c_obrat5"},           {"rez_pren23", "rez_pren23"}, {"rez_pren5", "rez_pren5"},
      {"pln23", "pln23"},               {"pln5", "pln5"}};
  for (const auto& [attribute, value] : totals) c.attributes.push_back(amount(attribute, v.number(value)));
  f.records.push_back(std::move(c));
  return f;
}

}  // namespace obr::vat::filings

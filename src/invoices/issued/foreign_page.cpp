/*
 * Gives the foreign entry form its starting state through the session's shared values and the
 * current row of `odfa`. A new invoice is numbered, appended and filled with defaults, and its
 * number, link key and form name go back to the caller; a correction works on the row already
 * selected. Neither path stores the row. resetBookSearch touches none of the values that
 * takePageSelection keeps, so the order of those two calls is free.
 */
#include "invoices/issued/foreign_page.h"

#include "invoices/issued/recording.h"
#include "runtime/conversions.h"
#include "runtime/link_key.h"
#include "runtime/text.h"

namespace obr::invoices {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

int intOf(const SharedValues& v, std::string_view name) {
  return static_cast<int>(v.number(name).toInt64().value_or(0));
}

}  // namespace

// The whole trimmed text has to match, so " 2 " passes while "21" and "u" do not.
bool exportBlock(std::string_view block) {
  const std::string b = trimmed(block);
  return b == "2" || b == "U";
}

AddedInvoice appendForeignIssuedInvoice(Session& s, db::Table& odfa) {
  SharedValues& v = s.values();
  const std::string block = v.text("Qblok");
  v.set("QPRIDEJ", true);
  v.set("Qdruhdokl", std::string("OZ"));
  const Accounts a = defaultAccounts(s.data().get("doklady"), "OZ", nullptr);
  v.set("Qmd", a.md);
  v.set("Qdal", a.dal);
  v.set("qdphroz", std::string(3, ' '));

  AddedInvoice out;
  // The number is worked out before the blank row is appended, so the new row cannot take part in
  // its own numbering.
  out.number = nextInBlock(odfa, block, NumberVariant::A, intOf(v, "Qprcifak"));
  // Read once so that all three dates start from the same day: with `Qsplpocd` 14, an invoice of 1
  // March falls due on 15 March.
  const Date today = s.today();
  odfa.appendBlank();
  odfa.set("porci", Decimal(out.number));
  odfa.set("stredisko", trimmed(v.text("Qstre")));
  odfa.set("blok", std::string("2"));
  odfa.set("datum", today);
  odfa.set("datvy", today);
  odfa.set("zpupla", std::string("U"));
  odfa.set("datspl", today.addDays(intOf(v, "Qsplpocd")));
  // `blok` is read back from the row, so it has to be set first; block "2" and number 123 give the
  // text "2123".
  out.vazkli = VAZKLIC(s, db::Value(odfa.text("blok") + std::to_string(out.number)));
  odfa.set("vazkli", out.vazkli);
  odfa.set("dphrozli", kExportVatKind);
  v.set("Qcisdokl", numberText(Decimal(out.number), 6));
  out.form = "a17favz";
  return out;
}

void prepareForeignCorrection(Session& s, db::Table& odfa) {
  SharedValues& v = s.values();
  // This runs before `qdphroz` is read from the row below, so the form also sees the "999" just
  // filled in.
  if (!odfa.eof() && trimmed(odfa.text("dphrozli")).empty()) odfa.set("dphrozli", kNoReturnVatKind);
  v.set("QPRIDEJ", false);
  v.set("Qdruhdokl", std::string("OZ"));
  v.set("qdphroz", odfa.eof() ? std::string() : odfa.text("dphrozli"));
}

void resetBookSearch(Session& s) {
  SharedValues& v = s.values();
  v.set("QQNAVRATU2", false);
  for (const char* n : {"CELKFA", "DLUZI", "KEDNESKU", "KE31", "KE90", "KE365", "PRES365", "cnezapl"}) v.set(n, 0);
  v.set("Qmena", std::string(4, ' '));
  v.set("Qbezdiakr", false);
  v.set("Qpozicne", false);
  v.set("Qvarsy", std::string(10, ' '));
  v.set("Qretez", std::string(30, ' '));
  v.set("Qciucd", std::string(10, ' '));
  v.set("Qtext", std::string(30, ' '));
  v.set("Qporci", 0);
  v.set("Qstre", std::string(4, ' '));
  v.set("Qstredi", std::string(4, ' '));
  v.set("datod", Date());
  v.set("datdo", s.today());
  v.set("Qdatum", s.today());
}

// A value that does not exist yet is kept as an empty string, so both exist once
// restorePageSelection has run.
PageSelection takePageSelection(const SharedValues& v) {
  return {v.exists("qdphroz") ? v.text("qdphroz") : std::string(),
          v.exists("Qstrefil") ? v.text("Qstrefil") : std::string()};
}

void restorePageSelection(SharedValues& v, const PageSelection& kept) {
  v.set("Qblok", std::string("2"));
  v.set("qdphroz", kept.vatKind);
  v.set("Qstrefil", kept.centreMask);
  v.set("Qstredi", std::string(4, ' '));
  v.set("Qstre", std::string(4, ' '));
}

}  // namespace obr::invoices

/*
 * Carries a foreign invoice through its entry. The opening fills an empty VAT kind and the
 * journal's shared values, and a save either goes through the EU save or, for an edit, just stores
 * the row. Both ways of saving leave `Qdph` in the shared values. After a successful add the
 * pending row is cleared of currency, rate and control-statement date for the next invoice.
 */
#include "earlier/received/foreign_entry.h"

#include "earlier/received/earlier_entry.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/foreign_invoice.h"
#include "invoices/received/new_invoice.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/row.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::earlier::received {

namespace rec = invoices::received;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The first letter alone decides, in upper or lower case: "DZ" and "d1" are invoices, "HP" and an
// empty kind are not.
bool foreignInvoiceKind(const SharedValues& v) { return text::upper(trimmed(v.text("Qdruhdokl"))).substr(0, 1) == "D"; }

// `Qdph`, which the save leaves for the screens after it.
void setForeignVat(SharedValues& v, const db::Table& dofa) {
  v.set("Qdph", dofa.number("cast5jcd") + dofa.number("cast23jcd"));
}

}  // namespace

bool addingForeign(const SharedValues& v) { return v.logical("qpridej"); }

std::string foreignCaption(const SharedValues& v) {
  return (foreignInvoiceKind(v) ? kForeignInvoiceCaption : kCashCaption) + std::string(10, ' ') +
         text::left(v.text("qfirma"), 30);
}

void openingForeignVatKind(db::Table& dphroz2, db::Table& dofa) {
  if (dofa.eof() || !trimmed(dofa.text("dphrozli")).empty()) return;
  db::KeepPlace keep(dphroz2);
  keep.whole();
  const int flag = dphroz2.field("zp");
  if (dphroz2.locate([flag](const db::Row& r) { return r.logical(flag); }))
    dofa.set("dphrozli", Value(trimmed(dphroz2.text("dphroz1"))));
}

void openForeignDocument(Session& s, const db::Table& dofa, db::Table& doklady) {
  SharedValues& v = s.values();
  v.set("Qblok", std::string("2"));
  // When no accounts come back for the kind, the four values keep what they held.
  if (const std::optional<rec::KindAccounts> a = rec::accountsOfKind(doklady, foreignInvoiceKind(v) ? "DZ" : "HP")) {
    v.set("Qmd", a->debit);
    v.set("Qdal", a->credit);
    v.set("Qgmd", a->vatDebit);
    v.set("Qgdal", a->vatCredit);
  }
  v.set("Qnenulo", v.logical("QJENFAK") ? 2 : 1);
  // The values below are read from the row; without one they keep what they held.
  if (dofa.eof()) return;
  if (!dofa.date("datum").isEmpty()) v.set("ZDATUM", dofa.date("datum"));
  v.set("Qcisdokl", rec::documentNumberText(dofa.number("porci").toInt64().value_or(0)));
  if (addingForeign(v)) {
    v.set("Qvazkli", std::string(15, ' '));
  } else {
    v.set("Qvazkli", trimmed(dofa.text("vazkli")));
    v.set("Qporci", dofa.number("porci"));
  }
}

void foreignVatDateLeft(SharedValues& v, db::Table& dofa) {
  // The shared rule is given the whole row, so the control-statement date is set aside before it
  // and written back after it.
  const Date kept = dofa.date("datkh");
  rec::vatDateLeft(v, dofa);
  dofa.set("datkh", kept);
}

bool emptyForeignDocument(const db::Table& dofa) {
  Decimal sum;
  for (const char* f : {"castka23", "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn", "cast23jcd",
                        "cast5jcd", "castnjcd", "dclo"})
    sum += dofa.number(f);
  return sum.isZero();
}

rec::SaveResult saveForeignEntry(Session& s, db::Table& dofa, const rec::SaveInput& in,
                                 const rec::ImportSaveDialogs& dialogs) {
  SharedValues& v = s.values();
  // Read before the save, because after a successful one `dofa` stands on the next, pending
  // invoice.
  setForeignVat(v, dofa);
  rec::SaveInput input = in;
  input.keepCurrencyAmount = true;
  input.cashByNumbering = true;
  rec::SaveResult out = rec::saveImportDocument(s, dofa, input, dialogs, std::string());
  // A failed save returns here, ahead of the clearing below, which would otherwise wipe the
  // currency and rate typed.
  if (!out.ok) return out;
  // The next invoice waits for its currency: the rate comes with it.
  dofa.set("mena", Value(std::string()));
  dofa.set("kurz", Decimal(0));
  dofa.set("datkh", Date());
  v.set("Qdphroz", rec::kForeignVatKind);
  return out;
}

bool saveForeignEdit(Session& s, db::Table& dofa) {
  setForeignVat(s.values(), dofa);
  s.data().select(dofa.alias());
  if (saveTogether(s, {dofa.alias()})) return true;
  zprava(s, rec::kNotSaved, true);
  return false;
}

}  // namespace obr::earlier::received

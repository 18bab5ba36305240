/*
 * Applies the earlier edition's rules step by step as a received document is entered, and hands
 * the rest to the `invoices::received` functions. The steps share the pending row of `dofa` and
 * the session's account, number and date values. Accounts come first from the kind's row and then
 * from the block, which overrides them. Whether a document is reverse charge is mostly read back
 * from `dphrozli`, so the VAT kind has to be stored there before the kind, credit and save steps
 * run.
 */
#include "earlier/received/earlier_entry.h"

#include "data/open.h"
#include "invoices/issued/document_entry.h"
#include "invoices/received/new_invoice.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/row.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::earlier::received {

namespace rec = invoices::received;

namespace {

constexpr int kLomdar = 91;
constexpr int kZitar = 199;

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

bool reverseCharge(const db::Table& dofa) { return trimmed(dofa.text("dphrozli")) == rec::kReverseChargeKind; }

// The block's own accounts: the supplier's `zavimp` and the output VAT `dpvimp`.
struct BlockAccounts {
  std::string credit, outputVat;
};
// Searches all blocks and puts the table back on its row when `keep` goes out of scope, so the
// accounts are copied out before that. An unknown block gives empty accounts, which callers treat
// as no override; the credit is trimmed so that a blank one counts as empty too.
BlockAccounts blockAccounts(db::Table& bloky, const std::string& block) {
  BlockAccounts out;
  db::KeepPlace keep(bloky);
  keep.whole();
  if (bloky.locate([&](const db::Row& r) { return trimmed(r.text(bloky.field("blok"))) == block; })) {
    out.credit = trimmed(bloky.text("zavimp"));
    out.outputVat = bloky.text("dpvimp");
  }
  return out;
}

// Leaves `doklady` on the row of the kind; false when there is none.
bool kindRow(db::Table& doklady, std::string_view kind) {
  // Case and surrounding blanks do not matter: "fd " finds "FD". The search moves `doklady`, so
  // callers hold a `KeepPlace` around it and read the row before that ends.
  const std::string wanted = text::upper(trimmed(kind));
  const int druh = doklady.field("druh");
  return doklady.locate([&](const db::Row& r) { return text::upper(trimmed(r.text(druh))) == wanted; });
}

}  // namespace

bool invoiceMode(const SharedValues& v) {
  const std::string k = text::upper(trimmed(v.text("Qdruhdokl")));
  return !k.empty() && (k[0] == 'F' || k[0] == 'D');
}

std::string defaultKind(const SharedValues& v) {
  // Taking a substring, not the first character, keeps an empty kind valid: it yields an empty
  // text and so "HP".
  return text::upper(trimmed(v.text("Qdruhdokl"))).substr(0, 1) == "F" ? "FD" : "HP";
}

std::string caption(const SharedValues& v) {
  return (defaultKind(v) == "FD" ? kInvoiceCaption : kCashCaption) + std::string(10, ' ') +
         text::left(v.text("qfirma"), 30);
}

void openDocument(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky) {
  SharedValues& v = s.values();
  {
    db::KeepPlace keep(doklady);
    keep.whole();
    if (kindRow(doklady, defaultKind(v))) {
      v.set("Qmd", doklady.text("pmd"));
      v.set("Qdal", doklady.text("pdal"));
    }
  }
  // Comes after the kind's row so that the block's credit wins. With neither a row nor a block
  // credit, `Qdal` keeps its previous value.
  const BlockAccounts block = blockAccounts(bloky, trimmed(v.text("Qblok")));
  if (!block.credit.empty()) v.set("Qdal", block.credit);
  v.set("Qnenulo", v.logical("QJENFAK") ? 2 : 1);
  if (v.logical("qpridej") && v.number("qcheckdph") == Decimal(1)) v.set("Qdphroz", std::string(3, ' '));
  if (!dofa.eof() && !dofa.date("datum").isEmpty()) v.set("ZDATUM", dofa.date("datum"));
  v.set("Qvazkli", std::string(15, ' '));
}

bool kindListed(db::Table& dphroz2, std::string_view kind) {
  db::KeepPlace keep(dphroz2);
  const int code = dphroz2.field("dphroz1");
  const std::string wanted = trimmed(kind);
  return dphroz2.locate([&](const db::Row& r) { return trimmed(r.text(code)) == wanted; });
}

void vatKindChosen(SharedValues& v, db::Table& dofa, EntryState& e, std::string_view kind) {
  dofa.set("dphrozli", Value(std::string(kind)));
  // The flag and the credit are set before the recomputation, which receives both the state and
  // the shared values.
  e.reverseCharge = trimmed(kind) == rec::kReverseChargeKind;
  if (e.reverseCharge) v.set("Qgdal", rec::kReverseChargeCredit);
  rec::recomputeJournalAmounts(v, dofa, e);
}

void journalKindLeft(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky, db::Table& denik,
                     std::string_view kind) {
  SharedValues& v = s.values();
  const bool charge = reverseCharge(dofa);
  // For a kind with no row the text is stored as typed and the row's accounts stay as they were,
  // but the clearing account still falls back to the default.
  std::string stored(kind), clearing;
  {
    db::KeepPlace keep(doklady);
    keep.whole();
    if (kindRow(doklady, kind)) {
      stored = doklady.text("druh");
      v.set("Qmd", doklady.text("pmd"));
      v.set("Qdal", doklady.text("pdal"));
      v.set("Qgmd", doklady.text("pmddph"));
      v.set("Qgdal", charge ? rec::kReverseChargeCredit : doklady.text("pdaldph"));
      clearing = trimmed(doklady.text("pucprac"));
    }
  }
  const BlockAccounts block = blockAccounts(bloky, trimmed(v.text("Qblok")));
  // The block replaces both credits only when its own credit is filled; an output VAT account
  // alone has no effect.
  if (!block.credit.empty()) {
    v.set("Qdal", block.credit);
    v.set("Qgdal", charge ? block.outputVat : block.credit);
  }
  v.set("Qpracuc", clearing.empty() ? rec::kDefaultClearing : clearing);
  v.set("Qdruhdokl", stored);
  // "FD" and "HP" take the document's own number from `porci`, or 0 when it does not convert to an
  // integer. Any other kind draws the next number for the stored kind and the block.
  const std::string upper = text::upper(trimmed(kind));
  if (upper == "FD" || upper == "HP")
    v.set("Qcisdokl", std::to_string(dofa.number("porci").toInt64().value_or(0)));
  else
    v.set("Qcisdokl", rec::nextJournalNumber(denik, stored, trimmed(v.text("Qblok"))));
}

void vatDateLeft(Session& s, db::Table& dofa) {
  SharedValues& v = s.values();
  rec::vatDateLeft(v, dofa);
  if (dofa.date("datum").isEmpty() && v.logical("Qdphkpgm")) v.set("ZDATUM", Date());
  const Date closing = v.date("QUCOBDDO");
  // Runs last, so that it also limits a date the steps above have set. With a closing date of 31
  // March, 5 April becomes 31 March and 20 March stays; an empty closing date sets no limit.
  if (data::customerNumber(s) == kLomdar && !closing.isEmpty() && v.date("ZDATUM") > closing)
    v.set("ZDATUM", closing);
}

std::optional<std::string> symbolLeft(Session& s, db::Table& dofa, db::Table& view, std::string_view symbol) {
  const int customer = data::customerNumber(s);
  std::optional<std::string> question =
      rec::duplicateQuestion(dofa, view, symbol, customer == kLomdar || customer == kZitar);
  // Copied only after the call above, which writes the new symbol into `vars`; earlier it would
  // pick up the previous one.
  dofa.set("evidcislo", Value(dofa.text("vars")));
  return question;
}

rec::CurrencyOutcome currencyLeft(Session& s, db::Table& dofa, std::string_view currency) {
  // The current entry forgets the date of a rate it did not find; this one
  // tells the date of the rate last used.
  const Value held = s.values().get("Qdatum");
  rec::CurrencyOutcome out = rec::currencyLeft(s, dofa, currency);
  // A refused currency is left exactly as the current entry leaves it; the old date returns only
  // for an accepted currency without a dated rate.
  if (out.refused.empty() && !out.dated) s.values().set("Qdatum", held);
  return out;
}

std::string rateDateMessage(const SharedValues& v) { return "Datum kurzu " + v.date("Qdatum").format(); }

void creditLeft(SharedValues& v, const db::Table& dofa, const std::string& account) {
  if (!reverseCharge(dofa)) v.set("Qgdal", account);
}

SaveResult saveEntry(Session& s, db::Table& dofa, const rec::SaveInput& in, const rec::SaveDialogs& dialogs) {
  SaveResult out;
  // The check stands before any change to the shared values or the row, so a refusal leaves the
  // document as entered for correction.
  if (invoices::earlierCodeRefused(dofa.text("dphrozli"), dofa.text("dphroz3"), rec::kReverseChargeKind)) {
    zprava(s, invoices::kEarlierCodeRefused, true);
    out.refused = true;
    return out;
  }
  SharedValues& v = s.values();
  if (v.logical("QJENFAK")) v.set("Qnenulo", 2);
  // Read before the save, because a successful save leaves `dofa` on the next document's row,
  // whose VAT kind says nothing about this one.
  const bool closes = reverseCharge(dofa);
  rec::SaveInput input = in;
  input.cashByNumbering = true;
  out.saved = rec::saveDocument(s, dofa, input, dialogs);
  // A failed save neither reverts the row nor closes the form, so the entered data stay.
  if (out.saved.ok && closes) {
    // The form closes: the next document the save prepared is not wanted.
    dofa.revert();
    out.closes = true;
  }
  return out;
}

}  // namespace obr::earlier::received

/*
 * Records an invoice between two centres of the same firm as one book row and two journal rows
 * that meet on a clearing account. The accounts, kind, number and receiving centre travel in the
 * session's shared values, while the amount and the issuing centre are held in the object. open()
 * resets these before entry, the field methods fill them in, and save() builds the journal rows,
 * completes the book row and stores everything together. After a successful save the next row of
 * the same block is prepared.
 */
#include "invoices/issued/internal_invoice.h"

#include "journal/entry_rules.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/link_key.h"
#include "runtime/text.h"

namespace obr::invoices {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Rounds to a whole number and adds no padding, so 42 becomes "42".
std::string withoutBlanks(Decimal n) { return n.round(0).toString(0); }

int intOf(const SharedValues& v, std::string_view name) {
  return static_cast<int>(v.number(name).toInt64().value_or(0));
}

// The amounts of the book row an internal invoice carries no part of.
constexpr const char* kOtherAmounts[] = {"castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"};

}  // namespace

InternalInvoices::InternalInvoices(Session& s) : s_(s) {}

db::Table& InternalInvoices::book() const { return s_.data().get("odfa"); }

// The amount and the issuing centre are cleared here and not by save(), so both carry over to the
// next prepared row until they are set again or open() runs.
void InternalInvoices::open() {
  SharedValues& v = s_.values();
  const Accounts a = defaultAccounts(s_.data().get("doklady"), "FO", nullptr);
  v.set("Qmd", a.md);
  v.set("Qdal", a.dal);
  amount_ = Decimal(0);
  issuingCentre_.clear();
}

// A refused amount leaves the earlier one in place. The limits are tested before rounding, so a
// value a fraction above the maximum is refused and not rounded down to it.
bool InternalInvoices::setAmount(Decimal amount) {
  if (amount < Decimal(0) || amount > Decimal::fromUnits(99999999999, 2)) return false;
  amount_ = amount.round(2);
  return true;
}

void InternalInvoices::numberLeft() {
  db::Table& odfa = book();
  if (odfa.eof()) return;
  s_.values().set("Qcisdokl", withoutBlanks(odfa.number("porci")));
}

void InternalInvoices::kindLeft(std::string_view kind) {
  SharedValues& v = s_.values();
  const std::string k = trimmed(kind);
  v.set("Qdruhdokl", text::padRight(k, 4));
  const std::string upper = text::upper(k);
  // These kinds keep the number taken from the invoice. The test ignores case and what follows the
  // prefix, so "fo" and "HV1" both stop here.
  if (upper.starts_with("FO") || upper.starts_with("HV")) return;
  const Decimal highest =
      journal::highestDocumentNumber(s_.data().get("denik"), k, journal::KindMatch::LeadingPart);
  if (const std::optional<std::string> next = journal::followingNumber(highest)) {
    v.set("Qcisdokl", *next);
    return;
  }
  // The new kind and the old document number both stay in the shared values when no following
  // number can be formed.
  zprava(s_, journal::kNumberTooLong, true);
}

// Everything that can fail is checked before the first write, so false means the invoice row is
// unchanged. Unlike the foreign entry, the partner's payment days play no part and `Qucel` is not
// set.
bool InternalInvoices::partnerPicked(long long partner) {
  db::Table* adresys = s_.data().find("adresys");
  db::Table& odfa = book();
  if (!adresys || odfa.eof()) return false;
  std::string name, ico;
  {
    db::KeepPlace keep(*adresys);
    keep.whole();
    const int f = adresys->field("dodavatel");
    const Decimal wanted(partner);
    if (!adresys->locate([&](const db::Row& r) { return r.number(f) == wanted; })) return false;
    name = adresys->text("firma");
    ico = adresys->text("ico");
  }
  odfa.set("predmet", name);
  odfa.set("ico", ico);
  odfa.set("dodal", Decimal(partner));
  return true;
}

void InternalInvoices::receivingCentreLeft(std::string_view centre) {
  s_.values().set("Qstre", trimmed(centre));
}

// The issuing row debits the clearing account and credits `Qdal`; the receiving row debits `Qmd`
// and credits the clearing account. An invoice of 500 therefore puts 500 on each side of the
// clearing account, which nets to zero. Both rows share the date, number, text and link key, and
// differ in accounts and centre.
std::vector<JournalRow> InternalInvoices::journalRows() const {
  const SharedValues& v = s_.values();
  const db::Table& odfa = book();
  JournalRow issuing;
  issuing.datum = odfa.date("datvy");
  issuing.druhdok = v.text("Qdruhdokl");
  issuing.cisdokl = v.text("Qcisdokl");
  issuing.popis = odfa.text("predmet");
  issuing.castka = amount_;
  issuing.vazkli = odfa.text("vazkli");
  issuing.blok = odfa.text("blok");
  issuing.md = kClearingAccount;
  issuing.dal = trimmed(v.text("Qdal"));
  issuing.stredisko = issuingCentre_;
  JournalRow receiving = issuing;
  receiving.md = trimmed(v.text("Qmd"));
  receiving.dal = kClearingAccount;
  receiving.stredisko = trimmed(v.text("Qstre"));
  return {issuing, receiving};
}

InternalSave InternalInvoices::save() {
  InternalSave out;
  db::Table& odfa = book();
  db::Table& denik = s_.data().get("denik");
  if (odfa.eof()) {
    out.stored.message = "Není vybrána žádná položka.";
    return out;
  }
  // Taken before storing, so prepareNext continues in this block whatever row the book stands on
  // afterwards.
  const std::string block = odfa.text("blok");
  // The rows read the date, text, link key and block from the book row, so those fields have to be
  // complete before save() is called.
  appendJournalRows(s_, denik, journalRows());
  odfa.set("datzapl", odfa.date("datvy"));
  odfa.set("datum", Date());
  odfa.set("stredisko", issuingCentre_);
  odfa.set("castka", amount_);
  // Clears what the row may still hold in these fields, leaving `castka` as the one amount set by
  // this save.
  for (const char* f : kOtherAmounts) odfa.set(f, Decimal(0));
  // Both journal rows and the book row, or nothing: a failure takes the
  // journal rows back and leaves the book row as typed for another try.
  try {
    out.stored = storeDocument(s_, odfa, denik, NumberCheck::Yes);
  } catch (const db::DbError& e) {
    // The engine failed past its own reporting (its rollback journal puts
    // the tables back): the journal rows of this save go, the row stays typed.
    denik.revert(db::Scope::All);
    out.stored.outcome = StoreResult::Outcome::Failed;
    out.stored.message = kNotStored + ": " + e.what();
    zprava(s_, out.stored.message, true);
  }
  // A failed save prepares no new row, so the typed invoice remains the current one.
  if (!out.stored.ok()) return out;
  out.next = prepareNext(block);
  return out;
}

long long InternalInvoices::prepareNext(const std::string& block) {
  SharedValues& v = s_.values();
  db::Table& odfa = book();
  // In sequence: after the last row entered (normally the invoice just
  // saved); otherwise after the highest dated number, which internal
  // invoices, having no VAT date, never raise.
  const long long number = nextNumber(odfa, block, false, intOf(v, "Qprcifak"));
  odfa.appendBlank();
  odfa.set("porci", Decimal(number));
  odfa.set("stredisko", trimmed(v.text("Qstre")));
  odfa.set("blok", block);
  odfa.set("datvy", s_.today());
  // Needs `blok` set above, as the key text is the block followed by the number: "5" and 12 give
  // "512".
  odfa.set("vazkli", VAZKLIC(s_, db::Value(odfa.text("blok") + std::to_string(number))));
  odfa.set("zpupla", std::string("U"));
  v.set("Qcisdokl", std::to_string(number));
  return number;
}

void InternalInvoices::leave() { leaveUnsaved(book()); }

}  // namespace obr::invoices

/*
 * Backs the entry form of a foreign invoice: as each field is left, its method updates the current
 * `odfa` row, the shared values the journal part shows, or both. The order matters: open() comes
 * first, leaving the number discards the remembered partner's days, and the currency has to settle
 * the rate before the amount is converted. When adding, save() turns those shared values into one
 * journal row, stores it with the invoice, offers the split, then prepares the next row and runs
 * open() again. A correction ends after storing the book row.
 */
#include "invoices/issued/foreign_recording.h"

#include "data/open.h"
#include "journal/entry_rules.h"
#include "runtime/conversions.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::invoices {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The number is formatted to ten places and then trimmed, so 123 becomes "123" without padding.
std::string numberAsText(Decimal n) { return trimmed(numberText(n, 10)); }

}  // namespace

// Just the first character after trimming counts, so "21" is accepted here although exportBlock
// refuses it. The empty test must come first, because front() on an empty view is undefined.
bool foreignBlock(std::string_view block) {
  const std::string_view b = text::trim(block);
  return !b.empty() && b.front() == '2';
}

ForeignRecording::ForeignRecording(Session& s, bool adding) : s_(s), adding_(adding) {}

db::Table& ForeignRecording::book() const { return s_.data().get("odfa"); }

// Counts from `datvy`, so callers write that field first: 10 May with 14 days gives 24 May.
// Without an issue date the due date stays as it was.
void ForeignRecording::setDueDate(int days) {
  db::Table& odfa = book();
  const Date issued = odfa.date("datvy");
  if (!issued.isEmpty()) odfa.set("datspl", issued.addDays(days));
}

void ForeignRecording::open() {
  SharedValues& v = s_.values();
  db::Table& odfa = book();
  // The foreign invoice's own kind sets the accounts, whatever the caller proposed.
  const Accounts a = defaultAccounts(s_.data().get("doklady"), kForeignKind, nullptr);
  v.set("Qmd", a.md);
  v.set("Qdal", a.dal);
  v.set("Qmddph", a.gmd);
  v.set("Qdaldph", a.gdal);
  // A kind the caller has already set survives, although the accounts above were taken for "OZ"
  // regardless of it.
  if (trimmed(v.text("Qdruhdokl")).empty()) v.set("Qdruhdokl", kForeignKind);
  if (adding_ && v.number("Qcheckdph") == Decimal(1)) v.set("qdphroz", std::string(3, ' '));
  // posts() reads this option back: 2 suppresses the journal row, 1 allows it.
  v.set("Qnenulo", v.logical("QJENFAK") ? 2 : 1);
  v.set("zdatum", odfa.date("datvy"));
  v.set("Qcelkemz", odfa.number("castka"));
}

// The result is a warning and not a refusal: the row keeps the number even when a message comes
// back. Two rows numbered 45 give "DUPLICITA PORCI=45".
std::optional<std::string> ForeignRecording::numberLeft() {
  SharedValues& v = s_.values();
  db::Table& odfa = book();
  const Decimal number = odfa.number("porci");
  v.set("Qcisdokl", numberAsText(number));
  // Cleared before anything else uses it, so a later issueDateLeft falls back on `Qsplpocd` until
  // a partner with days is picked again.
  partnerDays_.reset();
  if (adding_) {
    odfa.set("vars", numberAsText(number));
    setDueDate(static_cast<int>(v.number("Qsplpocd").round(0).toInt64().value_or(0)));
  }
  const int customer = data::customerNumber(s_);
  if (customer != kCustomerLomdar && customer != kCustomerVorn) return std::nullopt;
  // Among the rows the register lists, the row being edited excepted.
  const std::int64_t own = odfa.recno();
  bool duplicate = false;
  {
    db::KeepPlace keep(odfa);
    const int f = odfa.field("porci");
    odfa.scan([&](db::Table& t) {
      if (!duplicate && t.recno() != own && t.row().number(f) == number) duplicate = true;
    });
  }
  if (!duplicate) return std::nullopt;
  const std::string message = kDuplicateNumber + numberAsText(number);
  zprava(s_, message, true);
  return message;
}

void ForeignRecording::vatDateLeft(Date date) {
  db::Table& odfa = book();
  odfa.set("datum", date);
  odfa.set("datvy", date);
  s_.values().set("zdatum", date);
}

void ForeignRecording::issueDateLeft(Date date) {
  book().set("datvy", date);
  // A partner's 30 days win over a `Qsplpocd` of 14. `datvy` is already written above, as
  // setDueDate reads it from the row.
  const int days = partnerDays_.value_or(static_cast<int>(s_.values().number("Qsplpocd").round(0).toInt64().value_or(0)));
  setDueDate(days);
}

void ForeignRecording::journalDateLeft(Date date) { s_.values().set("zdatum", date); }

void ForeignRecording::subjectLeft() {
  const std::string subject = book().text("predmet");
  s_.values().set("Qucel", subject);
  if (s_.values().logical("Qzakazky"))
    journal::takeJobFromText(s_, s_.data().get("denik"), subject, journal::EntryForm::Journal);
}

// Settles the currency and the rate but does not touch `castka`; amountLeft has to follow for the
// crowns to match. When adding, the rate depends on `datvy`, so changing that date later does not
// refresh it by itself.
CurrencyRate ForeignRecording::currencyLeft(std::string_view currency) {
  db::Table& odfa = book();
  if (!adding_) {
    // A correction keeps the rate the invoice was recorded at.
    CurrencyRate kept;
    kept.currency = text::upper(text::trim(currency));
    kept.rate = odfa.number("kurz");
    odfa.set("mena", kept.currency);
    return kept;
  }
  const CurrencyRate r = currencyChosen(s_, currency, odfa.date("datvy"));
  odfa.set("mena", r.currency);
  odfa.set("kurz", r.rate);
  return r;
}

void ForeignRecording::amountLeft() {
  db::Table& odfa = book();
  // 100 units at a rate of 25 give 2500 crowns. Running this again overwrites an amount typed
  // through czkLeft.
  const Decimal czk = baseFromCurrency(odfa.number("mencastka"), odfa.number("kurz"));
  odfa.set("castka", czk);
  s_.values().set("Qcelkemz", czk);
}

void ForeignRecording::czkLeft(Decimal czk) {
  book().set("castka", czk);
  s_.values().set("Qcelkemz", czk);
}

// Unlike vatDateLeft, this leaves the issue date and the journal date alone; an empty date keeps
// the VAT date already entered.
void ForeignRecording::customsDateLeft(Date date) {
  if (!date.isEmpty()) book().set("datum", date);
}

void ForeignRecording::centreLeft(std::string_view centre) {
  s_.values().set("Qstre", std::string(centre));
  book().set("stredisko", std::string(centre));
}

void ForeignRecording::vatKindLeft(std::string_view kind) {
  s_.values().set("qdphroz", std::string(kind));
  book().set("dphrozli", std::string(kind));
}

void ForeignRecording::kindLeft(std::string_view kind) {
  SharedValues& v = s_.values();
  const std::string wanted = trimmed(kind);
  v.set("Qdruhdokl", text::padRight(wanted, 4));
  const Accounts a = defaultAccounts(s_.data().get("doklady"), wanted, nullptr);
  v.set("Qmd", a.md);
  v.set("Qdal", a.dal);
  // For "OZ" the document number stays the one numberLeft derived from the invoice.
  if (wanted == trimmed(kForeignKind)) return;
  // Another kind numbers its journal rows on from that kind's highest number.
  db::Table& denik = s_.data().get("denik");
  Decimal highest;
  {
    db::KeepPlace keep(denik);
    keep.whole();
    const int fKind = denik.field("druhdok"), fNumber = denik.field("cisdokl");
    denik.scan([&](db::Table& t) {
      const db::Row r = t.row();
      if (trimmed(r.text(fKind)) != wanted) return;
      // Compared as numbers, because as text "9" would rank above "10". A highest number of 17
      // makes the next one "18".
      if (const Decimal n = numericValue(text::trim(r.text(fNumber))); n > highest) highest = n;
    });
  }
  v.set("Qcisdokl", numberAsText(highest + Decimal(1)));
}

// The lookup finishes before the first write, so an unknown partner leaves the row and the shared
// values untouched. Name, ico and days are copied out while `adresys` still stands on the partner
// found.
bool ForeignRecording::partnerPicked(long long partner) {
  db::Table& adresys = s_.data().get("adresys");
  const int f = adresys.field("dodavatel");
  const Decimal wanted(partner);
  std::string name, ico;
  Decimal days;
  {
    db::KeepPlace keep(adresys);
    keep.whole();
    if (!adresys.locate([&](const db::Row& r) { return r.number(f) == wanted; })) return false;
    name = adresys.text("firma");
    ico = adresys.text("ico");
    days = adresys.number("splat");
  }
  db::Table& odfa = book();
  // A partner without days leaves partnerDays_ as it was, so days from one picked earlier still
  // count until numberLeft clears them. In a correction the days are remembered, but the due date
  // moves only when the issue date is left.
  if (days > Decimal(0)) {
    partnerDays_ = static_cast<int>(days.round(0).toInt64().value_or(0));
    if (adding_) setDueDate(*partnerDays_);
  }
  odfa.set("ico", ico);
  odfa.set("predmet", name);
  odfa.set("dodal", wanted);
  s_.values().set("Qucel", name);
  return true;
}

bool ForeignRecording::posts() const {
  const SharedValues& v = s_.values();
  if (v.logical("QJENFAK") || v.number("Qnenulo") == Decimal(2)) return false;
  // A missing `bloky` table, or one standing past its end, counts as no advance block, so the row
  // is posted.
  const db::Table* bloky = s_.data().find("bloky");
  const bool advance = bloky && !bloky->eof() && bloky->logical("zaloha");
  return !advance || v.logical("QFAZDODE");
}

ForeignSave ForeignRecording::save(const journal::AllocationLine& openLine) {
  ForeignSave out;
  SharedValues& v = s_.values();
  db::Table& odfa = book();
  db::Table& denik = s_.data().get("denik");
  const std::string login = v.text("qloginjm");
  odfa.set("jmeno", text::left(login, 15));
  odfa.set("kdy", s_.now());
  if (!adding_) {
    // A correction changes the book row only; its journal rows are corrected by hand.
    out.stored = storeDocument(s_, odfa, denik, NumberCheck::No);
    return out;
  }

  const Value kind = v.get("Qdruhdokl");
  const Value credit = v.get("Qdal");
  // Copied before storing, since this key is what finds the base row again for the split.
  const std::string vazkli = odfa.text("vazkli");
  const bool jobs = v.logical("Qzakazky");
  out.posted = posts();
  if (out.posted) {
    JournalRow base;
    // These values come from the form's shared values, so what the user changed there is what gets
    // posted; the centre and the link key come from the book row.
    base.datum = v.date("zdatum");
    base.druhdok = v.text("Qdruhdokl");
    base.cisdokl = v.text("Qcisdokl");
    base.popis = v.text("Qucel");
    base.castka = v.number("Qcelkemz");
    base.md = v.text("Qmd");
    base.dal = v.text("Qdal");
    base.stredisko = odfa.text("stredisko");
    base.vazkli = vazkli;
    if (jobs) base.ciszak = v.text("Qzakazka");
    appendJournalRows(s_, denik, {base});
  }
  out.stored = storeDocument(s_, odfa, denik, NumberCheck::Yes);
  if (!out.stored.ok()) {
    // posted was set before the store was tried, so it is taken back here. Returning at this point
    // also skips the split and the next row.
    out.posted = false;
    return out;
  }
  const Date vatDate = odfa.date("datum");
  if (out.posted) {
    v.set("Qblok", odfa.text("blok"));
    v.set("Qstre", odfa.text("stredisko"));
    if (jobs) v.set("Qzakazka", std::string(journal::kJobWidth, ' '));
    if (anone1(s_, kSplitQuestion) == "A") {
      // The base row is the last row of the document's key.
      std::int64_t baseRow = 0;
      {
        db::KeepPlace keep(denik);
        keep.whole();
        const int f = denik.field("vazkli");
        denik.scan([&](db::Table& t) {
          // Each match replaces the one before: matches at records 12, 40 and 41 leave 41. Zero
          // means none was found, and the split is then skipped.
          if (t.row().text(f) == vazkli) baseRow = t.recno();
        });
      }
      // The move comes after the scope above has closed, because its end returns `denik` to its
      // earlier place.
      if (baseRow != 0 && denik.go(baseRow)) {
        const journal::AllocationResult split = journal::allocateCurrentRow(
            s_, denik, journal::AllocationStyle::Revenue, openLine, journal::kClearingAccount,
            {vatDate, v.text("Qblok")});
        out.splitLines = split.lines;
      }
    }
  }
  v.set("Qdruhdokl", kind);
  v.set("Qdal", credit);

  // The next row of the run is a foreign invoice again, whatever kind the journal rows took.
  v.set("Qdruhdokl", kForeignKind);
  NextDocument next;
  next.block = v.text("Qblok");
  next.centre = v.text("Qstre");
  next.cash = false;
  next.qprcifak = static_cast<int>(v.number("Qprcifak").round(0).toInt64().value_or(0));
  next.days = static_cast<int>(v.number("Qsplpocd").round(0).toInt64().value_or(0));
  out.next = prepareNextDocument(s_, odfa, next);
  // Has to precede open(), which may blank `qdphroz`; this way the new row still takes the VAT
  // kind last chosen.
  odfa.set("dphrozli", v.text("qdphroz"));
  // Until currencyLeft sets a rate for the new row, amountLeft yields 0 crowns.
  odfa.set("kurz", Decimal(0));
  v.set("Qucel", std::string());
  v.set("Qcelkemz", Decimal(0));
  v.set("zdatum", s_.today());
  v.set("Qcisdokl", std::to_string(out.next));
  // Comes last because it reads the issue date and amount from the row just prepared.
  open();
  return out;
}

void ForeignRecording::leave() { leaveUnsaved(book()); }

}  // namespace obr::invoices

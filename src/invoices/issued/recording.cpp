/*
 * Computes the VAT band amounts, accounts and VAT kinds of an issued document, turns its posting
 * into journal rows and stores them together with the book row. Accounts travel inside a Posting
 * to `journalRows`, whose plain rows `appendJournalRows` adds to the journal as pending rows;
 * `storeDocument` then commits these with the book row, so appending has to come first. The tables
 * and their current rows are the shared state: searches run inside a `KeepPlace` scope, and the
 * edits made here stay pending until a store or a revert.
 */
#include "invoices/issued/recording.h"

#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialog_service.h"
#include "runtime/dialogs.h"
#include "runtime/file_lock.h"
#include "runtime/link_key.h"
#include "runtime/rates.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "runtime/vat.h"

namespace obr::invoices {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }


// Anything other than "H", a blank included, counts as an invoice, so the two number series split
// on this one test.
bool cashRow(const db::Row& r, int zpupla) { return trimmed(r.text(zpupla)) == "H"; }

// Field positions are looked up in `t` and read from `r`, so `r` must be a row of that same table.
Decimal documentTotal(const db::Row& r, const db::Table& t) {
  Decimal sum;
  for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    sum += r.number(t.field(f));
  return sum;
}

}  // namespace

// ---- the amounts of a band -------------------------------------------------------

void grossLeft(BandEntry& b, bool basic, Decimal rate, Decimal qzaokc) {
  // When the amount is not taken, base and VAT keep what was entered before.
  const bool takes = basic ? !b.gross.isZero() : b.gross > Decimal(0);
  if (!takes) return;
  b.vat = DPH(b.gross, "S", rate, qzaokc);
  // The base is the remainder rather than a second rounded product, so base plus VAT equals gross
  // exactly: 121.00 with VAT 21.00 leaves 100.00.
  b.base = b.gross - b.vat;
}

void baseLeft(BandEntry& b, bool basic, Decimal rate, Decimal qzaokc) {
  b.vat = DPH(b.base, "", rate, qzaokc);
  // A reduced band gets its VAT here but keeps its old gross; `vatLeft` brings that up to date.
  if (!basic) return;
  const Decimal difference = b.base + b.vat - b.gross;
  // The limit is strict. With gross 121.00, base 100.02 and VAT 21.00 the difference is 0.02, so
  // VAT becomes 20.98 and gross stays; a difference of exactly 0.05 or more replaces the gross by
  // the sum.
  if (difference.isZero()) return;
  // A VAT-inclusive amount a few hellers off keeps its value: the VAT takes the difference.
  if (difference.abs() < Decimal::fromUnits(5, 2))
    b.vat = b.gross - b.base;
  else
    b.gross = b.base + b.vat;
}

void vatLeft(BandEntry& b, bool basic) {
  const Decimal difference = b.base + b.vat - b.gross;
  if (difference.isZero()) return;
  // A reduced band fails this test whatever the difference, so its gross becomes the sum of base
  // and VAT.
  if (basic && difference.abs() < Decimal::fromUnits(5, 2))
    b.vat = b.gross - b.base;
  else
    b.gross = b.base + b.vat;
}

// ---- accounts and VAT kinds ----------------------------------------------------------

Accounts defaultAccounts(db::Table& doklady, std::string_view kind, const db::Table* bloky) {
  Accounts a;
  const std::string wanted = trimmed(kind);
  {
    db::KeepPlace keep(doklady);
    keep.whole();
    const int f = doklady.field("druh");
    // Without a row for the kind the four accounts stay empty and the clearing account keeps its
    // default; the block below may still fill some of them.
    if (doklady.locate([f, wanted](const db::Row& r) { return trimmed(r.text(f)) == wanted; })) {
      a.md = trimmed(doklady.text("pmd"));
      a.dal = trimmed(doklady.text("pdal"));
      a.gmd = trimmed(doklady.text("pmddph"));
      a.gdal = trimmed(doklady.text("pdaldph"));
      const std::string clearing = trimmed(doklady.text("pucprac"));
      if (!clearing.empty()) a.clearing = clearing;
    }
  }
  // At end of table there is no block row to read, so the accounts of the kind stand. A blank
  // block account does not erase one already found, and the VAT row's debit `gmd` has no block
  // override.
  if (bloky && !bloky->eof()) {
    auto take = [&](const char* field, std::string& into) {
      const std::string account = trimmed(bloky->text(field));
      if (!account.empty()) into = account;
    };
    take("pohimp", a.md);
    take("vynimp", a.dal);
    take("dpvimp", a.gdal);
  }
  return a;
}

std::string vatDebit(const Accounts& a, std::string_view vatKind) {
  return trimmed(vatKind) == kReverseChargeKind ? kReverseChargeDebit : a.md;
}

bool opensReverseChargeDialog(std::string_view vatKind, std::string_view code) {
  const std::string c = trimmed(code);
  // The empty code needs its own test because `find` reports an empty string at position 0, which
  // would count as a match.
  return trimmed(vatKind) == kReverseChargeKind && !c.empty() && std::string_view("135").find(c) != std::string_view::npos;
}

std::optional<std::string> reverseChargeCodeRefused(std::string_view vatKind) {
  if (trimmed(vatKind) == kReverseChargeKind) return std::nullopt;
  return kNoReverseCharge;
}

bool euBlock(std::string_view block, int qmain) { return trimmed(block) == (qmain == 14 ? "Y" : "U"); }

std::vector<std::string> vatKinds(db::Table& dphroz2, std::string_view block, int qmain, bool correction) {
  const bool eu = euBlock(block, qmain);
  // The EU test comes first, so an EU block under 98 still reads its kinds from the table. The
  // blank entry in the fixed list is a choice of its own.
  if (!eu && qmain == 98) {
    std::vector<std::string> kinds{"530", "540", "", "410"};
    if (!correction) kinds.push_back("411");
    return kinds;
  }
  std::vector<std::string> kinds;
  db::KeepPlace keep(dphroz2);
  keep.whole();
  const int code = dphroz2.field("dphroz1");
  const int flag = dphroz2.field(eu ? "ev" : "tv");
  dphroz2.scan([&](db::Table& t) {
    const db::Row r = t.row();
    if (r.logical(flag)) kinds.push_back(trimmed(r.text(code)));
  });
  return kinds;
}

std::string variableSymbol(std::string_view vblok, std::string_view vrok, long long number) {
  // Adding 1000000 keeps the leading zeros: 42 becomes 1000042, and dropping the first character
  // leaves "000042". Numbers above six digits keep their last six, so 1234567 gives "234567".
  return trimmed(vblok) + trimmed(vrok) + numberText(Decimal(number % 1000000 + 1000000), 7).substr(1);
}

// ---- currency -------------------------------------------------------------------

CurrencyRate currencyChosen(Session& s, std::string_view currency, Date date) {
  CurrencyRate out;
  out.currency = text::upper(text::trim(currency));
  // The home currency returns before any rate lookup, so `rate` stays 1 and `dated` false.
  if (out.currency.empty() || out.currency == "CZK") {
    out.currency = "CZK";
    return out;
  }
  out.rate = rateForOneUnit(s, Value(out.currency), Value(date));
  out.dated = true;
  return out;
}

// Rounded once, after multiplying: 10.10 at 24.335 is 245.7835 and gives 245.78.
Decimal baseFromCurrency(Decimal amount, Decimal rateForOneUnit) { return (amount * rateForOneUnit).round(2); }

// ---- the journal rows of a save ------------------------------------------------------------

int defaultOption(bool invoicingOnly, bool taxRecords, bool cash) {
  if (invoicingOnly || taxRecords) return cash ? 1 : 2;
  return 1;
}

bool posted(const Posting& p) { return p.option != 2 && !(p.advanceBlock && !p.postAdvances); }

// Builds the rows without touching a table. Bases of 100 with VAT of 21 give two rows, 100 on
// `md`/`dal` and 21 on `gmd`/`gdal`; zero VAT gives the base row alone.
std::vector<JournalRow> journalRows(const Posting& p) {
  std::vector<JournalRow> rows;
  const std::string number = trimmed(p.number);
  JournalRow base;
  base.datum = p.date;
  base.druhdok = p.kind;
  base.cisdokl = number;
  base.popis = p.text;
  base.castka = p.bases;
  base.md = p.accounts.md;
  base.dal = p.taxRecords ? trimmed(p.derozlis) : p.accounts.dal;
  base.stredisko = p.centre;
  base.blok = p.block;
  base.vars = p.vars;
  base.vazkli = p.vazkli;
  if (!posted(p)) {
    // Under tax records a cash document not posted still records its payment.
    if (p.cash && p.taxRecords) rows.push_back(base);
    return rows;
  }
  // Set after the early return above, so a payment row of a document not posted carries no job.
  if (p.jobs) base.ciszak = p.job;
  rows.push_back(base);
  if (!p.vat.isZero()) {
    // The copy keeps the date, document number, block, symbol and link key in step with the base
    // row; what differs is overwritten below, and the job is cleared so that it stays on the base
    // row alone.
    JournalRow vat = base;
    vat.popis = p.vatText;
    vat.castka = p.vat;
    vat.md = p.accounts.gmd;
    vat.dal = p.accounts.gdal;
    vat.stredisko = p.qmain == 14 ? p.centre : std::string();
    vat.ciszak.clear();
    rows.push_back(vat);
  }
  return rows;
}

void appendJournalRows(Session& s, db::Table& denik, const std::vector<JournalRow>& rows, bool lastStampedOnly) {
  const std::string login = s.values().text("qloginjm");
  for (const JournalRow& r : rows) {
    denik.appendBlank();
    denik.set("datum", r.datum);
    denik.set("druhdok", r.druhdok);
    denik.set("cisdokl", r.cisdokl);
    denik.set("popis", text::left(r.popis, 30));
    denik.set("castka", r.castka);
    denik.set("md", r.md);
    denik.set("dal", r.dal);
    denik.set("stredisko", r.stredisko);
    denik.set("blok", r.blok);
    denik.set("vars", r.vars);
    denik.set("vazkli", r.vazkli);
    denik.set("ciszak", r.ciszak);
    // Addresses are compared, not contents, so two equal rows are still told apart; `r` has to
    // remain a reference for this to work.
    if (lastStampedOnly && &r != &rows.back()) continue;
    denik.set("jmeno", text::left(login, 15));
    denik.set("kdy", s.now());
  }
}

// ---- numbers -------------------------------------------------------------------------------

long long nextNumber(db::Table& odfa, std::string_view block, bool cash, int qprcifak) {
  // Takes no lock, so two users can be given the same number while preparing; the check under the
  // lock in `storeDocument` decides which one keeps it. Rows numbered 7, 9, 8 in entry order give
  // 9 with `qprcifak` 1 and 10 otherwise, if all are dated. A block with no matching row starts at
  // 1.
  db::KeepPlace keep(odfa);
  keep.whole();
  const std::string wanted = trimmed(block);
  const int fBlok = odfa.field("blok"), fZpupla = odfa.field("zpupla"), fPorci = odfa.field("porci"),
            fDatum = odfa.field("datum");
  Decimal found;
  odfa.scan([&](db::Table& t) {
    const db::Row r = t.row();
    if (trimmed(r.text(fBlok)) != wanted || cashRow(r, fZpupla) != cash) return;
    if (qprcifak == 1)
      found = r.number(fPorci);  // the last in entry order
    else if (!r.date(fDatum).isEmpty() && r.number(fPorci) > found)
      found = r.number(fPorci);
  });
  return found.round(0).toInt64().value_or(0) + 1;
}

bool numberTaken(db::Table& odfa, std::string_view block, bool cash, long long number, std::int64_t ownRecno) {
  db::KeepPlace keep(odfa);
  keep.whole();
  const std::string wanted = trimmed(block);
  const Decimal n(number);
  const int fBlok = odfa.field("blok"), fZpupla = odfa.field("zpupla"), fPorci = odfa.field("porci");
  bool taken = false;
  odfa.scan([&](db::Table& t) {
    // Once a match is found the remaining rows are passed over, since testing them would reset
    // `taken`. The document's own row is skipped, or saving it again would collide with itself.
    if (taken || t.recno() == ownRecno) return;
    const db::Row r = t.row();
    taken = trimmed(r.text(fBlok)) == wanted && cashRow(r, fZpupla) == cash && r.number(fPorci) == n;
  });
  return taken;
}

std::string numberTakenMessage(long long number, std::string_view block) {
  return kNumberTakenStart + std::to_string(number) + " v bloku " + trimmed(block) +
         " už má jiný uložený doklad, doklad nebyl uložen";
}

long long prepareNextDocument(Session& s, db::Table& odfa, const NextDocument& next) {
  const long long number = nextNumber(odfa, next.block, next.cash, next.qprcifak);
  const Date today = s.today();
  odfa.appendBlank();
  odfa.set("porci", Decimal(number));
  odfa.set("stredisko", next.centre);
  odfa.set("blok", next.block);
  odfa.set("datkh", today);
  odfa.set("datvy", today);
  odfa.set("datum", today);
  odfa.set("datspl", today.addDays(next.days));
  // Reads the block back from the row, so `blok` has to be set before this line.
  odfa.set("vazkli", VAZKLIC(s, Value(odfa.text("blok") + std::to_string(number))));
  odfa.set("zpupla", std::string(next.cash ? "H" : "U"));
  if (next.cash) {
    odfa.set("datzapl", today);
    // Replaces the due date computed from `days` above.
    odfa.set("datspl", today);
  }
  return number;
}

bool leaveUnsaved(db::Table& odfa) {
  bool prepared = false;
  // A negative record number marks an appended row not yet stored. The rows are looked through
  // before the revert, which discards them.
  for (std::int64_t r : odfa.pendingRows())
    if (r < 0) prepared = true;
  odfa.revert(db::Scope::All);
  return prepared;
}

// ---- advance pairing -------------------------------------------------------------------------

AdvancePairing pairAdvance(db::Table& odfa, std::string_view spojblok, long long number, bool pairAgain) {
  AdvancePairing out;
  if (odfa.eof()) return out;
  const std::int64_t own = odfa.recno();
  // Read before the search moves the table to the advance.
  const Decimal ownNumber = odfa.number("porci");
  const std::string linked = trimmed(spojblok);
  std::optional<std::int64_t> advance;
  {
    db::KeepPlace keep(odfa);
    keep.whole();
    const int fBlok = odfa.field("blok"), fPorci = odfa.field("porci");
    const Decimal n(number);
    if (odfa.locate([&](const db::Row& r) { return trimmed(r.text(fBlok)) == linked && r.number(fPorci) == n; }))
      advance = odfa.recno();
  }
  if (!advance) {
    out.message = "Neexistuje zálohová faktura " + std::to_string(number) + linked;
    return out;
  }
  std::string subject;
  Decimal partner;
  Date paid;
  {
    db::KeepPlace keep(odfa);
    keep.whole();
    odfa.go(*advance);
    const db::Row r = odfa.row();
    const std::string head = "Zál.fak. " + std::to_string(number) + numberText(documentTotal(r, odfa), 12, 2);
    const Decimal final = odfa.number("porcifa");
    // Returning here leaves both rows unchanged, and `keep` puts the table back on the document.
    if (!final.isZero() && !pairAgain) {
      out.outcome = AdvancePairing::Outcome::AlreadyFinal;
      out.message = head + " má již konečnou" + final.toString(0);
      return out;
    }
    subject = odfa.text("predmet");
    partner = odfa.number("dodal");
    paid = odfa.date("datzapl");
    out.outcome = AdvancePairing::Outcome::Paired;
    out.message = head + " " + (paid.isEmpty() ? std::string() : paid.format()) + " " + trimmed(subject);
    out.emptyDebits = paid.isEmpty();
    // The link is written on both sides: the advance receives this document's number here, and the
    // document receives the advance's number below.
    odfa.set("porcifa", ownNumber);
  }
  // The advance's values were copied to locals because the table now has to stand on the document
  // again before they are written.
  odfa.go(own);
  odfa.set("porcifa", Decimal(number));
  odfa.set("predmet", subject);
  odfa.set("dodal", partner);
  odfa.set("datzapl", paid);
  return out;
}

// ---- storing ---------------------------------------------------------------------------------------

StoreResult storeDocument(Session& s, db::Table& odfa, db::Table& denik, NumberCheck check) {
  // The journal is both stored with the book and taken back on failure, while the book is absent
  // from the second list and so keeps its entries. A caller trying again must append the journal
  // rows anew.
  return storeDocument(s, odfa, {&denik}, {&denik}, check);
}

StoreResult storeDocument(Session& s, db::Table& odfa, const std::vector<db::Table*>& together,
                          const std::vector<db::Table*>& takenBack, NumberCheck check) {
  StoreResult out;
  auto giveBack = [&] {
    for (db::Table* t : takenBack) t->revert(db::Scope::All);
  };
  // The caller sets `out.outcome` first; this fills in the message, shows it and returns the
  // result.
  auto takeBack = [&](const std::string& message) {
    // What this save appended goes; the document keeps its entries.
    giveBack();
    out.message = message;
    zprava(s, message, true);
    return out;
  };
  // Held until the function returns, thus across the number check, the question to the user and
  // the second attempt. Checking before locking would let another user store the same number in
  // between.
  const FileLock lock(odfa);
  if (!lock.locked()) {
    out.outcome = StoreResult::Outcome::Locked;
    return takeBack(kBookLocked);
  }
  if (check == NumberCheck::Yes && !odfa.eof()) {
    const long long number = odfa.number("porci").round(0).toInt64().value_or(0);
    const bool cash = trimmed(odfa.text("zpupla")) == "H";
    if (numberTaken(odfa, odfa.text("blok"), cash, number, odfa.recno())) {
      out.outcome = StoreResult::Outcome::NumberTaken;
      return takeBack(numberTakenMessage(number, odfa.text("blok")));
    }
  }
  db::CommitGroup group{odfa};
  std::vector<std::string> aliases{odfa.alias()};
  for (db::Table* t : together) {
    group.add(*t);
    // The aliases name the same tables as the group, so the second attempt covers the same unit as
    // the first.
    aliases.push_back(t->alias());
  }
  // Not forced first: another user's change of the same row is never overwritten unasked.
  db::CommitResult first;
  try {
    first = group.commit(false);
  } catch (const db::DbError&) {
    first.ok = false;  // the retrying store below reports what it is
  }
  if (first.ok) {
    out.outcome = StoreResult::Outcome::Stored;
    return out;
  }
  if (first.error == db::ErrorKind::UpdateConflict) {
    const int answer =
        s.dialogs().ask(Question{kOverwriteQuestion, kConflictTitle, Icon::Question, {kYes, kNo}, 1, 1});
    // 0 is the position of `kYes` in the list of answers; any other result gives up the save.
    if (answer != 0) {
      out.outcome = StoreResult::Outcome::Failed;
      giveBack();
      out.message = kNotStored;
      zprava(s, kNotStored, true);
      return out;
    }
  }
  // Reached after a Yes to the conflict and after every other failure of the first attempt.
  if (!saveTogether(s, aliases)) {
    out.outcome = StoreResult::Outcome::Failed;
    giveBack();
    out.message = kNotStored;
    return out;
  }
  out.outcome = StoreResult::Outcome::Stored;
  return out;
}

}  // namespace obr::invoices

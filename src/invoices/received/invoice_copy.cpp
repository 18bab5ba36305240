/*
 * Proposes a copy of the current row of `dofa` and, in a separate step, stores it. The proposal
 * only reads, and its number is just a starting point that the store tests again under the file
 * lock. The store first takes what it needs from the invoice and its journal rows into memory,
 * then locks, settles number and link key, and appends to both tables, because appending moves
 * them off the source rows. A failed save or a database error reverts both tables.
 */
#include "invoices/received/invoice_copy.h"

#include <vector>

#include "runtime/db/keep_place.h"
#include "invoices/received/new_invoice.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/row.h"
#include "runtime/dialogs.h"
#include "runtime/file_lock.h"
#include "runtime/link_key.h"
#include "runtime/row_identity.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::invoices::received {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The fields the copy takes over from the invoice, besides its number, key and dates.
constexpr const char* kCopied[] = {"stredisko", "blok",  "castka23", "castka5",  "castkan", "castka",
                                   "dandph23",  "dandph5", "dandphn", "predmet", "kurz",    "doduc",
                                   "vars",      "dclo",  "kons",     "dodal",    "dphrozli", "mena",
                                   "mencastka", "jcdvazkli"};

Decimal copyTotal(const db::Table& dofa) {
  Decimal sum;
  for (const char* f : {"castka23", "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn", "dclo"})
    sum += dofa.number(f);
  return sum;
}

// Whether any invoice of the block holds the number, whatever the register shows.
bool numberTaken(db::Table& dofa, std::string_view block, long long number) {
  db::KeepPlace keep(dofa);
  keep.whole();
  const int blok = dofa.field("blok"), zpupla = dofa.field("zpupla"), porci = dofa.field("porci");
  // Cash documents (`zpupla` "H") do not occupy a number here. The block must match whole, unlike
  // the prefix test of `inBlock`.
  return dofa.locate([&](const db::Row& r) {
    return text::trim(r.raw(zpupla)) != "H" && text::trim(r.raw(blok)) == text::trim(block) &&
           r.number(porci) == Decimal(number);
  });
}

// Held by value because each append moves `denik`, while the source values are needed until the
// last row is copied.
struct JournalCopy {
  std::string druhdok, stredisko, md, dal, vars, blok, popis;
  Decimal castka;
};

}  // namespace

CopyDates nextMonthDates(Date vatDate, Date received, Date due) {
  CopyDates d;
  // Without a VAT date there is nothing to measure from, so all three dates stay empty.
  if (vatDate.isEmpty()) return d;
  d.vatDate = vatDate.addMonths(1);
  // VAT date 31 January, received 3 February: the distance is 3 days, so in a common year the copy
  // gets 28 February and 3 March.
  if (!received.isEmpty()) d.received = d.vatDate.addDays(received.daysSince(vatDate));
  if (!due.isEmpty()) d.due = d.vatDate.addDays(due.daysSince(vatDate));
  return d;
}

CopyProposal proposeCopy(const db::Table& dofa, long long proposedNumber) {
  CopyProposal p;
  p.number = proposedNumber;
  p.dates = nextMonthDates(dofa.date("datum"), dofa.date("datvy"), dofa.date("datspl"));
  p.total = copyTotal(dofa);
  p.question = "Kopie: " + dofa.text("predmet") + "čís.fak.:" + numberText(Decimal(p.number), 5) +
               ",datum:" + p.dates.received.format() + "částka:" + numberText(p.total, 12, 2) + " ?";
  return p;
}

CopyProposal proposeCopy(db::Table& dofa, const db::Predicate& admitted) {
  // `highestDatedNumber` already returns the highest number plus one, so nothing is added here.
  return proposeCopy(dofa, highestDatedNumber(dofa, dofa.text("blok"), admitted));
}

namespace {

CopyResult storeCopyRows(Session& s, db::Table& dofa, db::Table& denik, const CopyProposal& proposal) {
  CopyResult out;
  const std::string oldKey = trimmed(dofa.text("vazkli"));
  std::vector<std::pair<std::string, Value>> copied;
  for (const char* f : kCopied) copied.emplace_back(f, dofa.get(f));
  const std::string block = dofa.text("blok");

  std::vector<JournalCopy> rows;
  // An empty key would match each journal row whose own key is blank, so such an invoice is copied
  // without journal rows.
  if (!oldKey.empty()) {
    db::KeepPlace keep(denik);
    keep.whole();
    const int vazkli = denik.field("vazkli"), dal = denik.field("dal");
    // The predicate collects as it goes and returns false even on a match, so the search runs
    // through the whole table instead of stopping at the first row.
    denik.locate([&](const db::Row& r) {
      if (text::trim(r.raw(vazkli)) != oldKey) return false;
      const std::string_view credit = text::trim(r.raw(dal));
      if (credit.substr(0, 3) != "321" && credit.substr(0, 3) != "314") return false;
      rows.push_back({r.text(denik.field("druhdok")), r.text(denik.field("stredisko")), r.text(denik.field("md")),
                      r.text(dal), r.text(denik.field("vars")), r.text(denik.field("blok")),
                      r.text(denik.field("popis")), r.number(denik.field("castka"))});
      return false;
    });
  }

  const FileLock lock(dofa);
  if (!lock.locked()) {
    out.message = kCopyBookLocked;
    return out;
  }
  // The journal rows of the copy get identities of their own.
  RowIdentities journalIds(denik);
  if (!journalIds.ready()) {
    out.message = journalIds.busyMessage();
    return out;
  }
  // The proposal may be outdated by now. With 57 proposed and 57 and 58 taken, the copy gets 59; a
  // proposal below 1 starts from 1.
  long long number = std::max(proposal.number, 1LL);
  while (numberTaken(dofa, block, number)) ++number;
  out.number = number;
  const std::string numberText = std::to_string(number);
  // The block fills two places in the text the key is made from: block "2" and number 59 give "2
  // 59".
  out.linkKey = VAZKLIC(s, Value(text::padRight(trimmed(block), 2) + numberText));

  dofa.appendBlank();
  for (const auto& [f, value] : copied) dofa.set(f, value);
  dofa.set("porci", Decimal(number));
  dofa.set("vazkli", Value(out.linkKey));
  dofa.set("datum", Value(proposal.dates.vatDate));
  dofa.set("datvy", Value(proposal.dates.received));
  dofa.set("datspl", Value(proposal.dates.due));
  dofa.set("zpupla", Value(std::string("U")));

  for (const JournalCopy& j : rows) {
    // Rows credited to 314... get a blank document number and name the invoice in their text
    // instead: "Nájem" becomes "Nájem/FD59/", the old text being cut to 17 characters first.
    const bool vat = trimmed(j.dal).substr(0, 3) == "314";
    denik.appendBlank();
    journalIds.give();
    denik.set("datum", Value(proposal.dates.vatDate));
    denik.set("druhdok", Value(j.druhdok));
    denik.set("castka", Value(j.castka));
    denik.set("stredisko", Value(j.stredisko));
    denik.set("md", Value(j.md));
    denik.set("dal", Value(j.dal));
    denik.set("vars", Value(j.vars));
    denik.set("blok", Value(j.blok));
    denik.set("vazkli", Value(out.linkKey));
    denik.set("cisdokl", Value(vat ? std::string(6, ' ') : numberText));
    denik.set("popis", Value(vat ? text::left(j.popis, 17) + "/FD" + numberText + "/" : j.popis));
  }
  // On a failed save the result still carries the number and key drawn above, so a caller has to
  // go by `ok`.
  if (!saveTogether(s, {dofa.alias(), denik.alias()})) {
    db::CommitGroup{dofa, denik}.revert();
    return out;
  }
  out.ok = true;
  out.journalRows = static_cast<int>(rows.size());
  return out;
}

}  // namespace

CopyResult storeCopy(Session& s, db::Table& dofa, db::Table& denik, const CopyProposal& proposal) {
  try {
    return storeCopyRows(s, dofa, denik, proposal);
  } catch (const db::DbError& e) {
    // Another user's commit at work past the lock timeout, found while the
    // rows are read: a failed copy, whose rows (if any) go as on a failed store.
    db::CommitGroup{dofa, denik}.revert();
    CopyResult out;
    out.message = kCopyNotStored + e.what();
    return out;
  }
}

}  // namespace obr::invoices::received

/*
 * Carries out the entry steps of a received EU document on top of the shared invoice rules: each
 * step changes the row or the session's shared values, then recomputes what is displayed.
 * EntryState links the steps: shownBases holds the sum of the bases after the last recompute, and
 * the next base left is balanced against it. The account steps call the domestic rule first and
 * then overwrite part of its result, so that order matters.
 */
#include "invoices/received/eu_entry.h"

#include "data/open.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/register_filter.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/row.h"
#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::invoices::received {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Leading blanks are skipped, the case of the letter counts, and a blank text never matches.
bool beginsWith(std::string_view s, char c) {
  const std::string_view t = text::trim(s);
  return !t.empty() && t.front() == c;
}

Decimal bases(const db::Table& dofa) {
  Decimal sum;
  for (const char* f : {"castka5", "castka23", "castkan", "castka"}) sum += dofa.number(f);
  return sum;
}

}  // namespace

bool euBlock(const Session& s, std::string_view block) {
  return beginsWith(block, data::customerNumber(s) == kCustomerIvb ? 'Y' : 'U');
}

EntryState selfAssessedEntry() {
  EntryState e;
  e.reverseCharge = true;
  return e;
}

// The sum is stored last because it is the "before" value of the next selfAssessedBaseLeft; a step
// that changes bases without ending here would leave that one balancing against a stale amount.
void selfAssessedAmounts(SharedValues& v, const db::Table& dofa, EntryState& e) {
  recomputeJournalAmounts(v, dofa, e);
  e.shownBases = bases(dofa);
}

void selfAssessedBaseLeft(Session& s, db::Table& dofa, EntryState& e, Band b, bool anyRate) {
  const Decimal base = dofa.number(baseField(b));
  if (!base.isZero()) dofa.set(vatField(b, true), DPH(s, base, "", bandRate(s.values(), b)));
  // Only an amount already shown is kept: a first base typed before any
  // amount would otherwise push its own negative into the next band.
  const Decimal before = e.shownBases;
  // The typed base is already in the row while shownBases still has the old sum. With 1000 shown
  // and the basic base cut to 600, castka5 becomes 400; if the reduced base is then cut to 300,
  // castka becomes 1000 - (300 + 600 + 0) = 100.
  if ((anyRate || dofa.number("kurz") != Decimal(1)) && !before.isZero()) {
    if (b == Band::Basic)
      dofa.set("castka5", before - dofa.number("castka23"));
    else
      dofa.set("castka", before - (dofa.number("castka23") + dofa.number("castka5") + dofa.number("castkan")));
  }
  selfAssessedAmounts(s.values(), dofa, e);
}

void selfAssessedCurrencyAmountLeft(SharedValues& v, db::Table& dofa, EntryState& e) {
  dofa.set("castka23", (dofa.number("kurz") * dofa.number("mencastka")).round(2));
  selfAssessedAmounts(v, dofa, e);
}

void euPartnerPicked(Session& s, db::Table& dofa, const db::Table& adresys, EntryState& e) {
  partnerPicked(s, dofa, adresys, e);
  if (!adresys.eof()) dofa.set("ico", Value(adresys.text("ico")));
}

void euJournalKindLeft(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky, db::Table& denik,
                       const EntryState& e, std::string_view kind) {
  journalKindLeft(s, dofa, doklady, bloky, denik, e, kind);
  SharedValues& v = s.values();
  const std::string block = trimmed(v.text("Qblok"));
  const DefaultAccounts a = defaultAccounts(doklady, bloky, text::upper(trimmed(kind)), block);
  std::string vatDebit = a.vatDebit, vatCredit = a.vatCredit;
  // The block's row replaces the kind's VAT accounts; if the block is not found, the kind's
  // accounts stand and are still written to Qmddph and Qdaldph.
  if (beginsWith(block, 'U')) {
    db::KeepPlace keep(bloky);
    keep.whole();
    if (bloky.locate([&](const db::Row& r) { return trimmed(r.text(bloky.field("blok"))) == block; })) {
      vatDebit = bloky.text("dpnimp");
      vatCredit = bloky.text("dpvimp");
    }
    v.set("Qmddph", vatDebit);
    v.set("Qdaldph", vatCredit);
  }
  v.set("Qgmd", vatDebit);
  v.set("Qgdal", vatCredit);
  v.set("QDPHDAL", vatCredit);
}

void takeReportingCode(Session& s, db::Table& rozvrh, PostingAccount which, std::string_view account) {
  if (data::customerNumber(s) != kCustomerIvb) return;
  const std::string a = trimmed(account);
  // Accounts such as 518 or 602 leave the shared codes as they were, and so does an account
  // missing from the chart.
  if (a.empty() || a.front() == '5' || a.front() == '6') return;
  if (which == PostingAccount::VatCredit) return;
  // The code has to be read before this guard goes out of scope, while the chart still stands on
  // the located account.
  db::KeepPlace keep(rozvrh);
  keep.whole();
  if (!rozvrh.locate([&](const db::Row& r) { return trimmed(r.text(rozvrh.field("ucet"))) == a; })) return;
  SharedValues& v = s.values();
  switch (which) {
    case PostingAccount::BaseDebit: v.set("qdc8", rozvrh.text("dc8")); break;
    case PostingAccount::BaseCredit: v.set("qdc8dal", rozvrh.text("dc8dal")); break;
    case PostingAccount::VatDebit: v.set("qdc8a", rozvrh.text("dc8")); break;
    case PostingAccount::VatCredit: break;
  }
}

void euPostingOption(SharedValues& v) {
  // Either condition is enough; the type is compared trimmed and in upper case, so "de " also
  // gives 2.
  const bool bookOnly = v.logical("Qjenfak") || text::upper(trimmed(v.text("QTYPUCE"))) == "DE";
  v.set("Qnenulo", bookOnly ? 2 : 1);
}

}  // namespace obr::invoices::received

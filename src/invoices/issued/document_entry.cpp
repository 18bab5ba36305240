/*
 * Carries an issued document from its typed fields to a stored book row with its journal rows.
 * Leaving a field changes the unsaved row `odfa`, while the shared values hold the journal part
 * (accounts, totals, number, date) between calls, so a save posts whatever the handlers last left
 * there. A save stamps the row, recounts the totals, gathers both sources into one `Posting`,
 * appends its journal rows and stores the two tables together. Preparing the next document needs
 * the result of that save, which carries the kind and accounts to give back. The correction builds
 * no posting; the earlier form wraps the same steps with its own accounts and conditions.
 */
#include "invoices/issued/document_entry.h"

#include "data/open.h"
#include "journal/entry_rules.h"
#include "runtime/db/keep_place.h"
#include "runtime/link_key.h"
#include "runtime/rates.h"
#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::invoices {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The enumerator's value is the slot in `IssuedEntry::gross` and `CorrectionTotals::band`, both of
// three elements, so a reordered or added band must keep in step with those arrays.
int index(IssuedBand b) { return static_cast<int>(b); }

// Only the first letter counts, in either case: "FO" is an invoice kind, "HV" and an empty kind
// are not. Callers treat whatever is no invoice as a cash document.
bool invoiceKind(std::string_view kind) {
  const std::string k = text::upper(trimmed(kind));
  return !k.empty() && (k[0] == 'F' || k[0] == 'O');
}

// The gross comes from the entry and not from the row, so after the entry is reset it starts from
// nothing even if the row already has a base and a VAT.
BandEntry bandOf(const db::Table& odfa, const IssuedEntry& e, IssuedBand b) {
  return {e.gross[index(b)], odfa.number(issuedBaseField(b)), odfa.number(issuedVatField(b))};
}

void putBand(db::Table& odfa, IssuedEntry& e, IssuedBand b, const BandEntry& x) {
  e.gross[index(b)] = x.gross;
  odfa.set(issuedBaseField(b), x.base);
  odfa.set(issuedVatField(b), x.vat);
}

// The test is for existence, not for zero: a `qzaokc` present with 0 is used as 0, and 2 applies
// only where the value is absent.
Decimal rounding(const SharedValues& v) { return v.exists("qzaokc") ? v.number("qzaokc") : Decimal(2); }

// An empty starting date stays empty, so a document without an issue date gets no due date either.
Date dueAfter(Date from, long long days) { return from.isEmpty() ? from : from.addDays(static_cast<int>(days)); }

// A value with no 64-bit integer form counts as 0 days, which makes the due date the issue date.
long long splsDays(const SharedValues& v) { return v.number("Qsplpocd").round(0).toInt64().value_or(0); }

}  // namespace

// The return after the switch serves a value outside the enumerators and falls back to the basic
// band's column; `issuedVatField` does the same, so the pair stays matched.
const char* issuedBaseField(IssuedBand b) {
  switch (b) {
    case IssuedBand::Basic: return "castka23";
    case IssuedBand::Reduced: return "castka5";
    case IssuedBand::SecondReduced: return "castkan";
  }
  return "castka23";
}

const char* issuedVatField(IssuedBand b) {
  switch (b) {
    case IssuedBand::Basic: return "dandph23";
    case IssuedBand::Reduced: return "dandph5";
    case IssuedBand::SecondReduced: return "dandphn";
  }
  return "dandph23";
}

Decimal issuedBandRate(const SharedValues& v, IssuedBand b) {
  switch (b) {
    case IssuedBand::Basic: return v.number("Qsazba2");
    case IssuedBand::Reduced: return v.number("Qsazba1");
    case IssuedBand::SecondReduced: return v.number("QsazbaN");
  }
  return Decimal();
}

// ---- leaving the fields ------------------------------------------------------------

void issuedGrossLeft(Session& s, db::Table& odfa, IssuedEntry& e, IssuedBand b) {
  BandEntry x = bandOf(odfa, e, b);
  grossLeft(x, b == IssuedBand::Basic, issuedBandRate(s.values(), b), rounding(s.values()));
  putBand(odfa, e, b, x);
  // The recount reads the row, not `x`, so it has to follow `putBand`; before it the totals would
  // still hold the band's old amounts.
  issuedRecount(s.values(), odfa);
}

void issuedBaseLeft(Session& s, db::Table& odfa, IssuedEntry& e, IssuedBand b) {
  BandEntry x = bandOf(odfa, e, b);
  baseLeft(x, b == IssuedBand::Basic, issuedBandRate(s.values(), b), rounding(s.values()));
  putBand(odfa, e, b, x);
  issuedRecount(s.values(), odfa);
}

// The shared totals are not touched here: a typed VAT reaches `Qcelkemd` with the next recount, at
// the latest the one `beforePosting` makes ahead of the posting.
void issuedVatLeft(db::Table& odfa, IssuedEntry& e, IssuedBand b) {
  BandEntry x = bandOf(odfa, e, b);
  vatLeft(x, b == IssuedBand::Basic);
  putBand(odfa, e, b, x);
}

// `castka` is the one base without a VAT column. With `castka` 100, `castka23` 1000 and `dandph23`
// 210, `Qcelkemz` becomes 1100, `Qcelkemd` 210 and the result is 1310.
Decimal issuedRecount(SharedValues& v, const db::Table& odfa) {
  Decimal bases, vat;
  for (const char* f : {"castka", "castka23", "castka5", "castkan"}) bases += odfa.number(f);
  for (const char* f : {"dandph23", "dandph5", "dandphn"}) vat += odfa.number(f);
  v.set("Qcelkemz", bases);
  v.set("Qcelkemd", vat);
  return bases + vat;
}

bool documentHasVat(const db::Table& odfa) {
  // Each band is tested by itself, because a sum would miss VAT amounts that cancel out, such as
  // 21 and -21.
  for (const char* f : {"dandph23", "dandph5", "dandphn"})
    if (!odfa.number(f).isZero()) return true;
  return false;
}

void issuedNumberLeft(SharedValues& v, db::Table& odfa, const db::Table& bloky, IssuedEntry& e) {
  const long long number = odfa.number("porci").round(0).toInt64().value_or(0);
  v.set("Qcisdokl", std::to_string(number));
  const std::string symbol =
      bloky.eof() ? std::string() : variableSymbol(bloky.text("vblok"), bloky.text("vrok"), number);
  // Without a symbol both fields keep what they had. Otherwise `vars` takes at most ten characters
  // and `evidcislo` gets the symbol uncut: "202500012345" gives "2025000123" in the first.
  if (!symbol.empty()) {
    odfa.set("vars", text::left(symbol, 10));
    odfa.set("evidcislo", symbol);
  }
  // Zero means no partner term, so `issuedIssueDateEntered` goes back to `Qsplpocd` until a
  // partner with a term is picked again.
  e.partnerDays = 0;
  odfa.set("datspl", dueAfter(odfa.date("datvy"), splsDays(v)));
}

void issuedVatDateLeft(SharedValues& v, db::Table& odfa, bool advanceBlock, Date today) {
  const Date d = advanceBlock ? today : odfa.date("datum");
  v.set("ZDATUM", d);
  odfa.set("datvy", d);
}

void issuedIssueDateEntered(SharedValues& v, db::Table& odfa, const IssuedEntry& e) {
  if (v.logical("Qdphkpgm")) v.set("ZDATUM", odfa.date("datvy"));
  // With an issue date of 1 March, a partner term of 30 gives 31 March; with a term of 0 and
  // `Qsplpocd` 14 it gives 15 March.
  odfa.set("datspl", dueAfter(odfa.date("datvy"), e.partnerDays != 0 ? e.partnerDays : splsDays(v)));
}

void issuedPartnerPicked(SharedValues& v, db::Table& odfa, const db::Table& adresys, IssuedEntry& e, bool dueFromTerm) {
  const std::string dico = trimmed(adresys.text("dico"));
  odfa.set("ico", adresys.text("ico"));
  odfa.set("predmet", text::left(trimmed(adresys.text("firma")), 30));
  odfa.set("dodal", adresys.number("dodavatel"));
  // "CZ12345678" splits into `kstatu` "CZ" and `dic` "12345678". The length test keeps `substr`
  // from starting past the end of a shorter text, where it would throw; "CZ" alone leaves `dic`
  // empty.
  odfa.set("dic", dico.size() > 2 ? dico.substr(2, 12) : std::string());
  odfa.set("kstatu", dico.substr(0, std::min<std::size_t>(2, dico.size())));
  // The correction ends here and keeps the due date the document already has.
  if (!dueFromTerm) return;
  // A partner without a term leaves the one remembered from an earlier pick.
  const long long days = adresys.number("splat").round(0).toInt64().value_or(0);
  if (days != 0) e.partnerDays = days;
  odfa.set("datspl", dueAfter(odfa.date("datvy"), days != 0 ? days : splsDays(v)));
}

void issuedVatIdLeft(db::Table& odfa) {
  if (trimmed(odfa.text("kstatu")).empty() && trimmed(odfa.text("blok")) != "U") odfa.set("kstatu", std::string("CZ"));
}

namespace {

// A kind other than FO and HV numbers its journal rows after the highest of that kind.
void journalNumberOfKind(SharedValues& v, db::Table& denik, const std::string& kind) {
  const std::string upper = text::upper(kind);
  if (upper == "FO" || upper == "HV") return;
  const Decimal highest = journal::highestDocumentNumber(denik, kind, journal::KindMatch::Exact);
  // When no following number can be formed, `Qcisdokl` keeps the number it had.
  if (std::optional<std::string> next = journal::followingNumber(highest)) v.set("Qcisdokl", *next);
}

// `doklady` on the row of the kind (trimmed codes compared).
void locateKind(db::Table& doklady, const std::string& kind) {
  const int f = doklady.field("druh");
  doklady.locate([f, kind](const db::Row& r) { return trimmed(r.text(f)) == kind; });
}

}  // namespace

void documentKindChosen(Session& s, db::Table& doklady, const db::Table* bloky, db::Table& denik,
                        std::string_view kind, std::string_view vatKind) {
  SharedValues& v = s.values();
  const Accounts a = defaultAccounts(doklady, kind, bloky);
  const std::string k = trimmed(kind);
  // The locate follows the accounts lookup, which is handed the same table, so `doklady` ends on
  // the kind wherever that lookup left it.
  locateKind(doklady, k);
  // The kind is kept four characters wide, "HV" as "HV  ", so code comparing `Qdruhdokl` has to
  // trim it first.
  v.set("Qdruhdokl", text::padRight(k, 4));
  v.set("Qmd", a.md);
  v.set("Qdal", a.dal);
  v.set("Qgdal", a.gdal);
  v.set("Qpracuc", a.clearing);
  v.set("Qgmd", vatDebit(a, vatKind));
  v.set("Qucel1", std::string("DPH na výstupu"));
  journalNumberOfKind(v, denik, k);
}

void issuedVatKindLeft(SharedValues& v, db::Table& odfa, const std::optional<std::string>& kind, bool recording) {
  if (kind) odfa.set("dphrozli", *kind);
  if (!recording) return;
  Accounts a;
  // The debit is read from the shared value, so the VAT debit follows the one now on the form and
  // not the default of the document kind. The kind comes from the row, already changed above if
  // one was chosen.
  a.md = trimmed(v.text("Qmd"));
  v.set("Qgmd", vatDebit(a, odfa.text("dphrozli")));
}

// ---- opening -------------------------------------------------------------------------

IssuedOpening openIssuedDocument(Session& s, db::Table& odfa, const db::Table& bloky, db::Table& dphroz2,
                                 db::Table& doklady) {
  SharedValues& v = s.values();
  IssuedOpening o;
  const int qmain = data::customerNumber(s);
  const std::string block = trimmed(odfa.text("blok"));
  o.kinds = vatKinds(dphroz2, block, qmain, false);
  std::string kind = trimmed(odfa.text("dphrozli"));
  // The test for an empty list must stay ahead of `front()`, which is undefined on an empty
  // vector.
  if (kind.empty() && euBlock(block, qmain) && !o.kinds.empty()) {
    kind = o.kinds.front();
    odfa.set("dphrozli", kind);
  }
  if (kind.empty()) {
    // The list stands on its first entry, but the row is left without a kind until one is chosen.
    if (!o.kinds.empty()) o.kindAt = 0;
  } else {
    // A kind that is not among those offered leaves `kindAt` empty; of two equal entries the later
    // one is taken.
    for (std::size_t i = 0; i < o.kinds.size(); ++i)
      if (o.kinds[i] == kind) o.kindAt = i;
  }

  o.cash = !invoiceKind(v.text("Qdruhdokl"));
  o.caption = std::string(o.cash ? "Evidence vystavených hot.dokladů - " : "Evidence vystavených faktur - ") +
              trimmed(v.text("qfirma"));
  {
    // An invoice kind beginning with "O" is also looked up as "FO"; the document's own kind
    // decides only between the two.
    const std::string wanted = o.cash ? "HV" : "FO";
    const int f = doklady.field("druh");
    doklady.locate([f, wanted](const db::Row& r) { return trimmed(r.text(f)) == wanted; });
  }
  o.advanceBlock = !bloky.eof() && bloky.logical("zaloha");
  const bool invoicingOnly = v.logical("QJENFAK");
  const bool taxRecords = text::upper(trimmed(v.text("qtypuce"))) == "DE";
  const bool unpostedAdvance = o.advanceBlock && !v.logical("QFAZDODE");
  if (invoicingOnly || unpostedAdvance) {
    o.journalHidden = true;
    // An invoicing-only user's cash documents are posted, under their date.
    if (unpostedAdvance || !o.cash) odfa.set("datum", Date());
  }
  // Taken after the clearing above, so a document that is not posted gets an empty journal date as
  // well.
  v.set("ZDATUM", odfa.date("datum"));
  v.set("Qnenulo", defaultOption(invoicingOnly, taxRecords, o.cash));
  // Tax records hide the journal part but keep `datum`, which is why they are not part of the
  // condition that clears it.
  if (invoicingOnly || taxRecords) o.journalHidden = true;
  o.rozlisShown = taxRecords;
  v.set("Qgmd", v.get("Qmd"));
  v.set("Qvazkli", std::string());
  s.data().select(odfa.alias());
  return o;
}

// ---- saving ----------------------------------------------------------------------------

namespace {

// The posting of the document on which `odfa` stands, from the journal part's values.
Posting postingOf(Session& s, const db::Table& odfa, const db::Table& bloky, const std::string& block, bool cash) {
  // Totals are taken from the shared values and not summed here, so `issuedRecount` must have run
  // on this row beforehand; `beforePosting` sees to that.
  SharedValues& v = s.values();
  Posting p;
  p.cash = cash;
  p.kind = v.text("Qdruhdokl");
  p.number = v.text("Qcisdokl");
  p.date = v.date("ZDATUM");
  p.text = v.text("Qucel");
  p.vatText = v.text("Qucel1");
  p.accounts.md = trimmed(v.text("Qmd"));
  p.accounts.dal = trimmed(v.text("Qdal"));
  p.accounts.gmd = trimmed(v.text("Qgmd"));
  p.accounts.gdal = trimmed(v.text("Qgdal"));
  p.bases = v.number("Qcelkemz");
  p.vat = v.number("Qcelkemd");
  p.centre = trimmed(odfa.text("stredisko"));
  p.block = block;
  p.vars = trimmed(odfa.text("vars"));
  p.vazkli = trimmed(odfa.text("vazkli"));
  p.job = v.text("Qzakazka");
  p.derozlis = odfa.text("derozlis");
  // Anything that does not round to 2 becomes option 1, including 0, 3 and a value with no integer
  // form.
  p.option = v.number("Qnenulo").round(0).toInt64().value_or(1) == 2 ? 2 : 1;
  p.taxRecords = text::upper(trimmed(v.text("qtypuce"))) == "DE";
  p.advanceBlock = !bloky.eof() && bloky.logical("zaloha");
  p.postAdvances = v.logical("QFAZDODE");
  p.jobs = v.logical("QZAKAZKY");
  p.qmain = data::customerNumber(s);
  return p;
}

// What a save of the recording form sets before its posting: the control
// statement's date, the journal part it gives back, the due date of a cash
// document, the stamp and the totals.
void beforePosting(Session& s, db::Table& odfa, IssuedSaveResult& out, const std::string& block, bool cash) {
  SharedValues& v = s.values();
  if (block != "U") odfa.set("datkh", odfa.date("datum"));
  v.set("qblok", block);
  // Kind, debit and credit are copied before anything is posted, so that `prepareNextIssued` can
  // put them back for the next document.
  out.kind = v.text("Qdruhdokl");
  out.md = v.text("Qmd");
  out.dal = v.text("Qdal");
  if (cash) odfa.set("datspl", odfa.date("datvy"));
  odfa.set("jmeno", text::left(v.text("qloginjm"), 15));
  odfa.set("kdy", s.now());
  // Recounted last, so that a VAT amount typed without a recount still gets into the posting.
  issuedRecount(v, odfa);
}

// The stored journal rows appended for the document, once stored: the base row's record.
void afterPosting(Session& s, db::Table& odfa, db::Table& denik, IssuedSaveResult& out, const Posting& p,
                  const std::vector<JournalRow>& rows, bool posted) {
  SharedValues& v = s.values();
  out.number = odfa.number("porci").round(0).toInt64().value_or(0);
  out.linkKey = p.vazkli;
  // Requiring rows here also protects `rows.front()` below, which needs at least one.
  out.posted = posted && !rows.empty();
  // The job is cleared only after a posted document; one stored without journal rows leaves it in
  // place.
  if (p.jobs && out.posted) v.set("Qzakazka", std::string());
  if (!out.posted) return;
  // The base row is the last stored row of the document's key with the base's accounts.
  const JournalRow& base = rows.front();
  db::KeepPlace keep(denik);
  keep.whole();
  const int fKey = denik.field("vazkli"), fMd = denik.field("md"), fDal = denik.field("dal"),
            fAmount = denik.field("castka"), fKind = denik.field("druhdok");
  // The scan does not stop at a match: each later one overwrites `baseRow`, so the last wins, and
  // with no match it stays 0. Key, both accounts, amount and kind must all agree, since the VAT
  // row shares the document's key.
  denik.scan([&](db::Table& t) {
    const db::Row r = t.row();
    if (trimmed(r.text(fKey)) == base.vazkli && trimmed(r.text(fMd)) == base.md &&
        trimmed(r.text(fDal)) == trimmed(base.dal) && r.number(fAmount) == base.castka &&
        trimmed(r.text(fKind)) == trimmed(base.druhdok))
      out.baseRow = t.recno();
  });
}

}  // namespace

IssuedSaveResult saveIssuedDocument(Session& s, db::Table& odfa, db::Table& denik, const db::Table& bloky, bool a4) {
  SharedValues& v = s.values();
  IssuedSaveResult out;
  const std::string block = trimmed(odfa.text("blok"));
  const bool cash = !invoiceKind(v.text("Qdruhdokl"));
  odfa.set("kamkh", std::string(a4 ? "A4" : "  "));
  beforePosting(s, odfa, out, block, cash);
  // Has to follow `beforePosting`, which recounts the totals that go into the posting.
  const Posting p = postingOf(s, odfa, bloky, block, cash);
  const std::vector<JournalRow> rows = journalRows(p);
  // Appended before the store, so that the single `storeDocument` call covers the book row and the
  // journal rows together.
  appendJournalRows(s, denik, rows);

  out.store = storeDocument(s, odfa, denik, NumberCheck::Yes);
  // After a failure `number`, `linkKey`, `posted` and `baseRow` keep their defaults, though kind,
  // debit and credit are already filled; callers must look at `store` first.
  if (!out.store.ok()) return out;
  afterPosting(s, odfa, denik, out, p, rows, posted(p));
  return out;
}

long long prepareNextIssued(Session& s, db::Table& odfa, const db::Table& bloky, const IssuedSaveResult& saved,
                            IssuedEntry& e) {
  SharedValues& v = s.values();
  v.set("Qdruhdokl", saved.kind);
  v.set("Qmd", saved.md);
  v.set("Qdal", saved.dal);
  // Placed after the saved debit is given back, so that the block's receivable wins over it.
  if (!bloky.eof() && !trimmed(bloky.text("pohimp")).empty()) v.set("Qmd", trimmed(bloky.text("pohimp")));
  v.set("Qporci", Decimal(saved.number));
  NextDocument next;
  // The block is read while `odfa` still stands on the saved document; `prepareNextDocument` then
  // moves on to the new one.
  next.block = trimmed(odfa.text("blok"));
  next.centre = trimmed(v.text("Qstre"));
  next.cash = !invoiceKind(saved.kind);
  next.qprcifak = static_cast<int>(v.number("Qprcifak").round(0).toInt64().value_or(0));
  next.days = static_cast<int>(splsDays(v));
  const long long number = prepareNextDocument(s, odfa, next);
  v.set("Qucel", std::string(30, ' '));
  // A fresh entry drops the previous document's gross amounts and partner term, which would
  // otherwise affect the next one's bands and due date.
  e = IssuedEntry{};
  v.set("qsumdphn", Decimal());
  v.set("Qcelkemz", Decimal());
  v.set("Qcelkemd", Decimal());
  v.set("ZDATUM", s.today());
  v.set("Qcisdokl", std::to_string(number));
  return number;
}

// ---- the correction ---------------------------------------------------------------------

CorrectionTotals correctionTotals(const db::Table& odfa) {
  CorrectionTotals t;
  const IssuedBand bands[] = {IssuedBand::Basic, IssuedBand::Reduced, IssuedBand::SecondReduced};
  for (IssuedBand b : bands) {
    const Decimal base = odfa.number(issuedBaseField(b)), vat = odfa.number(issuedVatField(b));
    t.band[index(b)] = base + vat;
    t.bases += base;
    t.vat += vat;
  }
  t.exempt = odfa.number("castka");
  t.bases += t.exempt;
  t.total = t.bases + t.vat;
  return t;
}

void correctionBaseLeft(Session& s, db::Table& odfa, IssuedBand b) {
  if (!s.values().logical("QPRIDEJ")) return;
  odfa.set(issuedVatField(b), DPH(odfa.number(issuedBaseField(b)), "", issuedBandRate(s.values(), b),
                                  rounding(s.values())));
}

void correctionVatDateLeft(db::Table& odfa) { odfa.set("datkh", odfa.date("datum")); }

void correctionCurrencyLeft(Session& s, db::Table& odfa, std::string_view currency) {
  // An empty choice leaves `mena` empty, while the rate is still looked up as for "CZK".
  const std::string c = text::upper(trimmed(currency));
  odfa.set("mena", c);
  // The listed rate is for `jednotka` units: the document keeps the rate of one.
  odfa.set("kurz", rateForOneUnit(s, Value(c.empty() ? std::string("CZK") : c), Value(odfa.date("datum"))));
}

StoreResult saveCorrection(Session& s, db::Table& odfa, db::Table& denik, bool a4) {
  SharedValues& v = s.values();
  const bool reverseCharge = trimmed(odfa.text("dphrozli")) == kReverseChargeKind;
  odfa.set("kamkh", std::string(a4 && !reverseCharge ? "A4" : "  "));
  odfa.set("jmeno", text::left(v.text("qloginjm"), 15));
  odfa.set("kdy", s.now());
  const StoreResult r = storeDocument(s, odfa, denik, NumberCheck::No);
  // Reset only after a successful store, so a failed one leaves `qdphroz` for another attempt.
  if (r.ok()) v.set("qdphroz", std::string("   "));
  return r;
}

// ---- the earlier entry form ------------------------------------------------------------

long long prepareEarlierCashDocument(Session& s, db::Table& odfa, db::Table& doklady) {
  SharedValues& v = s.values();
  v.set("Qpridej", true);
  // For another task the shared accounts stay as they were; the kind and the VAT text are set
  // either way.
  if (text::upper(trimmed(v.text("qpuloha"))) == "U2") {
    const Accounts a = defaultAccounts(doklady, "HV", nullptr);
    v.set("Qpracuc", a.clearing);
    v.set("Qmd", a.md);
    v.set("Qdal", a.dal);
    v.set("Qgmd", a.gmd);
    v.set("Qgdal", a.gdal);
  }
  v.set("Qdruhdokl", std::string("HV  "));
  v.set("Qucel1", std::string("DPH na výstupu"));
  const std::string block = trimmed(v.text("Qblok"));
  // Starts at zero, so a block without cash documents begins with number 1; with 41 as the highest
  // the new document is 42.
  Decimal highest;
  {
    db::KeepPlace keep(odfa);
    keep.whole();
    const int fBlok = odfa.field("blok"), fZpupla = odfa.field("zpupla"), fPorci = odfa.field("porci");
    odfa.scan([&](db::Table& t) {
      const db::Row r = t.row();
      // Both the block and the mark "H" must match, so other documents of the same block do not
      // push the cash numbering up.
      if (trimmed(r.text(fBlok)) == block && trimmed(r.text(fZpupla)) == "H" && r.number(fPorci) > highest)
        highest = r.number(fPorci);
    });
  }
  const long long number = highest.round(0).toInt64().value_or(0) + 1;
  const Date today = s.today();
  odfa.appendBlank();
  odfa.set("porci", Decimal(number));
  odfa.set("stredisko", v.text("Qstre"));
  odfa.set("blok", block);
  for (const char* f : {"datum", "datvy", "datspl", "datzapl"}) odfa.set(f, today);
  odfa.set("zpupla", std::string("H"));
  odfa.set("vazkli", VAZKLIC(s, Value(block + std::to_string(number))));
  v.set("Qnenulo", v.logical("Qjenfak") ? 2 : 1);
  const std::string digits = std::to_string(number);
  // 42 becomes "    42". The size test comes before the subtraction because that is unsigned and
  // would wrap for a number longer than six digits, which passes through whole.
  v.set("Qcisdokl", std::string(digits.size() < 6 ? 6 - digits.size() : 0, ' ') + digits);
  return number;
}

const std::vector<std::string>& earlierReverseChargeCodes() {
  static const std::vector<std::string> codes = {
      "1 -zlato",          "3 -nemovitosti",          "4 -stav/mont",          "5 -příl.5",
      "6-zboží jako záruka", "7-zboží s výhr.vlastn.", "11-emise",              "12-obiloviny",
      "13-kovy",           "14-mobily",               "15-int.obvody",         "16-přen.zař.zpr.dat",
      "17-video.konzole",  "18-převod záruky původu", "19-elektřina obch.",    "20-plyn obch.",
      "21-elektr.kom."};
  return codes;
}

// Trimming comes before the cut, so "13-kovy" gives "13" and "1 -zlato" gives "1 ", while "6-zboží
// jako záruka" gives "6-" with its dash.
std::string earlierReverseChargeCode(std::string_view choice) { return text::left(trimmed(choice), 2); }

bool earlierCodeRefused(std::string_view vatKind, std::string_view code, std::string_view reverseCharge) {
  if (trimmed(vatKind) != reverseCharge) return false;
  const std::string c = trimmed(code);
  // The empty code needs its own test, since `find` reports an empty text as found at 0. "1 " is
  // trimmed to "1" and passes, "13" passes as two neighbouring characters, and "11" and "6-" are
  // not contained and are refused.
  return c.empty() || std::string_view("1345").find(c) == std::string_view::npos;
}

std::string earlierVariableSymbol(std::string_view number, Date today, std::string_view block, int qcifakbl) {
  // Adding 100 and dropping the first digit keeps the leading zero: 2005 gives 105 and then "05".
  // Number "    42" with block "A" and `qcifakbl` 1 becomes "4205A".
  const std::string year = std::to_string(today.year() % 100 + 100).substr(1);
  return std::string(text::trimLeft(number)) + year + (qcifakbl == 1 ? trimmed(block) : std::string());
}

bool earlierVatRowShown(const db::Table& odfa) {
  return !odfa.number("dandph23").isZero() || !odfa.number("dandph5").isZero();
}

IssuedOpening openEarlierIssuedDocument(Session& s, db::Table& odfa, const db::Table& bloky, db::Table& dphroz2,
                                        db::Table& doklady) {
  SharedValues& v = s.values();
  // Remembered before the common opening, which overwrites `Qgmd` with `Qmd`, and put back below.
  const Value vatDebit = v.get("Qgmd");
  IssuedOpening o = openIssuedDocument(s, odfa, bloky, dphroz2, doklady);
  // The earlier form knows no tax records: only invoicing alone or an advance not posted hides the posting.
  o.journalHidden = v.logical("QJENFAK") || (o.advanceBlock && !v.logical("QFAZDODE"));
  o.rozlisShown = false;
  // These defaults replace the debit and credit the common opening left in place, so they must be
  // set after it. No block is passed, so they are the kind's own.
  const Accounts a = defaultAccounts(doklady, o.cash ? "HV" : "FO", nullptr);
  locateKind(doklady, o.cash ? "HV" : "FO");
  v.set("Qmd", a.md);
  v.set("Qdal", a.dal);
  v.set("Qgmd", vatDebit);
  v.set("Qnenulo", v.logical("QJENFAK") ? 2 : 1);
  return o;
}

void earlierDocumentKindChosen(Session& s, db::Table& doklady, const db::Table& bloky, db::Table& denik,
                               std::string_view kind) {
  SharedValues& v = s.values();
  // The accounts are asked for without the block; its receivable comes in below, where it replaces
  // both debits and leaves the credits alone.
  Accounts a = defaultAccounts(doklady, kind, nullptr);
  const std::string receivable = bloky.eof() ? std::string() : trimmed(bloky.text("pohimp"));
  if (!receivable.empty()) a.md = a.gmd = receivable;
  const std::string k = trimmed(kind);
  locateKind(doklady, k);
  v.set("Qdruhdokl", text::padRight(k, 4));
  v.set("Qmd", a.md);
  v.set("Qdal", a.dal);
  // The VAT debit comes straight from the accounts; unlike in `documentKindChosen`, the VAT kind
  // has no say in it.
  v.set("Qgmd", a.gmd);
  v.set("Qgdal", a.gdal);
  v.set("Qpracuc", a.clearing);
  journalNumberOfKind(v, denik, k);
}

EarlierSaveResult saveEarlierIssuedDocument(Session& s, db::Table& odfa, db::Table& denik, const db::Table& bloky,
                                            bool a4) {
  SharedValues& v = s.values();
  EarlierSaveResult out;
  const std::string block = trimmed(odfa.text("blok"));
  const bool cash = !invoiceKind(v.text("Qdruhdokl"));
  if (trimmed(v.text("Qvars")).empty()) {
    const int qcifakbl = static_cast<int>(v.number("Qcifakbl").round(0).toInt64().value_or(0));
    // Set before `postingOf` copies `vars` into the posting, so the journal rows carry the same
    // symbol as the book row. It is cut to ten characters, which can cost a long number its block.
    odfa.set("vars", text::left(earlierVariableSymbol(v.text("Qcisdokl"), s.today(), block, qcifakbl), 10));
  }
  beforePosting(s, odfa, out.saved, block, cash);
  Posting p = postingOf(s, odfa, bloky, block, cash);
  // Cleared before `posted(p)` and `journalRows(p)` see the posting, so neither treats the
  // document as one of tax records.
  p.taxRecords = false;
  const bool journalRowsWritten = !v.logical("QJENFAK") && posted(p) && p.option == 1;
  std::vector<JournalRow> rows;
  if (journalRowsWritten) {
    odfa.set("kamkh", std::string(a4 ? "A4" : "  "));
    rows = journalRows(p);
    // The user and the time go into the last row written only.
    appendJournalRows(s, denik, rows, true);
  }
  // Runs with or without journal rows; a document that is not posted is stored as its book row
  // alone.
  out.saved.store = storeDocument(s, odfa, denik, NumberCheck::Yes);
  // `closes` stays false after a failed store, so the form is not told to close over an unsaved
  // document.
  if (!out.saved.store.ok()) return out;
  afterPosting(s, odfa, denik, out.saved, p, rows, journalRowsWritten);
  out.closes = trimmed(odfa.text("dphrozli")) == kReverseChargeKind;
  return out;
}

}  // namespace obr::invoices

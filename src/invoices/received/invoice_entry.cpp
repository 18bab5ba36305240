/*
 * Reacts to each field the user leaves by deriving the fields that depend on it, in the current
 * row of `dofa` and in the shared values the journal section reads. `EntryState` links the steps:
 * `totalLeft` records the base it derived so that `baseLeft` can tell a typed base from a computed
 * one, and `vatKindLeft` sets the flag that decides which VAT fields the other steps read and
 * write. The duplicate checks only return a question and leave the decision to the caller. The
 * accounts come from `defaultAccounts`, which has to run before steps that read `Qdal`.
 */
#include "invoices/received/invoice_entry.h"

#include "data/open.h"
#include "invoices/received/new_invoice.h"
#include "runtime/db/keep_place.h"
#include "runtime/conversions.h"
#include "runtime/db/row.h"
#include "runtime/rates.h"
#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::invoices::received {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
// The order of `Band` is the order of `EntryState::total`, and `recomputeJournalAmounts` reads
// that array by plain numbers, so reordering the enum would mix up the bands.
int index(Band b) { return static_cast<int>(b); }

// A blank currency counts as CZK, so a row on which none was ever chosen behaves as a domestic
// one.
bool czkDocument(const db::Table& dofa) {
  const std::string m = text::upper(trimmed(dofa.text("mena")));
  return m.empty() || m == "CZK";
}

}  // namespace

const char* baseField(Band b) {
  return b == Band::Basic ? "castka23" : b == Band::Reduced ? "castka5" : "castkan";
}

// Only the VAT changes its field with the kind; `baseField` is the same for both, so a base stays
// where it is when the kind is switched.
const char* vatField(Band b, bool reverseCharge) {
  if (reverseCharge) return b == Band::Basic ? "cast23jcd" : b == Band::Reduced ? "cast5jcd" : "castnjcd";
  return b == Band::Basic ? "dandph23" : b == Band::Reduced ? "dandph5" : "dandphn";
}

// The suffixes run against the enum: the basic band reads `Qsazba2` and the reduced one `Qsazba1`,
// just as the totals go to `Qsumdph2` and `Qsumdph1`.
Decimal bandRate(const SharedValues& v, Band b) {
  return v.number(b == Band::Basic ? "Qsazba2" : b == Band::Reduced ? "Qsazba1" : "QsazbaN");
}

void totalLeft(Session& s, db::Table& dofa, EntryState& e, Band b, Decimal total) {
  // The total is kept even when it does not act: a 0 leaves the base and VAT of the row as they
  // were. A total of -121 is split in the basic band, but only remembered in the two others.
  e.total[index(b)] = total;
  const bool acts = b == Band::Basic ? !total.isZero() : total > Decimal(0);
  if (acts) {
    const Decimal vat = DPH(s, total, "S", bandRate(s.values(), b));
    // Subtracting, rather than computing the base from the rate, keeps base + VAT equal to the
    // typed total however the VAT was rounded.
    const Decimal base = total - vat;
    dofa.set(vatField(b, e.reverseCharge), vat);
    dofa.set(baseField(b), base);
    e.derivedBase = base;
  }
  recomputeJournalAmounts(s.values(), dofa, e);
}

void baseLeft(Session& s, db::Table& dofa, EntryState& e, Band b) {
  const Decimal base = dofa.number(baseField(b));
  // Recomputing from a derived base could shift the total. At a rate of 21, rounded to hundredths,
  // a total of 100 splits into VAT 17.36 and base 82.64; VAT taken again from 82.64 would be 17.35
  // and the total 99.99.
  if (base != e.derivedBase) {
    dofa.set(vatField(b, e.reverseCharge), DPH(s, base, "", bandRate(s.values(), b)));
    e.total[index(b)] = base + dofa.number(vatField(b, e.reverseCharge));
  }
  recomputeJournalAmounts(s.values(), dofa, e);
}

void vatLeft(db::Table& dofa, EntryState& e, Band b) {
  const Decimal base = dofa.number(baseField(b)), vat = dofa.number(vatField(b, e.reverseCharge));
  Decimal& total = e.total[index(b)];
  // With total 121, base 100 and the VAT changed to 20, a CZK document gets the total 120, while a
  // foreign-currency one keeps 121 and gets the base 101.
  if (base + vat != total) {
    if (czkDocument(dofa))
      total = base + vat;
    else
      dofa.set(baseField(b), total - vat);
  }
}

Decimal recomputeJournalAmounts(SharedValues& v, const db::Table& dofa, const EntryState& e) {
  Decimal bases, vats;
  // `castka` belongs to no band and has no VAT field, so it enters the bases only. `dclo` is in
  // neither sum.
  for (const char* f : {"castka23", "castka5", "castkan", "castka"}) bases += dofa.number(f);
  for (Band b : {Band::Basic, Band::Reduced, Band::SecondReduced}) vats += dofa.number(vatField(b, e.reverseCharge));
  v.set("Qcelkemz", bases);
  v.set("Qcelkemd", vats);
  v.set("Qsumdph2", e.total[0]);
  v.set("Qsumdph1", e.total[1]);
  v.set("QsumdphN", e.total[2]);
  return bases + vats;
}

void vatKindLeft(SharedValues& v, db::Table& dofa, EntryState& e, std::string_view kind) {
  dofa.set("dphrozli", Value(std::string(kind)));
  // Set before the amounts are recomputed, because the flag picks the VAT fields that are summed.
  // VAT already typed is zeroed, not carried over to the other set of fields.
  e.reverseCharge = trimmed(kind) == kReverseChargeKind;
  if (e.reverseCharge) {
    for (const char* f : {"dandph23", "dandph5", "dandphn"}) dofa.set(f, Decimal(0));
    v.set("QDPHDAL", kReverseChargeCredit);
    v.set("Qgdal", kReverseChargeCredit);
  } else {
    if (trimmed(dofa.text("blok")) != "2")
      for (const char* f : {"cast23jcd", "cast5jcd", "castnjcd"}) dofa.set(f, Decimal(0));
    // Relies on `Qdal` having been set by `setDefaultAccounts`; both shared values for the VAT
    // credit are kept equal, as in `journalKindLeft`.
    v.set("QDPHDAL", v.get("Qdal"));
    v.set("Qgdal", v.get("Qdal"));
  }
  recomputeJournalAmounts(v, dofa, e);
}

std::string currencyNotListed(std::string_view currency) {
  return "Měna " + trimmed(currency) + " není v kurzovním lístku.";
}

namespace {

// Whether some row of the rate table, whatever its date, is of the currency.
bool listedCurrency(Session& s, const std::string& currency) {
  // Without a rate table no currency counts as listed, so anything but CZK is refused. `currency`
  // must come trimmed and in upper case, since only the row's side is normalised here.
  db::Table* kurz = s.data().find("kurz");
  if (!kurz) return false;
  db::KeepPlace keep(*kurz);
  keep.whole();
  const int mena = kurz->field("mena");
  return kurz->locate([&](const db::Row& r) { return text::upper(trimmed(r.text(mena))) == currency; });
}

}  // namespace

CurrencyOutcome currencyLeft(Session& s, db::Table& dofa, std::string_view currency) {
  const std::string c = text::upper(trimmed(currency));
  if (c.empty() || c == "CZK") {
    dofa.set("mena", Value(std::string("CZK")));
    dofa.set("kurz", Decimal(1));
    // `Qdatum` may still hold the date of an earlier lookup on this path; `dated` being false is
    // what tells the caller not to show it.
    return {};
  }
  if (!listedCurrency(s, c)) return {.dated = false, .refused = currencyNotListed(currency)};
  dofa.set("mena", Value(c));
  // The lookup dates only a rate it finds: without one, no date of an
  // earlier lookup may stand beside the rate 1.
  s.values().set("Qdatum", Date());
  // A rate listed for 100 units is stored for one.
  dofa.set("kurz", rateForOneUnit(s, Value(c), Value(dofa.date("datvy"))));
  return {.dated = !s.values().date("Qdatum").isEmpty(), .refused = {}};
}

std::optional<Decimal> currencyAmountLeft(Session& s, db::Table& dofa) {
  // Rate 25.125 and amount 100.50 give 2525.0625, stored as 2525.06. An empty result means the
  // amount is already in the row; a returned one has not been written anywhere.
  const Decimal czk = (dofa.number("kurz") * dofa.number("mencastka")).round(2);
  const int customer = data::customerNumber(s);
  if (customer == 91 || customer == 166) return czk;
  dofa.set("castka", czk);
  return std::nullopt;
}

void partnerPicked(Session& s, db::Table& dofa, const db::Table& adresys, EntryState& e) {
  SharedValues& v = s.values();
  // With no partner under the cursor nothing changes, so the days of a partner picked earlier stay
  // in force.
  if (adresys.eof()) return;
  const std::string konst = trimmed(adresys.text("konst"));
  dofa.set("kons", Value(konst.empty() ? trimmed(v.text("qkonsym")) : konst));
  // A missing or unreadable value becomes 0, which here and in `numberLeft` makes the due date
  // equal to the date received.
  e.partnerDays = adresys.number("splat").toInt64().value_or(0);
  if (!dofa.date("datvy").isEmpty()) dofa.set("datspl", dofa.date("datvy").addDays(e.partnerDays));
  dofa.set("doduc", Value(adresys.text("bucet")));
  // Payment orders send `bic` as the payee bank's BIC: the partner's BIC, not its bank's name.
  dofa.set("bic", Value(adresys.text("bic")));
  dofa.set("dodal", adresys.number("dodavatel"));
  const std::string firm = adresys.text("firma");
  dofa.set("predmet", Value(text::left(firm, 30)));
  v.set("Qucel", text::left(firm, 30));
  const std::string dico = adresys.text("dico");
  // "CZ12345678" splits into country "CZ" and number "12345678", of which at most 12 characters
  // are kept. The length test also keeps `substr` from throwing on a text shorter than two
  // characters.
  dofa.set("dic", Value(dico.size() > 2 ? dico.substr(2, 12) : std::string()));
  dofa.set("kstatu", Value(dico.substr(0, std::min<std::size_t>(2, dico.size()))));
}

void numberLeft(SharedValues& v, db::Table& dofa, const EntryState& e) {
  v.set("Qcisdokl", std::to_string(dofa.number("porci").toInt64().value_or(0)));
  if (!dofa.date("datvy").isEmpty()) dofa.set("datspl", dofa.date("datvy").addDays(e.partnerDays));
}

void receivedLeft(SharedValues& v, db::Table& dofa, const EntryState& e) {
  const Date received = dofa.date("datvy");
  if (received.isEmpty()) return;
  // Partner days of 0 count as none given: with `Qsplpocd` 14, an invoice received on 1 March
  // falls due on 15 March.
  const long long days = e.partnerDays ? e.partnerDays : v.number("Qsplpocd").toInt64().value_or(0);
  dofa.set("datspl", received.addDays(days));
}

void vatDateLeft(SharedValues& v, db::Table& dofa) {
  const Date d = dofa.date("datum");
  // An emptied VAT date empties only `datkh`; `ZDATUM` and the date received keep their values.
  // The due date is not moved here, that is the work of `receivedLeft`.
  if (!d.isEmpty()) {
    v.set("ZDATUM", d);
    dofa.set("datvy", d);
  }
  dofa.set("datkh", d);
}

std::optional<std::string> symbolLeft(Session& s, db::Table& dofa, db::Table& view, std::string_view symbol) {
  const std::string vars = text::upper(std::string(text::trimRight(symbol)));
  const std::string account = text::upper(std::string(text::trimRight(dofa.text("doduc"))));
  std::optional<std::string> question;
  // For this customer the search runs even with symbol or account blank, and blanks then match
  // blanks.
  const bool always = data::customerNumber(s) == 199;
  if (always || (!trimmed(vars).empty() && !trimmed(account).empty())) {
    view.refresh();
    // The search leaves `view` on the row found, so the question has to be built from it before
    // `keep` goes out of scope and restores the place.
    db::KeepPlace keep(view);
    keep.whole();
    const int fv = view.field("vars"), fa = view.field("doduc");
    if (view.locate([&](const db::Row& r) {
          return text::upper(trimmed(r.text(fv))) == trimmed(vars) && trimmed(r.text(fa)) == trimmed(dofa.text("doduc"));
        })) {
      Decimal total;
      for (const char* f : {"dclo", "castka23", "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn"})
        total += view.number(f);
      question = "Faktura na účet: " + std::string(text::trimRight(dofa.text("doduc"))) +
                 " VARS: " + text::upper(trimmed(view.text("vars"))) + " částka: " + trimmed(numberText(total, 15, 2)) +
                 " je již zapsána v bloku " + trimmed(view.text("blok")) + ", zapsat? ";
    }
  }
  // Written only after the search, which compares the account as it stood in the row, case
  // included.
  dofa.set("vars", Value(vars));
  dofa.set("doduc", Value(account));
  dofa.set("evidcislo", Value(vars));
  return question;
}

std::optional<std::string> duplicateQuestion(db::Table& dofa, db::Table& view, std::string_view symbol, bool numeric) {
  const std::string vars = text::upper(std::string(text::trimRight(symbol)));
  const std::string account = text::upper(std::string(text::trimRight(dofa.text("doduc"))));
  std::optional<std::string> question;
  if ((numeric && !trimmed(vars).empty()) || (!trimmed(vars).empty() && !trimmed(account).empty())) {
    view.refresh();
    db::KeepPlace keep(view);
    keep.whole();
    const int fv = view.field("vars"), fa = view.field("doduc");
    // By value "00123" and "123/A" are both 123, so either is taken for a duplicate of the other.
    const Decimal number = numericValue(vars);
    const bool found = view.locate([&](const db::Row& r) {
      if (numeric) return numericValue(r.text(fv)) == number;
      return text::upper(trimmed(r.text(fv))) == trimmed(vars) && text::upper(trimmed(r.text(fa))) == trimmed(account);
    });
    if (found) {
      Decimal total;
      for (const char* f : {"dclo", "castka23", "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn"})
        total += view.number(f);
      question = "Faktura " + std::string(text::trimRight(dofa.text("doduc"))) + " vars. " +
                 text::upper(trimmed(view.text("vars"))) + " částka " + trimmed(numberText(total, 15, 2)) +
                 " je již zapsána, zapsat? ";
    }
  }
  dofa.set("vars", Value(vars));
  dofa.set("doduc", Value(account));
  return question;
}

std::optional<std::string> vatIdLeft(Session& s, db::Table& dofa, db::Table& view, std::string_view symbol) {
  const int customer = data::customerNumber(s);
  return duplicateQuestion(dofa, view, symbol, customer == 91 || customer == 433);
}

bool invoiceDocument(const db::Table& dofa, std::string_view kind) {
  // Without a current row there is no `zpupla` to read, and the kind alone decides: "FD" is an
  // invoice, "HP" is not, and neither is an empty kind.
  const std::string nature = dofa.eof() ? std::string() : text::upper(trimmed(dofa.text("zpupla")));
  if (nature == "U") return true;
  if (nature == "H") return false;
  const std::string k = text::upper(trimmed(kind));
  return !k.empty() && (k[0] == 'F' || k[0] == 'D');
}

void centreLeft(SharedValues& v, db::Table& dofa, std::string_view centre) {
  v.set("Qstre", trimmed(centre));
  dofa.set("stredisko", Value(trimmed(centre)));
}

namespace {
bool taxRecords(const SharedValues& v) { return text::upper(trimmed(v.text("QTYPUCE"))) == "DE"; }
}  // namespace

// Reads `Qdruhdokl`, so it has to run after the kind of the new document has been set.
void startPostingOption(SharedValues& v) {
  const std::string kind = text::upper(trimmed(v.text("Qdruhdokl")));
  const bool cash = !kind.empty() && kind[0] == 'H';
  v.set("Qnenulo", (v.logical("Qjenfak") || taxRecords(v)) && !cash ? 2 : 1);
}

JournalSection journalSection(const SharedValues& v, const db::Table& dofa, const EntryState& e) {
  JournalSection out;
  const bool records = taxRecords(v);
  const bool invoice = invoiceDocument(dofa, v.text("Qdruhdokl"));
  out.shown = !records && !(invoice && v.number("Qnenulo") == Decimal(2));
  bool vat = false;
  // Reads the fields the current kind binds, so for the reverse charge it is the self-assessed VAT
  // that brings up the VAT row.
  if (!dofa.eof())
    for (Band b : {Band::Basic, Band::Reduced, Band::SecondReduced})
      vat = vat || !dofa.number(vatField(b, e.reverseCharge)).isZero();
  out.vatRow = out.shown && vat && !(records && !invoice);
  // These two follow the settings alone and may be on while the section itself is hidden.
  out.accrual = v.logical("Qjenfak") || records;
  out.job = v.logical("Qzakazky");
  return out;
}

std::string nextJournalNumber(db::Table& denik, std::string_view kind, std::string_view block) {
  db::KeepPlace keep(denik);
  keep.whole();
  const int druhdok = denik.field("druhdok"), cisdokl = denik.field("cisdokl"), blok = denik.field("blok");
  Decimal highest;
  denik.locate([&](const db::Row& r) {
    // The kind is compared with its case, which is why `journalKindLeft` passes the spelling
    // stored in `doklady` and not its upper-case form. Returning false throughout makes the search
    // visit the whole journal; a highest number of 41 gives "42", no row at all gives "1".
    if (text::trim(r.raw(druhdok)) == text::trim(kind) && text::trim(r.raw(blok)) == text::trim(block))
      highest = std::max(highest, numericValue(r.raw(cisdokl)));
    return false;
  });
  return std::to_string(highest.toInt64().value_or(0) + 1);
}

void journalKindLeft(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky, db::Table& denik,
                     const EntryState& e, std::string_view kind) {
  SharedValues& v = s.values();
  const std::string wanted = text::upper(trimmed(kind));
  const std::string block = trimmed(v.text("Qblok"));
  // A kind that `doklady` does not list stays as it was typed.
  std::string stored = std::string(kind);
  {
    db::KeepPlace keep(doklady);
    keep.whole();
    const int druh = doklady.field("druh");
    if (doklady.locate([&](const db::Row& r) { return text::upper(trimmed(r.text(druh))) == wanted; }))
      stored = doklady.text("druh");
  }
  v.set("Qucel1", std::string("DPH na vstupu"));
  const DefaultAccounts a = defaultAccounts(doklady, bloky, wanted, block);
  setDefaultAccounts(v, a);
  // The VAT row is credited to the supplier as the base row is, but for the reverse charge.
  const std::string vatCredit = e.reverseCharge ? kReverseChargeCredit : a.credit;
  // Must follow `setDefaultAccounts`, which has just put the VAT credit of the default accounts
  // into `Qgdal`.
  v.set("Qgdal", vatCredit);
  v.set("QDPHDAL", vatCredit);
  v.set("Qdruhdokl", stored);
  if (wanted == "FD" || wanted == "HP")
    v.set("Qcisdokl", std::to_string(dofa.number("porci").toInt64().value_or(0)));
  else
    v.set("Qcisdokl", nextJournalNumber(denik, stored, block));
}

}  // namespace obr::invoices::received

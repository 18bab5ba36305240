/*
 * Enters the payment of an issued advance invoice as a journal line and, on request, the tax
 * document that goes with it. openAdvanceLine appends a pending journal row with proposed values;
 * the handlers for leaving a field then keep that row, the invoice's VAT bands and the totals in
 * step. saveAdvanceLine completes the pending rows, marks the invoice as paid and stores all
 * tables together, or rebuilds the pending state when it has to refuse. The functions share the
 * AdvanceLine, which remembers the record numbers of the invoice and the journal row, because the
 * tables' positions may move in between.
 */
#include "bank/advance_line.h"

#include <vector>

#include "codelists/price_list.h"
#include "data/open.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "runtime/vat.h"

namespace obr::bank {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
bool beginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
// Rounds to a whole number and drops the padding of the 10-character text, so 57 gives "57".
std::string digits(Decimal n) { return trimmed(numberText(n.round(0), 10, 0)); }

// The exempt band is left out because it has no VAT field to add or compute.
constexpr Band kVatBands[] = {Band::Basic, Band::Reduced, Band::SecondReduced};

// Releases the record and file locks on every way out of saveAdvanceLine. A pointer is set only
// once its lock is held, so a lock that was refused is not released.
struct SaveLocks {
  db::Table* invoice = nullptr;
  db::Table* cashBook = nullptr;
  ~SaveLocks() {
    if (invoice) invoice->unlockRecord();
    if (cashBook) cashBook->unlockFile();
  }
};

// Leaves the table on the row found, from which the callers read the accounts. Both sides are
// trimmed, so "VU  " finds "VU". The table's filter is dropped and not put back.
bool findKind(db::Table& doklady, std::string_view kind) {
  const std::string k = trimmed(kind);
  doklady.clearFilter();
  return doklady.locate([k, f = doklady.field("druh")](const db::Row& r) { return text::trim(r.text(f)) == k; });
}

bool findBlock(db::Table& bloky, std::string_view block) {
  const std::string b = trimmed(block);
  bloky.clearFilter();
  return bloky.locate([b, f = bloky.field("blok")](const db::Row& r) { return text::trim(r.text(f)) == b; });
}

// The rows of the journal's current view (its filter, key range and order
// as the statement screen left them), the pending line included.
template <typename Visit>
void overView(db::Table& denik, Visit visit) {
  // Puts the journal back where it stood once the pass is over, so a visitor must not count on
  // moving it.
  db::KeepPlace keep(denik);
  for (bool ok = denik.goTop(); ok && !denik.eof(); ok = denik.skip(1)) {
    const db::Row r = denik.row();
    if (!r.deleted()) visit(r);
  }
}

// Adds the four bases and the three VAT amounts: 1000 in `castka23`, 210 in `dandph23` and 50 in
// `castka` make 1260.
Decimal bandsTotal(const db::Table& odfa) {
  Decimal t;
  for (const char* n : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    t += odfa.number(n);
  return t;
}

}  // namespace

std::string clearingAccount(const Session& s) {
  return data::customerNumber(s) == kCustomerIvb ? kClearingAccountIvb : kClearingAccount;
}

// Indexed by the enumeration, so the names must follow the order Basic, Reduced, SecondReduced,
// Exempt.
const char* baseField(Band b) {
  static constexpr const char* kBases[] = {"castka23", "castka5", "castkan", "castka"};
  return kBases[int(b)];
}
// Null for the exempt band; callers test for it before using the name.
const char* vatField(Band b) {
  static constexpr const char* kVat[] = {"dandph23", "dandph5", "dandphn", nullptr};
  return kVat[int(b)];
}
Decimal bandRate(const SharedValues& v, Band b) {
  const codelists::BandRates r = codelists::BandRates::of(v);
  switch (b) {
    case Band::Basic: return r.basic;
    case Band::Reduced: return r.reduced;
    case Band::SecondReduced: return r.secondReduced;
    case Band::Exempt: break;
  }
  return Decimal();
}

// Needs the invoice as the current row of `odfa` and returns nothing when there is none. Otherwise
// it works out the proposal, appends a pending journal row with it and mirrors the number, kind
// and accounts into the shared values.
std::optional<AdvanceLine> openAdvanceLine(Session& s) {
  SharedValues& v = s.values();
  db::Table& odfa = data::firmTable(s, "odfa");
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& doklady = data::firmTable(s, "doklady");
  if (odfa.eof() || odfa.bof()) return std::nullopt;
  AdvanceLine a;
  OpenedLine& out = a.line;
  out.purpose = Purpose::Issued;
  out.invoice = odfa.recno();
  std::string kind = v.text("qdruhdokl");
  if (trimmed(kind).empty()) kind = "VU  ";
  Line& p = out.proposal;
  p.debit = findKind(doklady, kind) ? trimmed(doklady.text("pbanka")) : std::string();
  p.credit = clearingAccount(s);

  // The variable symbol: the first row of the invoice's link key in the view.
  const std::string key = trimmed(v.text("qvazkli"));
  // Only the first row carrying the link key decides. If its debit account begins with 311, the
  // invoice's symbol is proposed; otherwise, or without a key, ten blanks.
  bool first = true, receivable = false;
  const int fKey = denik.field("vazkli"), fMd = denik.field("md");
  if (!key.empty())
    overView(denik, [&](const db::Row& r) {
      if (!first || text::trim(r.text(fKey)) != key) return;
      first = false;
      receivable = beginsWith(text::trim(r.text(fMd)), "311");
    });
  p.vars = receivable ? odfa.text("vars") : std::string(10, ' ');

  p.date = v.date("qdatum");
  p.kind = kind;
  p.text = v.text("qpopis");
  p.amount = v.number("qmauhr");
  p.centre = v.text("qstre");
  p.block = odfa.text("blok");

  // The number: the highest of the kind in the view, not the next one.
  const std::string wanted = trimmed(kind);
  const int fKind = denik.field("druhdok"), fNumber = denik.field("cisdokl");
  Decimal highest;
  // With rows 7, 12 and 9 of this kind the proposal is "12"; with none it is "0".
  overView(denik, [&](const db::Row& r) {
    if (text::trim(r.text(fKind)) != wanted) return;
    if (const Decimal n = numericValue(text::trim(r.raw(fNumber))); n > highest) highest = n;
  });
  p.number = digits(highest);

  denik.appendBlank();
  denik.set("datum", p.date);
  setText(denik, "stredisko", p.centre);
  setText(denik, "popis", p.text);
  denik.set("castka", p.amount);
  setText(denik, "md", p.debit);
  setText(denik, "dal", p.credit);
  setText(denik, "vazkli", v.text("qvazkli"));
  setText(denik, "druhdok", kind);
  setText(denik, "vars", p.vars);
  setText(denik, "cisdokl", p.number);
  // The record number is kept because later steps must find this pending row again after the
  // journal has moved.
  out.row = denik.recno();
  v.set("qcisdokl", p.number);
  v.set("qdruhdokl", kind);
  v.set("qmd", p.debit);
  v.set("qdal", p.credit);
  bandSums(s, a);
  s.data().select("denik");
  return a;
}

// Recomputes the amounts shown from the invoice row, going back to that row first if the table has
// moved. The exempt entry of `inclusive` is not filled here.
void bandSums(Session& s, AdvanceLine& a) {
  db::Table& odfa = data::firmTable(s, "odfa");
  if (odfa.recno() != a.line.invoice) odfa.go(a.line.invoice);
  for (Band b : kVatBands) a.inclusive[int(b)] = odfa.number(baseField(b)) + odfa.number(vatField(b));
  a.total = bandsTotal(odfa);
}

// A changed base recomputes the VAT of its band, replacing one typed by hand; the exempt band only
// renews the totals.
void baseLeft(Session& s, AdvanceLine& a, Band b) {
  db::Table& odfa = data::firmTable(s, "odfa");
  if (odfa.recno() != a.line.invoice) odfa.go(a.line.invoice);
  if (b != Band::Exempt) odfa.set(vatField(b), DPH(s, odfa.number(baseField(b)), "", bandRate(s.values(), b)));
  bandSums(s, a);
}

// A VAT amount typed by hand stays as it is; only the sums follow it.
void vatLeft(Session& s, AdvanceLine& a) { bandSums(s, a); }

void inclusiveLeft(Session& s, AdvanceLine& a, Band b) {
  db::Table& odfa = data::firmTable(s, "odfa");
  if (odfa.recno() != a.line.invoice) odfa.go(a.line.invoice);
  const Decimal amount = a.inclusive[int(b)];
  // The basic band also splits a negative amount, the others only a positive one. When nothing is
  // split, bandSums puts the stored base plus VAT back in place of the typed amount.
  const bool split = b == Band::Basic ? !amount.isZero() : amount > Decimal();
  if (split && b != Band::Exempt) {
    const Decimal vat = DPH(s, amount, "S", bandRate(s.values(), b));
    odfa.set(vatField(b), vat);
    // The base is the remainder, so both parts add up exactly to the typed amount: 1210 with a VAT
    // of 210 leaves 1000.
    odfa.set(baseField(b), amount - vat);
  }
  bandSums(s, a);
}

Line advanceKindLeft(Session& s, AdvanceLine& a, std::string_view chosen) {
  SharedValues& v = s.values();
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& doklady = data::firmTable(s, "doklady");
  // Starts from what the form holds now, so that only the kind, the number and, for a known kind,
  // the accounts change.
  Line l = currentLine(s, a.line);
  std::string code = trimmed(chosen);
  if (code.size() < 4) code = text::padRight(code, 4);
  if (findKind(doklady, code)) {
    l.debit = trimmed(doklady.text("pbanka"));
    l.credit = trimmed(doklady.text("pdal"));
  }
  v.set("qdruhdokl", code);
  l.kind = code;
  // Over the whole journal: the view is lifted for the count and put back.
  const std::string wanted = trimmed(code);
  Decimal highest;
  {
    // KeepPlace restores the journal's view at the end of this block, before writeLine writes to
    // the pending row.
    db::KeepPlace keep(denik);
    keep.whole();
    const int fKind = denik.field("druhdok"), fNumber = denik.field("cisdokl");
    for (bool ok = denik.goTop(); ok && !denik.eof(); ok = denik.skip(1)) {
      const db::Row r = denik.row();
      if (r.deleted() || text::trim(r.text(fKind)) != wanted) continue;
      // Rows numbered 999999 are passed over, as they would otherwise always be the highest.
      if (text::trim(r.raw(fNumber)) == "999999") continue;
      if (const Decimal n = numericValue(text::trim(r.raw(fNumber))); n > highest) highest = n;
    }
  }
  l.number = digits(highest);
  v.set("qcisdokl", l.number);
  writeLine(s, a.line, l);
  return l;
}

// Prepares everything as pending changes: the bank line, the tax rows, the payment on the invoice
// and a possible cash book copy. Only saveTogether near the end stores them, so each earlier
// refusal can still take them all back.
SaveOutcome saveAdvanceLine(Session& s, AdvanceLine& a, bool taxDocument) {
  SaveOutcome out;
  SharedValues& v = s.values();
  OpenedLine& line = a.line;
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& odfa = data::firmTable(s, "odfa");
  Line l = currentLine(s, line);
  v.set("qdatum", l.date);
  v.set("qcisdokl", l.number);
  if (taxDocument) v.set("nznacka", std::string("2"));

  std::vector<std::string> tables{denik.alias(), odfa.alias()};
  db::Table* poklad = nullptr;
  // Declared before any lock is taken and destroyed on return, so the locks last until the tables
  // are stored or reverted.
  SaveLocks locks;
  std::vector<std::int64_t> taxRows;

  // Reverting drops the pending journal rows and the split on the invoice, so the split is read
  // out first and set again afterwards. A fresh journal row then gets the line's values, and
  // `line.row` moves to its number; the form can go on and save again.
  auto refuse = [&](const std::string& message) {
    // The split typed in the form stays a pending change of the invoice row.
    std::vector<std::pair<std::string, Decimal>> split;
    if (odfa.go(line.invoice))
      for (Band b : {Band::Basic, Band::Reduced, Band::SecondReduced, Band::Exempt}) {
        split.emplace_back(baseField(b), odfa.number(baseField(b)));
        if (vatField(b)) split.emplace_back(vatField(b), odfa.number(vatField(b)));
      }
    db::CommitGroup touched{denik, odfa};
    if (poklad) touched.add(*poklad);
    touched.revert();
    if (odfa.go(line.invoice))
      for (const auto& [field, amount] : split) odfa.set(field, amount);
    denik.appendBlank();
    line.row = denik.recno();
    writeLine(s, line, l);
    setText(denik, "blok", l.block);
    setText(denik, "vazkli", v.text("qvazkli"));
    out.end = SaveEnd::Refused;
    out.message = message;
    return out;
  };

  if (!odfa.go(line.invoice) || odfa.isDeleted()) {
    zprava(s, kNoInvoice, true);
    return refuse(kNoInvoice);
  }
  // The block always comes from the invoice and replaces the one held in the line.
  const std::string block = odfa.text("blok");
  l.block = block;
  if (denik.recno() != line.row) denik.go(line.row);
  setText(denik, "md", l.debit);
  setText(denik, "dal", l.credit);
  setText(denik, "blok", block);

  if (!odfa.go(line.invoice)) return refuse(kNoInvoice);
  // The lock must come before the paid amount is read from disk below; otherwise another station
  // could store a payment in between and it would be overwritten.
  if (!odfa.lockRecord()) {
    zprava(s, kInvoiceBusy, true);
    return refuse(kInvoiceBusy);
  }
  locks.invoice = &odfa;

  const std::string clearing = clearingAccount(s);
  std::string baseCredit, vatCredit;
  if (taxDocument) {
    // The tax document: a base row and a VAT row against the clearing account.
    db::Table& bloky = data::firmTable(s, "bloky");
    // A block with its own base account supplies both accounts; failing that, they come from the
    // document kind. If neither is found, both stay empty.
    if (findBlock(bloky, block) && !trimmed(bloky.text("pohimp")).empty()) {
      baseCredit = trimmed(bloky.text("pohimp"));
      vatCredit = trimmed(bloky.text("dpvimp"));
    } else {
      db::Table& doklady = data::firmTable(s, "doklady");
      if (findKind(doklady, l.kind)) {
        baseCredit = trimmed(doklady.text("pdal"));
        vatCredit = trimmed(doklady.text("pdaldph"));
      }
    }
    const Decimal vat = odfa.number("dandph23") + odfa.number("dandph5") + odfa.number("dandphn");
    const Decimal base = odfa.number("castka23") + odfa.number("castka5") + odfa.number("castkan") + odfa.number("castka");
    v.set("qucel1", kOutputVatText);
    v.set("qdph", vat);
    // Each call appends a row and so moves the journal off the bank line. The record numbers are
    // collected so that the saved bank line can be found again by their count.
    auto taxRow = [&](Decimal amount, const std::string& credit, const std::string& text, const std::string& centre) {
      denik.appendBlank();
      denik.set("datum", l.date);
      setText(denik, "druhdok", kTaxDocumentKind);
      setText(denik, "cisdokl", digits(odfa.number("porci")));
      setText(denik, "popis", text);
      denik.set("castka", amount);
      setText(denik, "stredisko", centre);
      setText(denik, "md", clearing);
      setText(denik, "dal", credit);
      setText(denik, "vazkli", odfa.text("vazkli"));
      setText(denik, "vars", odfa.text("vars"));
      setText(denik, "blok", block);
      taxRows.push_back(denik.recno());
    };
    taxRow(base, baseCredit, l.text, odfa.text("stredisko"));
    // Without VAT the tax document consists of the base row alone.
    if (!vat.isZero()) taxRow(vat, vatCredit, kOutputVatText, std::string());
  }

  // The payment marking from the stored paid amount against the bands as
  // the form rewrote them; the tax document also dates the VAT when settled.
  Decimal total = bandsTotal(odfa);
  const Decimal paidBefore = odfa.diskValue("jizuhr").number();
  // Only an exact match settles the invoice: with a total of 1210 and 1000 paid before, a line of
  // 210 sets the date of payment, while 200 or 300 only raises the paid amount.
  const bool settles = total == paidBefore + l.amount;
  if (settles) {
    odfa.set("datzapl", l.date);
    if (taxDocument) odfa.set("datum", l.date);
  }
  odfa.set("jizuhr", paidBefore + l.amount);
  // An invoice of the foreign block also counts the payment in its currency at its rate for one unit.
  if (const Decimal rate = odfa.diskValue("kurz").number(); beginsWith(v.text("qpopis"), "OZ") && rate > Decimal())
    odfa.set("menjizuhr", odfa.diskValue("menjizuhr").number() + Decimal::mulDiv(l.amount, Decimal(1), rate, 2));

  const int customer = data::customerNumber(s);
  // A cash register copy is offered only for a plain payment, with `Qucetpok` on and a debit
  // account beginning with 211.
  const bool registerCopy = !taxDocument && v.logical("Qucetpok") && beginsWith(l.debit, "211");
  const bool currencyCopy = customer == kCustomerLomdar;
  db::Table* registers = registerCopy || currencyCopy ? &data::firmTable(s, "bpokl") : nullptr;
  // Opens and locks the cash book at its first use and adds it to the tables stored together; a
  // later call finds it ready. No lock is taken when no copy is wanted.
  auto cashBook = [&]() -> bool {
    if (poklad) return true;
    poklad = &data::firmTable(s, "poklad");
    if (!poklad->lockFile()) return false;
    locks.cashBook = poklad;
    tables.push_back(poklad->alias());
    return true;
  };
  const std::string subject = odfa.text("predmet");
  if (registerCopy && findRegister(*registers, l.debit) &&
      anone(s, "Chceš zapsat zaplacení do pokladny " + registers->text("upok") + " ?") == "A") {
    v.set("qpozn", registers->text("upok"));
    v.set("qnazpok", registers->text("unazev"));
    if (!cashBook()) {
      // Reset so that refuse() does not revert a cash book that was never locked or written.
      poklad = nullptr;
      zprava(s, kRegisterBusy, true);
      return refuse(kRegisterBusy);
    }
    appendRegisterCopy(*poklad, *registers, 'P', l, subject);
  }
  if (currencyCopy) {
    db::Table& bpokl = *registers;
    const std::string currency = trimmed(odfa.text("mena"));
    bpokl.clearFilter();
    // The test for an empty currency is needed because every text begins with an empty one, so the
    // first row would match.
    const bool found = !currency.empty() && bpokl.locate([currency, f = bpokl.field("mena")](const db::Row& r) {
      return beginsWith(r.text(f), currency);
    });
    if (found && anone(s, "Chceš zapsat zaplacení do banky ?") == "A") {
      if (!cashBook()) {
        poklad = nullptr;
        zprava(s, kRegisterBusy, true);
        return refuse(kRegisterBusy);
      }
      // Must come before the tax document's values below, which overwrite some fields of the row
      // it appends.
      appendCurrencyCopy(*poklad, bpokl, odfa, l);
      if (taxDocument) {
        // The advance's copy: the amount paid, its own item text and accounts.
        poklad->set("castka", l.amount);
        setText(*poklad, "polozka", "FO" + digits(odfa.number("porci")) + " " + std::string(text::trimRight(subject)));
        db::Table& doklady = data::firmTable(s, "doklady");
        setText(*poklad, "md", findKind(doklady, l.kind) ? trimmed(doklady.text("pmd")) : std::string());
        setText(*poklad, "dal", baseCredit);
      }
    }
  }

  if (!saveTogether(s, tables)) return refuse("Platbu nelze uložit.");
  // The rows went in in the order they were appended: the bank line, then the tax document.
  out.written = denik.recno() - static_cast<std::int64_t>(taxRows.size());
  // With two tax rows and the journal on record 503, the bank line is 501; the journal is moved
  // back to it.
  if (!taxRows.empty()) denik.go(out.written);
  a.paidOn = l.date;
  // openAdvanceLine takes its kind from `qdruhdokl`, so this value carries over to the next line
  // opened.
  if (taxDocument) v.set("qdruhdokl", std::string(kTaxDocumentKind));
  else v.set("qdruhdokl", l.kind);
  out.end = SaveEnd::Saved;
  return out;
}

void cancelAdvanceLine(Session& s, const AdvanceLine& a) {
  cancelLine(s, a.line);
}

}  // namespace obr::bank

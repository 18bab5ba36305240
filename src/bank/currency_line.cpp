/*
 * Records the payment of an invoice in a foreign currency from a bank statement and posts the
 * exchange-rate difference beside it. openCurrencyLine builds the proposal in a CurrencyLine and
 * appends a pending row to denik, whose position is kept in l.row. The handlers for leaving a
 * field recompute crowns, rate and difference in the CurrencyLine, and saveCurrencyLine writes the
 * line, the invoice's paid amounts, the difference row and sometimes a cash-book row as one unit.
 * A refused save appends a fresh pending row, so l.row can change; cancelCurrencyLine drops what
 * is pending.
 */
#include "bank/currency_line.h"

#include <vector>

#include "cash/cash_book.h"
#include "data/open.h"
#include "journal/entry_rules.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/rates.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::bank {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
bool beginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
std::string digits(Decimal n) { return trimmed(numberText(n.round(0), 10, 0)); }

// Rate times amount to two decimals: 24.5 for 100 gives 2450.00.
Decimal crowns(Decimal rate, Decimal amount) { return Decimal::mulDiv(rate, amount, Decimal(1), 2); }

// The kind's row of `doklady`, current when found.
bool findKind(db::Table& doklady, std::string_view kind) {
  const std::string k = trimmed(kind);
  doklady.clearFilter();
  return doklady.locate([k, f = doklady.field("druh")](const db::Row& r) { return text::trim(r.text(f)) == k; });
}

// An unknown kind gives an empty account rather than an error; a found one leaves doklady on its
// row.
std::string kindAccount(db::Table& doklady, std::string_view kind, const char* field) {
  return findKind(doklady, kind) ? trimmed(doklady.text(field)) : std::string();
}

// The block's own account of payables or receivables, empty when none.
std::string blockAccount(Session& s, std::string_view block, const char* field) {
  db::Table& bloky = data::firmTable(s, "bloky");
  const std::string code = trimmed(block);
  bloky.clearFilter();
  if (!bloky.locate([code, f = bloky.field("blok")](const db::Row& r) { return text::trim(r.text(f)) == code; }))
    return {};
  return trimmed(bloky.text(field));
}

// Releases the locks on every way out of the save. A pointer is set only once its lock is held, so
// a failed attempt is not unlocked. A refusal reverts the tables before the locks go, since the
// destructor runs on return.
struct SaveLocks {
  db::Table* invoice = nullptr;
  db::Table* cashBook = nullptr;
  ~SaveLocks() {
    if (invoice) invoice->unlockRecord();
    if (cashBook) cashBook->unlockFile();
  }
};

// The pending line as the journal holds it while the line is open.
void writePending(db::Table& denik, const CurrencyLine& l) {
  // The number written is the placeholder kPendingNumber, which currencyKindNumber skips; the save
  // replaces it with the real number right after calling this.
  denik.set("datum", l.date);
  setText(denik, "stredisko", l.centre);
  setText(denik, "popis", l.text);
  denik.set("castka", l.amount);
  setText(denik, "md", l.debit);
  setText(denik, "dal", l.credit);
  setText(denik, "vazkli", l.linkKey);
  setText(denik, "druhdok", l.kind);
  setText(denik, "vars", l.vars);
  setText(denik, "cisdokl", kPendingNumber);
}

}  // namespace

std::string currencyLineCaption(const SharedValues& v) {
  return "Zápis výpisu z banky zahraničí" + std::string(10, ' ') + text::left(v.text("qfirma"), 30);
}

std::optional<CurrencyLine> openCurrencyLine(Session& s, Purpose purpose, bool taxRecords) {
  SharedValues& v = s.values();
  db::Table* book = invoiceBook(s, purpose);
  if (!book || book->eof() || book->bof()) return std::nullopt;
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& doklady = data::firmTable(s, "doklady");
  const Book which = purpose == Purpose::Received ? Book::Received : Book::Issued;
  const BookFields f(book->structure(), which);
  const db::Row r = book->row();
  const bool tax = taxRecords && trimmed(v.text("qtypuce")) == "DE";

  CurrencyLine l;
  l.purpose = purpose;
  l.invoice = book->recno();
  l.statementDate = v.date("qdatum");
  // The rests are the invoice's totals less what was paid before: 1000 in currency with 400 paid
  // leaves 600 to propose. Crowns are reckoned separately, from the bands and jizuhr.
  l.foreignTotal = r.number(f.mencastka);
  l.invoiceRate = book->number("kurz");
  l.foreignRest = l.foreignTotal - r.number(f.menjizuhr);
  l.czkTotal = bandSum(r, f);
  l.czkRest = l.czkTotal - r.number(f.jizuhr);
  l.currency = trimmed(book->text("mena"));
  l.vars = book->text("vars");
  l.block = trimmed(book->text("blok"));
  l.linkKey = book->text("vazkli");

  // This is the highest number already used by the kind, not the next one. It is searched before
  // the pending row is appended.
  l.number = digits(journal::highestDocumentNumber(denik, "VU", journal::KindMatch::Exact));
  v.set("qcisdokl", l.number);
  l.date = l.differenceDate = l.rateDate = l.statementDate;
  l.kind = "VU  ";
  v.set("qmddph", l.lossAccount);
  v.set("qdaldph", l.gainAccount);

  const std::string key = l.linkKey;
  const bool foreignBlock = l.block == "2";
  // The account of the invoice's side is settled by overriding: first the kind's (or derozlis for
  // tax records), then the block's own, then one found in the journal under the link key. Empty
  // results change nothing. For a received invoice a jcdozn starting with "JCD" beats them all.
  if (purpose == Purpose::Received) {
    l.credit = kindAccount(doklady, "DZ", "pbanka");
    l.debit = tax ? trimmed(book->text("derozlis")) : kindAccount(doklady, "DZ", "pdal");
    if (std::string a = blockAccount(s, l.block, "zavimp"); !a.empty()) l.debit = a;
    if (std::string a = linkedAccount(denik, key, "dal", "321"); !a.empty()) l.debit = a;
    if (beginsWith(book->text("jcdozn"), "JCD")) l.debit = "379.20";
  } else {
    l.debit = kindAccount(doklady, "OZ", "pbanka");
    l.credit = tax ? trimmed(book->text("derozlis")) : kindAccount(doklady, "OZ", "pmd");
    if (std::string a = blockAccount(s, l.block, "pohimp"); !a.empty()) l.credit = a;
    if (std::string a = linkedAccount(denik, key, "md", "311"); !a.empty()) l.credit = a;
  }
  // Proposes paying the whole rest at the invoice's own rate. With 100 owed at 25 and 2480 crowns
  // owed, a received invoice starts with a difference of 2500 - 2480 = 20; for an issued one no
  // difference is computed here.
  l.paid = l.foreignRest;
  l.czk = l.czkRest;
  l.rate = l.invoiceRate;
  // What the invoice's own rate makes of the currency still owed against the
  // crowns still owed; an invoice without a currency amount has no difference.
  if (purpose == Purpose::Received && l.hasForeignAmount()) l.difference = crowns(l.rate, l.paid) - l.czk;
  // A received invoice with porci 15 in block "2" gets "DZ15 - kurzový rozdíl", in another block
  // "FD15 - kurzový rozdíl".
  const std::string prefix = purpose == Purpose::Received ? (foreignBlock ? "DZ" : "FD") : (foreignBlock ? "OZ" : "FO");
  l.differenceText = prefix + digits(book->number("porci")) + " - kurzový rozdíl";
  l.text = v.text("qpopis");
  l.centre = v.text("qstre");
  // Has to run before writePending, because it sets l.amount, the value stored as castka.
  deriveDifference(l);
  v.set("qmauhr", l.czk);
  v.set("qvazkli", l.linkKey);
  v.set("qdruhdokl", l.kind);
  v.set("qmd", l.debit);
  v.set("qdal", l.credit);

  denik.appendBlank();
  writePending(denik, l);
  l.row = denik.recno();

  // A copy taken once at opening; the handlers below change the CurrencyLine itself and leave this
  // proposal as it was.
  Line& p = l.proposal;
  p.date = l.date;
  p.kind = l.kind;
  p.number = l.number;
  p.text = l.text;
  p.amount = l.amount;
  p.debit = l.debit;
  p.credit = l.credit;
  p.centre = l.centre;
  p.vars = l.vars;
  p.block = l.block;
  s.data().select("denik");
  return l;
}

// Turns the signed difference into a positive amount and a pair of accounts, the sign choosing the
// sides. A zero difference clears both accounts, and the save then posts no second row. It must
// follow every change of the crowns, the difference or the invoice's account.
void deriveDifference(CurrencyLine& l) {
  l.amount = l.czk;
  l.differenceAmount = l.difference.abs();
  if (l.differenceAmount.isZero()) {
    l.differenceDebit.clear();
    l.differenceCredit.clear();
    return;
  }
  const bool gain = l.difference > Decimal();  // the payment cost fewer crowns than booked
  // At an invoice rate of 25 and a payment rate of 24, 100 in currency gives +100. A received
  // invoice then debits its own account against the gain account, but an issued one debits the
  // loss account against its own, as fewer crowns came in. So `gain` means a real gain only for
  // received invoices.
  if (l.purpose == Purpose::Received) {
    l.differenceDebit = gain ? l.debit : l.lossAccount;
    l.differenceCredit = gain ? l.gainAccount : l.debit;
  } else {
    l.differenceDebit = gain ? l.lossAccount : l.credit;
    l.differenceCredit = gain ? l.credit : l.gainAccount;
  }
}

namespace {

// Compares the two rates over the paid currency, not the typed crowns: 25.10 against 24.90 on 200
// gives 40.00. Without a currency amount the difference is zero.
void differenceByRate(CurrencyLine& l) {
  l.difference = l.hasForeignAmount() ? crowns(l.invoiceRate - l.rate, l.paid) : Decimal();
}

}  // namespace

// Fetches the rate for the line's date anew, replacing one typed earlier, and derives the crowns
// from it. The rate has to be set before the difference is computed.
void paymentLeft(Session& s, CurrencyLine& l) {
  l.differenceDate = l.date;
  // Nothing to convert without a currency amount: the crowns stay as typed.
  if (l.hasForeignAmount() && !l.currency.empty()) {
    l.rate = rateForOneUnit(s, Value(l.currency), Value(l.date));
    l.czk = crowns(l.rate, l.paid);
    l.rateDate = s.values().date("qdatum");
  }
  differenceByRate(l);
  deriveDifference(l);
}

// Here the typed rate stands and the crowns follow from it.
void rateLeft(CurrencyLine& l) {
  if (l.hasForeignAmount()) l.czk = crowns(l.rate, l.paid);
  differenceByRate(l);
  deriveDifference(l);
}

// Typed crowns are kept and become the posted amount. For one customer the rate is worked back
// from them to five decimals, 2450 for 100 giving 24.50000, unless nothing is paid or the crowns
// equal the invoice's total. For others the rate, and so the difference, stays as it was.
void czkLeft(CurrencyLine& l, int customer) {
  if (customer == kCustomerFesk && !l.paid.isZero() && l.czk != l.czkTotal)
    l.rate = Decimal::mulDiv(l.czk, Decimal(1), l.paid, 5);
  differenceByRate(l);
  deriveDifference(l);
}

// Walks the journal for the highest number and returns it unraised, "0" when none is above zero. A
// row counts when its trimmed kind is a beginning of the chosen one: for "VU" the kinds "VU", "V"
// and blank count, "VUX" does not.
std::string currencyKindNumber(db::Table& denik, std::string_view kind) {
  const std::string chosen = trimmed(kind);
  const int fKind = denik.field("druhdok"), fNumber = denik.field("cisdokl");
  Decimal highest;
  db::KeepPlace keep(denik);
  keep.whole();
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
    const db::Row r = denik.row();
    if (r.deleted() || !beginsWith(chosen, text::trim(r.raw(fKind)))) continue;
    if (text::trim(r.raw(fNumber)) == kPendingNumber) continue;
    if (const Decimal n = numericValue(text::trim(r.raw(fNumber))); n > highest) highest = n;
  }
  return digits(highest);
}

// Only the bank side of the line follows the kind, credit for a received invoice and debit for an
// issued one. The difference accounts use the other side, so they need no new derivation.
void currencyKindLeft(Session& s, CurrencyLine& l, std::string_view chosen) {
  SharedValues& v = s.values();
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& doklady = data::firmTable(s, "doklady");
  std::string code = trimmed(chosen);
  if (code.size() == 1) code = text::padRight(code, 4);
  const std::string bank = kindAccount(doklady, code, "pbanka");
  if (l.purpose == Purpose::Received)
    l.credit = bank;
  else
    l.debit = bank;
  v.set("qdruhdokl", code);
  l.kind = code;
  l.number = currencyKindNumber(denik, code);
  v.set("qcisdokl", l.number);
  // The pending row must be current before writing, or the kind would land in another journal row.
  // The new bank account reaches the journal only with the save.
  if (denik.recno() != l.row) denik.go(l.row);
  setText(denik, "druhdok", l.kind);
}

// Raises the paid amounts from the values on disk, not from the buffered row, so the caller must
// already hold the row's lock. An invoice without a currency total is handed to markPayment in
// crowns alone.
void markCurrencyPayment(db::Table& book, Book which, Decimal paid, Decimal czk, Date date) {
  auto stored = [&book](const char* name) { return book.diskValue(name); };
  const Decimal total = stored("mencastka").number();
  if (total.isZero()) {
    markPayment(book, which, czk, date, false);
    return;
  }
  const Decimal paidBefore = stored("menjizuhr").number();
  Date paidOn = stored("datzapl").date();
  // Settled means exactly equal: 600 on top of 400 paid reaches a total of 1000 and dates the
  // invoice.
  if (paid + paidBefore == total) {
    book.set("datzapl", date);
    paidOn = date;
  }
  // A settled invoice, or one already dated, gets its full amounts instead of a running sum, so
  // rounding of part payments leaves no remainder in crowns.
  if (!paidOn.isEmpty()) {
    Decimal full;
    for (const char* n : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
      full += stored(n).number();
    if (which == Book::Received) full += stored("dclo").number();
    book.set("jizuhr", full);
    book.set("menjizuhr", total);
  } else {
    // A part payment raises the crowns at the invoice's own rate; the rate of the payment shows up
    // only in the difference row.
    book.set("jizuhr", stored("jizuhr").number() + crowns(stored("kurz").number(), paid));
    book.set("menjizuhr", paidBefore + paid);
  }
  if (which == Book::Received) book.set("castkapcu", Decimal());
}

SaveOutcome saveCurrencyLine(Session& s, CurrencyLine& l) {
  SaveOutcome out;
  SharedValues& v = s.values();
  db::Table& denik = data::firmTable(s, "denik");
  db::Table& book = *invoiceBook(s, l.purpose);
  const Book which = l.purpose == Purpose::Received ? Book::Received : Book::Issued;
  v.set("qdatum", l.statementDate);
  v.set("qcisdokl", l.number);
  v.set("qmd", l.debit);
  v.set("qdal", l.credit);
  if (denik.recno() != l.row) denik.go(l.row);
  // Brings the whole journal row up to the form's state, as the handlers mostly change only the
  // CurrencyLine.
  writePending(denik, l);
  setText(denik, "cisdokl", l.number);

  std::vector<std::string> tables{denik.alias(), book.alias()};
  db::Table* poklad = nullptr;
  bool differenceRow = false;
  SaveLocks locks;
  // Every refusal ends here: all pending changes are dropped, the line is appended again as
  // entered, and l.row follows it, so that the form can go on and save again.
  auto refuse = [&](const std::string& message) {
    db::CommitGroup touched{denik, book};
    if (poklad) touched.add(*poklad);
    touched.revert();
    denik.appendBlank();
    writePending(denik, l);
    l.row = denik.recno();
    out.end = SaveEnd::Refused;
    out.message = message;
    return out;
  };

  if (!book.go(l.invoice) || book.isDeleted()) {
    zprava(s, kNoInvoice, true);
    return refuse(kNoInvoice);
  }
  // The lock precedes markCurrencyPayment, which reads the disk values; without it another payment
  // saved in between would be overwritten.
  if (!book.lockRecord()) {
    zprava(s, kInvoiceBusy, true);
    return refuse(kInvoiceBusy);
  }
  locks.invoice = &book;
  markCurrencyPayment(book, which, l.paid, l.amount, l.date);

  // The difference row shares the payment's link key, number and kind. It must be appended after
  // the payment, since the row returned at the end is found by counting back one.
  if (!l.differenceAmount.isZero()) {
    denik.appendBlank();
    setText(denik, "vazkli", l.linkKey);
    setText(denik, "md", l.differenceDebit);
    setText(denik, "dal", l.differenceCredit);
    setText(denik, "cisdokl", l.number);
    denik.set("datum", l.differenceDate);
    setText(denik, "druhdok", l.kind);
    setText(denik, "popis", l.differenceText);
    denik.set("castka", l.differenceAmount);
    setText(denik, "vars", l.vars);
    differenceRow = true;
  }

  const int customer = data::customerNumber(s);
  if (customer == kCustomerLomdar || customer == kCustomerDravoten || customer == kCustomer433 ||
      customer == kCustomer440) {
    const bool receipt = which == Book::Issued;
    const std::string bank = trimmed(receipt ? l.debit : l.credit);
    db::Table& bpokl = data::firmTable(s, "bpokl");
    bpokl.clearFilter();
    // The test for an empty account matters: every text begins with an empty string, so the search
    // would otherwise accept the first row.
    const bool found = !bank.empty() && bpokl.locate([bank, f = bpokl.field("ucet")](const db::Row& r) {
      return beginsWith(text::trim(r.text(f)), bank);
    });
    if (found && !l.currency.empty() && anone(s, "Chceš zapsat zaplacení do banky ?") == "A") {
      const std::string code = bpokl.text("upok");
      v.set("qpozn", code);
      v.set("qnazpok", bpokl.text("unazev"));
      poklad = &data::firmTable(s, "poklad");
      if (!poklad->lockFile()) {
        // Cleared so that refuse does not revert a table this save has not changed.
        poklad = nullptr;
        zprava(s, kRegisterBusy, true);
        return refuse(kRegisterBusy);
      }
      locks.cashBook = poklad;
      tables.push_back(poklad->alias());
      const char kind = receipt ? 'P' : 'V';
      // Numbers are read under the file lock, which is held until after the save, so two sessions
      // cannot take the same one. A last sequence of 41 gives 42.
      const cash::Numbers n = cash::registerNumbers(*poklad, code, kind);
      const std::string text(text::trimRight(l.text));
      // castka stays unsigned while celkem and celkemv carry the direction: paying out 100 at 25
      // writes 2500, -2500 and -100.
      const Decimal sign = receipt ? Decimal(1) : Decimal(-1);
      poklad->appendBlank();
      setText(*poklad, "oznaceni", code);
      poklad->set("porci", Decimal(n.sequence + 1));
      setText(*poklad, "druh", std::string(1, kind));
      setText(*poklad, "cislo", cash::voucherNumberText(n.highest + 1));
      poklad->set("datum", l.date);
      poklad->set("datvy", l.date);
      setText(*poklad, "pokladnik", receipt ? "PD" : "VD");
      setText(*poklad, "firma", text);
      setText(*poklad, "polozka", text);
      poklad->set("castka", l.czk);
      poklad->set("celkem", sign * l.czk);
      poklad->set("vakurz", l.rate);
      poklad->set("celkemv", sign * l.paid);
      setText(*poklad, "md", l.debit);
      setText(*poklad, "dal", l.credit);
    }
  }

  if (!saveTogether(s, tables)) return refuse("Platbu nelze uložit.");
  // The rows went in in the order they were appended: the line, then the difference.
  out.written = denik.recno() - (differenceRow ? 1 : 0);
  // Returns to the payment's own row: with a difference row at 502 that is 501, without one the
  // row already current.
  denik.go(out.written);
  l.row = out.written;
  out.end = SaveEnd::Saved;
  return out;
}

// Reverting removes the pending journal row and any buffered change of the invoice; qdatum goes
// back to the statement's date.
void cancelCurrencyLine(Session& s, const CurrencyLine& l) {
  db::CommitGroup touched{data::firmTable(s, "denik")};
  if (db::Table* book = invoiceBook(s, l.purpose)) touched.add(*book);
  touched.revert();
  s.values().set("qdatum", l.statementDate);
}

}  // namespace obr::bank

/*
 * Carries a bank payment in another currency from a proposed journal row to its saving, with an
 * optional entry in a cash register. Opening appends a row to denik; the later steps read it with
 * currentLine, change the copy and put it back with writeLine. OtherCurrencyLine holds the row
 * number, the rate and the foreign amount between calls, so the currency must be chosen before the
 * foreign amount is converted. A refused save sets up a fresh row with the same contents, while
 * cancelling reverts the journal.
 */
#include "bank/other_currency.h"

#include <vector>

#include "bank/currency_line.h"
#include "cash/cash_book.h"
#include "data/open.h"
#include "journal/entry_rules.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/rates.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::bank {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
bool beginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string withoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// Both sides are compared trimmed, so "VU  " finds "VU". The filter is cleared first, since one
// left on the table could hide the row. An unknown kind gives an empty account.
std::string bankOfKind(Session& s, std::string_view kind) {
  db::Table& doklady = data::firmTable(s, "doklady");
  const std::string k = trimmed(kind);
  doklady.clearFilter();
  if (!doklady.locate([k, f = doklady.field("druh")](const db::Row& r) { return text::trim(r.text(f)) == k; }))
    return {};
  return trimmed(doklady.text("pbanka"));
}

// Frees the register on every way out of the save. The table is set only after lockFile succeeds,
// so a lock that was not obtained is not released.
struct CashBookLock {
  db::Table* table = nullptr;
  ~CashBookLock() {
    if (table) table->unlockFile();
  }
};

}  // namespace

OtherCurrencyLine openOtherCurrency(Session& s) {
  SharedValues& v = s.values();
  db::Table& denik = data::firmTable(s, "denik");
  OtherCurrencyLine out;
  // Kept apart from the line's date, because saving overwrites qdatum and cancelling has to put
  // this one back.
  out.statementDate = v.date("qdatum");
  OpenedLine& o = out.line;
  o.purpose = Purpose::Other;
  Line& p = o.proposal;
  std::string kind = v.text("qdruhdokl");
  if (trimmed(kind).empty()) kind = "VU  ";
  p.debit = p.credit = bankOfKind(s, kind);
  p.vars = std::string(10, ' ');
  p.date = out.statementDate;
  p.kind = kind;
  p.number = trimmed(v.text("qcisdokl"));
  p.text = v.text("qpopis");
  p.amount = v.number("qmauhr");
  p.centre = v.text("qstre");
  denik.appendBlank();
  denik.set("datum", p.date);
  setText(denik, "stredisko", p.centre);
  setText(denik, "popis", p.text);
  denik.set("castka", p.amount);
  setText(denik, "md", p.debit);
  setText(denik, "dal", p.credit);
  setText(denik, "vazkli", v.text("qvazkli"));
  setText(denik, "druhdok", kind);
  setText(denik, "cisdokl", v.text("qcisdokl"));
  setText(denik, "vars", p.vars);
  // The later steps find the appended row by this number; it must be renewed whenever the row is
  // replaced, as a refused save does.
  o.row = denik.recno();
  v.set("qmd", p.debit);
  v.set("qdal", p.credit);
  s.data().select("denik");
  return out;
}

void currencyChosen(Session& s, OtherCurrencyLine& l, std::string_view currency) {
  SharedValues& v = s.values();
  l.currency = trimmed(currency);
  v.set("qmena", l.currency);
  const Line line = currentLine(s, l.line);
  // Taken at the line's date as it stands now, and kept for foreignLeft and for the register
  // entry's vakurz.
  l.rate = rateForOneUnit(s, Value(l.currency), Value(line.date));
  zprava(s, "Datum kurzu " + v.date("qdatum").format());
}

void foreignLeft(Session& s, OtherCurrencyLine& l) {
  Line line = currentLine(s, l.line);
  // Replaces whatever amount the line had. 100 units at a rate of 25.125 give 2512.50.
  line.amount = Decimal::mulDiv(l.foreign, l.rate, Decimal(1), 2);
  writeLine(s, l.line, line);
}

Line otherKindLeft(Session& s, OtherCurrencyLine& l, std::string_view chosen) {
  SharedValues& v = s.values();
  Line line = currentLine(s, l.line);
  std::string code = trimmed(chosen);
  if (code.size() == 1) code = text::padRight(code, 4);
  line.debit = line.credit = bankOfKind(s, code);
  v.set("qdruhdokl", code);
  line.kind = code;
  // Only for this customer does a change of kind also renew the document number, taken from the
  // journal's numbers of that kind; for others the line keeps its number.
  if (data::customerNumber(s) == kCustomerDravoten) {
    db::Table& denik = data::firmTable(s, "denik");
    const Decimal highest = journal::highestDocumentNumber(denik, code, journal::KindMatch::Exact, l.line.row);
    line.number = trimmed(numberText(highest.round(0), 10, 0));
    v.set("qcisdokl", line.number);
  }
  writeLine(s, l.line, line);
  return line;
}

SaveOutcome saveOtherCurrency(Session& s, OtherCurrencyLine& l) {
  SaveOutcome out;
  SharedValues& v = s.values();
  db::Table& denik = data::firmTable(s, "denik");
  Line line = currentLine(s, l.line);
  v.set("qdatum", line.date);
  v.set("qcisdokl", line.number);
  setText(denik, "md", line.debit);
  setText(denik, "dal", line.credit);
  // Read before anything can be reverted: refuse has to copy it into the new row separately from
  // the line.
  const std::string vazkli = denik.text("vazkli");

  std::vector<std::string> tables{denik.alias()};
  db::Table* poklad = nullptr;
  CashBookLock lock;
  // Drops the pending changes of the journal, and of the register once it is locked, then refills
  // a new row from the line so that the entry can go on. poklad is captured by reference, so its
  // value at the time of the call decides whether the register is reverted.
  auto refuse = [&](const std::string& message) {
    db::CommitGroup touched{denik};
    if (poklad) touched.add(*poklad);
    touched.revert();
    denik.appendBlank();
    l.line.row = denik.recno();
    writeLine(s, l.line, line);
    setText(denik, "vazkli", vazkli);
    out.end = SaveEnd::Refused;
    out.message = message;
    return out;
  };

  const std::string debit = withoutBlanks(line.debit), credit = withoutBlanks(line.credit);
  db::Table& bpokl = data::firmTable(s, "bpokl");
  bpokl.clearFilter();
  // Without the checks for empty accounts, an empty side would fit every register, as an empty
  // prefix matches anything. Debit "211" finds a register with account "211 100", blanks being
  // ignored.
  const bool found = !debit.empty() && !credit.empty() &&
                     bpokl.locate([debit, credit, f = bpokl.field("ucet")](const db::Row& r) {
                       const std::string account = withoutBlanks(r.text(f));
                       return beginsWith(account, debit) || beginsWith(account, credit);
                     });
  // Neither a missing register nor an answer other than "A" refuses the payment; the journal row
  // is then saved alone.
  if (!found) {
    zprava(s, kNotARegister);
  } else if (anone(s, kRegisterQuestion) == "A") {
    const std::string code = bpokl.text("upok");
    // The debit side decides, even when both sides fit: a register account beginning with it makes
    // a receipt (P), otherwise the entry is a payment out (V).
    const bool receipt = beginsWith(withoutBlanks(bpokl.text("ucet")), debit);
    const char kind = receipt ? 'P' : 'V';
    v.set("qpozn", code);
    v.set("qnazpok", bpokl.text("unazev"));
    poklad = &data::firmTable(s, "poklad");
    // The lock must come before the numbers are read and last until the save, or two stations
    // could take the same voucher number.
    if (!poklad->lockFile()) {
      poklad = nullptr;
      zprava(s, kRegisterBusy, true);
      return refuse(kRegisterBusy);
    }
    lock.table = poklad;
    tables.push_back(poklad->alias());
    const cash::Numbers n = cash::registerNumbers(*poklad, code, kind);
    // The voucher number and the sequence are separate counters: a highest of 41 and a sequence of
    // 120 give voucher 42 and porci 121.
    const std::string number = cash::voucherNumberText(n.highest + 1);
    const std::string text(text::trimRight(line.text));
    const Decimal sign = receipt ? Decimal(1) : Decimal(-1);
    poklad->appendBlank();
    setText(*poklad, "oznaceni", code);
    poklad->set("porci", Decimal(n.sequence + 1));
    setText(*poklad, "druh", std::string(1, kind));
    setText(*poklad, "cislo", number);
    poklad->set("datum", line.date);
    poklad->set("datvy", line.date);
    setText(*poklad, "polozka", withoutBlanks(line.kind) + withoutBlanks(line.number) + " " + text);
    setText(*poklad, "firma", text);
    setText(*poklad, "pokladnik", "VD");
    poklad->set("castka", line.amount);
    setText(*poklad, "md", line.debit);
    setText(*poklad, "dal", line.credit);
    // castka keeps the amount as entered, while both totals carry the direction: 2512.50 paid out
    // is stored as -2512.50 in celkem.
    poklad->set("celkem", sign * line.amount);
    poklad->set("vakurz", l.rate);
    poklad->set("celkemv", sign * l.foreign);
    // The journal's text tells which entry of the register the line is.
    if (denik.recno() != l.line.row) denik.go(l.line.row);
    setText(denik, "popis", std::string(1, kind) + trimmed(number) + " " + text);
  }

  // Journal and register go into one save; when it fails, refuse takes both back. The register is
  // in the list only if an entry was made.
  if (!saveTogether(s, tables)) return refuse("Platbu nelze uložit.");
  out.written = denik.recno();
  out.end = SaveEnd::Saved;
  return out;
}

void cancelOtherCurrency(Session& s, const OtherCurrencyLine& l) {
  data::firmTable(s, "denik").revert();
  s.values().set("qdatum", l.statementDate);
}

}  // namespace obr::bank

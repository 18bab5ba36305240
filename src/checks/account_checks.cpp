/*
 * Totals the invoices or the VAT of a book and sets them against a turnover or the closing balance
 * of the account. accountFigures and vatFigures compute the balance, read the inputs from the
 * session's shared values, load one book and hand its rows to invoiceTotal or vatTotal, which work
 * only on what they are passed. The difference is documents less account, so a positive one means
 * the documents exceed the account's figure.
 */
#include "checks/account_checks.h"

#include "checks/customers.h"
#include "runtime/text.h"

namespace obr::checks {

namespace {

// A chosen block works as a prefix and overrides the leftOut list, which matters only for kLomdar
// with a blank block.
bool blockCounts(const CheckInputs& in, const BookRow& d) {
  if (!text::trim(in.block).empty()) return beginsWith(d.blok, in.block);
  if (in.customer == kLomdar) return !occursWithin(d.blok, in.leftOut);
  return true;
}

// The block is trimmed and then compared whole, so "D " passes and "DA" does not; a nonzero
// porcifa drops the advance.
bool isAdvance(const BookRow& d) {
  const std::string_view b = text::trim(d.blok);
  return (b == "D" || b == "G" || b == "DG") && d.porcifa == 0;
}

}  // namespace

const char* presetAccount(Ledger l) {
  switch (l) {
    case Ledger::Receivables:
      return "311.00";
    case Ledger::Payables:
      return "321.00";
    case Ledger::Advances:
      return "324.00";
  }
  return "";
}

// Advances give 9 whatever the variant; otherwise receivables take the even and payables the odd
// number of a pair, so Paid gives 6 or 5.
int modeOf(Variant v, Ledger l) {
  if (l == Ledger::Advances) return 9;
  const bool receivables = l == Ledger::Receivables;
  switch (v) {
    case Variant::Recorded:
      return receivables ? 4 : 3;
    case Variant::Paid:
      return receivables ? 6 : 5;
    case Variant::Unpaid:
      return receivables ? 8 : 7;
  }
  return 0;
}

Decimal invoiceTotal(Variant v, Ledger l, const CheckInputs& in, const std::vector<BookRow>& book) {
  Decimal sum;
  for (const BookRow& d : book) {
    if (l == Ledger::Advances) {
      // Neither the variant nor the block inputs matter here; an advance of 1000 with jizuhr 400
      // adds 600.
      if (inRange(d.datvy, in.from, in.to) && isAdvance(d)) sum += d.amounts.total() - d.jizuhr;
      continue;
    }
    if (!inRange(v == Variant::Paid ? d.datzapl : d.datvy, in.from, in.to)) continue;
    if (!blockCounts(in, d)) continue;
    // For lomdar without a chosen block the unpaid total takes every invoice of the period.
    const bool everyRow = in.customer == kLomdar && text::trim(in.block).empty();
    if (v == Variant::Unpaid && !everyRow && !d.datzapl.isEmpty()) continue;
    Decimal amount = d.amounts.total();
    if (l == Ledger::Payables) amount += d.amounts.dclo;
    if (v == Variant::Unpaid) amount -= d.jizuhr;
    sum += amount;
  }
  return sum;
}

Decimal vatTotal(const CheckInputs& in, const std::vector<BookRow>& book) {
  Decimal sum;
  for (const BookRow& d : book)
    if (inRange(d.datum, in.from, in.to)) sum += d.amounts.vat();
  return sum;
}

CheckFigures accountFigures(Session& s, Variant v, Ledger l) {
  CheckFigures f;
  f.balance = journal::computeBalance(s);
  const CheckInputs in = readCheckInputs(s.values());
  f.documents = invoiceTotal(v, l, in, readBook(s.data().get(l == Ledger::Payables ? "dofa" : "odfa")));
  // Advances and unpaid invoices keep the closing balance; the others replace it with a turnover,
  // e.g. paid payables give false == false and so the debit.
  Decimal compared = f.balance.closing;
  if (l != Ledger::Advances && v != Variant::Unpaid) {
    // Recorded receivables are debited, paid ones credited; payables the other way round.
    const bool debit = (v == Variant::Recorded) == (l == Ledger::Receivables);
    compared = debit ? f.balance.debit : f.balance.credit;
  }
  f.difference = f.documents - compared;
  return f;
}

CheckFigures vatFigures(Session& s, bool input) {
  CheckFigures f;
  f.balance = journal::computeBalance(s);
  f.documents = vatTotal(readCheckInputs(s.values()), readBook(s.data().get(input ? "dofa" : "odfa")));
  f.difference = f.documents - (input ? f.balance.debit : f.balance.credit);
  return f;
}

}  // namespace obr::checks

/*
 * Describes one installation's ledger screen mostly as data: a table of columns, each naming a
 * field of the line or carrying a function that computes its value. Beside it stand small tests
 * that decide which lines are printed and which invoices a detail view shows. Nothing here changes
 * a ledger line or keeps state besides that constant table.
 */
#include "ledger/kestap_ledger_view.h"

#include "runtime/text.h"

namespace obr::ledger {

namespace {

// The running totals each take in one more age band: with 100, 40, 10 and 5 in `ke31`, `ke60`,
// `ke90` and `ke361` they give 140, 150 and 155. `pres361` is in none of them.
Decimal sixty(const LedgerLine& l) { return l.ke31 + l.ke60; }
Decimal ninety(const LedgerLine& l) { return l.ke31 + l.ke60 + l.ke90; }
Decimal year(const LedgerLine& l) { return l.ke31 + l.ke60 + l.ke90 + l.ke361; }
Decimal overdue(const LedgerLine& l) { return l.overdue(); }
// The 3 here and the 2 below are repeated as the last number of the matching column entries; keep
// them equal.
Decimal simple(const LedgerLine& l) { return simpleDelay(l, 3); }
Decimal weighted(const LedgerLine& l) { return weightedDelay(l, 2); }

}  // namespace

const std::vector<LedgerColumn>& kestapLedgerColumns() {
  using K = ColumnKind;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<LedgerColumn> columns = {
      {"Blok", "book", nullptr, nullptr, K::Text, "blok"},
      {"firma", "firm", "firmas", nullptr, K::Text, "firma"},
      {"celkem", "total", "castkas", nullptr, K::Amount, "celkem"},
      {"nezaplaceno", "not yet paid", "nezapls", nullptr, K::Amount, "nezapl"},
      {"po splatnosti", "after due date", "pospls", nullptr, K::Amount, nullptr, overdue},
      {"Upomínka 1", nullptr, nullptr, nullptr, K::Text, "datu1"},
      {"Upomínka 2", nullptr, nullptr, nullptr, K::Text, "datu2"},
      {"Upomínka 3", nullptr, nullptr, nullptr, K::Text, "datu3"},
      // The tag exists, so its heading orders by it as the others do.
      {"ve splatnosti", "befor due date", "vespls", nullptr, K::Amount, "kednesku"},
      {"IČ", nullptr, nullptr, nullptr, K::Text, "ico"},
      {"do 30 dní", "in 30 days", nullptr, nullptr, K::Amount, "ke31"},
      {"31-60 dní", "31 - 60 days", nullptr, nullptr, K::Amount, "ke60"},
      {"celk.1-60", nullptr, nullptr, nullptr, K::Amount, nullptr, sixty},
      {"61-90 dní", nullptr, nullptr, nullptr, K::Amount, "ke90"},
      {"celk..1-90", nullptr, nullptr, nullptr, K::Amount, nullptr, ninety},
      {"91-365 dní", nullptr, nullptr, nullptr, K::Amount, "ke361"},
      {"celk..1-365", nullptr, nullptr, nullptr, K::Amount, nullptr, year},
      {"přes 365 dní ", "After 365 days", nullptr, nullptr, K::Amount, "pres361"},
      {"odch. prostá", nullptr, nullptr, "suma dní po spl. u fak.zapl. / počtem fak.", K::Delay, nullptr, simple, 3},
      {"odch.vážená ", nullptr, nullptr, "suma(dní po spl. u fak.zapl. x  hodn.fak.) / suma hodn.faktur", K::Delay,
       nullptr, weighted, 2},
      {"dni po spl.", nullptr, nullptr, nullptr, K::Amount, "odchp"},
      {"fakt. po spl.", nullptr, nullptr, nullptr, K::Amount, "pocodch"},
      {"hodn.f.xdny", nullptr, nullptr, nullptr, K::Amount, "odchf"},
      {"hodn.f.", nullptr, nullptr, nullptr, K::Amount, "pocodchf"},
  };
  return columns;
}

// Tests for zero and not for the sign, so a negative balance is printed too.
bool kestapLinePrinted(const LedgerLine& l) { return !l.nezapl.isZero(); }

bool kestapInDetailView(DetailView view, Date datzapl, Date datspl, Date datdo) {
  // Judged as of `datdo`: with a closing date of 31 March, an invoice paid on 5 April is still
  // open. The Paid view looks only at whether a payment date exists, so it shows that invoice as
  // well.
  const bool open = datzapl.isEmpty() || datzapl > datdo;
  switch (view) {
    case DetailView::All: return true;
    case DetailView::Paid: return !datzapl.isEmpty();
    case DetailView::Unpaid: return open;
    case DetailView::Overdue: return open && !datspl.isEmpty() && datspl < datdo;
    // An invoice due on `datdo` itself belongs here, as Overdue needs an earlier due date.
    case DetailView::NotDue: return open && !(datspl < datdo);
  }
  return false;
}

std::string kestapChangePartnerQuestion(std::string_view name, long long partner) {
  // Trimmed to keep the padding of a stored name out of the sentence.
  return "Nastavena firmu na " + std::string(text::trim(name)) + " " + std::to_string(partner) + " změnit?";
}

}  // namespace obr::ledger

// The demo firm's books over the period: each month planned as a list of
// documents (the regular costs on their days, then documents at random
// until the month has its share of the journal's rows), put in date order
// and written into the journal, both invoice books, the issued invoices'
// headers and lines and the cash book.
#include <algorithm>
#include <string>
#include <vector>

#include "data/demo_books.h"
#include "data/demo_codelists.h"

namespace obr::data::demo {

Books::Books(const DemoOptions& o, const std::filesystem::path& folder, const Firm& firm,
             std::vector<Partner>& partners, DemoSummary& summary)
    : o_(o),
      firm_(firm),
      summary_(summary),
      rng_(o.seed, kDocumentStream),
      moments_(o.seed, o.journalRows / std::max(1, o.months * 21 * 2)),
      ws_(db::WorkspaceOptions{.clock = o.clock}),
      denik_(ws_, folder, "DENIK"),
      dofa_(ws_, folder, "dofa"),
      odfa_(ws_, folder, "odfa"),
      faktury_(ws_, folder, "faktury"),
      lines_(ws_, folder, "faktury2"),
      poklad_(ws_, folder, "POKLAD") {
  for (Partner& p : partners) {
    if (p.role == Role::EuCustomer)
      euCustomers_.push_back(&p);
    else if (p.role == Role::EuMaker)
      euMaker_ = &p;
    else
      (p.role == Role::Customer ? customers_ : suppliers_).push_back(&p);
  }
  periodEnd_ = Date::ymd(o.year, o.months, 1).lastOfMonth();
  cashBalance_ = Decimal(kCashOpening);
  currencyBalance_ = Decimal(kCurrencyOpening);
  for (const DailyRate& r : dailyRates(o, periodEnd_))
    if (std::string_view(r.code) == "EUR") euroRates_[r.day] = r.rate;
}

void Books::run() {
  std::vector<std::vector<Doc>> later(static_cast<std::size_t>(o_.months) + 2);
  for (int m = 1; m <= o_.months; ++m) {
    const long long target = o_.journalRows * m / o_.months;
    std::vector<Doc> month = std::move(later[static_cast<std::size_t>(m)]);
    planMonth(m, target, month, later);
    std::stable_sort(month.begin(), month.end(), [](const Doc& a, const Doc& b) {
      return a.date != b.date ? a.date < b.date : a.order < b.order;
    });
    for (Doc& d : month) write(d);
  }
  denik_.commit();
  dofa_.commit();
  odfa_.commit();
  faktury_.commit();
  lines_.commit();
  poklad_.commit();
  summary_.journalRows = denik_.appended();
  summary_.issuedLines = lines_.appended();
  summary_.bankStatements = statement_;
}

// Goods still to be bought: what was sold, at the purchase prices, and a stock to start with.
Decimal Books::goodsToBuy() const {
  return (goodsSold_ * Decimal::fromUnits(72, 2) + Decimal(kOpeningStock) - goodsBought_).truncate(0);
}

void Books::planMonth(int m, long long target, std::vector<Doc>& month, std::vector<std::vector<Doc>>& later) {
  const Date first = Date::ymd(o_.year, m, 1), last = first.lastOfMonth();
  const std::vector<Date> days = workingDays(first, last);
  const long long start = planned_;
  auto accept = [&](Group g, long long limit) {
    if (g.docs.empty() || planned_ + g.rows() > limit) return false;
    planned_ += g.rows();
    cashBalance_ += g.cashChange;
    currencyBalance_ += g.currencyChange;
    for (const Doc& d : g.docs)
      if (const Decimal change = bankChange(d); !change.isZero()) bankPlan_[d.date] += change;
    for (Doc& d : g.docs) {
      const int dm = d.date.month();
      if (dm == m)
        month.push_back(std::move(d));
      else
        later[static_cast<std::size_t>(dm)].push_back(std::move(d));
    }
    return true;
  };
  for (std::size_t i = 0; i < days.size(); ++i) {
    const Date day = days[i];
    // Payments the firm cannot put off (wages, the cash drawn) would take
    // the account too low: the firm draws on its bank loan first.
    if (const Decimal low = lowestBankFrom(day); low < Decimal(kBankFloor / 2)) {
      const Decimal draw = ((Decimal(kBankFloor) - low) / Decimal(50000)).truncate(0) * Decimal(50000) +
                           Decimal(100000);
      accept(Group{{bankDoc(day, {{kBank, kBankLoan, draw, "Čerpání bankovního úvěru", ""}})}}, target);
    }
    // Regular costs on their usual days of the month.
    if (i == 0) accept(regular(day, Role::Landlord, "518.10", "Nájemné " + monthText(m), firm_.rent), target);
    if (i == 3) accept(regular(day, Role::Telecom, "518.20", "Telefon a internet " + monthText(m),
                               amountBetween(rng_, 890, 2490)), target);
    if (i == 5) accept(regular(day, Role::Accountant, "518.30", "Vedení účetnictví " + monthText(m),
                               firm_.accounting), target);
    if (i == 7) accept(regular(day, Role::Energy, "502.00", "Elektřina - záloha " + monthText(m),
                               amountBetween(rng_, 2500, 7500)), target);
    if (i + 1 == days.size()) {
      accept(payroll(day, m), target);
      accept(Group{{internalDoc(day, {{"551.00", "082.00", firm_.depreciation, "Účetní odpisy majetku",
                                       kCentreOffice}})}},
             target);
      accept(Group{{bankDoc(day, {{"568.00", kBank, amountBetween(rng_, 150, 450), "Poplatky za vedení účtu",
                                   ""}})}},
             target);
      accept(Group{{bankDoc(day, {{kBank, "662.00", amountBetween(rng_, 5, 80), "Úroky z účtu", ""}})}},
             target);
    }
    // Now and then a trip to a supplier abroad, paid in euros from the euro register.
    if (currencyRng_.chance(15)) accept(currencyExpense(day), target);
    // Goods sold to the customers abroad and machines bought in Italy.
    if (i == 2 || (i == 13 && euRng_.chance(60))) accept(euSupply(day), target);
    if (i == 1 && euRng_.chance(75)) accept(euPurchase(day), target);
    const long long dayTarget = start + (target - start) * static_cast<long long>(i + 1) /
                                            static_cast<long long>(days.size());
    while (accept(randomDocument(day), dayTarget)) {
    }
    if (i + 1 == days.size()) {
      // The rest of the month's rows, so that the journal has exactly the rows asked for.
      while (planned_ < target) {
        const long long n = std::min<long long>(target - planned_, rng_.between(1, 3));
        accept(adjustments(day, static_cast<int>(n)), target);
      }
    }
  }
}

Group Books::randomDocument(Date day) {
  const long long k = rng_.between(0, 99);
  if (k < 27) return randomReceived(day);
  if (k < 58) return randomIssued(day);
  if (k < 73) return cashReceipt(day);
  if (k < 97) return cashExpense(day);
  return adjustments(day, static_cast<int>(rng_.between(1, 2)));
}

void Books::write(Doc& d) {
  switch (d.kind) {
    case DocKind::Received: writeReceived(*d.invoice); break;
    case DocKind::Issued: writeIssued(*d.invoice); break;
    case DocKind::Payment: writePayment(d); break;
    case DocKind::Cash: writeCash(d); break;
    case DocKind::CurrencyCash: writeCurrencyCash(d); break;
    case DocKind::Bank: writeBank(d); break;
    case DocKind::Internal: writeInternal(d); break;
  }
}

}  // namespace obr::data::demo

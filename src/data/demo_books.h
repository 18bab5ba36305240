#pragma once
// The demo firm's documents of the period and the books they are written
// into. A month is planned first as a list of documents, each with its
// date; the list is put in date order and then written, so that numbers and
// link keys grow with the dates as they do when documents are entered day
// by day. The books' work is cut by subsystem: the month's plan
// (demo_books.cpp), invoices (demo_invoices.cpp), cash (demo_cash.cpp), the
// bank (demo_bank.cpp) and the journal (demo_journal.cpp).

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/demo_batch_table.h"
#include "data/demo_codelists.h"
#include "data/demo_generators.h"
#include "data/demo_parts.h"
#include "runtime/date.h"
#include "runtime/db/workspace.h"

namespace obr::data::demo {

struct Line {
  const PriceItem* item;
  Decimal quantity, amount;
};

struct Invoice {
  bool issued = false;
  Partner* partner = nullptr;
  std::string subject, account, centre, header;
  Bands bands;
  // A document of a partner in another member state: its amount in euros
  // at the day's rate, and (received) the VAT the firm assesses itself on
  // its base.
  bool eu = false;
  Decimal euros, rate, selfAssessed;
  std::vector<Line> lines;
  Date received, vatDate, due, paidOn;
  Decimal paid;
  // Given when the invoice is written.
  int number = 0;
  std::string key, symbol;
};

struct Posting {
  std::string debit, credit;
  Decimal amount;
  std::string text;
  std::string centre;
};

struct CashEntry {
  bool receipt = true;
  Bands bands;
  std::string account;  // the counter-account: credit of a receipt, debit of an expense
  std::string party, item, centre, vatKind;
};

// A line of the euro register: an amount in euros at the day's rate.
struct CurrencyEntry {
  bool receipt = true;
  Decimal euros, rate, crowns;
  std::string account;  // the counter-account: credit of a receipt, debit of an expense
  std::string party, item;
};

enum class DocKind { Received, Issued, Payment, Cash, CurrencyCash, Bank, Internal };

struct Doc {
  Date date;
  int order = 0;  // within a day: books and internal documents, then cash, then the bank
  DocKind kind = DocKind::Internal;
  std::shared_ptr<Invoice> invoice;  // Received, Issued, Payment
  Decimal amount;                    // Payment
  CashEntry cash;                    // Cash
  CurrencyEntry currency;            // CurrencyCash
  std::vector<Posting> postings;     // Bank rows of the firm's own, Internal

  long long rows() const {
    switch (kind) {
      case DocKind::Received:
      case DocKind::Issued: return invoice->bands.vat().isZero() && invoice->selfAssessed.isZero() ? 1 : 2;
      case DocKind::Payment: return 1;
      case DocKind::Cash: return cash.bands.vat().isZero() ? 1 : 2;
      case DocKind::CurrencyCash: return 1;
      case DocKind::Bank:
      case DocKind::Internal: return static_cast<long long>(postings.size());
    }
    return 0;
  }
};

// Documents that come or go together: an invoice and the payments that
// settle it, an expense and the cash drawn from the bank to pay it.
struct Group {
  std::vector<Doc> docs;
  Decimal cashChange;
  Decimal currencyChange;  // euros in the euro register
  long long rows() const {
    long long n = 0;
    for (const Doc& d : docs) n += d.rows();
    return n;
  }
};

// A statement row of the bank's own (demo_bank.cpp), an internal document (demo_journal.cpp).
Doc bankDoc(Date d, std::vector<Posting> postings);
Doc internalDoc(Date d, std::vector<Posting> postings);

// Moments of the documents' entry: they give the link keys, which grow
// with time as the keys of the running program do, and the stamps `kdy`.
class Moments {
 public:
  Moments(std::uint64_t seed, long long docsPerDay) : rng_(seed, kMomentStream) {
    // About five hours of entry a day, whatever the number of documents.
    step_ = std::max<long long>(2, 36'000'000 / std::max<long long>(1, docsPerDay));
  }
  std::int64_t take(Date d) {
    if (d != day_) {
      day_ = d;
      last_ = std::max<std::int64_t>(last_, msOf(d) + 7 * 3'600'000 + rng_.between(0, 2 * 3'600'000));
    }
    last_ += rng_.between(1, step_);
    return last_;
  }
  std::int64_t last() const { return last_; }
  static DateTime when(std::int64_t ms) {
    return DateTime::fromJulianDayMs(kEpoch + ms / 86'400'000, ms % 86'400'000);
  }

 private:
  static constexpr std::int64_t kEpoch = 2451545;  // 1.1.2000
  static std::int64_t msOf(Date d) { return (d.julianDay() - kEpoch) * 86'400'000; }

  Rng rng_;
  long long step_;
  Date day_;
  std::int64_t last_ = 0;
};

// Nine characters of a moment in base 36, as the link keys begin.
std::string keyStem(std::int64_t v);

// The firm's documents of the period, planned a month at a time and
// written into the journal, both invoice books, the issued invoices' headers
// and lines and the cash book.
class Books {
 public:
  Books(const DemoOptions& o, const std::filesystem::path& folder, const Firm& firm, std::vector<Partner>& partners,
        DemoSummary& summary);

  void run();

  const std::set<std::pair<std::string, std::string>>& pairs() const { return pairs_; }
  std::int64_t lastMoment() const { return moments_.last(); }

 private:
  // ---- the month's plan (demo_books.cpp) ------------------------------------
  Decimal goodsToBuy() const;
  void planMonth(int m, long long target, std::vector<Doc>& month, std::vector<std::vector<Doc>>& later);
  Group randomDocument(Date day);
  void write(Doc& d);
  std::string monthText(int m) const { return std::to_string(m) + "/" + std::to_string(o_.year); }

  // ---- invoices (demo_invoices.cpp) -----------------------------------------
  Partner* supplier(Role r);
  void settle(Invoice& inv, Group& g, int payPercent, int earliest, int latest);
  Group invoiceGroup(std::shared_ptr<Invoice> inv, int payPercent, int earliest, int latest);
  std::shared_ptr<Invoice> receivedInvoice(Date day, Partner* p);
  Group regular(Date day, Role role, const char* account, std::string subject, Decimal base);
  Group randomReceived(Date day);
  Group randomIssued(Date day);
  Group euSupply(Date day);
  Group euPurchase(Date day);
  std::string printedNumber(const char* block, long long number) const;
  void bookRow(BatchTable& t, const Invoice& inv, const char* kindOfBook, const char* block, std::int64_t moment,
               const std::string& vatKind);
  void writeReceived(Invoice& inv);
  void writeIssued(Invoice& inv);
  void writeEuIssued(Invoice& inv);
  void header(const Invoice& inv);

  // ---- cash (demo_cash.cpp) -------------------------------------------------
  Group cashReceipt(Date day);
  Group currencyExpense(Date day);
  Doc currencyDoc(Date day, bool receipt, Decimal euros, const char* account, const char* party, const char* item);
  Decimal euroRateOn(Date day) const;
  Doc transfer(Date day, bool receipt, Decimal amount);
  Group cashExpense(Date day);
  void writeCash(const Doc& d);
  void writeCurrencyCash(const Doc& d);

  // ---- the bank (demo_bank.cpp) ---------------------------------------------
  static Decimal bankChange(const Doc& d);
  Decimal lowestBankFrom(Date from) const;
  void statementFor(Date d);
  void writePayment(const Doc& d);
  void writeBank(const Doc& d);

  // ---- the journal (demo_journal.cpp) ---------------------------------------
  Group adjustments(Date day, int rows);
  Group payroll(Date day, int m);

  struct JournalRow {
    Date date;
    const char* kind;
    std::string number, text;
    Decimal amount;
    std::string debit, credit, centre;
    const char* block;
    std::string symbol, key;
    std::int64_t moment;
  };

  void journal(const JournalRow& r);
  std::string key(std::int64_t moment, const char* block, long long number);
  void writeInternal(const Doc& d);

  const DemoOptions& o_;
  const Firm& firm_;
  DemoSummary& summary_;
  Rng rng_;
  Rng currencyRng_{o_.seed, kCurrencyCashStream};
  Rng euRng_{o_.seed, kEuStream};
  Moments moments_;
  db::Workspace ws_;
  BatchTable denik_, dofa_, odfa_, faktury_, lines_, poklad_;
  std::vector<Partner*> suppliers_, customers_, euCustomers_;
  Partner* euMaker_ = nullptr;
  Date periodEnd_;
  Decimal cashBalance_;
  Decimal currencyBalance_;                // euros in the euro register
  std::map<Date, Decimal> euroRates_;      // the euro's rate by working day
  std::map<Date, Decimal> bankPlan_;  // the planned changes of the bank account by day
  Decimal goodsSold_, goodsBought_;   // bases of the goods sold and bought so far
  long long planned_ = 0;
  long long recid_ = 0;
  int received_ = 0, issued_ = 0, euReceived_ = 0, euIssued_ = 0;
  long long cashReceipts_ = 0, cashExpenses_ = 0, cashLines_ = 0, cashInBook_ = 0, cashOutBook_ = 0;
  long long currencyReceipts_ = 0, currencyExpenses_ = 0, currencyLines_ = 0;
  long long internal_ = 0;
  long long statement_ = 0;
  Date statementDate_;
  std::string statementKey_;
  std::set<std::pair<std::string, std::string>> pairs_;
};

}  // namespace obr::data::demo

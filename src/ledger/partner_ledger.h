#pragma once
// The partner ledger: the invoices of one book summed per partner into what
// was invoiced, paid and left open as at a reference day, the open amount
// split into ageing bands, and two measures of how late the partner paid.
//
// Everything here is plain computation over rows already read: the
// conditions come from the shared values into a struct and are compared
// with each invoice in code, nothing typed becomes part of a filter text.
// The customers' ledger aged to the run date, the ledger screens, their
// prints and exports use the same selection, grouping and bands: the aged
// ledger is the same computation with three of its conditions set apart
// (which date the range is of, the day the open amounts are aged at, and
// whether a payment after the end date still leaves the invoice open).

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ledger/book_conditions.h"
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/shared_values.h"

namespace obr::ledger {

// How invoices are gathered into the ledger's rows (`qdrsuma`).
enum class Cumulation { Partner = 1, Subject = 2, RegistrationNumber = 3 };

// Whether an invoice is open: as at a day (paid in full after it still
// counts as open), or while it has no payment date whatever day it is.
enum class Openness { AsAtDay, UntilPaid };

struct LedgerConditions {
  Book book = Book::Received;
  Date from, to;          // `datod`, `datdo`; `to` is also the day the ledger is judged at
  std::string blocks;     // `qciucd`, trimmed and upper-cased; empty: every block
  std::string centre;     // `qstredi`, trimmed; empty: every centre
  Cumulation cumulation = Cumulation::Partner;
  int order = 1;          // `qsetrid`: 2 by total, 3 by overdue amount, anything else by name
  int paymentState = 0;   // `qvybvse`: 2 keeps what is open and overdue at `to`
  bool byVatDate = false;  // the range is of the VAT date `datum`, not of `datvy`
  Date agedAt;            // the day the open amounts are aged at; empty: `to`
  Openness openness = Openness::AsAtDay;

  Date ageingDay() const { return agedAt.isEmpty() ? to : agedAt; }
};
LedgerConditions readLedgerConditions(const SharedValues& v, Book book);
// The customers' ledger as it stands on the day of the run: issued invoices
// are open while they have no payment date and are aged against `today`,
// received ones are judged as at `datdo`; the range is of the date kind
// `qdrdatum` (1 `datvy`, else `datum`); no centre and no payment-state
// condition.
LedgerConditions readAgedLedgerConditions(const SharedValues& v, Book book, Date today);

// One invoice as the ledger reads it.
struct LedgerInvoice {
  long long dodal = 0, porci = 0;
  Date datvy, datum, datspl, datzapl;
  Date datu1, datu2, datu3;  // reminders (issued invoices)
  Decimal amount;  // the invoice total a full payment writes into `jizuhr`
  Decimal jizuhr;
  std::string zpupla, druhvyd, blok, stredisko, predmet, vars, ico;
  // Only for a partner's invoice detail.
  std::string vazkli, mena;
  Decimal mencastka, menjizuhr, kurz;
};

// The ledger amount of an invoice from its stored amounts: the bases and VAT
// of every band, on received invoices also customs duty and, unless left
// out, rounding.
struct InvoiceAmounts {
  Decimal castka, castka23, castka5, castkan, dandph23, dandph5, dandphn, dclo, zaokfa;
};
enum class Rounding { Counted, LeftOut };
Decimal ledgerAmount(Book book, const InvoiceAmounts& a, Rounding rounding = Rounding::Counted);

// The block filter: the invoice's trimmed block code occurs in the typed
// codes ("1U" keeps "1", "U" and "1U"); an empty code never does.
bool blockSelected(std::string_view blocks, std::string_view blockCode);
// The centre: both upper-cased agree over the shorter length, the invoice's
// centre taken at its stored width of four, so a blank centre is never a
// typed one's and a four-character code selects exactly that centre.
bool centreSelected(std::string_view centre, std::string_view invoiceCentre);
// Open at `day`: not paid in full, or paid in full after it.
bool openAt(const LedgerInvoice& inv, Date day);
bool isOpen(const LedgerInvoice& inv, Date day, Openness openness);
// The date the range is of.
Date selectionDate(const LedgerInvoice& inv, bool byVatDate);
// Every condition but the partner's: the range of `datvy` (or `datum`),
// blocks, centre, the payment state, and invoices only (no cash document,
// no kind "H").
bool invoiceSelected(const LedgerConditions& c, const LedgerInvoice& inv);

// The ageing band of an overdue amount d = day - due date: 0 not yet due,
// then 1-29, 30-59, 60-89, 90-364 and 365 or more (an empty due date is the
// oldest); the band 90-364 is split again at 120, 150 and 180.
enum class AgeBand { NotDue, Upto29, Upto59, Upto89, Upto364, From365 };
enum class LateBand { Upto119, Upto149, Upto179, Upto364 };
AgeBand ageBand(Date datspl, Date day);
LateBand lateBand(Date datspl, Date day);  // for an amount of the band 90-364

// What the invoices of one row add up to, as at one day.
struct LedgerFigures {
  Decimal nezapl;     // open remainders of the invoices open at the day
  Decimal nzapl;      // totals of the invoices paid by the day
  long long odchp = 0, pocodch = 0;  // days late and number of the late-paid invoices
  Decimal odchf, pocodchf;           // days late × total, and the totals, of the late-paid
  Decimal njizuhr;    // part payments of the invoices not paid in full
  Decimal celkem;     // totals of every invoice
  Decimal kednesku, kpospl;  // open and not yet due, open and overdue
  Decimal ke31, ke60, ke90, ke361, pres361;  // kpospl by age
  Decimal ke120, ke150, ke180, ke365;        // ke361 by age

  // Adds one invoice as at `day`: open as `openness` says, aged at `day`. A
  // paid invoice whose due date is empty is late-paid (an empty date is
  // earlier than every date) with no days late, as there is no day to count
  // from.
  void add(const LedgerInvoice& inv, Date day, Openness openness = Openness::AsAtDay);
};

// The address book's partners by number: the first row of each number.
struct Partner {
  std::string firma, ico;  // ico trimmed
};
using PartnerDirectory = std::unordered_map<long long, Partner>;

// One row of the ledger. The fields that are not sums come from the last
// invoice of the group the computation read.
struct LedgerRow {
  long long dodal = 0;
  Date datvy, datum;
  std::string blok, stredisko;
  std::string firma;  // the partner's name, or with cumulation 2 the subject
  // The partner's registration number (cumulations 1 and 3), with
  // cumulation 2 the one stored on the invoice.
  std::string ico;
  LedgerFigures figures;
  Date datu1, datu2, datu3;  // the latest reminders of the group's open invoices
  Date datzapl;
  std::string vars;
  long long porci = 0;
  Decimal jizuhr;
};

// The key an invoice is grouped by: the partner number (cumulation 1), the
// exact subject (2), or the registration number the address book gives the
// partner (3), so a number stale in the book changes nothing. Empty when
// the invoice is not in the ledger: cumulations 1 and 3 need the partner in
// the address book.
struct GroupKey {
  bool included = false;
  std::string key;
  const Partner* partner = nullptr;
};
GroupKey groupKeyOf(Cumulation c, const LedgerInvoice& inv, const PartnerDirectory& partners);

// The ledger made one invoice at a time, as the book is read: an invoice is
// selected, grouped and summed as at `c.to` (aged at `c.ageingDay()`) when
// it is added, and only a row a group is kept, however long the book.
class LedgerGroups {
 public:
  // Both must outlive this.
  LedgerGroups(const LedgerConditions& c, const PartnerDirectory& partners);
  void add(const LedgerInvoice& inv);
  // The rows in the order `c.order` asks for; nothing is left here.
  std::vector<LedgerRow> take();

 private:
  LedgerRow& rowOf(const GroupKey& g, const LedgerInvoice& inv);

  const LedgerConditions& c_;
  const PartnerDirectory& partners_;
  Date day_;
  std::vector<LedgerRow> rows_;
  std::unordered_map<long long, std::size_t> byPartner_;  // cumulation 1
  std::unordered_map<std::string, std::size_t> byKey_;    // cumulations 2 and 3
};

// The same over invoices already read.
std::vector<LedgerRow> computeLedger(const LedgerConditions& c, const std::vector<LedgerInvoice>& invoices,
                                     const PartnerDirectory& partners);
// Orders the rows: 2 by `celkem`, 3 by `kpospl` (both descending), anything
// else by `firma` as the work table's name tag orders it.
void orderLedger(std::vector<LedgerRow>& rows, int order);

// The sums over all rows that the ledger screens show.
struct LedgerTotals {
  Decimal cnzapl, cdluzi, ckednesku, cnjizuhr, cke31, cke60, cke90, cke361, cpres361, cnezapl;
  Decimal cke120, cke150, cke180, cke365;
};
LedgerTotals totalsOf(const std::vector<LedgerRow>& rows);
void storeTotals(SharedValues& v, const LedgerTotals& t);

}  // namespace obr::ledger

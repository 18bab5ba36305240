/*
 * Holds the rules of the partner's invoice list and its letters, with no table access. The list is
 * read from shared values, filtered, aged and sorted by `computePartnerInvoices`; totals, tints
 * and letter sums are then taken from the listed rows. The letter functions turn a kind of letter
 * and a customer into dates, a template, a file name and an amount. The remaining functions word
 * the questions and decide about reassignment.
 */
#include "ledger/partner_invoices.h"

#include "ledger/partner_ledger_view.h"

#include <algorithm>
#include <cstdio>

#include "data/editions.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

constexpr int kDravoten = 316;
constexpr int kTelvac = 235;
constexpr std::size_t kReassignedWidth = 30;

long long whole(const SharedValues& v, std::string_view name, long long dflt) {
  return v.exists(name) ? v.number(name).toInt64().value_or(dflt) : dflt;
}

}  // namespace

PartnerInvoiceConditions readPartnerInvoiceConditions(const SharedValues& v, Book book, std::string_view firma,
                                                      std::string_view ico) {
  // The range, blocks and cumulation are the ledger's, but its choice of the VAT date is not taken
  // over: this list filters and sorts by `datvy`.
  const LedgerConditions l = readLedgerConditions(v, book);
  PartnerInvoiceConditions c;
  c.book = book;
  c.from = l.from;
  c.to = l.to;
  c.blocks = l.blocks;
  c.cumulation = l.cumulation;
  c.paymentState = l.paymentState;
  c.partner = whole(v, "Qodb", 0);
  c.firma = std::string(firma);
  c.ico = std::string(text::trim(ico));
  c.order = static_cast<int>(whole(v, "Qserad", 1));
  return c;
}

bool invoicePartnerOf(const PartnerInvoiceConditions& c, const LedgerInvoice& inv, const PartnerDirectory& partners) {
  switch (c.cumulation) {
    case Cumulation::Subject: return text::trimRight(inv.predmet) == text::trimRight(c.firma);
    case Cumulation::RegistrationNumber: {
      const auto it = partners.find(inv.dodal);
      // The directory's number takes precedence, and the one stored on the invoice counts only
      // when the partner is not in the directory. A partner listed there without a number thus
      // matches nothing, and two empty numbers never make a match.
      const std::string_view ico = it != partners.end() ? std::string_view(it->second.ico) : text::trim(inv.ico);
      return !ico.empty() && ico == c.ico;
    }
    case Cumulation::Partner: break;
  }
  return inv.dodal == c.partner;
}

bool invoiceListed(const PartnerInvoiceConditions& c, const LedgerInvoice& inv, const PartnerDirectory& partners) {
  if (!invoicePartnerOf(c, inv, partners)) return false;
  if (inv.datvy < c.from || inv.datvy > c.to) return false;
  if (!c.blocks.empty() && !blockSelected(c.blocks, inv.blok)) return false;
  if (c.paymentState == 2 && !(inv.datzapl.isEmpty() || (inv.datzapl > c.to && inv.datspl < c.to))) return false;
  return true;
}

DetailRow partnerInvoiceRowOf(const LedgerInvoice& inv, Date day) {
  DetailRow r;
  r.inv = inv;
  r.celkem = inv.amount;
  // `nezapl` follows the payment date alone, while the bands below follow the state on `day`. An
  // invoice of 1000 due on 10 June and paid on 5 July has zero `nezapl`, yet for 30 June, if
  // `openAt` counts it open, `ke31` gets the 1000.
  if (inv.datzapl.isEmpty()) {
    r.nezapl = inv.amount - inv.jizuhr;
    r.mennezapl = inv.mencastka - inv.menjizuhr;
  }
  if (!openAt(inv, day)) return r;
  const Decimal open = inv.datzapl.isEmpty() ? inv.amount - inv.jizuhr : inv.amount;
  switch (detailBand(inv.datspl, day)) {
    case DetailBand::NotDue: r.kednesku = open; break;
    case DetailBand::Upto30: r.ke31 = open; break;
    case DetailBand::Upto89: r.ke90 = open; break;
    case DetailBand::Upto364: r.ke361 = open; break;
    case DetailBand::From365: r.pres361 = open; break;
  }
  return r;
}

std::vector<DetailRow> computePartnerInvoices(const PartnerInvoiceConditions& c,
                                              const std::vector<LedgerInvoice>& invoices,
                                              const PartnerDirectory& partners) {
  std::vector<DetailRow> rows;
  for (const LedgerInvoice& inv : invoices)
    if (invoiceListed(c, inv, partners)) rows.push_back(partnerInvoiceRowOf(inv, c.to));
  const bool byDue = c.order == 4;
  std::stable_sort(rows.begin(), rows.end(), [byDue](const DetailRow& a, const DetailRow& b) {
    return byDue ? a.inv.datspl < b.inv.datspl : a.inv.datvy < b.inv.datvy;
  });
  return rows;
}

DetailTotals detailTotalsOf(const std::vector<ListedRow>& rows) {
  DetailTotals t;
  for (const ListedRow& r : rows) {
    t.issued += r.celkem;
    t.inCurrency += r.mencastka;
    if (r.datzapl.isEmpty()) {
      // Part payments count only on documents without a payment date, as a paid one already adds
      // its whole total. With 1000 paid and 500 of which 200 is settled, the result is 1500
      // issued, 1000 paid, 200 partly paid and 300 unpaid.
      t.partlyPaid += r.jizuhr;
      t.inCurrencyUnpaid -= r.menjizuhr;
    } else {
      t.paid += r.celkem;
      t.inCurrencyUnpaid -= r.mencastka;
    }
  }
  t.unpaid = t.issued - t.paid - t.partlyPaid;
  // Until here the field holds only deductions below zero; adding the whole sum gives the rest, as
  // in -100-20+150=30.
  t.inCurrencyUnpaid += t.inCurrency;
  return t;
}

// An unpaid document is counted up to `day`, a paid one up to its payment, so its delay no longer
// grows. Due on 1 March and paid on 11 March gives 10 whatever the `day`.
long long daysAfterDue(const ListedRow& r, Date day) {
  if (r.datzapl.isEmpty()) return r.datspl < day ? day.julianDay() - r.datspl.julianDay() : 0;
  return r.datzapl > r.datspl ? r.datzapl.julianDay() - r.datspl.julianDay() : 0;
}

RowTint rowTint(const ListedRow& r, Date day) {
  if (!r.datzapl.isEmpty()) return RowTint::Paid;
  // A document due on `day` itself is already tinted as overdue, though `daysAfterDue` gives 0 for
  // it.
  return r.datspl <= day ? RowTint::Overdue : RowTint::NotDue;
}

LetterCustomer letterCustomerOf(int qmain) {
  switch (qmain) {
    case data::customer::ivb: return LetterCustomer::Ivb;
    case data::customer::kestap: return LetterCustomer::Kestap;
    case data::customer::ipra: return LetterCustomer::Ipra;
    default: return LetterCustomer::Other;
  }
}

// The second date is three days after today or after `datdo`, depending on the letter. For `Ivb`,
// with today 10 July and `datdo` 30 June, the first reminder gives 30 June and 13 July, the second
// 30 June and 3 July.
LetterDates letterDates(Letter l, LetterCustomer c, Date today, Date datdo) {
  const bool ivb = c == LetterCustomer::Ivb;
  switch (l) {
    case Letter::Reminder1: return {ivb ? datdo : today, today.addDays(3)};
    case Letter::Reminder2: {
      const bool fromEnd = ivb || c == LetterCustomer::Ipra;
      return {fromEnd ? datdo : today, (fromEnd ? datdo : today).addDays(3)};
    }
    case Letter::Reminder3: return {ivb ? datdo : today, (ivb ? datdo : today).addDays(3)};
    case Letter::Acknowledgement: return {ivb ? datdo : today, today.addDays(3)};
    case Letter::Balance: break;
  }
  return {datdo, today.addDays(3)};
}

// The two confirmations are the same for every customer and are settled first; the customer
// matters only for reminders. The names must be those registered by `addPartnerDetailReports`.
std::string letterTemplate(Letter l, LetterCustomer c) {
  switch (l) {
    case Letter::Acknowledgement: return "upomu";
    case Letter::Balance: return "upom3s";
    default: break;
  }
  switch (c) {
    case LetterCustomer::Ivb:
    case LetterCustomer::Kestap: return l == Letter::Reminder3 ? "upom4" : "upom3";
    case LetterCustomer::Ipra: return "upomu1";
    case LetterCustomer::Other: break;
  }
  return "upom2";
}

std::string letterPdfName(Letter l, long long partner) {
  const char* letter = "";
  switch (l) {
    case Letter::Reminder1: letter = "UPOMINKA1"; break;
    case Letter::Reminder2: letter = "UPOMINKA2"; break;
    case Letter::Reminder3: letter = "UPOMINKA3"; break;
    case Letter::Acknowledgement: letter = "UZNANI"; break;
    case Letter::Balance: letter = "SALDO"; break;
  }
  // The second reminder to partner 123 gives "UPOMINKA2_123", without an extension.
  return std::string(letter) + "_" + std::to_string(partner);
}

Decimal letterAmount(Letter l, const std::vector<ListedRow>& rows) {
  const bool reminder = l == Letter::Reminder1 || l == Letter::Reminder2 || l == Letter::Reminder3;
  Decimal sum;
  // Reminders ask for what is still open, while the acknowledgement and the balance state full
  // totals. No rows give zero.
  for (const ListedRow& r : rows) sum += reminder ? r.nezapl : r.celkem;
  return sum;
}

bool printedInDetail(int qserad, bool anyNonZero, const Decimal& celkem) {
  // Orders other than 2 and 4 print every row. In those two a zero total is left out, and a
  // negative one, such as -100, is printed only with `anyNonZero`.
  if (qserad != 2 && qserad != 4) return true;
  return anyNonZero ? !celkem.isZero() : celkem > Decimal();
}

bool anyNonZeroTotalPrinted(int qmain) { return qmain == data::customer::ivb || qmain == kDravoten; }

std::string overwriteReminderQuestion(int k, Date recorded, long long porci, const Decimal& remainder) {
  char number[32], amount[64];
  // The widths of 8 and 12 are minimums that pad with blanks on the left; a longer number is not
  // cut to them.
  std::snprintf(number, sizeof number, "%8lld", porci);
  std::snprintf(amount, sizeof amount, "%12s", remainder.toString(2).c_str());
  return "Datum " + std::to_string(k) + ".upomínky již zapsán " + recorded.format() + ",č.fakt." + number +
         ",částka " + amount + ", přepsat ?";
}

std::string recordReminderQuestion(int k) { return "Zapsat datum " + std::to_string(k) + ". upomínky ?"; }

bool sameSubjectForReassignment(std::string_view predmet, std::string_view firma) {
  // Padding before the cut makes both sides 30 long, so names that first differ at the 31st
  // character count as the same.
  return text::left(text::padRight(predmet, kReassignedWidth), kReassignedWidth) ==
         text::left(text::padRight(firma, kReassignedWidth), kReassignedWidth);
}

bool reassignmentShown(const SharedValues& v, int qmain) { return qmain == kTelvac || reassignmentLogin(v); }

// Seeing the reassignment is not enough to run it: the right must also be at least 3.
bool mayReassign(const SharedValues& v, int qmain, int right) { return right >= 3 && reassignmentShown(v, qmain); }

}  // namespace obr::ledger

#pragma once
// One partner's documents behind a row of the partner ledger, from either
// book: each document of the ledger's period, blocks and payment state with
// its total, what is unpaid of it, its amounts in its currency and what is
// open of it as at the end date `datdo`, in one of the detail's own age
// bands. Beside it what the partner detail shows and writes of them: its
// totals, the days after due and the tint of a row, the dates and templates
// of its letters, the question before a reminder date is overwritten and
// which documents a reassignment by name changes.

#include <string>
#include <string_view>
#include <vector>

#include "ledger/partner_detail.h"
#include "ledger/partner_ledger.h"

namespace obr::ledger {

struct PartnerInvoiceConditions {
  Book book = Book::Issued;
  Date from, to;          // `datod` (empty: from the first document), `datdo`
  std::string blocks;     // `qciucd`, trimmed and upper-cased
  Cumulation cumulation = Cumulation::Partner;
  int paymentState = 0;   // `qvybvse`
  long long partner = 0;  // `Qodb`
  std::string firma;      // the ledger row's name as stored (cumulation 2 compares it whole)
  std::string ico;        // the ledger row's registration number, trimmed
  int order = 1;          // `Qserad`: 4 by due date, else by `datvy`
};
PartnerInvoiceConditions readPartnerInvoiceConditions(const SharedValues& v, Book book, std::string_view firma,
                                                      std::string_view ico);

// The partner of the ledger row: by number, by the subject as stored, or by
// the registration number the ledger grouped by (the address book's number
// of the document's partner, the document's own when the partner is not in
// the address book), so the detail lists what its ledger line counts.
bool invoicePartnerOf(const PartnerInvoiceConditions& c, const LedgerInvoice& inv, const PartnerDirectory& partners);
// The partner, `datvy` in the period, the blocks, and with `qvybvse` 2 only
// the documents with no payment date or paid after `datdo` while due before
// it. Cash documents are taken as invoices are.
bool invoiceListed(const PartnerInvoiceConditions& c, const LedgerInvoice& inv, const PartnerDirectory& partners);

// One row: `nezapl` and `mennezapl` go by the payment date alone, the bands
// by what is open at `day` (a document paid after it open in full).
DetailRow partnerInvoiceRowOf(const LedgerInvoice& inv, Date day);
// The listed documents in ascending order of `datvy` (of `datspl` with
// `Qserad` 4), documents of one date in the book's order.
std::vector<DetailRow> computePartnerInvoices(const PartnerInvoiceConditions& c,
                                              const std::vector<LedgerInvoice>& invoices,
                                              const PartnerDirectory& partners);

// ---- the detail screen -----------------------------------------------------

// What the detail reads of one listed row.
struct ListedRow {
  Decimal celkem, jizuhr, nezapl, mencastka, menjizuhr;
  Date datspl, datzapl;
};
struct DetailTotals {
  Decimal issued;      // "Vystaveno" / "Přijato": every total
  Decimal paid;        // "Zaplaceno": totals of the rows with a payment date
  Decimal partlyPaid;  // "Částečně uhrazeno": `jizuhr` of the rows without one
  Decimal unpaid;      // "Nezaplaceno"
  // "V měně": the currency totals added whatever their currency, and that
  // less what is paid of them; shown only when both are non-zero.
  Decimal inCurrency, inCurrencyUnpaid;
  bool showCurrency() const { return !inCurrency.isZero() && !inCurrencyUnpaid.isZero(); }
};
DetailTotals detailTotalsOf(const std::vector<ListedRow>& rows);

// "dni po spl.": an unpaid row's days overdue at `day`, a paid row's days
// paid late; 0 when not late.
long long daysAfterDue(const ListedRow& r, Date day);
enum class RowTint { Overdue, NotDue, Paid };  // RGB(254,233,235), RGB(236,255,245), white
RowTint rowTint(const ListedRow& r, Date day);

// The installations whose letters differ.
enum class LetterCustomer { Other, Ivb, Kestap, Ipra };
LetterCustomer letterCustomerOf(int qmain);
enum class Letter { Reminder1, Reminder2, Reminder3, Acknowledgement, Balance };
struct LetterDates {
  Date datvy, datspl;
};
LetterDates letterDates(Letter l, LetterCustomer c, Date today, Date datdo);
// The template of the letter ("upom2", "upom3", "upom4", "upomu1", "upomu",
// "upom3s").
std::string letterTemplate(Letter l, LetterCustomer c);
// The name the print dialog proposes for the letter's PDF: the letter and
// the partner's number, as an invoice's print is named by its number, so
// that letters to two partners do not share one file ("UPOMINKA2_123",
// "UZNANI_123", "SALDO_123").
std::string letterPdfName(Letter l, long long partner);
// The amount the letter states: the unpaid remainders for a reminder, the
// totals for the confirmations.
Decimal letterAmount(Letter l, const std::vector<ListedRow>& rows);

// "Tisk" of a view other than all documents prints only the rows with a
// positive total (at `ivb` and `dravoten` any non-zero one).
bool printedInDetail(int qserad, bool anyNonZero, const Decimal& celkem);
bool anyNonZeroTotalPrinted(int qmain);

// The question before reminder `k`'s date recorded on `recorded` is
// overwritten: the document number right-aligned in 8, its remainder in 12.
std::string overwriteReminderQuestion(int k, Date recorded, long long porci, const Decimal& remainder);
std::string recordReminderQuestion(int k);

// Whether a document's subject is the ledger row's name for a
// reassignment: their first 30 characters agree, trailing blanks counting.
bool sameSubjectForReassignment(std::string_view predmet, std::string_view firma);

// "Adresář" is for task right 3 and a login of `QPREPISFIR` (`qloginjm`),
// at the installation telvac for every login; shown only for those logins.
bool reassignmentShown(const SharedValues& v, int qmain);
bool mayReassign(const SharedValues& v, int qmain, int right);

}  // namespace obr::ledger

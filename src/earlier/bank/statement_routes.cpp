/*
 * Holds the decisions of the earlier statement screen as functions of their arguments: which form
 * an invoice payment opens, and which amount, text and document kind it hands over. The customer
 * number matters for the form and the sequence, while the hand-off depends on book and action.
 */
#include "earlier/bank/statement_routes.h"

#include "bank/currency_line.h"
#include "bank/statement_line.h"
#include "earlier/bank/czk_line.h"
#include "runtime/text.h"

namespace obr::earlier::bank {

namespace {

bool rateCustomer(int qmain, bool with440) {
  return qmain == obr::bank::kCustomerLomdar || qmain == obr::bank::kCustomerDravoten || qmain == kCustomer433 ||
         (with440 && qmain == kCustomer440);
}

}  // namespace

bool czkInvoice(const db::Table& book) {
  // A zero rate, as on an invoice where none was entered, counts as crowns just like a rate of 1.
  const Decimal rate = book.number("kurz");
  return rate.isZero() || rate == Decimal(1);
}

LineFormName routeInvoicePayment(Book which, InvoiceAction action, bool czk, bool advanceBlock, int qmain) {
  switch (action) {
    case InvoiceAction::Currency:
      return LineFormName::Currency;
    case InvoiceAction::DueClick:
      return LineFormName::Czk;
    case InvoiceAction::WithAdvance:
      // This comes before the advance test: an issued invoice at rate 25 opens the currency form
      // at lomdar even with an advance block. Customer 440 is left out here and counts only for
      // the plain Czk action.
      if (!czk && which == Book::Issued && rateCustomer(qmain, false)) return LineFormName::Currency;
      return advanceBlock ? LineFormName::Advance : LineFormName::Czk;
    case InvoiceAction::Czk:
      return !czk && rateCustomer(qmain, true) ? LineFormName::Currency : LineFormName::Czk;
  }
  return LineFormName::Czk;
}

obr::bank::HandOff earlierHandOff(const db::Table& book, Book which, InvoiceAction action) {
  const obr::bank::Payment payment =
      action == InvoiceAction::Currency ? obr::bank::Payment::Currency : obr::bank::Payment::Czk;
  // WithAdvance and DueClick are handed over as Czk, so the customs duty below applies to them as
  // well: 1000.00 with dclo 210.00 becomes 1210.00.
  obr::bank::HandOff h = obr::bank::invoiceHandOff(book, which, payment);
  // One joint for every action: the number, "-" and the subject.
  if (const std::size_t at = h.text.find(" - "); at != std::string::npos)
    h.text = h.text.substr(0, at) + "-" + h.text.substr(at + 3);
  // The CZK payment of a received invoice owes its customs duty too.
  if (which == Book::Received && payment == obr::bank::Payment::Czk) h.amount += book.number("dclo");
  return h;
}

std::string earlierKind(std::string_view inForce, Book which, InvoiceAction action) {
  // Trimmed for the tests only; a kind that is kept goes back with its padding. For example, "BV
  // " survives the Czk action but becomes "VU  " under WithAdvance, which keeps only kinds
  // beginning with V.
  const std::string kind(text::trimRight(inForce));
  switch (action) {
    case InvoiceAction::Czk:
      return kind.empty() ? "VU  " : std::string(inForce);
    case InvoiceAction::WithAdvance:
      return kind.starts_with('V') ? std::string(inForce) : "VU  ";
    case InvoiceAction::Currency:
      if (which == Book::Received) return "VU";
      return kind.starts_with('V') ? std::string(inForce) : "VU";
    case InvoiceAction::DueClick:
      return "VU";
  }
  return "VU";
}

bool keepsSequence(int qmain) { return qmain == obr::bank::kCustomerLomdar || qmain == kCustomerVorn; }

}  // namespace obr::earlier::bank

#pragma once
// The printed document of a paid advance ("doklad o zaplacení"): composed
// as an issued invoice is, a new header row in `faktury`, the item lines
// in the work table `fsoub` (the layout of `faktury2`) and the VAT
// recapitulation, and printed on the issued-invoice template "faktura#"
// with the advance title (`qtityfa` 4).
//
//   AdvancePrint p = prepareAdvanceDocument(session, advance, Occasion::AfterPayment);
//   ... open tiskset over fsoub ...
//   finishAdvanceDocument(session, advance, p);   // stored together, fsoub erased
//
// The print after "Zaplacení zálohy" then makes the document's lines the
// invoice's stored item lines; a reprint stores only its header. Every
// print adds one header of the invoice's key. What a print stores (the
// header, the Czech print defaults with "Kč", the stored lines) goes in
// as one unit or not at all.

#include <string>

#include "bank/advance_line.h"
#include "runtime/session.h"

namespace obr::bank {

inline const std::string kPaidAdvanceTitle = "ZAPLACENÁ ZÁLOHOVÁ FAKTURA Č.";
inline const std::string kAdvanceNotStored = "Doklad o zaplacení nelze uložit.";

enum class Occasion {
  AfterPayment,  // "A" to the question after "Zaplacení zálohy"
  Reprint,       // "Tisk dokl. o zaplacení"
};

struct AdvancePrint {
  Occasion occasion = Occasion::Reprint;
  std::string cisfak;  // the printed number by `Qcifakbl`
};

// Everything up to the print dialog: the header appended (pending, current
// in `faktury`), the Czech `faparam` row given "Kč", the lines in `fsoub`
// (selected, at its first line), the recapitulation rounded by the
// document rounding, `qnazreport` "faktura#" and `qtityfa` 4. The invoice
// row of `odfa` as the form holds it, with the form's band texts and date.
AdvancePrint prepareAdvanceDocument(Session& s, const AdvanceLine& a, Occasion occasion);

// After the dialog: after a payment the invoice's stored lines replaced by
// the document's; stored as one unit (refused: the reason shown, nothing
// stored, false); `fsoub` closed and erased in every case.
bool finishAdvanceDocument(Session& s, const AdvanceLine& a, const AdvancePrint& p);

}  // namespace obr::bank

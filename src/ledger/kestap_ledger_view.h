#pragma once
// What the customers' ledger screen of kestap (`eivydhve`) shows beyond the
// standard one: its 24 columns with the reminder dates and the registration
// number, the lines its print takes and the wording of its reassignment.

#include <string>
#include <string_view>
#include <vector>

#include "ledger/partner_ledger_view.h"

namespace obr::ledger {

// The installation with its own customers' ledger screen (`qmain`).
inline constexpr int kLedgerKestap = 296;

// The 24 columns in order; the computed ones carry their value.
const std::vector<LedgerColumn>& kestapLedgerColumns();

// The print "eisals" takes only the partners who still owe something.
bool kestapLinePrinted(const LedgerLine& l);

// A detail view's invoice: all; paid (a payment date); unpaid at the
// closing date `datdo` (no payment date, or one after it); and of those the
// ones due before it.
bool kestapInDetailView(DetailView view, Date datzapl, Date datspl, Date datdo);

// "Nastavena firmu na <name> <number> změnit?"
std::string kestapChangePartnerQuestion(std::string_view name, long long partner);

}  // namespace obr::ledger

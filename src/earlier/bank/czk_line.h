#pragma once
// The CZK statement line of the earlier statement screen: u2vuzap2, and its
// variant u2vuzap6 of the installations lomdar and vorn, which can start a
// line as a copy of the line saved before it.
//
// They stand on the current line's steps (bank/statement_line.h): the
// proposals, the numbers, the payment marking and the register copies,
// all stored as one save. What differs: no tax-records split, the row's
// block is the paid invoice's (a line without invoice has none), customer
// 91 also writes a received invoice's payment into the currency register,
// and the installation ivb carries the parent group's reporting codes of the
// invoice's journal row.

#include <optional>
#include <string>

#include "bank/statement_line.h"
#include "data/editions.h"
#include "runtime/session.h"

namespace obr::earlier::bank {

using obr::bank::OpenedLine;
using obr::bank::Purpose;
using obr::bank::SaveOutcome;

enum class Variant {
  Plain,     // u2vuzap2
  KeptLine,  // u2vuzap6
};

// The maker's own installation; customer 433 is another one (statement_routes.h).
inline constexpr int kCustomerVorn = data::customer::maker;

inline const obr::bank::LineRules kEarlierRules{
    .taxRecords = false, .invoiceBlock = true, .currencyCopyBothBooks = true};

// The previous line that u2vuzap6 repeats (`ymd` ... `yblok`), kept for the
// whole run; none before a line was saved with the keep flag on.
bool keptLineExists(const SharedValues& v);

// Opens the line for the purpose the caller states (the invoice book
// standing on the invoice). A line without invoice proposes the highest
// number of its kind among the journal rows its filter lets through, that
// is the rows the caller's page of other payments lists, rather than over
// the whole journal. Nothing when an invoice payment finds no invoice.
std::optional<OpenedLine> openEarlierLine(Session& s, Purpose purpose, Variant variant);

// The group codes an account of the chart gives at ivb when the debit
// (`qdc8`) or credit (`qdc8dal`) field is left: those of accounts outside
// classes 5 and 6.
void takeDevelopmentCode(Session& s, std::string_view account, bool debit);

// "Uložit": the line, its invoice marking and register rows as one save;
// u2vuzap6 with the keep flag on then keeps the line for the next.
SaveOutcome saveEarlierLine(Session& s, OpenedLine& line, Variant variant);

}  // namespace obr::earlier::bank

#pragma once
// The small views two customer installations have over one partner: the
// branches of a partner with their order limits (tarv), and the partner's
// credit against its overdue unpaid issued invoices (ipra).
//
// The branches (TVSTRED) and the service cases with their items (pripady,
// polozky) are the customer's own tables of the installation root, which
// no other part of the program opens; they are used with the widths the
// installation's files have.

#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::partners {

inline const std::string kBranchAlias = "tvstred";
inline const std::string kBranchKey = "idstred";
inline const std::string kCasesAlias = "pripady";
inline const std::string kItemsAlias = "polozky";
inline const std::string kLimitCursor = "curtisk";
inline const std::string kInvoiceCursor = "fa1";

inline const std::string kNoBranchTable = "Tabulka středisek TVSTRED v instalaci není.";
inline const std::string kBlankBranchNumber = "Číslo střediska nesmí být prázdné!";

// The customer's table `alias` of the installation root (file `alias`.dbf,
// case ignored): the open one, else opened shared and buffered when the
// file exists; null when it does not.
db::Table* openCustomerTable(Session& s, const std::string& alias);

// A field's value as a number, also where the installation keeps it as text.
Decimal numberIn(const db::Table& t, std::string_view field);

// The limit print's cursor `curtisk` (selected): for each case of the
// partner and its branch, the case's items in state "DO" or "FO" summed
// into `cena`, with the branch's number, name, contact name and largest
// order amount; with `onlyLimited` only branches whose `objc` is above 0.
// Cases without such items or without their branch give no row. Null (and
// no cursor) when the cases or their items are missing.
db::Table* buildBranchLimits(Session& s, db::Table& branches, long long partner, bool onlyLimited);

// What the credit view shows of a partner.
struct CreditState {
  Decimal unpaid;     // overdue and unpaid, with VAT
  Decimal credit;     // the partner's credit limit
  Decimal available;  // credit less unpaid
  bool cashOnly = false;  // "Platba pouze za hotové": the unpaid amount reaches the credit
};
CreditState creditState(Session& s, const Decimal& partner, const Decimal& credit);

// The caption of the credit view for the partner's name.
std::string creditCaption(std::string_view name);

// The cursor `fa1` (selected, at its top) of the partner's rows of the
// issued-invoice book in the order of their issue date: ČÍSLO, DATUM,
// FIRMA, CELKEM (with VAT), UHRAZENO, VYSTAVENO, SPLATNOST, ZAPLACENO, VARS.
db::Table& buildPartnerInvoices(Session& s, const Decimal& partner);
// Narrows `fa1` to the rows without a date of full payment, or shows all.
void showUnpaidOnly(db::Table& fa1, bool unpaidOnly);

}  // namespace obr::partners

#pragma once
// The two runs of the findings list: "výstup" lists every issued document
// of the period (invoices and cash documents) with its postings debited to
// the account groups 311, 331, 333, 335, 211, 324, 325 and 394 (credits to
// 343.20 left aside) and marks those whose postings do not add up to the
// bases total, or that have a base without VAT; "vstup" lists every
// received invoice with its postings on 321 and marks those whose balance
// on 321 (credits less debits) is not what is still open. Both add to what
// U2TXTCH holds. A marked row's document kind is "XX".

#include <vector>

#include "checks/reconciliation.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::checks {

inline const std::string kIssuedGroups = "311;331;333;335;211;324;325;394;";
inline const std::string kReceivedGroups = "321;";

// A marked difference: the document kind begins with "XX".
bool markedFinding(std::string_view dndruhdok);

// The runs over the session's `odfa` or `dofa`, `denik` and `u2txtch`,
// for the period `from`..`to`; each sets `Qretez` to its account groups
// and leaves the walked book limited to the period (and to invoices, for
// the received book). Returns the number of documents marked.
std::size_t runIssuedFindings(Session& s, Date from, Date to);
std::size_t runReceivedFindings(Session& s, Date from, Date to);

// The issued documents (in their order) against their revenue postings in
// the period: the rows of each one's link key that debit one of the
// account groups and credit anything but 343.20. The sum of a document's
// postings must be its bases total; otherwise, or for an exempt base when
// `markExempt`, its last posting row is marked. A document without such
// postings is never marked.
struct RevenueRules {
  // The findings list's reading: an empty debit passes the groups, an empty
  // credit counts as 343.20, a document without a link key takes the rows
  // without one. Otherwise a posting needs a debit account and only
  // 343.20 and its analytics are left out.
  bool lenient = false;
  bool markExempt = true;
};
std::vector<Finding> revenueFindings(const std::vector<BookRow>& documents, const std::vector<JournalRow>& journal,
                                     Date from, Date to, RevenueRules rules);
// The revenue postings check over `odfa` (not narrowed), `denik` and
// `u2txtch`: the documents whose VAT date lies in the period, the rows
// added to the list; sets `Qretez`. Returns the number of documents marked.
std::size_t runRevenueCheck(Session& s, Date from, Date to, bool markExempt);

}  // namespace obr::checks

#pragma once
// The earlier cash-documents screen "au2hoto" where it differs from the
// current one (cash/documents/cash_documents.h): the new documents it hands
// to the earlier entry forms and the documents it hands to the earlier
// issuing form. Everything else is the current screen's.

#include "cash/documents/cash_documents.h"
#include "runtime/session.h"

namespace obr::earlier::cash {

using obr::cash::CashPage;

// `qstrefil` of a centre entry: the current screen's pattern, but a pattern
// of asterisks alone compares no position (the centre must then begin with
// the asterisks themselves, and nothing is listed).
std::string centrePattern(std::string_view entry);

// "Přidat": the page's new pending cash document of block `qblok` numbered
// over the whole block. Received: the accounts of "HP" as `doklady` has
// them (the entry takes the block's own), `Qnenulo` 2 for an invoicing-only
// user, else 1, `qcheckdph` as the list left it. Issued: the earlier issued
// entry's own preparation of an "HV" document.
void prepareNewDocument(Session& s, CashPage page);

// "Vystavení dokladu": the current screen's start (the number drawn and
// the row stored under the book's lock, the header pending, "Kč" in the
// Czech print defaults), and `Qvazkli` the document's link key, by which the
// earlier issuing form finds its header and book row.
obr::cash::IssueStart startIssue(Session& s);
// "Oprava dokladu": the current screen's preparation and `Qvazkli` the current document's key.
void prepareReissue(Session& s);

}  // namespace obr::earlier::cash

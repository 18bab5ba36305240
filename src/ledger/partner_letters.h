#pragma once
// The letters of the partner detail: reminders I to III, the confirmation
// of acknowledged liabilities and the balance confirmation. Each is printed
// over the listed documents with a one-row header table `fakturyu` of the
// issued-invoice header's structure: the partner of the first listed row,
// the firm, the payment presets and the bank account. The header is a work
// table of its own, made anew for each letter under a name no other user
// has, so two users writing to two partners at once each print their own.

#include <string>
#include <vector>

#include "ledger/partner_invoices.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::ledger {

// The rows the detail lists (its filter in force, rows removed from the
// list left out) in their order, with their link keys.
struct ListedDocuments {
  std::vector<ListedRow> rows;
  std::vector<std::string> keys;
  long long firstPartner = 0;
  bool any() const { return !rows.empty(); }
};
ListedDocuments readListedDocuments(db::Table& soubor1);

// Makes the header `fakturyu` for letter `l` dated as `letterDates` says
// for the installation, sets `Qcisdokl`, `Qcelkemc`, `qbucty`,
// `Qnazreport` (the template) and `QPDFNAME` (letterPdfName of the first
// listed row's partner), opens `upompod` when it is not open, and
// leaves `soubor1` selected for the print. A partner missing from the
// address book leaves the header empty.
db::Table& prepareLetter(Session& s, Letter l, const ListedDocuments& docs);

}  // namespace obr::ledger

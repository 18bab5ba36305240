#pragma once
// The partner ledger over the firm's tables: the book and the address book
// read once, the ledger computed, and its work table `soubor` (one row a
// partner group, with its sort tags, none in force) written in the firm
// folder under a new name, erased when it is closed.

#include <filesystem>
#include <string_view>
#include <vector>

#include "ledger/partner_ledger.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"

namespace obr::ledger {

// Every invoice of the book in record order, deleted rows left out, whatever
// filter, range or order a list has on it; those and the row are put back.
std::vector<LedgerInvoice> readLedgerInvoices(db::Table& book, Book kind);
// The address book's partners, the first row of each number in record order.
PartnerDirectory readPartners(db::Table& adresys);

// The work table's columns in order (the registration number only with
// cumulations 1 and 3); the partner and document numbers as the book has them.
std::vector<db::FieldDef> ledgerTableFields(Cumulation c, const db::Structure& book);
db::Table& writeLedgerTable(db::Workspace& ws, const std::filesystem::path& dir, std::string_view alias, Cumulation c,
                            const db::Structure& book, const std::vector<LedgerRow>& rows);

// The ledger of the received ("P") or issued (any other letter) book from the
// shared selection values: with cumulation 3 the book's registration numbers
// are first brought up to date as the outputs menu's copy does it; the work
// table is left selected on its first row under `soubor`, its name in the
// shared value `soubor`, and the totals and `qhotovost` are set.
db::Table& computePartnerLedger(Session& s, std::string_view kind);

}  // namespace obr::ledger

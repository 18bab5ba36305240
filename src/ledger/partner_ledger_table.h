#pragma once
// The partner ledger over the firm's tables: the book and the address book
// read once, the ledger computed, and its work table `soubor` (one row a
// partner group, with its sort tags, none in force) written in the firm
// folder under a new name, erased when it is closed.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ledger/partner_detail.h"
#include "ledger/partner_ledger.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"

namespace obr::ledger {

// What is read of each invoice besides what every ledger needs.
struct InvoiceReading {
  Rounding rounding = Rounding::Counted;  // the received book's `zaokfa` in the amount
  bool detail = false;                    // the link key and the currency columns
};
// Every invoice of the book in record order, deleted rows left out, whatever
// filter, range or order a list has on it; those and the row are put back.
// Each is handed over as it is read and is valid only during the call.
void forEachLedgerInvoice(db::Table& book, Book kind, InvoiceReading reading,
                          const std::function<void(const LedgerInvoice&)>& fn);
std::vector<LedgerInvoice> readLedgerInvoices(db::Table& book, Book kind, InvoiceReading reading = {});
// The address book's partners, the first row of each number in record order.
PartnerDirectory readPartners(db::Table& adresys);

// The work table's columns in order (the registration number only with
// cumulations 1 and 3); the partner and document numbers as the book has them.
std::vector<db::FieldDef> ledgerTableFields(Cumulation c, const db::Structure& book);
db::Table& writeLedgerTable(db::Workspace& ws, const std::filesystem::path& dir, std::string_view alias, Cumulation c,
                            const db::Structure& book, const std::vector<LedgerRow>& rows);

// The ledger aged to the run date: its columns in order, the block of the
// row's invoice with its name from the block list (`bloky`), on issued
// invoices also the VAT date and the reminders; the registration number in
// every cumulation.
std::vector<db::FieldDef> agedLedgerTableFields(Book kind, const db::Structure& book, const db::Structure* blocks);

// The names of the block list by trimmed code.
using BlockNames = std::unordered_map<std::string, std::string>;
BlockNames readBlockNames(db::Table& bloky);

enum class LedgerVariant {
  Standard,
  // The customers' ledger of its own customer: aged to the run date, by the
  // chosen date kind, with no tags of its own and the whole-firm flag
  // `celfir` cleared.
  AgedToRunDate,
};

// The ledger of the received ("P") or issued (any other letter) book from the
// shared selection values: with cumulation 3 the book's registration numbers
// are first brought up to date as the outputs menu's copy does it; the work
// table is left selected on its first row under `soubor`, its name in the
// shared value `soubor`, and the totals and `qhotovost` are set.
db::Table& computePartnerLedger(Session& s, std::string_view kind, LedgerVariant variant = LedgerVariant::Standard);

// The invoices of the current row of the ledger `soubor`, for the partner
// detail (`Qodb` the row's partner number): the work table `soubor1`, one
// row an invoice of the issued book, left open and selected, its name in the
// shared value `soubor1`; a detail table still open goes first.
std::vector<db::FieldDef> detailTableFields(const db::Structure& book);
db::Table& computePartnerDetail(Session& s);
// The documents of the ledger row's partner from the received ("P") or the
// issued (any other letter) book into `soubor1`, for the partner detail:
// `Qodb` the row's partner, `Qserad` the order; the ledger `soubor` is left
// on its row.
std::vector<db::FieldDef> partnerInvoiceTableFields(Book kind, const db::Structure& book);
db::Table& computePartnerInvoices(Session& s, std::string_view kind);

// The rows into a new `soubor1` of the given columns (those it lacks left
// out), a detail table still open closed first; left selected on its first
// row, its name in the shared value `soubor1`.
db::Table& writeDetailTable(Session& s, const std::vector<db::FieldDef>& fields, const std::vector<DetailRow>& rows);

}  // namespace obr::ledger

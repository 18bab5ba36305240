#pragma once
// The earlier EU entry of received documents "au2fapvye" (block "U", for
// `ivb` "Y"), no menu opens it: the current EU entry
// (invoices/received/eu_entry.h) and its save `saveImportDocument` with the
// earlier edition's opening (earlier_entry.h `openDocument`), captions and
// date of the rate, and the rules below.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::earlier::received {

// The journal number of a kind other than FD and HP: one above the highest
// numeric number among the block's journal rows whose kind is the chosen one
// or a leading part of it (an empty kind among them).
std::string euJournalNumber(db::Table& denik, std::string_view kind, std::string_view block);

// Leaving "Doklad": the kind's four accounts, the block's `zavimp` as both
// credits where set, in block "U" the VAT row from the block's input VAT
// `dpnimp` to its output VAT `dpvimp` (block "Y" of `ivb` keeps the
// kind's); `Qpracuc`, `Qdruhdokl`; FD and HP keep the document's number,
// another kind gets euJournalNumber.
void euJournalKindLeft(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky, db::Table& denik,
                       std::string_view kind);

// Leaving the variable symbol: numeric at `lomdar` and at 433, else by
// symbol and account; `vars`, `doduc` and `evidcislo` written either way.
std::optional<std::string> euSymbolLeft(Session& s, db::Table& dofa, db::Table& view, std::string_view symbol);

}  // namespace obr::earlier::received

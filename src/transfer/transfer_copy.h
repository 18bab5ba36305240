#pragma once
// `u2cestod`: the firm's issued-invoice book copied into the invoice
// transfer table of a folder another installation reads.

#include <filesystem>
#include <string>

#include "runtime/session.h"
#include "transfer/dos_export.h"
#include "transfer/year_tables.h"

namespace obr::transfer {

inline const std::string kTransferTableName = "ODFAPR.DBF";
inline const std::string kDataNotFound = "Data nenalezena opakujte vyhledání";

// The transfer table of `folder` (found without regard to case).
std::filesystem::path transferTableIn(const std::filesystem::path& folder);

// Replaces the rows of the transfer table `table` (a folder's ODFAPR.DBF)
// with the rows of the firm's `odfa`, fields by name, memo texts with them,
// rows marked deleted left out. A table that is not there gives
// kDataNotFound and writes nothing; a held one is offered to `retry`.
DosRun copyIssuedBook(Session& s, const std::filesystem::path& firmFolder, const std::filesystem::path& table,
                      const Retry& retry = nullptr);

}  // namespace obr::transfer

#pragma once
// The import of one firm from the MS-DOS edition into a firm folder of this
// installation: `u2ximp` for the double-entry task, `ucimp` for a firm of
// the single-entry task. The target firm's tables are emptied and filled
// from the MS-DOS tables, texts converted from code page 895.
//
// Before the first change every table the run reads or writes is found (the
// register cash books and, when it is wanted, the MS-DOS address book
// included), every table it reads is read whole (those of steps behind a
// question too) and every target table is taken for exclusive use: a
// missing or unreadable one is named and nothing is changed; a held one is
// offered to `retry` (the program's error handler), and giving up changes
// nothing. After that the tables are filled one after another, each in one
// commit, so a failure leaves the table it struck as it was; the tables
// filled before it are not rolled back.

#include <filesystem>
#include <string>

#include "runtime/session.h"
#include "transfer/dos_export.h"
#include "transfer/year_tables.h"

namespace obr::transfer {

// `u2ximp` from the MS-DOS folder (".../MN/U2/P1/") into the firm folder
// `target`, with its questions: the firm's address from the MS-DOS firm
// list, the MS-DOS address book, unpaid invoices only, document kinds and
// journal, the chart. An empty MS-DOS folder changes nothing.
DosRun importFromDos(Session& s, const std::filesystem::path& target, const std::string& dosFolder,
                     const Retry& retry = nullptr);

// `ucimp` from the MS-DOS folder of a single-entry firm (".../MN/UC/P1/")
// into the firm folder `target`. `odkud` is what it was afterwards.
DosRun importSingleEntryFirm(Session& s, const std::filesystem::path& target, const std::string& dosFolder,
                             const Retry& retry = nullptr);

inline const std::string kNotFoundInFirmList = "nenašel";

}  // namespace obr::transfer

#pragma once
// Smaller rules of the received-invoice page: the numbering gap of the
// "Číslo" heading, what each right allows, where a stored scan may be
// opened from, and the conditions dialog's "Návrat".

#include <filesystem>
#include <string>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"
#include "runtime/shell_policy.h"

namespace obr::invoices::received {

// From the current row forwards while each number is the previous one plus
// one; stops on the first row that breaks the sequence, or at the end.
// The table's order is the caller's (block and number).
void goToFirstGap(db::Table& dofa);

// What the right of the current task (`QPRU2`) allows on the page.
inline constexpr int kRightEditCells = 3;
inline constexpr int kRightCopy = 2;
bool mayEditCells(int right);
bool mayCopy(int right);

// A scan stored in `cestapj` is shown only as a PDF or JPG inside the firm
// folder (its `PDFJPG` folder included), as data read from a table.
shell::OpenRules scanOpenRules(const std::filesystem::path& firmFolder);

// The latest receipt date over every row of the received book, whatever it shows.
Date latestReceipt(db::Table& dofa);
// "Návrat" of the conditions dialog: the conditions cleared, `datdo` the
// latest receipt date, `VyberNav` and `OpakVyber` set; `Qcastka1` and
// `Qdrdatum` keep their values. Leaves `dofa` selected.
void conditionsReturned(Session& s);
// "OK": `OpakVyber` set.
void conditionsAccepted(Session& s);

}  // namespace obr::invoices::received

#pragma once
// A new printable invoice as the copy of one the firm issued in the
// previous accounting year ("Kopie z vybrané" -> "Vyhledat"): the list of
// the previous year's invoices of the page's block, and the copy of the
// chosen one into the current year. The previous year's tables are only
// read, shared and read-only, and closed again.
//
//   PreviousYearList list = openPreviousYearList(session);   // cursor `akopfak`
//   Preparation p = copyFromPreviousYear(session);            // the list's current row
//   closePreviousYearList(session);

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "invoices/issued/printable.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::invoices {

// The firm folder of the same name in the previous year's root: "P1" of the
// root ending in 2024 is "P1" of the root ending in 2023. nullopt when the
// root does not end in a year.
std::optional<std::filesystem::path> previousYearFirmFolder(std::string_view root,
                                                             const std::filesystem::path& firmFolder);

// Whether a stored block is listed for the selected block: the trimmed codes
// agree as far as the shorter one reaches (a row without a block always,
// every row for an empty selection).
bool listedForBlock(std::string_view stored, std::string_view selected);

// The alias of the list and its computed column (the invoice's total).
inline const std::string kPreviousYearList = "akopfak";
inline const std::string kListTotal = "celkem";

struct PreviousYearList {
  bool ok = false;
  std::filesystem::path folder;
  std::string message;  // why there is no list
  int rows = 0;
};

// The list: every field of the previous year's issued-invoice book rows of
// block `qblok` (cash documents too) and their total, in stored order, as
// a read-only cursor selected and on its first row. A missing previous
// year's folder or one of its tables `odfa`, `faktury`, `faktury2` gives the
// message and no list.
PreviousYearList openPreviousYearList(Session& s);
void closePreviousYearList(Session& s);

// The link key of the copy: the year `qqrok`, the block as stored (two
// characters) and the number without blanks after the counter's nine
// characters.
std::string previousYearCopyKey(Session& s, std::string_view block, long long number);

// "Kopírovat": the list's current row copied into a new invoice of block
// `qblok` (variant B): the book row with its fields, today's dates, the due
// date by `Qsplpocd`, unpaid, and the header of the previous year's invoice
// (its fields, or blank without one) with the new number, dates and printed
// number, stored as one unit under the book's lock; the work table `fsoub`
// with the previous year's lines of the invoice in stored order (keeping
// their old key until the issuing form stores them), the recapitulation
// zero, `Qnavrat` true. `odfa` and `faktury` end on the copy, `faktury`
// selected. The list stays open for its screen, which closes it. On
// failure nothing of the current year changes.
Preparation copyFromPreviousYear(Session& s);

}  // namespace obr::invoices

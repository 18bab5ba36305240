#pragma once
// The spreadsheet of the listed partners: the rows the partner list shows
// (its filter, its order, deleted rows left out), a first row with the
// column names, one row a partner. The file is an .xlsx workbook; a name
// ending in .xls (or with no ending) gets the ending .xlsx.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/db/table.h"
#include "runtime/export.h"

namespace obr::partners {

// The columns of the export, in their order, as the first row names them.
const std::vector<std::string>& exportColumns();

// Writes the partners into the file (replaced when it exists). In the
// installation of the customer ivb (`qmain` 14) every column of the address
// book goes in the table's order instead.
ExportResult exportPartners(db::Table& adresys, const std::filesystem::path& file, int qmain,
                            const Clock* clock = nullptr);

}  // namespace obr::partners

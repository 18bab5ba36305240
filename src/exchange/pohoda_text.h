#pragma once
// The import of one customer's invoice text written by the POHODA package:
// a Windows-1250 text of TAB-separated lines in 56 columns, one or more
// lines an invoice. Its lines go into the firm folder's work table
// `FOPOHODA`, the lines of each invoice number are joined into one row of
// `FOPO` (its first line giving the columns that are not summed), and each
// of those becomes a transfer row of the firm's `ODFAPR` in block "A" with
// the block's receivables and revenue accounts. The import then previews
// them, prints them on request and records the new ones as issued invoices
// with their journal rows.
//
//   PohodaText t = readPohodaText(session, "/data/INVOICES.TXT");   // FOPOHODA, FOPO, ODFAPR
//   IssuedImportResult r = importPohodaInvoices(session, steps);    // ODFAPR into odfa and denik
//
// The text's rules: dates dd.mm.yyyy (d.m.yyyy accepted), numbers with a
// decimal comma or point and no grouping, a value may stand in double
// quotes ("" within it is one quote). A line whose invoice number has no
// digits in its characters 5 to 10 (a heading) yields nothing and is not
// read further; on any other line a date or an amount that cannot be read
// is named ("Chybný řádek 5: DATUM") and nothing is recorded. Each invoice,
// its book row and journal rows, is stored as one unit.

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/issued_import.h"
#include "runtime/db/structure.h"
#include "runtime/session.h"

namespace obr::exchange {

inline const std::string kPohodaDuplicate = "Duplicita, nezapíšu! blok=";

// The columns of `FOPOHODA`, in the text's order.
std::vector<db::FieldDef> pohodaLineFields();

// The numeric value of characters 5 to 10 of an invoice number ("2024000123" gives 123).
long long pohodaInvoiceNumber(std::string_view number);

// The journal's highest `obdobi` plus one, or 0 when that is above 98.
long long pohodaBatchNumber(db::Table& denik);

struct PohodaText {
  bool read = false;
  int lines = 0;     // lines of the text
  int invoices = 0;  // transfer rows written
  std::string message;  // why it stopped
};

// Reads the text and fills `FOPOHODA`, `FOPO` and `ODFAPR`; `qblok` is "A".
PohodaText readPohodaText(Session& s, const std::filesystem::path& file);

// Records the rows of the firm's `ODFAPR` (`u2nahrf6`): the preview of the
// work copy in number order, the print of "u2tif5", the question, then each
// invoice that the book does not hold in its block with its variable symbol
// and kind; `qdupl` shows the ones passed over.
IssuedImportResult importPohodaInvoices(Session& s, const IssuedImportSteps& steps);

}  // namespace obr::exchange

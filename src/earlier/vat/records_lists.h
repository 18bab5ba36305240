#pragma once
// The six VAT records lists of a 2016 period: the work tables of the
// current lists (records_lists.h of the current processing: generated
// names, the aliases and shared values `soubor` ... `soubor5`), with this
// generation's documents and columns.
//
//   soubor   received, domestic set, block not beginning with "U"
//   soubor1  issued, domestic set, block not beginning with "U"
//   soubor2  received, foreign set
//   soubor3  issued, foreign set; at `lomdar` only the blank kind and 43x
//   soubor4  received, EU set, a kind filled
//   soubor5  issued, exempt-foreign set

#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/session.h"
#include "vat/records_lists.h"

namespace obr::earlier::vat {

using obr::vat::RecordsList;

// Whether a document (read for the period) stands in the list.
bool inList(RecordsList list, const obr::vat::VatDocument& d, int customer);

// The columns of a list in their order.
std::vector<obr::vat::ListColumn> listColumns(RecordsList list);

// The writer of one list over the documents of its book.
std::unique_ptr<obr::vat::RecordsListWriter> listWriter(Session& s, RecordsList list, int customer,
                                                         const std::filesystem::path& folder);

}  // namespace obr::earlier::vat

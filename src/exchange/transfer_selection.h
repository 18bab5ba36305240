#pragma once
// What the transfer screen hands the imports: the folder as the paths use
// it, the paths of the transfer set, and the defaults of the selection
// taken from the book as the register leaves it.
//
//   const std::string folder = transferFolder(typedText);   // "" when none
//   setTransferPaths(session.values(), folder, Book::Issued);
//   setSelectionDefaults(session, data::firmTable(session, "odfa"), Book::Issued);
//   openSelectionDefaults(session);   // as the selection screen opens

#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::exchange {

enum class TransferBook { Issued, Received };

// The folder of a typed or chosen text: trimmed, with a separator added;
// empty when the text is blank.
std::string transferFolder(std::string_view typed);

// `cdos` and `cdos1` (odfapr.dbf, odfapr1.dbf of the folder), for the issued
// book also `cdos2` and `cdos3` (faktpr.dbf, fakt2pr.dbf).
void setTransferPaths(SharedValues& v, const std::string& folder, TransferBook book);

// `Qblok` the block of the book's last row in its order (of the current row
// of `bloky` when the book shows none), `Qporci1` that row's number plus one
// (1 when none; always 1 for the received book of dravoten), `Qporci2`
// 999999; for the received book `Qvars` blank.
void setSelectionDefaults(Session& s, db::Table& book, TransferBook which);

// The values the selection screen opens with: `qdatdo` today, `qdatod`
// today (empty for dravoten, ipra and ivb), `qdupl` on (off for ipra and ivb).
void openSelectionDefaults(Session& s);

}  // namespace obr::exchange

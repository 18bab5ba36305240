#pragma once
// The export of the issued book into a transfer folder: `odfapr.dbf` of the
// folder gets every stored row of the issued book numbered above zero (all
// blocks, invoices and cash documents, whatever a register shows), matched
// by column name; `md` and `dal`, which the book lacks, stay empty.
//
//   TransferExport r = exportIssuedBook(session, "/data/prenos/");
//
// A folder without the file gets one of the structure of the firm's work
// copy `odfapr1`; a file already there keeps its structure and only its
// rows are replaced, so one of another structure is filled in the columns
// both have. The new file is written beside the earlier one, which is held
// exclusively meanwhile, and renamed over it only when whole: an export
// that fails leaves the earlier file as it was. The rows go into the new
// file kExportBatch at a time, so no buffer holds the whole book.

#include <exception>
#include <functional>
#include <string>

#include "runtime/session.h"

namespace obr::exchange {

inline constexpr int kExportBatch = 4096;

struct TransferExport {
  bool done = false;
  int rows = 0;
  std::string message;  // why it stopped
};

// `folder` ends with a separator. While another user holds the file,
// `heldAgain` (the program's error handler) says whether to try again.
TransferExport exportIssuedBook(Session& s, const std::string& folder,
                                const std::function<bool(const std::exception&)>& heldAgain = {});

}  // namespace obr::exchange

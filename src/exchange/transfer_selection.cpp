/*
 * Fills the shared values from which the transfer imports take their paths and limits. A typed
 * folder is normalised first and then joined with the fixed table names; the number range
 * continues from the book's last row, while the dates and the duplicate switch depend on the
 * customer number. Apart from the folder, which is returned, results pass only through the
 * session's shared values.
 */
#include "exchange/transfer_selection.h"

#include "data/open.h"
#include "exchange/issued_import.h"
#include "exchange/transfer_set.h"
#include "runtime/db/keep_place.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace obr::exchange {

std::string transferFolder(std::string_view typed) {
  const std::string folder(text::trim(typed));
  return folder.empty() ? std::string() : paths::withSeparator(folder);
}

void setTransferPaths(SharedValues& v, const std::string& folder, TransferBook book) {
  v.set("cdos", folder + transferFileName(TransferTable::Rows));
  v.set("cdos1", folder + transferFileName(TransferTable::RowsCopy));
  // For the received book `cdos2` and `cdos3` keep whatever value they had before.
  if (book != TransferBook::Issued) return;
  v.set("cdos2", folder + transferFileName(TransferTable::Headers));
  v.set("cdos3", folder + transferFileName(TransferTable::Lines));
}

void setSelectionDefaults(Session& s, db::Table& book, TransferBook which) {
  SharedValues& v = s.values();
  std::string block;
  long long last = 0;
  bool any = false;
  {
    db::KeepPlace keep(book);
    if (book.goBottom() && !book.eof()) {
      any = true;
      block = std::string(text::trim(book.text("blok")));
      last = book.number("porci").toInt64().value_or(0);
    }
  }
  if (!any)
    if (db::Table* bloky = s.data().find("bloky"); bloky && !bloky->eof())
      block = std::string(text::trim(bloky->text("blok")));
  const bool received = which == TransferBook::Received;
  v.set("Qblok", block);
  // A last row numbered 118 gives 119; a number that does not convert to an integer counts as 0
  // and gives 1.
  v.set("Qporci1", Decimal(received && data::customerNumber(s) == kCustomerDravoten ? 1 : last + 1));
  v.set("Qporci2", Decimal(999999));
  if (received) v.set("Qvars", std::string());
}

void openSelectionDefaults(Session& s) {
  SharedValues& v = s.values();
  const int customer = data::customerNumber(s);
  const bool noStart = customer == kCustomerDravoten || customer == kCustomerIpra || customer == kCustomerIvb;
  v.set("qdatdo", s.today());
  v.set("qdatod", noStart ? Date() : s.today());
  v.set("qdupl", !(customer == kCustomerIpra || customer == kCustomerIvb));
}

}  // namespace obr::exchange

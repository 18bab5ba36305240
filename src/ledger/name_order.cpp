/*
 * Converts a UTF-8 name to stored bytes, then drops trailing blanks.
 */
#include "ledger/name_order.h"

#include "runtime/text.h"

namespace obr::ledger {

std::string nameOrderKey(std::string_view name) { return std::string(text::trimRight(text::fromUtf8(name))); }

}  // namespace obr::ledger

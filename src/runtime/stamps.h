#pragma once
// The change stamp of a row: who changed it last and when, in the fields
// `chglogin` and `chgtime` of the tables that have them.

#include <optional>
#include <string_view>

#include "runtime/session.h"

namespace obr {

// Stamps the current row of the table `alias` (the selected table when
// none is given) with the login `qloginjm` in `chglogin` and the session's
// present time in `chgtime`, each only where the table has the field
// (`chgtime` of type date-time, date or text). True when the row was
// stamped; false at the end of the table and when the table is not open,
// which is reported in a box that waits for OK: "Mnproc - Chgreclog -
// Tabulka <alias> není otevřená!".
bool chgreclog(Session& s, std::optional<std::string_view> alias = std::nullopt);

}  // namespace obr

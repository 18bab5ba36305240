#pragma once
// The delete of the delete button (buttonzrus): the current row of the
// selected table, after the user has confirmed it.

#include "runtime/session.h"

namespace obr::ui {

inline const std::string kNothingChosen = "Není vybrána žádná položka.";
inline const std::string kReallyDelete = "Opravdu chceš zrušit ?";
inline const std::string kDeleteTitle = "Zrušení záznamu";

// At the end of the table the transient message "Není vybrána žádná
// položka."; otherwise asks "Opravdu chceš zrušit ?" (Ano/Ne, information
// icon, Ne preselected, title "Zrušení záznamu"); on Ano stamps the row,
// deletes it, stores all pending rows when the table is buffered and moves to
// the next row, or to the last one when none follows. True when it deleted.
bool deleteSelectedRow(Session& s);

}  // namespace obr::ui

#include "cash/screens/cash_links.h"

namespace obr::cash::ui {

CashLinks programCashLinks() { return CashLinks(); }

}  // namespace obr::cash::ui

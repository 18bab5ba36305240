#pragma once
// The printed reports of the cash books, each printed by the print dialog
// over the table or work table named:
//   pokldok5, pokldok8   the voucher of the current entry (pokldok8 for the
//                        cashier edition), over the voucher work table, with
//                        the amount `qcelkemc` and it in words `qslov`
//   pokldok3             the vouchers of the selected documents, one a page,
//                        each with its total `celkem1` and `slovy2`
//   pokldok2             the list of cash documents, over the narrowed book
//   pokldok1, pokldok1v  the entries by date with the totals before the period
//                        (CZK, currency register); pokldok1 also prints the
//                        total of the narrowed book
//   pokldok4, pokldok4v  the entries by counter-account `madat`
//   poklhok1, poklhok1v  the documents by date with their summed amounts
//   tpoktex              the cash-entry texts of every register, by register

#include <string>

#include "runtime/report.h"

namespace obr::cash {

inline const std::string kVoucherReport = "pokldok5";
inline const std::string kCashierVoucherReport = "pokldok8";
inline const std::string kVouchersReport = "pokldok3";
inline const std::string kListReport = "pokldok2";
inline const std::string kItemsReport = "pokldok1";
inline const std::string kItemsCurrencyReport = "pokldok1v";
inline const std::string kAccountsReport = "pokldok4";
inline const std::string kAccountsCurrencyReport = "pokldok4v";
inline const std::string kCumulatedReport = "poklhok1";
inline const std::string kCumulatedCurrencyReport = "poklhok1v";
// The cash documents of the invoice books: the vouchers of a number range
// (one a page, over `soubor`) and the voucher of one document with its
// journal rows (over `soubor1`, the document in `soubor`).
inline const std::string kDocumentVouchersReport = "pokldok6";
inline const std::string kDocumentVoucherReport = "pokldok9";

// "Příjmový pokladní doklad" for "P", "Výdajový pokladní doklad" for "V".
std::string voucherTitle(std::string_view kind);

// Registers the definitions; the program's start calls it with programReports().
void addCashReports(report::ReportRegistry& registry);

}  // namespace obr::cash

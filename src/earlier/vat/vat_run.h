#pragma once
// The 2016 period processing `dph16p`: from the period in `datod` and
// `datdo` (every block and cost centre) it completes the partners' VAT ids
// in the invoice books, makes sure the period has its regular return
// record, builds the six VAT records lists, the return lines and the
// control-statement tables in one pass over each book, and sets the values
// the 2016 VAT form reads.
//
// Tables, by alias: the books `dofa` and `odfa` (read whole, their filters
// put back at the end), the address book `adresys`, the return records
// `dph` (DPH11, left on the period's regular record), `dphevd_e` and
// `dphevd` (opened afresh, `dphevd` on its first record, for the forms that
// follow), the return lines `dphzdp` (opened unbuffered when the caller has
// not opened it; selected at the end), the lists `soubor` ... `soubor5`
// and the tables KHA1 ... KHB3.
//
// The control-statement tables are all taken for this program alone before
// any is rebuilt: while another user holds one, the run throws db::DbError
// (InUse) with every table as it was, for the caller to retry. A run that
// throws closes every table it opened that was not open before it.

#include "runtime/session.h"

namespace obr::earlier::vat {

void dph16p(Session& s);

}  // namespace obr::earlier::vat

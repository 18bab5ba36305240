#pragma once
// The cash vouchers printed from the journal screen ("tisk P/V dokladů"):
// the journal rows of one document kind within a range of numbers, in a
// work table with the amount of each row in words, for the report
// "pokldok6D".
//
// The rows come from the whole journal: the screen's filter, order and key
// range do not apply (deleted rows stay out), so a voucher print finds
// every row of the kind also when the screen shows only some of them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/structure.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"

namespace obr::journal {

// The fields of the voucher work table: `datvy` date, `porci` number,
// `predmet` text, `castkas` amount, `md`, `dal`, `slov` amount in words.
std::vector<db::FieldDef> voucherFields();

// The voucher kind `Qdruhdokl` a journal kind stands for: "P" for the cash
// receipts "P " and "PD", "V" for the expenses "V " and "VD"; nothing for
// any other kind (the shared value then stays as it is).
std::string voucherKindOf(std::string_view journalKind);

// Appends to `work` (of voucherFields()) the journal rows whose kind is
// exactly `kind` (trailing blanks aside: "HP" and "HP  " are one kind; "P"
// is not "PD") and whose number's numeric
// value lies from `from` to `to`, in the order of that value, each with its
// amount in words (u2cslov). Restores the journal's filter, order, key
// range and current row afterwards. Returns the rows written.
std::size_t collectVouchers(db::Table& denik, std::string_view kind, Decimal from, Decimal to, db::Table& work);

}  // namespace obr::journal

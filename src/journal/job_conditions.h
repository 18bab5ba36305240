#pragma once
// The conditions the jobs register filters its list by: the job search and
// the overview's conditions. Each is a predicate over rows of `zakazky` that
// holds the values it compares (taken from the shared values when it is
// made), so nothing typed is ever read as part of a condition's text.

#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::journal {

// The job search of `datod`, `datdo`, `qzakazka`, `qnazevz`, `qobjed` and
// `qnazevzak`: the start date from `datod` to `datdo` (a job without one
// passes only with an empty `datod`); the number equal over the width of
// `zcislo`, the name and the order equal in full, the customer containing
// the trimmed text, each without regard to case and only when given.
db::Predicate jobSearchCondition(const SharedValues& v, const db::Table& zakazky);

// The numeric value of the margin text `qpozn`, 0 when it holds no number.
Decimal marginValue(std::string_view qpozn);
// "marže " + "<", ">" or "=" (by `qpohl` 1, 2, 3) + the value five wide with one place.
std::string marginConditionText(int qpohl, Decimal value);

// The overview conditions: the date of kind `qnenulo` (1 start, 2 end,
// 3 accounting close) from `datod` to `datdo`; no accounting close with
// `qvistru`; the centre when `centre` is not empty; with a margin text
// `qpozn`, `zmarze` less than, greater than or equal to `qcastka` by `qpohl`.
db::Predicate overviewCondition(const SharedValues& v, const db::Table& zakazky, const std::string& centre);

}  // namespace obr::journal

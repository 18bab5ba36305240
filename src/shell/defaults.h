#pragma once
// The start values of the shared values (`u2set`): several hundred named
// values that screens set and read instead of passing parameters, each
// given its kind and its value at program start, and then every row of the
// installation's system parameter table USERPAR as a shared value named by
// its key.
//
// Values that belong to the chosen firm (its identity from the firm list,
// its parameters from USERPAR1) are set when the firm is chosen and opened,
// not here; values a screen fills for its own use are declared here when
// another screen reads them before they are set.

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::shell {

enum class StartKind {
  Text,           // the text given (blanks count)
  Number,
  Logical,
  EmptyDate,
  Today,          // the session's date at start
  TodayDigits,    // today as the text yyyymmdd
  Date,           // a fixed date
  Year2,          // the last two digits of today's year, as text
  Root,           // the installation root `qroot`
  CurrentFolder,  // the folder the program was started in (the root)
  Declared,       // exists without a value
  Array,          // rows by columns of no value
};

struct SharedDefault {
  std::string name;
  StartKind kind = StartKind::Declared;
  std::string text;        // Text
  Decimal number;          // Number
  bool logical = false;    // Logical
  obr::Date date;          // Date
  std::size_t rows = 0, cols = 0;  // Array
};

// Every shared value with a start value, each name once.
const std::vector<SharedDefault>& sharedDefaults();

// The value a start value stands for in this session.
db::Value startValue(const SharedDefault& d, const Session& s);

// Gives every shared value of sharedDefaults() its start value, builds the
// EC sales list array `Qshpole` (80 rows of 7: the row number, then blank
// country, VAT number and supply code, and zero counts and values), then
// publishes the rows of the system parameter table when one is given
// (data/parameters.h). `qmutace` is "C" when the parameters leave it blank
// or missing; the rate labels follow the rates the parameters gave.
void u2set(Session& s, db::Table* systemParameters);

}  // namespace obr::shell

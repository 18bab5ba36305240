#pragma once
// The parameters of the installation (table USERPAR in the root, system
// parameters) and of a firm (table USERPAR1 in the firm folder, user
// parameters): one row per shared value, named by its key `qnaz`, typed by
// `typ` (D date, N number, T text, L logical, O picture), with the value in
// the field of its type and the description the parameter editors show.
//
// The program defines a fixed list of parameters with their defaults.
// Opening a firm brings both tables to that list: missing keys are added
// with their defaults, descriptions and types follow the list, keys the
// program no longer has are removed. Then every row becomes a shared value.

#include <string>
#include <utility>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/shared_values.h"

namespace obr::data {

enum class ParameterTable {
  System,  // USERPAR, installation root
  Firm,    // USERPAR1, firm folder
};

struct ParameterDef {
  std::string key;  // at most 10 characters; compared without regard to case
  char type;        // 'D', 'N', 'T', 'L' or 'O'
  db::Value value;  // the default a new row gets
  std::string description;
  ParameterTable table;
};

// Every defined parameter, system parameters and firm parameters.
const std::vector<ParameterDef>& parameterDefinitions();
// Keys that earlier releases kept and this one removes from both tables, so
// that their shared values keep the values the program starts with (the
// second reduced VAT rate stays 99, band unused; the VAT rounding stays 2).
const std::vector<std::string>& retiredParameters();

struct DefinitionChanges {
  std::vector<std::string> added, refreshed, removed;  // keys
  bool any() const { return !added.empty() || !refreshed.empty() || !removed.empty(); }
};

// Brings the rows of an open parameter table to the definitions of its kind.
// Only rows that differ are touched; on a buffered table the changes are
// left pending for the caller to commit. A row whose type changes gets the
// default, since its old value is of another kind.
DefinitionChanges applyDefinitions(db::Table& t, ParameterTable which);

// The value of the current row of a parameter table, by its type; no value
// for a row of an unknown type.
db::Value parameterValue(const db::Table& t);

// Sets parameters of an open parameter table by key (compared without
// regard to case), each value into the field of its row's type; a key the
// table has no row of is passed over. Changes of a buffered table are left
// pending for the caller to commit.
void setParameterValues(db::Table& t, const std::vector<std::pair<std::string, db::Value>>& values);

// The firm parameters that follow from the accounting year of a new firm:
// its accounting period (the calendar year) and the VAT rates in force from
// 2024 (21 % basic, 12 % reduced).
std::vector<std::pair<std::string, db::Value>> yearParameters(int year);

// Every visible row of the table as a shared value named by its trimmed key,
// in the table's natural order (a later row of the same key wins). Rows with
// a blank key or an unknown type are left out. The table's position and
// order are kept.
void publishParameters(db::Table& t, SharedValues& values);

}  // namespace obr::data

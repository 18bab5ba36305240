#pragma once
// The partner list's narrowing: the search modes, the conditions chosen on
// the list (value lists of area, category, region and line of business, the
// search text, marked only, inactive shown), the filter composed from them
// and the positioning that follows, the value lists themselves and the
// clearing of marks.
//
// The filter is a predicate over the partner row holding the chosen values
// and the typed text as values: what the user types is compared with the
// fields, never made into a condition's text.

#include <optional>
#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::partners {

// The first entry of the value lists: every value.
inline const std::string kAllValues = "Všechny";
inline const std::string kAllCategories = "Vše";  // the category list's
inline const std::string kNotFound = "Nenalezeno";

enum class SearchMode { FirmBegins, FirmContains, Name, Town, Street, Ico, Number };

struct SearchModeEntry {
  SearchMode mode;
  std::string caption;  // as the drop-down shows it
  std::string key;
};

// The modes the search drop-down offers in the installation of `qmain`
// ("Dodavatel", the partner number, only for the customer ipra).
std::vector<SearchModeEntry> searchModes(int qmain);
// The mode the list opens with: "Firma začíná" when QADRSEEK is true.
SearchMode openingMode(const Session& s);
// Whether the mode seeks a row (the others filter by a containing text).
bool seeks(SearchMode m);

struct ListConditions {
  // A chosen value of a value list; none while the first entry is chosen.
  std::optional<std::string> category;
  std::optional<std::string> area;
  std::optional<std::string> region;
  std::optional<std::string> line;
  SearchMode mode = SearchMode::FirmContains;
  std::string text;  // the search text as typed
  bool onlyMarked = false;
  bool showInactive = true;
};

// The filter of the conditions over a table of the partner layout, or none
// when no condition applies. A table without the column `neaktiv` shows
// inactive partners whatever is chosen.
db::Predicate listPredicate(const db::Structure& s, const ListConditions& c);

// Puts the conditions' filter on the partner table (replacing any other)
// and positions it: a seeking mode with a search text looks among the
// filtered partners for the first whose key in the mode's order begins with
// the trimmed, upper-cased text and takes that order; otherwise (and when
// nothing is found, which shows "Nenalezeno" and makes the first partner
// current) the name order, with the first partner current when a filter is
// in force. False when the seek found nothing.
bool composeFilter(Session& s, db::Table& adresys, const ListConditions& c);

// The distinct values of a field over every stored partner that is not
// deleted (whatever the table's filter), trimmed, in Czech order; the blank
// value among them when some partner has it blank. The table's position,
// filter and order stay.
std::vector<std::string> distinctValues(db::Table& adresys, std::string_view field);

// Clears the mark of every partner the list shows (its filter), stores the
// changed rows through TUPDATE and returns to the row that was current.
// False when the store failed (TUPDATE has said so and dropped the changes).
bool clearMarks(Session& s, db::Table& adresys);

// Turns the mark of the current partner over, in the table's buffer.
void toggleMark(db::Table& adresys);
// Stores the pending rows of the table one by one through TUPDATE, over what
// another user stored meanwhile (marks are shared and the last one counts):
// the rows the user has left, and with `current` the current row too. The
// current row stays current.
void storeMarks(Session& s, db::Table& adresys, bool current);

inline const std::string kCustomerNotFound = "Zákaznické číslo nenalezeno";

// The search by customer number: the first listed partner (in the list's
// order and filter) whose internal number `intcislo` is the entry's number;
// else the partner of the first contact person whose customer card
// `zakkarta` begins with the trimmed entry (`adrekos` may be null when the
// contact persons are not open). False, with no partner current, when
// neither is found. The partner table keeps its order.
bool findByCustomerNumber(db::Table& adresys, db::Table* adrekos, std::string_view entry);

}  // namespace obr::partners

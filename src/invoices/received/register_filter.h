#pragma once
// The filter of the invoice register and the conditions of its searches.
//
// Both are predicates over the rows of an invoice book that read the shared
// selection values at every evaluation: a list redrawn after a value was
// emptied shows the rows that condition held back, with no new composition.
// What a user typed is only ever compared with, never made part of a text
// the program interprets.
//
// The composed filter and the search in force are also named in shared
// values for the screens that come after the register: `Qblstrfil` holds
// the register's filter as a short descriptor, `Qf3` the search in force
// (empty when none); registerCondition() and searchCondition() turn them
// back into the very predicates the register applies.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/db/index.h"
#include "runtime/db/structure.h"
#include "runtime/shared_values.h"

namespace obr::invoices::received {

// The customer whose plain centre choice does not restrict the register.
inline constexpr int kCustomerNoCentre = 179;
inline constexpr int kCustomerKruv = 368;  // centre lists of 20 rows
inline constexpr int kCustomerIvb = 14;    // EU block "Y"

// ---- centres -------------------------------------------------------------------------

// A centre text of exactly two characters one of which is "*": "*x" takes
// the centres whose second character is x, "x*" those whose first is x.
bool isStarPattern(std::string_view text);
// Whether a stored centre meets a star pattern; the character it tests must not be blank.
bool meetsStarPattern(std::string_view centre, std::string_view pattern);

// ---- the register's filter --------------------------------------------------------------

// The block part of a tab: tabs 3 and 4 list block "2" only; tabs 1 and 2
// list every block but "2", all domestic blocks for a block beginning with
// "1" (not "2", "M" nor "U"), or the blocks beginning with the chosen one.
bool blockAdmitted(std::string_view storedBlock, std::string_view chosen, int page);

// How the filter controls of every tab stand after a composition.
struct FilterControls {
  bool centreTicked = false;   // the "Středisko" boxes ticked, centre lists shown
  bool centreBoxesTouched = true;  // false: customer 179 with a plain centre leaves the boxes as they are
  bool blockListsShown = false;
  bool blockTicked = false;    // the active tab's "Blok" box
  bool vatTicked = false;      // the "Rozlišení DPH" boxes ticked, VAT-kind lists shown
};
FilterControls filterControls(const SharedValues& v, int page);

// The register's filter for tab `page` over a book of the given layout:
// invoices only, then the centre, block, VAT-kind and search parts, each
// read from the shared values when a row is tested. `v` must outlive it.
db::Predicate registerFilter(const SharedValues& v, const db::Structure& book, int page);

// Composes the filter of tab `page`: `Qpage` and `Qblstrfil` name it; the
// predicate to apply is returned.
db::Predicate composeFilter(SharedValues& v, const db::Structure& book, int page);
// The filter `Qblstrfil` names; nothing when it names none.
std::optional<db::Predicate> registerCondition(const SharedValues& v, const db::Structure& book);

// ---- searches -----------------------------------------------------------------------------

enum class SearchKind {
  Domestic,  // tabs 1 and 2: amounts in CZK with duty and rounding, the centre contained
  Foreign,   // tab 3: the amount owed in the currency, CZK without duty, the centre's value
  Issued,    // tab 2: the bases and VAT of the bands, the centre's value
  IssuedForeign,  // tab 4: as tab 2, and the amount owed in the currency
};

// What a search fixes when it is composed: the kind of date (`Qdrdatum`)
// and the paid state (`Qvybvse`). Everything else is read live.
struct Search {
  SearchKind kind = SearchKind::Domestic;
  int dateKind = 1;   // 1 datvy, 2 datum, 3 datzapl, 4 datspl
  int paidState = 1;  // 1 all, 2 unpaid, 3 paid, 4 unpaid outside payment orders (foreign only)
};

// The search of a tab's "Hledat" after the conditions dialog: the search
// values trimmed and upper-cased where the conditions say (`Qretezv`,
// `Qvarsyv`, a domestic search's `Qstre`), `Qf3` set to name the search.
Search composeSearch(SharedValues& v, SearchKind kind);
// The predicate of a search, reading `datod`, `datdo`, `Qcastka`,
// `Qcastka1`, `Qstre`, `Qvarsyv`, `Qretezv`, `Qporci` and `Qpospl` at each row.
db::Predicate searchFilter(const SharedValues& v, const db::Structure& book, const Search& search);
// The search `Qf3` names; nothing when no search is in force.
std::optional<Search> searchInForce(const SharedValues& v);
std::optional<db::Predicate> searchCondition(const SharedValues& v, const db::Structure& book);
// Whether the search gave a number, an amount, a text or a variable symbol
// (the list then goes to its first row).
bool searchNarrows(const SharedValues& v);

// The values a tab's deactivation and the register's end empty.
void clearSearchValues(SharedValues& v);

}  // namespace obr::invoices::received

#pragma once
// The earlier screens of the address book: the one-column overview and
// picker with its quick searches, the load of new addresses from ADRAKT,
// and the contacts browser for visiting customers with its search by
// visit dates and texts, its marking and its repair of the visit dates.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::partners {

// ---- the overview and picker -------------------------------------------------

// The first partner (name order) whose upper-cased name begins with the
// trimmed, upper-cased text, else the first partner. The table is left in
// name order without a filter.
void findNameStart(db::Table& adresys, std::string_view typed);
// Narrows the book to the partners whose `field` (firma or obec) holds the
// trimmed text without regard to case, in name order, on the first of them;
// an empty text takes the narrowing off (staying on the partner, the first
// one when none is current).
void filterContaining(db::Table& adresys, std::string_view field, std::string_view typed);
// The first partner in IČO order whose `ico` begins with the trimmed text,
// else the first partner; an empty text takes any narrowing off.
void findIcoStart(db::Table& adresys, std::string_view typed);
// The maker's own installation: the partner with the greatest customer
// number (characters 2 to 4 of a note beginning "M"); false when none.
bool goToLastMakerCustomer(db::Table& adresys);

// The number of the current partner (0 at the end), with the book left
// unfiltered, in number order and on that partner: what the picker hands
// back however it is closed.
long long pickCurrent(db::Table& adresys);

// ---- the load of new addresses ----------------------------------------------

inline const std::string kLoadQuestion = "Mám nahrát nové adresy?";
inline const std::string kNoLoadTable = "Soubor ADRAKT nebyl nalezen, nové adresy nelze nahrát.";
inline const std::string kLoadTableWithoutNumber = "Tabulka ADRAKT nemá pole dodavatel, nové adresy nelze nahrát.";

struct LoadResult {
  bool ok = false;
  std::string message;  // why nothing was loaded (Czech)
  int added = 0;
  int replaced = 0;
  long long counter = 0;  // the partner counter afterwards
};

// Loads the rows of ADRAKT (in the current firm folder) into the address
// book: a number not among the stored partners (deleted ones do not count)
// is added, a number there is replaced, except in the installations 2 and
// 235, which keep their partners as they are. Every field of the book with
// a field of that name in ADRAKT takes its value, RECID and memo fields
// excepted. A row numbered 0 gets a new number from the partner counter.
// Everything is stored at once; then the counter is raised to the highest
// partner number, so a new partner never takes a loaded number.
LoadResult loadAddresses(Session& s, db::Table& adresys);

// Raises the partner counter to `highest` under its file lock when it is
// below it (creating the counter's row); the counter's value afterwards,
// none when the lock could not be had or the change could not be stored.
std::optional<long long> raisePartnerCounter(Session& s, long long highest);

// ---- the contacts browser ------------------------------------------------------

// The orders of the contacts browser the address book lacks are added to
// the opening while it is open: `oblast` and `ulice` (area, town, street,
// name), `obec` (town, street, name), `datponav`, `firmag` (the upper-cased
// name) and `osoba` (the upper-cased start of the contact person).
void addContactOrders(db::Table& adresys);

struct ContactConditions {
  Date from, to;
  int which = 1;  // 1 the first visit, any other the last visit
  std::string firm, town, street, area, business;
};
// The conditions as the shared values hold them (datod, datdo, qdrdatum,
// qretez, qretezv, qtext, qtext1, qvarsy).
ContactConditions contactConditions(const SharedValues& v);
// The search's fresh start: the texts blank, no start date, today as the end.
void resetContactConditions(SharedValues& v, Date today);
// The dialog's "Návrat": no firm, town or business text, no start date, and
// the end at the newest date received of the received invoices.
void backContactConditions(Session& s);

// Whether a partner row meets the conditions.
bool meetsContactConditions(const db::Row& r, const ContactConditions& c);
db::Predicate contactFilter(const db::Table& adresys, const ContactConditions& c);

struct BulkResult {
  bool ok = true;
  std::string message;  // the engine's reason when the store failed
};
// Marks every partner the book shows and stores the changed rows; the
// current partner stays.
BulkResult markAllShown(db::Table& adresys);
// Clears the mark of every partner of the book, whatever it shows, and
// stores the changed rows; the narrowing and the current partner stay.
BulkResult unmarkAll(db::Table& adresys);

// The visit dates of one partner after the repair.
struct VisitDates {
  Date first, last;
};
VisitDates repairedVisitDates(VisitDates d);
// Repairs the visit dates of every partner the book shows, storing each
// change at once; stops at the first store that fails.
BulkResult repairVisitDates(db::Table& adresys);

}  // namespace obr::partners

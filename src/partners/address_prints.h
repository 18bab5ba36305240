#pragma once
// The address prints of the address book: partners or contact persons as a
// list, one address on A4 for a window envelope, envelopes C5, C6 and DL and
// a sheet of 7 × 3 labels. Each print builds the work cursor "curtisk" with
// the columns its form prints, ordered in Czech collation, and hands it to
// the print dialog.

#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::partners {

inline const std::string kPrintCursor = "curtisk";
inline const std::string kCardReport = "zakkarta";
inline const std::string kLabelReport = "crmlbl37";

enum class PrintRange { All = 1, Marked = 2, Current = 3 };
enum class PrintType { List = 1, WindowA4, EnvelopeC5, EnvelopeC6, EnvelopeDl, Labels };

// The form printed for the type: the list is "crmadrkos" for persons and
// "crmadrsys" for partners; the others serve both.
std::string printReport(PrintType type, bool persons);

// The rows the table's filter shows that are marked (`vybrat`); the row stays.
std::size_t countMarked(db::Table& t);

// Labels already used on a partly used first sheet: the click on position
// n (1 .. 21) leaves n - 1 used.
inline int usedLabelsFor(int clickedPosition) { return clickedPosition - 1; }

// Builds "curtisk" (replacing one left open) from the partners (ADRESYS) or
// the contact persons (ADREKOS, with the address of the person's own place:
// the partner's head office or the establishment), for the range: the rows
// the source's filter shows, those of them marked, or the current row;
// rows marked deleted never. Rows equal in every column come once; a person
// whose partner or establishment is missing is left out. `blankRows` empty
// rows are added for the used labels of a sheet; they sort first. Sorted
// by the name (partners) or by surname and first name (persons) in Czech
// collation, positioned on its first row and selected. The sources keep
// their rows.
db::Table& buildPrintCursor(Session& s, bool persons, PrintRange range, int blankRows = 0);

// The customer card's "curtisk" of the current contact person (replacing
// one left open): its surname, first name, customer card number and the
// name of its partner, as stored; empty when the person's partner is
// missing. Selected when it returns.
db::Table& buildCardCursor(Session& s);

}  // namespace obr::partners

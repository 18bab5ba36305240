#pragma once
// Which journal rows the journal screen shows and in which order, from the
// shared selection values that its search dialog and its centre box set.
//
// The conditions are read once into plain values and the filter is a
// predicate over those copies: what the user typed is only ever compared
// with the row's fields, so no text can change what the filter does.
//
// Texts "match" by their leading part (text::matchesLeading): A matches B
// when A begins with B, trailing blanks of B included; an empty B matches
// everything. A condition value shorter than its field therefore stands for
// every value that begins with it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/shared_values.h"

namespace obr::journal {

// The orders of the journal (`Qserad`): 1 date, 2 amount, 3 document number.
enum class JournalOrder { Date = 1, Amount = 2, Number = 3 };

// The journal's index tag of an order.
std::string_view orderTag(JournalOrder order);
// `Qserad` as an order: anything but 2 and 3 is the date order.
JournalOrder orderOf(const Value& qserad);

// The selection values as the filter uses them.
struct JournalConditions {
  Date from;                      // datod
  Date to;                        // datdo
  Date today;                     // with an empty `from`, a `to` of today means no date condition
  std::string kind;               // Qndokl; blank: any kind
  std::string number;             // Qcdokl; blank: any number
  std::string text;               // Qtext, trimmed; empty: any text
  bool withoutDiacritics = false;  // Qbezdiakr
  bool atStart = false;            // Qpozicne
  std::string debit;              // Qmd; its first three characters blank: any account
  std::string credit;             // Qdal
  std::string block;              // Qblok; empty or beginning with 1 or 2: any block
  std::string centre;             // Qstre, trimmed
  bool centreExact = false;       // Qstr: the centre condition was asked for
  bool centrePattern = false;     // the centre was typed into the screen's box with an asterisk
  bool jobsTracked = false;       // Qzakazky
  std::string job;                // Qzakazka
  JournalOrder order = JournalOrder::Date;  // Qserad
  Decimal amount;                 // Qcastka: the amount to stand on (not a condition)
};

// Reads the conditions from the shared values. `typedCentre` is the text
// last typed into the screen's own centre box, if any: its asterisks are
// positions only while it is still the centre value.
JournalConditions readConditions(const SharedValues& v, Date today,
                                 const std::optional<std::string>& typedCentre = std::nullopt);

// ---- single conditions, over the row's stored texts ----------------------

// The centre condition for a row's centre (as stored, with its blanks).
// Without a pattern: an empty centre asks nothing unless `exact` is on;
// otherwise the row's trimmed centre begins with the centre; with `exact`
// the centre also begins with the row's trimmed centre, which an empty row
// centre always passes. So: centre given, exact off: begins with it; centre
// given, exact on: equals it; centre empty, exact on: only empty centres.
bool centrePasses(std::string_view rowCentre, std::string_view centre, bool exact, bool pattern);

// The position rule of a typed centre: over the four positions of the
// centre code, an asterisk lets any character pass and any other character
// must stand at that position of the row's centre. A pattern shorter than
// four characters matches no row, since every position must be typed.
inline constexpr std::size_t kCentrePositions = 4;
bool centrePatternMatches(std::string_view pattern, std::string_view rowCentre);

// The job condition: the row has a job number and the searched number
// (trimmed) begins with the row's trimmed job number, so a search for
// A1234 finds the jobs A1234, A123, A12, A1 and A.
bool jobPasses(std::string_view rowJob, std::string_view searched);

// The text condition; `searched` is already trimmed. With `atStart` the
// upper-cased row text begins with the upper-cased searched text, else it
// holds it anywhere in any letter case. `withoutDiacritics` strips the
// diacritics of the row's text first (the searched text is used as typed).
bool textPasses(std::string_view rowText, std::string_view searched, bool withoutDiacritics, bool atStart);

// Whether a block value sets a block condition at all.
bool blockIsCondition(std::string_view block);
// Whether an account value sets an account condition (its first three characters are not all blank).
bool accountIsCondition(std::string_view account);

// The filter over the journal's rows (`s` is the journal's structure). Null
// when no condition applies.
db::Predicate journalFilter(const JournalConditions& c, const db::Structure& s);

// What building the filter did.
struct FilterOutcome {
  std::size_t count = 0;     // rows the filter shows (QPOCRAD)
  bool positioned = false;   // the pointer was put on the searched amount
  bool centreShown = false;  // a centre value is in force: the centre box is shown
};

// Builds and applies the filter on the journal as the screen does: the
// order from `Qserad`, the filter, `QPOCRAD` set to the row count, and for
// a non-zero `Qcastka` the amount order with the pointer on the first row
// whose amount is not below it (the end of the table when there is none).
// `Qtext` is left trimmed. The journal table must have the tags datum,
// castka and cisdokl.
FilterOutcome applyJournalFilter(db::Table& denik, SharedValues& v, Date today,
                                 const std::optional<std::string>& typedCentre = std::nullopt);

// Moves the pointer to the first row, in amount order, whose amount is the
// given one or the next larger; the end of the table when there is none.
// Sets the amount order. True when it stands on a row.
bool positionOnAmount(db::Table& denik, Decimal amount);

}  // namespace obr::journal

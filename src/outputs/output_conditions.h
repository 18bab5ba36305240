#pragma once
// The selections of the outputs over the journal and the chart of accounts,
// read from the shared values their conditions forms set.
//
// Both are plain values and their predicates compare them with the row's
// fields only, so nothing the user typed ever becomes part of a condition's
// text. The details of profit and loss and of the balance sheet read the
// same selections again, so they count the same rows.

#include <string>
#include <string_view>

#include "outputs/customers.h"
#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/structure.h"
#include "runtime/shared_values.h"

namespace obr::outputs {

// Which journal rows an output counts (the journal-row condition).
struct JournalSelection {
  enum class Centre {
    Any,    // every row
    Code,   // the row's centre agrees with `centre` over the shorter of the two
    Mask,   // the positions of `centre` other than "*" equal the row's centre there
    Blank,  // only rows without a centre
    Prefix,  // the row's centre begins with `centre`
  };
  Centre centreMode = Centre::Any;
  std::string centre;
  bool period = false;  // from..to, both included; otherwise every row up to `to`
  Date from, to;
  bool noDateLimit = false;  // every row, whatever its date
  std::string text;  // the description contains it, letter case ignored; empty: no condition
};

// The centre positions of a mask: four, "*" for any character, a blank for
// a blank.
inline constexpr std::size_t kCentrePositions = 4;
bool centreMaskMatches(std::string_view mask, std::string_view rowCentre);

db::Predicate journalPredicate(const JournalSelection& selection, const db::Structure& denik);

// From `qvysneozn` ("Jen neoznačené středisko"), `qstrefil` (a mask when it
// holds "*"), `qstredi`, `oddo`, `datod`, `datdo`, `dat` and `qtext`.
JournalSelection readJournalSelection(const SharedValues& v);

// The part of the result (`qrozd`).
// `All` asks nothing of the account's class (the balance sheet's result).
enum class ResultPart { All = 0, Total = 1, Operating = 2, Financial = 3, Extraordinary = 4 };

// Which chart rows an output lists (the chart-row condition).
struct ChartSelection {
  std::string kinds = "VN";  // the kinds counted, one character each
  ResultPart part = ResultPart::Total;
  bool intraCompany = false;  // classes 8 and 9 ("Vnitropod.")
  bool taxOnly = false;       // only accounts whose tax flag is "D"
  bool analytic = false;      // the analytic mask applies
  std::string mask;           // one character per position from the fifth, "X" any
  int accountLength = 6;      // the positions the mask covers end here
};

bool chartRowPasses(const ChartSelection& selection, std::string_view account, std::string_view kind,
                    std::string_view taxFlag);
db::Predicate chartPredicate(const ChartSelection& selection, const db::Structure& rozvrh);

// The customers whose accounts are ten positions long in these outputs
// (kCustomerTelvac, kCustomerIvb, kCustomerDravoten of customers.h).
int accountLength(int qmain);

// From `qrozd`, `qvysvnitr`, `dano`, `anal` and `analuc`, for profit and loss.
ChartSelection readProfitLossChartSelection(const SharedValues& v, int qmain);

// ---- the conditions form of profit and loss ------------------------------

// The mask of every position: as many "X" as the account field is wide less
// four.
std::string allPositionsMask(int accountFieldWidth);
// `qstrefil` after the centre field was left with `typed`: the mask when it
// holds "*", otherwise one blank.
std::string centreFilterOf(std::string_view typed);

// What the OK button derives before the form closes: `oddo`, `dat`,
// `qnadp`, `nenulo`, `dano`, `anal`, `qsyn`, `centralni`, `analuc`,
// `qstredi`, `qstredinaz` and `qanalucnaz`. `centreName` is the name of the
// centre picked in the list.
void applyProfitLossConditions(SharedValues& v, std::string_view centreName);

// ---- the conditions form of the balance sheet ----------------------------

// The balance sheet's journal rows: the centre `qstredi` as a leading part,
// period or to-date from `oddo`, `datod`, `datdo`, `dat`; to today's date
// without a date limit, so postings dated later count too.
JournalSelection readBalanceJournalSelection(const SharedValues& v, Date today);

// What the balance sheet's OK button derives: `oddo`, `dat`, `qnadp`,
// `nenulo`, `anal`, `qsyn`, `centralni`, `analuc`, `qstredi` (the text
// before a "*", otherwise trimmed) and `qstredinaz`. `typedCentre` is the
// centre field's value, `centreName` the name of the centre picked.
void applyBalanceConditions(SharedValues& v, std::string_view typedCentre, std::string_view centreName);

// `hlavicka` of the chosen part, in the print language `qjazyk`, and
// `hlavicka1`, which the total result sets and later passes keep.
void setProfitLossHeadings(SharedValues& v);

// The period heading of the account and machine-costs books' screens, from
// their own `datod` and `datdo` (`qmutace` "E" in English): "K datumu: " and
// the end with no start, otherwise "Od datumu: ", the start, " k datumu: "
// and the end. The books do not set the outputs' heading `qnadp`, which
// holds the period of whichever output ran last.
std::string bookPeriodHeading(const SharedValues& v);

// A period whose start `datod` is after its end `datdo` counts nothing: the
// conditions forms refuse it with this message and stay open.
inline const std::string kStartAfterEnd = "Datum od nesmí být pozdější než datum do.";
bool startAfterEnd(const SharedValues& v);

}  // namespace obr::outputs

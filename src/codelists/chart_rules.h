#pragma once
// Rules of the chart of accounts `rozvrh` that the chart page of the
// code-list screen and the chart browser share: what a chosen kind stores
// (kind, statement mark `vyslrozv`, natural side `stranazu`), which kinds a
// save accepts, what a typed account is, what the list shows for the
// statement mark, and which right each change of the chart needs.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/db/table.h"

namespace obr::codelists {

// ---- kinds ----------------------------------------------------------------

// What a kind chosen or typed by the user stores in the row. The entry
// codes 2 and 1 are the non-tax variants of cost and revenue: they are
// stored as N and V with the statement "V".
//
//   chosen  druh  vyslrozv  stranazu
//   N       N     D         M
//   V       V     D         D
//   A       A     R         M
//   P       P     R         D
//   2       N     V         M
//   1       V     V         D
//
// Any other value is stored in `druh` as it is and leaves the statement
// and the side alone (both unset here).
struct KindEntry {
  std::string druh;
  std::optional<std::string> vyslrozv;
  std::optional<std::string> stranazu;
};
KindEntry kindEntry(std::string_view chosen);

// Writes the kind entry of `chosen` into the current row of the chart.
// Throws db::DbError at the end of the table, as every write there does.
void applyKind(db::Table& rozvrh, std::string_view chosen);

// The message of a save refused for its kind.
inline const std::string kWrongKind = "Špatně vyplněn druh účtu, musí být N/V/A/P/1/2";

// Whether a save accepts the row's kind. The kinds N, V, A, P and the entry
// codes 1 and 2 always pass; a blank kind passes only where
// `blankForClass7` allows it and the account (leading blanks aside) begins
// with 7, which the chart page allows and the chart browser does not.
bool kindAccepted(std::string_view druh, std::string_view ucet, bool blankForClass7);

// "ANO" under the list's heading "Daňový" for the tax-relevant profit and
// loss accounts (statement "D"), blank otherwise.
std::string taxMark(std::string_view vyslrozv);

// The question before an account is deleted: "Opravdu zrušit účet:311.10 ?".
std::string deleteQuestion(std::string_view account);

// ---- accounts ---------------------------------------------------------------

// The widest account the chart holds: three places, the point, six places.
inline constexpr std::size_t kChartAccountWidth = 10;

// The entry masks of the two chart screens, ten places each with the point
// at the fourth, which is stored with the account. The page takes a digit
// or a sign in each of its nine other places, the browser digits only;
// places may stay blank. Neither follows the firm's account length.
enum class AccountMask {
  Page,     // "###.######"
  Browser,  // "999.99####"
};
// The mask in the entry fields' mask language: '#' a digit or a sign, '0' a
// digit, both optional; '.' the fixed point.
std::string entryMask(AccountMask mask);

// What a typed account stores: without trailing blanks, at most ten
// characters; blank when nothing but the point and blanks were typed (an
// empty masked field still shows its point), so that an account left empty
// stays empty and is removed when the firm is opened next.
std::string chartAccountFromEntry(std::string_view typed);

// ---- rights -----------------------------------------------------------------

// The changes of the chart and the right in the task that each needs:
// adding a row (and saving it) the entry right 2; correcting a row, typing
// opening balances into the list, and deleting the full right 3.
enum class ChartChange { Add, Correct, Balances, Delete };
inline constexpr int kEntryRight = 2;
inline constexpr int kFullRight = 3;
int rightNeeded(ChartChange change);
bool allowed(ChartChange change, int right);
// Whether the current row of the chart may be written with the right: a row
// appended and not yet stored is being added (entry right), a stored row is
// being corrected (full right). Nothing at the end of the table.
bool mayWriteRow(const db::Table& rozvrh, int right);

}  // namespace obr::codelists

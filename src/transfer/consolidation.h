#pragma once
// The consolidation of a group's member firms into its central firm
// (`u2ximc`): the members' opening balances are added account by account
// into the central chart of accounts, and all their issued and received
// invoices and journal rows are appended to the central firm's books.
//
// A group is the firms of the firm list that carry the same group mark
// (`qoznfir`, trimmed); its centre is marked by `qcentr`. A member is a firm
// of the centre's group that is not marked as a centre itself; a centre
// without a group mark has no members.
//
// Before the first change every member's four tables are found and read,
// and the central firm's four tables are taken for exclusive use for the
// whole run (nobody may work in the central firm meanwhile). A member
// lacking a table is named and nothing is changed. Once the run has begun
// nothing is rolled back: a stop keeps what was added before it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::transfer {

inline const std::string kEmptyCentreQuestion = "Mám vynulovat centrální firmu ?";

// The folders of the members of the group whose centre is the firm list's
// row `centre`, in the list's order.
std::vector<std::filesystem::path> consolidationMembers(Session& s, db::Table& firms, std::int64_t centre);

// The message of a member lacking one of its tables.
std::string missingMemberTable(const std::filesystem::path& file);

// The account of `chart` (open, natural order) that a member's account
// matches: the first, in record order, whose trimmed text equals the
// member's trimmed account or is a leading part of it; 0 when none does. A
// blank account matches only a blank one.
class ChartMatch {
 public:
  explicit ChartMatch(db::Table& chart);
  std::int64_t find(std::string_view account) const;
  // Takes in a row appended to the chart.
  void add(std::string_view account, std::int64_t recno);

 private:
  std::map<std::string, std::int64_t, std::less<>> first_;  // the first record of each account text
};

// The consolidation into the firm open in the session (its row of `firms`
// found by the session's `qdirfir`; nothing happens unless it is marked as
// a centre). Asks kEmptyCentreQuestion first. The session's openings of the
// firm's tables are closed for the run and the firm's data opened again at
// its end, whether it ends well or not. False when a member's table was
// missing (the message has been shown). Throws db::DbError for a table
// that cannot be had or read; before the first change nothing has changed.
bool u2ximc(Session& s, db::Table& firms);

}  // namespace obr::transfer

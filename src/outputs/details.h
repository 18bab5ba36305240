#pragma once
// The journal postings behind a row of profit and loss or of the balance
// sheet, two accounts side by side: row i holds the i-th posting of each side
// (in the journal's natural order), the shorter side left empty below.
//
// An account matches a posting's debit or credit account when the two agree
// over the length of the shorter, so a synthetic or group row (its trimmed
// prefix) shows every account that begins with it; an empty account, or one
// beginning with "X", matches nothing. The left side's amount is the
// posting's amount when the left account is its debit account and minus it
// otherwise; the right side's the other way round.

#include <filesystem>
#include <string>

#include "outputs/output_conditions.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::outputs {

inline constexpr const char* kDetailAlias = "qdetail";

bool detailAccountMatches(std::string_view account, std::string_view posting);

struct DetailTotals {
  Decimal left, right;
};

// The detail table under the alias `qdetail` (its file name in the shared
// value `qdetail`), open and current on its first row: `uctn`, `datn`,
// `nazn`, `nakl`, [`nvazkli`], `uctv`, `datv`, `nazv`, `vyko`, [`vvazkli`]
// (the link keys with `withLinkKeys`); the account columns stay blank. The
// journal is read over `selection` and left as it was.
DetailTotals buildDetail(Session& s, db::Table& denik, const JournalSelection& selection, std::string leftAccount,
                         std::string rightAccount, bool withLinkKeys, const std::filesystem::path& folder);

// The profit and loss detail of `detucet1` and `detucet2`: the table and
// `qnakle`, `qvykoe`, `ccelkeme`.
DetailTotals buildProfitLossDetail(Session& s, db::Table& denik, const JournalSelection& selection,
                                   const std::filesystem::path& folder);

// Which scanned received invoice a detail row's cost posting leads to: the
// `cestapj` of the received book's row with the row's link key, opened only
// as an existing pdf or jpg inside the firm's PDFJPG folder (a relative path
// is taken from the firm folder). Not allowed for a row without a cost
// posting, an unknown key or an empty path.
struct ScanChoice {
  bool allowed = false;
  std::filesystem::path file;
};
ScanChoice scanOfDetailRow(Session& s, db::Table& detail, db::Table& dofa);

// The issued invoice of a detail row's revenue posting made ready for the
// issuing form, as a correction: `qsave` false, `qtityfa` 1, `qvazkli`, the
// book row's order and number in `qorder`/`qrecno` and its centre, block,
// VAT kind, rate and currency in `qstreo`, `qbloko`, `qdphroz`, `qkurzh`,
// `qmena`; its stored lines (all fields but `recid`) in a new `fsoub`; the
// recapitulation over them; `qbucty` the current bank account. False, with
// nothing prepared, when the row has no revenue posting or no invoice header
// `faktury` carries its link key (a document not composed as an invoice).
// Needs `odfa`, `faktury` and `faktury2` open.
bool prepareIssuedInvoice(Session& s, db::Table& detail);

// The accounts of a detail from a click into the profit and loss list:
// a cost cell gives its account and "6" + characters 2 to 6 of it, a revenue
// cell "5" + characters 2 to 6 of its account and the account.
std::pair<std::string, std::string> profitLossDetailAccounts(std::string_view cost, std::string_view revenue,
                                                             bool costCell);
// The accounts of a balance sheet detail: the clicked side's account and
// "X" + a piece of it for the other side (characters 2 to 6 from the account
// columns, 2 to 9 from the others).
std::pair<std::string, std::string> balanceDetailAccounts(std::string_view asset, std::string_view liability,
                                                          int column);

}  // namespace obr::outputs

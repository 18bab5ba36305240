#pragma once
// One partner's invoices behind a row of the customers' ledger aged to the
// run date: each issued invoice of the ledger's conditions with its open
// amount at the end date `datdo` and the age band of that amount.
//
// The selection is the ledger's own (its date kind, range and blocks) with
// the partner of the row instead of the group, and cash documents taken as
// invoices are.

#include <string>
#include <string_view>
#include <vector>

#include "ledger/partner_ledger.h"

namespace obr::ledger {

struct DetailConditions {
  LedgerConditions ledger;  // cumulation, range and its date kind, blocks, `qvybvse`
  long long partner = 0;    // `Qodb`: the row's partner (cumulation 1)
  std::string firma;        // the row's name without trailing blanks (cumulation 2)
  std::string ico;          // the row's registration number, trimmed (cumulation 3)
  int order = 1;            // `qserad`: 4 by due date, anything else by the chosen date
};
// From the shared values and the ledger row's `firma` and `ico`.
DetailConditions readDetailConditions(const SharedValues& v, std::string_view firma, std::string_view ico);

// The partner of the row: its number, its name as the invoice's subject
// character for character, or its registration number stored on the invoice.
bool detailPartnerOf(const DetailConditions& c, const LedgerInvoice& inv);
// The partner, the range of the chosen date, the blocks, and with `qvybvse`
// 2 only what is unpaid at the end date (no payment date, or paid after it
// while due before it).
bool detailSelected(const DetailConditions& c, const LedgerInvoice& inv);

// The bands of the detail, against the end date: not yet due (due on it or
// later), then 1-30, 31-89, 90-364 and 365 or more days; an empty due date
// is the oldest.
enum class DetailBand { NotDue, Upto30, Upto89, Upto364, From365 };
DetailBand detailBand(Date datspl, Date day);

struct DetailRow {
  LedgerInvoice inv;
  Decimal celkem;     // the invoice total
  Decimal nezapl;     // open at the end date: the total less `jizuhr`, or all of it when paid after it
  Decimal kednesku, ke31, ke90, ke361, pres361;  // `nezapl` by its band
  Decimal mennezapl;  // `mencastka` − `menjizuhr` when open at the end date
};
DetailRow detailRowOf(const LedgerInvoice& inv, Date day);

// The selected invoices in ascending order of the chosen date (or of the due
// date), invoices of one date in the book's order.
std::vector<DetailRow> computeDetail(const DetailConditions& c, const std::vector<LedgerInvoice>& invoices);

}  // namespace obr::ledger

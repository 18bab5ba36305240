#pragma once
// The printed forms of the address book over the work cursor "curtisk"
// (address_prints.h): the address lists of partners and of contact
// persons, one address on A4 for a window envelope, envelopes C5, C6 and
// DL, a sheet of 7 × 3 labels, and the customer card of a contact person.
//
// The address forms serve partners and persons alike: a person's block is
// its name, its place's name and the address; a partner's block is its
// name, the partner's "Jméno:" field and the address. With the shared
// value QCRMJMFIRST true a person's first name stands before the surname
// and a partner's contact name before the firm's.

#include "runtime/report.h"

namespace obr::partners {

void addPartnerReports(report::ReportRegistry& registry);

}  // namespace obr::partners

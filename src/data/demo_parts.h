#pragma once
// The parts of the demo firm that each belong to one subsystem, written by
// the demo generator (demo_firm.cpp) after the firm's code lists.

#include <filesystem>
#include <string>

#include "runtime/db/workspace.h"

namespace obr::data::demo {

// What the firm's own papers say of it.
struct FirmIdentity {
  std::string name;     // the whole name, "… s.r.o."
  std::string ico;      // eight digits
  std::string street;   // street and house number, "Husova 1234/5"
  std::string town, psc, phone, mail;
  std::string contact;  // the managing director's first name and surname
  std::string taxOffice;  // the number of the tax office of its seat
};

// The VAT return's template record (the first record of DPH11, period
// "00"): the filer's header that every new return of the firm starts with.
// Nothing when the table holds a record already.
void writeVatFilerTemplate(db::Workspace& ws, const std::filesystem::path& folder, const FirmIdentity& firm);

// The cash-flow forecast's standing payments (CASHSP): the rent, a leasing
// and a sublease monthly, and a tax advance once in June of the year.
// Nothing when the table holds a row already.
void writeStandingPayments(db::Workspace& ws, const std::filesystem::path& folder, int year);

}  // namespace obr::data::demo

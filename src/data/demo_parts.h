#pragma once
// The parts the demo generator (demo_firm.cpp) puts together: the firm
// itself, its partners and its exchange rates as the parts share them, and
// what each part writes: the partners and the rates into the installation
// root, the bank accounts, the code lists, the depreciation groups, the VAT
// filer's header and the standing payments into the firm; the documents of
// the period are the books' (demo_books.h).

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/demo_firm.h"
#include "runtime/date.h"
#include "runtime/db/workspace.h"
#include "runtime/decimal.h"

namespace obr::data::demo {

// ---------------------------------------------------------------------------
// The firm and its partners (demo_partners.cpp).

// EuMaker and EuCustomer are partners in other member states: the maker
// of the coffee machines the firm buys in Italy, and its customers abroad.
enum class Role {
  Landlord,
  Energy,
  Telecom,
  Accountant,
  Roaster,
  Wholesaler,
  Transport,
  Repairs,
  Office,
  Customer,
  EuMaker,
  EuCustomer
};

struct Partner {
  int number = 0;
  Role role = Role::Customer;
  std::string firma, contact, street, psc, town, area, region, phone, mail, www, ico, account, bankName, bic, focus;
  std::string vatId;                     // with the two letters of its state
  std::string state = "Česká republika";  // as the address book names it
  int dueDays = 14;
  Date firstContact;
  int invoices = 0;  // received from this supplier so far, for its invoice numbers
  int prefix = 0;    // of this supplier's invoice numbers

  bool abroad() const { return role == Role::EuMaker || role == Role::EuCustomer; }
  std::string country() const { return vatId.substr(0, 2); }
  std::string vatNumber() const { return vatId.substr(2); }  // the VAT id without its state
};

// A current account of the firm at a bank.
struct OwnAccount {
  std::string number, bankCode, bankName, bic;
};

struct Firm {
  std::string name, caption, register_, street, psc, town, ico, contact, phone, mail, taxOffice;
  std::string accountPrefix, accountNumber, bankCode, bankName, bic, branch;
  // The account its payment orders are sent from, at a bank whose order
  // files the program writes (the main account's bank may be one it does not).
  OwnAccount orders;
  Decimal bankOpening, rent, accounting, depreciation;
  std::vector<Decimal> wages;

  std::string account() const {
    return (accountPrefix.empty() ? "" : accountPrefix + "-") + accountNumber + "/" + bankCode;
  }
};

// The suppliers of the firm's regular costs come first, then its customers.
inline constexpr Role kSupplierRoles[] = {Role::Landlord,  Role::Energy,     Role::Telecom,    Role::Accountant,
                                          Role::Roaster,   Role::Roaster,    Role::Wholesaler, Role::Wholesaler,
                                          Role::Transport, Role::Repairs,    Role::Office};
inline constexpr int kSupplierCount = static_cast<int>(std::size(kSupplierRoles));

// The firm, drawn from the seed: its names, seat, register entry, bank
// accounts, rent, wages and the other amounts its documents use.
Firm makeFirm(const DemoOptions& o);
// The partners numbered from `firstNumber`: the suppliers of the regular
// costs, the customers, and last the partners in other member states.
std::vector<Partner> makePartners(const DemoOptions& o, int firstNumber, int year);
// The partner number the new partners start after: the highest of the
// address book (deleted rows too) and of the partner counter.
int highestPartner(db::Workspace& ws, const std::filesystem::path& root);
// The partners into the address book, the partner counter set to the last.
void writePartners(db::Workspace& ws, const std::filesystem::path& root, const std::vector<Partner>& partners);

// ---------------------------------------------------------------------------
// Exchange rates (demo_rates.cpp).

// Daily rates of the euro and the dollar, on working days from the last
// working day of the previous year to the end of the period.
struct DailyRate {
  const char* code;
  const char* state;
  Date day;
  Decimal rate;
};
std::vector<DailyRate> dailyRates(const DemoOptions& o, Date to);
// The rates into the installation's rate list, but those it lists already
// for their day; the number added.
int writeRates(db::Workspace& ws, const std::filesystem::path& root, const DemoOptions& o, Date to);

// ---------------------------------------------------------------------------
// The firm's bank accounts (demo_bank.cpp).

void writeBankAccounts(db::Workspace& ws, const std::filesystem::path& root, const Firm& f);

// ---------------------------------------------------------------------------
// Code lists (demo_codelists.cpp) and depreciation groups (demo_assets.cpp).

// The chart with its opening balances; the number of accounts added.
int writeChart(db::Workspace& ws, const std::filesystem::path& folder, const Firm& f);
// Centres, document kinds, blocks, cash registers and the price list; the
// number of price items added, the others counted in the summary.
int writeCodeLists(db::Workspace& ws, const std::filesystem::path& folder, const DemoOptions& o,
                   DemoSummary& summary);
// The account pairs of the journal, but those the table holds already.
void writePairs(db::Workspace& ws, const std::filesystem::path& folder,
                const std::set<std::pair<std::string, std::string>>& pairs);
void writeDepreciationRates(db::Workspace& ws, const std::filesystem::path& folder);

// ---------------------------------------------------------------------------
// VAT (demo_vat.cpp) and cash (demo_cash.cpp).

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

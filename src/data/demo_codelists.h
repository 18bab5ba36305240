#pragma once
// The demo firm's code lists as its documents use them: the accounts of its
// chart, its centres, blocks and cash registers, the user its rows are
// entered by, the amounts its year opens with, and its price list.

#include "data/demo_generators.h"

namespace obr::data::demo {

inline constexpr const char* kCash = "211.00";
inline constexpr const char* kCurrencyCash = "211.10";
inline constexpr const char* kBank = "221.00";
inline constexpr const char* kSavings = "221.10";
inline constexpr const char* kOrderBank = "221.20";
inline constexpr const char* kBankLoan = "461.00";
inline constexpr const char* kInTransit = "261.00";
inline constexpr const char* kReceivables = "311.00";
inline constexpr const char* kPayables = "321.00";
inline constexpr const char* kEmployees = "331.00";
inline constexpr const char* kInsurance = "336.00";
inline constexpr const char* kWageTax = "342.00";
inline constexpr const char* kInputVat = "343.10";
inline constexpr const char* kOutputVat = "343.20";
inline constexpr const char* kClearing = "395.00";
inline constexpr const char* kGoodsSold = "504.00";
inline constexpr const char* kServicesRevenue = "602.00";
inline constexpr const char* kRentalRevenue = "602.10";
inline constexpr const char* kGoodsRevenue = "604.00";

inline constexpr const char* kCentreTrade = "100";
inline constexpr const char* kCentreService = "200";
inline constexpr const char* kCentreOffice = "300";

// Both books keep their invoices in block "1", the block the invoice
// register's pages start on (a new printable invoice takes it), so the block
// row holds the accounts of either side.
inline constexpr const char* kReceivedBlock = "1";
inline constexpr const char* kIssuedBlock = kReceivedBlock;
// The documents of partners in other member states, in both books: the
// block "Přidat EU" of both registers works in, and their VAT kinds.
inline constexpr const char* kEuBlock = "U";
inline constexpr const char* kEuSupply = "410";       // "Dodání zboží do EU (§64)"
inline constexpr const char* kEuAcquisition = "320";  // "Pořízení zboží z EU (§16, §17...)"
inline constexpr const char* kCashBlock = "P";
inline constexpr const char* kBankBlock = "B";
inline constexpr const char* kInternalBlock = "I";
inline constexpr const char* kRegister = "01";
inline constexpr const char* kCurrencyRegister = "02";

inline constexpr const char* kUser = "DEMO";
inline constexpr long long kCashOpening = 20000;  // crowns in the register when the year opens
// The euro register: euros when the year opens, and what they are booked at.
inline constexpr long long kCurrencyOpening = 200;
inline constexpr long long kCurrencyOpeningCrowns = 5000;
inline constexpr long long kOpeningStock = 60000;  // goods bought ahead of the first sales
inline constexpr long long kBankFloor = 150000;   // suppliers are paid while the bank keeps this
inline constexpr const char* kConstantSymbol = "0308";

// The price list: what the firm sells.
enum class ItemGroup { Coffee, Accessory, Machine, Service, Rental };

struct PriceItem {
  const char* code;
  const char* name;
  const char* unit;
  long long price;  // hellers without VAT
  int rate;
  ItemGroup group;
};

inline constexpr PriceItem kPriceList[] = {
    {"K001", "Káva zrnková Arabica 1 kg", "kg", 38900, kReducedRate, ItemGroup::Coffee},
    {"K002", "Káva zrnková Espresso Crema 1 kg", "kg", 42900, kReducedRate, ItemGroup::Coffee},
    {"K003", "Káva mletá Standard 250 g", "ks", 8950, kReducedRate, ItemGroup::Coffee},
    {"C001", "Čaj černý Ceylon 100 sáčků", "bal", 14500, kReducedRate, ItemGroup::Coffee},
    {"M001", "Mléko trvanlivé 1 l", "ks", 2190, kReducedRate, ItemGroup::Coffee},
    {"S001", "Cukr porcovaný 1000 ks", "bal", 32000, kReducedRate, ItemGroup::Coffee},
    {"P001", "Kelímky papírové 200 ml, 100 ks", "bal", 9500, kBasicRate, ItemGroup::Accessory},
    {"F001", "Filtr na vodu do kávovaru", "ks", 59000, kBasicRate, ItemGroup::Accessory},
    {"O001", "Odvápňovač 500 ml", "ks", 24900, kBasicRate, ItemGroup::Accessory},
    {"O002", "Čisticí tablety 100 ks", "bal", 39900, kBasicRate, ItemGroup::Accessory},
    {"A001", "Kávovar automatický DeLux", "ks", 1890000, kBasicRate, ItemGroup::Machine},
    {"A002", "Kávovar pákový Barista Pro", "ks", 3250000, kBasicRate, ItemGroup::Machine},
    {"A003", "Mlýnek na kávu elektrický", "ks", 429000, kBasicRate, ItemGroup::Machine},
    {"SV01", "Servis kávovaru - hodinová sazba", "hod", 65000, kBasicRate, ItemGroup::Service},
    {"SV02", "Doprava servisního technika", "km", 1200, kBasicRate, ItemGroup::Service},
    {"SV03", "Školení obsluhy kávovaru", "hod", 90000, kBasicRate, ItemGroup::Service},
    {"SV04", "Pronájem kávovaru - měsíc", "měs", 150000, kBasicRate, ItemGroup::Rental},
};

}  // namespace obr::data::demo

#pragma once
// The shared generators of the demo firm: chance of its own (one seed gives
// the same rows with every compiler and standard library), money and VAT
// by band, texts, identifiers with their check digits (company ids, bank
// accounts, IBANs, the VAT ids of other member states), Czech towns,
// streets, people and phones, and the working days of the Czech calendar.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/decimal.h"

namespace obr::data::demo {

// ---------------------------------------------------------------------------
// Chance. Our own generator and our own ranges, so that one seed gives the
// same rows with every compiler and standard library.

class Rng {
 public:
  Rng(std::uint64_t seed, std::uint64_t stream)
      : state_(seed * 0x9E3779B97F4A7C15ull ^ (stream + 1) * 0xD1B54A32D192ED03ull) {}

  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from lo to hi, both included.
  long long between(long long lo, long long hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<long long>(next() % span);
  }
  bool chance(int percent) { return between(0, 99) < percent; }
  std::size_t index(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& a) {
    return a[index(N)];
  }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    return v[index(v.size())];
  }

 private:
  std::uint64_t state_;
};

// Independent streams, so that a change in one part does not move the rest.
enum Stream : std::uint64_t {
  kFirmStream = 1,
  kPartnerStream,
  kRateStream,
  kDocumentStream,
  kMomentStream,
  kCurrencyCashStream,
  kEuStream
};

// ---------------------------------------------------------------------------
// Money and VAT.

inline constexpr int kBasicRate = 21;
inline constexpr int kReducedRate = 12;

Decimal hellers(long long h);
Decimal crowns(long long c);
// A random amount in hellers between two amounts in crowns.
Decimal amountBetween(Rng& rng, long long fromCrowns, long long toCrowns);
Decimal vatOfBase(Decimal base, int rate);
Decimal vatInGross(Decimal gross, int rate);

// The bases and VAT of a document by band.
struct Bands {
  Decimal exempt, base21, base12, vat21, vat12;

  Decimal bases() const { return exempt + base21 + base12; }
  Decimal vat() const { return vat21 + vat12; }
  Decimal total() const { return bases() + vat(); }

  static Bands fromBases(Decimal b21, Decimal b12, Decimal exempt = {}) {
    Bands b;
    b.exempt = exempt;
    b.base21 = b21;
    b.base12 = b12;
    b.vat21 = vatOfBase(b21, kBasicRate);
    b.vat12 = vatOfBase(b12, kReducedRate);
    return b;
  }
  // As the cash entry splits amounts that include VAT.
  static Bands fromGross(Decimal g21, Decimal g12, Decimal exempt = {}) {
    Bands b;
    b.exempt = exempt;
    b.vat21 = vatInGross(g21, kBasicRate);
    b.vat12 = vatInGross(g12, kReducedRate);
    b.base21 = g21 - b.vat21;
    b.base12 = g12 - b.vat12;
    return b;
  }
};

// ---------------------------------------------------------------------------
// Text.

// The number in `width` digits, zeros in front.
std::string digits(long long v, int width);
// The number right-aligned in `width` characters.
std::string rightAligned(long long v, int width);
// Lower case without diacritics, only letters and digits: for mail and web addresses.
std::string plainLetters(std::string_view utf8);
// `n` random digits.
std::string randomDigits(Rng& rng, int n);

// ---------------------------------------------------------------------------
// Identifiers with their check digits.

// A company id (IČO): seven digits and the modulo-11 check digit.
std::string companyId(Rng& rng);
// A Czech account number whose digits pass the bank's modulo-11 check.
std::string accountNumber(Rng& rng);

// VAT ids of other member states, each with the check its state gives its
// ids, the two letters of the state in front.
std::string germanVatId(Rng& rng);
std::string austrianVatId(Rng& rng);
std::string slovakVatId(Rng& rng);
std::string italianVatId(Rng& rng);

struct Bank {
  const char* code;
  const char* name;
  const char* bic;
};

inline constexpr std::array<Bank, 9> kBanks{{{"0100", "Komerční banka", "KOMBCZPP"},
                                      {"0300", "ČSOB", "CEKOCZPP"},
                                      {"0800", "Česká spořitelna", "GIBACZPX"},
                                      {"2010", "Fio banka", "FIOBCZPP"},
                                      {"0600", "MONETA Money Bank", "AGBACZPP"},
                                      {"5500", "Raiffeisenbank", "RZBCCZPP"},
                                      {"2700", "UniCredit Bank", "BACXCZPP"},
                                      {"3030", "Air Bank", "AIRACZPP"},
                                      {"6210", "mBank", "BREXCZPP"}}};

// The IBAN of an account of the state's national form (BBAN, digits and
// capital letters), with the check digits of ISO 13616.
std::string iban(std::string_view state, const std::string& bban);
// The IBAN of a Czech account: bank code, prefix and number in twenty digits.
std::string iban(const std::string& bankCode, const std::string& prefix, const std::string& number);

// ---------------------------------------------------------------------------
// Places and people.

struct Town {
  const char* name;
  const char* psc;
  const char* area;    // short region name
  const char* region;  // region as written in full
};

inline constexpr std::array<Town, 22> kTowns{{
    {"Praha", "110 00", "Praha", "Hlavní město Praha"},
    {"Brno", "602 00", "Jihomoravský", "Jihomoravský kraj"},
    {"Ostrava", "702 00", "Moravskoslezský", "Moravskoslezský kraj"},
    {"Plzeň", "301 00", "Plzeňský", "Plzeňský kraj"},
    {"Olomouc", "779 00", "Olomoucký", "Olomoucký kraj"},
    {"Liberec", "460 01", "Liberecký", "Liberecký kraj"},
    {"České Budějovice", "370 01", "Jihočeský", "Jihočeský kraj"},
    {"Hradec Králové", "500 02", "Královéhradecký", "Královéhradecký kraj"},
    {"Pardubice", "530 02", "Pardubický", "Pardubický kraj"},
    {"Zlín", "760 01", "Zlínský", "Zlínský kraj"},
    {"Jihlava", "586 01", "Vysočina", "Kraj Vysočina"},
    {"Kladno", "272 01", "Středočeský", "Středočeský kraj"},
    {"Opava", "746 01", "Moravskoslezský", "Moravskoslezský kraj"},
    {"Karlovy Vary", "360 01", "Karlovarský", "Karlovarský kraj"},
    {"Ústí nad Labem", "400 01", "Ústecký", "Ústecký kraj"},
    {"Tábor", "390 01", "Jihočeský", "Jihočeský kraj"},
    {"Kolín", "280 02", "Středočeský", "Středočeský kraj"},
    {"Třebíč", "674 01", "Vysočina", "Kraj Vysočina"},
    {"Prostějov", "796 01", "Olomoucký", "Olomoucký kraj"},
    {"Přerov", "750 02", "Olomoucký", "Olomoucký kraj"},
    {"Znojmo", "669 02", "Jihomoravský", "Jihomoravský kraj"},
    {"Mladá Boleslav", "293 01", "Středočeský", "Středočeský kraj"},
}};

// Towns the firm itself may sit in, with the court that keeps its register
// entry and the number of the tax office of its region.
struct Seat {
  std::size_t town;
  const char* court;
  const char* taxOffice;
};
inline constexpr std::array<Seat, 4> kSeats{{{0, "Městský soud v Praze", "451"},
                                      {1, "Krajský soud v Brně", "461"},
                                      {2, "Krajský soud v Ostravě", "463"},
                                      {3, "Krajský soud v Plzni", "454"}}};

struct Surname {
  const char* male;
  const char* female;
};

inline constexpr std::array<Surname, 40> kSurnames{{
    {"Novák", "Nováková"},       {"Svoboda", "Svobodová"},     {"Novotný", "Novotná"},
    {"Dvořák", "Dvořáková"},     {"Černý", "Černá"},           {"Procházka", "Procházková"},
    {"Kučera", "Kučerová"},      {"Veselý", "Veselá"},         {"Horák", "Horáková"},
    {"Němec", "Němcová"},        {"Pokorný", "Pokorná"},       {"Marek", "Marková"},
    {"Pospíšil", "Pospíšilová"}, {"Hájek", "Hájková"},         {"Jelínek", "Jelínková"},
    {"Král", "Králová"},         {"Růžička", "Růžičková"},     {"Beneš", "Benešová"},
    {"Fiala", "Fialová"},        {"Sedláček", "Sedláčková"},   {"Doležal", "Doležalová"},
    {"Zeman", "Zemanová"},       {"Kolář", "Kolářová"},        {"Navrátil", "Navrátilová"},
    {"Čermák", "Čermáková"},     {"Vaněk", "Vaňková"},         {"Urban", "Urbanová"},
    {"Blažek", "Blažková"},      {"Kříž", "Křížová"},          {"Kovář", "Kovářová"},
    {"Bartoš", "Bartošová"},     {"Vlček", "Vlčková"},         {"Polák", "Poláková"},
    {"Musil", "Musilová"},       {"Kopecký", "Kopecká"},       {"Šimek", "Šimková"},
    {"Konečný", "Konečná"},      {"Malý", "Malá"},             {"Holub", "Holubová"},
    {"Štěpánek", "Štěpánková"},
}};

inline constexpr std::array<const char*, 16> kMaleNames{"Jan",   "Petr",  "Josef", "Pavel", "Martin", "Tomáš",
                                                 "Jiří",  "Jaroslav", "Miroslav", "Zdeněk", "Václav",
                                                 "Michal", "Karel", "Lukáš", "David", "Ondřej"};
inline constexpr std::array<const char*, 16> kFemaleNames{"Jana",  "Marie", "Eva",    "Hana",   "Anna",   "Lenka",
                                                   "Kateřina", "Lucie", "Věra", "Alena", "Petra", "Martina",
                                                   "Veronika", "Jitka", "Tereza", "Monika"};

// A street with its house number, "Husova 1234/5" or "Husova 12".
std::string streetAddress(Rng& rng);
// A Czech mobile number, "+420 602 123 456".
std::string phone(Rng& rng);
// A first name and a surname, of a man or a woman.
std::string person(Rng& rng);

// ---------------------------------------------------------------------------
// The calendar: Czech public holidays, so that rates and documents fall on
// working days.

bool isWorkingDay(Date d);
Date workingDayOnOrAfter(Date d);
std::vector<Date> workingDays(Date from, Date to);

}  // namespace obr::data::demo

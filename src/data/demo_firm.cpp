#include "data/demo_firm.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "data/demo_parts.h"
#include "data/installation.h"
#include "data/parameters.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::data {

namespace {

using db::Value;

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

constexpr int kBasicRate = 21;
constexpr int kReducedRate = 12;

Decimal hellers(long long h) { return Decimal::fromUnits(h, 2); }
Decimal crowns(long long c) { return Decimal(c); }
// A random amount in hellers between two amounts in crowns.
Decimal amountBetween(Rng& rng, long long fromCrowns, long long toCrowns) {
  return hellers(rng.between(fromCrowns * 100, toCrowns * 100));
}
Decimal vatOfBase(Decimal base, int rate) { return DPH(base, "", Decimal(rate), Decimal(2)); }
Decimal vatInGross(Decimal gross, int rate) { return DPH(gross, "S", Decimal(rate), Decimal(2)); }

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

std::string digits(long long v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

std::string rightAligned(long long v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// Lower case without diacritics, only letters and digits: for mail and web addresses.
std::string plainLetters(std::string_view utf8) {
  static const std::pair<std::string_view, char> kFold[] = {
      {"á", 'a'}, {"č", 'c'}, {"ď", 'd'}, {"é", 'e'}, {"ě", 'e'}, {"í", 'i'}, {"ň", 'n'}, {"ó", 'o'},
      {"ř", 'r'}, {"š", 's'}, {"ť", 't'}, {"ú", 'u'}, {"ů", 'u'}, {"ý", 'y'}, {"ž", 'z'}, {"ä", 'a'},
      {"ö", 'o'}, {"ü", 'u'}};
  const std::string low = text::lower(utf8);
  std::string out;
  for (std::size_t i = 0; i < low.size();) {
    const char c = low[i];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += c;
      ++i;
      continue;
    }
    bool folded = false;
    for (const auto& [from, to] : kFold)
      if (low.compare(i, from.size(), from) == 0) {
        out += to;
        i += from.size();
        folded = true;
        break;
      }
    if (!folded) ++i;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Identifiers with their check digits.

// A company id (IČO): seven digits and the modulo-11 check digit.
std::string companyId(Rng& rng) {
  std::string s;
  int sum = 0;
  for (int i = 0; i < 7; ++i) {
    const int d = static_cast<int>(i == 0 ? rng.between(1, 9) : rng.between(0, 9));
    s += static_cast<char>('0' + d);
    sum += d * (8 - i);
  }
  s += static_cast<char>('0' + (11 - sum % 11) % 10);
  return s;
}

// A Czech account number whose digits pass the bank's modulo-11 check
// (weights 6, 3, 7, 9, 10, 5, 8, 4, 2, 1 from the left of ten places).
std::string accountNumber(Rng& rng) {
  static constexpr int kWeights[10] = {6, 3, 7, 9, 10, 5, 8, 4, 2, 1};
  const int leadingZeros = rng.chance(30) ? static_cast<int>(rng.between(1, 2)) : 0;
  for (;;) {
    int d[10] = {};
    int sum = 0;
    for (int i = leadingZeros; i < 9; ++i) {
      d[i] = static_cast<int>(i == leadingZeros ? rng.between(1, 9) : rng.between(0, 9));
      sum += d[i] * kWeights[i];
    }
    const int last = (11 - sum % 11) % 11;
    if (last == 10) continue;
    d[9] = last;
    std::string s;
    for (int i = leadingZeros; i < 10; ++i) s += static_cast<char>('0' + d[i]);
    return s;
  }
}

// VAT ids of other member states, each with the check its state gives its
// ids, the two letters of the state in front.

// Germany: nine digits, the last by ISO 7064 MOD 11,10 of the eight before.
std::string germanVatId(Rng& rng) {
  std::string s;
  int product = 10;
  for (int i = 0; i < 8; ++i) {
    const int d = static_cast<int>(i == 0 ? rng.between(1, 9) : rng.between(0, 9));
    s += static_cast<char>('0' + d);
    int sum = (d + product) % 10;
    if (sum == 0) sum = 10;
    product = 2 * sum % 11;
  }
  s += static_cast<char>('0' + (11 - product) % 10);
  return "DE" + s;
}

// Austria: "U" and eight digits, the last from the seven before (every
// second one doubled and its digits added, as the Luhn check does).
std::string austrianVatId(Rng& rng) {
  std::string s;
  int sum = 0;
  for (int i = 0; i < 7; ++i) {
    const int d = static_cast<int>(rng.between(0, 9));
    s += static_cast<char>('0' + d);
    sum += i % 2 == 0 ? d : 2 * d / 10 + 2 * d % 10;
  }
  s += static_cast<char>('0' + (10 - (sum + 4) % 10) % 10);
  return "ATU" + s;
}

// Slovakia: ten digits that 11 divides, the first not 0 and the third 2, 3,
// 4, 7, 8 or 9.
std::string slovakVatId(Rng& rng) {
  static constexpr std::array<int, 6> kThird{2, 3, 4, 7, 8, 9};
  for (;;) {
    std::string s;
    long long n = 0;
    for (int i = 0; i < 9; ++i) {
      const int d = static_cast<int>(i == 0 ? rng.between(1, 9) : i == 2 ? rng.pick(kThird) : rng.between(0, 9));
      s += static_cast<char>('0' + d);
      n = n * 10 + d;
    }
    const int last = static_cast<int>(n % 11);  // 10 n + last is then a multiple of 11
    if (last == 10) continue;
    return "SK" + s + static_cast<char>('0' + last);
  }
}

// Italy: seven digits of the firm, three of its tax office (001 to 100),
// and a Luhn check digit.
std::string italianVatId(Rng& rng) {
  std::string s;
  for (int i = 0; i < 7; ++i) s += static_cast<char>('0' + (i == 0 ? rng.between(1, 9) : rng.between(0, 9)));
  s += digits(rng.between(1, 100), 3);
  int sum = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int d = s[i] - '0';
    sum += i % 2 == 0 ? d : (2 * d > 9 ? 2 * d - 9 : 2 * d);
  }
  return "IT" + s + static_cast<char>('0' + (10 - sum % 10) % 10);
}

struct Bank {
  const char* code;
  const char* name;
  const char* bic;
};

constexpr std::array<Bank, 9> kBanks{{{"0100", "Komerční banka", "KOMBCZPP"},
                                      {"0300", "ČSOB", "CEKOCZPP"},
                                      {"0800", "Česká spořitelna", "GIBACZPX"},
                                      {"2010", "Fio banka", "FIOBCZPP"},
                                      {"0600", "MONETA Money Bank", "AGBACZPP"},
                                      {"5500", "Raiffeisenbank", "RZBCCZPP"},
                                      {"2700", "UniCredit Bank", "BACXCZPP"},
                                      {"3030", "Air Bank", "AIRACZPP"},
                                      {"6210", "mBank", "BREXCZPP"}}};

// The IBAN of an account of the state's national form (BBAN, digits and
// capital letters), with the check digits of ISO 13616: the state and "00"
// moved to the end, letters counted from A = 10, modulo 97.
std::string iban(std::string_view state, const std::string& bban) {
  int mod = 0;
  for (char c : bban + std::string(state) + "00") {
    const int v = c >= 'A' && c <= 'Z' ? c - 'A' + 10 : c - '0';
    mod = (v >= 10 ? mod * 100 : mod * 10) + v;
    mod %= 97;
  }
  return std::string(state) + digits(98 - mod, 2) + bban;
}

// The IBAN of a Czech account: bank code, prefix and number in twenty digits.
std::string iban(const std::string& bankCode, const std::string& prefix, const std::string& number) {
  return iban("CZ", bankCode + digits(prefix.empty() ? 0 : std::stoll(prefix), 6) + digits(std::stoll(number), 10));
}

// ---------------------------------------------------------------------------
// Places and people.

struct Town {
  const char* name;
  const char* psc;
  const char* area;    // short region name
  const char* region;  // region as written in full
};

constexpr std::array<Town, 22> kTowns{{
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
constexpr std::array<Seat, 4> kSeats{{{0, "Městský soud v Praze", "451"},
                                      {1, "Krajský soud v Brně", "461"},
                                      {2, "Krajský soud v Ostravě", "463"},
                                      {3, "Krajský soud v Plzni", "454"}}};

struct Surname {
  const char* male;
  const char* female;
};

constexpr std::array<Surname, 40> kSurnames{{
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

constexpr std::array<const char*, 16> kMaleNames{"Jan",   "Petr",  "Josef", "Pavel", "Martin", "Tomáš",
                                                 "Jiří",  "Jaroslav", "Miroslav", "Zdeněk", "Václav",
                                                 "Michal", "Karel", "Lukáš", "David", "Ondřej"};
constexpr std::array<const char*, 16> kFemaleNames{"Jana",  "Marie", "Eva",    "Hana",   "Anna",   "Lenka",
                                                   "Kateřina", "Lucie", "Věra", "Alena", "Petra", "Martina",
                                                   "Veronika", "Jitka", "Tereza", "Monika"};

constexpr std::array<const char*, 20> kStreets{
    "Masarykova", "Husova",    "Palackého", "Nádražní",  "Komenského", "Školní",     "Havlíčkova",
    "Sokolská",   "Jiráskova", "Tyršova",   "Zahradní",  "Polní",      "Lidická",    "Nerudova",
    "Smetanova",  "Žižkova",   "Riegrova",  "Dukelská",  "U Parku",    "Průmyslová"};

std::string streetAddress(Rng& rng) {
  std::string s = rng.pick(kStreets);
  s += ' ';
  if (rng.chance(60)) {
    const long long registry = rng.between(100, 2999);  // one draw after the other, in this order
    const long long house = rng.between(1, 60);
    s += std::to_string(registry) + "/" + std::to_string(house);
  } else
    s += std::to_string(rng.between(1, 250));
  return s;
}

std::string phone(Rng& rng) {
  const long long lead = rng.chance(50) ? rng.between(601, 608) : rng.between(720, 799);
  const long long middle = rng.between(0, 999);
  const long long end = rng.between(0, 999);
  return "+420 " + std::to_string(lead) + " " + digits(middle, 3) + " " + digits(end, 3);
}

std::string person(Rng& rng) {
  const Surname& s = rng.pick(kSurnames);
  return rng.chance(50) ? std::string(rng.pick(kMaleNames)) + " " + s.male
                        : std::string(rng.pick(kFemaleNames)) + " " + s.female;
}

// ---------------------------------------------------------------------------
// The calendar: Czech public holidays, so that rates and documents fall on
// working days.

Date easterSunday(int y) {  // the anonymous Gregorian computation
  const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  return Date::ymd(y, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
}

bool isHoliday(Date d) {
  static constexpr std::pair<int, int> kFixed[] = {{1, 1},  {5, 1},   {5, 8},   {7, 5},   {7, 6},   {9, 28},
                                                   {10, 28}, {11, 17}, {12, 24}, {12, 25}, {12, 26}};
  for (auto [m, day] : kFixed)
    if (d.month() == m && d.day() == day) return true;
  const Date easter = easterSunday(d.year());
  return d == easter.addDays(-2) || d == easter.addDays(1);
}

bool isWorkingDay(Date d) { return d.isoWeekday() <= 5 && !isHoliday(d); }

Date workingDayOnOrAfter(Date d) {
  while (!isWorkingDay(d)) d = d.addDays(1);
  return d;
}

std::vector<Date> workingDays(Date from, Date to) {
  std::vector<Date> out;
  for (Date d = from; d <= to; d = d.addDays(1))
    if (isWorkingDay(d)) out.push_back(d);
  return out;
}

// ---------------------------------------------------------------------------
// A catalogued table opened for exclusive use, its appended rows committed
// in batches: one commit per row would make a large journal slow, one
// commit for everything would hold it all in memory.
class BatchTable {
 public:
  static constexpr int kBatch = 5000;

  BatchTable(db::Workspace& ws, const std::filesystem::path& folder, std::string_view name) {
    const TableSpec* def = Catalogue::instance().find(name);
    if (!def) throw DemoError("Tabulka " + std::string(name) + " není v katalogu tabulek");
    table_ = &ws.open(tableFile(*def, folder), def->alias, db::OpenMode{.exclusive = true, .buffered = true});
  }
  BatchTable(const BatchTable&) = delete;
  BatchTable& operator=(const BatchTable&) = delete;

  db::Table& table() { return *table_; }

  void append() {
    if (pending_ >= kBatch) commit();
    table_->appendBlank();
    ++pending_;
    ++appended_;
  }
  // Rows are only ever filled right after they are appended, so a blank
  // value would change nothing: it is not set at all, which saves the
  // engine a copy of the row.
  void set(std::string_view field, const Value& v) {
    if (isBlank(v)) return;
    table_->set(index(field), v);
  }
  void commit() {
    const db::CommitResult r = table_->commit();
    if (!r.ok) throw db::DbError(r.error, table_->fileName(), r.message, r.sysErrno);
    pending_ = 0;
  }
  long long appended() const { return appended_; }

 private:
  static bool isBlank(const Value& v) {
    return v.isNull() || (v.isText() && text::trimRight(v.text()).empty()) || (v.isNumber() && v.number().isZero()) ||
           (v.isDate() && v.date().isEmpty()) || (v.isDateTime() && v.dateTime().isEmpty()) ||
           (v.isLogical() && !v.logical());
  }

  int index(std::string_view field) {
    auto it = fields_.find(std::string(field));
    if (it == fields_.end()) it = fields_.emplace(std::string(field), table_->field(field)).first;
    return it->second;
  }

  db::Table* table_ = nullptr;
  std::unordered_map<std::string, int> fields_;
  int pending_ = 0;
  long long appended_ = 0;
};

// The trimmed, upper-cased values of a field over every row of a table.
std::set<std::string> keysOf(db::Table& t, std::string_view field) {
  std::set<std::string> keys;
  const int f = t.field(field);
  t.setHideDeleted(false);
  t.scan([&](db::Table& row) { keys.insert(text::upper(text::trim(row.get(f).text()))); });
  t.setHideDeleted(true);
  return keys;
}

// ---------------------------------------------------------------------------
// Code lists of the firm.

constexpr const char* kCash = "211.00";
constexpr const char* kCurrencyCash = "211.10";
constexpr const char* kBank = "221.00";
constexpr const char* kSavings = "221.10";
constexpr const char* kOrderBank = "221.20";
constexpr const char* kBankLoan = "461.00";
constexpr const char* kInTransit = "261.00";
constexpr const char* kReceivables = "311.00";
constexpr const char* kPayables = "321.00";
constexpr const char* kEmployees = "331.00";
constexpr const char* kInsurance = "336.00";
constexpr const char* kWageTax = "342.00";
constexpr const char* kInputVat = "343.10";
constexpr const char* kOutputVat = "343.20";
constexpr const char* kClearing = "395.00";
constexpr const char* kGoodsSold = "504.00";
constexpr const char* kServicesRevenue = "602.00";
constexpr const char* kRentalRevenue = "602.10";
constexpr const char* kGoodsRevenue = "604.00";

constexpr const char* kCentreTrade = "100";
constexpr const char* kCentreService = "200";
constexpr const char* kCentreOffice = "300";

// Both books keep their invoices in block "1", the block the invoice
// register's pages start on (a new printable invoice takes it), so the block
// row holds the accounts of either side.
constexpr const char* kReceivedBlock = "1";
constexpr const char* kIssuedBlock = kReceivedBlock;
// The documents of partners in other member states, in both books: the
// block "Přidat EU" of both registers works in, and their VAT kinds.
constexpr const char* kEuBlock = "U";
constexpr const char* kEuSupply = "410";       // "Dodání zboží do EU (§64)"
constexpr const char* kEuAcquisition = "320";  // "Pořízení zboží z EU (§16, §17...)"
constexpr const char* kCashBlock = "P";
constexpr const char* kBankBlock = "B";
constexpr const char* kInternalBlock = "I";
constexpr const char* kRegister = "01";
constexpr const char* kCurrencyRegister = "02";

constexpr const char* kUser = "DEMO";
constexpr long long kCashOpening = 20000;  // crowns in the register when the year opens
// The euro register: euros when the year opens, and what they are booked at.
constexpr long long kCurrencyOpening = 200;
constexpr long long kCurrencyOpeningCrowns = 5000;
constexpr long long kOpeningStock = 60000;  // goods bought ahead of the first sales
constexpr long long kBankFloor = 150000;   // suppliers are paid while the bank keeps this
constexpr const char* kConstantSymbol = "0308";

struct AccountDef {
  const char* account;
  const char* name;
  char kind;  // N, V, A, P; blank for the closing accounts of class 7
  bool taxRelevant = true;
};

// A chart of a small firm trading in coffee, coffee machines and office
// refreshments and servicing the machines.
constexpr AccountDef kChart[] = {
    {"013.00", "Software", 'A'},
    {"018.00", "Drobný dlouhodobý nehmotný majetek", 'A'},
    {"022.00", "Hmotné movité věci a jejich soubory", 'A'},
    {"028.00", "Drobný dlouhodobý hmotný majetek", 'A'},
    {"042.00", "Pořízení dlouhodobého hmotného majetku", 'A'},
    {"073.00", "Oprávky k softwaru", 'A'},
    {"082.00", "Oprávky k hmotným movitým věcem", 'A'},
    {"088.00", "Oprávky k drobnému dlouhodobému majetku", 'A'},
    {"112.00", "Materiál na skladě", 'A'},
    {"131.00", "Pořízení zboží", 'A'},
    {"132.00", "Zboží na skladě a v prodejnách", 'A'},
    {"211.00", "Pokladna", 'A'},
    {"211.10", "Pokladna - valuty EUR", 'A'},
    {"213.00", "Ceniny", 'A'},
    {"221.00", "Bankovní účty", 'A'},
    {"221.10", "Bankovní účty - spořicí účet", 'A'},
    {"221.20", "Bankovní účty - účet pro příkazy", 'A'},
    {"231.00", "Krátkodobé úvěry", 'P'},
    {"261.00", "Peníze na cestě", 'A'},
    {"311.00", "Odběratelé", 'A'},
    {"314.00", "Poskytnuté zálohy", 'A'},
    {"321.00", "Dodavatelé", 'P'},
    {"324.00", "Přijaté zálohy", 'P'},
    {"331.00", "Zaměstnanci", 'P'},
    {"333.00", "Ostatní závazky vůči zaměstnancům", 'P'},
    {"335.00", "Pohledávky za zaměstnanci", 'A'},
    {"336.00", "Zúčtování soc. a zdrav. pojištění", 'P'},
    {"341.00", "Daň z příjmů", 'P'},
    {"342.00", "Ostatní přímé daně", 'P'},
    {"343.10", "DPH na vstupu", 'A'},
    {"343.20", "DPH na výstupu", 'P'},
    {"345.00", "Ostatní daně a poplatky", 'P'},
    {"378.00", "Jiné pohledávky", 'A'},
    {"379.00", "Jiné závazky", 'P'},
    {"381.00", "Náklady příštích období", 'A'},
    {"383.00", "Výdaje příštích období", 'P'},
    {"384.00", "Výnosy příštích období", 'P'},
    {"385.00", "Příjmy příštích období", 'A'},
    {"388.00", "Dohadné účty aktivní", 'A'},
    {"389.00", "Dohadné účty pasivní", 'P'},
    {"395.00", "Vnitřní zúčtování", 'A'},
    {"411.00", "Základní kapitál", 'P'},
    {"421.00", "Rezervní fond", 'P'},
    {"428.00", "Nerozdělený zisk minulých let", 'P'},
    {"429.00", "Neuhrazená ztráta minulých let", 'P'},
    {"431.00", "Výsledek hospodaření ve schvalovacím řízení", 'P'},
    {"461.00", "Dlouhodobé bankovní úvěry", 'P'},
    {"501.00", "Spotřeba materiálu", 'N'},
    {"501.10", "Spotřeba materiálu - kancelářské potřeby", 'N'},
    {"502.00", "Spotřeba energie", 'N'},
    {"504.00", "Prodané zboží", 'N'},
    {"511.00", "Opravy a udržování", 'N'},
    {"512.00", "Cestovné", 'N'},
    {"513.00", "Náklady na reprezentaci", 'N', false},
    {"518.00", "Ostatní služby", 'N'},
    {"518.10", "Ostatní služby - nájemné", 'N'},
    {"518.20", "Ostatní služby - telefony a internet", 'N'},
    {"518.30", "Ostatní služby - účetní služby", 'N'},
    {"521.00", "Mzdové náklady", 'N'},
    {"524.00", "Zákonné sociální a zdravotní pojištění", 'N'},
    {"527.00", "Zákonné sociální náklady", 'N'},
    {"538.00", "Ostatní daně a poplatky", 'N'},
    {"545.00", "Ostatní pokuty a penále", 'N', false},
    {"548.00", "Ostatní provozní náklady", 'N'},
    {"551.00", "Odpisy dlouhodobého majetku", 'N'},
    {"562.00", "Úroky", 'N'},
    {"563.00", "Kurzové ztráty", 'N'},
    {"568.00", "Ostatní finanční náklady", 'N'},
    {"591.00", "Daň z příjmů - splatná", 'N', false},
    {"601.00", "Tržby za vlastní výrobky", 'V'},
    {"602.00", "Tržby z prodeje služeb", 'V'},
    {"602.10", "Tržby z prodeje služeb - pronájem", 'V'},
    {"604.00", "Tržby za zboží", 'V'},
    {"641.00", "Tržby z prodeje dlouhodobého majetku", 'V'},
    {"648.00", "Ostatní provozní výnosy", 'V'},
    {"662.00", "Úroky", 'V'},
    {"663.00", "Kurzové zisky", 'V'},
    {"668.00", "Ostatní finanční výnosy", 'V'},
    {"701.00", "Počáteční účet rozvažný", ' '},
    {"702.00", "Konečný účet rozvažný", ' '},
    {"710.00", "Účet zisků a ztrát", ' '},
};

// Opening balances on the accounts' own sides; assets and liabilities agree.
struct Opening {
  const char* account;
  long long crowns;
};

struct DocumentKind {
  const char* kind;
  const char* name;
  const char* debit;
  const char* credit;
  const char* vatDebit;
  const char* vatCredit;
  const char* centre;
  const char* block;
};

constexpr DocumentKind kDocumentKinds[] = {
    {"FD", "Přijaté faktury", kGoodsSold, kPayables, kInputVat, kPayables, kCentreTrade, kReceivedBlock},
    {"FO", "Vydané faktury", kReceivables, kGoodsRevenue, kReceivables, kOutputVat, kCentreTrade, kIssuedBlock},
    {"HV", "Pokladní příjmy", kCash, kGoodsRevenue, kCash, kOutputVat, kCentreTrade, kCashBlock},
    {"HP", "Pokladní výdaje", "501.00", kCash, kInputVat, kCash, kCentreOffice, kCashBlock},
    {"P", "Příjmy valutové pokladny", kCurrencyCash, kInTransit, "", "", kCentreOffice, kCashBlock},
    {"V", "Výdaje valutové pokladny", "512.00", kCurrencyCash, "", "", kCentreOffice, kCashBlock},
    {"VU", "Bankovní výpisy", kBank, kReceivables, "", "", "", kBankBlock},
    {"ID", "Interní doklady", kClearing, kClearing, "", "", kCentreOffice, kInternalBlock},
};

struct BlockDef {
  const char* block;
  const char* name;
  const char* centre;
  const char* purchase;    // nakimp
  const char* payable;     // zavimp
  const char* revenue;     // vynimp
  const char* receivable;  // pohimp
  const char* cash;        // pokimp
  const char* inputVat;    // dpnimp
  const char* outputVat;   // dpvimp
  const char* bank;        // banimp
};

constexpr BlockDef kBlocks[] = {
    {kReceivedBlock, "Faktury", kCentreTrade, kGoodsSold, kPayables, kGoodsRevenue, kReceivables, "", kInputVat,
     kOutputVat, kBank},
    {kEuBlock, "Faktury EU", kCentreTrade, kGoodsSold, kPayables, kGoodsRevenue, kReceivables, "", kInputVat,
     kOutputVat, kBank},
    {kCashBlock, "Pokladna", kCentreTrade, "", "", "", "", kCash, kInputVat, kOutputVat, ""},
    {kBankBlock, "Banka", "", "", kPayables, "", kReceivables, "", "", "", kBank},
    {kInternalBlock, "Interní doklady", kCentreOffice, "", "", "", "", "", "", "", ""},
};

constexpr std::pair<const char*, const char*> kCentres[] = {
    {kCentreTrade, "Obchod"}, {kCentreService, "Servis"}, {kCentreOffice, "Správa"}};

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

constexpr PriceItem kPriceList[] = {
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

// ---------------------------------------------------------------------------
// The firm and its partners.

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

Firm makeFirm(const DemoOptions& o) {
  Rng rng(o.seed, kFirmStream);
  Firm f;
  const Surname& owner = rng.pick(kSurnames);
  // The full name and the short one the screens show in their captions (20 characters).
  struct NamePair {
    const char* full;
    const char* shortName;
  };
  static constexpr std::array<NamePair, 4> kPatterns{{{"Kávový servis %s s.r.o.", "Kávový servis %s"},
                                                      {"%s Coffee s.r.o.", "%s Coffee"},
                                                      {"Káva a kávovary %s s.r.o.", "Kávovary %s"},
                                                      {"%s - espresso servis s.r.o.", "%s espresso"}}};
  const NamePair& pattern = rng.pick(kPatterns);
  char buf[128], shortBuf[128];
  std::snprintf(buf, sizeof buf, pattern.full, owner.male);
  std::snprintf(shortBuf, sizeof shortBuf, pattern.shortName, owner.male);
  f.name = o.firmName.empty() ? std::string(buf) : o.firmName;
  f.caption = text::left(o.firmName.empty() ? std::string(shortBuf) : o.firmName, 20);
  const Seat& seat = rng.pick(kSeats);
  const Town& town = kTowns[seat.town];
  f.register_ = "OR: C " + std::to_string(rng.between(10000, 299999)) + ", " + seat.court;
  f.street = streetAddress(rng);
  f.psc = town.psc;
  f.town = town.name;
  f.taxOffice = seat.taxOffice;
  f.ico = companyId(rng);
  f.contact = std::string(rng.pick(kMaleNames)) + " " + owner.male;
  f.phone = phone(rng);
  f.mail = "info@" + plainLetters(owner.male) + "-kava.cz";
  const Bank& bank = rng.pick(kBanks);
  f.bankCode = bank.code;
  f.bankName = bank.name;
  f.bic = bank.bic;
  f.branch = text::left(town.name, 14);
  f.accountNumber = accountNumber(rng);
  f.bankOpening = crowns(rng.between(3000, 7000) * 100);
  f.rent = crowns(rng.between(18, 35) * 1000);
  f.accounting = crowns(rng.between(8, 18) * 500);
  f.depreciation = crowns(250000) / Decimal(60);
  f.depreciation = f.depreciation.round(0);
  const int staff = static_cast<int>(rng.between(2, 6));
  for (int i = 0; i < staff; ++i) f.wages.push_back(crowns(rng.between(300, 560) * 100));
  // Drawn last, so that the firm of a seed stays what it was without it.
  const std::string_view orderBank = f.bankCode == "0100" ? "0600" : "0100";
  for (const Bank& b : kBanks)
    if (orderBank == b.code) f.orders = {accountNumber(rng), b.code, b.name, b.bic};
  return f;
}

// Names of partners by what they do; %s takes a surname or a town.
struct NamePattern {
  const char* pattern;
  bool town;  // %s is a town, not a surname
  const char* focus;
};

NamePattern supplierPattern(Role r, int variant) {
  switch (r) {
    case Role::Landlord: return {"%s Reality s.r.o.", false, "pronájem nemovitostí"};
    case Role::Energy: return {"Energie %s, a.s.", true, "dodávky energií"};
    case Role::Telecom: return {"NetLink %s s.r.o.", true, "telekomunikace"};
    case Role::Accountant: return {"Účetní kancelář %s s.r.o.", false, "účetní služby"};
    case Role::Roaster:
      return variant == 0 ? NamePattern{"Pražírna %s s.r.o.", false, "pražírna kávy"}
                          : NamePattern{"Kávová manufaktura %s s.r.o.", true, "pražírna kávy"};
    case Role::Wholesaler:
      return variant == 0 ? NamePattern{"%s Gastro technika s.r.o.", false, "velkoobchod"}
                          : NamePattern{"Kávovary %s a.s.", true, "velkoobchod"};
    case Role::Transport: return {"Doprava %s s.r.o.", false, "silniční doprava"};
    case Role::Repairs: return {"Elektroservis %s s.r.o.", false, "opravy a údržba"};
    case Role::Office: return {"Kancelářské potřeby %s s.r.o.", true, "kancelářské potřeby"};
    case Role::Customer:
    case Role::EuMaker:
    case Role::EuCustomer: break;  // named otherwise
  }
  return {"%s s.r.o.", false, ""};
}

std::string customerName(Rng& rng, const Town& town, std::string& focus) {
  static constexpr std::array<const char*, 12> kCafes{"U Zlatého lva", "Na Náměstí",   "U Radnice",
                                                      "Modrá hvězda",  "Slunečnice",   "U Mostu",
                                                      "Pod Věží",      "Amálka",       "U Tří lip",
                                                      "Na Hradbách",   "Kafe a dort",  "U Kašny"};
  static constexpr std::array<const char*, 8> kHotels{"Horizont", "Slavia", "Park", "Zlatá hvězda",
                                                      "Continental", "Grand", "Bílý koníček", "Luna"};
  static constexpr std::array<const char*, 10> kPrefixes{"Agro", "Elektro", "Stavo", "Inter", "Tech",
                                                         "Metal", "Auto",    "Bio",   "Geo",   "Eko"};
  static constexpr std::array<const char*, 9> kSuffixes{"mont", "servis", "plan", "tex",    "real",
                                                        "data", "trans",  "projekt", "tech"};
  const Surname& s = rng.pick(kSurnames);
  switch (rng.between(0, 7)) {
    case 0: focus = "kavárna"; return std::string("Kavárna ") + rng.pick(kCafes) + " s.r.o.";
    case 1: focus = "hotel"; return std::string("Hotel ") + rng.pick(kHotels) + " " + town.name + " s.r.o.";
    case 2: focus = "poradenství"; return std::string(s.male) + " Consulting s.r.o.";
    case 3: {
      focus = "výroba";
      std::string name = rng.pick(kPrefixes);
      return name + rng.pick(kSuffixes) + " s.r.o.";
    }
    case 4: focus = "obchod"; return std::string(s.male) + " a syn, s.r.o.";
    case 5: focus = "právní služby"; return std::string("Advokátní kancelář ") + s.male;
    case 6: focus = "autosalon"; return std::string("Autosalon ") + s.male + " s.r.o.";
    default: focus = "cukrárna"; return std::string("Cukrárna ") + rng.pick(kCafes) + " s.r.o.";
  }
}

// The suppliers of the firm's regular costs come first, then its customers.
constexpr Role kSupplierRoles[] = {Role::Landlord, Role::Energy,     Role::Telecom,    Role::Accountant,
                                   Role::Roaster,  Role::Roaster,    Role::Wholesaler, Role::Wholesaler,
                                   Role::Transport, Role::Repairs,   Role::Office};
constexpr int kSupplierCount = static_cast<int>(std::size(kSupplierRoles));

// The partners in other member states, the last of the address book: each
// with an address, a phone, a bank and a VAT id of its own state.
struct ForeignPartner {
  Role role;
  const char* pattern;  // %s takes one of the surnames
  std::array<const char*, 4> surnames;
  std::array<const char*, 4> firstNames;
  const char* focus;
  const char* street;  // %d takes the house number
  const char* psc;
  const char* town;
  const char* state;   // as the address book names it
  const char* domain;  // the state's internet domain
  const char* phone;   // the country and area code; the number follows
  int phoneDigits;
  const char* bankName;
  const char* bic;
  std::string (*vatId)(Rng&);
  std::string (*bban)(Rng&);
};

std::string randomDigits(Rng& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng.between(0, 9));
  return s;
}

// The Italian national account number: the check letter (CIN) over the
// bank (ABI), the branch (CAB) and the twelve places of the account.
std::string italianBban(Rng& rng) {
  static constexpr int kOdd[] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
  const std::string rest = "03069" + digits(rng.between(1000, 9999), 5) + randomDigits(rng, 12);
  int sum = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) sum += i % 2 == 0 ? kOdd[rest[i] - '0'] : rest[i] - '0';
  return static_cast<char>('A' + sum % 26) + rest;
}

const ForeignPartner kForeignPartners[] = {
    {Role::EuMaker, "Macchine Caffe %s S.r.l.", {"Rossi", "Bianchi", "Ferrari", "Colombo"},
     {"Marco", "Luca", "Paolo", "Giulia"}, "výroba kávovarů",
     "Via Torino %d", "20123", "Milano", "Itálie", "it", "+39 02 ", 8, "Intesa Sanpaolo", "BCITITMM", italianVatId,
     italianBban},
    {Role::EuCustomer, "Kaffeehaus %s GmbH", {"Müller", "Schmidt", "Weber", "Wagner"},
     {"Thomas", "Stefan", "Michael", "Anna"}, "kavárna", "Prager Straße %d",
     "01069", "Dresden", "Německo", "de", "+49 351 ", 7, "Commerzbank", "COBADEFFXXX", germanVatId,
     [](Rng& r) { return "85040000" + randomDigits(r, 10); }},
    {Role::EuCustomer, "Hotel %s Wien GmbH", {"Gruber", "Huber", "Bauer", "Pichler"},
     {"Lukas", "Florian", "Markus", "Katharina"}, "hotel", "Kärntner Straße %d",
     "1010", "Wien", "Rakousko", "at", "+43 1 ", 7, "UniCredit Bank Austria", "BKAUATWW", austrianVatId,
     [](Rng& r) { return "12000" + randomDigits(r, 11); }},
    {Role::EuCustomer, "Kaviareň %s s.r.o.", {"Horváth", "Kováč", "Varga", "Tóth"},
     {"Peter", "Martin", "Juraj", "Tomáš"}, "kavárna", "Obchodná %d",
     "811 06", "Bratislava", "Slovensko", "sk", "+421 2 ", 8, "Tatra banka", "TATRSKBX", slovakVatId,
     [](Rng& r) { return "1100000000" + randomDigits(r, 10); }},
};
constexpr int kForeignCount = static_cast<int>(std::size(kForeignPartners));

void makeForeign(Rng& rng, const ForeignPartner& f, Partner& p) {
  const char* surname = rng.pick(f.surnames);
  char buf[128];
  std::snprintf(buf, sizeof buf, f.pattern, surname);
  p.firma = text::left(buf, 40);
  p.focus = f.focus;
  std::snprintf(buf, sizeof buf, f.street, static_cast<int>(rng.between(1, 90)));
  p.street = buf;
  p.psc = f.psc;
  p.town = f.town;
  p.state = f.state;
  p.phone = f.phone + randomDigits(rng, f.phoneDigits);
  std::string bare = p.firma;
  for (const char* form : {" S.r.l.", " GmbH", " s.r.o."})
    if (const auto at = bare.find(form); at != std::string::npos) bare.erase(at);
  const std::string domain = plainLetters(bare).substr(0, 24);
  p.mail = "info@" + domain + "." + f.domain;
  p.www = "www." + domain + "." + f.domain;
  p.vatId = f.vatId(rng);
  p.account = iban(p.country(), f.bban(rng));
  p.bankName = f.bankName;
  p.bic = f.bic;
}

std::vector<Partner> makePartners(const DemoOptions& o, int firstNumber, int year) {
  Rng rng(o.seed, kPartnerStream);
  std::vector<Partner> out;
  std::set<std::string> names;
  int variant[16] = {};
  for (int i = 0; i < o.partners; ++i) {
    Partner p;
    p.number = firstNumber + i;
    p.role = i < kSupplierCount ? kSupplierRoles[i] : Role::Customer;
    if (const int foreign = i - (o.partners - kForeignCount); foreign >= 0) {
      const ForeignPartner& f = kForeignPartners[foreign];
      p.role = f.role;
      makeForeign(rng, f, p);
      const std::string first = rng.pick(f.firstNames);
      p.contact = first + " " + rng.pick(f.surnames);
      p.dueDays = static_cast<int>(rng.pick(std::array<long long, 2>{14, 30}));
      const int contactYear = year - static_cast<int>(rng.between(1, 4));
      const int contactMonth = static_cast<int>(rng.between(1, 12));
      p.firstContact = Date::ymd(contactYear, contactMonth, static_cast<int>(rng.between(1, 28)));
      p.prefix = static_cast<int>(rng.between(10, 99));
      out.push_back(std::move(p));
      continue;
    }
    const Town& town = rng.pick(kTowns);
    for (int attempt = 0;; ++attempt) {
      std::string name;
      if (p.role == Role::Customer) {
        name = customerName(rng, town, p.focus);
      } else {
        const NamePattern np = supplierPattern(p.role, variant[static_cast<int>(p.role)]);
        char buf[128];
        std::snprintf(buf, sizeof buf, np.pattern, np.town ? town.name : rng.pick(kSurnames).male);
        name = buf;
        p.focus = np.focus;
      }
      name = text::left(name, 40);
      if (attempt >= 50) name = text::left(name, 36) + " " + std::to_string(p.number);
      if (names.insert(name).second) {
        p.firma = name;
        break;
      }
    }
    ++variant[static_cast<int>(p.role)];
    p.contact = person(rng);
    p.street = streetAddress(rng);
    p.psc = town.psc;
    p.town = town.name;
    p.area = town.area;
    p.region = town.region;
    p.phone = phone(rng);
    std::string bare = p.firma;
    for (const char* form : {", s.r.o.", " s.r.o.", ", a.s.", " a.s."})
      if (const auto at = bare.find(form); at != std::string::npos) bare.erase(at);
    const std::string domain = plainLetters(bare).substr(0, 24);
    p.mail = "info@" + domain + ".cz";
    p.www = "www." + domain + ".cz";
    p.ico = companyId(rng);
    p.vatId = "CZ" + p.ico;
    const Bank& bank = rng.pick(kBanks);
    std::string prefix;
    if (rng.chance(20)) prefix = rng.pick(std::array<const char*, 3>{"19", "35", "107"});
    p.account = (prefix.empty() ? "" : prefix + "-") + accountNumber(rng) + "/" + bank.code;
    p.bankName = bank.name;
    p.bic = bank.bic;
    p.dueDays = p.role == Role::Customer ? static_cast<int>(rng.pick(std::array<long long, 3>{14, 14, 30}))
                                         : static_cast<int>(rng.pick(std::array<long long, 3>{14, 21, 30}));
    const int contactYear = year - static_cast<int>(rng.between(1, 8));
    const int contactMonth = static_cast<int>(rng.between(1, 12));
    p.firstContact = Date::ymd(contactYear, contactMonth, static_cast<int>(rng.between(1, 28)));
    p.prefix = static_cast<int>(rng.between(10, 99));
    out.push_back(std::move(p));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Documents. A month is planned first as a list of documents, each with its
// date; the list is put in date order and then written, so that numbers and
// link keys grow with the dates as they do when documents are entered day
// by day.

struct Line {
  const PriceItem* item;
  Decimal quantity, amount;
};

struct Invoice {
  bool issued = false;
  Partner* partner = nullptr;
  std::string subject, account, centre, header;
  Bands bands;
  // A document of a partner in another member state: its amount in euros
  // at the day's rate, and (received) the VAT the firm assesses itself on
  // its base.
  bool eu = false;
  Decimal euros, rate, selfAssessed;
  std::vector<Line> lines;
  Date received, vatDate, due, paidOn;
  Decimal paid;
  // Given when the invoice is written.
  int number = 0;
  std::string key, symbol;
};

struct Posting {
  std::string debit, credit;
  Decimal amount;
  std::string text;
  std::string centre;
};

struct CashEntry {
  bool receipt = true;
  Bands bands;
  std::string account;  // the counter-account: credit of a receipt, debit of an expense
  std::string party, item, centre, vatKind;
};

// A line of the euro register: an amount in euros at the day's rate.
struct CurrencyEntry {
  bool receipt = true;
  Decimal euros, rate, crowns;
  std::string account;  // the counter-account: credit of a receipt, debit of an expense
  std::string party, item;
};

enum class DocKind { Received, Issued, Payment, Cash, CurrencyCash, Bank, Internal };

struct Doc {
  Date date;
  int order = 0;  // within a day: books and internal documents, then cash, then the bank
  DocKind kind = DocKind::Internal;
  std::shared_ptr<Invoice> invoice;  // Received, Issued, Payment
  Decimal amount;                    // Payment
  CashEntry cash;                    // Cash
  CurrencyEntry currency;            // CurrencyCash
  std::vector<Posting> postings;     // Bank rows of the firm's own, Internal

  long long rows() const {
    switch (kind) {
      case DocKind::Received:
      case DocKind::Issued: return invoice->bands.vat().isZero() && invoice->selfAssessed.isZero() ? 1 : 2;
      case DocKind::Payment: return 1;
      case DocKind::Cash: return cash.bands.vat().isZero() ? 1 : 2;
      case DocKind::CurrencyCash: return 1;
      case DocKind::Bank:
      case DocKind::Internal: return static_cast<long long>(postings.size());
    }
    return 0;
  }
};

// Documents that come or go together: an invoice and the payments that
// settle it, an expense and the cash drawn from the bank to pay it.
struct Group {
  std::vector<Doc> docs;
  Decimal cashChange;
  Decimal currencyChange;  // euros in the euro register
  long long rows() const {
    long long n = 0;
    for (const Doc& d : docs) n += d.rows();
    return n;
  }
};

Doc bankDoc(Date d, std::vector<Posting> postings) {
  Doc doc;
  doc.date = d;
  doc.order = 2;
  doc.kind = DocKind::Bank;
  doc.postings = std::move(postings);
  return doc;
}

Doc internalDoc(Date d, std::vector<Posting> postings) {
  Doc doc;
  doc.date = d;
  doc.kind = DocKind::Internal;
  doc.postings = std::move(postings);
  return doc;
}

// Moments of the documents' entry: they give the link keys, which grow
// with time as the keys of the running program do, and the stamps `kdy`.
class Moments {
 public:
  Moments(std::uint64_t seed, long long docsPerDay) : rng_(seed, kMomentStream) {
    // About five hours of entry a day, whatever the number of documents.
    step_ = std::max<long long>(2, 36'000'000 / std::max<long long>(1, docsPerDay));
  }
  std::int64_t take(Date d) {
    if (d != day_) {
      day_ = d;
      last_ = std::max<std::int64_t>(last_, msOf(d) + 7 * 3'600'000 + rng_.between(0, 2 * 3'600'000));
    }
    last_ += rng_.between(1, step_);
    return last_;
  }
  std::int64_t last() const { return last_; }
  static DateTime when(std::int64_t ms) {
    return DateTime::fromJulianDayMs(kEpoch + ms / 86'400'000, ms % 86'400'000);
  }

 private:
  static constexpr std::int64_t kEpoch = 2451545;  // 1.1.2000
  static std::int64_t msOf(Date d) { return (d.julianDay() - kEpoch) * 86'400'000; }

  Rng rng_;
  long long step_;
  Date day_;
  std::int64_t last_ = 0;
};

// Nine characters of a moment in base 36, as the link keys begin.
std::string keyStem(std::int64_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s(9, '0');
  for (int i = 8; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = kDigits[v % 36];
    v /= 36;
  }
  return s;
}

// The block as stored in its two characters.
std::string storedBlock(const char* block) { return text::padRight(block, 2); }

// Daily rates of the euro and the dollar, on working days from the last
// working day of the previous year to the end of the period.
struct DailyRate {
  const char* code;
  const char* state;
  Date day;
  Decimal rate;
};

std::vector<DailyRate> dailyRates(const DemoOptions& o, Date to) {
  Rng rng(o.seed, kRateStream);
  struct Currency {
    const char* code;
    const char* state;
    long long rate, low, high, step;  // thousandths of a crown
  };
  Currency currencies[] = {{"EUR", "EMU", 25000 + rng.between(-400, 400), 23500, 27000, 60},
                           {"USD", "USA", 22800 + rng.between(-600, 600), 20500, 25500, 90}};
  Date from = Date::ymd(o.year - 1, 12, 31);
  while (!isWorkingDay(from)) from = from.addDays(-1);
  std::vector<DailyRate> out;
  for (Date d : workingDays(from, to))
    for (Currency& c : currencies) {
      c.rate = std::clamp(c.rate + rng.between(-c.step, c.step), c.low, c.high);
      out.push_back({c.code, c.state, d, Decimal::fromUnits(c.rate, 3)});
    }
  return out;
}

// The firm's documents of the period, planned a month at a time and
// written into the journal, both invoice books, the issued invoices' headers
// and lines and the cash book.
class Books {
 public:
  Books(const DemoOptions& o, const std::filesystem::path& folder, const Firm& firm, std::vector<Partner>& partners,
        DemoSummary& summary)
      : o_(o),
        firm_(firm),
        summary_(summary),
        rng_(o.seed, kDocumentStream),
        moments_(o.seed, o.journalRows / std::max(1, o.months * 21 * 2)),
        ws_(db::WorkspaceOptions{.clock = o.clock}),
        denik_(ws_, folder, "DENIK"),
        dofa_(ws_, folder, "dofa"),
        odfa_(ws_, folder, "odfa"),
        faktury_(ws_, folder, "faktury"),
        lines_(ws_, folder, "faktury2"),
        poklad_(ws_, folder, "POKLAD") {
    for (Partner& p : partners) {
      if (p.role == Role::EuCustomer)
        euCustomers_.push_back(&p);
      else if (p.role == Role::EuMaker)
        euMaker_ = &p;
      else
        (p.role == Role::Customer ? customers_ : suppliers_).push_back(&p);
    }
    periodEnd_ = Date::ymd(o.year, o.months, 1).lastOfMonth();
    cashBalance_ = Decimal(kCashOpening);
    currencyBalance_ = Decimal(kCurrencyOpening);
    for (const DailyRate& r : dailyRates(o, periodEnd_))
      if (std::string_view(r.code) == "EUR") euroRates_[r.day] = r.rate;
  }

  void run() {
    std::vector<std::vector<Doc>> later(static_cast<std::size_t>(o_.months) + 2);
    for (int m = 1; m <= o_.months; ++m) {
      const long long target = o_.journalRows * m / o_.months;
      std::vector<Doc> month = std::move(later[static_cast<std::size_t>(m)]);
      planMonth(m, target, month, later);
      std::stable_sort(month.begin(), month.end(), [](const Doc& a, const Doc& b) {
        return a.date != b.date ? a.date < b.date : a.order < b.order;
      });
      for (Doc& d : month) write(d);
    }
    denik_.commit();
    dofa_.commit();
    odfa_.commit();
    faktury_.commit();
    lines_.commit();
    poklad_.commit();
    summary_.journalRows = denik_.appended();
    summary_.issuedLines = lines_.appended();
    summary_.bankStatements = statement_;
  }

  const std::set<std::pair<std::string, std::string>>& pairs() const { return pairs_; }
  std::int64_t lastMoment() const { return moments_.last(); }

 private:
  // ---- planning -----------------------------------------------------------

  // What a document does to the bank account: receipts and payments of
  // invoices, and the bank's own rows.
  static Decimal bankChange(const Doc& d) {
    if (d.kind == DocKind::Payment) return d.invoice && d.invoice->issued ? d.amount : -d.amount;
    Decimal change;
    if (d.kind == DocKind::Bank)
      for (const Posting& p : d.postings) {
        if (p.debit == kBank) change += p.amount;
        if (p.credit == kBank) change -= p.amount;
      }
    return change;
  }

  // The lowest balance of the bank account the plan gives on `from` or after.
  Decimal lowestBankFrom(Date from) const {
    Decimal balance = firm_.bankOpening;
    std::optional<Decimal> low;
    for (const auto& [day, change] : bankPlan_) {
      if (day >= from && !low) low = balance;
      balance += change;
      if (day >= from) low = std::min(*low, balance);
    }
    return low ? *low : balance;
  }

  // Goods still to be bought: what was sold, at the purchase prices, and a stock to start with.
  Decimal goodsToBuy() const {
    return (goodsSold_ * Decimal::fromUnits(72, 2) + Decimal(kOpeningStock) - goodsBought_).truncate(0);
  }

  void planMonth(int m, long long target, std::vector<Doc>& month, std::vector<std::vector<Doc>>& later) {
    const Date first = Date::ymd(o_.year, m, 1), last = first.lastOfMonth();
    const std::vector<Date> days = workingDays(first, last);
    const long long start = planned_;
    auto accept = [&](Group g, long long limit) {
      if (g.docs.empty() || planned_ + g.rows() > limit) return false;
      planned_ += g.rows();
      cashBalance_ += g.cashChange;
      currencyBalance_ += g.currencyChange;
      for (const Doc& d : g.docs)
        if (const Decimal change = bankChange(d); !change.isZero()) bankPlan_[d.date] += change;
      for (Doc& d : g.docs) {
        const int dm = d.date.month();
        if (dm == m)
          month.push_back(std::move(d));
        else
          later[static_cast<std::size_t>(dm)].push_back(std::move(d));
      }
      return true;
    };
    for (std::size_t i = 0; i < days.size(); ++i) {
      const Date day = days[i];
      // Payments the firm cannot put off (wages, the cash drawn) would take
      // the account too low: the firm draws on its bank loan first.
      if (const Decimal low = lowestBankFrom(day); low < Decimal(kBankFloor / 2)) {
        const Decimal draw = ((Decimal(kBankFloor) - low) / Decimal(50000)).truncate(0) * Decimal(50000) +
                             Decimal(100000);
        accept(Group{{bankDoc(day, {{kBank, kBankLoan, draw, "Čerpání bankovního úvěru", ""}})}}, target);
      }
      // Regular costs on their usual days of the month.
      if (i == 0) accept(regular(day, Role::Landlord, "518.10", "Nájemné " + monthText(m), firm_.rent), target);
      if (i == 3) accept(regular(day, Role::Telecom, "518.20", "Telefon a internet " + monthText(m),
                                 amountBetween(rng_, 890, 2490)), target);
      if (i == 5) accept(regular(day, Role::Accountant, "518.30", "Vedení účetnictví " + monthText(m),
                                 firm_.accounting), target);
      if (i == 7) accept(regular(day, Role::Energy, "502.00", "Elektřina - záloha " + monthText(m),
                                 amountBetween(rng_, 2500, 7500)), target);
      if (i + 1 == days.size()) {
        accept(payroll(day, m), target);
        accept(Group{{internalDoc(day, {{"551.00", "082.00", firm_.depreciation, "Účetní odpisy majetku",
                                         kCentreOffice}})}},
               target);
        accept(Group{{bankDoc(day, {{"568.00", kBank, amountBetween(rng_, 150, 450), "Poplatky za vedení účtu",
                                     ""}})}},
               target);
        accept(Group{{bankDoc(day, {{kBank, "662.00", amountBetween(rng_, 5, 80), "Úroky z účtu", ""}})}},
               target);
      }
      // Now and then a trip to a supplier abroad, paid in euros from the euro register.
      if (currencyRng_.chance(15)) accept(currencyExpense(day), target);
      // Goods sold to the customers abroad and machines bought in Italy.
      if (i == 2 || (i == 13 && euRng_.chance(60))) accept(euSupply(day), target);
      if (i == 1 && euRng_.chance(75)) accept(euPurchase(day), target);
      const long long dayTarget = start + (target - start) * static_cast<long long>(i + 1) /
                                              static_cast<long long>(days.size());
      while (accept(randomDocument(day), dayTarget)) {
      }
      if (i + 1 == days.size()) {
        // The rest of the month's rows, so that the journal has exactly the rows asked for.
        while (planned_ < target) {
          const long long n = std::min<long long>(target - planned_, rng_.between(1, 3));
          accept(adjustments(day, static_cast<int>(n)), target);
        }
      }
    }
  }

  std::string monthText(int m) const { return std::to_string(m) + "/" + std::to_string(o_.year); }

  Partner* supplier(Role r) {
    std::vector<Partner*> fit;
    for (Partner* p : suppliers_)
      if (p->role == r) fit.push_back(p);
    if (fit.empty()) return suppliers_.empty() ? customers_.front() : suppliers_.front();
    return rng_.pick(fit);
  }

  // Payments of an invoice from the bank, from none to two: most are paid
  // about when due, some in two parts, some only partly, and those due late
  // in the period stay open.
  void settle(Invoice& inv, Group& g, int payPercent, int earliest, int latest) {
    if (!rng_.chance(payPercent)) return;
    const Decimal total = inv.bands.total();
    Date d1 = inv.due.addDays(rng_.between(earliest, latest));
    if (d1 <= inv.received) d1 = inv.received.addDays(1);
    d1 = workingDayOnOrAfter(d1);
    std::vector<std::pair<Date, Decimal>> parts;
    const long long how = rng_.between(0, 99);
    if (how < 12 && total >= Decimal(100)) {
      const Decimal first = (total * Decimal(rng_.between(30, 70)) / Decimal(100)).round(0);
      parts.push_back({d1, first});
      if (how < 8) parts.push_back({workingDayOnOrAfter(d1.addDays(rng_.between(7, 30))), total - first});
    } else {
      parts.push_back({d1, total});
    }
    Decimal planned;
    for (const auto& [date, amount] : parts) {
      if (date > periodEnd_) break;
      // A supplier waits (the invoice goes overdue) rather than the bank account going short.
      if (!inv.issued && lowestBankFrom(date) - planned - amount < Decimal(kBankFloor)) break;
      planned += amount;
      Doc pay;
      pay.date = date;
      pay.order = 2;
      pay.kind = DocKind::Payment;
      pay.amount = amount;
      g.docs.push_back(std::move(pay));
      inv.paid += amount;
      if (inv.paid == total) inv.paidOn = date;
    }
  }

  Group invoiceGroup(std::shared_ptr<Invoice> inv, int payPercent, int earliest, int latest) {
    Group g;
    Doc doc;
    doc.date = inv->issued ? inv->received : inv->vatDate;
    doc.kind = inv->issued ? DocKind::Issued : DocKind::Received;
    doc.invoice = inv;
    g.docs.push_back(doc);
    settle(*inv, g, payPercent, earliest, latest);
    for (Doc& d : g.docs)
      if (d.kind == DocKind::Payment) d.invoice = inv;
    return g;
  }

  std::shared_ptr<Invoice> receivedInvoice(Date day, Partner* p) {
    auto inv = std::make_shared<Invoice>();
    inv->partner = p;
    inv->received = day;
    // The supplier's VAT date a few days before the invoice came, within the month.
    const Date vat = day.addDays(-rng_.between(0, 3));
    inv->vatDate = std::min(day, std::max(vat, workingDayOnOrAfter(day.firstOfMonth())));
    inv->due = day.addDays(p->dueDays);
    return inv;
  }

  Group regular(Date day, Role role, const char* account, std::string subject, Decimal base) {
    auto inv = receivedInvoice(day, supplier(role));
    inv->subject = std::move(subject);
    inv->account = account;
    inv->centre = kCentreOffice;
    inv->bands = Bands::fromBases(base, {});
    return invoiceGroup(inv, 92, -5, 2);
  }

  Group randomDocument(Date day) {
    const long long k = rng_.between(0, 99);
    if (k < 27) return randomReceived(day);
    if (k < 58) return randomIssued(day);
    if (k < 73) return cashReceipt(day);
    if (k < 97) return cashExpense(day);
    return adjustments(day, static_cast<int>(rng_.between(1, 2)));
  }

  Group randomReceived(Date day) {
    long long k = rng_.between(0, 99);
    // Goods are bought as they sell; when the stock covers the sales, the
    // invoice is for something else.
    const Decimal toBuy = goodsToBuy();
    if (k < 55 && toBuy < Decimal(5000)) k = 55 + k % 45;
    std::shared_ptr<Invoice> inv;
    if (k < 32) {
      inv = receivedInvoice(day, supplier(Role::Roaster));
      inv->subject = "Nákup kávy";
      inv->account = kGoodsSold;
      inv->centre = kCentreTrade;
      const Decimal accessories = rng_.chance(30) ? amountBetween(rng_, 500, 8000) : Decimal();
      if (!accessories.isZero()) inv->subject = "Nákup kávy a příslušenství";
      inv->bands = Bands::fromBases(accessories, std::min(amountBetween(rng_, 8000, 90000), toBuy));
      goodsBought_ += inv->bands.bases();
    } else if (k < 55) {
      inv = receivedInvoice(day, supplier(Role::Wholesaler));
      inv->subject = rng_.chance(50) ? "Nákup kávovarů" : "Nákup příslušenství ke kávovarům";
      inv->account = kGoodsSold;
      inv->centre = kCentreTrade;
      inv->bands = Bands::fromBases(std::min(amountBetween(rng_, 15000, 180000), toBuy), {});
      goodsBought_ += inv->bands.bases();
    } else if (k < 70) {
      inv = receivedInvoice(day, supplier(Role::Transport));
      inv->subject = "Přeprava zboží";
      inv->account = "518.00";
      inv->centre = kCentreTrade;
      inv->bands = Bands::fromBases(amountBetween(rng_, 900, 6500), {});
    } else if (k < 80) {
      inv = receivedInvoice(day, supplier(Role::Repairs));
      inv->subject = rng_.chance(50) ? "Oprava servisního vozidla" : "Údržba elektroinstalace";
      inv->account = "511.00";
      inv->centre = kCentreService;
      inv->bands = Bands::fromBases(amountBetween(rng_, 1200, 15000), {});
    } else if (k < 95) {
      inv = receivedInvoice(day, supplier(Role::Office));
      inv->subject = "Kancelářské potřeby";
      inv->account = "501.10";
      inv->centre = kCentreOffice;
      inv->bands = Bands::fromBases(amountBetween(rng_, 400, 6000), {});
    } else {
      inv = receivedInvoice(day, supplier(Role::Office));
      inv->subject = "Občerstvení pro obchodní jednání";
      inv->account = "513.00";
      inv->centre = kCentreOffice;
      inv->bands = Bands::fromBases({}, amountBetween(rng_, 300, 4000));
    }
    return invoiceGroup(inv, 88, -8, 3);
  }

  Group randomIssued(Date day) {
    auto inv = std::make_shared<Invoice>();
    inv->issued = true;
    inv->partner = customers_.empty() ? suppliers_.front() : rng_.pick(customers_);
    inv->received = day;
    inv->vatDate = day;
    inv->due = day.addDays(inv->partner->dueDays);
    auto items = [](ItemGroup g) {
      std::vector<const PriceItem*> v;
      for (const PriceItem& p : kPriceList)
        if (p.group == g) v.push_back(&p);
      return v;
    };
    auto add = [&](const PriceItem* item, long long qtyFrom, long long qtyTo) {
      for (const Line& l : inv->lines)
        if (l.item == item) return;
      const Decimal qty(rng_.between(qtyFrom, qtyTo));
      inv->lines.push_back({item, qty, (qty * hellers(item->price)).round(2)});
    };
    if (rng_.chance(65)) {
      const bool coffee = rng_.chance(45), machine = rng_.chance(12);
      if (coffee) {
        const auto v = items(ItemGroup::Coffee);
        for (long long n = rng_.between(1, 3); n > 0; --n) add(rng_.pick(v), 2, 30);
      }
      if (machine) add(rng_.pick(items(ItemGroup::Machine)), 1, 2);
      if (!coffee || rng_.chance(50)) {
        const auto v = items(ItemGroup::Accessory);
        for (long long n = rng_.between(1, 2); n > 0; --n) add(rng_.pick(v), 1, 20);
      }
      inv->subject = machine  ? "Dodávka kávovaru"
                     : coffee ? "Dodávka kávy a příslušenství"
                              : "Dodávka příslušenství";
      inv->header = "Fakturujeme Vám dodané zboží:";
      inv->account = kGoodsRevenue;
      inv->centre = kCentreTrade;
    } else if (rng_.chance(30)) {
      add(rng_.pick(items(ItemGroup::Rental)), 1, 3);
      inv->subject = "Pronájem kávovaru";
      inv->header = "Fakturujeme Vám pronájem:";
      inv->account = kRentalRevenue;
      inv->centre = kCentreService;
    } else {
      const auto v = items(ItemGroup::Service);
      add(v[0], 1, 12);
      if (rng_.chance(70)) add(v[1], 20, 180);
      if (rng_.chance(20)) add(v[2], 2, 6);
      inv->subject = inv->lines.size() > 2 ? "Servis a školení obsluhy" : "Servis kávovarů";
      inv->header = "Fakturujeme Vám provedené služby:";
      inv->account = kServicesRevenue;
      inv->centre = kCentreService;
    }
    Decimal b21, b12;
    for (const Line& l : inv->lines) (l.item->rate == kBasicRate ? b21 : b12) += l.amount;
    inv->bands = Bands::fromBases(b21, b12);
    if (inv->account == kGoodsRevenue) goodsSold_ += inv->bands.bases();
    return invoiceGroup(inv, 85, -6, 20);
  }

  // Goods delivered to a customer in another member state, invoiced in
  // euros without VAT (a supply of goods into the EU).
  Group euSupply(Date day) {
    if (euCustomers_.empty()) return {};
    auto inv = std::make_shared<Invoice>();
    inv->issued = true;
    inv->eu = true;
    inv->partner = euRng_.pick(euCustomers_);
    inv->received = inv->vatDate = day;
    inv->due = day.addDays(inv->partner->dueDays);
    inv->subject = euRng_.chance(40) ? "Dodávka kávovaru" : "Dodávka kávy";
    inv->account = kGoodsRevenue;
    inv->centre = kCentreTrade;
    inv->rate = euroRateOn(day);
    inv->euros = amountBetween(euRng_, 600, 5500);
    inv->bands.exempt = (inv->euros * inv->rate).round(2);
    goodsSold_ += inv->bands.exempt;
    return invoiceGroup(inv, 80, -4, 15);
  }

  // Coffee machines bought from the maker in Italy: an acquisition of goods
  // from the EU, whose VAT the firm assesses itself at the basic rate. At
  // most the goods still to be bought; none while the stock covers the sales.
  Group euPurchase(Date day) {
    const Decimal toBuy = goodsToBuy();
    if (!euMaker_ || toBuy < Decimal(20000)) return {};
    auto inv = receivedInvoice(day, euMaker_);
    // At the rate of the VAT date, the day the VAT is assessed for.
    const Decimal rate = euroRateOn(inv->vatDate);
    const Decimal euros = std::min(amountBetween(euRng_, 900, 4800), (toBuy / rate).truncate(2));
    const Decimal base = (euros * rate).round(2);
    inv->eu = true;
    inv->subject = "Nákup kávovarů z Itálie";
    inv->account = kGoodsSold;
    inv->centre = kCentreTrade;
    inv->rate = rate;
    inv->euros = euros;
    inv->bands.base21 = base;
    inv->selfAssessed = vatOfBase(base, kBasicRate);
    goodsBought_ += base;
    return invoiceGroup(inv, 90, -5, 3);
  }

  Group cashReceipt(Date day) {
    Group g;
    Doc doc;
    doc.date = day;
    doc.order = 1;
    doc.kind = DocKind::Cash;
    CashEntry& c = doc.cash;
    c.receipt = true;
    c.party = "MALOOBCHODNÍ PRODEJ";
    if (rng_.chance(70)) {
      const bool accessories = rng_.chance(40);
      c.item = accessories ? "PRODEJ KÁVY A PŘÍSLUŠENSTVÍ" : "PRODEJ KÁVY";
      c.account = kGoodsRevenue;
      c.centre = kCentreTrade;
      const Decimal g21 = accessories ? amountBetween(rng_, 100, 2500) : Decimal();
      c.bands = Bands::fromGross(g21, amountBetween(rng_, 90, 3500));
      goodsSold_ += c.bands.bases();
    } else {
      c.item = "DROBNÝ SERVIS ZA HOTOVÉ";
      c.account = kServicesRevenue;
      c.centre = kCentreService;
      c.bands = Bands::fromGross(amountBetween(rng_, 300, 4000), {});
    }
    g.cashChange = c.bands.total();
    g.docs.push_back(std::move(doc));
    // Takings pile up: most of them go to the bank the same day.
    if (cashBalance_ + g.cashChange > Decimal(60000)) {
      const Decimal deposit = ((cashBalance_ + g.cashChange - Decimal(10000)) / Decimal(1000)).truncate(0) *
                              Decimal(1000);
      g.docs.push_back(transfer(day, false, deposit));
      g.docs.push_back(bankDoc(day, {{kBank, kInTransit, deposit, "Vklad tržby z pokladny", ""}}));
      g.cashChange -= deposit;
    }
    return g;
  }

  // A trip's expense in euros; when the register runs short, euros are
  // bought from the bank first (through the money-in-transit account), so
  // the register never goes below nothing.
  Group currencyExpense(Date day) {
    struct Trip {
      const char* party;
      const char* item;
      long long from, to;  // euros
    };
    static constexpr Trip kTrips[] = {
        {"ASFINAG", "DÁLNIČNÍ ZNÁMKA RAKOUSKO", 10, 12}, {"ENI", "POHONNÉ HMOTY ITÁLIE", 40, 90},
        {"PARKHAUS", "PARKOVNÉ MNICHOV", 8, 30},          {"HOTEL ABBAZIA", "UBYTOVÁNÍ TERST", 70, 160},
        {"MESSE", "VSTUP NA VELETRH", 25, 60},           {"RASTHOF", "STRAVNÉ NA CESTĚ", 15, 45},
    };
    const Trip& t = kTrips[currencyRng_.index(std::size(kTrips))];
    const Decimal euros = amountBetween(currencyRng_, t.from, t.to);
    Group g;
    if (currencyBalance_ - euros < Decimal(100)) {
      const Decimal bought = Decimal(currencyRng_.between(6, 10) * 50);
      Doc in = currencyDoc(day, true, bought, kInTransit, "BANKA", "NÁKUP VALUT");
      g.docs.push_back(bankDoc(day, {{kInTransit, kBank, in.currency.crowns, "Nákup valut EUR do pokladny", ""}}));
      g.docs.push_back(std::move(in));
      g.currencyChange += bought;
    }
    g.docs.push_back(currencyDoc(day, false, euros, "512.00", t.party, t.item));
    g.currencyChange -= euros;
    return g;
  }

  Doc currencyDoc(Date day, bool receipt, Decimal euros, const char* account, const char* party, const char* item) {
    Doc d;
    d.date = day;
    d.order = 1;
    d.kind = DocKind::CurrencyCash;
    CurrencyEntry& c = d.currency;
    c.receipt = receipt;
    c.euros = euros;
    c.rate = euroRateOn(day);
    c.crowns = (euros * c.rate).round(2);
    c.account = account;
    c.party = party;
    c.item = item;
    return d;
  }

  // The rate of the latest day listed on or before `day`, as the entry offers it.
  Decimal euroRateOn(Date day) const {
    const auto it = euroRates_.upper_bound(day);
    return it == euroRates_.begin() ? Decimal(1) : std::prev(it)->second;
  }

  // Cash taken from the bank or taken to it, through the money-in-transit account.
  Doc transfer(Date day, bool receipt, Decimal amount) {
    Doc d;
    d.date = day;
    d.order = 1;
    d.kind = DocKind::Cash;
    d.cash.receipt = receipt;
    d.cash.party = "BANKA";
    d.cash.item = receipt ? "VÝBĚR Z BANKOVNÍHO ÚČTU" : "ODVOD TRŽBY NA ÚČET";
    d.cash.account = kInTransit;
    d.cash.centre = kCentreOffice;
    d.cash.vatKind = "999";  // not in the VAT return
    d.cash.bands = Bands::fromBases({}, {}, amount);
    return d;
  }

  Group cashExpense(Date day) {
    struct Expense {
      const char* party;
      const char* item;
      const char* account;
      int rate;  // 0: without VAT
      long long from, to;
    };
    static constexpr Expense kExpenses[] = {
        {"PAPÍRNICTVÍ", "KANCELÁŘSKÉ POTŘEBY", "501.10", kBasicRate, 60, 1500},
        {"ČERPACÍ STANICE", "POHONNÉ HMOTY", "501.00", kBasicRate, 500, 2800},
        {"POŠTA", "POŠTOVNÉ", "518.00", 0, 30, 400},
        {"MARKET", "OBČERSTVENÍ PRO KLIENTY", "513.00", kReducedRate, 80, 900},
        {"DOPRAVNÍ PODNIK", "JÍZDNÉ", "512.00", 0, 30, 200},
        {"STAVEBNINY", "DROBNÝ MATERIÁL", "501.00", kBasicRate, 100, 1800},
        {"PARKOVIŠTĚ", "PARKOVNÉ", "518.00", kBasicRate, 40, 300},
    };
    const Expense& e = kExpenses[rng_.index(std::size(kExpenses))];
    Doc doc;
    doc.date = day;
    doc.order = 1;
    doc.kind = DocKind::Cash;
    CashEntry& c = doc.cash;
    c.receipt = false;
    c.party = e.party;
    c.item = e.item;
    c.account = e.account;
    c.centre = kCentreOffice;
    const Decimal gross = amountBetween(rng_, e.from, e.to);
    c.bands = e.rate == kBasicRate     ? Bands::fromGross(gross, {})
              : e.rate == kReducedRate ? Bands::fromGross({}, gross)
                                       : Bands::fromGross({}, {}, gross);
    Group g;
    // Cash runs short: draw some from the bank first, so the register never goes below nothing.
    if (cashBalance_ - gross < Decimal(2000)) {
      const Decimal draw = crowns(rng_.between(2, 4) * 10000);
      g.docs.push_back(transfer(day, true, draw));
      g.docs.push_back(bankDoc(day, {{kInTransit, kBank, draw, "Výběr hotovosti do pokladny", ""}}));
      g.cashChange += draw;
    }
    g.cashChange -= gross;
    g.docs.push_back(std::move(doc));
    return g;
  }

  // Internal documents of one to three rows: accruals and reclassifications.
  Group adjustments(Date day, int rows) {
    struct Template {
      const char* debit;
      const char* credit;
      const char* text;
      long long from, to;
    };
    static constexpr Template kTemplates[] = {
        {"501.00", "112.00", "Spotřeba materiálu ze skladu", 200, 6000},
        {"518.00", "389.00", "Dohad - nevyfakturované služby", 500, 8000},
        {"381.00", "518.10", "Časové rozlišení nájemného", 1000, 9000},
        {"548.00", "379.00", "Členský příspěvek", 500, 3000},
        {"538.00", "345.00", "Silniční daň - záloha", 300, 2500},
        {"563.00", "321.00", "Kurzová ztráta", 10, 900},
        {"321.00", "663.00", "Kurzový zisk", 10, 900},
    };
    std::vector<Posting> postings;
    std::set<std::size_t> used;
    while (static_cast<int>(postings.size()) < rows) {
      const std::size_t t = rng_.index(std::size(kTemplates));
      if (!used.insert(t).second) continue;
      const Template& x = kTemplates[t];
      postings.push_back({x.debit, x.credit, amountBetween(rng_, x.from, x.to), x.text, kCentreOffice});
    }
    return Group{{internalDoc(day, std::move(postings))}};
  }

  // The month's wages, with their payments on the twelfth of the next month.
  Group payroll(Date day, int m) {
    Decimal gross, employer, employee, tax;
    for (const Decimal& w : firm_.wages) {
      gross += w;
      employer += (w * Decimal::fromUnits(338, 3)).round(0);
      const Decimal own = (w * Decimal::fromUnits(116, 3)).round(0);
      employee += own;
      const Decimal t = (w * Decimal::fromUnits(15, 2)).round(0) - Decimal(2570);
      if (t > Decimal()) tax += t;
    }
    const std::string when = monthText(m);
    Group g{{internalDoc(day, {{"521.00", kEmployees, gross, "Hrubé mzdy " + when, kCentreOffice},
                               {"524.00", kInsurance, employer, "Pojištění hrazené zaměstnavatelem",
                                kCentreOffice},
                               {kEmployees, kInsurance, employee, "Pojištění hrazené zaměstnanci", ""},
                               {kEmployees, kWageTax, tax, "Záloha na daň z mezd", ""}})}};
    const Date pay = workingDayOnOrAfter(Date::ymd(o_.year, m, 1).addMonths(1).addDays(11));
    if (pay <= periodEnd_)
      g.docs.push_back(bankDoc(pay, {{kEmployees, kBank, gross - employee - tax, "Výplata mezd " + when, ""},
                                     {kInsurance, kBank, employer + employee, "Odvod pojištění " + when, ""},
                                     {kWageTax, kBank, tax, "Odvod daně z mezd " + when, ""}}));
    return g;
  }

  // ---- writing ------------------------------------------------------------

  struct JournalRow {
    Date date;
    const char* kind;
    std::string number, text;
    Decimal amount;
    std::string debit, credit, centre;
    const char* block;
    std::string symbol, key;
    std::int64_t moment;
  };

  void journal(const JournalRow& r) {
    denik_.append();
    denik_.set("datum", r.date);
    denik_.set("druhdok", r.kind);
    denik_.set("cisdokl", r.number);
    denik_.set("popis", r.text);
    denik_.set("castka", r.amount);
    denik_.set("md", r.debit);
    denik_.set("dal", r.credit);
    denik_.set("stredisko", r.centre);
    denik_.set("blok", r.block);
    denik_.set("vars", r.symbol);
    denik_.set("jmeno", kUser);
    denik_.set("kdy", Moments::when(r.moment));
    denik_.set("vazkli", r.key);
    denik_.set("recid", static_cast<long long>(++recid_));
    pairs_.insert({r.debit, r.credit});
  }

  // An issued invoice's number as the firm's numbering setting prints it
  // (`Qcifakbl` 1, the number with its block): the block row's `vblok` and
  // `vrok` (here the block's code and the year's two digits, as the block
  // rows are written) and the number in six digits. A new invoice of the
  // block is numbered so too, and continues the series.
  std::string printedNumber(const char* block, long long number) const {
    return std::string(block) + digits(o_.year % 100, 2) + digits(number % 1000000, 6);
  }

  std::string key(std::int64_t moment, const char* block, long long number) {
    return keyStem(moment) + storedBlock(block) + std::to_string(number);
  }

  void write(Doc& d) {
    switch (d.kind) {
      case DocKind::Received: writeReceived(*d.invoice); break;
      case DocKind::Issued: writeIssued(*d.invoice); break;
      case DocKind::Payment: writePayment(d); break;
      case DocKind::Cash: writeCash(d); break;
      case DocKind::CurrencyCash: writeCurrencyCash(d); break;
      case DocKind::Bank: writeBank(d); break;
      case DocKind::Internal: writeInternal(d); break;
    }
  }

  // The fields both invoice books have.
  void bookRow(BatchTable& t, const Invoice& inv, const char* kindOfBook, const char* block, std::int64_t moment,
               const std::string& vatKind) {
    t.append();
    t.set("zpupla", kindOfBook);
    t.set("blok", block);
    t.set("porci", inv.number);
    t.set("stredisko", inv.centre);
    t.set("predmet", inv.subject);
    t.set("vars", inv.symbol);
    t.set("datvy", inv.received);
    t.set("datum", inv.vatDate);
    t.set("datspl", inv.due);
    t.set("datzapl", inv.paidOn);
    t.set("castka", inv.bands.exempt);
    t.set("castka23", inv.bands.base21);
    t.set("castka5", inv.bands.base12);
    t.set("dandph23", inv.bands.vat21);
    t.set("dandph5", inv.bands.vat12);
    t.set("jizuhr", inv.paid);
    if (inv.eu) {
      t.set("mena", "EUR");
      t.set("kurz", inv.rate);
      t.set("mencastka", inv.euros);
      t.set("cast23jcd", inv.selfAssessed);
    } else {
      t.set("mena", "CZK");
      t.set("kurz", Decimal(1));
    }
    t.set("dphrozli", vatKind);
    t.set("vazkli", inv.key);
    t.set("jmeno", kUser);
    t.set("kdy", Moments::when(moment));
    if (const Partner* p = inv.partner) {
      t.set("dodal", p->number);
      t.set("ico", p->ico);
      t.set("dic", p->vatNumber());
      t.set("kstatu", p->country());
      t.set("kons", kConstantSymbol);
      // A supply into the EU is not in the control statement.
      if (!(inv.eu && inv.issued)) t.set("datkh", inv.vatDate);
    }
  }

  // A received invoice; one from another member state in the EU block,
  // its self-assessed VAT posted from input to output VAT.
  void writeReceived(Invoice& inv) {
    const char* block = inv.eu ? kEuBlock : kReceivedBlock;
    inv.number = inv.eu ? ++euReceived_ : ++received_;
    Partner& p = *inv.partner;
    inv.symbol = std::to_string(o_.year % 100) + std::to_string(p.prefix) + digits(++p.invoices, 4);
    const std::int64_t moment = moments_.take(inv.vatDate);
    inv.key = key(moment, block, inv.number);
    bookRow(dofa_, inv, "U", block, moment, inv.eu ? kEuAcquisition : "");
    dofa_.set("evidcislo", inv.symbol);
    dofa_.set("doduc", p.account);
    dofa_.set("bic", p.bic);
    const std::string number = std::to_string(inv.number);
    journal({inv.vatDate, "FD", number, inv.subject, inv.bands.bases(), inv.account, kPayables, inv.centre, block,
             inv.symbol, inv.key, moment});
    if (!inv.bands.vat().isZero())
      journal({inv.vatDate, "FD", number, "DPH na vstupu", inv.bands.vat(), kInputVat, kPayables, "", block,
               inv.symbol, inv.key, moment});
    if (!inv.selfAssessed.isZero())
      journal({inv.vatDate, "FD", number, "DPH na vstupu", inv.selfAssessed, kInputVat, kOutputVat, "", block,
               inv.symbol, inv.key, moment});
    ++summary_.receivedInvoices;
  }

  // An issued invoice with its printable header and lines; one to another
  // member state only recorded in the book, in the EU block, as "Přidat EU"
  // of the issued page records it.
  void writeIssued(Invoice& inv) {
    if (inv.eu) {
      writeEuIssued(inv);
      return;
    }
    inv.number = ++issued_;
    inv.symbol = printedNumber(kIssuedBlock, inv.number);
    const std::int64_t moment = moments_.take(inv.received);
    inv.key = key(moment, kIssuedBlock, inv.number);
    bookRow(odfa_, inv, "U", kIssuedBlock, moment, "");
    odfa_.set("evidcislo", inv.symbol);
    header(inv);
    int n = 0;
    for (const Line& l : inv.lines) {
      lines_.append();
      lines_.set("cislo", l.item->code);
      lines_.set("text", l.item->name);
      lines_.set("mj", l.item->unit);
      lines_.set("mnozstvi", l.quantity);
      lines_.set("cenamj", hellers(l.item->price));
      lines_.set("cenaposl", l.amount);
      lines_.set("cena", l.amount);
      lines_.set("celkem", l.amount + vatOfBase(l.amount, l.item->rate));
      lines_.set("sazba", l.item->rate);
      lines_.set("typ", "P");
      lines_.set("porcislo", ++n);
      lines_.set("vazkli", inv.key);
      lines_.set("recid", static_cast<long long>(lines_.appended()));
    }
    const std::string number = std::to_string(inv.number);
    journal({inv.received, "FO", number, inv.subject, inv.bands.bases(), kReceivables, inv.account, inv.centre,
             kIssuedBlock, inv.symbol, inv.key, moment});
    if (!inv.bands.vat().isZero())
      journal({inv.received, "FO", number, "DPH na výstupu", inv.bands.vat(), kReceivables, kOutputVat, "",
               kIssuedBlock, inv.symbol, inv.key, moment});
    ++summary_.issuedInvoices;
  }

  void writeEuIssued(Invoice& inv) {
    inv.number = ++euIssued_;
    inv.symbol = printedNumber(kEuBlock, inv.number);
    const std::int64_t moment = moments_.take(inv.received);
    inv.key = key(moment, kEuBlock, inv.number);
    bookRow(odfa_, inv, "U", kEuBlock, moment, kEuSupply);
    odfa_.set("evidcislo", inv.symbol);
    journal({inv.received, "FO", std::to_string(inv.number), inv.subject, inv.bands.bases(), kReceivables, inv.account,
             inv.centre, kEuBlock, inv.symbol, inv.key, moment});
    ++summary_.issuedInvoices;
  }

  // The printable header of an issued invoice.
  void header(const Invoice& inv) {
    const Partner& p = *inv.partner;
    BatchTable& t = faktury_;
    t.append();
    t.set("cisfak", inv.symbol);
    t.set("porcislo", inv.number);
    t.set("vazkli", inv.key);
    t.set("kons", kConstantSymbol);
    t.set("o_nazev", p.firma);
    t.set("o_jmeno", p.contact);
    t.set("o_ulice", p.street);
    t.set("o_mesto", p.town);
    t.set("o_psc", p.psc);
    t.set("o_ico", p.ico);
    t.set("o_dico", p.vatId);
    t.set("o_ciszak", p.number);
    t.set("s_ulice", p.street);
    t.set("s_mesto", p.town);
    t.set("s_psc", p.psc);
    t.set("podminky", "splatnost " + std::to_string(p.dueDays) + " dní");
    t.set("formau", "převodem");
    t.set("datvy", inv.received);
    t.set("datum", inv.vatDate);
    t.set("datspl", inv.due);
    t.set("b_ucet", firm_.account());
    t.set("b_ustav", firm_.bankName);
    t.set("u_firma1", firm_.name);
    t.set("u_firma2", firm_.register_);
    t.set("u_ulice", firm_.street);
    t.set("u_obec", firm_.town);
    t.set("u_psc", firm_.psc);
    t.set("u_ico", firm_.ico);
    t.set("u_dico", "CZ" + firm_.ico);
    t.set("u_bucty", firm_.account());
    t.set("u_banka", firm_.bankName);
    t.set("u_poboc", firm_.branch);
    t.set("zahl1", inv.header);
    t.set("pat1", "Děkujeme za spolupráci.");
  }

  // A statement a day: the bank rows of one day belong to one statement.
  void statementFor(Date d) {
    if (d == statementDate_) return;
    statementDate_ = d;
    ++statement_;
    statementKey_.clear();
  }

  void writePayment(const Doc& d) {
    statementFor(d.date);
    const Invoice& inv = *d.invoice;
    const std::string text =
        std::string(inv.issued ? "FO" : "FD") + std::to_string(inv.number) + " " + inv.subject;
    journal({d.date, "VU", std::to_string(statement_), text, d.amount, inv.issued ? kBank : kPayables,
             inv.issued ? kReceivables : kBank, inv.centre, kBankBlock, inv.symbol, inv.key,
             moments_.take(d.date)});
    ++summary_.invoicePayments;
  }

  void writeBank(const Doc& d) {
    statementFor(d.date);
    const std::int64_t moment = moments_.take(d.date);
    if (statementKey_.empty()) statementKey_ = key(moment, kBankBlock, statement_);
    for (const Posting& p : d.postings)
      journal({d.date, "VU", std::to_string(statement_), p.text, p.amount, p.debit, p.credit, p.centre, kBankBlock,
               "", statementKey_, moment});
  }

  void writeInternal(const Doc& d) {
    const long long number = ++internal_;
    const std::int64_t moment = moments_.take(d.date);
    const std::string k = key(moment, kInternalBlock, number);
    for (const Posting& p : d.postings)
      journal({d.date, "ID", std::to_string(number), p.text, p.amount, p.debit, p.credit, p.centre, kInternalBlock,
               "", k, moment});
    ++summary_.internalDocuments;
  }

  // A cash-book line, posted as the cash entry posts it: a cash document in
  // the book (issued for a receipt, received for an expense) and its rows.
  void writeCash(const Doc& d) {
    const CashEntry& c = d.cash;
    const long long voucher = c.receipt ? ++cashReceipts_ : ++cashExpenses_;
    const std::string kindLetter = c.receipt ? "P" : "V";
    const std::string voucherText = rightAligned(voucher, 6);
    const std::string lineText = kindLetter + voucherText + " " + c.item;
    const Decimal total = c.bands.total();
    poklad_.append();
    poklad_.set("oznaceni", kRegister);
    poklad_.set("porci", ++cashLines_);
    poklad_.set("druh", kindLetter);
    poklad_.set("cislo", voucherText);
    poklad_.set("datum", d.date);
    poklad_.set("datvy", d.date);
    poklad_.set("firma", c.party);
    poklad_.set("polozka", c.item);
    poklad_.set("pokladnik", kUser);
    poklad_.set("stredisko", c.centre);
    poklad_.set("castka", c.bands.exempt);
    poklad_.set("castka23", c.bands.base21);
    poklad_.set("castka5", c.bands.base12);
    poklad_.set("dandph23", c.bands.vat21);
    poklad_.set("dandph5", c.bands.vat12);
    poklad_.set("celkem", c.receipt ? total : -total);
    poklad_.set("celkemv", c.receipt ? total : -total);
    poklad_.set("vakurz", Decimal(1));
    poklad_.set("md", c.receipt ? kCash : c.account);
    poklad_.set("dal", c.receipt ? c.account : kCash);
    poklad_.set("promit", "*");

    Invoice doc;
    doc.number = static_cast<int>(c.receipt ? ++cashInBook_ : ++cashOutBook_);
    doc.subject = lineText;
    doc.centre = c.centre;
    doc.bands = c.bands;
    doc.received = doc.vatDate = doc.paidOn = d.date;
    const std::int64_t moment = moments_.take(d.date);
    doc.key = key(moment, kCashBlock, doc.number);
    bookRow(c.receipt ? odfa_ : dofa_, doc, "H", kCashBlock, moment, c.vatKind);
    const std::string number = std::to_string(doc.number);
    if (c.receipt) {
      journal({d.date, "HV", number, lineText, c.bands.bases(), kCash, c.account, c.centre, kCashBlock, "", doc.key,
               moment});
      if (!c.bands.vat().isZero())
        journal({d.date, "HV", number, kindLetter + voucherText + " DPH na výstupu", c.bands.vat(), kCash,
                 kOutputVat, c.centre, kCashBlock, "", doc.key, moment});
    } else {
      journal({d.date, "HP", number, lineText, c.bands.bases(), c.account, kCash, c.centre, kCashBlock, "", doc.key,
               moment});
      if (!c.bands.vat().isZero())
        journal({d.date, "HP", number, kindLetter + voucherText + " DPH na vstupu", c.bands.vat(), kInputVat, kCash,
                 c.centre, kCashBlock, "", doc.key, moment});
    }
    ++summary_.cashDocuments;
  }

  // A line of the euro register, posted as the currency entry posts it on a
  // cash account: one journal row of kind "P" or "V" whose number is the
  // cashier field (here the document's number), tied to no document.
  void writeCurrencyCash(const Doc& d) {
    const CurrencyEntry& c = d.currency;
    const long long number = c.receipt ? ++currencyReceipts_ : ++currencyExpenses_;
    const char* kind = c.receipt ? "P" : "V";
    const std::string debit = c.receipt ? kCurrencyCash : c.account, credit = c.receipt ? c.account : kCurrencyCash;
    poklad_.append();
    poklad_.set("oznaceni", kCurrencyRegister);
    poklad_.set("porci", ++currencyLines_);
    poklad_.set("druh", kind);
    poklad_.set("cislo", rightAligned(number, 6));
    poklad_.set("datum", d.date);
    poklad_.set("datvy", d.date);
    poklad_.set("firma", c.party);
    poklad_.set("polozka", c.item);
    poklad_.set("pokladnik", std::to_string(number));
    poklad_.set("stredisko", kCentreOffice);
    poklad_.set("castka", c.crowns);
    poklad_.set("celkem", c.receipt ? c.crowns : -c.crowns);
    poklad_.set("celkemv", c.receipt ? c.euros : -c.euros);
    poklad_.set("vakurz", c.rate);
    poklad_.set("md", debit);
    poklad_.set("dal", credit);
    journal({d.date, kind, std::to_string(number), std::string(kind) + " " + std::to_string(number) + " " + c.item,
             c.crowns, debit, credit, kCentreOffice, kCashBlock, "", "", moments_.take(d.date)});
    ++summary_.currencyCashLines;
  }

  const DemoOptions& o_;
  const Firm& firm_;
  DemoSummary& summary_;
  Rng rng_;
  Rng currencyRng_{o_.seed, kCurrencyCashStream};
  Rng euRng_{o_.seed, kEuStream};
  Moments moments_;
  db::Workspace ws_;
  BatchTable denik_, dofa_, odfa_, faktury_, lines_, poklad_;
  std::vector<Partner*> suppliers_, customers_, euCustomers_;
  Partner* euMaker_ = nullptr;
  Date periodEnd_;
  Decimal cashBalance_;
  Decimal currencyBalance_;                // euros in the euro register
  std::map<Date, Decimal> euroRates_;      // the euro's rate by working day
  std::map<Date, Decimal> bankPlan_;  // the planned changes of the bank account by day
  Decimal goodsSold_, goodsBought_;   // bases of the goods sold and bought so far
  long long planned_ = 0;
  long long recid_ = 0;
  int received_ = 0, issued_ = 0, euReceived_ = 0, euIssued_ = 0;
  long long cashReceipts_ = 0, cashExpenses_ = 0, cashLines_ = 0, cashInBook_ = 0, cashOutBook_ = 0;
  long long currencyReceipts_ = 0, currencyExpenses_ = 0, currencyLines_ = 0;
  long long internal_ = 0;
  long long statement_ = 0;
  Date statementDate_;
  std::string statementKey_;
  std::set<std::pair<std::string, std::string>> pairs_;
};

// ---------------------------------------------------------------------------
// The tables of the installation root.

void checkOptions(const DemoOptions& o) {
  if (o.firmFolder.empty() || o.firmFolder.size() > 8 ||
      !std::all_of(o.firmFolder.begin(), o.firmFolder.end(),
                   [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
    throw DemoError("Složka firmy musí mít 1 až 8 písmen nebo číslic bez diakritiky: \"" + o.firmFolder + "\"");
  if (text::length(o.firmName) > 40) throw DemoError("Název firmy může mít nejvýše 40 znaků");
  if (o.year < 2024 || o.year > 2099)
    throw DemoError("Rok musí být 2024 až 2099 (doklady mají sazby DPH 21 % a 12 %)");
  if (o.months < 1 || o.months > 12) throw DemoError("Počet měsíců musí být 1 až 12");
  if (o.journalRows < 0 || o.journalRows > 3'000'000)
    throw DemoError("Počet řádků deníku musí být 0 až 3 000 000");
  if (o.partners < kSupplierCount + 5 || o.partners > 500)
    throw DemoError("Počet partnerů musí být " + std::to_string(kSupplierCount + 5) + " až 500");
}

// Refuses a firm folder that the firm list already names or whose journal has rows.
void checkFreeFolder(db::Workspace& ws, const std::filesystem::path& root, const DemoOptions& o) {
  const TableSpec* list = Catalogue::instance().find("U2USER");
  db::Table& firms = ws.open(tableFile(*list, root), "u2user", db::OpenMode{.readOnly = true});
  const int f = firms.field("qdirfir");
  firms.scan([&](db::Table& t) {
    if (text::equalNoCase(text::trim(t.get(f).text()), o.firmFolder))
      throw DemoError("Firma se složkou " + o.firmFolder + " už v seznamu firem je");
  });
  ws.close("u2user");
  const std::filesystem::path journal = tableFile(*Catalogue::instance().find("DENIK"), root / o.firmFolder);
  if (std::filesystem::exists(journal)) {
    db::Table& j = ws.open(journal, "denik", db::OpenMode{.readOnly = true});
    const bool used = j.recordCount() > 0;
    ws.close("denik");
    if (used) throw DemoError("Složka " + o.firmFolder + " už obsahuje účetní deník s řádky");
  }
}

// The partner number the new partners start after: the highest of the
// address book (deleted rows too) and of the partner counter.
int highestPartner(db::Workspace& ws, const std::filesystem::path& root) {
  long long high = 0;
  BatchTable book(ws, root, "ADRETE");
  db::Table& t = book.table();
  const int f = t.field("dodavatel");
  t.setHideDeleted(false);
  t.scan([&](db::Table& row) { high = std::max(high, *row.get(f).number().toInt64()); });
  ws.close(t.alias());
  BatchTable counters(ws, root, "MAXID");
  counters.table().scan([&](db::Table& row) {
    if (text::equalNoCase(text::trim(row.text("promenna")), "ADRESYS-DODAVATEL"))
      high = std::max(high, *row.number("hodnota").toInt64());
  });
  ws.close(counters.table().alias());
  return static_cast<int>(high);
}

void writePartners(db::Workspace& ws, const std::filesystem::path& root, const std::vector<Partner>& partners) {
  BatchTable t(ws, root, "ADRETE");
  for (const Partner& p : partners) {
    t.append();
    t.set("dodavatel", p.number);
    t.set("firma", p.firma);
    t.set("jmeno", p.contact);
    t.set("ulice", p.street);
    t.set("psc", p.psc);
    t.set("obec", p.town);
    t.set("zeme", p.state);
    t.set("sulice", p.street);
    t.set("spsc", p.psc);
    t.set("sobec", p.town);
    t.set("szeme", p.state);
    t.set("telcislo", p.phone);
    t.set("mail1", p.mail);
    t.set("www", p.www);
    t.set("ico", p.ico);
    t.set("dico", p.vatId);
    t.set("bucet", p.account);
    t.set("penustav", p.bankName);
    t.set("bic", p.bic);
    t.set("konst", kConstantSymbol);
    t.set("splat", p.dueDays);
    t.set("oblast", p.area);
    t.set("region", p.region);
    t.set("zamerfir", p.focus);
    t.set("uzivatel", kUser);
    t.set("datprnav", p.firstContact);
  }
  t.commit();
  ws.close(t.table().alias());

  BatchTable counters(ws, root, "MAXID");
  db::Table& c = counters.table();
  const int last = partners.back().number;
  if (!c.locate([&](const db::Row& r) { return text::equalNoCase(text::trim(r.text(r.structure().require("promenna"))),
                                                                  "ADRESYS-DODAVATEL"); })) {
    counters.append();
    counters.set("promenna", "ADRESYS-DODAVATEL");
  }
  counters.set("hodnota", last);
  counters.commit();
  ws.close(c.alias());
}

int writeRates(db::Workspace& ws, const std::filesystem::path& root, const DemoOptions& o, Date to) {
  BatchTable t(ws, root, "KURZ");
  std::set<std::pair<std::string, long long>> listed;
  {
    db::Table& k = t.table();
    const int m = k.field("mena"), d = k.field("datum");
    k.scan([&](db::Table& row) {
      listed.insert({text::upper(text::trim(row.get(m).text())), row.get(d).date().julianDay()});
    });
  }
  int added = 0;
  for (const DailyRate& r : dailyRates(o, to)) {
    if (!listed.insert({r.code, r.day.julianDay()}).second) continue;
    t.append();
    t.set("mena", r.code);
    t.set("stat", r.state);
    t.set("jednotka", 1);
    t.set("kurz", r.rate);
    t.set("nakup", (r.rate * Decimal::fromUnits(98, 2)).round(3));
    t.set("prodej", (r.rate * Decimal::fromUnits(102, 2)).round(3));
    t.set("stred", r.rate);
    t.set("datum", r.day);
    ++added;
  }
  t.commit();
  ws.close(t.table().alias());
  return added;
}

// The firm's two accounts: the main one its statements come to, and the one
// its payment orders go from. An account the installation lists already stays.
void writeBankAccounts(db::Workspace& ws, const std::filesystem::path& root, const Firm& f) {
  struct Account {
    std::string prefix, number, bankCode, bankName, bic;
    const char* note;
    const char* ledger;  // the chart account its statements are paired on
    std::string printed() const { return (prefix.empty() ? "" : prefix + "-") + number + "/" + bankCode; }
  };
  const Account accounts[] = {
      {f.accountPrefix, f.accountNumber, f.bankCode, f.bankName, f.bic, "Hlavní", kBank},
      {"", f.orders.number, f.orders.bankCode, f.orders.bankName, f.orders.bic, "Příkazy", kOrderBank}};
  BatchTable t(ws, root, "BUCTY");
  for (const Account& a : accounts) {
    if (t.table().locate([&](const db::Row& r) {
          const db::Structure& s = r.structure();
          return text::trim(r.text(s.require("ico"))) == f.ico &&
                 text::trim(r.text(s.require("ubucet"))) == a.printed();
        }))
      continue;
    t.append();
    t.set("ubanka", a.bankName);
    t.set("upoboc", f.branch);
    t.set("ubucet", a.printed());
    t.set("upozn", a.note);
    t.set("uvpbanka", a.ledger);
    t.set("uvpmadat", kPayables);
    t.set("uvpdal", kReceivables);
    t.set("uvpbank", a.bankCode);
    t.set("uvpzprac", "I");
    t.set("uvpucet", a.prefix + a.number);
    t.set("umena", "CZK");
    t.set("uswift", a.bic);
    t.set("uiban", iban(a.bankCode, a.prefix, a.number));
    t.set("ico", f.ico);
    t.set("ucet", a.prefix + a.number);
    t.set("nazev", f.caption);
    t.set("kodbanky", a.bankCode);
  }
  t.commit();
  ws.close(t.table().alias());
}

// The firm's parameters that its documents depend on: the accounting period
// of the installation's year, the VAT rates its invoices carry, the form of
// its invoice numbers, and the posting of cash documents into the journal
// (every cash document of the demo has its journal rows); and those its
// menus need: jobs tracked (the jobs register and the job fields open
// only then) and the data checks on (both data-check menus, and the check
// of VAT dates against the range, which its defaults leave open). Every
// other parameter keeps its default, as a firm's first opening gives it.
void writeParameters(db::Workspace& ws, const std::filesystem::path& folder, const DemoOptions& o) {
  static_assert(kBasicRate == 21 && kReducedRate == 12, "the rates of a new year's firm");
  BatchTable batch(ws, folder, "USERPAR1");
  db::Table& t = batch.table();
  applyDefinitions(t, ParameterTable::Firm);
  std::vector<std::pair<std::string, Value>> values = yearParameters(o.year);
  values.emplace_back("Qpokucet", Value(true));
  // Its issued invoices are numbered with their block (Books::printedNumber).
  values.emplace_back("Qcifakbl", Value(1));
  values.emplace_back("Qzakazky", Value(true));
  values.emplace_back("Qdphkpgm", Value(true));
  setParameterValues(t, values);
  batch.commit();
  ws.close(t.alias());
}

void writeFirmList(db::Workspace& ws, const std::filesystem::path& root, const DemoOptions& o, const Firm& f) {
  BatchTable t(ws, root, "U2USER");
  t.append();
  t.set("qdirfir", o.firmFolder);
  t.set("qfirma", f.caption);
  t.set("qfirma1", f.name);
  t.set("qjmeno", f.register_);
  t.set("qulice", f.street);
  t.set("qobec", f.town);
  t.set("qpsc", f.psc);
  t.set("qico", f.ico);
  t.set("qdic", "CZ" + f.ico);
  t.set("qdico", "CZ" + f.ico);
  t.set("qucet", f.account());
  t.set("qbucty", f.account());
  t.set("qbanka", f.bankName);
  t.set("qpoboc", f.branch);
  t.set("qtypuce", "PU");
  t.set("qcentr", false);
  t.commit();
  ws.close(t.table().alias());
}

// The link keys made here are moments of the past; the counter of the
// installation's link keys is moved past the last of them, so that a key
// given later by the program can never meet one of the demo's.
void advanceLinkKeyCounter(const std::filesystem::path& root, std::int64_t last) {
  const std::filesystem::path file = root / kLinkKeyFile;
  std::string stored;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      char buf[9];
      in.read(buf, sizeof buf);
      stored.assign(buf, static_cast<std::size_t>(in.gcount()));
    }
  }
  const std::string ours = keyStem(last);
  // Both are nine base-36 digits in upper case, so text order is number order.
  if (stored.size() == 9 && std::all_of(stored.begin(), stored.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
      }) && stored >= ours)
    return;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << ours;
  if (!out) throw DemoError("Nelze zapsat čítač vazebních klíčů " + file.string());
}

// ---------------------------------------------------------------------------
// The code lists of the firm folder; rows whose key is already there stay as
// they are (a folder made from a template may bring some).

int writeChart(db::Workspace& ws, const std::filesystem::path& folder, const Firm& f) {
  const Decimal assets = Decimal(250000 + 15000 + 120000) + Decimal(kCashOpening) +
                         Decimal(kCurrencyOpeningCrowns) + f.bankOpening + Decimal(100000);
  const Opening openings[] = {{"022.00", 250000}, {"112.00", 15000},  {"132.00", 120000},
                              {"221.10", 100000}, {"411.00", 200000}, {"421.00", 20000},
                              {"461.00", 150000}};
  BatchTable t(ws, folder, "rozvrh");
  const std::set<std::string> have = keysOf(t.table(), "ucet");
  int added = 0;
  for (const AccountDef& a : kChart) {
    if (have.count(a.account)) continue;
    t.append();
    t.set("ucet", a.account);
    t.set("nazev", a.name);
    const char kind[2] = {a.kind, 0};
    t.set("druh", kind);
    const bool result = a.kind == 'N' || a.kind == 'V';
    t.set("vyslrozv", a.kind == ' ' ? " " : result ? (a.taxRelevant ? "D" : "V") : "R");
    t.set("stranazu", a.kind == ' ' ? " " : (a.kind == 'N' || a.kind == 'A') ? "M" : "D");
    Decimal opening;
    for (const Opening& o : openings)
      if (std::string_view(o.account) == a.account) opening = Decimal(o.crowns);
    if (std::string_view(a.account) == kCash) opening = Decimal(kCashOpening);
    if (std::string_view(a.account) == kCurrencyCash) opening = Decimal(kCurrencyOpeningCrowns);
    if (std::string_view(a.account) == kBank) opening = f.bankOpening;
    if (std::string_view(a.account) == "428.00") opening = assets - Decimal(200000 + 20000 + 150000);
    t.set("zustatek", opening);
    ++added;
  }
  t.commit();
  ws.close(t.table().alias());
  return added;
}

// The tax depreciation groups 1 to 6 of the income tax law, straight-line
// ("R": percent of the price in the first year, the later years and after
// an increase) and accelerated ("Z": the three coefficients), and two
// accounting plans ("U": years). A firm keeps them on a code-list page;
// the demo firm has them from the start, so that its asset cards can be
// given a method. Rows already there are kept.
void writeDepreciationRates(db::Workspace& ws, const std::filesystem::path& folder) {
  BatchTable t(ws, folder, "zpodpis");
  if (t.table().goTop()) {
    ws.close(t.table().alias());
    return;
  }
  struct Group {
    int group;
    Decimal first, later, increased;  // straight-line, percent
    int coefficient;                  // accelerated: first year; later years one more
  };
  auto d = [](long long units, int places) { return Decimal::fromUnits(units, places); };
  const Group groups[] = {{1, Decimal(20), Decimal(40), d(333, 1), 3},     {2, Decimal(11), d(2225, 2), Decimal(20), 5},
                          {3, d(55, 1), d(105, 1), Decimal(10), 10},       {4, d(215, 2), d(515, 2), Decimal(5), 30},
                          {5, d(14, 1), d(34, 1), d(34, 1), 50},           {6, d(102, 2), d(202, 2), Decimal(2), 50}};
  int number = 0;
  auto row = [&](const std::string& label, const char* method, const char* kind, Decimal a, Decimal b, Decimal c,
                 int group) {
    t.append();
    t.set("cisloodp", ++number);
    t.set("priklad", label);
    t.set("druh", method);
    t.set("druhodp", kind);
    t.set("sazba", a);
    t.set("sazba1", b);
    t.set("sazba2", c);
    if (group > 0) {
      t.set("skup", group);
      t.set("oskupina", std::to_string(group));
    }
  };
  for (const Group& g : groups) {
    const std::string name = "Skupina " + std::to_string(g.group);
    row(name + " rovnoměrně", "Rovnoměrný", "R", g.first, g.later, g.increased, g.group);
    row(name + " zrychleně", "Zrychlený", "Z", Decimal(g.coefficient), Decimal(g.coefficient + 1),
        Decimal(g.coefficient), g.group);
  }
  row("Účetní odpisy 4 roky", "Účetní", "U", Decimal(4), Decimal(), Decimal(), 0);
  row("Účetní odpisy 6 let", "Účetní", "U", Decimal(6), Decimal(), Decimal(), 0);
  t.commit();
  ws.close(t.table().alias());
}

int writeCodeLists(db::Workspace& ws, const std::filesystem::path& folder, const DemoOptions& o,
                   DemoSummary& summary) {
  {
    BatchTable t(ws, folder, "stredi");
    const std::set<std::string> have = keysOf(t.table(), "stredisko");
    for (const auto& [code, name] : kCentres) {
      if (have.count(code)) continue;
      t.append();
      t.set("stredisko", code);
      t.set("nazev", name);
      ++summary.centres;
    }
    t.commit();
    ws.close(t.table().alias());
  }
  {
    BatchTable t(ws, folder, "doklady");
    const std::set<std::string> have = keysOf(t.table(), "druh");
    for (const DocumentKind& k : kDocumentKinds) {
      if (have.count(k.kind)) continue;
      t.append();
      t.set("druh", k.kind);
      t.set("nazev", k.name);
      t.set("pmd", k.debit);
      t.set("pdal", k.credit);
      t.set("pmddph", k.vatDebit);
      t.set("pdaldph", k.vatCredit);
      t.set("pstredisko", k.centre);
      t.set("pblok", k.block);
      t.set("pbanka", kBank);
      t.set("ppokladna", kCash);
      t.set("pucprac", kClearing);
      ++summary.documentKinds;
    }
    t.commit();
    ws.close(t.table().alias());
  }
  {
    BatchTable t(ws, folder, "bloky");
    const std::set<std::string> have = keysOf(t.table(), "blok");
    const std::string year = digits(o.year % 100, 2);
    for (const BlockDef& b : kBlocks) {
      if (have.count(b.block)) continue;
      t.append();
      t.set("blok", b.block);
      t.set("nazblok", b.name);
      t.set("stredisko", b.centre);
      t.set("vrok", year);
      t.set("vblok", b.block);
      t.set("nakimp", b.purchase);
      t.set("zavimp", b.payable);
      t.set("vynimp", b.revenue);
      t.set("pohimp", b.receivable);
      t.set("pokimp", b.cash);
      t.set("dpnimp", b.inputVat);
      t.set("dpvimp", b.outputVat);
      t.set("banimp", b.bank);
      ++summary.blocks;
    }
    t.commit();
    ws.close(t.table().alias());
  }
  {
    BatchTable t(ws, folder, "BPOKL");
    if (!keysOf(t.table(), "upok").count(kRegister)) {
      t.append();
      t.set("upok", kRegister);
      t.set("unazev", "Pokladna Kč");
      t.set("ucet", kCash);
      t.set("md", "501.00");
      t.set("dal", kGoodsRevenue);
      t.set("upocz", Decimal(kCashOpening));
      t.set("valuty", false);
      t.set("mena", "CZK");
      t.set("koeficient", Decimal(1));
      for (const char* f : {"dphzp", "dphsp", "dphspm"}) t.set(f, kOutputVat);
      for (const char* f : {"dphzv", "dphsv", "dphsvm"}) t.set(f, kInputVat);
      t.set("blok", kCashBlock);
    }
    if (!keysOf(t.table(), "upok").count(kCurrencyRegister)) {
      t.append();
      t.set("upok", kCurrencyRegister);
      t.set("unazev", "Pokladna EUR");
      t.set("ucet", kCurrencyCash);
      t.set("md", "512.00");
      t.set("dal", kInTransit);
      t.set("upocz", Decimal(kCurrencyOpeningCrowns));
      t.set("upoczv", Decimal(kCurrencyOpening));
      t.set("valuty", true);
      t.set("mena", "EUR");
      t.set("koeficient", Decimal(1));
      t.set("blok", kCashBlock);
    }
    t.commit();
    ws.close(t.table().alias());
  }
  int items = 0;
  {
    BatchTable t(ws, folder, "cenik");
    const std::set<std::string> have = keysOf(t.table(), "cislo");
    for (const PriceItem& p : kPriceList) {
      if (have.count(p.code)) continue;
      const Decimal price = hellers(p.price);
      t.append();
      t.set("cislo", p.code);
      t.set("nazev", p.name);
      t.set("mj", p.unit);
      t.set("cenamjc", price);
      t.set("sazba", p.rate);
      t.set("cenamjp", price + vatOfBase(price, p.rate));
      ++items;
    }
    t.commit();
    ws.close(t.table().alias());
  }
  return items;
}

void writePairs(db::Workspace& ws, const std::filesystem::path& folder,
                const std::set<std::pair<std::string, std::string>>& pairs) {
  BatchTable t(ws, folder, "souvztah");
  std::set<std::pair<std::string, std::string>> have;
  t.table().scan([&](db::Table& row) {
    have.insert({std::string(text::trim(row.text("smd"))), std::string(text::trim(row.text("sdal")))});
  });
  for (const auto& [md, dal] : pairs) {
    if (!have.insert({md, dal}).second) continue;
    t.append();
    t.set("smd", md);
    t.set("sdal", dal);
  }
  t.commit();
  ws.close(t.table().alias());
}

void makeFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw DemoError("Složku " + folder.string() + " nelze vytvořit (" + ec.message() + ")");
}

// The seed mixed with the firm's folder, so that two firms of one seed in
// one installation are two different firms.
std::uint64_t firmSeed(const DemoOptions& o) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : text::upper(o.firmFolder)) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return o.seed ^ h;
}

}  // namespace

DemoSummary makeDemoInstallation(const std::filesystem::path& root, const DemoOptions& options) {
  checkOptions(options);
  DemoOptions o = options;
  o.seed = firmSeed(options);
  const std::filesystem::path folder = root / o.firmFolder;
  makeFolder(root);
  createInstallation(root, o.firmFolder.empty() ? 'P' : o.firmFolder[0], o.clock);
  db::Workspace ws(db::WorkspaceOptions{.clock = o.clock});
  checkFreeFolder(ws, root, o);
  if (!std::filesystem::exists(folder)) createFirmFolder(root, o.firmFolder);
  createMissingTables(Folder::Firm, folder, o.clock);

  Firm firm = makeFirm(o);
  DemoSummary summary;
  summary.firmFolder = folder;
  summary.firmName = firm.name;
  summary.ico = firm.ico;
  summary.from = Date::ymd(o.year, 1, 1);
  summary.to = Date::ymd(o.year, o.months, 1).lastOfMonth();

  std::vector<Partner> partners = makePartners(o, highestPartner(ws, root) + 1, o.year);
  writePartners(ws, root, partners);
  summary.partners = static_cast<int>(partners.size());
  summary.rates = writeRates(ws, root, o, summary.to);
  writeBankAccounts(ws, root, firm);

  writeParameters(ws, folder, o);
  summary.accounts = writeChart(ws, folder, firm);
  summary.priceItems = writeCodeLists(ws, folder, o, summary);
  writeDepreciationRates(ws, folder);
  demo::writeVatFilerTemplate(ws, folder, {firm.name, firm.ico, firm.street, firm.town, firm.psc, firm.phone,
                                           firm.mail, firm.contact, firm.taxOffice});
  demo::writeStandingPayments(ws, folder, o.year);

  Books books(o, folder, firm, partners, summary);
  books.run();
  writePairs(ws, folder, books.pairs());
  advanceLinkKeyCounter(root, books.lastMoment());
  // Listed last: a firm in the firm list is complete.
  writeFirmList(ws, root, o, firm);
  return summary;
}

}  // namespace obr::data

#include "data/demo_generators.h"

#include <utility>

#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::data::demo {

// ---------------------------------------------------------------------------
// Money and VAT.

Decimal hellers(long long h) { return Decimal::fromUnits(h, 2); }
Decimal crowns(long long c) { return Decimal(c); }
// A random amount in hellers between two amounts in crowns.
Decimal amountBetween(Rng& rng, long long fromCrowns, long long toCrowns) {
  return hellers(rng.between(fromCrowns * 100, toCrowns * 100));
}
Decimal vatOfBase(Decimal base, int rate) { return DPH(base, "", Decimal(rate), Decimal(2)); }
Decimal vatInGross(Decimal gross, int rate) { return DPH(gross, "S", Decimal(rate), Decimal(2)); }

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

std::string randomDigits(Rng& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng.between(0, 9));
  return s;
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

namespace {

constexpr std::array<const char*, 20> kStreets{
    "Masarykova", "Husova",    "Palackého", "Nádražní",  "Komenského", "Školní",     "Havlíčkova",
    "Sokolská",   "Jiráskova", "Tyršova",   "Zahradní",  "Polní",      "Lidická",    "Nerudova",
    "Smetanova",  "Žižkova",   "Riegrova",  "Dukelská",  "U Parku",    "Průmyslová"};

}  // namespace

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
// The calendar.

namespace {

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

}  // namespace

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

}  // namespace obr::data::demo

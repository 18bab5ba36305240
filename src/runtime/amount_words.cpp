#include "runtime/amount_words.h"

#include <array>

namespace obr {

namespace {

// Index 0 stands for a zero digit, which writes nothing.
constexpr std::array<const char*, 10> kUnits = {"",    "jedna", "dva",  "tři", "čtyři",
                                                "pět", "šest",  "sedm", "osm", "devět"};
constexpr std::array<const char*, 10> kTens = {"",        "deset",   "dvacet",    "třicet",   "čtyřicet",
                                               "padesát", "šedesát", "sedmdesát", "osmdesát", "devadesát"};
constexpr std::array<const char*, 10> kTeens = {"",        "jedenáct", "dvanáct",  "třináct", "čtrnáct",
                                                "patnáct", "šestnáct", "sedmnáct", "osmnáct", "devatenáct"};

// The words of one group of three digits. In the thousands group one is
// "jeden" (jedentisic), in the lower group "jedna".
std::string groupWords(int group, bool thousands) {
  const int h = group / 100, t = group / 10 % 10, u = group % 10;
  std::string out;
  if (h == 1) {
    out += "sto";
  } else if (h >= 2 && h <= 4) {
    out += kUnits[h];
    out += "sta";
  } else if (h >= 5) {
    out += kUnits[h];
    out += "set";
  }
  if (t == 1 && u != 0) {
    out += kTeens[u];
    return out;
  }
  out += kTens[t];
  out += (u == 1 && thousands) ? "jeden" : kUnits[u];
  return out;
}

}  // namespace

std::string u2cslov(Decimal amount) {
  static const Decimal kLimit = Decimal::fromUnits(99999999, 2);  // 999 999.99
  if (amount > kLimit) return "  ";
  const Decimal rounded = amount.round(2).abs();
  if (rounded > kLimit) return "  ";
  // In hundredths the value fits comfortably in 64 bits.
  const long long cents = (rounded * Decimal(100)).toInt64().value_or(0);
  const long long crowns = cents / 100;
  const int haler = static_cast<int>(cents % 100);
  const int thousands = static_cast<int>(crowns / 1000);
  const int lower = static_cast<int>(crowns % 1000);

  std::string out;
  if (thousands != 0) {
    out += groupWords(thousands, true);
    out += (thousands >= 2 && thousands <= 4) ? "tisice" : "tisic";
  }
  out += groupWords(lower, false);
  out += '/';
  out += static_cast<char>('0' + haler / 10);
  out += static_cast<char>('0' + haler % 10);
  return out;
}

}  // namespace obr

#pragma once
// Exact decimal numbers for money, rates and quantities.
//
// A Decimal is a signed 128-bit count of billionths (9 places after the point),
// so every amount the books hold, and every intermediate of VAT and rate
// arithmetic, is exact. No binary floating point is ever involved.
//
// Rounding is explicit: arithmetic keeps 9 places; round(places) rounds half
// away from zero (2.345 -> 2.35, -2.345 -> -2.35), the rule of the books.
// Results that would overflow the 128-bit range throw std::overflow_error;
// division by zero throws std::domain_error.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace obr {

class Decimal {
 public:
  static constexpr int kScale = 9;  // places kept internally

  constexpr Decimal() = default;
  constexpr Decimal(int v) : raw_(static_cast<__int128>(v) * kOne) {}        // NOLINT: implicit on purpose
  constexpr Decimal(long v) : raw_(static_cast<__int128>(v) * kOne) {}       // NOLINT
  constexpr Decimal(long long v) : raw_(static_cast<__int128>(v) * kOne) {}  // NOLINT

  // The value raw / 10^9.
  static constexpr Decimal fromRaw(__int128 raw) {
    Decimal d;
    d.raw_ = raw;
    return d;
  }
  // units * 10^-places, e.g. fromUnits(12345, 2) == 123.45. places 0..9.
  static Decimal fromUnits(long long units, int places);

  // Parses "123", "-1234.5", "1 234,50", "+0,1", ".5". Both ',' and '.' are the
  // decimal separator; blanks and non-breaking spaces between digits are
  // thousands separators. More than 9 places are rounded half away from zero.
  // Empty or blank text is nullopt, as is anything that is not a number.
  static std::optional<Decimal> parse(std::string_view text);
  // Parses a dBase numeric field: right-aligned ASCII with '.' as separator,
  // blanks meaning zero. nullopt when the text is not a number
  // (overflow asterisks "****" included).
  static std::optional<Decimal> parseField(std::string_view text);

  constexpr __int128 raw() const { return raw_; }
  bool isZero() const { return raw_ == 0; }
  bool isNegative() const { return raw_ < 0; }
  int sign() const { return raw_ < 0 ? -1 : (raw_ > 0 ? 1 : 0); }

  Decimal round(int places) const;     // half away from zero, places 0..9
  Decimal truncate(int places) const;  // towards zero
  Decimal abs() const { return raw_ < 0 ? fromRaw(-raw_) : *this; }
  // Whole part, towards zero, when it fits in 64 bits.
  std::optional<long long> toInt64() const;
  // Number of places after the point needed to write the value exactly (0..9).
  int significantPlaces() const;

  Decimal operator-() const { return fromRaw(-raw_); }
  Decimal operator+(Decimal o) const;
  Decimal operator-(Decimal o) const;
  // Product rounded half away from zero to 9 places.
  Decimal operator*(Decimal o) const;
  // Quotient rounded half away from zero to 9 places.
  Decimal operator/(Decimal o) const;
  // a × b ÷ c + add, exact until it is rounded once, half away from zero, to
  // `places` (0..9). The money rules (VAT of an amount, amount × rate ÷
  // unit) use it: the product operators above each round to 9 places, and a
  // later round(2) of such a result rounds twice and can miss by a haléř.
  static Decimal mulDiv(Decimal a, Decimal b, Decimal c, int places, Decimal add);
  static Decimal mulDiv(Decimal a, Decimal b, Decimal c, int places) { return mulDiv(a, b, c, places, Decimal()); }

  Decimal& operator+=(Decimal o) { return *this = *this + o; }
  Decimal& operator-=(Decimal o) { return *this = *this - o; }
  Decimal& operator*=(Decimal o) { return *this = *this * o; }
  Decimal& operator/=(Decimal o) { return *this = *this / o; }

  friend constexpr bool operator==(Decimal a, Decimal b) { return a.raw_ == b.raw_; }
  friend constexpr std::strong_ordering operator<=>(Decimal a, Decimal b) { return a.raw_ <=> b.raw_; }

  // Plain form with '.' and exactly `places` places (rounded), as files
  // store numbers: "-1234.50". places -1 writes the significant places only.
  std::string toString(int places = -1) const;
  // Display form of the screens and reports: decimal comma, optional
  // thousands separator (a blank), exactly `places` places: "1 234,50".
  std::string format(int places = 2, bool thousands = true) const;
  // A dBase numeric field of the given width and decimals, right-aligned;
  // nullopt when the rounded value does not fit the width.
  std::optional<std::string> toField(int width, int decimals) const;

 private:
  static constexpr __int128 kOne = 1'000'000'000;
  __int128 raw_ = 0;
};

}  // namespace obr

#include "runtime/decimal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace obr {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// The largest magnitude a Decimal takes. The range is kept symmetric (the most
// negative 128-bit value is never produced), so negation and abs() of any
// result of arithmetic are safe.
constexpr i128 kMaxRaw = static_cast<i128>(~static_cast<u128>(0) >> 1);
constexpr u128 kMaxMag = static_cast<u128>(kMaxRaw);
constexpr std::uint32_t kOneRaw = 1'000'000'000;  // 10^kScale
constexpr u128 kMaxWhole = kMaxMag / kOneRaw;     // largest whole part that fits

constexpr std::uint64_t kPow10[20] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1'000ULL,
                                      10'000ULL,
                                      100'000ULL,
                                      1'000'000ULL,
                                      10'000'000ULL,
                                      100'000'000ULL,
                                      1'000'000'000ULL,
                                      10'000'000'000ULL,
                                      100'000'000'000ULL,
                                      1'000'000'000'000ULL,
                                      10'000'000'000'000ULL,
                                      100'000'000'000'000ULL,
                                      1'000'000'000'000'000ULL,
                                      10'000'000'000'000'000ULL,
                                      100'000'000'000'000'000ULL,
                                      1'000'000'000'000'000'000ULL,
                                      10'000'000'000'000'000'000ULL};

u128 magnitude(i128 v) { return v < 0 ? static_cast<u128>(0) - static_cast<u128>(v) : static_cast<u128>(v); }

// Magnitude and sign back to a raw value; the magnitude must not exceed kMaxMag.
i128 withSign(u128 mag, bool negative) {
  const i128 v = static_cast<i128>(mag);
  return negative ? -v : v;
}

[[noreturn]] void throwOverflow(const char* what) { throw std::overflow_error(what); }

// --- Multi-word arithmetic on 32-bit limbs, least significant first --------
// Products of two raw values and scaled dividends exceed 128 bits; these few
// routines carry them exactly so that rounding happens once, at the end.

constexpr int kMaxLimbs = 10;

int toLimbs(u128 v, std::uint32_t* out) {
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<std::uint32_t>(v);
    v >>= 32;
    if (out[i] != 0) n = i + 1;
  }
  return n;  // significant limbs, 0 for zero
}

// out[0 .. na+nb) = a * b.
void mulLimbs(const std::uint32_t* a, int na, const std::uint32_t* b, int nb, std::uint32_t* out) {
  for (int i = 0; i < na + nb; ++i) out[i] = 0;
  for (int i = 0; i < na; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < nb; ++j) {
      const std::uint64_t t = static_cast<std::uint64_t>(a[i]) * b[j] + out[i + j] + carry;
      out[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    out[i + nb] = static_cast<std::uint32_t>(carry);
  }
}

// u[0..n) /= v in place; returns the remainder.
std::uint32_t divSmall(std::uint32_t* u, int n, std::uint32_t v) {
  std::uint64_t rem = 0;
  for (int i = n - 1; i >= 0; --i) {
    const std::uint64_t cur = (rem << 32) | u[i];
    u[i] = static_cast<std::uint32_t>(cur / v);
    rem = cur % v;
  }
  return static_cast<std::uint32_t>(rem);
}

int leadingZeros(std::uint32_t x) {
  int n = 0;
  while ((x & 0x8000'0000u) == 0) {
    x <<= 1;
    ++n;
  }
  return n;
}

// Knuth's long division (algorithm D): q[0..m-n] = u / v,
// r[0..n) = u % v. Requires m >= n >= 2 and v[n-1] != 0.
void divLong(const std::uint32_t* u, int m, const std::uint32_t* v, int n, std::uint32_t* q, std::uint32_t* r) {
  constexpr std::uint64_t kBase = 1ULL << 32;
  std::uint32_t vn[kMaxLimbs];
  std::uint32_t un[kMaxLimbs + 1];

  // Normalize so that the divisor's top limb has its high bit set; the
  // quotient digit estimates are then off by at most two.
  const int s = leadingZeros(v[n - 1]);
  for (int i = n - 1; i > 0; --i)
    vn[i] = static_cast<std::uint32_t>((static_cast<std::uint64_t>(v[i]) << s) |
                                       (static_cast<std::uint64_t>(v[i - 1]) >> (32 - s)));
  vn[0] = v[0] << s;
  un[m] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(u[m - 1]) >> (32 - s));
  for (int i = m - 1; i > 0; --i)
    un[i] = static_cast<std::uint32_t>((static_cast<std::uint64_t>(u[i]) << s) |
                                       (static_cast<std::uint64_t>(u[i - 1]) >> (32 - s)));
  un[0] = u[0] << s;

  for (int j = m - n; j >= 0; --j) {
    const std::uint64_t top = (static_cast<std::uint64_t>(un[j + n]) << 32) | un[j + n - 1];
    std::uint64_t qhat = top / vn[n - 1];
    std::uint64_t rhat = top % vn[n - 1];
    while (qhat >= kBase || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      if (rhat >= kBase) break;
    }

    // un[j .. j+n] -= qhat * vn
    std::int64_t borrow = 0;
    std::uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t p = qhat * vn[i] + carry;
      carry = p >> 32;
      const std::int64_t t = static_cast<std::int64_t>(un[i + j]) - static_cast<std::int64_t>(p & 0xFFFF'FFFFu) + borrow;
      un[i + j] = static_cast<std::uint32_t>(t);
      borrow = t >> 32;  // 0 or -1
    }
    const std::int64_t t = static_cast<std::int64_t>(un[j + n]) - static_cast<std::int64_t>(carry) + borrow;
    un[j + n] = static_cast<std::uint32_t>(t);

    if (t < 0) {
      // The estimate was one too large: add the divisor back.
      --qhat;
      std::uint64_t c = 0;
      for (int i = 0; i < n; ++i) {
        const std::uint64_t sum = static_cast<std::uint64_t>(un[i + j]) + vn[i] + c;
        un[i + j] = static_cast<std::uint32_t>(sum);
        c = sum >> 32;
      }
      un[j + n] = static_cast<std::uint32_t>(un[j + n] + c);
    }
    q[j] = static_cast<std::uint32_t>(qhat);
  }

  for (int i = 0; i < n - 1; ++i)
    r[i] = static_cast<std::uint32_t>((static_cast<std::uint64_t>(un[i]) >> s) |
                                      (static_cast<std::uint64_t>(un[i + 1]) << (32 - s)));
  r[n - 1] = un[n - 1] >> s;
}

// The limbs as one 128-bit number; false when they need more than 128 bits.
bool fromLimbs(const std::uint32_t* u, int n, u128& out) {
  for (int i = 4; i < n; ++i)
    if (u[i] != 0) return false;
  out = 0;
  for (int i = (n < 4 ? n : 4) - 1; i >= 0; --i) out = (out << 32) | u[i];
  return true;
}

// Rounds the magnitude quotient q (remainder rem of divisor d) half away from
// zero and checks it fits a Decimal.
u128 roundQuotient(u128 q, u128 rem, u128 d, const char* what) {
  if (rem >= d - rem) ++q;  // rem * 2 >= d, without overflowing
  if (q > kMaxMag) throwOverflow(what);
  return q;
}

// Significant length of the limbs x[0..n).
int usedLimbs(const std::uint32_t* x, int n) {
  while (n > 0 && x[n - 1] == 0) --n;
  return n;
}

int compareLimbs(const std::uint32_t* a, int na, const std::uint32_t* b, int nb) {
  na = usedLimbs(a, na);
  nb = usedLimbs(b, nb);
  if (na != nb) return na < nb ? -1 : 1;
  for (int i = na - 1; i >= 0; --i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// a[0..n) += b[0..nb); a has room for the carry (n > nb, a[n-1] spare).
void addLimbs(std::uint32_t* a, int n, const std::uint32_t* b, int nb) {
  std::uint64_t carry = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint64_t t = static_cast<std::uint64_t>(a[i]) + (i < nb ? b[i] : 0) + carry;
    a[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
}

// a[0..n) -= b[0..nb), a >= b.
void subLimbs(std::uint32_t* a, int n, const std::uint32_t* b, int nb) {
  std::int64_t borrow = 0;
  for (int i = 0; i < n; ++i) {
    const std::int64_t t = static_cast<std::int64_t>(a[i]) - (i < nb ? b[i] : 0) + borrow;
    a[i] = static_cast<std::uint32_t>(t);
    borrow = t < 0 ? -1 : 0;
  }
}

// --- Text ------------------------------------------------------------------

// Appends the decimal digits of v, with `sep` between groups of three when not 0.
void appendWhole(std::string& out, u128 v, char sep) {
  char buf[64];
  int n = 0;
  int digits = 0;
  do {
    if (sep != 0 && digits != 0 && digits % 3 == 0) buf[n++] = sep;
    buf[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
    ++digits;
  } while (v != 0);
  while (n > 0) out.push_back(buf[--n]);
}

// The value rounded to `places` (at most 9) written with the given separators;
// `extraZeros` more zeros follow (places beyond the internal 9 are exact zeros).
std::string render(const Decimal& value, int places, int extraZeros, char point, char thousands) {
  const Decimal r = value.round(places);
  const u128 mag = magnitude(r.raw());
  const u128 whole = mag / kOneRaw;
  const auto frac = static_cast<std::uint64_t>(mag % kOneRaw);

  std::string out;
  out.reserve(48);
  if (r.raw() < 0) out.push_back('-');
  appendWhole(out, whole, thousands);
  if (places + extraZeros > 0) {
    out.push_back(point);
    std::uint64_t digits = frac / kPow10[Decimal::kScale - places];
    char buf[16];
    for (int i = places - 1; i >= 0; --i) {
      buf[i] = static_cast<char>('0' + digits % 10);
      digits /= 10;
    }
    out.append(buf, static_cast<std::size_t>(places));
    out.append(static_cast<std::size_t>(extraZeros), '0');
  }
  return out;
}

// Digits of a number being read: the whole part, then up to 9 places, with the
// tenth place deciding the rounding (half away from zero).
struct DigitReader {
  u128 whole = 0;
  bool tooBig = false;
  std::uint64_t frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  int digits = 0;  // digits seen on either side of the point

  void wholeDigit(int d) {
    ++digits;
    if (whole > (kMaxWhole - static_cast<u128>(d)) / 10) {
      tooBig = true;
      return;
    }
    whole = whole * 10 + static_cast<u128>(d);
  }
  void fracDigit(int d) {
    ++digits;
    if (fracDigits < Decimal::kScale) {
      frac = frac * 10 + static_cast<std::uint64_t>(d);
      ++fracDigits;
    } else if (fracDigits == Decimal::kScale) {
      roundUp = d >= 5;
      ++fracDigits;
    }
  }
  std::optional<Decimal> result(bool negative) const {
    if (digits == 0 || tooBig) return std::nullopt;
    const int scaleDigits = fracDigits < Decimal::kScale ? fracDigits : Decimal::kScale;
    u128 mag = whole * kOneRaw + frac * kPow10[Decimal::kScale - scaleDigits];
    if (roundUp) ++mag;
    if (mag > kMaxMag) return std::nullopt;
    return Decimal::fromRaw(withSign(mag, negative));
  }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of a blank of typed or pasted text at s[i]: a space, a tab, a
// no-break space (U+00A0) or a narrow no-break space (U+202F, which recent
// Czech number formatting uses to group thousands); 0 when none.
std::size_t blankAt(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || c == '\t') return 1;
  if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) return 2;
  if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
      static_cast<unsigned char>(s[i + 2]) == 0xAF)
    return 3;
  return 0;
}

// Length of a blank ending just before s[end]; 0 when none.
std::size_t blankBefore(std::string_view s, std::size_t end) {
  if (end >= 1 && (s[end - 1] == ' ' || s[end - 1] == '\t')) return 1;
  if (end >= 2 && blankAt(s, end - 2) == 2) return 2;
  if (end >= 3 && blankAt(s, end - 3) == 3) return 3;
  return 0;
}

void checkPlaces(int places) {
  if (places < 0) throw std::invalid_argument("Decimal: negative number of places");
}

}  // namespace

Decimal Decimal::fromUnits(long long units, int places) {
  if (places < 0 || places > kScale) throw std::invalid_argument("Decimal::fromUnits: places must be 0..9");
  return fromRaw(static_cast<i128>(units) * static_cast<i128>(kPow10[kScale - places]));
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  std::size_t i = 0;
  std::size_t end = text.size();
  while (i < end) {
    const std::size_t b = blankAt(text, i);
    if (b == 0) break;
    i += b;
  }
  while (end > i) {
    const std::size_t b = blankBefore(text, end);
    if (b == 0) break;
    end -= b;
  }
  if (i == end) return std::nullopt;

  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
  }

  DigitReader reader;
  // Whole part; a single blank is allowed between two digits (thousands).
  while (i < end) {
    if (isDigit(text[i])) {
      reader.wholeDigit(text[i] - '0');
      ++i;
      continue;
    }
    const std::size_t b = blankAt(text, i);
    if (b != 0 && i > 0 && isDigit(text[i - 1]) && i + b < end && isDigit(text[i + b])) {
      i += b;
      continue;
    }
    break;
  }
  if (i < end && (text[i] == ',' || text[i] == '.')) {
    ++i;
    while (i < end && isDigit(text[i])) reader.fracDigit(text[i++] - '0');
  }
  if (i != end) return std::nullopt;
  return reader.result(negative);
}

std::optional<Decimal> Decimal::parseField(std::string_view text) {
  // Runs for every numeric field of every row a table scan reads, so it works
  // on the bytes directly, with the common short whole parts in 64 bits.
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  if (p == end) return Decimal();

  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }

  const char* wholeBegin = p;
  while (p < end && static_cast<unsigned>(*p - '0') < 10) ++p;
  const char* wholeEnd = p;

  u128 whole = 0;
  const std::ptrdiff_t wholeDigits = wholeEnd - wholeBegin;
  if (wholeDigits <= 19) {
    std::uint64_t w = 0;
    for (const char* q = wholeBegin; q < wholeEnd; ++q) w = w * 10 + static_cast<std::uint64_t>(*q - '0');
    whole = w;
  } else {
    for (const char* q = wholeBegin; q < wholeEnd; ++q) {
      const auto d = static_cast<u128>(*q - '0');
      if (whole > (kMaxWhole - d) / 10) return std::nullopt;
      whole = whole * 10 + d;
    }
  }
  if (whole > kMaxWhole) return std::nullopt;

  std::uint64_t frac = 0;
  std::ptrdiff_t fracDigits = 0;
  bool roundUp = false;
  if (p < end && *p == '.') {
    ++p;
    const char* fracBegin = p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10) {
      const std::ptrdiff_t k = p - fracBegin;
      if (k < kScale)
        frac = frac * 10 + static_cast<std::uint64_t>(*p - '0');
      else if (k == kScale)
        roundUp = *p >= '5';
      ++p;
    }
    fracDigits = p - fracBegin;
  }
  if (p != end || wholeDigits + fracDigits == 0) return std::nullopt;

  if (fracDigits < kScale) frac *= kPow10[kScale - fracDigits];
  u128 mag = whole * kOneRaw + frac + (roundUp ? 1 : 0);
  if (mag > kMaxMag) return std::nullopt;
  return fromRaw(withSign(mag, negative));
}

Decimal Decimal::round(int places) const {
  checkPlaces(places);
  if (places >= kScale) return *this;
  const auto unit = static_cast<i128>(kPow10[kScale - places]);
  i128 q = raw_ / unit;
  const i128 r = raw_ % unit;
  if ((r < 0 ? -r : r) * 2 >= unit) q += raw_ < 0 ? -1 : 1;
  i128 result;
  if (__builtin_mul_overflow(q, unit, &result) || result < -kMaxRaw) throwOverflow("Decimal::round overflow");
  return fromRaw(result);
}

Decimal Decimal::truncate(int places) const {
  checkPlaces(places);
  if (places >= kScale) return *this;
  const auto unit = static_cast<i128>(kPow10[kScale - places]);
  return fromRaw(raw_ / unit * unit);
}

std::optional<long long> Decimal::toInt64() const {
  const i128 whole = raw_ / kOne;
  const i128 lo = static_cast<i128>(INT64_MIN);
  const i128 hi = static_cast<i128>(INT64_MAX);
  if (whole < lo || whole > hi) return std::nullopt;
  return static_cast<long long>(whole);
}

int Decimal::significantPlaces() const {
  auto frac = static_cast<std::uint64_t>(magnitude(raw_) % kOneRaw);
  if (frac == 0) return 0;
  int places = kScale;
  while (frac % 10 == 0) {
    frac /= 10;
    --places;
  }
  return places;
}

Decimal Decimal::operator+(Decimal o) const {
  i128 r;
  if (__builtin_add_overflow(raw_, o.raw_, &r) || r < -kMaxRaw) throwOverflow("Decimal addition overflow");
  return fromRaw(r);
}

Decimal Decimal::operator-(Decimal o) const {
  i128 r;
  if (__builtin_sub_overflow(raw_, o.raw_, &r) || r < -kMaxRaw) throwOverflow("Decimal subtraction overflow");
  return fromRaw(r);
}

Decimal Decimal::operator*(Decimal o) const {
  const bool negative = (raw_ < 0) != (o.raw_ < 0);
  const u128 a = magnitude(raw_);
  const u128 b = magnitude(o.raw_);

  u128 product;
  u128 q;
  u128 rem;
  if (!__builtin_mul_overflow(a, b, &product)) {
    q = product / kOneRaw;
    rem = product % kOneRaw;
  } else {
    std::uint32_t al[4] = {}, bl[4] = {}, p[kMaxLimbs] = {};
    const int na = toLimbs(a, al);
    const int nb = toLimbs(b, bl);
    mulLimbs(al, na, bl, nb, p);
    rem = divSmall(p, na + nb, kOneRaw);
    if (!fromLimbs(p, na + nb, q)) throwOverflow("Decimal multiplication overflow");
  }
  return fromRaw(withSign(roundQuotient(q, rem, kOneRaw, "Decimal multiplication overflow"), negative));
}

Decimal Decimal::operator/(Decimal o) const {
  if (o.raw_ == 0) throw std::domain_error("Decimal division by zero");
  const bool negative = (raw_ < 0) != (o.raw_ < 0);
  const u128 a = magnitude(raw_);
  const u128 b = magnitude(o.raw_);

  // quotient raw = a * 10^9 / b
  u128 dividend;
  u128 q;
  u128 rem;
  if (!__builtin_mul_overflow(a, static_cast<u128>(kOneRaw), &dividend)) {
    q = dividend / b;
    rem = dividend % b;
  } else {
    std::uint32_t al[4] = {}, ul[kMaxLimbs] = {}, bl[4] = {}, ql[kMaxLimbs] = {}, rl[4] = {};
    const std::uint32_t scale[1] = {kOneRaw};
    const int na = toLimbs(a, al);
    mulLimbs(al, na, scale, 1, ul);
    const int m = na + 1;
    const int n = toLimbs(b, bl);
    if (n == 1) {
      rl[0] = divSmall(ul, m, bl[0]);
      for (int i = 0; i < m; ++i) ql[i] = ul[i];
    } else {
      divLong(ul, m, bl, n, ql, rl);
    }
    if (!fromLimbs(ql, m, q)) throwOverflow("Decimal division overflow");
    fromLimbs(rl, 4, rem);
  }
  return fromRaw(withSign(roundQuotient(q, rem, b, "Decimal division overflow"), negative));
}

Decimal Decimal::mulDiv(Decimal a, Decimal b, Decimal c, int places, Decimal add) {
  if (places < 0 || places > kScale) throw std::invalid_argument("Decimal::mulDiv: places must be 0..9");
  if (c.raw_ == 0) throw std::domain_error("Decimal division by zero");
  // The value is (a·b·sign(c) + add·|c|) / (|c|·10^9) in raw units; scaled
  // to `places` it is that numerator times 10^places over the same divisor.
  constexpr int kWide = kMaxLimbs;
  std::uint32_t al[4] = {}, bl[4] = {}, cl[4] = {}, el[4] = {};
  const int na = toLimbs(magnitude(a.raw_), al);
  const int nb = toLimbs(magnitude(b.raw_), bl);
  const int nc = toLimbs(magnitude(c.raw_), cl);
  const int ne = toLimbs(magnitude(add.raw_), el);

  std::uint32_t product[kWide] = {}, shift[kWide] = {};
  if (na > 0 && nb > 0) mulLimbs(al, na, bl, nb, product);
  if (ne > 0) mulLimbs(el, ne, cl, nc, shift);
  bool negative = ((a.raw_ < 0) != (b.raw_ < 0)) != (c.raw_ < 0);
  const bool addNegative = add.raw_ < 0;
  const int n = 9;  // both terms are below 2^254: room for their sum and the scale
  if (negative == addNegative) {
    addLimbs(product, n, shift, n);
  } else if (compareLimbs(product, n, shift, n) >= 0) {
    subLimbs(product, n, shift, n);
  } else {
    subLimbs(shift, n, product, n);
    std::copy(shift, shift + n, product);
    negative = addNegative;
  }
  std::uint32_t numer[kWide] = {};
  const std::uint32_t scale[1] = {static_cast<std::uint32_t>(kPow10[places])};
  mulLimbs(product, n, scale, 1, numer);
  const int m = usedLimbs(numer, n + 1);

  std::uint32_t divisor[kWide] = {};
  const std::uint32_t one[1] = {kOneRaw};
  mulLimbs(cl, nc, one, 1, divisor);
  const int nd = usedLimbs(divisor, nc + 1);

  std::uint32_t q[kWide] = {}, r[kWide] = {};
  if (m < nd) {
    std::copy(numer, numer + m, r);
  } else if (nd == 1) {
    std::copy(numer, numer + m, q);
    r[0] = divSmall(q, m, divisor[0]);
  } else {
    divLong(numer, m, divisor, nd, q, r);
  }
  // Half away from zero: up when the remainder is at least the divisor's half.
  std::uint32_t half[kWide] = {};
  std::copy(divisor, divisor + nd, half);
  subLimbs(half, nd, r, nd);
  if (compareLimbs(r, nd, half, nd) >= 0) {
    const std::uint32_t unit[1] = {1};
    addLimbs(q, kWide, unit, 1);
  }
  u128 units;
  if (!fromLimbs(q, kWide, units)) throwOverflow("Decimal::mulDiv overflow");
  const u128 step = kPow10[kScale - places];
  if (units > kMaxMag / step) throwOverflow("Decimal::mulDiv overflow");
  return fromRaw(withSign(units * step, negative));
}

std::string Decimal::toString(int places) const {
  if (places < 0) places = significantPlaces();
  const int kept = places < kScale ? places : kScale;
  return render(*this, kept, places - kept, '.', 0);
}

std::string Decimal::format(int places, bool thousands) const {
  if (places < 0) places = significantPlaces();
  const int kept = places < kScale ? places : kScale;
  return render(*this, kept, places - kept, ',', thousands ? ' ' : 0);
}

std::optional<std::string> Decimal::toField(int width, int decimals) const {
  if (width <= 0 || decimals < 0) return std::nullopt;
  // Money and rates fit 64 bits: rounded and written there, straight into
  // the field, without the 128-bit divisions and the text built on the heap
  // (tables are written a million fields at a time).
  if (decimals <= kScale && raw_ > -static_cast<i128>(INT64_MAX) && raw_ < static_cast<i128>(INT64_MAX)) {
    const auto mag = static_cast<std::uint64_t>(raw_ < 0 ? -raw_ : raw_);
    const std::uint64_t unit = kPow10[kScale - decimals];
    std::uint64_t units = mag / unit;
    if ((mag % unit) * 2 >= unit) ++units;  // half away from zero
    const bool negative = raw_ < 0 && units != 0;
    char buf[32];
    int at = sizeof buf;
    for (int i = 0; i < decimals; ++i) {
      buf[--at] = static_cast<char>('0' + units % 10);
      units /= 10;
    }
    if (decimals > 0) buf[--at] = '.';
    do {
      buf[--at] = static_cast<char>('0' + units % 10);
      units /= 10;
    } while (units != 0);
    if (negative) buf[--at] = '-';
    const int length = static_cast<int>(sizeof buf) - at;
    if (length > width) return std::nullopt;
    std::string out(static_cast<std::size_t>(width), ' ');
    std::memcpy(out.data() + (width - length), buf + at, static_cast<std::size_t>(length));
    return out;
  }
  std::string digits = toString(decimals);
  const auto w = static_cast<std::size_t>(width);
  if (digits.size() > w) return std::nullopt;
  digits.insert(0, w - digits.size(), ' ');
  return digits;
}

}  // namespace obr

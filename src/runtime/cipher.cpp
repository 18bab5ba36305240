#include "runtime/cipher.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "runtime/text.h"

namespace obr {

namespace {

// The printable bytes of Windows-1250: blank to '~', and the upper half
// without the five bytes the code page leaves undefined.
struct Alphabet {
  std::array<unsigned char, 256> symbols{};
  std::array<int, 256> indexOf{};  // -1: passed through
  int size = 0;
};

constexpr bool printable(int b) {
  if (b >= 0x20 && b <= 0x7E) return true;
  if (b < 0x80) return false;
  return b != 0x81 && b != 0x83 && b != 0x88 && b != 0x90 && b != 0x98;
}

constexpr Alphabet makeAlphabet() {
  Alphabet a{};
  for (int b = 0; b < 256; ++b) {
    a.indexOf[static_cast<std::size_t>(b)] = -1;
    if (printable(b)) {
      a.symbols[static_cast<std::size_t>(a.size)] = static_cast<unsigned char>(b);
      a.indexOf[static_cast<std::size_t>(b)] = a.size++;
    }
  }
  return a;
}

constexpr Alphabet kAlphabet = makeAlphabet();
constexpr int kN = kAlphabet.size;
constexpr int kBlank = kAlphabet.indexOf[0x20];
static_assert(kBlank == 0);

std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Everything the key decides: a substitution of the alphabet and the seed of
// the per-position shifts.
class Keyed {
 public:
  explicit Keyed(std::string_view key) {
    if (key.empty()) throw std::invalid_argument("the text transform needs a key");
    // Two independent hashes of the key (FNV-1a over the bytes, with
    // different offsets), each stirred.
    std::uint64_t h1 = 0xCBF29CE484222325ull, h2 = 0x84222325CBF29CE4ull ^ key.size();
    for (unsigned char c : key) {
      h1 = (h1 ^ c) * 0x100000001B3ull;
      h2 = (h2 ^ c) * 0x100000001B3ull;
      h2 ^= h2 >> 29;
    }
    std::uint64_t st = h1;
    for (int i = 0; i < 4; ++i) st ^= splitmix(st);
    for (int i = 0; i < kN; ++i) sub_[static_cast<std::size_t>(i)] = i;
    for (int i = kN - 1; i > 0; --i) {
      const int j = static_cast<int>(splitmix(st) % static_cast<std::uint64_t>(i + 1));
      std::swap(sub_[static_cast<std::size_t>(i)], sub_[static_cast<std::size_t>(j)]);
    }
    for (int i = 0; i < kN; ++i) inv_[static_cast<std::size_t>(sub_[static_cast<std::size_t>(i)])] = i;
    seed_ = h2 ^ splitmix(st);
  }

  std::uint64_t seed() const { return seed_; }
  int forward(int x, int shift) const { return sub_[static_cast<std::size_t>((x + shift) % kN)]; }
  int backward(int y, int shift) const { return (inv_[static_cast<std::size_t>(y)] - shift % kN + kN) % kN; }

 private:
  std::array<int, kN> sub_{};
  std::array<int, kN> inv_{};
  std::uint64_t seed_ = 0;
};

// Each position's shift comes from the key's stream and from the plain text
// before it, so a change early in a text changes everything after it.
class Shifts {
 public:
  explicit Shifts(std::uint64_t seed) : state_(seed) {}
  int next() { return static_cast<int>((splitmix(state_) + chain_) % static_cast<std::uint64_t>(kN)); }
  void took(int plain) { chain_ = (chain_ * 31 + static_cast<std::uint64_t>(plain) + 1) % 1000003; }

 private:
  std::uint64_t state_;
  std::uint64_t chain_ = 0;
};

// The length of the text without its trailing blanks.
std::size_t coreLength(const std::string& bytes) {
  std::size_t n = bytes.size();
  while (n > 0 && bytes[n - 1] == ' ') --n;
  return n;
}

std::string transform(std::string_view utf8, std::string_view key, bool encrypt) {
  const Keyed keyed(key);
  std::string bytes = text::fromUtf8(utf8);
  const std::size_t core = coreLength(bytes);
  Shifts shifts(keyed.seed());
  for (std::size_t i = 0; i < core; ++i) {
    const int shift = shifts.next();
    const int sym = kAlphabet.indexOf[static_cast<unsigned char>(bytes[i])];
    if (sym < 0) continue;
    // The last character before the trailing blanks must not become a
    // blank: the substitution is walked on until it leaves the blank (its
    // input is not a blank, so the walk ends), and walked back likewise.
    const bool last = i + 1 == core;
    int out;
    int plain;
    if (encrypt) {
      plain = sym;
      out = keyed.forward(sym, shift);
      while (last && out == kBlank) out = keyed.forward(out, shift);
    } else {
      out = keyed.backward(sym, shift);
      while (last && out == kBlank) out = keyed.backward(out, shift);
      plain = out;
    }
    shifts.took(plain);
    bytes[i] = static_cast<char>(kAlphabet.symbols[static_cast<std::size_t>(out)]);
  }
  return text::toUtf8(bytes);
}

}  // namespace

std::string Q_ENCRYPT(std::string_view text, std::string_view key) { return transform(text, key, true); }

std::string Q_DECRYPT(std::string_view text, std::string_view key) { return transform(text, key, false); }

}  // namespace obr

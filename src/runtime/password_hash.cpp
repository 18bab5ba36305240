#include "runtime/password_hash.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

#include "runtime/text.h"

namespace obr {

namespace {

static_assert(crypto_pwhash_STRBYTES <= kPasswordHashWidth);

// The costs of a desktop login: about a tenth of a second and 64 MB.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void init() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

}  // namespace

std::optional<std::string> hashPassword(std::string_view password) {
  init();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOps, kMem, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return std::nullopt;
  return std::string(out);
}

bool verifyPassword(std::string_view hash, std::string_view password) {
  init();
  // The library wants a terminated text that fits its buffer.
  std::string h(text::trimRight(hash));
  if (h.empty() || h.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(h.c_str(), password.data(), password.size()) == 0;
}

bool isPasswordHash(std::string_view stored) { return text::trimRight(stored).starts_with(kPasswordHashPrefix); }

bool equalInConstantTime(std::string_view a, std::string_view b) {
  init();
  // Both padded to the longer length, so the comparison reads as many bytes
  // whatever the texts hold; the lengths are compared apart.
  const std::size_t n = std::max(a.size(), b.size());
  std::vector<unsigned char> x(n + 1, 0), y(n + 1, 0);
  std::copy(a.begin(), a.end(), x.begin());
  std::copy(b.begin(), b.end(), y.begin());
  const bool same = sodium_memcmp(x.data(), y.data(), n + 1) == 0;
  return same && a.size() == b.size();
}

const std::string& dummyHash() {
  // A hash of a random password made once per program; checking against
  // it costs what checking a real one does and never succeeds in practice.
  static const std::string dummy = [] {
    unsigned char random[32];
    init();
    randombytes_buf(random, sizeof random);
    std::string p(reinterpret_cast<const char*>(random), sizeof random);
    return hashPassword(p).value_or(std::string());
  }();
  return dummy;
}

void verifyNothing(std::string_view password) { (void)verifyPassword(dummyHash(), password); }

bool needsRehash(std::string_view hash) {
  init();
  std::string h(text::trimRight(hash));
  if (h.empty() || h.size() >= crypto_pwhash_STRBYTES) return true;
  return crypto_pwhash_str_needs_rehash(h.c_str(), kOps, kMem) != 0;
}

}  // namespace obr

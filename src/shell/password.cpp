#include "shell/password.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

#include "runtime/text.h"

namespace obr::shell {

namespace {

static_assert(crypto_pwhash_STRBYTES <= kPasswordHashWidth);

// The costs of a desktop login: about a tenth of a second and 64 MB.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void init() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

}  // namespace

std::string passwordProblem(std::string_view password) {
  const std::size_t n = text::length(password);
  if (n < kMinPasswordLength) return "Heslo musí mít alespoň " + std::to_string(kMinPasswordLength) + " znaků";
  if (n > kMaxPasswordLength) return "Heslo smí mít nejvýše " + std::to_string(kMaxPasswordLength) + " znaků";
  return {};
}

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

}  // namespace obr::shell

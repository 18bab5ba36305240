/*
 * Holds the length rule for new passwords; both limits are themselves allowed, so 8 and 128
 * characters pass while 7 and 129 are refused.
 */
#include "shell/password.h"

#include "runtime/text.h"

namespace obr::shell {

std::string passwordProblem(std::string_view password) {
  const std::size_t n = text::length(password);
  if (n < kMinPasswordLength) return "Heslo musí mít alespoň " + std::to_string(kMinPasswordLength) + " znaků";
  if (n > kMaxPasswordLength) return "Heslo smí mít nejvýše " + std::to_string(kMaxPasswordLength) + " znaků";
  return {};
}

}  // namespace obr::shell

/*
 * Compares texts over their common length, by a leading pattern or by a contained piece; only the
 * last ignores case.
 */
#include "checks/check_rules.h"

#include <algorithm>

#include "runtime/text.h"

namespace obr::checks {

bool agrees(std::string_view a, std::string_view b) {
  a = text::trim(a);
  b = text::trim(b);
  const std::size_t n = std::min(a.size(), b.size());
  return a.substr(0, n) == b.substr(0, n);
}

bool beginsWith(std::string_view t, std::string_view pattern) {
  t = text::trim(t);
  pattern = text::trim(pattern);
  return t.size() >= pattern.size() && t.substr(0, pattern.size()) == pattern;
}

bool occursWithin(std::string_view piece, std::string_view t) {
  const std::string p = text::upper(text::trim(piece));
  // find reports an empty piece at position 0, so it is refused first.
  if (p.empty()) return false;
  return text::upper(text::trim(t)).find(p) != std::string::npos;
}

}  // namespace obr::checks

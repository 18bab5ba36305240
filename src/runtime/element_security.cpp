/*
 * Keeps denied element names in a map whose ordering ignores case and outer blanks, so storing and
 * looking up agree on what one name is.
 */
#include "runtime/element_security.h"

#include "runtime/text.h"

namespace obr {

bool DeniedElements::Less::operator()(std::string_view a, std::string_view b) const {
  return text::upper(text::trim(a)) < text::upper(text::trim(b));
}

void DeniedElements::deny(std::string_view element, Denial how) { denied_[std::string(text::trim(element))] = how; }

// The pointer leads into the map, so it must not be kept past clear().
const Denial* DeniedElements::find(std::string_view element) const {
  auto it = denied_.find(element);
  return it == denied_.end() ? nullptr : &it->second;
}

std::vector<std::string> DeniedElements::elements() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : denied_) out.push_back(k);
  return out;
}

}  // namespace obr

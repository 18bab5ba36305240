/*
 * Decides by plain text matching which names are editable reminder texts, and words the refusal
 * for the others.
 */
#include "invoices/issuing/reminder_texts.h"

#include "runtime/text.h"

namespace obr::invoices {

std::optional<std::string> reminderTextField(std::string_view name) {
  const std::string n = text::lower(std::string(text::trim(name)));
  const std::string prefix = "faparam.upom";
  // The length is checked before the two characters after the prefix are read, so neither index
  // can run past the end.
  if (n.size() != prefix.size() + 2 || n.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const char level = n[prefix.size()], part = n[prefix.size() + 1];
  if (level < '1' || level > '3' || part < 'a' || part > 'c') return std::nullopt;
  return n.substr(std::string("faparam.").size());
}

std::string reminderTextRefused(std::string_view name) {
  const std::string_view n = text::trim(name);
  return "\"" + std::string(n) + "\" není text upomínky (faparam.upom1a až faparam.upom3c), nelze jej upravit.";
}

}  // namespace obr::invoices

/*
 * Splits an account list at its semicolons and compares an account number with the pieces by
 * prefix, so "011;015;" covers 015200 but not 013000.
 */
#include "statements/account_lists.h"

#include "runtime/text.h"

namespace obr::statements {

std::vector<std::string> listEntries(std::string_view list) {
  std::vector<std::string> entries;
  std::string_view rest = text::trim(list);
  for (std::size_t end = rest.find(';'); end != std::string_view::npos; end = rest.find(';')) {
    entries.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  return entries;
}

bool listCovers(std::string_view list, std::string_view account) {
  // "011" without its semicolon gives no entry and so covers nothing.
  for (const std::string& entry : listEntries(list))
    if (account.starts_with(entry)) return true;
  return false;
}

}  // namespace obr::statements

#include "codelists/code_rows.h"

#include <algorithm>

#include "runtime/text.h"

namespace obr::codelists {

std::string blockDeleteQuestion(std::string_view blok, std::string_view nazblok) {
  return "Opravdu zrušit blok:" + std::string(blok) + " " + std::string(text::trim(nazblok)) + " ?";
}

std::string kindWorkingAccount(std::string_view pracuc) {
  if (text::trim(pracuc.substr(0, std::min<std::size_t>(3, pracuc.size()))).empty()) return "395.00";
  return std::string(pracuc);
}

}  // namespace obr::codelists

/*
 * Words the confirmation questions of the code lists and holds two small rules, a document kind's
 * default working account and the matching of cash documents to a register.
 */
#include "codelists/code_rows.h"

#include <algorithm>

#include "runtime/text.h"

namespace obr::codelists {

std::string blockDeleteQuestion(std::string_view blok, std::string_view nazblok) {
  return "Opravdu zrušit blok:" + std::string(blok) + " " + std::string(text::trim(nazblok)) + " ?";
}

std::string kindWorkingAccount(std::string_view pracuc) {
  // The length is capped so that a shorter or empty text is judged on what it has. "   .     "
  // gives "395.00", while "395.00000" passes unchanged.
  if (text::trim(pracuc.substr(0, std::min<std::size_t>(3, pracuc.size()))).empty()) return "395.00";
  return std::string(pracuc);
}

}  // namespace obr::codelists

namespace obr::codelists {

std::string registerDeleteQuestion(std::string_view upok, std::string_view unazev) {
  return "Opravdu chcete smazat pokladnu " + std::string(text::trim(upok)) + " " + std::string(text::trim(unazev)) + "?";
}

std::string registerEmptyQuestion(std::string_view upok, std::string_view unazev) {
  return "Opravdu chcete vynulovat pokladnu " + std::string(upok) + " " + std::string(text::trim(unazev)) + "?";
}

bool emptiedWithRegister(std::string_view oznaceni, std::string_view upok) {
  // " p1 " and "P1" name the same register.
  return text::upper(text::trim(oznaceni)) == text::upper(text::trim(upok));
}

}  // namespace obr::codelists

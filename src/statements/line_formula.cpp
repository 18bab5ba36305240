/*
 * Turns the text of a sum line into signed line references and adds up the values they name.
 * parseFormula accepts the whole text or nothing; the terms must then lie within the values, which
 * termOutside tells, because evaluateFormula indexes without checking.
 */
#include "statements/line_formula.h"

#include <cctype>

namespace obr::statements {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::vector<FormulaTerm>> parseFormula(std::string_view f) {
  std::vector<FormulaTerm> terms;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < f.size() && blank(f[i])) ++i;
  };
  for (;;) {
    skipBlanks();
    if (i == f.size()) break;
    FormulaTerm term;
    if (f[i] == '+' || f[i] == '-') {
      term.sign = f[i] == '-' ? -1 : 1;
      ++i;
      skipBlanks();
    } else if (!terms.empty()) {
      return std::nullopt;  // two terms without a sign between them
    }
    if (i + 1 >= f.size() || (f[i] != 'e' && f[i] != 'E') || f[i + 1] != '[') return std::nullopt;
    i += 2;
    // Digits are read while n is below 1000000, so n has seven digits at most and fits an int. One
    // more digit stands where the bracket is expected, and the formula is refused.
    long long n = 0;
    const std::size_t digits = i;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])) && n < 1000000) n = n * 10 + (f[i++] - '0');
    if (i == digits || i == f.size() || f[i] != ']' || n == 0) return std::nullopt;
    ++i;
    term.line = static_cast<int>(n);
    terms.push_back(term);
  }
  if (terms.empty()) return std::nullopt;
  return terms;
}

std::optional<FormulaTerm> termOutside(const std::vector<FormulaTerm>& terms, std::size_t lines) {
  for (const FormulaTerm& t : terms)
    if (t.line < 1 || static_cast<std::size_t>(t.line) > lines) return t;
  return std::nullopt;
}

Decimal evaluateFormula(const std::vector<FormulaTerm>& terms, std::span<const Decimal> values) {
  Decimal sum;
  for (const FormulaTerm& t : terms) {
    // Position 1 is values[0]; a line named twice counts twice.
    const Decimal& v = values[static_cast<std::size_t>(t.line) - 1];
    sum += t.sign < 0 ? -v : v;
  }
  return sum;
}

}  // namespace obr::statements

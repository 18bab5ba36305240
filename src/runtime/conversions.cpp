/*
 * Reads the leading number of a text into a Decimal and writes a Decimal as fixed-width text,
 * giving zero or asterisks where no value results.
 */
#include "runtime/conversions.h"

namespace obr {

Decimal numericValue(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  std::size_t start = i;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  bool digits = false, point = false;
  while (i < t.size()) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return Decimal();
  std::string_view number = t.substr(start, i - start);
  // "12." and "12.x" leave a point at the end, which is cut off so that Decimal::parse gets "12".
  if (!number.empty() && number.back() == '.') number.remove_suffix(1);
  auto d = Decimal::parse(number);
  return d ? *d : Decimal();
}

std::string numberText(Decimal value, int width, int decimals) {
  auto s = value.toField(width, decimals);
  return s ? *s : std::string(static_cast<std::size_t>(width), '*');
}

}  // namespace obr

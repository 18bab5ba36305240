/*
 * Builds folder texts from other folder texts by cutting and joining strings; the disk is not
 * consulted. The year functions form a chain: rootYear reads the digits, yearRoot accepts only a
 * root that rootYear accepts and swaps them, and the previous-year functions go through yearRoot.
 * storedFolder does the joining for firmFolder and templateFolder.
 */
#include "runtime/paths.h"

#include <cctype>
#include <cstdio>

#include "runtime/text.h"

namespace obr::paths {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

char separatorOf(std::string_view folder) {
  const bool back = folder.find('\\') != std::string_view::npos;
  const bool slash = folder.find('/') != std::string_view::npos;
  return back && !slash ? '\\' : '/';
}

std::string_view withoutTrailingSeparators(std::string_view s) {
  while (!s.empty() && isSeparator(s.back())) s.remove_suffix(1);
  return s;
}

// The start of the last folder name of a text without trailing separators.
std::size_t lastNameStart(std::string_view s) {
  std::size_t p = s.size();
  while (p > 0 && !isSeparator(s[p - 1])) --p;
  return p;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int> rootYear(std::string_view root) {
  const std::string_view s = withoutTrailingSeparators(text::trimRight(root));
  const std::string_view name = s.substr(lastNameStart(s));
  // The whole run of trailing digits is counted, not just four: "U2_2026" counts 4 and gives 2026,
  // "U22026" counts 5 and gives nothing.
  std::size_t digits = 0;
  while (digits < name.size() && isDigit(name[name.size() - 1 - digits])) ++digits;
  if (digits != 4) return std::nullopt;
  int year = 0;
  for (char c : name.substr(name.size() - 4)) year = year * 10 + (c - '0');
  return year;
}

std::optional<std::string> yearRoot(std::string_view root, int year) {
  if (!rootYear(root) || year < 1 || year > 9999) return std::nullopt;
  const std::string_view trimmed = text::trimRight(root);
  const std::string_view s = withoutTrailingSeparators(trimmed);
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04d", year);
  // rootYear has accepted the text, so the last four characters of s are the digits to cut off.
  std::string out(s.substr(0, s.size() - 4));
  out += digits;
  // Asked of the text before its trailing separators were cut: in "2026\" that last character is
  // the only sign of which separator is in use.
  out.push_back(separatorOf(trimmed));
  return out;
}

std::optional<std::string> previousYearRoot(std::string_view root) {
  const std::optional<int> year = rootYear(root);
  if (!year) return std::nullopt;
  // A root ending in 0001 asks for year 0, which yearRoot refuses, so the result is empty there
  // too.
  return yearRoot(root, *year - 1);
}

std::optional<std::string> previousYearFolder(std::string_view root, std::string_view firmFolder) {
  std::optional<std::string> previous = previousYearRoot(root);
  if (!previous) return std::nullopt;
  // Both sides get a trailing separator first, so a firm folder written without one still matches
  // the root; case and the kind of separator must agree.
  if (withSeparator(firmFolder) == withSeparator(root)) return previous;
  return withSeparator(*previous + folderName(firmFolder));
}

std::string folderName(std::string_view folder) {
  const std::string_view s = withoutTrailingSeparators(text::trimRight(folder));
  return std::string(s.substr(lastNameStart(s)));
}

std::string withoutDrive(std::string_view folder) {
  std::string_view s = text::trimRight(folder);
  if (s.size() >= 2 && s[1] == ':') s.remove_prefix(2);
  return std::string(s);
}

std::string withSeparator(std::string_view folder) {
  const std::string_view s = text::trimRight(folder);
  if (s.empty()) return {};
  std::string out(s);
  if (!isSeparator(out.back())) out.push_back(separatorOf(s));
  return out;
}

std::string storedFolder(std::string_view base, std::string_view stored) {
  std::string out = withSeparator(base);
  const char sep = out.empty() ? '/' : out.back();
  // rel is a view into this string, which must therefore outlive it.
  const std::string relOwned = withoutDrive(text::trim(stored));
  std::string_view rel = relOwned;
  while (!rel.empty() && isSeparator(rel.front())) rel.remove_prefix(1);
  rel = withoutTrailingSeparators(rel);
  if (rel.empty()) return out;
  for (char c : rel) out.push_back(isSeparator(c) ? sep : c);
  out.push_back(sep);
  return out;
}

std::string firmFolder(std::string_view root, std::string_view firm) { return storedFolder(root, firm); }

std::optional<std::string> templateFolder(std::string_view root, std::string_view firm) {
  const std::string name = withoutDrive(text::trim(firm));
  std::string_view n = name;
  while (!n.empty() && isSeparator(n.front())) n.remove_prefix(1);
  if (n.empty() || !std::isalpha(static_cast<unsigned char>(n.front()))) return std::nullopt;
  return storedFolder(root, std::string(1, n.front()) + "0");
}

}  // namespace obr::paths

#pragma once
// Text helpers of the books. Text is UTF-8 inside the program; tables hold
// Windows-1250 (and the MS-DOS edition's tables code page 895 "Kamenický").

#include <optional>
#include <string>
#include <string_view>

// A parameter a returned view or reference points into (clang checks its
// uses; other compilers do not know the mark).
#if defined(__clang__)
#define OBR_LIFETIMEBOUND [[clang::lifetimebound]]
#else
#define OBR_LIFETIMEBOUND
#endif

namespace obr::text {

enum class CodePage { Windows1250, Kamenicky895 };

// UTF-8 -> single-byte code page. Characters the code page lacks become '?'.
std::string fromUtf8(std::string_view utf8, CodePage cp = CodePage::Windows1250);
// Single-byte code page -> UTF-8. Every byte maps to a character.
std::string toUtf8(std::string_view bytes, CodePage cp = CodePage::Windows1250);

// The character that begins at byte `at` of a UTF-8 text (at < size): its
// code point and its length in bytes. A byte that begins no well-formed
// sequence (a stray continuation byte, a truncated or overlong sequence, a
// surrogate, beyond U+10FFFF) is a character of one byte without a code point,
// as everywhere else here.
struct CharAt {
  std::optional<char32_t> cp;
  std::size_t size = 1;
};
CharAt charAt(std::string_view utf8, std::size_t at);

// Number of characters (code points) of a UTF-8 text.
std::size_t length(std::string_view utf8);
// The first n characters; the whole text when shorter.
std::string left(std::string_view utf8, std::size_t n);
// The n characters from character `from` (0 the first); fewer, or none, past the end.
std::string mid(std::string_view utf8, std::size_t from, std::size_t n);
// Cut or pad with blanks to exactly n characters (the width of a text field).
std::string padRight(std::string_view utf8, std::size_t n);

// The views these return point into the text given. For a std::string the
// view is marked as living no longer than that string, so that clang
// refuses (-Wdangling, an error in scripts/sanitize) a view kept past the
// statement of a temporary text: `std::string_view v = trim(t.text("x"));`
// points into a string already gone once the line ends. Within one
// statement the view of a temporary is sound: `trim(t.text("x")) == "A"`.
std::string_view trimRight(std::string_view s);  // trailing blanks
std::string_view trimLeft(std::string_view s);   // leading blanks
std::string_view trim(std::string_view s);       // both
std::string_view trimRight(const std::string& s OBR_LIFETIMEBOUND);
std::string_view trimLeft(const std::string& s OBR_LIFETIMEBOUND);
std::string_view trim(const std::string& s OBR_LIFETIMEBOUND);
std::string_view trimRight(const char* s);
std::string_view trimLeft(const char* s);
std::string_view trim(const char* s);

// Upper and lower case, Czech letters included (č -> Č, ů -> Ů, ...).
std::string upper(std::string_view utf8);
std::string lower(std::string_view utf8);

// Leading-part match: a matches b when a begins with b (trailing blanks of b
// count); an empty b matches everything.
bool matchesLeading(std::string_view a, std::string_view b);
// Equality ignoring trailing blanks on both sides.
bool equalTrimmed(std::string_view a, std::string_view b);
// Case-insensitive equality (Czech letters included), trailing blanks ignored.
bool equalNoCase(std::string_view a, std::string_view b);

}  // namespace obr::text

#pragma once
// The characters an XML file may carry. XML 1.0 allows tab, line feed,
// carriage return, U+0020-U+D7FF, U+E000-U+FFFD and U+10000-U+10FFFF, and
// nothing else, escaped or not: a control character pasted into a field or
// brought by an import, U+FFFE, U+FFFF or a byte that is not well-formed
// UTF-8 makes the whole file unreadable to whoever receives it. Every text
// an XML writer of the program puts into a file passes through here first:
// a writer either blanks such characters (allowedText) or refuses the file
// with a message that names the field (firstDisallowed).

#include <cstddef>
#include <string>
#include <string_view>

namespace obr::xml {

// Whether XML 1.0 allows the code point in a document.
bool allowedChar(char32_t cp);

// The text with each character XML 1.0 does not allow replaced by one blank;
// a byte that is not well-formed UTF-8 counts as one such character. Every
// other character is kept as it is.
std::string allowedText(std::string_view utf8);

// The place (counted in characters from 1) of the first character XML 1.0
// does not allow; 0 when the whole text is allowed.
std::size_t firstDisallowed(std::string_view utf8);

}  // namespace obr::xml

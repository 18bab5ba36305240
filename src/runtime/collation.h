#pragma once
// Czech sorting of texts, and texts without diacritics.

#include <string>
#include <string_view>

namespace obr {

// A Czech collation key of a text: byte strings whose bytewise order is the
// Czech order of the texts, for index tags and comparisons.
//
// Letters come in the order A B C Č D E F G H CH I J K L M N O P Q R Ř S Š T
// U V W X Y Z Ž; "CH" in any case is one letter after H. Before the letters
// come blanks, then other signs, then digits. The letters with an acute,
// a caron (other than Č Ř Š Ž), a ring or another accent (Á Ď É Ě Í Ň Ó Ť Ú
// Ů Ý, and the other Windows-1250 letters such as Ä Ö Ü Ł) sort as their
// plain letter, and only when two texts are equal letter by letter does the
// accent decide, the plain letter first, then acute, caron, ring and the
// rest; after that lower case before upper case. So "Cena" < "Čas" <
// "Hora" < "Chata" < "Ira", and "Kral" < "Král" < "Krát".
//
// Trailing blanks do not count (a padded field and its trimmed text give one
// key). The text is UTF-8, as the program holds it; its letters are those of
// Windows-1250, the tables' code page (a character that page lacks sorts as
// the sign '?', as it would be stored). Text already converted to
// Windows-1250 is not UTF-8 and must not be passed.
//
// mode 0 gives the letters-only key (no accents, no case): a text's key of
// mode 0 is the leading part of the mode 1 key of every text that begins with
// the same letters, so it is the key to seek with in a tag built on mode 1
// ("NOVA" finds "Nováková"). A search text ending in "C" does not find a name
// going on with "H" there, since CH is a letter of its own.
// Any other mode gives the full key (letters, then accents, then case); the
// address book's name tag is built on mode 1 of the upper-cased name.
std::string csx(std::string_view text, int mode);

// The text with the diacritics of the Windows-1250 letters replaced by the
// plain letters, case kept, one letter for one letter (ß becomes "s"), so a
// text keeps its length: "Příliš žluťoučký kůň" -> "Prilis zlutoucky kun".
// Other characters are kept as they are.
std::string Q_WINXASC(std::string_view text);

}  // namespace obr

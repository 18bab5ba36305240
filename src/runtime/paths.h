#pragma once
// Folder texts of the installation. The program keeps folders as text with a
// trailing separator: the installation root `qroot` (one per accounting
// year, its last folder name ending in the four-digit year, such as
// ".../OBRATIN/U2_2026/"), the firm folders inside it ("P1", "P2", ...), the
// template folder a new firm is made from ("P0": the firm letter and "0").
//
// Folder texts stored by the Windows editions use backslashes and may carry a
// drive; both '/' and '\' count as separators here, and the functions that
// build a folder keep the separator the text already uses ('/' when it has
// none).

#include <optional>
#include <string>
#include <string_view>

namespace obr::paths {

// The year of an installation root: the four digits that end its last folder
// name ("/data/OBRATIN/U2_2026/" -> 2026, "C:\VORN\2026\" -> 2026); nullopt
// when the name does not end in exactly four digits.
std::optional<int> rootYear(std::string_view root);
// The root of another year beside this one: same parent, the last folder's
// year replaced ("/data/U2_2026/", 2025 -> "/data/U2_2025/"). nullopt when the
// root has no year or `year` is not 1..9999.
std::optional<std::string> yearRoot(std::string_view root, int year);
// The previous year's root (the year transfer's source, the previous-period
// folder of the statements); nullopt when the root has no year.
std::optional<std::string> previousYearRoot(std::string_view root);

// The previous year's folder of a firm: the firm's folder name inside the
// previous year's root ("/data/U2_2026/", "/data/U2_2026/P2/" ->
// "/data/U2_2025/P2/"), or the previous root itself for a firm kept in the
// root. nullopt when the root has no year.
std::optional<std::string> previousYearFolder(std::string_view root, std::string_view firmFolder);

// The last folder name of a folder text, without separators:
// "/data/U2_2026/P1/" -> "P1". The firm part of a firm's folder.
std::string folderName(std::string_view folder);

// A folder stored relative to a base folder, as the firm list stores a firm's
// folder ("P1", "P1\", "\P1\", "p1/"), made a folder inside `base`. A drive
// and leading separators of the stored text are dropped; inner backslashes
// become the base's separator. Trailing separator ensured; an empty stored
// text gives the base itself.
std::string storedFolder(std::string_view base, std::string_view stored);
// A firm's folder inside the root: storedFolder(root, trimmed firm folder).
std::string firmFolder(std::string_view root, std::string_view firm);
// The template folder of a firm: its letter followed by "0" inside the root.
// `firm` is the letter or a firm folder name ("P", "P1", "p3" -> "P0", "P0",
// "p0"); nullopt when it has no letter.
std::optional<std::string> templateFolder(std::string_view root, std::string_view firm);

// The text without its drive ("C:\DATA\" -> "\DATA\") and without trailing
// blanks, as folder fields store a chosen folder. A text whose second
// character is not ':' is only trimmed.
std::string withoutDrive(std::string_view folder);
// The text (trailing blanks dropped) with a trailing separator: '\' when it
// uses backslashes only, else '/'. An empty text stays empty (no folder).
std::string withSeparator(std::string_view folder);

}  // namespace obr::paths

#pragma once
// Files and work areas: closing the firm's tables, making folders, opening
// and closing tables by name, removing files, a file's digest, and the two
// stamps put on files before they are copied (a table's code page mark, the
// file attributes). Paths are native paths of the machine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/session.h"

namespace obr {

// The tables of the installation root that stay open for the whole run,
// by alias: U2USER, USERPAR, TISKY, TAG1, SECUR, DENY, ADRESYS, MAXID.
const std::vector<std::string>& installationTables();

// Closes every open table and cursor except the installation tables (the
// firm's USERPAR1 and the log-book tables close too). Pending changes of a
// closed table are dropped. The selected table stays selected when it stays
// open; otherwise none is.
void CLOSEALL(Session& s);

// folder + name + the path separator, after creating that subfolder when it
// is missing. No value, with a transient message, when the folder does not
// exist ("CreateDir - Zadaná cesta neexistuje"), the name is blank
// ("CreateDir - Špatný parametr") or holds \ / : * ? " < > |
// ("CreateDir - Cesta obsahuje nepovolené znaky"). A folder the system
// refuses to create throws std::filesystem::filesystem_error.
std::optional<std::string> CreateDir(Session& s, const std::string& folder, std::string_view name);

// Opens the table file (".dbf" added when it has no extension) shared under
// the alias (the file's stem when empty), closing first a table open under
// that alias; the file may be open under other aliases too. Buffering modes
// 2 to 5 (row or table, pessimistic or optimistic) buffer the changes until
// a commit; any other mode, or none, writes each change at once. The new
// table is selected. False when the folder or the file is missing or the
// opening fails.
bool opendbf(Session& s, const std::filesystem::path& file, std::string_view alias,
             std::optional<int> bufferMode = std::nullopt);

// Deletes folder + name + extension for every name and extension of the
// comma lists (an extension without its point gets one), when the file
// exists and can be opened for reading and writing. False when such a file
// stayed, and, with a transient message, for a missing folder
// ("CleanUpFiles - Zadaná cesta neexistuje") or an empty list
// ("CleanUpFiles - Špatné parametry").
bool cleanupfiles(Session& s, const std::string& folder, std::string_view names, std::string_view extensions);

// Closes each table of the comma list of aliases that is open. False for an
// empty list.
bool closefiles(Session& s, std::string_view aliases);

// The file's MD5 digest as 32 lower-case hexadecimal digits; no value when
// the file is missing or cannot be read.
std::optional<std::string> FileMD5Sum(const std::filesystem::path& file);

// Writes the code page mark of a table file (header byte 29): code page 1250
// or 895 (the MS-DOS edition's Kamenický), so that its texts are read in
// that code page when it is next opened. False for another code page, a
// missing file or one that is not a table.
bool Q_CPDBF(const std::filesystem::path& file, int codePage);

// Sets a file's attributes as the letters R (read-only), A (archive),
// H (hidden) and S (system) name them, in either case. A file has only the
// read-only attribute here, as its write permission: with R every write
// permission is taken away, without R the owner may write. A, H and S have
// nothing to map to and change nothing. False for another letter (nothing is
// changed then), a missing file or a refused change.
bool Q_ATTRIB(const std::filesystem::path& file, std::string_view attributes);

}  // namespace obr

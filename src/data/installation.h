#pragma once
// An installation root on disk: one folder per accounting year holding the
// shared tables, a template folder per firm letter ("P0") holding every firm
// table, and the firm folders ("P1", "P2", ...) made as copies of the
// template.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/clock.h"

namespace obr::data {

// The template folder of a firm letter inside the root ("P" -> root/P0; an
// existing folder of that name in another case is the one meant).
std::filesystem::path templateFolderOf(const std::filesystem::path& root, char letter);

// Makes the root (when missing) with every catalogued root table that is
// not there, and the letter's template folder with every catalogued firm
// table that is not there, its statement line tables holding the statutory
// lines and the default saved pair "VYKAZ.ROZ" / "VYKAZ.ZIS". Tables already
// present are left as they are, but for statement line tables without any
// line, which get the lines. Returns the names of the tables made, root
// tables first, and of the pair files made. Throws db::DbError when a
// table cannot be written.
std::vector<std::string> createInstallation(const std::filesystem::path& root, char letter = 'P',
                                            const Clock* clock = nullptr);

// The first firm folder name of the letter, from 1 up, that the root does
// not hold yet ("P1", then "P2" ...), whatever the case of existing folders.
std::string freeFirmFolder(const std::filesystem::path& root, char letter);

// Makes the firm folder root/name as a copy of every file of the template
// folder of its letter. False, changing nothing, when a folder of that name
// exists already or the template folder is missing. Throws
// std::filesystem::filesystem_error when a copy fails.
bool createFirmFolder(const std::filesystem::path& root, const std::string& name);

// A new, empty installation root for an accounting year, into which a
// firm's data of the year before are carried by the year transfer (or in
// which a firm starts afresh).
struct NewRootOptions {
  std::string firmFolder = "P1";        // the one firm's folder, a letter and up to 7 letters or digits
  std::string firmName = "Nová firma";  // its name in the firm list, up to 40 characters
  const Clock* clock = nullptr;         // dates in the table file headers; the system clock when null
};

// Options out of range, or a folder that holds an installation already. The
// message is meant for the user.
class InstallationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NewRoot {
  int year = 0;  // the year the root's folder name ends in
  std::filesystem::path firmFolder;
};

// Makes the root (its folder name ends in the year, "U2_2027": the program
// reads the year from it) with every shared table, the template folder of
// the firm's letter, and the firm's folder as a copy of the template, listed
// in the firm list with its name and the parameters of the year (its
// accounting period and VAT rates). Throws InstallationError, having made
// nothing, when the name gives no year from 2024 to 2099, the options are
// out of range or the folder holds a firm list already; db::DbError when a
// table cannot be written.
NewRoot makeNewRoot(const std::filesystem::path& root, const NewRootOptions& options = {});

}  // namespace obr::data

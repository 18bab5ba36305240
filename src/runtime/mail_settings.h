#pragma once
// The user's own settings of the SMTP server, the password among them.
//
// The password must never reach a table (every user of the installation
// reads those), so the settings live in a file of the user's configuration
// folder ($XDG_CONFIG_HOME/obratin/, else ~/.config/obratin/) that only its
// owner may read: it is written with mode 0600 in a folder made with 0700,
// and a file that its group or others may read, write or run, that belongs
// to somebody else, or that is a symbolic link is refused rather than read.
//
// The file holds UTF-8 lines "key=value" (server, port, security with the
// values none, starttls or tls, user, password); blank lines and lines
// starting with "#" are ignored, and so are keys this program does not know.

#include <filesystem>
#include <string>

#include "runtime/mail.h"

namespace obr::mail {

// $XDG_CONFIG_HOME/obratin when that is an absolute path, otherwise
// $HOME/.config/obratin (HOME from the password database when unset).
// Empty when neither can be found.
std::filesystem::path settingsFolder();
// settingsFolder() / "posta.conf".
std::filesystem::path settingsFile();

struct LoadedSettings {
  Result result;          // failure: the file exists but may not or cannot be read
  bool found = false;     // false: there is no such file (not an error)
  ServerSettings settings;
};
LoadedSettings loadSettings(const std::filesystem::path& file);
LoadedSettings loadSettings();  // from settingsFile()

// Replaces the file as a whole (a new file renamed over the old one), with
// mode 0600; makes the folder (0700) when missing. Values holding a line
// break are refused.
Result saveSettings(const std::filesystem::path& file, const ServerSettings& settings);
Result saveSettings(const ServerSettings& settings);  // to settingsFile()

}  // namespace obr::mail

#pragma once
// The update downloader: the update download DownUpd, which fetches the
// maker's update list, lets the user confirm the updates newer than what
// the installation has, fetches each one, checks its MD5 digest and records
// it in UPDINFO; and the single-file download stahni into the installation
// root.
//
// What is fetched is only stored: the update files lie in the root's folder
// "Update" as plain data files and UPDINFO says where; nothing here
// unpacks, copies or starts any of them. Installing an update is not this
// program's business.
//
//   DownloadSettings set{.cipherKey = proxyCipherKey(installation), ...};
//   DownUpd(s, address, set, [&](db::Table& list) { return open_updateinfo(...); });

#include <functional>
#include <string>

#include "runtime/db/table.h"
#include "runtime/session.h"
#include "transfer/http_client.h"

namespace obr::transfer {

struct DownloadSettings {
  std::string cipherKey;      // of the proxy password kept in `objsave`
  std::string serverAddress;  // the update server's base address (stahni)
  std::string proxyUser;      // the proxy login of stahni
  std::string proxyPassword;
};

// What the screens give the client: Esc, and where the progress text goes
// (the transient window when none).
struct DownloadWatch {
  std::function<bool()> interrupted;
  std::function<void(const std::string&)> progress;
};

// The confirmation over the update list (`curupdate` at its first row):
// true to go on with the updates marked in `download`.
using ConfirmUpdates = std::function<bool(db::Table& curupdate)>;

inline const std::string kUpdateFolder = "Update";
inline const std::string kUpdateTitle = "Aktualizace";
inline const std::string kNoUpdateInfo = "Na internetu není žádná informace o aktualizacích";
inline const std::string kNoNewUpdates = "Nejsou žádné nové aktualizace - chcete opakovat stažení nějaké starší?";
inline const std::string kDigestMismatch = "  Nesouhlasí kontrolní součet staženého souboru";

// The update download from the list at `url` (UPDINFO must be open, alias
// `updinfo`). True when the user went on to fetch updates, also when some
// of them failed.
bool DownUpd(Session& s, const std::string& url, const DownloadSettings& settings, const ConfirmUpdates& confirm,
             const DownloadWatch& watch = {});

// The file `name` from the update server into the installation root,
// through the proxy of the kept settings with the installation's proxy
// login when a proxy is set there, else directly. False when the download
// failed.
bool stahni(Session& s, const std::string& name, const DownloadSettings& settings, const DownloadWatch& watch = {});

// The message of the failed updates: the first ten lines, and the count
// when there were more.
std::string failureMessage(const std::vector<std::string>& lines);

}  // namespace obr::transfer

/*
 * Asks the shell policy about a path first and hands only the resolved file to the desktop,
 * returning a reason when either step refuses.
 */
#include "runtime/screens/shell_open.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace obr::screens {

ShellOpenResult shellOpen(const std::filesystem::path& path, shell::Origin origin, const shell::OpenRules& rules) {
  ShellOpenResult r;
  shell::OpenDecision decision = shell::checkOpen(path, origin, rules);
  if (!decision) {
    r.error = decision.reason;
    return r;
  }
  // fromLocalFile encodes characters such as # or %, which would otherwise change the URL's
  // meaning.
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(decision.resolved.string()));
  if (!QDesktopServices::openUrl(url)) {
    r.error = "Soubor " + path.string() + " nelze zobrazit: k jeho typu není přiřazen žádný prohlížeč";
    return r;
  }
  r.opened = true;
  return r;
}

}  // namespace obr::screens

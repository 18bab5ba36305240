/*
 * Decides whether a file may be opened, giving either its resolved path or the reason for refusal.
 * checkOpen() makes the path canonical first and tests the result, so links and ".." are already
 * followed. A path from table data must also lie below an allowed root and have an allowed
 * extension.
 */
#include "runtime/shell_policy.h"

#include <algorithm>

#include "runtime/db/os_file.h"

namespace fs = std::filesystem;

namespace obr::shell {

namespace {

std::string normalExtension(std::string_view e) {
  if (!e.empty() && e.front() == '.') e.remove_prefix(1);
  std::string out(e);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Compares whole path components, so /data/firm does not contain /data/firm2. Equal paths count as
// inside, which is why checkOpen() rules out the root itself.
bool inside(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), q = p.begin();
  for (; r != root.end(); ++r, ++q)
    if (q == p.end() || *r != *q) return false;
  return true;
}

OpenDecision refuse(std::string reason) {
  OpenDecision d;
  d.reason = std::move(reason);
  return d;
}

}  // namespace

std::vector<std::string> documentExtensions() { return {"pdf", "jpg", "jpeg", "png", "tif", "tiff"}; }

std::vector<std::string> ownOutputExtensions() {
  auto e = documentExtensions();
  e.push_back("xlsx");
  return e;
}

OpenDecision checkOpen(const fs::path& path, Origin origin, const OpenRules& rules) {
  if (path.empty()) return refuse("Není zadán soubor k zobrazení");
  const bool fromTable = origin == Origin::TableData;

  fs::path p = path;
  if (fromTable) {
    std::string s = path.string();
    std::replace(s.begin(), s.end(), '\\', '/');
    p = s;
    if (p.is_relative()) {
      if (rules.base.empty() || rules.base.is_relative())
        return refuse("Soubor " + path.string() + " nelze zobrazit: cesta není úplná");
      p = rules.base / p;
    }
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and is not
    // searched for in another letter case; canonical() then refuses it.
    if (!fs::exists(fs::symlink_status(p, ec))) p = db::resolveNoCase(p);
  }

  std::error_code ec;
  fs::path resolved = fs::canonical(p, ec);
  if (ec) return refuse("Soubor " + path.string() + " neexistuje");
  auto st = fs::status(resolved, ec);
  if (ec || !fs::is_regular_file(st)) return refuse(path.string() + " není soubor, nelze ho zobrazit");

  if (fromTable) {
    bool within = false;
    for (const auto& root : rules.allowedRoots) {
      fs::path r = fs::canonical(root, ec);
      // A root that cannot be resolved is skipped; if none is left, the file is refused.
      if (ec) continue;
      if (inside(r, resolved) && resolved != r) {
        within = true;
        break;
      }
    }
    if (!within) return refuse("Soubor " + path.string() + " neleží ve složkách firmy, nebude zobrazen");
    // Taken from the link's target, not from the name the table gave.
    std::string ext = normalExtension(resolved.extension().string());
    bool typeOk = !ext.empty() && std::any_of(rules.allowedExtensions.begin(), rules.allowedExtensions.end(),
                                             [&](const std::string& a) { return normalExtension(a) == ext; });
    if (!typeOk) return refuse("Soubor " + path.string() + " není dokument očekávaného typu, nebude zobrazen");
  }

  OpenDecision d;
  d.allowed = true;
  d.resolved = resolved;
  return d;
}

}  // namespace obr::shell

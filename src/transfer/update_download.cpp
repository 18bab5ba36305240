/*
 * Fetches a list of updates, compares its dates with UPDINFO, downloads the rows marked for it and
 * writes the outcome of each back to UPDINFO; a second entry point fetches one file by name. In
 * DownUpd a single HTTP client serves the list and then each update, so its per-file state is set
 * again for every row. The list is opened as `curupdate`, carries the `download` marks from the
 * comparison through the confirmation to the fetching, and is closed and deleted at the end.
 * UPDINFO is searched by moving its current row, so a search has to come directly before the
 * writes that depend on it.
 */
#include "transfer/update_download.h"

#include <filesystem>
#include <system_error>

#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::transfer {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kListExtensions = "dbf,cdx,bak,fpt,tbk";

std::string trimmedUpper(std::string_view s) { return text::upper(text::trim(s)); }

// A date later than another; an empty date is earlier than every date.
bool later(const Date& a, const Date& b) {
  // This test comes first so that two empty dates give false: a listed update without a date is
  // not marked, while a dated one with no installation date is.
  if (a.isEmpty()) return false;
  if (b.isEmpty()) return true;
  return a > b;
}

void tellAndWait(Session& s, const std::string& text) { s.dialogs().notice(text); }

void tell(Session& s, const std::string& text, const std::string& title) {
  s.dialogs().ask(Question{text, title, Icon::Information, {kOk}, 0, 0});
}

void watchWith(Session& s, HTTPClass& c, const DownloadWatch& watch) {
  c.interrupted = watch.interrupted;
  // The fallback keeps a reference to the session, so the client must not outlive it; both callers
  // keep the client as a local.
  c.progress = watch.progress ? watch.progress : [&s](const std::string& t) { s.dialogs().status(t); };
}

// The UPDINFO row of the update, the table standing on it.
bool findUpdate(db::Table& updinfo, const std::string& ident) {
  const int f = updinfo.field("ident");
  // `ident` must already be trimmed and in upper case, since only the row's side is normalised
  // here. On success the callers read or write the found row at once.
  return updinfo.locate([&](const db::Row& r) { return !r.deleted() && trimmedUpper(r.text(f)) == ident; });
}

// Whether another update's row of UPDINFO names the file.
bool namedByAnother(db::Table& updinfo, const std::string& ident, const fs::path& file) {
  const int id = updinfo.field("ident"), path = updinfo.field("locpath");
  const fs::path wanted = file.lexically_normal();
  // This search moves UPDINFO's current row as well, so findUpdate has to run again before the
  // update's own row is written.
  return updinfo.locate([&](const db::Row& r) {
    const std::string held(text::trim(r.text(path)));
    return !r.deleted() && !held.empty() && trimmedUpper(r.text(id)) != ident &&
           fs::path(held).lexically_normal() == wanted;
  });
}

// Whether the proxy host is blank ("http://" aside).
bool blankHost(std::string host) {
  for (std::size_t at; (at = text::lower(host).find("http://")) != std::string::npos;) host.erase(at, 7);
  return text::trim(host).empty();
}

// Deletes the files of the fetched update list.
void removeList(Session& s, const std::string& folder, const fs::path& list) {
  if (list.empty()) return;
  cleanupfiles(s, folder, list.stem().string(), kListExtensions);
}

}  // namespace

std::string failureMessage(const std::vector<std::string>& lines) {
  std::string out = "Nepodařilo se stáhnout následující aktualizace\n\n";
  for (std::size_t i = 0; i < lines.size() && i < 10; ++i) out += "- " + lines[i] + "\n";
  // Twelve failures give ten lines and then the total of 12; exactly ten give no total.
  if (lines.size() > 10)
    out += "\nCelkem selhalo stažení " + std::to_string(lines.size()) + " akutalizací.\nZobrazeno je pouze prvních 10.\n";
  return out;
}

bool DownUpd(Session& s, const std::string& url, const DownloadSettings& settings, const ConfirmUpdates& confirm,
             const DownloadWatch& watch) {
  if (text::trim(url).empty()) {
    tellAndWait(s, "DownUpd - Odkaz na soubor s informacemi o aktualizacích je neplatný");
    return false;
  }
  db::Table* updinfo = s.data().find("updinfo");
  if (!updinfo) {
    tellAndWait(s, "DownUpd - Není otevřený soubor s informacemi o aktualizacích");
    return false;
  }
  HTTPClass c;
  watchWith(s, c, watch);
  loadProxySettings(s, c, settings.cipherKey);

  std::optional<std::string> folder;
  try {
    // Creation can fail in two ways, by an exception or by an empty result; both end in the same
    // message below.
    folder = CreateDir(s, s.root().string(), kUpdateFolder);
  } catch (const fs::filesystem_error&) {
    folder.reset();
  }
  if (!folder) {
    tellAndWait(s, "DownUpd - Nepodařilo se vytvořit adresář pro aktualizace");
    return false;
  }
  c.setURL(url);
  c.mcfilepath = *folder;
  if (!c.DownloadFile()) {
    tellAndWait(s, "DownUpd - Chyba při stahování aktualizací: " + c.mcerror());
    return false;
  }
  const fs::path listFile = c.mcoutputfile();
  db::KeepSelection keep(s.data());
  if (!opendbf(s, listFile, "curupdate")) {
    tellAndWait(s, "DownUpd - Nepodařilo se otevřít soubor s informacemi o aktualizaci - zkuste spustit znovu");
    removeList(s, *folder, listFile);
    return false;
  }
  db::Table& list = s.data().get("curupdate");

  bool go = false;
  bool anyRow = false, anyMarked = false;
  list.scan([&](db::Table& t) {
    anyRow = true;
    const std::string ident = trimmedUpper(t.text("ident"));
    // A row UPDINFO does not know keeps the `datumloc` that came with the list. For a known one,
    // an installation date of 1 March against a listed 5 March marks the row, and equal dates do
    // not.
    if (findUpdate(*updinfo, ident)) t.set("datumloc", updinfo->date("datinst"));
    const bool newer = later(t.date("datum"), t.date("datumloc"));
    t.set("download", newer);
    anyMarked = anyMarked || newer;
  });
  if (list.hasChanges()) list.commit();
  if (anyRow) {
    // The question comes up only when nothing is marked; answer 0 is the first button, kYes. Going
    // on then still leads to the confirmation, where older updates can be marked.
    go = anyMarked ||
         s.dialogs().ask(Question{kNoNewUpdates, kUpdateTitle, Icon::Information, {kYes, kNo}, 1, 1}) == 0;
    if (go) {
      list.goTop();
      // Without a confirmation callback the marks set by the comparison stand as they are.
      go = confirm ? confirm(list) : true;
    }
  } else {
    tell(s, kNoUpdateInfo, kUpdateTitle);
  }

  std::vector<std::string> failures;
  if (go) {
    list.scan([&](db::Table& t) {
      if (!t.logical("download")) return;
      const std::string ident = trimmedUpper(t.text("ident"));
      const std::string expected = std::string(text::trim(t.text("md5sum")));
      // The client still carries the values of the list or of the previous update, so name,
      // address and folder are all set before the target name is worked out.
      c.mcFilename.clear();
      c.setURL(std::string(text::trim(t.text("url"))));
      c.mcfilepath = *folder;
      // A name that the list or another update holds is taken: this update
      // goes to the stem with "-01" (then "-02" ...), never over that file.
      const std::string name(text::trim(c.nameFromAddress().empty() ? c.mcemptyfilename : c.nameFromAddress()));
      c.mloverwritefile =
          name != listFile.filename().string() && !namedByAnother(*updinfo, ident, fs::path(*folder) / name);
      // The body is checked while it lies aside, so one that is not what was
      // published never replaces a file fetched before.
      bool digestOk = true;
      // The callback refers to `expected` and `digestOk` of this row only, which is why it is
      // taken off the client right after the download.
      c.acceptBody = [&](const fs::path& body) {
        if (expected.empty()) return true;
        const std::optional<std::string> got = FileMD5Sum(body);
        digestOk = !got || text::upper(*got) == text::upper(expected);
        return digestOk;
      };
      const bool fetched = c.DownloadFile();
      c.acceptBody = nullptr;
      if (fetched && !c.mcoutputfile().empty() && digestOk) {
        // Looked up only now, because namedByAnother and the rows before have moved the table; a
        // new row is appended when the update was never recorded.
        if (!findUpdate(*updinfo, ident)) {
          updinfo->appendBlank();
          setText(*updinfo, "ident", ident);
        }
        updinfo->set("datdown", t.date("datum"));
        setText(*updinfo, "md5sum", expected);
        setText(*updinfo, "locpath", c.mcoutputfile());
        return;
      }
      // After a failure a recorded update keeps its row but loses download date, digest and path,
      // so UPDINFO names no file for it. An update without a row gets none.
      if (findUpdate(*updinfo, ident)) {
        updinfo->set("datdown", Date());
        setText(*updinfo, "md5sum", "");
        setText(*updinfo, "locpath", "");
      }
      if (fetched && !digestOk) {
        failures.push_back(std::string(text::trim(t.text("ident"))) + kDigestMismatch);
      } else {
        // Status and error text are read here, before clearError below wipes the error for the
        // next row.
        std::string line = std::string(text::trim(t.text("ident"))) + "  " + std::to_string(c.mnhttpstatus());
        if (!c.mcerror().empty()) line += " - " + c.mcerror();
        failures.push_back(line);
      }
      c.clearError();
    });
    // TUPDATE is given the session and no table, so `updinfo` is selected first.
    s.data().select("updinfo");
    if (updinfo->buffered()) TUPDATE(s);
    if (!failures.empty()) tell(s, failureMessage(failures), "Chyba stahování");
  }
  // The list is closed before its files are deleted, as an open file may refuse deletion.
  closefiles(s, "curupdate");
  removeList(s, *folder, listFile);
  // Reports the decision to go on, not the success of the downloads; failures have been shown
  // above.
  return go;
}

bool stahni(Session& s, const std::string& name, const DownloadSettings& settings, const DownloadWatch& watch) {
  HTTPClass c;
  watchWith(s, c, watch);
  loadProxySettings(s, c, settings.cipherKey);
  c.setURL(settings.serverAddress + std::string(text::trim(name)));
  c.mcfilepath = s.root().string();
  // Through the proxy of the kept settings with the installation's login
  // when a proxy is set (a host, or the system's proxy); else directly.
  HTTPClass::Proxy p = c.proxy();
  // A named host turns the proxy on even if the stored switch is off. With a blank host it stays
  // on only when both the switch and the system proxy are set.
  p.mlUseProxy = !blankHost(p.mcProxy) || (p.mlUseProxy && p.mlIEProxy);
  p.mlUseProxyAuth = p.mlUseProxy;
  p.mcProxyUser = settings.proxyUser;
  p.mcProxyPass = settings.proxyPassword;
  c.setProxy(p);
  if (!c.DownloadFile()) {
    tellAndWait(s, "DownUpd - Chyba při stahování aktualizací: " + c.mcerror());
    return false;
  }
  tellAndWait(s, c.mcoutputfile());
  return true;
}

}  // namespace obr::transfer

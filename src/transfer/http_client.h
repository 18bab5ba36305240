#pragma once
// The download client of the update downloader (HTTPClass): one file at a
// time fetched over plain HTTP GET into a folder, with an optional proxy
// and proxy authentication, a progress text and the choice of the output
// name. It sits on libcurl; one easy handle stands for the connection and
// the request, so a second download from the same host reuses the
// connection.
//
// An error stays pending (mlerror) until the caller clears it: every
// operation but ClearState does nothing while one is.
//
// A download never leaves a part of a file under the output name: the body
// goes into a temporary file beside it, which takes the output name only
// when the whole body has come and the caller's check (acceptBody) took it
// (an older file of that name is replaced only then). Fetched files are stored, never run: they get the rights of a
// plain data file.
//
//   HTTPClass c;
//   c.setURL("updates.example/list.dbf");
//   c.mcfilepath = folder;
//   if (!c.DownloadFile()) tell(c.mcerror());

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "runtime/objsave.h"

namespace obr::transfer {

class HTTPClass {
 public:
  HTTPClass();
  ~HTTPClass();
  HTTPClass(const HTTPClass&) = delete;
  HTTPClass& operator=(const HTTPClass&) = delete;

  // ---- what the caller sets ------------------------------------------------
  std::string mcfilepath;          // folder of the output file; empty: the current folder
  std::string mcFilename;          // the output name; empty: the name from the address
  bool mloverwritefile = true;     // an existing output file may be replaced
  bool mlshowprogresswind = true;  // show the progress text
  std::string mcemptyfilename = "badname.unk";

  // The address; a different one is split at once (ParseUrl).
  void setURL(const std::string& url);
  const std::string& mcURL() const { return url_; }

  // The proxy settings, the seven that are kept between runs. A change that
  // the connection depends on drops it.
  struct Proxy {
    bool mlUseProxy = false;
    bool mlIEProxy = false;  // the proxy the system is configured with
    std::string mcProxy;
    std::string mcProxyPort;
    bool mlUseProxyAuth = false;
    std::string mcProxyUser;
    std::string mcProxyPass;
  };
  const Proxy& proxy() const { return proxy_; }
  void setProxy(const Proxy& p);

  // Asked, when one is set, about a whole body before it takes the output
  // name, with the file that holds it meanwhile: false drops the body, an
  // earlier file of that name stays as it was, and the download ends
  // without an error and without an output file.
  std::function<bool(const std::filesystem::path& body)> acceptBody;
  // Called between chunks of the body: true when the user pressed Esc.
  std::function<bool()> interrupted;
  // Shows a progress text (the transient window); empty clears it.
  std::function<void(const std::string&)> progress;

  // ---- what the client tells ------------------------------------------------
  bool mlerror() const { return error_; }
  int mnerror() const { return errorNumber_; }
  const std::string& mcerror() const { return errorText_; }
  long mnhttpstatus() const { return status_; }
  const std::string& mcHttpStatus() const { return statusText_; }
  bool mlproxyauthneeded() const { return proxyAuthNeeded_; }
  const std::string& mcoutputfile() const { return outputFile_; }
  const std::string& mcsavefilename() const { return saveName_; }
  // The caller's way of clearing a pending error.
  void clearError() { error_ = false; }

  // ---- operations -----------------------------------------------------------
  // Fetches the address into the folder; false with the error pending when it failed.
  bool DownloadFile();
  // With no error pending: the status, the error texts and the output file forgotten.
  void ClearState();
  // Checks the folder and chooses the output name (mcsavefilename).
  bool valfile();
  // Splits the address into host, path and the name it gives.
  bool ParseUrl();
  // The system is online. Without a system service that tells, online.
  bool IsOnline();
  bool GoOnline();
  // The request sent, the status read; then the body into the output file.
  bool SendRequest();
  bool HttpGetFile();
  // "200 - OK - The request completed successfully." for the codes known.
  void SetCharHttpStatus();

  // The seven proxy settings' names as kept in `objsave`, in their order.
  static const std::vector<std::string>& maVarsToSave();
  static constexpr const char* kClassName = "HTTPClass";

  const std::string& host() const { return site_; }
  const std::string& remotePath() const { return remotePath_; }
  const std::string& nameFromAddress() const { return addressName_; }

 private:
  struct Transfer;
  bool fail(const std::string& text, int number = 0);
  bool ensureHandle();
  void dropHandle();

  std::string url_;
  std::string site_, remotePath_, addressName_;
  Proxy proxy_;
  bool error_ = false;
  int errorNumber_ = 0;
  std::string errorText_;
  long status_ = 0;
  std::string statusText_;
  bool proxyAuthNeeded_ = false;
  std::string outputFile_;
  std::string saveName_;
  void* curl_ = nullptr;  // the connection and request
  std::unique_ptr<Transfer> transfer_;
};

// The progress text: "Soubor: " name "  - staženo: " bytes, with the
// expected length " / " length " Bytů.  Esc - přerušit"; numbers grouped by
// three digits with a blank.
std::string progressText(const std::string& name, std::uint64_t received, std::int64_t expected);

// The proxy settings kept in `objsave` under the class name; the password
// goes through the installation's reversible transform with `key`, never
// in clear. Loading fills what `objsave` has (false when it is not open).
bool loadProxySettings(Session& s, HTTPClass& client, const std::string& key);
bool saveProxySettings(Session& s, const HTTPClass::Proxy& proxy, const std::string& key);

}  // namespace obr::transfer

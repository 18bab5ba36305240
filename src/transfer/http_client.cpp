/*
 * Downloads one file over plain HTTP with libcurl and keeps the proxy settings in a table.
 * DownloadFile drives the path: valfile settles folder and name, ensureHandle supplies the curl
 * handle, SendRequest runs the whole transfer, and HttpGetFile judges the result and gives the
 * file its name. SendRequest must come before HttpGetFile, because the two meet in the Transfer
 * object that the curl callbacks fill. A failure goes through fail, which leaves an error pending
 * that stops later steps. The handle lives on between downloads until the host or a proxy setting
 * in use changes.
 */
#include "transfer/http_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "runtime/aside_file.h"
#include "runtime/cipher.h"
#include "runtime/text.h"

namespace obr::transfer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAgent = "Obratin U2";
constexpr std::string_view kBadNameChars = "\\/:*?\"<>|";

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The cast through unsigned char is needed because std::tolower is undefined for negative values,
// which bytes above 127 can be in a plain char. The length stays the same, so a position found in
// the result also holds in the argument.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Every "http://" taken out, case ignored.
std::string withoutScheme(std::string s) {
  for (std::size_t at; (at = lower(s).find("http://")) != std::string::npos;) s.erase(at, 7);
  return s;
}

// One row of the table that SetCharHttpStatus searches by code from the top.
struct StatusName {
  long code;
  const char* name;
  const char* description;
};

// The names and descriptions the HTTP status constants are documented with.
constexpr StatusName kStatusNames[] = {
    {100, "CONTINUE", "The request can be continued."},
    {101, "SWITCH_PROTOCOLS", "The server has switched protocols in an upgrade header."},
    {200, "OK", "The request completed successfully."},
    {201, "CREATED", "The request has been fulfilled and resulted in the creation of a new resource."},
    {202, "ACCEPTED", "The request has been accepted for processing, but the processing has not been completed."},
    {203, "PARTIAL",
     "The returned meta information in the entity-header is not the definitive set available from the originating "
     "server."},
    {204, "NO_CONTENT", "The server has fulfilled the request, but there is no new information to send back."},
    {205, "RESET_CONTENT",
     "The request has been completed, and the client program should reset the document view that caused the request "
     "to be sent to allow the user to easily initiate another input action."},
    {206, "PARTIAL_CONTENT", "The server has fulfilled the partial GET request for the resource."},
    {300, "AMBIGUOUS", "The server couldn't decide what to return."},
    {301, "MOVED",
     "The requested resource has been assigned to a new permanent URI (Uniform Resource Identifier), and any future "
     "references to this resource should be done using one of the returned URIs."},
    {302, "REDIRECT", "The requested resource resides temporarily under a different URI (Uniform Resource Identifier)."},
    {303, "REDIRECT_METHOD",
     "The response to the request can be found under a different URI (Uniform Resource Identifier) and should be "
     "retrieved using a GET HTTP verb on that resource."},
    {304, "NOT_MODIFIED", "The requested resource has not been modified."},
    {305, "USE_PROXY", "The requested resource must be accessed through the proxy given by the location field."},
    {307, "REDIRECT_KEEP_VERB", "The redirected request keeps the same HTTP verb. HTTP/1.1 behavior."},
    {400, "BAD_REQUEST", "The request could not be processed by the server due to invalid syntax."},
    {401, "DENIED", "The requested resource requires user authentication."},
    {402, "PAYMENT_REQ", "Not implemented in the HTTP protocol."},
    {403, "FORBIDDEN", "The server understood the request, but cannot fulfill it."},
    {404, "NOT_FOUND",
     "The server has not found anything that matches the requested URI (Uniform Resource Identifier)."},
    {405, "BAD_METHOD", "The HTTP verb used is not allowed."},
    {406, "NONE_ACCEPTABLE", "No responses acceptable to the client were found."},
    {407, "PROXY_AUTH_REQ", "Proxy authentication required."},
    {408, "REQUEST_TIMEOUT", "The server timed out waiting for the request."},
    {409, "CONFLICT",
     "The request could not be completed due to a conflict with the current state of the resource. The user should "
     "resubmit with more information."},
    {410, "GONE",
     "The requested resource is no longer available at the server, and no forwarding address is known."},
    {411, "LENGTH_REQUIRED", "The server cannot accept the request without a defined content length."},
    {412, "PRECOND_FAILED",
     "The precondition given in one or more of the request header fields evaluated to false when it was tested on "
     "the server."},
    {413, "REQUEST_TOO_LARGE",
     "The server cannot process the request because the request entity is larger than the server is able to "
     "process."},
    {414, "URI_TOO_LONG",
     "The server cannot service the request because the request URI (Uniform Resource Identifier) is longer than the "
     "server can interpret."},
    {415, "UNSUPPORTED_MEDIA",
     "The server cannot service the request because the entity of the request is in a format not supported by the "
     "requested resource for the requested method."},
    {449, "RETRY_WITH", "The request should be retried after doing the appropriate action."},
    {500, "SERVER_ERROR",
     "The server encountered an unexpected condition that prevented it from fulfilling the request."},
    {501, "NOT_SUPPORTED", "The server does not support the functionality required to fulfill the request."},
    {502, "BAD_GATEWAY",
     "The server, while acting as a gateway or proxy, received an invalid response from the upstream server it "
     "accessed in attempting to fulfill the request."},
    {503, "SERVICE_UNAVAIL", "The service is temporarily overloaded."},
    {504, "GATEWAY_TIMEOUT", "The request was timed out waiting for a gateway."},
    {505, "VERSION_NOT_SUP",
     "The server does not support the HTTP protocol version that was used in the request message."},
};

// A blank goes before a digit when the digits left, that one included, are a multiple of three:
// 1234567 has 7 digits, so blanks fall before the 2 (6 left) and the 5 (3 left), giving "1 234
// 567". The test on i keeps a blank from the front of numbers such as 123456.
std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

}  // namespace

// One request's body on its way into the output file.
struct HTTPClass::Transfer {
  // The way back from the C callbacks to the client's handle, hooks and output name. The client
  // owns this object and cannot be copied, so the pointer stays valid while a transfer runs.
  HTTPClass* client = nullptr;
  fs::path target;
  // Stays null until the first bytes of a 200 response arrive. The write callback takes null as
  // the sign to discard the body, and HttpGetFile takes it as an empty body.
  std::unique_ptr<AsideFile> out;
  // Counts only bytes written to the output, so the discarded body of a failed request leaves it
  // at 0.
  std::uint64_t received = 0;
  std::int64_t expected = -1;  // the server's content length; -1: none given
  long status = 0;
  // Set by the first chunk of a body. Still false after the transfer, it tells SendRequest that no
  // body came and that it must read status and length itself.
  bool statusRead = false;
  bool interrupted = false;
  // Why the output could not be created or written. HttpGetFile looks at it before the length and
  // the curl result, since both of those also go wrong when the write callback stops a transfer.
  std::string writeError;
  CURLcode result = CURLE_OK;

  // The first bytes of the body: the status is known now; only a body of
  // a request that succeeded is kept.
  bool begin(CURL* curl) {
    // Called for every chunk, but only the first does the work.
    if (statusRead) return true;
    statusRead = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // libcurl itself reports -1 when the server gave no length, which matches the meaning of -1 in
    // expected.
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) expected = length;
    // True with no output file lets the transfer run to its end while the body is thrown away, so
    // the status can be reported instead of a write error.
    if (status != 200) return true;
    out = std::make_unique<AsideFile>(target);
    if (!out->ok()) {
      writeError = out->error();
      return false;
    }
    return true;
  }
};

// libcurl counts repeated global initialisations, so several clients can be constructed one after
// another.
HTTPClass::HTTPClass() { curl_global_init(CURL_GLOBAL_DEFAULT); }

// Defined here because destroying the unique_ptr to Transfer needs the complete type, which the
// header only declares.
HTTPClass::~HTTPClass() { dropHandle(); }

const std::vector<std::string>& HTTPClass::maVarsToSave() {
  static const std::vector<std::string> names{"mlUseProxy",     "mlIEProxy",   "mcProxy",    "mcProxyPort",
                                              "mlUseProxyAuth", "mcProxyUser", "mcProxyPass"};
  return names;
}

// Returns false so that a caller can report and leave in one statement. A number of 0 keeps the
// error number already there, and the text may be empty when the HTTP status says enough.
bool HTTPClass::fail(const std::string& text, int number) {
  error_ = true;
  errorText_ = text;
  if (number != 0) errorNumber_ = number;
  return false;
}

// The pointer is reset so that a second call does nothing and ensureHandle creates a new handle
// for the next request.
void HTTPClass::dropHandle() {
  if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
  curl_ = nullptr;
}

// Gives no result: an address that ParseUrl refuses shows only as a pending error.
void HTTPClass::setURL(const std::string& url) {
  if (url == url_) return;
  url_ = url;
  ParseUrl();
}

void HTTPClass::setProxy(const Proxy& p) {
  const Proxy was = proxy_;
  proxy_ = p;
  // Details of the proxy count only when a proxy was in use before and still is. A new port with
  // mlUseProxy off on both sides keeps the connection, and a new user name matters only while
  // authentication is on.
  const bool used = was.mlUseProxy && p.mlUseProxy;
  // The connection is made with the proxy settings: a change of them drops it.
  if (was.mlUseProxy != p.mlUseProxy ||
      (used && (was.mcProxy != p.mcProxy || was.mcProxyPort != p.mcProxyPort || was.mlIEProxy != p.mlIEProxy ||
                was.mlUseProxyAuth != p.mlUseProxyAuth ||
                (p.mlUseProxyAuth && (was.mcProxyUser != p.mcProxyUser || was.mcProxyPass != p.mcProxyPass)))))
    dropHandle();
}

// A pending error keeps its number, text and status for the caller to read, so clearError must
// come before a retry. The address and the chosen output name are not touched.
void HTTPClass::ClearState() {
  if (error_) return;
  proxyAuthNeeded_ = false;
  errorNumber_ = 0;
  errorText_.clear();
  status_ = 0;
  statusText_.clear();
  outputFile_.clear();
}

bool HTTPClass::ParseUrl() {
  if (error_) return false;
  const std::string rest = withoutScheme(url_);
  if (trimmed(rest).empty()) return fail("URL nesmí být prázdné");
  // Cleared first, so that an address ending in a slash or having no path does not inherit the
  // name of the one before; valfile then falls back to mcemptyfilename.
  addressName_.clear();
  const std::string oldSite = site_;
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) {
    site_ = rest;
    remotePath_ = "/";
  } else {
    site_ = rest.substr(0, slash);
    remotePath_ = rest.substr(slash);
    // The path begins with a slash here, so rfind has one to find, and the name is empty when that
    // slash is the last character.
    const std::string last = remotePath_.substr(remotePath_.rfind('/') + 1);
    if (!last.empty()) addressName_ = last;
  }
  // The host includes a port if the address has one, so a change of port also starts a new
  // connection.
  if (site_ != oldSite) dropHandle();
  return true;
}

// Must run before SendRequest, which builds the target from the folder and name settled here.
bool HTTPClass::valfile() {
  if (error_) return false;
  fs::path folder = mcfilepath.empty() ? fs::current_path() : fs::path(mcfilepath);
  std::error_code ec;
  // The overload with an error code does not throw, so a folder that cannot be examined is refused
  // like one that is missing.
  if (!fs::is_directory(folder, ec)) return fail("Cesta k souboru není platná");
  std::string shown = folder.string();
  if (!shown.ends_with('/')) shown += '/';
  // Written back with a closing slash. An empty setting thereby becomes the current folder of this
  // moment and stays that for later downloads, even if the process changes folder.
  mcfilepath = shown;
  // The caller's name wins over the one from the address, and mcemptyfilename serves when both are
  // empty.
  std::string name = trimmed(!mcFilename.empty() ? mcFilename : !addressName_.empty() ? addressName_ : mcemptyfilename);
  // "." and ".." name no file of the folder.
  if (name.find_first_of(kBadNameChars) != std::string::npos || name == "." || name == "..")
    return fail("Jméno souboru nesmí obsahovat znaky " + std::string(kBadNameChars));
  const fs::path at = folder / name;
  // symlink_status does not follow links, so a link whose target is gone still counts as a taken
  // name.
  const bool exists = fs::exists(fs::symlink_status(at, ec));
  // The name is kept if it is free, or if overwriting is allowed and it leads to a regular file
  // that can be read and written. Anything else, a folder of that name for example, moves the
  // download to a numbered name.
  if (exists && !(mloverwritefile && ::access(at.c_str(), R_OK | W_OK) == 0 && fs::is_regular_file(at, ec))) {
    const fs::path p(name);
    const std::string stem = p.stem().string(), ext = p.extension().string();
    for (int n = 1; n <= 99; ++n) {
      // "list.dbf" is tried as "list-01.dbf", "list-02.dbf" and so on up to "list-99.dbf"; the
      // number goes before the extension so that the file type is kept.
      const std::string candidate = stem + "-" + (n < 10 ? "0" : "") + std::to_string(n) + ext;
      if (!fs::exists(fs::symlink_status(folder / candidate, ec))) {
        name = candidate;
        break;
      }
      // Reached for 99 only when that name is taken too, since a free one has left the loop above.
      if (n == 99) return fail("Cesta k souboru není platná");
    }
  }
  saveName_ = name;
  return true;
}

// No network is probed: with no error pending the answer is yes.
bool HTTPClass::IsOnline() { return !error_; }

bool HTTPClass::GoOnline() { return IsOnline(); }

// The caller's own proxy settings are checked on each call, even when a handle exists, because
// they may have changed since it was made.
bool HTTPClass::ensureHandle() {
  if (proxy_.mlUseProxy && !proxy_.mlIEProxy) {
    std::string host = withoutScheme(proxy_.mcProxy);
    if (trimmed(host).empty()) return fail("Proxy nesmí být prázdné");
    if (trimmed(proxy_.mcProxyPort).empty()) return fail("Proxy port nesmí být prazdný");
    // Blanks pass because SendRequest trims the port before using it.
    if (proxy_.mcProxyPort.find_first_not_of("0123456789 ") != std::string::npos)
      return fail("Proxy port smí obsahovat pouze čísla");
  }
  // Reusing the handle is what lets libcurl reuse an open connection. Options of the last request
  // stay set on it, so SendRequest has to set or reset each one that can differ.
  if (curl_) return true;
  CURL* c = curl_easy_init();
  if (!c) return fail("Nepodařilo se vytvořit připojení k síti - mnHndlBase");
  curl_ = c;
  return true;
}

// The result of valfile is not looked at, since its failures stay in error_, which is tested
// before any network work. An error left from an earlier call ends the download at the same test.
bool HTTPClass::DownloadFile() {
  ClearState();
  valfile();
  if (!error_ && !IsOnline() && !GoOnline() && !error_) fail("Připojení k internetu musí být ve stavu Online");
  if (error_) return false;
  if (!ensureHandle()) return false;
  return SendRequest() && HttpGetFile();
}

bool HTTPClass::SendRequest() {
  if (error_) return false;
  if (!curl_) return fail("Nejprve musí být vytvořen požadavek na soubor - mnHndlHTTP");
  CURL* c = static_cast<CURL*>(curl_);
  // Held by the client rather than on the stack, because HttpGetFile needs it after this method
  // has returned.
  transfer_ = std::make_unique<Transfer>();
  Transfer& t = *transfer_;
  t.client = this;
  t.target = fs::path(mcfilepath) / saveName_;

  const std::string address = "http://" + site_ + remotePath_;
  // libcurl copies string options, so the local strings and the temporaries passed here and below
  // need not outlive their calls.
  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  // A redirect is not followed: 301 or 302 ends in the default case below as an error, with the
  // status text to explain it.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kAgent);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that stops sending for a minute is given up.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // No limit is set on the total time, so a slow download that keeps moving may take as long as it
  // needs.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  // Always fetched anew, never from a cache on the way.
  static curl_slist* noCache = curl_slist_append(nullptr, "Cache-Control: no-cache");
  // libcurl does not copy header lists, so the list must outlive the transfer. It is built once
  // and shared by all requests.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, noCache);
  if (!proxy_.mlUseProxy) {
    curl_easy_setopt(c, CURLOPT_PROXY, "");  // direct, whatever the environment says
  } else if (proxy_.mlIEProxy) {
    curl_easy_setopt(c, CURLOPT_PROXY, nullptr);  // the system's proxy settings
  } else {
    const std::string proxy = "http://" + trimmed(withoutScheme(proxy_.mcProxy)) + ":" + trimmed(proxy_.mcProxyPort);
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
  }
  if (proxy_.mlUseProxy && proxy_.mlUseProxyAuth) {
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, trimmed(proxy_.mcProxyUser).c_str());
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, trimmed(proxy_.mcProxyPass).c_str());
  } else {
    // Null clears the credentials that an earlier request may have left on the reused handle.
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, nullptr);
  }
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  // The unary plus turns the lambda into a plain function pointer, which the variadic
  // curl_easy_setopt requires. Returning fewer bytes than were offered makes libcurl end the
  // transfer with a write error.
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION,
                   +[](char* data, size_t size, size_t count, void* user) -> size_t {
                     auto* t = static_cast<Transfer*>(user);
                     CURL* curl = static_cast<CURL*>(t->client->curl_);
                     if (!t->begin(curl)) return 0;
                     if (!t->out) return size * count;  // the body of a failed request is not kept
                     if (!t->out->write(std::string_view(data, size * count))) {
                       t->writeError = t->out->error();
                       return 0;
                     }
                     // Counted after the write succeeded, so the total compared with the server's
                     // length holds only stored bytes.
                     t->received += size * count;
                     if (t->client->mlshowprogresswind && t->client->progress)
                       t->client->progress(progressText(t->client->saveName_, t->received, t->expected));
                     return size * count;
                   });
  // libcurl calls the progress callback below only when NOPROGRESS is off; without this line the
  // user could not interrupt.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION,
                   +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                     auto* t = static_cast<Transfer*>(user);
                     // libcurl also calls this while no data arrive, so a stalled transfer can be
                     // broken off too. The flag tells the user's abort from other failures, and
                     // the nonzero result stops the transfer.
                     if (t->client->interrupted && t->client->interrupted()) {
                       t->interrupted = true;
                       return 1;
                     }
                     return 0;
                   });
  // Blocks until the transfer ends; the callbacks above run inside this call.
  t.result = curl_easy_perform(c);
  if (!t.statusRead) {
    // A response without a body, or none at all.
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status) != CURLE_OK) t.status = 0;
    curl_off_t length = -1;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) t.expected = length;
  }
  // Stays 0 when no response came, for example when the host could not be reached.
  status_ = t.status;
  if (status_ > 0) SetCharHttpStatus();
  if (t.interrupted) return true;  // told when the body is settled
  // 200 means only that the server agreed to send. A body that broke off midway also returns true
  // here and is caught by HttpGetFile.
  switch (status_) {
    case 200:
      return true;
    case 0:
      // The curl result becomes the error number, so the caller can tell one connection failure
      // from another.
      return fail("Spojení se serverem se nezdařilo", static_cast<int>(t.result));
    case 407:
      // A separate flag lets the caller ask for credentials without reading the error text.
      proxyAuthNeeded_ = true;
      return fail("Je vyžadováno ověření proxy - zadejte údaje v nastavení");
    case 404:
      return fail("Požadovaný soubor neexistuje");
    default:
      // The error has no text of its own; mcHttpStatus describes the code if the table knows it.
      return fail("");
  }
}

// The order of the checks decides which message the user sees: an interruption or a failed write
// also leaves a short body and a curl error, so those causes are tested first.
bool HTTPClass::HttpGetFile() {
  if (error_) return false;
  if (!transfer_) return fail("Nejprve musí být vytvořen požadavek na soubor - mnHndlHTTP");
  Transfer& t = *transfer_;
  if (mlshowprogresswind && progress) progress("");
  if (t.interrupted) return fail("Přerušeno uživatelem");
  if (!t.writeError.empty()) return fail("Stažený soubor nelze uložit: " + t.writeError);
  // With 5000 bytes announced and 4200 stored the download fails here. Without an announced length
  // the check is skipped and only the curl result below can show a broken body.
  if (t.expected >= 0 && static_cast<std::uint64_t>(t.expected) != t.received)
    return fail("Nesouhlasí délka staženého souboru s velikostí udávanou serverem", static_cast<int>(t.result));
  if (t.result != CURLE_OK) return fail("Nezdařilo se čtení dostupných dat ze serveru - HttpGetFile", t.result);
  // The write callback never ran, so the file is created here and a 200 response without content
  // still yields an empty output file.
  if (!t.out) t.out = std::make_unique<AsideFile>(t.target);  // an empty body
  if (acceptBody) {
    // Comes before acceptBody, because the caller's check opens the temporary file and must find
    // the whole body in it.
    if (!t.out->finish()) return fail("Stažený soubor nelze uložit: " + t.out->error(), t.out->errorNumber());
    if (!acceptBody(t.out->temporary())) {
      // ClearState has emptied outputFile_, so after a true result an empty mcoutputfile tells the
      // caller that the body was refused.
      transfer_.reset();  // the body goes, the file of the output name was never touched
      return true;
    }
  }
  // Only a whole body takes the output name; the part of a failed one is gone.
  if (!t.out->place()) return fail("Stažený soubor nelze uložit: " + t.out->error(), t.out->errorNumber());
  // Set only after the file has its name, so a nonempty value means that a file was delivered.
  outputFile_ = t.target.string();
  transfer_.reset();
  return true;
}

// A code that is not in the table leaves the text as it was, which is empty after ClearState.
void HTTPClass::SetCharHttpStatus() {
  for (const StatusName& s : kStatusNames)
    if (s.code == status_) {
      statusText_ = std::to_string(s.code) + " - " + s.name + " - " + s.description;
      return;
    }
}

// For "list.dbf" with 1234567 of 2000000 bytes the text is "Soubor: list.dbf  - staženo: 1 234 567
// / 2 000 000 Bytů.  Esc - přerušit". With a negative expected length it ends after the received
// count.
std::string progressText(const std::string& name, std::uint64_t received, std::int64_t expected) {
  std::string out = "Soubor: " + name + "  - staženo: " + grouped(received);
  if (expected >= 0) out += " / " + grouped(static_cast<std::uint64_t>(expected)) + " Bytů.  Esc - přerušit";
  return out;
}

// ---- the kept proxy settings ----------------------------------------------------

bool loadProxySettings(Session& s, HTTPClass& client, const std::string& key) {
  HTTPClass::Proxy p = client.proxy();
  // The client's present settings go in as defaults, so a value that is not kept stays as it is.
  // The password goes in empty instead: whatever stands there after loading is then the encrypted
  // form and never the client's clear one.
  ObjectProperties props{{"mlUseProxy", Value(p.mlUseProxy)},         {"mlIEProxy", Value(p.mlIEProxy)},
                         {"mcProxy", Value(p.mcProxy)},               {"mcProxyPort", Value(p.mcProxyPort)},
                         {"mlUseProxyAuth", Value(p.mlUseProxyAuth)}, {"mcProxyUser", Value(p.mcProxyUser)},
                         {"mcProxyPass", Value(std::string())}};
  SettingsObject object{HTTPClass::kClassName, HTTPClass::maVarsToSave(), props};
  if (!LoadObjVars(s, object)) return false;
  p.mlUseProxy = props["mlUseProxy"].logical();
  p.mlIEProxy = props["mlIEProxy"].logical();
  p.mcProxy = trimmed(props["mcProxy"].text());
  p.mcProxyPort = trimmed(props["mcProxyPort"].text());
  p.mlUseProxyAuth = props["mlUseProxyAuth"].logical();
  p.mcProxyUser = trimmed(props["mcProxyUser"].text());
  const std::string kept = trimmed(props["mcProxyPass"].text());
  // Needs the same key that saveProxySettings used. When no password is kept, the client's present
  // one remains.
  if (!kept.empty()) p.mcProxyPass = trimmed(Q_DECRYPT(kept, key));
  // Goes through setProxy so that a connection made with other settings is dropped.
  client.setProxy(p);
  return true;
}

// Finds or creates one row per setting and stores them with a single commit at the end; false when
// the table is not open or the commit fails.
bool saveProxySettings(Session& s, const HTTPClass::Proxy& p, const std::string& key) {
  db::Table* t = s.data().find(kObjsaveAlias);
  if (!t) return false;
  const std::pair<const char*, Value> values[] = {
      {"mlUseProxy", Value(p.mlUseProxy)},
      {"mlIEProxy", Value(p.mlIEProxy)},
      {"mcProxy", Value(p.mcProxy)},
      {"mcProxyPort", Value(p.mcProxyPort)},
      {"mlUseProxyAuth", Value(p.mlUseProxyAuth)},
      {"mcProxyUser", Value(p.mcProxyUser)},
      // Never in clear: the table is readable by every user of the installation.
      {"mcProxyPass", Value(p.mcProxyPass.empty() ? std::string() : Q_ENCRYPT(p.mcProxyPass, key))},
  };
  const int identifier = t->field("identifier"), identtyp = t->field("identtyp"), property = t->field("property");
  for (const auto& [name, value] : values) {
    const std::string wanted = text::upper(name);
    // A row belongs to the setting when identifier, type "C" and property all match, with case and
    // surrounding blanks ignored and deleted rows passed over.
    const bool found = t->locate([&](const db::Row& r) {
      return !r.deleted() && text::upper(text::trim(r.text(identifier))) == text::upper(HTTPClass::kClassName) &&
             text::upper(text::trim(r.text(identtyp))) == "C" && text::upper(text::trim(r.text(property))) == wanted;
    });
    // Only a new row needs its three key fields; type, content and precision are written for old
    // and new rows alike.
    if (!found) {
      t->appendBlank();
      t->set("identifier", std::string(HTTPClass::kClassName));
      t->set("identtyp", std::string("C"));
      t->set("property", std::string(name));
    }
    t->set("typ", typeLetter(value));
    // The content column holds text, so a logical is written as "T" or "F"; the typ column set
    // above records which kind it was.
    t->set("content", value.isLogical() ? std::string(value.logical() ? "T" : "F") : value.text());
    t->set("precision", Decimal(0));
  }
  return bool(t->commit());
}

}  // namespace obr::transfer

/*
 * Turns the settings file of an installation root into a structure and back, and hands its values
 * to the session. Loading checks the opened descriptor, reads the content into memory and lets
 * parse split it into lines. Creation and saving both build the text with format, so a key added
 * to parse needs its counterpart there. New content is written and finished in a file set aside,
 * which only then takes the final name. Login lists that the file does not mention stay unset
 * through a load and a save, and their defaults are filled in where they are used.
 */
#include "shell/installation_settings.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "runtime/aside_file.h"
#include "runtime/text.h"

namespace obr::shell {

namespace {

constexpr std::size_t kMaxFileSize = 64 * 1024;
constexpr std::size_t kKeyBytes = 32;

std::string failureText(const std::filesystem::path& file, const std::string& what) {
  return "Nastavení instalace " + file.string() + " " + what;
}

// Checks form only: 2 * 32 = 64 digits in either letter case. Loading and saving both depend on
// it, so settings with a shorter or missing key are neither accepted nor written.
bool validKey(std::string_view k) {
  if (k.size() != 2 * kKeyBytes) return false;
  for (char c : k)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Blank parts are dropped, so an empty value gives an empty list and "ADMIN, KAREL,," gives ADMIN
// and KAREL.
std::vector<std::string> splitLogins(std::string_view v) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The bound is inclusive so that the part after a final comma is still visited. The last pass
  // sets start to size + 1, which ends the loop.
  while (start <= v.size()) {
    std::size_t end = v.find(',', start);
    if (end == std::string_view::npos) end = v.size();
    std::string_view one = text::trim(v.substr(start, end - start));
    if (!one.empty()) out.emplace_back(one);
    start = end + 1;
  }
  return out;
}

// Stops at the first malformed line. Keys that do not occur leave the structure's defaults in
// place, and when a key is repeated the later line wins. On an error the settings may be partly
// filled, so callers must look at ok first.
SettingsResult parse(std::string_view content, const std::filesystem::path& file) {
  SettingsResult r;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view t = text::trim(line);
    if (t.empty() || t.front() == '#') continue;
    // Only the first "=" separates, so a value may hold more of them: "vykazynastroje==MISTR"
    // gives the value "=MISTR".
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
      r.error = failureText(file, "obsahuje chybný řádek");
      return r;
    }
    std::string_view key = text::trim(t.substr(0, eq)), value = text::trim(t.substr(eq + 1));
    if (key == "klic") {
      r.settings.key = std::string(value);
    } else if (key == "zakaznik") {
      long long n = 0;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // The whole value must be a number. "14" passes, while "14a" stops short of the end and an
      // empty value fails to convert, and either one refuses the file.
      if (ec != std::errc() || p != value.data() + value.size()) {
        r.error = failureText(file, "má chybné číslo zákazníka");
        return r;
      }
      r.settings.customer = n;
    } else if (key == "spravci") {
      r.settings.administrators = splitLogins(value);
    } else if (key == "zakspravci") {
      r.settings.jobMaintainers = splitLogins(value);
    } else if (key == "pokladni") {
      r.settings.cashierLogin = std::string(value);
    } else if (key == "konsolidace") {
      // Assigning makes the optional set even when the value is blank. "konsolidace=" therefore
      // means nobody, while leaving the line out means the default logins.
      r.settings.consolidationLogins = splitLogins(value);
    } else if (key == "dennipocatek") {
      r.settings.dailyOpeningLogins = splitLogins(value);
    } else if (key == "vykazynastroje") {
      r.settings.statementToolLogins = splitLogins(value);
    } else if (key == "prepisfirem") {
      r.settings.reassignmentLogins = splitLogins(value);
    } else if (key == "cashflow") {
      r.settings.cashFlowLogins = splitLogins(value);
    } else if (key == "podpis") {
      r.settings.signer = std::string(text::trim(value));
    } else if (key == "aktualizace") {
      r.settings.updateServer = std::string(text::trim(value));
    } else if (key == "seznamaktualizaci") {
      r.settings.updateList = std::string(text::trim(value));
    } else if (key == "proxyjmeno") {
      r.settings.updateProxyUser = std::string(text::trim(value));
    } else if (key == "proxyheslo") {
      r.settings.updateProxyPassword = std::string(text::trim(value));
    } else if (key == "dmsslozka") {
      // An empty value replaces the default folder, which is why folderLine has to write an
      // emptied folder as a line.
      r.settings.dmsFolder = std::string(value);
    } else if (key == "ipraslozka") {
      r.settings.ipraFolder = std::string(value);
    } else if (key == "pobocka") {
      r.settings.branchFolder = std::string(value);
    }
  }
  // Tested after the last line, so a file without any key is refused in the same way as one with a
  // malformed key.
  if (!validKey(r.settings.key)) {
    r.error = failureText(file, "nemá platný klíč");
    return r;
  }
  r.ok = true;
  return r;
}

// "key=value" and a line break, nothing for an empty value.
std::string optionalLine(const char* key, const std::string& value) {
  return text::trim(value).empty() ? std::string() : std::string(key) + "=" + std::string(text::trim(value)) + "\n";
}

// A folder setting's line, none while it is the default.
std::string folderLine(const char* key, const std::string& value, const std::string& standard) {
  const std::string v(text::trim(value));
  // An emptied folder differs from its default and gives "dmsslozka=" with nothing after it.
  // Leaving that line out would bring the default back at the next load.
  return v == standard ? std::string() : std::string(key) + "=" + v + "\n";
}

// The text must read back through parse as the same settings, apart from trimmed blanks. It
// escapes nothing, so values with line breaks have to be refused before this is called, as
// saveSettings does.
std::string format(const InstallationSettings& s) {
  const InstallationSettings defaults;
  // The cashier line is written even when empty, because without it the next load would fall back
  // to "KORB". The optional lists are written whenever they are set, even if empty, to keep
  // "nobody" apart from "not set".
  return "# Nastavení instalace Obratin; čte je jen vlastník souboru.\n"
         "klic=" + s.key + "\n" +
         "zakaznik=" + std::to_string(s.customer) + "\n" +
         "spravci=" + loginList(s.administrators) + "\n" +
         "zakspravci=" + loginList(s.jobMaintainers) + "\n" +
         "pokladni=" + std::string(text::trim(s.cashierLogin)) + "\n" +
         (s.consolidationLogins ? "konsolidace=" + loginList(*s.consolidationLogins) + "\n" : std::string()) +
         (s.dailyOpeningLogins ? "dennipocatek=" + loginList(*s.dailyOpeningLogins) + "\n" : std::string()) +
         (s.statementToolLogins ? "vykazynastroje=" + loginList(*s.statementToolLogins) + "\n" : std::string()) +
         (s.reassignmentLogins ? "prepisfirem=" + loginList(*s.reassignmentLogins) + "\n" : std::string()) +
         (s.cashFlowLogins ? "cashflow=" + loginList(*s.cashFlowLogins) + "\n" : std::string()) +
         (text::trim(s.signer).empty() ? std::string() : "podpis=" + std::string(text::trim(s.signer)) + "\n") +
         optionalLine("aktualizace", s.updateServer) + optionalLine("seznamaktualizaci", s.updateList) +
         optionalLine("proxyjmeno", s.updateProxyUser) + optionalLine("proxyheslo", s.updateProxyPassword) +
         folderLine("dmsslozka", s.dmsFolder, defaults.dmsFolder) +
         folderLine("ipraslozka", s.ipraFolder, defaults.ipraFolder) +
         folderLine("pobocka", s.branchFolder, defaults.branchFolder);
}

// A comma would split one login into two at the next load, and a line break would start a new
// settings line. A leading "=" is allowed, since the statement tool list uses it.
bool goodLogin(std::string_view l) {
  return !text::trim(l).empty() && l.find_first_of(",\r\n") == std::string_view::npos;
}

// The content in a new file of mode 0600 beside the settings file, durable;
// empty, or why not.
std::string writeTemporary(AsideFile& out, const std::string& content) {
  // The write counts only once finish has succeeded too. Until the caller places the file, the
  // settings file itself is unchanged.
  if (out.write(content) && out.finish()) return {};
  return failureText(out.target(), "nelze zapsat: " + out.error());
}

}  // namespace

std::filesystem::path settingsFile(const std::filesystem::path& root) { return root / std::string(kSettingsFileName); }

SettingsResult loadSettings(const std::filesystem::path& root) {
  const std::filesystem::path file = settingsFile(root);
  SettingsResult r;
  // O_NOFOLLOW makes the open fail with ELOOP when the last part of the path is a symbolic link,
  // which gets its own message below.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    r.error = errno == ENOENT ? failureText(file, "neexistuje")
              : errno == ELOOP ? failureText(file, "je symbolický odkaz, nebude načteno")
                               : failureText(file, std::string("nelze otevřít: ") + std::strerror(errno));
    return r;
  }
  struct stat st {};
  // Collects the reason instead of returning at once, so that the descriptor is closed in one
  // place on every path. The permission test masks with 0077: mode 0640 leaves 0040 and is
  // refused, 0600 leaves 0.
  std::string refused;
  // Checked on the opened file itself, so it cannot be swapped in between.
  if (::fstat(fd, &st) != 0)
    refused = std::string("nelze číst: ") + std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    refused = "není obyčejný soubor";
  else if (st.st_uid != ::geteuid())
    refused = "patří jinému uživateli, nebude načteno";
  else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    refused = "mohou číst nebo měnit i jiní uživatelé, nebude načteno; nastavte práva 0600";
  else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileSize)
    refused = "je příliš velké";
  std::string content;
  if (refused.empty()) {
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < content.size()) {
      ssize_t n = ::read(fd, content.data() + got, content.size() - got);
      // A signal may interrupt the read before any data arrives; the same read is then repeated.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // If the file ended sooner than its reported size, the unread zero bytes are cut off before
    // parsing.
    content.resize(got);
  }
  ::close(fd);
  if (!refused.empty()) {
    r.error = failureText(file, refused);
    return r;
  }
  return parse(content, file);
}

SettingsResult loadOrCreateSettings(const std::filesystem::path& root) {
  const std::filesystem::path file = settingsFile(root);
  std::error_code ec;
  // symlink_status looks at the link itself, so a link that points nowhere counts as existing and
  // goes on to loadSettings, which refuses it.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    // libsodium must be initialised before its random generator is used. A negative result is the
    // failure; 1 only means it was initialised already.
    if (sodium_init() < 0) return {.error = failureText(file, "nelze vytvořit: chybí zdroj náhody")};
    unsigned char raw[kKeyBytes];
    randombytes_buf(raw, sizeof raw);
    // Two digits for each byte and the terminating zero: 2 * 32 + 1 = 65 characters.
    char hex[2 * kKeyBytes + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    // sodium_memzero is used because the compiler may drop a plain memset of a buffer that is not
    // read again.
    sodium_memzero(raw, sizeof raw);
    InstallationSettings fresh;
    fresh.key = hex;
    sodium_memzero(hex, sizeof hex);
    AsideFile out(file, AsideFile::Access::OwnerOnly);
    if (std::string error = writeTemporary(out, format(fresh)); !error.empty()) return {.error = error};
    // A link never replaces a file: of two programs starting at once, the
    // one that comes second keeps the first one's key.
    if (out.placeNew()) return {.ok = true, .created = true, .settings = std::move(fresh)};
    // Losing the race to another program is not an error: control falls through and loads the file
    // that program placed. Any other failure is reported.
    if (!out.existed()) return {.error = failureText(file, "nelze vytvořit: " + out.error())};
  }
  return loadSettings(root);
}

// Everything is checked before the first byte is written, so refused settings leave the existing
// file as it was.
std::string saveSettings(const std::filesystem::path& root, const InstallationSettings& settings) {
  const std::filesystem::path file = settingsFile(root);
  if (!validKey(settings.key)) return failureText(file, "nelze uložit bez platného klíče");
  // Holds pointers into settings, not copies. Only the optional lists that are set join the two
  // fixed ones, so that one loop can check every login.
  std::vector<const std::vector<std::string>*> lists{&settings.administrators, &settings.jobMaintainers};
  for (const auto& optional :
       {&settings.consolidationLogins, &settings.dailyOpeningLogins, &settings.statementToolLogins,
        &settings.reassignmentLogins, &settings.cashFlowLogins})
    if (*optional) lists.push_back(&**optional);
  for (const auto* list : lists)
    for (const std::string& l : *list)
      if (!goodLogin(l)) return failureText(file, "nelze uložit: chybné přihlašovací jméno v seznamu");
  // A comma is allowed here because the value is a single login that is not split on reading. A
  // line break would turn the rest of the value into a line of its own.
  if (settings.cashierLogin.find_first_of("\r\n") != std::string::npos)
    return failureText(file, "nelze uložit: chybné přihlašovací jméno pokladní");
  if (settings.signer.find_first_of("\r\n") != std::string::npos)
    return failureText(file, "nelze uložit: jméno podepisujícího má více řádků");
  for (const std::string* v : {&settings.updateServer, &settings.updateList, &settings.updateProxyUser,
                               &settings.updateProxyPassword})
    if (v->find_first_of("\r\n") != std::string::npos)
      return failureText(file, "nelze uložit: nastavení aktualizací má více řádků");
  for (const std::string* folder : {&settings.dmsFolder, &settings.ipraFolder, &settings.branchFolder})
    if (folder->find_first_of("\r\n") != std::string::npos)
      return failureText(file, "nelze uložit: složka importu má více řádků");
  AsideFile out(file, AsideFile::Access::OwnerOnly);
  if (std::string error = writeTemporary(out, format(settings)); !error.empty()) return error;
  // Unlike placeNew at the first creation, this replaces the file already there.
  if (!out.place()) return failureText(file, "nelze uložit: " + out.error());
  return {};
}

// An empty login matches nothing. A leading "=" has no special meaning here, so the entry "=MISTR"
// does not match the login MISTR.
bool listed(const std::vector<std::string>& logins, std::string_view login) {
  std::string_view l = text::trim(login);
  if (l.empty()) return false;
  for (const std::string& one : logins)
    if (text::equalNoCase(text::trim(one), l)) return true;
  return false;
}

bool cashFlowPrivileged(const InstallationSettings& settings, std::string_view login) {
  // The default applies only while the list is unset; a list that is set but empty matches nobody.
  return listed(settings.cashFlowLogins.value_or(kDefaultCashFlowLogins), text::trim(login));
}

// Joins without blanks and does not check the logins; an empty list gives an empty text.
std::string loginList(const std::vector<std::string>& logins) {
  std::string out;
  for (const std::string& l : logins) {
    if (!out.empty()) out += ',';
    out += text::trim(l);
  }
  return out;
}

// Must run again after the settings change, because the shared values are built here and do not
// follow the structure. The cash-flow logins and the update settings are not published.
void publishSettings(Session& s, const InstallationSettings& settings) {
  s.values().set("qmain", settings.customer);
  s.values().set("QSPRAVCI", loginList(settings.administrators));
  s.values().set("QZAKSPRAV", loginList(settings.jobMaintainers));
  s.values().set("QKORB", std::string(text::trim(settings.cashierLogin)));
  // value_or steps in only for an unset list, so a set but empty list is published as an empty
  // text.
  s.values().set("QKONSOLID", loginList(settings.consolidationLogins.value_or(
                                  defaultConsolidationLogins(settings.customer))));
  s.values().set("QDENNIPOC", loginList(settings.dailyOpeningLogins.value_or(kDefaultDailyOpeningLogins)));
  s.values().set("QVYKNASTR", loginList(settings.statementToolLogins.value_or(kDefaultStatementToolLogins)));
  s.values().set("QPREPISFIR", loginList(settings.reassignmentLogins.value_or(kDefaultReassignmentLogins)));
  s.values().set("QPODPIS", std::string(text::trim(settings.signer)));
  s.values().set("QDMSCESTA", std::string(text::trim(settings.dmsFolder)));
  s.values().set("QIPRACESTA", std::string(text::trim(settings.ipraFolder)));
  s.values().set("QPOBOCKA", std::string(text::trim(settings.branchFolder)));
}

std::vector<std::string> defaultConsolidationLogins(long long customer) {
  std::vector<std::string> logins{"MISTR", "KTELMUSAR"};
  // Customer 14 gets four logins, published as "MISTR,KTELMUSAR,TUMENOSK,KVOTELA"; others get the
  // first two.
  if (customer == 14) logins.insert(logins.end(), {"TUMENOSK", "KVOTELA"});
  return logins;
}

}  // namespace obr::shell

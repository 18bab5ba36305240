#pragma once
// The settings of an installation that must not be in its tables, since
// every user of the installation may write those: the key of the users
// table's cipher and seal, the customer number `qmain`, and the login lists
// of the administrators (`QSPRAVCI`) and the job maintainers (`QZAKSPRAV`),
// and the privileged cashier login (`QKORB`).
//
// They live in the file "instalace.conf" of the installation root, made at
// the first start with a random key. Only its owner may read or write it:
// it is written with mode 0600, and a file that is a symbolic link, is not
// a regular file, belongs to another user or that the group or others may
// read, write or run is refused rather than read. So the installation is
// worked in by the one account of the operating system that owns the file.
//
// The file holds UTF-8 lines "key=value": klic (64 hexadecimal digits),
// zakaznik (the customer number), spravci and zakspravci (logins separated
// by commas), pokladni (the privileged cashier login; empty grants nothing,
// "KORB" until the file says otherwise), konsolidace, dennipocatek,
// vykazynastroje, prepisfirem and cashflow (login lists, see below) and podpis (the name that signs the mailed list of
// issued invoices, `QPODPIS`; empty until set), aktualizace,
// seznamaktualizaci, proxyjmeno and proxyheslo (the update downloader's
// server, list and proxy login; empty until set), dmsslozka, ipraslozka and
// pobocka (folders of one customer's imports). Blank lines, lines beginning with "#" and unknown keys are
// ignored. A year transfer must copy it with the users table, whose rows it
// seals.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/session.h"

namespace obr::shell {

inline constexpr std::string_view kSettingsFileName = "instalace.conf";

struct InstallationSettings {
  std::string key;                          // 64 hexadecimal digits
  long long customer = 0;                   // qmain
  std::vector<std::string> administrators;  // QSPRAVCI
  std::vector<std::string> jobMaintainers;  // QZAKSPRAV
  std::string cashierLogin = "KORB";        // QKORB
  // The logins the profit and loss consolidation by the parent group's
  // accounts is for (QKONSOLID), and those whose period profit and loss opens
  // account 551.00 by the days of the period (QDENNIPOC). Unset: the names
  // the installations have always used (defaultConsolidationLogins).
  std::optional<std::vector<std::string>> consolidationLogins;
  std::optional<std::vector<std::string>> dailyOpeningLogins;
  // The logins the earlier statements screen shows its maintenance tools to
  // (QVYKNASTR); a login written after "=" is compared exactly, others
  // without regard to letter case. Unset: kDefaultStatementToolLogins.
  std::optional<std::vector<std::string>> statementToolLogins;
  // The logins that may reassign a partner's documents by name from the
  // partner detail (QPREPISFIR, key prepisfirem); unset: MISTR, PRESKANJ and
  // KTELMUSAR. At the customer telvac every login may.
  std::optional<std::vector<std::string>> reassignmentLogins;
  // The logins the cash-flow forecast shows "Datumy" and "Banka" to (key
  // cashflow); unset: MISTR and KTELMUSAR. An empty list grants nothing.
  std::optional<std::vector<std::string>> cashFlowLogins;
  std::string signer;  // QPODPIS
  // The update downloader: the update server's base address (key
  // aktualizace), the address of its update list (seznamaktualizaci), and
  // the proxy login of the single-file download (proxyjmeno, proxyheslo).
  std::string updateServer;
  std::string updateList;
  std::string updateProxyUser;
  std::string updateProxyPassword;
  // Folders of one customer's imports, Windows paths as the installations
  // know them (keys dmsslozka, ipraslozka, pobocka): the dealer system's
  // output (QDMSCESTA), the outside invoicing system's tables (QIPRACESTA)
  // and the branch folder of the sales-task takeover (QPOBOCKA).
  std::string dmsFolder = "c:\\_dms\\out\\";
  std::string ipraFolder = "C:\\DATA\\IPRA\\";
  std::string branchFolder = "POBOCKA";
};

// MISTR and KTELMUSAR; at the customer ivb also TUMENOSK and KVOTELA.
std::vector<std::string> defaultConsolidationLogins(long long customer);
inline const std::vector<std::string> kDefaultDailyOpeningLogins{"PRESKAN"};
inline const std::vector<std::string> kDefaultStatementToolLogins{"=MISTR", "KTELMUSAR"};
inline const std::vector<std::string> kDefaultReassignmentLogins{"MISTR", "PRESKANJ", "KTELMUSAR"};
inline const std::vector<std::string> kDefaultCashFlowLogins{"MISTR", "KTELMUSAR"};

struct SettingsResult {
  bool ok = false;
  std::string error;  // Czech, when not ok
  bool created = false;
  InstallationSettings settings;
};

std::filesystem::path settingsFile(const std::filesystem::path& root);

// Reads the file; not ok when it is missing, refused or damaged.
SettingsResult loadSettings(const std::filesystem::path& root);
// Reads the file, or makes it with a new random key when there is none.
// Two programs starting at once make one file: the second reads the first's.
SettingsResult loadOrCreateSettings(const std::filesystem::path& root);
// Replaces the file as a whole (a new file renamed over the old one).
// Empty on success, else the reason. Logins holding a comma, a line break
// or nothing are refused.
std::string saveSettings(const std::filesystem::path& root, const InstallationSettings& settings);

// Whether the login is one of the list: equal, blanks around and letter
// case ignored.
bool listed(const std::vector<std::string>& logins, std::string_view login);
// Whether the login (`qloginjm`) sees the forecast's privileged buttons.
bool cashFlowPrivileged(const InstallationSettings& settings, std::string_view login);
// The list as the shared values hold it: "ADMIN,KAREL".
std::string loginList(const std::vector<std::string>& logins);

// Publishes `qmain`, `QSPRAVCI`, `QZAKSPRAV`, `QKORB`, `QKONSOLID` and
// `QDENNIPOC`, `QPREPISFIR`, `QPODPIS`, `QDMSCESTA`, `QIPRACESTA` and
// `QPOBOCKA`. The key is never put into a shared value.
void publishSettings(Session& s, const InstallationSettings& settings);

}  // namespace obr::shell

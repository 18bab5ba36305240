#pragma once
// Sending the payment order to the bank: the groups of the order (one per
// payer bank code and account), the proposed file names, the choice of the
// layout by the payer's bank code, the ABO/KPC layout (the others are in
// order_files.h), and the send itself
// (file, archive batch, day's file number, the question whether to delete
// the sent rows, the marks of the paid invoices).
//
// A file goes into the payer account's order folder (`upucesta`), where the
// bank's own program imports it. It is written under a temporary name and
// renamed when complete; only then are the sent rows archived and the
// day's number stored, so a file that cannot be written changes nothing.
// The batch and the file number are drawn while the archive and the
// account row are locked, so two users sending at once get different ones.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::payments {

// ---- writing primitives ---------------------------------------------------------

// A folder as the account rows hold it ("D:\BANKA\", "\BANKA", "BANKA\"):
// backslashes as the system's separators, a drive letter dropped; a
// relative folder lies in the firm folder, an empty one is the firm folder.
std::filesystem::path accountFolder(const Session& s, std::string_view folder);

// The text trimmed, preceded by zeros up to `width` characters (a longer
// text whole).
std::string zeroPadded(std::string_view s, std::size_t width);
// A text of a bank record: control characters (tabs, line breaks) as blanks.
std::string recordText(std::string_view s);

// Writes the lines, trimmed at both ends and each ended by CR LF, in
// Windows-1250, into `file` (replaced): first under a temporary name beside
// it, renamed when complete. False when the file could not be written;
// nothing of it is left then. Records of fixed width keep their blanks
// (`trimLines` false).
bool writeOrderFile(const std::filesystem::path& file, const std::vector<std::string>& lines, bool trimLines = true);

// ---- groups and names ---------------------------------------------------------------

struct SendGroup {
  std::string bank;     // `pivlbank`
  std::string account;  // `pciuc`, trimmed
  Decimal total;        // sum of `castka`
};
// One group a payer bank code and account number among the rows the order
// shows, ordered by the bank code, then the account.
std::vector<SendGroup> sendGroups(db::Table& vprikaz);

// The values a proposed file name is made of.
struct NameParts {
  std::string bank;      // the group's bank code
  std::string currency;  // the account's `umena`, trimmed
  std::string folder;    // the account's `upucesta`, trimmed, put before the name as it is
  std::string oddo, kodpor, kdatpor;
  Date today;
  std::string citicard;  // `qciticard`
  bool slovakIncoming = false;  // "Slovensko - zahr." ticked (extension SKA)
  std::string unique;    // an eight-character unique name (0300, 5500)
};
// The name proposed for the group's file (0100, 0800 and 0600 carry the
// day's number, which begins at the first three characters of `oddo`).
std::string proposedFileName(const NameParts& p);

// ---- layouts --------------------------------------------------------------------------

enum class Layout { MulticashEuro, Swift, MulticashCrown, Best, Abo, Csv, None };
// The layout of a group's bank code, by the trimmed processing mode (`B`
// for an account in a foreign currency) and the extension for 8370.
Layout layoutOf(std::string_view bank, std::string_view mode, std::string_view ober);
// The processing mode the writers use: the trimmed `uvpzprac`, "B" for an
// account in a currency other than the crown.
std::string writerMode(const db::Table& bucty);

// One order row as the ABO/KPC item needs it.
struct AboItem {
  std::string ppredu, pciuc;              // payer account
  std::string ppredpu, puc, pindbank;     // payee account
  std::string pcst, pvar, pcon, ppspec;   // hundredths and symbols
  std::string nazev;
};
AboItem aboItem(const db::Table& vprikaz);

struct AboAccount {
  std::string nazev, cklienta, oddo, kodpob, kodbanky, uvpbank;
};
AboAccount aboAccount(const db::Table& bucty);

// The groups of 95 items at most of one payer account each.
inline constexpr std::size_t kAboGroupItems = 95;
inline constexpr std::size_t kAboMaxGroups = 100;

struct AboFile {
  std::vector<std::string> lines;  // each at most 90 characters
  std::string error;               // why the file cannot be made, in Czech
};
// The lines of the file for the items (in payer-account order), the due
// date and the day's file number `kodpor`.
AboFile aboFile(const std::vector<AboItem>& items, const AboAccount& account, Date due, std::string_view kodpor);

// The file of the ABO/KPC layout by the account's bank code: 0800
// "UCET.KPC", 0600 the name entered, otherwise "KBPRO" + the file number.
std::string aboFileName(std::string_view uvpbank, std::string_view folder, std::string_view entered,
                        std::string_view kodpor);

// ---- sending ----------------------------------------------------------------------------

enum class SendOutcome {
  Sent,      // file written, rows archived, number stored (deleted or kept as answered)
  NoFile,    // no layout for the group: a message said so, nothing changed
  Refused,   // the file could not be made or written: a message said so, nothing changed
};

inline const std::string kCannotWrite = "Nelze vytvořit výstupní soubor ";
inline const std::string kDeleteSentAbo = "Zrušit? Pozor již nepůjdou vytisknout !";

// Sends the order rows of the chosen group from the current `bucty` row.
// The writer by the account and the group's bank code: an account at 0800
// in internet banking writes ABO/KPC in its 0800 form ("UCET.KPC", or
// "KBPRO" + number on the installation that numbers them; its rows leave
// the order without a question) or, for a euro account, the semicolon file;
// the others take the layout of layoutOf. ABO/KPC, BEST and the 0800 files
// take the group's rows in payer-account order, draw the archive batch
// (the highest `pcislo` + 1) and the day's number, and archive the rows
// written once the file is complete; MULTICASH, SWIFT and the comma-
// separated file take every row of their bank codes in the order's order
// and neither archive nor count. Then the layout's deletion question (none
// for the comma-separated file, whose rows stay) and, on "A", the marks of
// the paid invoices of the open firm (ABO/KPC and the 0800 files, a row in
// a currency compared with the invoice's rest in that currency). `entered`
// is the file name of the send screen, `due` its due date. The file
// written, when one was.
SendOutcome sendGroup(Session& s, std::string_view bank, std::string_view entered, Date due,
                      std::filesystem::path* written = nullptr);

}  // namespace obr::payments

/*
 * Turns the rows of the payment order into a file for the bank. sendGroup is the centre: it picks
 * a writer from the bank, the account's mode and its currency, collects the rows, builds the lines
 * and writes them through writeOrderFile. The writers named by archives also draw a day number and
 * a batch number under locks, copy the rows into the archive and store the new number with them.
 * Only after that may markAndDelete remove the rows sent. The other writers just write the file,
 * and may then offer the deletion.
 */
#include "payments/bank_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <system_error>

#include "data/open.h"
#include "payments/bank_accounts.h"
#include "payments/order_files.h"
#include "payments/order_items.h"
#include "runtime/aside_file.h"
#include "runtime/db/commit_group.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::payments {

namespace fs = std::filesystem;

namespace {

// Compared with data::customerNumber. In markAndDelete this installation marks its invoices in any
// task and fills datpu besides.
inline constexpr int kCustomerVorn = 99;
// Its MULTICASH ordering party carries the full name and the address.
inline constexpr int kCustomerZitar = 199;

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// Takes no sign and stops at the first character that is not a digit: " 250.00" gives 250, "-5"
// and a blank text give 0.
long long leadingNumber(std::string_view s) {
  s = text::trimLeft(s);
  long long n = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string rightAligned(std::string_view s, std::size_t width) {
  return s.size() >= width ? std::string(s) : std::string(width - s.size(), ' ') + std::string(s);
}

// Exactly `width` characters: cut or padded with blanks.
std::string fixed(std::string_view s, std::size_t width) { return text::padRight(text::left(s, width), width); }

std::string ddmmyy(Date d) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", d.day(), d.month(), d.year() % 100);
  return buf;
}
std::string yymmdd(Date d) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", d.year() % 100, d.month(), d.day());
  return buf;
}
std::string yyyymmdd(Date d) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
  return buf;
}

void tell(Session& s, const std::string& text) {
  s.dialogs().ask(Question{text, kOrderTitle, Icon::Information, {kOk}, 0, 0});
}

// The file name as the send screen holds it ("D:\BANKA\KBPRO1.KPC"): its
// folder resolved as the account's folders are, its name kept.
fs::path fileOf(const Session& s, std::string_view name) {
  const std::string n = trimmed(name);
  const std::size_t cut = n.find_last_of("\\/");
  // A bare name lands in the firm folder, which is what accountFolder returns for a blank folder;
  // "BANKA\KBPRO1.KPC" goes into BANKA below it.
  if (cut == std::string::npos) return accountFolder(s, "") / n;
  return accountFolder(s, n.substr(0, cut + 1)) / n.substr(cut + 1);
}

// Unlocks what it locked when the send ends, however it ends.
struct Locks {
  // Each pointer is set only once its lock is held, so an early return releases exactly what was
  // taken. Both tables have to outlive this object.
  db::Table* archive = nullptr;
  db::Table* account = nullptr;
  ~Locks() {
    if (archive) archive->unlockFile();
    if (account) account->unlockRecord();
  }
};

}  // namespace

// ---- writing primitives -------------------------------------------------------------

fs::path accountFolder(const Session& s, std::string_view folder) {
  std::string f = trimmed(folder);
  // The drive letter is dropped and backslashes become slashes: "C:BANKA\OUT" turns into BANKA/OUT
  // below the firm folder. A path that is absolute after this is taken as it stands.
  if (f.size() >= 2 && std::isalpha(static_cast<unsigned char>(f[0])) && f[1] == ':') f.erase(0, 2);
  std::replace(f.begin(), f.end(), '\\', '/');
  if (f.empty()) return s.firmFolder();
  const fs::path p(f);
  return p.is_absolute() ? p : s.firmFolder() / p;
}

// Blanks around the text are removed first and the length is counted by text::length: " 19 " at
// width 6 gives "000019". A longer text is returned whole, so a caller that needs a fixed width
// must cut it itself.
std::string zeroPadded(std::string_view s, std::size_t width) {
  const std::string t = trimmed(s);
  const std::size_t n = text::length(t);
  return n >= width ? t : std::string(width - n, '0') + t;
}

// Control characters are replaced one for one by blanks. The columns keep their places, and a line
// break inside a name cannot split a record in two.
std::string recordText(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

bool writeOrderFile(const fs::path& file, const std::vector<std::string>& lines, bool trimLines) {
  std::string bytes;
  for (const std::string& line : lines) {
    // Lines are held in UTF-8 and converted only here, so widths have to be settled before this
    // point.
    bytes += text::fromUtf8(trimLines ? text::trim(line) : std::string_view(line));
    bytes += "\r\n";
  }
  // An empty text from writeAside means success; the error text itself is not passed on, and
  // callers show their own message.
  return writeAside(file, bytes).empty();
}

// ---- groups and names -----------------------------------------------------------------

std::vector<SendGroup> sendGroups(db::Table& vprikaz) {
  // The map sums rows with the same bank and account wherever they stand, and yields the groups
  // sorted by bank code, then account. The payer's prefix is not part of the key.
  std::map<std::pair<std::string, std::string>, Decimal> sums;
  // Record 0 stands for no current row; otherwise the walk ends by returning to the row where it
  // began.
  const std::int64_t at = vprikaz.eof() ? 0 : vprikaz.recno();
  const int fBank = vprikaz.field("pivlbank"), fAccount = vprikaz.field("pciuc"), fAmount = vprikaz.field("castka");
  for (bool ok = vprikaz.goTop(); ok; ok = vprikaz.skip(1)) {
    const db::Row r = vprikaz.row();
    sums[{trimmed(r.text(fBank)), trimmed(r.text(fAccount))}] += r.number(fAmount);
  }
  if (at > 0) vprikaz.go(at);
  std::vector<SendGroup> groups;
  for (const auto& [key, total] : sums) groups.push_back({key.first, key.second, total});
  return groups;
}

std::string proposedFileName(const NameParts& p) {
  // day follows the date rule of nextFileNumber, next is always kodpor + 1. With oddo "816850",
  // kodpor "820" and a kdatpor of another day, bank 0100 gets KBPRO816.KPC while bank 8040 gets
  // OBER821.CFD.
  const FileNumber n = nextFileNumber(p.oddo, p.kodpor, p.kdatpor, p.today);
  const std::string day = trimmed(n.kodpor);
  const std::string next = std::to_string(leadingNumber(p.kodpor) + 1);
  const bool crown = isCrownAccount(p.currency);
  if (p.bank == "0100" || p.bank == "0800") return p.folder + "KBPRO" + day + ".KPC";
  if (p.bank == "0600") return p.folder + "MO" + yymmdd(p.today) + day + (crown ? ".GPC" : ".ZP");
  // Carries no folder, unlike the other names, because sendGroup looks up the account's folder
  // itself for the comma-separated file.
  if (p.bank == "0400") return "LCY-" + trimmed(p.citicard) + "-" + yyyymmdd(p.today) + "-001.txt";
  if (p.bank == "0300" || p.bank == "5500") return p.folder + p.unique;
  if (p.bank == "8040") return p.folder + "OBER" + next + ".CFD";
  if (p.bank == "8370") return p.folder + "OBER" + next + (p.slovakIncoming ? ".SKA" : ".SKI");
  return p.folder + "UCET.KPC";
}

// ---- layouts ------------------------------------------------------------------------------

Layout layoutOf(std::string_view bank, std::string_view mode, std::string_view ober) {
  const std::string b = trimmed(bank), m = trimmed(mode);
  // The mode matters only for 0100, 0800 and 0600: bank 0600 gives Best with "B", Abo with "I" and
  // None with anything else. For 8370 the value of ober decides, and whatever is not "SKI" means
  // Swift.
  if (b == "8370") return trimmed(ober) == "SKI" ? Layout::MulticashEuro : Layout::Swift;
  if (b == "0300" || b == "5500" || b == "8040" || b == "2700") return Layout::MulticashCrown;
  if (b == "0600" && m == "B") return Layout::Best;
  if ((b == "0100" || b == "0800" || b == "0600") && m == "I") return Layout::Abo;
  if (b == "0400") return Layout::Csv;
  return Layout::None;
}

std::string writerMode(const db::Table& bucty) {
  if (bucty.eof()) return {};
  // The currency outranks the stored mode: an account in euros set to "I" still yields "B", which
  // layoutOf turns into Best at 0600 and into None at 0100.
  if (!isCrownAccount(text::trim(bucty.text("umena")))) return "B";
  return trimmed(bucty.text("uvpzprac"));
}

// Copies the current row's texts as they are, blanks included; trimming and padding are left to
// aboFile.
AboItem aboItem(const db::Table& o) {
  AboItem i;
  i.ppredu = o.text("ppredu");
  i.pciuc = o.text("pciuc");
  i.ppredpu = o.text("ppredpu");
  i.puc = o.text("puc");
  i.pindbank = o.text("pindbank");
  i.pcst = o.text("pcst");
  i.pvar = o.text("pvar");
  i.pcon = o.text("pcon");
  i.ppspec = o.text("ppspec");
  i.nazev = o.text("nazev");
  return i;
}

AboAccount aboAccount(const db::Table& b) {
  AboAccount a;
  if (b.eof()) return a;
  a.nazev = b.text("nazev");
  a.cklienta = b.text("cklienta");
  a.oddo = b.text("oddo");
  a.kodpob = b.text("kodpob");
  a.kodbanky = b.text("kodbanky");
  // Trimmed here because aboFile compares it with "0800"; the other texts are cut or padded to
  // width when the lines are made.
  a.uvpbank = trimmed(b.text("uvpbank"));
  return a;
}

AboFile aboFile(const std::vector<AboItem>& items, const AboAccount& account, Date due, std::string_view kodpor) {
  AboFile f;
  const long long number = leadingNumber(kodpor);
  // The header line has three places for the number, so 1000 would shift the columns behind it.
  if (number > 999) {
    f.error = "Číslo souboru dne by přesáhlo 999, soubor nelze vytvořit.";
    return f;
  }
  // The groups: a new one at every other payer account and after 95 items.
  struct Group {
    std::size_t first, count;
    long long total;
  };
  std::vector<Group> groups;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Only the previous item is compared, so the items must arrive sorted by account. The empty
    // test comes first and keeps items[i - 1] from being read at i = 0. A hundred items of one
    // account make groups of 95 and 5.
    const bool fresh = groups.empty() || trimmed(items[i].pciuc) != trimmed(items[i - 1].pciuc) ||
                       groups.back().count == kAboGroupItems;
    if (fresh) groups.push_back({i, 0, 0});
    ++groups.back().count;
    groups.back().total += leadingNumber(items[i].pcst);
  }
  if (groups.size() > kAboMaxGroups) {
    f.error = "Příkaz má více než 100 skupin položek (nejvýše 95 položek jednoho účtu ve skupině), soubor nelze "
              "vytvořit.";
    return f;
  }
  // Tested before the first line is made, so a result with an error has no lines. A total of
  // 9999999999 still passes.
  for (const Group& g : groups)
    if (g.total >= 10'000'000'000LL) {
      f.error = "Součet skupiny příkazů je příliš velký pro soubor banky, soubor nelze vytvořit.";
      return f;
    }
  const std::string date = ddmmyy(due);
  // Control characters are blanked before the cut to 90 characters, so each record stays on one
  // line.
  auto line = [&f](std::string s) { f.lines.push_back(text::left(recordText(s), 90)); };
  line("UHL1" + date + fixed(account.nazev, 20) + fixed(account.cklienta, 10) + fixed(account.oddo, 6));
  line("1 1501 " + rightAligned(std::to_string(number), 3) + fixed(account.kodpob, 3) + " " +
       fixed(account.kodbanky, 4));
  const bool bank0800 = account.uvpbank == "0800";
  for (const Group& g : groups) {
    const AboItem& head = items[g.first];
    // The group line carries the payer and the sum of its items: prefix "19", number "2000145399"
    // and total 250000 give "2 000019-2000145399 00000000250000" and the date.
    line("2 " + zeroPadded(head.ppredu, 6) + "-" + zeroPadded(head.pciuc, 10) + " " +
         zeroPadded(std::to_string(g.total), 14) + " " + date);
    for (std::size_t i = g.first; i < g.first + g.count; ++i) {
      const AboItem& it = items[i];
      // Blanks inside the constant symbol are removed before the padding: "3 8" becomes "0038".
      std::string constant;
      for (char c : it.pcon)
        if (c != ' ') constant += c;
      // The bank code and the constant symbol share one ten-character column: "0800" and "0308"
      // give "0008000308". For 0800 the amount has 12 places instead of 14 and the name is left
      // out.
      std::string l = zeroPadded(it.ppredpu, 6) + "-" + zeroPadded(it.puc, 10) + " " +
                      zeroPadded(it.pcst, bank0800 ? 12 : 14) + " " + zeroPadded(it.pvar, 10) + " 00" +
                      fixed(it.pindbank, 4) + zeroPadded(constant, 4) + " " +
                      text::left(zeroPadded(it.ppspec, 10), 10);
      if (!bank0800) l += " AV:" + text::left(trimmed(it.nazev), 35);
      line(l);
    }
    line("3 +");
  }
  line("5 +");
  return f;
}

std::string aboFileName(std::string_view uvpbank, std::string_view folder, std::string_view entered,
                        std::string_view kodpor) {
  // The folder is joined to the name as it stands, so it has to end with its separator. For 0600
  // the entered name is used; a KBPRO name comes from the number drawn, "816" giving KBPRO816.KPC,
  // whatever was entered.
  const std::string bank = trimmed(uvpbank), f = trimmed(folder);
  if (bank == "0800") return f + "UCET.KPC";
  if (bank == "0600") return trimmed(entered);
  return f + "KBPRO" + trimmed(kodpor) + ".KPC";
}

// ---- sending ---------------------------------------------------------------------------------

namespace {

// The writer of a group: the layouts of layoutOf, and the two of an
// account at 0800 in internet banking (ABO/KPC in its 0800 form for one in
// crowns or another currency, the semicolon file for one in euros).
enum class Writer { Abo, Best, Crown0800, Euro0800, MulticashCrown, MulticashEuro, Swift, Csv };

// These writers need an account row, take the rows shown without widening the selection, and go
// through the locks, the numbers and the archive in sendGroup.
bool archives(Writer w) {
  return w == Writer::Abo || w == Writer::Best || w == Writer::Crown0800 || w == Writer::Euro0800;
}

inline const std::string kDeleteSentEuro0800 = "Zrušit? Pozor již nepůjdou vytisknout ?";
inline const std::string kDeleteSentMulticashEuro = "Zrušit? Pozor již nepůjde znovu poslat ?";
inline const std::string kDeleteSentSwift = "Zrušit? Pozor již nepůjde znovu poslat !";
inline const std::string kDeleteSentMulticashCrown = "Zrušit? Pozor již nepůjde znovu poslat!";
inline const std::string kDeleteSentBest = "Zrušit? Pozor již nepůjde znovu poslat ?";

// The rows the order shows, in its order.
std::vector<std::int64_t> shownRows(db::Table& order) {
  // Record numbers are collected first because the later steps move through the table and delete
  // from it, which would disturb a walk in progress.
  std::vector<std::int64_t> rows;
  for (bool ok = order.goTop(); ok; ok = order.skip(1)) rows.push_back(order.recno());
  return rows;
}

// The rows by payer bank code, prefix and account number; rows of one
// account in the order they were entered.
std::vector<std::int64_t> inAccountOrder(db::Table& order, const std::vector<std::int64_t>& rows) {
  std::vector<std::pair<std::string, std::int64_t>> keyed;
  for (std::int64_t r : rows) {
    order.go(r);
    keyed.push_back({order.text("pivlbank") + order.text("ppredu") + order.text("pciuc"), r});
  }
  // The sort is stable and looks at the key alone, so rows of one account keep the order they came
  // in. aboFile needs equal accounts side by side to group them.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::int64_t> out;
  for (const auto& [k, r] : keyed) out.push_back(r);
  return out;
}

// Every row of the order with one of the bank codes, whatever its payer account.
void restrictToBanks(db::Table& order, std::vector<std::string> banks) {
  const int f = order.field("pivlbank");
  // The filter outlives this call, so it owns the list of banks instead of referring to the
  // argument.
  order.setFilter([f, banks = std::move(banks)](const db::Row& r) {
    // Holds the text that the view b looks into; it has to live until the search is done.
    const std::string bank = r.text(f);
    const std::string_view b = text::trim(bank);
    return std::find(banks.begin(), banks.end(), b) != banks.end();
  });
}

// The unpaid rest of the current invoice in the currency of an order row:
// in crowns the total with the duty less what was paid, in the invoice's
// currency its amount in that currency less what was paid in it.
Decimal unpaidRest(const db::Table& dofa, std::string_view mena) {
  // In crowns a total of 1000 with a duty of 50 and 300 already paid leaves 750. The result is
  // compared with the row's amount to tell a full payment.
  if (isCrownAccount(text::trim(mena))) return invoiceTotal(dofa) + dofa.number("dclo") - dofa.number("jizuhr");
  return dofa.number("mencastka") - dofa.number("menjizuhr");
}

// The rows sent leave the order; on the installations that keep the dates
// of their payments, the invoices the rows pay are marked first. The marks
// and the deletion are stored together.
void markAndDelete(Session& s, db::Table& order, const std::vector<std::int64_t>& rows, Date due, bool mark) {
  db::Workspace& ws = s.data();
  SharedValues& v = s.values();
  const int customer = data::customerNumber(s);
  const bool marks = mark && ((s.task() == "U2" && customer == kCustomerKruv) || customer == kCustomerVorn);
  // Stays null when no marking is wanted or dofa is not open; the rows are then deleted without
  // marks.
  db::Table* dofa = marks ? ws.find("dofa") : nullptr;
  const bool fullDate = v.exists("qprikdz") && v.logical("qprikdz");
  const std::string ico = v.text("qico");
  try {
    for (std::int64_t r : rows) {
      order.go(r);
      const std::int64_t source = order.number("gorec").toInt64().value_or(0);
      // An invoice is touched only when the row names one, belongs to this firm and the record
      // exists undeleted. The row itself is deleted in either case.
      if (dofa && source > 0 && orderRowOfFirm(order, ico) && dofa->go(source) && !dofa->isDeleted()) {
        // The payment date is set only when qprikdz is on and the row pays exactly the unpaid
        // rest; a part payment leaves datzapl alone.
        if (fullDate && order.number("castka") == unpaidRest(*dofa, order.text("mena"))) dofa->set("datzapl", due);
        if (customer == kCustomerVorn) dofa->set("datpu", due);
      }
      order.deleteRow();
    }
  } catch (const db::DbError& e) {
    // A failure at one row takes back the deletions and marks of the rows before it as well, so
    // the two tables stay in step.
    order.revert();
    if (dofa) dofa->revert();
    tell(s, "Odeslané příkazy nelze zrušit: " + std::string(e.what()));
    order.goTop();
    return;
  }
  db::CommitGroup removed{order};
  if (dofa) removed.add(*dofa);
  if (const db::CommitResult r = removed.commit(); !r) {
    removed.revert();
    tell(s, "Odeslané příkazy nelze zrušit: " + r.message);
  }
  order.goTop();
}

// The firm's first account at the bank, made current; its BIC.
std::string bicOfBank(db::Table& bucty, std::string_view bank) {
  // On a hit the table stays on the row found; on a miss it returns to where it was and the result
  // is empty.
  const std::int64_t at = bucty.eof() ? 0 : bucty.recno();
  for (bool ok = bucty.goTop(); ok; ok = bucty.skip(1))
    if (text::trim(bucty.text("uvpbank")) == bank) return trimmed(bucty.text("uswift"));
  if (at > 0) bucty.go(at);
  return {};
}

// The name as the account's folder and a file name make it for a message.
std::string shownName(std::string_view folder, const std::string& file) {
  std::string f = trimmed(folder);
  if (!f.empty() && f.back() != '\\' && f.back() != '/') f += '\\';
  return f + file;
}

}  // namespace

// Works on the rows the order currently shows and on the current account row, so the caller sets
// both before the call. NoFile means that no writer fits or the account row is missing, Refused
// that a later step failed, and Sent that the file is written. The path goes to written only on
// success. A failed deletion afterwards is reported by markAndDelete but does not change the
// result.
SendOutcome sendGroup(Session& s, std::string_view bank, std::string_view entered, Date due, fs::path* written) {
  db::Workspace& ws = s.data();
  db::KeepSelection keepSelection(ws);
  db::Table& order = ws.get("vprikaz");
  db::Table& bucty = ws.get("bucty");
  SharedValues& v = s.values();
  const std::string b = trimmed(bank);
  const std::string folder = bucty.eof() ? std::string() : trimmed(bucty.text("upucesta"));
  const bool internet0800 = !bucty.eof() && trimmed(bucty.text("uvpbank")) == "0800" &&
                            trimmed(bucty.text("uvpzprac")) == "I";
  // The writers of 0800 in internet banking keep the account's mode, whatever its currency.
  const std::string mode = internet0800 ? std::string("I") : writerMode(bucty);
  // Both shared values are set before the checks, so they change even when the send is then
  // refused.
  v.set("qcestapu", folder);
  v.set("qvpzprac", mode);

  Writer w = Writer::Abo;
  if (internet0800) {
    // Only the exact text "EUR" selects the semicolon file; a blank or any other currency takes
    // the crown form.
    w = trimmed(bucty.text("umena")) == "EUR" ? Writer::Euro0800 : Writer::Crown0800;
  } else {
    switch (layoutOf(b, mode, v.exists("qober") ? v.text("qober") : std::string())) {
      case Layout::Abo: w = Writer::Abo; break;
      case Layout::Best: w = Writer::Best; break;
      case Layout::MulticashCrown: w = Writer::MulticashCrown; break;
      case Layout::MulticashEuro: w = Writer::MulticashEuro; break;
      case Layout::Swift: w = Writer::Swift; break;
      case Layout::Csv: w = Writer::Csv; break;
      case Layout::None:
        if (bucty.eof())
          tell(s, "Pro účet skupiny není v bankovních účtech firmy žádný řádek, soubor nelze vytvořit.");
        else
          tell(s, "Účet banky " + b + " nemá režim zpracování, pro který se soubor příkazů vytváří (I).");
        return SendOutcome::NoFile;
    }
  }
  // These writers lock the account row and store the number in it, so they cannot do without one.
  // The others can run with the account table at its end.
  if (archives(w) && bucty.eof()) {
    tell(s, "Pro účet skupiny není v bankovních účtech firmy žádný řádek, soubor nelze vytvořit.");
    return SendOutcome::NoFile;
  }

  // The rows written: the chosen group in payer-account order, or every
  // row of the layout's bank codes in the order's own order.
  std::vector<std::int64_t> rows;
  // The first three cases widen the send from the chosen group to all rows of their banks; the
  // rows must be collected after this.
  switch (w) {
    case Writer::MulticashCrown: restrictToBanks(order, {"0300", "5500", "8040", "2700"}); break;
    case Writer::MulticashEuro:
    case Writer::Swift: restrictToBanks(order, {"8370"}); break;
    case Writer::Csv: restrictToBanks(order, {"0400"}); break;
    default: break;
  }
  rows = shownRows(order);
  if (archives(w)) rows = inAccountOrder(order, rows);
  // Built in the same order as rows, so the lines of the file follow the order in which the rows
  // are archived or deleted.
  std::vector<OrderRow> content;
  for (std::int64_t r : rows) {
    order.go(r);
    content.push_back(orderRow(order));
  }
  // MULTICASH in crowns and the comma-separated file leave the order unrestricted.
  auto finish = [&order, w](SendOutcome o) {
    // The euro MULTICASH and SWIFT writers keep their filter on 8370, and the archiving writers
    // did not change the filter.
    if (w == Writer::MulticashCrown || w == Writer::Csv) order.clearFilter();
    order.goTop();
    return o;
  };

  // This path takes no lock, draws no number and archives nothing.
  if (!archives(w)) {
    OrderLines file;
    std::string name = trimmed(entered);
    fs::path path;
    switch (w) {
      case Writer::MulticashCrown: {
        OrderingParty party;
        party.qfirma = v.text("qfirma");
        party.fullAddress = data::customerNumber(s) == kCustomerZitar;
        if (party.fullAddress) {
          party.qfirma1 = v.text("qfirma1");
          party.qfirma2 = v.text("qfirma2");
          party.qulice = v.text("qulice");
          party.qpsc = v.text("qpsc");
          party.qobec = v.text("qobec");
        }
        file = multicashCrownFile(content, party, due);
        break;
      }
      case Writer::MulticashEuro: file = multicashEuroFile(content, v.text("qfirma"), due); break;
      case Writer::Swift: {
        // The name inside the file comes from qnazprik when that is filled, otherwise from the
        // last part of the entered name: "BANKA\OBER5.SKA" gives "OBER5.SKA".
        const std::size_t cut = name.find_last_of("\\/");
        // The name without its folder, as the screen sets it for the bank's program.
        const std::string own = !text::trim(v.text("qnazprik")).empty()
                                    ? v.text("qnazprik")
                                    : (cut == std::string::npos ? name : name.substr(cut + 1));
        file = swiftFile(content, v.text("qfirma"), bicOfBank(bucty, "8370"), own);
        break;
      }
      default: {  // the comma-separated file: never over an older one
        file = csvFile(content);
        const fs::path dir = accountFolder(s, folder);
        std::string chosen;
        // Takes the first proposed name that is not in the folder yet. When each attempt meets an
        // existing file, path stays empty and the send is refused below.
        for (int attempt = 1; attempt <= kCsvAttempts; ++attempt) {
          chosen = csvFileName(entered, attempt);
          std::error_code ec;
          if (!fs::exists(dir / chosen, ec)) {
            path = dir / chosen;
            break;
          }
        }
        name = shownName(folder, chosen);
        if (path.empty()) {
          zprava(s, kCannotWrite + name, true);
          return finish(SendOutcome::Refused);
        }
        break;
      }
    }
    // Checked before anything is written, so a refused content leaves no file behind.
    if (!file.error.empty()) {
      tell(s, file.error);
      return finish(SendOutcome::Refused);
    }
    if (path.empty()) path = fileOf(s, name);
    if (!writeOrderFile(path, file.lines)) {
      zprava(s, kCannotWrite + name, true);
      return finish(SendOutcome::Refused);
    }
    if (written) *written = path;
    // Stays null for the comma-separated file, whose rows therefore remain in the order without a
    // question.
    const std::string* question = nullptr;
    if (w == Writer::MulticashCrown) question = &kDeleteSentMulticashCrown;
    if (w == Writer::MulticashEuro) question = &kDeleteSentMulticashEuro;
    if (w == Writer::Swift) question = &kDeleteSentSwift;
    if (question && anone(s, *question) == "A") markAndDelete(s, order, rows, due, false);
    return finish(SendOutcome::Sent);
  }

  // The numbers, drawn under locks: another user's send waits or fails.
  db::Table* archive = ws.find("vprikarc");
  if (!archive) {
    tell(s, "Archiv příkazů není otevřen, soubor nelze vytvořit.");
    return SendOutcome::Refused;
  }
  // Declared before the first lock is tried, so each return below releases what is held by then.
  Locks locks;
  if (!archive->lockFile()) {
    tell(s, "Archiv příkazů právě používá jiný uživatel, zkuste to znovu.");
    return SendOutcome::Refused;
  }
  locks.archive = archive;
  if (!bucty.lockRecord()) {
    tell(s, "Bankovní účet právě používá jiný uživatel, zkuste to znovu.");
    return SendOutcome::Refused;
  }
  locks.account = &bucty;
  // The number is computed from the values on disk, read while the record is locked; a stale copy
  // could give two sends the same number.
  bucty.refresh();
  const FileNumber number =
      nextFileNumber(bucty.diskValue("oddo").text(), bucty.diskValue("kodpor").text(),
                     bucty.diskValue("kdatpor").text(), s.today());
  const db::Predicate archiveFilter = archive->filter();
  // The highest batch must be sought over the whole archive, so its filter is lifted for the walk
  // and put back afterwards. A highest pcislo of 41 gives batch 42, an empty archive gives 1.
  archive->clearFilter();
  long long batch = 0;
  const int fNo = archive->field("pcislo");
  for (bool ok = archive->goTop(); ok; ok = archive->skip(1))
    batch = std::max<long long>(batch, archive->row().get(fNo).number().toInt64().value_or(0));
  ++batch;
  archive->setFilter(archiveFilter);

  std::vector<std::string> lines;
  std::string name;
  std::string error;
  switch (w) {
    case Writer::Abo:
    case Writer::Crown0800: {
      std::vector<AboItem> items;
      for (std::int64_t r : rows) {
        order.go(r);
        items.push_back(aboItem(order));
      }
      AboFile f = aboFile(items, aboAccount(bucty), due, number.kodpor);
      lines = std::move(f.lines);
      error = std::move(f.error);
      // The name is made from the number drawn under the lock, not from an earlier proposal. The
      // crown file of 0800 has a fixed name except at one installation, where it carries the
      // number.
      if (w == Writer::Abo)
        name = aboFileName(bucty.text("uvpbank"), folder, entered, number.kodpor);
      else
        name = data::customerNumber(s) == kCustomerKruv ? folder + "KBPRO" + trimmed(number.kodpor) + ".KPC"
                                                         : folder + "UCET.KPC";
      break;
    }
    case Writer::Best: {
      OrderLines f = bestFile(content, v.text("qfirma"), bucty.text("umena"), due, number.kodpor);
      lines = std::move(f.lines);
      error = std::move(f.error);
      name = trimmed(entered);
      break;
    }
    default:  // the euro file of 0800
      for (const OrderRow& r : content) lines.push_back(euroLine(r, due));
      name = euroFileName(folder, number.kodpor);
      break;
  }
  if (!error.empty()) {
    tell(s, error);
    return finish(SendOutcome::Refused);
  }
  const fs::path path = fileOf(s, name);
  // Lines of the Best writer keep their blanks at both ends; those of the other archiving writers
  // are trimmed.
  if (!writeOrderFile(path, lines, w != Writer::Best)) {
    zprava(s, kCannotWrite + name, true);
    return finish(SendOutcome::Refused);
  }

  // The rows written into the archive under the new batch, and the day's number.
  const db::Structure& a = archive->structure();
  // The file already exists at this point. If the tables cannot take the rows or the number, it is
  // removed again, so that no file is left for a batch the archive does not know.
  try {
    for (std::int64_t r : rows) {
      order.go(r);
      archive->appendBlank();
      // Columns are matched by name, and those the order lacks keep the values of the blank row.
      for (int i = 0; i < a.fieldCount(); ++i) {
        const std::string& field = a.field(i).name;
        if (order.structure().has(field)) archive->set(i, order.get(field));
      }
      // Set after the copy, so the new batch replaces any pcislo the loop may have brought along.
      archive->set("pcislo", batch);
    }
    bucty.set("kodpor", number.kodpor);
    bucty.set("kdatpor", number.kdatpor);
  } catch (const db::DbError& e) {
    archive->revert();
    bucty.revert(db::Scope::Row);
    std::error_code ec;
    fs::remove(path, ec);
    tell(s, "Příkaz k úhradě nelze uložit: " + std::string(e.what()));
    return finish(SendOutcome::Refused);
  }
  // The archive rows and the account's new number are stored as one group; if either went in
  // alone, the next send would draw from a state that does not match the archive.
  db::CommitGroup stored{*archive, bucty};
  if (const db::CommitResult r = stored.commit(true); !r) {
    stored.revert();
    std::error_code ec;
    fs::remove(path, ec);
    tell(s, "Příkaz k úhradě nelze uložit: " + r.message);
    return finish(SendOutcome::Refused);
  }
  // The pointers are cleared first, so the destructor does not unlock a second time. The locks end
  // before the question below, so other users do not wait while the dialog is open.
  locks.archive = nullptr;
  locks.account = nullptr;
  archive->unlockFile();
  bucty.unlockRecord();
  if (written) *written = path;

  // The rows sent: deleted on "A" (the crown file of 0800 asks nothing),
  // the invoices they paid marked.
  switch (w) {
    // The last argument allows the invoice marks; the Best writer passes false, so its rows are
    // deleted without touching an invoice. Any answer but "A" keeps the rows in the order,
    // although they are already archived.
    case Writer::Abo:
      if (anone(s, kDeleteSentAbo) == "A") markAndDelete(s, order, rows, due, true);
      break;
    case Writer::Best:
      if (anone(s, kDeleteSentBest) == "A") markAndDelete(s, order, rows, due, false);
      break;
    case Writer::Crown0800: markAndDelete(s, order, rows, due, true); break;
    default:
      if (anone(s, kDeleteSentEuro0800) == "A") markAndDelete(s, order, rows, due, true);
      break;
  }
  return finish(SendOutcome::Sent);
}

}  // namespace obr::payments

/*
 * Reads and maintains rows of the account table BUCTY. The row functions work on the current row
 * of the table they are given, so the caller positions it first; payerAccount splits the account
 * text for payment orders, and nextFileNumber computes a number that advanceFileNumber stores. The
 * private key passes through hideBankKey on its way into klics and through revealBankKey on its
 * way out. oprbanka runs once over a firm's older table, copies its rows into the root's table and
 * then erases the older files.
 */
#include "payments/bank_accounts.h"

#include <cctype>
#include <system_error>
#include <vector>

#include "data/catalogue.h"
#include "payments/fields.h"
#include "runtime/cipher.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::payments {

namespace fs = std::filesystem;

namespace {

std::string trimmed(const db::Table& t, std::string_view field) { return std::string(text::trim(t.text(field))); }

// The leading whole number of a text as the old runtime's VAL read it:
// blanks skipped, digits taken, anything else ends it (0 without digits).
long long leadingNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  // One sign at most is taken, and stepped over in the same expression: "-12" gives -12, while
  // "+-1" stops at the second sign and gives 0.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long n = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) n = n * 10 + (s[i] - '0');
  return negative ? -n : n;
}

// A text longer than the width comes back whole, never cut; payerAccount relies on this to notice
// a prefix of more than six characters.
std::string zeroPadded(std::string_view s, std::size_t width) {
  return s.size() >= width ? std::string(s) : std::string(width - s.size(), '0') + std::string(s);
}

std::string rightAligned(std::string_view s, std::size_t width) {
  return s.size() >= width ? std::string(s) : std::string(width - s.size(), ' ') + std::string(s);
}

std::string ddmmyy(Date d) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", d.day(), d.month(), d.year() % 100);
  return buf;
}

// The 28 columns of an account row, in the order the upgrade adds them.
const std::vector<db::FieldDef>& accountColumns() {
  // Built once, on the first call, from the catalogue's BUCTY layout, which has to exist there.
  static const std::vector<db::FieldDef> columns = [] {
    const data::TableSpec* layout = data::Catalogue::instance().find("BUCTY");
    return layout->fields;
  }();
  return columns;
}

// Columns that oprbanka lays over each copied row, as far as both KBPARIE and the root table have
// them.
constexpr const char* kSettings[] = {"ucet", "cklienta", "nazev", "oddo", "klicp", "kodbanky", "kodpob", "kodpor",
                                     "kdatpor"};

// Errors end in ec and are dropped, so a file that cannot be removed simply stays, without an
// exception.
void eraseIfThere(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  const fs::path file = db::findNoCase(folder, name);
  if (fs::is_regular_file(file, ec)) fs::remove(file, ec);
}

}  // namespace

std::string payerAccountText(const db::Table& bucty) {
  const std::string account = trimmed(bucty, "uvpucet");
  if (!account.empty()) return account + "/" + trimmed(bucty, "uvpbank");
  return trimmed(bucty, "ubucet");
}

bool isCrownAccount(std::string_view umena) {
  const std::string_view m = text::trim(umena);
  return m.empty() || text::equalNoCase(m, "CZK");
}

std::optional<PayerAccount> payerAccount(const db::Table& bucty) {
  PayerAccount a;
  a.text = payerAccountText(bucty);
  a.branch = trimmed(bucty, "upoboc");
  a.bankName = trimmed(bucty, "ubanka");
  a.currency = trimmed(bucty, "umena");
  const std::string& p = a.text;
  if (p.empty()) return std::nullopt;
  const std::size_t slash = p.find('/');
  // Without a slash the whole text is measured, so a bare four-character text also passes as a
  // bank code.
  const std::size_t s = slash == std::string::npos ? 0 : slash + 1;
  const std::string first2 = p.substr(0, 2);
  const bool bankCode = p.size() - s == 4;
  // Letters give the number 0, so "CZ" counts as an IBAN start and "19" does not. "00" would give
  // 0 as well and is therefore excluded by name.
  const bool likeIban = first2 != "00" && leadingNumber(first2) == 0;
  if (!bankCode && !likeIban) return std::nullopt;
  if (slash == std::string::npos) {
    // Here the bank gets the first four characters of the whole text, "CZ65" for one that begins
    // so, and the number stays empty.
    a.bank = p.substr(0, 4);
  } else {
    a.bank = p.substr(slash + 1, 4);
    a.number = p.substr(0, slash);
  }
  a.prefix = std::string(6, ' ');
  if (const std::size_t dash = a.number.find('-'); dash != std::string::npos) {
    // The printed form "prefix-number": the prefix padded as an account
    // without a dash gets it.
    const std::string prefix = a.number.substr(0, dash);
    a.number = a.number.substr(dash + 1);
    if (!prefix.empty()) a.prefix = zeroPadded(prefix, 6);
  }
  // An undivided number is split from the right: "192000145399" gives the number "2000145399" and
  // the prefix "000019".
  if (a.number.size() > 10) {
    a.prefix = zeroPadded(a.number.substr(0, a.number.size() - 10), 6);
    a.number = a.number.substr(a.number.size() - 10);
  }
  // A number of more than sixteen digits has no place in the order files.
  if (a.prefix.size() > 6) return std::nullopt;
  return a;
}

// The day is compared as ddmmyy text. With oddo "816850" a new day starts at "816", and the next
// file of that day gets "817". A kodpor of "999" grows to the four characters "1000", which
// aboFile refuses.
FileNumber nextFileNumber(std::string_view oddo, std::string_view kodpor, std::string_view kdatpor, Date today) {
  FileNumber n;
  n.kdatpor = ddmmyy(today);
  if (text::trim(kdatpor) != n.kdatpor) {
    n.kodpor = text::padRight(text::left(oddo, 3), 3);
  } else {
    n.kodpor = rightAligned(std::to_string(leadingNumber(kodpor) + 1), 3);
  }
  return n;
}

std::optional<std::string> advanceFileNumber(Session& s, db::Table& bucty) {
  if (bucty.eof()) return std::nullopt;
  const FileNumber n = nextFileNumber(bucty.text("oddo"), bucty.text("kodpor"), bucty.text("kdatpor"), s.today());
  bucty.set("kodpor", n.kodpor);
  bucty.set("kdatpor", n.kdatpor);
  // When the commit fails, both new values are taken back, so the row does not keep a number that
  // was never stored.
  if (bucty.buffered() && !bucty.commit(db::Scope::Row, true)) {
    bucty.revert(db::Scope::Row);
    return std::nullopt;
  }
  return n.kodpor;
}

std::string prepareBankingSettings(Session& s, db::Table& bucty) {
  (void)s;
  const std::string mode = trimmed(bucty, "uvpzprac");
  if (bucty.eof() || (mode != "I" && mode != "B")) return trimmed(bucty, "uvpucet") + " nemá kód I nebo B";
  bucty.set("ucet", bucty.text("uvpucet"));
  bucty.set("kodbanky", bucty.text("uvpbank"));
  const std::string bank = trimmed(bucty, "uvpbank");
  if (bank == "0100" || bank == "0600") {
    // The first three characters of oddo are where nextFileNumber starts a new day, so this preset
    // makes the day's first file 816.
    bucty.set("oddo", "816850");
    bucty.set("kodpob", "180");
  }
  if (bucty.buffered()) {
    const db::CommitResult r = bucty.commit(db::Scope::Row, true);
    if (!r) return "Nastavení účtu nelze uložit: " + r.message;
  }
  return {};
}

std::string hideBankKey(std::string_view plain, std::string_view key) {
  // A blank key stays blank instead of being transformed, and revealBankKey passes blanks through
  // in the same way; the two tests have to stay alike.
  if (text::trim(plain).empty()) return std::string(plain);
  return Q_ENCRYPT(plain, key);
}

std::string revealBankKey(std::string_view stored, std::string_view key) {
  if (text::trim(stored).empty()) return std::string(stored);
  return Q_DECRYPT(stored, key);
}

void setBankKey(db::Table& bucty, std::string_view plain, std::string_view key) {
  const std::string hidden = hideBankKey(text::trimRight(plain), key);
  const std::string former(text::trimRight(bucty.text("klics")));
  // Both keys are compared in their stored form without trailing blanks. A blank former key has
  // nothing to forget, and an unchanged stored text leaves the past images alone.
  if (!text::trim(former).empty() && former != text::trimRight(hidden)) bucty.storage().forgetPastImages();
  bucty.set("klics", hidden);
}

void oprbanka(Session& s, std::string_view key) {
  db::Workspace& ws = s.data();
  db::KeepSelection keep(ws);
  db::Table& older = ws.get("bucty");
  // 1. The columns the older table lacks, in their order.
  std::vector<db::FieldDef> missing;
  for (const db::FieldDef& f : accountColumns())
    if (!older.structure().has(f.name)) missing.push_back(f);
  if (!missing.empty()) older.alter(missing);

  // 2. The older banking settings, when there are any.
  const fs::path firm = s.firmFolder();
  const std::string exchange(text::trim(s.values().text("qprpath")));
  const fs::path settingsFolder = exchange.empty() ? firm : fs::path(exchange);
  std::error_code ec;
  const fs::path settingsFile = db::findNoCase(settingsFolder, "KBPARIE.DBF");
  db::Table* settings = nullptr;
  // Frees the alias in case a table is already open under it, before the settings file is opened
  // as "kbparie".
  ws.close("kbparie");
  if (fs::is_regular_file(settingsFile, ec)) {
    db::OpenMode mode;
    mode.readOnly = true;
    settings = &ws.open(settingsFile, "kbparie", mode);
    // An empty settings file counts as none, so nothing from it is laid over the rows; its table
    // is still closed below.
    if (!settings->goTop()) settings = nullptr;
  }

  // 3. and 4. The root's table, made from the older structure when missing,
  // written at once.
  const fs::path rootFile = db::findNoCase(s.root(), "BUCTY.DBF");
  db::OpenMode unbuffered;
  unbuffered.buffered = false;
  db::Table& root = fs::is_regular_file(rootFile, ec)
                        ? ws.open(rootFile, "bucty_root", unbuffered)
                        : ws.create(s.root() / "BUCTY.DBF", older.structure().defs(), "bucty_root", unbuffered);

  // 5. Every older row of an account the firm does not have yet.
  const std::string ico(text::trim(s.values().text("qico")));
  const int rootIco = root.field("ico"), rootAccount = root.field("ubucet");
  for (bool ok = older.goTop(); ok; ok = older.skip(1)) {
    const std::string account(text::trimRight(older.text("ubucet")));
    // Company id and account together identify a row. Rows just appended are searched too, so an
    // account that stands twice in the older table is copied once, from its first row.
    const bool there = root.locate([&](const db::Row& r) {
      return text::trim(r.text(rootIco)) == ico && text::trimRight(r.text(rootAccount)) == account;
    });
    if (there) continue;
    root.appendBlank();
    for (const db::FieldDef& f : older.structure().defs())
      if (root.structure().has(f.name)) setFitting(root, f.name, older.get(f.name));
    // Set after the column copy, so that the firm's id replaces whatever the older row held in
    // ico.
    root.set("ico", ico);
    if (settings)
      for (const char* f : kSettings)
        if (settings->structure().has(f)) setFitting(root, f, settings->get(f));
    // Has to follow the column copy, which also fills klics; the transformed key must be the value
    // that remains.
    setFitting(root, "klics", hideBankKey(text::trimRight(older.text("klics")), key));
  }

  // 6. and 7.
  ws.close("kbparie");
  // The tables are closed before their files are erased; older, root and settings must not be used
  // from here on.
  ws.close("bucty_root");
  ws.close("bucty");
  eraseIfThere(firm, "BUCTY.DBF");
  // The firm folder's KBPARIE.DBF goes even when the settings were read from the qprpath folder.
  eraseIfThere(firm, "KBPARIE.DBF");
  if (!exchange.empty()) eraseIfThere(exchange, "KBPARIE.DBF");
}

}  // namespace obr::payments

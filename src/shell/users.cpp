/*
 * Keeps the users in the rows of TAG1 and protects each row with a keyed hash over its login,
 * password hash, rights and system account. One installation key yields separate subkeys for the
 * seal, the rights cipher and two ciphers used elsewhere. Reading goes through read, which
 * recomputes the seal and sets `sealed`; changes run inside lockedChange and, except for a
 * removal, end in write, which seals the row anew. The methods share the table's current row, so
 * read and write act on the row last located, scanned or appended.
 */
#include "shell/users.h"

#include <sodium.h>

#include <stdexcept>

#include "runtime/cipher.h"
#include "runtime/text.h"
#include "shell/installation_tables.h"
#include "shell/locked_change.h"
#include "shell/password.h"

namespace obr::shell {

namespace {

// The context and the ids below select the subkeys: changing one yields another key, with which
// existing seals no longer match or stored cipher texts no longer decode.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "ObrTAG1_";
constexpr std::uint64_t kSealKeyId = 1;
constexpr std::uint64_t kCipherKeyId = 2;
constexpr std::uint64_t kBankKeyCipherId = 3;
constexpr std::uint64_t kProxyCipherId = 4;
constexpr std::size_t kSealBytes = 32;

// Decodes the master key from hexadecimal and lets libsodium derive subkey `id` from it. The
// master must be exactly 64 digits, or the call throws; `bytes` must lie within libsodium's 16 to
// 64, and the callers ask for 16 or 32.
std::string derive(const std::string& masterHex, std::uint64_t id, std::size_t bytes) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
  unsigned char master[crypto_kdf_KEYBYTES];
  std::size_t len = 0;
  if (sodium_hex2bin(master, sizeof master, masterHex.data(), masterHex.size(), nullptr, &len, nullptr) != 0 ||
      len != sizeof master)
    throw std::invalid_argument("the installation key is not 32 bytes of hexadecimal digits");
  std::string out(bytes, '\0');
  crypto_kdf_derive_from_key(reinterpret_cast<unsigned char*>(out.data()), bytes, id, kKdfContext, master);
  sodium_memzero(master, sizeof master);
  return out;
}

std::string hex(std::string_view bytes) {
  std::string out(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  out.pop_back();
  return out;
}

std::string key(std::string_view login) { return text::upper(text::trim(login)); }

}  // namespace

int Rights::of(std::string_view task) const {
  for (std::size_t i = 0; i < kTasks.size(); ++i)
    if (text::equalNoCase(kTasks[i], text::trim(task))) return byTask[i];
  return 0;
}

void Rights::set(std::string_view task, int right) {
  for (std::size_t i = 0; i < kTasks.size(); ++i)
    if (text::equalNoCase(kTasks[i], text::trim(task))) byTask[i] = right;
}

Rights Rights::all(int right) {
  Rights r;
  r.byTask.fill(right);
  return r;
}

std::string rightsText(const Rights& r) {
  std::string out;
  // One digit per task in the order of kTasks. A value outside 0 to 3 would give a character
  // parseRights refuses, which is why validNew and setRights check the range first.
  for (int v : r.byTask) out += static_cast<char>('0' + v);
  return out;
}

std::optional<Rights> parseRights(std::string_view t) {
  t = text::trim(t);
  if (t.size() != kTasks.size()) return std::nullopt;
  Rights r;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '3') return std::nullopt;
    r.byTask[i] = t[i] - '0';
  }
  return r;
}

std::string rightValueName(std::string_view task) { return "qpr" + text::lower(text::trim(task)); }

std::string loginProblem(std::string_view login) {
  std::string_view l = text::trim(login);
  if (l.empty()) return "Přihlašovací jméno nesmí být prázdné";
  if (l.find(',') != std::string_view::npos) return "Přihlašovací jméno nesmí obsahovat čárku";
  // A character the conversion cannot hold does not survive the way there and back, so the texts
  // differ.
  if (text::toUtf8(text::fromUtf8(l)) != l) return "Přihlašovací jméno obsahuje nepovolené znaky";
  // The width counts characters after the conversion, not UTF-8 bytes: "Jiří" counts as 4 though
  // it is 6 bytes long.
  if (text::fromUtf8(l).size() > kLoginWidth)
    return "Přihlašovací jméno smí mít nejvýše " + std::to_string(kLoginWidth) + " znaků";
  return {};
}

std::string bankKeyCipherKey(const InstallationSettings& settings) {
  return hex(derive(settings.key, kBankKeyCipherId, 16));
}

std::string proxyCipherKey(const InstallationSettings& settings) {
  return hex(derive(settings.key, kProxyCipherId, 16));
}

UserTable::UserTable(Session& s, const InstallationSettings& settings)
    : s_(s),
      t_(&rootTable(s, "TAG1")),
      sealKey_(derive(settings.key, kSealKeyId, crypto_generichash_KEYBYTES)),
      cipherKey_(hex(derive(settings.key, kCipherKeyId, 16))) {
  (void)dummyHash();
}

std::string UserTable::seal(const UserRecord& u) const {
  // The NUL bytes mark where each field ends, so moving text from one field to the next changes
  // the message. The login enters in the form locate compares, so a change of its letter case
  // alone leaves the seal valid.
  const std::string message = key(u.login) + '\0' + u.passwordHash + '\0' + rightsText(u.rights) + '\0' + u.osUser;
  unsigned char out[kSealBytes];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                     reinterpret_cast<const unsigned char*>(sealKey_.data()), sealKey_.size());
  return hex(std::string_view(reinterpret_cast<const char*>(out), sizeof out));
}

UserRecord UserTable::read() const {
  UserRecord u;
  u.login = std::string(text::trim(t_->text("jmeno")));
  u.passwordHash = std::string(text::trim(t_->text("heslo")));
  u.osUser = std::string(text::trim(t_->text("osjmeno")));
  // Only the right end is trimmed, so a leading blank is kept as part of the cipher text. Rights
  // that are blank or cannot be parsed stay 0 for every task and leave the row unsealed.
  const std::string stored(text::trimRight(t_->text("prava")));
  auto rights = stored.empty() ? std::nullopt : parseRights(Q_DECRYPT(stored, cipherKey_));
  if (rights) u.rights = *rights;
  const std::string expected = seal(u);
  const std::string got(text::trim(t_->text("pecet")));
  u.sealed = rights && got.size() == expected.size() &&
             sodium_memcmp(got.data(), expected.data(), expected.size()) == 0;
  return u;
}

void UserTable::write(const UserRecord& u) {
  // A new password: the former one's hash goes from the images the engine
  // keeps of the row as it was.
  const std::string former(text::trim(t_->text("heslo")));
  // A row just appended has no former hash, and a change of rights or account keeps the same one;
  // neither needs the images dropped.
  if (!former.empty() && former != u.passwordHash) t_->storage().forgetPastImages();
  t_->set("jmeno", u.login);
  t_->set("heslo", u.passwordHash);
  t_->set("prava", Q_ENCRYPT(rightsText(u.rights), cipherKey_));
  t_->set("osjmeno", u.osUser);
  t_->set("pecet", seal(u));
}

bool UserTable::locate(std::string_view login) {
  const std::string k = key(login);
  const int f = t_->field("jmeno");
  return t_->locate([&](const db::Row& r) { return key(r.text(f)) == k; });
}

std::optional<UserRecord> UserTable::find(std::string_view login) {
  // Without this test a blank login would match a row whose `jmeno` is blank.
  if (text::trim(login).empty()) return std::nullopt;
  t_->refresh();
  if (!locate(login)) return std::nullopt;
  return read();
}

std::vector<UserRecord> UserTable::all() {
  t_->refresh();
  std::vector<UserRecord> out;
  t_->scan([&](db::Table&) { out.push_back(read()); });
  return out;
}

bool UserTable::empty() {
  t_->refresh();
  return !t_->goTop();
}

std::string UserTable::validNew(const NewUser& user) {
  if (std::string p = loginProblem(user.login); !p.empty()) return p;
  if (std::string p = passwordProblem(user.password); !p.empty()) return p;
  if (text::fromUtf8(text::trim(user.osUser)).size() > kOsUserWidth) return "Jméno účtu systému je příliš dlouhé";
  for (int r : user.rights.byTask)
    if (r < 0 || r > 3) return "Práva k úloze musí být 0 až 3";
  return {};
}

std::string UserTable::add(const NewUser& user) {
  if (std::string p = validNew(user); !p.empty()) return p;
  // The slow hash is made before the lock is taken, so the table is not held locked meanwhile.
  auto hash = hashPassword(user.password);
  if (!hash) return "Heslo nelze zpracovat (nedostatek paměti)";
  return lockedChange(*t_, [&]() -> std::string {
    if (locate(user.login)) return "Uživatel " + std::string(text::trim(user.login)) + " již existuje";
    t_->appendBlank();
    write({std::string(text::trim(user.login)), *hash, user.rights, std::string(text::trim(user.osUser)), true});
    return {};
  });
}

std::string UserTable::addFirst(const NewUser& user) {
  if (std::string p = validNew(user); !p.empty()) return p;
  auto hash = hashPassword(user.password);
  if (!hash) return "Heslo nelze zpracovat (nedostatek paměti)";
  return lockedChange(*t_, [&]() -> std::string {
    // Tested under the lock, so of two first starts running at once only one can add its user.
    if (t_->goTop()) return "Instalace už má uživatele; dalšího přidá správce";
    t_->appendBlank();
    write({std::string(text::trim(user.login)), *hash, user.rights, std::string(text::trim(user.osUser)), true});
    return {};
  });
}

// Finds the row, lets `change` alter the record and writes it back sealed; a text returned by
// `change` ends the call before anything is written.
std::string UserTable::changeRow(std::string_view login, const std::function<std::string(UserRecord&)>& change) {
  return lockedChange(*t_, [&]() -> std::string {
    if (!locate(login)) return "Uživatel " + std::string(text::trim(login)) + " neexistuje";
    UserRecord u = read();
    // write would put a valid seal on whatever the row holds, so a row with a broken seal must be
    // refused here. remove does not test the seal, so such a row can still be deleted.
    if (!u.sealed) return "Záznam uživatele " + u.login + " byl změněn mimo program; zrušte jej a založte znovu";
    if (std::string refused = change(u); !refused.empty()) return refused;
    write(u);
    return {};
  });
}

std::string UserTable::setRights(std::string_view login, const Rights& rights) {
  for (int r : rights.byTask)
    if (r < 0 || r > 3) return "Práva k úloze musí být 0 až 3";
  return changeRow(login, [&](UserRecord& u) {
    u.rights = rights;
    return std::string();
  });
}

std::string UserTable::setPassword(std::string_view login, std::string_view password) {
  if (std::string p = passwordProblem(password); !p.empty()) return p;
  auto hash = hashPassword(password);
  if (!hash) return "Heslo nelze zpracovat (nedostatek paměti)";
  return changeRow(login, [&](UserRecord& u) {
    u.passwordHash = *hash;
    return std::string();
  });
}

std::string UserTable::setOsUser(std::string_view login, std::string_view osUser) {
  if (text::fromUtf8(text::trim(osUser)).size() > kOsUserWidth) return "Jméno účtu systému je příliš dlouhé";
  return changeRow(login, [&](UserRecord& u) {
    // Trimmed because read trims too: a seal made over outer blanks would not match the text read
    // back.
    u.osUser = std::string(text::trim(osUser));
    return std::string();
  });
}

std::string UserTable::remove(std::string_view login) {
  return lockedChange(*t_, [&]() -> std::string {
    if (!locate(login)) return "Uživatel " + std::string(text::trim(login)) + " neexistuje";
    t_->deleteRow();
    return {};
  });
}

std::string UserTable::rehash(std::string_view login, std::string_view password) {
  auto hash = hashPassword(password);
  if (!hash) return "Heslo nelze zpracovat (nedostatek paměti)";
  return changeRow(login, [&](UserRecord& u) {
    // Checked against the row as it stands under the lock: if the password was changed while the
    // hash was being made, the newer one is kept.
    if (!verifyPassword(u.passwordHash, password)) return std::string("Heslo nesouhlasí");
    u.passwordHash = *hash;
    return std::string();
  });
}

}  // namespace obr::shell

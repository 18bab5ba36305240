/*
 * Reads and writes the row of AUSER that belongs to a login, matched without regard to case or
 * surrounding blanks. A user may save their own row, and an administrator anyone's.
 */
#include "shell/personal_data.h"

#include "runtime/text.h"
#include "shell/administration.h"
#include "shell/installation_tables.h"
#include "shell/locked_change.h"

namespace obr::shell {

namespace {

// An empty login would match a row with a blank name, so both callers turn it away first.
bool locate(db::Table& t, std::string_view login) {
  const std::string k = text::upper(text::trim(login));
  const int f = t.field("jmeno");
  return t.locate([&](const db::Row& r) { return text::upper(text::trim(r.text(f))) == k; });
}

std::string trimmed(const db::Table& t, std::string_view field) { return std::string(text::trim(t.text(field))); }

}  // namespace

std::optional<PersonalData> personalData(Session& s, std::string_view login) {
  if (text::trim(login).empty()) return std::nullopt;
  db::Table& t = rootTable(s, "AUSER");
  // Rereads the table, so that changes saved by other programs are seen.
  t.refresh();
  if (!locate(t, login)) return std::nullopt;
  return PersonalData{trimmed(t, "jmeno"), trimmed(t, "celejm"), trimmed(t, "funkce"), trimmed(t, "telefon"),
                      trimmed(t, "mail")};
}

std::string savePersonalData(Session& s, const PersonalData& data) {
  if (text::trim(data.login).empty()) return "Chybí přihlašovací jméno";
  const bool own = text::equalNoCase(text::trim(data.login), text::trim(s.values().text("qloginjm")));
  if (!own && !isAdministrator(s)) return kNotAdministrator;
  db::Table& t = rootTable(s, "AUSER");
  return lockedChange(t, [&]() -> std::string {
    // Searching and appending happen under the same lock, so two programs saving the same new
    // login do not both add a row.
    if (!locate(t, data.login)) {
      t.appendBlank();
      t.set("jmeno", std::string(text::trim(data.login)));
    }
    t.set("celejm", data.fullName);
    t.set("funkce", data.position);
    t.set("telefon", data.phone);
    t.set("mail", data.mail);
    return {};
  });
}

}  // namespace obr::shell

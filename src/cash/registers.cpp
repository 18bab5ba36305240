/*
 * Makes a register current, checks and changes its password and supports its definition screen.
 * openRegister takes the register from the current row of bpokl, publishes it in the shared values
 * and narrows the texts and the cash book to it; the password methods read and write kody on that
 * same row. Register codes are compared trimmed and in capitals, and the scans put the table's
 * position back.
 */
#include "cash/registers.h"

#include <algorithm>
#include <set>

#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/password_hash.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash {

namespace {

std::string trimmedUpper(std::string_view s) { return text::upper(text::trim(s)); }

}  // namespace

bool hasPassword(const db::Table& bpokl) { return !bpokl.eof() && !text::trim(bpokl.text("kody")).empty(); }

db::Predicate registerRows(const db::Structure& poklad, std::string_view code) {
  const int oznaceni = poklad.indexOf("oznaceni");
  return [oznaceni, wanted = trimmedUpper(code)](const db::Row& r) {
    return trimmedUpper(r.text(oznaceni)) == wanted;
  };
}

bool openRegister(Session& s, db::Table& bpokl, db::Table& poklad, db::Table& poktex) {
  SharedValues& v = s.values();
  const std::string code = bpokl.text("upok");
  v.set("qpozn", code);
  v.set("qnazpok", bpokl.text("unazev"));
  {
    const int nazpok = poktex.field("nazpok"), ucel = poktex.field("ucel");
    poktex.setFilter([nazpok, ucel, own = std::string(text::trim(code))](const db::Row& r) {
      // named keeps the text alive for the view reg, which only points into it.
      const std::string named = r.text(nazpok);
      const std::string_view reg = text::trim(named);
      return (reg.empty() || reg == own) && r.number(ucel) == Decimal(1);
    });
    poktex.goTop();
  }
  // registerRows copies the code trimmed and in capitals, so "a1 " and "A1" select the same rows
  // and the filter can outlive this call.
  poklad.setFilter(registerRows(poklad.structure(), code));
  poklad.goTop();
  return bpokl.logical("valuty");
}

bool checkPassword(Session& s, db::Table& bpokl, std::string_view entry) {
  const std::string given(text::trim(entry));
  const std::string stored(text::trim(bpokl.text("kody")));
  bool accepted = false;
  // A register without a password accepts whatever is entered.
  if (stored.empty()) {
    accepted = true;
  } else if (isPasswordHash(stored)) {
    accepted = verifyPassword(stored, given);
  } else if (equalInConstantTime(stored, given)) {
    accepted = true;
    // The clear password of earlier data gives way to its digest.
    if (const std::optional<std::string> hash = hashPassword(given)) {
      // TUPDATE works on the selected table, so bpokl is selected for it and keep gives the caller
      // its former selection back.
      db::KeepSelection keep(s.data());
      // No image of the row with the clear password stays beside the table.
      bpokl.storage().forgetPastImages();
      bpokl.set("kody", *hash);
      s.data().select(bpokl.alias());
      TUPDATE(s, Value(1));
    }
  }
  s.values().set("qnavrat", accepted);
  if (!accepted) zprava(s, kWrongPassword);
  return accepted;
}

bool changePassword(db::Table& bpokl, std::string_view entry) {
  const std::string given(text::trim(entry));
  std::optional<std::string> hash;
  if (!given.empty()) {
    hash = hashPassword(given);
    // Leaves before kody is touched, so a failed digest can't end up stored as an empty password.
    if (!hash) return false;
  }
  // The former password (clear in earlier data) goes from the images the
  // engine keeps of the row as it was.
  if (!text::trim(bpokl.text("kody")).empty()) bpokl.storage().forgetPastImages();
  bpokl.set("kody", hash ? *hash : std::string());
  return true;
}

std::string registerCode(std::string_view typed) { return trimmedUpper(typed); }

bool codeHasTwoCharacters(std::string_view typed) { return text::length(text::trim(typed)) == 2; }

bool codeTaken(db::Table& bpokl, std::string_view code, std::int64_t own) {
  const std::string wanted = registerCode(code);
  const int upok = bpokl.field("upok");
  bool taken = false;
  const std::int64_t at = bpokl.recno();
  const bool atEnd = bpokl.eof();
  const db::Predicate filter = bpokl.filter();
  // A register hidden by the current filter would otherwise be missed, and its code could be given
  // out twice.
  bpokl.clearFilter();
  // Skipping the record own lets a register keep its code when it is edited. The walk stops at the
  // first match.
  for (bool ok = bpokl.goTop(); ok && !taken; ok = bpokl.skip(1))
    if (bpokl.recno() != own && !bpokl.isDeleted() && registerCode(bpokl.row().text(upok)) == wanted) taken = true;
  bpokl.setFilter(filter);
  // A table that stood past its end goes back there by one step beyond the last row.
  if (atEnd || !bpokl.go(at)) {
    bpokl.goBottom();
    bpokl.skip(1);
  }
  return taken;
}

std::string unknownAccountQuestion(std::string_view fieldText, std::size_t width) {
  return "Tento účet:" + text::padRight(fieldText, width) + " neexistuje, přidat nebo vybrat účet z úč.rozvrhu?";
}

std::vector<std::string> currencies(db::Table& kurz) {
  std::set<std::string> seen;
  std::vector<std::string> out;
  const std::int64_t at = kurz.recno();
  const bool atEnd = kurz.eof();
  const int mena = kurz.field("mena");
  for (bool ok = kurz.goTop(); ok; ok = kurz.skip(1)) {
    std::string m(text::trim(kurz.row().text(mena)));
    // insert reports whether the code is new, so a currency with rates on many rows is listed
    // once.
    if (!m.empty() && seen.insert(m).second) out.push_back(m);
  }
  std::sort(out.begin(), out.end());
  if (atEnd || !kurz.go(at)) {
    kurz.goBottom();
    kurz.skip(1);
  }
  return out;
}

}  // namespace obr::cash

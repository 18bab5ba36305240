/*
 * Switches `poktex` between the texts one register may use and the whole table, and checks and
 * stores a single text. Each view sets filter, key range, order and position itself, so either can
 * follow the other.
 */
#include "cash/cash_texts.h"

#include "data/open.h"
#include "runtime/db/workspace.h"
#include "runtime/field_text.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash {

void narrowTexts(db::Table& poktex, std::string_view code) {
  const int nazpok = poktex.field("nazpok"), ucel = poktex.field("ucel");
  poktex.clearKeyRange();
  poktex.setOrder("nazev");
  // The filter keeps its own trimmed copy of the code, as it is still in use after the caller's
  // `string_view` may be gone.
  poktex.setFilter([nazpok, ucel, own = std::string(text::trim(code))](const db::Row& r) {
    const std::string named = r.text(nazpok);
    const std::string_view reg = text::trim(named);
    return (reg.empty() || reg == own) && r.number(ucel) == Decimal(1);
  });
  poktex.goTop();
}

void allTexts(db::Table& poktex) {
  poktex.clearFilter();
  poktex.clearKeyRange();
  poktex.setOrder("pnazev");
  poktex.goTop();
}

std::string textAccount(Session& s, std::string_view typed, journal::ValidationDialogs& dialogs) {
  std::string account;
  for (const char c : typed)
    if (c != ' ') account.push_back(c);
  const std::size_t length = static_cast<std::size_t>(journal::accountLength(s.values()));
  // Noted before the padding, which would hide it: with a length of 6, "22 1" becomes "221000" and
  // a blank entry "000000".
  const bool empty = account.empty();
  if (account.size() < length) account.append(length - account.size(), '0');
  db::Table& rozvrh = data::firmTable(s, "rozvrh");
  if (empty || !journal::accountInChart(rozvrh, account)) account = journal::checkAccount(s, account, dialogs).account;
  return account;
}

bool saveText(Session& s, db::Table& poktex, std::string_view text, std::string_view account,
              std::string_view registerCode) {
  if (poktex.eof()) return false;
  setText(poktex, "nazev", text::trim(text));
  setText(poktex, "ucet", text::trim(account));
  setText(poktex, "nazpok", text::trim(registerCode));
  poktex.set("ucel", Decimal(1));
  // `TUPDATE` is given no table, so `poktex` has to be the selected one when it runs.
  db::KeepSelection keep(s.data());
  s.data().select(poktex.alias());
  return TUPDATE(s);
}

}  // namespace obr::cash

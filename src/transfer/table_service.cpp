/*
 * Closes the session's table files, appends one table file to another and merges an address list
 * into the address book. Both row copies go through the field-name copying of the year tables. The
 * append opens its two files in a workspace of its own, while the merge works on tables the caller
 * already holds and commits row by row.
 */
#include "transfer/table_service.h"

#include "partners/partner_record.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "transfer/year_tables.h"

namespace obr::transfer {

void closeTableFiles(Session& s) {
  for (const std::string& alias : s.data().aliases())
    if (db::Table* t = s.data().find(alias); t && !t->isCursor()) s.data().close(alias);
}

std::size_t appendTableFile(Session& s, const std::filesystem::path& chosen, const std::filesystem::path& second) {
  db::Workspace ws(s.data().options());
  db::Table& to = ws.open(chosen, "chosen", db::OpenMode{.exclusive = true, .buffered = true});
  db::Table& from = ws.open(second, "second", db::OpenMode{.readOnly = true});
  from.setOrder("");
  const std::uint32_t before = to.recordCount();
  appendRowsByName(from, to, true);
  // Taken from the table itself: 100 records before and 130 after give 30.
  return to.recordCount() - before;
}

MergeResult mergeAddressList(Session& s, db::Table& list, db::Table& adresys, std::string_view area) {
  MergeResult out;
  const bool contact = list.structure().indexOf("kontakto") >= 0;
  const auto width = static_cast<std::size_t>(adresys.structure().field(adresys.field("oblast")).width);
  // Blanks go before the cut, so they use up no width: at width 5, "  Praha 4" gives "Praha".
  const std::string oblast = text::left(text::trimLeft(area), width);
  for (bool ok = list.goTop(); ok; ok = list.skip(1)) {
    // Drawn before the append, so a failed draw leaves no blank row behind.
    const std::optional<long long> number = partners::drawPartnerNumber(s, adresys);
    if (!number) {
      out.message = partners::kTryLater;
      return out;
    }
    adresys.appendBlank();
    copyRowByName(list, adresys);
    // These fields are set after the copy so that they replace whatever the list held in them.
    adresys.set("dodavatel", db::Value(*number));
    adresys.set("oblast", db::Value(oblast));
    adresys.set("uzivatel", db::Value(kGeneralGroup));
    adresys.set("rozhoduje", db::Value(contact ? std::string(text::trimRight(list.text("kontakto"))) : std::string()));
    const db::CommitResult r = adresys.commit(db::Scope::Row);
    if (!r.ok) {
      adresys.revert(db::Scope::Row);
      out.message = r.message;
      return out;
    }
    ++out.added;
  }
  return out;
}

}  // namespace obr::transfer

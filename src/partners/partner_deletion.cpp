/*
 * Removes the current partner row together with its contact persons and establishments.
 * deletePartner first passes its guards in order (a current row, the optional use check, the
 * user's yes), then marks rows deleted table by table and collects the alias of each table it
 * touched. That one list drives both saveTogether and, when the store fails, the reverts, so a
 * table changed here must also be in it.
 */
#include "partners/partner_deletion.h"

#include <vector>

#include "partners/partner_record.h"
#include "partners/partner_use.h"
#include "partners/row_keeper.h"
#include "runtime/dialogs.h"
#include "runtime/tupdate.h"

namespace obr::partners {

namespace {

// Marks deleted every stored row of the table whose `field` holds the
// partner; the table stays on its row unless that row was one of them.
void deleteRowsOf(db::Table& t, const char* field, const Decimal& partner) {
  const int f = t.field(field);
  // The record numbers are gathered in one pass and the rows deleted in a second, so the walk
  // never runs over rows that it is changing.
  std::vector<std::int64_t> rows;
  eachStoredRow(t, [&](db::Table& row) {
    if (!row.isDeleted() && row.get(f).number() == partner) rows.push_back(row.recno());
  });
  const std::int64_t at = t.recno();
  bool atDeleted = false;
  {
    RowKeeper keep(t);
    for (std::int64_t r : rows) {
      if (!t.go(r)) continue;
      t.deleteRow();
      atDeleted = atDeleted || r == at;
    }
  }
  // Comes after the keeper's scope has ended, so that the keeper cannot put the table back on a
  // row just deleted.
  if (atDeleted) t.goTop();
}

}  // namespace

std::string deletionQuestion(bool contactPersons, bool establishments) {
  if (!contactPersons && !establishments) return kReallyDelete;
  std::string q = "S tímto záznamem se smažou i příslušné ";
  if (contactPersons) q += "kontaktní osoby";
  // With both flags the text reads "kontaktní osoby a provozovny"; with one of them the joining
  // word drops out.
  if (contactPersons && establishments) q += " a ";
  if (establishments) q += "provozovny";
  return q + "!\n\tChcete záznam opravdu smazat?";
}

DeletionOutcome deletePartner(Session& s, db::Table& adresys) {
  if (adresys.eof()) {
    zprava(s, kNothingChosen, true);
    return DeletionOutcome::NothingChosen;
  }
  const Decimal partner = adresys.number("dodavatel");
  const long long number = partner.toInt64().value_or(0);

  if (s.values().logical("Qtestadr")) {
    s.dialogs().busy(kChecking);
    const std::vector<std::string> uses = partnerUses(s, number);
    s.dialogs().busy(std::string());
    if (!uses.empty()) {
      s.dialogs().ask(Question{usesMessage(uses), kCannotDeleteTitle, Icon::Information, {kOk}, 0, 0});
      return DeletionOutcome::InUse;
    }
  }

  db::Table* contacts = s.data().find("adrekos");
  db::Table* establishments = s.data().find("adreprov");
  const bool hasContacts = contacts && hasContactPerson(*contacts, partner);
  const bool hasEstablishments = establishments && hasEstablishment(*establishments, partner);
  const int answer = s.dialogs().ask(Question{deletionQuestion(hasContacts, hasEstablishments), kDeleteTitle,
                                              Icon::Information, {kYes, kNo}, 1, 1});
  // The answer is the index in {kYes, kNo}, so whatever is not 0 leaves the partner alone.
  if (answer != 0) return DeletionOutcome::Declined;

  // The partner that follows in the list, to stand on afterwards.
  const std::int64_t row = adresys.recno();
  // Looked up while the row still has its place in the list; 0 means that no partner follows. The
  // return to `row` matters because deleteRow works on the current row.
  const std::int64_t following = adresys.skip(1) ? adresys.recno() : 0;
  adresys.go(row);

  std::vector<std::string> aliases;
  if (hasContacts) {
    deleteRowsOf(*contacts, "zakaznik", partner);
    aliases.push_back(contacts->alias());
  }
  if (hasEstablishments) {
    deleteRowsOf(*establishments, "dodavatel", partner);
    aliases.push_back(establishments->alias());
  }
  adresys.deleteRow();
  aliases.push_back(adresys.alias());

  if (!saveTogether(s, aliases)) {
    // The message is shown; nothing of the partner may go half.
    for (const std::string& alias : aliases) s.data().get(alias).revert();
    adresys.go(row);
    return DeletionOutcome::NotStored;
  }
  if (following != 0) {
    adresys.go(following);
  } else {
    // One step past the last row leaves the table at its end, the state that a next call answers
    // with NothingChosen.
    adresys.goBottom();
    adresys.skip(1);
  }
  return DeletionOutcome::Deleted;
}

}  // namespace obr::partners

/*
 * Moves within the received book and resets the conditions of its search dialog. latestReceipt()
 * finds the newest `datvy`, which conditionsReturned() takes as the upper date bound; the other
 * functions settle what a right allows and where a scan may be opened from.
 */
#include "invoices/received/register_rules.h"

#include "data/open.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/row.h"

namespace obr::invoices::received {

void goToFirstGap(db::Table& dofa) {
  if (dofa.eof()) return;
  Decimal previous = dofa.number("porci");
  while (dofa.skip(1)) {
    const Decimal n = dofa.number("porci");
    // Numbers 5, 6, 8 stop on the 8; a repeated number stops the walk too.
    if (n != previous + Decimal(1)) return;
    previous = n;
  }
}

bool mayEditCells(int right) { return right >= kRightEditCells; }
bool mayCopy(int right) { return right >= kRightCopy; }

shell::OpenRules scanOpenRules(const std::filesystem::path& firmFolder) {
  shell::OpenRules rules;
  rules.allowedRoots = {firmFolder, firmFolder / "PDFJPG"};
  rules.allowedExtensions = {"pdf", "jpg"};
  rules.base = firmFolder;
  return rules;
}

Date latestReceipt(db::Table& dofa) {
  db::KeepPlace keep(dofa);
  keep.whole();
  const int datvy = dofa.field("datvy");
  Date latest;
  // The test accepts no row, so the pass visits the whole book; `latest` stays empty when no row
  // has a date.
  dofa.locate([&](const db::Row& r) {
    latest = std::max(latest, r.date(datvy));
    return false;
  });
  return latest;
}

void conditionsReturned(Session& s) {
  SharedValues& v = s.values();
  v.set("VyberNav", true);
  v.set("OpakVyber", true);
  v.set("Qstre", std::string(5, ' '));
  v.set("Qvarsy", std::string(10, ' '));
  v.set("Qretez", std::string(30, ' '));
  v.set("Qciucd", std::string(10, ' '));
  v.set("qvarsyv", std::string(10, ' '));
  v.set("qretezv", std::string(30, ' '));
  v.set("datod", Date());
  db::Table& dofa = data::firmTable(s, "dofa");
  v.set("datdo", latestReceipt(dofa));
  s.data().select("dofa");
  v.set("Qvybvse", 1);
  v.set("qporci", 0);
  v.set("qcastka", 0);
}

void conditionsAccepted(Session& s) { s.values().set("OpakVyber", true); }

}  // namespace obr::invoices::received

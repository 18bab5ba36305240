/*
 * Fills the shared search values with blanks for the search dialog to edit, then turns the values
 * read back into the journal table's order, filter and position.
 */
#include "bank/other_payments.h"

#include <string>

namespace obr::bank {

void presetJournalSearch(SharedValues& v, Date today) {
  v.set("qndokl", std::string(4, ' '));
  v.set("qcdokl", std::string(8, ' '));
  v.set("qmd", std::string(9, ' '));
  v.set("qdal", std::string(9, ' '));
  v.set("qcastka", 0);
  v.set("datod", Date());
  v.set("datdo", today);
  v.set("qserad", 1);
  v.set("qstr", false);
  v.set("qstre", std::string());
}

journal::FilterOutcome searchJournal(db::Table& denik, SharedValues& v, Date today) {
  journal::JournalConditions c = journal::readConditions(v, today);
  // The page searches by the conditions of its own dialog only.
  c.jobsTracked = false;
  journal::FilterOutcome out;
  out.centreShown = !c.centre.empty();
  // The old key range goes first; otherwise the filter and the count would cover just the rows of
  // an earlier range.
  denik.clearKeyRange();
  denik.setOrder(journal::orderTag(c.order));
  denik.setFilter(journal::journalFilter(c, denik.structure()));
  out.count = denik.countVisible();
  if (!c.amount.isZero())
    out.positioned = journal::positionOnAmount(denik, c.amount);
  else
    denik.goTop();
  return out;
}

}  // namespace obr::bank

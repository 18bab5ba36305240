/*
 * Makes one pass over the chart and one over the journal, adding up matching rows in memory, and
 * only then combines the sums by the side that the account kind maps to. Both passes move the
 * current row of tables the caller shares, so each remembers its place and returns to it. The
 * session variant takes its inputs from the shared values and puts the closing figure back there.
 */
#include "journal/balance.h"

#include "runtime/text.h"

namespace obr::journal {

BalanceSide balanceSide(std::string_view kind) {
  const std::string k = text::upper(text::trim(kind));
  if (k == "A" || k == "1" || k == "N") return BalanceSide::Debit;
  if (k == "V" || k == "2" || k == "P") return BalanceSide::Credit;
  return BalanceSide::None;
}

AccountBalance accountBalance(db::Table& rozvrh, db::Table& denik, std::string_view account, Date from, Date to) {
  AccountBalance b;
  const std::string wanted(text::trim(account));

  // The chart: the kind of the first account found and the sum of the openings.
  {
    const std::int64_t at = rozvrh.recno();
    const int ucet = rozvrh.field("ucet"), druh = rozvrh.field("druh"), zustatek = rozvrh.field("zustatek");
    bool first = true;
    for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1)) {
      const db::Row r = rozvrh.row();
      if (!text::matchesLeading(r.get(ucet).text(), wanted)) continue;
      // A flag, not a test for an empty kind, so a blank kind on the first match is kept.
      if (first) b.kind = std::string(text::trim(r.get(druh).text()));
      first = false;
      b.chartOpening += r.get(zustatek).number();
    }
    rozvrh.go(at);  // at the end of the table this finds no row and stays at the end
  }

  // The journal, every row of it.
  {
    const std::int64_t at = denik.recno();
    const db::Predicate filter = denik.filter();
    const db::KeyRange range = denik.keyRange();
    // Cleared only after both are copied, since they are put back from those copies after the
    // loop.
    denik.clearFilter();
    denik.clearKeyRange();
    const int md = denik.field("md"), dal = denik.field("dal"), datum = denik.field("datum"),
              castka = denik.field("castka");
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      const bool onDebit = text::matchesLeading(r.get(md).text(), wanted);
      const bool onCredit = text::matchesLeading(r.get(dal).text(), wanted);
      if (!onDebit && !onCredit) continue;
      const Date d = r.get(datum).date();
      const Decimal amount = r.get(castka).number();
      // Rows dated after `to` enter neither branch. With `from` later than `to`, the range
      // turnovers stay zero.
      if (d < from) {
        if (onDebit) b.debitBefore += amount;
        if (onCredit) b.creditBefore += amount;
      } else if (d <= to) {
        if (onDebit) b.debit += amount;
        if (onCredit) b.credit += amount;
      }
    }
    denik.setKeyRange(range);
    denik.setFilter(filter);
    denik.go(at);  // at the end of the table this finds no row and stays at the end
  }

  switch (balanceSide(b.kind)) {
    case BalanceSide::Debit:
      b.opening = b.chartOpening + b.debitBefore - b.creditBefore;
      b.closing = b.opening + b.debit - b.credit;
      break;
    case BalanceSide::Credit:
      // With chart opening 1000, 300 debit and 100 credit before, this gives 800; 50 debit and 250
      // credit in the range then close at 1000.
      b.opening = b.chartOpening + b.creditBefore - b.debitBefore;
      b.closing = b.opening - b.debit + b.credit;
      break;
    case BalanceSide::None:
      b.opening = b.chartOpening;
      // Also reached when no chart account matches, as the kind is then empty; the turnovers are
      // still returned.
      b.closing = Decimal(0);
      break;
  }
  return b;
}

AccountBalance computeBalance(Session& s) {
  SharedValues& v = s.values();
  AccountBalance b =
      accountBalance(s.data().get("rozvrh"), s.data().get("denik"), v.text("Qucet"), v.date("datod"), v.date("datdo"));
  v.set("Qstav", b.closing);
  return b;
}

}  // namespace obr::journal

/*
 * Adds up what a machine cost in class-5 postings before a start date, then puts a running balance
 * on the rows of that machine's book for the period. The machine and both dates come from the
 * shared values, and the totals go back there once the rows are stored. The opening has to be
 * known before the rows are walked, since each row's balance continues from it.
 */
#include "outputs/machine_costs.h"

#include "outputs/account_book.h"
#include "outputs/account_sides.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::outputs {

namespace {

// The machine rule of the book's rows: a machine number beginning with the
// wanted one, or any machine number when none is wanted.
bool ofMachine(std::string_view rowMachine, std::string_view wanted) {
  // `wanted` must arrive trimmed, as machineOpening passes it: "12" takes machines "12" and
  // "1203", and an empty string is the start of any number.
  const std::string_view m = text::trim(rowMachine);
  return !m.empty() && m.starts_with(wanted);
}

bool classFive(std::string_view account) { return text::trimLeft(account).starts_with('5'); }

}  // namespace

Decimal machineOpening(db::Table& denik, Date from, const std::string& machine) {
  if (from.isEmpty()) return Decimal();
  const std::string wanted(text::trim(machine));
  db::KeepPlace keep(denik);
  keep.whole();
  const db::Structure& st = denik.structure();
  const int fDate = st.require("datum"), fMachine = st.require("cstroje"), fMd = st.require("md"),
            fDal = st.require("dal"), fAmount = st.require("castka");
  Decimal debit, credit;
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
    const db::Row r = denik.row();
    // Strictly before `from`: a posting dated on the start day belongs to the period, not to the
    // opening.
    if (!(r.date(fDate) < from) || !ofMachine(r.text(fMachine), wanted)) continue;
    // Two separate tests, because one posting can have class 5 on both sides; 500 is then added to
    // debit and credit and nets to 0.
    if (classFive(r.text(fMd))) debit += r.number(fAmount);
    if (classFive(r.text(fDal))) credit += r.number(fAmount);
  }
  return debit - credit;
}

MachineCosts machineCostsBook(Session& s, db::Table& rozvrh, db::Table& denik, const std::filesystem::path& folder) {
  SharedValues& v = s.values();
  MachineCosts m;
  {
    db::KeepPlace keep(rozvrh);
    if (rozvrh.goTop()) {
      const bool czech = text::trim(v.text("qmutace")) == "C";
      const char* field = czech || !rozvrh.structure().has("nazeve") ? "nazev" : "nazeve";
      m.name = rozvrh.text(field);
    }
  }
  const Date from = v.date("datod"), to = v.date("datdo");
  const std::string machine = v.exists("Qcstroje") ? v.text("Qcstroje") : std::string();
  m.opening = machineOpening(denik, from, machine);

  db::Table& t = buildMachineBook(s, denik, from, to, machine, folder);
  const int fDebit = t.field("smd"), fCredit = t.field("sdal"), fBalance = t.field("kzusta");
  // The balances are written into the book's own rows and stored together.
  if (!t.buffered()) t.setBuffered(true);
  Decimal balance = m.opening;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    const db::Row r = t.row();
    const Decimal debit = r.number(fDebit), credit = r.number(fCredit);
    m.debit += debit;
    m.credit += credit;
    balance = runningBalance(growthOf(m.kind), balance, debit, credit);
    t.set(fBalance, db::Value(balance));
  }
  // A failed store throws here, before any of the totals reach the shared values.
  if (const db::CommitResult r = t.commit(); !r) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
  m.closing = finalBalance(m.kind, m.opening, m.debit, m.credit);
  t.goTop();
  s.data().select("soubor");

  v.set("pomdruh", m.kind);
  v.set("cnazev", m.name);
  v.set("czustatek", m.opening);
  v.set("cmd", m.debit);
  v.set("cdal", m.credit);
  v.set("kzustatek", m.closing);
  return m;
}

}  // namespace obr::outputs

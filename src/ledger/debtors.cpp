/*
 * Lists unpaid invoices due in a date range and stores them in a work table. The two readers copy
 * table rows into plain structs, `debtorRows` joins debts to partners in memory and groups them as
 * the layout asks, and `writeDebtorsTable` writes the result with the fields `debtorsFields`
 * gives. Each debt passed in lands in exactly one row, with a partner or unassigned, so the three
 * layouts add up to the same sums.
 */
#include "ledger/debtors.h"

#include <algorithm>
#include <map>

#include "ledger/name_order.h"
#include "runtime/db/image_writer.h"
#include "runtime/text.h"

namespace obr::ledger {

namespace {

using db::FieldType;

// A number that doesn't convert becomes 0, which `debtorRows` then treats as a debt without a
// partner.
long long wholeNumber(const db::Value& v) { return v.number().toInt64().value_or(0); }

// Debts grouped under a key, the groups in the order their first debt was read.
template <class Key>
struct Groups {
  // The map finds a group by key but sorts its keys, so the order of first appearance is kept
  // apart here.
  std::vector<Key> order;
  std::map<Key, DebtorRow> rows;
  // Creates an empty row the first time a key is seen and hands back the same row afterwards, so
  // callers can simply add to it.
  DebtorRow& at(const Key& k) {
    auto [it, added] = rows.try_emplace(k);
    if (added) order.push_back(k);
    return it->second;
  }
};

// Texts, number and due date are overwritten by each debt while the amounts add up. Debts of 100
// and 250 with 0 and 50 paid give one summary row with `celkem` 350 and `paid` 50, carrying the
// second invoice's number and due date.
void add(DebtorRow& row, const Debt& d, const DebtorPartner& p) {
  row.ico = p.ico;
  row.firma = p.firma;
  row.obec = p.obec;
  row.oblast = p.oblast;
  row.vars = d.vars;
  row.datspl = d.datspl;
  row.dodal = d.dodal;
  row.celkem += d.total;
  row.paid += d.jizuhr;
}

}  // namespace

std::vector<Debt> readDebts(db::Table& odfa, Date from, Date to) {
  const std::int64_t at = odfa.eof() ? 0 : odfa.recno();
  const int fDodal = odfa.field("dodal"), fVars = odfa.field("vars"), fDatspl = odfa.field("datspl"),
            fDatzapl = odfa.field("datzapl"), fJizuhr = odfa.field("jizuhr");
  std::vector<int> amounts;
  for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    amounts.push_back(odfa.field(f));
  std::vector<Debt> out;
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) {
    const db::Row r = odfa.row();
    // Only the payment date decides: an invoice paid in part but without a date stays, and the
    // part paid travels in `jizuhr`.
    if (!r.date(fDatzapl).isEmpty()) continue;
    const Date due = r.date(fDatspl);
    // Both ends belong to the range: for 1 to 31 March an invoice due on the 31st is kept and one
    // due on 1 April is not. One without a due date is left out.
    if (due.isEmpty() || due < from || to < due) continue;
    Debt d;
    d.dodal = wholeNumber(r.get(fDodal));
    d.vars = std::string(text::trimRight(r.text(fVars)));
    d.datspl = due;
    for (int f : amounts) d.total += r.number(f);
    d.jizuhr = r.number(fJizuhr);
    out.push_back(std::move(d));
  }
  if (at > 0) odfa.go(at);
  return out;
}

std::vector<DebtorPartner> readDebtorPartners(db::Table& adresys) {
  const std::int64_t at = adresys.eof() ? 0 : adresys.recno();
  const db::Structure& s = adresys.structure();
  // An address book may lack some of these text fields; a lacking one gives empty text. The
  // partner number is read without this test.
  auto textOf = [&s](const db::Row& r, const char* f) {
    return s.has(f) ? std::string(text::trimRight(r.get(f).text())) : std::string();
  };
  std::vector<DebtorPartner> out;
  for (bool ok = adresys.goTop(); ok; ok = adresys.skip(1)) {
    const db::Row r = adresys.row();
    out.push_back({wholeNumber(r.get("dodavatel")), textOf(r, "ico"), textOf(r, "firma"), textOf(r, "obec"),
                   textOf(r, "oblast")});
  }
  if (at > 0) adresys.go(at);
  return out;
}

std::vector<DebtorRow> debtorRows(DebtorsLayout layout, const std::vector<Debt>& debts,
                                  const std::vector<DebtorPartner>& partners, Date today) {
  // One partner a number: a number written twice in the address book would
  // otherwise count its debts twice.
  std::map<long long, const DebtorPartner*> byNumber;
  // The first row of a number wins. The map points into `partners`, which must stay unchanged
  // while it is used.
  for (const DebtorPartner& p : partners)
    if (p.dodavatel >= 1) byNumber.try_emplace(p.dodavatel, &p);

  std::vector<DebtorRow> found;
  Groups<long long> byPartner;
  Groups<std::string> byName;
  Groups<long long> unassigned;
  for (const Debt& d : debts) {
    const auto p = byNumber.find(d.dodal);
    if (d.dodal < 1 || p == byNumber.end()) {
      DebtorRow& u = unassigned.at(d.dodal);
      u.celkem += d.total;
      u.paid += d.jizuhr;
      continue;
    }
    // By name, two partner numbers with the same `firma` share a row, which then shows the number
    // of the debt added last.
    switch (layout) {
      case DebtorsLayout::Detail: add(found.emplace_back(), d, *p->second); break;
      case DebtorsLayout::PrintSummary: add(byPartner.at(d.dodal), d, *p->second); break;
      case DebtorsLayout::ExportSummary: add(byName.at(p->second->firma), d, *p->second); break;
    }
  }
  // At most one of these two groupings has rows, as the layout is the same for every debt; for the
  // detail both are empty.
  for (long long k : byPartner.order) found.push_back(byPartner.rows[k]);
  for (const std::string& k : byName.order) found.push_back(byName.rows[k]);
  // Sorted before the unassigned rows are appended, which keeps those at the end whatever their
  // name.
  sortByName(found, [](const DebtorRow& r) -> const std::string& { return r.firma; });

  std::vector<long long> numbers = unassigned.order;
  std::sort(numbers.begin(), numbers.end());
  for (long long k : numbers) {
    // The sums gathered above are kept; the other columns get fillers, as no address book row
    // stands behind them.
    DebtorRow u = unassigned.rows[k];
    u.ico = std::string(10, ' ');
    u.firma = kUnassignedDebtor;
    u.obec = " ";
    u.vars = " ";
    u.datspl = today;
    u.dodal = k;
    found.push_back(std::move(u));
  }
  return found;
}

std::vector<db::FieldDef> debtorsFields(DebtorsLayout layout) {
  std::vector<db::FieldDef> f{{"ico", FieldType::Character, 10},   {"firma", FieldType::Character, 40},
                              {"obec", FieldType::Character, 30},  {"vars", FieldType::Character, 10},
                              {"datspl", FieldType::Date},         {"celkem", FieldType::Numeric, 15, 2}};
  // `writeDebtorsTable` picks the paid column's name by the same test, so change both together.
  f.push_back({layout == DebtorsLayout::ExportSummary ? "uhrazeno" : "jizuhr", FieldType::Numeric, 15, 2});
  f.push_back({"dodal", FieldType::Numeric, 5});
  if (layout == DebtorsLayout::PrintSummary) f.push_back({"oblast", FieldType::Character, 15});
  return f;
}

db::Table& writeDebtorsTable(db::Workspace& ws, const std::filesystem::path& dir, DebtorsLayout layout,
                             const std::vector<DebtorRow>& rows) {
  if (ws.isOpen("vypis")) ws.close("vypis");
  db::Table& w = ws.workTable(dir, "vypis", debtorsFields(layout));
  const db::Structure& s = w.structure();
  const int fIco = s.indexOf("ico"), fFirma = s.indexOf("firma"), fObec = s.indexOf("obec"), fVars = s.indexOf("vars"),
            fDatspl = s.indexOf("datspl"), fCelkem = s.indexOf("celkem"),
            fPaid = s.indexOf(layout == DebtorsLayout::ExportSummary ? "uhrazeno" : "jizuhr"),
            fDodal = s.indexOf("dodal"), fOblast = s.indexOf("oblast");
  {
    // The inner block ends the writer's life before the table is refreshed, so the refresh comes
    // after all rows are finished.
    db::ImageWriter out(w);
    for (const DebtorRow& r : rows) {
      out.add();
      out.setText(fIco, r.ico);
      out.setText(fFirma, r.firma);
      out.setText(fObec, r.obec);
      out.setText(fVars, r.vars);
      out.set(fDatspl, db::Value(r.datspl));
      out.set(fCelkem, db::Value(r.celkem));
      out.set(fPaid, db::Value(r.paid));
      out.set(fDodal, db::Value(Decimal(r.dodal)));
      // The index is negative in the layouts without this field, and the area is then skipped.
      if (fOblast >= 0) out.setText(fOblast, r.oblast);
    }
    out.finish();
  }
  w.refresh();
  w.goTop();
  ws.select("vypis");
  return w;
}

bool contractPartner(const db::Row& r) {
  return text::upper(r.get("oblast").text()).starts_with("SMLUVNI");
}

}  // namespace obr::ledger

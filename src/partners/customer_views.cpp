/*
 * Fills work cursors with the cases charged to a customer's branches and with a partner's
 * invoices, and works out a partner's credit state. Both builders read their source tables into
 * memory first, then replace a cursor of the same name, write the lines and leave it selected on
 * its first row. buildBranchLimits joins three tables in a fixed order: branches by key, item
 * totals by case, then the cases themselves, which need both earlier results.
 */
#include "partners/customer_views.h"

#include <filesystem>
#include <map>
#include <tuple>

#include "runtime/db/os_file.h"
#include "runtime/debts.h"
#include "runtime/savesession.h"
#include "runtime/text.h"

namespace obr::partners {

using db::FieldType;

namespace {

long long whole(const db::Table& t, std::string_view f) { return numberIn(t, f).toInt64().value_or(0); }

std::string trimmed(const db::Table& t, std::string_view f) { return std::string(text::trim(t.text(f))); }

// The text of a field cut to the cursor column's width.
std::string cut(const std::string& v, int width) { return text::left(v, static_cast<std::size_t>(width)); }

}  // namespace

// A table already open under the alias is returned as it stands, on whatever row it is. Otherwise
// the file is looked up in the root folder without regard to letter case and opened on its first
// row; a missing file gives nullptr, which callers must check.
db::Table* openCustomerTable(Session& s, const std::string& alias) {
  if (db::Table* t = s.data().find(alias)) return t;
  const std::filesystem::path file = db::findNoCase(s.root(), alias + ".dbf");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  db::KeepSelection keep(s.data());
  db::Table& t = s.data().open(file, alias);
  t.goTop();
  return &t;
}

// Reads a column that may be numeric or text. Text is trimmed and parsed, so " 42 " gives 42, and
// text that is no number gives 0 rather than an error.
Decimal numberIn(const db::Table& t, std::string_view field) {
  const db::Value v = t.get(field);
  if (v.isText()) return Decimal::parse(text::trim(v.text())).value_or(Decimal());
  return v.number();
}

db::Table* buildBranchLimits(Session& s, db::Table& branches, long long partner, bool onlyLimited) {
  // Both tables are needed before the old cursor is touched: when nullptr is returned, an earlier
  // limit cursor is still open.
  db::Table* cases = openCustomerTable(s, kCasesAlias);
  db::Table* items = openCustomerTable(s, kItemsAlias);
  if (!cases || !items) return nullptr;

  struct Branch {
    std::string cstr, stred, jmeno;
    Decimal objc;
  };
  std::map<long long, Branch> byKey;
  {
    SaveSession keep(s, kBranchAlias, true);
    const std::int64_t at = branches.recno();
    for (bool ok = branches.goTop(); ok; ok = branches.skip(1))
      byKey.emplace(whole(branches, kBranchKey),
                    Branch{trimmed(branches, "cstr"), trimmed(branches, "stred"), trimmed(branches, "jmeno"),
                           numberIn(branches, "objc")});
    branches.go(at);
  }
  // The counted items' totals by case.
  std::map<std::string, Decimal> totals;
  std::map<std::string, bool> counted;
  {
    SaveSession keep(s, kItemsAlias, true);
    for (bool ok = items->goTop(); ok; ok = items->skip(1)) {
      const std::string state = text::upper(trimmed(*items, "zakstav"));
      if (state != "DO" && state != "FO") continue;
      const std::string key = trimmed(*items, "intob");
      totals[key] += numberIn(*items, "celkem");
      // Kept apart from the sum so that a case whose counted items add up to 0 is still listed,
      // while a case without counted items is not.
      counted[key] = true;
    }
  }
  // One row per case and branch, in the order of the cases' keys.
  using Group = std::tuple<std::string, long long>;
  std::map<Group, std::pair<std::string, Decimal>> groups;  // extob, cena
  {
    SaveSession keep(s, kCasesAlias, true);
    for (bool ok = cases->goTop(); ok; ok = cases->skip(1)) {
      if (whole(*cases, "zakaznik") != partner) continue;
      const std::string intob = trimmed(*cases, "intob");
      const auto branch = byKey.find(whole(*cases, kBranchKey));
      if (branch == byKey.end() || !counted.count(intob)) continue;
      // A branch whose objc is 0 counts as having no limit and drops out when only limited ones
      // are asked for.
      if (onlyLimited && !(branch->second.objc > Decimal())) continue;
      // The first access creates the group with an empty extob and a sum of 0; the first non-empty
      // extob then stays. Counted items of 100 and 250 under one case give its row 350.
      auto& g = groups[{intob, branch->first}];
      if (g.first.empty()) g.first = trimmed(*cases, "extob");
      g.second += totals[intob];
    }
  }
  if (s.data().isOpen(kLimitCursor)) s.data().close(kLimitCursor);
  db::Table& c = s.data().cursor(kLimitCursor, {{"zakaznik", FieldType::Numeric, 10},
                                                {"idstred", FieldType::Numeric, 10},
                                                {"intob", FieldType::Character, 20},
                                                {"extob", FieldType::Character, 30},
                                                {"cena", FieldType::Numeric, 14, 2},
                                                {"cstr", FieldType::Character, 20},
                                                {"stred", FieldType::Character, 40},
                                                {"jmeno", FieldType::Character, 40},
                                                {"objc", FieldType::Numeric, 14, 2}});
  for (const auto& [key, g] : groups) {
    // The lookup cannot fail: each group's branch key was taken from byKey.
    const Branch& b = byKey.at(std::get<1>(key));
    c.appendBlank();
    c.set("zakaznik", db::Value(partner));
    c.set("idstred", db::Value(std::get<1>(key)));
    c.set("intob", db::Value(cut(std::get<0>(key), 20)));
    c.set("extob", db::Value(cut(g.first, 30)));
    c.set("cena", db::Value(g.second));
    c.set("cstr", db::Value(cut(b.cstr, 20)));
    c.set("stred", db::Value(cut(b.stred, 40)));
    c.set("jmeno", db::Value(cut(b.jmeno, 40)));
    c.set("objc", db::Value(b.objc));
  }
  c.commit();
  c.goTop();
  s.data().select(kLimitCursor);
  return &c;
}

CreditState creditState(Session& s, const Decimal& partner, const Decimal& credit) {
  CreditState out;
  out.unpaid = KOLIKDLUZI(s, partner);
  out.credit = credit;
  // A debt equal to the credit already means cash only: 500 unpaid against 500 leaves 0 available.
  // The second test keeps a customer who owes nothing and has a credit of 0 from being marked.
  out.cashOnly = out.unpaid - out.credit >= Decimal() && out.unpaid > Decimal();
  out.available = out.credit - out.unpaid;
  return out;
}

std::string creditCaption(std::string_view name) { return "Kredit zákazníka " + std::string(text::trim(name)); }

db::Table& buildPartnerInvoices(Session& s, const Decimal& partner) {
  db::Workspace& ws = s.data();
  db::Table* odfa = ws.find("odfa");
  if (!odfa) {
    db::KeepSelection keep(ws);
    odfa = &ws.open(db::findNoCase(s.firmFolder(), "odfa.dbf"), "odfa");
  }
  struct Line {
    Date issued;
    std::int64_t recno;
    Decimal porci;
    std::string predmet, vars;
    Date datum, datspl, datzapl;
    Decimal total, paid;
  };
  std::vector<Line> lines;
  {
    SaveSession keep(s, std::string("odfa"), true);
    const std::int64_t at = odfa->recno();
    for (bool ok = odfa->goTop(); ok; ok = odfa->skip(1)) {
      if (odfa->number("dodal") != partner) continue;
      // The invoice total is not read from one field but added up from these seven; an amount
      // column left out here would be missing from CELKEM.
      Decimal total;
      for (const char* f : {"castka", "castka5", "castkan", "castka23", "dandph5", "dandphn", "dandph23"})
        total += odfa->number(f);
      lines.push_back({odfa->date("datvy"), odfa->recno(), odfa->number("porci"), trimmed(*odfa, "predmet"),
                       trimmed(*odfa, "vars"), odfa->date("datum"), odfa->date("datspl"), odfa->date("datzapl"),
                       total, odfa->number("jizuhr")});
    }
    odfa->go(at);
  }
  // Stable, so invoices issued on the same day keep the order in which odfa was read.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.issued < b.issued; });
  if (ws.isOpen(kInvoiceCursor)) ws.close(kInvoiceCursor);
  db::Table& c = ws.cursor(kInvoiceCursor, {{"ČÍSLO", FieldType::Numeric, 10},
                                            {"DATUM", FieldType::Date},
                                            {"FIRMA", FieldType::Character, 40},
                                            {"CELKEM", FieldType::Numeric, 14, 2},
                                            {"UHRAZENO", FieldType::Numeric, 14, 2},
                                            {"VYSTAVENO", FieldType::Date},
                                            {"SPLATNOST", FieldType::Date},
                                            {"ZAPLACENO", FieldType::Date},
                                            {"VARS", FieldType::Character, 10}});
  for (const Line& l : lines) {
    c.appendBlank();
    c.set("ČÍSLO", db::Value(l.porci));
    c.set("DATUM", db::Value(l.datum));
    c.set("FIRMA", db::Value(cut(l.predmet, 40)));
    c.set("CELKEM", db::Value(l.total));
    c.set("UHRAZENO", db::Value(l.paid));
    c.set("VYSTAVENO", db::Value(l.issued));
    c.set("SPLATNOST", db::Value(l.datspl));
    c.set("ZAPLACENO", db::Value(l.datzapl));
    c.set("VARS", db::Value(cut(l.vars, 10)));
  }
  c.commit();
  c.goTop();
  ws.select(kInvoiceCursor);
  return c;
}

void showUnpaidOnly(db::Table& fa1, bool unpaidOnly) {
  if (unpaidOnly) {
    const int paid = fa1.field("ZAPLACENO");
    // The field index is looked up once and captured by value, because the filter is used after
    // this function has returned. It tests the payment date alone: a partly paid invoice without
    // that date still shows.
    fa1.setFilter([paid](const db::Row& r) { return r.date(paid).isEmpty(); });
  } else {
    fa1.clearFilter();
  }
  // The row the table stood on may now be hidden, so it moves to the first one shown.
  fa1.goTop();
}

}  // namespace obr::partners

#include "outputs/account_book.h"

#include <algorithm>
#include <map>
#include <vector>

#include "outputs/output_conditions.h"
#include "runtime/conversions.h"
#include "runtime/db/error.h"
#include "runtime/db/index.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/rates.h"
#include "runtime/text.h"

namespace obr::outputs {
namespace {

namespace fs = std::filesystem;

std::string trimmedRight(const std::string& s) { return std::string(text::trimRight(s)); }


// The key of a document number by its value, so that numbers sort by value.
std::string numberKey(const std::string& number) {
  const long long n = numericValue(number).toInt64().value_or(0) + 9000000;
  std::string s = std::to_string(n);
  return s.size() < 7 ? std::string(7 - s.size(), ' ') + s : s;
}

void addBookTags(db::Table& t, bool machine) {
  const db::Structure& s = t.structure();
  const int fKind = s.require("druhdok"), fNumber = s.require("cisdokl");
  t.addTag({"druhdok", [fKind, fNumber](const db::Row& r) {
              return db::key::field(r, fKind) + numberKey(r.text(fNumber));
            }});
  t.addTag({"cisdokl", [fNumber](const db::Row& r) { return db::key::number(numericValue(r.text(fNumber))); }});
  t.addTag(db::TagDef::onField(s, "datum", "datum"));
  if (machine) t.addTag(db::TagDef::onField(s, "cstroje", "cstroje"));
}

std::vector<db::FieldDef> bookFields(int accountWidth) {
  return {{"cucet", db::FieldType::Character, accountWidth},
          {"druh", db::FieldType::Character, 1},
          {"datum", db::FieldType::Date},
          {"popis", db::FieldType::Character, 30},
          {"castka", db::FieldType::Numeric, 13, 2},
          {"druhdok", db::FieldType::Character, 4},
          {"cisdokl", db::FieldType::Character, 6},
          {"stredisko", db::FieldType::Character, 4},
          {"cstroje", db::FieldType::Character, 6},
          {"smd", db::FieldType::Numeric, 15, 2},
          {"sdal", db::FieldType::Numeric, 15, 2},
          {"cnazev", db::FieldType::Character, 40},
          {"ucet", db::FieldType::Character, accountWidth},
          {"kzusta", db::FieldType::Numeric, 15, 2},
          {"czustatek", db::FieldType::Numeric, 15, 2},
          {"kzustatek", db::FieldType::Numeric, 15, 2},
          {"cmd", db::FieldType::Numeric, 15, 2},
          {"cdal", db::FieldType::Numeric, 15, 2},
          {"mdeur", db::FieldType::Numeric, 12, 2},
          {"daleur", db::FieldType::Numeric, 12, 2},
          {"czusteur", db::FieldType::Numeric, 12, 2},
          {"kzusteur", db::FieldType::Numeric, 12, 2}};
}

struct JournalLine {
  Date date;
  std::string text, kind, number, centre, machine, debit, credit;
  Decimal amount;
};

// The postings the text and centre conditions admit that touch an account
// beginning with `prefix` (any account when empty), in natural order. The
// accounts are compared on the stored bytes before anything else is read.
std::vector<JournalLine> admittedPostings(db::Table& denik, const AccountBookConditions& c, const std::string& prefix) {
  std::vector<JournalLine> out;
  db::KeepPlace keep(denik);
  keep.whole();
  denik.setOrder("");
  JournalSelection centre;
  centre.noDateLimit = true;
  centre.text = c.text;
  if (c.centreMask) {
    centre.centreMode = JournalSelection::Centre::Mask;
    centre.centre = c.centre;
  } else if (!c.centre.empty()) {
    centre.centreMode = JournalSelection::Centre::Code;
    centre.centre = c.centre;
  }
  const db::Predicate admitted = journalPredicate(centre, denik.structure());
  const db::Structure& s = denik.structure();
  const int fDate = s.require("datum"), fText = s.require("popis"), fKind = s.require("druhdok"),
            fNumber = s.require("cisdokl"), fCentre = s.require("stredisko"), fAmount = s.require("castka"),
            fDebit = s.require("md"), fCredit = s.require("dal"), fMachine = s.indexOf("cstroje");
  const std::string key = text::fromUtf8(prefix, denik.storage().codePage());
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
    const db::Row r = denik.row();
    if (!key.empty() && !r.raw(fDebit).starts_with(key) && !r.raw(fCredit).starts_with(key)) continue;
    if (!admitted(r)) continue;
    out.push_back({r.date(fDate), r.text(fText), r.text(fKind), r.text(fNumber), r.text(fCentre),
                   fMachine >= 0 ? r.text(fMachine) : std::string(), trimmedRight(r.text(fDebit)),
                   trimmedRight(r.text(fCredit)), r.number(fAmount)});
  }
  return out;
}

struct ChartAccount {
  std::string account, kind, name;
  Decimal opening;
};

std::vector<ChartAccount> chartAccounts(db::Table& rozvrh, bool english) {
  std::vector<ChartAccount> out;
  db::KeepPlace keep(rozvrh);
  keep.whole();
  rozvrh.setOrder("ucet");
  for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1))
    out.push_back({trimmedRight(rozvrh.text("ucet")), std::string(text::trim(rozvrh.text("druh"))),
                   trimmedRight(rozvrh.text(english ? "nazeve" : "nazev")), rozvrh.number("zustatek")});
  return out;
}

class EuroRates {
 public:
  explicit EuroRates(Session& s) : s_(s), open_(s.data().isOpen("kurz")) {}
  Decimal at(Date d) {
    if (!open_) return Decimal(1);
    auto it = cache_.find(d);
    if (it == cache_.end()) it = cache_.emplace(d, rateForOneUnit(s_, db::Value("EUR"), db::Value(d))).first;
    return it->second;
  }

 private:
  Session& s_;
  bool open_;
  std::map<Date, Decimal> cache_;
};

Decimal inEuro(const Decimal& amount, const Decimal& rate) {
  return rate.isZero() ? amount : (amount / rate).round(2);
}

// One book's rows from the admitted postings.
AccountBook makeBook(Session& s, const std::vector<ChartAccount>& chart,
                     const std::vector<const JournalLine*>& postings, const AccountBookConditions& c, db::Table& t,
                     EuroRates& rates) {
  AccountBook b;
  b.account = c.account;
  for (const ChartAccount& a : chart) {
    if (!a.account.starts_with(b.account)) continue;
    if (!b.found) {
      b.found = true;
      b.kind = a.kind;
      b.name = a.name;
    }
    b.chartOpening += a.opening;
  }
  if (!b.found) return b;
  const Growth side = growthOf(b.kind);
  auto belongs = [&b](const std::string& account) { return !account.empty() && account.starts_with(b.account); };

  Decimal before;  // debit minus credit before the period
  std::vector<const JournalLine*> period;
  for (const JournalLine* p : postings) {
    const bool debit = belongs(p->debit), credit = belongs(p->credit);
    if (!debit && !credit) continue;
    if (!c.from.isEmpty() && p->date < c.from) {
      if (debit) before += p->amount;
      if (credit) before -= p->amount;
      continue;
    }
    if (p->date > c.to) continue;
    period.push_back(p);
  }
  std::stable_sort(period.begin(), period.end(),
                   [](const JournalLine* a, const JournalLine* b) { return a->date < b->date; });
  b.opening = side == Growth::Credit ? b.chartOpening - before : b.chartOpening + before;

  for (const JournalLine* p : period) {
    if (belongs(p->debit)) b.debit += p->amount;
    if (belongs(p->credit)) b.credit += p->amount;
  }
  b.closing = side == Growth::None ? Decimal() : runningBalance(side, b.opening, b.debit, b.credit);
  Decimal balance = b.opening;
  const std::string name = text::padRight(b.name, 40);
  for (const JournalLine* p : period) {
    const bool debit = belongs(p->debit);
    const Decimal smd = debit ? p->amount : Decimal();
    const Decimal sdal = belongs(p->credit) ? p->amount : Decimal();
    balance = side == Growth::None ? Decimal() : runningBalance(side, balance, smd, sdal);
    const Decimal rate = rates.at(p->date);
    t.appendBlank();
    t.set("cucet", db::Value(b.account));
    t.set("druh", db::Value(b.kind));
    t.set("datum", db::Value(p->date));
    t.set("popis", db::Value(text::padRight(p->text, 30)));
    t.set("castka", db::Value(p->amount));
    t.set("druhdok", db::Value(p->kind));
    t.set("cisdokl", db::Value(p->number));
    t.set("stredisko", db::Value(p->centre));
    t.set("cstroje", db::Value(p->machine));
    t.set("smd", db::Value(smd));
    t.set("sdal", db::Value(sdal));
    t.set("cnazev", db::Value(name));
    t.set("ucet", db::Value(debit ? p->credit : p->debit));
    t.set("kzusta", db::Value(balance));
    t.set("czustatek", db::Value(b.opening));
    t.set("kzustatek", db::Value(b.closing));
    t.set("cmd", db::Value(b.debit));
    t.set("cdal", db::Value(b.credit));
    t.set("mdeur", db::Value(inEuro(smd, rate)));
    t.set("daleur", db::Value(inEuro(sdal, rate)));
    t.set("czusteur", db::Value(inEuro(b.opening, rate)));
    t.set("kzusteur", db::Value(inEuro(b.closing, rate)));
    ++b.rows;
  }
  return b;
}

db::Table& newWorkTable(Session& s, const fs::path& folder, const std::string& alias,
                        const std::vector<db::FieldDef>& fields) {
  db::Workspace& ws = s.data();
  if (ws.isOpen(alias)) ws.close(alias);
  db::Table& t = ws.workTable(folder, alias, fields);
  // A work table of its own needs no row stored as soon as it is set: the
  // rows are kept in the buffer and written together when it is complete.
  t.setBuffered(true);
  s.values().set(alias, t.storage().name());
  return t;
}

// Writes the buffered rows of a book's work table.
void storeRows(db::Table& t) {
  const db::CommitResult r = t.commit();
  if (!r.ok) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
}

int accountWidth(db::Table& rozvrh) { return rozvrh.structure().field(rozvrh.field("ucet")).width; }

}  // namespace

Decimal runningBalance(Growth side, const Decimal& before, const Decimal& debit, const Decimal& credit) {
  return side == Growth::Credit ? before - debit + credit : before + debit - credit;
}

AccountBookConditions readAccountBookConditions(const SharedValues& v) {
  AccountBookConditions c;
  c.account = std::string(text::trim(v.text("cucet")));
  c.from = v.date("datod");
  c.to = v.date("datdo");
  c.text = std::string(text::trim(v.text("qretez")));
  c.centre = v.text("qstre");
  c.centreMask = !text::trim(v.text("qstrefil")).empty();
  c.euro = v.logical("qeur");
  return c;
}

std::string chosenBookAccount(std::string_view typed, std::string_view chosenChartAccount) {
  const std::string_view t = text::trim(typed), chosen = text::trim(chosenChartAccount);
  if (!t.empty() && t.size() < chosen.size()) return std::string(t);
  return std::string(chosen.empty() ? t : chosen);
}

AccountBook buildAccountBook(Session& s, db::Table& rozvrh, db::Table& denik, const AccountBookConditions& c,
                             const fs::path& folder, const std::string& alias) {
  const bool english = text::trim(s.values().text("qmutace")) != "C" && !text::trim(s.values().text("qmutace")).empty();
  const std::vector<ChartAccount> chart = chartAccounts(rozvrh, english);
  const std::vector<JournalLine> postings = admittedPostings(denik, c, c.account);
  std::vector<const JournalLine*> all;
  all.reserve(postings.size());
  for (const JournalLine& p : postings) all.push_back(&p);
  db::Table& t = newWorkTable(s, folder, alias, bookFields(accountWidth(rozvrh)));
  EuroRates rates(s);
  AccountBook b = makeBook(s, chart, all, c, t, rates);
  if (!b.found) {
    t.revert();
    s.data().close(alias);
    return b;
  }
  if (b.rows == 0) {
    t.appendBlank();
    t.set("cucet", db::Value(b.account));
    t.set("cnazev", db::Value(b.name));
    t.set("czustatek", db::Value(b.opening));
    t.set("kzustatek", db::Value(b.closing));
  }
  storeRows(t);
  addBookTags(t, false);
  t.setOrder("datum");
  t.goTop();
  s.data().select(alias);
  return b;
}

db::Table* buildWholeBook(Session& s, db::Table& rozvrh, db::Table& denik, const AccountBookConditions& c,
                          const fs::path& folder) {
  const bool english = text::trim(s.values().text("qmutace")) != "C" && !text::trim(s.values().text("qmutace")).empty();
  const std::vector<ChartAccount> chart = chartAccounts(rozvrh, english);
  const std::vector<JournalLine> postings = admittedPostings(denik, c, std::string());
  // The postings grouped by each of their accounts, so that each chart
  // account's book takes only the postings of the accounts beginning with it.
  std::map<std::string, std::vector<std::size_t>> byAccount;
  for (std::size_t i = 0; i < postings.size(); ++i) {
    byAccount[postings[i].debit].push_back(i);
    if (postings[i].credit != postings[i].debit) byAccount[postings[i].credit].push_back(i);
  }
  db::Table& kniha = newWorkTable(s, folder, "kniha", bookFields(accountWidth(rozvrh)));
  EuroRates rates(s);
  std::size_t rows = 0;
  for (const ChartAccount& a : chart) {
    if (a.account.empty()) continue;
    std::vector<std::size_t> indexes;
    for (auto it = byAccount.lower_bound(a.account); it != byAccount.end() && it->first.starts_with(a.account); ++it)
      indexes.insert(indexes.end(), it->second.begin(), it->second.end());
    if (indexes.empty()) continue;
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::vector<const JournalLine*> own;
    own.reserve(indexes.size());
    for (std::size_t i : indexes) own.push_back(&postings[i]);
    AccountBookConditions one = c;
    one.account = a.account;
    rows += makeBook(s, chart, own, one, kniha, rates).rows;
  }
  if (rows == 0) {
    kniha.revert();
    s.data().close("kniha");
    return nullptr;
  }
  storeRows(kniha);
  kniha.addTag(db::TagDef::onField(kniha.structure(), "cucet", "cucet"));
  kniha.setOrder("cucet");
  kniha.goTop();
  s.data().select("kniha");
  return &kniha;
}

void findNumberingGap(db::Table& book) {
  book.setOrder("druhdok");
  if (book.eof()) return;
  auto value = [&book] { return numericValue(book.text("cisdokl")); };
  for (;;) {
    const Decimal n = value();
    if (!book.skip(1)) return;
    if (value() == n && !book.skip(1)) return;
    if (value() != n + Decimal(1)) return;
  }
}

db::Table& buildMachineBook(Session& s, db::Table& denik, Date from, Date to, const std::string& machine,
                            const fs::path& folder) {
  const int width = denik.structure().field(denik.field("md")).width;
  db::Table& t = newWorkTable(s, folder, "soubor",
                              {{"datum", db::FieldType::Date},
                               {"popis", db::FieldType::Character, 30},
                               {"castka", db::FieldType::Numeric, 13, 2},
                               {"druhdok", db::FieldType::Character, 4},
                               {"cisdokl", db::FieldType::Character, 6},
                               {"stredisko", db::FieldType::Character, 4},
                               {"cstroje", db::FieldType::Character, 6},
                               {"smd", db::FieldType::Numeric, 15, 2},
                               {"sdal", db::FieldType::Numeric, 15, 2},
                               {"ucet", db::FieldType::Character, width},
                               {"kzusta", db::FieldType::Numeric, 15, 2}});
  const std::string wanted(text::trim(machine));
  std::vector<JournalLine> rows;
  {
    db::KeepPlace keep(denik);
    keep.whole();
    denik.setOrder("");
    const db::Structure& st = denik.structure();
    const int fDate = st.require("datum"), fMachine = st.require("cstroje");
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      const Date d = r.date(fDate);
      if ((!from.isEmpty() && d < from) || d > to) continue;
      const std::string m(text::trim(r.text(fMachine)));
      if (m.empty() || !m.starts_with(wanted)) continue;
      rows.push_back({d, r.text(st.require("popis")), r.text(st.require("druhdok")), r.text(st.require("cisdokl")),
                      r.text(st.require("stredisko")), r.text(fMachine), trimmedRight(r.text(st.require("md"))),
                      trimmedRight(r.text(st.require("dal"))), r.number(st.require("castka"))});
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const JournalLine& a, const JournalLine& b) { return a.date < b.date; });
  for (const JournalLine& p : rows) {
    t.appendBlank();
    t.set("datum", db::Value(p.date));
    t.set("popis", db::Value(text::padRight(p.text, 30)));
    t.set("castka", db::Value(p.amount));
    t.set("druhdok", db::Value(p.kind));
    t.set("cisdokl", db::Value(p.number));
    t.set("stredisko", db::Value(p.centre));
    t.set("cstroje", db::Value(p.machine));
    t.set("smd", db::Value(p.debit.starts_with("5") ? p.amount : Decimal()));
    t.set("sdal", db::Value(p.credit.starts_with("5") ? p.amount : Decimal()));
    t.set("ucet", db::Value(p.debit));
  }
  storeRows(t);
  addBookTags(t, true);
  t.setOrder("cstroje");
  t.goTop();
  s.data().select("soubor");
  return t;
}

}  // namespace obr::outputs

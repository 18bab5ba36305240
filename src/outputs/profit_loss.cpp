/*
 * Computes the profit and loss from the chart of accounts and lays it out as a work table with
 * costs and revenues side by side. computeProfitLoss runs the steps in order: the result account
 * is made ready, the chart is listed into two sides, the result is saved to the chart, then
 * `qpraso` and the shared totals are written. consolidateByGroupCodes can follow and sums `qpraso`
 * by group code into `qpraso1`. The steps share the chart's order, filter and current row, so
 * those that walk it hold a ChartWalk.
 */
#include "outputs/profit_loss.h"

#include <algorithm>
#include <map>

#include "outputs/account_sides.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::outputs {
namespace {

namespace fs = std::filesystem;

// Both name fields of the work table have this width, and the printed profit and loss gives the
// names 30 characters too, so the two have to change together.
constexpr int kNameWidth = 30;

std::string trimmedRight(const std::string& s) { return std::string(text::trimRight(s)); }

// A language other than E and D takes `nazev`. An empty translated name is returned empty, without
// falling back to `nazev`.
std::string nameOf(const db::Table& rozvrh, const std::string& language) {
  if (language == "E") return trimmedRight(rozvrh.text("nazeve"));
  if (language == "D") return trimmedRight(rozvrh.text("nazevd"));
  return trimmedRight(rozvrh.text("nazev"));
}

// Whether a login falls under a list: equal to one of its names or beginning
// with one, blanks and letter case ignored.
bool loginBeginsWithListed(std::string_view list, std::string_view login) {
  const std::string who = text::upper(text::trim(login));
  std::size_t start = 0;
  const std::string l(list);
  while (start <= l.size()) {
    const std::size_t comma = l.find(',', start);
    // On the last piece `comma` is npos, so the length reaches far past the end and substr stops
    // at the end of the list.
    const std::string name = text::upper(text::trim(l.substr(start, comma - start)));
    // Empty pieces, from an empty list or a doubled comma, are skipped because every login begins
    // with an empty text. The list "NOV, KRA" matches the login "novak", which begins with NOV
    // once upper-cased.
    if (!name.empty() && who.starts_with(name)) return true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return false;
}

// Here the whole name has to agree: NOV in the list does not match NOVAK. An empty login is
// refused, since it would equal an empty piece, such as the one an empty list gives.
bool loginListed(std::string_view list, std::string_view login) {
  const std::string who = text::upper(text::trim(login));
  std::size_t start = 0;
  const std::string l(list);
  while (start <= l.size()) {
    const std::size_t comma = l.find(',', start);
    if (!who.empty() && text::upper(text::trim(l.substr(start, comma - start))) == who) return true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return false;
}

// Puts the chart's narrowing and row back after the computation walked it.
class ChartWalk {
 public:
  // Takes the settings as they are now, so it has to be created before the first change to them.
  // The destructor puts them back on an exception too.
  explicit ChartWalk(db::Table& t) : t_(t), order_(t.order()), filter_(t.filter()), range_(t.keyRange()) {}
  ~ChartWalk() {
    t_.setFilter(filter_);
    t_.setKeyRange(range_);
    t_.setOrder(order_);
  }
  // A copy would restore the settings a second time, at whatever later point it ended.
  ChartWalk(const ChartWalk&) = delete;
  ChartWalk& operator=(const ChartWalk&) = delete;

 private:
  db::Table& t_;
  std::string order_;
  db::Predicate filter_;
  db::KeyRange range_;
};

// The filter and key range are dropped so that the account is found even when the chart is
// narrowed; otherwise a second row for it would be appended. The settings stay changed, so the
// caller holds a ChartWalk. On true the found row is current and the callers write into it.
bool findResultAccount(db::Table& rozvrh, const std::string& account) {
  rozvrh.setFilter(nullptr);
  rozvrh.clearKeyRange();
  rozvrh.setOrder("ucet");
  return rozvrh.locate([f = rozvrh.field("ucet"), account](const db::Row& r) {
    return text::trim(r.text(f)) == account;
  });
}

// The new row is current afterwards, just as after a successful search, so the callers go on
// setting fields either way.
void appendResultAccount(db::Table& rozvrh, const std::string& account, const std::string& name) {
  rozvrh.appendBlank();
  rozvrh.set("ucet", db::Value(account));
  rozvrh.set("nazev", db::Value(name));
}

}  // namespace

ProfitLossOptions readProfitLossOptions(const SharedValues& v, int qmain) {
  ProfitLossOptions o;
  o.chart = readProfitLossChartSelection(v, qmain);
  o.analytic = v.logical("anal");
  // A value that is no whole number, or is below 1, becomes 3: `qsyn` 0 gives 3, while 4 stays 4.
  // With a length of 0 listSides would put all accounts into one group with an empty code.
  o.groupLength = static_cast<int>(v.number("qsyn").toInt64().value_or(3));
  if (o.groupLength < 1) o.groupLength = 3;
  o.period = v.logical("oddo");
  o.nonZeroOnly = v.logical("nenulo");
  o.from = v.date("datod");
  o.to = v.date("datdo");
  o.dailyOpening = loginBeginsWithListed(v.text("QDENNIPOC"), v.text("qloginjm"));
  o.qmain = qmain;
  o.language = std::string(text::trim(v.text("qmutace")));
  return o;
}

// Splits the chart rows into two sides by their kind. In analytic mode a row becomes an entry of
// its own; otherwise accounts beginning with the same `groupLength` characters are added up,
// separately for each side. `isLeft` goes first, so a kind both tests accept lands on the left,
// and a kind neither accepts is left out.
ProfitLoss listSides(db::Table& rozvrh, const ProfitLossOptions& o, const db::Predicate& rows,
                     bool (*isLeft)(std::string_view), bool (*isRight)(std::string_view), bool profitLossRules) {
  ProfitLoss pl;
  ChartWalk keep(rozvrh);
  rozvrh.setFilter(rows);
  rozvrh.clearKeyRange();
  // Grouping compares a row with the group before it, so the rows have to come sorted by account;
  // in another order one group would split into several entries.
  rozvrh.setOrder("ucet");

  const bool dravoten = profitLossRules && o.qmain == kCustomerDravoten;
  // Days of the period, both ends included, for the daily-opening account.
  const long long days = (!o.from.isEmpty() && !o.to.isEmpty()) ? o.to.daysSince(o.from) + 1 : 0;
  auto opening = [&](const std::string& account, bool analyticRow) {
    // Over a period the stored opening balance is left out, except for accounts 551.00 in analytic
    // mode with the daily opening on, where it counts once per day: 10.55 from 1 to 31 January
    // gives 327.05, cut to 327. With either date empty `days` is 0, and so is that opening.
    if (!o.period) return rozvrh.number("zustatek");
    if (profitLossRules && analyticRow && o.dailyOpening && account.starts_with("551.00"))
      return (rozvrh.number("zustatek") * Decimal(days)).truncate(0);
    return Decimal();
  };

  std::string group;
  bool groupOpen = false;
  std::size_t lastLeft = 0, lastRight = 0;
  bool leftInGroup = false, rightInGroup = false;

  for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1)) {
    const std::string account = trimmedRight(rozvrh.text("ucet"));
    const std::string kind(text::trim(rozvrh.text("druh")));
    const bool left = isLeft(kind), right = isRight(kind);
    if (o.analytic) {
      if (!left && !right) continue;
      const Decimal amount =
          finalBalance(kind, opening(account, true), rozvrh.number("md"), rozvrh.number("dal"));
      // Zero balances are dropped in analytic mode alone; a grouped entry stays even when its sum
      // is 0.
      if (o.nonZeroOnly && amount.isZero()) continue;
      (left ? pl.costs : pl.revenues).push_back({account, nameOf(rozvrh, o.language), amount});
      continue;
    }
    // With length 3, accounts 501.100 and 501.200 both fall under 501. An account shorter than the
    // length is taken whole.
    const std::string prefix = account.substr(0, std::min<std::size_t>(static_cast<std::size_t>(o.groupLength),
                                                                       account.size()));
    const bool first = !groupOpen || prefix != group;
    if (first) {
      group = prefix;
      groupOpen = true;
      leftInGroup = rightInGroup = false;
    }
    // This test comes after the group is opened, so a row of neither side can be its group's first
    // row.
    if (!left && !right) continue;
    // For this customer the group's first row enters without its opening balance and the later
    // rows keep theirs.
    const Decimal open = first && dravoten ? Decimal() : opening(account, false);
    const Decimal amount = finalBalance(kind, open, rozvrh.number("md"), rozvrh.number("dal"));
    // The references pick the state of the row's own side, so a group with both kinds gets one
    // entry on each side, named after that side's first row.
    bool& opened = left ? leftInGroup : rightInGroup;
    std::size_t& last = left ? lastLeft : lastRight;
    std::vector<ProfitLossEntry>& list = left ? pl.costs : pl.revenues;
    if (!opened) {
      // The group's first row of this side opens its entry, also when a row
      // of the other side opened the group.
      list.push_back({group, nameOf(rozvrh, o.language), amount});
      last = list.size() - 1;
      opened = true;
    } else {
      list[last].amount += amount;
    }
  }
  for (const auto& e : pl.costs) pl.costTotal += e.amount;
  for (const auto& e : pl.revenues) pl.revenueTotal += e.amount;
  return pl;
}

// The final true switches on two rules that listSides otherwise leaves off: the daily opening and
// the customer's dropped opening of a group's first row.
ProfitLoss listProfitLoss(db::Table& rozvrh, const ProfitLossOptions& o) {
  return listSides(rozvrh, o, chartPredicate(o.chart, rozvrh.structure()), isCostKind, isRevenueKind, true);
}

std::string resultAccount(const db::Table& rozvrh, int qmain) {
  if (qmain == kCustomerIvb) return "710.000";
  const int width = rozvrh.structure().field(rozvrh.field("ucet")).width;
  // The number of zeros follows the field width: width 10 gives 710.00 and width 11 gives 710.000.
  // The lower bound matters because a negative count cast to size_t would ask for an enormous
  // string.
  return "710." + std::string(static_cast<std::size_t>(std::max(0, width - 8)), '0');
}

// Row k takes entry k of each list. Three entries on the left and two on the right make three
// rows, the last with its right half left blank.
db::Table& writeSidesTable(Session& s, const fs::path& folder, const std::vector<ProfitLossEntry>& left,
                           const std::vector<ProfitLossEntry>& right, int accountWidth, bool groupCodes) {
  db::Workspace& ws = s.data();
  // A table from an earlier run is closed first, so a reference kept from that run must not be
  // used after this call.
  if (ws.isOpen("qpraso")) ws.close("qpraso");
  std::vector<db::FieldDef> fields{{"uctn", db::FieldType::Character, accountWidth},
                                   {"nazn", db::FieldType::Character, kNameWidth},
                                   {"nakl", db::FieldType::Numeric, 15, 2}};
  // The code fields start empty. consolidateByGroupCodes fills them and tells by `uctns` whether
  // they exist.
  if (groupCodes) fields.push_back({"uctns", db::FieldType::Character, 10});
  fields.insert(fields.end(), {{"uctv", db::FieldType::Character, accountWidth},
                               {"nazv", db::FieldType::Character, kNameWidth},
                               {"vyko", db::FieldType::Numeric, 15, 2}});
  if (groupCodes) fields.push_back({"uctvs", db::FieldType::Character, 10});
  db::Table& t = ws.workTable(folder, "qpraso", fields);
  s.values().set("qpraso", t.storage().name());
  auto cut = [](const std::string& s) { return text::padRight(s, kNameWidth); };
  const std::size_t rows = std::max(left.size(), right.size());
  for (std::size_t k = 0; k < rows; ++k) {
    t.appendBlank();
    if (k < left.size()) {
      t.set("uctn", db::Value(left[k].account));
      t.set("nazn", db::Value(cut(left[k].name)));
      t.set("nakl", db::Value(left[k].amount));
    }
    if (k < right.size()) {
      t.set("uctv", db::Value(right[k].account));
      t.set("nazv", db::Value(cut(right[k].name)));
      t.set("vyko", db::Value(right[k].amount));
    }
  }
  ws.select("qpraso");
  return t;
}

db::Table& writeProfitLossTable(Session& s, const fs::path& folder, const ProfitLoss& pl, int accountWidth,
                                bool groupCodes) {
  db::Table& t = writeSidesTable(s, folder, pl.costs, pl.revenues, accountWidth, groupCodes);
  Decimal costs, revenues;
  for (const auto& e : pl.costs) costs += e.amount;
  for (const auto& e : pl.revenues) revenues += e.amount;
  const bool en = text::trim(s.values().text("qmutace")) == "E";
  s.values().set("qnakl", costs);
  s.values().set("qvyko", revenues);
  // The label gives the sign and `ccelkem` the size: costs 800 and revenues 1000 give "Zisk: " and
  // 200, the reverse gives "Ztráta: " and 200. Equal totals take the loss label with 0.
  if (costs < revenues) {
    s.values().set("qnadpzis", std::string(en ? "Profit:" : "Zisk: "));
    s.values().set("ccelkem", revenues - costs);
  } else {
    s.values().set("qnadpzis", std::string(en ? "Loss:   " : "Ztráta: "));
    s.values().set("ccelkem", costs - revenues);
  }
  return t;
}

// Has to run before the listing, which then meets the result account with its kind emptied. Fields
// already empty are not set again.
void prepareResultAccount(db::Table& rozvrh, const ProfitLossOptions& o) {
  const std::string account = resultAccount(rozvrh, o.qmain);
  ChartWalk keep(rozvrh);
  if (!findResultAccount(rozvrh, account))
    appendResultAccount(rozvrh, account, o.language == "E" ? "Result of economy" : "Výsledek hospodaření");
  for (const char* f : {"druh", "vyslrozv", "stranazu"})
    if (!text::trim(rozvrh.text(f)).empty()) rozvrh.set(f, db::Value(std::string()));
}

// Searches for the account again because the listing has moved the current row, and appends it if
// it is missing. A failed save is returned and not thrown, so the caller has to check it.
db::CommitResult storeResult(db::Table& rozvrh, const Decimal& result, const ProfitLossOptions& o) {
  const std::string account = resultAccount(rozvrh, o.qmain);
  {
    // The block ends the walk before the commit, so the chart's own filter and order are back even
    // when the save fails.
    ChartWalk keep(rozvrh);
    if (!findResultAccount(rozvrh, account)) appendResultAccount(rozvrh, account, "vysledek hospodareni");
    rozvrh.set("dal", db::Value(result));
    if (o.qmain == kCustomerIvb) rozvrh.set("pzustatek", db::Value(result));
  }
  // One save of every buffered chart row, forcing nothing over other users.
  return rozvrh.commit();
}

ProfitLoss computeProfitLoss(Session& s, db::Table& rozvrh, const ProfitLossOptions& o, const fs::path& folder) {
  zprava(s, " Provádím výpočet výsledovky. Prosím, čekejte... ");
  prepareResultAccount(rozvrh, o);
  ProfitLoss pl = listProfitLoss(rozvrh, o);
  // A failed store reaches the error handler with the chart it concerns
  // selected, its rows still pending.
  s.data().select(rozvrh.alias());
  // The result is saved before the work table is written, so a failed save leaves the previous
  // `qpraso` and shared totals as they were.
  if (const db::CommitResult r = storeResult(rozvrh, pl.result(), o); !r.ok)
    throw db::DbError(r.error, rozvrh.fileName(), r.message, r.sysErrno);
  const int width = rozvrh.structure().field(rozvrh.field("ucet")).width;
  writeProfitLossTable(s, folder, pl, width, o.qmain == kCustomerIvb);
  return pl;
}

// The first pass looks up each account's group code in the chart's `sa7` and adds the amount to
// that code's sum, each side by itself; the second writes the sums as rows. The maps keep the
// codes sorted, the empty code first.
db::Table& consolidateByGroupCodes(Session& s, db::Table& rozvrh, db::Table& qpraso, const fs::path& folder,
                                   const ConsolidationTotals& totals) {
  struct Half {
    const char* account;
    const char* amount;
    const char* code;
  };
  const Half halves[] = {{"uctn", "nakl", "uctns"}, {"uctv", "vyko", "uctvs"}};
  std::map<std::string, Decimal> groups[2];
  const bool codesStored = qpraso.structure().has("uctns");
  {
    ChartWalk keep(rozvrh);
    rozvrh.setFilter(nullptr);
    rozvrh.clearKeyRange();
    rozvrh.setOrder("ucet");
    const int fAccount = rozvrh.field("ucet");
    for (bool ok = qpraso.goTop(); ok; ok = qpraso.skip(1)) {
      for (int h = 0; h < 2; ++h) {
        const std::string account = trimmedRight(qpraso.text(halves[h].account));
        // The shorter side has no account on its last rows; without this skip they would add a
        // needless sum under the empty code.
        if (account.empty()) continue;
        const Decimal amount = qpraso.number(halves[h].amount);
        std::string code;
        // Accounts are matched by their first nine characters: 501.100001 and 501.100002 both look
        // for 501.10000 and take the code of the first chart row found with it.
        const std::string key = trimmedRight(account.substr(0, std::min<std::size_t>(9, account.size())));
        if (rozvrh.locate([&](const db::Row& r) { return trimmedRight(r.text(fAccount).substr(0, 9)) == key; })) {
          code = trimmedRight(rozvrh.text("sa7"));
          // An account found without a code is announced; one the chart lacks is not. Both still
          // count, under the empty code, so the totals stay complete.
          if (code.empty()) {
            const std::string wide = amount.toField(12, 2).value_or(amount.toString(2));
            zprava(s, trimmedRight(rozvrh.text("ucet")) + "  " + wide + " kč, nemá účet VELMONT, bude načten bez účtu !",
                   true);
          }
        }
        if (codesStored) qpraso.set(halves[h].code, db::Value(code));
        groups[h][code] += amount;
      }
    }
    if (codesStored) {
      // The codes are saved before `qpraso1` is touched, so a failed save leaves an earlier
      // consolidation table in place.
      const db::CommitResult r = qpraso.commit();
      if (!r.ok) throw db::DbError(r.error, qpraso.fileName(), r.message, r.sysErrno);
    }
  }

  db::Workspace& ws = s.data();
  if (ws.isOpen("qpraso1")) ws.close("qpraso1");
  db::Table& t = ws.workTable(folder, "qpraso1",
                              {{"uctns", db::FieldType::Character, 10},
                               {"nakl", db::FieldType::Numeric, 15, 2},
                               {"uctvs", db::FieldType::Character, 8},
                               {"vyko", db::FieldType::Numeric, 15, 2}});
  s.values().set("qpraso1", t.storage().name());
  Decimal costs, revenues;
  for (const auto& [code, sum] : groups[0]) {
    t.appendBlank();
    t.set("uctns", db::Value(code));
    t.set("nakl", db::Value(sum));
    costs += sum;
  }
  // The right sums fill the rows the left ones made, from the top, and new rows begin where those
  // run out: two left codes and three right ones give three rows. With no left code, each right
  // sum appends its own row. The two codes in a row need not agree.
  bool more = t.goTop();
  for (const auto& [code, sum] : groups[1]) {
    if (!more) t.appendBlank();
    t.set("uctvs", db::Value(code));
    t.set("vyko", db::Value(sum));
    revenues += sum;
    if (more) more = t.skip(1);
  }
  s.values().set(totals.left, costs);
  s.values().set(totals.right, revenues);
  // An empty name means the caller wants no difference stored. The stored one has no sign, like
  // `ccelkem`.
  if (!totals.difference.empty()) s.values().set(totals.difference, (revenues - costs).abs());
  s.values().set("qnadp", std::string("Dle účtů Velmont - konsolidace"));
  t.goTop();
  ws.select("qpraso1");
  return t;
}

// Uses the full match, so the beginning of a name in `QKONSOLID` is not enough, and an empty list
// lets nobody print.
bool mayPrintConsolidation(const SharedValues& v) { return loginListed(v.text("QKONSOLID"), v.text("qloginjm")); }

}  // namespace obr::outputs

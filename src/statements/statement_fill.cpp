/*
 * Computes the amounts of a profit and loss or a balance sheet from charts of accounts and writes
 * them to the statement's lines. readCharts sums a journal into each chart, ChartBalances holds
 * the result in memory, and listAmount adds up the accounts that a line's list names, with the
 * sign the line's side asks for. fill() gathers everything before it writes, so a stop while
 * reading leaves the lines as they were. Accounts with a balance that the lists do not cover go to
 * a separate list, which eiuckontq can renew for one period alone. The kind and the dates come
 * from shared values, to be set beforehand.
 */
#include "statements/statement_fill.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "data/catalogue.h"
#include "data/open.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "statements/account_lists.h"
#include "statements/journal_summary.h"
#include "statements/one_commit.h"
#include "statements/statement_sums.h"
#include "statements/working_tables.h"

namespace obr::statements {

namespace fs = std::filesystem;
using outputs::Growth;

// ---- the chart ------------------------------------------------------------------

ChartBalances::ChartBalances(std::vector<ChartAccount> inAccountOrder) : rows_(std::move(inAccountOrder)) {
  // `rows_` stays in account order and the two indexes hold positions in it, so of two positions
  // the smaller is the earlier account. Stored and trimmed numbers are sorted separately because
  // entry() searches both.
  for (const ChartAccount& a : rows_) trimmed_.emplace_back(text::trim(a.account));
  byStored_.resize(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) byStored_[i] = i;
  byTrimmed_ = byStored_;
  std::sort(byStored_.begin(), byStored_.end(),
            [this](std::size_t a, std::size_t b) { return rows_[a].account < rows_[b].account; });
  std::sort(byTrimmed_.begin(), byTrimmed_.end(),
            [this](std::size_t a, std::size_t b) { return trimmed_[a] < trimmed_[b]; });
}

ChartBalances ChartBalances::read(db::Table& rozvrh) {
  db::KeepPlace keep(rozvrh);
  keep.whole();
  // The constructor expects account order, and the order has to be set after whole(), which puts
  // the table in record order.
  rozvrh.setOrder("ucet");
  const int fAccount = rozvrh.field("ucet"), fKind = rozvrh.field("druh"), fOpening = rozvrh.field("zustatek"),
            fDebit = rozvrh.field("md"), fCredit = rozvrh.field("dal");
  std::vector<ChartAccount> rows;
  for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1)) {
    const db::Row r = rozvrh.row();
    rows.push_back({r.text(fAccount), std::string(text::trim(r.text(fKind))), r.number(fOpening), r.number(fDebit),
                    r.number(fCredit)});
  }
  return ChartBalances(std::move(rows));
}

std::optional<ChartBalances::Amount> ChartBalances::entry(std::string_view e) const {
  // The sums over every account whose number, as stored, begins with the entry.
  Decimal debitOpening, creditOpening, debits, credits;
  // Numbers that begin with the same text stand together in sorted order, so the scan starts at
  // the first number not below the entry and ends at the first that does not begin with it.
  const auto from = std::lower_bound(byStored_.begin(), byStored_.end(), e,
                                     [this](std::size_t i, std::string_view key) { return rows_[i].account < key; });
  for (auto it = from; it != byStored_.end() && rows_[*it].account.starts_with(e); ++it) {
    const ChartAccount& a = rows_[*it];
    const Growth g = outputs::growthOf(a.kind);
    // An account with no kind has its opening counted as credit; one whose kind has no side is
    // left out, turnovers included.
    if (g == Growth::Debit)
      debitOpening += a.opening;
    else if (g == Growth::Credit || a.kind.empty())
      creditOpening += a.opening;
    else
      continue;
    debits += a.debit;
    credits += a.credit;
  }
  // The first account, in account order, that begins with the entry (both trimmed) decides the side.
  const std::string_view key = text::trim(e);
  std::size_t first = std::numeric_limits<std::size_t>::max();
  const auto at = std::lower_bound(byTrimmed_.begin(), byTrimmed_.end(), key,
                                   [this](std::size_t i, std::string_view k) { return trimmed_[i] < k; });
  for (auto it = at; it != byTrimmed_.end() && trimmed_[*it].starts_with(key); ++it) first = std::min(first, *it);
  if (first == std::numeric_limits<std::size_t>::max()) return std::nullopt;
  const Growth side = outputs::growthOf(rows_[first].kind);
  if (side == Growth::None) return std::nullopt;
  // On the debit side an opening of 1000, debits of 300, credits of 200 and a credit opening of 50
  // give 1000 + 300 - 200 - 50 = 1050; with a credit account first, the same sums give -1050.
  // Entries beginning with "710" take the credit turnover alone, whichever side was decided.
  Decimal amount;
  if (e.starts_with("710"))
    amount = credits;
  else if (side == Growth::Debit)
    amount = debitOpening + debits - credits - creditOpening;
  else
    amount = creditOpening + credits - debits - debitOpening;
  // Rounded once per entry, not per account: two accounts of 0.40 give 0.80 and so 1, where
  // rounding each would give 0.
  return Amount{side, amount.round(0)};
}

Decimal listAmount(const ChartBalances& chart, std::string_view list, LineSide line) {
  Decimal total;
  for (const std::string& e : listEntries(list)) {
    const std::optional<ChartBalances::Amount> a = chart.entry(e);
    if (!a) continue;
    const bool against = (line == LineSide::Asset && a->side == Growth::Credit) ||
                         (line == LineSide::Liabilities && a->side == Growth::Debit);
    total += against ? -a->amount : a->amount;
  }
  return total;
}

std::vector<Unassigned> eiuckont(const ChartBalances& chart, std::string_view lists, char mark) {
  const std::string haystack = text::upper(lists);
  std::vector<Unassigned> out;
  for (const ChartAccount& a : chart.accounts()) {
    const Decimal balance = outputs::finalBalance(a.kind, a.opening, a.debit, a.credit);
    if (balance.isZero()) continue;
    // Only the first three characters are sought, anywhere in the joined lists, so account
    // "221100" counts as assigned as soon as "221" stands in one of them.
    const std::string head = text::upper(std::string_view(a.account).substr(0, 3));
    if (haystack.find(head) != std::string::npos) continue;
    std::string uctyn = std::string(1, mark) + std::string(text::trimRight(a.account));
    // Seven characters is the width of `uctyn` in openUnassignedList, mark included: "S" with
    // "221100" fits, and with "3110001" it becomes "S311000".
    if (uctyn.size() > 7) uctyn.resize(7);
    out.push_back({uctyn, balance});
  }
  return out;
}

std::string allLists(Session& s) {
  std::string all;
  // `tnetto` is joined too, although the fill takes amounts only from the gross and correction
  // lists, so an account named just there is not reported as unassigned.
  for (auto [alias, lists] : {std::pair{kBalanceSheetAlias, std::vector<const char*>{"tbrutto", "tkorekce", "tnetto"}},
                              std::pair{kProfitAndLossAlias, std::vector<const char*>{"tsledo"}}}) {
    db::Table& t = s.data().get(alias);
    t.clearFilter();
    db::KeepPlace keep(t);
    keep.whole();
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      for (const char* f : lists) all += text::trim(t.text(f));
  }
  return all;
}

db::Table& openUnassignedList(Session& s) {
  // Replaces a list that is open. Callers that want to keep its rows ask isOpen first, as
  // appendUnassigned does.
  if (s.data().isOpen(kUnassignedAlias)) s.data().close(kUnassignedAlias);
  db::Table& t = s.data().workTable(s.firmFolder(), kUnassignedAlias,
                                    {{"uctyn", db::FieldType::Character, 7}, {"pocetn", db::FieldType::Numeric, 15, 2}});
  s.values().set("qpraso", fs::path(t.fileName()).stem().string());
  return t;
}

// ---- the fill -------------------------------------------------------------------

namespace {

enum class Layout { Current, Older };

void appendUnassigned(Session& s, const std::vector<Unassigned>& unassigned) {
  if (unassigned.empty()) return;
  db::Table& list = s.data().isOpen(kUnassignedAlias) ? s.data().get(kUnassignedAlias) : openUnassignedList(s);
  for (const Unassigned& u : unassigned) {
    list.appendBlank();
    list.set("uctyn", db::Value(u.uctyn));
    list.set("pocetn", db::Value(u.balance));
  }
  if (list.buffered()) list.commit();
}


// The lines as the fill reads and writes them.
struct Line {
  std::int64_t recno = 0;
  std::string number;  // cradku, trimmed
  // A sum line gets no amounts from fill() and is stored with zeros; its sums are computed in a
  // later step.
  bool sum = false;
  bool asset = false;
  std::string gross, correction, result;  // tbrutto, tkorekce; tsledo
  // Crowns: profit and loss current, previous; balance sheet gross, correction, net of both periods.
  Decimal current, previous;
  Decimal cb, ck, cn, cmb, cmk, cmn;
};

std::vector<Line> readLines(db::Table& t, bool balanceSheet) {
  t.clearFilter();
  db::KeepPlace keep(t);
  keep.whole();
  std::vector<Line> lines;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    Line l;
    l.recno = t.recno();
    l.number = std::string(text::trim(t.text("cradku")));
    l.sum = t.logical("sumrad");
    if (balanceSheet) {
      l.asset = t.logical("aktiva");
      l.gross = t.text("tbrutto");
      l.correction = t.text("tkorekce");
    } else {
      l.result = t.text("tsledo");
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

Line* lineNumbered(std::vector<Line>& lines, std::string_view number) {
  for (Line& l : lines)
    if (l.number == number) return &l;
  return nullptr;
}

// Lines that may hold a positive balance only, the same accounts standing
// on both sides of the balance sheet: a negative one belongs on the other.
void correctLines(std::vector<Line>& lines) {
  for (const char* number : {"063", "137", "064", "138"}) {
    Line* l = lineNumbered(lines, number);
    if (!l) continue;
    // The net decides for all three: a gross of 100 with a correction of -150 has a net of -50, so
    // each becomes 0. For the previous period only the net is cleared; its gross and correction
    // stay.
    if (l->cn.isNegative()) l->cb = l->ck = l->cn = Decimal();
    if (l->cmn.isNegative()) l->cmn = Decimal();
  }
  // An overdrawn bank account is a debt to the bank: line "127" grows by
  // the overdraft. Without that line "073" keeps its value.
  Line* bank = lineNumbered(lines, "073");
  Line* loans = lineNumbered(lines, "127");
  if (!bank || !loans) return;
  if (bank->cn.isNegative()) {
    // Subtracting a negative amount raises the other line: a bank line of -700 turns loans of 2000
    // into 2700 and then becomes 0. It must be zeroed after the subtraction. The two periods are
    // tested separately.
    loans->cb -= bank->cb;
    loans->cn -= bank->cn;
    bank->cb = bank->ck = bank->cn = Decimal();
  }
  if (bank->cmn.isNegative()) {
    loans->cmn -= bank->cmn;
    bank->cmn = Decimal();
  }
}

void writeLines(db::Table& t, const std::vector<Line>& lines, bool balanceSheet) {
  writeInOneCommit(t, [&] {
    for (const Line& l : lines) {
      if (!t.go(l.recno)) continue;
      auto put = [&](const char* f, const Decimal& d) { t.set(f, db::Value(d)); };
      if (balanceSheet) {
        for (const char* f : {"brutto", "korekce", "netto", "mbrutto", "mkorekce", "mnetto"}) put(f, Decimal());
        put("cbrutto", l.cb);
        put("ckorekce", l.ck);
        put("cnetto", l.cn);
        put("cmbrutto", l.cmb);
        put("cmkorekce", l.cmk);
        put("cmnetto", l.cmn);
        // The shadows keep the filled amounts in thousands, which the
        // unassigned-account popup can bring back as the amount before a change.
        put("brutto2", thousands(l.cb));
        put("korekce2", thousands(l.ck));
        put("netto2", thousands(l.cn));
        put("mbrutto2", thousands(l.cmb));
        put("mkorekce2", thousands(l.cmk));
        put("mnetto2", thousands(l.cmn));
      } else {
        put("sledo", Decimal());
        put("minul", Decimal());
        put("csledo", l.current);
        put("cminul", l.previous);
        put("sledo2", l.current);
        put("minul2", l.previous);
      }
    }
  });
}

// The work columns of a chart stay as summed; when they cannot be stored
// (another user changed the row meanwhile), they are the other user's again:
// the fill works from what it read.
void keepTurnovers(db::Table& rozvrh) {
  if (!rozvrh.hasChanges()) return;
  if (!rozvrh.commit(db::Scope::All, true).ok) rozvrh.revert();
}

FillOutcome stopped(Session& s, const std::string& message) {
  zprava(s, message, true);
  return {false, message};
}

// The charts of the current year and of the previous one (from `qqcestam`),
// each after its journal summary; `stop` when a summary was cancelled or the
// previous year's tables cannot be opened. No previous chart when the folder
// is empty or lacks "ROZVRH.dbf" or "DENIK.dbf".
struct Charts {
  std::optional<FillOutcome> stop;
  std::optional<ChartBalances> current, previous;
};

Charts readCharts(Session& s, Layout layout, bool wantCurrent, bool wantPrevious) {
  SharedValues& v = s.values();
  const Date from = v.date("datod"), to = v.date("datdo");
  const bool consolidated = layout == Layout::Older && v.logical("centralni");
  Charts out;
  if (wantCurrent) {
    db::Table& rozvrh = data::firmTable(s, "rozvrh");
    db::Table& denik = data::firmTable(s, "denik");
    const outputs::SumOutcome summed =
        layout == Layout::Current
            ? e17sumde(s, rozvrh, denik, periodMonths(from, to, denik.structure()))
            : eisumdeb(s, rozvrh, denik, to, consolidated, fs::path(v.text("qroot")));
    // Done before the check for a cancel, so the journal is left without a filter either way.
    denik.clearFilter();
    if (summed == outputs::SumOutcome::Cancelled) {
      out.stop = stopped(s, kFillStopped);
      return out;
    }
    // Read before keepTurnovers, which may revert the table and with it the columns just summed.
    out.current = ChartBalances::read(rozvrh);
    keepTurnovers(rozvrh);
  }
  // The previous year, from its own folder; its chart's work columns are summed there.
  const std::string folder(text::trim(v.text("qqcestam")));
  if (!wantPrevious || folder.empty()) return out;
  const fs::path chartFile = db::findNoCase(folder, "ROZVRH.dbf"), journalFile = db::findNoCase(folder, "DENIK.dbf");
  std::error_code ec;
  if (!fs::is_regular_file(chartFile, ec) || !fs::is_regular_file(journalFile, ec)) return out;
  // A workspace of its own lets the previous year's tables open under the same aliases as the
  // current year's. The result outlives it, as ChartBalances holds copies of the rows.
  db::Workspace ws(s.data().options());
  try {
    db::Table& chart = ws.open(chartFile, "rozvrh");
    data::addCatalogueTags(chart, *data::Catalogue::instance().find("rozvrh"), data::customerNumber(s));
    db::Table& journal = ws.open(journalFile, "denik", db::OpenMode{.readOnly = true});
    const outputs::SumOutcome before = layout == Layout::Current
                                           ? e17sumde(s, chart, journal, nullptr)
                                           : eisumdeb(s, chart, journal, to, consolidated, fs::path(folder).parent_path());
    if (before == outputs::SumOutcome::Cancelled) {
      out.stop = stopped(s, kFillStopped);
      return out;
    }
    out.previous = ChartBalances::read(chart);
    keepTurnovers(chart);
  } catch (const db::DbError& e) {
    out.stop =
        stopped(s, "Data minulého období v adresáři " + folder + " nelze otevřít (" + e.what() + "), výkaz nebyl naplněn.");
  }
  return out;
}

FillOutcome fill(Session& s, Layout layout) {
  SharedValues& v = s.values();
  const long long kind = v.number("qdrvyka").toInt64().value_or(0);
  const bool profitLoss = kind == 1 || kind == 2;
  if (!profitLoss && kind != 3 && kind != 4) return stopped(s, "Neznámý druh výkazu, výkaz nebyl naplněn.");
  db::Table& lineTable = s.data().get(profitLoss ? kProfitAndLossAlias : kBalanceSheetAlias);
  db::KeepSelection keepSelection(s.data());
  // Charts are read before any line is touched, so a cancelled summary or an unreadable previous
  // year stops the fill with the statement unchanged.
  Charts charts = readCharts(s, layout, true, true);
  if (charts.stop) return *charts.stop;
  const ChartBalances& current = *charts.current;
  const std::optional<ChartBalances>& previous = charts.previous;

  std::vector<Line> lines = readLines(lineTable, !profitLoss);
  std::vector<Unassigned> unassigned;
  if (profitLoss) {
    for (Line& l : lines) {
      if (l.sum) continue;
      l.current = listAmount(current, l.result, LineSide::ProfitAndLoss);
      if (previous) l.previous = listAmount(*previous, l.result, LineSide::ProfitAndLoss);
    }
    // Lists of both statements are joined, as an account named in either one is assigned. The
    // search runs for the profit and loss alone, so filling both statements lists an account once
    // per period, marked "S" for the current and "M" for the previous.
    const std::string lists = allLists(s);
    unassigned = eiuckont(current, lists, 'S');
    if (previous)
      for (Unassigned& u : eiuckont(*previous, lists, 'M')) unassigned.push_back(std::move(u));
  } else {
    for (Line& l : lines) {
      if (l.sum) continue;
      const LineSide side = l.asset ? LineSide::Asset : LineSide::Liabilities;
      l.cb = listAmount(current, l.gross, side);
      l.ck = listAmount(current, l.correction, side);
      // The correction is added, not subtracted: on an asset line credit accounts already come out
      // negative, so 500 and -80 give 420.
      l.cn = l.cb + l.ck;
      if (previous) {
        l.cmb = listAmount(*previous, l.gross, side);
        l.cmk = listAmount(*previous, l.correction, side);
      }
      l.cmn = l.cmb + l.cmk;
    }
    if (layout == Layout::Current) correctLines(lines);
  }

  try {
    writeLines(lineTable, lines, !profitLoss);
  } catch (const db::DbError& e) {
    return stopped(s, std::string("Řádky výkazu nelze uložit (") + e.what() + "), výkaz nebyl naplněn.");
  }
  // Follows the write, so a fill whose lines cannot be stored adds nothing to the list;
  // fillStatements relies on this when it brings the old rows back.
  appendUnassigned(s, unassigned);
  return {true, {}};
}

}  // namespace

FillOutcome e17vyknapl(Session& s) { return fill(s, Layout::Current); }

FillOutcome eiuckontq(Session& s, std::string_view kind, std::string_view period) {
  // These two refusals are only returned, not shown, unlike those made by stopped().
  if (text::trim(kind) != "N") return {false, "Neznámý druh výkazu, seznam nezařazených účtů nebyl změněn."};
  const std::string_view mark = text::trim(period);
  if (mark != "S" && mark != "M") return {false, "Neznámé období, seznam nezařazených účtů nebyl změněn."};
  const bool current = mark == "S";
  db::KeepSelection keepSelection(s.data());
  Charts charts = readCharts(s, Layout::Current, current, !current);
  if (charts.stop) return *charts.stop;
  const std::string lists = allLists(s);
  std::vector<Unassigned> kept;
  db::Table& list = s.data().isOpen(kUnassignedAlias) ? s.data().get(kUnassignedAlias) : openUnassignedList(s);
  // The list is emptied below, so rows hidden by a filter would be lost if they were not read
  // here.
  list.clearFilter();
  for (bool ok = list.goTop(); ok; ok = list.skip(1)) {
    std::string uctyn(text::trim(list.text("uctyn")));
    // With period "S", "S221100" is dropped and "M311000" kept; the fresh "S" accounts are then
    // added after the kept rows.
    if (!uctyn.starts_with(mark)) kept.push_back({std::move(uctyn), list.number("pocetn")});
  }
  const std::optional<ChartBalances>& chart = current ? charts.current : charts.previous;
  if (chart)
    for (Unassigned& u : eiuckont(*chart, lists, mark.front())) kept.push_back(std::move(u));
  // Emptied only once the charts and kept rows are in memory, so a stop above leaves the list as
  // it was.
  list.zap();
  appendUnassigned(s, kept);
  list.goTop();
  return {true, {}};
}

FillOutcome eivyknapq(Session& s) { return fill(s, Layout::Older); }

}  // namespace obr::statements

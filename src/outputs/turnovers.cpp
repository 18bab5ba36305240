/*
 * Computes account turnovers for a period, turns them into list lines and stores those in the work
 * table `qpraso`, from which a workbook or the chart's closing balances can be written.
 * sumTurnovers reads the chart and the journal into memory and puts the sums into the chart's
 * buffer; listTurnovers works on that result alone, without touching a table. writeTurnoverTable
 * then fills `qpraso`, which the filter, the workbook and storeTurnoverClosings read. The lines
 * depend on the chart being read in account order, because group totals are closed when the next
 * account's prefix changes.
 */
#include "outputs/turnovers.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "journal/balance.h"
#include "runtime/db/error.h"
#include "runtime/db/index.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::outputs {
namespace {

namespace fs = std::filesystem;

// Names are cut to this width and the `nazn` column is created with it, so the two have to stay
// equal.
inline constexpr std::size_t kNameWidth = 30;

std::string trimmedRight(std::string_view s) { return std::string(text::trimRight(s)); }

long long option(const SharedValues& v, std::string_view name, long long fallback) {
  // A value that is not a number, or does not convert to a 64-bit integer, gives the fallback.
  const db::Value& value = v.get(name);
  if (!value.isNumber()) return fallback;
  return value.number().toInt64().value_or(fallback);
}

bool askMissing(Session& s, const std::string& stored) {
  // The account is shown with the padding the journal stores. True means leave it out and go on.
  Question q{"Účet " + stored + " není v účtovém rozvrhu, nebude započítán", "Kontrola účtů", Icon::Question,
             {kOk, kCancel}, 0, 1};
  return s.dialogs().ask(q) == 0;
}

journal::BalanceSide sideOf(const std::string& kind) { return journal::balanceSide(kind); }

// The four sets of the summation, in the order they are applied.
enum Set { PeriodDebit, PeriodCredit, BeforeDebit, BeforeCredit, kSets };

using Totals = std::map<std::string, Decimal, std::less<>>;

// One amount of a set on the account as the journal stores it (raw bytes).
struct SetRow {
  // Kept in the journal's code page; it is converted to UTF-8 only when the amount is applied to
  // the chart.
  std::string account;
  Decimal amount;
};

// Reads the chart in account order (its narrowing and row kept).
std::vector<ChartTurnover> readChart(db::Table& rozvrh, bool englishNames) {
  std::vector<ChartTurnover> out;
  db::KeepPlace keep(rozvrh);
  keep.whole();
  rozvrh.setOrder("ucet");
  const db::Structure& st = rozvrh.structure();
  // The opening balance comes from `zustatek`, while writeChart puts the computed one into
  // `pzustatek`. The starting figure therefore stays intact and another run does not add to an
  // earlier result.
  const int fAccount = st.require("ucet"), fKind = st.require("druh"),
            fName = st.require(englishNames ? "nazeve" : "nazev"), fOpening = st.require("zustatek");
  for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1)) {
    const db::Row r = rozvrh.row();
    out.push_back({trimmedRight(r.text(fAccount)), std::string(text::trim(r.text(fKind))), trimmedRight(r.text(fName)),
                   r.number(fOpening), Decimal(), Decimal()});
  }
  return out;
}

// Puts the summed columns into the chart's buffer, in the order readChart read it.
void writeChart(db::Table& rozvrh, const std::vector<ChartTurnover>& chart) {
  // Rows are paired with the vector by position, not by account. The same order and the same full
  // set of rows as in readChart are needed, or sums would land on other accounts.
  db::KeepPlace keep(rozvrh);
  keep.whole();
  rozvrh.setOrder("ucet");
  const int fMd = rozvrh.field("md"), fDal = rozvrh.field("dal"), fOpening = rozvrh.field("pzustatek");
  std::size_t i = 0;
  for (bool ok = rozvrh.goTop(); ok && i < chart.size(); ok = rozvrh.skip(1), ++i) {
    const ChartTurnover& a = chart[i];
    for (auto [field, value] : {std::pair{fMd, &a.debit}, std::pair{fDal, &a.credit}, std::pair{fOpening, &a.opening}})
      if (rozvrh.row().number(field) != *value) rozvrh.set(field, db::Value(*value));
  }
}

// The first three characters, so "50110" gives "501"; a shorter account is returned whole.
std::string synthetic(std::string_view account) { return std::string(account.substr(0, std::min<std::size_t>(3, account.size()))); }
std::string classOf(std::string_view account) { return std::string(account.substr(0, std::min<std::size_t>(1, account.size()))); }

std::string cut(const std::string& s) { return text::left(s, kNameWidth); }

struct Sums {
  Decimal opening, debit, credit, closing;
  void add(const TurnoverLine& l) {
    opening += l.opening;
    debit += l.debit;
    credit += l.credit;
    closing += l.closing;
  }
  bool zero() const { return opening.isZero() && debit.isZero() && credit.isZero() && closing.isZero(); }
};

TurnoverLine totalLine(TurnoverLineKind kind, std::string account, std::string name, const Sums& s) {
  return {kind, std::move(account), cut(name), s.opening, s.debit, s.credit, s.closing};
}

bool allZero(const TurnoverLine& l) {
  return l.opening.isZero() && l.debit.isZero() && l.credit.isZero() && l.closing.isZero();
}

}  // namespace

// Options count from 1, and a missing one takes the fallback given here: analytic list, non-zero
// lines only, no detail, and classes 5 and 6 only. The analytic code is not trimmed because its
// leading blanks matter in the comparison. Language "E" switches both captions and names; any
// other mark except blank and "C" switches the names alone.
TurnoverConditions readTurnoverConditions(const SharedValues& v) {
  TurnoverConditions c;
  c.from = v.date("datod");
  c.to = v.date("datdo");
  c.centre = std::string(text::trim(v.text("qstredi")));
  c.text = std::string(text::trim(v.text("Qretez")));
  c.analytic = option(v, "Qanal", 1) == 1;
  c.nonZero = option(v, "Qnenulo", 1) == 1;
  c.detail = option(v, "Qdetail", 1) == 2;
  c.resultOnly = option(v, "Qanalvys", 2) == 2;
  c.analyticCode = v.text("Qanaluc");
  const std::string language(text::trim(v.text("Qmutace")));
  c.englishCaptions = language == "E";
  c.englishNames = !language.empty() && language != "C";
  return c;
}

// Sums in memory first and writes to the chart's buffer only when each set has been applied. An
// empty result means the user cancelled at a missing account.
std::optional<TurnoverSums> sumTurnovers(Session& s, db::Table& rozvrh, db::Table& denik, const TurnoverConditions& c) {
  zprava(s, " Provádím sumarizaci deníku, prosím, čekejte... ");
  TurnoverSums sums;
  sums.chart = readChart(rozvrh, c.englishNames);
  for (ChartTurnover& a : sums.chart) a.debit = a.credit = Decimal();

  std::array<Totals, kSets> totals;
  std::array<std::vector<SetRow>, kSets> rows;
  const text::CodePage cp = denik.storage().codePage();
  {
    db::KeepPlace keep(denik);
    keep.whole();
    const bool hide = denik.hideDeleted();
    denik.setHideDeleted(true);
    const db::Structure& st = denik.structure();
    const int fDate = st.require("datum"), fDebit = st.require("md"), fCredit = st.require("dal"),
              fAmount = st.require("castka"), fText = st.require("popis"), fCentre = st.require("stredisko");
    // The centre is converted once into the journal's code page and compared with raw bytes. The
    // searched text is compared as upper-case text instead, so its letter case does not matter.
    const std::string centre = text::fromUtf8(c.centre, cp);
    const std::string needle = text::upper(c.text);
    // Without a starting date nothing lies before the period, and each row up to the end date
    // counts as turnover.
    const bool before = !c.from.isEmpty();
    auto add = [&](Set set, std::string_view account, const Decimal& amount) {
      // With detail each journal row stays separate, so a missing account is asked about for every
      // row that uses it. Without detail there is one total per account, and one question per set.
      if (c.detail) {
        rows[set].push_back({std::string(account), amount});
        return;
      }
      Totals& t = totals[set];
      auto it = t.find(account);
      if (it == t.end()) it = t.emplace(std::string(account), Decimal()).first;
      it->second += amount;
    };
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      const Date d = r.date(fDate);
      // With a period from the 10th to the 20th, a row of the 5th changes the opening balance, one
      // of the 15th is turnover and one of the 21st is skipped.
      if (d > c.to) continue;
      const bool period = !before || d >= c.from;
      if (!centre.empty() && text::trimRight(r.raw(fCentre)) != centre) continue;
      if (!needle.empty() && text::upper(r.text(fText)).find(needle) == std::string::npos) continue;
      const Decimal amount = r.number(fAmount);
      add(period ? PeriodDebit : BeforeDebit, r.raw(fDebit), amount);
      add(period ? PeriodCredit : BeforeCredit, r.raw(fCredit), amount);
      if (period && c.detail)
        sums.period.push_back({trimmedRight(r.text(fDebit)), trimmedRight(r.text(fCredit)),
                               trimmedRight(r.text(fText)), amount});
    }
    denik.setHideDeleted(hide);
  }

  std::unordered_map<std::string, std::size_t> index;
  // emplace keeps the first entry, so if an account stood in the chart twice, its amounts would go
  // to the first row.
  for (std::size_t i = 0; i < sums.chart.size(); ++i) index.emplace(sums.chart[i].account, i);
  // An account's chart row, or a question about it; false when the user cancels.
  auto apply = [&](Set set, std::string_view stored, const Decimal& amount) {
    const std::string utf8 = text::toUtf8(stored, cp);
    // Chart accounts were trimmed on the right when read, so the journal's account is trimmed the
    // same way before the lookup.
    const auto it = index.find(trimmedRight(utf8));
    if (it == index.end()) return askMissing(s, utf8);
    ChartTurnover& a = sums.chart[it->second];
    // Openings are kept as positive on the account's own side. From 1000 on a debit account, an
    // earlier debit of 300 and credit of 200 give 1100; on a credit account they give 900. An
    // account of neither side is treated here as a credit one.
    const bool debitSide = sideOf(a.kind) == journal::BalanceSide::Debit;
    switch (set) {
      case PeriodDebit: a.debit += amount; break;
      case PeriodCredit: a.credit += amount; break;
      case BeforeDebit: a.opening += debitSide ? amount : -amount; break;
      case BeforeCredit: a.opening += debitSide ? -amount : amount; break;
      default: break;
    }
    return true;
  };
  // The sets run in the order of the enum. Within a set the rows follow the journal with detail,
  // and ascending account bytes without it, which also fixes the order of the questions.
  for (int set = 0; set < kSets; ++set) {
    bool going = true;
    if (c.detail) {
      for (const SetRow& r : rows[set])
        if (!(going = apply(static_cast<Set>(set), r.account, r.amount))) break;
    } else {
      for (const auto& [account, amount] : totals[set])
        if (!(going = apply(static_cast<Set>(set), account, amount))) break;
    }
    if (!going) {
      // The new sums are not in the chart yet; this drops changes that were already waiting in its
      // buffer.
      rozvrh.revert();
      return std::nullopt;
    }
  }
  writeChart(rozvrh, sums.chart);
  return sums;
}

bool turnoverAccountSelected(const TurnoverConditions& c, std::string_view account, int accountWidth) {
  // The class test comes first, so a code beginning with "XX", which accepts any analytic part,
  // still leaves only classes 5 and 6 when `resultOnly` is set.
  if (c.resultOnly) {
    const std::string k = classOf(account);
    if (k != "5" && k != "6") return false;
  }
  const std::string code(text::trim(c.analyticCode));
  if (code.starts_with("XX")) return true;
  // The analytic part starts at the fifth character. With width 6, "501.10" has the part "10" and
  // matches the code "10". A blank code matches only accounts whose analytic part is blank, since
  // both sides are padded to the same width.
  const std::size_t width = accountWidth > 4 ? static_cast<std::size_t>(accountWidth - 4) : 0;
  const std::string analytic = account.size() > 4 ? std::string(account.substr(4)) : std::string();
  return text::padRight(analytic, width) == text::padRight(std::string(text::trimRight(c.analyticCode)), width);
}

std::vector<TurnoverLine> listTurnovers(const TurnoverSums& sums, const TurnoverConditions& c, int accountWidth) {
  std::vector<const ChartTurnover*> selected;
  for (const ChartTurnover& a : sums.chart)
    if (turnoverAccountSelected(c, a.account, accountWidth)) selected.push_back(&a);

  // The entries before the zero rule and the journal rows.
  std::vector<TurnoverLine> entries;
  if (c.analytic) {
    // Running totals of the open three-character group and the open class. Each is emptied after
    // its total line is written.
    Sums syn, cls;
    Decimal classFiveClosing;
    for (std::size_t i = 0; i < selected.size(); ++i) {
      const ChartTurnover& a = *selected[i];
      const journal::BalanceSide side = sideOf(a.kind);
      // Absolute values are added so that an opening of 100 and a credit of -100 do not cancel out
      // and hide the account.
      const bool listed = !c.nonZero || !(a.opening.abs() + a.credit.abs() + a.debit.abs()).isZero();
      // An account left out here still goes through the group checks below; otherwise a group
      // whose last account is not listed would never get its total.
      if (side != journal::BalanceSide::None && listed) {
        TurnoverLine l{TurnoverLineKind::Account, a.account, cut(a.name), Decimal(), a.debit, a.credit, Decimal()};
        if (side == journal::BalanceSide::Debit) {
          l.opening = a.opening;
          l.closing = a.opening + a.debit - a.credit;
        } else {
          // Credit accounts are listed with the sign turned, so both sides can be added in one
          // total. Opening 1000, credit 500 and debit 200 give an opening of -1000 and a closing
          // of -1300.
          l.opening = -a.opening;
          l.closing = -(a.opening + a.credit - a.debit);
        }
        syn.add(l);
        cls.add(l);
        entries.push_back(std::move(l));
      }
      const std::string* next = i + 1 < selected.size() ? &selected[i + 1]->account : nullptr;
      const std::string three = synthetic(a.account), digit = classOf(a.account);
      // The group ends when there is no next selected account or its first three characters
      // differ. Selected accounts are compared, so ones that were filtered out do not break a
      // group.
      if (!next || synthetic(*next) != three) {
        entries.push_back(totalLine(TurnoverLineKind::SyntheticTotal, three + "  ",
                                    std::string(9, ' ') + (c.englishCaptions ? " IN ACCOUNT " : " ZA ÚČET ") + three +
                                        (c.englishCaptions ? " TOTAL:" : " CELKEM:"),
                                    syn));
        syn = Sums();
      }
      if (!next || classOf(*next) != digit) {
        entries.push_back(totalLine(TurnoverLineKind::ClassTotal, digit + "    ",
                                    std::string(10, '_') + (c.englishCaptions ? "IN ACCOUNT " : " ZA TŘÍDU ") + digit +
                                        (c.englishCaptions ? " TOTAL:" : " CELKEM:"),
                                    cls));
        // Account order brings class 5 before class 6, so its closing is ready for the difference
        // line. With closings of 800 and -1000 that line shows -800 as debit, -1000 as credit and
        // 1000 - 800 = 200 as closing.
        if (digit == "5") classFiveClosing = cls.closing;
        if (digit == "6") {
          // No class 5 selected before it: its closing counts as 0.
          entries.push_back({TurnoverLineKind::Profit, "6-5  ",
                             c.englishCaptions ? "_ DIFERENCE OF ACCOUNTS 6-5 :" : "_ ROZDÍL TŘÍD 6-5 :", Decimal(),
                             -classFiveClosing, cls.closing, cls.closing.abs() - classFiveClosing.abs()});
        }
        cls = Sums();
      }
    }
  } else {
    for (const ChartTurnover* a : selected) {
      const std::string three = synthetic(a->account);
      // The first account of a group opens the line and gives it its name, even when that account
      // belongs to neither side and adds no amounts.
      if (entries.empty() || entries.back().account != three)
        entries.push_back({TurnoverLineKind::Synthetic, three, cut(a->name), Decimal(), Decimal(), Decimal(), Decimal()});
      TurnoverLine& e = entries.back();
      const journal::BalanceSide side = sideOf(a->kind);
      if (side == journal::BalanceSide::None) continue;
      e.opening += a->opening;
      e.debit += a->debit;
      e.credit += a->credit;
      // Here a credit account keeps its positive sign, unlike in the analytic list: opening 1000,
      // credit 500 and debit 200 give 1300.
      e.closing += side == journal::BalanceSide::Debit ? a->opening + a->debit - a->credit
                                                       : a->opening + a->credit - a->debit;
    }
  }
  // Leaves before the journal rows are added, so they are listed only together with the non-zero
  // rule.
  if (!c.nonZero) return entries;

  // The period rows of each account (or synthetic group), in journal order.
  std::map<std::string, std::vector<std::size_t>> byAccount;
  if (c.detail)
    for (std::size_t i = 0; i < sums.period.size(); ++i) {
      const PeriodRow& r = sums.period[i];
      byAccount[r.debit].push_back(i);
      // A row with the same account on both sides is entered once, or it would be listed twice.
      if (r.credit != r.debit) byAccount[r.credit].push_back(i);
    }
  std::vector<TurnoverLine> out;
  out.reserve(entries.size());
  std::vector<std::size_t> own;
  for (TurnoverLine& e : entries) {
    // A dropped line takes its journal rows with it, because they are added only after this test.
    if (allZero(e)) continue;
    if (c.detail && (e.kind == TurnoverLineKind::Account || e.kind == TurnoverLineKind::Synthetic)) {
      own.clear();
      if (e.kind == TurnoverLineKind::Account) {
        if (auto it = byAccount.find(e.account); it != byAccount.end()) own = it->second;
      } else {
        // Keys with the same prefix stand together in the map, so for "501" the walk starts at the
        // first such account, passes "50110" and "50120", and stops at the first key without the
        // prefix.
        for (auto it = byAccount.lower_bound(e.account); it != byAccount.end() && it->first.starts_with(e.account);
             ++it)
          own.insert(own.end(), it->second.begin(), it->second.end());
        // The indexes come account by account, and a row between two accounts of the group appears
        // twice. Sorting brings back journal order and puts the duplicates side by side for unique
        // to remove.
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
      }
      const bool synth = e.kind == TurnoverLineKind::Synthetic;
      for (std::size_t i : own) {
        const PeriodRow& r = sums.period[i];
        // A row with both accounts in the group, such as 50110 against 50120 under "501", is shown
        // once, on the debit side.
        const bool onDebit = synth ? r.debit.starts_with(e.account) : r.debit == e.account;
        out.push_back({TurnoverLineKind::JournalRow, e.account, cut(r.text), Decimal(), onDebit ? r.amount : Decimal(),
                       onDebit ? Decimal() : r.amount, Decimal()});
      }
    }
    // The account's own line follows its journal rows; storeTurnoverClosings relies on this order.
    out.push_back(std::move(e));
  }
  return out;
}

db::Table& writeTurnoverTable(Session& s, const fs::path& folder, const std::vector<TurnoverLine>& lines,
                              int accountWidth) {
  db::Workspace& ws = s.data();
  // The table of an earlier pass is closed first so that the alias is free for the new one.
  if (ws.isOpen("qpraso")) ws.close("qpraso");
  db::Table& t = ws.workTable(folder, "qpraso",
                              {{"uctn", db::FieldType::Character, accountWidth},
                               {"nazn", db::FieldType::Character, static_cast<int>(kNameWidth)},
                               {"pocan", db::FieldType::Numeric, 15, 2},
                               {"mdcan", db::FieldType::Numeric, 15, 2},
                               {"dalcan", db::FieldType::Numeric, 15, 2},
                               {"kocan", db::FieldType::Numeric, 15, 2}});
  s.values().set("qpraso", t.storage().name());
  // The lines are gathered in the buffer and stored by the one commit below, whose failure is
  // thrown as an error.
  t.setBuffered(true);
  for (const TurnoverLine& l : lines) {
    t.appendBlank();
    t.set("uctn", db::Value(text::left(l.account, static_cast<std::size_t>(accountWidth))));
    t.set("nazn", db::Value(l.name));
    t.set("pocan", db::Value(l.opening));
    t.set("mdcan", db::Value(l.debit));
    t.set("dalcan", db::Value(l.credit));
    t.set("kocan", db::Value(l.closing));
  }
  const db::CommitResult r = t.commit();
  if (!r.ok) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
  t.goTop();
  ws.select("qpraso");
  return t;
}

// Looks only at the first account in order and returns it when its trimmed text has fewer than
// five characters. An empty chart gives nothing.
std::optional<std::string> malformedFirstAccount(db::Table& rozvrh) {
  db::KeepPlace keep(rozvrh);
  keep.whole();
  rozvrh.setOrder("ucet");
  if (!rozvrh.goTop()) return std::nullopt;
  const std::string account = rozvrh.text("ucet");
  if (text::length(text::trim(account)) < 5) return account;
  return std::nullopt;
}

std::string malformedAccountMessage(const std::string& account) {
  return "Účet " + account + " je chybně definován, opravte si ho v Rozvrhu";
}

std::string turnoverHeading(const SharedValues& v) {
  const bool en = text::trim(v.text("qjazyk")) == "E";
  const Date from = v.date("datod"), to = v.date("datdo");
  if (from.isEmpty()) return (en ? "To date : " : "K datumu: ") + to.format();
  return (en ? "From date: " : "Od datumu: ") + from.format() + (en ? " till date: " : " k datumu: ") + to.format();
}

bool onlyLinesWithTurnover(const TurnoverConditions& c, int qmain) {
  return !c.text.empty() || (qmain == kCustomerLomdar && !c.centre.empty());
}

void showOnlyLinesWithTurnover(db::Table& qpraso) {
  const int fDebit = qpraso.field("mdcan"), fCredit = qpraso.field("dalcan");
  // The filter stays on the table, so the list and a workbook written later see only the remaining
  // lines. goTop moves off a row the filter may have hidden.
  qpraso.setFilter([fDebit, fCredit](const db::Row& r) { return !r.number(fDebit).isZero() || !r.number(fCredit).isZero(); });
  qpraso.goTop();
}

db::CommitResult storeTurnoverClosings(db::Table& rozvrh, db::Table& qpraso) {
  {
    db::KeepPlace keepChart(rozvrh);
    // The lines are read without their filter, so accounts hidden from the list get their closing
    // stored too. The inner block ends before the commit, which puts both tables back in place
    // first.
    db::KeepPlace keepLines(qpraso);
    keepChart.whole();
    rozvrh.setOrder("ucet");
    keepLines.whole();
    const int fAccount = qpraso.field("uctn"), fClosing = qpraso.field("kocan");
    // Journal lines carry their account with a closing of 0. The account's own line comes after
    // them, so its closing is the last value set. Lines whose account the chart lacks, such as a
    // total "6-5  ", are passed over without a question.
    for (bool ok = qpraso.goTop(); ok; ok = qpraso.skip(1)) {
      const db::Row r = qpraso.row();
      if (rozvrh.seekKey(db::key::of(r.get(fAccount), rozvrh.storage().codePage()), true)) {
        const Decimal closing = r.number(fClosing);
        if (rozvrh.number("pzustatek") != closing) rozvrh.set("pzustatek", db::Value(closing));
      }
    }
  }
  return rozvrh.commit();
}

WriteResult writeTurnoverWorkbook(db::Table& qpraso, const SharedValues& v, bool withTotals, const fs::path& file) {
  // English texts are used only for the sheet without totals; the one with totals is in Czech
  // whatever the language.
  const bool en = !withTotals && text::trim(v.text("qmutace")) == "E";
  const bool analytic = v.logical("anal");
  Workbook book(file);
  Sheet& sheet = book.sheet("List1");
  sheet.font("Arial Narrow", 8);
  sheet.columnWidth(1, 10);
  sheet.columnWidth(2, 30);
  sheet.columnWidth(3, 6, 14);
  if (en)
    sheet.text(1, 1, analytic ? "Analytic printout book of accounts" : "Syntetic printout book of accounts");
  else
    sheet.text(1, 1, analytic ? "Analytický výpis účetní knihy" : "Syntetický výpis účetní knihy");
  sheet.text(1, 4, trimmedRight(v.text("qfirma")));
  sheet.text(2, 1, en ? "To date" : "K datumu:");
  sheet.date(2, 2, v.date("datdo"));
  static const std::array<const char*, 6> kCzech{"Účet číslo", "Název účtu", "Poč.zůstatek", "MD", "DAL", "Kon.zůstatek"};
  static const std::array<const char*, 6> kEnglish{"Number of account", "Name of account", "Initial balance",
                                                   "Debit",             "Credit",          "Final balance"};
  for (int col = 1; col <= 6; ++col) sheet.text(4, col, (en ? kEnglish : kCzech)[static_cast<std::size_t>(col - 1)]);
  const int fAccount = qpraso.field("uctn"), fName = qpraso.field("nazn");
  int row = 7;
  // Goes through the lines as the table shows them, so a filter set on it also limits the sheet.
  for (bool ok = qpraso.goTop(); ok; ok = qpraso.skip(1)) {
    const db::Row r = qpraso.row();
    const std::string account = r.text(fAccount);
    // The account and journal lines have a fifth character; the totals do not.
    if (!withTotals && analytic && (account.size() < 5 || account[4] == ' ')) continue;
    sheet.text(row, 1, trimmedRight(account));
    // The text format keeps the spreadsheet from treating an account number as a number.
    sheet.numberFormat(row, 1, "@");
    sheet.text(row, 2, trimmedRight(r.text(fName)));
    int col = 3;
    for (const char* f : {"pocan", "mdcan", "dalcan", "kocan"}) sheet.number(row, col++, qpraso.number(f), "#0.00");
    ++row;
  }
  sheet.boldRow(1);
  sheet.boldRow(4);
  sheet.select(1, 1);
  // Reading left the table past its last row, so it goes back to the first one before the workbook
  // is closed and its result returned.
  qpraso.goTop();
  return book.close();
}

}  // namespace obr::outputs

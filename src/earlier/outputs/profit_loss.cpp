/*
 * Sums a journal into the chart of accounts and turns the chart into a profit and loss table.
 * u2sumdeb fills and stores the chart's turnovers, and u2vypovb belongs after it because it reads
 * those same columns. In between, profitLossElements walks the chart in account order, with
 * rowAdmitted choosing the rows and rowAmount giving the signed part of each. u2vypovb uses the
 * elements twice, for the result account in the chart and for the rows of the work table. The
 * shared value "qpraso" carries the work table from one call to the next.
 */
#include "earlier/outputs/profit_loss.h"

#include "data/open.h"
#include "outputs/customers.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/text.h"

namespace obr::earlier::outputs {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

JournalSelection everyRow() {
  JournalSelection all;
  all.noDateLimit = true;
  return all;
}

// A commit that fails is an error for the error handler, not a silent loss.
void storeOrThrow(db::Table& t) {
  const db::CommitResult r = t.commit();
  if (!r.ok) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
}

// The kind is accepted as a letter or as a digit, with blanks around it ignored. A kind that is
// neither a cost nor a revenue keeps its row out of the elements.
bool isCost(std::string_view kind) {
  const std::string_view k = text::trim(kind);
  return k == "N" || k == "2";
}
bool isRevenue(std::string_view kind) {
  const std::string_view k = text::trim(kind);
  return k == "V" || k == "1";
}

// The analytic mask: each of its positions other than "X" is the character
// of the account four places further on.
bool maskMatches(std::string_view mask, std::string_view account, std::size_t accountWidth) {
  // With the mask "X1" the account "518.01" passes: "X" skips the "0" at position 4, and "1"
  // equals the character at position 5. Tail characters beyond a short mask are free, while a mask
  // character that falls past the end of the account text rejects it.
  for (std::size_t p = 0; p < mask.size() && p + 4 < accountWidth; ++p) {
    if (mask[p] == 'X') continue;
    if (p + 4 >= account.size() || account[p + 4] != mask[p]) return false;
  }
  return true;
}

bool rowAdmitted(const ProfitLossConditions& c, const db::Table& rozvrh, std::size_t accountWidth) {
  const std::string account = rozvrh.text("ucet");
  if (c.chart) {
    // The copy drops the chart selection's own tax and analytic flags, so that these two
    // conditions are decided only by the output's settings below.
    ChartSelection plain = *c.chart;
    plain.taxOnly = false;
    plain.analytic = false;
    if (!obr::outputs::chartRowPasses(plain, account, rozvrh.text("druh"), rozvrh.text("vyslrozv"))) return false;
  }
  if (c.taxOnly && trimmed(rozvrh.text("vyslrozv")) != "D") return false;
  // A mask that is empty or all "X" restricts nothing, so the comparison is skipped.
  if (c.analytic && c.mask.find_first_not_of('X') != std::string::npos &&
      !maskMatches(c.mask, account, accountWidth))
    return false;
  return true;
}

// A row's part of its element: its turnovers on its natural side and, but
// in a period output, its opening balance.
Decimal rowAmount(const db::Table& rozvrh, const ProfitLossConditions& c) {
  // With an opening balance of 100, md 50 and dal 20, a cost gives 130 and a revenue 70; for a
  // period they give 30 and -30. Whatever is not a cost is signed as a revenue, so callers must
  // first drop the rows that are neither.
  const Decimal opening = c.period ? Decimal(0) : rozvrh.number("zustatek");
  const Decimal md = rozvrh.number("md"), dal = rozvrh.number("dal");
  return isCost(rozvrh.text("druh")) ? opening + md - dal : opening + dal - md;
}

}  // namespace

SumOutcome u2sumdeb(Session& s, db::Table& rozvrh, db::Table& denik, const SumConditions& c) {
  rozvrh.clearFilter();
  SumOutcome outcome;
  if (data::customerNumber(s) == obr::outputs::kCustomerTelvac) {
    zprava(s, " Provádím sumarizaci deníku, prosím, čekejte... ");
    // Later screens over the journal see the rows of the condition.
    if (c.journal)
      denik.setFilter(obr::outputs::journalPredicate(*c.journal, denik.structure()));
    else
      denik.clearFilter();
    // The centre is the only restriction put on these totals: the selection starts from every row
    // without a date limit, and the centre is added only when there is also a journal condition.
    JournalSelection centre = everyRow();
    if (c.journal && !c.centre.empty()) {
      centre.centreMode = JournalSelection::Centre::Code;
      centre.centre = c.centre;
    }
    const obr::outputs::SideTotals totals =
        obr::outputs::journalTotals(denik, obr::outputs::journalPredicate(centre, denik.structure()));
    outcome = obr::outputs::postTotals(s, rozvrh, totals);
  } else if (c.central) {
    outcome = obr::outputs::sumConsolidated(s, rozvrh, denik, c.journal.value_or(everyRow()));
  } else {
    denik.clearFilter();
    outcome = obr::outputs::sumJournal(s, rozvrh, denik, c.journal.value_or(everyRow()));
  }
  // The turnovers are stored only whole; turnovers that cannot be stored go
  // to the error handler with the chart selected, still pending.
  s.data().select(rozvrh.alias());
  // Any outcome other than Done skips the commit, so an incomplete summation is not written to the
  // chart.
  if (outcome == SumOutcome::Done) storeOrThrow(rozvrh);
  return outcome;
}

std::vector<Element> profitLossElements(db::Table& rozvrh, const ProfitLossConditions& c) {
  const auto width = static_cast<std::size_t>(rozvrh.structure().field(rozvrh.field("ucet")).width);
  std::vector<Element> out;
  db::KeepPlace keep(rozvrh);
  rozvrh.clearFilter();
  rozvrh.clearKeyRange();
  // Groups are found by comparing each prefix with the one before it, so the walk needs account
  // order; in any other order one group would split into several elements.
  rozvrh.setOrder("ucet");
  std::string group;
  bool groupOpen = false;  // the current group has its element
  for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1)) {
    if (!rowAdmitted(c, rozvrh, width)) continue;
    const std::string account = rozvrh.text("ucet");
    const std::string kind = rozvrh.text("druh");
    const bool counts = isCost(kind) || isRevenue(kind);
    if (c.analytic) {
      if (!counts) continue;
      const Decimal amount = rowAmount(rozvrh, c);
      if (c.nonZeroOnly && amount.isZero()) continue;
      out.push_back({trimmed(account), trimmed(rozvrh.text("nazev")), amount});
      continue;
    }
    // The group changes even on a row that does not count, but its element waits for the first row
    // that does. If "501.10" has a blank kind and "501.20" is a cost, the element is named after
    // "501.20".
    const std::string prefix = text::left(account, 3);
    if (prefix != group) {
      group = prefix;
      groupOpen = false;
    }
    if (!counts) continue;
    // A group's element starts at its first cost or revenue row, which
    // names it; every row of it follows the output's mode.
    if (!groupOpen) {
      out.push_back({trimmed(account), trimmed(rozvrh.text("nazev")), Decimal(0)});
      groupOpen = true;
    }
    out.back().amount += rowAmount(rozvrh, c);
  }
  return out;
}

db::Table& u2vypovb(Session& s, db::Table& rozvrh, const ProfitLossConditions& c, const fs::path& folder) {
  zprava(s, " Provádím výpočet výsledovky. Prosím, čekejte... ");
  SharedValues& v = s.values();
  const int width = rozvrh.structure().field(rozvrh.field("ucet")).width;
  v.set("deluc", width);
  rozvrh.clearFilter();

  const std::vector<Element> elements = profitLossElements(rozvrh, c);
  Decimal costs, revenues;
  for (const Element& e : elements) {
    // The first digit of the account decides which sum an element enters, whereas the kind has
    // already decided its sign. An element beginning with any other digit enters neither sum nor
    // the work table.
    if (e.account.starts_with('5')) costs += e.amount;
    if (e.account.starts_with('6')) revenues += e.amount;
  }
  {
    db::KeepPlace keep(rozvrh);
    rozvrh.clearKeyRange();
    const int ucet = rozvrh.field("ucet");
    // A deleted result row is not taken up again; a new one is appended in its place.
    if (!rozvrh.locate([&](const db::Row& r) { return !r.deleted() && text::trim(r.text(ucet)) == kResultAccount; })) {
      rozvrh.appendBlank();
      setText(rozvrh, "ucet", kResultAccount);
      setText(rozvrh, "nazev", "Hospodarsky vysledek");
    }
    // Neither a cost nor a revenue: it never enters the lists.
    for (const char* f : {"druh", "vyslrozv", "stranazu"}) setText(rozvrh, f, "");
    // With revenues of 500 and costs of 300 this stores 200, so a profit is positive here, the
    // opposite of its sign in the work table.
    rozvrh.set("dal", revenues - costs);
  }

  db::Workspace& ws = s.data();
  const std::string named = trimmed(v.text("qpraso"));
  // An open table is continued only when the shared value also names one. Later calls then append
  // below the earlier rows, which lets one table hold the blocks of several centres.
  if (named.empty() || !ws.isOpen("qpraso")) {
    // A blank name starts a new table; one still open under the alias is done with.
    if (ws.isOpen("qpraso")) ws.close("qpraso");
    db::Table& t = ws.workTable(folder, "qpraso",
                                {{"uctn", db::FieldType::Character, width},
                                 {"nazn", db::FieldType::Character, 30},
                                 {"nakl", db::FieldType::Numeric, 15, 2},
                                 {"stre1", db::FieldType::Character, 4}});
    // Storing the name is what makes the next call append to this table instead of starting
    // another.
    v.set("qpraso", t.storage().name());
  }
  db::Table& t = ws.get("qpraso");
  auto add = [&](const std::string& account, const std::string& name, const Decimal& amount) {
    t.appendBlank();
    setText(t, "uctn", account);
    setText(t, "nazn", text::left(name, 30));
    t.set("nakl", amount);
    setText(t, "stre1", c.centre);
  };
  // These totals cover this call's elements only, not rows already in the table. Revenues are
  // turned negative, so costs of 300 and revenues of 500 give 300, -500 and, in the last row,
  // -200: a profit shows as a negative amount.
  Decimal costTotal, revenueTotal;
  for (const Element& e : elements) {
    if (e.account.starts_with('5')) {
      add(e.account, e.name, e.amount);
      costTotal += e.amount;
    } else if (e.account.starts_with('6')) {
      add(e.account, e.name, -e.amount);
      revenueTotal -= e.amount;
    }
  }
  add("5=", "CELKEM NÁKLADY", costTotal);
  add("6=", "CELKEM VÝNOSY", revenueTotal);
  add("=6+5", "ZTRÁTA - ZISK", costTotal + revenueTotal);
  storeOrThrow(t);
  ws.select("qpraso");
  return t;
}

std::optional<JournalSelection> centreMaskSelection(std::string_view typed, const JournalSelection& base) {
  const std::string t = trimmed(typed);
  // Exactly one of the two characters has to be "*": "12" and "**" both leave the caller without a
  // new selection.
  if (text::length(t) != 2 || t.find('*') == std::string::npos || t == "**") return std::nullopt;
  JournalSelection out = base;
  if (t[0] == '*') {
    out.centreMode = JournalSelection::Centre::Mask;
    // "*1" becomes the four-place mask "*1**", while "1*" below needs only the prefix "1".
    // Everything else in the selection, such as its dates, comes from the base.
    out.centre = std::string("*") + t[1] + "**";
  } else {
    out.centreMode = JournalSelection::Centre::Prefix;
    out.centre = t.substr(0, 1);
  }
  return out;
}

}  // namespace obr::earlier::outputs

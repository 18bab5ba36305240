/*
 * Turns journal rows into totals per account and posts them into the chart. The two month filters
 * decide which rows count. The plain summary sends one journal through outputs::journalTotals and
 * on to outputs::postTotals; the consolidated one first gathers the member firms, adds up the
 * totals of their journals and posts once at the end.
 */
#include "statements/journal_summary.h"

#include <optional>
#include <vector>

#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::statements {

namespace fs = std::filesystem;

namespace {

// Year and month of a stored date ("YYYYMMDD"); 0 and 0 for an empty one.
struct YearMonth {
  int year = 0, month = 0;
};

// A text shorter than asked gives the number of the digits it has; any other character makes the
// whole part 0, which is how a blank date becomes month 0.
int digits(std::string_view raw, std::size_t at, std::size_t n) {
  int v = 0;
  for (std::size_t i = at; i < at + n && i < raw.size(); ++i) {
    const char c = raw[i];
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

YearMonth yearMonth(std::string_view raw) { return {digits(raw, 0, 4), digits(raw, 4, 2)}; }

}  // namespace

db::Predicate periodMonths(Date from, Date to, const db::Structure& denik) {
  const int f = denik.require("datum");
  // A period with one end empty also comes here. An empty start gives low 0, so rows without a
  // readable month pass; a given start drops them.
  if (from.isEmpty() || to.isEmpty() || from.year() == to.year()) {
    const int low = from.isEmpty() ? 0 : from.month(), high = to.isEmpty() ? 12 : to.month();
    return [f, low, high](const db::Row& r) {
      const int m = yearMonth(r.raw(f)).month;
      return m >= low && m <= high;
    };
  }
  // Months are numbered through the years: July 2024 is 2024 * 12 + 7 = 24295, June 2025 is 24306.
  // Month 0 is refused separately because 2025 with month 0 would give 24300, the number of
  // December 2024.
  const int low = from.year() * 12 + from.month(), high = to.year() * 12 + to.month();
  return [f, low, high](const db::Row& r) {
    const YearMonth ym = yearMonth(r.raw(f));
    const int at = ym.year * 12 + ym.month;
    return ym.month != 0 && at >= low && at <= high;
  };
}

db::Predicate monthsUpTo(Date to, const db::Structure& denik) {
  if (to.isEmpty()) return nullptr;
  const int f = denik.require("datum"), high = to.month();
  return [f, high](const db::Row& r) { return yearMonth(r.raw(f)).month <= high; };
}

outputs::SumOutcome e17sumde(Session& s, db::Table& rozvrh, db::Table& denik, const db::Predicate& rows) {
  zprava(s, kSummaryMessage);
  return outputs::postTotals(s, rozvrh, outputs::journalTotals(denik, rows));
}

outputs::SumOutcome eisumdeb(Session& s, db::Table& rozvrh, db::Table& denik, Date datdo, bool consolidated,
                             const fs::path& journalsRoot) {
  if (!consolidated) return e17sumde(s, rozvrh, denik, monthsUpTo(datdo, denik.structure()));

  const std::string root = s.values().text("qroot");
  const std::string current(text::upper(text::trim(s.values().text("qdirfir"))));
  std::vector<std::string> members;
  {
    db::Workspace ws(s.data().options());
    db::Table& firms = ws.open(db::findNoCase(root, "U2USER.dbf"), "u2user", db::OpenMode{.readOnly = true});
    std::optional<std::string> mark;
    for (bool ok = firms.goTop(); ok && !mark; ok = firms.skip(1))
      if (text::upper(text::trim(firms.text("qdirfir"))) == current) mark = std::string(text::trim(firms.text("qoznfir")));
    // A firm missing from the list has no group: it counts alone.
    if (!mark) members.push_back(current);
    // A mark takes in the marks that extend it: for A1 the firms marked A1 and A12 count, a firm
    // marked A does not.
    for (bool ok = firms.goTop(); ok && mark; ok = firms.skip(1))
      if (std::string(text::trim(firms.text("qoznfir"))).starts_with(*mark))
        members.emplace_back(text::trim(firms.text("qdirfir")));
  }

  outputs::SideTotals totals;
  const std::string base = journalsRoot.string() + "/";
  std::error_code same;
  // A comparison that fails leaves this false; the current firm's journal is then looked up in its
  // folder like another member's.
  const bool ownYear = fs::equivalent(journalsRoot, fs::path(root), same);
  for (const std::string& name : members) {
    if (text::upper(name) == current && ownYear) {
      addTotals(totals, outputs::journalTotals(denik, monthsUpTo(datdo, denik.structure())));
      continue;
    }
    const std::optional<fs::path> folder = outputs::memberFolder(base, name);
    const fs::path file = folder ? db::findNoCase(*folder, "DENIK.dbf") : fs::path();
    std::error_code ec;
    if (!folder || !fs::is_regular_file(file, ec)) {
      zprava(s, "Firma " + name + " nemá účetní deník, do kumulace se nezapočítá.", true);
      continue;
    }
    db::Workspace ws(s.data().options());
    db::Table& other = ws.open(file, "denik", db::OpenMode{.readOnly = true});
    addTotals(totals, outputs::journalTotals(other, monthsUpTo(datdo, other.structure())));
  }
  zprava(s, kSummaryMessage);
  return outputs::postTotals(s, rozvrh, totals);
}

}  // namespace obr::statements

/*
 * Reduces journals to one total per account and side in memory, then posts these totals into the
 * chart's `md` and `dal`. The ordinary summation does this for one journal; the consolidated one
 * first merges the totals of several firms' journals and posts once at the end. Posting changes
 * only the chart's buffer, so a Cancel can take everything back and the caller has to commit a
 * finished result.
 */
#include "outputs/summation.h"

#include <filesystem>
#include <optional>

#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace obr::outputs {
namespace {

namespace fs = std::filesystem;


// The asked-about account is shown as the journal stores it.
bool askMissing(Session& s, const std::string& account) {
  // The answer is compared with 0, the place of kOk in the list, so any other answer counts as
  // Cancel.
  Question q{"Účet " + account + " není v účtovém rozvrhu, nebude započítán", "Kontrola účtů", Icon::Question,
             {kOk, kCancel}, 0, 1};
  return s.dialogs().ask(q) == 0;
}

// The chart's key of an account as the journal stores it (same width).
std::string chartKey(db::Table& rozvrh, const std::string& account) {
  return db::key::of(db::Value(account), rozvrh.storage().codePage());
}

}  // namespace

std::optional<fs::path> memberFolder(const std::string& root, const std::string& stored) {
  const std::string trimmed(text::trim(stored));
  // A name is refused when it is blank, has ".." anywhere in it, has a colon as its second
  // character ("C:DATA") or begins with a slash or backslash.
  if (trimmed.empty() || trimmed.find("..") != std::string::npos || (trimmed.size() > 1 && trimmed[1] == ':') ||
      trimmed.front() == '/' || trimmed.front() == '\\')
    return std::nullopt;
  return fs::path(paths::firmFolder(root, trimmed));
}

SideTotals journalTotals(db::Table& denik, const db::Predicate& selected) {
  SideTotals out;
  db::KeepPlace keep(denik);
  keep.whole();
  // The setting for deleted rows is saved and put back by hand, apart from the place that `keep`
  // holds.
  const bool hide = denik.hideDeleted();
  denik.setHideDeleted(true);
  const int fDebit = denik.field("md"), fCredit = denik.field("dal"), fAmount = denik.field("castka");
  // Totals by the stored bytes first: a map lookup per row, no text made.
  std::map<std::string, Decimal, std::less<>> debit, credit;
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
    const db::Row r = denik.row();
    if (selected && !selected(r)) continue;
    const Decimal amount = r.number(fAmount);
    // Each row counts once on both sides: 500 with `md` 50110 and `dal` 32100 adds 500 to debit
    // 50110 and 500 to credit 32100.
    for (auto [field, totals] : {std::pair{fDebit, &debit}, std::pair{fCredit, &credit}}) {
      const std::string_view key = r.raw(field);
      auto it = totals->find(key);
      if (it == totals->end()) it = totals->emplace(std::string(key), Decimal()).first;
      it->second += amount;
    }
  }
  denik.setHideDeleted(hide);
  const text::CodePage cp = denik.storage().codePage();
  // Added rather than assigned, so raw keys that decode to the same text would be summed.
  for (auto& [raw, total] : debit) out.debit[text::toUtf8(raw, cp)] += total;
  for (auto& [raw, total] : credit) out.credit[text::toUtf8(raw, cp)] += total;
  return out;
}

void addTotals(SideTotals& into, const SideTotals& more) {
  for (const auto& [a, t] : more.debit) into.debit[a] += t;
  for (const auto& [a, t] : more.credit) into.credit[a] += t;
}

SumOutcome postTotals(Session& s, db::Table& rozvrh, const SideTotals& totals) {
  db::KeepPlace keep(rozvrh);
  keep.whole();
  // Old turnovers are cleared first, since the totals below are added to what the row holds.
  // Fields already zero are not written, which leaves their rows unchanged in the buffer.
  for (bool ok = rozvrh.goTop(); ok; ok = rozvrh.skip(1)) {
    if (!rozvrh.number("md").isZero()) rozvrh.set("md", db::Value(Decimal()));
    if (!rozvrh.number("dal").isZero()) rozvrh.set("dal", db::Value(Decimal()));
  }
  rozvrh.setOrder("ucet");
  for (auto [side, map] : {std::pair{"md", &totals.debit}, std::pair{"dal", &totals.credit}}) {
    for (const auto& [account, total] : *map) {
      if (rozvrh.seekKey(chartKey(rozvrh, account), true)) {
        rozvrh.set(side, db::Value(rozvrh.number(side) + total));
      } else if (!askMissing(s, account)) {
        // Takes back the zeroes set above as well as the totals posted so far.
        rozvrh.revert();
        return SumOutcome::Cancelled;
      }
    }
  }
  return SumOutcome::Done;
}

SumOutcome sumJournal(Session& s, db::Table& rozvrh, db::Table& denik, const JournalSelection& selection) {
  zprava(s, " Provádím sumarizaci deníku, prosím, čekejte... ");
  return postTotals(s, rozvrh, journalTotals(denik, journalPredicate(selection, denik.structure())));
}

SumOutcome sumConsolidated(Session& s, db::Table& rozvrh, db::Table& denik, const JournalSelection& selection) {
  const std::string root = s.values().text("qroot");
  const std::string current(text::trim(s.values().text("qdirfir")));
  db::Workspace& ws = s.data();
  db::KeepSelection keepSelection(ws);

  struct Member {
    std::string folder;
  };
  std::vector<Member> members;
  std::string group;
  bool currentFound = false;
  {
    const fs::path list = db::findNoCase(root, "U2USER.dbf");
    db::Table& firms = ws.open(list, "u2user_kumulace", db::OpenMode{.readOnly = true});
    // The list is read twice because members of the group can stand before the current firm, whose
    // mark is known only once its row is found. If it is not found, `members` stays empty and the
    // chart's turnovers are just set to 0.
    for (bool ok = firms.goTop(); ok; ok = firms.skip(1))
      if (text::upper(text::trim(firms.text("qdirfir"))) == text::upper(current)) {
        group = firms.text("qoznfir");
        currentFound = true;
        break;
      }
    for (bool ok = firms.goTop(); ok; ok = firms.skip(1))
      if (currentFound && firms.text("qoznfir") == group) members.push_back({firms.text("qdirfir")});
    ws.close("u2user_kumulace");
  }

  SideTotals totals;
  for (const Member& m : members) {
    const std::string name(text::trim(m.folder));
    // The current firm's journal is already open as `denik`, so it is summed through that table
    // and not opened a second time.
    if (text::upper(name) == text::upper(current)) {
      addTotals(totals, journalTotals(denik, journalPredicate(selection, denik.structure())));
      continue;
    }
    const std::optional<fs::path> folder = memberFolder(root, m.folder);
    const fs::path file = folder ? db::findNoCase(*folder, "DENIK.dbf") : fs::path();
    if (!folder || !fs::exists(file)) {
      zprava(s, "Firma " + name + " nemá účetní deník, do kumulace se nezapočítá.", true);
      continue;
    }
    db::Table& other = ws.open(file, "denik_kumulace", db::OpenMode{.readOnly = true});
    try {
      addTotals(totals, journalTotals(other, journalPredicate(selection, other.structure())));
    } catch (...) {
      // The alias is used again for each member, so it is closed on failure too before the error
      // goes on.
      ws.close("denik_kumulace");
      throw;
    }
    ws.close("denik_kumulace");
  }
  // Posted once for the whole group, so an account missing in the chart is asked about once per
  // side and not once per firm.
  return postTotals(s, rozvrh, totals);
}

}  // namespace obr::outputs

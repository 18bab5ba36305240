/*
 * Carries a firm's copied parameters over to a new year: the years written inside texts and dates,
 * the VAT rates and the year in bank folder paths. Both entry points first derive the two years
 * from the folder names and stop if either is missing, then run the same three steps in the same
 * order, one silently and the other asking before the first and the last. Each step opens its
 * table as a YearTable, changes the buffered rows and stores them once after the loop. The year
 * shift also updates the session's shared values; the other steps change only the tables.
 */
#include "transfer/year_move.h"

#include <map>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "transfer/year_tables.h"

namespace obr::transfer {
namespace {

namespace fs = std::filesystem;

std::string withoutTrailingSeparators(std::string_view folder) {
  std::string f(folder);
  while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  return f;
}

// The folder that holds `folder` ("/a/U2_2023/P1/" -> "/a/U2_2023").
std::string parentFolder(std::string_view folder) {
  // Stripped first, as otherwise the last separator found would be the trailing one and "/a/P1/"
  // would give "/a/P1" instead of "/a".
  const std::string f = withoutTrailingSeparators(folder);
  const std::size_t at = f.find_last_of("/\\");
  return at == std::string::npos ? std::string() : f.substr(0, at);
}

// The first occurrence of `from` replaced by `to` (both four digits, so the
// text keeps its width); false when `from` is not there.
bool replaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

Date sameDayIn(Date d, int year) {
  // The month stays, so only 29 February can need the cap: moved from 2024 to 2025 the day becomes
  // min(29, 28) = 28.
  const int day = std::min(d.day(), Date::daysInMonth(year, d.month()));
  return Date::ymd(year, d.month(), day);
}

bool exists(std::string_view name, const fs::path& folder) {
  return fs::exists(data::tableFile(catalogued(name), folder));
}

}  // namespace

std::optional<TransferYears> transferYears(std::string_view previousFolder, std::string_view newRoot) {
  // The previous folder is a firm's, one level below its root, so its parent is examined; the new
  // one is a root already.
  const std::optional<int> previous = paths::rootYear(parentFolder(previousFolder));
  const std::optional<int> next = paths::rootYear(newRoot);
  if (!previous || !next) return std::nullopt;
  return TransferYears{*previous, *next};
}

void shiftParameterYears(Session& s, const fs::path& newFolder, const TransferYears& years) {
  // A folder without the table is passed over quietly, since opening it would be an error.
  if (!exists("USERPAR1", newFolder)) return;
  YearTable t(s, "USERPAR1", newFolder, "userpar1_rok", YearTable::Use::Shared);
  const std::string previous = std::to_string(years.previous);
  const std::string next = std::to_string(years.next);
  const std::string before = std::to_string(years.previous - 1);
  for (bool ok = t->goTop(); ok; ok = t->skip(1)) {
    const std::string key(text::trim(t->text("qnaz")));
    const std::string original = t->text("valchar");
    std::string shifted = original;
    // The later year has to go first. From 2023 to 2024, "2022/2023" becomes "2022/2024" and then
    // "2023/2024"; the other way round, the 2023 just written would be taken for the old one and
    // give "2024/2023".
    bool changed = replaceFirst(shifted, previous, next);
    // The replacement stands to the left of `||` so that it runs even when the first one has
    // already changed the text.
    if (original.find(before) != std::string::npos) changed = replaceFirst(shifted, before, previous) || changed;
    if (changed) {
      t->set("valchar", db::Value(shifted));
      // The table keeps the padded text, the shared value gets it without trailing blanks. A row
      // with a blank name is changed in the table but has nothing to publish under.
      if (!key.empty()) s.values().set(key, std::string(text::trimRight(shifted)));
    }
    const Date d = t->date("valdate");
    // Older and later dates stay: moving 2023 to 2024 turns 2023 into 2024 and 2022 into 2023, but
    // leaves 2021 alone.
    if (!d.isEmpty() && (d.year() == years.previous || d.year() == years.previous - 1)) {
      const Date moved = sameDayIn(d, d.year() == years.previous ? years.next : years.previous);
      t->set("valdate", db::Value(moved));
      if (!key.empty()) s.values().set(key, moved);
    }
  }
  t.store();
}

void setNewYearRates(Session& s, const fs::path& newFolder, const TransferYears& years, bool simplified) {
  // Rates by the year they changed in: the reduced, the basic and the second
  // reduced rate (99: band not used); 0 leaves the copied value.
  struct Rates {
    int reduced, basic, second;
  };
  std::map<int, Rates> table{{2024, {12, 0, 99}}};
  // The asked transfer to 2012 finds 14 and 20, the simplified one finds no entry and changes
  // nothing.
  if (!simplified) {
    table.emplace(2008, Rates{9, 0, 0});
    table.emplace(2010, Rates{10, 20, 0});
    table.emplace(2012, Rates{14, 20, 0});
    table.emplace(2013, Rates{15, 21, 0});
  }
  auto it = table.find(years.next);
  // A year without an entry leaves before the table is opened.
  if (it == table.end() || !exists("USERPAR1", newFolder)) return;
  const std::map<std::string, int> wanted{
      {"QSAZBA1", it->second.reduced}, {"QSAZBA2", it->second.basic}, {"QSAZBAN", it->second.second}};
  YearTable t(s, "USERPAR1", newFolder, "userpar1_rok", YearTable::Use::Shared);
  for (bool ok = t->goTop(); ok; ok = t->skip(1)) {
    auto w = wanted.find(text::upper(text::trim(t->text("qnaz"))));
    // For 2024 this sets QSAZBA1 to 12 and QSAZBAN to 99, while the 0 of QSAZBA2 keeps the copied
    // rate.
    if (w != wanted.end() && w->second != 0) t->set("valnum", db::Value(w->second));
  }
  t.store();
}

void moveBankFolders(Session& s, const fs::path& newRoot, const TransferYears& years) {
  if (!exists("BUCTY", newRoot)) return;
  const std::string ico(text::trim(s.values().text("qico")));
  const std::string previous = std::to_string(years.previous);
  const std::string next = std::to_string(years.next);
  YearTable t(s, "BUCTY", newRoot, "bucty_rok", YearTable::Use::Shared);
  for (bool ok = t->goTop(); ok; ok = t->skip(1)) {
    // The installation root's table holds accounts of several firms, so rows of other firms must
    // stay untouched.
    if (text::trim(t->text("ico")) != ico) continue;
    for (const char* field : {"uvpcesta", "upucesta"}) {
      std::string folder = t->text(field);
      // Each path is judged separately, and one without the old year is not written. Only the
      // first match changes: "/2023/b2023" becomes "/2024/b2023".
      if (replaceFirst(folder, previous, next)) t->set(field, db::Value(folder));
    }
  }
  t.store();
}

void moveParametersSimplified(Session& s, std::string_view previousFolder, const fs::path& newFolder,
                              std::string_view newRoot) {
  const std::optional<TransferYears> years = transferYears(previousFolder, newRoot);
  if (!years) return;
  shiftParameterYears(s, newFolder, *years);
  setNewYearRates(s, newFolder, *years, true);
  moveBankFolders(s, fs::path(std::string(newRoot)), *years);
}

void moveParametersAsked(Session& s, std::string_view previousFolder, const fs::path& newFolder,
                         std::string_view newRoot) {
  const std::optional<TransferYears> years = transferYears(previousFolder, newRoot);
  if (!years) return;
  const std::string previous = std::to_string(years->previous);
  const std::string next = std::to_string(years->next);
  // Any answer other than "A" skips the step, here and below.
  if (anone(s, "Opravit uživatelské parametry podle minulého roku " + previous + " na " + next + " ?") == "A")
    shiftParameterYears(s, newFolder, *years);
  setNewYearRates(s, newFolder, *years, false);
  if (anone(s, "Opravit cesty v BUCTY starý rok " + previous + " na " + next + " ?") == "A")
    moveBankFolders(s, fs::path(std::string(newRoot)), *years);
}

}  // namespace obr::transfer

/*
 * Carries out the commands of a statements screen on two line tables: it fills, sums and zeroes
 * them, searches their account lists for repeated entries and collects lines for printing. A fill
 * runs one statement at a time through a function that learns its table from the shared value
 * `qdrvyka`. The sums follow, then the date stamp, the shadow columns copied from the finished
 * amounts, and the comparison values. Prints first copy table rows into plain arrays and then into
 * one cursor, so a table opened for one part can be closed before the next is read.
 */
#include "statements/statement_commands.h"

#include <functional>
#include <initializer_list>
#include <optional>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "statements/one_commit.h"
#include "statements/statement_cells.h"
#include "statements/statement_reports.h"
#include "statements/statement_sums.h"
#include "statements/working_tables.h"

namespace obr::statements {

std::string proposedPreviousFolder(std::string_view root, std::string_view currentFolder, Date from) {
  if (from.isEmpty()) return {};
  const std::optional<std::string> previous = paths::yearRoot(root, from.year() - 1);
  const std::string firm = paths::folderName(currentFolder);
  // An empty firm name is refused because the result would then be the year's root itself, not a
  // firm's folder.
  if (!previous || firm.empty()) return {};
  return paths::withSeparator(*previous + firm);
}

namespace {

// The kind's table, without filter, on its first line.
db::Table& startKind(Session& s, int kind) {
  const char* alias = kind == 2 ? kProfitAndLossAlias : kBalanceSheetAlias;
  // The fill functions take no kind as a parameter and read it from `qdrvyka`, so it has to be set
  // before each of them runs. Clearing the filter matters for the balance sheet, which may be
  // showing one side only.
  s.values().set("qdrvyka", kind);
  db::Table& t = s.data().get(alias);
  t.clearFilter();
  t.goTop();
  s.data().select(alias);
  return t;
}

// The eight sums after a fill, profit and loss first.
FillOutcome sumBoth(Session& s, SumLayout layout) {
  const std::pair<int, std::vector<const char*>> runs[] = {
      {2, {"csledo", "cminul"}}, {4, {"cbrutto", "ckorekce", "cnetto", "cmbrutto", "cmkorekce", "cmnetto"}}};
  for (const auto& [kind, columns] : runs) {
    startKind(s, kind);
    for (const char* c : columns) {
      const SumsOutcome o = sumStatement(s, layout, c);
      // The first column that stops ends the run; columns summed before it keep their sums. The
      // message is shown here, as a stopped fill shows its own, so a caller must not show the
      // returned one again.
      if (!o.done) {
        zprava(s, o.message, true);
        return {false, o.message};
      }
    }
  }
  return {true, {}};
}

// Runs both fills and the sums; `qdrvyka` and the selected table as before.
// `untouched` tells whether the profit and loss's fill stopped, so that
// neither statement has changed.
FillOutcome fillBoth(Session& s, FillOutcome (*fill)(Session&), SumLayout layout, bool* untouched = nullptr) {
  SharedValues& v = s.values();
  const db::Value kind = v.get("qdrvyka");
  db::KeepSelection keep(s.data());
  FillOutcome o{true, {}};
  for (int k : {2, 4}) {
    startKind(s, k);
    o = fill(s);
    if (!o.done) {
      // A stop at kind 4 comes when the profit and loss already holds its new amounts, so the
      // caller may then no longer bring back the old list of accounts.
      if (untouched) *untouched = k == 2;
      break;
    }
  }
  if (o.done) o = sumBoth(s, layout);
  v.set("qdrvyka", kind);
  return o;
}

std::vector<Unassigned> listRows(db::Table& list) {
  db::KeepPlace keep(list);
  keep.whole();
  std::vector<Unassigned> rows;
  for (bool ok = list.goTop(); ok; ok = list.skip(1))
    rows.push_back({std::string(text::trimRight(list.text("uctyn"))), list.number("pocetn")});
  return rows;
}

// Calls `line` once for each record with that record current, hidden ones included, and stores the
// changes together. The callback may set fields but must not move the table, since the loop goes
// on from the current record.
void rewriteAll(db::Table& t, const std::function<void()>& line) {
  db::KeepPlace keep(t);
  keep.whole();
  writeInOneCommit(t, [&] {
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) line();
  });
}

}  // namespace

FillOutcome fillStatements(Session& s, SumLayout layout) {
  const bool older = layout == SumLayout::Older;
  db::Table& list = s.data().isOpen(kUnassignedAlias) ? s.data().get(kUnassignedAlias) : openUnassignedList(s);
  // The fills only append to the list, so it has to be emptied before they start, or accounts of
  // the last fill would stand beside the new ones. This copy is then the sole place that still
  // holds the old rows.
  const std::vector<Unassigned> before = listRows(list);
  list.zap();
  bool untouched = false;
  FillOutcome o = fillBoth(s, older ? eivyknapq : e17vyknapl, layout, &untouched);
  if (!o.done) {
    // A fill stopped before anything was written says that the list stayed
    // as it was: it gets its accounts back.
    if (untouched) {
      list.zap();
      for (const Unassigned& u : before) {
        list.appendBlank();
        list.set("uctyn", db::Value(u.uctyn));
        list.set("pocetn", db::Value(u.balance));
      }
      if (list.buffered()) list.commit();
    }
    // A stop at kind 4 or in the sums leaves here as well: the newly collected accounts stay in
    // the list, while the date stamp, the copied shadows and the comparison values are not
    // renewed.
    return o;
  }
  const db::Value until(s.values().date("datdo"));
  db::Table& sheet = s.data().get(kBalanceSheetAlias);
  // Has to follow the sums: writeLines leaves the plain columns at 0 and gives sum lines zero
  // shadows, so a copy made before sumBoth would store zeros.
  rewriteAll(sheet, [&] {
    if (!older) sheet.set("kdatu", until);
    // The shadows keep the filled amounts, which the unassigned-account
    // popup gives back as the amount before a change.
    for (const char* f : {"brutto", "korekce", "netto", "mbrutto", "mkorekce", "mnetto"})
      sheet.set(std::string(f) + "2", sheet.get(f));
  });
  db::Table& profitLoss = s.data().get(kProfitAndLossAlias);
  if (!older) rewriteAll(profitLoss, [&] { profitLoss.set("kdatu", until); });
  readComparison(s, layout);
  return o;
}

FillOutcome fillOlderStatements(Session& s, SumLayout sums) { return fillBoth(s, eivyknapq, sums); }

bool clearStatements(Session& s) {
  if (anone(s, kClearQuestion) != "A") return false;
  zeroStatements(s, SumLayout::Current);
  return true;
}

void zeroStatements(Session& s, SumLayout layout) {
  const db::Value zero{Decimal()};
  db::Table& sheet = s.data().get(kBalanceSheetAlias);
  rewriteAll(sheet, [&] {
    for (const char* f : {"brutto", "cbrutto", "korekce", "ckorekce", "netto", "cnetto", "mnetto", "cmnetto"})
      sheet.set(f, zero);
  });
  db::Table& profitLoss = s.data().get(kProfitAndLossAlias);
  rewriteAll(profitLoss, [&] {
    for (const char* f : {"minul", "cminul", "sledo", "csledo"}) profitLoss.set(f, zero);
  });
  // The profit and loss loses its filter here. The balance sheet's is not cleared, so goTop puts
  // it on the first line that a filter still in force lets through.
  profitLoss.clearFilter();
  sheet.goTop();
  profitLoss.goTop();
  readComparison(s, layout);
}

bool hasUnassigned(Session& s) {
  if (!s.data().isOpen(kUnassignedAlias)) return false;
  db::Table& list = s.data().get(kUnassignedAlias);
  db::KeepPlace keep(list);
  return list.goTop();
}

bool mayUseStatementTools(const SharedValues& v) {
  const std::string login(text::trim(v.text("qloginjm")));
  // Without this check an entry of "=" alone would equal an empty login and let it in.
  if (login.empty()) return false;
  const std::string list(v.text("QVYKNASTR"));
  // With "user1, =Admin" the parts are "user1" and "=Admin": the login USER1 passes by the first,
  // Admin by the second, and admin by neither. After the last part `from` becomes size + 1, which
  // ends the loop, also for an empty list.
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t end = list.find(',', from);
    if (end == std::string::npos) end = list.size();
    std::string_view one = text::trim(std::string_view(list).substr(from, end - from));
    if (one.starts_with('=')) {
      if (text::trim(one.substr(1)) == login) return true;
    } else if (!one.empty() && text::equalNoCase(one, login)) {
      return true;
    }
    from = end + 1;
  }
  return false;
}

// ---- entries written twice ---------------------------------------------------

std::string firstRepeatedEntry(std::string_view joined) {
  // Entries are compared whole: "01;011;01;" gives "01", while "01;011;" gives nothing. The views
  // point into `joined`, and only the returned entry is copied.
  std::vector<std::string_view> entries;
  for (std::size_t from = 0;;) {
    const std::size_t end = joined.find(';', from);
    if (end == std::string_view::npos) break;
    entries.push_back(text::trim(joined.substr(from, end - from)));
    from = end + 1;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].empty()) continue;
    // The earliest first writing wins, not the earliest repeat: "311;321;321;311;" gives "311".
    for (std::size_t j = i + 1; j < entries.size(); ++j)
      if (entries[j] == entries[i]) return std::string(entries[i]);
  }
  return {};
}

std::vector<std::string> repeatedEntries(Session& s) {
  auto joined = [&](const char* alias, const char* field) {
    db::Table& t = s.data().get(alias);
    db::KeepPlace keep(t);
    keep.whole();
    std::string all;
    // The lists are put together with nothing between them, so each needs its closing ";". A list
    // "311" followed by "321;" would read as the one entry "311321".
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) all += text::trim(t.text(field));
    return all;
  };
  return {firstRepeatedEntry(joined(kBalanceSheetAlias, "tbrutto")),
          firstRepeatedEntry(joined(kBalanceSheetAlias, "tkorekce")),
          firstRepeatedEntry(joined(kProfitAndLossAlias, "tsledo"))};
}

std::string firstRepeatedAccount(std::string_view joined) {
  for (std::size_t from = 0;;) {
    const std::size_t end = joined.find(';', from);
    if (end == std::string_view::npos) break;
    const std::string_view account = text::trim(joined.substr(from, end - from));
    // The order matters: in "01;22;011;" the rest after "01" is "22;011;", which contains it,
    // while "011;22;01;" gives nothing because "011" does not occur later. An account holds no
    // ";", so a match cannot run across two accounts. Text after the last ";" is not taken as an
    // account but is still searched.
    if (!account.empty() && text::upper(joined.substr(end + 1)).find(text::upper(account)) != std::string::npos)
      return std::string(account);
    from = end + 1;
  }
  return {};
}

std::vector<std::string> olderRepeatedEntries(Session& s) {
  auto joined = [&](const char* alias, const char* field) {
    db::Table& t = s.data().get(alias);
    db::KeepPlace keep(t);
    const bool sideOnly = alias == std::string_view(kBalanceSheetAlias);
    // Record order alone leaves the balance sheet's filter in force, so only the side it shows is
    // joined; whole() would bring in both sides.
    if (sideOnly)
      t.setOrder("");
    else
      keep.whole();
    std::string all;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) all += text::trim(t.text(field));
    return all;
  };
  return {firstRepeatedAccount(joined(kBalanceSheetAlias, "tbrutto")),
          firstRepeatedAccount(joined(kBalanceSheetAlias, "tkorekce")),
          firstRepeatedAccount(joined(kProfitAndLossAlias, "tsledo"))};
}

// ---- the lines the prints take -----------------------------------------------

namespace {

db::Table& openAbbreviated(Session& s, const char* name) {
  // One alias serves every abbreviated table and a print leaves it open, so the table of the
  // previous print has to go first.
  closeAbbreviatedLayout(s);
  const data::TableSpec& spec = *data::Catalogue::instance().find(name);
  db::KeepSelection keep(s.data());
  db::Table& t = s.data().open(data::tableFile(spec, s.firmFolder()), kAbbreviatedLayoutAlias);
  data::addCatalogueTags(t, spec, data::customerNumber(s));
  t.setOrder("");
  return t;
}

// The full line numbered `number`, by a pass over `full` in record order.
bool findLine(db::Table& full, std::string_view number) {
  const int f = full.field("cradku");
  for (bool ok = full.goTop(); ok; ok = full.skip(1))
    if (text::trim(full.row().text(f)) == number) return true;
  return false;
}

// The full line an abbreviated line takes its values from, current on `full`.
using FullLineOf = std::function<bool(db::Table& shortLine, db::Table& full)>;

bool byNumber(db::Table& shortLine, db::Table& full) {
  const std::string number(text::trim(shortLine.text("radekplne")));
  // An empty number is refused first, or a line without a reference would take the values of the
  // first full line whose `cradku` is blank.
  return !number.empty() && findLine(full, number);
}

// The first full line, of the side `assets` for a balance sheet, whose
// `text` and `oznac` equal the abbreviated line's.
FullLineOf byTextAndMark(std::optional<bool> assets) {
  return [assets](db::Table& shortLine, db::Table& full) {
    const std::string text(text::trimRight(shortLine.text("text"))), mark(text::trimRight(shortLine.text("oznac")));
    for (bool ok = full.goTop(); ok; ok = full.skip(1)) {
      // Limits the search to one side, so that an equal text and mark on the other side cannot be
      // taken. For the profit and loss `assets` is empty and `aktiva` is not read.
      if (assets && full.logical("aktiva") != *assets) continue;
      if (text::trimRight(full.text("text")) == text && text::trimRight(full.text("oznac")) == mark) return true;
    }
    return false;
  };
}

void copyFromFull(Session& s, db::Table& shortLines, const char* fullAlias, std::initializer_list<const char*> zeroed,
                  std::initializer_list<const char*> copied, const FullLineOf& fullLine = byNumber) {
  db::Table& full = s.data().get(fullAlias);
  db::KeepPlace keepFull(full);
  // The balance sheet may be filtered to one side, which would hide full lines from the search.
  keepFull.whole();
  const db::Value zero{Decimal()};
  writeInOneCommit(shortLines, [&] {
    for (bool ok = shortLines.goTop(); ok; ok = shortLines.skip(1)) {
      // The amounts stay stored in the table after a print, so they are reset before the search; a
      // line without a match would otherwise keep the old ones.
      for (const char* f : zeroed) shortLines.set(f, zero);
      if (!fullLine(shortLines, full)) continue;
      for (const char* f : copied) shortLines.set(f, full.get(f));
    }
  });
  shortLines.goTop();
}

}  // namespace

db::Table& prepareAbbreviatedProfitLoss(Session& s) {
  db::Table& t = openAbbreviated(s, "VZZZ");
  copyFromFull(s, t, kProfitAndLossAlias, {"sledo", "minul"}, {"sledo", "minul"});
  return t;
}

db::Table& prepareAbbreviatedBalanceSheet(Session& s) {
  db::Table& t = openAbbreviated(s, "VROZZ");
  copyFromFull(s, t, kBalanceSheetAlias,
               {"brutto", "korekce", "netto", "mnetto", "cbrutto", "ckorekce", "cnetto", "mbrutto"},
               {"brutto", "korekce", "netto", "mnetto"});
  return t;
}

void closeAbbreviatedLayout(Session& s) {
  if (s.data().isOpen(kAbbreviatedLayoutAlias)) s.data().close(kAbbreviatedLayoutAlias);
}

PrintArray printArray(db::Table& lines) {
  const bool balanceSheet = lines.structure().has("aktiva");
  db::KeepPlace keep(lines);
  keep.whole();
  PrintArray out;
  for (bool ok = lines.goTop(); ok; ok = lines.skip(1)) {
    PrintLine l;
    l.part = !balanceSheet ? 'Z' : lines.logical("aktiva") ? 'A' : 'P';
    l.oznac = text::trimRight(lines.text("oznac"));
    l.text = text::trimRight(lines.text("text"));
    l.cradku = text::trim(lines.text("cradku"));
    l.sum = lines.logical("sumrad");
    // Only the kind's own amounts are read. The others keep the default Decimal, which this code
    // uses as zero.
    if (balanceSheet) {
      l.brutto = lines.number("brutto");
      l.korekce = lines.number("korekce");
      l.netto = lines.number("netto");
      l.mnetto = lines.number("mnetto");
    } else {
      l.sledo = lines.number("sledo");
      l.minul = lines.number("minul");
    }
    out.push_back(std::move(l));
  }
  return out;
}

std::vector<db::FieldDef> printFields() {
  using db::FieldType;
  std::vector<db::FieldDef> f = {{"cast", FieldType::Character, 1},
                                 {"oznac", FieldType::Character, 12},
                                 {"text", FieldType::Character, 80},
                                 {"cradku", FieldType::Character, 3},
                                 {"sumrad", FieldType::Logical}};
  for (const char* v : {"brutto", "korekce", "netto", "mnetto", "sledo", "minul"})
    f.push_back({v, FieldType::Numeric, 15, 0});
  return f;
}

db::Table& printCursor(Session& s, const std::vector<const PrintArray*>& arrays) {
  if (s.data().isOpen(kPrintAlias)) s.data().close(kPrintAlias);
  db::KeepSelection keep(s.data());
  db::Table& t = s.data().cursor(kPrintAlias, printFields());
  for (const PrintArray* a : arrays)
    for (const PrintLine& l : *a) {
      t.appendBlank();
      t.set("cast", db::Value(std::string(1, l.part)));
      t.set("oznac", db::Value(l.oznac));
      t.set("text", db::Value(l.text));
      t.set("cradku", db::Value(l.cradku));
      t.set("sumrad", db::Value(l.sum));
      const std::pair<const char*, const Decimal*> values[] = {{"brutto", &l.brutto}, {"korekce", &l.korekce},
                                                               {"netto", &l.netto},   {"mnetto", &l.mnetto},
                                                               {"sledo", &l.sledo},   {"minul", &l.minul}};
      for (const auto& [f, d] : values) t.set(f, db::Value(*d));
    }
  if (t.buffered()) t.commit();
  t.goTop();
  return t;
}

PreparedPrint preparePrint(Session& s, StatementPrint which) {
  PrintArray sheet, profitLoss;
  std::vector<const PrintArray*> arrays;
  PreparedPrint out{"", true};
  auto full = [&](PrintArray& a, const char* alias) { a = printArray(s.data().get(alias)); };
  switch (which) {
    case StatementPrint::BothFull:
      full(sheet, kBalanceSheetAlias);
      full(profitLoss, kProfitAndLossAlias);
      arrays = {&sheet, &profitLoss};
      out.report = kBothFullReport;
      break;
    case StatementPrint::BothAbbreviated:
      // Both abbreviated tables use the alias `pomoc`, so the profit and loss is read into its
      // array and closed before the balance sheet is opened. The print order is set by `arrays`
      // and still has the balance sheet first.
      profitLoss = printArray(prepareAbbreviatedProfitLoss(s));
      closeAbbreviatedLayout(s);
      sheet = printArray(prepareAbbreviatedBalanceSheet(s));
      arrays = {&sheet, &profitLoss};
      out.report = kBothAbbreviatedReport;
      break;
    case StatementPrint::BalanceSheetFull:
      full(sheet, kBalanceSheetAlias);
      arrays = {&sheet};
      out.report = kBalanceSheetFullReport;
      break;
    case StatementPrint::BalanceSheetAbbreviated:
      sheet = printArray(prepareAbbreviatedBalanceSheet(s));
      arrays = {&sheet};
      out.report = kBalanceSheetAbbreviatedReport;
      break;
    case StatementPrint::ProfitLossAbbreviated:
      profitLoss = printArray(prepareAbbreviatedProfitLoss(s));
      arrays = {&profitLoss};
      out.report = kProfitLossAbbreviatedReport;
      out.finished = false;
      break;
    case StatementPrint::ProfitLossFull:
      full(profitLoss, kProfitAndLossAlias);
      arrays = {&profitLoss};
      out.report = kProfitLossFullReport;
      break;
  }
  printCursor(s, arrays);
  s.data().select(kPrintAlias);
  return out;
}

namespace {

// The lines of `part` in a print array, or all; then its first or second half.
PrintArray pageOf(const PrintArray& lines, std::optional<char> part, int half) {
  PrintArray side;
  for (const PrintLine& l : lines)
    if (!part || l.part == *part) side.push_back(l);
  if (half == 0) return side;
  // An odd line goes to the first half: 7 lines give 4 and 3, a single line gives 1 and 0, and an
  // empty side gives two empty pages.
  const std::size_t first = (side.size() + 1) / 2;
  return half == 1 ? PrintArray(side.begin(), side.begin() + static_cast<std::ptrdiff_t>(first))
                   : PrintArray(side.begin() + static_cast<std::ptrdiff_t>(first), side.end());
}

}  // namespace

PreparedOlderPrint prepareOlderPrint(Session& s, OlderPrint which) {
  struct Page {
    OlderPrint print;
    const char* report;
    bool balanceSheet, abbreviated;
    std::optional<char> part;
    int half;
  };
  static const Page pages[] = {
      {OlderPrint::BalanceSheetPage1, kOlderBalanceSheetPage1, true, false, 'A', 1},
      {OlderPrint::BalanceSheetPage2, kOlderBalanceSheetPage2, true, false, 'A', 2},
      {OlderPrint::BalanceSheetPage3, kOlderBalanceSheetPage3, true, false, 'P', 1},
      {OlderPrint::BalanceSheetPage4, kOlderBalanceSheetPage4, true, false, 'P', 2},
      {OlderPrint::BalanceSheetAbbreviated1, kOlderBalanceSheetAbbreviated1, true, true, 'A', 0},
      {OlderPrint::BalanceSheetAbbreviated2, kOlderBalanceSheetAbbreviated2, true, true, 'P', 0},
      {OlderPrint::ProfitLossPage1, kOlderProfitLossPage1, false, false, std::nullopt, 1},
      {OlderPrint::ProfitLossPage2, kOlderProfitLossPage2, false, false, std::nullopt, 2},
      {OlderPrint::ProfitLossAbbreviated1, kOlderProfitLossAbbreviated1, false, true, std::nullopt, 1},
      {OlderPrint::ProfitLossAbbreviated2, kOlderProfitLossAbbreviated2, false, true, std::nullopt, 2}};
  const Page* page = nullptr;
  // Each OlderPrint value needs its row in `pages`, because the pointer found here is used at
  // once; a new value has to be added to both.
  for (const Page& p : pages)
    if (p.print == which) page = &p;
  PrintArray lines;
  if (!page->abbreviated) {
    lines = printArray(s.data().get(page->balanceSheet ? kBalanceSheetAlias : kProfitAndLossAlias));
  } else {
    const std::string name = std::string(page->balanceSheet ? kAbbreviatedBalanceSheetAlias
                                                            : kAbbreviatedProfitAndLossAlias) + ".dbf";
    const std::filesystem::path file = db::findNoCase(s.firmFolder(), name);
    // Checked before anything is closed or opened, so a missing table leaves `pomoc` and the print
    // cursor as they were.
    if (!std::filesystem::is_regular_file(file))
      return {{}, "Ve složce firmy chybí tabulka výkazu " + file.filename().string() + ", výkaz nelze vytisknout."};
    closeAbbreviatedLayout(s);
    db::Table* shortLines = nullptr;
    {
      db::KeepSelection keep(s.data());
      shortLines = &s.data().open(file, kAbbreviatedLayoutAlias);
      shortLines->setOrder("");
    }
    // Every abbreviated line is matched against full lines of the page's side only, so lines of
    // the other side get 0 or that side's values. pageOf leaves them out, and preparing the other
    // page writes them anew.
    if (page->balanceSheet)
      copyFromFull(s, *shortLines, kBalanceSheetAlias,
                   {"brutto", "korekce", "netto", "mnetto", "cbrutto", "ckorekce", "cnetto", "mbrutto"},
                   {"brutto", "korekce", "netto", "mnetto"}, byTextAndMark(*page->part == 'A'));
    else
      copyFromFull(s, *shortLines, kProfitAndLossAlias, {"sledo", "minul"}, {"sledo", "minul"},
                   byTextAndMark(std::nullopt));
    lines = printArray(*shortLines);
  }
  printCursor(s, {&(lines = pageOf(lines, page->part, page->half))});
  s.data().select(kPrintAlias);
  return {page->report, {}};
}

}  // namespace obr::statements

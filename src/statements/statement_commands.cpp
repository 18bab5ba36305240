#include "statements/statement_commands.h"

#include <initializer_list>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/keep_place.h"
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
  if (!previous || firm.empty()) return {};
  return paths::withSeparator(*previous + firm);
}

namespace {

// The kind's table, without filter, on its first line.
db::Table& startKind(Session& s, int kind) {
  const char* alias = kind == 2 ? kProfitAndLossAlias : kBalanceSheetAlias;
  s.values().set("qdrvyka", kind);
  db::Table& t = s.data().get(alias);
  t.clearFilter();
  t.goTop();
  s.data().select(alias);
  return t;
}

// The eight sums after a fill, profit and loss first.
FillOutcome sumBoth(Session& s) {
  const std::pair<int, std::vector<const char*>> runs[] = {
      {2, {"csledo", "cminul"}}, {4, {"cbrutto", "ckorekce", "cnetto", "cmbrutto", "cmkorekce", "cmnetto"}}};
  for (const auto& [kind, columns] : runs) {
    startKind(s, kind);
    for (const char* c : columns) {
      const SumsOutcome o = e17sumavyk(s, c);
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
FillOutcome fillBoth(Session& s, FillOutcome (*fill)(Session&), bool* untouched = nullptr) {
  SharedValues& v = s.values();
  const db::Value kind = v.get("qdrvyka");
  db::KeepSelection keep(s.data());
  FillOutcome o{true, {}};
  for (int k : {2, 4}) {
    startKind(s, k);
    o = fill(s);
    if (!o.done) {
      if (untouched) *untouched = k == 2;
      break;
    }
  }
  if (o.done) o = sumBoth(s);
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

void rewriteAll(db::Table& t, const std::function<void()>& line) {
  db::KeepPlace keep(t);
  keep.whole();
  writeInOneCommit(t, [&] {
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) line();
  });
}

}  // namespace

FillOutcome fillStatements(Session& s) {
  db::Table& list = s.data().isOpen(kUnassignedAlias) ? s.data().get(kUnassignedAlias) : openUnassignedList(s);
  const std::vector<Unassigned> before = listRows(list);
  list.zap();
  bool untouched = false;
  FillOutcome o = fillBoth(s, e17vyknapl, &untouched);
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
    return o;
  }
  const db::Value until(s.values().date("datdo"));
  db::Table& sheet = s.data().get(kBalanceSheetAlias);
  rewriteAll(sheet, [&] {
    sheet.set("kdatu", until);
    // The shadows keep the filled amounts, which the unassigned-account
    // popup gives back as the amount before a change.
    for (const char* f : {"brutto", "korekce", "netto", "mbrutto", "mkorekce", "mnetto"})
      sheet.set(std::string(f) + "2", sheet.get(f));
  });
  db::Table& profitLoss = s.data().get(kProfitAndLossAlias);
  rewriteAll(profitLoss, [&] { profitLoss.set("kdatu", until); });
  readComparison(s);
  return o;
}

FillOutcome fillOlderStatements(Session& s) { return fillBoth(s, eivyknapq); }

bool clearStatements(Session& s) {
  if (anone(s, kClearQuestion) != "A") return false;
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
  sheet.goTop();
  profitLoss.goTop();
  readComparison(s);
  return true;
}

bool hasUnassigned(Session& s) {
  if (!s.data().isOpen(kUnassignedAlias)) return false;
  db::Table& list = s.data().get(kUnassignedAlias);
  db::KeepPlace keep(list);
  return list.goTop();
}

// ---- entries written twice ---------------------------------------------------

std::string firstRepeatedEntry(std::string_view joined) {
  std::vector<std::string_view> entries;
  for (std::size_t from = 0;;) {
    const std::size_t end = joined.find(';', from);
    if (end == std::string_view::npos) break;
    entries.push_back(text::trim(joined.substr(from, end - from)));
    from = end + 1;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].empty()) continue;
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
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) all += text::trim(t.text(field));
    return all;
  };
  return {firstRepeatedEntry(joined(kBalanceSheetAlias, "tbrutto")),
          firstRepeatedEntry(joined(kBalanceSheetAlias, "tkorekce")),
          firstRepeatedEntry(joined(kProfitAndLossAlias, "tsledo"))};
}

// ---- the lines the prints take -----------------------------------------------

namespace {

db::Table& openAbbreviated(Session& s, const char* name) {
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

void copyFromFull(Session& s, db::Table& shortLines, const char* fullAlias, std::initializer_list<const char*> zeroed,
                  std::initializer_list<const char*> copied) {
  db::Table& full = s.data().get(fullAlias);
  db::KeepPlace keepFull(full);
  keepFull.whole();
  const db::Value zero{Decimal()};
  writeInOneCommit(shortLines, [&] {
    for (bool ok = shortLines.goTop(); ok; ok = shortLines.skip(1)) {
      for (const char* f : zeroed) shortLines.set(f, zero);
      const std::string number(text::trim(shortLines.text("radekplne")));
      if (number.empty() || !findLine(full, number)) continue;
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

}  // namespace obr::statements

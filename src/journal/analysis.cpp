/*
 * Computes twelve monthly amounts and their running totals for control rows and keeps them in the
 * analysis table. A run loads that table into memory, lets the control rows change the loaded rows
 * one after another, and stores them after the last one succeeded, so a failed or cancelled run
 * leaves the stored results alone. A general row sums a source table through expressions; a profit
 * and loss row totals a journal by account and writes the chart apart from the final store. Other
 * functions check expressions, empty the results, search names and list a month's journal lines.
 */
#include "journal/analysis.h"

#include <algorithm>
#include <list>
#include <map>
#include <stdexcept>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/index.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace obr::journal::analysis {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNameWidth = 80;
// A profit and loss row is named by 46 characters of account and account name, then the
// 10-character tag taken from the control row's name, so the tag starts at position 47.
constexpr std::size_t kAccountPart = 46;  // account and name in an account row's name
constexpr std::size_t kTagWidth = 10;

const std::string kConditionLabel = "Podmínky výběru";
const std::string kAmountLabel = "Názvy vybíraných polí";
const std::string kDateLabel = "Název datumu pro výběr";

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The first n characters, padded with blanks when the text is shorter.
std::string firstChars(std::string_view s, std::size_t n) { return text::padRight(text::left(s, n), n); }

// Characters from position `from` (1-based), n of them, padded.
std::string charsAt(std::string_view s, std::size_t from, std::size_t n) {
  // Positions count characters while substr takes a byte offset; the byte size of the leading part
  // turns one into the other when accented letters take two bytes.
  const std::string whole = text::padRight(s, from - 1 + n);
  return text::padRight(whole.substr(text::left(whole, from - 1).size()), n);
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A failure of a run: shown, and nothing stored.
struct RunFailure {
  std::string message;
};

[[noreturn]] void failRun(const ControlRow& row, const std::string& what) {
  throw RunFailure{"Řídicí řádek " + trimmed(row.nazev) + ": " + what};
}

std::string problemText(const std::string& label, const db::ExprProblem& p) {
  return label + ", pozice " + std::to_string(p.position) + ": " + p.message;
}

// ---- the result rows, in memory ----------------------------------------------

struct ResultRow {
  std::int64_t recno = 0;  // 0: new
  std::string name;        // padded to the field's width
  // Read as the raw field for stored rows and built by db::key::text for new or renamed ones;
  // append compares both kinds, so they must sort alike.
  std::string key;         // the name as the tag `název` orders it
  std::array<Decimal, 12> m{}, c{};
  // Record numbers of control rows that contributed, 0 for none. monthDetail goes back through
  // them to the journals.
  std::int64_t rec1 = 0, rec2 = 0;
  bool changed = false, deleted = false;
};

// Holds the analysis rows for one run. Control rows change them here and store writes them back,
// so nothing reaches the table while a later control row can still fail.
class Results {
 public:
  explicit Results(db::Table& analyza) : cp_(analyza.storage().codePage()) {
    db::KeepPlace keep(analyza);
    keep.whole();
    // Reading in name order leaves rows_ sorted, which append relies on when it looks for the
    // place of a new row.
    analyza.setOrder("název");
    const db::Structure& st = analyza.structure();
    const int fName = st.require("název");
    std::array<int, 12> fm{}, fc{};
    for (int n = 0; n < 12; ++n) {
      fm[static_cast<std::size_t>(n)] = st.require("m" + std::to_string(n + 1));
      fc[static_cast<std::size_t>(n)] = st.require("c" + std::to_string(n + 1));
    }
    const int f1 = st.require("rec1"), f2 = st.require("rec2");
    for (bool ok = analyza.goTop(); ok; ok = analyza.skip(1)) {
      const db::Row r = analyza.row();
      ResultRow row;
      row.recno = analyza.recno();
      row.name = r.text(fName);
      row.key = std::string(r.raw(fName));
      for (std::size_t n = 0; n < 12; ++n) {
        row.m[n] = r.number(fm[n]);
        row.c[n] = r.number(fc[n]);
      }
      row.rec1 = r.number(f1).toInt64().value_or(0);
      row.rec2 = r.number(f2).toInt64().value_or(0);
      rows_.push_back(std::move(row));
    }
  }

  // The first row in name order for which `match` holds.
  template <class Match>
  ResultRow* find(Match&& match) {
    for (ResultRow& r : rows_)
      if (!r.deleted && match(r)) return &r;
    return nullptr;
  }

  // A new row with the name, placed in name order after rows of the same key.
  ResultRow& append(std::string_view name) {
    ResultRow row;
    row.changed = true;
    rename(row, name);
    // With keys A, B, B and D a new B goes in front of D; when no key is greater, the row becomes
    // the last one.
    auto at = std::find_if(rows_.begin(), rows_.end(), [&](const ResultRow& r) { return r.key > row.key; });
    return *rows_.insert(at, std::move(row));
  }

  // A name changed in place keeps the row where it is until the store.
  void rename(ResultRow& row, std::string_view name) {
    row.name = text::padRight(name, kNameWidth);
    row.key = db::key::text(row.name, static_cast<int>(kNameWidth), cp_);
    row.changed = true;
  }

  std::list<ResultRow>& rows() { return rows_; }

 private:
  text::CodePage cp_;
  // A list, so that references handed out by find and append stay valid when further rows are
  // inserted.
  std::list<ResultRow> rows_;
};

void record(ResultRow& row, std::int64_t control) {
  // Control 5 on an empty row gives rec1 5, control 8 then gives rec2 8, and control 9 after that
  // replaces the 8. The first contributor stays in rec1, and running it again changes neither
  // number.
  if (row.rec1 == control) return;
  if (row.rec1 == 0)
    row.rec1 = control;
  else
    row.rec2 = control;
  row.changed = true;
}

// Blanks before the sign are ignored, and anything but a leading minus, a blank sign included,
// means adding.
bool subtracts(std::string_view sign) { return startsWith(text::trimLeft(sign), "-"); }

// The running totals are added just like the amounts: the sum of two running totals is the running
// total of the sums, so c need not be worked out again from m.
void addValues(ResultRow& into, const std::array<Decimal, 12>& m, const std::array<Decimal, 12>& c, bool minus) {
  for (std::size_t n = 0; n < 12; ++n) {
    into.m[n] = minus ? into.m[n] - m[n] : into.m[n] + m[n];
    into.c[n] = minus ? into.c[n] - c[n] : into.c[n] + c[n];
  }
  into.changed = true;
}

// Stores every change in one commit; the search and the row stay.
void store(Session& s, db::Table& analyza, Results& results) {
  db::KeepPlace keep(analyza);
  keep.whole();
  // The caller's buffering mode is remembered because the single commit needs buffering on; it is
  // put back after success and in both handlers.
  const bool wasBuffered = analyza.buffered();
  analyza.setBuffered(true);
  try {
    for (ResultRow& r : results.rows()) {
      // A row both created and dropped within this run has no record to delete, and a loaded row
      // that nobody touched needs no write.
      if (r.recno == 0 && r.deleted) continue;
      if (r.recno != 0 && !r.changed && !r.deleted) continue;
      if (r.recno != 0) {
        if (!analyza.go(r.recno)) continue;  // taken away meanwhile
        if (r.deleted) {
          analyza.deleteRow();
          continue;
        }
      } else {
        analyza.appendBlank();
      }
      analyza.set("název", db::Value(r.name));
      for (std::size_t n = 0; n < 12; ++n) {
        analyza.set("m" + std::to_string(n + 1), db::Value(r.m[n]));
        analyza.set("c" + std::to_string(n + 1), db::Value(r.c[n]));
      }
      analyza.set("rec1", db::Value(static_cast<long long>(r.rec1)));
      analyza.set("rec2", db::Value(static_cast<long long>(r.rec2)));
    }
    const db::CommitResult done = analyza.commit();
    // Thrown inside the try block on purpose: the last handler then reverts the pending rows and
    // restores the buffering mode before the failure goes on.
    if (!done.ok) throw RunFailure{"Výsledky analýzy nelze uložit: " + done.message};
  } catch (const db::DbError& e) {
    analyza.revert();
    analyza.setBuffered(wasBuffered);
    throw RunFailure{std::string("Výsledky analýzy nelze uložit: ") + e.what()};
  } catch (...) {
    analyza.revert();
    analyza.setBuffered(wasBuffered);
    throw;
  }
  analyza.setBuffered(wasBuffered);
  (void)s;
}

// Closes an opened source table whatever happens.
struct Opened {
  db::Workspace& ws;
  std::string alias;
  ~Opened() {
    // An empty alias marks a table that was borrowed rather than opened here, and such a table
    // stays open.
    if (!alias.empty() && ws.isOpen(alias)) ws.close(alias);
  }
};

fs::path sourceFile(Session& s, const ControlRow& row) {
  // The stored path may name the table itself or its folder. A folder, recognised on disk or by a
  // trailing slash, needs the file name from `soubor`, to which .dbf is added; when the path names
  // a file, `soubor` is not used to find it.
  const std::optional<fs::path> p = sourcePath(s.values().text("qroot"), row.cesta);
  if (!p) failRun(row, "cestu " + trimmed(row.cesta) + " nelze v této instalaci najít");
  fs::path file = *p;
  std::error_code ec;
  if (fs::is_directory(file, ec) || trimmed(row.cesta).ends_with('/') || trimmed(row.cesta).ends_with('\\')) {
    if (trimmed(row.soubor).empty()) failRun(row, "chybí název souboru pro výběr");
    file = db::findNoCase(file, trimmed(row.soubor) + ".dbf");
  }
  return file;
}

// ---- general mode --------------------------------------------------------------

void runGeneral(Session& s, Results& results, const ControlRow& row) {
  const fs::path file = sourceFile(s, row);
  db::Workspace& ws = s.data();
  // Declared before `opened`, so it is destroyed after it: the source table is closed first and
  // the caller's selection comes back last.
  db::KeepSelection keepSelection(ws);
  Opened opened{ws, "analyza_zdroj"};
  if (ws.isOpen(opened.alias)) ws.close(opened.alias);
  db::Table* source = nullptr;
  try {
    source = &ws.open(file, opened.alias, db::OpenMode{.readOnly = true});
  } catch (const db::DbError& e) {
    failRun(row, "zdrojovou tabulku " + file.string() + " nelze otevřít (" + e.what() + ")");
  }
  const db::Structure& st = source->structure();
  const int fDate = st.indexOf(trimmed(row.datum));
  if (trimmed(row.datum).empty() || fDate < 0)
    failRun(row, kDateLabel + ": pole " + trimmed(row.datum) + " ve zdrojové tabulce není");
  const db::FieldType dateType = st.field(fDate).type;
  if (dateType != db::FieldType::Date && dateType != db::FieldType::DateTime)
    failRun(row, kDateLabel + ": pole " + trimmed(row.datum) + " není datum");
  std::optional<db::Expression> condition;
  if (!trimmed(row.podminky).empty()) {
    db::CompiledExpression c = db::compileExpression(row.podminky, &st);
    if (!c) failRun(row, problemText(kConditionLabel, c.problem));
    // An expression whose type is not known before it runs is let through here; a wrong value then
    // shows up while the records are read and is reported with the record number.
    if (c.expression->type() != db::ExprType::Any && c.expression->type() != db::ExprType::Logical)
      failRun(row, kConditionLabel + ": podmínka musí dávat logickou hodnotu");
    condition = std::move(c.expression);
  }
  db::CompiledExpression amount = db::compileExpression(row.castka, &st);
  if (!amount) failRun(row, problemText(kAmountLabel, amount.problem));
  if (amount.expression->type() != db::ExprType::Any && amount.expression->type() != db::ExprType::Number)
    failRun(row, kAmountLabel + ": výraz musí dávat číslo");

  // One sum for each calendar month, January at index 0. The year of the date is not looked at, so
  // February 2023 and February 2024 in one source both go to index 1.
  std::array<Decimal, 12> sums{};
  {
    db::KeepPlace keep(*source);
    keep.whole();
    source->setHideDeleted(true);
    for (bool ok = source->goTop(); ok; ok = source->skip(1)) {
      const db::Row r = source->row();
      const db::Value d = r.get(fDate);
      const Date date = d.isDateTime() ? d.dateTime().date() : d.date();
      // A record without a date belongs to no month and is passed over before the condition is
      // evaluated.
      if (date.isEmpty()) continue;
      try {
        if (condition && !condition->holds(r)) continue;
      } catch (const db::ExprError& e) {
        failRun(row, problemText(kConditionLabel, e.problem()) + " (záznam " + std::to_string(source->recno()) + ")");
      }
      try {
        sums[static_cast<std::size_t>(date.month() - 1)] += amount.expression->amount(r);
      } catch (const db::ExprError& e) {
        failRun(row, problemText(kAmountLabel, e.problem()) + " (záznam " + std::to_string(source->recno()) + ")");
      } catch (const std::overflow_error&) {
        failRun(row, "součet měsíce přesahuje rozsah čísla");
      }
    }
  }

  std::array<Decimal, 12> m{}, c{};
  Decimal running;
  for (std::size_t n = 0; n < 12; ++n) {
    // Each month is rounded before it enters the running total, so the total equals the sum of the
    // amounts shown. Two months of 10.004 give 10.00 and 10.00 with a total of 20.00, where
    // rounding the raw sum 20.008 would show 20.01.
    m[n] = sums[n].round(2);
    running += m[n];
    c[n] = running;
  }
  const std::string mainKey = firstChars(row.nazev, 6);
  // The first 6 characters identify the row, so a control row whose name changed after them finds
  // its old result and renames it. Its amounts are replaced, not added to, and running it again
  // therefore gives the same values.
  ResultRow* main = results.find([&](const ResultRow& r) { return firstChars(r.name, 6) == mainKey; });
  if (!main) main = &results.append(row.nazev);
  results.rename(*main, row.nazev);
  main->m = m;
  main->c = c;
  record(*main, row.recno);

  if (!trimmed(row.kamjeste).empty()) {
    const std::string key = firstChars(row.kamjeste, 6);
    // The further row is found by 6 characters too, but its amounts are added to what it already
    // holds, including values stored by an earlier run. With 100 stored and 30 computed it becomes
    // 130, or 70 when the sign is a minus.
    ResultRow* further = results.find([&](const ResultRow& r) { return firstChars(r.name, 6) == key; });
    if (!further) further = &results.append(row.kamjeste);
    results.rename(*further, row.kamjeste);
    addValues(*further, m, c, subtracts(row.znamenko));
    record(*further, row.recno);
  }
  if (!trimmed(row.kamjeste1).empty()) {
    // Here the whole name has to match, apart from surrounding blanks, so the row found keeps its
    // name.
    ResultRow* second = results.find([&](const ResultRow& r) { return text::equalTrimmed(r.name, row.kamjeste1); });
    if (!second) second = &results.append(row.kamjeste1);
    addValues(*second, m, c, subtracts(row.znamenko1));
  }
}

// ---- profit and loss -------------------------------------------------------------

struct ChartRow {
  std::int64_t recno = 0;  // 0: the result account, appended
  std::string account;     // as stored, with its blanks
  std::string name;
  std::string kind;
  Decimal debit, credit;
};

enum class PlOutcome { Done, Cancelled };

bool askMissing(Session& s, const std::string& account) {
  Question q{"Účet " + account + " není v účtovém rozvrhu, nebude započítán", kMissingAccountTitle, Icon::Question,
             {kOk, kCancel}, 0, 1};
  // The answer is the position of the button: 0 is kOk and goes on without the account, anything
  // else makes the caller cancel the run.
  return s.dialogs().ask(q) == 0;
}

// Both paths are resolved before they are compared, so links and relative parts do not matter, and
// trailing slashes are removed. A path that cannot be resolved counts as a different folder.
bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code e1, e2;
  const fs::path ca = fs::weakly_canonical(a, e1), cb = fs::weakly_canonical(b, e2);
  if (e1 || e2) return false;
  auto strip = [](fs::path p) {
    std::string t = p.string();
    while (t.size() > 1 && (t.back() == '/' || t.back() == '\\')) t.pop_back();
    return t;
  };
  return strip(ca) == strip(cb);
}

PlOutcome runProfitLoss(Session& s, Results& results, const ControlRow& row) {
  const std::optional<fs::path> folder = sourcePath(s.values().text("qroot"), row.cesta);
  if (!folder || trimmed(row.cesta).empty())
    failRun(row, "cestu " + trimmed(row.cesta) + " nelze v této instalaci najít");
  const fs::path journalFile = db::findNoCase(*folder, "DENIK.DBF");
  const fs::path chartFile = db::findNoCase(*folder, "ROZVRH.DBF");
  std::error_code ec;
  if (!fs::exists(journalFile, ec)) failRun(row, "v adresáři " + folder->string() + " není účetní deník DENIK.DBF");
  if (!fs::exists(chartFile, ec)) failRun(row, "v adresáři " + folder->string() + " není účtový rozvrh ROZVRH.DBF");

  db::Workspace& ws = s.data();
  db::KeepSelection keepSelection(ws);
  // The chart is taken for the run: a busy chart goes to the busy handling.
  const bool own = sameFolder(*folder, s.firmFolder());
  // The firm's own chart is borrowed through data::firmTable, and the empty alias keeps it from
  // being closed at the end. A chart from another folder is opened under its own alias and closed
  // here.
  Opened chartOpened{ws, own ? std::string() : std::string("analyza_rozvrh")};
  db::Table* chart = nullptr;
  if (own) {
    chart = &data::firmTable(s, "rozvrh");
  } else {
    if (ws.isOpen(chartOpened.alias)) ws.close(chartOpened.alias);
    try {
      chart = &ws.open(chartFile, chartOpened.alias, db::OpenMode{.exclusive = true, .buffered = true});
    } catch (const db::DbError& e) {
      // A chart in use elsewhere is not turned into a run failure: the error passes through
      // runControlRows unchanged, so that the caller can handle it.
      if (e.kind() == db::ErrorKind::InUse) throw;
      failRun(row, "účtový rozvrh " + chartFile.string() + " nelze otevřít (" + e.what() + ")");
    }
    if (const data::TableSpec* layout = data::Catalogue::instance().find("rozvrh"))
      data::addCatalogueTags(*chart, *layout, data::customerNumber(s));
  }
  for (const char* f : {"ucet", "nazev", "druh", "md", "dal"})
    if (!chart->structure().has(f)) failRun(row, "účtový rozvrh " + chartFile.string() + " nemá pole " + f);

  // The chart in account order, as the run reads and writes it.
  std::vector<ChartRow> accounts;
  std::map<std::string, std::size_t> byAccount;  // trimmed account -> first row of it
  {
    db::KeepPlace keep(*chart);
    keep.whole();
    if (chart->hasTag("urzvhv")) chart->setOrder("urzvhv");
    for (bool ok = chart->goTop(); ok; ok = chart->skip(1)) {
      ChartRow c;
      c.recno = chart->recno();
      c.account = chart->text("ucet");
      c.name = chart->text("nazev");
      c.kind = trimmed(chart->text("druh"));
      accounts.push_back(std::move(c));
    }
  }
  // emplace keeps the first entry, so when the chart holds an account twice, the turnovers go to
  // the first row and the later one stays at zero.
  for (std::size_t i = 0; i < accounts.size(); ++i) byAccount.emplace(trimmed(accounts[i].account), i);
  const int accountWidth = chart->structure().field(chart->field("ucet")).width;
  // The result account fills the field's width: a width of 6 gives 710.00 and a width of 10 gives
  // 710.000000. The max keeps a field narrower than 4 from producing a negative count.
  const std::string resultAccount = "710." + std::string(static_cast<std::size_t>(std::max(0, accountWidth - 4)), '0');

  // The journal read once: each month's totals by account, debit and credit.
  using Totals = std::map<std::string, Decimal, std::less<>>;
  std::array<Totals, 12> debit, credit;
  {
    Opened journalOpened{ws, "analyza_denik"};
    if (ws.isOpen(journalOpened.alias)) ws.close(journalOpened.alias);
    db::Table* denik = nullptr;
    try {
      denik = &ws.open(journalFile, journalOpened.alias, db::OpenMode{.readOnly = true});
    } catch (const db::DbError& e) {
      failRun(row, "účetní deník " + journalFile.string() + " nelze otevřít (" + e.what() + ")");
    }
    const db::Structure& st = denik->structure();
    for (const char* f : {"datum", "md", "dal", "castka"})
      if (!st.has(f)) failRun(row, "účetní deník " + journalFile.string() + " nemá pole " + f);
    const int fDate = st.require("datum"), fDebit = st.require("md"), fCredit = st.require("dal"),
              fAmount = st.require("castka");
    denik->setHideDeleted(true);
    const text::CodePage cp = denik->storage().codePage();
    // Totals are gathered under the raw bytes of the account, so the conversion to UTF-8 below is
    // done once for each different account instead of for each journal line.
    std::array<std::map<std::string, Decimal, std::less<>>, 12> rawDebit, rawCredit;
    try {
      for (bool ok = denik->goTop(); ok; ok = denik->skip(1)) {
        const db::Row r = denik->row();
        const Date d = r.date(fDate);
        if (d.isEmpty()) continue;
        const std::size_t n = static_cast<std::size_t>(d.month() - 1);
        const Decimal amount = r.number(fAmount);
        // One journal line counts twice, its amount going to the debit totals of `md` and to the
        // credit totals of `dal` in the month of its date.
        for (auto [field, totals] : {std::pair{fDebit, &rawDebit[n]}, std::pair{fCredit, &rawCredit[n]}}) {
          const std::string_view key = text::trimRight(r.raw(field));
          auto it = totals->find(key);
          if (it == totals->end()) it = totals->emplace(std::string(key), Decimal()).first;
          it->second += amount;
        }
      }
    } catch (const std::overflow_error&) {
      failRun(row, "obrat účtu přesahuje rozsah čísla");
    }
    for (std::size_t n = 0; n < 12; ++n) {
      // Added rather than assigned, so raw accounts that convert to the same text would be
      // combined.
      for (auto& [raw, total] : rawDebit[n]) debit[n][text::toUtf8(raw, cp)] += total;
      for (auto& [raw, total] : rawCredit[n]) credit[n][text::toUtf8(raw, cp)] += total;
    }
  }

  const std::string tag = firstChars(row.nazev, kTagWidth);
  const std::string sign(text::trimLeft(row.znamenko));
  bool resultKnown = false;
  // The journal is already closed here; the months are worked out from the totals in memory, one
  // after another from January.
  for (std::size_t n = 0; n < 12; ++n) {
    zprava(s, " Počítám... ");
    zprava(s, " Provádím sumarizaci deníku, prosím, čekejte... ");
    // The turnovers are cleared for each month, so the values below are those of the month alone
    // and December's are left in `accounts` for the chart.
    for (ChartRow& c : accounts) c.debit = c.credit = Decimal();
    for (auto [totals, isDebit] : {std::pair{&debit[n], true}, std::pair{&credit[n], false}}) {
      for (const auto& [account, total] : *totals) {
        // An account missing from the chart is asked about for each month and side in which it
        // occurs. Cancelling returns before the chart is written, and the caller then skips the
        // store as well.
        auto it = byAccount.find(account);
        if (it != byAccount.end()) {
          ChartRow& c = accounts[it->second];
          (isDebit ? c.debit : c.credit) += total;
        } else if (!askMissing(s, account)) {
          return PlOutcome::Cancelled;
        }
      }
    }
    zprava(s, " Provádím výpočet výsledovky. Prosím, čekejte... ");
    if (!resultKnown) {
      // The result account is added before the loops below take pointers into `accounts`, because
      // growing the vector could move its rows.
      if (!byAccount.contains(resultAccount)) {
        ChartRow r;
        r.account = text::padRight(resultAccount, static_cast<std::size_t>(accountWidth));
        r.name = "Vysledek hospodareni";
        accounts.push_back(r);
        byAccount.emplace(resultAccount, accounts.size() - 1);
      }
      // Without a kind the result account is neither a cost nor a revenue, so the result cannot be
      // counted into itself.
      accounts[byAccount.at(resultAccount)].kind.clear();
      resultKnown = true;
    }
    // Costs (kind N) count as debit less credit and revenues (kind V) as credit less debit. Costs
    // of 300 debit and 20 credit give 280, revenues of 500 credit give 500, and the result is 220;
    // a loss comes out negative.
    Decimal result;
    std::vector<std::pair<const ChartRow*, Decimal>> costs, revenues;
    for (const ChartRow* c = accounts.data(); c != accounts.data() + accounts.size(); ++c) {
      if (c->kind == "N") {
        const Decimal v = c->debit - c->credit;
        costs.emplace_back(c, v);
        result -= v;
      } else if (c->kind == "V") {
        const Decimal v = c->credit - c->debit;
        revenues.emplace_back(c, v);
        result += v;
      }
    }
    // The result replaces whatever the journal posted to this account's credit in the month.
    accounts[byAccount.at(resultAccount)].credit = result;
    for (const auto* group : {&costs, &revenues}) {
      for (const auto& [c, value] : *group) {
        const std::string name = firstChars(c->account + c->name, kAccountPart) + tag;
        const std::string key = firstChars(c->account, 6) + tag;
        ResultRow* r = results.find([&](const ResultRow& x) {
          return firstChars(text::trimLeft(x.name), 6) + charsAt(x.name, kAccountPart + 1, kTagWidth) == key;
        });
        if (!r) r = &results.append(name);
        results.rename(*r, name);
        // The sign chooses how the month is entered: minus takes the value from what the row
        // holds, plus adds it, and anything else, such as a blank sign, puts the value in place of
        // the old one.
        if (startsWith(sign, "-"))
          r->m[n] -= value;
        else if (startsWith(sign, "+"))
          r->m[n] += value;
        else
          r->m[n] = value;
        r->c[n] = n == 0 ? r->m[0] : r->c[n - 1] + r->m[n];
        record(*r, row.recno);
      }
    }
  }
  // This looks at all rows in memory, whichever control row made them. One whose total at the end
  // of December is zero is dropped, for instance 100 in March and -100 in May; store deletes it if
  // it was loaded and skips it if it was new.
  for (ResultRow& r : results.rows())
    if (!r.deleted && r.c[11].isZero()) {
      r.deleted = true;
      r.changed = true;
    }

  // The chart keeps the last month's turnovers and result, as the outputs do.
  try {
    // The chart is written at once, before the analysis rows are stored, so a failure of a later
    // control row does not take these turnovers back.
    db::KeepPlace keep(*chart);
    keep.whole();
    for (const ChartRow& c : accounts) {
      // Record number 0 marks the result account added in memory, which needs a new chart row.
      // Other rows are found by their number, and one that can no longer be reached is passed
      // over.
      if (c.recno == 0) {
        chart->appendBlank();
        chart->set("ucet", db::Value(resultAccount));
        chart->set("nazev", db::Value(c.name));
      } else if (!chart->go(c.recno)) {
        continue;
      }
      // Fields are set only when the value differs, so rows without a change are not written.
      if (chart->number("md") != c.debit) chart->set("md", db::Value(c.debit));
      if (chart->number("dal") != c.credit) chart->set("dal", db::Value(c.credit));
      // The result account loses its kind in the chart too, along with two further fields where
      // the chart has them and they are not blank.
      if (trimmed(c.account) == resultAccount) {
        for (const char* f : {"druh", "vyslrozv", "stranazu"})
          if (chart->structure().has(f) && !trimmed(chart->text(f)).empty()) chart->set(f, db::Value(std::string()));
      }
    }
    if (chart->buffered()) {
      const db::CommitResult done = chart->commit();
      if (!done.ok) {
        chart->revert();
        failRun(row, "účtový rozvrh nelze uložit: " + done.message);
      }
    }
  } catch (const db::DbError& e) {
    if (chart->buffered()) chart->revert();
    failRun(row, std::string("účtový rozvrh nelze uložit: ") + e.what());
  }
  return PlOutcome::Done;
}

}  // namespace

ControlRow controlRow(const db::Table& ridanal) {
  // The values are taken out of the table so that a run can use them after the table has moved to
  // another row. The record number is what results keep in rec1 and rec2.
  ControlRow r;
  r.recno = ridanal.recno();
  r.spustit = ridanal.logical("spustit");
  r.nazev = ridanal.text("název");
  r.cesta = ridanal.text("cesta");
  r.podminky = ridanal.text("podminky");
  r.kamjeste = ridanal.text("kamjeste");
  r.znamenko = ridanal.text("znamenko");
  r.datum = ridanal.text("datum");
  r.castka = ridanal.text("castka");
  r.soubor = ridanal.text("soubor");
  r.kamjeste1 = ridanal.text("kamjeste1");
  r.znamenko1 = ridanal.text("znamenko1");
  return r;
}

Mode modeOf(const ControlRow& row) {
  // A file name decides first: with `soubor` filled in, the row is general even when `kamjeste`
  // begins with VYSL or ROZV, and that text is then the name of a result row. The comparison is
  // case-sensitive.
  if (!trimmed(row.soubor).empty()) return Mode::General;
  const std::string where = trimmed(row.kamjeste);
  if (startsWith(where, "VYSL")) return Mode::ProfitLoss;
  if (startsWith(where, "ROZV")) return Mode::Nothing;
  return Mode::General;
}

RunResult runControlRows(Session& s, db::Table& analyza, const std::vector<ControlRow>& rows) {
  RunResult out;
  try {
    // All control rows share this one set of results, so a later row can add to what an earlier
    // one produced, and their order counts.
    Results results(analyza);
    bool any = false;
    for (const ControlRow& row : rows) {
      switch (modeOf(row)) {
        case Mode::Nothing: break;
        case Mode::General:
          runGeneral(s, results, row);
          any = true;
          break;
        case Mode::ProfitLoss:
          if (runProfitLoss(s, results, row) == PlOutcome::Cancelled) {
            out.outcome = RunResult::Cancelled;
            // Leaving here drops the changes in memory, those of earlier control rows included.
            return out;
          }
          any = true;
          break;
      }
    }
    // When none of the rows asked for any work, the table is not written.
    if (any) store(s, analyza, results);
  } catch (const RunFailure& f) {
    out.outcome = RunResult::Failed;
    out.message = f.message;
  } catch (const db::DbError& e) {
    if (e.kind() == db::ErrorKind::InUse) throw;
    out.outcome = RunResult::Failed;
    out.message = std::string("Analýzu nelze provést: ") + e.what();
  }
  // Failures are shown here, once, whichever step threw them, so the steps themselves only throw.
  if (out.outcome == RunResult::Failed) zprava(s, out.message, true);
  return out;
}

RunResult runCurrent(Session& s, db::Table& analyza, db::Table& ridanal) {
  if (ridanal.eof() || ridanal.bof() || ridanal.recordCount() == 0) {
    zprava(s, kNoControlRow, true);
    return {RunResult::Failed, kNoControlRow};
  }
  return runControlRows(s, analyza, {controlRow(ridanal)});
}

RunResult runMarked(Session& s, db::Table& analyza, db::Table& ridanal) {
  std::vector<ControlRow> rows;
  {
    // The marked rows are collected first and the table's place is restored before the run starts,
    // so the run does not depend on where `ridanal` stands.
    db::KeepPlace keep(ridanal);
    keep.whole();
    for (bool ok = ridanal.goTop(); ok; ok = ridanal.skip(1))
      if (ridanal.logical("spustit")) rows.push_back(controlRow(ridanal));
  }
  if (rows.empty()) return {};
  return runControlRows(s, analyza, rows);
}

std::optional<fs::path> sourcePath(const std::string& root, const std::string& cesta) {
  const std::string stored = trimmed(cesta);
  // A backslash or a drive letter marks a path that has to be translated; other paths are used as
  // they stand, apart from surrounding blanks.
  const bool earlier = stored.find('\\') != std::string::npos || (stored.size() > 1 && stored[1] == ':');
  if (!earlier) return fs::path(stored);
  std::vector<std::string> parts;
  std::string part;
  // Splitting starts after a drive letter and runs one step past the end, so the last folder is
  // collected too. Repeated slashes and single dots add no part.
  for (std::size_t i = (stored.size() > 1 && stored[1] == ':') ? 2 : 0; i <= stored.size(); ++i) {
    if (i == stored.size() || stored[i] == '\\' || stored[i] == '/') {
      if (!part.empty() && part != "." && part != "..") parts.push_back(part);
      // A step up to the parent folder is refused outright, so the translated path consists of
      // named folders below the year's root.
      if (part == "..") return std::nullopt;
      part.clear();
    } else {
      part += stored[i];
    }
  }
  // The last folder named by a year that something follows.
  for (std::size_t i = parts.size(); i-- > 0;) {
    // A year folder at the very end names nothing inside it, so the search goes on to the left.
    // For X:\UCTO\2019\DATA, DATA is skipped as the last part; if rootYear reads 2019 as a year,
    // DATA is then looked up under that year's root and UCTO is dropped.
    if (i + 1 >= parts.size()) continue;
    const std::optional<int> year = paths::rootYear(parts[i]);
    if (!year) continue;
    const std::optional<std::string> yearRoot = paths::yearRoot(root, *year);
    if (!yearRoot) return std::nullopt;
    fs::path p(*yearRoot);
    for (std::size_t j = i + 1; j < parts.size(); ++j) p = db::findNoCase(p, parts[j]);
    return p;
  }
  return std::nullopt;
}

std::string checkExpressions(Session& s, const ControlRow& row) {
  if (modeOf(row) != Mode::General) return {};
  // Stays null when the source cannot be found or opened. The expressions are then compiled
  // without a field list and the date field is not checked, so a control row can be examined while
  // its source is away.
  const db::Structure* fields = nullptr;
  db::Workspace& ws = s.data();
  db::KeepSelection keepSelection(ws);
  Opened opened{ws, "analyza_kontrola"};
  if (ws.isOpen(opened.alias)) ws.close(opened.alias);
  try {
    const fs::path file = sourceFile(s, row);
    fields = &ws.open(file, opened.alias, db::OpenMode{.readOnly = true}).structure();
  } catch (const RunFailure&) {
  } catch (const db::DbError&) {
  }
  if (!trimmed(row.podminky).empty()) {
    // The checks run in the order condition, amount, date field, and the first problem found is
    // returned; an empty text means none was found.
    const db::CompiledExpression c = db::compileExpression(row.podminky, fields);
    if (!c) return problemText(kConditionLabel, c.problem);
    if (c.expression->type() != db::ExprType::Any && c.expression->type() != db::ExprType::Logical)
      return kConditionLabel + ": podmínka musí dávat logickou hodnotu";
  }
  const db::CompiledExpression a = db::compileExpression(row.castka, fields);
  if (!a) return problemText(kAmountLabel, a.problem);
  if (a.expression->type() != db::ExprType::Any && a.expression->type() != db::ExprType::Number)
    return kAmountLabel + ": výraz musí dávat číslo";
  if (fields && (trimmed(row.datum).empty() || !fields->has(trimmed(row.datum))))
    return kDateLabel + ": pole " + trimmed(row.datum) + " ve zdrojové tabulce není";
  return {};
}

void emptyResults(Session& s) {
  const data::TableSpec& layout = *data::Catalogue::instance().find("analyza");
  const fs::path file = data::tableFile(layout, s.firmFolder());
  db::Workspace& ws = s.data();
  db::KeepSelection keepSelection(ws);
  // Brings the table back as a shared, unbuffered one with its tags, in name order and on its
  // first row. It runs after success and after failure, and does nothing if the table is already
  // open.
  auto reopen = [&] {
    if (ws.isOpen(layout.alias)) return;
    db::Table& t = ws.open(file, layout.alias, db::OpenMode{.buffered = false});
    data::addCatalogueTags(t, layout, data::customerNumber(s));
    t.setOrder("název");
    t.goTop();
  };
  // The workspace's own opening has to go first, since emptying needs the table exclusively. A
  // table reference taken before this call must not be used afterwards.
  if (ws.isOpen(layout.alias)) ws.close(layout.alias);
  try {
    db::Table& t = ws.open(file, layout.alias, db::OpenMode{.exclusive = true});
    t.zap();
    ws.close(layout.alias);
  } catch (...) {
    // The exclusive opening is closed before reopening; otherwise reopen would find the alias in
    // use and leave the table exclusive.
    if (ws.isOpen(layout.alias)) ws.close(layout.alias);
    reopen();
    throw;
  }
  reopen();
}

db::Predicate nameSearch(const std::string& typed, const db::Structure& structure) {
  const std::string wanted = text::upper(text::trim(typed));
  const int f = structure.require("název");
  // The search text is captured by value, so the predicate can outlive the caller's string. It
  // matches anywhere in the name regardless of case, and a blank search matches no row.
  return [wanted, f](const db::Row& r) { return !wanted.empty() && text::upper(r.text(f)).find(wanted) != std::string::npos; };
}

MonthDetail monthDetail(Session& s, db::Table& analyza, db::Table& ridanal, int month) {
  MonthDetail out;
  db::Workspace& ws = s.data();
  db::KeepSelection keepSelection(ws);
  // The first 6 characters of the result's name are what journal accounts are compared with. Past
  // the end of the table no control row is taken either, so the detail comes back empty.
  const std::string prefix = firstChars(analyza.eof() ? std::string() : analyza.text("název"), 6);
  std::vector<std::int64_t> controls;
  if (!analyza.eof()) {
    controls.push_back(analyza.number("rec1").toInt64().value_or(0));
    controls.push_back(analyza.number("rec2").toInt64().value_or(0));
  }
  out.alias = "analyza_detail";
  if (ws.isOpen(out.alias)) ws.close(out.alias);
  db::Table& detail = ws.workTable(s.firmFolder(), out.alias,
                                   {{"datum", db::FieldType::Date},
                                    {"md", db::FieldType::Character, 10},
                                    {"dal", db::FieldType::Character, 10},
                                    {"popis", db::FieldType::Character, 30},
                                    {"castka", db::FieldType::Numeric, 13, 2},
                                    {"doklad", db::FieldType::Character, 16},
                                    {"stredisko", db::FieldType::Character, 4}});
  struct Line {
    Date datum;
    std::string md, dal, popis, doklad, stredisko;
    Decimal castka;
  };
  for (std::int64_t control : controls) {
    // Zero means the slot holds no control row. A control row that no longer exists is passed over
    // below without being listed as missing.
    if (control == 0) continue;
    std::string cesta;
    {
      db::KeepPlace keep(ridanal);
      keep.whole();
      if (!ridanal.go(control)) continue;
      cesta = ridanal.text("cesta");
    }
    std::optional<fs::path> folder = sourcePath(s.values().text("qroot"), cesta);
    std::error_code ec;
    // A control row may store the path of a table file; the journal is then looked for in the
    // folder of that file.
    if (folder && !folder->empty() && fs::is_regular_file(*folder, ec)) folder = folder->parent_path();
    const fs::path journal = folder ? db::findNoCase(*folder, "DENIK.dbf") : fs::path();
    if (!folder || !fs::exists(journal, ec)) {
      // The path is reported to the caller and the other control row is still read, so the detail
      // can be partial.
      out.missing.push_back(trimmed(cesta));
      continue;
    }
    std::vector<Line> lines;
    {
      Opened opened{ws, "analyza_detail_denik"};
      if (ws.isOpen(opened.alias)) ws.close(opened.alias);
      db::Table& denik = ws.open(journal, opened.alias, db::OpenMode{.readOnly = true});
      denik.setHideDeleted(true);
      const db::Structure& st = denik.structure();
      auto has = [&](const char* f) { return st.has(f); };
      for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
        const Date d = denik.date("datum");
        // Only the month is compared, as in the sums; `month` runs from 1 to 12.
        if (d.isEmpty() || d.month() != month) continue;
        const std::string md = denik.text("md"), dal = denik.text("dal");
        if (!text::matchesLeading(md, prefix) && !text::matchesLeading(dal, prefix)) continue;
        Line l;
        l.datum = d;
        l.md = md;
        l.dal = dal;
        l.popis = has("popis") ? denik.text("popis") : std::string();
        l.castka = denik.number("castka");
        if (has("doklad")) {
          l.doklad = trimmed(denik.text("doklad"));
        } else {
          const std::string kind = has("druhdok") ? trimmed(denik.text("druhdok")) : std::string();
          const std::string number = has("cisdokl") ? trimmed(denik.text("cisdokl")) : std::string();
          // The separating blank appears when both parts are there: FO and 123 give FO 123, while
          // a number alone stays 123.
          l.doklad = kind.empty() || number.empty() ? kind + number : kind + " " + number;
        }
        l.stredisko = has("stredisko") ? denik.text("stredisko") : std::string();
        lines.push_back(std::move(l));
      }
    }
    // A stable sort keeps lines of the same day in the journal's order. Each journal is sorted by
    // itself, so the lines of the second control row follow those of the first whatever their
    // dates.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.datum < b.datum; });
    for (const Line& l : lines) {
      detail.appendBlank();
      detail.set("datum", db::Value(l.datum));
      // Texts are cut to the widths of the work table, which may be narrower than the fields of
      // the journal read.
      detail.set("md", db::Value(text::left(l.md, 10)));
      detail.set("dal", db::Value(text::left(l.dal, 10)));
      detail.set("popis", db::Value(text::left(l.popis, 30)));
      detail.setFitted("castka", l.castka);
      detail.set("doklad", db::Value(text::left(l.doklad, 16)));
      detail.set("stredisko", db::Value(text::left(l.stredisko, 4)));
    }
  }
  // Pending lines are stored before the table goes back to its first row for the caller.
  if (detail.buffered()) detail.commit();
  detail.goTop();
  return out;
}

}  // namespace obr::journal::analysis

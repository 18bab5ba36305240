// Speed of the data checks: every mode of the reconciliation engine over a
// firm with 100 000 documents (half received, half issued) and 300 000
// journal rows (each document's VAT, its recording and its payment), and
// "Kontrola 321 A" over the demo firm's million-row journal, and the full
// day run of 311 over the 366 days of 2024 with one day's drill-down fill
// over a firm of a million journal rows, and the receivables check by
// document over 100 000 of that firm's invoices; the last two beside the
// same work in SQLite over the same rows.
//
// The firms are written once per run into temporary folders and removed
// when the program ends.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench_firm.h"
#include "checks/day_checks.h"
#include "checks/day_table.h"
#include "checks/document_checks.h"
#include "checks/payables_claims.h"
#include "checks/reconciliation.h"
#include "data/demo_firm.h"
#include "data/emptying.h"
#include "data/open.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;

constexpr int kDocuments = 50'000;  // per book

void writeBook(obr::Session& s, bool received) {
  obr::db::Table& t = obr::data::firmTable(s, received ? "dofa" : "odfa");
  obr::db::Table& denik = obr::data::firmTable(s, "denik");
  std::mt19937 rng(received ? 1 : 2);
  const char* control = received ? "321.00" : "311.00";
  const char* vatAccount = received ? "343.10" : "343.20";
  for (int i = 0; i < kDocuments; ++i) {
    const std::string key = (received ? "K" : "V") + std::to_string(i);
    const Decimal base = Decimal::fromUnits(static_cast<long long>(rng() % 3'000'000), 2);
    const Decimal tax = (base * Decimal(21) / Decimal(100)).round(2);
    const Date day = Date::ymd(2024, 1 + i % 12, 1 + i % 28);
    const bool paid = i % 3 != 0;
    t.appendBlank();
    t.set("blok", std::string(i % 10 ? "1" : "M"));
    t.set("porci", i + 1);
    t.set("vazkli", key);
    t.set("datum", day);
    t.set("datvy", day);
    t.set("zpupla", std::string(i % 7 ? "U" : "H"));
    t.set("castka23", base);
    t.set("dandph23", tax);
    if (paid) t.set("datzapl", day.addDays(10));
    const auto post = [&](Date d, const Decimal& amount, const char* md, const char* dal) {
      denik.appendBlank();
      denik.set("vazkli", key);
      denik.set("datum", d);
      denik.set("castka", amount);
      denik.set("md", std::string(md));
      denik.set("dal", std::string(dal));
    };
    // Every hundredth VAT posting a day late, so that the checks find something.
    post(i % 100 ? day : day.addDays(1), tax, received ? vatAccount : control, received ? "321.00" : vatAccount);
    post(day, base, received ? "501" : control, received ? control : "602");
    if (paid) post(day.addDays(10), base + tax, received ? control : "221", received ? "221" : control);
    if (i % 1000 == 999 && (!t.commit() || !denik.commit())) std::abort();
  }
  if (!t.commit() || !denik.commit()) std::abort();
}

obr::bench::BenchFolder& checksFirm() {
  static obr::bench::BenchFolder folder("checks", obr::DateTime(Date::ymd(2024, 12, 31), 12, 0, 0));
  static const bool written = [] {
    obr::data::createMissingTables(obr::data::Folder::Firm, folder.dir(), &folder.clock());
    auto s = folder.session();
    writeBook(*s, true);
    writeBook(*s, false);
    return true;
  }();
  (void)written;
  return folder;
}

void BM_ReconciliationMode(benchmark::State& state) {
  obr::bench::BenchFolder& folder = checksFirm();
  auto s = folder.session();
  folder.openTables(*s, {"denik", "dofa", "odfa", "u2txtch"});
  const int funk = static_cast<int>(state.range(0));
  static const char* kAccounts[] = {"343.10", "343.20", "321.00", "311.00", "321.00", "311.00", "321.00", "311.00", "324.00"};
  obr::SharedValues& v = s->values();
  v.set("datod", Date::ymd(2024, 1, 1));
  v.set("datdo", Date::ymd(2024, 12, 31));
  v.set("Qucet", std::string(kAccounts[funk - 1]));
  v.set("Qblok", std::string());
  v.set("Qretez", std::string(30, ' '));
  std::size_t findings = 0;
  for (auto _ : state) {
    obr::checks::u2pordph(*s, funk);
    findings = s->data().get("u2txtch").countVisible();
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_ReconciliationMode)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

const std::filesystem::path& millionRowFirm() {
  static const std::filesystem::path folder = [] {
    const auto root = std::filesystem::temp_directory_path() / "obratin-bench-checks321" / "U2_2024";
    std::filesystem::remove_all(root.parent_path());
    obr::data::DemoOptions o;
    o.months = 12;
    o.journalRows = 1'000'000;
    return obr::data::makeDemoInstallation(root, o).firmFolder;
  }();
  return folder;
}

void BM_Payables321OfAMillionRows(benchmark::State& state) {
  const std::filesystem::path& firm = millionRowFirm();
  obr::bench::SilentDialogs dialogs;
  obr::Session s({.dialogs = &dialogs});
  s.values().set("qroot", firm.string());
  s.values().set("qdirfir", std::string());
  for (const char* alias : {"denik", "dofa"}) {
    const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find(alias);
    s.data().open(obr::data::tableFile(layout, firm), alias);
  }
  obr::checks::ClaimCounts counts;
  for (auto _ : state) {
    counts = obr::checks::claimPayables(s, firm);
    obr::checks::closePayablesCopies(s);
  }
  state.counters["listed"] = static_cast<double>(counts.listed);
  state.counters["unclaimed"] = static_cast<double>(counts.unclaimed);
}
BENCHMARK(BM_Payables321OfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// A firm of 250 000 issued invoices in 2024, each posted as its base, its
// VAT and its payment ten days later on 311 with a cost row beside it: a
// million journal rows whose running balance stays within the day columns.
const std::filesystem::path& dayCheckFirm() {
  static obr::bench::BenchFolder folder("daychecks", obr::DateTime(Date::ymd(2024, 12, 31), 12, 0, 0));
  static const bool written = [] {
    obr::data::createMissingTables(obr::data::Folder::Firm, folder.dir(), &folder.clock());
    auto s = folder.session();
    obr::db::Table& odfa = obr::data::firmTable(*s, "odfa");
    obr::db::Table& denik = obr::data::firmTable(*s, "denik");
    std::mt19937 rng(3);
    for (int i = 0; i < 250'000; ++i) {
      const std::string key = "D" + std::to_string(i);
      const Decimal base = Decimal::fromUnits(static_cast<long long>(rng() % 10'000), 2);
      const Decimal tax = (base * Decimal(21) / Decimal(100)).round(2);
      const Date day = Date::ymd(2024, 1, 1).addDays(i % 366);
      odfa.appendBlank();
      odfa.set("blok", std::string(i % 5 ? "1" : "A"));
      odfa.set("porci", i + 1);
      odfa.set("vazkli", key);
      odfa.set("datum", day);
      odfa.set("datvy", day);
      odfa.set("zpupla", std::string("U"));
      odfa.set("castka23", base);
      odfa.set("dandph23", tax);
      odfa.set("datzapl", day.addDays(10));
      const auto post = [&](Date d, const Decimal& amount, const char* md, const char* dal) {
        denik.appendBlank();
        denik.set("vazkli", key);
        denik.set("datum", d);
        denik.set("castka", amount);
        denik.set("md", std::string(md));
        denik.set("dal", std::string(dal));
      };
      post(day, base, "311.00", "602");
      post(day, tax, "311.00", "343.20");
      post(day.addDays(i % 50 ? 10 : 11), base + tax, "221", "311.00");
      post(day, base, "501", "321.00");
      if (i % 1000 == 999 && (!odfa.commit() || !denik.commit())) std::abort();
    }
    if (!odfa.commit() || !denik.commit()) std::abort();
    return true;
  }();
  (void)written;
  return folder.dir();
}

// The firm's journal and books open and its day table filled with 2024.
std::unique_ptr<obr::Session> dayCheckSession(obr::bench::SilentDialogs& dialogs) {
  const std::filesystem::path& firm = dayCheckFirm();
  auto s = std::make_unique<obr::Session>(obr::SessionOptions{.dialogs = &dialogs});
  s->values().set("qroot", firm.string());
  s->values().set("qdirfir", std::string());
  for (const char* alias : {"denik", "odfa", "dofa", "kosaldo"}) {
    const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find(alias);
    obr::db::Table& t = s->data().open(obr::data::tableFile(layout, firm), alias,
                                       obr::db::OpenMode{.exclusive = alias == std::string("kosaldo")});
    obr::data::addCatalogueTags(t, layout, 0);  // as the firm opening opens them
  }
  obr::checks::refillDayTable(s->data().get("kosaldo"), Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31));
  const obr::checks::DayDefaults d = obr::checks::dayDefaults(obr::checks::DayCheck::Receivables, 0);
  s->values().set("Qucet", d.accounts);
  s->values().set("Qretez", d.blocks);
  return s;
}

void BM_DayRunOfAMillionRows(benchmark::State& state) {
  obr::bench::SilentDialogs dialogs;
  auto s = dayCheckSession(dialogs);
  obr::checks::DaySummary sum;
  for (auto _ : state) sum = obr::checks::runDays(*s, obr::checks::DayCheck::Receivables);
  state.counters["days"] = static_cast<double>(s->data().get("kosaldo").recordCount());
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_DayRunOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// One day's drill-down fill, as often as the user drills into a day. With
// withOrders the journal's and the book's date orders are built first (as
// when a list showed them in date order), and the fill seeks in them;
// without, it reads the tables once each time. first_ms is the processor
// time of the program's first fill, second_session_first_ms that of a
// session opened after the first one closed (the program's code and memory
// already in use), which is what a user's later session pays.
void drillDownFills(benchmark::State& state, bool withOrders) {
  obr::bench::SilentDialogs dialogs;
  auto s = dayCheckSession(dialogs);
  if (withOrders)
    for (const char* alias : {"denik", "odfa"}) {
      obr::db::Table& t = s->data().get(alias);
      t.setOrder("datum");
      t.goTop();
      t.setOrder("");
    }
  std::size_t rows = 0, invoices = 0, struck = 0;
  const double before = obr::bench::processSeconds();
  obr::checks::fillDrillDown(*s, obr::checks::DayCheck::Receivables, Date::ymd(2024, 3, 15), 4);
  state.counters["first_ms"] = (obr::bench::processSeconds() - before) * 1000;
  obr::checks::closeDrillDown(*s);
  for (auto _ : state) {
    obr::checks::fillDrillDown(*s, obr::checks::DayCheck::Receivables, Date::ymd(2024, 3, 15), 4);
    obr::db::Table& journal = s->data().get(obr::checks::kDayJournal);
    rows = journal.recordCount();
    invoices = s->data().get(obr::checks::kDayInvoices).recordCount();
    struck = rows - journal.countVisible();
    obr::checks::closeDrillDown(*s);
  }
  s.reset();
  if (!withOrders) {
    auto s2 = dayCheckSession(dialogs);
    const double b2 = obr::bench::processSeconds();
    obr::checks::fillDrillDown(*s2, obr::checks::DayCheck::Receivables, Date::ymd(2024, 3, 15), 4);
    state.counters["second_session_first_ms"] = (obr::bench::processSeconds() - b2) * 1000;
    obr::checks::closeDrillDown(*s2);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["struck"] = static_cast<double>(struck);
  state.counters["invoices"] = static_cast<double>(invoices);
}

void BM_DrillDownFillOfAMillionRows(benchmark::State& state) { drillDownFills(state, false); }
BENCHMARK(BM_DrillDownFillOfAMillionRows)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(10);

void BM_DrillDownFillWithDateOrdersOfAMillionRows(benchmark::State& state) { drillDownFills(state, true); }
BENCHMARK(BM_DrillDownFillWithDateOrdersOfAMillionRows)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(10);

// The invoices of 1 January to 26 May (100 423 of them) against the
// million-row journal, the list written into U2TXTCH each time anew.
void BM_ReceivablesByDocumentOfAMillionRows(benchmark::State& state) {
  obr::bench::SilentDialogs dialogs;
  auto s = dayCheckSession(dialogs);
  const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find("U2TXTCH");
  obr::db::Table& list =
      s->data().open(obr::data::tableFile(layout, dayCheckFirm()), layout.alias, obr::db::OpenMode{.exclusive = true});
  obr::data::addCatalogueTags(list, layout, 0);
  obr::SharedValues& v = s->values();
  v.set("datod", Date::ymd(2024, 1, 1));
  v.set("datdo", Date::ymd(2024, 5, 26));
  v.set("Qciucd", std::string());
  v.set("Qucty", std::string());
  obr::checks::ComparisonRun c;
  obr::bench::restartPeak();
  const double resident = obr::bench::statusMegabytes("VmRSS");
  for (auto _ : state) {
    state.PauseTiming();
    obr::data::emptyTable(*s, list);
    state.ResumeTiming();
    c = obr::checks::runComparison(*s, obr::checks::Settlement::Receivables);
  }
  state.counters["invoices"] = static_cast<double>(c.totals.count);
  state.counters["rows"] = static_cast<double>(list.recordCount());
  state.counters["peak_MB"] = obr::bench::statusMegabytes("VmHWM");
  state.counters["resident_MB"] = resident;
  obr::data::emptyTable(*s, list);
}
BENCHMARK(BM_ReceivablesByDocumentOfAMillionRows)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// ---- the same two in SQLite ------------------------------------------------------------------

void sqlite(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error ? error : "sqlite");
    std::abort();
  }
}

// A table's columns in SQLite: texts trimmed at the right, numbers in units
// of their last place, dates as day numbers (0 when empty), logicals 0 or 1,
// the rest left empty.
std::string sqliteColumns(const obr::db::Structure& st) {
  std::string out;
  for (int i = 0; i < st.fieldCount(); ++i) {
    const obr::db::Field& f = st.field(i);
    if (f.system) continue;
    if (!out.empty()) out += ", ";
    out += f.name + (f.type == obr::db::FieldType::Character || f.type == obr::db::FieldType::Memo ? " TEXT" : " INTEGER");
  }
  return out;
}

void copyIntoSqlite(sqlite3* db, obr::db::Table& t, const std::string& name) {
  const obr::db::Structure& st = t.structure();
  sqlite(db, ("CREATE TABLE " + name + "(" + sqliteColumns(st) + ")").c_str());
  std::vector<int> fields;
  std::string marks;
  for (int i = 0; i < st.fieldCount(); ++i)
    if (!st.field(i).system) {
      fields.push_back(i);
      marks += marks.empty() ? "?" : ",?";
    }
  sqlite3_stmt* add = nullptr;
  sqlite3_prepare_v2(db, ("INSERT INTO " + name + " VALUES(" + marks + ")").c_str(), -1, &add, nullptr);
  sqlite(db, "BEGIN");
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    const obr::db::Row r = t.row();
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const obr::db::Field& f = st.field(fields[k]);
      const int at = static_cast<int>(k) + 1;
      switch (f.type) {
        case obr::db::FieldType::Character: {
          const std::string text(obr::text::trimRight(r.text(fields[k])));
          sqlite3_bind_text(add, at, text.c_str(), -1, SQLITE_TRANSIENT);
          break;
        }
        case obr::db::FieldType::Numeric:
          sqlite3_bind_int64(add, at, *(r.number(fields[k]) * Decimal(static_cast<long long>(std::pow(10, f.decimals)))).toInt64());
          break;
        case obr::db::FieldType::Date: {
          const Date d = r.date(fields[k]);
          sqlite3_bind_int64(add, at, d.isEmpty() ? 0 : d.julianDay());
          break;
        }
        case obr::db::FieldType::Logical: sqlite3_bind_int(add, at, r.logical(fields[k]) ? 1 : 0); break;
        default: sqlite3_bind_null(add, at); break;
      }
    }
    sqlite3_step(add);
    sqlite3_reset(add);
  }
  sqlite3_finalize(add);
  sqlite(db, "COMMIT");
}

// The day-check firm's journal and issued book in a database of their own
// beside them, with the indexes a database holding them would have (the
// journal's link key and date, the book's VAT date).
sqlite3* dayCheckDatabase() {
  const std::filesystem::path path = dayCheckFirm() / "firm.sqlite";
  const bool made = std::filesystem::exists(path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  if (made) return db;
  obr::db::Workspace ws;
  for (const char* alias : {"denik", "odfa"}) {
    const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find(alias);
    copyIntoSqlite(db, ws.open(obr::data::tableFile(layout, dayCheckFirm()), alias, obr::db::OpenMode{.readOnly = true}),
                   alias);
  }
  const obr::data::TableSpec& list = *obr::data::Catalogue::instance().find("U2TXTCH");
  std::string columns;
  for (const obr::db::FieldDef& d : list.fields)
    columns += (columns.empty() ? "" : ", ") + d.name + (d.type == obr::db::FieldType::Character ? " TEXT" : " INTEGER");
  sqlite(db, ("CREATE TABLE u2txtch(" + columns + ");"
              "CREATE INDEX denik_vazkli ON denik(vazkli); CREATE INDEX denik_datum ON denik(datum);"
              "CREATE INDEX odfa_datum ON odfa(datum);").c_str());
  return db;
}

// The receivables check by document of 1 January to 26 May as one script:
// the invoices taken, the journal rows of their link keys on 311 and each
// invoice's balance into temporary tables, then the list (each invoice, its
// rows, its difference) into u2txtch in the book's order, and the totals.
void BM_SqliteReceivablesByDocumentOfAMillionRows(benchmark::State& state) {
  sqlite3* db = dayCheckDatabase();
  const std::string from = std::to_string(Date::ymd(2024, 1, 1).julianDay()),
                    to = std::to_string(Date::ymd(2024, 5, 26).julianDay());
  const std::string script =
      "BEGIN; DELETE FROM u2txtch;"
      "CREATE TEMP TABLE t AS SELECT rowid AS r, porci, predmet, datum, blok, vazkli, datzapl, jizuhr, "
      "castka + castka23 + castka5 + castkan + dandph23 + dandph5 + dandphn AS total FROM odfa "
      "WHERE zpupla = 'U' AND datum BETWEEN " + from + " AND " + to + " AND substr(blok, 1, 1) <> 'M';"
      "CREATE TEMP TABLE j AS SELECT t.r AS r, d.rowid AS jr, d.popis, d.datum, d.vazkli, d.md, d.dal, d.castka, "
      "CASE WHEN substr(d.md, 1, 3) = '311' THEN d.castka ELSE -d.castka END AS signed "
      "FROM t JOIN denik d ON d.vazkli = t.vazkli "
      "WHERE t.vazkli <> '' AND (substr(d.md, 1, 3) = '311' OR substr(d.dal, 1, 3) = '311');"
      "CREATE TEMP TABLE b AS SELECT t.*, coalesce(s.balance, 0) AS balance, "
      "CASE WHEN t.datzapl = 0 THEN t.total - t.jizuhr ELSE 0 END AS unpaid "
      "FROM t LEFT JOIN (SELECT r, sum(signed) AS balance FROM j GROUP BY r) s ON s.r = t.r;"
      "INSERT INTO u2txtch(dndruhdok, dncisdokl, dnpopis, dndatum, dnblok, dnvazkli, dnmd, dndal, dncastka, docastka) "
      "SELECT k, c, p, dt, bl, vz, md, dal, dn, do FROM ("
      "SELECT r, 0 AS part, 0 AS jr, 'FO' AS k, porci AS c, predmet AS p, datum AS dt, blok AS bl, vazkli AS vz, "
      "'' AS md, '' AS dal, total AS dn, NULL AS do FROM t "
      "UNION ALL SELECT r, 1, jr, '', '', popis, datum, '', vazkli, md, dal, NULL, castka FROM j "
      "UNION ALL SELECT r, 2, 0, 'XX', porci, predmet, datum, blok, vazkli, '', '', unpaid, balance FROM b "
      "WHERE (balance / 100 <> unpaid / 100 OR (datzapl = 0 AND balance / 100 = 0)) AND instr(predmet, '*-') = 0) "
      "ORDER BY r, part, jr;"
      "CREATE TEMP TABLE totals AS SELECT count(*) AS n, sum(total), sum(unpaid), sum(balance) FROM b;"
      "DROP TABLE t; DROP TABLE j; DROP TABLE b; DROP TABLE totals; COMMIT;";
  obr::bench::restartPeak();
  const double resident = obr::bench::statusMegabytes("VmRSS");
  for (auto _ : state) sqlite(db, script.c_str());
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*), count(CASE WHEN dndruhdok = 'FO' THEN 1 END) FROM u2txtch", -1, &count,
                     nullptr);
  sqlite3_step(count);
  state.counters["rows"] = sqlite3_column_int(count, 0);
  state.counters["invoices"] = sqlite3_column_int(count, 1);
  sqlite3_finalize(count);
  sqlite3_close(db);
  state.counters["peak_MB"] = obr::bench::statusMegabytes("VmHWM");
  state.counters["resident_MB"] = resident;
}
BENCHMARK(BM_SqliteReceivablesByDocumentOfAMillionRows)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// The drill-down of 15 March in SQLite: both work tables made anew with the
// columns of the journal and the book, the day's rows on the accounts and
// the day's invoices of the blocks found through the date indexes, paired
// as the engine pairs them (an invoice's bases and its VAT each with the
// first row of that amount), and the rows copied whole, the paired journal
// rows marked, the paired invoices left out.
void BM_SqliteDrillDownFillOfAMillionRows(benchmark::State& state) {
  sqlite3* db = dayCheckDatabase();
  obr::db::Workspace ws;
  std::string columns[2];
  int i = 0;
  for (const char* alias : {"denik", "odfa"}) {
    const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find(alias);
    columns[i++] =
        sqliteColumns(ws.open(obr::data::tableFile(layout, dayCheckFirm()), alias, obr::db::OpenMode{.readOnly = true})
                          .structure());
  }
  ws.closeAll();
  const std::string day = std::to_string(Date::ymd(2024, 3, 15).julianDay());
  const obr::checks::DayDefaults d = obr::checks::dayDefaults(obr::checks::DayCheck::Receivables, 0);
  std::size_t rows = 0, shown = 0, struck = 0;
  for (auto _ : state) {
    sqlite(db, ("BEGIN; DROP TABLE IF EXISTS k1denik; DROP TABLE IF EXISTS k1odfa; CREATE TABLE k1denik(" +
                columns[0] + ", deleted INTEGER); CREATE TABLE k1odfa(" + columns[1] + ");")
                   .c_str());
    sqlite3_stmt *journal = nullptr, *book = nullptr, *copyRow = nullptr, *copyInvoice = nullptr;
    sqlite3_prepare_v2(db,
                       ("SELECT rowid, castka FROM denik WHERE datum = " + day +
                        " AND md <> '' AND instr(upper(?1), upper(trim(md))) > 0 ORDER BY rowid").c_str(),
                       -1, &journal, nullptr);
    sqlite3_prepare_v2(db,
                       ("SELECT rowid, castka + castka23 + castka5, dandph23 + dandph5, "
                        "castka + castka23 + castka5 + castkan + dandphn FROM odfa WHERE datum = " + day +
                        " AND zpupla = 'U' AND blok <> '' AND instr(upper(?1), upper(trim(blok))) > 0 "
                        "AND castka + castka23 + castka5 + castkan + dandph23 + dandph5 + dandphn <> 0 ORDER BY rowid")
                           .c_str(),
                       -1, &book, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO k1denik SELECT *, ?2 FROM denik WHERE rowid = ?1", -1, &copyRow, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO k1odfa SELECT * FROM odfa WHERE rowid = ?1", -1, &copyInvoice, nullptr);
    sqlite3_bind_text(journal, 1, d.accounts.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(book, 1, d.blocks.c_str(), -1, SQLITE_STATIC);
    std::vector<std::pair<long long, bool>> found;  // row, paired
    std::map<long long, std::deque<std::size_t>> rowsOf;
    while (sqlite3_step(journal) == SQLITE_ROW) {
      rowsOf[sqlite3_column_int64(journal, 1)].push_back(found.size());
      found.emplace_back(sqlite3_column_int64(journal, 0), false);
    }
    const auto firstRow = [&](long long amount) {
      auto it = rowsOf.find(amount);
      if (it == rowsOf.end() || it->second.empty()) return false;
      found[it->second.front()].second = true;
      it->second.pop_front();
      return true;
    };
    std::vector<long long> invoices;
    while (sqlite3_step(book) == SQLITE_ROW) {
      const long long base = sqlite3_column_int64(book, 1), vat = sqlite3_column_int64(book, 2);
      bool matched = sqlite3_column_int64(book, 3) != 0 && firstRow(base);
      if (vat != 0 && !firstRow(vat)) matched = false;
      if (!matched) invoices.push_back(sqlite3_column_int64(book, 0));
    }
    struck = 0;
    for (const auto& [row, paired] : found) {
      sqlite3_bind_int64(copyRow, 1, row);
      sqlite3_bind_int(copyRow, 2, paired ? 1 : 0);
      sqlite3_step(copyRow);
      sqlite3_reset(copyRow);
      struck += paired ? 1 : 0;
    }
    for (long long row : invoices) {
      sqlite3_bind_int64(copyInvoice, 1, row);
      sqlite3_step(copyInvoice);
      sqlite3_reset(copyInvoice);
    }
    for (sqlite3_stmt* st : {journal, book, copyRow, copyInvoice}) sqlite3_finalize(st);
    sqlite(db, "COMMIT");
    rows = found.size();
    shown = invoices.size();
  }
  sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["struck"] = static_cast<double>(struck);
  state.counters["invoices"] = static_cast<double>(shown);
}
BENCHMARK(BM_SqliteDrillDownFillOfAMillionRows)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(10);

}  // namespace

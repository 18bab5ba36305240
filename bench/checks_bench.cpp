// Speed of the data checks: every mode of the reconciliation engine over a
// firm with 100 000 documents (half received, half issued) and 300 000
// journal rows (each document's VAT, its recording and its payment), and
// "Kontrola 321 A" over the demo firm's million-row journal, and the full
// day run of 311 over the 366 days of 2024 with one day's drill-down fill
// over a firm of a million journal rows, and the receivables check by
// document over 100 000 of that firm's invoices.
//
// The firms are written once per run into temporary folders and removed
// when the program ends.

#include <benchmark/benchmark.h>

#include <filesystem>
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

void BM_DrillDownFillOfAMillionRows(benchmark::State& state) {
  obr::bench::SilentDialogs dialogs;
  auto s = dayCheckSession(dialogs);
  std::size_t rows = 0;
  for (auto _ : state) {
    obr::checks::fillDrillDown(*s, obr::checks::DayCheck::Receivables, Date::ymd(2024, 3, 15), 4);
    rows = s->data().get(obr::checks::kDayJournal).recordCount();
    obr::checks::closeDrillDown(*s);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DrillDownFillOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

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
  obr::checks::Comparison c;
  for (auto _ : state) {
    state.PauseTiming();
    obr::data::emptyTable(*s, list);
    state.ResumeTiming();
    c = obr::checks::runComparison(*s, obr::checks::Settlement::Receivables);
  }
  state.counters["invoices"] = static_cast<double>(c.totals.count);
  state.counters["rows"] = static_cast<double>(c.rows.size());
  obr::data::emptyTable(*s, list);
}
BENCHMARK(BM_ReceivablesByDocumentOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

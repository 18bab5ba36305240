// Speed of the jobs against a journal of 1 000 000 rows that all carry job
// numbers: the actuals of one job with its five accounts (one pass of the
// journal, not one a job account), and the register's refresh of the
// actuals, totals and margins of all 1 000 jobs (one pass of the journal
// for all of them, besides the pass that looks for missing job accounts).
//
// The firm is written once per run into a temporary folder and removed
// when the program ends.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "bench_firm.h"
#include "journal/jobs.h"

namespace {

using obr::Date;
using obr::Decimal;

constexpr int kRows = 1'000'000;
constexpr int kJobs = 1'000;
const char* const kAccounts[][2] = {{"501.00", "N"}, {"518.00", "N"}, {"611.13", "N"}, {"602.00", "V"}, {"121.00", "R"}};

std::string jobNumber(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "J%04d", i);
  return buf;
}

struct JobFirm {
  obr::bench::BenchFolder folder{"jobs", obr::DateTime(Date::ymd(2024, 12, 31), 12, 0, 0)};
  std::unique_ptr<obr::Session> s;
  JobFirm() {
    folder.createTables({"denik", "zakazky", "zakucty", "vzakucty"});
    s = folder.session();
    folder.openTables(*s, {"denik", "zakazky", "zakucty", "vzakucty"});
    obr::db::Table& zakazky = s->data().get("zakazky");
    obr::db::Table& zakucty = s->data().get("zakucty");
    for (int j = 1; j <= kJobs; ++j) {
      zakazky.appendBlank();
      zakazky.set("zcislo", jobNumber(j));
      for (const auto& a : kAccounts) {
        zakucty.appendBlank();
        zakucty.set("zcislo", jobNumber(j));
        zakucty.set("zucet", std::string(a[0]));
        zakucty.set("nakvyn", std::string(a[1]));
      }
    }
    zakazky.commit();
    zakucty.commit();
    obr::db::Table& denik = s->data().get("denik");
    std::mt19937 rng(11);
    const Date start = Date::ymd(2024, 1, 1);
    for (int i = 1; i <= kRows; ++i) {
      const auto& a = kAccounts[rng() % 5];
      const bool revenue = a[1][0] == 'V' || a[1][0] == 'R' || std::string(a[0]) == "611.13";
      denik.appendBlank();
      denik.set("datum", start.addDays(static_cast<int>(rng() % 365)));
      denik.set("ciszak", jobNumber(static_cast<int>(rng() % kJobs) + 1));
      denik.set("md", std::string(revenue ? "311.00" : a[0]));
      denik.set("dal", std::string(revenue ? a[0] : "321.00"));
      denik.set("castka", Decimal::fromUnits(static_cast<long long>(rng() % 1'000'000), 2));
      if (i % 20'000 == 0) denik.commit();
    }
    denik.commit();
    s->values().set("datod", Date::ymd(2024, 1, 1));
    s->values().set("datdo", Date::ymd(2024, 12, 31));
  }
};

JobFirm& firm() {
  static JobFirm f;
  return f;
}

void BM_JobActuals(benchmark::State& state) {
  JobFirm& f = firm();
  obr::db::Table& zakazky = f.s->data().get("zakazky");
  zakazky.goTop();
  zakazky.skip(kJobs / 2);
  for (auto _ : state) benchmark::DoNotOptimize(obr::journal::computeJobActuals(*f.s));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_JobActuals)->Unit(benchmark::kMillisecond);

void BM_JobRefresh(benchmark::State& state) {
  JobFirm& f = firm();
  for (auto _ : state) benchmark::DoNotOptimize(obr::journal::refreshJobs(*f.s));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_JobRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

// Speed of the log book's yearly summary of one vehicle by month: the trips
// of two vehicles over two years (10 000 and 100 000 of them), opened as the
// log book opens them (shared, buffered, tagged), summed month by month for
// one vehicle and year. Beside it a plain pass that reads the same file a
// megabyte at a time and sums the same fields of the same rows in whole
// hundredths; both sums are checked to agree, and the ratio of the times is
// printed (as the counter "ratio").

#include <benchmark/benchmark.h>

#include <array>

#include "bench_firm.h"
#include "logbook/logbook_reports.h"
#include "logbook/logbook_tables.h"
#include "logbook/trips.h"
#include "plain_dbf.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace plain = obr::bench::plain;

const char* const kPlates[] = {"1AB2345", "2CD6789"};

void writeTrips(const std::filesystem::path& folder, int trips) {
  const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find("jizdy");
  obr::db::Workspace ws;
  obr::db::Table& t =
      ws.open(obr::data::tableFile(layout, folder), "jizdy", obr::db::OpenMode{.exclusive = true, .buffered = true});
  for (int i = 0; i < trips; ++i) {
    t.appendBlank();
    t.set("spz", std::string(kPlates[i % 2]));
    t.set("datum", Date::ymd(2023 + (i / 2) % 2, 1 + i % 12, 1 + i % 28));
    t.set("misto", std::string("Praha - Brno - Praha"));
    t.set("sluzebne", 1 + (i / 4) % 2);
    t.set("ujeto", 100 + i % 400);
    t.set("celkem", Decimal::fromUnits(50'000 + i % 9'000, 2));
    t.set("ostatni", Decimal::fromUnits(i % 3 == 0 ? 1'500 : 0, 2));
    t.set("misto1", std::string("Jednání u zákazníka"));
    t.set("uniklic", i + 1);
    if (i % 2000 == 1999 && !t.commit()) std::abort();
  }
  if (!t.commit()) std::abort();
}

// Per month in hundredths: business km, private km, their costs, all costs, other costs.
using Sums = std::array<std::array<long long, 6>, 12>;

Sums plainSums(const std::filesystem::path& file, std::string_view plate, int year) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  const plain::DbfLayout l = plain::readLayout(fd);
  const plain::DbfField &spz = l.field("spz"), &datum = l.field("datum"), &kind = l.field("sluzebne"),
                        &km = l.field("ujeto"), &cost = l.field("celkem"), &other = l.field("ostatni");
  Sums s{};
  plain::eachRecord(fd, l, [&](const char* r) {
    if (r[0] == '*') return;
    // The plate trimmed and without regard to case (the plates are ASCII).
    std::size_t n = spz.width;
    while (n > 0 && r[spz.offset + n - 1] == ' ') --n;
    if (n != plate.size() || strncasecmp(r + spz.offset, plate.data(), n) != 0) return;
    const char* d = r + datum.offset;
    if (d[0] == ' ') return;
    const int y = (d[0] - '0') * 1000 + (d[1] - '0') * 100 + (d[2] - '0') * 10 + (d[3] - '0');
    if (y != year) return;
    auto& m = s[static_cast<std::size_t>((d[4] - '0') * 10 + (d[5] - '0') - 1)];
    const long long k = plain::hundredths(r + kind.offset, kind.width) / 100;
    const long long dist = plain::hundredths(r + km.offset, km.width), c = plain::hundredths(r + cost.offset, cost.width);
    if (k == obr::logbook::kBusinessTrip) {
      m[0] += dist;
      m[2] += c;
    } else if (k == obr::logbook::kPrivateTrip) {
      m[1] += dist;
      m[3] += c;
    }
    m[4] += c;
    m[5] += plain::hundredths(r + other.offset, other.width);
  });
  ::close(fd);
  return s;
}

Sums projectSums(obr::db::Table& t) {
  Sums s{};
  std::size_t i = 0;
  for (bool ok = t.goTop(); ok; ok = t.skip(1), ++i) {
    const auto units = [&](const char* f) { return (t.number(f) * Decimal(100)).toInt64().value_or(0); };
    s[i] = {units("sluz"), units("soukr"), units("clkslz"), units("clksouk"), units("celk"), units("ost")};
  }
  return s;
}

void BM_LogbookYearSummary(benchmark::State& state) {
  const int trips = static_cast<int>(state.range(0));
  obr::bench::BenchFolder folder("logbook", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0));
  obr::data::createMissingTables(obr::data::Folder::Firm, folder.dir(), &folder.clock());
  writeTrips(folder.dir(), trips);
  auto s = folder.session();
  obr::logbook::kjopen(*s);
  const std::filesystem::path file = obr::data::tableFile(*obr::data::Catalogue::instance().find("jizdy"), folder.dir());
  double project = 0, reference = 0;
  for (auto _ : state) {
    auto began = std::chrono::steady_clock::now();
    obr::db::Table& out = obr::logbook::yearSummary(*s, kPlates[0], 2024);
    project += plain::secondsSince(began);
    const Sums got = projectSums(out);
    began = std::chrono::steady_clock::now();
    const Sums want = plainSums(file, kPlates[0], 2024);
    reference += plain::secondsSince(began);
    if (got != want) state.SkipWithError("the sums differ from the plain pass");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["trips"] = trips;
  state.counters["project_ms"] = project / n * 1e3;
  state.counters["plain_ms"] = reference / n * 1e3;
  state.counters["ratio"] = project / reference;
}
BENCHMARK(BM_LogbookYearSummary)->Arg(10'000)->Arg(100'000)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

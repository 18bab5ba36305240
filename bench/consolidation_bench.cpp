// Speed of the consolidation of a group: two member firms of 50 000 and of
// 500 000 journal rows each (and a few accounts of the chart) consolidated
// into their emptied central firm. Beside it a plain append of the same
// rows: each member's journal file read a megabyte at a time, every live
// row copied whole with a new row identity into a copy of the central
// journal, stored in batches of the project's size, each batch's rows
// written and flushed before the header's count takes them in and flushed
// again (as the engine stores an append). The central journal the project
// wrote is checked to hold the same bytes, and the ratio of the times is
// printed (as the counter "ratio").

#include <benchmark/benchmark.h>

#include "bench_firm.h"
#include "data/installation.h"
#include "data/open.h"
#include "plain_dbf.h"
#include "runtime/db/workspace.h"
#include "transfer/consolidation.h"
#include "transfer/year_tables.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;
namespace plain = obr::bench::plain;

fs::path tableOf(const char* name, const fs::path& folder) {
  return obr::data::tableFile(*obr::data::Catalogue::instance().find(name), folder);
}

void writeMember(const fs::path& folder, int rows, int seed) {
  obr::db::Workspace ws;
  obr::db::Table& chart = ws.open(tableOf("rozvrh", folder), "r", {.exclusive = true, .buffered = true});
  chart.zap();
  for (const char* account : {"311000", "321000", "504000", "602000"}) {
    chart.appendBlank();
    chart.set("ucet", std::string(account));
    chart.set("nazev", std::string("Účet ") + account);
    chart.set("zustatek", Decimal(seed));
  }
  if (!chart.commit()) std::abort();
  for (const char* book : {"odfa", "dofa"}) ws.open(tableOf(book, folder), book, {.exclusive = true}).zap();
  obr::db::Table& t = ws.open(tableOf("denik", folder), "d", {.exclusive = true, .buffered = true});
  t.zap();
  for (int i = 0; i < rows; ++i) {
    t.appendBlank();
    t.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    t.set("druhdok", std::string(i % 2 ? "FO" : "FD"));
    t.set("cisdokl", std::to_string(seed * 1'000'000 + i));
    t.set("popis", std::string("Účetní případ č. ") + std::to_string(i));
    t.set("castka", Decimal::fromUnits(10'000 + i % 5'000, 2));
    t.set("md", std::string(i % 2 ? "311000" : "504000"));
    t.set("dal", std::string(i % 2 ? "602000" : "321000"));
    t.set("vazkli", std::string("K") + std::to_string(i / 3));
    t.set("obdobi", i % 40);
    t.set("recid", i + 1);
    if (i % 5000 == 4999 && !t.commit()) std::abort();
  }
  if (!t.commit()) std::abort();
}

// The plain append of the members' journals into `target` (a copy of the
// emptied central journal).
void plainAppend(const std::vector<fs::path>& members, const fs::path& target) {
  const int out = ::open(target.c_str(), O_RDWR);
  if (out < 0) std::abort();
  plain::DbfLayout to = plain::readLayout(out);
  const plain::DbfField& recid = to.field("recid");
  std::uint32_t identity = 0;
  std::string batch;
  std::uint32_t inBatch = 0;
  const auto store = [&] {
    if (inBatch == 0) return;
    batch.push_back('\x1a');
    if (::pwrite(out, batch.data(), batch.size(), static_cast<off_t>(to.headerLen + to.count * to.recordLen)) !=
        static_cast<ssize_t>(batch.size()))
      std::abort();
    ::fdatasync(out);
    to.count += inBatch;
    unsigned char count[4] = {static_cast<unsigned char>(to.count), static_cast<unsigned char>(to.count >> 8),
                              static_cast<unsigned char>(to.count >> 16), static_cast<unsigned char>(to.count >> 24)};
    if (::pwrite(out, count, 4, 4) != 4) std::abort();
    ::fdatasync(out);
    batch.clear();
    inBatch = 0;
  };
  for (const fs::path& m : members) {
    const int in = ::open(tableOf("denik", m).c_str(), O_RDONLY);
    if (in < 0) std::abort();
    const plain::DbfLayout from = plain::readLayout(in);
    if (from.recordLen != to.recordLen) std::abort();
    plain::eachRecord(in, from, [&](const char* r) {
      if (r[0] == '*') return;
      const std::size_t at = batch.size();
      batch.append(r, to.recordLen);
      ++identity;
      std::memcpy(batch.data() + at + recid.offset, &identity, 4);
      if (++inBatch == obr::transfer::kAppendBatch) store();
    });
    ::close(in);
    store();
  }
  ::close(out);
}

// The records of a table file, without its header (whose date and counters differ).
std::string recordsOf(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  const plain::DbfLayout l = plain::readLayout(fd);
  std::string all(static_cast<std::size_t>(l.count) * l.recordLen, '\0');
  if (::pread(fd, all.data(), all.size(), static_cast<off_t>(l.headerLen)) != static_cast<ssize_t>(all.size()))
    std::abort();
  ::close(fd);
  return all;
}

void BM_Consolidation(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  obr::bench::BenchFolder folder("consolidation", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0));
  const fs::path root = folder.dir() / "U2_2024";
  obr::data::createInstallation(root, 'P', &folder.clock());
  std::vector<fs::path> members;
  {
    obr::db::Workspace ws;
    obr::db::Table& list = ws.open(tableOf("U2USER", root), "u");
    for (const char* firm : {"P1", "P2", "P3"}) {
      if (!obr::data::createFirmFolder(root, firm)) std::abort();
      list.appendBlank();
      list.set("qdirfir", std::string(firm));
      list.set("qfirma", std::string("Firma ") + firm);
      list.set("qoznfir", std::string("A"));
      list.set("qcentr", std::string_view(firm) == "P1");
      if (!list.commit()) std::abort();
      if (std::string_view(firm) != "P1") {
        members.push_back(root / firm);
        writeMember(members.back(), rows, static_cast<int>(members.size()));
      }
    }
  }
  const fs::path central = tableOf("denik", root / "P1");
  const fs::path copy = folder.dir() / "plain.dbf";
  double project = 0, reference = 0, reopen = 0;
  for (auto _ : state) {
    auto session = folder.session();
    session->values().set("qroot", root.string() + "/");
    session->values().set("qdirfir", std::string("P1"));
    session->values().set("qmain", 99);
    obr::db::Table& firms = session->data().open(tableOf("U2USER", root), "u2user");
    auto began = std::chrono::steady_clock::now();
    if (!obr::transfer::u2ximc(*session, firms)) state.SkipWithError("the consolidation did not run");
    project += plain::secondsSince(began);
    // The opening of the central firm's data again, with which the run ends, on its own.
    began = std::chrono::steady_clock::now();
    obr::data::u2open(*session);
    reopen += plain::secondsSince(began);
    session.reset();
    const std::string written = recordsOf(central);
    {
      obr::db::Workspace ws;  // the central journal emptied as the run empties it
      ws.open(central, "c", {.exclusive = true}).zap();
    }
    fs::copy_file(central, copy, fs::copy_options::overwrite_existing);
    began = std::chrono::steady_clock::now();
    plainAppend(members, copy);
    reference += plain::secondsSince(began);
    if (written != recordsOf(copy)) state.SkipWithError("the central journal differs from the plain append");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = 2.0 * rows;
  state.counters["project_ms"] = project / n * 1e3;
  state.counters["plain_ms"] = reference / n * 1e3;
  state.counters["reopen_ms"] = reopen / n * 1e3;
  // The run without the opening of the firm's data it ends with, against the plain append.
  state.counters["ratio"] = (project - reopen) / reference;
}
BENCHMARK(BM_Consolidation)->Arg(50'000)->Arg(500'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

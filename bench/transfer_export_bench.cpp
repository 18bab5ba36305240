// Speed of the export of the issued book into a transfer folder at 10 000
// and 100 000 invoices, beside a plain C++ pass doing the same work: it
// reads the book's file, takes every live row numbered above zero, copies
// its columns by name into records of the transfer file's layout (the texts
// through the same code-page conversion), writes them into a new file
// beside the earlier one, flushes it and renames it into place. The counter
// `ratio` is the project's best time over the reference's in the same run,
// `same_records` says whether both wrote the same records, and
// `peak_growth_MB` how far the export took the process's resident memory
// above what it held before it began.

#include <benchmark/benchmark.h>

#include "bench_firm.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/transfer_export.h"
#include "exchange/transfer_set.h"
#include "plain_files.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;
namespace plain = obr::bench::plain;

fs::path tableFile(const fs::path& folder, const char* alias) {
  return obr::data::tableFile(*obr::data::Catalogue::instance().find(alias), folder);
}

void writeBook(const fs::path& folder, int invoices) {
  obr::db::Workspace ws;
  obr::db::Table& t = ws.open(tableFile(folder, "odfa"), "odfa", obr::db::OpenMode{.exclusive = true, .buffered = true});
  for (int i = 0; i < invoices; ++i) {
    t.appendBlank();
    t.set("porci", i % 50 == 49 ? 0 : i + 1);  // a few rows numbered zero stay behind
    t.set("blok", std::string(i % 3 ? "1" : "2"));
    t.set("zpupla", std::string(i % 7 ? "U" : "H"));
    t.set("vars", std::to_string(2024000000LL + i));
    t.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    t.set("datvy", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    t.set("datspl", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    t.set("predmet", std::string("Odběratel číslo ") + std::to_string(i % 977));
    t.set("castka23", Decimal::fromUnits(100'000 + i % 50'000, 2));
    t.set("dandph23", Decimal::fromUnits(21'000 + i % 10'000, 2));
    t.set("stredisko", std::string("S1"));
    t.set("vazkli", std::string("K") + std::to_string(i));
    t.set("dodal", Decimal(1 + i % 2000));
    if (i % 10'000 == 9'999 && !t.commit()) std::abort();
  }
  if (!t.commit()) std::abort();
}

// The plain pass: the book's live rows numbered above zero into a new file
// of the layout `layoutFile` has, written aside and renamed over `target`.
void plainExport(const fs::path& book, const fs::path& layoutFile, const fs::path& target) {
  const plain::CodePage cp;
  const plain::Dbf from(book.string()), layout(layoutFile.string());
  struct Column {
    const plain::Dbf::Field* from;
    const plain::Dbf::Field* to;
  };
  std::vector<Column> columns;
  for (const std::string& name : layout.order)
    if (name != "recid")
      if (const auto f = from.fields.find(name); f != from.fields.end()) columns.push_back({&f->second, &layout.field(name)});
  const plain::Dbf::Field& porci = from.field("porci");
  std::string out(layout.bytes, 0, layout.headerLength);
  std::string record(layout.recordLength, ' ');
  std::uint32_t count = 0;
  std::string utf8, value;
  for (std::uint32_t r = 0; r < from.count; ++r) {
    if (from.deleted(r) || plain::cents(from.raw(r, porci)) <= 0) continue;
    std::fill(record.begin(), record.end(), ' ');
    for (const Column& c : columns) {
      value.assign(from.raw(r, *c.from));
      if (c.from->type == 'C') {
        utf8.clear();
        cp.appendUtf8(utf8, value);
        value.clear();
        cp.appendCodePage(value, utf8);
      }
      if (c.from->type == 'N' && c.to->width != c.from->width) {
        value = std::string(plain::trim(value));
        value.insert(0, static_cast<std::size_t>(std::max(0, c.to->width - static_cast<int>(value.size()))), ' ');
      }
      value.resize(static_cast<std::size_t>(c.to->width), ' ');
      std::memcpy(&record[static_cast<std::size_t>(c.to->offset)], value.data(), value.size());
    }
    out += record;
    ++count;
  }
  out += '\x1A';
  plain::putLe32(&out[4], count);
  plain::writeAside(target.string(), out);
}

// The records of a table file, its header left out.
std::string recordsOf(const fs::path& file) {
  const plain::Dbf t(file.string());
  return t.bytes.substr(t.headerLength, std::size_t(t.count) * t.recordLength);
}

void BM_TransferExportBesideAPlainPass(benchmark::State& state) {
  const int invoices = static_cast<int>(state.range(0));
  obr::bench::BenchFolder folder("export", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0));
  obr::data::createMissingTables(obr::data::Folder::Firm, folder.dir(), &folder.clock());
  obr::data::createMissingTables(obr::data::Folder::Root, folder.dir(), &folder.clock());
  writeBook(folder.dir(), invoices);
  const fs::path transfer = folder.dir() / "prenos", plainFolder = folder.dir() / "plain";
  fs::create_directories(transfer);
  fs::create_directories(plainFolder);
  auto s = folder.session();
  // Each runs kRuns times and the best time counts: one flush of the device
  // can take several times another.
  constexpr int kRuns = 3;
  double project = 1e9, reference = 1e9, processTime = 1e9, peakGrowth = 0;
  int rows = 0;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      fs::remove(obr::exchange::transferPath(obr::exchange::TransferTable::Rows, transfer));
      fs::remove(obr::exchange::transferPath(obr::exchange::TransferTable::Rows, plainFolder));
      const double rssBefore = obr::bench::statusMegabytes("VmRSS");
      obr::bench::restartPeak();
      const double cpu = obr::bench::processSeconds();
      double began = plain::now();
      const obr::exchange::TransferExport r = obr::exchange::exportIssuedBook(*s, transfer.string() + "/");
      project = std::min(project, plain::now() - began);
      processTime = std::min(processTime, obr::bench::processSeconds() - cpu);
      peakGrowth = std::max(peakGrowth, obr::bench::statusMegabytes("VmHWM") - rssBefore);
      if (!r.done) state.SkipWithError(r.message.c_str());
      rows = r.rows;
      began = plain::now();
      plainExport(tableFile(folder.dir(), "odfa"), tableFile(folder.dir(), "odfapr1"),
                  obr::exchange::transferPath(obr::exchange::TransferTable::Rows, plainFolder));
      reference = std::min(reference, plain::now() - began);
    }
  }
  state.counters["peak_growth_MB"] = peakGrowth;
  state.counters["same_records"] =
      recordsOf(obr::exchange::transferPath(obr::exchange::TransferTable::Rows, transfer)) ==
              recordsOf(obr::exchange::transferPath(obr::exchange::TransferTable::Rows, plainFolder))
          ? 1
          : 0;
  state.counters["rows"] = rows;
  state.counters["project_ms"] = project * 1000;
  state.counters["project_cpu_ms"] = processTime * 1000;
  state.counters["reference_ms"] = reference * 1000;
  state.counters["ratio"] = reference > 0 ? project / reference : 0;
}
BENCHMARK(BM_TransferExportBesideAPlainPass)->Arg(10'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

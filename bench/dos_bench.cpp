// Speed of the export of a firm for the MS-DOS edition and of its import
// back: a firm of 100 000 journal rows, 20 000 invoices (half issued, half
// received) with a printable document and two lines each, written into the
// tables of an MS-DOS folder in code page 895 and read back from them, every
// table found and held first. The MS-DOS tables have the firm's layouts, so
// every field goes across. The export is also measured against a plain pass
// doing the same work, at two sizes (BM_ExportForDosAgainstPlainPass).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>

#include "bench_firm.h"
#include "dos_reference.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "transfer/dos_export.h"
#include "transfer/dos_import.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;

constexpr int kJournal = 100'000;
constexpr int kInvoices = 20'000;

obr::db::Table& create(obr::db::Workspace& ws, const fs::path& folder, const char* name) {
  const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find(name);
  return ws.open(obr::data::tableFile(layout, folder), name, obr::db::OpenMode{.exclusive = true, .buffered = true});
}

// Stores a table's pending rows every so many, so that a large firm is
// written without holding it all.
void storeEvery(obr::db::Table& t, int i) {
  if ((i + 1) % 10'000 == 0 && !t.commit()) std::abort();
}

void writeFirm(const fs::path& folder, int journalRows = kJournal, int invoices = kInvoices) {
  obr::db::Workspace ws;
  obr::db::Table& journal = create(ws, folder, "denik");
  for (int i = 0; i < journalRows; ++i) {
    journal.appendBlank();
    journal.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    journal.set("druhdok", std::string(i % 2 ? "FO" : "FD"));
    journal.set("cisdokl", std::to_string(i % 9000 + 1));
    journal.set("popis", std::string("Účetní případ číslo ") + std::to_string(i));
    journal.set("md", std::string(i % 2 ? "311.00" : "504.00"));
    journal.set("dal", std::string(i % 2 ? "602.00" : "321.00"));
    journal.set("castka", Decimal::fromUnits(10'000 + i % 5'000, 2));
    journal.set("vazkli", std::string("K") + std::to_string(i / 3));
    storeEvery(journal, i);
  }
  if (!journal.commit()) std::abort();
  obr::db::Table& documents = create(ws, folder, "faktury");
  obr::db::Table& lines = create(ws, folder, "faktury2");
  for (const char* book : {"odfa", "dofa"}) {
    obr::db::Table& t = create(ws, folder, book);
    for (int i = 0; i < invoices / 2; ++i) {
      const std::string key = std::string(book) + std::to_string(i);
      t.appendBlank();
      t.set("porci", i + 1);
      t.set("blok", std::string("1"));
      t.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
      t.set("predmet", std::string("Dodávka zboží ") + std::to_string(i));
      t.set("castka23", Decimal::fromUnits(100'000 + i, 2));
      t.set("dandph23", Decimal::fromUnits(21'000, 2));
      t.set("vazkli", key);
      if (std::string_view(book) == "odfa") {
        documents.appendBlank();
        documents.set("porcislo", i + 1);
        documents.set("vazkli", key);
        for (int l = 0; l < 2; ++l) {
          lines.appendBlank();
          lines.set("porcislo", i + 1);
          lines.set("vazkli", key);
          lines.set("text", std::string("Položka faktury č. ") + std::to_string(l));
          lines.set("mj", std::string("ks"));
          lines.set("typ", std::string("P"));
          lines.set("mnozstvi", Decimal(3));
          lines.set("cena", Decimal(100));
        }
        storeEvery(documents, i);
        storeEvery(lines, i);
      }
      storeEvery(t, i);
    }
    if (!t.commit()) std::abort();
  }
  if (!documents.commit() || !lines.commit()) std::abort();
}

// The MS-DOS folders: every table the export and the import name, of the
// firm's layouts, empty.
void makeDosFolder(const fs::path& dos) {
  const fs::path folder = dos / "MN" / "U2" / "P1";
  fs::create_directories(folder);
  fs::create_directories(dos / "MN" / "TS");
  const std::pair<const char*, const char*> tables[] = {
      {"rozvrh", "rozvrh.dbf"},   {"odfa", "odfa.dbf"},         {"dofa", "dofa.dbf"},     {"stredi", "STREDI.dbf"},
      {"cenik", "CENIK.dbf"},     {"doklady", "doklady.dbf"},   {"denik", "denik.dbf"},   {"bloky", "bloky.dbf"},
      {"faktury", "FAKTURY.dbf"}, {"faktury2", "FAKTURY2.dbf"}, {"bpokl", "bpokl.dbf"},   {"hrtipu", "hrtipu.dbf"},
      {"ezakpro", "zakpro.dbf"},  {"POKLAD", "01poklad.dbf"},   {"ADRETE", "../../TS/adrete.dbf"}};
  obr::db::Workspace ws;
  for (const auto& [name, file] : tables) {
    std::vector<obr::db::FieldDef> fields;
    for (const obr::db::FieldDef& f : obr::data::Catalogue::instance().find(name)->fields)
      if (f.type != obr::db::FieldType::Memo && f.type != obr::db::FieldType::General) fields.push_back(f);
    ws.create(folder / file, fields, name);
    ws.close(name);
  }
}

std::uint32_t rowsOf(const fs::path& file) {
  obr::db::Workspace ws;
  return ws.open(file, "t", obr::db::OpenMode{.readOnly = true}).recordCount();
}

struct DosFirm {
  DosFirm()
      : folder("dos", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0)), dos(folder.dir() / "dos") {
    obr::data::createMissingTables(obr::data::Folder::Firm, folder.dir(), &folder.clock());
    obr::data::createMissingTables(obr::data::Folder::Root, folder.dir(), &folder.clock());
    writeFirm(folder.dir());
    makeDosFolder(dos);
    s = folder.session();
  }
  std::string dosFolder() const { return (dos / "MN" / "U2" / "P1").string() + "/"; }
  obr::bench::BenchFolder folder;
  fs::path dos;
  std::unique_ptr<obr::Session> s;
};

void BM_ExportForDos(benchmark::State& state) {
  DosFirm firm;
  double processor = 0, peak = 0;
  for (auto _ : state) {
    obr::bench::restartPeak();
    const double heldBefore = obr::bench::statusMegabytes("VmRSS");
    const double cpu = obr::bench::processSeconds();
    const obr::transfer::DosRun r = obr::transfer::exportForDos(*firm.s, firm.folder.dir(), firm.dosFolder());
    processor += obr::bench::processSeconds() - cpu;
    peak = std::max(peak, obr::bench::statusMegabytes("VmHWM") - heldBefore);
    if (!r.done) state.SkipWithError(r.message.c_str());
  }
  state.counters["cpu_ms"] = processor / static_cast<double>(state.iterations()) * 1e3;
  state.counters["peak_MB"] = peak;
  if (rowsOf(firm.dos / "MN" / "U2" / "P1" / "denik.dbf") != kJournal) state.SkipWithError("the journal did not go across");
  state.counters["journal_rows"] = kJournal;
  state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_ExportForDos)->Iterations(1)->Unit(benchmark::kMillisecond);

// The import of what the export wrote, into the firm it came from; every
// question answered yes (no invoice is paid, so the unpaid-only choice takes
// them all).
void BM_ImportFromDos(benchmark::State& state) {
  DosFirm firm;
  if (!obr::transfer::exportForDos(*firm.s, firm.folder.dir(), firm.dosFolder()).done) std::abort();
  for (auto _ : state) {
    const obr::transfer::DosRun r = obr::transfer::importFromDos(*firm.s, firm.folder.dir(), firm.dosFolder());
    if (!r.done) state.SkipWithError(r.message.c_str());
  }
  if (rowsOf(obr::data::tableFile(*obr::data::Catalogue::instance().find("denik"), firm.folder.dir())) != kJournal)
    state.SkipWithError("the journal did not come back");
  state.counters["journal_rows"] = kJournal;
  state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_ImportFromDos)->Iterations(1)->Unit(benchmark::kMillisecond);

// The export against its plain pass (dos_reference.h), at 100 000 and at a
// million journal rows (invoices a fifth of the journal): each run in a
// process of its own, which sends back its wall and processor time and its
// peak resident memory. The MS-DOS tables the two write are compared record
// by record (the header's date and the engine's change counter aside).

struct ChildFigures {
  double wall = 0, cpu = 0, peakMB = 0;
  bool ok = false;
};

ChildFigures inChild(const std::function<bool()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ChildFigures f;
    obr::bench::restartPeak();
    const auto began = std::chrono::steady_clock::now();
    const double cpu = obr::bench::processSeconds();
    try {
      f.ok = work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
    f.cpu = obr::bench::processSeconds() - cpu;
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    f.peakMB = obr::bench::statusMegabytes("VmHWM");
    const bool sent = ::write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  ChildFigures f;
  if (::read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f.ok = false;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) f.ok = false;
  return f;
}

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Empty when the two tables hold the same header (its date and change
// counter aside) and the same records.
std::string difference(const fs::path& a, const fs::path& b) {
  const std::string x = fileBytes(a), y = fileBytes(b);
  if (x.size() != y.size())
    return a.filename().string() + ": " + std::to_string(x.size()) + " bytes against " + std::to_string(y.size());
  const obr::bench::dosref::Layout l = obr::bench::dosref::readLayout(a);
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] == y[i] || (i >= 1 && i <= 3) || (i >= 16 && i <= 23)) continue;
    if (i < l.header.size()) return a.filename().string() + ": header byte " + std::to_string(i);
    return a.filename().string() + ": record " + std::to_string((i - l.header.size()) / l.recordLength + 1) +
           ", byte " + std::to_string((i - l.header.size()) % l.recordLength);
  }
  return std::string();
}

struct SizeFigures {
  ChildFigures project, reference;
  std::string error;
};

SizeFigures exportAgainstReference(int journalRows) {
  SizeFigures out;
  obr::bench::BenchFolder folder("dosref", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0));
  const fs::path dos = folder.dir() / "dos", ref = folder.dir() / "ref";
  // The firm written in a process of its own, so that what writing it took
  // stays out of the measured ones.
  const ChildFigures written = inChild([&] {
    obr::data::createMissingTables(obr::data::Folder::Firm, folder.dir(), &folder.clock());
    obr::data::createMissingTables(obr::data::Folder::Root, folder.dir(), &folder.clock());
    writeFirm(folder.dir(), journalRows, journalRows / 5);
    makeDosFolder(dos);
    return true;
  });
  if (!written.ok) return out.error = "the firm was not written", out;
  fs::copy(dos, ref, fs::copy_options::recursive);

  const char* const tables[][2] = {{"rozvrh", "rozvrh.dbf"},     {"odfa", "odfa.dbf"},       {"dofa", "dofa.dbf"},
                                   {"stredi", "STREDI.dbf"},     {"cenik", "CENIK.dbf"},     {"doklady", "doklady.dbf"},
                                   {"denik", "denik.dbf"},       {"bloky", "bloky.dbf"},     {"faktury", "FAKTURY.dbf"},
                                   {"faktury2", "FAKTURY2.dbf"}, {"bpokl", "bpokl.dbf"},     {"hrtipu", "hrtipu.dbf"}};
  auto own = [&](const char* name) { return obr::data::tableFile(*obr::data::Catalogue::instance().find(name), folder.dir()); };
  std::vector<std::pair<fs::path, fs::path>> pairs;
  for (const auto& [name, file] : tables) pairs.emplace_back(own(name), ref / "MN" / "U2" / "P1" / file);
  const std::pair<fs::path, fs::path> book{own("ADRETE"), ref / "MN" / "TS" / "adrete.dbf"};

  out.reference = inChild([&] {
    obr::bench::dosref::Export e(2024, 12, 10);
    return e.run(pairs, book) >= static_cast<std::uint64_t>(journalRows) && e.tooLong() == 0;
  });
  out.project = inChild([&] {
    std::unique_ptr<obr::Session> s = folder.session();
    return obr::transfer::exportForDos(*s, folder.dir(), (dos / "MN" / "U2" / "P1").string() + "/").done;
  });
  if (!out.reference.ok) return out.error = "the plain pass failed", out;
  if (!out.project.ok) return out.error = "the export failed", out;
  // Compared in a process of its own too, so that this one stays as small
  // as it was for the next size's runs.
  const ChildFigures same = inChild([&] {
    std::string d;
    for (const auto& [name, file] : tables)
      if (d.empty()) d = difference(dos / "MN" / "U2" / "P1" / file, ref / "MN" / "U2" / "P1" / file);
    if (d.empty()) d = difference(dos / "MN" / "TS" / "adrete.dbf", book.second);
    if (d.empty() && rowsOf(dos / "MN" / "U2" / "P1" / "denik.dbf") != static_cast<std::uint32_t>(journalRows))
      d = "the journal did not go across";
    if (!d.empty()) std::fprintf(stderr, "%s\n", d.c_str());
    return d.empty();
  });
  if (!same.ok) return out.error = "the plain pass wrote otherwise (see above)", out;
  return out;
}

void BM_ExportForDosAgainstPlainPass(benchmark::State& state) {
  for (auto _ : state) {
    const SizeFigures small = exportAgainstReference(100'000);
    if (!small.error.empty()) return state.SkipWithError(small.error.c_str());
    const SizeFigures large = exportAgainstReference(1'000'000);
    if (!large.error.empty()) return state.SkipWithError(large.error.c_str());
    state.counters["ratio_wall_100k"] = small.project.wall / small.reference.wall;
    state.counters["ratio_wall_1M"] = large.project.wall / large.reference.wall;
    state.counters["ratio_cpu_100k"] = small.project.cpu / small.reference.cpu;
    state.counters["ratio_cpu_1M"] = large.project.cpu / large.reference.cpu;
    state.counters["export_ms_100k"] = small.project.wall * 1000;
    state.counters["export_ms_1M"] = large.project.wall * 1000;
    state.counters["plain_ms_100k"] = small.reference.wall * 1000;
    state.counters["plain_ms_1M"] = large.reference.wall * 1000;
    state.counters["growth_x10_cpu"] = large.project.cpu / small.project.cpu;
    state.counters["growth_x10_wall"] = large.project.wall / small.project.wall;
    state.counters["peak_MB_100k"] = small.project.peakMB;
    state.counters["peak_MB_1M"] = large.project.peakMB;
    state.counters["peak_growth_x10"] = large.project.peakMB / small.project.peakMB;
    state.counters["plain_peak_MB_100k"] = small.reference.peakMB;
    state.counters["plain_peak_MB_1M"] = large.reference.peakMB;
  }
}
BENCHMARK(BM_ExportForDosAgainstPlainPass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

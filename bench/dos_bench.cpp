// Speed of the export of a firm for the MS-DOS edition and of its import
// back: a firm of 100 000 journal rows, 20 000 invoices (half issued, half
// received) with a printable document and two lines each, written into the
// tables of an MS-DOS folder in code page 895 and read back from them, every
// table found and held first. The MS-DOS tables have the firm's layouts, so
// every field goes across.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_firm.h"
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

void writeFirm(const fs::path& folder) {
  obr::db::Workspace ws;
  obr::db::Table& journal = create(ws, folder, "denik");
  for (int i = 0; i < kJournal; ++i) {
    journal.appendBlank();
    journal.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    journal.set("druhdok", std::string(i % 2 ? "FO" : "FD"));
    journal.set("cisdokl", std::to_string(i % 9000 + 1));
    journal.set("popis", std::string("Účetní případ číslo ") + std::to_string(i));
    journal.set("md", std::string(i % 2 ? "311.00" : "504.00"));
    journal.set("dal", std::string(i % 2 ? "602.00" : "321.00"));
    journal.set("castka", Decimal::fromUnits(10'000 + i % 5'000, 2));
    journal.set("vazkli", std::string("K") + std::to_string(i / 3));
  }
  if (!journal.commit()) std::abort();
  obr::db::Table& documents = create(ws, folder, "faktury");
  obr::db::Table& lines = create(ws, folder, "faktury2");
  for (const char* book : {"odfa", "dofa"}) {
    obr::db::Table& t = create(ws, folder, book);
    for (int i = 0; i < kInvoices / 2; ++i) {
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
      }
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

}  // namespace

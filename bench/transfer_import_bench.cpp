// Speed of the import of transferred issued invoices: a transfer file of
// 10 000 documents, each a header row and three posting rows (two on one
// account pair, merged into one journal row, and one on another), booked
// into a journal of 100 000 rows; every journal row written is first looked
// for by link key, accounts and centre, and each document is stored with
// its book row and journal rows as one unit. Argument 0 keeps the firm in
// the temporary folder on disk, 1 on a memory file system (/dev/shm), where
// the flushes of the 10 000 commits cost no device time.

#include <benchmark/benchmark.h>

#include "bench_firm.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/issued_import.h"
#include "exchange/transfer_set.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;

constexpr int kJournal = 100'000;
constexpr int kDocuments = 10'000;

void writeJournal(obr::Session& s) {
  obr::db::Table& t = obr::data::firmTable(s, "denik");
  for (int i = 0; i < kJournal; ++i) {
    obr::bench::appendJournalRowBeforeImport(t, i);
    if (i % 5000 == 4999 && !t.commit()) std::abort();
  }
  if (!t.commit()) std::abort();
}

void writeTransfer(const std::filesystem::path& dir) {
  obr::exchange::createTransferTable(obr::exchange::TransferTable::Rows, dir);
  obr::db::Workspace ws;
  obr::db::Table& t = ws.open(obr::exchange::transferPath(obr::exchange::TransferTable::Rows, dir), "odfapr",
                              obr::db::OpenMode{.exclusive = true, .buffered = true});
  for (int d = 0; d < kDocuments; ++d) {
    const Date date = Date::ymd(2024, 1 + d % 12, 1 + d % 28);
    const std::string vars = std::to_string(2024000000LL + d);
    for (int r = 0; r < 4; ++r) {
      t.appendBlank();
      t.set("porci", d + 1);
      t.set("blok", std::string("1"));
      t.set("zpupla", std::string("U"));
      t.set("druhvyd", std::string(r == 0 ? "S" : "Z"));
      t.set("vars", vars);
      t.set("datum", date);
      t.set("datvy", date);
      t.set("predmet", std::string(r == 0 ? "Odběratel" : "Tržba"));
      t.set("md", std::string("311.00"));
      t.set("dal", std::string(r == 0 ? "" : r == 3 ? "604.00" : "602.00"));
      t.set("stredisko", std::string("S1"));
      t.set("vazkli", std::string("PR") + std::to_string(d));
      t.set("castka23", Decimal::fromUnits(r == 0 ? 300'000 : 100'000, 2));
      t.set("dandph23", Decimal::fromUnits(r == 0 ? 63'000 : 21'000, 2));
    }
  }
  if (!t.commit()) std::abort();
}

void BM_TransferImportIntoALargeJournal(benchmark::State& state) {
  const bool inMemory = state.range(0) == 1 && std::filesystem::exists("/dev/shm");
  obr::bench::BenchFolder folder("transfer", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0),
                                 inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path());
  obr::data::createMissingTables(obr::data::Folder::Firm, folder.dir(), &folder.clock());
  obr::data::createMissingTables(obr::data::Folder::Root, folder.dir(), &folder.clock());
  auto s = folder.session();
  writeJournal(*s);
  const std::filesystem::path transfer = folder.dir() / "prenos";
  std::filesystem::create_directories(transfer);
  writeTransfer(transfer);
  obr::SharedValues& v = s->values();
  v.set("cdos", obr::exchange::transferPath(obr::exchange::TransferTable::Rows, transfer).string());
  v.set("Qporci1", Decimal(0));
  v.set("Qporci2", Decimal(999999));
  v.set("qdatod", Date());
  v.set("qdatdo", Date::ymd(2024, 12, 31));
  v.set("Qblok", std::string("1"));
  v.set("qdupl", false);
  v.set("QZAKAZKY", false);
  v.set("QdphKONOD", Date::ymd(2024, 1, 1));
  v.set("QdphKONDO", Date::ymd(2024, 12, 31));
  for (auto _ : state) {
    const obr::exchange::IssuedImportResult r = obr::exchange::importIssuedTransfer(*s, {});
    if (!r.completed || r.documents != kDocuments) state.SkipWithError("the import did not run through");
    state.counters["journal_rows"] = r.journalRows;
  }
  state.counters["documents"] = kDocuments;
}
BENCHMARK(BM_TransferImportIntoALargeJournal)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

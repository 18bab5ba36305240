// Speed of the dealer-system import: 2 000 sales documents of one item each
// into an issued book of 100 000 rows, where every document is looked for as
// a duplicate (by seeking its issue date) and written with its journal rows
// as one unit. The dealer system's file is written by the engine here; the
// tests check the import against a file of another writer.

#include <benchmark/benchmark.h>

#include "bench_firm.h"
#include "data/open.h"
#include "data/tables.h"
#include "invoices/issued/dms_import.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;
using obr::db::FieldType;

// Rows get the numbers 1 to 100 000 from this count, well below the source's 900 001 and up, so no
// generated document shares a number with a row of the book.
constexpr int kBook = 100'000;
constexpr int kDocuments = 2'000;

// Fills the book through the session's own table, so the firm's tables must exist before the call.
// A failed commit aborts the run, since a partly filled book would make the timing meaningless.
void writeBook(obr::Session& s) {
  obr::db::Table& t = obr::data::firmTable(s, "odfa");
  for (int i = 0; i < kBook; ++i) {
    t.appendBlank();
    t.set("blok", std::string("1"));
    t.set("porci", i % 900'000 + 1);
    t.set("zpupla", std::string("U"));
    t.set("predmet", std::string("Prodej"));
    // Month and day cycle together with a period of 84 rows, and days stop at 28 so that every
    // month accepts them: i = 100 gives 17 May. Each date is thus shared by about 1 190 rows,
    // which a seek by date has to go through.
    t.set("datvy", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    t.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
    t.set("castka23", Decimal::fromUnits(100'000 + i % 5'000, 2));
    // Stores after rows 1 000, 2 000 and so on, which keeps the pending rows few. The commit after
    // the loop matters once kBook is no multiple of 1 000.
    if (i % 1000 == 999 && !t.commit()) std::abort();
  }
  if (!t.commit()) std::abort();
}

// Writes the source through a workspace of its own, which ends with the function, and returns the
// path for the import to open.
std::filesystem::path writeSource(const std::filesystem::path& dir) {
  obr::db::Workspace ws;
  const std::filesystem::path file = dir / "dms.dbf";
  obr::db::Table& t = ws.create(
      file, {{"dokl_pfx", FieldType::Character, 5},   {"dokl_cis", FieldType::Numeric, 10},
             {"dokl_druh", FieldType::Character, 1},  {"upkd", FieldType::Character, 19},
             {"zakzn_jmen", FieldType::Character, 40}, {"zakzn_id", FieldType::Numeric, 10},
             {"zakzn_ico", FieldType::Character, 10}, {"zakzn_dic", FieldType::Character, 14},
             {"zakzn_obec", FieldType::Character, 25}, {"zakzn_ulic", FieldType::Character, 30},
             {"zakzn_psc", FieldType::Character, 6},  {"zpus_platb", FieldType::Numeric, 1},
             {"dokl_dat", FieldType::Character, 20},  {"duzp_dat", FieldType::Character, 20},
             {"splat_dat", FieldType::Character, 20}, {"zaklad_0", FieldType::Numeric, 12, 2},
             {"zaklad_1", FieldType::Numeric, 12, 2}, {"zaklad_2", FieldType::Numeric, 12, 2},
             {"dph_1", FieldType::Numeric, 12, 2},    {"dph_2", FieldType::Numeric, 12, 2},
             {"pc", FieldType::Numeric, 12, 2}});
  for (int i = 0; i < kDocuments; ++i) {
    t.appendBlank();
    t.set("dokl_pfx", std::string("FV"));
    t.set("dokl_cis", 900'001 + i);
    t.set("upkd", std::string("10ABCDEFGHIJKLMN000"));
    t.set("zakzn_jmen", std::string("Zákazník"));
    // Dates are text with a time here, as the columns are character ones. The formula is the
    // book's, so every document's date already has rows there.
    const std::string date = Date::ymd(2024, 1 + i % 12, 1 + i % 28).format() + " 00:00";
    t.set("dokl_dat", date);
    t.set("duzp_dat", date);
    t.set("splat_dat", date);
    t.set("zaklad_1", Decimal::fromUnits(100'000 + i % 5'000, 2));
    t.set("dph_1", Decimal::fromUnits(21'000, 2));
  }
  if (!t.commit()) std::abort();
  return file;
}

void BM_DmsImportIntoALargeBook(benchmark::State& state) {
  obr::bench::BenchFolder folder("dms", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0));
  // Both sets of tables go into the one folder, before the session opens and the book is filled.
  obr::data::createMissingTables(obr::data::Folder::Firm, folder.dir(), &folder.clock());
  obr::data::createMissingTables(obr::data::Folder::Root, folder.dir(), &folder.clock());
  auto s = folder.session();
  writeBook(*s);
  const std::filesystem::path file = writeSource(folder.dir());
  s->values().set("qloginjm", std::string("KORB"));
  // The range spans all of 2024, so it takes in each generated date.
  s->values().set("datod", Date::ymd(2024, 1, 1));
  s->values().set("datdo", Date::ymd(2024, 12, 31));
  for (auto _ : state) {
    const obr::invoices::DmsImportResult r = obr::invoices::importDmsSales(*s, file, {});
    // A run that left documents out would do less work and look faster, so the count is checked
    // too.
    if (!r.completed || r.documents != kDocuments) state.SkipWithError("the import did not run through");
  }
  state.counters["documents"] = kDocuments;
}
// One iteration only: a second would meet the documents the first had already written into the
// book.
BENCHMARK(BM_DmsImportIntoALargeBook)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

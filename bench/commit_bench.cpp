// Speed of storing one document: a book row, 20 lines and 40 journal rows
// committed into three tables as one unit (journal, marks, rollback images),
// against committing the 40 journal rows into one table alone.
//
// The tables live on a memory file system (/dev/shm, or OBRATIN_BENCH_DIR)
// so that the flushes cost no device time: what is measured is the
// engine's own work and its system calls.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/db/commit_group.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Decimal;
using namespace obr::db;

std::filesystem::path benchFolder(const char* name) {
  const char* base = std::getenv("OBRATIN_BENCH_DIR");
  std::filesystem::path root = base ? base : (std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string());
  std::filesystem::path dir = root / ("obratin_commit_" + std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

struct Tables {
  std::filesystem::path dir;
  Workspace ws;
  Table* book;
  Table* lines;
  Table* postings;

  explicit Tables(const char* name) : dir(benchFolder(name)) {
    book = &ws.create(dir / "kniha.dbf", {{"cislo", FieldType::Character, 10},
                                           {"datum", FieldType::Date},
                                           {"partner", FieldType::Character, 40},
                                           {"castka", FieldType::Numeric, 14, 2},
                                           {"pozn", FieldType::Memo}});
    lines = &ws.create(dir / "polozky.dbf", {{"cislo", FieldType::Character, 10},
                                              {"radek", FieldType::Numeric, 4},
                                              {"text", FieldType::Character, 50},
                                              {"castka", FieldType::Numeric, 14, 2},
                                              {"sazba", FieldType::Numeric, 5, 2}});
    postings = &ws.create(dir / "denik.dbf", {{"vazkli", FieldType::Character, 20},
                                               {"datum", FieldType::Date},
                                               {"md", FieldType::Character, 10},
                                               {"dal", FieldType::Character, 10},
                                               {"castka", FieldType::Numeric, 12, 2},
                                               {"popis", FieldType::Character, 30}});
  }
  ~Tables() {
    ws.closeAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void bufferPostings(int doc) {
    for (int i = 0; i < 40; ++i) {
      postings->appendBlank();
      postings->set("vazkli", "FP" + std::to_string(doc));
      postings->set("datum", obr::Date::ymd(2025, 3, 1 + i % 28));
      postings->set("md", i % 2 ? "504000" : "343100");
      postings->set("dal", "321000");
      postings->set("castka", Decimal::fromUnits(12345 + i, 2));
      postings->set("popis", "Nákup zboží");
    }
  }

  void bufferDocument(int doc) {
    book->appendBlank();
    book->set("cislo", "FP" + std::to_string(doc));
    book->set("datum", obr::Date::ymd(2025, 3, 14));
    book->set("partner", "Dodavatel s.r.o.");
    book->set("castka", Decimal::fromUnits(2469000, 2));
    book->set("pozn", "Faktura za zboží podle objednávky");
    for (int i = 1; i <= 20; ++i) {
      lines->appendBlank();
      lines->set("cislo", "FP" + std::to_string(doc));
      lines->set("radek", i);
      lines->set("text", "Položka faktury");
      lines->set("castka", Decimal::fromUnits(123450, 2));
      lines->set("sazba", 21);
    }
    bufferPostings(doc);
  }
};

void BM_DocumentInThreeTables(benchmark::State& state) {
  Tables t("document");
  CommitGroup group{*t.book, *t.lines, *t.postings};
  int doc = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t.bufferDocument(++doc);
    state.ResumeTiming();
    if (!group.commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_DocumentInThreeTables)->Unit(benchmark::kMicrosecond);

void BM_FortyRowsInOneTable(benchmark::State& state) {
  Tables t("one");
  int doc = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t.bufferPostings(++doc);
    state.ResumeTiming();
    if (!t.postings->commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_FortyRowsInOneTable)->Unit(benchmark::kMicrosecond);

}  // namespace

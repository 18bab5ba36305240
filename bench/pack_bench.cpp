// Speed and peak memory of the pack of a journal of a million rows, every
// tenth deleted, against SQLite's VACUUM of the same rows with the same
// tenth deleted. Each runs in a child process of its own, so that its peak
// resident memory is its own (counted from what the child held when it
// began); printed are both times, both peaks and the ratio of the times
// (as the counter "ratio", the project's over SQLite's).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "bench_firm.h"
#include "plain_dbf.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Date;
using obr::Decimal;
using namespace obr::db;
namespace fs = std::filesystem;
namespace plain = obr::bench::plain;

// A multiple of ten, so exactly 100 000 rows are deleted and 900 000 stay, which the check after
// the pack counts on.
constexpr std::uint32_t kRows = 1'000'000;

// The order of the fields is shared by the members of the row, the positions used when the table
// is written and the columns in SQLite. A change here has to be made in all of them.
const std::vector<FieldDef>& journalFields() {
  static const std::vector<FieldDef> f = {
      {"datum", FieldType::Date},            {"druhdok", FieldType::Character, 4},
      {"cisdokl", FieldType::Character, 10}, {"popis", FieldType::Character, 30},
      {"castka", FieldType::Numeric, 12, 2}, {"md", FieldType::Character, 10},
      {"dal", FieldType::Character, 10},     {"stredisko", FieldType::Character, 4},
      {"vars", FieldType::Character, 10},    {"vazkli", FieldType::Character, 20},
  };
  return f;
}

struct Journal {
  std::string datum, druhdok, cisdokl, popis, castka, md, dal, stredisko, vars, vazkli;
};

// The row depends on its zero-based index alone, so both writers store the same data. Index 10
// gives 11 November 2024, "FV", document 24000010, amount 100.10, "S20" and "K3". Days stop at 28,
// so each month has them.
Journal rowOf(std::uint32_t i) {
  const Date d = Date::ymd(2024, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28));
  return {d.format(),
          i % 2 ? "FP" : "FV",
          std::to_string(24'000'000 + i),
          "Účetní případ číslo " + std::to_string(i),
          Decimal::fromUnits(10'000 + i % 500'000, 2).toString(2),
          i % 2 ? "501100" : "311000",
          i % 2 ? "321000" : "602100",
          "S" + std::to_string(10 + i % 20),
          std::to_string(1'000'000'000ULL + i),
          "K" + std::to_string(i / 3)};
}

void writeTable(const fs::path& file) {
  Workspace ws;
  Table& t = ws.create(file, journalFields(), "denik", {.exclusive = true, .buffered = true});
  std::array<int, 10> f{};
  // Field numbers are looked up once, so the million rows are set by number and not by name.
  for (std::size_t k = 0; k < f.size(); ++k) f[k] = t.field(journalFields()[k].name);
  for (std::uint32_t i = 0; i < kRows; ++i) {
    const Journal j = rowOf(i);
    t.appendBlank();
    // Date and amount are set as typed values, not from the row's text; their formulas repeat
    // those of the row and must change with them.
    t.set(f[0], Date::ymd(2024, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28)));
    t.set(f[1], j.druhdok);
    t.set(f[2], j.cisdokl);
    t.set(f[3], j.popis);
    t.set(f[4], Decimal::fromUnits(10'000 + i % 500'000, 2));
    t.set(f[5], j.md);
    t.set(f[6], j.dal);
    t.set(f[7], j.stredisko);
    t.set(f[8], j.vars);
    t.set(f[9], j.vazkli);
    // Index 9 is the tenth record, so records 10, 20 and so on are marked deleted; they stay in
    // the file until the pack.
    if (i % 10 == 9) t.deleteRow();
    // Buffered rows are written out 10 000 at a time, and a failed commit ends the run.
    if (i % 10'000 == 9'999 && !t.commit()) std::abort();
  }
  if (!t.commit()) std::abort();
}

void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    std::abort();
  }
}

void writeSqlite(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
  exec(db, "CREATE TABLE denik (datum TEXT, druhdok TEXT, cisdokl TEXT, popis TEXT, castka TEXT, md TEXT, dal TEXT,"
           " stredisko TEXT, vars TEXT, vazkli TEXT)");
  // One transaction around all the inserts; otherwise each would be committed by itself.
  exec(db, "BEGIN");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO denik VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
  for (std::uint32_t i = 0; i < kRows; ++i) {
    const Journal j = rowOf(i);
    const std::string* v[] = {&j.datum, &j.druhdok, &j.cisdokl, &j.popis,     &j.castka,
                              &j.md,    &j.dal,     &j.stredisko, &j.vars, &j.vazkli};
    // Parameters count from one, hence k + 1. SQLite copies the bytes, so the binding does not
    // depend on the row's strings, which die at the end of the round.
    for (int k = 0; k < 10; ++k) sqlite3_bind_text(st, k + 1, v[k]->data(), static_cast<int>(v[k]->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) std::abort();
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  exec(db, "COMMIT");
  exec(db, "DELETE FROM denik WHERE rowid % 10 = 0");  // the same tenth: rows 10, 20, ...
  sqlite3_close(db);
}

// Sent through a pipe as raw bytes, so it must hold plain numbers only, no strings or pointers.
struct Measured {
  double seconds = 0, peakMb = 0;
};

// Runs `work` in a child process: its time and its peak resident memory
// above what it held when it began.
template <typename Fn>
Measured inChild(Fn&& work) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    obr::bench::restartPeak();
    // The baseline is read before the clock starts, so reading it is not timed.
    const double held = obr::bench::statusMegabytes("VmRSS");
    const auto began = std::chrono::steady_clock::now();
    work();
    // Braced initialisers are evaluated from left to right, so the time is taken before the memory
    // is read. With 40 MB held and a peak of 65, the result is 25.
    Measured m{plain::secondsSince(began), obr::bench::statusMegabytes("VmHWM") - held};
    // A short write gives exit code 2, which the parent treats as a failure. Leaving by _exit
    // skips the static destructors and the output buffers inherited from the parent.
    if (::write(fds[1], &m, sizeof m) != sizeof m) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  Measured m;
  // Waits for the child's result. The parent has closed its own writing end, so a child that dies
  // without writing gives end of file here and not an endless wait.
  const bool got = ::read(fds[0], &m, sizeof m) == sizeof m;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A missing result, a signal or a nonzero exit code ends the whole run, so no figures come from
  // a failed child.
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return m;
}

void BM_PackAMillionRows(benchmark::State& state) {
  obr::bench::BenchFolder folder("pack", obr::DateTime(Date::ymd(2024, 12, 10), 8, 0, 0));
  const fs::path table = folder.dir() / "denik.dbf", packed = folder.dir() / "packed.dbf";
  const fs::path base = folder.dir() / "denik.db", db = folder.dir() / "vacuum.db";
  writeTable(table);
  writeSqlite(base);
  Measured project, sqlite;
  for (auto _ : state) {
    // Both operations rewrite their file, so each round starts from fresh copies. The copying
    // falls within the runner's own time but not in the counters, which come from the children.
    fs::copy_file(table, packed, fs::copy_options::overwrite_existing);
    fs::copy_file(base, db, fs::copy_options::overwrite_existing);
    project = inChild([&] {
      // The workspace lives inside the child's work, so opening and closing the table are timed
      // along with the pack.
      Workspace ws;
      ws.open(packed, "denik", {.exclusive = true}).pack();
    });
    sqlite = inChild([&] {
      // The connection is opened in the child, because an SQLite connection must not be carried
      // across a fork.
      sqlite3* h = nullptr;
      if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) std::abort();
      exec(h, "VACUUM");
      sqlite3_close(h);
    });
  }
  {
    Workspace ws;
    Table& t = ws.open(packed, "denik", {.readOnly = true});
    if (t.recordCount() != kRows - kRows / 10) state.SkipWithError("the pack kept the wrong rows");
    t.go(10);  // the tenth row went: the eleventh follows the ninth
    // Record 10 must now be the row of index 10, document 24000010; had the deleted row stayed, it
    // would be 24000009. The field is ten wide and the number has eight digits, so the padding is
    // trimmed first.
    if (std::string(obr::text::trimRight(t.text("cisdokl"))) != std::to_string(24'000'000 + 10))
      state.SkipWithError("the pack kept the wrong rows");
  }
  state.counters["rows"] = kRows;
  state.counters["project_ms"] = project.seconds * 1e3;
  state.counters["sqlite_ms"] = sqlite.seconds * 1e3;
  state.counters["project_peak_MB"] = project.peakMb;
  state.counters["sqlite_peak_MB"] = sqlite.peakMb;
  // Above one, the pack took longer than VACUUM.
  state.counters["ratio"] = project.seconds / sqlite.seconds;
}
// The counters keep the last round's figures only, so one round is enough.
BENCHMARK(BM_PackAMillionRows)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

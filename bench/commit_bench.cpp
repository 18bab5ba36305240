// Speed of storing one document: a book row, 20 lines and 40 journal rows
// committed into three tables as one unit (journal, marks, rollback images),
// against committing the 40 journal rows into one table alone, and rows of
// one table rewritten in place.
//
// The tables live on a memory file system (/dev/shm, or OBRATIN_BENCH_DIR)
// so that the flushes cost no device time: what is measured is the
// engine's own work and its system calls.
//
// Then four writers on disk (/var/tmp, or OBRATIN_BENCH_DISK_DIR): four
// processes store 300 documents each into the same three tables at once,
// and beside them four processes store the same documents into one SQLite
// database, a transaction a document, in its default durable setting. The
// counters give documents a second and each writer's commit times.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/db/commit_group.h"
#include "runtime/db/workspace.h"

namespace {

using obr::Decimal;
using namespace obr::db;

// Picks the root in this order: the environment variable, then /var/tmp or /dev/shm if it exists,
// then the system's temporary folder. The process id in the name keeps runs going on at once
// apart: name "one" in process 4321 gives obratin_commit_one_4321. What an earlier process with
// the same id left there is removed first, so the folder handed back is empty.
std::filesystem::path benchFolder(const char* name, bool onDisk = false) {
  const char* base = std::getenv(onDisk ? "OBRATIN_BENCH_DISK_DIR" : "OBRATIN_BENCH_DIR");
  std::filesystem::path root = base ? base
                               : onDisk ? (std::filesystem::exists("/var/tmp") ? "/var/tmp" : std::filesystem::temp_directory_path().string())
                                        : (std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string());
  std::filesystem::path dir = root / ("obratin_commit_" + std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The three tables of one document in one folder, with the workspace that holds them open. The
// pointers are what the workspace handed out, so they are for use only until its closeAll. The
// buffer methods only append rows and set fields; the caller commits, so that the commit can be
// timed by itself.
struct Tables {
  std::filesystem::path dir;
  Workspace ws;
  Table* book;
  Table* lines;
  Table* postings;

  explicit Tables(const char* name, bool onDisk = false) : Tables(benchFolder(name, onDisk)) {}
  // With create false the folder must already hold the three tables, as when a writer process
  // joins the folder its parent prepared. The constructor taking a name comes here with create
  // left true, after benchFolder has emptied the folder.
  explicit Tables(std::filesystem::path folder, bool create = true) : dir(std::move(folder)) {
    if (!create) {
      book = &ws.open(dir / "kniha.dbf");
      lines = &ws.open(dir / "polozky.dbf");
      postings = &ws.open(dir / "denik.dbf");
      return;
    }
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
  // The tables are closed before their folder goes. The removal takes an error code because an
  // exception leaving a destructor would end the program.
  ~Tables() {
    ws.closeAll();
    if (!keep) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }
  bool keep = false;  // a writer's opening of tables another made

  // Buffers the 40 journal rows of one document, tied to its book row by "FP" and the number in
  // vazkli. The day runs 1 to 28 and starts again, so row 28 is back on day 1 and row 39 falls on
  // day 12, and no date is out of range for the month.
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

  // Buffers 1 book row, 20 lines and 40 journal rows, 61 in all, over the three tables. The
  // amounts agree: 20 lines of 123450 units make the 2469000 units of the book row. The SQLite
  // writers insert the same values, so a change here has to be made there too.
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
  // One group serves all the iterations. The tables are not emptied between them, so they grow by
  // 1, 20 and 40 rows with each commit.
  CommitGroup group{*t.book, *t.lines, *t.postings};
  int doc = 0;
  for (auto _ : state) {
    // Filling the buffers is kept out of the time; only the commit is measured.
    state.PauseTiming();
    t.bufferDocument(++doc);
    state.ResumeTiming();
    if (!group.commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_DocumentInThreeTables)->Unit(benchmark::kMicrosecond);

void BM_FortyRowsInOneTable(benchmark::State& state) {
  // All three tables are created here too, but only the journal gets rows and only it is
  // committed.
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

// Rows of one table rewritten in place: one row (the cheap path, whole
// under a kill by itself) and forty rows (a bulk change, under the rollback
// journal), on the memory file system and on disk (argument 1).
void rowsInPlace(benchmark::State& state, int rows) {
  const bool onDisk = state.range(0) == 1;
  Tables t(rows == 1 ? "inplace1" : "inplace40", onDisk);
  // 25 documents of 40 rows give 1000 rows to rewrite, committed before the timed loop so that the
  // loop changes stored rows and appends none.
  for (int d = 0; d < 25; ++d) t.bufferPostings(d);
  if (!t.postings->commit()) state.SkipWithError("commit failed");
  const std::uint32_t count = t.postings->recordCount();
  std::int64_t next = 1;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int i = 0; i < rows; ++i) {
      t.postings->go(next);
      // The amount differs from the one the row already holds, so each set is a real change.
      // Rounds are 50 units apart and a round uses at most 40 of them: round 1 writes 100050 to
      // 100089, round 2 starts at 100100.
      t.postings->set("castka", Decimal::fromUnits(100000 + round * 50 + i, 2));
      // Record numbers start at 1, so the step wraps from count back to 1: with 1000 rows, 999
      // goes to 1000 and 1000 goes to 1. The position carries over between rounds, so the
      // rewriting moves through the whole table.
      next = next % count + 1;
    }
    state.ResumeTiming();
    if (!t.postings->commit()) state.SkipWithError("commit failed");
  }
}
void BM_OneRowInPlace(benchmark::State& state) { rowsInPlace(state, 1); }
BENCHMARK(BM_OneRowInPlace)->Arg(0)->Unit(benchmark::kMicrosecond);
// On disk the number of iterations is fixed at 300; in memory the library chooses it.
BENCHMARK(BM_OneRowInPlace)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(300);
void BM_FortyRowsInPlace(benchmark::State& state) { rowsInPlace(state, 40); }
BENCHMARK(BM_FortyRowsInPlace)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FortyRowsInPlace)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(300);

// ---- four writers on disk ---------------------------------------------------

constexpr int kWriters = 4;
// 300 times of 8 bytes are 2400 bytes a writer, which fits a Linux pipe's buffer. A finished
// writer can therefore send its times and exit while the parent is still reading from an earlier
// one; a much larger count would lose that.
constexpr int kDocumentsEach = 300;

// What one run of all the writers gives: the time from their common start until the last has been
// waited for, their commit times together, and ok, which turns false when a writer exits with a
// code other than 0 or is ended by a signal.
struct RunFigures {
  double seconds = 0;
  std::vector<double> commitMs;  // every writer's commits
  bool ok = true;
};

// Runs `writer(index, times)` in kWriters processes at once; each sends its
// commit times (ms) back through a pipe.
RunFigures runWriters(const std::function<bool(int, std::vector<double>&)>& writer) {
  RunFigures out;
  std::vector<std::pair<pid_t, int>> children;
  // The starting gate. No byte is ever written to this pipe: the writers block reading it until
  // its last write end is closed, and then all see end of file at once. That is why each child
  // closes its own copy of the write end before reading; a copy left open would keep the gate
  // shut.
  int start[2];
  if (::pipe(start) != 0) std::abort();
  for (int w = 0; w < kWriters; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      ::close(start[1]);
      char go;
      // End of file returns 0 and is the signal to go; only a negative result is an error. The
      // character is never filled or used.
      if (::read(start[0], &go, 1) < 0) ::_exit(2);
      std::vector<double> times;
      times.reserve(kDocumentsEach);
      const bool ok = writer(w, times);
      const char* b = reinterpret_cast<const char*>(times.data());
      std::size_t left = times.size() * sizeof(double);
      // A write to a pipe may take only part of the bytes, so the rest is sent in further rounds.
      // The child then leaves through _exit, which runs neither the exit handlers nor the stream
      // flushes inherited from the parent.
      while (left > 0) {
        const ssize_t n = ::write(fds[1], b, left);
        if (n <= 0) ::_exit(3);
        b += n;
        left -= static_cast<std::size_t>(n);
      }
      ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent has closed its write end by now, before the next fork, so no later child inherits
    // it. The read loop below can then meet end of file as soon as this writer exits.
    children.emplace_back(pid, fds[0]);
  }
  ::close(start[0]);
  // The clock starts just before the gate opens, so forking is not counted, but each writer's
  // opening of its tables or database is.
  const auto began = std::chrono::steady_clock::now();
  ::close(start[1]);  // every writer starts now
  for (auto [pid, fd] : children) {
    std::vector<double> times(kDocumentsEach);
    char* b = reinterpret_cast<char*>(times.data());
    std::size_t got = 0;
    // Reads until the expected 2400 bytes are in or the pipe ends. A writer that stopped early
    // leaves fewer, and the resize drops the unfilled zeros so that they do not pass for commit
    // times.
    for (ssize_t n; got < times.size() * sizeof(double) && (n = ::read(fd, b + got, times.size() * sizeof(double) - got)) > 0;)
      got += static_cast<std::size_t>(n);
    ::close(fd);
    times.resize(got / sizeof(double));
    out.commitMs.insert(out.commitMs.end(), times.begin(), times.end());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit codes are 0 for success, 1 when the writer returned false, 2 for a failed start and 3
    // for a failed send. An abort in a writer ends it by signal, which WIFEXITED catches.
    out.ok = out.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return out;
}

// Turns a run into the benchmark's time and counters, but only if all 1200 commit times arrived.
// In the sorted list the median is then at index 600 and the 99th percentile at 1188, both taken
// as they stand without interpolation.
void report(benchmark::State& state, const RunFigures& f) {
  if (!f.ok || f.commitMs.size() != static_cast<std::size_t>(kWriters * kDocumentsEach)) {
    state.SkipWithError("a writer failed");
    return;
  }
  std::vector<double> t = f.commitMs;
  std::sort(t.begin(), t.end());
  // The benchmarks that call this are registered with UseManualTime, so the time of an iteration
  // is what is set here. Creating and removing the folder stays out of it.
  state.SetIterationTime(f.seconds);
  state.counters["docs_per_s"] = static_cast<double>(t.size()) / f.seconds;
  state.counters["p50_ms"] = t[t.size() / 2];
  state.counters["p99_ms"] = t[t.size() * 99 / 100];
  state.counters["max_ms"] = t.back();
}

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void BM_FourWritersOnDisk(benchmark::State& state) {
  for (auto _ : state) {
    std::filesystem::path dir;
    {
      // The tables are made and closed in this block before any fork, so no child inherits them
      // open. Setting keep leaves the folder in place when the block ends; it is removed after the
      // report.
      Tables made("writers", true);
      made.keep = true;
      dir = made.dir;
    }
    const RunFigures f = runWriters([&](int w, std::vector<double>& times) {
      // Opened in the child, so each process has its own workspace and group over the shared
      // files. Setting keep stops the first writer to finish from deleting the folder under the
      // others.
      Tables t(dir, false);
      t.keep = true;
      CommitGroup group{*t.book, *t.lines, *t.postings};
      for (int d = 0; d < kDocumentsEach; ++d) {
        // Each writer has its own range of numbers: writer 3 goes from FP300000 to FP300299. The
        // ranges stay apart while a writer stores fewer than 100000 documents, and the text fits
        // the 10 characters of cislo.
        t.bufferDocument(w * 100000 + d);
        // The commit time leaves out the buffering above, while the documents a second, taken from
        // the whole run, include it.
        const auto began = std::chrono::steady_clock::now();
        if (!group.commit()) return false;
        times.push_back(msSince(began));
      }
      return true;
    });
    report(state, f);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}
BENCHMARK(BM_FourWritersOnDisk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// For the schema and the settings, without which the run would mean nothing, so a failure aborts.
// In a writer that abort reaches the parent as a failed run.
void sqliteExec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    sqlite3_free(error);
    std::abort();
  }
}

// The same documents into SQLite: its default rollback journal and full
// flushes (journal_mode=wal as the argument 1).
void BM_FourWritersOnDiskSqlite(benchmark::State& state) {
  const bool wal = state.range(0) == 1;
  for (auto _ : state) {
    const std::filesystem::path dir = benchFolder("sqlite", true);
    const std::string file = (dir / "doklady.db").string();
    {
      sqlite3* db = nullptr;
      if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
      // The WAL mode is stored in the database file, so setting it once here holds for the
      // writers' connections as well.
      if (wal) sqliteExec(db, "PRAGMA journal_mode=WAL");
      sqliteExec(db,
                 "CREATE TABLE kniha(cislo TEXT, datum TEXT, partner TEXT, castka INTEGER, pozn TEXT);"
                 "CREATE TABLE polozky(cislo TEXT, radek INTEGER, text TEXT, castka INTEGER, sazba INTEGER);"
                 "CREATE TABLE denik(vazkli TEXT, datum TEXT, md TEXT, dal TEXT, castka INTEGER, popis TEXT);");
      // Closed before the fork, since an SQLite connection must not be carried into a child
      // process. Each writer opens its own.
      sqlite3_close(db);
    }
    const RunFigures f = runWriters([&](int w, std::vector<double>& times) {
      sqlite3* db = nullptr;
      if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
      // A connection that finds the database locked retries for up to 25 seconds before its
      // statement fails as busy.
      sqlite3_busy_timeout(db, 25000);
      // Unlike the journal mode, this belongs to the connection, so each writer sets it. FULL
      // flushes the log at each commit; NORMAL would not, and the commits would be less durable
      // than those they are compared with.
      if (wal) sqliteExec(db, "PRAGMA synchronous=FULL");
      sqlite3_stmt *book = nullptr, *line = nullptr, *posting = nullptr;
      sqlite3_prepare_v2(db, "INSERT INTO kniha VALUES(?,'2025-03-14','Dodavatel s.r.o.',2469000,'Faktura za zboží podle objednávky')", -1, &book, nullptr);
      sqlite3_prepare_v2(db, "INSERT INTO polozky VALUES(?,?,'Položka faktury',123450,21)", -1, &line, nullptr);
      sqlite3_prepare_v2(db, "INSERT INTO denik VALUES(?,?,?,'321000',?,'Nákup zboží')", -1, &posting, nullptr);
      bool ok = true;
      for (int d = 0; d < kDocumentsEach && ok; ++d) {
        const std::string cislo = "FP" + std::to_string(w * 100000 + d);
        const auto began = std::chrono::steady_clock::now();
        // IMMEDIATE takes the write lock at the start, so the writers queue here under the busy
        // timeout. A plain BEGIN would take it only at the first insert. The time measured
        // therefore holds the wait for the lock, the 61 inserts and the COMMIT.
        ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_bind_text(book, 1, cislo.c_str(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(book) == SQLITE_DONE;
        // A statement has to be reset before it can be bound and stepped again. The reset is done
        // even after a failed step, while ok keeps later steps and the COMMIT from running.
        sqlite3_reset(book);
        for (int i = 1; i <= 20; ++i) {
          sqlite3_bind_text(line, 1, cislo.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_int(line, 2, i);
          ok = ok && sqlite3_step(line) == SQLITE_DONE;
          sqlite3_reset(line);
        }
        for (int i = 0; i < 40; ++i) {
          sqlite3_bind_text(posting, 1, cislo.c_str(), -1, SQLITE_TRANSIENT);
          // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because this temporary
          // string is gone before the step. The account on the next line is a literal that
          // outlives the statement, so SQLITE_STATIC is enough there.
          sqlite3_bind_text(posting, 2, ("2025-03-" + std::to_string(1 + i % 28)).c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(posting, 3, i % 2 ? "504000" : "343100", -1, SQLITE_STATIC);
          sqlite3_bind_int(posting, 4, 12345 + i);
          ok = ok && sqlite3_step(posting) == SQLITE_DONE;
          sqlite3_reset(posting);
        }
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        times.push_back(msSince(began));
      }
      // The statements are finalized before the close, since sqlite3_close refuses a connection
      // that still has some. After a failure the transaction may still be open here, and closing
      // the connection rolls it back.
      sqlite3_finalize(book);
      sqlite3_finalize(line);
      sqlite3_finalize(posting);
      sqlite3_close(db);
      return ok;
    });
    report(state, f);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}
BENCHMARK(BM_FourWritersOnDiskSqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

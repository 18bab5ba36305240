#pragma once
// What the benchmarks over a written firm share: a firm folder of their own
// under the temporary folder (removed when the program ends), a fixed clock,
// dialogs that answer every question with its first button, and sessions
// over the folder with its tables opened as the firm opening opens them.

#include <malloc.h>
#include <sys/resource.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/clock.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/dialog_service.h"
#include "runtime/session.h"

namespace obr::bench {

// Answers every question with its first button and shows nothing.
class SilentDialogs final : public DialogService {
 public:
  int ask(const Question&) override { return 0; }
  void status(const std::string&) override {}
  void busy(const std::string&) override {}
  std::optional<Date> calendar(Date, int, int) override { return std::nullopt; }
  std::optional<std::string> openFile(const std::string&, const std::vector<FileFilter>&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFile(const std::string&, const std::vector<FileFilter>&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

// A firm folder "obratin-<name>-bench-<random>" in the temporary folder,
// removed with everything in it when this goes (or under `base`).
// The peak resident memory of the process so far, in MB.
// Row i of the journal the transfer imports book into: a year of invoice
// postings, three rows a link key, every field the imports look at filled.
inline void appendJournalRowBeforeImport(db::Table& t, int i) {
  t.appendBlank();
  t.set("datum", Date::ymd(2024, 1 + i % 12, 1 + i % 28));
  t.set("druhdok", std::string("FO"));
  t.set("cisdokl", std::to_string(i % 900'000 + 1));
  t.set("md", std::string(i % 2 ? "311.00" : "221.00"));
  t.set("dal", std::string(i % 3 ? "602.00" : "343.21"));
  t.set("stredisko", std::string("S1"));
  t.set("vazkli", std::string("OLD") + std::to_string(i / 3));
  t.set("obdobi", i % 40);
  t.set("castka", Decimal::fromUnits(10'000 + i % 5'000, 2));
}

inline double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The process's peak resident memory counted again from what it holds now
// (Linux: the high-water mark of /proc/self/status reset), so a benchmark's
// peak leaves out what the fixtures written before it needed. Memory freed
// before goes back to the system first: reused, it would not count.
inline void restartPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A memory line of /proc/self/status ("VmHWM", "VmRSS"), in MB.
inline double statusMegabytes(const std::string& name) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, name.size() + 1, name + ":") == 0) return std::stod(line.substr(name.size() + 1)) / 1024.0;
  return 0;
}

// Processor time of the process so far, in seconds.
inline double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class BenchFolder {
 public:
  BenchFolder(const std::string& name, DateTime now,
              const std::filesystem::path& base = std::filesystem::temp_directory_path())
      : dir_(base / ("obratin-" + name + "-bench-" + std::to_string(std::random_device{}()))),
        clock_(now) {
    std::filesystem::create_directories(dir_);
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  const FixedClock& clock() const { return clock_; }

  // A session over the folder as the main firm of the installation.
  std::unique_ptr<Session> session() {
    auto s = std::make_unique<Session>(SessionOptions{.clock = &clock_, .dialogs = &dialogs_});
    SharedValues& v = s->values();
    v.set("qroot", dir_.string());
    v.set("qdirfir", std::string());
    v.set("qmain", 0);
    return s;
  }

  // Creates the catalogue's tables `aliases` in the folder.
  void createTables(std::initializer_list<const char*> aliases) {
    for (const char* alias : aliases) data::createTable(*data::Catalogue::instance().find(alias), dir_, &clock_);
  }

  // Opens the tables `aliases` in `s` buffered or not and tagged as the
  // firm opening opens them.
  void openTables(Session& s, std::initializer_list<const char*> aliases) const {
    for (const char* alias : aliases) {
      const data::TableSpec& layout = *data::Catalogue::instance().find(alias);
      db::OpenMode mode;
      mode.buffered = !data::openedUnbuffered(layout);
      db::Table& t = s.data().open(data::tableFile(layout, dir_), alias, mode);
      data::addCatalogueTags(t, layout, 0);
    }
  }

 private:
  std::filesystem::path dir_;
  FixedClock clock_;
  SilentDialogs dialogs_;
};

}  // namespace obr::bench

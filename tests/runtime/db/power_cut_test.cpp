// A power failure during a bulk commit: the device keeps what was flushed
// and any part of what was written since (a page at a time, in any order,
// the files' lengths and the folder's names likewise), and the next opening
// finds every table exactly as it was before the commit or exactly as the
// commit left it; once the commit has returned, always as it left it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "runtime/db/commit_group.h"
#include "runtime/db/workspace.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPage = 4096;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> filesOf(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = slurp(e.path());
  return out;
}

// The device under one folder, as the file layer's fault points see it:
// before each write or flush a look at everything (the moment a power
// failure may come), and after each flush what it made durable.
struct Device {
  struct Cut {
    std::map<std::string, std::string> durable;  // the files' contents as last flushed
    std::set<std::string> names;                 // the folder's names as last flushed
    std::map<std::string, std::string> now;      // the files as the program sees them
    std::set<int> accepted;                      // the states the tables may be found in
    bool atFlush = false;                        // taken just before a flush
  };
  fs::path dir;
  std::map<std::string, std::string> durable;
  std::set<std::string> names;
  std::vector<Cut> cuts;
  std::set<int> accepted;
  bool recording = false;

  void start(const fs::path& folder) {
    dir = folder;
    durable = filesOf(dir);
    names.clear();
    for (const auto& [name, bytes] : durable) names.insert(name);
    recording = true;
  }
  void cut(bool atFlush) {
    Cut c{durable, names, filesOf(dir), accepted, atFlush};
    cuts.push_back(std::move(c));
  }
  void onIo(IoPoint point, const std::string& path) {
    if (!recording) return;
    cut(point == IoPoint::Sync);
    if (point != IoPoint::Sync) return;
    const fs::path p(path);
    if (fs::is_directory(p)) {
      names.clear();
      for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    } else if (fs::exists(p)) {
      // The flush runs as the fault point returns: from then on the file is durable as it is now.
      durable[p.filename().string()] = slurp(p);
    }
  }
};

// Which of the unflushed pages the device kept.
enum class Kept { Random, All, None, TableHeaderOnly, TableRowsOnly };

struct Choice {
  Kept kept;
  bool others;  // the other files' unflushed pages (all or none) where the tables' are chosen
  std::mt19937* rng;
  bool coin() const { return (*rng)() & 1; }
  // page -1: the file's length; page -2: its name in the folder.
  bool keep(const std::string& name, long page) const {
    const bool table = name.ends_with(".dbf");
    switch (kept) {
      case Kept::Random: return coin();
      case Kept::All: return true;
      case Kept::None: return false;
      case Kept::TableHeaderOnly: return table && page != -2 ? page == 0 : others;
      case Kept::TableRowsOnly: return table && page != -2 ? page != 0 : others;
    }
    return false;
  }
};

std::string page(const std::string& bytes, std::size_t p) {
  std::string out(kPage, '\0');
  if (p * kPage < bytes.size()) bytes.copy(out.data(), kPage, p * kPage);
  return out;
}

// Writes into `out` what the device holds after a power failure at `c`.
void materialize(const Device::Cut& c, const Choice& choice, const fs::path& out) {
  fs::remove_all(out);
  fs::create_directories(out);
  std::set<std::string> all = c.names;
  for (const auto& [name, bytes] : c.now) all.insert(name);
  for (const std::string& name : all) {
    const bool nowNamed = c.now.count(name) > 0, durablyNamed = c.names.count(name) > 0;
    // A name made or removed since the folder's last flush may be either way.
    const bool named = nowNamed == durablyNamed ? nowNamed : choice.keep(name, -2) ? nowNamed : durablyNamed;
    if (!named) continue;
    const auto d = c.durable.find(name);
    const std::string base = d == c.durable.end() ? std::string() : d->second;
    const auto n = c.now.find(name);
    const std::string now = n == c.now.end() ? base : n->second;
    std::string bytes;
    const std::size_t pages = (std::max(base.size(), now.size()) + kPage - 1) / kPage;
    for (std::size_t p = 0; p < pages; ++p) {
      const std::string was = page(base, p), is = page(now, p);
      bytes += was == is || !choice.keep(name, static_cast<long>(p)) ? was : is;
    }
    bytes.resize(base.size() == now.size() || !choice.keep(name, -1) ? base.size() : now.size(), '\0');
    std::ofstream(out / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// Every row of both tables, deleted ones included.
std::vector<std::string> stateOf(Table& items, Table& docs) {
  std::vector<std::string> out;
  items.scan([&](Table& r) {
    out.push_back(std::string(r.text("kod")) + "|" + r.number("cislo").toString(0) + "|" + std::string(r.text("text")));
  });
  out.push_back("--");
  docs.scan([&](Table& r) {
    out.push_back(r.number("cislo").toString(0) + "|" + r.number("castka").toString(2) + "|" + r.memo("pozn"));
  });
  return out;
}

std::vector<std::string> stateAt(const fs::path& dir) {
  WorkspaceOptions o;
  o.lockTimeout = std::chrono::milliseconds(2000);
  Workspace ws(o);
  Table& items = ws.open(dir / "polozky.dbf");
  Table& docs = ws.open(dir / "doklady.dbf");
  return stateOf(items, docs);
}

void makeTables(const fs::path& dir) {
  Workspace ws;
  Table& items = ws.create(dir / "polozky.dbf", {{"kod", FieldType::Character, 8},
                                                  {"cislo", FieldType::Numeric, 8},
                                                  {"text", FieldType::Character, 70}});
  for (int i = 1; i <= 300; ++i) {
    items.appendBlank();
    items.set("kod", "K" + std::to_string(i));
    items.set("cislo", i);
    items.set("text", "Položka číslo " + std::to_string(i));
  }
  ASSERT_TRUE(items.commit());
  Table& docs = ws.create(dir / "doklady.dbf", {{"cislo", FieldType::Numeric, 8},
                                                 {"castka", FieldType::Numeric, 12, 2},
                                                 {"pozn", FieldType::Memo}});
  for (int i = 1; i <= 20; ++i) {
    docs.appendBlank();
    docs.set("cislo", i);
    docs.set("castka", Decimal::fromUnits(1000 * i, 2));
    docs.set("pozn", "Doklad " + std::to_string(i));
  }
  ASSERT_TRUE(docs.commit());
}

// A folder in memory where there is one (the device is the test's own
// model: real flushes would only make the many openings slow).
struct Folder {
  fs::path path;
  Folder() {
    static int made = 0;
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("obratin-power-cut-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path operator/(const std::string& name) const { return path / name; }
};

struct Case {
  const char* name;
  bool group;   // the items and a document together; otherwise the items alone
  bool warmUp;  // a small commit first, so that the bulk one writes over the journal file it keeps
};

TEST(PowerCut, ABulkCommitIsFoundWholeOrNotAtAllWhateverTheDeviceKept) {
  for (const Case& c : {Case{"items alone, first commit", false, false}, Case{"items alone, later commit", false, true},
                        Case{"two tables, first commit", true, false}, Case{"two tables, later commit", true, true}}) {
    SCOPED_TRACE(c.name);
    Folder dir, trial;
    makeTables(dir.path);
    auto device = std::make_shared<Device>();
    WorkspaceOptions o;
    o.hook = [device](IoPoint point, const std::string& path) { device->onIo(point, path); };
    std::vector<std::vector<std::string>> states;
    {
      Workspace ws(o);
      Table& items = ws.open(dir / "polozky.dbf");
      Table& docs = ws.open(dir / "doklady.dbf");
      CommitGroup group{items, docs};
      states.push_back(stateOf(items, docs));
      device->start(dir.path);
      auto commit = [&] {
        device->accepted = {static_cast<int>(states.size()) - 1, static_cast<int>(states.size())};
        ASSERT_TRUE(c.group ? group.commit() : items.commit());
        states.push_back(stateOf(items, docs));
        device->accepted = {static_cast<int>(states.size()) - 1};
        device->cut(true);  // reported stored: it stays
      };
      if (c.warmUp) {
        for (std::int64_t r : {10, 200}) {
          ASSERT_TRUE(items.go(r));
          items.set("cislo", Decimal(1000 + r));
        }
        if (c.group) {
          ASSERT_TRUE(docs.go(1));
          docs.set("castka", Decimal(7));
        }
        commit();
      }
      // The bulk change: every fourth item renumbered in place, five appended.
      for (std::int64_t r = 1; r <= 300; r += 4) {
        ASSERT_TRUE(items.go(r));
        items.set("cislo", Decimal(5000 + r));
      }
      for (int i = 0; i < 5; ++i) {
        items.appendBlank();
        items.set("kod", "N" + std::to_string(i));
        items.set("cislo", 9000 + i);
      }
      if (c.group) {
        ASSERT_TRUE(docs.go(3));
        docs.set("castka", Decimal(333));
        docs.set("pozn", std::string(300, 'x'));
        docs.appendBlank();
        docs.set("cislo", 21);
      }
      commit();
      device->recording = false;
    }
    ASSERT_GT(device->cuts.size(), 10u);

    std::mt19937 rng(1234);
    int trials = 0, failures = 0;
    for (std::size_t k = 0; k < device->cuts.size() && failures < 5; ++k) {
      const Device::Cut& cut = device->cuts[k];
      std::vector<Choice> choices;
      for (Kept kept : {Kept::All, Kept::None, Kept::TableHeaderOnly, Kept::TableRowsOnly})
        for (bool others : {false, true}) choices.push_back({kept, others, &rng});
      for (int i = 0; i < (cut.atFlush ? 24 : 3); ++i) choices.push_back({Kept::Random, false, &rng});
      for (const Choice& choice : choices) {
        ++trials;
        materialize(cut, choice, trial.path);
        std::vector<std::string> found;
        try {
          found = stateAt(trial.path);
        } catch (const DbError& e) {
          found = {std::string("opening failed: ") + e.what()};
        }
        bool ok = false;
        for (int s : cut.accepted) ok = ok || found == states[static_cast<std::size_t>(s)];
        if (!ok) {
          ++failures;
          int changed = 0;
          for (std::size_t i = 0; i < std::min(found.size(), states.back().size()); ++i)
            changed += found[i] == states.back()[i] && found[i] != states.front()[i];
          ADD_FAILURE() << "cut " << k << " of " << device->cuts.size() << " (kept " << static_cast<int>(choice.kept)
                        << ", others " << choice.others << "): neither state; " << found.size() << " rows, "
                        << changed << " of them as the last commit left them";
          break;
        }
      }
    }
    EXPECT_GT(trials, 100);
  }
}

}  // namespace

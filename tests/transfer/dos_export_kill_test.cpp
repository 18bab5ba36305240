// The export for the MS-DOS edition killed at its writes and flushes: over
// an earlier export, every MS-DOS table is found whole afterwards, with its
// own header, holding what the earlier export or the new one wrote.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>

#include "data/demo_firm.h"
#include "dos_fixture.h"
#include "support/child_process.h"
#include "transfer/dos_export.h"

using namespace obr;
using namespace obr::transfer;
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kChildTimeout{180000};

const char* const kTables[] = {"rozvrh.dbf", "odfa.dbf",    "dofa.dbf",    "STREDI.dbf",   "CENIK.dbf", "doklady.dbf",
                               "denik.dbf",  "bloky.dbf",   "FAKTURY.dbf", "FAKTURY2.dbf", "bpokl.dbf", "hrtipu.dbf"};

// One MS-DOS table as found: its version byte, code-page mark and field
// descriptors, and its live rows.
struct Found {
  std::string header;
  std::size_t rows = 0;
  bool operator==(const Found&) const = default;
};

class DosExportKilled : public test::DosFixture {
 protected:
  DosExportKilled() {
    data::makeDemoInstallation(demoRoot, smallDemo());
    // An MS-DOS table with a memo file, which its replacement takes along.
    fs::remove(dosFirm / "hrtipu.dbf");
    {
      db::Workspace ws;
      db::Table& t = ws.create(dosFirm / "hrtipu.dbf",
                               {{"nazev", db::FieldType::Character, 30},
                                {"castka", db::FieldType::Numeric, 15, 2},
                                {"poznamka", db::FieldType::Memo}});
      t.appendBlank();
      t.set("nazev", std::string("Nájem"));
      t.set("poznamka", std::string(3000, 'p'));
      EXPECT_TRUE(t.commit().ok);
    }
    EXPECT_TRUE(Q_CPDBF(dosFirm / "hrtipu.dbf", 895));
  }

  // Runs the export in a session whose every write and flush calls `hook`.
  DosRun exportWith(const db::IoHook& hook) {
    test::ScriptedDialogs d;
    d.expect("Chceš nahrát adresář ?", Icon::Question, {kYes, kNo, kCancel}, kNo);
    Session run{{.clock = &clock, .dialogs = &d, .data = {.hook = hook}}};
    run.values().set("qroot", demoRoot.string() + "/");
    return exportForDos(run, demoFirm, dosFolder());
  }

  std::map<std::string, Found> found() {
    std::map<std::string, Found> out;
    for (const char* name : kTables) {
      const fs::path file = db::findNoCase(dosFirm, name);
      const std::string b = bytes(file);
      EXPECT_GE(b.size(), 32u) << name;
      if (b.size() < 32) continue;
      const std::size_t length = static_cast<unsigned char>(b[8]) | static_cast<unsigned char>(b[9]) << 8;
      out[name] = {b.substr(0, 1) + b.substr(29, 1) + b.substr(32, length - 32), rows(file).size()};
    }
    return out;
  }

  fs::path demoRoot = dir / "U2_2025";
  fs::path demoFirm = demoRoot / "P1";
};

TEST_F(DosExportKilled, AtItsWritesLeavesEachMsDosTableWholeAsTheEarlierOrTheNewExportWroteIt) {
  ASSERT_TRUE(exportWith(nullptr).done);
  const std::map<std::string, Found> earlier = found();
  // The memo file went with its table: an empty one, as the copy carries no memo texts.
  EXPECT_LT(bytes(dosFirm / "hrtipu.fpt").size(), 3000u);
  // The books grow before the export runs again.
  add(firmFile("denik", demoFirm), {{{"druhdok", "ID"}, {"cisdokl", "900"}}, {{"druhdok", "ID"}, {"cisdokl", "901"}}});
  add(firmFile("rozvrh", demoFirm), {{{"ucet", "999.99"}}});
  add(firmFile("faktury2", demoFirm), {{{"text", "Nový řádek"}, {"typ", "T"}}});
  add(firmFile("hrtipu", demoFirm), {{{"nazev", "Nový vzor"}}});
  const fs::path kept = dir / "earlier";
  fs::copy(dosRoot, kept, fs::copy_options::recursive);
  auto restore = [&] {
    fs::remove_all(dosRoot);
    fs::copy(kept, dosRoot, fs::copy_options::recursive);
  };

  int points = 0;
  ASSERT_TRUE(exportWith([&](db::IoPoint, const std::string&) { ++points; }).done);
  const std::map<std::string, Found> later = found();
  for (const char* name : {"denik.dbf", "rozvrh.dbf", "FAKTURY2.dbf", "hrtipu.dbf"})
    ASSERT_NE(earlier.at(name).rows, later.at(name).rows) << name;
  ASSERT_GT(points, 40);

  s.data().closeAll();
  int mixed = 0;
  for (int k = 1; k <= 40; ++k) {
    const int n = k * points / 41;
    SCOPED_TRACE("killed at write or flush " + std::to_string(n) + " of " + std::to_string(points));
    restore();
    test::ChildProcess child([&] {
      int calls = 0;
      exportWith([&](db::IoPoint, const std::string&) {
        if (++calls == n) ::raise(SIGKILL);
      });
      return 3;  // not killed: the points were miscounted
    });
    const auto status = child.wait(kChildTimeout);
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << test::ChildProcess::describe(status);
    const std::map<std::string, Found> now = found();
    int asLater = 0;
    for (const char* name : kTables) {
      EXPECT_EQ(now.at(name).header, earlier.at(name).header) << name;
      EXPECT_EQ(now.at(name).header[1], '\x68') << name;
      EXPECT_TRUE(now.at(name).rows == earlier.at(name).rows || now.at(name).rows == later.at(name).rows)
          << name << ": " << now.at(name).rows << " rows";
      if (now.at(name) == later.at(name) && !(later.at(name) == earlier.at(name))) ++asLater;
    }
    if (asLater > 0 && asLater < 4) ++mixed;
  }
  // Some kills came between two tables.
  EXPECT_GT(mixed, 0);
}

}  // namespace

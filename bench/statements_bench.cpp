// Filling the statements over the demo firm's journal of a million rows,
// with a previous year of a million rows beside it: the profit and loss and
// then the balance sheet, as the statements screen fills them, in the
// current layout (the period's months, the whole previous journal) and in
// the earlier one (the months up to the period's end in both years). Every
// fill sums both journals into their charts and writes the lines, and is
// followed by the sums of every crowns column of its statement (two of the
// profit and loss, six of the balance sheet), as the statements screen runs
// them after a fill.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <span>

#include "bench_firm.h"
#include "data/demo_firm.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialog_service.h"
#include "runtime/session.h"
#include "statements/statement_fill.h"
#include "statements/statement_sums.h"
#include "statements/working_tables.h"

namespace {

using namespace obr;
namespace fs = std::filesystem;

using bench::SilentDialogs;

// The demo firm of 2024 and, as its previous year, a copy of its chart and journal.
struct Books {
  fs::path root, previous;
};

const Books& books() {
  static const Books b = [] {
    const fs::path base = fs::temp_directory_path() / "obratin-bench-statements";
    fs::remove_all(base);
    data::DemoOptions o;
    o.months = 12;
    o.journalRows = 1'000'000;
    const fs::path firm = data::makeDemoInstallation(base / "U2_2024", o).firmFolder;
    const fs::path previous = base / "U2_2023" / "P1";
    fs::create_directories(previous);
    for (const auto& e : fs::directory_iterator(firm)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("ROZVRH.") || name.starts_with("DENIK.") || name.starts_with("rozvrh.") ||
          name.starts_with("denik."))
        fs::copy_file(e.path(), previous / name);
    }
    {
      db::Workspace ws;
      db::Table& vzz = ws.open(db::findNoCase(firm, "VZZ.dbf"), "vzz");
      for (const char* line : {" 57", " 58", " 59", " 60"}) {
        vzz.appendBlank();
        vzz.set("cradku", db::Value(line));
      }
      vzz.commit();
    }
    return Books{base / "U2_2024", previous};
  }();
  return b;
}

const char* const kProfitLossColumns[] = {"csledo", "cminul"};
const char* const kBalanceColumns[] = {"cbrutto", "ckorekce", "cnetto", "cmbrutto", "cmkorekce", "cmnetto"};

void fillBoth(benchmark::State& state, statements::FillOutcome (*fill)(Session&), statements::SumLayout layout) {
  SilentDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
  s.values().set("qroot", books().root.string() + "/");
  s.values().set("qdirfir", std::string("P1"));
  s.values().set("qmain", 0);
  s.values().set("QUCOBDOD", Date::ymd(2024, 1, 1));
  s.values().set("QUCOBDDO", Date::ymd(2024, 12, 31));
  s.values().set("qqcestam", books().previous.string());
  s.values().set("centralni", false);
  statements::setStatementPeriod(s.values());
  if (!statements::openWorkingTables(s, [](const db::DbError&, const std::string&) { return false; })) {
    state.SkipWithError("the statement tables cannot be opened");
    return;
  }
  for (auto _ : state) {
    statements::openUnassignedList(s);
    for (int kind : {2, 4}) {
      s.values().set("qdrvyka", kind);
      if (!fill(s).done) state.SkipWithError("the fill did not finish");
      s.data().select(kind == 2 ? statements::kProfitAndLossAlias : statements::kBalanceSheetAlias);
      for (const char* column : kind == 2 ? std::span<const char* const>(kProfitLossColumns)
                                          : std::span<const char* const>(kBalanceColumns))
        if (!statements::sumStatement(s, layout, column).done) state.SkipWithError("the sums did not finish");
    }
  }
  state.SetItemsProcessed(state.iterations() * 4'000'000);
  s.data().closeAll();
}

void BM_StatementsOfTwoMillionRowYears(benchmark::State& state) {
  fillBoth(state, statements::e17vyknapl, statements::SumLayout::Current);
}
void BM_EarlierStatementsOfTwoMillionRowYears(benchmark::State& state) {
  // The earlier full profit and loss has its result on line 60: the firm's
  // lines (56) are lengthened for it, as that layout's tables are.
  fillBoth(state, statements::eivyknapq, statements::SumLayout::Older);
}

BENCHMARK(BM_StatementsOfTwoMillionRowYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarlierStatementsOfTwoMillionRowYears)->Unit(benchmark::kMillisecond);

}  // namespace

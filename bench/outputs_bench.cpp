// Profit and loss, the balance sheet and the account books over the demo
// firm's journal of a million rows: the journal summed into the chart, the lists computed, the
// result stored and the work table written.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/catalogue.h"
#include "data/demo_firm.h"
#include "data/open.h"
#include "data/tables.h"
#include "outputs/account_book.h"
#include "outputs/balance_sheet.h"
#include "outputs/profit_loss.h"
#include "outputs/summation.h"
#include "outputs/turnovers.h"
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/session.h"

namespace {

using namespace obr;

// Every question answered with its first button, nothing shown.
class SilentDialogs final : public DialogService {
 public:
  int ask(const Question&) override { return 0; }
  void status(const std::string&) override {}
  void busy(const std::string&) override {}
  std::optional<Date> calendar(Date initial, int, int) override { return initial; }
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

// The static local runs its initialiser on the first call alone, so the million rows are generated
// once per process and the later calls just hand back the same folder. The reference stays valid
// until the program ends.
const std::filesystem::path& demoFirm() {
  static const std::filesystem::path folder = [] {
    const auto root = std::filesystem::temp_directory_path() / "obratin-bench-outputs" / "U2_2024";
    // The folder's name is fixed, so what an earlier run left under it is deleted before the firm
    // is generated again.
    std::filesystem::remove_all(root.parent_path());
    data::DemoOptions o;
    o.months = 12;
    o.journalRows = 1'000'000;
    return data::makeDemoInstallation(root, o).firmFolder;
  }();
  return folder;
}

// The alias must be a table the catalogue knows, since the layout found for it is dereferenced at
// once. The file's name and its tags both come from that layout, and the table stays open in the
// session under the alias.
db::Table& openTable(Session& s, const char* alias) {
  const data::TableSpec* layout = data::Catalogue::instance().find(alias);
  db::Table& t = s.data().open(data::tableFile(*layout, demoFirm()), alias);
  data::addCatalogueTags(t, *layout, 0);
  return t;
}

// A session over the demo firm's chart and journal, and the year's selection.
struct DemoBooks {
  // The order of the members matters: the session takes the address of the dialogs, and the two
  // tables are opened through the session. Members are destroyed in reverse, so the session goes
  // while its dialogs still exist.
  SilentDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
  db::Table& rozvrh = openTable(s, "rozvrh");
  db::Table& denik = openTable(s, "denik");
};

void BM_ProfitLossOfAMillionRows(benchmark::State& state) {
  // The tables are opened before the loop, and the firm is generated here too if no earlier
  // benchmark did so; neither counts in the measured time.
  DemoBooks d;
  Session& s = d.s;
  db::Table& rozvrh = d.rozvrh;
  db::Table& denik = d.denik;
  outputs::JournalSelection selection;
  selection.to = Date::ymd(2024, 12, 31);
  outputs::ProfitLossOptions options;
  // The report ends on the day the journal's selection ends, so both steps speak of the same
  // period.
  options.to = selection.to;
  for (auto _ : state) {
    outputs::sumJournal(s, rozvrh, denik, selection);
    const outputs::ProfitLoss pl = outputs::computeProfitLoss(s, rozvrh, options, demoFirm());
    benchmark::DoNotOptimize(pl.costTotal);
    // Closed within the loop, so the closing is part of the measured time and the next round finds
    // the alias free.
    s.data().close("qpraso");
  }
  // Rows handled are the rounds times the journal's record count, which lets the runner print rows
  // per second.
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(denik.recordCount()));
}
BENCHMARK(BM_ProfitLossOfAMillionRows)->Unit(benchmark::kMillisecond);

void BM_BalanceSheetOfAMillionRows(benchmark::State& state) {
  DemoBooks d;
  Session& s = d.s;
  db::Table& rozvrh = d.rozvrh;
  db::Table& denik = d.denik;
  outputs::JournalSelection selection;
  selection.to = Date::ymd(2024, 12, 31);
  // The balance sheet takes the same options type as the profit and loss; here too only the end
  // date is set.
  outputs::ProfitLossOptions options;
  options.to = selection.to;
  for (auto _ : state) {
    outputs::sumJournal(s, rozvrh, denik, selection);
    const outputs::BalanceSheet b = outputs::computeBalanceSheet(s, rozvrh, options, demoFirm());
    benchmark::DoNotOptimize(b.assetTotal);
    s.data().close("qpraso");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(denik.recordCount()));
}
BENCHMARK(BM_BalanceSheetOfAMillionRows)->Unit(benchmark::kMillisecond);

void BM_AccountBookOfAMillionRows(benchmark::State& state) {
  DemoBooks d;
  Session& s = d.s;
  db::Table& rozvrh = d.rozvrh;
  db::Table& denik = d.denik;
  outputs::AccountBookConditions c;
  // One account over the whole year. No summation comes first: the builder gets the chart and the
  // journal themselves.
  c.account = "221";
  c.from = Date::ymd(2024, 1, 1);
  c.to = Date::ymd(2024, 12, 31);
  for (auto _ : state) {
    const outputs::AccountBook b = outputs::buildAccountBook(s, rozvrh, denik, c, demoFirm());
    benchmark::DoNotOptimize(b.closing);
    s.data().close("soubor");
  }
}
BENCHMARK(BM_AccountBookOfAMillionRows)->Unit(benchmark::kMillisecond);

void BM_WholeBookOfAMillionRows(benchmark::State& state) {
  DemoBooks d;
  Session& s = d.s;
  db::Table& rozvrh = d.rozvrh;
  db::Table& denik = d.denik;
  outputs::AccountBookConditions c;
  // The account is left at its default here; only the year's range is set.
  c.from = Date::ymd(2024, 1, 1);
  c.to = Date::ymd(2024, 12, 31);
  for (auto _ : state) {
    benchmark::DoNotOptimize(outputs::buildWholeBook(s, rozvrh, denik, c, demoFirm()));
    // The table is closed only when the build has left it open under this alias.
    if (s.data().isOpen("kniha")) s.data().close("kniha");
  }
}
// Two rounds are fixed instead of letting the runner choose their number.
BENCHMARK(BM_WholeBookOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// The turnovers without detail: the summation of the whole journal, the
// analytic listing of every class and its work table.
void BM_TurnoversOfAMillionRows(benchmark::State& state) {
  DemoBooks d;
  Session& s = d.s;
  outputs::TurnoverConditions c;
  // The range begins in April, so January to March of the firm's year lie before it.
  c.from = Date::ymd(2024, 4, 1);
  c.to = Date::ymd(2024, 12, 31);
  c.resultOnly = false;
  c.analyticCode = "XX";
  for (auto _ : state) {
    const std::optional<outputs::TurnoverSums> sums = outputs::sumTurnovers(s, d.rozvrh, d.denik, c);
    // The listing and the writing are given the same last argument; change them together.
    outputs::writeTurnoverTable(s, demoFirm(), outputs::listTurnovers(*sums, c, 10), 10);
    s.data().close("qpraso");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(d.denik.recordCount()));
}
BENCHMARK(BM_TurnoversOfAMillionRows)->Unit(benchmark::kMillisecond);

}  // namespace

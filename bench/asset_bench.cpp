// Speed of the period refresh "Všechny daňové" (the tax recomputation and
// the copy of the year into the card for every asset) over a register of
// 5 000 assets with ten-year tax plans: once over plans whose residuals are
// all out of date (every row rewritten) and once over plans already right
// (nothing to store).
//
// The firm folder is written once per run into a temporary folder and
// removed when the program ends.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "assets/depreciation.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/dialog_service.h"
#include "runtime/session.h"

namespace {

using obr::Date;
using obr::Decimal;

constexpr int kAssets = 5000;

// Answers nothing: the refresh asks and reports nothing when all is well.
class SilentDialogs final : public obr::DialogService {
 public:
  int ask(const obr::Question& q) override { return q.escapeButton; }
  void status(const std::string&) override {}
  void busy(const std::string&) override {}
  std::optional<Date> calendar(Date, int, int) override { return std::nullopt; }
  std::optional<std::string> openFile(const std::string&, const std::vector<obr::FileFilter>&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFile(const std::string&, const std::vector<obr::FileFilter>&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

struct Register {
  std::filesystem::path folder;
  SilentDialogs dialogs;
  std::unique_ptr<obr::Session> s;

  Register() {
    folder = std::filesystem::temp_directory_path() / ("obratin-asset-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    obr::data::createMissingTables(obr::data::Folder::Firm, folder);
    s = std::make_unique<obr::Session>(obr::SessionOptions{.dialogs = &dialogs});
    s->values().set("qroot", folder.string());
    s->values().set("qdirfir", std::string());
    s->values().set("qucobdod", Date::ymd(2026, 1, 1));
    s->values().set("qucobddo", Date::ymd(2026, 12, 31));
    for (const char* alias : {"zpodpis", "zakpro", "ezakpro"}) open(alias);
    obr::db::Table& rates = s->data().get("zpodpis");
    rates.appendBlank();
    rates.set("cisloodp", 1);
    rates.set("druhodp", "R");
    rates.set("sazba", 10);
    rates.set("sazba1", 10);
    rates.commit();
    // The cards, and their plans written as the builder writes them.
    obr::db::Table& cards = s->data().get("ezakpro");
    obr::db::Table& plans = s->data().get("zakpro");
    std::mt19937 random(5000);
    for (int evcis = 1; evcis <= kAssets; ++evcis) {
      const Decimal price = Decimal(std::uniform_int_distribution<int>(10000, 2000000)(random));
      const Date activation = Date::ymd(std::uniform_int_distribution<int>(2018, 2026)(random), 6, 1);
      cards.appendBlank();
      cards.set("evcis", evcis);
      cards.set("invci", "IC" + std::to_string(evcis));
      cards.set("porcena", price);
      cards.set("zvyscel", price);
      cards.set("dataktiv", activation);
      cards.set("cisloodp", 1);
      Decimal residual = price;
      for (int year = 0; residual > Decimal(0); ++year) {
        const Decimal amount = std::min(obr::assets::roundUp(price / Decimal(10)), residual);
        plans.appendBlank();
        plans.set("evcis", evcis);
        plans.set("druhud", "D");
        plans.set("datodpisu", Date::ymd(activation.year() + year, 12, 31));
        plans.set("rocodpis", amount);
        plans.set("zvyscel", price);
        residual -= amount;
      }
    }
    cards.commit();
    plans.commit();
  }
  ~Register() {
    s.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  void open(const char* alias) {
    const obr::data::TableSpec* layout = obr::data::Catalogue::instance().find(alias);
    obr::db::Table& t = s->data().open(obr::data::tableFile(*layout, folder), layout->alias);
    obr::data::addCatalogueTags(t, *layout, 0);
    t.goTop();
  }

  // Every plan row's residual and accumulated depreciation out of date.
  void spoil() {
    obr::db::Table& plans = s->data().get("zakpro");
    plans.scan([](obr::db::Table& t) {
      t.set("zustcena", 1);
      t.set("opravky", 1);
    });
    plans.commit();
  }

  void refreshAll() {
    obr::assets::forEachAsset(*s, [](obr::Session& x) { obr::assets::OPRAVKYD(x); });
  }
};

Register& theRegister() {
  static Register r;
  return r;
}

void BM_RefreshAllTaxPlansOutOfDate(benchmark::State& state) {
  Register& r = theRegister();
  for (auto _ : state) {
    state.PauseTiming();
    r.spoil();
    state.ResumeTiming();
    r.refreshAll();
  }
  state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_RefreshAllTaxPlansOutOfDate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshAllTaxPlansUpToDate(benchmark::State& state) {
  Register& r = theRegister();
  r.refreshAll();
  for (auto _ : state) r.refreshAll();
  state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_RefreshAllTaxPlansUpToDate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

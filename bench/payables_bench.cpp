// Speed of the payables list over 100 000 received invoices: the list
// opened over `dofa` restricted to the unpaid invoices (a view of the
// table, counted as a grid counts it), a search applied, and the ageing of
// the debts computed over what it admits.
//
// The firm is written once per run into a temporary folder and removed when
// the program ends.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "payments/payables.h"
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/table_model.h"
#include "runtime/session.h"

namespace {

using obr::Date;
using obr::Decimal;
namespace fs = std::filesystem;

constexpr int kInvoices = 100'000;

class QuietDialogs final : public obr::DialogService {
 public:
  int ask(const obr::Question&) override { return 0; }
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

class PayablesFirm {
 public:
  PayablesFirm() : dir_(fs::temp_directory_path() / ("obratin-payables-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
    const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find("dofa");
    obr::data::createTable(layout, dir_, &clock_);
    auto s = session();
    obr::db::Table& t = s->data().open(obr::data::tableFile(layout, dir_), "dofa");
    std::mt19937 rng(7);
    const Date start = Date::ymd(2023, 1, 1);
    for (int i = 1; i <= kInvoices; ++i) {
      t.appendBlank();
      t.set("blok", i % 10 == 0 ? "21" : "10");
      t.set("porci", i);
      t.set("zpupla", i % 20 == 0 ? "H" : "U");
      const Date issued = start.addDays(static_cast<int>(rng() % 450));
      t.set("datvy", issued);
      t.set("datspl", issued.addDays(14));
      if (i % 3 == 0) t.set("datzapl", issued.addDays(10));
      t.set("predmet", "Dodávka materiálu " + std::to_string(i));
      t.set("vars", std::to_string(2023000000 + i));
      t.set("doduc", std::to_string(100000 + i % 5000) + "/0300");
      t.set("castka23", Decimal::fromUnits(static_cast<long long>(rng() % 10'000'000), 2));
      t.set("dandph23", Decimal::fromUnits(static_cast<long long>(rng() % 2'000'000), 2));
      if (i % 1000 == 999 && !t.commit()) std::abort();
    }
    if (!t.commit()) std::abort();
  }
  ~PayablesFirm() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  PayablesFirm(const PayablesFirm&) = delete;
  PayablesFirm& operator=(const PayablesFirm&) = delete;

  std::unique_ptr<obr::Session> session() {
    auto s = std::make_unique<obr::Session>(obr::SessionOptions{.clock = &clock_, .dialogs = &dialogs_});
    obr::SharedValues& v = s->values();
    v.set("qroot", dir_.string());
    v.set("qdirfir", std::string());
    v.set("qmain", 0);
    v.set("datod", Date::ymd(2023, 6, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
    v.set("qdrblok", 1);
    v.set("qblok", std::string(" "));
    v.set("qstredi", std::string(4, ' '));
    v.set("qdrdatum", 2);
    v.set("qciucd", std::string("0300"));
    v.set("qvars", std::string("7"));
    v.set("qretez", std::string("materiálu"));
    v.set("qporci", 0);
    v.set("qcastka", 0);
    return s;
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  obr::FixedClock clock_{obr::DateTime(Date::ymd(2024, 3, 31), 8, 0, 0)};
  QuietDialogs dialogs_;
};

PayablesFirm& payablesFirm() {
  static PayablesFirm f;
  return f;
}

void BM_PayablesListSearchAndAgeing(benchmark::State& state) {
  PayablesFirm& f = payablesFirm();
  const obr::data::TableSpec& layout = *obr::data::Catalogue::instance().find("dofa");
  for (auto _ : state) {
    auto s = f.session();
    obr::db::Table& dofa = s->data().open(obr::data::tableFile(layout, f.dir()), "dofa");
    obr::data::addCatalogueTags(dofa, layout, 0);
    obr::payments::restrictToUnpaid(dofa);
    dofa.setOrder("datspl");
    obr::ui::TableModel list(dofa);
    list.countAll();
    dofa.setFilter(obr::payments::payablesSearch(*s, dofa, nullptr));
    list.reload();
    list.countAll();
    const obr::payments::PayablesAgeing a = obr::payments::payablesAgeing(dofa, s->values().date("datdo"));
    benchmark::DoNotOptimize(a.owed);
    benchmark::DoNotOptimize(list.rowCount());
    s->data().closeAll();
  }
  state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_PayablesListSearchAndAgeing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

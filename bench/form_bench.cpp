// Speed of laying out a form: an invoice of 3000 lines whose descriptions
// wrap over several lines each, so that the document runs to more than 200
// A4 pages with its headers, carried totals and closing sections. Laid out
// once with the estimated widths of the report font (the step without Qt),
// and once with the font's own widths as the print dialog lays it out.

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "gui_application.h"
#include "runtime/clock.h"
#include "runtime/dialog_service.h"
#include "runtime/report_form.h"
#include "runtime/screens/report_render.h"
#include "runtime/session.h"
#include "support/sample_forms.h"

namespace {

using namespace obr;

// No dialog is ever shown by a layout.
class NoDialogs final : public DialogService {
 public:
  int ask(const Question&) override { throw std::logic_error("a layout asked a question"); }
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

void layOut(benchmark::State& state, const report::TextMeasure& measure) {
  NoDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2025, 3, 14), 10, 0, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  db::Table& t = test::invoiceTables(
      s, 3000,
      "řezivo smrkové, hranoly 100 × 100 mm, délka 4 m, sušené, hoblované se sraženými hranami, dodané na "
      "paletách včetně dopravy na stavbu a složení");
  const report::FormDefinition form = test::sampleInvoice();
  report::LayoutOptions options;
  options.measure = measure;
  std::size_t pages = 0;
  for (auto _ : state) {
    report::Layout l = report::layoutForm(form, t, s, options);
    pages = l.pages.size();
    benchmark::DoNotOptimize(l);
  }
  if (pages < 200) state.SkipWithError("the document has fewer than 200 pages");
  state.counters["pages"] = static_cast<double>(pages);
}

void BM_InvoiceOf3000Lines_EstimatedWidths(benchmark::State& state) { layOut(state, report::estimatedWidth); }
BENCHMARK(BM_InvoiceOf3000Lines_EstimatedWidths)->Unit(benchmark::kMillisecond);

void BM_InvoiceOf3000Lines_FontWidths(benchmark::State& state) {
  obr::bench::ensureGuiApplication();
  if (std::string e = ui::loadReportFont(); !e.empty()) {
    state.SkipWithError(e.c_str());
    return;
  }
  layOut(state, ui::reportTextMeasure());
}
BENCHMARK(BM_InvoiceOf3000Lines_FontWidths)->Unit(benchmark::kMillisecond);

}  // namespace

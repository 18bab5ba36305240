#pragma once
// Checks on laid-out pages (report_layout.h): where each text run is
// painted, and which runs would be painted over each other.

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/report_layout.h"

namespace obr::test {

// The rectangle a text run covers when painted: its measured width placed
// in its box by its alignment, a line of its size high, centred in the box
// as the renderer centres it.
struct Run {
  const report::TextItem* item;
  double x0, x1, y0, y1;
};

inline Run runOf(const report::TextItem& t, const report::TextMeasure& measure) {
  const double w = measure(t.text, t.pt, t.bold);
  double x0 = t.x;
  if (t.align == report::Align::Right) x0 = t.x + t.width - w;
  if (t.align == report::Align::Center) x0 = t.x + (t.width - w) / 2;
  const double lh = report::geometry::lineHeight(t.pt);
  const double y0 = t.y + (t.height - lh) / 2;
  return {&t, x0, x0 + w, y0, y0 + lh};
}

// Pairs of runs of the page that overlap, and runs wider than their box.
inline std::vector<std::string> paintingFaults(const report::Page& p, const report::TextMeasure& measure) {
  constexpr double eps = 1e-6;
  std::vector<Run> runs;
  std::vector<std::string> faults;
  for (const report::TextItem& t : p.texts) {
    if (t.text.empty()) continue;
    Run r = runOf(t, measure);
    if (r.x1 - r.x0 > t.width + eps) faults.push_back("\"" + t.text + "\" is wider than its box");
    runs.push_back(r);
  }
  for (std::size_t i = 0; i < runs.size(); ++i)
    for (std::size_t j = i + 1; j < runs.size(); ++j) {
      const Run &a = runs[i], &b = runs[j];
      if (a.x0 < b.x1 - eps && b.x0 < a.x1 - eps && a.y0 < b.y1 - eps && b.y0 < a.y1 - eps)
        faults.push_back("\"" + a.item->text + "\" overlaps \"" + b.item->text + "\"");
    }
  return faults;
}

}  // namespace obr::test

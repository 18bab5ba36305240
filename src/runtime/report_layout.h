#pragma once
// Laying a report out: a definition and a table become pages of positioned
// texts and rules, in millimetres from the top left corner of the sheet (A4
// for a list; a form has its own, report_form.h).
// Nothing here draws; the screens paint the pages on a PDF writer, a
// printer or a preview, so what a print holds is decided (and tested) here.
//
// The rows are the table's visible rows (its filter, key range and deleted
// rows setting) in its current order, optionally narrowed further by a
// condition of the print; the table's current row is the same afterwards.
// A page holds, from the top: the firm and the print date, a rule, the
// title, the header values, the column headings with a rule under them, the
// rows, group and summary bands, and at the bottom a rule and the page
// number. A band that does not fit on the page begins the next one, and a
// group's header never stays alone at the bottom of a page. Sums are exact
// Decimals of the printed values, before their rounding to the column's
// places.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/report.h"
#include "runtime/session.h"

namespace obr::report {

// The sheet and its margins, in millimetres.
namespace geometry {
inline constexpr double kA4Short = 210;
inline constexpr double kA4Long = 297;
inline constexpr double kMarginLeft = 12;
inline constexpr double kMarginRight = 12;
inline constexpr double kMarginTop = 10;
inline constexpr double kMarginBottom = 10;
inline constexpr double kHeaderPt = 8;   // firm, date, page number
inline constexpr double kTitlePt = 13;
inline constexpr double kCellPadding = 0.8;  // on either side of a cell's text
// The height of a line of text of that size.
double lineHeight(double pt);
double pageWidth(Orientation o);
double pageHeight(Orientation o);
// The width between the side margins.
double printableWidth(Orientation o);
// A column's width in millimetres.
double columnWidth(const Width& w, double fontPt);
}  // namespace geometry

// The width in millimetres of a text in the report font at a size. The
// screens give the exact one of the font they embed; without it the layout
// estimates from the proportions of DejaVu Sans.
using TextMeasure = std::function<double(std::string_view utf8, double pt, bool bold)>;
double estimatedWidth(std::string_view utf8, double pt, bool bold);

struct LayoutOptions {
  TextMeasure measure;  // estimatedWidth when not given
  // The print's own condition over the table's rows (the print dialog's
  // extra clause); all visible rows when not given.
  std::function<bool(const db::Row&)> condition;
};

struct TextItem {
  std::string text;
  double x = 0, y = 0;  // top left of the text's box
  double width = 0, height = 0;
  Align align = Align::Left;  // Left, Right or Center within the box
  double pt = 9;
  bool bold = false;
};

struct LineItem {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double thickness = 0.2;
};

struct Page {
  std::vector<TextItem> texts;
  std::vector<LineItem> lines;
  std::size_t rows = 0;  // detail rows on the page
};

// One closed group, in the order the footers print (inner levels first).
struct GroupTotal {
  int level = 0;  // 0 the outermost
  std::string key;
  std::string label;
  std::size_t rows = 0;
  std::map<std::string, Decimal> sums;  // by column id
};

struct Layout {
  std::string title;
  Orientation orientation = Orientation::Portrait;
  double pageWidth = geometry::kA4Short;
  double pageHeight = geometry::kA4Long;
  std::vector<Page> pages;
  std::vector<GroupTotal> groups;
  std::map<std::string, Decimal> totals;  // the summary's sums by column id
  std::size_t rows = 0;                   // detail rows printed
  // The band area of each page and the height of a row, for whoever needs
  // to know how many rows a page takes.
  double bodyTop = 0, bodyBottom = 0, rowHeight = 0;
};

// Throws what the table throws (db::DbError for a field it lacks) and what
// the definition's functions throw.
Layout layoutReport(const ReportDefinition& definition, db::Table& table, Session& session,
                    const LayoutOptions& options = {});

// The report of that name over the table, a list (layoutReport) or a form
// (layoutForm, report_form.h): the layout, or the message why not (no
// definition of the name; no table to print).
struct NamedLayout {
  std::optional<Layout> layout;
  std::string error;
  explicit operator bool() const { return layout.has_value(); }
};
inline const std::string kNoTableToPrint = "Není vybrána žádná tabulka k tisku";
NamedLayout layoutNamedReport(const ReportRegistry& registry, std::string_view name, db::Table* table,
                              Session& session, const LayoutOptions& options = {});

}  // namespace obr::report

#pragma once
// Painting laid-out reports (report_layout.h) through Qt: into a PDF file,
// on a printer, and in the print preview. The pages are painted exactly as
// laid out, in millimetres from the sheet's corner, in DejaVu Sans (Debian's
// fonts-dejavu-core), which has every Czech letter; the PDF embeds the font,
// so the file reads the same on a machine without it.
//
// A page range picks pages of the laid-out report (numbered from 1, as the
// footers number them); the page numbers printed stay those of the whole
// report. A range holding no page of the report prints nothing and says so.

#include <QFont>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/report.h"
#include "runtime/report_layout.h"
#include "runtime/session.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace obr::ui {

inline const char* const kReportFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kReportBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const char* const kReportFontFamily = "DejaVu Sans";
inline const std::string kPreviewTitle = "Náhled tisku";

// Adds the report font to the application's fonts (once); the message why
// not when its files are missing, empty when it is there.
std::string loadReportFont();
// The report font at a size in points, unhinted so that its widths scale
// with the size and the layout's measure holds on every device.
QFont reportFont(double pt, bool bold);
// The exact widths of the report font, for the layout to cut texts by.
report::TextMeasure reportTextMeasure();

// The named report over the table, laid out with the report font's widths;
// the message when the name has no definition or there is no table.
report::NamedLayout layoutForPrint(const report::ReportRegistry& registry, std::string_view name, db::Table* table,
                                   Session& session, report::LayoutOptions options = {});

struct PageRange {
  int first = 1;
  int last = 999;
};

struct RenderResult {
  bool ok = false;
  std::string error;  // in Czech, when !ok
  int pages = 0;      // pages painted (all copies)
  explicit operator bool() const { return ok; }
};

// Writes the pages into a PDF file (replaced when it exists), on the
// layout's sheet (A4, A5, an envelope, ...) at 300 dpi.
RenderResult writePdf(const report::Layout& layout, const std::filesystem::path& file, PageRange range = {});

// Prints the pages on the printer, which gets the layout's sheet (its size in its
// orientation); copies are left to the printer when it makes copies itself
// and painted one after another (collated) when it does not.
RenderResult printLayout(const report::Layout& layout, QPrinter& printer, PageRange range = {}, int copies = 1);

// The preview window "Náhled tisku" of the pages, for the caller to show;
// printing from it prints the same pages.
std::unique_ptr<QPrintPreviewDialog> makePreview(const report::Layout& layout, QWidget* parent,
                                                 PageRange range = {});
// Shows the preview modally until the user closes it.
void showPreview(const report::Layout& layout, QWidget* parent, PageRange range = {});

}  // namespace obr::ui

/*
 * Paints laid-out reports, measured in millimetres, into a PDF, on a printer or in a preview. All
 * three outputs take the same path: spanOf cuts the page range to the pages there are, sheetOf
 * describes the paper, and paintSpan scales and paints each page. writePdf and printLayout check
 * the font and the range before they touch their output, and report a failure in the result's
 * error. The texts are measured with the same reportFont they are painted with, so a change to
 * that font changes both the layout and the painting.
 */
#include "runtime/screens/report_render.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "runtime/aside_file.h"

namespace obr::ui {

namespace {

// The length is passed on because a string_view needn't end with a zero byte.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QPageLayout sheetOf(const report::Layout& layout) {
  // The sheet as it stands in the printer, its short side first; a known
  // size goes by its name (A4, A5, DL), so that a printer feeds the right paper.
  const bool landscape = layout.pageWidth > layout.pageHeight;
  // A layout 297 wide and 210 high becomes the portrait size 210 × 297, found as A4, with the
  // orientation set to landscape.
  const QSizeF portrait(std::min(layout.pageWidth, layout.pageHeight), std::max(layout.pageWidth, layout.pageHeight));
  const QPageSize::PageSizeId id = QPageSize::id(portrait, QPageSize::Millimeter, QPageSize::ExactMatch);
  // ExactMatch keeps a size of its own as given; a looser match could replace it with a standard
  // size close to it.
  const QPageSize size = id != QPageSize::Custom
                             ? QPageSize(id)
                             : QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  // The layout places everything itself, so the device gets no margins.
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

// The pages of the range that the report has, as 0-based indexes [from, to).
struct Span {
  // The default span is empty, which is what spanOf returns when no page fits.
  std::size_t from = 0, to = 0;
  bool empty() const { return from >= to; }
};

Span spanOf(const report::Layout& layout, PageRange range) {
  const auto n = static_cast<long long>(layout.pages.size());
  // With 5 pages, the range 2 to 999 is cut to 2 to 5 and gives the indexes [1, 5); the range 7 to
  // 9 becomes 7 to 5 and is empty. A report without pages has last 0 and is empty too.
  const long long first = std::max<long long>(range.first, 1);
  const long long last = std::min<long long>(range.last, n);
  if (first > last) return {};
  return {static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last)};
}

std::string emptyRangeMessage(const report::Layout& layout, PageRange range) {
  return "Zvolený rozsah stran " + std::to_string(range.first) + "–" + std::to_string(range.last) +
         " neobsahuje žádnou stranu tisku (počet stran tisku: " + std::to_string(layout.pages.size()) + ")";
}

void paintPage(QPainter& p, const report::Page& page, double scale) {
  for (const report::LineItem& l : page.lines) {
    QPen pen(Qt::black);
    pen.setWidthF(l.thickness * scale);
    p.setPen(pen);
    p.drawLine(QPointF(l.x1 * scale, l.y1 * scale), QPointF(l.x2 * scale, l.y2 * scale));
  }
  p.setPen(Qt::black);
  for (const report::TextItem& t : page.texts) {
    if (t.text.empty()) continue;
    // The size stays in points and isn't multiplied by the scale, since the painter converts
    // points by the device's own resolution.
    p.setFont(reportFont(t.pt, t.bold));
    const Qt::Alignment h = t.align == report::Align::Right    ? Qt::AlignRight
                            : t.align == report::Align::Center ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
    p.drawText(QRectF(t.x * scale, t.y * scale, t.width * scale, t.height * scale),
               static_cast<int>(h | Qt::AlignVCenter | Qt::TextSingleLine), qs(t.text));
  }
}

// Paints the span `copies` times onto a device the painter is active on.
int paintSpan(QPainter& p, QPagedPaintDevice& device, const report::Layout& layout, Span span, int copies) {
  // With no margins the width in pixels stands for the whole sheet: an A4 page at 300 dpi is about
  // 2480 pixels over 210 mm, roughly 11.8 pixels per millimetre. The sheet must therefore be set
  // before this is read.
  const double scale = device.width() / layout.pageWidth;  // device pixels per millimetre
  int painted = 0;
  for (int c = 0; c < copies; ++c) {
    for (std::size_t k = span.from; k < span.to; ++k) {
      // The painter starts on a first page already, so a new one is begun only between pages;
      // calling it after each page would leave a blank sheet at the end. Two copies of three pages
      // come out as 1 2 3 1 2 3.
      if (painted > 0) device.newPage();
      paintPage(p, layout.pages[k], scale);
      ++painted;
    }
  }
  return painted;
}

void prepare(QPrinter& printer, const report::Layout& layout) {
  printer.setFullPage(true);
  printer.setPageLayout(sheetOf(layout));
}

}  // namespace

std::string loadReportFont() {
  // Runs at the first call and keeps its answer, failure included, for the rest of the program's
  // run. The application object must exist by then, as Qt's font database needs it.
  static const std::string status = [] {
    // Both faces are required: without the bold file Qt would substitute another bold, with
    // different widths.
    for (const char* file : {kReportFontFile, kReportBoldFontFile}) {
      if (!QFile::exists(file) || QFontDatabase::addApplicationFont(file) < 0)
        return "Chybí písmo DejaVu Sans (" + std::string(file) + "): nainstalujte balík fonts-dejavu-core";
    }
    return std::string();
  }();
  return status;
}

QFont reportFont(double pt, bool bold) {
  QFont f(kReportFontFamily);
  f.setPointSizeF(pt);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  // Without kerning a letter's advance doesn't depend on its neighbours.
  f.setKerning(false);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

report::TextMeasure reportTextMeasure() {
  // Without the font a layout can still be made from estimated widths; writePdf and printLayout
  // then refuse it with the font's message.
  if (!loadReportFont().empty()) return report::estimatedWidth;
  // Measured at a large size, where rounding is negligible, and scaled.
  constexpr int kPixels = 2000;
  auto metrics = [](bool bold) {
    QFont f = reportFont(10, bold);
    // The pixel size replaces the 10 points given above, so that number has no effect on the
    // result.
    f.setPixelSize(kPixels);
    return std::make_shared<QFontMetricsF>(f);
  };
  // The metrics are built once and shared by the copies of the returned function, which also keep
  // them alive.
  auto regular = metrics(false), heavy = metrics(true);
  return [regular, heavy](std::string_view utf8, double pt, bool bold) {
    const double advance = (bold ? heavy : regular)->horizontalAdvance(qs(utf8));
    // Dividing by kPixels gives the width for a size of one, and 25.4 / 72 turns points into
    // millimetres. An advance of 1000 at 10 points is 0.5 × 10 × 0.353, about 1.76 mm.
    return advance / kPixels * pt * 25.4 / 72.0;
  };
}

report::NamedLayout layoutForPrint(const report::ReportRegistry& registry, std::string_view name, db::Table* table,
                                   Session& session, report::LayoutOptions options) {
  // A measure the caller has set is kept.
  if (!options.measure) options.measure = reportTextMeasure();
  return report::layoutNamedReport(registry, name, table, session, options);
}

RenderResult writePdf(const report::Layout& layout, const std::filesystem::path& file, PageRange range) {
  RenderResult r;
  if (std::string e = loadReportFont(); !e.empty()) {
    r.error = e;
    return r;
  }
  const Span span = spanOf(layout, range);
  if (span.empty()) {
    r.error = emptyRangeMessage(layout, range);
    return r;
  }
  // Written aside and renamed over the file: an older PDF of that name stays
  // whole until the new one is, and nothing planted in the folder is followed.
  AsideFile aside(file);
  QFile out;
  // DontCloseHandle leaves the descriptor to the aside file, so closing `out` further down doesn't
  // take it away before place() is called.
  if (!aside.ok() || !out.open(aside.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
    r.error = "Soubor " + file.string() + " nelze zapsat";
    return r;
  }
  {
    // The painter is declared after the writer and so is destroyed before it, on the early return
    // too. Both are gone before the file is flushed and checked.
    QPdfWriter writer(&out);
    writer.setResolution(300);
    writer.setPageLayout(sheetOf(layout));
    writer.setTitle(qs(layout.title));
    writer.setCreator(QStringLiteral("Obratin U2"));
    QPainter p;
    if (!p.begin(&writer)) {
      r.error = "Soubor " + file.string() + " nelze zapsat";
      return r;
    }
    r.pages = paintSpan(p, writer, layout, span, 1);
    p.end();
  }
  // The flush comes first, because a write error such as a full disk may show only when the
  // buffered data goes out.
  const bool whole = out.flush() && out.error() == QFileDevice::NoError && out.size() > 0;
  out.close();
  // The file takes its final name only when it was written whole; on a failure the page count goes
  // back to 0, so the result doesn't claim pages that aren't there.
  if (!whole || !aside.place()) {
    r.error = "Soubor " + file.string() + " nebyl vytvořen";
    r.pages = 0;
    return r;
  }
  r.ok = true;
  return r;
}

RenderResult printLayout(const report::Layout& layout, QPrinter& printer, PageRange range, int copies) {
  RenderResult r;
  if (std::string e = loadReportFont(); !e.empty()) {
    r.error = e;
    return r;
  }
  const Span span = spanOf(layout, range);
  if (span.empty()) {
    r.error = emptyRangeMessage(layout, range);
    return r;
  }
  // Zero or a negative number of copies prints one.
  copies = std::max(copies, 1);
  // The sheet, the name and the copy count are set before the painter begins, as a print job
  // already running doesn't take them over.
  prepare(printer, layout);
  printer.setDocName(qs(layout.title));
  printer.setCollateCopies(true);
  int painted = copies;
  // For three copies of two pages, a printer that makes copies gets the count 3 and two painted
  // pages; another gets the count 1 and six painted pages. The count is reset to 1 so that one
  // left from earlier use can't multiply the painted copies.
  if (printer.supportsMultipleCopies()) {
    printer.setCopyCount(copies);
    painted = 1;
  } else {
    printer.setCopyCount(1);
  }
  QPainter p;
  if (!p.begin(&printer)) {
    r.error = "Tisk na tiskárnu " + printer.printerName().toStdString() + " se nezdařil";
    return r;
  }
  r.pages = paintSpan(p, printer, layout, span, painted);
  // A job can still fail when it is finished, so success is reported only after end().
  if (!p.end()) {
    r.error = "Tisk na tiskárnu " + printer.printerName().toStdString() + " se nezdařil";
    r.pages = 0;
    return r;
  }
  r.ok = true;
  return r;
}

std::unique_ptr<QPrintPreviewDialog> makePreview(const report::Layout& layout, QWidget* parent, PageRange range) {
  loadReportFont();
  auto dialog = std::make_unique<QPrintPreviewDialog>(parent);
  dialog->setWindowTitle(qs(kPreviewTitle));
  prepare(*dialog->printer(), layout);
  // The dialog paints after this function has returned, and again whenever the preview is
  // refreshed or printed, so it holds its own copy of the layout instead of the caller's
  // reference.
  auto pages = std::make_shared<const report::Layout>(layout);
  QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                   [pages, range](QPrinter* printer) {
                     const Span span = spanOf(*pages, range);
                     if (span.empty()) return;
                     // A printer chosen from the preview may not make copies itself.
                     const int copies = printer->supportsMultipleCopies() ? 1 : std::max(printer->copyCount(), 1);
                     QPainter p;
                     if (!p.begin(printer)) return;
                     paintSpan(p, *printer, *pages, span, copies);
                     p.end();
                   });
  return dialog;
}

void showPreview(const report::Layout& layout, QWidget* parent, PageRange range) {
  std::unique_ptr<QPrintPreviewDialog> d = makePreview(layout, parent, range);
  d->exec();
}

}  // namespace obr::ui

#pragma once
// Where the print dialogs send a print: the installed printers, a printer
// to paint on, the preview window and the viewer a written PDF is opened
// in. The program uses the desktop's own (system()); a test gives its own
// printers (a PDF-writing QPrinter stands in for a real one) and looks at
// what the preview would show instead of waiting for a window.

#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>

#include "runtime/report_layout.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/shell_open.h"

class QPrinter;
class QWidget;

namespace obr::ui {

struct PrintDevices {
  // Names of the installed printers, the default one first; empty when
  // there is none.
  std::function<QStringList()> printers;
  // A printer of that name to paint on.
  std::function<std::unique_ptr<QPrinter>(const QString& name)> printer;
  // Shows the pages in the preview window "Náhled tisku" until it is closed.
  std::function<void(const report::Layout&, QWidget* parent, PageRange)> preview;
  // Opens a PDF the user has just had written in the desktop's viewer.
  std::function<screens::ShellOpenResult(const std::filesystem::path&)> openDocument;

  // The desktop's printers (QPrinterInfo), the Qt preview window and the
  // desktop's viewer (shellOpen of a file of the user's own choice).
  static PrintDevices system();
};

}  // namespace obr::ui

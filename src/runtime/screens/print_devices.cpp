/*
 * Binds the four hooks of the print dialogs to the desktop's printers, the preview window and the
 * viewer; the lambdas capture nothing, so they stay valid after the function returns.
 */
#include "runtime/screens/print_devices.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace obr::ui {

PrintDevices PrintDevices::system() {
  PrintDevices d;
  d.printers = [] {
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString preferred = QPrinterInfo::defaultPrinterName();
    // Moves the default printer to the front without listing it twice; a default name the list
    // doesn't hold is left out.
    if (!preferred.isEmpty() && names.removeAll(preferred) > 0) names.prepend(preferred);
    return names;
  };
  d.printer = [](const QString& name) {
    return std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
  };
  d.preview = [](const report::Layout& layout, QWidget* parent, PageRange range) {
    showPreview(layout, parent, range);
  };
  d.openDocument = [](const std::filesystem::path& file) {
    return screens::shellOpen(file, shell::Origin::UserChoice, {});
  };
  return d;
}

}  // namespace obr::ui

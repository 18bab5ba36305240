#include "runtime/screens/application.h"

#include <stdexcept>

namespace obr::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Obratin U2"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  if (!hook_) return QApplication::notify(receiver, event);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    hook_(e);
  } catch (...) {
    hook_(std::runtime_error("Neznámá chyba programu"));
  }
  return true;
}

}  // namespace obr::ui

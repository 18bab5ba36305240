/*
 * Qt application object that loads Qt's own Czech texts at start and, once a hook is set, hands it
 * exceptions escaping an event handler, so one failed event does not end the event loop.
 */
#include "runtime/screens/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <stdexcept>

namespace obr::ui {

QTranslator* installQtCzech(QCoreApplication& app) {
  auto* czech = new QTranslator(&app);
  // "qt_cs" gathers the catalogues of Qt's modules (qtbase_cs among them).
  if (!czech->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qt"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(czech)) {
    delete czech;
    return nullptr;
  }
  return czech;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Obratin U2"));
  installQtCzech(*this);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  // Without a hook, exceptions pass on to the caller.
  if (!hook_) return QApplication::notify(receiver, event);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    hook_(e);
  } catch (...) {
    hook_(std::runtime_error("Neznámá chyba programu"));
  }
  // The sender sees the event as handled, though its handler was cut short.
  return true;
}

}  // namespace obr::ui

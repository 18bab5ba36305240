#include "runtime/screens/application.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>

#include "runtime/screens/qt_dialog_service.h"
#include "runtime/screens/screen_host.h"
#include "runtime/session.h"

namespace obr::ui {

int runApplication(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Obratin U2"));

  QtDialogService dialogs;
  Session session({.dialogs = &dialogs});
  session.values().set("qroot", QDir::currentPath().toStdString());

  // The caption carries the installation root: the folder the program was started in.
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Obratin U2 24.0 - %1").arg(QDir::currentPath()));
  window.resize(780, 540);
  auto* label = new QLabel(QStringLiteral("Podvojné účetnictví U2"), &window);
  label->setAlignment(Qt::AlignCenter);
  window.setCentralWidget(label);

  // Every screen of this run opens over the main window through this host.
  ScreenHost host(&window);
  window.show();
  return app.exec();
}

}  // namespace obr::ui

#pragma once
// The Qt application object of the program. Besides what QApplication does
// it is the last place a run-time error of a screen can be caught: an
// exception that leaves an event handler or a slot reaches notify(), which
// hands it to the program's error handler instead of letting it end the
// process without a word.

#include <QApplication>
#include <QTranslator>
#include <exception>
#include <functional>

namespace obr::ui {

// Qt's own Czech texts (the file choosers, the standard buttons) from the
// system's translations folder (Debian's qt6-translations-l10n), installed
// into the application; none when the folder has no Czech catalogue, and the
// dialogs then speak English. The translator belongs to the application.
QTranslator* installQtCzech(QCoreApplication& app);

class Application : public QApplication {
  Q_OBJECT
 public:
  // Told about an error that left the handling of an event; the event counts
  // as handled afterwards.
  using ErrorHook = std::function<void(const std::exception&)>;

  Application(int& argc, char** argv);

  void setErrorHook(ErrorHook hook) { hook_ = std::move(hook); }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  ErrorHook hook_;
};

}  // namespace obr::ui

/*
 * Shows the program's questions, notices, calendar and file choosers as Qt windows and turns what
 * the user did into plain values. The modal dialogs take the window on top as their parent and
 * block until they are closed, and a chooser or calendar that was cancelled gives nullopt. The
 * status and busy windows don't block: each is created at its first use, kept by the service and
 * shown again with the next text.
 */
#include "runtime/screens/qt_dialog_service.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

#include "runtime/screens/button_rules.h"
#include "runtime/screens/calendar_placement.h"
#include "runtime/screens/notice_window.h"
#include "runtime/screens/retdate.h"

namespace obr::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Dialogs belong to the screen on top, so they stay above it.
QWidget* dialogParent() {
  // A modal window goes first, since a dialog opened over another window could end up behind it.
  // The fallback is null when no window of the program is active, and the dialog then has no
  // parent.
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

QMessageBox::Icon iconOf(Icon i) {
  switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QString fileFilterText(const std::vector<FileFilter>& filters) {
  QStringList parts;
  // The label stands first in each part, which saveFile relies on to find the filter again. An
  // extension "XLS" is shown as "*.xls"; an empty list gives an empty text.
  for (const FileFilter& f : filters)
    parts << QStringLiteral("%1 (*.%2)").arg(qs(f.label), qs(f.extension).toLower());
  return parts.join(QStringLiteral(";;"));
}

std::unique_ptr<QMessageBox> makeQuestionBox(const Question& q, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  box->setIcon(iconOf(q.icon));
  box->setWindowTitle(qs(q.title));
  box->setText(qs(q.text));
  // Without this Qt guesses the format, and a text that looks like HTML would be shown as markup
  // instead of as written.
  box->setTextFormat(Qt::PlainText);
  for (std::size_t i = 0; i < q.buttons.size(); ++i) {
    // One role for all keeps the buttons in the order the question gives.
    QPushButton* b = box->addButton(qs(obr::ui::shownCaption(q.buttons[i])), QMessageBox::ActionRole);
    // The name carries the button's index, by which ask() recognises the button clicked; captions
    // wouldn't do, as two of them may be equal.
    b->setObjectName(QStringLiteral("button%1").arg(i));
    // An index that matches no button, such as -1, sets nothing here, and the choice is left to
    // Qt.
    if (static_cast<int>(i) == q.defaultButton) box->setDefaultButton(b);
    if (static_cast<int>(i) == q.escapeButton) box->setEscapeButton(b);
  }
  return box;
}

QtDialogService::QtDialogService(const Clock& clock) : clock_(clock) {}

QtDialogService::~QtDialogService() = default;

int QtDialogService::ask(const Question& q) {
  auto box = makeQuestionBox(q, dialogParent());
  box->exec();
  // Esc counts for Qt as a click on the escape button. When no button was recorded, or its name
  // matches none, the question's escapeButton is the answer.
  QAbstractButton* clicked = box->clickedButton();
  for (std::size_t i = 0; i < q.buttons.size(); ++i)
    if (clicked && clicked->objectName() == QStringLiteral("button%1").arg(i)) return static_cast<int>(i);
  return q.escapeButton;
}

void QtDialogService::status(const std::string& text) {
  // One window serves all status texts, so a new text takes the place of the former one instead of
  // opening a second window.
  if (!status_) status_ = std::make_unique<NoticeWindow>();
  status_->showText(qs(text), kStatusLifetime);
}

namespace {

// Ends the wait of a notice at the first key press or mouse click anywhere.
class AnyKeyOrClick : public QObject {
 public:
  // Holds only a reference to the loop, so the filter must not outlive it; notice() declares the
  // loop first for that reason.
  explicit AnyKeyOrClick(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
        loop_.quit();
        return true;  // the key or click only ends the wait
      default:
        return false;
    }
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

void QtDialogService::notice(const std::string& text) {
  NoticeWindow window;
  window.showText(qs(text));
  QEventLoop loop;
  AnyKeyOrClick ender(loop);
  // Installed on the application, the filter sees a key or click before whichever widget it was
  // meant for, so the window needs no focus to be ended.
  qApp->installEventFilter(&ender);
  // Other events are still handled in this loop, timers and repaints among them, so other code of
  // the program may run before notice() returns.
  loop.exec();
  qApp->removeEventFilter(&ender);
  window.hide();
}

void QtDialogService::busy(const std::string& text) {
  // An empty text ends the busy state; the window is only hidden, ready for the next call.
  if (text.empty()) {
    if (busy_) busy_->hide();
    return;
  }
  if (!busy_) busy_ = std::make_unique<NoticeWindow>();
  busy_->showText(qs(text));
  // The caller goes on working without returning to the event loop, so the window has to be
  // painted here. User input stays queued, otherwise a click could start another action in the
  // middle of the work.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::optional<Date> QtDialogService::calendar(Date initial, int x, int y) {
  retdate dlg(initial, clock_.today(), dialogParent());
  // The placement below needs the final size, which the dialog doesn't have before it is laid out.
  dlg.adjustSize();
  QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
  // A point outside all screens falls back to the primary one; with no screen at all the dialog
  // isn't moved and Qt places it.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect g = screen->geometry();
    const QSize size = dlg.frameGeometry().size();
    // The screen's left and top are passed along because they needn't be zero: a screen to the
    // right of one 1920 wide starts at left 1920.
    WindowPos p = placeCalendar(x, y, size.width(), size.height(), ScreenArea{g.left(), g.top(), g.width(), g.height()});
    dlg.move(p.left, p.top);
  }
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.date();
}

std::optional<std::string> QtDialogService::openFile(const std::string& title, const std::vector<FileFilter>& filters,
                                                     const std::string& startDir) {
  QString f = QFileDialog::getOpenFileName(dialogParent(), qs(title), qs(startDir), fileFilterText(filters));
  if (f.isEmpty()) return std::nullopt;
  return f.toStdString();
}

std::optional<std::string> QtDialogService::saveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                                     const std::string& startDir) {
  QFileDialog dlg(dialogParent(), qs(title), qs(startDir), fileFilterText(filters));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets the one of the chosen type.
  auto suffixOf = [&](const QString& filterText) {
    // Qt hands over the whole filter text, so "Formát DBF (*.dbf)" is matched by its label and
    // gives "dbf". The first label that fits wins; with no match the suffix is empty and nothing
    // is appended to the name.
    for (const FileFilter& f : filters)
      if (filterText.startsWith(qs(f.label))) return qs(f.extension).toLower();
    return QString();
  };
  // Set before the dialog opens, because filterSelected comes only when the user picks a filter.
  if (!filters.empty()) dlg.setDefaultSuffix(qs(filters.front().extension).toLower());
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                   [&](const QString& text) { dlg.setDefaultSuffix(suffixOf(text)); });
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().front().toStdString();
}

std::optional<std::string> QtDialogService::openOrCreateFile(const std::string& title, const std::string& prompt,
                                                             const std::string& accept,
                                                             const std::vector<FileFilter>& filters,
                                                             const std::string& startDir, const std::string& proposal) {
  QFileDialog dlg(dialogParent(), qs(title), qs(startDir), fileFilterText(filters));
  // An existing file is chosen, not replaced: no question about overwriting it.
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile also accepts a name that doesn't exist yet. Only the path is returned, so the caller
  // has to find out whether the file is there.
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  dlg.setLabelText(QFileDialog::FileName, qs(prompt));
  dlg.setLabelText(QFileDialog::Accept, qs(accept));
  // The suffix stays that of the first filter here, whichever filter the user picks.
  if (!filters.empty()) dlg.setDefaultSuffix(qs(filters.front().extension).toLower());
  if (!proposal.empty()) dlg.selectFile(qs(proposal));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().front().toStdString();
}

std::optional<std::string> QtDialogService::chooseFolder(const std::string& title, const std::string& startDir) {
  QString d = QFileDialog::getExistingDirectory(dialogParent(), qs(title), qs(startDir));
  if (d.isEmpty()) return std::nullopt;
  return d.toStdString();
}

}  // namespace obr::ui

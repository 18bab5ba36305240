// The plain window of the earlier address-book screens.

#include "partners/screens/plain_form.h"

namespace obr::partners::ui {

using namespace obr::ui;

PlainForm::PlainForm(Session& session, ScreenHost& host, const QString& name, const QString& caption,
                     const QString& title, QWidget* parent)
    : formular(session, host, name, parent), caption_(caption) {
  setAskOnRelease(false);
  // Parented to this window, so Qt deletes the label together with it.
  title_ = new QLabel(title, this);
  title_->setObjectName("lblTitulek");
  title_->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: rgb(0, 0, 128);"));
}

// The caption waits in caption_ until init runs, so a derived window that overrides init has to
// call this one or set its title itself.
void PlainForm::init() { setWindowTitle(caption_); }

}  // namespace obr::partners::ui

#include "runtime/screens/formular.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>

#include "runtime/screens/buttons.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/form_caption.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"

namespace obr::ui {

formular::formular(Session& session, ScreenHost& host, const QString& objectName, QWidget* parent)
    : QDialog(parent), session_(session), host_(host), guard_(new ElementGuard(this)) {
  setObjectName(objectName);
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(false);
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { noteFocus(now); });
}

formular::~formular() { disconnect(focusWatch_); }

void formular::start() {
  if (started_) return;
  started_ = true;
  const SharedValues& v = session_.values();
  setWindowTitle(QString::fromStdString(formCaption(v.get("qwindtyt"), v.get("qfirma1"))));
  guard_->apply(session_.denied());
  // Outside Czech the interface texts win over captions the screen gave in its constructor.
  for (StandardButton* b : findChildren<StandardButton*>()) b->applyLanguage();
  init();
  // Controls the screen made in its own start are covered too.
  guard_->apply(session_.denied());
  refreshForm();
}

bool formular::ischanged(const db::Table& t) const { return currentRowChanged(t); }

void formular::fixTabOrder(std::initializer_list<QWidget*> order) {
  QWidget* before = nullptr;
  for (QWidget* w : order) {
    if (before) QWidget::setTabOrder(before, w);
    before = w;
  }
}

void formular::release(int result) { done(result); }

void formular::done(int result) {
  if (releasing_) return;
  releasing_ = true;
  if (askOnRelease_) offerToSaveChanges(session_, [this](const db::Table& t) { return ischanged(t); });
  released_ = true;
  QDialog::done(result);
  releasing_ = false;
}

// Esc is the cancel button's, and the window has no close box: nothing else
// closes a screen.
void formular::reject() {}

void formular::closeEvent(QCloseEvent* e) {
  if (!released_) e->ignore();
}

void formular::keyPressEvent(QKeyEvent* e) {
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && e->key() == Qt::Key_Escape) {
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
      if (b->property(kCancelProperty).toBool() && b->isVisibleTo(this) && b->isEnabled()) {
        b->click();
        return;
      }
    }
    e->accept();
    return;
  }
  if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    // Enter chooses a button, and elsewhere moves on to the next control;
    // in a list it is the list's (a screen may open the chosen row).
    if (auto* b = qobject_cast<QAbstractButton*>(focusWidget())) {
      b->click();
    } else if (qobject_cast<QAbstractItemView*>(focusWidget())) {
    } else {
      focusNextChild();
    }
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void formular::showEvent(QShowEvent* e) {
  start();
  QDialog::showEvent(e);
  if (!fixed_) {
    fixed_ = true;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
      // A screen that opens maximised (the account book's list) takes the
      // whole screen: a fixed size would keep it at the size of its controls.
      if (layout()) layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    } else if (layout() && !testAttribute(Qt::WA_Resized)) {
      // The fixed size follows the controls, and would drop a least width
      // the screen asked for: the layout keeps it as its own least extent.
      // A dialog narrower than its title would show the title cut, so it is
      // at least as wide as the title needs, up to the screen's width.
      if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        const QMargins m = box->contentsMargins();
        const bool vertical = box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop;
        const int least = vertical ? std::max(minimumWidth(), widthForTitle()) - m.left() - m.right()
                                   : minimumHeight() - m.top() - m.bottom();
        if (least > 0) box->addStrut(least);
      }
      layout()->setSizeConstraint(QLayout::SetFixedSize);
      layout()->activate();  // fixed before the window manager first sees the window
    } else {
      // A screen that chose its size (the journal takes the program's
      // window size) keeps it, never smaller than its controls need.
      if (layout()) layout()->activate();
      setFixedSize(size().expandedTo(minimumSizeHint()));
    }
  }
}

int formular::widthForTitle() const {
  if (windowTitle().isEmpty()) return 0;
  // Room for the title bar's icon and its buttons beside the title.
  constexpr int kTitleBarRoom = 120;
  int title = 0;
  for (const QFont& font : {QApplication::font("QMdiSubWindowTitleBar"), QApplication::font()})
    title = std::max(title, QFontMetrics(font).horizontalAdvance(windowTitle()));
  const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
  const int wide = title + kTitleBarRoom;
  return on ? std::min(wide, on->availableGeometry().width()) : wide;
}

void formular::showWithCaption(QWidget* field, bool shown) {
  field->setVisible(shown);
  for (QFormLayout* form : findChildren<QFormLayout*>())
    if (QWidget* caption = form->labelForField(field)) caption->setVisible(shown);
}

void formular::refreshForm() {
  for (QWidget* w : findChildren<QWidget*>())
    if (auto* r = dynamic_cast<Refreshable*>(w)) r->refreshFromSource();
}

formular* formular::of(QWidget* w) {
  while (w) {
    if (auto* f = qobject_cast<formular*>(w)) return f;
    w = w->parentWidget();
  }
  return nullptr;
}

void formular::noteFocus(QWidget* now) {
  if (!now || !isAncestorOf(now)) return;
  QString caption;
  if (auto* b = qobject_cast<QAbstractButton*>(now))
    caption = b->text().remove(QLatin1Char('&'));
  else if (auto* g = qobject_cast<QGroupBox*>(now))
    caption = g->title();
  comment_ = caption.isEmpty() ? now->objectName() : caption;
}

}  // namespace obr::ui

/*
 * Works out dotted element names for a form's widgets and enforces the denials found for them.
 * apply() names the child widgets and passes matches to deny(), which records the widget in
 * denied_, hides or disables it and installs the event filter. The filter then consults denied_ to
 * undo later attempts to show or enable it.
 */
#include "runtime/screens/element_guard.h"

#include <QEvent>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace obr::ui {

static bool countsInPath(const QString& name) { return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")); }

QString elementName(const QWidget* w, const QWidget* form) {
  if (!w || !form || w == form || !countsInPath(w->objectName())) return {};
  QStringList parts;
  const QWidget* p = w;
  while (p && p != form) {
    if (countsInPath(p->objectName())) parts.prepend(p->objectName());
    p = p->parentWidget();
  }
  if (p != form) return {};
  parts.prepend(form->objectName());
  return parts.join(QLatin1Char('.'));
}

ElementGuard::ElementGuard(QWidget* form) : QObject(form), form_(form) {}

void ElementGuard::apply(const DeniedElements& denied) {
  if (denied.empty()) return;
  const auto widgets = form_->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    QString name = elementName(w, form_);
    if (name.isEmpty()) continue;
    // Only the leading form name is swapped: with form frmA known as frmB, frmA.txtX keeps .txtX
    // and becomes frmB.txtX.
    if (!formName_.isEmpty()) name = formName_ + name.mid(form_->objectName().size());
    if (const Denial* how = denied.find(name.toStdString())) deny(w, *how);
  }
}

// A page of a tab frame is denied by its tab.
static QTabWidget* tabsOf(QWidget* page, int& index) {
  auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
  if (!stack) return nullptr;
  auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
  if (!tabs) return nullptr;
  index = tabs->indexOf(page);
  return index >= 0 ? tabs : nullptr;
}

void ElementGuard::deny(QWidget* w, Denial how) {
  // formular::start() applies the denials before and after init(); the first denial stays, and the
  // destroyed signal is connected only once.
  if (denied_.count(w)) return;
  denied_[w] = how;
  w->installEventFilter(this);
  // The map is keyed by raw pointer, so an entry must go with its widget, or a new one at the same
  // address would count as denied.
  connect(w, &QObject::destroyed, this, [this](QObject* o) { denied_.erase(o); });
  int index = -1;
  QTabWidget* tabs = tabsOf(w, index);
  if (how == Denial::Hide) {
    if (tabs) tabs->setTabVisible(index, false);
    w->hide();
  } else {
    if (tabs) tabs->setTabEnabled(index, false);
    w->setEnabled(false);
  }
}

const Denial* ElementGuard::denial(const QWidget* w) const {
  auto it = denied_.find(w);
  return it == denied_.end() ? nullptr : &it->second;
}

bool ElementGuard::eventFilter(QObject* watched, QEvent* event) {
  auto it = denied_.find(watched);
  if (it != denied_.end()) {
    auto* w = static_cast<QWidget*>(watched);
    // Both events come after the change is made, so undoing it here wins
    // over whatever asked for it.
    if (event->type() == QEvent::ShowToParent && it->second == Denial::Hide) {
      w->hide();
    } else if (event->type() == QEvent::EnabledChange && it->second == Denial::Disable && w->isEnabled()) {
      // This raises EnabledChange again, but isEnabled() is then false and the recursion ends.
      w->setEnabled(false);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace obr::ui

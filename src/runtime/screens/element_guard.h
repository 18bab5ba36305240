#pragma once
// Element security on a form: every control whose element name the user is
// denied is hidden or disabled when the form starts, and kept so whatever the
// screen's own code does later.
//
// An element is named by the form's object name and the object names of the
// controls on the way down to it, joined by points
// ("frmCrm1d.Zalozky.Page1.txtKredit"). Widgets without a name and the
// toolkit's own inner widgets (names beginning "qt_") do not count in a path.
// A form may be known to the element security by another name than its
// object name (two screens sharing one set of denials): setFormName.

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

#include "runtime/element_security.h"

class QWidget;

namespace obr::ui {

// The element name of `w` on `form`; empty when `w` has no name of its own or
// is not on the form.
QString elementName(const QWidget* w, const QWidget* form);

class ElementGuard : public QObject {
  Q_OBJECT
 public:
  explicit ElementGuard(QWidget* form);

  // The name the element names begin with instead of the form's object
  // name; empty: the object name.
  void setFormName(const QString& name) { formName_ = name; }

  // Looks at every control of the form and denies the ones the set names.
  void apply(const DeniedElements& denied);
  // Hides or disables one control and keeps it so.
  void deny(QWidget* w, Denial how);
  // How a control is denied, or nothing.
  const Denial* denial(const QWidget* w) const;
  std::size_t size() const { return denied_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* form_;
  QString formName_;
  std::map<const QObject*, Denial> denied_;
};

}  // namespace obr::ui

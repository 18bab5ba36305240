#pragma once
// Typing over the text of an entry field instead of inserting, for the
// small dialogs that switch the keyboard to overwrite while they are open:
// a typed character replaces the one after the cursor. Fields with an input
// mask type over by themselves and are left alone. The mode belongs to the
// fields it is installed on, so nothing has to be switched back when the
// dialog closes.

#include <QObject>

class QLineEdit;

namespace obr::journal::ui {

class TypeOver : public QObject {
  Q_OBJECT
 public:
  // Installs itself on the field (and is owned by it).
  static void install(QLineEdit* field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace obr::journal::ui

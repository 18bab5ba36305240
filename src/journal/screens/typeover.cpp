/*
 * Makes typing replace text in a line edit: on a printable key the filter selects the character
 * after the cursor and lets the event through to the field.
 */
#include "journal/screens/typeover.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace obr::journal::ui {

void TypeOver::install(QLineEdit* field) { field->installEventFilter(new TypeOver(field)); }

bool TypeOver::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (!field || !field->inputMask().isEmpty() || field->isReadOnly() || field->hasSelectedText()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Shift and the keypad still count as plain typing; Ctrl or Alt does not.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (mods != Qt::NoModifier || key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
  // Selecting the next character lets the field's own typing replace it.
  if (field->cursorPosition() < field->text().size()) field->cursorForward(true, 1);
  return false;
}

}  // namespace obr::journal::ui

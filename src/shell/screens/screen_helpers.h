#pragma once
// Small helpers the shell's screens share: rows of buttons, the cancel
// button of a dialog, texts of entry fields.

#include <QHBoxLayout>
#include <QLineEdit>
#include <QString>
#include <initializer_list>
#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"

namespace obr::shell::ui {

// The buttons at the right end of a row.
inline QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QWidget* b : buttons) row->addWidget(b);
  return row;
}

// "Storno" (Esc): closes the form it is on without doing anything.
inline obr::ui::tlacitko* cancelButton(obr::ui::formular* form, const QString& name = QStringLiteral("cmdStorno"),
                                       const QString& caption = QStringLiteral("&Storno")) {
  auto* b = new obr::ui::tlacitko(form, name, caption);
  b->setProperty(obr::ui::kCancelProperty, true);
  QObject::connect(b, &QPushButton::clicked, form, [form] { form->release(QDialog::Rejected); });
  return b;
}

inline std::string textOf(const QLineEdit* e) { return e->text().toStdString(); }

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace obr::shell::ui

/*
 * Lays out the heading, label, field and buttons directly on the caller's form and returns
 * pointers to the four widgets; no signal is connected here, so the caller wires each button
 * itself.
 */
#include "exchange/screens/folder_frame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "runtime/screens/labels.h"

namespace obr::exchange::ui {

using namespace obr::ui;

FolderFrame folderFrame(formular* f, const QString& heading, const QString& label, const QString& findCaption,
                        const char* fieldName) {
  auto* layout = new QVBoxLayout(f);
  layout->addWidget(new textbold(f, "lblNadpis", heading), 0, Qt::AlignHCenter);
  layout->addWidget(new obr::ui::text(f, "lblAdresar", label));
  auto* line = new QHBoxLayout;
  // The pointers are borrowed: the layout installed on the form makes the widgets its children, so
  // they live only as long as the form.
  FolderFrame out;
  out.field = new get(f, fieldName);
  out.field->setMinimumWidth(380);
  out.find = new tlacitko(f, "cmdVyhledat", findCaption);
  out.find->setToolTip(QStringLiteral("Základní adresář roku, kde jsou pův.data"));
  line->addWidget(out.field);
  line->addWidget(out.find);
  layout->addLayout(line);
  auto* row = new QHBoxLayout;
  out.ok = new tlacitko(f, "cmdOK", QStringLiteral("OK"));
  out.cancel = new tlacitko(f, "cmdStorno", QStringLiteral("Storno"));
  // Marks the button that Esc stands for; what its click does is up to the caller.
  out.cancel->setProperty(kCancelProperty, true);
  row->addWidget(out.ok);
  row->addWidget(out.cancel);
  layout->addLayout(row);
  return out;
}

}  // namespace obr::exchange::ui

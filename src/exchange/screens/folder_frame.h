#pragma once
// The frame the exchange's choice screens share: a heading and a label over
// an editable field with its find button, then "OK" and "Storno" (Esc).
#include <QString>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

namespace obr::exchange::ui {

struct FolderFrame {
  obr::ui::get* field;
  obr::ui::tlacitko* find;
  obr::ui::tlacitko* ok;
  obr::ui::tlacitko* cancel;
};

// Lays the frame out on the form; the find button's tooltip is the folder screens' own.
FolderFrame folderFrame(obr::ui::formular* f, const QString& heading, const QString& label, const QString& findCaption,
                        const char* fieldName = "txtAdresar");

}  // namespace obr::exchange::ui

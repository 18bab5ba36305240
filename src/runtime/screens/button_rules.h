#pragma once
// What the standard buttons of the screens are: caption, tooltip, the right
// they need in the current task, the interface text that replaces the caption
// outside Czech, and whether Esc means them. Plain rules, no widgets.

#include <string>
#include <string_view>

#include "runtime/shared_values.h"

namespace obr::ui {

enum class ButtonKind {
  Append,  // buttonappend
  Edit,    // buttonedit
  Delete,  // buttonzrus
  Find,    // buttonhledej
  Print,   // buttontisk
  Excel,   // buttonexcel
  Export,  // buttonexport
  End,     // buttonkonec
  Back,    // buttonnavrat
  Ok,      // buttonok
  Save,    // dotazsave: Uložit
  Cancel,  // dotazsave: Storno
};

struct ButtonTraits {
  std::string_view caption;  // Czech, '&' before the access key
  std::string_view tooltip;  // empty: none
  int textNo;                // index into `yxm` outside Czech; 0: never translated
  int minRight;              // right of the current task needed to enable it (0: always)
  bool cancel;               // the form's Esc button
};

const ButtonTraits& buttonTraits(ButtonKind kind);

// A caption as the program's texts write it ("\<Přidat": the letter after
// "\<" is the access key) in the form a Qt button shows ("&Přidat").
std::string mnemonicCaption(std::string_view caption);

// The caption a screen gives a button as the button shows it: one that
// carries the access-key mark "\<" is in the program's notation and is
// turned into Qt's; any other is in Qt's already ("&Storno") and is kept.
std::string shownCaption(std::string_view caption);

// The caption of a standard button: the Czech one, or with `qmutace` other
// than "C" the interface text `yxm`[textNo] when that text is loaded.
std::string buttonCaption(const SharedValues& values, ButtonKind kind);

// Enabled for the user's right in the current task.
bool buttonEnabled(ButtonKind kind, int right);

// buttonexport is shown with the full right, below it only while `QEXPORT` is true.
bool exportVisible(int right, const SharedValues& values);

}  // namespace obr::ui

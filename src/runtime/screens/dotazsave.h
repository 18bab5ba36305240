#pragma once
// The save and cancel pair of the entry screens. "Uložit" (needs right 2)
// sets `QSAVE` true, stores every pending row of the selected table when it
// is buffered and closes the form; "Storno" (the Esc button) sets `QSAVE`
// false, drops them and closes the form. A screen may replace either click
// or run its checks before the standard one:
//
//   auto* pair = new dotazsave(session, this, "dotazsave1");
//   pair->ulozit()->setAction([this, pair] { if (valid()) pair->ulozit()->defaultAction(); });

#include <QWidget>

#include "runtime/screens/buttons.h"

namespace obr::ui {

class dotazsave : public QWidget {
  Q_OBJECT
 public:
  dotazsave(Session& session, QWidget* parent, const QString& name);

  StandardButton* ulozit() const { return ulozit_; }  // "cmdUlozit"
  StandardButton* storno() const { return storno_; }  // "cmdStorno"

 private:
  StandardButton* ulozit_;
  StandardButton* storno_;
};

}  // namespace obr::ui

#pragma once
// Page 7 of the code-list screen, "kurzovní lístek": the installation's
// exchange rates `kurz` in the table's current order and filter, and
// "Oprava kurzovního lístku", which opens the exchange-rate list kurlist.
// Once kurlist has run, the rates stand in date order, as it leaves them.

#include <QWidget>

#include "runtime/screens/buttons.h"
#include "runtime/screens/obgrid.h"

namespace obr::codelists::ui {

class u17cisel;

class RatePage : public QWidget {
  Q_OBJECT
 public:
  RatePage(Session& session, u17cisel& screen, QWidget* parent);

  void visp();
  void activated();

  obr::ui::obgrid* list() const { return grid_; }
  obr::ui::buttonedit* editButton() const { return edit_; }

 private:
  void openRateList();

  Session& session_;
  u17cisel& screen_;
  obr::ui::obgrid* grid_;
  obr::ui::buttonedit* edit_;
};

}  // namespace obr::codelists::ui

#pragma once
// The frequent trips "casjizdy": the list of routes with their km, with an
// edit panel under it for adding and correcting one. Opened from the trips
// list to keep them (list-only mode: no "Vybrat", "Storno" reads "Konec")
// and from the trip entry to pick one, which is then the current row of
// `casjizdy`. The rules are logbook/frequent_trips.h.

#include <memory>

#include "runtime/savesession.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::logbook::ui {

inline const QString kFrequentTripsScreen = QStringLiteral("CASJIZDY");

class casjizdy : public obr::ui::formular {
  Q_OBJECT
 public:
  casjizdy(Session& session, obr::ui::ScreenHost& host, bool listOnly = false, QWidget* parent = nullptr);
  ~casjizdy() override;

  // True after "Storno" ("Konec"), and after "Vybrat" on an empty list.
  bool cancelled() const { return cancelled_; }
  bool editing() const { return editing_; }

  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* endButton() const { return end_; }
  obr::ui::get* routeField() const { return route_; }
  obr::ui::get* kmField() const { return km_; }
  obr::ui::dotazsave* saveGroup() const { return save_; }

 protected:
  void init() override;

 private:
  void choose();
  void openPanel(bool append);
  void closePanel();
  void savePanel();
  void cancelPanel();
  void kmLeft();

  bool listOnly_;
  bool cancelled_ = true;
  bool editing_ = false;
  std::unique_ptr<SaveSession> kept_;
  obr::ui::obgrid* grid_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* end_ = nullptr;
  obr::ui::get* route_ = nullptr;
  obr::ui::get* km_ = nullptr;
  obr::ui::dotazsave* save_ = nullptr;
};

// Opens the frequent trips over `casjizdy`, made the current table; in
// picker mode returns whether the pick was cancelled.
bool open_casjizdy(Session& session, obr::ui::ScreenHost& host, bool listOnly);

}  // namespace obr::logbook::ui

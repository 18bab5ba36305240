#pragma once
// The trips list "kjizd": the trips of one vehicle at a time, narrowed by
// trip type, driver and dates, from which trips are added, corrected and
// deleted (through the trip entry), the odometer chain is checked, a trip is
// copied into the frequent trips and those are kept, the missing trips of
// a period are reconstructed, and the book or a year's summary is printed.
// The rules are logbook/trips.h.

#include <QComboBox>
#include <memory>

#include "runtime/savesession.h"
#include "logbook/screens/commands.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

namespace obr::logbook::ui {

inline const QString kTripListScreen = QStringLiteral("KJIZD");

class kjizd : public obr::ui::formular {
  Q_OBJECT
 public:
  kjizd(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~kjizd() override;

  obr::ui::obcombo* vehicle() const { return vehicle_; }
  QComboBox* tripType() const { return type_; }
  QComboBox* driver() const { return driver_; }
  obr::ui::cntdatumovka* from() const { return from_; }
  obr::ui::cntdatumovka* to() const { return to_; }
  obr::ui::obgrid* grid() const { return grid_; }
  // A command by its caption (without the access key's '&').
  QPushButton* command(const QString& caption) const { return commands_.find(caption); }

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string plate() const;
  // The list's filter; for a print of every vehicle without its plate.
  void applyFilter(bool allVehicles = false);
  // After an add, a correction, a delete: the bounds over every trip, the
  // list on the row, the drivers rebuilt, the filter applied again.
  void commonTail(std::int64_t remembered);
  void buildDrivers();
  void openEntry(bool isNew);
  void deleteTrip();
  void checkOdometer();
  void copyToFrequent();
  void reconstruct();
  void showFrequent();
  void print();

  std::unique_ptr<SaveSession> keptTrips_, keptVehicles_;
  obr::ui::obcombo* vehicle_ = nullptr;
  QComboBox* type_ = nullptr;
  QComboBox* driver_ = nullptr;
  obr::ui::cntdatumovka* from_ = nullptr;
  obr::ui::cntdatumovka* to_ = nullptr;
  Date fromDate_, toDate_;
  obr::ui::obgrid* grid_ = nullptr;
  QPushButton* delete_ = nullptr;
  Commands commands_;
};

// The hub's "Kniha jízd": the trips list, unless there is no vehicle yet
// (then a message, and nothing opens).
int open_kjizd(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::logbook::ui

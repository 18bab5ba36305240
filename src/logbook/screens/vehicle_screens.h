#pragma once
// The vehicles of the log book: the list "vozidla" (add, edit, delete), the
// vehicle entry "newvozid" (also in a service-only mode, where only the next
// inspection's reading and date can change) and the consumption proposal
// "spotreba". The rules are logbook/vehicles.h.

#include <QComboBox>
#include <QLabel>
#include <map>
#include <memory>
#include <string>

#include "runtime/decimal.h"
#include "runtime/savesession.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::logbook::ui {

inline const QString kVehiclesScreen = QStringLiteral("VOZIDLA");
inline const QString kVehicleEntryScreen = QStringLiteral("NEWVOZID");
inline const QString kConsumptionScreen = QStringLiteral("SPOTREBA");

class vozidla : public obr::ui::formular {
  Q_OBJECT
 public:
  vozidla(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~vozidla() override;

  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* endButton() const { return end_; }
  // The read-only detail of the current vehicle by field name, and its ownership and kind.
  QString detail(const std::string& field) const;

 protected:
  void init() override;

 private:
  void showDetails();
  void addVehicle();
  void editVehicle();
  void deleteVehicle();
  void openEntry(bool isNew);

  // The table's narrowing as the list found it, put back when it goes.
  std::unique_ptr<SaveSession> kept_;
  obr::ui::obgrid* grid_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* end_ = nullptr;
  std::map<std::string, QLabel*> details_;
};

class newvozid : public obr::ui::formular {
  Q_OBJECT
 public:
  // On the current row of `auta`; `isNew` when the row was just appended.
  newvozid(Session& session, obr::ui::ScreenHost& host, bool serviceOnly = false, bool isNew = false,
           QWidget* parent = nullptr);

  obr::ui::get* field(const std::string& name) const;
  obr::ui::cntdatumovka* inspectionDate() const { return date_; }
  QComboBox* fuel() const { return fuel_; }
  QComboBox* ownership() const { return ownership_; }
  QComboBox* kind() const { return kind_; }
  QPushButton* proposalButton() const { return proposal_; }
  obr::ui::dotazsave* saveGroup() const { return save_; }

 protected:
  void init() override;

 private:
  void save();
  void fuelLeft();
  void proposeConsumption();
  void checkField(const std::string& name);

  bool serviceOnly_;
  bool isNew_;
  std::map<std::string, obr::ui::get*> fields_;
  obr::ui::cntdatumovka* date_ = nullptr;
  QComboBox* fuel_ = nullptr;
  QComboBox* ownership_ = nullptr;
  QComboBox* kind_ = nullptr;
  QPushButton* proposal_ = nullptr;
  obr::ui::dotazsave* save_ = nullptr;
};

class spotreba : public obr::ui::formular {
  Q_OBJECT
 public:
  spotreba(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* at90() const { return fields_[0]; }
  obr::ui::get* at110() const { return fields_[1]; }
  obr::ui::get* inTown() const { return fields_[2]; }
  QPushButton* endButton() const { return end_; }
  // The average of what was entered (0 when nothing was).
  Decimal result() const;

 private:
  obr::ui::get* fields_[3] = {};
  Decimal values_[3];
  QPushButton* end_ = nullptr;
};

int open_vozidla(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::logbook::ui

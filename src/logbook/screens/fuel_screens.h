/*
 * Declares three formular dialogs over the log book's fuel data and the function that opens the
 * first of them. The list and the calculation each hold a vehicle choice, a pair of date inputs
 * with Date members beside them, and a Commands object that finds buttons by caption; the entry
 * keeps a map of inputs by name instead. The accessors hand out the live widgets, so a caller sees
 * their current state and not a copy. open_bnzdokl has the signature of a ScreenLinks opener,
 * which lets logbookLinks register it for the hub.
 */
#pragma once
// The fuel documents: the list "bnzdokl" (by vehicle and dates), the entry
// "newdokl" and the average consumption "vypspotr". The rules are
// logbook/fuel_documents.h.

#include <QComboBox>
#include <QLabel>
#include <map>
#include <memory>
#include <string>

#include "logbook/screens/commands.h"
#include "runtime/savesession.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"

namespace obr::logbook::ui {

// inline gives the whole program one QString per name, however many sources include the header.
inline const QString kFuelListScreen = QStringLiteral("BNZDOKL");
inline const QString kFuelEntryScreen = QStringLiteral("NEWDOKL");
inline const QString kConsumptionCalcScreen = QStringLiteral("VYPSPOTR");

class bnzdokl : public obr::ui::formular {
  Q_OBJECT
 public:
  bnzdokl(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~bnzdokl() override;

  QComboBox* vehicle() const { return vehicle_; }
  obr::ui::cntdatumovka* from() const { return from_; }
  obr::ui::cntdatumovka* to() const { return to_; }
  obr::ui::obgrid* grid() const { return grid_; }
  // The read-only detail of the current document by field name.
  QString detail(const std::string& field) const;
  QPushButton* command(const QString& caption) const { return commands_.find(caption); }

 protected:
  void init() override;

 private:
  void applyFilter();
  void resetBounds();
  void showDetail();
  void openEntry(bool isNew);

  // Owned by the screen and gone with its members at the latest, which is before the QWidget base
  // deletes the child widgets.
  std::unique_ptr<SaveSession> kept_;
  QComboBox* vehicle_ = nullptr;
  obr::ui::cntdatumovka* from_ = nullptr;
  obr::ui::cntdatumovka* to_ = nullptr;
  Date fromDate_, toDate_;
  obr::ui::obgrid* grid_ = nullptr;
  // The map holds plain pointers, so clearing it or erasing an entry does not delete a label.
  std::map<std::string, QLabel*> details_;
  Commands commands_;
};

class newdokl : public obr::ui::formular {
  Q_OBJECT
 public:
  newdokl(Session& session, obr::ui::ScreenHost& host, bool isNew, QWidget* parent = nullptr);

  obr::ui::obcombo* vehicle() const { return vehicle_; }
  obr::ui::get* field(const std::string& name) const;
  QComboBox* fuel() const { return fuel_; }
  obr::ui::cntdatumovka* date() const { return date_; }
  QLabel* weekday() const { return weekday_; }
  obr::ui::dotazsave* saveGroup() const { return save_; }

 protected:
  void init() override;

 private:
  void vehicleChosen();
  void typedAmount();
  void fieldLeft(const std::string& name);
  void fuelLeft();
  void save();

  // Has no initializer, unlike the pointers below, so the constructor must set it from its
  // argument.
  bool isNew_;
  obr::ui::obcombo* vehicle_ = nullptr;
  std::map<std::string, obr::ui::get*> fields_;
  QComboBox* fuel_ = nullptr;
  obr::ui::cntdatumovka* date_ = nullptr;
  QLabel* weekday_ = nullptr;
  obr::ui::dotazsave* save_ = nullptr;
};

class vypspotr : public obr::ui::formular {
  Q_OBJECT
 public:
  vypspotr(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::obcombo* vehicle() const { return vehicle_; }
  obr::ui::cntdatumovka* from() const { return from_; }
  obr::ui::cntdatumovka* to() const { return to_; }
  QPushButton* command(const QString& caption) const { return commands_.find(caption); }

 protected:
  void init() override;

 private:
  void compute();

  obr::ui::obcombo* vehicle_ = nullptr;
  obr::ui::cntdatumovka* from_ = nullptr;
  obr::ui::cntdatumovka* to_ = nullptr;
  Date fromDate_, toDate_;
  Commands commands_;
};

// The hub's "Doklady za palivo": the list, unless there is no vehicle yet.
int open_bnzdokl(Session& session, obr::ui::ScreenHost& host);

}  // namespace obr::logbook::ui

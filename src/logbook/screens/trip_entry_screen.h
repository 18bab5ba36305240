#pragma once
// The trip entry "newjizda" over the current row of `jizdy` (a new trip the
// trips list appended, or one to correct), for a private (1) or a company
// (2) vehicle, and the date popup "datumek" that asks for one date. The
// rules are logbook/trip_entry.h.

#include <QComboBox>
#include <QLabel>
#include <map>
#include <string>

#include "runtime/db/value.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

namespace obr::logbook::ui {

inline const QString kTripEntryScreen = QStringLiteral("NEWJIZDA");
inline const QString kDatePopupScreen = QStringLiteral("DATUMEK");
inline const std::string kNoPopupDate = "Datum nesmí být prázdný";

class newjizda : public obr::ui::formular {
  Q_OBJECT
 public:
  // `kind`: the vehicle's ownership, 1 or 2; anything else is refused when
  // the screen starts and it does not open.
  newjizda(Session& session, obr::ui::ScreenHost& host, const db::Value& kind, bool isNew, QWidget* parent = nullptr);

  obr::ui::cntdatumovka* date() const { return date_; }
  // The entry of a field of `jizdy` by its name.
  obr::ui::get* field(const std::string& name) const;
  QComboBox* tripType() const { return type_; }
  QComboBox* purpose() const { return purpose_; }
  QComboBox* driver() const { return driver_; }
  QLabel* weekday() const { return weekday_; }
  QLabel* fuelNotice() const { return notice_; }
  QLabel* consumption() const { return consumption_; }
  QLabel* consumed() const { return consumed_; }
  QPushButton* frequentButton() const { return frequent_; }
  QPushButton* addFrequentButton() const { return addFrequent_; }
  obr::ui::dotazsave* saveGroup() const { return save_; }

 protected:
  void init() override;

 private:
  obr::ui::get* number(const char* name, int length, int decimals);
  void fieldLeft(const std::string& name);
  void recompute();
  void refreshShown();
  void dateGroupLeft();
  void choiceLeft(QComboBox* box, const char* field, const std::string& emptyMessage);
  void takeChoice(QComboBox* box, const char* field);
  void pickFrequent();
  void addToFrequent();
  void save();
  bool inDateGroup(const QWidget* w) const;

  int kind_ = 0;
  bool kindValid_ = false;
  bool isNew_;
  std::map<std::string, obr::ui::get*> fields_;
  obr::ui::cntdatumovka* date_ = nullptr;
  QComboBox* type_ = nullptr;
  QComboBox* purpose_ = nullptr;
  QComboBox* driver_ = nullptr;
  QLabel* weekday_ = nullptr;
  QLabel* notice_ = nullptr;
  QLabel* consumption_ = nullptr;
  QLabel* consumed_ = nullptr;
  QPushButton* frequent_ = nullptr;
  QPushButton* addFrequent_ = nullptr;
  obr::ui::dotazsave* save_ = nullptr;
  bool dateLeavePending_ = false;
};

class datumek : public obr::ui::formular {
  Q_OBJECT
 public:
  // `x`, `y`: a point on the screen in pixels to centre on; without two
  // numbers the popup stays where the base form puts it.
  datumek(Session& session, obr::ui::ScreenHost& host, const db::Value& x = db::Value(),
          const db::Value& y = db::Value(), QWidget* parent = nullptr);

  // The date "Ok" closed the popup with; the empty date after cancel.
  Date result() const { return value_; }
  obr::ui::cntdatumovka* dateControl() const { return date_; }
  obr::ui::dotazsave* buttons() const { return buttons_; }

 protected:
  void init() override;
  void showEvent(QShowEvent* e) override;

 private:
  Date value_;
  db::Value x_, y_;
  obr::ui::cntdatumovka* date_ = nullptr;
  obr::ui::dotazsave* buttons_ = nullptr;
};

// Opens the trip entry on the current row of `jizdy`.
int open_newjizda(Session& session, obr::ui::ScreenHost& host, const db::Value& kind, bool isNew);
// Asks for a date at the point; the empty date when cancelled.
Date open_datumek(Session& session, obr::ui::ScreenHost& host, const db::Value& x, const db::Value& y);

}  // namespace obr::logbook::ui

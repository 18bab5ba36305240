#pragma once
// The reconstruction of a vehicle's missing trips "rekonst" (the period,
// the kilometres to add, the limit, the days and weekdays to skip, the
// purposes and drivers to use) and the review of its outcome "afterrek",
// which keeps the generated trips or discards them. The rules are
// logbook/reconstruction.h.

#include <QCheckBox>
#include <QLabel>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "logbook/procedures.h"
#include "runtime/savesession.h"
#include "logbook/screens/commands.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/dotazsave.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"

namespace obr::logbook::ui {

inline const QString kReconstructionScreen = QStringLiteral("REKONST");
inline const QString kReviewScreen = QStringLiteral("AFTERREK");
inline const std::string kBadPlateArgument = "Neplatný parametr (SPZ)";

class rekonst : public obr::ui::formular {
  Q_OBJECT
 public:
  rekonst(Session& session, obr::ui::ScreenHost& host, std::string plate, QWidget* parent = nullptr);
  ~rekonst() override;

  // The random source of each run; the program's, seeded from the clock, unless a test sets its own.
  void setRandomSource(std::function<RandomSource()> make) { random_ = std::move(make); }

  obr::ui::cntdatumovka* from() const { return from_; }
  obr::ui::cntdatumovka* to() const { return to_; }
  obr::ui::get* currentReading() const { return reading_; }
  obr::ui::get* periodKmField() const { return periodField_; }
  obr::ui::get* fuelKmField() const { return fuelField_; }
  obr::ui::oboptions* targetChoice() const { return choice_; }
  obr::ui::get* finalReading() const { return final_; }
  obr::ui::get* periodTotal() const { return total_; }
  obr::ui::get* toAdd() const { return add_; }
  QCheckBox* limitCheck() const { return limitOn_; }
  obr::ui::get* limitField() const { return limit_; }
  QCheckBox* weekday(int isoDay) const { return weekdays_[static_cast<std::size_t>(isoDay - 1)]; }
  obr::ui::oblist* purposes() const { return purposes_; }
  obr::ui::oblist* drivers() const { return drivers_; }
  obr::ui::oblist* days() const { return days_; }
  QPushButton* command(const QString& caption) const { return commands_.find(caption); }
  long long target() const { return pridat_; }

 protected:
  void init() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  obr::ui::oblist* makeList(const char* name, const char* tooltip);
  void fillList(obr::ui::oblist* list, const std::vector<std::string>& rows);
  // The list's selection as its flags; a purpose or driver list left with
  // nothing selected selects its current row first.
  void listLeft(obr::ui::oblist* list);
  std::vector<std::string> selected(obr::ui::oblist* list) const;
  void choose(int option);
  void targetTyped(int option);
  void countKm();
  void limitLeft();
  void addDay();
  void run();

  std::string plate_;
  int ownership_ = 0;
  long long maxReading_ = 0, periodKm_ = 0, pridat_ = 0, fuelKm_ = 0;
  Date fromDate_, toDate_;
  std::function<RandomSource()> random_;
  std::unique_ptr<SaveSession> keptFuel_, keptVehicles_, keptTrips_;
  obr::ui::cntdatumovka* from_ = nullptr;
  obr::ui::cntdatumovka* to_ = nullptr;
  obr::ui::get* reading_ = nullptr;
  obr::ui::get* periodField_ = nullptr;
  obr::ui::get* fuelField_ = nullptr;
  obr::ui::oboptions* choice_ = nullptr;
  obr::ui::get* final_ = nullptr;
  obr::ui::get* total_ = nullptr;
  obr::ui::get* add_ = nullptr;
  QCheckBox* limitOn_ = nullptr;
  obr::ui::get* limit_ = nullptr;
  std::array<QCheckBox*, 7> weekdays_{};
  obr::ui::oblist* purposes_ = nullptr;
  obr::ui::oblist* drivers_ = nullptr;
  obr::ui::oblist* days_ = nullptr;
  Commands commands_;
};

class afterrek : public obr::ui::formular {
  Q_OBJECT
 public:
  // `km`: the kilometres generated; `plate`: the vehicle's, a text (anything
  // else is refused when the screen starts and it does not open).
  afterrek(Session& session, obr::ui::ScreenHost& host, const db::Value& km, const db::Value& plate,
           QWidget* parent = nullptr);

  // True once the trips were kept.
  bool kept() const { return kept_; }
  obr::ui::obgrid* grid() const { return grid_; }
  QLabel* reached() const { return reached_; }
  obr::ui::dotazsave* saveGroup() const { return save_; }

 protected:
  void init() override;

 private:
  db::Value km_, plate_;
  bool kept_ = false;
  obr::ui::obgrid* grid_ = nullptr;
  QLabel* reached_ = nullptr;
  obr::ui::dotazsave* save_ = nullptr;
};

// The trips list's "Rekonstrukce" for the plate.
int open_rekonst(Session& session, obr::ui::ScreenHost& host, const std::string& plate);
// The review; whether the trips were kept.
bool open_afterrek(Session& session, obr::ui::ScreenHost& host, const db::Value& km, const db::Value& plate);

}  // namespace obr::logbook::ui

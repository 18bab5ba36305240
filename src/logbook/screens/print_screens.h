#pragma once
// The print choice of the log book "tskkj": the detailed book of the
// vehicle, the detailed book of every vehicle, or a year's summary. It
// prints nothing itself; the trips list prints what it chose through the
// print dialog.

#include <QComboBox>
#include <string>

#include "logbook/screens/commands.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"

namespace obr::logbook::ui {

inline const QString kPrintChoiceScreen = QStringLiteral("TSKKJ");

class tskkj : public obr::ui::formular {
  Q_OBJECT
 public:
  tskkj(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  // What was chosen: the report's name (empty after "Návrat"), the year of a
  // summary, and whether the detail takes every vehicle.
  const std::string& report() const { return report_; }
  const std::string& year() const { return year_; }
  bool allVehicles() const { return allVehicles_; }

  obr::ui::oboptions* choice() const { return choice_; }
  QComboBox* years() const { return years_; }
  QPushButton* command(const QString& caption) const { return commands_.find(caption); }

 protected:
  void init() override;

 private:
  void chosen();

  std::string report_, year_;
  bool allVehicles_ = false;
  obr::ui::oboptions* choice_ = nullptr;
  QComboBox* years_ = nullptr;
  Commands commands_;
};

}  // namespace obr::logbook::ui

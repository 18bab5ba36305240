#pragma once
// The data-check launcher `u2vyodm1` "KONTROLY DAT " + `Qqrok`, the second
// data-check menu of the main menu. Each button prepares the table its
// check answers through and opens the check's screen; when that screen
// returns the launcher closes too, so the user is back in the main menu.
//
//   document checks (311/321, 343.10/343.20, revenues, costs): U2TXTCH
//     reopened shared, made current and emptied;
//   day checks of 311 and 321: KOSALDO taken exclusively and refilled with
//     the days of the accounting period (`Qucobdod`..`Qucobddo`), closed
//     when the day screen returns;
//   "Kontrola 321 A": the payables claims and their screens.
//
// A table another user holds goes to the program's error handler
// (ScreenHost::errorAction), which may have the step tried again; the
// check opens only once the table is taken. Screens of other checks are
// opened by name; a button whose screen has no opener is disabled with
// "Připravuje se". Six further buttons stay hidden and disabled.

#include <map>

#include "checks/screens/check_links.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"

namespace obr::checks::ui {

class u2vyodm1 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vyodm1(Session& session, obr::ui::ScreenHost& host, CheckLinks links, QWidget* parent = nullptr);

  // A button by its object name, or none.
  QPushButton* command(const QString& name) const;
  // The preparations, for the buttons and the tests.
  void emptyFindings();
  // False when the day table could not be taken.
  bool refillDays();

 protected:
  void init() override;

 private:
  enum class Preparation { Findings, Days, Payables };
  QPushButton* add(const char* name, const QString& caption, Preparation p, const QString& screen);
  void start(Preparation p, const QString& screen);
  int openCheck(const QString& screen);

  CheckLinks links_;
  std::map<QString, QPushButton*> commands_;
};

int open_u2vyodm1(Session& s, obr::ui::ScreenHost& host, const CheckLinks& links);

}  // namespace obr::checks::ui

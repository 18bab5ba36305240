#pragma once
// The data-check menu `u2vyodm2` "PODMÍNKY VÝBĚRU  -  " + firm + year,
// which the main menu's "Kontrola dat" opens. Each button prepares the
// findings list U2TXTCH for its check (checks/findings_table.h): simply for
// the VAT accounts check, fully with compaction for the checks by
// document, fully without it for the carry-over checks; then it opens the
// check's screen and, when that closes, closes the menu too. A list that
// another user holds goes to the program's error handler; the check opens
// only once it is taken. The VAT accounts check is opened by name.

#include <map>

#include "checks/findings_table.h"
#include "checks/screens/check_links.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"

namespace obr::checks::ui {

class u2vyodm2 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vyodm2(Session &session, obr::ui::ScreenHost &host, CheckLinks links, QWidget *parent = nullptr);

  QPushButton *command(const QString &name) const;

 protected:
  void init() override;

 private:
  void start(FindingsPreparation p, const QString &screen);

  CheckLinks links_;
  std::map<QString, QPushButton *> commands_;
};

int open_u2vyodm2(Session &s, obr::ui::ScreenHost &host, const CheckLinks &links);

}  // namespace obr::checks::ui

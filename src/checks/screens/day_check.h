#pragma once
// The day-by-day checks `u2porzp3` (receivables 311 against the issued
// book) and `u2porzp5` (payables 321 against the received book): one screen
// in two variants over the day table KOSALDO, which the launcher has filled
// with the days of the period and holds exclusively. The fill buttons run
// one engine call each; the full run clears the day columns, fills them all
// and recomputes; "Přepočet" recomputes what the days hold. A click in a
// journal, invoice or difference column opens the day drill-down over
// K1DENIK and K1ODFA.

#include <map>

#include "checks/day_checks.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_host.h"

namespace obr::checks::ui {

class DayScreen : public obr::ui::formular {
  Q_OBJECT
 public:
  DayScreen(Session& session, obr::ui::ScreenHost& host, DayCheck check, QWidget* parent = nullptr);

  DayCheck check() const { return check_; }
  obr::ui::obgridw* grid() const { return grid_; }
  // "cmdMd", "cmdDal", "cmdFaZapis", "cmdFaPlatba", "cmdVse", "cmdPrepocet".
  obr::ui::button* command(const QString& name) const;
  obr::ui::get* blocksField() const { return blocks_; }
  obr::ui::get* accountsField() const { return accounts_; }
  obr::ui::buttontisk* printButton() const { return print_; }
  obr::ui::buttonkonec* endButton() const { return end_; }
  // The summary fields: "txtMd", "txtVyszap", "txtRozdm", "txtDal",
  // "txtZappri", "txtRozdd", "txtSaldo", "txtFsaldo", "txtRozdsal".
  obr::ui::saymodry* summary(const QString& name) const;

  // A click in the grid's cell of the day table's current row; columns
  // count from 1 as the grid shows them.
  void cellClicked(int column);
  void runAll();
  void recompute();

 protected:
  void init() override;
  void showEvent(QShowEvent* e) override;

 private:
  void fill(int button);
  void showSummary(const DaySummary& s);
  void redraw();

  DayCheck check_;
  obr::ui::obgridw* grid_;
  std::map<QString, obr::ui::button*> commands_;
  std::map<QString, obr::ui::saymodry*> summary_;
  obr::ui::get* blocks_;
  obr::ui::get* accounts_;
  obr::ui::buttontisk* print_;
  obr::ui::buttonkonec* end_;
};

int open_u2porzp3(Session& s, obr::ui::ScreenHost& host);
int open_u2porzp5(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::checks::ui

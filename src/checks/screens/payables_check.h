#pragma once
// "Kontrola 321 A": the launcher's run of the payables claims
// (checks/payables_claims.h), the journal rows on 321 that no invoice
// claimed in a plain read-only table view, then `u2porzp7`, the invoices
// whose totals on 321 do not add up, with "Tisk" ("u2roz321") and "Konec".
// The work tables are closed when the screen closes.

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/obgrid.h"

namespace obr::checks::ui {

// A table's rows with every field, read-only, closed by "Konec".
class TableView : public obr::ui::formular {
  Q_OBJECT
 public:
  TableView(Session& session, obr::ui::ScreenHost& host, db::Table& table, QWidget* parent = nullptr);
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::buttonkonec* endButton() const { return end_; }

 private:
  obr::ui::obgrid* grid_;
  obr::ui::buttonkonec* end_;
};

class u2porzp7 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2porzp7(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::buttontisk* printButton() const { return print_; }
  obr::ui::buttonkonec* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  void activate();

  obr::ui::obgrid* grid_;
  obr::ui::buttontisk* print_;
  obr::ui::buttonkonec* end_;
};

// The whole check, from the launcher. A work table another user holds goes
// to the program's error handler, which may have it tried again; nothing
// opens when it gives up (false).
bool runPayablesCheck(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::checks::ui

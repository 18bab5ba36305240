#pragma once
// Debtors by due date `eipmvdlu` (the outputs menu's "Dlužníci"): the
// due-date range, "Firma na nový list" and four outputs over the work table
// `vypis` of ledger/debtors.h, built anew by every button and erased after
// its print or export; the dialog stays open until "Návrat". Its sibling
// `eipmvdlw`, the reminders selection, shows the detail in a table view
// instead; no menu opens it.

#include <QPushButton>

#include "ledger/debtors.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"

namespace obr::ledger::ui {

inline const QString kDebtors = QStringLiteral("eipmvdlu");
inline const QString kRemindersSelection = QStringLiteral("eipmvdlw");

class eipmvdlu : public obr::ui::formular {
  Q_OBJECT
 public:
  eipmvdlu(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  QPushButton* buttonNamed(const QString& name) const;

  void printDetail();
  void exportDetail();
  void exportSummary();
  void printSummary();

 protected:
  void init() override;
};

class eipmvdlw : public obr::ui::formular {
  Q_OBJECT
 public:
  eipmvdlw(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  QPushButton* buttonNamed(const QString& name) const;
  // "Tisk" and "Upomínky": the detail in the table view `frmVypis`.
  void showDetail();

 protected:
  void init() override;
};

// The rows of `vypis` in a table view whose changes stay in that table,
// closed by "Konec".
class DebtorsView : public obr::ui::formular {
  Q_OBJECT
 public:
  DebtorsView(Session& session, obr::ui::ScreenHost& host, db::Table& vypis, QWidget* parent = nullptr);
  obr::ui::obgrid* grid() const { return grid_; }

 private:
  obr::ui::obgrid* grid_;
};

int open_eipmvdlu(Session& s, obr::ui::ScreenHost& host);
int open_eipmvdlw(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::ledger::ui

#pragma once
// The chart listing `eirozvrh` with its program `eiuer`, and the cash-flow
// view `eicash` over the statement table `u2casfw`, which it opens and
// closes itself. Neither changes any data.

#include <QLabel>
#include <vector>

#include "outputs/screens/output_screen_helpers.h"
#include "runtime/db/keep_place.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"

namespace obr::outputs::ui {

class eirozvrh : public obr::ui::formular {
  Q_OBJECT
 public:
  eirozvrh(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~eirozvrh() override;

  obr::ui::obgrid* grid() const { return grid_; }
  QLabel* yearLabel() const { return year_; }
  QPushButton* buttonNamed(const QString& name) const;
  void setViewer(WorkbookViewer viewer) { viewer_ = std::move(viewer); }

 protected:
  void init() override;
  bool event(QEvent* e) override;

 private:
  std::unique_ptr<db::KeepPlace> kept_;  // the chart's view as the listing found it
  obr::ui::obgrid* grid_ = nullptr;
  QLabel* year_ = nullptr;
  std::vector<QPushButton*> buttons_;
  WorkbookViewer viewer_;
};

// `eiuer`: the search text emptied, then the chart listing.
int open_eiuer(Session& s, obr::ui::ScreenHost& host);

class eicash : public obr::ui::formular {
  Q_OBJECT
 public:
  eicash(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~eicash() override;

  obr::ui::obgrid* grid() const { return grid_; }
  QLabel* periodLabel() const { return period_; }
  QPushButton* buttonNamed(const QString& name) const;

 protected:
  void init() override;

 private:
  obr::ui::obgrid* grid_ = nullptr;
  QLabel* period_ = nullptr;
  std::vector<QPushButton*> buttons_;
};

int open_eicash(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::outputs::ui

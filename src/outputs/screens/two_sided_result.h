#pragma once
// What the result screens of the balance sheet (`eirozvah`) and of profit
// and loss (`eivysled`) share: the list over the work table `qpraso` with
// its two sides (an account, its name and its balance each), the buttons
// under it, and the work tables `qpraso1` and `qpraso` closed when the
// screen goes.

#include <QHBoxLayout>
#include <QPushButton>
#include <functional>
#include <vector>

#include "outputs/screens/output_screen_helpers.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/obgrid.h"

namespace obr::outputs::ui {

class TwoSidedResult : public obr::ui::formular {
  Q_OBJECT
 public:
  TwoSidedResult(Session& session, obr::ui::ScreenHost& host, const QString& name, QWidget* parent);
  ~TwoSidedResult() override;

  obr::ui::obgrid* grid() const { return grid_; }
  QPushButton* buttonNamed(const QString& name) const;
  // How a written workbook is shown (the desktop's spreadsheet program).
  void setViewer(WorkbookViewer viewer) { viewer_ = std::move(viewer); }
  // A click into a cell of the list: the detail of its row's accounts.
  virtual void cellClicked(int column) = 0;

 protected:
  // A side's caption: English, Czech.
  struct Side {
    const char* english;
    QString czech;
  };
  // The list `name`: "Účet", the side's caption and "Konečný zůstatek" of
  // the left side (`uctn`, `nazn`, `nakl`), then of the right one (`uctv`,
  // `nazv`, `vyko`).
  obr::ui::obgrid* addList(const char* name, const Side& left, const Side& right);
  // "Konec", "Návrat", "Excel" running `toSheet`, "Export" of the list and
  // "Tisk" running `print`.
  void addButtons(QHBoxLayout* row, std::function<void()> toSheet, std::function<void()> print);
  // "Velmont tisk" and "I - export velmont", shown only to whom may print
  // the consolidation.
  void addConsolidationButtons(QHBoxLayout* row, std::function<void()> print, std::function<void()> exportIt);
  void keep(QHBoxLayout* row, QPushButton* b);
  // Back on the list after another screen or box.
  void activate();

  obr::ui::obgrid* grid_ = nullptr;
  WorkbookViewer viewer_;

 private:
  std::vector<QPushButton*> buttons_;
};

}  // namespace obr::outputs::ui

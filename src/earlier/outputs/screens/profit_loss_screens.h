#pragma once
// The earlier profit and loss: the date and centre dialog `u2ivbkpod`
// (element security "EIODDOUC"), the result screen `u2vysle1` over the
// work table `qpraso` and the journal-lines screen `u2vysle3` over a
// selection `denika` its caller gives (both "EIVYSLED"), and the loop
// that runs them: the dialog, the summation, the computation, the result,
// again while the result asks for it. No menu opens the loop; the program
// knows it by name.

#include <optional>

#include "earlier/outputs/profit_loss.h"
#include "outputs/screens/output_screen_helpers.h"
#include "outputs/screens/two_sided_result.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/obcombo.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/screen_links.h"

namespace obr::earlier::outputs::ui {

using obr::outputs::ui::WorkbookViewer;

// The period `datod`–`datdo` and the centre `qstre`; a centre mask of two
// characters ("1*", "*1") narrows the centre instead.
class u2ivbkpod : public obr::ui::formular {
  Q_OBJECT
 public:
  u2ivbkpod(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::get* fromField() const { return from_; }
  obr::ui::get* toField() const { return to_; }
  obr::ui::obcombo* centreList() const { return centre_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* backButton() const { return back_; }
  // Leaving the centre list: `qstre` the text it shows, trimmed, and the mask.
  void centreLeft();
  // The journal rows the dialog's answers select.
  JournalSelection journalSelection() const;

 private:
  obr::ui::get* from_;
  obr::ui::get* to_;
  obr::ui::obcombo* centre_;
  QPushButton* ok_;
  QPushButton* back_;
  std::optional<JournalSelection> masked_;
};

class u2vysle1 : public obr::outputs::ui::TwoSidedResult {
  Q_OBJECT
 public:
  // `selection`: the journal rows the computation summed, for the detail.
  u2vysle1(Session& session, obr::ui::ScreenHost& host, JournalSelection selection, obr::ui::ScreenLinks links = {},
           QWidget* parent = nullptr);
  ~u2vysle1() override;

  QLabel* resultLabel() const { return resultLabel_; }
  void cellClicked(int column) override;
  void print();
  void exportToSpreadsheet();

 protected:
  void init() override;

 private:
  JournalSelection selection_;
  obr::ui::ScreenLinks links_;
  QLabel* resultLabel_;
};

class u2vysle3 : public obr::ui::formular {
  Q_OBJECT
 public:
  u2vysle3(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);
  ~u2vysle3() override;

  obr::ui::obgrid* grid() const { return grid_; }
  QLabel* resultLabel() const { return resultLabel_; }
  QPushButton* buttonNamed(const QString& name) const;
  void setViewer(WorkbookViewer viewer) { viewer_ = std::move(viewer); }
  void print();
  void exportToSpreadsheet();

 protected:
  void init() override;

 private:
  obr::ui::obgrid* grid_;
  QLabel* resultLabel_;
  std::vector<QPushButton*> buttons_;
  WorkbookViewer viewer_;
};

// The loop; QDialog::Accepted when a result was shown.
int open_earlierProfitLoss(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links = {});
int open_u2vysle3(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::earlier::outputs::ui

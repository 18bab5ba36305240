#pragma once
// The monthly analysis u2analyz with its control-row editor u2vyfana and
// the month detail u2andet, and the launcher eiuea that empties the result
// table and opens the analysis. What the runs compute is logic
// (journal/analysis.h); these screens bind it.

#include <QString>
#include <array>
#include <vector>

#include "journal/analysis.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/obgrid.h"
#include "runtime/screens/zalozky.h"

namespace obr::journal::ui {

// The name by which the outputs menu opens the analysis.
inline const QString kAnalysisLauncher = QStringLiteral("eiuea");
inline const QString kEditorInstruction = QStringLiteral("***  ODKUD ***   změna cesty k firmě v Obratinu  ");

class u2analyz : public obr::ui::formular {
  Q_OBJECT
 public:
  u2analyz(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  obr::ui::zalozky* pages() const { return pages_; }
  obr::ui::obgridw* results() const { return results_; }
  obr::ui::obgrid* controls() const { return controls_; }
  obr::ui::get* searchField() const { return search_; }
  // A button by its object name ("cmdVyhledat"), or none.
  QPushButton* button(const QString& name) const;

  void removeResult();
  void removeAllResults();
  void searchNames();
  void showAllNames();
  void print();
  void addControl();
  void editControl();
  void removeControl();
  void runOne();
  void runMarkedRows();
  // The month detail of the current result row.
  void detail(int month);

 protected:
  void init() override;

 private:
  void activate();
  // Opens the editor on the current control row; `appended` when "Přidat" made it.
  void openEditor(bool appended);
  void afterRun(const analysis::RunResult& r);
  // Runs a step again while the busy handling asks to (a busy source chart).
  template <class Step>
  analysis::RunResult retrying(Step&& step);

  db::Table& analyza_;
  db::Table& ridanal_;
  obr::ui::zalozky* pages_;
  obr::ui::obgridw* results_;
  obr::ui::obgrid* controls_;
  obr::ui::get* search_;
  std::vector<QPushButton*> buttons_;
  int septemberColumn_ = -1;
};

class u2vyfana : public obr::ui::formular {
  Q_OBJECT
 public:
  // On the current control row of `ridanal`; `appended`: the row was
  // appended for this editing and goes again on "Storno".
  u2vyfana(Session& session, obr::ui::ScreenHost& host, bool appended, QWidget* parent = nullptr);

  // The entry field of a field of `ridanal` ("cesta"), or none.
  obr::ui::get* field(std::string_view column) const;
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  void choosePath();
  void confirm();
  void cancel();

 protected:
  void init() override;

 private:
  db::Table& ridanal_;
  bool appended_;
  std::int64_t recno_;
  analysis::ControlRow before_;
  std::vector<std::pair<std::string, obr::ui::get*>> fields_;
  QPushButton* choose_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// The journal rows of one month of a result row, in a plain list window
// over a scratch table.
class u2andet : public obr::ui::formular {
  Q_OBJECT
 public:
  u2andet(Session& session, obr::ui::ScreenHost& host, db::Table& rows, QWidget* parent = nullptr);
  obr::ui::obgrid* grid() const { return grid_; }
  obr::ui::buttonkonec* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  obr::ui::obgrid* grid_;
  obr::ui::buttonkonec* end_;
};

// The launcher: empties `analyza` (another user holding it meets the busy
// handling; the screen then stays closed) and opens u2analyz.
int open_eiuea(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::journal::ui
